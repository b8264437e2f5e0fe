/*
 * Checks what the animation settings write for a given editor version and what a load keeps,
 * derives or warns about. Written settings come back as name and text pairs in file order, so a
 * misplaced element fails a comparison just as a lost one does. Reading starts from an XML
 * fragment loaded over a chosen start value, which shows whether a missing element leaves the old
 * value or gets a new one. Labels and guidelines are checked the same way at the end.
 */
#include "model/anim/animationsettings.h"

#include "attrvaluefakes.h"
#include "parttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Id = KvEditorVersionId;
using parttest::Children;
using valuetest::readBody;

// Called with an id alone it writes freshly constructed settings, so the result shows the
// defaults.
Children writtenSettings(Id id, const KvAnimationSettings& settings = {})
{
    return parttest::childrenAt(parttest::writeElement(id, "settings", settings), {"settings"});
}

// Repeated names are kept, so two images show up as "value" twice.
std::vector<std::string> names(const Children& children)
{
    std::vector<std::string> out;
    for (const auto& [name, text] : children)
        out.push_back(name);
    return out;
}

// The start value is a copy: the caller's object stays as it was, and the result holds what was
// read on top of it.
KvAnimationSettings readSettings(const std::string& body, KvAnimationSettings start = {})
{
    // The archive has to stand inside the settings element before the load, and goes back out by
    // the node that pushNode returned.
    readBody("<settings>" + body + "</settings>", [&](KvXmlIArchive& ar) {
        const auto previous = ar.pushNode("settings");
        EXPECT_TRUE(start.load(ar, 0));
        ar.popNode(previous);
    });
    return start;
}
} // namespace

TEST(AnimationSettings, DefaultsForTheNewestEditorInTheirOrder)
{
    EXPECT_EQ(writtenSettings(Id::v7_5_0),
              (Children{{"fps", "30"},
                        {"frameCount", "11"},
                        {"sortMode", "prio"},
                        {"canvasSize", "320 320"},
                        {"pivot", "0 0"},
                        {"bgColor", "FF323232"},
                        {"gridSize", "32"},
                        {"gridColor", "FF808080"},
                        {"ik_depth", "3"},
                        {"startFrame", "0"},
                        {"endFrame", "10"},
                        {"bgSettings", ""},
                        {"playArea.isON", "0"},
                        {"playArea.start", "0"},
                        {"playArea.end", "0"},
                        {"loop", "1"}}));
    const std::string file = parttest::writeElement(Id::v7_5_0, "settings", KvAnimationSettings());
    // In the list above bgSettings has an empty text because it holds elements, so its content
    // needs a look one level further down.
    const Children images = parttest::childrenAt(file, {"settings", "bgSettings"});
    EXPECT_EQ(names(images), (std::vector<std::string>{"value", "value"}));
    EXPECT_EQ(names(parttest::childrenAt(file, {"settings", "bgSettings", "value"})),
              (std::vector<std::string>{"imagePath", "imageDisp", "imageOffset", "imageCanvas",
                                        "imagePivot"}));
}

TEST(AnimationSettings, OlderEditorsGetWhatTheyKnow)
{
    // These eight lead the list for each version tried below; a case states just what follows
    // them.
    const std::vector<std::string> first8{"fps",    "frameCount", "sortMode", "canvasSize",
                                          "pivot",  "bgColor",    "gridSize", "gridColor"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = first8;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    EXPECT_EQ(names(writtenSettings(Id::v4_2)), with({"outStartNum"}));
    EXPECT_EQ(names(writtenSettings(Id::v6_0)),
              with({"ik_depth", "startFrame", "endFrame", "outStartNum"}));
    EXPECT_EQ(names(writtenSettings(Id::v6_2)),
              with({"ik_depth", "startFrame", "endFrame", "bgSettings", "outStartNum"}));
    EXPECT_EQ(names(writtenSettings(Id::v7_1_2)),
              with({"ik_depth", "startFrame", "endFrame", "bgSettings", "playArea.isON",
                    "playArea.start", "playArea.end", "outStartNum"}));
    // Between 7.1.2 and 7.2.0 outStartNum goes away. The closing "loop" of the 7.5.0 list is not
    // written yet.
    EXPECT_EQ(names(writtenSettings(Id::v7_2_0)),
              with({"ik_depth", "startFrame", "endFrame", "bgSettings", "playArea.isON",
                    "playArea.start", "playArea.end"}));
}

TEST(AnimationSettings, RoundTripKeepsEveryField)
{
    // The scalar values differ from the defaults, so a field lost on the way would come back as
    // its default and break the equality. endFrame is 40 and not 47, which is what frameCount 48
    // would give if the end were derived although it is in the file.
    KvAnimationSettings s;
    s.fps = 60;
    s.frameCount = 48;
    s.sortMode = KvPartsSortMode::z;
    s.canvasSize = {640, 480};
    s.pivot = {0.5f, -0.25f};
    s.startFrame = 2;
    s.endFrame = 40;
    s.bgColor = {1, 2, 3, 4};
    s.gridSize = 8;
    s.gridColor = {9, 8, 7, 6};
    s.ik_depth = 5;
    s.bgSettings[1].imagePath = "bg/sky.png";
    s.bgSettings[1].imageDisp = false;
    s.bgSettings[1].imageOffset = {3, 4};
    s.bgSettings[0].imagePivot = {1, 2};
    s.playArea = {true, 4, 20};
    s.loop = false;
    const std::string file = parttest::writeElement(Id::v7_5_0, "settings", s);
    KvAnimationSettings back;
    EXPECT_TRUE(parttest::readElement(file, "settings", back));
    EXPECT_EQ(back, s);
}

TEST(AnimationSettings, ReadingKeepsWhatIsMissing)
{
    kvtest::LogLines log;
    const KvAnimationSettings derived = readSettings("<fps>24</fps><frameCount>60</frameCount>");
    // Without an endFrame element the end follows from the frame count: 60 frames end at 59.
    EXPECT_EQ(derived.endFrame, 59);
    EXPECT_TRUE(derived.loop);
    EXPECT_EQ(derived.sortMode, KvPartsSortMode::prio);
    // Of the values looked up with the warning on, only gridSize is missing (missing
    // objects are passed over silently); the optional ones say nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("name:gridSize"), std::string::npos) << log.lines[0];
    log.lines.clear();
    readSettings("<frameCount>60</frameCount><gridSize>1</gridSize>");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("name:fps"), std::string::npos) << log.lines[0];

    // The end is derived even when the frame count itself was not in the text: 7 frames give 6,
    // not the default 10 that start still holds. The loop flag, in contrast, keeps its start
    // value.
    KvAnimationSettings start;
    start.frameCount = 7;
    start.loop = false;
    EXPECT_EQ(readSettings("", start).endFrame, 6);
    EXPECT_FALSE(readSettings("", start).loop);
}

TEST(AnimationSettings, SortModeNames)
{
    // Names match by exact case, and an unknown one gives invalid instead of leaving the default
    // prio in place.
    EXPECT_EQ(readSettings("<sortMode>z</sortMode>").sortMode, KvPartsSortMode::z);
    EXPECT_EQ(readSettings("<sortMode>Z</sortMode>").sortMode, KvPartsSortMode::invalid);
    EXPECT_EQ(readSettings("<sortMode>depth</sortMode>").sortMode, KvPartsSortMode::invalid);
    EXPECT_EQ(KvToString(KvPartsSortMode::invalid), "invalid");
    EXPECT_EQ(KvToString(static_cast<KvPartsSortMode>(7)), "not registered");
    KvPartsSortMode mode = KvPartsSortMode::z;
    KvFromString(&mode, "prio");
    EXPECT_EQ(mode, KvPartsSortMode::prio);
}

TEST(AnimationSettings, BackgroundImagesAreReadByPosition)
{
    KvAnimationSettings start;
    // Position alone decides which image is filled: the element is called "image" here and "value"
    // below. One element fills entry 0, and entry 1 keeps its path.
    start.bgSettings[1].imagePath = "kept.png";
    const KvAnimationSettings one =
        readSettings("<bgSettings><image><imagePath>a.png</imagePath></image></bgSettings>", start);
    EXPECT_EQ(one.bgSettings[0].imagePath, "a.png");
    EXPECT_EQ(one.bgSettings[1].imagePath, "kept.png");

    // A third element is passed over and leaves the first two as read.
    const KvAnimationSettings three = readSettings(
        "<bgSettings><value><imagePath>a</imagePath></value><value><imagePath>b</imagePath>"
        "</value><value><imagePath>c</imagePath></value></bgSettings>");
    EXPECT_EQ(three.bgSettings[0].imagePath, "a");
    EXPECT_EQ(three.bgSettings[1].imagePath, "b");
}

TEST(AnimationLabelsAndGuidelines, ElementsAndEquality)
{
    KvLabel label;
    label.name = "hit";
    label.time = 4;
    EXPECT_EQ(parttest::childrenAt(parttest::writeElement(Id::v7_5_0, "value", label), {"value"}),
              (Children{{"name", "hit"}, {"time", "4"}}));

    KvGuidelineParam line;
    EXPECT_EQ(line.color, (KvTColor<unsigned char>{128, 128, 128, 255}));
    line.lineType = KvGuidelineParam::vertical;
    line.position = -12;
    // The line type is written as its number, and the colour as hex with alpha first: {128, 128,
    // 128, 255} becomes FF808080.
    EXPECT_EQ(parttest::childrenAt(parttest::writeElement(Id::v7_5_0, "value", line), {"value"}),
              (Children{{"lineType", "2"}, {"dispType", "0"}, {"position", "-12"},
                        {"color", "FF808080"}}));
    KvGuidelineParam other = line;
    EXPECT_EQ(other, line);
    other.color.a = 254;
    EXPECT_FALSE(other == line);
}
