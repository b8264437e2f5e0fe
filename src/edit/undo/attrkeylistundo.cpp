/*
 * Makes adding, removing, moving and rescaling the keys of one key list undoable. The end handle
 * of the stretch between two keys sits in the earlier key's curve, so a key filed between them
 * takes over its left neighbour's end handle, and a removed key hands its own back to that
 * neighbour. The add, remove and move objects note keys when made, so the list must be in that
 * same state when they are performed. Keys that are out of the list belong to the undo object, and
 * the destructors ask isPerformed() which ones those are. Rescaling is a group of single-key
 * moves.
 */
#include "edit/undo/attrkeylistundo.h"

#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/options/option.h"
#include "model/undo/undobuffer.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Copies the two end fields alone; everything else in the target curve stays as it was.
void setEndHandle(KvCurve& to, const KvCurve& from)
{
    to.endTime = from.endTime;
    to.endValue = from.endValue;
}

KvPart* partOf(const KvPartAnime* partAnime) { return partAnime ? partAnime->part() : nullptr; }

} // namespace

// insert() negates this count: an option of 10 gives a default end time of -10.
int KvDefaultHandleFrames() { return KvOption::getInstance()->curveParameterSettings.frame; }

// Notes the neighbours while none of the keys is filed yet, so two keys going into the same gap
// both note the same neighbour with the same handle. Setting m_captured stops insert() from noting
// again.
void KvKeyHandleRule::capture(const KvAttrKeyList& list, std::span<KvKeyframe* const> keys)
{
    for (KvKeyframe* key : keys)
        if (KvKeyframe* left = list.leftKey(key->time))
            m_left.push_back({left, left->curve.endTime, left->curve.endValue});
    for (KvKeyframe* key : keys)
        takeCarried(key);
    m_captured = true;
}

// Moves the end handle a key brings for its left neighbour into m_carried, at the same index as
// the key. The key's own fields are cleared, so a redo has to read m_carried and not the key.
void KvKeyHandleRule::takeCarried(KvKeyframe* key)
{
    KvCurve& c = key->curve;
    m_carried.push_back({c.prevEndTime, c.prevEndValue, c.hasPrevEndHandle});
    c.hasPrevEndHandle = false;
    c.prevEndTime = 0;
    c.prevEndValue = 0;
}

void KvKeyHandleRule::insert(KvAttrKeyList& list, std::span<KvKeyframe* const> keys)
{
    // Not captured before: each key is noted just before it is filed, as keys added one after
    // the other would be, so that taking them out gives back what each one found.
    const bool capturing = !m_captured;
    const float defaultTime = -static_cast<float>(KvDefaultHandleFrames());
    // Handles still owed from the last remove() are paid before the loop, because the loop passes
    // the neighbours' end handles on to the keys.
    if (std::exchange(m_leftEndsOwed, false))
        giveLeftEndsBack_();
    bool previousHadLeft = false;
    if (capturing)
        m_intoEmpty = list.empty();
    for (size_t i = 0; i < keys.size(); ++i) {
        KvKeyframe* key = keys[i];
        // Filing a key leaves the keys before it as they are: its left neighbour is the same
        // before and after.
        KvKeyframe* left = list.leftKey(key->time);
        if (capturing) {
            // The key filed just before, itself after a neighbour, takes its end handle anew
            // whenever it is filed again: an undo has nothing to give back to it.
            if (left && !(i > 0 && left == keys[i - 1] && previousHadLeft))
                m_left.push_back({left, left->curve.endTime, left->curve.endValue});
            takeCarried(key);
            previousHadLeft = left != nullptr;
        }
        list.addKey(key);
        if (!left)
            continue;
        // Splits the stretch in two. With a left key ending in (-4, 3) and a default of 10 frames,
        // the new key now ends in (-4, 3) and the left key in (-10, 0), or in the handle the new
        // key carried. The copy must come first, since the lines after it overwrite the left key's
        // end.
        setEndHandle(key->curve, left->curve);
        const CarriedHandle& carried = m_carried[i];
        if (carried.has) {
            left->curve.endTime = carried.prevEndTime;
            left->curve.endValue = carried.prevEndValue;
        } else {
            left->curve.endTime = defaultTime;
            left->curve.endValue = 0;
        }
    }
    if (capturing)
        m_captured = true;
}

// Takes the keys out without deleting them, as a redo files the same objects again, then gives the
// neighbours their noted end handles.
void KvKeyHandleRule::remove(KvAttrKeyList& list, std::span<KvKeyframe* const> keys)
{
    if (keys.size() == 1) {
        list.removeKey(keys.front()->time, false);
    } else if (m_intoEmpty && list.size() == keys.size()) {
        // Filed into an empty list, the keys are all it holds again when they leave: none
        // needs finding. Every neighbour noted is one of them, out of every list now, read by
        // nothing before it is filed again: it gets its handle back then, while the keys are
        // being read anyway, not now, long after they were.
        list.takeAllKeys();
        m_leftEndsOwed = m_left.size() > 0;
        return;
    } else {
        list.takeKeys(keys);
    }
    giveLeftEndsBack_();
}

// Example: keys at 4 and then 2 are filed after a key at 0 that ends in (-4, 3). Key 0 is noted
// with (-4, 3) and then with the default it got from the first filing; going backwards, (-4, 3) is
// written last and stays.
void KvKeyHandleRule::giveLeftEndsBack_() const
{
    // The last noted first: a neighbour noted twice ends with what it had before the first.
    for (size_t i = m_left.size(); i-- > 0;) {
        KvCurve& curve = m_left[i].key->curve;
        curve.endTime = m_left[i].endTime;
        curve.endValue = m_left[i].endValue;
    }
}

// ---- adding

KvAddKeyUndo::KvAddKeyUndo(KvAttrKeyList* list, KvAddedKeys keys)
    : m_keys(std::move(keys)), m_partAnime(list->partAnime()), m_list(list)
{
    // Reads m_keys because keys has already been moved from.
    m_handles.capture(*list, m_keys.view());
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("target", static_cast<const KvAtom*>(list))
            .add("target->kind", list->attrKind())
            .add("keys.size()", static_cast<int32_t>(m_keys.size()))
            .add("partAnime_", static_cast<const KvAtom*>(m_partAnime));
}

KvAddKeyUndo::~KvAddKeyUndo()
{
    // Once performed, the keys belong to the list; before that, or after an undo, this object is
    // their only owner.
    if (!isPerformed())
        for (KvKeyframe* key : m_keys)
            delete key;
}

void KvAddKeyUndo::onPerform() { m_handles.insert(*m_list, m_keys.view()); }

void KvAddKeyUndo::onDeperform() { m_handles.remove(*m_list, m_keys.view()); }

void KvAddKeyUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawPartAnime(partOf(m_partAnime));
    KvUndoUpdater::requestUpdateKeyList(m_list);
}

// ---- removing

KvRemoveKeyUndo::KvRemoveKeyUndo(KvAttrKeyList* list, const std::vector<int>* frames)
    : m_partAnime(list->partAnime()), m_list(list), m_wholeList(frames == nullptr)
{
    // Frames without a key are skipped, so a caller may pass a whole range. A null pointer means
    // every key and the list itself.
    if (frames) {
        for (int frame : *frames)
            if (KvKeyframe* key = list->equalKey(frame))
                m_keys.push_back(key);
    } else {
        for (const auto& [frame, key] : list->keyframeDic())
            m_keys.push_back(key);
    }
    // Keeps one curve for each key that has a left neighbour, in the order of m_keys and read
    // while the list is still whole. Removing 5 and 10 from 0, 5, 10 saves the curves of 0 and 5.
    for (KvKeyframe* key : m_keys)
        if (KvKeyframe* left = list->leftKey(key->time))
            m_savedCurves.push_back(left->curve);
    if (s_enabledDebugLogger_) {
        debugLogger().add("target", static_cast<const KvAtom*>(list));
        if (frames)
            debugLogger().add("times->size()", static_cast<int32_t>(frames->size()));
    }
}

KvRemoveKeyUndo::~KvRemoveKeyUndo()
{
    // After an undo the keys, and the list, are back in the part animation and must not be deleted
    // here.
    if (!isPerformed())
        return;
    for (KvKeyframe* key : m_keys)
        delete key;
    if (m_wholeList)
        delete m_list;
}

namespace {

// Keys in frame order, each standing in the list under its time: taking them out together
// gives every left neighbour the handle that taking them out one after the other would.
bool takenTogether(KvAttrKeyList& list, const std::vector<KvKeyframe*>& keys)
{
    if (keys.size() < 2)
        return false;
    // Tests everything before touching the list, so a false result leaves it unchanged for the
    // caller's one-by-one removal.
    for (size_t i = 0; i < keys.size(); ++i)
        if ((i > 0 && keys[i - 1]->time >= keys[i]->time) || list.equalKey(keys[i]->time) != keys[i])
            return false;
    list.takeKeys(keys, [](KvKeyframe* taken, KvKeyframe* keptBefore) {
        if (keptBefore)
            setEndHandle(keptBefore->curve, taken->curve);
    });
    return true;
}

} // namespace

void KvRemoveKeyUndo::onPerform()
{
    if (!takenTogether(*m_list, m_keys))
        for (KvKeyframe* key : m_keys) {
            // The handle is passed on before the key leaves. Removing 5 and then 10 from 0, 5, 10
            // gives key 0 the end handle of 5 and then that of 10, so the stretch after key 0 ends
            // as the last removed one did.
            if (KvKeyframe* left = m_list->leftKey(key->time))
                setEndHandle(left->curve, key->curve);
            m_list->removeKey(key->time, false);
        }
    // The list is detached only after it has been emptied; the undo goes the other way, attaching
    // it before filing keys.
    if (m_wholeList) {
        m_list->setDeleting(true);
        m_partAnime->detachKeyList_(m_list->attrKind());
        KvUndoUpdater::requestInvalidateKeyList(m_list);
    }
}

void KvRemoveKeyUndo::onDeperform()
{
    if (m_wholeList) {
        m_list->setDeleting(false);
        m_partAnime->attachKeyList_(m_list);
    }
    // Filing the keys in frame order meets the left neighbours in the order the constructor saved
    // them. For 5 and 10 out of 0, 5, 10, filing 5 restores key 0 and filing 10 restores key 5.
    // The counter moves only when there is a left key, just as a curve was saved only then.
    size_t saved = 0;
    for (KvKeyframe* key : m_keys) {
        m_list->addKey(key);
        if (KvKeyframe* left = m_list->leftKey(key->time))
            if (saved < m_savedCurves.size())
                setEndHandle(left->curve, m_savedCurves[saved++]);
    }
}

void KvRemoveKeyUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawPartAnime(partOf(m_partAnime));
    // A whole list is not updated here; onPerform asks for its invalidation instead.
    if (!m_wholeList)
        KvUndoUpdater::requestUpdateKeyList(m_list);
}

// ---- moving

KvMoveKeyUndo::KvMoveKeyUndo(KvAttrKeyList* list, const std::vector<int>& frames, int offset)
    : m_partAnime(list->partAnime()), m_list(list), m_offset(offset)
{
    // Latest frame first: onPerform and onDeperform both rely on this order to choose the
    // direction in which they walk m_keys.
    std::vector<int> sorted = frames;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (int frame : sorted)
        if (KvKeyframe* key = list->equalKey(frame))
            m_keys.push_back(key);
    const KvAnimation* animation = m_partAnime ? m_partAnime->animation() : nullptr;
    // Without an animation there is no upper limit, and only destinations below 0 count as
    // outside.
    const int frameCount = animation ? animation->settings.frameCount : INT32_MAX;
    std::vector<KvKeyframe*> moving;
    for (KvKeyframe* key : m_keys) {
        const int destination = key->time + offset;
        // A key on a destination is overwritten only if it is not moving itself. Moving 3 and 5 by
        // 2 removes a key at 7, but not the one at 5, which has left by the time 3 arrives.
        if (std::find(frames.begin(), frames.end(), destination) == frames.end())
            if (KvKeyframe* overwritten = list->equalKey(destination))
                m_removed.push_back(overwritten);
        // A key pushed outside the animation is removed rather than clamped to its edge. It keeps
        // its old time, so the undo files it where it was.
        if (destination < 0 || destination >= frameCount)
            m_removed.push_back(key);
        else
            moving.push_back(key);
    }
    m_keys = std::move(moving);
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("target", static_cast<const KvAtom*>(list))
            .add("times_size", static_cast<int32_t>(frames.size()))
            .add("offset", static_cast<int32_t>(offset));
}

KvMoveKeyUndo::~KvMoveKeyUndo()
{
    // The moved keys stay in the list throughout; only the overwritten and pushed-out ones are
    // ever owned here, and only while performed.
    if (isPerformed())
        for (KvKeyframe* key : m_removed)
            delete key;
}

// Works from the time the key has now, and the undo passes the opposite offset, so it counts on
// relocateKey_ leaving the new time in the key. Only performing selects the moved key.
void KvMoveKeyUndo::moveOne_(KvKeyframe* key, int offset, bool select)
{
    const int to = key->time + offset;
    m_list->relocateKey_(key->time, to);
    if (select)
        KvUndoUpdater::requestAddKeySelection(partOf(m_partAnime), m_list->attrKind(), to, false);
}

void KvMoveKeyUndo::onPerform()
{
    // Clears the destinations first, as the moves below expect free frames.
    for (KvKeyframe* key : m_removed)
        m_list->removeKey(key->time, false);
    // Keys move away from the side they move to first, so none lands on one still in place.
    if (m_offset <= 0)
        for (auto it = m_keys.rbegin(); it != m_keys.rend(); ++it)
            moveOne_(*it, m_offset, true);
    else
        for (KvKeyframe* key : m_keys)
            moveOne_(key, m_offset, true);
}

void KvMoveKeyUndo::onDeperform()
{
    // Walks the keys opposite to onPerform. Keys 3 and 5 moved by 2 stand at 5 and 7, and 5 must
    // go back to 3 before 7 can return to 5.
    if (m_offset < 0)
        for (KvKeyframe* key : m_keys)
            moveOne_(key, -m_offset, false);
    else
        for (auto it = m_keys.rbegin(); it != m_keys.rend(); ++it)
            moveOne_(*it, -m_offset, false);
    // Overwritten keys come back last, because until then moved keys stand on their frames.
    for (KvKeyframe* key : m_removed)
        m_list->addKey(key);
}

void KvMoveKeyUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater::requestUpdateKeyList(m_list);
}

// ---- groups and rescaling

KvUndoObjectGroup::~KvUndoObjectGroup()
{
    // The group owns its children, and each child frees the keys its own state says it holds.
    for (KvUndoObject* child : children)
        delete child;
}

void KvUndoObjectGroup::onPerform()
{
    for (KvUndoObject* child : children)
        child->perform();
}

void KvUndoObjectGroup::onDeperform()
{
    // Reverse order is needed when a child was built on the result of those before it, as in
    // rescaling.
    if (m_reverse)
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            (*it)->deperform();
    else
        for (KvUndoObject* child : children)
            child->deperform();
}

namespace {

class ScaleKeyPosUndo : public KvUndoObjectGroup {
public:
    explicit ScaleKeyPosUndo(KvAttrKeyList* list) : KvUndoObjectGroup(true), m_list(list) {}
    void onRequestUpdates() override
    {
        KvUndoUpdater::requestRedrawAnime(1);
        KvUndoUpdater::requestUpdateKeyList(m_list);
    }

private:
    KvAttrKeyList* m_list;
};

} // namespace

KvAddKeyUndo* KvAttrKeyListUndo::createAddKeyUndo(KvAttrKeyList* list, KvKeyframe* key)
{
    return new KvAddKeyUndo(list, KvAddedKeys(key));
}

KvAddKeyUndo* KvAttrKeyListUndo::createAddKeyUndo(KvAttrKeyList* list,
                                                  const std::vector<KvKeyframe*>& keys)
{
    return new KvAddKeyUndo(list, keys);
}

KvRemoveKeyUndo* KvAttrKeyListUndo::createRemoveKeyUndo(KvAttrKeyList* list, int frame)
{
    // A local vector is enough: the constructor turns frames into keys and does not keep the
    // pointer.
    const std::vector<int> frames{frame};
    return new KvRemoveKeyUndo(list, &frames);
}

KvRemoveKeyUndo* KvAttrKeyListUndo::createRemoveKeysInRangeUndo(KvAttrKeyList* list, int start,
                                                                int end)
{
    // The end frame is included, and an empty or reversed range still removes the key at start.
    if (start >= end)
        return createRemoveKeyUndo(list, start);
    std::vector<int> frames;
    for (int frame = start; frame <= end; ++frame)
        frames.push_back(frame);
    return new KvRemoveKeyUndo(list, &frames);
}

// Null frames take out the whole list along with its keys, unlike the move function below, where
// null moves nothing.
KvRemoveKeyUndo* KvAttrKeyListUndo::createRemoveKeysEachUndo(KvAttrKeyList* list,
                                                             const std::vector<int>* frames)
{
    return new KvRemoveKeyUndo(list, frames);
}

KvMoveKeyUndo* KvAttrKeyListUndo::createMoveKeyUndo(KvAttrKeyList* list, int frame, int offset)
{
    return new KvMoveKeyUndo(list, {frame}, offset);
}

KvMoveKeyUndo* KvAttrKeyListUndo::createMoveKeyUndo(KvAttrKeyList* list,
                                                    const std::vector<int>* frames, int offset)
{
    return new KvMoveKeyUndo(list, frames ? *frames : std::vector<int>{}, offset);
}

KvMoveKeyUndo* KvAttrKeyListUndo::createMoveKeyUndo(KvAttrKeyList* list, int start, int end,
                                                    int offset)
{
    std::vector<int> frames;
    list->enumKeyTimes(&frames, start, end);
    return new KvMoveKeyUndo(list, frames, offset);
}

KvUndoObject* KvAttrKeyListUndo::createScaleKeyPosUndo(KvAttrKeyList* list, int oldLength,
                                                       int newLength,
                                                       std::vector<KvKeyframe*>* keysToBeRemoved)
{
    auto group = std::make_unique<ScaleKeyPosUndo>(list);
    if (KvUndoObject::s_enabledDebugLogger_)
        group->debugLogger()
            .add("target", static_cast<const KvAtom*>(list))
            .add("oldLength", static_cast<int32_t>(oldLength))
            .add("newLength", static_cast<int32_t>(newLength))
            .add("oKeysToBeRemoved", static_cast<const void*>(keysToBeRemoved));
    // Nothing to scale, or a division by zero below: the caller gets an empty group, not null.
    if (oldLength == newLength || oldLength == 0)
        return group.release();
    // The times are copied because the moves in the loop change the frames under which the list
    // files its keys.
    const KvAttrKeyList::KeyframeDic keys = list->keyframeDic();
    std::vector<int> times;
    for (const auto& [time, key] : keys)
        times.push_back(time);
    // Stretching moves the last key first, shrinking the first, so no key lands on one that
    // has not moved yet.
    if (oldLength < newLength)
        std::reverse(times.begin(), times.end());
    const bool previousUpdate = KvUndoBuffer::setUpdateViewEnabled(false);
    for (int t : times) {
        if (t == 0)
            continue;
        // Rounds down, so shrinking can bring keys together: from 10 to 5 frames, keys 4 and 5
        // both go to 2, and the later one removes the earlier.
        int d = static_cast<int>((static_cast<float>(newLength) * static_cast<float>(t)) /
                                 static_cast<float>(oldLength));
        // Protects the key at frame 0. From 10 to 5 frames, key 1 would land on 0; with -1 it
        // counts as outside the animation and is itself removed.
        if (d == 0 && list->equalKey(0))
            d = -1;
        // A small change of length leaves early keys where they are: nothing to move.
        if (d == t)
            continue;
        KvMoveKeyUndo* child = createMoveKeyUndo(list, t, d - t);
        group->children.push_back(child);
        // Performed at once, because the next move must find its overwritten keys in the list as
        // this one leaves it. Each move also reads the animation's frame count when made, so a
        // stretch keeps its late keys only if that count already covers them.
        child->perform();
    }
    if (newLength < oldLength && keysToBeRemoved)
        for (KvUndoObject* child : group->children) {
            // The keys are appended to what the caller's vector holds, and they are back in the
            // list when this function returns.
            const auto& removed = static_cast<KvMoveKeyUndo*>(child)->removedKeys();
            keysToBeRemoved->insert(keysToBeRemoved->end(), removed.begin(), removed.end());
        }
    // Undoes the trial run so that the caller receives an unperformed group. onDeperform is called
    // directly because only the children were performed, not the group.
    group->onDeperform();
    KvUndoBuffer::setUpdateViewEnabled(previousUpdate);
    return group.release();
}
