#pragma once
// Undo objects that work on one key list: adding keys, removing keys (or the whole list),
// moving keys by a frame offset and rescaling key times to a new animation length. Every
// factory returns an object that is not performed; the caller hands it to performAction_ or
// keeps it as a child of a larger undo object.
//
// Ownership follows the model: what an object has taken out of the model is its own until it
// puts it back, and its destructor deletes exactly that.

#include "foundation/values/curve.h"
#include "model/undo/undoobject.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

class KvAttrKeyList;
class KvKeyframe;
class KvPartAnime;

// The first element in place and the others in a vector: most undo objects note one key.
template <class T> class KvFirstInPlace {
public:
    void push_back(const T& value)
    {
        if (m_count++ == 0)
            m_first = value;
        else
            m_more.push_back(value);
    }
    size_t size() const { return m_count; }
    const T& operator[](size_t i) const { return i == 0 ? m_first : m_more[i - 1]; }

private:
    T m_first{};
    size_t m_count = 0;
    std::vector<T> m_more;
};

// The keys an undo object adds, one of them kept in place.
class KvAddedKeys {
public:
    KvAddedKeys(KvKeyframe* key) : m_one(key), m_inPlace(true) {}
    KvAddedKeys(std::vector<KvKeyframe*> keys) : m_more(std::move(keys)) {}
    std::span<KvKeyframe* const> view() const
    {
        return m_inPlace ? std::span<KvKeyframe* const>(&m_one, 1)
                         : std::span<KvKeyframe* const>(m_more);
    }
    size_t size() const { return view().size(); }
    auto begin() const { return view().begin(); }
    auto end() const { return view().end(); }

private:
    KvKeyframe* m_one = nullptr;
    bool m_inPlace = false;
    std::vector<KvKeyframe*> m_more;
};

// The end handles around added keys. A new key takes over the segment its left neighbour
// began, so it takes that neighbour's end handle; the neighbour's own segment, now ending at
// the new key, gets the handle the key carried from the clipboard, or the default length.
class KvKeyHandleRule {
public:
    // Notes each key's left neighbour with its curve, and each key's curve, then clears the
    // keys' carried left handles.
    void capture(const KvAttrKeyList& list, std::span<KvKeyframe* const> keys);
    bool captured() const { return m_captured; }
    // Files the keys in order and applies the rule to each. Without a capture before, each key
    // is captured as it comes, against the list holding the keys before it.
    void insert(KvAttrKeyList& list, std::span<KvKeyframe* const> keys);
    // Takes the keys out (not destroyed), together, and gives the left neighbours their end
    // handles back (those among the keys, by the time they are filed again).
    void remove(KvAttrKeyList& list, std::span<KvKeyframe* const> keys);

private:
    void giveLeftEndsBack_() const;
    // Notes the handle the key carried on its left and clears it.
    void takeCarried(KvKeyframe* key);
    // Only the handles the rule reads back: a smaller object to make and drop at every edit.
    struct LeftEnd {
        KvKeyframe* key;
        float endTime;
        float endValue;
    };
    struct CarriedHandle {
        float prevEndTime;
        float prevEndValue;
        bool has;
    };
    KvFirstInPlace<LeftEnd> m_left;
    KvFirstInPlace<CarriedHandle> m_carried;
    bool m_captured = false;
    // Captured as they were filed into a list without keys.
    bool m_intoEmpty = false;
    // Taken out, the keys still owe the neighbours noted among them their end handles.
    bool m_leftEndsOwed = false;
};

// Child undo objects built with their parent, performed in list order and deperformed in
// list order or (reverse set) last first; deleted with the group.
class KvUndoObjectGroup : public KvUndoObject {
public:
    explicit KvUndoObjectGroup(bool reverse = false) : m_reverse(reverse) {}
    ~KvUndoObjectGroup() override;
    void onPerform() override;
    void onDeperform() override;

    std::vector<KvUndoObject*> children;

private:
    bool m_reverse;
};

// The default handle length, the option "frame" of "curveParameterSettings".
int KvDefaultHandleFrames();

class KvAddKeyUndo : public KvUndoObject {
public:
    // Takes the keys over; they must be in no list, and their frames free when performed.
    KvAddKeyUndo(KvAttrKeyList* list, KvAddedKeys keys);
    ~KvAddKeyUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAddedKeys m_keys;
    KvPartAnime* m_partAnime;
    KvAttrKeyList* m_list;
    KvKeyHandleRule m_handles;
};

class KvRemoveKeyUndo : public KvUndoObject {
public:
    // Null frames: every key, and the list itself.
    KvRemoveKeyUndo(KvAttrKeyList* list, const std::vector<int>* frames);
    ~KvRemoveKeyUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    const std::vector<KvKeyframe*>& keys() const { return m_keys; }

private:
    std::vector<KvKeyframe*> m_keys;
    KvPartAnime* m_partAnime;
    KvAttrKeyList* m_list;
    std::vector<KvCurve> m_savedCurves;
    bool m_wholeList;
};

class KvMoveKeyUndo : public KvUndoObject {
public:
    KvMoveKeyUndo(KvAttrKeyList* list, const std::vector<int>& frames, int offset);
    ~KvMoveKeyUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    // Keys the move deletes: overwritten ones, and moving ones that leave the animation.
    const std::vector<KvKeyframe*>& removedKeys() const { return m_removed; }

private:
    void moveOne_(KvKeyframe* key, int offset, bool select);

    std::vector<KvKeyframe*> m_removed;
    KvPartAnime* m_partAnime;
    KvAttrKeyList* m_list;
    // Descending time.
    std::vector<KvKeyframe*> m_keys;
    int m_offset;
};

class KvAttrKeyListUndo {
public:
    static KvAddKeyUndo* createAddKeyUndo(KvAttrKeyList* list, KvKeyframe* key);
    static KvAddKeyUndo* createAddKeyUndo(KvAttrKeyList* list, const std::vector<KvKeyframe*>& keys);
    static KvRemoveKeyUndo* createRemoveKeyUndo(KvAttrKeyList* list, int frame);
    // start to end inclusive; start >= end means the one frame start.
    static KvRemoveKeyUndo* createRemoveKeysInRangeUndo(KvAttrKeyList* list, int start, int end);
    // Null frames: every key and the list itself.
    static KvRemoveKeyUndo* createRemoveKeysEachUndo(KvAttrKeyList* list,
                                                     const std::vector<int>* frames);
    static KvMoveKeyUndo* createMoveKeyUndo(KvAttrKeyList* list, int frame, int offset);
    static KvMoveKeyUndo* createMoveKeyUndo(KvAttrKeyList* list, const std::vector<int>* frames,
                                            int offset);
    // The keys in [start, end]; end -1 runs to the last key.
    static KvMoveKeyUndo* createMoveKeyUndo(KvAttrKeyList* list, int start, int end, int offset);
    // Moves each key time t to new * t / old. When shrinking, keysToBeRemoved (when given)
    // receives the keys the rescaling deletes.
    static KvUndoObject* createScaleKeyPosUndo(KvAttrKeyList* list, int oldLength, int newLength,
                                               std::vector<KvKeyframe*>* keysToBeRemoved);
};
