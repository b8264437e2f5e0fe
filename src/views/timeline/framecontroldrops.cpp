// Drags over the time line's tree and chart. A template dragged from the template panel puts
// its parts under the row dropped on, or its keys at the cell dropped on; the payload names a
// live template of this process, so one from another editor is refused.
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"

#include "edit/controllers/partability.h"
#include "edit/templates/tmplate.h"
#include "model/mime/mimetype.h"

#include <QDebug>
#include <QDropEvent>
#include <QMimeData>

#include <cmath>

namespace {

// Drag positions to whole pixels, halves away from zero.
QPoint whole(const QPointF& p)
{
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

KvTmplate* draggedTmplate(const QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    return mime && mime->hasFormat(KvMimeType::Tmplate) ? KvTmplate::fromBytes(mime->data(KvMimeType::Tmplate))
                                                        : nullptr;
}

bool namedSource(const QDropEvent* e)
{
    const QObject* source = e->source();
    return source && !source->objectName().isEmpty();
}

void refuse(QDropEvent* e)
{
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
}

void reportDrop(const KvTmplate* t)
{
    qDebug().noquote() << QStringLiteral("dropped:") + t->getTitle();
    qDebug().noquote() << QStringLiteral("  -> part? ") + (t->hasPart() ? "true" : "false");
    qDebug().noquote() << QStringLiteral("  -> attr? ") + (t->hasAttr() ? "true" : "false");
}

} // namespace

void TFrameControlFloatingWidget::TreeDragOver(QDragMoveEvent* e)
{
    e->setDropAction(Qt::MoveAction);
    e->accept();
    KvTmplate* t = namedSource(e) ? draggedTmplate(e) : nullptr;
    if (!t || !t->hasPart()) {
        refuse(e);
        TreeDragLeave();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // A template's parts are placed as an outside drop: as the last children of the row.
    TKVItemFromPointResult hit;
    TKVItem* target = nullptr;
    if (ItemFromTreePoint(whole(e->position()), hit, false) && hit.item &&
        isEnablePartDropFunction(hit.item->Part, KvPartType::instance))
        target = hit.item;
    const int mode = target ? 1 : -1;
    if (target == m_pDragTargetItem && mode == m_nDropPosition)
        return;
    setTreeDragOver(target, mode);
    m_pTree->update();
}

void TFrameControlFloatingWidget::TreeDragLeave()
{
    m_bTreeDragOver = false;
    if (!m_pDragTargetItem)
        return;
    m_pDragTargetItem = nullptr;
    m_nDropPosition = -1;
    m_pTree->update();
}

void TFrameControlFloatingWidget::TreeDragDrop(QDropEvent* e)
{
    m_bTreeDragOver = false;
    KvTmplate* t = m_pDragTargetItem && namedSource(e) ? draggedTmplate(e) : nullptr;
    if (t)
        reportDrop(t);
    if (t && t->hasPart()) {
        insertParts(t);
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        refuse(e);
    }
    m_pDragTargetItem = nullptr;
    m_nDropPosition = -1;
    m_pTree->update();
}

void TFrameControlFloatingWidget::ChartDragOver(QDragMoveEvent* e)
{
    if (!namedSource(e) || e->source()->objectName() == QLatin1String("ListBox")) {
        refuse(e);
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    // Keys go onto the chart; parts belong in the tree.
    KvTmplate* t = draggedTmplate(e);
    if (!t || t->hasPart() || !t->hasAttr()) {
        refuse(e);
        ChartDragLeave();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    TKVItemFromPointResult hit;
    const int frame = ItemFromChartPoint(whole(e->position()), hit, false) ? hit.frame : -1;
    if (frame != m_nDropFrame) {
        m_nDropFrame = frame;
        m_pChart->update();
    }
}

void TFrameControlFloatingWidget::ChartDragLeave()
{
    if (m_nDropFrame == -1)
        return;
    m_nDropFrame = -1;
    m_pChart->update();
}

void TFrameControlFloatingWidget::ChartDragDrop(QDropEvent* e)
{
    ChartDragLeave();
    if (!namedSource(e) || e->source()->objectName() == QLatin1String("ListBox")) {
        refuse(e);
        return;
    }
    KvTmplate* t = draggedTmplate(e);
    if (t)
        reportDrop(t);
    if (!t || t->hasPart() || !t->hasAttr()) {
        refuse(e);
        return;
    }
    TKVItemFromPointResult hit;
    if (ItemFromChartPoint(whole(e->position()), hit, false) && hit.item)
        insertAttrs(t, hit);
    e->setDropAction(Qt::CopyAction);
    e->accept();
}
