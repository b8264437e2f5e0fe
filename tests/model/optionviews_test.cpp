// The layout canvas settings and the other view settings records.

#include "model/options/layoutviewsettings.h"
#include "model/options/viewsettings.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>

namespace {
using opttest::readRecord;
using opttest::rootChildren;
using opttest::roundTrip;
using opttest::writeRecord;
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::vector<int> defaultZoomLevels()
{
    return {5, 10, 15, 20, 25, 50, 75, 100, 150, 200, 300, 400, 800, 1200, 1600};
}

// ---- the other views

TEST(OptionViewSettings, DefaultRecordsRoundTripUnchanged)
{
    EXPECT_EQ(roundTrip(KvEffectEditorSettings()), KvEffectEditorSettings());
    EXPECT_EQ(roundTrip(KvCellListViewSettings()), KvCellListViewSettings());
    EXPECT_EQ(roundTrip(KvTmplateContainerViewSettings()), KvTmplateContainerViewSettings());
    EXPECT_EQ(roundTrip(KvCellMapViewSettings()), KvCellMapViewSettings());
    EXPECT_EQ(roundTrip(KvCellEditViewSettings()), KvCellEditViewSettings());
    EXPECT_EQ(roundTrip(KvAttributeViewSettings()), KvAttributeViewSettings());
    EXPECT_EQ(roundTrip(KvFrameControlViewSettings()), KvFrameControlViewSettings());
    EXPECT_EQ(roundTrip(KvFloatingToolSettings()), KvFloatingToolSettings());
    EXPECT_EQ(roundTrip(KvDrawPrioSettings()), KvDrawPrioSettings());
}

TEST(OptionViewSettings, CellMapViewWritesItsDefaultsInOrder)
{
    const Pairs expected = {
        {"zoom", "100"},      {"gridSize", "32"},      {"gridColor", "C0AAAAAA"},
        {"bgColor", "FF606060"}, {"showGrid", "1"},    {"snapToGrid", "0"},
        {"alphaBlend", "1"},  {"dispMode", "15"},      {"showPivot", "1"},
        {"showBgColor", "1"}, {"fitToImage", "0"},
    };
    EXPECT_EQ(rootChildren(writeRecord(KvCellMapViewSettings())), expected);
}

TEST(OptionViewSettings, SmallRecordsWriteTheirDefaults)
{
    EXPECT_EQ(rootChildren(writeRecord(KvEffectEditorSettings())),
              (Pairs{{"debugDraw", "1"}, {"gridDraw", "1"}}));
    EXPECT_EQ(rootChildren(writeRecord(KvCellListViewSettings())),
              (Pairs{{"itemHeight", "96"}, {"viewMode", "0"}}));
    EXPECT_EQ(rootChildren(writeRecord(KvTmplateContainerViewSettings())),
              (Pairs{{"itemHeightList", "24"}, {"itemHeightGrid", "80"}, {"viewMode", "1"}}));
    EXPECT_EQ(rootChildren(writeRecord(KvCellEditViewSettings())), (Pairs{{"showBgColor", "1"}}));
    EXPECT_EQ(rootChildren(writeRecord(KvAttributeViewSettings())),
              (Pairs{{"createKeyAtSetValue", "1"}, {"adjustHeightWhenPartChanged", "1"}}));
    EXPECT_EQ(rootChildren(writeRecord(KvFloatingToolSettings())),
              (Pairs{{"expanded", "1"}, {"anchorX", "0"}, {"anchorY", "0"}}));
    EXPECT_EQ(rootChildren(writeRecord(KvDrawPrioSettings())),
              (Pairs{{"enabled", "0"}, {"begin", "0"}, {"range", "0"}}));
}

TEST(OptionViewSettings, BoolsReadTrueAndFalseAsWords)
{
    KvCellListViewSettings s;
    readRecord("<itemHeight>40</itemHeight><viewMode>true</viewMode>", s);
    EXPECT_TRUE(s.viewMode);
    readRecord("<itemHeight>40</itemHeight><viewMode>false</viewMode>", s);
    EXPECT_FALSE(s.viewMode);
}

TEST(OptionFrameControlViewSettings, ReportsOnlyAMissingFirstMember)
{
    {
        kvtest::LogLines log;
        KvFrameControlViewSettings s;
        readRecord("<syncTimeSliderWhilePlaying>0</syncTimeSliderWhilePlaying>", s);
        EXPECT_FALSE(s.syncTimeSliderWhilePlaying);
        EXPECT_EQ(s.extraRenameTrigger, "doubleClick");
        EXPECT_EQ(s.chartChipWidth, 16);
        EXPECT_EQ(opttest::missingWarnings(log), 0);
    }
    {
        KvFrameControlViewSettings full;
        full.syncTimeSliderWhilePlaying = false;
        std::string body = opttest::body(full);
        const size_t a = body.find("<syncTimeSliderWhilePlaying>");
        const size_t b = body.find("</syncTimeSliderWhilePlaying>") +
                         std::string("</syncTimeSliderWhilePlaying>").size();
        body.erase(a, b - a);
        kvtest::LogLines log;
        KvFrameControlViewSettings s;
        readRecord(body, s);
        EXPECT_TRUE(s.syncTimeSliderWhilePlaying);
        EXPECT_EQ(opttest::missingWarnings(log), 1);
        EXPECT_EQ(opttest::missingWarnings(log, "syncTimeSliderWhilePlaying"), 1);
    }
}

TEST(OptionFrameControlViewSettings, LeavesTheArchiveSwitchAsItFoundIt)
{
    const std::string path = kvtest::makeTempDir("fc") + "/in.xml";
    opttest::spit(path, "<R/>");
    for (const bool before : {true, false}) {
        KvXmlIArchive ar;
        ASSERT_TRUE(ar.loadFromFile(path));
        ASSERT_TRUE(ar.getRootTag());
        ar.logReadFailures = before;
        KvFrameControlViewSettings s;
        s.load(ar, 0);
        EXPECT_EQ(ar.logReadFailures, before);
    }
}

TEST(OptionFrameControlViewSettings, AnUnknownRenameTriggerIsKeptAsItIs)
{
    KvFrameControlViewSettings s;
    readRecord("<extraRenameTrigger>tripleClick</extraRenameTrigger>", s);
    EXPECT_EQ(s.extraRenameTrigger, "tripleClick");
    EXPECT_NE(writeRecord(s).find("<extraRenameTrigger>tripleClick</extraRenameTrigger>"),
              std::string::npos);
}

// ---- the layout canvas

TEST(OptionLayoutViewSettings, DefaultsWriteTheirOrderAndForms)
{
    KvLayoutViewSettings s;
    s.deformDragMode = true;
    s.boneCreateMode = true;
    const std::string text = writeRecord(s);
    const auto written = rootChildren(text);
    const std::vector<std::string> expected = {
        "zoom", "gridSize", "gridColor", "guidelineColor", "guidelineSolid", "bgColor",
        "setupBgColor", "outsideColor", "showGrid", "snapToGrid", "showRuler",
        "snapToGuideline", "showCanvasFrame", "showFocusFrame", "pickupFocus", "showOutline",
        "showDescendantOutline", "showBounds", "depthTest", "infoTabOn", "fpsTabOn",
        "timeTabOn", "aspectLockKey", "selectInvisibleParts", "showMovePath", "transLock",
        "pivotLock", "rotLock", "scaleLock", "lengthLock", "maskDisp", "normalPartsLock",
        "boneDisp", "weightOverlay", "autoWeight", "manualWeight", "showPartName",
        "rotHandleHitRadius", "scaleHandleHitRadius", "pathPreviewColor", "floatingTool",
        "drawPrio", "buttonGroupEditMode", "buttonGroupZoomMode", "buttonGroupGuideMode",
        "buttonGroupAlignMode", "buttonGroupViewMode", "buttonGroupLockMode",
        "buttonGroupWeightMode", "buttonGroupSettingsMode", "zoomTable",
    };
    EXPECT_EQ(opttest::names(written), expected);
    EXPECT_EQ(written[0].second, "100");
    EXPECT_EQ(written[2].second, "C0AAAAAA");
    EXPECT_EQ(written[3].second, "FFF8F810");
    EXPECT_EQ(written[6].second, "FF602020");
    EXPECT_EQ(written[7].second, "B2000000");
    EXPECT_EQ(written[39].second, "FF00E6E6");
    // The two mode switches live only while the editor runs.
    EXPECT_EQ(text.find("deformDragMode"), std::string::npos);
    EXPECT_EQ(text.find("boneCreateMode"), std::string::npos);

    KvLayoutViewSettings back;
    readRecord(text, back);
    KvLayoutViewSettings fresh;
    EXPECT_EQ(back, fresh);
}

TEST(OptionLayoutViewSettings, ContainersRoundTrip)
{
    KvLayoutViewSettings s;
    s.floatingTool["zoom"] = {false, 0.04f, 0.25f};
    s.floatingTool["edit"] = {true, 0.5f, 0.75f};
    s.drawPrio = {{true, 3, 2}, {false, -5, 10}};
    s.zoomTable = {25, 100, 3200};
    s.buttonGroupLockMode = 1;
    const std::string text = writeRecord(s);
    EXPECT_NE(text.find("<item key=\"edit\">"), std::string::npos);
    EXPECT_EQ(opttest::roundTrip(s), s);
}

TEST(OptionLayoutViewSettings, ZoomLevelsAreCleanedUpOnReading)
{
    struct Case {
        const char* name;
        std::string body;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"absent", "", defaultZoomLevels()},
        {"no children", "<zoomTable/>", {100}},
        {"repeats, out of range and text",
         "<zoomTable><value>50</value><value>50</value><value>7000</value><value>0</value>"
         "<value>abc</value></zoomTable>",
         {50, 100}},
        {"unsorted with bounds",
         "<zoomTable><value>3200</value><value>5</value><value>3201</value><value>4</value>"
         "<value>100</value></zoomTable>",
         {5, 100, 3200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvLayoutViewSettings s;
        s.zoomTable = {77};
        readRecord(c.body, s);
        EXPECT_EQ(s.zoomTable, c.expected);
    }
}

TEST(OptionLayoutViewSettings, AtMostSixteenRangesSurviveInFileOrder)
{
    std::string body = "<drawPrio>";
    for (int i = 0; i < 20; ++i)
        body += "<value><enabled>1</enabled><begin>" + std::to_string(i) +
                "</begin><range>1</range></value>";
    body += "</drawPrio>";
    KvLayoutViewSettings s;
    readRecord(body, s);
    ASSERT_EQ(s.drawPrio.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s.drawPrio[size_t(i)].begin, i);
}

TEST(OptionLayoutViewSettings, RangesAreReplacedAndAMissingRangeIsZero)
{
    KvLayoutViewSettings s;
    s.drawPrio = {{true, 1, 1}, {true, 2, 2}};
    readRecord("<drawPrio><other><enabled>1</enabled><begin>7</begin></other></drawPrio>", s);
    ASSERT_EQ(s.drawPrio.size(), 1u);
    EXPECT_EQ(s.drawPrio[0].range, 0);
    EXPECT_TRUE(s.isDrawPriority(7));
    EXPECT_FALSE(s.isDrawPriority(8));

    readRecord("", s);
    EXPECT_TRUE(s.drawPrio.empty());
}

TEST(OptionLayoutViewSettings, FloatingToolItemsMergeIntoTheMap)
{
    KvLayoutViewSettings s;
    s.floatingTool["lock"] = {false, 0.04f, 0.65f};
    s.floatingTool["zoom"] = {false, 1, 1};
    readRecord("<floatingTool>"
               "<item><expanded>0</expanded></item>"
               "<item key=\"zoom\"><anchorY>0.25</anchorY></item>"
               "<entry key=\"view\"><expanded>0</expanded><anchorX>0.5</anchorX></entry>"
               "</floatingTool>",
               s);
    ASSERT_EQ(s.floatingTool.size(), 3u);
    EXPECT_EQ(s.floatingTool["lock"], (KvFloatingToolSettings{false, 0.04f, 0.65f}));
    // A named entry starts from the record's defaults, not from what the map held.
    EXPECT_EQ(s.floatingTool["zoom"], (KvFloatingToolSettings{true, 0, 0.25f}));
    EXPECT_EQ(s.floatingTool["view"], (KvFloatingToolSettings{false, 0.5f, 0}));
}

TEST(OptionLayoutViewSettings, MissingPathColourFallsBackToItsDefault)
{
    KvLayoutViewSettings s;
    s.pathPreviewColor = {1, 2, 3, 4};
    s.gridSize = 9;
    readRecord("<zoom>50</zoom>", s);
    EXPECT_EQ(s.pathPreviewColor, KvLayoutViewSettings().pathPreviewColor);
    EXPECT_EQ(s.gridSize, 9);
    EXPECT_EQ(s.zoom, 50);
}

TEST(OptionLayoutViewSettings, DrawPriorityFilter)
{
    KvLayoutViewSettings s;
    for (const int p : {-100, 0, 5, 100000})
        EXPECT_TRUE(s.isDrawPriority(p));
    s.drawPrio = {{false, 3, 2}};
    EXPECT_TRUE(s.isDrawPriority(-100));
    s.drawPrio = {{true, 3, 2}};
    for (const auto& [p, expected] :
         {std::pair{2, false}, {3, true}, {4, true}, {5, true}, {6, false}})
        EXPECT_EQ(s.isDrawPriority(p), expected) << p;
    s.drawPrio = {{true, 3, -1}};
    EXPECT_FALSE(s.isDrawPriority(3));
    s.drawPrio = {{true, 1, 0}, {false, 5, 5}, {true, 20, 5}};
    EXPECT_TRUE(s.isDrawPriority(1));
    EXPECT_FALSE(s.isDrawPriority(7));
    EXPECT_TRUE(s.isDrawPriority(25));
    s.drawPrio = {{true, 2147483600, 100}};
    EXPECT_TRUE(s.isDrawPriority(2147483647));
}

} // namespace
