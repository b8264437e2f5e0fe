/*
 * Checks two messages about image sizes: the warning for an image with a side that is not a power
 * of two, and the question asked when a cell map's image changes size. Boxes records the message
 * boxes and supplies the answer given to its constructor, and LogLines collects what is logged.
 * The warning is tested with real PNG files that are written and loaded back, while the question
 * takes its sizes as plain numbers.
 */
#include "edit/controllers/modelcontroller.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/messagedisplay.h"

#include "support/shownboxes.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using edittest::Boxes;

std::unique_ptr<KvImage> imageOfSize(int width, int height)
{
    const std::string file =
        kvtest::makeTempDir("img") + "/" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(0xff336699);
    // EXPECT is used because a fatal ASSERT can't stand in a function that returns a value. After
    // a failure the helper therefore goes on and still returns an image.
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "png"));
    auto image = std::make_unique<KvImage>(file);
    EXPECT_TRUE(image->load());
    return image;
}

TEST(ImageMessages, AnImageWithASideNotAPowerOfTwoIsWarnedOnceAndOnlyThen)
{
    Boxes boxes(KvQueryResult_Ok);
    kvtest::LogLines log;
    // 256 is a power of two and 100 is not, so a single such side is enough for the warning.
    std::unique_ptr<KvImage> odd = imageOfSize(256, 100);
    EXPECT_FALSE(KvWarnNonPowerOfTwoImage(odd.get()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned{KvMsgDlgBtn_Close});
    const std::string text = boxes.shown[0].text;
    EXPECT_EQ(text.rfind("Width and/or height of the image is non Power Of Two.", 0), 0u) << text;
    EXPECT_NE(text.find("size: 256 x 100"), std::string::npos) << text;
    // Counts the matching lines, so a warning logged twice fails as well as one not logged.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) {
                                return l.rfind("2:Width and/or height", 0) == 0 &&
                                       l.find("size: 256 x 100") != std::string::npos;
                            }),
              1);

    // The sides differ but both are powers of two, so the result is true. A null image also gives
    // true, and the count of boxes stays at the one from before.
    std::unique_ptr<KvImage> even = imageOfSize(256, 128);
    EXPECT_TRUE(KvWarnNonPowerOfTwoImage(even.get()));
    EXPECT_TRUE(KvWarnNonPowerOfTwoImage(nullptr));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(ImageMessages, TheSizeQuestionNamesTheMapAndBothSizesAndGivesTheAnswer)
{
    // The prepared answer is No, which the question must hand back as its own result.
    Boxes boxes(KvQueryResult_No);
    KvCellMap map;
    map.setName("hero");
    EXPECT_EQ(queryCellsScaleToNewSize(&map, {64, 32}, {128, 64}), KvQueryResult_No);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& text = boxes.shown[0].text;
    EXPECT_NE(text.find("Cell map: hero"), std::string::npos) << text;
    EXPECT_NE(text.find("Old size: 64 x 32"), std::string::npos) << text;
    EXPECT_NE(text.find("New size: 128 x 64"), std::string::npos) << text;
    EXPECT_EQ(boxes.shown[0].buttons, unsigned{KvMsgDlgBtn_Yes | KvMsgDlgBtn_No});
}

} // namespace
