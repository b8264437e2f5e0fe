/*
 * Exercises KvAttrKeyList, which files keyframes by frame: searching, range operations, moving,
 * creating, counting cells, saving and loading. Many tests start from listAt, where each key's
 * value equals its frame, so the frames left over show what an operation did. Load tests go
 * through readList, which sets up the loading state around load, then compare the surviving keys,
 * the log lines and the pack's changedWhileLoading flag. Ownership runs through it all: addKey
 * hands a key to the list, while takeKeys, takeAllKeys and removeKey with false let it go
 * undeleted, so the test must then own it.
 */
#include "model/anim/attrkeylist.h"

#include "animationtestsupport.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/options/option.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <memory>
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

// A POSX list without owner holding float keys at the frames (value = frame).
std::unique_ptr<KvAttrKeyList> listAt(std::initializer_list<int> at)
{
    auto list = std::make_unique<KvAttrKeyList>(Kind::POSX, nullptr);
    for (const int f : at)
        list->addKey(key(f, static_cast<float>(f)));
    return list;
}

// Turns a search result into a plain number, so that a missing key compares like any frame. Frames
// in these tests go no lower than -10, so -100 cannot be mistaken for a key.
int frameOf(const KvKeyframe* k) { return k ? k->time : -100; }

// The lists read belong to the arm's part animation in "walk", of 60 frames.
struct Owner : animtest::Scene {
    // The base Scene is built before partAnime, so keys is already set when it is copied here.
    Owner() : Scene(60), partAnime(keys) {}
    KvPartAnime* partAnime;
};

// Reads body's "attribute" element into list while the owner's animation and pack are read.
bool readList(Owner& owner, KvAttrKeyList& list, const std::string& body)
{
    bool ok = false;
    // The pack's flag and the static instance are the context of a load; both must be set before
    // load runs, since the list itself is not told which animation is being read.
    owner.pack.serializing = true;
    KvAnimation::sSerializingInstance = owner.walk;
    readBody(body, [&](KvXmlIArchive& ar) {
        const auto previous = ar.pushNode("attribute");
        // A failing ASSERT returns from the lambda only: ok stays false and the two resets below
        // still run.
        ASSERT_TRUE(previous);
        ok = list.load(ar, 0);
        ar.popNode(previous);
    });
    // The instance is static, so leaving it set would carry this owner's animation over into later
    // tests.
    KvAnimation::sSerializingInstance = nullptr;
    owner.pack.serializing = false;
    return ok;
}

// to_string writes six decimals, so keyXml(4, 2) holds the value text 2.000000. No ipType is
// written.
std::string keyXml(int time, float value)
{
    return "<key time=\"" + std::to_string(time) + "\"><value>" + std::to_string(value) +
           "</value></key>";
}
} // namespace

TEST(KeyList, SearchesByFrame)
{
    const auto list = listAt({0, 10, 20});
    // left and right are strict, leftEqual also accepts the frame itself. At 10 that gives left 0,
    // leftEqual 10 and right 20; at 15, where no key stands, left and leftEqual both give 10.
    struct Case {
        int f;
        int equal, left, leftEqual, right;
    };
    const int none = -100;
    for (const Case& c : {Case{10, 10, 0, 10, 20}, Case{0, 0, none, 0, 10},
                          Case{20, 20, 10, 20, none}, Case{-5, none, none, none, 0},
                          Case{25, none, 20, 20, none}, Case{15, none, 10, 10, 20}}) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(frameOf(list->equalKey(c.f)), c.equal);
        EXPECT_EQ(frameOf(list->leftKey(c.f)), c.left);
        EXPECT_EQ(frameOf(list->leftEqualKey(c.f)), c.leftEqual);
        EXPECT_EQ(frameOf(list->rightKey(c.f)), c.right);
        // The iterator forms report a missing key by end(), where the pointer forms return null;
        // both must agree on every case.
        const auto end = list->keyframeDic().end();
        EXPECT_EQ(list->leftEqualKeyIter(c.f) == end, c.leftEqual == none);
        EXPECT_EQ(list->rightKeyIter(c.f) == end, c.right == none);
    }
    EXPECT_EQ(frameOf(list->topKey()), 0);
    EXPECT_EQ(frameOf(list->btmKey()), 20);
    EXPECT_EQ(list->lastKeyTime(), 20);

    // An empty list answers -1 as its last key time, which keeps it apart from a list whose only
    // key is at frame 0.
    const auto empty = listAt({});
    EXPECT_EQ(empty->lastKeyTime(), -1);
    EXPECT_EQ(empty->topKey(), nullptr);
    EXPECT_EQ(empty->btmKey(), nullptr);
}

TEST(KeyList, RangesOfRemovalAndEnumeration)
{
    struct Case {
        int from, to;
        std::vector<int> left;
    };
    // Both ends belong to the range and may come in either order, so 15..5 removes the same keys
    // as 5..15. A second frame of -1 leaves the range open: 5..-1 keeps only frame 0, and -1..-1
    // removes everything.
    for (const Case& c : {Case{5, 15, {0, 20}}, Case{15, 5, {0, 20}}, Case{5, -1, {0}},
                          Case{-1, -1, {}}, Case{21, 30, {0, 5, 10, 15, 20}}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        auto list = listAt({0, 5, 10, 15, 20});
        // The 99 is there beforehand to show that enumKeyTimes appends to the vector rather than
        // clearing it.
        std::vector<int> times{99};
        list->enumKeyTimes(&times, c.from, c.to);
        std::vector<KvKeyframe*> keys;
        list->enumKeys(&keys, c.from, c.to);
        // The enumerations must come before the removal. Afterwards only the number of pointers in
        // keys is used, never the keys behind them.
        list->removeKeys(c.from, c.to);
        EXPECT_EQ(frames(*list), c.left);
        // The enumerations append what removal took, in frame order.
        EXPECT_EQ(times.front(), 99);
        // Less the leading 99, the keys enumerated and the keys left make up the five. For 5..15
        // that is 4 - 1 + 2.
        EXPECT_EQ(times.size() - 1 + c.left.size(), 5u);
        EXPECT_EQ(keys.size(), times.size() - 1);
    }
}

TEST(KeyList, TakingKeysTogetherTakesOnlyThoseFiledAndKeepsTheOthersInOrder)
{
    struct Case {
        const char* name;
        std::vector<int> take; // frames of the list's keys to take, in this order
        bool withStranger;     // and a key of the same frame that is not in the list
        std::vector<int> left;
        // Each key taken, with the nearest key before it that stays (-100 for none).
        std::vector<std::pair<int, int>> seen;
    };
    const int none = -100;
    // The callback runs in frame order whatever the order of the request. Taking 15 then 5 reports
    // 5 first, with 0 staying before it, then 15 with 10. A key that is itself taken does not
    // count as staying: for 5 and 10, both report 0.
    for (const Case& c : {
             Case{"in order", {5, 10}, false, {0, 15, 20}, {{5, 0}, {10, 0}}},
             Case{"out of order", {15, 5}, false, {0, 10, 20}, {{5, 0}, {15, 10}}},
             Case{"from the first", {0, 5, 20}, false, {10, 15}, {{0, none}, {5, none}, {20, 15}}},
             Case{"every key", {0, 5, 10, 15, 20}, false, {}, {{0, none}, {5, none}, {10, none},
                                                             {15, none}, {20, none}}},
             Case{"a stranger among them", {10}, true, {0, 5, 15, 20}, {{10, 5}}},
             Case{"none", {}, false, {0, 5, 10, 15, 20}, {}},
         }) {
        SCOPED_TRACE(c.name);
        auto list = listAt({0, 5, 10, 15, 20});
        std::vector<KvKeyframe*> keys;
        std::vector<std::unique_ptr<KvKeyframe>> taken;
        for (int f : c.take) {
            keys.push_back(list->equalKey(f));
            // From here until takeKeys the list and taken both point at the same keys. The list
            // must have let go of them before this round ends, when taken deletes them.
            taken.emplace_back(keys.back());
        }
        // It shares frame 10 with a filed key but is another object, so takeKeys has to tell keys
        // apart by pointer and not by frame. Placed first, it is met before the real one.
        std::unique_ptr<KvKeyframe> stranger(key(10, 1.0f));
        if (c.withStranger)
            keys.insert(keys.begin(), stranger.get());
        std::vector<std::pair<int, int>> seen;
        const size_t count = list->takeKeys(keys, [&](KvKeyframe* out, KvKeyframe* keptBefore) {
            seen.emplace_back(out->time, frameOf(keptBefore));
        });
        // Only keys found in the list count: with the stranger two pointers go in and 1 comes
        // back.
        EXPECT_EQ(count, c.take.size());
        EXPECT_EQ(frames(*list), c.left);
        EXPECT_EQ(seen, c.seen);
        // The lookup by frame must still find each key that stayed, not just the enumeration.
        for (int f : c.left)
            EXPECT_EQ(frameOf(list->equalKey(f)), f);
    }
}

TEST(KeyList, ExistsKeysLooksFromTheFirstFrameUpToTheGreaterOne)
{
    const auto list = listAt({5, 20});
    // The range runs from the first frame to the greater of the two, both included: (0, 5) looks
    // at 0..5 and finds the key at 5, while (5, -1) looks at frame 5 alone.
    EXPECT_TRUE(list->existsKeys(5, -1));
    EXPECT_FALSE(list->existsKeys(6, -1)); // -1 is no open end here
    // The ends are not swapped as they are in removeKeys: 15..15 is searched, so the key at 5 is
    // not found.
    EXPECT_FALSE(list->existsKeys(15, 5));
    EXPECT_TRUE(list->existsKeys(20, 5));
    EXPECT_TRUE(list->existsKeys(0, 5));
    EXPECT_FALSE(list->existsKeys(6, 19));
}

TEST(KeyList, MovingKeysFilesThemUnderTheirNewFrames)
{
    struct Case {
        int f, offset;
        std::vector<int> after;
    };
    // Keys at or after the given frame move, those before it stay: from 10 by -5, 10 and 20 go to
    // 5 and 15 while 0 stays. A start past the last key moves nothing and still succeeds, and
    // frames may become negative.
    for (const Case& c : {Case{10, 5, {0, 15, 25}}, Case{10, -5, {0, 5, 15}},
                          Case{30, 5, {0, 10, 20}}, Case{10, 0, {0, 10, 20}},
                          Case{0, 1, {1, 11, 21}}, Case{-5, -10, {-10, 0, 10}}}) {
        SCOPED_TRACE(std::to_string(c.f) + "+" + std::to_string(c.offset));
        auto list = listAt({0, 10, 20});
        EXPECT_TRUE(list->moveKeysAfter(c.f, c.offset));
        EXPECT_EQ(frames(*list), c.after);
        // A frame is held twice, as the dictionary's key and as the keyframe's time. A move has to
        // change both, or searches and the keys themselves would disagree.
        for (const auto& [frame, k] : list->keyframeDic())
            EXPECT_EQ(k->time, frame);
    }
}

TEST(KeyList, AShiftOntoAKeyThatStaysIsRefused)
{
    auto list = listAt({0, 10, 20});
    kvtest::LogLines log;
    // Moving by -10 would put the key of frame 10 onto frame 0, where a key stays. The whole move
    // is refused, so the key at 20 does not move either.
    EXPECT_FALSE(list->moveKeysAfter(10, -10));
    EXPECT_EQ(frames(*list), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(animtest::valueOf<float>(list->equalKey(0)), 0.0f);
    ASSERT_EQ(log.lines.size(), 1u);
    // Searching from position 0 backwards can only match at the start, so a result of 0 means that
    // the line begins with this text. What follows it is left open.
    EXPECT_EQ(log.lines[0].rfind("2:Keys from frame 10 were not moved by -10", 0), 0u)
        << log.lines[0];
    // Passing over a key that stays is no collision.
    EXPECT_TRUE(list->moveKeysAfter(10, -15));
    // The key from 10 lands on -5 and the one from 20 on 5, on either side of the key at 0.
    EXPECT_EQ(frames(*list), (std::vector<int>{-5, 0, 5}));
}

TEST(KeyList, CreatedKeysTakeTheShownValueAndTheLeftType)
{
    KvCurveParameterSettings& handles = KvOption::getInstance()->curveParameterSettings;
    // The options are one shared instance, so the settings are copied here by value and put back
    // at the end; other tests would otherwise see the changed handles.
    const KvCurveParameterSettings saved = handles;
    handles.frame = 2;
    handles.syncHandles = false;

    KvAttrKeyList list(Kind::POSX, nullptr);
    list.addKey(key(0, 0.0f, Ip::bezier));
    list.addKey(key(10, 10.0f));
    // A frame that already holds a key yields null instead of a second key.
    EXPECT_EQ(list.createKey(Kind::POSX, 10), nullptr);

    // createKey only builds the key and leaves it out of the list, so the caller owns the result.
    std::unique_ptr<KvKeyframe> made(list.createKey(Kind::POSX, 5));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->time, 5);
    EXPECT_EQ(made->ipType, Ip::bezier);
    // The one setting, 2, gives both handles: the start time gets it as it is and the end time
    // gets it negated.
    EXPECT_EQ(made->curve.startTime, 2);
    EXPECT_EQ(made->curve.endTime, -2);
    EXPECT_FALSE(made->curve.syncStartEnd);
    float shown = 0;
    list.value(5, &shown);
    EXPECT_EQ(animtest::valueOf<float>(made.get()), shown);
    EXPECT_EQ(list.equalKey(5), nullptr); // not filed

    // Before every key: type none, the first key's value.
    std::unique_ptr<KvKeyframe> early(list.createKey(Kind::POSX, -3));
    EXPECT_EQ(early->ipType, Ip::none);
    // syncHandles is still false here, yet the key says true: with no key to its left, the handle
    // settings are not taken over.
    EXPECT_TRUE(early->curve.syncStartEnd);
    EXPECT_EQ(animtest::valueOf<float>(early.get()), 0.0f);
    handles = saved;
}

TEST(KeyList, CreatedKeysTellWhetherAKeyStandsBefore)
{
    KvAttrKeyList list(Kind::POSX, nullptr);
    list.addKey(key(0, 0.0f, Ip::bezier));
    list.addKey(key(10, 10.0f));
    const struct {
        int frame;
        bool left;
    } cases[] = {{-3, false}, {5, true}, {11, true}};
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected answer, so a call that never writes it
        // fails.
        bool hasLeft = !c.left;
        std::unique_ptr<KvKeyframe> made(list.createKey(Kind::POSX, c.frame, &hasLeft));
        ASSERT_NE(made, nullptr) << c.frame;
        EXPECT_EQ(hasLeft, c.left) << c.frame;
        // leftKey is dereferenced only where a left key is expected; at -3 it would be null.
        EXPECT_EQ(made->ipType, c.left ? list.leftKey(c.frame)->ipType : Ip::none) << c.frame;
    }
    bool untouched = true;
    EXPECT_EQ(list.createKey(Kind::POSX, 0, &untouched), nullptr);
}

TEST(KeyList, ValuesThatDoNotEvaluateKeepTheirDefaultInNewKeys)
{
    KvAttrKeyList list(Kind::USER, nullptr);
    KvUserAnime user;
    user.integer = 9;
    list.addKey(new KvKeyframe(0, new KvTAttrValue<KvUserAnime>(user)));
    std::unique_ptr<KvKeyframe> made(list.createKey(Kind::USER, 4));
    // The key at 0 holds 9, yet the new key at 4 holds 0: a user value is not carried on from the
    // left key as a float is.
    EXPECT_EQ(animtest::valueOf<KvUserAnime>(made.get()).integer, 0);
}

TEST(KeyList, CellKeysCountTheirOwnerInTheirCells)
{
    animtest::Cells cells;
    KvCell* a = cells.add("a");
    KvCell* b = cells.add("b");
    Owner owner;
    KvPartAnime* pa = owner.partAnime;
    const auto count = [&](KvCell* cell) { return animtest::Cells::count(cell, pa); };

    KvAttrKeyList list(Kind::CELL, pa);
    for (int f : {0, 1, 2, 3})
        list.addKey(animtest::cellKey(f, a));
    // Each key counts once for the part animation, so four keys on one cell make 4, while
    // getAnimeReferences names the animation a single time.
    EXPECT_EQ(count(a), 4);
    std::vector<KvAnimation*> users;
    EXPECT_EQ(a->getAnimeReferences(users), 1);
    EXPECT_EQ(users, std::vector<KvAnimation*>{owner.walk});
    list.removeKey(0, true);
    EXPECT_EQ(count(a), 3);
    std::unique_ptr<KvKeyframe> takenOver;
    {
        // The pointer must be fetched before the removal, since equalKey no longer finds the key
        // afterwards. With false the key survives, and takenOver becomes its owner.
        KvKeyframe* k = list.equalKey(1);
        EXPECT_TRUE(list.removeKey(1, false));
        takenOver.reset(k);
    }
    EXPECT_EQ(count(a), 2);
    // A range removal withdraws too, so no cell keeps counting keys that are gone.
    list.removeKeys(2, 2);
    EXPECT_EQ(count(a), 1);
    // So do keys taken together.
    {
        std::unique_ptr<KvKeyframe> extra(animtest::cellKey(7, a));
        list.addKey(extra.get());
        EXPECT_EQ(count(a), 2);
        KvKeyframe* const both[] = {list.equalKey(3), extra.get()};
        // third takes over key 3 before takeKeys lets it go; extra already owns key 7. The key at
        // 3 is then filed again and must be counted again.
        std::unique_ptr<KvKeyframe> third(both[0]);
        EXPECT_EQ(list.takeKeys(both), 2u);
        EXPECT_EQ(count(a), 0);
        list.addKey(third.release());
        EXPECT_EQ(count(a), 1);
    }
    // And every key taken at once.
    {
        // takeAllKeys deletes nothing, so kept stays valid and can be filed again, while extra
        // deletes the key of frame 8.
        KvKeyframe* const kept = list.equalKey(3);
        std::unique_ptr<KvKeyframe> extra(animtest::cellKey(8, a));
        list.addKey(extra.get());
        EXPECT_EQ(count(a), 2);
        list.takeAllKeys();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(count(a), 0);
        list.addKey(kept);
        EXPECT_EQ(count(a), 1);
    }
    {
        // A copied list holds keys of its own and counts them too, and its destruction at the end
        // of the block withdraws just those.
        KvAttrKeyList copy(list);
        EXPECT_EQ(count(a), 2);
    }
    EXPECT_EQ(count(a), 1);
    list.initialize();
    // When the last key goes, the part animation's entry disappears from the cell altogether
    // instead of staying at 0.
    EXPECT_TRUE(a->animeReferenceCounts().empty());

    // Shader keys count both slots; a list without owner counts nothing.
    KvShaderAnime shader;
    shader.setCell(0, a);
    shader.setCell(1, b);
    {
        KvAttrKeyList shaders(Kind::SHDR, pa);
        shaders.addKey(new KvKeyframe(0, new KvTAttrValue<KvShaderAnime>(shader)));
        EXPECT_EQ(count(a), 1);
        EXPECT_EQ(count(b), 1);
        KvAttrKeyList orphan(Kind::SHDR, nullptr);
        orphan.addKey(new KvKeyframe(0, new KvTAttrValue<KvShaderAnime>(shader)));
        // The one entry belongs to pa's list; the orphan's key on the same cell has added none.
        EXPECT_EQ(a->animeReferenceCounts().size(), 1u);
    }
    EXPECT_TRUE(a->animeReferenceCounts().empty());
    EXPECT_TRUE(b->animeReferenceCounts().empty());

    // A cell that is gone is skipped.
    KvAttrKeyList gone(Kind::CELL, pa);
    gone.addKey(animtest::cellKey(0, b));
    // The cell goes first, while a key still refers to it, so emptying the list has to cope with a
    // cell it can no longer reach.
    cells.remove(b);
    gone.initialize();
    EXPECT_TRUE(gone.empty());
}

TEST(KeyList, WritesItsTagAndKeysInFrameOrder)
{
    // The keys are added out of order on purpose of the check: the text must follow the frames,
    // not the order of adding.
    auto list = listAt({20, 0, 10});
    const std::string text = written([&](KvXmlOArchive& ar) {
        const auto previous = KvXmlOArchive::pushNode_(ar, "attribute");
        EXPECT_TRUE(list->save(ar, 0));
        KvXmlOArchive::popNode_(ar, previous);
    });
    EXPECT_EQ(text, "<attribute tag=\"POSX\"><key time=\"0\"><value>0</value></key>"
                    "<key time=\"10\"><value>10</value></key>"
                    "<key time=\"20\"><value>20</value></key></attribute>");
    // This static must be null again once save returns, or keys read or written later would be
    // tied to this list.
    EXPECT_EQ(KvAttrKeyList::serializingInstance, nullptr);
}

TEST(KeyList, ReadingDropsKeysAtOrPastTheFrameCount)
{
    Owner owner;
    kvtest::LogLines log;
    KvAttrKeyList list(Kind::CELL, owner.partAnime);
    // With 60 frames the valid ones are 0 to 59, so the key at 60 is the first to be dropped. The
    // load still succeeds, but marks the pack as changed, as the keys no longer match what was
    // read.
    EXPECT_TRUE(readList(owner, list,
                         "<attribute tag=\"POSX\">" + keyXml(0, 1) + keyXml(30, 2) +
                             keyXml(60, 3) + "</attribute>"));
    // The tag overrides the kind the list was made with.
    EXPECT_EQ(list.attrKind(), Kind::POSX);
    EXPECT_EQ(frames(list), (std::vector<int>{0, 30}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"2:Out of range key was eliminated at 60 in "
                                                  "rel/anime/hero.kvae:walk part:arm "
                                                  "attribute:POSX"});
    EXPECT_TRUE(owner.pack.changedWhileLoading);
}

TEST(KeyList, ASecondKeyOnAFrameIsDroppedAndReported)
{
    Owner owner;
    kvtest::LogLines log;
    KvAttrKeyList list(Kind::POSY, owner.partAnime);
    EXPECT_TRUE(readList(owner, list,
                         "<attribute tag=\"POSY\">" + keyXml(4, 1) + keyXml(4, 2) + keyXml(8, 3) +
                             "</attribute>"));
    EXPECT_EQ(frames(list), (std::vector<int>{4, 8}));
    // The first key on a frame wins, and reading goes on to the key at 8.
    EXPECT_EQ(animtest::valueOf<float>(list.equalKey(4)), 1.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"2:Duplicate key was eliminated at 4 in "
                                                  "rel/anime/hero.kvae:walk part:arm "
                                                  "attribute:POSY"});
    EXPECT_TRUE(owner.pack.changedWhileLoading);
}

TEST(KeyList, ADuplicateOfAnEarlierFrameIsDroppedWhereverItComes)
{
    // After a later frame, a key is no longer checked against the last key alone.
    Owner owner;
    kvtest::LogLines log;
    KvAttrKeyList list(Kind::POSY, owner.partAnime);
    EXPECT_TRUE(readList(owner, list,
                         "<attribute tag=\"POSY\">" + keyXml(8, 1) + keyXml(4, 2) + keyXml(8, 3) +
                             keyXml(4, 4) + keyXml(6, 5) + "</attribute>"));
    // Read as 8, 4, 8, 4, 6: the second 8 and the second 4 are dropped with one line each, and 6
    // is filed between the two that stay.
    EXPECT_EQ(frames(list), (std::vector<int>{4, 6, 8}));
    EXPECT_EQ(animtest::valueOf<float>(list.equalKey(8)), 1.0f);
    EXPECT_EQ(animtest::valueOf<float>(list.equalKey(4)), 2.0f);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(KeyList, ATagThatNamesNoKindReadsNoKey)
{
    Owner owner;
    kvtest::LogLines log;
    KvAttrKeyList list(Kind::CELL, owner.partAnime);
    // An unknown tag is not a failed load: the list ends up empty with an invalid kind, and the
    // pack is marked as changed.
    EXPECT_TRUE(readList(owner, list, "<attribute tag=\"XXXX\">" + keyXml(0, 1) + "</attribute>"));
    EXPECT_EQ(list.attrKind(), Kind::invalid);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(log.lines, std::vector<std::string>{"2:Not found attrTrait:XXXX"});
    EXPECT_TRUE(owner.pack.changedWhileLoading);
}

TEST(KeyList, AnUnreadableKeyStopsTheList)
{
    Owner owner;
    kvtest::LogLines log;
    KvAttrKeyList list(Kind::ALPH, owner.partAnime);
    EXPECT_FALSE(readList(owner, list,
                          "<attribute>" + keyXml(0, 1) + "<key time=\"2\"/>" + keyXml(5, 1) +
                              "</attribute>"));
    EXPECT_EQ(list.attrKind(), Kind::ALPH); // no tag: the kind it was made with
    // The key without a value fails, so the one at 5 is never reached, but the key read before the
    // failure stays in the list.
    EXPECT_EQ(frames(list), std::vector<int>{0});
    ASSERT_FALSE(log.lines.empty());
    // Only the last line is compared, so lines logged earlier while the key was read do not
    // matter. Its count is 1 because one key had been read.
    EXPECT_EQ(log.lines.back(), "3:Failed to read key: count:1");
    EXPECT_FALSE(owner.pack.changedWhileLoading);
}

TEST(KeyListDeathTest, AddingOnAnOccupiedFrameEndsTheProgram)
{
    auto list = listAt({3});
    // Loading drops a duplicate, but addKey treats it as a caller's error and asserts. The call
    // dies in a child process, so the list here keeps its single key.
    EXPECT_DEATH(list->addKey(key(3, 1.0f)), "addKey: Assertion");
}

TEST(KeyOptimizerParams, StartsWithTheKindsUpToTCHG)
{
    KvKeyOptimizerParams params;
    EXPECT_EQ(params.attrs.size(), 43u);
    EXPECT_EQ(params.attrs.count(Kind::TCHG), 1u);
    EXPECT_EQ(params.attrs.count(Kind::IMGX), 0u);
    params.attrs = {Kind::POSX, Kind::CELL};
    // The text follows the order of the kinds, not of the assignment, and has a space after each
    // name.
    EXPECT_EQ(static_cast<std::string>(params), "attrs:CELL POSX ");
}

TEST(KeyList, KeysReadTheSameWhateverTheLayoutOfTheirElement)
{
    // Attributes in any order and the first of a repeated one, the value before the curve,
    // comments and text between keys, a key without a time (reported, frame 0) and an
    // unknown type (none).
    Owner owner;
    kvtest::LogLines log;
    KvAttrKeyList list(Kind::POSX, owner.partAnime);
    EXPECT_TRUE(readList(owner, list,
                         "<attribute tag=\"POSX\"><key><value>1</value></key>"
                         "<!-- between -->"
                         "<key ipType=\"bezier\" time=\"3\"><value>2.5</value>"
                         "<curve syncStartEnd=\"0\">1 -2 3.5 4</curve></key>"
                         "text<key time=\"7\" time=\"9\" ipType=\"linear\"><value>-3</value></key>"
                         "<key ipType=\"nosuch\" time=\"8\"><value>4</value></key></attribute>"));
    EXPECT_EQ(frames(list), (std::vector<int>{0, 3, 7, 8}));
    const KvKeyframe* bezier = list.equalKey(3);
    ASSERT_NE(bezier, nullptr);
    EXPECT_EQ(bezier->ipType, Ip::bezier);
    // The four numbers of a curve are start time, start value, end time and end value, in that
    // order.
    EXPECT_EQ(bezier->curve.startTime, 1.0f);
    EXPECT_EQ(bezier->curve.startValue, -2.0f);
    EXPECT_EQ(bezier->curve.endTime, 3.5f);
    EXPECT_EQ(bezier->curve.endValue, 4.0f);
    EXPECT_FALSE(bezier->curve.syncStartEnd);
    EXPECT_EQ(animtest::valueOf<float>(list.equalKey(3)), 2.5f);
    EXPECT_EQ(list.equalKey(7)->ipType, Ip::linear);
    EXPECT_EQ(animtest::valueOf<float>(list.equalKey(7)), -3.0f);
    EXPECT_EQ(list.equalKey(8)->ipType, Ip::none);
    EXPECT_EQ(list.equalKey(0)->ipType, Ip::none);
    EXPECT_EQ(animtest::valueOf<float>(list.equalKey(0)), 1.0f);
    // The single line is for the missing time; the unknown type at frame 8 becomes none without a
    // line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("2:Failed to read xml node.", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("name:time asAttr:1"), std::string::npos) << log.lines[0];
}
