// The attribute change engine and the typed changes on the fixture pack, with a time line that
// hands out a selection and views that count how often they are refreshed.

#include "currentpack.h"
#include "selectiontimeline.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undocontext.h"
#include "edit/undo/undoupdater.h"
#include "foundation/text/strings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"
#include "model/undo/undoobject.h"
#include "playback/ik/ccdik.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace edittest;

namespace {

// A time line with a chart selection, and views that count their refreshes.
class TimeLinePort : public SelectionTimeLine {
public:
    void updatePart(KvPart* part) override { ++perPart["updatePart"][part]; }
    void timeLineUpdatePartAnime(KvPart* part) override { ++perPart["partAnime"][part]; }
    void timeLineUpdateContent(bool, bool, bool) override { ++calls["timeLineUpdateContent"]; }
    void layoutRequestUpdate() override { ++calls["layoutRequestUpdate"]; }
    void attributePanelUpdate() override { ++calls["attributePanelUpdate"]; }
    void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>&) override
    {
        ++calls["curveEditorUpdateKeyLists"];
    }
    void playbackRebuild() override { ++calls["playbackRebuild"]; }
    void partTreeOnChangeTime(int) override { ++calls["partTreeOnChangeTime"]; }

    // Totals by callback name. Looking up a name that never fired with operator[] gives 0 and adds
    // an entry, so a test can compare against a number without first checking that the callback
    // ran.
    std::map<std::string, int> calls;
    // Counted by callback and then by part, so a limit can be put on the refreshes of a single
    // part. A plain total would grow with the number of parts edited and could not show one part
    // refreshed twice.
    std::map<std::string, std::map<KvPart*, int>> perPart;
};

// The updater, with its passes counted.
class CountingUpdater : public IUndoUpdater {
public:
    void updateView() override
    {
        // Counted before the real updater runs, so the pass under way is already included when its
        // view callbacks arrive.
        ++passes;
        real.updateView();
    }
    // Passed on without counting: passes stands for calls of updateView alone, which is the number
    // the tests use as their limit.
    void respondChangeRequests() override { real.respondChangeRequests(); }
    void updateDirty() override { real.updateDirty(); }
    KvUndoUpdater real;
    int passes = 0;
};

// Member order matters here. The port and the counting updater are built before the two hook
// scopes that take their addresses, and since destruction runs in reverse, the hook scopes end
// while both objects still exist. Moving a hook scope above its target would break this.
struct EngineScope {
    EngineScope() : views(&KvSetEditorViewPort, &port), updater(&KvUndoBuffer::setUpdater, &counting)
    {
    }
    EditScope edit;
    TimeLinePort port;
    CountingUpdater counting;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views;
    kvtest::HookScope<IUndoUpdater*, IUndoUpdater*> updater;
};

// Gives the common starting point: set POSX to the value, on automatically chosen parts, at the
// selected times. createKey is left at its default, so a test that needs new keys must turn it on,
// and tests with other targets overwrite those fields. The number goes in value.f because POSX
// holds a float.
KvChangeAttributeParams setPosX(float value)
{
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {KvAttributeKind::POSX};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    params.valuePredicate = &KvAttrValuePredicate_set;
    params.value.f = value;
    return params;
}

TEST(ChangeAttributeEx, ThreePartsTwoFramesMakeSixKeysInOneEntry)
{
    EngineScope scope;
    KvGlobalUndoBuffer global(0);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPart* parts[] = {p.part("body"), p.part("arm"), p.part("skin")};
    // The missing part animation is a precondition: the edit has to create one for skin as well as
    // the keys, and the undo has to take it away again.
    ASSERT_EQ(p.pack->anime("walk")->anime(parts[2]), nullptr) << "skin has no part animation";
    for (KvPart* part : parts) {
        scope.port.visible.push_back(part);
        // Two cells on three parts give the 3 x 2 = 6 keys counted below.
        scope.port.partCells.emplace(part, 3);
        scope.port.partCells.emplace(part, 6);
    }
    const std::string before = p.saved();
    // Loading and selecting may already have run passes, so the count starts again just before the
    // edit. The port's own counters are not reset, which means a refresh during set-up would count
    // against the limits too.
    scope.counting.passes = 0;

    KvChangeAttributeParams params = setPosX(21.0f);
    params.createKey = true;
    // The second argument asks for the changes to be queued instead of done at once. It has to be
    // true whenever createKey is set; the death test below shows what happens otherwise.
    gModelController.ChangeAttributeEx(params, true);

    KvAnimation* walk = p.pack->anime("walk");
    int keys = 0;
    for (KvPart* part : parts) {
        const KvPartAnime* partAnime = walk->anime(part);
        ASSERT_TRUE(partAnime);
        for (int frame : {3, 6}) {
            const KvKeyframe* key = partAnime->keyframe(KvAttributeKind::POSX, frame);
            ASSERT_TRUE(key) << part->name() << " " << frame;
            EXPECT_EQ(decimalOf(key), 21.0f);
            ++keys;
        }
    }
    EXPECT_EQ(keys, 6);
    // All six keys, and the part animation made for skin, must come back with a single undo.
    EXPECT_EQ(global.undoStack().size(), 1u);
    // Without this, views that were never refreshed would meet the upper limits below.
    ASSERT_GE(scope.counting.passes, 1);
    // The limit is one refresh per callback in a pass. After one pass a count of 1 is accepted and
    // 2 is not, even though six keys changed.
    for (const auto& [name, count] : scope.port.calls)
        EXPECT_LE(count, scope.counting.passes) << name;
    // The same limit for a single part: body gets keys at frames 3 and 6, yet one pass may update
    // it once at most.
    for (const auto& [name, counts] : scope.port.perPart)
        for (const auto& [part, count] : counts)
            EXPECT_LE(count, scope.counting.passes) << name << " " << part->name();
    EXPECT_EQ(scope.port.calls["partTreeOnChangeTime"], 1);

    const std::string done = p.saved();
    ASSERT_TRUE(global.undo());
    // Comparing inside EXPECT_TRUE keeps a failure short, as EXPECT_EQ would print both saved
    // packs in full.
    EXPECT_TRUE(p.saved() == before);
    EXPECT_EQ(walk->anime(parts[2]), nullptr);
    ASSERT_TRUE(global.redo());
    EXPECT_TRUE(p.saved() == done);
}

// The recent-command log as the fatal-error report reads it: each entry's name and line.
struct CommandLogScope {
    // The hook is a function pointer paired with an object pointer. A lambda without captures
    // converts to the former, and reaches this object through self. The hook keeps the address of
    // this object, so the scope must stay where it was built for as long as it is installed.
    CommandLogScope()
        : previous(KvUndoHooks::setCommandLogHook(
              {[](void* self, const char* name, const KvDebugUndoLogger& logger) {
                   static_cast<CommandLogScope*>(self)->entries.push_back(
                       std::string(name) + logger.line());
               },
               this})),
          logging(KvUndoObject::s_enabledDebugLogger_)
    {
        KvUndoObject::s_enabledDebugLogger_ = true;
    }
    // The hook and the logging flag are both static state that outlives the test, so both go back
    // to what was found on entry.
    ~CommandLogScope()
    {
        KvUndoHooks::setCommandLogHook(previous);
        KvUndoObject::s_enabledDebugLogger_ = logging;
    }
    KvUndoHooks::CommandLog previous;
    bool logging;
    // Name and line are joined with nothing between them, which is why the expected strings
    // further down bring their own spaces.
    std::vector<std::string> entries;
};

// What speed work on the undo objects must keep: a value typed over two selected cells with
// key creation, then undone, puts every object's perform and deperform in the log, in order,
// each with the values it held then.
TEST(ChangeAttributeEx, AnEditMakingKeysAndItsUndoLogEveryStepAsTheReportShowsIt)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPart* body = p.part("body");
    scope.port.visible.push_back(body);
    scope.port.partCells.emplace(body, 3);
    scope.port.partCells.emplace(body, 6);
    KvPartAnime* partAnime = p.pack->anime("walk")->anime(body);
    ASSERT_TRUE(partAnime);
    // Both frames must start without a key, otherwise the log would lack the lines for making one.
    ASSERT_FALSE(partAnime->keyframe(KvAttributeKind::POSX, 3));
    ASSERT_FALSE(partAnime->keyframe(KvAttributeKind::POSX, 6));
    const KvAttrKeyList* list = partAnime->keyframes(KvAttributeKind::POSX);
    ASSERT_TRUE(list);
    // Each new key starts as the value the list shows at its frame.
    float shown[2] = {};
    // Both values are read before the edit, as the list would show edited values afterwards. The
    // second one matters most: the key at frame 6 is expected to start from this early value even
    // though the key at frame 3 has been set to 12.5 by then.
    list->value(3, &shown[0]);
    list->value(6, &shown[1]);

    // Started after loading and selecting, so that the log holds just the edit and its undo.
    CommandLogScope log;
    KvChangeAttributeParams params = setPosX(12.5f);
    params.createKey = true;
    gModelController.ChangeAttributeEx(params, true);
    // The key addresses have to be collected between the edit and the undo, since the undo takes
    // the keys out of the part animation. From then on the pointers serve as numbers to print and
    // are not followed.
    const KvKeyframe* keys[] = {partAnime->keyframe(KvAttributeKind::POSX, 3),
                                partAnime->keyframe(KvAttributeKind::POSX, 6)};
    ASSERT_TRUE(keys[0] && keys[1]);
    ASSERT_TRUE(p.buffer()->undo());

    // The log prints objects by address, so the expected text has to be put together at run time.
    const auto hex = [](const void* address) {
        return dnlib::IntToHex64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(address)), 0);
    };
    const std::string anime = " partAnime:" + hex(partAnime);
    const std::string added = "(anonymous namespace)::KvAddAttrKeyListUndo::on";
    const std::string inner = "KvPartAnimeUndo::AddKeyUndo::on";
    const std::string change = "KvPartAnimeUndo::ChangeAttrValueUndo::on";
    // The text after the step name is the same for perform and deperform: target is the value the
    // key held before the change and src is the new value, 12.5, in both directions.
    const auto set = [&](const char* step, int i) {
        return change + step + anime + " kind:POSX target:" +
               KvTAttrValue<float>(shown[i]).ToString() +
               " src:" + KvTAttrValue<float>(12.5f).ToString();
    };
    // Making a key logs two lines, the outer undo object first and then the one inside it. That
    // order holds for the deperform as well, so it is not reversed when the undo is listed.
    const auto made = [&](const char* step, int i) {
        return std::vector<std::string>{added + step + anime + " kind:POSX key:" + hex(keys[i]),
                                        inner + step + anime + " kind:POSX keys.size():1"};
    };
    std::vector<std::string> expected;
    // The edit: each key made and filed, then set; the undo takes them back in reverse.
    for (int i : {0, 1}) {
        for (std::string& line : made("Perform()", i))
            expected.push_back(line);
        expected.push_back(set("Perform()", i));
    }
    // The keys go backwards, 6 before 3, and within a key the value is put back before the key is
    // removed. With three lines per key and direction, expected ends up with 2 x 3 x 2 = 12
    // entries.
    for (int i : {1, 0}) {
        expected.push_back(set("Deperform()", i));
        for (std::string& line : made("Deperform()", i))
            expected.push_back(line);
    }
    EXPECT_EQ(log.entries, expected);
}

TEST(ChangeAttributeEx, ALockedPartIsUntouchedAndExistingKeysOnlyChangeWithoutCreateKey)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPart* body = p.part("body");
    KvPart* arm = p.part("arm");
    // The arm is named outright in the parts list below, so this checks that the lock wins over an
    // explicit request.
    arm->locked = true;
    KvChangeAttributeParams params = setPosX(-2.0f);
    params.partTarget = ListedParts;
    params.parts = {body, arm};
    params.timeTarget = ListedTimes;
    // Body has a POSX key at frame 0 and none at frame 4, which gives one time where a value can
    // change and one where a key would have to be made.
    params.times = {0, 4};
    gModelController.ChangeAttributeEx(params, true);
    KvPartAnime* bodyAnime = p.pack->anime("walk")->anime(body);
    EXPECT_EQ(decimalOf(bodyAnime->keyframe(KvAttributeKind::POSX, 0)), -2.0f);
    EXPECT_FALSE(bodyAnime->keyframe(KvAttributeKind::POSX, 4)) << "no key is made without createKey";
    EXPECT_FALSE(p.pack->anime("walk")->anime(arm)->hasKeyframe(KvAttributeKind::POSX));
}

// noteFrame has no state of its own, so the frames it sees are gathered here. The list is shared
// between tests and must be cleared before each use.
std::vector<int> visitedFrames;
void noteFrame(KvPart*, int frame, const KvChangeAttributeParams&) { visitedFrames.push_back(frame); }

TEST(ChangeAttributeEx, TimeRangesVisitTheirFramesInOrder)
{
    struct Case {
        int start;
        int end;
        std::vector<int> visited;
    };
    // Both ends belong to the range: 3 to 5 visits three frames and 7 to 7 visits one. A range
    // whose end lies before its start is empty; 5 to 3 is not turned round.
    const Case cases[] = {{3, 5, {3, 4, 5}}, {5, 3, {}}, {7, 7, {7}}};
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    for (const Case& c : cases) {
        visitedFrames.clear();
        KvChangeAttributeParams params;
        params.timeTarget = TimeRange;
        params.startTime = c.start;
        params.endTime = c.end;
        // noteFrame ignores the part it is given, so a list without repeats also shows that a
        // single part was visited.
        params.partTimePredicate = &noteFrame;
        gModelController.ChangeAttributeEx(params, true);
        EXPECT_EQ(visitedFrames, c.visited) << c.start << " to " << c.end;
    }
}

TEST(ChangeAttributeEx, WithoutACurrentAnimationNothingHappens)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.project->setCurrentAnimation(nullptr);
    visitedFrames.clear();
    KvChangeAttributeParams params;
    params.partTimePredicate = &noteFrame;
    gModelController.ChangeAttributeEx(params, true);
    EXPECT_TRUE(visitedFrames.empty());
    // Leaving early must not leave an undo group open, or later edits would be gathered into it.
    EXPECT_FALSE(KvUndoBuffer::isGrouping());
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST(ChangeAttributeExDeathTest, CreatingKeysWithoutDeferralStops)
{
    // The statement runs in a child process, so the whole set-up belongs inside it and nothing it
    // changes reaches this process. The second argument is a regular expression matched against
    // the error output, hence the escaped bars.
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            EngineScope scope;
            CurrentPack p;
            p.select("walk", "body");
            KvChangeAttributeParams params = setPosX(1.0f);
            params.partTarget = CurrentPart;
            params.timeTarget = CurrentTime;
            params.createKey = true;
            gModelController.ChangeAttributeEx(params, false);
        },
        "!params.createKey \\|\\| !sDoActionNow_");
}

TEST(ChangeAttributeEx, TheChartAttributeCellsSetOneValueEach)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    // These cells give a kind and a frame but no part, so the change has to land on the current
    // part, body.
    scope.port.attrCells = {{KvAttributeKind::POSX, 0}, {KvAttributeKind::POSX, 10}};
    KvChangeAttributeParams params = setPosX(8.0f);
    params.attrTarget = SelectedAttrs;
    // setPosX listed POSX. Clearing the list leaves the chart cells as the one source of kinds.
    params.attrs.clear();
    gModelController.ChangeAttributeEx(params, true);
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 0)), 8.0f);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 10)), 8.0f);
}

// A time line whose tree selection is the given parts.
class TreeTimeLinePort : public TimeLinePort {
public:
    // Lets the base class fill in the chart cells first and then adds the tree parts. The
    // selection pointer refers to a store inside the same object, so the store must be filled and
    // kept along with it. With no tree parts the pointer stays as the base class left it, which
    // differs from pointing at an empty list.
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        TimeLinePort::GetFrameControlSelection(s);
        if (!treeParts.empty()) {
            s.treePartStore.assign(treeParts.begin(), treeParts.end());
            s.treePartSelection = &s.treePartStore;
        }
        return true;
    }
    std::vector<KvPart*> treeParts;
};

class OnlyNamed : public KvPartFilter {
public:
    explicit OnlyNamed(const char* name) : m_name(name) {}
    bool operator()(KvPart* part) const override { return part->name() == m_name; }

private:
    std::string m_name;
};

// Each way of naming kinds, parts and frames reaches the keys it names and no others.
TEST(ChangeAttributeEx, EachTargetReachesTheKeysItNames)
{
    struct Key {
        const char* part;
        KvAttributeKind kind;
        int frame;
    };
    struct Case {
        const char* name;
        int attrTarget;
        int partTarget;
        int timeTarget;
        std::vector<const char*> listed;   // ListedParts
        std::vector<const char*> tree;     // the time line's tree selection
        std::vector<Key> chart;            // chart part cells
        const char* filter;                // only this part takes part
        bool includeCurrentTime;
        // The keys that must hold 33 afterwards. Anything not named here must be as it was before
        // the edit.
        std::vector<Key> keyed;
    };
    using K = KvAttributeKind;
    // All cases run with arm as the current part, frame 4 as the current time, and 2 and 7 as the
    // listed times. In the last case the chart has body at 6 and arm at 2 while the tree holds
    // body, so body at 6 is the one key made. In the third the tree parts take the place of the
    // current part.
    const Case cases[] = {
        {"TheCurrentPartAndTime", ListedAttrs, CurrentPart, CurrentTime, {}, {}, {}, nullptr, false,
         {{"arm", K::POSX, 4}}},
        {"ListedPartsThroughAFilter", ListedAttrs, ListedParts, ListedTimes,
         {"body", "arm", "skin"}, {}, {}, "arm", false, {{"arm", K::POSX, 2}, {"arm", K::POSX, 7}}},
        {"TheTreeSelectionAtTheCurrentTime", ListedAttrs, AutoParts, AutoTimes, {},
         {"body", "skin"}, {}, nullptr, true, {{"body", K::POSX, 4}, {"skin", K::POSX, 4}}},
        {"TheChartCellsAndTheCurrentTime", ListedAttrs, AutoParts, SelectedTimes, {}, {},
         {{"arm", K::POSX, 3}}, nullptr, true, {{"arm", K::POSX, 3}, {"arm", K::POSX, 4}}},
        {"TheTreePartsAtTheirChartCells", ListedAttrs, TreeParts, SelectedTimes, {}, {"body"},
         {{"body", K::POSX, 6}, {"arm", K::POSX, 2}}, nullptr, false, {{"body", K::POSX, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The members of EngineScope are set up by hand because the port here is of a derived
        // type. The order is the same: port and updater first, the hooks on them after.
        EditScope edit;
        TreeTimeLinePort port;
        CountingUpdater counting;
        // The cast makes template deduction settle on the base class pointer that the setter
        // takes.
        kvtest::HookScope views(&KvSetEditorViewPort, static_cast<KvEditorViewPort*>(&port));
        kvtest::HookScope updater(&KvUndoBuffer::setUpdater, static_cast<IUndoUpdater*>(&counting));
        CurrentPack p;
        ASSERT_TRUE(p.loaded);
        p.select("walk", "arm");
        // Frame 4 appears in no chart cell and not among the listed times, so a key found there
        // can have come from the current time alone. The controller is global, which is why the
        // end of the loop sets the time back to 0.
        gController.SetCurrentTime(4);
        for (const char* name : c.tree)
            port.treeParts.push_back(p.part(name));
        for (const Key& cell : c.chart) {
            port.visible.push_back(p.part(cell.part));
            port.partCells.emplace(p.part(cell.part), cell.frame);
        }
        KvAnimation* walk = p.pack->anime("walk");
        // The keys at every place a case could reach.
        using Keys = std::map<std::tuple<std::string, K, int>, float>;
        // Scans both POSX and POSY over frames 0 to 10 on three parts, so a key on the wrong part,
        // kind or frame turns up as an extra entry. A part without a part animation, as skin is at
        // first, adds nothing.
        const auto keysNow = [&] {
            Keys keys;
            for (const char* name : {"body", "arm", "skin"})
                if (const KvPartAnime* partAnime = walk->anime(p.part(name)))
                    for (K kind : {K::POSX, K::POSY})
                        for (int frame = 0; frame <= 10; ++frame)
                            if (const KvKeyframe* key = partAnime->keyframe(kind, frame))
                                keys[{name, kind, frame}] = decimalOf(key);
            return keys;
        };
        const Keys before = keysNow();

        KvChangeAttributeParams params;
        params.attrTarget = c.attrTarget;
        if (c.attrTarget == ListedAttrs)
            params.attrs = {K::POSX};
        params.partTarget = c.partTarget;
        for (const char* name : c.listed)
            params.parts.push_back(p.part(name));
        params.timeTarget = c.timeTarget;
        // Set in all cases, including those with another time target, which thereby show that the
        // listed times are then ignored.
        params.times = {2, 7};
        params.includeCurrentTime = c.includeCurrentTime;
        // Declared outside the condition because params keeps a pointer to it, and it has to live
        // until the change has run.
        const OnlyNamed filter(c.filter ? c.filter : "");
        if (c.filter)
            params.partFilter = &filter;
        params.createKey = true;
        params.valuePredicate = &KvAttrValuePredicate_set;
        params.value.f = 33.0f;
        gModelController.ChangeAttributeEx(params, true);

        Keys expected = before;
        for (const Key& key : c.keyed)
            expected[{key.part, key.kind, key.frame}] = 33.0f;
        // Comparing whole maps catches a missing key, an extra key and an altered value in one
        // check.
        EXPECT_EQ(keysNow(), expected);
        if (c.filter) {
            EXPECT_EQ(walk->anime(p.part("skin")), nullptr)
                << "a part the filter leaves out gets no part animation";
        }
        gController.SetCurrentTime(0);
    }
}

// Edits that name their parts and frames leave the time line's selection to their step: one
// step of many such edits reads it once, however many edits and selected cells it holds, and
// its undo gives back the selection as it stood when the step began.
TEST(ChangeAttributeEx, ListedEditsInOneStepReadTheSelectionOnceAndUndoGivesItBack)
{
    class CountingTimeLine : public TimeLinePort {
    public:
        // Counts how often the selection is asked for, then answers with the chart cells as usual.
        bool GetFrameControlSelection(KvFrameControlSelection& s) override
        {
            ++reads;
            return TimeLinePort::GetFrameControlSelection(s);
        }
        bool SetFrameControlSelection(const KvFrameControlSelection& s) override
        {
            // A null pointer means there is no chart selection and is recorded as an empty set.
            // The port's own cells are left alone, so the test compares what the undo handed over
            // and not a side effect on the port.
            restored = s.chartPartSelection ? *s.chartPartSelection
                                            : std::set<KvFrameControlSelection::PartCell>{};
            ++sets;
            return true;
        }
        int reads = 0;
        int sets = 0;
        std::set<KvFrameControlSelection::PartCell> restored;
    };
    EditScope edit;
    // The undo context factory is put in place here because this test looks at the selection an
    // undo gives back; the other tests do not install it.
    kvtest::HookScopeOf<&KvUndoObject::setContextFactory> context{
        &KvUndoObject::setContextFactory, KvUndoObject::ContextFactory(&KvUndoContextFacyory)};
    CountingTimeLine port;
    kvtest::HookScope views(&KvSetEditorViewPort, static_cast<KvEditorViewPort*>(&port));
    KvGlobalUndoBuffer global(0);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    const std::vector<KvPart*> parts = {p.part("body"), p.part("arm"), p.part("skin")};
    for (KvPart* part : parts) {
        port.visible.push_back(part);
        for (int frame = 0; frame < 8; ++frame)
            port.partCells.emplace(part, frame);
    }
    // A copy, since the port's cells are replaced before the step ends. It holds 3 parts x 8
    // frames = 24 cells.
    const auto selected = port.partCells;

    // The open group turns the 24 separate edits that follow into one step.
    gModelController.BeginUndoGroup();
    for (KvPart* part : parts)
        for (int frame = 0; frame < 8; ++frame) {
            KvChangeAttributeParams params;
            params.attrTarget = ListedAttrs;
            params.attrs = {KvAttributeKind::POSX};
            params.partTarget = ListedParts;
            params.parts = {part};
            params.timeTarget = ListedTimes;
            params.times = {frame};
            params.createKey = true;
            params.valuePredicate = &KvAttrValuePredicate_add;
            params.value.f = 1.0f;
            gModelController.ChangeAttributeEx(params, true);
        }
    // The selection changes after the step began: the undo goes back to the one before.
    port.partCells = {{parts[0], 20}};
    gModelController.EndUndoGroup();
    // One read for 24 edits. Reading once per edit would give 24, and reading again at the end of
    // the group would give 2.
    EXPECT_EQ(port.reads, 1);
    EXPECT_EQ(global.undoStack().size(), 1u);
    for (KvPart* part : parts)
        for (int frame = 0; frame < 8; ++frame)
            EXPECT_NE(p.pack->anime("walk")->anime(part)->keyframe(KvAttributeKind::POSX, frame), nullptr)
                << part->name() << " " << frame;

    ASSERT_TRUE(global.undo());
    EXPECT_GE(port.sets, 1);
    // The undo must hand back the 24 cells from the start of the step, not the lone cell at frame
    // 20 that was selected when it ended.
    EXPECT_EQ(port.restored, selected);
}

TEST(ChangeAttributeEx, MeshWeightsAreRecalculatedOnceAfterTheQueuedEdits)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "skin");
    p.project->setSetupmode(true);
    // A reference into the shared options object, so changes made through it last beyond this
    // test. The copy taken next is written back right after the edit, ahead of the checks.
    KvLayoutViewSettings& layout = KvOption::getInstance()->layoutViewSettings;
    const KvLayoutViewSettings savedLayout = layout;
    layout.autoWeight = true;
    layout.manualWeight = false;
    int recalculated = 0;
    bool keysInPlace = false;
    KvAnimation* walk = p.pack->anime("walk");
    // The callback captures local variables by reference, so the hook is declared after them and
    // ends before they do.
    kvtest::HookScope apply(&KvController::setMeshWeightApplyHook, [&] {
        ++recalculated;
        const KvPartAnime* skin = walk->anime(p.part("skin"));
        // Looked up during the callback, because a check after the edit could not tell whether the
        // key came before or after the weights. The tests for null come first: skin may have no
        // part animation or no key if the order is wrong.
        keysInPlace = skin && skin->keyframe(KvAttributeKind::POSX, 3) &&
                      decimalOf(skin->keyframe(KvAttributeKind::POSX, 3)) == 5.0f;
    });
    // Two parts are edited so that one recalculation for the whole edit can be told from one for
    // each part.
    for (const char* name : {"skin", "bone"}) {
        scope.port.visible.push_back(p.part(name));
        scope.port.partCells.emplace(p.part(name), 3);
    }
    KvChangeAttributeParams params = setPosX(5.0f);
    params.createKey = true;
    gModelController.ChangeAttributeEx(params, true);
    layout = savedLayout;
    p.project->setSetupmode(false);
    EXPECT_EQ(recalculated, 1);
    EXPECT_TRUE(keysInPlace) << "the weights see the pose after the change";
}

TEST(ChangeAttributeEx, AddKeyForAListAddsAKeyForEachListedKind)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "arm");
    KvChangeAttributeParams params;
    // The leading -1 is not a kind of its own here: the kinds after it get their keys, and POSX,
    // which is not listed, gets none.
    params.attrs = {static_cast<KvAttributeKind>(-1), KvAttributeKind::POSY, KvAttributeKind::ROTZ};
    params.timeTarget = ListedTimes;
    params.times = {7};
    params.partTimePredicate = &KvPartTimePredicate_addKey;
    // Running at once is allowed although keys are made, because the engine's check looks at
    // params.createKey, which is not set here. The predicate adds the keys itself.
    gModelController.ChangeAttributeEx(params, false);
    KvPartAnime* arm = p.pack->anime("walk")->anime(p.part("arm"));
    EXPECT_TRUE(arm->keyframe(KvAttributeKind::POSY, 7));
    EXPECT_TRUE(arm->keyframe(KvAttributeKind::ROTZ, 7));
    EXPECT_FALSE(arm->keyframe(KvAttributeKind::POSX, 7));

    params.partTimePredicate = &KvPartTimePredicate_removeKey;
    // With -1 alone, the remove predicate takes away the POSY and ROTZ keys at frame 7 without
    // either being named.
    params.attrs = {static_cast<KvAttributeKind>(-1)};
    gModelController.ChangeAttributeEx(params, true);
    EXPECT_FALSE(arm->keyframe(KvAttributeKind::POSY, 7));
    EXPECT_FALSE(arm->keyframe(KvAttributeKind::ROTZ, 7));
}

TEST(ChangeAttributeEx, AKeyPredicateRewritesTheFoundKey)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {KvAttributeKind::POSX};
    params.timeTarget = ListedTimes;
    // Body has no POSX key at frame 4. The finder looks left from there and comes to the key at
    // frame 0, so that is the key whose interpolation changes.
    params.times = {4};
    params.keyFinder = &KvKeyframeFinder_leftEqual;
    params.keyPredicate = &KvKeyPredicate_changeIpType;
    params.ipType = static_cast<int32_t>(KvInterpolationType::linear);
    const std::string before = p.saved();
    gModelController.ChangeAttributeEx(params, true);
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    EXPECT_EQ(body->keyframe(KvAttributeKind::POSX, 0)->ipType, KvInterpolationType::linear);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(p.saved() == before);
}

TEST(ChangeAttributeChild, AddsToEveryKeyOfThePartAndItsFollowingSiblings)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    // Read before the change, as the call adds to what is there: both keys must end 1.5 higher.
    const float at0 = decimalOf(body->keyframe(KvAttributeKind::POSX, 0));
    const float at10 = decimalOf(body->keyframe(KvAttributeKind::POSX, 10));
    KvPart_ChangeAttributeChild(KvAttributeKind::POSX, 1.5f, false, p.part("body"));
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 0)), at0 + 1.5f);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 10)), at10 + 1.5f);
    EXPECT_FALSE(body->keyframe(KvAttributeKind::POSX, 5)) << "keys only where keys are";
    // A null part must be accepted and change nothing; the last check of this test would show any
    // extra 1.5.
    KvPart_ChangeAttributeChild(KvAttributeKind::POSX, 1.5f, false, nullptr);

    // Empties the slot for the rest of the test while keeping what was in it, so the installed
    // function can be examined.
    kvtest::HookScope hook(&KvSetChangeAttributeChildHook, nullptr);
    // target gives null unless the stored callable has exactly this function pointer type, so a
    // wrapper or lambda in the slot would fail the next check.
    const auto* filled = hook.previous().target<void (*)(KvAttributeKind, float, KvPart*)>();
    ASSERT_TRUE(filled) << "the editor's install fills the slot";
    EXPECT_EQ(*filled, &KvChangeAttributeChild_);
    KvPart_ChangeAttributeChild(KvAttributeKind::POSX, 1.5f, false, p.part("body"));
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 0)), at0 + 1.5f) << "empty: nothing";
}

// ---- typed changes

struct TypedCase {
    const char* name;
    KvAttributeKind kind;
    // Written straight into the key before the change; operand is then what the predicate applies
    // to it.
    float start;
    float operand;
    KvAttrValuePredicate predicate;
    float expected;
};

TEST(ChangeAttribute, PredicatesStayWithinTheAttributesLimits)
{
    // The sums behind the limits: 0.8 + 0.5 = 1.3 is held at 1, and 5000 x 3 = 15000 is held at
    // 9999. The division stays inside the range, 9 / 2 = 4.5, and shows that a result within the
    // limits is left alone.
    const TypedCase cases[] = {
        {"AlphaAddStopsAtOne", KvAttributeKind::ALPH, 0.8f, 0.5f, &KvAttrValuePredicate_add, 1.0f},
        {"PosXMulStopsAtTheTop", KvAttributeKind::POSX, 5000.0f, 3.0f, &KvAttrValuePredicate_mul, 9999.0f},
        {"PosXDiv", KvAttributeKind::POSX, 9.0f, 2.0f, &KvAttrValuePredicate_div, 4.5f},
    };
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    for (const TypedCase& c : cases) {
        KvUndoBuffer::RecordingOff off;
        KvKeyframe* key = body->getOrAddKeyframe(c.kind, 12);
        // The cast relies on the kinds in the table holding float values. A whole-number kind such
        // as PRIO needs the int32_t form used in the next test.
        static_cast<KvTAttrValue<float>*>(key->value)->value = c.start;
        // With a null part the change goes to the current part, which is why the key just prepared
        // on body is the one altered.
        gModelController.ChangeAttribute(c.kind, c.operand, false, nullptr, 12, c.predicate);
        EXPECT_EQ(decimalOf(key), c.expected) << c.name;
    }
}

TEST(ChangeAttribute, PriorityMultipliedStaysWholeWithinItsRange)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    struct Case {
        int32_t start;
        int32_t factor;
        int32_t expected;
    };
    // 40 x 3 = 120 lies within the range, while 15000 and -15000 are held at 9999 and -9999, so
    // the limit is checked on both sides.
    for (const Case& c : {Case{40, 3, 120}, Case{5000, 3, 9999}, Case{-5000, 3, -9999}}) {
        KvKeyframe* key = nullptr;
        {
            // Recording is off just while the starting value is prepared. The block ends before
            // the change, which therefore runs with recording on.
            KvUndoBuffer::RecordingOff off;
            key = body->getOrAddKeyframe(KvAttributeKind::PRIO, 2);
            static_cast<KvTAttrValue<int32_t>*>(key->value)->value = c.start;
        }
        KvChangeAttributeParams params;
        params.attrs = {KvAttributeKind::PRIO};
        params.timeTarget = ListedTimes;
        params.times = {2};
        params.valuePredicate = &KvAttrValuePredicate_mul;
        // The factor goes in value.i and not value.f because PRIO holds a whole number.
        params.value.i = c.factor;
        gModelController.ChangeAttributeEx(params, true);
        // Read through the pointer taken earlier, so the change has to alter the key in place and
        // not swap it for another.
        EXPECT_EQ(static_cast<KvTAttrValue<int32_t>*>(key->value)->value, c.expected) << c.start;
    }
}

TEST(ChangeAttribute, WholePositionsRoundHalvesAwayFromZero)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    p.project->settings().intergerizeAttrXYPosValue = true;
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    // Halves tell the rounding rules apart: 2.5 becomes 3 and -2.5 becomes -3, where rounding to
    // the even neighbour would give 2 and -2.
    gModelController.ChangeAttribute(KvAttributeKind::POSX, 2.5f, false, nullptr, 0);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 0)), 3.0f);
    gModelController.ChangeAttribute(KvAttributeKind::POSX, -2.5f, false, nullptr, 10);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 10)), -3.0f);
    // The setting covers X and Y, so POSZ keeps its fraction. The true argument allows the key to
    // be made if frame 10 has none.
    gModelController.ChangeAttribute(KvAttributeKind::POSZ, 2.5f, true, nullptr, 10);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSZ, 10)), 2.5f);
}

TEST(ChangeAttribute, TheSameValueRecordsOnlyWhileRecording)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    const float held = decimalOf(body->keyframe(KvAttributeKind::POSX, 0));
    gModelController.ChangeAttribute(KvAttributeKind::POSX, held, false, nullptr, 0);
    // Setting a value the key already holds still adds an undo step while recording is on.
    EXPECT_EQ(p.buffer()->undoStack().size(), 1u);
    {
        KvUndoBuffer::RecordingOff off;
        gModelController.ChangeAttribute(KvAttributeKind::POSX, held, false, nullptr, 0);
    }
    EXPECT_EQ(p.buffer()->undoStack().size(), 1u);
}

TEST(ChangeAttribute, CreatingAKeyIsOneStepAndSettingItAnother)
{
    EngineScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "arm");
    const std::string before = p.saved();
    // The change both makes a key and sets it. The group puts the two into one entry, so a single
    // undo brings back the saved state.
    gModelController.BeginUndoGroup();
    gModelController.ChangeAttribute(KvAttributeKind::ROTZ, 45.0f, true, nullptr, 3);
    gModelController.EndUndoGroup();
    KvPartAnime* arm = p.pack->anime("walk")->anime(p.part("arm"));
    EXPECT_EQ(decimalOf(arm->keyframe(KvAttributeKind::ROTZ, 3)), 45.0f);
    ASSERT_EQ(p.buffer()->undoStack().size(), 1u);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(p.saved() == before);
}

// A change opens its own group only when none is open: alone it is one step, and inside an
// edit's group its key and value join that group's step.
TEST(ChangeAttribute, AKeyedChangeIsOneStepAloneAndJoinsAnOpenGroup)
{
    // One change runs without a group; two changes run inside one, putting 10 at frame 3 and 20 at
    // frame 4.
    for (const int changes : {1, 2}) {
        // Built anew for each run, so the undo stack starts empty and the size check below counts
        // this run's steps alone.
        EngineScope scope;
        CurrentPack p;
        ASSERT_TRUE(p.loaded);
        p.select("walk", "arm");
        const std::string before = p.saved();
        const bool grouped = changes > 1;
        if (grouped)
            gModelController.BeginUndoGroup();
        for (int i = 0; i < changes; ++i)
            gModelController.ChangeAttribute(KvAttributeKind::ROTZ, 10.0f * (i + 1), true, nullptr,
                                             3 + i);
        if (grouped)
            gModelController.EndUndoGroup();
        // Arm has a part animation from the start, unlike skin, so this pointer is still used
        // after the undo and redo below.
        KvPartAnime* arm = p.pack->anime("walk")->anime(p.part("arm"));
        for (int i = 0; i < changes; ++i) {
            EXPECT_EQ(decimalOf(arm->keyframe(KvAttributeKind::ROTZ, 3 + i)), 10.0f * (i + 1));
        }
        ASSERT_EQ(p.buffer()->undoStack().size(), 1u) << changes;
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_TRUE(p.saved() == before) << changes;
        // The redo has to bring back the values as well as the keys, hence the second look at the
        // same numbers.
        ASSERT_TRUE(p.buffer()->redo());
        for (int i = 0; i < changes; ++i) {
            EXPECT_EQ(decimalOf(arm->keyframe(KvAttributeKind::ROTZ, 3 + i)), 10.0f * (i + 1));
        }
    }
}

} // namespace
