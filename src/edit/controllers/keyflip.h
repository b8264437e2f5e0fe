#pragma once
// Reversing runs of keys in time, and the value-type helpers the reversal works with.

#include "edit/controllers/framecontrolselection.h"
#include "model/attr/attributekind.h"

#include <set>
#include <vector>

class KvAttrKeyList;
class KvAttrValue;
class KvPart;

// One run of frames of one attribute of one part.
struct FlipRegion {
    KvPart* part = nullptr;
    KvAttributeKind kind = KvAttributeKind::invalid;
    int startFrame = 0;
    // Inclusive.
    int endFrame = 0;
};

// Runs of consecutive frames per part, one region for each kind the part has keys of;
// locked parts and parts without keys add nothing.
void SetFlipRegionFromSelectedChartPart(std::vector<FlipRegion>& out,
                                        const std::set<KvFrameControlSelection::PartCell>* cells);
// Runs of consecutive frames per kind of the current part.
void SetFlipRegionFromSelectedChartAttr(std::vector<FlipRegion>& out,
                                        const std::set<KvFrameControlSelection::AttrCell>* cells);

// A key of the value at the frame through the attribute change (null value: what the list
// shows there). Nothing for audio and texture-change values.
void SetKeyframe(KvValueType type, const KvAttrKeyList* list, KvAttributeKind kind, KvPart* part,
                 int frame, const KvAttrValue* value);
// The list's value at the frame into value, which holds the type.
void GetKeyframe(KvValueType type, const KvAttrKeyList* list, KvAttributeKind kind, KvPart* part,
                 int frame, KvAttrValue* value);
// The type's default value, owned by the caller; null for audio and texture-change values.
KvAttrValue* CreateKeyframeValue(KvValueType type);

void FlipKeyframeFlipRegion(const FlipRegion* region);
// Each in order, without an undo group of its own.
void FlipKeyframeFlipRegions(const std::vector<FlipRegion>* regions);
