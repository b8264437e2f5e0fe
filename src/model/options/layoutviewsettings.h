#pragma once
// The per-user settings of the layout canvas: zoom, grid, guide lines and colours, the
// display and lock switches, the floating tool panels, the draw-priority filter ranges,
// the tool bar's button-group forms and the zoom levels.

#include "foundation/values/color.h"
#include "model/options/viewsettings.h"

#include <map>
#include <string>
#include <vector>

class KvXmlOArchive;
class KvXmlIArchive;

class KvLayoutViewSettings {
public:
    // At most this many draw-priority ranges survive reading.
    static constexpr int drawPrioMax = 16;

    KvLayoutViewSettings() { initZoomList(); }

    // The 15 default zoom levels, 5 to 1600 percent.
    void initZoomList();
    // True when an enabled range covers the priority, or when no range is enabled.
    bool isDrawPriority(int priority) const;

    // Reading also cleans up: at most 16 ranges, and the zoom levels become the ascending
    // distinct levels within 5 to 3200, 100 always among them. Both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvLayoutViewSettings&) const = default;

    float zoom = 100.0f;
    int gridSize = 32;
    KvTColor<unsigned char> gridColor{0xAA, 0xAA, 0xAA, 0xC0};
    KvTColor<unsigned char> guidelineColor{0xF8, 0xF8, 0x10, 0xFF};
    bool guidelineSolid = true;
    KvTColor<unsigned char> bgColor{0x60, 0x60, 0x60, 0xFF};
    KvTColor<unsigned char> setupBgColor{0x60, 0x20, 0x20, 0xFF};
    KvTColor<unsigned char> outsideColor{0x00, 0x00, 0x00, 0xB2};
    bool showGrid = true;
    bool snapToGrid = false;
    bool showRuler = false;
    bool snapToGuideline = false;
    bool showCanvasFrame = false;
    bool showFocusFrame = true;
    bool pickupFocus = true;
    bool showOutline = false;
    bool showDescendantOutline = false;
    bool showBounds = true;
    bool depthTest = false;
    KvTColor<unsigned char> pathPreviewColor = defaultPathPreviewColor();
    bool infoTabOn = false;
    bool fpsTabOn = false;
    bool timeTabOn = false;
    bool aspectLockKey = false;
    bool selectInvisibleParts = true;
    bool showMovePath = false;
    bool transLock = false;
    bool pivotLock = true;
    bool rotLock = false;
    bool scaleLock = false;
    bool lengthLock = false;
    bool maskDisp = true;
    bool normalPartsLock = false;
    bool boneDisp = true;
    bool weightOverlay = false;
    bool autoWeight = false;
    bool manualWeight = false;
    bool showPartName = true;
    int rotHandleHitRadius = 12;
    int scaleHandleHitRadius = 12;
    // Runtime only, never stored: toggled by the canvas commands.
    bool deformDragMode = false;
    bool boneCreateMode = false;
    // Keyed by the panel's object name: "edit", "zoom", "guide", "align", "view", "lock",
    // "weight", "settings".
    std::map<std::string, KvFloatingToolSettings> floatingTool;
    std::vector<KvDrawPrioSettings> drawPrio;
    // 0 expanded, 1 folded.
    int buttonGroupEditMode = 0;
    int buttonGroupZoomMode = 0;
    int buttonGroupGuideMode = 0;
    int buttonGroupAlignMode = 0;
    int buttonGroupViewMode = 0;
    int buttonGroupLockMode = 0;
    int buttonGroupWeightMode = 0;
    int buttonGroupSettingsMode = 0;
    std::vector<int> zoomTable;

private:
    static KvTColor<unsigned char> defaultPathPreviewColor() { return {0x00, 0xE6, 0xE6, 0xFF}; }
    template <class Ar, class Self>
    static void members_(Ar& ar, Self& self);
};
