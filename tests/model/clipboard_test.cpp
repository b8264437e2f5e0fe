/*
 * Tests the clipboard's payload format, the shared block that carries payloads between processes,
 * and the records inside them. Helpers encode real objects, and tests then patch the bytes at
 * fixed offsets and pass them to Decode, or put them in a block behind a handwritten header.
 * Forked children play the other editors, because a clipboard does not read back a block it wrote
 * itself. The fixture gives its tests separate block names and unlinks the name afterwards.
 */
#include "model/clipboard/boneweightlist.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/curveparamlist.h"

#include "model/message/messagedisplay.h"

#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/otherprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// A record that links to another copied record through an identity token, as copied parts
// link to their parents.
class TokenItem : public KvClipboardObject {
public:
    TokenItem() = default;
    TokenItem(int32_t t, const TokenItem* p) : tag(t), parent(p) {}

    // Four bytes of tag and eight of parent token; this must equal what EncodeData writes.
    int GetSize() const override { return 12; }
    // The parent's address is written as a plain number. After decoding it serves for comparison
    // and is not dereferenced, since it belongs to the writer.
    int EncodeData(void* dst) const override
    {
        KvByteWriter out(dst);
        out.i32(tag);
        out.u64(reinterpret_cast<uintptr_t>(parent));
        return out.pos();
    }
    int DecodeData(const void* src, int size) override
    {
        KvByteReader in(src, size);
        tag = in.i32();
        parentToken = in.u64();
        // A read past the given size leaves the reader not ok, and -1 reports the data as damaged.
        return in.ok() ? in.pos() : -1;
    }
    int GetReferenceCount() const override { return 1; }
    // The token is this object's own address, the same value a child writes for its parent in
    // EncodeData, which is what lets the two be matched later.
    int EncodeReference(KvClipboardReference* refs) const override
    {
        refs[0].token = reinterpret_cast<uintptr_t>(this);
        return 1;
    }
    // Puts the new object beside the token its original wrote, so that ResetReference can turn an
    // old address into a new pointer. The token is kept so a test can see which slot this object
    // was given.
    int DecodeReference(KvClipboardReference* refs) override
    {
        refs[0].object = this;
        sliceToken = refs[0].token;
        return 1;
    }
    // Resolves the parent once the table is filled, so a link does not depend on the order of the
    // items. Token 0 means no parent and is never matched. The cast holds because a matching token
    // was written by a TokenItem.
    void ResetReference(KvClipboardReference* refs, int count) override
    {
        tableSize = count;
        for (int i = 0; i < count; ++i)
            if (parentToken != 0 && refs[i].token == parentToken)
                parent = static_cast<TokenItem*>(refs[i].object);
    }

    int32_t tag = 0;
    const TokenItem* parent = nullptr;
    uint64_t parentToken = 0;
    uint64_t sliceToken = 0;
    // Starts at -1 so that a call with an empty table can be told from no call at all.
    int tableSize = -1;
};

// A record of zero bytes, for the case where a clipboard has items but nothing to encode.
class EmptyItem : public KvClipboardObject {
public:
    int GetSize() const override { return 0; }
    int EncodeData(void*) const override { return 0; }
    int DecodeData(const void*, int) override { return 0; }
};

// The new list has no owner yet; the tests pass it to a clipboard or a smart pointer.
KvBoneWeightList* bones(std::initializer_list<int32_t> weights)
{
    auto* list = new KvBoneWeightList(static_cast<int32_t>(weights.size()));
    int i = 0;
    for (int32_t w : weights)
        list->weights[i++] = w;
    return list;
}

// A null pointer or an object of another class gives the marker -999, so a comparison fails with a
// readable value instead of a crash.
std::vector<int32_t> weightsOf(const KvClipboardObject* o)
{
    const auto* list = dynamic_cast<const KvBoneWeightList*>(o);
    if (!list)
        return {-999};
    return std::vector<int32_t>(list->weights.get(), list->weights.get() + list->count);
}

// The buffer from Encode belongs to the caller and is released with free, not delete. The failed
// expectation does not stop the function: with the null buffer and zero length that a failed
// Encode leaves, the result is an empty vector.
std::vector<unsigned char> encode(const KvClipboard& clip)
{
    void* buf = nullptr;
    int len = 0;
    EXPECT_TRUE(clip.Encode(buf, len));
    std::vector<unsigned char> out(static_cast<unsigned char*>(buf),
                                   static_cast<unsigned char*>(buf) + len);
    std::free(buf);
    return out;
}

// What a copy in the editor does.
bool copy(KvClipboard& clip, std::initializer_list<KvClipboardObject*> objects)
{
    // Clearing first makes this copy replace the previous one instead of adding to it.
    clip.clear();
    for (KvClipboardObject* o : objects)
        clip.add(o);
    void* buf = nullptr;
    int len = 0;
    if (!clip.Encode(buf, len))
        return false;
    // The result is held until the buffer has been freed, so a failed write does not leak it.
    const bool written = clip.WriteSharedBuffer(buf, len);
    std::free(buf);
    return written;
}

using kvtest::inOtherEditor;

// Each test has a block of its own name, never a running editor's.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test runs apart, and the serial keeps tests within one
        // process apart.
        static int serial = 0;
        m_name = "KvTest_clip_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        // Decode can build a TokenItem only if its class is known. The function given here
        // supplies the clipboard's part; TokenItem is no KvPart, so the resulting pointer may be
        // compared but not used.
        KvClipboard::registerClass<TokenItem>(
            [](KvClipboardObject* o) { return reinterpret_cast<KvPart*>(o); });
    }
    // A shared memory name outlives the processes that used it, so it has to be unlinked
    // explicitly.
    void TearDown() override
    {
        ::shm_unlink(KvSharedBuffer::SystemName(m_name, KvClipboard::kBlockId).c_str());
    }
    // Copies the first size bytes of the block, which may be fewer than it holds: block(20)
    // fetches the header alone.
    std::vector<unsigned char> block(size_t size)
    {
        std::vector<unsigned char> out(size);
        KvSharedBuffer b;
        EXPECT_TRUE(b.Open(m_name, KvClipboard::kBlockId, size));
        EXPECT_TRUE(b.Read(out.data(), size, 0));
        return out;
    }
    // A block as another process would leave it, header fields given.
    void writeBlock(const char* magic, int32_t valid, int32_t writer, int32_t length,
                    const std::vector<unsigned char>& payload)
    {
        // The magic fills bytes 0 to 3 and the four words go to offsets 4, 8, 12 and 16, so the
        // payload begins at 20. The length is written as given and may disagree with the payload,
        // which is how damaged blocks are made.
        std::vector<unsigned char> all(20);
        std::memcpy(all.data(), magic, 4);
        KvByteWriter out(all.data() + 4);
        out.i32(20);
        out.i32(valid);
        out.i32(writer);
        out.i32(length);
        all.insert(all.end(), payload.begin(), payload.end());
        KvSharedBuffer b;
        ASSERT_TRUE(b.Create(m_name, KvClipboard::kBlockId, all.size(), true));
        ASSERT_TRUE(b.Write(all.data(), all.size(), 0));
    }
    std::string m_name;
};

// The four bytes from offset on must lie inside the vector; nothing here checks that.
int32_t word(const std::vector<unsigned char>& bytes, size_t offset)
{
    KvByteReader in(bytes.data() + offset, 4);
    return in.i32();
}
} // namespace

TEST_F(Clipboard, AnotherEditorOfTheSameVersionGetsDecodedCopies)
{
    pid_t writer = 0;
    // The child's heap is separate from this process, so whatever arrives below has come through
    // the shared block. A status of 0 means the body returned true.
    ASSERT_EQ(inOtherEditor([&] {
                  KvClipboard a(m_name);
                  auto* curves = new KvCurveParamList(1);
                  curves->records[0] = {KvInterpolationType::bezier, 0.5, -1.25, 2.0, 0.75};
                  return copy(a, {bones({1, 2, 3}), curves});
              }),
              0);

    // The block starts with the header; the payload is 24 + (16 + 16) + (16 + 44) bytes.
    const std::vector<unsigned char> head = block(20);
    EXPECT_EQ(std::memcmp(head.data(), "CLBD", 4), 0);
    EXPECT_EQ(word(head, 4), 20);
    EXPECT_EQ(word(head, 8), 1);
    writer = word(head, 12);
    EXPECT_NE(writer, ::getpid());
    // Three weights take 4 + 3 * 4 = 16 bytes and one curve record takes 4 + 40 = 44. The other 16
    // bytes of an item are its class hash, size and reference count.
    EXPECT_EQ(word(head, 16), 116);

    KvClipboard b(m_name);
    EXPECT_FALSE(b.isEmpty());
    EXPECT_EQ(b.type(), KvClipboard::classHashOf<KvBoneWeightList>());
    const KvClipboard::Items first = b.get();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(weightsOf(first[0]), (std::vector<int32_t>{1, 2, 3}));
    const auto* curves = dynamic_cast<const KvCurveParamList*>(first[1]);
    ASSERT_NE(curves, nullptr);
    ASSERT_EQ(curves->count, 1);
    EXPECT_EQ(curves->records[0].ipType, KvInterpolationType::bezier);
    EXPECT_EQ(curves->records[0].startAngle, -1.25);
    EXPECT_EQ(curves->records[0].endAngle, 0.75);
    // Neither of these two classes supplies a part.
    EXPECT_EQ(b.part, nullptr);
    // An unchanged block is not decoded again: what was handed out stays what it was.
    EXPECT_EQ(b.get(), first);

    // A newer copy replaces the items; the objects handed out before still live.
    ASSERT_EQ(inOtherEditor([&] {
                  KvClipboard a(m_name);
                  return copy(a, {bones({9})});
              }),
              0);
    const KvClipboard::Items second = b.get();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(weightsOf(second[0]), (std::vector<int32_t>{9}));
    EXPECT_EQ(weightsOf(first[0]), (std::vector<int32_t>{1, 2, 3}));

    // This editor's own copy is its own objects; its block is not read back.
    KvBoneWeightList* own = bones({5});
    ASSERT_TRUE(copy(b, {own}));
    // Items are compared as pointers, so an equal list decoded from the block would fail here.
    EXPECT_EQ(b.get(), KvClipboard::Items{own});
    EXPECT_EQ(word(block(20), 12), ::getpid());
}

TEST_F(Clipboard, BlocksThatAreNotValidLeaveTheClipboardAsItWas)
{
    // This clipboard serves to produce payload bytes and never touches a block.
    KvClipboard source;
    source.add(bones({4, 5}));
    const std::vector<unsigned char> payload = encode(source);
    const auto len = static_cast<int32_t>(payload.size());

    struct Case {
        const char* what;
        const char* magic;
        int32_t valid;
        int32_t length;
        size_t payloadBytes;
        // Whether the refusal leaves a log line. A cleared flag and a foreign magic are passed
        // over silently, whereas a length that does not fit the block is reported.
        bool logged;
    };
    const Case cases[] = {
        {"valid flag 0", "CLBD", 0, len, payload.size(), false},
        {"other magic", "CLBX", 1, len, payload.size(), false},
        {"length beyond the block", "CLBD", 1, len + 1, payload.size(), true},
        {"truncated block", "CLBD", 1, len, payload.size() - 3, true},
        {"negative length", "CLBD", 1, -4, payload.size(), true},
    };
    for (const Case& c : cases) {
        // Two weights make a payload of 24 + 16 + 12 = 52 bytes. The case beyond the block claims
        // 53 with 52 present, and the truncated one claims 52 with 49 present.
        writeBlock(c.magic, c.valid, 1, c.length,
                   std::vector<unsigned char>(payload.begin(), payload.begin() + c.payloadBytes));
        KvClipboard clip(m_name);
        KvBoneWeightList* own = bones({7});
        // An item of the clipboard's own shows whether a refused block disturbs what was there.
        clip.add(own);
        // Capture starts after the block has been written, so the count covers what get logs.
        kvtest::LogLines log;
        EXPECT_EQ(clip.get(), KvClipboard::Items{own}) << c.what;
        EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u) << c.what;
    }

    // The same payload under a sound header from another process is taken.
    writeBlock("CLBD", 1, 1, len, payload);
    KvClipboard clip(m_name);
    const KvClipboard::Items got = clip.get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(weightsOf(got[0]), (std::vector<int32_t>{4, 5}));
}

TEST_F(Clipboard, ImpossibleItemWordsAndOtherVersionsAreRejected)
{
    KvClipboard source;
    source.add(bones({1}));
    const std::vector<unsigned char> good = encode(source);
    // Bit 31 is set in the first word, and the bits below it hold the item count, here 1.
    EXPECT_EQ(word(good, 0), int32_t(0x80000001u));
    EXPECT_EQ(word(good, 4), 1);
    EXPECT_EQ(word(good, 8), 1000);
    EXPECT_EQ(word(good, 12), 4);
    EXPECT_EQ(word(good, 16), KvClipboard::applicationVersionNumber());

    // Works on a fresh copy of the sound payload, so a case damages one word and is refused for
    // that word alone.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<unsigned char> p = good;
        KvByteWriter(p.data() + offset).u32(value);
        return p;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> payload;
    };
    // The payload is 48 bytes. Its one item starts at 24 with the class hash, followed by the size
    // at 32, the bone count at 36, the weight at 40 and the reference count at 44.
    const Case cases[] = {
        {"count 0", patched(0, 0x80000000u)},
        {"bit 31 clear", patched(0, 1)},
        {"impossible count", patched(0, 0xFFFFFFFFu)},
        {"count beyond the items", patched(0, 0x80000002u)},
        {"other version", patched(16, KvClipboard::applicationVersionNumber() + 1)},
        {"info block beyond the payload", patched(12, 4000)},
        {"references beyond the payload", patched(20, 1000)},
        {"item size beyond the payload", patched(32, 1000)},
        {"item data damaged", patched(36, 1000)}, // the bone count
        {"item references beyond the table", patched(44, 1)},
    };
    for (const Case& c : cases) {
        KvClipboard clip;
        KvBoneWeightList* own = bones({2});
        clip.add(own);
        EXPECT_FALSE(clip.Decode(c.payload.data(), static_cast<int>(c.payload.size()))) << c.what;
        // The refusal must come before the old items are dropped, even when the damage lies deep
        // in the payload.
        EXPECT_EQ(clip.items, KvClipboard::Items{own}) << c.what;
    }

    // Every cut of a sound payload is refused, and nothing past the cut is read.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        // The copy is exactly as long as the cut, so a memory checker can notice a read beyond it.
        std::vector<unsigned char> shortened(good.begin(), good.begin() + cut);
        KvClipboard clip;
        EXPECT_FALSE(clip.Decode(shortened.data(), static_cast<int>(cut))) << cut;
    }
    // The uncut payload decodes, which shows that the refusals above came from the damage and not
    // from the payload itself.
    KvClipboard clip;
    EXPECT_TRUE(clip.Decode(good.data(), static_cast<int>(good.size())));
}

TEST_F(Clipboard, UnknownItemsAreSkippedAndTokensKeepTheirPlaces)
{
    KvClipboard source;
    auto* parent = new TokenItem(1, nullptr);
    auto* skipped = new TokenItem(2, parent);
    auto* child = new TokenItem(3, parent);
    source.add(parent);
    source.add(skipped);
    source.add(child);
    std::vector<unsigned char> payload = encode(source);
    // An item takes 12 bytes of hash and size, 12 of data, 4 of reference count and 8 of token, 36
    // together. The second item therefore starts at 24 + 36 = 60, where its class hash is
    // overwritten below.
    ASSERT_EQ(payload.size(), 24u + 3 * (16 + 12) + 8 * 3);
    EXPECT_EQ(word(payload, 20), 3); // total reference count
    // The middle item's class becomes one this editor does not know.
    KvByteWriter(payload.data() + 24 + 36).u64(0x1234567887654321ull);

    KvClipboard clip;
    ASSERT_TRUE(clip.Decode(payload.data(), static_cast<int>(payload.size())));
    ASSERT_EQ(clip.items.size(), 2u);
    const auto* p = dynamic_cast<TokenItem*>(clip.items[0]);
    const auto* c = dynamic_cast<TokenItem*>(clip.items[1]);
    ASSERT_TRUE(p && c);
    EXPECT_EQ(p->tag, 1);
    EXPECT_EQ(c->tag, 3);
    EXPECT_EQ(p->parent, nullptr);
    EXPECT_EQ(c->parent, p); // the parent link is restored through the tokens
    // The unknown item's token has to be stepped over. Otherwise the child would be handed the
    // token of the skipped item. The source still owns the original child, so its address is valid
    // to compare.
    EXPECT_EQ(c->sliceToken, reinterpret_cast<uintptr_t>(child));
    // The table keeps a slot for the skipped item, although two objects were decoded.
    EXPECT_EQ(c->tableSize, 3);
    // The reference part comes from the first decoded object of a class of parts.
    EXPECT_EQ(reinterpret_cast<void*>(clip.part), static_cast<const void*>(p));
}

TEST_F(Clipboard, NothingToEncodeWritesNothing)
{
    KvClipboard clip(m_name);
    // Both outputs start with values that are neither null nor zero, so the checks prove that a
    // failed Encode resets them.
    void* buf = reinterpret_cast<void*>(1);
    int len = 5;
    EXPECT_FALSE(clip.Encode(buf, len));
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(len, 0);
    clip.add(new EmptyItem);
    EXPECT_FALSE(clip.Encode(buf, len));
    EXPECT_EQ(buf, nullptr);
    EXPECT_FALSE(clip.isEmpty()); // its own items, though they encode to nothing
    EXPECT_FALSE(clip.ReadSharedBuffer(buf, len)); // no block was made
}

TEST(ClipboardVersion, TheThirdPartIsNotInTheNumber)
{
    // The last part counts by its low byte: 300 & 0xFF is 44, giving 458752 + 512 + 44 = 459308.
    // That is why 556, which is 300 + 256, yields the same number below and 301 does not.
    EXPECT_EQ(KvClipboard::versionNumber("7.2.3.300"), 7 * 65536 + 2 * 256 + (300 & 0xFF));
    EXPECT_EQ(KvClipboard::versionNumber("7.2.3.300"), KvClipboard::versionNumber("7.2.9.300"));
    EXPECT_EQ(KvClipboard::versionNumber("7.2.3.300"), KvClipboard::versionNumber("7.2.3.556"));
    EXPECT_NE(KvClipboard::versionNumber("7.2.3.300"), KvClipboard::versionNumber("7.3.3.300"));
    EXPECT_NE(KvClipboard::versionNumber("7.2.3.300"), KvClipboard::versionNumber("8.2.3.300"));
    EXPECT_NE(KvClipboard::versionNumber("7.2.3.300"), KvClipboard::versionNumber("7.2.3.301"));
}

TEST(ClipboardInstance, MadeOnceAndDestroyedWithItsItems)
{
    // The test program's own clipboard steps aside, as if none had been made yet.
    KvClipboard* const programs = std::exchange(gClipboard, nullptr);
    KvClipboard::instance();
    KvClipboard* made = gClipboard;
    ASSERT_NE(made, nullptr);
    // A second call must keep the existing clipboard; a replacement would lose the first one and
    // its items.
    KvClipboard::instance();
    EXPECT_EQ(gClipboard, made);
    // The list is handed over here and not deleted by the test, so destroy has to release it.
    gClipboard->add(bones({1}));
    KvClipboard::destroy();
    EXPECT_EQ(gClipboard, nullptr);
    // The tests that run later get the program's clipboard back.
    gClipboard = programs;
}

TEST(ClipboardRecords, CurveParametersAndBoneWeightsKeepTheirForm)
{
    KvCurveParamList curves(2);
    curves.records[1] = {KvInterpolationType::hermite, 1.5, 0.25, -3.0, 1e-9};
    std::vector<unsigned char> buf(static_cast<size_t>(curves.GetSize()));
    // A count of 4 bytes and two records of 40: a 4-byte type, 4 bytes of padding and four
    // doubles. The second record thus begins at 4 + 40 = 44.
    ASSERT_EQ(buf.size(), 84u);
    ASSERT_EQ(curves.EncodeData(buf.data()), 84);
    EXPECT_EQ(word(buf, 0), 2);
    EXPECT_EQ(word(buf, 44), 2); // the second record's type, after 4 bytes of padding in each
    KvCurveParamList back;
    ASSERT_EQ(back.DecodeData(buf.data(), 84), 84);
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(back.records[1].startLength, 1.5);
    EXPECT_EQ(back.records[1].endAngle, 1e-9);
    EXPECT_EQ(back.records[1].ipType, KvInterpolationType::hermite);
    EXPECT_EQ(back.DecodeData(buf.data(), 83), -1);
    // A type that is no type refuses the list whole, as damage does.
    for (int32_t type : {24, 127, 128, -1, -128, 259, INT32_MIN}) {
        // The values probe the edges of a signed byte as well as the full word. Cut to a byte, 128
        // would turn into -128 and 259 into 3, so the check has to look at all 32 bits.
        std::vector<unsigned char> bad = buf;
        KvByteWriter(bad.data() + 44).i32(type);
        KvCurveParamList refused;
        EXPECT_EQ(refused.DecodeData(bad.data(), 84), -1) << type;
        EXPECT_EQ(refused.count, 0) << type;
    }
    // With a count of -5 the records behind it are ignored, and the 4 bytes reported are those of
    // the count itself.
    KvByteWriter(buf.data()).i32(-5);
    EXPECT_EQ(back.DecodeData(buf.data(), 84), 4); // a count of 0 or less: an empty array
    EXPECT_EQ(back.count, 0);

    // A negative weight and one too big for 16 bits show that weights travel as full signed 32-bit
    // words.
    std::unique_ptr<KvBoneWeightList> weights(bones({-1, 70000}));
    EXPECT_EQ(weights->GetSize(), 12);
    std::vector<unsigned char> wbuf(12);
    ASSERT_EQ(weights->EncodeData(wbuf.data()), 12);
    KvBoneWeightList wback;
    ASSERT_EQ(wback.DecodeData(wbuf.data(), 12), 12);
    EXPECT_EQ(weightsOf(&wback), (std::vector<int32_t>{-1, 70000}));
    EXPECT_EQ(wback.DecodeData(wbuf.data(), 11), -1);
}

namespace {
// A payload whose every byte follows from its length and the writer's seed, so a reader can
// tell a whole copy from a torn one.
std::vector<unsigned char> stressPayload(uint32_t length, uint32_t seed)
{
    // The length must be at least 4, since the seed fills the first four bytes. The rest wraps
    // modulo 256: with seed 1 and length 5, byte 4 is 131 + 155 + 4 = 290, stored as 34.
    std::vector<unsigned char> bytes(length);
    KvByteWriter(bytes.data()).i32(static_cast<int32_t>(seed));
    for (uint32_t i = 4; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 131 + length * 31 + i);
    return bytes;
}

// Takes the seed from the copy itself and rebuilds the bytes that should follow. The length is
// part of the pattern too, so one writer's length paired with the other's bytes shows up as well.
bool wholePayload(const unsigned char* bytes, int len)
{
    if (len < 4)
        return false;
    const uint32_t seed = static_cast<uint32_t>(KvByteReader(bytes, 4).i32());
    const std::vector<unsigned char> expected = stressPayload(static_cast<uint32_t>(len), seed);
    return std::memcmp(bytes, expected.data(), expected.size()) == 0;
}

// Runs body in a child until the time is up; the child's status tells how it ended.
pid_t startEditor(const std::function<int()>& body)
{
    // The child leaves through _exit, so it does not run the exit handlers or static destructors
    // it inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    return child;
}
} // namespace

TEST_F(Clipboard, TwoWritersAndTwoReadersAtOnceNeverFaultNorTear)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed before the forks, so the children inherit it and stop at about the
    // same time.
    const auto end = Clock::now() + std::chrono::seconds(20);
    const std::string name = m_name;
    std::vector<pid_t> editors;
    for (uint32_t writer = 1; writer <= 2; ++writer) {
        editors.push_back(startEditor([&, writer] {
            KvClipboard clip(name);
            // Different starting seeds give the two writers different sequences of lengths and
            // bytes. The unsigned arithmetic wraps by definition.
            uint32_t seed = writer * 1000003u;
            while (Clock::now() < end) {
                seed = seed * 1103515245u + 12345u;
                // Sizes that cross page boundaries both ways, so one writer's block is
                // often smaller than the other's mapping.
                const uint32_t length = 4 + (seed >> 8) % 40000;
                const std::vector<unsigned char> bytes = stressPayload(length, seed);
                // The result is not checked, as this test judges what the readers receive and
                // whether a process dies.
                clip.WriteSharedBuffer(bytes.data(), static_cast<int>(bytes.size()));
            }
            return 0;
        }));
    }
    for (int reader = 0; reader < 2; ++reader) {
        editors.push_back(startEditor([&] {
            KvClipboard clip(name);
            while (Clock::now() < end) {
                void* buf = nullptr;
                int len = 0;
                // A failed read is no error here, for example before the first write; the reader
                // simply tries again until time is up.
                if (!clip.ReadSharedBuffer(buf, len))
                    continue;
                const bool whole = wholePayload(static_cast<unsigned char*>(buf), len);
                std::free(buf);
                if (!whole)
                    return 2;
            }
            return 0;
        }));
    }
    for (pid_t editor : editors) {
        int status = 0;
        ASSERT_EQ(::waitpid(editor, &status, 0), editor);
        // Touching a mapping beyond the end of a shrunken block raises a signal, so a child that
        // did not exit normally is a failure of its own kind, apart from the status 2 of a torn
        // copy.
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "an editor faulted or a reader saw a torn copy";
        }
    }
}

TEST_F(Clipboard, EachUserCopiesIntoABlockOfItsOwnAndAFailedCopyIsReported)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs root to become";
    const uid_t other = 65534; // nobody
    // The editor's block is named for its user.
    const std::string ownName = KvClipboard::userBlockName(m_name);
    EXPECT_NE(ownName.find(".u" + std::to_string(::getuid()) + "."), std::string::npos) << ownName;
    EXPECT_EQ(KvClipboard::userBlockName("VerOV5_SharedMem"),
              "VerOV5_SharedMem.u" + std::to_string(::getuid()) + ".");
    const std::string otherName = m_name + ".u" + std::to_string(other) + ".";

    struct Case {
        const char* what;
        bool perUser;
        bool copied;
    };
    for (const Case c : {Case{"one name for every user", false, false},
                         Case{"a name per user", true, true}}) {
        // This user copies first; its block is owner-only.
        KvClipboard mine(c.perUser ? ownName : m_name);
        // Under one name for every user, this first copy leaves a block the second user cannot
        // open, so the second copy is expected to fail.
        ASSERT_TRUE(copy(mine, {bones({1})})) << c.what;
        const int status = inOtherEditor([&] {
            // The group has to change first, because a process that has given up root may no
            // longer change it. The ids change in the child, so the test itself stays root.
            if (::setgid(other) != 0 || ::setuid(other) != 0)
                return false;
            // The name is built after the change of user, so it carries the new user's id.
            KvClipboard theirs(c.perUser ? KvClipboard::userBlockName(m_name) : m_name);
            kvtest::LogLines log;
            const bool copied = copy(theirs, {bones({2})});
            // A copy that cannot be shared says so.
            const bool reported =
                std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
                    return line.find("Clipboard: the copy is not shared with other editors") !=
                           std::string::npos;
                }) == (copied ? 0 : 1);
            return copied == c.copied && reported;
        });
        EXPECT_EQ(status, 0) << c.what;
    }
    ::shm_unlink(KvSharedBuffer::SystemName(ownName, KvClipboard::kBlockId).c_str());
    ::shm_unlink(KvSharedBuffer::SystemName(otherName, KvClipboard::kBlockId).c_str());
}

// A block under this user's name that another user made, with a copy of theirs in it: this
// user's editor neither pastes it nor writes over it, and tells the user once that copies are
// not shared, instead of losing them in silence. Root, who could, refuses it too.
TEST_F(Clipboard, AnotherUsersBlockUnderThisUsersNameIsNeitherPastedNorReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's block needs root to make";
    constexpr uid_t kTheirs = 61021;
    // Their copy, as their editor wrote it.
    std::vector<unsigned char> theirCopy(20);
    {
        // This clipboard only lends its encoder; the block itself is made by hand below, with
        // another owner.
        KvClipboard theirs(m_name + "_theirs");
        theirs.add(bones({7, 7}));
        const std::vector<unsigned char> payload = encode(theirs);
        std::memcpy(theirCopy.data(), "CLBD", 4);
        KvByteWriter out(theirCopy.data() + 4);
        out.i32(20);
        out.i32(1);
        out.i32(1); // a writer that runs
        out.i32(static_cast<int32_t>(payload.size()));
        theirCopy.insert(theirCopy.end(), payload.begin(), payload.end());
    }
    // Root could open the block whatever its mode, and the ordinary user could through mode 0666.
    // Permissions therefore stop neither, and the refusal has to come from the owner check.
    for (const uid_t thisUser : {uid_t(0), uid_t(61022)}) {
        // The name this user's editor takes, made by them before, open to all.
        const std::string sysName = KvSharedBuffer::SystemName(
            m_name + ".u" + std::to_string(thisUser) + ".", KvClipboard::kBlockId);
        ::shm_unlink(sysName.c_str());
        // O_EXCL makes the call fail if the name still exists, so the block is certain to be the
        // one made here.
        const int fd = ::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, theirCopy.data(), theirCopy.size(), 0),
                  static_cast<ssize_t>(theirCopy.size()));
        ASSERT_EQ(::fchown(fd, kTheirs, kTheirs), 0);
        // The mode passed to shm_open is narrowed by the umask, while fchmod sets it exactly.
        ASSERT_EQ(::fchmod(fd, 0666), 0);
        ::close(fd);

        const int status = inOtherEditor([&] {
            if (thisUser != 0 && (::setgid(thisUser) != 0 || ::setuid(thisUser) != 0))
                return false;
            // What is collected here stays in the child, so the comparisons are made there and the
            // parent sees just the status.
            std::vector<std::string> told;
            // With no window box hook set, the message reaches the fallback box, which records the
            // text and answers Ok.
            kvtest::HookScope noWindowBox(&KvSetMessageBoxHook, nullptr);
            kvtest::HookScope boxes(&KvSetFallbackMessageBox,
                                    [&](KvMsgDlgType, const std::string& text, unsigned) {
                                        told.push_back(text);
                                        return KvQueryResult_Ok;
                                    });
            KvClipboard mine(KvClipboard::userBlockName(m_name));
            if (KvSharedBuffer::SystemName(KvClipboard::userBlockName(m_name), KvClipboard::kBlockId) != sysName)
                return false;
            void* buf = nullptr;
            int len = 0;
            // Their copy is not pasted.
            if (mine.ReadSharedBuffer(buf, len) || !mine.get().empty())
                return false;
            // Two copies: neither is shared, and the user hears of it once.
            kvtest::LogLines log;
            if (copy(mine, {bones({1})}) || copy(mine, {bones({2})}))
                return false;
            const std::string expected = "The copy is not shared with your other Kelvora editors: the "
                                         "shared block " + sysName + " belongs to another user.";
            // Both copies leave a line in the log, whereas the message box appears for the first
            // alone.
            const long logged = std::count(log.lines.begin(), log.lines.end(),
                                           "3:Clipboard: the copy is not shared with other editors: block " +
                                               sysName + " belongs to another user");
            // The copy holds in this editor.
            return told == std::vector<std::string>{expected} && logged == 2 &&
                   weightsOf(mine.get().at(0)) == std::vector<int32_t>{2};
        });
        EXPECT_EQ(status, 0) << "user " << thisUser;

        // Their block as it was.
        const int after = ::shm_open(sysName.c_str(), O_RDONLY, 0);
        ASSERT_GE(after, 0);
        struct stat st {};
        ASSERT_EQ(::fstat(after, &st), 0);
        EXPECT_EQ(st.st_uid, kTheirs);
        // The block is compared byte for byte with what was put in it, header included, so even a
        // changed valid flag would be noticed.
        std::vector<unsigned char> bytes(theirCopy.size());
        EXPECT_EQ(::pread(after, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        EXPECT_EQ(bytes, theirCopy) << "user " << thisUser;
        ::close(after);
        ::shm_unlink(sysName.c_str());
    }
}
