/*
 * Drives a shown KvEditableTreeWidget with clicks, keys and item calls, and checks row placement,
 * the name colour, the column width and the rename that a slow second click starts. The fixture
 * builds two top-level rows and one child afresh for each test, and the tests reach the row's
 * parts by object name. The rename test depends on timing, activation and focus, so it runs the
 * event loop while it waits and watches for outside interruptions.
 */
#include "gui/widgets/editabletreewidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class Node : public KvEditableTreeWidgetItem {
public:
    Node(QTreeWidget* tree, const QString& name, int row = -1)
        : KvEditableTreeWidgetItem(tree, QTreeWidgetItem::UserType, row)
    {
        setName(name);
    }
    Node(QTreeWidgetItem* parent, const QString& name, int row = -1)
        : KvEditableTreeWidgetItem(parent, QTreeWidgetItem::UserType, row)
    {
        setName(name);
    }
    QString getMimeType() override { return QStringLiteral("application/x-kv-test-node"); }
    QByteArray getMimeData() override { return getName().toUtf8(); }
    // Counts the starts of a rename, so a test can tell that a cancelled one did not begin.
    void onBeginEditName(QWidget*, QString&) override { ++begun; }
    int begun = 0;
};

class EditableTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<KvEditableTreeWidget>();
        tree->setHeaderHidden(true);
        // A stretched last section would fill the view, and its width would then say nothing about
        // the rows.
        tree->header()->setStretchLastSection(false);
        tree->resize(260, 220);
        top = new Node(tree.get(), QStringLiteral("top"));
        second = new Node(tree.get(), QStringLiteral("second"));
        // The long name makes this row wider than its parent, which the column width test relies
        // on.
        child = new Node(top, QStringLiteral("a child with a rather long name"));
        tree->show();
        tree->activateWindow();
        // A fatal failure here skips the test body, which needs an active window for its clicks
        // and keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tree.get()));
    }
    void click(QTreeWidgetItem* item)
    {
        // visualItemRect answers in viewport coordinates, so the click goes to the viewport and
        // not to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }

    std::unique_ptr<KvEditableTreeWidget> tree;
    // The items belong to the tree and are deleted with it; these are plain pointers for the
    // tests.
    Node* top = nullptr;
    Node* second = nullptr;
    Node* child = nullptr;
};

TEST_F(EditableTreeTest, RowsSitInColumnZeroWithTheStatusAreaShown)
{
    EXPECT_EQ(tree->itemWidget(top, 0), top->rowWidget());
    EXPECT_EQ(top->rowWidget()->objectName(), QStringLiteral("KvEditableTreeWidgetItemWidget"));
    auto* status = top->rowWidget()->findChild<QWidget*>(QStringLiteral("widgetStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());

    auto* first = new Node(tree.get(), QStringLiteral("first"), 0);
    EXPECT_EQ(tree->indexOf(first), 0);
    auto* firstChild = new Node(top, QStringLiteral("first child"), 0);
    EXPECT_EQ(tree->indexOf(firstChild), 0);
    // The insertion at row 0 pushed the older child from 0 to 1.
    EXPECT_EQ(tree->indexOf(child), 1);
    EXPECT_EQ(tree->indexOf(nullptr), -1);

    // Taken from its parent, then from the top level.
    EXPECT_EQ(tree->takeItem(firstChild), firstChild);
    EXPECT_EQ(top->childCount(), 1);
    // A taken item no longer belongs to the tree, so the test has to delete it.
    delete firstChild;
    EXPECT_EQ(tree->takeItem(first), first);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    delete first;
}

TEST_F(EditableTreeTest, TheNameColourAlsoGoesIntoTheLabelsStyleSheet)
{
    top->setNameColor(QColor(0x11, 0x22, 0x33, 0x80));
    auto* label = top->rowWidget()->findChild<QLabel*>(QStringLiteral("labelName"));
    // The alpha comes first in the style sheet: red 11, green 22, blue 33 and alpha 80 become
    // #80112233.
    EXPECT_EQ(label->styleSheet(), QStringLiteral("QLabel { color : #80112233; }"));
    EXPECT_EQ(top->getNameColor(), QColor(0x11, 0x22, 0x33, 0x80));
}

TEST_F(EditableTreeTest, TheColumnFollowsTheWidestShownRow)
{
    tree->collapseItem(top);
    // Lets the event loop run before the width is read, in case the column is adjusted by a later
    // event.
    QTest::qWait(20);
    const int collapsed = tree->header()->sectionSize(0);
    tree->expandItem(top);
    QTest::qWait(20);
    const int expanded = tree->header()->sectionSize(0);
    EXPECT_GT(expanded, collapsed); // the long child counts only while shown
    // The column is the contents' width plus 8 pixels.
    EXPECT_EQ(expanded, tree->calcContentsWidth() + 8);
    EXPECT_EQ(tree->calcContentsWidth(nullptr), 0);
}

// Counts what rightly cancels a rename on its way: the window losing its activation, the
// focus or the pointer, which another program's window on the shared display can take.
struct Interruptions : QObject {
    // One loss can be counted twice, as the filter sits on both the tree and its viewport. The
    // test therefore compares for equality with an earlier count and ignores the amount.
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type == QEvent::WindowDeactivate || type == QEvent::FocusOut || type == QEvent::Leave ||
            type == QEvent::HoverLeave)
            ++count;
        // False lets the event go on to the tree, so watching changes nothing.
        return false;
    }
};

TEST_F(EditableTreeTest, ASlowSecondClickRenamesAndOtherKeysCancel)
{
    Interruptions interruptions;
    tree->installEventFilter(&interruptions);
    tree->viewport()->installEventFilter(&interruptions);
    // The pair is tried again only when something else cancelled the rename between them.
    bool renamed = false;
    for (int attempt = 0; attempt < 3 && !renamed; ++attempt) {
        tree->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tree.get()));
        const int before = interruptions.count;
        click(second);
        // Waits out the double-click interval, so the next click counts as a second single click:
        // an interval of 400 ms gives a wait of 450.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        click(second);
        // An interruption may already have cleared the reserved item, so it is checked only after
        // an undisturbed pair.
        if (interruptions.count == before) {
            EXPECT_EQ(tree->reservedItem(), second);
        }
        renamed = QTest::qWaitFor([&] { return second->rowWidget()->isEditingName(); }, 2000);
        // Without an interruption the failure is the tree's own, and another attempt would hide
        // it.
        if (!renamed && interruptions.count == before)
            break;
    }
    EXPECT_TRUE(renamed);
    EXPECT_EQ(second->begun, 1);
    second->endEdit();
    tree->removeEventFilter(&interruptions);
    tree->viewport()->removeEventFilter(&interruptions);

    // The rename took the focus, which made the tree forget the last click. A second of
    // delay, so that a loaded machine cannot let the rename begin before the key arrives.
    tree->setSelectedClickInterval(1000);
    click(second);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    click(second);
    ASSERT_EQ(tree->reservedItem(), second);
    QTest::keyClick(tree.get(), Qt::Key_X);
    EXPECT_EQ(tree->reservedItem(), nullptr);
    // Longer than the 1000 ms set above, so a rename that the key had failed to cancel would have
    // begun by now and raised the count to 2.
    QTest::qWait(1100);
    EXPECT_EQ(second->begun, 1);
}

} // namespace
