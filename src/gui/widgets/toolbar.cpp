#include "gui/widgets/toolbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidgetAction>

const char* const KvToolBarItem::PROP_SOURCE_ITEM = "KvToolBarItemSourceItem";
const char* const KvToolBarItem::PROP_PRESSED = "KvToolBarItemPressed";
const QString KvToolBarItem::MimeType = QStringLiteral("kvtoolbaritem/x-kelvora-7");

KvToolBarItem::KvToolBarItem(QWidget* widget, Type type) : m_widget(widget), m_type(type)
{
    if (!widget)
        return;
    widget->setProperty(PROP_SOURCE_ITEM,
                        QVariant::fromValue(static_cast<qint64>(reinterpret_cast<quintptr>(this))));
    widget->setFocusPolicy(Qt::NoFocus);
    if (m_type == Button)
        KvImageStore::getInstance()->applyIcon(KvImageStore::Blank,
                                               static_cast<QAbstractButton*>(widget));
}

KvToolBarItem* KvToolBarItem::itemOf(const QObject* widget)
{
    if (!widget)
        return nullptr;
    const QVariant v = widget->property(PROP_SOURCE_ITEM);
    if (!v.isValid())
        return nullptr;
    return reinterpret_cast<KvToolBarItem*>(static_cast<quintptr>(v.toLongLong()));
}

void KvToolBarItem::setTitle(const QString& title)
{
    m_title = title;
    if (m_type == Button && m_widget)
        static_cast<QAbstractButton*>(m_widget.data())->setText(title);
}

void KvToolBarItem::setHint(const QString& hint)
{
    m_hint = hint;
    if (m_type == Button && m_widget)
        m_widget->setToolTip(hint);
}

void KvToolBarItem::setIconId(KvImageStore::IconId id)
{
    m_iconId = id;
    if (m_type == Button && m_widget)
        KvImageStore::getInstance()->applyIcon(id, static_cast<QAbstractButton*>(m_widget.data()));
}

void KvToolBarItem::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
    if (m_action)
        m_action->setEnabled(enabled);
}

bool KvToolBarItem::isEnabled() const
{
    return (!m_widget || m_widget->isEnabled()) && (!m_action || m_action->isEnabled());
}

bool KvToolBarItem::canDragMove(KvToolBarItem* source)
{
    return source && source != this && m_dropArea != 0;
}

namespace {

// Shows an item's widget on the bar without owning it: Qt's own widget action deletes its
// widget with itself or when the bar lets it go, and an item's widget must outlive both.
class ItemAction : public QWidgetAction {
public:
    ItemAction(QObject* parent, QWidget* widget) : QWidgetAction(parent), m_widget(widget) {}
    ~ItemAction() override
    {
        m_dying = true;
        if (m_keep)
            return;
        // Off every bar while still whole, so the bar hands the widget back through
        // deleteWidget and nothing deletes it.
        const QList<QObject*> users = associatedObjects();
        for (QObject* o : users)
            if (auto* w = qobject_cast<QWidget*>(o))
                w->removeAction(this);
    }

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        if (!m_widget)
            return nullptr;
        m_widget->setParent(parent);
        return m_widget;
    }
    void deleteWidget(QWidget* widget) override
    {
        // Let go, not deleted; a widget that is going itself is left alone.
        if (!m_dying && !m_keep && widget) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }

private:
    QPointer<QWidget> m_widget;
    bool m_dying = false;

public:
    // While the bar goes down its widgets stay its children and go with it.
    bool m_keep = false;
};

} // namespace

KvToolBar::KvToolBar(QWidget* parent) : QToolBar(parent) { setAcceptDrops(true); }

KvToolBar::~KvToolBar()
{
    for (QAction* a : actions())
        if (auto* item = dynamic_cast<ItemAction*>(a))
            item->m_keep = true;
}

QList<KvToolBarItem*> KvToolBar::items() const
{
    QList<KvToolBarItem*> out;
    for (QAction* a : actions())
        if (KvToolBarItem* item = KvToolBarItem::itemOf(a->parent()))
            out.append(item);
    return out;
}

bool KvToolBar::addItem(KvToolBarItem* item, KvToolBarItem* before)
{
    if (!item || item->getAction() || !item->getWidget())
        return false;
    QWidget* widget = item->getWidget();
    auto* action = new ItemAction(this, widget);
    if (before && before->getAction() && actions().contains(before->getAction()))
        insertAction(before->getAction(), action);
    else
        addAction(action);
    action->setVisible(true);
    action->setParent(widget);
    item->setAction(action);
    if (item->getType() == KvToolBarItem::Button) {
        widget->setProperty(KvToolBarItem::PROP_PRESSED, false);
        widget->installEventFilter(this);
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                &KvToolBar::onClicked);
    }
    return true;
}

bool KvToolBar::removeItem(KvToolBarItem* item)
{
    if (!item || !item->getAction())
        return false;
    QAction* action = item->getAction();
    removeAction(action);
    // Nothing refers to the detached action any more, and it does not own the widget.
    item->setAction(nullptr);
    delete action;
    if (QWidget* widget = item->getWidget()) {
        if (item->getType() == KvToolBarItem::Button) {
            widget->setProperty(KvToolBarItem::PROP_PRESSED, false);
            widget->removeEventFilter(this);
            disconnect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                       &KvToolBar::onClicked);
        }
    }
    return true;
}

bool KvToolBar::clearItem()
{
    const QList<QAction*> all = actions();
    for (QAction* a : all)
        removeItem(KvToolBarItem::itemOf(a->parent()));
    return true;
}

void KvToolBar::onClicked()
{
    QObject* sender = this->sender();
    if (!sender)
        return;
    const bool pressed = sender->property(KvToolBarItem::PROP_PRESSED).toBool();
    sender->setProperty(KvToolBarItem::PROP_PRESSED, false);
    if (pressed)
        emit itemClicked(KvToolBarItem::itemOf(sender));
}

bool KvToolBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
        emit itemRequestedContextMenu(KvToolBarItem::itemOf(watched));
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
            watched->setProperty(KvToolBarItem::PROP_PRESSED, true);
        break;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) {
            KvToolBarItem* item = KvToolBarItem::itemOf(watched);
            if (item && watched->property(KvToolBarItem::PROP_PRESSED).toBool()
                && item->isMovable()) {
                watched->setProperty(KvToolBarItem::PROP_PRESSED, false);
                QApplication::postEvent(this, new KvToolBarBeginDragDropEvent(item));
                item->setEnabled(false);
            }
        }
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}

bool KvToolBar::event(QEvent* event)
{
    if (event->type() == KvToolBarBeginDragDropEvent::EventType)
        beginDrag_(static_cast<KvToolBarBeginDragDropEvent*>(event)->getSource());
    else if (event->type() == KvToolBarEndDragDropEvent::EventType) {
        auto* e = static_cast<KvToolBarEndDragDropEvent*>(event);
        endDrag_(e->getSource(), e->getDest(), e->getDestPos());
    }
    return QToolBar::event(event);
}

void KvToolBar::beginDrag_(KvToolBarItem* source)
{
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    mime->setData(KvToolBarItem::MimeType, QByteArray());
    drag->setMimeData(mime);
    m_dropTarget = nullptr;
    m_dropPoint = QPoint();
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    m_dropTarget = nullptr;
    m_dropPoint = QPoint();
    delete drag;
    source->setEnabled(true);
}

void KvToolBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(KvToolBarItem::MimeType)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KvToolBar::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A drag from another process has no source object here, so it finds no item.
    KvToolBarItem* dragged = qobject_cast<KvToolBarItem*>(event->source());
    QAction* under = actionAt(p);
    KvToolBarItem* r = under ? KvToolBarItem::itemOf(under->parent()) : nullptr;
    if (dragged && r && r->getWidget() && r->canDragMove(dragged)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        m_dropTarget = r;
        m_dropPoint = r->getWidget()->mapFrom(this, p);
    } else {
        event->ignore();
    }
}

void KvToolBar::dragLeaveEvent(QDragLeaveEvent* event) { QToolBar::dragLeaveEvent(event); }

void KvToolBar::dropEvent(QDropEvent* event)
{
    KvToolBarItem* source = qobject_cast<KvToolBarItem*>(event->source());
    QApplication::postEvent(this, new KvToolBarEndDragDropEvent(source, m_dropTarget, m_dropPoint));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KvToolBar::endDrag_(KvToolBarItem* source, KvToolBarItem* dest, const QPoint& destPos)
{
    // A drop whose move was never accepted names no destination: nothing moves.
    if (!source || !dest || !dest->getAction() || !dest->getWidget())
        return;
    removeItem(source);
    QAction* anchor = dest->getAction();
    if (dest->getWidget()->width() > 0
        && double(destPos.x()) / double(dest->getWidget()->width()) >= 0.5) {
        const QList<QAction*> all = actions();
        const auto at = all.indexOf(anchor);
        anchor = at >= 0 && at + 1 < all.size() ? all.at(at + 1) : nullptr;
    }
    KvToolBarItem* before = anchor ? KvToolBarItem::itemOf(anchor->parent()) : nullptr;
    addItem(source, before);
    if (source->getAction())
        source->getAction()->setParent(source->getWidget());
}
