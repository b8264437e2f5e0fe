// Backups in the running editor: the timer started by the first paint under the root the
// project commands' services use, and the two backup dialogs as the commands open them.
#include "app/commands/projectservices.h"
#include "app/preferences/backupselectordialog.h"
#include "app/preferences/backupsettingdialog.h"
#include "app/shell/startup/fatalerror.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/preferences/backup.h"
#include "gui/qtsupport/menumanager.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/message/message.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "programfixture.h"
#include "support/messageboxanswers.h"
#include "support/wholefile.h"
#include "xinput.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

TEST(EditorAsMain, TheFirstPaintStartedTheAutomaticBackupUnderTheServicesRoot)
{
    KvAutoBackup* backup = gAutoBackup;
    ASSERT_TRUE(backup);
    EXPECT_TRUE(backup->started());
    // The timer writes under savePath and the project commands look under backupFolder. If the two
    // differed, the commands would not find the backups that the timer made.
    EXPECT_EQ(KvGetProjectServices().backupFolder(), backup->savePath());
    EXPECT_TRUE(std::filesystem::is_directory(backup->savePath()));
}

// Runs step once on the first shown modal window of class T; false from the returned
// flag until then.
template <class T> std::shared_ptr<bool> onShown(std::function<void(T&)> step)
{
    // Has to be called before the command that opens the window, because a modal window blocks its
    // caller and the step can then run only from a timer inside that window's event loop. The flag
    // is shared, as both the caller and the timer's function hold it.
    auto shown = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step, shown] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        // Stopped before the step runs: the step may open another modal window, whose event loop
        // would otherwise fire this timer again. It is deleted later because its own signal is
        // still being delivered.
        timer->stop();
        timer->deleteLater();
        *shown = true;
        step(*window);
    });
    timer->start();
    return shown;
}

TEST(EditorAsMain, TheBackupSettingsCommandShowsItsDialogOverTheMainWindow)
{
    QWidget* parent = nullptr;
    const auto shown = onShown<BackupSettingDialog>([&](BackupSettingDialog& d) {
        parent = d.parentWidget();
        // The automatic backup stands still while its settings are open. It is compared with the
        // option again after the dialog has closed.
        EXPECT_FALSE(gAutoBackup->started());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Returns only when the dialog is closed, so the values that the step stored can be read on
    // the next lines.
    kvshell::executeCommand(QStringLiteral("OpenBackupSetting"), gMainFormUnit, QString());
    EXPECT_TRUE(*shown);
    EXPECT_EQ(parent, gMainFormUnit);
    EXPECT_EQ(gAutoBackup->started(), KvOption::getInstance()->backupSettings.enabled);
}

TEST(EditorAsMain, RestoreFromBackupOpensTheManagerWhoseSettingsButtonOpensTheSettingsOverIt)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-backups";
    // The test works on a copy of the fixture. What an earlier run left has to go first, because
    // copying onto existing files without an overwrite option is an error.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    ASSERT_TRUE(gController.getProject());

    // The File menu's item of the command.
    QAction* menuItem = nullptr;
    // Collects the texts of the actions with this command, so that a failure shows what was found
    // instead.
    QString texts;
    for (QAction* action : gMainFormUnit->findChildren<QAction*>()) {
        if (action->data().value<commandVar>().command != QStringLiteral("OpenBackupSelector"))
            continue;
        texts += action->text() + QLatin1Char('|');
        if (action->text().startsWith(QStringLiteral("Restore from Backup")))
            menuItem = action;
    }
    ASSERT_TRUE(menuItem) << texts.toStdString();
    ASSERT_TRUE(menuItem->isEnabled());

    // Both pointers are used after the dialogs have closed, so they are only compared and not
    // followed.
    QWidget* manager = nullptr;
    QWidget* settingsParent = nullptr;
    const auto shown = onShown<BackupSelectorDialog>([&](BackupSelectorDialog& d) {
        manager = &d;
        // Armed before the click, because the click on the settings button does not return until
        // the second dialog is closed. The outer step then goes on and closes the manager.
        onShown<BackupSettingDialog>([&](BackupSettingDialog& s) {
            settingsParent = s.parentWidget();
            s.close();
        });
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnSettings")), Qt::LeftButton);
        d.close();
    });
    menuItem->trigger();
    EXPECT_TRUE(*shown);
    EXPECT_TRUE(manager);
    EXPECT_EQ(settingsParent, manager);
}

KvAnimePack* openPack() { return kvprogram::openedPack(); }

// A click of the left button through the X server at the point of the widget, as the user
// clicks; the pointer is put back afterwards.
bool xClickAt(QWidget* widget, QPoint at)
{
    kvtest::XPointerScope pointer;
    // Gives up when the pointer cannot be moved, since a click would then land on whatever lies
    // under it.
    if (!kvtest::xMovePointer(widget->mapToGlobal(at)))
        return false;
    kvtest::xSettle(100);
    const bool clicked = kvtest::xClick(1);
    kvtest::xSettle(200);
    return clicked;
}

// The File menu's item of the command.
QAction* fileMenuItem(const QString& command, const QString& text)
{
    // The start of the text is enough, so an ending such as "..." does not matter. The first match
    // is returned, and null when there is none.
    for (QAction* action : gMainFormUnit->findChildren<QAction*>())
        if (action->data().value<commandVar>().command == command && action->text().startsWith(text))
            return action;
    return nullptr;
}


// The crash write of this editor with the current animation renamed, dated time; the files on
// disk stay as they were. The index's path.
std::string crashBackupRenamingRunTo(const std::string& name, std::time_t time)
{
    // Needs an open pack with a current animation. The new name exists only in memory, which gives
    // the crash write something unsaved to keep. A step that fails gives an empty path, which the
    // callers have to check.
    KvAnimePack* pack = openPack();
    if (!pack || !gModelController.ChangeAnimationName(name))
        return {};
    const std::string folder = kvfatal::writeCrashBackup();
    KvBackupInfo info;
    const std::string index = folder + "KvBackupInfo.json";
    if (folder.empty() || !info.loadFromFile(index))
        return {};
    // Two backups made in the same second would have no clear order. Setting the time by hand puts
    // them 120 and 60 seconds back, so it is certain which one is offered first.
    info.time = time;
    return info.saveToFile(index) ? index : std::string();
}

KvBackupInfo indexAt(const std::string& path)
{
    // A file that cannot be read marks the test as failed but does not stop it; the caller then
    // gets a KvBackupInfo as the failed read left it.
    KvBackupInfo info;
    EXPECT_TRUE(info.loadFromFile(path)) << path;
    return info;
}

// The settings dialog as the user meets it over an edited project: "Back up now" writes an
// automatic backup of the unsaved files at once, the interval names its unit, and Close closes
// the dialog with the settings applied.
TEST(EditorAsMain, TheBackupSettingsBackUpNowButtonWritesABackupAndItsCloseButtonClosesIt)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-backupnow";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    const std::string path = dir + "/game.kvpj";
    ASSERT_TRUE(kvprogram::openRunAnimation(path));
    ASSERT_TRUE(gModelController.ChangeAnimationName("dash"));
    const std::string backups = gAutoBackup->savePath();
    std::vector<std::string> before;
    // Earlier runs may have left backups of the same path, so the test compares with this list and
    // not with zero.
    KvGetBackup(path, backups, before);

    QString label;
    bool labelWhole = false;
    bool enabled = false;
    std::vector<std::string> afterClick;
    // The step stores what it sees and the checks follow after the dialog. An assert in here would
    // leave the step with the dialog still open, and the command below would not return.
    const auto shown = onShown<BackupSettingDialog>([&](BackupSettingDialog& d) {
        auto* interval = d.findChild<QLabel*>(QStringLiteral("Interval_Label"));
        if (interval) {
            label = interval->text();
            // A label narrower than its size hint would show its text cut off.
            labelWhole = interval->width() >= interval->sizeHint().width();
        }
        auto* now = d.findChild<QPushButton*>(QStringLiteral("BackupNowButton"));
        auto* close = d.findChild<QPushButton*>(QStringLiteral("CloseButton"));
        // Without the buttons the dialog is closed at once, so that the test fails on the checks
        // below and does not hang.
        if (!now || !close) {
            d.close();
            return;
        }
        enabled = now->isEnabled();
        QTest::mouseClick(now, Qt::LeftButton);
        // Listed straight after the click and without waiting, so the backup has to be complete
        // when the click returns.
        KvGetBackup(path, backups, afterClick);
        QTest::qWait(300);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    kvshell::executeCommand(QStringLiteral("OpenBackupSetting"), gMainFormUnit, QString());
    ASSERT_TRUE(*shown);
    EXPECT_EQ(label.toStdString(), "Interval (minutes)");
    EXPECT_TRUE(labelWhole);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Close closed it";
    EXPECT_EQ(gAutoBackup->started(), KvOption::getInstance()->backupSettings.enabled);

    ASSERT_EQ(afterClick.size(), before.size() + 1);
    // The list has the newest backup first, so the front is the one that the button made.
    const KvBackupInfo made = indexAt(afterClick.front());
    EXPECT_EQ(made.trigger, KvBackupInfo::Auto);
    const auto pack = std::find_if(made.files.begin(), made.files.end(),
                                   [&](const KvBackupInfo::FileInfo& f) { return f.orgPath == dir + "/hero.kvae"; });
    ASSERT_NE(pack, made.files.end());
    // An index names its copies relative to its own folder, while orgPath is the full path of the
    // project's file. The copy is found through the second and read through the first.
    const std::string copy =
        kvtest::readFile(std::filesystem::path(afterClick.front()).parent_path().string() + "/" + pack->filename);
    EXPECT_NE(copy.find("<name>dash</name>"), std::string::npos);
    // A backup is no save.
    EXPECT_TRUE(openPack()->isDirty());
    // With both flags cleared, CloseProject finds nothing unsaved, and the new name is dropped.
    openPack()->setDirty_(false);
    gController.getProject()->setDirty_(false);
    kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QString());
}

TEST(EditorAsMain, OpeningAProjectOffersItsCrashBackupsOldestFirstAndYesRestoresAfterASafetyCopy)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-crashoffer";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    const std::string path = dir + "/game.kvpj";
    ASSERT_TRUE(kvprogram::openRunAnimation(path));
    const std::time_t now = std::time(nullptr);
    const std::string older = crashBackupRenamingRunTo("dash", now - 120);
    const std::string newer = crashBackupRenamingRunTo("sprint", now - 60);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    // What the crash left unsaved is gone, as at the next start.
    openPack()->setDirty_(false);
    gController.getProject()->setDirty_(false);
    const std::string before = kvtest::readFile(dir + "/hero.kvae");
    const std::string backups = gAutoBackup->savePath();

    // No: the older one is marked seen and nothing else changes.
    {
        kvtest::MessageBoxAnswers said;
        // One answer for one box. Two crash backups are waiting, but an opening offers only the
        // older one, so the newer one must still be unconfirmed afterwards.
        said.answers = {KvQueryResult_No};
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(path));
        ASSERT_EQ(said.shown.size(), 1u);
        EXPECT_TRUE(indexAt(older).confirmed);
        EXPECT_FALSE(indexAt(older).applied);
        EXPECT_FALSE(indexAt(newer).confirmed);
        EXPECT_EQ(kvtest::readFile(dir + "/hero.kvae"), before);
    }

    // Yes on the newer one: a full automatic copy of the files first, then the restore and
    // the project opened again.
    std::vector<std::string> listed;
    // Counted just before the restore, so that the safety copy shows up as exactly one more.
    KvGetBackup(path, backups, listed);
    const size_t count = listed.size();
    {
        kvtest::MessageBoxAnswers said;
        said.answers = {KvQueryResult_Yes};
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(path));
        ASSERT_EQ(said.shown.size(), 1u);
        // The project is opened again from the event loop, after the command may have returned.
        // The animation "sprint" exists only in the newer backup, so finding it proves that the
        // restored file was read.
        EXPECT_TRUE(QTest::qWaitFor([] {
            KvAnimePack* pack = openPack();
            return pack && pack->anime("sprint");
        }, 10000));
        // Counted again after the wait: opening the restored project must not bring up a second
        // offer.
        EXPECT_EQ(said.shown.size(), 1u);
    }
    const KvBackupInfo restored = indexAt(newer);
    EXPECT_TRUE(restored.applied);
    EXPECT_TRUE(restored.confirmed);
    // Only the renamed pack was unsaved, so the crash backup holds that one file, and the file on
    // disk has to equal its copy.
    ASSERT_EQ(restored.files.size(), 1u);
    EXPECT_EQ(kvtest::readFile(dir + "/hero.kvae"),
              kvtest::readFile(std::filesystem::path(newer).parent_path().string() + "/" + restored.files[0].filename));

    listed.clear();
    KvGetBackup(path, backups, listed);
    ASSERT_EQ(listed.size(), count + 1);
    // Newest first: the safety copy.
    const KvBackupInfo safety = indexAt(listed.front());
    EXPECT_EQ(safety.trigger, KvBackupInfo::Auto);
    EXPECT_EQ(safety.type, KvBackupInfo::Full);
    EXPECT_EQ(safety.comment, KvGetMessageDirect_("BackupCommentBeforeApplyCrashBackup"));
    const auto copied = std::find_if(safety.files.begin(), safety.files.end(),
                                     [&](const KvBackupInfo::FileInfo& f) { return f.orgPath == dir + "/hero.kvae"; });
    // The safety copy holds hero.kvae as it was before the restore. Had it been made afterwards,
    // it would hold "sprint" and the old state would be lost.
    ASSERT_NE(copied, safety.files.end());
    EXPECT_EQ(kvtest::readFile(std::filesystem::path(listed.front()).parent_path().string() + "/" + copied->filename),
              before);

    // Both seen: the next opening asks nothing.
    {
        kvtest::MessageBoxAnswers said;
        // No answer is prepared here, so the recorded list has to stay empty.
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(path));
        EXPECT_TRUE(said.shown.empty());
    }
    ASSERT_TRUE(openPack());
    EXPECT_TRUE(openPack()->anime("sprint"));
    kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QString());
}

} // namespace

namespace {

// The restore after a crash: a cell map and an animation pack made since the last save, the
// automatic backup written, the editor gone before the save. The next open reads the project
// as saved, without them; File > Restore from Backup..., the automatic Diff backup's row,
// Apply: the backup applies without a box, and the project opens again with both.
TEST(EditorAsMain, RestoringTheAutomaticBackupAfterACrashBringsBackTheFilesMadeSinceTheLastSave)
{
    namespace fs = std::filesystem;
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-newfiles";
    fs::remove_all(dir);
    fs::copy(KV_FIXTURES_DIR "/shell", dir, fs::copy_options::recursive);
    const std::string path = dir + "/game.kvpj";
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(path));
    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    const std::string saved = kvtest::readFile(path);
    // Each new file starts as a copy of the fixture of its kind, weapons.kvce from hero.kvce and
    // swing.kvae from hero.kvae. It has to be on disk for loadResource and is then removed, so
    // that it lives only in the open project, marked as changed.
    for (const char* name : {"weapons.kvce", "swing.kvae"}) {
        const std::string made = dir + "/" + name;
        kvtest::writeFile(made, kvtest::readFile(dir + (fs::path(name).extension() == ".kvce" ? "/hero.kvce" : "/hero.kvae")));
        KvFileObject* added = project->loadResource(made);
        ASSERT_TRUE(added) << name;
        added->setDirty_(true);
        // Never saved.
        fs::remove(made);
    }
    project->setDirty_(true);
    // Called directly instead of waiting for the timer. currentPath then names the folder of this
    // backup and is used as a prefix for its index and its copies.
    gAutoBackup->doBackup();
    const std::string index = gAutoBackup->currentPath + KvBackup::backupInfoFileName();
    const KvBackupInfo made = indexAt(index);
    EXPECT_EQ(made.trigger, KvBackupInfo::Auto);
    EXPECT_EQ(made.type, KvBackupInfo::Diff);
    // The two new files and the project file that lists them; the unchanged files are not part of
    // a Diff backup.
    ASSERT_EQ(made.files.size(), 3u);

    // The crash: nothing was saved, and the next open reads the files as they are.
    std::vector<KvFileObject*> files;
    // Clears the mark on each resource and on the project, so that the next open does not meet
    // unsaved changes and reads the disk, as a new start would.
    project->getResources(files, false);
    for (KvFileObject* f : files)
        f->setDirty_(false);
    project->setDirty_(false);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(path));
    ASSERT_TRUE(gController.getProject());
    // The backup must not have touched the project itself: the file still has its first content
    // and the new cell map is not on disk.
    ASSERT_EQ(kvtest::readFile(path), saved);
    ASSERT_FALSE(fs::exists(dir + "/weapons.kvce"));

    QAction* menuItem = fileMenuItem(QStringLiteral("OpenBackupSelector"), QStringLiteral("Restore from Backup"));
    ASSERT_TRUE(menuItem);
    // Lives to the end of the test, so that a box shown at any time during the restore is recorded
    // and reported below.
    kvtest::MessageBoxAnswers said;
    bool rowClicked = false;
    bool applyClicked = false;
    const auto shown = onShown<BackupSelectorDialog>([&](BackupSelectorDialog& d) {
        auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        auto* apply = d.findChild<QPushButton*>(QStringLiteral("btnApply"));
        // The row is found by the path of its index, because other backups may be listed too. The
        // tree's top level has the order of backupInfos, so the position in one is the position in
        // the other.
        const auto row = std::find_if(d.backupInfos.begin(), d.backupInfos.end(),
                                      [&](const KvBackupInfo& b) { return b.infoPath == index; });
        if (!tree || !apply || row == d.backupInfos.end()) {
            d.close();
            return;
        }
        QTreeWidgetItem* item = tree->topLevelItem(static_cast<int>(row - d.backupInfos.begin()));
        // In the screen's lower right, raised, as real input wants it.
        const QRect screen = d.screen()->availableGeometry();
        // Puts the top left corner so far in that 40 pixels stay free to the right of the dialog
        // and below it.
        d.move(screen.bottomRight() - QPoint(d.frameGeometry().width() + 40, d.frameGeometry().height() + 40));
        d.raise();
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        kvtest::xSettle(200);
        tree->scrollToItem(item);
        // A click that was sent need not have hit, so the tree's current item has to be the wanted
        // row. Apply is pressed only after that, as it would otherwise restore another backup.
        rowClicked = xClickAt(tree->viewport(), tree->visualItemRect(item).center()) && tree->currentItem() == item;
        EXPECT_TRUE(rowClicked) << "the row at " << tree->viewport()->mapToGlobal(tree->visualItemRect(item).center()).x()
                                << "," << tree->viewport()->mapToGlobal(tree->visualItemRect(item).center()).y()
                                << " of the dialog at " << d.x() << "," << d.y();
        applyClicked = rowClicked && apply->isEnabled() && xClickAt(apply, apply->rect().center());
        // Apply may have closed the dialog already. If it is still open it is closed here, since
        // trigger below returns only when the dialog has ended.
        if (d.isVisible())
            d.close();
    });
    menuItem->trigger();
    ASSERT_TRUE(*shown);
    EXPECT_TRUE(applyClicked);
    // The project opens again from the restored files.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Asked for anew on each try: the project pointer from above belongs to an earlier
            // opening, and there may be no project for a while between closing and opening.
            KvProject* now = gController.getProject();
            if (!now)
                return false;
            std::vector<KvFileObject*> opened;
            now->getResources(opened, false);
            // A resource can be listed while its file is missing, so only those that were found
            // count, and both new files have to be among them.
            return std::count_if(opened.begin(), opened.end(), [&](KvFileObject* f) {
                       return !f->missing && (f->fullPath() == dir + "/weapons.kvce" || f->fullPath() == dir + "/swing.kvae");
                   }) == 2;
        },
        10000));
    // Each file of the backup, the project file included, has to be back at its original path with
    // the content of its copy.
    for (const KvBackupInfo::FileInfo& f : made.files)
        EXPECT_EQ(kvtest::readFile(f.orgPath), kvtest::readFile(gAutoBackup->currentPath + f.filename)) << f.orgPath;
    EXPECT_TRUE(indexAt(index).applied);
    // Names the text of each unexpected box, which says more than a wrong count.
    for (const auto& box : said.shown)
        ADD_FAILURE() << "a box: " << box.text;
    kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QString());
}

} // namespace
