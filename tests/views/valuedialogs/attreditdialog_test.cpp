// The dialogs' owner, and the base's editing context, refresh guard, commit protocol,
// placement and keys, on a probe dialog that counts what the base asks of it.

#include "valuedialogsfixture.h"

#include "gui/widgets/integeredit.h"
#include "model/attr/value/effectattr.h"
#include "views/timeline/attrvalueeditor.h"
#include "views/valuedialogs/attreffecteditdialog.h"

#include <QSpinBox>
#include <QTest>

using namespace valuedialogtest;

namespace {

// Counts the calls the base makes and holds a value that a test can change directly, without any
// widgets. `update` does not load the key into `value`, so what is committed is exactly what the
// test put there.
class ProbeDialog : public AttrEditDialog {
public:
    // The body runs once `value` has been constructed, so the base gets the address of a finished
    // object.
    ProbeDialog() : AttrEditDialog(KvAttributeKind::EFCT, nullptr) { setValueObject(&value); }
    int updates = 0;
    int commits = 0;
    int keys = 0;
    KvAttrKeyList* lastKeys = nullptr;
    KvEffectAttr value;

protected:
    void update(KvAttrKeyList* list) override
    {
        ++updates;
        // Null when there is no part to take keys from, which a test uses to see an emptied
        // context.
        lastKeys = list;
    }
    void keyPressed(int, Qt::KeyboardModifiers) override { ++keys; }
    // Counts first and then lets the base do its work, so the key is really written and a test can
    // read it back.
    void commitValue() override
    {
        ++commits;
        AttrEditDialog::commitValue();
    }
};

// A slot number is the handle of a dialog. The first loop also checks that a refused kind uses no
// slot: slot 0 stays empty and is given out first afterwards.
TEST(AttrEditDialogController, SlotsAreReusedOldestFirstAndKindsWithoutADialogMakeNone)
{
    QWidget parent;
    AttrEditDialogController owner;
    for (int kind : {-1, 0, 18, 23, 35, 40, 43, 60}) {
        EXPECT_EQ(owner.createDialog(static_cast<KvAttributeKind>(kind), &parent), -1) << kind;
        EXPECT_EQ(owner.getDialog(0), nullptr) << kind;
    }
    EXPECT_TRUE(parent.findChildren<AttrEditDialog*>().isEmpty());
    // USER and EFCT stand here twice, as a kind may have several dialogs, each in a slot of its
    // own.
    const KvAttributeKind kinds[] = {KvAttributeKind::USER, KvAttributeKind::IPRM, KvAttributeKind::EFCT,
                                     KvAttributeKind::USER, KvAttributeKind::EFCT};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(owner.createDialog(kinds[i], &parent), i);
    // EFCT is in slots 2 and 4; the search goes by slot and finds 2.
    EXPECT_EQ(owner.findDialogFirst(KvAttributeKind::EFCT), owner.getDialog(2));
    EXPECT_EQ(owner.findDialogFirst(KvAttributeKind::SIGN), nullptr);
    EXPECT_EQ(owner.getDialog(5), nullptr);
    EXPECT_EQ(owner.getDialog(-1), nullptr);
    EXPECT_FALSE(owner.destroyDialog(5));
    EXPECT_FALSE(owner.destroyDialog(-1));

    // Slot 3 is freed before slot 1, so the new dialogs get 3, then 1, and only then the new slot
    // 5. Picking the lowest free number would give 1 first.
    EXPECT_TRUE(owner.destroyDialog(3));
    EXPECT_TRUE(owner.destroyDialog(1));
    EXPECT_EQ(owner.getDialog(3), nullptr);
    EXPECT_EQ(parent.findChildren<AttrEditDialog*>().size(), 3);
    EXPECT_EQ(owner.createDialog(KvAttributeKind::IPRM, &parent), 3);
    EXPECT_EQ(owner.createDialog(KvAttributeKind::IPRM, &parent), 1);
    EXPECT_EQ(owner.createDialog(KvAttributeKind::IPRM, &parent), 5);
    // IPRM now has slots 3, 1 and 5 in order of creation. The first one is still slot 1, as the
    // slot number decides and not the age.
    EXPECT_EQ(owner.findDialogFirst(KvAttributeKind::IPRM), owner.getDialog(1));

    owner.getDialog(0)->show();
    // Ends a visible dialog as well, and at once: the parent has no dialog children right after
    // the call. The numbering then starts again at 0.
    owner.term();
    EXPECT_EQ(owner.getDialog(0), nullptr);
    EXPECT_TRUE(parent.findChildren<AttrEditDialog*>().isEmpty());
    EXPECT_EQ(owner.createDialog(KvAttributeKind::USER, &parent), 0);
}

// An emptied slot is freed once: a second destroy finds nothing to free, so two later dialogs
// never share one slot and each keeps hearing the notices.
TEST(AttrEditDialogController, AnEmptiedSlotIsFreedOnlyOnce)
{
    QWidget parent;
    AttrEditDialogController owner;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(owner.createDialog(KvAttributeKind::USER, &parent), i);
    EXPECT_TRUE(owner.destroyDialog(1));
    EXPECT_FALSE(owner.destroyDialog(1));
    EXPECT_EQ(owner.createDialog(KvAttributeKind::EFCT, &parent), 1);
    // Had the second destroy queued slot 1 again, this dialog would get 1 and push the EFCT dialog
    // out of its slot. It gets the next new one, 3.
    EXPECT_EQ(owner.createDialog(KvAttributeKind::SIGN, &parent), 3);
    EXPECT_NE(owner.getDialog(1), owner.getDialog(3));
    EXPECT_EQ(owner.findDialogFirst(KvAttributeKind::EFCT), owner.getDialog(1));
    EXPECT_EQ(owner.findDialogFirst(KvAttributeKind::SIGN), owner.getDialog(3));
    owner.term();
    EXPECT_TRUE(parent.findChildren<AttrEditDialog*>().isEmpty());
}

// Works on the global owner and expects slot 0, so earlier tests must have left it empty; the
// `term` at the end does the same for later ones.
TEST(AttrEditDialogController, TheTimeLineOpensTheRegisteredDialogOfTheKind)
{
    // Opening does not create a dialog: without a registered one the answer is false.
    EXPECT_FALSE(KvGetAttrValueEditor().openValueEditor(KvAttributeKind::EFCT));
    ASSERT_EQ(gAttrEditDialogController.createDialog(KvAttributeKind::EFCT, nullptr), 0);
    EXPECT_TRUE(KvGetAttrValueEditor().openValueEditor(KvAttributeKind::EFCT));
    EXPECT_TRUE(gAttrEditDialogController.getDialog(0)->isVisible());
    EXPECT_FALSE(KvGetAttrValueEditor().openValueEditor(KvAttributeKind::SIGN));
    gAttrEditDialogController.term();
}

class AttrEditDialogTest : public ValueDialogTest {};

// Compares a dialog that lived through all the notices with one made only after them. Both must
// end up with the same project, animation, part and frame.
TEST_F(AttrEditDialogTest, ADeclaredDialogIsMadeWhenAskedForAndHoldsTheContextItMissed)
{
    QWidget parent;
    AttrEditDialogController owner;
    const int made = owner.createDialog(KvAttributeKind::EFCT, &parent);
    const int declared = owner.declareDialog(KvAttributeKind::SIGN, &parent);
    const int later = owner.declareDialog(KvAttributeKind::EFCT, &parent);
    // A kind that has no dialog is refused when it is declared, not later when it is asked for.
    EXPECT_EQ(owner.declareDialog(KvAttributeKind::POSX, &parent), -1);
    EXPECT_EQ(parent.findChildren<AttrEditDialog*>().size(), 1) << "declaring makes nothing";

    // No animation drops the part, another of the same pack keeps it, as a dialog does.
    KvAnimation* walk = pack.pack->anime("walk");
    owner.OnChangeProject(pack.project.get());
    owner.OnChangeAnimation(walk);
    owner.OnChangePart(body);
    // Clears the part, and the animation that follows does not bring it back. So `arm` has to be
    // announced anew, and it then survives the change to walk.
    owner.OnChangeAnimation(nullptr);
    owner.OnChangeAnimation(run);
    EXPECT_EQ(owner.getDialog(made)->part(), nullptr);
    owner.OnChangePart(arm);
    owner.OnChangeAnimation(walk);
    // Comes last because a change of animation sets the frame back to 0.
    owner.OnChangeTime(6);
    EXPECT_EQ(parent.findChildren<AttrEditDialog*>().size(), 1);

    // The search makes the declared dialog on the spot and gives it the context the owner has
    // kept.
    AttrEditDialog* first = owner.findDialogFirst(KvAttributeKind::SIGN);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, owner.getDialog(declared));
    EXPECT_EQ(first->parentWidget(), &parent);
    EXPECT_EQ(parent.findChildren<AttrEditDialog*>().size(), 2) << "only the one asked for";
    AttrEditDialog* early = owner.getDialog(made);
    for (AttrEditDialog* d : {early, first}) {
        EXPECT_EQ(d->project(), pack.project.get());
        EXPECT_EQ(d->animation(), walk);
        EXPECT_EQ(d->part(), arm);
        EXPECT_EQ(d->time(), 6);
    }
    // Slot 2 is declared for EFCT too, but slot 0 comes first, so the search has no reason to make
    // another.
    EXPECT_EQ(owner.findDialogFirst(KvAttributeKind::EFCT), early) << "slots in order";
    // This slot was declared and no dialog was made in it. Freeing it succeeds all the same, and
    // the number of dialogs stays at 2.
    EXPECT_TRUE(owner.destroyDialog(later));
    EXPECT_FALSE(owner.destroyDialog(later)) << "a slot is freed once";
    EXPECT_EQ(owner.getDialog(later), nullptr);
    EXPECT_EQ(parent.findChildren<AttrEditDialog*>().size(), 2);
    owner.term();
    EXPECT_TRUE(parent.findChildren<AttrEditDialog*>().isEmpty());
}

TEST_F(AttrEditDialogTest, TheContextFollowsTheNoticesAndAnEqualFrameRefreshesNothing)
{
    ProbeDialog dialog;
    place(dialog, body);
    EXPECT_EQ(dialog.updates, 0) << "hidden dialogs are refreshed when shown";
    dialog.show();
    EXPECT_EQ(dialog.updates, 1);
    EXPECT_EQ(dialog.commits, 0);
    EXPECT_FALSE(dialog.isBlockUpdate());

    // The dialog is already at frame 0, so this notice changes nothing and costs no refresh.
    dialog.OnChangeTime(0);
    EXPECT_EQ(dialog.updates, 1);
    dialog.OnChangeTime(4);
    EXPECT_EQ(dialog.updates, 2);
    EXPECT_EQ(dialog.time(), 4);

    // Another animation of the same pack keeps the part; none, or the project, clears it.
    dialog.OnChangeAnimation(pack.pack->anime("walk"));
    EXPECT_EQ(dialog.part(), body);
    // The frame was 4; a new animation starts at 0 even though the part stays.
    EXPECT_EQ(dialog.time(), 0);
    dialog.OnChangeAnimation(nullptr);
    EXPECT_EQ(dialog.part(), nullptr);
    EXPECT_FALSE(dialog.isEnabled());
    // The refresh still runs without a part, with null keys, so each `update` has to cope with a
    // null list.
    EXPECT_EQ(dialog.lastKeys, nullptr);
    // The animation alone does not enable the dialog again; it needs a part, which the next line
    // gives.
    dialog.OnChangeAnimation(run);
    dialog.OnChangePart(body);
    EXPECT_TRUE(dialog.isEnabled());
    dialog.OnChangeProject(nullptr);
    EXPECT_EQ(dialog.animation(), nullptr);
    EXPECT_EQ(dialog.part(), nullptr);
    EXPECT_EQ(dialog.commits, 0);
}

TEST_F(AttrEditDialogTest, ChangesWithinTheDelayCommitOnceAfterTheLast)
{
    body->type = KvPartType::effect;
    ProbeDialog dialog;
    place(dialog, body);

    dialog.changeValue(0);
    EXPECT_EQ(dialog.commits, 0) << "nothing modified";
    // Each call starts the 500 ms anew. The calls are about 100 ms apart, so none of them runs out
    // in the loop, and the commit that follows carries the last value, 10 + 2 = 12.
    for (int i = 0; i < 3; ++i) {
        dialog.value.startTime = 10 + i;
        dialog.modified();
        dialog.changeValue(500);
        QTest::qWait(100);
    }
    EXPECT_EQ(dialog.commits, 0);
    EXPECT_TRUE(dialog.commitTimerActive());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.commits, 1, 2000);
    // Longer than the delay, so a commit still left over from one of the earlier calls would show
    // up here.
    QTest::qWait(600);
    EXPECT_EQ(dialog.commits, 1);
    KvEffectAttr stored;
    ASSERT_TRUE(keyValue(run, body, KvAttributeKind::EFCT, 0, &stored));
    EXPECT_EQ(stored.startTime, 12);

    // A delay of 0 commits within the call, without going through the event loop.
    dialog.modified();
    dialog.changeValue(0);
    EXPECT_EQ(dialog.commits, 2);

    // Modified but not handed on: the move of the context writes it first.
    dialog.value.startTime = 30;
    dialog.modified();
    // The value must be written while the dialog still points at the old key. After the move, 30
    // would be lost or end up in another key.
    dialog.OnBeforeChange(nullptr);
    EXPECT_EQ(dialog.commits, 3);
    EXPECT_FALSE(dialog.isModified());
    ASSERT_TRUE(keyValue(run, body, KvAttributeKind::EFCT, 0, &stored));
    EXPECT_EQ(stored.startTime, 30);
}

// Two ways in which a waiting commit is overtaken. In both it must go out once and its timer must
// stop, or the same value would be written again later, perhaps to another key.
TEST_F(AttrEditDialogTest, ADelayedCommitStillWaitingGoesOutBeforeTheContextMovesOrAnImmediateOne)
{
    body->type = KvPartType::effect;
    ProbeDialog dialog;
    place(dialog, body);

    dialog.value.startTime = 7;
    dialog.modified();
    dialog.changeValue(100);
    dialog.OnBeforeChange(nullptr);
    EXPECT_EQ(dialog.commits, 1);
    EXPECT_FALSE(dialog.commitTimerActive());
    // Twice the delay, so a timer that was still running would have fired by now.
    QTest::qWait(200);
    EXPECT_EQ(dialog.commits, 1);

    dialog.modified();
    dialog.changeValue(100);
    // The immediate commit takes the place of the waiting one: the count goes from 1 to 2, not to
    // 3.
    dialog.changeValue(0);
    EXPECT_EQ(dialog.commits, 2);
    QTest::qWait(200);
    EXPECT_EQ(dialog.commits, 2);
}

// The blocks are counted up to a limit. After twelve of them, eight releases still leave the
// dialog blocked and the ninth frees it, so the count stopped at 9.
TEST_F(AttrEditDialogTest, UpdateBlockStaysWithinItsBounds)
{
    ProbeDialog dialog;
    for (int i = 0; i < 12; ++i)
        dialog.blockUpdate(true);
    for (int i = 0; i < 8; ++i)
        dialog.blockUpdate(false);
    EXPECT_TRUE(dialog.isBlockUpdate());
    dialog.blockUpdate(false);
    EXPECT_FALSE(dialog.isBlockUpdate());
    // One release too many must not take the count below zero. At -1 the section that follows
    // would only bring it back to 0, and the dialog would not be blocked.
    dialog.blockUpdate(false);
    {
        AttrEditDialog::UpdateSection section(&dialog);
        EXPECT_TRUE(dialog.isBlockUpdate());
        // A section without a dialog is allowed and does nothing, so callers need no check of
        // their own.
        AttrEditDialog::UpdateSection none(nullptr);
    }
    EXPECT_FALSE(dialog.isBlockUpdate());
}

TEST_F(AttrEditDialogTest, OpenAtTheCursorKeepsTheDialogOnScreenAndAVisibleOneInPlace)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ProbeDialog dialog;
    dialog.resize(300, 200);
    // From the centre the dialog has room to the right and below, so its corner can lie exactly at
    // the cursor.
    QCursor::setPos(screen.center());
    dialog.Open(true);
    EXPECT_EQ(dialog.geometry().topLeft(), screen.center());
    const QRect placed = dialog.geometry();
    // Five pixels from the corner there is no room for 300 by 200. The visible dialog ignores the
    // cursor; only after the close does the next open place it anew, and then it has to be pushed
    // inwards.
    QCursor::setPos(screen.bottomRight() - QPoint(5, 5));
    dialog.Open(true);
    EXPECT_EQ(dialog.geometry(), placed);
    dialog.Close();
    EXPECT_FALSE(dialog.isVisible());
    dialog.Open(true);
    EXPECT_TRUE(screen.contains(dialog.geometry())) << dialog.geometry().x() << "," << dialog.geometry().y();
    // Being on screen is not enough, as the old place was too; this shows that the new cursor
    // position was used.
    EXPECT_NE(dialog.geometry().topLeft(), placed.topLeft());
}

TEST_F(AttrEditDialogTest, EscapeClosesAndOtherKeysGoToTheDialogAlone)
{
    ProbeDialog dialog;
    place(dialog, body);
    dialog.Open(true);
    // A disabled widget gets no key events, so without a part the counts below would stay at 0.
    ASSERT_TRUE(dialog.isEnabled());
    // A plain Qt dialog may take Return and Enter for its default button. Here both must reach
    // `keyPressed` and leave the dialog open, while Escape closes it without being passed on.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.keys, 2);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.keys, 2);
}

TEST_F(AttrEditDialogTest, EveryValueDialogOpenedAtAnEdgeEndsInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The right and bottom corners are moved in by two pixels, so the cursor is still on the
    // screen there.
    const QPoint corners[] = {area.topLeft(), area.topRight() - QPoint(2, 0),
                              area.bottomLeft() - QPoint(0, 2), area.bottomRight() - QPoint(2, 2)};
    const KvAttributeKind kinds[] = {KvAttributeKind::PCOL, KvAttributeKind::SHDR, KvAttributeKind::VERT,
                                     KvAttributeKind::USER, KvAttributeKind::SIGN, KvAttributeKind::IPRM,
                                     KvAttributeKind::EFCT, KvAttributeKind::ADIO, KvAttributeKind::TCHG};
    for (const QPoint& corner : corners) {
        for (KvAttributeKind kind : kinds) {
            // A dialog never shown yet, whose layout grows it as it is shown.
            gAttrEditDialogController.term();
            QCursor::setPos(corner);
            AttrEditDialog* dialog = open<AttrEditDialog>(kind);
            ASSERT_NE(dialog, nullptr) << static_cast<int>(kind);
            // The size of the window frame is known only once the window system has shown the
            // dialog, so the check has to wait for that.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            // Tests the frame with its title bar, not just the contents. It polls, since the
            // layout may still resize the dialog after it is shown and the correction of its place
            // comes later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(dialog->frameGeometry()); }, 10000))
                << static_cast<int>(kind) << " at " << corner.x() << "," << corner.y() << ": "
                << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
                << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        }
    }
}

} // namespace
