// Evaluation of a key list at a frame.

#include "animationtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using animtest::key;
using Ip = KvInterpolationType;
using Kind = KvAttributeKind;

template <class T>
T at(const KvAttrKeyList& list, int f, T start = T())
{
    T out = start;
    EXPECT_EQ(list.value(f, &out), &out);
    return out;
}

std::vector<float> floatsAt(const KvAttrKeyList& list, int from, int to)
{
    std::vector<float> out;
    for (int f = from; f <= to; ++f)
        out.push_back(at<float>(list, f));
    return out;
}

using animtest::Scene;
} // namespace

TEST(KeyEval, LinearAndSteppingSegments)
{
    KvAttrKeyList list(Kind::POSX, nullptr);
    list.addKey(key(0, 0.0f, Ip::linear));
    list.addKey(key(10, 100.0f));
    EXPECT_EQ(at<float>(list, 0), 0.0f);
    EXPECT_EQ(at<float>(list, 5), 50.0f);
    EXPECT_EQ(at<float>(list, 10), 100.0f);
    EXPECT_EQ(at<float>(list, 15), 100.0f);
    EXPECT_EQ(at<float>(list, -4), 0.0f);

    list.equalKey(0)->ipType = Ip::none;
    EXPECT_EQ(floatsAt(list, 0, 10), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100}));
}

TEST(KeyEval, IntegersAreTruncatedAndBooleansStep)
{
    KvAttrKeyList prio(Kind::PRIO, nullptr);
    prio.addKey(key<int32_t>(0, 0, Ip::linear));
    prio.addKey(key<int32_t>(3, 10));
    EXPECT_EQ(at<int>(prio, 1), 3);
    EXPECT_EQ(at<int>(prio, 2), 6);

    KvAttrKeyList hide(Kind::HIDE, nullptr);
    hide.addKey(key(0, true));
    hide.addKey(key(10, false));
    for (int f = 0; f < 10; ++f)
        EXPECT_TRUE(at<bool>(hide, f)) << f;
    EXPECT_FALSE(at<bool>(hide, 10, true));
}

TEST(KeyEval, BeforeTheFirstKeyTheSetupValueShows)
{
    Scene s;
    s.resting->addKeyframeNonUndo(Kind::POSX, key(0, 3.0f));
    s.keys->addKeyframeNonUndo(Kind::POSX, key(10, 7.0f));
    const KvAttrKeyList& list = *s.keys->keyframes(Kind::POSX);
    EXPECT_EQ(floatsAt(list, 0, 11),
              (std::vector<float>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7}));
    EXPECT_EQ(at<float>(list, -1), 3.0f);

    // In the setup animation itself, and with no setup animation, the first key holds.
    s.resting->addKeyframeNonUndo(Kind::POSY, key(10, 7.0f));
    EXPECT_EQ(at<float>(*s.resting->keyframes(Kind::POSY), 2), 7.0f);
    s.setup->isSetup = false;
    s.walk->clearMySetupAnimation();
    EXPECT_EQ(at<float>(list, 2), 7.0f);
}

TEST(KeyEval, AnAttributeWithoutKeysShowsTheSetupValueOrTheKindsDefault)
{
    Scene s;
    s.resting->addKeyframeNonUndo(Kind::SCLX, key(0, 3.0f));
    KvAttrKeyList empty(Kind::SCLX, s.keys);
    EXPECT_EQ(at<float>(empty, 0), 3.0f);
    EXPECT_EQ(at<float>(empty, 40), 3.0f);

    KvAttrKeyList orphanScale(Kind::SCLX, nullptr);
    KvAttrKeyList orphanPos(Kind::POSX, nullptr);
    EXPECT_EQ(at<float>(orphanScale, 5, 9.0f), 1.0f);
    EXPECT_EQ(at<float>(orphanPos, 5, 9.0f), 0.0f);
    // A setup part animation without a list of the kind gives no fallback either.
    KvAttrKeyList noSetupList(Kind::SCLY, s.keys);
    EXPECT_EQ(at<float>(noSetupList, 5, 9.0f), 1.0f);
}

TEST(KeyEval, TheSetupValueIsItsFirstKeyFromFrameZeroOn)
{
    Scene s;
    s.resting->addKeyframeNonUndo(Kind::ALPH, key(-4, 0.25f));
    KvAttrKeyList empty(Kind::ALPH, s.keys);
    // Only a key before frame 0: what the setup animation shows at frame 0.
    EXPECT_EQ(at<float>(empty, 3), 0.25f);
    s.resting->addKeyframeNonUndo(Kind::ALPH, key(0, 0.5f));
    EXPECT_EQ(at<float>(empty, 3), 0.5f);
}

TEST(KeyEval, BezierSegmentsCacheTheirKeyTimes)
{
    KvAttrKeyList list(Kind::POSX, nullptr);
    KvKeyframe* left = key(0, 0.0f, Ip::bezier);
    list.addKey(left);
    list.addKey(key(20, 10.0f));
    at<float>(list, 5);
    EXPECT_EQ(left->curve.startKeyTime, 0.0f);
    EXPECT_EQ(left->curve.endKeyTime, 20.0f);
}

TEST(KeyEval, ValuesThatDoNotBlendStepEvenBehindAnInterpolatedKey)
{
    KvAttrKeyList list(Kind::SIGN, nullptr);
    KvSignalAttr first;
    first.commands.push_back(KvSignalCommand());
    auto* k = new KvKeyframe(0, new KvTAttrValue<KvSignalAttr>(first));
    k->ipType = Ip::linear;
    list.addKey(k);
    list.addKey(new KvKeyframe(10, new KvTAttrValue<KvSignalAttr>()));
    EXPECT_EQ(at<KvSignalAttr>(list, 5).commands.size(), 1u);
    EXPECT_EQ(at<KvSignalAttr>(list, 10).commands.size(), 0u);
}

TEST(KeyEval, ACellKeyWhoseCellIsGoneGivesNoCell)
{
    animtest::Cells cells;
    KvCell* cell = cells.add("face");
    KvAttrKeyList list(Kind::CELL, nullptr);
    list.addKey(animtest::cellKey(0, cell));
    EXPECT_EQ(at<KvCellAnime>(list, 3).cell(), cell);
    cells.remove(cell);
    EXPECT_EQ(at<KvCellAnime>(list, 3).cell(), nullptr);
}

TEST(KeyEval, WrappedValueGivesKeyValuesOrInterpolatesIntoOut)
{
    KvAttrKeyList list(Kind::POSX, nullptr);
    list.addKey(key(0, 0.0f, Ip::linear));
    list.addKey(key(10, 100.0f));
    KvTAttrValue<float> out(-1);
    EXPECT_EQ(list.wrappedValue(0, &out), list.equalKey(0)->value);
    EXPECT_EQ(list.wrappedValue(10, &out), list.equalKey(10)->value);
    EXPECT_EQ(list.wrappedValue(-3, &out), list.equalKey(0)->value);
    EXPECT_EQ(list.wrappedValue(30, &out), list.equalKey(10)->value);
    EXPECT_EQ(list.wrappedValue(5, &out), &out);
    EXPECT_EQ(out.value, 50.0f);
    list.equalKey(0)->ipType = Ip::none;
    EXPECT_EQ(list.wrappedValue(5, &out), list.equalKey(0)->value);
}

TEST(KeyEvalDeathTest, ProgrammingErrorsEndTheProgram)
{
    KvAttrKeyList empty(Kind::POSX, nullptr);
    KvTAttrValue<float> out;
    EXPECT_DEATH(empty.wrappedValue(0, &out), "keyframeDic_.size\\(\\) > 0");
    KvAttrKeyList deleting(Kind::POSX, nullptr);
    deleting.setDeleting(true);
    float f = 0;
    EXPECT_DEATH(deleting.value(0, &f), "!isDeleting\\(\\)");

    Scene s;
    s.keys->addKeyframeNonUndo(Kind::POSX, key(10, 7.0f));
    s.resting->setDeleting(true);
    EXPECT_DEATH(s.keys->keyframes(Kind::POSX)->value(0, &f), "!setupPartAnime->isDeleting");
}
