#include "edit/legacy/oldversionexport.h"

#include "edit/legacy/animepackconvert.h"
#include "edit/legacy/keyvalue.h"
#include "edit/legacy/kvaxexporter.h"
#include "edit/legacy/kvwfile.h"
#include "edit/legacy/oldversionexportmessage.h"
#include "foundation/files/currentfolderscope.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "foundation/platform/os.h"
#include "foundation/text/floattext.h"
#include "foundation/text/strings.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/values/classhash.h"
#include "foundation/values/valuetext.h"
#include "foundation/xml/safefilewriter.h"
#include "foundation/xml/xmloarchive.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/anim/partanimesaving.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/message/messagedisplay.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/object/saveturns.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/filetype.h"
#include "model/project/locationstring.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequencepack.h"
#include "model/undo/undobuffer.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <cstdlib>
#include <type_traits>
#include <unordered_set>
#include <iterator>
#include <atomic>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {
using V = KvEditorVersionId;

// The image of the working copy: it shares the source's decoded bitmap and never frees it,
// and its file lies below the working copy's image folder.
class _KvImage final : public KvImage {
public:
    _KvImage(KvImage* source, KvProject* workingCopy) : m_workingCopy(workingCopy)
    {
        bitmap = source->getBitmap();
        m_valid = source->isValid() && bitmap;
        filePath = source->filePath;
        exportPath = source->exportPath;
        setName(source->name());
    }
    ~_KvImage() override { bitmap = nullptr; }
    // An image to everyone who asks.
    std::type_index classId() const override { return std::type_index(typeid(KvImage)); }
    uint64_t classHash() const override { return KvClassHashFromName(typeid(KvImage).name()); }
    std::string className() const override { return typeid(KvImage).name(); }
    // As valid as the source: an image whose file never loaded has no size of its own.
    bool isValid() const override { return m_valid; }
    std::string GetFullPath() const override
    {
        if (KvPath::isAbsolute(filePath))
            return filePath;
        return KvPath::combine(m_workingCopy->getAbsDir(KvBaseDirType::Image), filePath);
    }

private:
    KvProject* m_workingCopy;
    bool m_valid = false;
};

constexpr char kPrivateFolderPrefix[] = "kelvora-export-";

// The working folders of exports whose process is gone (killed before it could remove them).
// A folder's name carries its process id.
void removeStalePrivateFolders()
{
    const QDir temp(QDir::tempPath());
    const QStringList names = temp.entryList({QString(kPrivateFolderPrefix) + "*"},
                                             QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    const uid_t me = ::getuid();
    for (const QString& name : names) {
        const QStringList fields = name.mid(int(sizeof kPrivateFolderPrefix) - 1).split('-');
        bool ok = false;
        const long pid = fields.size() == 2 ? fields[0].toLong(&ok) : 0;
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        const std::string path = temp.filePath(name).toStdString();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            KvPath::removeDirectory(path);
    }
}

// A folder only this process can use, removed with everything in it at the end.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::string pattern = QDir::tempPath().toStdString() + "/" + kPrivateFolderPrefix +
                              std::to_string(::getpid()) + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        if (!m_path.empty())
            KvPath::removeDirectory(m_path);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The pack's frame written alone for the current editor version and read back as from its
// bytes, kept in memory (a frame is small beside its keys), into a new pack that keeps the
// source's path.
// Once written, the frame is not read when stop says so.
KvAnimePack* duplicateFrame(KvAnimePack* source, const KvLentPartAnimes& lent,
                            const std::function<bool()>& stop)
{
    if (!source)
        return nullptr;
    const V previous = KvGetEditorVersionToSave();
    KvSetEditorVersionToSave(V::v7_5_0);
    KvXmlOArchive written(source->filePath);
    const bool saved = source->saveToDocumentIndependently(written, nullptr, &lent);
    KvSetEditorVersionToSave(previous);
    if (!saved || (stop && stop()))
        return nullptr;
    auto copy = std::make_unique<KvAnimePack>();
    KvAnimePack::loadFromFileIndependentlyResult result;
    if (!copy->loadFromWrittenIndependently(written, source->filePath, &result))
        return nullptr;
    copy->cellmapNames = result.cellmapNames;
    copy->filePath = source->filePath;
    return copy.release();
}

// The object written alone for the current editor version into a private folder and read
// back into a new object that keeps the source's path.
template <class T>
T* duplicate(T* source)
{
    if (!source)
        return nullptr;
    PrivateFolder folder;
    if (folder.path().empty()) {
        KvLog(ERR, "Cannot create a temporary folder for %s", source->filePath.c_str());
        return nullptr;
    }
    const std::string path = KvPath::combine(folder.path(), KvPath::getFilename(source->filePath));
    const V previous = KvGetEditorVersionToSave();
    KvSetEditorVersionToSave(V::v7_5_0);
    KvSafeFileWriter::ScratchScope scratch;
    bool saved = false;
    if constexpr (std::is_same_v<T, KvAnimePack>)
        saved = source->saveToFileIndependently(path, nullptr);
    else
        saved = source->saveToFileIndependently(path);
    KvSetEditorVersionToSave(previous);
    if (!saved)
        return nullptr;
    std::unique_ptr<T> copy = std::make_unique<T>();
    if constexpr (std::is_same_v<T, KvAnimePack>) {
        KvAnimePack::loadFromFileIndependentlyResult result;
        if (!copy->loadFromFileIndependently(path, &result))
            return nullptr;
        copy->cellmapNames = result.cellmapNames;
    } else if (!copy->loadFromFileIndependently(path)) {
        return nullptr;
    }
    copy->filePath = source->filePath;
    return copy.release();
}

// Whether the value's exact decimal has at most digits significant digits (up to 8): then
// any "%.Ng" with N >= digits writes it exactly, and it reads back as the same bits. Asked
// first because it is cheap, and true of most values people type.
bool shortExactDecimal(float value, int digits)
{
    if (std::bit_cast<uint32_t>(value) == 0)
        return true;
    if (!std::isfinite(value) || value == 0.0f)
        return false;
    // value = m * 2^e, m odd, read off the bits.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int field = int((bits >> 23) & 0xff);
    uint64_t m = bits & 0x7fffff;
    int e = -149;
    if (field != 0) {
        m |= 0x800000;
        e = field - 150;
    }
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    uint64_t limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    if (e >= 0)
        return e < 30 && (m << e) < limit;
    // m / 2^j is m * 5^j / 10^j, whose digits are those of m * 5^j; from 5^28 on that is
    // past any limit.
    static constexpr auto kPowersOfFive = [] {
        std::array<uint64_t, 28> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 5;
        return p;
    }();
    const int j = -e;
    return j < int(kPowersOfFive.size()) && m <= (limit - 1) / kPowersOfFive[size_t(j)];
}

// A decimal whose file text reads back as the same bits.
bool decimalKeeps(float value)
{
    if (shortExactDecimal(value, 8))
        return true;
    const float read = dnlib::KvClampedFloat(KvFloatTextG8(value).c_str());
    return std::bit_cast<uint32_t>(read) == std::bit_cast<uint32_t>(value);
}

// The curve a key reads back from its file: the four handles and the flag, nothing else.
KvCurve curveAsRead(const KvCurve& curve)
{
    const float handles[] = {curve.startTime, curve.startValue, curve.endTime, curve.endValue};
    KvCurve read;
    float* const out[] = {&read.startTime, &read.startValue, &read.endTime, &read.endValue};
    // Handles of six digits or fewer are written exactly and read back as they are.
    if (std::all_of(std::begin(handles), std::end(handles),
                    [](float h) { return shortExactDecimal(h, 6); })) {
        for (int i = 0; i < 4; ++i)
            *out[i] = handles[i];
    } else {
        kvvalue::readFloats(KvFloatTextsG(handles, 4).c_str(), out, 4);
    }
    read.syncStartEnd = curve.syncStartEnd;
    return read;
}

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Whether a pack's file gives the key back as it stands and without a message: a value of
// its own kind that the key holds itself, a type the kind takes, and numbers whose texts
// read back to the same bits. The copies go through the file as the current version, which
// writes easing rates.
bool keyKeeps(const KvKeyframe* key, const KvAttributeTraits& traits)
{
    const KvAttrValue* value = key->value;
    if (!value || value->valueType != traits.valueType)
        return false;
    switch (traits.valueType) {
    case KvValueType::boolean:
        if (typeid(*value) != typeid(KvTAttrValue<bool>))
            return false;
        break;
    case KvValueType::integer:
        if (typeid(*value) != typeid(KvTAttrValue<int32_t>))
            return false;
        break;
    case KvValueType::decimal:
        if (typeid(*value) != typeid(KvTAttrValue<float>) ||
            !decimalKeeps(static_cast<const KvTAttrValue<float>*>(value)->value))
            return false;
        break;
    default: return false;
    }
    const KvInterpolationType type = key->ipType;
    if (type <= KvInterpolationType::invalid || type >= KvInterpolationType::num ||
        (type != KvInterpolationType::none && !traits.interpolatable))
        return false;
    const KvCurve& c = key->curve;
    if (KvNeedsCurveParams(type) &&
        !(shortExactDecimal(c.startTime, 6) && shortExactDecimal(c.startValue, 6) &&
          shortExactDecimal(c.endTime, 6) && shortExactDecimal(c.endValue, 6))) {
        const KvCurve read = curveAsRead(key->curve);
        if (!sameBits(read.startTime, key->curve.startTime) ||
            !sameBits(read.startValue, key->curve.startValue) ||
            !sameBits(read.endTime, key->curve.endTime) ||
            !sameBits(read.endValue, key->curve.endValue))
            return false;
    }
    return !KvNeedsEasingParams(type) || decimalKeeps(key->easingRate);
}

// The frames a read of the animation keeps keys in: a setup animation has one.
int framesRead(const KvAnimation* animation)
{
    return animation->isSetup ? 1 : animation->settings.frameCount;
}

// One walk over every key of a pack for an export. It tells whether the conversion for the
// export's target changes the pack, and whether every part animation comes back from the
// pack's file as it stands: each for a part its model holds by name, with lists that are not
// empty and keys on distinct frames inside the frames a read keeps. Without a test only the
// second is asked.
struct PackKeys {
    bool converted = false;
    bool keep = true;
};

// The parts the model's name table leads back to (a part found by its own name), for the
// model last asked for: the animations of a pack share one, and a look-up by name for each
// part animation compares the long common beginnings of generated names again and again.
class PartsNamedInModel {
public:
    bool holds(const KvModel* model, const KvPart* part)
    {
        if (model != m_model) {
            m_model = model;
            m_parts.clear();
            for (const auto& [name, named] : model->nameDic())
                if (named && named->name() == name)
                    m_parts.insert(named);
        }
        return part && m_parts.count(part);
    }

private:
    const KvModel* m_model = nullptr;
    std::unordered_set<const KvPart*> m_parts;
};

PackKeys walkPackKeys(const KvAnimePack* pack, const KvOldVersionConversionTest* test)
{
    PackKeys walk;
    if (test) {
        const KvModel* model = pack->model();
        const auto changed = [test](const KvPart* part) { return test->changesPart(*part); };
        walk.converted = test->changesEveryPack() ||
                         (model && std::any_of(model->partArray().begin(),
                                               model->partArray().end(), changed));
        if (walk.converted)
            return walk;
    }
    const bool keys = test && test->changesKeys();
    PartsNamedInModel named;
    for (const auto& [name, animation] : pack->animes()) {
        const KvModel* model = animation->pack() ? animation->pack()->model() : nullptr;
        walk.keep = walk.keep && model;
        const int frames = framesRead(animation);
        for (const auto& [part, partAnime] : animation->partAnimeDic()) {
            if (!walk.keep && !test)
                return walk;
            if (!partAnime) {
                walk.keep = false;
                continue;
            }
            if (walk.keep)
                walk.keep = !partAnime->attrKeyListDic().empty() && named.holds(model, part);
            for (const auto& [kind, list] : partAnime->attrKeyListDic()) {
                if (test && test->changesList(*partAnime, kind)) {
                    walk.converted = true;
                    return walk;
                }
                if (!list) {
                    walk.keep = false;
                    continue;
                }
                const KvAttributeTraits* traits =
                    kind == KvAttributeKind::invalid ? nullptr : KvAttributeConst::get(kind);
                walk.keep = walk.keep && list->attrKind() == kind && traits && !list->empty() &&
                            !list->isDeleting();
                const KvAttrKeyList::KeyframeDic& dic = list->keyframeDic();
                for (size_t i = 0; i < dic.size() && (walk.keep || keys); ++i) {
                    const auto& [frame, key] = dic[i];
                    if (keys && key && test->changesKey(*key)) {
                        walk.converted = true;
                        return walk;
                    }
                    walk.keep = walk.keep && key && key->time == frame &&
                                (!i || frame > dic[i - 1].first) && frame < frames &&
                                keyKeeps(key, *traits);
                }
            }
        }
    }
    return walk;
}

// The parts of the model last asked for by name, indexed again only for another model: the
// animations of a pack share one, and a walk of its tree per part grows with the square of
// the parts.
class PartsByName {
public:
    KvPart* find(const KvModel* model, const std::string& name)
    {
        if (!m_names || m_names->model != model)
            m_names = std::make_unique<KvPartAnime::PartNames>(model);
        return m_names->find(name);
    }

private:
    std::unique_ptr<KvPartAnime::PartNames> m_names;
};

// Whether read, the animation read back from the pack's frame, takes the source's part
// animations as its file would: the same frames, and every part found by name.
bool takesPartAnimes(const KvAnimation* source, const KvAnimation* read, PartsByName& parts)
{
    if (!read || !read->animeModel() || !read->partAnimeDic().empty() ||
        read->settings.frameCount != framesRead(source))
        return false;
    for (const auto& [part, partAnime] : source->partAnimeDic())
        if (!parts.find(read->animeModel(), part->name()))
            return false;
    return true;
}

// The source's part animations copied into copy as the file would give them back: a key's
// curve and easing rate only where its type writes them.
void copyPartAnimes(const KvAnimation* source, KvAnimation* copy, PartsByName& parts)
{
    for (const auto& [part, partAnime] : source->partAnimeDic()) {
        KvPart* target = parts.find(copy->animeModel(), part->name());
        auto* copied = new KvPartAnime(*partAnime, copy, target);
        for (const auto& [kind, list] : copied->attrKeyListDic()) {
            for (const auto& [frame, key] : list->keyframeDic()) {
                key->curve = KvNeedsCurveParams(key->ipType) ? curveAsRead(key->curve) : KvCurve();
                if (!KvNeedsEasingParams(key->ipType))
                    key->easingRate = 1.0f;
            }
        }
        copy->addPartAnime(target, copied);
    }
}

} // namespace

namespace {
// The pack's frame alone (the model, settings and animations without keys) through the
// file, for a pack whose file would give every part animation back as it stands, when the
// frame takes them all: the part animations, nearly all of a pack, are then copied or lent in
// memory.
KvAnimePack* copyKeptFrame(KvAnimePack* source, const std::function<bool()>& stop = {})
{
    std::unique_ptr<KvAnimePack> copy;
    {
        KvLentPartAnimes frameOnly;
        frameOnly.frameOnly = true;
        // No event loop runs while the pack writes only its frame: nothing else may save it
        // meanwhile.
        KvSaveTurnsScope noTurns([] { return true; });
        copy.reset(duplicateFrame(source, frameOnly, stop));
    }
    if (!copy)
        return nullptr;
    PartsByName parts;
    bool takes = copy->animes().size() == source->animes().size();
    for (auto it = source->animes().begin(); takes && it != source->animes().end(); ++it)
        takes = takesPartAnimes(it->second, copy->anime(it->first), parts);
    return takes ? copy.release() : nullptr;
}

// The walk over a pack's keys for an export, and the copy of its frame made meanwhile on this
// thread, for the walk to lend the keys to; the frame is not read back once the walk found a
// key its file would not keep.
struct FrameBesideWalk {
    PackKeys walk;
    std::unique_ptr<KvAnimePack> frame;
};

// Below this many part animations a walk is quicker than a thread started for it.
constexpr size_t kWalkBesideFrameFrom = 1024;

// Whether the walk over the pack's keys is worth a thread of its own beside the copy of its
// frame: a pack of many part animations, and none of a kind whose keys the walk never keeps
// (cells, colours and every other value but flags, numbers and decimals), for such a pack, as
// most packs of cell animations, goes through its file whatever its other keys are.
bool walkBesideFrame(const KvAnimePack* pack)
{
    size_t partAnimes = 0;
    for (const auto& [name, animation] : pack->animes()) {
        for (const auto& [part, partAnime] : animation->partAnimeDic()) {
            if (!partAnime)
                continue;
            ++partAnimes;
            for (const auto& [kind, list] : partAnime->attrKeyListDic()) {
                const KvAttributeTraits* traits =
                    kind == KvAttributeKind::invalid ? nullptr : KvAttributeConst::get(kind);
                if (!traits || (traits->valueType != KvValueType::boolean &&
                                traits->valueType != KvValueType::integer &&
                                traits->valueType != KvValueType::decimal))
                    return false;
            }
        }
    }
    return partAnimes >= kWalkBesideFrameFrom;
}

// The walk, then the frame where the walk keeps the keys.
FrameBesideWalk walkThenFrame(KvAnimePack* source, const KvOldVersionConversionTest& test)
{
    FrameBesideWalk out;
    out.walk = walkPackKeys(source, &test);
    if (!out.walk.converted && out.walk.keep)
        out.frame.reset(copyKeptFrame(source));
    return out;
}

FrameBesideWalk frameBesideWalk(KvAnimePack* source, const KvOldVersionConversionTest& test)
{
    // The walk first where it is quick or cannot keep the keys: no frame is made for nothing.
    if (!walkBesideFrame(source))
        return walkThenFrame(source, test);
    FrameBesideWalk out;
    // The walk only reads; the frame's write builds the model's part list first if it must,
    // so it is built before the two run side by side.
    if (const KvModel* model = source->model())
        model->partArray();
    std::atomic<bool> lost{false};
    // Joined on every way out.
    std::jthread walker;
    try {
        walker = std::jthread([&] {
            out.walk = walkPackKeys(source, &test);
            lost = !out.walk.keep;
        });
    } catch (const std::system_error&) {
        return walkThenFrame(source, test);
    }
    out.frame.reset(copyKeptFrame(source, [&lost] { return lost.load(); }));
    walker.join();
    return out;
}

// The frame for an export with these settings, where its walk keeps every key of the pack
// as it stands (nothing converts); else null, and unused, when given, takes the frame made
// meanwhile, for the pack's whole copy to keep.
KvAnimePack* frameForExport(KvAnimePack* source, const KvOldVersionConversionTest& test,
                            std::unique_ptr<KvAnimePack>* unused)
{
    if (KvAnimePack::enableCorrectInvalidDataAfterLoading)
        return nullptr;
    FrameBesideWalk made = frameBesideWalk(source, test);
    if (!made.walk.converted && made.walk.keep)
        return made.frame.release();
    if (unused)
        *unused = std::move(made.frame);
    return nullptr;
}

// A pack with any key the file would not give back as it stands goes through the file whole;
// frame, when given, is the pack's frame copied already.
KvAnimePack* copyForExport(KvAnimePack* source, std::unique_ptr<KvAnimePack> frame)
{
    if (!source)
        return nullptr;
    std::unique_ptr<KvAnimePack> copy;
    // A repair after loading would see the pack's frame without its keys.
    if (!KvAnimePack::enableCorrectInvalidDataAfterLoading && walkPackKeys(source, nullptr).keep)
        copy = frame ? std::move(frame) : std::unique_ptr<KvAnimePack>(copyKeptFrame(source));
    if (!copy)
        return KvDuplicateFileObjectViaTempFile(source);
    PartsByName parts;
    KvUndoBuffer::RecordingOff recordingOff;
    for (const auto& [name, animation] : source->animes())
        copyPartAnimes(animation, copy->anime(name), parts);
    return copy.release();
}
} // namespace

KvAnimePack* KvCopyAnimePackFrameForExport(KvAnimePack* source)
{
    // A repair after loading would see the pack's frame without its keys.
    if (!source || KvAnimePack::enableCorrectInvalidDataAfterLoading ||
        !walkPackKeys(source, nullptr).keep)
        return nullptr;
    return copyKeptFrame(source);
}

KvAnimePack* KvCopyAnimePackFrameForExport(KvAnimePack* source,
                                           const KvOldVersionExporterSettings& settings)
{
    return source ? frameForExport(source, KvOldVersionConversionTest(settings), nullptr) : nullptr;
}

KvAnimePack* KvCopyAnimePackForExport(KvAnimePack* source) { return copyForExport(source, nullptr); }

bool KvSaveAnimePackFrameWithKeysOf(KvAnimePack* frame, KvAnimePack* source,
                                    const std::string& path)
{
    if (!frame || !source)
        return false;
    KvLentPartAnimes lent;
    PartsByName parts;
    for (const auto& [name, animation] : source->animes()) {
        const KvAnimation* written = frame->anime(name);
        if (!written)
            return false;
        KvAnimation::PartAnimeDic& partAnimes = lent.animes[written];
        for (const auto& [part, partAnime] : animation->partAnimeDic()) {
            KvPart* own = parts.find(written->animeModel(), part->name());
            if (!own)
                return false;
            partAnimes[own] = partAnime;
        }
    }
    // No event loop runs while the open project's keys are written: nothing may change them
    // meanwhile.
    KvSaveTurnsScope noTurns([] { return true; });
    return frame->saveToFileIndependently(path, &frame->cellmapNames, &lent);
}

namespace {
// Everything a run changes for its length, put back on every way out.
class RunState {
public:
    RunState() : m_undo(KvUndoBuffer::GetUndoEnabled())
    {
        m_version = KvGetEditorVersionToSave();
        m_fm = dnlib::changeFormatFuncBehaviorAsFM(false);
        dnlib::changeFormatFuncBehaviorAsFM(m_fm);
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    ~RunState()
    {
        KvUndoBuffer::SetUndoEnabled(m_undo);
        dnlib::changeFormatFuncBehaviorAsFM(m_fm);
        KvSetEditorVersionToSave(m_version);
        KvSetProjectLocationString(nullptr, true);
        KvAnimePack::enableCorrectInvalidDataAfterLoading = m_correct;
        gIgnoreCellmapValidationInCellAnimeLoader = m_ignoreCells;
    }

private:
    bool m_undo;
    V m_version;
    bool m_fm;
    bool m_correct = KvAnimePack::enableCorrectInvalidDataAfterLoading;
    bool m_ignoreCells = gIgnoreCellmapValidationInCellAnimeLoader;
    KvCurrentFolderScope m_folder;
};

// Cell keys whose cells are missing point at the cells of the same name in the project's
// cell maps: first in the map the key names, then in any map.
void linkMissingCellKeys(KvProject* project, KvAnimePack* pack)
{
    for (const auto& [name, animation] : pack->animes()) {
        for (const auto& [part, pa] : animation->partAnimeDic()) {
            KvAttrKeyList* list = pa->keyframes(KvAttributeKind::CELL);
            if (!list)
                continue;
            for (const auto& [frame, key] : list->keyframeDic()) {
                KvCellAnime& value = KvKeyValueOf<KvCellAnime>(key);
                if (value.cell())
                    continue;
                KvCell* cell = nullptr;
                if (value.mapId >= 0 && size_t(value.mapId) < pack->cellmapNames.size()) {
                    const auto it = project->cellMaps().find(pack->cellmapNames[value.mapId]);
                    if (it != project->cellMaps().end())
                        cell = it->second->findCellByName(value.name);
                }
                for (auto it = project->cellMaps().begin(); !cell && it != project->cellMaps().end();
                     ++it)
                    cell = it->second->findCellByName(value.name);
                if (cell) {
                    value.setCell(cell);
                    cell->addAnimeReference(pa);
                }
            }
        }
    }
}

class Export {
public:
    Export(KvProject* project, KvOldVersionExporterSettings& settings)
        : m_project(project), m_settings(settings), m_target(settings.destVersion)
    {
    }

    void run()
    {
        if (!m_project) {
            KvLog(ERR, "No project to export.");
            KvCountOldVersionExportWarning();
            return;
        }
        if (m_target < V::v4_2 || m_target >= V::num) {
            KvLog(ERR, "Unknown dest version: %d", static_cast<int>(m_target));
            KvCountOldVersionExportWarning();
            return;
        }
        std::string folder = m_settings.outputFolder;
        if (!KvPath::isAbsolute(folder))
            folder = KvPath::makeAbsolute(KvPath::getDirectory(m_project->filePath), folder);
        m_folder = KvPath::excludeTrailingPathDelimiter(QDir::cleanPath(QString::fromStdString(folder)).toStdString());
        m_settings.resolvedOutputFolder = m_folder;
        const bool perform = !m_settings.dontPerform;
        // Exporting into the project's own folder would rewrite the source in the old format.
        if (isProjectFolder(m_folder)) {
            KvLogId(ERR, "ErrorCreateFilePathInvalid", m_folder.c_str());
            KvBeginOldVersionExportMessages(0, 1, m_settings.logWarningOnly);
            return;
        }
        collectSourceFiles();
        removeStalePrivateFolders();
        m_copy.reset(KvDuplicateFileObjectViaTempFile(m_project));
        if (!m_copy) {
            KvLog(ERR, "Failed to copy the project: %s", m_project->filePath.c_str());
            KvCountOldVersionExportWarning();
            return;
        }
        if (perform &&
            (!KvPath::createDirectory(m_folder) || !KvPath::isWritable(m_folder + "/"))) {
            KvLogId(ERR, "ErrorCreateFilePathInvalid", m_folder.c_str());
            KvBeginOldVersionExportMessages(0, 1, m_settings.logWarningOnly);
            return;
        }
        m_realFolder = QFileInfo(QString::fromStdString(m_folder)).canonicalFilePath().toStdString();
        const std::string name = KvPath::getFilenameOnly(m_project->filePath);
        if (!refuseUnsafeName(name))
            return;
        m_copy->changeDirAndName(m_folder, name);
        if (perform && !imagesStayInside())
            return;
        KvSetProjectLocationString(m_project, false);
        if (m_target <= V::v6_6_3)
            dnlib::changeFormatFuncBehaviorAsFM(true);
        KvSetEditorVersionToSave(m_target);
        KvUndoBuffer::SetUndoEnabled(false);
        if (perform)
            createFolder(m_copy->projectDir());

        imagePass();
        {
            const bool dontPerform = m_settings.dontPerform;
            if (m_target == V::v4_2)
                m_settings.dontPerform = true;
            cellMapPass();
            m_settings.dontPerform = dontPerform;
        }
        gIgnoreCellmapValidationInCellAnimeLoader = true;
        KvAnimePack::enableCorrectInvalidDataAfterLoading = false;
        animePackPass();
        if (m_target >= V::v5_8)
            copyPass(m_project->effects(), KvBaseDirType::Effect);
        if (m_target >= V::v6_4)
            copyPass(m_project->sequencePacks(), KvBaseDirType::Anime);
        if (m_target <= V::v6_2 && !m_project->sequencePacks().empty())
            KvLogOldVersionExportMessage(KvOveWarning, KvMakeProjectLocationString(m_copy.get()),
                                         "RemovedSequence");
        pruneSettings();
        if (perform)
            writeProjectFiles();
    }

private:
    bool refuseUnsafeName(const std::string& name)
    {
        if (KvIsSafeOutputName(name))
            return true;
        KvLog(ERR, "Refused the name that leaves the output folder: %s", name.c_str());
        KvCountOldVersionExportWarning();
        return false;
    }

    static std::string canonical(const std::string& path)
    {
        return QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString();
    }

    // The nearest folder on the way to path that exists, with its links resolved.
    static std::string existingAncestor(std::string path)
    {
        while (!path.empty()) {
            const std::string real = canonical(path);
            if (!real.empty())
                return real;
            const std::string up = KvPath::excludeTrailingPathDelimiter(KvPath::getDirectory(path));
            if (up == path)
                break;
            path = up;
        }
        return {};
    }

    // The project's folder itself, by name or (when both exist) as the same folder.
    bool isProjectFolder(const std::string& folder) const
    {
        const std::string projectFolder = KvPath::excludeTrailingPathDelimiter(
            QDir::cleanPath(QString::fromStdString(KvPath::getDirectory(m_project->filePath)))
                .toStdString());
        if (folder == projectFolder)
            return true;
        const std::string a = canonical(folder);
        return !a.empty() && a == canonical(projectFolder);
    }

    void collectSourceFiles()
    {
        const auto add = [this](const std::string& path) {
            struct stat st {};
            if (!path.empty() && ::stat(path.c_str(), &st) == 0)
                m_sources.insert({st.st_dev, st.st_ino});
        };
        add(m_project->filePath);
        for (const auto& [path, resource] : m_project->getResources()) {
            add(resource->fullPath());
            if (auto* image = dynamic_cast<KvImage*>(resource))
                add(image->GetFullPath());
        }
    }

    // Whether a file may be written there: only below the output folder, never onto a file of
    // the source project, and never through a link: a link planted there is replaced.
    bool insideOutput(const std::string& path)
    {
        const std::string clean = QDir::cleanPath(QString::fromStdString(path)).toStdString();
        if (KvPath::isOutside(m_folder, clean)) {
            KvLog(ERR, "Refused to write outside the output folder: %s", clean.c_str());
            KvCountOldVersionExportWarning();
            return false;
        }
        struct stat st {};
        if (::stat(clean.c_str(), &st) == 0 && m_sources.count({st.st_dev, st.st_ino})) {
            KvLog(ERR, "Refused to write over a file of the project: %s", clean.c_str());
            KvCountOldVersionExportWarning();
            return false;
        }
        if (::lstat(clean.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(clean.c_str()) != 0) {
            KvLog(ERR, "Cannot replace the link: %s", clean.c_str());
            KvCountOldVersionExportWarning();
            return false;
        }
        // A folder on the way that is a link must still lead below the output folder.
        const std::string parent = existingAncestor(KvPath::getDirectory(clean));
        if (!parent.empty() && !m_realFolder.empty() && parent != m_realFolder &&
            KvPath::isOutside(m_realFolder, parent)) {
            KvLog(ERR, "Refused to write outside the output folder: %s", clean.c_str());
            KvCountOldVersionExportWarning();
            return false;
        }
        return true;
    }

    // A save that failed counts as a failure of the run and names its file.
    void saved(bool ok, const std::string& path)
    {
        if (ok)
            return;
        KvLog(ERR, "Failed to save file: %s", path.c_str());
        KvCountOldVersionExportWarning();
    }

    void createFolder(const std::string& folder)
    {
        const std::string clean = QDir::cleanPath(QString::fromStdString(folder)).toStdString();
        if (clean == m_folder || !KvPath::isOutside(m_folder, clean))
            KvPath::createDirectory(clean);
    }

    // The resource is exported unless it is registered with an absolute path.
    bool exportable(const std::string& path)
    {
        if (!KvPath::isAbsolute(path))
            return true;
        KvLogOldVersionExportMessage(KvOveWarning, std::string(), "ResourceFilePathIsAbsolute",
                                     path.c_str());
        return false;
    }

    // Adds the copy to the working copy; a copy it refuses is deleted.
    bool adopt(KvFileObject* source, KvFileObject* copy)
    {
        if (!m_copy->addResource(copy)) {
            delete copy;
            return false;
        }
        m_settings.convertedObjects[source] = copy;
        return true;
    }

    // An image kept outside the project folder ("../art/sheet.png") would be copied outside
    // the output folder, and the exported files would name a file that is not there: the run
    // stops before it writes anything and names the image.
    bool imagesStayInside()
    {
        const std::string base = m_copy->getAbsDir(KvBaseDirType::Image);
        for (const auto& [path, image] : m_project->images()) {
            if (KvPath::isAbsolute(image->filePath))
                continue;
            const std::string dest = QDir::cleanPath(QString::fromStdString(
                                                         KvPath::makeAbsolute(base, image->filePath)))
                                         .toStdString();
            if (!KvPath::isOutside(m_folder, dest))
                continue;
            // The user's own file is named, not the place its copy would have gone.
            const std::string file = image->GetFullPath();
            KvLog(ERR, "The image lies outside the project folder and is not exported: %s", file.c_str());
            KvCountOldVersionExportWarning();
            const std::string why = file + "\n \n The image lies outside the project folder, so the export "
                                           "could not take it along. Move the image into the project "
                                           "folder, choose it again for its cell map, and export again.";
            KvShowMessage_(KvMessageId::ErrorFileCopyFailed, why.c_str());
            return false;
        }
        return true;
    }

    void imagePass()
    {
        const bool perform = !m_settings.dontPerform;
        const std::string base = m_copy->getAbsDir(KvBaseDirType::Image);
        if (perform)
            createFolder(base);
        for (const auto& [path, image] : m_project->images()) {
            if (!exportable(image->filePath))
                continue;
            if (!adopt(image, new _KvImage(image, m_copy.get())) || !perform)
                continue;
            const std::string dest = KvPath::makeAbsolute(base, image->filePath);
            if (!insideOutput(dest))
                continue;
            KvPath::createDirectoryForFile(dest);
            if (!KvFile::copy(image->GetFullPath(), dest, true)) {
                KvLog(ERR, "Failed to copy file: %s -> %s", image->GetFullPath().c_str(),
                      dest.c_str());
                KvCountOldVersionExportWarning();
            }
        }
    }

    template <class T>
    void saveCopy(T* copy)
    {
        const std::string dest = copy->fullPath();
        if (!insideOutput(dest))
            return;
        KvPath::createDirectoryForFile(dest);
        saved(copy->saveToFileIndependently(dest), dest);
    }

    void cellMapPass()
    {
        const bool perform = !m_settings.dontPerform;
        if (perform)
            createFolder(m_copy->getAbsDir(KvBaseDirType::CellMap));
        for (const auto& [path, map] : m_project->cellMaps()) {
            if (!exportable(map->filePath))
                continue;
            KvCellMap* copy = KvDuplicateFileObjectViaTempFile(map);
            if (!copy || !adopt(map, copy))
                continue;
            convertCellMap(copy, map);
            if (perform)
                saveCopy(copy);
        }
    }

    void convertCellMap(KvCellMap* copy, KvCellMap* source)
    {
        if (m_target == V::v4_2) {
            const auto it = m_settings.convertedObjects.find(source->getImage());
            KvImage* image = it == m_settings.convertedObjects.end()
                                 ? nullptr
                                 : static_cast<KvImage*>(it->second);
            copy->setImage(image, {}, nullptr, false);
        }
        if (m_target == V::v4_2 || m_target == V::v5_8) {
            for (KvCell* cell : copy->getCellList())
                if (cell->ismesh)
                    KvLogOldVersionExportMessage(KvOveWarning,
                                                 KvMakeCellLocationString(cell, copy, nullptr),
                                                 "MeshedCellChangedToNormalCell");
        }
    }

    void animePackPass()
    {
        const bool perform = !m_settings.dontPerform;
        if (perform)
            createFolder(m_copy->getAbsDir(KvBaseDirType::Anime));
        for (const auto& [path, object] : m_project->animePacks()) {
            auto* pack = dynamic_cast<KvAnimePack*>(object);
            if (!pack || !exportable(pack->filePath))
                continue;
            // Keys nothing converts are written from the open project's own pack, uncopied.
            std::unique_ptr<KvAnimePack> frame;
            KvAnimePack* copy =
                m_target >= V::v5_8
                    ? frameForExport(pack, KvOldVersionConversionTest(m_settings), &frame)
                    : nullptr;
            KvAnimePack* lender = copy ? pack : nullptr;
            if (!copy)
                copy = copyForExport(pack, std::move(frame));
            if (!copy || !adopt(pack, copy))
                continue;
            if (!lender)
                KvConvertAnimePackForOldVersion(copy, pack, m_settings);
            if (perform)
                savePack(copy, lender);
            if (m_target >= V::v5_8)
                dropPartAnimes(copy);
        }
    }

    // Once its file is written nothing reads a pack's keys again (the project file names its
    // packs, and older workspaces are built from the packs whole, so they keep theirs): the
    // copies of the packs are not all held at once beside the project's own.
    static void dropPartAnimes(KvAnimePack* copy)
    {
        for (const auto& [name, animation] : copy->animes()) {
            std::vector<KvPart*> parts;
            for (const auto& [part, partAnime] : animation->partAnimeDic())
                parts.push_back(part);
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                animation->removePartAnime(*it, true);
        }
    }

    // lender: the pack whose keys the copy's frame is written with, or null for its own.
    void savePack(KvAnimePack* copy, KvAnimePack* lender)
    {
        if (m_target >= V::v5_8) {
            const std::string dest = copy->fullPath();
            if (!insideOutput(dest))
                return;
            KvPath::createDirectoryForFile(dest);
            saved(lender ? KvSaveAnimePackFrameWithKeysOf(copy, lender, dest)
                         : copy->saveToFileIndependently(dest, &copy->cellmapNames),
                  dest);
            return;
        }
        linkMissingCellKeys(m_copy.get(), copy);
        const std::string base = KvPath::getFilenameOnly(copy->filePath);
        if (!refuseUnsafeName(base))
            return;
        KvKvaxExportSettings kvax;
        kvax.zRotCurveParamAsRadian = m_settings.zRotCurveParamAsRadian;
        kvax.reverseZRotSignForNegativeScale = m_settings.reverseZRotSignForNegativeScale;
        const std::string path = m_folder + "/" + base + "." + gKvFileExtOldAnimeXml;
        if (!insideOutput(path))
            return;
        if (!KvKvaxExporter::save(path, copy, kvax, &m_settings.outputFiles))
            KvCountOldVersionExportWarning();
    }

    // The effect files and sequence packs: copied and written unchanged.
    template <class T>
    void copyPass(const KvProject::ResourceMap<T>& table, KvBaseDirType base)
    {
        const bool perform = !m_settings.dontPerform;
        if (perform)
            createFolder(m_copy->getAbsDir(base));
        for (const auto& [path, resource] : table) {
            if (!exportable(resource->filePath))
                continue;
            T* copy = KvDuplicateFileObjectViaTempFile(resource);
            if (copy && adopt(resource, copy) && perform)
                saveCopy(copy);
        }
    }

    void pruneSettings()
    {
        KvProjectSettings& s = m_copy->settings();
        for (const std::string& feature : KvGetAddedFeaturesAfter(m_target))
            s.availableFeatures.erase(feature);
        for (KvAttributeKind kind : KvGetAddedAttributesAfter(m_target)) {
            for (auto* list : {&s.availableAttributes, &s.defaultSetAttributes}) {
                const auto it = std::find(list->begin(), list->end(), kind);
                if (it != list->end())
                    list->erase(it);
            }
        }
        for (KvInterpolationType type : KvGetAddedInterpolationTypesAfter(m_target))
            s.availableInterpolationTypeSet.erase(type);
    }

    void writeProjectFiles()
    {
        if (m_target >= V::v5_8) {
            KvProject::SerializerCache cache;
            m_project->makeSerializerCache(cache);
            if (insideOutput(m_copy->filePath))
                saved(m_copy->saveToFileIndependently(m_copy->filePath, &cache), m_copy->filePath);
        } else if (m_settings.createKVWFile) {
            const std::string path = m_folder + "/" + KvPath::getFilenameOnly(m_copy->filePath) +
                                     "." + gKvFileExtOldWorkspace;
            if (!insideOutput(path))
                return;
            KvKvwExportSettings kvw;
            kvw.saveAsUTF8 = m_settings.saveKVWFileAsUTF8;
            if (!KvKvwExporter::save(path, KvCreateKvwContents(path, m_copy.get(),
                                                               m_settings.outputFiles),
                                     kvw))
                KvCountOldVersionExportWarning();
        }
        if (m_settings.openOutputFolder)
            KvDesktopServices::KvOpenFolderWindow(m_folder, false);
    }

    KvProject* m_project;
    KvOldVersionExporterSettings& m_settings;
    const V m_target;
    std::string m_folder;
    // The output folder with its links resolved, once it exists.
    std::string m_realFolder;
    std::set<std::pair<dev_t, ino_t>> m_sources;
    std::unique_ptr<KvProject> m_copy;
};
} // namespace

KvProject* KvDuplicateFileObjectViaTempFile(KvProject* source)
{
    if (!source)
        return nullptr;
    PrivateFolder folder;
    if (folder.path().empty())
        return nullptr;
    const std::string path = KvPath::combine(folder.path(), KvPath::getFilename(source->filePath));
    // The open project keeps its own lists; the copy is written with a fresh set.
    const KvProject::SerializerCache kept = source->serializerCache();
    KvProject::SerializerCache cache;
    source->makeSerializerCache(cache);
    const V previous = KvGetEditorVersionToSave();
    KvSetEditorVersionToSave(V::v7_5_0);
    bool saved = false;
    {
        KvSafeFileWriter::ScratchScope scratch;
        saved = source->saveToFileIndependently(path, &cache);
    }
    KvSetEditorVersionToSave(previous);
    source->serializerCache() = kept;
    if (!saved)
        return nullptr;
    auto copy = std::make_unique<KvProject>(path);
    if (!copy->loadFromFileIndependently(path, nullptr))
        return nullptr;
    copy->filePath = source->filePath;
    return copy.release();
}

KvCellMap* KvDuplicateFileObjectViaTempFile(KvCellMap* source) { return duplicate(source); }

KvAnimePack* KvDuplicateFileObjectViaTempFile(KvAnimePack* source) { return duplicate(source); }

KvEffectFile* KvDuplicateFileObjectViaTempFile(KvEffectFile* source) { return duplicate(source); }

KvSequencePack* KvDuplicateFileObjectViaTempFile(KvSequencePack* source)
{
    return duplicate(source);
}

void KvExportProjectToOldVersion(KvProject* project, KvOldVersionExporterSettings* settings)
{
    if (!settings)
        return;
    KvCriticalSection section;
    settings->initResult();
    KvBeginOldVersionExportMessages(0, 0, settings->logWarningOnly);
    {
        // A caller that shows the run's lines holds its own capture around the call.
        struct Capture {
            explicit Capture(unsigned mask) { KvLogBeginCapture(mask, 0); }
            ~Capture() { KvLogEndCapture(); }
        } capture(settings->logWarningOnly ? 12u : 14u);
        RunState state;
        Export(project, *settings).run();
    }
    settings->infoCount = KvOldVersionExportInfoCount();
    settings->warningCount = KvOldVersionExportWarningCount();
}
