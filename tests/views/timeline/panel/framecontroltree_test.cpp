// The time line's tree through its "Tree" view: clicks and Shift and Control ranges, the
// context menu, the lock and fold buttons, the keys, the wheel, the part drag and the rename
// triggers; and the selection exchange and play range of the drawn panel.

#include "panelfixture.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/widgets/popupmenu.h"
#include "model/options/option.h"
#include "model/mime/mimetype.h"
#include "model/part/part.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

using namespace timelinetest;

namespace {

// Drives a shown panel with mouse, key and wheel events and checks what comes of them in the rows,
// the parts, the undo stack and the names of the dispatched commands. Most tests call build()
// first, then aim through title() and where(), which ask the panel's own hit test for a point, so
// no pixel position of a title or button is written down here. The wheel and drag tests fill the
// scene themselves and leave a to d null. The dispatch hook and the view settings are shared
// beyond one test, so SetUp saves them and TearDown puts them back.
class TimelineTree : public TimelinePanelFixture {
protected:
    void SetUp() override
    {
        TimelinePanelFixture::SetUp();
        // Puts the pointer in the bottom right corner of the 900 by 300 host, so where it stood
        // before the run does not matter. The host must exist by now, hence the base SetUp goes
        // first.
        QCursor::setPos(host->mapToGlobal(QPoint(890, 290)));
        // The hook keeps only the command's name, in order of dispatch. It captures this, so it
        // must not outlive the fixture object.
        previousHook = KvCommand::setDispatchHook(
            [this](QWidget*, const QString& name, const QString&) { commands.push_back(name); });
        // Tests write extraRenameTrigger straight into the shared option, so the settings are
        // copied here by value.
        if (KvOption* option = KvOption::getInstance())
            savedSettings = option->frameControlViewSettings;
    }
    void TearDown() override
    {
        // The hook goes back before the base TearDown destroys the host, so nothing is recorded
        // while the widgets close.
        KvCommand::setDispatchHook(previousHook);
        if (KvOption* option = KvOption::getInstance())
            option->frameControlViewSettings = savedSettings;
        TimelinePanelFixture::TearDown();
    }
    // root: a, b (b1), c, d.
    void build()
    {
        a = scene.add("a");
        b = scene.add("b");
        b1 = scene.add("b1", b);
        c = scene.add("c");
        d = scene.add("d");
        // Rows exist for the new parts only after the rebuild; rowOf() and the hit tests need it.
        panel->Rebuild(scene.walk);
        panel->SetEnabled(true);
    }
    QWidget* tree() const { return panel->treeWidget(); }
    // The first point of the part's row where the hit test says what pick wants.
    QPoint where(KvPart* part, const std::function<bool(const TKVItemFromPointResult&)>& pick) const
    {
        // The tree and the chart share their rows' y, so the chart cell's centre serves here. It
        // is the summed height of the visible rows above plus 10, so open attribute lines higher
        // up push it down.
        const int y = cell(part, 0).y();
        for (int x = 0; x < tree()->width(); ++x) {
            TKVItemFromPointResult hit;
            // The row is compared as well as the kind of hit: a part hidden in a fold has no
            // visible row, and cell() then yields a y below the last one.
            if (panel->ItemFromTreePoint(QPoint(x, y), hit, false) && hit.item == rowOf(part) && pick(hit))
                return QPoint(x, y);
        }
        // This failure does not stop the test: the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no such place on " << part->name();
        return {};
    }
    QPoint title(KvPart* part) const
    {
        return where(part, [](const TKVItemFromPointResult& h) { return h.onTitle; });
    }
    void click(KvPart* part, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        // The point is looked up anew for each click, because an earlier click may have opened or
        // folded lines and moved the rows.
        QTest::mouseClick(tree(), button, mods, title(part));
    }
    // The list comes in tree order with children after their parent, whatever the order of the
    // clicks.
    std::list<KvPart*> selectedParts() const
    {
        std::list<KvPart*> parts;
        panel->GetSelectedParts(parts);
        return parts;
    }
    KvPart* current() const { return scene.project.currentPart(); }
    KvFrameControlViewSettings& settings() { return KvOption::getInstance()->frameControlViewSettings; }
    // Closes the popup the next event loop shows and notes its name.
    void closePopupSoon()
    {
        // A zero timer fires once an event loop runs, which here is while the menu is open. It
        // must therefore be armed before the click that opens the menu.
        QTimer::singleShot(0, [this] {
            if (QWidget* open = QApplication::activePopupWidget()) {
                // Only a PopupMenu leaves its name; another kind of popup is closed all the same,
                // so that the test can go on, and popup keeps its former text.
                if (auto* menu = qobject_cast<PopupMenu*>(open))
                    popup = menu->getText();
                open->close();
            }
        });
    }

    KvPart *a = nullptr, *b = nullptr, *b1 = nullptr, *c = nullptr, *d = nullptr;
    std::vector<QString> commands;
    KvCommand::DispatchHook previousHook;
    KvFrameControlViewSettings savedSettings;
    QString popup;
};

TEST_F(TimelineTree, ShiftClickSelectsTheRangeInTreeOrderAndTheControllerSeesIt)
{
    build();
    click(b);
    EXPECT_EQ(panel->ActiveItem(), rowOf(b));
    EXPECT_EQ(current(), b);
    click(d, Qt::ShiftModifier);
    // The tree order is a, b, b1, c, d, so the range from b to d takes in the child b1 as well.
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{b, b1, c, d}));
    // The controller reads the selection through the view port's model, so this checks that path
    // and not the panel's own list.
    EXPECT_EQ(gController.GetPartsSelectionInTree(), (std::list<KvPart*>{b, b1, c, d}));
    // The clicked end of the range becomes active, not the anchor b.
    EXPECT_EQ(panel->ActiveItem(), rowOf(d));

    // Without an anchor a Shift-click selects only its row.
    panel->Rebuild(scene.walk);
    click(c, Qt::ShiftModifier);
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{c}));
}

TEST_F(TimelineTree, ControlClickingTheOnlySelectedRowLeavesNoActiveRowAndNoCurrentPart)
{
    build();
    click(c);
    ASSERT_EQ(current(), c);
    // Control toggles the row. It was the only one selected, so there is no other row to become
    // active and the current part is cleared too.
    click(c, Qt::ControlModifier);
    EXPECT_TRUE(selectedParts().empty());
    EXPECT_EQ(panel->ActiveItem(), nullptr);
    EXPECT_EQ(current(), nullptr);

    // Control adds rows; deselecting the active one hands it to the first selected.
    click(a);
    click(c, Qt::ControlModifier);
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{a, c}));
    EXPECT_EQ(panel->ActiveItem(), rowOf(c));
    click(c, Qt::ControlModifier);
    EXPECT_EQ(panel->ActiveItem(), rowOf(a));
    EXPECT_EQ(current(), a);
}

TEST_F(TimelineTree, ARightClickKeepsSeveralSelectedRowsAndOpensTheTreeMenu)
{
    build();
    click(a);
    // The range a to c holds b and b1, so the right click on b below lands inside the selection.
    click(c, Qt::ShiftModifier);
    // The menu's entries come from the GUI resource.
    qtliblayer::createMenuManager();
    closePopupSoon();
    click(b, {}, Qt::RightButton);
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{a, b, b1, c}));
    EXPECT_EQ(popup, "FrameControlTreeContextMenu");

    closePopupSoon();
    click(d, {}, Qt::RightButton);
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{d})) << "an unselected row is selected alone";
    qtliblayer::destroyMenuManager();
}

TEST_F(TimelineTree, TheLockButtonLocksTheSelectionAndItsDescendantsInOneUndoStep)
{
    build();
    click(a);
    click(b, Qt::ControlModifier);
    // The count is taken after the selecting clicks, so only the lock itself can add to it.
    const size_t steps = undo()->undoStack().size();
    QTest::mouseClick(tree(), Qt::LeftButton, {},
                      where(b, [](const TKVItemFromPointResult& h) { return h.onLockButton; }));
    // b1 was not selected; it is locked as a child of b. c is neither selected nor below a
    // selected part.
    for (KvPart* p : {a, b, b1})
        EXPECT_TRUE(p->locked) << p->name();
    EXPECT_FALSE(c->locked);
    EXPECT_EQ(undo()->undoStack().size(), steps + 1);
    undo()->undo();
    for (KvPart* p : {a, b, b1}) {
        EXPECT_FALSE(p->locked) << p->name();
        // A row has its own locked flag beside the part's, and undoing on the buffer directly
        // leaves the row to be refreshed by hand.
        panel->UpdatePart(p); // as the undo updater does
    }

    // With Control only that row changes.
    QTest::mouseClick(tree(), Qt::LeftButton, Qt::ControlModifier,
                      where(b, [](const TKVItemFromPointResult& h) { return h.onLockButton; }));
    EXPECT_TRUE(b->locked);
    EXPECT_FALSE(a->locked);
    // Control leaves out the children too, not just the other selected row.
    EXPECT_FALSE(b1->locked);
}

TEST_F(TimelineTree, TheFoldMarkWritesExpandChildrenWithoutUndoAndMovesTheCurrentPartOutOfTheFold)
{
    build();
    click(b1);
    ASSERT_EQ(current(), b1);
    const size_t steps = undo()->undoStack().size();
    QTest::mouseClick(tree(), Qt::LeftButton, {},
                      where(b, [](const TKVItemFromPointResult& h) { return h.onExpandButton; }));
    EXPECT_TRUE(rowOf(b)->childrenFolded);
    // The two flags have opposite senses: a folded row is a part that does not expand its
    // children.
    EXPECT_FALSE(b->expandChildren);
    EXPECT_EQ(undo()->undoStack().size(), steps);
    // b1 has just been hidden, so its parent b, the row that was folded, becomes current.
    EXPECT_EQ(current(), b);
}

TEST_F(TimelineTree, TabAndShiftTabReparentInOneUndoStepEach)
{
    build();
    click(c);
    // Keys are sent to the panel and not to the tree widget, so the key tests set the focus area
    // after the click and before the key.
    panel->setFocusArea(2);
    const size_t steps = undo()->undoStack().size();
    QTest::keyClick(panel, Qt::Key_Tab);
    // Tab makes the part a child of its previous sibling, which for c is b.
    EXPECT_EQ(c->parentPart(), b);
    EXPECT_EQ(undo()->undoStack().size(), steps + 1);
    click(c);
    panel->setFocusArea(2);
    // Qt reports Shift+Tab as Key_Backtab, so sending Key_Tab with Shift would not be the same
    // event.
    QTest::keyClick(panel, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(c->parentPart(), scene.root());
    EXPECT_EQ(c->prevPart(false), b) << "right after its old parent";
    EXPECT_EQ(undo()->undoStack().size(), steps + 2);

    // The first child has no previous sibling: nothing moves.
    click(a);
    panel->setFocusArea(2);
    QTest::keyClick(panel, Qt::Key_Tab);
    EXPECT_EQ(a->parentPart(), scene.root());
    EXPECT_EQ(undo()->undoStack().size(), steps + 2);

    // Nor where the ability table keeps the part from its previous sibling.
    c->type = KvPartType::bonepoint;
    // Makes sure that the table does refuse the pair; otherwise the unchanged parent below would
    // prove nothing about it. The previous sibling of d is c.
    ASSERT_FALSE(isEnablePartDropFunction(c, d->type));
    click(d);
    panel->setFocusArea(2);
    QTest::keyClick(panel, Qt::Key_Tab);
    EXPECT_EQ(d->parentPart(), scene.root());
    EXPECT_EQ(undo()->undoStack().size(), steps + 2);
    c->type = KvPartType::normal;
}

// Tab keeps the moved part where it stands on the canvas only while the canvas's mode keeps
// parents' transforms; with that switched off the part's own position is left as it was.
TEST_F(TimelineTree, TabKeepsThePartInPlaceOnlyWhileTheCanvasKeepsParentalRelations)
{
    build();
    gModelController.ChangeAttribute(K::POSX, 100.0f, true, b);
    gModelController.ChangeAttribute(K::POSX, 0.0f, true, c);
    LayoutCore core;
    ASSERT_TRUE(LayoutCoreHolder::getInstance()->add(&core, true));
    auto posx = [&] {
        // Starts at a value that neither round expects, so a read that writes nothing cannot pass
        // for 0.
        float value = -1;
        scene.walk->anime(c)->keyframes(K::POSX)->value(0, &value);
        return value;
    };
    for (const bool parental : {false, true}) {
        core.GetMode().SetParentalRelation(parental);
        click(c);
        panel->setFocusArea(2);
        QTest::keyClick(panel, Qt::Key_Tab);
        ASSERT_EQ(c->parentPart(), b);
        // b stands at 100 and c at 0. Under b, c's own 0 would put it at 100 on the canvas, so
        // staying in place takes 0 - 100 = -100. With the switch off the 0 is kept and c shifts
        // along with b.
        EXPECT_FLOAT_EQ(posx(), parental ? -100.0f : 0.0f) << "parental " << parental;
        // One undo takes back both the new parent and the changed position, which also gives the
        // second round the same start as the first.
        ASSERT_TRUE(undo()->undo());
        ASSERT_EQ(c->parentPart(), scene.root());
        EXPECT_FLOAT_EQ(posx(), 0.0f);
        // Brings the rows back in line with the undone scene before the next round clicks on c.
        panel->UpdateContent(true, true, false);
    }
    LayoutCoreHolder::getInstance()->remove(&core);
}

TEST_F(TimelineTree, ReturnRenamesAndUpOnTheFirstLineReturnsToThePartRow)
{
    build();
    Scene::key(scene.walk, b, K::POSX, 0);
    Scene::key(scene.walk, b, K::POSY, 0);
    // The two keys give b the attribute lines POSX and POSY, in that order; the panel must take
    // them in before a line can be made active.
    panel->UpdateContent(true, false, false);
    click(b);
    panel->setFocusArea(2);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(commands, (std::vector<QString>{"RenamePart"}));

    // Starts on the second line, so the first Up goes to POSX and the second one leaves the lines
    // for the part's row.
    panel->SetActiveItem(true, rowOf(b), static_cast<int>(K::POSY));
    ASSERT_TRUE(panel->IsSelectingAttributeLines());
    QTest::keyClick(panel, Qt::Key_Up);
    EXPECT_EQ(panel->GetActiveAttribute(), static_cast<int>(K::POSX));
    QTest::keyClick(panel, Qt::Key_Up);
    EXPECT_FALSE(panel->IsSelectingAttributeLines());
    EXPECT_EQ(panel->ActiveItem(), rowOf(b));
    EXPECT_TRUE(rowOf(b)->selected);
}

TEST_F(TimelineTree, UpAndDownMoveTheOnlySelectedRowAndTheCurrentPart)
{
    build();
    click(a);
    panel->setFocusArea(2);
    QTest::keyClick(panel, Qt::Key_Down);
    EXPECT_EQ(panel->ActiveItem(), rowOf(b));
    EXPECT_EQ(current(), b);
    QTest::keyClick(panel, Qt::Key_Down);
    EXPECT_EQ(panel->ActiveItem(), rowOf(b1)) << "into the child, one level deeper";
    QTest::keyClick(panel, Qt::Key_Down);
    EXPECT_EQ(panel->ActiveItem(), rowOf(c));
    // Moving replaces the selection: the rows passed on the way from a to c are not left selected.
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{c}));
    QTest::keyClick(panel, Qt::Key_Up);
    QTest::keyClick(panel, Qt::Key_Up);
    EXPECT_EQ(panel->ActiveItem(), rowOf(b));
    EXPECT_EQ(current(), b);
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{b}));
}

TEST_F(TimelineTree, WheelStepsUnderTenAreIgnoredAndWithoutTheVerticalBarTheTreeScrollsSideways)
{
    // Forty rows are more than the 300 pixel high panel shows, which gives the vertical bar a
    // range that can hold the 200 set below.
    for (int i = 0; i < 40; ++i)
        scene.add("p" + std::to_string(i));
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    auto* vsb = panel->findChild<QScrollBar*>(QStringLiteral("TreeVSB"));
    auto* hsb = panel->findChild<QScrollBar*>(QStringLiteral("TreeHSB"));
    ASSERT_TRUE(vsb && hsb);
    vsb->setValue(200);
    // The step goes into the event's angle delta, with an empty pixel delta. sendEvent delivers it
    // at once, so the bars can be read right after the call.
    auto wheel = [&](int dy) {
        const QPointF at(20, 20);
        QWheelEvent e(at, tree()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree(), &e);
    };
    wheel(9);
    EXPECT_EQ(vsb->value(), 200);
    wheel(10);
    // A positive step scrolls up: 200 - 60 = 140. The 9 before it was dropped and not saved up
    // towards this step.
    EXPECT_EQ(vsb->value(), 140);

    // The rows still overflow; it is the bar's enabled state that sends the wheel to the
    // horizontal bar, where -120 moves 100 to 115.
    vsb->setEnabled(false);
    hsb->setEnabled(true);
    hsb->setRange(0, 500);
    hsb->setValue(100);
    wheel(-120);
    EXPECT_EQ(hsb->value(), 115);
}

struct DragCase {
    const char* name;
    // One part is made for each entry, in this order. The first is the one pressed, so the order
    // counts: armature then normal starts a drag, normal then armature does not.
    std::vector<KvPartType> types;
    bool starts;
};

TEST_F(TimelineTree, APartDragStartsOnlyForKindsThatGoTogether)
{
    const DragCase cases[] = {
        {"a bone followed by a normal part", {KvPartType::armature, KvPartType::normal}, true},
        {"a normal part followed by a bone", {KvPartType::normal, KvPartType::armature}, false},
        {"two bone points", {KvPartType::bonepoint, KvPartType::bonepoint}, false},
        {"a bone and a bone point", {KvPartType::armature, KvPartType::bonepoint}, true},
    };
    for (const DragCase& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<KvPart*> parts;
        for (size_t i = 0; i < k.types.size(); ++i) {
            KvPart* p = scene.add(std::string(k.name) + std::to_string(i));
            p->type = k.types[i];
            parts.push_back(p);
        }
        panel->Rebuild(scene.walk);
        panel->SetEnabled(true);
        // The flags are set on the rows directly, since clicks would add their own selection rules
        // to the case.
        for (KvPart* p : parts)
            rowOf(p)->selected = true;
        QString mimeText, source;
        bool hasPart = false;
        int drags = 0;
        // Called where the drag would run, so no drag loop blocks the test. What the checks need
        // is copied out while the QDrag exists, and IgnoreAction reports that nothing took the
        // drop.
        panel->treeDragExec = [&](QDrag& drag) {
            ++drags;
            mimeText = drag.mimeData()->text();
            hasPart = drag.mimeData()->hasFormat(KvMimeType::Part);
            source = drag.objectName();
            return Qt::IgnoreAction;
        };
        const QPoint at = title(parts.front());
        QTest::mousePress(tree(), Qt::LeftButton, {}, at);
        // Eight pixels with the button down are enough to count as a drag, as the cases that
        // expect one show.
        QTest::mouseMove(tree(), at + QPoint(0, 8));
        QTest::mouseRelease(tree(), Qt::LeftButton, {}, at + QPoint(0, 8));
        EXPECT_EQ(drags, k.starts ? 1 : 0);
        if (k.starts) {
            EXPECT_EQ(mimeText, "BrixolKelvora7:hierarchy:PartDrag:");
            EXPECT_TRUE(hasPart);
            EXPECT_EQ(source, "Part");
        }
        // Parts of finished cases stay in the scene, so they are made normal again and cannot
        // bring their kind into the next case or the root check.
        for (KvPart* p : parts)
            p->type = KvPartType::normal;
    }

    // The root among the selection starts none.
    panel->Rebuild(scene.walk);
    int drags = 0;
    panel->treeDragExec = [&](QDrag&) { ++drags; return Qt::IgnoreAction; };
    // Every part is normal by now, which leaves the selected root as the thing that holds the drag
    // back.
    panel->rootItem()->selected = true;
    KvPart* first = panel->rootItem()->children.front()->Part;
    rowOf(first)->selected = true;
    const QPoint at = title(first);
    QTest::mousePress(tree(), Qt::LeftButton, {}, at);
    QTest::mouseMove(tree(), at + QPoint(0, 8));
    QTest::mouseRelease(tree(), Qt::LeftButton, {}, at + QPoint(0, 8));
    EXPECT_EQ(drags, 0);
}

TEST_F(TimelineTree, SingleClickRenamesAfterTheTimerOnlyAfterAPartRowClick)
{
    build();
    Scene::key(scene.walk, b, K::POSX, 0);
    panel->UpdateContent(true, false, false);
    settings().extraRenameTrigger = "singleClick";
    click(b);
    // The first click only selects b; the second, on the row already clicked, arms the timer. The
    // command is sent when the timer runs out, so the list is still empty just after the click.
    click(b);
    EXPECT_TRUE(panel->clickTimerActive());
    EXPECT_EQ(panel->pendingRenamePart(), b);
    EXPECT_TRUE(commands.empty());
    // Waits longer than the timer runs, with the event loop going so that it can fire.
    QTest::qWait(400);
    EXPECT_EQ(commands, (std::vector<QString>{"RenamePart"}));

    // After an attribute-line click the next click on the row does not arm it.
    commands.clear();
    ASSERT_FALSE(rowOf(b)->attributeLinesFolded) << "the current part's lines open";
    // One item height below the middle of the title lies in b's first attribute line. The hit's
    // attribute is -1 on the part's row itself, which the check below rules out.
    const QPoint line = title(b) + QPoint(0, TKVItem::ItemHeight);
    TKVItemFromPointResult hit;
    ASSERT_TRUE(panel->ItemFromTreePoint(line, hit, false));
    ASSERT_NE(hit.attribute, -1);
    QTest::mouseClick(tree(), Qt::LeftButton, {}, line);
    click(b);
    click(b);
    EXPECT_TRUE(panel->clickTimerActive()) << "two part-row clicks in a row arm it again";
    // Leaving the tree cancels a rename that is still waiting for the timer.
    panel->TreeMouseLeave(nullptr);
    EXPECT_FALSE(panel->clickTimerActive());
}

TEST_F(TimelineTree, DoubleClickRenamesOnlyWithItsTriggerAndJumpsFromAnInstance)
{
    build();
    settings().extraRenameTrigger = "singleClick";
    click(c);
    QTest::mouseDClick(tree(), Qt::LeftButton, {}, title(c));
    EXPECT_TRUE(commands.empty());
    settings().extraRenameTrigger = "doubleClick";
    QTest::mouseDClick(tree(), Qt::LeftButton, {}, title(c));
    EXPECT_EQ(commands, (std::vector<QString>{"RenamePart"}));

    commands.clear();
    d->type = KvPartType::instance;
    click(d);
    QTest::mouseDClick(tree(), Qt::LeftButton, {}, title(d));
    // The trigger is still doubleClick here, yet an instance gets the jump alone and no rename.
    EXPECT_EQ(commands, (std::vector<QString>{"JumpToSourceAnime"}));
    d->type = KvPartType::normal;
}

TEST_F(TimelineTree, TheDrawnPanelExchangesItsSelectionAndPlayRange)
{
    build();
    click(b);
    click(d, Qt::ShiftModifier);
    panel->chartSelection() = {{rowOf(c), 4}};
    KvFrameControlSelection out;
    ASSERT_TRUE(panel->GetFrameControlSelection(out));
    EXPECT_EQ(out.activePart, d);
    EXPECT_EQ(out.minTime, 4);
    // Only the tree's flags are cleared. The saved selection must bring them back, and for that
    // its restoreTreeSelection has to be set.
    for (TKVItem* row : panel->visibleRows())
        row->selected = false;
    out.restoreTreeSelection = true;
    ASSERT_TRUE(panel->SetFrameControlSelection(out));
    EXPECT_EQ(selectedParts(), (std::list<KvPart*>{b, b1, c, d}));
    EXPECT_EQ(panel->chartSelection(), (TFrameControlFloatingWidget::ChartSelection{{rowOf(c), 4}}));

    // Lock and fold answers come from the rows; no part answers true.
    EXPECT_TRUE(panel->IsPartsLocked(nullptr));
    EXPECT_TRUE(panel->IsPartFolded(nullptr));
    // Only the row is changed, not the part, so the answers below can come from nowhere but the
    // rows.
    rowOf(b)->locked = true;
    rowOf(c)->childrenFolded = true;
    EXPECT_TRUE(panel->IsPartsLocked(b));
    EXPECT_FALSE(panel->IsPartsLocked(c));
    EXPECT_TRUE(panel->IsPartFolded(c));
    EXPECT_FALSE(panel->IsPartFolded(b));

    panel->SetPlayArea(10, 19);
    int start = -1, end = -1;
    // The result is a length that counts both ends: 19 - 10 + 1 = 10 frames.
    EXPECT_EQ(panel->GetPlayArea(&start, &end), 10);
    panel->ClearPlayArea();
    EXPECT_EQ(panel->GetPlayArea(&start, &end), 0);
    // With no range both outputs are still written, as 0, so a caller does not keep its old
    // values.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

} // namespace
