/*
 * Checks the byte form in which a KvKeyframeAndTimeList travels through the clipboard: EncodeData
 * writes it, and DecodeData returns the bytes read, or -1 for a form it refuses. Most tests here
 * share the list built by fill, then spoil either one number of the encoded bytes or one field
 * before encoding. The form is a row count, each row's entry count and entries, the loose keys,
 * the row steps and the frame length. The fixed offsets and sizes below depend on that layout and
 * on what fill adds, so they must change together.
 */
#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/keyframeandtimelist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Builds a key with a float value that the caller must own. The curve's numbers all differ from
// one another, so two fields swapped in the byte form show up when the curves are compared.
KvKeyframe* key(int32_t time, float value, KvInterpolationType type = KvInterpolationType::bezier)
{
    auto* k = new KvKeyframe(time, new KvTAttrValue<float>(value));
    k->ipType = type;
    k->easingRate = 3.0f; // not part of the byte form
    KvCurve& c = k->curve;
    c.startTime = 1.5f;
    c.startValue = -2.0f;
    c.endTime = 0.25f;
    c.endValue = 8.0f;
    c.startKeyTime = 10;
    c.endKeyTime = 20;
    c.hasPrevEndHandle = true;
    c.prevEndTime = -0.5f;
    c.prevEndValue = 4.0f;
    c.syncStartEnd = true;
    return k;
}

Bytes encode(const KvKeyframeAndTimeList& list)
{
    // The buffer starts as 0xEE, so a count that EncodeData failed to write would not pass for a
    // zero. The number of bytes written must also equal what GetSize announced.
    Bytes out(static_cast<size_t>(list.GetSize()), 0xEE);
    EXPECT_EQ(list.EncodeData(out.data()), static_cast<int>(out.size()));
    return out;
}

// The reader is limited to four bytes, not to the end of b, so offset + 4 must lie within b.
int32_t i32At(const Bytes& b, size_t offset) { return KvByteReader(b.data() + offset, 4).i32(); }

// The cast is unchecked: the entry must hold a key with a float value, which the one in fill's
// second row does not.
float valueOf(const KvKeyframeAndTime& e)
{
    return static_cast<const KvTAttrValue<float>*>(e.keyframe->value)->value;
}

// Two rows (the second with nothing that packs), loose keys, steps and a length.
void fill(KvKeyframeAndTimeList& list)
{
    list.rows.resize(2);
    // The last argument is the entry's own time, separate from the key's: here the key says 5 and
    // the entry 0.
    list.rows[0].emplace_back(KvAttributeKind::POSX, key(5, 1.25f), 0);
    list.rows[0].emplace_back(KvAttributeKind::invalid, nullptr, 3); // holds no key
    list.rows[0].emplace_back(KvAttributeKind::POSY, key(9, -7.5f, KvInterpolationType::linear), 4);
    list.rows[1].emplace_back(KvAttributeKind::ROTZ, new KvKeyframe(), 1); // a key without value
    list.keys.emplace_back(KvAttributeKind::ALPH, key(2, 0.5f), 6);
    list.rowSteps = {1, 3};
    // Entry times have to lie in 0..11 for the form to be accepted; those above go up to 6.
    list.frameLength = 12;
}
} // namespace

TEST(KeyTimeList, AnEmptyListIsSixteenBytes)
{
    KvKeyframeAndTimeList list;
    // A length of 1 tells the last number apart from the three zero counts before it, for rows,
    // keys and steps.
    list.frameLength = 1;
    const Bytes b = encode(list);
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(i32At(b, 0), 0);
    EXPECT_EQ(i32At(b, 4), 0);
    EXPECT_EQ(i32At(b, 8), 0);
    EXPECT_EQ(i32At(b, 12), 1);
}

TEST(KeyTimeList, KeysKeepTimeTypeCurveAndValueThroughTheByteForm)
{
    KvKeyframeAndTimeList list;
    fill(list);
    const Bytes b = encode(list);
    // An entry takes 76 bytes plus its value, 84 here. The whole form is 4 + 172 + 4 + 4 + 84 + 4
    // + 8 + 4 = 284 bytes.
    const int vs = 8; // a float value record
    // Rows: 2; row 0 holds the two keys that pack; row 1 holds none but is still a row.
    ASSERT_EQ(b.size(), size_t(4 + (4 + 2 * (76 + vs)) + 4 + 4 + (76 + vs) + 4 + 8 + 4));
    EXPECT_EQ(i32At(b, 0), 2);
    EXPECT_EQ(i32At(b, 4), 2);
    // The first entry follows the row count and row 0's entry count. Within an entry come the
    // value's size, kind, key time and type, then the curve from 16, the value from 72 and the
    // entry's time after the value.
    const size_t entry = 8;
    EXPECT_EQ(i32At(b, entry + 0), vs);
    EXPECT_EQ(i32At(b, entry + 4), static_cast<int32_t>(KvAttributeKind::POSX));
    EXPECT_EQ(i32At(b, entry + 8), 5);
    EXPECT_EQ(i32At(b, entry + 12), static_cast<int32_t>(KvInterpolationType::bezier));
    EXPECT_EQ(KvByteReader(b.data() + entry + 16 + 8, 4).f32(), 1.5f); // startTime
    EXPECT_EQ(b[entry + 16 + 32], 1);                                  // hasPrevEndHandle
    EXPECT_EQ(KvByteReader(b.data() + entry + 16 + 40, 4).f32(), 4.0f); // prevEndValue
    EXPECT_EQ(b[entry + 16 + 44], 1);                                  // syncStartEnd
    EXPECT_EQ(i32At(b, entry + 72 + vs), 0);                           // the entry's time
    // Row 1 begins at 8 + 2 * 84 = 176, and its count of 0 is written so that later rows and steps
    // keep their positions.
    EXPECT_EQ(i32At(b, 8 + 2 * (76 + vs)), 0);                         // row 1: no entries

    KvKeyframeAndTimeList back;
    ASSERT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    ASSERT_EQ(back.rows.size(), 2u);
    ASSERT_EQ(back.rows[0].size(), 2u);
    EXPECT_TRUE(back.rows[1].empty());
    ASSERT_EQ(back.keys.size(), 1u);
    EXPECT_EQ(back.rowSteps, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(back.frameLength, 12);

    // The entry without a key is not written, so the source's third entry comes back as the
    // second.
    const KvKeyframeAndTime* sources[] = {&list.rows[0][0], &list.rows[0][2], &list.keys[0]};
    const KvKeyframeAndTime* copies[] = {&back.rows[0][0], &back.rows[0][1], &back.keys[0]};
    for (int i = 0; i < 3; ++i) {
        const KvKeyframeAndTime& s = *sources[i];
        const KvKeyframeAndTime& c = *copies[i];
        EXPECT_EQ(c.kind, s.kind);
        EXPECT_EQ(c.time, s.time);
        EXPECT_EQ(c.keyframe->time, s.keyframe->time);
        EXPECT_EQ(c.keyframe->ipType, s.keyframe->ipType);
        EXPECT_TRUE(c.keyframe->curve == s.keyframe->curve);
        EXPECT_EQ(valueOf(c), valueOf(s));
        // The sources have 3, so a result of 1 shows that the rate did not travel.
        EXPECT_EQ(c.keyframe->easingRate, 1.0f);
    }
}

TEST(KeyTimeList, AnEntryWithAnUnreadableValueIsDroppedAndTheNextOneRead)
{
    KvKeyframeAndTimeList list;
    fill(list);
    Bytes b = encode(list);
    // Only the tag at byte 80 changes. The value's size in the entry is still right, so the next
    // entry can be found and the decode uses up the whole form.
    KvByteWriter(b.data() + 8 + 72).i32(99); // the first entry's value tag

    KvKeyframeAndTimeList back;
    ASSERT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
    ASSERT_EQ(back.rows[0].size(), 1u);
    EXPECT_EQ(back.rows[0][0].keyframe->time, 9);
    EXPECT_EQ(back.keys.size(), 1u);
}

// A number that is no type (past the last, negative, past a byte) refuses the whole form, as
// damage does, rather than reaching a paste as a key no evaluation knows.
TEST(KeyTimeList, ATypeNumberThatIsNoTypeRefusesTheForm)
{
    // Numbers past a byte matter because narrowing would hide them: 256 would turn into 0, 259
    // into 3 and -255 into 1. The check has to see the full 32 bits.
    const struct {
        int32_t written;
        bool read;
    } cases[] = {
        {0, true},      {2, true},     {23, true}, // none, hermite, the last type
        {24, false},    {100, false},  {127, false},       {-1, false}, {-2, false},
        {-128, false},  {128, false},  {256, false},       {259, false}, {-255, false},
        {INT32_MAX, false}, {INT32_MIN, false},
    };
    for (const auto& c : cases) {
        KvKeyframeAndTimeList list;
        fill(list);
        Bytes b = encode(list);
        KvByteWriter(b.data() + 8 + 12).i32(c.written); // the first entry's type

        KvKeyframeAndTimeList back;
        if (!c.read) {
            EXPECT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), -1) << c.written;
            EXPECT_TRUE(back.rows.empty() && back.keys.empty()) << c.written;
            continue;
        }
        ASSERT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()));
        ASSERT_EQ(back.rows[0].size(), 2u);
        EXPECT_EQ(static_cast<int32_t>(back.rows[0][0].keyframe->ipType), c.written);
        EXPECT_EQ(back.rows[0][1].keyframe->ipType, KvInterpolationType::linear) << c.written;
    }
}

TEST(KeyTimeList, DamagedFormsAreRefusedWithoutReadingPastThem)
{
    KvKeyframeAndTimeList list;
    fill(list);
    const Bytes good = encode(list);
    // Each shorter prefix, from 0 to 283 bytes, must be refused and leave the list empty, even
    // where the cut falls between two complete parts.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        KvKeyframeAndTimeList back;
        EXPECT_EQ(back.DecodeData(good.data(), static_cast<int>(cut)), -1) << cut;
        EXPECT_TRUE(back.rows.empty() && back.keys.empty()) << cut;
    }
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // Offsets 0, 4 and 8 are the row count, row 0's entry count and the first value's size. Adding
    // the entry's 76 bytes to 0x7FFFFFF0 exceeds a 32-bit int, so a bounds check must not form
    // that sum in 32 bits.
    const Case cases[] = {
        {"row count", 0, 0x7FFFFFFF},
        {"negative row count", 0, -1},
        {"entry count", 4, 1000},
        {"value size", 8, 0x7FFFFFF0},
        {"negative value size", 8, -8},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        KvByteWriter(b.data() + c.offset).i32(c.value);
        KvKeyframeAndTimeList back;
        EXPECT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), -1) << c.what;
    }
}

TEST(KeyTimeList, KindsAndFramesBeyondTheCopiedRangeRefuseTheForm)
{
    struct Case {
        const char* what;
        void (*spoil)(KvKeyframeAndTimeList&);
    };
    // The entry spoiled in row 0 is the first or the third, since the second holds no key and
    // would not reach the form.
    const Case cases[] = {
        {"kind past the last", [](KvKeyframeAndTimeList& l) { l.rows[0][0].kind = KvAttributeKind::num; }},
        {"kind below invalid", [](KvKeyframeAndTimeList& l) { l.keys[0].kind = static_cast<KvAttributeKind>(-2); }},
        {"frame before the range", [](KvKeyframeAndTimeList& l) { l.rows[0][2].time = -1; }},
        {"frame at the range's end", [](KvKeyframeAndTimeList& l) { l.keys[0].time = l.frameLength; }},
        {"frame far beyond", [](KvKeyframeAndTimeList& l) { l.rows[0][0].time = 0x7FFFFFF0; }},
        {"negative length", [](KvKeyframeAndTimeList& l) { l.frameLength = -3; }},
        {"negative row step", [](KvKeyframeAndTimeList& l) { l.rowSteps[1] = -1; }},
    };
    for (const Case& c : cases) {
        KvKeyframeAndTimeList list;
        fill(list);
        // The list is spoiled before encoding, and EncodeData still writes it; refusing is left to
        // DecodeData.
        c.spoil(list);
        const Bytes b = encode(list);
        KvKeyframeAndTimeList back;
        EXPECT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), -1) << c.what;
        EXPECT_TRUE(back.rows.empty() && back.keys.empty() && back.rowSteps.empty()) << c.what;
    }
    KvKeyframeAndTimeList list;
    fill(list);
    // The greatest time accepted is 11 with a length of 12, while 12 itself is refused above.
    list.keys[0].time = list.frameLength - 1;
    const Bytes b = encode(list);
    KvKeyframeAndTimeList back;
    EXPECT_EQ(back.DecodeData(b.data(), static_cast<int>(b.size())), static_cast<int>(b.size()))
        << "the last frame of the range is inside it";
}

TEST(KeyTimeList, DuplicateCopiesKeysButNotRowSteps)
{
    KvKeyframeAndTimeList list;
    fill(list);
    std::unique_ptr<KvKeyframeAndTimeList> copy(list.duplicate());
    // Unlike the byte form, a duplicate keeps the entry without a key and the easing rate. Keys
    // and values are new objects, so either list can go without affecting the other.
    ASSERT_EQ(copy->rows.size(), 2u);
    ASSERT_EQ(copy->rows[0].size(), 3u);
    EXPECT_EQ(copy->rows[0][1].keyframe, nullptr);
    EXPECT_NE(copy->rows[0][0].keyframe, list.rows[0][0].keyframe);
    EXPECT_EQ(valueOf(copy->rows[0][0]), 1.25f);
    EXPECT_EQ(copy->rows[0][0].keyframe->easingRate, 3.0f);
    EXPECT_NE(copy->rows[0][0].keyframe->value, list.rows[0][0].keyframe->value);
    EXPECT_EQ(copy->keys.size(), 1u);
    EXPECT_TRUE(copy->rowSteps.empty());
    EXPECT_EQ(copy->frameLength, 12);
}

TEST(KeyTimeList, TravelsThroughTheClipboardPayload)
{
    KvClipboard source;
    auto* list = new KvKeyframeAndTimeList;
    fill(*list);
    // The test does not delete the list, as the clipboard holds it from here on.
    source.add(list);
    void* buf = nullptr;
    int len = 0;
    ASSERT_TRUE(source.Encode(buf, len));
    KvClipboard target;
    const bool decoded = target.Decode(buf, len);
    // The buffer is the caller's to free. It goes before the checks, so the decoded items must not
    // point into it.
    std::free(buf);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(target.items.size(), 1u);
    EXPECT_EQ(target.items[0]->classHash(), KvClipboard::classHashOf<KvKeyframeAndTimeList>());
    const auto* back = dynamic_cast<KvKeyframeAndTimeList*>(target.items[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->rows.size(), 2u);
    // This was the third entry in fill; it moves up because the one without a key is not packed.
    EXPECT_EQ(valueOf(back->rows[0][1]), -7.5f);
}
