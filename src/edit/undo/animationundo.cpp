/*
 * Carries out undoable changes to one animation: attaching and detaching part animations,
 * replacing its settings or a background image, and scaling its key values. The undo objects
 * capture what they need when they are built, so they have to be built before the change they
 * record. Ownership of a detached part animation moves between the animation and the undo object,
 * and the destructors rely on that. The KvAnimationUndo functions at the end are the entry points:
 * some perform the edit at once through KvPerformOnAnimePack, while the create functions that
 * return an undo object leave performing it to the caller. Screen refreshes are only requested
 * here, through KvUndoUpdater.
 */
#include "edit/undo/animationundo.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/vertexanime.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include <cmath>
#include <vector>

// ---- adding and removing part animations

KvAddPartAnimeUndo::KvAddPartAnimeUndo(KvAnimation* animation, KvPart* part,
                                       KvPartAnime* partAnime)
    : m_animation(animation), m_part(part), m_partAnime(partAnime)
{
    KV_ASSERT_MSG(partAnime->isDeleting() == false, "%s", "partAnime->isDeleting() == false");
    // An animation holds one part animation per part, and removal looks it up by part alone, so a
    // second one for the same part could not be told apart when undoing.
    KV_ASSERT_MSG(animation->anime(part) == nullptr, "Part anime was already added: part:%s in anime:%s",
                  part ? part->name().c_str() : "", animation->name().c_str());
    KV_MUST_EXIST(part);
    // The part animation may be unattached or already point at this animation, but it must not
    // belong to another one.
    KV_ASSERT_MSG(!partAnime->animation() || partAnime->animation() == animation, "%s",
                  "!partAnime->animation || partAnime->animation == anime_");
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("part", static_cast<const KvAtom*>(part))
            .add("partAnime", static_cast<const KvAtom*>(partAnime));
}

// Frees the part animation only if the edit is undone and this object got it back. After a perform
// the animation owns it, and after an undo that found it already gone another undo object does.
KvAddPartAnimeUndo::~KvAddPartAnimeUndo()
{
    if (!isPerformed() && m_owns)
        delete m_partAnime;
}

void KvAddPartAnimeUndo::onPerform()
{
    m_animation->addPartAnime(m_part, m_partAnime);
    // From here the animation is the owner. Leaving the flag set would matter if the next undo did
    // not run its own assignment, so it is cleared together with the handover.
    m_owns = false;
}

void KvAddPartAnimeUndo::onDeperform()
{
    // Its last key list's undo may have taken it out already; then that one keeps it.
    m_owns = m_animation->removePartAnime(m_part, false) == m_partAnime;
    // Requested even when the removal returned something else, because the part animation is out
    // of the animation in either case.
    KvUndoUpdater::requestInvalidatePartAnime(m_partAnime);
}

void KvAddPartAnimeUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater::requestRedrawPartAnime(m_part);
    KvUndoUpdater::requestRebuildModel(nullptr, 7);
}

// The part animation given must be the one the animation holds for this part: removal goes by
// part, while undoing and freeing use the stored pointer.
KvRemovePartAnimeUndo::KvRemovePartAnimeUndo(KvAnimation* animation, KvPart* part,
                                             KvPartAnime* partAnime)
    : m_animation(animation), m_part(part), m_partAnime(partAnime)
{
    KV_MUST_EXIST(part);
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("part", static_cast<const KvAtom*>(part))
            .add("partAnime", static_cast<const KvAtom*>(partAnime));
}

// Mirror image of the add edit: while performed, the removed part animation belongs to this object
// and goes with it. Once undone it is back in the animation and must be left alone.
KvRemovePartAnimeUndo::~KvRemovePartAnimeUndo()
{
    if (isPerformed())
        delete m_partAnime;
}

void KvRemovePartAnimeUndo::onPerform()
{
    // Passing false detaches without destroying, which keeps the object alive for onDeperform to
    // put back.
    KvPartAnime* removed = m_animation->removePartAnime(m_part, false);
    KV_MUST_EXIST(removed);
    KvUndoUpdater::requestInvalidatePartAnime(m_partAnime);
}

void KvRemovePartAnimeUndo::onDeperform() { m_animation->addPartAnime(m_part, m_partAnime); }

void KvRemovePartAnimeUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawPartAnime(m_part);
    KvUndoUpdater::requestRebuildModel(nullptr, 7);
}

// ---- settings

KvAnimeChangeInfoUndo::KvAnimeChangeInfoUndo(KvAnimation* animation,
                                             KvAnimationSettings* destination,
                                             const KvAnimationSettings& source)
    : m_animation(animation), m_destination(destination), m_new(source), m_old(*destination)
{
    // Frame counts change through the frame edits, which move keys with them.
    KV_ASSERT_MSG(destination->frameCount == source.frameCount, "%s",
                  "dest_->frameCount == src_->frameCount");
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("dest", static_cast<const void*>(destination))
            .add("src", static_cast<const void*>(&source));
}

// Copies the settings field by field into the live record, for either direction of the edit. The
// frame count is not copied, in line with the assertion in the constructor. Differences have to be
// worked out before the matching field is overwritten, since afterwards both sides are equal.
void KvAnimeChangeInfoUndo::apply_(const KvAnimationSettings& s)
{
    KvAnimationSettings& d = *m_destination;
    d.fps = s.fps;
    const bool sortChanged = d.sortMode != s.sortMode;
    d.sortMode = s.sortMode;
    if (!(s.playArea == d.playArea))
        KvUndoUpdater::requestUpdatePlaybackRange(&s.playArea);
    d.playArea = s.playArea;
    // Compared before bgSettings is assigned below, so that images are loaded again only when one
    // of the two paths differs, not for every change of a colour or a loop flag.
    const bool pathChanged = d.bgSettings[0].imagePath != s.bgSettings[0].imagePath ||
                             d.bgSettings[1].imagePath != s.bgSettings[1].imagePath;
    d.canvasSize = s.canvasSize;
    d.pivot = s.pivot;
    d.bgColor = s.bgColor;
    d.gridSize = s.gridSize;
    d.gridColor = s.gridColor;
    d.startFrame = s.startFrame;
    d.endFrame = s.endFrame;
    d.outStartNum = s.outStartNum;
    d.ik_depth = s.ik_depth;
    d.loop = s.loop;
    d.bgSettings[0] = s.bgSettings[0];
    d.bgSettings[1] = s.bgSettings[1];
    // The load comes after both records are assigned, so it works with the new paths.
    if (pathChanged) {
        m_animation->BGImageLoad(true);
        m_animation->BGImageLoad(false);
    }
    KvUndoUpdater::requestRebuidAnimeSettings(sortChanged ? 1 : 0);
}

void KvAnimeChangeInfoUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

KvChangeBgImageUndo::KvChangeBgImageUndo(KvAnimation* animation, KvBgImageSettings* destination,
                                         const KvBgImageSettings& source)
    : m_animation(animation), m_destination(destination), m_new(source), m_old(*destination)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("dest", static_cast<const void*>(destination))
            .add("src", static_cast<const void*>(&source));
}

void KvChangeBgImageUndo::apply_(const KvBgImageSettings& record)
{
    // Must be taken before the assignment; afterwards the paths always match and the images would
    // never be loaded again.
    const bool pathChanged = m_destination->imagePath != record.imagePath;
    *m_destination = record;
    if (pathChanged) {
        m_animation->BGImageLoad(true);
        m_animation->BGImageLoad(false);
    }
    KvUndoUpdater::requestRebuidAnimeSettings(0);
}

void KvChangeBgImageUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

// ---- resizing

namespace {

// Multiplies a decimal key and the start and end values of its curve by one factor, so the curve
// keeps its proportions to the key. With factor 0.5 a key of 10 becomes 5 and a curve start value
// of 4 becomes 2.
class OnScaleFloatValue final : public KvAnimeResizeUndo::OnChangeValue {
public:
    explicit OnScaleFloatValue(float factor) : m_factor(factor) {}
    void operator()(KvKeyframe* key, const KvKeyframe*) const override
    {
        // The type check guards the static_cast; a key with no value or another type still gets
        // its curve scaled.
        if (key->value && key->value->valueType == KvValueType::decimal)
            static_cast<KvTAttrValue<float>*>(key->value)->value *= m_factor;
        key->curve.startValue *= m_factor;
        key->curve.endValue *= m_factor;
    }

private:
    float m_factor;
};

// Scales the offsets and the skew of a vertex key per axis. With x 2 and y 0.5 an offset of (4, 6)
// becomes (8, 3). The curve is left as it is.
class OnScaleVertexValue final : public KvAnimeResizeUndo::OnChangeValue {
public:
    OnScaleVertexValue(float x, float y) : m_x(x), m_y(y) {}
    void operator()(KvKeyframe* key, const KvKeyframe*) const override
    {
        if (!key->value || key->value->valueType != KvValueType::vertex)
            return;
        KvVertexAnime& v = static_cast<KvTAttrValue<KvVertexAnime>*>(key->value)->value;
        for (KvVector2& offset : v.offsets) {
            offset.x *= m_x;
            offset.y *= m_y;
        }
        v.skew.x *= m_x;
        v.skew.y *= m_y;
    }

private:
    float m_x;
    float m_y;
};

// Undoes either kind of scaling by copying value and curve ends from the backup key. Dividing by
// the factor would not do: 0 cannot be divided out, and rounding would leave small differences.
class OnRestoreValueScale final : public KvAnimeResizeUndo::OnChangeValue {
public:
    void operator()(KvKeyframe* key, const KvKeyframe* backup) const override
    {
        // No key existed at this time when the backup was made, so there is nothing to restore.
        if (!backup)
            return;
        if (key->value && backup->value)
            key->value->assign(*backup->value);
        key->curve.startValue = backup->curve.startValue;
        key->curve.endValue = backup->curve.endValue;
    }
};

// Exactly 1; a NaN is not.
bool isOne(float f) { return f == 1.0f; }

} // namespace

// The backup is a copy of the whole animation taken before the first perform, and it stays
// unchanged through later undo and redo. Redo multiplies the current values again, so it relies on
// the undo having restored them first.
KvAnimeResizeUndo::KvAnimeResizeUndo(KvAnimation* animation, const KvVector3& magnification)
    : m_animation(animation), m_magnification(magnification),
      m_backup(std::make_unique<KvAnimation>(*animation))
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("mag", magnification.toString());
}

KvAnimeResizeUndo::~KvAnimeResizeUndo() = default;

// Runs the visitor over the keys of one attribute, pairing each with the backup key at the same
// time, or null if there is none. A part without that key list is skipped. A list that exists now
// must also exist in the backup, so edits made after the resize have to be undone before it.
void KvAnimeResizeUndo::modifyKeyValue_(KvPart* part, KvPartAnime* partAnime, int kind,
                                        const OnChangeValue& visitor)
{
    const auto k = static_cast<KvAttributeKind>(kind);
    KvAttrKeyList* list = partAnime->keyframes(k);
    if (!list)
        return;
    const KvPartAnime* orgPartAnime = m_backup->anime(part);
    KV_MUST_EXIST(orgPartAnime);
    const KvAttrKeyList* orgKeys = orgPartAnime->keyframes(k);
    KV_MUST_EXIST(orgKeys);
    const KvAttrKeyList::KeyframeDic keys = list->keyframeDic();
    for (const auto& [time, key] : keys)
        visitor(key, orgKeys->equalKey(time));
}

// Performing and undoing go through the same conditions, so the undo touches exactly the
// attributes that were scaled. An axis with factor 1 is skipped.
void KvAnimeResizeUndo::modifyPartAnimes_(bool perform)
{
    const float x = m_magnification.x;
    const float y = m_magnification.y;
    const float z = m_magnification.z;
    const OnRestoreValueScale restore;
    const KvAnimation::PartAnimeDic partAnimes = m_animation->partAnimeDic();
    for (const auto& [part, partAnime] : partAnimes) {
        // The init captures are needed because C++17 does not let a lambda capture structured
        // bindings directly.
        auto scale = [&, part = part, partAnime = partAnime](KvAttributeKind kind, float factor) {
            if (perform)
                modifyKeyValue_(part, partAnime, static_cast<int>(kind), OnScaleFloatValue(factor));
            else
                modifyKeyValue_(part, partAnime, static_cast<int>(kind), restore);
        };
        if (!isOne(x)) {
            scale(KvAttributeKind::POSX, x);
            scale(KvAttributeKind::SIZX, x);
        }
        if (!isOne(y)) {
            scale(KvAttributeKind::POSY, y);
            scale(KvAttributeKind::SIZY, y);
        }
        if (!isOne(z))
            scale(KvAttributeKind::POSZ, z);
        // Vertex keys hold both axes in one value, so one visit handles them if either factor
        // differs from 1. The other axis is then multiplied by 1 and keeps its value.
        if (!isOne(x) || !isOne(y)) {
            const int vert = static_cast<int>(KvAttributeKind::VERT);
            if (perform)
                modifyKeyValue_(part, partAnime, vert, OnScaleVertexValue(x, y));
            else
                modifyKeyValue_(part, partAnime, vert, restore);
        }
    }
}

void KvAnimeResizeUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

// ---- factories

void KvAnimationUndo::addPartAnime(KvAnimation* animation, KvPart* part, KvPartAnime* partAnime)
{
    // With undo switched off the animation takes the part animation directly and nothing is
    // recorded.
    if (!gModelController.GetUndoEnabled()) {
        animation->addPartAnime(part, partAnime);
        return;
    }
    KvPerformOnAnimePack(animation, new KvAddPartAnimeUndo(animation, part, partAnime));
}

// Returns null if the part has no part animation. On the undoable path the returned pointer
// belongs to the undo object, so the caller must not delete it. Asking for destruction skips the
// undo record even when undo is enabled.
KvPartAnime* KvAnimationUndo::removePartAnime(KvAnimation* animation, KvPart* part, bool destroy)
{
    KvPartAnime* partAnime = animation->anime(part);
    if (!partAnime)
        return nullptr;
    if (!gModelController.GetUndoEnabled() || destroy)
        return animation->removePartAnime(part, destroy);
    KvPerformOnAnimePack(animation, new KvRemovePartAnimeUndo(animation, part, partAnime));
    return partAnime;
}

// Returns the existing part animation untouched if there is one, without adding default keys to
// it. A negative frame creates it without default keys; 0 is a valid frame.
KvPartAnime* KvAnimationUndo::createPartAnime(KvAnimation* animation, KvPart* part, int frame)
{
    if (KvPartAnime* existing = animation->anime(part))
        return existing;
    auto* partAnime = new KvPartAnime();
    addPartAnime(animation, part, partAnime);
    if (frame >= 0)
        KvPartAnimeUndo::setDefaultKeys(partAnime, frame, part->type);
    return partAnime;
}

KvAddPartAnimeUndo* KvAnimationUndo::createAddPartAnimeUndo(KvAnimation* animation, KvPart* part,
                                                            KvPartAnime* partAnime)
{
    return new KvAddPartAnimeUndo(animation, part, partAnime);
}

KvRemovePartAnimeUndo* KvAnimationUndo::createRemovePartAnimeUndo(KvAnimation* animation,
                                                                  KvPart* part,
                                                                  KvPartAnime* partAnime)
{
    return new KvRemovePartAnimeUndo(animation, part, partAnime);
}

KvAnimeChangeInfoUndo* KvAnimationUndo::createChangeInfo(KvAnimation* animation,
                                                         KvAnimationSettings* destination,
                                                         const KvAnimationSettings& source)
{
    return new KvAnimeChangeInfoUndo(animation, destination, source);
}

// Edits a full copy of the settings, so the frame counts match as the constructor demands. A null
// area gives a default-constructed one. The copy holds every setting as of now, so perform one
// such edit before building the next, or the later one puts older values back.
KvAnimeChangeInfoUndo* KvAnimationUndo::createChangePlayArea(
    KvAnimation* animation, const KvAnimationSettings::PlayArea* area)
{
    KvAnimationSettings copy = animation->settings;
    copy.playArea = area ? *area : KvAnimationSettings::PlayArea{};
    return createChangeInfo(animation, &animation->settings, copy);
}

KvAnimeChangeInfoUndo* KvAnimationUndo::createChangeLoop(KvAnimation* animation, bool loop)
{
    KvAnimationSettings copy = animation->settings;
    copy.loop = loop;
    return createChangeInfo(animation, &animation->settings, copy);
}

KvChangeBgImageUndo* KvAnimationUndo::createChangeBgImage(KvAnimation* animation,
                                                          KvBgImageSettings* destination,
                                                          const KvBgImageSettings& source)
{
    return new KvChangeBgImageUndo(animation, destination, source);
}

KvAnimeResizeUndo* KvAnimationUndo::createResizeXYUndo(KvAnimation* animation,
                                                       const KvVector3& magnification)
{
    return new KvAnimeResizeUndo(animation, magnification);
}

// Returns true only if it added a HIDE key at frame 0 to the root part. A missing animation, model
// or root part, or a HIDE key already present, gives false.
bool KvAnimationUndo::chkRootPartHidekeyNothingItAdd(KvAnimation* animation)
{
    KvModel* model = animation ? animation->animeModel() : nullptr;
    KvPart* root = model ? model->rootPart() : nullptr;
    if (!root)
        return false;
    KvPartAnime* partAnime = animation->anime(root);
    // Frame -1 suppresses the default keys, so that the check below decides alone whether the HIDE
    // key is added.
    if (!partAnime)
        partAnime = createPartAnime(animation, root, -1);
    if (partAnime->hasKeyframe(KvAttributeKind::HIDE))
        return false;
    KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::HIDE, 0, nullptr);
    return true;
}
