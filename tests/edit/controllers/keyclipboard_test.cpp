// Keys copied from the time line, pasted over or inserted, the previous key repeated, and
// curve shapes carried from one run of keys to another.

#include "currentpack.h"
#include "timelinestub.h"

#include "edit/controllers/keyclipboard.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/ipc/sharedbuffer.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/curveparamlist.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/options/option.h"

#include "support/otherprocess.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// A clipboard of its own name for the test, in the place of the editor's.
struct ClipScope {
    // Members initialise in declaration order: name before the clip built from it, and previous
    // reads gClipboard before the body points it at clip.
    ClipScope() : name(nextName()), clip(name), previous(gClipboard) { gClipboard = &clip; }
    ~ClipScope()
    {
        // The global goes back first, because clip is destroyed only after this body has run.
        // Unlinking then removes the name of the shared block, which would otherwise outlive the
        // process.
        gClipboard = previous;
        ::shm_unlink(KvSharedBuffer::SystemName(name, KvClipboard::kBlockId).c_str());
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    static std::string nextName()
    {
        // The process id keeps test processes running side by side apart, and the serial keeps
        // scopes within one process apart: the second scope of process 4711 is named
        // KvTest_keyclip_4711_2.
        static int serial = 0;
        return "KvTest_keyclip_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    }
    KvKeyframeAndTimeList* keys() const
    {
        // Null means either an empty clipboard or a first item of another type, so a test for null
        // covers both. The tests call this again after a copy instead of holding on to the
        // pointer.
        return clip.items.empty() ? nullptr : dynamic_cast<KvKeyframeAndTimeList*>(clip.items[0]);
    }
    std::string name;
    KvClipboard clip;
    KvClipboard* previous;
};

// The time-line option for the scope.
struct ViewOption {
    // The option is named by a pointer to member, so one type serves any bool of these settings.
    // The old value is read in the initialiser list, before the body overwrites it.
    ViewOption(bool KvFrameControlViewSettings::*member, bool value)
        : member(member), old(settings().*member)
    {
        settings().*member = value;
    }
    ~ViewOption() { settings().*member = old; }
    // The settings hang on a singleton, so a value left changed would reach the tests that run
    // later in the same process.
    static KvFrameControlViewSettings& settings()
    {
        return KvOption::getInstance()->frameControlViewSettings;
    }
    bool KvFrameControlViewSettings::*member;
    bool old;
};

// walk lasts 30 frames here, so that a paste at frame 20 fits.
std::string longWalk(std::string text)
{
    // Only the first match is replaced, and a text without a match passes through unchanged, so
    // the spelling has to agree exactly with the pack's.
    const auto swap = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    // Three frames pasted at 20 reach frame 22, past the end of a 20-frame animation. With 30
    // frames the last one is 29, which is why endFrame changes along with the count.
    swap("<frameCount>20</frameCount>", "<frameCount>30</frameCount>");
    swap("<endFrame>19</endFrame>", "<endFrame>29</endFrame>");
    return text;
}

// Members are built in the order declared below and destroyed in reverse, so the pack is loaded
// inside the edit scope and the test's clipboard is the first to go.
struct Scene {
    Scene() : p(&longWalk)
    {
        p.select("walk", "body");
        views.timeLine().showAll(p.pack->model());
        // The time belongs to the global controller, so it is set to 0 on the way in and again on
        // the way out; a test that moves it leaves nothing behind for the next.
        gController.SetCurrentTime(0);
    }
    ~Scene() { gController.SetCurrentTime(0); }
    KvAnimation* walk() const { return p.pack->anime("walk"); }
    KvPartAnime* anime(const char* part) const { return walk()->anime(p.part(part)); }
    KvKeyframeAndTimeList* keys() const { return clip.keys(); }
    // Gives null when the part has no animation in walk as well as when no key lies exactly on the
    // frame.
    KvKeyframe* key(const char* part, KvAttributeKind kind, int frame) const
    {
        const KvPartAnime* a = anime(part);
        return a ? a->keyframe(kind, frame) : nullptr;
    }
    // Replaces the cells selected before. Both ends count: body and arm from 0 to 2 make six
    // cells.
    void selectCells(std::initializer_list<const char*> parts, int first, int last)
    {
        views.timeLine().partCells.clear();
        for (const char* name : parts)
            for (int frame = first; frame <= last; ++frame)
                views.timeLine().partCells.emplace(p.part(name), frame);
    }
    EditScope scope;
    CurrentPack p;
    StubViews views;
    ClipScope clip;
};

using kvtest::inOtherEditor;

// The end handle is left out: it belongs to the segment from the key before, which the
// paste hands to the new neighbours.
bool sameKey(const KvKeyframe* a, const KvKeyframe* b)
{
    // Values are compared by content, not by pointer, since a pasted key holds a value of its own.
    // The time is left out because the two keys lie at different frames. Two null keys count as
    // unequal.
    return a && b && a->ipType == b->ipType && a->curve.startTime == b->curve.startTime &&
           a->curve.startValue == b->curve.startValue && a->value && b->value &&
           *a->value == *b->value;
}

// Every key of the part in [first, first + 2] against the keys 20 frames later.
void expectShiftedCopy(const Scene& s, const char* part, int shift)
{
    // A failed ASSERT in here leaves only this helper; the calling test goes on with its next
    // line.
    const KvPartAnime* a = s.anime(part);
    ASSERT_NE(a, nullptr);
    // Counts the pairs really compared, so that a part without keys in the range fails instead of
    // passing with nothing checked.
    int compared = 0;
    for (const auto& [kind, list] : a->attrKeyListDic()) {
        for (int frame = 0; frame <= 2; ++frame) {
            // A missing key has to match too: body's POSY key at 2 must turn up at 22, while a
            // frame without a key must have none 20 frames later.
            const KvKeyframe* source = list->equalKey(frame);
            const KvKeyframe* pasted = list->equalKey(frame + shift);
            EXPECT_EQ(source != nullptr, pasted != nullptr)
                << part << " " << KvToString(kind) << " at " << frame;
            if (source) {
                EXPECT_TRUE(sameKey(source, pasted)) << part << " " << KvToString(kind);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0) << part;
}

TEST(KeyClipboard, KeysCopiedInOneEditorArePastedInAnotherAndOneUndoRestoresThePack)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    KvPart* arm = s.p.part("arm");
    // These keys lie at frames 2 and 1, so the test also shows that offsets within the copied
    // range survive, which keys at frame 0 alone would not.
    gModelController.ChangeAttribute(KvAttributeKind::POSY, 4.5f, true, body, 2);
    gModelController.ChangeAttribute(KvAttributeKind::ROTZ, 30.0f, true, arm, 1);
    s.selectCells({"body", "arm"}, 0, 2);
    // Taken after the two changes above, so the single undo further down must stop here and leave
    // both of them in place.
    const std::string before = s.p.saved();

    // The lambda selects nothing itself: its copy works on the cells chosen above. It reports true
    // when exactly one item was copied, and 0 is the result expected for that.
    EXPECT_EQ(inOtherEditor([] {
                  gModelController.CopyKeyframe();
                  return gClipboard->items.size() == 1;
              }),
              0);
    // With nothing in this editor's own list, the keys pasted next can only have come from the
    // other editor.
    ASSERT_TRUE(s.clip.clip.items.empty()) << "nothing was copied in this editor";

    gModelController.PasteKeyframe(false, body, 20);
    expectShiftedCopy(s, "body", 20);
    expectShiftedCopy(s, "arm", 20);
    // The list was empty before the paste, so an item here shows that pasting fetched the other
    // editor's copy.
    ASSERT_NE(s.keys(), nullptr) << "the other editor's copy";
    // Frames 0 to 2 with both ends counted.
    EXPECT_EQ(s.keys()->frameLength, 3);
    const std::string pasted = s.p.saved();
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before) << "one undo takes the whole paste back";
    ASSERT_TRUE(s.p.buffer()->redo());
    EXPECT_EQ(s.p.saved(), pasted);
}

struct CopyCase {
    const char* name;
    bool filter;
    std::vector<KvAttributeKind> kinds;
    // Tells a list that is absent from one that is empty; kinds alone is empty in both cases.
    bool withList;
    // Entries of body's row at frame 0; -1: nothing reaches the clipboard.
    int entries;
};

class KeyCopyFilters : public ::testing::TestWithParam<CopyCase> {};

TEST_P(KeyCopyFilters, ChooseTheKindsOfEveryCell)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    const CopyCase& c = GetParam();
    s.selectCells({"body"}, 0, 0);
    KvCopyKeyframeParams params;
    params.filterAttributes = c.filter;
    // A null list leaves the choice to the filter alone, whereas a list with no entries rules out
    // all kinds.
    params.attributes = c.withList ? &c.kinds : nullptr;
    gModelController.CopyKeyframe(&params);
    // Nothing copied leaves no rows to look at, so this case ends before they are read.
    if (c.entries < 0) {
        EXPECT_EQ(s.keys(), nullptr);
        return;
    }
    ASSERT_NE(s.keys(), nullptr);
    // One selected part gives one row; its entries are the kinds that passed the filter.
    ASSERT_EQ(s.keys()->rows.size(), 1u);
    EXPECT_EQ(static_cast<int>(s.keys()->rows[0].size()), c.entries);
}

// Unfiltered, a cell takes an entry for all 49 kinds, keyed or not. body has a key list for POSX
// only, so the filter leaves 1, and listing ROTZ as well adds nothing.
INSTANTIATE_TEST_SUITE_P(
    KeyClipboard, KeyCopyFilters,
    ::testing::Values(CopyCase{"EveryKind", false, {}, false, 49},
                      CopyCase{"KindsWithKeyLists", true, {}, false, 1},
                      CopyCase{"ListedKindsWithKeyLists", true,
                               {KvAttributeKind::POSX, KvAttributeKind::ROTZ}, true, 1},
                      CopyCase{"AnEmptyListCopiesNothing", true, {}, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyClipboard, AFoldedPartBringsItsDescendantsAlongOnlyWhenAsked)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    s.p.part("body")->expandChildren = false;
    s.selectCells({"body"}, 0, 0);
    KvCopyKeyframeParams params;
    params.filterAttributes = true;
    params.copyFoldedKeyframes = true;
    // Even with this off, body's own row is copied; the folded flag only decides whether arm comes
    // along.
    params.copyNotFoldedKeyframes = false;
    gModelController.CopyKeyframe(&params);
    ASSERT_NE(s.keys(), nullptr);
    ASSERT_EQ(s.keys()->rows.size(), 2u) << "body and arm";
    EXPECT_EQ(s.keys()->rowSteps, (std::vector<int32_t>{0, 1}));
    // The filter drops kinds without a key list, which leaves arm its CELL entry alone.
    ASSERT_EQ(s.keys()->rows[1].size(), 1u);
    EXPECT_EQ(s.keys()->rows[1][0].kind, KvAttributeKind::CELL);

    // Both flags are off now, and the selected cell itself still yields its row.
    params.copyFoldedKeyframes = false;
    gModelController.CopyKeyframe(&params);
    ASSERT_NE(s.keys(), nullptr);
    EXPECT_EQ(s.keys()->rows.size(), 1u);
}

TEST(KeyClipboard, WithoutChartCellsTheCurrentCellIsCopied)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    s.p.project->setCurrentAttribute(KvAttributeKind::POSX);
    // body has a POSX key of -40.5 at frame 10, the value looked for at the end of this test.
    gController.SetCurrentTime(10);
    ASSERT_EQ(gController.getTime_(), 10);

    // Nothing selected and the chart without focus: nothing to copy.
    gModelController.CopyKeyframe();
    EXPECT_EQ(s.keys(), nullptr);

    // Focus is the only thing changed since the copy that gave nothing, so it is what lets the
    // current cell stand in for a selection.
    s.views.timeLine().chartFocused = true;
    gModelController.CopyKeyframe();
    ASSERT_NE(s.keys(), nullptr);
    ASSERT_EQ(s.keys()->rows.size(), 1u) << "the current part at the current frame";
    EXPECT_TRUE(s.keys()->keys.empty());

    // With an attribute active in the chart, the copy goes into keys as a single entry instead of
    // into rows as a whole part.
    s.views.timeLine().activeAttribute = static_cast<int>(KvAttributeKind::POSX);
    gModelController.CopyKeyframe();
    ASSERT_NE(s.keys(), nullptr);
    EXPECT_TRUE(s.keys()->rows.empty());
    ASSERT_EQ(s.keys()->keys.size(), 1u) << "the current attribute at the current frame";
    EXPECT_EQ(s.keys()->keys[0].kind, KvAttributeKind::POSX);
    ASSERT_NE(s.keys()->keys[0].keyframe, nullptr);
    EXPECT_EQ(decimalOf(s.keys()->keys[0].keyframe), -40.5f);
}

TEST(KeyClipboard, AnUnkeyedFrameGivesItsShownValueOnlyWhenAsked)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    // body's POSX keys lie at 0 and 10, so frame 5 has a value on the curve but no key.
    s.selectCells({"body"}, 5, 5);
    const std::vector<KvAttributeKind> posx{KvAttributeKind::POSX};
    KvCopyKeyframeParams params;
    params.filterAttributes = true;
    params.attributes = &posx;
    params.copyUnkeyedFrames = false;
    gModelController.CopyKeyframe(&params);
    ASSERT_NE(s.keys(), nullptr);
    // The entry is there even without a key; only its keyframe is null. A reader of rows must
    // therefore check the pointer.
    ASSERT_EQ(s.keys()->rows.at(0).size(), 1u);
    EXPECT_EQ(s.keys()->rows[0][0].keyframe, nullptr);

    params.copyUnkeyedFrames = true;
    gModelController.CopyKeyframe(&params);
    ASSERT_NE(s.keys(), nullptr);
    const KvKeyframe* made = s.keys()->rows.at(0).at(0).keyframe;
    ASSERT_NE(made, nullptr);
    // The range starts at frame 5, so a key made for frame 5 is stored at 5 - 5 = 0.
    EXPECT_EQ(made->time, 0) << "relative to the copied range";
    // Read from the curve itself, so the expectation follows the segment's interpolation instead
    // of a fixed number.
    const float shown = [&] {
        float v = 0;
        s.anime("body")->keyframes(KvAttributeKind::POSX)->value(5, &v);
        return v;
    }();
    EXPECT_EQ(decimalOf(made), shown);
}

TEST(KeyClipboard, ACutRemovesTheCopiedKeysAsOneStep)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    const std::string before = s.p.saved();
    s.selectCells({"body", "arm"}, 0, 0);
    KvCopyKeyframeParams params;
    params.cut = true;
    gModelController.CopyKeyframe(&params);
    ASSERT_NE(s.keys(), nullptr);
    EXPECT_EQ(s.key("body", KvAttributeKind::POSX, 0), nullptr);
    EXPECT_EQ(s.key("arm", KvAttributeKind::CELL, 0), nullptr);
    // Frame 10 lies outside the selected cells, so its key has to survive the cut.
    EXPECT_NE(s.key("body", KvAttributeKind::POSX, 10), nullptr);
    // Keys of two parts went, and a single undo must bring back both.
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);
}

struct InsertCase {
    const char* name;
    int frame;
    bool linked;
    // The play range expected after the paste; it starts out as 5 to 15 in all cases.
    int start;
    int end;
};

class PasteInsert : public ::testing::TestWithParam<InsertCase> {};

// The paste with its frames is one step and the moved range, when it moves, another.
TEST_P(PasteInsert, MakesRoomMovesTheRangeAndUndoesInItsTwoSteps)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    const InsertCase& c = GetParam();
    ViewOption linked(&KvFrameControlViewSettings::totalFrameLinkEndFrame, c.linked);
    // Written straight into the settings, before the saved text is taken, so the undos below have
    // to come back to this range.
    s.walk()->settings.startFrame = 5;
    s.walk()->settings.endFrame = 15;
    s.selectCells({"body"}, 0, 2);
    gModelController.CopyKeyframe();
    const std::string before = s.p.saved();
    const int frames = s.walk()->settings.frameCount;

    gModelController.PasteKeyframe(true, s.p.part("body"), c.frame);
    // The selection covers frames 0 to 2, so room for three frames is made whatever the insert
    // position.
    EXPECT_EQ(s.walk()->settings.frameCount, frames + 3);
    EXPECT_EQ(s.walk()->settings.startFrame, c.start);
    EXPECT_EQ(s.walk()->settings.endFrame, c.end);
    // Frame 0 still holds the source key, because the cases insert at 2 or later and only frames
    // from there on move.
    EXPECT_TRUE(sameKey(s.key("body", KvAttributeKind::POSX, c.frame),
                        s.key("body", KvAttributeKind::POSX, 0)));
    // When linked, the first undo takes back the range and leaves the added frames. The case past
    // the end needs two undos as well, although its range stays 5 to 15.
    if (c.linked) {
        ASSERT_TRUE(s.p.buffer()->undo());
        EXPECT_EQ(s.walk()->settings.startFrame, 5);
        EXPECT_EQ(s.walk()->settings.endFrame, 15);
        EXPECT_EQ(s.walk()->settings.frameCount, frames + 3) << "the paste is a step of its own";
    }
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);
}

// Three frames put in at 2 lie before 5 to 15 and push it to 8 to 18. At 10 they fall inside and
// move only the end to 18, and at 20 they come after it.
INSTANTIATE_TEST_SUITE_P(
    KeyClipboard, PasteInsert,
    ::testing::Values(InsertCase{"BeforeTheStartShiftsBoth", 2, true, 8, 18},
                      InsertCase{"InsideTheRangeMovesTheEnd", 10, true, 5, 18},
                      InsertCase{"AfterTheEndLeavesBoth", 20, true, 5, 15},
                      InsertCase{"UnlinkedNeverMoves", 2, false, 5, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyClipboard, KeysPastedIntoTheSetupHoldAndAnInsertThereIsUndone)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    s.selectCells({"body"}, 0, 0);
    gModelController.CopyKeyframe();
    // The source has to be a bezier key, or the later check for none would not show that the paste
    // changed the type.
    ASSERT_EQ(s.key("body", KvAttributeKind::POSX, 0)->ipType, KvInterpolationType::bezier);
    KvAnimation* setup = s.p.pack->anime("Setup");
    ASSERT_TRUE(setup->isSetup);
    s.p.select("Setup", "body");
    const std::string before = s.p.saved();

    gModelController.PasteKeyframe(false, s.p.part("body"), 0);
    const KvPartAnime* pasted = setup->anime(s.p.part("body"));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->keyframe(KvAttributeKind::POSX, 0), nullptr);
    EXPECT_EQ(pasted->keyframe(KvAttributeKind::POSX, 0)->ipType, KvInterpolationType::none);
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);

    gModelController.PasteKeyframe(true, s.p.part("body"), 0);
    // Makes sure the insert did something, so that the comparison after the undos means more than
    // two equal untouched texts.
    EXPECT_NE(s.p.saved(), before);
    // The paste, then the range it moved.
    ASSERT_TRUE(s.p.buffer()->undo());
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before) << "the undos take back the frames, keys and range";
}

TEST(KeyClipboard, APasteWithNothingUsableChangesNothing)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    // The clipboard is still empty here. An undo that returns false shows that not even an empty
    // step was recorded.
    gModelController.PasteKeyframe(false, nullptr, 3);
    EXPECT_FALSE(s.p.buffer()->undo());
    // Curve shapes are no keys.
    s.clip.clip.clear();
    s.clip.clip.add(new KvCurveParamList(1));
    // The insert form is used because it would also add frames if the item were taken for keys.
    gModelController.PasteKeyframe(true, nullptr, 3);
    EXPECT_FALSE(s.p.buffer()->undo());
}

struct DuplicateCase {
    const char* name;
    int frame;
    KvAttributeKind kind;
    // The key expected at frame afterwards (POSX of body), or NaN for none.
    float value;
};

class DuplicatePrevious : public ::testing::TestWithParam<DuplicateCase> {};

// The new key takes value and interpolation from the nearest key before the frame, searched in one
// kind or, with invalid, across the kinds.
TEST_P(DuplicatePrevious, RepeatsTheLatestEarlierKey)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    const DuplicateCase& c = GetParam();
    gModelController.DuplicatePreviousKeyframe(c.frame, c.kind, s.p.part("body"));
    const KvKeyframe* made = s.key("body", KvAttributeKind::POSX, c.frame);
    // NaN never equals itself, so it needs isnan. The key found is not looked at here, because
    // frame 0 has a key of its own; the missing undo step is the proof.
    if (std::isnan(c.value)) {
        EXPECT_FALSE(s.p.buffer()->undo());
        return;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(decimalOf(made), c.value);
    EXPECT_EQ(made->ipType, KvInterpolationType::bezier);
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.key("body", KvAttributeKind::POSX, c.frame), nullptr);
}

// body's POSX is 12.25 at 0 and -40.5 at 10. Frame 7 therefore repeats the first and frame 14 the
// second, nothing precedes frame 0, and ROTZ has no keys at all.
INSTANTIATE_TEST_SUITE_P(
    KeyClipboard, DuplicatePrevious,
    ::testing::Values(DuplicateCase{"OneKind", 7, KvAttributeKind::POSX, 12.25f},
                      DuplicateCase{"EveryKindOfTheLatestFrame", 14, KvAttributeKind::invalid, -40.5f},
                      DuplicateCase{"NotAtFrameZero", 0, KvAttributeKind::POSX, NAN},
                      DuplicateCase{"NotWithoutAnEarlierKey", 3, KvAttributeKind::ROTZ, NAN}),
    [](const auto& info) { return std::string(info.param.name); });

// arm's POSX keys at 0, 4 and 8, all of value 0, so every segment lies flat.
struct CurveScene : Scene {
    // The base Scene is complete before this body runs, so walk is already selected when the keys
    // are set; the selection then moves from body to arm.
    CurveScene()
    {
        for (int frame : {0, 4, 8})
            gModelController.ChangeAttribute(KvAttributeKind::POSX, 0.0f, true, p.part("arm"), frame);
        p.select("walk", "arm");
    }
    KvAttrKeyList* armX() const { return anime("arm")->keyframes(KvAttributeKind::POSX); }
    KvAttrKeyList* bodyX() const { return anime("body")->keyframes(KvAttributeKind::POSX); }
};

TEST(CurveParams, BezierShapesLandOnLinearKeysWithinTheirSegments)
{
    CurveScene s;
    ASSERT_TRUE(s.p.loaded);
    KvKeyframe* first = s.bodyX()->equalKey(0);
    first->curve.startTime = 4;
    first->curve.startValue = 6;
    first->curve.endTime = -2;
    first->curve.endValue = -1;
    EXPECT_EQ(gModelController.GetCurveParamCount(), 0);
    // The two lists run in parallel: a key and the key that ends its segment. Together they give
    // the length and direction the handles are measured against.
    gModelController.CopyCurveParam({first}, {s.bodyX()->equalKey(10)});
    ASSERT_EQ(gModelController.GetCurveParamCount(), 1);
    const std::string before = s.p.saved();

    // The one copied shape lands on two keys, 0 and 4, while the key at 8 stays linear.
    gModelController.PasteCurveParam(KvAttributeKind::POSX, s.armX(), 0, false, 0, 2);
    for (int frame : {0, 4}) {
        const KvKeyframe* key = s.armX()->equalKey(frame);
        EXPECT_EQ(key->ipType, KvInterpolationType::bezier) << frame;
        EXPECT_FALSE(key->curve.syncStartEnd);
        // The handle's length as drawn. On these flat segments the next key is exactly 4 frames
        // away, which gives the upper limit below.
        const float start = std::hypot(key->curve.startTime, key->curve.startValue);
        EXPECT_GE(start, 0.001f);
        EXPECT_LE(start, 4.0f) << "never longer than the way to the next key";
        EXPECT_GE(key->curve.startTime, 0.0f);
        EXPECT_LE(key->curve.endTime, 0.0f);
    }
    EXPECT_EQ(s.armX()->equalKey(8)->ipType, KvInterpolationType::linear);
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before) << "one step for every key it changed";

    // Flipped, the handles mirror about the flat segment.
    gModelController.PasteCurveParam(KvAttributeKind::POSX, s.armX(), 0, false, 0, 1);
    // Copied by value, because the undo and the second paste change the key itself. The undo also
    // lets both pastes start from the same linear key.
    const KvCurve plain = s.armX()->equalKey(0)->curve;
    ASSERT_TRUE(s.p.buffer()->undo());
    gModelController.PasteCurveParam(KvAttributeKind::POSX, s.armX(), 0, true, 0, 1);
    const KvCurve flipped = s.armX()->equalKey(0)->curve;
    // A handle lying flat would equal its own mirror image, and the sign checks below would pass
    // without any flip.
    EXPECT_NE(plain.startValue, 0.0f);
    EXPECT_FLOAT_EQ(flipped.startTime, plain.startTime);
    EXPECT_FLOAT_EQ(flipped.startValue, -plain.startValue);
    EXPECT_FLOAT_EQ(flipped.endValue, -plain.endValue);
}

TEST(CurveParams, AKeyAtTheOriginWithoutAFollowerStoresFiniteShapes)
{
    CurveScene s;
    ASSERT_TRUE(s.p.loaded);
    // Time 0, value 0 and no following key leave no length to measure against; a plain division by
    // it would give infinity or NaN.
    KvKeyframe* origin = s.armX()->equalKey(0);
    origin->ipType = KvInterpolationType::bezier;
    origin->curve.startTime = 1;
    origin->curve.startValue = 2;
    gModelController.CopyCurveParam({origin}, {nullptr});
    ASSERT_EQ(gModelController.GetCurveParamCount(), 1);
    const auto* params = dynamic_cast<KvCurveParamList*>(s.clip.clip.items.at(0));
    ASSERT_NE(params, nullptr);
    for (double v : {params->records[0].startLength, params->records[0].startAngle,
                     params->records[0].endLength, params->records[0].endAngle})
        EXPECT_TRUE(std::isfinite(v)) << v;

    // The key at 8 is arm's last, so the receiving side has no segment to scale the shape to
    // either.
    gModelController.PasteCurveParam(KvAttributeKind::POSX, s.armX(), 8, false, 0, -1);
    const KvCurve& pasted = s.armX()->equalKey(8)->curve;
    for (float v : {pasted.startTime, pasted.startValue, pasted.endTime, pasted.endValue}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
    }
}

TEST(CurveParams, WithoutCopiedShapesAPasteDoesNothing)
{
    CurveScene s;
    ASSERT_TRUE(s.p.loaded);
    s.selectCells({"body"}, 0, 0);
    // The clipboard is not empty here but holds an item of another type, which must count as zero
    // shapes.
    gModelController.CopyKeyframe();
    EXPECT_EQ(gModelController.GetCurveParamCount(), 0) << "keys are no curve shapes";
    gModelController.PasteCurveParam(KvAttributeKind::POSX, s.armX(), 0, false, 0, -1);
    EXPECT_EQ(s.armX()->equalKey(0)->ipType, KvInterpolationType::linear);
}

// A curve editor that draws every key at the value 0.
class FlatCurves : public StubPort {
public:
    // The key is ignored, so body's 12.25 and -40.5 both come out as 0.
    bool curveEditorKeyValue(const KvAttrKeyList*, const KvKeyframe*, float* value) override
    {
        *value = 0;
        return true;
    }
};

TEST(CurveParams, ShapesAreMeasuredOnTheValuesTheCurveEditorDraws)
{
    CurveScene s;
    ASSERT_TRUE(s.p.loaded);
    FlatCurves flat;
    // Declared after flat and so destroyed before it; the hook never outlasts the port it points
    // to.
    const kvtest::HookScopeOf<&KvSetEditorViewPort> views(&KvSetEditorViewPort, &flat);
    KvKeyframe* first = s.bodyX()->equalKey(0);
    first->curve.startTime = 4;
    first->curve.startValue = 3;
    gModelController.CopyCurveParam({first}, {s.bodyX()->equalKey(10)});
    const auto* params = dynamic_cast<KvCurveParamList*>(s.clip.clip.items.at(0));
    ASSERT_NE(params, nullptr);
    // Drawn flat, the segment from 0 to 10 has angle 0 and length 10.
    EXPECT_NEAR(params->records[0].startAngle, std::atan2(3.0, 4.0), 1e-6);
    // The handle of 4 and 3 is 5 long, and 5 / 10 = 0.5. Measured on the stored values, the
    // segment would fall by 52.75 and be about 53.7 long, giving roughly 0.09 instead.
    EXPECT_NEAR(params->records[0].startLength, 0.5, 1e-6);
}

} // namespace
