// Selections read from and handed to the time line, and its small pass-throughs.

#include "edit/controllers/controller.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/project/project.h"

#include <set>

// Moves selections between callers and the time line in a KvFrameControlSelection, and passes
// other view requests straight to the editor viewport. The selection holds raw pointers to its
// sets and lists, some lent and some owned, with flags telling which of the chart sets it has to
// free. Code that replaces such a pointer must keep its flag in step. Edits follow one pattern:
// read the current selection, change it, and set it again.
int KvController::SetPartsSelection(const std::list<KvPart*>& parts, KvPart* activePart)
{
    KvFrameControlSelection selection;
    selection.activePart = activePart;
    selection.treePartSelection = const_cast<std::list<KvPart*>*>(&parts);
    const int result = SetFrameControlSelection(selection);
    // Lent: the selection must not free it.
    selection.treePartSelection = nullptr;
    return result;
}

// Returns a copy, since the list read here belongs to the local selection. No tree selection gives
// an empty list.
std::list<KvPart*> KvController::GetPartsSelectionInTree()
{
    KvFrameControlSelection selection;
    GetFrameControlSelection(selection);
    return selection.treePartSelection ? *selection.treePartSelection : std::list<KvPart*>();
}

// Parts selected in the tree take precedence. Parts of selected chart cells are used only if the
// tree has none and includeChartParts is set; otherwise out ends up empty.
void KvController::GetPartsSelection(std::list<KvPart*>& out, bool includeChartParts)
{
    out.clear();
    KvFrameControlSelection selection;
    GetFrameControlSelection(selection);
    if (selection.treePartSelection && !selection.treePartSelection->empty())
        out = *selection.treePartSelection;
    else if (includeChartParts && selection.chartPartSelection)
        for (KvPart* part : selection.GetChartParts())
            out.push_back(part);
}

void KvController::SetCellSelection(std::vector<KvCell*>& cells)
{
    KvGetEditorViewPort().cellMapViewSetCellSelection(cells);
}

// Reduces the chart selection to cells that hold a keyframe. A selection of part cells is handled
// first, and attribute cells of the current part are looked at only if there is none. If nothing
// remains, an empty set is still handed to the time line.
void KvController::ExcludeBlankSelection()
{
    KvAnimation* animation = m_project ? m_project->currentAnimation() : nullptr;
    KvPart* current = m_project ? m_project->currentPart() : nullptr;
    if (!animation || !current)
        return;
    KvFrameControlSelection selection;
    GetFrameControlSelection(selection);
    if (selection.chartPartSelection) {
        std::set<KvFrameControlSelection::PartCell> kept;
        for (const auto& [part, frame] : *selection.chartPartSelection) {
            const KvPartAnime* partAnime = animation->anime(part);
            // A part cell counts as filled if any keyframe lies on that frame; the list of keys is
            // not needed, so no output is passed.
            if (partAnime && partAnime->allKeyframesAt(frame, nullptr) != 0)
                kept.emplace(part, frame);
        }
        // The old set has been read to its end by now, so it can be replaced. It is deleted only
        // if the selection owned it. The new set lives inside the selection, so the flag must be
        // false, or a member would be freed as if it came from new.
        selection.chartPartStore = std::move(kept);
        if (selection.ownsChartPartSelection)
            delete selection.chartPartSelection;
        selection.ownsChartPartSelection = false;
        selection.chartPartSelection = &selection.chartPartStore;
        SetFrameControlSelection(selection);
    } else if (selection.chartAttrSelection) {
        const KvPartAnime* partAnime = animation->anime(current);
        std::set<KvFrameControlSelection::AttrCell> kept;
        for (const auto& [kind, frame] : *selection.chartAttrSelection)
            if (partAnime && partAnime->keyframe(kind, frame))
                kept.emplace(kind, frame);
        // An owned set is refilled in place. A lent one is left as it is, and a new set takes its
        // place, marked as owned so the selection frees it.
        if (selection.ownsChartAttrSelection)
            *selection.chartAttrSelection = std::move(kept);
        else {
            selection.chartAttrSelection = new std::set<KvFrameControlSelection::AttrCell>(std::move(kept));
            selection.ownsChartAttrSelection = true;
        }
        SetFrameControlSelection(selection);
    }
}

void KvController::ClearAttrSelection(KvPart* part)
{
    if (!m_project)
        return;
    KvEditorViewPort& views = KvGetEditorViewPort();
    if (IModelFrameControl* timeLine = views.frameControl()) {
        KvFrameControlSelection selection;
        selection.activePart = part;
        // An empty set rather than null: it tells the time line that attributes are the selection
        // and that none is chosen.
        selection.chartAttrSelection = new std::set<KvFrameControlSelection::AttrCell>;
        selection.ownsChartAttrSelection = true;
        timeLine->SetFrameControlSelection(selection);
    }
    // Done even without a time line, since the curve editor keeps its own key selection.
    views.curveEditorClearKeySelection();
}

KvObject* KvController::GetSourceListSelection(std::string& type, std::string* text)
{
    return KvGetEditorViewPort().projectTreeLastSelection(&type, text);
}

void KvController::FrameControlZoomIn() { KvGetEditorViewPort().timeLineZoomIn(); }

void KvController::FrameControlZoomOut() { KvGetEditorViewPort().timeLineZoomOut(); }

void KvController::FrameControlFoldOrExpand() { KvGetEditorViewPort().timeLineFoldOrExpand(); }

void KvController::RemoveObjectFromSourceTree(KvObject* object)
{
    KvGetEditorViewPort().projectTreeRemoveObject(nullptr, object);
}
