#pragma once
// What the time line's model, facade and rows ask of the time line panel. The panel registers
// itself while it exists; without one every call does nothing and every query answers empty.

#include "model/attr/attributekind.h"

#include <vector>

class KvAnimation;
class KvFrameControlSelection;
class KvPart;
class TKVItem;

class IFrameControlPanel {
public:
    // Number of chart columns.
    virtual int GetFrameCount() const = 0;
    virtual void SetChartCurrentTime(int frame, bool scroll, bool notify) = 0;
    virtual int GetChartCurrentTime() const = 0;
    // Also redraws the play range slider.
    virtual void SetPlayArea(int start, int end) = 0;
    virtual void ClearPlayArea() = 0;
    // The parts of the laid-out rows, top to bottom.
    virtual std::vector<KvPart*> GetVisibleParts() const = 0;
    // The part's place in GetVisibleParts, -1 when it has no laid-out row.
    virtual int VisibleRowOf(const KvPart* part) const;
    // only: the part's row becomes the only selected one.
    virtual void SetActivePart(bool only, KvPart* part, KvAttributeKind kind) = 0;
    virtual KvPart* GetActivePart() const = 0;
    virtual bool SetFrameControlSelection(const KvFrameControlSelection& selection) = 0;
    virtual bool GetFrameControlSelection(KvFrameControlSelection& selection) = 0;
    // Null for a null part or a part without row.
    virtual TKVItem* ItemFromPart(const KvPart* part) const = 0;
    virtual void SetChartCurrentTimeSync(int frame) = 0;
    virtual void BeginChartTimeSync() = 0;
    virtual void EndChartTimeSync(bool flag, int frame) = 0;

    // A null animation empties the panel.
    virtual void Rebuild(KvAnimation* animation) = 0;
    virtual void UpdateContent(bool a, bool b, bool c) = 0;
    virtual void ChartZoomIn() = 0;
    virtual void ChartZoomOut() = 0;
    // The part's row and its tree and chart pictures, redrawn.
    virtual void UpdatePart(KvPart* part) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The attribute line last made active; -1 for none.
    virtual int GetActiveAttribute() const = 0;
    virtual bool IsChartFocused() const = 0;
    virtual void TreeFoldOrExpand() = 0;
    virtual void TreeExpandActivePartAttributeLinesOnly() = 0;

    // The display switches and state the rows draw with.
    virtual bool ShowsAttributeLines() const = 0;
    virtual bool ShowsIcons() const = 0;
    virtual bool ShowsLockButtons() const = 0;
    virtual const TKVItem* ActiveItem() const = 0;
    virtual bool IsSelectingAttributeLines() const = 0;

protected:
    ~IFrameControlPanel() = default;
};

// The previous panel; null unregisters.
IFrameControlPanel* KvSetFrameControlPanel(IFrameControlPanel* panel);
IFrameControlPanel* KvFrameControlPanel();
