/*
 * Shares copied objects between running editors through a named shared memory block. Encode lays
 * the items out as one payload, and WriteSharedBuffer puts it into the block behind a header. On
 * the other side get fetches a new payload and gives it to Decode, which rebuilds the objects with
 * the factories in the registry. Decode builds them all before it touches items, so a refused
 * payload leaves the current ones in place. Replaced items wait in m_retired until clear or the
 * destructor, because get hands out plain pointers.
 */
#include "model/clipboard/clipboard.h"

#include "model/clipboard/boneweightlist.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/curveparamlist.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/message/messagedisplay.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/module.h"
#include "foundation/values/classhash.h"
#include "foundation/values/versionvalue.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

KvClipboard* gClipboard = nullptr;

namespace {
constexpr char kMagic[4] = {'C', 'L', 'B', 'D'};
// Set in the item word beside the count, so two items give 0x80000002. Decode refuses a word
// without it.
constexpr uint32_t kCountBit = 0x80000000u;
// Class hash, size and reference count around each item's bytes.
constexpr int kItemFrame = 16;
// Six 32-bit words: the item word, the block count, the version block's id, size and number, and
// the reference count.
constexpr int kPayloadFrame = 24;

// How to rebuild one class: make returns a new object that the caller owns, and partOf, which may
// be empty, finds the part that belongs to such an object.
struct Decoder {
    uint64_t classHash;
    KvClipboard::Factory make;
    KvClipboard::PartOf partOf;
};

template <class T> Decoder builtIn()
{
    return {KvClipboard::classHashOf<T>(), [] { return new T(); }, {}};
}

// The clipboard's own record classes come first; the layers above add theirs.
struct Registry {
    std::mutex lock;
    std::vector<Decoder> decoders{builtIn<KvCurveParamList>(), builtIn<KvKeyframeAndTimeList>(),
                                 builtIn<KvBoneWeightList>()};
};

// Built on first use, so code that registers a decoder during static initialisation still finds it
// ready.
Registry& registry()
{
    static Registry r;
    return r;
}

// Copies the entry out under the lock, so the caller runs its functions with the lock released and
// a later change to the list cannot disturb them.
bool findDecoder(uint64_t classHash, Decoder& found)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const Decoder& d : r.decoders) {
        if (d.classHash == classHash) {
            found = d;
            return true;
        }
    }
    return false;
}

struct Header {
    char magic[4];
    int32_t headerSize;
    int32_t valid;
    int32_t writer;
    int32_t length;
};

// Needs 20 readable bytes: the magic and four little-endian numbers.
Header readHeader(const unsigned char* bytes)
{
    Header h{};
    std::memcpy(h.magic, bytes, 4);
    KvByteReader in(bytes + 4, 16);
    h.headerSize = in.i32();
    h.valid = in.i32();
    h.writer = in.i32();
    h.length = in.i32();
    return h;
}

bool refuse(const char* why)
{
    KvLog(WRN, "Clipboard: the shared block is refused: %s", why);
    return false;
}

void deleteAll(KvClipboard::Items& items)
{
    for (KvClipboardObject* o : items)
        delete o;
    items.clear();
}

// Reads the payload of a valid block of another process, checked against the block's size.
bool readBlock(const std::string& name, int id, void*& buf, int& len, int32_t& writer)
{
    // Cleared first, so each refusal leaves a null buffer and length 0. On success the buffer
    // comes from malloc and the caller frees it.
    buf = nullptr;
    len = 0;
    unsigned char head[KvClipboard::kHeaderSize];
    Header h{};
    {
        KvSharedBuffer block;
        if (!block.Open(name, id, sizeof head) || !block.Read(head, sizeof head, 0))
            return false;
        h = readHeader(head);
    }
    // Pairs with the release fence in writeBlock_: the payload is read only after the header was
    // seen with its magic.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (std::memcmp(h.magic, kMagic, 4) != 0 || h.valid == 0)
        return false;
    if (h.writer == KvModule::GetPid())
        return false; // what this editor copied is already in its items
    // The limit keeps header and payload together within an int, the type used for lengths here.
    if (h.length < 0 || h.length > INT_MAX - KvClipboard::kHeaderSize)
        return refuse("the payload length is impossible");
    const size_t total = size_t(KvClipboard::kHeaderSize) + size_t(h.length);
    // The block is mapped again at its full length; opening fails when the block is smaller
    // than its header claims, so nothing past its end is ever touched.
    KvSharedBuffer block;
    if (!block.Open(name, id, total))
        return refuse("the block is shorter than its payload length");
    std::unique_ptr<unsigned char, decltype(&std::free)> all(
        static_cast<unsigned char*>(std::malloc(total)), &std::free);
    if (!all || !block.Read(all.get(), total, 0))
        return false;
    // Another editor may have made the block anew in between.
    if (std::memcmp(all.get(), head, sizeof head) != 0)
        return refuse("the block changed while it was read");
    // An empty payload asks for 1 byte, because malloc(0) may return null and would look like a
    // failure.
    void* payload = std::malloc(h.length > 0 ? size_t(h.length) : 1);
    if (!payload)
        return false;
    std::memcpy(payload, all.get() + KvClipboard::kHeaderSize, size_t(h.length));
    buf = payload;
    len = h.length;
    writer = h.writer;
    return true;
}
} // namespace

std::string KvClipboard::userBlockName(const std::string& base)
{
    return KvSharedBuffer::UserName(base);
}

KvClipboard::KvClipboard(const std::string& name, int id) : m_name(name), m_id(id) {}

// Both lists own their objects through plain pointers. An object is in only one of them, as
// retire_ moves it across and empties items.
KvClipboard::~KvClipboard()
{
    deleteAll(items);
    deleteAll(m_retired);
}

void KvClipboard::instance()
{
    if (!gClipboard)
        gClipboard = new KvClipboard();
}

void KvClipboard::destroy()
{
    delete gClipboard;
    gClipboard = nullptr;
}

uint64_t KvClipboard::classHashOfName_(const char* name) { return KvClassHashFromName(name); }

bool KvClipboard::hasDecoder(uint64_t classHash)
{
    Decoder found;
    return findDecoder(classHash, found);
}

// Registering a hash again replaces its entry, so there is at most one decoder per hash and the
// last one registered counts.
void KvClipboard::registerDecoder(uint64_t classHash, Factory make, PartOf partOf)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (Decoder& d : r.decoders) {
        if (d.classHash == classHash) {
            d = {classHash, std::move(make), std::move(partOf)};
            return;
        }
    }
    r.decoders.push_back({classHash, std::move(make), std::move(partOf)});
}

// The text is parsed as four parts but the number is taken from three. Encode stores this number
// and Decode takes only an equal one.
int32_t KvClipboard::versionNumber(const std::string& versionWithBuild)
{
    KvVersionValue v;
    v.setValue(versionWithBuild, KvVersionValue::fourParts);
    return static_cast<int32_t>(v.integer(KvVersionValue::threeParts));
}

int32_t KvClipboard::applicationVersionNumber()
{
    return versionNumber(KvVersionValue::getApplicationVersionString(true));
}

void KvClipboard::retire_()
{
    m_retired.insert(m_retired.end(), items.begin(), items.end());
    items.clear();
}

// Deletes the retired items too, so pointers from any earlier get must no longer be used after
// this call.
void KvClipboard::clear()
{
    deleteAll(items);
    deleteAll(m_retired);
    part = nullptr;
    // The next block of another editor is taken even when it equals one taken before.
    m_seenWriter = 0;
    m_seenPayload.clear();
}

// Looks at the shared block on each call and decodes it only when it differs from the last one
// taken. The returned list is a copy, but its objects still belong to the clipboard.
KvClipboard::Items KvClipboard::get()
{
    void* buf = nullptr;
    int len = 0;
    int32_t writer = 0;
    if (readBlock(m_name, m_id, buf, len, writer)) {
        const auto* bytes = static_cast<const unsigned char*>(buf);
        // Both writer and bytes must match. An unchanged block is not decoded again, so repeated
        // calls keep returning the same objects.
        const bool seen = writer == m_seenWriter && size_t(len) == m_seenPayload.size() &&
                          std::memcmp(bytes, m_seenPayload.data(), size_t(len)) == 0;
        if (!seen) {
            // Remembered before decoding, so a payload that Decode refuses is not tried and logged
            // again on each call. Decoders must therefore be registered before the first get that
            // meets their classes.
            m_seenWriter = writer;
            m_seenPayload.assign(bytes, bytes + len);
            Decode(buf, len);
        }
        std::free(buf);
    }
    return items;
}

bool KvClipboard::isEmpty() { return get().empty(); }

// Reports the class of the first item only, or 0 when there is none. It goes through get, so
// asking can bring in another editor's copy.
uint64_t KvClipboard::type()
{
    const Items current = get();
    return current.empty() ? 0 : current.front()->classHash();
}

// Walks the items twice, first to size the payload and then to fill it, so GetSize and
// GetReferenceCount must answer the same both times. One item of 12 bytes with 2 references takes
// 24 + 16 + 12 + 2 x 8 = 68 bytes. On success the caller frees buf with free.
bool KvClipboard::Encode(void*& buf, int& len) const
{
    buf = nullptr;
    len = 0;
    int64_t total = kPayloadFrame;
    int64_t references = 0;
    uint32_t n = 0;
    for (const KvClipboardObject* o : items) {
        // Items of size 0 are left out of the count and the bytes; the second loop has to skip the
        // same ones.
        const int size = o->GetSize();
        if (size == 0)
            continue;
        ++n;
        total += kItemFrame + size;
        references += o->GetReferenceCount();
    }
    if (n == 0)
        return false;
    total += 8 * references;
    // Summed in 64 bits so that this test sees the true total. A count that reached the top bit
    // would be confused with the flag.
    if (total > INT_MAX || n >= kCountBit)
        return false;

    void* payload = std::malloc(size_t(total));
    if (!payload)
        return false;
    KvByteWriter out(payload);
    out.u32(n | kCountBit);
    out.u32(1);
    out.u32(kVersionInfoId);
    out.u32(4);
    out.i32(applicationVersionNumber());
    out.u32(static_cast<uint32_t>(references));
    // One table for all items: each fills its own run of entries starting at slot, and only the
    // tokens are written out.
    std::vector<KvClipboardReference> table(static_cast<size_t>(references));
    size_t slot = 0;
    for (const KvClipboardObject* o : items) {
        const int size = o->GetSize();
        if (size == 0)
            continue;
        out.u64(o->classHash());
        out.i32(size);
        const int written = o->EncodeData(out.at(out.pos()));
        KV_ASSERT_MSG(written == size, "EncodeData wrote %d of %d bytes", written, size);
        // EncodeData wrote through its own pointer, so this writer has not moved yet. It advances
        // by the stored size, which is where Decode looks for the reference count.
        out.skip(size);
        const int count = o->GetReferenceCount();
        out.i32(count);
        if (count > 0)
            o->EncodeReference(&table[slot]);
        for (int k = 0; k < count; ++k)
            out.u64(table[slot + size_t(k)].token);
        slot += size_t(count);
    }
    buf = payload;
    len = static_cast<int>(total);
    return true;
}

// Works in two stages: the payload is parsed into new objects held in made, then these replace the
// items. False means nothing was replaced.
bool KvClipboard::Decode(const void* buf, int len)
{
    KvByteReader in(buf, len);
    const uint32_t word = in.u32();
    const uint32_t n = word & ~kCountBit;
    if (!in.ok() || (word & kCountBit) == 0 || n == 0)
        return refuse("the item word holds no items");
    // Each item needs at least its 16-byte frame, so 3 items with 40 bytes left are refused before
    // anything is built.
    if (int64_t(n) * kItemFrame > in.remaining())
        return refuse("the item count is impossible");

    const uint32_t blocks = in.u32();
    for (uint32_t b = 0; in.ok() && b < blocks; ++b) {
        const uint32_t id = in.u32();
        const uint32_t size = in.u32();
        // After this test the size fits in the remaining bytes, so the narrowing to int below
        // loses nothing.
        if (!in.need(size))
            break;
        if (id == kVersionInfoId) {
            KvByteReader info(in.here(), static_cast<int>(size));
            const int32_t version = info.i32();
            if (!info.ok())
                return refuse("the version information is cut short");
            if (version != applicationVersionNumber()) {
                KvLog(INF, "Clipboard: the shared block of version number %d is not taken",
                      version);
                return false;
            }
        }
        // Passes over the block by its stored size whatever its id, so a block of an unknown kind
        // does not stop the reading.
        in.skip(size);
    }
    const uint32_t referenceCount = in.u32();
    if (!in.ok() || int64_t(referenceCount) * 8 > in.remaining())
        return refuse("the reference count is impossible");
    std::vector<KvClipboardReference> table(referenceCount);

    struct Made {
        KvClipboardObject* object;
        PartOf partOf;
    };
    std::vector<Made> made;
    // Frees the objects finished so far; the one being read is still held by its unique_ptr and
    // goes with it.
    auto abandon = [&made](const char* why) {
        for (Made& m : made)
            delete m.object;
        return refuse(why);
    };
    size_t slot = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t classHash = in.u64();
        const int32_t size = in.i32();
        // The 4 added bytes are the reference count after the data. The sum is made in 64 bits, as
        // a size near INT_MAX would overflow an int.
        if (!in.ok() || size < 0 || !in.need(int64_t(size) + 4))
            return abandon("an item is cut short");
        const unsigned char* data = in.here();
        in.skip(size);
        const int32_t count = in.i32();
        // slot never exceeds the table size, so the subtraction cannot wrap around.
        if (count < 0 || uint64_t(count) > table.size() - slot || !in.need(int64_t(count) * 8))
            return abandon("an item holds more references than the payload");
        KvClipboardReference* slice = table.data() + slot;
        for (int32_t k = 0; k < count; ++k)
            slice[k].token = in.u64();
        // Advanced before the class is looked up, so the tokens of a passed-over item keep their
        // entries and later items get the right slice.
        slot += size_t(count);

        Decoder decoder;
        if (!findDecoder(classHash, decoder))
            continue; // a class this editor does not know: its data and tokens are passed over
        std::unique_ptr<KvClipboardObject> object(decoder.make());
        if (!object)
            continue;
        const int used = object->DecodeData(data, size);
        // Using fewer bytes than stored is accepted, since the next item is found by size and not
        // by what was used.
        if (used < 0 || used > size)
            return abandon("an item's data is damaged");
        // Tested before DecodeReference, which gets a bare pointer and cannot see where its slice
        // ends.
        if (object->GetReferenceCount() > count)
            return abandon("an item refers to more objects than it carries");
        object->DecodeReference(slice);
        made.push_back({object.release(), decoder.partOf});
    }
    if (!in.ok())
        return abandon("the payload is cut short");

    // From here on nothing is refused. The old items are retired rather than deleted, as callers
    // may still hold them.
    retire_();
    part = nullptr;
    bool partSet = false;
    for (Made& m : made) {
        // Done only now because each object is given the whole table, with the tokens of all
        // items, and not just its own slice.
        m.object->ResetReference(table.data(), static_cast<int>(table.size()));
        items.push_back(m.object);
        // The first object whose decoder has a partOf settles the part, even when the answer is
        // null.
        if (!partSet && m.partOf) {
            part = m.partOf(m.object);
            partSet = true;
        }
    }
    return true;
}

// Follows the same rules as get, so a block written by this process is not returned, but it
// neither decodes nor remembers what it read.
bool KvClipboard::ReadSharedBuffer(void*& buf, int& len) const
{
    int32_t writer = 0;
    return readBlock(m_name, m_id, buf, len, writer);
}

// A failure means only that other editors do not see the copy: items is not touched. The log tells
// a block owned by another user apart from other failures.
bool KvClipboard::WriteSharedBuffer(const void* buf, int len) const
{
    const bool written = writeBlock_(buf, len);
    if (written)
        return true;
    const std::string block = KvSharedBuffer::SystemName(m_name, m_id);
    if (!m_writer.refusedAsOthers()) {
        KvLog(ERR, "Clipboard: the copy is not shared with other editors: block %s cannot be "
                   "written",
              block.c_str());
        return false;
    }
    KvLog(ERR, "Clipboard: the copy is not shared with other editors: block %s belongs to another "
               "user",
          block.c_str());
    // Told once: every later copy meets the same block.
    if (!m_toldOthersBlock) {
        m_toldOthersBlock = true;
        KvShowMessageText_(KvMsgDlgType_Warning,
                           "The copy is not shared with your other Kelvora editors: the shared "
                           "block " + block + " belongs to another user.",
                           KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    }
    return false;
}

bool KvClipboard::writeBlock_(const void* buf, int len) const
{
    if (len < 0 || len > INT_MAX - kHeaderSize)
        return false;
    // The previous block is closed before one of the new size is created. m_writer is a member, so
    // the new block stays open after this function returns.
    m_writer.Close();
    const size_t total = size_t(kHeaderSize) + size_t(len);
    if (!m_writer.Create(m_name, m_id, total, true))
        return false;
    unsigned char head[kHeaderSize];
    std::memcpy(head, kMagic, 4);
    KvByteWriter out(head + 4);
    out.i32(kHeaderSize);
    out.i32(1);
    out.i32(KvModule::GetPid());
    out.i32(len);
    // The new block is zero-filled and readers take it only with its magic: the payload and
    // the rest of the header go first, the magic last, so no reader sees half a copy.
    if (!m_writer.Write(buf, size_t(len), kHeaderSize) ||
        !m_writer.Write(head + 4, sizeof head - 4, 4))
        return false;
    std::atomic_thread_fence(std::memory_order_release);
    return m_writer.Write(head, 4, 0);
}
