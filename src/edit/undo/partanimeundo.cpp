/*
 * Carries out edits to the keys of one part animation, both as undo objects and as direct changes.
 * An action checks whether undo is enabled: if so it builds an undo object and hands it to
 * KvPerformOnAnimePack, otherwise it edits the key list in place. Adding and removing work on
 * three nested levels, the keys, their list and the part animation, where the outer level goes
 * when the inner one becomes empty. Levels are attached before keys are put back and detached
 * after keys are taken out. Whatever is out of the model belongs to the undo object, so
 * destructors look at the current state to decide what to free.
 */
#include "edit/undo/partanimeundo.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attrgroup.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <memory>
#include <utility>

// Takes over undo in both branches, so the caller must not delete it. A null animation is treated
// like one without a pack.
void KvPerformOnAnimePack(KvAnimation* animation, KvUndoObject* undo)
{
    KvAnimePack* pack = animation ? animation->pack() : nullptr;
    if (pack) {
        gModelController.performAction_(pack, undo);
        return;
    }
    // Deleting straight after performing keeps the added keys: the destructors of the add objects
    // free keys and lists only while the object is not performed.
    undo->perform();
    delete undo;
}

// The animation pointer decides, not m_owned alone: a part animation that got back into an
// animation by another way belongs to that animation and must not be freed here.
KvDetachedPartAnime::~KvDetachedPartAnime()
{
    KvPartAnime* partAnime = m_owned;
    if (partAnime && !partAnime->animation())
        delete partAnime;
}

bool KvDetachedPartAnime::detach(KvAnimation* animation, KvPartAnime* partAnime)
{
    // Compares identity, not mere presence: if the animation holds a different part animation for
    // the same part, that one stays and nothing is owned here.
    if (!animation || animation->anime(partAnime->part()) != partAnime)
        return false;
    // The part animation has to outlive this removal, because m_owned keeps it for a later attach
    // or for the destructor.
    animation->removePartAnime(partAnime->part(), false);
    m_owned = partAnime;
    return true;
}

void KvDetachedPartAnime::attach(KvAnimation* animation, KvPartAnime* partAnime)
{
    // A part has one place in the animation. If another part animation has taken it, this one is
    // not added, stays owned here and is freed with this object.
    if (animation && !animation->anime(partAnime->part()))
        animation->addPartAnime(partAnime->part(), partAnime);
    // Tested apart from the adding above, because in a group another child may already have put
    // the part animation back. The child that owns it then only finds it in place and lets go,
    // which prevents a second delete.
    if (m_owned == partAnime && partAnime->animation())
        m_owned = nullptr;
}

namespace {

KvPart* partOf(const KvPartAnime* partAnime) { return partAnime ? partAnime->part() : nullptr; }

// Keys of a new list, or an existing list whose last key an undo took, come and go with it.
class KvAddAttrKeyListUndo : public KvUndoObject {
public:
    // Delegates first, so the log reads part animation and kind before the key.
    KvAddAttrKeyListUndo(KvPartAnime* partAnime, KvAttributeKind kind, KvKeyframe* key)
        : KvAddAttrKeyListUndo(partAnime, kind, KvAddedKeys(key))
    {
        if (s_enabledDebugLogger_)
            debugLogger().add("key", static_cast<const KvAtom*>(key));
    }
    KvAddAttrKeyListUndo(KvPartAnime* partAnime, KvAttributeKind kind, std::vector<KvKeyframe*> keys)
        : KvAddAttrKeyListUndo(partAnime, kind, KvAddedKeys(std::move(keys)))
    {
        // Counts through m_inner, since the vector was moved into it by the delegated constructor.
        if (s_enabledDebugLogger_)
            debugLogger().add("keys.size()", static_cast<int32_t>(m_inner.keyCount()));
    }
    ~KvAddAttrKeyListUndo() override
    {
        // Not performed, the list this object made is out of the part animation.
        if (!isPerformed())
            delete m_created;
    }
    void onPerform() override
    {
        // Looked up once: adding the keys leaves the list where it is.
        KvAttrKeyList* list = m_partAnime->keyframes(m_kind);
        // True on a first perform for a kind without keys, and on a redo after the undo emptied
        // and detached the list.
        if (!list) {
            // A list made by an earlier perform survives the undo and is used again, so a redo
            // attaches the same object.
            if (!m_created)
                m_created = new KvAttrKeyList(m_kind, m_partAnime);
            // Takes back the mark that onDeperform sets when it detaches the list.
            m_created->setDeleting(false);
            m_partAnime->attachKeyList_(m_created);
            // Does nothing when the part animation is still in its animation. It matters on redo,
            // when the undo took out the last list and the part animation with it.
            m_detached.attach(m_animation, m_partAnime);
            KvUndoUpdater::requestRebuildModel(nullptr, 7);
            list = m_partAnime->keyframes(m_kind);
        }
        // Kept for onDeperform, which works on the very list that received the keys and does not
        // look it up again.
        m_list = list;
        // The keys' own perform asks for the list and the part's rows, which then need no
        // second request here.
        m_innerAsked = !m_inner.isPerformed();
        // The flag above is read before this call, because performing the inner object changes
        // what isPerformed() returns.
        m_inner.performIn(list);
        // Tests whether this object ever made a list, so the current attribute is switched on redo
        // as well as on the first perform, but not when the kind had a list already.
        if (m_created) {
            KvUndoUpdater::requestRedrawAnime(1);
            KvUndoUpdater::requestChangeCurrentAttribute(m_kind, 2);
        }
        if (!m_innerAsked)
            KvUndoUpdater::requestUpdateKeyList(list);
    }
    void onDeperform() override
    {
        // Read before the keys come out, for the same reason as in onPerform: the call below
        // changes the answer.
        m_innerAsked = m_inner.isPerformed();
        m_inner.deperform();
        // Undoing the keys leaves the list this perform found in place; the keys asked for it
        // while it keeps some.
        KvAttrKeyList* list = m_list;
        // With other keys left, the list and the part animation stay attached. For example, adding
        // frame 10 to a list holding frame 0 and undoing it leaves frame 0, and the undo ends
        // here.
        if (!list->empty()) {
            if (!m_innerAsked)
                KvUndoUpdater::requestUpdateKeyList(list);
            return;
        }
        list->setDeleting(true);
        m_partAnime->detachKeyList_(m_kind);
        KvUndoUpdater::requestInvalidateKeyList(list);
        // That was the last list, so the part animation leaves too. From here m_detached owns it
        // until a redo attaches it.
        if (m_partAnime->attrKeyListDic().empty()) {
            m_detached.detach(m_animation, m_partAnime);
            KvUndoUpdater::requestInvalidatePartAnime(m_partAnime);
            KvUndoUpdater::requestRebuildModel(nullptr, 7);
        }
    }
    void onRequestUpdates() override
    {
        // Reads the flag and clears it in one step, so an answer from this round cannot suppress
        // the redraw of a later one.
        if (!std::exchange(m_innerAsked, false))
            KvUndoUpdater::requestRedrawPartAnime(partOf(m_partAnime));
    }

private:
    KvAddAttrKeyListUndo(KvPartAnime* partAnime, KvAttributeKind kind, KvAddedKeys keys)
        : m_animation(partAnime->animation()), m_partAnime(partAnime), m_kind(kind),
          m_inner(WithoutContext{}, partAnime, kind, std::move(keys))
    {
        // Must be set before the first undo. Without it the inner object would ask for an update
        // of a list that onDeperform is about to detach and invalidate.
        m_inner.leaveEmptiedListToCaller();
        if (!m_animation)
            KvLog(WRN, "partAnime->animation is null before adding key list.");
        // The inner object, made just now, logged the part animation first.
        if (s_enabledDebugLogger_)
            debugLogger().addFirstOf("partAnime", m_inner.debugLogger()).add("kind", kind);
    }

    KvAnimation* m_animation;
    KvPartAnime* m_partAnime;
    KvAttributeKind m_kind;
    // Stays null while the kind has a list at perform. Once made, it is freed by the destructor
    // only if this object is dropped unperformed; otherwise the part animation holds it.
    KvAttrKeyList* m_created = nullptr;
    KvAttrKeyList* m_list = nullptr;
    // The keys' perform or deperform just asked for the part's rows (and the list it keeps).
    bool m_innerAsked = false;
    KvDetachedPartAnime m_detached;
    // Held in place, one allocation less per key; declared last, so it goes (with the keys it
    // still owns) before the part animation.
    KvPartAnimeUndo::AddKeyUndo m_inner;
};

// Removes the keys of a range, and the list and part animation that become empty with them.
class KvRemoveAttrKeyListUndo : public KvUndoObject {
public:
    // Needs a list of this kind to exist already. The inner object for the range is built here but
    // not performed, so creating this object changes nothing in the model.
    KvRemoveAttrKeyListUndo(KvPartAnime* partAnime, KvAttributeKind kind, int start, int end)
        : m_animation(partAnime->animation()), m_partAnime(partAnime), m_kind(kind)
    {
        if (!m_animation)
            KvLog(WRN, "partAnime->animation is null before removing key list.");
        const auto it = partAnime->attrKeyListDic().find(kind);
        KV_ASSERT_MSG(it != partAnime->attrKeyListDic().end(), "%s",
                      "it != partAnime_->attrKeyListDic_.end()");
        m_list = it->second;
        m_inner = KvAttrKeyListUndo::createRemoveKeysInRangeUndo(m_list, start, end);
        if (s_enabledDebugLogger_)
            debugLogger()
                .add("partAnime", static_cast<const KvAtom*>(partAnime))
                .add("attr", kind)
                .add("startTime", static_cast<int32_t>(start))
                .add("endTime", static_cast<int32_t>(end));
    }
    // The inner object goes first, while the list it was built on is alive. The list is freed only
    // when a perform took it out, and the part animation follows as the last member.
    ~KvRemoveAttrKeyListUndo() override
    {
        delete m_inner;
        if (isPerformed())
            delete m_detachedList;
    }
    void onPerform() override
    {
        // A list without keys would have been detached, so an empty one here means the model no
        // longer matches the state this object was built for.
        KV_ASSERT_MSG(m_list->size() > 0, "%s", "list_->size() > 0");
        m_inner->perform();
        // With keys at 0, 10 and 20 and a range of 0 to 10, frame 20 remains, so the list stays
        // attached and nothing below runs.
        if (!m_list->empty())
            return;
        m_list->setDeleting(true);
        KvUndoUpdater::requestInvalidateKeyList(m_list);
        m_partAnime->detachKeyList_(m_kind);
        // From here this object owns the list, until an undo attaches it again and clears the
        // pointer.
        m_detachedList = m_list;
        if (!m_partAnime->attrKeyListDic().empty())
            return;
        // Fails when there is no animation or it holds another part animation for the part. The
        // part animation is then only marked as deleting; it is not owned here and so not freed
        // with this object.
        if (!m_detached.detach(m_animation, m_partAnime)) {
            KvLog(WRN, "KvRemoveAttrKeyListUndo::onPerforme() partAnime_->animation_ is null.");
            m_partAnime->setDeleting(true);
        }
        KvUndoUpdater::requestInvalidatePartAnime(m_partAnime);
        KvUndoUpdater::requestRebuildModel(nullptr, 7);
    }
    void onDeperform() override
    {
        // An empty list shows that perform detached it. The list goes back before its keys do, and
        // the part animation after its list, so the inner undo works on a fully attached list.
        if (m_list->empty()) {
            m_list->setDeleting(false);
            // Ownership returns to the part animation, so dropping this object later leaves the
            // list alone.
            m_detachedList = nullptr;
            m_partAnime->attachKeyList_(m_list);
            m_detached.attach(m_animation, m_partAnime);
            KvUndoUpdater::requestRebuildModel(nullptr, 7);
        }
        m_inner->deperform();
    }
    void onRequestUpdates() override { KvUndoUpdater::requestRedrawPartAnime(partOf(m_partAnime)); }

private:
    KvAnimation* m_animation;
    KvPartAnime* m_partAnime;
    KvAttributeKind m_kind;
    KvAttrKeyList* m_list = nullptr;
    KvAttrKeyList* m_detachedList = nullptr;
    // Owned here; it takes out and restores the keys, while this class handles only the list and
    // the part animation around them.
    KvRemoveKeyUndo* m_inner = nullptr;
    // Declared last: the part animation goes after the list and the keys it held.
    KvDetachedPartAnime m_detached;
};

// Children performed and deperformed in list order, deleted with the group.
using KvPartAnimeGroupUndo = KvUndoObjectGroup;

class KvRemoveKeyframesOfAllAttrsUndo : public KvPartAnimeGroupUndo {};

// Groups one add object per kind, so that setting all default keys is a single undo step.
class KvSetDefaultKeysUndo : public KvPartAnimeGroupUndo {
public:
    KvSetDefaultKeysUndo(KvPartAnime* partAnime, int time, const std::deque<KvAttributeKind>& kinds);
    void onRequestUpdates() override { KvUndoUpdater::requestRedrawPartAnime(partOf(m_partAnime)); }

private:
    KvPartAnime* m_partAnime;
};

class KvPartOptimizeKeyUndo : public KvPartAnimeGroupUndo {};
class ScaleKeyPosGroupUndo : public KvPartAnimeGroupUndo {};

// Prepares all keys up front without adding them, so the tests on existing keys below see the
// state before any child is performed.
KvSetDefaultKeysUndo::KvSetDefaultKeysUndo(KvPartAnime* partAnime, int time,
                                           const std::deque<KvAttributeKind>& kinds)
    : m_partAnime(partAnime)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("partAnime", static_cast<const KvAtom*>(partAnime))
            .add("time", static_cast<int32_t>(time))
            .add("attrs.size()", static_cast<int32_t>(kinds.size()));
    KvCell* cell = nullptr;
    // Finds the cell shown at this time, whose size becomes the default for SIZX and SIZY. Without
    // CELL keys or a cell at that time, those kinds keep the value that newKeyframe_ gave them.
    if (const KvAttrKeyList* cells = partAnime->keyframes(KvAttributeKind::CELL);
        cells && !cells->empty()) {
        KvCellAnime shown;
        if (cells->value(time, &shown))
            cell = shown.cell();
    }
    const KvPart* part = partAnime->part();
    const bool armature = part && part->type == KvPartType::armature;
    for (KvAttributeKind kind : kinds) {
        // No key comes back when one already stands at this time, so existing keys are never
        // overwritten by defaults.
        KvKeyframe* key = partAnime->newKeyframe_(kind, time);
        if (!key)
            continue;
        // The cast is valid only for decimal values, hence the test of valueType before it. Other
        // values leave the pointer null and stay as made.
        auto* decimal = key->value && key->value->valueType == KvValueType::decimal
                            ? &static_cast<KvTAttrValue<float>*>(key->value)->value
                            : nullptr;
        // With a shown cell 640 wide and 480 high, the SIZX key gets 640 and the SIZY key 480. An
        // armature part takes its bone's position and rotation, but only for kinds that have no
        // keys yet; a kind already animated keeps the value from newKeyframe_.
        if (decimal) {
            if (kind == KvAttributeKind::SIZX && cell)
                *decimal = static_cast<float>(cell->size.x);
            else if (kind == KvAttributeKind::SIZY && cell)
                *decimal = static_cast<float>(cell->size.y);
            else if (armature && !partAnime->hasKeyframe(kind)) {
                if (kind == KvAttributeKind::POSX)
                    *decimal = part->bonePosition.x;
                else if (kind == KvAttributeKind::POSY)
                    *decimal = part->bonePosition.y;
                else if (kind == KvAttributeKind::ROTZ)
                    *decimal = part->boneRotation;
            }
        }
        // The child owns the key until it is performed, so a group dropped before that frees it.
        children.push_back(new KvAddAttrKeyListUndo(partAnime, kind, key));
    }
}

std::deque<KvAttributeKind> defaultKinds(KvPartType type)
{
    std::deque<KvAttributeKind> kinds;
    KvOmitUnavailableAttrs(getCurrentKvProject(), type, &kinds);
    return kinds;
}

} // namespace

// ---- adding keys

KvPartAnimeUndo::AddKeyUndo::AddKeyUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                        KvAddedKeys keys)
    : m_partAnime(partAnime), m_kind(kind), m_keys(std::move(keys))
{
    // Logs from the members, because keys has been moved from by now.
    logValues_();
}

KvPartAnimeUndo::AddKeyUndo::AddKeyUndo(WithoutContext none, KvPartAnime* partAnime,
                                        KvAttributeKind kind, KvAddedKeys keys)
    : KvUndoObject(none), m_partAnime(partAnime), m_kind(kind), m_keys(std::move(keys))
{
    logValues_();
}

void KvPartAnimeUndo::AddKeyUndo::logValues_()
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("partAnime", static_cast<const KvAtom*>(m_partAnime))
            .add("kind", m_kind)
            .add("keys.size()", static_cast<int32_t>(m_keys.size()));
}

// Keys belong to this object before the first perform and again after an undo. While performed
// they belong to the list.
KvPartAnimeUndo::AddKeyUndo::~AddKeyUndo()
{
    if (!isPerformed())
        for (KvKeyframe* key : m_keys)
            delete key;
}

// The given list counts for this one perform only. It is cleared afterwards, so a later plain
// perform() looks the list up again instead of using an old pointer.
void KvPartAnimeUndo::AddKeyUndo::performIn(KvAttrKeyList* list)
{
    m_given = list;
    perform();
    m_given = nullptr;
}

void KvPartAnimeUndo::AddKeyUndo::onPerform()
{
    // This class never creates a list. Used on its own, it needs the part animation to have a list
    // of the kind by the time it is performed.
    m_list = m_given ? m_given : m_partAnime->keyframes(m_kind);
    KV_MUST_EXIST(m_list);
    // The handles around each new key are those the first perform found as it filed the key.
    m_handles.insert(*m_list, m_keys.view());
}

// Takes the keys out of the list that perform stored, without a new lookup.
void KvPartAnimeUndo::AddKeyUndo::onDeperform() { m_handles.remove(*m_list, m_keys.view()); }

void KvPartAnimeUndo::AddKeyUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawPartAnime(partOf(m_partAnime));
    // The update is left out only when the list is empty and the outer object has said it will
    // take it away; an empty list that stays is still updated.
    if (!m_emptiedListGoes || !m_list->empty())
        KvUndoUpdater::requestUpdateKeyList(m_list);
}

// ---- changing a key's value

namespace {

// A copy of the value: in place when it is decimal, else a new one.
KvAttrValue* copyOf(const KvAttrValue& value, KvTAttrValue<float>& place)
{
    // The result may point into place, so whoever holds it must compare addresses before deleting.
    // A decimal such as 1.5 ends up in place.value and allocates nothing.
    if (value.valueType != KvValueType::decimal)
        return value.clone();
    place.value = static_cast<const KvTAttrValue<float>&>(value).value;
    return &place;
}

} // namespace

// The old value is copied now, not at perform. If the target changes between creation and perform,
// an undo returns to the value it had at creation.
KvPartAnimeUndo::ChangeAttrValueUndo::ChangeAttrValueUndo(KvPartAnime* partAnime,
                                                          KvAttributeKind kind,
                                                          KvAttrValue* target,
                                                          const KvAttrValue* source)
    : m_partAnime(partAnime), m_kind(kind), m_target(target),
      m_new(copyOf(*source, m_newDecimal)), m_old(copyOf(*target, m_oldDecimal))
{
    log_();
}

// Keeps the handed-over value on the heap even when it is decimal. The source must not be null, as
// performing dereferences it.
KvPartAnimeUndo::ChangeAttrValueUndo::ChangeAttrValueUndo(KvPartAnime* partAnime,
                                                          KvAttributeKind kind,
                                                          KvAttrValue* target,
                                                          std::unique_ptr<KvAttrValue> source)
    : m_partAnime(partAnime), m_kind(kind), m_target(target), m_new(source.release()),
      m_old(copyOf(*target, m_oldDecimal))
{
    log_();
}

void KvPartAnimeUndo::ChangeAttrValueUndo::log_()
{
    if (!s_enabledDebugLogger_)
        return;
    KvDebugUndoLogger& logger = debugLogger();
    logger.add("partAnime", static_cast<const KvAtom*>(m_partAnime)).add("kind", m_kind);
    // A decimal value's copy here is the value as it stands.
    if (m_old == &m_oldDecimal)
        logger.add("target", KvDebugUndoLogger::Decimal{m_oldDecimal.value});
    else
        logger.add("target", m_target);
    if (m_new == &m_newDecimal)
        logger.add("src", KvDebugUndoLogger::Decimal{m_newDecimal.value});
    else
        logger.add("src", m_new);
}

// A pointer to one of the decimal members is not a heap object, so only other addresses are
// deleted.
KvPartAnimeUndo::ChangeAttrValueUndo::~ChangeAttrValueUndo()
{
    if (m_new != &m_newDecimal)
        delete m_new;
    if (m_old != &m_oldDecimal)
        delete m_old;
}

// Shared by perform and undo, which differ only in the value passed in.
void KvPartAnimeUndo::ChangeAttrValueUndo::apply_(const KvAttrValue& value)
{
    // Most kinds show no cell: no reference counts to move, no walks to set up.
    if (!KvAttrKeyList::kindShowsCells(m_kind)) {
        m_target->assign(value);
        return;
    }
    // Must come before the assignment, while the target still names the old cells. Afterwards they
    // could no longer be found, and their reference counts would stay too high.
    KvAttrKeyList::forEachReferencedCell(
        m_kind, m_target, [&](KvCell* cell) { cell->releaseAnimeReference(m_partAnime); });
    m_target->assign(value);
    // Walks the target again, now with its new cells. A cell in both the old and the new value is
    // released once and added once, so its count ends unchanged.
    KvAttrKeyList::forEachReferencedCell(
        m_kind, m_target, [&](KvCell* cell) { cell->addAnimeReference(m_partAnime); });
}

void KvPartAnimeUndo::ChangeAttrValueUndo::onPerform() { apply_(*m_new); }

void KvPartAnimeUndo::ChangeAttrValueUndo::onDeperform() { apply_(*m_old); }

void KvPartAnimeUndo::ChangeAttrValueUndo::onRequestUpdates()
{
    // Runs on the value just applied, so the cell tested is the one shown after the change: the
    // new one on perform, the old one on undo.
    if (m_target->valueType == KvValueType::cell) {
        const KvCell* cell = static_cast<const KvTAttrValue<KvCellAnime>*>(m_target)->value.cell();
        if (cell && cell->ismesh)
            KvUndoUpdater::requestRebuildModel(nullptr, 0);
    }
    KvUndoUpdater::requestRedrawAnime(1);
    // Looked up only if setKeyList gave no list, then kept for later updates.
    if (!m_list)
        m_list = m_partAnime->keyframes(m_kind);
    KV_MUST_EXIST(m_list);
    KvUndoUpdater::requestUpdateKeyList(m_list);
}

// ---- factories

KvUndoObject* KvPartAnimeUndo::createAddKeyframeUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                                     KvKeyframe* key)
{
    return new KvAddAttrKeyListUndo(partAnime, kind, key);
}

KvUndoObject* KvPartAnimeUndo::createAddKeyframesUndo(KvPartAnime* partAnime, KvAttributeKind kind,
                                                      std::vector<KvKeyframe*> keys)
{
    // A single key goes through the constructor that logs the key itself instead of a count.
    if (keys.size() == 1)
        return new KvAddAttrKeyListUndo(partAnime, kind, keys.front());
    return new KvAddAttrKeyListUndo(partAnime, kind, std::move(keys));
}

KvPartAnimeUndo::AddKeyUndo* KvPartAnimeUndo::createAddKeyUndo(KvPartAnime* partAnime,
                                                               KvAttributeKind kind,
                                                               KvKeyframe* key)
{
    return new AddKeyUndo(partAnime, kind, KvAddedKeys(key));
}

KvPartAnimeUndo::AddKeyUndo* KvPartAnimeUndo::createAddKeysUndo(
    KvPartAnime* partAnime, KvAttributeKind kind, const std::vector<KvKeyframe*>& keys)
{
    return new AddKeyUndo(partAnime, kind, keys);
}

KvPartAnimeUndo::ChangeAttrValueUndo* KvPartAnimeUndo::createChangeAttrValueUndo(
    KvPartAnime* partAnime, KvAttributeKind kind, KvAttrValue* target, const KvAttrValue* source)
{
    return new ChangeAttrValueUndo(partAnime, kind, target, source);
}

KvPartAnimeUndo::ChangeAttrValueUndo* KvPartAnimeUndo::createChangeAttrValueUndo(
    KvPartAnime* partAnime, KvAttributeKind kind, KvAttrValue* target,
    std::unique_ptr<KvAttrValue> source)
{
    return new ChangeAttrValueUndo(partAnime, kind, target, std::move(source));
}

KvUndoObject* KvPartAnimeUndo::createRemoveKeyframeUndo(KvPartAnime* partAnime,
                                                        KvAttributeKind kind, int start, int end)
{
    return new KvRemoveAttrKeyListUndo(partAnime, kind, start, end);
}

KvUndoObject* KvPartAnimeUndo::createRemoveKeyframesOfAllAttrsUndo(KvPartAnime* partAnime,
                                                                   int start, int end)
{
    auto* group = new KvRemoveKeyframesOfAllAttrsUndo;
    if (KvUndoObject::s_enabledDebugLogger_)
        group->debugLogger()
            .add("partAnime", static_cast<const KvAtom*>(partAnime))
            .add("startTime", static_cast<int32_t>(start))
            .add("endTime", static_cast<int32_t>(end));
    // Kinds without keys in the range get no child. Each child detaches its own list if it becomes
    // empty, and the one that removes the last list also takes out the part animation. Nothing is
    // performed during this loop, so the dictionary does not change under it.
    for (const auto& [kind, list] : partAnime->attrKeyListDic())
        if (list->existsKeys(start, end))
            group->children.push_back(new KvRemoveAttrKeyListUndo(partAnime, kind, start, end));
    return group;
}

KvUndoObject* KvPartAnimeUndo::createSetDefaultKeysUndo(KvPartAnime* partAnime, KvPartType type,
                                                       int time,
                                                       const std::deque<KvAttributeKind>* kinds)
{
    return new KvSetDefaultKeysUndo(partAnime, time, kinds ? *kinds : defaultKinds(type));
}

KvUndoObject* KvPartAnimeUndo::createOptimizeKeyUndo(KvPartAnime* partAnime,
                                                    const KvKeyOptimizerParams& params, int start,
                                                    int end)
{
    auto* group = new KvPartOptimizeKeyUndo;
    if (KvUndoObject::s_enabledDebugLogger_)
        group->debugLogger()
            .add("target", static_cast<const KvAtom*>(partAnime))
            .add("params", static_cast<std::string>(params))
            .add("startTime", static_cast<int32_t>(start))
            .add("endTime", static_cast<int32_t>(end));
    const KvPart* part = partAnime->part();
    // A locked part yields an empty group rather than null, so callers always receive an object
    // they can perform.
    if (part && part->locked)
        return group;
    for (KvAttributeKind kind : params.attrs) {
        if (kind == KvAttributeKind::SIGN)
            continue;
        KvAttrKeyList* list = partAnime->keyframes(kind);
        if (!list)
            continue;
        std::vector<KvKeyframe*> listed;
        list->enumKeys(&listed, start, end);
        if (listed.empty())
            continue;
        std::vector<int> redundant;
        // The key before the range is the first one compared against, so the first key inside can
        // be redundant too. If there is none, that first key is kept.
        const KvKeyframe* previous = list->leftKey(start - 1);
        for (const KvKeyframe* key : listed) {
            // Hermite and bezier keys are always kept: their handles shape the curve, so equal
            // values do not make them redundant.
            const bool handles = key->ipType == KvInterpolationType::hermite ||
                                 key->ipType == KvInterpolationType::bezier;
            bool same = previous && !handles && key->ipType == previous->ipType && key->value &&
                        previous->value && *key->value == *previous->value;
            // An interpolated key also shapes the way to the next one. With values 5, 5, 5, 8 at
            // 0, 10, 20, 30, frame 10 is redundant, but 20 stays because the change to 8 starts
            // there. With interpolation none the next key does not matter, and 20 goes as well. A
            // key with nothing after it needs only to match the previous one.
            if (same && key->ipType != KvInterpolationType::none)
                if (const KvKeyframe* next = list->rightKey(key->time))
                    same = next->value && *key->value == *next->value;
            if (same)
                redundant.push_back(key->time);
            // Moves on even past a redundant key. That key equals the last kept one in value and
            // interpolation, so the comparison comes out the same.
            previous = key;
        }
        group->children.push_back(KvAttrKeyListUndo::createRemoveKeysEachUndo(list, &redundant));
    }
    return group;
}

KvUndoObject* KvPartAnimeUndo::createScaleKeyPosUndo(
    KvPartAnime* partAnime, int oldLength, int newLength,
    std::map<KvAttributeKind, std::vector<KvKeyframe*>>* keysToBeRemoved)
{
    auto* group = new ScaleKeyPosGroupUndo;
    if (KvUndoObject::s_enabledDebugLogger_)
        group->debugLogger()
            .add("target", static_cast<const KvAtom*>(partAnime))
            .add("oldLength", static_cast<int32_t>(oldLength))
            .add("newLength", static_cast<int32_t>(newLength))
            .add("oKeysToBeRemoved", static_cast<const void*>(keysToBeRemoved));
    for (const auto& [kind, list] : partAnime->attrKeyListDic()) {
        std::vector<KvKeyframe*> removed;
        // The vector lives for this iteration only, so the keys to be removed are collected while
        // the child is being created, not when it is performed.
        group->children.push_back(
            KvAttrKeyListUndo::createScaleKeyPosUndo(list, oldLength, newLength, &removed));
        // Only kinds that lose keys are entered, replacing an entry already there. Callers not
        // interested in them pass null.
        if (keysToBeRemoved && !removed.empty())
            (*keysToBeRemoved)[kind] = std::move(removed);
    }
    return group;
}

// ---- actions

bool KvPartAnimeUndo::addKeyframe(KvPartAnime* partAnime, KvAttributeKind kind, KvKeyframe* key)
{
    // The key is handed over on both paths: to the undo object, or straight to the list. The
    // result is true either way, so it tells nothing about what happened.
    if (gModelController.GetUndoEnabled()) {
        KvPerformOnAnimePack(partAnime->animation(),
                             new KvAddAttrKeyListUndo(partAnime, kind, key));
        return true;
    }
    KvAttrKeyList* list = partAnime->keyframes(kind);
    // The direct path has to make and attach a missing list itself, as no undo object does it
    // here.
    if (!list) {
        list = new KvAttrKeyList(kind, partAnime);
        list->setDeleting(false);
        partAnime->attachKeyList_(list);
    }
    list->addKey(key);
    return true;
}

bool KvPartAnimeUndo::addKeyframe(KvPartAnime* partAnime, int kind, KvKeyframe* key)
{
    return addKeyframe(partAnime, static_cast<KvAttributeKind>(kind), key);
}

KvKeyframe* KvPartAnimeUndo::addKeyframe(KvPartAnime* partAnime, KvAttributeKind kind, int time,
                                         const KvAttrValue* value)
{
    KvKeyframe* key = partAnime->newKeyframe_(kind, time);
    if (!key)
        return nullptr;
    // The value is set before the key is filed, so the list and the undo object get the finished
    // key.
    if (value && key->value)
        key->value->assign(*value);
    addKeyframe(partAnime, kind, key);
    return key;
}

KvAttrKeyList* KvPartAnimeUndo::removeKeyframe(KvPartAnime* partAnime, KvAttributeKind kind,
                                               int start, int end)
{
    KvAttrKeyList* list = partAnime->keyframes(kind);
    // Keeps the undo object from being built for a missing list, which its constructor asserts
    // against. Null also comes back when the list exists but has no key in the range.
    if (!list || !list->existsKeys(start, end))
        return nullptr;
    if (gModelController.GetUndoEnabled()) {
        KvPerformOnAnimePack(partAnime->animation(),
                             new KvRemoveAttrKeyListUndo(partAnime, kind, start, end));
        return partAnime->keyframes(kind);
    }
    // With start 12 and end 30 the whole range goes; with start 12 and end -1 only the key at 12
    // does.
    if (start < end)
        list->removeKeys(start, end);
    else if (!list->removeKey(start, true))
        return list;
    if (!list->empty()) {
        KvUndoUpdater::requestUpdateKeyList(list);
        return list;
    }
    partAnime->detachKeyList_(kind);
    // The request takes the list pointer, so it is made before the list is deleted.
    KvUndoUpdater::requestInvalidateKeyList(list);
    delete list;
    return nullptr;
}

KvAttrKeyList* KvPartAnimeUndo::removeKeyframe(KvPartAnime* partAnime, int kind, int start,
                                               int end)
{
    return removeKeyframe(partAnime, static_cast<KvAttributeKind>(kind), start, end);
}

void KvPartAnimeUndo::removeAllKeyframes(KvPartAnime* partAnime, KvAttributeKind kind)
{
    KvAttrKeyList* list = partAnime->keyframes(kind);
    if (!list)
        return;
    if (gModelController.GetUndoEnabled()) {
        KvPerformOnAnimePack(partAnime->animation(),
                             KvAttrKeyListUndo::createRemoveKeysEachUndo(list, nullptr));
        return;
    }
    list->initialize();
    KvUndoUpdater::requestInvalidateKeyList(list);
    partAnime->detachKeyList_(kind);
    delete list;
}

void KvPartAnimeUndo::removeAllKeysByTime(KvPartAnime* partAnime, int time)
{
    // Iterates over a copy, because removeKeyframe can detach a list and so change the dictionary
    // during the loop. Only the kinds are used from it, as the lists may be deleted on the way.
    const KvPartAnime::AttrKeyListDic lists = partAnime->attrKeyListDic();
    // An end of -1 lies below any frame from 0 up, so just the key at time is removed.
    for (const auto& [kind, list] : lists)
        removeKeyframe(partAnime, kind, time, -1);
}

void KvPartAnimeUndo::removeKeyframesOfAllAttrs(KvPartAnime* partAnime, int start, int end)
{
    std::vector<KvAttributeKind> kinds;
    // Collects the kinds first, since removing keys can take entries out of the dictionary being
    // walked.
    for (const auto& [kind, list] : partAnime->attrKeyListDic())
        kinds.push_back(kind);
    for (KvAttributeKind kind : kinds)
        removeKeyframe(partAnime, kind, start, end);
}

void KvPartAnimeUndo::setDefaultKeys(KvPartAnime* partAnime, int time, KvPartType type)
{
    std::deque<KvAttributeKind> kinds = defaultKinds(type);
    if (kinds.empty()) {
        KvLog(WRN, "No default keys to set in current setting.");
        return;
    }
    // Comes after the test for an empty set, so an audio part gets its ADIO key only when the
    // project offers some default kind for the type.
    if (type == KvPartType::kvaudio)
        kinds = {KvAttributeKind::ADIO};
    if (gModelController.GetUndoEnabled()) {
        KvPerformOnAnimePack(partAnime->animation(),
                             new KvSetDefaultKeysUndo(partAnime, time, kinds));
    } else {
        for (KvAttributeKind kind : kinds) {
            if (kind == KvAttributeKind::CELL)
                continue;
            // A kind that already has a key at this time yields null and is passed over.
            if (KvKeyframe* key = partAnime->newKeyframe_(kind, time))
                addKeyframe(partAnime, kind, key);
        }
    }
    // Asked once for the whole batch on both paths, but not when the early return above found no
    // kinds.
    KvUndoUpdater::requestChangeCurrentAttribute(static_cast<KvAttributeKind>(-1), 2);
}
