#pragma once
// What one attribute change names: which attribute kinds, which parts and which frames, and
// what happens at each target (a per-frame predicate, a rewrite of existing keys, a new value
// computed by a value predicate, with keys created where allowed). Callers fill a record and
// hand it to KvModelController::ChangeAttributeEx.

#include "foundation/memory/inlinelist.h"
#include "foundation/values/vector.h"
#include "model/attr/attributekind.h"

#include <cstdint>
#include <vector>

class KvAttrKeyList;
class KvAttrValue;
class KvKeyframe;
class KvPart;
class KvPartAnime;
struct KvChangeAttributeParams;

enum KvAttrTarget : int32_t {
    CurrentAttr = 0,
    ListedAttrs = 1,
    SelectedAttrs = 2,
    InterpolatableAttrs = 3,
    AllAttrs = 4,
};

enum KvPartTarget : int32_t {
    CurrentPart = 0,
    ListedParts = 1,
    TreeParts = 2,
    AutoParts = 3,
};

enum KvTimeTarget : int32_t {
    CurrentTime = 0,
    TimeRange = 1,
    ListedTimes = 2,
    RulerTimes = 3,
    SelectedTimes = 4,
    AutoTimes = 5,
    KeyTimes = 6,
};

// Whether a part takes part in the change.
class KvPartFilter {
public:
    virtual bool operator()(KvPart* part) const = 0;

protected:
    ~KvPartFilter() = default;
};

// The key a key predicate rewrites, for a frame.
class KvKeyframeFinder {
public:
    virtual KvKeyframe* operator()(const KvAttrKeyList& list, int frame) const = 0;

protected:
    ~KvKeyframeFinder() = default;
};

class KvKeyframeFinderEqual final : public KvKeyframeFinder {
public:
    KvKeyframe* operator()(const KvAttrKeyList& list, int frame) const override;
};
class KvKeyframeFinderLeftEqual final : public KvKeyframeFinder {
public:
    KvKeyframe* operator()(const KvAttrKeyList& list, int frame) const override;
};
class KvKeyframeFinderLeft final : public KvKeyframeFinder {
public:
    KvKeyframe* operator()(const KvAttrKeyList& list, int frame) const override;
};
class KvKeyframeFinderRight final : public KvKeyframeFinder {
public:
    KvKeyframe* operator()(const KvAttrKeyList& list, int frame) const override;
};
extern const KvKeyframeFinderEqual KvKeyframeFinder_equal;
extern const KvKeyframeFinderLeftEqual KvKeyframeFinder_leftEqual;
extern const KvKeyframeFinderLeft KvKeyframeFinder_left;
extern const KvKeyframeFinderRight KvKeyframeFinder_right;

// Rewrites newKey, a copy of oldKey; the frame must stay. The working record is given for the
// predicates that read it (the interpolation type).
class KvKeyPredicate {
public:
    virtual void operator()(KvKeyframe* newKey, const KvKeyframe* oldKey,
                            const KvChangeAttributeParams& params) const = 0;

protected:
    ~KvKeyPredicate() = default;
};

// Sets the copy's interpolation type to the record's ipType.
class KvKeyPredicateChangeIpType final : public KvKeyPredicate {
public:
    void operator()(KvKeyframe* newKey, const KvKeyframe* oldKey,
                    const KvChangeAttributeParams& params) const override;
};
extern const KvKeyPredicateChangeIpType KvKeyPredicate_changeIpType;

using KvPartTimePredicate = void (*)(KvPart* part, int frame, const KvChangeAttributeParams& params);
// newValue starts as a copy of the key's value; all three hold the attribute's value type.
using KvAttrValuePredicate = void (*)(KvAttrValue* newValue, const KvAttrValue* oldValue,
                                      const KvAttrValue* operand);

void KvAttrValuePredicate_set(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand);
void KvAttrValuePredicate_add(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand);
void KvAttrValuePredicate_mul(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand);
void KvAttrValuePredicate_div(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand);

// Adds a key of the first listed kind (kind -1: the part type's default keys) at the frame.
void KvPartTimePredicate_addKey(KvPart* part, int frame, const KvChangeAttributeParams& params);
// Removes the key of the first listed kind (none listed, or -1: every key) at the frame.
void KvPartTimePredicate_removeKey(KvPart* part, int frame, const KvChangeAttributeParams& params);

struct KvChangeAttributeParams {
    // The operand: a bool, an int, a float, or the value object of the attribute's type.
    union Value {
        bool b;
        int32_t i;
        float f;
        const void* p;
    };

    // Written out, each member set once: the implicit one cleared the whole record first
    // with a block store that costs more than the record's own stores.
    KvChangeAttributeParams() {}

    // Most edits name one kind: kept in place, the record allocates nothing for it.
    using Kinds = KvInlineList<KvAttributeKind, 4>;

    int32_t attrTarget = ListedAttrs;
    Kinds attrs;
    bool allWhenUnselected = false;
    int32_t partTarget = CurrentPart;
    std::vector<KvPart*> parts;
    int32_t timeTarget = CurrentTime;
    std::vector<int32_t> times;
    int32_t startTime = -1;
    int32_t endTime = -1;
    bool includeCurrentTime = false;
    bool auxFlag = false;
    const KvPartFilter* partFilter = nullptr;
    bool createKey = false;
    const KvKeyframeFinder* keyFinder = nullptr;
    KvPartTimePredicate partTimePredicate = nullptr;
    const KvKeyPredicate* keyPredicate = nullptr;
    KvAttrValuePredicate valuePredicate = nullptr;
    int32_t ipType = 0;
    Value value{};
};

// The edit behind KvPart_ChangeAttributeChild: amount added to every key of the kind on the
// part and its following siblings.
void KvChangeAttributeChild_(KvAttributeKind kind, float amount, KvPart* part);

// The typed change of the record's first listed kind on one part animation at the frame, the
// operand read by the kind's value type.
void changeAttributeEx_(KvPartAnime* partAnime, int frame, const KvChangeAttributeParams& params);
// KvModelController::ChangeAttribute of a decimal on the part animation's part in its animation.
void KvChangeDecimalAttributeIn_(KvPartAnime* partAnime, KvAttributeKind kind, float value,
                                 bool createKey, int frame, KvAttrValuePredicate predicate);

// The keys of listed kinds on listed part animations, each rewritten by the key predicate
// and/or given a value computed by the value predicate from the operand.
struct KvChangeAttributeWithPartAnimesParams {
    std::vector<KvPartAnime*> partAnimes;
    std::vector<KvAttributeKind> attrs;
    const KvKeyPredicate* keyPredicate = nullptr;
    KvAttrValuePredicate valuePredicate = nullptr;
    KvChangeAttributeParams::Value value{};
};

// The position keys of listed part animations, moved by delta in each part's own space.
struct KvChangePositionWithPartAnimesParams {
    std::vector<KvPartAnime*> partAnimes;
    const KvKeyPredicate* keyPredicate = nullptr;
    KvAttrValuePredicate valuePredicate = nullptr;
    KvVector2 delta;
};
