#pragma once
// The editing state: the open project, whose current objects the project itself keeps.

#include "foundation/interp/interpolation.h"
#include "foundation/values/color.h"
#include "foundation/values/vector.h"
#include "model/attr/attributekind.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class KvAnimation;
class KvAttrKeyList;
class KvAudioPack;
class KvCell;
class KvCellMap;
class KvCharMap;
class KvEffectFile;
class KvFileObject;
class KvFrameControlSelection;
class KvObject;
class KvPart;
class KvProject;
class KvSequence;
class KvSequencePack;
class KvTextureList;
class KvTmplateContainer;
class KvUndoObject;
class KvVolatileAttrKeyList;
class TextureInfo;
struct KvChangeAttributeParams;
struct KvChangeAttributeWithPartAnimesParams;
struct KvChangePositionWithPartAnimesParams;

class KvController {
public:
    KvController() = default;
    KvController(const KvController&) = delete;
    KvController& operator=(const KvController&) = delete;
    virtual ~KvController();

    // Makes the project current; the previous one is closed and deleted. With justStore only
    // the pointer is stored (while a project is being built or loaded).
    void SetCurrentProject(KvProject* project, bool justStore);
    KvProject* getProject() const { return m_project; }
    // The one template library, made on first use.
    KvTmplateContainer* tmplateContainer();
    bool IsModeSetup() const;

    void SetCurrentCellMap(KvCellMap* cellMap, bool updateProjectTree);
    void SetCurrentCell(KvCell* cell, bool cellListFlag, bool updateCellMapView,
                        bool updateCellList);
    void SetCurrentAnimation(KvAnimation* animation);
    // Rebuilds the instance list's animations and their pictures.
    void SetViewAnimelist();
    void SetCurrentPart(KvPart* part, int kind, bool activateInTimeLine);
    void SetCurrentAttribute(KvAttributeKind kind, bool selectInTimeLine, bool updateCurveEditor,
                             bool updateAttributePanel);
    void SetCurrentTime(int frame);
    // The project tree's object made current by its exact class (an animation pack shows its
    // first animation, a sequence pack its first sequence); the tree's expansion result.
    bool SetCurrentObject(KvObject* object);
    // Shows the sequence's playback animation (rebuilt first) with no part, cell or cell map
    // current; null shows nothing.
    void SetCurrentSequence(KvSequence* sequence);
    // With updateProjectTree the tree selects the map too.
    void SetCurrentCharMap(KvCharMap* map, bool updateProjectTree);
    void SetCurrentEffect(KvEffectFile* effect);
    void SetCurrentTexture(TextureInfo* texture);
    // The three below stop playback: what plays may depend on the pack or list left.
    void SetCurrentSequencePack(KvSequencePack* pack);
    void SetCurrentAudioPack(KvAudioPack* pack);
    void SetCurrentTextureList(KvTextureList* list);
    int getTime_() const { return m_time; }
    // Makes the cell that the part shows at the current frame current (and its cell map, when
    // the cell list follows parts).
    void ChangeCurrentCellReferencedFromPart(KvPart* part);
    // The key list the editor shows for the part's attribute: the animation's own list, the
    // setup animation's when the animation has none, or both merged into scratch when the
    // animation's keys start after frame 0 (the setup animation's first key at frame 0). Null
    // when neither has keys. A kind outside the 49 kinds ends the program.
    KvAttrKeyList* makeSetupMergedKeyList(KvVolatileAttrKeyList* scratch, KvPart* part,
                                          KvAttributeKind kind, KvAnimation* setupAnimation,
                                          KvAnimation* animation);

    // The time line takes the selection first, then the attribute panel and the part views.
    int SetFrameControlSelection(const KvFrameControlSelection& selection);
    bool GetFrameControlSelection(KvFrameControlSelection& selection);
    // Keeps the topmost selected parts: a part whose parent is selected is dropped. A null
    // target reads, reshapes and applies the time line's selection; a target is reshaped only.
    void ExcludeChildSelection(KvFrameControlSelection* target);
    // Adds every descendant of the selected parts: to their chart cells when the chart has the
    // focus, else to the tree selection.
    void IncludeChildSelection(KvFrameControlSelection* target);
    // The listed part furthest down the part tree of the first part's model; null for none.
    KvPart* GetPartAtLowestLayer(const std::list<KvPart*>& parts) const;
    // ---- more selections (selectionops.cpp)

    // The parts (lent, not copied) as the tree selection with activePart active, applied.
    int SetPartsSelection(const std::list<KvPart*>& parts, KvPart* activePart);
    // A copy of the time line's tree part selection; empty without one.
    std::list<KvPart*> GetPartsSelectionInTree();
    // The tree part selection; when it is empty and includeChartParts is set, the parts of the
    // chart selection.
    void GetPartsSelection(std::list<KvPart*>& out, bool includeChartParts);
    // The cells selected in the cell list, handed to the cell map view.
    void SetCellSelection(std::vector<KvCell*>& cells);
    // Drops selected chart cells where the current animation has no key, applied.
    void ExcludeBlankSelection();
    // The time line shows no attribute cells of part, and the curve editor no keys.
    void ClearAttrSelection(KvPart* part);
    // The object of the project tree's last selected entry, with its kind and text.
    KvObject* GetSourceListSelection(std::string& type, std::string* text);
    void FrameControlZoomIn();
    void FrameControlZoomOut();
    void FrameControlFoldOrExpand();
    void RemoveObjectFromSourceTree(KvObject* object);

    // Writes the stored play range whether or not it is on; its length when on, else 0.
    int GetPlayRange(int* start, int* end) const;
    // An unperformed undo object that selects the parts with activePart current; undoing it
    // leaves the selection to the undo context. Null for no parts.
    KvUndoObject* createAddPartsSelectionUndo(std::list<KvPart*> parts, KvPart* activePart);

    // Mesh weights after edits of parts: whether the mode asks for a recalculation (setup
    // mode with automatic and without manual weights), whether the part's type takes part
    // (armature, mesh), and the recalculation of every mesh.
    bool needsModeRecalcMeshWeights() const;
    bool needsPartRecalcMeshWeights(const KvPart* part) const;
    void performRecalcMeshWeights();
    // The recalculation of every mesh, which the animation operations provide; empty until
    // they do, and a recalculation then does nothing. Returns the previous one.
    using MeshWeightApply = std::function<void()>;
    static MeshWeightApply setMeshWeightApplyHook(MeshWeightApply apply);

    void UpdateVer4Display(KvProject* project);
    void RefreshUndoRedoCommand(bool enable);

    void SetDirtyObject(KvProject* project, KvFileObject* file, bool dirty);
    // Called in order after every successful rename with the object and its former name.
    using RenameCallback = std::function<void(KvObject* object, const std::string& oldName)>;
    std::vector<RenameCallback>& renameCallbacks() { return m_renameCallbacks; }
    // Empties the global history and every file's buffer.
    void ClearUndo();

    // ---- caption, colour labels and setup mode (captionlabels.cpp)

    // The caption's lead: text, " - " and the product's name; the name alone for no text.
    void SetMainFormCaption(const std::string& text);
    const std::string& mainFormCaption() const { return m_caption; }
    // Counts the changes of the lead: who set it can tell that it still stands.
    uint32_t mainFormCaptionChanges() const { return m_captionChanges; }
    // The lead, a blank and the version text: the main window's title.
    void UpdateMainFormCaption();
    const std::string& mainFormTitle() const { return m_title; }
    // "None" clears the label; a name the colour table lacks changes nothing. One step on the
    // current animation's pack.
    void SetPartColorLabel(const std::list<KvPart*>& parts, const std::string& labelName);
    void SetPartColorLabel(const std::list<KvPart*>& parts, KvTColor<unsigned char> colour);
    void SetPartNameColor(const std::list<KvPart*>& parts, KvTColor<unsigned char> colour);
    // Entering shows the pack's setup animation, leaving the normal animation shown before;
    // the layout canvas keeps its selected parts either way.
    void ChangeSetupMode(bool enter);
    // A second toggle within 300 ms of the last one is the same key press and is ignored.
    void ToggleSetupMode();
    // The millisecond clock the toggle reads; null brings KvGetTickCount back.
    using TickSource = std::function<int64_t()>;
    static TickSource setTickSourceHook(TickSource source);
    // The playback controller's play range, and the time line's play area.
    void SetPlayRange(int start, int end);
    void ClearPlayRange();

    // ---- key edits over many part animations (batchkeyedits.cpp)

    // With ask the interpolation selector chooses (-1 when it closes without a choice).
    KvInterpolationType ChangeInterpolationType(const KvChangeAttributeParams* params,
                                                KvInterpolationType type, float rate, bool ask);
    // The selected keys (or the record's) take the type, default handles and the rate.
    KvInterpolationType ChangeInterpolationType_(const KvChangeAttributeParams* params,
                                                 KvInterpolationType type, float rate);
    void ChangeAttributeWithPartAnimes(const KvChangeAttributeWithPartAnimesParams& params);
    // The delta is given in each part's own space at each key's frame.
    void ChangePositionWithPartAnimes(const KvChangePositionWithPartAnimesParams& params);
    // cell must be the current cell. With "adjustXYPosAfterCellPivotChange" the parts showing
    // the cell keep their place on the canvas; one global undo step.
    void ChangeCellPivot(KvCell* cell, const KvVector2& pivot);
    // The undoable pivot change of the current cell. Until one is registered a built-in step
    // on the cell's map does it; null brings that back. Returns the previous one.
    using CellPivotChange = std::function<void(const KvVector2&)>;
    static CellPivotChange setCellPivotChangeHook(CellPivotChange change);
    // Told at the end of every setting of the current animation, once playback holds the new
    // animation's state (also for none); empty until the multi-animation panel registers.
    // Returns the previous one.
    using AnimeStateUpdate = std::function<void()>;
    static AnimeStateUpdate setAnimeStateUpdateHook(AnimeStateUpdate hook);

private:
    // The cells the selected parts and their descendants show at the current frame, in
    // address order; none unless the canvas outlines descendants.
    std::vector<KvCell*> cellsOfSelectedParts();
    // Logs a warning when the animation's instance parts nest deeper than the project allows.
    void warnInstanceDepth(KvAnimation* animation);

    KvProject* m_project = nullptr;
    // Whether the curve parameter commands were last enabled; -1 before the first attribute.
    int m_curveCommandsOn = -1;
    std::unique_ptr<KvTmplateContainer> m_tmplates;
    int m_time = 0;
    std::string m_caption;
    uint32_t m_captionChanges = 0;
    std::vector<RenameCallback> m_renameCallbacks;
    std::string m_title;
    // The normal animation shown when setup mode was last entered.
    KvAnimation* m_normalAnimation = nullptr;
};

extern KvController gController;

// Decodes ahead of playback every sound the animation's sound keys name, each file once.
void KvPreloadSoundDataForAnimation(KvAnimation* animation);
