#pragma once
// Turns a change of the model into calls on the views, and owns the rules that belong to no
// single view: which commands setup mode and generated animations allow, which part-creation
// commands need a part, and the window caption. Everything reaches the views through the
// editor's view port.

#include "model/attr/attributekind.h"

#include <set>
#include <utility>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvBookmarkBarSettings;
class KvCell;
class KvCellMap;
class KvEffectFile;
class KvImage;
class KvObject;
class KvPart;
class KvProject;
class KvTag;

class KvViewController {
public:
    // The caption ("* " and the project file's name while anything is unsaved) and the
    // project tree's dirty marks.
    void UpdateProject(KvProject* project);
    // A part's rows and panels; nothing for null.
    void UpdatePart(KvPart* part);
    // The command states for setup mode and generated animations.
    void UpdateSetupMode();
    // The part-creation command states for the current part or selection.
    void UpdatePartsEditCommandStatus();
    // The views rebuilt after the project settings changed, with what the project remembers
    // selected again.
    void UpdateProjectSettings(KvProject* project);
    // The "Ver.4" indicator: shown while the project keeps a version-4 behaviour.
    void UpdateVer4Display(KvProject* project);
    void UpdateSourceTree();
    void UpdateCellTagList(const std::vector<KvTag>* tags);
    // The layout canvas takes the time line's part selection.
    void UpdateLayuotSelection();
    // The chart's selected attribute cells become the curve editor's key selection on the
    // part it shows; nothing while switched off or while it shows no attribute.
    void onChartSelectionChange(const std::set<std::pair<KvPart*, int>>& items,
                                const std::set<std::pair<KvAttributeKind, int>>& attributes);
    void SetOnChartSelectionChangeHandlerEnabled(bool on);

    // The time line's rows and the layout info panel.
    void UpdateFrameControl();
    void OnUpdateChartSelection();
    // The object's dirty mark in the project tree.
    void UpdateAnimePack(KvAnimePack* pack);
    void UpdateAnimation(KvAnimation* animation);
    void UpdateCellMap(KvCellMap* cellMap);
    void UpdateImage(KvImage* image);
    void UpdateObject(KvObject* object);
    // Also the preview window's effect.
    void UpdateEffect(KvEffectFile* file);
    void UpdateCell(KvCell* cell, bool flag);
    void RedrawProjectTree();
    bool isProjectTreeBuilding();
    void UpdateCellListItemHeight();
    void UpdateTmplateContainerItemHeight();
    // The option's zoom steps for the layout canvas; the zoom snaps to the nearest step.
    void UpdateZoomTable();
    // Fills the bookmark bar from the project's settings; null disables it. Folders do not
    // nest: a folder inside a folder is left out.
    void RefreshBookmark(const KvBookmarkBarSettings* settings);
};

extern KvViewController gViewController;
