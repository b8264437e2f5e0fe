/*
 * Turns enumeration values into display texts through pairs of parallel arrays: a constant table
 * of text ids and a string array of the same length. KvInitLocalizedStrings looks up the ids and
 * stores the results; each KvToLocalizedString overload then picks its array and leaves the index
 * arithmetic and range check to entry. Position is the only link between a value and its text, so
 * a table's order must follow the enumeration's numbers. The string arrays are shared without a
 * lock, so filling must not overlap with reads on other threads.
 */
#include "model/message/localizedstrings.h"

#include "foundation/qtsupport/guistring.h"

#include <array>
#include <iterator>

namespace {

// The text ids of each enumeration: entry 0 for -1, then one per value. Null: no text.
const char* const kLanguageIds[] = {
    "Language", "LanguageJapanese", "LanguageEnglish", "LanguageChinese",
};
// The null holds the place of value 9, at index 10. Without it the later names would move down by
// one, and value 10 would read "PartTypeMask" instead of "PartTypeConstraint".
const char* const kPartTypeIds[] = {
    "PartType", "PartTypeNull", "PartTypeNormal", "PartTypeShape", "PartTypeText", "PartTypeNines",
    "PartTypeInstance", "PartTypeBone", "PartTypeParticle", "PartTypeMesh", nullptr,
    "PartTypeConstraint", "PartTypeMask", "PartTypeJoint", "PartTypeBonepoint",
    "PartTypeTransConstraint", "PartTypeCamera", "PartTypeAudio",
};
const char* const kBoundsTypeIds[] = {
    "BoundsType", "BoundsTypeNone", "BoundsTypeQuad", "BoundsTypeAabb", "BoundsTypeCircle",
    "BoundsTypeCircleSmin", "BoundsTypeCircleSmax",
};
const char* const kInheritTypeIds[] = {
    "InheritType", "InheritTypeParent", "InheritTypeSelf",
};
const char* const kTexWrapModeIds[] = {
    "TexWrapMode", "TexWrapModeClamp", "TexWrapModeRepeat", "TexWrapModeMirror",
};
const char* const kTexFilterModeIds[] = {
    "TexFilterMode", "TexFilterModeNearest", "TexFilterModeLinear",
};
const char* const kBlendTypeIds[] = {
    "BlendType", "BlendTypeMix", "BlendTypeMul", "BlendTypeAdd", "BlendTypeSub",
    "BlendTypeMulAlpha", "BlendTypeScreen", "BlendTypeExclusion", "BlendTypeInvert",
    "BlendTypeMul2", "BlendTypeDiv2", "BlendTypeScreen2", "BlendTypeOverlay2",
};
const char* const kSequenceTypeIds[] = {
    "SequenceType", "SequenceTypeLast", "SequenceTypeKeep", "SequenceTypeTop",
};
const char* const kAttributeKindIds[] = {
    "Attribute", "AttributeCell", "AttributePosx", "AttributePosy", "AttributePosz",
    "AttributeRotx", "AttributeRoty", "AttributeRotz", "AttributeSclx", "AttributeScly",
    "AttributeLoSclx", "AttributeLoScly", "AttributeAlpha", "AttributeLoAlpha", "AttributePrio",
    "AttributeImageFliph", "AttributeImageFlipv", "AttributeFliph", "AttributeFlipv",
    "AttributeHide", "AttributePartsColor", "AttributeColor", "AttributeShader", "AttributeVertex",
    "AttributePivotx", "AttributePivoty", "AttributeAnchorx", "AttributeAnchory", "AttributeSizex",
    "AttributeSizey", "AttributeUvtx", "AttributeUvty", "AttributeUvrz", "AttributeUvsx",
    "AttributeUvsy", "AttributeBoundr", "AttributeMask", "AttributeUser", "AttributeSignal",
    "AttributeInstance", "AttributeEffect", "AttributeDeform", "AttributeAudio",
    "AttributeTextureChange", "AttributeImageOffsetX", "AttributeImageOffsetY",
    "AttributeImageOffsetW", "AttributeImageOffsetH", "AttributePivotOffsetX",
    "AttributePivotOffsetY",
};
const char* const kColorBlendTargetIds[] = {
    "ColorBlendTarget", "ColorBlendTargetSingle", "ColorBlendTargetVertex",
};
const char* const kInterpolationTypeIds[] = {
    "InterpolationType", "InterpolationTypeNone", "InterpolationTypeLinear",
    "InterpolationTypeHermite", "InterpolationTypeBezier", "InterpolationTypeAcceleration",
    "InterpolationTypeDeceleration", "InterpolationTypeEaseIn", "InterpolationTypeEaseOut",
    "InterpolationTypeEaseInOut", "InterpolationTypeEaseExponentialIn",
    "InterpolationTypeEaseExponentialOut", "InterpolationTypeEaseExponentialInOut",
    "InterpolationTypeEaseSineIn", "InterpolationTypeEaseSineOut",
    "InterpolationTypeEaseSineInOut", "InterpolationTypeEaseElasticIn",
    "InterpolationTypeEaseElasticOut", "InterpolationTypeEaseElasticInOut",
    "InterpolationTypeEaseBounceIn", "InterpolationTypeEaseBounceOut",
    "InterpolationTypeEaseBounceInOut", "InterpolationTypeEaseBackIn",
    "InterpolationTypeEaseBackOut", "InterpolationTypeEaseBackInOut",
};
const char* const kCoordUnitIds[] = {
    "CoordUnit", "CoordUnitRate", "CoordUnitPix",
};
const char* const kPartsSortModeIds[] = {
    "PartsSortMode", "PartsSortModePrio", "PartsSortModeZ",
};
// The caption has no id, so fill leaves entry 0 empty. The ids are lookup keys handed on exactly
// as spelled; changing a spelling here changes which text is asked for.
const char* const kAttributeGroupIds[] = {
    nullptr, "none", "AttributeGroupPostion", "AttributeGroupRotation", "AttributeGroupScale",
    "AttributeGroupLocalScale", "AttributeGroupImageFlip", "AttributeGroupPivotOffset",
    "AttributeGroupAnchor", "AttributeGroupSize", "uv", "advanced",
};

// One entry more than each enumeration has values.
static_assert(std::size(kLanguageIds) == 4);
// These checks catch an entry dropped or added, not two entries swapped. The counts are written by
// hand: a part type of value 17 would need its id above and 19 here.
static_assert(std::size(kPartTypeIds) == 18);
static_assert(std::size(kBoundsTypeIds) == 7);
static_assert(std::size(kInheritTypeIds) == 3);
static_assert(std::size(kTexWrapModeIds) == 4);
static_assert(std::size(kTexFilterModeIds) == 3);
static_assert(std::size(kBlendTypeIds) == 13);
static_assert(std::size(kSequenceTypeIds) == 4);
static_assert(std::size(kAttributeKindIds) == 50);
static_assert(std::size(kColorBlendTargetIds) == 3);
static_assert(std::size(kInterpolationTypeIds) == 25);
static_assert(std::size(kCoordUnitIds) == 3);
static_assert(std::size(kPartsSortModeIds) == 3);
static_assert(std::size(kAttributeGroupIds) == 12);

// Filled by KvInitLocalizedStrings, read by index afterwards.
std::array<std::string, std::size(kLanguageIds)> sLanguage;
// Callers hold references into these strings, so a second fill changes the text behind a reference
// already handed out.
std::array<std::string, std::size(kPartTypeIds)> sPartType;
std::array<std::string, std::size(kBoundsTypeIds)> sBoundsType;
std::array<std::string, std::size(kInheritTypeIds)> sInheritType;
std::array<std::string, std::size(kTexWrapModeIds)> sTexWrapMode;
std::array<std::string, std::size(kTexFilterModeIds)> sTexFilterMode;
std::array<std::string, std::size(kBlendTypeIds)> sBlendType;
std::array<std::string, std::size(kSequenceTypeIds)> sSequenceType;
std::array<std::string, std::size(kAttributeKindIds)> sAttributeKind;
std::array<std::string, std::size(kColorBlendTargetIds)> sColorBlendTarget;
std::array<std::string, std::size(kInterpolationTypeIds)> sInterpolationType;
std::array<std::string, std::size(kCoordUnitIds)> sCoordUnit;
std::array<std::string, std::size(kPartsSortModeIds)> sPartsSortMode;
std::array<std::string, std::size(kAttributeGroupIds)> sAttributeGroup;

// N is deduced from both arguments, so an array and an id table of different lengths do not
// compile together. Pairs of equal length do, such as sLanguage with kTexWrapModeIds, four entries
// each, so the names have to be matched by eye.
template <size_t N> void fill(std::array<std::string, N>& texts, const char* const (&ids)[N])
{
    // A null id is not looked up; its text is set empty, which also clears what an earlier fill
    // left there.
    for (size_t i = 0; i < N; ++i)
        texts[i] = ids[i] ? KvGUIStringArgs(ids[i]) : std::string();
}

// Shifts the value by one to reach its text: -1 gives index 0, the caption, and part type 16 gives
// index 17, the last of 18 entries. Part type 17 gives index 18 and falls outside.
template <size_t N, class E>
const std::string& entry(const std::array<std::string, N>& texts, E value)
{
    // Static because a reference to it is returned; an automatic string would be gone before the
    // caller reads it.
    static const std::string outside;
    const long index = static_cast<long>(value) + 1;
    if (index < 0 || index >= static_cast<long>(N))
        return outside;
    return texts[static_cast<size_t>(index)];
}

} // namespace

// Assigns into the existing strings, so it can run again after a language change; the texts do not
// follow the translations by themselves.
void KvInitLocalizedStrings()
{
    fill(sLanguage, kLanguageIds);
    fill(sPartType, kPartTypeIds);
    fill(sBoundsType, kBoundsTypeIds);
    fill(sInheritType, kInheritTypeIds);
    fill(sTexWrapMode, kTexWrapModeIds);
    fill(sTexFilterMode, kTexFilterModeIds);
    fill(sBlendType, kBlendTypeIds);
    fill(sSequenceType, kSequenceTypeIds);
    fill(sAttributeKind, kAttributeKindIds);
    fill(sColorBlendTarget, kColorBlendTargetIds);
    fill(sInterpolationType, kInterpolationTypeIds);
    fill(sCoordUnit, kCoordUnitIds);
    fill(sPartsSortMode, kPartsSortModeIds);
    // Has to come before the caption is set, since fill would reset entry 0 to empty for its null
    // id.
    fill(sAttributeGroup, kAttributeGroupIds);
    // The groups' caption is their own name, in every language.
    sAttributeGroup[0] = "AttributeGroup";
}

// The argument's enumeration type selects the overload. Each overload must name the array of that
// same enumeration: entry accepts any of the arrays with any of the types, so a wrong pairing
// would compile.
const std::string& KvToLocalizedString(KvLanguage value)
{
    return entry(sLanguage, value);
}
const std::string& KvToLocalizedString(KvPartType value)
{
    return entry(sPartType, value);
}
const std::string& KvToLocalizedString(KvBoundsType value)
{
    return entry(sBoundsType, value);
}
const std::string& KvToLocalizedString(KvInheritType value)
{
    return entry(sInheritType, value);
}
const std::string& KvToLocalizedString(KvTexWrapMode value)
{
    return entry(sTexWrapMode, value);
}
const std::string& KvToLocalizedString(KvTexFilterMode value)
{
    return entry(sTexFilterMode, value);
}
const std::string& KvToLocalizedString(KvBlendType value)
{
    return entry(sBlendType, value);
}
const std::string& KvToLocalizedString(KvSequenceType value)
{
    return entry(sSequenceType, value);
}
const std::string& KvToLocalizedString(KvAttributeKind value)
{
    return entry(sAttributeKind, value);
}
const std::string& KvToLocalizedString(KvColorBlendTarget value)
{
    return entry(sColorBlendTarget, value);
}
// This enumeration is eight bits wide; entry widens the value to long before adding one, so the
// sum cannot overflow the small type.
const std::string& KvToLocalizedString(KvInterpolationType value)
{
    return entry(sInterpolationType, value);
}
const std::string& KvToLocalizedString(KvCoordUnit value)
{
    return entry(sCoordUnit, value);
}
const std::string& KvToLocalizedString(KvPartsSortMode value)
{
    return entry(sPartsSortMode, value);
}
const std::string& KvToLocalizedString(KvAttributeGroup value)
{
    return entry(sAttributeGroup, value);
}
