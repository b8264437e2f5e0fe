/*
 * Keeps the one registered panel in a file-local pointer that is swapped and read without taking
 * ownership, and finds a part's row by a linear search of the visible parts.
 */
#include "views/timeline/framecontrolpanel.h"

#include <algorithm>

namespace {
IFrameControlPanel* gPanel = nullptr;
}

int IFrameControlPanel::VisibleRowOf(const KvPart* part) const
{
    const std::vector<KvPart*> parts = GetVisibleParts();
    const auto found = std::find(parts.begin(), parts.end(), part);
    return found == parts.end() ? -1 : static_cast<int>(found - parts.begin());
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
