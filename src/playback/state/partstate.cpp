/*
 * Turns the keys of one part into what is drawn in a frame. initialize binds the state to a part
 * and its key sets and builds the child animation, effect renderer or mesh its type needs. update
 * then resets the values, reads the setup keys and the animation's own, takes over what is
 * inherited from the parent, and builds vertices and matrices before it passes control to the
 * child animation or effect. Inherited values and matrices are read straight from the parent
 * state, so a parent must be updated before its children.
 */
#include "playback/state/partstate.h"

#include "foundation/log/log.h"
#include "foundation/math/openglmatrix.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/image/image.h"
#include "model/options/option.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "model/project/findanimation.h"
#include "model/project/project.h"
#include "model/effect/effectfile.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/mesh/meshpart.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Null without a project; the callers then treat their setting as off.
const KvProjectSettings* projectSettings()
{
    const KvProject* project = getCurrentKvProject();
    return project ? &project->settings() : nullptr;
}

bool settingDontUseMatrix()
{
    const KvProjectSettings* s = projectSettings();
    return s && s->dontUseMatrixForTransform;
}

bool settingRootAsVer4()
{
    const KvProjectSettings* s = projectSettings();
    return s && s->rootPartFunctionAsVer4;
}

// Without a project no target player restricts anything.
bool playerSupports(const char* feature)
{
    const KvProject* project = getCurrentKvProject();
    return !project || project->supportsFeature(feature);
}

// A rate works as a switch, not as a weight: 0.3 inherits as fully as 1, and 0 or missing rates
// inherit nothing.
bool rateOn(const KvPart::InheritRates* rates, KvAttributeKind kind)
{
    return rates && (*rates)[static_cast<size_t>(kind)] != 0.0f;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The scale of a matrix's first two columns, each negated as its diagonal element is.
void matrixScale(const float* m, float* sx, float* sy)
{
    *sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    // The sign comes from the diagonal alone, so an unscaled matrix turned by 180 degrees reads as
    // -1, -1, just like one flipped on both axes.
    if (m[0] < 0)
        *sx = -*sx;
    *sy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    if (m[5] < 0)
        *sy = -*sy;
}

// The world matrix that translates by t, turns by angle degrees about z and scales by sx, sy
// after parent (the identity when null): the sums the 4x4 products make, less their terms
// that are 0. That holds only for finite elements, so with any other it returns false; the
// 0.0f each sum starts from, as the products' sums do, keeps their signed zeros alike.
bool composeTurnZ(const float* parent, const KvVector3& t, float angle, float sx, float sy,
                  float* o)
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m = parent ? parent : kIdentity;
    float c = 1, s = 0;
    if (angle != 0) {
        c = std::cos(angle * kDegToRad);
        s = std::sin(angle * kDegToRad);
    }
    bool finite = std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z) &&
                  std::isfinite(c) && std::isfinite(s) && std::isfinite(sx) && std::isfinite(sy);
    for (int i = 0; i < 16 && finite; ++i)
        finite = std::isfinite(m[i]);
    // Nothing has been written to o yet, so the caller can still build the matrix the long way.
    if (!finite)
        return false;
    // Each pass handles one row of the column-major matrix: r0 to r2 are the parent's axes and r3
    // the moved origin. With no parent, t = (10, 0, 0), 90 degrees and scale 2, 1, the x axis
    // becomes about (0, 2), the y axis about (-1, 0), and the origin (10, 0).
    for (int j = 0; j < 4; ++j) {
        float r0 = 0.0f + m[j], r1 = 0.0f + m[4 + j];
        const float r2 = 0.0f + m[8 + j];
        const float r3 = 0.0f + t.x * m[j] + t.y * m[4 + j] + t.z * m[8 + j] + m[12 + j];
        if (angle != 0) {
            // Both old values are needed for both sums, so they are copied before r0 is
            // overwritten.
            const float a = r0, b = r1;
            r0 = 0.0f + c * a + s * b;
            r1 = 0.0f + -s * a + c * b;
        }
        o[j] = 0.0f + sx * r0;
        o[4 + j] = 0.0f + sy * r1;
        o[8 + j] = r2;
        o[12 + j] = r3;
    }
    return true;
}

void identity(float* m)
{
    std::fill(m, m + 16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Where segment a0-a1 crosses segment b0-b1; false when they do not cross within both.
bool segmentsCross(const float* a0, const float* a1, const float* b0, const float* b1,
                   float* x, float* y)
{
    const double rx = a1[0] - a0[0], ry = a1[1] - a0[1];
    const double sx = b1[0] - b0[0], sy = b1[1] - b0[1];
    // The cross product of the two directions; it is 0 for parallel segments and for one without
    // length, which have no single crossing point.
    const double den = rx * sy - ry * sx;
    if (den == 0)
        return false;
    const double qx = b0[0] - a0[0], qy = b0[1] - a0[1];
    // t and u are the positions along a and b, with the end points included. For (0,0)-(4,0) and
    // (2,-1)-(2,1), den is 8 and both are 0.5, so the point is (2, 0). On a false result x and y
    // stay untouched.
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    *x = static_cast<float>(a0[0] + t * rx);
    *y = static_cast<float>(a0[1] + t * ry);
    return true;
}
} // namespace

// Each xor-shift step can be undone, so a state other than 0 never becomes 0, while a state of 0
// would stay 0 for good. The state is shared: every new KvPartState takes one number, so the order
// of creation decides the seeds.
uint32_t KvNextGlobalRand()
{
    uint32_t x = globalRand;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 15;
    globalRand = x;
    return x;
}

KvPartState::KvPartState() : randomSeed(KvNextGlobalRand())
{
    partsColorValue.blendType = KvBlendType::mix;
}

// The mesh, the child animation state and the effect renderer are owned. The owner state, the key
// sets and the parent are only borrowed and are not deleted here.
KvPartState::~KvPartState()
{
    attachPart(nullptr);
    delete meshPart;
    delete refAnimeState;
    delete effectRenderer;
}

void KvPartState::initialize(KvAnimeState* owner, KvPart* newPart, KvPartAnime* keys)
{
    attachPart(nullptr);
    animeState = owner;
    partAnime = keys;
    // Cleared first, as a second initialize may come with an owner that has no setup animation.
    setupPartAnime = nullptr;
    KvAnimation* animation = owner ? owner->animation : nullptr;
    if (animation && newPart)
        if (KvAnimation* setup = animation->getMySetupAnimation())
            setupPartAnime = setup->anime(newPart);
    if (!newPart)
        return;
    attachPart(newPart);
    // A starting value; every update chooses again between these rates and the parent's.
    inheritRates = &newPart->inheritRates;
    const KvPart* parentPart = newPart->parentPart();
    parentIsEffect = parentPart && parentPart->type == KvPartType::effect;

    switch (newPart->type) {
    case KvPartType::shape:
        // The default value is stored in the part itself, so it outlives this state and later
        // states find it there.
        if (!newPart->partValue)
            newPart->partValue = new KvPartValueShape;
        break;
    case KvPartType::text:
        if (!newPart->partValue)
            newPart->partValue = new KvPartValueText;
        break;
    case KvPartType::nines:
        if (!newPart->partValue)
            newPart->partValue = new KvPartValueNines;
        break;
    case KvPartType::instance: {
        KvAnimation* ref = newPart->getRefAnime_();
        if (ref && ref == animation)
            break;
        // The animation is looked up by name only when the part has none cached; the result is
        // stored back in the part for the next state.
        if (!ref) {
            ref = KvFindAnimation(newPart->refAnimePack, newPart->refAnime);
            newPart->setRefAnime_(ref);
            if (!ref || !partAnime)
                break;
        } else if (!partAnime && !setupPartAnime) {
            break;
        }
        if (ref == animation)
            break;
        // The child is made only when both packs are known, the project holds the referenced one
        // and the pack check finds no cycle. With a cycle, child states would go on creating
        // further child states.
        const KvPartAnime* keyData = getPartAnime();
        KvAnimePack* ownPack = keyData && keyData->animation() ? keyData->animation()->pack()
                                                               : nullptr;
        const KvProject* project = getCurrentKvProject();
        if (!ownPack || !project || !project->IsExistAnimePack(ref->pack()) ||
            ownPack->checkExistInstancePart(ref->pack()))
            break;
        delete refAnimeState;
        refAnimeState = new KvAnimeState;
        refAnimeState->initialize(ref);
        // Hangs the child's root under this state, so world matrix, alpha, flips and hide pass
        // into the child by the same rules as between ordinary parts.
        if (KvPartState* root = refAnimeState->getRootPart())
            root->parent = this;
        refAnimeState->currentFrame = 0;
        // Without its mask flag the child's applyMask returns at once and none of its masks would
        // be written.
        refAnimeState->setMaskFuncFlag(true);
        refAnimeState->setMaskParentSetting(newPart->maskInfluence);
        refAnimeState->setParentInstancePartState(this);
        break;
    }
    case KvPartType::effect: {
        // The file the first update finds counts as a change there, so it seeds the renderer.
        const KvProject* project = getCurrentKvProject();
        KvEffectFile* file =
            project ? project->getEffectFileByName(newPart->refEffectName) : nullptr;
        if (!effectRenderer)
            effectRenderer = new KvEffectRenderV3;
        if (file) {
            effectRenderer->setEffectData(&file->model());
            effectRenderer->setParentState(this);
            effectRenderer->reload();
        } else {
            delete effectRenderer;
            effectRenderer = nullptr;
        }
        break;
    }
    case KvPartType::mesh: {
        // A mesh part without keys of its own takes the setup keys as its own; update sees that
        // the two pointers are equal and reads them once.
        if (!partAnime)
            partAnime = setupPartAnime;
        const KvAttrKeyList* cells =
            partAnime ? partAnime->keyframes(KvAttributeKind::CELL) : nullptr;
        if (!cells && setupPartAnime)
            cells = setupPartAnime->keyframes(KvAttributeKind::CELL);
        // The mesh is built from the cell, so the cell of frame 0 is read here, ahead of the first
        // update.
        if (cells)
            cells->value(0, &cellValue);
        KvCell* cell = cellValue.cell();
        // A mesh that exists already is kept when the state is initialized again.
        if (cell && cell->ismesh && !meshPart) {
            meshPart = new KvMeshPart;
            meshPart->meshCell = cell;
            meshPart->ownerState = this;
            meshPart->makeMesh();
        }
        break;
    }
    default:
        break;
    }
}

bool KvPartState::hasKeyframeEx(KvAttributeKind kind) const
{
    return (setupPartAnime && setupPartAnime->hasKeyframe(kind)) ||
           (partAnime && partAnime->hasKeyframe(kind));
}

// An own list wins as soon as it exists, even when it holds no keys; the setup list is used only
// when there is no own list of that kind.
KvAttrKeyList* KvPartState::keyframesEx(KvAttributeKind kind) const
{
    if (partAnime)
        if (KvAttrKeyList* list = partAnime->keyframes(kind))
            return list;
    return setupPartAnime ? setupPartAnime->keyframes(kind) : nullptr;
}

bool KvPartState::IsMeshInitOK() const
{
    const KvCell* cell = cellValue.cell();
    return cell && cell->ismesh && meshPart;
}

// True means that the referenced pack leads back to the part's own. False is also the answer for a
// part that is no instance, one that refers to its own animation, or a pack outside the project,
// so it does not say that a child can play.
bool KvPartState::checkInstanceStack(int* depth)
{
    if (depth)
        *depth = 0;
    KvPart* p = part();
    if (!p || p->type != KvPartType::instance)
        return false;
    KvAnimation* own = animeState ? animeState->animation : nullptr;
    KvAnimation* ref = p->getRefAnime_();
    if (ref && ref == own)
        return false;
    const KvProject* project = getCurrentKvProject();
    // ref is captured by reference, so the lambda sees the animation that is set further down; it
    // must not be null when the lambda is called.
    auto check = [&](const KvPartAnime* keys) {
        KvAnimePack* pack = keys->animation() ? keys->animation()->pack() : nullptr;
        if (!pack)
            return false;
        const bool cycle = pack->checkExistInstancePart(ref->pack());
        if (!cycle && depth)
            *depth = pack->instanceCheckCount;
        return cycle;
    };
    if (ref) {
        const KvPartAnime* keys = getPartAnime();
        if (!keys || !project || !project->IsExistAnimePack(ref->pack()))
            return false;
        return check(keys);
    }
    ref = KvFindAnimation(p->refAnimePack, p->refAnime);
    p->setRefAnime_(ref);
    if (ref && partAnime && project && project->IsExistAnimePack(ref->pack()))
        check(partAnime);
    return false;
}

void KvPartState::update()
{
    const IKvPlaybackHost& host = KvPlaybackHost();
    if (host.hasAnimeController()) {
        const float frame = host.playedFrame();
        const float speedNow = animeState ? animeState->speed : 1.0f;
        // Must be taken before update stores the new frame in currentFrame, or the difference
        // would be lost.
        const float delta = GetFrameDiff(host.playedAnimeState(), currentFrame, frame);
        update(frame, speedNow, delta * speedNow);
    } else {
        update(animeState ? animeState->currentFrame : 0.0f, 1.0f, 0.0f);
    }
}

// Makes every frame independent of the one before: an attribute without a key falls back to the
// value set here. boundingRadius has to start again because update_matrix leaves the scaled radius
// in it. elapsedTime and lastKeyTime are not touched, as the clock they form runs across frames.
void KvPartState::resetFrameValues_()
{
    anchor = KvVector2();
    size = KvVector2(1, 1);
    position = KvVector3();
    rotation = KvVector3();
    scale = KvVector2(1, 1);
    localScale = KvVector2(1, 1);
    alpha = 1;
    localAlpha = 1;
    hasLocalAlpha = false;
    priority = 0;
    flipH = flipV = hide = imageFlipH = imageFlipV = false;
    pivotOffset = KvVector2();
    uvTranslate = KvVector2();
    uvRotation = 0;
    uvScale = KvVector2(1, 1);
    maskThreshold = 0;
    boundingRadius = 0;
    effectValue = KvEffectAttr();
    deformValue.verticeChgList.clear();
    partsColorValue.blendType = KvBlendType::mix;
    colorBlendValue.blendType = KvBlendType::mix;
    shaderValue = KvShaderAnime();
    perVertexColor = false;
    for (KvVector2& offset : vertexValue.offsets)
        offset = KvVector2();
    texChangeValue = KvTexChangeAttr();
    isMask = false;
}

void KvPartState::update(float frame, float /*speed*/, float delta)
{
    // Keys are read at the owner's whole frame, not at the frame argument, which is only kept in
    // currentFrame. With the owner at 12.8, t is 12.
    const int t = animeState ? static_cast<int>(animeState->currentFrame) : 0;
    elapsedTime += delta;
    currentFrame = frame;
    resetFrameValues_();
    // Without EFCT keys an effect's local time is the animation's frame.
    effectLocalTime = t;

    KvPart* p = part();
    if (!p)
        return;
    const KvPartType type = p->type;
    switch (type) {
    case KvPartType::shape: {
        // The size of a shape without size keys; the keys read further down replace it.
        size = KvVector2(64, 64);
        const auto* value = dynamic_cast<const KvPartValueShape*>(p->partValue);
        isMask = value && value->isMask();
        break;
    }
    case KvPartType::mask:
        isMask = true;
        break;
    case KvPartType::text: {
        const auto* value = dynamic_cast<const KvPartValueText*>(p->partValue);
        isMask = value && value->isMask();
        break;
    }
    case KvPartType::nines: {
        const auto* value = dynamic_cast<const KvPartValueNines*>(p->partValue);
        isMask = value && value->isMask();
        break;
    }
    default:
        break;
    }

    const bool rootAsVer4 = settingRootAsVer4();
    // The parent's pointer may itself be that of its own parent, so the rates come from the
    // nearest part above that uses its own.
    if (p->inheritType == KvInheritType::self)
        inheritRates = &p->inheritRates;
    else if (parent && parent->inheritRates)
        inheritRates = parent->inheritRates;
    // In this mode the root and its direct children always go by their own rates, whatever their
    // inherit type says.
    if (rootAsVer4 && (p->isRoot() || (p->parentPart() && p->parentPart()->isRoot())))
        inheritRates = &p->inheritRates;

    notDrawn = false;
    isCamera = false;
    instanceValue = KvInstanceAttr();

    const KvAnimation* animation = animeState ? animeState->animation : nullptr;
    const bool inSetup = animation && animation->isSetup;
    // The bone pose is the base outside the setup animation. It is set before the keys are read,
    // so keyed attributes can still replace it.
    if (!inSetup) {
        position.x = p->bonePosition.x;
        position.y = p->bonePosition.y;
        rotation.z = p->boneRotation;
    }

    // Kept apart from hide, because the parent's flag may overwrite hide below, and a part without
    // any HIDE list must stay hidden even then.
    bool hiddenForGood = false;
    if (partAnime || setupPartAnime) {
        // Without cell keys there is no picture to show. The state is still updated, as its
        // children need its matrix, but the draw call count leaves it out.
        notDrawn = !hasKeyframeEx(KvAttributeKind::CELL) && type != KvPartType::shape &&
                   type != KvPartType::text;
        hasVertexKeys = hasKeyframeEx(KvAttributeKind::VERT);
        hasColorBlendKeys = hasKeyframeEx(KvAttributeKind::VCOL);
        hasShaderKeys = hasKeyframeEx(KvAttributeKind::SHDR);

        // In the setup animation both are the same keys: they are read once.
        if (setupPartAnime && setupPartAnime != partAnime) {
            if (setupPartAnime->isDeleting())
                KvLog(ERR,
                      "part %s's anime is deleting but key exists in Setup. may need rebuild "
                      "AnimeState.",
                      p->name().c_str());
            else
                evaluateKeys_(*setupPartAnime, t, delta);
        }
        // The animation's own keys come after the setup keys, so they have the last word on an
        // attribute that both contain.
        if (partAnime) {
            if (partAnime->isDeleting()) {
                KvLog(ERR,
                      "part %s's anime is deleting but key exists in anime. may need rebuild "
                      "AnimeState.",
                      p->name().c_str());
                // Ends the update early: matrices and vertices stay those of the last update,
                // while the attributes are already reset.
                return;
            }
            evaluateKeys_(*partAnime, t, delta);
        }

        // Colour blend keys take precedence over part colour keys. The result also decides whether
        // buildQuad_ computes the centre vertex.
        if (hasColorBlendKeys)
            perVertexColor = colorBlendValue.target == KvColorBlendTarget::vertex;
        else if (hasKeyframeEx(KvAttributeKind::PCOL))
            perVertexColor = partsColorValue.target == KvColorBlendTarget::vertex;

        if ((type == KvPartType::text && !playerSupports("text")) ||
            (type == KvPartType::shape && !playerSupports("shape")) ||
            (type == KvPartType::nines && !playerSupports("nines")))
            hide = true;

        if (!hide) {
            const KvAttrKeyList* ownHide =
                partAnime ? partAnime->keyframes(KvAttributeKind::HIDE) : nullptr;
            // A part is hidden until its first HIDE key. With that key at frame 10 and no setup
            // list it is hidden at frame 5, and from frame 10 the key decides. A setup list lifts
            // this, as it has a value for the time before.
            const KvAttrKeyList* setupHide =
                setupPartAnime ? setupPartAnime->keyframes(KvAttributeKind::HIDE) : nullptr;
            if (!ownHide && !setupHide)
                hiddenForGood = true;
            else if (ownHide &&
                     (ownHide->empty() || (ownHide->topKey()->time > t && !setupHide)))
                hide = true;
        }
    } else {
        hiddenForGood = true;
    }

    for (auto& colour : vertexColors) {
        const float grey[4] = {0.5f, 0, 0, 1};
        const float white[4] = {1, 1, 1, 1};
        std::copy_n(notDrawn ? grey : white, 4, colour);
    }

    // In the version 4 mode a topmost root passes nothing on here, because the draw pass applies
    // its alpha and hide itself. A root of 0.5 over a child of 0.8 gives 0.4 there; inheriting as
    // well would make it 0.2.
    if (parent && (!rootAsVer4 || parent->parent)) {
        if (rateOn(inheritRates, KvAttributeKind::ALPH))
            alpha = parent->alpha * alpha;
        // Two flips cancel out, so a flipped child of a flipped parent appears unflipped.
        if (rateOn(inheritRates, KvAttributeKind::FLPH))
            flipH = flipH != parent->flipH;
        if (rateOn(inheritRates, KvAttributeKind::FLPV))
            flipV = flipV != parent->flipV;
        // Outside the version 4 mode the parent's flag replaces the child's own: under a visible
        // parent a child keyed as hidden is shown.
        if (rateOn(inheritRates, KvAttributeKind::HIDE))
            hide = rootAsVer4 ? (parent->hide || hide) : parent->hide;
    }

    // After the inheritance, so that a parent cannot bring the part back.
    if (hiddenForGood)
        hide = true;
    if (gOption && !gOption->layoutViewSettings.isDrawPriority(priority))
        hide = true;

    switch (type) {
    case KvPartType::normal:
    case KvPartType::shape:
    case KvPartType::text:
    case KvPartType::nines:
    case KvPartType::mesh:
    case KvPartType::mask: {
        const KvCell* cell = nullptr;
        if (type == KvPartType::shape) {
            update_shape();
        } else if (type == KvPartType::text) {
            update_text();
            if (auto* value = dynamic_cast<KvPartValueText*>(p->partValue))
                cell = value->getCell();
        } else {
            if (type == KvPartType::nines)
                update_nines();
            cell = cellValue.cell();
        }
        if (cell && (partAnime || setupPartAnime)) {
            // The cell gives the size on each axis without a size key; with flat matrices it does
            // so even against a key. Children place their anchors by this size.
            const bool cellSizeAlways = settingDontUseMatrix();
            if (cellSizeAlways || !hasKeyframeEx(KvAttributeKind::SIZX))
                size.x = static_cast<float>(cell->size.x);
            if (cellSizeAlways || !hasKeyframeEx(KvAttributeKind::SIZY))
                size.y = static_cast<float>(cell->size.y);
        }
        // Needs the inherited flips and the final size, so it comes after both.
        update_vertices();
        break;
    }
    case KvPartType::camera:
        isCamera = true;
        break;
    default:
        break;
    }

    // Last update's world matrix: this frame's is made below.
    if (inSetup && meshPart) {
        const KvCell* cell = cellValue.cell();
        if (cell && cell->ismesh)
            meshPart->update_matrix(worldMatrix);
    }
    // In the setup animation an armature always stands in its bone pose; whatever its keys gave is
    // replaced.
    if (inSetup && type == KvPartType::armature) {
        position.x = p->bonePosition.x;
        position.y = p->bonePosition.y;
        rotation.z = p->boneRotation;
        scale = KvVector2(1, 1);
    }

    // update_matrix writes the anchored position and the scaled radius over the keyed values, so
    // it starts from these copies. With parent width 100, anchor 0.5 and key x 10 the position is
    // 60, and a second call gives 60 again, not 110.
    keyPosition = position;
    keyBoundingRadius = boundingRadius;
    update_matrix();

    // The child's root has this state as parent, so the child is updated only after the matrix is
    // made.
    if (type == KvPartType::instance && refAnimeState) {
        updateInstancePlayTime();
        update_instance();
    }
    // Without a renderer the effect is updated twice in this frame: first at the unclamped time,
    // for example start 10 plus local 4 at speed 1.5, which is 16, and then at the frame from the
    // play time. The first call may still leave no renderer, hence the second test.
    if (type == KvPartType::effect) {
        // The play time needs the effect's length: the renderer is made first, so the first
        // frame does not clamp the clock to a one-frame effect.
        if (!effectRenderer)
            update_effect(static_cast<int>(static_cast<float>(effectValue.startTime) +
                                           static_cast<float>(effectLocalTime) * effectValue.speed));
        if (effectRenderer)
            update_effect(effectFrame_());
    }
}

// Needs an existing renderer, whose length bounds the play time.
int KvPartState::effectFrame_()
{
    return updateEffectPlayTime(effectRenderer->getEffectTimeLength());
}

void KvPartState::evaluateKeys_(const KvPartAnime& keys, int t, float delta)
{
    const std::vector<KvAttrKeyList*>& lists = keys.keyLists();
    KvAttrKeyList::prefetch(lists.data(), lists.size(), t);
    for (const KvAttrKeyList* list : lists)
        evaluateList_(*list, t, delta);
}

// The single table from a kind to its number; null sends evaluateList_ on to the flags and then to
// the structured kinds. A new plain number needs a case here and a default in resetFrameValues_.
float* KvPartState::floatTarget_(KvAttributeKind kind)
{
    using K = KvAttributeKind;
    switch (kind) {
    case K::POSX: return &position.x;
    case K::POSY: return &position.y;
    case K::POSZ: return &position.z;
    case K::ROTX: return &rotation.x;
    case K::ROTY: return &rotation.y;
    case K::ROTZ: return &rotation.z;
    case K::SCLX: return &scale.x;
    case K::SCLY: return &scale.y;
    case K::LSCX: return &localScale.x;
    case K::LSCY: return &localScale.y;
    case K::ALPH: return &alpha;
    case K::LALP: return &localAlpha;
    case K::PVTX: return &pivotOffset.x;
    case K::PVTY: return &pivotOffset.y;
    case K::ANCX: return &anchor.x;
    case K::ANCY: return &anchor.y;
    case K::SIZX: return &size.x;
    case K::SIZY: return &size.y;
    case K::UVTX: return &uvTranslate.x;
    case K::UVTY: return &uvTranslate.y;
    case K::UVRZ: return &uvRotation;
    case K::UVSX: return &uvScale.x;
    case K::UVSY: return &uvScale.y;
    case K::BNDR: return &boundingRadius;
    default: return nullptr;
    }
}

bool* KvPartState::boolTarget_(KvAttributeKind kind)
{
    using K = KvAttributeKind;
    switch (kind) {
    case K::IFLH: return &imageFlipH;
    case K::IFLV: return &imageFlipV;
    case K::FLPH: return &flipH;
    case K::FLPV: return &flipV;
    case K::HIDE: return &hide;
    default: return nullptr;
    }
}

void KvPartState::evaluateList_(const KvAttrKeyList& list, int t, float delta)
{
    using K = KvAttributeKind;
    const K kind = list.attrKind();
    if (float* target = floatTarget_(kind)) {
        list.value(t, target);
        if (kind == K::LALP)
            hasLocalAlpha = true;
        // Clamped before the parent's alpha is multiplied in, so a key of 1.3 counts as 1 and
        // cannot make up for a transparent parent.
        if (kind == K::ALPH || kind == K::LALP)
            *target = clamp01(*target);
        return;
    }
    if (bool* target = boolTarget_(kind)) {
        list.value(t, target);
        return;
    }
    switch (kind) {
    case K::CELL:
        list.value(t, &cellValue);
        break;
    case K::PRIO:
        list.value(t, &priority);
        break;
    case K::PCOL:
        list.value(t, &partsColorValue);
        // A mix that is not per vertex keeps its keyed rate and gets full colour alpha; each other
        // combination keeps the keyed alpha and gets rate 1.
        if (partsColorValue.target == KvColorBlendTarget::vertex ||
            partsColorValue.blendType != KvBlendType::mix)
            partsColorValue.color.rate = 1;
        else
            partsColorValue.color.rgba.a = 255;
        break;
    case K::VCOL:
        list.value(t, &colorBlendValue);
        break;
    case K::SHDR:
        list.value(t, &shaderValue);
        break;
    case K::VERT:
        list.value(t, &vertexValue);
        break;
    case K::MASK:
        list.value(t, &maskThreshold);
        break;
    case K::SIGN:
        // A signal belongs to the key's own frame alone. On other frames the commands are cleared,
        // so they are not seen again; a jump over the key yields none.
        if (list.equalKey(t))
            list.value(t, &signalValue);
        else
            signalValue.commands.clear();
        break;
    case K::IPRM:
    case K::EFCT: {
        // Both keep a local clock that restarts at every new key.
        const KvKeyframe* key = list.leftEqualKey(t);
        if (key) {
            // The clock starts at the distance from the key, not at 0, so a jump lands in the
            // right place: key at 10 and t at 14 give 4. While the key stays the same, update adds
            // its delta instead.
            if (lastKeyTime != key->time) {
                lastKeyTime = key->time;
                elapsedTime = static_cast<float>(t - key->time);
            }
        } else if (lastKeyTime != 0) {
            lastKeyTime = 0;
            elapsedTime = static_cast<float>(t);
        }
        if (list.attrKind() == K::IPRM) {
            if (key) {
                list.value(t, &instanceValue);
                instanceValue.curKeyframe = key->time;
            }
        } else if (key) {
            list.value(t, &effectValue);
            effectLocalTime = t - key->time;
        } else {
            effectLocalTime = t;
        }
        break;
    }
    case K::DEFM:
        list.value(t, &deformValue);
        break;
    case K::ADIO: {
        if (!playerSupports("sound"))
            break;
        const KvKeyframe* key = list.leftEqualKey(t);
        // Playing back by a whole frame or more silences the sound. Otherwise the offset is the
        // time since the key: key at 10, t at 25 and 30 frames a second give 500 ms.
        if (key && delta > -1.0f) {
            list.value(key->time, &audioValue);
            // A state without an animation evaluates frame 0 and has no frame rate.
            const KvAnimation* animation = animeState ? animeState->animation : nullptr;
            const double offsetMs =
                animation ? (t - key->time) * 1000.0 / animation->settings.fps : 0.0;
            IKvSoundSink& sink = KvSoundSink();
            const std::string path =
                sink.getSoundFileNamePath(audioValue.SoundListID, audioValue.SoundName);
            sink.playSoundFileAndTime(key->time, path, this, audioValue.LoopNum, offsetMs);
        } else {
            audioValue = KvAudioAttr();
        }
        break;
    }
    case K::TCHG: {
        list.value(t, &texChangeValue);
        if (texChangeValue.TextureName.empty())
            break;
        const KvProject* project = getCurrentKvProject();
        const auto* image = project ? dynamic_cast<const KvImage*>(
                                          project->getResource(texChangeValue.TextureName))
                                    : nullptr;
        // Null when the project has no such resource and also when the resource is not an image,
        // as the cast then fails.
        texChangeValue.image = image;
        if (!image)
            KvLog(DBG, "texchange texture not preload");
        break;
    }
    default: // USER and the image rectangle kinds are not played
        break;
    }
}

void KvPartState::update_matrix()
{
    if (settingDontUseMatrix()) {
        update_matrix_kv4();
        return;
    }
    // The product of the keyed scales from the topmost parent down; localScale takes no part in
    // it.
    accumulatedScale = scale;
    if (parent)
        accumulatedScale *= parent->accumulatedScale;

    const KvPart* p = part();
    // A constraint part ignores the parent's matrix, but the anchor offset and the accumulated
    // scale still come from the parent.
    const bool constraint = p && p->type == KvPartType::constraint;
    if (parent) {
        anchorOffset = KvVector2(parent->size.x * anchor.x, parent->size.y * anchor.y);
        position.x = anchorOffset.x + keyPosition.x;
        position.y = anchorOffset.y + keyPosition.y;
    }
    // localScale affects this part only. With scale 2 and local scale 0.5 the first pass makes
    // worldMatrix with 2, which children build on, and the second makes drawMatrix with 1.
    const bool twoPasses = !(localScale == KvVector2(1, 1));
    for (int pass = 0; pass < (twoPasses ? 2 : 1); ++pass) {
        const float sx = pass == 0 ? scale.x : scale.x * localScale.x;
        const float sy = pass == 0 ? scale.y : scale.y * localScale.y;
        // The short form covers turns about z only. It also refuses values that are not finite,
        // and the full products below then do the work.
        if (rotation.x == 0 && rotation.y == 0 &&
            composeTurnZ(parent && !constraint ? parent->worldMatrix : nullptr, position,
                         rotation.z, sx, sy, pass == 0 ? worldMatrix : drawMatrix))
            continue;
        KvOpenGLMatrix m;
        if (parent && !constraint)
            m.pushMatrix(parent->worldMatrix);
        else
            m.identityMatrix();
        // Each step is multiplied in on the vertex side of the matrix so far, so a vertex is
        // scaled first, then turned about z, y and x, and moved last. Another order would give
        // another picture.
        KvOpenGLMatrix step;
        step.setTranslationMatrix(position.x, position.y, position.z);
        m.multiply(step, m);
        if (rotation.x != 0) {
            step.Matrix4RotationX(rotation.x * kDegToRad);
            m.multiply(step, m);
        }
        if (rotation.y != 0) {
            step.Matrix4RotationY(rotation.y * kDegToRad);
            m.multiply(step, m);
        }
        if (rotation.z != 0) {
            step.Matrix4RotationZ(rotation.z * kDegToRad);
            m.multiply(step, m);
        }
        step.setScaleMatrix(sx, sy, 1);
        m.multiply(step, m);
        m.popMatrix(pass == 0 ? worldMatrix : drawMatrix);
    }
    if (!twoPasses)
        std::copy_n(worldMatrix, 16, drawMatrix);

    const bool circleBounds = p && (p->boundsType == KvBoundsType::circle_smin ||
                                    p->boundsType == KvBoundsType::circle_smax);
    // Scales the keyed radius by the world matrix: with scales 2 and 3 a radius of 10 becomes 20
    // for circle_smin and 30 for circle_smax.
    if (boundingRadius != 0 && circleBounds) {
        float sx = 0, sy = 0;
        matrixScale(worldMatrix, &sx, &sy);
        boundingRadius = (p->boundsType == KvBoundsType::circle_smin ? std::min(sx, sy)
                                                                     : std::max(sx, sy)) *
                         keyBoundingRadius;
    }

    if (p && p->type == KvPartType::armature) {
        const float* m = worldMatrix;
        const float length = p->boneLength;
        // The part keeps only the arrow's direction, no offset: it sits half a bone out.
        const float arrowX = length / 2;
        // The matrix's own transform of (x, y, 0), written out so it is not a call a point.
        auto place = [m](float x, float y, KvVector2& out) {
            const float z = 0;
            out = KvVector2(m[0] * x + m[4] * y + m[8] * z + m[12],
                            m[1] * x + m[5] * y + m[9] * z + m[13]);
        };
        // The bone runs along the part's own x axis. Unturned and unscaled at x = 100 with length
        // 40, it starts at 100, has its middle and arrow at 120 and ends at 140.
        place(0, 0, boneStart);
        place(length / 2, 0, boneMiddle);
        place(length, 0, boneEnd);
        place(arrowX, 0, ikArrowPoint);
    }
    setCamera_();
}

// update sets isCamera before it makes the matrix, so the animation state receives this frame's
// camera.
void KvPartState::setCamera_()
{
    if (isCamera && animeState)
        animeState->SetCameraMatrix(worldMatrix);
}

// The flat way: positions are turned and scaled by the parent, but angles only add up and scales
// only multiply, so no shear can arise under an uneven scale. Anchor, localScale and turns about x
// and y are not used here.
void KvPartState::update_matrix_kv4()
{
    // A part without a parent is the origin: its own position, rotation and scale are ignored.
    if (!parent) {
        flatPosition = KvVector3();
        flatRotation = KvVector3();
        flatScale = KvVector2(1, 1);
        identity(worldMatrix);
    } else {
        const float sx = parent->flatScale.x, sy = parent->flatScale.y;
        const float r = parent->flatRotation.z;
        const float c = std::cos(r * kDegToRad), s = std::sin(r * kDegToRad);
        const float x = position.x, y = position.y;
        // With the parent at (100, 0), turned by 90 degrees and scaled by 2, a child at (10, 0)
        // lands at about (100, 20).
        flatPosition.x = x * sx * c - y * sy * s + parent->flatPosition.x;
        flatPosition.y = x * sx * s + y * sy * c + parent->flatPosition.y;
        flatRotation.z = r + rotation.z;
        flatScale = KvVector2(sx * scale.x, sy * scale.y);
        KvOpenGLMatrix m;
        m.setTranslationMatrix(flatPosition.x, flatPosition.y, flatPosition.z);
        KvOpenGLMatrix step;
        if (flatRotation.z != 0) {
            step.Matrix4RotationZ(flatRotation.z * kDegToRad);
            m.multiply(step, m);
        }
        step.setScaleMatrix(flatScale.x, flatScale.y, 1);
        m.multiply(step, m);
        m.popMatrix(worldMatrix);
        setCamera_();
    }
    std::copy_n(worldMatrix, 16, drawMatrix);
}

// The cell that gives the quad its pivot and rotation. A shape has none and is centred on its
// origin; a text has the cell of its value.
KvCell* KvPartState::quadCell_() const
{
    const KvPart* p = part();
    if (!p)
        return nullptr;
    if (p->type == KvPartType::shape)
        return nullptr;
    if (p->type == KvPartType::text) {
        auto* value = dynamic_cast<KvPartValueText*>(p->partValue);
        return value ? value->getCell() : nullptr;
    }
    return cellValue.cell();
}

void KvPartState::update_vertices()
{
    const KvPart* p = part();
    if (p && p->type == KvPartType::shape)
        update_shape();
    else if (p && p->type == KvPartType::text)
        update_text();
    else if (p && p->type == KvPartType::nines)
        update_nines();
    const KvCell* cell = quadCell_();

    if (cell && cell->trimmed) {
        const float w = size.x, h = size.y;
        float gx = cell->pivot.x, gy = -cell->pivot.y;
        if (flipH)
            gx = 1 - gx;
        if (flipV)
            gy = 1 - gy;
        // buildQuad_ takes the size from the member, so the untrimmed size is swapped in for the
        // virtual quad only. It must be put back before the real quad is built and before children
        // anchor to it.
        const KvVector2 kept = size;
        size = KvVector2(static_cast<float>(cell->untrimmedSize.x),
                         static_cast<float>(cell->untrimmedSize.y));
        update_virtual(pivotOffset.x * w + w * gx, -pivotOffset.y * h + h * gy);
        size = kept;
    } else {
        update_virtual(0, 0);
    }
    buildQuad_(cell, 0, 0, vertices);
}

void KvPartState::update_virtual(float offsetX, float offsetY)
{
    buildQuad_(quadCell_(), offsetX, offsetY, virtualVertices);
}

// Fills the corners in the order top left, top right, bottom left, bottom right, with y pointing
// up and the pivot at the origin; the fifth vertex is the centre. Subtracting the offset moves the
// corners without changing the size.
void KvPartState::buildQuad_(const KvCell* cell, float offsetX, float offsetY, float out[5][3])
{
    float w = size.x, h = size.y;
    // A rotated cell lies on its side in the image, so width and height change places, except on
    // an axis whose size is keyed.
    if (cell && cell->rotated) {
        if (!hasKeyframeEx(KvAttributeKind::SIZX))
            w = static_cast<float>(cell->size.y);
        if (!hasKeyframeEx(KvAttributeKind::SIZY))
            h = static_cast<float>(cell->size.x);
    }
    float fx = 0.5f, fy = 0.5f;
    const KvPart* p = part();
    const KvAnimation* ref =
        p && p->type == KvPartType::instance ? p->getRefAnime_() : nullptr;
    if (ref || cell) {
        const KvVector2 pivot = ref ? ref->settings.pivot : cell->pivot;
        // The size of an instance is its own; this undoes the exchange made for a rotated cell.
        if (ref) {
            w = size.x;
            h = size.y;
        }
        // The pivot is counted from the centre in parts of the size. For width 100 and pivot x
        // 0.2, fx is 0.7 and the quad runs from -70 to 30; flipped, fx is 0.3 and it runs from -30
        // to 70.
        fx = 0.5f + pivot.x;
        fy = 0.5f - pivot.y;
        if (flipH)
            fx = 1 - fx;
        if (flipV)
            fy = 1 - fy;
    }
    // pivotOffset is a fraction of the size as well: 0.1 moves the unflipped quad of that example
    // to -80 and 20.
    const float left = -(w * fx + pivotOffset.x * w);
    const float right = left + w;
    const float top = h * fy - pivotOffset.y * h;
    const float bottom = top - h;
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};

    const KvVector2 skew = vertexValue.skew;
    // A skew in use replaces the keyed corner offsets. At 45 degrees in x, a corner 50 above the
    // pivot moves 50 right and one 50 below moves 50 left.
    const bool skewed = vertexValue.useSkew && !(skew == KvVector2(0, 0));
    // Unless the project asks for fractions, offsets are cut towards zero, so -3.7 becomes -3;
    // without a project they are cut too.
    const bool keepFraction = [] {
        const KvProjectSettings* s = projectSettings();
        return s && s->vertexAnimeFloat;
    }();
    for (int i = 0; i < 4; ++i) {
        if (skewed)
            skewedCorners[i] =
                KvVector2(static_cast<float>(std::tan(skew.x * (M_PI / 180.0)) * corners[i][1]),
                          static_cast<float>(std::tan(skew.y * (M_PI / 180.0)) * corners[i][0]));
        else
            skewedCorners[i] = vertexValue.offsets[static_cast<size_t>(i)];
        // A shear is snapped to whole pixels like keyed offsets.
        if (!keepFraction)
            skewedCorners[i] =
                KvVector2(std::trunc(skewedCorners[i].x), std::trunc(skewedCorners[i].y));
    }

    for (int i = 0; i < 5; ++i)
        std::fill(out[i], out[i] + 3, 0.0f);
    // Offsets and the centre vertex are used only with vertex keys or colours per vertex.
    // Otherwise the quad stays a plain rectangle and the fifth vertex stays at 0.
    const bool fan = hasVertexKeys || perVertexColor;
    for (int i = 0; i < 4; ++i) {
        out[i][0] = corners[i][0] - offsetX;
        out[i][1] = corners[i][1] - offsetY;
        if (fan) {
            out[i][0] += skewedCorners[i].x;
            out[i][1] += skewedCorners[i].y;
        }
    }
    if (!fan)
        return;
    auto mid = [&](int a, int b, float* m) {
        m[0] = (out[a][0] + out[b][0]) / 2;
        m[1] = (out[a][1] + out[b][1]) / 2;
    };
    float leftMid[2], rightMid[2], topMid[2], bottomMid[2];
    mid(0, 2, leftMid);
    mid(1, 3, rightMid);
    mid(0, 1, topMid);
    mid(2, 3, bottomMid);
    float cx = 0, cy = 0;
    // The four midpoints form a parallelogram whose diagonals meet at the mean of the corners:
    // from -70 to 30 and 50 to -50 that is (-20, 0). When it collapses to a line there is no
    // crossing, and the vertex stays at the origin.
    if (segmentsCross(leftMid, rightMid, topMid, bottomMid, &cx, &cy)) {
        out[4][0] = cx;
        out[4][1] = cy;
    }
}

void KvPartState::update_effect(int frame)
{
    const EffectFileChange change = updateEffectFile();
    // The renderer is kept while the effect is hidden, but it gets no new frame.
    if (change == EffectFileChange::hidden)
        return;
    if (change == EffectFileChange::gone) {
        delete effectRenderer;
        // Set to null because update and the draw pass test the pointer before they use the
        // renderer.
        effectRenderer = nullptr;
        return;
    }
    const KvProject* project = getCurrentKvProject();
    if (change == EffectFileChange::changed || !effectRenderer) {
        if (!effectRenderer)
            effectRenderer = new KvEffectRenderV3;
        // The seed is settled and handed over before reload and play, so the effect starts with
        // it.
        syncEffectSeed();
        effectRenderer->setSeed(randomSeed);
        effectRenderer->setEffectData(&effectFile->model());
        effectRenderer->setParentState(this);
        effectRenderer->setLoop(false);
        effectRenderer->setSeed(randomSeed);
        effectRenderer->reload();
        effectRenderer->setLoop(false);
        effectRenderer->play();
    }
    if (animeState && effectRenderer) {
        effectRenderer->setParentState(this);
        effectRenderer->blendImageAsPma = project && project->settings().blendImageAsPMA;
        effectRenderer->setLoop(false);
        effectRenderer->play();
        // The renderer is given an absolute frame on every update, so a jump in the animation
        // moves the effect along with it.
        effectRenderer->setFrame(static_cast<float>(frame));
    }
}

bool KvPartMatricesFlat() { return settingDontUseMatrix(); }

// The translation is in elements 12 to 14, as the matrix is stored by columns.
KvVector3 KvPartState::layoutPos() const
{
    return KvVector3(worldMatrix[12], worldMatrix[13], worldMatrix[14]);
}

// Taken from worldMatrix, so it includes the parents' scales but not localScale.
KvVector2 KvPartState::layoutScale() const
{
    float sx = 0, sy = 0;
    matrixScale(worldMatrix, &sx, &sy);
    return KvVector2(sx, sy);
}

// In radians, unlike rotation.z, which is in degrees. The angle is that of the x axis, so a
// negative x scale shows up as a half turn.
float KvPartState::layoutRotationZ() const
{
    return worldMatrix[0] != 0 ? std::atan2(worldMatrix[1], worldMatrix[0]) : 0.0f;
}
