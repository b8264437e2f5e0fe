#pragma once
// The bare key-list look-up that the evaluation benchmarks measure against: every list of a
// part animation evaluated at a frame by its value type, and nothing else. Lists of other
// value types than decimal and integer are read as booleans, as the benchmarks key them.

#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"

#include <benchmark/benchmark.h>

inline void evaluatePartAnime(const KvPartAnime& partAnime, int frame)
{
    KvAttrKeyList::prefetch(partAnime.keyLists().data(), partAnime.keyLists().size(), frame);
    for (const KvAttrKeyList* list : partAnime.keyLists()) {
        switch (KvAttributeConst::get(list->attrKind())->valueType) {
        case KvValueType::decimal: {
            float v = 0;
            benchmark::DoNotOptimize(*list->value(frame, &v));
            break;
        }
        case KvValueType::integer: {
            int v = 0;
            benchmark::DoNotOptimize(*list->value(frame, &v));
            break;
        }
        default: {
            bool v = false;
            benchmark::DoNotOptimize(*list->value(frame, &v));
            break;
        }
        }
    }
}
