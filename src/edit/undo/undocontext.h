#pragma once
// What the user was looking at when an edit was made: undo brings it back after the views
// were rebuilt, redo at once before the edit is performed again.

#include "edit/controllers/curveeditorcontext.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/attr/attributekind.h"
#include "model/undo/undoobject.h"

#include <memory>
#include <optional>
#include <vector>

class KvAnimation;
class KvCell;
class KvCellMap;
class KvObject;
class KvPart;

class KvUndoContext : public IKvUndoContext {
public:
    KvUndoContext() = default;
    KvUndoContext(const KvUndoContext&) = delete;
    KvUndoContext& operator=(const KvUndoContext&) = delete;
    ~KvUndoContext() override;

    void initWithCurrent() override;
    void restoreToCurrent() override;
    void requestRestoreToCurrent() override;
    void saveFrameControlSelection() override;

    KvAnimation* animation = nullptr;
    KvPart* part = nullptr;
    int attribute = -1;
    KvCellMap* cellMap = nullptr;
    KvCell* cell = nullptr;
    int frame = 0;
    KvObject* projectItem = nullptr;
    // Shared with the next steps' contexts while the time line's selection stays the same: it
    // is never changed once taken, only its parts noted for the restore.
    std::shared_ptr<KvFrameControlSelection> selection;
    // In place: most steps keep no cells, and each step saves one.
    std::optional<std::vector<KvCell*>> cellListSelection;
    bool setupMode = false;
    bool autoWeight = false;
    // What the curve editor showed; none without one.
    std::unique_ptr<CurveEditorContext> curveEditor;

private:
    // The snapshot's parts noted once, so that each restore of it hands the views their list.
    void noteSelectionParts_();
};

IKvUndoContext* KvUndoContextFacyory();
