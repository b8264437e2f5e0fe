/*
 * Checks how two colour animation values are written, read, compared and turned into text. The
 * target decides which slots take part in the XML: whole uses the single color, and the other
 * targets tested use the four entries of colors. Equality ignores that choice and compares the
 * unused slots too.
 */
#include "model/attr/value/coloranime.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {
using valuetest::readValue;
using valuetest::writtenValue;

// Counts line ends, so text after the last newline does not add a line.
int lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A slot with its default values, as the writer prints it.
const char* const kSlot = "<rgba>FF808080</rgba><rate>1</rate>";
} // namespace

TEST(ColorAnime, AWholeColourWritesOneSlotAndCornersWriteFour)
{
    KvColorAnime whole;
    EXPECT_EQ(writtenValue(whole),
              std::string("<value><target>whole</target><blendType>mix</blendType><color>") +
                  kSlot + "</color></value>");

    KvColorAnime corners;
    corners.target = KvColorBlendTarget::vertex;
    // Alpha is written first, so the components 1, 2, 3, 4 become 04010203. Index 2 comes out as
    // the third corner, LB.
    corners.colors[2] = KvColorBlendValue(KvTColor<unsigned char>(1, 2, 3, 4), 0.5f);
    EXPECT_EQ(writtenValue(corners),
              std::string("<value><target>vertex</target><blendType>mix</blendType>") + "<LT>" +
                  kSlot + "</LT><RT>" + kSlot +
                  "</RT><LB><rgba>04010203</rgba><rate>0.5</rate></LB><RB>" + kSlot +
                  "</RB></value>");

    // This type starts with the blend type mul, where KvColorAnime starts with mix.
    KvPartsColorAnime part;
    EXPECT_EQ(writtenValue(part),
              std::string("<value><target>whole</target><blendType>mul</blendType><color>") +
                  kSlot + "</color></value>");
}

TEST(ColorAnime, ReadingChoosesTheSlotsByTheTargetJustRead)
{
    kvtest::LogLines log;
    const std::string slot = "<rgba>04010203</rgba><rate>0.25</rate>";
    KvColorAnime v;
    // Unknown words do not fail the read but become invalid. An invalid target is not whole, so
    // the corners are read.
    ASSERT_TRUE(readValue("<value><target>corner</target><blendType>nope</blendType><LT>" +
                              slot + "</LT><RB>" + slot + "</RB><color>" + slot +
                              "</color></value>",
                          v));
    EXPECT_EQ(v.target, KvColorBlendTarget::invalid);
    EXPECT_EQ(v.blendType, KvBlendType::invalid);
    const KvColorBlendValue read(KvTColor<unsigned char>(1, 2, 3, 4), 0.25f);
    EXPECT_EQ(v.colors[0], read);
    EXPECT_EQ(v.colors[3], read);
    EXPECT_EQ(v.colors[1], KvColorBlendValue()); // absent: kept
    EXPECT_EQ(v.color, KvColorBlendValue());     // not read for a per-corner target

    KvPartsColorAnime p;
    // A rate unlike the 0.25 in the XML shows that LT is passed over for a whole target.
    p.colors[0].rate = 0.75f;
    ASSERT_TRUE(readValue("<value><target>whole</target><blendType>add</blendType><color>" +
                              slot + "</color><LT>" + slot + "</LT></value>",
                          p));
    EXPECT_EQ(p.blendType, KvBlendType::add);
    EXPECT_EQ(p.color, read);
    EXPECT_EQ(p.colors[0].rate, 0.75f);
}

TEST(ColorAnime, EveryFieldCountsForEquality)
{
    KvColorAnime a;
    KvColorAnime b;
    EXPECT_TRUE(a == b);
    b.colors[3].rgba.g = 7; // unused while the target is whole, compared all the same
    EXPECT_FALSE(a == b);
    b = a;
    // NaN is unequal to itself, so even comparing the object with itself gives false.
    b.color.rate = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(b == b);

    KvPartsColorAnime p;
    KvPartsColorAnime q;
    q.blendType = KvBlendType::mix;
    EXPECT_FALSE(p == q);
}

TEST(ColorAnime, TextForms)
{
    const KvColorBlendValue slot(KvTColor<unsigned char>(1, 2, 3, 4), 0.5f);
    EXPECT_EQ(slot.ToString(), "rgba: r: 1 g: 2 b: 3 a: 4  rate: 0.500000 ");

    KvColorAnime c;
    EXPECT_EQ(lines(c.ToString()), 7);
    // A match at position 0 with the search limited to 0 means the text starts with this.
    EXPECT_EQ(c.ToString().rfind("target: whole \nblendType: mix \ncolor: rgba: ", 0), 0u);

    KvPartsColorAnime whole;
    const std::string text = whole.describe();
    EXPECT_EQ(lines(text), 3);
    EXPECT_EQ(text.rfind("target: whole blendType: mul \ncolor: ", 0), 0u) << text;
    // The two searches agree when the label occurs no more than once.
    EXPECT_EQ(text.find("colors[i]: "), text.rfind("colors[i]: "));
    KvPartsColorAnime corners;
    corners.target = KvColorBlendTarget::vertex;
    EXPECT_EQ(lines(corners.ToString()), 6);
}
