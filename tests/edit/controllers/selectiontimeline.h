/*
 * Acts as viewport and time line in one: frameControl returns the object itself, so installing it
 * as the viewport is enough for its cells to be read as the selection.
 */
#pragma once
// A time line whose selection is the given chart cells of the visible parts.

#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"

#include <set>
#include <vector>

namespace edittest {

class SelectionTimeLine : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(visible.begin(), visible.end()); }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        // The first visible part is the active one, or null when none is visible.
        s.activePart = visible.empty() ? nullptr : visible.front();
        // Cells are added to whatever s already holds; nothing is cleared first.
        for (const auto& [part, frame] : partCells)
            s.AddPartSelection(part, frame);
        for (const auto& [kind, frame] : attrCells)
            s.AddAttrSelection(kind, frame);
        return true;
    }

    std::vector<KvPart*> visible;
    std::set<KvFrameControlSelection::PartCell> partCells;
    std::set<KvFrameControlSelection::AttrCell> attrCells;
};

} // namespace edittest
