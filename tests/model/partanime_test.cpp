/*
 * Exercises KvPartAnime, which files one key list per attribute kind, through lookup, editing,
 * copying, repair, saving and loading. Tests work on a bare object or on the part animation of
 * part "arm" in a Scene, and compare returned values, key times and log lines. Loading goes
 * through readPartAnime, which sets the shared serializing state around the call and resets it
 * afterwards. The last tests are consistency checks: the list accessors against the map after a
 * chain of edits, and the PartNames lookup against the model's own search.
 */
#include "model/anim/partanime.h"

#include "animationtestsupport.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
using animtest::frames;
using animtest::key;
using Ip = KvInterpolationType;
using Kind = KvAttributeKind;
using valuetest::readBody;
using valuetest::written;

using animtest::Scene;

// Reads body's "partAnime" element into a new part animation of the animation.
std::unique_ptr<KvPartAnime> readPartAnime(Scene& s, const std::string& body, bool* ok)
{
    // The animation is set before load runs. The pack flag and the static instance hold only for
    // the read, and both are reset before the function returns, so the next test starts with
    // nothing in progress.
    auto partAnime = std::make_unique<KvPartAnime>();
    partAnime->setAnimation_(s.walk);
    s.pack.serializing = true;
    KvAnimation::sSerializingInstance = s.walk;
    readBody(body, [&](KvXmlIArchive& ar) {
        const auto previous = ar.pushNode("partAnime");
        // A failing ASSERT_TRUE leaves only this lambda, so the two resets below still run and *ok
        // keeps the caller's value.
        ASSERT_TRUE(previous);
        *ok = partAnime->load(ar, 0);
        ar.popNode(previous);
    });
    KvAnimation::sSerializingInstance = nullptr;
    s.pack.serializing = false;
    return partAnime;
}

// The keys text goes in as it is, so callers can pass an empty string for a list without keys, or
// a malformed key.
std::string attribute(const std::string& tag, const std::string& keys)
{
    return "<attribute tag=\"" + tag + "\">" + keys + "</attribute>";
}

// std::to_string writes a float with six decimals: floatKey(2, 2) gives a key at time 2 whose
// value text is 2.000000.
std::string floatKey(int time, float v)
{
    return "<key time=\"" + std::to_string(time) + "\"><value>" + std::to_string(v) +
           "</value></key>";
}
} // namespace

TEST(PartAnime, ANewOneHasNoKeys)
{
    KvPartAnime partAnime;
    // Kinds run from 0 to 48, and a kind without keys has no list at all rather than an empty one.
    for (int k = 0; k < 49; ++k) {
        EXPECT_EQ(partAnime.keyframes(static_cast<Kind>(k)), nullptr);
        EXPECT_FALSE(partAnime.hasKeyframe(static_cast<Kind>(k)));
    }
    // Times start at 0, so -1 can stand for "no key" in all three time queries.
    EXPECT_EQ(partAnime.lastKeyTime(), -1);
    EXPECT_EQ(partAnime.leftEqualKey(5), -1);
    EXPECT_EQ(partAnime.rightKey(5), -1);
    // The output vector is optional; with null the call only counts.
    EXPECT_EQ(partAnime.allKeyframesAt(0, nullptr), 0);
    // keyframe answers null for the invalid kind, whereas hasKeyframe asserts on it, as the death
    // test shows.
    EXPECT_EQ(partAnime.keyframe(Kind::invalid, 0), nullptr);
    EXPECT_TRUE(KvAtom::isAlive(&partAnime));
}

TEST(PartAnime, LooksAcrossItsLists)
{
    KvPartAnime partAnime;
    // POSY is filed before POSX, so the order of the results at time 10 has to come from the kinds
    // and not from the order of adding.
    partAnime.addKeyframeNonUndo(Kind::POSY, key(10, 1.0f));
    partAnime.addKeyframeNonUndo(Kind::POSX, key(4, 1.0f));
    partAnime.addKeyframeNonUndo(Kind::POSX, key(10, 2.0f));
    partAnime.addKeyframeNonUndo(Kind::HIDE, key(30, true));
    // leftEqualKey includes the time asked for and rightKey excludes it. At 10 the first answers
    // 10 itself and the second 30, which comes from the HIDE list, so the nearest key counts
    // whatever its kind.
    EXPECT_EQ(partAnime.leftEqualKey(9), 4);
    EXPECT_EQ(partAnime.leftEqualKey(10), 10);
    EXPECT_EQ(partAnime.rightKey(4), 10);
    EXPECT_EQ(partAnime.rightKey(10), 30);
    EXPECT_EQ(partAnime.lastKeyTime(), 30);

    std::vector<KvKeyframeAndTime> found;
    // An entry put in beforehand shows that results are appended: the vector grows from one to
    // three, while the return value counts only the two keys found.
    found.emplace_back(Kind::CELL, nullptr, 0);
    EXPECT_EQ(partAnime.allKeyframesAt(10, &found), 2);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].kind, Kind::POSX);
    EXPECT_EQ(found[1].keyframe, partAnime.keyframe(Kind::POSX, 10));
    EXPECT_EQ(found[1].time, 10);
    EXPECT_EQ(found[2].kind, Kind::POSY);
    // Each list points back to the part animation that holds it.
    for (const auto& [kind, list] : partAnime.attrKeyListDic())
        EXPECT_EQ(list->partAnime(), &partAnime);
}

TEST(PartAnime, NewKeysTakeTheirTypeFromTheLeftKeyOrTheProject)
{
    KvPartAnime partAnime;
    // newKeyframe_ builds a key without filing it, so the caller owns the result and has to delete
    // it; hence the unique_ptr here and below.
    std::unique_ptr<KvKeyframe> linear(partAnime.newKeyframe_(Kind::POSX, 3));
    EXPECT_EQ(linear->ipType, Ip::linear); // no project
    std::unique_ptr<KvKeyframe> hide(partAnime.newKeyframe_(Kind::HIDE, 3));
    EXPECT_EQ(hide->ipType, Ip::none);
    EXPECT_FALSE(partAnime.hasKeyframe(Kind::POSX)); // not filed

    // From here on the project supplies the type for a key that has no key to its left; before
    // this line the fallback was linear.
    animtest::Project project;
    project.interpolation = Ip::bezier;
    std::unique_ptr<KvKeyframe> bezier(partAnime.newKeyframe_(Kind::ROTZ, 0));
    EXPECT_EQ(bezier->ipType, Ip::bezier);
    EXPECT_EQ(animtest::valueOf<float>(bezier.get()), 0.0f);

    // Time 20 lies between a hermite key at 10 and one at 30, and the left one decides. POSY has a
    // key only on the right, at 30, so there the project's bezier applies.
    partAnime.addKeyframeNonUndo(Kind::POSX, key(10, 1.0f, Ip::hermite));
    partAnime.addKeyframeNonUndo(Kind::POSX, key(30, 3.0f));
    std::unique_ptr<KvKeyframe> between(partAnime.newKeyframe_(Kind::POSX, 20));
    EXPECT_EQ(between->ipType, Ip::hermite);
    partAnime.addKeyframeNonUndo(Kind::POSY, key(30, 3.0f));
    std::unique_ptr<KvKeyframe> before(partAnime.newKeyframe_(Kind::POSY, 20));
    EXPECT_EQ(before->ipType, Ip::bezier);

    // An occupied time gives null from newKeyframe_ but the present key from getOrAddKeyframe, and
    // the list stays at two keys. At the free time 40 getOrAddKeyframe also files the key it
    // makes.
    EXPECT_EQ(partAnime.newKeyframe_(Kind::POSX, 10), nullptr);
    KvKeyframe* existing = partAnime.keyframe(Kind::POSX, 10);
    EXPECT_EQ(partAnime.getOrAddKeyframe(Kind::POSX, 10), existing);
    EXPECT_EQ(partAnime.keyframes(Kind::POSX)->size(), 2u);
    KvKeyframe* added = partAnime.getOrAddKeyframe(Kind::POSX, 40);
    EXPECT_EQ(partAnime.keyframe(Kind::POSX, 40), added);
}

TEST(PartAnime, AddingWithAValueCopiesIt)
{
    KvPartAnime partAnime;
    // The value lives on the stack, so the key must hold a copy; a key keeping this address would
    // dangle once the test returns.
    KvTAttrValue<float> value(8);
    KvKeyframe* k = partAnime.addKeyframeNonUndo(Kind::ALPH, 2, &value);
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k->value, &value);
    EXPECT_EQ(animtest::valueOf<float>(k), 8.0f);
    // Adding at an occupied time is refused with null, so callers must check the result before
    // using it.
    EXPECT_EQ(partAnime.addKeyframeNonUndo(Kind::ALPH, 2, &value), nullptr);
    // With a null value the key takes the list's value at that time. The only key is the one at 2,
    // so at 5 that is 8.
    KvKeyframe* plain = partAnime.addKeyframeNonUndo(Kind::ALPH, 5, nullptr);
    EXPECT_EQ(animtest::valueOf<float>(plain), 8.0f); // what the list shows there
}

TEST(PartAnime, TheCreationHookSeesEveryNewKey)
{
    Scene s;
    // The setup animation gets the only SCLX key, with value 2, while the list in s.keys is still
    // missing.
    s.setup->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::SCLX, key(0, 2.0f));
    // The hook is static and therefore shared by every part animation, which is why it is
    // installed through a scope object.
    kvtest::HookScope creation(&KvPartAnime::setOnCreateKeyHook,
                               &KvPartAnime::takeSetupAttrValue);
    // The hook copies the setup value 2 because s.keys has no SCLX key. The key made here isn't
    // filed, so it doesn't change that condition; the key filed at 9 does, and time 12 then takes
    // 4 from it.
    std::unique_ptr<KvKeyframe> taken(s.keys->newKeyframe_(Kind::SCLX, 5));
    EXPECT_EQ(animtest::valueOf<float>(taken.get()), 2.0f);
    s.keys->addKeyframeNonUndo(Kind::SCLX, key(9, 4.0f));
    std::unique_ptr<KvKeyframe> own(s.keys->newKeyframe_(Kind::SCLX, 12));
    EXPECT_EQ(animtest::valueOf<float>(own.get()), 4.0f); // the list has keys now

    // This replaces the hook while the scope object is still alive. Without it a POSX key would
    // get an interpolating type by default, so none has to come from the hook.
    KvPartAnime::setOnCreateKeyHook(&KvPartAnime::forceIpTypeNone);
    std::unique_ptr<KvKeyframe> none(s.keys->newKeyframe_(Kind::POSX, 1));
    EXPECT_EQ(none->ipType, Ip::none);
}

TEST(PartAnime, RemovingKeysDropsEmptyLists)
{
    KvPartAnime partAnime;
    partAnime.addKeyframeNonUndo(Kind::POSX, key(5, 1.0f));
    // The two numbers are the first and last time of the span to remove. Null comes back here
    // because the last key went and its list was dropped with it, so a list pointer held from
    // before would dangle.
    EXPECT_EQ(partAnime.removeKeyframeNonUndo(Kind::POSX, 5, 5), nullptr);
    EXPECT_FALSE(partAnime.hasKeyframe(Kind::POSX));

    partAnime.addKeyframeNonUndo(Kind::POSX, key(3, 1.0f));
    partAnime.addKeyframeNonUndo(Kind::POSX, key(5, 1.0f));
    partAnime.addKeyframeNonUndo(Kind::POSX, key(8, 1.0f));
    KvAttrKeyList* list = partAnime.keyframes(Kind::POSX);
    // A last time before the first one means a single key: of 3, 5 and 8 only 5 goes.
    EXPECT_EQ(partAnime.removeKeyframeNonUndo(Kind::POSX, 5, 3), list); // only the key at 5
    EXPECT_EQ(frames(*list), (std::vector<int>{3, 8}));
    // Null also means that nothing was removed, although the list is still there. Callers can't
    // take null as proof that the list is gone.
    EXPECT_EQ(partAnime.removeKeyframeNonUndo(Kind::POSX, 4, 2), nullptr); // nothing at 4
    EXPECT_EQ(frames(*list), (std::vector<int>{3, 8}));
    // The span 0 to 5 takes the key at 3 and leaves 8, so the list survives and is returned.
    EXPECT_EQ(partAnime.removeKeyframeNonUndo(Kind::POSX, 0, 5), list);
    EXPECT_EQ(frames(*list), std::vector<int>{8});
    EXPECT_EQ(partAnime.removeKeyframeNonUndo(Kind::POSY, 0, 5), nullptr);

    partAnime.removeAllKeyframesNonUndo(Kind::POSX);
    EXPECT_FALSE(partAnime.hasKeyframe(Kind::POSX));
    // A second call finds no list for the kind and has to accept that.
    partAnime.removeAllKeyframesNonUndo(Kind::POSX);
}

TEST(PartAnime, ShiftsEveryKind)
{
    KvPartAnime partAnime;
    partAnime.addKeyframeNonUndo(Kind::POSX, key(0, 1.0f));
    partAnime.addKeyframeNonUndo(Kind::POSX, key(10, 1.0f));
    partAnime.addKeyframeNonUndo(Kind::HIDE, key(12, true));
    // The start time is included: 10 becomes 15 and 12 becomes 17, while the key at 0 stays.
    EXPECT_TRUE(partAnime.moveKeyframesAfterOfAllAttrs(10, 5));
    EXPECT_EQ(frames(*partAnime.keyframes(Kind::POSX)), (std::vector<int>{0, 15}));
    EXPECT_EQ(frames(*partAnime.keyframes(Kind::HIDE)), std::vector<int>{17});
    // The form for one kind also takes negative shifts: 17 - 17 puts the key on frame 0.
    EXPECT_TRUE(partAnime.moveKeyframesAfter(Kind::HIDE, 0, -17));
    EXPECT_EQ(frames(*partAnime.keyframes(Kind::HIDE)), std::vector<int>{0});
}

TEST(PartAnime, ACopyHasItsOwnListsAndCounts)
{
    animtest::Cells cells;
    // A cell counts its references per part animation, so the original and its copy can be told
    // apart below.
    KvCell* face = cells.add("face");
    const auto count = [&](KvPartAnime* pa) { return animtest::Cells::count(face, pa); };
    Scene s;
    s.keys->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(0, face));
    s.keys->addKeyframeNonUndo(Kind::POSX, key(3, 1.0f));
    {
        // The copy goes to another animation, but with null as the last argument it keeps the part
        // of its source. It lives in an inner block so that its destruction can be checked as
        // well.
        KvPartAnime copy(*s.keys, s.setup, nullptr);
        EXPECT_EQ(copy.animation(), s.setup);
        EXPECT_EQ(copy.part(), s.arm);
        ASSERT_NE(copy.keyframes(Kind::POSX), s.keys->keyframes(Kind::POSX));
        EXPECT_EQ(copy.keyframes(Kind::POSX)->partAnime(), &copy);
        EXPECT_EQ(s.keys->keyframes(Kind::POSX)->partAnime(), s.keys);
        EXPECT_NE(copy.keyframe(Kind::POSX, 3), s.keys->keyframe(Kind::POSX, 3));
        // Copying the cell key registers the cell under the copy with a count of its own; it
        // doesn't raise the original's count to 2.
        EXPECT_EQ(count(&copy), 1);
        EXPECT_EQ(count(s.keys), 1);
    }
    // The copy is gone here and has taken its entry with it, which leaves one entry in the cell's
    // table, that of s.keys.
    EXPECT_EQ(count(s.keys), 1);
    EXPECT_EQ(face->animeReferenceCounts().size(), 1u);
}

TEST(PartAnime, ListsTheCellMapsItsKeysUse)
{
    animtest::Cells cells;
    KvCell* face = cells.add("face");
    KvCell* hand = cells.add("hand");
    // This cell is never added to a cell map, so it has a name but no map to report.
    KvCell loose;
    loose.setName("loose");
    KvCell* lost = cells.add("lost");
    Scene s;
    s.keys->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(0, face));
    s.keys->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(1, hand));
    // The key notes map id 3 beside its cell pointer. Once the cell is removed, that id is the
    // only trace of the map it came from.
    KvKeyframe* gone = animtest::cellKey(2, lost);
    animtest::valueOf<KvCellAnime>(gone).mapId = 3;
    s.keys->addKeyframeNonUndo(Kind::CELL, gone);
    s.keys->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(3, &loose));
    s.keys->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(4, nullptr));
    KvShaderAnime shader;
    // Shader values can refer to cells too, so this key counts as one more use of hand.
    shader.setCell(1, hand);
    s.keys->addKeyframeNonUndo(Kind::SHDR, new KvKeyframe(5, new KvTAttrValue<KvShaderAnime>(shader)));
    // Removal comes after the keys are filed, so the key at 2 has its reference cleared while it
    // is in use.
    cells.remove(lost);

    kvtest::LogLines log;
    std::vector<KvCellMap*> maps;
    std::set<int> lostIds;
    s.keys->getUsedCellMaps(&maps, &lostIds);
    // The map appears once for each use: the cell keys at 0 and 1 and the shader key at 5.
    // Duplicates are not merged, so a caller who wants distinct maps has to do that.
    EXPECT_EQ(maps, std::vector<KvCellMap*>(3, &cells.map));
    // The key at 4 has no cell either, but it never got a map id, so it adds a log line and no
    // lost id.
    EXPECT_EQ(lostIds, std::set<int>{3});
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "2:Cell reference is NULL. probably deleted. part: arm time:2",
                             "2:Cell 'loose' doesn't belong to any cell map are excluded.",
                             "2:Cell reference is NULL. probably deleted. part: arm time:4"}));
}

TEST(PartAnime, DeformKeysOfAMeshPartTakeTheSetupMeshSize)
{
    animtest::Cells cells;
    KvCell* mesh = cells.add("mesh");
    mesh->meshPointList.resize(4);
    animtest::Pack pack;
    KvPart* body = animtest::addPart(pack.model, "body", KvPartType::mesh);
    KvAnimation* setup = pack.add("Setup", true);
    KvAnimation* walk = pack.add("walk");
    // Only the setup animation has a cell key. The vertex count of 4 must therefore come from
    // there, as walk has none to offer.
    setup->createPartAnime(body, -1)->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(0, mesh));
    KvPartAnime* keys = walk->createPartAnime(body, -1);
    // Each pair is a time and a number of offsets: one too many, one too few and one that fits the
    // four mesh points.
    for (const auto& [time, count] : {std::pair{0, 6}, {1, 2}, {2, 4}}) {
        KvDeformAttr deform;
        for (int i = 0; i < count; ++i)
            deform.verticeChgList.push_back(KvVector2(float(i + 1), 1));
        keys->addKeyframeNonUndo(Kind::DEFM, new KvKeyframe(time, new KvTAttrValue<KvDeformAttr>(deform)));
    }
    kvtest::LogLines log;
    // True means that something was corrected. Six offsets are cut to the first four, two are
    // filled up with zero offsets, and the four at time 2 stay as they are.
    EXPECT_TRUE(keys->fixToData());
    const auto offsets = [&](int t) {
        return animtest::valueOf<KvDeformAttr>(keys->keyframe(Kind::DEFM, t)).verticeChgList;
    };
    EXPECT_EQ(offsets(0), (std::vector<KvVector2>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(offsets(1), (std::vector<KvVector2>{{1, 1}, {2, 1}, {0, 0}, {0, 0}}));
    EXPECT_EQ(offsets(2), (std::vector<KvVector2>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // One line is logged per corrected key, so the key that fits adds none.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "2:An error was found in the number of vertices of the deform "
                            "attribute. This data has been corrected. animation name = walk  / "
                            "part name = body");
    EXPECT_FALSE(keys->fixToData()); // all good now

    body->type = KvPartType::normal;
    EXPECT_FALSE(keys->fixToData());
}

TEST(PartAnime, WritesItsPartNameAndListsInKindOrder)
{
    Scene s;
    // Keys are added with POSY first; the expected text has POSX first because lists are written
    // in kind order.
    s.keys->addKeyframeNonUndo(Kind::POSY, key(2, 1.0f));
    s.keys->addKeyframeNonUndo(Kind::POSX, key(1, 1.0f));
    const std::string text = written([&](KvXmlOArchive& ar) { EXPECT_TRUE(s.keys->save(ar, 0)); });
    EXPECT_EQ(text, "<partName>arm</partName><attributes>"
                    "<attribute tag=\"POSX\"><key time=\"1\"><value>1</value></key></attribute>"
                    "<attribute tag=\"POSY\"><key time=\"2\"><value>1</value></key></attribute>"
                    "</attributes>");
    // Saving must not leave the static pointing at this object after it returns.
    EXPECT_EQ(KvPartAnime::sSerializingInstance, nullptr);
}

TEST(PartAnime, ReadsItsListsAndDropsEmptyOnes)
{
    Scene s;
    kvtest::LogLines log;
    bool ok = false;
    // The file names POSX twice, has one unknown tag and one list without keys, and still loads.
    const auto read = readPartAnime(
        s,
        "<partAnime><partName>arm</partName><attributes>" +
            attribute("POSX", floatKey(1, 1)) + attribute("XXXX", floatKey(1, 1)) +
            attribute("POSX", floatKey(2, 2) + floatKey(3, 3)) + attribute("ALPH", "") +
            "</attributes></partAnime>",
        &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read->part(), s.arm);
    EXPECT_EQ(read->attrKeyListDic().size(), 1u);
    // The second POSX list replaces the first instead of merging with it, so the key at 1 is gone.
    EXPECT_EQ(frames(*read->keyframes(Kind::POSX)), (std::vector<int>{2, 3}));
    // An unknown tag is logged twice: once for the missing trait, then as an empty list of the
    // invalid kind, although its element did hold a key.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"2:Not found attrTrait:XXXX",
                                        "1:Igonored an empty key list. part:arm attribute:invalid",
                                        "1:Igonored an empty key list. part:arm attribute:ALPH"}));
    // The flag is set after a read that dropped lists, since the data in memory no longer matches
    // the file.
    EXPECT_TRUE(s.pack.changedWhileLoading);
}

TEST(PartAnime, ReadingFailures)
{
    Scene s;
    kvtest::LogLines log;
    bool ok = true;
    // An unknown part name is no failure: the keys load, the part stays null and one line is
    // logged.
    auto read = readPartAnime(s, "<partAnime><partName>leg</partName><attributes>" +
                                     attribute("POSX", floatKey(1, 1)) +
                                     "</attributes></partAnime>",
                              &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read->part(), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "2:Not found part leg referenced from partAnime."});

    // A missing attributes element, in contrast, makes the load fail.
    read = readPartAnime(s, "<partAnime><partName>arm</partName></partAnime>", &ok);
    EXPECT_FALSE(ok);

    log.lines.clear();
    // The key of POSY has no value element, which fails the load. POSX was read before it and
    // stays, so an object whose load failed may be partly filled.
    read = readPartAnime(s, "<partAnime><partName>arm</partName><attributes>" +
                                attribute("POSX", floatKey(1, 1)) +
                                attribute("POSY", "<key time=\"1\"/>") +
                                "</attributes></partAnime>",
                         &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(read->hasKeyframe(Kind::POSX));
    ASSERT_FALSE(log.lines.empty());
    // Only the last line is compared, so lines logged earlier during the same read don't matter.
    EXPECT_EQ(log.lines.back(), "3:Failed to read attribute: count:1");
}

TEST(PartAnimeDeathTest, ProgrammingErrorsEndTheProgram)
{
    KvPartAnime partAnime;
    // 49 is the first number past the kinds. EXPECT_DEATH runs the statement in a child process
    // and matches its error output, so the object here stays usable for the next check.
    EXPECT_DEATH(partAnime.keyframes(static_cast<Kind>(49)), "keyframes: Assertion");
    EXPECT_DEATH(partAnime.hasKeyframe(Kind::invalid), "hasKeyframe: Assertion");
    // Shifting a kind that has no list is an error of the caller, unlike removing its keys. The
    // parentheses are escaped because the expected text is a regular expression.
    EXPECT_DEATH(partAnime.moveKeyframesAfter(Kind::POSX, 0, 1),
                 "attrKeyListDic_.find\\(attr\\) != attrKeyListDic_.end\\(\\)");
    // A bare part animation has no part, and saving needs one for the part name.
    EXPECT_DEATH(written([&](KvXmlOArchive& ar) { partAnime.save(ar, 0); }), "part_ != nullptr");
}

namespace {
// What the lists of every kind are as the map files them: found by kind, flagged, and walked
// contiguously in kind order.
void expectListsAsFiled(const KvPartAnime& partAnime)
{
    // The map is the reference here. The contiguous list and the lookups by kind are compared with
    // it, so an edit that updates one and forgets another shows up.
    std::vector<KvAttrKeyList*> inOrder;
    for (const auto& [kind, list] : partAnime.attrKeyListDic())
        inOrder.push_back(list);
    EXPECT_EQ(partAnime.keyLists(), inOrder);
    // Kinds without a list are checked too, which catches an entry left behind after a list was
    // dropped.
    for (int k = 0; k < 49; ++k) {
        const auto it = partAnime.attrKeyListDic().find(static_cast<Kind>(k));
        KvAttrKeyList* filed = it == partAnime.attrKeyListDic().end() ? nullptr : it->second;
        EXPECT_EQ(partAnime.keyframes(static_cast<Kind>(k)), filed) << k;
        EXPECT_EQ(partAnime.hasKeyframe(static_cast<Kind>(k)), filed != nullptr) << k;
    }
}
} // namespace

TEST(PartAnime, FindsTheListOfEveryKindAfterEveryChangeOfItsLists)
{
    Scene s;
    KvPartAnime* p = s.keys;
    // Between the detach step and the attach step this variable alone holds the list, so the two
    // steps must stay adjacent and in this order.
    KvAttrKeyList* detached = nullptr;
    // The copy and the loaded object are owned out here because p goes on pointing at them after
    // the step that made them.
    std::unique_ptr<KvPartAnime> copy;
    std::unique_ptr<KvPartAnime> read;
    // The steps run in order on one object, each starting from what the last one left. They take
    // the pointer by reference so that a step can switch the following ones to another object.
    const std::pair<const char*, std::function<void(KvPartAnime*&)>> changes[] = {
        {"first and last kinds", [&](KvPartAnime*& at) {
             // The highest kind goes in before the lowest, so the second list has to be placed in
             // front of the first.
             at->addKeyframeNonUndo(Kind(48), 1, nullptr);
             at->addKeyframeNonUndo(Kind(0), 1, nullptr);
         }},
        {"kinds out of order", [&](KvPartAnime*& at) {
             // These kinds land between 0 and 48 in mixed order, which forces insertions at
             // several positions.
             for (const int k : {30, 7, 22, 1, 47, 13})
                 at->addKeyframeNonUndo(Kind(k), 2, nullptr);
         }},
        {"an empty list", [&](KvPartAnime*& at) { at->keyListNonUndo(Kind(40)); }},
        {"a second key in a list", [&](KvPartAnime*& at) { at->addKeyframeNonUndo(Kind(7), 5, nullptr); }},
        {"a key removed, its list kept", [&](KvPartAnime*& at) { at->removeKeyframeNonUndo(Kind(7), 5, 5); }},
        {"a list dropped with its last key", [&](KvPartAnime*& at) { at->removeKeyframeNonUndo(Kind(22), 2, 2); }},
        {"a list removed", [&](KvPartAnime*& at) { at->removeAllKeyframesNonUndo(Kind(0)); }},
        {"a list detached", [&](KvPartAnime*& at) { detached = at->detachKeyList_(Kind(30)); }},
        {"the list attached again", [&](KvPartAnime*& at) { at->attachKeyList_(detached); }},
        {"a copy", [&](KvPartAnime*& at) {
             copy = std::make_unique<KvPartAnime>(*at, s.walk, nullptr);
             at = copy.get();
         }},
        {"read from a file", [&](KvPartAnime*& at) {
             bool ok = false;
             // The file has POSY before POSX and an empty ALPH list, so both ordering and dropping
             // take place during the load.
             read = readPartAnime(s,
                                  "<partAnime><partName>arm</partName><attributes>" +
                                      attribute("POSY", floatKey(1, 1)) +
                                      attribute("POSX", floatKey(2, 2)) + attribute("ALPH", "") +
                                      "</attributes></partAnime>",
                                  &ok);
             // A failure leaves only this lambda; at then still points at the copy.
             ASSERT_TRUE(ok);
             at = read.get();
         }},
        {"every list cleared", [&](KvPartAnime*& at) { at->clearAllKeyFrames(); }},
    };
    for (const auto& [what, change] : changes) {
        // Puts the name of the step into each failure message, as the checks themselves are the
        // same for every step.
        SCOPED_TRACE(what);
        change(p);
        expectListsAsFiled(*p);
    }
}

TEST(PartAnime, TheReadersPartNamesFindWhatTheModelFinds)
{
    // A tree whose names repeat at several depths while parts are renamed behind the model's
    // back: the model finds the first in its walk.
    KvModel model;
    struct Made {
        const char* name;
        int parent; // index into made; -1: the top level
    };
    // A parent must come before its children, since made is filled in this order. "dup" stands
    // below a, below the inner b and at the top level, so a lookup that walks in another order
    // than the model finds a different part.
    const Made layout[] = {{"a", -1}, {"dup", 0}, {"b", 0}, {"dup", 2}, {"c", 2},
                           {"dup", -1}, {"b", -1}, {"d", 4}, {"c", -1}};
    std::vector<KvPart*> made;
    for (const Made& m : layout) {
        auto* part = new KvPart;
        // Parts are added under unique names, and the repeated ones are set only after the tree is
        // complete.
        part->setName("unique" + std::to_string(made.size()));
        model.addPart(m.parent < 0 ? nullptr : made[size_t(m.parent)], part, KvNodeOffset::cbtm);
        made.push_back(part);
    }
    for (size_t i = 0; i < made.size(); ++i)
        made[i]->setName(layout[i].name);
    // Built after the renaming, so it collects the names as they are now.
    const KvPartAnime::PartNames names(&model);
    EXPECT_EQ(names.model, &model);
    // These cover names that should miss, among them "unique0", under which the first part was
    // added but which it no longer bears.
    std::set<std::string> asked = {"missing", "", "unique0"};
    for (const Made& m : layout)
        asked.insert(m.name);
    if (model.rootPart())
        asked.insert(model.rootPart()->name());
    for (const std::string& name : asked) {
        // The model's answer is the expected one even where it is null.
        EXPECT_EQ(names.find(name), model.findPart(name)) << name;
    }
    EXPECT_TRUE(KvPartAnime::PartNames(nullptr).parts.empty());
    // The model files parts by the names they were added under.
    for (size_t i = 0; i < made.size(); ++i)
        made[i]->setName("unique" + std::to_string(i));
}
