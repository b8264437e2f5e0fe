/*
 * Answers what each editor version writes and which features came after it, from one constant
 * table indexed by KvEditorVersionId. Lookups by class go through a registry of member pointers
 * under a mutex, while lookups by extension go through a switch on hashes; both end in a field of
 * the descriptor passed in. The version to save for is a separate setting: the descriptor lookups
 * take their version from the caller and never read it. KvReadRootTag compares a file with the
 * newest row, whatever the save target is.
 */
#include "model/project/versioncompat.h"

#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/xml/xmliarchive.h"
#include "model/object/fileobject.h"
#include "model/project/filetype.h"
#include "model/project/versionclasses.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <mutex>

namespace {
using Id = KvEditorVersionId;
using PT = KvPartType;
using AK = KvAttributeKind;
using IT = KvInterpolationType;

// Starts at the last real id, so files are written for the newest editor until a caller picks an
// older one.
KvEditorVersionId sEditorVersionToSave = Id::v7_5_0;

// Filled by position from the table's first brace list. All six members have the same type, so
// exchanging two of them would compile and silently exchange their versions.
struct Versions {
    const char* project;
    const char* animePack;
    const char* cellMap;
    const char* effect;
    const char* sequencePack;
    const char* audioPack;
};

// Filled by position as well: features, part types, attributes, interpolation types. A row that
// introduces nothing leaves the whole argument out and gets four empty lists.
struct Introduced {
    std::initializer_list<const char*> features;
    std::initializer_list<KvPartType> partTypes;
    std::initializer_list<KvAttributeKind> attributes;
    std::initializer_list<KvInterpolationType> interpolationTypes;
};

KvVersionValue version(const char* text)
{
    // The text is read as three parts, the same precision KvReadRootTag uses for a file's version,
    // so the two can be compared.
    KvVersionValue v;
    v.setValue(text, KvVersionValue::threeParts);
    return v;
}

// Copies a list and puts the end mark after it, where there is room.
template <class T, size_t N>
void fill(std::array<T, N>& out, std::initializer_list<T> in, T endMark)
{
    // Filling with the end mark first means that each unused slot ends the list: the 18
    // interpolation types of 7.1.0 leave 6 marks in an array of 24. A list as long as the array
    // has no mark and ends with the array, and a longer one is cut off.
    out.fill(endMark);
    std::copy_n(in.begin(), std::min(in.size(), N), out.begin());
}

KvFileVersionDesc desc(const char* name, const Versions& v, const Introduced& added = {})
{
    KvFileVersionDesc d;
    d.name = name;
    d.project = version(v.project);
    d.animePack = version(v.animePack);
    d.cellMap = version(v.cellMap);
    d.effect = version(v.effect);
    d.sequencePack = version(v.sequencePack);
    d.audioPack = version(v.audioPack);
    // The type is spelled out because nullptr has a type of its own, which would clash with const
    // char* when the template argument is deduced.
    fill<const char*>(d.features, added.features, nullptr);
    fill(d.partTypes, added.partTypes, PT::invalid);
    fill(d.attributes, added.attributes, AK::invalid);
    fill(d.interpolationTypes, added.interpolationTypes, IT::invalid);
    return d;
}

const std::array<KvFileVersionDesc, size_t(Id::num)>& descriptors()
{
    // The row's position is its id, so rows must stand in the order of the enum and a new id needs
    // its row at the same place. Each row lists the versions in full but only the additions of its
    // own release; addedAfter does the summing up. The table is built at the first call.
    static const std::array<KvFileVersionDesc, size_t(Id::num)> table = {
        desc("4.2 (kvax)", {"1.02.02", "1.02.02", "1.00.02", "1.01.00", "0.00.00", "0.00.00"}),
        desc("5.8", {"1.02.02", "1.02.02", "1.00.02", "1.01.00", "0.00.00", "0.00.00"},
             {{}, {}, {}, {IT::acceleration, IT::deceleration}}),
        desc("6.0 ~ 6.1", {"2.00.00", "2.00.01", "2.00.00", "2.00.00", "0.00.00", "0.00.00"},
             {{"mask", "mesh", "bone"},
              {PT::armature, PT::mesh, PT::constraint, PT::joint, PT::bonepoint, PT::mask},
              {AK::LSCX, AK::LSCY, AK::LALP, AK::PCOL, AK::MASK},
              {}}),
        desc("6.2 ~ 6.3", {"2.00.01", "2.00.03", "2.00.00", "2.00.00", "0.00.00", "0.00.00"},
             {{}, {}, {AK::DEFM}, {}}),
        desc("6.4", {"2.00.01", "2.00.04", "2.00.00", "2.00.00", "1.00.00", "0.00.00"},
             {{}, {}, {AK::SHDR, AK::SIGN}, {}}),
        desc("6.5 ~ 6.6.2", {"2.00.02", "2.00.04", "2.00.00", "2.00.00", "2.00.00", "0.00.00"}),
        desc("6.6.3 ~ 7.0.4",
             {"2.00.03", "2.00.04", "2.00.00", "2.00.00", "2.00.00", "0.00.00"}),
        desc("7.1.0", {"2.01.00", "2.01.00", "2.00.00", "2.00.00", "2.00.00", "1.00.00"},
             {{"text", "sound", "shape", "easing", "skew"},
              {PT::shape, PT::text, PT::kvaudio},
              {AK::ADIO, AK::TCHG},
              {IT::easeIn, IT::easeOut, IT::easeInOut, IT::easeExponentialIn,
               IT::easeExponentialOut, IT::easeExponentialInOut, IT::easeSineIn, IT::easeSineOut,
               IT::easeSineInOut, IT::easeElasticIn, IT::easeElasticOut, IT::easeElasticInOut,
               IT::easeBounceIn, IT::easeBounceOut, IT::easeBounceInOut, IT::easeBackIn,
               IT::easeBackOut, IT::easeBackInOut}}),
        desc("7.1.2~7.1.4", {"2.01.00", "2.01.00", "2.00.00", "2.00.01", "2.00.00", "1.00.00"}),
        desc("7.2.x", {"2.01.02", "2.01.01", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}),
        desc("7.3.0", {"2.01.03", "2.01.01", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}),
        desc("7.3.1", {"2.02.00", "2.01.02", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}),
        desc("7.3.2", {"2.03.00", "2.01.02", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}),
        desc("7.4.0", {"2.04.00", "2.01.02", "2.02.00", "2.00.01", "2.00.00", "1.00.00"}),
        desc("7.5.0", {"2.04.00", "2.02.00", "2.02.00", "2.00.01", "2.00.00", "1.00.00"},
             {{"clippingMask", "writeMask"}, {}, {}, {}}),
    };
    return table;
}

// The union of one list over the descriptors after id, each read up to its end mark.
template <class T, class List, class Mark, class Keep>
std::set<T> addedAfter(KvEditorVersionId id, List KvFileVersionDesc::*list, Mark endMark,
                       Keep keep)
{
    std::set<T> out;
    // Starts one past id, as id's own additions are known to it. For v7_1_0, which is 7, rows 8 to
    // 14 are read, and only 7.5.0 adds features there, giving clippingMask and writeMask. The
    // newest id yields an empty set. The lower bound of 0 keeps a negative id from indexing before
    // the table.
    for (int i = std::max(int(id) + 1, 0); i < int(Id::num); ++i) {
        for (const auto& value : descriptors()[size_t(i)].*list) {
            if (value == endMark)
                break;
            // The conversion to T turns a feature's pointer into a std::string, so the set orders
            // and merges features by text and not by address.
            if (keep(value))
                out.insert(T(value));
        }
    }
    return out;
}

constexpr auto all = [](const auto&) { return true; };

// Stores member pointers rather than versions, so one registration serves every descriptor. The
// mutex guards the map for both registering and lookup.
struct ClassFields {
    std::mutex mutex;
    std::map<std::type_index, KvVersionValue KvFileVersionDesc::*> fields;
};

ClassFields& classFields()
{
    // Created at first use, so a registration made while other files' statics are still being
    // initialized finds the map ready.
    static ClassFields c;
    return c;
}
} // namespace

KvEditorVersionId KvGetEditorVersionToSave() { return sEditorVersionToSave; }

void KvSetEditorVersionToSave(KvEditorVersionId id) { sEditorVersionToSave = id; }

const KvFileVersionDesc& KvGetFileVersionDesc(KvEditorVersionId id)
{
    // The id is used directly as an array index below, and num is already one past the last row.
    KV_ASSERT_MSG(id >= Id::v4_2 && id < Id::num, "%s", "editorVersion < KvEditorVersionId::num");
    return descriptors()[size_t(id)];
}

std::set<std::string> KvGetAddedFeaturesAfter(KvEditorVersionId id)
{
    return addedAfter<std::string>(id, &KvFileVersionDesc::features, nullptr, all);
}

std::set<KvPartType> KvGetAddedPartTypesAfter(KvEditorVersionId id)
{
    return addedAfter<KvPartType>(id, &KvFileVersionDesc::partTypes, PT::invalid, all);
}

std::set<KvAttributeKind> KvGetAddedAttributesAfter(KvEditorVersionId id)
{
    return addedAfter<KvAttributeKind>(id, &KvFileVersionDesc::attributes, AK::invalid, all);
}

std::set<KvInterpolationType> KvGetAddedInterpolationTypesAfter(KvEditorVersionId id)
{
    // The filter compares enumerator values, so it relies on acceleration standing before each
    // type that is to be reported.
    return addedAfter<KvInterpolationType>(
        id, &KvFileVersionDesc::interpolationTypes, IT::invalid,
        [](KvInterpolationType t) { return t >= IT::acceleration; });
}

void KvRegisterFileVersionClass_(std::type_index classId,
                                 KvVersionValue KvFileVersionDesc::*field)
{
    ClassFields& c = classFields();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A class registered again gets the newer field, and repeating the same pair leaves the map as
    // it was.
    c.fields.insert_or_assign(classId, field);
}

KvVersionValue KvGetFileVersionByClassId(const KvFileVersionDesc& desc, std::type_index classId)
{
    // The model's own classes are known before the first question.
    static std::once_flag registered;
    // Must come before the lock: the registration takes the same mutex, which is not recursive, so
    // running it below would deadlock.
    std::call_once(registered, KvRegisterFileVersionClasses);
    ClassFields& c = classFields();
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto it = c.fields.find(classId);
    // The member pointer is applied to the caller's descriptor: KvCellMap with the 7.4.0 row gives
    // 2.02.00.
    return it == c.fields.end() ? KvVersionValue() : desc.*(it->second);
}

KvVersionValue KvGetFileVersionByExt(const KvFileVersionDesc& desc, std::string path)
{
    const std::string ext = KvPath::getExtension(path);
    if (ext.empty())
        return KvVersionValue();
    // Two extensions may share a hash, so a hit is confirmed by the text.
    auto pick = [&](const char* known, const KvVersionValue& v) {
        return ext == known ? v : KvVersionValue();
    };
    // Case labels are hashed at compile time and must differ, so a new extension whose hash equals
    // that of a listed one fails to compile here. An unlisted extension that hits a label by
    // chance is turned away by pick.
    switch (KvCrc16CcittFalse(ext)) {
    case KvCrc16CcittFalse(gKvFileExtProject): return pick(gKvFileExtProject, desc.project);
    case KvCrc16CcittFalse(gKvFileExtEditAnime): return pick(gKvFileExtEditAnime, desc.animePack);
    case KvCrc16CcittFalse(gKvFileExtEditCell): return pick(gKvFileExtEditCell, desc.cellMap);
    case KvCrc16CcittFalse(gKvFileExtEffect): return pick(gKvFileExtEffect, desc.effect);
    case KvCrc16CcittFalse(gKvFileExtEditSequence):
        return pick(gKvFileExtEditSequence, desc.sequencePack);
    case KvCrc16CcittFalse(gKvFileExtAudio): return pick(gKvFileExtAudio, desc.audioPack);
    default: return KvVersionValue();
    }
}

bool KvReadRootTag(KvXmlIArchive& ar, const std::string& rootName, const KvFileObject& object,
                   KvVersionValue KvFileVersionDesc::*field)
{
    std::string root;
    std::string versionText;
    // The name is tested before the version, so a file of another kind is turned down without a
    // version warning.
    if (!ar.getRootTag(&root, nullptr, &versionText, nullptr, nullptr) || root != rootName)
        return false;
    KvVersionValue fileVersion;
    fileVersion.setValue(versionText, KvVersionValue::threeParts);
    // num counts the ids, so the one before it is the newest.
    const auto newest = KvEditorVersionId(int(KvEditorVersionId::num) - 1);
    // The outcome of the check is not used, so from here on the function returns true whatever the
    // version is.
    object.checkFileVersion(fileVersion, KvGetFileVersionDesc(newest).*field, nullptr);
    return true;
}
