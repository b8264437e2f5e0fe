#include "model/clipboard/binaryio.h"

#include "model/clipboard/bytestream.h"

#include <cstring>

namespace {
size_t textBytes(const std::string& text) { return std::strlen(text.c_str()); }
} // namespace

void KvBinaryIO::WriteString(KvByteWriter& out, const std::string& text)
{
    const size_t n = textBytes(text);
    out.i32(static_cast<int32_t>(n));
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
        if (unit == 0)
            ended = true;
        if (!ended)
            read.push_back(static_cast<char>(unit));
    }
    text = std::move(read);
    return in.ok();
}

int KvBinaryIO::GetStringSize(const std::string& text)
{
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
