/*
 * Checks the attribute text of a VarianceValue for int, float and colour by writing and reading it
 * through the XML archives. written() and read() wrap the range in a node named v, so the tests
 * deal only with the attributes value and subvalue. A number that cannot be read makes the load
 * throw, whereas a colour falls back to zero channels.
 */
#include "model/effect/variancevalue.h"

#include "foundation/xml/xmlexception.h"

#include "effecttestsupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace effecttest;

namespace {
// Cuts the element out of the whole document, up to and including its "/>", hence the + 2.
template <class T>
std::string written(const VarianceValue<T>& range)
{
    const std::string xml = writeXml([&](KvXmlOArchive& ar) {
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "v");
        range.save(ar, 0);
        KvXmlOArchive::popNode_(ar, previous);
    });
    const size_t begin = xml.find("<v ");
    return xml.substr(begin, xml.find("/>", begin) + 2 - begin);
}

template <class T>
VarianceValue<T> read(const std::string& attributes)
{
    VarianceValue<T> range(T{}, T{});
    readXml("<v " + attributes + "/>", [&](KvXmlIArchive& ar) {
        const KvXmlNodeHandle previous = ar.pushNode("v");
        range.load(ar, 0);
        ar.popNode(previous);
    });
    return range;
}
} // namespace

// Floats keep six significant digits. A colour is written in hex as alpha, red, green, blue, so
// (255, 0, 16, 128) gives 80FF0010.
TEST(EffectVariance, TextForms)
{
    EXPECT_EQ(written(VarianceValue<int>(30, 30)), "<v value=\"30\" subvalue=\"30\" />");
    EXPECT_EQ(written(VarianceValue<int>(-7, 0)), "<v value=\"-7\" subvalue=\"0\" />");
    EXPECT_EQ(written(VarianceValue<float>(5, 0.5f)), "<v value=\"5\" subvalue=\"0.5\" />");
    EXPECT_EQ(written(VarianceValue<float>(0.0000001f, 1234567.0f)),
              "<v value=\"1e-07\" subvalue=\"1.23457e+06\" />");
    EXPECT_EQ(written(VarianceValue<KvTColor<unsigned char>>({255, 255, 255, 255},
                                                              {255, 0, 16, 128})),
              "<v value=\"FFFFFFFF\" subvalue=\"80FF0010\" />");
}

// The fraction is cut towards zero, and a float holds 24 significant bits, so 16777217 comes back
// as 16777216. Values beyond int are held at its bounds, and text after the number is ignored.
TEST(EffectVariance, IntsReadThroughAFloat)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"2.9", 2},  {"-2.9", -2},   {"1e3", 1000},           {"12abc", 12},
                          {" 7", 7},   {"+4", 4},      {"16777217", 16777216}, {"0", 0},
                          {"1e20", 2147483647}, {"-1e20", -2147483647 - 1}};
    for (const Case& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(read<int>("value=\"" + text + "\" subvalue=\"1\"").value, c.expected) << text;
    }
    const VarianceValue<float> f = read<float>("value=\"2.5e-1x\" subvalue=\" -3\"");
    EXPECT_EQ(f.value, 0.25f);
    EXPECT_EQ(f.subvalue, -3.0f);
}

// Both attributes must be there and start with a number. 1e60 is refused because it does not fit a
// float, whereas 1e20 fits and is only held at int's bound.
TEST(EffectVariance, ANumberThatIsNotThereRefusesTheRead)
{
    for (const char* attributes : {"value=\"5\"", "subvalue=\"5\"", "value=\"\" subvalue=\"1\"",
                                   "value=\"fast\" subvalue=\"1\"", "value=\"1\" subvalue=\"1e60\"",
                                   "value=\"- 1\" subvalue=\"1\""}) {
        EXPECT_THROW(read<int>(attributes), KvXmlArchiveException) << attributes;
        EXPECT_THROW(read<float>(attributes), KvXmlArchiveException) << attributes;
    }
}

// The text is read as one hex number with alpha in the top byte, so short text leaves the upper
// channels 0.
TEST(EffectVariance, ColoursNeverFail)
{
    const auto c = read<KvTColor<unsigned char>>("value=\"ff0000\" subvalue=\"zz\"");
    EXPECT_EQ(c.value, KvTColor<unsigned char>(255, 0, 0, 0)) << "six digits: alpha 0";
    EXPECT_EQ(c.subvalue, KvTColor<unsigned char>(0, 0, 0, 0));
    const auto d = read<KvTColor<unsigned char>>("value=\"80ff0010\"");
    EXPECT_EQ(d.value, KvTColor<unsigned char>(255, 0, 16, 128)) << "lower case";
    EXPECT_EQ(d.subvalue, KvTColor<unsigned char>(0, 0, 0, 0)) << "missing";
    const auto e = read<KvTColor<unsigned char>>("value=\"FFFFFFFFFFFFFFFFFF\" subvalue=\"1\"");
    EXPECT_EQ(e.value, KvTColor<unsigned char>(0, 0, 0, 0)) << "beyond 64 bits";
}
