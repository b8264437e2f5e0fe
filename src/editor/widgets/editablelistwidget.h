#pragma once
// A list whose rows are small widgets with a name renamed in place (a slow second click),
// type-ahead search by name, Tab walking the rows, and drag and drop of rows by mime type.
// The list never changes the model: its items and listeners carry out what it announces.

#include "editor/widgets/editablerowwidget.h"
#include "editor/widgets/editableviewcore.h"
#include "editor/widgets/listtypeahead.h"

#include <QListWidget>
#include <QPixmap>
#include <QPointer>

class KvEditableListWidgetItem;

class KvEditableListWidgetItemWidget : public KvEditableRowWidget {
    Q_OBJECT
public:
    using EventHandler = KvEditableRowWidget::EventHandler;
    explicit KvEditableListWidgetItemWidget(QWidget* parent = nullptr);
};

class KvEditableListWidgetItem : public QListWidgetItem,
                                 public KvTypeFinder::SeekObject,
                                 public KvEditableListWidgetItemWidget::EventHandler {
public:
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
    virtual void onDragMove(const QPoint&, Qt::KeyboardModifiers, Qt::DropAction&) {}
    virtual void onDragLeave() {}
    virtual QListWidgetItem* onDrop(const QPoint&, Qt::KeyboardModifiers, const QString&,
                                    QByteArray&, Qt::DropAction&)
    {
        return nullptr;
    }
    virtual QString getMimeType() = 0;
    virtual QByteArray getMimeData() = 0;
    virtual bool isSupportedActions(Qt::DropActions) { return true; }
    virtual bool isSupportedMimeData(const QString&, QByteArray&) { return true; }
    virtual const QPixmap& getThumb() const { return thumb_; }
    virtual QPoint getHotSpot();
    virtual void updateThumb();
    void onNameChanged(QWidget* row, const QString& name) override;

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
    void beginUpdate() { widget_->blockSignals(true); }
    void endUpdate() { widget_->blockSignals(false); }
    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    KvEditableListWidgetItemWidget* rowWidget() const { return widget_; }

protected:
    QPixmap thumb_;

private:
    EventHandler* handler_ = nullptr;
    QPointer<KvEditableListWidgetItemWidget> widget_;
};

class KvEditableListWidget : public QListWidget {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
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

    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    void setSelectedClickEnable(bool on) { core_.selectedClick = on; }
    void setSelectedClickInterval(int ms) { core_.selectedClickInterval = ms; }
    void setSelectedClickRange(int pixels) { core_.selectedClickRange = pixels; }
    void setDropBlankArea(bool on) { core_.dropBlank = on; }
    bool isDropBlankArea() const { return core_.dropBlank; }
    void addSupportedMimeType(const QString& type) { core_.addSupportedMimeType(type); }
    QStringList supportedMimeTypes() const { return core_.mimeTypes; }
    void setReserveEdit(QListWidgetItem* item) { core_.reserve(item); }
    void cancelReserveEdit() { core_.cancelReserve(); }
    QListWidgetItem* reservedItem() const { return core_.reserved; }
    void seekItem(QChar c);

public Q_SLOTS:
    void onTimerTimeout() { core_.timeout(); }
    void onItemClicked(QListWidgetItem* pItem) { core_.clicked(pItem); }
    void onItemDoubleClicked(QListWidgetItem*) { core_.cancelReserve(); }

protected:
    bool event(QEvent* e) override;
    // Typed text goes to the type-ahead only.
    void keyboardSearch(const QString&) override {}
    void dragEnterEvent(QDragEnterEvent* e) override { core_.dragEnter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { core_.dragMove(e); }
    void dragLeaveEvent(QDragLeaveEvent* e) override { core_.dragLeave(e); }
    void dropEvent(QDropEvent* e) override { core_.drop(e); }
    void startDrag(Qt::DropActions) override { core_.startDrag(currentItem()); }

private:
    friend class KvEditableListWidgetItem;
    friend class KvEditableViewCore<KvEditableListWidget, QListWidgetItem,
                                    KvEditableListWidgetItem>;
    void coreDragOver(QListWidgetItem* item, const QPoint& pos);
    bool coreHasBlankHandler() const { return handler_ != nullptr; }
    QListWidgetItem* coreDropToBlank(const QPoint& pos, Qt::KeyboardModifiers m,
                                     const QString& type, QByteArray& data,
                                     Qt::DropAction& action)
    {
        return handler_->onDropToBlankArea(this, pos, m, type, data, action);
    }
    void coreRemoveDragged(QListWidgetItem* item) { delete takeItem(row(item)); }
    void coreShowDropped(QListWidgetItem* item);

    EventHandler* handler_ = nullptr;
    KvEditableViewCore<KvEditableListWidget, QListWidgetItem, KvEditableListWidgetItem> core_;
    KvListTypeAhead typeAhead_;
};
