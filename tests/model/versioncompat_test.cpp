/*
 * Tests the table that maps each editor version to the file format versions it writes and to the
 * features and kinds it introduced. The first tests pin the table row by row, then the sets that
 * accumulate everything introduced after a given version. The rest cover the process-wide version
 * to save as, the check on invalid ids, and the lookups of a file version by extension and by
 * class. Kinds are mostly compared as plain integers, which also pins their numeric values.
 */
#include "model/project/versioncompat.h"

#include "foundation/log/log.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

namespace {
using Id = KvEditorVersionId;
using PT = KvPartType;
using AK = KvAttributeKind;
using IT = KvInterpolationType;

// Three-part text such as "2.00.01", the form the expected tables use.
std::string text(const KvVersionValue& v) { return v.string(KvVersionValue::threeParts); }

// A list of a descriptor up to its end mark, as numbers.
template <class T, size_t N>
std::vector<int> numbers(const std::array<T, N>& list)
{
    // Stored order is kept, so the comparison also notices entries that change places.
    std::vector<int> out;
    for (T v : list) {
        // -1 ends the list early; a completely filled array needs no mark, because the loop stops
        // at its size.
        if (int(v) == -1)
            break;
        out.push_back(int(v));
    }
    return out;
}

// Copies the names up to the first null into strings, so that they are compared by content and not
// by pointer.
std::vector<std::string> names(const std::array<const char*, 32>& list)
{
    std::vector<std::string> out;
    for (const char* v : list) {
        if (!v)
            break;
        out.push_back(v);
    }
    return out;
}

// The overload for sets needs no end mark; every element is converted.
template <class T>
std::set<int> numbers(const std::set<T>& set)
{
    std::set<int> out;
    for (T v : set)
        out.insert(int(v));
    return out;
}

// Both ends are included: range(4, 23) holds 20 numbers. It is empty when first is above last.
std::set<int> range(int first, int last)
{
    std::set<int> out;
    for (int i = first; i <= last; ++i)
        out.insert(i);
    return out;
}

// The fakes serve only as type ids for the lookup by class; no object of them is made.
struct FakeProject {};
struct FakeCellMap {};
// Never registered, so that the lookup has a class it does not know.
struct Unversioned {};
} // namespace

TEST(VersionCompat, DescriptorTableRowByRow)
{
    struct Row {
        Id id;
        const char* name;
        // The order has to match the list built from the descriptor in the loop below.
        std::vector<std::string> versions; // project, pack, cell map, effect, sequence, sound
    };
    // "0.00.00" stands where the version had no such file type yet: sequences begin with 6.4 and
    // sounds with 7.1.0.
    const Row rows[] = {
        {Id::v4_2, "4.2 (kvax)", {"1.02.02", "1.02.02", "1.00.02", "1.01.00", "0.00.00", "0.00.00"}},
        {Id::v5_8, "5.8", {"1.02.02", "1.02.02", "1.00.02", "1.01.00", "0.00.00", "0.00.00"}},
        {Id::v6_0, "6.0 ~ 6.1", {"2.00.00", "2.00.01", "2.00.00", "2.00.00", "0.00.00", "0.00.00"}},
        {Id::v6_2, "6.2 ~ 6.3", {"2.00.01", "2.00.03", "2.00.00", "2.00.00", "0.00.00", "0.00.00"}},
        {Id::v6_4, "6.4", {"2.00.01", "2.00.04", "2.00.00", "2.00.00", "1.00.00", "0.00.00"}},
        {Id::v6_5, "6.5 ~ 6.6.2", {"2.00.02", "2.00.04", "2.00.00", "2.00.00", "2.00.00", "0.00.00"}},
        {Id::v6_6_3, "6.6.3 ~ 7.0.4", {"2.00.03", "2.00.04", "2.00.00", "2.00.00", "2.00.00", "0.00.00"}},
        {Id::v7_1_0, "7.1.0", {"2.01.00", "2.01.00", "2.00.00", "2.00.00", "2.00.00", "1.00.00"}},
        {Id::v7_1_2, "7.1.2~7.1.4", {"2.01.00", "2.01.00", "2.00.00", "2.00.01", "2.00.00", "1.00.00"}},
        {Id::v7_2_0, "7.2.x", {"2.01.02", "2.01.01", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}},
        {Id::v7_3_0, "7.3.0", {"2.01.03", "2.01.01", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}},
        {Id::v7_3_1, "7.3.1", {"2.02.00", "2.01.02", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}},
        {Id::v7_3_2, "7.3.2", {"2.03.00", "2.01.02", "2.01.01", "2.00.01", "2.00.00", "1.00.00"}},
        {Id::v7_4_0, "7.4.0", {"2.04.00", "2.01.02", "2.02.00", "2.00.01", "2.00.00", "1.00.00"}},
        {Id::v7_5_0, "7.5.0", {"2.04.00", "2.02.00", "2.02.00", "2.00.01", "2.00.00", "1.00.00"}},
    };
    // A version added to the enum without a row here stops the test at once.
    ASSERT_EQ(std::size(rows), size_t(Id::num));
    for (const Row& r : rows) {
        const KvFileVersionDesc& d = KvGetFileVersionDesc(r.id);
        EXPECT_EQ(d.name, r.name);
        const std::vector<std::string> got = {text(d.project), text(d.animePack),
                                              text(d.cellMap), text(d.effect),
                                              text(d.sequencePack), text(d.audioPack)};
        EXPECT_EQ(got, r.versions) << r.name;
        EXPECT_EQ(d.project.third, 0) << r.name; // no build number
    }
}

TEST(VersionCompat, WhatEachVersionIntroducedInStoredOrder)
{
    struct Row {
        Id id;
        std::vector<std::string> features;
        std::vector<int> partTypes;
        std::vector<int> attributes;
        std::vector<int> interpolationTypes;
    };
    // The 18 interpolation kinds from 6 to 23, all introduced by 7.1.0.
    std::vector<int> easings;
    for (int i = 6; i <= 23; ++i)
        easings.push_back(i);
    // Lists only the versions that introduced something. The order is the stored one, not sorted:
    // the part types of 6.0 end in 12, 13, 11.
    const Row rows[] = {
        {Id::v5_8, {}, {}, {}, {4, 5}},
        {Id::v6_0, {"mask", "mesh", "bone"}, {6, 8, 10, 12, 13, 11}, {9, 10, 12, 19, 35}, {}},
        {Id::v6_2, {}, {}, {40}, {}},
        {Id::v6_4, {}, {}, {21, 37}, {}},
        {Id::v7_1_0, {"text", "sound", "shape", "easing", "skew"}, {2, 3, 16}, {41, 42}, easings},
        {Id::v7_5_0, {"clippingMask", "writeMask"}, {}, {}, {}},
    };
    for (int i = 0; i < int(Id::num); ++i) {
        const KvFileVersionDesc& d = KvGetFileVersionDesc(Id(i));
        // Starts empty, so a version without a row above is expected to have introduced nothing.
        Row want{Id(i), {}, {}, {}, {}};
        for (const Row& r : rows)
            if (r.id == Id(i))
                want = r;
        EXPECT_EQ(names(d.features), want.features) << d.name;
        EXPECT_EQ(numbers(d.partTypes), want.partTypes) << d.name;
        EXPECT_EQ(numbers(d.attributes), want.attributes) << d.name;
        EXPECT_EQ(numbers(d.interpolationTypes), want.interpolationTypes) << d.name;
    }
}

TEST(VersionCompat, AddedAfterEveryVersion)
{
    using S = std::set<std::string>;
    // What 7.1.0 and 7.5.0 introduced together, and so what every version from 6.0 up to 6.6.3
    // lacks.
    const S lateFeatures = {"clippingMask", "easing", "shape", "skew", "sound", "text", "writeMask"};
    S allFeatures = lateFeatures;
    allFeatures.insert({"bone", "mask", "mesh"});
    const S lastFeatures = {"clippingMask", "writeMask"};
    // The part types of 6.0 and 7.1.0 joined; no other version introduced any.
    const std::set<int> allParts = {2, 3, 6, 8, 10, 11, 12, 13, 16};
    const std::set<int> lateParts = {2, 3, 16};
    struct Row {
        Id id;
        S features;
        std::set<int> partTypes;
        std::set<int> attributes;
        std::set<int> interpolationTypes;
    };
    // Each row is the union of what the later versions introduced, without the version's own
    // additions. For 6.0 the attributes are 40 from 6.2, 21 and 37 from 6.4, and 41 and 42 from
    // 7.1.0. The rows of 4.2 and 5.8 differ only in the interpolation kinds 4 and 5, which 5.8
    // itself brought. Id::num is accepted here and gives empty sets, while asking for its
    // descriptor ends the process.
    const Row rows[] = {
        {Id::v4_2, allFeatures, allParts, {9, 10, 12, 19, 21, 35, 37, 40, 41, 42}, range(4, 23)},
        {Id::v5_8, allFeatures, allParts, {9, 10, 12, 19, 21, 35, 37, 40, 41, 42}, range(6, 23)},
        {Id::v6_0, lateFeatures, lateParts, {21, 37, 40, 41, 42}, range(6, 23)},
        {Id::v6_2, lateFeatures, lateParts, {21, 37, 41, 42}, range(6, 23)},
        {Id::v6_4, lateFeatures, lateParts, {41, 42}, range(6, 23)},
        {Id::v6_5, lateFeatures, lateParts, {41, 42}, range(6, 23)},
        {Id::v6_6_3, lateFeatures, lateParts, {41, 42}, range(6, 23)},
        {Id::v7_1_0, lastFeatures, {}, {}, {}},
        {Id::v7_1_2, lastFeatures, {}, {}, {}},
        {Id::v7_2_0, lastFeatures, {}, {}, {}},
        {Id::v7_3_0, lastFeatures, {}, {}, {}},
        {Id::v7_3_1, lastFeatures, {}, {}, {}},
        {Id::v7_3_2, lastFeatures, {}, {}, {}},
        {Id::v7_4_0, lastFeatures, {}, {}, {}},
        {Id::v7_5_0, {}, {}, {}, {}},
        {Id::num, {}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(KvGetAddedFeaturesAfter(r.id), r.features) << int(r.id);
        EXPECT_EQ(numbers(KvGetAddedPartTypesAfter(r.id)), r.partTypes) << int(r.id);
        EXPECT_EQ(numbers(KvGetAddedAttributesAfter(r.id)), r.attributes) << int(r.id);
        EXPECT_EQ(numbers(KvGetAddedInterpolationTypesAfter(r.id)), r.interpolationTypes)
            << int(r.id);
    }
    // The sets keep the names' byte order, and the kinds' numeric order.
    const S features = KvGetAddedFeaturesAfter(Id::v6_4);
    EXPECT_EQ(std::vector<std::string>(features.begin(), features.end()),
              std::vector<std::string>(
                  {"clippingMask", "easing", "shape", "skew", "sound", "text", "writeMask"}));
    const std::set<AK> kinds = KvGetAddedAttributesAfter(Id::v6_2);
    // The same four attributes as 21, 37, 41 and 42 in the row of 6.2, here by name.
    EXPECT_EQ(std::vector<AK>(kinds.begin(), kinds.end()),
              std::vector<AK>({AK::SHDR, AK::SIGN, AK::ADIO, AK::TCHG}));
    const std::set<PT> parts = KvGetAddedPartTypesAfter(Id::v6_0);
    EXPECT_EQ(std::vector<PT>(parts.begin(), parts.end()),
              std::vector<PT>({PT::shape, PT::text, PT::kvaudio}));
}

TEST(VersionCompat, EditorVersionToSave)
{
    // Expects the newest version as the starting value, so a test that changes the setting has to
    // put it back.
    EXPECT_EQ(KvGetEditorVersionToSave(), Id::v7_5_0);
    KvSetEditorVersionToSave(Id::v6_2);
    EXPECT_EQ(KvGetEditorVersionToSave(), Id::v6_2);
    // What a project writer puts into its root while this is set.
    EXPECT_EQ(text(KvGetFileVersionDesc(KvGetEditorVersionToSave()).project), "2.00.01");
    // The setting outlives the test, so later tests in this process would otherwise see 6.2.
    KvSetEditorVersionToSave(Id::v7_5_0);
}

TEST(VersionCompatDeathTest, NoDescriptorBeyondTheVersions)
{
    // The statement runs in a child process, so neither the log set up there nor the abort reaches
    // the other tests. The text is matched against what the child writes to stderr.
    EXPECT_DEATH(
        {
            KvLogInit("");
            KvGetFileVersionDesc(Id::num);
        },
        "editorVersion < KvEditorVersionId::num");
    // A negative id fails on the same upper-bound condition, so the expected message is the same
    // one.
    EXPECT_DEATH(
        {
            KvLogInit("");
            KvGetFileVersionDesc(Id(-1));
        },
        "editorVersion < KvEditorVersionId::num");
}

TEST(VersionCompat, VersionByExtension)
{
    const KvFileVersionDesc& v64 = KvGetFileVersionDesc(Id::v6_4);
    // Only the extension counts; the folders before it play no part.
    EXPECT_EQ(text(KvGetFileVersionByExt(v64, "/p/seq/walk.kvqe")), "1.00.00");
    // The extension is matched with its case, so "KVQE" is unknown. In "a.kvqe/b" the dot belongs
    // to a folder and the file itself has no extension.
    for (const char* path : {"walk.KVQE", "list.kvte", "font.fnt", "noext", "ends.", "x.kvop",
                             "a.kvqe/b"})
        EXPECT_TRUE(KvGetFileVersionByExt(v64, path).isEmpty()) << path;

    const KvFileVersionDesc& v75 = KvGetFileVersionDesc(Id::v7_5_0);
    struct Case {
        const char* path;
        // Refers to the field inside the descriptor, so the row follows the table and repeats no
        // version number.
        const KvVersionValue& want;
    };
    const Case cases[] = {
        {"a.kvpj", v75.project},  {"a.kvae", v75.animePack},    {"a.kvce", v75.cellMap},
        {"a.kvee", v75.effect},   {"a.kvqe", v75.sequencePack}, {"a.kvse", v75.audioPack},
    };
    for (const Case& c : cases) {
        // Compares the whole version value, not just the three parts shown as text.
        EXPECT_EQ(KvGetFileVersionByExt(v75, c.path), c.want) << c.path;
        EXPECT_FALSE(KvGetFileVersionByExt(v75, c.path).isEmpty()) << c.path;
    }
    // A type that did not exist yet is a real 0.00.00, not an unknown extension.
    const KvVersionValue none = KvGetFileVersionByExt(KvGetFileVersionDesc(Id::v4_2), "a.kvse");
    // All four parts are zero and the value is still not empty, so a caller can tell "did not
    // exist yet" from "unknown extension" only through isEmpty().
    EXPECT_EQ(none.integer(KvVersionValue::fourParts), 0u);
    EXPECT_FALSE(none.isEmpty());

    // Another text with the hash of "kvpj" is not taken for a project.
    static_assert(KvCrc16CcittFalse("dfre") == KvCrc16CcittFalse(gKvFileExtProject));
    // The lookup has to compare the text as well as the hash, or this file would get the project
    // version. The assertion above stops the build if the two hashes ever differ, since this check
    // would then prove nothing.
    EXPECT_EQ(KvGetFileVersionByExt(v75, "a.dfre"), KvVersionValue());
}

// Every versioned class of the model answers with its field of every descriptor, with no
// registration made by the caller.
TEST(VersionCompat, EveryModelClassHasItsVersionInEveryDescriptor)
{
    struct Class {
        std::type_index id;
        // A pointer to the descriptor's member, so that one row can be checked against every
        // version.
        KvVersionValue KvFileVersionDesc::*field;
        const char* name;
    };
    const Class classes[] = {
        {typeid(KvProject), &KvFileVersionDesc::project, "project"},
        {typeid(KvAnimePack), &KvFileVersionDesc::animePack, "animation pack"},
        {typeid(KvCellMap), &KvFileVersionDesc::cellMap, "cell map"},
        {typeid(KvEffectFile), &KvFileVersionDesc::effect, "effect file"},
        {typeid(KvSequencePack), &KvFileVersionDesc::sequencePack, "sequence pack"},
        {typeid(KvAudioPack), &KvFileVersionDesc::audioPack, "sound list"},
    };
    for (int i = 0; i < int(Id::num); ++i) {
        const KvFileVersionDesc& desc = KvGetFileVersionDesc(Id(i));
        for (const Class& c : classes) {
            // Names the version and the class in the message of any failure inside this scope.
            SCOPED_TRACE(desc.name + " " + c.name);
            EXPECT_EQ(KvGetFileVersionByClassId(desc, c.id), desc.*(c.field));
            // An unregistered class gives the default value. In the newest version every file type
            // exists, so the result has to differ from that default as well.
            if (i == int(Id::num) - 1) {
                EXPECT_NE(KvGetFileVersionByClassId(desc, c.id), KvVersionValue());
            }
        }
    }
}

TEST(VersionCompat, VersionByClass)
{
    // A class has to be registered before it can be looked up; the registration ties its type id
    // to one field and holds for every descriptor.
    KvRegisterFileVersionClass_(typeid(FakeProject), &KvFileVersionDesc::project);
    KvRegisterFileVersionClass_(typeid(FakeCellMap), &KvFileVersionDesc::cellMap);
    const KvFileVersionDesc& v62 = KvGetFileVersionDesc(Id::v6_2);
    // The same class gives the project version of whichever descriptor is passed, here that of
    // 6.2.
    EXPECT_EQ(text(KvGetFileVersionByClassId(v62, typeid(FakeProject))), "2.00.01");
    EXPECT_EQ(text(KvGetFileVersionByClassId(KvGetFileVersionDesc(Id::v7_4_0),
                                             typeid(FakeCellMap))),
              "2.02.00");
    // An unknown class gives a default value and does not end the process, unlike an invalid
    // version id.
    EXPECT_EQ(KvGetFileVersionByClassId(v62, typeid(Unversioned)), KvVersionValue());
}
