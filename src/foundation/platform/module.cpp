/*
 * Reads process ids and executable names from Linux, and converts UTF-8 to wide text. The name and
 * path functions resolve the /proc link of a process, widen it with StringToWString, and copy it
 * in upper case into the caller's buffer through copyUpper. A process whose link cannot be read
 * gives an empty path, so the buffer is zeroed and the count is 0.
 */
#include "foundation/platform/module.h"

#include <QChar>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::wstring executablePath(int pid)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", pid);
    char buffer[4096];
    // readlink writes no terminating zero, so the returned length bounds the text.
    const ssize_t n = ::readlink(link, buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return StringToWString(std::string(buffer, static_cast<size_t>(n)));
}

wchar_t upper(wchar_t c)
{
    const auto u = static_cast<char32_t>(c);
    if (u >= 0xD800 && u <= 0xDFFF) // half of a surrogate pair: no case
        return c;
    return static_cast<wchar_t>(QChar::toUpper(u));
}

[[noreturn]] void fail() { throw std::range_error("wstring_convert: from_bytes error"); }

size_t copyUpper(const std::wstring& text, size_t from, size_t to, wchar_t* dst,
                 size_t capacity)
{
    if (!dst || capacity == 0)
        return 0;
    std::memset(dst, 0, capacity * sizeof(wchar_t));
    size_t n = 0;
    // The test n + 1 < capacity keeps the last element zero as the terminator: capacity 4 holds
    // three characters.
    for (size_t i = from; i < to && n + 1 < capacity; ++i)
        dst[n++] = upper(text[i]);
    return n;
}
} // namespace

int KvModule::GetPid() { return static_cast<int>(::getpid()); }

uint64_t KvModule::GetTid()
{
    const long tid = ::syscall(SYS_gettid);
    return tid > 0 ? static_cast<uint64_t>(tid) : 0;
}

size_t KvModule::GetProcessName(int pid, wchar_t* dst, size_t capacity)
{
    const std::wstring path = executablePath(pid);
    const size_t slash = path.find_last_of(L"/\\");
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    size_t end = path.size();
    const size_t dot = path.rfind(L'.');
    // /opt/v7.2/kelvora has its last dot before start, so the name stays whole; a leading dot, as
    // in .tool, does not begin an extension either.
    if (dot != std::wstring::npos && dot > start)
        end = dot;
    return copyUpper(path, start, end, dst, capacity);
}

size_t KvModule::GetProcessName(wchar_t* dst, size_t capacity)
{
    return GetProcessName(GetPid(), dst, capacity);
}

size_t KvModule::GetProcessPath(int pid, wchar_t* dst, size_t capacity)
{
    const std::wstring path = executablePath(pid);
    return copyUpper(path, 0, path.size(), dst, capacity);
}

void* KvModule::GetProcessEntryPoint(int) { return nullptr; }

std::wstring StringToWString(const std::string& utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;) {
        const unsigned char b = p[i];
        char32_t cp = 0;
        size_t extra = 0;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            extra = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            extra = 3;
        } else {
            fail();
        }
        // i is below size here, so size - i - 1 cannot wrap; it is the number of bytes left after
        // the lead byte.
        if (extra > size - i - 1)
            fail();
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                fail();
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, encoded surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            fail();
        // U+1F600 less 0x10000 is 0xF600, giving the pair D83D DE00, although wchar_t on Linux
        // could hold the code point whole.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}
