// The snippet panel and the preview plug-ins in the started editor: "ShowSnippet", the
// snippet shortcuts in the main window, the plug-in settings dialog and the preview menu.
#include "app/preview/previewsettingdialog.h"
#include "app/preview/snippetdialog.h"
#include "app/shell/mainformunit.h"
#include "app/preview/previewmenu.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/preview/previewtestsupport.h"
#include "edit/preview/snippetmanager.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/command.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/propertybutton.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using previewtest::PluginFolder;

namespace {

// Collects the log lines that the test snippets write, from its construction to its destruction.
// Lines without the "snippet " prefix are dropped, so other log output does not disturb the
// comparison.
class RunLines : public KvLogListener {
public:
    // The base is built without listening, and listening starts in this body, when the list and
    // the mutex already exist. A line caught earlier would reach an object that is only half
    // built.
    RunLines() : KvLogListener(Deferred{}) { startListening(); }
    // Listening ends before the members are destroyed, so no line can arrive for a list that is
    // gone.
    ~RunLines() { stopListening(); }
    void OnCatchLog(unsigned, std::string text, std::string) override
    {
        // Log lines may come from more than one thread, so appending is done under the lock.
        std::lock_guard lock(m_mutex);
        if (text.rfind("snippet ", 0) == 0)
            lines.push_back(text);
    }
    std::vector<std::string> lines;

private:
    std::mutex m_mutex;
};

bool checked(const char* command) { return gCommandController.getCommand(QString::fromLatin1(command))->isChecked(); }

std::string snippetFolder() { return KvPath::combine(KvGetUserBaseDirectory(false), "plugins/snippets"); }

// Writes a small module whose main logs "snippet " and the name, the form RunLines keeps: the name
// K1 gives "snippet K1". The name goes into a single-quoted script string and must not hold a
// quote; extra is pasted into init and must be complete statements.
void writeSnippet(const std::string& file, const std::string& name, const std::string& extra)
{
    kvtest::writeFile(snippetFolder() + "/" + file,
                      "export function init(s) { s.product = '" + name + "'; s.auther = 'A';\n"
                      "  s.version = '1'; s.description = 'D'; s.group = 'G'; " + extra + " }\n"
                      "export function main(s) { s.functions.log_info('snippet " + name + "'); }\n");
}

// The entries of the "ShowPreview" sub-menu.
QList<QAction*> previewMenu()
{
    // The sub-menu is recognised by its content: the first one holding the "ShowPreviewSetting"
    // command is returned whole. It is searched for at each call, because the menu is set up again
    // during the test and actions kept from before might be gone.
    for (QAction* top : gMainFormUnit->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                if (QMenu* sub = a->menu())
                    for (QAction* entry : sub->actions())
                        if (auto* m = qobject_cast<KvMenuAction*>(entry))
                            if (m->getCommand() == QLatin1String("ShowPreviewSetting"))
                                return sub->actions();
    // With no such sub-menu the list is empty, and the callers' size checks fail.
    return {};
}

// Runs "ShowPreviewSetting", answering its dialog with step once it shows.
void inSettingDialog(const std::function<void(PreviewSettingDialog&)>& step)
{
    // The command does not return while its modal dialog is open, so a timer running in the
    // dialog's event loop calls step. The step has to close the dialog, or the command would go on
    // waiting.
    bool ran = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<PreviewSettingDialog*>(QApplication::activeModalWidget());
        // The timer keeps ticking while step runs and while the dialog closes. The flag, set
        // before step is called, keeps a later tick from running it a second time.
        if (!dialog || ran)
            return;
        ran = true;
        step(*dialog);
    });
    timer.start();
    kvshell::executeCommand(QStringLiteral("ShowPreviewSetting"), gMainFormUnit, QString());
    EXPECT_TRUE(ran) << "the dialog showed";
}

// The kernel's thread number, to be compared with the numbers recorded for the plug-in's calls.
long threadId() { return static_cast<long>(syscall(SYS_gettid)); }

} // namespace

TEST(EditorAsMain, ShowSnippetTogglesThePanelAndSnippetShortcutsRunFromTheMainWindow)
{
    ASSERT_TRUE(SnippetDialog::existsInstance()) << "the main window made the panel";
    SnippetDialog* panel = SnippetDialog::getInstance();
    std::filesystem::create_directories(snippetFolder());
    writeSnippet("k1.mjs", "K1", "s.shortcut = 'Ctrl+Alt+K';");
    // Both snippets ask for the same shortcut, but only this one asks for a tool button. That is
    // why two buttons and only one tool bar action are expected below.
    writeSnippet("k2.mjs", "K2", "s.shortcut = 'Ctrl+Alt+K'; s.toolbutton = { icon: ['2 1 1 1', '  c None', '  '] };");
    panel->reloadButton()->click();
    ASSERT_EQ(panel->buttons().size(), 2);
    EXPECT_EQ(gMainFormUnit->form().toolBarSnippet->actions(), panel->actions());
    ASSERT_EQ(panel->actions().size(), 1);

    // The command toggles, so a panel left visible is hidden first. From this known state the
    // first call must show it and the second hide it, with the command's check mark following each
    // time.
    if (panel->isVisible())
        kvshell::executeCommand(QStringLiteral("ShowSnippet"), gMainFormUnit, QString());
    ASSERT_FALSE(panel->isVisible());
    kvshell::executeCommand(QStringLiteral("ShowSnippet"), gMainFormUnit, QString());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QString::fromStdString(KvGUIStringArgs("SnippetTitle")));
    EXPECT_TRUE(checked("ShowSnippet"));
    kvshell::executeCommand(QStringLiteral("ShowSnippet"), gMainFormUnit, QString());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(checked("ShowSnippet"));

    // The key pressed in the main window, the panel hidden: both run, in button order.
    std::vector<std::string> inButtonOrder;
    // The expected order is read from the panel, so the test does not assume how it sorts its
    // buttons. The text is cut at the first bracket: "K1(Ctrl+Alt+K)" gives "K1", and a text
    // without a bracket is taken whole.
    for (KvPropertyButton* b : panel->buttons())
        inButtonOrder.push_back("snippet " + b->toolButton()->text().section('(', 0, 0).toStdString());
    // The listener is made only now, so it holds just the lines that the key press causes.
    RunLines runs;
    gMainFormUnit->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so a key sent earlier
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(gMainFormUnit));
    QTest::keyClick(gMainFormUnit, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.lines, inButtonOrder);

    // The files go first and the panel reloads after that, so it finds no snippets and the tool
    // bar loses its action.
    std::filesystem::remove_all(snippetFolder());
    panel->reload();
    EXPECT_TRUE(gMainFormUnit->form().toolBarSnippet->actions().isEmpty());
}

TEST(EditorAsMain, APluginAcceptedInTheSettingsDialogIsListedInThePreviewMenuAndRunsOnTheProject)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-plugins";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    // A missing pack makes at() throw, while an entry of another type gives null, which the next
    // line catches.
    auto* pack = dynamic_cast<KvAnimePack*>(project->animePacks().at("hero.kvae"));
    ASSERT_TRUE(pack && !pack->animes().empty());
    KvAnimation* animation = pack->animes().begin()->second;
    gController.SetCurrentAnimation(animation);
    ASSERT_EQ(project->currentAnimation(), animation);

    {
        // The plug-in folder lasts only as long as this block, and the menu check after the block
        // depends on it being gone.
        PluginFolder folder;
        KvSetupPreviewMenu(gMainFormUnit->form().menubar);
        EXPECT_EQ(previewMenu().size(), 3) << "internal, separator, settings: not accepted, not listed";
        // Setting up the menu must not call into a plug-in that has not been accepted.
        EXPECT_EQ(folder.calls(), std::vector<std::string>{});

        inSettingDialog([](PreviewSettingDialog& dialog) {
            ASSERT_EQ(dialog.list()->count(), 2);
            // The second row is ticked, and pressing OK is what accepts it.
            dialog.row(1)->widget()->checkBox()->setChecked(true);
            dialog.okButton()->click();
        });
        const auto list = previewtest::previews();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].getStatus(), KvPreview::Ok);
        std::vector<long> threads;
        EXPECT_EQ(folder.calls(&threads), (std::vector<std::string>{"boot 1", "product -"}));
        for (long t : threads)
            EXPECT_NE(t, threadId()) << "Boot and the texts run on the dialog's worker";

        const QList<QAction*> menu = previewMenu();
        // The five entries are the internal preview, a separator, the accepted plug-in, a
        // separator and the settings.
        ASSERT_EQ(menu.size(), 5);
        EXPECT_TRUE(menu[1]->isSeparator());
        EXPECT_TRUE(menu[3]->isSeparator());
        auto* entry = qobject_cast<KvMenuAction*>(menu[2]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QStringLiteral("Test Viewer - Viewer"));
        EXPECT_EQ(entry->getCommand(), QStringLiteral("ShowPreviewExternal"));
        // The entry carries the plug-in's id as decimal text, which tells the shared command which
        // preview to open.
        EXPECT_EQ(entry->argument(), QString::number(list[0].getId()));

        // The record is emptied so that it holds only what triggering the entry causes.
        folder.clearCalls();
        entry->trigger();
        char mainForm[32];
        // The expected value is the address of the gMainFormUnit variable itself, not of the
        // window it points to.
        std::snprintf(mainForm, sizeof mainForm, "%p", static_cast<void*>(&gMainFormUnit));
        // The doubled backslashes stand for a backslash and an n, not a line break, so the whole
        // document is expected on one line. Names and paths are pasted in as they are, so they
        // must not need escaping.
        const std::string document = "{\\n"
                                     "    \"AnimationName\": \"" + animation->name() + "\",\\n"
                                     "    \"AnimePackName\": \"" + pack->name() + "\",\\n"
                                     "    \"ProjectName\": \"" + project->name() + "\",\\n"
                                     "    \"ProjectPath\": \"" + project->fullPath() + "\",\\n"
                                     "    \"WorkPath\": \"" + previewtest::pluginFolder() + "\"\\n"
                                     "}\\n";
        // The thread numbers from the dialog's worker are dropped, so the loop below compares only
        // the calls made by the menu entry.
        threads.clear();
        // The order is part of the check: both sends come before the receive, and the window is
        // shown last.
        EXPECT_EQ(folder.calls(&threads),
                  (std::vector<std::string>{std::string("send200 ") + mainForm, "send100 " + document,
                                            "receive201 0", "show -"}));
        for (long t : threads)
            EXPECT_EQ(t, threadId());

        // OK without a change sets nothing up again.
        folder.clearCalls();
        inSettingDialog([](PreviewSettingDialog& dialog) { dialog.okButton()->click(); });
        EXPECT_EQ(folder.calls(), std::vector<std::string>{});
    }
    // With the plug-in folder gone, a new set-up must bring the menu back to its three fixed
    // entries.
    KvSetupPreviewMenu(gMainFormUnit->form().menubar);
    EXPECT_EQ(previewMenu().size(), 3);
    // The project is closed before its folder is removed, so the editor does not keep a project
    // open whose files are gone.
    kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QStringLiteral("NoQuery"));
    std::filesystem::remove_all(dir);
}
