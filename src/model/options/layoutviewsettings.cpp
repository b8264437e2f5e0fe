/*
 * Stores the layout canvas settings through one member list, members_, that runs for both saving
 * and loading. Its reading-only branches empty lists before they are filled, supply defaults for
 * what the file lacks and trim the result. Apart from storage, isDrawPriority applies the
 * draw-priority ranges as a filter, and cleanZoomTable brings the zoom levels read into order.
 */
#include "model/options/layoutviewsettings.h"

#include "model/options/xmlmember.h"

#include <algorithm>

namespace {
// Percent, both ends included. These limits apply to the entries of the zoom table; the zoom
// member itself is not held to them here.
constexpr int kZoomMin = 5;
constexpr int kZoomMax = 3200;
constexpr int kZoomActualSize = 100;

// The ascending distinct levels within range; actual size is always offered.
void cleanZoomTable(std::vector<int>& levels)
{
    // Added before the sort so that it lands in its place; unique removes only neighbouring
    // equals, so it has to run after the sort and also drops a second 100. For example 400, 3, 50,
    // 400 becomes 50, 100, 400.
    levels.push_back(kZoomActualSize);
    std::erase_if(levels, [](int v) { return v < kZoomMin || v > kZoomMax; });
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
}
} // namespace

void KvLayoutViewSettings::initZoomList()
{
    // Already ascending, distinct, within the limits and holding 100, so cleanZoomTable leaves
    // this list unchanged.
    zoomTable = {5, 10, 15, 20, 25, 50, 75, 100, 150, 200, 300, 400, 800, 1200, 1600};
}

bool KvLayoutViewSettings::isDrawPriority(int priority) const
{
    // Separates a filter with no enabled range, which lets each priority pass, from one whose
    // enabled ranges all miss, which rejects.
    bool anyEnabled = false;
    for (auto it = drawPrio.rbegin(); it != drawPrio.rend(); ++it) {
        if (!it->enabled)
            continue;
        anyEnabled = true;
        // Widened, so that a range reaching past the int limit still compares right.
        const long long end = static_cast<long long>(it->begin) + it->range;
        // Both ends count: begin 10 with range 5 covers 10 to 15, six priorities, and range 0
        // covers begin alone. A negative range covers nothing but still counts as enabled.
        if (it->begin <= priority && priority <= end)
            return true;
    }
    return !anyEnabled;
}

template <class Ar, class Self>
void KvLayoutViewSettings::members_(Ar& ar, Self& s)
{
    constexpr bool reading = kvIsReading<Ar>;

    KvXmlMember(ar, "zoom", s.zoom);
    KvXmlMember(ar, "gridSize", s.gridSize);
    KvXmlMember(ar, "gridColor", s.gridColor);
    KvXmlMember(ar, "guidelineColor", s.guidelineColor);
    KvXmlMember(ar, "guidelineSolid", s.guidelineSolid);
    KvXmlMember(ar, "bgColor", s.bgColor);
    KvXmlMember(ar, "setupBgColor", s.setupBgColor);
    KvXmlMember(ar, "outsideColor", s.outsideColor);
    KvXmlMember(ar, "showGrid", s.showGrid);
    KvXmlMember(ar, "snapToGrid", s.snapToGrid);
    KvXmlMember(ar, "showRuler", s.showRuler);
    KvXmlMember(ar, "snapToGuideline", s.snapToGuideline);
    KvXmlMember(ar, "showCanvasFrame", s.showCanvasFrame);
    KvXmlMember(ar, "showFocusFrame", s.showFocusFrame);
    KvXmlMember(ar, "pickupFocus", s.pickupFocus);
    KvXmlMember(ar, "showOutline", s.showOutline);
    KvXmlMember(ar, "showDescendantOutline", s.showDescendantOutline);
    KvXmlMember(ar, "showBounds", s.showBounds);
    KvXmlMember(ar, "depthTest", s.depthTest);
    KvXmlMember(ar, "infoTabOn", s.infoTabOn);
    KvXmlMember(ar, "fpsTabOn", s.fpsTabOn);
    KvXmlMember(ar, "timeTabOn", s.timeTabOn);
    KvXmlMember(ar, "aspectLockKey", s.aspectLockKey);
    KvXmlMember(ar, "selectInvisibleParts", s.selectInvisibleParts);
    KvXmlMember(ar, "showMovePath", s.showMovePath);
    KvXmlMember(ar, "transLock", s.transLock);
    KvXmlMember(ar, "pivotLock", s.pivotLock);
    KvXmlMember(ar, "rotLock", s.rotLock);
    KvXmlMember(ar, "scaleLock", s.scaleLock);
    KvXmlMember(ar, "lengthLock", s.lengthLock);
    KvXmlMember(ar, "maskDisp", s.maskDisp);
    KvXmlMember(ar, "normalPartsLock", s.normalPartsLock);
    KvXmlMember(ar, "boneDisp", s.boneDisp);
    KvXmlMember(ar, "weightOverlay", s.weightOverlay);
    KvXmlMember(ar, "autoWeight", s.autoWeight);
    KvXmlMember(ar, "manualWeight", s.manualWeight);
    KvXmlMember(ar, "showPartName", s.showPartName);
    KvXmlMember(ar, "rotHandleHitRadius", s.rotHandleHitRadius);
    KvXmlMember(ar, "scaleHandleHitRadius", s.scaleHandleHitRadius);

    // Files older than this colour, or holding a broken one, get the default.
    const bool hasPathPreviewColor = KvXmlMember(ar, "pathPreviewColor", s.pathPreviewColor);
    if constexpr (reading) {
        // Assigned explicitly because the object may hold another colour from before the load.
        if (!hasPathPreviewColor)
            s.pathPreviewColor = defaultPathPreviewColor();
    }

    // Loading into an object already in use must not mix its earlier ranges with those of the
    // file.
    if constexpr (reading)
        s.drawPrio.clear();
    // Entries of panels the file does not name stay; an item without "key" is skipped.
    KvXmlMember(ar, "floatingTool", s.floatingTool);
    KvXmlMember(ar, "drawPrio", s.drawPrio);

    KvXmlMember(ar, "buttonGroupEditMode", s.buttonGroupEditMode);
    KvXmlMember(ar, "buttonGroupZoomMode", s.buttonGroupZoomMode);
    KvXmlMember(ar, "buttonGroupGuideMode", s.buttonGroupGuideMode);
    KvXmlMember(ar, "buttonGroupAlignMode", s.buttonGroupAlignMode);
    KvXmlMember(ar, "buttonGroupViewMode", s.buttonGroupViewMode);
    KvXmlMember(ar, "buttonGroupLockMode", s.buttonGroupLockMode);
    KvXmlMember(ar, "buttonGroupWeightMode", s.buttonGroupWeightMode);
    KvXmlMember(ar, "buttonGroupSettingsMode", s.buttonGroupSettingsMode);

    if constexpr (reading) {
        // Keeps the first 16 entries; of 20 read, the last 4 are dropped. Saving does not shorten
        // the list.
        if (s.drawPrio.size() > static_cast<size_t>(drawPrioMax))
            s.drawPrio.resize(drawPrioMax);
        // Defaults are filled in only when the element is absent. One that is present but yields
        // no levels leaves the table empty here, and the cleaning below then makes it just 100.
        s.zoomTable.clear();
        if (!ar.existsNode("zoomTable"))
            s.initZoomList();
    }
    KvXmlMember(ar, "zoomTable", s.zoomTable);
    // Has to follow the member call, since it works on the levels just read; saving writes the
    // table as it stands.
    if constexpr (reading)
        cleanZoomTable(s.zoomTable);
}

KV_XML_MEMBERS_IO(KvLayoutViewSettings, members_)
