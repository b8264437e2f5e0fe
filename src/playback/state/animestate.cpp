/*
 * Keeps the per-part playback states of one animation and turns the current frame into evaluated
 * parts in draw order. Binding an animation leads to rebuild, which makes one part state per model
 * part, links each to its parent and fills the draw and mask lists with pointers into that array.
 * Each update then evaluates the states in part order, takes over the camera of a shown instance,
 * sorts both lists and runs the mesh animator last. Instance parts hold child states, into which
 * clock resets descend.
 */
#include "playback/state/animestate.h"

#include "foundation/log/assert.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/part/model.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/mesh/meshanimator.h"
#include "playback/mesh/meshpart.h"
#include "playback/playbackhost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {
bool isMaskWriter(const KvPart& part)
{
    // Instances count as mask writers because the mask pass reaches the masks of their child
    // states through them.
    return part.type == KvPartType::instance || KvIsMaskPart(part);
}
} // namespace

float GetFrameDiff(const KvAnimeState* state, float previous, float current)
{
    float delta = current - previous;
    if (delta >= 0)
        return delta;
    const IKvPlaybackHost& host = KvPlaybackHost();
    // While the preview paints, its own play state decides, otherwise the main one does. When
    // stopped, a step back stays negative.
    const bool wraps = host.previewExists() && host.previewPainting() ? host.previewPlaying()
                                                                      : host.isPlaying();
    // With 60 frames, going from 58 to 1 gives 60 - 58 + 1 = 3.
    if (wraps && state && state->animation)
        delta = static_cast<float>(state->animation->settings.frameCount) - previous + current;
    return delta;
}

KvAnimeState::KvAnimeState() = default;

KvAnimeState::~KvAnimeState()
{
    // The animator goes first, while the part states it was bound to still exist; the lists only
    // point into partStates and free nothing.
    delete meshAnimator;
    drawList.clear();
    maskList.clear();
    partStates.reset();
}

void KvAnimeState::initialize(KvAnimation* newAnimation)
{
    animation = newAnimation;
    currentFrame = 0;
    // Kept across later calls, and made before rebuild, which binds it to the new states.
    if (!meshAnimator)
        meshAnimator = new KvMeshAnimator;
    rebuild();
}

void KvAnimeState::rebuild()
{
    KvCriticalSection scope;
    // Without an animation or model the part list is empty, so the rebuild leaves a valid state
    // with no parts.
    const KvModel* model = animation ? animation->animeModel() : nullptr;
    static const std::vector<KvPart*> kNoParts;
    const std::vector<KvPart*>& parts = model ? model->partArray() : kNoParts;
    const int count = static_cast<int>(parts.size());
    // The new array first: the old states stay valid until it is complete.
    auto fresh = std::make_unique<KvPartState[]>(static_cast<size_t>(count));
    drawList.clear();
    maskList.clear();
    std::unordered_map<const KvPart*, int> indices;
    indices.reserve(parts.size());
    for (int i = 0; i < count; ++i) {
        KvPart* part = parts[static_cast<size_t>(i)];
        KvPartState& ps = fresh[static_cast<size_t>(i)];
        ps.initialize(this, part, animation->anime(part));
        ps.index = i;
        indices[part] = i;
        if (const KvPart* parentPart = part->parentPart()) {
            // Only parts already passed are in the map, so the model must list a parent before its
            // children; update relies on the same order.
            const auto found = indices.find(parentPart);
            if (found != indices.end()) {
                ps.parent = &fresh[static_cast<size_t>(found->second)];
                if (part->inheritType == KvInheritType::parent) {
                    KV_ASSERT_MSG(ps.parent->inheritRates, "must exist->%s",
                                  "ps.parent->inheritRates");
                    // The parent has already been resolved, so a chain of inheriting parts ends up
                    // with the rates of its first ancestor that does not inherit.
                    ps.inheritRates = ps.parent->inheritRates;
                }
            }
        }
        // These pointers stay good after the move below, which hands over the array without
        // relocating its elements.
        drawList.push_back(&ps);
        if (isMaskWriter(*part))
            maskList.push_back(&ps);
    }
    partStates = std::move(fresh);
    partCount = count;
    // Must follow the move and the filled draw list, since the root is looked up through them.
    if (model)
        if (KvPartState* root = getRootPart())
            root->parent = controlPart;
    // Lost on every rebuild, so a caller that needs it sets it again afterwards.
    parentInstancePartState = nullptr;
    if (meshAnimator) {
        meshAnimator->setAnimeState(this);
        meshAnimator->makeMeshBoneList();
        meshAnimator->modelLoad();
    }
}

void KvAnimeState::update()
{
    // The root's state has this one as its parent, so it is evaluated before the parts.
    if (controlPart)
        controlPart->update();
    // Otherwise last frame's camera would remain once no instance supplies one.
    ResetCameraMatrix();
    for (int i = 0; i < partCount; ++i) {
        KvPartState& ps = partStates[static_cast<size_t>(i)];
        ps.update();
        const KvPart* part = ps.part();
        // Each match overwrites the matrix, so with several cameras the last instance in part
        // order wins.
        if (part && part->type == KvPartType::instance && !ps.hide && ps.refAnimeState &&
            ps.getPartAnime() && ps.refAnimeState->cameraEnabled)
            SetCameraMatrix(ps.refAnimeState->cameraMatrix);
    }
    sortDrawOrder_(drawList);
    sortDrawOrder_(maskList);
    if (meshAnimator)
        meshAnimator->update();
}

void KvAnimeState::meshUpdate()
{
    if (meshAnimator)
        meshAnimator->update();
}

void KvAnimeState::MeshBindArrayRebuild()
{
    if (!meshAnimator)
        return;
    // The loop below walks the list made here, so it has to be fresh.
    meshAnimator->makeMeshBoneList();
    KvModel* model = animation ? animation->animeModel() : nullptr;
    if (!model)
        return;
    for (KvPartState* ps : meshAnimator->meshStateList)
        if (ps->meshPart && ps->part())
            ps->part()->meshBind.copyFromKvMeshPart(ps, ps->meshPart, model->boneList());
}

void KvAnimeState::sortDrawOrder_(std::vector<KvPartState*>& list) const
{
    const bool byPriority =
        !animation || animation->settings.sortMode == KvPartsSortMode::prio;
    if (byPriority) {
        // Lower priority draws first: priorities 5, 2, 5 at indices 0, 1, 2 give the order 1, 0,
        // 2. The index decides ties, because the list still holds the previous frame's order.
        std::stable_sort(list.begin(), list.end(), [](const KvPartState* a, const KvPartState* b) {
            return a->priority != b->priority ? a->priority < b->priority : a->index < b->index;
        });
        return;
    }
    // A Z that is not a number sorts last rather than breaking the order.
    auto z = [](const KvPartState* s) {
        const float v = s->worldMatrix[14];
        return std::isnan(v) ? -std::numeric_limits<float>::infinity() : v;
    };
    // Larger Z draws first: 10, -5, 10 at indices 0, 1, 2 give the order 0, 2, 1.
    std::stable_sort(list.begin(), list.end(), [&](const KvPartState* a, const KvPartState* b) {
        const float za = z(a), zb = z(b);
        return za != zb ? za > zb : a->index < b->index;
    });
}

KvPartState* KvAnimeState::partState(const KvPart* part)
{
    KvCriticalSection scope;
    if (!part)
        return nullptr;
    // One part can have states in several anime states, so the owner is compared as well.
    for (KvPartStateBase* base : part->partStates())
        if (auto* ps = dynamic_cast<KvPartState*>(base); ps && ps->animeState == this)
            return ps;
    for (KvPartState* ps : drawList)
        if (ps->part() == part)
            return ps;
    return nullptr;
}

KvPartState* KvAnimeState::getRootPart()
{
    const KvModel* model = animation ? animation->animeModel() : nullptr;
    return model ? partState(model->rootPart()) : nullptr;
}

bool KvAnimeState::checkInstanceStack(int* depth)
{
    if (depth)
        *depth = 0;
    // The loop goes on after a cycle is found, so that depth still covers every part.
    bool cycle = false;
    for (int i = 0; i < partCount; ++i) {
        int d = 0;
        if (partStates[static_cast<size_t>(i)].checkInstanceStack(depth ? &d : nullptr))
            cycle = true;
        if (depth)
            *depth = std::max(*depth, d);
    }
    return cycle;
}

void KvAnimeState::SetAnimeCtrlPart(KvPartState* ps)
{
    // The link to the root is made only in rebuild. That replaces every part state, so pointers
    // obtained earlier become invalid; ps itself must outlive its use here.
    controlPart = ps;
    rebuild();
}

void KvAnimeState::ResetCameraMatrix()
{
    cameraEnabled = false;
    std::fill(cameraMatrix, cameraMatrix + 16, 0.0f);
    cameraMatrix[0] = cameraMatrix[5] = cameraMatrix[10] = cameraMatrix[15] = 1.0f;
}

void KvAnimeState::GetCameraMatrix(float out[16]) const
{
    std::copy_n(cameraMatrix, 16, out);
}

void KvAnimeState::SetCameraMatrix(const float in[16])
{
    std::copy_n(in, 16, cameraMatrix);
    cameraEnabled = true;
}

// Resets the part states' clocks only; this state's own currentFrame stays where it is.
void KvAnimeState::resetClocks_(bool reseed)
{
    KvCriticalSection scope;
    for (KvPartState* ps : drawList) {
        KvPart* part = ps->part();
        if (reseed && part && part->type == KvPartType::effect) {
            ps->randomSeed = KvNextGlobalRand();
            // This flag lies on the part itself, so other states of the same part see it cleared
            // too.
            part->hasEffectSeed = false;
            // The renderer takes the new seed now; a reload alone would replay the old one.
            if (ps->effectRenderer) {
                ps->effectRenderer->setSeed(ps->randomSeed);
                ps->effectRenderer->reload();
            }
        }
        ps->lastKeyTime = 0;
        ps->currentFrame = 0;
        ps->elapsedTime = 0;
        ps->playTime = 0;
        // The child's own trigger repeats the reset for its parts, and so on down through nested
        // instances.
        if (part && part->type == KvPartType::instance && ps->refAnimeState) {
            if (reseed)
                ps->refAnimeState->restartTriger();
            else
                ps->refAnimeState->stopTriger();
        }
    }
}

void KvAnimeState::restartTriger() { resetClocks_(true); }

void KvAnimeState::stopTriger() { resetClocks_(false); }
