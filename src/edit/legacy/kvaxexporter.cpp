/*
 * Writes an animation as an XML motion document and, if the settings ask for it, converts that
 * document to another output format. The pack overload of save picks a file name for each
 * animation and calls the single overload, which runs one AnimationWriter. The writer adds the
 * header, the image list and the parts in that order, then saves. The image list must come before
 * the parts, because parts refer to images by the positions recorded there. An exception raised
 * during writing is caught in the single save, logged and returned as false.
 */
#include "edit/legacy/kvaxexporter.h"

#include "edit/legacy/keyvalue.h"
#include "edit/legacy/kvaconvert.h"
#include "edit/legacy/kvaxdefines.h"
#include "edit/legacy/kvaxkeyconvert.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/strings.h"
#include "foundation/xml/easyxmldocument.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/options/xmlmember.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
using K = KvAttributeKind;

template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "addAnimeNameEvenIfSingle", s.addAnimeNameEvenIfSingle);
    KvXmlMember(ar, "listAllCellMaps", s.listAllCellMaps);
    KvXmlMember(ar, "connectAnimations", s.connectAnimations);
    // Lives to the end of the function, so it covers the four members below but not the three
    // above.
    KvXmlOptionalScope<Ar> quiet(ar);
    KvXmlMember(ar, "zRotCurveParamAsRadian", s.zRotCurveParamAsRadian);
    KvXmlMember(ar, "reverseZRotSignForNegativeScale", s.reverseZRotSignForNegativeScale);
    KvXmlMember(ar, "numberOfPivotDecimals", s.numberOfPivotDecimals);
    KvXmlMember(ar, "roundDownwardPivotValue", s.roundDownwardPivotValue);
}

std::string intText(long long value) { return std::to_string(value); }

std::string colourText(const KvTColor<unsigned char>& c)
{
    // The channels are widened to unsigned first, since shifting an alpha of 128 or more by 24
    // would not fit a signed int. Alpha 255, red 16, green 32, blue 48 packs to FF102030.
    const uint32_t argb = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    return "0x" + dnlib::IntToHex(static_cast<int32_t>(argb), 8);
}

// A blend type the format lacks becomes the nearest one it has, with a warning.
KvaxBlendType kvaxBlend(KvBlendType type, const KvPart* part)
{
    const KvBlendType nearest = KvKvaxDefines::nearestKvaxBlendType(type);
    if (nearest != type)
        KvLog(WRN, "[KvaxExporter] Unsupported blend type '%s' was written as '%s'. part: %s",
              KvToString(type).c_str(), KvToString(nearest).c_str(), part->name().c_str());
    // By now the type is one of mix, mul, add and sub, which the conversion by number requires.
    return KvKvaxDefines::kvaxColorBlendTypeFrom(nearest);
}

// Builds the document for one animation and is meant for a single write() call, since the document
// and the image positions accumulate in it. It owns neither the animation nor the settings, so
// both must outlive it.
class AnimationWriter {
public:
    AnimationWriter(const std::string& path, KvAnimation* animation,
                    const KvKvaxExportSettings& settings)
        : m_path(path), m_animation(animation), m_settings(settings),
          m_doc(KvXmlDocumentHandle(), std::string())
    {
    }

    bool write()
    {
        m_pack = m_animation->pack();
        // Stays null when the pack has no parent or the parent is not a project; the image list
        // then comes from the pack alone.
        m_project = m_pack ? dynamic_cast<KvProject*>(m_pack->parent) : nullptr;
        KvEasyXmlNode root = m_doc.addChild("KelvoraMotion", kKvaxMotionNamespace);
        root.addAttr("version", "4.00.02");
        root.addComment(" This data was created by Brixol Kelvora " +
                        KvGetFileVersionString(true) + " ");
        writeHeader(root.addChild("Header", std::string()));
        if (!writeImageList(root.addChild("ImageList", std::string())))
            return false;
        {
            // The sign flip is given the animation itself, so the restorer must live while
            // writeParts reads the keys. Its scope ends before saving, and also when writeParts
            // throws, because save() catches the exception.
            std::unique_ptr<KvKvaxAngleRestorer> restorer;
            if (m_settings.reverseZRotSignForNegativeScale) {
                restorer = std::make_unique<KvKvaxAngleRestorer>();
                flipAngleSignForNegativeScale(m_animation, restorer.get());
            }
            writeParts(root.addChild("Parts", std::string()));
        }
        return saveDocument();
    }

private:
    void writeHeader(KvEasyXmlNode header)
    {
        const KvAnimationSettings& s = m_animation->settings;
        // The last frame's number, not the count: 60 frames give 59.
        header.addChild("EndFrame", intText(s.frameCount - 1));
        header.addChild("BaseTickTime", intText(s.fps));
        KvEasyXmlNode option = header.addChild("OptionState", std::string());
        KvEasyXmlNode screen = option.addChild("ScreenSize", std::string());
        screen.addChild("CanvasWidth", intText(s.canvasSize.x));
        screen.addChild("CanvasHeight", intText(s.canvasSize.y));
        // The pivot is a fraction of the canvas measured from its centre, with y pointing up,
        // while margins count from the left and top. A pivot of 0 on a canvas 640 wide gives 0.5 *
        // 640 + 8 = 328; a y pivot of 0.5 gives 8. Fractions are cut off.
        screen.addChild("MarginWidth",
                        intText(static_cast<long long>((s.pivot.x + 0.5) * s.canvasSize.x + 8)));
        screen.addChild("MarginHeight",
                        intText(static_cast<long long>((0.5 - s.pivot.y) * s.canvasSize.y + 8)));
        option.addChild("BgColor", colourText(s.bgColor));
        option.addChild("hvFlipForImageOnly", "1");
        // Must agree with write(): it is 0 exactly when the angles were flipped for the parts.
        option.addChild("NotInvertedAngleValueSign",
                        m_settings.reverseZRotSignForNegativeScale ? "0" : "1");
    }

    // Adds one Image element per cell map and records its position for writePart. A missing or
    // invalid image ends the whole export with false before anything is saved; an empty list is
    // accepted.
    bool writeImageList(KvEasyXmlNode list)
    {
        std::vector<KvCellMap*> maps;
        if (m_settings.listAllCellMaps && m_project) {
            for (const auto& [path, map] : m_project->cellMaps())
                maps.push_back(map);
            // Sorting by project path makes the ids follow the paths instead of the order of the
            // project's container.
            std::stable_sort(maps.begin(), maps.end(), [](KvCellMap* a, KvCellMap* b) {
                return a->projRelPath() < b->projRelPath();
            });
        } else if (m_pack) {
            m_pack->getDependentCellMapList(&maps, nullptr);
            // Keeps the first appearance of each map. A repeat would add a second Image element
            // and move the recorded position to the later one.
            std::vector<KvCellMap*> unique;
            for (KvCellMap* map : maps)
                if (std::find(unique.begin(), unique.end(), map) == unique.end())
                    unique.push_back(map);
            maps = unique;
        }
        // Taken from the final output path, not from where the XML is saved, because the document
        // may first go to a temporary file in another folder.
        const std::string folder = KvPath::getDirectory(m_path);
        int id = 1;
        for (KvCellMap* map : maps) {
            KvImage* image = map->getImage();
            if (!image || !image->isValid()) {
                KvLog(ERR, "The image referred from cellmap is invalid. cellmap: %s",
                      map->name().c_str());
                return false;
            }
            KvEasyXmlNode node = list.addChild("Image", std::string());
            node.addAttr("Id", intText(id));
            node.addAttr("Path", KvPath::convertSeparatorToNative(
                                     KvPath::makeRelative(folder, image->GetFullPath())));
            node.addAttr("Width", intText(image->getWidth()));
            node.addAttr("Height", intText(image->getHeight()));
            if (image->getBitmap())
                node.addAttr("Bpp", intText(image->getSourceFileBPP()));
            // Ids count from 1, but parts refer to images from 0: the image with Id 1 is PicID 0.
            m_mapIndex[map] = id - 1;
            ++id;
        }
        return true;
    }

    // Gives an origin as text, with decimals only if the settings allow them and the value has a
    // fraction. With two decimals allowed, 16.0 still comes out as 16.
    std::string originText(double value) const
    {
        const int decimals = m_settings.numberOfPivotDecimals;
        if (decimals != 0 && value != std::trunc(value))
            return dnlib::FloatToStrF(value, 7, decimals);
        // The truncating choice moves toward zero, so 12.7 becomes 12 and -12.7 becomes -12.
        const double whole =
            m_settings.roundDownwardPivotValue ? std::trunc(value) : dnlib::roundDown(value, 0);
        return intText(static_cast<long long>(whole));
    }

    // The pivot offset of a part whose pivot never changes. No key gives 0, and so do two or more,
    // which keeps an animated pivot out of the fixed origin.
    static float singlePivot(KvPartAnime* pa, K kind)
    {
        KvAttrKeyList* list = pa ? pa->keyframes(kind) : nullptr;
        if (!list || list->size() != 1)
            return 0;
        return KvKeyValueOf<float>(list->topKey());
    }

    // The size at the first key, cut to a whole number, so 63.9 gives 63. A part without size keys
    // gets 1.
    static int firstSize(KvPartAnime* pa, K kind)
    {
        KvAttrKeyList* list = pa ? pa->keyframes(kind) : nullptr;
        if (!list || list->empty())
            return 1;
        return static_cast<int>(KvKeyValueOf<float>(list->topKey()));
    }

    // Writes the parts in model order. Without a model the Parts element stays empty and the
    // export goes on.
    void writeParts(KvEasyXmlNode parts)
    {
        KvModel* model = m_animation->animeModel();
        if (!model)
            return;
        const std::vector<KvPart*>& array = model->partArray();
        // Filled for the whole array before any part is written, so a parent's number can be found
        // wherever it stands.
        std::map<const KvPart*, int> index;
        for (size_t i = 0; i < array.size(); ++i)
            index[array[i]] = static_cast<int>(i);
        for (KvPart* part : array)
            writePart(parts.addChild("Part", std::string()), part, index);
    }

    // Writes one part: its type and ids, then the picture area and origin that suit the type, then
    // its keys. The branches also fill in the sizes that the key conversion takes as input, so
    // they must run before it.
    void writePart(KvEasyXmlNode node, KvPart* part, const std::map<const KvPart*, int>& index)
    {
        KvPartAnime* pa = m_animation->anime(part);
        KvCell* topCell = nullptr;
        if (KvAttrKeyList* cells = pa ? pa->keyframes(K::CELL) : nullptr) {
            // Only the first cell key decides the part's type, picture and area; later cells have
            // no effect on them.
            if (KvKeyframe* first = cells->topKey()) {
                topCell = KvKeyValueOf<KvCellAnime>(first).cell();
                if (!topCell && part->type == KvPartType::normal)
                    KvLogId(WRN, "WarningKvaxNoCellOutputAsBounding", part->name().c_str(),
                            first->time);
            }
        }
        const float pivotX = singlePivot(pa, K::PVTX);
        const float pivotY = singlePivot(pa, K::PVTY);
        const bool root = part->isRoot();
        // The root is 1, a normal part 0 with a cell and 3 without, an instance 5, and the
        // remaining types stay 2. Types 1 and 5 match none of the branches below, so they get no
        // picture, area or origin.
        int type = 2;
        if (root)
            type = 1;
        else if (part->type == KvPartType::normal)
            type = topCell ? 0 : 3;
        else if (part->type == KvPartType::instance)
            type = 5;
        if (root)
            node.addAttr("Root", "1");
        node.addChild("Type", intText(type));
        node.addChild("Name", part->name());
        if (!root) {
            // Numbers are one below the array position: index 3 becomes ID 2. A child of the part
            // at index 0 therefore gets ParentID -1, the same as a part with no parent. A parent
            // outside the array makes at() throw, which fails the export.
            node.addChild("ID", intText(index.at(part) - 1));
            const KvPart* parent = part->parentPart();
            node.addChild("ParentID", intText(parent ? index.at(parent) - 1 : -1));
        }
        KvKvaxPartInput input;
        input.animation = m_animation;
        input.part = part;
        input.partAnime = pa;
        input.topCell = topCell;
        auto area = [&](int top, int left, int bottom, int right) {
            KvEasyXmlNode rect = node.addChild("PictArea", std::string());
            rect.addChild("Top", intText(top));
            rect.addChild("Left", intText(left));
            rect.addChild("Bottom", intText(bottom));
            rect.addChild("Right", intText(right));
        };
        if (type == 0) {
            // A map that was not listed falls back to picture 0.
            const auto it = m_mapIndex.find(topCell->getSrcMap());
            node.addChild("PicID", intText(it == m_mapIndex.end() ? 0 : it->second));
            node.addChild("TransBlendType",
                          intText(static_cast<int>(kvaxBlend(part->alphaBlendType, part))));
            // Bottom and right are edges, not sizes: a 32 by 16 cell at x 10, y 20 gives top 20,
            // left 10, bottom 36, right 42.
            area(topCell->pos.y, topCell->pos.x, topCell->pos.y + topCell->size.y,
                 topCell->pos.x + topCell->size.x);
            // The cell's pivot and the part's pivot are fractions from the centre, turned here
            // into pixels from the left edge. With both at 0, a cell 32 wide has its origin at 16.
            node.addChild("OriginX", originText((double(topCell->pivot.x) + pivotX + 0.5) *
                                                topCell->size.x));
            // Subtracted because pivots point up while pixels count down: a pivot of 0.5 lands on
            // the top edge, 0.
            node.addChild("OriginY", originText((0.5 - topCell->pivot.y - pivotY) *
                                                topCell->size.y));
            input.partWidth = topCell->size.x;
            input.partHeight = topCell->size.y;
            if (KvCellMap* map = topCell->getSrcMap()) {
                input.textureWidth = map->getImgSize().x;
                input.textureHeight = map->getImgSize().y;
            }
        } else if (type == 3) {
            const int width = firstSize(pa, K::SIZX);
            const int height = firstSize(pa, K::SIZY);
            node.addChild("PicID", "0");
            node.addChild("TransBlendType", "0");
            area(0, 0, height, width);
            // Always whole here, whatever the pivot decimals setting: a width of 25 with no pivot
            // gives 12.5, written as 12.
            node.addChild("OriginX", intText(static_cast<long long>(width * (pivotX + 0.5))));
            node.addChild("OriginY", intText(static_cast<long long>(height * (0.5 - pivotY))));
            input.partWidth = width;
            input.partHeight = height;
        } else if (type == 2) {
            node.addChild("PicID", "0");
            node.addChild("TransBlendType", "0");
            area(0, 0, 0, 0);
            node.addChild("OriginX", "0");
            node.addChild("OriginY", "0");
        }
        if (!root)
            node.addChild("InheritType", intText(static_cast<int>(part->inheritType)));
        // A part without keys gets no Attributes element at all.
        if (!pa || pa->attrKeyListDic().empty())
            return;
        // The conversion fills this map with lists that are deleted below, once the attributes are
        // written; writeAttributes only reads them.
        KvKvaxKeyListMap lists;
        KvConvertKeysForKvax(input, &lists);
        writeAttributes(node.addChild("Attributes", std::string()), part, lists);
        for (auto& [kind, list] : lists)
            delete list;
    }

    void writeAttributes(KvEasyXmlNode attributes, KvPart* part, const KvKvaxKeyListMap& lists)
    {
        for (const auto& [kind, list] : lists) {
            // Asks the legacy table, so the flip, image and origin keys must arrive under their
            // legacy kinds. IFLH finds FLPH, while the present flip kind has no tag there and is
            // skipped with a warning.
            const std::string& tag = KvKvaxDefines::kvaxAttrTagFrom(kind, false);
            if (tag.empty()) {
                KvLog(WRN, "Incompatible attribute to export kvax: " + KvToString(kind));
                continue;
            }
            KvEasyXmlNode attribute = attributes.addChild("Attribute", std::string());
            attribute.addAttr("Tag", tag);
            // The part keeps its flip inherit rates under the present kinds, so the two legacy
            // flips are mapped back before the lookup.
            K rateKind = kind;
            if (kind == K::IFLH)
                rateKind = K::FLPH;
            else if (kind == K::IFLV)
                rateKind = K::FLPV;
            // A rate becomes a whole percentage: 0.5 gives 50. A rate of 0.005 cuts to 0, and the
            // attribute is then left out.
            const int inherit =
                static_cast<int>(part->inheritRates[static_cast<size_t>(rateKind)] * 100);
            if (inherit != 0)
                attribute.addAttr("Inherit", intText(inherit));
            for (const auto& [frame, key] : list->keyframeDic())
                writeKey(attribute.addChild("Key", std::string()), kind, key, part);
        }
    }

    static void writeColour(KvEasyXmlNode node, const KvColorBlendValue& value)
    {
        node.addChild("Red", intText(value.rgba.r));
        node.addChild("Green", intText(value.rgba.g));
        node.addChild("Blue", intText(value.rgba.b));
        // Alpha carries the blend rate, not the colour's own alpha: a rate of 0.5 gives 127.
        node.addChild("Alpha", intText(static_cast<int>(value.rate * 255)));
    }

    void writeKey(KvEasyXmlNode node, K kind, KvKeyframe* key, KvPart* part)
    {
        node.addAttr("Time", intText(key->time));
        const int curve = static_cast<int>(KvKvaxDefines::kvaxCurveTypeFrom(key->ipType));
        if (KvNeedsCurveParams(key->ipType)) {
            // Curve values must follow the same unit and sign as the key values. Y is negated
            // below, so its curve values are too: 5 becomes -5. For angles the factor turns
            // degrees into radians, 90 into about 1.57. Curve times are not scaled.
            float factor = 1;
            if (kind == K::POSY)
                factor = -1;
            else if (kind == K::ROTZ && m_settings.zRotCurveParamAsRadian)
                factor = 0.017453292f;
            node.addAttr("CurveType", intText(curve));
            node.addAttr("CurveStartT", key->curve.startTime);
            node.addAttr("CurveStartV", key->curve.startValue * factor);
            node.addAttr("CurveEndT", key->curve.endTime);
            // Without curve parameters the type is written only when it is not none, so a missing
            // CurveType stands for 0.
            node.addAttr("CurveEndV", key->curve.endValue * factor);
        } else if (curve != 0) {
            node.addAttr("CurveType", intText(curve));
        }
        // The value's type picks the element layout, and the type named in each KvKeyValueOf call
        // has to match its case.
        switch (key->value->valueType) {
        case KvValueType::boolean:
            node.addChild("Value", KvKeyValueOf<bool>(key) ? "1" : "0");
            break;
        case KvValueType::integer: {
            int v = KvKeyValueOf<int32_t>(key);
            // Priority is held to the range of a signed byte: 300 is written as 127.
            if (kind == K::PRIO)
                v = std::clamp(v, -128, 127);
            node.addChild("Value", intText(v));
            break;
        }
        case KvValueType::decimal: {
            const float v = KvKeyValueOf<float>(key);
            // Positions lose their fraction, and y changes sign because it points up in the model:
            // an x of 10.7 gives 10, a y of 10.7 gives -10.
            if (kind == K::POSX)
                node.addChild("Value", intText(static_cast<long long>(v)));
            else if (kind == K::POSY)
                node.addChild("Value", intText(static_cast<long long>(-v)));
            else if (kind == K::ORFX || kind == K::ORFY)
                node.addChild("Value", originText(v));
            else
                node.addChild("Value", v);
            break;
        }
        case KvValueType::color: {
            const KvColorAnime& c = KvKeyValueOf<KvColorAnime>(key);
            const KvaxBlendTarget target = KvKvaxDefines::kvaxColorBlendTargetFrom(c.target);
            node.addChild("Type", intText(static_cast<int>(target)));
            node.addChild("Blend", intText(static_cast<int>(kvaxBlend(c.blendType, part))));
            // The target conversion yields only whole or vertex, so the other branch is the one
            // with four corner colours.
            if (target == KvaxBlendTarget::whole) {
                writeColour(node.addChild("Value", std::string()), c.color);
            } else {
                static const char* corners[] = {"TopLeft", "TopRight", "BottomLeft",
                                                "BottomRight"};
                // The names stand in the order of the colour array; changing one without the other
                // would swap corners.
                for (size_t i = 0; i < 4; ++i)
                    writeColour(node.addChild(corners[i], std::string()), c.colors[i]);
            }
            break;
        }
        case KvValueType::vertex: {
            const KvVertexAnime& v = KvKeyValueOf<KvVertexAnime>(key);
            static const char* corners[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
            for (size_t i = 0; i < 4; ++i) {
                KvEasyXmlNode corner = node.addChild(corners[i], std::string());
                // Corner offsets follow the position rules: cut to whole numbers, with y negated,
                // so (2.5, 4) is written as 2 and -4.
                corner.addChild("X", intText(static_cast<long long>(v.offsets[i].x)));
                corner.addChild("Y", intText(static_cast<long long>(-v.offsets[i].y)));
            }
            break;
        }
        case KvValueType::user: {
            const KvUserAnime& u = KvKeyValueOf<KvUserAnime>(key);
            // Each field has its own flag, so a key may carry several of them, or none and be
            // written with its time and curve alone.
            if (u.useInteger)
                node.addChild("Number", intText(u.integer));
            if (u.useRect) {
                KvEasyXmlNode rect = node.addChild("Rect", std::string());
                rect.addChild("Top", intText(u.rect.y));
                rect.addChild("Left", intText(u.rect.x));
                rect.addChild("Bottom", intText(u.rect.h));
                rect.addChild("Right", intText(u.rect.w));
            }
            if (u.usePoint) {
                KvEasyXmlNode point = node.addChild("Point", std::string());
                point.addChild("X", intText(u.point.x));
                point.addChild("Y", intText(u.point.y));
            }
            if (u.useString)
                node.addChild("String", u.string);
            break;
        }
        default:
            break;
        }
    }

    bool saveDocument()
    {
        switch (m_settings.outputFormat) {
        case KvFileFormat::oldAnimeBinary: {
            const std::string temp = KvPath::getTempFileName();
            // The conversion runs only if the XML was saved, and the temporary file is deleted
            // whichever step fails.
            bool ok = m_doc.save(temp) && KvKvaxToKva(temp, m_path);
            KvFile::del(temp);
            return ok;
        }
        case KvFileFormat::kvpCocos2dx_c:
        case KvFileFormat::kvpCocos2dx_binary:
        case KvFileFormat::kvpCorona_lua:
        case KvFileFormat::kvpHtml5_js:
        case KvFileFormat::kvpHtml5_json: {
            // Under the file's own name, in the process's private temporary folder.
            const std::string temp = KvPath::combine(
                KvPath::getDirectory(KvPath::getTempFileName()),
                KvPath::changeExtension(KvPath::getFilename(m_path), "kvax"));
            // The chosen format is handed to the converter along with the final path; the result
            // is kept so the temporary file can be deleted before returning.
            const bool ok =
                m_doc.save(temp) && KvConvertFile(temp, m_path, m_settings.outputFormat);
            KvFile::del(temp);
            return ok;
        }
        // The remaining formats get the XML itself, written straight to the output path.
        default:
            return m_doc.save(m_path);
        }
    }

    std::string m_path;
    KvAnimation* m_animation;
    const KvKvaxExportSettings& m_settings;
    KvEasyXmlDocument m_doc;
    KvAnimePack* m_pack = nullptr;
    KvProject* m_project = nullptr;
    // Position of each cell map in the image list, counted from 0. Filled by writeImageList and
    // read by writePart.
    std::map<const KvCellMap*, int> m_mapIndex;
};
} // namespace

KV_XML_MEMBERS_IO(KvKvaxExportSettings, members)

bool KvIsSafeOutputName(const std::string& name)
{
    // Refuses both kinds of slash on every platform, and two dots in a row anywhere: walk.v2
    // passes, walk..v2 does not.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool KvKvaxExporter::save(const std::string& path, KvAnimation* animation,
                          const KvKvaxExportSettings& settings)
{
    // Checked before the document is built, so an output path that cannot be written costs no work
    // and leaves the animation untouched.
    if (!animation || !KvFile::isWritable(path))
        return false;
    try {
        return AnimationWriter(path, animation, settings).write();
    } catch (...) {
        KvLog(ERR, "Fatal error while exporting kvax file. %s", path.c_str());
        return false;
    }
}

// Saves each animation of the pack to its own file. A refused name or failed save does not stop
// the others but makes the result false; a pack without animations returns true and writes
// nothing.
bool KvKvaxExporter::save(const std::string& path, KvAnimePack* pack,
                          const KvKvaxExportSettings& settings, std::vector<std::string>* files)
{
    if (!pack)
        return false;
    const std::string base = KvPath::getFilenameOnly(path);
    // With two or more animations the names are needed to keep the files apart: hero.kvax with
    // walk and run gives hero_walk.kvax and hero_run.kvax. A single animation uses the path as
    // given unless the setting asks for its name.
    const bool named = settings.addAnimeNameEvenIfSingle || pack->animes().size() >= 2;
    bool all = true;
    for (const auto& [name, animation] : pack->animes()) {
        std::string file = path;
        if (named) {
            // Tests the name as the animation holds it, before unusable letters are replaced.
            if (!KvIsSafeOutputName(name)) {
                KvLog(ERR, "[KvaxExporter] Refused the animation name that leaves the output "
                           "folder: %s",
                      name.c_str());
                all = false;
                continue;
            }
            const std::string safe = KvPath::replaceUnusableLettersForFilename(name);
            if (safe != name)
                KvLog(WRN, "[KvaxExporter] Additive animation name was renamed for variable "
                           "name. " +
                               name + " -> " + safe);
            file = KvPath::changeFilenameOnly(path, base + "_" + safe);
        }
        // Added before saving, so the list also holds files whose save failed, but not animations
        // refused for their name.
        if (files)
            files->push_back(file);
        if (!save(file, animation, settings))
            all = false;
    }
    return all;
}
