// The signal key dialog and its rows over signal definitions made here: the row texts, the
// parameter editors, and the dialog's row operations and commits on the fixture pack.

#include "valuedialogsfixture.h"
#include "signaldefinitions.h"

#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/textedit.h"
#include "views/valuedialogs/attrsignaleditdialog.h"
#include "views/valuedialogs/attrsignaleditrows.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace valuedialogtest;

namespace {

using PT = KvSignalParamType;
constexpr KvAttributeKind kSign = KvAttributeKind::SIGN;


TEST(SignalRows, TextsNameTheCommandListItsValuesAndKeepTheNoteOnOneLine)
{
    // The functions under test receive only a command, so names such as Bee and twenty have to
    // come from definitions reachable without an argument. The object is not named again, but it
    // must exist before the first text is asked for.
    SignalDefinitions definitions;
    struct Case {
        KvSignalCommand command;
        std::string commandText, paramsText;
    };
    // An id without a definition gives "?" and no parameter text, while a defined command without
    // a name of its own gives "ID: " and the id. Floats print with six decimals. An index prints
    // the name of its list item, so 20 becomes "twenty", and 30, which matches no item, becomes
    // "?".
    const Case cases[] = {
        {command("zz", {param("n", PT::integer, 4)}), "?", ""},
        {command("a"), "ID: a", ""},
        {command("b", {param("n", PT::integer, -3), param("f", PT::floating, 0, 1.5f)}), "Bee",
         "-3, 1.500000"},
        // A parameter without definition leaves no separator of its own.
        {command("b", {param("n", PT::integer, 1), param("x", PT::integer, 9), param("t", PT::text, 0, 0, "go")}),
         "Bee", "1, go"},
        // One of type none still takes its separator.
        {command("b", {param("n", PT::integer, 1), param("f", PT::none), param("t", PT::text, 0, 0, "go")}),
         "Bee", "1, , go"},
        {command("b", {param("k", PT::index, 20), param("k", PT::index, 30)}), "Bee", "twenty, ?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KvSignalCommandText(c.command), c.commandText) << c.command.commandId;
        EXPECT_EQ(KvSignalParamsText(c.command), c.paramsText) << c.commandText;
    }
    // Each control character becomes a backslash and a letter, two visible characters, so a note
    // with line breaks still takes one line in the list.
    EXPECT_EQ(KvSignalNoteText("one\ntwo\tthree\r"), "one\\ntwo\\tthree\\r");

    QTreeWidget tree;
    // The item is on the stack and declared after the tree, so it is destroyed first and takes
    // itself out of the tree. In the other order the tree would delete an item it did not
    // allocate.
    SigItem row(&tree, command("b", {param("n", PT::integer, 2)}, "x\ny"));
    EXPECT_EQ(row.checkState(0), Qt::Checked);
    EXPECT_EQ(row.text(1), "Bee");
    EXPECT_EQ(row.text(2), "2");
    EXPECT_EQ(row.text(3), "x\\ny");
}

TEST(SignalRows, EditorsReportTheirChangesButNotTheValuesTheyAreGiven)
{
    SignalDefinitions definitions;
    QTreeWidget tree;
    // Widgets in a hidden tree can't take the focus, which the line editor needs further down.
    tree.show();
    // The tree owns these items and deletes them. The last field of a definition names the item
    // list of an index parameter, and the parameter type decides which widget the editor makes;
    // the casts below rely on that.
    auto* integer = new ParamItem(&tree, {"n", "Number", PT::integer, ""}, nullptr);
    auto* text = new ParamItem(&tree, {"t", "Text", PT::text, ""}, nullptr);
    auto* index = new ParamItem(&tree, {"k", "Kind", PT::index, "lst"}, nullptr);
    auto* missingList = new ParamItem(&tree, {"m", "Missing", PT::index, "nolist"}, nullptr);
    // The first values are given before the signals are connected, so the counters start from a
    // settled state.
    integer->setParam(param("n", PT::integer));
    text->setParam(param("t", PT::text));
    index->setParam(param("k", PT::index));
    int integerReports = 0, textReports = 0, indexReports = 0;
    QString reportedText;
    int reportedIndex = -1;
    QObject::connect(&integer->editor(), &AttrSignalEditDialogEditor::integerChanged, [&] { ++integerReports; });
    QObject::connect(&text->editor(), &AttrSignalEditDialogEditor::textChanged,
                     [&](QTreeWidgetItem*, QString value) { ++textReports; reportedText = value; });
    QObject::connect(&index->editor(), &AttrSignalEditDialogEditor::indexChanged,
                     [&](QTreeWidgetItem*, int value) { ++indexReports; reportedIndex = value; });
    EXPECT_EQ(integer->text(0), "Number");

    // A value set from the program must reach the widget without a report. Otherwise a refresh of
    // the row would look like an edit by the user.
    integer->setParam(param("n", PT::integer, 7));
    EXPECT_EQ(integer->editor().getInteger(), 7);
    EXPECT_EQ(integerReports, 0);
    // Changing the widget itself counts as an edit: it is reported once and the item's own
    // parameter follows.
    static_cast<KvIntegerEdit*>(integer->editor().widget())->setValue(-4);
    EXPECT_EQ(integerReports, 1);
    EXPECT_EQ(integer->param().value.i, -4);

    auto* line = static_cast<KvLineEdit*>(text->editor().widget());
    line->setFocus();
    QTest::keyClicks(line, "hi");
    EXPECT_EQ(textReports, 0) << "typing reports nothing";
    // Return ends the edit, so the two characters arrive as one report with the whole text.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(textReports, 1);
    EXPECT_EQ(reportedText, "hi");
    EXPECT_EQ(text->param().textValue, "hi");

    // The entries carry the items' ids: the second entry stores 20.
    auto* box = static_cast<QComboBox*>(index->editor().widget());
    // Fatal, because selecting entry 1 below means nothing in a shorter box.
    ASSERT_EQ(box->count(), 2);
    box->setCurrentIndex(1);
    EXPECT_EQ(indexReports, 1);
    // The report carries the item's id, 20, and not the position 1 in the box. A mix-up of the two
    // would store a wrong value.
    EXPECT_EQ(reportedIndex, 20);
    EXPECT_EQ(index->param().value.i, 20);
    KvSignalCommand shown = command("b", {index->param()});
    // The type is set on the copy so that the text is looked up in the index list, which turns the
    // stored 20 back into its name.
    shown.params.front().type = PT::index;
    EXPECT_EQ(KvSignalParamsText(shown), "twenty");
    // The way back: id 10 selects entry 0, and the report count stays at 1 because the program
    // made the change.
    index->setParam(param("k", PT::index, 10));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(indexReports, 1);
    // A list name that is not defined gives an empty box, not a missing editor.
    EXPECT_EQ(static_cast<QComboBox*>(missingList->editor().widget())->count(), 0);
}

// Opens the signal dialog on a part with three commands keyed at frame 0 and one at frame 10,
// which leaves the frames between without a key of their own. The tests work the widgets and then
// read the key back with stored(), so they check the model as well as the display. A fatal failure
// in SetUp keeps the test body from running with null pointers.
class SignalDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        KvSignalAttr three;
        three.commands = {command("b", {param("n", PT::integer, 1)}, "first"),
                          command("a", {}, "second"), command("b", {param("n", PT::integer, 3)}, "third")};
        putKey(body, kSign, 0, three);
        KvSignalAttr one;
        one.commands = {command("a")};
        putKey(body, kSign, 10, one);
        dialog = open<AttrSignalEditDialog>(kSign);
        ASSERT_NE(dialog, nullptr);
        list = dialog->findChild<QTreeWidget*>("ListBoxSig");
        params = dialog->findChild<QTreeWidget*>("ListBoxItemParams");
        combo = dialog->findChild<QComboBox*>("ComboBoxItemCommand");
        ASSERT_TRUE(list && params && combo);
    }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    // What the undo machinery's view update does after every edit.
    void click(const char* name)
    {
        QTest::mouseClick(button(name), Qt::LeftButton);
        gAttrEditDialogController.OnUpdate();
    }
    // Hides the base template of the same name, hence the qualified call. The optional found tells
    // a missing key from a key with no commands.
    KvSignalAttr stored(int frame, bool* found = nullptr) const
    {
        return ValueDialogTest::stored<KvSignalAttr>(body, kSign, frame, found);
    }
    void select(int row) { list->setCurrentItem(list->topLevelItem(row)); }

    // As a member it is constructed before SetUp opens the dialog, so the names are there when the
    // rows are first filled.
    SignalDefinitions definitions;
    AttrSignalEditDialog* dialog = nullptr;
    QTreeWidget* list = nullptr;
    QTreeWidget* params = nullptr;
    QComboBox* combo = nullptr;
};

TEST_F(SignalDialogTest, BetweenKeysTheListIsEmptyAndAddMakesAKeyThereFromTheSmallestId)
{
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Frame 5 lies between the keys at 0 and 10. The list shows only a key on the frame itself and
    // does not carry on the one before it.
    gController.SetCurrentTime(5);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(button("ButtonRemoveSig")->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(button("ButtonOpenHist")->isEnabled()) << "no history window yet";

    const size_t before = steps();
    click("ButtonAddSig");
    EXPECT_EQ(steps(), before + 1);
    bool found = false;
    const KvSignalAttr added = stored(5, &found);
    ASSERT_TRUE(found);
    ASSERT_EQ(added.commands.size(), 1u);
    // a is the smallest id, though b comes first in the file.
    EXPECT_EQ(added.commands.front().commandId, "a");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Bee");
    EXPECT_EQ(combo->itemText(1), "ID: a");
    // The box keeps the order of the definitions, b before a, so the new command a is found at
    // index 1.
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(SignalDialogTest, RowOperationsCommitAtOnceAndKeepTheRightRowCurrent)
{
    select(0);
    EXPECT_FALSE(button("ButtonMoveUpSig")->isEnabled());
    EXPECT_TRUE(button("ButtonMoveDownSig")->isEnabled());
    select(1);
    // The order goes from first, second, third to second, first, third, and the selection moves
    // along with the row to 0.
    click("ButtonMoveUpSig");
    EXPECT_EQ(stored(0).commands.front().note, "second");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));

    select(2);
    const size_t before = steps();
    click("ButtonRemoveSig");
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(stored(0).commands.size(), 2u);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1)) << "the new last row";
    EXPECT_FALSE(button("ButtonMoveDownSig")->isEnabled());

    // Clearing a check box commits at once and keeps parameters and note.
    select(1);
    // Row 1 is now the command noted "first" with n = 1, which the checks below expect to find
    // unharmed. The change bypasses click(), so the update is called by hand afterwards.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(steps(), before + 2);
    gAttrEditDialogController.OnUpdate();
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    const KvSignalCommand off = stored(0).commands[1];
    EXPECT_FALSE(off.active);
    EXPECT_EQ(off.note, "first");
    ASSERT_EQ(off.params.size(), 1u);
    EXPECT_EQ(off.params.front().value.i, 1);
}

TEST_F(SignalDialogTest, TypingAParameterCommitsOnceAfterHalfASecondAndTheEditorKeepsItsText)
{
    select(0);
    // The key stores only n, but the rows follow the definition of b, which has four parameters.
    ASSERT_EQ(params->topLevelItemCount(), 4);
    // Kept to compare addresses after the commit. A refresh that rebuilt the rows would destroy
    // the editor while the user types in it.
    auto* row = static_cast<ParamItem*>(params->topLevelItem(0));
    auto* edit = static_cast<KvIntegerEdit*>(row->editor().widget());
    EXPECT_EQ(edit->value(), 1);
    dialog->activateWindow();
    edit->setFocus();
    // With the old 1 selected, the typed 42 replaces it instead of being joined to it.
    edit->selectAll();
    const size_t before = steps();
    QTest::keyClicks(edit, "42");
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(dialog->commitTimerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() == before + 1; }, 2000));
    gAttrEditDialogController.OnUpdate();
    // Longer than the half second of the commit delay, so a second commit set off by the refresh
    // would show up in the step count.
    QTest::qWait(600);
    EXPECT_EQ(steps(), before + 1) << "one commit";
    EXPECT_EQ(stored(0).commands.front().params.front().value.i, 42);
    EXPECT_EQ(params->topLevelItem(0), row) << "the rows stay";
    EXPECT_EQ(edit->value(), 42);
    EXPECT_TRUE(edit->hasFocus());
    // The three parameters the key lacked have been filled in: a zero float, an index that matches
    // no item, and an empty text that still takes its separator.
    EXPECT_EQ(list->topLevelItem(0)->text(2), "42, 0.000000, ?, ");

    // Hiding commits what waits.
    static_cast<QComboBox*>(static_cast<ParamItem*>(params->topLevelItem(2))->editor().widget())->setCurrentIndex(1);
    EXPECT_TRUE(dialog->commitTimerActive());
    // The timer is still running here, so the extra step can only come from the close.
    dialog->Close();
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(stored(0).commands.front().params[2].value.i, 20);
}

TEST_F(SignalDialogTest, AnotherCommandResetsTheParametersAndShowingRestoresTheSize)
{
    select(0);
    // Entry 1 is command a, which has no parameters, so the parameter list empties and is
    // disabled.
    combo->setCurrentIndex(1);
    EXPECT_EQ(params->topLevelItemCount(), 0);
    EXPECT_FALSE(params->isEnabled());
    // Called directly so that the key can be read at once without waiting for a timer.
    dialog->changeValue(0);
    const KvSignalCommand changed = stored(0).commands.front();
    EXPECT_EQ(changed.commandId, "a");
    EXPECT_TRUE(changed.params.empty());
    EXPECT_EQ(changed.note, "first");
    EXPECT_TRUE(changed.active);

    dialog->resize(500, 300);
    dialog->Close();
    // Read between the close and the next open, to show that reopening restores the size, 800 by
    // 480, but leaves the position alone.
    const QPoint corner = dialog->pos();
    dialog->Open(false);
    EXPECT_EQ(dialog->size(), QSize(800, 480));
    EXPECT_EQ(dialog->pos(), corner);
    EXPECT_EQ(dialog->objectName(), "KvSignalEditor");
}

} // namespace
