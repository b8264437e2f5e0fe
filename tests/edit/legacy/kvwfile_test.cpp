/*
 * Checks the kvw workspace text from three sides: contents derived from a project, contents saved
 * to disk, and text loaded back. The first side feeds a canvas size and pivot into a temporary
 * project and looks at the screen numbers that come out. The others pass contents through a real
 * file, so that writer and reader are held to the same text. Loading is lenient: a gap in the
 * numbering, older spellings and even an absent file still load, with defaults for what was not
 * found.
 */
#include "edit/legacy/kvwfile.h"

#include "model/anim/animationsettings.h"
#include "model/project/project.h"

#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>


namespace {
KvKvwContents contentsFor(KvPoint2 canvas, KvVector2 pivot)
{
    const std::string dir = kvtest::makeTempDir("kvw");
    KvProject project(dir, "game");
    project.animeSettings().canvasSize = canvas;
    project.animeSettings().pivot = pivot;
    // Both paths lie in the same out folder, so the motion file is expected back relative to the
    // kvw file, as ./a_walk.kvax.
    return KvCreateKvwContents(dir + "/out/game.kvw", &project, {dir + "/out/a_walk.kvax"});
}
} // namespace

TEST(KvwFile, TheScreenComesFromTheProjectsCanvasAndOrigin)
{
    struct Case {
        KvPoint2 canvas;
        KvVector2 pivot;
        int screenW, screenH, marginX, marginY;
    };
    // The numbers fit an origin at 0.5 + pivot.x of the width and 0.5 - pivot.y of the height,
    // with the margin before it and the screen after it. For 640 by 480 and pivot (-0.25, 0.25)
    // the margins are 160 and 120, which leaves 480 by 360. In the second case only 0 and 5 are
    // left, and the screen is held at 8.
    const Case cases[] = {
        {{640, 480}, {0, 0}, 320, 240, 320, 240},
        {{10, 10}, {0.5f, 0}, 8, 8, 10, 5},
        {{640, 480}, {-0.25f, 0.25f}, 480, 360, 160, 120},
    };
    for (const Case& c : cases) {
        const KvKvwContents k = contentsFor(c.canvas, c.pivot);
        EXPECT_EQ(k.screenW, c.screenW);
        EXPECT_EQ(k.screenH, c.screenH);
        EXPECT_EQ(k.marginX, c.marginX);
        EXPECT_EQ(k.marginY, c.marginY);
    }
    const KvKvwContents k = contentsFor({640, 480}, {0, 0});
    EXPECT_TRUE(k.baseImages.empty());
    EXPECT_EQ(k.animations, std::vector<std::string>{"./a_walk.kvax"});
    EXPECT_EQ(k.useImageFlip, 1);
}

TEST(KvwFile, WrittenWithoutByteOrderMarkAndReadBack)
{
    const std::string dir = kvtest::makeTempDir("kvw");
    KvKvwContents contents;
    contents.baseImages = {"./images/a.png", "/abs/b.png"};
    contents.animations = {"./a_walk.kvax"};
    contents.screenW = 320;
    contents.screenH = 240;
    contents.marginX = 1;
    contents.marginY = 2;
    contents.bgColor = 0xFFFF8000;
    contents.useImageFlip = 1;
    // Both settings must give identical bytes, since this text is plain ASCII.
    for (bool utf8 : {false, true}) {
        const std::string path = dir + (utf8 ? "/u.kvw" : "/s.kvw");
        KvKvwExportSettings settings;
        settings.saveAsUTF8 = utf8;
        ASSERT_TRUE(KvKvwExporter::save(path, contents, settings));
        const std::string bytes = kvtest::readFile(path);
        // The whole file is compared, so a new key or a changed order fails here. Sections, and
        // the keys within each, stand in alphabetical order.
        EXPECT_EQ(bytes, "[Animation_Other]\n"
                         "UseImageFlip=1\n"
                         "\n"
                         "[Animation_Screen]\n"
                         "BGColor=0xFFFF8000\n"
                         "BGImage=\n"
                         "BGImagePos=0\n"
                         "BGImageTile=0\n"
                         "MarginX=1\n"
                         "MarginY=2\n"
                         "ScreenH=240\n"
                         "ScreenW=320\n"
                         "\n"
                         "[Animation_Transparent]\n"
                         "DefaultBlendType=0\n"
                         "Direct_TransColor=0x00000000\n"
                         "Direct_TransType=0\n"
                         "IcTransIndex=0\n"
                         "Index_TransType=0\n"
                         "SkipRestFrames=0\n"
                         "\n"
                         "[Env_Layout]\n"
                         "UseDirectX=0\n"
                         "\n"
                         "[File]\n"
                         "Animation001=.\\a_walk.kvax\n"
                         "BaseImage001=.\\images\\a.png\n"
                         "BaseImage002=\\abs\\b.png\n"
                         "\n"
                         "[Kelvora]\n"
                         "Application=Kelvora 4\n"
                         "Version=400\n")
            << "one backslash per separator, no byte-order mark";
        KvKvwContents read;
        ASSERT_TRUE(LoadKVW(path, &read));
        // The loaded contents are expected to name the file they came from, which the contents
        // built above do not.
        contents.path = path;
        EXPECT_EQ(read, contents);
    }
}

TEST(KvwFile, ReadingStopsAtTheFirstMissingNumberAndDefaultsTheRest)
{
    const std::string dir = kvtest::makeTempDir("kvw");
    const std::string path = dir + "/gap.kvw";
    // With 002 absent, c.png under 003 is never reached.
    kvtest::writeFile(path, "[File]\nBaseImage001=a.png\nBaseImage003=c.png\n");
    KvKvwContents read;
    ASSERT_TRUE(LoadKVW(path, &read));
    EXPECT_EQ(read.baseImages, std::vector<std::string>{"a.png"});
    EXPECT_EQ(read.screenW, 256);
    EXPECT_EQ(read.marginY, 8);
    EXPECT_EQ(read.useImageFlip, 0);
    EXPECT_EQ(read.bgColor, 0);
    // A null destination is refused even though the file itself is readable.
    EXPECT_FALSE(LoadKVW(path, nullptr));

    KvKvwContents missing;
    // The return value does not reveal a missing file: the load succeeds and leaves the defaults.
    ASSERT_TRUE(LoadKVW(dir + "/none.kvw", &missing));
    EXPECT_TRUE(missing.animations.empty());
    EXPECT_EQ(missing.screenH, 256);
}

TEST(KvwFile, BackslashesOfTheOlderEditorReadAsSeparators)
{
    const std::string path = kvtest::makeTempDir("kvw") + "/old.kvw";
    // Besides backslashes this text has a byte-order mark before the first section, CRLF line
    // ends, spaces around an equals sign and a space inside a path, which has to survive.
    kvtest::writeFile(path, "\xEF\xBB\xBF[File]\r\n"
                            "BaseImage001=.\\images\\a.png\r\n"
                            "Animation001=.\\hero_run.kvax\r\n"
                            "Animation002=C:\\work\\new folder\\b.kva\r\n"
                            "[Animation_Screen]\r\n"
                            "ScreenW = 100\r\n");
    KvKvwContents read;
    ASSERT_TRUE(LoadKVW(path, &read));
    EXPECT_EQ(read.baseImages, std::vector<std::string>{"./images/a.png"});
    EXPECT_EQ(read.animations, (std::vector<std::string>{"./hero_run.kvax", "C:/work/new folder/b.kva"}));
    EXPECT_EQ(read.screenW, 100);
}

TEST(KvwFile, AnUnwritablePathFailsWithOneError)
{
    kvtest::LogLines log;
    const std::string path = kvtest::makeTempDir("kvw") + "/no/such/folder/a.kvw";
    EXPECT_FALSE(KvKvwExporter::save(path, KvKvwContents(), KvKvwExportSettings()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "3:Failed to save kvw file: " + path);
}
