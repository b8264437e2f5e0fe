/*
 * Checks the preview of the path a part takes through an animation: the frames in its key list,
 * the points it gathers, and the pixels of the line and dots. Each test adds its keys, calls
 * rebuild(), picks a part with SetTargetPart(), and lets update() fill the point lists that draw()
 * and the checks use. The first two tests need no OpenGL context; the last draws on a canvas and
 * reads it back. GLEW is included first because its header has to precede other OpenGL headers.
 */
#include <GL/glew.h>

#include "playback/overlay/pathpreview.h"

#include "model/options/option.h"
#include "statetestsupport.h"
#include "support/gltest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using statetest::Scene;
using K = KvAttributeKind;

namespace {
// A scene with a hand under an arm and an unrelated third part. The preview is declared after the
// scene and so destroyed before it, while the animation it was initialised with still exists. Keys
// added later need a rebuild() before they are used.
struct Preview {
    Preview()
    {
        arm = s.add("arm");
        hand = s.add("hand", KvPartType::normal, arm);
        other = s.add("other");
        preview.initialize(s.walk);
    }

    Scene s;
    KvPart* arm = nullptr;
    KvPart* hand = nullptr;
    KvPart* other = nullptr;
    AnimeStatePathPreview preview;
};

std::vector<int> xs(const std::vector<KvPoint2>& points)
{
    std::vector<int> out;
    for (const KvPoint2& p : points)
        out.push_back(p.x);
    return out;
}
} // namespace

TEST(PathPreview, TheKeyFrameListTakesXKeysThenNewYKeysAndTheFrameCountWhenShort)
{
    // In each row the divisor is the last entry of the list, not the largest: {0, 30, 10} gives
    // 10, and an empty list gives 1. The frame count is added just when the list has a single
    // entry, so {7} becomes {7, 40}, while an empty list stays empty.
    struct Case {
        const char* name;
        std::vector<int> x, y;
        int frameCount;
        std::vector<int> list;
        int divisor;
    };
    const Case cases[] = {
        {"X at 0 and 30, Y at 10", {0, 30}, {10}, 40, {0, 30, 10}, 10},
        {"a single X key", {0}, {}, 60, {0, 60}, 60},
        {"no position keys", {}, {}, 40, {}, 1},
        {"Y only", {}, {7}, 40, {7, 40}, 40},
        {"X and Y on one frame", {5}, {5}, 40, {5, 40}, 40},
        {"Y keys on X frames add nothing", {0, 20}, {20, 0}, 40, {0, 20}, 20},
        // The frame count goes in with no check for a duplicate.
        {"a key on the frame count", {40}, {}, 40, {40, 40}, 40},
        {"one frame and no keys", {}, {}, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preview p;
        p.s.walk->settings.frameCount = c.frameCount;
        for (int t : c.x)
            p.s.key(p.s.walk, p.hand, K::POSX, t, 1.0f);
        for (int t : c.y)
            p.s.key(p.s.walk, p.hand, K::POSY, t, 1.0f);
        p.s.key(p.s.walk, p.hand, K::ROTZ, 3, 1.0f); // other kinds do not count
        p.preview.rebuild();
        ASSERT_TRUE(p.preview.SetTargetPart(p.hand));
        // The list is complete as soon as the target is set; update() is needed for the divisor
        // and the points.
        EXPECT_EQ(p.preview.keyFrames, c.list);
        // The path frames are evaluated first and the key list after them. With 40 frames and no
        // keys the state therefore ends at 39, and with {0, 30, 10} it ends at 10.
        p.preview.update();
        EXPECT_EQ(p.preview.fadeDivisor, c.divisor);
        // One path point for each frame, however many keys there are, and one key point for each
        // list entry, duplicates included: {40, 40} gives two.
        EXPECT_EQ(p.preview.pathPoints.size(), static_cast<size_t>(c.frameCount));
        EXPECT_EQ(p.preview.keyPoints.size(), c.list.size());
        // The state is left at the last entry of the list.
        EXPECT_EQ(p.preview.currentFrame,
                  c.list.empty() ? static_cast<float>(c.frameCount - 1)
                                 : static_cast<float>(c.list.back()));
    }
}

TEST(PathPreview, OnlyThePartAndItsAncestorsAreEvaluated)
{
    Preview p;
    p.s.walk->settings.frameCount = 5;
    p.s.key(p.s.walk, p.arm, K::POSY, 0, 7.0f);
    // Linear from 0 to 10 over four frames gives 0, 2.5, 5, 7.5 and 10 before the conversion to
    // whole numbers.
    p.s.key(p.s.walk, p.hand, K::POSX, 0, 0.0f)->ipType = KvInterpolationType::linear;
    p.s.key(p.s.walk, p.hand, K::POSX, 4, 10.0f);
    // A value that would show up at once if parts outside the chain were evaluated; the check
    // below still finds 0.
    p.s.key(p.s.walk, p.other, K::POSX, 0, 99.0f);
    p.preview.rebuild();
    ASSERT_TRUE(p.preview.SetTargetPart(p.hand));
    // The chain runs from the root down to the target, so a parent is in place before the child
    // that inherits from it.
    ASSERT_EQ(p.preview.chainLength, 3);
    EXPECT_EQ(p.preview.chain[0]->part(), p.s.root());
    EXPECT_EQ(p.preview.chain[1]->part(), p.arm);
    EXPECT_EQ(p.preview.chain[2]->part(), p.hand);
    p.preview.update();
    // 2.5 and 7.5 truncate toward zero.
    EXPECT_EQ(xs(p.preview.pathPoints), (std::vector<int>{0, 2, 5, 7, 10}));
    for (const KvPoint2& point : p.preview.pathPoints)
        EXPECT_EQ(point.y, 7);
    EXPECT_EQ(xs(p.preview.keyPoints), (std::vector<int>{0, 10}));
    EXPECT_EQ(p.preview.partState(p.other)->keyPosition.x, 0);

    // A part this state does not play.
    KvPart stranger;
    // A refused target also clears the earlier one: chain, key list and target state are all empty
    // afterwards, not left at the hand.
    EXPECT_FALSE(p.preview.SetTargetPart(&stranger));
    EXPECT_FALSE(p.preview.SetTargetPart(nullptr));
    EXPECT_EQ(p.preview.chainLength, 0);
    EXPECT_TRUE(p.preview.keyFrames.empty());
    EXPECT_EQ(p.preview.targetState, nullptr);
    p.preview.update();
    // Even without a target the path has an entry for each of the 5 frames, so its size alone does
    // not show that a part is set.
    EXPECT_EQ(p.preview.pathPoints.size(), 5u);
    p.preview.draw(1, false, true); // nothing, with no context needed
}

namespace {
class PathPreviewDraw : public kvtest::GlTest {};

int channel(QRgb c, int i)
{
    return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c);
}

// Compares each colour channel on its own and names the point and channel in the message, as a
// bare number would not show which pixel failed.
void expectColour(const QImage& image, QPoint at, int r, int g, int b, int tolerance)
{
    const QRgb c = image.pixel(at);
    const int want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(channel(c, i) - want[i]), tolerance)
            << "at " << at.x() << "," << at.y() << " channel " << i << " is " << channel(c, i);
}
} // namespace

TEST_F(PathPreviewDraw, TheLineFadesAndTheCurrentKeyIsRinged)
{
    Preview p;
    p.s.walk->settings.frameCount = 9;
    p.s.key(p.s.walk, p.hand, K::POSX, 0, -20.0f)->ipType = KvInterpolationType::linear;
    p.s.key(p.s.walk, p.hand, K::POSX, 8, 20.0f);
    p.preview.rebuild();
    ASSERT_TRUE(p.preview.SetTargetPart(p.hand));
    p.preview.update();
    ASSERT_EQ(p.preview.fadeDivisor, 8);

    // The option object may not exist when the tests run; the colour then comes from default view
    // settings.
    const KvTColor<unsigned char> colour =
        gOption ? gOption->layoutViewSettings.pathPreviewColor : KvLayoutViewSettings().pathPreviewColor;
    kvtest::GlCanvas canvas(QSize(64, 32));
    // Without blending the canvas holds the drawn colours themselves, so they can be compared
    // directly.
    glDisable(GL_BLEND);
    p.preview.SetLayoutZoom(2);
    // Frame 8 is in the key list, which is what gives its dot the ring.
    p.preview.SetCurrentFrame(8);
    p.preview.draw(1, false, true);
    const QImage image = canvas.readBack();

    // Points every 5 pixels from -20 to 20; segment b ends at point b and is dimmed by
    // 1 - b / 16. Light is summed in floats, so a step of rounding either way.
    expectColour(image, canvas.imagePoint(-7, 0), 0, qRound(colour.g * 0.8125), qRound(colour.b * 0.8125), 1);
    // x = -2 lies between point 3 at -5 and point 4 at 0, so it is on segment 4 and keeps 1 - 4 /
    // 16 = 0.75 of the colour. In the same way 3 is on segment 5 and 8 on segment 6.
    expectColour(image, canvas.imagePoint(-2, 0), 0, qRound(colour.g * 0.75), qRound(colour.b * 0.75), 1);
    expectColour(image, canvas.imagePoint(3, 0), 0, qRound(colour.g * 0.6875), qRound(colour.b * 0.6875), 1);
    expectColour(image, canvas.imagePoint(8, 0), 0, qRound(colour.g * 0.625), qRound(colour.b * 0.625), 1);
    // The dot of the key at frame 0 (radius 8) and the ringed dot of the current key at 8
    // (light grey of radius 8 in a magenta ring of radius 10).
    expectColour(image, canvas.imagePoint(-20, 0), 230, 0, 230, 0);
    expectColour(image, canvas.imagePoint(-20, 6), 230, 0, 230, 0);
    expectColour(image, canvas.imagePoint(20, 0), 230, 230, 230, 0);
    expectColour(image, canvas.imagePoint(20, -6), 230, 230, 230, 0);
    // 9 pixels from the centre is past the grey radius of 8 but within the ring's 10.
    expectColour(image, canvas.imagePoint(20, 9), 230, 0, 230, 0);
    expectColour(image, canvas.imagePoint(0, 12), 0, 0, 0, 0);
}
