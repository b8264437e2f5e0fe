// The effect editor's grid size as a project keeps it.

#include "model/settings/effectsettings.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(EffectSettings, WritesTheGridSizeAndReadsItBack)
{
    EXPECT_EQ(opttest::rootChildren(opttest::writeRecord(KvEffectSettings())),
              (Pairs{{"gridSize", "50"}}));
    KvEffectSettings s;
    opttest::readRecord("<gridSize>120</gridSize>", s);
    EXPECT_EQ(s.gridSize, 120);
    // Unchanged when the element is missing.
    opttest::readRecord("<other>1</other>", s);
    EXPECT_EQ(s.gridSize, 120);
}

TEST(EffectSettings, RecordsDifferOnlyByTheirGridSize)
{
    KvEffectSettings a;
    KvEffectSettings b;
    EXPECT_TRUE(a == b);
    b.gridSize = 51;
    EXPECT_FALSE(a == b);
}

} // namespace
