#pragma once
// The editor versions files can be written for, what each of them writes into the root of
// every file, and what each one introduced, so that writers leave out what an older target
// does not know.

#include "foundation/interp/interpolation.h"
#include "foundation/values/versionvalue.h"
#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <typeindex>

class KvFileObject;
class KvXmlIArchive;

// Oldest first; each value is one release or a range of releases whose files are alike.
enum class KvEditorVersionId : int32_t {
    v4_2 = 0,
    v5_8,
    v6_0,
    v6_2,
    v6_4,
    v6_5,
    v6_6_3,
    v7_1_0,
    v7_1_2,
    v7_2_0,
    v7_3_0,
    v7_3_1,
    v7_3_2,
    v7_4_0,
    v7_5_0, // the current editor
    num,
};

struct KvFileVersionDesc {
    std::string name;
    // File versions by file type; 0.00.00 where the type did not exist yet.
    KvVersionValue project;
    KvVersionValue animePack;
    KvVersionValue cellMap;
    KvVersionValue effect;
    KvVersionValue sequencePack;
    KvVersionValue audioPack;
    // What this version introduced; a null pointer, respectively -1, follows the last.
    std::array<const char*, 32> features{};
    std::array<KvPartType, 17> partTypes{};
    std::array<KvAttributeKind, 49> attributes{};
    std::array<KvInterpolationType, 24> interpolationTypes{};
};

// The version every file written now is written for; not saved anywhere.
KvEditorVersionId KvGetEditorVersionToSave();
void KvSetEditorVersionToSave(KvEditorVersionId id);

// id must be a real version (below num); any other stops the program.
const KvFileVersionDesc& KvGetFileVersionDesc(KvEditorVersionId id);

// What the versions after id introduced.
std::set<std::string> KvGetAddedFeaturesAfter(KvEditorVersionId id);
std::set<KvPartType> KvGetAddedPartTypesAfter(KvEditorVersionId id);
std::set<KvAttributeKind> KvGetAddedAttributesAfter(KvEditorVersionId id);
// Only acceleration and above; the four oldest types are never reported.
std::set<KvInterpolationType> KvGetAddedInterpolationTypesAfter(KvEditorVersionId id);

// The version of desc for a file object class, or an empty value for a class that writes no
// versioned file.
KvVersionValue KvGetFileVersionByClassId(const KvFileVersionDesc& desc, std::type_index classId);
// The version of desc for a file by its extension (case counts), or an empty value.
KvVersionValue KvGetFileVersionByExt(const KvFileVersionDesc& desc, std::string path);

// Positions the archive on the root element: false unless the root is named rootName. A file
// newer than what the newest editor writes into field logs the object's warning and is read
// all the same.
bool KvReadRootTag(KvXmlIArchive& ar, const std::string& rootName, const KvFileObject& object,
                   KvVersionValue KvFileVersionDesc::*field);

// Each versioned file class names once, at start, the field of the descriptors it writes.
void KvRegisterFileVersionClass_(std::type_index classId,
                                 KvVersionValue KvFileVersionDesc::*field);
