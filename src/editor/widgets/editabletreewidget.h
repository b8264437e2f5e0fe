/*
 * Couples a QTreeWidget to row widgets and leaves the shared click, rename and drag behaviour to a
 * templated core. The tree's slots and drag events forward to core_, and the private core hooks
 * supply what is particular to a tree, such as how a dragged item is removed. An item passes its
 * name calls down to its row widget and, by implementing that widget's handler interface, gets
 * name changes back through onNameChanged. Expanding or collapsing a row leads to a header
 * adjustment, since the set of shown rows has changed.
 */
#pragma once
// The tree twin of the editable list: rows are small widgets with a name renamed in place
// by a slow second click, Tab walks the rows, rows are dragged by mime type, and the one
// column follows the width of the widest shown row. No type-ahead.

#include "editor/widgets/editablerowwidget.h"
#include "editor/widgets/editableviewcore.h"

#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>

class KvEditableTreeWidgetItem;

// Adds nothing to the base row but a constructor and its own type. The alias names the handler
// interface that the item class below inherits.
class KvEditableTreeWidgetItemWidget : public KvEditableRowWidget {
    Q_OBJECT
public:
    using EventHandler = KvEditableRowWidget::EventHandler;
    explicit KvEditableTreeWidgetItemWidget(QWidget* parent = nullptr);
};

// Abstract: a concrete row has to supply getMimeType and getMimeData. It is not a QObject, so it
// hears from its row widget through a virtual call, not a slot.
class KvEditableTreeWidgetItem : public QTreeWidgetItem,
                                 public KvEditableTreeWidgetItemWidget::EventHandler {
public:
    // Within the item class this name hides the row widget's handler of the same name, so
    // setEventHandler takes this interface and not the inherited one.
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

    virtual void onDragMove(const QPoint&, Qt::KeyboardModifiers, Qt::DropAction&) {}
    virtual void onDragLeave() {}
    // The default takes no drop: it returns null and leaves the data and the action as they came.
    virtual QTreeWidgetItem* onDrop(const QPoint&, Qt::KeyboardModifiers, const QString&,
                                    QByteArray&, Qt::DropAction&)
    {
        return nullptr;
    }
    virtual QString getMimeType() = 0;
    virtual QByteArray getMimeData() = 0;
    virtual bool isSupportedActions(Qt::DropActions) { return true; }
    virtual bool isSupportedMimeData(const QString&, QByteArray&) { return true; }
    // Returns a reference, so an override must hand out a pixmap that outlives the call, not a
    // local one.
    virtual const QPixmap& getThumb() const { return thumb_; }
    virtual QPoint getHotSpot();
    virtual void updateThumb();
    void onNameChanged(QWidget* row, const QString& name) override;

    // This and the forwarding calls below dereference widget_ without a null test, so they need a
    // row widget that is still alive.
    void setName(const QString& name) { widget_->setName(name); }
    QString getName() const { return widget_->getName(); }
    void setNameColor(const QColor& c) { widget_->setNameColor(c); }
    QColor getNameColor() const { return widget_->getNameColor(); }
    void setNameFont(const QFont& f) { widget_->setNameFont(f); }
    QFont getNameFont() const { return widget_->getNameFont(); }
    void setNameEnable(bool on) { widget_->setNameEnable(on); }
    void setNameEditable(bool on) { widget_->setNameEditable(on); }
    void setNameMaxLength(int n) { widget_->setNameMaxLength(n); }
    void setNameInputFilter(const QString& allowed) { widget_->setNameInputFilter(allowed); }
    void addWidget(QWidget* w) { widget_->addWidget(w); }
    void addStatusWidget(QWidget* w) { widget_->addStatusWidget(w); }
    void addToolWidget(QWidget* w) { widget_->addToolWidget(w); }
    void beginEdit() { widget_->beginEditName(); }
    void endEdit() { widget_->endEditName(); }
    // Blocks the signals of the row widget itself, not those of its child widgets or of the tree.
    // It is a flag and not a count: one endUpdate lifts it, however often beginUpdate ran.
    void beginUpdate() { widget_->blockSignals(true); }
    void endUpdate() { widget_->blockSignals(false); }
    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    KvEditableTreeWidgetItemWidget* rowWidget() const { return widget_; }

protected:
    QPixmap thumb_;

private:
    void makeRowWidget(QTreeWidget* tree);

    EventHandler* handler_ = nullptr;
    // The widget is a QObject with a lifetime of its own; QPointer turns null when it is
    // destroyed, and rowWidget then returns null.
    QPointer<KvEditableTreeWidgetItemWidget> widget_;
};

class KvEditableTreeWidget : public QTreeWidget {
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
    void setSelectedClickEnable(bool on) { core_.selectedClick = on; }
    void setSelectedClickInterval(int ms) { core_.selectedClickInterval = ms; }
    void setSelectedClickRange(int pixels) { core_.selectedClickRange = pixels; }
    void setDropBlankArea(bool on) { core_.dropBlank = on; }
    bool isDropBlankArea() const { return core_.dropBlank; }
    void addSupportedMimeType(const QString& type) { core_.addSupportedMimeType(type); }
    void setReserveEdit(QTreeWidgetItem* item) { core_.reserve(item); }
    void cancelReserveEdit() { core_.cancelReserve(); }
    QTreeWidgetItem* reservedItem() const { return core_.reserved; }

    int calcContentsWidth(QTreeWidgetItem* item);
    int calcContentsWidth();
    void adjustHeader();
    int indexOf(QTreeWidgetItem* item) const;
    // Detaches the item and hands it to the caller, who then has to delete it or insert it again,
    // as coreRemoveDragged does with delete.
    QTreeWidgetItem* takeItem(QTreeWidgetItem* item);

public Q_SLOTS:
    void onTimerTimeout() { core_.timeout(); }
    void onItemClicked(QTreeWidgetItem* pItem, int) { core_.clicked(pItem); }
    // A double click drops the pending rename, so its first click does not open the name editor
    // later.
    void onItemDoubleClicked(QTreeWidgetItem*, int) { core_.cancelReserve(); }
    void onItemExpanded(QTreeWidgetItem*) { adjustHeaderNowAndLater(); }
    void onItemCollapsed(QTreeWidgetItem*) { adjustHeaderNowAndLater(); }

protected:
    bool event(QEvent* e) override;
    // These overrides do not call the QTreeWidget versions; what a drag does is left to the core.
    void dragEnterEvent(QDragEnterEvent* e) override { core_.dragEnter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { core_.dragMove(e); }
    void dragLeaveEvent(QDragLeaveEvent* e) override { core_.dragLeave(e); }
    void dropEvent(QDropEvent* e) override { core_.drop(e); }
    // The offered actions are ignored. With no current row the core is given null.
    void startDrag(Qt::DropActions) override { core_.startDrag(currentItem()); }

private:
    void adjustHeaderNowAndLater();
    friend class KvEditableTreeWidgetItem;
    // The core hooks below are private, so the core needs friendship to call them.
    friend class KvEditableViewCore<KvEditableTreeWidget, QTreeWidgetItem,
                                    KvEditableTreeWidgetItem>;
    void coreDragOver(QTreeWidgetItem*, const QPoint&) {}
    bool coreHasBlankHandler() const { return handler_ != nullptr; }
    // Uses handler_ without a test, so it may run only after coreHasBlankHandler has returned
    // true.
    QTreeWidgetItem* coreDropToBlank(const QPoint& pos, Qt::KeyboardModifiers m,
                                     const QString& type, QByteArray& data,
                                     Qt::DropAction& action)
    {
        return handler_->onDropToBlankArea(this, pos, m, type, data, action);
    }
    // Deleting an item also deletes its child rows, so no pointer to them or to the item may be
    // used afterwards. A null from takeItem is harmless to delete.
    void coreRemoveDragged(QTreeWidgetItem* item) { delete takeItem(item); }
    void coreShowDropped(QTreeWidgetItem* item);

    EventHandler* handler_ = nullptr;
    KvEditableViewCore<KvEditableTreeWidget, QTreeWidgetItem, KvEditableTreeWidgetItem> core_;
};
