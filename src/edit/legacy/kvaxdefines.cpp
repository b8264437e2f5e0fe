/*
 * Holds two pairs of lookup tables between four-letter tags and attribute kinds, plus stateless
 * conversions for curves, blend targets and blend types. Table 0 carries the present kinds and
 * table 1 the legacy ones. The constructor fills both from one list, and the static lookups read
 * them through a single shared instance that no method here changes afterwards. The enum
 * conversions either cast by number or choose by name, so the casts depend on both enums keeping
 * the same order.
 */
#include "edit/legacy/kvaxdefines.h"

#include "foundation/log/assert.h"

namespace {
// Lookups return a reference, so the "no tag" answer needs a string that outlives the call.
const std::string kEmpty;
using K = KvAttributeKind;
} // namespace

KvKvaxDefines::KvKvaxDefines()
{
    struct Row {
        const char* tag;
        K present;
        K legacy;
    };
    // The two kind columns differ just for flips, image and origin tags: IMGX gives UVTX in table
    // 0 and IMGX in table 1.
    static const Row rows[] = {
        {"POSX", K::POSX, K::POSX}, {"POSY", K::POSY, K::POSY}, {"ANGL", K::ROTZ, K::ROTZ},
        {"SCAX", K::SCLX, K::SCLX}, {"SCAY", K::SCLY, K::SCLY}, {"TRAN", K::ALPH, K::ALPH},
        {"PRIO", K::PRIO, K::PRIO}, {"HIDE", K::HIDE, K::HIDE}, {"FLPH", K::FLPH, K::IFLH},
        {"FLPV", K::FLPV, K::IFLV}, {"UDAT", K::USER, K::USER}, {"PCOL", K::VCOL, K::VCOL},
        {"VERT", K::VERT, K::VERT}, {"IMGX", K::UVTX, K::IMGX}, {"IMGY", K::UVTY, K::IMGY},
        {"IMGW", K::UVSX, K::IMGW}, {"IMGH", K::UVSY, K::IMGH}, {"ORFX", K::PVTX, K::ORFX},
        {"ORFY", K::PVTY, K::ORFY},
    };
    for (const Row& row : rows) {
        setAttrKind(0, row.tag, row.present);
        setAttrKind(1, row.tag, row.legacy);
    }
}

void KvKvaxDefines::setAttrKind(int table, const std::string& tag, KvAttributeKind kind)
{
    m_tagToKind[table][tag] = kind;
    // An invalid kind stays out of the reverse map, so looking up a tag for it gives the empty
    // text.
    if (kind != K::invalid)
        m_kindToTag[table][kind] = tag;
}

const KvKvaxDefines& KvKvaxDefines::instance()
{
    static const KvKvaxDefines defines;
    return defines;
}

KvAttributeKind KvKvaxDefines::attrFrom(const std::string& tag, bool presentKinds)
{
    const auto& table = instance().m_tagToKind[presentKinds ? 0 : 1];
    const auto it = table.find(tag);
    return it == table.end() ? K::invalid : it->second;
}

const std::string& KvKvaxDefines::kvaxAttrTagFrom(KvAttributeKind kind, bool presentKinds)
{
    const auto& table = instance().m_kindToTag[presentKinds ? 0 : 1];
    const auto it = table.find(kind);
    return it == table.end() ? kEmpty : it->second;
}

KvInterpolationType KvKvaxDefines::ipTypeFrom(KvaxCurveType type)
{
    // The cast keeps the number, so both enums must list their curve types in the same order.
    KV_ASSERT_RANGE((int)type, 0, 4);
    return static_cast<KvInterpolationType>(type);
}

KvaxCurveType KvKvaxDefines::kvaxCurveTypeFrom(KvInterpolationType type)
{
    switch (type) {
    case KvInterpolationType::none:
        return KvaxCurveType::none;
    case KvInterpolationType::hermite:
        return KvaxCurveType::hermite;
    case KvInterpolationType::bezier:
        return KvaxCurveType::bezier;
    default:
        return KvaxCurveType::linear;
    }
}

KvColorBlendTarget KvKvaxDefines::colorBlendTargetFrom(KvaxBlendTarget target)
{
    KV_ASSERT_RANGE((int)target, 0, 3);
    // none and whole both become whole, so a 0 that is read comes back as 1 when written.
    return target == KvaxBlendTarget::vertex ? KvColorBlendTarget::vertex
                                             : KvColorBlendTarget::whole;
}

KvaxBlendTarget KvKvaxDefines::kvaxColorBlendTargetFrom(KvColorBlendTarget target)
{
    KV_ASSERT_RANGE((int)target, 0, 2);
    return target == KvColorBlendTarget::vertex ? KvaxBlendTarget::vertex
                                                : KvaxBlendTarget::whole;
}

KvBlendType KvKvaxDefines::colorBlendTypeFrom(KvaxBlendType type)
{
    KV_ASSERT_RANGE((int)type, 0, 4);
    return static_cast<KvBlendType>(type);
}

KvaxBlendType KvKvaxDefines::kvaxColorBlendTypeFrom(KvBlendType type)
{
    // Expects one of the first four blend types; pass others through nearestKvaxBlendType first,
    // as screen, for one, becomes add there.
    KV_ASSERT_RANGE((int)type, 0, 4);
    return static_cast<KvaxBlendType>(type);
}

KvBlendType KvKvaxDefines::alphaBlendTypeFrom(KvaxBlendType type)
{
    return colorBlendTypeFrom(type);
}

KvaxBlendType KvKvaxDefines::kvaxAlphaBlendTypeFrom(KvBlendType type)
{
    return kvaxColorBlendTypeFrom(type);
}

KvBlendType KvKvaxDefines::nearestKvaxBlendType(KvBlendType type)
{
    switch (type) {
    case KvBlendType::mulalpha:
    case KvBlendType::mul2:
    case KvBlendType::div2:
        return KvBlendType::mul;
    case KvBlendType::screen:
    case KvBlendType::screen2:
        return KvBlendType::add;
    case KvBlendType::exclusion:
    case KvBlendType::invert:
        return KvBlendType::sub;
    case KvBlendType::mix:
    case KvBlendType::mul:
    case KvBlendType::add:
    case KvBlendType::sub:
        return type;
    default:
        return KvBlendType::mix;
    }
}
