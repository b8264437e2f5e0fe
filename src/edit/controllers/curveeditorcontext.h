#pragma once
// What the curve editor showed, kept with an undo step so undo and redo bring it back. The
// curve editor fills and applies it; the undo context only keeps it.

#include "model/attr/attributekind.h"

#include <set>
#include <tuple>
#include <vector>

class KvPart;

class CurveEditorContext {
public:
    virtual ~CurveEditorContext() = default;
    KvPart* part = nullptr;
    int attributeKind = -1;
    int frame = -1;
    std::set<std::tuple<KvPart*, KvAttributeKind, int>> keySelection;
    std::vector<KvPart*> parts;
};
