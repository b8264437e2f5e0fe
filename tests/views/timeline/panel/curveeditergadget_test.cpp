// The curve editor panel: the size it keeps, its command aliases, its saved splitter layout and
// the drawing resources it drops at a close and makes again at the next show.

#include "views/timeline/curveeditergadget.h"

#include "gui/commands/keybindcontroller.h"

#include <QApplication>
#include <QEvent>
#include <QJsonObject>
#include <QSplitter>
#include <QTreeWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a real editor panel inside a shown host window and reads back its public state after each
// action. Each fixture test gets a fresh host and panel, and the host owns the panel as its Qt
// parent, so deleting the host is what ends the panel. No project is bound here, so these tests
// cover the panel's own behaviour only. The alias test calls a static function and therefore runs
// without the fixture or any window.
class CurveEditorPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 500);
        panel = new CurveEditerGadget(host.get());
        panel->setGeometry(10, 20, 800, 400);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // Deleting the host also deletes the panel. After a test that has already reset the host this
    // does nothing, as the pointer is empty.
    void TearDown() override { host.reset(); }

    std::unique_ptr<QWidget> host;
    CurveEditerGadget* panel = nullptr;
};

TEST_F(CurveEditorPanel, IsTheOneFormAndGoesAwayWithItsParent)
{
    EXPECT_EQ(CurveEditerGadget::m_pForm, panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("CurveEditor"));
    for (const char* name : {"Layout1", "Layout3", "PopupBox1", "PopupBox2", "CheckBox1", "NumberBox1",
                             "ToolBarLayout", "ToolWidgetViewLayout", "Layout2", "treeWidgetAttr",
                             "listWidgetPart", "ScrollBox1", "Image1"})
        EXPECT_NE(panel->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // From here on the panel pointer dangles, so only the static form pointer may be read.
    host.reset();
    EXPECT_EQ(CurveEditerGadget::m_pForm, nullptr);
}

TEST_F(CurveEditorPanel, WithoutAProjectItIsEmptyAndDisabled)
{
    EXPECT_FALSE(panel->splitter()->isEnabled());
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("PopupBox1"))->isEnabled());
    EXPECT_EQ(panel->attributeTree()->topLevelItemCount(), 0);
}

TEST_F(CurveEditorPanel, ResizeKeepsTheMinimumSizeAndTheTopLeft)
{
    struct Case {
        QSize asked, kept;
    };
    // Width and height are held to 640 and 120 separately: 500x300 grows only in width, 800x100
    // only in height, 300x50 in both, and 700x200 passes unchanged. The top left stays at 10, 20
    // in each case.
    for (const Case& c : {Case{{500, 300}, {640, 300}}, Case{{800, 100}, {800, 120}},
                          Case{{300, 50}, {640, 120}}, Case{{700, 200}, {700, 200}}}) {
        panel->setGeometry(QRect(QPoint(10, 20), c.asked));
        QApplication::processEvents();
        EXPECT_EQ(panel->geometry(), QRect(QPoint(10, 20), c.kept)) << c.asked.width() << "x" << c.asked.height();
        const auto& g = panel->lastGeometry();
        EXPECT_EQ(QRect(g.x, g.y, g.width, g.height), QRect(QPoint(10, 20), c.kept));
    }
}

TEST(CurveEditorAlias, GenericCommandsBecomeThePanelsOwn)
{
    struct Case {
        const char* command;
        const char* scope;
        const char* expected;
    };
    // An empty result means the panel does not take the command. Matching respects case, so
    // "paste" gives nothing while "Paste" is translated. A command without an alias, such as
    // "Undo", comes back unchanged only when the scope names the panel, and both spellings of the
    // scope count.
    const Case cases[] = {
        {"ZoomIn", "", "CeZoomIn"},        {"ZoomOut", "CurveEditor", "CeZoomOut"},
        {"Cut", "", "CeCutKeyframe"},      {"Copy", "", "CeCopyKeyframe"},
        {"Paste", "", "PasteKeyframe"},    {"Delete", "CurveEditer", "CeDeleteKeyframe"},
        {"paste", "", ""},                 {"Undo", "", ""},
        {"Undo", "CurveEditer", "Undo"},   {"CeZoomAllKeys", "CurveEditor", "CeZoomAllKeys"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveEditerGadget::adjustAlias(QString::fromLatin1(c.command), QString::fromLatin1(c.scope)),
                  QString::fromLatin1(c.expected))
            << c.command << " in '" << c.scope << "'";
}

TEST_F(CurveEditorPanel, SplitterStateIsSavedAsLowercaseHexAndRestored)
{
    panel->splitter()->setSizes({150, 500});
    QApplication::processEvents();
    // The splitter fits the requested sizes to the space it has, so the sizes it really took are
    // kept for the comparison, not 150 and 500.
    const QList<int> saved = panel->splitter()->sizes();

    CurveEditerGadgetState state(panel);
    QJsonObject json;
    state.save(json);
    const QString hex = json.value(QStringLiteral("splitter_state")).toString();
    ASSERT_FALSE(hex.isEmpty());
    EXPECT_EQ(hex, hex.toLower());
    EXPECT_EQ(QByteArray::fromHex(hex.toLatin1()), panel->getSplitterState());
    EXPECT_EQ(state.splitterText(), hex);

    panel->splitter()->setSizes({400, 250});
    QApplication::processEvents();
    // The layout must really have moved, or the restore below would pass without doing anything.
    ASSERT_NE(panel->splitter()->sizes(), saved);
    // Clearing the kept text first shows that the restore takes its value from the JSON and not
    // from what the state still held.
    state.reset();
    EXPECT_TRUE(state.splitterText().isEmpty());
    state.restore(json);
    QApplication::processEvents();
    EXPECT_EQ(panel->splitter()->sizes(), saved);
    EXPECT_EQ(state.splitterText(), hex);

    // A value that is not text leaves the layout alone.
    panel->splitter()->setSizes({400, 250});
    QApplication::processEvents();
    const QList<int> before = panel->splitter()->sizes();
    QJsonObject wrong;
    wrong.insert(QStringLiteral("splitter_state"), 12);
    state.restore(wrong);
    EXPECT_EQ(panel->splitter()->sizes(), before);
}

TEST_F(CurveEditorPanel, CloseDropsTheDrawingResourcesOnceAndAShowMakesThemAgain)
{
    // The graph's paints, counted as they reach it.
    struct PaintCounter : QObject {
        int paints = 0;
        // Returning false lets the paint go on to the widget, so counting does not change what is
        // drawn.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    panel->image()->installEventFilter(&counter);
    ASSERT_TRUE(panel->hasDrawingResources());
    EXPECT_TRUE(panel->close());
    EXPECT_TRUE(panel->isClosed());
    EXPECT_FALSE(panel->hasDrawingResources());
    EXPECT_FALSE(panel->isRedrawTimerActive());
    EXPECT_TRUE(panel->close());  // a second close has nothing left to release
    EXPECT_FALSE(panel->hasDrawingResources());

    // The show asks the redraw timer for one paint with the new resources; then it rests.
    counter.paints = 0;
    panel->show();
    EXPECT_TRUE(panel->hasDrawingResources());
    // Both conditions are needed: a paint alone would not show that the timer stops again, and an
    // idle timer alone would not show that anything was drawn. The wait ends as soon as both hold,
    // after ten seconds at the latest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0 && !panel->isRedrawTimerActive(); }, 10000))
        << counter.paints;
}

TEST_F(CurveEditorPanel, RedrawTimerFollowsItsFlag)
{
    panel->RedrawTimerEnableFlag(false);
    EXPECT_FALSE(panel->isRedrawTimerActive());
    panel->RedrawTimerEnableFlag(true);
    EXPECT_TRUE(panel->isRedrawTimerActive());
}

TEST_F(CurveEditorPanel, AnAliasEventIsAnsweredAndAccepted)
{
    KvKeyBindController::KvKeyBindAdjustAliasEvent e(QStringLiteral("Copy"), QString());
    // A new QEvent starts out accepted, so it is ignored first; only then does the later check
    // prove that the panel accepted it.
    e.ignore();
    QApplication::sendEvent(panel, &e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_EQ(e.command, QStringLiteral("CeCopyKeyframe"));
}

}  // namespace
