#include "gui/widgets/simplelistwidget.h"

#include "gui/widgets/dragtest.h"

#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Row : public KvSimpleListWidget::Item {
public:
    Row(QListWidget* list, const QString& text) : Item(list)
    {
        getText()->setText(text);
        setSizeHint(QSize(200, 20));
    }
    QString getMimeType() override { return QStringLiteral("application/x-kv-test-row"); }
    QByteArray getMimeData() override { return getText()->getText().toUtf8(); }
};

// Opens the protected drag start for tests.
class TestList : public KvSimpleListWidget {
public:
    using KvSimpleListWidget::KvSimpleListWidget;
    void beginDrag() { startDrag(Qt::MoveAction | Qt::CopyAction); }
    void deliverMouse(QMouseEvent* e)
    {
        if (e->type() == QEvent::MouseMove)
            mouseMoveEvent(e);
        else if (e->type() == QEvent::MouseButtonPress)
            mousePressEvent(e);
        else
            mouseReleaseEvent(e);
    }
    // The view's own drag handlers, as the viewport hands them its events.
    void deliver(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::DragEnter:
            dragEnterEvent(static_cast<QDragEnterEvent*>(e));
            break;
        case QEvent::DragMove:
            dragMoveEvent(static_cast<QDragMoveEvent*>(e));
            break;
        default:
            dropEvent(static_cast<QDropEvent*>(e));
        }
    }
};

// A press and a double click as the platform delivers them, without the timing of clicks
// that earlier tests made.
void doubleClick(QWidget* w, const QPoint& pos)
{
    const QPointF global = w->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(w, &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &dbl);
    QMouseEvent release2(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(w, &release2);
}

// Mouse events straight to the view's handlers: other programs' windows on the shared
// display must not move this list's hover between the event and the check.
void mouse(TestList* list, QEvent::Type type, const QPoint& pos)
{
    const QPointF global = list->viewport()->mapToGlobal(QPointF(pos));
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, pos, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, {});
    list->deliverMouse(&e);
}

void click(TestList* list, const QPoint& pos)
{
    mouse(list, QEvent::MouseButtonPress, pos);
    mouse(list, QEvent::MouseButtonRelease, pos);
}

class SimpleListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<TestList>();
        list->resize(240, 200);
        for (const char* name : {"alpha", "beta", "abacus", "gamma", "abbot"})
            rows.append(new Row(list.get(), QString::fromLatin1(name)));
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    QWidget* viewport() { return list->viewport(); }
    QPoint centre(QListWidgetItem* row) { return list->visualItemRect(row).center(); }

    std::unique_ptr<TestList> list;
    QList<Row*> rows;
};

TEST_F(SimpleListTest, CheckPartsToggleWithoutSelectingAndToolsOnlyUnderTheMouse)
{
    Row* row = rows[1];
    row->getCheck(1);
    KvSimpleRow::Check* first = row->getCheck(0);
    EXPECT_EQ(row->getCheck(0), first);
    row->getTool(0);
    row->updateRect();
    // Ids 1 then 0: 0 is laid out on the left.
    EXPECT_LT(first->getRect().left(), row->getCheck(1)->getRect().left());

    QSignalSpy checks(list.get(), &KvSimpleListWidget::checkChanged);
    QSignalSpy tools(list.get(), &KvSimpleListWidget::toolTriggered);
    click(list.get(), first->getRect().center());
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks[0][1].toInt(), 0);
    EXPECT_TRUE(checks[0][2].toBool());
    EXPECT_FALSE(row->isSelected());

    // The tool sits at the right end; it is hit only while the row is hovered.
    const QRect r = list->visualItemRect(row);
    const QPoint toolPoint(r.right() - r.height() / 2, r.center().y());
    EXPECT_EQ(row->pickTool(toolPoint), nullptr);
    mouse(list.get(), QEvent::MouseMove, toolPoint);
    EXPECT_TRUE(row->isHover());
    click(list.get(), toolPoint);
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools[0][1].toInt(), 0);

    // Moving on leaves the old row; deleting a hovered row makes the list forget it, and
    // leaving the widget forgets the hover.
    mouse(list.get(), QEvent::MouseMove, centre(rows[3]));
    EXPECT_TRUE(rows[3]->isHover());
    EXPECT_FALSE(row->isHover());
    delete rows.takeAt(3);
    mouse(list.get(), QEvent::MouseMove, centre(rows[0]));
    EXPECT_TRUE(rows[0]->isHover());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list.get(), &leave);
    EXPECT_FALSE(rows[0]->isHover());
}

TEST_F(SimpleListTest, DoubleClickRenamesReturnCommitsAndAGuardFollows)
{
    Row* row = rows[0];
    QSignalSpy renamed(list.get(), &KvSimpleListWidget::textChanged);
    doubleClick(viewport(), centre(row));
    KvSimpleListWidgetEditor* editor = list->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    // Over the text, which starts after the (invisible) icon: at the row's left edge here.
    EXPECT_EQ(editor->geometry().top(), list->visualItemRect(row).top() + 1);
    EXPECT_EQ(editor->text(), "alpha");

    editor->selectAll();
    QTest::keyClicks(editor, "omega");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed[0][1].toString(), "omega");
    EXPECT_EQ(row->getText()->getText(), "omega");
    EXPECT_FALSE(editor->isVisible());

    // Blocked for 500 ms after a rename.
    EXPECT_TRUE(list->isEditBlocked());
    list->beginItemEdit(row);
    EXPECT_FALSE(editor->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!list->isEditBlocked(), 2000);

    // Escape keeps the row and emits nothing.
    list->beginItemEdit(row);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "zzz");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_EQ(row->getText()->getText(), "omega");
    EXPECT_FALSE(list->isEditBlocked()); // no block after Escape

    // Losing the focus commits, except to a popup.
    list->beginItemEdit(row);
    editor->setText("kept");
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(editor, &popup);
    EXPECT_EQ(renamed.count(), 1);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(editor, &out);
    ASSERT_EQ(renamed.count(), 2);
    EXPECT_EQ(renamed[1][1].toString(), "kept");
}

TEST_F(SimpleListTest, TypeAheadTabsAndPageKeys)
{
    list->setCurrentItem(rows[0]);
    list->setFocus();
    // "ab" within the pause: the first row after the current one starting with AB.
    QTest::keyClicks(list.get(), "ab");
    EXPECT_EQ(list->currentItem(), rows[2]);
    QTest::keyClicks(list.get(), "B"); // the search for "ABB" still starts after alpha
    EXPECT_EQ(list->currentItem(), rows[4]);
    QTest::qWait(400); // past the pause: a new search for "G" alone
    QTest::keyClicks(list.get(), "g");
    EXPECT_EQ(list->currentItem(), rows[3]);
    QTest::qWait(400);
    QTest::keyClicks(list.get(), "a"); // starts after gamma, wrapping round
    EXPECT_EQ(list->currentItem(), rows[4]);

    QTest::keyClick(list.get(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentItem(), rows[4]);
    QTest::keyClick(list.get(), Qt::Key_Tab); // last row: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentItem(), rows[4]);
    QTest::keyClick(list.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentItem(), rows[3]);
    QTest::keyClick(list.get(), Qt::Key_PageUp);
    EXPECT_EQ(list->currentItem(), rows[2]);
    QTest::keyClick(list.get(), Qt::Key_PageDown);
    EXPECT_EQ(list->currentItem(), rows[3]);
}

TEST_F(SimpleListTest, RowsAreAtLeastAsWideAsTheViewport)
{
    QCoreApplication::sendPostedEvents(list.get());
    const int avail = list->contentsRect().width() -
                      (list->verticalScrollBar()->isVisible() ? list->verticalScrollBar()->width() : 0);
    EXPECT_EQ(list->itemDelegateOfRows()->itemWidthHint(), avail);

    rows[0]->getText()->setDisp(QString(200, QLatin1Char('W')));
    list->adjustItemWidth();
    QCoreApplication::sendPostedEvents(list.get());
    EXPECT_EQ(list->itemDelegateOfRows()->itemWidthHint(), rows[0]->getWidth());
    EXPECT_GT(rows[0]->getWidth(), avail);
}

void duringDrag(TestList& source, const std::function<void()>& events)
{
    ASSERT_TRUE(kvtest::duringDrag([&] { source.beginDrag(); }, events));
}

void sendDrag(TestList* list, QEvent::Type type, const QPoint& pos, QMimeData* mime,
              Qt::KeyboardModifiers modifiers, bool* accepted, Qt::DropAction* action = nullptr)
{
    if (type == QEvent::DragEnter) {
        QDragEnterEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, modifiers);
        list->deliver(&e);
        *accepted = e.isAccepted();
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, modifiers);
        list->deliver(&e);
        *accepted = e.isAccepted();
        if (action)
            *action = e.dropAction();
    } else {
        QDropEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, modifiers);
        list->deliver(&e);
        *accepted = e.isAccepted();
        if (action)
            *action = e.dropAction();
    }
}

TEST_F(SimpleListTest, DropsLandBeforeOrCopyOntoRowsOfTheOwnDragOnly)
{
    Row* target = rows[3];
    target->setDropType(KvSimpleRow::DropBefore, true);
    target->setDropType(KvSimpleRow::DropOntoCopy, true);
    rows[0]->setSelected(true);
    QList<Qt::DropAction> dropped; // the target is passed by reference, which a spy cannot hold
    QObject::connect(list.get(), &KvSimpleListWidget::itemDropped, list.get(),
                     [&](const QList<QListWidgetItem*>&, QListWidgetItem*&, Qt::DropAction action, const QPoint&,
                         Qt::KeyboardModifiers) { dropped.append(action); });

    const QRect r = list->visualItemRect(target);
    const QPoint upper(r.center().x(), r.top() + 2);
    const QPoint lower(r.center().x(), r.bottom() - 2);
    QMimeData mime;
    mime.setData("application/x-kv-test-row", "alpha");
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    bool lowerAccepted = true, ownAccepted = true;
    KvSimpleRow::HighlightType upperMarker = KvSimpleRow::HighlightNone;
    duringDrag(*list, [&] {
        sendDrag(list.get(), QEvent::DragEnter, upper, &mime, {}, &accepted);
        sendDrag(list.get(), QEvent::DragMove, lower, &mime, {}, &lowerAccepted);
        sendDrag(list.get(), QEvent::DragMove, centre(rows[0]), &mime, {}, &ownAccepted);
        sendDrag(list.get(), QEvent::DragMove, upper, &mime, {}, &accepted);
        upperMarker = target->getHighlightType();
        sendDrag(list.get(), QEvent::Drop, upper, &mime, {}, &accepted, &action);
    });
    EXPECT_FALSE(lowerAccepted); // DropBefore only: the lower half is refused
    EXPECT_FALSE(ownAccepted);   // onto the dragged row itself
    EXPECT_EQ(upperMarker, KvSimpleRow::HighlightBefore);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::MoveAction);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0], Qt::MoveAction);
    EXPECT_EQ(target->getHighlightType(), KvSimpleRow::HighlightNone); // cleaned up
    EXPECT_TRUE(list->dragItems().isEmpty()); // nothing stale after the drag

    // Control over a copy row: a copy, whatever the half.
    duringDrag(*list, [&] {
        sendDrag(list.get(), QEvent::DragMove, lower, &mime, Qt::ControlModifier, &accepted);
        sendDrag(list.get(), QEvent::Drop, lower, &mime, Qt::ControlModifier, &accepted, &action);
    });
    EXPECT_EQ(action, Qt::CopyAction);
    ASSERT_EQ(dropped.count(), 2);

    // Another widget's drag, and files from outside, are refused.
    TestList other;
    auto* foreign = new Row(&other, "foreign");
    other.show();
    foreign->setSelected(true);
    duringDrag(other, [&] {
        sendDrag(list.get(), QEvent::DragMove, upper, &mime, {}, &accepted);
        sendDrag(list.get(), QEvent::Drop, upper, &mime, {}, &accepted);
    });
    EXPECT_FALSE(accepted);
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile("/tmp/x.png")});
    sendDrag(list.get(), QEvent::DragEnter, upper, &urls, {}, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(dropped.count(), 2);
}

TEST_F(SimpleListTest, GrabShowsTheRowColours)
{
    list->setCurrentItem(rows[1]);
    rows[1]->setSelected(false);
    rows[2]->setSelected(true);
    list->changeHover(list->indexFromItem(rows[3]), centre(rows[3]) + QPoint(60, 0));

    rows[4]->setHighlightType(KvSimpleRow::HighlightBefore);
    QCoreApplication::sendPostedEvents();
    const QImage grab = viewport()->grab().toImage();
    auto colourAt = [&](Row* row, int dx, int dy) {
        const QRect r = list->visualItemRect(row);
        return QColor(grab.pixel(r.left() + dx, r.top() + dy)).name();
    };
    EXPECT_EQ(colourAt(rows[2], 120, 10), "#0078d7"); // selected
    EXPECT_EQ(colourAt(rows[3], 120, 10), "#595959"); // hovered
    EXPECT_EQ(colourAt(rows[4], 60, 2), "#148cd2");   // the before marker
    // The current row's dotted frame is drawn in the frame colour somewhere on its top edge.
    bool frame = false;
    for (int x = 2; x < 100 && !frame; ++x)
        frame = colourAt(rows[1], x, 1) == "#cdcdcd";
    EXPECT_TRUE(frame);
}

TEST(SimpleListRow, RowsOutsideAListAndTheirParts)
{
    struct Plain : KvSimpleListWidget::Item {
        Plain() : Item(nullptr) {}
        QString getMimeType() override { return QString(); }
        QByteArray getMimeData() override { return QByteArray(); }
    } row;
    EXPECT_EQ(row.getHeight(), 12);
    Plain other;
    EXPECT_FALSE(row.addNext(&other));

    row.getText()->setText("beta");
    EXPECT_TRUE(row.isMatch("BE"));
    EXPECT_FALSE(row.isMatch("be")); // the widget upper-cases what was typed
    row.getText()->setDisp("Shown");
    EXPECT_TRUE(row.isMatch("BET")); // the text, not the display text
    row.clearText();
    EXPECT_TRUE(row.isMatch(""));
    EXPECT_FALSE(row.isMatch("B"));

    row.setThumbType(KvSimpleRow::ThumbNone);
    row.updateThumb();
    EXPECT_TRUE(row.getThumb().isNull());
    EXPECT_EQ(row.getHotSpot(), QPoint(0, 0));

    KvSimpleRow::Text* text = nullptr;
    Plain fonts;
    text = fonts.getText();
    QFont pixel;
    pixel.setPixelSize(30);
    text->setFont(pixel);
    EXPECT_NE(text->getFont().pixelSize(), 30); // pixel sizes fall back to the default
    EXPECT_TRUE(row.hasEditType(KvSimpleRow::EditOnDoubleClick));
    EXPECT_FALSE(row.hasEditType(KvSimpleRow::EditOnSelectedClick));
    EXPECT_FALSE(row.hasDropType(KvSimpleRow::DropBefore));
}

} // namespace
