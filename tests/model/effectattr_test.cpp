#include "model/attr/value/effectattr.h"

#include "attrvaluefakes.h"

#include <gtest/gtest.h>

#include <limits>

TEST(EffectAttr, FormsAndEquality)
{
    KvEffectAttr v;
    EXPECT_EQ(v.ToString(), "startTime: 0 speed: 1.000000 independent: false ");
    EXPECT_EQ(valuetest::writtenValue(v), "<value><startTime>0</startTime><speed>1</speed>"
                                          "<independent>0</independent></value>");
    KvEffectAttr other = v;
    EXPECT_TRUE(v == other);
    other.independent = true;
    EXPECT_FALSE(v == other);
    other = v;
    other.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(other == other);
}
