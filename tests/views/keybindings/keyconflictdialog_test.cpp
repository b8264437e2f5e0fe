// The list of keys used twice, shown before a save.

#include "views/keybindings/keybindeditormodel.h"
#include "views/keybindings/keyconflictdialog.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <string>

namespace {

// Holds a parsed set with two shared keys: Def+S in scopes that overlap, and Q in two that do not.
// Only the first should reach the dialog. As separators count, Save is row 1 and Deselect row 3,
// the numbers used by the tests.
class ConflictDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = kvtest::makeTempDir("conflict") + "/in.xml";
        kvtest::writeFile(path, "<?xml version=\"1.0\"?>\n<KelvoraKeyBindings version=\"1\">\n"
                                "<Item Separator=\"Category_File\" />\n"
                                "<Item Command=\"Save\" Accel=\"Def+S\" />\n"
                                "<Item Separator=\"Layout\" />\n"
                                "<Item Command=\"Deselect\" Accel=\"Def+S\" Target=\"Layout\" />\n"
                                "<Item Command=\"LoTransMode\" Accel=\"Q\" Target=\"Layout\" />\n"
                                "<Item Separator=\"FrameControl\" />\n"
                                "<Item Command=\"AnimeMoveToPrevKey\" Accel=\"Q\" "
                                "Target=\"FrameControl\" />\n"
                                "</KelvoraKeyBindings>\n");
        ASSERT_TRUE(parser.load(QString::fromStdString(path)));
        // The lookup in check() works on the groups, so both lists must exist before a test calls
        // it.
        parser.UpdateItemList();
        parser.UpdateGroupList();
        // Update gives every row its name and key text.
        for (int i = 0; i < parser.GetItemCount(); ++i)
            parser.GetItem(i)->Update();
    }
    void TearDown() override
    {
        // The dialogs are locals of the tests and are gone by now, so no dialog still points to a
        // row that is deleted here.
        for (int i = 0; i < parser.GetItemCount(); ++i)
            delete parser.GetItem(i);
    }
    // What the editor's check does: every row against the groups.
    void check(KkbeConflictDialog& dialog)
    {
        // Goes over all rows, so each conflict turns up twice: Save finds Deselect and later
        // Deselect finds Save. The dialog has to merge the two.
        for (int i = 0; i < parser.GetItemCount(); ++i)
            if (KkbeCommandItem* k = parser.FindConflictKeySetting(parser.GetItem(i)))
                dialog.AddConflictData(parser.GetItem(i), k);
    }
    KkbeDomParser parser;
};

TEST_F(ConflictDialog, OverlappingScopesMakeOnePairAndDisjointOnesNone)
{
    KkbeConflictDialog dialog;
    check(dialog);
    ASSERT_TRUE(dialog.HasConflictData());
    dialog.SetMessage(KkbeEnv::getInstance()->localize("msg_warning_conflict"));
    // The table is filled from the collected pairs by Update, so it comes after the last pair was
    // added and before any cell is read.
    dialog.Update();
    QTableWidget* table = dialog.table();
    ASSERT_EQ(table->rowCount(), 1) << "Save/Deselect once; the Q keys of two windows are no pair";
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), "command + S");
    // Which row of the pair goes left is not part of this check, so the cells are sorted first.
    // Each holds the category, a line break and the command's name.
    QStringList cells{table->item(0, 0)->text(), table->item(0, 1)->text()};
    cells.sort();
    EXPECT_EQ(cells, (QStringList{"File\nSave", "Layout Window\nDeselect"}));
    EXPECT_EQ(dialog.windowTitle(), dialog.label()->text());
    EXPECT_EQ(dialog.label()->text(), "Exist conflicting key settings.");
    EXPECT_EQ(table->columnWidth(0), 224) << "short names leave the least width";
}

TEST_F(ConflictDialog, APairIsTheSameEitherWayRound)
{
    KkbeCommandItem* a = parser.GetItem(1);
    KkbeCommandItem* b = parser.GetItem(3);
    KkbeConflictDialog dialog;
    EXPECT_FALSE(dialog.HasConflictData());
    dialog.AddConflictData(a, b);
    dialog.AddConflictData(b, a);
    EXPECT_TRUE(dialog.ExistElem(KkbeConflictDialog::Elem(b, a)));
    // Equality ignores the order of the two rows, which is what lets the second AddConflictData
    // add nothing.
    EXPECT_EQ(KkbeConflictDialog::Elem(a, b), KkbeConflictDialog::Elem(b, a));
    dialog.Update();
    EXPECT_EQ(dialog.table()->rowCount(), 1);
    // Init drops the collected pairs, so the same dialog can start a new check.
    dialog.Init();
    EXPECT_FALSE(dialog.HasConflictData());
}

TEST_F(ConflictDialog, DoubleClickingACellRedirectsToItsRowAndOKToNone)
{
    KkbeConflictDialog dialog;
    check(dialog);
    dialog.Update();
    // Built from the same two rows, this lets Elem itself say which of them is on the right, the
    // row that the second column stands for.
    const KkbeConflictDialog::Elem pair(parser.GetItem(1), parser.GetItem(3));

    // Both timers are set before exec blocks and fire in its event loop. If the fallback one had
    // to end the run, no row would have been chosen and the redirect check below would fail.
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget* t = dialog.table();
        const QPoint at = t->visualItemRect(t->item(0, 1)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    });
    // A double click that went astray must not hold the test.
    QTimer::singleShot(5000, &dialog, [&] { dialog.reject(); });
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetRedirectData(), pair.GetRight());

    KkbeConflictDialog other;
    check(other);
    other.Update();
    // OK and closing the window both leave the redirect null, so a caller can take null to mean
    // that no row was asked for. The same dialog is run twice without filling it again.
    QTimer::singleShot(0, &other, [&] { other.okButton()->click(); });
    other.exec();
    EXPECT_EQ(other.GetRedirectData(), nullptr);
    QTimer::singleShot(0, &other, [&] { other.close(); });
    other.exec();
    EXPECT_EQ(other.GetRedirectData(), nullptr);
}

TEST(ConflictDialogForm, TheHeaderPutsTwoModifiersALine)
{
    // A line is broken after every second modifier. Two modifiers put the key on a line of its
    // own, four make three lines, and one or none keep everything on a single line. Modifiers come
    // in the order def, shift, alt, ctrl.
    EXPECT_EQ(KkbeConflictDialog::keyCodeHeaderText("S", true, true, false, false),
              "command + Shift + \nS");
    EXPECT_EQ(KkbeConflictDialog::keyCodeHeaderText("A", true, true, true, true),
              "command + Shift + \noption + Ctrl + \nA");
    EXPECT_EQ(KkbeConflictDialog::keyCodeHeaderText("PageUp", false, false, true, false),
              "option + PgUp");
    EXPECT_EQ(KkbeConflictDialog::keyCodeHeaderText("Num +", false, false, false, false),
              "Num Plus");
    KkbeConflictDialog dialog;
    EXPECT_EQ(dialog.objectName(), "KkbeConflictDialog");
    EXPECT_EQ(dialog.size(), QSize(640, 320));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_FALSE(dialog.table()->horizontalHeader()->isVisible());
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_TRUE(dialog.okButton()->isDefault());
}

TEST_F(ConflictDialog, LongNamesWidenTheFirstColumn)
{
    // Both rows of the pair get the long category, so the first column is widened whichever row
    // lands there. It is set before the check, so the table is built with the new names.
    for (int i : {1, 3})
        parser.GetItem(i)->SetCategory("Category_PartsEditStatus");
    KkbeConflictDialog dialog;
    check(dialog);
    dialog.Update();
    // 224 is the least width, as the test with short names shows, so anything above it must come
    // from the text.
    EXPECT_GT(dialog.table()->columnWidth(0), 224);
}

} // namespace
