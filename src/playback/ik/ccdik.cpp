#include "playback/ik/ccdik.h"

#include "foundation/math/openglmatrix.h"
#include "model/part/part.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kPasses = 100;
constexpr float kMaxStepDegrees = 15.0f;
constexpr float kRadToDeg = 57.2957764f;

KvPart* firstChild(const KvPart* part) { return static_cast<KvPart*>(part->firstChild()); }
KvPart* nextSibling(const KvPart* part) { return static_cast<KvPart*>(part->nextSibling()); }

float length3(const KvVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

KvVector3 unit(KvVector3 v)
{
    const float l = length3(v);
    if (l > 0) {
        v.x /= l;
        v.y /= l;
        v.z /= l;
    }
    return v;
}

KvVector3 minus(const KvVector3& a, const KvVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

void visitConstraints(KvPart* part, std::vector<KvPart*>& moved)
{
    if (part->type == KvPartType::constraint) {
        KvPartState* c = KvPlayedPartState(part);
        KvPart* effector = part->parentPart();
        if (c && effector) {
            float kept[16];
            std::copy_n(c->worldMatrix, 16, kept);
            const KvVector2 target(c->worldMatrix[12], c->worldMatrix[13]);
            std::vector<KvPart*> chain;
            KVPartCcdIK(effector, target, part->IKDepth, chain, true,
                        KvVector2(effector->boneLength, 0), part->IKRotationArrow);
            moved.insert(moved.end(), chain.begin(), chain.end());
            std::copy_n(kept, 16, c->worldMatrix);
        }
    }
    for (KvPart* child = firstChild(part); child; child = nextSibling(child))
        visitConstraints(child, moved);
}
} // namespace

KvPartState* KvPlayedPartState(const KvPart* part)
{
    // The controller owns the state it plays; solving turns its part states.
    auto* played = const_cast<KvAnimeState*>(KvPlaybackHost().playedAnimeState());
    return played && part ? played->partState(part) : nullptr;
}

KVPartCcdIK::KVPartCcdIK(KvPart* effector_, KvVector2 target_, int depth_,
                         std::vector<KvPart*>& chain, bool useOffset_, KvVector2 offset_,
                         IkRotationArrow arrow)
    : effector(effector_), target(target_.x, target_.y, 0), depth(depth_),
      useOffset(useOffset_), offset(offset_.x, offset_.y, 0)
{
    chain.clear();
    makeJointList();
    const int n = static_cast<int>(chainParts.size());
    if (n > 0) {
        KvPart* passStart = useOffset ? effector : effector->parentPart();
        Solver(passStart, effector, target, kPasses, n, n, arrow);
    }
    chain.insert(chain.end(), chainParts.begin(), chainParts.end());
}

void KVPartCcdIK::makeJointList()
{
    chainParts.clear();
    if (!KvPlaybackHost().playedAnimeState() || depth < 1 || !effector)
        return;
    for (KvPart* p = effector; p && static_cast<int>(chainParts.size()) < depth;
         p = p->parentPart())
        chainParts.push_back(p);
}

KvVector3 KVPartCcdIK::GetJointPos(KvPart* part) const
{
    const KvPartState* state = KvPlayedPartState(part);
    return state ? state->layoutPos() : KvVector3();
}

void KVPartCcdIK::Solver(KvPart* joint, KvPart* effectorPart, KvVector3& goal, int passesLeft,
                         int jointsLeft, int chainLength, IkRotationArrow arrow)
{
    // The effector and its ancestors with their states, looked up once. A step reads only the
    // effector and the joint, so while the joints are ancestors of the effector a step refreshes
    // the parts from the joint down to the effector, and the rest of the turned subtree is
    // refreshed once at the end: the same matrices as refreshing all of it after every step.
    struct Link {
        KvPart* part;
        KvPartState* state;
    };
    std::vector<Link> up;
    for (KvPart* p = effectorPart; p; p = p->parentPart())
        up.push_back({p, KvPlayedPartState(p)});
    int level = 0;
    while (level < static_cast<int>(up.size()) && up[size_t(level)].part != joint)
        ++level;
    const bool along = level < static_cast<int>(up.size());
    const int startLevel = level;
    int top = -1; // the highest level refreshed
    const KvPartState* es = up.empty() ? nullptr : up.front().state;

    // The steps run in a loop: 100 passes of a long chain would go too deep as recursion.
    KvPart* passStart = joint;
    while (joint) {
        KvPartState* js = along ? up[size_t(level)].state : KvPlayedPartState(joint);
        if (!js || !es)
            break; // nothing to turn or to measure
        KvVector3 e = es->layoutPos();
        if (useOffset) {
            KvOpenGLMatrix m;
            m.pushMatrix(es->worldMatrix);
            m.TransformVector3(offset, e);
        }
        const KvVector3 p = js->layoutPos();
        if (length3(minus(e, goal)) < 1.0f)
            break;
        const KvVector3 toE = unit(minus(e, p));
        const KvVector3 toT = unit(minus(goal, p));
        const float c = std::clamp(toE.x * toT.x + toE.y * toT.y + toE.z * toT.z, -1.0f, 1.0f);
        const float theta = std::acos(c);
        if (!joint->locked && theta > 0.00001f) {
            const KvVector3 k(toE.y * toT.z - toE.z * toT.y, toE.z * toT.x - toE.x * toT.z,
                              toE.x * toT.y - toE.y * toT.x);
            const float kl = length3(k);
            const float s = k.z / (kl != 0 ? kl : 1.0f);
            const float angle = s < 0 ? -theta : theta;
            const float d = std::clamp(angle * kRadToDeg, -kMaxStepDegrees, kMaxStepDegrees);
            float r = js->rotation.z + d;
            if (arrow == IkRotationArrow::clockwise)
                r = std::clamp(r, -180.0f, 0.0f);
            else if (arrow == IkRotationArrow::anticlockwise)
                r = std::clamp(r, 0.0f, 180.0f);
            js->rotation.z = r;
        }
        js->update_matrix();
        if (along) {
            for (int i = level - 1; i >= 0; --i)
                if (up[size_t(i)].state && up[size_t(i)].part->type != KvPartType::constraint)
                    up[size_t(i)].state->update_matrix();
            top = std::max(top, level);
        } else {
            KvPart_UpdateChild(joint, true);
        }
        if (--jointsLeft > 0) {
            joint = joint->parentPart();
            ++level;
            continue;
        }
        if (--passesLeft <= 0)
            break;
        joint = passStart;
        level = startLevel;
        jointsLeft = chainLength;
    }
    // The following siblings of the highest joint hang from a part no step turned: they keep
    // their matrices.
    if (top >= 0)
        if (KvPart* child = firstChild(up[size_t(top)].part))
            KvPart_UpdateChild(child, true);
}

namespace {
void updateChild(KvAnimeState* played, KvPart* part)
{
    for (KvPart* p = part; p; p = nextSibling(p)) {
        if (p->type != KvPartType::constraint)
            if (KvPartState* state = played->partState(p))
                state->update_matrix();
        if (KvPart* child = firstChild(p))
            updateChild(played, child);
    }
}
} // namespace

void KvPart_UpdateChild(KvPart* part, bool)
{
    auto* played = const_cast<KvAnimeState*>(KvPlaybackHost().playedAnimeState());
    if (played && part)
        updateChild(played, part);
}

namespace {
KvChangeAttributeChildHook& changeAttributeChildHook()
{
    static KvChangeAttributeChildHook hook;
    return hook;
}
} // namespace

KvChangeAttributeChildHook KvSetChangeAttributeChildHook(KvChangeAttributeChildHook hook)
{
    return std::exchange(changeAttributeChildHook(), std::move(hook));
}

void KvPart_ChangeAttributeChild(KvAttributeKind kind, float amount, bool, KvPart* part)
{
    if (!part)
        return;
    if (const KvChangeAttributeChildHook& hook = changeAttributeChildHook())
        hook(kind, amount, part);
}

KvVector2 KvPart_GetWorldScale(KvPart* part)
{
    if (!part)
        return KvVector2(1, 1);
    KvVector2 scale = KvPart_GetWorldScale(part->parentPart());
    if (const KvPartState* state = KvPlayedPartState(part)) {
        scale.x *= state->scale.x;
        scale.y *= state->scale.y;
    }
    return scale;
}

void KvPartUpdateConstraint(KvAnimeState* state, std::vector<KvPart*>& moved, KvPartState* start)
{
    moved.clear();
    if (!start && state)
        start = state->getRootPart();
    if (KvPart* part = start ? start->part() : nullptr)
        visitConstraints(part, moved);
}

void GetKvAnimeParentMatrix(KvPart* part, KvOpenGLMatrix& out)
{
    const KvPartState* state = KvPlayedPartState(part);
    if (state && state->parent)
        out.pushMatrix(state->parent->worldMatrix);
    else
        out.identityMatrix();
}

void ConvertWorldposToPartLocalPos(KvPart* part, const KvVector2& world, KvVector2& local)
{
    KvOpenGLMatrix m;
    m.identityMatrix();
    if (const KvPartState* state = KvPlayedPartState(part)) {
        m.pushMatrix(state->worldMatrix);
        m.inverseMatrix();
    }
    KvVector3 p(world.x, world.y, 0);
    m.TransformVector3(p, p);
    local = KvVector2(p.x, p.y);
}
