// The multi-animation panel over the animation controller's group state, on a project of
// three packs, under Xvfb: ticks, values, Cancel and the title-bar close, and the changes of
// the current animation it is told about.

#include "app/tools/multianimationctrlunit.h"

#include "gui/widgets/integeredit.h"
#include "playback/state/groupanimestate.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"

#include "sequencefixture.h"
#include "tooldialogtest.h"

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using tooltest::child;

// Drives the panel singleton against the group state of the global animation controller. Tests
// change the tree or the value boxes and then read the group members, so both sides of the link
// are checked. A LayoutCore of the fixture's own is registered as the canvas, where the panel's
// redraw requests can be seen.
class MultiAnimationTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so texts and project are ready when the core is
    // registered.
    MultiAnimationTest()
    {
        core.initialize();
        LayoutCoreHolder::getInstance()->add(&core, true);
    }
    ~MultiAnimationTest() override
    {
        // The panel goes first, while the core and the project it refers to are still alive; the
        // members are destroyed only after this body. getInstance makes a panel if the test had
        // none, so there is always one to delete.
        delete MultiAnimationCtrlUnit::getInstance(nullptr);
        core.destroy();
        LayoutCoreHolder::getInstance()->remove(&core);
    }
    // The load is checked here because a fatal assertion returns from its function, which a
    // constructor does not allow.
    void SetUp() override { ASSERT_TRUE(p.loaded); }

    // The first call creates the panel, so a test that needs to know whether one exists has to ask
    // existsInstance() instead.
    MultiAnimationCtrlUnit* panel() { return MultiAnimationCtrlUnit::getInstance(nullptr); }
    void makeCurrent(const char* pack, const char* animation)
    {
        gController.SetCurrentAnimation(p.animation(pack, animation));
    }
    // Looked up anew on every call, because setting the current animation replaces the group
    // state, even when it is the same animation again. Do not keep the result, or a member found
    // in it, across makeCurrent().
    KvGroupAnimeState* group() const
    {
        KvAnimeController* c = gAnimeController.load();
        return c ? KvGroupAnimeState::Check(c->animeState()) : nullptr;
    }
    // Whether the member playing that animation is on; false without one.
    bool on(const char* pack, const char* animation)
    {
        // Needs a group state, so makeCurrent() has to come before any call of on().
        const KvGroupAnimeState::Member* m = group()->FindAnime(p.animation(pack, animation));
        return m && m->enabled;
    }
    // Finds a row by its visible text; a null animation asks for the pack row itself. The tree
    // shows packs without their extension, so "hero" here is "hero.kvae" for on() and
    // makeCurrent().
    QTreeWidgetItem* item(const char* pack, const char* animation)
    {
        QTreeWidget* tree = panel()->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* packItem = tree->topLevelItem(i);
            if (packItem->text(0) != QLatin1String(pack))
                continue;
            if (!animation)
                return packItem;
            for (int j = 0; j < packItem->childCount(); ++j)
                if (packItem->child(j)->text(0) == QLatin1String(animation))
                    return packItem->child(j);
        }
        // A function that returns a value cannot use a fatal assertion, so a missing row is
        // recorded as a failure and given back as null.
        ADD_FAILURE() << pack << " " << (animation ? animation : "");
        return nullptr;
    }
    // Makes the animation item current and ticks it, as a click on its box does.
    void select(const char* pack, const char* animation, bool tick = true)
    {
        QTreeWidgetItem* i = item(pack, animation);
        panel()->tree()->setCurrentItem(i);
        i->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    }
    // Lists the ticked animations as "pack/animation" in tree order, which is the order expected
    // lists must follow. Pack rows have boxes of their own but are not reported.
    std::vector<std::string> ticked()
    {
        std::vector<std::string> out;
        QTreeWidget* tree = panel()->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                if (tree->topLevelItem(i)->child(j)->checkState(0) == Qt::Checked)
                    out.push_back(tree->topLevelItem(i)->text(0).toStdString() + "/" +
                                  tree->topLevelItem(i)->child(j)->text(0).toStdString());
        return out;
    }
    void showPanel()
    {
        panel()->show();
        QApplication::processEvents();
    }

    // Destroyed in reverse order: the core goes first, then the project, and the texts last.
    tooltest::EnglishTexts english;
    tooltest::SequenceProject p;
    LayoutCore core;
};

TEST_F(MultiAnimationTest, TheTreeListsEveryPackAndTheirAnimationsButTheCurrentOne)
{
    makeCurrent("hero.kvae", "run");
    showPanel();
    QTreeWidget* tree = panel()->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    std::vector<std::string> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        rows.push_back(tree->topLevelItem(i)->text(0).toStdString());
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            rows.push_back("  " + tree->topLevelItem(i)->child(j)->text(0).toStdString());
    }
    // Three packs of three animations give nine, less the current hero/run, so eight animation
    // rows under three pack rows.
    EXPECT_EQ(rows, (std::vector<std::string>{"extra", "  Setup", "  run", "  walk", "hero", "  Setup",
                                              "  walk", "villain", "  Setup", "  run", "  walk"}));
    EXPECT_TRUE(ticked().empty());
    // No animation is selected yet, so there is no control part for these boxes to write to.
    for (const char* box : {"spinBox_x", "spinBox_y", "spinBox_alpha", "spinBox_StartFrame", "ChkIsPlay"})
        EXPECT_FALSE(child<QWidget>(*panel(), box)->isEnabled()) << box;
}

TEST_F(MultiAnimationTest, TickingAPackAddsAllItsAnimationsAndAsksTheCanvasToRedraw)
{
    makeCurrent("hero.kvae", "run");
    showPanel();
    // Cleared so that the request seen below can only come from the tick.
    core.clearRedrawRequest();
    item("villain", nullptr)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(on("villain.kvae", "Setup"));
    EXPECT_TRUE(on("villain.kvae", "run"));
    EXPECT_TRUE(on("villain.kvae", "walk"));
    EXPECT_FALSE(on("extra.kvae", "run"));
    EXPECT_TRUE(core.isRedrawRequested());
    item("villain", nullptr)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(on("villain.kvae", "run"));
    // Unticking switches the member off but leaves it in the group, so its control part outlives
    // the untick.
    EXPECT_NE(group()->FindAnime(p.animation("villain.kvae", "run")), nullptr) << "kept, only off";

    // Select All and Clear Selection tick and untick every animation.
    child<QPushButton>(*panel(), "ButtonAllSelect")->click();
    // Nine animations less the current one, which has no row to tick.
    EXPECT_EQ(ticked().size(), 8u);
    EXPECT_TRUE(on("extra.kvae", "walk"));
    EXPECT_TRUE(on("hero.kvae", "Setup"));
    child<QPushButton>(*panel(), "ButtonAllClear")->click();
    EXPECT_TRUE(ticked().empty());
    EXPECT_FALSE(on("extra.kvae", "walk"));
}

TEST_F(MultiAnimationTest, TheValuesAreClampedAndWrittenIntoTheSelectedAnimationsControlPart)
{
    makeCurrent("hero.kvae", "run");
    showPanel();
    select("extra", "walk");
    auto* x = child<KvIntegerEdit>(*panel(), "spinBox_x");
    auto* alpha = child<KvIntegerEdit>(*panel(), "spinBox_alpha");
    auto* start = child<KvIntegerEdit>(*panel(), "spinBox_StartFrame");
    auto* play = child<QCheckBox>(*panel(), "ChkIsPlay");
    ASSERT_TRUE(alpha->isEnabled());
    EXPECT_EQ(alpha->value(), 100) << "a new entry is opaque";
    EXPECT_TRUE(play->isChecked()) << "and plays";
    // The pointer may be held for the whole test: the current animation does not change, and
    // unticking keeps the member.
    const KvPartStateAttach* control = group()->FindAnime(p.animation("extra.kvae", "walk"))->controlPart;
    x->setValue(-12);
    EXPECT_EQ(control->position.x, -12.0f);
    // The box holds percent and the control part a fraction: 150 is cut to 100 and stored as 1.0.
    alpha->setValue(150);
    EXPECT_EQ(alpha->value(), 100);
    EXPECT_EQ(control->alpha, 1.0f);
    // The highest start frame is 9998, so one more is cut back in both the box and the control
    // part.
    start->setValue(9999);
    EXPECT_EQ(start->value(), 9998);
    EXPECT_EQ(control->frameOffset, 9998);
    play->setChecked(false);
    EXPECT_FALSE(control->followGroupFrame);

    // Every opacity reads back as typed, 53 and 59 among them.
    for (int typed : {53, 59, 29, 0, 1, 57, 100}) {
        // 53 is stored as 0.53f, which lies slightly below 0.53; multiplied by 100 and truncated
        // it would read back as 52. The value has to survive being stored, replaced by another
        // entry's and loaded again.
        SCOPED_TRACE(typed);
        alpha->setValue(typed);
        EXPECT_EQ(control->alpha, static_cast<float>(typed) / 100.0f);
        select("hero", "walk");
        // hero/walk is a new entry showing 100, which differs from every typed value but 100
        // itself; in that one case the comparison is made with 0 instead.
        EXPECT_NE(alpha->value(), typed == 100 ? 0 : typed) << "another entry shown";
        select("extra", "walk");
        EXPECT_EQ(alpha->value(), typed);
        // Loading the value back into the box must not write a slightly different one to the
        // control part.
        EXPECT_EQ(control->alpha, static_cast<float>(typed) / 100.0f);
    }
    EXPECT_EQ(x->value(), -12);
    EXPECT_FALSE(play->isChecked());

    // Unticking the selected animation drops the selection; the resets write nothing.
    select("extra", "walk", false);
    EXPECT_FALSE(alpha->isEnabled());
    EXPECT_EQ(alpha->value(), 0);
    // The boxes fall back to 0 when the selection goes, while the control part still has the -12
    // typed earlier.
    EXPECT_EQ(control->position.x, -12.0f);
    EXPECT_FALSE(on("extra.kvae", "walk"));
}

// Shown at the cursor; near the screen's lower right corner it is moved back so that its OK
// and Cancel stay on the screen.
TEST_F(MultiAnimationTest, ThePanelOpensAtTheCursorAndStaysWholeOnTheScreen)
{
    makeCurrent("hero.kvae", "run");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first point is meant to leave room for the panel. The second lies 10 pixels inside the
    // corner: on an area of 1280 by 1024 from the origin it is (1269, 1013), so only an 11 by 11
    // pixel patch remains.
    for (const QPoint& cursor : {area.topLeft() + QPoint(240, 160), area.bottomRight() - QPoint(10, 10)}) {
        QCursor::setPos(cursor);
        // The cursor may arrive later than setPos returns, and showing the panel too early would
        // place it at the old position.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == cursor; }, 10000));
        showPanel();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        // A window manager frames it after it shows: it is placed again then.
        const bool fits = area.contains(QRect(cursor, panel()->frameGeometry().size()));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QRect frame = panel()->frameGeometry();
            // The whole frame must lie in the area in both cases; its corner has to match the
            // cursor only if a frame of that size fits there.
            return area.contains(frame) && (!fits || frame.topLeft() == cursor);
        }, 3000));
        const QRect frame = panel()->frameGeometry();
        EXPECT_TRUE(!fits || frame.topLeft() == cursor) << frame.x() << "," << frame.y();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Hidden so that the next pass is a new show, with a placement of its own.
        panel()->hide();
    }
}

TEST_F(MultiAnimationTest, CancelAndTheCloseButtonRestoreTheTicksOfTheLastShow)
{
    makeCurrent("hero.kvae", "run");
    showPanel();
    // The panel was shown with nothing ticked, so Cancel has to take back all three.
    for (const char* anim : {"Setup", "run", "walk"})
        item("extra", anim)->setCheckState(0, Qt::Checked);
    child<QPushButton>(*panel(), "Button_Cansel")->click();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(ticked().empty());
    EXPECT_FALSE(on("extra.kvae", "run"));

    showPanel();
    item("villain", "run")->setCheckState(0, Qt::Checked);
    item("hero", "walk")->setCheckState(0, Qt::Checked);
    child<QPushButton>(*panel(), "Button_OK")->click();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(on("villain.kvae", "run"));

    // The next show takes them as its snapshot; Escape and the close button return to it.
    const std::vector<std::string> kept = {"hero/walk", "villain/run"};
    // Each pass adds one tick and removes another, so the restore has to work both ways. The
    // second pass also shows that the first left the snapshot and the ticks as they were.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        showPanel();
        EXPECT_EQ(ticked(), kept);
        item("extra", "run")->setCheckState(0, Qt::Checked);
        item("villain", "run")->setCheckState(0, Qt::Unchecked);
        if (way == 0)
            QTest::keyClick(panel(), Qt::Key_Escape);
        else
            panel()->close();
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_EQ(ticked(), kept);
        EXPECT_TRUE(on("villain.kvae", "run"));
        EXPECT_FALSE(on("extra.kvae", "run"));
    }
}

TEST_F(MultiAnimationTest, AChangeOfTheCurrentAnimationRetitlesAndRebuildsThePanel)
{
    // The first title is that of a panel made without a current animation, so none may be left
    // from before. Asking through panel() would create it.
    ASSERT_FALSE(MultiAnimationCtrlUnit::existsInstance());
    EXPECT_EQ(panel()->windowTitle().toStdString(), "Multi Animation Preview") << "no current animation";
    makeCurrent("hero.kvae", "run");
    // The panel has not been shown yet; it follows the controller while hidden as well.
    EXPECT_EQ(panel()->windowTitle().toStdString(), "Multi Animation Preview - hero : run");
    showPanel();
    item("villain", "walk")->setCheckState(0, Qt::Checked);

    makeCurrent("villain.kvae", "walk");
    EXPECT_EQ(panel()->windowTitle().toStdString(), "Multi Animation Preview - villain : walk");
    // The ticked villain/walk is now the current animation and has no row, and the new group state
    // starts without ticks.
    EXPECT_TRUE(ticked().empty());
    QTreeWidgetItem* hero = item("hero", nullptr);
    ASSERT_NE(hero, nullptr);
    // hero/run gets its row back, between Setup and walk, so the pack has three animations again.
    ASSERT_EQ(hero->childCount(), 3);
    EXPECT_EQ(hero->child(1)->text(0).toStdString(), "run") << "the previous current animation";

    // The same animation again is a new group state: the old ticks go with the old one.
    item("extra", "run")->setCheckState(0, Qt::Checked);
    makeCurrent("villain.kvae", "walk");
    EXPECT_TRUE(ticked().empty());
    EXPECT_FALSE(on("extra.kvae", "run"));

    // Without a current animation the tree empties and the title stays.
    gController.SetCurrentAnimation(nullptr);
    EXPECT_EQ(panel()->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(panel()->windowTitle().toStdString(), "Multi Animation Preview - villain : walk");
    // There is neither a row nor a group state now; the click has only to pass without effect, so
    // no expectation follows it.
    child<QPushButton>(*panel(), "ButtonAllSelect")->click();
    panel()->hide();
}

TEST_F(MultiAnimationTest, AnAnimationTakenOutOfItsPackSinceTheListingIsNotPlayed)
{
    makeCurrent("hero.kvae", "run");
    showPanel();
    KvAnimation* walk = p.animation("extra.kvae", "walk");
    // The animation leaves the pack but the object stays alive, and the test deletes it at the
    // end. Until then its address can still be looked up in the group.
    p.pack("extra.kvae")->deleteAnime(walk, false);
    // The tree was not rebuilt, so the row is still there to be ticked; the panel has to notice
    // that the pack no longer has this animation.
    item("extra", "walk")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(group()->FindAnime(walk), nullptr);
    // The other rows of the same pack must go on working after the stale one.
    item("extra", "run")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(on("extra.kvae", "run"));
    delete walk;
}

// Does without the fixture, which always loads the project with packs. No canvas is registered and
// no animation is current.
TEST(MultiAnimationPanel, AProjectWithoutPacksGivesAnEmptyTree)
{
    tooltest::EnglishTexts english;
    tooltest::SequenceProject p(false);
    ASSERT_TRUE(p.loaded);
    MultiAnimationCtrlUnit* panel = MultiAnimationCtrlUnit::getInstance(nullptr);
    panel->show();
    QApplication::processEvents();
    EXPECT_EQ(panel->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(panel->windowTitle().toStdString(), "Multi Animation Preview");
    // No fixture destructor does it here, so the panel is deleted by hand, before the project goes
    // out of scope; that must also clear the singleton for later tests.
    delete panel;
    EXPECT_FALSE(MultiAnimationCtrlUnit::existsInstance());
}

} // namespace
