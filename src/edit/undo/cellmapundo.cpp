/*
 * Turns edits of a cell map, its cells and its image into objects that can be performed and undone
 * repeatedly. The constructors read what undo will need from the model as it stands (followers,
 * list orders, copies of settings, image paths), so an object has to be performed on the state it
 * was made from. Perform and deperform change the map, and onRequestUpdates then asks
 * KvUndoUpdater for the matching redraws. A cell that is out of its map belongs to the undo object
 * holding it, and the add and remove destructors decide by isPerformed() whether to delete it.
 */
#include "edit/undo/cellmapundo.h"

#include "edit/undo/objectundo.h"
#include "edit/undo/undochildren.h"
#include "edit/undo/undoupdater.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/project/project.h"

#include <algorithm>
#include <set>

namespace {

// The cell name an emitter draws with; undo and redo follow a cell rename with it.
class EmitterCellNameUndo : public KvUndoObject {
public:
    // The names are copied, but the behavior is only pointed to and has to outlive this object.
    EmitterCellNameUndo(KvEffectBehavior* behavior, std::string oldName, std::string newName)
        : m_behavior(behavior), m_old(std::move(oldName)), m_new(std::move(newName))
    {
    }
    void onPerform() override { m_behavior->cellName = m_new; }
    void onDeperform() override { m_behavior->cellName = m_old; }

private:
    KvEffectBehavior* m_behavior;
    std::string m_old;
    std::string m_new;
};

} // namespace

// ---- adding

KvCellMapAddCellUndo::KvCellMapAddCellUndo(KvCellMap* cellMap, const KvCell* source,
                                           KvCell* before)
    : m_cellMap(cellMap), m_cell(new KvCell), m_before(before)
{
    if (source)
        m_cell->copySettingsFrom(*source);
    // The copied name may be empty; the map's name then fills in, and the name that results is
    // made unique last.
    if (m_cell->name().empty())
        m_cell->setName(cellMap->name());
    // Chosen now and not at perform, so every redo files the cell under the same name.
    m_cell->setName(cellMap->getUniqueCellName(m_cell->name()));
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dstMap", static_cast<const KvAtom*>(cellMap))
            .add("src", static_cast<const KvAtom*>(source))
            .add("to", static_cast<const KvAtom*>(before))
            .add("oNewCell", static_cast<const KvAtom*>(m_cell));
}

KvCellMapAddCellUndo::~KvCellMapAddCellUndo()
{
    // Before perform and after an undo the cell is in no map and only this object can delete it;
    // once performed it belongs to the map.
    if (!isPerformed())
        delete m_cell;
}

void KvCellMapAddCellUndo::onPerform()
{
    // The same cell object goes in at every redo, so other undo objects that point to it stay
    // valid.
    m_cellMap->addCell(m_cell, m_before);
    m_cell->calcUvs();
    KvUndoUpdater::requestChangeCurrentCell(m_cell);
}

void KvCellMapAddCellUndo::onDeperform() { m_cellMap->removeCell(m_cell); }

void KvCellMapAddCellUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRebuildCellList(m_cellMap);
    KvUndoUpdater::requestRedrawAnime(0xFFFFFFFE);
}

// ---- removing

KvCellMapRemoveCellUndo::KvCellMapRemoveCellUndo(KvCellMap* cellMap, KvCell* cell,
                                                 KvCell* current)
    : m_cellMap(cellMap), m_cell(cell), m_current(current), m_follower(cellMap->nextCell(cell))
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dstMap", static_cast<const KvAtom*>(cellMap))
            .add("cell", static_cast<const KvAtom*>(cell))
            .add("current", static_cast<const KvAtom*>(current));
}

KvCellMapRemoveCellUndo::~KvCellMapRemoveCellUndo()
{
    // The reverse of adding: a performed removal owns the cell, an undone one has given it back to
    // the map.
    if (isPerformed())
        delete m_cell;
}

void KvCellMapRemoveCellUndo::onPerform()
{
    // The neighbour is looked up before removeCell, while the cell still has a place in the order.
    // Of A B C, removing B makes C current, removing C makes B current, and removing an only cell
    // passes null. A current cell given by the caller goes before all of these.
    KvCell* neighbour = m_cellMap->nextCell(m_cell);
    if (!neighbour)
        neighbour = m_cellMap->prevCell(m_cell);
    m_cellMap->removeCell(m_cell);
    KvUndoUpdater::requestChangeCurrentCell(m_current ? m_current : neighbour);
}

// m_follower was read at construction, with the cell still in the map: B taken from A B C goes
// back before C.
void KvCellMapRemoveCellUndo::onDeperform() { m_cellMap->addCell(m_cell, m_follower); }

void KvCellMapRemoveCellUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRebuildCellList(m_cellMap);
    KvUndoUpdater::requestRedrawAnime(1);
}

// ---- replacing the image

KvCellMapChangeImage::KvCellMapChangeImage(KvCellMap* cellMap, KvImage* image, bool scale)
    : m_cellMap(cellMap), m_newPath(image ? image->fullPath() : std::string()),
      m_oldPath(cellMap->getImage() ? cellMap->getImage()->fullPath() : std::string()),
      m_scale(scale)
{
    // Noted before the first perform, for onDeperform to put back; a map without a project counts
    // as not dirty.
    const KvProject* project = cellMap->getParentProject();
    m_projectDirty = project && project->isDirty();
    // onSizeChanged_ pairs copies and cells by position alone, so both loops have to walk
    // getCells() in the same order.
    for (const auto& [name, cell] : cellMap->getCells()) {
        auto copy = std::make_unique<KvCell>();
        copy->copySettingsFrom(*cell);
        m_saved.push_back(std::move(copy));
    }
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dstMap", static_cast<const KvAtom*>(cellMap))
            .add("image", static_cast<const KvAtom*>(image))
            .add("scale", scale);
}

KvCellMapChangeImage::~KvCellMapChangeImage() = default;

void KvCellMapChangeImage::setImage_(const std::string& path)
{
    // Images are kept by path and looked up anew each time, so no image pointer has to stay valid
    // between undo and redo. An empty path, or a map without a project, sets no image.
    KvProject* project = m_cellMap->getParentProject();
    KvImage* image = project && !path.empty() ? project->getOrAddImage(path, nullptr, false)
                                              : nullptr;
    // Read before setImage, while the map still has the image that is about to go.
    m_replaced = m_cellMap->getImage();
    m_set = image;
    m_cellMap->setImage(
        image,
        [this](KvCellMap*, KvCellMapChangeImage*, const KvPoint2& oldSize, const KvPoint2& newSize,
               bool*) { onSizeChanged_(oldSize, newSize); },
        this, false);
    KvUndoUpdater::requestAddProjectItem(m_cellMap, m_set);
    KvUndoUpdater::requestRemoveProjectItem(m_cellMap, m_replaced);
}

void KvCellMapChangeImage::onPerform()
{
    // Has to be set before setImage_, because the size callback chooses its way by it.
    m_performing = true;
    setImage_(m_newPath);
}

void KvCellMapChangeImage::onDeperform()
{
    m_performing = false;
    setImage_(m_oldPath);
    // Done after setImage_, so the project ends with the flag noted at construction whatever the
    // exchange did to it.
    if (KvProject* project = m_cellMap->getParentProject())
        project->setDirty_(m_projectDirty);
}

void KvCellMapChangeImage::onSizeChanged_(const KvPoint2& oldSize, const KvPoint2& newSize)
{
    // Forward, the map recomputes its cells from the two sizes. Scaling back the same way could
    // lose pixels (with truncation an x of 5 halved is 2, and doubled again 4), so undo takes the
    // copies instead.
    if (m_performing) {
        m_cellMap->recalcUvsOfAllCells(oldSize, newSize, m_scale);
        return;
    }
    // Back from the copies, so that truncated scaling leaves no trace.
    m_cellMap->pixelSize = newSize;
    // Pairs the n-th cell with the n-th copy and stops when the copies run out.
    size_t at = 0;
    for (const auto& [name, cell] : m_cellMap->getCells()) {
        if (at >= m_saved.size())
            break;
        const KvCell& saved = *m_saved[at++];
        cell->pos = saved.pos;
        cell->size = saved.size;
        cell->calcUvs();
        if (cell->ismesh) {
            cell->innerPoint = saved.innerPoint;
            cell->outerPoint = saved.outerPoint;
            cell->meshPointList = saved.meshPointList;
            cell->meshTriList = saved.meshTriList;
        }
    }
}

void KvCellMapChangeImage::onRequestUpdates()
{
    KvUndoUpdater::requestRebuildModel(nullptr, 7);
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater::requestRedrawCellMap(m_cellMap);
}

// ---- list order

KvCellMapMoveCellIndexUndo::KvCellMapMoveCellIndexUndo(KvCellMap* cellMap, KvCell* cell,
                                                       KvCell* before)
    : m_cellMap(cellMap), m_list(&cellMap->cellListForEdit_()), m_cell(cell), m_before(before),
      m_follower(cellMap->nextCell(cell))
{
    // m_list points into the map itself, so the moves edit its order directly and the map has to
    // outlive this object.
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dstMap", static_cast<const KvAtom*>(cellMap))
            .add("cell", static_cast<const KvAtom*>(cell))
            .add("toBefore", static_cast<const KvAtom*>(before));
}

KvCellMapMoveCellIndexUndo::KvCellMapMoveCellIndexUndo(KvCellMap* cellMap,
                                                       const std::vector<KvCell*>& cells,
                                                       KvCell* before)
    : m_cellMap(cellMap), m_list(&cellMap->cellListForEdit_()), m_before(before), m_cells(cells),
      m_beforeOrder(cellMap->getCellList())
{
    // The followers are the fallback for an undo that finds other cells in the map than
    // m_beforeOrder holds.
    for (KvCell* cell : cells)
        m_followers[cell] = cellMap->nextCell(cell);
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dstMap", static_cast<const KvAtom*>(cellMap))
            .add("cellList.size", static_cast<uint64_t>(cells.size()))
            .add("toBefore", static_cast<const KvAtom*>(before));
}

void KvCellMapMoveCellIndexUndo::move_(KvCell* cell, KvCell* before)
{
    // The cell is erased before the target is looked up, since erase invalidates iterators found
    // earlier. In A B C D, moving A before D gives B C A D. A null before means the end, as does
    // one not in the list after the erase; a cell not in the list is left alone.
    auto at = std::find(m_list->begin(), m_list->end(), cell);
    if (at == m_list->end())
        return;
    m_list->erase(at);
    auto to = before ? std::find(m_list->begin(), m_list->end(), before) : m_list->end();
    m_list->insert(to, cell);
}

void KvCellMapMoveCellIndexUndo::onPerform()
{
    if (m_cell) {
        move_(m_cell, m_before);
        return;
    }
    // Each cell lands directly in front of m_before, behind those moved earlier, so the given
    // order is kept: in A B C D E, moving A and C before E gives B C D A E, then B D A C E.
    for (KvCell* cell : m_cells)
        move_(cell, m_before);
}

void KvCellMapMoveCellIndexUndo::onDeperform()
{
    if (m_cell) {
        move_(m_cell, m_follower);
        return;
    }
    // The sorted copies are equal exactly when the list holds the same cells as before the move.
    // Only then can the old order be put back whole without dropping or reviving a cell.
    std::vector<KvCell*> now = *m_list;
    std::vector<KvCell*> then = m_beforeOrder;
    std::sort(now.begin(), now.end());
    std::sort(then.begin(), then.end());
    if (now == then) {
        *m_list = m_beforeOrder;
        return;
    }
    // Last to first, so that a follower which was itself moved is back first: with A and B moved
    // out of A B C, B goes before C and then A before B.
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
        move_(*it, m_followers[*it]);
}

void KvCellMapMoveCellIndexUndo::onRequestUpdates()
{
    // Only a performed move changes the selection; after an undo the list is just rebuilt.
    if (isPerformed()) {
        if (m_cell) {
            KvUndoUpdater::requestChangeCurrentCell(m_cell);
        } else if (!m_cells.empty()) {
            KvUndoUpdater::requestChangeCellListSelection(&m_cells);
            KvUndoUpdater::requestChangeCurrentCell(m_cells.front());
        }
    }
    KvUndoUpdater::requestRebuildCellList(m_cellMap);
}

KvCellMapSortCellListUndo::KvCellMapSortCellListUndo(KvCellMap* cellMap, Compare compare)
    : m_cellMap(cellMap), m_compare(compare), m_saved(cellMap->getCellList()),
      m_current(cellMap->getParentProject() ? cellMap->getParentProject()->currentCell()
                                            : nullptr)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dstMap", static_cast<const KvAtom*>(cellMap))
            .add("func", compare != nullptr);
}

void KvCellMapSortCellListUndo::onPerform()
{
    // Stable, so cells that compare equal keep their order among themselves. A null comparison
    // leaves the list as it is.
    if (m_compare)
        std::stable_sort(m_cellMap->cellListForEdit_().begin(),
                         m_cellMap->cellListForEdit_().end(), m_compare);
}

// Overwrites the whole order, so the map must hold the same cells as when the object was made.
void KvCellMapSortCellListUndo::onDeperform() { m_cellMap->cellListForEdit_() = m_saved; }

void KvCellMapSortCellListUndo::onRequestUpdates()
{
    KvUndoUpdater::requestChangeCurrentCell(m_current);
    KvUndoUpdater::requestRebuildCellList(m_cellMap);
}

// ---- a cell's settings

KvCellChangeInfoUndo::KvCellChangeInfoUndo(KvCell* cell, const KvCell& settings)
    : m_cell(cell), m_old(std::make_unique<KvCell>()), m_new(std::make_unique<KvCell>())
{
    // Both states are copied, so the caller's settings may change or go away after construction.
    m_old->copySettingsFrom(*cell);
    m_new->copySettingsFrom(settings);
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("dst", static_cast<const KvAtom*>(cell))
            .add("src", static_cast<const KvAtom*>(&settings));
    // The children serve a rename only; without one the object has none.
    if (m_old->name() == m_new->name())
        return;
    std::vector<KvAnimation*> animations;
    cell->getAnimeReferences(animations);
    std::set<KvAnimePack*> packs;
    // insert().second is true only the first time, so a pack with several of these animations gets
    // one dirty mark.
    for (KvAnimation* animation : animations)
        if (animation->pack() && packs.insert(animation->pack()).second)
            m_children.push_back(KvObjectUndo::createSetDirtyUndo(animation->pack()));
    const KvProject* project = getCurrentKvProject();
    const KvCellMap* map = cell->getSrcMap();
    if (!project || !map)
        return;
    for (const auto& [path, effect] : project->effects()) {
        effect->model().updateNodeList();
        bool renamed = false;
        for (KvEffectNode* node : effect->model().nodeList()) {
            // Emitters refer to a cell by names, so the match takes the node type, the file name
            // part of the map entry and the old cell name.
            KvEffectBehavior* behavior = node->behavior();
            if (node->typeName() != "Emitter" || !behavior ||
                KvPath::getFilenameOnly(behavior->cellMapName) != map->name() ||
                behavior->cellName != m_old->name())
                continue;
            m_children.push_back(new EmitterCellNameUndo(behavior, m_old->name(), m_new->name()));
            renamed = true;
        }
        if (renamed)
            m_children.push_back(KvObjectUndo::createSetDirtyUndo(effect));
    }
}

KvCellChangeInfoUndo::~KvCellChangeInfoUndo() { KvDeleteAll(m_children); }

void KvCellChangeInfoUndo::apply_(const KvCell& settings)
{
    // The rename goes through changeName, which can refuse. That is only logged, and the other
    // settings are still applied under the old name.
    if (settings.name() != m_cell->name() && !m_cell->changeName(settings.name()))
        KvLog(WRN, "Changing cell name was failed: %s", settings.name().c_str());
    // Has to be compared before copySettingsFrom overwrites pos and size.
    const bool moved = !(settings.pos == m_cell->pos) || !(settings.size == m_cell->size);
    // The dictionary knows the cell by the name it has now.
    const std::string kept = m_cell->name();
    // This copies the name too, so the kept one is put back right after.
    m_cell->copySettingsFrom(settings);
    m_cell->setName(kept);
    if (moved)
        m_cell->calcUvs();
    m_cell->updateBitmap();
}

void KvCellChangeInfoUndo::onPerform()
{
    apply_(*m_new);
    KvPerformAll(m_children);
}

void KvCellChangeInfoUndo::onDeperform()
{
    apply_(*m_old);
    KvDeperformAll(m_children);
}

void KvCellChangeInfoUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawCell(m_cell);
    KvUndoUpdater::requestRedrawAnime(0xFFFFFFFE);
}

// ---- factories

KvCellMapAddCellUndo* KvCellMapUndo::createAddCell(KvCellMap* cellMap, const KvCell* source,
                                                   KvCell* before, KvCell** newCell)
{
    auto* undo = new KvCellMapAddCellUndo(cellMap, source, before);
    // The caller may see the cell before perform, but it still belongs to the undo object and dies
    // with it if that is never performed.
    if (newCell)
        *newCell = undo->newCell();
    return undo;
}

KvCellMapRemoveCellUndo* KvCellMapUndo::createRemoveCell(KvCellMap* cellMap, KvCell* cell,
                                                         KvCell* current)
{
    return new KvCellMapRemoveCellUndo(cellMap, cell, current);
}

KvCellMapChangeImage* KvCellMapUndo::createChangeImage(KvCellMap* cellMap, KvImage* image,
                                                       bool scale)
{
    return new KvCellMapChangeImage(cellMap, image, scale);
}

KvCellMapMoveCellIndexUndo* KvCellMapUndo::createMoveCellIndex(KvCellMap* cellMap, KvCell* cell,
                                                               KvCell* before)
{
    return new KvCellMapMoveCellIndexUndo(cellMap, cell, before);
}

KvCellMapMoveCellIndexUndo* KvCellMapUndo::createMoveCellIndex(
    KvCellMap* cellMap, const std::vector<KvCell*>& cells, KvCell* before)
{
    return new KvCellMapMoveCellIndexUndo(cellMap, cells, before);
}

KvCellMapSortCellListUndo* KvCellMapUndo::createSortCellList(
    KvCellMap* cellMap, KvCellMapSortCellListUndo::Compare compare)
{
    return new KvCellMapSortCellListUndo(cellMap, compare);
}

KvCellChangeInfoUndo* KvCellUndo::createChangeInfo(KvCell* cell, const KvCell* settings)
{
    // settings must not be null; it is copied and not needed afterwards.
    return new KvCellChangeInfoUndo(cell, *settings);
}
