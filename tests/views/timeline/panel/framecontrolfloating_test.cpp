// The time line panel: its rows laid out from the part tree, refreshes that keep what the user
// chose, the drops, the part commands it offers, the hit tests and the chart's drawing.

#include "timelinescene.h"

#include "views/timeline/framecontrolfloating.h"

#include "edit/undo/editundotest.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelcontrollermove.h"
#include "edit/controllers/partability.h"
#include "edit/templates/tmplate.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/widgets/integeredit.h"
#include "model/anim/attrkeylist.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace timelinetest;
using K = KvAttributeKind;

namespace {

// Shows a real panel of 900 by 300 inside a host window and builds a scene next to it. The tests
// change the scene, call Rebuild or UpdateContent, and read rows, fields and pixels back; the
// panel does not follow the scene by itself.
class TimelinePanel : public ::testing::Test {
protected:
    // The colour table is read once for all tests of the suite, before the first panel is made and
    // painted.
    static void SetUpTestSuite() { KvGUI::readColorTable(QStringLiteral(":/xml/color_table")); }

    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 300);
        panel = TFrameControlFloatingWidget::CreateInstance(host.get());
        panel->setGeometry(0, 0, 900, 300);
        host->show();
        // Sizes, scroll ranges and grabbed pixels are only settled once the window is really on
        // screen, so a test does not start before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // Deleting the host deletes the panel as its child. This must happen between tests, since only
    // one panel may exist at a time and the next set-up creates another.
    void TearDown() override { host.reset(); }

    std::vector<QString> shownTitles() const
    {
        std::vector<QString> titles;
        for (const TKVItem* row : panel->visibleRows())
            titles.push_back(row->title);
        return titles;
    }
    TKVItem* rowOf(KvPart* part) const { return panel->ItemFromPart(part); }
    // Finds a widget below the panel by its object name and type. Gives null when either does not
    // match, so a misspelt name shows up as a null pointer.
    template <class T>
    T* child(const char* name) const
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    // Gives an empty list both for a part without an animation and for one without keys of this
    // kind.
    static std::vector<int> keyTimes(KvAnimation* animation, KvPart* part, K kind)
    {
        std::vector<int> times;
        const KvPartAnime* anime = animation->anime(part);
        if (!anime)
            return times;
        auto it = anime->attrKeyListDic().find(kind);
        if (it != anime->attrKeyListDic().end())
            for (const auto& [time, key] : it->second->keyframeDic())
                times.push_back(time);
        return times;
    }

    // Declared before the host, so it is destroyed after it: the rows of the panel point at the
    // scene's parts for as long as the panel lives.
    Scene scene;
    std::unique_ptr<QWidget> host;
    TFrameControlFloatingWidget* panel = nullptr;
};

TEST_F(TimelinePanel, WithoutAnAnimationThePanelIsDisabledZeroedAndEmptyAndStaysTheOnlyOne)
{
    EXPECT_EQ(FrameControlFloating, panel);
    EXPECT_EQ(KvFrameControlPanel(), panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("TFrameControlFloatingWidget"));
    // The panel is filled and enabled first, so that the null Rebuild has something to clear. On a
    // new panel zeros and empty rows would prove little.
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    panel->Rebuild(nullptr);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(panel->widgetEnabled());
    for (const char* name : {"FrameTimeEdit", "TotalFramesEdit", "Text_PartsCountNum",
                             "StartFrameEdit", "EndFrameEdit"}) {
        ASSERT_NE(child<KvIntegerEdit>(name), nullptr) << name;
        EXPECT_EQ(child<KvIntegerEdit>(name)->value(), 0) << name;
    }
    EXPECT_EQ(panel->rootItem(), nullptr);
    EXPECT_TRUE(panel->visibleRows().empty());
    EXPECT_EQ(panel->GetFrameCount(), 0);

    // The second creation must fail before it touches the global pointer, which the next line
    // checks.
    EXPECT_THROW(TFrameControlFloatingWidget::CreateInstance(nullptr), std::logic_error);
    EXPECT_EQ(FrameControlFloating, panel) << "the first panel stays";
}

TEST_F(TimelinePanel, AnAnimationFillsTheHeaderAndEnablesNothingByItself)
{
    // The settings are changed before Rebuild, since that is when the header fields take their
    // values from the animation.
    scene.walk->settings.frameCount = 40;
    scene.walk->settings.startFrame = 3;
    scene.walk->settings.endFrame = 30;
    scene.walk->settings.fps = 24;
    scene.add("a");
    panel->Rebuild(scene.walk);
    EXPECT_EQ(child<KvIntegerEdit>("TotalFramesEdit")->value(), 40);
    EXPECT_EQ(child<KvIntegerEdit>("StartFrameEdit")->value(), 3);
    EXPECT_EQ(child<KvIntegerEdit>("EndFrameEdit")->value(), 30);
    EXPECT_EQ(child<KvIntegerEdit>("UnitTimeEdit")->value(), 24);
    EXPECT_EQ(child<KvIntegerEdit>("Text_PartsCountNum")->value(), scene.pack->model()->partsCount());
    EXPECT_TRUE(child<KvIntegerEdit>("Text_PartsCountNum")->isReadOnly());
    EXPECT_EQ(child<KvIntegerEdit>("UnitTimeEdit")->maximum(), 60);
    EXPECT_EQ(child<KvIntegerEdit>("TotalFramesEdit")->minimum(), 1);
    // The facade enables the panel; the panel stays as it was.
    EXPECT_FALSE(panel->isEnabled());
    panel->SetEnabled(true);
    EXPECT_TRUE(panel->isEnabled());
    for (const char* hidden : {"addCameraButton", "addEmptyInstanceButton", "toAnime", "backAnime"})
        EXPECT_TRUE(child<QPushButton>(hidden)->isHidden()) << hidden;
}

// Checks the layout twice, with a open and with a folded, through the row list, the row numbers,
// the rectangles and the hit tests, as all of these must agree on which rows are shown.
TEST_F(TimelinePanel, RowsFollowThePartTreeInPreOrderAndFoldedDescendantsAreNeitherLaidOutNorHit)
{
    KvPart* a = scene.add("a");
    KvPart* a1 = scene.add("a1", a);
    KvPart* b = scene.add("b");
    panel->Rebuild(scene.walk);
    const QString root = QString::fromStdString(scene.root()->name());
    EXPECT_EQ(shownTitles(), (std::vector<QString>{root, "a", "a1", "b"}));
    // A part's row as asked alone is its place among the visible parts; none for a folded one.
    const auto rowsAskedAlone = [&] {
        std::vector<int> rows;
        // The null part is asked for as well: it gives -1, the same answer as for a part hidden by
        // a fold.
        for (const KvPart* part : {scene.root(), a, a1, b, static_cast<KvPart*>(nullptr)})
            rows.push_back(panel->VisibleRowOf(part));
        return rows;
    };
    EXPECT_EQ(rowsAskedAlone(), (std::vector<int>{0, 1, 2, 3, -1}));
    // Each row starts where the previous visible one ends; rows without keys are 20 high.
    int top = -1;
    for (const TKVItem* row : panel->visibleRows()) {
        // Neighbouring rows share one pixel line. The first runs from -1 to 19 and the next from
        // 19 to 39; QRect counts both edges, so each is 21 high although the rows lie 20 apart.
        EXPECT_EQ(row->treeRect.top(), top) << row->title.toStdString();
        EXPECT_EQ(row->treeRect.height(), 21) << "from its top to top + 20";
        top = row->treeRect.bottom();
    }
    EXPECT_EQ(rowOf(a1)->level, 2);
    // Four rows of 20 pixels: the shared lines are not counted twice.
    EXPECT_EQ(panel->treeContentRect().height(), 80);
    // The chart is one pixel wider than its columns, frameCount times 16, which leaves room for
    // the closing line on the right.
    EXPECT_EQ(panel->chartContentRect().width() - 1, scene.walk->settings.frameCount * TKVItem::ChartChipWidth);

    // a's children folded (as the part remembers it).
    a->expandChildren = false;
    // The second argument is false, so the folds are taken from the parts and not from the old
    // rows. That is how the flag set on the part above comes into effect.
    panel->UpdateContent(true, false, false);
    EXPECT_EQ(shownTitles(), (std::vector<QString>{root, "a", "b"}));
    // b moves up from row 3 to row 2, while the folded a1 has no row number at all.
    EXPECT_EQ(rowsAskedAlone(), (std::vector<int>{0, 1, -1, 2, -1}));
    EXPECT_TRUE(rowOf(a1)->hidden);
    EXPECT_TRUE(rowOf(a1)->treeRect.isNull());
    EXPECT_EQ(panel->treeContentRect().height(), 60);
    TKVItemFromPointResult hit;
    // Just below a: the next displayed row, never the folded child.
    ASSERT_TRUE(panel->ItemFromTreePoint(QPoint(100, 45), hit, true));
    // y 45 lies in the third displayed row, from 39 to 59. That was a1's place before the fold and
    // is b's now.
    EXPECT_EQ(hit.item, rowOf(b));
    TKVItemFromPointResult chartHit;
    ASSERT_TRUE(panel->ItemFromChartPoint(QPoint(3, 45), chartHit, true));
    EXPECT_EQ(chartHit.item, rowOf(b));
    // x 3 lies in the first 16-pixel column, so the frame is 0. The attribute is -1 because the
    // hit is on the row itself and not on one of its key lines.
    EXPECT_EQ(chartHit.frame, 0);
    EXPECT_EQ(chartHit.attribute, -1);
}

TEST_F(TimelinePanel, ChartHitsEndAtTheLastFrameAndTreeHitsFindTheButtons)
{
    KvPart* a = scene.add("a");
    panel->Rebuild(scene.walk);
    const int frames = scene.walk->settings.frameCount;
    const int w = TKVItem::ChartChipWidth;
    TKVItemFromPointResult hit;
    // The columns cover x from 0 to frames * w - 1, so this is the first pixel past the last one
    // and no longer a hit.
    EXPECT_FALSE(panel->ItemFromChartPoint(QPoint(frames * w, 25), hit, true));
    ASSERT_TRUE(panel->ItemFromChartPoint(QPoint(frames * w - 1, 25), hit, true));
    EXPECT_EQ(hit.item, rowOf(a));
    EXPECT_EQ(hit.frame, frames - 1);
    // A negative x needs its own refusal: integer division would turn -1 / 16 into 0 and report
    // the first frame.
    EXPECT_FALSE(panel->ItemFromChartPoint(QPoint(-1, 25), hit, true));

    // Pairs an x position with the flag it should set. The pointer to member lets one loop check a
    // different flag in each case.
    struct Case {
        int x;
        bool TKVItemFromPointResult::*flag;
    };
    const int bw = TKVItem::ButtonWidth;
    ASSERT_GT(bw, 0);
    const int y = 20 + 10; // the middle of a's title line
    // The buttons lie bw + 2 apart, with 10 more pixels before the attribute lines button. The + 1
    // steps just inside each button's left edge.
    const Case cases[] = {
        {TKVItem::ButtonStartX + 1, &TKVItemFromPointResult::onShowButton},
        {TKVItem::ButtonStartX + bw + 2 + 1, &TKVItemFromPointResult::onLockButton},
        {TKVItem::ButtonStartX + 3 * (bw + 2) + 10 + 1, &TKVItemFromPointResult::onAttrLinesButton},
    };
    for (const Case& c : cases) {
        TKVItemFromPointResult r;
        ASSERT_TRUE(panel->ItemFromTreePoint(QPoint(c.x, y), r, true)) << c.x;
        EXPECT_EQ(r.item, rowOf(a));
        EXPECT_TRUE(r.*c.flag) << c.x;
        // Adds the flags up as 0 or 1. A sum of 1 shows that the expected flag is set and no
        // neighbouring button claims the same pixel.
        int set = 0;
        for (bool TKVItemFromPointResult::*f :
             {&TKVItemFromPointResult::onShowButton, &TKVItemFromPointResult::onLockButton,
              &TKVItemFromPointResult::onExpandButton, &TKVItemFromPointResult::onAttrLinesButton,
              &TKVItemFromPointResult::onIcon})
            set += r.*f;
        EXPECT_EQ(set, 1) << "one button at x " << c.x;
    }
    // The title, moved by the indent.
    TKVItemFromPointResult title;
    // titleRect is measured from the row's own corner, so the point is moved down by 20 for the
    // root's row above and right by 10 for the first level's indent.
    ASSERT_TRUE(panel->ItemFromTreePoint(rowOf(a)->titleRect.center() + QPoint(10, 20), title, true));
    EXPECT_TRUE(title.onTitle);
}

TEST_F(TimelinePanel, ARefreshKeepsFoldsSelectionAndTheChartCellsOfPartsThatRemain)
{
    KvPart* a = scene.add("a");
    scene.add("a1", a);
    KvPart* b = scene.add("b");
    KvPart* c = scene.add("c");
    panel->Rebuild(scene.walk);
    // The fold is set on the row alone. It can survive the refresh only if the old row's state is
    // carried over, because the part's own flag would open the row again.
    rowOf(a)->childrenFolded = true; // the part still says expanded
    rowOf(a)->selected = true;
    rowOf(c)->selected = true;
    // The cells are kept by row pointer, and a refresh makes new rows. Each cell therefore has to
    // be carried to the new row of the same part, and b's cell dropped with its part.
    panel->chartSelection() = {{rowOf(a), 3}, {rowOf(b), 4}, {rowOf(c), 5}};
    scene.pack->model()->removePart(b, true, nullptr, false);
    panel->UpdateContent(true, true, true);
    ASSERT_NE(rowOf(a), nullptr);
    EXPECT_EQ(rowOf(b), nullptr);
    EXPECT_TRUE(rowOf(a)->childrenFolded);
    EXPECT_TRUE(rowOf(a)->selected);
    EXPECT_TRUE(rowOf(c)->selected);
    // rowOf is asked again after the refresh, so this compares against the new rows; pointers
    // taken before it would be stale.
    EXPECT_EQ(panel->chartSelection(),
              (TFrameControlFloatingWidget::ChartSelection{{rowOf(a), 3}, {rowOf(c), 5}}));
    // Without keeping, the parts' own fold flags and no chart cells.
    panel->UpdateContent(true, false, false);
    EXPECT_FALSE(rowOf(a)->childrenFolded);
    EXPECT_TRUE(panel->chartSelection().empty());
}

// The row that has its attributes selected is held by pointer too. After a rebuild it must point
// at the new row of the same part, or the next paint would read a deleted one.
TEST_F(TimelinePanel, TheAttributeSelectingRowFollowsItsPartThroughARebuild)
{
    KvPart* a = scene.add("a");
    Scene::key(scene.walk, a, K::POSX, 2);
    panel->Rebuild(scene.walk);
    panel->setChartAttrSelectingItem(rowOf(a), true);
    panel->attrSelection() = {{K::POSX, 2}};
    panel->UpdateContent(true, true, true);
    EXPECT_EQ(panel->chartAttrSelectingItem(), rowOf(a)) << "a row of the new tree";
    EXPECT_EQ(panel->attrSelection().size(), 1u);
    // Painting with it is safe.
    panel->chartWidget()->repaint();
}

TEST_F(TimelinePanel, TheRowsBetweenTwoEndsAreTheSameEitherWayAndNoneForAnEndOutsideTheTree)
{
    KvPart* a = scene.add("a");
    KvPart* a1 = scene.add("a1", a);
    KvPart* b = scene.add("b");
    KvPart* c = scene.add("c");
    panel->Rebuild(scene.walk);
    std::set<TKVItem*> forward, backward, outside;
    panel->GetBetweenItems(forward, rowOf(a1), rowOf(c));
    panel->GetBetweenItems(backward, rowOf(c), rowOf(a1));
    EXPECT_EQ(forward, (std::set<TKVItem*>{rowOf(a1), rowOf(b), rowOf(c)}));
    EXPECT_EQ(backward, forward);
    // A row for a real part that was never put into the tree. A walk from a would run to the end
    // without meeting it, so the result has to be empty and not everything after a.
    TKVItem stray(QStringLiteral("stray"), a);
    panel->GetBetweenItems(outside, rowOf(a), &stray);
    EXPECT_TRUE(outside.empty());
    std::set<TKVItem*> one;
    panel->GetBetweenItems(one, rowOf(b), rowOf(b));
    EXPECT_EQ(one, (std::set<TKVItem*>{rowOf(b)}));

    // a1 drops out because its parent a is in the list and brings it along. c has no ancestor
    // there and stays.
    std::list<TKVItem*> list{rowOf(a), rowOf(a1), rowOf(c)};
    panel->ExcludeChildrenFromItemList(list);
    EXPECT_EQ(list, (std::list<TKVItem*>{rowOf(a), rowOf(c)}));
}

TEST_F(TimelinePanel, APartWithoutKeysShowsItsSetupLinesAndTheDebugOptionShowsCellAlways)
{
    KvPart* a = scene.add("a");
    // The key is in the setup animation only. With none in walk, the row falls back to the
    // attributes keyed in the setup.
    Scene::key(scene.setup, a, K::POSX, 0);
    KvPart* n = scene.add("n", nullptr, KvPartType::null);
    // Keys a CELL on a part whose type cannot have one. The row must leave that line out and still
    // show POSY from the same animation.
    Scene::key(scene.walk, n, K::CELL, 0);
    Scene::key(scene.walk, n, K::POSY, 0);
    ASSERT_FALSE(KvCanSetAttribute(KvPartType::null, K::CELL));
    panel->Rebuild(scene.walk);
    EXPECT_TRUE(rowOf(a)->AttrsMerged.count(K::POSX));
    EXPECT_FALSE(rowOf(n)->AttrsMerged.count(K::CELL));
    EXPECT_TRUE(rowOf(n)->AttrsMerged.count(K::POSY));

    auto& flags = KvOption::getInstance()->getValues<bool>();
    // The option is shared by the whole process, so its value is saved here and put back at the
    // end. The check in between is an EXPECT, which does not leave the test early.
    const bool previous = flags["debug.showAlwaysCellKey"];
    flags["debug.showAlwaysCellKey"] = true;
    panel->UpdateContent(true, true, true);
    EXPECT_TRUE(rowOf(n)->AttrsMerged.count(K::CELL));
    flags["debug.showAlwaysCellKey"] = previous;
}

// Adds an undo buffer for the scene's pack, which the tests of edits need in order to take a
// change back. It is created after the base set-up, and undo() looks it up by the same pack.
class TimelinePanelEdits : public TimelinePanel {
protected:
    void SetUp() override
    {
        TimelinePanel::SetUp();
        KvUndoBufferManager::createBuffer(scene.pack);
    }
    KvUndoBuffer* undo() const { return KvUndoBufferManager::getBuffer(scene.pack); }
    edittest::EditScope edits;
};

TEST_F(TimelinePanelEdits, ThreeDroppedCellsKeyThreeFramesInOneUndoStep)
{
    auto* map = new KvCellMap;
    map->filePath = "chara.kvce";
    map->setName("chara");
    std::vector<KvCell*> cells;
    for (const char* name : {"c1", "c2", "c3"}) {
        auto* cell = new KvCell;
        cell->setName(name);
        map->addCell(cell);
        cells.push_back(cell);
    }
    ASSERT_TRUE(scene.project.addResource(map));
    KvPart* a = scene.add("a");
    panel->Rebuild(scene.walk);
    // Each cell takes the frame after the one before it, from the given frame on: 5, 6, 7.
    panel->setCells(cells, a, 5);
    EXPECT_EQ(keyTimes(scene.walk, a, K::CELL), (std::vector<int>{5, 6, 7}));
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyTimes(scene.walk, a, K::CELL).empty());
    // An empty list is allowed and does nothing. The earlier keys were undone just before, so any
    // key found now would come from this call.
    panel->setCells({}, a, 5);
    EXPECT_TRUE(keyTimes(scene.walk, a, K::CELL).empty());
}

TEST_F(TimelinePanelEdits, ARefusedTemplatePartIsSkippedAndItsChildrenGoUnderTheDropTarget)
{
    KvPart* body = scene.add("body");
    panel->Rebuild(scene.walk);
    KvPart voice;
    voice.setName("voice");
    voice.type = KvPartType::kvaudio; // sound parts only live under the root
    KvPart arm;
    arm.setName("arm");
    arm.type = KvPartType::normal;
    KvTmplate tmpl(nullptr);
    auto* first = new KvTmplate::Data(&voice, {});
    // The numbers link the entries of a template: arm names number 0, voice, as its parent. When
    // voice is refused that link leads nowhere, and arm has to fall back to the drop target.
    first->setOriginal(0);
    auto* second = new KvTmplate::Data(&arm, {});
    second->setOriginal(1);
    second->setParent(0);
    tmpl.insertPart(first);
    tmpl.insertPart(second);
    // A precondition of the test: if body could take a sound part, nothing would be skipped.
    ASSERT_FALSE(canPartPaste(body, KvPartType::kvaudio));

    // Sets the target directly, as a drag over the row would have done, so insertParts runs
    // without any drag events.
    panel->setDropTarget(rowOf(body));
    panel->insertParts(&tmpl);
    ASSERT_NE(body->firstChild(), nullptr);
    EXPECT_EQ(static_cast<KvPart*>(body->firstChild())->name(), "arm");
    EXPECT_EQ(body->firstChild()->nextSibling(), nullptr);
    bool sound = false;
    // Searches the whole tree and not just body, because a sound part could legally have been put
    // under the root instead.
    for (KvPart* p = scene.root(); p; p = p->nextPart(true))
        sound = sound || p->type == KvPartType::kvaudio;
    EXPECT_FALSE(sound);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(body->firstChild(), nullptr) << "one undo step";
}

TEST_F(TimelinePanel, ThePartCommandsFollowTheParentsMapForAddsAndTheOwnMapForTheRest)
{
    KvPart* middle = scene.add("middle");
    KvPart* grandchild = scene.add("grandchild", middle, KvPartType::null);
    panel->Rebuild(scene.walk);
    // Reads a command's enabled and visible state as a pair, since the two have to change
    // together.
    auto state = [](const char* name) {
        KvCommand* c = gCommandController.getCommand(QString::fromLatin1(name));
        return std::make_pair(c->isEnable(), c->isVisible());
    };
    for (KvPart* part : {scene.root(), middle, grandchild}) {
        FrameControlFucntionButtonShow(part);
        const auto own = enablePartFunction(part, kvPartAbilityCurrentMode);
        KvPart* parent = part->parentPart();
        // The root has no parent, so its own map stands in for the parent's. For middle and
        // grandchild the two maps can differ, which is what tells the two groups of names apart.
        const auto parents = parent ? enablePartFunction(parent, kvPartAbilityCurrentMode) : own;
        // These commands make a sibling of the selected part, so what counts is whether the parent
        // may take such a child.
        for (const char* name : {"AddPart", "AddShapePart", "AddTextPart", "AddNinesPart",
                                 "AddEmitterPart", "AddAudioPart"}) {
            const bool on = parents.at(name);
            EXPECT_EQ(state(name), std::make_pair(on, on)) << name << " of " << part->name();
        }
        for (const char* name : {"AddJointPart", "AddBonePart", "JumpToSourceAnime", "DeletePart",
                                 "DuplicatePart", "PastePart", "AddConstPart", "AddBonePointPart",
                                 "AddCameraPart", "AddEmptyInstancePart"}) {
            const bool on = own.at(name);
            EXPECT_EQ(state(name), std::make_pair(on, on)) << name << " of " << part->name();
        }
        const bool back = KvModelController_Move::canReturnToInstancePart();
        EXPECT_EQ(state("ReturnTopParentAnime"), std::make_pair(back, back));
        // The linked toolbar buttons follow.
        EXPECT_EQ(child<QPushButton>("addNullButton")->isHidden(), !parents.at("AddPart"));
        EXPECT_EQ(child<QPushButton>("addBoneButton")->isHidden(), !own.at("AddBonePart"));
    }
    FrameControlFucntionButtonShow(grandchild);
    const auto before = state("AddPart");
    // Without a part there is nothing to judge by, and the commands keep the state the last part
    // gave them.
    FrameControlFucntionButtonShow(nullptr);
    EXPECT_EQ(state("AddPart"), before);
}

// The chart's pixels: the current-frame line and a scroll that moves the old pixels.
TEST_F(TimelinePanel, ChartCurrentFrameLineAndAScrollThatDrawsOnlyTheExposedColumns)
{
    // The pixel numbers below are written for columns of 16. A different width should stop the
    // test here and not fail it somewhere in the comparisons.
    ASSERT_EQ(TKVItem::ChartChipWidth, 16);
    // 200 columns of 16 make 3200 pixels, far more than the 700 of the window, so the chart can be
    // scrolled.
    scene.walk->settings.frameCount = 200;
    KvPart* a = scene.add("a");
    for (int f : {0, 4, 9})
        Scene::key(scene.walk, a, K::POSX, f);
    host->resize(700, 200);
    panel->setGeometry(0, 0, 700, 200);
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    QCoreApplication::processEvents();
    QWidget* chart = panel->chartWidget();
    panel->setCurrentFrame(2);
    // Both images are compared in one format. The grab goes through the widget's paint event and
    // so includes the line, which the chart's buffer does not.
    const QImage shot = chart->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    // The line is translucent: it shows where the widget differs from the chart image.
    const QImage& image = *panel->chartBuffer();
    const int y = shot.height() - 3;
    for (int x = 32; x < 48; ++x) {
        // Frame 2 covers x 32 to 47. The line is four pixels wide in the middle of it, x 39 to 42;
        // the other twelve must match the buffer exactly.
        const bool inLine = x >= 32 + 7 && x <= 32 + 10;
        EXPECT_EQ(shot.pixel(x, y) != image.pixel(x, y), inLine) << "column pixel " << x - 32;
    }
    const QImage golden(QStringLiteral(KV_FIXTURES_DIR "/timeline/chart.png"));
    // Without a reference image the picture is saved so that one can be made from it, and the
    // ASSERT below still fails the test.
    if (golden.isNull())
        shot.copy(0, 0, 240, 64).save(QStringLiteral("/tmp/kv-timeline-chart.png"));
    ASSERT_FALSE(golden.isNull());
    EXPECT_EQ(shot.copy(0, 0, 240, 64), golden.convertToFormat(QImage::Format_RGBA8888));

    // A key added without redraw: a scroll of three columns keeps it undrawn in the old
    // pixels and draws only the three new columns on the right.
    const QImage before = *panel->chartBuffer();
    Scene::key(scene.walk, a, K::POSX, 12);
    QScrollBar* bar = panel->findChild<QScrollBar*>(QStringLiteral("ChartHSB"));
    ASSERT_TRUE(bar->isEnabled());
    // Three columns are 48 pixels, so what was at x 48 is now at x 0. The new key's column moves
    // from 192 to 144, inside the compared area: a full redraw would show the key there and break
    // the equality.
    bar->setValue(3 * 16);
    const QImage after = *panel->chartBuffer();
    const int width = chart->width();
    const int height = chart->height();
    EXPECT_EQ(after.copy(0, 0, width - 48, height), before.copy(48, 0, width - 48, height));
}

TEST_F(TimelinePanelEdits, TemplateKeysLandAtTheDropFrameOffsetFromTheEarliestKey)
{
    KvPart* arm = scene.add("arm");
    panel->Rebuild(scene.walk);
    // Creates the value through the factory for its kind and then fills it in. The cast to float
    // is right only because the kind is POSX.
    auto key = [](int time, float x) {
        auto* k = new TimeKindValue;
        k->time = time;
        k->ipType = KvInterpolationType::linear;
        k->kind = K::POSX;
        k->value = KvAttrValue::create(K::POSX);
        static_cast<KvTAttrValue<float>*>(k->value)->value = x;
        return k;
    };
    KvPart captured;
    captured.setName("captured");
    KvTmplate tmpl(nullptr);
    tmpl.insertAttr(new KvTmplate::Data(&captured, {key(12, 1.0f), key(14, 2.0f)}));
    // The hit is filled in by hand with the two things a chart drop supplies, the row and the
    // frame, so no pixel position is involved.
    TKVItemFromPointResult hit;
    hit.item = rowOf(arm);
    hit.frame = 30;
    panel->insertAttrs(&tmpl, hit);
    // The earliest key, 12, goes to frame 30, and 14 lands two frames later at 32.
    EXPECT_EQ(keyTimes(scene.walk, arm, K::POSX), (std::vector<int>{30, 32}));
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyTimes(scene.walk, arm, K::POSX).empty()) << "one undo step";
    // Never into the setup animation.
    scene.project.setCurrentAnimation(scene.setup);
    // The same hit and template as before, so the only difference is that the setup animation is
    // current now.
    panel->insertAttrs(&tmpl, hit);
    EXPECT_TRUE(keyTimes(scene.setup, arm, K::POSX).empty());
    scene.project.setCurrentAnimation(scene.walk);
}

TEST_F(TimelinePanel, ScrollBarsFollowTheContentAndEnsureVisibleBringsALineIntoView)
{
    std::vector<KvPart*> parts;
    for (int i = 0; i < 20; ++i)
        parts.push_back(scene.add("part" + std::to_string(i)));
    // Three kinds of key and opened attribute lines make the last row the tallest. The vertical
    // scroll therefore has to reach a line inside the row and not just its top.
    for (K kind : {K::POSX, K::POSY, K::ROTZ})
        Scene::key(scene.walk, parts.back(), kind, 0);
    parts.back()->expandAttribute = true;
    scene.walk->settings.frameCount = 300;
    panel->Rebuild(scene.walk);
    QCoreApplication::processEvents();
    auto* vsb = panel->findChild<QScrollBar*>(QStringLiteral("TreeVSB"));
    auto* chsb = panel->findChild<QScrollBar*>(QStringLiteral("ChartHSB"));
    // The panel was not enabled in this test, so isEnabled() would be false for every child.
    // isEnabledTo(panel) leaves the panel's own state out and shows the bar's.
    ASSERT_TRUE(vsb->isEnabledTo(panel));
    EXPECT_EQ(vsb->maximum(), panel->treeContentRect().height() - panel->treeWidget()->height());
    EXPECT_EQ(vsb->singleStep(), TKVItem::ItemHeight);
    ASSERT_TRUE(chsb->isEnabledTo(panel));
    EXPECT_EQ(chsb->singleStep(), TKVItem::ChartChipWidth);
    // The chart's content is one pixel wider than its 300 columns, so that pixel belongs to the
    // range too.
    EXPECT_EQ(chsb->maximum(), 300 * 16 + 1 - panel->chartWidget()->width());

    TKVItem* last = rowOf(parts.back());
    ASSERT_EQ(last->AttrsMerged.size(), 3u);
    const K third = std::next(last->AttrsMerged.begin(), 2)->first;
    panel->TreeEnsureVisible(last, third);
    const int bottom = last->treeRect.top() + 68;
    EXPECT_EQ(vsb->value(), bottom - panel->treeWidget()->height() + 1)
        << "the band 52 to 68 below the row's top ends on the last pixel row";
    panel->ChartEnsureVisible(200);
    // Frame 200 ends at 201 * 16 = 3216. The chart scrolls just far enough to bring that edge to
    // the right border and no further.
    EXPECT_EQ(chsb->value(), 201 * 16 - panel->chartWidget()->width());
    panel->ChartEnsureVisible(0);
    // The frame lies to the left of the view this time, so its left edge counts and the bar goes
    // back to the start.
    EXPECT_EQ(chsb->value(), 0);
}

TEST_F(TimelinePanel, AWideRowShowsTheTreesHorizontalBarUntilTheTreeIsWideEnough)
{
    // The long name makes the row wider than the tree, which is what brings the horizontal bar
    // into use.
    scene.add(std::string(40, 'w'));
    panel->Rebuild(scene.walk);
    QCoreApplication::processEvents();
    auto* hsb = panel->findChild<QScrollBar*>(QStringLiteral("TreeHSB"));
    ASSERT_LT(panel->treeWidget()->width(), panel->treeContentRect().width());
    ASSERT_TRUE(hsb->isEnabledTo(panel));
    EXPECT_EQ(hsb->singleStep(), TKVItem::ChartChipWidth);
    EXPECT_EQ(hsb->maximum(), panel->treeContentRect().width() - panel->treeWidget()->width());
    // Scrolled to the end first, so that the return to 0 below is a real change. A leftover value
    // would keep the rows shifted with no bar to bring them back.
    hsb->setValue(hsb->maximum());
    host->resize(4000, 300);
    panel->setGeometry(0, 0, 4000, 300);
    QCoreApplication::processEvents();
    ASSERT_GE(panel->treeWidget()->width(), panel->treeContentRect().width());
    EXPECT_FALSE(hsb->isEnabledTo(panel));
    EXPECT_EQ(hsb->value(), 0);
}

// The panel's buttons go with it: switching their commands afterwards touches no button, and
// the global is cleared.
TEST_F(TimelinePanel, AfterThePanelIsGoneItsCommandsNoLongerReachItsButtons)
{
    // Deletes the panel early. The panel member dangles from here until the new one is assigned at
    // the end, and TearDown then deletes the new host.
    host.reset();
    EXPECT_EQ(FrameControlFloating, nullptr);
    EXPECT_EQ(KvFrameControlPanel(), nullptr);
    // Each of these commands has a button in the panel. One that still held a pointer to its
    // button would now write to deleted memory.
    for (const char* name : {"AddPart", "AddBonePart", "JumpToSourceAnime", "ReturnTopParentAnime",
                             "LoToggleSetupMode", "AnimeToggleLoop"}) {
        KvGUI::SetCommandEnabled(name, true);
        KvGUI::SetCommandVisible(name, false);
    }
    KvPart* part = scene.add("a");
    // Switching the part commands has to work without a panel as well, since the commands outlive
    // it.
    FrameControlFucntionButtonShow(part);
    // A new panel takes the place.
    host = std::make_unique<QWidget>();
    panel = TFrameControlFloatingWidget::CreateInstance(host.get());
    EXPECT_EQ(FrameControlFloating, panel);
}

// The band each drop position code draws over the target row (rows 20 to 38 of the second
// row; its indent at level 1 is 10 + button height + 4).
TEST_F(TimelinePanel, TheDropIndicatorBandFollowsTheDropPositionCode)
{
    KvPart* a = scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    QCoreApplication::processEvents();
    QWidget* tree = panel->treeWidget();
    // The start of the title at level 1. Codes 0 and 3 draw their band from there on, so the two
    // pixels tested for them lie just right and just left of it.
    const int indent = 10 + TKVItem::ButtonHeight + 4;
    const int half = tree->width() / 2;
    struct Case {
        int code;
        QPoint inside;
        QPoint outside;
    };
    // Each code has one pixel that must be marked and one that must not. Codes 2 and 3 mark the
    // top of the row, 0, 4 and 5 the bottom, 5 only in its right half, and 1 the middle; 6 draws
    // nothing.
    const Case cases[] = {
        {0, {indent + 1, 36}, {indent - 2, 36}},
        {1, {1, 28}, {1, 40}},
        {2, {1, 21}, {1, 27}},
        {3, {indent + 1, 21}, {indent - 2, 21}},
        {4, {1, 36}, {1, 31}},
        {5, {half + 1, 36}, {half - 2, 36}},
        {6, {-1, -1}, {1, 28}},
    };
    for (const Case& c : cases) {
        panel->setTreeDragOver(rowOf(a), c.code);
        const QImage shot = tree->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
        const QImage& image = *panel->treeBuffer();
        // The indicator is painted over the widget and not into the tree's buffer, so a pixel that
        // differs between the two belongs to the band.
        auto marked = [&](QPoint p) { return shot.pixel(p) != image.pixel(p); };
        // A negative inside point says that the code has no band to look for; only the outside
        // pixel is checked then.
        if (c.inside.x() >= 0) {
            EXPECT_TRUE(marked(c.inside)) << "code " << c.code;
        }
        EXPECT_FALSE(marked(c.outside)) << "code " << c.code;
    }
    panel->setTreeDragOver(nullptr, -1);
}

} // namespace
