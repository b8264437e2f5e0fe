/*
 * Checks what a value becomes between two keys at a given ratio. The first two tests call the
 * container's interpolate method; the others mostly go through between, which calls KvInterpolate
 * and returns the output. What the output held beforehand matters: tests seed it with marker
 * values to show which fields a blend leaves alone. The current project and the cell model are
 * global, so scoped objects set them and take them away again.
 */
#include "model/attr/value/attrinterpolation.h"

#include "foundation/values/curve.h"
#include "model/attr/value/attrvalue.h"
#include "model/project/project.h"

#include "attrvaluefakes.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using I = KvInterpolationType;
using valuetest::asCell;

const KvCurve kNoCurve;

// out is taken by value, so a caller's seed is not modified; without one the blend writes into a
// default T.
template <class T>
T between(const T& from, const T& to, float ratio, I type = I::linear,
          const KvCurve& curve = kNoCurve, T out = T())
{
    KvInterpolate(type, 1.0f, curve, ratio, from, to, &out);
    return out;
}

// Colours blend as the version-4 player does while it lives: a current project whose
// "interpolateColorBlendAsVer4" is set.
class BlendAsVer4 {
public:
    BlendAsVer4()
    {
        m_project.settings().interpolateColorBlendAsVer4 = true;
        setCurrentKvProject(&m_project);
    }
    // Runs before m_project is destroyed, so the global pointer never dangles. It sets null and
    // not the earlier project, so these scopes must not be nested.
    ~BlendAsVer4() { setCurrentKvProject(nullptr); }

private:
    KvProject m_project{kvtest::makeTempDir("blend"), "p"};
};

// Channels are stored as unsigned char, so pass 0 to 255; rate is a separate float.
KvColorBlendValue slot(int r, int g, int b, int a, float rate)
{
    return KvColorBlendValue(KvTColor<unsigned char>(r, g, b, a), rate);
}
} // namespace

TEST(AttrValueInterpolation, ScalarsThroughTheContainer)
{
    auto run = [](auto from, auto to, float ratio) {
        using T = decltype(from);
        KvTAttrValue<T> out;
        out.interpolate(I::linear, 1, kNoCurve, ratio, KvTAttrValue<T>(from), KvTAttrValue<T>(to));
        return out.value;
    };
    // A boolean turns true as soon as the ratio leaves zero, even at 0.01.
    EXPECT_TRUE(run(false, true, 0.01f));
    EXPECT_FALSE(run(false, true, 0.0f));
    EXPECT_FALSE(run(false, false, 0.5f));
    // Integers truncate towards zero: 1.5 gives 1, -1.5 gives -1 and 19.9 gives 19.
    EXPECT_EQ(run(0, 3, 0.5f), 1);
    EXPECT_EQ(run(0, -3, 0.5f), -1);
    EXPECT_EQ(run(10, 20, 0.99f), 19);
    EXPECT_FLOAT_EQ(run(1.0f, 3.0f, 0.25f), 1.5f);
    // The type none holds the left key, whatever the ratio.
    EXPECT_EQ(between(4, 8, 0.5f, I::none), 4);
}

TEST(AttrValueInterpolation, ValuesWithoutQuantitiesKeepWhatTheyHeld)
{
    KvSignalAttr signal;
    signal.commands.resize(2);
    KvInstanceAttr instance;
    instance.loopNum = 9;
    KvEffectAttr effect;
    effect.startTime = 3;
    KvAudioAttr audio;
    audio.SoundName = "a";
    KvTexChangeAttr tex;
    tex.TextureName = "t";
    const std::pair<KvAttributeKind, std::shared_ptr<KvAttrValue>> keys[] = {
        {KvAttributeKind::SIGN, std::make_shared<KvTAttrValue<KvSignalAttr>>(signal)},
        {KvAttributeKind::IPRM, std::make_shared<KvTAttrValue<KvInstanceAttr>>(instance)},
        {KvAttributeKind::EFCT, std::make_shared<KvTAttrValue<KvEffectAttr>>(effect)},
        {KvAttributeKind::ADIO, std::make_shared<KvTAttrValue<KvAudioAttr>>(audio)},
        {KvAttributeKind::TCHG, std::make_shared<KvTAttrValue<KvTexChangeAttr>>(tex)},
    };
    for (const auto& [kind, key] : keys) {
        std::unique_ptr<KvAttrValue> out(KvAttrValue::create(kind));
        const std::string before = out->ToString();
        // Guards the check below: if the key printed like the default, an output overwritten by it
        // would go unnoticed.
        ASSERT_NE(key->ToString(), before);
        out->interpolate(I::linear, 1, kNoCurve, 0.5f, *key, *key);
        EXPECT_EQ(out->ToString(), before);
    }
}

TEST(AttrValueInterpolation, ColoursBlendWholeOrPerCorner)
{
    KvPartsColorAnime left;
    left.target = KvColorBlendTarget::whole;
    left.blendType = KvBlendType::add;
    left.color = slot(0, 100, 200, 255, 0);
    KvPartsColorAnime right;
    right.target = KvColorBlendTarget::vertex;
    right.blendType = KvBlendType::mix;
    for (size_t i = 0; i < 4; ++i)
        right.colors[i] = slot(100, 100, 100, 255, 1);

    // One whole key and one per-corner key give a per-corner result, with the whole colour
    // standing for each of its corners. At ratio 0 every corner equals left.color; at 0.5 red is
    // (0 + 100) / 2 = 50 and blue (200 + 100) / 2 = 150. The blend type comes from the left key.
    KvPartsColorAnime out;
    out.color = slot(1, 2, 3, 4, 0.5f);
    const KvPartsColorAnime start = between(left, right, 0, I::linear, kNoCurve, out);
    EXPECT_EQ(start.target, KvColorBlendTarget::vertex);
    EXPECT_EQ(start.blendType, KvBlendType::add);
    EXPECT_EQ(start.color, slot(1, 2, 3, 4, 0.5f)); // not written
    for (const KvColorBlendValue& corner : start.colors)
        EXPECT_EQ(corner, left.color);
    const KvPartsColorAnime half = between(left, right, 0.5f);
    for (const KvColorBlendValue& corner : half.colors)
        EXPECT_EQ(corner, slot(50, 100, 150, 255, 0.5f));

    KvColorAnime a;
    KvColorAnime b;
    a.color = slot(0, 0, 0, 0, 0);
    b.color = slot(255, 255, 255, 255, 1);
    b.colors[0] = slot(9, 9, 9, 9, 0); // unused while both are whole
    // With both keys whole only color is blended, 127.5 being cut to 127, and the corners keep
    // their defaults.
    const KvColorAnime mid = between(a, b, 0.5f);
    EXPECT_EQ(mid.target, KvColorBlendTarget::whole);
    EXPECT_EQ(mid.color, slot(127, 127, 127, 127, 0.5f));
    EXPECT_EQ(mid.colors[0], KvColorAnime().colors[0]);
}

TEST(AttrValueInterpolation, TheRateIsClampedAtTheOvershoot)
{
    const float t = 0.7f;
    // Confirms that the curve really exceeds 1 at this ratio; otherwise the clamp would not be
    // tested.
    ASSERT_GT(KvInterpolate(I::easeBackOut, 1, t, 0, 1, &kNoCurve), 1.0f);
    const KvColorBlendValue out =
        between(slot(0, 0, 0, 0, 0), slot(0, 0, 0, 0, 1), t, I::easeBackOut);
    EXPECT_EQ(out.rate, 1.0f);
}

TEST(AttrValueInterpolation, TheVersion4SettingMovesTheHandlesOntoZeroToOne)
{
    const KvColorBlendValue from = slot(0, 0, 0, 0, 0);
    const KvColorBlendValue to = slot(200, 200, 200, 200, 1);
    KvCurve handles;
    // Handles well away from 0 and 1, so that moving them changes the hermite result. Linear and
    // easeIn do not depend on them and must match exactly.
    handles.startValue = 0.9f;
    handles.endValue = 0.1f;
    for (const I type : {I::linear, I::easeIn, I::hermite}) {
        SCOPED_TRACE(static_cast<int>(type));
        const KvColorBlendValue now = between(from, to, 0.3f, type, handles);
        KvColorBlendValue ver4;
        {
            // Lives for this one call only, so that the next type's first blend runs without the
            // setting again.
            BlendAsVer4 setting;
            ver4 = between(from, to, 0.3f, type, handles);
        }
        if (type == I::hermite)
            EXPECT_NE(now.rgba, ver4.rgba);
        else
            EXPECT_EQ(now, ver4);
    }
}

TEST(AttrValueInterpolation, VerticesEaseTheRatioOnce)
{
    KvVertexAnime from;
    KvVertexAnime to;
    to.offsets = {KvVector2(10, 0), KvVector2(0, 10), KvVector2(-10, 0), KvVector2(0, -10)};
    // The expected offset is the distance times this eased ratio. Easing again inside the vertex
    // blend would give a different number.
    const float eased = KvInterpolate(I::easeIn, 1, 0.5f, 0, 1, &kNoCurve);
    const KvVertexAnime out = between(from, to, 0.5f, I::easeIn);
    EXPECT_FLOAT_EQ(out.offsets[0].x, 10 * eased);
    EXPECT_FLOAT_EQ(out.offsets[3].y, -10 * eased);

    // The flag on the left key alone selects the skew blend: half of (4, 8) is (2, 4), and the
    // seeded offset stays untouched.
    from.useSkew = true;
    to.skew = KvVector2(4, 8);
    KvVertexAnime kept;
    kept.offsets[2] = KvVector2(7, 7);
    const KvVertexAnime skewed = between(from, to, 0.5f, I::linear, kNoCurve, kept);
    EXPECT_EQ(skewed.skew, KvVector2(2, 4));
    EXPECT_EQ(skewed.offsets[2], KvVector2(7, 7));
    EXPECT_FALSE(skewed.useSkew); // not written
}

TEST(AttrValueInterpolation, DeformsPadTheShorterList)
{
    KvDeformAttr from;
    from.verticeChgList = {KvVector2(2, 2), KvVector2(4, 4), KvVector2(6, 6)};
    KvDeformAttr to;
    to.verticeChgList = {KvVector2(0, 0), KvVector2(0, 0), KvVector2(0, 0), KvVector2(10, 20),
                         KvVector2(-2, -4)};
    KvDeformAttr out;
    // Nine entries are more than either key has, so the result shows that the output is cut to the
    // longer key's five. Points missing on the left count as (0, 0): half of (10, 20) is (5, 10).
    out.verticeChgList.assign(9, KvVector2(1, 1));
    out = between(from, to, 0.5f, I::linear, kNoCurve, out);
    EXPECT_EQ(out.verticeChgList,
              (std::vector<KvVector2>{KvVector2(1, 1), KvVector2(2, 2), KvVector2(3, 3),
                                      KvVector2(5, 10), KvVector2(-1, -2)}));
}

TEST(AttrValueInterpolation, CellsComeFromTheLeftKey)
{
    valuetest::Model model;
    valuetest::Map* map = model.addMap("maps/a.kvce");
    valuetest::Cell* left = map->add("left");
    valuetest::Cell* right = map->add("right");
    KvCellAnime out(asCell(right));
    out.name = "mine";
    // The ratio is close to the right key, yet the cell is still the left one: cells are not
    // blended. The output keeps its own name.
    out = between(KvCellAnime(asCell(left)), KvCellAnime(asCell(right)), 0.9f, I::linear, kNoCurve,
                  out);
    EXPECT_EQ(out.cell(), asCell(left));
    EXPECT_EQ(out.name, "mine");

    KvShaderAnime s1;
    s1.id = "a";
    s1.setCell(0, asCell(left));
    KvShaderAnime s2;
    s2.id = "b";
    s2.param[4] = 8;
    s2.setCell(1, asCell(right));
    // Parameters blend, 8 * 0.25 = 2, while the id and each cell slot follow the left key. Slot 1
    // is empty there, so it stays null although the right key fills it.
    const KvShaderAnime shader = between(s1, s2, 0.25f);
    EXPECT_EQ(shader.id, "a");
    EXPECT_EQ(shader.param[4], 2.0f);
    EXPECT_EQ(shader.getCell(0), asCell(left));
    EXPECT_EQ(shader.getCell(1), nullptr);

    KvCellAnime gone(asCell(left));
    map->remove("left");
    // Seeds the output with a live cell, so the null below proves that a left key whose cell is
    // gone clears it.
    out.setCell(asCell(right));
    out = between(gone, KvCellAnime(asCell(right)), 0.5f, I::linear, kNoCurve, out);
    EXPECT_EQ(out.cell(), nullptr);
}

TEST(AttrValueInterpolation, UserDataBlendsItsNumbersAsIntegers)
{
    KvUserAnime from;
    KvUserAnime to;
    to.integer = -5;
    to.point = KvPoint2(3, -3);
    to.rect = KvTRect<int>(5, 7, -9, 1);
    to.useString = true;
    to.string = "right";
    KvUserAnime out;
    out.string = "mine";
    // The numbers truncate towards zero, as in -2.5 to -2 and, in the rectangle, -4.5 to -4. The
    // string and its flag are not written, so the right key's text does not appear.
    out = between(from, to, 0.5f, I::linear, kNoCurve, out);
    EXPECT_EQ(out.integer, -2);
    EXPECT_EQ(out.point, KvPoint2(1, -1));
    EXPECT_EQ(out.rect, KvTRect<int>(2, 3, -4, 0));
    EXPECT_FALSE(out.useString);
    EXPECT_EQ(out.string, "mine");
}
