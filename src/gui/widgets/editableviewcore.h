#pragma once
// What the editable list and the editable tree share: the slow second click that starts a
// rename, and the drag and drop of rows by mime type. Each view holds one core; the view
// supplies the few steps that differ (blank-area drops, scrolling, removing a moved row).

#include <QAbstractItemView>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPointF>
#include <QStringList>
#include <QTimer>

#include "gui/widgets/tabwalk.h"

#include <cmath>

namespace kveditable {
// Event positions in whole pixels, halves away from zero.
inline QPoint wholePixels(const QPointF& p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// The middle of a row's visual rectangle, in integer halves.
inline QPoint hotSpot(const QRect& r)
{
    return QPoint((r.right() - r.left()) / 2, (r.bottom() - r.top()) / 2);
}

// The row widget drawn over its background, at the size of the row's visual rectangle.
inline QPixmap thumbOf(QWidget* row, const QRect& r)
{
    QImage image(r.right() - r.left() + 1, r.bottom() - r.top() + 1, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    row->render(&image, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return QPixmap::fromImage(image);
}

// Return or Enter without modifiers: left to the window's key bindings.
inline bool isRenameKey(int key, Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter);
}

// A row moved away is removed only when the drop happened in this process; a target in
// another process gets a copy, whatever it answers.
inline bool removesDraggedRow(Qt::DropAction result, const QObject* target)
{
    return result == Qt::MoveAction && target != nullptr;
}
} // namespace kveditable

template <class View, class ViewItem, class Item>
class KvEditableViewCore {
public:
    // The view is set once it is whole, by its own constructor.
    void setView(View* view) { view_ = view; }

    // ---- the slow second click

    void clicked(ViewItem* item)
    {
        if (selectedClick && item == lastClicked && !reserved)
            reserve(item);
        lastClicked = item;
    }

    void reserve(ViewItem* item)
    {
        if (reserved)
            return;
        reserved = item;
        timer.start(selectedClickInterval);
    }

    void cancelReserve()
    {
        reserved = nullptr;
        timer.stop();
    }

    void timeout()
    {
        if (auto* item = dynamic_cast<Item*>(reserved))
            item->beginEdit();
        cancelReserve();
    }

    void hoverMove(const QPointF& position)
    {
        const QPoint p = kveditable::wholePixels(position);
        const QPoint d = p - lastMousePos;
        if (std::abs(d.x()) + std::abs(d.y()) >= selectedClickRange)
            cancelReserve();
        lastMousePos = p;
    }

    // An item going away is forgotten wherever it is remembered.
    void forget(ViewItem* item)
    {
        if (hoverItem == item)
            hoverItem = nullptr;
        if (droppedItem == item)
            droppedItem = nullptr;
        if (lastClicked == item)
            lastClicked = nullptr;
        if (reserved == item)
            cancelReserve();
        if (dragged == item)
            dragged = nullptr;
    }

    // The view's own handling of keys, focus and hover. Answers true when the event ends
    // here, with what event() returns in *handled; seek gets each typed character.
    template <class Seek>
    bool event(QEvent* e, bool* handled, Seek seek)
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(e);
            if (kvTabWalksRows(view_, key)) {
                *handled = true;
                return true;
            }
            if (kveditable::isRenameKey(key->key(), key->modifiers())) {
                e->ignore();
                *handled = false;
                return true;
            }
            cancelReserve();
            for (QChar c : key->text().toUpper())
                seek(c);
            break;
        }
        case QEvent::FocusOut:
            cancelReserve();
            lastClicked = nullptr;
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::WindowDeactivate:
            cancelReserve();
            break;
        case QEvent::HoverMove:
            hoverMove(static_cast<QHoverEvent*>(e)->position());
            break;
        default:
            break;
        }
        return false;
    }

    // ---- drag and drop

    void addSupportedMimeType(const QString& type)
    {
        if (!mimeTypes.contains(type, Qt::CaseSensitive))
            mimeTypes.append(type);
    }

    // The supported types the drag offers, in the order they were added; none for drags
    // of other processes.
    QStringList offered(const QDropEvent* e) const
    {
        QStringList out;
        if (!e->source())
            return out;
        for (const QString& t : mimeTypes) {
            if (e->mimeData()->hasFormat(t))
                out.append(t);
        }
        return out;
    }

    void dragEnter(QDragEnterEvent* e)
    {
        if (offered(e).isEmpty())
            e->ignore();
        else
            e->acceptProposedAction();
    }

    void leaveHover()
    {
        if (auto* item = dynamic_cast<Item*>(hoverItem))
            item->onDragLeave();
        hoverItem = nullptr;
    }

    void dragMove(QDragMoveEvent* e)
    {
        leaveHover();
        for (const QString& type : offered(e)) {
            const QPoint pos = kveditable::wholePixels(e->position());
            ViewItem* under = view_->itemAt(pos);
            QByteArray data = e->mimeData()->data(type);
            if (auto* item = dynamic_cast<Item*>(under)) {
                if (!item->isSupportedMimeData(type, data))
                    continue;
                Qt::DropAction action = Qt::MoveAction;
                item->onDragMove(pos, e->modifiers(), action);
                if (action == Qt::IgnoreAction)
                    continue;
                hoverItem = under;
                view_->coreDragOver(under, pos);
                e->setDropAction(action);
                e->accept();
                return;
            }
            if (!under && dropBlank) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
                return;
            }
        }
        e->ignore();
    }

    void dragLeave(QDragLeaveEvent* e)
    {
        leaveHover();
        e->accept();
    }

    void drop(QDropEvent* e)
    {
        leaveHover();
        for (const QString& type : offered(e)) {
            const QPoint pos = kveditable::wholePixels(e->position());
            ViewItem* under = view_->itemAt(pos);
            QByteArray data = e->mimeData()->data(type);
            Qt::DropAction action = Qt::IgnoreAction;
            if (auto* item = dynamic_cast<Item*>(under)) {
                if (!item->isSupportedMimeData(type, data))
                    continue;
                action = Qt::MoveAction;
                droppedItem = item->onDrop(pos, e->modifiers(), type, data, action);
            } else if (!under && dropBlank && view_->coreHasBlankHandler()) {
                action = Qt::MoveAction;
                droppedItem = view_->coreDropToBlank(pos, e->modifiers(), type, data, action);
            }
            if (action != Qt::IgnoreAction) {
                e->setDropAction(action);
                e->accept();
                return;
            }
        }
        e->ignore();
    }

    void startDrag(ViewItem* current, Qt::DropActions actions)
    {
        auto* item = dynamic_cast<Item*>(current);
        if (!item || !item->isSupportedActions(actions))
            return;
        auto* mime = new QMimeData;
        mime->setData(item->getMimeType(), item->getMimeData());
        item->updateThumb();
        auto* drag = new QDrag(view_);
        drag->setMimeData(mime);
        drag->setHotSpot(item->getHotSpot());
        drag->setPixmap(item->getThumb());
        hoverItem = nullptr;
        droppedItem = nullptr;
        dragged = current;
        const bool blocked = view_->blockSignals(true);
        const Qt::DropAction result = drag->exec(Qt::DropActions(0xFF));
        if (dragged && kveditable::removesDraggedRow(result, drag->target()))
            view_->coreRemoveDragged(dragged);
        dragged = nullptr;
        leaveHover();
        if (ViewItem* d = droppedItem) {
            lastClicked = d;
            view_->coreShowDropped(d);
            droppedItem = nullptr;
        }
        view_->blockSignals(blocked);
    }

    QTimer timer;
    ViewItem* hoverItem = nullptr;
    ViewItem* droppedItem = nullptr;
    ViewItem* lastClicked = nullptr;
    ViewItem* reserved = nullptr;
    ViewItem* dragged = nullptr;
    QPoint lastMousePos{0, 0};
    QStringList mimeTypes;
    bool dropBlank = true;
    bool selectedClick = true;
    int selectedClickInterval = 250;
    int selectedClickRange = 4;

private:
    View* view_ = nullptr;
};

// The editable list or tree on top of its Qt view: the settings of the slow second click
// and of drops, and the drag handlers, all through the core.
template <class QtView, class ViewItem, class Item, class Derived>
class KvEditableView : public QtView {
public:
    explicit KvEditableView(QWidget* parent) : QtView(parent)
    {
        this->setEditTriggers(QAbstractItemView::NoEditTriggers);
        this->setAttribute(Qt::WA_Hover);
    }

    void setSelectedClickEnable(bool on) { core_.selectedClick = on; }
    void setSelectedClickInterval(int ms) { core_.selectedClickInterval = ms; }
    void setSelectedClickRange(int pixels) { core_.selectedClickRange = pixels; }
    void setDropBlankArea(bool on) { core_.dropBlank = on; }
    bool isDropBlankArea() const { return core_.dropBlank; }
    void addSupportedMimeType(const QString& type) { core_.addSupportedMimeType(type); }
    QStringList supportedMimeTypes() const { return core_.mimeTypes; }
    void setReserveEdit(ViewItem* item) { core_.reserve(item); }
    void cancelReserveEdit() { core_.cancelReserve(); }
    ViewItem* reservedItem() const { return core_.reserved; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override { core_.dragEnter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { core_.dragMove(e); }
    void dragLeaveEvent(QDragLeaveEvent* e) override { core_.dragLeave(e); }
    void dropEvent(QDropEvent* e) override { core_.drop(e); }
    // The drag is for the current row; without one nothing is dragged.
    void startDrag(Qt::DropActions actions) override
    {
        core_.startDrag(this->currentItem(), actions);
    }

    KvEditableViewCore<Derived, ViewItem, Item> core_;
};
