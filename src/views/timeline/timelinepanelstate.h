#pragma once
// The time line panel's state without its widget: the rows laid out from the model's open
// items, the chart's current time and play area, the active part and the selection. The main
// window registers one while it exists, so the model and the facade work with or without the
// panel's drawing; the drawn panel keeps this state as its own.

#include "edit/controllers/framecontrolselection.h"
#include "views/timeline/framecontrolpanel.h"

#include <memory>
#include <unordered_map>
#include <vector>

class KvTimelinePanelState final : public IFrameControlPanel {
public:
    KvTimelinePanelState();
    ~KvTimelinePanelState();

    int GetFrameCount() const override;
    void SetChartCurrentTime(int frame, bool scroll, bool notify) override;
    int GetChartCurrentTime() const override { return m_current; }
    void SetPlayArea(int start, int end) override;
    void ClearPlayArea() override;
    std::vector<KvPart*> GetVisibleParts() const override;
    int VisibleRowOf(const KvPart* part) const override;
    void SetActivePart(bool only, KvPart* part, KvAttributeKind kind) override;
    KvPart* GetActivePart() const override { return m_active; }
    bool SetFrameControlSelection(const KvFrameControlSelection& selection) override;
    bool GetFrameControlSelection(KvFrameControlSelection& selection) override;
    TKVItem* ItemFromPart(const KvPart* part) const override;
    void SetChartCurrentTimeSync(int frame) override { m_current = frame; }
    void BeginChartTimeSync() override {}
    void EndChartTimeSync(bool flag, int frame) override;

    void Rebuild(KvAnimation* animation) override;
    void UpdateContent(bool recreateTree, bool, bool) override;
    void ChartZoomIn() override {}
    void ChartZoomOut() override {}
    void UpdatePart(KvPart*) override {}
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    int GetActiveAttribute() const override { return static_cast<int>(m_activeKind); }
    bool IsChartFocused() const override { return false; }
    void TreeFoldOrExpand() override {}
    void TreeExpandActivePartAttributeLinesOnly() override {}

    bool ShowsAttributeLines() const override { return true; }
    bool ShowsIcons() const override { return true; }
    bool ShowsLockButtons() const override { return true; }
    const TKVItem* ActiveItem() const override { return ItemFromPart(m_active); }
    bool IsSelectingAttributeLines() const override { return false; }

    KvAnimation* animation() const { return m_animation; }
    bool isEnabled() const { return m_enabled; }
    // The play area; start and end -1 while none is set.
    int playStart() const { return m_playStart; }
    int playEnd() const { return m_playEnd; }

private:
    // The part rows of the model's open items, top to bottom.
    void layOutRows_();

    KvAnimation* m_animation = nullptr;
    std::vector<std::unique_ptr<TKVItem>> m_rows;
    // Each part's place in m_rows, the first one it has.
    std::unordered_map<const KvPart*, int> m_rowOf;
    // The last part asked for and its row: an edit and its undo ask for the same ones again,
    // and a hashed lookup costs divisions.
    mutable const KvPart* m_askedPart = nullptr;
    mutable int m_askedRow = -1;
    int m_current = 0;
    int m_playStart = -1;
    int m_playEnd = -1;
    KvPart* m_active = nullptr;
    KvAttributeKind m_activeKind = KvAttributeKind::invalid;
    std::list<KvPart*> m_treeSelection;
    bool m_enabled = true;
};
