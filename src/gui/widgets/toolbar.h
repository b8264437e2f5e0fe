#pragma once
// A tool bar whose entries wrap one widget each (in practice a push button) and which the
// user rearranges by dragging them along the bar. The drag is carried by events posted to
// the bar, so it starts after the mouse handler and the rearrangement after the drop.

#include "gui/qtsupport/imagestore.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QToolBar>

class QAction;

class KvToolBarItem : public QObject {
    Q_OBJECT
public:
    enum Type : int { Other = 0, Button = 1 };
    using DropArea = int;

    static const char* const PROP_SOURCE_ITEM;
    static const char* const PROP_PRESSED;
    static const QString MimeType;

    KvToolBarItem(QWidget* widget, Type type);

    void setTitle(const QString& title);
    void setHint(const QString& hint);
    void setIconId(KvImageStore::IconId id);
    const QString& getTitle() const { return m_title; }
    const QString& getHint() const { return m_hint; }
    KvImageStore::IconId getIconId() const { return m_iconId; }
    Type getType() const { return m_type; }
    QWidget* getWidget() const { return m_widget; }
    QAction* getAction() const { return m_action; }
    void setAction(QAction* action) { m_action = action; }
    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    void setDropArea(DropArea area) { m_dropArea = area; }
    DropArea getDropArea() const { return m_dropArea; }
    void setEnabled(bool enabled);
    bool isEnabled() const;

    virtual bool canDragMove(KvToolBarItem* source);

    // The item a widget wraps, through its source property; null for any other widget.
    static KvToolBarItem* itemOf(const QObject* widget);

private:
    QPointer<QWidget> m_widget;
    Type m_type;
    QString m_title;
    QString m_hint;
    KvImageStore::IconId m_iconId = KvImageStore::Blank;
    QAction* m_action = nullptr;
    bool m_movable = true;
    DropArea m_dropArea = 4;
};

class KvToolBarEvent : public QEvent {
public:
    explicit KvToolBarEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}
};

class KvToolBarBeginDragDropEvent : public KvToolBarEvent {
public:
    static constexpr int EventType = 2000;
    explicit KvToolBarBeginDragDropEvent(KvToolBarItem* source)
        : KvToolBarEvent(EventType), m_source(source)
    {
    }
    KvToolBarItem* getSource() const { return m_source; }

private:
    KvToolBarItem* m_source;
};

class KvToolBarEndDragDropEvent : public KvToolBarEvent {
public:
    static constexpr int EventType = 2001;
    KvToolBarEndDragDropEvent(KvToolBarItem* source, KvToolBarItem* dest, const QPoint& destPos)
        : KvToolBarEvent(EventType), m_source(source), m_dest(dest), m_destPos(destPos)
    {
    }
    KvToolBarItem* getSource() const { return m_source; }
    KvToolBarItem* getDest() const { return m_dest; }
    QPoint getDestPos() const { return m_destPos; }

private:
    KvToolBarItem* m_source;
    KvToolBarItem* m_dest;
    QPoint m_destPos;
};

class KvToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit KvToolBar(QWidget* parent = nullptr);
    // The widgets still on the bar go with it; items keep null widgets then.
    ~KvToolBar() override;

    bool addItem(KvToolBarItem* item, KvToolBarItem* before);
    bool removeItem(KvToolBarItem* item);
    bool clearItem();

    // The items in bar order.
    QList<KvToolBarItem*> items() const;

signals:
    void itemClicked(KvToolBarItem* pSender);
    void itemRequestedContextMenu(KvToolBarItem* item);

public slots:
    void onClicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void beginDrag_(KvToolBarItem* source);
    void endDrag_(KvToolBarItem* source, KvToolBarItem* dest, const QPoint& destPos);

    KvToolBarItem* m_dropTarget = nullptr;
    QPoint m_dropPoint;
};
