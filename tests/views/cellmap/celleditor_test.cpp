// The cell editor shown for real over a sheet project: anchors, keys, drags and fields commit
// the pivot of the edited and the selected cells in one undo step; the name field renames;
// the image view zooms, pans and draws its cross-hair; the window route and the port reach it.
#include "cellviewsfixture.h"

#include "edit/cellmap/celldialogs.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/widgets/anchorbutton.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"
#include "views/cellmap/celldialogsview.h"
#include "views/cellmap/celleditordialog.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// Looks through all descendants for an object with both this name and type T. A miss records a
// failure but still returns null, and the tests use the result at once, so name and type must
// match the form.
template <class T> T* child(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Answers every message box with OK and counts them.
class CountingBox : public KvMessageBoxHook {
public:
    // Installing the hook hands back the one before it, which the destructor puts back, so nested
    // boxes must end in reverse order. The tests declare the box before the editor fixture, so it
    // still answers while the fixture is torn down.
    CountingBox() : m_previous(KvSetMessageBoxHook(this)) {}
    ~CountingBox() { KvSetMessageBoxHook(m_previous); }
    int Open(KvMsgDlgType type, const std::string&, const std::string&, unsigned int,
             KvMsgDlgBtn, const std::vector<std::string>*, KvMsgDlgHandler*, QWidget*) override
    {
        // Keeps the kinds in the order they were asked, so a test can check both how many boxes
        // came up and what they were.
        types.push_back(type);
        return KvQueryResult_Ok;
    }
    std::vector<KvMsgDlgType> types;

private:
    KvMessageBoxHook* m_previous;
};

// Sets an option for the test's length.
template <class T> class OptionScope {
public:
    // The old value is copied in the initializer list, before the body overwrites the option. The
    // option is held by reference and must outlive the scope; copying is deleted because a copy
    // would restore the value a second time.
    OptionScope(T& option, T value) : m_option(option), m_saved(option) { option = value; }
    ~OptionScope() { m_option = m_saved; }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

private:
    T& m_option;
    T m_saved;
};

// Returns a reference to the stored value, not a copy, so that OptionScope can change the option
// in place and restore it.
bool& pixelUnitOption() { return KvOption::getInstance()->getValues<bool>()["edit.AdjustCellPivotToPixelUnit"]; }

// A sheet of 64 x 64 with the cells, the cell list and the editor, shown on the first cell.
struct EditorFixture {
    explicit EditorFixture(std::vector<KvCellRect> rects)
        : sheet(64, 64, QColor(200, 40, 40), std::move(rects)), history(50)
    {
        // The pointer off the window, so no hover reaches the image.
        QCursor::setPos(1900, 1060);
        // The pan cursors, as start-up makes them.
        KvGUI::InitCursors();
        views.show(sheet.map);
        // The editor has no parent widget to delete it, so the destructor does that. A new editor
        // for each fixture also means that zoom and pan start afresh.
        editor = CellEditorDialog::createInstance(nullptr);
        for (KvCell* c : sheet.map->getCellList())
            cells.push_back(c);
    }
    // This body runs before the members are destroyed, so the editor goes while the views, the
    // history and the sheet still exist. Deleting a null pointer does nothing, so it also holds if
    // no editor is left.
    ~EditorFixture() { delete CellEditorDialog::existing(); }
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    // The cell current in the project and the list, and open in the editor.
    void open(KvCell* cell, bool withBitmap = true)
    {
        // Makes the cell current before the editor opens on it. Without a bitmap the image area
        // shows only the background and the cross-hair, which the colour test relies on. A failed
        // wait ends only this function, not the calling test.
        gController.SetCurrentCell(cell, true, false, true);
        editor->execute(cell, withBitmap ? cell->updateBitmap() : nullptr, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    QWidget* image() const { return editor->imageWidget(); }
    size_t steps() const { return history.undoStack().size(); }
    // The sign gives the direction and the size the number of notches, each sent as its own event
    // with an angle of 120, one notch of a common mouse wheel. Sending is synchronous, so the new
    // zoom can be read right after the call.
    void wheel(int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i) {
            const QPointF at(10, 10);
            QWheelEvent e(at, image()->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(image(), &e);
        }
    }

    // Members are destroyed from the bottom up, so the views go before the history and the sheet
    // whose map they show.
    SheetProject sheet;
    KvGlobalUndoBuffer history;
    CellViews views;
    CellEditorDialog* editor = nullptr;
    std::vector<KvCell*> cells;
};

// A pivot is a fraction of the cell's size measured from its centre: X grows to the right and Y
// upwards, 0 is the centre and 0.5 an edge. The tolerance absorbs float rounding from the pixel
// conversions.
void expectPivot(const KvCell* cell, float x, float y)
{
    EXPECT_NEAR(cell->pivot.x, x, 1e-6f) << cell->name();
    EXPECT_NEAR(cell->pivot.y, y, 1e-6f) << cell->name();
}

} // namespace

TEST(CellEditor, AnAnchorMovesEverySelectedPivotInOneUndoStepAndNoneRecordsNothing)
{
    // The sizes differ, so equal fractions mean different pixel positions, and the third cell
    // stays unselected to show that it is left alone.
    EditorFixture f({{0, 0, 10, 10}, {10, 0, 20, 20}, {30, 0, 4, 4}});
    f.open(f.cells[0]);
    f.views.select({0, 1});
    auto* anchors = child<KvAnchorButton>(f.editor, "PivotButton");

    // The click sets the lower right corner, (0.5, -0.5), as a fraction of each selected cell.
    anchors->box(34)->click();
    expectPivot(f.cells[0], 0.5f, -0.5f);
    expectPivot(f.cells[1], 0.5f, -0.5f);
    expectPivot(f.cells[2], 0.0f, 0.0f);
    EXPECT_EQ(f.steps(), 1u);
    EXPECT_EQ(anchors->selected(), 34);

    // No anchor commits the pivot as it stands: nothing is recorded.
    emit anchors->anchorChanged(255);
    EXPECT_EQ(f.steps(), 1u);
    expectPivot(f.cells[0], 0.5f, -0.5f);

    // A single undo must bring both cells back, since the two changes share one step.
    ASSERT_TRUE(f.history.undo());
    expectPivot(f.cells[0], 0.0f, 0.0f);
    expectPivot(f.cells[1], 0.0f, 0.0f);
}

TEST(CellEditor, ArrowKeysNudgeByOnePixelOfEachTargetInOneCommit)
{
    EditorFixture f({{0, 0, 8, 10}, {10, 0, 8, 20}});
    f.open(f.cells[0]);
    f.views.select({0, 1});

    QTest::keyClick(f.image(), Qt::Key_Up);
    // 0.1 of 10 pixels is the pixel row 4 from the top; the 20 pixel cell takes the same row.
    expectPivot(f.cells[0], 0.0f, 0.1f);
    // The other cell takes the same pixel row, not the same fraction: row 4 of 20 is 0.5 - 4/20 =
    // 0.3, where copying the fraction would have given 0.1.
    expectPivot(f.cells[1], 0.0f, 0.3f);
    EXPECT_EQ(f.steps(), 1u);
    EXPECT_EQ(child<KvIntegerEdit>(f.editor, "PivotPixelEditY")->value(), 4);

    QTest::keyClick(f.image(), Qt::Key_Right);
    // One pixel of a width of 8 is 1/8 = 0.125, and Y keeps the value of the key before.
    expectPivot(f.cells[0], 0.125f, 0.1f);
    EXPECT_EQ(f.steps(), 2u);
    // '-' without the command modifier is no zoom and no nudge.
    QTest::keyClick(f.image(), Qt::Key_Minus);
    EXPECT_EQ(f.editor->zoom(), 100);
    EXPECT_EQ(f.steps(), 2u);
}

TEST(CellEditor, APivotDragCommitsOnceAtTheReleaseAndMayLeaveTheCell)
{
    EditorFixture f({{0, 0, 10, 10}});
    f.open(f.cells[0]);
    const QPoint centre = f.editor->marker();

    // At zoom 100 one screen pixel is one cell pixel, so 100 pixels to the right over a width of
    // 10 make 100/10 = 10.0. The moves change only the editor's own pivot; the cell keeps its
    // value until the release, which is why two moves leave one undo step.
    QTest::mousePress(f.image(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(f.image(), centre + QPoint(3, -2));
    QTest::mouseMove(f.image(), centre + QPoint(100, 0));
    expectPivot(f.cells[0], 0.0f, 0.0f);
    EXPECT_NEAR(f.editor->pivot().x, 10.0f, 1e-6f);
    QTest::mouseRelease(f.image(), Qt::LeftButton, {}, centre + QPoint(100, 0));
    expectPivot(f.cells[0], 10.0f, 0.0f);
    EXPECT_EQ(f.steps(), 1u);
    // The marker stays where it was let go, so the pivot is not held within the cell's edges.
    EXPECT_EQ(f.editor->marker(), centre + QPoint(100, 0));
}

TEST(CellEditor, AnInactiveMarkerTurnsYellowOnTheFirstClickAndCommitsNothing)
{
    // 5 wide: the pixel rule would move the centre half a pixel.
    EditorFixture f({{0, 0, 5, 5}});
    f.open(f.cells[0], false);
    const QPoint m = f.editor->marker();
    // Renders the widget anew at each call, so every reading shows the current marker state. The
    // widget point is used directly as an image pixel, which fits a device pixel ratio of 1.
    auto pixel = [&](QPoint at) { return f.image()->grab().toImage().pixelColor(at).rgb(); };
    // Two probes lie on the arms of the cross-hair, 20 pixels from its middle; the third is one
    // pixel off both arms and so shows the background.
    const QPoint onVertical(m.x(), m.y() + 20);
    const QPoint onHorizontal(m.x() + 20, m.y());
    const QPoint inside(m.x() + 1, m.y() + 1);

    // The grey expected next is the background colour, which is painted with this option on.
    ASSERT_TRUE(KvOption::getInstance()->cellEditViewSettings.showBgColor);
    EXPECT_EQ(pixel(inside), qRgb(96, 96, 96));
    EXPECT_EQ(pixel(onVertical), qRgb(255, 255, 0));
    EXPECT_EQ(pixel(onHorizontal), qRgb(255, 255, 0));

    f.editor->pivotEditSetFocus(false);
    EXPECT_EQ(pixel(onVertical), qRgb(192, 192, 0));
    EXPECT_EQ(pixel(onHorizontal), qRgb(192, 192, 0));
    // The click lands 30 pixels off the marker. Had it moved the pivot of this 5 pixel cell, X
    // would have become 30/5 = 6.0; instead it only makes the marker active again.
    QTest::mouseClick(f.image(), Qt::LeftButton, {}, m + QPoint(30, 30));
    EXPECT_TRUE(f.editor->markerActive());
    EXPECT_EQ(pixel(onVertical), qRgb(255, 255, 0));
    EXPECT_EQ(f.editor->marker(), m);
    expectPivot(f.cells[0], 0.0f, 0.0f);
    EXPECT_EQ(f.steps(), 0u);
}

TEST(CellEditor, ZoomStopsAtItsEndsAndKeepsTheImageCentre)
{
    EditorFixture f({{0, 0, 10, 6}});
    f.open(f.cells[0]);
    // The middle of the drawn image is its origin plus half the scaled size: the zoom is in
    // percent, so size * z / 100 / 2. At zoom 100 the width of 10 adds 5.
    auto centre = [&] {
        const float z = float(f.editor->zoom());
        return QPointF(f.editor->imageOrigin().x + 10.0f * z / 200.0f,
                       f.editor->imageOrigin().y + 6.0f * z / 200.0f);
    };
    const QPointF start = centre();
    // Each notch adds 20, so 43 notches lead from 100 to 960. The loop then takes 980 and 1000,
    // and the last notch must stay at 1000 without shifting the image.
    f.wheel(43);
    EXPECT_EQ(f.editor->zoom(), 960);
    for (int expected : {980, 1000, 1000}) {
        f.wheel(1);
        EXPECT_EQ(f.editor->zoom(), expected);
        EXPECT_NEAR(centre().x(), start.x(), 1e-3);
        EXPECT_NEAR(centre().y(), start.y(), 1e-3);
    }
    // The expected label is built from the same text id as the program's, so the check does not
    // depend on the language loaded.
    EXPECT_EQ(child<QLabel>(f.editor, "ZoomRateText")->text(),
              QString::fromStdString(KvGUIStringArgs("CellEditZoomRate", 1000)));
    // 48 notches down are 960, from 1000 to 40; the next reaches the lower end of 20 and the one
    // after stays there.
    f.wheel(-48);
    EXPECT_EQ(f.editor->zoom(), 40);
    for (int expected : {20, 20}) {
        f.wheel(-1);
        EXPECT_EQ(f.editor->zoom(), expected);
        EXPECT_NEAR(centre().x(), start.x(), 1e-3);
    }
    // With the command modifier ';' zooms in like '+', and '-' out.
    QTest::keyClick(f.image(), ';', Qt::ControlModifier);
    EXPECT_EQ(f.editor->zoom(), 40);
    QTest::keyClick(f.image(), '+', Qt::ControlModifier);
    EXPECT_EQ(f.editor->zoom(), 60);
    QTest::keyClick(f.image(), '-', Qt::ControlModifier);
    EXPECT_EQ(f.editor->zoom(), 40);
    // Zooming only changes the view, so it leaves nothing to undo.
    EXPECT_EQ(f.steps(), 0u);
}

TEST(CellEditor, TheMiddleButtonPansAndTheZoomSurvivesTheNextCell)
{
    EditorFixture f({{0, 0, 10, 10}, {10, 0, 10, 10}});
    f.open(f.cells[0]);
    const KvVector2 before = f.editor->imageOrigin();
    QTest::mousePress(f.image(), Qt::MiddleButton, {}, QPoint(50, 50));
    QTest::mouseMove(f.image(), QPoint(60, 55));
    // Measured from the first move at (60, 55), this one is 10 to the right and 10 up, hence the
    // offsets below.
    QTest::mouseMove(f.image(), QPoint(70, 45));
    QTest::mouseRelease(f.image(), Qt::MiddleButton, {}, QPoint(70, 45));
    // The first move only starts the pan; the image follows from there.
    EXPECT_FLOAT_EQ(f.editor->imageOrigin().x, before.x + 10.0f);
    EXPECT_FLOAT_EQ(f.editor->imageOrigin().y, before.y - 10.0f);
    expectPivot(f.cells[0], 0.0f, 0.0f);
    EXPECT_EQ(f.steps(), 0u);

    // Two notches give 140, and opening another cell in the same editor must keep it.
    f.wheel(2);
    f.open(f.cells[1]);
    EXPECT_EQ(f.editor->zoom(), 140);
    EXPECT_EQ(f.editor->cell(), f.cells[1]);
}

TEST(CellEditor, PixelFieldsRoundAwayFromZeroAndThePixelUnitOptionSnaps)
{
    EditorFixture f({{0, 0, 5, 4}});
    {
        // The option is set before the cell is opened, because opening fills the fields. Half of 5
        // is 2.5, shown as pixel 3, while the decimal field keeps the exact 0.0.
        OptionScope<bool> unit(pixelUnitOption(), false);
        f.open(f.cells[0]);
        EXPECT_EQ(child<KvIntegerEdit>(f.editor, "PivotPixelEditX")->value(), 3);
        EXPECT_DOUBLE_EQ(child<KvDecimalEdit>(f.editor, "PositionTextX")->value(), 0.0);
    }
    {
        OptionScope<bool> unit(pixelUnitOption(), true);
        f.open(f.cells[0]);
        // With the option on, the field shows the snapped place, 3/5 - 0.5 = 0.1. Opening alone
        // must not write that to the cell, whose pivot stays 0.
        EXPECT_NEAR(child<KvDecimalEdit>(f.editor, "PositionTextX")->value(), 0.1, 1e-6);
        expectPivot(f.cells[0], 0.0f, 0.0f);
    }
}

TEST(CellEditor, WithThePixelUnitOptionAnOffPixelAnchorWarnsOnceAfterEveryTargetChanged)
{
    OptionScope<bool> unit(pixelUnitOption(), true);
    CountingBox box;
    EditorFixture f({{0, 0, 5, 4}, {10, 0, 7, 4}, {20, 0, 4, 4}});
    // The open cell has an even width, so the later warning can only come from the other selected
    // cells.
    f.open(f.cells[2]);
    f.views.select({0, 1, 2});
    // A corner lies on a pixel border at any size, so this anchor needs no rounding and gives no
    // warning. It also moves the pivots away from the centre for the next click.
    child<KvAnchorButton>(f.editor, "PivotButton")->box(34)->click();
    ASSERT_TRUE(box.types.empty());
    // The centre of the 5 wide cell is 2.5, cut to 2: 2/5 - 0.5 = -0.1. The 7 wide one goes from
    // 3.5 to 3, and the 4 wide one fits exactly. Two cells are off a pixel, yet one box answers
    // for both, and each click is one undo step.
    child<KvAnchorButton>(f.editor, "PivotButton")->box(17)->click();
    // Centres of odd widths are truncated to the pixel left of them.
    expectPivot(f.cells[0], 0.4f - 0.5f + 0.0f, 0.0f);
    EXPECT_NEAR(f.cells[1]->pivot.x, 3.0f / 7.0f - 0.5f, 1e-6f);
    expectPivot(f.cells[2], 0.0f, 0.0f);
    ASSERT_EQ(box.types.size(), 1u);
    EXPECT_EQ(box.types[0], KvMsgDlgType_Warning);
    EXPECT_EQ(f.steps(), 2u);
}

// Reset commits through the pixel fields whatever the pixel-unit option: an even size gets
// its exact centre, an odd one half a pixel off it (5 wide: X = 3, so 0.1; 5 high: Y = 2, 0.1).
TEST(CellEditor, ResetCommitsTheCentreByThePixelFields)
{
    const struct {
        bool pixelUnit;
        int w, h;
        float x, y;
    } cases[] = {
        {false, 5, 5, 0.1f, 0.1f},
        {true, 5, 5, 0.1f, 0.1f},
        {false, 4, 6, 0.0f, 0.0f},
        {false, 5, 4, 0.1f, 0.0f},
    };
    // Each case gets its own option scope and fixture, so the undo count starts at zero every
    // time.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << (c.pixelUnit ? " pixel unit" : ""));
        OptionScope<bool> unit(pixelUnitOption(), c.pixelUnit);
        EditorFixture f({{0, 0, c.w, c.h}});
        // Starts off the centre so that the reset is a real change: for even sizes, committing an
        // unchanged centre would record no step.
        f.cells[0]->pivot = KvVector2(0.3f, -0.2f);
        f.open(f.cells[0]);
        child<QPushButton>(f.editor, "Button1")->click();
        // Integer division makes this the half rounded up: 5 gives 3 and 4 gives 2.
        EXPECT_EQ(child<KvIntegerEdit>(f.editor, "PivotPixelEditX")->value(), (c.w + 1) / 2);
        expectPivot(f.cells[0], c.x, c.y);
        EXPECT_EQ(f.steps(), 1u);
    }
}

TEST(CellEditor, TypedPivotsCommitWhenTheFieldFinishes)
{
    // Off, so that the typed 0.25 is committed as it is and not snapped to a pixel.
    OptionScope<bool> unit(pixelUnitOption(), false);
    EditorFixture f({{0, 0, 10, 10}});
    f.open(f.cells[0]);
    auto* x = child<KvDecimalEdit>(f.editor, "PositionTextX");
    // Setting the value alone commits nothing; the finished signal below does.
    x->setValue(0.25);
    expectPivot(f.cells[0], 0.0f, 0.0f);
    emit x->editingFinished();
    expectPivot(f.cells[0], 0.25f, 0.0f);
    auto* py = child<KvIntegerEdit>(f.editor, "PivotPixelEditY");
    // Row 2 of 10 gives Y = 0.5 - 2/10 = 0.3, and X, now taken from its pixel field, becomes 8/10
    // - 0.5 = 0.3.
    py->setValue(2);
    emit py->editingFinished();
    // The pixel rule takes both pixel fields: 0.25 of 10 pixels is pixel 8 (7.5 away from 0).
    expectPivot(f.cells[0], 0.3f, 0.3f);
    EXPECT_EQ(f.steps(), 2u);
}

TEST(CellEditor, TheNameFieldRenamesOnReturnAndRestoresARefusedName)
{
    // Answers any message box at once, where a real one would wait for a click and hold up the
    // test.
    CountingBox box;
    EditorFixture f({{0, 0, 10, 10}});
    f.open(f.cells[0]);
    auto* name = child<KvLineEdit>(f.editor, "CellNameEdit");
    f.editor->activateWindow();
    // A widget has the keyboard focus only in an active window, and the rename depends on gaining
    // and losing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.editor));
    name->setFocus();

    name->clear();
    // Moving the focus away ends the edit; the empty name is refused, so field and cell both keep
    // the old one and no step is recorded.
    f.image()->setFocus();
    EXPECT_EQ(name->text(), QStringLiteral("old0"));
    EXPECT_EQ(f.cells[0]->name(), "old0");
    EXPECT_EQ(f.steps(), 0u);

    name->setFocus();
    name->setText(QStringLiteral("head"));
    // Return commits and also gives up the focus; the single step shows that leaving the field
    // does not record the rename twice.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(name->hasFocus());
    EXPECT_EQ(f.cells[0]->name(), "head");
    EXPECT_EQ(f.steps(), 1u);
}

TEST(CellEditor, APackedMapDisablesTheNameButNotThePivot)
{
    EditorFixture f({{0, 0, 10, 10}});
    // Set before opening, so that the editor finds the map already packed.
    f.sheet.map->packed = true;
    f.open(f.cells[0]);
    EXPECT_FALSE(child<KvLineEdit>(f.editor, "CellNameEdit")->isEnabled());
    QTest::keyClick(f.image(), Qt::Key_Left);
    expectPivot(f.cells[0], -0.1f, 0.0f);
}

TEST(CellEditor, ThePortAndTheWindowRouteReachTheEditor)
{
    EditorFixture f({{0, 0, 10, 10}});
    KvViewCellDialogs dialogs;
    // Selects the cell without the fixture's open(), so the editor is still hidden when the port
    // is first asked.
    gController.SetCurrentCell(f.cells[0], true, false, true);
    EXPECT_FALSE(dialogs.cellEditorVisible());
    dialogs.editCell(f.cells[0]);
    EXPECT_TRUE(dialogs.cellEditorVisible());
    EXPECT_EQ(f.editor->cell(), f.cells[0]);

    // Starts from a known true so that the toggle must end at false; the scope restores the user's
    // value afterwards.
    OptionScope<bool> shown(KvOption::getInstance()->cellEditViewSettings.showBgColor, true);
    EXPECT_TRUE(KvCallCellView("CellEditorDialog", "ToggleShowBGColor"));
    EXPECT_FALSE(KvOption::getInstance()->cellEditViewSettings.showBgColor);

    OptionScope<bool> keep(KvOption::getInstance()->keepPivotPosition, true);
    // The scope writes the option directly, and the box is brought in line with it by this call.
    EXPECT_TRUE(KvCallCellView("CellEditorDialog", "updateCheckBoxes"));
    EXPECT_TRUE(child<QCheckBox>(f.editor, "checkBox")->isChecked());

    dialogs.setCellEditorEnabled(false);
    EXPECT_FALSE(f.image()->isEnabled());
    EXPECT_FALSE(f.editor->markerActive());

    // The undo updater's refresh reads the cell again.
    f.cells[0]->pivot = KvVector2(0.5f, 0.5f);
    KvCellEditorUpdate();
    EXPECT_FLOAT_EQ(f.editor->pivot().x, 0.5f);
    // A hidden editor skips the refresh: the cell goes back to 0, but the editor still holds the
    // 0.5 it read while visible.
    f.editor->hide();
    f.cells[0]->pivot = KvVector2(0.0f, 0.0f);
    KvCellEditorUpdate();
    EXPECT_FLOAT_EQ(f.editor->pivot().x, 0.5f);
}

TEST(CellEditor, TheOptionBoxesWriteTheirOptionsAndTheKeepPivotBoxRunsItsCommand)
{
    EditorFixture f({{0, 0, 10, 10}});
    KvOption& o = *KvOption::getInstance();
    // The scopes are set before opening, so the boxes start from known values, and they undo what
    // the clicks below write to the options.
    OptionScope<bool> adjust(o.adjustXYPosAfterCellPivotChange, true);
    OptionScope<bool> locked(o.adjustXYPosEvenIfPartsAreLocked, false);
    OptionScope<bool> keep(o.keepPivotPosition, false);
    f.open(f.cells[0]);
    auto* after = child<QCheckBox>(f.editor, "CheckBox_CellEditAdjustXYPosAfterCellPivotChange");
    auto* even = child<QCheckBox>(f.editor, "CheckBox_CellEditAdjustXYPosEvenIfPartsAreLocked");
    auto* keepBox = child<QCheckBox>(f.editor, "checkBox");
    EXPECT_TRUE(after->isChecked());
    EXPECT_TRUE(even->isEnabled());
    EXPECT_TRUE(keepBox->isHidden());

    after->click();
    EXPECT_FALSE(o.adjustXYPosAfterCellPivotChange);
    EXPECT_FALSE(even->isEnabled());
    // A disabled box ignores clicks, so the first box must be on again before the second can be
    // clicked.
    after->click();
    even->click();
    EXPECT_TRUE(o.adjustXYPosEvenIfPartsAreLocked);

    // The box runs the command, which flips the option; a box already matching does nothing.
    std::vector<std::string> run;
    // The hook only notes the command's name, so the option is set by hand below to the value the
    // command would give. The list is declared first because the hook writes to it by reference.
    kvtest::HookScope commands(&KvCommand::setDispatchHook,
                               KvCommand::DispatchHook([&](QWidget*, const QString& name, const QString&) {
                                   run.push_back(name.toStdString());
                               }));
    keepBox->setChecked(true);
    EXPECT_EQ(run, std::vector<std::string>{"CmToggleAnchorPivotPos"});
    o.keepPivotPosition = true;
    // Box and option now agree, so no command may run: as the command toggles, a second one would
    // flip the option back.
    f.editor->updateCheckBoxes();
    EXPECT_EQ(run.size(), 1u);
}

TEST(CellEditor, ATrackpadScrollIsThinnedOutBeforeItZooms)
{
    EditorFixture f({{0, 0, 10, 10}});
    f.open(f.cells[0]);
    // X11 sends no scroll phases; a gesture is made here: its start passes whole, then one
    // update in two, and its end never.
    auto send = [&](Qt::ScrollPhase phase) {
        const QPointF at(10, 10);
        QWheelEvent e(at, f.image()->mapToGlobal(at), QPoint(0, 8), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, phase, false, Qt::MouseEventSynthesizedBySystem);
        QApplication::sendEvent(f.image(), &e);
    };
    send(Qt::ScrollBegin);
    for (int i = 0; i < 4; ++i)
        send(Qt::ScrollUpdate);
    send(Qt::ScrollEnd);
    // The start counts once, four updates count twice and the end not at all: three zooms of 20
    // lead from 100 to 160.
    EXPECT_EQ(f.editor->zoom(), 160);
}
