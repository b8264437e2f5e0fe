// The mesh editor shown for real on a project's cell: how it opens on each kind of cell, the
// mouse in the image view, its key scope, the automatic preview's retries, the close that
// writes the mesh into the cell after asking, the background colour and its window state,
// and the image view's pixels.
#include "edit/controllers/currentpack.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/scriptedboxes.h"
#include "edit/undo/editundotest.h"

#include "edit/cellmap/celldialogs.h"
#include "edit/controllers/controller.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/compositeslider.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupcolordialog.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/meshbind.h"
#include "model/anim/partanime.h"
#include "model/attr/value/deformattr.h"
#include "model/automesh/generator.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"
#include "foundation/qtsupport/translations.h"
#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/textsfit.h"
#include "views/meshedit/mesheditordialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <QAbstractItemView>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using Points = std::vector<KvVector2>;

// Past its script a box answers Cancel, which the close takes as consent like Yes.
using edittest::ScriptedBoxes;

// Tests compare the boxes shown against this looked-up text, so they name a message and do not
// repeat its wording.
std::string message(const char* name) { return edittest::messageText(name); }

// A project with one cell map over a 64 x 64 image, transparent but for an opaque red
// square from (16, 16) to (47, 47), and one cell "c" over the whole image.
struct CellProject {
    // Builds the project, then the image, then the map, then the cell, since each is handed to the
    // one before. The member pointers are bare and this class deletes none of them.
    CellProject()
    {
        const std::string dir = kvtest::makeTempDir("meshedit");
        project = new KvProject(dir, "game");
        gController.SetCurrentProject(project, true);
        const std::string file = dir + "/sheet.png";
        QImage picture(64, 64, QImage::Format_ARGB32);
        // A QImage made from a size and a format starts with undefined pixels, so the transparent
        // part has to be filled in explicitly.
        picture.fill(Qt::transparent);
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                picture.setPixelColor(x, y, Qt::red);
        // The picture goes through a file because the KvImage below is made from a path and loaded
        // from it.
        EXPECT_TRUE(picture.save(QString::fromStdString(file), "png"));
        auto* image = new KvImage(file);
        EXPECT_TRUE(image->load());
        EXPECT_TRUE(project->addResource(image));
        map = new KvCellMap;
        map->filePath = "sheet.kvce";
        map->setName("sheet");
        EXPECT_TRUE(project->addResource(map));
        map->setImage(image);
        map->pixelSize = KvPoint2(64, 64);
        cell = new KvCell;
        cell->setName("c");
        // With the cell at the image's origin and as large as the image, a cell point and an image
        // pixel have the same coordinates.
        cell->pos = KvPoint2(0, 0);
        cell->size = KvPoint2(64, 64);
        map->addCell(cell);
        project->setCurrentCellMap(map);
        // The cell list opens the editor on its current cell.
        project->setCurrentCell(cell);
        // No window state from an earlier test.
        QtlWindowStateFile::getInstance()->clearForTest();
        // The state in memory and the file on disk are cleared separately. A leftover background
        // colour in either would spoil the colour test, which expects blue on a first opening and
        // then reads this file.
        QFile::remove(QtlWindowStateFile::getInstance()->getLayoutFolderPath() + "/default.json");
    }
    // Runs before the members go, so the edit scope is still in place while the current project is
    // taken away.
    ~CellProject()
    {
        QtlWindowStateFile::getInstance()->clearForTest();
        gController.SetCurrentProject(nullptr, true);
    }
    // A copy would share the pointers, and its destructor would clear the current project while
    // the first object still used it.
    CellProject(const CellProject&) = delete;
    CellProject& operator=(const CellProject&) = delete;

    // The cell as a built free mesh of the outline, as a saved project holds it.
    void makeFreeMesh(const Points& outline)
    {
        // The fields are written directly and no undo step is made, so tests can expect an empty
        // project history afterwards. Call it before the editor opens on the cell.
        cell->ismesh = true;
        cell->divtype = KvMeshDivType::polyline;
        cell->outerPoint = outline;
    }
    void makeGridMesh(int columns, int rows)
    {
        cell->ismesh = true;
        cell->divtype = KvMeshDivType::boxdiv;
        // Columns divide the width and rows the height: makeGridMesh(4, 2) gives divw 4 and divh
        // 2.
        cell->divw = columns;
        cell->divh = rows;
    }
    // The steps for a cell are kept in the buffer of its map, so this is where a written mesh or a
    // rename can be undone.
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(map); }

    // Declared first, so it is constructed before the constructor body touches the project and
    // destroyed after everything else here.
    edittest::EditScope edit;
    KvProject* project = nullptr;
    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
};

// The corners run from the top left along the top edge and round, so points 0 and 1 are the top
// edge at y = 8. The strip above it, such as (32, 0), is free space where a press can create a
// point.
const Points kSquare = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};

template <class T> T* child(QWidget* dialog, const char* name)
{
    // A wrong name is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The caller still receives the null pointer.
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString text(QWidget* dialog, const char* label) { return child<QLabel>(dialog, label)->text(); }

bool commandChecked(const char* name) { return gCommandController.getCommand(name)->isChecked(); }
bool commandEnabled(const char* name) { return gCommandController.getCommand(name)->isEnable(); }

// Opens the editor on the cell and runs body inside its modal run, once it is on screen and
// has fitted; the editor is closed afterwards unless body closed it.
void runEditor(KvCell* cell, const std::function<void(MeshEditorDialog&)>& body)
{
    // The main window makes the shared cursors early in its construction.
    KvGUI::InitCursors();
    // A new dialog for each run, so two runs in one test share nothing but the cell, the project
    // and the saved window state.
    MeshEditorDialog dialog;
    // Queued before Open because Open blocks in the modal event loop, and that loop is what fires
    // the timer. The dialog is the context object, so the timer cannot fire after the dialog is
    // gone.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Gives the first layout, fit and paint time to finish. viewOf reads the zoom, pan and
        // view size that they leave behind.
        QTest::qWait(50);
        // An ASSERT that fails in body returns from body alone, so the closing steps below still
        // run and the modal loop still ends.
        body(dialog);
        if (dialog.isVisible())
            dialog.close();
        // A close refused by the editor would leave the modal run open.
        if (dialog.isVisible())
            dialog.done(0);
    });
    // Returns when the modal run has ended, so the references captured by the timer's lambda stay
    // valid throughout.
    dialog.Open(cell);
    // The dialog is still the current editor after its run, for as long as the object lives.
    EXPECT_EQ(MeshEditorDialog::getCurrent(), &dialog);
}

QWidget* image(MeshEditorDialog& d) { return child<QWidget>(&d, "Image1"); }

// A mouse move with the left button held (QTest's moves carry no buttons).
void moveHeld(QWidget* view, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt's convention for a move is no changed button but the held ones in the button state.
    // Without the left button there, the view could not tell a drag from a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, modifiers);
    // sendEvent delivers synchronously, so the model can be checked on the next line.
    QApplication::sendEvent(view, &move);
}

// The view position of cell point (x, y) as the last paint placed it.
QPoint viewOf(MeshEditorDialog& d, double x, double y)
{
    const QWidget* w = image(d);
    // A zoom of 200 percent is a scale of 1, that is one view pixel for each cell pixel.
    const double s = d.zoomPercent() * 0.5 / 100;
    // The cell is centred in the view and the pan is in cell pixels, hence the factor s. At 400
    // percent s is 2, so a 64 wide cell in a 300 wide view without pan starts at 150 - 64 = 86,
    // and cell x 8 lands on 102.
    const double ox = w->width() / 2.0 + d.panOffset().x * s - d.cell()->size.x * s * 0.5;
    const double oy = w->height() / 2.0 + d.panOffset().y * s - d.cell()->size.y * s * 0.5;
    return QPoint(int(std::lround(ox + x * s)), int(std::lround(oy + y * s)));
}

} // namespace

TEST(MeshEditorDialog, EveryTextFitsItsControlInBothMeshTypes)
{
    kvtest::ProgramStyleScope style;
    // Text widths depend on the style, so a measurement without it would prove nothing and the
    // test stops here.
    ASSERT_TRUE(style.loaded());
    ScriptedBoxes boxes({});
    CellProject p;
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // Collects the texts that do not fit instead of a yes or no, so a failure prints which
        // ones they are.
        std::vector<std::string> cut = kvtest::cutTexts(d);
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
        EXPECT_EQ(text(&d, "TextDragCreateVertexCount"), "Count(s)");
        EXPECT_EQ(child<QPushButton>(&d, "ButtonVertexDensityDOWN")->text(), "Decrease");
        EXPECT_EQ(child<QComboBox>(&d, "PopupBoxMeshType")->itemText(0), "Free");
    });
}

// The preview has its own builder, separate from the edited mesh. That is why the vertex count is
// 0 and the history empty while the preview already has an outline; Apply carries it over as one
// step and switches to manual mode.
TEST(MeshEditorDialog, NonMeshCellOpensOnTheAutomaticPreviewAndApplyMakesItTheMesh)
{
    ScriptedBoxes boxes({});
    CellProject p;
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Mesh Editor");
        EXPECT_TRUE(commandChecked("MeshEditorAuto"));
        EXPECT_FALSE(commandChecked("MeshEditorManual"));
        EXPECT_FALSE(child<QGroupBox>(&d, "ExpandManual")->isEnabled());
        EXPECT_FALSE(child<QGroupBox>(&d, "ExpanderEdit")->isEnabled());
        EXPECT_TRUE(child<QGroupBox>(&d, "ExpandAutoMesh")->isEnabled());
        EXPECT_EQ(text(&d, "VartexCountText"), "Vertex Points:0");
        // Taken before Apply, because the count shown afterwards has to equal the number of
        // outline points that were previewed.
        const size_t preview = d.model().previewBuilder().outerPoints.size();
        EXPECT_GE(preview, 3u) << "the preview is drawn at once";
        EXPECT_FALSE(d.model().previewBuilder().indices.empty());
        EXPECT_EQ(d.model().history().size(), 0u);

        child<QPushButton>(&d, "ButtonAutoMeshApply")->click();
        EXPECT_TRUE(commandChecked("MeshEditorManual"));
        EXPECT_FALSE(commandChecked("MeshEditorAuto"));
        EXPECT_EQ(d.model().history().size(), 1u);
        EXPECT_EQ(text(&d, "VartexCountText"), "Vertex Points:" + QString::number(preview));
        EXPECT_TRUE(child<QGroupBox>(&d, "ExpandManual")->isEnabled());
        // Closed inside the body so the result can be checked. The script is empty, so the
        // question is answered with Cancel, which counts as consent, and the mesh is written.
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(boxes.shown, std::vector<std::string>{message("Message_InfoMeshApply")});
    EXPECT_TRUE(p.cell->ismesh);
    EXPECT_EQ(p.cell->divtype, KvMeshDivType::polyline);
    // The close stores more than the outline: the built vertices and triangles have to be in the
    // cell as well.
    EXPECT_FALSE(p.cell->meshPointList.empty());
    EXPECT_FALSE(p.cell->meshTriList.empty());
    // One project step takes it back.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_FALSE(p.cell->ismesh);
}

TEST(MeshEditorDialog, GridCellOpensOnTheGridTypeWithTheModesDisabled)
{
    ScriptedBoxes boxes({});
    CellProject p;
    p.makeGridMesh(4, 2);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        EXPECT_TRUE(d.isGridType());
        // isVisible is true for a child only when its parents are shown too, so these checks need
        // the dialog on screen. The grid group being visible shows that the others are hidden by
        // themselves.
        EXPECT_FALSE(child<QGroupBox>(&d, "ExpandAutoMesh")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(&d, "ExpandManual")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(&d, "ExpanderEdit")->isVisible());
        EXPECT_TRUE(child<QGroupBox>(&d, "ExpanderGrid")->isVisible());
        for (const char* mode : {"MeshEditorAuto", "MeshEditorManual", "MeshEditorSelect"})
            EXPECT_FALSE(commandEnabled(mode)) << mode;
        EXPECT_EQ(d.model().builder().divtype, KvMeshDivType::boxdiv);
    });
    EXPECT_TRUE(boxes.shown.empty()) << "an unchanged grid closes without asking";

    // A grid of 10 x 10 over 20 x 30 keeps its cells at 4 pixels at least.
    p.cell->size = KvPoint2(20, 30);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        auto* columns = child<QSpinBox>(&d, "NumberBoxBoxSplitX");
        auto* rows = child<QSpinBox>(&d, "NumberBoxBoxSplitY");
        EXPECT_EQ(columns->value(), 5);
        columns->setValue(10);
        rows->setValue(10);
        // The limits come from whole divisions: 20 / 4 is 5 columns, and 30 / 4 is 7.5, so 7 rows.
        // The boxes then show the values really used, not the 10 that was typed.
        child<QPushButton>(&d, "ButtonBoxSplit")->click();
        EXPECT_EQ(columns->value(), 5);
        EXPECT_EQ(rows->value(), 7);
        EXPECT_EQ(d.model().history().size(), 1u);
        // The changed grid is accepted through the empty script's Cancel, so the limited numbers,
        // not the typed ones, reach the cell.
        d.close();
    });
    EXPECT_EQ(p.cell->divw, 5);
    EXPECT_EQ(p.cell->divh, 7);
}

TEST(MeshEditorDialog, RectangleSelectionTakesThePointsInsideTheBand)
{
    ScriptedBoxes boxes({});
    CellProject p;
    p.makeFreeMesh(kSquare);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // The select mode matters: in manual mode a press on this empty spot would create a point
        // instead of starting a band.
        d.funcSelect();
        EXPECT_TRUE(commandChecked("MeshEditorSelect"));
        QWidget* view = image(d);
        // The band covers x 0 to 60 and y 0 to 30, which takes in (8, 8) and (56, 8) but neither
        // of the points at y = 56.
        const QPoint from = viewOf(d, 0, 0), to = viewOf(d, 60, 30);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        moveHeld(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(d.model().selectedOuter(), (std::vector<int>{0, 1}));
        EXPECT_TRUE(child<QGroupBox>(&d, "ExpanderEdit")->isEnabled()) << "two points selected";
        EXPECT_EQ(d.model().builder().outerPoints.size(), 4u);
    });
    // A selection is no change of the mesh, so the close has nothing to ask.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(MeshEditorDialog, ManualPressAndDragCreatePointsAsOneStepThatTheEditorsUndoTakesBack)
{
    ScriptedBoxes boxes({KvQueryResult_No});
    CellProject p;
    p.makeFreeMesh(kSquare);
    // Def+Z runs "Undo" and Def+S "Save" globally; the dispatcher runs the editor's own
    // commands on the live editor and records every other one.
    KvKeyBindController::Table table;
    // The table is keyed by the modifier bits and the key code joined in one integer, and the
    // entry repeats that number as its first field.
    const int ctrlZ = int(Qt::ControlModifier) | Qt::Key_Z;
    const int ctrlS = int(Qt::ControlModifier) | Qt::Key_S;
    table.insert({ctrlZ, {ctrlZ, "Undo", "", "Def+Z"}});
    table.insert({ctrlS, {ctrlS, "Save", "", "Def+S"}});
    // The swap leaves the previous bindings in table, so the same call at the end of the test puts
    // them back.
    gKeyBindController.swapTable(table);
    std::vector<QString> others;
    // Any command other than the editor's undo is written down here. An empty list at the end
    // therefore shows that neither the global Undo nor Save was dispatched.
    kvtest::HookScopeOf<&KvCommand::setDispatchHook> dispatch(
        &KvCommand::setDispatchHook, [&](QWidget*, const QString& name, const QString&) {
            MeshEditorDialog* editor = MeshEditorDialog::getCurrent();
            if (name == "MeshEditorUndo" && editor)
                editor->callOperation("funcUndo");
            else
                others.push_back(name);
        });
    // Both commands are enabled, so a Save that does not arrive was held back by the editor's key
    // scope and not by a disabled command.
    gCommandController.getCommand("MeshEditorUndo")->setEnable(true);
    gCommandController.getCommand("Save")->setEnable(true);

    runEditor(p.cell, [&](MeshEditorDialog& d) {
        EXPECT_TRUE(commandChecked("MeshEditorManual"));
        EXPECT_EQ(d.model().builder().outerPoints.size(), 4u);
        QWidget* view = image(d);
        // Above the top edge and far from both of its corners, so the press hits no existing
        // point.
        const QPoint start = viewOf(d, 32, 0);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
        EXPECT_EQ(d.model().builder().outerPoints.size(), 5u) << "at once";
        // The target alternates between 20 and 22 pixels below the start, so every move changes
        // the position. The 30th is even and ends at 22, which is where the button is released.
        for (int i = 1; i <= 30; ++i) {
            moveHeld(view, start + QPoint(0, i % 2 ? 20 : 22));
        }
        EXPECT_EQ(d.model().builder().outerPoints.size(), 6u) << "one more after 30 moves";
        // The points exist during the stroke, but the history entry is made at the release. That
        // is what joins the pressed and the dragged point into one step.
        EXPECT_EQ(d.model().history().size(), 0u);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 22));
        EXPECT_EQ(d.model().history().size(), 1u) << "the stroke is one step";
        EXPECT_EQ(text(&d, "VartexCountText"), "Vertex Points:6");

        view->setFocus();
        // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut, which
        // gives the editor its chance to claim the key. The focus set above makes the view that
        // widget.
        QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        undo.setTimestamp(1);
        QApplication::sendEvent(view, &undo);
        // One undo goes from 6 points straight back to 4, since both new points belong to the same
        // stroke.
        EXPECT_EQ(d.model().builder().outerPoints.size(), 4u);
        EXPECT_EQ(d.model().historyPosition(), 0);
        QKeyEvent save(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
        save.setTimestamp(2);
        QApplication::sendEvent(view, &save);
        EXPECT_TRUE(others.empty()) << "saving does nothing while the editor has the keys";
    });
    gKeyBindController.swapTable(table);
    EXPECT_TRUE(others.empty());
    EXPECT_TRUE(p.buffer()->undoStack().empty()) << "the project's history is left alone";
}

TEST(MeshEditorDialog, PressesSelectWithinSixViewPixels)
{
    ScriptedBoxes boxes({KvQueryResult_No});
    CellProject p;
    // Point 0 lies on the cell's origin, so an offset from the origin in view pixels is also the
    // distance to that point.
    p.makeFreeMesh({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // Relative to the cell origin, in view pixels; point 0 is the origin itself.
        EXPECT_EQ(d.isPolylinePoint(5.9f, 0), 0);
        // The limit itself is outside: 5.9 still hits and 6.0 gives -1, the result for no point.
        EXPECT_EQ(d.isPolylinePoint(6.0f, 0), -1);
        EXPECT_EQ(d.isPolylinePoint(0, -5.9f), 0);
        const QPoint origin = viewOf(d, 0, 0);
        // Built by hand because QTest takes whole-pixel positions, and 5.4 needs a fraction. It is
        // within the 6 pixels, so the press selects point 0 instead of creating a point.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(origin) + QPointF(0, 5.4),
                          QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image(d), &press);
        EXPECT_EQ(d.model().selectedOuter(), std::vector<int>{0});
        QTest::mouseRelease(image(d), Qt::LeftButton, Qt::NoModifier, origin + QPoint(0, 5));
        EXPECT_EQ(d.model().builder().outerPoints.size(), 4u) << "a click moves nothing";
    });
}

TEST(MeshEditorDialog, EmptySpaceWithASelectionDeselectsAndWithCtrlDragsTheSelection)
{
    ScriptedBoxes boxes({KvQueryResult_No});
    CellProject p;
    p.makeFreeMesh(kSquare);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        QWidget* view = image(d);
        const QPoint empty = viewOf(d, 32, 32);
        // Selected through the model, so the click below starts from a known selection without
        // relying on an earlier mouse press.
        d.model().addPolylineSelect(0);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, empty);
        EXPECT_TRUE(d.model().selectedOuter().empty()) << "a plain click deselects";
        EXPECT_EQ(d.model().builder().outerPoints.size(), 4u) << "and creates nothing";

        d.model().addPolylineSelect(0);
        const double s = d.zoomPercent() * 0.5 / 100;
        // Four cell pixels turned into view pixels: at a scale of 2 that is 8. Rounding to a whole
        // view pixel is the reason for the tolerance of 0.5 around 8 + 4 = 12.
        const QPoint to = empty + QPoint(int(std::lround(4 * s)), 0);
        QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, empty);
        moveHeld(view, to, Qt::ControlModifier);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, to);
        EXPECT_EQ(d.model().selectedOuter(), std::vector<int>{0}) << "Ctrl keeps the selection";
        EXPECT_NEAR(d.model().builder().outerPoints[0].x, 12, 0.5) << "and drags it";
        // The unselected neighbour has to stay exactly where it was, so this is compared without a
        // tolerance.
        EXPECT_EQ(d.model().builder().outerPoints[1], KvVector2(56, 8));
    });
}

TEST(MeshEditorDialog, HeldSpacePansThroughAutoRepeatPairs)
{
    ScriptedBoxes boxes({KvQueryResult_No});
    CellProject p;
    p.makeFreeMesh(kSquare);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        QWidget* view = image(d);
        // The events go straight to the view and carry the auto-repeat flag, which is the one
        // thing that tells a repeated release from the real one.
        auto key = [view](QEvent::Type type, bool repeat) {
            QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", repeat);
            QApplication::sendEvent(view, &e);
        };
        key(QEvent::KeyPress, false);
        // X11 repeats a held key as a release and a press.
        key(QEvent::KeyRelease, true);
        key(QEvent::KeyPress, true);
        // The same free spot where a press creates a point in manual mode, so an unchanged count
        // shows that the press was taken for panning.
        const QPoint empty = viewOf(d, 32, 0);
        const double s = d.zoomPercent() * 0.5 / 100;
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, empty);
        moveHeld(view, empty + QPoint(10, 0));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, empty + QPoint(10, 0));
        // The pan is kept in cell pixels, so 10 view pixels become 10 / s: 5 at a scale of 2.
        EXPECT_NEAR(d.panOffset().x, 10 / s, 1e-3);
        EXPECT_EQ(d.model().builder().outerPoints.size(), 4u) << "panning, not creating";
        key(QEvent::KeyRelease, false);
        // The position is worked out again because the pan has moved the cell under the view.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, viewOf(d, 32, 0));
        EXPECT_EQ(d.model().builder().outerPoints.size(), 5u) << "released: a press creates";
    });
}

TEST(MeshEditorDialog, WheelStepsAndFitOfAFlatBox)
{
    ScriptedBoxes boxes({});
    // Never opened, so the wheel arithmetic is checked without a cell, a fit or a view.
    MeshEditorDialog fresh;
    EXPECT_EQ(fresh.wheelPosition(), 100);
    bool handled = false;
    fresh.Image1MouseWheel(nullptr, Qt::NoModifier, 120, handled);
    EXPECT_TRUE(handled);
    // One notch of 120 moves the wheel position by 60, from 100 to 160. The zoom is a curve over
    // that position and not the position itself: 160 gives 27 percent, while the two ends, 20 and
    // 3200, map to themselves.
    EXPECT_EQ(fresh.wheelPosition(), 160);
    EXPECT_EQ(fresh.zoomPercent(), 27);
    EXPECT_EQ(child<QLabel>(&fresh, "ZoomRateText")->text(), "Zoom Ratio: 27%");
    // More notches than the range holds: 60 steps of 60 are 3600, against 3180 between the ends.
    // Both loops therefore finish at a limit.
    for (int i = 0; i < 60; ++i)
        fresh.Image1MouseWheel(nullptr, Qt::NoModifier, 120, handled);
    EXPECT_EQ(fresh.wheelPosition(), 3200);
    EXPECT_EQ(fresh.zoomPercent(), 3200);
    for (int i = 0; i < 60; ++i)
        fresh.Image1MouseWheel(nullptr, Qt::NoModifier, -120, handled);
    EXPECT_EQ(fresh.wheelPosition(), 20);
    EXPECT_EQ(fresh.zoomPercent(), 20);

    CellProject p;
    p.makeFreeMesh(kSquare);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        const int fitted = d.zoomPercent();
        EXPECT_EQ(fitted % 20, 0) << "the fit steps by 0.1 of scale";
        // Three points on one line fit by its length: 48 pixels across the view, in steps of
        // 0.1 of scale. Three on one spot have no extent: the zoom stays.
        for (int i = 0; i < 10; ++i)
            d.Image1MouseWheel(nullptr, Qt::NoModifier, -120, handled);
        ASSERT_NE(d.zoomPercent(), fitted);
        // Written straight into the builder, so no history step is made. The length is 56 - 8 =
        // 48.
        d.model().builder().outerPoints = {{8, 8}, {30, 8}, {56, 8}};
        d.funcFit();
        // k is the scale in tenths, cut to a whole number, and each tenth is 20 percent. A 480
        // wide view gives a scale of 10, so k is 100 and the zoom 2000 percent. Below one tenth
        // the lowest zoom of 20 applies, and 3200 is the highest.
        const int k = int(float(image(d)->width() / 48.0) * 100) / 10;
        EXPECT_EQ(d.zoomPercent(), k < 1 ? 20 : std::min(20 * k, 3200));
        d.model().builder().outerPoints = {{8, 8}, {8, 8}, {8, 8}};
        const int lined = d.zoomPercent();
        d.funcFit();
        EXPECT_EQ(d.zoomPercent(), lined);
        EXPECT_TRUE(boxes.shown.empty());
        // Puts the cell's own outline back, so the close after the body finds no change to ask
        // about.
        d.model().builder().outerPoints = kSquare;
    });
}

TEST(MeshEditorDialog, PreviewRetriesCoarserWithoutAMessage)
{
    // The stand-in fails for outlines of more than 8 points, so the finest coarseness fails.
    std::vector<size_t> outlines;
    // Setting a triangulator returns the one before it. This pair of calls reads the current one:
    // an empty one is put in to get it out, then it is put back.
    auto real = auto_mesh::AutoMesh::setTriangulator({});
    auto_mesh::AutoMesh::setTriangulator(real);
    struct Restore {
        auto_mesh::Triangulator previous;
        ~Restore() { auto_mesh::AutoMesh::setTriangulator(previous); }
    } restore{auto_mesh::AutoMesh::setTriangulator(
        [&](const std::vector<auto_mesh::Point<double>>& outline,
            const std::vector<auto_mesh::Point<double>>& freePoints) {
            // Recorded before the throw, so failed tries are counted too.
            outlines.push_back(outline.size());
            if (outline.size() > 8)
                throw std::runtime_error("too long");
            return real(outline, freePoints);
        })};
    ScriptedBoxes boxes({});
    CellProject p;
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // Opening the editor has already made a preview of its own. Its tries are dropped so that
        // the first entry belongs to the call below.
        outlines.clear();
        d.autoMeshValueChanged(1, false);
        EXPECT_TRUE(boxes.shown.empty()) << "a later coarseness succeeded";
        EXPECT_GE(d.model().previewBuilder().outerPoints.size(), 3u);
        EXPECT_LE(d.model().previewBuilder().outerPoints.size(), 8u);
        EXPECT_EQ(child<KvCompositeSlider>(&d, "TrackBarMargin")->getValue(), 1) << "the slider keeps v";
        // Stops here when nothing was tried, because front() on an empty vector is undefined.
        ASSERT_FALSE(outlines.empty());
        EXPECT_GT(outlines.front(), 8u) << "the first try was the fine one";
    });
}

TEST(MeshEditorDialog, TwoOutlinePointsCannotBeAppliedAndNoLeavesTheCellUnchanged)
{
    // One answer for each box in order: Yes to the first close, Ok to the error that follows, No
    // to the second close.
    ScriptedBoxes boxes({KvQueryResult_Yes, KvQueryResult_Ok, KvQueryResult_No});
    CellProject p;
    p.makeFreeMesh(kSquare);
    const Points before = p.cell->outerPoint;
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        d.model().SelectClear();
        d.model().addPolylineSelect(0);
        d.model().addPolylineSelect(1);
        // Deleting two of the four points leaves two, one short of the smallest outline that can
        // be triangulated.
        d.funcDelete();
        ASSERT_EQ(d.model().builder().outerPoints.size(), 2u);
        d.close();
        EXPECT_TRUE(d.isVisible()) << "the editor stays";
        // Has to be an ASSERT, since the next lines index both entries.
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0], message("Message_InfoMeshApply"));
        EXPECT_EQ(boxes.shown[1], message("Message_InfoMeshMakeVertexError"));
        // The second close asks again and gets No, which closes the editor and drops the edit.
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(p.cell->outerPoint, before);
    EXPECT_TRUE(p.buffer()->undoStack().empty());
}

TEST(MeshEditorDialog, NameBoxIsCleanedAndTheRenameIsItsOwnStep)
{
    ScriptedBoxes boxes({});
    CellProject p;
    p.makeFreeMesh(kSquare);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        auto* name = child<KvLineEdit>(&d, "CellNameEdit");
        name->setText("  ab:c ");
        // setText does not emit editingFinished, so the signal is raised by hand to run the
        // cleaning.
        QMetaObject::invokeMethod(name, "editingFinished");
        // The outer spaces are trimmed and the colon becomes a space.
        EXPECT_EQ(name->text(), "ab c");
        name->setText("");
        QMetaObject::invokeMethod(name, "editingFinished");
        // An empty name falls back to the cell's name, which is still "c" although "ab c" was
        // accepted above: the rename waits for the close.
        EXPECT_EQ(name->text(), "c");
        name->setText("ab:c");
        QMetaObject::invokeMethod(name, "editingFinished");
        d.close();
    });
    // The outline was not touched, so the new name alone is enough to bring up the question.
    EXPECT_EQ(boxes.shown, std::vector<std::string>{message("Message_InfoMeshApply")});
    EXPECT_EQ(p.cell->name(), "ab c");
    // The mesh write and the rename are two steps; the rename is undone last.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.cell->name(), "ab c");
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.cell->name(), "c");
}

TEST(MeshEditorDialog, MeshCellOpenedThroughTheCellDialogPortAndClosedAtOnceAsksNothing)
{
    ScriptedBoxes boxes({});
    CellProject p;
    // The first point lies between pixels, which shows that a fractional outline is not taken for
    // a change merely by being opened.
    p.makeFreeMesh({{8.7f, 8.2f}, {56, 8}, {56, 56}, {8, 56}});
    KvCell* opened = nullptr;
    // The dialog is made inside the port's function, so the test can reach it only through
    // getCurrent once the modal loop is running.
    QTimer::singleShot(0, [&] {
        MeshEditorDialog* editor = MeshEditorDialog::getCurrent();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        opened = editor->cell();
        editor->close();
        if (editor->isVisible())
            editor->done(0);
    });
    // The views' install filled the port's mesh editor entry.
    EXPECT_TRUE(KvGetCellDialogs().showMeshEditor(p.cell));
    EXPECT_EQ(opened, p.cell);
    EXPECT_EQ(MeshEditorDialog::getCurrent(), nullptr) << "one editor per opening";
    // Without a cell the port reports false, and no editor is left waiting to be closed.
    EXPECT_FALSE(KvGetCellDialogs().showMeshEditor(nullptr));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(p.buffer()->undoStack().empty());
}

// The close compares whole pixels, truncated towards zero: a drag that stays inside the point's
// pixel (or comes back into it) closes without a question, one into the next pixel is asked about.
TEST(MeshEditorDialog, OnlyADragIntoAnotherPixelIsAskedAbout)
{
    // Starting from x = 8.7: +0.2 gives 8.9, still pixel 8; +0.4 gives 9.1, pixel 9; +0.9 and -0.9
    // go to 9.6 and come back to 8.7; -0.8 gives 7.9, pixel 7.
    const struct {
        std::vector<float> drags;
        bool asked;
    } cases[] = {
        {{0.2f}, false},
        {{0.4f}, true},
        {{0.9f, -0.9f}, false},
        {{-0.8f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.drags));
        // Made anew for each case, so neither the answers nor the shown boxes of one case carry
        // over to the next.
        ScriptedBoxes boxes({KvQueryResult_No});
        CellProject p;
        p.makeFreeMesh({{8.7f, 8.2f}, {56, 8}, {56, 56}, {8, 56}});
        float x = 0;
        runEditor(p.cell, [&](MeshEditorDialog& d) {
            d.model().addPolylineSelect(0);
            for (float drag : c.drags) {
                KvVector2 offset(drag, 0);
                // Every drag is committed separately. The third case therefore has two commits and
                // still asks nothing, because the points are compared and not the number of edits.
                d.model().commitMove(offset, false);
            }
            x = d.model().builder().outerPoints[0].x;
            d.close();
            EXPECT_FALSE(d.isVisible());
        });
        // The same float additions in the same order as the drags, which keeps the expected value
        // close to the editor's.
        float moved = 8.7f;
        for (float drag : c.drags)
            moved += drag;
        EXPECT_NEAR(x, moved, 1e-5f);
        EXPECT_EQ(boxes.shown, c.asked ? std::vector<std::string>{message("Message_InfoMeshApply")}
                                       : std::vector<std::string>{});
        // The asked cases are answered No and the others write nothing, so the cell keeps its
        // fractional start in all four.
        EXPECT_FLOAT_EQ(p.cell->outerPoint[0].x, 8.7f) << "nothing written";
        EXPECT_TRUE(p.buffer()->undoStack().empty());
    }
}

TEST(MeshEditorDialog, CancelledColourPopupRestoresTheColourAndCloseSavesIt)
{
    ScriptedBoxes boxes({});
    CellProject p;
    p.makeFreeMesh(kSquare);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // The colour used when no state is saved, which holds here because the fixture has cleared
        // the window state.
        EXPECT_EQ(d.getBGColor(), KvTColor<unsigned char>(0, 0, 255, 255));
        // Queued before funcBGColor, which does not return until the popup is closed. The popup is
        // then the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<PopupColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(popup, nullptr);
            popup->setCurrentColor(QColor(10, 20, 30));
            // A second change, so that the restore has to reach back to the colour from before the
            // popup and not just to the previous choice.
            popup->setCurrentColor(QColor(200, 100, 50));
            EXPECT_EQ(d.getBGColor(), KvTColor<unsigned char>(200, 100, 50, 255));
            popup->reject();
        });
        d.funcBGColor();
        EXPECT_EQ(d.getBGColor(), KvTColor<unsigned char>(0, 0, 255, 255));
        // Black differs from the blue default, so finding it in the file shows that this colour
        // was saved.
        d.setBGColor(KvTColor<unsigned char>(0, 0, 0, 255));
    });
    const QString path =
        QtlWindowStateFile::getInstance()->getLayoutFolderPath() + "/default.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject state;
    // The key the window is stored under is not assumed; the entry is recognised by its bgcolorR
    // value.
    for (const QString& key : all.keys())
        if (all.value(key).toObject().contains("bgcolorR"))
            state = all.value(key).toObject();
    // A missing value would read as 0 and pass for black, so an entry has to be found before its
    // numbers are compared.
    ASSERT_FALSE(state.isEmpty()) << QJsonDocument(all).toJson().toStdString();
    EXPECT_EQ(state.value("bgcolorR").toInt(), 0);
    EXPECT_EQ(state.value("bgcolorG").toInt(), 0);
    EXPECT_EQ(state.value("bgcolorB").toInt(), 0);
    EXPECT_EQ(state.value("bgcolorA").toInt(), 255);

    // A saved black background comes back black.
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // This is a second dialog object, so its colour can come only from the saved state.
        // Channels of 0 must not be mistaken for missing ones, which would bring the blue back.
        EXPECT_EQ(d.getBGColor(), KvTColor<unsigned char>(0, 0, 0, 255));
    });
}

TEST(MeshEditorDialog, ImageViewShowsBackgroundOutlinePointsAndTriangles)
{
    ScriptedBoxes boxes({});
    CellProject p;
    // A cell over the transparent corner of the image.
    p.cell->size = KvPoint2(16, 16);
    p.makeFreeMesh({{2, 2}, {14, 2}, {14, 14}, {2, 14}});
    QImage grab;
    QPoint corners[4], diagonals[2];
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        // Grabbed and measured inside the run, while the zoom, the pan and the view size belong to
        // the same picture. RGB32 has no alpha, so the colours can be compared directly.
        grab = image(d)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Points& outer = d.model().builder().outerPoints;
        for (int i = 0; i < 4; ++i)
            corners[i] = viewOf(d, outer[i].x, outer[i].y);
        // The centre of the square from 2 to 14 lies on both diagonals, so it is on the inner edge
        // whichever one is chosen.
        diagonals[0] = viewOf(d, 8, 8);
        diagonals[1] = viewOf(d, 8.5, 8.5);
    });
    ASSERT_FALSE(grab.isNull());
    // An optional look at the picture: when the variable is set, the grab is saved to the path it
    // holds.
    if (const char* out = std::getenv("KV_MESH_GRAB"))
        grab.save(out);
    EXPECT_EQ(grab.pixelColor(2, 2), QColor(0, 0, 255)) << "the background away from the cell";
    for (const QPoint& c : corners)
        EXPECT_EQ(grab.pixelColor(c), QColor(0, 255, 0)) << c.x() << "," << c.y();
    // The one inner edge is a diagonal of the square; which one the triangulation takes is
    // its own choice. A width-1 grey line on blue: red and green near 0x80, blue above them.
    auto greyish = [](const QColor& c) {
        // Red and green have to be nearly equal and of middle strength. The pure blue background,
        // with both at 0, and the green points, with green at 255, fail this.
        return std::abs(c.red() - c.green()) <= 8 && c.red() >= 0x40 && c.red() <= 0x90;
    };
    bool found = false;
    // Looks at the pixel and its eight neighbours, because the rounding in viewOf can put the
    // position next to a line one pixel wide.
    for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
            found = greyish(grab.pixelColor(diagonals[0] + QPoint(dx, dy)));
    EXPECT_TRUE(found) << "grey at the centre of the inner edge";
}

// The deform keys go whether or not an animation is played: a key left behind would hold
// offsets for the old vertices (here 2 against the new mesh's 4), which the next load reports
// as an error and pads, moving the new vertices by offsets never made for them.
TEST(MeshEditorDialog, CommitOnACellOfAMeshPartRemovesDeformKeysAndBindingsInOneProjectStep)
{
    for (const bool played : {false, true}) {
        SCOPED_TRACE(played ? "the animation played" : "no animation played");
        ScriptedBoxes boxes({});
        edittest::EditScope edit;
        edittest::CurrentPack p;
        ASSERT_TRUE(p.loaded);
        KvGlobalUndoBuffer history(0);
        p.select("walk", "skin");
        KvPart* skin = p.part("skin");
        ASSERT_NE(skin, nullptr);
        ASSERT_FALSE(skin->meshBind.meshVerticesBindArray.empty()) << "the fixture's skin is bound";
        // Kept so that the undo can be checked to bring back every binding, not just some.
        const size_t bound = skin->meshBind.meshVerticesBindArray.size();
        KvDeformAttr moved;
        moved.verticeChgList = {KvVector2(1, 2), KvVector2(3, 4)};
        gModelController.ChangeAttribute(KvAttributeKind::DEFM, moved, true, skin, 3);
        KvAnimation* walk = p.pack->anime("walk");
        KvPartAnime* skinAnime = walk->anime(skin);
        ASSERT_NE(skinAnime, nullptr);
        ASSERT_NE(skinAnime->keyframes(KvAttributeKind::DEFM), nullptr);
        // The key added above is preparation. Without this clear it would be counted with the step
        // the close makes.
        history.clear();
        KvCellMap* map = p.project->cellMaps().at("hero.kvce");
        KvCell* body = map->findCellByName("body");
        ASSERT_NE(body, nullptr);
        ASSERT_FALSE(body->ismesh);
        // Tells the cell which part animation uses it. The matching release is at the end of each
        // pass.
        body->addAnimeReference(skinAnime);
        p.project->setCurrentCellMap(map);
        p.project->setCurrentCell(body);
        // The run without a played animation has to start with no controller at all, which is why
        // each pass destroys the instance at its end.
        ASSERT_EQ(gAnimeController.load(), nullptr);
        if (played)
            KvAnimeController::instance()->change(walk);

        runEditor(body, [&](MeshEditorDialog& d) {
            // The mesh is put into the builder by hand, so its four vertices are known and differ
            // in number from the two offsets in the key.
            d.model().builder().divtype = KvMeshDivType::polyline;
            d.model().builder().outerPoints = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
            d.close();
            EXPECT_FALSE(d.isVisible());
        });
        // One box in all: the warning about the deform keys takes the place of the usual apply
        // question. The empty script's Cancel consents to it.
        EXPECT_EQ(boxes.shown, std::vector<std::string>{message("Message_InfoMeshRemoveDeformKey")});
        EXPECT_TRUE(body->ismesh);
        ASSERT_EQ(body->meshPointList.size(), 4u);
        // The key list may be gone or merely empty after the commit; the checks below accept both.
        const KvAttrKeyList* deform = skinAnime->keyframes(KvAttributeKind::DEFM);
        if (deform) {
            // Runs only when keys were left behind, and then names the time of each one whose
            // offsets do not match the new vertices.
            for (const auto& [time, key] : deform->keyframeDic()) {
                EXPECT_EQ(static_cast<const KvTAttrValue<KvDeformAttr>*>(key->value)->value.verticeChgList.size(),
                          body->meshPointList.size())
                    << "a deform key of the old vertices at " << time;
            }
        }
        EXPECT_TRUE(!deform || deform->keyframeDic().empty());
        EXPECT_TRUE(skin->meshBind.meshVerticesBindArray.empty());

        // The mesh, the removed keys and the removed bindings share this one step, so the single
        // undo below has to restore all three.
        ASSERT_EQ(history.undoStack().size(), 1u) << "one step of the project";
        ASSERT_TRUE(history.undo());
        EXPECT_FALSE(body->ismesh);
        ASSERT_NE(skinAnime->keyframes(KvAttributeKind::DEFM), nullptr);
        EXPECT_FALSE(skinAnime->keyframes(KvAttributeKind::DEFM)->keyframeDic().empty());
        EXPECT_EQ(skin->meshBind.meshVerticesBindArray.size(), bound);
        body->releaseAnimeReference(skinAnime);
        // Run in both passes, also when nothing was played, so the next one finds no instance.
        KvAnimeController::destroy();
    }
}
// A grid mesh switched to the free type by the keys: the free type's groups take the grid's
// place, so the window grows only as far as they need (never by the grid group's height as
// well, which would carry its status line off a small screen), and every text fits in both.
TEST(MeshEditorDialog, SwitchingAGridToTheFreeTypeGrowsTheWindowOnlyAsFarAsItNeeds)
{
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    ScriptedBoxes boxes({KvQueryResult_No, KvQueryResult_No, KvQueryResult_No});
    CellProject p;
    p.makeGridMesh(4, 2);
    runEditor(p.cell, [&](MeshEditorDialog& d) {
        auto* type = child<QComboBox>(&d, "PopupBoxMeshType");
        // Index 1 is the grid type and index 0 the free type, so the Home key below moves to the
        // free one.
        ASSERT_EQ(type->currentIndex(), 1);
        std::vector<std::string> cut = kvtest::cutTexts(d);
        EXPECT_TRUE(cut.empty()) << "grid: " << ::testing::PrintToString(cut);
        // Measured before the switch, as the height the window may keep even if the free type
        // needs less.
        const int before = d.height();
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Home);
        // Lets the layout and the resize settle; measured at once, the height could still be the
        // old one.
        QTest::qWait(200);
        ASSERT_EQ(type->currentIndex(), 0);
        // The limit is the larger of the old height and the smallest height the new contents need.
        // Were the hidden grid group still counted, the window would exceed it.
        EXPECT_LE(d.height(), std::max(before, d.minimumSizeHint().height()));
        cut = kvtest::cutTexts(d);
        EXPECT_TRUE(cut.empty()) << "free: " << ::testing::PrintToString(cut);
    });
}
