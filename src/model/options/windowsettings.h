#pragma once
// The saved placement and state of one window. Plain records sit in the option store and
// in each layout slot; one subclass per dialog window changes the default rectangle and
// visibility and, for three of them, adds fields of its own.

#include "foundation/values/color.h"
#include "foundation/values/rect.h"

class KvXmlOArchive;
class KvXmlIArchive;

class KvWindowSettings {
public:
    KvWindowSettings() = default;
    KvWindowSettings(const KvWindowSettings&) = default;
    KvWindowSettings& operator=(const KvWindowSettings&) = default;
    virtual ~KvWindowSettings() = default;

    // The eight stored children into the archive's current element; isSerialized is never
    // stored. Both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvWindowSettings&) const = default;

    KvTRect<int> size{0, 28, 1024, 768};
    KvTRect<int> sizeFloating{0, 0, 0, 0};
    float zoom = 100.0f;
    bool isFloating = false;
    bool isVisible = true;
    bool isMaximized = true;
    // The layout restore applies a slot only when its main-window record has this set.
    bool isDataSaved = false;
    bool isFullScreen = false;
    // Whether the record was last written or read as part of a layout slot; the layout
    // slot's const save sets it, hence mutable.
    mutable bool isSerialized = false;

protected:
    KvWindowSettings(const KvTRect<int>& size_, bool visible) : size(size_), isVisible(visible) {}
};

class KvUserDataEditorWindowSettings : public KvWindowSettings {
public:
    KvUserDataEditorWindowSettings() : KvWindowSettings({100, 100, 350, 370}, false) {}
};

class KvManualWeightWindowSettings : public KvWindowSettings {
public:
    KvManualWeightWindowSettings() : KvWindowSettings({160, 160, 480, 480}, false) {}
};

class KvSignalEditorWindowSettings : public KvWindowSettings {
public:
    KvSignalEditorWindowSettings() : KvWindowSettings({140, 140, 560, 240}, false) {}
};

class KvKeyBindEditorWindowSettings : public KvWindowSettings {
public:
    KvKeyBindEditorWindowSettings() : KvWindowSettings({120, 120, 320, 240}, false) {}
};

// The script snippet dialog; the attribute priority dialog uses it too.
class KvSnippetWindowSettings : public KvWindowSettings {
public:
    KvSnippetWindowSettings() : KvWindowSettings({120, 120, 320, 240}, false) {}
};

class KvPreviewWindowSettings : public KvWindowSettings {
public:
    KvPreviewWindowSettings() : KvWindowSettings({120, 120, 320, 240}, false) {}
};

class KvCellSelectorWindowSettings : public KvWindowSettings {
public:
    KvCellSelectorWindowSettings() : KvWindowSettings({0, 28, 400, 600}, false) {}
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvCellSelectorWindowSettings&) const = default;

    // 0: not set; the dialog then takes the option store's default item height.
    int itemHeight = 0;
};

class KvCurveEditorWindowSettings : public KvWindowSettings {
public:
    KvCurveEditorWindowSettings() : KvWindowSettings({0, 28, 1024, 768}, false) {}
    bool save(KvXmlOArchive& ar, unsigned version) const;
    // Clamps zoomMulFactorByWheel to 1 to 256 after reading.
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvCurveEditorWindowSettings&) const = default;

    bool syncXYZoom = true;
    float zoomMulFactorByWheel = 1.25f;
};

class KvEffectEditorWindowSettings : public KvWindowSettings {
public:
    KvEffectEditorWindowSettings() : KvWindowSettings({0, 28, 1024, 768}, true) {}
};

class KvProjectOptionWindowSettings : public KvWindowSettings {
public:
    KvProjectOptionWindowSettings() : KvWindowSettings({0, 28, 717, 500}, true) {}
};

class KvMeshEditorWindowSettings : public KvWindowSettings {
public:
    KvMeshEditorWindowSettings() : KvWindowSettings({0, 28, 1024, 768}, true) {}
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvMeshEditorWindowSettings&) const = default;

    KvTColor<unsigned char> bgColor{0, 0, 128, 255};
};
