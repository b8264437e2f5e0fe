/*
 * Exercises the attribute-value container: creation from a kind, text, arithmetic, comparison and
 * copying. Values come either from make, which uses the factory and yields a base pointer, or from
 * typed, which wraps a known value; held leads from the base back to the concrete type. Two tests
 * touch shared state: one changes the default part colour and puts it back, the other registers a
 * fake cell model for its own duration.
 */
#include "model/attr/value/attrvalue.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <limits>
#include <memory>

namespace {
using K = KvAttributeKind;
using V = KvValueType;
using valuetest::asCell;

std::unique_ptr<KvAttrValue> make(K kind)
{
    // The factory returns a raw pointer that the caller owns, so it is wrapped at once.
    return std::unique_ptr<KvAttrValue>(KvAttrValue::create(kind));
}

// The cast is unchecked: T must be the type that belongs to the value's valueType, otherwise the
// behaviour is undefined.
template <class T>
T& held(KvAttrValue& v)
{
    return static_cast<KvTAttrValue<T>&>(v).value;
}

template <class T>
KvTAttrValue<T> typed(const T& v)
{
    return KvTAttrValue<T>(v);
}
} // namespace

TEST(AttrValueCreate, EveryKindGetsItsTypeAndTraitDefault)
{
    // One index drives both the traits lookup and the factory, so a kind added before num is
    // covered without an edit here.
    for (int k = 0; k < static_cast<int>(K::num); ++k) {
        SCOPED_TRACE(k);
        const KvAttributeTraits* traits = KvAttributeConst::get(k);
        auto v = make(static_cast<K>(k));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->valueType, traits->valueType);
        // The traits hold their default as one number, which only the scalar types can be compared
        // with: non-zero means true for a boolean, and an integer drops the fraction.
        switch (v->valueType) {
        case V::boolean:
            EXPECT_EQ(held<bool>(*v), traits->defaultValue != 0);
            break;
        case V::integer:
            EXPECT_EQ(held<int32_t>(*v), static_cast<int32_t>(traits->defaultValue));
            break;
        case V::decimal:
            EXPECT_EQ(held<float>(*v), traits->defaultValue);
            break;
        default:
            break;
        }
    }
    // The loop only compares values with the table, so a wrong table entry would pass it. These
    // literals pin a few defaults independently.
    EXPECT_EQ(held<float>(*make(K::SCLX)), 1.0f);
    EXPECT_EQ(held<int32_t>(*make(K::PRIO)), 0);
    EXPECT_FALSE(held<bool>(*make(K::HIDE)));

    auto instance = make(K::IPRM);
    EXPECT_EQ(held<KvInstanceAttr>(*instance).startLabel, "_start");
    EXPECT_EQ(held<KvInstanceAttr>(*instance).endLabel, "_end");
    auto deform = make(K::DEFM);
    EXPECT_TRUE(held<KvDeformAttr>(*deform).verticeChgList.empty());
    EXPECT_EQ(held<KvDeformAttr>(*deform).getMesh(), nullptr);
    EXPECT_TRUE(held<KvSignalAttr>(*make(K::SIGN)).commands.empty());
    EXPECT_EQ(held<KvCellAnime>(*make(K::CELL)).mapId, -1);
}

TEST(AttrValueCreate, KindsOutsideTheTableStopTheProgram)
{
    kvtest::LogLines log;
    EXPECT_DEATH(KvAttrValue::create(K::invalid), "out of range->kind=-1 is out of 0~49");
    // num is 49 and is refused itself, so the upper bound in the message is exclusive and 48 is
    // the last valid kind.
    EXPECT_DEATH(KvAttrValue::create(K::num), "out of range->kind=49 is out of 0~49");
}

TEST(AttrValueCreate, PartColoursStartWithTheDefaultOfTheirMoment)
{
    // The default colour is static and outlives this test, so it has to be saved before it is
    // changed.
    const KvTColor<unsigned char> saved = KvPartsColorAnime::defaultColor;
    auto before = make(K::PCOL);
    auto blendBefore = make(K::VCOL);
    KvPartsColorAnime::setDefaultColorArgb(0x80FF1020u);
    auto after = make(K::PCOL);
    auto blendAfter = make(K::VCOL);
    // Restored before the checks: the values created in between must hold their own copy of the
    // colour and not look it up later.
    KvPartsColorAnime::defaultColor = saved;

    const KvTColor<unsigned char> grey(128, 128, 128, 255);
    // The packed number is in ARGB order while this constructor takes red, green, blue, alpha, so
    // the leading 0x80 moves to the end.
    const KvTColor<unsigned char> chosen(0xFF, 0x10, 0x20, 0x80);
    const auto& b = held<KvPartsColorAnime>(*before);
    const auto& a = held<KvPartsColorAnime>(*after);
    EXPECT_EQ(b.color.rgba, grey);
    EXPECT_EQ(a.color.rgba, chosen);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.colors[static_cast<size_t>(i)].rgba, grey);
        EXPECT_EQ(a.colors[static_cast<size_t>(i)].rgba, chosen);
        EXPECT_EQ(a.colors[static_cast<size_t>(i)].rate, 1.0f);
    }
    EXPECT_EQ(a.blendType, KvBlendType::mul);
    // The part default must not leak into VCOL values, which stay grey and keep the mix blend
    // type.
    EXPECT_EQ(held<KvColorAnime>(*blendAfter), held<KvColorAnime>(*blendBefore));
    EXPECT_EQ(held<KvColorAnime>(*blendAfter).color.rgba, grey);
    EXPECT_EQ(held<KvColorAnime>(*blendAfter).blendType, KvBlendType::mix);
}

TEST(AttrValueText, TypeNameThenTheHeldValue)
{
    EXPECT_EQ(typed(0.5f).ToString(), "valueType:decimal value:0.500000");
    EXPECT_EQ(typed(true).ToString(), "valueType:boolean value:true");
    EXPECT_EQ(typed(false).describe(), "valueType:boolean value:false");
    EXPECT_EQ(typed<int32_t>(-3).ToString(), "valueType:integer value:-3");
    KvTexChangeAttr tex;
    tex.TextureName = "sky";
    EXPECT_EQ(typed(tex).ToString(), "valueType:texchange value:TextureName: sky \nimage: null");
    EXPECT_EQ(typed(KvSignalAttr()).ToString(), "valueType:signal value:commands.size: 0");
}

TEST(AttrValueArithmetic, ScalarsCombineAndZeroDivisorsAreSkipped)
{
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    // Applies the operator through a base reference, as code that knows only KvAttrValue would,
    // and reads the result from t, the object behind that reference. Both operands need the same
    // type.
    auto apply = [](auto target, auto operand, char op) {
        auto t = typed(target);
        auto o = typed(operand);
        KvAttrValue& base = t;
        if (op == '+')
            base += o;
        else if (op == '*')
            base *= o;
        else
            base /= o;
        return t.ToString();
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Booleans add as "or" and multiply as "and", and the division rows return the left operand.
    // Integer division truncates towards zero, so -7 / 2 is -3, and overflow wraps: max + 1
    // becomes min. min / -1 has to be handled specially, since the plain C++ division is
    // undefined. A zero divisor of either sign leaves the target unchanged.
    const Case cases[] = {
        {"true or true", [&] { return apply(true, true, '+'); }, "valueType:boolean value:true"},
        {"false or true", [&] { return apply(false, true, '+'); }, "valueType:boolean value:true"},
        {"true and false", [&] { return apply(true, false, '*'); },
         "valueType:boolean value:false"},
        {"true / false", [&] { return apply(true, false, '/'); }, "valueType:boolean value:true"},
        {"false / true", [&] { return apply(false, true, '/'); }, "valueType:boolean value:false"},
        {"7 + -3", [&] { return apply(7, -3, '+'); }, "valueType:integer value:4"},
        {"7 * -3", [&] { return apply(7, -3, '*'); }, "valueType:integer value:-21"},
        {"-7 / 2", [&] { return apply(-7, 2, '/'); }, "valueType:integer value:-3"},
        {"7 / 0", [&] { return apply(7, 0, '/'); }, "valueType:integer value:7"},
        {"max + 1", [&] { return apply(INT_MAX, 1, '+'); }, "valueType:integer value:-2147483648"},
        {"min / -1", [&] { return apply(INT_MIN, -1, '/'); },
         "valueType:integer value:-2147483648"},
        {"1.5 + 1", [&] { return apply(1.5f, 1.0f, '+'); }, "valueType:decimal value:2.500000"},
        {"1.5 * 2", [&] { return apply(1.5f, 2.0f, '*'); }, "valueType:decimal value:3.000000"},
        {"3 / 2", [&] { return apply(3.0f, 2.0f, '/'); }, "valueType:decimal value:1.500000"},
        {"3 / 0", [&] { return apply(3.0f, 0.0f, '/'); }, "valueType:decimal value:3.000000"},
        {"3 / -0", [&] { return apply(3.0f, -0.0f, '/'); }, "valueType:decimal value:3.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;

    // NaN is not equal to zero, so the zero-divisor rule does not catch it and the result becomes
    // NaN.
    auto v = typed(3.0f);
    v /= typed(nan);
    EXPECT_TRUE(std::isnan(v.value));
}

TEST(AttrValueArithmetic, ValueClassesHaveNoArithmetic)
{
    kvtest::LogLines log;
    KvTAttrValue<KvCellAnime> cell;
    KvTAttrValue<KvColorAnime> color;
    // For these types the operators end the process instead of returning, so a caller has to know
    // the value type before doing arithmetic.
    EXPECT_DEATH(cell += cell, "no implement");
    EXPECT_DEATH(color *= color, "no implement");
    EXPECT_DEATH(color /= color, "no implement");
}

TEST(AttrValueCompare, EachTypeByItsOwnEquality)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(typed(0.0f) == typed(-0.0f));
    EXPECT_FALSE(typed(nan) == typed(nan));
    auto n = typed(nan);
    // Even a value compared with itself is unequal when it holds NaN, so the operators must not
    // take a shortcut on equal addresses.
    EXPECT_TRUE(n != n);
    EXPECT_TRUE(typed<int32_t>(4) != typed<int32_t>(5));
    EXPECT_TRUE(typed(true) == typed(true));

    // Instance values compare by what they store, so change detection sees edits.
    KvInstanceAttr a;
    KvInstanceAttr b;
    // These two fields differ from a's and the values still compare equal, so they are left out of
    // the comparison; loopNum and endLabel below do count.
    b.curKeyframe = 9;
    b.liveFrame = 3.5f;
    EXPECT_TRUE(typed(a) == typed(b));
    b.loopNum = 3;
    EXPECT_TRUE(typed(a) != typed(b));
    b = a;
    b.endLabel = "hit";
    EXPECT_FALSE(typed(a) == typed(b));

    KvTexChangeAttr t1;
    KvTexChangeAttr t2;
    KvObject image;
    t1.TextureName = t2.TextureName = "sky";
    // Only the texture name decides equality; the image pointer is ignored.
    t2.image = &image;
    EXPECT_TRUE(typed(t1) == typed(t2));
}

TEST(AttrValueCopy, CloneAndAssignCopyTheValue)
{
    KvTexChangeAttr tex;
    tex.TextureName = "sky";
    KvObject image;
    tex.image = &image;
    KvTAttrValue<KvTexChangeAttr> v;
    v.value = tex;
    EXPECT_EQ(v.value.image, nullptr); // assignment keeps the name only
    // Set directly on the member, because the assignment above dropped it. Without this the clone
    // would have no image to leave behind and its null check would prove nothing.
    v.value.image = &image;
    std::unique_ptr<KvTAttrValue<KvTexChangeAttr>> copy(v.clone());
    EXPECT_EQ(copy->valueType, V::texchange);
    EXPECT_EQ(copy->value.TextureName, "sky");
    EXPECT_EQ(copy->value.image, nullptr);
    EXPECT_EQ(copy->getValue().TextureName, "sky");
    // The pointer refers to the value inside the container, so it is valid only as long as the
    // copy lives.
    EXPECT_EQ(copy->getValuePtr(), &copy->value);

    auto target = typed(2.0f);
    EXPECT_EQ(&target.assign(typed(7.5f)), &target);
    EXPECT_EQ(target.value, 7.5f);
}

TEST(AttrValueCopy, ClonedCellValuesShareTheCellAndLoseItTogether)
{
    // Declared first so that it is destroyed last, after the values that refer to its cells.
    valuetest::Model model;
    valuetest::Map* map = model.addMap("maps/a.kvce");
    valuetest::Cell* cell = map->add("head");
    KvTAttrValue<KvCellAnime> v{KvCellAnime(asCell(cell))};
    std::unique_ptr<KvAttrValue> copy(v.clone());
    auto& copied = static_cast<KvTAttrValue<KvCellAnime>&>(*copy);
    EXPECT_EQ(copied.value.cell(), asCell(cell));
    EXPECT_TRUE(*copy == v);
    // Erasing the map entry destroys the cell. The original and its clone must both read null
    // afterwards, not a dangling pointer.
    map->remove("head");
    EXPECT_EQ(v.value.cell(), nullptr);
    EXPECT_EQ(copied.value.cell(), nullptr);
}
