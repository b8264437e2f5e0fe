// The canvas panel's tool groups: their buttons and the commands they run, their checks and
// enabled states, floating, docking and folding, the places kept in the options, and the
// pictures of the buttons and cursors.
#include "../canvasmodel.h"

#include "edit/controllers/controller.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/flowbox.h"
#include "gui/widgets/nestcomponent.h"
#include "gui/widgets/propertybutton.h"
#include "gui/widgets/toolbutton.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/opengl/opengl.h"
#include "views/canvas/layoutgadget.h"

#include "support/hookscope.h"

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// What one tool group must look like when the panel builds it. Tests look a group up by its place
// in the table, so the order of the entries matters as much as their contents.
struct GroupSpec {
    const char* name;
    const char* caption;
    float anchorY;
    // Each pair is matched by position against the group's own list of items, so a button that
    // swaps places with its neighbour fails just as a missing one does.
    std::vector<std::pair<const char*, bool>> buttons; // command, checkable
};

// The table is built on the first call and shared by the tests after that. Entry i describes
// toolGroup(i), and the tests also use bare indexes: 1 is zoom, 2 guide, 4 view and 6 weight. An
// entry added or moved here means going through those numbers too.
const std::vector<GroupSpec>& groupSpecs()
{
    static const std::vector<GroupSpec> specs = {
        {"edit", "Edit", 0.15f,
         {{"LoToggleShowGizomoSRT", true}, {"LoDeformDragMode", true}, {"LoBoneCreateMode", true}}},
        {"zoom", "Zoom", 0.25f, {{"LoZoomIn", false}, {"LoZoomOut", false}, {"LoZoomReset", false}}},
        {"guide", "Guide", 0.35f,
         {{"LoToggleShowGrid", true}, {"LoToggleSnapToGrid", true}, {"LoToggleShowRuler", true},
          {"LoToggleSnapToGuideline", true}}},
        {"align", "Align", 0.45f, {{"LoAlignAnchor", false}, {"LoAlignDirect", false}}},
        {"view", "View", 0.55f,
         {{"LoToggleShowCanvasFrame", true}, {"LoToggleShowFocusFrame", true},
          {"LoToggleShowOutline", true}, {"LoToggleShowBounds", true},
          {"LoToggleShowMovePath", true}, {"LoToggleBoneDisp", true},
          {"LoToggleWeightDisp", true}, {"LoToggleMaskDisp", true}, {"LoDrawPrioSetting", false}}},
        {"lock", "Lock", 0.65f,
         {{"LoToggleParentalRelation", true}, {"LoToggleTransLock", true},
          {"LoTogglePivotLock", true}, {"LoToggleRotLock", true}, {"LoToggleScaleLock", true},
          {"LoToggleNormalPartsLock", true}}},
        {"weight", "Weight", 0.75f,
         {{"LoBtWeightSet", false}, {"LoBtWeightClear", false}, {"LoToggleAutoWeight", true},
          {"LoToggleManualWeight", true}}},
        {"settings", "Settings", 0.85f,
         {{"LoChangeGridSize", false}, {"LoChangeGridColor", false},
          {"LoChangeGuidelineSetting", false}, {"LoChangeBGColor", false},
          {"LoChangeIKLink", false}}},
    };
    return specs;
}

// Each test gets fresh records, a fresh animation and no panel. A test first sets the options it
// needs and then calls open(), since the panel takes its stored places from the options as it
// opens. Calling open() again stands for a new panel over the same options.
class CanvasTools : public ::testing::Test {
protected:
    CanvasTools()
    {
        KvGUI::InitCursors();
        // With no records left from elsewhere, the places a test finds after open() are the
        // defaults the panel itself put in.
        options.settings().floatingTool.clear();
        animation = pack.pack->createAnimeNonUndo("tools", true, false);
        gController.SetCurrentAnimation(animation);
    }
    ~CanvasTools() override
    {
        // The dock is the panel's Qt parent and would delete it along with itself, while the
        // unique_ptr holds it too. Deleting the panel first takes it out of the dock, so it is
        // freed once.
        panel.reset();
        dock.reset();
        // The click test ends with setup mode on, so the mode is put back here for whatever runs
        // next.
        pack.project->setSetupmode(false);
        // There may be no controller, hence the test for null. Where there is one, it is stopped
        // and given no animation while the pack is still alive, because the members are destroyed
        // only after this body ends.
        if (KvAnimeController* c = gAnimeController.load()) {
            c->stop();
            c->change(nullptr);
        }
    }

    // A new panel in its dock, shown at that size and rebuilt for the animation.
    void open(QSize size = QSize(1608, 608))
    {
        // The old panel has to go before the next line replaces its dock. The other way round, the
        // dock would delete its child and leave this pointer dangling.
        panel.reset();
        dock = std::make_unique<QDockWidget>();
        dock->setWindowTitle(QStringLiteral("Layout"));
        panel = std::make_unique<LayoutGadget>(dock.get());
        // From here on the dock is the panel's Qt parent while the unique_ptr still holds it,
        // which is why both open() and the destructor reset the panel before the dock.
        dock->setWidget(panel.get());
        dock->resize(size);
        dock->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dock.get()));
        panel->Rebuild(animation);
        // Lets the events queued by the rebuild run, so that the tests read positions and
        // visibility after the layout has settled.
        QApplication::processEvents();
    }
    KvFloatingToolWidget* group(int i) const { return panel->toolGroup(i); }
    // Gives the record in the options themselves, not a copy. A name that has no record yet gets
    // one, which lets the folding test store a place before any panel exists.
    KvFloatingToolSettings& record(const char* name)
    {
        return options.settings().floatingTool[name];
    }
    std::vector<KvToolButton*> buttons(int i) const
    {
        // The list keeps the order of the group's items. An item that is not a KvToolButton
        // becomes a null entry instead of being left out, so the positions still match the table.
        std::vector<KvToolButton*> out;
        for (QWidget* w : group(i)->items())
            out.push_back(qobject_cast<KvToolButton*>(w));
        return out;
    }
    // A point of the group that no button covers: where a drag or a double click takes it.
    static QPoint bare(KvFloatingToolWidget* g)
    {
        // Searches row by row from the top left corner; childAt() returns null where no child
        // widget lies under the point.
        for (int y = 0; y < g->height(); ++y)
            for (int x = 0; x < g->width(); ++x)
                if (!g->childAt(x, y))
                    return {x, y};
        // Lies outside the group, and is returned when its children cover it completely.
        return {-1, -1};
    }
    // Toggles a group between docked and floating, unless it is fixed. The event goes straight to
    // the group, without hit testing and without the press that would come first from a real
    // mouse, and the queued events are run before returning.
    static void doubleClick(KvFloatingToolWidget* g)
    {
        const QPointF at = bare(g);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, g->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g, &e);
        QApplication::processEvents();
    }
    // The group placed at its anchor's fractions of the view's free space.
    bool placedAtAnchor(KvFloatingToolWidget* g) const
    {
        // Worked out anew at each call, since the sizes may still change while the wait runs. In a
        // view 1000 wide, a group 200 wide with an anchor of 0.5 belongs at x = (1000 - 200) * 0.5
        // = 400. Fractions of a pixel are cut off, not rounded.
        auto expected = [&] {
            return QPoint(int((panel->view()->width() - g->width()) * g->getAnchor().x()),
                          int((panel->view()->height() - g->height()) * g->getAnchor().y()));
        };
        // The group may be placed only after some events have run, so the position is polled for
        // up to two seconds. The check that follows compares once more so that a failure prints
        // both points.
        const bool placed = QTest::qWaitFor([&] { return g->pos() == expected(); }, 2000);
        EXPECT_EQ(g->pos(), expected());
        return placed;
    }

    // Members are built from top to bottom and destroyed from bottom to top. Both OpenGL hooks are
    // therefore in place before anything below exists, and the panel and its dock are gone before
    // the hooks are.
    kvtest::HookScope<LayoutGadget::GLInitHook, LayoutGadget::GLInitHook> glInit{
        &LayoutGadget::setGLInitHook, [] { KvOpenGL::getInstance().initGlew(); }};
    kvtest::HookScope<LayoutCore::OpenGLReady, LayoutCore::OpenGLReady> glReady{
        &LayoutCore::setOpenGLReadyHook, [] { return true; }};
    canvastest::ViewSettingsScope options;
    canvastest::TimeLinePort port;
    // Takes the address of the port, so it has to be declared after it; it is then also destroyed
    // before it.
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
    edittest::EditScope scope;
    edittest::CurrentPack pack;
    KvAnimation* animation = nullptr;
    std::unique_ptr<QDockWidget> dock;
    std::unique_ptr<LayoutGadget> panel;
};

// Compares the groups with the table entry by entry. No options are set beforehand, so this is
// also the check that no group folds behind a label by default.
TEST_F(CanvasTools, TheEightGroupsCarryTheirNamesCaptionsAndCommandButtonsWithPictures)
{
    open();
    const auto& specs = groupSpecs();
    // Stops the test if the counts differ, because the loop below uses the panel's count to index
    // the table.
    ASSERT_EQ(int(specs.size()), LayoutGadget::kToolGroupCount);
    for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i) {
        const GroupSpec& spec = specs[size_t(i)];
        SCOPED_TRACE(spec.name);
        ASSERT_TRUE(group(i));
        EXPECT_EQ(group(i)->objectName(), QString::fromLatin1(spec.name));
        EXPECT_EQ(group(i)->title(), QString::fromStdString(KvGUIStringArgs(spec.caption)));
        EXPECT_FALSE(panel->nestLabel(i));
        const std::vector<KvToolButton*> b = buttons(i);
        ASSERT_EQ(b.size(), spec.buttons.size());
        for (size_t k = 0; k < b.size(); ++k) {
            ASSERT_TRUE(b[k]);
            ASSERT_TRUE(b[k]->command());
            EXPECT_EQ(b[k]->command()->getCommand(), QString::fromLatin1(spec.buttons[k].first));
            EXPECT_EQ(b[k]->isCheckable(), spec.buttons[k].second) << spec.buttons[k].first;
            EXPECT_FALSE(b[k]->icon().pixmap(24, 24).isNull()) << spec.buttons[k].first;
        }
    }
}

// Checks both directions: an operation run without the mouse has to show on its button, and a
// click on a button has to send out that button's command. The second part goes through every
// button in both modes of the project.
TEST_F(CanvasTools, AClickRunsTheButtonsCommandAndTheButtonsFollowTheCommandStates)
{
    options.settings().showGrid = true;
    options.settings().snapToGrid = false;
    // A check from before the panel: the new buttons show it at once.
    KvGUI::SetCommandChecked("LoToggleShowGrid", true);
    open();
    KvToolButton* grid = buttons(2)[0];
    KvToolButton* snap = buttons(2)[1];
    EXPECT_TRUE(grid->isChecked());
    EXPECT_FALSE(snap->isChecked());
    // Snapping starts off, so the first call turns it on and the second turns it off again. The
    // button is never clicked here, so its check can change only by following the command.
    ASSERT_TRUE(panel->callOperation("ToggleSnapToGrid"));
    EXPECT_TRUE(snap->isChecked());
    ASSERT_TRUE(panel->callOperation("ToggleSnapToGrid"));
    EXPECT_FALSE(snap->isChecked());

    struct Run {
        QWidget* target;
        QString name, argument;
    };
    std::vector<Run> runs;
    // Declared after the list it writes to, so it is destroyed first and the hook's captured
    // reference does not outlive the list.
    kvtest::HookScope commands(&KvCommand::setDispatchHook,
                               KvCommand::DispatchHook([&](QWidget* t, const QString& n, const QString& a) {
                                   runs.push_back({t, n, a});
                               }));
    // These are enabled in setup mode only. LoDeformDragMode is the reverse, and all the others
    // stay enabled in both modes.
    const std::vector<std::string> setupOnly = {"LoBoneCreateMode", "LoToggleManualWeight",
                                                "LoBtWeightSet", "LoBtWeightClear"};
    for (bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "setup" : "animation");
        pack.project->setSetupmode(setup);
        panel->Rebuild(animation);
        for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i)
            for (KvToolButton* b : buttons(i)) {
                const std::string name = b->command()->getCommand().toStdString();
                SCOPED_TRACE(name);
                bool enabled = true;
                if (std::find(setupOnly.begin(), setupOnly.end(), name) != setupOnly.end())
                    enabled = setup;
                if (name == "LoDeformDragMode")
                    enabled = !setup;
                EXPECT_EQ(b->isEnabled(), enabled);
                // Emptied before each click, so that whatever is found afterwards came from this
                // button alone.
                runs.clear();
                QTest::mouseClick(b, Qt::LeftButton);
                if (!enabled) {
                    // A disabled button is clicked as well, and nothing may be sent out for it.
                    EXPECT_TRUE(runs.empty());
                    continue;
                }
                ASSERT_EQ(runs.size(), 1u);
                // The command carries the clicked button itself as its target, not the group or
                // the panel.
                EXPECT_EQ(runs[0].target, b);
                EXPECT_EQ(runs[0].name.toStdString(), name);
                EXPECT_TRUE(runs[0].argument.isEmpty());
            }
    }

    // Without an animation every group is disabled.
    panel->Rebuild(nullptr);
    for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i)
        EXPECT_FALSE(group(i)->isEnabled()) << i;
    EXPECT_FALSE(panel->toolBar()->isEnabled());
}

// Follows one group through floating, dragging, a new panel and a resize, reading the options
// after the steps that should write them and after those that should not.
TEST_F(CanvasTools, AMovedGroupKeepsItsPlaceInTheOptionsAndANewPanelPutsItBack)
{
    open();
    // Each group got its default record and is docked.
    for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i) {
        const GroupSpec& spec = groupSpecs()[size_t(i)];
        SCOPED_TRACE(spec.name);
        // Looking up a missing record would create a blank one, but the expected anchorY differs
        // from group to group, from 0.15 to 0.85, so blank records could not pass for all of them.
        const KvFloatingToolSettings& r = record(spec.name);
        EXPECT_TRUE(r.expanded);
        EXPECT_FLOAT_EQ(r.anchorX, 0.04f);
        EXPECT_FLOAT_EQ(r.anchorY, spec.anchorY);
        EXPECT_TRUE(group(i)->isExpand());
    }
    EXPECT_TRUE(panel->toolBar()->isVisible());

    // A double click floats the guide group at its anchor over the view.
    KvFloatingToolWidget* guide = group(2);
    doubleClick(guide);
    ASSERT_FALSE(guide->isExpand());
    EXPECT_FALSE(record("guide").expanded);
    // A floating group is a child of the view, so pos() is measured in the view from here on.
    EXPECT_EQ(guide->parentWidget(), panel->view());
    EXPECT_TRUE(panel->toolBar()->isVisible());

    // A drag of 100 right and 80 down; the anchors are fractions of the free space.
    const QPoint start = guide->pos();
    const QPoint at = bare(guide);
    // The window's positions of the pointer, as a real drag reports them.
    const QPointF scene = guide->mapTo(guide->window(), QPointF(at));
    auto send = [&](QEvent::Type type, QPointF by, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at) + by, scene + by, guide->mapToGlobal(QPointF(at) + by),
                      Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(guide, &e);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(100, 80), Qt::LeftButton);
    // By now no button is held: Qt reports the buttons as they are after the event.
    send(QEvent::MouseButtonRelease, QPointF(100, 80), Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(guide->pos(), start + QPoint(100, 80));
    const double freeW = panel->view()->width() - guide->width();
    const double freeH = panel->view()->height() - guide->height();
    const float anchorX = record("guide").anchorX;
    const float anchorY = record("guide").anchorY;
    // With 800 pixels free and a start at x = 30, the drag ends at 130 and the anchor is 130 / 800
    // = 0.1625. The small tolerance is there because the record stores floats.
    EXPECT_NEAR(anchorX, (start.x() + 100) / freeW, 1e-6);
    EXPECT_NEAR(anchorY, (start.y() + 80) / freeH, 1e-6);
    EXPECT_FALSE(record("guide").expanded);

    // A docked group's moves keep nothing: the zoom group keeps its default anchors.
    group(1)->setAnchor(0.9f, 0.9f);
    group(1)->move(group(1)->pos() + QPoint(3, 0));
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(record("zoom").anchorX, 0.04f);
    EXPECT_FLOAT_EQ(record("zoom").anchorY, 0.25f);

    // A new panel, larger: the guide group floats at the same fractions of its free space.
    open(QSize(1308, 908));
    // The earlier pointer belonged to the panel that open() has just deleted. The new dock differs
    // from the first in both width and height, so a place kept in pixels would not pass for a kept
    // fraction.
    guide = group(2);
    ASSERT_FALSE(guide->isExpand());
    EXPECT_FLOAT_EQ(float(guide->getAnchor().x()), anchorX);
    EXPECT_FLOAT_EQ(float(guide->getAnchor().y()), anchorY);
    EXPECT_FLOAT_EQ(record("guide").anchorX, anchorX);
    EXPECT_FLOAT_EQ(record("guide").anchorY, anchorY);
    EXPECT_TRUE(placedAtAnchor(guide));
    // And again after the view resizes.
    const QSize before = panel->view()->size();
    dock->resize(1008, 708);
    // Without this wait the next check could succeed at once on the old size and prove nothing
    // about the resize.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->view()->size() != before; }, 2000));
    EXPECT_TRUE(placedAtAnchor(guide));

    // Floating every group hides the row; docking one shows it again.
    for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i)
        if (group(i)->isExpand())
            doubleClick(group(i));
    // The guide group was floating already and was skipped, since a double click would have docked
    // it again. The other seven have joined it, so the row is empty.
    EXPECT_FALSE(panel->toolBar()->isVisible());
    doubleClick(group(6));
    EXPECT_TRUE(group(6)->isExpand());
    EXPECT_TRUE(record("weight").expanded);
    EXPECT_TRUE(panel->toolBar()->isVisible());
}

TEST_F(CanvasTools, DockedGroupsLineUpInTheRowByTheirOrderKeys)
{
    open();
    // Expects all eight groups to be docked. A failed ASSERT leaves only the lambda, not the test.
    auto expectInOrder = [&] {
        const QList<QWidget*>& row = panel->toolBar()->widgets();
        ASSERT_EQ(row.size(), LayoutGadget::kToolGroupCount);
        for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i) {
            EXPECT_EQ(row[i], group(i)) << i;
            // One row at this width, left to right.
            EXPECT_EQ(row[i]->y(), row[0]->y()) << i;
            if (i > 0) {
                // right() is the last pixel inside the rectangle: a group at x = 0 that is 50 wide
                // ends at 49, so a neighbour touching it at 50 still passes.
                EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right()) << i;
            }
        }
    };
    expectInOrder();
    // Floated and docked again in another order, they take their places back.
    for (int i : {1, 6, 0})
        doubleClick(group(i));
    EXPECT_EQ(panel->toolBar()->widgets().size(), 5);
    // If returning groups were simply added at the end, the row would read 2, 3, 4, 5, 7, 6, 0, 1.
    // Only insertion by order gives 0 to 7 again.
    for (int i : {6, 0, 1})
        doubleClick(group(i));
    expectInOrder();
}

// Folding has to win over the stored place without overwriting it. The record asks for a floating
// group, so a panel that saved the folded state as docked would be caught.
TEST_F(CanvasTools, AGroupWhoseModeIsOneFoldsBehindAHoverLabelAndKeepsItsStoredPlace)
{
    options.settings().buttonGroupViewMode = 1;
    KvFloatingToolSettings& stored = record("view");
    stored.expanded = false;
    stored.anchorX = 0.5f;
    stored.anchorY = 0.25f;
    open();
    for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i)
        EXPECT_EQ(panel->nestLabel(i) != nullptr, i == 4) << i;
    KvNestLabel* label = panel->nestLabel(4);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->objectName(), QStringLiteral("view"));
    EXPECT_EQ(label->text(), QString::fromStdString(KvGUIStringArgs("View")));
    // The label stands in the row where the group would.
    const QList<QWidget*>& row = panel->toolBar()->widgets();
    // Still eight entries, because the label takes the place of its group and is not added beside
    // it.
    ASSERT_EQ(row.size(), LayoutGadget::kToolGroupCount);
    EXPECT_EQ(row[3], group(3));
    EXPECT_EQ(row[4], label);
    EXPECT_EQ(row[5], group(5));

    // The group is docked in the label's panel for good.
    KvFloatingToolWidget* view = group(4);
    KvNestComponent* component = label->getComponent();
    ASSERT_TRUE(component);
    EXPECT_EQ(view->parentWidget(), component);
    EXPECT_TRUE(view->isExpand());
    // This is what makes the double click below leave the group docked, where an ordinary group
    // would start to float.
    EXPECT_TRUE(view->isFixed());
    EXPECT_FALSE(component->isVisible());
    component->show();
    doubleClick(view);
    EXPECT_TRUE(view->isExpand());
    EXPECT_EQ(view->parentWidget(), component);
    // Hidden again so that the enter event further down is what opens it.
    component->hide();
    // Its stored place is left for when it unfolds.
    EXPECT_FALSE(record("view").expanded);
    EXPECT_FLOAT_EQ(record("view").anchorX, 0.5f);
    EXPECT_FLOAT_EQ(record("view").anchorY, 0.25f);

    // The pointer over the label lights it and opens the group below it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(label, &enter);
    EXPECT_TRUE(component->isVisible());
    EXPECT_EQ(label->styleSheet(), KvNestLabel::lookSheet(true));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(component->isVisible());
    EXPECT_EQ(label->styleSheet(), KvNestLabel::lookSheet(false));
}

// Inspects the cursor objects that the panel's core holds once the panel is open; the pictures
// they come from are checked in the last test.
TEST_F(CanvasTools, TheCoresFiveCursorsAreMadeFromTheirPicturesWithTheirHotSpots)
{
    open();
    const struct {
        QSize size;
        QPoint hot;
    } cursors[5] = {{{32, 32}, {5, 0}}, {{32, 32}, {5, 0}}, {{32, 32}, {5, 0}},
                    {{32, 32}, {5, 0}}, {{8, 8}, {0, 0}}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const long handle = panel->core().customCursorHandle(i);
        // Stops here on zero, because the next line treats the handle as the address of a QCursor
        // and reads through it.
        ASSERT_NE(handle, 0);
        const QCursor* cursor = reinterpret_cast<const QCursor*>(handle);
        // Qt gives this shape to cursors made from a picture, so one of the standard system shapes
        // would fail.
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor->pixmap().size(), cursors[i].size);
        EXPECT_EQ(cursor->hotSpot(), cursors[i].hot);
    }
}

// Needs no panel, so it stands outside the fixture and reads the pictures directly from the Qt
// resources. A missing or renamed resource shows up here under its own name.
TEST(CanvasToolPictures, EveryButtonPictureAndCursorLoads)
{
    const struct {
        const char* name;
        int size;
    } pictures[] = {
        {"ToolBar24_00", 24}, {"ToolBar24_03", 24}, {"ToolBar24_04", 24}, {"ToolBar24_07", 24},
        {"ToolBar24_09", 24}, {"ToolBar24_10", 24}, {"ToolBar24_12", 24}, {"ToolBar24_13", 24},
        {"ToolBar24_14", 24}, {"ToolBar24_15", 24}, {"ToolBar24_17", 24}, {"ToolBar24_18", 24},
        {"ToolBar24_19", 24}, {"ToolBar24_21", 24}, {"ToolBar24_22", 24}, {"ToolBar24_23", 24},
        {"ToolBar24_24", 24}, {"ToolBar24_25", 24}, {"ToolBar24_26", 24}, {"ToolBar24_27", 24},
        {"ToolBar24_28", 24}, {"ToolBar24_29", 24}, {"ToolBar24_30", 24}, {"ToolBar24_31", 24},
        {"ToolBar24_32", 24}, {"ToolBar24_33", 24}, {"ToolBar24_34", 24}, {"ToolBar24_35", 24},
        {"ToolBar24_36", 24}, {"ToolBar24_37", 24}, {"ToolBar24_38", 24}, {"ToolBar24_39", 24},
        {"ToolBar24_40", 24}, {"ToolBar24_41", 24}, {"ToolBar24_42", 24},
        {"partIkNumChange", 24},
        {"LoCursorMove", 32}, {"LoCursorRot", 32}, {"LoCursorScale", 32},
        {"LoCursorVertex", 32}, {"LoCursorDot", 8},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const QImage image(QStringLiteral(":/LayoutUI/") + QString::fromLatin1(p.name));
        // A resource that cannot be loaded gives a null image, which has no pixels for the checks
        // below.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(p.size, p.size));
        EXPECT_TRUE(image.hasAlphaChannel());
        // Something is drawn, and not everywhere.
        int opaque = 0;
        // Counts each pixel that is at least partly visible, since any alpha above zero adds one.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 0);
        // For a picture of 24 by 24 the count has to lie between 1 and 575. An empty picture gives
        // 0 and one with a filled background gives 576, and both fail.
        EXPECT_LT(opaque, image.width() * image.height());
    }
}

} // namespace
