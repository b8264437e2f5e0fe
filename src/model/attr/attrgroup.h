#pragma once
// The named attribute groups of the curve editor and the kinds a part of a given type may
// carry.

#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class KvProject;

struct KvAttrGroup {
    explicit KvAttrGroup(std::string groupName)
        : name(std::move(groupName)), captionKey("AttributeGroup" + name)
    {
    }

    std::string name;
    std::string captionKey; // UI text id of the caption
    std::vector<KvAttributeKind> attrs;
};

// Filled on the first call; the curve editor calls it from the GUI thread.
const std::vector<KvAttrGroup>& KvGetAttrGroups();
// Searches the list as it is: null for every kind until KvGetAttrGroups has run.
const KvAttrGroup* KvGetAttrGroupOf(KvAttributeKind kind);

// Whether a part of the type may carry the kind. The edit controllers own that table and
// register it at start-up; until then no kind is available.
using KvCanSetAttributeFunc = std::function<bool(KvPartType, KvAttributeKind)>;
KvCanSetAttributeFunc KvSetCanSetAttributeHook(KvCanSetAttributeFunc func);

// Kinds 0..42 the part type may carry, without the ones a version-4 project lacks.
void KvGetAvailableAttrsForPartType(KvPartType partType, bool strictV4,
                                    std::vector<KvAttributeKind>* out);
// The default keys of a new part: the project's "defaultSetAttributes" in their order, kept
// when the target player allows them and the part type may carry them. allowed is the
// project's table of allowed kinds: it ends at -1 or after 49 entries; null allows nothing.
// out is not emptied.
void KvOmitUnavailableAttrs(bool strictV4, const std::deque<KvAttributeKind>& defaultSetAttributes,
                            const KvAttributeKind* allowed, KvPartType partType,
                            std::deque<KvAttributeKind>* out);
// The same from the project's settings ("strictVer4", "defaultSetAttributes") and its table
// of the kinds its target player allows; without a project nothing is allowed.
void KvOmitUnavailableAttrs(KvProject* project, KvPartType partType,
                            std::deque<KvAttributeKind>* out);
