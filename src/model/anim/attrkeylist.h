#pragma once
// The keys of one attribute kind of one part in one animation, filed by frame (at most one
// key per frame) in one contiguous array in frame order. Answers every question about its keys by frame, adds, creates, removes and
// shifts keys, keeps the cells that cell and shader keys show informed of who uses them, and
// evaluates the attribute at a frame:
//
//   float x = 0;
//   list->value(frame, &x);   // interpolated between the keys around frame; before the
//                             // first key, the setup animation's value of the same part
//
// Searches allocate nothing; playback evaluates every keyed attribute of every part at every
// drawn frame: a step to the next segment (playback's forward step) or a frame in the
// segment found last needs no search, anything else a binary search.

#include "model/attr/attributekind.h"
#include "model/object/atom.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class KvAnimation;
class KvAttrValue;
class KvAudioAttr;
class KvCell;
class KvCellAnime;
class KvColorAnime;
class KvDeformAttr;
class KvEffectAttr;
class KvInstanceAttr;
class KvKeyframe;
class KvPartAnime;
class KvPartsColorAnime;
class KvShaderAnime;
class KvSignalAttr;
class KvTexChangeAttr;
class KvUserAnime;
class KvVertexAnime;
class KvXmlIArchive;
class KvXmlRawReader;
class KvXmlOArchive;

class KvAttrKeyList : public KvAtom {
public:
    // Frame and key, in frame order. Adding or removing a key moves the entries after it, so
    // iterators and references into it do not outlive a change of the list; the keys stay
    // where they are.
    using KeyframeDic = std::vector<std::pair<int32_t, KvKeyframe*>>;
    using const_iterator = KeyframeDic::const_iterator;

    // An empty list; the owner may be null.
    KvAttrKeyList(KvAttributeKind kind, KvPartAnime* partAnime);
    // Same kind and owner, and a duplicate of every key, filed so that the owner is counted
    // by the cells of the copied cell keys.
    KvAttrKeyList(const KvAttrKeyList& src);
    KvAttrKeyList& operator=(const KvAttrKeyList&) = delete;
    ~KvAttrKeyList() override;

    // One cache line each, and a line of their own: what an evaluation reads of a list (from
    // the deleting flag to the keys array) then fits in one line. Lists come from a pool of
    // their own, like their keys.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // Final, so that an evaluation's check reads the flag without the table of virtual
    // functions: one line less to read per list.
    bool isDeleting() const final { return KvAtom::isDeleting(); }

    // Takes out and destroys every key, withdrawing their cell references.
    void initialize();

    // The key at f; the last key before f; the key at f or else the last before it; the
    // first key after f. Null, or the end iterator, when there is none.
    KvKeyframe* equalKey(int f) const;
    const_iterator equalKeyIter(int f) const;
    KvKeyframe* leftKey(int f) const;
    const_iterator leftKeyIter(int f) const;
    KvKeyframe* leftEqualKey(int f) const;
    const_iterator leftEqualKeyIter(int f) const;
    KvKeyframe* rightKey(int f) const;
    const_iterator rightKeyIter(int f) const;
    KvKeyframe* topKey() const;
    KvKeyframe* btmKey() const;
    // -1 for an empty list.
    int lastKeyTime() const;

    // Files the key under its time and takes it over. The frame must be free (test with
    // equalKey or createKey first); an occupied one ends the program.
    bool addKey(KvKeyframe* key);
    // A new key for frame f, not filed: the value the list shows at f (for the kinds whose
    // values evaluate), the type of the key before f and the option's curve handles. Null
    // when a key stands on f. hasLeft, when given, tells whether a key stands before f.
    KvKeyframe* createKey(KvAttributeKind kind, int f, bool* hasLeft = nullptr);
    // Takes out the key at f and withdraws its cell references; destroyed when destroy is set,
    // otherwise the caller takes it over. False when no key stands on f.
    bool removeKey(int f, bool destroy);
    // Takes out and destroys the keys of the range, withdrawing their cell references.
    void removeKeys(int from, int to);
    // Takes out, in one pass, each of the keys that stands in the list under its own time,
    // withdrawing its cell references; the caller takes them over. The others keep their order.
    // each, when given, sees every key taken, in frame order, with the nearest key before it
    // that stays (null for none). Returns how many came out.
    size_t takeKeys(std::span<KvKeyframe* const> keys,
                    const std::function<void(KvKeyframe* taken, KvKeyframe* keptBefore)>& each = {});
    // Takes out every key, withdrawing their cell references; the caller takes them over.
    void takeAllKeys();
    // Adds offset to the frame of every key at or after f. A shift that would put a moved key
    // on a key that does not move changes nothing, logs a warning and returns false.
    bool moveKeysAfter(int f, int offset);
    // Refiles the key at from under to, keeping its cell references; to must be free.
    void relocateKey_(int from, int to);

    // A key stands on a frame from `from` to max(from, to).
    bool existsKeys(int from, int to) const;
    // Append the keys, or their frames, of the range in frame order; out is not cleared.
    void enumKeys(std::vector<KvKeyframe*>* out, int from, int to) const;
    void enumKeyTimes(std::vector<int>* out, int from, int to) const;
    // Range of removeKeys and the enumerations: to -1 means up to the last key; otherwise
    // from and to are swapped when from is greater; both ends included.

    // The attribute at frame f. Pick the overload of the list's value type.
    bool* value(int f, bool* out) const;
    int* value(int f, int* out) const;
    float* value(int f, float* out) const;
    KvCellAnime* value(int f, KvCellAnime* out) const;
    KvColorAnime* value(int f, KvColorAnime* out) const;
    KvPartsColorAnime* value(int f, KvPartsColorAnime* out) const;
    KvVertexAnime* value(int f, KvVertexAnime* out) const;
    KvDeformAttr* value(int f, KvDeformAttr* out) const;
    KvAudioAttr* value(int f, KvAudioAttr* out) const;
    KvTexChangeAttr* value(int f, KvTexChangeAttr* out) const;
    KvShaderAnime* value(int f, KvShaderAnime* out) const;
    KvUserAnime* value(int f, KvUserAnime* out) const;
    KvSignalAttr* value(int f, KvSignalAttr* out) const;
    KvInstanceAttr* value(int f, KvInstanceAttr* out) const;
    KvEffectAttr* value(int f, KvEffectAttr* out) const;
    // Warms the caches for evaluating every one of the lists at f: their keys lie apart in
    // memory, and asking for all of them at once overlaps the waits that evaluating the lists
    // one after another would take in turn. Changes nothing, answers nothing.
    static void prefetch(const KvAttrKeyList* const* lists, size_t count, int f);
    // The attribute at f as a value object, without the setup animation's values: a key's own
    // value object, or out made the interpolation of two keys. The list must hold a key.
    const KvAttrValue* wrappedValue(int f, KvAttrValue* out) const;

    // The content of the list's "attribute" element: the attribute "tag" and one "key" child
    // per key. Reading drops keys at or past the frame count of the animation being read.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);
    // The same read from a content held aside, the reader standing on the list's start tag;
    // false for anything load would not read plainly (a dropped key, a value of its own
    // reader, any warning): the caller then has the content parsed.
    bool loadHeld(KvXmlIArchive& ar, KvXmlRawReader& r);

    KvAttributeKind attrKind() const { return static_cast<KvAttributeKind>(attrKind_); }
    KvPartAnime* partAnime() const { return partAnime_; }
    const KeyframeDic& keyframeDic() const { return keyframeDic_; }
    bool empty() const { return keyframeDic_.empty(); }
    size_t size() const { return keyframeDic_.size(); }

    // Calls fn with every cell a value of the kind shows: a cell value its cell, a shader value
    // its texture cells; cells that are gone are skipped.
    static void forEachReferencedCell(KvAttributeKind kind, const KvAttrValue* value,
                                      const std::function<void(KvCell*)>& fn);
    // Whether a value of the kind can show a cell at all; the walk above finds none otherwise.
    static bool kindShowsCells(KvAttributeKind kind)
    {
        return kind == KvAttributeKind::CELL || kind == KvAttributeKind::SHDR;
    }

    // The list being written or read; keys being read take their kind from it.
    static inline KvAttrKeyList* serializingInstance = nullptr;

protected:
    // For lists that lend keys owned elsewhere: files a key under a frame without counting it
    // in its cells, forgets every key without destroying it, and takes a new kind and owner.
    void referKey_(int frame, KvKeyframe* key);
    void forgetKeys_();
    void rebind_(KvAttributeKind kind, KvPartAnime* partAnime);

private:
    friend class KvPartAnime;

    // Files the key under frame; false when the frame is taken.
    bool fileKey_(int frame, KvKeyframe* key);

    template <class T>
    T* rawValue_(int f, T* out) const;
    // What the list shows before its first key (or without keys): the setup animation's key
    // when fallingBackIn, the animation the list's owner is in, has a setup animation with a
    // list of the kind for the part; otherwise its first key, or the kind's initial value.
    template <class T>
    T* valueBeforeFirst_(KvAnimation* fallingBackIn, T* out) const;
    // The key a setup animation's list gives frames before another list's first key: its
    // first key at frame 0 or later, or, when it holds keys only before frame 0, its last key
    // (what it shows at frame 0).
    const KvKeyframe* setupKeyOf_() const;
    // Makes value what the list shows at f, for the value types that evaluate.
    void evaluateInto_(int f, KvAttrValue* value) const;
    // The owner's counts in the cells the key shows (cell and shader lists with an owner).
    void addCellReferences_(const KvKeyframe* key) const;
    void releaseCellReferences_(const KvKeyframe* key) const;
    // The keys of the range rule, as a pair of iterators.
    std::pair<const_iterator, const_iterator> range_(int from, int to) const;
    // The first key at or after f, the first after f.
    const_iterator lowerBound_(int f) const;
    const_iterator upperBound_(int f) const;
    // The index of the first key after f (the key count when none is): the segment found
    // last, or the one after it, without a search.
    inline size_t rightIndex_(int f) const;

    // What every evaluation reads comes first, side by side. The kind in one byte, in the
    // padding after the atom's flag: a list then takes one line, not two.
    int8_t attrKind_;
    // The last answer of rightIndex_. Only a hint, checked against the keys before it is
    // used: evaluations from several threads may overwrite one another's.
    mutable std::atomic<uint32_t> cursor_{0};
    KvPartAnime* partAnime_;
    KeyframeDic keyframeDic_;
};
static_assert(static_cast<int>(KvAttributeKind::num) <= INT8_MAX);

// A list of keys owned elsewhere, shown as one list (a part's keys merged with the setup
// animation's first key). It deletes none of them and counts none in their cells.
class KvVolatileAttrKeyList : public KvAttrKeyList {
public:
    KvVolatileAttrKeyList(KvAttributeKind kind, KvPartAnime* partAnime)
        : KvAttrKeyList(kind, partAnime)
    {
    }
    ~KvVolatileAttrKeyList() override { forgetKeys_(); }

    // Empties the list and gives it a kind and owner; the keys stay their owners'.
    void reset(KvAttributeKind kind, KvPartAnime* partAnime)
    {
        forgetKeys_();
        rebind_(kind, partAnime);
    }
    // The key is lent, not handed over, filed under frame (its own time by default); the
    // frame must be free.
    void refer(KvKeyframe* key);
    void refer(int frame, KvKeyframe* key) { referKey_(frame, key); }
};
