/*
 * Keeps two pieces of shared state, the list of attribute groups and a replaceable predicate over
 * part type and kind, and answers queries from them. The group list is filled once and afterwards
 * only searched. The default keys of a new part are narrowed step by step: the traits table and
 * the predicate give the available kinds, the target's table must allow them, and the project's
 * own list supplies the candidates and their order. Until a predicate is registered, that result
 * is empty.
 */
#include "model/attr/attrgroup.h"

#include "model/project/project.h"

#include <algorithm>
#include <utility>

namespace {
using K = KvAttributeKind;

// The list does not change once filled, so group pointers handed out from it stay valid.
std::vector<KvAttrGroup>& groups()
{
    static std::vector<KvAttrGroup> list;
    return list;
}

void addGroup(std::vector<KvAttrGroup>& list, const char* name, std::initializer_list<K> kinds)
{
    // This reference is good only until the next emplace_back, which may move the groups, so the
    // kinds are assigned at once.
    KvAttrGroup& group = list.emplace_back(name);
    group.attrs.assign(kinds.begin(), kinds.end());
}

KvCanSetAttributeFunc& canSetAttribute()
{
    static KvCanSetAttributeFunc func;
    return func;
}

// A full table of every kind has no room for the end marker.
bool isAllowed(const KvAttributeKind* allowed, KvAttributeKind kind)
{
    if (!allowed)
        return false;
    for (int i = 0; i < static_cast<int>(K::num) && allowed[i] != K::invalid; ++i)
        if (allowed[i] == kind)
            return true;
    return false;
}

// Kinds from IMGX on never get default keys.
constexpr int kLastPartKind = static_cast<int>(K::TCHG);
} // namespace

const std::vector<KvAttrGroup>& KvGetAttrGroups()
{
    std::vector<KvAttrGroup>& list = groups();
    if (list.empty()) {
        // "Postion" and "Boundr" are spelled as the caption ids in the translations are.
        addGroup(list, "Postion", {K::POSX, K::POSY, K::POSZ});
        addGroup(list, "Rotation", {K::ROTX, K::ROTY, K::ROTZ});
        addGroup(list, "Scale", {K::SCLX, K::SCLY});
        addGroup(list, "LocalScale", {K::LSCX, K::LSCY});
        addGroup(list, "Alpha", {K::ALPH});
        addGroup(list, "LocalAlpha", {K::LALP});
        addGroup(list, "Priority", {K::PRIO});
        addGroup(list, "PartsColor", {K::PCOL});
        addGroup(list, "Color", {K::VCOL});
        addGroup(list, "Shader", {K::SHDR});
        addGroup(list, "Vertex", {K::VERT});
        addGroup(list, "PivotOffset", {K::PVTX, K::PVTY});
        addGroup(list, "Anchor", {K::ANCX, K::ANCY});
        addGroup(list, "Size", {K::SIZX, K::SIZY});
        addGroup(list, "UVTranslation", {K::UVTX, K::UVTY});
        addGroup(list, "UVRotation", {K::UVRZ});
        addGroup(list, "UVScale", {K::UVSX, K::UVSY});
        addGroup(list, "Boundr", {K::BNDR});
        addGroup(list, "Mask", {K::MASK});
        addGroup(list, "Deform", {K::DEFM});
    }
    return list;
}

const KvAttrGroup* KvGetAttrGroupOf(KvAttributeKind kind)
{
    // No kind stands in two groups, so the first match is the only one. Some kinds, HIDE and USER
    // for example, are in no group and give null even after the list is filled.
    for (const KvAttrGroup& group : groups())
        if (std::find(group.attrs.begin(), group.attrs.end(), kind) != group.attrs.end())
            return &group;
    return nullptr;
}

KvCanSetAttributeFunc KvSetCanSetAttributeHook(KvCanSetAttributeFunc func)
{
    // The previous predicate goes back to the caller, who can restore it later. Passing an empty
    // function makes every kind unavailable again.
    return std::exchange(canSetAttribute(), std::move(func));
}

void KvGetAvailableAttrsForPartType(KvPartType partType, bool strictV4,
                                    std::vector<KvAttributeKind>* out)
{
    out->clear();
    const KvCanSetAttributeFunc& canSet = canSetAttribute();
    // Results come in ascending kind order. With strictV4, POSZ is skipped and POSX stays, as
    // their v4Compatible flags differ.
    for (int k = 0; k <= kLastPartKind; ++k) {
        const KvAttributeTraits* traits = KvAttributeConst::get(k);
        if (strictV4 && !traits->v4Compatible)
            continue;
        // Calling an empty std::function throws, so emptiness is tested first.
        if (canSet && canSet(partType, traits->kind))
            out->push_back(traits->kind);
    }
}

void KvOmitUnavailableAttrs(bool strictV4, const std::deque<KvAttributeKind>& defaultSetAttributes,
                            const KvAttributeKind* allowed, KvPartType partType,
                            std::deque<KvAttributeKind>* out)
{
    std::vector<KvAttributeKind> available;
    KvGetAvailableAttrsForPartType(partType, strictV4, &available);
    // Order and duplicates follow defaultSetAttributes. With defaults POSZ, ALPH, POSX, strictV4
    // set and everything else permitting, ALPH and then POSX are appended.
    for (KvAttributeKind kind : defaultSetAttributes)
        if (isAllowed(allowed, kind) &&
            std::find(available.begin(), available.end(), kind) != available.end())
            out->push_back(kind);
}

void KvOmitUnavailableAttrs(KvProject* project, KvPartType partType,
                            std::deque<KvAttributeKind>* out)
{
    if (!project)
        return;
    const KvProjectSettings& settings = project->settings();
    KvOmitUnavailableAttrs(settings.strictVer4, settings.defaultSetAttributes,
                           project->supportedAttributes_.data(), partType, out);
}
