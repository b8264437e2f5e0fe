/*
 * Writes and reads bone weights as a count and that many 32-bit numbers; three weights take 16
 * bytes.
 */
#include "model/clipboard/boneweightlist.h"

#include "model/clipboard/bytestream.h"

// The array is sized from the member count, which must stay declared before weights to be set
// first.
KvBoneWeightList::KvBoneWeightList(int32_t n)
    : count(n > 0 ? n : 0), weights(std::make_unique<int32_t[]>(static_cast<size_t>(count)))
{
}

int KvBoneWeightList::EncodeData(void* dst) const
{
    KvByteWriter out(dst);
    out.i32(count);
    for (int32_t i = 0; i < count; ++i)
        out.i32(weights[i]);
    return out.pos();
}

int KvBoneWeightList::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    const int32_t n = in.count(4);
    if (n < 0)
        return -1;
    // Filled aside, so a refused count leaves the old weights.
    auto read = std::make_unique<int32_t[]>(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        read[i] = in.i32();
    count = n;
    weights = std::move(read);
    return in.pos();
}
