#include "views/timeline/framecontrolpanel.h"

namespace {
IFrameControlPanel* gPanel = nullptr;
}

IFrameControlPanel* KvSetFrameControlPanel(IFrameControlPanel* panel)
{
    IFrameControlPanel* previous = gPanel;
    gPanel = panel;
    return previous;
}

IFrameControlPanel* KvFrameControlPanel()
{
    return gPanel;
}
