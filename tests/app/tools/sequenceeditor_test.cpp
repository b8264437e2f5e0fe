// The sequence editor on a project of three packs and a sequence pack, under Xvfb: the order
// it opens in, the index and name rules, the item buttons, and what OK and Cancel leave.

#include "app/tools/sequenceeditordialog.h"

#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"

#include "sequencefixture.h"
#include "tooldialogtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using tooltest::child;

// The text of one column for the top-level rows, from top to bottom. Child rows are left out, so
// for the animation list this gives the packs alone.
std::vector<std::string> column(QTreeWidget* list, int col)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(list->topLevelItem(i)->text(col).toStdString());
    return out;
}

// name:order:index for each sequence of the pack, in name order.
std::vector<std::string> describe(const KvSequencePack* pack)
{
    // This reads the pack it is given and not the dialog, so on the project's pack it tells
    // whether an edit got through. As an example, a_second:2:0 has order 2 and index 0.
    std::vector<std::string> out;
    for (const auto& [name, s] : pack->sequences())
        out.push_back(name + ":" + std::to_string(s->order()) + ":" + std::to_string(s->index));
    return out;
}

// The tests use the editor in two ways: run() goes through the program's own entry point and its
// modal loop, and show() puts a dialog on screen that the test then drives directly.
class SequenceEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(p.loaded);
        current("a_second");
    }
    // The entry point used by run() is given no pack or sequence. It takes both from the project,
    // so they are set there.
    void current(const char* name)
    {
        KvSequence* s = p.story->sequence(name);
        p.project->setCurrentSequencePack(p.story);
        p.project->setCurrentSequence(s);
    }
    // Runs the editor as the project tree does; step runs on it once shown and closes it.
    bool run(std::function<void(SequenceEditorDialog&)> step, bool* shown = nullptr)
    {
        // A false result alone could mean either a cancelled editor or one that never opened. The
        // shown flag tells the two apart.
        tooltest::whenShown<SequenceEditorDialog>(std::move(step), shown);
        return KvRunSequenceEditor(nullptr);
    }
    // The editor shown without its loop, on the story pack with a_second current.
    void show(SequenceEditorDialog& dialog, KvSequencePack* pack = nullptr)
    {
        // The pack is set first because the next call looks for a sequence in it. The 0 there is
        // the sequence's own index and not a row: a_second has index 0 but sits on the second row.
        dialog.SetSequencePack(pack ? pack : p.story);
        dialog.SetCurrentSequenceIndex(0);
        dialog.show();
        // No event loop is running here, so the pending show and layout events are handled by
        // hand.
        QApplication::processEvents();
    }
    // A null animation name asks for the pack's own row. A miss marks the test as failed and
    // returns null.
    QTreeWidgetItem* animRow(SequenceEditorDialog& d, const char* pack, const char* anim)
    {
        QTreeWidget* list = child<QTreeWidget>(d, "ListBoxAnim");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* packRow = list->topLevelItem(i);
            if (packRow->text(0) != QLatin1String(pack))
                continue;
            if (!anim)
                return packRow;
            for (int j = 0; j < packRow->childCount(); ++j)
                if (packRow->child(j)->text(0) == QLatin1String(anim))
                    return packRow->child(j);
        }
        ADD_FAILURE() << pack << " " << (anim ? anim : "");
        return nullptr;
    }
    // Chooses the row by the name in column 1, which also finds a sequence whose name is empty.
    // Making it the current row loads its values into the edit fields.
    void selectSeq(SequenceEditorDialog& d, const char* name)
    {
        QTreeWidget* list = child<QTreeWidget>(d, "ListBoxSeq");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == QLatin1String(name))
                return list->setCurrentItem(list->topLevelItem(i));
        ADD_FAILURE() << name;
    }
    // A mouse click on a disabled button is silently ignored, so the button is checked first. The
    // assert leaves this helper and not the calling test, which goes on after the failure.
    void click(SequenceEditorDialog& d, const char* button)
    {
        QPushButton* b = child<QPushButton>(d, button);
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    tooltest::EnglishTexts english;
    tooltest::SequenceProject p;
};

TEST_F(SequenceEditorTest, OpensByOrderThenNameAndOkWritesTheRowOrderAsOneUndoStep)
{
    // The history may already hold steps, so its size is taken now and the later checks compare
    // with it.
    const size_t steps = p.buffer()->undoStack().size();
    bool shown = false;
    EXPECT_TRUE(run(
        [this](SequenceEditorDialog& d) {
            QTreeWidget* list = child<QTreeWidget>(d, "ListBoxSeq");
            // b_first has order 1 and a_second order 2. c_none has order 0, which counts as no
            // order and goes to the end instead of the front.
            EXPECT_EQ(column(list, 1), (std::vector<std::string>{"b_first", "a_second", "c_none"}));
            // Column 0 holds each sequence's index, which does not follow the row order.
            EXPECT_EQ(column(list, 0), (std::vector<std::string>{"1", "0", "5"}));
            EXPECT_EQ(column(list, 2), (std::vector<std::string>{"Keep last frame", "Loop last item", "Loop all"}));
            EXPECT_EQ(d.GetCurrentSequenceIndex(), 0) << "the project's current sequence";
            EXPECT_EQ(list->currentItem()->text(1).toStdString(), "a_second");
            EXPECT_EQ(d.windowTitle().toStdString(), "Sequence Editor");
            EXPECT_EQ(d.focusWidget(), child<QPushButton>(d, "ButtonOK"));
            click(d, "ButtonOK");
        },
        &shown));
    ASSERT_TRUE(shown);
    // OK numbers the rows from 1, so c_none goes from order 0 to 3. The other two already had
    // their row numbers, and the indices are left alone.
    EXPECT_EQ(describe(p.story), (std::vector<std::string>{"a_second:2:0", "b_first:1:1", "c_none:3:5"}));
    // All sequences are written in a single undo step, which lets the one undo() at the end take
    // the whole edit back.
    EXPECT_EQ(p.buffer()->undoStack().size(), steps + 1);
    ASSERT_NE(p.project->currentSequence(), nullptr);
    EXPECT_EQ(p.project->currentSequence()->name(), "a_second");

    // The next opening lists them as they were written.
    shown = false;
    // This second opening is cancelled and so adds no step of its own. The undo below therefore
    // reaches the step written by OK.
    EXPECT_FALSE(run(
        [this](SequenceEditorDialog& d) {
            EXPECT_EQ(column(child<QTreeWidget>(d, "ListBoxSeq"), 1),
                      (std::vector<std::string>{"b_first", "a_second", "c_none"}));
            click(d, "ButtonCancel");
        },
        &shown));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(p.buffer()->undo());
    // Undo gives c_none its order 0 back, while the others look the same as before.
    EXPECT_EQ(describe(p.story), (std::vector<std::string>{"a_second:2:0", "b_first:1:1", "c_none:0:5"}));
}

TEST_F(SequenceEditorTest, CancelEscapeAndTheCloseButtonLeaveThePackItsDirtyFlagAndTheHistory)
{
    // The content, the dirty flag and the history size are taken before any editor opens and
    // compared after each way of leaving it.
    const std::vector<std::string> before = describe(p.story);
    const bool dirty = p.story->isDirty();
    const size_t steps = p.buffer()->undoStack().size();
    const std::vector<std::function<void(SequenceEditorDialog&)>> ends = {
        [this](SequenceEditorDialog& d) { click(d, "ButtonCancel"); },
        [](SequenceEditorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](SequenceEditorDialog& d) { d.close(); },
    };
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        bool shown = false;
        EXPECT_FALSE(run(
            [this, &ends, i](SequenceEditorDialog& d) {
                // The new sequence becomes the current row, so the remove that follows takes
                // exactly that one. Together with the rename this puts three kinds of edit into
                // the dialog's working copy, none of which may reach the pack.
                click(d, "ButtonAddSeq");
                click(d, "ButtonRemoveSeq");
                selectSeq(d, "c_none");
                auto* name = child<KvLineEdit>(d, "TextBoxSeqName");
                name->setText(QStringLiteral("renamed"));
                // setText() alone does not count as a finished edit. The signal makes the dialog
                // apply the new name, so that there is something to discard.
                emit name->editingFinished();
                ends[i](d);
            },
            &shown));
        EXPECT_TRUE(shown);
        EXPECT_EQ(describe(p.story), before);
        EXPECT_EQ(p.story->isDirty(), dirty);
        EXPECT_EQ(p.buffer()->undoStack().size(), steps);
    }
}

// The index box applies a value once its editing ends; a taken one moves to the next free
// index in the direction of the change, or stays.
TEST_F(SequenceEditorTest, ATakenIndexMovesToTheNextFreeOneInTheDirectionOfTheChange)
{
    // One dialog serves all the cases, so each starts from the indices that the case before it
    // left behind.
    SequenceEditorDialog d;
    show(d);
    auto* index = child<KvIntegerEdit>(d, "TextBoxSeqIndex");
    auto* list = child<QTreeWidget>(d, "ListBoxSeq");
    // The sequence to select, the index entered, and the index it should end up with.
    struct Case {
        const char* sequence;
        int typed;
        int stored;
        const char* why;
    };
    // Others start at b_first 1, a_second 0, c_none 5.
    const Case cases[] = {
        {"a_second", 1, 2, "raising onto b_first: the next free one above"},
        {"c_none", 1, 0, "lowering onto b_first: the next free one below"},
        {"b_first", 0, 1, "lowering onto c_none at 0 with nothing free below: its own"},
        {"a_second", 999999, 999999, "free"},
        {"c_none", 999999, 0, "held by another: not searched above, so its own"},
        {"a_second", 7, 7, "free"},
    };
    // Traced from 1, 0 and 5: a_second asks for 1 and gets 2. c_none comes down from 5 to 1, finds
    // it held and gets 0. b_first then asks for 0, has nothing below it and keeps 1. a_second
    // takes 999999, c_none asks for the same and keeps 0, and a_second moves on to 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        selectSeq(d, c.sequence);
        // Setting the value from code is applied at once, like an edit that has ended.
        index->setValue(c.typed);
        EXPECT_EQ(index->value(), c.stored);
        // The box and the row must agree, since a refused number has to be replaced in both.
        EXPECT_EQ(list->currentItem()->text(0).toStdString(), std::to_string(c.stored));
    }

    // Typed digit by digit: 12 while b_first holds 1 gives 12.
    selectSeq(d, "c_none");
    // c_none holds 0 here. If each key were applied, the first digit, 1, would collide with
    // b_first and be changed before the 2 arrived. Selecting the old text first makes the typed
    // digits replace it.
    index->setFocus();
    index->selectAll();
    QTest::keyClicks(index, QStringLiteral("12"));
    QTest::keyClick(index, Qt::Key_Return);
    EXPECT_EQ(index->value(), 12);
    EXPECT_EQ(list->currentItem()->text(0).toStdString(), "12");
}

TEST_F(SequenceEditorTest, NamesStayUniqueAndNewSequencesCountOn)
{
    SequenceEditorDialog d;
    show(d);
    auto* name = child<KvLineEdit>(d, "TextBoxSeqName");
    auto* list = child<QTreeWidget>(d, "ListBoxSeq");
    // Enters a name, ends the edit and returns what the box holds after the dialog has applied its
    // name rules.
    const auto rename = [&](const char* text) {
        name->setText(QString::fromUtf8(text));
        emit name->editingFinished();
        return name->text().toStdString();
    };
    selectSeq(d, "c_none");
    // The name is held by another sequence, so a number is added to it instead of the edit being
    // refused.
    EXPECT_EQ(rename("b_first"), "b_first_1");
    EXPECT_EQ(rename("c_none"), "c_none") << "its earlier name is free again";
    // An empty name is accepted as it is, without a suffix or a default.
    EXPECT_EQ(rename(""), "");
    click(d, "ButtonAddSeq");
    // A new sequence is added as the last row, becomes current, and takes the first free number
    // for its name.
    EXPECT_EQ(list->currentItem()->text(1).toStdString(), "sequence_1");
    EXPECT_EQ(list->currentItem()->text(0).toStdString(), "2") << "0 and 1 are taken";
    click(d, "ButtonAddSeq");
    EXPECT_EQ(list->currentItem()->text(1).toStdString(), "sequence_2");
    // Removing the renamed one removes exactly it.
    selectSeq(d, "");
    click(d, "ButtonRemoveSeq");
    EXPECT_EQ(column(list, 1), (std::vector<std::string>{"b_first", "a_second", "sequence_1", "sequence_2"}));
    std::vector<std::string> kept;
    // The dialog's list holds its working sequences in row order, with orders counted from 1 and
    // no gap where the removed one was.
    for (KvSequence* s : d.GetSequenceList())
        kept.push_back(s->name() + ":" + std::to_string(s->order()));
    EXPECT_EQ(kept, (std::vector<std::string>{"b_first:1", "a_second:2", "sequence_1:3", "sequence_2:4"}));
}

TEST_F(SequenceEditorTest, TheItemButtonsFollowTheRowsAndWriteTheSequencesItems)
{
    SequenceEditorDialog d;
    show(d);
    auto* items = child<QTreeWidget>(d, "ListBoxItem");
    auto* anims = child<QTreeWidget>(d, "ListBoxAnim");
    auto* repeat = child<KvIntegerEdit>(d, "TextBoxAnimRepeatCount");
    // The packs by file path, their animations by name, without the setup animation.
    EXPECT_EQ(column(anims, 0), (std::vector<std::string>{"extra", "hero", "villain"}));
    // The list is sorted, so row 1 is hero. Two children mean that its setup animation has been
    // left out, and the assert guards the reads by position below.
    ASSERT_EQ(anims->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(anims->topLevelItem(1)->child(0)->text(0).toStdString(), "run");
    EXPECT_EQ(anims->topLevelItem(1)->child(1)->text(0).toStdString(), "walk");
    EXPECT_EQ(anims->currentItem(), nullptr);
    // These three buttons need an animation to act on, and none is chosen when the editor opens.
    for (const char* name : {"ButtonAddItem", "ButtonInsertItem", "ButtonReplaceItem"})
        EXPECT_FALSE(child<QPushButton>(d, name)->isEnabled()) << name;

    // Selecting an item selects its animation row.
    ASSERT_EQ(items->topLevelItemCount(), 2);
    // The link runs from the item to the animation list. The repeat box follows too and shows the
    // item's own count, 5.
    items->setCurrentItem(items->topLevelItem(0));
    EXPECT_EQ(anims->currentItem(), animRow(d, "hero", "run"));
    EXPECT_EQ(repeat->value(), 5);

    // Replace leaves repeat count 1.
    anims->setCurrentItem(animRow(d, "extra", "walk"));
    click(d, "ButtonReplaceItem");
    // Row 0 now refers to extra instead of hero, and its count went from 5 to 1. The villain row
    // is as before.
    EXPECT_EQ(column(items, 0), (std::vector<std::string>{"extra", "villain"}));
    EXPECT_EQ(column(items, 2), (std::vector<std::string>{"1", "1"}));

    // Insert before the current item; without one it appends.
    items->setCurrentItem(items->topLevelItem(1));
    // The animation is chosen after the item, because choosing an item also moves the animation
    // selection and would undo this choice.
    anims->setCurrentItem(animRow(d, "hero", "walk"));
    click(d, "ButtonInsertItem");
    EXPECT_EQ(column(items, 1), (std::vector<std::string>{"walk", "walk", "walk"}));
    EXPECT_EQ(column(items, 0), (std::vector<std::string>{"extra", "hero", "villain"}));
    // The new row takes position 1, pushes villain down to 2 and becomes the current one.
    EXPECT_EQ(items->currentItem(), items->topLevelItem(1));
    items->setCurrentItem(nullptr);
    anims->setCurrentItem(animRow(d, "villain", "run"));
    EXPECT_FALSE(child<QPushButton>(d, "ButtonInsertItem")->isEnabled());
    // The button is disabled without a current item, so the slot is called directly to reach the
    // case where it appends.
    d.on_ButtonInsertItem_clicked();
    EXPECT_EQ(column(items, 0), (std::vector<std::string>{"extra", "hero", "villain", "villain"}));
    EXPECT_EQ(items->currentItem(), items->topLevelItem(3));

    // The repeat box and the moves write the sequence's items at once.
    repeat->setValue(4);
    // The appended villain/run row, now with count 4, goes from row 3 to row 2, above
    // villain/walk. It stays current, so the remove below takes it and not the row that it passed.
    click(d, "ButtonMoveUpItem");
    EXPECT_EQ(items->currentItem(), items->topLevelItem(2));
    click(d, "ButtonRemoveItem");
    std::vector<std::string> stored;
    KvSequence* edited = nullptr;
    for (KvSequence* s : d.GetSequenceList())
        if (s->name() == "a_second")
            edited = s;
    ASSERT_NE(edited, nullptr);
    for (const KvSequenceItem& i : edited->list)
        stored.push_back(i.refAnimePack + "/" + i.refAnime + "x" + std::to_string(i.repeatCount));
    // No run and no count of 4 is left, which shows that the moved row was the one removed and
    // that the dialog's sequence followed the list.
    EXPECT_EQ(stored, (std::vector<std::string>{"extra/walkx1", "hero/walkx1", "villain/walkx1"}));
    EXPECT_EQ(p.story->sequence("a_second")->list.size(), 2u) << "the project's pack is untouched";

    // A double click on a pack row adds nothing; on an animation row it adds.
    const int before = items->topLevelItemCount();
    // Without an animation name the helper returns the pack's own row.
    QTreeWidgetItem* packRow = animRow(d, "hero", nullptr);
    // Mouse events go to the viewport because the rows are drawn there, and visualItemRect() gives
    // its positions relative to it.
    QTest::mouseDClick(anims->viewport(), Qt::LeftButton, {}, anims->visualItemRect(packRow).center());
    EXPECT_EQ(items->topLevelItemCount(), before);
    QTreeWidgetItem* run = animRow(d, "hero", "run");
    // The single click makes the row current first, as the first half of a real double click
    // would.
    QTest::mouseClick(anims->viewport(), Qt::LeftButton, {}, anims->visualItemRect(run).center());
    QTest::mouseDClick(anims->viewport(), Qt::LeftButton, {}, anims->visualItemRect(run).center());
    EXPECT_EQ(items->topLevelItemCount(), before + 1);
}

TEST_F(SequenceEditorTest, AnItemOfAMissingAnimationKeepsItsRowAndChoosesNoAnimation)
{
    SequenceEditorDialog d;
    show(d);
    selectSeq(d, "c_none");
    auto* items = child<QTreeWidget>(d, "ListBoxItem");
    auto* anims = child<QTreeWidget>(d, "ListBoxAnim");
    // An animation is chosen beforehand so that its being cleared can be seen. An empty selection
    // from the start would prove nothing.
    anims->setCurrentItem(animRow(d, "hero", "run"));
    ASSERT_EQ(items->topLevelItemCount(), 1);
    items->setCurrentItem(items->topLevelItem(0));
    // The row shows the names stored in the item, which do not depend on the animation being in
    // the project.
    EXPECT_EQ(items->topLevelItem(0)->text(0).toStdString(), "gone");
    EXPECT_EQ(items->topLevelItem(0)->text(1).toStdString(), "missing");
    EXPECT_EQ(anims->currentItem(), nullptr);
    // The repeat count comes from the item too and stays usable without the animation.
    EXPECT_EQ(child<KvIntegerEdit>(d, "TextBoxAnimRepeatCount")->value(), 3);
}

TEST_F(SequenceEditorTest, DeleteNeedsTwoSequences)
{
    // Declared before the dialog, so it is destroyed after the dialog that was given its address.
    KvSequencePack one;
    one.createSequence("solo", 0, true);
    SequenceEditorDialog d;
    show(d, &one);
    EXPECT_FALSE(child<QPushButton>(d, "ButtonRemoveSeq")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "ButtonMoveUpSeq")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "ButtonMoveDownSeq")->isEnabled());
    // A disabled button cannot be clicked, so the slot is called directly to show that it also
    // refuses by itself to remove the last sequence.
    d.on_ButtonRemoveSeq_clicked();
    EXPECT_EQ(column(child<QTreeWidget>(d, "ListBoxSeq"), 1), std::vector<std::string>{"solo"});
    // The new sequence is added below solo and becomes current. That gives two rows, so removing
    // is allowed, and there is a row above to move past.
    click(d, "ButtonAddSeq");
    EXPECT_TRUE(child<QPushButton>(d, "ButtonRemoveSeq")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(d, "ButtonMoveUpSeq")->isEnabled());
    click(d, "ButtonMoveUpSeq");
    EXPECT_EQ(column(child<QTreeWidget>(d, "ListBoxSeq"), 1), (std::vector<std::string>{"sequence_1", "solo"}));
}

TEST_F(SequenceEditorTest, NoCurrentRowAtOkLeavesNoCurrentSequence)
{
    bool shown = false;
    EXPECT_TRUE(run(
        [this](SequenceEditorDialog& d) {
            // With no current row the dialog reports -1, which cannot be mistaken for a sequence
            // whose index is 0.
            child<QTreeWidget>(d, "ListBoxSeq")->setCurrentItem(nullptr);
            EXPECT_EQ(d.GetCurrentSequenceIndex(), -1);
            click(d, "ButtonOK");
        },
        &shown));
    EXPECT_TRUE(shown);
    // a_second was current before. OK carries the missing choice over to the project instead of
    // keeping the old one, while the three sequences themselves stay.
    EXPECT_EQ(p.project->currentSequence(), nullptr);
    EXPECT_EQ(p.story->sequences().size(), 3u);
}

} // namespace
