// The time line's tree input: row and attribute-line clicks, the visibility and lock buttons,
// the fold marks, panning, the wheel, the keys, the part drag, the rename triggers and the
// tree's context menu.

#include "views/timeline/framecontrolfloating.h"

#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "edit/controllers/viewcontroller.h"
#include "model/anim/animation.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/timeline/fmxcanvas.h"

#include <QDrag>
#include <QPointer>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Optional hook; while it is null, only the middle button pans.
KvTimelineSpaceHeld gSpaceHeld = nullptr;

const KvFrameControlViewSettings* viewSettings()
{
    KvOption* option = KvOption::getInstance();
    return option ? &option->frameControlViewSettings : nullptr;
}

// Without an option object the trigger is "doubleClick". The stored text is compared as it stands,
// so a value other than "doubleClick" or "singleClick" means that no click starts a rename.
std::string renameTrigger()
{
    const KvFrameControlViewSettings* s = viewSettings();
    return s ? s->extraRenameTrigger : std::string("doubleClick");
}

bool ignoresTree(Qt::MouseButton button)
{
    KvOption* option = KvOption::getInstance();
    if (!gController.getProject() || (option && option->layoutViewSettings.manualWeight))
        return true;
    KvProject* project = gController.getProject();
    KvAnimation* animation = project->currentAnimation();
    // A sequence animation refuses left and right presses but lets the middle button through, so
    // the tree can still be panned there.
    return (button == Qt::LeftButton || button == Qt::RightButton) && animation &&
           animation->isSequence();
}


// A release counts as a click only if all of this matches the press. The same row hit on its title
// instead of its icon is already a different hit.
bool sameHit(const TKVItemFromPointResult& a, const TKVItemFromPointResult& b)
{
    return a.item == b.item && a.onShowButton == b.onShowButton && a.onLockButton == b.onLockButton &&
           a.onExpandButton == b.onExpandButton && a.onAttrLinesButton == b.onAttrLinesButton &&
           a.onIcon == b.onIcon && a.onTitle == b.onTitle && a.attribute == b.attribute;
}

// Bones, meshes, constraints and bone points go only with their own kind (bone points may
// follow bones); ordinary parts may follow any of them.
bool draggableTogether(const std::list<TKVItem*>& rows)
{
    enum Category { unset, bone, mesh, constraint, bonePoint, other };
    Category category = unset;
    for (const TKVItem* row : rows) {
        const KvPartType type = row->Part ? row->Part->type : KvPartType::null;
        // Claims the drag for one category: it succeeds for the first row or when the category is
        // already the same, and fails on a mixture.
        auto own = [&](Category c) {
            if (category != unset && category != c)
                return false;
            category = c;
            return true;
        };
        switch (type) {
        case KvPartType::armature:
            if (!own(bone))
                return false;
            break;
        case KvPartType::mesh:
            if (!own(mesh))
                return false;
            break;
        case KvPartType::constraint:
        case KvPartType::transform_constraint:
            if (!own(constraint))
                return false;
            break;
        case KvPartType::bonepoint:
            // Behind bones the category stays bone, so further bones may still follow the bone
            // point.
            if (category == unset)
                category = bonePoint;
            else if (category != bone)
                return false;
            break;
        default:
            // Ordinary parts, and rows without a part, accept whatever came before but leave the
            // category at other, which the special kinds then refuse. The order of the rows
            // therefore matters: a mesh followed by an ordinary part passes, the reverse does not.
            category = other;
            break;
        }
    }
    return true;
}

} // namespace

bool TFrameControlFloatingWidget::startsPan(Qt::MouseButton button)
{
    return button == Qt::MiddleButton || (button == Qt::LeftButton && gSpaceHeld && gSpaceHeld());
}

// Notes the press point and both scroll values, from which panTo works out each later position.
// Rows always scroll by the tree's vertical bar, whichever view is panned; only the column bar is
// passed in.
void TFrameControlFloatingWidget::beginPan(QWidget* view, QScrollBar* columns, QPoint at)
{
    m_PanStart = at;
    m_nPanHStart = columns->value();
    m_nPanVStart = m_pTreeVSB->value();
    m_bMouseDown = true;
    view->setCursor(Qt::ClosedHandCursor);
}

// The content follows the pointer, so the bars go the other way: from a column value of 100,
// dragging 30 pixels to the right gives 70. Measuring from the press point instead of the last
// move means that nothing is lost while a bar sits at its limit.
void TFrameControlFloatingWidget::panTo(QWidget* view, QScrollBar* columns, float x, float y)
{
    view->setCursor(Qt::ClosedHandCursor);
    if (columns->isEnabled())
        columns->setValue(m_nPanHStart - (static_cast<int>(x) - m_PanStart.x()));
    if (m_pTreeVSB->isEnabled())
        m_pTreeVSB->setValue(m_nPanVStart - (static_cast<int>(y) - m_PanStart.y()));
    m_pChart->update();
}

KvTimelineSpaceHeld KvSetTimelineSpaceHeld(KvTimelineSpaceHeld hook)
{
    return std::exchange(gSpaceHeld, hook);
}

void TFrameControlFloatingWidget::stopRenameClick()
{
    m_ClickTimer.stop();
    m_pPendingRenamePart = nullptr;
}

// Carries out the single-click rename armed by treeRowClick, provided the clicked part is still
// the project's current one. The stored pointer is only compared here, never read through, and it
// is cleared before the dispatch so that one click gives one rename.
void TFrameControlFloatingWidget::onClickTimerTimeout()
{
    KvPart* part = std::exchange(m_pPendingRenamePart, nullptr);
    m_ClickTimer.stop();
    KvProject* project = gController.getProject();
    if (project && part && project->currentPart() == part)
        KvCommand::dispatch(this, QStringLiteral("RenamePart"), QString());
}

void TFrameControlFloatingWidget::makeRowCurrent(TKVItem* row)
{
    if (!row)
        return;
    // m_bUpdatingCurrent is on during the controller calls but back at its earlier value for the
    // unfolding between them, which thus runs as it would outside this function. The attribute
    // comes last, so the row ends up current without a line of its own.
    const bool guard = std::exchange(m_bUpdatingCurrent, true);
    gController.SetCurrentPart(row->Part, -1, false);
    gController.ChangeCurrentCellReferencedFromPart(row->Part);
    m_bUpdatingCurrent = guard;
    TreeExpandActivePartAttributeLinesOnly();
    const bool again = std::exchange(m_bUpdatingCurrent, true);
    gController.SetCurrentAttribute(KvAttributeKind::invalid, false, false, false);
    m_bUpdatingCurrent = again;
}

void TFrameControlFloatingWidget::makeNothingCurrent()
{
    const bool guard = std::exchange(m_bUpdatingCurrent, true);
    gController.SetCurrentPart(nullptr, -1, false);
    gController.SetCurrentAttribute(KvAttributeKind::invalid, false, false, false);
    m_bUpdatingCurrent = guard;
}

// ---- press

void TFrameControlFloatingWidget::TreeMouseDown(QObject*, Qt::MouseButton button, int modifiers,
                                                float x, float y, bool doubleClick)
{
    // A left press on a row only records what was hit. The click is carried out by TreeMouseUp,
    // unless a move beyond the threshold turns the press into a drag first.
    if (ignoresTree(button))
        return;
    m_LastButton = button;
    m_nLastModifiers = modifiers;
    m_LastPos = QPointF(x, y);
    const QPoint at(static_cast<int>(x), static_cast<int>(y));
    // Keeps what the release and the drag need later: the position, the hit and a copy of the row
    // for the drag picture. The hit must have a row, since it is copied through the pointer.
    auto remember = [&](const TKVItemFromPointResult& hit) {
        m_TreePressPos = QPointF(x, y);
        m_TreePressHit = hit;
        m_pPressedItemCopy = std::make_unique<TKVItem>(*hit.item);
        m_bTreeDragging = false;
        m_bTreePressPending = true;
    };
    // Tested before the left button, because a left press also pans while the hook reports space
    // as held.
    if (startsPan(button)) {
        m_bTreePanning = true;
        beginPan(m_pTree, m_pTreeHSB, at);
        return;
    }
    if (button == Qt::LeftButton) {
        TKVItemFromPointResult hit;
        // A press beside the rows clears the selection at once instead of on release. Buffers are
        // redrawn only if some row was selected, and the controller is told only if a row was
        // active.
        if (!ItemFromTreePoint(at, hit, false)) {
            m_Sel.anchor = nullptr;
            bool changed = false;
            KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& r) {
                // The old state has to be read before the next line clears it.
                changed = changed || r.selected;
                r.selected = false;
            });
            if (changed) {
                UpdateTreeBuffer(nullptr, false);
                UpdateChartBuffer(nullptr, false);
                RepaintAll();
            }
            if (m_Sel.active) {
                m_Sel.active = nullptr;
                makeNothingCurrent();
            }
            return;
        }
        remember(hit);
        m_bMouseDown = true;
        if (!doubleClick)
            return;
        KvProject* project = gController.getProject();
        KvPart* current = project ? project->currentPart() : nullptr;
        const KvFrameControlViewSettings* s = viewSettings();
        // Looks at the project's current part, not at the row under the pointer. An instance runs
        // the jump command instead of a rename, also when there are no settings to ask.
        if (current && current->type == KvPartType::instance && (!s || s->jumpToSourceAnimeByDoubleClick)) {
            KvCommand::dispatch(this, QStringLiteral("JumpToSourceAnime"), QString());
            return;
        }
        // A second quick click on one of the row's buttons belongs to that button and must not
        // start a rename.
        if (!hit.onShowButton && !hit.onLockButton && !hit.onExpandButton && !hit.onAttrLinesButton &&
            renameTrigger() == "doubleClick") {
            stopRenameClick();
            KvCommand::dispatch(this, QStringLiteral("RenamePart"), QString());
        }
        return;
    }
    if (button == Qt::RightButton) {
        TKVItemFromPointResult hit;
        if (!ItemFromTreePoint(at, hit, false))
            return;
        remember(hit);
        // The click is carried out during the press, so that the selection is up to date when the
        // menu opens. This also uses up the pending press, and the real release then finds none to
        // act on.
        TreeMouseUp(nullptr, Qt::RightButton, modifiers, x, y);
        ShowTreeContext();
    }
}

// ---- move

void TFrameControlFloatingWidget::TreeMouseMove(QObject*, int modifiers, float x, float y)
{
    // The distance is horizontal plus vertical, so 2 pixels across and 2 down already cancel the
    // waiting rename.
    if (m_ClickTimer.isActive() &&
        std::abs(x - m_PendingRenamePos.x()) + std::abs(y - m_PendingRenamePos.y()) >= 4)
        stopRenameClick();
    m_nLastModifiers = modifiers;
    m_LastPos = QPointF(x, y);
    if (m_bTreePanning) {
        panTo(m_pTree, m_pTreeHSB, x, y);
        return;
    }
    // A press on a shown attribute line never turns into a part drag.
    if (!m_bTreePressPending || (m_TreePressHit.attribute != -1 && m_bShowAttrLines))
        return;
    // Each axis is measured on its own, so a diagonal move can be a little longer than the
    // threshold and still count as a click.
    if (std::abs(x - m_TreePressPos.x()) <= m_DragStartThreshold &&
        std::abs(y - m_TreePressPos.y()) <= m_DragStartThreshold)
        return;
    startTreeDrag();
}

void TFrameControlFloatingWidget::startTreeDrag()
{
    TKVItem* pressed = m_TreePressHit.item;
    // The rows may have been rebuilt since the press, so the stored pointer is checked before
    // anything is read through it.
    if (!pressed || !isAlive(pressed))
        return;
    if (!pressed->selected) {
        // Dragging a row that is not selected selects it first, like a click without modifiers.
        // The hit is copied because treeRowClick takes it by reference, and the member could
        // change during that call.
        const TKVItemFromPointResult hit = m_TreePressHit;
        treeRowClick(Qt::LeftButton, 0, hit, m_TreePressPos);
        m_bMouseDown = true;
    }
    std::list<TKVItem*> rows;
    GetSelectedItems(rows);
    // A selection that includes the root row is not dragged at all.
    if (std::find(rows.begin(), rows.end(), m_pRootItem.get()) != rows.end())
        return;
    // Rows below another selected row travel with it, so only the topmost ones are kept and tested
    // for their kind.
    ExcludeChildrenFromItemList(rows);
    if (rows.empty() || !draggableTogether(rows))
        return;

    // One row high and as wide as the tree, but at least one pixel, since an image of zero width
    // would be null.
    QImage image(std::max(1, m_pTree->width()), TKVItem::ItemHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (m_pPressedItemCopy) {
        // Drawn from the copy made at the press, so the picture shows the row as it was before the
        // click above could change it. The canvas goes out of scope before the image is read
        // below.
        TKVItem& copy = *m_pPressedItemCopy;
        FMXCanvas canvas(&image);
        const QRect rect(0, 0, image.width(), TKVItem::ItemHeight);
        const QRect title = copy.titleRect.translated(copy.level * TKVItem::TreeLevelWidth, 0);
        copy.DrawTreeItem(&canvas, rect, rect, title, rect, rect, true);
    }
    // Set before the drag runs, because exec returns only when the drag is over. Until then a
    // release reaching TreeMouseUp is ignored, and with the pending press gone it cannot become a
    // click afterwards either.
    m_bTreeDragging = true;
    m_pDragTargetItem = nullptr;
    m_nDropPosition = -1;
    m_nDropCursorMode = -1;
    m_bTreePressPending = false;

    QPixmap pixmap(image.size());
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, image);
    }
    auto* drag = new QDrag(this);
    m_pOwnDrag = drag;
    drag->setObjectName(QStringLiteral("Part"));
    drag->setDragCursor(QPixmap(QStringLiteral(":/FCC/FcCursorDragMove")), Qt::MoveAction);
    auto* mime = new QMimeData;
    mime->setData(KvMimeType::Part, QByteArray());
    mime->setText(QStringLiteral("BrixolKelvora7:hierarchy:PartDrag:"));
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(pixmap.width(), pixmap.height() / 2));
    // Qt deletes a drag it ran once its loop is left; an event pass may do that before here.
    const QPointer<QDrag> running(drag);
    // A set treeDragExec takes the place of Qt's drag loop; the cleanup after it is the same for
    // both.
    if (treeDragExec)
        treeDragExec(*drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    m_pOwnDrag = nullptr;
    if (running)
        running->deleteLater();
    m_bTreeDragging = false;
    m_bMouseDown = false;
    m_pTree->update();
}

// ---- release

void TFrameControlFloatingWidget::TreeMouseUp(QObject*, Qt::MouseButton button, int modifiers,
                                              float x, float y)
{
    KvOption* option = KvOption::getInstance();
    if (!gController.getProject() || (option && option->layoutViewSettings.manualWeight))
        return;
    // Comes before the sequence test, so a release refused there still cancels a waiting rename. A
    // click that is to rename arms the timer anew in treeRowClick.
    stopRenameClick();
    if (ignoresTree(button))
        return;
    if (m_bTreePanning) {
        m_bTreePanning = false;
        m_pTree->unsetCursor();
    }
    m_bMouseDown = false;
    // Read and cleared together, so one press gives at most one click. Sliding from a button to
    // another place before letting go gives none, as the hits then differ.
    const bool pending = std::exchange(m_bTreePressPending, false);
    if (m_bTreeDragging || !pending)
        return;
    TKVItemFromPointResult hit;
    if (!ItemFromTreePoint(QPoint(static_cast<int>(x), static_cast<int>(y)), hit, false) ||
        !sameHit(hit, m_TreePressHit))
        return;
    treeRowClick(button, modifiers, hit, QPointF(x, y));
}

// The common end of the tree's clicks. wholeContent counts only together with rowsChanged; the
// fold marks pass false because they have already called UpdateContent themselves. The chart
// selection is cleared before the listener is called, so it hears of the state after the click.
void TFrameControlFloatingWidget::treeClickTail(bool rowsChanged, bool wholeContent)
{
    if (rowsChanged) {
        if (wholeContent) {
            UpdateContent(false, false, false);
        } else {
            UpdateTreeBuffer(nullptr, false);
            UpdateChartBuffer(nullptr, false);
        }
    }
    ClearChartSelection();
    if (onChartSelectionChange)
        onChartSelectionChange(m_Sel.partCells, m_Sel.attrCells);
    RepaintAll();
    UpdateSelectionStatus();
}

// Handles one click in order of precedence: the fold mark, the line-fold mark, the visibility or
// lock button, an attribute line, then the row itself. The marks and buttons answer only to the
// left button, so a right click on them falls through to line or row selection.
void TFrameControlFloatingWidget::treeRowClick(Qt::MouseButton button, int modifiers,
                                               const TKVItemFromPointResult& hit, QPointF at)
{
    TKVItem* row = hit.item;
    const bool left = button == Qt::LeftButton;
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const KvFrameControlViewSettings* s = viewSettings();

    if (left && hit.onExpandButton) {
        const bool folded = !row->childrenFolded;
        KvTimelineSetChildrenFolded(*row, folded);
        // The selected rows take over the clicked row's new state instead of being flipped one by
        // one, so a mixed selection ends up alike.
        if (row->selected)
            KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& r) {
                if (r.selected)
                    KvTimelineSetChildrenFolded(r, folded);
            });
        UpdateContent(false, false, false);
        treeClickTail(false, true);
        if (folded) {
            TKVItem* active = m_Sel.active;
            // Folding can hide the active row, which shows in its direct parent being folded. The
            // climb starts at the clicked row and goes up while the parent is folded, and the part
            // of the row where it stops becomes current.
            if (!active || (active != m_pRootItem.get() && active->parent && active->parent->childrenFolded)) {
                TKVItem* shown = row;
                while (shown != m_pRootItem.get() && shown->parent && shown->parent->childrenFolded)
                    shown = shown->parent;
                gController.SetCurrentPart(shown->Part, -1, false);
            }
            gViewController.UpdateLayuotSelection();
        }
        return;
    }
    if (left && hit.onAttrLinesButton && m_bShowAttrLines) {
        const bool folded = !row->attributeLinesFolded;
        KvTimelineSetLinesFolded(*row, folded);
        // The lines of the active row are about to disappear, so line selection ends and the row
        // as a whole becomes active.
        if (folded && row == m_Sel.active) {
            m_Sel.endAttrLineMode();
            SetActiveItem(true, m_Sel.active, -1);
        }
        if (s && s->expandActiveAttributeLineOnly) {
            // In this mode the clicked row becomes active first, because the unfolding below works
            // on the active part. Folding then folds the attribute lines of all rows.
            if (row != m_Sel.active) {
                SetActiveItem(true, row, -1);
                gController.SetCurrentPart(row->Part, -1, false);
                gController.ChangeCurrentCellReferencedFromPart(row->Part);
            }
            if (!row->attributeLinesFolded)
                TreeExpandActivePartAttributeLinesOnly();
            else
                TreeFoldAllAttributeLines();
        } else if (row->selected) {
            KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& r) {
                if (r.selected)
                    KvTimelineSetLinesFolded(r, folded);
            });
        }
        UpdateContent(false, false, false);
        treeClickTail(false, true);
        return;
    }
    const bool lock = left && hit.onLockButton && m_bShowLockButtons;
    if (lock || (left && hit.onShowButton)) {
        // Lock and visibility differ only in this step; which rows are reached is worked out the
        // same way for both.
        auto apply = [&](TKVItem& r, bool on) {
            if (lock) {
                r.locked = on;
                r.SetPartsLock(on);
            } else {
                applyVisibility(r, on);
            }
        };
        // The new value comes from the clicked row alone and is given to all rows reached. Control
        // changes just that row, Shift the range up to it, and a plain click the selected rows
        // with their children.
        const bool value = lock ? !row->locked : !row->visible;
        if (control) {
            apply(*row, value);
        } else if (shift) {
            // The range starts at the anchor, else at the active row, else at the root.
            TKVItem* start = m_Sel.anchor ? m_Sel.anchor : m_Sel.active ? m_Sel.active : m_pRootItem.get();
            std::set<TKVItem*> rows;
            GetBetweenItems(rows, start, row);
            // Gathers the changes of the whole loop in one undo group.
            KvUndoGroupScope group;
            for (TKVItem* r : rows)
                apply(*r, value);
        } else {
            // A button on an unselected row moves the selection there first, so that the click
            // does not act on rows elsewhere.
            if (!row->selected) {
                SetActiveItem(true, row, -1);
                gController.SetCurrentPart(row->Part, -1, false);
                gController.ChangeCurrentCellReferencedFromPart(row->Part);
                TreeExpandActivePartAttributeLinesOnly();
            }
            std::set<TKVItem*> rows;
            GetSelectedAndChildrenItems(rows);
            KvUndoGroupScope group;
            for (TKVItem* r : rows)
                apply(*r, value);
        }
        // Locking refreshes the whole content, while a change of visibility only redraws the row
        // buffers.
        treeClickTail(true, lock);
        return;
    }

    KvTimelineClick click;
    click.left = left;
    click.control = control;
    click.shift = shift;
    click.renameOnSingleClick = renameTrigger() == "singleClick";
    if (hit.attribute != -1) {
        const auto kind = static_cast<KvAttributeKind>(hit.attribute);
        // The click function updates m_Sel itself and reports what changed. Part and cell are
        // passed on only when the active row is another one, but the attribute is always set,
        // since the line can change within the same row.
        const KvTimelineClickResult r =
            KvTimelineAttrLineClick(m_Sel, m_pRootItem.get(), row, kind, click, m_bLastClickOnPartRow);
        treeClickTail(true, false);
        const bool guard = std::exchange(m_bUpdatingCurrent, true);
        if (r.activeChanged) {
            gController.SetCurrentPart(row->Part, -1, false);
            gController.ChangeCurrentCellReferencedFromPart(row->Part);
        }
        gController.SetCurrentAttribute(static_cast<KvAttributeKind>(m_Sel.activeAttr), false, true, false);
        m_bUpdatingCurrent = guard;
        if (r.activeChanged)
            TreeExpandActivePartAttributeLinesOnly();
        return;
    }
    const KvTimelineClickResult r =
        KvTimelineRowClick(m_Sel, m_pRootItem.get(), row, click, m_bLastClickOnPartRow);
    // Stopping comes before arming, so a result that asks for both leaves a fresh timer running.
    if (r.stopRename)
        stopRenameClick();
    if (r.armRename) {
        m_pPendingRenamePart = row->Part;
        m_PendingRenamePos = at;
        // The rename waits 250 ms, during which a further release, a move of four pixels, a key
        // press or leaving the tree cancels it.
        m_ClickTimer.start(250);
    }
    treeClickTail(r.rowsChanged, false);
    // Clearing takes precedence over making current. The row passed on is the active one after the
    // click, which need not be the clicked one.
    if (r.clearCurrent)
        makeNothingCurrent();
    else if (r.makeCurrent)
        makeRowCurrent(m_Sel.active);
}

// ---- wheel

void TFrameControlFloatingWidget::TreeMouseWheel(QObject*, int modifiers, int delta, bool& handled)
{
    if (delta == 0)
        return;
    // Set even if neither bar can move, so only a turn with a delta of 0 leaves the flag
    // untouched.
    handled = true;
    const int sign = delta > 0 ? -1 : 1;
    QScrollBar* rows = m_pTreeVSB->isEnabled() ? m_pTreeVSB : nullptr;
    QScrollBar* columns = m_pTreeHSB->isEnabled() ? m_pTreeHSB : nullptr;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Shift prefers the columns and a plain turn the rows, each falling back on the other bar when
    // its own is disabled. With only the column bar enabled, a plain turn scrolls sideways.
    QScrollBar* bar = shift ? (columns ? columns : rows) : (rows ? rows : columns);
    if (!bar)
        return;
    // The step is three rows or 15 units sideways whatever the size of delta; only its sign is
    // used.
    const int step = bar == m_pTreeVSB ? 3 * TKVItem::ItemHeight : 15;
    bar->setValue(bar->value() + sign * step);
}

// ---- keys

void TFrameControlFloatingWidget::KeyDown(QKeyEvent* event) { (void)event->modifiers(); }

// Moves one step through the rows and their unfolded attribute lines as if they were one list.
// With lines x and y on row A above row B, Down goes A, x, y, B, and Up returns through y, x, A.
// Needs an active row, which TreeKeyDown checks.
bool TFrameControlFloatingWidget::treeKeyUpDown(bool up)
{
    TKVItem* active = m_Sel.active;
    m_Sel.anchor = nullptr;
    if (!m_Sel.attrLineMode)
        KvTimelineEachRow(m_pRootItem.get(), [](TKVItem& r) { r.selected = false; });
    auto lineKinds = [](const TKVItem& row) {
        std::vector<KvAttributeKind> kinds;
        for (const auto& line : row.AttrsMerged)
            kinds.push_back(line.first);
        return kinds;
    };
    // Finds a neighbour by hit-testing a point just inside the active row's indent, so rows that
    // are folded away need no special care. Null when the point meets no row.
    auto rowAt = [&](int y) -> TKVItem* {
        TKVItemFromPointResult hit;
        return ItemFromTreePoint(QPoint(active->level * TKVItem::TreeLevelWidth + 1, y), hit, true) ? hit.item : nullptr;
    };
    auto onlyRow = [&](TKVItem* row) {
        KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& r) { r.selected = &r == row; });
        m_Sel.active = row;
    };
    // partToo is for a step onto a line of another row, where the part has to change along with
    // the attribute.
    auto makeAttrCurrent = [&](TKVItem* row, int kind, bool partToo) {
        const bool guard = std::exchange(m_bUpdatingCurrent, true);
        KvProject* project = gController.getProject();
        if (partToo && project && project->currentPart() != row->Part)
            gController.SetCurrentPart(row->Part, -1, false);
        gController.SetCurrentAttribute(static_cast<KvAttributeKind>(kind), false, true, false);
        m_bUpdatingCurrent = guard;
    };
    // Selects exactly one line. It leaves m_Sel.active alone, so a caller that moves to another
    // row must call onlyRow first; calling it afterwards would be too late for the active row.
    auto lineMode = [&](TKVItem* row, KvAttributeKind kind) {
        m_Sel.attrLineMode = true;
        m_Sel.treeAttrs = {kind};
        m_Sel.activeAttr = m_Sel.anchorAttr = static_cast<int>(kind);
        row->selected = true;
    };
    auto toRow = [&](TKVItem* row) {
        if (!row)
            return;
        // Compared with the row active when the key came in; the controller is told only of a real
        // change.
        const bool differs = row != active;
        onlyRow(row);
        if (differs) {
            const bool guard = std::exchange(m_bUpdatingCurrent, true);
            gController.SetCurrentPart(row->Part, -1, false);
            gController.SetCurrentAttribute(KvAttributeKind::invalid, false, false, false);
            m_bUpdatingCurrent = guard;
        }
        SetActiveItem(true, row, -1);
    };
    // The laid-out rectangle starts one pixel above the row's first line.
    const int top = active->treeRect.top() + 1;
    const std::vector<KvAttributeKind> kinds = lineKinds(*active);
    if (m_Sel.attrLineMode && !kinds.empty()) {
        active->selected = true;
        const auto it = std::find(kinds.begin(), kinds.end(), static_cast<KvAttributeKind>(m_Sel.activeAttr));
        m_Sel.treeAttrs.clear();
        // The active kind has no line in this row, so the step starts over at the row's first
        // line.
        if (it == kinds.end()) {
            lineMode(active, kinds.front());
            // The part stays the same here, so only the attribute is made current.
            makeAttrCurrent(active, static_cast<int>(kinds.front()), false);
        } else if (up && it == kinds.begin()) {
            m_Sel.endAttrLineMode();
            const bool guard = std::exchange(m_bUpdatingCurrent, true);
            gController.SetCurrentPart(active->Part, -1, false);
            gController.SetCurrentAttribute(KvAttributeKind::invalid, false, false, false);
            m_bUpdatingCurrent = guard;
            SetActiveItem(true, active, -1);
        } else if (!up && std::next(it) == kinds.end()) {
            m_Sel.endAttrLineMode();
            active->selected = false;
            // The next row begins below the active row's full height, lines included. If there is
            // none, the row itself is selected in place of its last line.
            TKVItem* below = rowAt(top + active->CalcTreeTotalHeight());
            if (below) {
                onlyRow(below);
                makeRowCurrent(below);
                SetActiveItem(true, below, -1);
            } else {
                active->selected = true;
                SetActiveItem(true, active, -1);
            }
        } else {
            const KvAttributeKind next = up ? *std::prev(it) : *std::next(it);
            lineMode(active, next);
            makeAttrCurrent(active, static_cast<int>(next), false);
        }
    } else if (up) {
        // One row height further up lies either the row above or, if its lines are unfolded, the
        // last of them. In that case the step ends on that line and not on its row.
        TKVItem* above = rowAt(top - TKVItem::ItemHeight);
        if (above && above != active && m_bShowAttrLines && !above->attributeLinesFolded &&
            !above->AttrsMerged.empty()) {
            onlyRow(above);
            const KvAttributeKind last = std::prev(above->AttrsMerged.end())->first;
            lineMode(above, last);
            makeAttrCurrent(above, static_cast<int>(last), true);
        } else if (above) {
            toRow(above);
        }
    } else {
        if (m_bShowAttrLines && !active->attributeLinesFolded && !kinds.empty()) {
            lineMode(active, kinds.front());
            makeAttrCurrent(active, static_cast<int>(kinds.front()), false);
        } else {
            toRow(rowAt(top + active->CalcTreeTotalHeight()));
        }
    }
    UpdateTreeBuffer(nullptr, false);
    UpdateChartBuffer(nullptr, false);
    RepaintAll();
    // Read again from m_Sel, because the local active still points to the row the step started
    // from.
    TreeEnsureVisible(m_Sel.active, static_cast<KvAttributeKind>(m_Sel.activeAttr));
    return true;
}

int TFrameControlFloatingWidget::TreeKeyDown(QKeyEvent* event)
{
    if (!gController.getProject())
        return 0;
    stopRenameClick();
    const int key = event->key();
    const auto modifiers = event->modifiers();
    TKVItem* active = m_Sel.active;
    if (KvKeyBindController::isNativeRenameKey(static_cast<Qt::Key>(key), modifiers)) {
        if (active)
            KvCommand::dispatch(this, QStringLiteral("RenamePart"), QString());
        return 0;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && active) {
        // Qt usually reports Shift+Tab as Key_Backtab, so both forms count as moving out.
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        std::list<TKVItem*> rows;
        GetSelectedItems(rows);
        // Rows below another selected row are left out; they move with it and keep their place
        // inside it.
        ExcludeChildrenFromItemList(rows);
        bool moved = false;
        // Parts keep their place on the canvas only while its mode keeps parents' transforms.
        LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent();
        const bool parental = core ? core->GetMode().isParentalRelation() : true;
        {
            // The braces end the undo group before the content is refreshed, so it spans only the
            // moves.
            KvUndoGroupScope group;
            for (TKVItem* row : rows) {
                KvPart* part = row->Part;
                if (!part)
                    continue;
                TKVItem* parentRow = row->parent;
                if (!back) {
                    // Tab moves the part into the sibling just before it: with A, B and C under
                    // one parent, C goes into B. The search stops at the row itself, so a first
                    // child finds no sibling and stays, as does a part the sibling cannot take.
                    TKVItem* previous = nullptr;
                    if (parentRow)
                        for (auto& child : parentRow->children) {
                            if (child.get() == row)
                                break;
                            previous = child.get();
                        }
                    if (!previous || !previous->Part || !isEnablePartDropFunction(previous->Part, part->type))
                        continue;
                    gModelController.MoveParts(previous->Part, KvNodeOffset::cbtm, parental, {part});
                } else {
                    // Moving out places the part next to its present parent, so it is the
                    // grandparent that must accept its type. A row without a grandparent stays
                    // where it is.
                    TKVItem* grand = parentRow ? parentRow->parent : nullptr;
                    if (!grand || !grand->Part || !isEnablePartDropFunction(grand->Part, part->type))
                        continue;
                    gModelController.MoveParts(parentRow->Part, KvNodeOffset::next, parental, {part});
                }
                moved = true;
            }
        }
        // Waits until the loop is over, because the list holds pointers to rows that a refresh
        // could replace. If nothing moved, the tree is left as it is.
        if (moved) {
            UpdateContent(true, true, false);
            if (m_Sel.active)
                TreeEnsureVisible(m_Sel.active, KvAttributeKind::invalid);
        }
        return 0;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && active) {
        // Left folds and Right unfolds: the attribute lines with Shift, otherwise the children. A
        // row without children, or already in the wanted state, is not folded again.
        const bool fold = key == Qt::Key_Left;
        if (modifiers & Qt::ShiftModifier)
            KvTimelineSetLinesFolded(*active, fold);
        else if (!active->children.empty() && active->childrenFolded != fold)
            KvTimelineSetChildrenFolded(*active, fold);
        UpdateContent(false, false, false);
        return 0;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && active)
        treeKeyUpDown(key == Qt::Key_Up);
    return 0;
}

void TFrameControlFloatingWidget::TreeMouseLeave(QObject*) { stopRenameClick(); }

void TFrameControlFloatingWidget::ShowTreeContext()
{
    // On a right press the click has already been carried out, so the current part read here
    // reflects it. Without a project null is passed on.
    KvProject* project = gController.getProject();
    FrameControlFucntionButtonShow(project ? project->currentPart() : nullptr);
    KvGUI::ShowPopupMenu(QStringLiteral("FrameControlTreeContextMenu"), this);
}
