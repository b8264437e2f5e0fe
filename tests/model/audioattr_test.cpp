/*
 * Pins the text and XML forms of an audio value, which list the same three members in one order,
 * and shows that a different SoundListID breaks equality.
 */
#include "model/attr/value/audioattr.h"

#include "attrvaluefakes.h"

#include <gtest/gtest.h>

TEST(AudioAttr, FormsAndEquality)
{
    KvAudioAttr v;
    v.SoundName = "step";
    EXPECT_EQ(v.ToString(), "SoundListID: 0 \nSoundName: step \nLoopNum: 1 \n");
    EXPECT_EQ(valuetest::writtenValue(v),
              "<value><SoundListID>0</SoundListID><SoundName>step</SoundName>"
              "<LoopNum>1</LoopNum></value>");
    KvAudioAttr other = v;
    EXPECT_TRUE(v == other);
    other.SoundListID = 1;
    EXPECT_FALSE(v == other);
}
