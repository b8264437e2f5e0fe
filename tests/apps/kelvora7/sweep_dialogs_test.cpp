// The surface sweep: the windows behind a pick, a drag or the answers a user gives first, and
// the window that sets a new snippet up.
#include "sweep.h"

#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "edit/controllers/capturedlog.h"
#include "edit/controllers/editqueries.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "model/message/messagedisplay.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/options/option.h"

#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "gui/widgets/propertybutton.h"

#include <fstream>

namespace kvsweep {

// The windows of what is picked: the indexed renaming of two cells picked in the cell list
// (a second cell added to the pick by a click with Ctrl, then the row menu's entry), the cell
// rectangle input from the cell map view's menu on the picked cell's frame, and the canvas's
// align popup and guide line settings from their tool buttons, with the part picked. Each is
// closed unanswered; the cell picked before is picked again by a click.
void sweepPickedCellsAndCanvas(Surface& surface)
{
    QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_TRUE(list && list->count() > 1 && list->currentItem());
    QListWidgetItem* kept = list->currentItem();
    QListWidgetItem* other = list->item(list->row(kept) == 0 ? 1 : 0);
    list->scrollToItem(other);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(other).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->selectedItems().size() == 2; }, 10000)) << "two cells not picked";
    const std::string rename = "cell list two rows menu > RenameCellFormat";
    EXPECT_FALSE(surface.run(rename, true, [&] {
        EXPECT_FALSE(surface.rowMenu(list, list->indexFromItem(other), rename, QStringLiteral("RenameCellFormat")).empty())
            << rename << ": no such entry";
    }).empty()) << rename << " opened nothing";
    list->scrollToItem(kept);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(kept).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == kept && list->selectedItems().size() == 1; }, 10000));

    // The cell map view shares its place with the canvas, before it.
    ASSERT_TRUE(clickDockTab(gMainFormUnit->dock(MainFormUnit::CellMap))) << "the cell map view does not show";
    cellmapWidget* view = cellmapWidget::m_pForm;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isBorderVisible() && view->borderOverlay()->isVisible(); }, 10000))
        << "the cell map view shows no frame on the picked cell";
    const std::string input = "cell map picked cell menu > CmInputCellPosSize";
    EXPECT_FALSE(surface.run(input, true, [&] {
        QWidget* viewport = view->scrollBox()->viewport();
        const QPoint at = view->borderOverlay()->geometry().center();
        EXPECT_FALSE(surface.popupMenu(input, QStringLiteral("CmInputCellPosSize"), [viewport, at] {
            rightClick(viewport, at);
        }).empty()) << input << ": no such entry";
    }).empty()) << input << " opened nothing";

    ASSERT_TRUE(clickDockTab(gMainFormUnit->dock(MainFormUnit::LayoutCanvas))) << "the canvas does not show";
    for (const char* command : {"LoAlignDirect", "LoChangeGuidelineSetting"}) {
        const std::string where = std::string("canvas > ") + command;
        QPointer<KvToolButton> button = shownCommandButton(command);
        ASSERT_FALSE(button.isNull()) << "the canvas shows no button of " << command;
        EXPECT_FALSE(surface.run(where, true, [&] {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        }).empty()) << where << " opened nothing";
    }
}

// The notice list floating as the notifier's button shows it, looked at, and hidden again by
// the same button.
void sweepNoticeList(Surface& surface)
{
    QPointer<QPushButton> button;
    for (QWidget* w : gMainFormUnit->findChildren<QWidget*>())
        if (w->inherits("KvNotifierWidget") && w->isVisible())
            button = w->findChild<QPushButton*>(QStringLiteral("Button"));
    ASSERT_TRUE(button && button->isVisible()) << "the notifier shows no button";
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::NoticeList);
    ASSERT_FALSE(dock->isVisible());
    EXPECT_FALSE(surface.run("notifier button", true, [&] {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }).empty()) << "the notifier's button showed no notice list";
    EXPECT_TRUE(dock->isFloating());
    if (dock->isVisible())
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->isVisible(); }, 10000)) << "the notice list stayed";
}

// The part tree in its priority view: its menu opened on no row and on the current part's
// row, its entry naming that row's priority; then the part dragged by the pointer past the
// view's first or last row, which asks for the step the dropped parts go apart by (the drop
// undone after). The tree view and the part are picked again.
void sweepPartTreePrio(Surface& surface)
{
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    ASSERT_TRUE(pickPart("arm"));
    KvPart* arm = gController.getProject()->currentPart();
    QTest::mouseClick(panel->prioButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->prioButton()->isChecked() && panel->findItem(arm); }, 10000));
    QTreeWidget* tree = panel->treeWidget();
    QWidget* viewport = tree->viewport();
    auto menuAt = [&](const std::string& where, QPoint at) {
        return surface.popupMenu(where, {}, [viewport, at] { rightClick(viewport, at); });
    };
    // Below the rows, the right button picks none.
    QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
    const QPoint below(viewport->width() / 2, tree->visualItemRect(last).bottom() + 8);
    ASSERT_LT(below.y(), viewport->height()) << "no room below the priority rows";
    menuAt("part tree draw-priority menu", below);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    PartTreeItem* row = panel->findItem(arm);
    const QPoint on = tree->visualItemRect(row).center();
    // The table's text with the row's priority filled in.
    QString expected;
    for (const ControlText& text : controlTexts())
        if (text.id == "Commands AddDrawPrioFromSelectedSingle")
            expected = QString(text.text).arg(row->getPrio());
    ASSERT_FALSE(expected.isEmpty()) << "the table names no menu for the single priority entry";
    bool named = false;
    for (const auto& [command, text] : menuAt("part tree draw-priority menu on arm", on))
        named = named || QString::fromStdString(text) == expected;
    EXPECT_TRUE(named) << "the draw-priority menu names not " << expected.toStdString();

    // Past the first row when the part's row stands last, else past the last.
    row = panel->findItem(arm);
    const bool atEnd = tree->topLevelItem(tree->topLevelItemCount() - 1) != row;
    QTreeWidgetItem* edge = tree->topLevelItem(atEnd ? tree->topLevelItemCount() - 1 : 0);
    const QRect edgeRect = tree->visualItemRect(edge);
    const QPoint from = tree->visualItemRect(row).center();
    const QPoint to(edgeRect.left() + edgeRect.width() / 4, atEnd ? edgeRect.bottom() - 2 : edgeRect.top() + 2);
    tree->window()->raise();
    tree->window()->activateWindow();
    kvtest::xSettle(100);
    kvtest::XPointerScope pointer;
    const std::vector<std::string> shown = surface.run("part tree priority drop past the end", true, [&] {
        ASSERT_TRUE(kvtest::xMovePointer(viewport->mapToGlobal(from)));
        kvtest::xSettle();
        ASSERT_TRUE(kvtest::xButton(1, true));
        kvtest::xSettle();
        // Moved and let go from the drag's own loop.
        QTimer::singleShot(300, [&] {
            kvtest::xMovePointer(viewport->mapToGlobal(to + QPoint(0, atEnd ? -1 : 1)));
            QTimer::singleShot(200, [&] {
                kvtest::xMovePointer(viewport->mapToGlobal(to));
                QTimer::singleShot(200, [] { kvtest::xButton(1, false); });
            });
        });
        kvtest::xMovePointer(viewport->mapToGlobal(from + QPoint(0, 4)));
        kvtest::xMovePointer(viewport->mapToGlobal(from + QPoint(0, 10)));
        kvtest::xSettle(1500);
        kvtest::xButton(1, false);
        kvtest::xSettle(100);
    });
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PopupDropPrioTermDialog"), shown.end())
        << "the drop past the end asked for no step";
    QTest::mouseClick(panel->treeButton(), Qt::LeftButton);
    ASSERT_TRUE(pickPart("arm"));
}

// A project whose cell map is missing opened last, from a copy in the project's folder: the
// dialog that relinks missing files is looked at and cancelled, which leaves that project open.
void sweepBrokenLink(Surface& surface, const std::string& dir)
{
    const std::string broken = dir + "/broken";
    std::filesystem::copy(KV_FIXTURES_DIR "/surface-broken", broken, std::filesystem::copy_options::recursive);
    const std::vector<std::string> shown = surface.run("open a project with a missing cell map", true, [&] {
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(broken + "/game.kvpj"));
        QApplication::processEvents();
        // The project now open is what is left as it was.
        surface.rebase();
    });
    EXPECT_NE(std::find(shown.begin(), shown.end(), "LinkAdjustDialog"), shown.end())
        << "the missing cell map was not offered for relinking";
}

namespace {

// The entries to click from the menu bar's title down to the entry of the command; empty when
// no menu holds it.
std::vector<QPointer<QAction>> menuBarPath(QMenuBar* bar, const QString& command)
{
    for (QAction* top : bar->actions())
        if (top->menu() && top->isVisible())
            if (std::vector<QPointer<QAction>> path = Surface::pathTo(top->menu(), command); !path.empty()) {
                path.insert(path.begin(), QPointer<QAction>(top));
                return path;
            }
    return {};
}

} // namespace

// A project that uses deprecated features opened last, from a copy in the project's folder:
// its question is looked at and answered Convert by a click, the converter it opens is told to
// log every line, not only the failed ones, by a click on its check box and run by OK, and the
// box of the lines it logged is looked at and closed. The converted project is left open as it
// is now, and its cell map, which its animations use, is deleted and kept again.
void sweepDeprecatedProject(Surface& surface, const std::string& dir)
{
    const std::string old = dir + "/deprecated";
    std::filesystem::copy(KV_FIXTURES_DIR "/surface-deprecated", old, std::filesystem::copy_options::recursive);
    KvDeprecatedFeaturesConverterSettings& settings = KvOption::getInstance()->deprecatedFeatureConverterSettings;
    const bool failedOnly = settings.logFailedOnly;
    bool asked = false, converted = false, logged = false;
    // The question, the box of the lines and the questions of the deletion are the same
    // message box.
    struct LookAgain {
        LookAgain() { Watcher::lookAgain = true; }
        ~LookAgain() { Watcher::lookAgain = false; }
    } lookAgain;
    auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); };
    Watcher::inWindow = [&](Watcher&, const QPointer<QWidget>& window) {
        if (auto* converter = qobject_cast<ConvertDeprecatedFeaturesDialog*>(window.data())) {
            auto* all = converter->findChild<QCheckBox*>(QStringLiteral("checkLogFailedOnly"));
            auto* ok = converter->findChild<QPushButton*>(QStringLiteral("buttonOK"));
            if (converted || !all || !ok || !ok->isEnabled())
                return false;
            if (all->isChecked())
                click(all);
            EXPECT_FALSE(all->isChecked()) << "the converter still logs the failed lines only";
            converted = true;
            // Clicked once this turn is over: the conversion shows its box of lines from the
            // click, and that box is the next turn's.
            QTimer::singleShot(0, ok, [ok, click] { click(ok); });
            return true;
        }
        if (!qobject_cast<KvMessageDialog*>(window.data()))
            return false;
        auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
        const QString text = memo ? memo->toPlainText() : QString();
        if (converted && text.contains(QStringLiteral("[Success]")))
            logged = true;
        if (asked || converted)
            return false;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisible() && withoutMnemonic(b->text()).startsWith(QStringLiteral("Convert"))) {
                asked = true;
                click(b);
                return true;
            }
        return false;
    };
    const std::vector<std::string> shown = surface.run("open a project with deprecated features", true, [&] {
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(old + "/game.kvpj"));
        QApplication::processEvents();
        // The conversion runs from a timer once the question is answered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged && !QApplication::activeModalWidget(); }, 60000))
            << "the conversion showed no lines it logged";
        // The project now open, converted, is what is left as it was.
        surface.rebase();
    });
    Watcher::inWindow = nullptr;
    settings.logFailedOnly = failedOnly;
    EXPECT_TRUE(asked) << "the project with deprecated features asked no question";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ConvertDeprecatedFeaturesDialog"), shown.end())
        << "Convert opened no converter";

    // Then its cell map, which its animations use, deleted from its row's menu: the question
    // that it cannot be undone answered Yes by a click, and the list of the animations that use
    // it looked at and answered No by a click, which keeps the cell map.
    KvProject* project = gController.getProject();
    ASSERT_TRUE(project && !project->cellMaps().empty());
    KvCellMap* map = project->cellMaps().begin()->second;
    const size_t maps = project->cellMaps().size();
    const QString undoable = QString::fromStdString(KvGetMessage_(KvMessageId::QueryCannotBeUndone));
    bool sure = false, listed = false;
    Watcher::inWindow = [&](Watcher&, const QPointer<QWidget>& window) {
        if (window.data() != static_cast<QWidget*>(gMessageDialog))
            return false;
        auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
        const QString text = memo ? memo->toPlainText() : QString();
        const bool first = !sure && text.simplified() == undoable.simplified();
        const bool list = sure && !listed && text.simplified() != undoable.simplified();
        QPushButton* answer = gMessageDialog->getButton(first ? KvMsgDlgBtn_Yes : KvMsgDlgBtn_No);
        if ((!first && !list) || !answer || !answer->isVisible())
            return false;
        (first ? sure : listed) = true;
        click(answer);
        return true;
    };
    const std::string where = "project tree KvCellMap menu > DeleteFile, used by animations";
    surface.run(where, true, [&] {
        const QModelIndex row = projectRow(QStringLiteral("KvCellMap"), map);
        ASSERT_TRUE(row.isValid()) << where;
        EXPECT_FALSE(surface.rowMenu(projectTree(), row, where, QStringLiteral("DeleteFile")).empty())
            << where << ": no such entry";
    });
    Watcher::inWindow = nullptr;
    EXPECT_TRUE(listed) << "deleting a cell map its animations use listed no animations";
    EXPECT_EQ(project->cellMaps().size(), maps) << "the cell map its animations use was deleted";
}

// The PSD import as the user reaches it from the main menu: the question that it cannot be
// undone answered Yes by a click, a PSD copied to a folder of its own picked in the file
// chooser (which opens only while the options hold no PSD), and the import dialog looked at
// and closed, which imports nothing.
void sweepPsdImport(Surface& surface)
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    const std::vector<QPointer<QAction>> path = menuBarPath(bar, QStringLiteral("ImportPsd"));
    ASSERT_GE(path.size(), 2u) << "no entry of the main menu imports a PSD";
    const QString folder =
        QDir::tempPath() + QStringLiteral("/kvprogram-psd-%1").arg(QCoreApplication::applicationPid());
    const QString psd = folder + QStringLiteral("/gray0.psd");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_FIXTURES_DIR "/psd/gray0.psd"), psd));
    const QString question = QString::fromStdString(KvGetMessage_(KvMessageId::QueryCannotBeUndone));
    bool asked = false;
    Watcher::inWindow = [&](Watcher&, const QPointer<QWidget>& window) {
        if (window.data() == static_cast<QWidget*>(gMessageDialog)) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
            QPushButton* yes = gMessageDialog->getButton(KvMsgDlgBtn_Yes);
            if (asked || !text || text->toPlainText().simplified() != question.simplified() || !yes ||
                !yes->isVisible())
                return false;
            asked = true;
            QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
            return true;
        }
        auto* chooser = qobject_cast<QFileDialog*>(window.data());
        auto* name = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return false;
        name->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(name, psd);
        // The completion list the typing drops is closed first, then Return picks the file.
        for (int i = 0; i < 3 && chooser->isVisible(); ++i) {
            QTest::qWait(300);
            if (QCompleter* c = name->completer(); c && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QTest::keyClick(name, Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return !chooser->isVisible(); }, 2000);
        }
        return true;
    };
    QMenu* menu = openPath(bar, {path.begin(), path.end() - 1});
    ASSERT_NE(menu, nullptr) << "the menu of the PSD import did not show";
    const QPoint at = menu->actionGeometry(path.back()).center();
    const std::vector<std::string> shown = surface.run("main menu > PSD import, answered Yes", true, [&] {
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    });
    Watcher::inWindow = nullptr;
    closeMenus();
    EXPECT_TRUE(asked) << "the PSD import asked no question";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PsdImportDialog"), shown.end())
        << "the PSD import dialog did not open";
    QDir(folder).removeRecursively();
}

// The tag dialog as the cell tag editor's buttons open it, the editor opened by the cell
// list's tag button: Add clicked and the dialog cancelled; Add again and a tag named and
// taken, so a tag is picked, and Edit clicked and the dialog cancelled; the editor is then
// cancelled, which drops the tag.
void sweepTagDialog(Surface& surface)
{
    QDockWidget* cells = gMainFormUnit->dock(MainFormUnit::CellList);
    ASSERT_TRUE(cells && cells->isVisible()) << "the cell list does not show";
    QPointer<KvToolButton> button = shownCommandButton("SelectCellTag");
    ASSERT_FALSE(button.isNull() || !cells->isAncestorOf(button)) << "the cell list shows no tag button";
    bool naming = false;
    std::vector<std::string> added, named, edited;
    Watcher::inWindow = [&](Watcher& watcher, const QPointer<QWidget>& window) {
        if (naming && windowName(window) == "TagEditDialog") {
            auto* name = window->findChild<QLineEdit*>(QStringLiteral("NameEdit"));
            auto* ok = window->findChild<QPushButton*>(QStringLiteral("OkButton"));
            if (!name || !ok)
                return false;
            // The names it refuses first, each warning looked at and closed: none, then one
            // with a space.
            name->clear();
            watcher.clickIn(ok, "TagEditDialog > OkButton without a name");
            if (!window)
                return true;
            QTest::keyClicks(name, QStringLiteral("a b"));
            watcher.clickIn(ok, "TagEditDialog > OkButton, a name with a space");
            if (!window)
                return true;
            name->clear();
            QTest::keyClicks(name, QStringLiteral("sweep"));
            QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
            return true;
        }
        if (windowName(window) != "CellTagEditorDialog" || !added.empty())
            return false;
        auto* add = window->findChild<QPushButton*>(QStringLiteral("AddButton"));
        auto* edit = window->findChild<QPushButton*>(QStringLiteral("EditButton"));
        auto* list = window->findChild<QListWidget*>(QStringLiteral("TagListBox"));
        if (!add || !edit || !list)
            return false;
        added = watcher.clickIn(add, "CellTagEditorDialog > AddButton");
        naming = true;
        named = watcher.clickIn(add, "CellTagEditorDialog > AddButton, a tag named");
        naming = false;
        if (window && list->currentItem())
            edited = watcher.clickIn(edit, "CellTagEditorDialog > EditButton");
        return false;
    };
    const size_t steps = undoDepth();
    const std::vector<std::string> shown = surface.run("cell list > tag button", true, [&] {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    });
    Watcher::inWindow = nullptr;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CellTagEditorDialog"), shown.end())
        << "the tag button opened no tag editor";
    for (const auto* opened : {&added, &named, &edited})
        EXPECT_EQ(*opened, std::vector<std::string>{"TagEditDialog"})
            << "the tag editor's button opened not the tag dialog";
    EXPECT_EQ(undoDepth(), steps) << "the cancelled tag editor changed the project";
}

// The window that sets the snippets up, as the user meets it: a snippet put in the user's
// snippet folder, the snippet panel opened from the main menu and its Reload clicked, which
// sets the new snippet up (its module held a moment as it loads, so the window is looked at on
// each of its lines until it goes); then the new snippet's button clicked, which runs it the
// first time. The snippet is taken away again and the panel reloaded without it.
void sweepSnippetSetup(Surface& surface)
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    const std::vector<QPointer<QAction>> path = menuBarPath(bar, QStringLiteral("ShowSnippet"));
    ASSERT_GE(path.size(), 2u) << "no entry of the main menu shows the snippets";
    const std::string folder = KvPath::combine(KvGetUserBaseDirectory(false), "plugins/snippets");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/sweep.mjs";
    std::ofstream(file) << "const until = Date.now() + 1500;\n"
                           "while (Date.now() < until) {}\n"
                           "export function init(s) { s.product = 'Sweep'; s.auther = 'A'; s.version = '1';\n"
                           "  s.description = 'D'; s.group = 'G'; }\n"
                           "export function main(s) {}\n";
    std::vector<std::string> setup;
    bool ran = false;
    Watcher::inWindow = [&](Watcher& watcher, const QPointer<QWidget>& window) {
        if (windowName(window) == "LoadProgressDialog") {
            // Its lines as they change, until the setup ends and the window goes by itself.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                if (!window || !window->isVisible())
                    return true;
                Sweep::checkControlTexts(window);
                surface.sweep().checkCutTexts(window);
                return false;
            }, 20000)) << "the snippet setup did not end";
            return true;
        }
        auto* reload = window->findChild<QPushButton*>(QStringLiteral("pushButtonReload"));
        if (windowName(window) != "KvSnippet" || !setup.empty() || !reload)
            return false;
        setup = watcher.clickIn(reload, "KvSnippet > pushButtonReload, a new snippet");
        if (!window)
            return true;
        for (KvPropertyButton* snippet : window->findChildren<KvPropertyButton*>())
            if (snippet->isVisible() && snippet->toolButton()->isEnabled()) {
                QTest::mouseClick(snippet->toolButton(), Qt::LeftButton, Qt::NoModifier,
                                  snippet->toolButton()->rect().center());
                ran = true;
            }
        std::filesystem::remove(file);
        QTest::mouseClick(reload, Qt::LeftButton, Qt::NoModifier, reload->rect().center());
        return false;
    };
    QMenu* menu = openPath(bar, {path.begin(), path.end() - 1});
    ASSERT_NE(menu, nullptr) << "the menu of the snippets did not show";
    const QPoint at = menu->actionGeometry(path.back()).center();
    surface.run("main menu > Snippets, Reload with a new snippet", true, [&] {
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    });
    Watcher::inWindow = nullptr;
    closeMenus();
    std::filesystem::remove(file);
    EXPECT_NE(std::find(setup.begin(), setup.end(), "LoadProgressDialog"), setup.end())
        << "the new snippet was set up without its window";
    EXPECT_TRUE(ran) << "the snippet panel shows no button of the new snippet";
}

// The boxes of messages the sweep's windows do not come to ask (a backup that fails, a restore
// refused, a reload of a modified file), each raised by its message with the buttons it asks
// with, and boxes of the buttons no such message asks with: each is looked at and closed by
// Escape as the other windows are.
void sweepMessageBoxes(Surface& surface)
{
    struct Box {
        const char* message;
        KvMsgDlgType type;
        unsigned buttons;
    };
    const Box boxes[] = {
        {"FailedToApplyBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Close},
        {"FailedToBackupBySomeError", KvMsgDlgType_Error, KvMsgDlgBtn_Ok},
        {"FailedToCreateBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Ok},
        {"InfoConversionResultNothingDone", KvMsgDlgType_Information, KvMsgDlgBtn_Ok},
        {"NotifyEvacuated", KvMsgDlgType_Information, KvMsgDlgBtn_Ok},
        {"QueryContinueToDeleteAllBackups", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No},
        {"QueryLostChangesAndApplyBackup", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No},
        {"QueryNeedsToSaveBeforeReload", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No},
        {"RefusedRestoreJournal", KvMsgDlgType_Error, KvMsgDlgBtn_Ok},
        {"UnfinishedRestore", KvMsgDlgType_Error, KvMsgDlgBtn_Ok},
        {"QueryOverwriteFile", KvMsgDlgType_Question,
         KvMsgDlgBtn_Yes | KvMsgDlgBtn_YesToAll | KvMsgDlgBtn_No | KvMsgDlgBtn_NoToAll},
        {"FailedToCreateBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Abort | KvMsgDlgBtn_Retry | KvMsgDlgBtn_Ignore},
    };
    for (const Box& box : boxes) {
        const std::string where = std::string("message box ") + box.message;
        const std::vector<std::string> shown = surface.run(where, true, [&] {
            KvShowMessageDirect_(box.message, box.type, box.buttons, KvMsgDlgBtn(0), "hero.kvae", "a reason");
        });
        EXPECT_NE(std::find(shown.begin(), shown.end(), "KvMessageDialog"), shown.end()) << where << " showed no box";
    }
    // A question the user may turn off, closed without turning it off.
    bool stopAsking = false;
    const std::vector<std::string> shown = surface.run("message box that may be turned off", true, [&] {
        KvAskWithStopAsking(&stopAsking, KvMessageId::QueryCannotBeUndone);
    });
    EXPECT_NE(std::find(shown.begin(), shown.end(), "KvMessageDialog"), shown.end()) << "the question showed no box";
    EXPECT_FALSE(stopAsking);
    // What an operation logged, offered with the log file, as a dropped file's import shows it.
    {
        KvLogCaptureScope capture((1u << WRN) | (1u << ERR), 8);
        KvLog(WRN, "A line the sweep logs for the captured log's box.");
        const std::vector<std::string> logged = surface.run("message box of a captured log", true, [] {
            KvShowCapturedLog(true, std::string());
        });
        EXPECT_NE(std::find(logged.begin(), logged.end(), "KvMessageDialog"), logged.end())
            << "the captured log showed no box";
    }
}

} // namespace kvsweep
