// Drags over the time line's tree and chart. Cells from the cell lists and animations from
// the instance list make parts under the row dropped on, the tree's own part drag re-parents
// and reorders the selected parts, a key drag moves the selected keys, a cell dragged onto the
// chart becomes cell keys, and a template dragged from the template panel puts its parts
// under the row dropped on or its keys at the cell dropped on. Each drop is one undo step.
// Cell and animation payloads name objects of this process by address: a drag without a
// source in this process is refused before its payload is read, and an address is used only
// when the project holds an object of the expected class there.
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"

#include "views/attributes/attributewidget.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/cellmap/celllistwidget.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "edit/templates/tmplate.h"
#include "gui/widgets/dragpayload.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/mime/mimetype.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QDebug>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>

#include <cmath>
#include <list>

namespace {

// Compared for exact equality in isPartDragText, so a part drag has to carry this very text.
const QString kPartDragText = QStringLiteral("BrixolKelvora7:hierarchy:PartDrag:");

// Drag positions to whole pixels, halves away from zero.
QPoint whole(const QPointF& p)
{
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

KvTmplate* draggedTmplate(const QDropEvent* e)
{
    // Null without template data; otherwise the result of fromBytes, which callers test for null
    // too.
    const QMimeData* mime = e->mimeData();
    return mime && mime->hasFormat(KvMimeType::Tmplate) ? KvTmplate::fromBytes(mime->data(KvMimeType::Tmplate))
                                                        : nullptr;
}

bool namedSource(const QDropEvent* e)
{
    // Qt gives a null source for a drag from another application. A source without an object name
    // is treated the same way.
    const QObject* source = e->source();
    return source && !source->objectName().isEmpty();
}

bool fromListBox(const QDropEvent* e)
{
    // Recognised by object name alone, so renaming that widget would make the tree refuse its
    // drags.
    return e->source() && e->source()->objectName() == QLatin1String("ListBox");
}

bool isPartDragText(const QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    return mime && mime->hasText() && mime->text() == kPartDragText;
}

void refuse(QDropEvent* e)
{
    // The handlers set a move or copy action before they know whether the drop can be taken.
    // Ignoring the event isn't enough then; the action has to be reset too.
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
}

void reportDrop(const KvTmplate* t)
{
    qDebug().noquote() << QStringLiteral("dropped:") + t->getTitle();
    qDebug().noquote() << QStringLiteral("  -> part? ") + (t->hasPart() ? "true" : "false");
    qDebug().noquote() << QStringLiteral("  -> attr? ") + (t->hasAttr() ? "true" : "false");
}

// What a cell or instance payload names; empty when it names nothing of this project.
struct ExternalPayload {
    KvCell* cell = nullptr;
    KvAnimation* animation = nullptr;
    bool any() const { return cell || animation; }
    // The part a drop makes: a mesh for a mesh cell, a plain part for another cell.
    KvPartType partType() const
    {
        // An empty payload counts as an instance here, so any() has to be checked first where that
        // matters.
        if (cell)
            return cell->ismesh ? KvPartType::mesh : KvPartType::normal;
        return KvPartType::instance;
    }
};

// Only for a drag whose source lives in this process.
ExternalPayload readExternal(const QDropEvent* e)
{
    ExternalPayload out;
    if (!KvDragPayload::fromThisProcess(e))
        return out;
    const QMimeData* mime = e->mimeData();
    KvProject* project = gController.getProject();
    out.cell = KvDragPayload::draggedCell(mime, project);
    // An animation is looked for only when no cell was found, so at most one of the two is set.
    if (!out.cell)
        out.animation = KvDragPayload::draggedAnimation(mime, project);
    return out;
}

bool parentalRelation()
{
    // Without a current layout the parental relation counts as on.
    LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent();
    return core ? core->GetMode().isParentalRelation() : true;
}

} // namespace

bool TFrameControlFloatingWidget::isOwnPartDrag(const QDropEvent* e) const
{
    // A key drag has this object as its source as well; the part format and the marker text tell a
    // part drag from it.
    return m_pOwnDrag && e->source() == this && e->mimeData() &&
           e->mimeData()->hasFormat(KvMimeType::Part) && isPartDragText(e);
}

std::list<TKVItem*> TFrameControlFloatingWidget::draggedRows() const
{
    std::list<TKVItem*> rows;
    GetSelectedItems(rows);
    // A selected row below another selected row is left out, as it moves along with its ancestor.
    // With an arm and its hand selected, only the arm is returned.
    rows.remove_if([this](const TKVItem* row) { return CheckSelectedItemsAncestorOf(row); });
    return rows;
}

bool TFrameControlFloatingWidget::IsBoneMeshDragOK(KvPart* target, KvCell* cell, bool external)
{
    if (external) {
        // The payload is built just for the part type a drop would make: mesh or normal from the
        // cell, instance for a null cell.
        ExternalPayload payload;
        payload.cell = cell;
        return isEnablePartDropFunction(target, payload.partType());
    }
    // One part that the target can't take refuses the whole drag. With no dragged rows the answer
    // is true.
    for (const TKVItem* row : draggedRows())
        if (!row->Part || !isEnablePartDropFunction(target, row->Part->type))
            return false;
    return true;
}

void TFrameControlFloatingWidget::TreeDragOver(QDragMoveEvent* e)
{
    // Accepted at first; the refusals below override this and call TreeDragLeave, so a mark from
    // an earlier move doesn't stay on screen.
    e->setDropAction(Qt::MoveAction);
    e->accept();
    m_pTree->unsetCursor();
    if (!namedSource(e)) {
        refuse(e);
        TreeDragLeave();
        return;
    }
    // External drags make parts; their part type is checked against the row.
    bool external = false;
    // Stays instance for a template, whose part types aren't looked at here.
    KvPartType externalType = KvPartType::instance;
    if (fromListBox(e)) {
        e->setDropAction(Qt::CopyAction);
        const ExternalPayload payload = readExternal(e);
        if (!payload.any()) {
            refuse(e);
            TreeDragLeave();
            return;
        }
        external = true;
        externalType = payload.partType();
    } else if (e->mimeData() && e->mimeData()->hasFormat(KvMimeType::Tmplate)) {
        KvTmplate* t = draggedTmplate(e);
        if (!t || !t->hasPart()) {
            refuse(e);
            TreeDragLeave();
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        external = true;
    } else if (!isOwnPartDrag(e)) {
        // Rows of other views say nothing the tree could place.
        refuse(e);
        TreeDragLeave();
        return;
    }

    const QPoint point = whole(e->position());
    TKVItemFromPointResult hit;
    TKVItem* target = nullptr;
    int mode = -1;
    if (ItemFromTreePoint(point, hit, false) && hit.item) {
        TKVItem* row = hit.item;
        // treeRect is in content coordinates, so the scroll position is added to the pointer's y.
        const int y = point.y() + treeVPos();
        if (external) {
            if (isEnablePartDropFunction(row->Part, externalType))
                target = row, mode = 1;
        } else if (CheckSelectedItemsAncestorOf(row)) {
            // Into its own dragged branch.
        } else if (row == m_pRootItem.get()) {
            // The root has no siblings, so parts can only go under it.
            if (IsBoneMeshDragOK(row->Part, nullptr, false))
                target = row, mode = 1;
        } else if (y - row->treeRect.top() <= m_TreeDragOnBorderWidth) {
            // Close to the top edge the parts go before the row. They would become its siblings,
            // so the row's parent is the one that must accept them.
            if (row->parent && IsBoneMeshDragOK(row->parent->Part, nullptr, false))
                target = row, mode = 2;
        } else if (!row->selected) {
            if (IsBoneMeshDragOK(row->Part, nullptr, false)) {
                target = row;
                // The left half of a row means after it, the right half under it.
                mode = point.x() < m_pTree->width() / 2 ? 4 : 5;
            }
        }
    } else if (!external) {
        TKVItemFromPointResult last;
        // Below the rows the drop goes to the root. The probe, 2 pixels above the content's end,
        // is a view position, so for content much taller than the panel it falls outside m_pTree
        // and finds nothing.
        if (ItemFromTreePoint(QPoint(0, m_TreeContentRect.height() - 2), last, false) && last.item &&
            IsBoneMeshDragOK(m_pRootItem->Part, nullptr, false))
            target = m_pRootItem.get(), mode = 3;
    }
    const bool changed = target != m_pDragTargetItem || mode != m_nDropPosition;
    m_pDragTargetItem = target;
    m_nDropPosition = mode;

    // The cursor is set only when the mode changes. Images 0 and 2 are used, hence the size test.
    if (mode != m_nDropCursorMode && m_pOwnDrag && m_CursorPixmaps.size() > 2) {
        const QPixmap& cursor = m_CursorPixmaps[mode == 5 ? 0 : 2];
        m_pOwnDrag->setDragCursor(cursor, Qt::MoveAction);
        const QPixmap image = m_pOwnDrag->pixmap();
        m_pOwnDrag->setHotSpot(QPoint(image.width(), image.height() / 2));
        m_nDropCursorMode = mode;
    }
    if (changed) {
        m_bTreeDragOver = true;
        m_pTree->update();
    }
    if (m_pTreeVSB->isEnabled()) {
        // Near the top or bottom edge the tree scrolls 5 pixels per drag move. The bar clamps the
        // value, so 3 becomes 0 and not -2.
        if (point.y() < 40 && m_pTreeVSB->value() > 1)
            m_pTreeVSB->setValue(m_pTreeVSB->value() - 5);
        else if (point.y() > m_pTree->height() - 39 && m_pTreeVSB->value() < m_pTreeVSB->maximum())
            m_pTreeVSB->setValue(m_pTreeVSB->value() + 5);
    }
}

void TFrameControlFloatingWidget::TreeDragLeave()
{
    m_bTreeDragOver = false;
    // Without a target there is no mark to erase. m_nDropPosition is already -1 then, since
    // TreeDragOver sets the two together.
    if (!m_pDragTargetItem)
        return;
    m_pDragTargetItem = nullptr;
    m_nDropPosition = -1;
    m_pTree->update();
}

void TFrameControlFloatingWidget::TreeDragDrop(QDropEvent* e)
{
    m_bTreeDragOver = false;
    // The row was remembered at the last move and may have been removed since, so isAlive decides
    // whether it can still be used.
    TKVItem* target = m_pDragTargetItem && isAlive(m_pDragTargetItem) ? m_pDragTargetItem : nullptr;
    const int mode = m_nDropPosition;
    // Cleared before the branches, so that none of the ways out leaves a mark behind.
    m_pDragTargetItem = nullptr;
    m_nDropPosition = -1;
    if (!target || !namedSource(e)) {
        refuse(e);
        m_pTree->update();
        return;
    }
    const QMimeData* mime = e->mimeData();
    bool external = (mime->hasText() && mime->objectName() == QLatin1String("Cell")) || fromListBox(e);
    if (fromListBox(e))
        e->setDropAction(Qt::CopyAction);
    ExternalPayload payload;
    if (mime->hasFormat(KvMimeType::Cell) || mime->hasFormat(KvMimeType::Instance)) {
        payload = readExternal(e);
        external = true;
    } else if (mime->hasFormat(KvMimeType::Tmplate)) {
        KvTmplate* t = draggedTmplate(e);
        if (t)
            reportDrop(t);
        if (t && t->hasPart()) {
            // insertParts is given no row, so the target is put back for the length of the call.
            m_pDragTargetItem = target;
            insertParts(t);
            m_pDragTargetItem = nullptr;
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            refuse(e);
        }
        m_pTree->update();
        return;
    } else if (!isOwnPartDrag(e)) {
        refuse(e);
        m_pTree->update();
        return;
    }

    bool accepted = false;
    if (external) {
        // The row was checked for the payload's part type while the drag moved.
        if ((mode == 1 || mode == 5) && payload.any() && target->Part &&
            isEnablePartDropFunction(target->Part, payload.partType())) {
            if (KvCell* cell = payload.cell) {
                accepted = gModelController.CreatePart(cell->name(), payload.partType(), target->Part,
                                                       KvNodeOffset::cbtm, cell, nullptr, -1, nullptr) != nullptr;
            } else {
                KvAnimation* animation = payload.animation;
                KvPart* part = nullptr;
                {
                    // Making the part and pointing it at the animation form one undo step. The
                    // scope ends before the attribute panel and the player are refreshed.
                    KvUndoGroupScope group;
                    const std::string pack = animation->pack() ? animation->pack()->name() : std::string();
                    KvCreatePartParams params;
                    // Pack "walk" with animation "run" gives "walk_run"; without a pack the name
                    // is "_run".
                    params.name = pack + "_" + animation->name();
                    params.type = KvPartType::instance;
                    params.parent = target->Part;
                    params.placement = KvNodeOffset::cbtm;
                    params.keepFreeName = true;
                    part = gModelController.CreatePart(params);
                    if (part)
                        part->setRefAnime_(animation);
                }
                if (part) {
                    if (AttributeFloating)
                        AttributeFloating->ChangePart(part);
                    if (KvAnimeController* player = KvAnimeController::instance())
                        player->rebuild();
                    accepted = true;
                }
            }
        }
    } else {
        std::list<KvPart*> parts;
        for (const TKVItem* row : draggedRows())
            if (row->Part)
                parts.push_back(row->Part);
        const bool parental = parentalRelation();
        switch (mode) {
        case 1:
        case 5: gModelController.MoveParts(target->Part, KvNodeOffset::cbtm, parental, parts); break;
        case 2: gModelController.MoveParts(target->Part, KvNodeOffset::prev, parental, parts); break;
        case 3: gModelController.MoveParts(m_pRootItem->Part, KvNodeOffset::cbtm, parental, parts); break;
        // Mode 4, the left half of a row, lands here.
        default: gModelController.MoveParts(target->Part, KvNodeOffset::next, parental, parts); break;
        }
        accepted = true;
    }
    if (accepted)
        e->accept();
    else
        refuse(e);

    KvProject* project = gController.getProject();
    // The panel is refreshed only if it shows the project's current part, so one that shows
    // another part keeps it.
    if (AttributeFloating && project && AttributeFloating->GetCurrentPart() == project->currentPart())
        AttributeFloating->ChangePart(project->currentPart());
    if (m_pTree)
        m_pTree->update();
}

void TFrameControlFloatingWidget::ChartDragOver(QDragMoveEvent* e)
{
    // Without a source in this process nothing of the payload is read.
    if (!e->source()) {
        refuse(e);
        ChartDragLeave();
        return;
    }
    const QMimeData* mime = e->mimeData();
    if (mime && mime->hasFormat(KvMimeType::Cell) && namedSource(e) && readExternal(e).cell) {
        TKVItemFromPointResult hit;
        // Qt sends no drag moves to a widget that refuses the enter event. On entering, a row with
        // a part is therefore enough; whether its type can hold a CELL key is tested from the next
        // move on.
        const bool enter = e->type() == QEvent::DragEnter;
        if (ItemFromChartPoint(whole(e->position()), hit, false) && hit.item && hit.item->Part &&
            (enter || KvCanSetAttribute(hit.item->Part->type, KvAttributeKind::CELL))) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
            return;
        }
    }
    if (!namedSource(e) || fromListBox(e) || isPartDragText(e)) {
        refuse(e);
        ChartDragLeave();
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    if (mime && mime->hasFormat(KvMimeType::Tmplate)) {
        // Keys go onto the chart; parts belong in the tree.
        KvTmplate* t = draggedTmplate(e);
        // The reverse of TreeDragOver, which wants a template with parts.
        if (!t || t->hasPart() || !t->hasAttr()) {
            refuse(e);
            ChartDragLeave();
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else if (!m_bKeyDragging || e->source() != this) {
        // Only the chart's own key drag moves keys.
        refuse(e);
        ChartDragLeave();
        return;
    }
    const QPoint point = whole(e->position());
    TKVItemFromPointResult hit;
    const int frame = ItemFromChartPoint(point, hit, false) ? hit.frame : -1;
    // Drag moves come in quick succession, so a repaint is asked for only when the frame changes.
    // -1 stands for no frame under the pointer.
    if (frame != m_nDropFrame) {
        m_nDropFrame = frame;
        m_pChart->update();
    }
    if (m_pChartHSB->isEnabled()) {
        const int w = TKVItem::ChartChipWidth;
        // Within about two cells of an edge the chart scrolls a quarter cell per drag move: 5
        // pixels for cells 20 wide.
        if (point.x() < 2 * w && m_pChartHSB->value() > 1)
            m_pChartHSB->setValue(m_pChartHSB->value() - w / 4);
        else if (point.x() > m_pChart->width() - 2 * w + 1 && m_pChartHSB->value() < m_pChartHSB->maximum())
            m_pChartHSB->setValue(m_pChartHSB->value() + w / 4);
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
    // Runs before the checks, so the drop frame is cleared whichever way the method ends.
    ChartDragLeave();
    if (!e->source()) {
        refuse(e);
        return;
    }
    const QMimeData* mime = e->mimeData();
    const QPoint point = whole(e->position());
    if (mime && mime->hasFormat(KvMimeType::Cell) && namedSource(e)) {
        TKVItemFromPointResult hit;
        if (ItemFromChartPoint(point, hit, false) && hit.item && hit.item->Part &&
            KvCanSetAttribute(hit.item->Part->type, KvAttributeKind::CELL)) {
            // The cell list keys its whole selection; another list keys the cell dragged.
            std::vector<KvCell*> cells;
            celllistWidget* list = celllistWidget::m_pForm;
            if (list && e->source() == list->listBox())
                cells = list->selectedCells();
            else if (KvCell* cell = readExternal(e).cell)
                cells.push_back(cell);
            // Reached when the cell list has nothing selected or the payload names no cell of this
            // project.
            if (cells.empty()) {
                refuse(e);
                return;
            }
            setCells(cells, hit.item->Part, hit.frame);
            e->accept();
            return;
        }
    }
    // The source can be dereferenced here because a null one was refused above.
    qDebug().noquote() << e->source()->objectName();
    if (!namedSource(e) || fromListBox(e) || isPartDragText(e)) {
        refuse(e);
        return;
    }
    if (!mime || !mime->hasFormat(KvMimeType::Tmplate)) {
        if (!m_bKeyDragging || e->source() != this) {
            refuse(e);
            return;
        }
        TKVItemFromPointResult hit;
        if (!ItemFromChartPoint(point, hit, false) || !hit.item)
            return;
        // With nothing selected, the key under the mouse press is the one to move. It has to be
        // put into the selection first, because MoveKeyframe is given just the two frames and the
        // modifier flags.
        if (m_Sel.chartAttrMode) {
            if (m_Sel.attrCells.empty() && m_LastChartPress.attribute != -1)
                m_Sel.attrCells.emplace(static_cast<KvAttributeKind>(m_LastChartPress.attribute), m_nPressTime);
        } else if (m_Sel.partCells.empty() && m_LastChartPress.item && isAlive(m_LastChartPress.item)) {
            // The pressed row may have been removed during the drag, so isAlive is asked before it
            // joins the selection.
            m_Sel.partCells.emplace(m_LastChartPress.item, m_nPressTime);
        }
        // Control and Alt count as they are at the drop, not as they were at the press.
        const Qt::KeyboardModifiers held = e->modifiers();
        gModelController.MoveKeyframe(m_nPressTime, hit.frame, held.testFlag(Qt::ControlModifier),
                                      held.testFlag(Qt::AltModifier));
        e->accept();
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
    // Beside the rows or past the last frame nothing is inserted.
    if (ItemFromChartPoint(point, hit, false) && hit.item)
        insertAttrs(t, hit);
    e->setDropAction(Qt::CopyAction);
    e->accept();
}
