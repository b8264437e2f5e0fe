/*
 * Checks how a KvPart starts out, travels through its XML element, resolves inheritance and is
 * copied. Most tests build a part, write it for an editor version with writePart, and then either
 * inspect the element through childrenAt or feed it to readPart and compare fields. Tests of old
 * or broken input start from partElement instead, which supplies the required keys as text.
 * Values, animations and packs are replaced by fakes installed through link tables, which are
 * shared state, so a test that edits them opens a LinksScope before it creates its parts. Log
 * lines are captured where a warning or its absence is part of the result.
 */
#include "model/part/part.h"

#include "foundation/qtsupport/translations.h"
#include "model/clipboard/labelcolor.h"
#include "model/object/fileobject.h"
#include "model/part/model.h"
#include "model/part/partstatebase.h"
#include "parttestsupport.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using parttest::Children;
using parttest::childrenAt;
using parttest::doc;
using parttest::fake;
using parttest::readText;
using parttest::writeFor;
using Id = KvEditorVersionId;

namespace {
std::string writePart(const KvPart& part, Id id)
{
    return parttest::writeElement(id, "part", part);
}

// Reads into the part it is given, so fields the reader does not touch keep what the test set
// before the call. On false the part may be half filled; RequiredKeys relies on that.
bool readPart(const std::string& xml, KvPart& part)
{
    return parttest::readElement(xml, "part", part);
}

// The keys every part element must hold, with the given type and extra content.
std::string partElement(const std::string& type, const std::string& extra,
                        const std::string& bounds = "none")
{
    // Type and bounds are pasted in as plain text, so a test can pass names that no table knows.
    // There is no rates element here, which leaves a part read from it with its default rates
    // unless extra brings one.
    return doc("<part><name>p</name><arrayIndex>0</arrayIndex><parentIndex>-1</parentIndex>"
               "<type>" + type + "</type><boundsType>" + bounds +
               "</boundsType><inheritType>parent</inheritType><alphaBlendType>mix</alphaBlendType>"
               "<show>1</show><locked>0</locked>" + extra + "</part>");
}

std::vector<std::string> names(const Children& children)
{
    // Order and duplicates are kept, so comparing the result with a list also checks the order in
    // which keys are written.
    std::vector<std::string> out;
    for (const auto& c : children)
        out.push_back(c.first);
    return out;
}

// Returns the text of the first child with that name. A missing child is reported as a failure and
// then yields an empty string, so an absent key is not mistaken for a key with empty text. The
// failure is not fatal and the test runs on.
std::string textOf(const Children& children, const std::string& name)
{
    for (const auto& c : children)
        if (c.first == name)
            return c.second;
    ADD_FAILURE() << "no " << name;
    return {};
}

// Adds nothing to the base; it gives the tests something to attach to a part.
struct TestState : KvPartStateBase {};

// A stand-in for a part value: the links own these through the part.
struct FakeValue {
    // The only content that goes through XML, as the valueKind key, so it tells which value
    // arrived after a load or a copy.
    std::string kind;
    // Number of duplications between this value and the one first made: the duplicate link adds
    // one on the copy and leaves the source as it was.
    int copies = 0;
};
// The two casts only carry a FakeValue through the part's pointer type. While the fake links are
// installed, a pointer stored in partValue must come from asValue, because the destroy link
// deletes it as a FakeValue.
FakeValue* asFake(KvPartValue* value) { return reinterpret_cast<FakeValue*>(value); }
KvPartValue* asValue(FakeValue* value) { return reinterpret_cast<KvPartValue*>(value); }

// Replaces the whole set of part value links, not single entries. Call it after opening a
// LinksScope and before any part is given a value, so that the value is released by the matching
// destroy link.
void installFakeValues()
{
    KvPartValueLinks links;
    links.destroy = [](KvPartValue* v) { delete asFake(v); };
    links.duplicate = [](const KvPartValue& v) {
        auto* copy = new FakeValue(*reinterpret_cast<const FakeValue*>(&v));
        ++copy->copies;
        return asValue(copy);
    };
    links.saveKeys = [](const KvPart& part, KvXmlOArchive& ar) {
        // A part without a value still writes the key, with the text none. The archive gets a
        // pointer to this local string, which is valid only until the lambda returns.
        const std::string kind = part.partValue ? asFake(part.partValue)->kind : "none";
        ar.save(KvNvp<std::string>("valueKind", &kind));
    };
    links.loadKeys = [](KvPart& part, KvXmlIArchive& ar) {
        // Creates a value only when the part has none; otherwise the existing one is reused and
        // its kind overwritten, so no value is leaked. As a side effect, a part that still has a
        // null value after reading shows that this link was never called for it.
        if (!part.partValue)
            part.partValue = asValue(new FakeValue{"made", 0});
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        ar.load(KvNvp<std::string>("valueKind", &asFake(part.partValue)->kind));
    };
    KvSetPartValueLinks(std::move(links));
}
} // namespace

TEST(Part, NewPartStartsWithTheDocumentedValues)
{
    KvPart part;
    EXPECT_EQ(part.type, KvPartType::null);
    EXPECT_EQ(part.inheritType, KvInheritType::parent);
    // The rates start at one except for kinds 14 to 18, which are the five that the next test sees
    // written as 0: IFLH, IFLV, FLPH, FLPV and HIDE.
    for (int k = 0; k < 49; ++k)
        EXPECT_EQ(part.inheritRates[size_t(k)], k >= 14 && k <= 18 ? 0.0f : 1.0f) << k;
    EXPECT_EQ(part.extraInt0, 4);
    EXPECT_EQ(part.wrapMode, KvTexWrapMode::clamp);
    EXPECT_EQ(part.filterMode, KvTexFilterMode::linear);
    EXPECT_EQ(part.boneLength, 64.0f);
    EXPECT_EQ(part.IKDepth, 2);
    EXPECT_EQ(part.boneIndex, -1);
    EXPECT_EQ(part.meshWeightStrong, 3);
    EXPECT_TRUE(part.show);
    EXPECT_TRUE(part.expandChildren);
    EXPECT_TRUE(part.maskInfluence);
    EXPECT_TRUE(part.outputInfluence);
    EXPECT_TRUE(part.partNameColor == KvTColor<unsigned char>(255, 255, 255, 255));
    EXPECT_FALSE(part.isBoneBinding());
    EXPECT_FALSE(part.hasColorLabel());
    // With neither a parent nor a model, a part counts as its own root.
    EXPECT_TRUE(part.isRoot());
    EXPECT_EQ(part.model(), nullptr);
}

TEST(Part, NewNullPartWrittenForTheCurrentVersion)
{
    KvPart part;
    part.setName("p");
    const std::string xml = writePart(part, Id::v7_5_0);
    const Children keys = childrenAt(xml, {"part"});
    // Compares names in order first, so a missing or moved key shows up apart from a wrong value.
    // The part has a white name colour and no colour label, and neither gets a key.
    EXPECT_EQ(names(keys),
              (std::vector<std::string>{"name", "arrayIndex", "parentIndex", "type", "boundsType",
                                        "inheritType", "visibleInsideMask", "writeMask",
                                        "ineheritRates", "alphaBlendType", "show", "locked",
                                        "expandAttribute", "expandChildren", "refCellTag",
                                        "maskInfluence", "outputInfluence"}));
    // The rates entry has empty text because its content is child elements, which are compared
    // separately below.
    const Children expectedValues = {{"name", "p"},           {"arrayIndex", "-1"},
                                     {"parentIndex", "-1"},   {"type", "null"},
                                     {"boundsType", "none"},  {"inheritType", "parent"},
                                     {"visibleInsideMask", "0"}, {"writeMask", "0"},
                                     {"ineheritRates", ""},   {"alphaBlendType", "mix"},
                                     {"show", "1"},           {"locked", "0"},
                                     {"expandAttribute", "0"}, {"expandChildren", "1"},
                                     {"refCellTag", ""},      {"maskInfluence", "1"},
                                     {"outputInfluence", "1"}};
    EXPECT_EQ(keys, expectedValues);
    // ALPH is written although its rate is one, while other kinds at one, such as POSX, are left
    // out. The five zero rates must be written because reading starts all rates from one.
    EXPECT_EQ(childrenAt(xml, {"part", "ineheritRates"}),
              (Children{{"ALPH", "1"},
                        {"IFLH", "0"},
                        {"IFLV", "0"},
                        {"FLPH", "0"},
                        {"FLPV", "0"},
                        {"HIDE", "0"}}));
}

TEST(Part, OlderTargetsLeaveOutWhatTheyDoNotKnow)
{
    KvPart part;
    part.setName("p");
    // Any colour but white would do: the v5_8 target must drop it, and the v6_0 target must write
    // it.
    part.partNameColor = {1, 2, 3, 255};
    const std::vector<std::string> v5 = names(childrenAt(writePart(part, Id::v5_8), {"part"}));
    EXPECT_EQ(v5, (std::vector<std::string>{"name", "arrayIndex", "parentIndex", "type",
                                            "boundsType", "inheritType", "ineheritRates",
                                            "alphaBlendType", "show", "locked",
                                            "expandAttribute", "expandChildren"}));
    // From v6_0 on a colour other than white is written; the mask keys wait for v7_5_0.
    const Children v6 = childrenAt(writePart(part, Id::v6_0), {"part"});
    // The alpha byte comes first in the text: red 1, green 2, blue 3 and alpha 255 give FF, 01,
    // 02, 03.
    EXPECT_EQ(textOf(v6, "partNameColor"), "FF010203");
    for (const auto& c : v6)
        EXPECT_NE(c.first, "writeMask");

    // The mask settings need both the mask type and a target of v7_5_0; one version earlier the
    // same part is written without them.
    KvPart mask;
    mask.type = KvPartType::mask;
    mask.maskParams.isSoftMask = true;
    const std::string current = writePart(mask, Id::v7_5_0);
    EXPECT_EQ(childrenAt(current, {"part", "maskParams"}), (Children{{"isSoftMask", "1"}}));
    for (const auto& c : childrenAt(writePart(mask, Id::v7_4_0), {"part"}))
        EXPECT_NE(c.first, "maskParams");
}

TEST(Part, RatesOtherThanOneAreWrittenByTag)
{
    KvPart part;
    part.inheritRates[size_t(KvAttributeKind::POSX)] = 0.5f;
    part.inheritRates[size_t(KvAttributeKind::ALPH)] = 0.25f;
    // HIDE is raised from its default of zero to one and still appears as 1, so a rate of one is
    // not by itself a reason to leave a kind out.
    part.inheritRates[size_t(KvAttributeKind::HIDE)] = 1.0f;
    EXPECT_EQ(childrenAt(writePart(part, Id::v7_5_0), {"part", "ineheritRates"}),
              (Children{{"POSX", "0.5"},
                        {"ALPH", "0.25"},
                        {"IFLH", "0"},
                        {"IFLV", "0"},
                        {"FLPH", "0"},
                        {"FLPV", "0"},
                        {"HIDE", "1"}}));
}

// Targets before v6_5 get a rounded whole number that is at least 1: 2.5 becomes 3, 0.4 would
// round to 0 and becomes 1, and -7.5 becomes 1 as well. From v6_5 on the float is written as it
// is, so 0.4 appears as 0.40000001, the nearest float printed with eight digits. The v5_8 target
// has no such key at all.
TEST(Part, BoneLengthIsAnIntegerBeforeV6_5)
{
    struct Case {
        float length;
        Id id;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{0.4f, Id::v6_2, "1"},
                                           {2.5f, Id::v6_2, "3"},
                                           {-7.5f, Id::v6_4, "1"},
                                           {64.0f, Id::v6_0, "64"},
                                           {2.5f, Id::v6_5, "2.5"},
                                           {0.4f, Id::v7_5_0, "0.40000001"}}) {
        KvPart bone;
        bone.type = KvPartType::armature;
        bone.boneLength = c.length;
        const Children keys = childrenAt(writePart(bone, c.id), {"part"});
        EXPECT_EQ(textOf(keys, "boneLength"), c.text) << c.length;
    }
    KvPart bone;
    bone.type = KvPartType::armature;
    for (const auto& c : childrenAt(writePart(bone, Id::v5_8), {"part"}))
        EXPECT_NE(c.first, "boneLength");
}

TEST(Part, EverySettingSurvivesItsElement)
{
    // Declared before the parts and therefore destroyed after them; the values those parts hold
    // need the fake destroy link until then.
    parttest::LinksScope links;
    installFakeValues();
    for (KvPartType type : {KvPartType::armature, KvPartType::constraint, KvPartType::mesh,
                            KvPartType::instance, KvPartType::effect, KvPartType::mask,
                            KvPartType::text, KvPartType::nines}) {
        // Every type gets the same full set of settings, including those that belong to other
        // types. The checks after reading can then tell what was carried from what was left out,
        // since a dropped setting comes back as the default of a new part.
        KvPart part;
        part.setName("part");
        part.tags().insert("tagged");
        part.setOrder(3);
        part.type = type;
        // Circle is a bounds type that the instance and effect parts in this list may keep. With
        // aabb, for example, the effect part would come back with none.
        part.boundsType = KvBoundsType::circle;
        part.inheritType = KvInheritType::self;
        part.inheritRates[size_t(KvAttributeKind::ROTZ)] = 0.75f;
        // ROTZ moves away from a default of one and FLPH away from a default of zero, so both
        // kinds of default are covered.
        part.inheritRates[size_t(KvAttributeKind::FLPH)] = 1.0f;
        part.arrayIndex = 4;
        part.parentIndex = 2;
        part.alphaBlendType = KvBlendType::screen;
        part.text = "hello";
        part.partValue = asValue(new FakeValue{"kept", 0});
        part.refAnimePack = "pack";
        part.refAnime = "walk";
        part.refEffectName = "fire";
        part.show = false;
        part.locked = true;
        part.expandAttribute = true;
        part.expandChildren = false;
        part.colorLabel = 0x80112233u;
        part.partNameColor = {10, 20, 30, 40};
        part.refCellTag = "face";
        part.maskInfluence = false;
        part.outputInfluence = false;
        part.visibleInsideMask = true;
        part.writeMask = true;
        part.maskParams.isSoftMask = true;
        part.boneLength = 12.5f;
        part.bonePosition = {3.5f, -4.0f};
        part.boneRotation = 45.0f;
        part.IKDepth = 5;
        part.IKRotationArrow = IkRotationArrow::anticlockwise;
        part.meshWeightType = 1;
        part.meshWeightStrong = 7;

        KvPart read;
        ASSERT_TRUE(readPart(writePart(part, Id::v7_5_0), read)) << KvToString(type);
        EXPECT_EQ(read.name(), "part");
        EXPECT_EQ(read.tags(), part.tags());
        EXPECT_EQ(read.order(), 3);
        EXPECT_EQ(read.type, type);
        EXPECT_EQ(read.boundsType, KvBoundsType::circle);
        EXPECT_EQ(read.inheritType, KvInheritType::self);
        EXPECT_EQ(read.inheritRates, part.inheritRates);
        EXPECT_EQ(read.arrayIndex, 4);
        EXPECT_EQ(read.parentIndex, 2);
        EXPECT_EQ(read.alphaBlendType, KvBlendType::screen);
        EXPECT_FALSE(read.show);
        EXPECT_TRUE(read.locked);
        EXPECT_TRUE(read.expandAttribute);
        EXPECT_FALSE(read.expandChildren);
        EXPECT_EQ(read.colorLabel, 0x80112233u);
        EXPECT_TRUE(read.partNameColor == part.partNameColor);
        EXPECT_EQ(read.refCellTag, "face");
        EXPECT_FALSE(read.maskInfluence);
        EXPECT_FALSE(read.outputInfluence);
        EXPECT_TRUE(read.visibleInsideMask);
        EXPECT_TRUE(read.writeMask);
        // Type-specific settings travel only with their type.
        EXPECT_EQ(read.maskParams.isSoftMask, type == KvPartType::mask);
        // 64 is the length of a new part, which shows that the 12.5 was not written for other
        // types rather than written and ignored by this check.
        EXPECT_EQ(read.boneLength, type == KvPartType::armature ? 12.5f : 64.0f);
        EXPECT_TRUE(read.bonePosition ==
                    (type == KvPartType::armature ? part.bonePosition : KvVector2()));
        EXPECT_EQ(read.IKDepth, type == KvPartType::constraint ? 5 : 2);
        EXPECT_EQ(read.IKRotationArrow, type == KvPartType::constraint
                                            ? IkRotationArrow::anticlockwise
                                            : IkRotationArrow::arrowfree);
        EXPECT_EQ(read.meshWeightStrong, type == KvPartType::mesh ? 7 : 3);
        EXPECT_EQ(read.refAnime, type == KvPartType::instance ? "walk" : "");
        EXPECT_EQ(read.refEffectName, type == KvPartType::effect ? "fire" : "");
        EXPECT_EQ(read.text, type == KvPartType::text ? "hello" : "");
        // The loading link makes a value whenever it is called, so a null value for the other six
        // types means that it was not called for them. The assertion below must stop the test
        // before the value is dereferenced.
        const bool hasValue = type == KvPartType::text || type == KvPartType::nines;
        ASSERT_EQ(read.partValue != nullptr, hasValue);
        if (hasValue) {
            EXPECT_EQ(asFake(read.partValue)->kind, "kept");
        }
    }
}

TEST(Part, ReadingRatesStartsFromOne)
{
    KvPart part;
    ASSERT_TRUE(readPart(partElement("null", "<ineheritRates><POSX>0.5</POSX></ineheritRates>"),
                         part));
    // Index 1 is POSX. Once a rates element is present, kinds it does not name become one, even
    // the five whose default is zero.
    for (int k = 0; k < 49; ++k)
        EXPECT_EQ(part.inheritRates[size_t(k)], k == 1 ? 0.5f : 1.0f) << k;

    // The misspelt key of older files; a child that names no kind is skipped.
    KvPart old;
    ASSERT_TRUE(readPart(partElement("null", "<ineheriteRates><HIDE>0.25</HIDE><XXXX>0</XXXX>"
                                             "</ineheriteRates>"),
                         old));
    EXPECT_EQ(old.inheritRates[size_t(KvAttributeKind::HIDE)], 0.25f);
    // The older key follows the same rule: IFLH is zero in a new part, but one here because the
    // element does not mention it.
    EXPECT_EQ(old.inheritRates[size_t(KvAttributeKind::IFLH)], 1.0f);

    // Without any rates element the reset to one does not happen and the defaults stay, zeros
    // included.
    KvPart none;
    ASSERT_TRUE(readPart(partElement("null", ""), none));
    EXPECT_EQ(none.inheritRates, KvPart::defaultInheritRates());
}

TEST(Part, RequiredKeys)
{
    parttest::LinksScope links;
    {
        kvtest::LogLines log;
        KvPart part;
        part.setName("before");
        // An instance element with refAnimePack but no refAnime. The missing key comes after
        // refAnimePack in reading order, which is why the pack name is already in the part when
        // reading fails.
        const std::string xml = doc(
            "<part><name>inst</name><arrayIndex>0</arrayIndex><parentIndex>-1</parentIndex>"
            "<type>instance</type><boundsType>none</boundsType><inheritType>parent</inheritType>"
            "<refAnimePack>pack</refAnimePack><alphaBlendType>mix</alphaBlendType>"
            "<show>1</show><locked>0</locked></part>");
        EXPECT_FALSE(readPart(xml, part));
        EXPECT_EQ(part.refAnimePack, "pack"); // what was read stays
        // Two lines are expected, one from the archive about the missing key and one from the
        // part. The second names inst and not before, so the name had already been replaced. The
        // count is asserted first because the lines are indexed below.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].rfind("2:Failed to read xml node.", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find("name:refAnime "), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[1], "3:Failed to read part: name:inst");
    }
    // An effect part without refEffectName still loads, unlike an instance without refAnime.
    KvPart effect;
    EXPECT_TRUE(readPart(partElement("effect", ""), effect));
    for (const char* missing : {"arrayIndex", "type", "alphaBlendType", "locked"}) {
        std::string xml = partElement("normal", "");
        const std::string open = std::string("<") + missing + ">";
        const size_t from = xml.find(open);
        // A closing tag is one character longer than its opening tag, so adding that length to its
        // start gives the end of the element. For type the opening tag has 6 characters and the
        // closing one 7, and the whole element is cut out.
        const size_t to = xml.find(std::string("</") + missing + ">") + open.size() + 1;
        xml.erase(from, to - from);
        KvPart part;
        EXPECT_FALSE(readPart(xml, part)) << missing;
    }
    // A name outside the table is read, as invalid.
    KvPart unknown;
    // A present but unknown type is not a failure, in contrast to the missing type key tested
    // above.
    EXPECT_TRUE(readPart(partElement("wobble", ""), unknown));
    EXPECT_EQ(unknown.type, KvPartType::invalid);
}

TEST(Part, BoundsOfNullInstanceAndEffectPartsAreLimited)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    parttest::LinksScope links;
    KvFileObject pack;
    pack.filePath = "anim/a.kvae";
    // The serializing pack link says which pack is being loaded, and the packFile link gives its
    // file object. The warning takes the file path from that object, and the correction sets
    // changedWhileLoading on it. The pack pointer is a fake that this test only compares.
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.serializingAnimePack = [] { return fake<KvAnimePack>(1); };
    });
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.packFile = [&](KvAnimePack* p) {
            EXPECT_EQ(p, fake<KvAnimePack>(1));
            return &pack;
        };
    });
    struct Case {
        std::string type;
        std::string extra;
        std::string bounds;
        bool corrected;
    };
    const std::string effect = "<refEffectName>fx</refEffectName>";
    // Quad on a null part, aabb on an effect part and the unknown name wobble each end as none
    // with one warning. Circle and none are accepted silently for the limited types, and quad is
    // kept by a normal part, so the limit depends on the type as well as the bounds.
    for (const Case& c : std::vector<Case>{{"null", "", "quad", true},
                                           {"effect", effect, "aabb", true},
                                           {"null", "", "wobble", true},
                                           {"null", "", "circle", false},
                                           {"effect", effect, "none", false},
                                           {"normal", "", "quad", false}}) {
        // All cases share one file object, so a flag set by an earlier case would otherwise carry
        // over into this one.
        pack.changedWhileLoading = false;
        kvtest::LogLines log;
        KvPart part;
        ASSERT_TRUE(readPart(partElement(c.type, c.extra, c.bounds), part));
        if (c.corrected) {
            EXPECT_EQ(part.boundsType, KvBoundsType::none) << c.bounds;
            ASSERT_EQ(log.lines.size(), 1u) << c.type << " " << c.bounds;
            EXPECT_EQ(log.lines[0].rfind("2:", 0), 0u);
            EXPECT_EQ(log.lines[0].rfind("2:The bounds type is invalid for the part type and was "
                                         "changed to none.\n file:anim/a.kvae part:",
                                         0),
                      0u)
                << log.lines[0];
            EXPECT_NE(log.lines[0].find(" type:" + c.type + " bounds type:"), std::string::npos)
                << log.lines[0];
            EXPECT_TRUE(pack.changedWhileLoading);
        } else {
            // The streamed front() is evaluated only when the expectation fails, and then there is
            // at least one line to show.
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            EXPECT_FALSE(pack.changedWhileLoading);
        }
    }
}

TEST(Part, RotationArrowReadsOldFlags)
{
    // Old files hold a flag instead of a name: 1 and true mean anticlockwise, 0 means clockwise.
    // The current names are read by the same path, including arrowfree, which the flag could not
    // express.
    for (const auto& [text, arrow] : std::vector<std::pair<std::string, IkRotationArrow>>{
             {"1", IkRotationArrow::anticlockwise},
             {"true", IkRotationArrow::anticlockwise},
             {"0", IkRotationArrow::clockwise},
             {"clockwise", IkRotationArrow::clockwise},
             {"arrowfree", IkRotationArrow::arrowfree}}) {
        KvPart part;
        ASSERT_TRUE(readPart(partElement("constraint", "<IKDepth>4</IKDepth><IKRotationArrow>" +
                                                           text + "</IKRotationArrow>"),
                             part));
        EXPECT_EQ(part.IKRotationArrow, arrow) << text;
        EXPECT_EQ(part.IKDepth, 4);
    }
}

TEST(Part, OldMeshWeightKeysWin)
{
    KvPart part;
    // Old and current keys are given together with conflicting values. The strength comes from
    // meshWeightCalcType, so 5 beats 2. The type ends as 1 although meshWeightRootStrong and
    // meshWeightType both hold 0, so the old number is not simply copied over.
    ASSERT_TRUE(readPart(partElement("mesh", "<meshWeightCalcType>5</meshWeightCalcType>"
                                             "<meshWeightRootStrong>0</meshWeightRootStrong>"
                                             "<meshWeightType>0</meshWeightType>"
                                             "<meshWeightStrong>2</meshWeightStrong>"),
                         part));
    EXPECT_EQ(part.meshWeightStrong, 5);
    EXPECT_EQ(part.meshWeightType, 1);
    KvPart current;
    ASSERT_TRUE(readPart(partElement("mesh", "<meshWeightType>1</meshWeightType>"
                                             "<meshWeightStrong>2</meshWeightStrong>"),
                         current));
    EXPECT_EQ(current.meshWeightStrong, 2);
    EXPECT_EQ(current.meshWeightType, 1);
}

TEST(Part, MissingOptionalKeysTakeTheirDefaults)
{
    KvPart part;
    // Set to something other than the defaults beforehand, so the checks prove that reading
    // assigns the defaults and does not merely leave the fields alone.
    part.maskInfluence = false;
    part.outputInfluence = false;
    part.partNameColor = {1, 2, 3, 4};
    kvtest::LogLines log;
    ASSERT_TRUE(readPart(partElement("normal", ""), part));
    // Absent optional keys must not produce a warning, or every older file would fill the log.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(part.maskInfluence);
    EXPECT_TRUE(part.outputInfluence);
    EXPECT_TRUE(part.partNameColor == KvTColor<unsigned char>(255, 255, 255, 255));
    EXPECT_EQ(part.colorLabel, 0u);
}

TEST(Part, InheritanceWalk)
{
    KvModel model;
    auto* a = new KvPart;
    a->setName("a");
    auto* b = new KvPart;
    b->setName("b");
    model.addPart(nullptr, a, KvNodeOffset::cbtm);
    model.addPart(a, b, KvNodeOffset::cbtm);
    KvPart* root = model.rootPart();
    // The root and its child get opposite rates, so the two forms of inherits below cannot give
    // the same answer by accident.
    root->inheritRates[size_t(KvAttributeKind::POSX)] = 0.0f;
    a->inheritRates[size_t(KvAttributeKind::POSX)] = 1.0f;

    // The walk climbs from b past a to the root because both have the inherit type parent. With
    // false the rate of the part it ends at counts, here 0. With true the rate of the root's child
    // on that path counts, here the 1 of a.
    EXPECT_EQ(b->referedPartByInheritance(KvAttributeKind::POSX), root);
    EXPECT_FALSE(b->inherits(KvAttributeKind::POSX, false)); // the root's rate
    EXPECT_TRUE(b->inherits(KvAttributeKind::POSX, true));   // the root's child's rate
    EXPECT_FALSE(root->inherits(KvAttributeKind::POSX, false));

    // A part with its own inheritance ends the walk, so b now refers to a and takes its POSY rate
    // of 0 without reaching the root. Asked about itself, a is its own answer.
    a->inheritType = KvInheritType::self;
    a->inheritRates[size_t(KvAttributeKind::POSY)] = 0.0f;
    EXPECT_EQ(b->referedPartByInheritance(KvAttributeKind::POSY), a);
    EXPECT_FALSE(b->inherits(KvAttributeKind::POSY, false));
    EXPECT_EQ(a->referedPartByInheritance(KvAttributeKind::POSY), a);

    // Outside a model the part without a parent is the root.
    KvPart top, mid, low;
    mid.addToCbtm(&top);
    low.addToCbtm(&mid);
    top.inheritRates[size_t(KvAttributeKind::ROTZ)] = 0.0f;
    // The same rule as in the model: top holds 0 for ROTZ, while mid, its child on the path, still
    // has the default of one.
    EXPECT_FALSE(low.inherits(KvAttributeKind::ROTZ, false));
    EXPECT_TRUE(low.inherits(KvAttributeKind::ROTZ, true));
    EXPECT_TRUE(top.isRoot());
    EXPECT_FALSE(low.isRoot());
    // These parts live on the stack, so they are unlinked from the bottom up before they go out of
    // scope and no node keeps a link to a destroyed one.
    low.remove();
    mid.remove();
}

TEST(Part, ModifiedInheritance)
{
    KvPart lone;
    EXPECT_TRUE(lone.modifiedInheritance()); // without a parent it should use its own rates
    lone.inheritType = KvInheritType::self;
    // Using its own rates is the expected state for a part without a parent, so it counts as
    // modified only once a rate differs from the default.
    EXPECT_FALSE(lone.modifiedInheritance());
    lone.inheritRates[0] = 0.5f;
    EXPECT_TRUE(lone.modifiedInheritance());

    KvPart parent, child;
    child.addToCbtm(&parent);
    // With a parent the expectation turns round: the inherit type parent is unmodified, and self
    // counts as modified even with default rates.
    EXPECT_FALSE(child.modifiedInheritance());
    child.inheritType = KvInheritType::self;
    EXPECT_TRUE(child.modifiedInheritance());
    child.remove();
}

TEST(Part, CopiesKeepTheirOwnPlaceAndValue)
{
    parttest::LinksScope links;
    installFakeValues();
    KvModel model;
    auto* target = new KvPart;
    target->setName("target");
    model.addPart(nullptr, target, KvNodeOffset::cbtm);
    target->arrayIndex = 7;
    target->parentIndex = 0;
    target->partValue = asValue(new FakeValue{"old", 0});
    // Attached so that the assignment has a state to let go of.
    TestState state;
    state.attachPart(target);

    KvPart source;
    source.setName("source");
    source.tags().insert("t");
    source.setOrder(9);
    source.type = KvPartType::nines;
    source.boneLength = 3.0f;
    source.extraString = "x";
    source.extraVector = {1, 2};
    source.partValue = asValue(new FakeValue{"nine", 0});
    source.meshBind.meshVerticesBindArray.resize(2);

    *target = source;
    // Assignment takes the name and the settings but not the tags or the order, which stay empty
    // and 0 although the source has t and 9. The place in the tree and both indices remain those
    // of the target.
    EXPECT_EQ(target->name(), "source");
    EXPECT_TRUE(target->tags().empty());
    EXPECT_EQ(target->order(), 0);
    EXPECT_EQ(target->model(), &model);
    EXPECT_EQ(target->parentPart(), model.rootPart());
    EXPECT_EQ(target->arrayIndex, 7);
    EXPECT_EQ(target->parentIndex, 0);
    EXPECT_EQ(target->type, KvPartType::nines);
    EXPECT_EQ(target->boneLength, 3.0f);
    EXPECT_EQ(target->extraString, "x");
    EXPECT_TRUE(target->extraVector == KvVector2(1, 2));
    EXPECT_EQ(target->meshBind.meshVerticesBindArray.size(), 2u);
    ASSERT_NE(target->partValue, nullptr);
    // The value is duplicated through the link, not shared, since each part releases its own. One
    // duplication gives a count of 1.
    EXPECT_NE(target->partValue, source.partValue);
    EXPECT_EQ(asFake(target->partValue)->kind, "nine");
    EXPECT_EQ(asFake(target->partValue)->copies, 1);
    // Assignment detaches the states on both sides: the state no longer points at the part, and
    // the part no longer lists it.
    EXPECT_EQ(state.part(), nullptr);
    EXPECT_TRUE(target->partStates().empty());
    // The model's dictionary still knows it under its old name: renames go through the model.
    EXPECT_EQ(model.nameDic().count("target"), 1u);

    // Copy construction, unlike assignment, also takes the tags and the order. The new part
    // belongs to no model.
    KvPart copy(source);
    EXPECT_EQ(copy.name(), "source");
    EXPECT_EQ(copy.tags(), source.tags());
    EXPECT_EQ(copy.order(), 9);
    EXPECT_EQ(copy.model(), nullptr);
    EXPECT_EQ(copy.arrayIndex, -1);
    EXPECT_EQ(asFake(copy.partValue)->kind, "nine");
    // The caller owns the node that onCopied returns. It is typed as KvNode, so the cast below
    // relies on it being a part.
    std::unique_ptr<KvNode> made(source.onCopied(&source));
    EXPECT_EQ(static_cast<KvPart*>(made.get())->type, KvPartType::nines);
    target->setName("target"); // back under its registered name before the model goes
}

TEST(Part, PartStatesFollowTheirPart)
{
    // Allocated on the heap so that it can be deleted while the states attached to it are still
    // alive.
    auto* part = new KvPart;
    TestState first, second;
    first.attachPart(part);
    second.attachPart(part);
    EXPECT_EQ(part->partStates().size(), 2u);
    {
        TestState gone;
        gone.attachPart(part);
        EXPECT_EQ(part->partStates().size(), 3u);
    }
    // The state that left its scope removed itself, so the part keeps no pointer to it.
    EXPECT_EQ(part->partStates().size(), 2u);
    KvPart other;
    // Attaching to another part moves the state: it leaves the first part's list without an
    // explicit detach.
    second.attachPart(&other);
    EXPECT_EQ(part->partStates(), std::vector<KvPartStateBase*>{&first});
    delete part;
    // Deleting a part clears the pointer in the states still attached to it and leaves alone the
    // one that has moved on.
    EXPECT_EQ(first.part(), nullptr);
    EXPECT_EQ(second.part(), &other);
}

TEST(Part, InstanceNamesFollowTheResolvedAnimation)
{
    parttest::LinksScope links;
    KvFileObject pack;
    pack.setName("hero");
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.animationPack = [](const KvAnimation*) { return fake<KvAnimePack>(2); };
    });
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.packFile = [&](KvAnimePack*) { return &pack; };
    });
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.animationName = [](const KvAnimation*) { return std::string("run"); };
    });
    KvPart part;
    part.type = KvPartType::instance;
    part.refAnimePack = "old";
    // A null animation must not wipe the stored names, as they are all that is left to find the
    // animation by.
    part.setRefAnime_(nullptr);
    EXPECT_EQ(part.refAnimePack, "old");
    part.setRefAnime_(fake<KvAnimation>(3));
    EXPECT_EQ(part.getRefAnime_(), fake<KvAnimation>(3));
    EXPECT_EQ(part.refAnimePack, "hero");
    EXPECT_EQ(part.refAnime, "run");

    // Makes the stored name differ from the resolved one. The writer must take both names from the
    // animation that is set, so hero is written and not stale.
    part.refAnimePack = "stale";
    const Children keys = childrenAt(writePart(part, Id::v7_5_0), {"part"});
    EXPECT_EQ(textOf(keys, "refAnimePack"), "hero");
    EXPECT_EQ(textOf(keys, "refAnime"), "run");
}

TEST(Part, TheSerializingPartIsSetForItsWholeRun)
{
    parttest::LinksScope links;
    installFakeValues();
    std::vector<const KvPart*> seen;
    // Both links are replaced by recorders that note the static pointer at the moment they run,
    // which is in the middle of the part's own save or load.
    kvtest::editLinks(&KvGetPartValueLinks, &KvSetPartValueLinks, [&](KvPartValueLinks& edited) {
        edited.saveKeys = [&](const KvPart&, KvXmlOArchive&) {
            seen.push_back(KvPart::sSerializingInstance);
        };
    });
    kvtest::editLinks(&KvGetPartValueLinks, &KvSetPartValueLinks, [&](KvPartValueLinks& edited) {
        edited.loadKeys = [&](KvPart&, KvXmlIArchive&) {
            seen.push_back(KvPart::sSerializingInstance);
        };
    });
    KvPart part;
    part.type = KvPartType::shape;
    const std::string xml = writePart(part, Id::v7_5_0);
    KvPart read;
    ASSERT_TRUE(readPart(xml, read));
    // Exactly one call for saving and one for loading, each seeing the part being processed.
    // Afterwards the pointer must be null again, so that nothing outside a run takes it for a
    // current part.
    EXPECT_EQ(seen, (std::vector<const KvPart*>{&part, &read}));
    EXPECT_EQ(KvPart::sSerializingInstance, nullptr);
}

TEST(Part, ColourLabelsAreWrittenByName)
{
    // Lookups arrive with the prefix LabelColor before the label's name. An unknown name sets
    // found to false but still returns a grey, which the Pink case below depends on.
    kvtest::HookScope table(&KvSetColorTableLookup, [](const std::string& name, bool* found) {
        if (found)
            *found = name == "LabelColorRed" || name == "LabelColorBlue";
        if (name == "LabelColorRed")
            return KvTColor<unsigned char>(255, 0, 0, 255);
        if (name == "LabelColorBlue")
            return KvTColor<unsigned char>(0, 0, 255, 255);
        return KvTColor<unsigned char>(128, 128, 128, 255);
    });
    struct Case {
        uint32_t label;
        std::string text;
    };
    // Labels hold alpha, red, green and blue from the high byte down, so 0xFFFF0000 is opaque red
    // and matches the table. 0x7F00FF00 matches no entry and is written as eight hexadecimal
    // digits.
    for (const Case& c : std::vector<Case>{{0xFFFF0000u, "Red"},
                                           {0xFF0000FFu, "Blue"},
                                           {0x7F00FF00u, "7F00FF00"}}) {
        KvPart part;
        part.colorLabel = c.label;
        const std::string xml = writePart(part, Id::v7_5_0);
        EXPECT_EQ(textOf(childrenAt(xml, {"part"}), "colorLabel"), c.text);
        KvPart read;
        ASSERT_TRUE(readPart(xml, read));
        EXPECT_EQ(read.colorLabel, c.label) << c.text;
    }
    // Pink is not in the table, yet the grey returned for it is used: three times 128 with alpha
    // 255 is 0xFF808080. The text 0 means no label, and hexadecimal digits may be lower case.
    for (const auto& [text, label] : std::vector<std::pair<std::string, uint32_t>>{
             {"Pink", 0xFF808080u}, {"0", 0u}, {"ff123456", 0xFF123456u}}) {
        KvPart read;
        // A value that no case expects, so the 0 case shows that the label is assigned and not
        // just left at its default.
        read.colorLabel = 5;
        ASSERT_TRUE(readPart(partElement("normal", "<colorLabel>" + text + "</colorLabel>"), read));
        EXPECT_EQ(read.colorLabel, label) << text;
    }
}

// Without the editor the GUI description's label colours stand: every label name is read
// as its colour and written back as the same name.
TEST(Part, EveryLabelNameRoundTripsWithoutTheEditor)
{
    kvtest::HookScope noTable(&KvSetColorTableLookup, nullptr);
    std::set<uint32_t> colours;
    for (const char* name : KvLabelColorNames) {
        KvPart read;
        ASSERT_TRUE(readPart(partElement("normal", std::string("<colorLabel>") + name +
                                                       "</colorLabel>"),
                             read));
        // Collected to prove that the colours differ. Writing goes from colour back to name, so
        // two names with one colour could not both return as themselves.
        colours.insert(read.colorLabel);
        const std::string xml = writePart(read, Id::v7_5_0);
        EXPECT_EQ(textOf(childrenAt(xml, {"part"}), "colorLabel"), name);
    }
    EXPECT_EQ(colours.size(), std::size(KvLabelColorNames)); // seven different colours
}
