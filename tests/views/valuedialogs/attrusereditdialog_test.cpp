// The user data key dialog on a normal part of the fixture pack.

#include "valuedialogsfixture.h"

#include "gui/commands/command.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/textedit.h"
#include "model/attr/value/useranime.h"
#include "views/valuedialogs/attrusereditdialog.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace valuedialogtest;

namespace {

// Opens the user data dialog on a part that SetUp gives no key, so each test starts from empty
// groups and adds the keys it needs. Edits go in through the widgets, and stored() reads back what
// reached the key.
class UserDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        dialog = open<AttrUserEditDialog>(KvAttributeKind::USER);
        ASSERT_NE(dialog, nullptr);
        memo = dialog->findChild<KvTextEdit*>("StringMemo");
        length = dialog->findChild<QLabel*>("StringLengthLabel");
        ASSERT_TRUE(memo && length);
    }
    QCheckBox* box(const char* name) const { return dialog->findChild<QCheckBox*>(name); }
    KvIntegerEdit* number(const char* name) const { return dialog->findChild<KvIntegerEdit*>(name); }
    // Sends the event straight to the widget, so a commit on leaving can be tested without another
    // widget taking the focus.
    static void leave(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(widget, &out);
    }
    KvUserAnime stored(int frame, bool* found = nullptr) const
    {
        return ValueDialogTest::stored<KvUserAnime>(body, KvAttributeKind::USER, frame, found);
    }

    AttrUserEditDialog* dialog = nullptr;
    KvTextEdit* memo = nullptr;
    QLabel* length = nullptr;
};

TEST_F(UserDialogTest, ANumberTypedWhereNoKeyIsChecksItsGroupAndMakesAKeyOfItAlone)
{
    // No key exists at frame 3, so the dialog must show unchecked groups and zeros.
    gController.SetCurrentTime(3);
    for (const char* name : {"IntegerCheckBox", "RectCheckBox", "PosCheckBox", "StringCheckBox"})
        EXPECT_FALSE(box(name)->isChecked()) << name;
    for (const char* name : {"IntegerNumberBox", "RectLeftNumberBox", "RectTopNumberBox",
                             "RectRightNumberBox", "RectBottomNumberBox", "PosXNumberBox", "PosYNumberBox"}) {
        EXPECT_EQ(number(name)->value(), 0) << name;
        // The range is symmetric: the lowest 32-bit value, -2147483648, is left out.
        EXPECT_EQ(number(name)->minimum(), -2147483647) << name;
        EXPECT_EQ(number(name)->maximum(), 2147483647) << name;
    }
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(length->text(), QStringLiteral("Bytes: 0"));
    const size_t before = steps();

    KvIntegerEdit* top = number("RectTopNumberBox");
    // The 0 is selected so that the 7 replaces it.
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("7"));
    EXPECT_TRUE(box("RectCheckBox")->isChecked());
    EXPECT_EQ(steps(), before + 1) << "checking the group commits at once";
    bool found = false;
    KvUserAnime v = stored(3, &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(v.useRect);
    // Only the group of the edited number enters the new key; the others stay off although their
    // boxes show zeros.
    EXPECT_FALSE(v.useInteger || v.usePoint || v.useString);
    EXPECT_EQ(v.rect.y, 7);

    // A second digit is taken when the box loses the focus.
    QTest::keyClicks(top, QStringLiteral("3"));
    // The group is already checked, so the second digit changes no flag and waits. Leaving the box
    // then stores 73, the 7 with the 3 behind it.
    EXPECT_EQ(steps(), before + 1);
    leave(top);
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(stored(3).rect.y, 73);
    leave(top);
    EXPECT_EQ(steps(), before + 2) << "nothing pending, nothing committed";

    // Switching the numeric part off and on commits each time; the box keeps its number.
    QTest::mouseClick(box("IntegerCheckBox"), Qt::LeftButton);
    // A flag commits by itself, without a leave: one step for the rectangle group, one for the 73,
    // and this is the third.
    EXPECT_EQ(steps(), before + 3);
    EXPECT_TRUE(stored(3).useInteger);
}

TEST_F(UserDialogTest, TheStringIsStoredWithoutCarriageReturnsAndItsBytesCounted)
{
    gController.SetCurrentTime(3);
    const size_t before = steps();
    memo->setFocus();
    // The first character checks the group and commits; the second only waits. That is why two
    // keys make a single step here.
    QTest::keyClicks(memo, QStringLiteral("ab"));
    EXPECT_TRUE(box("StringCheckBox")->isChecked());
    EXPECT_EQ(steps(), before + 1) << "the flag is committed at once";
    // The commit's refresh keeps what is being typed, the caret after it.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab"));
    // If the refresh moved the caret to the start, the next character typed would land before the
    // others.
    EXPECT_EQ(memo->textCursor().position(), 2);
    // A carriage return typed, and a pasted line ending with one.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("cd"));
    memo->insertPlainText(QStringLiteral("\r\ne"));
    leave(memo);
    EXPECT_EQ(steps(), before + 2);
    const KvUserAnime v = stored(3);
    EXPECT_TRUE(v.useString);
    // Return gives one line feed, and the pasted pair loses its carriage return, so both breaks
    // are stored alike.
    EXPECT_EQ(v.string, "ab\ncd\ne");

    memo->selectAll();
    // These characters have no key code of their own, so each is sent as a key event that carries
    // only its text. The first one replaces the selection.
    for (const QChar c : QString::fromUtf8("\u65e5\u672c\u8a9e"))
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    leave(memo);
    EXPECT_EQ(stored(3).string, "\u65e5\u672c\u8a9e");
    gAttrEditDialogController.OnUpdate();
    // The label counts UTF-8 bytes and not characters: three characters of three bytes each make
    // 9.
    EXPECT_EQ(length->text(), QStringLiteral("Bytes: 9"));
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("\u65e5\u672c\u8a9e"));
}

TEST_F(UserDialogTest, SetLastUpdatedValueWritesWhatThePreviousFrameShowed)
{
    KvUserAnime five;
    five.useInteger = true;
    five.integer = 5;
    // The dialog is already open when this key is written; moving to frame 10 makes it show the 5.
    putKey(body, KvAttributeKind::USER, 10, five);
    gController.SetCurrentTime(10);
    EXPECT_EQ(number("IntegerNumberBox")->value(), 5);
    EXPECT_TRUE(box("IntegerCheckBox")->isChecked());
    gController.SetCurrentTime(20);
    EXPECT_FALSE(box("IntegerCheckBox")->isChecked());
    // Starts as true, so the check below passes only if stored() really clears it.
    bool found = true;
    stored(20, &found);
    ASSERT_FALSE(found);

    // The values shown at frame 10, before the move to 20, are what the button writes. They become
    // a key at frame 20 with only the integer group on.
    QTest::mouseClick(dialog->findChild<QPushButton*>("SetLastValueButton"), Qt::LeftButton);
    const KvUserAnime v = stored(20, &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(v.useInteger);
    EXPECT_EQ(v.integer, 5);
    EXPECT_FALSE(v.useRect || v.usePoint || v.useString);
}

TEST_F(UserDialogTest, ShowingAndHidingTickTheEditorsCommand)
{
    KvCommand* command = gCommandController.getCommand(QStringLiteral("ShowUserDataEditor"));
    ASSERT_NE(command, nullptr);
    // SetUp has already opened the dialog, so the command must be ticked here.
    EXPECT_TRUE(command->isChecked());
    dialog->Close();
    EXPECT_FALSE(command->isChecked());
}

} // namespace
