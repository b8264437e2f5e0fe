/*
 * Checks how KvKeyframe is written and read as XML, which defaults it takes, and how it copies and
 * owns its value. keyXml and readKey put a single key through the archives inside a "key" element.
 * Reading and writing lean on global state: the serializing list, the target version and the
 * option. It is set for a test or a helper call and put back by scope objects or by hand, so that
 * no test affects the next.
 */
#include "model/anim/keyframe.h"

#include "model/attr/value/attrvalue.h"

#include "animationtestsupport.h"
#include "englishtexts.h"
#include "model/options/option.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {
using animtest::key;
using Ip = KvInterpolationType;
using valuetest::readBody;
using valuetest::TargetVersion;
using valuetest::written;

// Gives the XML text of one key. save must return true even for a value that writes nothing, as
// the probe further down does.
std::string keyXml(const KvKeyframe& k)
{
    return written([&](KvXmlOArchive& ar) {
        const auto previous = KvXmlOArchive::pushNode_(ar, "key");
        EXPECT_TRUE(k.save(ar, 0));
        KvXmlOArchive::popNode_(ar, previous);
    });
}

// Reads body's "key" element as a key of the kind, as the key list of that kind does.
std::unique_ptr<KvKeyframe> readKey(const std::string& body, KvAttributeKind kind,
                                    bool* ok = nullptr)
{
    auto k = std::make_unique<KvKeyframe>();
    KvAttrKeyList list(kind, nullptr);
    // The XML does not say which kind a key has; the list set here tells it. It has to be in place
    // before load runs.
    KvAttrKeyList::serializingInstance = &list;
    readBody(body, [&](KvXmlIArchive& ar) {
        const auto previous = ar.pushNode("key");
        // A failed ASSERT leaves only this lambda, so the lines after readBody still run; ok then
        // keeps what the caller put in it.
        ASSERT_TRUE(previous);
        const bool read = k->load(ar, 0);
        if (ok)
            *ok = read;
        ar.popNode(previous);
    });
    // The pointer refers to a local list and would dangle after the return.
    KvAttrKeyList::serializingInstance = nullptr;
    return k;
}

// The option's handle settings for the life of the scope.
class CurveOption {
public:
    // Copies the current settings first and only then overwrites two of them.
    CurveOption(int frame, bool sync) : m_saved(KvOption::getInstance()->curveParameterSettings)
    {
        KvOption::getInstance()->curveParameterSettings.frame = frame;
        KvOption::getInstance()->curveParameterSettings.syncHandles = sync;
    }
    // Restores the settings also when a failed ASSERT leaves the test early.
    ~CurveOption() { KvOption::getInstance()->curveParameterSettings = m_saved; }

private:
    KvCurveParameterSettings m_saved;
};
} // namespace

TEST(Keyframe, WritesOnlyWhatItsTypeUses)
{
    std::unique_ptr<KvKeyframe> none(key(3, 0.5f));
    EXPECT_EQ(keyXml(*none), "<key time=\"3\"><value>0.5</value></key>");

    std::unique_ptr<KvKeyframe> linear(key(0, 2.0f, Ip::linear));
    // Set only to show that they are left out: a linear key uses neither handles nor a rate.
    linear->curve.startTime = 4;
    linear->easingRate = 3;
    EXPECT_EQ(keyXml(*linear), "<key time=\"0\" ipType=\"linear\"><value>2</value></key>");

    std::unique_ptr<KvKeyframe> bezier(key(7, 1.0f, Ip::bezier));
    bezier->curve.startTime = 2;
    bezier->curve.startValue = 0.25f;
    bezier->curve.endTime = -2;
    bezier->curve.syncStartEnd = true;
    bezier->curve.startKeyTime = 7; // working state, not saved
    // The four numbers are start time, start value, end time and end value: 2, 0.25, -2 and 0.
    EXPECT_EQ(keyXml(*bezier), "<key time=\"7\" ipType=\"bezier\">"
                               "<curve syncStartEnd=\"1\">2 0.25 -2 0</curve>"
                               "<value>1</value></key>");
}

TEST(Keyframe, EasingRateIsWrittenAndReadFromVersion7_1_0On)
{
    std::unique_ptr<KvKeyframe> easing(key(1, 0.0f, Ip::easeIn));
    easing->easingRate = 2.5f;
    const std::string withRate =
        "<key time=\"1\" ipType=\"easeIn\" easingRate=\"2.5\"><value>0</value></key>";
    {
        // The inner scope ends this target version before the next one is set.
        TargetVersion target(KvEditorVersionId::v7_1_0);
        EXPECT_EQ(keyXml(*easing), withRate);
        EXPECT_EQ(readKey(withRate, KvAttributeKind::POSX)->easingRate, 2.5f);
    }
    TargetVersion target(KvEditorVersionId::v6_6_3);
    EXPECT_EQ(keyXml(*easing), "<key time=\"1\" ipType=\"easeIn\"><value>0</value></key>");
    // The attribute is there in the text, but for the older version it is passed over and the rate
    // stays at its default of 1.
    EXPECT_EQ(readKey(withRate, KvAttributeKind::POSX)->easingRate, 1.0f);
}

TEST(Keyframe, AKeyOfOnlyAValueReadsWithTheDefaults)
{
    kvtest::LogLines log;
    bool ok = false;
    const auto k = readKey("<key><value>4</value></key>", KvAttributeKind::POSY, &ok);
    // A missing time does not fail the key: it reads as frame 0, with one line in the log.
    EXPECT_TRUE(ok);
    EXPECT_EQ(k->time, 0);
    EXPECT_EQ(k->ipType, Ip::none);
    EXPECT_EQ(k->curve, KvCurve());
    EXPECT_FALSE(k->curve.syncStartEnd);
    EXPECT_EQ(k->easingRate, 1.0f);
    ASSERT_NE(k->value, nullptr);
    EXPECT_EQ(animtest::valueOf<float>(k.get()), 4.0f);
    // Only the missing time is reported, by the archive.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("2:Failed to read xml node.", 0), 0u) << log.lines[0];
}

TEST(Keyframe, ReadsTheCurveAndRateOnlyForTypesThatUseThem)
{
    kvtest::LogLines log;
    const auto bezierWithout =
        readKey("<key time=\"2\" ipType=\"bezier\"><value>1</value></key>", KvAttributeKind::POSX);
    EXPECT_EQ(bezierWithout->ipType, Ip::bezier);
    EXPECT_EQ(bezierWithout->curve, KvCurve()); // not the option's handles

    // The same elements that a curved type would use are given to a linear key, and both are
    // ignored without a message.
    const auto linear = readKey("<key time=\"2\" ipType=\"linear\" easingRate=\"3\">"
                                "<curve syncStartEnd=\"1\">5 5 5 5</curve><value>1</value></key>",
                                KvAttributeKind::POSX);
    EXPECT_EQ(linear->ipType, Ip::linear);
    EXPECT_EQ(linear->curve, KvCurve());
    EXPECT_EQ(linear->easingRate, 1.0f);

    // 5 6 -7 8 are read in the order they are written, so 5 becomes the start time and 8 the end
    // value.
    const auto hermite = readKey("<key time=\"2\" ipType=\"hermite\">"
                                 "<curve syncStartEnd=\"1\">5 6 -7 8</curve><value>1</value></key>",
                                 KvAttributeKind::POSX);
    EXPECT_EQ(hermite->curve.startTime, 5);
    EXPECT_EQ(hermite->curve.endValue, 8);
    EXPECT_TRUE(hermite->curve.syncStartEnd);
    EXPECT_TRUE(log.lines.empty());
}

TEST(Keyframe, TypesOutsideTheTableReadAsNoneSilently)
{
    kvtest::LogLines log;
    // "Linear" differs from a known name only in its first letter, which shows that names must
    // match in case as well.
    for (const char* name : {"invalid", "num", "Linear", "spline"}) {
        const auto k = readKey(std::string("<key time=\"1\" ipType=\"") + name +
                                   "\"><value>1</value></key>",
                               KvAttributeKind::POSX);
        EXPECT_EQ(k->ipType, Ip::none) << name;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(Keyframe, AnInterpolatedKeyOfAKindWithoutInterpolationIsCorrected)
{
    animtest::Pack pack;
    // The pack stands for a document being loaded; the correction below is expected to mark it as
    // changed.
    pack.serializing = true;
    // The message is compared word for word, so the English texts must be in place while the key
    // is read.
    kvtest::EnglishTexts english;
    kvtest::LogLines log;
    bool ok = false;
    const auto k = readKey("<key time=\"5\" ipType=\"linear\"><value>1</value></key>",
                           KvAttributeKind::HIDE, &ok);
    // Correcting the type is no failure: the key loads with its value, and only the log and the
    // changed mark tell of it.
    EXPECT_TRUE(ok);
    EXPECT_EQ(k->ipType, Ip::none);
    EXPECT_TRUE(animtest::valueOf<bool>(k.get()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("2:An interpolation type was set on a key of an attribute that "
                                 "takes none; it was changed to none.\n file:",
                                 0),
              0u)
        << log.lines[0];
    EXPECT_NE(log.lines[0].find(" frame:5"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(pack.changedWhileLoading);

    // The same type on a kind that takes one stays, without a word.
    log.lines.clear();
    pack.changedWhileLoading = false;
    EXPECT_EQ(readKey("<key time=\"5\" ipType=\"linear\"><value>1</value></key>",
                      KvAttributeKind::ALPH)
                  ->ipType,
              Ip::linear);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(pack.changedWhileLoading);
}

TEST(Keyframe, AValueThatCannotBeReadFailsTheKey)
{
    // Starts as true, so the false must come from load.
    bool ok = true;
    readKey("<key time=\"1\"/>", KvAttributeKind::POSX, &ok);
    EXPECT_FALSE(ok);
}

TEST(Keyframe, TheSerializingKeyIsSetWhileItIsWrittenOrRead)
{
    // A value that notes which key is announced as being serialized while it is written. The
    // method is const, hence the mutable member. Returning false leaves the key without a value
    // element.
    struct Probe final : KvTAttrValue<float> {
        bool serialize_(KvXmlOArchive&, unsigned) const override
        {
            seen = KvKeyframe::sSerializingInstance;
            return false;
        }
        mutable const KvKeyframe* seen = nullptr;
    };
    // The key takes over the probe, so this pointer may be used only as long as k lives.
    auto* probe = new Probe;
    KvKeyframe k(1, probe);
    EXPECT_EQ(keyXml(k), "<key time=\"1\" />");
    EXPECT_EQ(probe->seen, &k);
    // The pointer is cleared once the key is written, so nothing can reach the key through it
    // later.
    EXPECT_EQ(KvKeyframe::sSerializingInstance, nullptr);
}

TEST(Keyframe, DefaultCurveHandlesFollowTheOption)
{
    // A frame setting of 3 puts the handles at 3 and -3, mirrored around their keys.
    CurveOption option(3, false);
    KvKeyframe bezier;
    bezier.ipType = Ip::bezier;
    // These values are set so that the reset can be seen; startKeyTime alone must survive it.
    bezier.curve.startValue = 9;
    bezier.curve.startKeyTime = 4;
    bezier.easingRate = 5;
    bezier.SetDefaultCurveParameter();
    EXPECT_EQ(bezier.curve.startTime, 3);
    EXPECT_EQ(bezier.curve.endTime, -3);
    EXPECT_EQ(bezier.curve.startValue, 0);
    EXPECT_EQ(bezier.curve.endValue, 0);
    EXPECT_FALSE(bezier.curve.syncStartEnd);
    EXPECT_EQ(bezier.curve.startKeyTime, 4); // left alone
    EXPECT_EQ(bezier.easingRate, 1.0f);

    KvKeyframe linear;
    linear.ipType = Ip::linear;
    linear.curve.startTime = 7;
    linear.SetDefaultCurveParameter();
    EXPECT_EQ(linear.curve.startTime, 0);
    EXPECT_EQ(linear.curve.endTime, 0);
    // For a type without handles the option has no say: the times are 0 and the handles are
    // synchronised, although the option says false.
    EXPECT_TRUE(linear.curve.syncStartEnd);
}

TEST(Keyframe, DuplicateCopiesEverythingAndClonesTheValue)
{
    std::unique_ptr<KvKeyframe> k(key(6, 1.5f, Ip::bezier));
    k->curve.syncStartEnd = true;
    k->curve.startKeyTime = 6;
    k->curve.endKeyTime = 12;
    k->easingRate = 0.5f;
    std::unique_ptr<KvKeyframe> copy(k->duplicate());
    EXPECT_EQ(copy->time, 6);
    EXPECT_EQ(copy->ipType, Ip::bezier);
    EXPECT_EQ(copy->curve, k->curve);
    EXPECT_EQ(copy->easingRate, 0.5f);
    // This compares addresses: each key must have a value object of its own, or both would free
    // the same one.
    ASSERT_NE(copy->value, k->value);
    EXPECT_EQ(animtest::valueOf<float>(copy.get()), 1.5f);
}

// A key made for a kind holds what KvAttrValue::create gives for it, whichever way the key
// keeps it; its value can be copied, replaced and remade, each time owned once.
TEST(Keyframe, AKeyMadeForAKindHoldsTheKindsInitialValueAndOwnsItOnce)
{
    for (const KvAttributeKind kind :
         {KvAttributeKind::HIDE, KvAttributeKind::PRIO, KvAttributeKind::POSX,
          KvAttributeKind::ALPH, KvAttributeKind::CELL, KvAttributeKind::VCOL,
          KvAttributeKind::DEFM, KvAttributeKind::USER}) {
        SCOPED_TRACE(KvToString(kind));
        const std::unique_ptr<KvAttrValue> initial(KvAttrValue::create(kind));
        auto made = std::make_unique<KvKeyframe>(4, kind);
        ASSERT_NE(made->value, nullptr);
        EXPECT_EQ(made->time, 4);
        EXPECT_EQ(made->value->valueType, initial->valueType);
        EXPECT_TRUE(*made->value == *initial);
        // Through a reference to a polymorphic object typeid gives its actual class, which is
        // stricter than comparing valueType.
        EXPECT_EQ(typeid(*made->value), typeid(*initial));

        // A copy has a value of its own: changing the copy leaves the original alone.
        std::unique_ptr<KvKeyframe> copy(made->duplicate());
        ASSERT_NE(copy->value, made->value);
        EXPECT_TRUE(*copy->value == *made->value);
        if (copy->value->valueType == KvValueType::decimal) {
            const float before = animtest::valueOf<float>(made.get());
            static_cast<KvTAttrValue<float>*>(copy->value)->value = before + 42.5f;
            EXPECT_EQ(animtest::valueOf<float>(made.get()), before);
            EXPECT_EQ(animtest::valueOf<float>(copy.get()), before + 42.5f);
        }

        // Replaced by a value from outside, then made again, then emptied: nothing is
        // freed twice or lost (the sanitizers watch).
        made->setValue(initial->clone());
        EXPECT_TRUE(*made->value == *initial);
        made->setValue(made->value); // the value it holds: kept
        EXPECT_TRUE(*made->value == *initial);
        // makeValue both stores the new value in the key and returns it; the key remains the
        // owner.
        KvAttrValue* remade = made->makeValue(kind);
        EXPECT_EQ(remade, made->value);
        EXPECT_TRUE(*remade == *initial);
        made->setValue(nullptr);
        EXPECT_EQ(made->value, nullptr);
        // Assignment needs a value on both sides or on neither, so the emptied key gets one again
        // first.
        made->makeValue(kind);
        *copy = *made; // assignment into the copy's own value object
        // For the decimal kinds the copy was 42.5 higher until now, so equality shows that the
        // assignment really carried the content over.
        EXPECT_TRUE(*copy->value == *initial);
    }
}

TEST(Keyframe, AssignmentKeepsItsOwnValueObject)
{
    std::unique_ptr<KvKeyframe> target(key(1, 1.0f));
    std::unique_ptr<KvKeyframe> source(key(9, 7.0f, Ip::hermite));
    source->curve.endValue = 3;
    // Kept to show that assignment copies the content into the existing object and does not
    // exchange the object.
    KvAttrValue* own = target->value;
    *target = *source;
    EXPECT_EQ(target->value, own);
    EXPECT_EQ(animtest::valueOf<float>(target.get()), 7.0f);
    EXPECT_EQ(target->time, 9);
    EXPECT_EQ(target->ipType, Ip::hermite);
    EXPECT_EQ(target->curve.endValue, 3);

    // Two keys without values may be assigned to each other; the other fields are copied and the
    // value stays null.
    KvKeyframe empty;
    KvKeyframe other;
    other.time = 4;
    empty = other;
    EXPECT_EQ(empty.time, 4);
    EXPECT_EQ(empty.value, nullptr);
}

TEST(KeyframeDeathTest, AssignmentBetweenUnlikeValuesEndsTheProgram)
{
    std::unique_ptr<KvKeyframe> floatKey(key(1, 1.0f));
    std::unique_ptr<KvKeyframe> boolKey(key(1, true));
    KvKeyframe empty;
    // The value is copied into the existing object, so both must have the same type. A float key
    // cannot take in a bool.
    EXPECT_DEATH(*floatKey = *boolKey, "value->valueType == r.value->valueType");
    // A value on one side only ends the program as well, as there is no object to copy into.
    EXPECT_DEATH(empty = *floatKey, "value && r.value");
}
