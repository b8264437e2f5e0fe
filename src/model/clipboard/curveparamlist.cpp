/*
 * Turns a list of curve records into bytes and back; the size, the writer and the reader must
 * agree on one layout.
 */
#include "model/clipboard/curveparamlist.h"

#include "model/clipboard/bytestream.h"

KvCurveParamList::KvCurveParamList(int32_t n)
    : count(n > 0 ? n : 0), records(std::make_unique<Record[]>(static_cast<size_t>(count)))
{
}

int KvCurveParamList::GetSize() const { return 4 + kRecordSize * count; }

int KvCurveParamList::EncodeData(void* dst) const
{
    KvByteWriter out(dst);
    out.i32(count);
    for (int32_t i = 0; i < count; ++i) {
        const Record& r = records[i];
        out.i32(static_cast<int32_t>(r.ipType));
        // The type (4 bytes), this gap (4) and four doubles (32) make up the 40 bytes of a record.
        out.zeros(4);
        out.f64(r.startLength);
        out.f64(r.startAngle);
        out.f64(r.endLength);
        out.f64(r.endAngle);
    }
    return out.pos();
}

int KvCurveParamList::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    const int32_t stored = in.i32();
    const int32_t n = stored > 0 ? stored : 0;
    // Multiplied in 64 bits, because a damaged count times 40 can exceed the 32-bit range, and
    // checked before anything is allocated.
    if (!in.need(int64_t(n) * kRecordSize))
        return -1;
    auto read = std::make_unique<Record[]>(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        Record& r = read[i];
        // A type no type has refuses the whole list, as damage does.
        if (!KvInterpolationTypeOf(in.i32(), &r.ipType))
            return -1;
        in.skip(4);
        r.startLength = in.f64();
        r.startAngle = in.f64();
        r.endLength = in.f64();
        r.endAngle = in.f64();
    }
    // Members change only once every record is read, so a refused form leaves the old list intact.
    count = n;
    records = std::move(read);
    return in.pos();
}
