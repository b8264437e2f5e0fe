#pragma once
// The image library's allocator and bounded string copies. Every block the library hands
// out comes from dnialloc and is freed with dnifree or dniMemFree.

#include <cstddef>
#include <cstdint>

// A zero-filled block of at least 1 byte, or null.
void* dnialloc(size_t size);
// Frees the block *block holds (null allowed), then stores a new zero-filled block of at
// least 1 byte there. False when block is null or the allocation failed (*block is null).
bool dniMemAlloc(void** block, size_t size);
void dnifree(void* block);
// The block at a new size, its first bytes kept (bytes beyond the old size are not
// cleared); null when the allocation failed, the block then staying as it was.
void* dniresize(void* block, size_t size);
// Frees *block and sets it to null; a null address does nothing.
void dniMemFree(void** block);
// Maps the pages of a big new block before it is written, in one call (huge pages where
// the system gives them on request); smaller blocks, and systems that cannot, fault their
// pages in as they are written.
void dniMapPages(void* bits, size_t size);

template <class T>
inline bool dniMemAlloc(T** block, size_t size)
{
    void* p = *block;
    const bool ok = dniMemAlloc(&p, size);
    *block = static_cast<T*>(p);
    return ok;
}
template <class T>
inline void dniMemFree(T** block)
{
    if (!block)
        return;
    dnifree(*block);
    *block = nullptr;
}

// Results of the bounded copies: 0, or the platform's EINVAL and ERANGE.
enum : int32_t { DNISTR_OK = 0, DNISTR_EINVAL = 22, DNISTR_ERANGE = 34 };

char* dnistrcat(char* destination, const char* source);
// A text that does not fit empties the destination, so a cut path is never used.
int32_t dnistrcpy_s(char* destination, size_t size, const char* source);
int32_t dnistrcat_s(char* destination, size_t size, const char* source);
