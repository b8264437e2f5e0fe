#pragma once
// A fold of every bit of every key a pack holds, for tests that a file loads to the same model
// whichever way it is read.

#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace packtest {

struct Fold {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    void add(int32_t v) { bytes(&v, sizeof v); }
    void add(float v) { add(std::bit_cast<int32_t>(v)); }
    void add(const std::string& s)
    {
        add(int32_t(s.size()));
        bytes(s.data(), s.size());
    }
};

// Every bit of every key the pack holds, in the pack's own order.
inline uint64_t foldOf(const KvAnimePack& pack)
{
    Fold f;
    f.add(int32_t(pack.model()->partsCount()));
    for (const auto& [name, animation] : pack.animes()) {
        f.add(name);
        f.add(animation->settings.frameCount);
        // By part name: the animation orders its part animations by address.
        std::map<std::string, const KvPartAnime*> byName;
        for (const auto& [part, partAnime] : animation->partAnimeDic())
            byName[part ? part->name() : std::string("?")] = partAnime;
        for (const auto& [partName, partAnime] : byName) {
            f.add(partName);
            for (const auto& [kind, list] : partAnime->attrKeyListDic()) {
                f.add(int32_t(kind));
                std::vector<KvKeyframe*> keys;
                list->enumKeys(&keys, INT_MIN, INT_MAX);
                f.add(int32_t(keys.size()));
                for (const KvKeyframe* key : keys) {
                    f.add(key->time);
                    f.add(int32_t(key->ipType));
                    f.add(key->curve.startTime);
                    f.add(key->curve.startValue);
                    f.add(key->curve.endTime);
                    f.add(key->curve.endValue);
                    f.add(int32_t(key->curve.syncStartEnd));
                    f.add(key->easingRate);
                    const KvAttrValue* v = key->value;
                    f.add(int32_t(v ? v->valueType : KvValueType::invalid));
                    if (!v)
                        continue;
                    switch (v->valueType) {
                    case KvValueType::boolean:
                        f.add(int32_t(static_cast<const KvTAttrValue<bool>*>(v)->value));
                        break;
                    case KvValueType::integer:
                        f.add(static_cast<const KvTAttrValue<int32_t>*>(v)->value);
                        break;
                    case KvValueType::decimal:
                        f.add(static_cast<const KvTAttrValue<float>*>(v)->value);
                        break;
                    default:
                        f.add(v->ToString());
                        break;
                    }
                }
            }
        }
    }
    return f.h;
}

} // namespace packtest
