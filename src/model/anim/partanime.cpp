/*
 * Holds the key lists of one part in one animation, with lookups, edits and XML reading and
 * writing on top. attrKeyListDic_ owns the lists by kind; keyLists_ and kindMask_ repeat it in a
 * form that keyframes() and hasKeyframe() search fast. A change to which lists the map holds must
 * be followed by syncKeyLists_, or those two answer from the old state. New keys are made by
 * newKeyframe_ and then filed by addKeyframeNonUndo. Reading goes through load or loadHeld, which
 * both find the part by name with findPart_ and file lists with fileList_.
 */
#include "model/anim/partanime.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "foundation/xml/xmlrawreader.h"
#include "model/anim/animation.h"
#include "model/anim/animhooks.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/serializingscope.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/modellinks.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"

#include <QDebug>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Starts from the links already set and replaces just two of them, so the others stay in place.
void installLinks()
{
    KvAnimeLinks links = KvGetAnimeLinks();
    links.serializingPartAnime = [] { return KvPartAnime::sSerializingInstance; };
    links.partAnimePartName = [](const KvPartAnime* partAnime) {
        const KvPart* part = partAnime ? partAnime->part() : nullptr;
        return part ? part->name() : std::string("???");
    };
    KvSetAnimeLinks(std::move(links));
    KvCell::setPartAnimeOwnerHook([](KvPartAnime* partAnime) -> KvAnimation* {
        // The aliveness list, which the constructors fill, is asked before anything is read
        // through the pointer, as the object may be gone. A part under deletion gives null too,
        // but a missing part does not: the animation is still returned then.
        if (!partAnime || !KvAtom::isAlive(partAnime))
            return nullptr;
        const KvPart* part = partAnime->part();
        return part && part->isDeleting() ? nullptr : partAnime->animation();
    });
}

KvInterpolationType projectInterpolationType()
{
    const IKvAnimeProject* project = KvAnimeProject();
    return project ? project->defaultInterpolationType() : KvInterpolationType::linear;
}

std::string partNameOf(const KvPart* part) { return part ? part->name() : "???"; }

template <class T>
T* typedValue(KvKeyframe* key)
{
    // The cast below holds only because the type tag is compared first. A missing key, a missing
    // value and a value of another type all give null, so callers need just one test.
    KvAttrValue* v = key ? key->value : nullptr;
    if (!v || v->valueType != KvValueTypeOf<T>)
        return nullptr;
    return &static_cast<KvTAttrValue<T>*>(v)->value;
}

} // namespace

KvPartAnime::ForceIpTypeNone KvPartAnime::forceIpTypeNone;
KvPartAnime::SetupValueTaker KvPartAnime::takeSetupAttrValue;

// Takes the arguments newKeyframe_ passes to onCreateKey. That call comes last there, so none
// replaces the type chosen before it.
void KvPartAnime::ForceIpTypeNone::operator()(KvPartAnime*, KvAttributeKind, KvKeyframe* key)
{
    key->ipType = KvInterpolationType::none;
}

// Gives the first key of a kind the value of the setup animation's first key. It depends on
// running before the new key is filed: afterwards hasKeyframe would say yes and nothing would be
// taken.
void KvPartAnime::SetupValueTaker::operator()(KvPartAnime* partAnime, KvAttributeKind kind,
                                              KvKeyframe* key)
{
    if (partAnime->hasKeyframe(kind) || !partAnime->animation() || !key->value)
        return;
    KvAnimation* setup = partAnime->animation()->getMySetupAnimation();
    const KvPartAnime* setupAnime = setup ? setup->anime(partAnime->part()) : nullptr;
    const KvAttrKeyList* list = setupAnime ? setupAnime->keyframes(kind) : nullptr;
    const KvKeyframe* first = list ? list->topKey() : nullptr;
    if (first && first->value && first->value->valueType == key->value->valueType)
        key->value->assign(*first->value);
}

KvPartAnime::KvPartAnime() { KvAtom::addAlivenessList(this); }

// A null part keeps the source's part, while a null animation means none: the copy does not fall
// back to the source's animation.
KvPartAnime::KvPartAnime(const KvPartAnime& src, KvAnimation* animation, KvPart* part)
    : KvAtom(src), animation_(animation), part_(part ? part : src.part_)
{
    KvAtom::addAlivenessList(this);
    for (const auto& [kind, list] : src.attrKeyListDic_) {
        // The copied cell keys count the new owner: the source list lends its owner slot for
        // the one copy.
        KvRestoreAfterScope<KvPartAnime> owner(list->partAnime_, this);
        attrKeyListDic_[kind] = new KvAttrKeyList(*list);
    }
    syncKeyLists_();
}

KvPartAnime::~KvPartAnime() { clearAllKeyFrames(); }

void KvPartAnime::clearAllKeyFrames()
{
    for (auto& [kind, list] : attrKeyListDic_) {
        list->initialize();
        delete list;
    }
    attrKeyListDic_.clear();
    // keyLists_ holds the same pointers as the map; without this, keyframes() would hand out
    // deleted lists.
    syncKeyLists_();
}

// Rebuilds the fast lookup from the map. Lists for kinds 2, 5 and 9 give three entries in
// keyLists_ and the mask 0x224 (4 + 32 + 512). With one bit per kind in 64 bits, kind numbers must
// stay below 64.
void KvPartAnime::syncKeyLists_()
{
    keyLists_.clear();
    keyLists_.reserve(attrKeyListDic_.size());
    kindMask_ = 0;
    for (const auto& [kind, list] : attrKeyListDic_) {
        // A null entry gets neither a bit nor a slot. The two have to stay in step, since
        // keyframes() turns a count of bits into an index.
        if (!list)
            continue;
        keyLists_.push_back(list);
        kindMask_ |= uint64_t(1) << static_cast<int>(kind);
    }
}

namespace {

// std::popcount is a library call on the baseline x86-64 target, and every key-list lookup
// counts: the bits summed in place.
size_t bitCount(uint64_t x)
{
    // Zero comes up when no lower kind has a list; the steps below would give 0 as well.
    if (!x)
        return 0;
    // Counts bits in pairs, then in groups of four, then in bytes, side by side in one number.
    // 0x24 has two bits set: it becomes 0x14 (two pairs with one each), then 0x11 (two groups with
    // one each), then 0x02.
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    // The multiplication adds all eight bytes into the top one, which the shift brings down. The
    // sum is at most 64, so it fits there.
    return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
}

} // namespace

KvAttrKeyList* KvPartAnime::keyframes(KvAttributeKind attr) const
{
    KV_ASSERT_RANGE((int)attr, 0, 49);
    // With lists for kinds 2, 5 and 9, asking for 9 gives the bit 0x200. The part of the mask
    // 0x224 below it is 0x24, which has two bits, so the list is keyLists_[2].
    const uint64_t bit = uint64_t(1) << static_cast<int>(attr);
    if (!(kindMask_ & bit))
        return nullptr;
    // The lists are in kind order: as many come before this one as kinds below it have one.
    return keyLists_[bitCount(kindMask_ & (bit - 1))];
}

// Tells whether a list is filed, not whether it has keys: an empty one made by keyListNonUndo
// counts too.
bool KvPartAnime::hasKeyframe(KvAttributeKind attr) const
{
    KV_ASSERT_RANGE((int)attr, 0, 49);
    return (kindMask_ >> static_cast<int>(attr)) & 1;
}

KvKeyframe* KvPartAnime::keyframe(KvAttributeKind kind, int time) const
{
    const auto it = attrKeyListDic_.find(kind);
    return it == attrKeyListDic_.end() ? nullptr : it->second->equalKey(time);
}

// Appends to out without clearing it; with a null out it only counts.
int KvPartAnime::allKeyframesAt(int time, std::vector<KvKeyframeAndTime>* out) const
{
    int count = 0;
    for (const auto& [kind, list] : attrKeyListDic_) {
        if (KvKeyframe* key = list->equalKey(time)) {
            ++count;
            if (out)
                out->emplace_back(kind, key, time);
        }
    }
    return count;
}

// Each list offers its own nearest key and the latest one wins: offers of 4 and 7 give 7. The
// result is -1 when no list has one.
int KvPartAnime::leftEqualKey(int time) const
{
    int found = -1;
    for (const auto& [kind, list] : attrKeyListDic_)
        if (const KvKeyframe* key = list->leftEqualKey(time))
            found = found == -1 ? key->time : std::max(found, key->time);
    return found;
}

int KvPartAnime::rightKey(int time) const
{
    int found = -1;
    // The first hit has to replace -1 outright, because min(-1, 12) would stay at -1. Lists
    // answering 12 and 9 give 9.
    for (const auto& [kind, list] : attrKeyListDic_)
        if (const KvKeyframe* key = list->rightKey(time))
            found = found == -1 ? key->time : std::min(found, key->time);
    return found;
}

int KvPartAnime::lastKeyTime() const
{
    int last = -1;
    for (const auto& [kind, list] : attrKeyListDic_)
        last = std::max(last, list->lastKeyTime());
    return last;
}

bool KvPartAnime::moveKeyframesAfter(KvAttributeKind attr, int time, int offset)
{
    // The kind needs a list beforehand: [] on a missing one would put a null entry into the map.
    KV_ASSERT(attrKeyListDic_.find(attr) != attrKeyListDic_.end());
    return attrKeyListDic_[attr]->moveKeysAfter(time, offset);
}

bool KvPartAnime::moveKeyframesAfterOfAllAttrs(int time, int offset)
{
    bool moved = true;
    // The move stands before moved in the condition, so a list that fails does not keep the rest
    // from moving. The result is true only if all succeeded, and also when there are no lists.
    for (const auto& [kind, list] : attrKeyListDic_)
        moved = moveKeyframesAfter(kind, time, offset) && moved;
    return moved;
}

// Makes a key and leaves the filing to the caller. Null comes back when an existing list's
// createKey gives none; the hook is not called then.
KvKeyframe* KvPartAnime::newKeyframe_(KvAttributeKind kind, int time)
{
    // Read only for a first key: most keys have one before them.
    const auto interpolated = [kind] { return KvAttributeConst::get(kind)->interpolatable; };
    KvKeyframe* key = nullptr;
    if (KvAttrKeyList* list = keyframes(kind)) {
        bool hasLeft = false;
        key = list->createKey(kind, time, &hasLeft);
        if (!key)
            return nullptr;
        // A key with one before it keeps the type createKey gave it. Only without one does an
        // interpolatable kind take the project's default.
        if (!hasLeft && interpolated())
            key->ipType = projectInterpolationType();
    } else {
        key = new KvKeyframe(time, kind);
        if (interpolated())
            key->ipType = projectInterpolationType();
    }
    // Comes last so that the hook can overrule the interpolation type and the value.
    if (onCreateKey)
        (*onCreateKey)(this, kind, key);
    return key;
}

KvAttrKeyList* KvPartAnime::addKeyframeNonUndo(KvAttributeKind attr, KvKeyframe* key)
{
    KvAttrKeyList* list = keyListNonUndo(attr);
    list->addKey(key);
    return list;
}

// The new list stays filed even if no key follows. KvPartAndAnime::readKeys_ uses this to bring
// back lists that were written without keys.
KvAttrKeyList* KvPartAnime::keyListNonUndo(KvAttributeKind attr)
{
    KV_ASSERT_RANGE((int)attr, 0, 49);
    KvAttrKeyList*& list = attrKeyListDic_[attr];
    if (!list) {
        list = new KvAttrKeyList(attr, this);
        KvAttrKeyList* made = list;
        syncKeyLists_();
        return made;
    }
    return list;
}

KvKeyframe* KvPartAnime::addKeyframeNonUndo(KvAttributeKind kind, int time, KvAttrValue* value)
{
    KvKeyframe* key = newKeyframe_(kind, time);
    if (!key)
        return nullptr;
    // Assigned after newKeyframe_ has run the hook, so a value passed in wins over one the hook
    // set.
    if (value && key->value)
        key->value->assign(*value);
    addKeyframeNonUndo(kind, key);
    return key;
}

KvKeyframe* KvPartAnime::getOrAddKeyframe(KvAttributeKind kind, int time)
{
    if (KvKeyframe* key = keyframe(kind, time))
        return key;
    KvKeyframe* key = newKeyframe_(kind, time);
    addKeyframeNonUndo(kind, key);
    return key;
}

// Removes a range only when to is above from; otherwise just the key at from. Null means that the
// kind had no list, that the range held no keys, or that the list became empty and was deleted.
// With keys at 0, 10 and 20, removing 5 to 15 returns the list with 0 and 20 left.
KvAttrKeyList* KvPartAnime::removeKeyframeNonUndo(KvAttributeKind kind, int from, int to)
{
    const auto it = attrKeyListDic_.find(kind);
    if (it == attrKeyListDic_.end() || !it->second->existsKeys(from, to))
        return nullptr;
    KvAttrKeyList* list = it->second;
    if (to > from)
        list->removeKeys(from, to);
    else if (!list->removeKey(from, true))
        return list;
    if (!list->empty())
        return list;
    // An emptied list is taken out altogether, because hasKeyframe answers by list and would go on
    // saying yes.
    delete list;
    attrKeyListDic_.erase(it);
    syncKeyLists_();
    return nullptr;
}

void KvPartAnime::removeAllKeyframesNonUndo(KvAttributeKind kind)
{
    const auto it = attrKeyListDic_.find(kind);
    if (it == attrKeyListDic_.end())
        return;
    it->second->initialize();
    delete it->second;
    attrKeyListDic_.erase(it);
    syncKeyLists_();
}

void KvPartAnime::attachKeyList_(KvAttrKeyList* list)
{
    KV_MUST_EXIST(list);
    // emplace does not replace: if the kind already has a list, the map keeps that one and filed
    // is false. The old list has to be detached or removed first.
    const bool filed = attrKeyListDic_.emplace(list->attrKind(), list).second;
    KV_ASSERT_MSG(filed, "must be empty->%s", "attrKeyListDic_");
    syncKeyLists_();
}

// The counterpart of attachKeyList_: the list leaves the map without being deleted, so it is the
// caller's from then on.
KvAttrKeyList* KvPartAnime::detachKeyList_(KvAttributeKind kind)
{
    const auto it = attrKeyListDic_.find(kind);
    if (it == attrKeyListDic_.end())
        return nullptr;
    KvAttrKeyList* list = it->second;
    attrKeyListDic_.erase(it);
    syncKeyLists_();
    return list;
}

// Works in two steps: it gathers the references from cell and shader keys, then sorts them into
// maps and lost ids. maps gets an entry per reference, so the same map can appear several times.
void KvPartAnime::getUsedCellMaps(std::vector<KvCellMap*>* maps, std::set<int>* lostMapIds) const
{
    struct Reference {
        const KvCellAnime* ref;
        int time;
    };
    std::vector<Reference> refs;
    if (const KvAttrKeyList* cells = keyframes(KvAttributeKind::CELL))
        for (const auto& [time, key] : cells->keyframeDic())
            if (const KvCellAnime* ref = typedValue<KvCellAnime>(key))
                refs.push_back({ref, time});
    // A shader slot without a cell goes in only if the caller wants lost ids and the slot carries
    // one; otherwise it is passed over with no warning. A cell key's reference goes in either way,
    // so an empty one is logged below.
    if (const KvAttrKeyList* shaders = keyframes(KvAttributeKind::SHDR))
        for (const auto& [time, key] : shaders->keyframeDic())
            if (const KvShaderAnime* shader = typedValue<KvShaderAnime>(key))
                for (const KvCellAnime& slot : shader->map)
                    if (slot.cell() || (lostMapIds && slot.mapId >= 0))
                        refs.push_back({&slot, time});

    for (const Reference& r : refs) {
        if (const KvCell* cell = r.ref->cell()) {
            if (cell->map)
                maps->push_back(cell->map);
            else
                KvLog(WRN, "Cell '%s' doesn't belong to any cell map are excluded.",
                      cell->name().c_str());
            continue;
        }
        KvLog(WRN, "Cell reference is NULL. probably deleted. part: %s time:%d",
              partNameOf(part_).c_str(), r.time);
        if (lostMapIds && r.ref->mapId >= 0)
            lostMapIds->insert(r.ref->mapId);
    }
}

// Brings the deform keys to the number of mesh points in the cell the setup animation shows at
// time 0. If a link on the way to that cell is missing, the keys stay as they are.
bool KvPartAnime::fixToData()
{
    if (!part_ || part_->type != KvPartType::mesh || !animation_)
        return false;
    KvAnimation* setup = animation_->getMySetupAnimation();
    const KvPartAnime* setupAnime = setup ? setup->anime(part_) : nullptr;
    const KvAttrKeyList* cells = setupAnime ? setupAnime->keyframes(KvAttributeKind::CELL) : nullptr;
    if (!cells)
        return false;
    KvCellAnime shown;
    cells->value(0, &shown);
    const int count = shown.cell() ? static_cast<int>(shown.cell()->meshPointList.size()) : 0;
    // Without points there is nothing to measure against; going on would shrink each deform list
    // to nothing.
    if (count == 0)
        return false;
    const KvAttrKeyList* deforms = keyframes(KvAttributeKind::DEFM);
    if (!deforms)
        return false;
    bool repaired = false;
    for (const auto& [time, key] : deforms->keyframeDic()) {
        KvDeformAttr* deform = typedValue<KvDeformAttr>(key);
        if (!deform || deform->verticeChgList.size() == static_cast<size_t>(count))
            continue;
        const size_t before = deform->verticeChgList.size();
        // Cuts surplus entries off the end or appends default ones. For 12 mesh points, a key with
        // 10 keeps them and gains 2, and one with 15 loses its last 3.
        deform->verticeChgList.resize(static_cast<size_t>(count));
        KvLog(WRN,
              "An error was found in the number of vertices of the deform attribute. This data "
              "has been corrected. animation name = %s  / part name = %s",
              animation_->name().c_str(), part_->name().c_str());
        qDebug().noquote().nospace() << "vsize = " << count;
        qDebug().noquote().nospace() << "key_len(org) = " << before;
        qDebug().noquote().nospace() << "key_len(now) = " << deform->verticeChgList.size();
        repaired = true;
    }
    return repaired;
}

bool KvPartAnime::save(KvXmlOArchive& ar, unsigned) const
{
    // For the length of this scope the serializingPartAnime link gives this object to code run
    // while saving. The slot is not const, hence the cast.
    KvRestoreAfterScope<KvPartAnime> serializing(sSerializingInstance,
                                                 const_cast<KvPartAnime*>(this));
    KV_ASSERT_MSG(part_ != nullptr, "must exist->%s", "part");
    const std::string name = part_->name();
    // The name goes before the attributes, an order loadHeld depends on.
    ar.save(KvNvp("partName", &name));
    const auto attributes = KvXmlOArchive::pushNode_(ar, "attributes");
    for (const auto& [kind, list] : attrKeyListDic_)
        KvXmlOArchive::saveNvp(ar, KvNvp("attribute", list));
    KvXmlOArchive::popNode_(ar, attributes);
    return true;
}

namespace {
// In the order KvNode::find walks: a node, its children, then its next sibling.
void indexParts(KvNode* node, std::unordered_map<std::string, KvPart*>& parts)
{
    // emplace ignores a name already present, so of several parts with one name the first in this
    // order is kept. Only children recurse, so the call depth follows the depth of the tree, not
    // the number of siblings.
    for (; node; node = node->nextSibling()) {
        parts.emplace(static_cast<KvPart*>(node)->name(), static_cast<KvPart*>(node));
        indexParts(node->firstChild(), parts);
    }
}
} // namespace

// The names are taken once, here. A part added or renamed later is not found under its new name.
KvPartAnime::PartNames::PartNames(const KvModel* m) : model(m)
{
    if (model)
        indexParts(model->rootPart(), parts);
}

KvPart* KvPartAnime::PartNames::find(const std::string& name) const
{
    const auto found = parts.find(name);
    return found != parts.end() ? found->second : nullptr;
}

KvPart* KvPartAnime::findPart_(const std::string& name) const
{
    const KvModel* model = animation_ ? animation_->animeModel() : nullptr;
    // The index counts only if it was built for this animation's model, and then a miss in it is
    // final. Without an animation there is no model to search, so animation_ has to be set before
    // reading.
    if (const PartNames* names = sPartNamesWhileReading; names && model && names->model == model)
        return names->find(name);
    return model ? model->findPart(name) : nullptr;
}

bool KvPartAnime::fileList_(std::unique_ptr<KvAttrKeyList> list)
{
    // The unique_ptr frees the list on this return, so reading files no empty lists.
    if (list->empty())
        return false;
    // A second list of the same kind takes the place of the first; for a new kind the entry is
    // null and the delete does nothing.
    KvAttrKeyList*& filed = attrKeyListDic_[list->attrKind()];
    delete filed;
    filed = list.release();
    syncKeyLists_();
    return true;
}

bool KvPartAnime::load(KvXmlIArchive& ar, unsigned)
{
    KvRestoreAfterScope<KvPartAnime> serializing(sSerializingInstance, this);
    std::string name;
    ar.load(KvNvp("partName", &name));
    // Reading goes on without the part, so part_ can be null even after a load that returned true.
    part_ = findPart_(name);
    if (!part_)
        KvLog(WRN, "Not found part %s referenced from partAnime.", name.c_str());

    // A missing attributes element fails the load, while one without children succeeds and adds no
    // lists.
    const KvXmlIArchive::Mark previous = ar.enter("attributes");
    if (!previous)
        return false;
    // Each attribute element in turn, read where it stands.
    if (const KvXmlIArchive::Mark attributes = ar.enterFirst()) {
        int i = 0;
        do {
            auto list = std::make_unique<KvAttrKeyList>(KvAttributeKind::CELL, this);
            if (!ar.loadHere(*list)) {
                KvLog(ERR, "Failed to read attribute: count:%d", i);
                // The archive goes back to where it stood, but lists filed before the failing one
                // stay in this object.
                ar.leave(previous);
                return false;
            }
            // Read after loading, since CELL above only fills the constructor's argument, and
            // before the move, which leaves list null.
            const KvAttributeKind kind = list->attrKind();
            if (!fileList_(std::move(list)))
                KvLog(INF, "Igonored an empty key list. part:%s attribute:%s",
                      partNameOf(part_).c_str(), KvToString(kind).c_str());
            ++i;
        } while (ar.enterNext(attributes));
    }
    ar.leave(previous);
    return true;
}

// Reads token by token what save wrote and returns false at the first one out of place; part_ and
// some lists may be set by then. What load would log on the way is collected in notes for logHeld.
bool KvPartAnime::loadHeld(KvXmlIArchive& ar, KvXmlRawReader& r, HeldNotes* notes)
{
    KvRestoreAfterScope<KvPartAnime> serializing(sSerializingInstance, this);
    // As the writer writes it: the part's name, then its lists.
    const std::string_view element = r.name();
    std::string_view name;
    if (r.closed() || r.next() != KvXmlRawReader::Start || !r.named("partName") ||
        !r.textElement(&name))
        return false;
    notes->partName.assign(name.data(), name.size());
    part_ = findPart_(notes->partName);
    if (r.next() != KvXmlRawReader::Start || !r.named("attributes"))
        return false;
    // A closed attributes element has no content and no End of its own to read, so the loop and
    // its closing check are skipped.
    if (!r.closed()) {
        for (KvXmlRawReader::Token t = r.next(); t != KvXmlRawReader::End; t = r.next()) {
            if (t != KvXmlRawReader::Start)
                return false;
            auto list = std::make_unique<KvAttrKeyList>(KvAttributeKind::CELL, this);
            if (!list->loadHeld(ar, r))
                return false;
            const KvAttributeKind kind = list->attrKind();
            if (!fileList_(std::move(list)))
                notes->emptyLists.push_back(kind);
        }
        if (!r.named("attributes"))
            return false;
    }
    // The very next token has to end the element this started in, so anything after the attributes
    // fails the read.
    return r.next() == KvXmlRawReader::End && r.closes(element);
}

// Gives the warnings load gives on the spot, from the notes of loadHeld. It goes by the current
// part_, so it belongs after that call and before the part changes.
void KvPartAnime::logHeld(const HeldNotes& notes) const
{
    if (!part_)
        KvLog(WRN, "Not found part %s referenced from partAnime.", notes.partName.c_str());
    for (const KvAttributeKind kind : notes.emptyLists)
        KvLog(INF, "Igonored an empty key list. part:%s attribute:%s", partNameOf(part_).c_str(),
              KvToString(kind).c_str());
}

void KvInstallPartAnimeLinks() { installLinks(); }
