#pragma once
// The keys of one part in one animation: one key list per attribute kind that has keys, in
// ascending kind order. A part without keys in an animation has no part animation there.
// Playback, the views and the edits reach every key through KvAnimation::anime(part) and
// then keyframes(kind). The operations ending in "NonUndo" change the keys directly; the
// undo actions call them in their perform and undo steps.

#include "foundation/memory/slotpool.h"
#include "model/attr/attributekind.h"
#include "model/object/atom.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class KvAnimation;
class KvAttrKeyList;
class KvAttrValue;
class KvCellMap;
class KvKeyframe;
class KvKeyframeAndTime;
class KvModel;
class KvPart;
class KvXmlIArchive;
class KvXmlRawReader;
class KvXmlOArchive;

class KvPartAnime : public KvAtom {
public:
    // Called for every key newKeyframe_ makes, before it is returned; may change the key.
    class OnCreateKeyHander {
    public:
        virtual void operator()(KvPartAnime* partAnime, KvAttributeKind kind,
                                KvKeyframe* key) = 0;

    protected:
        ~OnCreateKeyHander() = default;
    };
    // New keys of a setup animation carry no interpolation.
    class ForceIpTypeNone final : public OnCreateKeyHander {
    public:
        void operator()(KvPartAnime* partAnime, KvAttributeKind kind, KvKeyframe* key) override;
    };
    // The first key of a kind takes the value of the setup animation's first key of that kind
    // for the same part.
    class SetupValueTaker final : public OnCreateKeyHander {
    public:
        void operator()(KvPartAnime* partAnime, KvAttributeKind kind, KvKeyframe* key) override;
    };

    // The nodes come one after another as the lists are filed, apart from the keys' other
    // blocks: an undo over many parts reads them from a few pages.
    using AttrKeyListDic =
        std::map<KvAttributeKind, KvAttrKeyList*, std::less<KvAttributeKind>,
                 KvSlotPoolAllocator<std::pair<const KvAttributeKind, KvAttrKeyList*>>>;

    // No animation, no part, no key lists.
    KvPartAnime();
    // A copy for another animation (and possibly another part; null keeps src's part): a
    // copy of every key list, owned by and counted in the cells for the new part animation.
    KvPartAnime(const KvPartAnime& src, KvAnimation* animation, KvPart* part);
    KvPartAnime(const KvPartAnime&) = delete;
    KvPartAnime& operator=(const KvPartAnime&) = delete;
    ~KvPartAnime() override;

    // Empties and destroys every key list.
    void clearAllKeyFrames();

    // kind must be 0 to 48 for keyframes and hasKeyframe; anything else ends the program.
    KvAttrKeyList* keyframes(KvAttributeKind kind) const;
    bool hasKeyframe(KvAttributeKind kind) const;
    // The key of kind at exactly time; null without a list or a key there.
    KvKeyframe* keyframe(KvAttributeKind kind, int time) const;
    // How many lists hold a key at exactly time; with out, one entry per such key in kind
    // order is appended.
    int allKeyframesAt(int time, std::vector<KvKeyframeAndTime>* out) const;
    // Across all lists: the latest frame of a key at or before time, the earliest of a key
    // after time, the frame of the last key; -1 when there is none.
    int leftEqualKey(int time) const;
    int rightKey(int time) const;
    int lastKeyTime() const;

    // Shifts the keys of kind (which must have a list) at or after time by offset frames;
    // false when the shift was refused (see KvAttrKeyList::moveKeysAfter).
    bool moveKeyframesAfter(KvAttributeKind kind, int time, int offset);
    // The same for every kind in ascending kind order; false when any was refused.
    bool moveKeyframesAfterOfAllAttrs(int time, int offset);
    // A new key of kind at time, not filed; null when one stands there. The first key of an
    // interpolated kind gets the project's default interpolation type.
    KvKeyframe* newKeyframe_(KvAttributeKind kind, int time);
    // Files key in the list of kind, making the list first when there is none.
    KvAttrKeyList* addKeyframeNonUndo(KvAttributeKind kind, KvKeyframe* key);
    // The list of kind, made empty when there is none (a copied list may hold no keys).
    KvAttrKeyList* keyListNonUndo(KvAttributeKind kind);
    // newKeyframe_, its value assigned from value when given (value stays the caller's),
    // then filed. Null when a key stands at time.
    KvKeyframe* addKeyframeNonUndo(KvAttributeKind kind, int time, KvAttrValue* value);
    KvKeyframe* getOrAddKeyframe(KvAttributeKind kind, int time);
    // Removes the keys of kind from `from` to `to` (just the one at `from` when to is not
    // greater). The list when it still holds keys; null when it was dropped or nothing stood
    // there.
    KvAttrKeyList* removeKeyframeNonUndo(KvAttributeKind kind, int from, int to);
    void removeAllKeyframesNonUndo(KvAttributeKind kind);
    // Files an existing list under its kind (which must be free) and owns it again; unfiles
    // the list of kind and hands it over (null when there is none). The keys stay in the list.
    void attachKeyList_(KvAttrKeyList* list);
    KvAttrKeyList* detachKeyList_(KvAttributeKind kind);
    // Room for count lists, made now: a part animation made to be filled soon keeps its list
    // of lists beside it in memory.
    void reserveKeyLists(size_t count) { keyLists_.reserve(count); }

    // Appends the cell map of every cell that the cell and shader keys show (duplicates
    // included) and, with lostMapIds, the cell map numbers of references whose cell is gone.
    void getUsedCellMaps(std::vector<KvCellMap*>* maps, std::set<int>* lostMapIds) const;
    // Gives every deform key of a mesh part as many offsets as the setup cell's mesh has
    // vertices; true when a key was changed.
    bool fixToData();

    // The content of the "partAnime" element: "partName" and "attributes". Reading needs the
    // animation set and its model known; false without "attributes" or for an unreadable list.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);
    // The same read from a content held aside, the reader standing on the part animation's
    // start tag; false for anything load would not read plainly, and the caller then has the
    // content parsed. What load logs on the way is kept in notes, for logHeld to log once
    // the whole content has been read.
    struct HeldNotes {
        std::string partName;
        std::vector<KvAttributeKind> emptyLists;
    };
    bool loadHeld(KvXmlIArchive& ar, KvXmlRawReader& r, HeldNotes* notes);
    void logHeld(const HeldNotes& notes) const;

    KvAnimation* animation() const { return animation_; }
    // The animation whose model a read looks the part up in; the animation sets it on filing.
    void setAnimation_(KvAnimation* animation) { animation_ = animation; }
    KvPart* part() const { return part_; }
    // For a part animation made before the action that files it runs (a deferred edit).
    void setPart_(KvPart* part) { part_ = part; }
    const AttrKeyListDic& attrKeyListDic() const { return attrKeyListDic_; }
    // The same lists in the same order, contiguous, for the walks at every drawn frame.
    const std::vector<KvAttrKeyList*>& keyLists() const { return keyLists_; }

    // The part animation being written or read.
    static inline KvPartAnime* sSerializingInstance = nullptr;

    // A model's parts by name, each name's part the one KvModel::findPart finds. Set while a
    // pack's animations are read, since every part animation looks its part up.
    struct PartNames {
        explicit PartNames(const KvModel* model); // none: no parts
        // The part KvModel::findPart finds by that name, or null.
        KvPart* find(const std::string& name) const;
        const KvModel* model;
        std::unordered_map<std::string, KvPart*> parts;
    };
    static inline const PartNames* sPartNamesWhileReading = nullptr;
    // Set by the edit that adds default keys, for its duration only; returns the previous
    // handler, null for none.
    static OnCreateKeyHander* setOnCreateKeyHook(OnCreateKeyHander* handler)
    {
        OnCreateKeyHander* previous = onCreateKey;
        onCreateKey = handler;
        return previous;
    }
    static inline OnCreateKeyHander* onCreateKey = nullptr;
    static ForceIpTypeNone forceIpTypeNone;
    static SetupValueTaker takeSetupAttrValue;

private:
    friend class KvAnimation;
    // Its evaluation warms the caches for the owner's fields.
    friend class KvAttrKeyList;

    // Null while detached (kept by an undo action).
    KvAnimation* animation_ = nullptr;
    // Null when the part named in the file does not exist.
    KvPart* part_ = nullptr;
    AttrKeyListDic attrKeyListDic_;
    // Every change of the map changes them with it: the lists, and one bit per kind that has
    // one (the kinds fit in 64 bits).
    std::vector<KvAttrKeyList*> keyLists_;
    uint64_t kindMask_ = 0;

    void syncKeyLists_();
    // The part of that name in the animation's model, or null.
    KvPart* findPart_(const std::string& name) const;
    // Files a list read, in place of one of its kind; false (nothing filed) for an empty one.
    bool fileList_(std::unique_ptr<KvAttrKeyList> list);
};
