/*
 * Packs strings and keyframes into flat byte records and reads them back. Each write has a read
 * that takes the same fields in the same order, so a change to one needs the same change in the
 * other. The forms that take a raw pointer wrap it in a byte stream and call the stream forms, so
 * both share one layout.
 */
#include "model/clipboard/binaryio.h"

#include "model/clipboard/bytestream.h"

#include "foundation/values/curve.h"
#include "model/anim/keyframe.h"

#include <cstring>
#include <memory>

namespace {
// Counts up to the first zero byte, as ReadString keeps nothing after one.
size_t textBytes(const std::string& text) { return std::strlen(text.c_str()); }

void writeCurve(KvByteWriter& out, const KvCurve& c)
{
    out.zeros(8);
    out.f32(c.startTime);
    out.f32(c.startValue);
    out.f32(c.endTime);
    out.f32(c.endValue);
    out.f32(c.startKeyTime);
    out.f32(c.endKeyTime);
    out.flag(c.hasPrevEndHandle);
    out.zeros(3);
    out.f32(c.prevEndTime);
    out.f32(c.prevEndValue);
    out.flag(c.syncStartEnd);
    out.zeros(3);
    out.zeros(8);
}

void readCurve(KvByteReader& in, KvCurve& c)
{
    in.skip(8);
    c.startTime = in.f32();
    c.startValue = in.f32();
    c.endTime = in.f32();
    c.endValue = in.f32();
    c.startKeyTime = in.f32();
    c.endKeyTime = in.f32();
    c.hasPrevEndHandle = in.flag();
    in.skip(3);
    c.prevEndTime = in.f32();
    c.prevEndValue = in.f32();
    c.syncStartEnd = in.flag();
    in.skip(3);
    in.skip(8);
}
} // namespace

void KvBinaryIO::WriteString(KvByteWriter& out, const std::string& text)
{
    const size_t n = textBytes(text);
    out.i32(static_cast<int32_t>(n));
    // The cast to unsigned keeps bytes above 127 from being sign-extended: 0xE9 goes out as 233,
    // where 0xFFFFFFE9 would be refused by ReadString.
    for (size_t i = 0; i < n; ++i)
        out.u32(static_cast<unsigned char>(text[i]));
}

bool KvBinaryIO::ReadString(KvByteReader& in, std::string& text)
{
    const int32_t n = in.count(4);
    if (n < 0)
        return false;
    std::string read;
    bool ended = false;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t unit = in.u32();
        if (unit > 255) {
            in.fail();
            return false;
        }
        // Units after a zero are still read, so the reader ends at the next field, but they are
        // not kept.
        if (unit == 0)
            ended = true;
        if (!ended)
            read.push_back(static_cast<char>(unit));
    }
    // Assigned only after every unit was accepted, so a refused string leaves text as it was.
    text = std::move(read);
    return in.ok();
}

int KvBinaryIO::GetStringSize(const std::string& text)
{
    // "ab" takes 4 + 4 x 2 = 12 bytes.
    return 4 + 4 * static_cast<int>(textBytes(text));
}

int KvBinaryIO::WriteString(const std::string& text, void* dst)
{
    KvByteWriter out(dst);
    WriteString(out, text);
    return out.pos();
}

int KvBinaryIO::ReadString(std::string& text, const void* src, int avail)
{
    KvByteReader in(src, avail);
    return ReadString(in, text) ? in.pos() : -1;
}

void KvBinaryIO::WriteKey(KvByteWriter& out, const KvKeyframe& key)
{
    out.i32(key.time);
    out.i32(static_cast<int32_t>(key.ipType));
    writeCurve(out, key.curve);
    WriteValue(out, key.value);
}

KvKeyframe* KvBinaryIO::ReadKey(KvByteReader& in, int valueSize)
{
    auto key = std::make_unique<KvKeyframe>();
    key->time = in.i32();
    // A type no type has is damage, not a key this editor cannot read: the whole payload goes.
    if (!KvInterpolationTypeOf(in.i32(), &key->ipType)) {
        in.fail();
        return nullptr;
    }
    readCurve(in, key->curve);
    const bool read = ReadValue(key->value, in.here(), valueSize) >= 0;
    in.skip(valueSize);
    return read && in.ok() ? key.release() : nullptr;
}
