/*
 * Shows properties as rows of a two-column tree and edits values in place. The browser passes
 * inserted, removed and changed items to its private part, which keeps one tree row per item and a
 * pair of maps between them. The view turns mouse and key input into edits and drag changes; the
 * delegate creates the editors and paints the cells, and both find their property through the
 * maps. The current row is mirrored between tree and browser, with a flag and blocked signals
 * stopping echoes. init() must run first, since it creates the view and delegate.
 */
#include "gui/propertybrowser/qttreepropertybrowser.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {
// The colour of the lines between rows and cells.
const QColor kGridColor(0, 0, 4);

// Translates the browser's own mode into the header's; a value outside the four known ones falls
// back to Stretch.
QHeaderView::ResizeMode toHeaderMode(int mode)
{
    switch (mode) {
    case QtTreePropertyBrowser::Interactive:
        return QHeaderView::Interactive;
    case QtTreePropertyBrowser::Fixed:
        return QHeaderView::Fixed;
    case QtTreePropertyBrowser::ResizeToContents:
        return QHeaderView::ResizeToContents;
    case QtTreePropertyBrowser::Stretch:
    default:
        return QHeaderView::Stretch;
    }
}
} // namespace

// ---- the view

QtPropertyEditorView::QtPropertyEditorView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("propertyEditorView"));
    viewport()->setMouseTracking(true);
    // The view filters its own viewport, so eventFilter sees presses, moves and releases before
    // the normal handlers such as mousePressEvent do.
    viewport()->installEventFilter(this);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    connect(header(), &QHeaderView::sectionDoubleClicked, this,
            &QTreeView::resizeColumnToContents);
}

// Remembers the dragged property and watches its manager, so that destroying the property during a
// drag clears the pointer instead of leaving it dangling. The old connection is dropped first, so
// at most one exists; null ends the watch.
void QtPropertyEditorView::setDragProperty(QtProperty* property)
{
    disconnect(dragWatch_);
    dragProperty_ = property;
    if (property) {
        dragWatch_ = connect(property->propertyManager(),
                             &QtAbstractPropertyManager::propertyDestroyed, this,
                             [this](QtProperty* gone) {
                                 // The manager sends this signal for its other properties as well,
                                 // hence the comparison.
                                 if (gone == dragProperty_)
                                     setDragProperty(nullptr);
                             });
    }
}

// Drives drag changes from column 0 and button notices from column 1. A press on the name of a
// property whose manager supports dragging starts a drag, moves report the distance from the start
// point, and the release ends it. Moves during a drag are swallowed here; other events are passed
// on to the base class, so selection and editing go on working.
bool QtPropertyEditorView::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove)
        return QTreeWidget::eventFilter(object, event);

    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF local = mouse->position();
    // The start and current points are both rounded to whole pixels, so the drag distance is a
    // whole number too.
    const QPointF global(std::round(mouse->globalPosition().x()),
                         std::round(mouse->globalPosition().y()));
    // Stays -1 for an object other than the viewport, so neither column test below can match.
    int column = -1;
    if (object->objectName() == QLatin1String("qt_scrollarea_viewport"))
        column = header()->logicalIndexAt(static_cast<int>(local.x()));
    QTreeWidgetItem* row = itemAt(QPoint(static_cast<int>(local.x()), static_cast<int>(local.y())));
    QtProperty* property = nullptr;
    if (row && editorPrivate_) {
        QtBrowserItem* item = editorPrivate_->treeItemToBrowserItem.value(row);
        property = item ? item->property() : nullptr;
    }

    if (type == QEvent::MouseButtonPress) {
        if (column == 0 && property && property->propertyManager()->isDragChangeSupported(property)) {
            dragging_ = true;
            dragStartPos_ = global;
            setDragProperty(property);
            setCursor(Qt::SizeAllCursor);
            property->setEditorText(QString());
            property->propertyManager()->dragChangeStart(property);
        } else if (column == 1 && property) {
            property->propertyManager()->itemValueButtonPress(property);
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // The end is reported to the property that began the drag, whichever row the pointer is
        // over now.
        if (dragging_ && dragProperty_)
            dragProperty_->propertyManager()->dragChangeEnd(dragProperty_);
        dragging_ = false;
        setDragProperty(nullptr);
        setCursor(Qt::ArrowCursor);
        if (column == 1 && property)
            property->propertyManager()->itemValueButtonRelease(property);
    } else if (dragging_ && dragProperty_) {
        const float dx = static_cast<float>(global.x() - dragStartPos_.x());
        const float dy = static_cast<float>(global.y() - dragStartPos_.y());
        // The axis with the larger movement wins and keeps its sign: dx = -12 and dy = 5 give -12,
        // and a tie goes to dy. The result is the total distance since the press, not the step
        // since the last move.
        const float value = std::fabs(dx) > std::fabs(dy) ? dx : dy;
        dragProperty_->propertyManager()->dragChangeValue(dragProperty_, value);
        return true;
    }
    return QTreeWidget::eventFilter(object, event);
}

void QtPropertyEditorView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || !editorPrivate_)
        return;
    if (item != editorPrivate_->editedItem() && event->button() == Qt::LeftButton &&
        (item->flags() & Qt::ItemIsEditable) && (item->flags() & Qt::ItemIsEnabled)) {
        editItem(item, header()->logicalIndexAt(pos.x()));
        return;
    }
    if (editorPrivate_->hasValue(item))
        return;
    if (editorPrivate_->markPropertiesWithoutValue() && !rootIsDecorated() &&
        pos.x() + header()->offset() < 20)
        item->setExpanded(!item->isExpanded());
}

// Return, Enter and Space open the value editor of the current row when none is open. In other
// cases, such as a disabled row, the key goes to the base class.
void QtPropertyEditorView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (editorPrivate_ && !editorPrivate_->editedItem()) {
            if (QTreeWidgetItem* item = currentItem()) {
                if (item->columnCount() >= 2 &&
                    ((item->flags() & (Qt::ItemIsEditable | Qt::ItemIsEnabled)) ==
                     (Qt::ItemIsEditable | Qt::ItemIsEnabled))) {
                    event->accept();
                    QModelIndex index = currentIndex();
                    // createEditor refuses column 0, so the current cell first moves to column 1.
                    if (index.column() == 0) {
                        index = index.sibling(index.row(), 1);
                        setCurrentIndex(index);
                    }
                    edit(index);
                    return;
                }
            }
        }
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

// Fills the whole row, indentation included, before the cells are painted, and then draws the line
// under it. A valueless row gets the dark colour when marking is on; otherwise the item's own or
// inherited colour is used.
void QtPropertyEditorView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    bool hasValue = true;
    QtBrowserItem* item = nullptr;
    if (editorPrivate_) {
        if (QtProperty* property = editorPrivate_->indexToProperty(index))
            hasValue = property->hasValue();
        item = editorPrivate_->indexToBrowserItem(index);
    }
    if (!hasValue && editorPrivate_ && editorPrivate_->markPropertiesWithoutValue()) {
        const QColor c = option.palette.color(QPalette::Dark);
        painter->fillRect(option.rect, c);
        // The base class paints alternate rows with this palette entry; giving it the same colour
        // keeps it from covering the fill.
        opt.palette.setColor(QPalette::AlternateBase, c);
    } else if (editorPrivate_ && item) {
        const QColor c = editorPrivate_->calculatedBackgroundColor(item);
        if (c.isValid()) {
            painter->fillRect(option.rect, c);
            opt.palette.setColor(QPalette::AlternateBase, c.lighter(112));
        }
    }
    QTreeWidget::drawRow(painter, opt, index);
    painter->save();
    painter->setPen(QPen(kGridColor));
    painter->drawLine(opt.rect.x(), opt.rect.bottom(), opt.rect.right(), opt.rect.bottom());
    painter->restore();
}

// ---- the delegate

int QtPropertyEditorDelegate::indentation(const QModelIndex& index) const
{
    if (!editorPrivate_ || !editorPrivate_->editorView)
        return 0;
    QTreeWidgetItem* item = editorPrivate_->indexToItem(index);
    // Counts the ancestors, plus one step when the root is decorated. A row with two ancestors in
    // a decorated tree with 20 pixels per step gives 3 * 20 = 60.
    int indent = 0;
    while (item && item->parent()) {
        item = item->parent();
        ++indent;
    }
    if (editorPrivate_->editorView->rootIsDecorated())
        ++indent;
    return indent * editorPrivate_->editorView->indentation();
}

// Forgets an editor that is going away, so that neither the maps nor the edited row keep a dead
// pointer. The object is being destroyed, so its address serves only as a key and is not used as a
// widget.
void QtPropertyEditorDelegate::slotEditorDestroyed(QObject* object)
{
    auto* widget = static_cast<QWidget*>(object);
    auto it = editorToProperty_.find(widget);
    if (it != editorToProperty_.end()) {
        propertyToEditor_.remove(it.value());
        editorToProperty_.erase(it);
    }
    if (editedWidget_ == widget) {
        editedWidget_ = nullptr;
        editedItem_ = nullptr;
    }
}

void QtPropertyEditorDelegate::closeEditor(QtProperty* property)
{
    // Deleting later lets the editor finish an event it may be handling; its destroyed signal then
    // reaches slotEditorDestroyed, which clears the maps.
    if (QWidget* w = propertyToEditor_.value(property, nullptr))
        w->deleteLater();
}

// Makes an editor only for column 1 of an enabled row with a known property. The browser chooses
// the widget; if it returns null, nothing is recorded and the cell has no editor.
QWidget* QtPropertyEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    if (index.column() != 1 || !editorPrivate_)
        return nullptr;
    QtProperty* property = editorPrivate_->indexToProperty(index);
    QTreeWidgetItem* item = editorPrivate_->indexToItem(index);
    if (!property || !item || !(item->flags() & Qt::ItemIsEnabled))
        return nullptr;
    QWidget* editor = editorPrivate_->browser->createEditor(property, parent);
    if (editor) {
        editor->setAutoFillBackground(true);
        // The delegate filters the editor's events so that its eventFilter can judge focus
        // changes; the cast is needed because Qt declares createEditor const.
        editor->installEventFilter(const_cast<QtPropertyEditorDelegate*>(this));
        connect(editor, &QObject::destroyed, this, &QtPropertyEditorDelegate::slotEditorDestroyed);
        propertyToEditor_[property] = editor;
        editorToProperty_[editor] = property;
        editedItem_ = item;
        editedWidget_ = editor;
    }
    return editor;
}

void QtPropertyEditorDelegate::updateEditorGeometry(QWidget* editor,
                                                    const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    // One pixel less in height keeps the line that drawRow puts at the bottom of the row visible.
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
}

void QtPropertyEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    bool hasValue = true;
    QtProperty* property = editorPrivate_ ? editorPrivate_->indexToProperty(index) : nullptr;
    if (property)
        hasValue = property->hasValue();
    QStyleOptionViewItem opt = option;
    // A modified property shows its name in bold, and a valueless row is bold in both columns. The
    // metrics must follow the font, or the text would be measured with the old widths.
    if ((index.column() == 0 || !hasValue) && property && property->isModified()) {
        opt.font.setBold(true);
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    QColor c;
    if (!hasValue && editorPrivate_ && editorPrivate_->markPropertiesWithoutValue()) {
        c = opt.palette.color(QPalette::Dark);
        opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::BrightText));
    } else if (editorPrivate_) {
        c = editorPrivate_->calculatedBackgroundColor(editorPrivate_->indexToBrowserItem(index));
        if (c.isValid() && (opt.features & QStyleOptionViewItem::Alternate))
            c = c.lighter(112);
    }
    if (c.isValid())
        painter->fillRect(option.rect, c);
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() == 1 && editorPrivate_) {
        QTreeWidgetItem* item = editorPrivate_->indexToItem(index);
        // Silences drawDecoration and drawDisplay for the value cell under the open editor, so its
        // icon and text do not show around the widget. The flag is reset right after the base
        // call, before another cell is painted.
        if (editedItem_ && editedItem_ == item)
            disablePainting_ = true;
    }
    QItemDelegate::paint(painter, opt, index);
    disablePainting_ = false;

    // The separator sits on the trailing edge, which is the left one in right-to-left layouts. The
    // last column and valueless rows have none.
    if (hasValue && editorPrivate_ && !editorPrivate_->lastColumn(index.column())) {
        painter->save();
        painter->setPen(QPen(kGridColor));
        const int x = opt.direction == Qt::LeftToRight ? option.rect.right() : option.rect.left();
        painter->drawLine(x, option.rect.y(), x, option.rect.bottom());
        painter->restore();
    }
}

void QtPropertyEditorDelegate::drawDecoration(QPainter* painter,
                                              const QStyleOptionViewItem& option,
                                              const QRect& rect, const QPixmap& pixmap) const
{
    if (disablePainting_)
        return;
    QItemDelegate::drawDecoration(painter, option, rect, pixmap);
}

void QtPropertyEditorDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QRect& rect, const QString& text) const
{
    if (disablePainting_)
        return;
    QItemDelegate::drawDisplay(painter, option, rect, text);
}

QSize QtPropertyEditorDelegate::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    return QItemDelegate::sizeHint(option, index) + QSize(3, 4);
}

bool QtPropertyEditorDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        // When the whole window loses activation, the base filter would commit and close the
        // editor. Skipping it keeps the editor open, and returning false still lets the widget
        // receive the event.
        if (fe->reason() == Qt::ActiveWindowFocusReason)
            return false;
    }
    return QItemDelegate::eventFilter(object, event);
}

// ---- the private part

void QtTreePropertyBrowserPrivate::init(QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    editorView = new QtPropertyEditorView(parent);
    editorView->setEditorPrivate(this);
    editorView->setIconSize(QSize(18, 18));
    layout->addWidget(editorView);
    parent->setFocusProxy(editorView);
    editorView->setColumnCount(2);
    editorView->setHeaderLabels(
        {QCoreApplication::translate("QtTreePropertyBrowser", "Property"),
         QCoreApplication::translate("QtTreePropertyBrowser", "Value")});
    editorView->setAlternatingRowColors(true);
    // Qt itself opens an editor only for the platform's edit key; clicks, Return, Enter and Space
    // are handled by the view's own mousePressEvent and keyPressEvent.
    editorView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    editorDelegate = new QtPropertyEditorDelegate(parent);
    editorDelegate->setEditorPrivate(this);
    editorView->setItemDelegate(editorDelegate);
    editorView->header()->setSectionsMovable(false);
    editorView->header()->setSectionResizeMode(QHeaderView::Stretch);
    expandIcon = drawIndicatorIcon(browser->palette(), browser->style());
    connectView();
}

void QtTreePropertyBrowserPrivate::connectView()
{
    QObject::connect(editorView, &QTreeView::collapsed, browser,
                     &QtTreePropertyBrowser::slotCollapsed);
    QObject::connect(editorView, &QTreeView::expanded, browser,
                     &QtTreePropertyBrowser::slotExpanded);
    QObject::connect(editorView, &QTreeWidget::currentItemChanged, browser,
                     &QtTreePropertyBrowser::slotCurrentTreeItemChanged);
}

// Draws the style's branch indicator closed for the icon's Off state and open for its On state,
// which the item delegate picks for an expanded row. Each picture is also added for Selected mode,
// since Qt would otherwise derive a tinted version for selected rows.
QIcon QtTreePropertyBrowserPrivate::drawIndicatorIcon(const QPalette& palette, QStyle* style)
{
    QPixmap pix(14, 14);
    pix.fill(Qt::transparent);
    QStyleOption branchOption;
    branchOption.rect = QRect(2, 2, 9, 9);
    branchOption.palette = palette;
    branchOption.state = QStyle::State_Children;

    QPainter p;
    p.begin(&pix);
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branchOption, &p);
    p.end();
    QIcon rc = pix;
    rc.addPixmap(pix, QIcon::Selected, QIcon::Off);

    branchOption.state |= QStyle::State_Open;
    pix.fill(Qt::transparent);
    p.begin(&pix);
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branchOption, &p);
    p.end();
    rc.addPixmap(pix, QIcon::Normal, QIcon::On);
    rc.addPixmap(pix, QIcon::Selected, QIcon::On);
    return rc;
}

QtProperty* QtTreePropertyBrowserPrivate::indexToProperty(const QModelIndex& index) const
{
    QtBrowserItem* item = indexToBrowserItem(index);
    return item ? item->property() : nullptr;
}

QTreeWidgetItem* QtTreePropertyBrowserPrivate::indexToItem(const QModelIndex& index) const
{
    return editorView ? editorView->indexToItem(index) : nullptr;
}

QtBrowserItem* QtTreePropertyBrowserPrivate::indexToBrowserItem(const QModelIndex& index) const
{
    QTreeWidgetItem* item = indexToItem(index);
    return item ? treeItemToBrowserItem.value(item) : nullptr;
}

bool QtTreePropertyBrowserPrivate::hasValue(QTreeWidgetItem* item) const
{
    QtBrowserItem* browserItem = treeItemToBrowserItem.value(item);
    return browserItem ? browserItem->property()->hasValue() : false;
}

bool QtTreePropertyBrowserPrivate::lastColumn(int column) const
{
    // Compares the position on screen, not the logical column number.
    return editorView->header()->visualIndex(column) == editorView->columnCount() - 1;
}

QTreeWidgetItem* QtTreePropertyBrowserPrivate::editedItem() const
{
    return editorDelegate ? editorDelegate->editedItem() : nullptr;
}

QtBrowserItem* QtTreePropertyBrowserPrivate::currentItem() const
{
    if (QTreeWidgetItem* item = editorView->currentItem())
        return treeItemToBrowserItem.value(item);
    return nullptr;
}

// Makes the item's row current, or clears the current row for null. With block set the view's
// signals are held back, so the change does not return through slotCurrentTreeItemChanged. The
// previous blocking state is restored rather than switched off, which keeps an outer block intact.
void QtTreePropertyBrowserPrivate::setCurrentItem(QtBrowserItem* item, bool block)
{
    const bool blocked = block ? editorView->blockSignals(true) : false;
    if (!item)
        editorView->setCurrentItem(nullptr);
    else
        editorView->setCurrentItem(browserItemToTreeItem.value(item));
    if (block)
        editorView->blockSignals(blocked);
}

// Disables the row with its whole subtree and closes an editor open on any of them. A row that is
// already disabled ends the descent, as its children were disabled along with it.
void QtTreePropertyBrowserPrivate::disableItem(QTreeWidgetItem* item) const
{
    Qt::ItemFlags flags = item->flags();
    if (flags & Qt::ItemIsEnabled) {
        flags &= ~Qt::ItemIsEnabled;
        item->setFlags(flags);
        if (editorDelegate)
            editorDelegate->closeEditor(treeItemToBrowserItem.value(item)->property());
        const int count = item->childCount();
        for (int i = 0; i < count; ++i)
            disableItem(item->child(i));
    }
}

void QtTreePropertyBrowserPrivate::enableItem(QTreeWidgetItem* item) const
{
    item->setFlags(item->flags() | Qt::ItemIsEnabled);
    const int count = item->childCount();
    for (int i = 0; i < count; ++i) {
        // Children whose own property is disabled stay so, along with the rows below them.
        QTreeWidgetItem* child = item->child(i);
        QtBrowserItem* childItem = treeItemToBrowserItem.value(child);
        if (childItem && childItem->property()->isEnabled())
            enableItem(child);
    }
}

QColor QtTreePropertyBrowserPrivate::calculatedBackgroundColor(QtBrowserItem* item) const
{
    // The nearest colour up the parent chain wins: with red on a parent and none on its child, the
    // child gives red. An invalid colour means none was found, and the callers test for it.
    QtBrowserItem* i = item;
    while (i) {
        auto it = backgroundColors.constFind(i);
        if (it != backgroundColors.constEnd())
            return it.value();
        i = i->parent();
    }
    return QColor();
}

void QtTreePropertyBrowserPrivate::editItem(QtBrowserItem* item)
{
    if (QTreeWidgetItem* treeItem = browserItemToTreeItem.value(item, nullptr)) {
        editorView->setCurrentItem(treeItem, 1);
        editorView->editItem(treeItem, 1);
    }
}

bool QtTreePropertyBrowserPrivate::rootIsDecorated() const
{
    return editorView && editorView->rootIsDecorated();
}

void QtTreePropertyBrowserPrivate::propertyInserted(QtBrowserItem* index,
                                                    QtBrowserItem* afterIndex)
{
    QTreeWidgetItem* afterItem = browserItemToTreeItem.value(afterIndex);
    // A parent without a row, as with a top-level item, puts the new row at the top level, so
    // parents must be inserted before their children. A null afterItem makes the row first among
    // its siblings.
    QTreeWidgetItem* parentItem = browserItemToTreeItem.value(index->parent());
    QTreeWidgetItem* newItem = parentItem ? new QTreeWidgetItem(parentItem, afterItem)
                                          : new QTreeWidgetItem(editorView, afterItem);
    // Both maps must know the row before updateItem runs, because it looks the property up through
    // them.
    browserItemToTreeItem[index] = newItem;
    treeItemToBrowserItem[newItem] = index;
    // Tree items are not editable by default, and without this flag the mouse and key handlers
    // would not open an editor.
    newItem->setFlags(newItem->flags() | Qt::ItemIsEditable);
    newItem->setExpanded(true);
    updateItem(newItem);
}

void QtTreePropertyBrowserPrivate::propertyRemoved(QtBrowserItem* index)
{
    QTreeWidgetItem* item = browserItemToTreeItem.value(index);
    // Leaving the row before deleting it lets slotCurrentTreeItemChanged run while the maps are
    // complete, and tells the browser that nothing is current.
    if (editorView->currentItem() == item)
        editorView->setCurrentItem(nullptr);
    delete item;
    browserItemToTreeItem.remove(index);
    treeItemToBrowserItem.remove(item);
    backgroundColors.remove(index);
}

void QtTreePropertyBrowserPrivate::propertyChanged(QtBrowserItem* index)
{
    if (QTreeWidgetItem* item = browserItemToTreeItem.value(index))
        updateItem(item);
}

// Display text takes precedence over the value's own text, and also serves as tool tip when none
// is set. With display text "Auto" and value text "12", both cell and tip read "Auto"; without
// display text the cell reads "12" and the tip stays empty.
void QtTreePropertyBrowserPrivate::fillValueColumn(QTreeWidgetItem* item, QtProperty* property)
{
    QString toolTip = property->toolTip();
    if (toolTip.isEmpty())
        toolTip = property->displayText();
    item->setToolTip(1, toolTip);
    item->setIcon(1, property->valueIcon());
    const QString display = property->displayText();
    item->setText(1, display.isEmpty() ? property->valueText() : display);
}

void QtTreePropertyBrowserPrivate::updateItem(QTreeWidgetItem* item)
{
    QtProperty* property = treeItemToBrowserItem.value(item)->property();
    QIcon expandIconToUse;
    if (property->hasValue()) {
        fillValueColumn(item, property);
    } else if (markPropertiesWithoutValue() && !editorView->rootIsDecorated()) {
        // Takes the place of the branch indicator, which Qt draws for top-level rows only when the
        // root is decorated.
        expandIconToUse = expandIcon;
    }
    item->setIcon(0, expandIconToUse);
    item->setFirstColumnSpanned(false);
    item->setToolTip(0, property->propertyName());
    item->setStatusTip(0, property->statusTip());
    item->setWhatsThis(0, property->whatsThis());
    item->setText(0, property->propertyName());
    bool wasEnabled = item->flags() & Qt::ItemIsEnabled;
    bool isEnabled = wasEnabled;
    if (property->isEnabled()) {
        QTreeWidgetItem* parent = item->parent();
        // A row is enabled only if both its property and its parent row are; an enabled property
        // under a disabled parent stays disabled in the tree.
        isEnabled = !parent || (parent->flags() & Qt::ItemIsEnabled);
    } else {
        isEnabled = false;
    }
    if (wasEnabled != isEnabled) {
        if (isEnabled)
            enableItem(item);
        else
            disableItem(item);
    }
    editorView->viewport()->update();
}

void QtTreePropertyBrowserPrivate::slotCollapsed(const QModelIndex& index)
{
    if (QtBrowserItem* item = indexToBrowserItem(index))
        emit browser->collapsed(item);
}

void QtTreePropertyBrowserPrivate::slotExpanded(const QModelIndex& index)
{
    if (QtBrowserItem* item = indexToBrowserItem(index))
        emit browser->expanded(item);
}

// Follows a change made through the browser. While browserChangedBlocked is set the change came
// from the tree, which is already on that row.
void QtTreePropertyBrowserPrivate::slotCurrentBrowserItemChanged(QtBrowserItem* item)
{
    if (!browserChangedBlocked && item != currentItem())
        setCurrentItem(item, true);
}

void QtTreePropertyBrowserPrivate::slotCurrentTreeItemChanged(QTreeWidgetItem* newItem,
                                                              QTreeWidgetItem*)
{
    QtBrowserItem* browserItem = newItem ? treeItemToBrowserItem.value(newItem) : nullptr;
    // setCurrentItem can emit currentItemChanged at once, which leads back to
    // slotCurrentBrowserItemChanged; the flag makes that call do nothing.
    browserChangedBlocked = true;
    browser->setCurrentItem(browserItem);
    browserChangedBlocked = false;
}

// ---- the browser

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget* parent, QtTreePropertyBrowserPrivate* d)
    : QtAbstractPropertyBrowser(parent), d_ptr(d ? d : new QtTreePropertyBrowserPrivate)
{
    // Must be set before init(), which takes the palette and style from the browser and connects
    // the view to its slots. The private object, passed in or made here, is deleted in the
    // destructor.
    d_ptr->browser = this;
    d_ptr->init(this);
    connect(this, &QtAbstractPropertyBrowser::currentItemChanged, this,
            &QtTreePropertyBrowser::slotCurrentBrowserItemChanged);
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    delete d_ptr;
    d_ptr = nullptr;
}

void QtTreePropertyBrowser::attachBrowserPrivate(QtTreePropertyBrowserPrivate* d)
{
    delete d_ptr;
    d_ptr = d;
    d_ptr->browser = this;
    d_ptr->init(this);
}

int QtTreePropertyBrowser::indentation() const { return d_ptr->editorView->indentation(); }
void QtTreePropertyBrowser::setIndentation(int i) { d_ptr->editorView->setIndentation(i); }
bool QtTreePropertyBrowser::rootIsDecorated() const { return d_ptr->editorView->rootIsDecorated(); }

void QtTreePropertyBrowser::setRootIsDecorated(bool show)
{
    d_ptr->editorView->setRootIsDecorated(show);
    // The icon in column 0 of a valueless row depends on this setting, so those rows are updated;
    // rows with a value do not use it.
    for (auto it = d_ptr->treeItemToBrowserItem.cbegin();
         it != d_ptr->treeItemToBrowserItem.cend(); ++it) {
        if (!it.value()->property()->hasValue())
            d_ptr->updateItem(it.key());
    }
}

bool QtTreePropertyBrowser::alternatingRowColors() const
{
    return d_ptr->editorView->alternatingRowColors();
}
void QtTreePropertyBrowser::setAlternatingRowColors(bool enable)
{
    d_ptr->editorView->setAlternatingRowColors(enable);
}

bool QtTreePropertyBrowser::isHeaderVisible() const { return d_ptr->headerVisible; }

void QtTreePropertyBrowser::setHeaderVisible(bool visible)
{
    if (d_ptr->headerVisible == visible)
        return;
    d_ptr->headerVisible = visible;
    d_ptr->editorView->header()->setVisible(visible);
}

QtTreePropertyBrowser::ResizeMode QtTreePropertyBrowser::resizeMode() const
{
    return static_cast<ResizeMode>(d_ptr->resizeMode);
}

void QtTreePropertyBrowser::setResizeMode(ResizeMode mode)
{
    if (d_ptr->resizeMode == mode)
        return;
    d_ptr->resizeMode = mode;
    d_ptr->editorView->header()->setSectionResizeMode(toHeaderMode(mode));
}

int QtTreePropertyBrowser::splitterPosition() const
{
    return d_ptr->editorView->header()->sectionSize(0);
}
void QtTreePropertyBrowser::setSplitterPosition(int position)
{
    // Has an effect only in the Interactive and Fixed modes, as Qt sizes the sections itself in
    // the other two.
    d_ptr->editorView->header()->resizeSection(0, position);
}

bool QtTreePropertyBrowser::propertiesWithoutValueMarked() const
{
    return d_ptr->markWithoutValue;
}

void QtTreePropertyBrowser::setPropertiesWithoutValueMarked(bool mark)
{
    if (d_ptr->markWithoutValue == mark)
        return;
    d_ptr->markWithoutValue = mark;
    for (auto it = d_ptr->treeItemToBrowserItem.cbegin();
         it != d_ptr->treeItemToBrowserItem.cend(); ++it) {
        if (!it.value()->property()->hasValue())
            d_ptr->updateItem(it.key());
    }
    d_ptr->editorView->viewport()->update();
}

void QtTreePropertyBrowser::setExpanded(QtBrowserItem* item, bool expanded)
{
    if (QTreeWidgetItem* treeItem = d_ptr->browserItemToTreeItem.value(item))
        treeItem->setExpanded(expanded);
}

bool QtTreePropertyBrowser::isExpanded(QtBrowserItem* item) const
{
    QTreeWidgetItem* treeItem = d_ptr->browserItemToTreeItem.value(item);
    return treeItem && treeItem->isExpanded();
}

bool QtTreePropertyBrowser::isItemVisible(QtBrowserItem* item) const
{
    QTreeWidgetItem* treeItem = d_ptr->browserItemToTreeItem.value(item);
    // Tells only whether the row itself was hidden; a row under a collapsed parent still counts as
    // visible.
    return treeItem && !treeItem->isHidden();
}

void QtTreePropertyBrowser::setItemVisible(QtBrowserItem* item, bool visible)
{
    if (QTreeWidgetItem* treeItem = d_ptr->browserItemToTreeItem.value(item))
        treeItem->setHidden(!visible);
}

void QtTreePropertyBrowser::setBackgroundColor(QtBrowserItem* item, const QColor& color)
{
    if (!d_ptr->browserItemToTreeItem.contains(item))
        return;
    // An invalid colour removes the entry, so the row takes its nearest ancestor's colour again.
    // Storing the invalid colour instead would end the search in calculatedBackgroundColor at this
    // item.
    if (color.isValid())
        d_ptr->backgroundColors[item] = color;
    else
        d_ptr->backgroundColors.remove(item);
    d_ptr->editorView->viewport()->update();
}

QColor QtTreePropertyBrowser::backgroundColor(QtBrowserItem* item) const
{
    // The item's own colour, invalid when none is set; calculatedBackgroundColor also looks at the
    // parents.
    return d_ptr->backgroundColors.value(item);
}

QColor QtTreePropertyBrowser::calculatedBackgroundColor(QtBrowserItem* item) const
{
    return d_ptr->calculatedBackgroundColor(item);
}

void QtTreePropertyBrowser::editItem(QtBrowserItem* item)
{
    d_ptr->editItem(item);
}

void QtTreePropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem)
{
    d_ptr->propertyInserted(item, afterItem);
}

void QtTreePropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    d_ptr->propertyRemoved(item);
}

void QtTreePropertyBrowser::itemChanged(QtBrowserItem* item)
{
    d_ptr->propertyChanged(item);
}
