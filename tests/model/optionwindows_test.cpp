// Window placement records and the saved user-interface layouts.

#include "model/options/uilayoutsettings.h"
#include "model/options/windowsettings.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>

namespace {
using opttest::children;
using opttest::readRecord;
using opttest::rootChildren;
using opttest::writeRecord;

TEST(OptionWindowSettings, DefaultsWriteTheEightChildrenInOrder)
{
    const auto written = rootChildren(writeRecord(KvWindowSettings()));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"isDataSaved", "0"}, {"size", "0 28 1024 768"}, {"sizeFloating", "0 0 0 0"},
        {"zoom", "100"},      {"isFloating", "0"},       {"isVisible", "1"},
        {"isMaximized", "1"}, {"isFullScreen", "0"},
    };
    EXPECT_EQ(written, expected);
}

TEST(OptionWindowSettings, RoundTripKeepsFieldsButNeverStoresTheSerializedMark)
{
    KvWindowSettings s;
    s.size = {3, 4, 500, 600};
    s.sizeFloating = {-10, 20, 30, 40};
    s.zoom = 37.5f;
    s.isFloating = true;
    s.isVisible = false;
    s.isMaximized = false;
    s.isDataSaved = true;
    s.isFullScreen = true;
    s.isSerialized = true;
    const std::string text = writeRecord(s);
    EXPECT_EQ(text.find("isSerialized"), std::string::npos);

    KvWindowSettings back;
    readRecord(text, back);
    EXPECT_FALSE(back.isSerialized);
    back.isSerialized = true;
    EXPECT_EQ(back, s);
}

TEST(OptionWindowSettings, MissingChildrenKeepTheirValuesAndOnlyNumbersAreReported)
{
    KvWindowSettings s;
    s.size = {1, 2, 3, 4};
    s.isVisible = false;
    KvWindowSettings expected = s;
    expected.zoom = 150;

    kvtest::LogLines log;
    readRecord("<zoom>150</zoom>", s);
    EXPECT_EQ(s, expected);
    // Five flags; the two rectangles pass silently.
    EXPECT_EQ(opttest::missingWarnings(log), 5);
    EXPECT_EQ(opttest::missingWarnings(log, "size"), 0);
}

TEST(OptionWindowSettings, ShortRectangleChangesOnlyTheNumbersItHas)
{
    KvWindowSettings s;
    readRecord("<size>7 8</size>", s);
    EXPECT_EQ(s.size, KvTRect<int>(7, 8, 1024, 768));
}

TEST(OptionWindowSettings, EachDialogClassHasItsOwnRectangleAndVisibility)
{
    struct Row {
        const char* name;
        KvWindowSettings settings;
        KvTRect<int> size;
        bool visible;
    };
    const Row rows[] = {
        {"base", KvWindowSettings(), {0, 28, 1024, 768}, true},
        {"userData", KvUserDataEditorWindowSettings(), {100, 100, 350, 370}, false},
        {"manualWeight", KvManualWeightWindowSettings(), {160, 160, 480, 480}, false},
        {"signal", KvSignalEditorWindowSettings(), {140, 140, 560, 240}, false},
        {"keyBind", KvKeyBindEditorWindowSettings(), {120, 120, 320, 240}, false},
        {"snippet", KvSnippetWindowSettings(), {120, 120, 320, 240}, false},
        {"preview", KvPreviewWindowSettings(), {120, 120, 320, 240}, false},
        {"cellSelector", KvCellSelectorWindowSettings(), {0, 28, 400, 600}, false},
        {"curveEditor", KvCurveEditorWindowSettings(), {0, 28, 1024, 768}, false},
        {"effectEditor", KvEffectEditorWindowSettings(), {0, 28, 1024, 768}, true},
        {"projectOption", KvProjectOptionWindowSettings(), {0, 28, 717, 500}, true},
        {"meshEditor", KvMeshEditorWindowSettings(), {0, 28, 1024, 768}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const KvWindowSettings& s = row.settings;
        EXPECT_EQ(s.size, row.size);
        EXPECT_EQ(s.isVisible, row.visible);
        EXPECT_TRUE(s.isMaximized);
        EXPECT_EQ(s.sizeFloating, KvTRect<int>(0, 0, 0, 0));
        EXPECT_EQ(s.zoom, 100.0f);
        EXPECT_FALSE(s.isFloating || s.isDataSaved || s.isFullScreen || s.isSerialized);
    }
}

TEST(OptionWindowSettings, SubclassesWriteTheirExtrasAfterTheBasePart)
{
    const auto curve = rootChildren(writeRecord(KvCurveEditorWindowSettings()));
    ASSERT_EQ(curve.size(), 10u);
    EXPECT_EQ(curve[0].first, "isDataSaved");
    EXPECT_EQ(curve[8], std::make_pair(std::string("syncXYZoom"), std::string("1")));
    EXPECT_EQ(curve[9], std::make_pair(std::string("zoomMulFactorByWheel"), std::string("1.25")));

    const auto cell = rootChildren(writeRecord(KvCellSelectorWindowSettings()));
    ASSERT_EQ(cell.size(), 9u);
    EXPECT_EQ(cell[8], std::make_pair(std::string("itemHeight"), std::string("0")));

    const auto mesh = rootChildren(writeRecord(KvMeshEditorWindowSettings()));
    ASSERT_EQ(mesh.size(), 9u);
    EXPECT_EQ(mesh[8], std::make_pair(std::string("bgColor"), std::string("FF000080")));
}

TEST(OptionWindowSettings, CurveEditorWheelFactorIsClampedWhenRead)
{
    const std::pair<const char*, float> cases[] = {
        {"0.5", 1.0f}, {"300", 256.0f}, {"1.25", 1.25f}, {"1", 1.0f}, {"256", 256.0f}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        KvCurveEditorWindowSettings s;
        readRecord(std::string("<zoomMulFactorByWheel>") + text + "</zoomMulFactorByWheel>", s);
        EXPECT_EQ(s.zoomMulFactorByWheel, expected);
    }
    // Writing does not clamp.
    KvCurveEditorWindowSettings big;
    big.zoomMulFactorByWheel = 500;
    EXPECT_NE(writeRecord(big).find("<zoomMulFactorByWheel>500<"), std::string::npos);
}

TEST(OptionWindowSettings, SubclassReadFromBaseChildrenKeepsItsExtras)
{
    const std::string baseOnly = writeRecord(KvWindowSettings());
    KvCellSelectorWindowSettings cell;
    KvCurveEditorWindowSettings curve;
    KvMeshEditorWindowSettings mesh;
    readRecord(baseOnly, cell);
    readRecord(baseOnly, curve);
    readRecord(baseOnly, mesh);
    EXPECT_EQ(cell.itemHeight, 0);
    EXPECT_EQ(cell.size, KvTRect<int>(0, 28, 1024, 768));
    EXPECT_TRUE(curve.syncXYZoom);
    EXPECT_EQ(curve.zoomMulFactorByWheel, 1.25f);
    EXPECT_EQ(mesh.bgColor, KvTColor<unsigned char>(0, 0, 128, 255));
}

TEST(OptionWindowSettings, MeshEditorColourReadsLowerCaseHex)
{
    KvMeshEditorWindowSettings s;
    s.bgColor = {1, 2, 3, 4};
    readRecord("<bgColor>ff000080</bgColor>", s);
    EXPECT_EQ(s.bgColor, KvMeshEditorWindowSettings().bgColor);
}

// ---- layout slots

const char* const kStoredWindows[] = {
    "swsMainForm",     "swsSourceList",     "swsObjectList",   "swsSourceObject",
    "swsFrameControl", "swsLayout",         "swsLayoutInfo",   "swsAttribute",
    "swsCurveEditor",  "swsEffectEditor",   "swsUserDataEditor", "swsCellSelector",
    "swsProjectOption", "swsMeshEditor",    "swsSignalEditor", "swsPreview",
};

std::vector<const KvWindowSettings*> storedWindows(const KvUiLayoutSettings& s)
{
    return {&s.swsMainForm,      &s.swsSourceList,     &s.swsObjectList,  &s.swsSourceObject,
            &s.swsFrameControl,  &s.swsLayout,         &s.swsLayoutInfo,  &s.swsAttribute,
            &s.swsCurveEditor,   &s.swsEffectEditor,   &s.swsUserDataEditor,
            &s.swsCellSelector,  &s.swsProjectOption,  &s.swsMeshEditor,  &s.swsSignalEditor,
            &s.swsPreview};
}

TEST(OptionUiLayoutSettings, WritesTwentyFourChildrenWithTheTimelineSplitterFirst)
{
    const auto written = rootChildren(writeRecord(KvUiLayoutSettings()));
    std::vector<std::string> expected = {"name"};
    expected.insert(expected.end(), std::begin(kStoredWindows), std::end(kStoredWindows));
    for (const char* s : {"FrameControlSplitter", "LeftPanelSplitter", "CenterTopPanelSplitter",
                          "RightPanelSplitter", "CenterTopLayoutSplitter", "LeftLayoutSplitter",
                          "RightLayoutSplitter"})
        expected.push_back(s);
    EXPECT_EQ(opttest::names(written), expected);
}

TEST(OptionUiLayoutSettings, WriteAndReadMarkEveryStoredWindowSerialized)
{
    KvUiLayoutSettings source;
    source.name = "Layout A";
    source.swsLayoutInfo.size.h = 190;
    source.swsCellSelector.itemHeight = 64;
    source.RightPanelSplitter = 180;
    source.FrameControlSplitter = 7;
    const std::string text = writeRecord(source);
    for (const KvWindowSettings* w : storedWindows(source))
        EXPECT_TRUE(w->isSerialized);
    EXPECT_FALSE(source.swsManualWeight.isSerialized);
    EXPECT_FALSE(source.swsKeyBindEditor.isSerialized);
    EXPECT_FALSE(source.swsSnippet.isSerialized);

    KvUiLayoutSettings target;
    readRecord(text, target);
    for (const KvWindowSettings* w : storedWindows(target))
        EXPECT_TRUE(w->isSerialized);
    EXPECT_FALSE(target.swsManualWeight.isSerialized);
    EXPECT_EQ(target, source);
}

TEST(OptionUiLayoutSettings, OnlyPreviewPresentMarksTheOthersUnserializedUnchanged)
{
    KvUiLayoutSettings s;
    s.name = "kept";
    s.LeftPanelSplitter = 11;
    s.swsMainForm.isDataSaved = true;
    for (const KvWindowSettings* w : storedWindows(s))
        w->isSerialized = true;

    KvPreviewWindowSettings preview;
    preview.size = {1, 2, 3, 4};
    preview.isVisible = true;
    const std::string body = "<swsPreview>" + opttest::body(preview) + "</swsPreview>";

    KvUiLayoutSettings expected = s;
    kvtest::LogLines log;
    readRecord(body, s);
    EXPECT_TRUE(s.swsPreview.isSerialized);
    EXPECT_EQ(s.swsPreview.size, KvTRect<int>(1, 2, 3, 4));
    EXPECT_TRUE(s.swsPreview.isVisible);
    for (const KvWindowSettings* w : storedWindows(s)) {
        if (w != &s.swsPreview) {
            EXPECT_FALSE(w->isSerialized);
        }
    }
    // Values stay as they were.
    KvUiLayoutSettings compare = s;
    compare.swsPreview = expected.swsPreview;
    for (const KvWindowSettings* w : storedWindows(compare))
        w->isSerialized = true;
    EXPECT_EQ(compare, expected);
    // The name and the seven splitters are reported, the windows are not.
    EXPECT_EQ(opttest::missingWarnings(log), 8);
}

TEST(OptionUiLayoutSettings, UnstoredWindowsDoNotSurviveARoundTrip)
{
    KvUiLayoutSettings s;
    s.swsManualWeight.size = {9, 9, 9, 9};
    s.swsKeyBindEditor.isVisible = true;
    s.swsSnippet.zoom = 42;
    const KvUiLayoutSettings back = opttest::roundTrip(s);
    EXPECT_EQ(back.swsManualWeight, KvManualWeightWindowSettings());
    EXPECT_EQ(back.swsKeyBindEditor, KvKeyBindEditorWindowSettings());
    EXPECT_EQ(back.swsSnippet, KvSnippetWindowSettings());
}

} // namespace
