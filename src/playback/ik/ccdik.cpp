#include "playback/ik/ccdik.h"

#include "foundation/math/openglmatrix.h"
#include "model/part/part.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace {
constexpr int kPasses = 100;
constexpr float kMaxStepDegrees = 15.0f;
constexpr float kRadToDeg = 57.2957764f;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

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

// The rows of a world matrix that points with z = 0 meet: x, y and the translation, each with
// its x, y and z columns. A plain part turned only about z keeps its own matrix in these rows,
// so a step refreshes nine floats a level instead of the part's whole 4x4 chain of products.
struct Rows {
    float r[9];
    void from(const float* m)
    {
        const int at[9] = {0, 1, 2, 4, 5, 6, 12, 13, 14};
        for (int i = 0; i < 9; ++i)
            r[i] = m[at[i]];
    }
    KvVector3 origin() const { return {r[6], r[7], r[8]}; }
    KvVector3 apply(const KvVector3& v) const
    {
        return {r[0] * v.x + r[3] * v.y + r[6], r[1] * v.x + r[4] * v.y + r[7],
                r[2] * v.x + r[5] * v.y + r[8]};
    }
};

// What the part state's own refresh computes in those rows: translate, turn about z, scale,
// each sum in the same order and from the same 0.0f, so the floats come out the same.
struct Local {
    KvVector2 position;
    float angle = 0, c = 1, s = 0;
    void turn(float to)
    {
        // As the matrix's own turn computes them.
        angle = to;
        c = std::cos(to * kDegToRad);
        s = std::sin(to * kDegToRad);
    }
};

void compose(const Rows& parent, const KvPartState& s, const Local& local, Rows& out)
{
    const float* p = parent.r;
    float* o = out.r;
    const float x = local.position.x, y = local.position.y;
    for (int j = 0; j < 3; ++j) {
        o[j] = 0.0f + p[j];
        o[3 + j] = 0.0f + p[3 + j];
        o[6 + j] = 0.0f + x * p[j] + y * p[3 + j] + p[6 + j];
    }
    if (local.angle != 0) {
        const float c = local.c, sn = local.s;
        for (int j = 0; j < 3; ++j) {
            const float a = o[j], b = o[3 + j];
            o[j] = 0.0f + c * a + sn * b;
            o[3 + j] = 0.0f + -sn * a + c * b;
        }
    }
    for (int j = 0; j < 3; ++j) {
        o[j] = 0.0f + s.scale.x * o[j];
        o[3 + j] = 0.0f + s.scale.y * o[3 + j];
    }
}

// The joint's angle after one step that swings e, seen from the joint at p, toward goal.
float turned(float angle, const KvVector3& e, const KvVector3& p, const KvVector3& goal,
             IkRotationArrow arrow)
{
    const KvVector3 toE = unit(minus(e, p));
    const KvVector3 toT = unit(minus(goal, p));
    const float c = std::clamp(toE.x * toT.x + toE.y * toT.y + toE.z * toT.z, -1.0f, 1.0f);
    const float theta = std::acos(c);
    if (theta <= 0.00001f)
        return angle;
    const KvVector3 k(toE.y * toT.z - toE.z * toT.y, toE.z * toT.x - toE.x * toT.z,
                      toE.x * toT.y - toE.y * toT.x);
    const float kl = length3(k);
    const float s = k.z / (kl != 0 ? kl : 1.0f);
    const float d = std::clamp((s < 0 ? -theta : theta) * kRadToDeg, -kMaxStepDegrees,
                               kMaxStepDegrees);
    float r = angle + d;
    if (arrow == IkRotationArrow::clockwise)
        r = std::clamp(r, -180.0f, 0.0f);
    else if (arrow == IkRotationArrow::anticlockwise)
        r = std::clamp(r, 0.0f, 180.0f);
    return r;
}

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

    // Where every level a pass reaches is a plain part turned only about z, hanging from the
    // level above, the steps run on the rows of the matrices alone and the parts' own refresh
    // runs once at the end.
    const int last = std::min(startLevel + chainLength, static_cast<int>(up.size())) - 1;
    std::vector<Rows> rows;
    std::vector<Local> locals;
    Rows above{};
    if (along && last >= 0 && !KvPartMatricesFlat()) {
        bool plain = true;
        for (int i = 0; i <= last && plain; ++i) {
            const KvPartState* s = up[size_t(i)].state;
            plain = s && typeid(*s) == typeid(KvPartState) &&
                    up[size_t(i)].part->type != KvPartType::constraint && s->rotation.x == 0 &&
                    s->rotation.y == 0 && s->position.z == 0 &&
                    (i == last || s->parent == up[size_t(i + 1)].state);
        }
        if (plain) {
            rows.resize(size_t(last + 1));
            locals.resize(size_t(last + 1));
            for (int i = 0; i <= last; ++i) {
                const KvPartState* s = up[size_t(i)].state;
                Local& local = locals[size_t(i)];
                rows[size_t(i)].from(s->worldMatrix);
                local.position = KvVector2(s->position.x, s->position.y);
                if (const KvPartState* parent = s->parent)
                    local.position = KvVector2(parent->size.x * s->anchor.x + s->keyPosition.x,
                                               parent->size.y * s->anchor.y + s->keyPosition.y);
                local.turn(s->rotation.z);
            }
            const KvPartState* parent = up[size_t(last)].state->parent;
            KvOpenGLMatrix identity;
            identity.identityMatrix();
            above.from(parent ? parent->worldMatrix : identity.m);
        }
    }
    const bool flat = !rows.empty();

    // The steps run in a loop: 100 passes of a long chain would go too deep as recursion.
    KvPart* passStart = joint;
    while (joint) {
        KvPartState* js = along ? up[size_t(level)].state : KvPlayedPartState(joint);
        if (!js || !es)
            break; // nothing to turn or to measure
        KvVector3 e, p;
        if (flat) {
            e = useOffset ? rows.front().apply(offset) : rows.front().origin();
            p = rows[size_t(level)].origin();
        } else {
            e = es->layoutPos();
            if (useOffset) {
                KvOpenGLMatrix m;
                m.pushMatrix(es->worldMatrix);
                m.TransformVector3(offset, e);
            }
            p = js->layoutPos();
        }
        if (length3(minus(e, goal)) < 1.0f)
            break;
        if (!joint->locked)
            js->rotation.z = turned(js->rotation.z, e, p, goal, arrow);
        if (flat) {
            if (js->rotation.z != locals[size_t(level)].angle)
                locals[size_t(level)].turn(js->rotation.z);
            for (int i = level; i >= 0; --i)
                compose(i == last ? above : rows[size_t(i + 1)], *up[size_t(i)].state,
                        locals[size_t(i)], rows[size_t(i)]);
            top = std::max(top, level);
        } else if (along) {
            js->update_matrix();
            for (int i = level - 1; i >= 0; --i)
                if (up[size_t(i)].state && up[size_t(i)].part->type != KvPartType::constraint)
                    up[size_t(i)].state->update_matrix();
            top = std::max(top, level);
        } else {
            js->update_matrix();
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
    if (top >= 0) {
        if (flat)
            up[size_t(top)].state->update_matrix();
        if (KvPart* child = firstChild(up[size_t(top)].part))
            KvPart_UpdateChild(child, true);
    }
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
