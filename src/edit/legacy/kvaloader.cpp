/*
 * Turns a binary motion stream of little-endian fields into a KVAL_DATA tree of parts and keyframe
 * arrays. kvaLoadFile drives it: open, check the header, allocate the parts, then read tag after
 * tag until the stream ends, and last resolve inherited succeed values. Readers share one
 * KVAL_FILE whose eof and error flags stick, so most of them return zeros after a failure and
 * leave it to a later flag check to notice. Byte budgets passed as remaining or left keep each
 * reader inside its tag. The caller owns the result and releases it with kvaDataFree.
 */
#include "edit/legacy/kvaloader.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"

#include <cstdlib>
#include <cstring>

// ---- memory

void* kvaAlloc(size_t size) { return size ? calloc(1, size) : nullptr; }

// Counterpart of kvaAlloc, whose blocks come from calloc; null is accepted.
void kvaFree(void* block) { free(block); }

// Frees the block and clears the caller's pointer, so a second call on the same pointer does
// nothing.
void kvaSafeFree(void** block)
{
    if (!block)
        return;
    free(*block);
    *block = nullptr;
}

void kvaSetZeroMemory(void* block, size_t size)
{
    if (block && size)
        memset(block, 0, size);
}

void kvaMemCpy(void* destination, const void* source, size_t size)
{
    if (destination && source && size)
        memcpy(destination, source, size);
}

namespace {

// Gives n zeroed records plus one spare zeroed record behind them, so n = 3 allocates 4. The
// counts stored beside the arrays leave the spare out. Zero or a negative n gives null, which a
// caller cannot tell from a failed allocation.
template <class T>
T* allocRecords(int32_t n)
{
    if (n <= 0)
        return nullptr;
    return static_cast<T*>(kvaAlloc(sizeof(T) * (size_t(n) + 1)));
}

// Takes the pointer by reference so that it is null afterwards; cleanup can then run more than
// once on the same part.
template <class T>
void freeArray(T*& block)
{
    kvaFree(block);
    block = nullptr;
}

} // namespace

KVAL_KEYFRAMEDATA* kvaAllocKeyFrameData(int32_t n) { return allocRecords<KVAL_KEYFRAMEDATA>(n); }
KVAL_KEYFRAMEPARAM* kvaAllocKeyFrameParam(int32_t n)
{
    return allocRecords<KVAL_KEYFRAMEPARAM>(n);
}
KVAL_KEYFRAMECOLOR* kvaAllocKeyFrameColor(int32_t n)
{
    return allocRecords<KVAL_KEYFRAMECOLOR>(n);
}
KVAL_KEYFRAMEPALETTE* kvaAllocKeyFramePalette(int32_t n)
{
    return allocRecords<KVAL_KEYFRAMEPALETTE>(n);
}
KVAL_KEYFRAMEVERTEX* kvaAllocKeyFrameVertex(int32_t n)
{
    return allocRecords<KVAL_KEYFRAMEVERTEX>(n);
}
KVAL_SOUNDKEY* kvaAllocSoundKey(int32_t n) { return allocRecords<KVAL_SOUNDKEY>(n); }
KVAL_USER_DATA* kvaAllocUserData(int32_t n) { return allocRecords<KVAL_USER_DATA>(n); }
KVAL_USER_DATASUB* kvaAllocUserDataSub(int32_t n) { return allocRecords<KVAL_USER_DATASUB>(n); }

// Starts from zeroed memory, so key pointers and counts begin empty, and sets defaults that
// kvaLoadFile replaces with the header's values. A partsNum of 0 gives a valid object without a
// parts array; a negative one gives null.
KVAL_DATA* kvaDataAlloc(int32_t partsNum)
{
    if (partsNum < 0)
        return nullptr;
    auto* data = static_cast<KVAL_DATA*>(kvaAlloc(sizeof(KVAL_DATA)));
    if (!data)
        return nullptr;
    data->denominator = 1000;
    data->baseTickTime = 30;
    if (partsNum > 0) {
        data->parts = static_cast<KVAL_PARTS*>(kvaAlloc(sizeof(KVAL_PARTS) * size_t(partsNum)));
        if (!data->parts) {
            kvaFree(data);
            return nullptr;
        }
        // Set once the array exists, so a count above zero implies that parts is not null.
        data->partsNum = partsNum;
    }
    return data;
}

// The key arrays hang off the parts, so they are released before the parts array that holds their
// pointers.
void kvaDataFree(KVAL_DATA* data)
{
    if (!data)
        return;
    if (data->parts) {
        for (int32_t i = 0; i < data->partsNum; ++i)
            kvaFreePartsKeyFrameData(&data->parts[i]);
        kvaFree(data->parts);
    }
    kvaFree(data);
}

// Empties a part without freeing the KVAL_PARTS itself, which lies inside the array owned by
// KVAL_DATA. Pointers and counts are reset together, so the part can be filled again.
void kvaFreePartsKeyFrameData(KVAL_PARTS* part)
{
    if (!part)
        return;
    freeArray(part->childIds);
    part->childNum = 0;
#define KVA_FREE_ATTRIBUTE(m, tag, T)                                                          \
    freeArray(part->m);                                                                        \
    part->m##Num = 0;
    KVA_FOR_EACH_KEY_ATTRIBUTE(KVA_FREE_ATTRIBUTE)
#undef KVA_FREE_ATTRIBUTE
    freeArray(part->udatSub);
}

// Gives the listed attributes room for keyNum zeroed keys each, all or nothing: the new arrays are
// collected in a temporary part, and the caller's part is touched only after the last allocation
// has worked. On failure it returns 0 and the part keeps its old keys.
int kvaAllocPartsKeyFrameData(KVAL_PARTS* part, int32_t childNum, int32_t keyNum)
{
    if (!part || keyNum <= 0 || childNum < 0)
        return 0;
    bool ok = true;
    int32_t* childIds = nullptr;
    if (childNum > 0) {
        // Held outside the temporary part, which is why the failure path frees it on its own.
        childIds = static_cast<int32_t*>(kvaAlloc(sizeof(int32_t) * size_t(childNum)));
        ok = childIds != nullptr;
    }
    KVAL_PARTS made{};
#define KVA_ALLOC_ATTRIBUTE(m, tag, T)                                                         \
    if (ok) {                                                                                  \
        made.m = allocRecords<T>(keyNum);                                                      \
        ok = made.m != nullptr;                                                                \
    }
    KVA_FOR_EACH_KEY_ATTRIBUTE(KVA_ALLOC_ATTRIBUTE)
#undef KVA_ALLOC_ATTRIBUTE
    if (ok) {
        made.udatSub = kvaAllocUserDataSub(keyNum);
        ok = made.udatSub != nullptr;
    }
    if (!ok) {
        kvaFree(childIds);
        kvaFreePartsKeyFrameData(&made);
        return 0;
    }
    // From here nothing can fail. The old arrays are released and the new ones change owner; the
    // temporary part has no destructor that would free them again.
    kvaFree(part->childIds);
    part->childIds = childIds;
    part->childNum = childNum;
#define KVA_TAKE_ATTRIBUTE(m, tag, T)                                                          \
    kvaFree(part->m);                                                                          \
    part->m = made.m;                                                                          \
    part->m##Num = keyNum;
    KVA_FOR_EACH_KEY_ATTRIBUTE(KVA_TAKE_ATTRIBUTE)
#undef KVA_TAKE_ATTRIBUTE
    kvaFree(part->udatSub);
    // Runs parallel to udat, one flag record per user-data key, so both need the same length.
    part->udatSub = made.udatSub;
    return 1;
}

// ---- the stream

KVAL_FILE* kvaOpen(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Only a regular file: a FIFO would wait for a writer for ever.
    FILE* fp = KvFile::openRegularFile(path);
    if (!fp)
        return nullptr;
    // Stays -1 if seeking or telling fails, which the next check treats like a failed open.
    int64_t size = -1;
    if (fseeko(fp, 0, SEEK_END) == 0)
        size = ftello(fp);
    if (size < 0 || fseeko(fp, 0, SEEK_SET) != 0) {
        fclose(fp);
        return nullptr;
    }
    // The zeroed block starts with eof and error clear. The size measured here stays fixed and is
    // what kvaGetBytesLeft measures against.
    auto* file = static_cast<KVAL_FILE*>(kvaAlloc(sizeof(KVAL_FILE)));
    if (!file) {
        fclose(fp);
        return nullptr;
    }
    file->fp = fp;
    file->size = size;
    return file;
}

// Closes the stream and frees the wrapper, so the pointer is invalid afterwards.
void kvaClose(KVAL_FILE* file)
{
    if (!file)
        return;
    if (file->fp)
        fclose(file->fp);
    kvaFree(file);
}

// In these three checks a null file counts as ended and failed, so loops that test them stop.
bool kvaCheckEof(const KVAL_FILE* file) { return !file || file->eof; }
bool kvaCheckError(const KVAL_FILE* file) { return !file || file->error; }
bool kvaCheckEofError(const KVAL_FILE* file) { return !file || file->eof || file->error; }

namespace {

// Reads length bytes, zero-filling what a set flag or a short read leaves.
bool readBytes(KVAL_FILE* file, void* buffer, size_t length)
{
    // Once a flag is set nothing more is read, even if bytes remain, until kvaSetFilePos clears
    // it. The buffer is zeroed instead, so callers never see uninitialised memory.
    if (!file || !file->fp || file->eof || file->error) {
        if (buffer)
            memset(buffer, 0, length);
        return false;
    }
    const size_t got = fread(buffer, 1, length, file->fp);
    if (got == length)
        return true;
    // Keeps the bytes that did arrive and zeroes the rest: 3 of 4 bytes read leaves the fourth at
    // 0. The flag then records whether a read error or the end of the file was the cause.
    memset(static_cast<uint8_t*>(buffer) + got, 0, length - got);
    if (ferror(file->fp))
        file->error = 1;
    else
        file->eof = 1;
    return false;
}

} // namespace

// A 0 may be a real byte or a failed read; the flags tell them apart. The same holds for the word
// and dword readers.
uint32_t kvaGetByte(KVAL_FILE* file)
{
    uint8_t b[1];
    return readBytes(file, b, 1) ? b[0] : 0;
}

// Builds the value from the low byte up, independent of the machine's byte order: bytes 34 12 in
// hex give 0x1234.
uint32_t kvaGetWord(KVAL_FILE* file)
{
    uint8_t b[2];
    return readBytes(file, b, 2) ? uint32_t(b[0]) | uint32_t(b[1]) << 8 : 0;
}

uint32_t kvaGetDword(KVAL_FILE* file)
{
    uint8_t b[4];
    if (!readBytes(file, b, 4))
        return 0;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The result comes from the flags, so false means that the buffer is at least partly zero fill, or
// that no buffer was given.
bool kvaGetData(KVAL_FILE* file, void* buffer, uint32_t length)
{
    if (!buffer)
        return false;
    readBytes(file, buffer, length);
    return !kvaCheckEofError(file);
}

int64_t kvaGetFilePos(const KVAL_FILE* file)
{
    if (!file || !file->fp)
        return -1;
    return ftello(file->fp);
}

// Yields 0 for an unknown position as well as at the end, so size checks against it refuse rather
// than pass.
int64_t kvaGetBytesLeft(const KVAL_FILE* file)
{
    const int64_t pos = kvaGetFilePos(file);
    if (pos < 0 || pos >= file->size)
        return 0;
    return file->size - pos;
}

bool kvaSkipData(KVAL_FILE* file, uint32_t count)
{
    if (!file || !file->fp)
        return false;
    if (count == 0)
        return true;
    // Seeking past the end succeeds in stdio, so the count is compared with the known size first.
    // Without this a cut file would look complete until the next read.
    if (int64_t(count) > kvaGetBytesLeft(file)) {
        fseeko(file->fp, 0, SEEK_END);
        file->eof = 1;
        return false;
    }
    if (fseeko(file->fp, off_t(count), SEEK_CUR) != 0) {
        file->error = 1;
        return false;
    }
    return true;
}

// Moves to an absolute position and clears both flags, which makes reading possible again after an
// end of file. A failed seek leaves the flags as they were.
int kvaSetFilePos(KVAL_FILE* file, int64_t position)
{
    if (!file || !file->fp || position < 0 || fseeko(file->fp, off_t(position), SEEK_SET) != 0)
        return 0;
    file->eof = 0;
    file->error = 0;
    return 1;
}

// ---- small readers

void kvaClipValueL(int32_t* value, int32_t minimum, int32_t maximum)
{
    if (!value)
        return;
    if (*value < minimum)
        *value = minimum;
    if (*value > maximum)
        *value = maximum;
}

void kvaClipValueF(int32_t* value, int32_t minimum, int32_t maximum)
{
    kvaClipValueL(value, minimum, maximum);
}

int32_t kvaCutToInt32(double value)
{
    // NaN is the one value that differs from itself; it becomes 0. The range checks below
    // saturate, because casting an out-of-range double to an integer is undefined. Other values
    // lose their fraction: 127.9 gives 127 and -1.5 gives -1.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}

uint32_t kvaGetTagId(const KVAL_TAGHEADER* tag)
{
    if (!tag)
        return 0;
    // The first character lands in the lowest byte, so "PART" gives 0x54524150. The casts to
    // uint8_t stop a character above 127 from being sign-extended over the other bytes.
    return uint32_t(uint8_t(tag->tagId[0])) | uint32_t(uint8_t(tag->tagId[1])) << 8 |
           uint32_t(uint8_t(tag->tagId[2])) << 16 | uint32_t(uint8_t(tag->tagId[3])) << 24;
}

// Reads one dword and charges it to the tag's budget. With fewer than 4 bytes left it stores 0 and
// reads nothing. A short read still returns 1 and shows up only in the flags.
int kvaGetTagData(uint32_t* remaining, int32_t* value, KVAL_FILE* file)
{
    if (!remaining || !value || !file)
        return 0;
    if (*remaining < 4) {
        *value = 0;
        return 0;
    }
    *value = int32_t(kvaGetDword(file));
    *remaining -= 4;
    return 1;
}

int32_t kvaGetKeyFrameNum(KVAL_FILE* file)
{
    int32_t n = int32_t(kvaGetDword(file));
    // A negative count becomes 0 and a huge one is cut to the limit; records beyond it stay in the
    // tag's budget and are skipped by kvaGetPartsData.
    kvaClipValueL(&n, 0, KVA_MAX_KEYS);
    return n;
}

// Takes 8 bytes from the stream, the inherit setting first and then the rate.
int kvaGetKeyFrameSucceed(KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    if (!succeed || !file)
        return 0;
    succeed->inherit = int32_t(kvaGetDword(file));
    succeed->rate = int32_t(kvaGetDword(file));
    return 1;
}

namespace {

int32_t dword(KVAL_FILE* file) { return int32_t(kvaGetDword(file)); }

// Curve types beyond Bezier, negatives among them, mean none.
int32_t curveType(KVAL_FILE* file)
{
    // Read as unsigned, -1 becomes 4294967295 and so fails the same single comparison as 4 would.
    const uint32_t type = kvaGetDword(file);
    return type > 3 ? 0 : int32_t(type);
}

} // namespace

// Takes seven dwords, 28 bytes, in stream order. getAllKeys charges KVA_SIZE_KEYFRAMEDATA per key,
// not what was read, so a field added here needs that constant changed too; the other key readers
// are tied to their constants in the same way. The result 1 does not prove that the bytes were
// there.
int kvaGetKeyFrameData(KVAL_KEYFRAMEDATA* key, KVAL_FILE* file)
{
    if (!key || !file)
        return 0;
    key->time = dword(file);
    key->value = dword(file);
    key->curveType = curveType(file);
    key->curveStartT = dword(file);
    key->curveStartV = dword(file);
    key->curveEndT = dword(file);
    key->curveEndV = dword(file);
    return 1;
}

int kvaGetKeyFrameParam(KVAL_KEYFRAMEPARAM* key, KVAL_FILE* file)
{
    if (!key || !file)
        return 0;
    key->time = dword(file);
    key->value = dword(file);
    return 1;
}

int kvaGetKeyFrameColor(KVAL_KEYFRAMECOLOR* key, KVAL_FILE* file)
{
    if (!key || !file)
        return 0;
    key->time = dword(file);
    key->type = dword(file);
    key->blend = dword(file);
    // Sits between the blend and the curve points in the stream; the order of these statements is
    // the file format.
    key->curveType = curveType(file);
    key->curveStartT = dword(file);
    key->curveStartV = dword(file);
    key->curveEndT = dword(file);
    key->curveEndV = dword(file);
    for (uint32_t& c : key->color)
        c = kvaGetDword(file);
    return 1;
}

int kvaGetKeyFramePalette(KVAL_KEYFRAMEPALETTE* key, KVAL_FILE* file)
{
    if (!key || !file)
        return 0;
    key->time = dword(file);
    key->use = dword(file);
    key->curveType = curveType(file);
    key->curveStartT = dword(file);
    key->curveStartV = dword(file);
    key->curveEndT = dword(file);
    key->curveEndV = dword(file);
    key->page = dword(file);
    key->block = dword(file);
    // Not stored in the stream: a palette record ends after block, nine dwords in all.
    memset(key->reserved, 0, sizeof key->reserved);
    return 1;
}

int kvaGetKeyFrameVertex(KVAL_KEYFRAMEVERTEX* key, KVAL_FILE* file)
{
    if (!key || !file)
        return 0;
    key->time = dword(file);
    // The corners are stored clockwise from the top left, x before y, so the order of this list
    // matters.
    for (KVAL_POINT64* p : {&key->topLeft, &key->topRight, &key->bottomRight, &key->bottomLeft}) {
        p->x = dword(file);
        p->y = dword(file);
    }
    key->curveType = curveType(file);
    key->curveStartT = dword(file);
    key->curveStartV = dword(file);
    key->curveEndT = dword(file);
    key->curveEndV = dword(file);
    return 1;
}

int kvaGetKeyFrameSoundKey(KVAL_SOUNDKEY* key, KVAL_FILE* file)
{
    if (!key || !file)
        return 0;
    key->time = dword(file);
    key->use = dword(file);
    // Four single bytes fill one dword here, which keeps the record a multiple of 4 bytes long.
    key->note = uint8_t(kvaGetByte(file));
    key->soundId = uint8_t(kvaGetByte(file));
    key->loop = uint8_t(kvaGetByte(file));
    key->volume = uint8_t(kvaGetByte(file));
    key->data = dword(file);
    for (int32_t& r : key->reserved)
        r = dword(file);
    return 1;
}

namespace {

// Shared body of the keyed attributes: it reads the succeed value, the count and then the records,
// with the allocator and record reader passed in. Both outputs are reset first, so a caller must
// free its old array beforehand. On success the new array belongs to the caller; on failure after
// the reset the count is 0 and the pointer null. Bytes left over in the budget are for the caller
// to skip.
template <class T>
int getAllKeys(uint32_t* remaining, int32_t* count, T** keys, KVAL_SUCCEEDVALUE* succeed,
               KVAL_FILE* file, uint32_t recordSize, T* (*alloc)(int32_t),
               int (*read)(T*, KVAL_FILE*))
{
    if (!remaining || !count || !keys || !succeed || !file)
        return 0;
    *count = 0;
    *keys = nullptr;
    if (*remaining < 4)
        return 0;
    kvaGetKeyFrameSucceed(succeed, file);
    // The succeed value lies outside the tag's stated size.
    const int32_t n = kvaGetKeyFrameNum(file);
    *remaining -= 4;
    if (n <= 0)
        return 1;
    // Multiplied in 64 bits so that a large count cannot wrap round and pass. Three records of 28
    // bytes need 84 bytes left; with 83 the tag is refused before anything is allocated.
    if (uint64_t(n) * recordSize > *remaining)
        return 0;
    T* array = alloc(n);
    if (!array)
        return 0;
    for (int32_t i = 0; i < n; ++i) {
        // The result can be ignored because both arguments are known to be non-null; a short read
        // leaves zeros and sets a flag that kvaGetPartsData checks at the end.
        read(&array[i], file);
        *remaining -= recordSize;
    }
    *count = n;
    *keys = array;
    return 1;
}

} // namespace

// This and the five functions after it bind a record type to its size, allocator and reader; the
// steps are those of getAllKeys.
int kvaGetAllKeyFrameData(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEDATA** keys,
                          KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    return getAllKeys(remaining, count, keys, succeed, file, KVA_SIZE_KEYFRAMEDATA,
                      kvaAllocKeyFrameData, kvaGetKeyFrameData);
}

int kvaGetAllKeyFrameParam(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEPARAM** keys,
                           KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    return getAllKeys(remaining, count, keys, succeed, file, KVA_SIZE_KEYFRAMEPARAM,
                      kvaAllocKeyFrameParam, kvaGetKeyFrameParam);
}

int kvaGetAllKeyFrameColor(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMECOLOR** keys,
                           KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    return getAllKeys(remaining, count, keys, succeed, file, KVA_SIZE_KEYFRAMECOLOR,
                      kvaAllocKeyFrameColor, kvaGetKeyFrameColor);
}

int kvaGetAllKeyFramePalette(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEPALETTE** keys,
                             KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    return getAllKeys(remaining, count, keys, succeed, file, KVA_SIZE_KEYFRAMEPALETTE,
                      kvaAllocKeyFramePalette, kvaGetKeyFramePalette);
}

int kvaGetAllKeyFrameVertex(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEVERTEX** keys,
                            KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    return getAllKeys(remaining, count, keys, succeed, file, KVA_SIZE_KEYFRAMEVERTEX,
                      kvaAllocKeyFrameVertex, kvaGetKeyFrameVertex);
}

int kvaGetAllSoundKey(uint32_t* remaining, int32_t* count, KVAL_SOUNDKEY** keys,
                      KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    return getAllKeys(remaining, count, keys, succeed, file, KVA_SIZE_SOUNDKEY,
                      kvaAllocSoundKey, kvaGetKeyFrameSoundKey);
}

namespace {

// One item of a user-data key; false when the stream failed.
bool readUserItem(uint32_t id, uint32_t size, KVAL_USER_DATA* key, KVAL_USER_DATASUB* flags,
                  KVAL_FILE* file)
{
    // Counts the bytes taken from the item. Each branch first checks that size covers what it
    // reads, so size - used below cannot wrap. An item too short for its kind, such as a KEYR of
    // 12 bytes, is skipped whole and its use flag stays 0.
    uint32_t used = 0;
    if (id == kvaTagId("KEYT") && size >= 4) {
        key->time = dword(file);
        used = 4;
    } else if (id == kvaTagId("KEYN") && size >= 4) {
        key->number = dword(file);
        flags->useNumber = 1;
        used = 4;
    } else if (id == kvaTagId("KEYR") && size >= 16) {
        key->rect.left = dword(file);
        key->rect.top = dword(file);
        key->rect.right = dword(file);
        key->rect.bottom = dword(file);
        flags->useRect = 1;
        used = 16;
    } else if (id == kvaTagId("KEYP") && size >= 8) {
        key->point.x = dword(file);
        key->point.y = dword(file);
        flags->usePoint = 1;
        used = 8;
    } else if (id == kvaTagId("KEYS") && size > 0) {
        // A longer string is cut to the buffer and the rest skipped. The last byte is then forced
        // to zero, so a string that fills the buffer loses its final byte.
        used = size < sizeof key->string ? size : uint32_t(sizeof key->string);
        kvaGetData(file, key->string, used);
        key->string[sizeof key->string - 1] = 0;
        flags->useString = 1;
    }
    kvaSkipData(file, size - used);
    return !kvaCheckEofError(file);
}

} // namespace

int kvaGetAllUserData(uint32_t* remaining, int32_t* count, KVAL_USER_DATA** keys,
                      KVAL_USER_DATASUB** flags, KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file)
{
    if (!remaining || !count || !keys || !flags || !succeed || !file)
        return 0;
    *count = 0;
    *keys = nullptr;
    *flags = nullptr;
    // These 8 bytes are outside the tag's stated size, so they are read even when the size is 0
    // and are not charged to remaining.
    kvaGetKeyFrameSucceed(succeed, file);
    const uint32_t total = *remaining;
    if (total == 0)
        return 1;
    // A stated size beyond the file would make the passes below step through nothing.
    if (total < 8 || int64_t(total) > kvaGetBytesLeft(file) || kvaCheckEofError(file))
        return 0;

    // The number of keys is not stored, so the block is walked twice: once to count the UKEY
    // entries, then again from this position to fill arrays of that length.
    const int64_t start = kvaGetFilePos(file);
    uint32_t left = total;
    int32_t n = 0;
    KVAL_TAGHEADER sub;
    while (left >= 8) {
        kvaGetData(file, sub.tagId, 4);
        sub.dataSize = kvaGetDword(file);
        left -= 8;
        // An entry that claims more than the block has left refuses the whole tag, since the
        // headers after it could no longer be found.
        if (kvaCheckEofError(file) || sub.dataSize > left || !kvaSkipData(file, sub.dataSize))
            return 0;
        left -= sub.dataSize;
        if (kvaGetTagId(&sub) == kvaTagId("UKEY") && n < KVA_MAX_KEYS)
            ++n;
    }
    // The block was walked to its last whole header, so fewer than 8 bytes remain for the caller
    // to skip. Both arrays stay null.
    if (n == 0) {
        *remaining = left;
        return 1;
    }

    // Key j and its use flags share one index; the caller takes over both arrays on success.
    KVAL_USER_DATA* data = kvaAllocUserData(n);
    KVAL_USER_DATASUB* subs = kvaAllocUserDataSub(n);
    // Either pointer may be null here if its allocation failed. The outputs still hold the empty
    // values set at the start.
    auto fail = [&] {
        kvaFree(data);
        kvaFree(subs);
        return 0;
    };
    if (!data || !subs || !kvaSetFilePos(file, start))
        return fail();
    left = total;
    int32_t j = 0;
    while (left >= 8) {
        kvaGetData(file, sub.tagId, 4);
        sub.dataSize = kvaGetDword(file);
        left -= 8;
        if (kvaCheckEofError(file) || sub.dataSize > left)
            return fail();
        // Budget inside one entry, apart from left for the block. An entry of 28 bytes with a
        // 4-byte KEYT and an 8-byte KEYP goes 28, 20, 16, 8, 0.
        uint32_t keyLeft = sub.dataSize;
        left -= sub.dataSize;
        if (kvaGetTagId(&sub) == kvaTagId("UKEY") && j < n) {
            while (keyLeft >= 8) {
                KVAL_TAGHEADER item;
                kvaGetData(file, item.tagId, 4);
                item.dataSize = kvaGetDword(file);
                keyLeft -= 8;
                if (kvaCheckEofError(file) || item.dataSize > keyLeft)
                    return fail();
                keyLeft -= item.dataSize;
                if (!readUserItem(kvaGetTagId(&item), item.dataSize, &data[j], &subs[j], file))
                    return fail();
            }
            ++j;
        }
        // For a UKEY this passes over a tail too short for a header; for other entries, or keys
        // beyond the counted n, keyLeft is still the whole payload.
        if (!kvaSkipData(file, keyLeft))
            return fail();
    }
    if (!kvaSkipData(file, left))
        return fail();
    *remaining = 0;
    *count = n;
    *keys = data;
    *flags = subs;
    return 1;
}

int32_t kvaGetMaxKeyFrameNum(const KVAL_PARTS* part)
{
    // Compares the counts of the basic attributes and returns the largest: counts of 2, 5 and 3
    // give 5, and a null part or one without keys gives 0.
    if (!part)
        return 0;
    int32_t most = 0;
#define KVA_MOST_KEYS(m)                                                                       \
    if (part->m##Num > most)                                                                   \
        most = part->m##Num;
    KVA_FOR_EACH_BASIC_ATTRIBUTE(KVA_MOST_KEYS)
#undef KVA_MOST_KEYS
    return most;
}

// ---- header and tags

int kvaLoadHeader(KVAL_HEADER* header, KVAL_FILE* file)
{
    if (!header || !file)
        return 0;
    // Cleared so that the fields are defined even if reading stops early; the stored header is 32
    // bytes, a signature and seven dwords.
    memset(header, 0, sizeof *header);
    kvaGetData(file, header->signature, 4);
    header->version = dword(file);
    header->reserved = dword(file);
    header->endFrame = dword(file);
    header->editMode = dword(file);
    header->partsNum = dword(file);
    header->baseTickTime = dword(file);
    header->denominator = dword(file);
    const char* problem = nullptr;
    // Tested first, because a short file leaves zeros that would otherwise be reported as a bad
    // signature or value. The casts to unsigned below reject negatives too: an endFrame of -1
    // becomes 4294967295. At least one part is required, so parts[0] exists later on.
    if (kvaCheckEofError(file))
        problem = "KVALoader: EOF check failed.";
    else if (memcmp(header->signature, "KVAD", 4) != 0)
        problem = "KVALoader: Invalid signature.";
    else if (uint32_t(header->endFrame) > 9998)
        problem = "KVALoader: Too long end frame.";
    else if (uint32_t(header->editMode) > 1)
        problem = "KVALoader: Unknown edit mode.";
    else if (header->partsNum < 1 || header->partsNum > KVA_MAX_PARTS)
        problem = "KVALoader: Number of parts is zero or too many.";
    else if (header->baseTickTime < 1 || header->baseTickTime > 1000)
        problem = "KVALoader: Invalid base tick time.";
    else if (header->denominator < 1 || header->denominator > 65536)
        problem = "KVALoader: Invalid denominator.";
    if (problem) {
        KvLog(ERR, "%s", problem);
        return 0;
    }
    return 1;
}

int kvaGetPartsHeader(KVAL_TAGHEADER* tag, KVAL_FILE* file)
{
    if (!tag || !file)
        return 0;
    kvaGetData(file, tag->tagId, 4);
    tag->dataSize = kvaGetDword(file);
    // The normal end of a file arrives here too, as no tag marks the end. kvaLoadFile looks at the
    // flags to tell it from a real failure.
    if (kvaCheckEofError(file)) {
        KvLog(WRN, "KVALoader: Got EOF despite of getting part header.");
        return 0;
    }
    // Fails with both flags clear, which makes kvaLoadFile drop the whole file instead of treating
    // this as the end.
    if (tag->dataSize % 4 != 0) {
        KvLog(ERR, "KVALoader: Data size is not multiples of 4.");
        return 0;
    }
    return 1;
}

namespace {

// The clamp of a key value: a bound times the denominator, cut toward zero.
void clampValues(KVAL_KEYFRAMEDATA* keys, int32_t count, double lowest, double highest,
                 int32_t denominator)
{
    // Key values are stored multiplied by the denominator, so the bounds are scaled the same way:
    // with 1000, a range of 0 to 1 becomes 0 to 1000. With 65536, 99.99 scales to 6552944.64 and
    // is cut to 6552944.
    const int32_t lo = kvaCutToInt32(lowest * denominator);
    const int32_t hi = kvaCutToInt32(highest * denominator);
    for (int32_t i = 0; i < count; ++i)
        kvaClipValueF(&keys[i].value, lo, hi);
}

} // namespace

// Stores one tag's payload in the part and leaves the stream at the next tag. Unknown tags fall
// through to the skip at the end. A repeated keyed tag replaces the earlier keys, as the old array
// is freed first.
int kvaGetPartsData(KVAL_PARTS* part, uint32_t tagId, uint32_t dataSize, int32_t denominator,
                    KVAL_FILE* file)
{
    if (!part || !file)
        return 0;
    // What the readers have not yet consumed; it must match the stream position, or the final skip
    // would land inside another tag.
    uint32_t left = dataSize;
    bool ok = true;
    const int32_t d = denominator;
    switch (tagId) {
    case kvaTagId("PART"): ok = kvaGetTagData(&left, &part->partType, file); break;
    case kvaTagId("MYID"): ok = kvaGetTagData(&left, &part->id, file); break;
    case kvaTagId("PAID"): ok = kvaGetTagData(&left, &part->parentId, file); break;
    case kvaTagId("PCID"): ok = kvaGetTagData(&left, &part->picId, file); break;
    case kvaTagId("SUCD"): ok = kvaGetTagData(&left, &part->inheritType, file); break;
    case kvaTagId("TBDT"): ok = kvaGetTagData(&left, &part->transBlendType, file); break;
    case kvaTagId("ORGX"):
        ok = kvaGetTagData(&left, &part->originX, file);
        kvaClipValueL(&part->originX, -9999, 9999);
        break;
    case kvaTagId("ORGY"):
        ok = kvaGetTagData(&left, &part->originY, file);
        kvaClipValueL(&part->originY, -9999, 9999);
        break;
    case kvaTagId("NAME"):
        if (left < 32)
            return 0;
        kvaGetData(file, part->name, 32);
        // The field has a fixed length and may arrive without a terminator, so the last byte is
        // given up for one.
        part->name[31] = 0;
        left -= 32;
        break;
    case kvaTagId("AREA"):
        if (left < 16)
            return 0;
        for (int32_t* v : {&part->areaLeft, &part->areaTop, &part->areaRight, &part->areaBottom}) {
            *v = dword(file);
            kvaClipValueL(v, 0, 9999);
        }
        left -= 16;
        // An inverted area becomes empty instead of negative: left 50 and right 20 give right 50,
        // a width of 0.
        if (part->areaRight < part->areaLeft)
            part->areaRight = part->areaLeft;
        if (part->areaBottom < part->areaTop)
            part->areaBottom = part->areaTop;
        break;
    case kvaTagId("CHID"): {
        int32_t n = 0;
        if (!kvaGetTagData(&left, &n, file))
            return 0;
        kvaClipValueL(&n, 0, KVA_MAX_CHILDREN);
        // A second CHID in the same part replaces the first list.
        freeArray(part->childIds);
        part->childNum = n;
        // The root keeps its count only; its ids are skipped with the rest.
        if (part->partType == 1 || n == 0)
            break;
        if (uint32_t(n) * 4 > left)
            return 0;
        // Reached for parts other than the root with at least one child. The test above relies on
        // partType, which is known by now because a PART tag opens each part.
        part->childIds = static_cast<int32_t*>(kvaAlloc(sizeof(int32_t) * size_t(n)));
        if (!part->childIds)
            return 0;
        for (int32_t i = 0; i < n; ++i)
            part->childIds[i] = dword(file);
        left -= uint32_t(n) * 4;
        break;
    }
    case kvaTagId("UDAT"):
        // Both arrays go before the call, because kvaGetAllUserData overwrites the pointers with
        // null.
        freeArray(part->udat);
        freeArray(part->udatSub);
        part->udatNum = 0;
        ok = kvaGetAllUserData(&left, &part->udatNum, &part->udat, &part->udatSub,
                               &part->udatSucceed, file);
        break;
#define KVA_READ_KEYS(m, tag, reader)                                                          \
    case kvaTagId(tag):                                                                        \
        freeArray(part->m);                                                                    \
        ok = reader(&left, &part->m##Num, &part->m, &part->m##Succeed, file);                 \
        break;
        KVA_READ_KEYS(prio, "PRIO", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(posx, "POSX", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(posy, "POSY", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(angl, "ANGL", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(scax, "SCAX", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(scay, "SCAY", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(tran, "TRAN", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(hide, "HIDE", kvaGetAllKeyFrameParam)
        KVA_READ_KEYS(flph, "FLPH", kvaGetAllKeyFrameParam)
        KVA_READ_KEYS(flpv, "FLPV", kvaGetAllKeyFrameParam)
        KVA_READ_KEYS(pcol, "PCOL", kvaGetAllKeyFrameColor)
        KVA_READ_KEYS(palt, "PALT", kvaGetAllKeyFramePalette)
        KVA_READ_KEYS(vert, "VERT", kvaGetAllKeyFrameVertex)
        KVA_READ_KEYS(imgx, "IMGX", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(imgy, "IMGY", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(imgw, "IMGW", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(imgh, "IMGH", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(orfx, "ORFX", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(orfy, "ORFY", kvaGetAllKeyFrameData)
        KVA_READ_KEYS(sndf, "SNDF", kvaGetAllSoundKey)
#undef KVA_READ_KEYS
    default: break;
    }
    // Limits the seven attributes that have a value range. A failed read left a count of 0, so the
    // loop in clampValues then does nothing.
    switch (tagId) {
    case kvaTagId("PRIO"): clampValues(part->prio, part->prioNum, -128, 127, d); break;
    case kvaTagId("POSX"): clampValues(part->posx, part->posxNum, -9999.99, 9999.99, d); break;
    case kvaTagId("POSY"): clampValues(part->posy, part->posyNum, -9999.99, 9999.99, d); break;
    case kvaTagId("ANGL"): clampValues(part->angl, part->anglNum, -9999.99, 9999.99, d); break;
    case kvaTagId("SCAX"): clampValues(part->scax, part->scaxNum, -99.99, 99.99, d); break;
    case kvaTagId("SCAY"): clampValues(part->scay, part->scayNum, -99.99, 99.99, d); break;
    case kvaTagId("TRAN"): clampValues(part->tran, part->tranNum, 0, 1, d); break;
    default: break;
    }
    // Also passes over surplus bytes, such as records beyond the key limit, so that the next
    // header is read from the right place.
    if (!ok || !kvaSkipData(file, left))
        return 0;
    // Catches the short reads that the field and key readers do not report themselves.
    return !kvaCheckEofError(file);
}

// Gives the target the succeed values of the nearest part, itself included, whose inheritType is
// 1. It walks up through parts of type 0 and stops without copying at another type or at a part
// whose parentId is -1. Since inheritType is not changed, the order in which parts are resolved
// does not matter.
int kvaGetParentSucceedState(KVAL_DATA* data, KVAL_PARTS* target, int32_t index)
{
    if (!data || !target || index == -1 || !data->parts)
        return 0;
    int32_t at = index;
    // A parent chain that loops ends after as many steps as there are parts.
    for (int32_t steps = 0; steps < data->partsNum && at >= 0 && at < data->partsNum; ++steps) {
        const KVAL_PARTS& part = data->parts[at];
        if (part.inheritType == 1) {
#define KVA_COPY_SUCCEED(m) target->m##Succeed = part.m##Succeed;
            KVA_FOR_EACH_BASIC_ATTRIBUTE(KVA_COPY_SUCCEED)
#undef KVA_COPY_SUCCEED
            break;
        }
        if (part.inheritType != 0 || part.parentId == -1)
            break;
        // Ids lie one below the array index, as the root with id -1 sits at 0: parentId 2 leads to
        // parts[3]. An id outside the array ends the loop through its bounds test.
        at = part.parentId + 1;
    }
    return 1;
}

// Returns a tree the caller must free, or null. Both outputs are optional. With a null result, a
// headerStatus of 1 means the header was good and the failure came later; 0 means the file could
// not be opened or its header was refused.
KVAL_DATA* kvaLoadFile(const char* path, int* headerStatus, KVAL_HEADER* header)
{
    if (headerStatus)
        *headerStatus = 0;
    if (!path)
        return nullptr;
    KVAL_FILE* file = kvaOpen(path);
    if (!file)
        return nullptr;
    KVAL_HEADER local;
    KVAL_HEADER* h = header ? header : &local;
    const int status = kvaLoadHeader(h, file);
    if (headerStatus)
        *headerStatus = status;
    if (!status) {
        kvaClose(file);
        return nullptr;
    }
    KVAL_DATA* data = kvaDataAlloc(h->partsNum);
    if (!data) {
        kvaClose(file);
        return nullptr;
    }
    data->denominator = h->denominator;
    data->baseTickTime = h->baseTickTime;
    data->endFrame = h->endFrame;
    // Usable once both data and file exist; it releases the two together.
    auto fail = [&]() -> KVAL_DATA* {
        kvaDataFree(data);
        kvaClose(file);
        return nullptr;
    };

    // No part has begun yet; tags belong to the part opened by the latest PART tag.
    int32_t current = -1;
    for (;;) {
        KVAL_TAGHEADER tag;
        if (!kvaGetPartsHeader(&tag, file)) {
            // The stream ended without a read error, which is the regular way out of the loop. One
            // to seven stray bytes at the end count as the end as well.
            if (kvaCheckEof(file) && !kvaCheckError(file))
                break;
            return fail();
        }
        const uint32_t id = kvaGetTagId(&tag);
        if (id == kvaTagId("PART")) {
            // A PART beyond the header's count ends reading, before its index could reach past the
            // array.
            if (++current >= data->partsNum)
                break;
        } else if (current < 0) {
            // A tag ahead of the first PART has no part to go to, so the file is refused.
            return fail();
        }
        KVAL_PARTS* part = &data->parts[current];
        if (!kvaGetPartsData(part, id, tag.dataSize, h->denominator, file)) {
            // A bad or cut tag ends the loop but does not reject the file: the parts read so far
            // are kept, with later ones still zeroed, unless a check below refuses the result.
            KvLog(ERR, "Failed to read part data. file:%s part:%s tag:%.4s", path, part->name,
                  tag.tagId);
            break;
        }
    }
    // Running out of data is tolerated here, a read error is not; neither is a file without a PART
    // tag.
    if (current < 0 || kvaCheckError(file))
        return fail();
    // Done after the loop because a parent may be stored behind its child. The root has no parent
    // and is left out.
    for (int32_t i = 1; i < data->partsNum; ++i)
        kvaGetParentSucceedState(data, &data->parts[i], i);
    // The first part has to be the root, type 1, as the index arithmetic for parents relies on it.
    if (data->parts[0].partType != 1)
        return fail();
    kvaClose(file);
    return data;
}
