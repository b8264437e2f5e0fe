#pragma once
// The single entry point for changes of the model: every edit is an undo object handed to
// performAction_ with the file object that owns its undo entry.

#include "edit/controllers/animationlengthscalerparams.h"
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/createpartparams.h"
#include "model/attr/attributekind.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"
#include "model/part/parttype.h"
#include "model/attr/texmode.h"
#include "foundation/values/enumnames.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvAnimePredicate;
class KvAudioPack;
class KvCellmapReferenceChangerParams;
class KvCharMap;
class KvEffectFile;
class KvFileObject;
class KvKeyOptimizerParams;
class KvTextureList;
class KvBgImageSettings;
class KvCellMap;
class KvSequencePack;
class KvAudioAttr;
class KvCellAnime;
class KvColorAnime;
class KvDeformAttr;
class KvEffectAttr;
class KvFrameControlSelection;
class KvImage;
class KvInstanceAttr;
class KvPartsColorAnime;
class KvShaderAnime;
class KvSignalAttr;
class KvTexChangeAttr;
class KvUserAnime;
class KvVertexAnime;
class KvAttrValue;
class KvKeyframe;
class KvPartAnime;
class KvObject;
class KvPart;
class KvPartState;
class KvProject;
class KvSequence;
class KvSequencePack;
class KvUndoObject;
class KvCell;
class KvCopyKeyframeParams;
class KvCurveParamList;
class KvEffectFile;
class KvAttrKeyList;
class KvGuidelineParam;
class KvLabel;
class KvVector2;
class KvFileObject;
class KvTextureList;
class TextureInfo;
class QWidget;
enum class KvFrameScalingType : int;
enum class KvPartsSortMode : int32_t;
template <class T> class KvTColor;

class KvMeshBind;
class KvPartUndoHandler;
class KvPartAndAnime;

class KvModelController {
public:
    KvModelController();
    KvModelController(const KvModelController&) = delete;
    KvModelController& operator=(const KvModelController&) = delete;
    virtual ~KvModelController() = default;

    // Takes ownership of undo. Records it in target's buffer and the global history while
    // recording is on, otherwise performs and deletes it; target is marked dirty either way.
    void performAction_(KvObject* target, KvUndoObject* undo);

    // Returns the previous state.
    bool SetUndoEnabled(bool on);
    bool GetUndoEnabled() const;
    void BeginUndoGroup();
    void EndUndoGroup();

    KvProject* getProject_() const;

    bool CopyObjects(const std::vector<KvObject*>& objects);
    bool CutObjects(const std::vector<KvObject*>& objects);
    bool PasteObject(KvObject* destination);

    // ---- single keys (keyframeedits.cpp)

    // The part's part animation in the animation, made without default keys when missing;
    // a new one knows its animation and part even while its filing is still queued.
    static KvPartAnime* getOrCreatePartAnime_(KvAnimation* animation, KvPart* part);

    // One key of the kind at frame, or for kind -1 the part type's default keys; the part and
    // animation default to the current ones. The new key; null for kind -1, a locked part or
    // a frame that holds a key of the kind. outPartAnime receives the part animation used.
    KvKeyframe* AddKeyframe(int frame, KvAttributeKind kind, KvPart* part = nullptr,
                            KvPartAnime** outPartAnime = nullptr, KvAnimation* animation = nullptr);
    // The same for one kind, called inside an undo group with the part checked and its part
    // animation looked up already; a null partAnime is made and passed back.
    static KvKeyframe* addKeyframeIn_(KvAnimation* animation, KvPart* part,
                                      KvPartAnime*& partAnime, KvAttributeKind kind, int frame);
    // The key of the kind at frame, or for kind -1 every key of the part there.
    void RemoveKeyframe(int frame, KvAttributeKind kind, KvPart* part = nullptr);
    KvAnimation* FindAnimation(const std::string& packName, const std::string& animeName);

    // ---- part settings (partsettings.cpp)

    // Each records one undo step on the current animation's pack, whatever the old value.
    // A type change outside the allowed transitions, or of the root part, does nothing.
    void ChangePartType(KvPart* part, KvPartType type);
    void ChangePartBoundsType(KvPart* part, KvBoundsType type);
    void ChangePartInheritType(KvPart* part, KvInheritType type);
    void ChangePartInheritRate(KvPart* part, KvAttributeKind kind, float rate);
    // A new part's inheritance; recorded on the pack that owns the part's model.
    void InitializePartInheritSettings(KvPart* part);
    void ChangePartAlphaBlendType(KvPart* part, KvBlendType type);
    void ChangePartWrapMode(KvPart* part, KvTexWrapMode mode);
    void ChangePartFilterMode(KvPart* part, KvTexFilterMode mode);
    void ChangePartRefEffectName(KvPart* part, const std::string& name);
    // The names are kept even when they resolve to no animation.
    void ChangePartRefAnimeName(KvPart* part, std::string packName, std::string animeName);
    // Both recalculate the mesh weights in the same step when the mode and part ask for it.
    void ChangePartMeshWeightCalcSetting(KvPart* part, int type);
    void ChangePartMeshWeightSetStrong(KvPart* part, int strong);
    void ChangePartVisibility(KvPart* part, bool show);
    void ChangePartLocked(KvPart* part, bool locked);
    void ChangePartMaskEnable(KvPart* part, bool on);
    // Does nothing for an armature part.
    void ChangePartOutputEnable(KvPart* part, bool on);

    // ---- the part tree (partoperations.cpp); each call one undo group

    // The new part, null without a current animation. Setup part types get their keys in the
    // setup animation whichever animation is current.
    KvPart* CreatePart(const std::string& name, KvPartType type, KvPart* parent,
                       KvNodeOffset placement, KvCell* cell, const KvVector2* dropPosition,
                       int reservedNumber, const KvVector2* initialPosition);
    KvPart* CreatePart(const KvCreatePartParams& params);
    // Null parts: the selected parts with their descendants, never the root. Outside setup
    // mode bone-family parts and meshes bound to bones are refused with a warning.
    void DeleteParts(const std::vector<KvObject*>* parts = nullptr, KvAnimation* animation = nullptr);
    // The mesh part loses every bone binding.
    void removeBindInfo(KvAnimePack* pack, KvPart* meshPart);
    // target takes the contents of source.
    void setMeshBind(KvAnimePack* pack, KvMeshBind* source, KvMeshBind* target);
    void MoveParts(KvPart* target, KvNodeOffset placement, bool parentalRelation,
                   const std::list<KvPart*>& parts);
    void DuplicateParts(bool copyAnime);
    void CopyParts(bool cut, bool withAnimes, bool withDescendants);
    // Null records: the clipboard's. Null animation and destination: the current ones;
    // placement -1: after the destination. A paste that cannot be made whole beeps and pastes
    // nothing.
    void PasteParts(const std::vector<KvPartAndAnime*>* records = nullptr,
                    KvAnimation* animation = nullptr, KvPart* destination = nullptr,
                    int placement = -1, bool copyAnime = true,
                    KvPartUndoHandler* handler = nullptr);
    // The layout canvas camera's mapping of a screen position to the world; false when no
    // canvas can tell. Returns the previous one; empty brings back the built-in, which takes
    // the screen position as it is.
    using ScreenToWorld = std::function<bool(const KvVector2& screen, KvVector2& world)>;
    static ScreenToWorld setScreenToWorldHook(ScreenToWorld hook);

    // ---- sequences (sequenceedits.cpp)

    // A new sequence in the current sequence pack, made current; null without a pack.
    KvSequence* AddSequence(const std::string& name);
    // False without a pack. The neighbour in name order becomes current.
    bool DeleteSequence(KvSequence* sequence);
    // The copy, with a free name and index, made current; null without a pack.
    KvSequence* DuplicateSequence(KvSequence* sequence);
    void UpdateSequence(KvSequence* target, const KvSequence& contents);
    // The pack's sequences replaced by copies of sequences; the one numbered index is current.
    void UpdateSequencePack(KvSequencePack* pack, const std::list<KvSequence*>& sequences,
                            int index);
    // A step on object that refreshes the attribute views and the current part whenever it
    // is performed, undone or redone.
    void UpdateAttibuteWindowsRequest(KvObject* object);

    // ---- key operations on one part (keyoperations.cpp)

    // The kinds the part's part animation has keys of, in the project's order of available
    // kinds; empty without a part animation. Part and animation default to the current ones.
    std::vector<KvAttributeKind> GetAvailablePartAnimeList(KvPart* part = nullptr,
                                                           KvAnimation* animation = nullptr);
    // The attribute's default value at the frame.
    void InitAttribute(KvAttributeKind kind, bool addKey, KvPart* part = nullptr, int frame = -1);
    // A bone part's bone position, rotation and unit scale keyed at the frame, in one step.
    void BoneParamAddKeyframe(int frame, KvPart* part = nullptr,
                              KvPartAnime** outPartAnime = nullptr);
    // The part keyed at the frame with the setup animation's values at its frame 0.
    void SetupAttributeAddKeyframe(int frame, KvPart* part = nullptr,
                                   KvPartAnime** outPartAnime = nullptr);
    // The current animation's first key of every attribute becomes the setup value (frame 0
    // of the setup animation); bone parts are left alone.
    void AnimationToSetupKey();
    // The key of the kind at from moved to to; the flags are not read.
    void MoveKeyframe(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int from, int to,
                      bool, bool);
    // The time line's selected keys moved by to - from, as one step; shiftLeft and shiftRight
    // take the keys before or after the selection along.
    void MoveKeyframe(int from, int to, bool shiftLeft, bool shiftRight);
    // The keys of the time line's selected cells, or of the given (part, frame) cells, removed
    // as one step.
    void RemoveKeyframesInSelection(const std::vector<std::pair<KvPart*, int>>* cells = nullptr);
    void RemoveKeyframesInSelection(const KvFrameControlSelection& selection);
    // The current part's key of the kind at frame replaced by a copy of key, kept at frame.
    void ChangeKeyframe(int frame, KvAttributeKind kind, const KvKeyframe& key);

    // A chart click on a hide cell: an existing HIDE key at the frame flips, else one is added
    // holding the hide state in force there.
    void ToggleHideAttr(KvPart* part, int frame);
    // The keys of the time line's selection (its part cells, else its attribute cells) turn
    // linear. The argument is not read; always true.
    bool ChangeIpTypeAfterFunc(void* ignored);
    // After an edit of the animation: the preview hears of it and the thumbnail is redrawn.
    void OnAnimationUpdated(KvAnimation* animation);

    // ---- references (referenceenum.cpp); each list is emptied first, and stays empty
    // without a project

    // The instance parts showing the animation, pack by pack in project order, each pack's
    // parts in tree order.
    void EnumerateInstancePartsReferTo(std::vector<KvPart*>* out, const KvAnimation* animation);
    // The packs holding those parts, each once.
    void EnumerateAnimePacksHavingInstancePartsReferTo(std::vector<KvAnimePack*>* out,
                                                       const KvAnimation* animation);
    // The same for any animation of the pack.
    void EnumerateAnimePacksHavingInstancePartsReferTo(std::vector<KvAnimePack*>* out,
                                                       const KvAnimePack* pack);
    // The sequence packs, in project order, with an item naming the animation and its pack.
    void EnumerateSequencePacksHavingSequenceItemsReferTo(std::vector<KvSequencePack*>* out,
                                                          const KvAnimation* animation);

    // ---- resource files (fileoperations.cpp): not undoable; each clears the history when
    // it changed something. A Create returns null when the user cancels.
    bool AddFileObject(KvFileObject* file);
    KvAnimePack* CreateAnimationFile(const std::string& path);
    KvCellMap* CreateCellMapFile(const std::string& path);
    KvCharMap* CreateCharMapFile(const std::string& path);
    KvEffectFile* CreateEffectFile(const std::string& path);
    KvSequencePack* CreateSequenceFile(const std::string& path);
    KvAudioPack* CreateSoundListFile(const std::string& path);
    KvTextureList* CreateTextureListFile(const std::string& path);
    // The file leaves the project and goes to the desktop's trash; after true it is gone.
    bool DeleteFile(KvFileObject* file, bool skipReferenceQuestions);
    bool RemoveFromProject(KvFileObject* file, bool quiet);
    bool DuplicateFile(KvFileObject* file);

    // ---- renames (renaming.cpp)

    // Cells, parts and animations (made current by the caller) rename through undo; files
    // rename on disk. outName receives the name given, which may have been made unique.
    bool RenameObjectName(KvObject* object, const std::string& name,
                          std::string* outName = nullptr);
    // Without a cell (or animation) these rename the current one.
    bool ChangeCellName(const std::string& name, KvCell* cell = nullptr);
    bool ChangePartName(const std::string& name, KvPart* part);
    bool ChangeAnimationName(const std::string& name, KvAnimation* animation = nullptr);
    // The effect parts of every pack, in project order, that play the effect by name.
    void EnumerateEffectPartsReferTo(std::vector<KvPart*>* out, const KvEffectFile* effect);

    // ---- animations (animationoperations.cpp), in the current animation's pack

    void AddAnimation(const std::string& name);
    // With the references of instance parts, as one step; false when the user declined.
    bool DeleteAnimation(KvAnimation* animation);
    void DuplicateAnimation(KvAnimation* animation);
    // predicate.apply for each animation, each its own undo entry. False when an apply threw:
    // the animations done so far are then restored.
    bool DoInAnimations(const std::vector<KvObject*>& animations, KvAnimePredicate& predicate);
    void ChangePartInfo(KvPart* part, const KvPart* copy);
    // Every mesh part of the played animation bound to its bones anew, as one step; an empty
    // filter takes every part.
    void applyMeshWeightAll(const std::function<bool(KvPartState*)>& filter);

    // ---- batch edits over animations (cellmapreference.cpp): one cross-file entry each

    bool ChangeCellmapReference(const std::vector<KvObject*>& animations,
                                const KvCellmapReferenceChangerParams& params);
    bool OptimizeKey(const std::vector<KvObject*>& animations, const KvKeyOptimizerParams& params);
    bool OptimizeKeyInPart(KvAnimation* animation, KvPart* part,
                           const KvKeyOptimizerParams& params);
    bool OptimizeKeyInSelection(KvAnimation* animation);

    // ---- key copies and curve shapes (keyclipboard.cpp)

    using KvCurveParamList = ::KvCurveParamList;
    // The time line's selected cells to the clipboard and to other editors; a selection
    // without chart cells is completed from the current part, attribute and frame first.
    // Null params: the defaults of a fresh KvCopyKeyframeParams.
    void CopyKeyframe(const KvCopyKeyframeParams* params = nullptr);
    // The copied keys at the frame of the part (null, -1: the current ones); insert makes
    // room first and moves the start and end frames along, all as one undo step.
    void PasteKeyframe(bool insert, KvPart* part = nullptr, int frame = -1);
    // The latest key before the frame repeated at it: of the kind, or (invalid, when no
    // attribute is current either) of every kind at the latest keyed frame.
    void DuplicatePreviousKeyframe(int frame, KvAttributeKind kind = KvAttributeKind::invalid,
                                   KvPart* part = nullptr);
    // Each key's interpolation and handles relative to the segment to the key that follows it
    // (null for the last); nextKeys is at least as long as keys.
    void CopyCurveParam(std::vector<KvKeyframe*> keys, std::vector<KvKeyframe*> nextKeys);
    // The copied shapes laid onto the keys from the frame on, entry first onwards, count
    // entries (negative: all), as one undo step; flip mirrors the handle angles.
    void PasteCurveParam(KvAttributeKind kind, const KvAttrKeyList* list, int frame, bool flip,
                         int first, int count = -1);
    // 0 unless the clipboard holds copied curve shapes.
    int GetCurveParamCount();

    // ---- key flips and deform reset (keyflip.cpp)

    // The keys of every selected run of frames reversed in time, as one undo step.
    void FlipKeyframeSelected();
    // The mesh deformation of the selected mesh parts keyed to zero at the played frame.
    void ResetDeformSelected();

    // ---- cells (celledits.cpp); a null map or cell stands for the current one

    bool ChangeCell(KvCell* cell, KvCell* newSettings);
    // The current cell with the given fields changed; false without a current cell.
    bool ChangeCellInfo(const std::string* name, const KvPoint2* pos, const KvPoint2* size,
                        const KvVector2* pivot, const bool* trimmed,
                        const KvPoint2* untrimmedSize);
    bool ChangeCellPos(const KvPoint2& pos);
    bool ChangeCellSize(const KvPoint2& size);
    void ChangeCellPivot(const KvVector2& pivot);
    KvCell* CreateCell(const KvCell* templ, KvCellMap* map, KvCell* to);
    void DeleteCell(KvCell* cell, KvCellMap* map, KvCell* nextCurrent);
    void MoveCellIndexTo(KvCell* cell, KvCell* to, KvCellMap* map);
    void MoveCellIndexTo(std::list<KvCell*>& cells, KvCell* to, KvCellMap* map);
    // other joins target (the bounding box of both) and goes, after a question when a part
    // shows it; one undo step.
    void MergeCell(KvCell* target, KvCell* other);
    void MergeCells(KvCell* target, std::vector<KvCell*>& cells);
    // Null less: by name, byte by byte.
    void SortCellList(KvCellMap* map, bool (*less)(const KvCell*, const KvCell*));
    void SetCellMeshFlag(KvCell* cell, bool on);
    // A new image of another path; a new size asks whether the cells follow it. True when the
    // image was changed.
    bool ChangeCellMapImage(KvImage* image, KvCellMap* map);
    // Missing cell references of the pack linked again by cell map name; not undoable.
    void LinkMissingCellKeyToCellMap(KvProject* project, KvAnimePack* pack,
                                     bool relinkWithoutAsking);
    void LinkMissingCellKeyToCellMap(KvProject* project, bool relinkWithoutAsking);

    // ---- labels and guidelines (labeledits.cpp); null animation and frame -1 stand for the
    // current ones. Each edit is one undo step on the pack of the animation it changes.

    void createLabel(KvAnimation* animation, const std::string& name, int frame = -1);
    void deleteLabel(KvAnimation* animation, int frame = -1);
    void deleteLabel(KvAnimation* animation, KvLabel* label);
    void deleteLabelsInPlaybackRange(KvAnimation* animation);
    void deleteAllLabels(KvAnimation* animation);
    void renameLabel(KvAnimation* animation, KvLabel* label, const std::string& name);
    void moveLabel(KvAnimation* animation, int from, int to);
    void offsetLabel(KvAnimation* animation, int from, int offset);
    void updateGuideline(KvAnimation* animation, std::vector<KvGuidelineParam*> guidelines);
    bool IsExistLabel(KvAnimation* animation, int frame = -1);
    bool IsExistLabel(KvAnimation* animation, const KvLabel* label);
    // The frame is taken as given, -1 too.
    KvLabel* GetLabelFromTime(KvAnimation* animation, int frame);
    bool IsExistLabelName(KvAnimation* animation, const std::string& name);

    // ---- reference walks and repairs (referenceenum.cpp)

    bool HasAnimation(const KvAnimation* animation);
    // (pack file name ":" animation name, animation); usableAsInstanceOnly keeps the packs the
    // current animation's pack may show without a cycle.
    void EnumrateAnimation(std::vector<std::pair<std::string, KvAnimation*>>& out,
                           bool usableAsInstanceOnly);
    void EnumerateEffectPartsReferTo(std::vector<KvPart*>* out, const std::string& effectName);
    void EnumerateEffectFilesReferTo(std::vector<KvEffectFile*>* out, const KvCell* cell);
    void EnumerateAnimePacksHavingEffectPartsReferTo(std::vector<KvAnimePack*>* out,
                                                     const KvEffectFile* effect);
    // Instance parts get their animations back from the names they store.
    void LinkInstanceToAnime();
    // ":" in part names becomes "_"; not undoable, the pack stays dirty until saved.
    void CorrectPartNameForInstance(KvProject* project);

    // ---- attribute values (changeattribute.cpp, typedchange.cpp)

    // The change the record names, as one undo group on the current animation's pack.
    // deferred queues every edit of the main pass and performs them together at the end, so
    // that each predicate sees the model as it was before the call.
    void ChangeAttributeEx(const KvChangeAttributeParams& params, bool deferred);
    // One attribute of one part at one frame, as one undo group. The part, frame (-1) and
    // animation default to the current ones; a value predicate computes the value from the
    // key's value and the given one.
#define KV_CHANGE_ATTRIBUTE(T)                                                                    \
    void ChangeAttribute(KvAttributeKind kind, T value, bool createKey, KvPart* part = nullptr,   \
                         int frame = -1, KvAttrValuePredicate valuePredicate = nullptr,          \
                         KvAnimation* animation = nullptr)
    KV_CHANGE_ATTRIBUTE(bool);
    KV_CHANGE_ATTRIBUTE(int32_t);
    KV_CHANGE_ATTRIBUTE(float);
    KV_CHANGE_ATTRIBUTE(const KvCellAnime&);
    KV_CHANGE_ATTRIBUTE(const KvPartsColorAnime&);
    KV_CHANGE_ATTRIBUTE(const KvColorAnime&);
    KV_CHANGE_ATTRIBUTE(const KvShaderAnime&);
    KV_CHANGE_ATTRIBUTE(const KvVertexAnime&);
    KV_CHANGE_ATTRIBUTE(const KvUserAnime&);
    KV_CHANGE_ATTRIBUTE(const KvSignalAttr&);
    KV_CHANGE_ATTRIBUTE(const KvInstanceAttr&);
    KV_CHANGE_ATTRIBUTE(const KvEffectAttr&);
    KV_CHANGE_ATTRIBUTE(const KvDeformAttr&);
    KV_CHANGE_ATTRIBUTE(const KvAudioAttr&);
    KV_CHANGE_ATTRIBUTE(const KvTexChangeAttr&);
#undef KV_CHANGE_ATTRIBUTE

    // ---- mesh weights (meshweights.cpp): the bindings the playing animation state computes,
    // stored into the mesh parts or replaced by empty ones, each call one undo group.
    void applyMeshWeightSelection(const std::vector<KvPart*>& parts);
    void resetMeshWeightSelection(const std::vector<KvPart*>& parts);
    void resetMeshWeightAll();
    // Every stored binding of the project computed anew, without undo; after loading.
    void applyMeshWeightForceAll();
    // The bone the manual weight dialog filters its view by; -1 for none.
    int GetManualWeightViewFilterBoneId() const;
    // Each bone selected in the part tree moves to the end of its parent bone ((0, 0) under
    // a part that is not a bone), as one undo step.
    void SetCurrentBoneToParentPosition();

    // One undoable change of the current animation's front (back) background image record;
    // nothing without an animation or when the record is the one stored.
    void ChangeAnimationBGImageFront(const KvBgImageSettings& settings);
    void ChangeAnimationBGImageBack(const KvBgImageSettings& settings);

    // ---- the current animation's settings (animationsettingedits.cpp): each one step on its
    // pack, none when the value is the stored one; a current project must exist.
    void ChangeAnimationCanvasSize(const KvPoint2& size);
    void ChangeAnimationPivot(const KvVector2& pivot);
    void ChangeAnimationBgColor(const KvTColor<unsigned char>& colour);
    void ChangeAnimationGridSize(int size);
    void ChangeAnimationGridColor(const KvTColor<unsigned char>& colour);
    void ChangeAnimationIKLink(int depth);
    void ChangeAnimationFps(int fps);
    void ChangeAnimationPartsSortMode(KvPartsSortMode mode);
    // Not undoable: the image is read again from the stored settings.
    void AnimationBGImageReload(bool front);
    // The project's setup-mode flag and the views drawn from it; not undoable.
    void ChangeAnimationSetupmode(bool mode);
    // Every part gets count frames at frame; with "totalFrameLinkEndFrame" start and end
    // follow. The caller groups the steps.
    void InsertAnimationFrame(int frame, int count);
    // One group: the frames, their labels, and the start and end frames.
    void DeleteAnimationFrame(int frame, int count);
    // Asks whether keys scale with the length; a shrink that would merge keys asks again, and
    // No then selects the colliding keys and changes nothing. False when nothing changed.
    bool ChangeAnimationFrameCount(int count, KvFrameScalingType scaling);
    bool ChangeAnimationPlaybackRange(bool on, int start, int end);
    bool ChangeAnimationStartEndFrame(int start, int end);
    bool ChangeAnimationLoop(bool loop);
    // Every animation's length, keys, labels, start and end scaled by the factor, as one step
    // of the cross-file history. An exception part way logs, restores the animations done so
    // far and answers false.
    bool ScaleAnimationLength(const std::vector<KvAnimation*>& animations,
                              KvAnimationLengthScalerParams& params);

    // ---- dropped files (dropfiles.cpp)

    // The first path decides: a project opens, a PSD is converted (or, when the user
    // declines, imported with the rest as an image), else every file joins the project.
    void OnDropFiles(QList<QString>* paths, bool importing);
    // The per-file pass; each out pointer may be null.
    void OnDropFiles_(QList<QString>* paths, bool importing, std::string* failed,
                      KvFileObject** lastAdded, std::vector<KvFileObject*>* added);
    // Whether the user wants the PSD's layers converted into cells.
    bool importPsd1(QString path);
    bool importPsd2(QString path);

    // ---- the texture list (textureedits.cpp)

    // An image chosen in the project's image folder joins the list as one step on the
    // project; false when cancelled, unreadable or listed already.
    bool addTexrureList(KvTextureList* list);
    // False without a project.
    bool removeTexrure(TextureInfo* entry);

    // ---- resizing after a texture changed size (resizing.cpp)

    struct ResizeAnimationRequest {
        std::vector<KvAnimation*> animations;
        KvVector3 scale;
        KvCellMap* cellMap = nullptr;
    };
    struct ResizeCellMapRequest {
        KvPoint2 oldSize;
        KvPoint2 newSize;
        KvCellMap* cellMap = nullptr;
    };
    // Each animation scaled as an undo entry of its own.
    bool ResizeAnimation(const std::vector<KvAnimation*>& animations, const KvVector3& scale);
    // The animations and the packs' animations scaled, their bone parts too when asked, and
    // the packs' mesh weights computed again; one cross-file step.
    bool ResizeAnimationAndBoneParts(KvProject* project, const std::vector<KvObject*>& objects,
                                     const KvVector3& scale, bool resizeBones);
    // An animation already queued is logged as redundant and left out.
    void requestResizeAnimations(const std::vector<KvAnimation*>& animations,
                                 const KvVector3& scale, KvCellMap* cellMap);
    // The queued requests run in one cross-file step; the queue stays.
    void doRequestedResizeAnimations();
    const std::list<ResizeAnimationRequest>& resizeAnimationRequests() const
    {
        return m_resizeAnimationRequests;
    }
    // Asks once whether the animations of the queued maps are scaled ("Resize"), get size keys
    // that keep their drawn size ("Keep") or stay; a pack asked for two scales stays. The
    // queue is emptied; false when it was empty.
    bool queryRequestedResizeAnimations(QWidget* parent);
    // Size keys that keep the drawn size of normal and mask parts whose cells changed size:
    // the cell's size times the factors, at the first key of each new cell. Only the cells
    // of the listed maps count (all for none).
    void addXYSizeKeyForTexturedParts(KvAnimation* animation, const KvVector2& factors,
                                      const std::vector<KvCellMap*>& cellMaps);
    void addXYSizeKeyForTexturedParts(KvAnimePack* pack, const KvVector2& factors,
                                      const std::vector<KvCellMap*>& cellMaps);
    // Not undoable: the map stays dirty until saved when the sizes differ.
    bool ResizeCellMap(KvCellMap* cellMap, const KvPoint2& oldSize, const KvPoint2& newSize,
                       bool adjustCells, bool keepOldSize);
    void requestResizeCellMaps(const KvPoint2& oldSize, const KvPoint2& newSize,
                               KvCellMap* cellMap);
    void doRequestedResizeCellMaps(bool adjustCells, bool keepOldSize);
    void clearResizeCellMapRequests();
    // Both queues emptied without running or asking.
    void clearResizeRequests();
    const std::list<ResizeCellMapRequest>& resizeCellMapRequests() const
    {
        return m_resizeCellMapRequests;
    }
    // One question for every queued map: Yes scales the cells, No keeps them, a closed box
    // keeps the old size too. The queue is emptied; false when it was empty.
    bool queryRequestedResizeCellMaps(QWidget* parent);

    // Whether performAction_ performs at once or only queues for KvUndoBuffer::doActions.
    static inline bool sDoActionNow_ = true;

private:
    std::list<ResizeAnimationRequest> m_resizeAnimationRequests;
    std::set<KvAnimation*> m_requestedAnimations;
    std::list<ResizeCellMapRequest> m_resizeCellMapRequests;
};

extern KvModelController gModelController;

// One undo group for the life of the scope.
class KvUndoGroupScope {
public:
    KvUndoGroupScope() { gModelController.BeginUndoGroup(); }
    ~KvUndoGroupScope() { gModelController.EndUndoGroup(); }
    KvUndoGroupScope(const KvUndoGroupScope&) = delete;
    KvUndoGroupScope& operator=(const KvUndoGroupScope&) = delete;
};

// One entry of the cross-file history for the life of the outermost scope (when there is a
// history).
class KvGlobalUndoGroupScope {
public:
    KvGlobalUndoGroupScope();
    ~KvGlobalUndoGroupScope();
    KvGlobalUndoGroupScope(const KvGlobalUndoGroupScope&) = delete;
    KvGlobalUndoGroupScope& operator=(const KvGlobalUndoGroupScope&) = delete;
};

// Empties the object clipboard and switches recording on.
void clearEditStatus();

// The objects last copied or cut, with the animation and part current then.
struct KvObjectClipboard {
    std::vector<KvObject*> objects;
    KvAnimation* animation = nullptr;
    KvPart* part = nullptr;
};
const KvObjectClipboard& KvGetObjectClipboard();

// False, with a warning logged and shown, for an image whose sides are not powers of two; true
// for none. Callers go on either way.
bool KvWarnNonPowerOfTwoImage(KvImage* image);
// Asks whether the cells follow the map's new image size; the chosen button's result code.
int queryCellsScaleToNewSize(KvCellMap* cellMap, const KvPoint2& oldSize, const KvPoint2& newSize);

// The cell maps' size-change requests go to the model controller's queues.
void KvInstallResizeRequests();

// Whether the bone may take part in automatic binding, by "layout.conditionToIgnoreBinding".
bool isBindableBone(KvPartState* bone);

// At one frame of the part (null: the current one) in the current animation, the keys of the
// request's kinds that change nothing: no curve handles, the type and value of the key before,
// and (but for a key without interpolation) the value of the key after or no key after. Signal
// keys stay.
void KvPartTimePredicate_removeKeyIfNoChange(KvPart* part, int frame,
                                             const KvChangeAttributeParams& params);

// Whether the mesh takes part in the automatic weights, by
// "layout.conditionToIgnoreMeshWhenAutoWeight".
bool KvTakesPartInAutoWeight(KvPartState* mesh);
// Whether one of the part-and-anime records holds the part; false for null.
bool HasPart(const std::vector<KvPartAndAnime*>* records, const KvPart* part);

// Whether a part of the type may carry keys of the kind.
bool KvCanSetAttribute(KvPartType partType, KvAttributeKind kind);
// The ChangeAttribute overload of the value's own type (every type but invalid).
bool KvChangeAttributeToValue(KvAttributeKind kind, const KvAttrValue& value, bool addKey,
                              KvPart* part, int frame, KvAnimation* animation);
