/*
 * Drives a small tree, root over child over grandchild with a top-level leaf beside them, through
 * keys, branch clicks, column sizing, renaming, dragging and painting. Results are read back from
 * the rows, signal spies and grabbed pixels. The fixture builds and shows a fresh tree for each
 * test. Tests that aim at a part of a row call updateRect() first, and drag events are sent while
 * kvtest::duringDrag keeps a drag from this tree under way.
 */
#include "gui/widgets/simpletreewidget.h"

#include "gui/widgets/dragtest.h"

#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A row whose drag data is its own text under a MIME type of its own. Made without a tree it stays
// loose until addChild() puts it under another row.
class Node : public KvSimpleTreeWidget::Item {
public:
    explicit Node(const QString& text, QTreeWidget* tree = nullptr) : Item(tree)
    {
        getText()->setText(text);
        setSizeHint(0, QSize(100, 20));
    }
    QString getMimeType() override { return QStringLiteral("application/x-kv-test-node"); }
    QByteArray getMimeData() override { return getText()->getText().toUtf8(); }
};

class TestTree : public KvSimpleTreeWidget {
public:
    using KvSimpleTreeWidget::KvSimpleTreeWidget;
    void beginDrag() { startDrag(Qt::MoveAction | Qt::CopyAction); }
    // The view's own drag handlers, as the viewport hands them its events.
    void deliver(QDragMoveEvent* e) { dragMoveEvent(e); }
    // QDragMoveEvent derives from QDropEvent, so the pointer's static type picks the handler: a
    // move passed as a QDropEvent* would be handled as a drop.
    void deliver(QDropEvent* e) { dropEvent(e); }
};

// The Node pointers do not own their rows: the tree deletes them with itself, so a test that
// deletes a row must not use its pointer again.
class SimpleTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<TestTree>();
        tree->resize(300, 240);
        root = new Node("root", tree.get());
        child = new Node("child");
        grandchild = new Node("grandchild");
        leaf = new Node("leaf", tree.get());
        root->addChild(child);
        child->addChild(grandchild);
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }
    QWidget* viewport() { return tree->viewport(); }
    // Gives the middle of the branch part in viewport coordinates. The row is laid out anew first,
    // since expanding or indenting rows can move its parts.
    QPoint branchPoint(Node* node)
    {
        node->updateRect();
        return node->getBranch()->calcRect().center();
    }

    std::unique_ptr<TestTree> tree;
    Node* root = nullptr;
    Node* child = nullptr;
    Node* grandchild = nullptr;
    Node* leaf = nullptr;
};

TEST_F(SimpleTreeTest, KeysMoveThroughTheTreeAndBranchChangesAreAnnouncedOnce)
{
    QSignalSpy branches(tree.get(), &KvSimpleTreeWidget::branchChanged);
    tree->setCurrentItem(root);
    QTest::keyClick(tree.get(), Qt::Key_Right);
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(branches.count(), 1);
    EXPECT_TRUE(branches[0][1].toBool());
    root->setExpanded(true); // already expanded: nothing
    EXPECT_EQ(branches.count(), 1);

    QTest::keyClick(tree.get(), Qt::Key_Right); // expanded: to the first child
    EXPECT_EQ(tree->currentItem(), child);
    QTest::keyClick(tree.get(), Qt::Key_Left); // collapsed child: to its parent
    EXPECT_EQ(tree->currentItem(), root);
    QTest::keyClick(tree.get(), Qt::Key_Left); // expanded row: collapses
    EXPECT_FALSE(root->isExpanded());
    ASSERT_EQ(branches.count(), 2);
    EXPECT_FALSE(branches[1][1].toBool());
    // With root collapsed again only root and leaf are showing, so Page Down from root can end
    // only on leaf.
    QTest::keyClick(tree.get(), Qt::Key_PageDown);
    EXPECT_EQ(tree->currentItem(), leaf);
    QTest::keyClick(tree.get(), Qt::Key_Right); // no children: nothing
    EXPECT_EQ(tree->currentItem(), leaf);
}

TEST_F(SimpleTreeTest, BranchClicksToggleRowsWithChildrenOnly)
{
    QSignalSpy branches(tree.get(), &KvSimpleTreeWidget::branchChanged);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, branchPoint(root));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(root->isSelected());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, branchPoint(root));
    EXPECT_FALSE(root->isExpanded());
    EXPECT_EQ(branches.count(), 2);

    // A childless row uses up a click in its branch area as well: it is neither selected nor
    // expanded, and the count stays at the two toggles above.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, branchPoint(leaf));
    EXPECT_FALSE(leaf->isSelected());
    EXPECT_FALSE(leaf->isExpanded());
    EXPECT_EQ(branches.count(), 2);
}

TEST_F(SimpleTreeTest, IndentationIsTheAncestorsIndentsSummed)
{
    root->setIndent(16);
    child->setIndent(8);
    grandchild->setIndent(100); // its own indent is for its children
    grandchild->getCheck(0);
    root->setExpanded(true);
    child->setExpanded(true);
    grandchild->updateRect();
    // QRect::right() is the last pixel inside, so + 1 gives the first one after the check. The
    // branch starts 24 further on, root's 16 plus child's 8; counting grandchild's own 100 would
    // give 124.
    const int checksEnd = grandchild->getCheck(0)->getRect().right() + 1;
    EXPECT_EQ(grandchild->getIndent(), 24);
    EXPECT_EQ(grandchild->getBranch()->getRect().left(), checksEnd + 24);
}

TEST_F(SimpleTreeTest, TheFirstColumnFillsTheViewportOrFitsTheWidestVisibleRow)
{
    tree->adjustItemWidthHint(true);
    // The width inside the frame, less the vertical scroll bar when it shows. Narrower rows are
    // stretched to this.
    const int avail = tree->contentsRect().width() -
                      (tree->verticalScrollBar()->isVisible() ? tree->verticalScrollBar()->width() : 0);
    EXPECT_EQ(tree->columnWidth(0), avail);
    grandchild->getText()->setDisp(QString(120, QLatin1Char('W')));
    tree->adjustItemWidthHint(true);
    EXPECT_EQ(tree->columnWidth(0), avail); // collapsed: the wide row does not count
    root->setExpanded(true);
    child->setExpanded(true);
    tree->adjustItemWidthHint(true);
    EXPECT_EQ(tree->columnWidth(0), grandchild->getWidth());
}

// With rows of one height the tree measures them without laying each out in the view: the
// column must still be as wide as the widest shown row measures itself, checks and the
// ancestors' indents counted, a hidden row not.
TEST_F(SimpleTreeTest, RowsOfOneHeightSizeTheColumnAsEachRowMeasuresItself)
{
    root->setIndent(16);
    child->setIndent(8);
    grandchild->getCheck(0);
    grandchild->getCheck(1);
    grandchild->getText()->setDisp(QString(60, QLatin1Char('W')));
    // The longest text is put on the row that gets hidden, so counting it would make the column
    // wider than grandchild.
    leaf->getText()->setDisp(QString(90, QLatin1Char('W')));
    leaf->setHidden(true);
    root->setExpanded(true);
    child->setExpanded(true);
    for (const bool uniform : {false, true}) {
        SCOPED_TRACE(uniform ? "one height" : "own heights");
        tree->setUniformRowHeights(uniform);
        tree->adjustItemWidthHint(true);
        const int widest = std::max({root->getWidth(), child->getWidth(), grandchild->getWidth()});
        EXPECT_EQ(widest, grandchild->getWidth());
        // Guards the test itself: if the widest row fitted the viewport, the column would merely
        // fill it and the next check would say nothing about measuring.
        EXPECT_GT(widest, tree->contentsRect().width());
        EXPECT_EQ(tree->columnWidth(0), widest);
    }
}

TEST_F(SimpleTreeTest, RenameEditorSitsOverTheTextWithTheHeaderShown)
{
    // A shown header pushes the viewport down inside the tree, so an editor placed by viewport
    // coordinates alone would sit a header's height too high.
    tree->setHeaderHidden(false);
    tree->header()->show();
    QCoreApplication::processEvents();
    tree->beginItemEdit(leaf);
    ASSERT_NE(tree->editor(), nullptr);
    leaf->updateRect();
    const QRect text = leaf->getText()->calcRect();
    // Takes off the editor's one-pixel inset from the text's corner. The result is compared with a
    // point mapped to the tree, and may differ from it by up to the frame width.
    const QPoint inViewport = tree->editor()->geometry().topLeft() - QPoint(1, 1);
    const QPoint expected = viewport()->mapTo(tree.get(), text.topLeft());
    EXPECT_LE(std::abs(inViewport.y() - expected.y()), tree->frameWidth());
}

// Reads the answer and the marker of watch straight after the move, before another move can change
// them.
void sendMove(TestTree* tree, const QPoint& pos, QMimeData* mime, bool* accepted,
              KvSimpleTreeWidget::Item* watch, KvSimpleRow::HighlightType* marker)
{
    QDragMoveEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    tree->deliver(&e);
    *accepted = e.isAccepted();
    *marker = watch->getHighlightType();
}

TEST_F(SimpleTreeTest, DropsIntoTheRightHalfAndNeverIntoTheDraggedSubtree)
{
    root->setExpanded(true);
    child->setExpanded(true);
    // All four rows take all three kinds of drop, so the refusal over grandchild can come only
    // from its lying inside the dragged subtree.
    for (Node* n : {root, child, grandchild, leaf}) {
        n->setDropType(KvSimpleRow::DropInto, true);
        n->setDropType(KvSimpleRow::DropBefore, true);
        n->setDropType(KvSimpleRow::DropAfter, true);
    }
    child->setSelected(true);
    grandchild->setSelected(true); // nested in a selected row: not dragged on its own
    QList<Qt::DropAction> dropped; // the target is passed by reference, which a spy cannot hold
    QObject::connect(tree.get(), &KvSimpleTreeWidget::itemDropped, tree.get(),
                     [&](const QList<QTreeWidgetItem*>&, QTreeWidgetItem*&, Qt::DropAction action, const QPoint&,
                         Qt::KeyboardModifiers) { dropped.append(action); });

    // Measured after expanding, which moves leaf from the second line to the fourth.
    const QRect leafRect = tree->visualColumnItemRect(leaf);
    const QRect subRect = tree->visualColumnItemRect(grandchild);
    QMimeData mime;
    mime.setData("application/x-kv-test-node", "child");
    // Each flag starts opposite to what is expected, so a move that never reached its handler
    // fails the checks.
    bool intoSub = true, rightHalf = false, leftHalf = false;
    KvSimpleRow::HighlightType subMarker{}, rightMarker{}, leftMarker{};
    QList<QTreeWidgetItem*> dragged;
    ASSERT_TRUE(kvtest::duringDrag([&] { tree->beginDrag(); }, [&] {
        sendMove(tree.get(), subRect.center(), &mime, &intoSub, grandchild, &subMarker);
        // Near the top of the left half, leaf offers a drop before it although it also takes drops
        // into it. The next move, in the right half at mid height, chooses into.
        sendMove(tree.get(), QPoint(leafRect.left() + 5, leafRect.top() + 3), &mime, &leftHalf,
                 leaf, &leftMarker);
        sendMove(tree.get(), QPoint(leafRect.right() - 5, leafRect.center().y()), &mime,
                 &rightHalf, leaf, &rightMarker);
        // Copied while the drag runs, since the list describes the drag under way.
        dragged = tree->dragItems();
        QDropEvent drop(QPoint(leafRect.right() - 5, leafRect.center().y()),
                        Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
        tree->deliver(&drop);
    }));
    // Moving child takes its subtree along; listing grandchild as well would name the same row
    // twice.
    EXPECT_EQ(dragged, QList<QTreeWidgetItem*>{child});
    EXPECT_FALSE(intoSub);
    EXPECT_EQ(subMarker, KvSimpleRow::HighlightNone);
    EXPECT_TRUE(leftHalf);
    EXPECT_EQ(leftMarker, KvSimpleRow::HighlightBefore);
    EXPECT_TRUE(rightHalf);
    EXPECT_EQ(rightMarker, KvSimpleRow::HighlightInto);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0], Qt::MoveAction);
}

TEST_F(SimpleTreeTest, ReceiversMayDeleteTheTargetRowDuringTheDrop)
{
    leaf->setDropType(KvSimpleRow::DropBefore, true);
    root->setSelected(true);
    QObject::connect(tree.get(), &KvSimpleTreeWidget::itemDropped, tree.get(),
            [](const QList<QTreeWidgetItem*>&, QTreeWidgetItem*& target, Qt::DropAction,
               const QPoint&, Qt::KeyboardModifiers) {
                delete target;
                // The target comes by reference so that the receiver can report the deletion:
                // without this the caller's pointer would be left dangling.
                target = nullptr;
            });
    const QRect r = tree->visualColumnItemRect(leaf);
    QMimeData mime;
    mime.setData("application/x-kv-test-node", "root");
    ASSERT_TRUE(kvtest::duringDrag([&] { tree->beginDrag(); }, [&] {
        // The move comes first so that leaf is already the marked target when the drop arrives,
        // the state that needs cleaning up afterwards.
        QDragMoveEvent move(QPoint(r.center().x(), r.top() + 2), Qt::MoveAction, &mime,
                            Qt::LeftButton, {});
        tree->deliver(&move);
        QDropEvent drop(QPoint(r.center().x(), r.top() + 2), Qt::MoveAction, &mime,
                        Qt::LeftButton, {});
        tree->deliver(&drop);
    }));
    // Of root and leaf only root remains. The receiver deleted leaf, and the move did not take the
    // dragged root out of the tree by itself.
    EXPECT_EQ(tree->topLevelItemCount(), 1); // no clean-up touched the deleted row
}

TEST_F(SimpleTreeTest, SelectedAndCurrentRowsShareTheirBackground)
{
    tree->setCurrentItem(root);
    // setCurrentItem() also selects the row, so the selection is taken off again: root is now only
    // current and leaf only selected.
    root->setSelected(false);
    leaf->setSelected(true);
    QCoreApplication::processEvents();
    const QImage grab = viewport()->grab().toImage();
    auto colourAt = [&](Node* n) {
        const QRect r = tree->visualItemRect(n);
        return QColor(grab.pixel(r.left() + 80, r.top() + 2)).name();
    };
    EXPECT_EQ(colourAt(root), "#0078d7");
    EXPECT_EQ(colourAt(leaf), "#0078d7");
}

// Rows measured and given fonts one after another keep their own: the same text is wider
// in bold by what the font itself says, and a row keeps its font when the next row gets
// another.
TEST_F(SimpleTreeTest, EachRowIsMeasuredAndDrawnInItsOwnFont)
{
    QFont plain(QStringLiteral("DejaVu Sans"), 10);
    QFont bold = plain;
    bold.setWeight(QFont::Bold);
    const QString text = QStringLiteral("A wide enough name");
    root->getText()->setDisp(text);
    leaf->getText()->setDisp(text);
    root->getText()->setFont(plain);
    leaf->getText()->setFont(bold);
    EXPECT_EQ(root->getText()->getFont().weight(), QFont::Normal);
    EXPECT_EQ(leaf->getText()->getFont().weight(), QFont::Bold);
    const int narrow = root->getWidth();
    const int wide = leaf->getWidth();
    // Both rows are top-level with the same text and parts, so everything but the text cancels out
    // and the widths differ by exactly this much.
    const int expected = QFontMetrics(leaf->getText()->getFont()).boundingRect(text).width() -
                         QFontMetrics(root->getText()->getFont()).boundingRect(text).width();
    // If both weights resolved to equally wide glyphs, the comparison could not tell the fonts
    // apart.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(wide - narrow, expected);
    // Measured again, in the other order, the answers stay.
    EXPECT_EQ(leaf->getWidth(), wide);
    EXPECT_EQ(root->getWidth(), narrow);
    // Root must now measure what leaf did, then its old width once plain is back; a width
    // remembered from the previous font would fail here.
    root->getText()->setFont(bold);
    EXPECT_EQ(root->getWidth(), wide);
    root->getText()->setFont(plain);
    EXPECT_EQ(root->getWidth(), narrow);
    EXPECT_EQ(leaf->getText()->getFont().weight(), QFont::Bold);
}

} // namespace
