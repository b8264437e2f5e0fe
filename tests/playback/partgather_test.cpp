#include <GL/glew.h>

#include "model/cell/cellmap.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/openglfbo.h"
#include "playback/state/partgather.h"

#include "drawtestsupport.h"
#include "statetestsupport.h"
#include "support/gltest.h"

#include <functional>
#include <string>
#include <vector>

using statetest::Scene;
using K = KvAttributeKind;

namespace {

class PartGather : public kvtest::GlTest {
protected:
    void TearDown() override
    {
        KvGlState().setGathering(true);
        kvtest::GlTest::TearDown();
    }

    // The state drawn twice into one transparent target, gathered or part by part, with
    // the gathered draw calls it made.
    struct Drawn {
        QImage image;
        unsigned long long draws = 0, quads = 0, plainDraws = 0;
    };
    Drawn draw(KvAnimeState& state, bool gathering)
    {
        KvGlState().setGathering(gathering);
        const KvGatherCounts before = KvGatheredCounts();
        KvOpenGLFBO fbo;
        fbo.transparent = true;
        fbo.CreateFrameBuffer(0, 0, 160, 160, 0, 0);
        fbo.Begin();
        state.draw(1, false, false);
        state.draw(0.75f, true, false);
        fbo.End();
        fbo.CreateTBitmap();
        const KvGatherCounts after = KvGatheredCounts();
        KvGlState().setGathering(true);
        return {fbo.image ? fbo.image->copy() : QImage(), after.draws - before.draws,
                after.quads - before.quads, after.plainDraws - before.plainDraws};
    }

    drawtest::TexturedMap quadrants;
    drawtest::TexturedMap sheet{"cellmap/sheet.png"};
};

} // namespace

// Rotations, scales, flips, fractional places, uv animation, part and vertex colours and
// alphas, with runs of equal texture and blend broken by other textures and blend types:
// gathered, the read-back is the one of drawing every part alone, to the byte.
TEST_F(PartGather, AVariedSceneReadsBackTheSameBytesGatheredAsPartByPart)
{
    ASSERT_TRUE(quadrants.ok && sheet.ok);
    sheet.map->filterMode = KvTexFilterMode::linear;
    KvCell* red = quadrants.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
    KvCell* whole = quadrants.cell("whole", KvPoint2(0, 0), KvPoint2(64, 64));
    KvCell* left = sheet.cell("left", KvPoint2(0, 0), KvPoint2(32, 32));
    Scene s;
    for (int i = 0; i < 96; ++i) {
        // Runs of eight on one texture and blend type, then the other texture.
        const int run = i / 8;
        KvCell* cell = run % 3 == 2 ? left : run % 3 == 1 ? whole : red;
        const float x = float(i % 12) * 12.37f - 70.5f, y = float(i / 12) * 17.61f - 66.25f;
        KvPart* p = s.shownAt("p" + std::to_string(i), cell, x, y);
        p->alphaBlendType = run % 4 == 3 ? KvBlendType::add : KvBlendType::mix;
        s.key(s.walk, p, K::ROTZ, 0, float(i * 23 % 360) + 0.3f);
        s.key(s.walk, p, K::SCLX, 0, 0.4f + float(i % 5) * 0.17f);
        s.key(s.walk, p, K::SCLY, 0, i % 7 == 3 ? -0.8f : 0.55f + float(i % 3) * 0.21f);
        if (i % 4 == 1)
            s.key(s.walk, p, K::ALPH, 0, 0.35f + float(i % 6) * 0.1f);
        if (i % 6 == 2)
            s.key(s.walk, p, K::FLPH, 0, true);
        if (i % 9 == 4)
            s.key(s.walk, p, K::FLPV, 0, true);
        if (i % 5 == 3)
            s.key(s.walk, p, K::IFLH, 0, true);
        if (i % 5 == 0) {
            s.key(s.walk, p, K::UVTX, 0, 0.125f + float(i % 3) * 0.01f);
            s.key(s.walk, p, K::UVTY, 0, -0.07f);
            s.key(s.walk, p, K::UVRZ, 0, float(i % 4) * 17.5f);
            s.key(s.walk, p, K::UVSX, 0, 1.25f);
            s.key(s.walk, p, K::UVSY, 0, 0.8f);
        }
        if (i % 7 == 2) {
            KvPartsColorAnime v;
            v.blendType = static_cast<KvBlendType>(i % 4);
            v.color = KvColorBlendValue(KvTColor<unsigned char>(20, 200, 90, 255), 0.5f);
            s.key(s.walk, p, K::PCOL, 0, v);
        }
        if (i % 7 == 5) {
            KvColorAnime v;
            v.blendType = static_cast<KvBlendType>(i % 4);
            v.target = KvColorBlendTarget::vertex;
            for (size_t c = 0; c < 4; ++c)
                v.colors[c] = KvColorBlendValue(
                    KvTColor<unsigned char>(uint8_t(60 * c), 90, uint8_t(250 - 50 * c), 200),
                    0.25f * float(c + 1));
            s.key(s.walk, p, K::VCOL, 0, v);
        }
    }
    KvAnimeState& state = s.play();
    state.update();
    const Drawn alone = draw(state, false);
    const Drawn gathered = draw(state, true);
    ASSERT_FALSE(alone.image.isNull());
    EXPECT_EQ(alone.draws, 0u);
    EXPECT_TRUE(gathered.image == alone.image);
    EXPECT_EQ(drawtest::maxDifference(gathered.image, alone.image), 0);
    // Something is drawn, and most parts were drawn together.
    EXPECT_NE(alone.image.pixel(80, 80), alone.image.pixel(1, 1));
    EXPECT_GT(gathered.quads, 2u * 60u);
    EXPECT_LT(gathered.draws, gathered.quads / 3);
    // By the program without the mask-drawing and composite steps.
    EXPECT_EQ(gathered.plainDraws, gathered.draws);
}

// A part whose state differs between equal parts ends the run before it: the parts before
// are drawn with the state they were gathered under, and the picture does not change.
TEST_F(PartGather, APartOfOtherStateBetweenEqualPartsBreaksTheRunAndKeepsTheBytes)
{
    ASSERT_TRUE(quadrants.ok && sheet.ok);
    KvCell* red = quadrants.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
    KvCell* whole = quadrants.cell("whole", KvPoint2(0, 0), KvPoint2(64, 64));
    KvCell* left = sheet.cell("left", KvPoint2(0, 0), KvPoint2(32, 32));
    struct Case {
        const char* name;
        // Sets up the seventh part, or (before) adds a part ahead of it.
        std::function<void(Scene&, KvPart*)> make;
        bool before;
        KvCell* cell;
    };
    const std::vector<Case> cases{
        {"another blend type", [](Scene&, KvPart* p) { p->alphaBlendType = KvBlendType::mul; },
         false, red},
        {"a shader-blended type",
         [](Scene&, KvPart* p) { p->alphaBlendType = KvBlendType::screen2; }, false, red},
        {"another texture", [](Scene&, KvPart*) {}, false, left},
        {"vertex deformation",
         [](Scene& s, KvPart* p) {
             KvVertexAnime v;
             v.offsets[1] = KvVector2(6.5f, -3.25f);
             s.key(s.walk, p, K::VERT, 0, v);
         },
         false, red},
        {"a mask",
         [whole](Scene& s, KvPart*) {
             KvPart* mask = s.add("mask", KvPartType::mask);
             s.show(mask);
             s.key(s.walk, mask, K::CELL, 0, KvCellAnime(whole));
             s.key(s.walk, mask, K::POSX, 0, 10.0f);
             s.key(s.walk, mask, K::MASK, 0, 200);
         },
         true, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = [&](Scene& s, bool breaker) {
            for (int i = 0; i < 13; ++i) {
                const bool odd = i == 6 && breaker;
                if (odd && c.before)
                    c.make(s, nullptr);
                KvPart* p = s.shownAt("p" + std::to_string(i), odd ? c.cell : red,
                                 float(i) * 9.5f - 60, float(i % 4) * 7.25f);
                s.key(s.walk, p, K::ROTZ, 0, float(i) * 11.0f);
                if (odd && !c.before)
                    c.make(s, p);
            }
        };
        Scene plain, broken;
        scene(plain, false);
        scene(broken, true);
        KvAnimeState& plainState = plain.play();
        plainState.update();
        KvAnimeState& brokenState = broken.play();
        brokenState.update();
        const Drawn unbroken = draw(plainState, true);
        const Drawn alone = draw(brokenState, false);
        const Drawn gathered = draw(brokenState, true);
        ASSERT_FALSE(alone.image.isNull());
        EXPECT_EQ(drawtest::maxDifference(gathered.image, alone.image), 0);
        // The run was broken: more calls than for the same parts without the odd one.
        EXPECT_GT(gathered.draws, unbroken.draws);
        EXPECT_GE(gathered.quads, 2u * 10u);
    }
}

// Parts drawn together draw no mask and blend with no composite mode: they are drawn by the
// plain variant of the program, which leaves those steps out, and the parts of a composite
// mode are drawn alone. Either way the bytes are those of every part drawn alone.
TEST_F(PartGather, PartsDrawnTogetherAreDrawnByThePlainProgram)
{
    ASSERT_TRUE(quadrants.ok);
    KvCell* whole = quadrants.cell("whole", KvPoint2(0, 0), KvPoint2(64, 64));
    struct Case {
        KvBlendType blend;
        bool together;
    };
    const std::vector<Case> cases{{KvBlendType::mix, true},      {KvBlendType::add, true},
                                  {KvBlendType::mul, true},      {KvBlendType::mul2, false},
                                  {KvBlendType::screen2, false}, {KvBlendType::overlay2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.blend));
        Scene s;
        for (int i = 0; i < 12; ++i) {
            KvPart* p = s.shownAt("p" + std::to_string(i), whole, float(i) * 9.5f - 50, float(i % 3) * 11.0f);
            p->alphaBlendType = c.blend;
            s.key(s.walk, p, K::ROTZ, 0, float(i) * 13.0f);
            if (i % 3 == 1)
                s.key(s.walk, p, K::ALPH, 0, 0.6f);
        }
        KvAnimeState& state = s.play();
        state.update();
        const Drawn alone = draw(state, false);
        const Drawn gathered = draw(state, true);
        ASSERT_FALSE(alone.image.isNull());
        EXPECT_EQ(drawtest::maxDifference(gathered.image, alone.image), 0);
        EXPECT_NE(alone.image.pixel(80, 80), alone.image.pixel(1, 1));
        EXPECT_EQ(gathered.draws > 0, c.together);
        EXPECT_EQ(gathered.plainDraws, gathered.draws);
    }
}
