#pragma once
// The bone-weight editing of one mesh part while the weight window is open, without widgets:
// a table of bone rows over the selected vertices' binding entries, the balancing of every
// touched vertex back to 100, the brush step, the window's own 20-slot history and the
// writing of the result as one undoable replacement per changed mesh part.
//
// The weights change in the model's binding records at once, so the canvas shows them; the
// entries remember their weight from when the window first touched them (startWeight) and
// from the last history step (baseWeight). Closing puts the records back to the start values
// and applies the new ones through the model controller.

#include "foundation/values/vector.h"
#include "model/anim/meshbind.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KvAnimePack;
class KvAnimeState;
class KvPart;

// One bone of the list: the entry of the first selected vertex for that bone (main) and those
// of the other selected vertices (further), in selection order.
struct KvWeightRow {
    using Entry = KvMeshBindInfo::VerticesParam;

    int boneId = -1;
    std::string boneName;
    uint32_t colour = 0; // the bone part's colour label, 0xAARRGGBB
    bool active = true;  // taken into balancing
    int weight = 0;      // the row's control value
    int previous = 0;    // the main entry's startWeight when the list was loaded
    Entry* main = nullptr;
    std::vector<Entry*> further;
    int circleType = 0; // 0 white, 1 blue, 2 orange (the selected vertices disagree)
};

class KvManualWeightEdit {
public:
    using Entry = KvMeshBindInfo::VerticesParam;
    static constexpr int kMinWeight = 0;
    static constexpr int kMaxWeight = 100;
    static constexpr int kHistorySlots = 20;

    struct HistoryEntry {
        Entry before;
        Entry after;
        Entry* target = nullptr;
    };

    // What a brush step paints with.
    struct Brush {
        float radius = 1.0f; // screen pixels
        double hardness = 1.0;
        double strength = 1.0;
        bool paint = true;
        bool erase = false;
    };

    // The window's answers; each may stay empty.
    std::function<void()> onRefreshCommands; // undo and redo follow the history
    std::function<void()> onUpdateView;      // the canvas and the preview redraw the weights
    std::function<void()> onReload;          // the list is loaded again (after undo and redo)

    // Loading.
    void setSelection(const std::vector<int>& vertices) { m_selection = vertices; }
    const std::vector<int>& selection() const { return m_selection; }
    // Gives every vertex a zero entry for each bindable bone it has none for.
    void UpdateBindData(KvAnimeState* state, KvPart* part);
    void UpdateBoneList(KvAnimeState* state, KvPart* part);
    void UpdateBoneOnlyList(KvAnimeState* state, KvPart* part, int vertex);
    void clearRows();

    // Rows, in list order.
    const std::vector<std::unique_ptr<KvWeightRow>>& rows() const { return m_rows; }
    KvWeightRow* row(int i) const;
    KvWeightRow* findRow(int boneId) const;
    int rowIndex(const KvWeightRow* row) const;
    KvWeightRow* currentRow() const { return m_current; }
    void setCurrentRow(KvWeightRow* row) { m_current = row; }
    bool allActive() const { return m_allActive; }
    // Sets the control value (clamped); a changed value goes into the main entry.
    void SetWeightNow(KvWeightRow* row, int weight);
    void UpdateCircle(KvWeightRow* row);

    // Balancing.
    void NormalizeWeightNow(KvWeightRow* given);
    void NormalizeWeightNow(KvWeightRow* given, std::map<int, Entry*>& entries);
    void NormalizeSubWeightNow(KvWeightRow* given);

    // Edits.
    // The user set a row's weight: its main entry holds it already.
    void OnChangeWeightNow(KvWeightRow* row);
    // Sets the row's weight as the user does and runs the direct edit.
    void typeWeight(KvWeightRow* row, int weight);
    void AddWeight(int boneId, int amount, std::map<int, Entry*>& entries);
    void OnWeightPaint(KvAnimeState* state, KvPart* part, const KvVector2& position, float zoom,
                       const Brush& brush);
    void OnWeightPaintCommit();
    void SmoothBindData(KvAnimeState* state, KvPart* part);
    void recalculate(KvAnimeState* state, KvPart* part);
    void average();
    void reset();
    // The active rows' weights in list order.
    std::vector<int> copyWeights() const;
    void pasteWeights(const std::vector<int>& weights);
    // Through the editor clipboard and the shared block; nothing without a clipboard.
    void Copy();
    void Paste();
    bool CanCopy() const { return m_editable && !m_boneOnly; }
    bool CanPaste() const { return CanCopy(); }

    // History.
    void PushHistory();
    void Undo();
    void Redo();
    bool CanUndo() const { return m_current_ != m_oldest; }
    bool CanRedo() const { return m_current_ != m_newest; }
    void clearHistory() { m_oldest = m_newest = m_current_ = 0; }
    int undoableSteps() const { return (m_current_ - m_oldest + kHistorySlots) % kHistorySlots; }

    // Edit lists.
    void PushEditVertexParam(Entry* entry);
    void ResetEditData();
    // Puts the start values back and writes each changed binding as one step of the pack's
    // undo history; clears every mark.
    void applyChanges(KvAnimePack* pack);
    const std::vector<KvMeshBind*>& editedBinds() const { return m_editBinds; }
    const std::vector<Entry*>& editedEntries() const { return m_editEntries; }

    // Ordering of the rows by sort mode (0 to 6); active rows first, then by bone id.
    void sortRows();
    int sortMode() const { return m_sortMode; }
    void setSortMode(int mode) { m_sortMode = mode; }
    // A click on header column 0, 1 or 2 switches its order on or off.
    void clickColumn(int column);

    // State.
    bool editable() const { return m_editable; }
    bool boneOnly() const { return m_boneOnly; }
    void setEditable(bool editable, bool boneOnly)
    {
        m_editable = editable;
        m_boneOnly = boneOnly;
    }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool strokeDirty() const { return m_strokeDirty; }

private:
    void markBind(KvMeshBind* bind);
    void markVertex(KvMeshBindInfo* vertex);
    void recordMain(KvWeightRow* row) { PushEditVertexParam(row->main); }
    void recordFurther(KvWeightRow* row);
    void rowsFromMain();
    // Every weight to 0, then by distance or evenly, as one step.
    void zeroAndBalance(KvAnimeState* state, KvPart* part, bool byDistance);
    void notify(const std::function<void()>& hook) const
    {
        if (hook)
            hook();
    }

    std::vector<int> m_selection;
    bool m_editable = true;
    bool m_boneOnly = false;
    bool m_strokeDirty = false;
    std::map<int, float> m_strokeFactors;
    std::vector<KvMeshBind*> m_editBinds;
    std::vector<KvMeshBindInfo*> m_editVertices;
    std::vector<Entry*> m_editEntries;
    std::array<std::vector<HistoryEntry>, kHistorySlots> m_history;
    int m_oldest = 0;
    int m_newest = 0;
    int m_current_ = 0;
    int m_sortMode = 0;
    bool m_busy = false;
    bool m_allActive = false;

    std::vector<std::unique_ptr<KvWeightRow>> m_rows;
    KvWeightRow* m_current = nullptr;
};
