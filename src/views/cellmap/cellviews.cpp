/*
 * Forwards calls from the rest of the program to the cell list, the cell map view, the cell editor
 * and the cell picker, without the callers needing their classes. The window pointers are looked
 * up on every call, and when a window does not exist its call does nothing or yields false or an
 * empty result.
 */
#include "views/cellmap/cellviews.h"

#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/cellmap/cellmapwidget.h"

namespace {
celllistWidget* list() { return celllistWidget::m_pForm; }
cellmapWidget* view() { return cellmapWidget::m_pForm; }
} // namespace

// False can mean an unknown window name, a window that does not exist or an operation that
// reported failure; callers cannot tell these apart.
bool KvCallCellView(const std::string& window, const std::string& operation)
{
    if (window == "celllistWidget")
        return list() && list()->runOperation(operation);
    if (window == "cellmapWidget")
        return view() && view()->runOperation(operation);
    if (window == "CellEditorDialog")
        return CellEditorDialog::existing() && CellEditorDialog::existing()->runOperation(operation);
    return false;
}

void KvSetCellViewSelection(const std::vector<KvCell*>& cells)
{
    if (view())
        view()->SetCellSelection(cells);
}

void KvCellListRebuild(KvCellMap* map)
{
    if (list())
        list()->Rebuild(map);
}

void KvCellListSetCurrentCell(KvCell* cell, bool clearSelectionFirst)
{
    if (list())
        list()->SetCurrentCell(cell, clearSelectionFirst);
}

std::vector<KvCell*> KvCellListSelectedCells()
{
    return list() ? list()->selectedCells() : std::vector<KvCell*>{};
}

void KvCellListSetSelection(const std::vector<KvCell*>& cells)
{
    if (!list())
        return;
    list()->setCellSelection(cells);
    // The map view gets the selection read back from the list, not the argument, so both show what
    // the list really selected. Without a list the map view is left unchanged too.
    KvSetCellViewSelection(list()->selectedCells());
}

void KvCellListUpdateCell(KvCell* cell)
{
    if (list())
        list()->UpdateCell(cell);
}

void KvCellListRefreshItemHeight()
{
    if (list())
        list()->refreshItemHeight();
    // Checked separately, since the picker can exist without the list.
    if (CellReferenceDialog::m_pForm)
        CellReferenceDialog::m_pForm->refreshItemHeight();
}

void KvCellListCurrentAnimationChange()
{
    if (list())
        list()->CurrentAnimationChange();
}

void KvCellListUpdateTagFilter(const std::vector<KvTag>* tags)
{
    if (list())
        list()->updateTagFilter(tags);
}

void KvCellMapViewRebuild(KvCellMap* map)
{
    if (view())
        view()->Rebuild(map);
}

void KvCellMapViewSetCurrentCell(KvCell* cell)
{
    if (view())
        view()->SetCurrentCell(cell);
}

void KvCellMapViewSetCellSelectionSub(const std::vector<KvCell*>& cells)
{
    if (!view())
        return;
    // An empty selection goes through the view's own clearing call instead of being set as an
    // empty list.
    if (cells.empty())
        view()->ClearCellSelectionSub();
    else
        view()->SetCellSelectionSub(cells);
}

void KvCellMapViewUVAnimeChange()
{
    if (view())
        view()->OnUVAnimeChange();
}

void KvCellMapViewCellUpdate(KvCell* cell)
{
    if (view())
        view()->OnCellUpdate(cell);
}

void KvCellEditorUpdate()
{
    if (CellEditorDialog* editor = CellEditorDialog::existing())
        editor->update();
}
