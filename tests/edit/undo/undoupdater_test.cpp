/*
 * Checks how requests gathered during an undo step reach the editor once the step is done.
 * KvUndoUpdater's static request methods collect them, updateView turns them into calls on the
 * view port, and respondChangeRequests applies pending changes such as the frame or the selection.
 * The KvUndoContext tests follow what a step remembers of the editor, such as part, frame, setup
 * mode and selection, and how undo and redo put it back. Requests are shared by all updaters, so
 * UpdaterScope clears them at both ends, and a request left over by one test would otherwise show
 * up in the next.
 */
#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/editinstall.h"
#include "edit/undo/undocontext.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/undo/globalundobuffer.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <list>
#include <memory>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Notes what a pass tells the views. Part redraws and part animations go to fields of their own
// and leave `calls` alone, so tests can compare `calls` exactly without counting them.
class RecordingPort : public KvEditorViewPort {
public:
    std::vector<std::string> calls;
    // Grows over all passes, unlike the key-list fields, which hold the last call only. A test
    // that wants one pass by itself clears it first.
    std::vector<KvPart*> updatedParts;
    std::set<KvAttrKeyList*> invalidated;
    // As handed, and the part animations likewise.
    std::vector<KvAttrKeyList*> invalidatedLists;
    std::vector<KvPartAnime*> invalidatedAnimes;
    std::set<KvAttrKeyList*> updated;
    // Makes updatePart open and close an undo group, which puts a group's end in the middle of a
    // view pass.
    bool reenterOnUpdatePart = false;
    void updatePart(KvPart* part) override
    {
        updatedParts.push_back(part);
        if (reenterOnUpdatePart) {
            KvUndoBuffer::setGroup(true);
            KvUndoBuffer::setGroup(false);
        }
    }
    void curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists) override
    {
        calls.push_back("invalidate");
        // Replaced and not added to. When a pass makes no call the old content stays, so a test
        // that expects nothing has to clear the field beforehand.
        invalidated = std::set<KvAttrKeyList*>(lists.begin(), lists.end());
        invalidatedLists = lists;
    }
    void curveEditorInvalidatePartAnimes(const std::vector<KvPartAnime*>& animes) override
    {
        invalidatedAnimes = animes;
    }
    void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>& lists) override
    {
        calls.push_back("update");
        updated = lists;
    }
    void attributePanelUpdate() override { calls.push_back("attributePanelUpdate"); }
    void attrDialogsUpdate() override { calls.push_back("attrDialogsUpdate"); }
};

// An edit that notes where the editor stood when it was performed, and asks for a redraw.
class NoteEdit : public KvUndoObject {
public:
    // Without a part the edit asks for no redraw at all.
    explicit NoteEdit(KvPart* redraw = nullptr) : m_redraw(redraw) {}
    void onPerform() override
    {
        // Read while performing, which lets a test tell whether the context was restored before
        // the edit ran or after it.
        performedPart = gController.getProject()->currentPart();
        performedFrame = gController.getTime_();
    }
    // Empty on purpose for the tests: whatever moves during an undo was moved by the context, not
    // by the edit.
    void onDeperform() override {}
    void onRequestUpdates() override
    {
        if (m_redraw)
            KvUndoUpdater::requestRedrawPart(m_redraw);
    }
    KvPart* performedPart = nullptr;
    int performedFrame = -1;

private:
    KvPart* m_redraw;
};

// Recording on with the real contexts, a recording port, an open project, and a model with a
// chain root > a > b > c.
struct UpdaterScope : PartChain {
    // The body runs after PartChain and all members are built, so the project is opened with the
    // context factory and the recording port already in place.
    UpdaterScope()
    {
        // Drops what an earlier test may have left, before opening the project can act on it.
        KvUndoBuffer_clearAllRequests();
        gController.SetCurrentProject(new KvProject(kvtest::makeTempDir("updater"), "game"), false);
        gController.SetCurrentTime(0);
    }
    // The body runs before any member is destroyed: the project closes while the port and the
    // context factory are still installed. The requests are cleared last, so that those caused by
    // closing go too.
    ~UpdaterScope()
    {
        gController.SetCurrentProject(nullptr, false);
        gController.SetCurrentTime(0);
        KvUndoBuffer_clearAllRequests();
    }
    EditScope edit;
    // Declared after `edit`, so it is installed over whatever that scope sets up and withdrawn
    // before that scope ends.
    kvtest::HookScopeOf<&KvUndoObject::setContextFactory> context{
        &KvUndoObject::setContextFactory, KvUndoObject::ContextFactory(&KvUndoContextFacyory)};
    KvGlobalUndoBuffer global{0};
    RecordingPort port;
    // Must stay after `port`: members are destroyed in reverse order, so the hook is withdrawn
    // before the port it points to is gone.
    kvtest::HookScopeOf<&KvSetEditorViewPort> views{&KvSetEditorViewPort, &port};
    KvAnimePack pack;
};

// Formats an address as bare lower-case digits. Some log lines put 0x in front and some do not, so
// the caller adds it where needed.
std::string hex(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// Compares whole lines, so the number and colon in front of a message are checked as well.
bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(UndoUpdater, RepeatedRequestsMergeIntoOneViewCallAndInvalidationWins)
{
    UpdaterScope scope;
    kvtest::LogLines log;
    // The call returns the former state, which is put back before the first assertion, so a
    // failing ASSERT cannot leave the log switched on for later tests.
    const bool debugBefore = KvUndoUpdater::setDebugLogEnabled(true);
    KvUndoUpdater::requestRedrawPart(scope.a);
    KvUndoUpdater::requestRedrawPart(scope.a);
    KvAttrKeyList list(KvAttributeKind::POSX, nullptr);
    KvUndoUpdater::requestUpdateKeyList(&list);
    // Comes after the update request for the same list and cancels it: `calls` below holds
    // "invalidate" and no "update".
    KvUndoUpdater::requestInvalidateKeyList(&list);
    KvPartAnime partAnime;
    KvUndoUpdater::requestInvalidatePartAnime(&partAnime);
    KvUndoUpdater::requestRebuildModel(&scope.model, 5);
    KvUndoUpdater updater;
    updater.updateView();
    updater.respondChangeRequests();
    KvUndoUpdater::setDebugLogEnabled(debugBefore);

    EXPECT_EQ(scope.port.updatedParts, std::vector<KvPart*>{scope.a});
    EXPECT_EQ(scope.port.calls, std::vector<std::string>{"invalidate"});
    EXPECT_EQ(scope.port.invalidated, std::set<KvAttrKeyList*>{&list});
    EXPECT_TRUE(hasLine(log.lines, "0:requestRedrawPart() " + hex(scope.a)));
    EXPECT_TRUE(hasLine(log.lines, "0:requestInvalidateKeyList() The key list requested update "
                                   "is invalidated, so the update will be ignored."));
    EXPECT_TRUE(hasLine(log.lines, "0:requestRebuildModel() model:" + hex(&scope.model) +
                                       " flags:5"));
    // The pass names what it hands on as invalidated, each one after its count.
    const auto at = [&](const std::string& line) {
        // Gives the position of a line, or the number of lines when it is missing. That is why
        // both positions are checked against the size before anything is compared with them plus
        // one.
        return std::find(log.lines.begin(), log.lines.end(), line) - log.lines.begin();
    };
    const auto lists = at("0:updateView() invalidateKeyLists count:1");
    const auto animes = at("0:updateView() invalidatePartAnime count:1");
    ASSERT_LT(lists, static_cast<long>(log.lines.size()));
    ASSERT_LT(animes, static_cast<long>(log.lines.size()));
    EXPECT_EQ(at("0:updateView()   0x" + hex(&list)), lists + 1);
    EXPECT_EQ(at("0:updateView()   0x" + hex(&partAnime)), animes + 1);

    // Nothing is left for a second pass, and without the switch nothing is logged.
    log.lines.clear();
    // `updatedParts` still holds `a` from the first pass, so the expected {a, b} means that this
    // pass drew `b` alone.
    KvUndoUpdater::requestRedrawPart(scope.b);
    updater.updateView();
    EXPECT_EQ(scope.port.updatedParts, (std::vector<KvPart*>{scope.a, scope.b}));
    EXPECT_EQ(scope.port.calls.size(), 1u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(UndoUpdater, AnAttributeUpdateRefreshesThePanelAndThenTheValueDialogs)
{
    UpdaterScope scope;
    // The argument decides whether the attributes are refreshed: 1 brings both calls, while 0
    // below brings neither.
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater updater;
    updater.updateView();
    EXPECT_EQ(scope.port.calls, (std::vector<std::string>{"attributePanelUpdate", "attrDialogsUpdate"}));
    scope.port.calls.clear();
    KvUndoUpdater::requestRedrawAnime(0);
    updater.updateView();
    EXPECT_TRUE(scope.port.calls.empty());
}

TEST(UndoUpdater, AGoneKeyListIsInvalidatedInstead)
{
    UpdaterScope scope;
    kvtest::LogLines log;
    auto* list = new KvAttrKeyList(KvAttributeKind::POSX, nullptr);
    delete list;
    // Only the address is left of the list. The updater has to recognise it as gone without
    // reading through the pointer, and it hands the address on as invalidated so that views can
    // drop what they keep for it.
    KvUndoUpdater::requestUpdateKeyList(list);
    KvUndoUpdater().updateView();
    EXPECT_EQ(scope.port.calls, std::vector<std::string>{"invalidate"});
    EXPECT_TRUE(hasLine(log.lines, "2:The key list requested is already deleted, so transfer "
                                   "to invalidate."));
}

// The second request of a step finds the list gone, though the first found it alive.
TEST(UndoUpdater, AKeyListGoneBetweenTwoRequestsIsInvalidatedInstead)
{
    UpdaterScope scope;
    kvtest::LogLines log;
    auto* list = new KvAttrKeyList(KvAttributeKind::POSX, nullptr);
    KvUndoUpdater::requestUpdateKeyList(list);
    KvUndoUpdater::requestUpdateKeyList(list);
    delete list;
    // The two requests before the delete were accepted as updates. This one must turn them into an
    // invalidation, or the views would be given a dead list to update.
    KvUndoUpdater::requestUpdateKeyList(list);
    KvUndoUpdater().updateView();
    EXPECT_EQ(scope.port.calls, std::vector<std::string>{"invalidate"});
    // Compares addresses only; the deleted list is not read.
    EXPECT_EQ(scope.port.invalidated, std::set<KvAttrKeyList*>{list});
    EXPECT_TRUE(hasLine(log.lines, "2:The key list requested is already deleted, so transfer "
                                   "to invalidate."));
}

// The key-list set is kept from pass to pass: each pass hands the views its own requests
// only, whether a step asks for the list of the pass before again, for another, or none.
// A step's key-list requests, each 'u'pdate or 'i'nvalidate.
using ListRequests = std::vector<std::pair<char, KvAttrKeyList*>>;

// The requests and the pass that answers them, told to a port cleared first.
void runKeyListPass(UpdaterScope& scope, KvUndoUpdater& updater, const ListRequests& requests)
{
    // The port keeps its last content when it is not called, so without the clearing a pass that
    // hands on nothing would seem to repeat the one before.
    scope.port.calls.clear();
    scope.port.updated.clear();
    scope.port.invalidated.clear();
    // The order is kept, because it matters: an invalidation cancels an earlier update of the same
    // list, but not a later one.
    for (const auto& [kind, list] : requests) {
        if (kind == 'u')
            KvUndoUpdater::requestUpdateKeyList(list);
        else
            KvUndoUpdater::requestInvalidateKeyList(list);
    }
    updater.updateView();
}

TEST(UndoUpdater, EachPassHandsTheViewsOnlyItsOwnKeyLists)
{
    UpdaterScope scope;
    KvAttrKeyList a(KvAttributeKind::POSX, nullptr);
    KvAttrKeyList b(KvAttributeKind::POSY, nullptr);
    using Lists = std::set<KvAttrKeyList*>;
    // One row of the table: what is asked for, then what the views must be told to update and to
    // invalidate.
    struct Pass {
        ListRequests requests;
        Lists updated;
        Lists invalidated;
    };
    // The rows run in turn on one updater, so each also checks that nothing is left of the row
    // before. Row 5, counted from 0, updates and then invalidates `a`, and only the invalidation
    // remains. The last row asks the other way round, and `a` is handed on both ways.
    const std::vector<Pass> passes = {
        {{{'u', &a}, {'u', &a}}, {&a}, {}},
        {{}, {}, {}},
        {{{'u', &a}}, {&a}, {}},
        {{{'u', &b}}, {&b}, {}},
        {{{'u', &b}, {'u', &a}}, {&a, &b}, {}},
        {{{'u', &a}, {'i', &a}}, {}, {&a}},
        {{{'i', &b}}, {}, {&b}},
        {{{'u', &b}}, {&b}, {}},
        {{{'i', &a}, {'u', &a}}, {&a}, {&a}},
    };
    KvUndoUpdater updater;
    for (size_t i = 0; i < passes.size(); ++i) {
        runKeyListPass(scope, updater, passes[i].requests);
        // Counts the calls of one name, so that a list asked for twice in a row of the table still
        // has to arrive in a single call.
        const auto told = [&](const char* call) {
            return std::count(scope.port.calls.begin(), scope.port.calls.end(), call);
        };
        // With nothing to hand on there must be no call, not a call with an empty set.
        EXPECT_EQ(told("update"), passes[i].updated.empty() ? 0 : 1) << "pass " << i;
        EXPECT_EQ(scope.port.updated, passes[i].updated) << "pass " << i;
        EXPECT_EQ(told("invalidate"), passes[i].invalidated.empty() ? 0 : 1) << "pass " << i;
        EXPECT_EQ(scope.port.invalidated, passes[i].invalidated) << "pass " << i;
    }
}

// A paste asks for a key list per part: a pass that hands the views that many leaves the next
// pass to hand only its own lists, or none.
TEST(UndoUpdater, APassAfterOneOverManyKeyListsHandsOnlyItsOwn)
{
    UpdaterScope scope;
    std::vector<std::unique_ptr<KvAttrKeyList>> lists;
    std::set<KvAttrKeyList*> all;
    // 200 lists, all different, against the one or two of the table test above.
    for (int i = 0; i < 200; ++i) {
        lists.push_back(std::make_unique<KvAttrKeyList>(KvAttributeKind::POSX, nullptr));
        all.insert(lists.back().get());
    }
    KvUndoUpdater updater;
    const auto pass = [&](const ListRequests& requests) { runKeyListPass(scope, updater, requests); };
    const auto told = [&](const char* call) {
        return std::count(scope.port.calls.begin(), scope.port.calls.end(), call);
    };
    ListRequests everyList;
    for (auto& list : lists)
        everyList.emplace_back('u', list.get());
    pass(everyList);
    EXPECT_EQ(told("update"), 1);
    EXPECT_EQ(scope.port.updated, all);

    KvAttrKeyList* one = lists[7].get();
    // One list from the middle, asked for twice right after the large pass: it must arrive once,
    // without the other 199.
    pass({{'u', one}, {'u', one}});
    EXPECT_EQ(told("update"), 1);
    EXPECT_EQ(scope.port.updated, std::set<KvAttrKeyList*>{one});
    pass({});
    EXPECT_EQ(told("update"), 0);
    // The list asked for last in a pass over many.
    pass(everyList);
    pass({{'u', lists.back().get()}});
    EXPECT_EQ(told("update"), 1);
    EXPECT_EQ(scope.port.updated, std::set<KvAttrKeyList*>{lists.back().get()});

    pass(everyList);
    // Both kinds in one pass after a large one: each list must arrive in its own call and in no
    // other.
    pass({{'i', lists[3].get()}, {'u', one}});
    EXPECT_EQ(scope.port.updated, std::set<KvAttrKeyList*>{one});
    EXPECT_EQ(scope.port.invalidated, std::set<KvAttrKeyList*>{lists[3].get()});
    pass({});
    EXPECT_TRUE(scope.port.calls.empty());
}

// The views look the invalidated lists and part animations up by halving: whatever order
// the requests come in, with repeats, a pass hands each once and in address order, and the
// next pass only its own.
TEST(UndoUpdater, InvalidatedListsAndPartAnimationsAreHandedInOrderEachOnce)
{
    UpdaterScope scope;
    constexpr int kCount = 300;
    std::vector<std::unique_ptr<KvAttrKeyList>> lists;
    std::vector<std::unique_ptr<KvPartAnime>> animes;
    for (int i = 0; i < kCount; ++i) {
        lists.push_back(std::make_unique<KvAttrKeyList>(KvAttributeKind::POSX, nullptr));
        animes.push_back(std::make_unique<KvPartAnime>());
    }
    // The objects by address, so that each order below is one of addresses.
    std::sort(lists.begin(), lists.end());
    // From here on an index stands for a rank: `lists[i]` and `animes[i]` are the objects with the
    // i-th lowest address, so handing on in address order means rising indices.
    std::sort(animes.begin(), animes.end());
    std::vector<int> up(kCount), down(kCount), scrambled, upThenDown;
    for (int i = 0; i < kCount; ++i)
        up[i] = i, down[i] = kCount - 1 - i;
    // 7 and 13 share no factor with 300, so each multiplier reaches every index exactly once. The
    // two are interleaved as 0, 0, 7, 13, 14, 26 and so on, and every index comes up twice.
    for (int i = 0; i < kCount; ++i)
        scrambled.push_back(i * 7 % kCount), scrambled.push_back(i * 13 % kCount);
    // The even indices upwards, 0 to 298, followed by the odd ones downwards, 299 to 1.
    for (int i = 0; i < kCount; i += 2)
        upThenDown.push_back(i);
    for (int i = kCount - 1; i > 0; i -= 2)
        upThenDown.push_back(i);
    // Index 298 was already asked for on the way up, so this is the only repeat in the order.
    upThenDown.push_back(kCount - 2);
    const std::vector<std::pair<const char*, std::vector<int>>> orders = {
        {"up", up},
        {"down", down},
        {"down, each twice", [&] {
             // Each repeat follows its first request directly: 299, 299, 298, 298 and so on.
             std::vector<int> twice;
             for (int i : down)
                 twice.insert(twice.end(), {i, i});
             return twice;
         }()},
        {"scrambled with repeats", scrambled},
        {"up, then down, then one again", upThenDown},
        // An undo's children ask, then the objects that made them ask again, in that order.
        {"scrambled, then the same again", [&] {
             // Every index once in scrambled order, then the whole run a second time, so the
             // repeats lie 300 requests apart.
             std::vector<int> again;
             for (int i = 0; i < kCount; ++i)
                 again.push_back(i * 7 % kCount);
             again.insert(again.end(), again.begin(), again.end());
             return again;
         }()},
        {"one, then up", [&] {
             // Starts at 150 and then runs from 0 to 299, so the first request is out of place and
             // is repeated in the middle of a rising run.
             std::vector<int> order{kCount / 2};
             order.insert(order.end(), up.begin(), up.end());
             return order;
         }()},
        {"up, then the same again", [&] {
             std::vector<int> again = up;
             again.insert(again.end(), up.begin(), up.end());
             return again;
         }()},
        {"a few", {5, 2, 9, 2}},
    };
    // One updater serves all the orders, so what one order leaves behind would spoil the next.
    KvUndoUpdater updater;
    for (const auto& [name, order] : orders) {
        scope.port.invalidatedLists.clear();
        scope.port.invalidatedAnimes.clear();
        // Both kinds are asked for in the same order, so one run checks the lists and the part
        // animations alike.
        for (int i : order) {
            KvUndoUpdater::requestInvalidateKeyList(lists[i].get());
            KvUndoUpdater::requestInvalidatePartAnime(animes[i].get());
        }
        updater.updateView();
        // A set of indices sorts them and drops repeats, which is just what the pass has to do
        // with addresses: 5, 2, 9, 2 becomes 2, 5, 9.
        std::set<int> asked(order.begin(), order.end());
        std::vector<KvAttrKeyList*> wantLists;
        std::vector<KvPartAnime*> wantAnimes;
        for (int i : asked) {
            wantLists.push_back(lists[i].get());
            wantAnimes.push_back(animes[i].get());
        }
        EXPECT_EQ(scope.port.invalidatedLists, wantLists) << name;
        EXPECT_EQ(scope.port.invalidatedAnimes, wantAnimes) << name;

        scope.port.calls.clear();
        // A single list after a pass over many: none of the earlier lists may come along.
        KvUndoUpdater::requestInvalidateKeyList(lists[1].get());
        updater.updateView();
        EXPECT_EQ(scope.port.calls, std::vector<std::string>{"invalidate"}) << name;
        EXPECT_EQ(scope.port.invalidatedLists, std::vector<KvAttrKeyList*>{lists[1].get()}) << name;
    }
}

// The undo of an edit over very many chart cells hands the part views each part once, in
// the set's order, as for a few cells.
TEST(UndoContext, ASnapshotOverManyCellsRestoresEachPartOnce)
{
    UpdaterScope scope;
    struct PartsPort : RecordingPort {
        std::vector<KvPart*> layout;
        std::vector<KvPart*> tree;
        void layoutSetPartsSelection(const std::list<KvPart*>& parts) override
        {
            layout.assign(parts.begin(), parts.end());
        }
        void partTreeSetSelection(const std::list<KvPart*>& parts) override
        {
            tree.assign(parts.begin(), parts.end());
        }
    } port;
    // Installed over the port of the scope. It is declared after `port`, so it is withdrawn before
    // that port is destroyed.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // The order in which a set of pointers is walked, which depends on the addresses and so has to
    // be sorted here and not written down.
    std::vector<KvPart*> inSetOrder{scope.a, scope.b, scope.c};
    std::sort(inSetOrder.begin(), inSetOrder.end());
    // Parts `a` and `c` get this many cells and `b` just one, which makes 5, 81 and 801 cells for
    // the same three parts.
    for (int frames : {2, 40, 400}) {
        KvFrameControlSelection read;
        read.activePart = scope.a;
        for (KvPart* part : {scope.c, scope.a, scope.b})
            for (int frame = 0; frame < (part == scope.b ? 1 : frames); ++frame)
                read.AddPartSelection(part, frame);
        // Lends `read` as the selection that a snapshot reads. The call returns the one lent
        // before, which must be put back while `read` still exists.
        const KvFrameControlSelection* before = KvLendTimeLineSelection(&read);
        KvUndoContext context;
        context.saveFrameControlSelection();
        // Put back before restoring, so what is restored below comes from the context and not from
        // `read`.
        KvLendTimeLineSelection(before);
        ASSERT_NE(context.selection, nullptr);
        // Restoring twice shows that a snapshot is not used up: undo and redo may return to the
        // same step many times.
        for (int restore = 0; restore < 2; ++restore) {
            port.layout.clear();
            port.tree.clear();
            context.restoreToCurrent();
            EXPECT_EQ(port.layout, inSetOrder) << frames << " frames";
            EXPECT_EQ(port.tree, inSetOrder) << frames << " frames";
        }
    }
}

TEST(UndoContext, UndoReturnsToThePartAndFrameOfTheEditAndRedoRestoresBeforePerforming)
{
    UpdaterScope scope;
    KvProject* project = gController.getProject();
    gController.SetCurrentPart(scope.a, -1, false);
    gController.SetCurrentTime(10);
    // The pointer is kept to read the noted part and frame after the redo; the edit itself goes to
    // the buffer.
    auto* edit = new NoteEdit;
    gModelController.performAction_(&scope.pack, edit);
    // Moves away from the place of the edit, so that the undo has something to bring back.
    gController.SetCurrentPart(scope.b, -1, false);
    gController.SetCurrentTime(20);

    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&scope.pack);
    ASSERT_TRUE(buffer && buffer->undo());
    EXPECT_EQ(project->currentPart(), scope.a);
    EXPECT_EQ(gController.getTime_(), 10);
    // INT_MIN means that no frame change is pending: the undo has already answered the request it
    // made.
    EXPECT_EQ(KvUndoUpdater::getRequestedChangeCurrentTime(), INT_MIN);

    gController.SetCurrentPart(scope.b, -1, false);
    gController.SetCurrentTime(20);
    ASSERT_TRUE(buffer->redo());
    // The first performing noted the same values, but a redo that performed before restoring would
    // have overwritten them with part `b` and frame 20.
    EXPECT_EQ(edit->performedPart, scope.a);
    EXPECT_EQ(edit->performedFrame, 10);
}

TEST(UndoContext, AGroupUndoesToWhereItWasOpened)
{
    UpdaterScope scope;
    gController.SetCurrentTime(5);
    // The group opens at frame 5, and the second edit is made at frame 8. A single undo takes both
    // edits back and must land on 5.
    gModelController.BeginUndoGroup();
    gModelController.performAction_(&scope.pack, new NoteEdit);
    gController.SetCurrentTime(8);
    gModelController.performAction_(&scope.pack, new NoteEdit);
    gModelController.EndUndoGroup();
    ASSERT_TRUE(KvUndoBufferManager::getBuffer(&scope.pack)->undo());
    EXPECT_EQ(gController.getTime_(), 5);
}

TEST(UndoContext, UndoSwitchesSetupModeBackWithoutTheToggle)
{
    UpdaterScope scope;
    KvProject* project = gController.getProject();
    gController.ChangeSetupMode(true);
    // Both edits are recorded while setup mode is on. It is switched off only afterwards, so the
    // undo has to turn it on again.
    gModelController.performAction_(&scope.pack, new NoteEdit);
    gModelController.performAction_(&scope.pack, new NoteEdit);
    gController.ChangeSetupMode(false);
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&scope.pack);
    // Two quick steps in a row: each lands in the mode it recorded.
    ASSERT_TRUE(buffer->undo());
    EXPECT_TRUE(project->setupmode());
    // Switched off by hand once more, so that the redo too has a mode to restore.
    gController.ChangeSetupMode(false);
    ASSERT_TRUE(buffer->redo());
    EXPECT_TRUE(project->setupmode());
}

TEST(UndoUpdater, AGroupClosedWhileTheViewsUpdateIsRefused)
{
    UpdaterScope scope;
    kvtest::LogLines log;
    // Set before the group is closed, because it is the closing that runs the view pass.
    scope.port.reenterOnUpdatePart = true;
    KvUndoBuffer::setGroup(true);
    gModelController.performAction_(&scope.pack, new NoteEdit(scope.a));
    // Closing runs the pass, the pass draws `a`, and updatePart then opens and closes a group
    // inside it. That inner closing asks for a second pass, which must be refused and logged, or
    // the two would call each other without end.
    KvUndoBuffer::setGroup(false);
    EXPECT_EQ(scope.port.updatedParts, std::vector<KvPart*>{scope.a});
    EXPECT_TRUE(hasLine(log.lines, "2:Calling updateView is ignored due to reentrant. undo "
                                   "grouping must not invoked while updating view."));
    // The refusal must not leave the inner group open, or the edits that follow would be gathered
    // into it.
    EXPECT_FALSE(KvUndoBuffer::isGrouping());
}

// Counts the selections applied to the part tree; the editor's views while it lives.
struct TreeSelectionCount : RecordingPort {
    int applied = 0;
    // Installs this object for as long as it lives. Declared after `applied`, so the counter is
    // ready before the first call can come, and withdrawn before the counter goes.
    kvtest::HookScopeOf<&KvSetEditorViewPort> views{&KvSetEditorViewPort, this};
    void partTreeSetSelection(const std::list<KvPart*>&) override { ++applied; }
};

TEST(UndoContext, ADestroyedContextWithdrawsItsPendingSelection)
{
    UpdaterScope scope;
    TreeSelectionCount port;
    {
        KvUndoContext context;
        context.saveFrameControlSelection();
        // The request is still pending when the context is destroyed at the end of this block.
        // Left in place, it would refer to a context that no longer exists.
        context.requestRestoreToCurrent();
    }
    // Any updater will do, as the requests are not kept in the object.
    KvUndoUpdater().respondChangeRequests();
    EXPECT_EQ(port.applied, 0);
}

// Steps over a selection that stays share one snapshot; a changed selection gets its own, and
// the earlier steps keep what they took.
TEST(UndoContext, StepsOverAnUnchangedSelectionShareOneSnapshotThatAChangeLeavesAsItWas)
{
    UpdaterScope scope;
    struct PartsPort : RecordingPort {
        // One entry for each call, so that the five restores at the end can be told apart.
        std::vector<std::vector<KvPart*>> tree;
        void partTreeSetSelection(const std::list<KvPart*>& parts) override
        {
            tree.emplace_back(parts.begin(), parts.end());
        }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvFrameControlSelection read;
    read.activePart = scope.a;
    read.AddPartSelection(scope.a, 3);
    read.AddPartSelection(scope.b, 6);
    const KvFrameControlSelection* before = KvLendTimeLineSelection(&read);
    // Takes a snapshot as a step would, each in a context of its own, so that sharing can be seen
    // by comparing the `selection` pointers.
    const auto snapshot = [] {
        auto context = std::make_unique<KvUndoContext>();
        context->saveFrameControlSelection();
        return context;
    };
    auto first = snapshot();
    auto second = snapshot();
    ASSERT_NE(first->selection, nullptr);
    EXPECT_EQ(first->selection, second->selection);

    // Changes the very object the earlier snapshots were taken from. They must hold a copy, or
    // their two cells would become three as well.
    read.AddPartSelection(scope.c, 9);
    auto third = snapshot();
    ASSERT_NE(third->selection, nullptr);
    EXPECT_NE(third->selection, first->selection);
    EXPECT_EQ(third->selection->chartPartSelection->size(), 3u);
    EXPECT_EQ(first->selection->chartPartSelection->size(), 2u);
    // Back as the first steps had it.
    read.Clear(true, true);
    read.activePart = scope.a;
    read.AddPartSelection(scope.a, 3);
    read.AddPartSelection(scope.b, 6);
    auto fourth = snapshot();
    // Compares the cells and not the pointers: the test leaves open whether the earlier snapshot
    // is found again or a new one is made.
    EXPECT_EQ(*fourth->selection->chartPartSelection, *first->selection->chartPartSelection);
    // Over very many cells each step keeps its own, so that none outlives the steps.
    KvFrameControlSelection many;
    many.activePart = scope.a;
    // At 100 cells the two snapshots are equal in content but separate objects, where the two
    // cells above were shared.
    for (int frame = 0; frame < 100; ++frame)
        many.AddPartSelection(scope.a, frame);
    KvLendTimeLineSelection(&many);
    auto large = snapshot();
    auto largeAgain = snapshot();
    EXPECT_NE(large->selection, largeAgain->selection);
    EXPECT_EQ(*large->selection->chartPartSelection, *largeAgain->selection->chartPartSelection);
    KvLendTimeLineSelection(before);

    std::vector<KvPart*> two{scope.a, scope.b}, three{scope.a, scope.b, scope.c};
    std::sort(two.begin(), two.end());
    std::sort(three.begin(), three.end());
    // What each restore in the loop below must hand to the tree. `first` comes round again after
    // `third`, which shows that restoring a larger selection leaves the smaller snapshot as it
    // was.
    const std::vector<std::vector<KvPart*>> restored{two, two, three, two, two};
    for (KvUndoContext* context : {first.get(), second.get(), third.get(), fourth.get(), first.get()})
        context->restoreToCurrent();
    EXPECT_EQ(port.tree, restored);
}

// A context that shares its snapshot withdraws only its own request, not another's.
TEST(UndoContext, ADroppedContextLeavesTheRequestOfAnotherSharingItsSnapshot)
{
    UpdaterScope scope;
    TreeSelectionCount port;
    KvFrameControlSelection read;
    read.activePart = scope.a;
    read.AddPartSelection(scope.a, 3);
    const KvFrameControlSelection* before = KvLendTimeLineSelection(&read);
    auto asking = std::make_unique<KvUndoContext>();
    asking->saveFrameControlSelection();
    auto sharing = std::make_unique<KvUndoContext>();
    sharing->saveFrameControlSelection();
    KvLendTimeLineSelection(before);
    // The premise of the test: with separate snapshots, dropping one could not disturb the other
    // anyway.
    ASSERT_EQ(asking->selection, sharing->selection);

    asking->requestRestoreToCurrent();
    // `sharing` made no request of its own. If a withdrawal went by the snapshot and not by the
    // context, this would cancel the request of `asking`, and nothing would be applied.
    sharing.reset();
    KvUndoUpdater().respondChangeRequests();
    EXPECT_EQ(port.applied, 1);

    asking->requestRestoreToCurrent();
    // Now the context that asked is dropped, so the count stays at the 1 reached before.
    asking.reset();
    KvUndoUpdater().respondChangeRequests();
    EXPECT_EQ(port.applied, 1);
}

TEST(UndoContext, ASnapshotDuringAnEditCopiesTheSelectionTheEditReadEachTime)
{
    UpdaterScope scope;
    // The second snapshot reuses the first one's containers: nothing of the first may remain.
    KvFrameControlSelection first;
    // Cells at frames 3 and 6 and an attribute cell, all of which `second` lacks, so that any
    // leftover shows.
    first.AddPartSelection(scope.a, 3);
    first.AddPartSelection(scope.a, 6);
    first.AddAttrSelection(KvAttributeKind::POSX, 3);
    KvFrameControlSelection second;
    second.activePart = scope.b;
    second.AddPartSelection(scope.b, 1);
    second.AddTreePartSelection(scope.c);
    const KvFrameControlSelection* before = KvLendTimeLineSelection(&first);
    {
        // Lives in a block of its own: the context has to be gone before the next snapshot for its
        // containers to be free for reuse.
        KvUndoContext context;
        context.saveFrameControlSelection();
        ASSERT_NE(context.selection, nullptr);
        EXPECT_EQ(*context.selection->chartPartSelection, *first.chartPartSelection);
        EXPECT_EQ(*context.selection->chartAttrSelection, *first.chartAttrSelection);
        EXPECT_TRUE(context.selection->restoreTreeSelection);
    }
    KvLendTimeLineSelection(&second);
    {
        KvUndoContext context;
        context.saveFrameControlSelection();
        ASSERT_NE(context.selection, nullptr);
        const KvFrameControlSelection& saved = *context.selection;
        EXPECT_EQ(saved.activePart, scope.b);
        EXPECT_EQ(*saved.chartPartSelection, *second.chartPartSelection);
        // Equal cells in a different container: the snapshot is a copy that later changes to
        // `second` do not reach.
        EXPECT_NE(saved.chartPartSelection, second.chartPartSelection);
        // `second` has no attribute cells, so the snapshot must say null and not keep the
        // container of the first snapshot.
        EXPECT_EQ(saved.chartAttrSelection, nullptr);
        ASSERT_NE(saved.treePartSelection, nullptr);
        EXPECT_EQ(*saved.treePartSelection, std::list<KvPart*>{scope.c});
        // The only cell is at frame 1, so both ends of the time span are 1. A span kept from the
        // first snapshot would still show 3 or 6.
        EXPECT_EQ(std::make_pair(saved.minTime, saved.maxTime), std::make_pair(1, 1));
        EXPECT_TRUE(saved.restoreTreeSelection);
    }
    KvLendTimeLineSelection(before);
}

TEST(UndoContext, AnAddedPartsSelectionIsAppliedAfterTheViews)
{
    UpdaterScope scope;
    // With no parts there is nothing to select, so no edit is made, even though a part is named as
    // the second argument.
    EXPECT_EQ(gController.createAddPartsSelectionUndo({}, scope.a), nullptr);
    struct TreePort : RecordingPort {
        std::vector<KvPart*> tree;
        void partTreeSetSelection(const std::list<KvPart*>& parts) override
        {
            tree.assign(parts.begin(), parts.end());
        }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // The list names the parts to select, and the second argument the one that becomes current.
    gModelController.performAction_(
        &scope.pack, gController.createAddPartsSelectionUndo({scope.b, scope.c}, scope.c));
    EXPECT_EQ(gController.getProject()->currentPart(), scope.c);
    // The tree gets the parts in the order they were given, not sorted by address as a restored
    // snapshot is.
    EXPECT_EQ(port.tree, (std::vector<KvPart*>{scope.b, scope.c}));
}

TEST(UndoUpdater, AFrameAlreadyShownIsNotSetAgainAndClearedRequestsApplyNothing)
{
    UpdaterScope scope;
    struct TimePort : RecordingPort {
        std::vector<int> frames;
        void timeLineSetCurrentTime(int frame) override { frames.push_back(frame); }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvUndoUpdater updater;
    gController.SetCurrentTime(12);
    // Setting the time above may have told the port already; only what the request causes counts.
    port.frames.clear();
    KvUndoUpdater::requestChangeCurrentTime(12);
    updater.respondChangeRequests();
    EXPECT_TRUE(port.frames.empty());
    // The request for the shown frame is used up although nothing was set, so it cannot come back
    // in a later pass.
    EXPECT_EQ(KvUndoUpdater::getRequestedChangeCurrentTime(), INT_MIN);

    KvUndoUpdater::requestChangeCurrentTime(3);
    KvUndoUpdater::requestChangeCurrentPart(scope.b);
    KvUndoUpdater::requestRedrawPart(scope.b);
    KvUndoUpdater::requestChangeSetupMode(true);
    // Clears the frame, part and redraw requests before a pass could answer them; the checks below
    // show that none of them is applied.
    KvUndoBuffer_clearAllRequests();
    updater.updateView();
    updater.respondChangeRequests();
    EXPECT_TRUE(port.frames.empty());
    EXPECT_TRUE(port.updatedParts.empty());
    EXPECT_EQ(gController.getProject()->currentPart(), nullptr);
    // The setup-mode request outlives the clearing.
    EXPECT_TRUE(gController.getProject()->setupmode());
}

TEST(UndoUpdaterInstall, TheEditorInstallsTheUpdaterAndTheContextFactory)
{
    const bool debugBefore = KvUndoUpdater::debugLogEnabled();
    KvOption* options = KvOption::getInstance();
    const bool optionBefore = options->boolValue("debug.logUndoUpdater");
    // Written straight into the option values, and before the install call, which takes the log
    // switch from there.
    options->getValues<bool>()["debug.logUndoUpdater"] = true;
    KvInstallEditHooks();
    EXPECT_TRUE(KvUndoUpdater::debugLogEnabled());
    options->getValues<bool>()["debug.logUndoUpdater"] = optionBefore;
    KvUndoUpdater::setDebugLogEnabled(debugBefore);
    // setUpdater returns the updater it replaces, so swapping in null is the way to look at it. It
    // is put back on the next line, before anything could need it.
    IUndoUpdater* updater = KvUndoBuffer::setUpdater(nullptr);
    KvUndoBuffer::setUpdater(updater);
    EXPECT_NE(dynamic_cast<KvUndoUpdater*>(updater), nullptr);
    ASSERT_TRUE(KvUndoObject::s_contextFactory);
    // The factory hands over a new context as a raw pointer, and the unique_ptr deletes it.
    std::unique_ptr<IKvUndoContext> context(KvUndoObject::s_contextFactory());
    EXPECT_NE(dynamic_cast<KvUndoContext*>(context.get()), nullptr);
}

} // namespace

TEST(UndoUpdater, PartsAreRedrawnOnceEachInAddressOrderAndAsideRequestsComeBack)
{
    UpdaterScope scope;
    struct AskingPort : RecordingPort {
        std::vector<KvPart*> rows;
        void timeLineUpdatePartAnime(KvPart* part) override { rows.push_back(part); }
        void updatePart(KvPart* part) override
        {
            // A view asking again for what the pass is drawing adds nothing.
            RecordingPort::updatePart(part);
            KvUndoUpdater::requestRedrawPart(part);
        }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    std::vector<KvPart*> sorted{scope.a, scope.b, scope.c};
    // std::less gives one order over unrelated pointers, which the plain operator does not
    // promise.
    std::sort(sorted.begin(), sorted.end(), std::less<KvPart*>());
    // `a` and `c` are asked for twice and out of order, for the part views and for the time line
    // rows alike.
    for (KvPart* part : {scope.c, scope.a, scope.b, scope.a, scope.c}) {
        KvUndoUpdater::requestRedrawPart(part);
        KvUndoUpdater::requestRedrawPartAnime(part);
    }
    KvUndoUpdater updater;
    updater.updateView();
    EXPECT_EQ(port.updatedParts, sorted);
    EXPECT_EQ(port.rows, sorted);

    port.updatedParts.clear();
    port.rows.clear();
    KvUndoUpdater::requestRedrawPart(scope.b);
    {
        // While this lives, the pending request for `b` is put aside. At its end `b` comes back,
        // and the requests made meanwhile for `a` and `c` are dropped.
        KvUndoRequestsAside aside;
        KvUndoUpdater::requestRedrawPart(scope.a);
        KvUndoUpdater::requestRedrawPartAnime(scope.c);
    }
    updater.updateView();
    EXPECT_EQ(port.updatedParts, std::vector<KvPart*>{scope.b});
    EXPECT_TRUE(port.rows.empty());
    port.updatedParts.clear();
    // The request that came back is answered once, like any other.
    updater.updateView();
    EXPECT_TRUE(port.updatedParts.empty());

    // As a set's walk: a part asked for while the pass draws is drawn in the same pass when
    // it sorts after the one being drawn, and not again when it sorts before.
    struct ChainingPort : RecordingPort {
        std::vector<KvPart*> order;
        void updatePart(KvPart* part) override
        {
            RecordingPort::updatePart(part);
            // With the first and last part asked for, drawing the first adds the middle one, which
            // is still ahead and is drawn in turn. Drawing the last asks for the first again,
            // which is already behind, so each part is drawn once.
            if (part == order[0])
                KvUndoUpdater::requestRedrawPart(order[1]);
            if (part == order[2])
                KvUndoUpdater::requestRedrawPart(order[0]);
        }
    } chaining;
    chaining.order = sorted;
    kvtest::HookScope chainingViews(&KvSetEditorViewPort, &chaining);
    KvUndoUpdater::requestRedrawPart(sorted[2]);
    KvUndoUpdater::requestRedrawPart(sorted[0]);
    updater.updateView();
    EXPECT_EQ(chaining.updatedParts, sorted);
    chaining.updatedParts.clear();
    // The late request for the first part is not carried over to the next pass either.
    updater.updateView();
    EXPECT_TRUE(chaining.updatedParts.empty());
}

TEST(UndoUpdater, ASeldomRequestIsHandledWhereverItIsMade)
{
    UpdaterScope scope;
    // A view that asks, while the pass draws, for a list to be invalidated: drawn rows come
    // before the invalidation in the pass, the parts after it.
    struct AskingPort : RecordingPort {
        KvAttrKeyList* list = nullptr;
        // Chooses which callback makes the request, and with it whether the request falls before
        // or after the pass's invalidation step.
        bool fromRows = false;
        void timeLineUpdatePartAnime(KvPart*) override
        {
            if (fromRows)
                KvUndoUpdater::requestInvalidateKeyList(list);
        }
        void updatePart(KvPart* part) override
        {
            RecordingPort::updatePart(part);
            if (!fromRows)
                KvUndoUpdater::requestInvalidateKeyList(list);
        }
        void playbackSetPlayRange(bool, int start, int end) override
        {
            calls.push_back("range " + std::to_string(start) + "-" + std::to_string(end));
        }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvAttrKeyList list(KvAttributeKind::POSX, nullptr);
    port.list = &list;
    KvUndoUpdater updater;
    struct Case {
        bool fromRows;
        std::vector<std::string> first, second;
    };
    // Asked from a row, the invalidation is answered in the same pass. Asked from a part it comes
    // too late for that pass, and it must wait for the next one and not be lost.
    const Case cases[] = {
        {true, {"invalidate"}, {}},
        {false, {}, {"invalidate"}},
    };
    for (const Case& c : cases) {
        port.fromRows = c.fromRows;
        KvUndoUpdater::requestRedrawPartAnime(scope.a);
        KvUndoUpdater::requestRedrawPart(scope.a);
        updater.updateView();
        // Drops the refreshes of the attribute panel and the value dialogs, whose names both start
        // this way, as only the invalidation is under test.
        std::erase_if(port.calls, [](const std::string& call) { return call.starts_with("attr"); });
        EXPECT_EQ(port.calls, c.first) << c.fromRows;
        port.calls.clear();
        updater.updateView();
        EXPECT_EQ(port.calls, c.second) << c.fromRows;
        port.calls.clear();
    }

    // One kept through the clearing after a temporary undo reaches the next pass.
    KvAnimationSettings::PlayArea range;
    range.isON = true;
    range.start = 2;
    range.end = 7;
    KvUndoUpdater::requestUpdatePlaybackRange(&range);
    // Unlike frame, part and redraw requests, a play range outlives this clearing.
    KvUndoBuffer_clearAllRequests();
    updater.updateView();
    EXPECT_EQ(port.calls, std::vector<std::string>{"range 2-7"});
    port.calls.clear();
    // Once answered, the range is not sent again.
    updater.updateView();
    EXPECT_TRUE(port.calls.empty());
}

namespace {

// A time line that records its play area beside the playback controller's range.
class PlayAreaPort : public KvEditorViewPort, public IModelFrameControl {
public:
    // The port is its own frame control, so playback and time line write into the same `calls` and
    // their order can be checked.
    IModelFrameControl* frameControl() override { return this; }
    void playbackSetPlayRange(bool on, int start, int end) override
    {
        // A bool is written as 1 or 0 here.
        calls.push_back("playback " + std::to_string(on) + " " + std::to_string(start) + "-" +
                        std::to_string(end));
    }
    void setPlayAreaTime(int start, int end) override
    {
        calls.push_back("area " + std::to_string(start) + "-" + std::to_string(end));
    }
    void clearPlayArea() override { calls.push_back("area cleared"); }
    std::vector<std::string> calls;
};

} // namespace

// An undone or redone play range reaches the time line's play area as well as playback.
TEST(UndoUpdater, APlayRangeReachesPlaybackAndTheTimeLinesPlayArea)
{
    PlayAreaPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvUndoUpdater updater;
    struct Case {
        KvAnimationSettings::PlayArea range;
        std::vector<std::string> calls;
    };
    // A range that is off hands on none of its numbers: for 3 to 9 the playback gets 0-0, and the
    // play area is cleared and not set.
    const Case cases[] = {
        {{true, 2, 7}, {"playback 1 2-7", "area 2-7"}},
        {{false, 3, 9}, {"playback 0 0-0", "area cleared"}},
    };
    for (const Case& c : cases) {
        // The range is passed by address. It lives in `cases`, so it is still there when the pass
        // answers.
        KvUndoUpdater::requestUpdatePlaybackRange(&c.range);
        updater.updateView();
        EXPECT_EQ(port.calls, c.calls) << c.range.isON;
        port.calls.clear();
    }
}
