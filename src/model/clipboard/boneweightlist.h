#pragma once
// Copied bone weights of the mesh editor: a count and that many 32-bit weights. It lives
// here because the clipboard decodes it.

#include "model/clipboard/clipboardobject.h"

#include <cstdint>
#include <memory>

class KvBoneWeightList : public KvClipboardObject {
public:
    KvBoneWeightList() = default;
    explicit KvBoneWeightList(int32_t count);

    int GetSize() const override { return 4 + 4 * count; }
    int EncodeData(void* dst) const override;
    // Replaces the array.
    int DecodeData(const void* src, int size) override;

    int32_t count = 0;
    std::unique_ptr<int32_t[]> weights;
};
