/*
 * Stores an attribute's keys as a vector of frame and key pairs sorted by frame, and searches,
 * edits, saves and loads them. Lookups rest on two binary searches, and new keys pass through
 * fileKey_, which keeps frames unique and in order. In an owning list an entry's frame and its
 * key's time must agree, so code that moves keys changes both. Cell and shader keys are also
 * counted in the cells they show: addKey adds the counts, and taking a key out releases them while
 * its value can still be read. Loading has a full reader and a quicker one that gives up on
 * irregular content.
 */
#include "model/anim/attrkeylist.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/memory/slotpool.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "foundation/xml/xmlrawreader.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/anim/serializingscope.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/modellinks.h"
#include "model/object/fileobject.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

void installLinks()
{
    // Works on a copy of the current links and replaces one entry, so what others registered
    // survives. The list is looked up when the link is called, with -1 standing for no list being
    // saved or loaded.
    KvAnimeLinks links = KvGetAnimeLinks();
    links.serializingAttribute = [] {
        const KvAttrKeyList* list = KvAttrKeyList::serializingInstance;
        return list ? static_cast<int>(list->attrKind()) : -1;
    };
    KvSetAnimeLinks(std::move(links));
}

// The pack being read; its loading changed what it holds.
void markPackChangedWhileLoading()
{
    const KvAnimeLinks& links = KvGetAnimeLinks();
    if (!links.serializingAnimePack)
        return;
    if (KvFileObject* pack = links.fileOf(links.serializingAnimePack()))
        pack->setDirtyWhileLoading();
}

std::string packPathForMessages()
{
    const KvAnimeLinks& links = KvGetAnimeLinks();
    KvFileObject* pack =
        links.serializingAnimePack ? links.fileOf(links.serializingAnimePack()) : nullptr;
    return pack ? pack->projRelPath() : "???";
}

std::string animeNameForMessages()
{
    const KvAnimation* animation = KvAnimation::sSerializingInstance;
    return animation ? animation->name() : "???";
}

// Calls fn with every cell the key's value shows (a cell key one, a shader key up to two).
template <class Fn>
void forEachCell(KvAttributeKind kind, const KvKeyframe* key, Fn fn)
{
    if (key && KvAttrKeyList::kindShowsCells(kind))
        KvAttrKeyList::forEachReferencedCell(kind, key->value, fn);
}

} // namespace

void KvAttrKeyList::forEachReferencedCell(KvAttributeKind kind, const KvAttrValue* v,
                                          const std::function<void(KvCell*)>& fn)
{
    if (!v)
        return;
    // The kind alone does not prove what the value object is; its own type is tested too, since a
    // static_cast to the wrong type would be undefined behaviour.
    if (kind == KvAttributeKind::CELL && v->valueType == KvValueType::cell) {
        if (KvCell* cell = static_cast<const KvTAttrValue<KvCellAnime>*>(v)->value.cell())
            fn(cell);
    } else if (kind == KvAttributeKind::SHDR && v->valueType == KvValueType::shader) {
        // A cell that stands in two slots is passed twice; adding and releasing both walk this
        // way, so the counts stay even.
        for (const KvCellAnime& slot : static_cast<const KvTAttrValue<KvShaderAnime>*>(v)->value.map)
            if (KvCell* cell = slot.cell())
                fn(cell);
    }
}

namespace {
constexpr std::align_val_t kListAlign{64};
static_assert(sizeof(KvAttrKeyList) <= size_t(kListAlign));

// Kept for the whole process, as the keys' pool is.
KvSlotPool& listPool()
{
    static KvSlotPool* const pool = new KvSlotPool(sizeof(KvAttrKeyList), size_t(kListAlign));
    return *pool;
}
} // namespace

void* KvAttrKeyList::operator new(size_t size)
{
    // Pool slots are sized for one KvAttrKeyList; a derived type of another size goes to the
    // general heap. operator delete must make the same choice from the same size, or memory would
    // return to the wrong allocator.
    if (!KvSlotPool::kInUse || size != sizeof(KvAttrKeyList))
        return ::operator new(size, kListAlign);
    return listPool().allocate();
}

void KvAttrKeyList::operator delete(void* p, size_t size)
{
    if (!KvSlotPool::kInUse || size != sizeof(KvAttrKeyList))
        ::operator delete(p, kListAlign);
    else
        listPool().release(p);
}

KvAttrKeyList::KvAttrKeyList(KvAttributeKind kind, KvPartAnime* partAnime)
    : attrKind_(static_cast<int8_t>(kind)), partAnime_(partAnime)
{
    KvAtom::addAlivenessList(this);
}

KvAttrKeyList::KvAttrKeyList(const KvAttrKeyList& src)
    : KvAtom(src), attrKind_(src.attrKind_), partAnime_(src.partAnime_)
{
    KvAtom::addAlivenessList(this);
    // The copy has as many keys: grown one by one, its list would be copied four times over.
    keyframeDic_.reserve(src.keyframeDic_.size());
    // Each copy is filed under its own time, and addKey counts its cells for partAnime_, which the
    // initialiser list has already set.
    for (const auto& [frame, key] : src.keyframeDic_)
        addKey(key->duplicate());
}

// A KvVolatileAttrKeyList has forgotten its lent keys by the time this base destructor runs, so
// none of them is deleted here.
KvAttrKeyList::~KvAttrKeyList() { initialize(); }

void KvAttrKeyList::initialize()
{
    for (auto& [frame, key] : keyframeDic_) {
        // The key's value tells which cells to release, so it must be read before the key goes.
        releaseCellReferences_(key);
        delete key;
    }
    keyframeDic_.clear();
}

void KvAttrKeyList::addCellReferences_(const KvKeyframe* key) const
{
    // Only cell and shader keys show cells.
    if (partAnime_ && (attrKind() == KvAttributeKind::CELL || attrKind() == KvAttributeKind::SHDR))
        forEachCell(attrKind(), key, [&](KvCell* cell) { cell->addAnimeReference(partAnime_); });
}

void KvAttrKeyList::releaseCellReferences_(const KvKeyframe* key) const
{
    // Walks the value as it is now: a cell swapped inside a filed key without adjusting the counts
    // would make this release a different cell from the one counted.
    if (partAnime_)
        forEachCell(attrKind(), key,
                    [&](KvCell* cell) { cell->releaseAnimeReference(partAnime_); });
}

KvAttrKeyList::const_iterator KvAttrKeyList::lowerBound_(int f) const
{
    // With keys at 0, 10 and 20, asking for 10 gives the key at 10 here and the one at 20 from
    // upperBound_; asking for 5 gives 10 from both.
    return std::lower_bound(keyframeDic_.begin(), keyframeDic_.end(), f,
                            [](const auto& entry, int frame) { return entry.first < frame; });
}

KvAttrKeyList::const_iterator KvAttrKeyList::upperBound_(int f) const
{
    return std::upper_bound(keyframeDic_.begin(), keyframeDic_.end(), f,
                            [](int frame, const auto& entry) { return frame < entry.first; });
}

KvKeyframe* KvAttrKeyList::equalKey(int f) const
{
    const auto it = equalKeyIter(f);
    return it == keyframeDic_.end() ? nullptr : it->second;
}

KvAttrKeyList::const_iterator KvAttrKeyList::equalKeyIter(int f) const
{
    const auto it = lowerBound_(f);
    return it != keyframeDic_.end() && it->first == f ? it : keyframeDic_.end();
}

KvAttrKeyList::const_iterator KvAttrKeyList::leftKeyIter(int f) const
{
    auto it = lowerBound_(f);
    // Nothing lies before the first entry; the test also covers an empty list, where stepping back
    // would be invalid.
    if (it == keyframeDic_.begin())
        return keyframeDic_.end();
    return --it;
}

KvKeyframe* KvAttrKeyList::leftKey(int f) const
{
    const auto it = leftKeyIter(f);
    return it == keyframeDic_.end() ? nullptr : it->second;
}

KvAttrKeyList::const_iterator KvAttrKeyList::leftEqualKeyIter(int f) const
{
    // Searching past f rather than at it lets a key on f itself be the answer: with keys at 0 and
    // 10, frame 10 gives 10, where leftKeyIter gives 0.
    auto it = upperBound_(f);
    if (it == keyframeDic_.begin())
        return keyframeDic_.end();
    return --it;
}

KvKeyframe* KvAttrKeyList::leftEqualKey(int f) const
{
    const auto it = leftEqualKeyIter(f);
    return it == keyframeDic_.end() ? nullptr : it->second;
}

KvAttrKeyList::const_iterator KvAttrKeyList::rightKeyIter(int f) const { return upperBound_(f); }

KvKeyframe* KvAttrKeyList::rightKey(int f) const
{
    const auto it = rightKeyIter(f);
    return it == keyframeDic_.end() ? nullptr : it->second;
}

KvKeyframe* KvAttrKeyList::topKey() const
{
    return keyframeDic_.empty() ? nullptr : keyframeDic_.front().second;
}

KvKeyframe* KvAttrKeyList::btmKey() const
{
    return keyframeDic_.empty() ? nullptr : keyframeDic_.back().second;
}

int KvAttrKeyList::lastKeyTime() const
{
    return keyframeDic_.empty() ? -1 : keyframeDic_.back().first;
}

bool KvAttrKeyList::fileKey_(int frame, KvKeyframe* key)
{
    // Keys mostly arrive in frame order (reading a file, copying a list): after the last key
    // no search is needed.
    if (keyframeDic_.empty() || keyframeDic_.back().first < frame) {
        keyframeDic_.emplace_back(frame, key);
        return true;
    }
    // The last key is now at frame or later, so the search cannot return end and reading its
    // result is valid. With keys at 0, 10 and 20, frame 10 is refused and frame 5 goes in before
    // 10.
    const auto at = lowerBound_(frame);
    if (at->first == frame)
        return false;
    keyframeDic_.emplace(at, frame, key);
    return true;
}

bool KvAttrKeyList::addKey(KvKeyframe* key)
{
    const bool filed = fileKey_(key->time, key);
    KV_ASSERT_MSG(filed, "must be empty->%s", "key");
    addCellReferences_(key);
    return true;
}

void KvAttrKeyList::referKey_(int frame, KvKeyframe* key)
{
    // No cell count is added, so lent keys must leave through forgetKeys_, not by a path that
    // releases counts or deletes keys.
    const bool filed = fileKey_(frame, key);
    KV_ASSERT_MSG(filed, "must be empty->%s", "key");
}

void KvVolatileAttrKeyList::refer(KvKeyframe* key) { referKey_(key->time, key); }

void KvAttrKeyList::forgetKeys_() { keyframeDic_.clear(); }

void KvAttrKeyList::rebind_(KvAttributeKind kind, KvPartAnime* partAnime)
{
    // The list should be empty here: keys still filed would later release their cells against the
    // new owner, for whom they were not counted.
    attrKind_ = static_cast<int8_t>(kind);
    partAnime_ = partAnime;
}

KvKeyframe* KvAttrKeyList::createKey(KvAttributeKind kind, int f, bool* hasLeft)
{
    // One search finds both the key on f and the one before it; the value's evaluation
    // leaves the list as it is.
    const auto at = lowerBound_(f);
    // A taken frame returns before hasLeft is written, so the caller must test the result first.
    if (at != keyframeDic_.end() && at->first == f)
        return nullptr;
    const KvKeyframe* left = at == keyframeDic_.begin() ? nullptr : std::prev(at)->second;
    if (hasLeft)
        *hasLeft = left != nullptr;
    auto key = std::make_unique<KvKeyframe>(f, kind);
    // Value types not named here keep the value the new key was constructed with.
    switch (KvAttributeConst::get(kind)->valueType) {
    case KvValueType::boolean:
    case KvValueType::integer:
    case KvValueType::decimal:
    case KvValueType::cell:
    case KvValueType::partsColor:
    case KvValueType::color:
    case KvValueType::vertex:
    case KvValueType::deform:
    case KvValueType::audio:
    case KvValueType::texchange:
        evaluateInto_(f, key->value);
        break;
    default:
        break;
    }
    if (left)
        key->ipType = left->ipType;
    key->SetDefaultCurveParameter();
    return key.release();
}

bool KvAttrKeyList::removeKey(int f, bool destroy)
{
    const auto it = equalKeyIter(f);
    if (it == keyframeDic_.end())
        return false;
    KvKeyframe* key = it->second;
    keyframeDic_.erase(it);
    releaseCellReferences_(key);
    if (destroy)
        delete key;
    return true;
}

void KvAttrKeyList::relocateKey_(int from, int to)
{
    const auto it = equalKeyIter(from);
    KvKeyframe* key = it != keyframeDic_.end() ? it->second : nullptr;
    KV_MUST_EXIST(key);
    // Passing the same frame twice fails here too, as the key itself stands on it.
    KV_ASSERT_MSG(equalKeyIter(to) == keyframeDic_.end(),
                  "target_->keyframeDic_.find(e->time) == target_->keyframeDic_.end()");
    // The entry is taken out and filed again so that the order holds; owner and value stay the
    // same, so no cell count changes.
    keyframeDic_.erase(it);
    key->time = to;
    fileKey_(to, key);
}

std::pair<KvAttrKeyList::const_iterator, KvAttrKeyList::const_iterator>
KvAttrKeyList::range_(int from, int to) const
{
    // The -1 is tested before the swap: from 5 to -1 means 5 and later, not -1 to 5, while from 20
    // to 5 means 5 to 20. A range can therefore not end on frame -1.
    if (to == -1)
        return {lowerBound_(from), keyframeDic_.end()};
    if (from > to)
        std::swap(from, to);
    return {lowerBound_(from), upperBound_(to)};
}

void KvAttrKeyList::removeKeys(int from, int to)
{
    const auto [first, last] = range_(from, to);
    // Keys that leave the list stop counting in their cells, whichever way they leave.
    for (auto it = first; it != last; ++it) {
        releaseCellReferences_(it->second);
        delete it->second;
    }
    // Until this erase the range holds pointers to deleted keys, so the loop above must not read
    // an entry again.
    keyframeDic_.erase(first, last);
}

size_t KvAttrKeyList::takeKeys(std::span<KvKeyframe* const> keys,
                               const std::function<void(KvKeyframe*, KvKeyframe*)>& each)
{
    if (keys.empty() || keyframeDic_.empty())
        return 0;
    // Taken one by one, every key would move all those after it. Mostly the keys come in the
    // list's order: they are then matched in turn, and none but the first is read.
    const auto first = keyframeDic_.begin() + (lowerBound_(keys.front()->time) - keyframeDic_.cbegin());
    // Matching compares pointers in one forward walk; a count short of keys.size() means the keys
    // are out of order, repeated or not all present, and the sorted path is used.
    size_t matched = 0;
    for (auto it = first; it != keyframeDic_.end() && matched < keys.size(); ++it)
        if (it->second == keys[matched])
            ++matched;
    std::vector<std::pair<int32_t, KvKeyframe*>> sorted;
    auto write = first;
    if (matched != keys.size()) {
        sorted.reserve(keys.size());
        for (KvKeyframe* key : keys)
            sorted.emplace_back(key->time, key);
        std::sort(sorted.begin(), sorted.end());
        write = keyframeDic_.begin() + (lowerBound_(sorted.front().first) - keyframeDic_.cbegin());
    }
    // Keeps its place between calls, so it must be asked about the entries once each and in rising
    // frame order. The last loop compares all candidates of one frame without moving wanted, so
    // the filed key is found even when other keys in the request have the same time.
    auto taking = [&, next = size_t(0), wanted = sorted.cbegin()](
                            const std::pair<int32_t, KvKeyframe*>& entry) mutable {
        if (sorted.empty()) {
            if (next == keys.size() || entry.second != keys[next])
                return false;
            ++next;
            return true;
        }
        while (wanted != sorted.cend() && wanted->first < entry.first)
            ++wanted;
        for (auto same = wanted; same != sorted.cend() && same->first == entry.first; ++same)
            if (same->second == entry.second)
                return true;
        return false;
    };
    KvKeyframe* kept = write == keyframeDic_.begin() ? nullptr : std::prev(write)->second;
    size_t taken = 0;
    // Kept entries slide down over taken ones. Taking 10 and 30 from 0, 10, 20 and 30: 10 goes out
    // with 0 as the key before it, 20 moves to the second place, 30 goes out with 20 before it,
    // and the erase leaves 0 and 20.
    for (auto read = write; read != keyframeDic_.end(); ++read) {
        if (taking(*read)) {
            releaseCellReferences_(read->second);
            // The list is half compacted during this call, so the callback must not search or
            // change it.
            if (each)
                each(read->second, kept);
            ++taken;
        } else {
            kept = read->second;
            *write++ = *read;
        }
    }
    keyframeDic_.erase(write, keyframeDic_.end());
    return taken;
}

void KvAttrKeyList::takeAllKeys()
{
    // Only cell and shader keys need reading on their way out.
    if (partAnime_ && kindShowsCells(attrKind()))
        for (const auto& [frame, key] : keyframeDic_)
            releaseCellReferences_(key);
    // The pointers are forgotten here, so the caller must have collected them beforehand or the
    // keys are lost.
    keyframeDic_.clear();
}

bool KvAttrKeyList::moveKeysAfter(int f, int offset)
{
    const auto first = lowerBound_(f);
    if (offset == 0 || first == keyframeDic_.end())
        return true;
    // Moved keys keep their distance from one another, so only a key before f can be in the
    // way, and only when keys move backwards.
    if (offset < 0) {
        // Checked before anything moves, so a refusal leaves the list whole. Take keys at 0, 10,
        // 20 and 30 with f 20: offset -10 would put 20 on 10 and is refused, while -15 gives the
        // free frames 5 and 15. Once a target reaches f, later ones lie beyond it too and the walk
        // ends.
        for (auto it = first; it != keyframeDic_.end() && it->first + offset < f; ++it) {
            const int target = it->first + offset;
            if (equalKeyIter(target) != keyframeDic_.end()) {
                KvLog(WRN, "Keys from frame %d were not moved by %d: the key at %d would land on "
                           "the key at %d. attribute:%s",
                      f, offset, it->first, target, KvToString(attrKind()).c_str());
                return false;
            }
        }
    }
    const auto moved = keyframeDic_.begin() + (first - keyframeDic_.cbegin());
    for (auto it = moved; it != keyframeDic_.end(); ++it) {
        // Frame and key time change together. After a backward move the entries may be out of
        // order until the merge, so no search may run in between; with the -15 above, the merge
        // turns 0, 10, 5, 15 into 0, 5, 10, 15.
        it->first += offset;
        it->second->time = it->first;
    }
    // Moving backwards may carry keys in among the ones that stay; both runs are in order.
    if (offset < 0)
        std::inplace_merge(keyframeDic_.begin(), moved, keyframeDic_.end(),
                           [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

bool KvAttrKeyList::existsKeys(int from, int to) const
{
    const auto it = lowerBound_(from);
    // Differs from the rule of range_: from 20 to 5 asks about frame 20 alone, and from 5 to -1
    // about frame 5 alone.
    return it != keyframeDic_.end() && it->first <= std::max(from, to);
}

void KvAttrKeyList::enumKeys(std::vector<KvKeyframe*>* out, int from, int to) const
{
    const auto [first, last] = range_(from, to);
    for (auto it = first; it != last; ++it)
        out->push_back(it->second);
}

void KvAttrKeyList::enumKeyTimes(std::vector<int>* out, int from, int to) const
{
    const auto [first, last] = range_(from, to);
    for (auto it = first; it != last; ++it)
        out->push_back(it->first);
}

bool KvAttrKeyList::save(KvXmlOArchive& ar, unsigned) const
{
    KvResetAfterScope<KvAttrKeyList> serializing(serializingInstance,
                                                 const_cast<KvAttrKeyList*>(this));
    KvAttributeKind kind = attrKind();
    KvXmlOArchive::saveEnumNvp(ar, "tag", &kind, true);
    // The filed frame is not written separately; on loading, a key is filed by its own time.
    for (const auto& [frame, key] : keyframeDic_)
        KvXmlOArchive::saveNvp(ar, KvNvp("key", key));
    return true;
}

bool KvAttrKeyList::load(KvXmlIArchive& ar, unsigned)
{
    KvResetAfterScope<KvAttrKeyList> serializing(serializingInstance, this);
    std::string tag;
    if (ar.load(KvNvp("tag", &tag, true))) {
        KvAttributeKind kind = attrKind();
        KvFromString(&kind, tag);
        attrKind_ = static_cast<int8_t>(kind);
    }
    // An invalid kind ends the read without keys but counts as success; the pack is marked changed
    // because it no longer holds what the file does.
    if (attrKind() == KvAttributeKind::invalid) {
        markPackChangedWhileLoading();
        return true;
    }

    const KvAnimation* animation = KvAnimation::sSerializingInstance;
    auto dropped = [&](const char* what, int frame) {
        const KvPart* part = partAnime_ ? partAnime_->part() : nullptr;
        KvLog(WRN, "%s key was eliminated at %d in %s:%s part:%s attribute:%s", what, frame,
              packPathForMessages().c_str(), animeNameForMessages().c_str(),
              part ? part->name().c_str() : "???", KvToString(attrKind()).c_str());
        markPackChangedWhileLoading();
    };

    // Each key element in turn, read where it stands; the locale's decimal point is asked
    // once for the list.
    const KvXmlIArchive::NumberScope numbers(ar);
    if (const KvXmlIArchive::Mark list = ar.enterFirst()) {
        int i = 0;
        do {
            // Its members' own initial values, without zeroing the whole key first.
            std::unique_ptr<KvKeyframe> key(new KvKeyframe);
            if (!ar.loadHere(*key)) {
                // The archive is stepped back out of the list before failing; keys filed so far
                // stay in this list.
                ar.leave(list);
                KvLog(ERR, "Failed to read key: count:%d", i);
                return false;
            }
            // With a frame count of 100 the last frame kept is 99. When no animation is being read
            // there is no limit to test.
            if (animation && key->time >= animation->settings.frameCount)
                dropped("Out of range", key->time);
            else if ((keyframeDic_.empty() || keyframeDic_.back().first >= key->time) &&
                     equalKey(key->time))
                // One key per frame: the first one read stays. Keys after the last one read,
                // as files hold them, need no search.
                dropped("Duplicate", key->time);
            else
                addKey(key.release());
            ++i;
        } while (ar.enterNext(list));
    }
    // The list grew by doubling while it was read; a loaded list keeps only what it holds.
    keyframeDic_.shrink_to_fit();
    return true;
}

bool KvAttrKeyList::loadHeld(KvXmlIArchive& ar, KvXmlRawReader& r)
{
    KvResetAfterScope<KvAttrKeyList> serializing(serializingInstance, this);
    const std::string_view list = r.name();
    const std::string_view tag = r.attribute("tag");
    if (!tag.data())
        return false;
    // An unknown tag is logged by load.
    const KvAttributeTraits* traits = KvAttributeConst::getPtr(std::string(tag));
    if (!traits || traits->kind == KvAttributeKind::invalid)
        return false;
    // From here on a false return leaves the kind and any keys already filed in the list, so a
    // second read has to start from an emptied one, or its keys would be dropped as duplicates.
    attrKind_ = static_cast<int8_t>(traits->kind);
    const KvAnimation* animation = KvAnimation::sSerializingInstance;
    const KvXmlIArchive::NumberScope numbers(ar);
    KvKeyframe::HeldTypes types;
    if (!r.closed()) {
        while (!r.endsHere(list)) {
            if (r.next() != KvXmlRawReader::Start)
                return false;
            std::unique_ptr<KvKeyframe> key(new KvKeyframe);
            if (!key->loadHeld(ar, r, types))
                return false;
            // A key load would drop, with its warning, is left to load.
            if ((animation && key->time >= animation->settings.frameCount) ||
                ((keyframeDic_.empty() || keyframeDic_.back().first >= key->time) &&
                 equalKey(key->time)))
                return false;
            addKey(key.release());
        }
    }
    keyframeDic_.shrink_to_fit();
    return true;
}

// Makes the file-local setup callable from outside; the serializingAttribute link answers from
// these lists once this has run.
void KvInstallAttrKeyListLinks() { installLinks(); }
