/*
 * Drives the priority numbering without its dialog, through a Result that works in two stages.
 * setupProcessor fixes the mode, animation, frame, start, step and limits; repeated proc calls
 * then build a list of targets with their new values, and repeated commit calls write that list to
 * the keys as one undo step. Both return true at the end, so the fixture loops over them and reads
 * the outcome back from the targets, the keys and the undo stack. The calculation has to finish
 * before anything is applied.
 */
#include "../controllers/currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/valuedialogs/attrprioprocessors.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Result = EditAttrPrioDialogBase::Result;
constexpr KvAttributeKind kPrio = KvAttributeKind::PRIO;

// The pack with its armature part turned into a sound part, which numbering skips.
std::string withSoundPart(std::string text)
{
    // Only the first match is replaced. The type has to occur in the text: otherwise find returns
    // npos and replace throws std::out_of_range.
    const std::string from = "<type>armature</type>";
    text.replace(text.find(from), from.size(), "<type>kvaudio</type>");
    return text;
}

class PrioProcessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here also makes GoogleTest skip the test body, so the tests can use the
        // pack without checking it again.
        ASSERT_TRUE(pack.loaded);
        setup = pack.pack->anime("Setup");
        run = pack.pack->anime("run");
        pack.select("run", "body");
        // Collects the parts that numbering should touch, in the model's part order. The tests
        // compare the targets with this list, so its filter and order are the expected behaviour.
        for (KvPart* part : pack.pack->model()->partArray())
            if (part->type != KvPartType::kvaudio && KvCanSetAttribute(part->type, kPrio))
                eligible.push_back(part);
    }
    // Runs the calculation to its end; false when it does not end.
    static bool calculate(Result& result)
    {
        // Each proc call does one step. The limit turns a processor that never finishes into a
        // failed assertion instead of a hanging test.
        for (int i = 0; i < 10000; ++i)
            if (result.proc())
                return true;
        return false;
    }
    static bool apply(Result& result)
    {
        for (int i = 0; i < 10000; ++i)
            if (result.commit())
                return true;
        return false;
    }
    // A part without an animation, a key list or a key at exactly this frame ends up as a null
    // key. found tells such a missing key from one that holds a number.
    static int keyed(KvAnimation* animation, KvPart* part, int frame, bool* found = nullptr)
    {
        KvPartAnime* partAnime = animation->anime(part);
        KvAttrKeyList* keys = partAnime ? partAnime->keyframes(kPrio) : nullptr;
        KvKeyframe* key = keys ? keys->equalKey(frame) : nullptr;
        if (found)
            *found = key != nullptr;
        return static_cast<int>(KvKeyframeNumber(key));
    }
    size_t steps() const { return pack.buffer()->undoStack().size(); }
    static std::vector<int> afterValues(const Result& result)
    {
        std::vector<int> out;
        // Keeps the target order. Whatever is not a TargetSetnum is taken for a
        // TargetAnimationRenum without a check, so a new kind of target needs its own branch here.
        for (const auto& target : result.getResultTarget()) {
            if (auto* setnum = dynamic_cast<const Result::TargetSetnum*>(target.get()))
                out.push_back(setnum->getDstValue());
            else
                out.push_back(static_cast<const Result::TargetAnimationRenum*>(target.get())->getDstValue());
        }
        return out;
    }

    edittest::EditScope edit;
    edittest::CurrentPack pack{&withSoundPart};
    KvAnimation* setup = nullptr;
    KvAnimation* run = nullptr;
    std::vector<KvPart*> eligible;
};

TEST_F(PrioProcessorTest, SetupNumberingGoesInPartOrderAndSkipsSoundParts)
{
    ASSERT_GE(eligible.size(), 3u);
    Result result;
    // Start 10 and step 10 give 10, 20, 30 and so on. Frame 7 is passed on purpose, to show that
    // setup numbering does not use it.
    result.setupProcessor(EditAttrPrioDialogBase::SetupSetnum, setup, 7, 10, 10, -9999, 9999);
    ASSERT_TRUE(calculate(result));
    std::vector<int> expected;
    std::vector<KvPart*> parts;
    for (const auto& target : result.getResultTarget()) {
        auto* setnum = dynamic_cast<const Result::TargetSetupSetnum*>(target.get());
        ASSERT_NE(setnum, nullptr);
        parts.push_back(setnum->getSrcPart());
        expected.push_back(10 * static_cast<int>(parts.size()));
    }
    EXPECT_EQ(parts, eligible);
    EXPECT_EQ(afterValues(result), expected);
    // Confirms that the replaced type really landed on bone; without that, its absence from the
    // targets would prove nothing.
    EXPECT_EQ(pack.part("bone")->type, KvPartType::kvaudio);
    EXPECT_EQ(std::count(parts.begin(), parts.end(), pack.part("bone")), 0);

    // Written at frame 0 of the setup animation whatever frame was given, as one undo step.
    const size_t before = steps();
    ASSERT_TRUE(apply(result));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(Result::Processor::m_bBeginEdit);
    for (size_t i = 0; i < eligible.size(); ++i)
        EXPECT_EQ(keyed(setup, eligible[i], 0), expected[i]) << i;

    // A second apply writes nothing.
    EXPECT_TRUE(result.commit());
    EXPECT_EQ(steps(), before + 1);

    // A single undo removes all the keys. found is checked rather than the number, because the
    // keys have to be gone and not merely reset.
    ASSERT_TRUE(pack.buffer()->undo());
    for (KvPart* part : eligible) {
        bool found = true;
        keyed(setup, part, 0, &found);
        EXPECT_FALSE(found) << part->name();
    }
}

TEST_F(PrioProcessorTest, NewValuesAreClampedAndFollowTheStep)
{
    ASSERT_GE(eligible.size(), 3u);
    struct Case {
        int begin, step;
        std::vector<int> firstThree;
    };
    // Each value is clamped to the limits: 9990 with step 5 would reach 10000 at the third part
    // and stops at 9999, and -9998 with step -2 stops at -9999 from the second part on. A step of
    // 0 gives every part the same number.
    const Case cases[] = {
        {9990, 5, {9990, 9995, 9999}},
        {4, 0, {4, 4, 4}},
        {0, -3, {0, -3, -6}},
        {-9998, -2, {-9998, -9999, -9999}},
    };
    for (const Case& c : cases) {
        Result result;
        result.setupProcessor(EditAttrPrioDialogBase::AnimationSetnum, run, 2, c.begin, c.step,
                              -9999, 9999);
        ASSERT_TRUE(calculate(result));
        std::vector<int> after = afterValues(result);
        // The list has one value per eligible part. The assertion at the top ensures at least
        // three, so this only shortens it and never pads it with zeros.
        after.resize(3);
        EXPECT_EQ(after, c.firstThree) << c.begin << " " << c.step;
    }
}

TEST_F(PrioProcessorTest, AnimationNumberingFindsTheKeyAtTheFrame)
{
    // The first part has a key at the numbered frame 4, the second only at frame 3. A key at a
    // nearby frame does not count, so the second target has no source key.
    gModelController.ChangeAttribute(kPrio, int32_t{6}, true, eligible[0], 4, nullptr, run);
    gModelController.ChangeAttribute(kPrio, int32_t{2}, true, eligible[1], 3, nullptr, run);
    Result result;
    result.setupProcessor(EditAttrPrioDialogBase::AnimationSetnum, run, 4, 1, 1, -9999, 9999);
    ASSERT_TRUE(calculate(result));
    auto it = result.getResultTarget().begin();
    auto* first = static_cast<const Result::TargetAnimationSetnum*>(it->get());
    auto* second = static_cast<const Result::TargetAnimationSetnum*>(std::next(it)->get());
    ASSERT_NE(first->getSrcKeyframe(), nullptr);
    EXPECT_EQ(KvKeyframeNumber(first->getSrcKeyframe()), 6);
    EXPECT_EQ(second->getSrcKeyframe(), nullptr);
    ASSERT_TRUE(apply(result));
    // The existing 6 becomes 1, and the second part gets a new key with 2 at frame 4. The 2 at
    // frame 3 is its old value, left as it was.
    EXPECT_EQ(keyed(run, eligible[0], 4), 1);
    EXPECT_EQ(keyed(run, eligible[1], 4), 2);
    EXPECT_EQ(keyed(run, eligible[1], 3), 2);
}

TEST_F(PrioProcessorTest, RenumberingKeepsOrderAndTiesAndCountsAKeyWithoutValueAsZero)
{
    KvPart* a = eligible[0];
    KvPart* b = eligible[1];
    // The four keys hold 5, 1, 5 and 3. Renumbering from 0 in steps of 1 works on the distinct
    // values in ascending order, so 1, 3, 5 become 0, 1, 2, and the target for 5 carries both of
    // its keys. Frame 0 is passed, yet keys at all four frames take part.
    gModelController.ChangeAttribute(kPrio, int32_t{5}, true, a, 0, nullptr, run);
    gModelController.ChangeAttribute(kPrio, int32_t{1}, true, a, 4, nullptr, run);
    gModelController.ChangeAttribute(kPrio, int32_t{5}, true, b, 2, nullptr, run);
    gModelController.ChangeAttribute(kPrio, int32_t{3}, true, b, 6, nullptr, run);

    Result result;
    result.setupProcessor(EditAttrPrioDialogBase::AnimationRenum, run, 0, 0, 1, -9999, 9999);
    ASSERT_TRUE(calculate(result));
    std::vector<int> sources;
    for (const auto& target : result.getResultTarget())
        sources.push_back(static_cast<const Result::TargetAnimationRenum*>(target.get())->getSrcValue());
    EXPECT_EQ(sources, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(afterValues(result), (std::vector<int>{0, 1, 2}));
    auto* fives = static_cast<const Result::TargetAnimationRenum*>(result.getResultTarget().back().get());
    EXPECT_EQ(fives->getSrcKeyframeList().size(), 2u);

    const size_t before = steps();
    ASSERT_TRUE(apply(result));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(keyed(run, a, 0), 2);
    EXPECT_EQ(keyed(run, b, 2), 2);
    EXPECT_EQ(keyed(run, a, 4), 0);
    EXPECT_EQ(keyed(run, b, 6), 1);

    // A key that holds no value sorts as 0, below the others.
    KvAttrKeyList* keys = run->anime(a)->keyframes(kPrio);
    keys->equalKey(4)->setValue(nullptr);
    // After the first run the other keys hold 2, 2 and 1. The key without a value therefore sorts
    // first and alone, and receives the start value 10.
    Result again;
    again.setupProcessor(EditAttrPrioDialogBase::AnimationRenum, run, 0, 10, 10, -9999, 9999);
    ASSERT_TRUE(calculate(again));
    auto* zero = static_cast<const Result::TargetAnimationRenum*>(again.getResultTarget().front().get());
    EXPECT_EQ(zero->getSrcValue(), 0);
    EXPECT_EQ(zero->getDstValue(), 10);
    ASSERT_EQ(zero->getSrcKeyframeList().size(), 1u);
    EXPECT_EQ(zero->getSrcKeyframeList().front().second, keys->equalKey(4));
}

TEST_F(PrioProcessorTest, ProgressCountsThePhasesAndTheWrites)
{
    ASSERT_GE(eligible.size(), 4u);
    Result result;
    result.setupProcessor(EditAttrPrioDialogBase::SetupSetnum, setup, 0, 0, 1, -9999, 9999);
    Result::Processor* processor = result.processor();
    result.proc(); // init
    const int count = static_cast<int>(result.getResultTarget().size());
    result.proc(); // prepare: the counter jumps to the count
    // While calculating, the total is four times the target count. The share is taken in
    // thousandths and rounded up to a percent: with 4 targets, 4000 / 16 is 250, and (250 + 9) /
    // 10 is 25.
    EXPECT_EQ(processor->getProgressPercent(), (count * 1000 / (count * 4) + 9) / 10);
    if (count == 4) {
        EXPECT_EQ(processor->getProgressPercent(), 25);
    }
    ASSERT_TRUE(calculate(result));
    EXPECT_EQ(processor->getProgressPercent(), 100);
    // The first commit only opens the edit, and each write takes a call of its own. After one
    // write of 4 the progress is 25; with 7 targets, 1000 / 7 is 142, which rounds up to 15.
    result.commit(); // begin
    result.commit(); // first write
    EXPECT_EQ(processor->getProgressPercent(), (1000 / count + 9) / 10);
    EXPECT_TRUE(Result::Processor::m_bBeginEdit);
    ASSERT_TRUE(apply(result));
    // The flag is static and shared by all processors, so it has to be down again once the last
    // write is done.
    EXPECT_FALSE(Result::Processor::m_bBeginEdit);
}

TEST_F(PrioProcessorTest, WithoutAnimationOrProcessorNothingIsCalculatedOrWritten)
{
    Result empty;
    // Called directly rather than through calculate: without a processor proc never returns true,
    // and the loop would run to its limit.
    EXPECT_FALSE(empty.proc());
    EXPECT_FALSE(empty.commit());
    EXPECT_EQ(empty.getProgressPercent(), 100);
    EXPECT_EQ(empty.getProcessorType(), -1);
    EXPECT_TRUE(empty.getResultTarget().empty());

    for (auto target : {EditAttrPrioDialogBase::SetupSetnum, EditAttrPrioDialogBase::AnimationSetnum,
                        EditAttrPrioDialogBase::AnimationRenum}) {
        Result result;
        // A null animation still sets up a processor of the requested type. Both stages run to
        // their end with an empty target list, and no undo step is added.
        result.setupProcessor(target, nullptr, 0, 0, 1, -9999, 9999);
        EXPECT_EQ(result.getProcessorType(), static_cast<int>(target));
        ASSERT_TRUE(calculate(result));
        EXPECT_TRUE(result.getResultTarget().empty());
        const size_t before = steps();
        ASSERT_TRUE(apply(result));
        EXPECT_EQ(steps(), before);
        EXPECT_FALSE(Result::Processor::m_bBeginEdit);
    }
}

} // namespace
