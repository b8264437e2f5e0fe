#pragma once
// The choice of the key optimiser: the attribute kinds whose keys it may remove. The
// optimiser's dialog keeps one for the whole run, so the last choice is offered again.

#include "model/attr/attributekind.h"

#include <set>
#include <string>

class KvKeyOptimizerParams {
public:
    // Every kind from CELL to TCHG.
    KvKeyOptimizerParams();
    virtual ~KvKeyOptimizerParams() = default;

    // "attrs:" and each kind's tag followed by a blank, in kind order: the undo log's line.
    virtual operator std::string() const;

    std::set<KvAttributeKind> attrs;
};
