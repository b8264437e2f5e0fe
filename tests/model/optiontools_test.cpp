// Preview, curve-parameter, drawing-switch and weight-brush settings.

#include "model/options/curveparametersettings.h"
#include "model/options/fmxsettings.h"
#include "model/options/manualweightoption.h"
#include "model/options/previewsettings.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>

namespace {
using opttest::readRecord;
using opttest::rootChildren;
using opttest::roundTrip;
using opttest::writeRecord;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(OptionPreviewSettings, HasAcceptComparesPathBytesAndAllSignatureBits)
{
    KvPreviewSettings s;
    EXPECT_FALSE(s.hasAccept("", 0));
    const uint64_t sig = 0x8000000000000001ull;
    s.accepts.push_back({"/plugins/Preview.js", static_cast<int64_t>(sig), ""});
    EXPECT_TRUE(s.hasAccept("/plugins/Preview.js", sig));
    EXPECT_FALSE(s.hasAccept("/plugins/Preview.js", sig + 1));
    EXPECT_FALSE(s.hasAccept("/plugins/preview.js", sig));
    EXPECT_FALSE(s.hasAccept(std::string("/plugins/Preview.js\0x", 21), sig));
    EXPECT_FALSE(s.hasAccept("/plugins/Preview.j", sig));
}

TEST(OptionPreviewSettings, DefaultWritesGreyAndAnEmptyList)
{
    const std::string text = writeRecord(KvPreviewSettings());
    EXPECT_EQ(rootChildren(text), (Pairs{{"bgColor", "FF606060"}, {"accepts", ""}}));
}

TEST(OptionPreviewSettings, LargeSignaturesSurviveAndReadingAppends)
{
    KvPreviewSettings source;
    source.accepts = {{"a", int64_t(1) << 40, ""}, {"b", -3, ""}};
    const std::string text = writeRecord(source);
    EXPECT_NE(text.find("<sig>1099511627776</sig>"), std::string::npos);

    KvPreviewSettings target;
    target.accepts = {{"x", 1, ""}, {"y", 2, ""}};
    readRecord(text, target);
    ASSERT_EQ(target.accepts.size(), 4u);
    EXPECT_EQ(target.accepts[0].path, "x");
    EXPECT_EQ(target.accepts[1].path, "y");
    EXPECT_EQ(target.accepts[2], source.accepts[0]);
    EXPECT_EQ(target.accepts[3], source.accepts[1]);
    EXPECT_EQ(roundTrip(source), source);
}

TEST(OptionCurveParameterSettings, MissingFrameIsSilentMissingSyncIsReported)
{
    {
        kvtest::LogLines log;
        KvCurveParameterSettings s;
        readRecord("<syncHandles>0</syncHandles>", s);
        EXPECT_FALSE(s.syncHandles);
        EXPECT_EQ(s.frame, 1);
        EXPECT_EQ(opttest::missingWarnings(log), 0);
    }
    {
        kvtest::LogLines log;
        KvCurveParameterSettings s;
        readRecord("<frame>4</frame>", s);
        EXPECT_EQ(s.frame, 4);
        EXPECT_EQ(opttest::missingWarnings(log, "syncHandles"), 1);
        EXPECT_EQ(opttest::missingWarnings(log), 1);
    }
    EXPECT_EQ(rootChildren(writeRecord(KvCurveParameterSettings())),
              (Pairs{{"syncHandles", "1"}, {"frame", "1"}}));
}

TEST(OptionFmxSettings, DefaultWritesItsThreeSwitches)
{
    EXPECT_EQ(rootChildren(writeRecord(KvFmxSettings())),
              (Pairs{{"useDX", "0"}, {"useDXSoftware", "0"}, {"useDirect2D", "1"}}));
    KvFmxSettings s{true, true, false};
    EXPECT_EQ(roundTrip(s), s);
}

TEST(OptionManualWeightOption, BrushesReadByPositionWithTheirDefaults)
{
    KvManualWeightOption s;
    readRecord("<brushPressure>1</brushPressure><paintRepeat>0.25</paintRepeat>"
               "<paintPower>0.5</paintPower><currentIndex>2</currentIndex>"
               "<brushParams>"
               "<value><index>0</index><name>soft</name><radius>10</radius>"
               "<hardness>0.1</hardness></value>"
               "<brush><index>1</index><name>no radius</name><hardness>0.9</hardness></brush>"
               "<value><index>2</index><name>Ünïcode</name></value>"
               "</brushParams>",
               s);
    EXPECT_TRUE(s.brushPressure);
    EXPECT_EQ(s.paintRepeat, 0.25f);
    EXPECT_EQ(s.currentIndex, 2);
    ASSERT_EQ(s.brushParams.size(), 3u);
    EXPECT_EQ(s.brushParams[0], (KvManualWeightOption::BrushParam{0, "soft", 10, 0.1f}));
    EXPECT_EQ(s.brushParams[1].radius, KvManualWeightOption::DEFAULT_BRUSH_RADIUS);
    EXPECT_EQ(s.brushParams[1].hardness, 0.9f);
    EXPECT_EQ(s.brushParams[2].name, "Ünïcode");
    EXPECT_EQ(s.brushParams[2].hardness, KvManualWeightOption::DEFAULT_BRUSH_HARDNESS);
    EXPECT_EQ(roundTrip(s), s);
}

TEST(OptionManualWeightOption, DefaultWritesItsChildrenAndAnEmptyList)
{
    EXPECT_EQ(rootChildren(writeRecord(KvManualWeightOption())),
              (Pairs{{"brushPressure", "0"}, {"paintRepeat", "0"}, {"paintPower", "1"},
                     {"currentIndex", "0"}, {"brushParams", ""}}));
}

} // namespace
