#pragma once
// Writes the binary motion file that kvaloader.h reads: each piece of the file a ready block
// of bytes, kept in file order by a memory image that joins them for one write.

#include "edit/legacy/kvaloader.h"

#include <cstdint>
#include <string>
#include <vector>

class IBinary {
public:
    virtual uint64_t GetSize() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual ~IBinary() = default;
};

class CKVHeader : public IBinary {
public:
    uint64_t GetSize() const override { return sizeof bytes; }
    const uint8_t* GetData() const override { return bytes; }

    uint8_t bytes[32] = {};
};

// A block in a buffer of the C allocator, zero-filled when made; freed with the block.
class CBufferBlock : public IBinary {
public:
    CBufferBlock() = default;
    CBufferBlock(const CBufferBlock&) = delete;
    CBufferBlock& operator=(const CBufferBlock&) = delete;
    ~CBufferBlock() override { kvaFree(data); }
    uint64_t GetSize() const override { return size; }
    const uint8_t* GetData() const override { return data; }
    // False when the buffer cannot be had.
    bool allocate(uint64_t bytes);

    uint8_t* data = nullptr;
    uint64_t size = 0;
};

class CPartTag : public CBufferBlock {};

// One key attribute tag of key records of type T.
template <class T>
class CKeyAttributeTag : public CBufferBlock {};

class CKeyAttributeUserTag : public CBufferBlock {
public:
    // Empty for a count of 0 or less.
    CKeyAttributeUserTag(uint32_t tagId, int32_t count, const KVAL_USER_DATA* keys,
                         const KVAL_USER_DATASUB* flags);
};

class CMemoryImage {
public:
    CMemoryImage() = default;
    CMemoryImage(const CMemoryImage&) = delete;
    CMemoryImage& operator=(const CMemoryImage&) = delete;
    virtual ~CMemoryImage();

    // Takes ownership.
    void append(IBinary* block);
    int count() const { return int(m_blocks.size()); }
    uint64_t totalSize() const;
    // The blocks joined in list order; owned by the image. Null when it cannot be had.
    const uint8_t* GetImage();

private:
    std::vector<IBinary*> m_blocks;
    uint8_t* m_image = nullptr;
};

// The values the header takes from the motion; the rest are fixed (version 0x00040002,
// denominator 1000).
struct KvKvaHeaderValues {
    int32_t endFrame = 0;
    int32_t editMode = 0;
    int32_t baseTickTime = 0;
};

// Builds the image of the header and the parts in order (null when memory runs out).
CMemoryImage* kvaBuildImage(const KvKvaHeaderValues& header, const KVAL_PARTS* parts,
                            int32_t partsNum);
// Writes the file at path under a temporary name renamed on success, so a refused, failed or
// short write leaves the path as it was. Refuses a motion the loader would refuse: a header
// value out of its range, no parts or too many, a first part that is not the root.
bool kvaWriteFile(const std::string& path, const KvKvaHeaderValues& header,
                  const KVAL_PARTS* parts, int32_t partsNum);
