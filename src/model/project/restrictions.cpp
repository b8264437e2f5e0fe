/*
 * Works out which part types, bounds, blends, attributes, interpolations and sort modes a project
 * may use, by filtering the target player's capability record and the project's settings into
 * fixed-size tables. The constructor leaves the tables empty and initRestrictions_ rewrites them
 * in one pass through fillTable. isAttributeEnabled and supportedAlphaBlendNames walk those
 * tables, so they answer as of the last rebuild. supportsFeature and EnumerateDisabledFeaturesUse
 * read the settings directly and need no rebuild.
 */
#include "model/project/restrictions.h"

#include "model/message/localizedstrings.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/settings/playercapabilities.h"
#include "model/settings/projectsettings.h"

#include <algorithm>

namespace {

// The warning sign U+26A0 in front of an incompatible blend type, with no blank after it.
const char* const kIncompatibleSign = "\xE2\x9A\xA0";

// The part types of every project that is not strictly version 4, in the order offered.
constexpr std::array kAllPartTypes{
    KvPartType::null,       KvPartType::normal,     KvPartType::shape,
    KvPartType::text,       KvPartType::nines,      KvPartType::instance,
    KvPartType::effect,     KvPartType::mask,       KvPartType::joint,
    KvPartType::armature,   KvPartType::mesh,       KvPartType::bonepoint,
    KvPartType::constraint, KvPartType::transform_constraint, KvPartType::camera,
};
constexpr std::array kV4PartTypes{KvPartType::null, KvPartType::normal};
// The same for each player and for strict projects: initRestrictions_ copies this list unfiltered.
constexpr std::array kInheritableAttributes{KvAttributeKind::ALPH, KvAttributeKind::FLPH,
                                            KvAttributeKind::FLPV, KvAttributeKind::HIDE};

// Writes the values that keep is true for, in order, and the end marker. A player file can
// list a value twice (and the bounds list always begins with an extra none), so a repeated
// value is dropped: each value is offered once and the table never overflows. A negative
// value would end the table early and is dropped too.
template <class T, size_t N, class Range, class Keep>
void fillTable(std::array<T, N>& table, const Range& values, Keep keep)
{
    // Both the number of values kept so far and the index of the next free slot.
    size_t count = 0;
    for (const T value : values) {
        // The last slot is reserved for the end marker. A sort mode table has N = 3, so the loop
        // stops once two values are in.
        if (count + 1 == N)
            break;
        // The sign is tested first, so keep is never asked about a negative value.
        if (static_cast<int>(value) < 0 || !keep(value))
            continue;
        // Only the filled front is searched. The slots behind it still hold the previous rebuild's
        // values, and a match there would wrongly drop a new one.
        if (std::find(table.begin(), table.begin() + count, value) != table.begin() + count)
            continue;
        table[count++] = value;
    }
    // Overwrites the whole rest, not just one slot, so a list shorter than last time leaves no old
    // values behind. For none, none, quad the table becomes none, quad, then -1 to the end.
    std::fill(table.begin() + count, table.end(), static_cast<T>(-1));
}

template <class T, size_t N, class Range>
void fillTable(std::array<T, N>& table, const Range& values)
{
    fillTable(table, values, [](T) { return true; });
}

// Which part types a switched-off feature takes away.
const char* featureOfPartType(KvPartType type)
{
    switch (type) {
    case KvPartType::text:
        return "text";
    case KvPartType::shape:
        return "shape";
    case KvPartType::kvaudio:
        return "sound";
    case KvPartType::nines:
        return "nines";
    // Null means that no feature governs the type; EnumerateDisabledFeaturesUse then lets the part
    // pass.
    default:
        return nullptr;
    }
}

} // namespace

// deprecationWarning tries each of these on every part animation. The count is part of the
// declared type, so adding a kind means changing the 5 here and in the header.
const std::array<KvProjectRestrictions::DeprecatedAttribute, 5>
    KvProjectRestrictions::kDeprecatedAttributeNames{{
        {KvAttributeKind::VCOL, "AttributeColor"},
        {KvAttributeKind::FLPH, "AttributeFliph"},
        {KvAttributeKind::FLPV, "AttributeFlipv"},
        {KvAttributeKind::ANCX, "AttributeAnchorx"},
        {KvAttributeKind::ANCY, "AttributeAnchory"},
    }};

KvProjectRestrictions::KvProjectRestrictions()
{
    // The arrays have no initial values of their own. Without these fills, a reader walking to the
    // end marker before the first rebuild would read indeterminate values.
    supportedPartTypes_.fill(KvPartType::invalid);
    supportedBoundsTypes_.fill(KvBoundsType::invalid);
    supportedAlphaBlendTypes_.fill(KvBlendType::invalid);
    supportedColorBlendTypes_.fill(KvBlendType::invalid);
    supportedPartsColorTypes_.fill(KvBlendType::invalid);
    supportedAttributes_.fill(KvAttributeKind::invalid);
    inheritableAttributes_.fill(KvAttributeKind::invalid);
    supportedInterpolationTypes_.fill(KvInterpolationType::invalid);
    supportedPartsSortModes_.fill(KvPartsSortMode::invalid);
}

// Must run again after a change to the player, strictVer4, availableAttributes or
// availableInterpolationTypeSet, since the tables are copies and do not follow the settings.
void KvProjectRestrictions::initRestrictions_()
{
    const KvProjectSettings& own = settings();
    const bool strict = own.strictVer4;
    KvPlayerCapabilities player;
    KvGetPlayerCapabilities(own.player, strict, &player);

    fillTable(inheritableAttributes_, kInheritableAttributes);
    if (strict)
        fillTable(supportedPartTypes_, kV4PartTypes);
    else
        fillTable(supportedPartTypes_, kAllPartTypes);

    // A strict project knows no bounds beyond none and quad.
    fillTable(supportedBoundsTypes_, player.boundsTypes,
              [strict](KvBoundsType type) { return !strict || type <= KvBoundsType::quad; });
    // The blend lists are taken as the record gives them; strictness can affect them only through
    // the flag passed to KvGetPlayerCapabilities above.
    fillTable(supportedAlphaBlendTypes_, player.alphaBlendTypes);
    fillTable(supportedColorBlendTypes_, player.colorBlendTypes);
    fillTable(supportedPartsColorTypes_, player.partsColorTypes);

    // For a custom player the project's own attribute list replaces the record's. Kinds without
    // traits are dropped, and a strict project also loses those not marked v4Compatible.
    if (own.player == "custom") {
        fillTable(supportedAttributes_, own.availableAttributes, [strict](KvAttributeKind k) {
            const KvAttributeTraits* traits = KvAttributeConst::get(k);
            return traits && (!strict || traits->v4Compatible);
        });
    } else {
        fillTable(supportedAttributes_, player.attributes);
    }

    // An exclusive bound on the enum value: a strict project considers 0 to 3, others 0 to 5, or 0
    // to 23 with easing_v1. Strictness is tested first, so it wins over easing_v1.
    int limit = 6; // up to deceleration
    if (strict)
        limit = 4; // up to bezier
    else if (player.features.count("easing_v1"))
        limit = kInterpolationTypeCapacity;
    // Collected by counting upwards, so the table is in enum order whatever order the settings'
    // set has. A type needs to be both below the limit and in that set.
    std::vector<KvInterpolationType> types;
    for (int value = 0; value < limit; ++value) {
        const auto type = static_cast<KvInterpolationType>(value);
        if (own.availableInterpolationTypeSet.count(type))
            types.push_back(type);
    }
    fillTable(supportedInterpolationTypes_, types);

    fillTable(supportedPartsSortModes_, player.partsSortModes);
}

bool KvProjectRestrictions::supportsFeature(const std::string& name) const
{
    return settings().availableFeatures.count(name) != 0;
}

bool KvProjectRestrictions::isAttributeEnabled(KvAttributeKind kind) const
{
    // Asking for invalid gives false, because the walk stops at the marker before comparing it.
    for (int i = 0; i < kAttributeCapacity && supportedAttributes_[i] != KvAttributeKind::invalid;
         ++i)
        if (supportedAttributes_[i] == kind)
            return true;
    return false;
}

std::vector<std::string> KvProjectRestrictions::supportedAlphaBlendNames() const
{
    const KvProjectSettings& own = settings();
    KvPlayerCapabilities player;
    // The record is fetched again because the tables keep the types alone, not the incompatibility
    // marks.
    KvGetPlayerCapabilities(own.player, own.strictVer4, &player);
    const KvPlayerCapsExtraInfo* marks = player.extraInfo.child("alphaBlendTypes");

    std::vector<std::string> names;
    for (int i = 0; i < kBlendTypeCapacity && supportedAlphaBlendTypes_[i] != KvBlendType::invalid;
         ++i) {
        const KvBlendType type = supportedAlphaBlendTypes_[i];
        std::string name;
        // Marks are looked up by the type's KvToString name, not by the localized text shown. A
        // missing list or entry simply means no sign.
        const KvPlayerCapsExtraInfo* mark = marks ? marks->child(KvToString(type)) : nullptr;
        if (mark && mark->info("incompatible"))
            name = kIncompatibleSign;
        name += KvToLocalizedString(type);
        names.push_back(std::move(name));
    }
    return names;
}

bool KvProjectRestrictions::EnumerateDisabledFeaturesUse(std::vector<KvFileObject*>& packs) const
{
    const KvProjectSettings& own = settings();
    for (const AnimePack& pack : animePacksForChecks_()) {
        if (!pack.model)
            continue;
        for (const KvPart* part : pack.model->partArray()) {
            const char* feature = featureOfPartType(part->type);
            if (feature && !own.availableFeatures.count(feature)) {
                packs.push_back(pack.file);
                // One hit is enough; going on would list a pack with three text parts three times.
                break;
            }
        }
    }
    return !packs.empty();
}
