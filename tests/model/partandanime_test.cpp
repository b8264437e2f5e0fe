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

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Records = std::vector<KvPartAndAnime*>;

class PartAndAnime : public ::testing::Test {
protected:
    void SetUp() override
    {
        KvInstallAnimePackLinks();
        KvPartAndAnime::registerClipboardClass();
        body = packtest::addPart(pack, "body");
        arm = packtest::addPart(pack, "arm", KvPartType::normal, body);
        setup = pack.createAnimeNonUndo("Setup", true, true);
        walk = pack.createAnimeNonUndo("walk", true, false);
    }
    void TearDown() override
    {
        for (KvPartAndAnime* record : records)
            delete record;
    }

    static KvKeyframe* floatKey(KvAnimation* animation, KvPart* part, KvAttributeKind kind,
                                int time, float value)
    {
        KvTAttrValue<float> v(value);
        return animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &v);
    }

    // The records as another editor decodes them from this one's payload.
    std::vector<KvPartAndAnime*> passThroughClipboard(const Records& copied)
    {
        KvClipboard writer("kvtest_partandanime_w");
        for (KvPartAndAnime* record : copied)
            writer.add(record);
        void* buf = nullptr;
        int len = 0;
        EXPECT_TRUE(writer.Encode(buf, len));
        writer.items.clear(); // the test keeps the records
        EXPECT_TRUE(reader.Decode(buf, len));
        std::free(buf);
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
    in.skip(8);
    EXPECT_EQ(in.i32(), static_cast<int32_t>(KvPartType::normal));
    in.skip(static_cast<int>(bytes.size()) - 4 - in.pos());
    EXPECT_EQ(in.i32(), 7);
}

TEST_F(PartAndAnime, PartsAndKeysPassBetweenEditorsWithTheirParentLinks)
{
    KvKeyframe* x = floatKey(walk, arm, KvAttributeKind::POSX, 3, 12.5f);
    x->ipType = KvInterpolationType::bezier;
    x->curve.startTime = 2;
    x->curve.endValue = -1.25f;
    x->curve.syncStartEnd = false;
    x->easingRate = 3.0f;
    floatKey(walk, arm, KvAttributeKind::POSX, 9, -4.0f);
    floatKey(setup, arm, KvAttributeKind::ROTZ, 0, 45.0f);
    arm->text = "hand";
    arm->partNameColor = KvTColor<unsigned char>(10, 20, 30, 40);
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
    EXPECT_EQ(records[1]->part->parent(), records[0]->part);
    EXPECT_EQ(records[0]->partAnime, nullptr) << "the body has no keys in walk";

    const std::vector<KvPartAndAnime*> pasted = passThroughClipboard(records);
    ASSERT_EQ(pasted.size(), 2u);
    KvPart* newBody = pasted[0]->part;
    KvPart* newArm = pasted[1]->part;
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
    KvPartAndAnime::createList(alone, {arm}, nullptr, setup, setup);
    EXPECT_EQ(alone[0]->setupPartAnime, nullptr) << "the setup animation is the current one";
    std::vector<unsigned char> bytes = bytesOf(*alone[0]);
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
        ASSERT_EQ(part->partValue, nullptr);
        Records made;
        KvPartAndAnime::createList(made, {part}, part, nullptr, nullptr);
        const std::vector<unsigned char> bytes = bytesOf(*made[0]);
        ASSERT_NE(made[0]->part->partValue, nullptr) << c.tag;
        EXPECT_EQ(made[0]->part->partValue->getTag(), c.tag);

        KvPartAndAnime back;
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
    EXPECT_EQ(noPart.GetSize(), 3);
    noPart.partAnime = nullptr;
}

TEST_F(PartAndAnime, DamagedFormsAreRefused)
{
    floatKey(walk, arm, KvAttributeKind::POSX, 1, 2.0f);
    KvPartAndAnime::createList(records, {arm}, arm, walk, nullptr);
    std::vector<unsigned char> bytes = bytesOf(*records[0]);
    KvPartAndAnime back;
    for (size_t cut : {size_t(2), size_t(40), bytes.size() - 1})
        EXPECT_EQ(back.DecodeData(bytes.data(), static_cast<int>(cut)), -1) << cut;

    // The section's first list names kind 99: its kind follows the list count.
    const KvKeyframe* key = walk->anime(arm)->keyframe(KvAttributeKind::POSX, 1);
    const size_t valueSize = size_t(KvBinaryIO::GetValueSize(key->value));
    const size_t section = bytes.size() - (4 + 4 + 4 + 68 + valueSize);
    KvByteWriter patch(bytes.data());
    patch.patchI32(static_cast<int>(section) + 4, 99);
    EXPECT_EQ(back.DecodeData(bytes.data(), static_cast<int>(bytes.size())), -1);
    EXPECT_EQ(back.part, nullptr);
}

TEST_F(PartAndAnime, CreateListPicksTheCurrentCopy)
{
    EXPECT_EQ(KvPartAndAnime::createList(records, {}, arm, walk, setup), nullptr);
    EXPECT_TRUE(records.empty());
    KvPart* current = KvPartAndAnime::createList(records, {arm, body}, body, walk, setup);
    EXPECT_EQ(current, records[1]->part);
    // The parent comes after the child: no link between the copies.
    EXPECT_EQ(records[0]->part->parent(), nullptr);
    EXPECT_EQ(records[0]->part->model(), nullptr);
    EXPECT_EQ(KvPartAndAnime::createList(records, {arm}, nullptr, nullptr, nullptr),
              records[0]->part);

    // Records go in any order without touching each other's parts.
    Records linked;
    KvPartAndAnime::createList(linked, {body, arm}, nullptr, nullptr, nullptr);
    delete linked[0];
    EXPECT_EQ(linked[1]->part->parent(), nullptr);
    delete linked[1];
}

} // namespace
