// The tool bar of movable items: clicks, drags that give no click, and where a drop puts
// the dragged item.
#include "gui/widgets/toolbar.h"

#include "dragtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Builds a bar with three buttons, A, B and C, in a window of its own, and offers helpers that
// send the bar the mouse and drag events a user would cause. The items belong to the fixture and
// not to the bar, so tests can take them off and put them back.
class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(1300, 700, 400, 60);
        bar = new KvToolBar(&window);
        bar->setGeometry(0, 0, 400, 40);
        for (const char* name : {"A", "B", "C"}) {
            auto* button = new QPushButton(QString::fromLatin1(name));
            button->setFixedSize(60, 24);
            items.push_back(std::make_unique<KvToolBarItem>(button, KvToolBarItem::Button));
            items.back()->setTitle(QString::fromLatin1(name));
            // A null second argument appends, so the bar starts in the order A, B, C.
            EXPECT_TRUE(bar->addItem(items.back().get(), nullptr));
        }
        window.show();
        QApplication::processEvents();
    }
    // Members are destroyed in reverse order, so without this the items would go first, while the
    // bar, a child of the window, still refers to them.
    void TearDown() override
    {
        // The bar goes first, taking its buttons (and their actions) along.
        delete bar;
        bar = nullptr;
    }
    // The index is the order of creation and not the place on the bar: item(0) stays A wherever it
    // has been dropped.
    KvToolBarItem* item(int i) const { return items[static_cast<size_t>(i)].get(); }
    QPushButton* button(int i) const { return static_cast<QPushButton*>(item(i)->getWidget()); }
    // Reads the order from the bar itself, so it shows what a drop really did.
    QStringList order() const
    {
        QStringList names;
        for (KvToolBarItem* i : bar->items())
            names.append(i->getTitle());
        return names;
    }
    // A point of an item's widget in bar coordinates, at a fraction of its width.
    QPoint at(int i, double fraction) const
    {
        QWidget* w = item(i)->getWidget();
        return w->mapTo(bar, QPoint(int(w->width() * fraction), w->height() / 2));
    }
    void moveWithButton(QWidget* w)
    {
        const QPointF p(10, 10);
        // No button changes during a move, hence NoButton, but the left one is reported as held,
        // which is what tells a drag from plain hovering.
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Drags item source and drops it at a bar point; answers whether the move was accepted.
    bool dragTo(int source, QPoint point)
    {
        bool accepted = false;
        KvToolBarBeginDragDropEvent begin(item(source));
        // The begin event starts a drag, which blocks until it ends. The second function therefore
        // runs while the drag is under way and plays the part of the pointer.
        const bool ran = kvtest::duringDrag([&] { QApplication::sendEvent(bar, &begin); },
                                            [&] {
                                                QMimeData mime;
                                                // The data is empty and only its format counts;
                                                // which item is moving follows from the source of
                                                // the running drag.
                                                mime.setData(KvToolBarItem::MimeType, {});
                                                deliver(QEvent::DragEnter, point, &mime);
                                                accepted = deliver(QEvent::DragMove, point, &mime);
                                                // The drop is delivered even if the move was
                                                // refused, so the tests of refusals also show that
                                                // such a drop changes nothing.
                                                deliver(QEvent::Drop, point, &mime);
                                            });
        EXPECT_TRUE(ran);
        QApplication::processEvents();
        return accepted;
    }
    // Builds the event on the stack and sends it synchronously, so the answer can be read from it
    // at once. Any type other than enter and move is sent as a drop.
    bool deliver(QEvent::Type type, QPoint point, QMimeData* mime)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        if (type == QEvent::DragEnter) {
            QDragEnterEvent e(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
            return e.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent e(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
            return e.isAccepted();
        }
        QDropEvent e(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
        return e.isAccepted();
    }

    QWidget window;
    KvToolBar* bar = nullptr;
    std::vector<std::unique_ptr<KvToolBarItem>> items;
};

TEST_F(ToolBarTest, PressAndReleaseGiveOneClick)
{
    QSignalSpy clicked(bar, &KvToolBar::itemClicked);
    QTest::mouseClick(button(1), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the item and not its button, so a listener needs no lookup.
    EXPECT_EQ(clicked.at(0).at(0).value<KvToolBarItem*>(), item(1));
    EXPECT_EQ(button(1)->text(), QStringLiteral("B"));
    // A push button takes focus by default; as an item it must not, or a click on the bar would
    // take the keyboard from the widget in use.
    EXPECT_EQ(button(1)->focusPolicy(), Qt::NoFocus);
    // A click made by code saw no press: no item click.
    button(1)->click();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ToolBarTest, PressAndMoveStartADragAndGiveNoClick)
{
    QSignalSpy clicked(bar, &KvToolBar::itemClicked);
    QTest::mousePress(button(0), Qt::LeftButton);
    moveWithButton(button(0));
    EXPECT_FALSE(item(0)->isEnabled()); // dragging
    // The mark of the press is cleared as soon as the drag begins, which is why the later release
    // gives no click.
    EXPECT_FALSE(button(0)->property(KvToolBarItem::PROP_PRESSED).toBool());
    // The drag will block inside processEvents, so its cancelling has to be queued first and is
    // then carried out from within the drag.
    QTimer::singleShot(0, [] { QDrag::cancel(); });
    QApplication::processEvents(); // the posted drag runs and is cancelled
    QTest::mouseRelease(button(0), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(item(0)->isEnabled());
    EXPECT_EQ(order(), (QStringList{"A", "B", "C"})); // a drag ending outside moves nothing

    // An item that may not move clicks on release.
    item(2)->setMovable(false);
    QTest::mousePress(button(2), Qt::LeftButton);
    moveWithButton(button(2));
    QTest::mouseRelease(button(2), Qt::LeftButton);
    // The same press, move and release as above now counts as a click, taking the count from 0 to
    // 1.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ToolBarTest, ADropOnANeighboursRightHalfPutsTheItemAfterIt)
{
    // 0.75 of B's width lies in its right half, so A goes after B. The middle of the target
    // decides the side, not the direction the item came from.
    EXPECT_TRUE(dragTo(0, at(1, 0.75)));
    EXPECT_EQ(order(), (QStringList{"B", "A", "C"}));
    EXPECT_TRUE(item(0)->isEnabled());
    // The move must leave the action parented to the item's own widget, so that the two still go
    // together.
    EXPECT_EQ(item(0)->getAction()->parent(), item(0)->getWidget());

    EXPECT_TRUE(dragTo(2, at(1, 0.25))); // left half: before it
    EXPECT_EQ(order(), (QStringList{"C", "B", "A"}));

    // C now stands first and A last. There is no item after A to insert before, so C goes to the
    // end.
    EXPECT_TRUE(dragTo(2, at(0, 0.9))); // right half of the last: appended
    EXPECT_EQ(order(), (QStringList{"B", "A", "C"}));
}

TEST_F(ToolBarTest, RefusedDropsMoveNothing)
{
    EXPECT_FALSE(dragTo(0, at(0, 0.75))); // onto itself
    EXPECT_EQ(order(), (QStringList{"A", "B", "C"}));
    // With an area of 0 the target takes no drops at all, even at a point that was accepted in the
    // test above.
    item(1)->setDropArea(0);
    EXPECT_FALSE(dragTo(0, at(1, 0.75)));
    EXPECT_EQ(order(), (QStringList{"A", "B", "C"}));

    // A drag whose source is no item (another instance's) finds nothing to move.
    QObject stranger;
    // Starting from true makes sure that the false checked below comes from the move event.
    bool accepted = true;
    ASSERT_TRUE(kvtest::duringDrag(
        [&] {
            // Qt deletes a drag object after exec() and the drag owns its mime data, so both are
            // made with new and not deleted here.
            auto* drag = new QDrag(&stranger);
            auto* mime = new QMimeData;
            mime->setData(KvToolBarItem::MimeType, {});
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
        },
        [&] {
            QMimeData mime;
            mime.setData(KvToolBarItem::MimeType, {});
            // Entering is judged by the format alone, which fits here; only the move looks for the
            // item behind the drag and is refused.
            EXPECT_TRUE(deliver(QEvent::DragEnter, at(2, 0.5), &mime));
            accepted = deliver(QEvent::DragMove, at(2, 0.5), &mime);
        }));
    EXPECT_FALSE(accepted);
    QMimeData other;
    other.setText(QStringLiteral("x"));
    // Plain text lacks the item format and is turned away on entering already.
    EXPECT_FALSE(deliver(QEvent::DragEnter, at(2, 0.5), &other));
}

TEST_F(ToolBarTest, AContextMenuRequestNamesTheItem)
{
    QSignalSpy requested(bar, &KvToolBar::itemRequestedContextMenu);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), button(2)->mapToGlobal(QPoint(5, 5)));
    // The event goes to the button, not the bar, so the bar has to pick it up from its item's
    // widget. Accepting it keeps it from travelling on to the parents.
    QApplication::sendEvent(button(2), &e);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).value<KvToolBarItem*>(), item(2));
    EXPECT_TRUE(e.isAccepted());
}

TEST_F(ToolBarTest, ItemsComeOffAndBackOnWithTheirWidgetsAlive)
{
    EXPECT_FALSE(bar->addItem(item(0), nullptr)); // already on the bar
    EXPECT_EQ(order(), (QStringList{"A", "B", "C"}));
    // A QPointer becomes null when its widget is deleted, so the later checks can tell a removed
    // widget from a destroyed one.
    QPointer<QWidget> widget = item(1)->getWidget();
    EXPECT_TRUE(bar->removeItem(item(1)));
    EXPECT_FALSE(bar->removeItem(item(1)));
    EXPECT_EQ(item(1)->getAction(), nullptr);
    EXPECT_TRUE(widget);
    EXPECT_EQ(order(), (QStringList{"A", "C"}));
    // The second argument is the item to insert before: B is put in front of A.
    EXPECT_TRUE(bar->addItem(item(1), item(0)));
    EXPECT_EQ(order(), (QStringList{"B", "A", "C"}));
    QSignalSpy clicked(bar, &KvToolBar::itemClicked);
    // The layout has to place the returned button before it can be clicked.
    QApplication::processEvents();
    QTest::mouseClick(button(1), Qt::LeftButton);
    // Exactly one click shows that taking the item off and on again left no second connection
    // behind.
    EXPECT_EQ(clicked.count(), 1);

    EXPECT_TRUE(bar->clearItem());
    EXPECT_TRUE(bar->actions().isEmpty());
    EXPECT_TRUE(widget);
    for (auto& i : items)
        EXPECT_EQ(i->getAction(), nullptr);
    // C returns to the bar, so its button goes with the bar in TearDown. A and B stay off and need
    // the explicit deletes below.
    EXPECT_TRUE(bar->addItem(item(2), nullptr));
    EXPECT_EQ(order(), (QStringList{"C"}));
    // The widgets that are off the bar go with their owner here.
    delete item(0)->getWidget();
    delete item(1)->getWidget();
}

TEST(ToolBarLifetime, WidgetsGoWithTheBarOrBeforeIt)
{
    auto bar = std::make_unique<KvToolBar>();
    auto* first = new QPushButton(QStringLiteral("1"));
    auto* second = new QPushButton(QStringLiteral("2"));
    KvToolBarItem a(first, KvToolBarItem::Button);
    KvToolBarItem b(second, KvToolBarItem::Button);
    ASSERT_TRUE(bar->addItem(&a, nullptr));
    ASSERT_TRUE(bar->addItem(&b, nullptr));
    delete first; // taken off the bar with its action
    // Only the action of the second button is left, so the bar keeps no entry for a widget that is
    // gone.
    EXPECT_EQ(bar->actions().size(), 1);
    QPointer<QWidget> left = second;
    // The items outlive the bar here on purpose: b must notice that its button was deleted and
    // report null instead of a stale pointer.
    bar.reset();
    EXPECT_FALSE(left);
    EXPECT_EQ(b.getWidget(), nullptr);
}

} // namespace
