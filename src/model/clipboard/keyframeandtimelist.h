#pragma once
// Keys copied in the timeline: row by row (one row per part), each key with its attribute
// kind and its frame relative to the start of the copied range, and the list's byte form.
// The list owns every keyframe its entries point to.

#include "model/attr/attributekind.h"
#include "model/clipboard/clipboardobject.h"

#include <cstdint>
#include <vector>

class KvKeyframe;

class KvKeyframeAndTime {
public:
    KvKeyframeAndTime(KvAttributeKind kind_, KvKeyframe* keyframe_, int32_t time_)
        : kind(kind_), keyframe(keyframe_), time(time_)
    {
    }
    virtual ~KvKeyframeAndTime() = default;

    // invalid for an entry that holds no key.
    KvAttributeKind kind;
    // Not owned by the entry; may be null.
    KvKeyframe* keyframe;
    int32_t time;
};

class KvKeyframeAndTimeList : public KvClipboardObject {
public:
    KvKeyframeAndTimeList() = default;
    ~KvKeyframeAndTimeList() override;
    KvKeyframeAndTimeList(const KvKeyframeAndTimeList&) = delete;
    KvKeyframeAndTimeList& operator=(const KvKeyframeAndTimeList&) = delete;

    // Rows, keys and frame length with duplicated keyframes (row steps stay empty); the
    // caller owns it.
    KvKeyframeAndTimeList* duplicate() const;

    // Only entries whose keyframe holds a value that packs are written; the counts say how
    // many follow.
    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // An entry whose value cannot be read is dropped; a count or size that does not fit in
    // size bytes, a kind outside the known ones, a key outside the copied range or a negative
    // row step refuses the whole form.
    int DecodeData(const void* src, int size) override;

    std::vector<std::vector<KvKeyframeAndTime>> rows;
    std::vector<KvKeyframeAndTime> keys;
    // Per row: visible timeline rows that pasting moves down from the previous row's target.
    std::vector<int32_t> rowSteps;
    // Width of the copied range in frames.
    int32_t frameLength = 0;

private:
    int write_(void* dst) const;
    void deleteKeys_();
};
