// The floating tool panel: dragging pinned to its owner, anchors kept over resizes,
// docking into a flow box; and the flow box's ordering and margins.
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/flowbox.h"
#include "gui/widgets/toolbutton.h"
#include "gui/commands/command.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

class FloatingPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 300);
        panel = new KvFloatingToolWidget(&owner);
        panel->setCaption(QStringLiteral("Tools"));
        owner.show();
        QApplication::processEvents();
    }
    void mouse(QEvent::Type type, QPoint local, Qt::MouseButtons held = Qt::LeftButton)
    {
        const QPointF scene = panel->mapTo(panel->window(), QPointF(local));
        QMouseEvent e(type, QPointF(local), scene, panel->mapToGlobal(QPointF(local)),
                      Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    }
    // A drag from a caption point by the given distance.
    void drag(QPoint by)
    {
        const QPoint at(4, 4);
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseMove, at + by);
    }
    void release() { mouse(QEvent::MouseButtonRelease, QPoint(4, 4), Qt::NoButton); }
    QPoint freeSize() const
    {
        return QPoint(owner.width() - panel->width(), owner.height() - panel->height());
    }

    QWidget owner;
    KvFloatingToolWidget* panel = nullptr;
};

TEST_F(FloatingPanelTest, ACaptionDragMovesThePanelPinnedWithinTheOwner)
{
    EXPECT_EQ(panel->objectName(), QStringLiteral("KvFloatingToolWidget"));
    EXPECT_EQ(panel->title(), QStringLiteral("Tools"));
    EXPECT_TRUE(panel->styleSheet().contains(QLatin1String("#ff878787")));
    QSignalSpy moved(panel, &KvFloatingToolWidget::moved);

    drag(QPoint(50, 30));
    EXPECT_TRUE(panel->isDragging());
    EXPECT_TRUE(panel->styleSheet().contains(QLatin1String("#ff00ffff")));
    EXPECT_EQ(panel->pos(), QPoint(50, 30));
    EXPECT_DOUBLE_EQ(panel->getAnchor().x(), 50.0 / freeSize().x());
    EXPECT_GE(moved.count(), 1);

    mouse(QEvent::MouseMove, QPoint(4000, 4000));
    EXPECT_EQ(panel->pos(), freeSize());
    EXPECT_EQ(panel->getAnchor(), QPointF(1, 1));
    mouse(QEvent::MouseMove, QPoint(-4000, -4000));
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->getAnchor(), QPointF(0, 0));
    release();
    EXPECT_FALSE(panel->isDragging());
    EXPECT_TRUE(panel->styleSheet().contains(QLatin1String("#ff878787")));

    // Moves without a press drag nothing.
    mouse(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
}

TEST_F(FloatingPanelTest, AnOwnerNoWiderThanThePanelLeavesOnePosition)
{
    owner.resize(panel->width(), 300);
    QApplication::processEvents();
    drag(QPoint(40, 0));
    EXPECT_EQ(panel->getAnchor().x(), 1.0);
    EXPECT_EQ(panel->pos().x(), 0);
    mouse(QEvent::MouseMove, QPoint(-40, 4));
    EXPECT_EQ(panel->getAnchor().x(), 0.0);
    mouse(QEvent::MouseMove, QPoint(4, 4)); // exactly 0 over a free size of 0
    EXPECT_EQ(panel->getAnchor().x(), 0.0);
    EXPECT_EQ(panel->pos().x(), 0);
    release();
    panel->updateAnchor(QPoint(0, 0));
    EXPECT_EQ(panel->getAnchor().x(), 0.0);
}

// An owner narrower than the panel: a drag to the left of the start keeps the left edges
// together, one to the right of it puts the right edges together.
TEST_F(FloatingPanelTest, AnOwnerNarrowerThanThePanelTakesTheSideOfTheDrag)
{
    owner.resize(panel->width() - 10, 300);
    QApplication::processEvents();
    ASSERT_EQ(freeSize().x(), -10);
    const struct {
        int dx;
        double anchor;
        int x;
    } cases[] = {{-5, 0.0, 0}, {-1, 0.0, 0}, {-40, 0.0, 0}, {0, 1.0, -10}, {5, 1.0, -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        panel->setAnchor(0.0f, 0.0f);
        ASSERT_EQ(panel->pos().x(), 0);
        drag(QPoint(c.dx, 0));
        EXPECT_EQ(panel->getAnchor().x(), c.anchor);
        EXPECT_EQ(panel->pos().x(), c.x);
        release();
    }
}

// A checkable button bound to a command that is on shows it checked from the start.
TEST_F(FloatingPanelTest, ACheckableButtonShowsItsCommandsCheckAtOnce)
{
    KvCommand* command = gCommandController.getCommand(QStringLiteral("FloatingPanelTestToggle"));
    ASSERT_NE(command, nullptr);
    command->setEnable(true);
    command->setChecked(true);
    KvToolButton* on = panel->addButton(QIcon(), QStringLiteral("FloatingPanelTestToggle"),
                                        QStringLiteral("FloatingPanelTest"), true);
    EXPECT_TRUE(on->isCheckable());
    EXPECT_TRUE(on->isChecked());
    command->setChecked(false);
    EXPECT_FALSE(on->isChecked());
}

TEST_F(FloatingPanelTest, AdjustPositionKeepsTheCornerAfterAResize)
{
    panel->setAnchor(1.0f, 1.0f);
    EXPECT_EQ(panel->pos(), freeSize());
    owner.resize(640, 480);
    panel->adjustPosition();
    EXPECT_EQ(panel->pos(), QPoint(640 - panel->width(), 480 - panel->height()));
    panel->setAnchor(0.5f, 0.25f);
    owner.resize(300, 200);
    panel->adjustPosition();
    EXPECT_EQ(panel->pos(), QPoint(int((300 - panel->width()) * 0.5),
                                   int((200 - panel->height()) * 0.25)));
}

TEST_F(FloatingPanelTest, ADoubleClickDocksIntoAFlowBoxAndFloatsBack)
{
    QSignalSpy expanded(panel, &KvFloatingToolWidget::expanded);
    mouse(QEvent::MouseButtonDblClick, QPoint(4, 4));
    EXPECT_FALSE(panel->isExpand()); // no target yet
    EXPECT_EQ(expanded.count(), 0);

    KvFlowBox box(&owner);
    box.resize(200, 60);
    panel->setAnchor(1.0f, 0.0f);
    panel->setExpandTarget(&box, 2);
    mouse(QEvent::MouseButtonDblClick, QPoint(4, 4));
    EXPECT_TRUE(panel->isExpand());
    EXPECT_EQ(panel->parentWidget(), &box);
    EXPECT_EQ(box.widgets(), QList<QWidget*>{panel});
    EXPECT_EQ(panel->pos(), QPoint(1, 1));
    EXPECT_EQ(panel->property("kvflowboxorder").toInt(), 2);
    panel->setExpand(true);
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_TRUE(expanded.at(0).at(0).toBool());

    // Docked, a press drags nothing and the anchor moves nothing.
    drag(QPoint(30, 30));
    EXPECT_FALSE(panel->isDragging());

    mouse(QEvent::MouseButtonDblClick, QPoint(4, 4));
    EXPECT_FALSE(panel->isExpand());
    EXPECT_EQ(panel->parentWidget(), &owner);
    EXPECT_TRUE(box.widgets().isEmpty());
    EXPECT_EQ(panel->pos(), QPoint(owner.width() - panel->width(), 0));
    EXPECT_EQ(expanded.count(), 2);

    panel->setExpand(true);
    panel->setFixed(false); // fixes whatever it is given
    EXPECT_TRUE(panel->isFixed());
    mouse(QEvent::MouseButtonDblClick, QPoint(4, 4));
    panel->setExpand(false);
    EXPECT_TRUE(panel->isExpand());
    EXPECT_EQ(expanded.count(), 3);
}

TEST_F(FloatingPanelTest, DocksIntoALayoutTarget)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    panel->setExpandTarget(layout);
    panel->setExpand(true);
    EXPECT_EQ(panel->parentWidget(), &host);
    EXPECT_GE(layout->indexOf(panel), 0);
    panel->setExpand(false);
    EXPECT_EQ(panel->parentWidget(), &owner);
    EXPECT_LT(layout->indexOf(panel), 0);
}

// Widgets of one size in a box of a given width.
class FlowBoxTest : public ::testing::Test {
protected:
    QWidget* make(int w = 40, int h = 20)
    {
        auto* widget = new QWidget(&keep);
        widget->resize(w, h);
        return widget;
    }
    static std::vector<QPoint> positions(const KvFlowBox& box)
    {
        std::vector<QPoint> out;
        for (QWidget* w : box.widgets())
            out.push_back(w->pos());
        return out;
    }
    QWidget keep;
};

TEST_F(FlowBoxTest, LaysItemsOutByKeyWithItsMargins)
{
    KvFlowBox box;
    box.resize(200, 64);
    EXPECT_EQ(box.objectName(), QStringLiteral("KvFlowBox"));
    QWidget* three = make();
    QWidget* one = make();
    QWidget* two = make();
    box.pushWidget(three, 3);
    box.pushWidget(one, 1);
    box.pushWidget(two, 2);
    EXPECT_EQ(box.widgets(), (QList<QWidget*>{one, two, three}));
    const std::vector<QPoint> row{{1, 1}, {43, 1}, {85, 1}};
    EXPECT_EQ(positions(box), row);
    EXPECT_EQ(box.minimumSize(), QSize(42, 21));

    // Pushed in key order, each partial pass ends where a whole pass would.
    KvFlowBox ordered;
    ordered.resize(200, 64);
    ordered.pushWidget(make(), 1);
    ordered.pushWidget(make(), 2);
    ordered.pushWidget(make(), 3);
    EXPECT_EQ(positions(ordered), row);
    ordered.sort(nullptr);
    EXPECT_EQ(positions(ordered), row);

    // Equal keys keep their push order; key 0 comes first; a second push changes nothing.
    QWidget* laterOne = make();
    QWidget* zero = make();
    box.pushWidget(laterOne, 1);
    box.pushWidget(zero, 0);
    box.pushWidget(one, 5);
    EXPECT_EQ(box.widgets(), (QList<QWidget*>{zero, one, laterOne, two, three}));
    EXPECT_FALSE(zero->property("kvflowboxorder").isValid());
    EXPECT_EQ(one->property("kvflowboxorder").toInt(), 1);
}

TEST_F(FlowBoxTest, FullRowsWrapAndWideWidgetsTakeARowOfTheirOwn)
{
    KvFlowBox box;
    box.resize(100, 64); // right limit 98
    box.show();          // resizes reach it at once
    for (int i = 0; i < 3; ++i)
        box.pushWidget(make(), i + 1);
    EXPECT_EQ(positions(box), (std::vector<QPoint>{{1, 1}, {43, 1}, {1, 24}}));
    EXPECT_EQ(box.minimumSize(), QSize(42, 44));

    // A widget wider than the row grows the box's minimum width to hold it, and it takes
    // a row of its own in the wider box.
    QWidget* wide = make(150, 10);
    box.pushWidget(wide, 9);
    EXPECT_EQ(box.width(), 152);
    EXPECT_EQ(positions(box), (std::vector<QPoint>{{1, 1}, {43, 1}, {85, 1}, {1, 24}}));

    // Popping the last lays the whole box out; popping a stranger does nothing.
    box.popWidget(wide);
    EXPECT_EQ(positions(box), (std::vector<QPoint>{{1, 1}, {43, 1}, {85, 1}}));
    box.popWidget(make());
    EXPECT_EQ(box.widgets().size(), 3);
    box.popWidget(box.widgets().first());
    EXPECT_EQ(positions(box), (std::vector<QPoint>{{1, 1}, {43, 1}}));
    while (!box.widgets().isEmpty())
        box.popWidget(box.widgets().last());
    EXPECT_EQ(box.minimumSize(), QSize(2, 1));

}

TEST_F(FlowBoxTest, AddingAppendsBehindTheCursor)
{
    KvFlowBox box;
    box.resize(200, 64);
    QWidget* a = make();
    QWidget* b = make();
    box.addWidget(a);
    box.addWidget(b);
    box.addWidget(a);
    EXPECT_EQ(positions(box), (std::vector<QPoint>{{1, 1}, {43, 1}}));
    box.setInMargin(4.0f);
    EXPECT_EQ(b->pos(), QPoint(45, 1));
    box.setOutMargin(3.0f);
    EXPECT_EQ(positions(box), (std::vector<QPoint>{{3, 3}, {47, 3}}));
    EXPECT_EQ(box.calcOffset(0.0f), 3.0f);
    EXPECT_EQ(box.calcOffset(0.5f), 4.0f);
}

} // namespace
