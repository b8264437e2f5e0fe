// The draw-priority dialog over the fixture pack: which tab the command shows, the preview,
// the delayed recalculation and the apply in timer steps.

#include "valuedialogsfixture.h"

#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/integeredit.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "views/valuedialogs/editattrpriodialog.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace valuedialogtest;

namespace {

// Checks how the draw-priority dialog works out new PRIO values for an animation's keys, previews
// them and writes them as one undo step. Tests set keys with prio(), open the single dialog
// instance through toggle(), wait for a result, then compare preview rows or, after Apply, the
// keys themselves. Calculation and apply go on after the call that starts them, so a test must let
// the event loop run before it looks. The dials and the saved layout outlast one opening, which is
// why the fixture clears them between tests.
constexpr KvAttributeKind kPrio = KvAttributeKind::PRIO;
using Dialog = EditAttrPrioDialog;

// Reads the dialog's saved state from disk. A file that can't be opened, bad JSON and a missing
// entry all give an empty object, so a test expecting false must first check that the key exists.
QJsonObject layoutEntry()
{
    QFile file(QtlWindowStateFile::getInstance()->getLayoutFolderPath() + QStringLiteral("/default.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("EditAttrPrioDialog").toObject();
}

// Hides the dialog at the given timer tick, before the dialog sees it.
class HideAtTick : public QObject {
public:
    HideAtTick(QWidget* dialog, int tick) : m_dialog(dialog), m_tick(tick) { dialog->installEventFilter(this); }
    // Counts only timer events sent to the dialog itself, since the short circuit skips the
    // increment for other types. With m_tick 2 the first timer event passes through and the second
    // is swallowed, hiding the dialog in its place.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || ++m_seen < m_tick)
            return false;
        // The count stays at or above m_tick from here on, so a filter left installed would
        // swallow each later timer event as well.
        m_dialog->removeEventFilter(this);
        m_dialog->hide();
        return true;
    }

private:
    QWidget* m_dialog;
    int m_tick;
    int m_seen = 0;
};

class PrioDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        qtliblayer::createApplicationDataFolder();
        // Layout files left on disk could bring back an earlier state, while the tests count on a
        // first opening with default numbering.
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        setup = pack.pack->anime("Setup");
    }
    void TearDown() override
    {
        // The dialog goes first, while the window state and the pack it works on still exist.
        Dialog::destroyInstance();
        QtlWindowStateFile::getInstance()->clearForTest();
        ValueDialogTest::TearDown();
    }
    void prio(KvPart* part, int frame, int value)
    {
        gModelController.ChangeAttribute(kPrio, int32_t{value}, true, part, frame, nullptr, run);
    }
    // Looks for a key at exactly this frame, so a value carried over from an earlier key is not
    // mistaken for a written one.
    int keyed(KvPart* part, int frame) const
    {
        KvAttrKeyList* keys = run->anime(part)->keyframes(kPrio);
        return static_cast<int>(KvKeyframeNumber(keys ? keys->equalKey(frame) : nullptr));
    }
    // As the command does it for the current animation.
    Dialog* toggle(KvAnimation* animation)
    {
        // A setup animation is passed alone and opens on set-numbering; another one is passed
        // second, after its setup animation, and opens on renumbering. Calling this while the
        // dialog is shown closes it.
        if (animation->isSetup)
            Dialog::toggle(animation, nullptr, Dialog::SetupSetnum, 0);
        else
            Dialog::toggle(animation->getMySetupAnimation(), animation, Dialog::AnimationRenum, 0);
        return Dialog::getInstance();
    }
    // Not being busy is not enough, because a dialog without a result is idle too; the slot is -1
    // then. After a dial change this returns at once with the old result still shown, so such a
    // test must wait for the new row text instead.
    static bool calculated(Dialog* dialog)
    {
        return QTest::qWaitFor([dialog] { return !dialog->isBusy() && dialog->shownSlot() >= 0; }, 5000);
    }
    static QStringList row(Dialog* dialog, int index)
    {
        // A missing row gives an empty list, and value(n) on that gives an empty string, so a
        // comparison fails without reading past the end.
        QStringList out;
        QTreeWidgetItem* item = dialog->preview()->topLevelItem(index);
        for (int column = 0; item && column < 4; ++column)
            out << item->text(column);
        return out;
    }
    size_t packSteps() const { return pack.buffer()->undoStack().size(); }

    KvAnimation* setup = nullptr;
};

TEST_F(PrioDialogTest, TheCommandShowsTheTabOfTheAnimationAndClosesAShownDialog)
{
    Dialog* dialog = toggle(setup);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(dialog->tabs()->isTabVisible(0));
    EXPECT_FALSE(dialog->tabs()->isTabVisible(1));
    EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog->target(), Dialog::SetupSetnum);
    ASSERT_TRUE(calculated(dialog));
    // The first opening numbers from 0 in steps of 1.
    EXPECT_EQ(row(dialog, 0).value(2), "0");
    EXPECT_EQ(row(dialog, 1).value(2), "1");
    EXPECT_TRUE(layoutEntry().value("isShow").toBool());

    toggle(setup);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isShown());
    // Closing drops the result along with the window: no slot is shown and the preview is emptied.
    EXPECT_EQ(dialog->shownSlot(), -1);
    EXPECT_EQ(dialog->preview()->topLevelItemCount(), 0);
    ASSERT_TRUE(layoutEntry().contains("isShow"));
    // The default of true makes a stored value that is not a boolean fail here instead of passing
    // as hidden.
    EXPECT_FALSE(layoutEntry().value("isShow").toBool(true));

    toggle(run);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->tabs()->isTabVisible(0)) << "the pack has a setup animation";
    EXPECT_TRUE(dialog->tabs()->isTabVisible(1));
    EXPECT_EQ(dialog->tabs()->currentIndex(), 1);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("radioButtonAnimationRenum")->isChecked());
    EXPECT_EQ(dialog->target(), Dialog::AnimationRenum);
    EXPECT_EQ(dialog->findChild<QRadioButton*>("radioButtonAnimationRenum")->text(), "Renumber");
    EXPECT_FALSE(dialog->findChild<QWidget*>("frameAnimationSetnum")->isEnabled());

    // The numbering radio button switches target and frames.
    dialog->findChild<QRadioButton*>("radioButtonAnimationSetnum")->setChecked(true);
    EXPECT_EQ(dialog->target(), Dialog::AnimationSetnum);
    EXPECT_TRUE(dialog->findChild<QWidget*>("frameAnimationSetnum")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QWidget*>("frameAnimationRenum")->isEnabled());
    dialog->tabs()->setCurrentIndex(0);
    EXPECT_EQ(dialog->target(), Dialog::SetupSetnum);
}

TEST_F(PrioDialogTest, TheRenumberingPreviewListsEachValueWithItsFramesAndApplyWritesItAsOneStep)
{
    prio(body, 0, 3);
    prio(body, 10, 3);
    prio(body, 5, 7);
    Dialog* dialog = Dialog::getInstance();
    // The dials are set before opening so that the first calculation already uses them.
    dialog->dial("dialAnimationRenumBegin")->setValue(20);
    dialog->dial("dialAnimationRenumStep")->setValue(5);
    toggle(run);
    ASSERT_TRUE(calculated(dialog));
    ASSERT_EQ(dialog->preview()->topLevelItemCount(), 2);
    // Equal old values share a row and get one new value, in ascending order: 3 is first and
    // becomes 20, 7 is second and becomes 20 + 5 = 25. The columns are targets, before, after and
    // a last one that is blank here.
    EXPECT_EQ(row(dialog, 0), (QStringList{"body( 0, 10 )", "3", "20", " "}));
    EXPECT_EQ(row(dialog, 1), (QStringList{"body( 5 )", "7", "25", " "}));
    EXPECT_TRUE(dialog->preview()->isEnabled());

    const size_t before = packSteps();
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    // The dialog hides itself when the apply has finished, so its disappearance marks the end of
    // the timed writing.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000));
    EXPECT_EQ(packSteps(), before + 1);
    EXPECT_EQ(keyed(body, 0), 20);
    EXPECT_EQ(keyed(body, 10), 20);
    EXPECT_EQ(keyed(body, 5), 25);
    EXPECT_FALSE(EditAttrPrioDialogBase::Result::Processor::m_bBeginEdit);

    // One undo brings back all three keys, which shows that the step counted above holds the whole
    // apply.
    ASSERT_TRUE(pack.buffer()->undo());
    EXPECT_EQ(keyed(body, 0), 3);
    EXPECT_EQ(keyed(body, 10), 3);
    EXPECT_EQ(keyed(body, 5), 7);

    // The dials keep their values to the next opening.
    toggle(run);
    EXPECT_EQ(dialog->dial("dialAnimationRenumBegin")->getValue(), 20);
}

// Many keys of two parts share one value: the list of targets is long, yet the Before and
// After columns show whole in the pane, their headers and the row's values drawn inside it.
TEST_F(PrioDialogTest, ALongListOfTargetsLeavesTheValueColumnsWholeInThePane)
{
    // Body gets even frames 0 to 28 and arm odd frames 1 to 29, 15 keys each with value 3, so they
    // fall into a single row.
    for (int frame = 0; frame < 30; frame += 2) {
        prio(body, frame, 3);
        prio(arm, frame + 1, 3);
    }
    Dialog* dialog = toggle(run);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(calculated(dialog));
    QTreeWidget* preview = dialog->preview();
    ASSERT_EQ(preview->topLevelItemCount(), 1);
    ASSERT_TRUE(row(dialog, 0).value(0).contains(QStringLiteral("arm(")));
    // Lets pending layout and resizing happen before sizes are measured and the widgets are
    // grabbed.
    QApplication::processEvents();
    QHeaderView* header = preview->header();
    QWidget* viewport = preview->viewport();
    // A precondition: if the text fitted on one line, the checks below would pass without testing
    // any wrapping.
    ASSERT_GT(preview->fontMetrics().horizontalAdvance(row(dialog, 0).value(0)), viewport->width())
        << "the targets are not longer than the pane";
    const QImage heads = header->grab().toImage();
    const QImage cells = viewport->grab().toImage();
    // A pixel near the right end at half height stands for the blank header; pixels of another
    // colour count as ink.
    const QRgb headBack = heads.pixel(heads.width() - 2, heads.height() / 2);
    for (int column : {1, 2}) {
        const QString title = preview->headerItem()->text(column);
        const int left = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        EXPECT_GE(left, 0) << title.toStdString();
        EXPECT_LE(left + width, viewport->width()) << title.toStdString() << " runs out of the pane";
        EXPECT_GE(width, header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        // Drawn: the header's words and the row's value, inside the pane.
        int ink = 0;
        for (int x = std::max(0, left); x < std::min(heads.width(), left + width); ++x)
            for (int y = 0; y < heads.height(); ++y)
                ink += heads.pixel(x, y) != headBack ? 1 : 0;
        EXPECT_GT(ink, 0) << title.toStdString() << " header draws nothing in the pane";
        // Clipped to the viewport, so that the pixel loops stay within the visible part and a cell
        // wholly outside comes out empty. QRect's right() and bottom() are inclusive, hence the <=
        // in those loops.
        const QRect cell = preview->visualRect(preview->model()->index(0, column)) & viewport->rect();
        ASSERT_FALSE(cell.isEmpty()) << title.toStdString() << " cell lies outside the pane";
        const QRgb cellBack = cells.pixel(cell.right(), cell.bottom());
        int cellInk = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                cellInk += cells.pixel(x, y) != cellBack ? 1 : 0;
        EXPECT_GT(cellInk, 0) << title.toStdString() << " value is not drawn in the pane";
    }
    // The targets wrap in their column rather than run under the values.
    const QRect targets = preview->visualRect(preview->model()->index(0, 0));
    // More than two text lines high, so the long target list really wrapped.
    EXPECT_GT(targets.height(), preview->fontMetrics().height() * 2);
}

TEST_F(PrioDialogTest, ADraggedDialRecalculatesHalfASecondAfterItsLastChangeAndThePreviewStaysMeanwhile)
{
    prio(body, 0, 3);
    Dialog* dialog = toggle(run);
    ASSERT_TRUE(calculated(dialog));
    ASSERT_EQ(row(dialog, 0).value(2), "0");
    const int shown = dialog->shownSlot();

    // The spin box alone reports a change without a finished edit, as a drag does.
    KvCompositeDial* begin = dialog->dial("dialAnimationRenumBegin");
    // The second change comes 300 ms after the first. At the check 600 ms have passed since 40 but
    // only 300 since 50, so a delay that did not restart with each change would have begun
    // calculating already.
    begin->spinBox()->setValue(40);
    QTest::qWait(300);
    begin->spinBox()->setValue(50);
    QTest::qWait(300);
    EXPECT_FALSE(dialog->isBusy()) << "still within half a second of the last change";
    EXPECT_EQ(dialog->shownSlot(), shown);
    EXPECT_EQ(row(dialog, 0).value(2), "0");
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return row(dialog, 0).value(2) == "50"; }, 3000));
    // The new result is shown from another slot than the old one, which stayed in place until
    // then.
    EXPECT_NE(dialog->shownSlot(), shown);
}

TEST_F(PrioDialogTest, HidingInTheMiddleOfAnApplyKeepsWhatWasWrittenAsOneStep)
{
    // 22 distinct values: three ticks of ten steps.
    for (int frame = 0; frame <= 10; ++frame) {
        // Body holds 0 to 10 and arm 100 to 110, so no value repeats: body's frame f is due to
        // become 500 + f and arm's 511 + f.
        prio(body, frame, frame);
        prio(arm, frame, 100 + frame);
    }
    Dialog* dialog = Dialog::getInstance();
    dialog->dial("dialAnimationRenumBegin")->setValue(500);
    dialog->dial("dialAnimationRenumStep")->setValue(1);
    toggle(run);
    ASSERT_TRUE(calculated(dialog));
    ASSERT_EQ(dialog->preview()->topLevelItemCount(), 22);
    const size_t before = packSteps();
    // Installed after the calculation is done, so its timer events are not counted, and before the
    // click, so the first apply tick is number 1.
    HideAtTick hide(dialog, 2);
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000));
    EXPECT_FALSE(EditAttrPrioDialogBase::Result::Processor::m_bBeginEdit);
    EXPECT_EQ(packSteps(), before + 1);
    // The first tick opens the group and writes nine values.
    EXPECT_EQ(keyed(body, 0), 500);
    // Ten steps in the first tick are one to open the group and nine values, old 0 to 8, giving
    // 500 to 508. The second tick is swallowed, so body's 9 and all of arm stay as they were.
    EXPECT_EQ(keyed(body, 8), 508);
    EXPECT_EQ(keyed(body, 9), 9);
    EXPECT_EQ(keyed(arm, 0), 100);
    // Undoing the one step takes back the partial write, so the group was properly closed when the
    // dialog was hidden.
    ASSERT_TRUE(pack.buffer()->undo());
    EXPECT_EQ(keyed(body, 0), 0);
    EXPECT_EQ(keyed(body, 8), 8);
    // Apply without a shown result does nothing.
    const size_t after = packSteps();
    // Shown directly rather than through toggle(), so the dialog is visible without a result.
    dialog->show();
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    // Gives a wrongly started apply time to run its ticks; without the wait the count could match
    // too early.
    QTest::qWait(50);
    EXPECT_EQ(packSteps(), after);
}

} // namespace
