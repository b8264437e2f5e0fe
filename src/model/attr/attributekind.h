#pragma once
// The 49 animatable attribute kinds, the types of their values and the constant trait
// table. Keys are stored under the kinds' four-letter tags.

#include "model/attr/attributegroup.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum class KvAttributeKind : int32_t {
    invalid = -1,
    CELL = 0,
    POSX,
    POSY,
    POSZ,
    ROTX,
    ROTY,
    ROTZ,
    SCLX,
    SCLY,
    LSCX,
    LSCY,
    ALPH,
    LALP,
    PRIO,
    IFLH,
    IFLV,
    FLPH,
    FLPV,
    HIDE,
    PCOL,
    VCOL,
    SHDR,
    VERT,
    PVTX,
    PVTY,
    ANCX,
    ANCY,
    SIZX,
    SIZY,
    UVTX,
    UVTY,
    UVRZ,
    UVSX,
    UVSY,
    BNDR,
    MASK,
    USER,
    SIGN,
    IPRM,
    EFCT,
    DEFM,
    ADIO,
    TCHG,
    IMGX,
    IMGY,
    IMGW,
    IMGH,
    ORFX,
    ORFY,
    num,
};

enum class KvValueType : int32_t {
    invalid = -1,
    boolean = 0,
    integer,
    decimal,
    cell,
    partsColor,
    color,
    shader,
    vertex,
    user,
    signal,
    instance,
    effect,
    deform,
    audio,
    texchange,
    num,
};

// Whether a colour blend applies one colour to the whole part or one per corner.
enum class KvColorBlendTarget : int32_t {
    invalid = -1,
    whole = 0,
    vertex,
};

struct KvAttributeTraits {
    KvAttributeKind kind;
    std::string tag;
    KvAttributeGroup group;
    KvValueType valueType;
    float defaultValue;
    float step;      // single step and drag factor of the number editors
    float curveStep; // base step of the curve editor's value grid
    uint32_t curveColor; // ARGB
    float minValue;
    float maxValue;
    bool interpolatable; // keys carry an interpolation type
    bool auxFlag1;
    bool v4Compatible; // known to the version-4 compatible player
    bool auxFlag2;
    int32_t decimalDigits; // -1: the project's setting
    float auxFloat;
    int32_t auxInt;
};

class KvAttributePred {
public:
    virtual bool test(const KvAttributeTraits& traits) = 0;

protected:
    ~KvAttributePred() = default;
};

// Accepts the kinds that a version-4 compatible project loses.
class KvIsNotV4CompatiAttrPred : public KvAttributePred {
public:
    bool test(const KvAttributeTraits& traits) override { return !traits.v4Compatible; }
};

class KvAttributeConst {
public:
    KvAttributeConst();

    // Kinds 0..48; anything else fails the range assertion.
    static const KvAttributeTraits* get(int kind);
    static const KvAttributeTraits* get(KvAttributeKind kind) { return get(static_cast<int>(kind)); }
    // Unknown tags log a warning and give the invalid record.
    static const KvAttributeTraits* get(const std::string& tag);
    // Null for unknown tags, silently.
    static const KvAttributeTraits* getPtr(const std::string& tag);
    // Appends the accepted kinds in table order; out is not cleared.
    static void enumerate(std::vector<KvAttributeKind>* out, KvAttributePred* pred);
    static void enumerate(std::set<KvAttributeKind>* out, KvAttributePred* pred);
};

const std::string& KvToString(KvAttributeKind kind);
void KvFromString(KvAttributeKind* out, const std::string& tag);
const std::string& KvToString(KvValueType value);
void KvFromString(KvValueType* out, const std::string& name);
const std::string& KvToString(KvColorBlendTarget value);
void KvFromString(KvColorBlendTarget* out, const std::string& name);
