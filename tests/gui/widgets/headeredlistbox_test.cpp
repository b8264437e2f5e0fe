/*
 * Drives a list box whose rows copy the column widths of a header splitter, mostly through real
 * mouse events sent to the splitter handles. The fixture builds three columns and three rows,
 * shows the box and lines the rows up with the header before each of its tests. From there the
 * tests change the header, by a drag, a double click or a new minimum width, and read the widths
 * back from the rows. Sorting, row heights, handle switches and indexes out of range are checked
 * on the same box, and a last test uses a box of its own because it must start without rows.
 */
#include "gui/widgets/headeredlistbox.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The width becomes the label's minimum, and the header takes it as the minimum of the column: a
// label made with 33 makes getWidgetMinWidth answer 33.
QLabel* label(const char* text, int width)
{
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setMinimumWidth(width);
    return l;
}

// Rows go in as b, a, c, so a sort by name has to move some of them, while a sort that finds them
// all equal has to leave that order alone.
class HeaderedListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = std::make_unique<KvHeaderedListBox>();
        box->resize(320, 240);
        box->addHeaderWidget(label("Name", 40));
        box->addHeaderWidget(label("Weight", 30));
        box->addHeaderWidget(label("Lock", 20));
        for (const char* name : {"b", "a", "c"}) {
            const int row = box->addItem();
            box->addItemWidget(row, label(name, 10));
            box->addItemWidget(row, label("0.5", 10));
            box->addItemWidget(row, label("L", 10));
        }
        box->show();
        // Widths and handle positions are only dependable once the window is laid out, so the
        // sizes are set after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->header()->splitter()->setSizes({100, 60, 60});
        // QSplitter emits no splitterMoved for setSizes, so the rows are told to take the header's
        // widths by hand.
        box->adjustItemRegion();
    }
    QList<int> header() const { return box->header()->splitter()->sizes(); }
    QList<int> row(int r) const { return box->getItem(r)->splitter()->sizes(); }
    QString name(int r) const
    {
        return box->getItem(r)->getBase(0)->findChild<QLabel*>()->text();
    }
    // A press, a move and a release straight to a splitter handle.
    static void drag(QWidget* handle, int dx)
    {
        const QPoint at = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseMove(handle, at + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(dx, 0));
    }

    std::unique_ptr<KvHeaderedListBox> box;
};

// Expected widths are taken from the header as read back, not from the 100, 60, 60 asked for,
// because QSplitter spreads any spare width over its columns.
TEST_F(HeaderedListTest, DraggingAHeaderBorderResizesThatCellInEveryRow)
{
    const QList<int> before = header();
    // Handle 1 is the border between columns 0 and 1; QSplitter keeps its handle 0 hidden.
    drag(box->header()->splitter()->handle(1), 30);
    const QList<int> after = header();
    // Stops here if the drag did nothing, as the rows would then match the header without proving
    // that they follow it.
    ASSERT_NE(after, before);
    EXPECT_EQ(after[0], before[0] + 30);
    for (int r = 0; r < box->getItemCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(row(r), after);
        EXPECT_EQ(box->getItem(r)->getBase(0)->width(), after[0]);
    }

    // A row's own border does not move.
    drag(box->getItem(1)->splitter()->handle(1), -40);
    EXPECT_EQ(row(1), after);
    EXPECT_FALSE(box->getItem(1)->splitter()->handle(1)->isEnabled());
}

TEST_F(HeaderedListTest, AHandleDoubleClickGivesTheLeftColumnItsMinimum)
{
    // Columns 1 and 2 are 100 and 60; the left minimum of handle 2 is column 1's minimum.
    int total = 0;
    for (int size : header())
        total += size;
    // These sizes add up to the whole width, so the splitter has nothing left to spread and takes
    // them exactly.
    box->header()->splitter()->setSizes({total - 160, 100, 60});
    ASSERT_EQ(header(), (QList<int>{total - 160, 100, 60}));
    box->header()->setWidgetMinWidth(1, 40);
    box->adjustItemRegion();
    QWidget* handle = box->header()->splitter()->handle(2);
    // Column 1 shrinks from 100 to its minimum of 40, and the 60 set free goes to column 2, which
    // grows from 60 to 120.
    QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->rect().center());
    EXPECT_EQ(header()[1], 40);
    EXPECT_EQ(header()[2], 120);
    EXPECT_EQ(row(2), header()); // the rows follow

    // There is one filter per handle, counting the hidden handle 0, so index 1 is the border
    // between Name and Weight.
    EXPECT_EQ(box->header()->handleFilters().size(), 3);
    EXPECT_EQ(box->header()->handleFilters()[1]->leftMinWidth(), 40); // Name's minimum
}

// Calls every pair equal, so any change of order would come from the sort itself.
class Equal : public KvHeaderedListBox::SortCompare {
public:
    int compare(KvListBoxItem*, KvListBoxItem*) override { return 0; }
};

class ByName : public KvHeaderedListBox::SortCompare {
public:
    int compare(KvListBoxItem* a, KvListBoxItem* b) override
    {
        return QString::compare(a->getBase(0)->findChild<QLabel*>()->text(),
                                b->getBase(0)->findChild<QLabel*>()->text());
    }
};

TEST_F(HeaderedListTest, SortingIsStableAndLeavesNoText)
{
    Equal equal;
    box->sortRow(&equal);
    EXPECT_EQ(name(0), QStringLiteral("b"));
    EXPECT_EQ(name(1), QStringLiteral("a"));
    EXPECT_EQ(name(2), QStringLiteral("c"));
    ByName byName;
    box->sortRow(&byName);
    EXPECT_EQ(name(0), QStringLiteral("a"));
    EXPECT_EQ(name(1), QStringLiteral("b"));
    EXPECT_EQ(name(2), QStringLiteral("c"));
    // The names are shown by the row widgets; the list items beneath them must end up with no text
    // of their own.
    for (int r = 0; r < box->getItemCount(); ++r)
        EXPECT_TRUE(box->listWidget()->item(r)->text().isEmpty());
}

TEST_F(HeaderedListTest, OutOfRangeIndexesAnswerNothing)
{
    // With three rows the valid indexes are 0 to 2, so 3 is the first one past the end.
    for (int r : {-1, 3, 99}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(box->getItem(r), nullptr);
        EXPECT_EQ(box->addItemWidget(r, nullptr), -1);
    }
    EXPECT_EQ(box->header()->getWidgetMinWidth(3), -1);
    EXPECT_EQ(box->header()->getWidgetMaxWidth(-1), -1);
    EXPECT_EQ(box->header()->getBase(3), nullptr);

    // Handles: the header takes the hidden first one, a row does not; beyond the last none.
    QSplitter* h = box->header()->splitter();
    // This call takes a column and switches the handle to its right, which is handle column + 1:
    // -1 gives handle 0, 1 gives handle 2, and 2 would need a handle 3 that three columns do not
    // have.
    box->setHeaderWidgetHandleEnable(-1, false);
    EXPECT_FALSE(h->handle(0)->isEnabled());
    box->setHeaderWidgetHandleEnable(2, false); // no handle right of the last column
    // Here the index is that of the handle itself, so 3 is already past the last one and handle 2
    // must stay as it was.
    box->header()->setSplitterHandleEnable(3, false);
    EXPECT_TRUE(h->handle(2)->isEnabled());
    box->setHeaderWidgetHandleEnable(1, false);
    EXPECT_FALSE(h->handle(2)->isEnabled());
    KvListBoxItem* r = box->getItem(0);
    // Enabled first, so that a wrongly accepted call would show as a disabled handle.
    r->splitter()->handle(0)->setEnabled(true);
    r->setWidgetHandleEnable(-1, false);
    r->setSplitterHandleEnable(0, false);
    EXPECT_TRUE(r->splitter()->handle(0)->isEnabled());
    r->setSplitterHandleEnable(2, true);
    EXPECT_TRUE(r->splitter()->handle(2)->isEnabled());
}

TEST_F(HeaderedListTest, RowHeightsAndMinimumWidths)
{
    // A plain row has the height of its form.
    EXPECT_EQ(box->listWidget()->item(0)->sizeHint(), QSize(0, 24));
    box->setItemHeight(0, 40);
    EXPECT_EQ(box->getItem(0)->minimumHeight(), 40);
    EXPECT_EQ(box->listWidget()->item(0)->sizeHint(), QSize(0, 40));
    // A height of -1 removes the size hint from the item altogether instead of storing a negative
    // one.
    box->setItemHeight(0, -1);
    EXPECT_FALSE(box->listWidget()->item(0)->data(Qt::SizeHintRole).isValid());

    // A row class picks its height by its base size.
    auto* tall = new KvListBoxItem;
    tall->setBaseSize(0, 30);
    const int r = box->addItem(tall);
    EXPECT_EQ(box->listWidget()->item(r)->sizeHint(), QSize(0, 30));

    // Only row 1 asks for 77. adjustItemMinWidth lets it win over the header's 40 and hands it to
    // the header and to the other rows.
    box->setItemWidgetWidth(1, 0, 77, true);
    box->adjustItemMinWidth();
    EXPECT_EQ(box->header()->getWidgetMinWidth(0), 77);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box->getItem(i)->getWidgetMinWidth(0), 77);
}

TEST(HeaderedList, WithoutRowsTheHeaderKeepsItsOwnMinimumsAndTellsRowChanges)
{
    KvHeaderedListBox box;
    EXPECT_EQ(box.objectName(), QStringLiteral("KvHeaderedListBox"));
    box.addHeaderWidget(label("A", 33));
    box.addHeaderWidget(label("B", 44));
    box.adjustItemMinWidth();
    EXPECT_EQ(box.header()->getWidgetMinWidth(0), 33);
    EXPECT_EQ(box.header()->getWidgetMinWidth(1), 44);

    struct Rows : KvHeaderedListBox::EventHandler {
        void onCurrentRowChanged(int row) override { seen.append(row); }
        QList<int> seen;
    } rows;
    // The box is declared before the handler and so outlives it, which is why the handler is taken
    // off again at the end of the test.
    box.setEventHandler(&rows);
    box.addItem();
    box.addItem();
    box.setCurrentRow(1);
    EXPECT_EQ(box.getCurrentRow(), 1);
    EXPECT_EQ(rows.seen.last(), 1);
    box.clearItem();
    EXPECT_EQ(box.getItemCount(), 0);
    box.setEventHandler(nullptr);
}

} // namespace
