/*
 * Builds a table out of a header splitter and a QListWidget whose items carry row splitters.
 * Widths flow one way: a drag, double click, show or resize of the header emits changeSplit with
 * its splitter, and the list box copies the sizes into the rows with setRegion. Cells enter
 * through KvListBoxSplitRow::addWidget, which wraps them in a frame and calls added, where a row
 * locks its border and the header installs a double-click filter. Rows added later get no header
 * widths until the next changeSplit or a call to adjustItemRegion.
 */
#include "gui/widgets/headeredlistbox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {
const char* const kClearSheet = "QWidget { background: transparent; }";
} // namespace

// ---- cell frame

KvListBoxItemBase::KvListBoxItemBase(QWidget* parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvListBoxItemBase"));
    resize(32, 32);
    // Horizontally the cell may grow and shrink: a splitter never lets a child with a fixed
    // policy go past its size hint, and no border could be dragged.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(0, 32);
    setMaximumSize(16777215, 32);
    setStyleSheet(QString::fromLatin1(kClearSheet));
    layout_ = new QHBoxLayout(this);
    layout_->setObjectName(QStringLiteral("horizontalLayout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
}

// ---- header and row

KvListBoxSplitRow::KvListBoxSplitRow(QWidget* parent, const char* formName, int maxWidth,
                                     int firstHandle)
    : QWidget(parent), firstHandle_(firstHandle)
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(formName));
    resize(120, 24);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(0, 24);
    setMaximumSize(maxWidth, 24);
    setStyleSheet(QString::fromLatin1(kClearSheet));
    layout_ = new QVBoxLayout(this);
    layout_->setObjectName(QStringLiteral("verticalLayout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Keeps a drag from pushing a column past its minimum width down to nothing.
    splitter_->setChildrenCollapsible(false);
    layout_->addWidget(splitter_);
}

int KvListBoxSplitRow::addWidget(QWidget* widget)
{
    // Read before the frame exists: a QSplitter takes in a child widget as soon as it is parented
    // to it, so count() afterwards would already include the new frame.
    const int index = splitter_->count();
    auto* base = new KvListBoxItemBase(splitter_);
    base->layout()->addWidget(widget);
    splitter_->addWidget(base);
    // The widget's natural width becomes the column's lower bound; one that adjusts to 48 gives
    // the frame a minimum of 48.
    widget->adjustSize();
    base->setMinimumWidth(widget->width());
    added(index);
    return index;
}

int KvListBoxSplitRow::getWidgetCount() const { return splitter_->count(); }

QWidget* KvListBoxSplitRow::getBase(int index) const
{
    return index >= 0 && index < splitter_->count() ? splitter_->widget(index) : nullptr;
}

void KvListBoxSplitRow::setWidgetMinWidth(int index, int width)
{
    if (QWidget* base = getBase(index))
        base->setMinimumWidth(width);
}

void KvListBoxSplitRow::setWidgetMaxWidth(int index, int width)
{
    if (QWidget* base = getBase(index))
        base->setMaximumWidth(width);
}

int KvListBoxSplitRow::getWidgetMinWidth(int index) const
{
    const QWidget* base = getBase(index);
    return base ? base->minimumWidth() : -1;
}

int KvListBoxSplitRow::getWidgetMaxWidth(int index) const
{
    const QWidget* base = getBase(index);
    return base ? base->maximumWidth() : -1;
}

void KvListBoxSplitRow::setWidgetWidth(int index, int width)
{
    // Moves the frame alone and leaves the splitter's stored sizes untouched, so the splitter's
    // next layout can replace this width.
    if (QWidget* base = getBase(index)) {
        const QRect g = base->geometry();
        base->setGeometry(g.left(), g.top(), width, g.height());
    }
}

void KvListBoxSplitRow::setSplitterHandleEnable(int handle, bool enable)
{
    // Handle i sits left of column i, so count() - 1 is the highest one. A request for the last
    // column's right border arrives as handle count() and is dropped here.
    if (handle < firstHandle_ || handle >= splitter_->count())
        return;
    splitter_->handle(handle)->setEnabled(enable);
}

// ---- row

KvListBoxItem::KvListBoxItem(QWidget* parent)
    : KvListBoxSplitRow(parent, "KvListBoxItem", 16777215, 1)
{
}

void KvListBoxItem::added(int index)
{
    // Rows follow the header; their own borders stay put.
    if (index > 0)
        splitter_->handle(index)->setEnabled(false);
}

void KvListBoxItem::setRegion(QList<int> sizes)
{
    // A row may have fewer cells than the header has columns, or more; only the columns both have
    // are set.
    const int n = std::min(int(sizes.size()), splitter_->count());
    for (int i = 0; i < n; ++i)
        setWidgetWidth(i, sizes[i]);
    // QSplitter keeps the row's own overall width here and shares out a difference in proportion
    // to the sizes.
    splitter_->setSizes(sizes);
}

// ---- header

KvListBoxItemHeaderHandleEventFilter::KvListBoxItemHeaderHandleEventFilter(
    KvListBoxItemHeader* header, int handleIndex, int leftMinWidth)
    : QObject(header), header_(header), splitter_(header->splitter()), handleIndex_(handleIndex)
{
    setLeftMinWidth(leftMinWidth);
}

void KvListBoxItemHeaderHandleEventFilter::setLeftMinWidth(int width)
{
    leftMinWidth_ = std::max(width, 0);
}

// Snaps the column left of the handle to its minimum and hands the rest to its right neighbour:
// 120 and 80 with a minimum of 50 become 50 and 150, the sum staying 200. Handle 0 has no left
// column and is passed over. The event is not consumed, so the handle still receives it.
bool KvListBoxItemHeaderHandleEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && handleIndex_ > 0 &&
        handleIndex_ < splitter_->count()) {
        QList<int> sizes = splitter_->sizes();
        const int a = sizes[handleIndex_ - 1];
        const int b = sizes[handleIndex_];
        sizes[handleIndex_ - 1] = leftMinWidth_;
        sizes[handleIndex_] = a + b - leftMinWidth_;
        splitter_->setSizes(sizes);
        // setSizes does not emit splitterMoved, so the rows hear of the new widths only through
        // this signal.
        emit header_->changeSplit(splitter_);
    }
    return QObject::eventFilter(watched, event);
}

KvListBoxItemHeader::KvListBoxItemHeader(QWidget* parent)
    : KvListBoxSplitRow(parent, "KvListBoxItemHeader", 32768, 0)
{
    connect(splitter_, &QSplitter::splitterMoved, this,
            &KvListBoxItemHeader::on_splitter_splitterMoved);
}

KvListBoxItemHeader::~KvListBoxItemHeader()
{
    // The filters are also QObject children of the header; deleting them here detaches them from
    // it, so the base destructor does not meet them again.
    qDeleteAll(handleFilters_);
    handleFilters_.clear();
}

void KvListBoxItemHeader::added(int index)
{
    const int left = index > 0 ? getWidgetMinWidth(index - 1) : 0;
    auto* filter = new KvListBoxItemHeaderHandleEventFilter(this, index, left > 0 ? left : 0);
    splitter_->handle(index)->installEventFilter(filter);
    // Runs once for each cell added, in column order, so handleFilters_[i] belongs to handle i,
    // which setWidgetMinWidth relies on.
    handleFilters_.append(filter);
}

void KvListBoxItemHeader::setWidgetMinWidth(int index, int width)
{
    KvListBoxSplitRow::setWidgetMinWidth(index, width);
    // The filter on this column's right border holds a copy of its minimum: column 0 is served by
    // filter 1. The last column has no such border.
    if (index >= 0 && index + 1 < handleFilters_.size())
        handleFilters_[index + 1]->setLeftMinWidth(width);
}

void KvListBoxItemHeader::adjustRegion(KvListBoxItem* row)
{
    if (row)
        row->setRegion(splitter_->sizes());
}

void KvListBoxItemHeader::on_splitter_splitterMoved(int, int) { emit changeSplit(splitter_); }

void KvListBoxItemHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit changeSplit(splitter_);
}

void KvListBoxItemHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizing moves the column borders without a splitterMoved signal, so the rows are told here.
    emit changeSplit(splitter_);
}

// ---- scroll bar filter

KvHeaderedListBoxScrollBarEventFilter::KvHeaderedListBoxScrollBarEventFilter(
    KvHeaderedListBox* listBox, QScrollBar* bar)
    : QObject(listBox), listBox_(listBox), scrollBar_(bar)
{
}

bool KvHeaderedListBoxScrollBarEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollBar_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        listBox_->adjustHeaderMargin();
    return QObject::eventFilter(watched, event);
}

// ---- list box

KvHeaderedListBox::KvHeaderedListBox(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvHeaderedListBox"));
    resize(256, 224);
    layout_ = new QVBoxLayout(this);
    layout_->setObjectName(QStringLiteral("verticalLayout"));
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    header_ = new KvListBoxItemHeader(this);
    header_->setObjectName(QStringLiteral("header"));
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setMinimumSize(0, 32);
    listWidget_ = new QListWidget(this);
    listWidget_->setObjectName(QStringLiteral("listWidget"));
    listWidget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget_->setProperty("showDropIndicator", false);
    listWidget_->setAlternatingRowColors(true);
    listWidget_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listWidget_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout_->addWidget(header_);
    layout_->addWidget(listWidget_);
    connect(listWidget_, &QListWidget::currentRowChanged, this,
            &KvHeaderedListBox::on_listWidget_currentRowChanged);
    connect(header_, &KvListBoxItemHeader::changeSplit, this,
            &KvHeaderedListBox::on_header_changeSplit);
    if (QScrollBar* bar = listWidget_->verticalScrollBar()) {
        scrollBarFilter_ = new KvHeaderedListBoxScrollBarEventFilter(this, bar);
        bar->installEventFilter(scrollBarFilter_);
    }
    adjustHeaderMargin();
}

KvHeaderedListBox::~KvHeaderedListBox()
{
    // The scroll bar is a descendant that is destroyed only in the QWidget destructor, after this
    // body. A Hide event reaching the filter then would call adjustHeaderMargin on a list box
    // already partly destroyed.
    if (scrollBarFilter_)
        listWidget_->verticalScrollBar()->removeEventFilter(scrollBarFilter_);
}

void KvHeaderedListBox::beginUpdate() { listWidget_->setUpdatesEnabled(false); }

void KvHeaderedListBox::endUpdate()
{
    listWidget_->setUpdatesEnabled(true);
    listWidget_->update();
}

int KvHeaderedListBox::addHeaderWidget(QWidget* widget) { return header_->addWidget(widget); }

namespace {
// Fixed pins minimum and maximum to the same value, so no border can drag the column. Through the
// base type the call still reaches the header's override of setWidgetMinWidth. A later call
// without fixed leaves those limits in force.
void setWidth(KvListBoxSplitRow* row, int column, int width, bool fixed)
{
    if (!fixed) {
        row->setWidgetWidth(column, width);
        return;
    }
    row->setWidgetMinWidth(column, width);
    row->setWidgetMaxWidth(column, width);
}
} // namespace

void KvHeaderedListBox::setHeaderWidgetWidth(int column, int width, bool fixed)
{
    setWidth(header_, column, width, fixed);
}

void KvHeaderedListBox::setHeaderHeight(int height)
{
    header_->setMinimumHeight(height);
    header_->setMaximumHeight(height);
}

void KvHeaderedListBox::setHeaderWidgetHandleEnable(int column, bool enable)
{
    header_->setWidgetHandleEnable(column, enable);
}

int KvHeaderedListBox::addItem() { return addItem(new KvListBoxItem(listWidget_)); }

int KvHeaderedListBox::addItem(KvListBoxItem* row)
{
    // The item's constructor appends it to the list, so the count before it is the new row's
    // index.
    const int index = listWidget_->count();
    auto* item = new QListWidgetItem(listWidget_);
    // The list takes ownership of the row. This has to come before setItemHeight, which finds the
    // row through getItem.
    listWidget_->setItemWidget(item, row);
    // A row class chooses its height by its base size; a row without one keeps the height
    // of its form rather than vanishing.
    const int height = row->baseSize().height();
    setItemHeight(index, height > 0 ? height : row->height());
    return index;
}

int KvHeaderedListBox::getItemCount() const { return listWidget_->count(); }

KvListBoxItem* KvHeaderedListBox::getItem(int row) const
{
    if (row < 0 || row >= listWidget_->count())
        return nullptr;
    return qobject_cast<KvListBoxItem*>(listWidget_->itemWidget(listWidget_->item(row)));
}

void KvHeaderedListBox::setCurrentRow(int row) { listWidget_->setCurrentRow(row); }

int KvHeaderedListBox::getCurrentRow() const { return listWidget_->currentRow(); }

void KvHeaderedListBox::clearItem() { listWidget_->clear(); }

void KvHeaderedListBox::setItemHeight(int row, int height)
{
    KvListBoxItem* widget = getItem(row);
    if (!widget)
        return;
    // A negative height drops the hint and leaves sizing to the delegate; the row widget keeps the
    // limits it had.
    if (height < 0) {
        listWidget_->item(row)->setSizeHint(QSize());
        return;
    }
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
    listWidget_->item(row)->setSizeHint(QSize(0, height));
}

int KvHeaderedListBox::addItemWidget(int row, QWidget* cell)
{
    KvListBoxItem* widget = getItem(row);
    return widget ? widget->addWidget(cell) : -1;
}

void KvHeaderedListBox::setItemWidgetWidth(int row, int cell, int width, bool fixed)
{
    if (KvListBoxItem* widget = getItem(row))
        setWidth(widget, cell, width, fixed);
}

void KvHeaderedListBox::sortRow(SortCompare* compare)
{
    if (!compare)
        return;
    // The wanted order is worked out on a copy and handed to the list as sort keys, because
    // sortItems moves items with their row widgets attached, whereas taking an item out would lose
    // its widget.
    QList<QListWidgetItem*> items;
    for (int i = 0; i < listWidget_->count(); ++i)
        items.append(listWidget_->item(i));
    auto rowOf = [this](QListWidgetItem* item) {
        return qobject_cast<KvListBoxItem*>(listWidget_->itemWidget(item));
    };
    // compare has to be a consistent ordering; rows it calls equal keep their sequence.
    std::stable_sort(items.begin(), items.end(), [&](QListWidgetItem* x, QListWidgetItem* y) {
        return compare->compare(rowOf(x), rowOf(y)) < 0;
    });
    char text[16];
    for (int i = 0; i < items.size(); ++i) {
        // Texts compare character by character, so the padding is what puts 9 before 10:
        // "00000009" sorts ahead of "00000010".
        std::snprintf(text, sizeof text, "%08d", i);
        items[i]->setText(QString::fromLatin1(text));
    }
    listWidget_->sortItems(Qt::AscendingOrder);
    // The keys have to go again, or the delegate would paint them behind the rows.
    for (QListWidgetItem* item : items)
        item->setText(QString());
}

void KvHeaderedListBox::adjustItemRegion()
{
    for (int i = 0; i < listWidget_->count(); ++i) {
        KvListBoxItem* row = getItem(i);
        if (!row)
            break;
        header_->adjustRegion(row);
    }
}

void KvHeaderedListBox::adjustItemMinWidth()
{
    adjustSize();
    for (int c = 0; c < header_->getWidgetCount(); ++c) {
        // Starts from the header's own minimum, so that minimum is never lowered here: 40 in the
        // header with 55 and 30 in the rows makes 55 throughout. A row lacking the column reports
        // -1, which the maximum discards, and ignores the setter below.
        int m = header_->getWidgetMinWidth(c);
        for (int r = 0; r < listWidget_->count(); ++r) {
            if (KvListBoxItem* row = getItem(r))
                m = std::max(m, row->getWidgetMinWidth(c));
        }
        header_->setWidgetMinWidth(c, m);
        for (int r = 0; r < listWidget_->count(); ++r) {
            if (KvListBoxItem* row = getItem(r))
                row->setWidgetMinWidth(c, m);
        }
    }
}

void KvHeaderedListBox::adjustHeaderMargin()
{
    const QMargins m = listWidget_->contentsMargins();
    header_->setContentsMargins(m.left(), 0, m.right(), 0);
}

void KvHeaderedListBox::on_header_changeSplit(QSplitter* splitter)
{
    if (!splitter)
        return;
    const QList<int> sizes = splitter->sizes();
    for (int i = 0; i < listWidget_->count(); ++i) {
        KvListBoxItem* row = getItem(i);
        if (!row)
            break;
        row->setRegion(sizes);
    }
}

void KvHeaderedListBox::on_listWidget_currentRowChanged(int row)
{
    // row is -1 when the list has no current item; without a handler the change is dropped.
    if (handler_)
        handler_->onCurrentRowChanged(row);
}
