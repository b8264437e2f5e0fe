// The time line panel's input through its views: chart presses, drags and double clicks, the
// time ruler's frame, play range and label presses, the frame-count edit, the wheel, the cell
// tooltip, the command alias event, the saved splitter and the rows' self-test.

#include "panelfixture.h"

#include "views/timeline/framecontrolstate.h"

#include "edit/controllers/scriptedboxes.h"
#include "gui/widgets/goldenimage.h"

#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/popupdialog.h"
#include "model/attr/value/cellanime.h"
#include "model/options/option.h"
#include "playback/animecontroller.h"

#include <QCursor>
#include <QHelpEvent>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

using namespace timelinetest;

namespace {

// Lets the tests speak in parts and frames instead of pixels: press() and click() turn a pair into
// a chart point through cell(), and cells() turns the same pairs into the row and frame entries
// the panel's selection holds. Both look the row up when called, so a test has to call Rebuild()
// after adding its parts and before using them.
class TimelineInput : public TimelinePanelFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next statement already needs its host widget.
        TimelinePanelFixture::SetUp();
        // The pointer where an earlier program left it must not hover the views.
        QCursor::setPos(host->mapToGlobal(QPoint(890, 290)));
    }
    void TearDown() override
    {
        // The player is global and outlives the test, so it has to let go of this test's animation
        // before the base tears down. The pointer is read and checked because it can be null here.
        if (KvAnimeController* player = gAnimeController.load())
            player->change(nullptr);
        TimelinePanelFixture::TearDown();
    }
    QWidget* chart() const { return panel->chartWidget(); }
    // Leaves the button down so that a test can go on with moves. Whoever calls it directly sends
    // the release as well, otherwise the next press starts in the middle of a gesture.
    void press(KvPart* part, int frame, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(chart(), Qt::LeftButton, mods, cell(part, frame));
    }
    void click(KvPart* part, int frame, Qt::KeyboardModifiers mods = {})
    {
        press(part, frame, mods);
        QTest::mouseRelease(chart(), Qt::LeftButton, mods, cell(part, frame));
    }
    TFrameControlFloatingWidget::ChartSelection cells(std::initializer_list<std::pair<KvPart*, int>> list) const
    {
        TFrameControlFloatingWidget::ChartSelection out;
        for (const auto& [part, frame] : list)
            out.emplace(rowOf(part), frame);
        return out;
    }
    // The ruler of a 30-frame animation the player plays, wide enough that making the last
    // frame current scrolls nothing.
    QWidget* playedRuler()
    {
        // Thirty frames are numbered 0 to 29, so 29 is the highest frame the ruler tests can
        // reach.
        scene.walk->settings.frameCount = 30;
        scene.add("a");
        panel->Rebuild(scene.walk);
        panel->SetEnabled(true);
        KvAnimeController::instance()->change(scene.walk);
        // The chart side gets most of the width, and the events are processed before returning so
        // that the new layout is in force when a test reads the ruler's width or presses on it.
        panel->findChild<QSplitter*>(QStringLiteral("splitter"))->setSizes({100, 800});
        QApplication::processEvents();
        return panel->rulerWidget();
    }
    // Gives the middle of a frame's column, so rounding can't push the point into a neighbour:
    // frame 4 lies four and a half column widths from the left. No scroll offset is added, so the
    // result is right only while the ruler stands at its left end. The default height of 5 is
    // above the label band; a test that wants a label passes 25.
    QPoint rulerAt(int frame, int y = 5) const
    {
        return QPoint(frame * TKVItem::ChartChipWidth + TKVItem::ChartChipWidth / 2, y);
    }
};

TEST_F(TimelineInput, APressMakesItsFrameAndPartCurrentAndDragsSelectABoxOnlyFromAnEmptyUnselectedCell)
{
    KvPart* a = scene.add("a");
    KvPart* p = scene.add("p");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    // One plain press has four effects, checked in turn: the current frame, the project's current
    // part, the active row and the focus area, which is 1 for the chart and 3 for the ruler.
    press(p, 7);
    EXPECT_EQ(gController.getTime_(), 7);
    EXPECT_EQ(scene.project.currentPart(), p);
    EXPECT_EQ(panel->ActiveItem(), rowOf(p));
    EXPECT_EQ(panel->focusArea(), 1);
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, cell(p, 7));

    // From an empty, unselected cell over three columns: those three cells.
    press(a, 2);
    // The moves go one column at a time, as a real drag would, and the box state is read while the
    // button is still down.
    QTest::mouseMove(chart(), cell(a, 3));
    QTest::mouseMove(chart(), cell(a, 4));
    EXPECT_TRUE(panel->boxSelecting());
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, cell(a, 4));
    EXPECT_EQ(panel->chartSelection(), cells({{a, 2}, {a, 3}, {a, 4}}));

    // From a selected empty cell: neither a box nor a key drag.
    press(a, 3);
    // Frame 3 is inside the selection just made, so this drag must leave all three cells as they
    // were, even though it passes over the unselected frames 5 and 6.
    QTest::mouseMove(chart(), cell(a, 5));
    QTest::mouseMove(chart(), cell(a, 6));
    EXPECT_FALSE(panel->boxSelecting());
    EXPECT_FALSE(panel->keyDragStarted());
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, cell(a, 6));
    EXPECT_EQ(panel->chartSelection(), cells({{a, 2}, {a, 3}, {a, 4}}));

    // Control takes a selected cell out and puts an unselected one in.
    click(a, 3, Qt::ControlModifier);
    EXPECT_EQ(panel->chartSelection(), cells({{a, 2}, {a, 4}}));
    click(p, 9, Qt::ControlModifier);
    EXPECT_EQ(panel->chartSelection(), cells({{a, 2}, {a, 4}, {p, 9}}));

    // A Shift-click selects the rectangle from the last press cell, and again from the same one.
    click(a, 1);
    // The plain click at row a, frame 1 is the anchor. Frames 1 to 3 over rows a and p make six
    // cells.
    click(p, 3, Qt::ShiftModifier);
    EXPECT_EQ(panel->chartSelection(), cells({{a, 1}, {a, 2}, {a, 3}, {p, 1}, {p, 2}, {p, 3}}));
    // Still measured from frame 1 of row a, which gives two cells. Had the previous Shift-click
    // moved the anchor to row p, frame 3, the box would cover frames 2 and 3 on both rows.
    click(a, 2, Qt::ShiftModifier);
    EXPECT_EQ(panel->chartSelection(), cells({{a, 1}, {a, 2}}));
}

TEST_F(TimelineInput, ADoubleClickKeysAnEmptyPartCellInOneStepAndTogglesHidingOnAKey)
{
    KvPart* a = scene.add("a");
    Scene::boolKey(scene.walk, a, K::HIDE, 3, false);
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    // The double click may key several attributes at once, so the undo stack is counted to show
    // that they all go in as a single step.
    const size_t steps = undo()->undoStack().size();
    QTest::mouseDClick(chart(), Qt::LeftButton, {}, cell(a, 6));
    EXPECT_EQ(undo()->undoStack().size(), steps + 1);
    const KvPartAnime* anime = scene.walk->anime(a);
    ASSERT_NE(anime, nullptr);
    // Counts the key lists that have a key exactly at frame 6. Which attributes get one depends on
    // the part type, so the test asks only for more than none.
    int keyed = 0;
    for (const auto& [kind, list] : anime->attrKeyListDic())
        keyed += list->equalKey(6) ? 1 : 0;
    EXPECT_GT(keyed, 0) << "the part type's default keys";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no editor";
    // One undo has to clear frame 6 in every list. The part's animation data is fetched anew for
    // the loop instead of going through the pointer taken before the undo.
    ASSERT_TRUE(undo()->undo());
    for (const auto& [kind, list] : scene.walk->anime(a)->attrKeyListDic())
        EXPECT_EQ(list->equalKey(6), nullptr);

    // Frame 3 holds the hide key set to false at the start, so here the double click flips that
    // value to true instead of adding keys.
    QTest::mouseDClick(chart(), Qt::LeftButton, {}, cell(a, 3));
    const KvKeyframe* hide = scene.walk->anime(a)->keyframes(K::HIDE)->equalKey(3);
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(static_cast<const KvTAttrValue<bool>*>(hide->value)->value);
}

TEST_F(TimelineInput, TheRulerSetsTheFrameDragsThePlayRangeAndGrabsTheFirstLabelOfAFrame)
{
    QWidget* ruler = playedRuler();
    // With room for more than all 30 columns, the ruler need not scroll when frame 29 becomes
    // current, which rulerAt() relies on.
    ASSERT_GT(ruler->width(), 30 * TKVItem::ChartChipWidth);

    QTest::mousePress(ruler, Qt::LeftButton, {}, rulerAt(40));
    EXPECT_EQ(gController.getTime_(), 29) << "beyond the last frame: the last";
    EXPECT_EQ(panel->focusArea(), 3);
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, rulerAt(40));

    // The drag runs leftwards from 10 to 4 on purpose: the range must still come out ordered, with
    // start 4 and end 10. Until the release only the panel holds it, and the animation's settings
    // change in one undoable step.
    QTest::mousePress(ruler, Qt::LeftButton, Qt::ShiftModifier, rulerAt(10));
    QTest::mouseMove(ruler, rulerAt(4));
    EXPECT_TRUE(panel->playAreaShown());
    EXPECT_EQ(panel->playStart(), 4);
    EXPECT_EQ(panel->playEnd(), 10);
    EXPECT_FALSE(scene.walk->settings.playArea.isON) << "the range is set at the release";
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::ShiftModifier, rulerAt(4));
    EXPECT_TRUE(scene.walk->settings.playArea.isON);
    EXPECT_EQ(scene.walk->settings.playArea.start, 4);
    EXPECT_EQ(scene.walk->settings.playArea.end, 10);
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(scene.walk->settings.playArea.isON);

    // Both labels sit on frame 12, so the press can only tell them apart by their order in the
    // list, and the earlier one wins.
    auto* first = new KvLabel{"first", 12};
    auto* second = new KvLabel{"second", 12};
    scene.walk->labels = {first, second};
    QTest::mousePress(ruler, Qt::LeftButton, {}, rulerAt(12, 25));
    EXPECT_EQ(panel->selectedLabel(), first);
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, rulerAt(12, 25));
    QTest::mousePress(ruler, Qt::LeftButton, {}, rulerAt(12, 5));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, rulerAt(12, 5));
    EXPECT_EQ(gController.getTime_(), 12) << "above the label band the press sets the frame";
}

// A press on the ruler held and moved drags the current frame along, unless the player plays.
TEST_F(TimelineInput, DraggingOnTheRulerCarriesTheCurrentFrameAlong)
{
    QWidget* ruler = playedRuler();
    QTest::mousePress(ruler, Qt::LeftButton, {}, rulerAt(5));
    EXPECT_EQ(gController.getTime_(), 5);
    // The last step goes back from 9 to 3, so the drag is checked in both directions. The
    // controller and the panel each report a frame, and both must follow every move.
    for (int frame : {6, 9, 3}) {
        QTest::mouseMove(ruler, rulerAt(frame));
        EXPECT_EQ(gController.getTime_(), frame);
        EXPECT_EQ(panel->GetChartCurrentTime(), frame);
    }
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, rulerAt(3));
    // A move with no button held: frame 3 has to stay, although the pointer is now over 12.
    QTest::mouseMove(ruler, rulerAt(12));
    EXPECT_EQ(gController.getTime_(), 3) << "the drag ended with the release";
}

TEST_F(TimelineInput, TheFrameCountEditChangesOnlyAnotherCountAMomentLater)
{
    scene.walk->settings.frameCount = 30;
    scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    // The scripted answer has to be in place before the edit, because the question comes up while
    // the test waits in the event loop and nobody is there to answer it.
    edittest::ScriptedBoxes boxes({KvQueryResult_No});
    const size_t steps = undo()->undoStack().size();
    type(edit("TotalFramesEdit"), "30");
    QTest::qWait(30);
    EXPECT_EQ(undo()->undoStack().size(), steps) << "the same count does nothing";
    type(edit("TotalFramesEdit"), "45");
    // The typed count is applied from the event loop, so right after typing the old value still
    // stands. The wait below gives the delayed change time to run.
    EXPECT_EQ(scene.walk->settings.frameCount, 30) << "not at once";
    QTest::qWait(30);
    EXPECT_EQ(scene.walk->settings.frameCount, 45);
    // The count covers the whole test, so it also shows that retyping 30 asked nothing.
    EXPECT_EQ(boxes.shown.size(), 1u) << "the one question whether to scale the keys";
}

TEST_F(TimelineInput, AHorizontalWheelScrollsAsShiftDoesAndStepsUnderTheDeadZoneAreIgnored)
{
    scene.walk->settings.frameCount = 300;
    scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    auto* bar = panel->findChild<QScrollBar*>(QStringLiteral("ChartHSB"));
    ASSERT_TRUE(bar->isEnabled());
    // Starting well away from the left end leaves room to scroll both ways, so the bar's limits
    // can't hide a wrong distance.
    bar->setValue(200);
    // Sends the step as an angle delta with an empty pixel delta and no modifier, so any sideways
    // scroll comes from the horizontal component alone.
    auto wheel = [&](QPoint delta) {
        const QPointF at(50, 10);
        QWheelEvent e(at, chart()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart(), &e);
    };
    // One notch of 120 moves three columns, and a positive step lowers the bar's value.
    wheel(QPoint(120, 0));
    EXPECT_EQ(bar->value(), 200 - 3 * TKVItem::ChartChipWidth);
    wheel(QPoint(-120, 0));
    EXPECT_EQ(bar->value(), 200);
    // The two steps of 5 in a row would reach 10 if small steps were added up, so they show that
    // each step is judged alone. The 9s test the last ignored value in both directions and on the
    // vertical axis.
    for (const QPoint small : {QPoint(5, 0), QPoint(5, 0), QPoint(9, 0), QPoint(-9, 0), QPoint(0, 9)}) {
        wheel(small);
        EXPECT_EQ(bar->value(), 200) << "under the dead zone, alone or after another small step";
    }
    // A step of exactly 10 counts, and it scrolls the same three columns as a full notch: the
    // distance does not grow with the delta.
    wheel(QPoint(10, 0));
    EXPECT_EQ(bar->value(), 200 - 3 * TKVItem::ChartChipWidth) << "10 is past the dead zone";
}

TEST_F(TimelineInput, TheTooltipNamesTheCellShownAtTheFrameAndGenericNamesFollowThePress)
{
    KvPart* a = scene.add("a");
    // Cell keys at 0 and 5 without interpolation: each name holds until the next key, so frame 7,
    // which has no key of its own, shows "leg".
    for (const auto& [frame, name] : {std::pair{0, "arm"}, std::pair{5, "leg"}}) {
        KvKeyframe* k = Scene::key(scene.walk, a, K::CELL, frame, KvInterpolationType::none);
        static_cast<KvTAttrValue<KvCellAnime>*>(k->value)->value.name = name;
    }
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    const QPoint at = chart()->mapToGlobal(cell(a, 7));
    // The event goes to the panel in panel coordinates, though the point lies over the chart, so
    // the panel itself has to find the cell from the position.
    QHelpEvent help(QEvent::ToolTip, panel->mapFromGlobal(at), at);
    QApplication::sendEvent(panel, &help);
    QApplication::processEvents();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("leg"));

    click(a, 2);
    // The panel answers by rewriting the command inside the event, according to the area pressed
    // last. After a chart press "Delete" becomes the keyframe command, after a ruler press it
    // stays as it is, and after a tree press "Copy" becomes the part command.
    KvKeyBindController::KvKeyBindAdjustAliasEvent alias(QStringLiteral("Delete"), QStringLiteral("FrameControl"));
    QApplication::sendEvent(panel, &alias);
    EXPECT_EQ(alias.command, QStringLiteral("DeleteKeyframe"));
    QTest::mousePress(panel->rulerWidget(), Qt::LeftButton, {}, rulerAt(2));
    QTest::mouseRelease(panel->rulerWidget(), Qt::LeftButton, {}, rulerAt(2));
    KvKeyBindController::KvKeyBindAdjustAliasEvent ruler(QStringLiteral("Delete"), QString());
    QApplication::sendEvent(panel, &ruler);
    EXPECT_EQ(ruler.command, QStringLiteral("Delete"));
    QTest::mouseClick(panel->treeWidget(), Qt::LeftButton, {}, QPoint(60, 30));
    KvKeyBindController::KvKeyBindAdjustAliasEvent tree(QStringLiteral("Copy"), QString());
    QApplication::sendEvent(panel, &tree);
    EXPECT_EQ(tree.command, QStringLiteral("CopyPart"));
}

TEST_F(TimelineInput, TheSplitterComesBackFromItsLowercaseHexAndOtherValuesLeaveIt)
{
    auto* splitter = panel->findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_NE(splitter, nullptr);
    splitter->setSizes({150, 600});
    // Sizes are read back instead of assuming 150 and 600, because a splitter fits requested sizes
    // to the width it really has.
    const QList<int> saved = splitter->sizes();
    TFrameControlFloatingWidgetState state(panel);
    QJsonObject json;
    state.save(json);
    const QString hex = json.value(QStringLiteral("splitter_state")).toString();
    EXPECT_FALSE(hex.isEmpty());
    // Checked separately because decoding hex accepts both cases, so the comparison below would
    // not notice capital letters.
    EXPECT_EQ(hex, hex.toLower());
    EXPECT_EQ(QByteArray::fromHex(hex.toLatin1()), splitter->saveState());
    splitter->setSizes({500, 250});
    state.restore(json);
    EXPECT_EQ(splitter->sizes(), saved);
    splitter->setSizes({500, 250});
    const QList<int> moved = splitter->sizes();
    // A number where the text belongs: the restore has to leave the splitter where it was last
    // moved.
    json.insert(QStringLiteral("splitter_state"), 12);
    state.restore(json);
    EXPECT_EQ(splitter->sizes(), moved);
}

TEST_F(TimelineInput, TheSelfTestPassesWithoutSelectionAndReportsASelectedRowsDeletedKeyList)
{
    // Stands in for the handler that receives failed checks and keeps only the text of each
    // expression, so the failure provoked below can be examined.
    struct Recorder : IKvTimeLineExpect {
        void expectFailed(const char* expression, const char*, const char*, int) override
        {
            seen.emplace_back(expression);
        }
        std::vector<std::string> seen;
    } recorder;
    // The recorder is a local object, so the previous handler has to be put back before this
    // function ends. The checks in between are of the kind that carries on after a failure, so the
    // line that restores it is reached.
    IKvTimeLineExpect* previous = KvSetTimeLineExpect(&recorder);
    KvPart* a = scene.add("a");
    Scene::key(scene.walk, a, K::POSX, 0);
    panel->Rebuild(scene.walk);
    EXPECT_TRUE(panel->test_ItemValidation());
    rowOf(a)->selected = true;
    EXPECT_TRUE(panel->test_ItemValidation());
    KvAttrKeyList* list = scene.walk->anime(a)->keyframes(K::POSX);
    // Marks the list as being deleted while its row is still selected, which the self-test must
    // report. The mark is taken off again straight after the check.
    list->setDeleting(true);
    EXPECT_FALSE(panel->test_ItemValidation());
    list->setDeleting(false);
    KvSetTimeLineExpect(previous);
    // The recorded texts are compared character for character, so rewording either check in the
    // self-test means changing these strings too.
    EXPECT_NE(std::find(recorder.seen.begin(), recorder.seen.end(), "_result = isValidList(e->Attrs)"),
              recorder.seen.end());
    EXPECT_NE(std::find(recorder.seen.begin(), recorder.seen.end(),
                        "_result = kvtest::edit::isValidData(e2.second)"),
              recorder.seen.end());
}

} // namespace

namespace {

TEST_F(TimelineInput, TheRulerShowsNumbersTicksTheShadedRangeAndAThumbThatTurnsRedWithKeys)
{
    scene.walk->settings.frameCount = 25;
    scene.walk->settings.startFrame = 2;
    scene.walk->settings.endFrame = 20;
    KvPart* a = scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    panel->setCurrentFrame(7);
    panel->findChild<QSplitter*>(QStringLiteral("splitter"))->setSizes({100, 800});
    QApplication::processEvents();
    QWidget* ruler = panel->rulerWidget();
    ASSERT_GE(ruler->width(), 25 * TKVItem::ChartChipWidth + 20);
    // A fixed width of 25 columns and a 20 pixel margin keeps the picture independent of how wide
    // the layout made the ruler. The assertion above makes sure that much of it exists.
    const QRect shown(0, 0, 25 * TKVItem::ChartChipWidth + 20, ruler->height());
    EXPECT_EQ(kvtest::compareGolden(ruler->grab(shown).toImage(), "timeline_ruler.png"), "");
    // Put straight into the panel's selection, with no mouse input, so the frame and the rest of
    // the ruler stay as in the first picture and only the selection differs.
    panel->chartSelection().emplace(rowOf(a), 3);
    EXPECT_EQ(kvtest::compareGolden(ruler->grab(shown).toImage(), "timeline_ruler_keys.png"), "");
}

} // namespace

namespace {

TEST_F(TimelineInput, OnADecimalLineEveryDialChangeIsItsOwnUndoableEdit)
{
    KvPart* a = scene.add("a");
    // Set before Rebuild(), so that the row is built with its attribute lines unfolded. The test
    // needs the line of one attribute to double click on.
    a->expandAttribute = true;
    Scene::key(scene.walk, a, K::POSX, 4);
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    TKVItem* row = rowOf(a);
    ASSERT_FALSE(row->attributeLinesFolded);
    // Attribute lines are taken to stand in the order of the merged list, so the number of entries
    // before the wanted one is its line number.
    int line = 0;
    for (const auto& entry : row->AttrsMerged) {
        if (entry.first == K::POSX)
            break;
        ++line;
    }
    QPoint at = cell(a, 4) + QPoint(0, 20 + 16 * line);
    const size_t steps = undo()->undoStack().size();
    bool answered = false;
    QTimer poll;
    // The dial is answered from a timer because the double click does not return until the dial is
    // closed. The timer must therefore be running before the click, and the flag keeps a later
    // tick from answering twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dial = panel->findChild<PopupDialDialog*>();
        if (!dial || !dial->isVisible() || answered)
            return;
        answered = true;
        // Each value set is recorded as an edit at once, so closing with result 0 does not take
        // them back. The undo steps then lead from 7 to 3 and from 3 to 0.
        dial->dial()->spinBox()->setValue(3);
        dial->dial()->spinBox()->setValue(7);
        dial->done(0);
    });
    poll.start(10);
    // The window system sends the press of a double click first.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(chart(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(answered) << "the dial opened";
    // The count was taken before both clicks, so it also shows that the single click ahead of the
    // double click adds no step.
    EXPECT_EQ(undo()->undoStack().size(), steps + 2);
    EXPECT_FLOAT_EQ(*value(a, K::POSX, 4), 7);
    ASSERT_TRUE(undo()->undo());
    EXPECT_FLOAT_EQ(*value(a, K::POSX, 4), 3);
    ASSERT_TRUE(undo()->undo());
    EXPECT_FLOAT_EQ(*value(a, K::POSX, 4), 0);
}

} // namespace

namespace {

TEST_F(TimelineInput, TheSyncTimerPaintsTheClampedReportedFrameOnlyWhenItChanges)
{
    scene.walk->settings.frameCount = 30;
    scene.add("a");
    panel->Rebuild(scene.walk);
    panel->BeginChartTimeSync();
    EXPECT_TRUE(panel->syncTimerActive());
    struct Case {
        int reported, shown;
    };
    // Holds the frame painted last. Each report must leave it standing until the timer runs: after
    // 45 has been shown as 29, reporting -3 still reads 29, and only the wait turns it into 0.
    int shown = panel->GetChartCurrentTime();
    for (const Case& t : {Case{45, 29}, Case{-3, 0}, Case{12, 12}, Case{29, 29}}) {
        panel->SetChartCurrentTimeSync(t.reported);
        EXPECT_EQ(panel->GetChartCurrentTime(), shown) << "the report only stores the frame";
        QTest::qWait(40);
        shown = t.shown;
        EXPECT_EQ(panel->GetChartCurrentTime(), t.shown) << t.reported;
    }
    panel->EndChartTimeSync(false, -1);
    EXPECT_FALSE(panel->syncTimerActive());
}

TEST_F(TimelineInput, StepKeysInTheChartDropASelectionTheNewFrameLeavesUnlessShiftIsHeld)
{
    scene.walk->settings.frameCount = 30;
    KvPart* a = scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    KvAnimeController::instance()->change(scene.walk);
    click(a, 4, Qt::ControlModifier);
    click(a, 5, Qt::ControlModifier);
    ASSERT_EQ(panel->chartSelection().size(), 2u);
    QTest::keyClick(panel, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(panel->chartSelection().size(), 2u) << "Shift keeps it";
    // The player and the controller are set to the same frame, so the next step starts from 4
    // whichever of them it reads.
    KvAnimeController::instance()->setFrame(4);
    gController.SetCurrentTime(4);
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(gController.getTime_(), 5);
    EXPECT_EQ(panel->chartSelection().size(), 2u) << "frame 5 of the active row is selected";
    // The step from 5 to 6 lands on a cell of the active row that is not selected, and that drops
    // the whole selection, not just one cell.
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_TRUE(panel->chartSelection().empty());
}

// The middle button drags the chart by hand on both axes, under a closed hand, and leaves the
// current frame and the key selection alone.
TEST_F(TimelineInput, TheMiddleButtonPansTheChartBothWays)
{
    scene.walk->settings.frameCount = 300;
    // Forty rows and 300 frames overfill the chart both ways, so both scroll bars have a range to
    // move in.
    for (int i = 0; i < 40; ++i)
        scene.add("p" + std::to_string(i));
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    auto* columns = panel->findChild<QScrollBar*>(QStringLiteral("ChartHSB"));
    auto* rows = panel->findChild<QScrollBar*>(QStringLiteral("TreeVSB"));
    ASSERT_TRUE(columns->isEnabled() && rows->isEnabled());
    gController.SetCurrentTime(3);
    columns->setValue(200);
    rows->setValue(100);
    const QPoint from(300, 150);
    QTest::mousePress(chart(), Qt::MiddleButton, {}, from);
    EXPECT_EQ(chart()->cursor().shape(), Qt::ClosedHandCursor);
    // The content follows the hand, so the bars run against the pointer: 50 to the left gives 200
    // + 50, and 30 up gives 100 + 30.
    QTest::mouseMove(chart(), from + QPoint(-50, -30));
    EXPECT_EQ(columns->value(), 250);
    EXPECT_EQ(rows->value(), 130);
    // Now 20 right and 10 down of the press point: 200 - 20 and 100 - 10.
    QTest::mouseMove(chart(), from + QPoint(20, 10));
    EXPECT_EQ(columns->value(), 180);
    EXPECT_EQ(rows->value(), 90);
    QTest::mouseRelease(chart(), Qt::MiddleButton, {}, from + QPoint(20, 10));
    EXPECT_NE(chart()->cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(gController.getTime_(), 3) << "a pan sets no frame";
    EXPECT_TRUE(panel->chartSelection().empty());
    // Back at the press point, a pan still running would return the bar to 200.
    QTest::mouseMove(chart(), from);
    EXPECT_EQ(columns->value(), 180) << "the pan ended with the release";
}

// Up and Down typed after a chart press move the active row as they do in the tree.
TEST_F(TimelineInput, UpAndDownInTheChartMoveTheActiveRowAsInTheTree)
{
    scene.walk->settings.frameCount = 30;
    KvPart* a = scene.add("a");
    KvPart* b = scene.add("b");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    click(a, 3);
    ASSERT_EQ(panel->ActiveItem(), rowOf(a));
    // The key goes to the panel, not to the tree or the chart. The active row, the project's
    // current part and the row's selected mark have to move together.
    QTest::keyClick(panel, Qt::Key_Down);
    EXPECT_EQ(panel->ActiveItem(), rowOf(b));
    EXPECT_EQ(gController.getProject()->currentPart(), b);
    EXPECT_TRUE(rowOf(b)->selected);
    EXPECT_FALSE(rowOf(a)->selected);
    QTest::keyClick(panel, Qt::Key_Up);
    EXPECT_EQ(panel->ActiveItem(), rowOf(a));
    EXPECT_EQ(gController.getProject()->currentPart(), a);
}

// The info line shows only while keys are picked: no blank label stands in the header.
TEST_F(TimelineInput, TheInfoLineCountsThePickedCellsAndHidesWhileNothingIsPicked)
{
    scene.walk->settings.frameCount = 30;
    KvPart* a = scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    KvAnimeController::instance()->change(scene.walk);
    auto* info = panel->findChild<QLabel*>(QStringLiteral("InfoText"));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isVisible()) << info->text().toStdString();

    // The part has no keys here, so the three cells counted are empty ones: the line counts picked
    // cells whether or not they hold a key.
    press(a, 2);
    QTest::mouseMove(chart(), cell(a, 3));
    QTest::mouseMove(chart(), cell(a, 4));
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, cell(a, 4));
    ASSERT_EQ(panel->chartSelection().size(), 3u);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->text().contains(QLatin1Char('3'))) << info->text().toStdString();

    // Taken out one by one: the last one out hides it again.
    click(a, 2, Qt::ControlModifier);
    click(a, 3, Qt::ControlModifier);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->text().contains(QLatin1Char('1'))) << info->text().toStdString();
    click(a, 4, Qt::ControlModifier);
    ASSERT_TRUE(panel->chartSelection().empty());
    EXPECT_FALSE(info->isVisible());

    // A step key that drops the selection hides it too.
    click(a, 6, Qt::ControlModifier);
    EXPECT_TRUE(info->isVisible());
    // Frame 6 is the only picked cell, so stepping right from it leaves the selection and empties
    // it.
    KvAnimeController::instance()->setFrame(6);
    gController.SetCurrentTime(6);
    QTest::keyClick(panel, Qt::Key_Right);
    QTest::keyClick(panel, Qt::Key_Right);
    ASSERT_TRUE(panel->chartSelection().empty());
    EXPECT_FALSE(info->isVisible());
}

} // namespace
