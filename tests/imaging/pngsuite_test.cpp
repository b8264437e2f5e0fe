// Every file of PngSuite: the valid ones decode to the expected pixels, the damaged ones
// (names starting with "x") are refused with a result code.
#include "imagingtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace imgtest;

namespace {
// The names found here become the test parameters: each picture is decoded once and either refused
// or compared with its expected samples. Directory order is unspecified, so sorting keeps the test
// order stable.
std::vector<std::string> suiteNames()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(fixture("png/suite")))
        if (e.path().extension() == ".png")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int> parseArray(const std::vector<uint8_t>& text)
{
    std::vector<int> values;
    // -1 means that no number is being read, which keeps a real 0 apart from a gap.
    int v = -1;
    for (uint8_t c : text) {
        if (c >= '0' && c <= '9') {
            // For "[12,0]" v goes 1, 12, is stored at the comma, then becomes 0 and is stored at
            // the bracket. A number is stored only when a non-digit follows it.
            v = (v < 0 ? 0 : v * 10) + (c - '0');
        } else if (v >= 0) {
            values.push_back(v);
            v = -1;
        }
    }
    return values;
}

// The expected 8-bit RGBA of a suite file; 16-bit samples keep their high bytes, as the
// decoder keeps them.
std::vector<uint8_t> expectedRGBA(const std::string& name)
{
    const std::vector<int> values = parseArray(readFile(fixture("png/expected/" + name + ".json")));
    const std::vector<uint8_t> png = readFile(fixture("png/suite/" + name + ".png"));
    // Byte 24 of a PNG is the bit depth. A 16-bit sample of 4660 (0x1234) becomes 18 (0x12).
    const bool sixteen = png.size() > 24 && png[24] == 16;
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(sixteen ? v >> 8 : v));
    return out;
}

class PngSuite : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuite, DecodesOrRefuses)
{
    const std::string name = GetParam();
    const Decoded d = decodeFile(fixture("png/suite/" + name + ".png"));
    if (name[0] == 'x') {
        // A refusal may come from opening or from executing; the opening code wins when both are
        // set. A file that decodes leaves 0 here, which fails the check below.
        const int32_t code = d.openCode != 0 ? d.openCode : d.executeCode;
        EXPECT_TRUE(code == 102 || code == 103 || code == 104 || code == 105 || code == 108)
            << "open " << d.openCode << " execute " << d.executeCode;
        return;
    }
    ASSERT_EQ(d.openCode, 0);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(d.format, DNIDEC_FORMAT_PNG);
    const std::vector<uint8_t> expected = expectedRGBA(name);
    const std::vector<uint8_t> got = toRGBA(d.image.get(), d.alpha.get());
    // The loop and the failure message index both buffers alike, so their sizes must agree first.
    ASSERT_EQ(got.size(), expected.size());
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
        // The colour of a fully transparent pixel is not part of the picture.
        const bool same = got[i + 3] == expected[i + 3] &&
                          (expected[i + 3] == 0 || std::equal(&got[i], &got[i + 3], &expected[i]));
        // The counter rises only for differing pixels, and its old value of 0 marks the first one.
        // Byte offset 40 is pixel 10.
        if (!same && mismatches++ == 0)
            first = i / 4;
    }
    // The streamed values are evaluated only when the check fails, so an empty picture is not
    // indexed.
    EXPECT_EQ(mismatches, 0u) << "first at pixel " << first << ": got " << int(got[4 * first])
                              << "," << int(got[4 * first + 1]) << "," << int(got[4 * first + 2])
                              << "," << int(got[4 * first + 3]) << " expected "
                              << int(expected[4 * first]) << "," << int(expected[4 * first + 1])
                              << "," << int(expected[4 * first + 2]) << ","
                              << int(expected[4 * first + 3]);
}

// File stems are used unchanged as test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, PngSuite, ::testing::ValuesIn(suiteNames()),
                         [](const auto& info) { return info.param; });
} // namespace
