/*
 * Reads and writes a project's settings as XML and answers what the project may use. One template,
 * members, serves both directions, so element names and their order are stated once. save and load
 * each run it and then normalize, which passes the image size limits on and corrects fields that
 * are out of bounds. The list of available attributes is not fixed here but drawn from the player
 * capabilities, under the record's own strictVer4.
 */
#include "model/settings/projectsettings.h"

#include "foundation/log/log.h"
#include "model/options/xmlmember.h"
#include "model/project/filetype.h"
#include "model/project/imagelimits.h"
#include "model/settings/playercapabilities.h"
#include "model/settings/settingsxml.h"

#include <algorithm>

namespace {
constexpr int kInstanceStackMin = 1;
constexpr int kInstanceStackMax = 9999;

// Files of an older generation name the platform instead of the player.
void readPlatform(KvXmlIArchive& ar, std::string& player)
{
    // A platform that matches no row leaves player as it was; "html5" turns into "kvp_for_html5".
    std::string platform;
    ar.load(KvNvp<std::string>("platform", &platform));
    static const std::pair<const char*, const char*> players[] = {
        {"unity", "kvp_for_unity"},
        {"html5", "kvp_for_html5"},
        {"cocos", "kvp_for_cocos2dx"},
        {"corona", "kvp_for_corona"},
    };
    for (const auto& [name, id] : players)
        if (platform == name)
            player = id;
}

template <class Ar, class Self>
void playerMember(Ar& ar, Self& s)
{
    // When "platform" is present it wins and "player" is not looked at. Writing uses "player"
    // alone, so an older file takes the newer form once it is saved.
    if constexpr (kvIsReading<Ar>) {
        if (ar.existsNode("platform")) {
            readPlatform(ar, s.player);
            return;
        }
    }
    KvXmlMember(ar, "player", s.player);
}

// A missing or unknown filter mode is linear.
template <class Ar, class Self>
void filterModeMember(Ar& ar, Self& s)
{
    if constexpr (kvIsReading<Ar>) {
        // Set before reading, so the early return leaves linear and not the mode the record held
        // before.
        s.filterMode = KvTexFilterMode::linear;
        std::string text;
        if (!KvXmlMember(ar, "filterMode", text))
            return;
        KvTexFilterMode mode = KvTexFilterMode::invalid;
        KvFromString(&mode, text);
        if (mode != KvTexFilterMode::invalid)
            s.filterMode = mode;
        else if (ar.logReadFailures)
            KvLog(WRN, "Unknown enum string: %s\n", text.c_str());
    } else {
        KvXmlEnumMember(ar, "filterMode", s.filterMode);
    }
}

// A switch that older files lack is off.
template <class Ar, class Bool>
void offWhenMissing(Ar& ar, const char* name, Bool& value)
{
    // Bool is deduced as const bool when saving, so the assignment below compiles only inside the
    // constexpr branch.
    const bool found = KvXmlMember(ar, name, value);
    if constexpr (kvIsReading<Ar>) {
        if (!found)
            value = false;
    }
}

template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    using V = KvEditorVersionId;
    using Quiet = KvXmlOptionalScope<Ar>;
    // The calls run in the order of the elements in a saved file. The strings belong to the file
    // format: after renaming one, the reader no longer finds that value in projects saved earlier.
    KvXmlMember(ar, "animeBaseDirectory", s.animeBaseDirectory);
    KvXmlMember(ar, "cellMapBaseDirectory", s.cellMapBaseDirectory);
    KvXmlMember(ar, "imageBaseDirectory", s.imageBaseDirectory);
    {
        Quiet quiet(ar);
        KvXmlMember(ar, "effectBaseDirectory", s.effectBaseDirectory);
    }
    KvXmlMember(ar, "exportBaseDirectory", s.exportBaseDirectory);
    KvXmlMember(ar, "queryExportBaseDirectory", s.queryExportBaseDirectory);
    KvXmlMember(ar, "copyWhenImportImageIsOutside", s.copyWhenImportImageIsOutside);
    KvXmlEnumMember(ar, "exportAnimeFileFormat", s.exportAnimeFileFormat);
    KvXmlEnumMember(ar, "exportCellMapFileFormat", s.exportCellMapFileFormat);
    {
        Quiet quiet(ar);
        KvXmlMember(ar, "exportCellMap", s.exportCellMap);
        KvXmlMember(ar, "copyImageWhenExportCellmap", s.copyImageWhenExportCellmap);
        KvXmlMember(ar, "kvConverterOptions", s.kvConverterOptions);
    }
    playerMember(ar, s);
    // A closed version gate leaves its members untouched, so on reading the record keeps the
    // values it had before.
    if (KvXmlSince<Ar>(V::v6_4)) {
        Quiet quiet(ar);
        KvXmlMember(ar, "signal", s.signal);
    }
    KvXmlMember(ar, "strictVer4", s.strictVer4);
    {
        Quiet quiet(ar);
        KvXmlMember(ar, "dontUseMatrixForTransform", s.dontUseMatrixForTransform);
        KvXmlMember(ar, "rootPartFunctionAsVer4", s.rootPartFunctionAsVer4);
        KvXmlMember(ar, "interpolateColorBlendAsVer4", s.interpolateColorBlendAsVer4);
        KvXmlMember(ar, "interpolateVertexOffsetAsVer4", s.interpolateVertexOffsetAsVer4);
        KvXmlMember(ar, "restrictXYAsInteger", s.restrictXYAsInteger);
        KvXmlMember(ar, "inheritRatesNoKeySave", s.inheritRatesNoKeySave);
    }
    if (KvXmlSince<Ar>(V::v6_0))
        KvXmlEnumItemList(ar, "availableInterpolationTypes", s.availableInterpolationTypeSet);
    KvXmlEnumItemList(ar, "availableAttributes", s.availableAttributes);
    {
        Quiet quiet(ar);
        // A record without the element allows no feature at all.
        if constexpr (kvIsReading<Ar>)
            s.availableFeatures.clear();
        KvXmlMember(ar, "availableFeatures", s.availableFeatures);
    }
    KvXmlEnumItemList(ar, "defaultSetAttributes", s.defaultSetAttributes);

    // Unlike the braced scopes above, this one lasts to the end of the function and covers
    // everything from wrapMode on. A member that is not optional has to go above this line.
    Quiet quiet(ar);
    KvXmlEnumMember(ar, "wrapMode", s.wrapMode);
    filterModeMember(ar, s);
    KvXmlEnumMember(ar, "interpolationType", s.interpolationType);
    if (KvXmlSince<Ar>(V::v6_4))
        KvXmlEnumMember(ar, "coordUnit", s.coordUnit);
    KvXmlMember(ar, "renderingSettings", s.renderingSettings);
    if (KvXmlSince<Ar>(V::v6_0))
        KvXmlMember(ar, "effectSettings", s.effectSettings);
    KvXmlMember(ar, "cellTags", s.cellTags);
    if (KvXmlSince<Ar>(V::v6_0)) {
        KvXmlMember(ar, "useDecimalDigit", s.useDecimalDigit);
        KvXmlMember(ar, "opacifyOutsideCanvasFrame", s.opacifyOutsideCanvasFrame);
        KvXmlMember(ar, "convertImageToPMA", s.convertImageToPMA);
        KvXmlMember(ar, "blendImageAsPMA", s.blendImageAsPMA);
        KvXmlMember(ar, "unpremultiplyAlpha", s.unpremultiplyAlpha);
    }
    // Behind a closed gate offWhenMissing does not run; it clears the switch only when the gate is
    // open and the element is absent.
    if (KvXmlSince<Ar>(V::v6_2))
        offWhenMissing(ar, "vertexAnimeFloat", s.vertexAnimeFloat);
    if (KvXmlSince<Ar>(V::v6_5)) {
        offWhenMissing(ar, "allowNPOT", s.allowNPOT);
        KvXmlMember(ar, "maxLoadableImageWidth", s.maxLoadableImageWidth);
        KvXmlMember(ar, "maxLoadableImageHeight", s.maxLoadableImageHeight);
        KvXmlMember(ar, "maxLoadableImageFileSize", s.maxLoadableImageFileSize);
        KvXmlMember(ar, "instanceStackMax", s.instanceStackMax);
    }
    if (KvXmlSince<Ar>(V::v6_4)) {
        KvXmlMember(ar, "selectedAttrSelPreset", s.selectedAttrSelPreset);
        // Slot and letter go together: slot 0 uses attrSelPresetNameA and attrSelPresetA, slot 2
        // uses the names ending in C. Reordering the slots would attach saved presets to other
        // letters.
        for (int i = 0; i < KvProjectSettings::attrSelPresetNum; ++i) {
            const std::string letter(1, static_cast<char>('A' + i));
            const auto at = static_cast<size_t>(i);
            KvXmlMember(ar, ("attrSelPresetName" + letter).c_str(), s.attrSelPresetName[at]);
            KvXmlEnumItemList(ar, "attrSelPreset" + letter, s.attrSelPreset[at]);
        }
    }
    if (KvXmlSince<Ar>(V::v7_3_0)) {
        KvXmlMember(ar, "transparentColorIndexes", s.transparentColorIndexes);
        KvXmlMember(ar, "intergerizeAttrXYPosValue", s.intergerizeAttrXYPosValue);
    }
    if (KvXmlSince<Ar>(V::v7_4_0))
        KvXmlMember(ar, "bookmarkBarSettings", s.bookmarkBarSettings);
    // Kept apart from the v7_3_0 block above so that these elements come after
    // bookmarkBarSettings.
    if (KvXmlSince<Ar>(V::v7_3_0)) {
        KvXmlMember(ar, "simulatePixelArt", s.simulatePixelArt);
        KvXmlMember(ar, "simulatePixelArtWidth", s.simulatePixelArtWidth);
        KvXmlMember(ar, "simulatePixelArtHeight", s.simulatePixelArtHeight);
    }
}

// Gives the image loaders the record's size limits and brings the instance depth and the
// export formats back within bounds.
void normalize(const KvProjectSettings& s)
{
    KvSetImageLoadSize(s.maxLoadableImageWidth, s.maxLoadableImageHeight);
    // Assigned through a const reference, because save is const and calls this too; the corrected
    // fields therefore have to stay mutable in the class. A depth of 0 becomes 1 and 20000 becomes
    // 9999.
    s.instanceStackMax = std::clamp(s.instanceStackMax, kInstanceStackMin, kInstanceStackMax);
    std::vector<KvFileFormat> formats;
    KvGetAnimeExportableFormats(&formats);
    // The fallbacks differ: an animation format that cannot be exported becomes oldAnimeXml, a
    // cell map format becomes invalid.
    if (std::find(formats.begin(), formats.end(), s.exportAnimeFileFormat) == formats.end())
        s.exportAnimeFileFormat = KvFileFormat::oldAnimeXml;
    KvGetCellMapExportableFormats(&formats);
    if (std::find(formats.begin(), formats.end(), s.exportCellMapFileFormat) == formats.end())
        s.exportCellMapFileFormat = KvFileFormat::invalid;
}
} // namespace

// Gives a new record its attribute list at once, before any file is read.
KvProjectSettings::KvProjectSettings() { initializeAvailableAttrs(nullptr); }

std::set<KvInterpolationType> KvProjectSettings::allInterpolationTypes_()
{
    std::set<KvInterpolationType> all;
    // num is the count and not a type, so it is left out.
    for (int type = 0; type < static_cast<int>(KvInterpolationType::num); ++type)
        all.insert(static_cast<KvInterpolationType>(type));
    return all;
}

bool KvProjectSettings::save(KvXmlOArchive& ar, unsigned) const
{
    members(ar, *this);
    normalize(*this);
    return true;
}

// Answers true even when elements are missing. Loading also has an effect outside the record,
// since normalize hands its size limits to the image loaders.
bool KvProjectSettings::load(KvXmlIArchive& ar, unsigned)
{
    members(ar, *this);
    normalize(*this);
    return true;
}

// A null filter accepts every kind. The list follows strictVer4 as it stands at the call, so a
// later change of that switch shows only after another call. Deprecated kinds are already gone
// from the query's result.
void KvProjectSettings::initializeAvailableAttrs(AttrFilter* filter)
{
    availableAttributes.clear();
    KvPlayerCapabilities any;
    KvGetPlayerCapabilities("any", strictVer4, &any);
    for (const KvAttributeKind kind : any.attributes)
        if (!filter || filter->accept(kind))
            availableAttributes.push_back(kind);
}

// Depends on strictVer4 alone and not on availableInterpolationTypeSet. The last type is included,
// and the range relies on the enumerators running from 0 in this order.
void KvProjectSettings::availableInterpolationTypes(std::set<KvInterpolationType>* out) const
{
    out->clear();
    const KvInterpolationType last =
        strictVer4 ? KvInterpolationType::bezier : KvInterpolationType::easeBackInOut;
    for (int type = 0; type <= static_cast<int>(last); ++type)
        out->insert(static_cast<KvInterpolationType>(type));
}

void KvProjectSettings::availableCoordUnits(std::vector<KvCoordUnit>* out) const
{
    out->clear();
    out->push_back(KvCoordUnit::rate);
    out->push_back(KvCoordUnit::pix);
}

// A range test over the enum's order, so a format inserted between the two ends counts as well.
// The oldAnimeXml that normalize falls back to lies inside it.
bool KvProjectSettings::exportsEachAnimation() const
{
    return exportAnimeFileFormat >= KvFileFormat::oldAnimeXml &&
           exportAnimeFileFormat <= KvFileFormat::kvpHtml5_json;
}
