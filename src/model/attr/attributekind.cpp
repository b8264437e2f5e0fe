/*
 * Keeps one row of constant properties for each attribute kind and finds it by number or by tag.
 * The number is the row's position in the table, while a map built from the same rows leads from
 * tag to row. Both live in function-local statics, so static initialisers elsewhere can use them
 * before main, and the row pointers given out stay valid while the program runs. Converting kinds
 * to and from text goes through these lookups, with a separate record for the invalid kind. Value
 * types and blend targets have small name tables of their own.
 */
#include "model/attr/attributekind.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/values/enumnames.h"

#include <array>
#include <map>

namespace {
using K = KvAttributeKind;
using G = KvAttributeGroup;
using V = KvValueType;
constexpr bool Y = true;
constexpr bool N = false;

// Sizes the table and bounds the lookup by number. The invalid kind is not counted, as its record
// is kept apart.
constexpr int kKindCount = static_cast<int>(KvAttributeKind::num);

// Flags: interpolatable, auxFlag1, v4Compatible, auxFlag2.
// kind, tag, group, valueType, default, step, curveStep, curveColor, min, max, flags,
// decimalDigits, auxFloat, auxInt
const std::array<KvAttributeTraits, kKindCount>& table()
{
    // A row's position must equal its kind's number, because get(int) indexes the table without
    // comparing the kind field: CELL is row 0, POSX row 1, ORFY row 48. A new kind needs its row
    // at the matching place. Too many rows do not compile, but too few do, and the last elements
    // are then left without content. The flag columns read in the order given above: POSZ has Y,
    // Y, N, N, so it can be interpolated but is not available to a strict version 4 project.
    static const std::array<KvAttributeTraits, kKindCount> rows{{
        {K::CELL, "CELL", G::none,     V::cell,       0.f, 0.f,    1.f,  0xFF808080u, 0.f,     0.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::POSX, "POSX", G::position, V::decimal,    0.f, 1.f,    10.f, 0xFFD00000u, -9999.f, 9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::POSY, "POSY", G::position, V::decimal,    0.f, 1.f,    10.f, 0xFF00D000u, -9999.f, 9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::POSZ, "POSZ", G::position, V::decimal,    0.f, 1.f,    10.f, 0xFF0000D0u, -9999.f, 9999.f, Y, Y, N, N, -1, -1.f,  -1},
        {K::ROTX, "ROTX", G::rotation, V::decimal,    0.f, 1.f,    15.f, 0xFFD00000u, -9999.f, 9999.f, Y, Y, N, N, -1, -1.f,  -1},
        {K::ROTY, "ROTY", G::rotation, V::decimal,    0.f, 1.f,    15.f, 0xFF00D000u, -9999.f, 9999.f, Y, Y, N, N, -1, -1.f,  -1},
        {K::ROTZ, "ROTZ", G::rotation, V::decimal,    0.f, 1.f,    15.f, 0xFF0000D0u, -9999.f, 9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::SCLX, "SCLX", G::scale,    V::decimal,    1.f, 0.1f,   1.f,  0xFFD00000u, -9999.f, 9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::SCLY, "SCLY", G::scale,    V::decimal,    1.f, 0.1f,   1.f,  0xFF00D000u, -9999.f, 9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::LSCX, "LSCX", G::lscale,   V::decimal,    1.f, 0.1f,   1.f,  0xFFD00000u, -9999.f, 9999.f, Y, N, N, N, -1, -1.f,  -1},
        {K::LSCY, "LSCY", G::lscale,   V::decimal,    1.f, 0.1f,   1.f,  0xFF00D000u, -9999.f, 9999.f, Y, N, N, N, -1, -1.f,  -1},
        {K::ALPH, "ALPH", G::none,     V::decimal,    1.f, 0.01f,  0.1f, 0xFF808080u, 0.f,     1.f,    Y, N, Y, N, -1, -1.f,  -1},
        {K::LALP, "LALP", G::none,     V::decimal,    1.f, 0.01f,  0.1f, 0xFF808080u, 0.f,     1.f,    Y, N, N, N, -1, -1.f,  -1},
        {K::PRIO, "PRIO", G::none,     V::integer,    0.f, 1.f,    10.f, 0xFF808080u, -9999.f, 9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::IFLH, "IFLH", G::flip,     V::boolean,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     1.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::IFLV, "IFLV", G::flip,     V::boolean,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     1.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::FLPH, "FLPH", G::flip,     V::boolean,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     1.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::FLPV, "FLPV", G::flip,     V::boolean,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     1.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::HIDE, "HIDE", G::none,     V::boolean,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     1.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::PCOL, "PCOL", G::none,     V::partsColor, 0.f, 0.f,    0.1f, 0xFF808080u, 0.f,     1.f,    Y, Y, N, N, -1, -1.f,  -1},
        {K::VCOL, "VCOL", G::none,     V::color,      0.f, 0.f,    0.1f, 0xFF808080u, 0.f,     1.f,    Y, Y, Y, N, -1, -1.f,  -1},
        {K::SHDR, "SHDR", G::none,     V::shader,     0.f, 0.f,    1.f,  0xFF808080u, 0.f,     0.f,    Y, N, N, N, -1, -1.f,  -1},
        {K::VERT, "VERT", G::none,     V::vertex,     0.f, 0.f,    0.1f, 0xFF808080u, 0.f,     1.f,    Y, Y, Y, N, -1, -1.f,  -1},
        {K::PVTX, "PVTX", G::pivot,    V::decimal,    0.f, 0.1f,   1.f,  0xFFD00000u, -99.f,   99.f,   Y, N, Y, N, -1, -1.f,  -1},
        {K::PVTY, "PVTY", G::pivot,    V::decimal,    0.f, 0.1f,   1.f,  0xFF00D000u, -99.f,   99.f,   Y, N, Y, N, -1, -1.f,  -1},
        {K::ANCX, "ANCX", G::anchor,   V::decimal,    0.f, 0.1f,   1.f,  0xFFD00000u, -99.f,   99.f,   Y, N, N, N, -1, -1.f,  -1},
        {K::ANCY, "ANCY", G::anchor,   V::decimal,    0.f, 0.1f,   1.f,  0xFF00D000u, -99.f,   99.f,   Y, N, N, N, -1, -1.f,  -1},
        {K::SIZX, "SIZX", G::size,     V::decimal,    1.f, 1.f,    10.f, 0xFFD00000u, 0.f,     9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::SIZY, "SIZY", G::size,     V::decimal,    1.f, 1.f,    10.f, 0xFF00D000u, 0.f,     9999.f, Y, N, Y, N, -1, -1.f,  -1},
        {K::UVTX, "UVTX", G::uv,       V::decimal,    0.f, 0.001f, 0.1f, 0xFFD00000u, -9999.f, 9999.f, Y, N, Y, N, 6,  0.01f, 2},
        {K::UVTY, "UVTY", G::uv,       V::decimal,    0.f, 0.001f, 0.1f, 0xFF00D000u, -9999.f, 9999.f, Y, N, Y, N, 6,  0.01f, 2},
        {K::UVRZ, "UVRZ", G::uv,       V::decimal,    0.f, 0.1f,   1.f,  0xFF0000D0u, -9999.f, 9999.f, Y, Y, N, N, -1, -1.f,  -1},
        {K::UVSX, "UVSX", G::uv,       V::decimal,    1.f, 0.1f,   0.1f, 0xFFD00000u, -9999.f, 9999.f, Y, N, N, N, -1, -1.f,  -1},
        {K::UVSY, "UVSY", G::uv,       V::decimal,    1.f, 0.1f,   0.1f, 0xFF00D000u, -9999.f, 9999.f, Y, N, N, N, -1, -1.f,  -1},
        {K::BNDR, "BNDR", G::advanced, V::decimal,    0.f, 1.f,    10.f, 0xFF808080u, 0.f,     9999.f, Y, N, N, N, -1, -1.f,  -1},
        {K::MASK, "MASK", G::advanced, V::integer,    0.f, 1.f,    1.f,  0xFF808080u, 0.f,     255.f,  Y, N, N, N, -1, -1.f,  -1},
        {K::USER, "USER", G::advanced, V::user,       0.f, 0.f,    1.f,  0xFF808080u, 0.f,     0.f,    N, N, Y, N, -1, -1.f,  -1},
        {K::SIGN, "SIGN", G::advanced, V::signal,     0.f, 0.f,    1.f,  0xFF808080u, 0.f,     0.f,    N, N, N, N, -1, -1.f,  -1},
        {K::IPRM, "IPRM", G::advanced, V::instance,   0.f, 0.f,    1.f,  0xFF808080u, 0.f,     0.f,    N, N, N, N, -1, -1.f,  -1},
        {K::EFCT, "EFCT", G::advanced, V::effect,     0.f, 0.f,    1.f,  0xFF808080u, 0.f,     0.f,    N, N, N, N, -1, -1.f,  -1},
        {K::DEFM, "DEFM", G::advanced, V::deform,     0.f, 0.f,    0.1f, 0xFF808080u, 0.f,     1.f,    Y, Y, Y, N, -1, -1.f,  -1},
        {K::ADIO, "ADIO", G::none,     V::audio,      0.f, 0.f,    0.1f, 0xFF808080u, 0.f,     1.f,    N, Y, Y, N, -1, -1.f,  -1},
        {K::TCHG, "TCHG", G::advanced, V::texchange,  0.f, 0.f,    0.1f, 0xFF808080u, 0.f,     1.f,    N, Y, Y, N, -1, -1.f,  -1},
        {K::IMGX, "IMGX", G::advanced, V::integer,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     9999.f, Y, N, Y, Y, -1, -1.f,  -1},
        {K::IMGY, "IMGY", G::advanced, V::integer,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     9999.f, Y, N, Y, Y, -1, -1.f,  -1},
        {K::IMGW, "IMGW", G::advanced, V::integer,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     9999.f, Y, N, Y, Y, -1, -1.f,  -1},
        {K::IMGH, "IMGH", G::advanced, V::integer,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     9999.f, Y, N, Y, Y, -1, -1.f,  -1},
        {K::ORFX, "ORFX", G::advanced, V::decimal,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     9999.f, Y, N, Y, Y, -1, -1.f,  -1},
        {K::ORFY, "ORFY", G::advanced, V::decimal,    0.f, 0.f,    1.f,  0xFF808080u, 0.f,     9999.f, Y, N, Y, Y, -1, -1.f,  -1},
    }};
    return rows;
}

const KvAttributeTraits& invalidTraits()
{
    static const KvAttributeTraits record{K::invalid, "????", G::none, V::integer, 0.f, 0.f, 1.f,
                                          0xFF808080u, 0.f, 9999.f, Y, N, Y, Y, -1, 0.f, 0};
    return record;
}

using TagMap = std::map<std::string, const KvAttributeTraits*>;

// Holds pointers into the table's static rows, which are neither moved nor changed. Lookups go
// through tags(), which makes sure the map has been filled; only the filling itself uses this
// function directly.
TagMap& tagMap()
{
    static TagMap map;
    return map;
}

void fillTagMap()
{
    // Goes through tagMap() and not tags(): the latter is still initialising its static when it
    // calls this function, and entering it again there would be undefined. If two rows shared a
    // tag, emplace would keep the first.
    for (const KvAttributeTraits& row : table())
        tagMap().emplace(row.tag, &row);
}

const TagMap& tags()
{
    // The comma expression runs the fill as part of initialising a static, so it happens once, on
    // the first call, and a second thread arriving meanwhile waits until it is done.
    static const bool filled = (fillTagMap(), true);
    (void)filled;
    return tagMap();
}

// Static because KvToString returns it by reference.
const std::string& invalidKindName()
{
    static const std::string name = "invalid";
    return name;
}

// "num" too: the count has a name of its own.
const std::array<std::string, 16>& valueTypeNames()
{
    // The enum's integer value goes with this table into the name lookup, so the names must stand
    // in the order of KvValueType. Inserting a value in the middle of the enum means inserting its
    // name at the same place here.
    static const std::array<std::string, 16> table{
        "boolean", "integer", "decimal",  "cell",   "partsColor", "color", "shader",    "vertex",
        "user",    "signal",  "instance", "effect", "deform",     "audio", "texchange", "num",
    };
    return table;
}

const std::array<std::string, 2>& blendTargetNames()
{
    static const std::array<std::string, 2> table{"whole", "vertex"};
    return table;
}

// Builds the table and the map before main, as the rest of the program expects.
const KvAttributeConst sAttributeConst;
} // namespace

KvAttributeConst::KvAttributeConst()
{
    tags();
    fillTagMap(); // the kinds are already there: emplace keeps them
}

const KvAttributeTraits* KvAttributeConst::get(int kind)
{
    // Only 0 to 48 are valid indexes. The invalid kind is -1 and must be sorted out by the caller
    // beforehand, as KvToString does.
    KV_ASSERT_RANGE(kind, 0, kKindCount);
    return &table()[static_cast<size_t>(kind)];
}

const KvAttributeTraits* KvAttributeConst::get(const std::string& tag)
{
    // Tested before the map, which has no such tag, so that a deliberately stored "invalid" does
    // not cause the warning below.
    if (tag == invalidKindName())
        return &invalidTraits();
    if (const KvAttributeTraits* found = getPtr(tag))
        return found;
    // An unknown tag still yields a record, so callers can use the result without a null check;
    // they recognise the failure by its kind being invalid.
    KvLog(WRN, "Not found attrTrait:%s", tag.c_str());
    return &invalidTraits();
}

// The quiet lookup: null for an unknown tag, and also for "invalid", with nothing logged.
const KvAttributeTraits* KvAttributeConst::getPtr(const std::string& tag)
{
    const TagMap& map = tags();
    const auto it = map.find(tag);
    return it == map.end() ? nullptr : it->second;
}

// Matches are appended in ascending kind order and out is not emptied first, so repeated calls can
// collect the results of several predicates, duplicates included. pred must not be null.
void KvAttributeConst::enumerate(std::vector<KvAttributeKind>* out, KvAttributePred* pred)
{
    for (const KvAttributeTraits& row : table())
        if (pred->test(row))
            out->push_back(row.kind);
}

// As above, but a kind already in the set is not added twice.
void KvAttributeConst::enumerate(std::set<KvAttributeKind>* out, KvAttributePred* pred)
{
    for (const KvAttributeTraits& row : table())
        if (pred->test(row))
            out->insert(row.kind);
}

const std::string& KvToString(KvAttributeKind kind)
{
    if (kind == KvAttributeKind::invalid)
        return invalidKindName();
    return KvAttributeConst::get(static_cast<int>(kind))->tag;
}

// Out is written in every case: "ALPH" gives ALPH, while a misspelt tag gives invalid and a line
// in the log.
void KvFromString(KvAttributeKind* out, const std::string& tag)
{
    *out = KvAttributeConst::get(tag)->kind;
}

const std::string& KvToString(KvValueType value)
{
    return KvEnumName(static_cast<int>(value), valueTypeNames());
}

void KvFromString(KvValueType* out, const std::string& name)
{
    *out = static_cast<KvValueType>(KvEnumValue(name, valueTypeNames()));
}

const std::string& KvToString(KvColorBlendTarget value)
{
    // Blend targets follow the same rule as value types: the position in the name table is the
    // enum value, so both must change together.
    return KvEnumName(static_cast<int>(value), blendTargetNames());
}

void KvFromString(KvColorBlendTarget* out, const std::string& name)
{
    *out = static_cast<KvColorBlendTarget>(KvEnumValue(name, blendTargetNames()));
}
