// Key, key-list, part-animation and pack edits on the fixture pack: done, undone and redone,
// with the saved file as the judge.

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/animepackundo.h"
#include "edit/undo/attrkeylistundo.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animation.h"
#include "model/anim/animhooks.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Reads the file again on each call, so the text the pack is loaded from and the text a save is
// compared with come from the same source.
std::string keysFixture() { return kvtest::readFile(kvtest::fixture("keyundo/keys.kvae")); }

// The fixture with keys at 0, 5, 8 and 10 in walk's body POSX list.
struct KeysPack : LoadedPack {
    // The loader callback ignores the text it is handed and returns the keys file instead, so the
    // whole document is replaced rather than patched as in the PackRepair tests.
    KeysPack() : LoadedPack([](const std::string&) { return keysFixture(); }) {}
    KvAnimation* anime(const char* name) const { return pack->anime(name); }
    KvPart* part(const char* name) const { return pack->model()->findPart(name); }
    // Goes from the part name to the model's part and then to the animation's entry for it. The
    // animation name must exist in the pack, because its lookup is dereferenced unchecked. The
    // result is null for a part the animation does not hold, as with body in run.
    KvPartAnime* partAnime(const char* animation, const char* partName) const
    {
        return anime(animation)->anime(part(partName));
    }
    // The history belongs to the pack, so it is looked up by pack each time and not kept here.
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(pack); }
};

// Equal texts, or the first line where they part.
::testing::AssertionResult sameText(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    // Stops at the first differing byte, or at the shorter length when one text is the start of
    // the other.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // The printed excerpt begins after the last newline before the difference, or at 0 on the
    // first line. For "x\nabc" against "x\nabd" the texts part at byte 4, the newline is at 1, so
    // both excerpts start at byte 2.
    const size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return ::testing::AssertionFailure()
           << "differ at byte " << at << ":\n  " << a.substr(line, at - line + 60) << "\nvs\n  "
           << b.substr(line, at - line + 60);
}

// The stored part of a curve: its four handle values and the sync flag.
bool sameHandles(const KvCurve& a, const KvCurve& b)
{
    return a.startTime == b.startTime && a.startValue == b.startValue && a.endTime == b.endTime &&
           a.endValue == b.endValue && a.syncStartEnd == b.syncStartEnd;
}

// The cast is unchecked, so the key must exist and belong to a decimal kind such as POSX or SIZX.
float decimalOf(const KvKeyframe* key) { return static_cast<KvTAttrValue<float>*>(key->value)->value; }

// One edit to run against a freshly loaded pack. The edit must leave exactly one step in the
// history, since the tests call undo() once and expect the starting state back.
struct EditCase {
    const char* name;
    std::function<void(KeysPack&)> edit;
};

// Each entry of kEdits runs through both TEST_P bodies below: one compares saved text, the other
// the values shown per frame.
class KeyUndoEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(KeyUndoEdits, UndoGivesTheFixtureBackAndRedoTheEditedFile)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    const std::string before = p.saved();
    // Without this check a save that already differs from the file would still match itself after
    // the undo, and the comparison would prove less.
    ASSERT_TRUE(sameText(before, keysFixture()));

    GetParam().edit(p);
    const std::string done = p.saved();
    // An edit that changes nothing would make the undo and redo comparisons below pass without
    // testing anything.
    EXPECT_FALSE(done == before);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(sameText(p.saved(), before));
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_TRUE(sameText(p.saved(), done));
    // The second undo runs on the state a redo left behind. It catches a step whose redo uses up
    // or replaces something the undo relies on.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(sameText(p.saved(), before));
}

// What every keyed attribute of the pack shows at every frame from -1 to 12, read in the
// order playback reads them, the key lists remembering where they found the frame before.
std::vector<std::string> shownValues(const KvAnimePack* pack)
{
    std::vector<std::string> out;
    for (const auto& [name, animation] : pack->animes()) {
        // Starts one frame before the animation and runs past the last POSX key at 10, so the
        // values held outside the keys are covered as well.
        for (int f = -1; f <= 12; ++f) {
            for (const auto& [part, partAnime] : animation->partAnimeDic()) {
                for (const KvAttrKeyList* list : partAnime->keyLists()) {
                    std::string shown;
                    // The value type of the kind decides which type value() must be asked for. The
                    // local v is the storage offered to the call, and the returned pointer is what
                    // gets read, because it need not point at v.
                    switch (KvAttributeConst::get(list->attrKind())->valueType) {
                    case KvValueType::decimal: {
                        float v = 0;
                        shown = std::to_string(*list->value(f, &v));
                        break;
                    }
                    case KvValueType::integer: {
                        int v = 0;
                        shown = std::to_string(*list->value(f, &v));
                        break;
                    }
                    case KvValueType::boolean: {
                        bool v = false;
                        shown = *list->value(f, &v) ? "true" : "false";
                        break;
                    }
                    case KvValueType::cell: {
                        KvCellAnime v;
                        // A cell value may hold no cell, so the pointer is tested before its name
                        // is taken.
                        const KvCell* cell = list->value(f, &v)->cell();
                        shown = cell ? cell->name() : "no cell";
                        break;
                    }
                    default:
                        // Inside the switch this continues the loop over the key lists, so kinds
                        // with other value types add no line at all.
                        continue;
                    }
                    out.push_back(name + "/" + part->name() + "/" +
                                  KvToString(list->attrKind()) + "@" + std::to_string(f) + "=" +
                                  shown);
                }
            }
        }
    }
    return out;
}

// Frames and part names here depend on the keys file: walk's body has POSX keys at 0, 5, 8 and 10,
// run has an arm but no body.
const EditCase kEdits[] = {
    {"AddKeyBetweenTwoKeys",
     [](KeysPack& p) {
         KvPartAnimeUndo::addKeyframe(p.partAnime("walk", "body"), KvAttributeKind::POSX, 3,
                                      nullptr);
     }},
    {"RemoveTheMiddleKey",
     [](KeysPack& p) {
         KvPartAnimeUndo::removeKeyframe(p.partAnime("walk", "body"), KvAttributeKind::POSX, 5, -1);
     }},
    {"RemoveAWholeKind",
     [](KeysPack& p) {
         KvPartAnimeUndo::removeAllKeyframes(p.partAnime("walk", "arm"), KvAttributeKind::CELL);
     }},
    {"MoveKey5By3Onto8",
     [](KeysPack& p) {
         // 5 + 3 = 8 is already taken, so this move overwrites a key. The undo has to return the
         // moved key to 5 and also bring back the one that stood at 8.
         KvAttrKeyList* list = p.partAnime("walk", "body")->keyframes(KvAttributeKind::POSX);
         gModelController.performAction_(p.pack, KvAttrKeyListUndo::createMoveKeyUndo(list, 5, 3));
     }},
    {"DefaultKeys",
     [](KeysPack& p) {
         KvPartAnimeUndo::setDefaultKeys(p.partAnime("walk", "body"), 3, KvPartType::normal);
     }},
    {"ResizeBy2x1x1",
     [](KeysPack& p) {
         gModelController.performAction_(
             p.pack, KvAnimationUndo::createResizeXYUndo(p.anime("walk"), KvVector3(2, 1, 1)));
     }},
    {"FirstKeyOfAPartWithoutKeys",
     [](KeysPack& p) {
         KvAnimation* run = p.anime("run");
         KvModelController::sDoActionNow_ = true;
         // Two steps are needed, the part animation and then its first key. The group joins them,
         // so that the single undo() in the tests takes back both.
         gModelController.BeginUndoGroup();
         KvPartAnime* partAnime = KvAnimationUndo::createPartAnime(run, p.part("body"), -1);
         KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::POSY, 4, nullptr);
         gModelController.EndUndoGroup();
     }},
    {"ChangeTheValueAndInterpolationOfAKey",
     [](KeysPack& p) {
         KvAttrKeyList* list = p.partAnime("walk", "body")->keyframes(KvAttributeKind::POSX);
         KvKeyframe* target = list->equalKey(5);
         // The change is prepared on a copy, leaving the live key alone until the step is
         // performed. The copy dies when this lambda returns, while the undo and redo come later,
         // so the step cannot depend on it after that.
         const std::unique_ptr<KvKeyframe> changed(target->duplicate());
         static_cast<KvTAttrValue<float>*>(changed->value)->value += 40.0f;
         changed->ipType = KvInterpolationType::easeInOut;
         changed->easingRate = 2.0f;
         gModelController.performAction_(
             p.pack, KvKeyframeUndo::createChangeUndo(list, target, changed.get()));
     }},
    {"RemoveTheLastKeysOfAPartAnime",
     [](KeysPack& p) {
         // Frames 0 to 10 cover all keys of run's arm, so its part animation leaves the animation
         // too. The undo has to restore the part animation and not just its keys.
         KvPartAnimeUndo::removeKeyframesOfAllAttrs(p.partAnime("run", "arm"), 0, 10);
     }},
};

// Saved text cannot show a key list that remembers a stale position, because that memory is not
// written to the file. Reading every frame before the edit, after it, and after each undo and redo
// makes the lists use what they remembered across a change of their keys.
TEST_P(KeyUndoEdits, EveryFrameShowsWhatItShowedBeforeAfterUndoAndRedo)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    const std::vector<std::string> before = shownValues(p.pack);
    // Guards against comparing nearly empty snapshots. Frames -1 to 12 give 14 lines per list, so
    // three lists give 42 and at least four (56) are needed to pass.
    ASSERT_GT(before.size(), 50u);

    GetParam().edit(p);
    // Besides recording the expected redo result, this read leaves the lists with positions found
    // among the edited keys, which the undo below must cope with.
    const std::vector<std::string> done = shownValues(p.pack);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(shownValues(p.pack), before);
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_EQ(shownValues(p.pack), done);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(shownValues(p.pack), before);
}

// The case name becomes the last part of the test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(OnTheFixturePack, KeyUndoEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// The baseline for the text comparisons: loading and saving without an edit gives the same bytes,
// and the repair after loading finds nothing to change, so the pack is not dirty.
TEST(KeyUndo, TheFixtureSavesAsRead)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    EXPECT_TRUE(sameText(p.saved(), keysFixture()));
    EXPECT_FALSE(p.pack->isDirty());
}

// A key's end handle shapes the stretch up to the next key. A key put at 2 becomes the neighbour
// of 5, so it takes over the handle that key 0 held for that stretch. Key 0 now ends at 2 and gets
// the default handle instead.
TEST(KeyUndo, AnAddedKeyTakesTheLeftKeysEndHandleAndTheLeftKeyGetsTheDefault)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAttrKeyList* list = p.partAnime("walk", "body")->keyframes(KvAttributeKind::POSX);
    KvKeyframe* left = list->equalKey(0);
    // A copy by value, since left->curve itself changes when the key is added.
    const KvCurve original = left->curve;
    // These values come from the file. They are asserted first so that a changed file fails here
    // and not as a wrong handle further down.
    ASSERT_EQ(original.endTime, -3.0f);
    ASSERT_EQ(original.endValue, 0.125f);
    const std::string before = p.saved();

    KvKeyframe* added =
        KvPartAnimeUndo::addKeyframe(p.partAnime("walk", "body"), KvAttributeKind::POSX, 2, nullptr);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->curve.endTime, -3.0f);
    EXPECT_EQ(added->curve.endValue, 0.125f);
    // The default handle length is a user option, so it is read and not written as a number. The
    // handle reaches back in time, hence -n, with a value offset of 0.
    const float n = static_cast<float>(KvOption::getInstance()->curveParameterSettings.frame);
    EXPECT_EQ(left->curve.endTime, -n);
    EXPECT_EQ(left->curve.endValue, 0.0f);
    const std::string text = p.saved();
    // The element holds start time, start value, end time and end value in that order. Key 0 keeps
    // its start handle 2 1.5, and just the second pair becomes the default.
    EXPECT_NE(text.find("<curve syncStartEnd=\"0\">2 1.5 " + std::to_string(int(-n)) + " 0</curve>"),
              std::string::npos)
        << text.substr(text.find("<partName>body</partName>"), 400);

    ASSERT_TRUE(p.buffer()->undo());
    // The pointer taken before the edit is still used here: the undo has to restore the curve
    // inside the same key object.
    EXPECT_TRUE(sameHandles(left->curve, original));
    EXPECT_TRUE(sameText(p.saved(), before));
}

// The counterpart of the default case above: a key that brings a previous end handle sets the left
// neighbour's end handle from it. Here key 0 gets -0.5 and 4 and not the default.
TEST(KeyUndo, AKeyCarryingItsLeftHandleGivesItToTheLeftKey)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAttrKeyList* list = p.partAnime("walk", "body")->keyframes(KvAttributeKind::POSX);
    KvKeyframe* left = list->equalKey(0);
    KvKeyframe* key = list->createKey(KvAttributeKind::POSX, 2);
    key->curve.hasPrevEndHandle = true;
    key->curve.prevEndTime = -0.5f;
    key->curve.prevEndValue = 4.0f;
    // From here on the step is responsible for the key. The test keeps the pointer to look at it
    // but does not free it.
    gModelController.performAction_(p.pack, KvAttrKeyListUndo::createAddKeyUndo(list, key));
    EXPECT_EQ(left->curve.endTime, -0.5f);
    EXPECT_EQ(left->curve.endValue, 4.0f);
    // The carried handle is used once. With the flag cleared, the key no longer claims a handle
    // for its neighbour.
    EXPECT_FALSE(key->curve.hasPrevEndHandle);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(left->curve.endTime, -3.0f);
    EXPECT_EQ(left->curve.endValue, 0.125f);
}

// Works on the pair 8 and 10: key 10 is removed, key 8 is its left neighbour and inherits the end
// handle. The value -6 is set by hand so that the inherited handle can be told apart.
TEST(KeyUndo, RemovingTheMiddleKeyHandsItsEndHandleToTheLeftKey)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAttrKeyList* list = p.partAnime("walk", "body")->keyframes(KvAttributeKind::POSX);
    KvKeyframe* left = list->equalKey(8);
    list->equalKey(10)->curve.endTime = -6;
    KvKeyframe* last = list->equalKey(10);
    last->curve.endTime = -6;
    // Taken before the removal, as the removal overwrites the handle of key 8.
    const KvCurve original = left->curve;
    gModelController.performAction_(p.pack, KvAttrKeyListUndo::createRemoveKeyUndo(list, 10));
    EXPECT_EQ(left->curve.endTime, -6.0f);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(sameHandles(left->curve, original));
    // Compares pointers, not contents: the undo must return the same key object, because other
    // steps and views may refer to it by address.
    EXPECT_EQ(list->equalKey(10), last);
}

// Cells count how often each part animation refers to them. Changing a key's cell has to lower one
// count and raise the other by exactly one, and the undo must reverse both.
TEST(KeyUndo, ACellKeyChangedFromAToBMovesOneReference)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvPartAnime* arm = p.partAnime("walk", "arm");
    KvKeyframe* key = arm->keyframe(KvAttributeKind::CELL, 0);
    // Refers into the value object owned by the key. It can be read after the change and the undo
    // because the step writes into that object and does not put another in its place.
    auto& value = static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value;
    KvCell* a = value.cell();
    ASSERT_TRUE(a);
    KvCell* b = a->map->findCellByName("arm");
    ASSERT_TRUE(b);
    // A part animation with no entry in the cell's table counts as 0, so the cell b may start out
    // unused by arm.
    auto count = [&](KvCell* cell) {
        const auto& refs = cell->animeReferenceCounts();
        const auto it = refs.find(arm);
        return it == refs.end() ? 0 : it->second;
    };
    const int a0 = count(a);
    const int b0 = count(b);
    // The key at 0 already shows a, so at least one reference must be there. Other keys may add
    // more, which is why only differences from a0 and b0 are checked.
    ASSERT_GE(a0, 1);
    const std::string before = p.saved();

    // This loose copy also points at b and is still alive when the counts are read. The expected
    // b0 + 1 therefore also shows that a value outside the key list is not counted.
    std::unique_ptr<KvAttrValue> source(key->value->clone());
    static_cast<KvTAttrValue<KvCellAnime>*>(source.get())->value.setCell(b);
    gModelController.performAction_(
        p.pack, KvPartAnimeUndo::createChangeAttrValueUndo(arm, KvAttributeKind::CELL, key->value,
                                                           source.get()));
    EXPECT_EQ(value.cell(), b);
    EXPECT_EQ(count(a), a0 - 1);
    EXPECT_EQ(count(b), b0 + 1);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(value.cell(), a);
    EXPECT_EQ(count(a), a0);
    EXPECT_EQ(count(b), b0);
    EXPECT_TRUE(sameText(p.saved(), before));
}

// A decimal step keeps copies of its own: the source may go at once, and dropping the step,
// never done, undone or done, frees only what it holds.
TEST(KeyUndo, ADecimalChangeKeepsItsOwnValuesThroughUndoAndRedo)
{
    // Runs once with a source passed by pointer and once with a source handed over as a
    // unique_ptr. Both forms must behave alike.
    for (const bool taken : {false, true}) {
        EditScope scope;
        KeysPack p;
        ASSERT_TRUE(p.loaded);
        KvPartAnime* body = p.partAnime("walk", "body");
        KvKeyframe* key = body->keyframe(KvAttributeKind::POSX, 5);
        ASSERT_TRUE(key);
        // A reference to the live value, so each later check sees what the steps wrote. The number
        // to return to is copied into old.
        const float& value = static_cast<KvTAttrValue<float>*>(key->value)->value;
        const float old = value;
        const std::string before = p.saved();
        const auto make = [&](float v) -> KvUndoObject* {
            if (taken)
                return KvPartAnimeUndo::createChangeAttrValueUndo(
                    body, KvAttributeKind::POSX, key->value,
                    std::make_unique<KvTAttrValue<float>>(v));
            // This source is destroyed when the lambda returns, before the step is performed, so a
            // step that kept the pointer would read a dead object.
            const KvTAttrValue<float> source(v);
            return KvPartAnimeUndo::createChangeAttrValueUndo(body, KvAttributeKind::POSX,
                                                              key->value, &source);
        };
        // A step that is built and deleted without being performed must not touch the key.
        delete make(old + 1);
        EXPECT_EQ(value, old) << taken;
        gModelController.performAction_(p.pack, make(old + 7));
        EXPECT_EQ(value, old + 7) << taken;
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(value, old) << taken;
        EXPECT_TRUE(sameText(p.saved(), before));
        ASSERT_TRUE(p.buffer()->redo());
        EXPECT_EQ(value, old + 7) << taken;
        ASSERT_TRUE(p.buffer()->undo());
        // The next step drops the undone one.
        gModelController.performAction_(p.pack, make(old - 2));
        EXPECT_EQ(value, old - 2) << taken;
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(value, old) << taken;
    }
}

// A move in the list has two hazards: landing on a key that is itself about to move, and leaving
// the animation. Both are checked by key address, so a key that was copied instead of moved would
// fail.
TEST(KeyUndo, MovesKeepEveryKeyOrDeleteItWhenItLeavesTheAnimation)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAttrKeyList* list = p.partAnime("walk", "body")->keyframes(KvAttributeKind::POSX);
    KvKeyframe* k5 = list->equalKey(5);
    KvKeyframe* k8 = list->equalKey(8);

    // 5 and 8 by +1: 8 moves first, so 5 lands on a free 6 and nothing is overwritten.
    const std::vector<int> both{5, 8};
    // The pointer is kept just long enough to ask which keys the move would delete. performAction_
    // then takes the step over.
    auto* move = KvAttrKeyListUndo::createMoveKeyUndo(list, &both, 1);
    EXPECT_TRUE(move->removedKeys().empty());
    gModelController.performAction_(p.pack, move);
    EXPECT_EQ(list->equalKey(6), k5);
    EXPECT_EQ(list->equalKey(9), k8);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(list->equalKey(5), k5);

    // 5 by -7 leaves the animation: the key goes, and comes back on undo.
    gModelController.performAction_(p.pack, KvAttrKeyListUndo::createMoveKeyUndo(list, 5, -7));
    EXPECT_FALSE(list->equalKey(5));
    // 5 - 7 = -2 lies before frame 0, so one of the four keys is gone and 0, 8 and 10 remain.
    EXPECT_EQ(list->size(), 3u);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(list->equalKey(5), k5);
    // Redo, then drop the history while performed: the deleted key is freed (ASan checks).
    ASSERT_TRUE(p.buffer()->redo());
    // While the move stands performed, the deleted key is in no list and only the step holds it.
    // Clearing the history must free that key and leave the three in the list alone.
    p.buffer()->clear();
    EXPECT_EQ(list->size(), 3u);
}

// times are the key frames before the rescale and expected those after it. reported holds the old
// frames of the keys lost because two of them landed on one frame.
struct ScaleCase {
    int oldLength;
    int newLength;
    std::vector<int> times;
    std::vector<int> expected;
    std::vector<int> reported;
};

TEST(KeyUndo, RescalingMovesKeyTimesAndReportsTheKeysItDeletes)
{
    // A time is multiplied by new over old and its fraction dropped. From 10 to 5, 7 becomes 3 and
    // 8 becomes 4, while 0 and 1 both give 0 and the key from 1 is deleted. From 10 to 4, 5 and 6
    // both give 2 and here the earlier one, 5, goes. From 10 to 20 nothing can collide: 3 becomes
    // 6 and 9 becomes 18.
    const ScaleCase cases[] = {
        {10, 5, {0, 1, 2, 7, 8}, {0, 1, 3, 4}, {1}},
        {10, 4, {5, 6}, {2}, {5}},
        {10, 20, {0, 3, 9}, {0, 6, 18}, {}},
    };
    for (const ScaleCase& c : cases) {
        EditScope scope;
        KeysPack p;
        ASSERT_TRUE(p.loaded);
        // Makes walk long enough for both the old and the new times, for example 21 frames for 10
        // to 20, where a key ends up at 18. It is set directly, so undoing the rescale does not
        // change it back.
        p.anime("walk")->settings.frameCount = std::max(c.oldLength, c.newLength) + 1;
        KvPartAnime* partAnime = p.partAnime("walk", "body");
        // keys[i] is the key created at c.times[i]. This pairing lets a deleted key be traced to
        // its old time by address.
        std::vector<KvKeyframe*> keys;
        for (int t : c.times)
            keys.push_back(new KvKeyframe(t, KvAttrValue::create(KvAttributeKind::POSY)));
        // Added without a step, so the rescale is the only entry in the history and one undo gives
        // the original times back.
        for (KvKeyframe* key : keys)
            partAnime->addKeyframeNonUndo(KvAttributeKind::POSY, key);
        KvAttrKeyList* list = partAnime->keyframes(KvAttributeKind::POSY);
        std::vector<KvKeyframe*> removed;
        // The list of deleted keys is filled while the step is built, before anything moves. The
        // checks below read it at that point.
        KvUndoObject* scale =
            KvAttrKeyListUndo::createScaleKeyPosUndo(list, c.oldLength, c.newLength, &removed);
        std::vector<int> untouched;
        // An end of -1 leaves the range open, so all key times are listed.
        list->enumKeyTimes(&untouched, 0, -1);
        EXPECT_EQ(untouched, c.times) << "built unperformed";
        std::vector<int> reported;
        // Compares addresses and takes the time from the case table, so the result does not depend
        // on the time the key itself holds.
        for (const KvKeyframe* key : removed)
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == key)
                    reported.push_back(c.times[i]);
        EXPECT_EQ(reported, c.reported) << c.oldLength << " to " << c.newLength;
        gModelController.performAction_(p.pack, scale);
        std::vector<int> times;
        list->enumKeyTimes(&times, 0, -1);
        EXPECT_EQ(times, c.expected) << c.oldLength << " to " << c.newLength;
        ASSERT_TRUE(p.buffer()->undo());
        times.clear();
        list->enumKeyTimes(&times, 0, -1);
        EXPECT_EQ(times, c.times);
    }
}

// Once its last key is gone, the list no longer counts as present in the part animation, yet the
// step keeps the list object. The undo must put that same object back with its two keys, so that
// pointers to it stay good.
TEST(KeyUndo, RemovingEveryKeyTakesTheListOutAndUndoPutsTheSameListBack)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvPartAnime* arm = p.partAnime("walk", "arm");
    KvAttrKeyList* list = arm->keyframes(KvAttributeKind::CELL);
    KvPartAnimeUndo::removeAllKeyframes(arm, KvAttributeKind::CELL);
    EXPECT_FALSE(arm->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_EQ(p.anime("walk")->anime(p.part("arm")), arm) << "the part animation stays";
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(arm->keyframes(KvAttributeKind::CELL), list);
    EXPECT_EQ(list->size(), 2u);
}

TEST(KeyUndo, UndoingTheFirstKeyTakesTheListAndThePartAnimationOutWithoutFreeingThem)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* run = p.anime("run");
    KvPart* body = p.part("body");
    auto* partAnime = new KvPartAnime();
    // Put in directly, so the history knows nothing of it. The only step is the first key, and its
    // undo still takes the emptied part animation out of run.
    run->addPartAnime(body, partAnime);
    KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::ROTZ, 2, nullptr);
    ASSERT_TRUE(partAnime->hasKeyframe(KvAttributeKind::ROTZ));
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(run->anime(body), nullptr);
    // Out of the animation but not freed: the undone step holds the part animation for a possible
    // redo.
    EXPECT_TRUE(KvAtom::isAlive(partAnime));
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_EQ(run->anime(body), partAnime);
    EXPECT_TRUE(partAnime->hasKeyframe(KvAttributeKind::ROTZ));
    // Undo, then a new edit drops the redo list: the detached part animation is freed once.
    ASSERT_TRUE(p.buffer()->undo());
    // The edit is made in walk, away from the detached object, so the only reason for that object
    // to be freed is that the redo list was dropped.
    KvPartAnimeUndo::addKeyframe(p.partAnime("walk", "body"), KvAttributeKind::POSX, 1, nullptr);
    EXPECT_FALSE(KvAtom::isAlive(partAnime));
}

// A context that counts how many are made and how often one is brought back.
struct CountedContext : QuietContext {
    // The counters are shared by all contexts and outlive a test, so a user has to reset them
    // before counting.
    static inline int made = 0, restored = 0;
    CountedContext() { ++made; }
    // A direct restore and a requested one go into the same counter, so a check sees how often a
    // context was brought back by either route.
    void restoreToCurrent() override { ++restored; }
    void requestRestoreToCurrent() override { ++restored; }
};

// The debug lines of an added key and a changed value name what the objects held when made,
// as the generic logger forms them, for a part animation being deleted too.
TEST(KeyUndo, AddedKeysAndChangedValuesLogWhatTheyHeldWhenMade)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting);
        EditScope scope;
        KeysPack p;
        ASSERT_TRUE(p.loaded);
        KvPartAnime* body = p.partAnime("walk", "body");
        const auto* atom = static_cast<const KvAtom*>(body);
        body->setDeleting(deleting);

        // The step is built but not performed, so this key enters no list, and the key already in
        // the fixture's list stays as it was.
        auto* key = new KvKeyframe(3, KvAttributeKind::POSX);
        std::unique_ptr<KvUndoObject> add(
            KvPartAnimeUndo::createAddKeyframeUndo(body, KvAttributeKind::POSX, key));
        KvDebugUndoLogger added;
        added.add("partAnime", atom).add("kind", KvAttributeKind::POSX);
        added.add("key", static_cast<const KvAtom*>(key));
        EXPECT_EQ(add->debugLogger().line(), added.line());

        KvKeyframe* held = body->keyframe(KvAttributeKind::POSX, 5);
        ASSERT_TRUE(held);
        // The expected line for the handed-over case is built from this object too, though the
        // step has a different one of equal value. The match therefore rests on the value 41.5 and
        // not on an address.
        const KvTAttrValue<float> source(41.5f);
        // An integer source for a decimal key. The step is just built and logged, not performed,
        // so the mismatch does not reach the key.
        const KvTAttrValue<int32_t> integer(7);
        struct Case {
            const char* name;
            std::function<KvUndoObject*()> make;
            const KvAttrValue* src;
        } cases[] = {
            {"decimal",
             [&] {
                 return KvPartAnimeUndo::createChangeAttrValueUndo(body, KvAttributeKind::POSX,
                                                                   held->value, &source);
             },
             &source},
            {"taken",
             [&] {
                 return KvPartAnimeUndo::createChangeAttrValueUndo(
                     body, KvAttributeKind::POSX, held->value,
                     std::make_unique<KvTAttrValue<float>>(41.5f));
             },
             &source},
            {"integer",
             [&] {
                 return KvPartAnimeUndo::createChangeAttrValueUndo(body, KvAttributeKind::POSX,
                                                                   held->value, &integer);
             },
             &integer},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            KvDebugUndoLogger expected;
            expected.add("partAnime", atom).add("kind", KvAttributeKind::POSX);
            expected.add("target", static_cast<const KvAttrValue*>(held->value)).add("src", c.src);
            const std::unique_ptr<KvUndoObject> change(c.make());
            EXPECT_EQ(change->debugLogger().line(), expected.line());
        }
        // Clears the mark before the pack is destroyed, so the teardown meets an ordinary part
        // animation.
        body->setDeleting(false);
    }
}

// A context records what to return to when a step is undone or redone. Adding a key may be made up
// of several inner steps, and just one of them may take a context, or a single undo would bring
// back several.
TEST(KeyUndo, AnAddedKeyTakesOneContextTheOneItsUndoAndRedoBringBack)
{
    EditScope scope;
    // Installed before the pack is loaded and thus removed after the pack is destroyed, so the
    // pack's whole life falls under the counting factory.
    kvtest::HookScopeOf<&KvUndoObject::setContextFactory> counting(
        &KvUndoObject::setContextFactory, [] { return new CountedContext; });
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvPartAnime* body = p.partAnime("walk", "body");
    // walk's body has a POSX list but none for SCLY. The first round adds a key to an existing
    // list, the second has to create the list as well, and the count must be the same.
    for (const KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::SCLY}) {
        SCOPED_TRACE(KvToString(kind));
        const bool hadList = body->hasKeyframe(kind);
        // Drops what loading and the previous round counted.
        CountedContext::made = CountedContext::restored = 0;
        KvPartAnimeUndo::addKeyframe(body, kind, 3, nullptr);
        EXPECT_EQ(CountedContext::made, 1) << "the key's own part takes none";
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(body->hasKeyframe(kind), hadList);
        ASSERT_TRUE(p.buffer()->redo());
        ASSERT_TRUE(body->hasKeyframe(kind));
        EXPECT_NE(body->keyframes(kind)->equalKey(3), nullptr);
        // One for the undo and one for the redo. Performing the edit the first time brings nothing
        // back.
        EXPECT_EQ(CountedContext::restored, 2);
        EXPECT_EQ(CountedContext::made, 1);
    }
}

// What an added key's passes hand the views: the part's rows each time, and its key list while
// the list holds keys; a list that goes with the undo is invalidated instead.
class KeyListPort : public KvEditorViewPort {
public:
    void timeLineUpdatePartAnime(KvPart* part) override { rows.push_back(part); }
    void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>& lists) override
    {
        updated.insert(lists.begin(), lists.end());
    }
    void curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists) override
    {
        invalidated.insert(lists.begin(), lists.end());
    }
    void clear()
    {
        rows.clear();
        updated.clear();
        invalidated.clear();
    }
    // A vector, so a part redrawn twice in one pass shows up as an extra entry. The lists below
    // are sets, where repeated updates of one list merge.
    std::vector<KvPart*> rows;
    std::set<KvAttrKeyList*> updated, invalidated;
};

// Each do, undo and redo is one pass, and the port is cleared in between so that calls of
// different passes do not mix. The case that matters is a list that disappears with the undo: a
// view must be told to forget it, not to redraw it.
TEST(KeyUndo, AnAddedKeysPassesRedrawItsRowsAndItsListWhileTheListHoldsKeys)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KeyListPort port;
    // Declared after the port, so the hook is taken back before the port is destroyed.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvPartAnime* body = p.partAnime("walk", "body");
    const std::vector<KvPart*> bodyRows{p.part("body")};
    for (const KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::SCLY}) {
        SCOPED_TRACE(KvToString(kind));
        const bool hadList = body->hasKeyframe(kind);
        port.clear();
        KvPartAnimeUndo::addKeyframe(body, kind, 3, nullptr);
        // Fetched after the edit, since for SCLY there is no list before it. After the undo the
        // pointer is only compared, and after the redo it must be the same list again.
        KvAttrKeyList* list = body->keyframes(kind);
        ASSERT_TRUE(list);
        EXPECT_EQ(port.rows, bodyRows);
        EXPECT_EQ(port.updated, std::set<KvAttrKeyList*>{list});

        port.clear();
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(port.rows, bodyRows);
        if (hadList) {
            EXPECT_EQ(port.updated, std::set<KvAttrKeyList*>{list});
            EXPECT_TRUE(port.invalidated.empty());
        } else {
            EXPECT_TRUE(port.updated.empty());
            EXPECT_EQ(port.invalidated, std::set<KvAttrKeyList*>{list});
        }

        port.clear();
        ASSERT_TRUE(p.buffer()->redo());
        EXPECT_EQ(port.rows, bodyRows);
        EXPECT_EQ(port.updated, std::set<KvAttrKeyList*>{list});
        // A second key in the same list: its own pass, the same updates.
        port.clear();
        // With key 3 still in place, undoing key 4 leaves a list that holds keys. So the
        // expectation is an update and no longer an invalidation, even for SCLY.
        KvPartAnimeUndo::addKeyframe(body, kind, 4, nullptr);
        EXPECT_EQ(port.rows, bodyRows);
        EXPECT_EQ(port.updated, std::set<KvAttrKeyList*>{list});
        port.clear();
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(port.rows, bodyRows);
        EXPECT_EQ(port.updated, std::set<KvAttrKeyList*>{list});
    }
}

// Covers the opposite end of ownership from the first-key test: there the step is dropped while
// undone, here while performed. In both states the part animation is outside run, and the step
// alone holds it.
TEST(KeyUndo, ARemovalThatDetachesThePartAnimationFreesItWhenDroppedPerformed)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* run = p.anime("run");
    KvPartAnime* arm = run->anime(p.part("arm"));
    KvPartAnimeUndo::removeKeyframesOfAllAttrs(arm, 0, 10);
    EXPECT_EQ(run->anime(p.part("arm")), nullptr);
    ASSERT_TRUE(KvAtom::isAlive(arm)) << "kept by the undo while performed";
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(run->anime(p.part("arm")), arm);
    ASSERT_TRUE(p.buffer()->redo());
    p.buffer()->clear();
    EXPECT_FALSE(KvAtom::isAlive(arm)) << "freed once with the history";
}

// Default values depend on the part: sizes come from the cell shown at that frame, and an armature
// part's position comes from the bone. The list of kinds limits which keys are made.
TEST(KeyUndo, DefaultKeysFollowThePartType)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* run = p.anime("run");
    KvPart* arm = p.part("arm");
    KvPartAnime* partAnime = run->anime(arm);
    // The arm shows the cell "body" from frame 2: SIZX and SIZY take its size.
    const std::deque<KvAttributeKind> kinds{KvAttributeKind::SIZX, KvAttributeKind::SIZY,
                                            KvAttributeKind::CELL};
    gModelController.performAction_(
        p.pack, KvPartAnimeUndo::createSetDefaultKeysUndo(partAnime, KvPartType::normal, 3, &kinds));
    KvCellAnime shown;
    partAnime->keyframes(KvAttributeKind::CELL)->value(3, &shown);
    ASSERT_TRUE(shown.cell());
    EXPECT_EQ(decimalOf(partAnime->keyframe(KvAttributeKind::SIZX, 3)),
              static_cast<float>(shown.cell()->size.x));
    EXPECT_EQ(decimalOf(partAnime->keyframe(KvAttributeKind::SIZY, 3)),
              static_cast<float>(shown.cell()->size.y));
    EXPECT_TRUE(partAnime->keyframe(KvAttributeKind::CELL, 3));
    ASSERT_TRUE(p.buffer()->undo());
    // The arm had no SIZX keys before, so the undo has to take the whole list out and not leave an
    // empty one.
    EXPECT_FALSE(partAnime->hasKeyframe(KvAttributeKind::SIZX));

    // An armature part's first POSX key holds the bone's x position.
    KvPart* bone = p.part("body");
    // Type and bone position are set on the model directly, so they are not part of any step.
    bone->type = KvPartType::armature;
    bone->bonePosition = KvVector2(7.5f, -2.0f);
    KvPartAnime* boneAnime = KvAnimationUndo::createPartAnime(run, bone, -1);
    const std::deque<KvAttributeKind> posx{KvAttributeKind::POSX};
    gModelController.performAction_(
        p.pack, KvPartAnimeUndo::createSetDefaultKeysUndo(boneAnime, KvPartType::armature, 0, &posx));
    EXPECT_EQ(decimalOf(boneAnime->keyframe(KvAttributeKind::POSX, 0)), 7.5f);
}

// With recording off there is no undo, and the same call gives a smaller result: the POSX key is
// made, the CELL key is not. The depth of the undo stack must stay as it was.
TEST(KeyUndo, DefaultKeysWithRecordingOffSkipCellAndRecordNothing)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvPartAnime* partAnime = p.partAnime("walk", "body");
    const size_t depth = p.buffer()->undoStack().size();
    // Holds until the end of the test, so the keys below are added with no step.
    KvUndoBuffer::RecordingOff off;
    KvPartAnimeUndo::setDefaultKeys(partAnime, 6, KvPartType::normal);
    EXPECT_TRUE(partAnime->keyframe(KvAttributeKind::POSX, 6));
    EXPECT_FALSE(partAnime->keyframe(KvAttributeKind::CELL, 6));
    EXPECT_EQ(p.buffer()->undoStack().size(), depth);
}

// All three keys carry the same freshly created value. As linear keys two of them are redundant,
// so 3 becomes 1. As bezier keys they keep their handles and all 3 stay. In both rounds a step is
// recorded, because undo() must succeed even when nothing was removed.
TEST(KeyUndo, OptimisingRemovesRepeatedLinearKeysButNoBezierKeys)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvPartAnime* partAnime = p.partAnime("walk", "body");
    for (KvInterpolationType type : {KvInterpolationType::linear, KvInterpolationType::bezier}) {
        for (int t : {12, 13, 14}) {
            auto* key = new KvKeyframe(t, KvAttrValue::create(KvAttributeKind::ROTZ));
            key->ipType = type;
            partAnime->addKeyframeNonUndo(KvAttributeKind::ROTZ, key);
        }
        KvKeyOptimizerParams params;
        gModelController.performAction_(
            p.pack, KvPartAnimeUndo::createOptimizeKeyUndo(partAnime, params, 0, -1));
        EXPECT_EQ(partAnime->keyframes(KvAttributeKind::ROTZ)->size(),
                  type == KvInterpolationType::linear ? 1u : 3u);
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(partAnime->keyframes(KvAttributeKind::ROTZ)->size(), 3u);
        // Empties ROTZ, so the second round does not add its keys at 12, 13 and 14 onto those of
        // the first.
        partAnime->removeAllKeyframesNonUndo(KvAttributeKind::ROTZ);
    }
}

// Follows who owns a part animation: the animation while it is in, the step once it is out. An
// added one is out after the undo, a removed one is out while the step stands performed, and
// clearing the history at that moment must free it.
TEST(KeyUndo, PartAnimationsAddedAndRemovedAreFreedExactlyOnce)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* run = p.anime("run");
    KvPart* body = p.part("body");
    // run has nothing for body, so there is nothing to remove and null is returned.
    EXPECT_EQ(KvAnimationUndo::removePartAnime(run, body, false), nullptr);

    auto* added = new KvPartAnime();
    KvAnimationUndo::addPartAnime(run, body, added);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(KvAtom::isAlive(added));
    p.buffer()->clear();
    EXPECT_FALSE(KvAtom::isAlive(added));

    KvPartAnime* arm = run->anime(p.part("arm"));
    EXPECT_EQ(KvAnimationUndo::removePartAnime(run, p.part("arm"), false), arm);
    EXPECT_EQ(run->anime(p.part("arm")), nullptr);
    p.buffer()->clear();
    EXPECT_FALSE(KvAtom::isAlive(arm));

    const size_t depth = p.buffer()->undoStack().size();
    // walk's body has keys, and with the last argument true it is not removed: the call returns
    // null and leaves no step on the stack.
    EXPECT_EQ(KvAnimationUndo::removePartAnime(p.anime("walk"), body, true), nullptr);
    EXPECT_EQ(p.buffer()->undoStack().size(), depth);
}

// Counts the view calls that settings changes lead to.
class SettingsPort : public KvEditorViewPort {
public:
    void playbackSetPlayRange(bool on, int start, int end) override
    {
        ranges.push_back({on, start, end});
    }
    void layoutInfoRebuild(KvAnimation*) override { ++infoRebuilds; }
    void attributePanelUpdateAvailability() override { ++availability; }
    void playbackSetLoop(bool on) override { loop = on; }
    std::vector<KvAnimationSettings::PlayArea> ranges;
    int infoRebuilds = 0;
    int availability = 0;
    // Starts as true so that a call passing false can be seen.
    bool loop = true;
};

// Each settings step is checked for the view calls it causes and for those it must not cause. At
// the end all of them are undone at once and the saved text has to match the start.
TEST(KeyUndo, SettingsChangesPostOnlyWhatChanged)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    SettingsPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    gController.SetCurrentProject(p.project.get(), true);
    p.project->setCurrentAnimation(p.anime("walk"));
    KvAnimation* walk = p.anime("walk");
    const std::string before = p.saved();

    gModelController.performAction_(p.pack, KvAnimationUndo::createChangeLoop(walk, false));
    EXPECT_FALSE(walk->settings.loop);
    EXPECT_TRUE(port.ranges.empty()) << "the loop flag alone moves no play range";
    EXPECT_EQ(port.infoRebuilds, 1);
    EXPECT_EQ(port.availability, 0);
    EXPECT_FALSE(port.loop);

    const KvAnimationSettings::PlayArea area{true, 2, 6};
    gModelController.performAction_(p.pack, KvAnimationUndo::createChangePlayArea(walk, &area));
    EXPECT_TRUE(walk->settings.playArea == area);
    ASSERT_EQ(port.ranges.size(), 1u);
    EXPECT_TRUE(port.ranges.back() == area);
    // Null stands for no play area and gives the default-constructed one, not the previous area.
    gModelController.performAction_(p.pack, KvAnimationUndo::createChangePlayArea(walk, nullptr));
    EXPECT_TRUE(walk->settings.playArea == KvAnimationSettings::PlayArea{});

    KvAnimationSettings sorted = walk->settings;
    // Switches to whichever of the two modes is not set, so there is a real change whatever the
    // file holds.
    sorted.sortMode = sorted.sortMode == KvPartsSortMode::prio ? KvPartsSortMode::z : KvPartsSortMode::prio;
    gModelController.performAction_(p.pack,
                                     KvAnimationUndo::createChangeInfo(walk, &walk->settings, sorted));
    EXPECT_EQ(port.availability, 1) << "a sort mode change refreshes the panel's availability";

    // The new values go into a copy. The step is told by pointer which record to change and gets
    // the copy as its new content.
    KvBgImageSettings record = walk->settings.bgSettings[0];
    record.imageOffset = KvVector2(4, 4);
    gModelController.performAction_(
        p.pack, KvAnimationUndo::createChangeBgImage(walk, &walk->settings.bgSettings[0], record));
    EXPECT_EQ(walk->settings.bgSettings[0].imageOffset.x, 4.0f);

    // undo() returns false once the history is empty, which ends the loop after every settings
    // step is taken back.
    while (p.buffer()->undo()) {
    }
    EXPECT_TRUE(sameText(p.saved(), before));
    // The controller was given a bare pointer to a project that p owns, so it is cleared before p
    // is destroyed.
    gController.SetCurrentProject(nullptr, true);
}

// Requests are collected outside the updater, so they can be made before one exists. Clearing
// drops the settings rebuild but not the play range, and the updater created afterwards still
// posts that range once.
TEST(KeyUndo, AClearedPassStillAppliesThePlayRange)
{
    SettingsPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    const KvAnimationSettings::PlayArea area{true, 1, 3};
    KvUndoUpdater::requestUpdatePlaybackRange(&area);
    KvUndoUpdater::requestRebuidAnimeSettings(1);
    KvUndoBuffer_clearAllRequests();
    KvUndoUpdater updater;
    updater.updateView();
    ASSERT_EQ(port.ranges.size(), 1u);
    EXPECT_TRUE(port.ranges.front() == area);
    EXPECT_EQ(port.infoRebuilds, 0);
}

// The function reports whether it added the key. Root's part animation is removed first, so the
// first call must create it again with a HIDE key at 0 and return true. The second finds the key
// and returns false.
TEST(KeyUndo, TheRootHideKeyIsAddedOnce)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    KvUndoBuffer::RecordingOff off;
    walk->removePartAnime(p.pack->model()->rootPart(), true);
    EXPECT_TRUE(KvAnimationUndo::chkRootPartHidekeyNothingItAdd(walk));
    EXPECT_FALSE(KvAnimationUndo::chkRootPartHidekeyNothingItAdd(walk));
    EXPECT_TRUE(walk->anime(p.pack->model()->rootPart())->keyframe(KvAttributeKind::HIDE, 0));
}

// ---- the pack repair after loading

std::string withoutAnimations(const std::string& text)
{
    const size_t from = text.find("<animeList>");
    const size_t to = text.find("</animeList>");
    return text.substr(0, from) + "<animeList>\n\t</animeList>" +
           text.substr(to + std::string("</animeList>").size());
}

// The function a slot holds, null when it holds another kind of callable.
template <class Fn, class Hook>
Fn heldFunction(const Hook& hook)
{
    const Fn* fn = hook.template target<Fn>();
    return fn ? *fn : nullptr;
}

TEST(PackRepair, TheEditorsUndoableFormsFillTheModelsSlots)
{
    {
        // The scope is used to look, not to replace: setting null hands out the previous content,
        // and the end of the block puts it back before the next slot is examined.
        kvtest::HookScope hook(&KvAnimeUndoHooks::setCorrectInvalidData, nullptr);
        EXPECT_EQ(heldFunction<bool (*)(KvAnimePack*, bool*)>(hook.previous()),
                  &KvAnimePackUndo::correctInvalidData);
    }
    {
        kvtest::HookScope hook(&KvAnimeUndoHooks::setCreateAnime, nullptr);
        // The extra parentheses keep the macro from splitting the template argument at its commas.
        EXPECT_EQ((heldFunction<KvAnimation* (*)(KvAnimePack*, const std::string&, bool, bool)>(
                      hook.previous())),
                  &KvAnimePackUndo::createAnime);
    }
    {
        kvtest::HookScope hook(&KvAnimeUndoHooks::setAddRootHideKey, nullptr);
        EXPECT_EQ(heldFunction<bool (*)(KvAnimation*)>(hook.previous()),
                  &KvAnimationUndo::chkRootPartHidekeyNothingItAdd);
    }
    {
        kvtest::HookScope hook(&KvAnimeUndoHooks::setRemovePartAnime, nullptr);
        EXPECT_EQ((heldFunction<KvPartAnime* (*)(KvAnimation*, KvPart*, bool)>(hook.previous())),
                  &KvAnimationUndo::removePartAnime);
    }
    {
        kvtest::HookScope hook(&KvAnimeUndoHooks::setSetDefaultKeys, nullptr);
        EXPECT_EQ((heldFunction<void (*)(KvPartAnime*, int, KvPartType)>(hook.previous())),
                  &KvPartAnimeUndo::setDefaultKeys);
    }
}

// The repair gives a pack without animations one marked as setup, a single frame long, with the
// root's HIDE key at 0. The pack is dirty afterwards because its content no longer equals the
// file.
TEST(PackRepair, AnEmptyPackGetsASetupAnimationAndStaysDirty)
{
    EditScope scope;
    LoadedPack p(withoutAnimations);
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.pack->animes().size(), 1u);
    KvAnimation* setup = p.pack->anime("Setup");
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->isSetup);
    EXPECT_EQ(setup->settings.frameCount, 1);
    const KvPartAnime* root = setup->anime(p.pack->model()->rootPart());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->keyframe(KvAttributeKind::HIDE, 0));
    EXPECT_TRUE(p.pack->isDirty());
}

TEST(PackRepair, WithTheRepairOffAPackLoadsAsRead)
{
    EditScope scope;
    // Switches the global flag off and remembers its old value. The destructor puts it back even
    // when an ASSERT leaves the test early. It must come before the pack, since the flag is read
    // during loading.
    struct RepairOff {
        bool previous = std::exchange(KvAnimePack::enableCorrectInvalidDataAfterLoading, false);
        ~RepairOff() { KvAnimePack::enableCorrectInvalidDataAfterLoading = previous; }
    } off;
    LoadedPack p(withoutAnimations);
    ASSERT_TRUE(p.loaded);
    EXPECT_TRUE(p.pack->animes().empty());
    EXPECT_FALSE(p.pack->isDirty());
}

TEST(PackRepair, ASoundPackIsLeftAloneAndAMissingRootHideKeyIsAdded)
{
    EditScope scope;
    {
        LoadedPack p;
        ASSERT_TRUE(p.loaded);
        EXPECT_FALSE(p.pack->isDirty());
    }
    LoadedPack p([](std::string text) {
        // walk's root part animation loses its hide key.
        const size_t walk = text.find("<name>walk</name>");
        // Searched from walk's name onwards, so that HIDE attributes of animations before it are
        // not hit. The cut runs to the end of the closing tag, which keeps the document well
        // formed.
        const size_t at = text.find("<attribute tag=\"HIDE\">", walk);
        const size_t end = text.find("</attribute>", at) + std::string("</attribute>").size();
        return text.erase(at, end - at);
    });
    ASSERT_TRUE(p.loaded);
    const KvPartAnime* root = p.pack->anime("walk")->anime(p.pack->model()->rootPart());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->keyframe(KvAttributeKind::HIDE, 0));
    EXPECT_TRUE(p.pack->isDirty());
}

// The first setup mark is switched off, leaving an ordinary animation that already has the name
// Setup. The repair adds a fourth animation, which must take a different name that still begins
// with Setup.
TEST(PackRepair, ANormalAnimationNamedSetupGetsASetupAnimationBeside)
{
    EditScope scope;
    LoadedPack p([](std::string text) {
        const std::string setup = "<isSetup>1</isSetup>";
        text.replace(text.find(setup), setup.size(), "<isSetup>0</isSetup>");
        return text;
    });
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.pack->animes().size(), 4u);
    KvAnimation* setup = p.pack->getSetupAnimation();
    ASSERT_TRUE(setup);
    EXPECT_NE(setup->name(), "Setup");
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(setup->name().rfind("Setup", 0), 0u);
}

TEST(PackRepair, ANewAnimationOutsideThePackIsNamedFromAnime)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    KvUndoBuffer::RecordingOff off;
    KvAnimation* animation = KvAnimePackUndo::createAnime(p.pack, "", false, false);
    EXPECT_EQ(animation->name().rfind("anime", 0), 0u);
    EXPECT_EQ(p.pack->anime(animation->name()), nullptr);
    EXPECT_TRUE(animation->anime(p.pack->model()->rootPart())->keyframe(KvAttributeKind::HIDE, 0));
    // The pack does not hold this animation and recording is off, so no one else frees it.
    delete animation;
}

// ---- random sequences

TEST(KeyUndo, RandomDoUndoRedoAndDropRunClean)
{
    EditScope scope;
    KeysPack p;
    ASSERT_TRUE(p.loaded);
    const std::string before = p.saved();
    // A fixed seed gives the same sequence on every run. Adding or removing a draw in the loop
    // shifts all the later ones and so tests another sequence.
    std::mt19937 random(4711);
    const char* animations[] = {"walk", "run", "Setup"};
    const char* parts[] = {"root", "body", "arm"};
    const KvAttributeKind kinds[] = {KvAttributeKind::POSX, KvAttributeKind::ROTZ,
                                     KvAttributeKind::HIDE};
    for (int step = 0; step < 400; ++step) {
        KvAnimation* animation = p.anime(animations[random() % 3]);
        KvPart* part = p.part(parts[random() % 3]);
        const KvAttributeKind kind = kinds[random() % 3];
        const int frameCount = animation->settings.frameCount;
        const int frame = static_cast<int>(random() % static_cast<unsigned>(frameCount));
        // Looked up again in each step, since an earlier undo, removal or clear may have detached
        // or freed the object.
        KvPartAnime* partAnime = animation->anime(part);
        KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr;
        switch (random() % 9) {
        case 0: {
            gModelController.BeginUndoGroup();
            // Called whether or not the part already has a part animation, so both cases occur
            // under the group.
            KvPartAnime* made = KvAnimationUndo::createPartAnime(animation, part, -1);
            KvPartAnimeUndo::addKeyframe(made, kind, frame, nullptr);
            gModelController.EndUndoGroup();
            break;
        }
        case 1:
            if (partAnime)
                KvPartAnimeUndo::removeKeyframe(partAnime, kind, frame, frame + 3);
            break;
        case 2:
            if (partAnime)
                KvPartAnimeUndo::removeAllKeyframes(partAnime, kind);
            break;
        case 3:
            // Moves the first key by -3 to 3. This includes 0 and moves out of the animation. The
            // cast to int comes before the subtraction, as an unsigned result would wrap below
            // zero.
            if (list && !list->empty())
                gModelController.performAction_(
                    p.pack, KvAttrKeyListUndo::createMoveKeyUndo(
                                list, list->topKey()->time, static_cast<int>(random() % 7) - 3));
            break;
        case 4:
            if (partAnime)
                KvPartAnimeUndo::removeKeyframesOfAllAttrs(partAnime, 0, -1);
            break;
        case 5:
            if (partAnime)
                KvAnimationUndo::removePartAnime(animation, part, false);
            break;
        case 6:
            // The result is ignored here and for redo, because an empty history is an expected
            // state in a random run.
            p.buffer()->undo();
            break;
        case 7:
            p.buffer()->redo();
            break;
        default:
            // Clears in one of four draws of this branch, about 1 step in 36 overall, so the
            // history usually grows to some depth before it is dropped.
            if (random() % 4 == 0)
                p.buffer()->clear();
            else
                p.buffer()->undo();
            break;
        }
    }
    p.buffer()->clear();
    // A fresh history: every edit of it undone gives the state it started from.
    const std::string start = p.saved();
    // Part and kind use the same index, giving root POSX, body ROTZ and arm HIDE in turn. The
    // frame wraps at the animation's length, so it stays inside walk.
    for (int i = 0; i < 30; ++i) {
        KvAnimation* walk = p.anime("walk");
        KvPart* part = p.part(parts[i % 3]);
        gModelController.BeginUndoGroup();
        KvPartAnime* made = KvAnimationUndo::createPartAnime(walk, part, -1);
        KvPartAnimeUndo::addKeyframe(made, kinds[i % 3], i % walk->settings.frameCount, nullptr);
        gModelController.EndUndoGroup();
    }
    while (p.buffer()->undo()) {
    }
    // Compared with the state after the random run, not with the file, because clearing the
    // history made the random edits permanent.
    EXPECT_TRUE(sameText(p.saved(), start));
    EXPECT_FALSE(before.empty());
}

} // namespace
