// The signal create dialog and the history window over signal definitions made here and the
// fixture pack: what the dialog lists and builds, the history's rule, its files, its append
// buttons and its popup.

#include "views/valuedialogs/valuedialogsfixture.h"
#include "views/valuedialogs/signaldefinitions.h"

#include "app/signals/signalcreatedialog.h"
#include "app/signals/signalhistorywindow.h"
#include "app/signals/signalsettingseditor.h"
#include "views/valuedialogs/attrsignaleditdialog.h"
#include "edit/controllers/filechooser.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/textedit.h"
#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

using namespace valuedialogtest;

namespace {

using PT = KvSignalParamType;

// The pointer leads into c.params and is good only while that command lives unchanged. It is null
// when no parameter has the id.
const KvSignalParam* findParam(const KvSignalCommand& c, const char* id)
{
    for (const KvSignalParam& p : c.params)
        if (p.paramId == id)
            return &p;
    return nullptr;
}

class SignalCreateTest : public ValueDialogTest {
protected:
    // The dialog shown for the command, then OK.
    KvSignalCommand accepted()
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // After OK this is the command built from the editors. After Cancel the same call gives
        // back the command that was set.
        return dialog.GetSignalCommand();
    }
    // Looks the row up by parameter id and gives null when there is none. Tests ask again after
    // choosing another command instead of keeping the pointer from before. The cast is unchecked,
    // so the top-level rows must be CreateParamItem.
    QWidget* editor(const char* name)
    {
        for (int i = 0; i < params->topLevelItemCount(); ++i) {
            auto* item = static_cast<CreateParamItem*>(params->topLevelItem(i));
            if (item->definition().id == name)
                return item->editor();
        }
        return nullptr;
    }
    // The command is set before the window shows. ASSERT_TRUE needs a function returning void, and
    // on failure it leaves only this helper, not the test that called it.
    void show(const KvSignalCommand& c)
    {
        dialog.SetSignalCommand(c);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Members are built in this order and destroyed in reverse, so the definitions outlive the
    // dialog, and the dialog exists before the three lookups below search it by object name.
    SignalDefinitions definitions{true};
    SignalCreateDialog dialog{nullptr};
    QComboBox* combo = dialog.findChild<QComboBox*>("ComboBoxItemCommand");
    QTreeWidget* params = dialog.findChild<QTreeWidget*>("ListBoxItemParams");
    KvTextEdit* memo = dialog.findChild<KvTextEdit*>("MemoItemMemo");
};

TEST_F(SignalCreateTest, ListsEveryDefinitionAndSelectsTheLaterOfTwoWithTheCommandsId)
{
    EXPECT_EQ(dialog.objectName(), "KvSignalCreate");
    // Definitions 0 and 2 share the id "b", and the later one is selected. The command brings one
    // parameter, but the tree shows the five that the definition lists.
    show(command("b", {param("n", PT::integer, 7)}, "note"));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Bee");
    // A definition without a name of its own is listed by its id.
    EXPECT_EQ(combo->itemText(1), "ID: a");
    EXPECT_EQ(combo->itemText(2), "Bee again");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(params->topLevelItemCount(), 5);
    EXPECT_EQ(static_cast<KvIntegerEdit*>(editor("n"))->value(), 7);
    EXPECT_EQ(memo->toPlainText(), "note");
}

TEST_F(SignalCreateTest, AnIndexParameterStoresTheChosenItemsIdAndWithoutAListMinusOne)
{
    // "k" has a list to choose from and "m" has none, so the box of "m" stays empty.
    show(command("b", {param("k", PT::index, 20), param("m", PT::index, 0)}));
    auto* kind = static_cast<QComboBox*>(editor("k"));
    auto* missing = static_cast<QComboBox*>(editor("m"));
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(missing, nullptr);
    // The value names the item by id: 20 is the second entry, not a position past the end.
    EXPECT_EQ(kind->currentText(), "twenty");
    EXPECT_EQ(missing->count(), 0);
    kind->setCurrentIndex(0);
    const KvSignalCommand built = accepted();
    EXPECT_EQ(built.commandId, "b");
    // OK builds a parameter for each of the definition's five rows, not just for the two that were
    // given.
    ASSERT_EQ(built.params.size(), 5u);
    // Position 0 was chosen and the id of the item there, 10, is stored.
    EXPECT_EQ(findParam(built, "k")->value.i, 10);
    // The 0 that came in for "m" is not kept: with nothing to choose, OK stores -1.
    EXPECT_EQ(findParam(built, "m")->value.i, -1);
}

TEST_F(SignalCreateTest, TheEditorsClampAndRoundAndOkStoresWhatTheyShow)
{
    // The integer lies above the edit's limit of 999999 and the decimal has more than three
    // places, so both change as soon as they are shown.
    show(command("b", {param("n", PT::integer, 1500000), param("f", PT::floating, 0, 0.12345f),
                       param("t", PT::text, 0, 0, "hello")}));
    EXPECT_EQ(static_cast<KvIntegerEdit*>(editor("n"))->value(), 999999);
    // The edit shows the decimal sign of the current locale, so the expected text has to follow
    // it.
    EXPECT_EQ(static_cast<KvDecimalEdit*>(editor("f"))->text(), QString::number(0.123, 'f', 3).replace('.', QLocale().decimalPoint()));
    const KvSignalCommand built = accepted();
    EXPECT_EQ(findParam(built, "n")->value.i, 999999);
    // The shown 0.123 is stored and the given 0.12345 is lost, even though nobody touched the
    // field.
    EXPECT_FLOAT_EQ(findParam(built, "f")->value.f, 0.123f);
    EXPECT_EQ(findParam(built, "t")->textValue, "hello");
}

TEST_F(SignalCreateTest, AnotherCommandResetsTheParametersAndKeepsTheMemo)
{
    show(command("b", {param("n", PT::integer, 5)}, "old"));
    memo->setPlainText("typed");
    // Entry 0 has the same id "b" as entry 2, which was selected. The change of row alone resets
    // "n" from 5 to 0, and the command built below still has the id "b".
    combo->setCurrentIndex(0);
    EXPECT_EQ(static_cast<KvIntegerEdit*>(editor("n"))->value(), 0);
    EXPECT_EQ(memo->toPlainText(), "typed");
    const KvSignalCommand built = accepted();
    EXPECT_EQ(built.commandId, "b");
    EXPECT_EQ(findParam(built, "n")->value.i, 0);
    EXPECT_EQ(built.note, "typed");

    // A definition whose value does not exist: an empty, disabled tree and no parameters.
    show(command("a"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(params->isEnabled());
    EXPECT_TRUE(accepted().params.empty());
}

TEST_F(SignalCreateTest, WithoutDefinitionsOkGivesAnActiveCommandWithNothingElse)
{
    definitions.signal().commands.clear();
    // Both steps come before show(), so the dialog meets the emptied table when it is given its
    // command.
    definitions.signal().resetMap();
    KvSignalCommand start = command("zz", {param("n", PT::integer, 4)}, "kept?");
    start.active = false;
    show(start);
    memo->setPlainText("typed");
    EXPECT_EQ(combo->count(), 0);
    const KvSignalCommand built = accepted();
    EXPECT_TRUE(built.active);
    EXPECT_EQ(built.commandId, "");
    EXPECT_TRUE(built.params.empty());
    // The memo is stored only along with a chosen command. Here both the given note and the typed
    // text are dropped, and the inactive start command comes back active.
    EXPECT_EQ(built.note, "");
}

// Before any signal settings are read (no table at all), the dialog opens with no command to
// choose and OK still gives an active command: once it ended the editor there.
TEST_F(SignalCreateTest, WithoutAnySignalSettingsItOpensAndOkGivesAnActiveCommand)
{
    // The pointer is kept so that it can be put back before the fixture is torn down. The checks
    // after that need only the built command.
    KvSignal* table = gSignal;
    gSignal = nullptr;
    show(command("b", {param("n", PT::integer, 4)}, "note"));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(params->topLevelItemCount(), 0);
    const KvSignalCommand built = accepted();
    gSignal = table;
    EXPECT_TRUE(built.active);
    EXPECT_EQ(built.commandId, "");
    EXPECT_TRUE(built.params.empty());
}

TEST_F(SignalCreateTest, CancelKeepsTheGivenCommand)
{
    const KvSignalCommand start = command("b", {param("n", PT::integer, 3)}, "n");
    show(start);
    static_cast<KvIntegerEdit*>(editor("n"))->setValue(8);
    memo->setPlainText("typed");
    QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The whole command is compared, so neither the 8 in the editor nor the typed memo may have
    // leaked into it.
    EXPECT_EQ(dialog.GetSignalCommand(), start);
}

class SignalHistoryTest : public ValueDialogTest {
protected:
    QTreeWidget* list() { return window.findChild<QTreeWidget*>("ListBoxHist"); }
    void click(const char* name) { QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton); }
    // The file dialog answers with path.
    void choose(const std::string& path)
    {
        // The previous scope gives its slot back first.
        chooser.reset();
        // make_unique runs before the assignment would destroy an older scope. Without the reset,
        // that scope would give its slot back on top of the new hook. The lambda copies path
        // because it is called after choose() has returned.
        chooser = std::make_unique<kvtest::HookScope<KvOpenFileDialogHook, KvOpenFileDialogHook>>(
            &KvSetOpenFileDialogHook, [path](KvOpenFileDialogOption& option) {
                option.path = path;
                option.files = {path};
                return true;
            });
    }
    QString message(const char* id) { return qtliblayer::qtlStringResource::getTextsString("Message", id); }

    // The chooser is declared last and so destroyed first, which takes the hook out while the
    // window still exists.
    SignalDefinitions definitions{true};
    SignalHistoryWindow window{nullptr};
    std::string dir = kvtest::makeTempDir("signalhistory");
    std::unique_ptr<kvtest::HookScope<KvOpenFileDialogHook, KvOpenFileDialogHook>> chooser;
};

TEST_F(SignalHistoryTest, KeepsDistinctActiveCommandsUpToAThousandDroppingTheOldest)
{
    EXPECT_EQ(window.objectName(), "KvSignalHistory");
    // The history stores commands as active whatever they were, so this one later equals an active
    // command with the same content.
    KvSignalCommand inactive = command("b", {param("n", PT::integer, 1)}, "one");
    inactive.active = false;
    EXPECT_TRUE(window.AppendHistory(inactive));
    EXPECT_TRUE(window.history()[0].active);
    EXPECT_TRUE(window.AppendHistory(command("a")));
    // Equal to the first (which is active now): nothing moves.
    EXPECT_FALSE(window.AppendHistory(command("b", {param("n", PT::integer, 1)}, "one")));
    ASSERT_EQ(window.history().size(), 2u);
    EXPECT_EQ(window.history()[0].commandId, "b");
    // Only the note differs: a new entry.
    EXPECT_TRUE(window.AppendHistory(command("b", {param("n", PT::integer, 1)}, "other")));

    // PushHistory is static and works on the caller's vector, so the limit can be tried without
    // filling the window.
    std::vector<KvSignalCommand> history;
    for (int i = 0; i < 1001; ++i)
        EXPECT_TRUE(SignalHistoryWindow::PushHistory(history, command("b", {param("n", PT::integer, i)})));
    ASSERT_EQ(history.size(), 1000u);
    // Values 0 to 1000 make 1001 entries. The first is dropped, which leaves 1 at the front and
    // 1000 at the back.
    EXPECT_EQ(history.front().params[0].value.i, 1);
    EXPECT_EQ(history.back().params[0].value.i, 1000);
}

TEST_F(SignalHistoryTest, RowsShowTheirTextsAndSendCarriesTheSelectedCommandsActive)
{
    window.AppendHistory(command("b", {param("n", PT::integer, -3), param("k", PT::index, 20)}, "two\nlines"));
    window.AppendHistory(command("zz"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = list()->topLevelItem(0);
    EXPECT_EQ(first->text(0), "Bee again");
    // Values are joined by a comma. The index parameter shows the text of its item, "twenty", and
    // not the stored id 20.
    EXPECT_EQ(first->text(1), "-3, twenty");
    // The line break is written out as a backslash and an n, which keeps a note of several lines
    // in one row.
    EXPECT_EQ(first->text(2), "two\\nlines");
    // No definition has the id "zz", so the row has no name to show. The command can still be
    // sent, as below.
    EXPECT_EQ(list()->topLevelItem(1)->text(0), "?");
    EXPECT_FALSE(window.findChild<QPushButton*>("ButtonSendHistToCurPart")->isEnabled());

    // Each signal adds one inner vector, so the outer size counts the signals and the inner one
    // the commands sent.
    std::vector<std::vector<KvSignalCommand>> sent;
    QObject::connect(&window, &SignalHistoryDialog::sendTo,
                     [&sent](const std::vector<KvSignalCommand>& commands) { sent.push_back(commands); });
    list()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(window.findChild<QPushButton*>("ButtonSendHistToCurPart")->isEnabled());
    click("ButtonSendHistToCurPart");
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<KvSignalCommand>& commands = sent[0];
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].commandId, "zz");
    EXPECT_TRUE(commands[0].active);

    // Sending leaves the row selected, so this removes "zz" and the first command stays.
    click("ButtonRemoveHist");
    ASSERT_EQ(window.history().size(), 1u);
    EXPECT_EQ(window.history()[0].commandId, "b");
}

TEST_F(SignalHistoryTest, ExportThenImportKeepsThreeDecimalsAndImportReplacesTheHistory)
{
    window.AppendHistory(command("b", {param("f", PT::floating, 0, 0.12345f), param("t", PT::text, 0, 0, "x")}, "a\nb"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::string path = dir + "/saved.kv-signalhistory";
    // One hook answers both the save and the load, so both use this path.
    choose(path);
    EXPECT_TRUE(window.SaveToSignalHistoryFile());
    // Added after the save and therefore not in the file. If the import merged instead of
    // replacing, two entries would be left.
    window.AppendHistory(command("a"));
    EXPECT_TRUE(window.LoadFromSignalHistoryFile());
    ASSERT_EQ(window.history().size(), 1u);
    const KvSignalCommand& back = window.history()[0];
    // An exact comparison holds because the file stores 0.123 as text, and reading it gives the
    // same float as the literal.
    EXPECT_EQ(back.params[0].value.f, 0.123f);
    EXPECT_EQ(back.params[1].textValue, "x");
    EXPECT_EQ(back.note, "a\nb");
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

TEST_F(SignalHistoryTest, ImportDropsDuplicatesAndACommandWithoutParamsChangesNothing)
{
    // The template takes the command id as %1 and the value of parameter "n" as %2.
    const char* value = "<value><commandId>%1</commandId><params><value><paramId>n</paramId>"
                        "<type>integer</type><value>%2</value></value></params><note/></value>";
    auto entry = [&](const char* id, int n) { return QString::fromUtf8(value).arg(id).arg(n).toStdString(); };
    const std::string dups = dir + "/dups.kv-signalhistory";
    // Four entries, of which the third repeats the first. The import keeps the first of each and
    // their order: 1, 2, 3.
    kvtest::writeFile(dups, "<?xml version=\"1.0\"?><commands>" + entry("b", 1) + entry("a", 2) + entry("b", 1) +
                                entry("b", 3) + "</commands>");
    const std::string broken = dir + "/broken.kv-signalhistory";
    // The first command is sound and the second has no params element. The import is refused as a
    // whole, so the 9 does not appear either.
    kvtest::writeFile(broken, "<?xml version=\"1.0\"?><commands>" + entry("b", 9) +
                                  "<value><commandId>a</commandId></value></commands>");
    choose(dups);
    ASSERT_TRUE(window.LoadFromSignalHistoryFile());
    ASSERT_EQ(window.history().size(), 3u);
    EXPECT_EQ(window.history()[0].params[0].value.i, 1);
    EXPECT_EQ(window.history()[1].commandId, "a");
    EXPECT_EQ(window.history()[2].params[0].value.i, 3);
    choose(broken);
    EXPECT_FALSE(window.LoadFromSignalHistoryFile());
    EXPECT_EQ(window.history().size(), 3u);
    // The hook still reports a choice, but with an empty path, and the load answers false without
    // touching the history.
    choose("");
    EXPECT_FALSE(window.LoadFromSignalHistoryFile());
    EXPECT_EQ(window.history().size(), 3u);
}

TEST_F(SignalHistoryTest, AppendFromTheAnimationAddsItsSignalKeysOnce)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No signal key exists yet, so there is nothing to add and the popup says so.
    click("ButtonAddHistFromCurAnim");
    ASSERT_TRUE(window.popupLabel()->isVisible());
    EXPECT_EQ(window.popupLabel()->text(), message("ErrorNonAppendableKey"));
    // A text missing from the resources would come back empty, and the comparison above could then
    // match two empty strings.
    EXPECT_FALSE(message("ErrorNonAppendableKey").isEmpty());
    // Hidden by hand, so that the check after the next click shows that the click itself raised no
    // popup.
    window.HidePopupMessage();

    KvSignalAttr value;
    // Over both keys there are four commands, b with 1, a, a, and b with 2. Since "a" occurs
    // twice, three entries are added.
    value.commands = {command("b", {param("n", PT::integer, 1)}), command("a")};
    putKey(body, KvAttributeKind::SIGN, 0, value);
    value.commands = {command("a"), command("b", {param("n", PT::integer, 2)})};
    putKey(arm, KvAttributeKind::SIGN, 4, value);
    click("ButtonAddHistFromCurAnim");
    EXPECT_FALSE(window.popupLabel()->isVisible());
    EXPECT_EQ(window.history().size(), 3u);
    EXPECT_EQ(list()->topLevelItemCount(), 3);
    // The second click finds only commands that the history has, so it adds nothing and the popup
    // returns.
    click("ButtonAddHistFromCurAnim");
    EXPECT_TRUE(window.popupLabel()->isVisible());
    EXPECT_EQ(window.history().size(), 3u);
}

TEST_F(SignalHistoryTest, ThePopupStaysWhileThePointerMovesLessThanFivePixels)
{
    const QPoint start = QGuiApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(start);
    // The pointer may arrive late, so each move is waited for before the window is judged.
    QTRY_COMPARE(QCursor::pos(), start);
    window.ShowPopupMessage("hello");
    ASSERT_TRUE(window.popupLabel()->isVisible());
    // The popup ends one pixel left of and above the pointer, so the pointer is not on it.
    EXPECT_EQ(window.popupLabel()->geometry().bottomRight(), start - QPoint(1, 1));
    QCursor::setPos(start + QPoint(2, 2));
    QTRY_COMPARE(QCursor::pos(), start + QPoint(2, 2));
    // More than a second passes, so a check of the pointer that runs on a timer has had time to
    // act.
    QTest::qWait(1100);
    EXPECT_TRUE(window.popupLabel()->isVisible());
    // The distance is the sum of both axes: 2 + 2 is 4 and stays, 3 + 2 is 5 and hides. A
    // straight-line length would be about 3.6 here and would not reach the limit.
    QCursor::setPos(start + QPoint(3, 2));
    QTRY_COMPARE(QCursor::pos(), start + QPoint(3, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!window.popupLabel()->isVisible(), 1000);
}

} // namespace

namespace {

class SignalSettingsEditorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The order matters: destroy() has to act on the table a test left in gSignal, not on the
        // one that was there before the test.
        KvSignal::destroy();
        gSignal = saved;
    }
    // gSignal loaded from a settings file written here with a command, a value and a list.
    void loadFile()
    {
        gSignal = nullptr;
        KvSignal source;
        // The parts refer to each other by id: command "c" names value "v", whose parameter "p"
        // names list "l". The item's id of 1500000 lies beyond what the item edit can show.
        source.commands = {{"c", "Cee", "v"}};
        KvSignalValueSettings value;
        value.id = "v";
        value.params = {{"p", "Pee", PT::index, "l"}};
        source.values = {value};
        KvSignalListSettings list;
        list.id = "l";
        list.items = {{1500000, "big"}};
        source.lists = {list};
        ASSERT_TRUE(source.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
        ASSERT_NE(KvSignal::createFromFile(path, KvFileObject::s_defaultFileIoOption), nullptr);
        ASSERT_EQ(gSignal->commands.size(), 1u);
    }
    template <class W = QWidget> W* find(const char* name) { return editor.findChild<W*>(name); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QListWidget* list(const char* name) { return find<QListWidget>(name); }
    // The editor is a member and exists before a test sets gSignal, so showing it is what makes it
    // take up the settings. Tests therefore prepare gSignal first.
    void showEditor()
    {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // Read when the fixture is built, before a test can change the global.
    KvSignal* saved = gSignal;
    std::string path = kvtest::makeTempDir("signalsettings") + "/s.kv-signalsettings";
    SignalSettingsEditor editor{nullptr};
};

TEST_F(SignalSettingsEditorTest, WithoutSettingsTheListsAreEmptyAndOkWritesNothing)
{
    gSignal = nullptr;
    showEditor();
    for (const char* name : {"ListBoxCommands", "ListBoxValues", "ListBoxParams", "ListBoxLists", "ListBoxItems"})
        EXPECT_EQ(list(name)->count(), 0) << name;
    click("ButtonOK");
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // OK does not create a table where none was: the pointer stays null.
    EXPECT_EQ(gSignal, nullptr);
}

TEST_F(SignalSettingsEditorTest, AddNumbersByCountAndRemovingTheOnlyRowEmptiesThePane)
{
    gSignal = nullptr;
    showEditor();
    for (int i = 0; i < 3; ++i)
        click("ButtonAddCommand");
    // A new id is the number of commands at that moment. After 0, 1 and 2 the middle one goes, two
    // remain, and the next is again called "2". Ids may therefore repeat.
    list("ListBoxCommands")->setCurrentRow(1);
    click("ButtonRemoveCommand");
    // The current row stays at 1, which is now the command that stood third.
    EXPECT_EQ(list("ListBoxCommands")->currentRow(), 1);
    click("ButtonAddCommand");
    ASSERT_EQ(editor.commands().size(), 3u);
    EXPECT_EQ(editor.commands()[0].id, "0");
    EXPECT_EQ(editor.commands()[1].id, "2");
    EXPECT_EQ(editor.commands()[2].id, "2");
    EXPECT_EQ(list("ListBoxCommands")->item(2)->text(), "2 (  )");

    // Adding a parameter without a current value does nothing.
    click("ButtonAddParam");
    click("ButtonAddValue");
    // The same click works once a value is current. A size of one below shows that the earlier
    // click left nothing behind.
    click("ButtonAddParam");
    // The text goes into the edited values as it changes, without a step to confirm it.
    find<KvLineEdit>("EditParamId")->setText("x");
    ASSERT_EQ(editor.values().size(), 1u);
    ASSERT_EQ(editor.values()[0].params.size(), 1u);
    EXPECT_EQ(editor.values()[0].params[0].id, "x");
    click("ButtonRemoveValue");
    EXPECT_TRUE(editor.values().empty());
    EXPECT_FALSE(find("GroupBoxValue")->isEnabled());
    EXPECT_TRUE(find<KvLineEdit>("EditValueId")->text().isEmpty());
    EXPECT_EQ(list("ListBoxParams")->count(), 0);
}

TEST_F(SignalSettingsEditorTest, ReferencesByIdDoNotFollowARenameOrATypeChange)
{
    loadFile();
    showEditor();
    list("ListBoxCommands")->setCurrentRow(0);
    EXPECT_EQ(find<QComboBox>("PopupBoxCommandValueId")->currentText(), "v");
    list("ListBoxValues")->setCurrentRow(0);
    // The key adds a letter, so "v" becomes "vw". The command that named "v" is not renamed along
    // with it: its reference turns empty and its box goes to entry 0.
    QTest::keyClick(find<KvLineEdit>("EditValueId"), Qt::Key_W);
    EXPECT_EQ(editor.values()[0].id, "vw");
    EXPECT_EQ(editor.commands()[0].valueId, "");
    EXPECT_EQ(find<QComboBox>("PopupBoxCommandValueId")->currentIndex(), 0);

    list("ListBoxParams")->setCurrentRow(0);
    EXPECT_EQ(find<QComboBox>("PopupBoxParamListId")->currentText(), "l");
    // The row of the box is the number of the enum value. A text parameter has no list, so the
    // reference is cleared and the list box disabled.
    find<QComboBox>("PopupBoxParamType")->setCurrentIndex(static_cast<int>(PT::text));
    EXPECT_EQ(editor.values()[0].params[0].type, PT::text);
    EXPECT_EQ(editor.values()[0].params[0].listId, "");
    EXPECT_FALSE(find<QComboBox>("PopupBoxParamListId")->isEnabled());

    // An item id out of the edit's range shows clamped and is stored so.
    list("ListBoxLists")->setCurrentRow(0);
    // Selecting the row is enough. Showing 1500000 clamps it to 999999, and that goes into the
    // edited item without any typing.
    list("ListBoxItems")->setCurrentRow(0);
    EXPECT_EQ(find<KvIntegerEdit>("EditItemId")->value(), 999999);
    EXPECT_EQ(editor.lists()[0].items[0].id, 999999);
}

TEST_F(SignalSettingsEditorTest, AnotherValueRowLeavesTheParametersOfThatValueAsTheyWere)
{
    loadFile();
    KvSignalValueSettings other;
    other.id = "w";
    // "gone" names no list, so a parameter pane that showed this entry could not keep the id and
    // would store another one over it.
    other.params = {{"q", "Queue", PT::index, "gone"}};
    gSignal->values.push_back(other);
    showEditor();
    list("ListBoxValues")->setCurrentRow(0);
    list("ListBoxParams")->setCurrentRow(0);
    // The parameter row of the first value must not show (and so rewrite) the second's.
    list("ListBoxValues")->setCurrentRow(1);
    EXPECT_EQ(editor.values()[1].params[0].listId, "gone");
    EXPECT_EQ(editor.values()[0].params[0].listId, "l");
    // The change of value drops the parameter selection, which closes the pane until a row is
    // chosen again.
    EXPECT_EQ(list("ListBoxParams")->currentRow(), -1);
    EXPECT_FALSE(find("GroupBoxParam")->isEnabled());
}

TEST_F(SignalSettingsEditorTest, CancelLeavesSettingsAndFileAndOkWritesBoth)
{
    loadFile();
    const std::string before = kvtest::readFile(path);
    showEditor();
    list("ListBoxCommands")->setCurrentRow(0);
    find<KvLineEdit>("EditCommandName")->setText("Renamed");
    click("ButtonAddCommand");
    click("ButtonCancel");
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // Both edits were made in the editor's own copy. The table in use changes only on OK.
    EXPECT_EQ(gSignal->commands.size(), 1u);
    EXPECT_EQ(gSignal->commands[0].name, "Cee");
    EXPECT_EQ(kvtest::readFile(path), before);

    // The same editor is shown again and starts from the settings. Had the command added before
    // Cancel survived, there would be three below instead of two.
    showEditor();
    list("ListBoxCommands")->setCurrentRow(0);
    find<KvLineEdit>("EditCommandName")->setText("Renamed");
    click("ButtonAddCommand");
    click("ButtonOK");
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_EQ(gSignal->commands.size(), 2u);
    // The new command got the id "1" because one existed before it. OK also brings the lookup by
    // id up to date, for the added and the renamed command.
    ASSERT_EQ(gSignal->commandMap.count("1"), 1u);
    EXPECT_EQ(gSignal->commandMap.at("c")->name, "Renamed");
    EXPECT_NE(kvtest::readFile(path), before);
    // Kept aside because loading the file again fills gSignal. The loaded table is destroyed first
    // and this one put back, so TearDown finds the table it is to destroy.
    KvSignal* written = gSignal;
    gSignal = nullptr;
    ASSERT_NE(KvSignal::createFromFile(path, KvFileObject::s_defaultFileIoOption), nullptr);
    EXPECT_EQ(gSignal->commands.size(), 2u);
    EXPECT_EQ(gSignal->commands[0].name, "Renamed");
    KvSignal::destroy();
    gSignal = written;
}

} // namespace

namespace {

// Takes the getter as a member pointer, so one function serves labels and group boxes. The search
// goes through nested children too, and sorting frees the check from the order in which they were
// built.
template <class W> std::vector<std::string> sortedTexts(const QWidget& dialog, QString (W::*text)() const)
{
    std::vector<std::string> texts;
    for (const W* w : dialog.findChildren<W*>())
        texts.push_back((w->*text)().toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

TEST(SignalSettingsEditorTexts, LabelsAndGroupsReadAsTheirEnglishTexts)
{
    // Loaded before the editor is constructed, so that its texts are there when it is built.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    SignalSettingsEditor editor(nullptr);
    EXPECT_EQ(editor.windowTitle().toStdString(), "Signal Settings Editor");
    // Equal texts stay in the list, so the number of labels is checked as well: five times "ID"
    // and three times "Name".
    EXPECT_EQ(sortedTexts<QLabel>(editor, &QLabel::text),
              (std::vector<std::string>{"ID", "ID", "ID", "ID", "ID", "List ID", "Name", "Name", "Name", "Type",
                                        "Value ID"}));
    EXPECT_EQ(sortedTexts<QGroupBox>(editor, &QGroupBox::title),
              (std::vector<std::string>{"Command", "Commands", "List", "List Item", "Lists", "Parameter", "Value",
                                        "Values"}));
    EXPECT_EQ(editor.findChild<QPushButton*>("ButtonOK")->text().toStdString(), "OK");
    EXPECT_EQ(editor.findChild<QPushButton*>("ButtonCancel")->text().toStdString(), "Cancel");
}

namespace {

// The signal editor of the fixture's part with this program's own history window.
class SignalEditorHistoryTest : public ValueDialogTest {
protected:
    class Dialogs final : public IKvSignalDialogs {
    public:
        // The new window is handed to its parent, which deletes it as Qt parents do. The factory
        // keeps no pointer.
        SignalHistoryDialog* createHistoryDialog(QWidget* parent) override { return new SignalHistoryWindow(parent); }
    };
    Dialogs dialogs;
    // Declared after dialogs and so destroyed before it, which means the hook does not outlive the
    // object it points to.
    kvtest::HookScope<IKvSignalDialogs*, IKvSignalDialogs*> installed{&KvSetSignalDialogs, &dialogs};
    SignalDefinitions definitions{true};
};

} // namespace

// The history opens beside the editor's right edge; beside an editor at the screen's right
// edge it is moved left, so that the whole of it, at the size it shows at, stays on the screen.
TEST_F(SignalEditorHistoryTest, TheHistoryBesideAnEditorAtTheScreensRightEdgeStaysOnTheScreen)
{
    auto* editor = open<AttrSignalEditDialog>(KvAttributeKind::SIGN);
    ASSERT_NE(editor, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The editor's frame ends 40 pixels short of the right edge. A history window placed beside it
    // would reach past the screen unless it is moved left.
    editor->move(screen.right() - editor->frameGeometry().width() - 40, screen.top() + 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    auto* open = editor->findChild<QPushButton*>("ButtonOpenHist");
    ASSERT_TRUE(open && open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
    // Found by type among the editor's children, which also shows that the editor became its
    // parent.
    QWidget* history = editor->findChild<SignalHistoryWindow*>();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    // The size can still change just after the window is exposed, and the check is meant for the
    // size it settles at.
    QTest::qWait(100);
    // The frame geometry includes the title bar and borders, so these must fit on the screen too.
    EXPECT_TRUE(screen.contains(history->frameGeometry()))
        << history->frameGeometry().x() << "," << history->frameGeometry().y() << " "
        << history->frameGeometry().width() << "x" << history->frameGeometry().height();
    history->close();
}
