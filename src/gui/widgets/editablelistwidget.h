/*
 * Joins three parts: a row widget that edits the name, an item that listens to its row, and a list
 * that hands its events to a core shared through templates. The core calls back through the
 * private core functions for whatever depends on QListWidget. Listeners are set separately on each
 * item and on the list, and are held as plain pointers.
 */
#pragma once
// A list whose rows are small widgets with a name renamed in place (a slow second click),
// type-ahead search by name, Tab walking the rows, and drag and drop of rows by mime type.
// The list never changes the model: its items and listeners carry out what it announces.

#include "gui/widgets/editableitem.h"
#include "gui/widgets/editablerowwidget.h"
#include "gui/widgets/editableviewcore.h"
#include "gui/widgets/listtypeahead.h"

#include <QListWidget>

class KvEditableListWidgetItem;

// Adds no behaviour; it fixes the base row's options for lists, with the status area hidden at
// first and the name coloured through the palette alone.
class KvEditableListWidgetItemWidget : public KvEditableRowWidget {
    Q_OBJECT
public:
    using EventHandler = KvEditableRowWidget::EventHandler;
    explicit KvEditableListWidgetItemWidget(QWidget* parent = nullptr);
};

// One object in three roles: the entry QListWidget owns, the thing type-ahead matches by name, and
// the listener of its row widget. Constructing it already inserts it into the list, so the caller
// must not add it again.
class KvEditableListWidgetItem : public QListWidgetItem,
                                 public KvTypeFinder::SeekObject,
                                 public KvEditableItemBase {
public:
    // Within this class the name hides the row widget's EventHandler. The item itself fills that
    // other role and passes only name changes on to this one.
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onItemNameChanged(KvEditableListWidgetItem*, const QString&) {}
    };

    // A negative row appends.
    KvEditableListWidgetItem(QListWidget* list, int type = QListWidgetItem::UserType,
                             int row = -1);
    ~KvEditableListWidgetItem() override;

    bool isMatch(QString typed) override;
    // The default carries out nothing and returns null; a subclass that accepts drops overrides
    // it.
    virtual QListWidgetItem* onDrop(const QPoint&, Qt::KeyboardModifiers, const QString&,
                                    QByteArray&, Qt::DropAction&)
    {
        return nullptr;
    }
    void onNameChanged(QWidget* row, const QString& name) override;

    // The handler is not owned: it must outlive the item or be reset to null first.
    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    KvEditableListWidgetItemWidget* rowWidget() const
    {
        // The cast holds because the constructor installs a row of this type; a subclass must not
        // call setRowWidget() with another. The result is null once the view has deleted the row
        // widget.
        return static_cast<KvEditableListWidgetItemWidget*>(row());
    }

protected:
    std::optional<QRect> rowRect() const override;

private:
    EventHandler* handler_ = nullptr;
};

// Passes itself as the last template argument, so the shared base can call the core functions
// below without virtual calls.
class KvEditableListWidget
    : public KvEditableView<QListWidget, QListWidgetItem, KvEditableListWidgetItem, KvEditableListWidget> {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        // Reached for a drop that hits no item; the default returns null, as no item was made.
        virtual QListWidgetItem* onDropToBlankArea(KvEditableListWidget*, const QPoint&,
                                                   Qt::KeyboardModifiers, const QString&,
                                                   QByteArray&, Qt::DropAction&)
        {
            return nullptr;
        }
        virtual void onItemDropped(KvEditableListWidget*, QListWidgetItem*) {}
    };

    explicit KvEditableListWidget(QWidget* parent = nullptr);
    ~KvEditableListWidget() override;

    // Not owned either, and null by default, in which case drops on the blank area have no taker.
    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    void seekItem(QChar c);

public Q_SLOTS:
    void onTimerTimeout() { core_.timeout(); }
    void onItemClicked(QListWidgetItem* pItem) { core_.clicked(pItem); }
    void onItemDoubleClicked(QListWidgetItem*) { core_.cancelReserve(); }

protected:
    bool event(QEvent* e) override;
    // Typed text goes to the type-ahead only.
    void keyboardSearch(const QString&) override {}

private:
    // The item needs access for its destructor, which removes it from core_; the two templates
    // need it for the private core functions.
    friend class KvEditableListWidgetItem;
    friend class KvEditableViewCore<KvEditableListWidget, QListWidgetItem,
                                    KvEditableListWidgetItem>;
    friend class KvEditableView<QListWidget, QListWidgetItem, KvEditableListWidgetItem,
                                KvEditableListWidget>;
    void coreDragOver(QListWidgetItem* item, const QPoint& pos);
    bool coreHasBlankHandler() const { return handler_ != nullptr; }
    // Uses handler_ without a test, so it may be called only while coreHasBlankHandler() is true.
    QListWidgetItem* coreDropToBlank(const QPoint& pos, Qt::KeyboardModifiers m,
                                     const QString& type, QByteArray& data,
                                     Qt::DropAction& action)
    {
        return handler_->onDropToBlankArea(this, pos, m, type, data, action);
    }
    // takeItem() gives up the list's ownership, so the item has to be deleted here. Pointers to it
    // are invalid afterwards.
    void coreRemoveDragged(QListWidgetItem* item) { delete takeItem(row(item)); }
    void coreShowDropped(QListWidgetItem* item);

    EventHandler* handler_ = nullptr;
    KvListTypeAhead typeAhead_;
};
