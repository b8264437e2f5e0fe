// The bookmark bar of a real main window: bookmarks made by commands and by drops, saved
// with the project and rebuilt from it, and followed to their targets.

#include "edit/controllers/currentpack.h"

#include "app/commands/commandprocessor.h"
#include "app/commands/windowcommands.h"
#include "foundation/qtsupport/stringresource.h"
#include "gui/qtsupport/menumanager.h"
#include "edit/controllers/controller.h"
#include "app/shell/bookmarkbar.h"
#include "app/shell/bookmarklinks.h"
#include "app/shell/mainformunit.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/tools/namewithiconeditdialog.h"
#include "app/profile/userprofile.h"
#include "edit/undo/undobuffermanager.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"
#include "model/anim/animation.h"
#include "model/cell/cellmap.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"
#include "model/undo/globalundobuffer.h"
#include "model/settings/bookmarksettings.h"

#include "gui/widgets/noticelistwidget.h"
#include "views/panels/noticelistwidget.h"
#include "xinput.h"

#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QScreen>
#include <QMimeData>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Sends named commands and Qt events to a MainFormUnit and checks what the bookmark bar, the
// project's dirty flag, the saved file and the undo stack show afterwards. The Bookmarks fixture
// builds the window first and the project second, then clears the dirty flag so that a change made
// by a test can be seen. Where a command would ask the user something, a test either installs its
// own views object through KvSetWindowCommandViews or arms a timer that answers the dialog once it
// opens. Bar items are held as plain pointers, so they must not be used once the item is deleted
// or its window is gone. Without a display the fixture tests are skipped.
bool hasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Goes through the command processor by command name, with a null first argument, so a test
// exercises the command's registration as well as its effect.
void run(const char* command, const QString& argument = {})
{
    qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, command, argument);
}

// A main window in a fresh layout folder with the fixture project current.
class Bookmarks : public ::testing::Test {
protected:
    // The order matters: layout folder and options first, then the window, then the project. A
    // skip or a failed assertion in here keeps the test body from running, but TearDown is still
    // called.
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // Removed before the window is built, so that no layout left by an earlier test is there
        // when it starts.
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        optionPath = KvOption::defaultFilePath();
        // The folder has to exist before the option file can be written in it. Removing a file
        // that is not there is no error, so a first run passes here too.
        std::filesystem::create_directories(std::filesystem::path(optionPath).parent_path());
        std::filesystem::remove(optionPath);
        KvOption::createFromFile(optionPath, KvFileObject::s_defaultFileIoOption);
        window = std::make_unique<MainFormUnit>(nullptr);
        pack = std::make_unique<edittest::CurrentPack>();
        ASSERT_TRUE(pack->loaded);
        pack->select("walk", nullptr);
        // Loading and selecting may have touched the flag. The tests read a set flag as proof of
        // their own change, so it has to start out false.
        pack->project->setDirty_(false);
        // As making the project current would.
        window->setBookmarkEnabled(true);
    }
    void TearDown() override
    {
        // The project goes before the window, the reverse of SetUp, and the undo manager is set up
        // anew once both are gone. After a skipped SetUp both pointers are null and the resets do
        // nothing.
        pack.reset();
        window.reset();
        KvUndoBufferManager::initManager();
    }
    KvBookmarkBar* bar() const { return window->bookmarkBar(); }
    // Gives the bookmarks and folders that lie on the bar itself. A folder's contents come from
    // getFoldItems, and bar()->items() also counts the end marker and the add-folder button. Each
    // call fills a new list, so one taken before a change can be compared with one taken after it.
    QList<KvBookmarkBarItem*> items() const
    {
        QList<KvBookmarkBarItem*> list;
        bar()->getBookmarkItems(list);
        return list;
    }
    // Null when the project has no cell map "hero"; the map is tested before it is searched.
    KvCell* cell() const
    {
        KvCellMap* map = pack->project->getCellMapByName("hero");
        return map ? map->findCellByName("body") : nullptr;
    }

    std::string optionPath;
    std::unique_ptr<MainFormUnit> window;
    std::unique_ptr<edittest::CurrentPack> pack;
};

} // namespace

TEST_F(Bookmarks, ATimeBookmarkMarksTheProjectAndIsSavedWithIt)
{
    // The frame set here comes back in the title: time 4 gives "Frame@4", and the hint is built
    // from the same animation and time.
    gController.SetCurrentTime(4);
    run("AddTimeBookmarkFromCurrent");
    EXPECT_TRUE(pack->project->isDirty());
    ASSERT_EQ(items().size(), 1);
    KvBookmarkBarItem* item = items()[0];
    EXPECT_EQ(item->getTitle(), "Frame@4");
    EXPECT_EQ(item->getIconId(), KvImageStore::Time);
    EXPECT_EQ(item->getHint(), KvBookmark::createCommonHintFromTime(pack->pack->anime("walk"), 4));

    run("SaveProject");
    const std::string saved = kvtest::readFile(pack->dir + "/game.kvpj");
    EXPECT_NE(saved.find("Frame@4"), std::string::npos) << saved;
    EXPECT_NE(saved.find(item->getBookmark().toString().toStdString().substr(0, 14)),
              std::string::npos);
    EXPECT_NE(saved.find("i-time"), std::string::npos);
    EXPECT_FALSE(pack->project->isDirty());
}

TEST_F(Bookmarks, TheBarReadBackFromTheProjectFileIsTheSameAfterARestart)
{
    // AddCellBookmarkFromCurrent further down works from the project's current cell, which
    // therefore has to be set first.
    pack->project->setCurrentCell(cell());
    run("AddAnimationBookmarkFromCurrent");
    KvBookmarkBarItem* folder = window->appendBookmarkFolder("Folder");
    folder->setIconId(KvImageStore::Draft);
    window->appendBookmark("inner one", KvBookmark::fromTime(pack->pack->anime("run"), 2), folder)
        ->setHint("first");
    run("AddCellBookmarkFromCurrent");
    // Added after the cell bookmark, yet it belongs in the folder: the parent argument decides the
    // place, not the order of the calls.
    window->appendBookmark("inner two", KvBookmark::fromAnimation(pack->pack->anime("walk")), folder);
    KvBookmarkBarSettings before;
    KvBookmarkBarToSettings(*window->bookmarkBar(), &before);
    // Three records on the bar: the animation bookmark, the folder and the cell bookmark. The two
    // inner bookmarks count in the folder's folds and not here.
    ASSERT_EQ(before.size(), 3u);
    EXPECT_TRUE(before.begin()->folds.empty());
    EXPECT_EQ(std::next(before.begin())->folds.size(), 2u);
    run("SaveProject");

    // A new start: the project closed, another window, the project read again from its file.
    const std::string dir = pack->dir;
    // The directory was copied on the line before because pack->dir goes away with the pack. The
    // project is released before the window, as in TearDown.
    pack.reset();
    window.reset();
    window = std::make_unique<MainFormUnit>(nullptr);
    auto* reopened = new KvProject(dir + "/game.kvpj");
    // The project becomes current before its file is read, and the controller receives it only
    // after the load has succeeded.
    setCurrentKvProject(reopened);
    ASSERT_TRUE(reopened->loadFromFile(dir + "/game.kvpj", KvFileIoOption()));
    gController.SetCurrentProject(reopened, false);
    EXPECT_TRUE(bar()->isEnabled());
    KvBookmarkBarSettings after;
    KvBookmarkBarToSettings(*window->bookmarkBar(), &after);
    // Settings are compared rather than items, since the buttons of the new window are other
    // objects than those of the first.
    EXPECT_EQ(after, before);
    // The items are fetched again: the pointer "folder" belongs to the bar of the window that was
    // destroyed above.
    ASSERT_EQ(items().size(), 3);
    EXPECT_EQ(items()[1]->getTitle(), "Folder");
    EXPECT_TRUE(items()[1]->isFolder());

    gController.SetCurrentProject(nullptr, false);
    EXPECT_FALSE(bar()->isEnabled()) << "no project, no bar";
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(Bookmarks, ADroppedCellLandsWhereTheDropPointSays)
{
    // The drop points are computed from widget sizes, so the window has to be on the screen and
    // laid out first.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pack->project->setCurrentCell(cell());
    KvBookmarkBarItem* mark = window->appendBookmark("mark", KvBookmark(), nullptr);
    KvBookmarkBarItem* folder = window->appendBookmarkFolder("folder");
    // A new button has no useful width until the bar has been laid out. The extra wait afterwards
    // gives the layout time to settle before positions are taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder->getWidget()->width() > 0; }, 5000));
    QTest::qWait(100);

    enum Where { folderMiddle, markRight, markLeft, end, addFolder };
    // Rows run in this order on the same bar, so each drop adds to what the earlier ones left. The
    // trace prints the enum's number: 0 is folderMiddle and 4 is addFolder.
    const struct {
        Where where;
        double x; // across the target's width
        bool accepted;
    } cases[] = {
        {folderMiddle, 0.5, true}, {markRight, 0.9, true}, {markLeft, 0.1, true},
        {end, 0.5, true},          {addFolder, 0.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.where));
        // The drop before this one left the project dirty, which would hide a drop that fails to
        // mark it.
        pack->project->setDirty_(false);
        // The two mark rows share one target and differ only in x: 0.9 falls near its right edge
        // and 0.1 near its left.
        KvBookmarkBarItem* target = c.where == folderMiddle ? folder
                                    : c.where == end        ? bar()->getEndMarker()
                                    : c.where == addFolder  ? bar()->getItemButtonAddFolder()
                                                            : mark;
        QWidget* w = target->getWidget();
        ASSERT_GT(w->width(), 0);
        // The events are sent to the bar, so the point has to be in the bar's coordinates. For a
        // target 80 pixels wide, x = 0.9 gives 72 from its left edge before the mapping.
        const QPoint at = w->mapTo(bar(), QPoint(int(w->width() * c.x), w->height() / 2));
        QMimeData mime;
        // The format alone marks this as a cell drag, as the data are empty. The cell expected
        // below, "Cell@body", is the current one set at the start.
        mime.setData(KvMimeType::Cell, QByteArray());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar(), &enter);
        // Entering is accepted for all five rows, the add-folder button included. The place under
        // the pointer is judged by the move event.
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
        if (!c.accepted) {
            // No drop follows a refused move, so a leave event ends this drag.
            QDragLeaveEvent leave;
            QApplication::sendEvent(bar(), &leave);
            continue;
        }
        const QList<KvBookmarkBarItem*> before = items();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar(), &drop);
        EXPECT_TRUE(pack->project->isDirty());
        QList<KvBookmarkBarItem*> children;
        folder->getFoldItems(children);
        const QList<KvBookmarkBarItem*> now = items();
        KvBookmarkBarItem* added = nullptr;
        if (c.where == folderMiddle) {
            // Exactly one child, because this row is the only one that drops into the folder.
            ASSERT_EQ(children.size(), 1);
            added = children.back();
            EXPECT_EQ(now, before) << "the bar itself is unchanged";
        } else {
            // The new item is found by difference: it is the one in the list now that was not
            // there before the drop.
            ASSERT_EQ(now.size(), before.size() + 1);
            for (KvBookmarkBarItem* i : now)
                if (!before.contains(i))
                    added = i;
            ASSERT_NE(added, nullptr);
            // Traced through the rows: the bar starts as mark, folder. The right drop lands at 1,
            // just after mark at 0. The left drop lands at 0 and pushes mark to 1. The end drop
            // makes five items and lands at 4.
            const qsizetype at = now.indexOf(added);
            const qsizetype markAt = now.indexOf(mark);
            if (c.where == markRight)
                EXPECT_EQ(at, markAt + 1);
            else if (c.where == markLeft)
                EXPECT_EQ(at, markAt - 1);
            else
                EXPECT_EQ(at, now.size() - 1) << "last of the bookmarks";
        }
        EXPECT_EQ(added->getTitle(), "Cell@body");
        EXPECT_EQ(added->getIconId(), KvImageStore::Cell);
    }
}

TEST_F(Bookmarks, FollowingALinkMakesItsTargetsCurrentAsFarAsTheyExist)
{
    KvAnimation* walk = pack->pack->anime("walk");
    // This local hides the run() helper inside the test, so no command can be sent by that name
    // here.
    KvAnimation* run = pack->pack->anime("run");
    // An animation made current opens at the frame it was left at.
    const int walkFrame = std::min(walk->lastFrame, walk->settings.frameCount - 1);
    // The rows build on each other. The second names a pack that does not exist, so the animation
    // stays "run" while the time still becomes 3. The fifth has no time and leaves 0 in place. In
    // the sixth "t=x" is no number and gives 0, and the cell made current by the fifth row stays
    // current.
    const struct {
        const char* link;
        KvAnimation* animation;
        int time;
        bool cell;
    } cases[] = {
        {"kelvora://link?ap=hero&a=run&t=5", run, 5, false},
        {"kelvora://link?ap=nope&a=walk&p=body&t=3", run, 3, false},
        {"kelvora://link?ap=hero&a=walk", walk, walkFrame, false},
        {"kelvora://link?ap=hero&a=run&t=0", run, 0, false},
        {"kelvora://link?cm=hero&c=body", run, 0, true},
        {"kelvora://link?ap=hero&a=walk&t=x", walk, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        KvGoToBookmark(KvBookmark(c.link, QUrl::TolerantMode));
        EXPECT_EQ(pack->project->currentAnimation(), c.animation);
        EXPECT_EQ(gController.getTime_(), c.time);
        // Checked both ways: a row with false fails if the cell has become current too early. It
        // also fails if cell() finds nothing while no cell is current, since two nulls are equal.
        EXPECT_EQ(pack->project->currentCell() == cell(), c.cell);
    }

    // A click on a bookmark button follows its link.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    KvBookmarkBarItem* item =
        window->appendBookmark("run@7", KvBookmark::fromTime(run, 7), nullptr);
    // Another animation is made current first, otherwise "run" would already be current from the
    // rows above and the click would prove nothing.
    pack->project->setCurrentAnimation(walk);
    QApplication::processEvents();
    QTest::mouseClick(item->getWidget(), Qt::LeftButton);
    EXPECT_EQ(pack->project->currentAnimation(), run);
    EXPECT_EQ(gController.getTime_(), 7);
}

// A notice's link is followed by a double click on its row, with the real pointer; a notice
// without one changes nothing.
TEST_F(Bookmarks, ADoubleClickOnANoticeFollowsItsLinkAndOneWithoutALinkDoesNothing)
{
    KvAnimation* walk = pack->pack->anime("walk");
    KvAnimation* run = pack->pack->anime("run");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QDockWidget* dock = window->dock(MainFormUnit::NoticeList);
    const QRect screen = window->screen()->availableGeometry();
    dock->setFloating(true);
    // Keeps the floating dock inside the screen and off its edges. With right 1919 and bottom 1079
    // it starts at 1459, 719 and leaves about 40 pixels to the right and 60 below.
    dock->setGeometry(screen.right() - 460, screen.bottom() - 360, 420, 300);
    dock->show();
    dock->raise();
    dock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    NoticeListWidget* notices = window->noticeList();
    notices->AddNotice("no link", KvNoticeListWidgetItemWidget::Warning, "");
    notices->AddNotice("to run", KvNoticeListWidgetItemWidget::Warning,
                       "kelvora://link?ap=hero&a=run&t=5");
    QApplication::processEvents();
    KvNoticeListWidget* list = notices->listWidget();
    ASSERT_EQ(list->count(), 2);
    // Named so that it lives until the test ends; an unnamed temporary would be gone before the
    // first click.
    const kvtest::XPointerScope pointer;
    // The real pointer works in screen coordinates, so the row's centre is mapped from the
    // viewport to global. The two clicks must follow closely enough to count as one double click,
    // hence the short settle between them and the longer one after.
    const auto doubleClick = [&](int row) {
        QListWidgetItem* item = list->item(row);
        const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(item).center());
        ASSERT_TRUE(kvtest::xMovePointer(at));
        kvtest::xSettle(100);
        ASSERT_TRUE(kvtest::xClick(1));
        kvtest::xSettle(60);
        ASSERT_TRUE(kvtest::xClick(1));
        kvtest::xSettle(300);
    };
    const auto link = [&](int row) {
        return static_cast<KvNoticeListWidgetItem*>(list->item(row))->GetLink();
    };
    // The order in which the list shows its notices is not assumed. If row 0 has no link, plain is
    // 0 and the linked row is 1 - 0 = 1; otherwise the two are swapped.
    const int plain = link(0).empty() ? 0 : 1;
    // With "walk" current, a wrongly followed notice and a properly followed one both show as a
    // change to another animation.
    pack->project->setCurrentAnimation(walk);
    doubleClick(plain);
    EXPECT_EQ(pack->project->currentAnimation(), walk);
    doubleClick(1 - plain);
    EXPECT_EQ(pack->project->currentAnimation(), run);
    EXPECT_EQ(gController.getTime_(), 5);
    dock->hide();
}

TEST_F(Bookmarks, FolderEditAndDeleteCommandsWorkOnTheCurrentItem)
{
    KvBookmarkBarItem* first = window->appendBookmark("first", KvBookmark(), nullptr);
    window->appendBookmark("second", KvBookmark(), nullptr);
    // DeleteBookmark acts on the bar's current item, so this choice decides which button goes. The
    // pointer "first" must not be used after the command.
    bar()->setCurrentItem(first);
    run("DeleteBookmark");
    EXPECT_TRUE(pack->project->isDirty());
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0]->getTitle(), "second");
    // The EditBookmark below relies on this: the deletion leaves no current item, and the
    // neighbour does not take its place.
    EXPECT_EQ(bar()->currentItem(), nullptr);

    // The name box is closed without an answer.
    struct Cancelled : IKvWindowCommandViews {
        bool inputBox(const QString&, const QString&, const QString&, int, QString*) override
        {
            ++asked;
            return false;
        }
        int asked = 0;
    } cancelled;
    // The scope is declared after the object whose address it passes on, so it ends first and the
    // commands never see a destroyed object.
    kvtest::HookScope scope(&KvSetWindowCommandViews, &cancelled);
    pack->project->setDirty_(false);
    run("EditBookmark");
    EXPECT_FALSE(pack->project->isDirty()) << "nothing edited without a current item";
    run("AddBookmarkFolder");
    // One question for two commands: EditBookmark gave up before asking, and AddBookmarkFolder
    // asked once and got false.
    EXPECT_EQ(cancelled.asked, 1);
    EXPECT_FALSE(pack->project->isDirty()) << "the name box was not answered";
    EXPECT_EQ(items().size(), 1);

    bar()->clearBookmarkItem();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(bar()->items().size(), 2) << "the end marker and the add-folder button stay";
}

// A plain TEST, without the fixture, because the case needs the window pointer to be null. A
// window left over from another test would make the first assertion fail.
TEST(BookmarkInstall, TheProjectSaveReadsTheBarOnlyWhileAWindowExists)
{
    ASSERT_EQ(gMainFormUnit, nullptr);
    const auto& read = KvGetFileSetHooks().bookmarkBarToSettings;
    ASSERT_TRUE(read) << "filled by the editor's install";
    KvBookmarkBarSettings settings;
    // One record that must come through untouched. If the read emptied the settings when there is
    // no bar, the size would be 0 and a save would lose the bookmarks.
    settings.emplace_back();
    settings.back().title = "kept";
    read(&settings);
    ASSERT_EQ(settings.size(), 1u) << "without a window the record stays";
    EXPECT_EQ(settings.front().title, "kept");
}

TEST_F(Bookmarks, MovedButtonsGoIntoFoldersOutOfThemOrAlongTheBar)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    KvBookmarkBarItem* a = window->appendBookmark("a", KvBookmark(), nullptr);
    KvBookmarkBarItem* folder = window->appendBookmarkFolder("folder");
    KvBookmarkBarItem* other = window->appendBookmarkFolder("other");
    KvBookmarkBarItem* inner = window->appendBookmark("inner", KvBookmark(), folder);
    KvBookmarkBarItem* inner2 = window->appendBookmark("inner2", KvBookmark(), folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->getWidget()->width() > 0; }, 5000));
    // Sends the bar the event that ends a button drag, with the point in the target's own
    // coordinates. The fraction x picks the part of the target that is hit, so 0.5 is its middle.
    auto moveOnto = [&](KvBookmarkBarItem* moved, KvBookmarkBarItem* target, double x) {
        QWidget* w = target->getWidget();
        KvToolBarEndDragDropEvent drop(moved, target, QPoint(int(w->width() * x), 1));
        QApplication::sendEvent(bar(), &drop);
    };
    auto children = [](KvBookmarkBarItem* f) {
        QList<KvBookmarkBarItem*> list;
        f->getFoldItems(list);
        return list;
    };

    moveOnto(a, other, 0.5);
    EXPECT_EQ(children(other), QList<KvBookmarkBarItem*>{a});
    EXPECT_EQ(items(), (QList<KvBookmarkBarItem*>{folder, other}));

    // A drop near a folder's left edge puts the button beside the folder and not in it, even when
    // the button comes from that same folder.
    moveOnto(inner, folder, 0.1);
    EXPECT_TRUE(children(folder) == QList<KvBookmarkBarItem*>{inner2}) << "out of its folder";
    EXPECT_EQ(items(), (QList<KvBookmarkBarItem*>{inner, folder, other}));
    EXPECT_EQ(inner->getParentFolderItem(), nullptr);

    // The middle of a folder takes a bookmark in but not another folder. The moved folder lands
    // after the target instead, so inner, folder, other becomes inner, other, folder.
    moveOnto(folder, other, 0.5);
    EXPECT_EQ(items(), (QList<KvBookmarkBarItem*>{inner, other, folder})) << "a folder only moves";
    EXPECT_EQ(folder->getParentFolderItem(), nullptr);

    // Inside an open list only the display order changes.
    moveOnto(inner, folder, 0.5);
    // A bookmark dropped on a folder goes to the end of its contents, which gives the order that
    // the reordering below starts from.
    ASSERT_EQ(children(folder), (QList<KvBookmarkBarItem*>{inner2, inner}));
    KvBookmarkBarMenu* list = folder->menu();
    ASSERT_NE(list, nullptr);
    // Goes to the folder's open list and not to the bar. The point lies at the top of inner2, so
    // inner is shown before it.
    KvToolBarEndDragDropEvent reorder(inner, inner2, QPoint(1, 0));
    QApplication::sendEvent(list, &reorder);
    EXPECT_EQ(list->widgets(), (QList<QWidget*>{inner->getWidget(), inner2->getWidget()}));
    EXPECT_EQ(children(folder), (QList<KvBookmarkBarItem*>{inner2, inner})) << "saved order stays";
}

// The window commands on a real main window: the menu check marks of the pane commands and
// the window's own state.
TEST_F(Bookmarks, PaneCommandsSetTheirMenuCheckMarksAndWindowCommandsTheWindowState)
{
    // The check mark has to follow what showPaneToggle returns, so the test changes "shown"
    // between the two commands to see both states.
    struct Panes : IKvWindowCommandViews {
        bool showPaneToggle(const QString&) override { return shown; }
        bool shown = true;
    } panes;
    kvtest::HookScope scope(&KvSetWindowCommandViews, &panes);
    QAction* action = qtliblayer::menuManager->findActionItem("ShowAttribute");
    ASSERT_NE(action, nullptr);
    // The menus do not make their toggle entries checkable yet.
    action->setCheckable(true);
    run("ShowAttribute");
    EXPECT_TRUE(action->isChecked());
    panes.shown = false;
    run("ShowAttribute");
    EXPECT_FALSE(action->isChecked());

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    run("ToggleFullScreen");
    // The window state is a set of flags, so single bits are tested rather than the whole value.
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    run("ToggleFullScreen");
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    run("ZoomWindow");
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(Bookmarks, ANewFolderFollowsTheCurrentItemAndAnEditTakesTheDialogsAnswer)
{
    struct Boxes : IKvWindowCommandViews {
        bool inputBox(const QString&, const QString&, const QString& text, int maxLength,
                      QString* result) override
        {
            // Keeps what the command proposed, so the default name and the length limit can be
            // checked after the box has closed.
            proposed = text;
            length = maxLength;
            *result = "Group";
            return true;
        }
        bool nameWithIconEdit(QWidget*, const QString&, int* icon, QString* name, int,
                              int catalogue) override
        {
            // One entry per call, in order, which lets the last check tell the bookmark's edit
            // from the folder's.
            catalogues.push_back(catalogue);
            *icon = KvImageStore::Draft;
            *name = "renamed";
            return true;
        }
        QString proposed;
        int length = 0;
        std::vector<int> catalogues;
    } boxes;
    kvtest::HookScope scope(&KvSetWindowCommandViews, &boxes);
    KvBookmarkBarItem* first = window->appendBookmark("first", KvBookmark(), nullptr);
    KvBookmarkBarItem* second = window->appendBookmark("second", KvBookmark(), nullptr);
    // The new folder goes directly after the current item: with "first" current the bar becomes
    // first, Group, second.
    bar()->setCurrentItem(first);
    run("AddBookmarkFolder");
    EXPECT_EQ(boxes.proposed, "NewFolder");
    EXPECT_EQ(boxes.length, 256);
    EXPECT_TRUE(pack->project->isDirty());
    ASSERT_EQ(items().size(), 3);
    EXPECT_EQ(items()[0], first);
    EXPECT_EQ(items()[1]->getTitle(), "Group");
    EXPECT_TRUE(items()[1]->isFolder());
    EXPECT_EQ(items()[2], second);

    // Cleared so that the edit has to set the flag itself; adding the folder had already set it.
    pack->project->setDirty_(false);
    bar()->setCurrentItem(second);
    run("EditBookmark");
    EXPECT_TRUE(pack->project->isDirty());
    EXPECT_EQ(second->getTitle(), "renamed");
    EXPECT_EQ(second->getIconId(), KvImageStore::Draft);
    bar()->setCurrentItem(items()[1]);
    run("EditBookmark");
    EXPECT_EQ(boxes.catalogues, (std::vector<int>{4112, 32})) << "bookmark, then folder icons";
}

TEST_F(Bookmarks, ANewFolderFromTheLastBookmarkFollowsItBeforeTheBarsOwnButtons)
{
    struct Boxes : IKvWindowCommandViews {
        bool inputBox(const QString&, const QString&, const QString&, int, QString* result) override
        {
            *result = "Group";
            return true;
        }
    } boxes;
    kvtest::HookScope scope(&KvSetWindowCommandViews, &boxes);
    KvBookmarkBarItem* first = window->appendBookmark("first", KvBookmark(), nullptr);
    KvBookmarkBarItem* last = window->appendBookmark("last", KvBookmark(), nullptr);
    // The last bookmark is the edge case: what follows it on the bar is no bookmark but one of the
    // bar's own two buttons.
    bar()->setCurrentItem(last);
    run("AddBookmarkFolder");
    ASSERT_EQ(items().size(), 3);
    EXPECT_EQ(items()[0], first);
    EXPECT_EQ(items()[1], last);
    EXPECT_EQ(items()[2]->getTitle(), "Group");
    const QList<KvToolBarItem*> all = bar()->items();
    // Three bookmark items and the bar's own two. The folder must be at index 2, and the own
    // buttons after it in either order.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[2], items()[2]) << "the folder lies before the end marker and the add-folder button";
    EXPECT_GT(all.indexOf(bar()->getItemButtonAddFolder()), 2);
    EXPECT_GT(all.indexOf(bar()->getEndMarker()), 2);
}

TEST_F(Bookmarks, TheContextMenuOffersTheBookmarkCommandsExceptOnTheAddFolderButton)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    KvBookmarkBarItem* mark = window->appendBookmark("mark", KvBookmark(), nullptr);
    QStringList offered;
    int menus = 0;
    QTimer watch;
    // Polls for an open popup, so a menu that runs its own event loop can be read and closed from
    // inside that loop. Without the close, such a menu would hold up the test.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<PopupMenu*>(QApplication::activePopupWidget())) {
            ++menus;
            for (KvMenuAction* a : menu->createdActions())
                offered << a->getCommand();
            menu->close();
        }
    });
    watch.start(5);
    // The event is sent straight to the widget, with the same point given in local and in global
    // coordinates, so the real pointer is not needed.
    auto rightClick = [](QWidget* w) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &event);
    };
    rightClick(bar()->getItemButtonAddFolder()->getWidget());
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(bar()->currentItem(), nullptr);
    rightClick(mark->getWidget());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(bar()->currentItem(), mark) << "kept for the menu's commands";
    EXPECT_EQ(offered, (QStringList{"EditBookmark", "DeleteBookmark", "AddBookmarkFolder"}));
}

namespace {

// Answers the next name-with-icon dialog once it shows.
void whenNameWithIcon(std::function<void(NameWithIconEditDialog*)> answer)
{
    // Has to be called before the command that opens the dialog, because a modal dialog holds the
    // caller until it closes. The timer looks every 10 ms and stops before it answers, so one call
    // serves one dialog. It is deleted later because its own slot is still running.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* d = qobject_cast<NameWithIconEditDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(d);
        }
    });
    timer->start(10);
}

} // namespace

// This test installs no views of its own, so the commands open the real dialog and the timer
// answers it.
TEST_F(Bookmarks, TheInstalledViewsEditAndAddFoldersInTheNameWithIconDialog)
{
    KvBookmarkBarItem* item = window->appendBookmark("first", KvBookmark(), nullptr);
    item->setIconId(KvImageStore::Draft);
    bar()->setCurrentItem(item);
    QString title, shownName;
    int shownIcon = -1, maxLength = 0;
    // Captures locals by reference, which holds because the dialog is answered while run() below
    // is still waiting in this function.
    whenNameWithIcon([&](NameWithIconEditDialog* d) {
        title = d->windowTitle();
        shownName = d->getName();
        shownIcon = d->getIconId();
        maxLength = d->nameEdit()->maxLength();
        d->setName(QStringLiteral("renamed"));
        // The name was changed just before, so Cancel has to discard a real edit.
        QTest::mouseClick(d->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    run("EditBookmark");
    EXPECT_EQ(shownName, QStringLiteral("first"));
    EXPECT_EQ(shownIcon, KvImageStore::Draft);
    EXPECT_EQ(maxLength, 256);
    // Compared with the string resource and not with a fixed text, so the check holds in whatever
    // language the resource gives.
    EXPECT_EQ(title, qtliblayer::qtlStringResource::getTextsString("Edit"));
    EXPECT_EQ(item->getTitle(), QStringLiteral("first")) << "cancelled";

    whenNameWithIcon([](NameWithIconEditDialog* d) {
        d->setName(QStringLiteral("renamed"));
        d->setIconId(KvImageStore::Folder);
        QTest::mouseClick(d->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    run("EditBookmark");
    EXPECT_EQ(item->getTitle(), QStringLiteral("renamed"));
    EXPECT_EQ(item->getIconId(), KvImageStore::Folder);

    whenNameWithIcon([&](NameWithIconEditDialog* d) {
        shownName = d->getName();
        d->setName(QStringLiteral("Group"));
        QTest::mouseClick(d->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Calls the bar's click handler directly for the add-folder button, a second way to a new
    // folder besides the AddBookmarkFolder command.
    bar()->onItemClicked(bar()->getItemButtonAddFolder());
    EXPECT_EQ(shownName, QStringLiteral("NewFolder"));
    ASSERT_EQ(items().size(), 2);
    // The folder stands at index 1 because "first", at 0, is the current item as well as the last
    // bookmark.
    EXPECT_EQ(items()[1]->getTitle(), QStringLiteral("Group"));
    EXPECT_TRUE(items()[1]->isFolder());
}

// Each bookmark made from the current object is one undo step: undo takes the button and
// the modified mark away, the file saves the same bytes as before, and redo brings both back.
// A folder made after it is a step of its own.
TEST_F(Bookmarks, ABookmarkFromTheCurrentObjectIsOneStepThatUndoTakesBack)
{
    ASSERT_NE(gUndoBuffer, nullptr);
    // Animation, part, cell and time are all set here, since the four commands of the loop each
    // take a different one of them.
    pack->select("walk", "body");
    pack->project->setCurrentCell(cell());
    gController.SetCurrentTime(3);
    // Saved before the first bookmark, so undo has a clean state to return to and the file's bytes
    // can serve as the reference.
    run("SaveProject");
    ASSERT_FALSE(pack->project->isDirty());
    const std::string saved = kvtest::readFile(pack->dir + "/game.kvpj");
    for (const char* command : {"AddAnimationBookmarkFromCurrent", "AddCellBookmarkFromCurrent",
                                "AddPartBookmarkFromCurrent", "AddTimeBookmarkFromCurrent"}) {
        SCOPED_TRACE(command);
        // Read anew in each round and compared as a difference: from a depth of 0 the command
        // gives 1 and the undo gives 0 again.
        const size_t depth = gUndoBuffer->undoStack().size();
        run(command);
        ASSERT_EQ(items().size(), 1);
        EXPECT_EQ(gUndoBuffer->undoStack().size(), depth + 1);
        EXPECT_TRUE(pack->project->isDirty());
        // The title is copied because undo removes the button, and redo may bring back another
        // object.
        const QString title = items()[0]->getTitle();

        run("Undo");
        EXPECT_TRUE(items().isEmpty());
        EXPECT_EQ(gUndoBuffer->undoStack().size(), depth);
        EXPECT_FALSE(pack->project->isDirty());
        run("SaveAll");
        EXPECT_EQ(kvtest::readFile(pack->dir + "/game.kvpj"), saved);

        run("Redo");
        ASSERT_EQ(items().size(), 1);
        EXPECT_EQ(items()[0]->getTitle(), title);
        EXPECT_TRUE(pack->project->isDirty());
        // Leaves the bar empty and the project unmodified, which the next command's checks for one
        // item and a changed flag depend on.
        run("Undo");
        EXPECT_FALSE(pack->project->isDirty());
    }

    // Every change of the bar is its own step: undo takes the last one back, not the ones
    // before it with it.
    struct Boxes : IKvWindowCommandViews {
        bool inputBox(const QString&, const QString&, const QString&, int, QString* result) override
        {
            *result = "Group";
            return true;
        }
    } boxes;
    kvtest::HookScope scope(&KvSetWindowCommandViews, &boxes);
    const size_t depth = gUndoBuffer->undoStack().size();
    run("AddAnimationBookmarkFromCurrent");
    ASSERT_EQ(items().size(), 1);
    bar()->setCurrentItem(items()[0]);
    run("AddBookmarkFolder");
    ASSERT_EQ(items().size(), 2);
    // Two commands, two steps. If they were merged into one, the first undo below would remove the
    // bookmark along with the folder.
    EXPECT_EQ(gUndoBuffer->undoStack().size(), depth + 2);
    run("Undo");
    ASSERT_EQ(items().size(), 1);
    EXPECT_FALSE(items()[0]->isFolder());
    // Still modified, because the bookmark that remains is not in the saved file. The flag clears
    // only when the second undo reaches the saved state.
    EXPECT_TRUE(pack->project->isDirty());
    run("Undo");
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(pack->project->isDirty());
}
