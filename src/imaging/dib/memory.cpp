#include "imaging/dib/memory.h"
#include "imaging/dib/dnierr.h"

#include <cstdlib>
#include <cstring>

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
