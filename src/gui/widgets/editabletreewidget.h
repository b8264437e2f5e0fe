/*
 * Joins the shared view core to QTreeWidget: the item class adds a row widget and drop hooks, and
 * the tree class turns Qt's signals into core calls and supplies the private steps the core calls
 * back. Name changes go to the item's handler; blank-area drops and finished drops go to the
 * tree's. Both handlers are raw pointers that are not owned here, so they must outlive their use
 * or be reset to null.
 */
#pragma once
// The tree twin of the editable list: rows are small widgets with a name renamed in place
// by a slow second click, Tab walks the rows, rows are dragged by mime type, and the one
// column follows the width of the widest shown row. No type-ahead.

#include "gui/widgets/editableitem.h"
#include "gui/widgets/editablerowwidget.h"
#include "gui/widgets/editableviewcore.h"

#include <QTreeWidget>

class KvEditableTreeWidgetItem;

class KvEditableTreeWidgetItemWidget : public KvEditableRowWidget {
    Q_OBJECT
public:
    using EventHandler = KvEditableRowWidget::EventHandler;
    explicit KvEditableTreeWidgetItemWidget(QWidget* parent = nullptr);
};

// The core finds these rows by dynamic_cast from QTreeWidgetItem, so plain items in the same tree
// are neither renamed nor dropped on.
class KvEditableTreeWidgetItem : public QTreeWidgetItem, public KvEditableItemBase {
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onItemNameChanged(KvEditableTreeWidgetItem*, const QString&) {}
    };

    // A top-level row, or a child of parent; a negative row appends.
    KvEditableTreeWidgetItem(QTreeWidget* tree, int type = QTreeWidgetItem::UserType,
                             int row = -1);
    KvEditableTreeWidgetItem(QTreeWidgetItem* parent, int type = QTreeWidgetItem::UserType,
                             int row = -1);
    ~KvEditableTreeWidgetItem() override;

    // Called after the row accepts the data, with the action preset to MoveAction. Setting it to
    // IgnoreAction refuses the drop and lets the core try the next offered type. The returned row
    // is selected and scrolled to when a drag begun in this view ends.
    virtual QTreeWidgetItem* onDrop(const QPoint&, Qt::KeyboardModifiers, const QString&,
                                    QByteArray&, Qt::DropAction&)
    {
        return nullptr;
    }
    void onNameChanged(QWidget* row, const QString& name) override;

    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    KvEditableTreeWidgetItemWidget* rowWidget() const
    {
        return static_cast<KvEditableTreeWidgetItemWidget*>(row());
    }

protected:
    std::optional<QRect> rowRect() const override;

private:
    void makeRowWidget(QTreeWidget* tree);

    EventHandler* handler_ = nullptr;
};

class KvEditableTreeWidget
    : public KvEditableView<QTreeWidget, QTreeWidgetItem, KvEditableTreeWidgetItem, KvEditableTreeWidget> {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual QTreeWidgetItem* onDropToBlankArea(KvEditableTreeWidget*, const QPoint&,
                                                   Qt::KeyboardModifiers, const QString&,
                                                   QByteArray&, Qt::DropAction&)
        {
            return nullptr;
        }
        virtual void onItemDropped(KvEditableTreeWidget*, QTreeWidgetItem*) {}
    };

    explicit KvEditableTreeWidget(QWidget* parent = nullptr);
    ~KvEditableTreeWidget() override;

    void setEventHandler(EventHandler* handler) { handler_ = handler; }

    int calcContentsWidth(QTreeWidgetItem* item);
    // Not a pure query: it resizes column 0 and the measured row widgets to their contents.
    int calcContentsWidth();
    void adjustHeader();
    int indexOf(QTreeWidgetItem* item) const;
    // Detaches the item with its children and passes ownership to the caller; null if it is not
    // found.
    QTreeWidgetItem* takeItem(QTreeWidgetItem* item);

public Q_SLOTS:
    // The timer repeats, so timeout() stops it through cancelReserve() once it has tried to start
    // the edit.
    void onTimerTimeout() { core_.timeout(); }
    // A first click is remembered; a second on the same row starts the timer, 250 ms by default,
    // that ends in the rename.
    void onItemClicked(QTreeWidgetItem* pItem, int) { core_.clicked(pItem); }
    void onItemDoubleClicked(QTreeWidgetItem*, int) { core_.cancelReserve(); }
    void onItemExpanded(QTreeWidgetItem*) { adjustHeaderNowAndLater(); }
    void onItemCollapsed(QTreeWidgetItem*) { adjustHeaderNowAndLater(); }

protected:
    bool event(QEvent* e) override;

private:
    void adjustHeaderNowAndLater();
    friend class KvEditableTreeWidgetItem;
    friend class KvEditableViewCore<KvEditableTreeWidget, QTreeWidgetItem,
                                    KvEditableTreeWidgetItem>;
    friend class KvEditableView<QTreeWidget, QTreeWidgetItem, KvEditableTreeWidgetItem,
                                KvEditableTreeWidget>;
    void coreDragOver(QTreeWidgetItem*, const QPoint&) {}
    bool coreHasBlankHandler() const { return handler_ != nullptr; }
    QTreeWidgetItem* coreDropToBlank(const QPoint& pos, Qt::KeyboardModifiers m,
                                     const QString& type, QByteArray& data,
                                     Qt::DropAction& action)
    {
        // handler_ is used unchecked because the core asks coreHasBlankHandler() first.
        return handler_->onDropToBlankArea(this, pos, m, type, data, action);
    }
    // Called after a move that ended in this process. takeItem gives up ownership, so the row and
    // its children are deleted here.
    void coreRemoveDragged(QTreeWidgetItem* item) { delete takeItem(item); }
    void coreShowDropped(QTreeWidgetItem* item);

    EventHandler* handler_ = nullptr;
};
