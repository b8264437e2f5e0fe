#include <GL/glew.h>

#include "model/cell/cellmap.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/openglfbo.h"
#include "playback/opengl/opengltexture.h"
#include "playback/shader/openglshader.h"
#include "playback/shader/shadermng.h"

#include "drawtestsupport.h"
#include "statetestsupport.h"
#include "support/gltest.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

using statetest::Scene;
using K = KvAttributeKind;

namespace {

class GlStateCache : public kvtest::GlTest {
protected:
    void TearDown() override
    {
        KvGlState().setCaching(true);
        KvGlState().setGathering(true);
        kvtest::GlTest::TearDown();
    }

    // A part showing cell at (x, y), its other keys added by the caller.
    KvPart* part(Scene& s, const std::string& name, KvCell* cell, float x, float y)
    {
        return s.shownAt(name, cell, x, y);
    }

    // Two textures, filters and wraps that differ, every blend type, part and vertex
    // colours, uv animation, flips, alphas, a part without a cell and hidden parts between,
    // and a mask with parts inside and outside it.
    void varied(Scene& s)
    {
        quadrants.map->filterMode = KvTexFilterMode::nearlest;
        quadrants.map->wrapMode = KvTexWrapMode::repeat;
        sheet.map->filterMode = KvTexFilterMode::linear;
        sheet.map->wrapMode = KvTexWrapMode::mirror;
        KvCell* red = quadrants.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
        KvCell* whole = quadrants.cell("whole", KvPoint2(0, 0), KvPoint2(64, 64));
        KvCell* left = sheet.cell("left", KvPoint2(0, 0), KvPoint2(32, 32));
        KvCell* right = sheet.cell("right", KvPoint2(32, 0), KvPoint2(32, 32));
        const std::vector<KvCell*> cells{red, whole, left, right};

        KvPart* mask = s.add("mask", KvPartType::mask);
        s.show(mask);
        s.key(s.walk, mask, K::CELL, 0, KvCellAnime(whole));
        s.key(s.walk, mask, K::POSX, 0, 40.0f);
        s.key(s.walk, mask, K::MASK, 0, 200);

        for (int i = 0; i < 36; ++i) {
            const float x = float(i % 6) * 24 - 64, y = float(i / 6) * 22 - 56;
            KvPart* p = part(s, "p" + std::to_string(i), cells[size_t(i % 4)], x, y);
            p->alphaBlendType = static_cast<KvBlendType>(i % 12);
            // Runs of equal parts, broken by the odd ones.
            if (i % 5 == 1)
                s.key(s.walk, p, K::ALPH, 0, 0.6f);
            if (i % 7 == 2) {
                KvPartsColorAnime v;
                v.blendType = static_cast<KvBlendType>(i % 4);
                v.color = KvColorBlendValue(KvTColor<unsigned char>(20, 200, 90, 255), 0.5f);
                s.key(s.walk, p, K::PCOL, 0, v);
            }
            if (i % 7 == 4) {
                KvColorAnime v;
                v.blendType = static_cast<KvBlendType>(i % 4);
                v.target = KvColorBlendTarget::vertex;
                for (size_t c = 0; c < 4; ++c)
                    v.colors[c] = KvColorBlendValue(
                        KvTColor<unsigned char>(uint8_t(60 * c), 90, uint8_t(250 - 50 * c), 255),
                        0.25f * float(c + 1));
                s.key(s.walk, p, K::VCOL, 0, v);
            }
            if (i % 6 == 3) {
                s.key(s.walk, p, K::UVTX, 0, 0.25f);
                s.key(s.walk, p, K::UVRZ, 0, 30.0f);
                s.key(s.walk, p, K::UVSX, 0, 1.5f);
            }
            if (i % 8 == 5) {
                s.key(s.walk, p, K::FLPH, 0, true);
                s.key(s.walk, p, K::IFLV, 0, true);
            }
            if (i % 9 == 7)
                p->maskInfluence = false;
            if (i % 10 == 8)
                p->visibleInsideMask = true;
            if (i % 11 == 6)
                s.key(s.walk, p, K::HIDE, 0, true);
            if (i % 13 == 9)
                s.key(s.walk, p, K::ROTZ, 0, 20.0f);
        }
        part(s, "without a cell", nullptr, 0, 0);
    }

    drawtest::TexturedMap quadrants;
    drawtest::TexturedMap sheet{"cellmap/sheet.png"};
};

} // namespace

TEST_F(GlStateCache, AVariedFrameDrawsTheSamePixelsAsPartsThatSetTheirWholeState)
{
    ASSERT_TRUE(quadrants.ok && sheet.ok);
    Scene s;
    varied(s);
    KvAnimeState& state = s.play();
    state.update();
    struct Case {
        bool separateAlpha, withMasks, transparent;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.separateAlpha) + std::to_string(c.withMasks));
        auto draw = [&](bool caching) {
            KvGlState().setCaching(caching);
            KvOpenGLFBO fbo;
            fbo.transparent = c.transparent;
            fbo.CreateFrameBuffer(0, 0, 160, 160, 0, 0);
            fbo.Begin();
            // Twice into one target: the second frame starts from the state the first left.
            state.draw(1, c.separateAlpha, c.withMasks);
            state.draw(0.5f, c.separateAlpha, c.withMasks);
            fbo.End();
            fbo.CreateTBitmap();
            return fbo.image ? fbo.image->copy() : QImage();
        };
        const QImage whole = draw(false);
        const uint64_t before = KvGlState().calls();
        const QImage cached = draw(true);
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(drawtest::maxDifference(whole, cached), 0);
        // Something is drawn: not all one colour.
        EXPECT_NE(whole.pixel(80, 80), whole.pixel(2, 2));
        EXPECT_GT(KvGlState().calls(), before);
    }
}

TEST_F(GlStateCache, EqualPartsSetOnlyTheirArraysAndTheRunEndsAtRest)
{
    KvCell* red = quadrants.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
    auto callsFor = [&](int parts) {
        Scene s;
        for (int i = 0; i < parts; ++i)
            part(s, "p" + std::to_string(i), red, float(i), 0);
        KvAnimeState& state = s.play();
        state.update();
        KvOpenGLFBO fbo;
        fbo.CreateFrameBuffer(0, 0, 32, 32, 0, 0);
        fbo.Begin();
        const uint64_t before = KvGlState().calls();
        state.draw(1, false, false);
        const uint64_t made = KvGlState().calls() - before;
        // Back at rest, as after parts that reset their own state.
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0);
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE);
        fbo.End();
        return made;
    };
    // The first part finds the texture unit unknown, so the second sets texturing once more;
    // from then on each part points the vertex, colour and texture coordinate arrays at its
    // own and sets nothing else.
    KvGlState().setGathering(false);
    const uint64_t two = callsFor(2), ten = callsFor(10);
    EXPECT_EQ(ten - two, 8u * 3u);
    // Gathered, equal parts set nothing at all: they are drawn together at the run's end.
    KvGlState().setGathering(true);
    EXPECT_EQ(callsFor(10), callsFor(2));
    KvGlState().setCaching(false);
    EXPECT_GT(callsFor(10) - callsFor(2), 8u * 30u);
}

TEST_F(GlStateCache, OutsideARunEveryCallReachesOpenGLAndARunTrustsNothingBeforeIt)
{
    KvGlStateCache& gl = KvGlState();
    ASSERT_FALSE(gl.running());
    uint64_t before = gl.calls();
    gl.enable(GL_BLEND, true);
    gl.enable(GL_BLEND, true);
    EXPECT_EQ(gl.calls() - before, 2u);
    {
        KvGlDrawRun run;
        EXPECT_TRUE(gl.running());
        before = gl.calls();
        gl.enable(GL_BLEND, true);
        gl.enable(GL_BLEND, true);
        EXPECT_EQ(gl.calls() - before, 1u);
        // Changed behind the cache: the cache is told, and sets it again.
        glDisable(GL_BLEND);
        gl.forget();
        gl.enable(GL_BLEND, true);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        // The unit is made active only for a call that acts on it.
        gl.activeTexture(2);
        gl.activeTexture(0);
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0);
        {
            KvGlDrawRun nested;
            gl.enable(GL_BLEND, true);
        }
        EXPECT_TRUE(gl.running());
    }
    EXPECT_FALSE(gl.running());
    // A new run knows nothing of the last.
    glDisable(GL_BLEND);
    {
        KvGlDrawRun run;
        gl.enable(GL_BLEND, true);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
}

GLint g_boundWhenDrawn = -1;

TEST_F(GlStateCache, ATextureUploadedInARunComesAfterWhatIsPendingAndTheCacheBindsAgain)
{
    // A text part renders its text into a texture of its own while the parts are drawn.
    KvGlStateCache& gl = KvGlState();
    GLuint own = 0;
    glGenTextures(1, &own);
    QImage pixels(16, 16, QImage::Format_RGBA8888);
    pixels.fill(Qt::white);
    KvOpenGLImage image(&pixels);
    KvOpenGLTextureManager* textures = KvOpenGLTextureManager::instance();
    KvOpenGLTexture* uploaded = nullptr;
    {
        KvGlDrawRun run;
        gl.activeTexture(0);
        gl.bindTexture(own);
        gl.sync();
        g_boundWhenDrawn = -1;
        gl.pend([] { glGetIntegerv(GL_TEXTURE_BINDING_2D, &g_boundWhenDrawn); });
        uploaded = textures->newTexture(&image);
        uploaded->setGroup(1);
        textures->send(uploaded);
        EXPECT_EQ(g_boundWhenDrawn, GLint(own)) << "the gathered parts drew with their texture";
        ASSERT_NE(uploaded->glTexName(), own);
        gl.activeTexture(0);
        gl.bindTexture(own);
        gl.sync();
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, GLint(own)) << "the cache did not trust the binding the upload left";
    }
    textures->deleteTexture(uploaded);
    glDeleteTextures(1, &own);
}

TEST_F(GlStateCache, AProgramSetsAUniformOnlyWhenItsValuesChangeAndLooksNamesUpOnce)
{
    KVOpenGLProgramObject* program = KvShaderMng::GetSelf()->GetDefaultProgramObject();
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->Use(), 0);
    // Only the first element of an array reads back through its name.
    float args[16] = {1, 2, 3};
    EXPECT_TRUE(program->setUniform("kvArgs", args, 16));
    const GLint location = program->uniformLocation("kvArgs");
    ASSERT_GE(location, 0);
    float got = 0;
    glGetUniformfvARB(program->handle(), location, &got);
    EXPECT_EQ(got, 1.0f);
    // The same values again are not sent: a value set behind the program's back stays.
    const float other[16] = {9};
    glUniform1fvARB(location, 16, other);
    EXPECT_TRUE(program->setUniform("kvArgs", args, 16));
    glGetUniformfvARB(program->handle(), location, &got);
    EXPECT_EQ(got, 9.0f);
    args[0] = 5;
    EXPECT_TRUE(program->setUniform("kvArgs", args, 16));
    glGetUniformfvARB(program->handle(), location, &got);
    EXPECT_EQ(got, 5.0f);
    // A name the program lacks is no uniform to set, and is recorded once.
    EXPECT_FALSE(program->setUniform("noSuchUniform", args, 16));
    EXPECT_FALSE(program->setSampler("noSuchSampler", 1));
    EXPECT_EQ(program->missingNames().count("noSuchUniform"), 1u);
    glUseProgramObjectARB(0);
}

namespace {
int g_drawn = 0;
// What a pending draw sees: the colour mask and stencil function at the time it draws.
GLboolean g_maskSeen = GL_FALSE;
GLint g_funcSeen = 0;
void pendingDraw()
{
    ++g_drawn;
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    g_maskSeen = mask[0];
    glGetIntegerv(GL_STENCIL_FUNC, &g_funcSeen);
}
} // namespace

// A pending draw is made before the first call the cache lets through, with the state it was
// pended under; calls that change nothing, including the colour mask and stencil, leave it
// pending; the run's end draws it.
TEST_F(GlStateCache, WhatIsPendingIsDrawnBeforeAnyCallGoesThroughAndAtTheRunsEnd)
{
    KvGlStateCache& gl = KvGlState();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"colour mask", [&] { gl.colourMask(false); }},
        {"stencil function", [&] { gl.stencilFunc(GL_EQUAL, 1, 1); }},
        {"stencil operation", [&] { gl.stencilOp(GL_KEEP, GL_KEEP, GL_INCR); }},
        {"blend", [&] { gl.blendFunc(GL_ONE, GL_ONE); }},
        {"texture", [&] { gl.bindTexture(0); }},
        {"forget", [&] { gl.forget(); }},
        {"asked for", [&] { gl.drawPending(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvGlDrawRun run;
        gl.colourMask(true);
        gl.stencilFunc(GL_ALWAYS, 1, ~0u);
        gl.stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.activeTexture(0);
        gl.bindTexture(quadrants.textureName());
        g_drawn = 0;
        gl.pend(&pendingDraw);
        gl.colourMask(true);
        gl.stencilFunc(GL_ALWAYS, 1, ~0u);
        gl.stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.bindTexture(quadrants.textureName());
        EXPECT_EQ(g_drawn, 0);
        c.change();
        EXPECT_EQ(g_drawn, 1);
        EXPECT_FALSE(gl.pending());
        EXPECT_EQ(g_maskSeen, GL_TRUE);
        EXPECT_EQ(g_funcSeen, GL_ALWAYS);
    }
    {
        KvGlDrawRun run;
        g_drawn = 0;
        gl.pend(&pendingDraw);
    }
    EXPECT_EQ(g_drawn, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}
