/*
 * Checks how KvInstanceAttr is written as XML, read back, printed and compared. The tests fill a
 * value in memory and pass it through writtenValue or readValue. A newly made value and one read
 * from an empty element differ: the first has the labels _start and _end, the second top and end.
 */
#include "model/attr/value/instanceattr.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

namespace {
using valuetest::readValue;
using valuetest::writtenValue;
} // namespace

TEST(InstanceAttr, ANewValueWritesNoFlags)
{
    KvInstanceAttr v;
    EXPECT_EQ(writtenValue(v), "<value><loopNum>1</loopNum><startLabel>_start</startLabel>"
                               "<startOffset>0</startOffset><endLabel>_end</endLabel>"
                               "<endOffset>0</endOffset><speed>1</speed></value>");
    v.reverse = v.independent = true;
    v.curKeyframe = 8;
    v.liveFrame = 2.5f;
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the text open.
    EXPECT_EQ(writtenValue(v).rfind("<value><reverse>1</reverse><independent>1</independent>"
                                    "<loopNum>1</loopNum>",
                                    0),
              0u);
}

TEST(InstanceAttr, AbsentMembersTakeTheFileDefaults)
{
    kvtest::LogLines log;
    KvInstanceAttr v;
    // Start from values unlike the defaults, so that a member reset by the read can be told from
    // one left as it was.
    v.infinity = true;
    v.loopNum = 5;
    v.speed = 3;
    v.curKeyframe = 4;
    v.liveFrame = 1.25f;
    ASSERT_TRUE(readValue("<value><pingpong>1</pingpong><speed>2</speed><speed>9</speed>"
                          "<unknown>x</unknown></value>",
                          v));
    EXPECT_FALSE(v.infinity);
    EXPECT_TRUE(v.pingpong);
    EXPECT_EQ(v.loopNum, 1);
    EXPECT_EQ(v.startLabel, "top");
    EXPECT_EQ(v.endLabel, "end");
    EXPECT_EQ(v.speed, 2.0f); // the first of two
    EXPECT_EQ(v.curKeyframe, 4);
    EXPECT_EQ(v.liveFrame, 1.25f);
    EXPECT_TRUE(log.lines.empty());

    KvInstanceAttr bare;
    bare.speed = 0.5f;
    ASSERT_TRUE(readValue("<value/>", bare));
    EXPECT_EQ(bare.startLabel, "top");
    EXPECT_EQ(bare.speed, 0.5f); // the speed has no file default
}

TEST(InstanceAttr, TextShowsTwelveLines)
{
    KvInstanceAttr v;
    v.pingpong = true;
    EXPECT_EQ(v.ToString(), "infinity: false \nreverse: false \npingpong: true \n"
                            "independent: false \nloopNum: 1 \nstartLabel: _start \n"
                            "startOffset: 0 \nendLabel: _end \nendOffset: 0 \n"
                            "speed: 1.000000 \ncurKeyframe: 0 \nliveFrame: 0.000000 \n");
}

TEST(InstanceAttr, ValuesCompareByWhatTheyStore)
{
    KvInstanceAttr a;
    KvInstanceAttr b;
    // These two members take no part in the comparison.
    b.curKeyframe = 3;
    b.liveFrame = 7;
    EXPECT_TRUE(a == b);
    b.speed = 2;
    EXPECT_FALSE(a == b);
    // Start again from an equal copy, so that each check below differs in a single member.
    b = a;
    b.independent = true;
    EXPECT_FALSE(a == b);
    b = a;
    b.startOffset = -1;
    EXPECT_FALSE(a == b);
}
