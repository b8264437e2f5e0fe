#pragma once
// The older generation's binary motion file (".kva"): a 32-byte header and a run of tags up
// to the end of the file, every number little-endian. A small C-style library: plain
// records, free functions, 1 for success and 0 for failure, null when a record cannot be
// made; every block comes from the zeroing kvaAlloc and goes back with kvaFree.
//
// A file is outside input: every size it states is checked against the bytes left in it,
// so a short or hostile file ends the read instead of driving it.

#include <cstdint>
#include <cstdio>

// ---- records

struct KVAL_FILE {
    FILE* fp;
    uint8_t eof;
    uint8_t error;
    // Bytes in the file, taken when it was opened.
    int64_t size;
};

struct KVAL_HEADER {
    char signature[4];
    int32_t version;
    int32_t reserved;
    int32_t endFrame;
    int32_t editMode;
    int32_t partsNum;
    int32_t baseTickTime;
    int32_t denominator;
};

struct KVAL_TAGHEADER {
    char tagId[4];
    uint32_t dataSize;
};

struct KVAL_SUCCEEDVALUE {
    int32_t inherit;
    // 1/10000 units: 10000 inherits fully.
    int32_t rate;
};

struct KVAL_KEYFRAMEDATA {
    int32_t time;
    int32_t value;
    int32_t curveType;
    int32_t curveStartT;
    int32_t curveStartV;
    int32_t curveEndT;
    int32_t curveEndV;
};

struct KVAL_KEYFRAMEPARAM {
    int32_t time;
    int32_t value;
};

struct KVAL_KEYFRAMECOLOR {
    int32_t time;
    // 1: one colour for the part (the first); otherwise the four vertex colours.
    int32_t type;
    int32_t blend;
    int32_t curveType;
    int32_t curveStartT;
    int32_t curveStartV;
    int32_t curveEndT;
    int32_t curveEndV;
    // Red in the lowest byte, alpha in the highest; top-left, top-right, bottom-left,
    // bottom-right.
    uint32_t color[4];
};

// Ordered differently in the file (time, use, the curve, page, block).
struct KVAL_KEYFRAMEPALETTE {
    int32_t time;
    int32_t curveType;
    int32_t curveStartT;
    int32_t curveStartV;
    int32_t curveEndT;
    int32_t curveEndV;
    int32_t use;
    int32_t page;
    int32_t block;
    int32_t reserved[4];
};

struct KVAL_POINT64 {
    int64_t x;
    int64_t y;
};

struct KVAL_KEYFRAMEVERTEX {
    int32_t time;
    KVAL_POINT64 topLeft;
    KVAL_POINT64 topRight;
    KVAL_POINT64 bottomRight;
    KVAL_POINT64 bottomLeft;
    int32_t curveType;
    int32_t curveStartT;
    int32_t curveStartV;
    int32_t curveEndT;
    int32_t curveEndV;
};

struct KVAL_SOUNDKEY {
    int32_t time;
    int32_t use;
    uint8_t note;
    uint8_t soundId;
    uint8_t loop;
    uint8_t volume;
    int32_t data;
    int32_t reserved[3];
};

struct KVAL_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct KVAL_POINT {
    int32_t x;
    int32_t y;
};

struct KVAL_USER_DATA {
    int32_t time;
    int32_t number;
    KVAL_RECT rect;
    KVAL_POINT point;
    char string[256];
};

struct KVAL_USER_DATASUB {
    uint8_t useNumber;
    uint8_t useRect;
    uint8_t usePoint;
    uint8_t useString;
};

// The key attributes in file-table order: member prefix, tag, key record.
#define KVA_FOR_EACH_KEY_ATTRIBUTE(X)                                                          \
    X(prio, "PRIO", KVAL_KEYFRAMEDATA)                                                         \
    X(posx, "POSX", KVAL_KEYFRAMEDATA)                                                         \
    X(posy, "POSY", KVAL_KEYFRAMEDATA)                                                         \
    X(angl, "ANGL", KVAL_KEYFRAMEDATA)                                                         \
    X(scax, "SCAX", KVAL_KEYFRAMEDATA)                                                         \
    X(scay, "SCAY", KVAL_KEYFRAMEDATA)                                                         \
    X(tran, "TRAN", KVAL_KEYFRAMEDATA)                                                         \
    X(hide, "HIDE", KVAL_KEYFRAMEPARAM)                                                        \
    X(flph, "FLPH", KVAL_KEYFRAMEPARAM)                                                        \
    X(flpv, "FLPV", KVAL_KEYFRAMEPARAM)                                                        \
    X(udat, "UDAT", KVAL_USER_DATA)                                                            \
    X(pcol, "PCOL", KVAL_KEYFRAMECOLOR)                                                        \
    X(palt, "PALT", KVAL_KEYFRAMEPALETTE)                                                      \
    X(vert, "VERT", KVAL_KEYFRAMEVERTEX)                                                       \
    X(imgx, "IMGX", KVAL_KEYFRAMEDATA)                                                         \
    X(imgy, "IMGY", KVAL_KEYFRAMEDATA)                                                         \
    X(imgw, "IMGW", KVAL_KEYFRAMEDATA)                                                         \
    X(imgh, "IMGH", KVAL_KEYFRAMEDATA)                                                         \
    X(orfx, "ORFX", KVAL_KEYFRAMEDATA)                                                         \
    X(orfy, "ORFY", KVAL_KEYFRAMEDATA)                                                         \
    X(sndf, "SNDF", KVAL_SOUNDKEY)

// The ten attributes whose succeed values follow the inheritance settings of the tree.
#define KVA_FOR_EACH_BASIC_ATTRIBUTE(X)                                                        \
    X(prio) X(posx) X(posy) X(angl) X(scax) X(scay) X(tran) X(hide) X(flph) X(flpv)

struct KVAL_PARTS {
    int32_t partType;
    char name[32];
    int32_t areaLeft;
    int32_t areaTop;
    int32_t areaRight;
    int32_t areaBottom;
    int32_t originX;
    int32_t originY;
    int32_t id;
    int32_t parentId;
    int32_t childNum;
    int32_t* childIds;
    int32_t picId;
    int32_t inheritType;
    int32_t transBlendType;
#define KVA_PART_MEMBERS(m, tag, T)                                                            \
    int32_t m##Num;                                                                            \
    KVAL_SUCCEEDVALUE m##Succeed;                                                              \
    T* m;
    KVA_FOR_EACH_KEY_ATTRIBUTE(KVA_PART_MEMBERS)
#undef KVA_PART_MEMBERS
    // One per user-data key.
    KVAL_USER_DATASUB* udatSub;
};

struct KVAL_DATA {
    int32_t partsNum;
    int32_t denominator;
    int32_t baseTickTime;
    int32_t endFrame;
    KVAL_PARTS* parts;
};

// The four characters of a tag as the dword the file holds.
constexpr uint32_t kvaTagId(const char (&tag)[5])
{
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 |
           uint32_t(uint8_t(tag[2])) << 16 | uint32_t(uint8_t(tag[3])) << 24;
}

// Sizes of the key records in the file.
enum : uint32_t {
    KVA_SIZE_KEYFRAMEDATA = 28,
    KVA_SIZE_KEYFRAMEPARAM = 8,
    KVA_SIZE_KEYFRAMECOLOR = 48,
    KVA_SIZE_KEYFRAMEPALETTE = 36,
    KVA_SIZE_KEYFRAMEVERTEX = 56,
    KVA_SIZE_SOUNDKEY = 28,
};

enum : int32_t {
    KVA_MAX_PARTS = 9999,
    KVA_MAX_CHILDREN = 9999,
    KVA_MAX_KEYS = 9999,
};

// ---- memory

void* kvaAlloc(size_t size);
void kvaFree(void* block);
void kvaSafeFree(void** block);
void kvaSetZeroMemory(void* block, size_t size);
void kvaMemCpy(void* destination, const void* source, size_t size);

KVAL_DATA* kvaDataAlloc(int32_t partsNum);
void kvaDataFree(KVAL_DATA* data);
int kvaAllocPartsKeyFrameData(KVAL_PARTS* part, int32_t childNum, int32_t keyNum);
void kvaFreePartsKeyFrameData(KVAL_PARTS* part);

KVAL_KEYFRAMEDATA* kvaAllocKeyFrameData(int32_t n);
KVAL_KEYFRAMEPARAM* kvaAllocKeyFrameParam(int32_t n);
KVAL_KEYFRAMECOLOR* kvaAllocKeyFrameColor(int32_t n);
KVAL_KEYFRAMEPALETTE* kvaAllocKeyFramePalette(int32_t n);
KVAL_KEYFRAMEVERTEX* kvaAllocKeyFrameVertex(int32_t n);
KVAL_SOUNDKEY* kvaAllocSoundKey(int32_t n);
KVAL_USER_DATA* kvaAllocUserData(int32_t n);
KVAL_USER_DATASUB* kvaAllocUserDataSub(int32_t n);

// ---- the stream

KVAL_FILE* kvaOpen(const char* path);
void kvaClose(KVAL_FILE* file);
bool kvaCheckEof(const KVAL_FILE* file);
bool kvaCheckError(const KVAL_FILE* file);
bool kvaCheckEofError(const KVAL_FILE* file);
uint32_t kvaGetByte(KVAL_FILE* file);
uint32_t kvaGetWord(KVAL_FILE* file);
uint32_t kvaGetDword(KVAL_FILE* file);
bool kvaGetData(KVAL_FILE* file, void* buffer, uint32_t length);
// Moving past the end of the file fails and sets the end-of-file flag.
bool kvaSkipData(KVAL_FILE* file, uint32_t count);
int64_t kvaGetFilePos(const KVAL_FILE* file);
int kvaSetFilePos(KVAL_FILE* file, int64_t position);
// Bytes between the position and the end of the file; 0 for none or a null stream.
int64_t kvaGetBytesLeft(const KVAL_FILE* file);

// ---- the format

KVAL_DATA* kvaLoadFile(const char* path, int* headerStatus, KVAL_HEADER* header = nullptr);

int kvaLoadHeader(KVAL_HEADER* header, KVAL_FILE* file);
int kvaGetPartsHeader(KVAL_TAGHEADER* tag, KVAL_FILE* file);
uint32_t kvaGetTagId(const KVAL_TAGHEADER* tag);
int kvaGetPartsData(KVAL_PARTS* part, uint32_t tagId, uint32_t dataSize, int32_t denominator,
                    KVAL_FILE* file);
int kvaGetParentSucceedState(KVAL_DATA* data, KVAL_PARTS* target, int32_t index);

int kvaGetAllKeyFrameData(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEDATA** keys,
                          KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int kvaGetAllKeyFrameParam(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEPARAM** keys,
                           KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int kvaGetAllKeyFrameColor(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMECOLOR** keys,
                           KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int kvaGetAllKeyFramePalette(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEPALETTE** keys,
                             KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int kvaGetAllKeyFrameVertex(uint32_t* remaining, int32_t* count, KVAL_KEYFRAMEVERTEX** keys,
                            KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int kvaGetAllSoundKey(uint32_t* remaining, int32_t* count, KVAL_SOUNDKEY** keys,
                      KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int kvaGetAllUserData(uint32_t* remaining, int32_t* count, KVAL_USER_DATA** keys,
                      KVAL_USER_DATASUB** flags, KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);

int kvaGetKeyFrameData(KVAL_KEYFRAMEDATA* key, KVAL_FILE* file);
int kvaGetKeyFrameParam(KVAL_KEYFRAMEPARAM* key, KVAL_FILE* file);
int kvaGetKeyFrameColor(KVAL_KEYFRAMECOLOR* key, KVAL_FILE* file);
int kvaGetKeyFramePalette(KVAL_KEYFRAMEPALETTE* key, KVAL_FILE* file);
int kvaGetKeyFrameVertex(KVAL_KEYFRAMEVERTEX* key, KVAL_FILE* file);
int kvaGetKeyFrameSoundKey(KVAL_SOUNDKEY* key, KVAL_FILE* file);
int kvaGetKeyFrameSucceed(KVAL_SUCCEEDVALUE* succeed, KVAL_FILE* file);
int32_t kvaGetKeyFrameNum(KVAL_FILE* file);
int kvaGetTagData(uint32_t* remaining, int32_t* value, KVAL_FILE* file);
int32_t kvaGetMaxKeyFrameNum(const KVAL_PARTS* part);
void kvaClipValueL(int32_t* value, int32_t minimum, int32_t maximum);
void kvaClipValueF(int32_t* value, int32_t minimum, int32_t maximum);
// A real number cut toward zero into an int32, held at the type's range; NaN gives 0.
int32_t kvaCutToInt32(double value);
