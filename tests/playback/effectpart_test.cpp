// An effect part of an animation: its renderer draws the particles where the part stands,
// the animation counts its sprites, a restart reseeds and reloads it, and its clock is
// computed against the effect's real length from the first frame on.
#include <GL/glew.h>

#include "model/effect/effectfile.h"
#include "playback/effect/effectdraw.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/state/drawcallstats.h"

#include "drawtestsupport.h"
#include "effectspot.h"
#include "statetestsupport.h"

#include <algorithm>
#include <string>

using K = KvAttributeKind;

namespace {

class EffectPart : public kvtest::EffectSpotTest {
protected:
    void SetUp() override
    {
        EffectSpotTest::SetUp();
        addFountain();
        fx = s.add("fx", KvPartType::effect);
        fx->refEffectName = "fountain";
        s.show(fx);
        s.key(s.walk, fx, K::POSX, 0, 40.0f);
    }

    // Columns of the picture that hold anything but transparent black.
    static std::pair<int, int> paintedColumns(const QImage& image)
    {
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }

    statetest::Scene s;
    KvPart* fx = nullptr;
};

} // namespace

TEST_F(EffectPart, ItsParticlesDrawAroundThePartAndCountAsDrawCalls)
{
    KvAnimeState& state = s.play();
    KvPartState& ps = s.at(30, fx);
    ASSERT_NE(ps.effectRenderer, nullptr);
    float world[16];
    std::copy_n(ps.worldMatrix, 16, world);

    KvAnimeCtrlUty::DrawCallCountReset();
    const QImage picture = drawtest::capture(state, 200, 200);
    const int sprites = ps.effectRenderer->getDrawCountThisDraw();
    ASSERT_GT(sprites, 5);
    EXPECT_EQ(state.drawCallCount, sprites);
    // Every particle draws the spot: a run of one render state per emitter at most.
    EXPECT_GE(KvAnimeCtrlUty::GetDrawCallCount(), 1);
    EXPECT_LE(KvAnimeCtrlUty::GetDrawCallCount(), 3);
    const KvAnimeCtrlUty::KvDrawCallStats& last = KvAnimeCtrlUty::lastDrawCallStats();
    EXPECT_TRUE(last.blendType == 0 || last.blendType == 2);
    EXPECT_EQ(last.vertexColorBlend, 0);
    EXPECT_EQ(last.partsColorBlendType, 0);
    EXPECT_EQ(unsigned(last.textureName), kveffect::cellTexture(cell));
    // The world matrix is the part's own again after the draw.
    EXPECT_TRUE(std::equal(world, world + 16, ps.worldMatrix));
    EXPECT_FALSE(ps.effectRenderer->separateAlpha);

    // The particles stand around the part at x = 40 (column 140), not around the origin.
    const auto [first, last_] = paintedColumns(picture);
    ASSERT_LE(first, last_);
    EXPECT_GT(first, 100);
    EXPECT_LE(first, 140);
    EXPECT_GE(last_, 140);

    // The separate-alpha draw reaches the renderer.
    kvtest::GlCanvas canvas(QSize(32, 32));
    state.draw(1, true, false);
    EXPECT_TRUE(ps.effectRenderer->separateAlpha);

    // A hidden effect part draws nothing and counts nothing.
    s.key(s.walk, fx, K::HIDE, 31, true);
    s.at(31, fx);
    const QImage hidden = drawtest::capture(state, 200, 200);
    EXPECT_EQ(state.drawCallCount, 0);
    EXPECT_GT(paintedColumns(hidden).first, paintedColumns(hidden).second);
}

TEST_F(EffectPart, ARestartReseedsAndReloadsTheRenderer)
{
    KvAnimeState& state = s.play();
    KvPartState& ps = s.at(30, fx);
    ASSERT_NE(ps.effectRenderer, nullptr);
    const QImage before = drawtest::capture(state, 200, 200);
    EXPECT_GT(ps.effectRenderer->getMaxDrawCount(), 0);
    const uint32_t seed = ps.randomSeed;

    state.restartTriger();
    EXPECT_NE(ps.randomSeed, seed);
    EXPECT_EQ(ps.effectRenderer->getMaxDrawCount(), 0) << "reloaded";
    EXPECT_EQ(ps.effectRenderer->getFrame(), 0);
    s.at(30, fx);
    const QImage after = drawtest::capture(state, 200, 200);
    EXPECT_GT(ps.effectRenderer->getDrawCountThisDraw(), 0);
    EXPECT_NE(before, after) << "the new seed scatters the particles anew";
}

TEST_F(EffectPart, TheFirstFrameKeepsTheClockOfAKeyAlreadyInEffect)
{
    KvEffectAttr value;
    s.key(s.walk, fx, K::EFCT, 20, value);
    KvAnimeState& state = s.play();
    statetest::ClockHost host;
    host.played = &state;
    statetest::SlotScope<IKvPlaybackHost> scope(KvSetPlaybackHost, &host);

    // The renderer is made before the clock is measured against the effect's length, so
    // the first frame does not clamp the clock to a one-frame effect.
    const KvPartState& ps = s.at(25, fx);
    ASSERT_NE(ps.effectRenderer, nullptr);
    ASSERT_GT(ps.effectRenderer->getEffectTimeLength(), 10);
    EXPECT_FLOAT_EQ(ps.elapsedTime, 5.0f);
    EXPECT_FLOAT_EQ(ps.playTime, 5.0f);
    EXPECT_EQ(ps.effectRenderer->getFrame(), 5);
    EXPECT_FLOAT_EQ(s.at(26, fx).elapsedTime, 6.0f);
}

TEST_F(EffectPart, TheBuildGivesAPartWhoseFileIsFoundARendererOfThatEffect)
{
    KvPart* lost = s.add("lost", KvPartType::effect);
    lost->refEffectName = "nowhere";
    s.show(lost);
    KvAnimeState& state = s.play();
    // Before any frame: the part's renderer holds the effect, a part without a file has none.
    const KvPartState* ps = state.partState(fx);
    ASSERT_NE(ps->effectRenderer, nullptr);
    EXPECT_GT(ps->effectRenderer->getEffectTimeLength(), 10);
    EXPECT_EQ(state.partState(lost)->effectRenderer, nullptr);

    // The first frame still seeds it with the seed the part keeps.
    fx->hasEffectSeed = true;
    fx->effectSeed = 77;
    EXPECT_EQ(s.at(5, fx).randomSeed, 77u);
    EXPECT_EQ(s.at(5, lost).effectRenderer, nullptr);
}
