#include "imaging/dib/memory.h"
#include "imaging/dib/dnierr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void dnimg::error_abort(int32_t code) { throw DNIERR{code}; }

void* dnialloc(size_t size) { return std::calloc(size ? size : 1, 1); }

bool dniMemAlloc(void** block, size_t size)
{
    if (!block)
        return false;
    std::free(*block);
    *block = dnialloc(size);
    return *block != nullptr;
}

void dnifree(void* block) { std::free(block); }

void* dniresize(void* block, size_t size) { return std::realloc(block, size ? size : 1); }

// The pages of a big new image mapped in one call: one fault a page, which a decoder would
// take one by one, costs more than the decode of a simple format. Where the system cannot,
// the pages fault in as they are written.
void dniMapPages(void* bits, size_t size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr size_t kWorthIt = size_t(1) << 20;
    if (size < kWorthIt)
        return;
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(bits) + page - 1) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(bits) + size) & ~(page - 1);
    if (last <= first)
        return;
#if defined(MADV_HUGEPAGE)
    // Where the system hands out huge pages on request, the whole 2 MiB blocks inside the
    // image take one fault each instead of 512.
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t hugeFirst = (first + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t hugeLast = last & ~(kHuge - 1);
    if (hugeLast > hugeFirst)
        ::madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_HUGEPAGE);
#endif
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)bits;
    (void)size;
#endif
}

void dniMemFree(void** block)
{
    if (!block)
        return;
    std::free(*block);
    *block = nullptr;
}

char* dnistrcat(char* destination, const char* source)
{
    if (destination && source)
        std::strcat(destination, source);
    return destination;
}

int32_t dnistrcpy_s(char* destination, size_t size, const char* source)
{
    if (!destination)
        return DNISTR_EINVAL;
    if (source && size >= std::strlen(source) + 1) {
        std::memcpy(destination, source, std::strlen(source) + 1);
        return DNISTR_OK;
    }
    if (size > 0)
        destination[0] = '\0';
    return source ? DNISTR_ERANGE : DNISTR_EINVAL;
}

int32_t dnistrcat_s(char* destination, size_t size, const char* source)
{
    if (!destination)
        return DNISTR_EINVAL;
    if (!source) {
        destination[0] = '\0';
        return DNISTR_EINVAL;
    }
    const size_t have = std::strlen(destination);
    const size_t add = std::strlen(source);
    if (size != 0 && size >= have + add + 1) {
        std::memcpy(destination + have, source, add + 1);
        return DNISTR_OK;
    }
    destination[0] = '\0';
    return DNISTR_ERANGE;
}
