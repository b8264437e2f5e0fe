#pragma once
// One saved user-interface layout: a name, the window records of the main window, seven
// panels and eleven dialogs, and seven splitter positions. The option store keeps four.

#include "model/options/windowsettings.h"

#include <string>

class KvUiLayoutSettings {
public:
    KvUiLayoutSettings() = default;
    KvUiLayoutSettings(const KvUiLayoutSettings&) = default;
    KvUiLayoutSettings& operator=(const KvUiLayoutSettings&) = default;
    virtual ~KvUiLayoutSettings() = default;

    // The children into or from the archive's current element. Every stored window record
    // gets isSerialized from its own write or read; swsManualWeight, swsKeyBindEditor and
    // swsSnippet are not stored. Both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvUiLayoutSettings&) const = default;

    std::string name;
    KvWindowSettings swsMainForm;
    KvWindowSettings swsSourceList;
    KvWindowSettings swsObjectList;
    KvWindowSettings swsSourceObject;
    KvWindowSettings swsFrameControl;
    KvWindowSettings swsLayout;
    KvWindowSettings swsLayoutInfo;
    KvWindowSettings swsAttribute;
    KvCurveEditorWindowSettings swsCurveEditor;
    KvEffectEditorWindowSettings swsEffectEditor;
    KvUserDataEditorWindowSettings swsUserDataEditor;
    KvCellSelectorWindowSettings swsCellSelector;
    KvProjectOptionWindowSettings swsProjectOption;
    KvMeshEditorWindowSettings swsMeshEditor;
    KvManualWeightWindowSettings swsManualWeight;
    KvSignalEditorWindowSettings swsSignalEditor;
    KvKeyBindEditorWindowSettings swsKeyBindEditor;
    KvSnippetWindowSettings swsSnippet;
    KvPreviewWindowSettings swsPreview;
    int LeftPanelSplitter = 0;
    int CenterTopPanelSplitter = 0;
    int RightPanelSplitter = 0;
    int CenterTopLayoutSplitter = 0;
    int LeftLayoutSplitter = 0;
    int RightLayoutSplitter = 0;
    int FrameControlSplitter = 0;

private:
    template <class Ar, class Self>
    static void members_(Ar& ar, Self& self);
};
