#pragma once
// The single entry point for changes of the model: every edit is an undo object handed to
// performAction_ with the file object that owns its undo entry.

#include "editor/controllers/changeattributeparams.h"
#include "editor/controllers/createpartparams.h"
#include "model/attr/attributekind.h"
#include "foundation/values/point.h"
#include "model/part/parttype.h"
#include "model/attr/texmode.h"
#include "foundation/values/enumnames.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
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
class KvKeyframe;
class KvPartAnime;
class KvObject;
class KvPart;
class KvPartState;
class KvProject;
class KvSequence;
class KvSequencePack;
class KvUndoObject;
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

    // Whether performAction_ performs at once or only queues for KvUndoBuffer::doActions.
    static inline bool sDoActionNow_ = true;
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

// Whether the bone may take part in automatic binding, by "layout.conditionToIgnoreBinding".
bool isBindableBone(KvPartState* bone);

// Whether one of the part-and-anime records holds the part; false for null.
bool HasPart(const std::vector<KvPartAndAnime*>* records, const KvPart* part);

// Whether a part of the type may carry keys of the kind.
bool KvCanSetAttribute(KvPartType partType, KvAttributeKind kind);
