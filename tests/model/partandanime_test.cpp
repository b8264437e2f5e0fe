// Also the record's bytes against a writer of their own, and a second editor process that
// pastes what this one copied.
#include "model/anim/partandanime.h"

#include "animepacktestsupport.h"

#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/clipboard.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvalue.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Records = std::vector<KvPartAndAnime*>;
using Bytes = std::vector<unsigned char>;

// Little-endian, unpacked: the record's fields as the layout tables give them.
struct Writer {
    // Bytes are appended in call order, so the order of the calls is the layout under test.
    // Nothing is aligned or padded automatically; gaps have to be written with zeros().
    Bytes b;
    void u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
    void u32(uint32_t v)
    {
        // Lowest byte first, whatever the host's byte order: 0x11223344 becomes 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // The cast keeps the two's complement bits, so -1 is written as ff ff ff ff.
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v)
    {
        // The low half goes first, which keeps the eight bytes little-endian as a whole.
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void f32(float v)
    {
        // The float's bit pattern is copied, not its rounded value: 5.5f has the bits 0x40B00000
        // and is written as 00 00 b0 40.
        uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    // A count, then one 32-bit code per character.
    void str(const std::string& s)
    {
        // The count is in characters, not bytes: "arm" gives 3 and then three 4-byte codes, 16
        // bytes together, and an empty string is four zero bytes. One code is written per char of
        // the std::string, so the text has to stay within single-byte characters.
        i32(static_cast<int32_t>(s.size()));
        for (unsigned char c : s)
            u32(c);
    }
    // Eight bytes without meaning, then x and y.
    void vec(float x, float y)
    {
        zeros(8);
        f32(x);
        f32(y);
    }
    // A key: value size, time, interpolation, the 56-byte curve, the value.
    struct Curve {
        // The defaults give a curve of 56 zero bytes, which is what a key without handles is
        // expected to carry. A test sets just the members that differ.
        float startTime = 0, startValue = 0, endTime = 0, endValue = 0;
        float startKeyTime = 0, endKeyTime = 0;
        bool carried = false;
        float carriedTime = 0, carriedValue = 0;
        bool sync = false;
    };
    void key(int32_t time, int32_t ipType, const Curve& c, const Bytes& value)
    {
        // A key takes 68 bytes plus its value: 12 for the three integers and 56 for the curve. A
        // decimal value has 8 bytes, tag included, so its key takes 76; a boolean has 5, so its
        // key takes 73. The offsets computed in the damage tests rest on these sizes.
        i32(static_cast<int32_t>(value.size()));
        i32(time);
        i32(ipType);
        zeros(8);
        f32(c.startTime);
        f32(c.startValue);
        f32(c.endTime);
        f32(c.endValue);
        f32(c.startKeyTime);
        f32(c.endKeyTime);
        u8(c.carried ? 1 : 0);
        // Fills the flag up to four bytes, so that carriedTime starts 36 bytes into the curve.
        zeros(3);
        f32(c.carriedTime);
        f32(c.carriedValue);
        u8(c.sync ? 1 : 0);
        // Completes the 56 bytes: 8 + 24 + 4 + 8 are written before the sync flag, and 1 + 11 end
        // the block.
        zeros(11);
        b.insert(b.end(), value.begin(), value.end());
    }
};

// The value forms: a 32-bit type tag (0 boolean, 2 decimal), then the value.
Bytes floatValue(float v)
{
    Writer w;
    w.i32(2);
    w.f32(v);
    return w.b;
}

Bytes boolValue(bool v)
{
    // One byte follows the tag, without padding, so the value size written in front of the key is
    // 5 and not 8.
    Writer w;
    w.i32(0);
    w.u8(v ? 1 : 0);
    return w.b;
}

// Written as plain numbers instead of being cast from the enums. If an enum were renumbered, the
// encoder's bytes would change while these stay, and the comparison would fail.
constexpr int32_t kPOSX = 1, kROTZ = 6, kALPH = 11, kHIDE = 18;
constexpr int32_t kLinear = 1, kBezier = 3;

// The fixture part's bytes, field by field.
Bytes expectedRecord()
{
    // Mirrors the values that dressArm() sets, in the order of the record and not in the order of
    // the assignments. A field changed in one of the two has to be changed in the other, and the
    // stored golden file has to agree as well. The result is 834 bytes long: 493 for the part, 253
    // for the walk section and 88 for the setup section.
    Writer w;
    w.u8(1); // part
    w.u8(1); // keys
    w.u8(1); // setup keys
    w.u64(0); // the body was not copied
    w.str("arm");
    w.i32(1); // normal
    w.i32(1); // quad bounds
    w.i32(1); // own rates
    // Multiples of 0.25 are exact in a float, so comparing bytes needs no tolerance. The 49 values
    // run from 0 to 12 and are all different, so a shifted or swapped rate shows up.
    for (int k = 0; k < 49; ++k)
        w.f32(0.25f * static_cast<float>(k));
    w.i32(9);
    w.i32(2); // alpha blend type
    w.i32(2); // mirror
    w.i32(0); // nearest
    w.str("hi");
    w.str("pk");
    w.str("an");
    w.str("fx");
    w.str("ex");
    w.u8(0); // hidden
    w.u8(1); // locked
    w.u8(1);
    w.u8(0);
    w.i32(0x11223344);
    w.str("tag");
    w.zeros(8);
    w.u8(10);
    w.u8(20);
    w.u8(30);
    w.u8(40);
    w.zeros(4);
    w.u8(0); // mask influence
    w.f32(32.5f);
    w.vec(1.5f, -2.5f);
    w.f32(45.0f);
    w.i32(3);
    w.i32(1); // clockwise
    w.vec(0.5f, 0.75f);
    w.f32(2.0f);
    w.i32(1);
    w.i32(5);
    w.str("skin");
    w.i32(1); // one vertex
    w.i32(1); // one bone entry
    w.i32(0);
    w.i32(60);
    w.str("b");
    w.i32(2);
    // The offset fills 24 bytes: eight zero bytes, three floats, four zero bytes.
    w.zeros(8);
    w.f32(1.5f);
    w.f32(-2.0f);
    w.f32(0.25f);
    w.zeros(4);
    w.i32(1); // bound bones
    w.u8(1);
    w.i32(7); // bone number

    // walk: POSX with two keys, ALPH without keys, HIDE with one.
    w.i32(3);
    // Lists stand in ascending order of kind, here 1, 11, 18, although dressArm() adds HIDE before
    // ALPH. Each list is its kind, its key count and then its keys.
    w.i32(kPOSX);
    w.i32(2);
    Writer::Curve c;
    c.startTime = 2;
    c.startValue = 0.5f;
    c.endTime = -1;
    c.endValue = -1.25f;
    c.endKeyTime = 8;
    c.carried = true;
    c.carriedTime = 0.25f;
    c.carriedValue = 0.125f;
    c.sync = true;
    w.key(0, kBezier, c, floatValue(5.5f));
    w.key(8, kLinear, Writer::Curve(), floatValue(-2.25f));
    w.i32(kALPH);
    // A list whose keys were removed is still written, with a count of 0. Leaving it out would
    // also change the list count of 3 above.
    w.i32(0);
    w.i32(kHIDE);
    w.i32(1);
    w.key(3, 0, Writer::Curve(), boolValue(true));
    // setup: ROTZ at 0.
    w.i32(1);
    w.i32(kROTZ);
    w.i32(1);
    w.key(0, 0, Writer::Curve(), floatValue(45.0f));
    return w.b;
}

Bytes encode(const KvPartAndAnime& record)
{
    // EncodeData() receives a pointer and no length, so GetSize() has to name the full size
    // beforehand. Both methods must therefore change together; the check compares the number of
    // bytes reported as written with the size that was reserved.
    Bytes out(static_cast<size_t>(record.GetSize()));
    EXPECT_EQ(record.EncodeData(out.data()), static_cast<int>(out.size()));
    return out;
}


class PartAndAnime : public ::testing::Test {
protected:
    void SetUp() override
    {
        KvInstallAnimePackLinks();
        KvPartAndAnime::registerClipboardClass();
        // The arm is a child of the body, which lets the tests copy it with its parent, without
        // it, or in the wrong order.
        body = packtest::addPart(pack, "body");
        arm = packtest::addPart(pack, "arm", KvPartType::normal, body);
        setup = pack.createAnimeNonUndo("Setup", true, true);
        walk = pack.createAnimeNonUndo("walk", true, false);
    }
    void TearDown() override
    {
        // Deletes what createList() put into the records member. A test that fills a list of its
        // own has to delete those records itself.
        for (KvPartAndAnime* record : records)
            delete record;
    }

    static KvKeyframe* floatKey(KvAnimation* animation, KvPart* part, KvAttributeKind kind,
                                int time, float value)
    {
        // The value lives on this function's stack while the tests read the key's value much
        // later, so the key must not depend on this object after the return.
        KvTAttrValue<float> v(value);
        // Calling this again for the same part adds to the same part animation; the tests place
        // several keys that way and expect them together in one record.
        return animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &v);
    }

    // The payload this editor writes for the records; the test keeps the records.
    static std::vector<unsigned char> payloadOf(const Records& copied)
    {
        KvClipboard writer("kvtest_partandanime_w");
        for (KvPartAndAnime* record : copied)
            writer.add(record);
        void* buf = nullptr;
        int len = 0;
        EXPECT_TRUE(writer.Encode(buf, len));
        // Emptied before the clipboard goes out of scope, so that the records stay with the test
        // and TearDown() can delete them.
        writer.items.clear();
        std::vector<unsigned char> out(static_cast<unsigned char*>(buf),
                                       static_cast<unsigned char*>(buf) + len);
        // Encode() hands over a malloc-style buffer, so it is released with free and not with
        // delete, after its bytes have been copied.
        std::free(buf);
        return out;
    }

    // The records as another editor decodes them from this one's payload.
    std::vector<KvPartAndAnime*> passThroughClipboard(const Records& copied)
    {
        // The payload is made by one clipboard object and decoded by another, so the pasted
        // records can share no pointers with the copied ones. The returned pointers are still held
        // in reader.items; the caller must not delete them.
        const std::vector<unsigned char> payload = payloadOf(copied);
        EXPECT_TRUE(reader.Decode(payload.data(), static_cast<int>(payload.size())));
        std::vector<KvPartAndAnime*> out;
        for (KvClipboardObject* item : reader.items)
            if (auto* record = dynamic_cast<KvPartAndAnime*>(item))
                out.push_back(record);
        return out;
    }

    static std::vector<unsigned char> bytesOf(const KvPartAndAnime& record)
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(record.GetSize()));
        EXPECT_EQ(record.EncodeData(bytes.data()), record.GetSize());
        return bytes;
    }

    KvKeyframe* key(KvAnimation* animation, KvAttributeKind kind, int time, KvAttrValue* value,
                    KvInterpolationType ipType)
    {
        KvKeyframe* k = animation->createPartAnime(arm, -1)->addKeyframeNonUndo(kind, time, value);
        k->ipType = ipType;
        // Starts from a default curve, so that nothing set while adding the key reaches the
        // compared bytes. Handles have to be assigned after this call, as dressArm() does for its
        // first key.
        k->curve = KvCurve();
        return k;
    }

    // Every carried field set away from its default.
    void dressArm()
    {
        // The values are chosen to differ from their neighbours, so that two exchanged fields
        // change the bytes. expectedRecord() lists the same values; the extent of the damage
        // tests' key sections also follows from the keys added here.
        arm->boundsType = KvBoundsType::quad;
        arm->inheritType = KvInheritType::self;
        for (int k = 0; k < 49; ++k)
            arm->inheritRates[size_t(k)] = 0.25f * static_cast<float>(k);
        arm->extraInt0 = 9;
        arm->alphaBlendType = static_cast<KvBlendType>(2);
        arm->wrapMode = KvTexWrapMode::mirror;
        arm->filterMode = KvTexFilterMode::nearlest;
        arm->text = "hi";
        arm->refAnimePack = "pk";
        arm->refAnime = "an";
        arm->refEffectName = "fx";
        arm->extraString = "ex";
        arm->show = false;
        arm->locked = true;
        arm->expandAttribute = true;
        arm->expandChildren = false;
        arm->colorLabel = 0x11223344;
        arm->refCellTag = "tag";
        arm->partNameColor = KvTColor<unsigned char>(10, 20, 30, 40);
        arm->maskInfluence = false;
        arm->boneLength = 32.5f;
        arm->bonePosition = KvVector2(1.5f, -2.5f);
        arm->boneRotation = 45.0f;
        arm->IKDepth = 3;
        arm->IKRotationArrow = IkRotationArrow::clockwise;
        arm->extraVector = KvVector2(0.5f, 0.75f);
        arm->extraFloat = 2.0f;
        arm->meshWeightType = 1;
        // This value and the next ones build a single vertex bound to a single bone, the smallest
        // case that writes one entry at both levels of the nested lists.
        arm->meshWeightStrong = 5;
        arm->meshBind.partName = "skin";
        KvMeshBindInfo info;
        KvMeshBindInfo::VerticesParam p;
        p.weight = 60;
        p.boneName = "b";
        p.boneIndex = 2;
        p.offset = KvVector3(1.5f, -2.0f, 0.25f);
        info.binddata.push_back(p);
        info.boneCount = 1;
        info.bound = true;
        arm->meshBind.meshVerticesBindArray.push_back(info);
        arm->boneIndex = 7;

        KvTAttrValue<float> x0(5.5f), x8(-2.25f), rz(45.0f);
        KvTAttrValue<bool> hidden(true);
        KvKeyframe* first = key(walk, KvAttributeKind::POSX, 0, &x0, KvInterpolationType::bezier);
        first->curve.startTime = 2;
        first->curve.startValue = 0.5f;
        first->curve.endTime = -1;
        first->curve.endValue = -1.25f;
        first->curve.endKeyTime = 8;
        first->curve.hasPrevEndHandle = true;
        first->curve.prevEndTime = 0.25f;
        first->curve.prevEndValue = 0.125f;
        first->curve.syncStartEnd = true;
        key(walk, KvAttributeKind::POSX, 8, &x8, KvInterpolationType::linear);
        key(walk, KvAttributeKind::HIDE, 3, &hidden, KvInterpolationType::none);
        // The key is added just to be removed again: removal leaves an empty ALPH list in the part
        // animation, a case that adding keys alone does not produce.
        KvTAttrValue<float> faded(0.5f);
        key(walk, KvAttributeKind::ALPH, 4, &faded, KvInterpolationType::none);
        walk->anime(arm)->keyframes(KvAttributeKind::ALPH)->removeKey(4, true);
        key(setup, KvAttributeKind::ROTZ, 0, &rz, KvInterpolationType::none);
    }

    KvAnimePack pack;
    KvPart* body = nullptr;
    KvPart* arm = nullptr;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
    Records records;
    KvClipboard reader{"kvtest_partandanime_r"};
};

TEST_F(PartAndAnime, APartWithoutKeysHasTheFixedLayout)
{
    // A value other than zero, so that the last four bytes can be told apart from the empty
    // strings and zero fields before them.
    arm->boneIndex = 7;
    KvPartAndAnime::createList(records, {arm}, arm, nullptr, nullptr);
    ASSERT_EQ(records.size(), 1u);
    const std::vector<unsigned char> bytes = bytesOf(*records[0]);
    // 235 up to the filter mode, the name "arm", five empty strings, 89 fixed bytes with
    // the vertex count, two empty strings and the bone number.
    EXPECT_EQ(bytes.size(), 235u + 16 + 5 * 4 + 89 + 2 * 4 + 4);
    KvByteReader in(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(in.u8(), 1);
    EXPECT_EQ(in.u8(), 0);
    EXPECT_EQ(in.u8(), 0);
    EXPECT_EQ(in.u64(), 0u) << "the parent was not copied";
    EXPECT_EQ(in.u32(), 3u);
    EXPECT_EQ(in.u32(), uint32_t('a'));
    // Steps over the codes of "r" and "m"; the count and the "a" have been read already.
    in.skip(8);
    EXPECT_EQ(in.i32(), static_cast<int32_t>(KvPartType::normal));
    // Jumps to the last four bytes from wherever the reader stands, so the fields between need no
    // decoding here.
    in.skip(static_cast<int>(bytes.size()) - 4 - in.pos());
    EXPECT_EQ(in.i32(), 7);
}

TEST_F(PartAndAnime, PartsAndKeysPassBetweenEditorsWithTheirParentLinks)
{
    KvKeyframe* x = floatKey(walk, arm, KvAttributeKind::POSX, 3, 12.5f);
    x->ipType = KvInterpolationType::bezier;
    x->curve.startTime = 2;
    x->curve.endValue = -1.25f;
    // Handles, type and easing rate are set on the source key so that the decoded key can show
    // which of them travel: the curve and the type do, the easing rate does not.
    x->curve.syncStartEnd = false;
    x->easingRate = 3.0f;
    floatKey(walk, arm, KvAttributeKind::POSX, 9, -4.0f);
    floatKey(setup, arm, KvAttributeKind::ROTZ, 0, 45.0f);
    arm->text = "hand";
    arm->partNameColor = KvTColor<unsigned char>(10, 20, 30, 40);
    // Set against the default on purpose. The pasted part reports true, which shows that the flag
    // was left out rather than copied.
    arm->outputInfluence = false;
    arm->meshBind.partName = "skin";
    KvMeshBindInfo info;
    KvMeshBindInfo::VerticesParam p;
    p.weight = 60;
    p.boneName = "bone";
    p.boneIndex = 2;
    p.offset = KvVector3(1.5f, -2.0f, 0.25f);
    info.binddata.push_back(p);
    info.boneCount = 1;
    arm->meshBind.meshVerticesBindArray.push_back(info);

    KvPart* current = KvPartAndAnime::createList(records, {body, arm}, arm, walk, setup);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(current, records[1]->part);
    // The copies are linked to each other and not to the parts in the pack. This link is what the
    // parent reference in the arm's record has to restore after decoding.
    EXPECT_EQ(records[1]->part->parent(), records[0]->part);
    EXPECT_EQ(records[0]->partAnime, nullptr) << "the body has no keys in walk";

    const std::vector<KvPartAndAnime*> pasted = passThroughClipboard(records);
    ASSERT_EQ(pasted.size(), 2u);
    KvPart* newBody = pasted[0]->part;
    KvPart* newArm = pasted[1]->part;
    // The arm was the current part while copying, yet the clipboard's part is the one of the first
    // record.
    EXPECT_EQ(reader.part, newBody);
    EXPECT_NE(newArm, records[1]->part);
    EXPECT_EQ(newArm->parent(), newBody);
    EXPECT_EQ(newBody->parent(), nullptr);
    EXPECT_EQ(newArm->name(), "arm");
    EXPECT_EQ(newArm->text, "hand");
    EXPECT_EQ(newArm->partNameColor, KvTColor<unsigned char>(10, 20, 30, 40));
    EXPECT_TRUE(newArm->outputInfluence) << "not carried: the default of a new part";
    EXPECT_EQ(newArm->meshBind.partName, "skin");
    ASSERT_EQ(newArm->meshBind.meshVerticesBindArray.size(), 1u);
    const KvMeshBindInfo::VerticesParam& q = newArm->meshBind.meshVerticesBindArray[0].binddata[0];
    EXPECT_EQ(q.weight, 60);
    EXPECT_EQ(q.boneName, "bone");
    EXPECT_EQ(q.boneIndex, 2);
    EXPECT_EQ(q.offset.z, 0.25f);

    ASSERT_NE(pasted[1]->partAnime, nullptr);
    // The decoded keys have to belong to the decoded part, not to the arm they were copied from.
    EXPECT_EQ(pasted[1]->partAnime->part(), newArm);
    const KvKeyframe* back = pasted[1]->partAnime->keyframe(KvAttributeKind::POSX, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ipType, KvInterpolationType::bezier);
    EXPECT_EQ(back->curve, x->curve);
    EXPECT_EQ(back->easingRate, 1.0f) << "the easing rate does not travel";
    EXPECT_EQ(static_cast<const KvTAttrValue<float>*>(back->value)->value, 12.5f);
    EXPECT_NE(pasted[1]->partAnime->keyframe(KvAttributeKind::POSX, 9), nullptr);
    ASSERT_NE(pasted[1]->setupPartAnime, nullptr);
    EXPECT_NE(pasted[1]->setupPartAnime->keyframe(KvAttributeKind::ROTZ, 0), nullptr);

    // Copied alone, the arm names no parent.
    Records alone;
    // The setup animation is passed as the current one too, so its keys go into partAnime and are
    // not carried a second time as setup keys.
    KvPartAndAnime::createList(alone, {arm}, nullptr, setup, setup);
    EXPECT_EQ(alone[0]->setupPartAnime, nullptr) << "the setup animation is the current one";
    std::vector<unsigned char> bytes = bytesOf(*alone[0]);
    // The first eleven bytes are the three flags, 1 1 0 for part, keys and no setup keys, followed
    // by the eight-byte parent reference. The reference is zero because the body is not in the
    // copied list.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 11),
              (std::vector<unsigned char>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    delete alone[0];
}

TEST_F(PartAndAnime, ShapeTextAndNineSlicePartsCarryTheirPartValue)
{
    const struct {
        KvPartType type;
        const char* tag;
    } cases[] = {{KvPartType::shape, KvPartValueShape::TAG},
                 {KvPartType::text, KvPartValueText::TAG},
                 {KvPartType::nines, KvPartValueNines::TAG}};
    for (const auto& c : cases) {
        KvPart* part = packtest::addPart(pack, std::string("p_") + c.tag, c.type);
        // The source part has no part value, so the one found on the copy below was made on the
        // way to the encoded record.
        ASSERT_EQ(part->partValue, nullptr);
        Records made;
        KvPartAndAnime::createList(made, {part}, part, nullptr, nullptr);
        const std::vector<unsigned char> bytes = bytesOf(*made[0]);
        ASSERT_NE(made[0]->part->partValue, nullptr) << c.tag;
        EXPECT_EQ(made[0]->part->partValue->getTag(), c.tag);

        KvPartAndAnime back;
        // The return value is the number of bytes consumed. Equality with the block's size shows
        // that the part value was read to its end, not merely recognised by its tag.
        EXPECT_EQ(back.DecodeData(bytes.data(), static_cast<int>(bytes.size())),
                  static_cast<int>(bytes.size()));
        ASSERT_NE(back.part->partValue, nullptr) << c.tag;
        EXPECT_EQ(back.part->partValue->getTag(), c.tag);
        delete made[0];
    }
}

TEST_F(PartAndAnime, KeysWithoutAPartLeaveTheirCellKeysBehind)
{
    KvPartAnime* keys = walk->createPartAnime(arm, -1);
    // This CELL key is the one that must disappear once the keys are written without their part,
    // while the POSY key beside it has to stay.
    keys->addKeyframeNonUndo(KvAttributeKind::CELL, 0, nullptr);
    floatKey(walk, arm, KvAttributeKind::POSY, 2, 8.0f);
    // An empty list still stands in the section.
    auto* faded = new KvKeyframe(5, KvAttrValue::create(KvAttributeKind::ALPH));
    KvAttrKeyList* alpha = keys->addKeyframeNonUndo(KvAttributeKind::ALPH, faded);
    alpha->removeKey(5, true);
    KvPartAndAnime::createList(records, {arm}, arm, walk, nullptr);
    const std::vector<unsigned char> withPart = bytesOf(*records[0]);

    KvPartAndAnime decoded;
    ASSERT_EQ(decoded.DecodeData(withPart.data(), static_cast<int>(withPart.size())),
              static_cast<int>(withPart.size()));
    EXPECT_TRUE(decoded.partAnime->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_TRUE(decoded.partAnime->hasKeyframe(KvAttributeKind::POSY));
    // Kept so that the next decode into the same record can be checked for deleting the old part.
    // Afterwards the pointer is passed to isAlive() and not dereferenced here.
    KvPart* first = decoded.part;

    // The same keys with their part left out: the record holds keys only.
    KvPartAndAnime keysOnly(nullptr, new KvPartAnime(*records[0]->partAnime, nullptr, nullptr));
    const std::vector<unsigned char> bytes = bytesOf(keysOnly);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    // Decoding into a record that holds objects replaces them.
    ASSERT_EQ(decoded.DecodeData(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_FALSE(KvAtom::isAlive(first));
    EXPECT_EQ(decoded.part, nullptr);
    ASSERT_NE(decoded.partAnime, nullptr);
    EXPECT_FALSE(decoded.partAnime->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_TRUE(decoded.partAnime->hasKeyframe(KvAttributeKind::POSY));

    // A part animation without a part writes no section.
    KvPartAnime loose;
    KvPartAndAnime noPart(nullptr, nullptr, nullptr);
    noPart.partAnime = &loose;
    // Three bytes are the flags alone, so the size contains neither a part nor a key section.
    EXPECT_EQ(noPart.GetSize(), 3);
    // Taken out again before noPart is destroyed, because loose lives on the stack and must not be
    // deleted through the record.
    noPart.partAnime = nullptr;
}

TEST_F(PartAndAnime, DamagedFormsAreRefused)
{
    floatKey(walk, arm, KvAttributeKind::POSX, 1, 2.0f);
    KvPartAndAnime::createList(records, {arm}, arm, walk, nullptr);
    std::vector<unsigned char> bytes = bytesOf(*records[0]);
    KvPartAndAnime back;
    // The cuts fall in different places: 2 ends inside the three flags, 40 keeps one byte of the
    // first inherit rate, which starts at byte 39, and the last one drops the final byte of the
    // key's value.
    for (size_t cut : {size_t(2), size_t(40), bytes.size() - 1})
        EXPECT_EQ(back.DecodeData(bytes.data(), static_cast<int>(cut)), -1) << cut;

    // The section's first list names kind 99: its kind follows the list count.
    const KvKeyframe* key = walk->anime(arm)->keyframe(KvAttributeKind::POSX, 1);
    // The section is measured from the end of the block, where it stands last because no setup
    // animation was copied. Counting back the list count, kind, key count, 68 fixed key bytes and
    // the value gives its start without knowing the part's length.
    const size_t valueSize = size_t(KvBinaryIO::GetValueSize(key->value));
    const size_t section = bytes.size() - (4 + 4 + 4 + 68 + valueSize);
    // So does a key whose type is no type: after the list's kind and key count, the key's size
    // and time.
    for (int32_t type : {24, 127, -1, -128, 256, INT32_MAX}) {
        std::vector<unsigned char> typed = bytes;
        // Offset 20 is the list count, kind and key count, 12 bytes, plus the key's value size and
        // time, 8 more. Each type is patched into a fresh copy, so a refusal has one cause.
        KvByteWriter(typed.data()).patchI32(static_cast<int>(section) + 20, type);
        EXPECT_EQ(back.DecodeData(typed.data(), static_cast<int>(typed.size())), -1) << type;
        EXPECT_EQ(back.part, nullptr) << type;
        EXPECT_EQ(back.partAnime, nullptr) << type;
    }
    // The control case: the same offset with a valid number decodes, which proves that the
    // refusals above came from the type and not from a misplaced patch. It also shows that a
    // record stays usable after failed decodes.
    KvByteWriter(bytes.data()).patchI32(static_cast<int>(section) + 20, 3);
    ASSERT_GT(back.DecodeData(bytes.data(), static_cast<int>(bytes.size())), 0) << "a real type";
    ASSERT_NE(back.partAnime, nullptr);
    EXPECT_EQ(back.partAnime->keyframe(KvAttributeKind::POSX, 1)->ipType,
              KvInterpolationType::bezier);

    KvByteWriter patch(bytes.data());
    // The block still holds the valid type 3 from above, so the kind at offset 4 is its one wrong
    // field.
    patch.patchI32(static_cast<int>(section) + 4, 99);
    KvPartAndAnime kind;
    EXPECT_EQ(kind.DecodeData(bytes.data(), static_cast<int>(bytes.size())), -1);
    EXPECT_EQ(kind.part, nullptr);
}

TEST_F(PartAndAnime, CreateListPicksTheCurrentCopy)
{
    // Without parts there is no copy to return, even though a current part is named.
    EXPECT_EQ(KvPartAndAnime::createList(records, {}, arm, walk, setup), nullptr);
    EXPECT_TRUE(records.empty());
    // The current part is found by identity in the list, not by position: the body is second, so
    // the second copy is returned.
    KvPart* current = KvPartAndAnime::createList(records, {arm, body}, body, walk, setup);
    EXPECT_EQ(current, records[1]->part);
    // The parent comes after the child: no link between the copies.
    EXPECT_EQ(records[0]->part->parent(), nullptr);
    EXPECT_EQ(records[0]->part->model(), nullptr);
    // With no current part named, the first record's copy is returned.
    EXPECT_EQ(KvPartAndAnime::createList(records, {arm}, nullptr, nullptr, nullptr),
              records[0]->part);

    // Records go in any order without touching each other's parts.
    Records linked;
    KvPartAndAnime::createList(linked, {body, arm}, nullptr, nullptr, nullptr);
    // The parent's copy is deleted first. The child's copy must then answer null for its parent
    // instead of keeping a pointer to the deleted part.
    delete linked[0];
    EXPECT_EQ(linked[1]->part->parent(), nullptr);
    delete linked[1];
}

TEST_F(PartAndAnime, AFixturePartWithKeysEncodesToTheGoldenBytes)
{
    dressArm();
    // expectedRecord() writes HIDE's value with the boolean tag, so this has to hold before a
    // comparison of the bytes means anything.
    ASSERT_EQ(KvAttributeConst::get(KvAttributeKind::HIDE)->valueType, KvValueType::boolean);
    KvPartAndAnime::createList(records, {arm}, arm, walk, setup);
    ASSERT_EQ(records.size(), 1u);
    const Bytes encoded = encode(*records[0]);
    const Bytes expected = expectedRecord();
    EXPECT_EQ(records[0]->GetSize(), static_cast<int>(expected.size()));
    ASSERT_EQ(encoded.size(), expected.size());
    // Stops at the first differing byte and prints its index, which can be followed through
    // expectedRecord() to find the field.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(int(encoded[i]), int(expected[i])) << "byte " << i;

    const std::string goldenPath = kvtest::fixture("clipboard/part-record.bin");
    const std::string golden = kvtest::readFile(goldenPath);
    // The stored file is compared with the test's own writer, not with the encoder. A change made
    // to both writer and encoder is still caught here.
    EXPECT_EQ(golden, std::string(expected.begin(), expected.end()));

    // Decoded and encoded again: the same bytes.
    KvPartAndAnime back;
    ASSERT_EQ(back.DecodeData(golden.data(), static_cast<int>(golden.size())),
              static_cast<int>(golden.size()));
    EXPECT_EQ(back.part->name(), "arm");
    EXPECT_EQ(back.part->wrapMode, KvTexWrapMode::mirror);
    EXPECT_EQ(back.part->extraInt0, 9);
    EXPECT_EQ(back.partAnime->part(), back.part);
    EXPECT_TRUE(back.partAnime->hasKeyframe(KvAttributeKind::ALPH)) << "the empty list stands";
    // Going from bytes to objects and back reveals a field that is encoded but not decoded, since
    // it would return with its default value.
    EXPECT_EQ(encode(back), expected);
}

TEST_F(PartAndAnime, EveryCutAndEveryOversizedCountIsRefused)
{
    dressArm();
    KvPartAndAnime::createList(records, {arm}, arm, walk, setup);
    const Bytes bytes = encode(*records[0]);
    // Every shorter block is refused and leaves an empty record.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A new record for each cut, so that the null checks cannot be met by state left from an
        // earlier round.
        KvPartAndAnime back;
        ASSERT_EQ(back.DecodeData(bytes.data(), static_cast<int>(cut)), -1) << cut;
        ASSERT_EQ(back.part, nullptr);
        ASSERT_EQ(back.partAnime, nullptr);
    }
    // Each count, length and value size made larger than the block (or negative): the
    // name's count after the flags and the parent reference; in the walk section, which
    // holds 4 + (8 + 2 x 76) + 8 + (8 + 73) bytes before the setup section's 4 + 8 + 76,
    // the list count, the first list's key count and its first key's value size.
    struct Patch {
        const char* what;
        size_t offset;
    };
    // The sections stand at the end, so their start is found backwards: 253 bytes for walk and 88
    // for setup leave 834 - 341 = 493. Adding or removing a key in dressArm() changes this sum.
    const size_t keysAt = bytes.size() - (4 + (8 + 2 * 76) + 8 + (8 + 73)) - (4 + 8 + 76);
    const Patch patches[] = {{"name length", 3 + 8},
                             {"list count", keysAt},
                             {"key count", keysAt + 8},
                             {"value size", keysAt + 12}};
    for (const Patch& p : patches) {
        // 0x7fffffff would overflow 32 bits if multiplied by an element size, 100000 does not
        // overflow but exceeds the 834-byte block, and -1 tests the sign. A check on the product
        // alone could miss the first.
        for (int32_t big : {0x7fffffff, 100000, -1}) {
            Bytes damaged = bytes;
            for (int i = 0; i < 4; ++i)
                damaged[p.offset + size_t(i)] = static_cast<unsigned char>(uint32_t(big) >> (8 * i));
            KvPartAndAnime back;
            EXPECT_EQ(back.DecodeData(damaged.data(), static_cast<int>(damaged.size())), -1)
                << p.what << " " << big;
        }
    }
}

TEST_F(PartAndAnime, ARefusedRecordKeepsTheClipboardsContent)
{
    dressArm();
    KvPartAndAnime::createList(records, {body, arm}, arm, walk, setup);
    const Bytes payload = payloadOf(records);
    ASSERT_FALSE(payload.empty());
    ASSERT_TRUE(reader.Decode(payload.data(), static_cast<int>(payload.size())));
    // Copies the pointers, so the comparison after the failed decode asks for the same record
    // objects and not for equal new ones.
    const KvClipboard::Items before = reader.items;
    ASSERT_EQ(before.size(), 2u);
    // The second record's name length now runs past its block.
    Bytes damaged = payload;
    // The second record ends 12 bytes before the end of the payload. Its name length follows the
    // three flags and the eight-byte parent reference.
    const size_t second = payload.size() - 12 - static_cast<size_t>(records[1]->GetSize());
    const size_t nameAt = second + 3 + 8;
    // Gives the length 0x7f7f7f7f, positive but far beyond the block. The first record is left
    // intact, so the failure comes after a record that can be decoded, and even that one must not
    // replace the old content.
    for (int i = 0; i < 4; ++i)
        damaged[nameAt + size_t(i)] = 0x7f;
    EXPECT_FALSE(reader.Decode(damaged.data(), static_cast<int>(damaged.size())));
    EXPECT_EQ(reader.items, before);
    EXPECT_EQ(reader.part, dynamic_cast<KvPartAndAnime*>(before[0])->part);
}

// The second editor: started by the test below with the block's name in its environment.
TEST(PartRecordProcess, DISABLED_ReaderEditor)
{
    // The name exists when the test below starts this one; run by hand without it, the test stops
    // here. The DISABLED_ prefix keeps it out of ordinary runs.
    const char* name = std::getenv("KV_PART_RECORD_BLOCK");
    ASSERT_NE(name, nullptr);
    KvClipboard clip(name);
    // The records come from the named shared block alone. This process runs no fixture code, so
    // parents and keys found below must have travelled in the bytes.
    const KvClipboard::Items items = clip.get();
    ASSERT_EQ(items.size(), 2u);
    auto* parent = dynamic_cast<KvPartAndAnime*>(items[0]);
    auto* child = dynamic_cast<KvPartAndAnime*>(items[1]);
    ASSERT_TRUE(parent && child && parent->part && child->part);
    EXPECT_EQ(parent->part->name(), "body");
    EXPECT_EQ(child->part->name(), "arm");
    EXPECT_EQ(child->part->parent(), parent->part);
    EXPECT_EQ(parent->part->parent(), nullptr);
    EXPECT_EQ(clip.part, parent->part);
    ASSERT_NE(child->partAnime, nullptr);
    EXPECT_EQ(child->partAnime->part(), child->part);
    EXPECT_NE(child->partAnime->keyframe(KvAttributeKind::POSX, 8), nullptr);
    ASSERT_NE(child->setupPartAnime, nullptr);
    EXPECT_NE(child->setupPartAnime->keyframe(KvAttributeKind::ROTZ, 0), nullptr);
}

TEST_F(PartAndAnime, ASecondProcessDecodesParentAndChildFromTheSharedClipboard)
{
    dressArm();
    // The process id keeps test runs that go on at the same time from using the same block.
    const std::string name = "KvTest_partrecord_" + std::to_string(::getpid());
    KvPartAndAnime::createList(records, {body, arm}, arm, walk, setup);
    const Bytes payload = payloadOf(records);
    // The clipboard object is a temporary and is gone after this statement; the block has to
    // outlast it until the second process has read it. It is unlinked by name once that process
    // has ended.
    ASSERT_TRUE(KvClipboard(name).WriteSharedBuffer(payload.data(),
                                                    static_cast<int>(payload.size())));

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_PART_RECORD_BLOCK", QString::fromStdString(name));
    editor.setProcessEnvironment(env);
    // Error output joins standard output, so the failure messages printed below contain both.
    editor.setProcessChannelMode(QProcess::MergedChannels);
    // Linux resolves this path to the running test program, so the second editor is the same
    // build. The filter limits it to the reader test, which also keeps it from starting further
    // processes.
    editor.start("/proc/self/exe", {"--gtest_also_run_disabled_tests",
                                    "--gtest_filter=PartRecordProcess.DISABLED_ReaderEditor"});
    // The limit is in milliseconds, two minutes. The wait also has to come before the unlink,
    // since the other process opens the block by its name.
    ASSERT_TRUE(editor.waitForFinished(120000));
    const QByteArray output = editor.readAll();
    ::shm_unlink(KvSharedBuffer::SystemName(name, KvClipboard::kBlockId).c_str());
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a filter that matches no test also ends with 0. The summary
    // line shows that the reader test really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
