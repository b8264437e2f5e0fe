/*
 * Turns a set of part records into a binary motion file: header and tags are serialised into
 * separate heap blocks, joined into one buffer and written to disk. Control runs from
 * kvaWriteFile, which checks the values, through kvaBuildImage and appendPart, which fill a
 * CMemoryImage block by block in file order. The image owns its blocks from the moment they are
 * appended, and GetImage then copies them end to end. A failed allocation while blocks are being
 * built travels as std::bad_alloc up to kvaBuildImage, which answers with null.
 */
#include "edit/legacy/kvawriter.h"

#include "foundation/xml/safefilewriter.h"

#include <cstring>
#include <memory>
#include <new>

// Frees the previous block first, so it can be called again, but pointers into the old data then
// dangle. On failure both data and size are left empty.
bool CBufferBlock::allocate(uint64_t bytes)
{
    kvaFree(data);
    data = static_cast<uint8_t*>(kvaAlloc(size_t(bytes)));
    size = data ? bytes : 0;
    return data != nullptr;
}

namespace {

// Little-endian dwords into a buffer.
class ByteWriter {
public:
    // Neither owns nor bounds-checks the buffer: the caller must size it for everything it will
    // write.
    explicit ByteWriter(uint8_t* at) : m_at(at) {}
    // Shifts make the order independent of the host: 0x00040002 goes out as 02 00 04 00.
    void dword(uint32_t v)
    {
        m_at[0] = uint8_t(v);
        m_at[1] = uint8_t(v >> 8);
        m_at[2] = uint8_t(v >> 16);
        m_at[3] = uint8_t(v >> 24);
        m_at += 4;
    }
    void dword(int32_t v) { dword(uint32_t(v)); }
    void bytes(const void* data, size_t n)
    {
        memcpy(m_at, data, n);
        m_at += n;
    }
    void zeros(size_t n)
    {
        memset(m_at, 0, n);
        m_at += n;
    }
    uint8_t* at() const { return m_at; }

private:
    uint8_t* m_at;
};

void writeRecord(ByteWriter& w, const KVAL_KEYFRAMEDATA& k)
{
    for (int32_t v : {k.time, k.value, k.curveType, k.curveStartT, k.curveStartV, k.curveEndT,
                      k.curveEndV})
        w.dword(v);
}

void writeRecord(ByteWriter& w, const KVAL_KEYFRAMEPARAM& k)
{
    w.dword(k.time);
    w.dword(k.value);
}

void writeRecord(ByteWriter& w, const KVAL_KEYFRAMECOLOR& k)
{
    for (int32_t v : {k.time, k.type, k.blend, k.curveType, k.curveStartT, k.curveStartV,
                      k.curveEndT, k.curveEndV})
        w.dword(v);
    for (uint32_t c : k.color)
        w.dword(c);
}

// The file puts use second, ahead of the curve, unlike the record in memory. The nine dwords make
// 36 bytes; the reserved fields are not written.
void writeRecord(ByteWriter& w, const KVAL_KEYFRAMEPALETTE& k)
{
    for (int32_t v : {k.time, k.use, k.curveType, k.curveStartT, k.curveStartV, k.curveEndT,
                      k.curveEndV, k.page, k.block})
        w.dword(v);
}

// Corners are 64-bit in memory but take one dword per coordinate in the file, so just the low 32
// bits are kept; -1 becomes FFFFFFFF and still reads as -1 in an int32. One time, eight
// coordinates and five curve values make 56 bytes.
void writeRecord(ByteWriter& w, const KVAL_KEYFRAMEVERTEX& k)
{
    w.dword(k.time);
    for (const KVAL_POINT64& p : {k.topLeft, k.topRight, k.bottomRight, k.bottomLeft}) {
        w.dword(uint32_t(uint64_t(p.x)));
        w.dword(uint32_t(uint64_t(p.y)));
    }
    for (int32_t v : {k.curveType, k.curveStartT, k.curveStartV, k.curveEndT, k.curveEndV})
        w.dword(v);
}

void writeRecord(ByteWriter& w, const KVAL_SOUNDKEY& k)
{
    w.dword(k.time);
    w.dword(k.use);
    const uint8_t b[4] = {k.note, k.soundId, k.loop, k.volume};
    w.bytes(b, 4);
    w.dword(k.data);
    w.zeros(12);
}

// Each specialisation must equal the byte count its writeRecord overload produces, because
// makeKeyTag sizes its buffer from it and ByteWriter would run past a smaller one.
template <class T>
constexpr uint32_t kFileRecordSize = 0;
template <>
constexpr uint32_t kFileRecordSize<KVAL_KEYFRAMEDATA> = KVA_SIZE_KEYFRAMEDATA;
template <>
constexpr uint32_t kFileRecordSize<KVAL_KEYFRAMEPARAM> = KVA_SIZE_KEYFRAMEPARAM;
template <>
constexpr uint32_t kFileRecordSize<KVAL_KEYFRAMECOLOR> = KVA_SIZE_KEYFRAMECOLOR;
template <>
constexpr uint32_t kFileRecordSize<KVAL_KEYFRAMEPALETTE> = KVA_SIZE_KEYFRAMEPALETTE;
template <>
constexpr uint32_t kFileRecordSize<KVAL_KEYFRAMEVERTEX> = KVA_SIZE_KEYFRAMEVERTEX;
template <>
constexpr uint32_t kFileRecordSize<KVAL_SOUNDKEY> = KVA_SIZE_SOUNDKEY;

// The 20 fixed bytes are tag, size, the two succeed values and the count. The stored size covers
// the count and the records but not the succeed pair: two 28-byte keys give a 76-byte block and a
// stored size of 60. A count of zero or less, or null keys, gives an empty tag with size 4.
template <class T>
IBinary* makeKeyTag(uint32_t tagId, int32_t count, const KVAL_SUCCEEDVALUE& succeed,
                    const T* keys)
{
    const uint32_t n = count > 0 && keys ? uint32_t(count) : 0;
    auto tag = std::make_unique<CKeyAttributeTag<T>>();
    if (!tag->allocate(20 + uint64_t(n) * kFileRecordSize<T>))
        return nullptr;
    ByteWriter w(tag->data);
    w.dword(tagId);
    w.dword(4 + n * kFileRecordSize<T>);
    w.dword(succeed.inherit);
    w.dword(succeed.rate);
    w.dword(n);
    for (uint32_t i = 0; i < n; ++i)
        writeRecord(w, keys[i]);
    return tag.release();
}

// The payload is copied, so callers may pass a local buffer. Null means the allocation failed;
// otherwise the caller owns the block.
IBinary* makePartTag(uint32_t tagId, const void* data, uint32_t size)
{
    auto tag = std::make_unique<CPartTag>();
    if (!tag->allocate(8 + uint64_t(size)))
        return nullptr;
    ByteWriter w(tag->data);
    w.dword(tagId);
    w.dword(size);
    w.bytes(data, size);
    return tag.release();
}

IBinary* makePartTag(uint32_t tagId, int32_t value)
{
    uint8_t b[4];
    ByteWriter(b).dword(value);
    return makePartTag(tagId, b, 4);
}

} // namespace

CKeyAttributeUserTag::CKeyAttributeUserTag(uint32_t tagId, int32_t count,
                                           const KVAL_USER_DATA* keys,
                                           const KVAL_USER_DATASUB* flags)
{
    if (count <= 0 || !keys || !flags)
        return;
    // Bound: every item present and a full string.
    const uint64_t most = 16 + uint64_t(count) * (8 + 12 + 12 + 24 + 16 + 8 + 256);
    // At most 336 bytes per key, so one key reserves 352. A constructor cannot return null, hence
    // the throw.
    if (!allocate(most))
        throw std::bad_alloc();
    ByteWriter w(data);
    w.dword(tagId);
    uint8_t* sizeAt = w.at();
    // Holds the place of the size, patched at the end, and leaves the next two dwords zero. No key
    // count is stored in this tag.
    w.zeros(12);
    for (int32_t i = 0; i < count; ++i) {
        const KVAL_USER_DATA& k = keys[i];
        const KVAL_USER_DATASUB& f = flags[i];
        w.dword(kvaTagId("UKEY"));
        uint8_t* keySizeAt = w.at();
        w.dword(0u);
        uint8_t* itemsStart = w.at();
        w.dword(kvaTagId("KEYT"));
        w.dword(4u);
        w.dword(k.time);
        if (f.useNumber) {
            w.dword(kvaTagId("KEYN"));
            w.dword(4u);
            w.dword(k.number);
        }
        if (f.useRect) {
            w.dword(kvaTagId("KEYR"));
            w.dword(16u);
            for (int32_t v : {k.rect.left, k.rect.top, k.rect.right, k.rect.bottom})
                w.dword(v);
        }
        if (f.usePoint) {
            w.dword(kvaTagId("KEYP"));
            w.dword(8u);
            w.dword(k.point.x);
            w.dword(k.point.y);
        }
        if (f.useString) {
            // A string filling all 256 bytes needs no terminator. The length is rounded up to a
            // dword: 5 characters take 8 bytes, 4 take 4 with no zero after them, and an empty
            // string gives an item of size 0.
            const size_t length = strnlen(k.string, sizeof k.string);
            const size_t padded = (length + 3) & ~size_t(3);
            w.dword(kvaTagId("KEYS"));
            w.dword(uint32_t(padded));
            w.bytes(k.string, length);
            w.zeros(padded - length);
        }
        // Counts the items alone, without the UKEY tag and its size: a key with just a time stores
        // 12.
        ByteWriter(keySizeAt).dword(uint32_t(w.at() - itemsStart));
    }
    // Cuts size from the reserved bound to the bytes used, so the slack never reaches the file.
    // One key with just a time gives 36, and a stored size of 20.
    size = uint64_t(w.at() - data);
    ByteWriter(sizeAt).dword(uint32_t(size - 16));
}

CMemoryImage::~CMemoryImage()
{
    for (IBinary* block : m_blocks)
        delete block;
    m_blocks.clear();
    kvaFree(m_image);
}

// Takes ownership even when push_back throws: the unique_ptr then deletes the block, and lets go
// once the list holds it.
void CMemoryImage::append(IBinary* block)
{
    std::unique_ptr<IBinary> owned(block);
    m_blocks.push_back(block);
    owned.release();
}

uint64_t CMemoryImage::totalSize() const
{
    uint64_t total = 0;
    for (const IBinary* block : m_blocks)
        total += block->GetSize();
    return total;
}

// The buffer belongs to this object: a second call or the destructor invalidates the pointer. Its
// useful length is totalSize(), without the spare byte.
const uint8_t* CMemoryImage::GetImage()
{
    kvaFree(m_image);
    m_image = nullptr;
    const uint64_t total = totalSize();
    // One byte more, so that an empty image is a buffer too.
    m_image = static_cast<uint8_t*>(kvaAlloc(size_t(total) + 1));
    if (!m_image)
        return nullptr;
    uint8_t* at = m_image;
    for (const IBinary* block : m_blocks) {
        // An empty block may have no data, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (block->GetSize())
            memcpy(at, block->GetData(), size_t(block->GetSize()));
        at += block->GetSize();
    }
    return m_image;
}

namespace {

void appendChecked(CMemoryImage& image, IBinary* block)
{
    if (!block)
        throw std::bad_alloc();
    image.append(block);
}

void appendPart(CMemoryImage& image, const KVAL_PARTS& p)
{
    appendChecked(image, makePartTag(kvaTagId("PART"), p.partType));
    // Up to the terminating zero; whatever the record holds after it is not written.
    char name[32] = {};
    // At most 31 characters are copied, so the zeroed last byte always ends the name.
    memcpy(name, p.name, strnlen(p.name, sizeof name - 1));
    appendChecked(image, makePartTag(kvaTagId("NAME"), name, 32));
    uint8_t area[16];
    ByteWriter w(area);
    for (int32_t v : {p.areaLeft, p.areaTop, p.areaRight, p.areaBottom})
        w.dword(v);
    appendChecked(image, makePartTag(kvaTagId("AREA"), area, 16));
    appendChecked(image, makePartTag(kvaTagId("ORGX"), p.originX));
    appendChecked(image, makePartTag(kvaTagId("ORGY"), p.originY));
    appendChecked(image, makePartTag(kvaTagId("TBDT"), p.transBlendType));
    appendChecked(image, makePartTag(kvaTagId("MYID"), p.id));
    appendChecked(image, makePartTag(kvaTagId("PAID"), p.parentId));
    appendChecked(image, makePartTag(kvaTagId("PCID"), p.picId));
    appendChecked(image, makePartTag(kvaTagId("SUCD"), p.inheritType));
// The type of the key pointer selects both the record size and the writeRecord overload.
// Attributes without keys still get a tag, which keeps their succeed values.
#define KVA_KEY_TAG(m, tag) \
    appendChecked(image, makeKeyTag(kvaTagId(tag), p.m##Num, p.m##Succeed, p.m))
    KVA_KEY_TAG(posx, "POSX");
    KVA_KEY_TAG(posy, "POSY");
    KVA_KEY_TAG(angl, "ANGL");
    KVA_KEY_TAG(scax, "SCAX");
    KVA_KEY_TAG(scay, "SCAY");
    KVA_KEY_TAG(tran, "TRAN");
    KVA_KEY_TAG(prio, "PRIO");
    KVA_KEY_TAG(hide, "HIDE");
    KVA_KEY_TAG(flph, "FLPH");
    KVA_KEY_TAG(flpv, "FLPV");
    KVA_KEY_TAG(pcol, "PCOL");
    KVA_KEY_TAG(palt, "PALT");
    KVA_KEY_TAG(vert, "VERT");
    KVA_KEY_TAG(imgx, "IMGX");
    KVA_KEY_TAG(imgy, "IMGY");
    KVA_KEY_TAG(imgw, "IMGW");
    KVA_KEY_TAG(imgh, "IMGH");
    KVA_KEY_TAG(orfx, "ORFX");
    KVA_KEY_TAG(orfy, "ORFY");
#undef KVA_KEY_TAG
    // Unlike the other attributes, user data without keys leaves no tag at all.
    if (p.udatNum > 0 && p.udat && p.udatSub)
        image.append(new CKeyAttributeUserTag(kvaTagId("UDAT"), p.udatNum, p.udat, p.udatSub));
    appendChecked(image, makeKeyTag(kvaTagId("SNDF"), p.sndfNum, p.sndfSucceed, p.sndf));
}

} // namespace

// The caller owns the result. Arguments are not checked here; parts must hold partsNum records.
CMemoryImage* kvaBuildImage(const KvKvaHeaderValues& header, const KVAL_PARTS* parts,
                            int32_t partsNum)
{
    try {
        auto image = std::make_unique<CMemoryImage>();
        auto* head = new CKVHeader;
        image->append(head);
        ByteWriter w(head->bytes);
        w.bytes("KVAD", 4);
        w.dword(0x00040002u);
        w.dword(0u);
        w.dword(header.endFrame);
        w.dword(header.editMode);
        w.dword(partsNum);
        w.dword(header.baseTickTime);
        w.dword(1000u);
        for (int32_t i = 0; i < partsNum; ++i)
            appendPart(*image, parts[i]);
        return image.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The unsigned casts reject negatives along with large values: an endFrame of -1 becomes
// 4294967295, above 9998. The first part must have type 1.
bool kvaWriteFile(const std::string& path, const KvKvaHeaderValues& header,
                  const KVAL_PARTS* parts, int32_t partsNum)
{
    // What the loader would refuse is not written.
    if (!parts || partsNum < 1 || partsNum > KVA_MAX_PARTS || parts[0].partType != 1 ||
        uint32_t(header.endFrame) > 9998 || uint32_t(header.editMode) > 1 ||
        header.baseTickTime < 1 || header.baseTickTime > 1000)
        return false;
    std::unique_ptr<CMemoryImage> image(kvaBuildImage(header, parts, partsNum));
    if (!image)
        return false;
    const uint64_t total = image->totalSize();
    const uint8_t* bytes = image->GetImage();
    if (!bytes)
        return false;
    KvSafeFileWriter out(path);
    // Evaluation stops at the first failure, so commit is reached only after a complete write.
    return out.open() && out.write(bytes, size_t(total)) && out.commit();
}
