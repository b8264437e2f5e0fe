#pragma once
// A time line that holds a selection given by the test, and the view port that shows it.

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include "support/hookscope.h"

#include <list>
#include <set>
#include <vector>

namespace edittest {

class StubTimeLine : public IModelFrameControl {
public:
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(visible.begin(), visible.end()); }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        for (const auto& [part, frame] : partCells)
            s.AddPartSelection(part, frame);
        for (const auto& [kind, frame] : attrCells)
            s.AddAttrSelection(kind, frame);
        for (KvPart* part : treeParts)
            s.AddTreePartSelection(part);
        return true;
    }
    // Every part of the model in tree order, as an expanded time line shows them.
    void showAll(const KvModel* model) { visible = model->partArray(); }

    std::vector<KvPart*> visible;
    std::set<KvFrameControlSelection::PartCell> partCells;
    std::set<KvFrameControlSelection::AttrCell> attrCells;
    std::list<KvPart*> treeParts;
    bool chartFocused = false;
    int activeAttribute = -1;
};

class StubPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    bool timeLineIsChartFocused() override { return timeLine.chartFocused; }
    int timeLineActiveAttribute() override { return timeLine.activeAttribute; }
    KvPlayRange playbackPlayRange() override { return playRange; }
    StubTimeLine timeLine;
    KvPlayRange playRange;
};

// The port registered for the scope.
struct StubViews {
    StubPort port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> scope{&KvSetEditorViewPort, &port};
    StubTimeLine& timeLine() { return port.timeLine; }
};

} // namespace edittest
