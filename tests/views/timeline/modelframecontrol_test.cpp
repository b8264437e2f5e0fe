// The time line's model lists and requests, and the facade that owns the model.

#include "timelinescene.h"

#include "views/timeline/modelframecontrolholder.h"
#include "views/timeline/modelframecontrolkv6.h"
#include "views/timeline/timelinepanelstate.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace timelinetest;
using K = KvAttributeKind;

namespace {

std::vector<QString> namesOf(const std::vector<MFCItem>& items)
{
    std::vector<QString> names;
    for (const MFCItem& item : items)
        names.push_back(item.name);
    return names;
}

// A time of -1 in the result stands for the setup mark, not for a frame.
std::vector<int> timesOf(const std::vector<FCKeyFrame>& marks)
{
    std::vector<int> times;
    for (const FCKeyFrame& mark : marks)
        times.push_back(mark.time);
    return times;
}

TEST(TimelineModel, ListsFollowTheFoldFlagsBelowTheRoot)
{
    Scene scene;
    KvPart* a = scene.add("A");
    KvPart* b = scene.add("B", a);
    KvPart* c = scene.add("C");
    // A folded part keeps its child B in the full list but not in the open one. B's attribute
    // lines are left out of both, although B has them expanded.
    a->expandChildren = false;
    b->expandAttribute = true;
    c->expandAttribute = true;
    // The root's own flag never hides its children.
    scene.root()->expandChildren = false;
    for (K kind : {K::POSX, K::POSY})
        Scene::key(scene.walk, b, kind, 1);
    // C has POSX keyed in both animations and ALPH in the setup alone, so the lines have to be
    // merged from the two and POSX must not appear twice.
    Scene::key(scene.walk, c, K::POSX, 4);
    Scene::key(scene.walk, c, K::POSY, 4);
    Scene::key(scene.walk, c, K::ROTZ, 2);
    Scene::key(scene.setup, c, K::ALPH, 0);
    Scene::key(scene.setup, c, K::POSX, 0);

    ModelFrameControlKV6 model;
    EXPECT_EQ(model.getCurrentItem(), nullptr) << "empty lists";
    model.updateModel();
    const QString root = QString::fromStdString(scene.root()->name());
    EXPECT_EQ(namesOf(model.fullItems),
              (std::vector<QString>{root, "A", "B", "C", "POSX", "POSY", "ROTZ", "ALPH"}))
        << "B's lines are hidden by A; C's lines in kind order, each once";
    EXPECT_EQ(namesOf(model.openItems),
              (std::vector<QString>{root, "A", "C", "POSX", "POSY", "ROTZ", "ALPH"}));
    EXPECT_EQ(model.nowItemNum(), 7);
    EXPECT_EQ(model.maxItemNum(), scene.pack->model()->partsCount());
    // Numbers count from 1 through the full list, while indices count from 0.
    for (size_t i = 0; i < model.fullItems.size(); ++i)
        EXPECT_EQ(model.fullItems[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(model.fullItems[4].depth, 4) << "C's depth 1 plus 3";
    EXPECT_EQ(model.fullItems[2].depth, 2);

    // Part row: every key frame of every list once; lines: their keys, then the setup mark.
    MFCItem* cRow = model.ItemFromPart(c);
    ASSERT_NE(cRow, nullptr);
    // POSX and POSY share frame 4 and ROTZ adds frame 2, giving 2, 4: sorted, without doubles, and
    // without the setup mark that the single lines carry.
    EXPECT_EQ(timesOf(model.getKeyFrameList(cRow)), (std::vector<int>{2, 4}));
    EXPECT_EQ(timesOf(model.getKeyFrameList(&model.fullItems[4])), (std::vector<int>{4, -1}));
    EXPECT_EQ(timesOf(model.getKeyFrameList(&model.fullItems[7])), (std::vector<int>{-1}))
        << "keyed only in the setup animation";
    // Kind 1 is an attribute line. An item of a kind the model does not list gets no marks, even
    // though its part has keys.
    MFCItem other;
    other.kind = 2;
    other.part = c;
    EXPECT_TRUE(model.getKeyFrameList(&other).empty());

    EXPECT_TRUE(model.existChildTree(model.ItemFromPart(a)));
    EXPECT_FALSE(model.existChildTree(cRow));
    // The flag is written to the part itself, and the lists follow when updateModel builds them
    // again. Pointers to items taken before that call, such as cRow, must not be used after it.
    model.setExpandFlag(model.ItemFromPart(a), true);
    EXPECT_TRUE(a->expandChildren);
    model.updateModel();
    EXPECT_EQ(namesOf(model.openItems).size(), 10u) << "B and its two lines now open";

    // In the setup animation every line has only the setup mark.
    scene.project.setCurrentAnimation(scene.setup);
    model.updateModel();
    MFCItem* line = nullptr;
    for (MFCItem& item : model.fullItems)
        if (item.part == c && item.kind == 1 && item.name == "POSX")
            line = &item;
    ASSERT_NE(line, nullptr);
    // The line is there because the attribute is keyed in the setup, but it has no key list of its
    // own to read, so code that follows keyList has to expect null.
    EXPECT_EQ(line->keyList, nullptr);
    EXPECT_EQ(timesOf(model.getKeyFrameList(line)), (std::vector<int>{-1}));

    // Without an animation the lists stay.
    const size_t kept = model.fullItems.size();
    // With no current animation updateModel leaves the old items in place, so a list that is not
    // empty does not mean something is shown; maxItemNum drops to 0.
    scene.project.setCurrentAnimation(nullptr);
    model.updateModel();
    EXPECT_EQ(model.fullItems.size(), kept);
    EXPECT_EQ(model.maxItemNum(), 0);
}

TEST(TimelineModel, ActiveItemTimePlayRangeAndSelectionGoThroughThePanel)
{
    Scene scene;
    KvPart* a = scene.add("A");
    KvPart* b = scene.add("B");
    PanelScope scope;
    FakePanel& panel = scope.panel;
    ModelFrameControlKV6 model;
    model.updateModel();

    // The open items are the root, A and B, so B has index 2. B has no POSX line here; the part's
    // row becomes the current item, and the panel is still told the kind.
    model.SetActiveItem(false, b, "POSX");
    EXPECT_EQ(model.getCurrentItemIndex(), 2);
    EXPECT_EQ(panel.active, b);
    EXPECT_EQ(panel.activeKind, K::POSX);
    // An unknown name reaches the panel as the invalid kind, and with no part to look for the
    // index is left as it was.
    model.SetActiveItem(false, nullptr, "nonsense");
    EXPECT_EQ(model.getCurrentItemIndex(), 2) << "no item of that part";
    EXPECT_EQ(panel.activeKind, K::invalid);
    // With the first argument true the current item is dropped, index -1, even though A has a row.
    model.SetActiveItem(true, a, "");
    EXPECT_EQ(model.getCurrentItemIndex(), -1);
    EXPECT_TRUE(panel.activeOnly);
    EXPECT_EQ(model.getCurrentItem(), nullptr);
    // The index is stored without regard to the list's length; one past the end must read as no
    // item, just as -1 does.
    model.setCurrentItemIndex(static_cast<int>(model.openItems.size()));
    EXPECT_EQ(model.getCurrentItem(), nullptr);
    model.setCurrentItemIndex(1);
    ASSERT_NE(model.getCurrentItem(), nullptr);
    EXPECT_EQ(model.getCurrentItem()->part, a);

    // The play range is handed to the panel and not kept: the model's own getters still answer 0.
    model.setPlayAreaTime(3, 9);
    EXPECT_EQ(panel.playStart, 3);
    EXPECT_EQ(panel.playEnd, 9);
    EXPECT_EQ(model.getPlayStartTime(), 0);
    EXPECT_EQ(model.getPlayEndTime(), 0);
    model.clearPlayArea();
    EXPECT_EQ(panel.playStart, -1);

    model.setCurrentTime(7);
    EXPECT_EQ(panel.current, 7);
    EXPECT_TRUE(panel.scrolled);
    EXPECT_EQ(model.getCurrentTime(), 7);
    EXPECT_EQ(model.frameLength(), 30);
    EXPECT_EQ(model.lastFrame(), 29);

    panel.shown = {b, a};
    // The list starts with an entry to show that getVisibleItems replaces what it is given. The
    // panel's order, B before A, is kept.
    std::list<KvAtom*> visible = {scene.root()};
    model.getVisibleItems(visible);
    EXPECT_EQ(visible, (std::list<KvAtom*>{b, a}));
    EXPECT_EQ(model.visibleParts(), (std::vector<KvPart*>{b, a}));

    // Selection is read from the panel's rows, so a part without a row there, like B, counts as
    // not selected.
    TKVItem row(QStringLiteral("A"), a);
    panel.rows = {&row};
    EXPECT_FALSE(model.isSelectedItem(a));
    row.selected = true;
    EXPECT_TRUE(model.isSelectedItem(a));
    EXPECT_FALSE(model.isSelectedItem(b));
    EXPECT_FALSE(model.isSelectedItem(nullptr));
    KvFrameControlSelection selection;
    EXPECT_FALSE(model.SetFrameControlSelection(selection)) << "the panel's answer";

    model.openMyTree(b);
    model.Rebuld(scene.walk);
    EXPECT_EQ(panel.rebuilt, scene.walk);
    EXPECT_EQ(model.getModelKind(), 6);
    EXPECT_EQ(model.getMinusFrameLabel(), QStringLiteral("S"));
}

// The chart cells in the order of the time line's rows, each part's frames ascending; a part
// without a row is left out. The program's model asks the panel for the selected parts' rows
// alone; a model that only lists its visible items gives the same answer.
TEST(TimelineModel, TheSelectionsChartCellsComeInTheOrderOfTheRows)
{
    Scene scene;
    KvPart* a = scene.add("A");
    KvPart* b = scene.add("B");
    KvPart* c = scene.add("C");
    KvPart* folded = scene.add("D", c);
    c->expandChildren = false;
    ModelFrameControlHolder::create();
    ModelFrameControlHolder::getHolder()->InitModel(6);
    KvTimelinePanelState state;
    kvtest::HookScopeOf<&KvSetFrameControlPanel> panelScope{&KvSetFrameControlPanel, &state};
    // The rows become root, A, B, C at 0 to 3. D is folded away under C and has no row, which is
    // reported as -1.
    state.Rebuild(scene.walk);
    ASSERT_EQ(state.GetVisibleParts(), (std::vector<KvPart*>{scene.root(), a, b, c}));
    EXPECT_EQ(state.VisibleRowOf(c), 3);
    EXPECT_EQ(state.VisibleRowOf(folded), -1);
    EXPECT_EQ(state.VisibleRowOf(nullptr), -1);

    // The same rows listed only, as a model without a panel lists them.
    struct ListingModel : IModelFrameControl {
        void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(rows.begin(), rows.end()); }
        std::vector<KvPart*> rows;
    } listing;
    listing.rows = state.GetVisibleParts();

    // Lets the loop choose which model the selection sees, since the selection reaches it through
    // the editor's view port.
    struct Port : KvEditorViewPort {
        IModelFrameControl* frameControl() override { return model; }
        IModelFrameControl* model = nullptr;
    } port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> portScope{&KvSetEditorViewPort, &port};
    // The cast is needed because the entries of a braced list in a range loop must all have one
    // type.
    for (IModelFrameControl* model : {ModelFrameControlHolder::getHolder()->model.get(),
                                      static_cast<IModelFrameControl*>(&listing)}) {
        port.model = model;
        KvFrameControlSelection selection;
        // Out of order on purpose, with A twice and D without a row: D's cell is dropped, and A's
        // frames come out as 1, 5. The row list names each row once, so five cells end as rows 1,
        // 2, 3.
        selection.chartPartStore = {{c, 2}, {a, 5}, {folded, 3}, {b, 4}, {a, 1}};
        selection.chartPartSelection = &selection.chartPartStore;
        std::vector<int> rows;
        EXPECT_EQ(selection.GetSortedChartParts(&rows),
                  (std::vector<KvFrameControlSelection::PartCell>{{a, 1}, {a, 5}, {b, 4}, {c, 2}}));
        EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(selection.GetChartParts(), (std::vector<KvPart*>{a, b, c}));

        // The working lists are kept between calls: a smaller selection after a larger one
        // sees none of the earlier rows.
        KvFrameControlSelection one;
        one.chartPartStore = {{b, 7}, {b, 2}};
        one.chartPartSelection = &one.chartPartStore;
        std::vector<int> oneRows;
        EXPECT_EQ(one.GetSortedChartParts(&oneRows),
                  (std::vector<KvFrameControlSelection::PartCell>{{b, 2}, {b, 7}}));
        EXPECT_EQ(oneRows, (std::vector<int>{2}));
        one.chartPartStore = {{folded, 1}};
        // The row list is optional: null means that the caller does not want it.
        EXPECT_TRUE(one.GetSortedChartParts(nullptr).empty()) << "a part without a row";

        // The caller's list is filled, whatever it held.
        std::vector<int> stale(5, 9);
        // The result has one entry per part asked for, in the order asked, so a missing part keeps
        // its place as -1 and the nines are gone.
        model->visibleRowsOf({c, folded}, stale);
        EXPECT_EQ(stale, (std::vector<int>{3, -1}));
        model->visibleRowsOf({}, stale);
        EXPECT_TRUE(stale.empty());
    }

    // Rows laid out again answer for every part, the one asked for last as well.
    const std::pair<bool, int> cases[] = {{true, 4}, {false, -1}};
    // Unfolding C puts D right below it, at row 4, and folding takes it away again. Each lookup is
    // made twice, as a repeated question must not bring back a row from the earlier layout.
    for (const auto& [expand, rowOfFolded] : cases) {
        c->expandChildren = expand;
        state.UpdateContent(true, false, false);
        EXPECT_EQ(state.VisibleRowOf(folded), rowOfFolded) << expand;
        EXPECT_EQ(state.VisibleRowOf(folded), rowOfFolded) << expand;
        EXPECT_EQ(state.VisibleRowOf(c), 3) << expand;
    }
    ModelFrameControlHolder::destroy();
}

TEST(TimelineModel, TheInterfaceAnswersItsDefaults)
{
    IModelFrameControl base;
    MFCItem item;
    EXPECT_EQ(base.frameLength(), 0);
    // The last frame is the length minus one, so an empty time line gives -1.
    EXPECT_EQ(base.lastFrame(), -1);
    EXPECT_EQ(base.getMinusFrameNum(), 1);
    EXPECT_EQ(base.getMinusFrameLabel(), QStringLiteral("S"));
    EXPECT_TRUE(base.getShowFlag(&item));
    EXPECT_TRUE(base.getLockFlag(&item));
    EXPECT_FALSE(base.existChildTree(&item));
    EXPECT_EQ(base.getItemList(), &base.openItems);
    KvFrameControlSelection selection;
    EXPECT_TRUE(base.SetFrameControlSelection(selection));
    EXPECT_TRUE(base.GetFrameControlSelection(selection));
    EXPECT_FALSE(base.isSelectedItem(nullptr));
    EXPECT_EQ(base.getCurrentItemIndex(), 0);
    // The default index is 0, but the list is empty, so there is still no current item.
    EXPECT_EQ(base.getCurrentItem(), nullptr);
    EXPECT_EQ(item.color.r, 128);
    EXPECT_EQ(item.color.a, 255);
}

TEST(TimelineFacade, CreateDestroyAndOneModelAtATime)
{
    // Clears any holder left by an earlier test, so the result does not depend on the order in
    // which tests run.
    ModelFrameControlHolder::destroy();
    EXPECT_EQ(ModelFrameControlHolder::getHolder(), nullptr);
    ModelFrameControlHolder::create();
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    ASSERT_NE(holder, nullptr);
    // A second create keeps the existing holder, so pointers to it stay good.
    ModelFrameControlHolder::create();
    EXPECT_EQ(ModelFrameControlHolder::getHolder(), holder);
    EXPECT_EQ(holder->model, nullptr);
    EXPECT_FALSE(holder->isItemSelected(nullptr));
    holder->SetActiveItem(true, nullptr, "POSX"); // nothing without a model

    holder->InitModel(6);
    IModelFrameControl* first = holder->model.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getModelKind(), 6);
    // Replaces the model, so the pointer taken above is not used again. The two addresses are not
    // compared, as new memory may land where the old model was.
    holder->InitModel(6);
    EXPECT_NE(holder->model.get(), nullptr);
    EXPECT_EQ(holder->model->getCurrentItemIndex(), 0) << "a fresh model";

    {
        PanelScope scope;
        Scene scene;
        // A null animation is passed on to the panel and not swallowed, and one Rebuild also
        // brings one content update.
        holder->Rebuild(nullptr);
        EXPECT_EQ(scope.panel.rebuilds, 1);
        EXPECT_EQ(scope.panel.rebuilt, nullptr);
        EXPECT_EQ(scope.panel.contentUpdates, 1);
        holder->Rebuild(scene.walk);
        EXPECT_EQ(scope.panel.rebuilt, scene.walk);
        scope.panel.chartFocused = true;
        EXPECT_TRUE(holder->IsChartFocused());
        EXPECT_EQ(holder->GetActiveAttribute(), K::invalid);
    }
    // The holder and its model are still there; without a panel the question is answered with
    // false.
    EXPECT_FALSE(holder->IsChartFocused()) << "no panel";
    ModelFrameControlHolder::destroy();
    EXPECT_EQ(ModelFrameControlHolder::getHolder(), nullptr);
    // Destroying when there is no holder must do nothing.
    ModelFrameControlHolder::destroy();
}

} // namespace
