#pragma once
// The fixed vocabulary of the older generation's XML motion files: their four-letter
// attribute tags and the small numbers they use for curves and blends, translated to and
// from the model's enums. Nothing here touches files.

#include "foundation/interp/interpolation.h"
#include "foundation/values/enumnames.h"
#include "model/attr/attributekind.h"

#include <map>
#include <string>

// The namespace the root element "KelvoraMotion" declares.
inline constexpr char kKvaxMotionNamespace[] = "http://kelvora.brixol.example/xml/motion";

enum class KvaxCurveType : int32_t { none = 0, linear, hermite, bezier, num };
// 0 means no colour was given.
enum class KvaxBlendTarget : int32_t { none = 0, whole, vertex, num };
enum class KvaxBlendType : int32_t { mix = 0, mul, add, sub, num };

class KvKvaxDefines {
public:
    // Fills the tables; the one program-wide instance is made on first use.
    KvKvaxDefines();

    // The flag picks the table: true maps the flip, image and origin tags onto the present
    // kinds (for reading), false onto the legacy kinds kept for this format (for writing).
    static KvAttributeKind attrFrom(const std::string& tag, bool presentKinds);
    // The empty text for invalid or a kind without a tag in that table.
    static const std::string& kvaxAttrTagFrom(KvAttributeKind kind, bool presentKinds);

    static KvInterpolationType ipTypeFrom(KvaxCurveType type);
    // Never fails: every type the format does not know becomes linear.
    static KvaxCurveType kvaxCurveTypeFrom(KvInterpolationType type);
    static KvColorBlendTarget colorBlendTargetFrom(KvaxBlendTarget target);
    static KvaxBlendTarget kvaxColorBlendTargetFrom(KvColorBlendTarget target);
    static KvBlendType colorBlendTypeFrom(KvaxBlendType type);
    static KvaxBlendType kvaxColorBlendTypeFrom(KvBlendType type);
    static KvBlendType alphaBlendTypeFrom(KvaxBlendType type);
    static KvaxBlendType kvaxAlphaBlendTypeFrom(KvBlendType type);

    // A blend type beyond sub given as the closest of mix, mul, add and sub; the others
    // unchanged.
    static KvBlendType nearestKvaxBlendType(KvBlendType type);

private:
    void setAttrKind(int table, const std::string& tag, KvAttributeKind kind);
    static const KvKvaxDefines& instance();

    std::map<std::string, KvAttributeKind> m_tagToKind[2];
    std::map<KvAttributeKind, std::string> m_kindToTag[2];
};
