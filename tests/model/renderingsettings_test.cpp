// The rendering dialog's record and its four option records: what a new record writes,
// what older targets leave out, and how reading keeps what a file lacks.

#include "model/settings/renderingsettings.h"
#include "projectsettingstestsupport.h"

#include <gtest/gtest.h>

namespace {
using opttest::readRecord;
using opttest::rootChildren;
using opttest::writeRecord;
using settingstest::without;
using settingstest::writtenNames;
using V = KvEditorVersionId;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The 24 names in the order of writing. The last four are nested records, which the default texts
// below leave to separate checks.
const std::vector<std::string> kAllNames = {
    "outputFolder",        "outputType",          "outStartNum",         "frameInterval",
    "loopCount",           "bgColor",             "addAnimeName",        "addTimeStamp",
    "addAlphaChanel",      "outputPreviewHTML",   "usepixart",           "imageSizeRatioW",
    "imageSizeRatioH",     "imageSizeRatioFix",   "imageSizeIsPixcel",   "applyViewportSize",
    "imageSizeExpansion0", "imageSizeExpansion1", "imageSizeExpansion2", "imageSizeExpansion3",
    "gifSettings",         "webpSettings",        "mp4Settings",         "kvSettings"};

TEST(RenderingSettings, NewRecordWritesItsDefaultTextsInOrder)
{
    settingstest::SaveFor current(V::v7_5_0);
    pugi::xml_document doc;
    const Pairs written = rootChildren(writeRecord(KvRenderingSettings()), doc);
    ASSERT_EQ(opttest::names(written), kAllNames);
    // These texts pair up by position with the first 20 names. The assertion on the names comes
    // first because the loop indexes the written list without checking its length.
    const std::vector<std::string> texts = {"Exported", "AVI", "0", "1", "0", "FF606060", "0",
                                            "0",        "1",   "0", "0", "100", "100", "1",
                                            "1",        "0",   "0", "0", "0",   "0"};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(written[i].second, texts[i]) << written[i].first;

    const pugi::xml_node root = doc.document_element();
    EXPECT_EQ(opttest::children(root.child("gifSettings")), (Pairs{{"keepBGColor", "1"}}));
    EXPECT_EQ(opttest::children(root.child("webpSettings")),
              (Pairs{{"lossyType", "lossless"}, {"qualityFactor", "75"}, {"compMethod", "4"},
                     {"useLoselessPreset", "1"}, {"losslessPreset", "0"}}));
    EXPECT_EQ(opttest::children(root.child("mp4Settings")), (Pairs{{"bitrate", "1536000"}}));
    EXPECT_EQ(opttest::children(root.child("kvSettings")),
              (Pairs{{"width", "4096"}, {"height", "4096"}, {"square", "0"}, {"samecell", "0"}}));
}

// Each row gives the complete list a target leaves out, not the difference from the row above.
// Neighbouring versions pin where an element starts: usepixart is absent at 7.3.0 and present at
// 7.3.1.
TEST(RenderingSettings, OlderTargetsLeaveOutWhatTheyLack)
{
    const std::vector<std::string> frames = {"outStartNum", "frameInterval", "loopCount"};
    const std::vector<std::string> sizes = {
        "imageSizeRatioW",     "imageSizeRatioH",     "imageSizeRatioFix",
        "imageSizeIsPixcel",   "applyViewportSize",   "imageSizeExpansion0",
        "imageSizeExpansion1", "imageSizeExpansion2", "imageSizeExpansion3"};
    const std::vector<std::string> options = {"gifSettings", "webpSettings", "mp4Settings",
                                              "kvSettings"};
    // Flattens groups of names into one list. Their order is free, since the result is only used
    // to remove names.
    auto join = [](std::vector<std::vector<std::string>> groups) {
        std::vector<std::string> out;
        for (auto& g : groups)
            out.insert(out.end(), g.begin(), g.end());
        return out;
    };
    const struct {
        V version;
        std::vector<std::string> leftOut;
    } cases[] = {
        {V::v7_4_0, {}},
        {V::v7_3_1, {"applyViewportSize"}},
        {V::v7_3_0, {"usepixart", "applyViewportSize"}},
        {V::v7_1_0, join({frames, {"usepixart", "applyViewportSize", "gifSettings"}})},
        {V::v6_6_3, join({frames, {"usepixart", "applyViewportSize", "gifSettings",
                                   "mp4Settings", "kvSettings"}})},
        {V::v6_4, join({frames, {"usepixart", "applyViewportSize"}, options})},
        {V::v5_8, join({frames, {"usepixart"}, sizes, options})},
    };
    for (const auto& c : cases) {
        // Adds the version to a failure message, as the rows share one expectation.
        SCOPED_TRACE(static_cast<int>(c.version));
        EXPECT_EQ(writtenNames(KvRenderingSettings(), c.version), without(kAllNames, c.leftOut));
    }
}

TEST(RenderingSettings, ReadingTakesEveryElementPresentAndKeepsTheRest)
{
    // As an editor that knew no GIF options would never have written it: read all the same.
    KvRenderingSettings s;
    // Neither value is a default, so finding them unchanged after the read shows that absent
    // elements are left alone and not reset.
    s.mp4Settings.bitrate = 99;
    s.imageSizeRatioW = 50;
    readRecord("<outputType>Flipbook</outputType><bgColor>80102030</bgColor>"
               "<usepixart>1</usepixart>"
               "<gifSettings><keepBGColor>0</keepBGColor></gifSettings>"
               "<webpSettings><lossyType>mixed</lossyType><qualityFactor>12.5</qualityFactor>"
               "</webpSettings>",
               s);
    EXPECT_EQ(s.outputType, "Flipbook");
    // The text has alpha first, the members have it last: 80102030 gives red 10, green 20, blue 30
    // and alpha 80, all in hexadecimal.
    EXPECT_EQ(s.bgColor, (KvTColor<unsigned char>{0x10, 0x20, 0x30, 0x80}));
    EXPECT_TRUE(s.usepixart);
    EXPECT_FALSE(s.gifSettings.keepBGColor);
    // The text is stored as it stands, with no check against known types.
    EXPECT_EQ(s.webpSettings.lossyType, "mixed");
    // 12.5 has an exact binary form, so comparing floats for equality works here.
    EXPECT_EQ(s.webpSettings.qualityFactor, 12.5f);
    // A nested record can be partly present too: this option was not in the webpSettings element
    // and keeps its default of 4.
    EXPECT_EQ(s.webpSettings.compMethod, 4);
    EXPECT_EQ(s.mp4Settings.bitrate, 99);
    EXPECT_EQ(s.imageSizeRatioW, 50);
    EXPECT_EQ(s.outputFolder, "Exported");
}

// Each member gets a value other than its default, so one that is skipped in writing or reading
// makes the comparison fail.
TEST(RenderingSettings, EveryMemberSurvivesARoundTrip)
{
    settingstest::SaveFor current(V::v7_5_0);
    KvRenderingSettings s;
    s.outputFolder = "out/here";
    s.outputType = "KV";
    s.outStartNum = 7;
    s.frameInterval = 3;
    s.loopCount = 2;
    // Four different channel values, so that two swapped ones would be noticed.
    s.bgColor = {1, 2, 3, 4};
    s.addAnimeName = s.addTimeStamp = s.outputPreviewHTML = s.usepixart = true;
    s.addAlphaChanel = s.imageSizeRatioFix = s.imageSizeIsPixcel = false;
    s.applyViewportSize = true;
    s.imageSizeRatioW = 25;
    s.imageSizeRatioH = 400;
    s.imageSizeExpansion0 = 1;
    s.imageSizeExpansion1 = 2;
    s.imageSizeExpansion2 = 3;
    s.imageSizeExpansion3 = 8192;
    s.gifSettings.keepBGColor = false;
    // The values go by position, so the members' order of declaration matters. 33.25 is exact in
    // binary, which keeps the trip through text from changing it.
    s.webpSettings = {"lossy", 33.25f, 6, false, 9};
    s.mp4Settings.bitrate = 1024;
    s.kvSettings = {256, 512, true, true};
    EXPECT_EQ(opttest::roundTrip(s), s);
}

} // namespace
