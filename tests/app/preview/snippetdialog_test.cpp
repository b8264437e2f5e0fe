// The snippet panel over test snippets in the user base folder: tabs by group, option
// pop-ups, shortcuts, toolbar actions and the panel's record in the layout file.
#include "app/preview/snippetdialog.h"

#include "edit/preview/snippetmanager.h"
#include "edit/preview/snippetprogress.h"
#include "model/project/filesethooks.h"
#include "support/hookscope.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/propertybutton.h"
#include "gui/widgets/referenceedit.h"
#include "support/loglines.h"
#include "support/wholefile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The fixture deletes this folder with all it holds before and after each test, so nothing a test
// writes here outlives it.
std::string snippetFolder() { return KvPath::combine(KvGetUserBaseDirectory(false), "plugins/snippets"); }

// A snippet whose main logs "run <name> <options as JSON>".
std::string snippet(const std::string& name, const std::string& group, const std::string& extra = "")
{
    // The arguments are pasted unescaped into single-quoted script strings, so a name or group
    // with a quote or a line break would make a script that does not parse. extra runs last in
    // init, after the standard fields, and can add options, a shortcut or a toolbutton.
    return "export function init(s) {\n  s.product = '" + name + "'; s.auther = 'A'; s.version = '1';\n"
           "  s.description = 'D'; s.group = '" + group + "';\n  " + extra + "\n}\n"
           "export function main(s) { s.functions.log_info('run " + name +
           " ' + JSON.stringify(s.options)); }\n";
}

// The run lines, and whether the panel was disabled at each.
class Runs : public KvLogListener {
public:
    // Both vectors grow by one entry per run line, so entry i of one belongs to entry i of the
    // other.
    void OnCatchLog(unsigned, std::string text, std::string) override
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "run One {}" is kept, a line with "run " further in is not.
        if (text.rfind("run ", 0) != 0)
            return;
        lines.push_back(text);
        // existsInstance() is asked first, so getInstance() is not called when there is no panel.
        // The state is read as the line arrives, since by the end of the run the panel is enabled
        // again.
        disabledDuringRun.push_back(SnippetDialog::existsInstance() && !SnippetDialog::getInstance()->isEnabled());
    }
    std::vector<std::string> lines;
    std::vector<bool> disabledDuringRun;
};

// The command is used without a null test, so the name has to be that of a registered command.
bool checked(const char* command) { return gCommandController.getCommand(QString::fromLatin1(command))->isChecked(); }

// Members are destroyed after the destructor's body has run, so the toolbar and the log listeners
// are still there while the panel is taken down.
class SnippetPanel : public ::testing::Test {
protected:
    SnippetPanel()
    {
        // Cleared here as well as in the destructor, because a run that was aborted skips the
        // destructor, and its left-over snippets would upset the counts of tabs and buttons.
        std::filesystem::remove_all(snippetFolder());
        std::filesystem::create_directories(snippetFolder());
    }
    ~SnippetPanel() override
    {
        // The panel goes first, while the manager whose snippets it shows and the toolbar that
        // holds its actions still exist.
        SnippetDialog::destroyInstance();
        KvSnippetManager::getInstance()->term();
        std::filesystem::remove_all(snippetFolder());
    }
    // Writing a file does not touch the panel: it turns up there only with the next load.
    static void write(const std::string& file, const std::string& text)
    {
        kvtest::writeFile(snippetFolder() + "/" + file, text);
    }
    SnippetDialog* panel()
    {
        // The instance has no parent and is ended by the destructor above. It comes back unloaded:
        // a test calls reload() or shows it.
        SnippetDialog* p = SnippetDialog::createInstance(nullptr);
        p->setToolBar(&toolBar);
        return p;
    }
    // The groups of the manager's available snippets in its order.
    static std::vector<QString> groupsInListOrder()
    {
        // One entry for each available snippet, so a group comes up as often as it has snippets.
        // The tests take the expected order from here because they assume none among the files of
        // the folder.
        std::vector<KvSnippetManager::Snippet> all;
        KvSnippetManager::getInstance()->getSnippet(all);
        std::vector<QString> groups;
        for (const auto& s : all)
            if (s.isAvailable())
                groups.push_back(s.getGroup());
        return groups;
    }
    kvtest::LogLines logStarted;
    Runs runs;
    QToolBar toolBar;
};

} // namespace

TEST_F(SnippetPanel, TabsFollowTheGroupsInFirstAppearanceAndAFailedSnippetGetsNothing)
{
    write("one.mjs", snippet("One", "A"));
    write("two.mjs", snippet("Two", "B"));
    write("three.mjs", snippet("Three", "A"));
    // The only one of the four with a toolbutton, which is why four buttons but one action are
    // expected below.
    write("four.mjs", snippet("Four", "", "s.toolbutton = { icon: ['2 1 1 1', '  c None', '  '] };"));
    // init throws before it sets any field, so this snippet has neither a product nor a group to
    // show.
    write("broken.mjs", "export function init(s) { throw new Error('no'); }\n");
    SnippetDialog* p = panel();
    // Making the panel and giving it a toolbar does not load anything yet.
    EXPECT_FALSE(p->isLoaded());
    p->reload();
    EXPECT_TRUE(p->isLoaded());
    EXPECT_TRUE(p->isEnabled());

    // Groups in the order of their first snippet, with the number of snippets in each. If the
    // manager lists One, Two, Three, Four, the groups run A, B, A, "", which gives the tabs A, B,
    // "" and the counts 2, 1, 1.
    std::vector<QString> expected;
    std::map<QString, int> counts;
    for (const QString& g : groupsInListOrder()) {
        if (!counts.count(g))
            expected.push_back(g);
        ++counts[g];
    }
    // Asserted, because the loop below indexes three groups and three tabs.
    ASSERT_EQ(expected.size(), 3u) << "A, B and the empty group";
    ASSERT_EQ(p->tabWidget()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p->tabWidget()->tabText(i), expected[size_t(i)]);
        // The cast is unchecked: it relies on each tab page being a KvSnippetContainer.
        auto* page = static_cast<KvSnippetContainer*>(p->tabWidget()->widget(i));
        EXPECT_EQ(page->getGroup(), expected[size_t(i)]);
        EXPECT_EQ(int(page->widgets().size()), counts[expected[size_t(i)]]);
    }
    EXPECT_EQ(p->buttons().size(), 4) << "the snippet that failed has no button";
    ASSERT_EQ(p->actions().size(), 1);
    EXPECT_FALSE(p->actions()[0]->icon().isNull());
    // Compares the action pointers and their order, so the toolbar holds the panel's own actions
    // and nothing else.
    EXPECT_EQ(toolBar.actions(), p->actions());

    // Reloading replaces the toolbar's actions instead of adding to them.
    p->reloadButton()->click();
    ASSERT_EQ(p->actions().size(), 1);
    EXPECT_EQ(toolBar.actions(), p->actions());
    EXPECT_EQ(p->tabWidget()->count(), 3);
}

// The set-up's worker, noting whether the panel was enabled while it ran.
class WatchedSetup final : public IKvSnippetProgress {
public:
    // Runs the worker at once on the caller's thread, so the load is complete when this returns.
    void runSetup(const std::function<void(LoadProgressDialogAccessor&)>& worker) override
    {
        // Noted before the worker starts, when the panel has to be disabled already.
        enabledDuringSetup.push_back(SnippetDialog::existsInstance() && SnippetDialog::getInstance()->isEnabled());
        LoadProgressDialogAccessor accessor;
        worker(accessor);
    }
    // The test using this class loads snippets but runs none, so it has no need of a run window.
    std::unique_ptr<IKvSnippetProgressWindow> createWindow() override { return nullptr; }
    std::vector<bool> enabledDuringSetup;
};

TEST_F(SnippetPanel, ReloadLoadsAgainWithThePanelDisabledMeanwhile)
{
    write("one.mjs", snippet("One", "A"));
    WatchedSetup setup;
    // Declared after setup, so the scope ends before the object it points to is destroyed.
    kvtest::HookScope scope(&KvSetSnippetProgress, &setup);
    SnippetDialog* p = panel();
    p->reload();
    ASSERT_EQ(p->buttons().size(), 1);
    // Added between the two loads: a second button can come only from really reading the folder
    // again.
    write("two.mjs", snippet("Two", "A"));
    p->reloadButton()->click();
    EXPECT_EQ(p->buttons().size(), 2);
    // One entry for each load, the direct reload() and the click, and the panel was disabled in
    // both.
    EXPECT_EQ(setup.enabledDuringSetup, (std::vector<bool>{false, false}));
    EXPECT_TRUE(p->isEnabled());
}

TEST_F(SnippetPanel, TheToolbarMayGoBeforeThePanel)
{
    write("tool.mjs", snippet("Tool", "G", "s.toolbutton = { icon: ['2 1 1 1', '  c None', '  '] };"));
    // A toolbar on the heap, so that the test can delete it half-way. panel() is not used here
    // because it would set the fixture's toolbar instead.
    auto* own = new QToolBar;
    SnippetDialog* p = SnippetDialog::createInstance(nullptr);
    p->setToolBar(own);
    p->reload();
    ASSERT_EQ(own->actions().size(), 1);
    delete own;
    // The panel still had actions on the deleted toolbar. This reload must cope with both being
    // gone and still build the button.
    p->reload();
    EXPECT_EQ(p->actions().size(), 0) << "no toolbar, no actions";
    EXPECT_EQ(p->buttons().size(), 1);
}

TEST_F(SnippetPanel, TheOptionPopupListsTheOptionsByNameAndARunTakesItsCurrentValues)
{
    // The options are set in the order zeta, alpha, mid, so neither the script's order nor its
    // reverse passes for the order by name.
    write("opts.mjs", snippet("Opts", "G",
                              "s.options.zeta = 'z'; s.options.alpha = true; s.options.mid = 'm';"
                              " s.toolbutton = { icon: ['2 1 1 1', '  c None', '  '] };"));
    SnippetDialog* p = panel();
    p->reload();
    ASSERT_EQ(p->buttons().size(), 1);
    KvPropertyButton* button = p->buttons()[0];
    QFormLayout* form = button->optionContainer()->formLayout();
    // Asserted, because the rows are read by index from here on. Their casts rely on a boolean
    // option having a check box and a text option a line edit.
    ASSERT_EQ(form->rowCount(), 3);
    std::vector<QString> names;
    for (int r = 0; r < 3; ++r)
        names.push_back(static_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)->widget())->text());
    EXPECT_EQ(names, (std::vector<QString>{"alpha", "mid", "zeta"}));
    EXPECT_TRUE(static_cast<QCheckBox*>(form->itemAt(0, QFormLayout::FieldRole)->widget())->isChecked());
    EXPECT_EQ(static_cast<QLineEdit*>(form->itemAt(2, QFormLayout::FieldRole)->widget())->text(), "z");

    // Changes only the widget, with no reload or other step to store it: the run has to read the
    // form at the moment it starts.
    static_cast<QLineEdit*>(form->itemAt(1, QFormLayout::FieldRole)->widget())->setText("changed");
    button->toolButton()->click();
    ASSERT_EQ(p->actions().size(), 1);
    p->actions()[0]->trigger();
    // JSON.stringify writes these keys in the order they were added. The script added zeta first,
    // so alpha in front shows that the values were handed over anew, by name.
    const std::string line = "run Opts {\"alpha\":true,\"mid\":\"changed\",\"zeta\":\"z\"}";
    EXPECT_EQ(runs.lines, (std::vector<std::string>{line, line})) << "the button, then its toolbar action";
    EXPECT_EQ(runs.disabledDuringRun, (std::vector<bool>{true, true}));
    EXPECT_TRUE(p->isEnabled());

    // Without a number for the id, nothing runs.
    button->setProperty("kvsnippet-id", QStringLiteral("x"));
    button->toolButton()->click();
    // The button and its action each carry an id of their own, so each is spoiled before it is
    // triggered. The count then stays at the two runs from before.
    p->actions()[0]->setProperty("kvsnippet-id", QStringLiteral("y"));
    p->actions()[0]->trigger();
    EXPECT_EQ(runs.lines.size(), 2u);
}

TEST_F(SnippetPanel, EverySnippetOnAShortcutRunsOnceInButtonOrder)
{
    write("k1.mjs", snippet("K1", "G", "s.shortcut = 'Ctrl+Alt+K';"));
    write("k2.mjs", snippet("K2", "G", "s.shortcut = 'Ctrl+Alt+K';"));
    write("other.mjs", snippet("Other", "G", "s.shortcut = 'Ctrl+Alt+J';"));
    SnippetDialog* p = panel();
    p->reload();
    std::vector<std::string> inButtonOrder;
    // The expected lines are built from the buttons, as the order of the files is not fixed. A
    // button's text reads "K1(Ctrl+Alt+K)"; the part before the bracket gives "run K1 {}", with
    // empty braces because the snippet has no options.
    for (KvPropertyButton* b : p->buttons())
        if (b->getShortcut() == QKeySequence(QStringLiteral("Ctrl+Alt+K")))
            inButtonOrder.push_back("run " + b->toolButton()->text().section('(', 0, 0).toStdString() + " {}");
    // K1 and K2 only: Other sits on Ctrl+Alt+J and must not run.
    ASSERT_EQ(inButtonOrder.size(), 2u);

    // The copy the main window posts: hidden panel, no text.
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, QString());
    // sendEvent delivers the event before it returns, so the runs are over by the next line, and
    // the event can live on the stack.
    QApplication::sendEvent(p, &copy);
    EXPECT_EQ(runs.lines, inButtonOrder);
    // Accepting a ShortcutOverride tells Qt that the receiver deals with the key itself, so it is
    // not handled as a shortcut as well.
    EXPECT_TRUE(copy.isAccepted());

    // In the shown panel the key reaches the buttons' own shortcuts too: still one run each.
    runs.lines.clear();
    p->show();
    p->activateWindow();
    // Qt matches a widget's shortcuts only in the active window. Without this wait the buttons'
    // own shortcuts might stay silent and the check below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    QTest::keyClick(p, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    // Lets a second run that was only queued happen now, before the lines are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.lines, inButtonOrder);
}

TEST_F(SnippetPanel, TheFirstShowLoadsClosingUnchecksAndTheLayoutKeepsTheSizeButMovesThePanel)
{
    write("one.mjs", snippet("One", "A"));
    SnippetDialog* p = panel();
    p->Restore();
    // The test never calls reload(), so the button expected below can come only from the load that
    // showing the panel starts.
    p->Open(false);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->isLoaded()) << "the first show loads";
    EXPECT_TRUE(checked("ShowSnippet"));
    EXPECT_EQ(p->buttons().size(), 1);
    write("two.mjs", snippet("Two", "A"));
    // The folder now holds two snippets, so a count still at one means that this show did not read
    // it.
    p->hide();
    p->show();
    EXPECT_EQ(p->buttons().size(), 1) << "a later show does not reload";

    p->close();
    EXPECT_FALSE(checked("ShowSnippet"));
    QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
    // Saved after the panel was closed, so the record has to say it is not shown. The same file is
    // then edited by hand and read back.
    ASSERT_TRUE(file->saveToJson(QStringLiteral("default.json"), -1));
    QFile saved(file->getLayoutFolderPath() + QStringLiteral("/default.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(saved.readAll()).object();
    saved.close();
    ASSERT_TRUE(root.value("KvSnippet").isObject());
    EXPECT_EQ(root.value("KvSnippet").toObject().value("isShow"), QJsonValue(false));

    // A stored record of another place and size: the place is taken, the size is not.
    p->resize(250, 330);
    QJsonObject record = root.value("KvSnippet").toObject();
    // The saved geometry describes the old place, so it is dropped and leaves the placing to the
    // pos and size written below.
    record.remove("geometry");
    record.insert("pos", QStringLiteral("200,150"));
    record.insert("size", QStringLiteral("400,500"));
    record.insert("isShow", true);
    // record is a copy, as Qt's JSON objects are values: without putting it back the edits would
    // not reach the file.
    root.insert("KvSnippet", record);
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write(QJsonDocument(root).toJson());
    // Closing writes out what is still buffered, so Restore() reads the complete file.
    saved.close();
    p->Restore();
    // The panel was closed, so it is the record's isShow that brings it back.
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->size(), QSize(250, 330));
    EXPECT_EQ(p->pos(), QPoint(200, 150));
}

namespace {
// The run's dialog while it is shown, or null.
QProgressDialog* shownRunDialog()
{
    // Type, visibility and object name must all match, so neither another progress dialog nor a
    // hidden one is taken for the run's.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible() && d->objectName() == "SnippetRunDialog")
            return d;
    return nullptr;
}
} // namespace

TEST_F(SnippetPanel, ALongRunShowsADialogWhoseCancelStopsIt)
{
    // Written out in full, as main has to loop without end while mode is 'spin'. It logs first, so
    // even a cancelled run leaves its line.
    write("spin.mjs", "export function init(s) {\n  s.product = 'Spin'; s.auther = 'A'; s.version = '1';\n"
                      "  s.description = 'D'; s.group = 'G'; s.options.mode = 'spin';\n}\n"
                      "export function main(s) {\n  s.functions.log_info('run Spin ' + s.options.mode);\n"
                      "  if (s.options.mode === 'spin') { while (true) {} }\n}\n");
    SnippetDialog* p = panel();
    p->reload();
    ASSERT_EQ(p->buttons().size(), 1);
    KvPropertyButton* button = p->buttons()[0];
    p->show();
    kvtest::LogLines log;

    // Clicks Cancel once the dialog is up; the click on the button below is still running then.
    QTimer watcher;
    // The click below returns only when the run has ended, so this timer can fire only from events
    // handled during the run.
    watcher.setInterval(20);
    QString label;
    bool enabledMeanwhile = true;
    bool clicked = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* d = shownRunDialog();
        // Later ticks may still find the dialog while the run is stopping; clicked keeps them from
        // pressing Cancel again.
        if (!d || clicked)
            return;
        auto* cancel = d->findChild<QPushButton*>();
        if (!cancel || !cancel->isVisible())
            return;
        // Set before the click, so a tick that comes while the click is handled returns at once.
        // The label and the panel's state are read before it too, as the click may take the dialog
        // down.
        clicked = true;
        label = d->labelText();
        enabledMeanwhile = p->isEnabled();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    watcher.start();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button->toolButton(), Qt::LeftButton);
    const qint64 tookMs = clock.elapsed();
    EXPECT_TRUE(clicked);
    // If Cancel had no effect, the time limit would end the run and the click would still return,
    // so only the time taken tells the two apart.
    EXPECT_LT(tookMs, 25000) << "stopped by Cancel, not by the 30 s limit";
    EXPECT_EQ(label, "Spin");
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_EQ(shownRunDialog(), nullptr);
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(runs.lines, std::vector<std::string>{"run Spin spin"});
    const auto has = [&](const std::string& part) {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("Spin was cancelled"));
    EXPECT_TRUE(has("Interrupted"));

    // The engine runs again.
    watcher.stop();
    QFormLayout* form = button->optionContainer()->formLayout();
    ASSERT_EQ(form->rowCount(), 1);
    // Any mode but 'spin' skips the loop, so this run ends by itself. That it does also shows the
    // changed option was read.
    static_cast<QLineEdit*>(form->itemAt(0, QFormLayout::FieldRole)->widget())->setText("quick");
    QTest::mouseClick(button->toolButton(), Qt::LeftButton);
    EXPECT_EQ(runs.lines, (std::vector<std::string>{"run Spin spin", "run Spin quick"}));
}

TEST_F(SnippetPanel, AShortcutNamingNoKeyLeavesTheProductTextAloneOnButtonAndAction)
{
    const std::string button = "s.toolbutton = { icon: ['2 1 1 1', '  c None', '  '] };";
    write("nokey.mjs", snippet("Mirror", "G", "s.shortcut = 'Ctrl+Shift+Nokey'; " + button));
    write("keyed.mjs", snippet("Flip", "G", "s.shortcut = 'Ctrl+Shift+M'; " + button));
    SnippetDialog* p = panel();
    p->reload();
    std::map<QString, KvPropertyButton*> byText;
    // Buttons with equal texts would fall together in the map, which the size check below would
    // show.
    for (KvPropertyButton* b : p->buttons())
        byText[b->toolButton()->text()] = b;
    ASSERT_EQ(byText.size(), 2u);
    // Asserted before the lookup, since operator[] would add a null button for a missing text and
    // the next line would use it.
    ASSERT_TRUE(byText.count(QStringLiteral("Mirror")));
    // No key means an empty sequence, and then no brackets either: the text is "Mirror", not
    // "Mirror()".
    EXPECT_TRUE(byText[QStringLiteral("Mirror")]->getShortcut().isEmpty());
    ASSERT_TRUE(byText.count(QStringLiteral("Flip(Ctrl+Shift+M)")));
    EXPECT_EQ(byText[QStringLiteral("Flip(Ctrl+Shift+M)")]->getShortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    std::vector<QString> actions;
    for (QAction* a : p->actions())
        actions.push_back(a->text());
    // Sorted because the actions' order depends on the order the snippets are listed in, which the
    // test does not fix.
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions, std::vector<QString>({QStringLiteral("Flip(Ctrl+Shift+M)"), QStringLiteral("Mirror")}));
}
