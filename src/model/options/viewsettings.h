#pragma once
// The per-user settings of the editor's views that the option store keeps from one run to
// the next, and the two entry records of the layout canvas settings' containers. Each
// writes its members, in declaration order, as children of the element its owner opened.

#include "foundation/values/color.h"

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

#define KV_VIEW_SETTINGS_IO(Type)                                                            \
    bool save(KvXmlOArchive& ar, unsigned version) const;                                    \
    bool load(KvXmlIArchive& ar, unsigned version);                                          \
    bool operator==(const Type&) const = default;

struct KvEffectEditorSettings {
    bool debugDraw = true;
    bool gridDraw = true;
    KV_VIEW_SETTINGS_IO(KvEffectEditorSettings)
};

struct KvCellListViewSettings {
    int itemHeight = 96;
    // false: list view, top to bottom; true: icon view, wrapping left to right.
    bool viewMode = false;
    KV_VIEW_SETTINGS_IO(KvCellListViewSettings)
};

struct KvTmplateContainerViewSettings {
    int itemHeightList = 24;
    // Item width and height in icon view.
    int itemHeightGrid = 80;
    bool viewMode = true;
    KV_VIEW_SETTINGS_IO(KvTmplateContainerViewSettings)
};

struct KvCellMapViewSettings {
    float zoom = 100.0f;
    int gridSize = 32;
    KvTColor<unsigned char> gridColor{0xAA, 0xAA, 0xAA, 0xC0};
    KvTColor<unsigned char> bgColor{0x60, 0x60, 0x60, 0xFF};
    bool showGrid = true;
    bool snapToGrid = false;
    bool alphaBlend = true;
    // 15 colour and alpha blended, 14 colour only, 1 alpha only; any other value draws as 15.
    int dispMode = 15;
    bool showPivot = true;
    bool showBgColor = true;
    bool fitToImage = false;
    KV_VIEW_SETTINGS_IO(KvCellMapViewSettings)
};

struct KvCellEditViewSettings {
    bool showBgColor = true;
    KV_VIEW_SETTINGS_IO(KvCellEditViewSettings)
};

struct KvAttributeViewSettings {
    bool createKeyAtSetValue = true;
    bool adjustHeightWhenPartChanged = true;
    KV_VIEW_SETTINGS_IO(KvAttributeViewSettings)
};

// The timeline's settings. Only a missing "syncTimeSliderWhilePlaying" is reported; the
// later members came with later editors and load silently.
struct KvFrameControlViewSettings {
    bool syncTimeSliderWhilePlaying = true;
    bool copyFoldedKeyframes = true;
    bool copyNotFoldedKeyframes = false;
    bool copyUnkeyedFrames = false;
    bool expandActiveAttributeLineOnly = false;
    bool totalFrameLinkEndFrame = true;
    int chartChipWidth = 16;
    // "none", "singleClick" or "doubleClick"; other texts are kept as they are.
    std::string extraRenameTrigger = "doubleClick";
    bool jumpToSourceAnimeByDoubleClick = true;
    bool keyOnlyEdgesInSelection = false;
    bool clearSelectionWhenCursorOut = true;
    bool showCellKeyToolTip = true;
    bool requiresShiftKeyForDragSelection = false;
    KV_VIEW_SETTINGS_IO(KvFrameControlViewSettings)
};

// One floating tool panel of the layout canvas. The canvas gives a panel it creates its
// own anchors; these defaults are only where a stored entry starts from.
struct KvFloatingToolSettings {
    bool expanded = true;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    KV_VIEW_SETTINGS_IO(KvFloatingToolSettings)
};

// One draw-priority range: begin to begin + range, both inclusive.
struct KvDrawPrioSettings {
    bool enabled = false;
    int begin = 0;
    int range = 0;
    KV_VIEW_SETTINGS_IO(KvDrawPrioSettings)
};

#undef KV_VIEW_SETTINGS_IO
