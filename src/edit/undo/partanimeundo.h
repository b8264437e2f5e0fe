#pragma once
// Undoable changes of the keys of one part animation. The "create" functions return an undo
// object that is not performed; the others perform at once, through the undo buffer of the
// animation's pack while recording is on, and edit the part animation directly otherwise.
//
// An object that takes a part animation out of its animation because its last key list went
// owns it until it puts it back, and frees it when it is dropped in that state.

#include "model/anim/keyoptimizerparams.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/parttype.h"
#include "model/undo/undoobject.h"

#include "edit/undo/attrkeylistundo.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

class KvAnimation;
class KvAttrKeyList;
class KvAttrValue;
class KvKeyframe;
class KvPartAnime;

// Records the undo object in the buffer of the animation's pack, or performs and drops it
// when recording is off or the animation belongs to no pack.
void KvPerformOnAnimePack(KvAnimation* animation, KvUndoObject* undo);

// Keeps track of a part animation that an undo object took out of its animation.
class KvDetachedPartAnime {
public:
    KvDetachedPartAnime() = default;
    KvDetachedPartAnime(const KvDetachedPartAnime&) = delete;
    KvDetachedPartAnime& operator=(const KvDetachedPartAnime&) = delete;
    // Frees the part animation when it is still detached.
    ~KvDetachedPartAnime();
    // Takes it out when the animation holds it; true when it did.
    bool detach(KvAnimation* animation, KvPartAnime* partAnime);
    // Puts it back when the animation holds none for its part.
    void attach(KvAnimation* animation, KvPartAnime* partAnime);
    void own(KvPartAnime* partAnime) { m_owned = partAnime; }
    void release() { m_owned = nullptr; }
    KvPartAnime* owned() const { return m_owned; }

private:
    KvPartAnime* m_owned = nullptr;
};

class KvPartAnimeUndo {
public:
    class AddKeyUndo : public KvUndoObject {
    public:
        AddKeyUndo(KvPartAnime* partAnime, KvAttributeKind kind, KvAddedKeys keys);
        // As a part of another undo object, which alone is undone and redone.
        AddKeyUndo(WithoutContext, KvPartAnime* partAnime, KvAttributeKind kind, KvAddedKeys keys);
        ~AddKeyUndo() override;
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;
        // perform() into list, the part animation's list of the kind, which the caller found.
        void performIn(KvAttrKeyList* list);
        size_t keyCount() const { return m_keys.size(); }
        // The caller takes the list away when the keys leave it empty and has it invalidated:
        // no update is asked for it then.
        void leaveEmptiedListToCaller() { m_emptiedListGoes = true; }

    private:
        KvPartAnime* m_partAnime;
        KvAttributeKind m_kind;
        bool m_emptiedListGoes = false;
        KvAddedKeys m_keys;
        void logValues_();

        KvKeyHandleRule m_handles;
        // The list the keys went in, found once a perform; it holds them until they come out.
        KvAttrKeyList* m_list = nullptr;
        KvAttrKeyList* m_given = nullptr;
    };

    class ChangeAttrValueUndo : public KvUndoObject {
    public:
        ChangeAttrValueUndo(KvPartAnime* partAnime, KvAttributeKind kind, KvAttrValue* target,
                            const KvAttrValue* source);
        ChangeAttrValueUndo(KvPartAnime* partAnime, KvAttributeKind kind, KvAttrValue* target,
                            std::unique_ptr<KvAttrValue> source);
        ~ChangeAttrValueUndo() override;
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;
        // The list holding the key, when the caller has it: the first update need not look.
        void setKeyList(KvAttrKeyList* list) { m_list = list; }

    private:
        void apply_(const KvAttrValue& value);
        void log_();

        KvPartAnime* m_partAnime;
        KvAttributeKind m_kind;
        KvAttrValue* m_target;
        // Decimal values, most changes, are held here instead of on the heap; declared before
        // the pointers that may point at them.
        KvTAttrValue<float> m_newDecimal;
        KvTAttrValue<float> m_oldDecimal;
        KvAttrValue* m_new;
        KvAttrValue* m_old;
        // The key's list, found at the first update: undo and redo leave the key in it.
        KvAttrKeyList* m_list = nullptr;
    };

    static KvUndoObject* createAddKeyframeUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                               KvKeyframe* key);
    // The keys of one kind as one object, filed in the order given and taken out together: the
    // list, the part animation and the handles come and go as with an object of
    // createAddKeyframeUndo for each key, performed one after the other.
    static KvUndoObject* createAddKeyframesUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                                std::vector<KvKeyframe*> keys);
    static AddKeyUndo* createAddKeyUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                        KvKeyframe* key);
    static AddKeyUndo* createAddKeysUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                         const std::vector<KvKeyframe*>& keys);
    // The source value is cloned; the caller keeps its own.
    static ChangeAttrValueUndo* createChangeAttrValueUndo(KvPartAnime* partAnime,
                                                          KvAttributeKind kind,
                                                          KvAttrValue* target,
                                                          const KvAttrValue* source);
    // The same, taking over a value made for it alone.
    static ChangeAttrValueUndo* createChangeAttrValueUndo(KvPartAnime* partAnime,
                                                          KvAttributeKind kind,
                                                          KvAttrValue* target,
                                                          std::unique_ptr<KvAttrValue> source);
    // start to end inclusive; end not above start means the one frame start.
    static KvUndoObject* createRemoveKeyframeUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                                  int start, int end);
    static KvUndoObject* createRemoveKeyframesOfAllAttrsUndo(KvPartAnime* partAnime, int start,
                                                             int end);
    // Null kinds: the project's default kinds for the part type.
    static KvUndoObject* createSetDefaultKeysUndo(KvPartAnime* partAnime, KvPartType type,
                                                  int time,
                                                  const std::deque<KvAttributeKind>* kinds);
    // end -1 is open-ended.
    static KvUndoObject* createOptimizeKeyUndo(KvPartAnime* partAnime,
                                               const KvKeyOptimizerParams& params, int start,
                                               int end);
    static KvUndoObject* createScaleKeyPosUndo(
        KvPartAnime* partAnime, int oldLength, int newLength,
        std::map<KvAttributeKind, std::vector<KvKeyframe*>>* keysToBeRemoved);

    static bool addKeyframe(KvPartAnime* partAnime, KvAttributeKind kind, KvKeyframe* key);
    static bool addKeyframe(KvPartAnime* partAnime, int kind, KvKeyframe* key);
    // The new key, or null when one stands at time. value is assigned, not taken.
    static KvKeyframe* addKeyframe(KvPartAnime* partAnime, KvAttributeKind kind, int time,
                                   const KvAttrValue* value);
    // The key list of the kind when it still exists afterwards, else null.
    static KvAttrKeyList* removeKeyframe(KvPartAnime* partAnime, KvAttributeKind kind, int start,
                                         int end);
    static KvAttrKeyList* removeKeyframe(KvPartAnime* partAnime, int kind, int start, int end);
    static void removeAllKeyframes(KvPartAnime* partAnime, KvAttributeKind kind);
    // One action per kind; callers wanting one step open an undo group.
    static void removeAllKeysByTime(KvPartAnime* partAnime, int time);
    static void removeKeyframesOfAllAttrs(KvPartAnime* partAnime, int start, int end);
    static void setDefaultKeys(KvPartAnime* partAnime, int time, KvPartType type);
};
