#pragma once
// Copied curve parameters: per key its interpolation type and its two handles relative to
// the segment to the next key. The edit controller fills and reads it; it lives here because
// the clipboard decodes it.

#include "foundation/interp/interpolation.h"
#include "model/clipboard/clipboardobject.h"

#include <cstdint>
#include <memory>

class KvCurveParamList : public KvClipboardObject {
public:
    struct Record {
        KvInterpolationType ipType = KvInterpolationType::none;
        // Handle length over the distance to the next key, and handle angle minus the angle
        // to the next key (radians); 0 unless the type uses curve handles.
        double startLength = 0;
        double startAngle = 0;
        double endLength = 0;
        double endAngle = 0;
    };
    static constexpr int kRecordSize = 40;

    KvCurveParamList() = default;
    explicit KvCurveParamList(int32_t count);

    int GetSize() const override;
    int EncodeData(void* dst) const override;
    int DecodeData(const void* src, int size) override;

    int32_t count = 0;
    std::unique_ptr<Record[]> records;
};
