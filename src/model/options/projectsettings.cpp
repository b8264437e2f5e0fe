#include "model/options/projectsettings.h"

#include "model/options/attrkindlist.h"
#include "model/options/xmlmember.h"

#include <array>

namespace {
const std::vector<std::string> kReadNames = {
    "strictVer4",          "dontUseMatrixForTransform",     "rootPartFunctionAsVer4",
    "interpolateColorBlendAsVer4", "interpolateVertexOffsetAsVer4", "restrictXYAsInteger",
    "availableAttributes", "availableFeatures",             "vertexAnimeFloat",
};

// Players that name no capability set of their own may use the kinds up to TCHG, less
// the deprecated ones.
constexpr KvAttributeKind kLastAnyPlayerKind = KvAttributeKind::TCHG;
constexpr std::array<KvAttributeKind, 5> kDeprecatedKinds = {
    KvAttributeKind::FLPH, KvAttributeKind::FLPV, KvAttributeKind::VCOL, KvAttributeKind::ANCX,
    KvAttributeKind::ANCY};

bool isDeprecated(KvAttributeKind kind)
{
    for (const KvAttributeKind k : kDeprecatedKinds)
        if (k == kind)
            return true;
    return false;
}

template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "strictVer4", s.strictVer4);
    {
        KvXmlOptionalScope<Ar> quiet(ar);
        KvXmlMember(ar, "dontUseMatrixForTransform", s.dontUseMatrixForTransform);
        KvXmlMember(ar, "rootPartFunctionAsVer4", s.rootPartFunctionAsVer4);
        KvXmlMember(ar, "interpolateColorBlendAsVer4", s.interpolateColorBlendAsVer4);
        KvXmlMember(ar, "interpolateVertexOffsetAsVer4", s.interpolateVertexOffsetAsVer4);
        KvXmlMember(ar, "restrictXYAsInteger", s.restrictXYAsInteger);
    }
    if constexpr (kvIsReading<Ar>)
        KvLoadAttrKindList(ar, "availableAttributes", s.availableAttributes);
    else
        KvSaveAttrKindList(ar, "availableAttributes", s.availableAttributes);

    KvXmlOptionalScope<Ar> quiet(ar);
    // A stored record without the element allows no feature at all.
    if constexpr (kvIsReading<Ar>)
        s.availableFeatures.clear();
    KvXmlMember(ar, "availableFeatures", s.availableFeatures);
    const bool hasVertexAnimeFloat = KvXmlMember(ar, "vertexAnimeFloat", s.vertexAnimeFloat);
    if constexpr (kvIsReading<Ar>) {
        if (!hasVertexAnimeFloat)
            s.vertexAnimeFloat = false;
    }
}
} // namespace

KvProjectSettings::KvProjectSettings() { initializeAvailableAttrs(nullptr); }

bool KvProjectSettings::save(KvXmlOArchive& ar, unsigned) const
{
    members(ar, *this);
    otherElements.write(ar);
    return true;
}

bool KvProjectSettings::load(KvXmlIArchive& ar, unsigned)
{
    members(ar, *this);
    otherElements.keepUnknown(ar, kReadNames);
    return true;
}

void KvProjectSettings::initializeAvailableAttrs(AttrFilter* filter)
{
    availableAttributes.clear();
    for (int i = 0; i <= static_cast<int>(kLastAnyPlayerKind); ++i) {
        const auto kind = static_cast<KvAttributeKind>(i);
        if (isDeprecated(kind))
            continue;
        if (strictVer4 && !KvAttributeConst::get(kind)->v4Compatible)
            continue;
        if (!filter || filter->accept(kind))
            availableAttributes.push_back(kind);
    }
}
