// The part tree in the editor's own dock over the fixture project: a click hands the part to
// the editing state and the time line follows, "Delete" on the focused tree deletes the part,
// "AddDrawPrioFromSelected" adds a range from the selection and refuses a seventeenth, and
// the pictures of the priority mode and of the notice dock after the first paint.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "goldenimage.h"
#include "programfixture.h"
#include "gui/widgets/notifierwidget.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "views/panels/noticelistwidget.h"
#include "views/panels/parttreewidget.h"
#include "views/timeline/framecontrolfloating.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QDialog>

#include "listdrag.h"
#include "gui/widgets/simpletreewidget.h"

#include <QDrag>

#include <set>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each call starts from a fresh copy, so what one test deletes or recolours reaches neither the
// next test nor the fixtures. The old folder has to go first: copying recursively without an
// overwrite option fails on files that already exist.
KvAnimation* openRun()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-parttree";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    return kvprogram::openRunAnimation(dir + "/game.kvpj");
}

// The part is looked up by name at each call and no pointer is kept, so after a deletion the same
// call gives null and not a stale pointer. The "Delete" test relies on that.
KvPart* partNamed(KvAnimation* animation, const char* name)
{
    return animation->pack()->model()->findPart(name);
}

// The dock shown at a fixed size, whatever the saved layout did with it.
QDockWidget* showDock(const char* name, QSize size)
{
    // A dock that is not found gives null, which the callers assert on before they go on.
    auto* dock = gMainFormUnit->findChild<QDockWidget*>(QString::fromLatin1(name));
    if (!dock)
        return nullptr;
    // The dock floats before it is resized, since a docked one gets its size from the main
    // window's layout and the requested size would not hold.
    dock->setFloating(true);
    dock->show();
    dock->resize(size);
    // The show and resize events are worked off here, so the caller can measure or grab the dock
    // at once.
    QApplication::processEvents();
    return dock;
}

} // namespace

TEST(EditorAsMain, ThePartTreeDockHandsAClickToTheEditingStateAndTheTimeLineFollows)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock9"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget(), panel);
    EXPECT_EQ(gMainFormUnit->notifier()->noticeList(), gMainFormUnit->noticeList());

    KvAnimation* run = openRun();
    ASSERT_NE(run, nullptr);
    // The dock's visibility is remembered here and put back at the end, because the tests share
    // one main window.
    const bool wasVisible = dock->isVisible();
    dock->show();
    // The panel has two modes and keeps the last one set, so the test picks the tree mode and does
    // not count on what ran before.
    panel->treeButton()->setChecked(true);
    QApplication::processEvents();
    // The time line's rebuild asked the part tree for its own.
    PartTreeItem* arm = panel->findItem(partNamed(run, "arm"));
    ASSERT_NE(arm, nullptr);
    arm->updateRect();
    // The click goes to the viewport, because an item view gets its mouse events there, and the
    // point is in the viewport's coordinates.
    QTest::mouseClick(panel->treeWidget()->viewport(), Qt::LeftButton, {},
                      arm->getText()->calcRect().center());
    // The click only starts the hand-over, and the panel reports it as pending until it is done.
    // Reading the current part straight after the click could still see the old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isHandOverPending(); }, 1000));
    QApplication::processEvents();
    // The one click is checked in three places: the project's current part, the time line's row
    // and the selection list, which must hold the arm and nothing else.
    EXPECT_EQ(gController.getProject()->currentPart(), partNamed(run, "arm"));
    ASSERT_NE(FrameControlFloating, nullptr);
    TKVItem* timeLineRow = FrameControlFloating->ItemFromPart(partNamed(run, "arm"));
    ASSERT_NE(timeLineRow, nullptr);
    EXPECT_TRUE(timeLineRow->selected);
    EXPECT_EQ(gController.GetPartsSelectionInTree(), std::list<KvPart*>{partNamed(run, "arm")});

    // The time line's own current part reaches the tree.
    gController.SetCurrentPart(partNamed(run, "skin"), -1, true);
    // This is the opposite direction: the controller changes the part and the tree's current item
    // must follow without a click.
    EXPECT_EQ(panel->treeWidget()->currentItem(), panel->findItem(partNamed(run, "skin")));

    // "Delete" on the focused tree is the part tree's "DeletePart". A question it might ask
    // is refused, which would keep the part.
    QTimer refuser;
    // A modal question runs its own event loop inside the call that opened it, so the test could
    // not answer it from the next line. The timer still fires in that loop, every 20 ms, and
    // rejects the dialog.
    refuser.setInterval(20);
    QObject::connect(&refuser, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    refuser.start();
    // The step before made the skin current, so the arm is selected and made current again; the
    // deletion must have the arm as its target.
    gController.SetPartsSelection({partNamed(run, "arm")}, partNamed(run, "arm"));
    gController.SetCurrentPart(partNamed(run, "arm"), -1, false);
    dock->activateWindow();
    panel->treeWidget()->setFocus();
    QApplication::processEvents();
    // Qt offers a key to the focused widget as a ShortcutOverride before it is handled as a
    // shortcut or a key press. Sending this event straight to the tree tests the tree's own answer
    // to it, apart from the main window's shortcuts.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    press.setTimestamp(1);
    QApplication::sendEvent(panel->treeWidget(), &press);
    QApplication::processEvents();
    // Both parts are looked up anew: the arm must be gone and the body must still be there, so the
    // command took the selected part and not the whole model.
    EXPECT_EQ(partNamed(run, "arm"), nullptr);
    EXPECT_NE(partNamed(run, "body"), nullptr);
    dock->setVisible(wasVisible);
}

TEST(EditorAsMain, AddDrawPrioFromSelectedAddsTheSelectedRangeUntilSixteenAreStored)
{
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    ASSERT_NE(panel, nullptr);
    KvAnimation* run = openRun();
    ASSERT_NE(run, nullptr);
    panel->prioButton()->setChecked(true);
    QApplication::processEvents();
    ASSERT_GT(panel->treeWidget()->topLevelItemCount(), 1);
    // This is a reference to the live option list, so the checks below see what the command adds.
    // The copy in saved puts the stored ranges back at the end, as the options outlive this test.
    std::vector<KvDrawPrioSettings>& ranges = KvOption::getInstance()->layoutViewSettings.drawPrio;
    const std::vector<KvDrawPrioSettings> saved = ranges;
    ranges.clear();
    panel->treeWidget()->clearSelection();
    panel->treeWidget()->topLevelItem(0)->setSelected(true);
    // The cast is unchecked and relies on the tree's top-level items being PartTreeItem objects.
    const int prio = static_cast<PartTreeItem*>(panel->treeWidget()->topLevelItem(0))->getPrio();
    EXPECT_TRUE(kvshell::executeCommand(QStringLiteral("AddDrawPrioFromSelected"), gMainFormUnit, QString()));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].begin, prio);
    // The range is not a count of rows: one selected row of priority 5 gives begin 5 and range 0.
    EXPECT_EQ(ranges[0].range, 0);
    EXPECT_TRUE(ranges[0].enabled);
    // Fifteen default entries join the one just added to make sixteen. The row is still selected,
    // so the full list is all that differs from the call that succeeded.
    ranges.resize(16);
    kvshell::executeCommand(QStringLiteral("AddDrawPrioFromSelected"), gMainFormUnit, QString());
    EXPECT_EQ(ranges.size(), 16u);
    ranges = saved;
    panel->treeButton()->setChecked(true);
}

TEST(EditorAsMain, ThePriorityModeShowsItsColumnAndTintsTheBoxesOfLabelledParts)
{
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    ASSERT_NE(panel, nullptr);
    KvAnimation* run = openRun();
    ASSERT_NE(run, nullptr);
    partNamed(run, "body")->colorLabel = 0xffd04040u;
    partNamed(run, "skin")->colorLabel = 0xff40a0d0u;
    // The picture is compared with a stored one, so whatever changes its pixels is fixed first:
    // the dock's size here, then the selection, the current row and the width of the first column.
    QDockWidget* dock = showDock("obj_dock9", QSize(300, 220));
    ASSERT_NE(dock, nullptr);
    panel->prioButton()->setChecked(true);
    panel->treeWidget()->clearSelection();
    panel->treeWidget()->setCurrentItem(nullptr);
    panel->treeWidget()->header()->resizeSection(0, 160);
    QApplication::processEvents();
    EXPECT_FALSE(panel->treeWidget()->header()->isHidden());
    EXPECT_EQ(panel->treeWidget()->headerItem()->text(1), "Priority");
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(kvtest::compareGolden(shot, "parttree_prio.png"), "");
    panel->treeButton()->setChecked(true);
    dock->setFloating(false);
    dock->hide();
}

TEST(EditorAsMain, TheNoticeDockShowsOneRowOfEachLevel)
{
    NoticeListWidget* panel = gMainFormUnit->noticeList();
    ASSERT_NE(panel, nullptr);
    // The log's own lines stay out of the picture.
    gMainFormUnit->notifier()->SetLogCaptureEnable(false);
    // The order matters: capture is switched off, the timer's handler is run by hand so that
    // nothing it still has to deliver comes later, and only then is the list cleared. A late log
    // line would break the count of three.
    gMainFormUnit->notifier()->on_Timer_timeout();
    panel->on_ButtonClear_clicked();
    QDockWidget* dock = showDock("obj_dock8", QSize(480, 200));
    ASSERT_NE(dock, nullptr);
    panel->AddNotice("Loaded", KvNoticeListWidgetItemWidget::Information, "");
    panel->AddNotice("A cell is missing", KvNoticeListWidgetItemWidget::Warning, "");
    panel->AddNotice("The file could not be read", KvNoticeListWidgetItemWidget::Error, "");
    QApplication::processEvents();
    QListWidget* list = panel->listWidget();
    ASSERT_EQ(list->count(), 3);
    // Every row is stamped with the time it came; the picture shows a fixed one.
    for (int i = 0; i < list->count(); ++i)
        static_cast<KvNoticeListWidgetItem*>(list->item(i))->row()->SetTime("2026/01/02 03:04:05");
    // The new time texts are laid out and painted before the grab.
    QApplication::processEvents();
    EXPECT_EQ(kvtest::compareGolden(panel->grab().toImage(), "noticelist_dock.png"), "");
    // The list is emptied before capture is switched on again, so the three made-up notices do not
    // stay for later tests.
    panel->on_ButtonClear_clicked();
    gMainFormUnit->notifier()->SetLogCaptureEnable(true);
    dock->setFloating(true);
    dock->hide();
}

// The dock's rows are as high as their font needs with room for descenders, and a row's drag,
// its loop run by Qt, carries a picture of the row and moves the part where it is dropped.
TEST(EditorAsMain, ThePartTreesRowsFitTheirTextAndADraggedRowMovesItsPart)
{
    KvAnimation* run = openRun();
    ASSERT_NE(run, nullptr);
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    QDockWidget* dock = showDock("obj_dock9", QSize(260, 320));
    ASSERT_NE(dock, nullptr);
    panel->treeButton()->setChecked(true);
    QApplication::processEvents();
    KvSimpleTreeWidget* tree = panel->treeWidget();
    PartTreeItem* arm = panel->findItem(partNamed(run, "arm"));
    PartTreeItem* bone = panel->findItem(partNamed(run, "bone"));
    ASSERT_TRUE(arm && bone);
    // The metrics come from the font the row itself draws with. With a font height of 15, for
    // example, the row must be at least 17 high.
    const QFontMetrics metrics(arm->getText()->getFont());
    EXPECT_GE(tree->visualItemRect(arm).height(), metrics.height() + 2)
        << "a row as high as the font cuts the underscore of part_1";

    // The row's picture shows its text on an opaque ground.
    arm->updateThumb();
    const QImage thumb = arm->getThumb().toImage();
    ASSERT_FALSE(thumb.isNull());
    std::set<QRgb> colours;
    bool opaque = true;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) {
            colours.insert(thumb.pixel(x, y));
            // One pixel that is not fully opaque makes this false for good, so the whole picture
            // is covered.
            opaque = opaque && qAlpha(thumb.pixel(x, y)) == 255;
        }
    EXPECT_TRUE(opaque) << "a see-through picture shows as an empty box on a desktop";
    // A blank ground would give a single colour, so more than two mean that something is drawn on
    // it.
    EXPECT_GT(colours.size(), 2u) << "the picture holds the row's text";

    // Scrolling moves the rows within the viewport, so the rectangles are refreshed and the press
    // and drop points taken only after it.
    tree->scrollToItem(arm);
    arm->updateRect();
    bone->updateRect();
    QWidget* viewport = tree->viewport();
    const QPoint press = arm->getText()->calcRect().center();
    // The upper quarter of the row's left half: before the row.
    const QRect onto = tree->visualItemRect(bone);
    // The drop point lies a little inside the text but stays in the column's left half. With a
    // column 200 wide the limit is 96: a text starting at 60 gives 64, one starting at 120 gives
    // 96. A row at top 40 and 20 high gives y 45.
    const QPoint to(std::min(bone->getText()->calcRect().left() + 4, tree->columnWidth(0) / 2 - 4),
                    onto.top() + onto.height() / 4);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, press);
    bool dropped = false;
    // The first function starts the drag with mouse events, and the second acts while the drag's
    // own loop is running, when the first is still waiting inside a mouse move.
    const bool ran = kvtest::duringDrag(
        [&] {
            QTest::mousePress(viewport, Qt::LeftButton, {}, press);
            // Two pixels are less than Qt's default start distance for a drag and twenty are more,
            // so the second move is the one that starts it.
            QTest::mouseMove(viewport, press + QPoint(2, 0));
            QTest::mouseMove(viewport, press + QPoint(0, 20));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, press + QPoint(0, 20));
        },
        [&] {
            // The drag object is looked for among the tree's children, and the last one found is
            // the newest.
            const QList<QDrag*> drags = tree->findChildren<QDrag*>();
            if (!drags.isEmpty()) {
                EXPECT_FALSE(drags.last()->pixmap().isNull());
            }
            dropped = kvtest::dropOwnDrag(tree, viewport, to);
        });
    ASSERT_TRUE(ran) << "no drag could be started";
    QApplication::processEvents();
    EXPECT_TRUE(dropped);
    ASSERT_TRUE(partNamed(run, "arm") && partNamed(run, "bone"));
    // The same parent, with the bone as the arm's next sibling, means the arm was put before the
    // bone and not inside it.
    EXPECT_EQ(partNamed(run, "arm")->parent(), partNamed(run, "bone")->parent());
    EXPECT_EQ(partNamed(run, "arm")->nextSibling(), partNamed(run, "bone"));
}
