/*
 * Draws small keyed scenes through a real OpenGL context and checks three kinds of result: pixels
 * read back, GL state left behind, and the vertex colours and shader arguments kept by the part
 * state. The usual path is to key parts in a Scene, play and update it into a KvAnimeState, draw
 * that into an offscreen target and then look at the outcome. Shader arguments, the default
 * program, the draw call statistic and the layout view options are shared beyond one scene, so
 * they are read right after the draw they belong to, or reset and restored around it.
 */
#include <GL/glew.h>

#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/opengl/offscreen.h"
#include "playback/shader/openglshader.h"
#include "playback/shader/shadermng.h"
#include "playback/state/drawcallstats.h"

#include "drawtestsupport.h"
#include "statetestsupport.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <array>
#include <string>
#include <vector>

using statetest::ProjectScope;
using statetest::Scene;
using K = KvAttributeKind;

namespace {

using Rgba = std::array<int, 4>;
// Colours as read back, in red, green, blue, alpha order. The first four are the quadrants of the
// test texture from left-top to right-bottom, and kNone is a pixel nothing was drawn to.
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kNone{0, 0, 0, 0};

Rgba at(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
}

class PartDraw : public kvtest::GlTest {
protected:
    // A shown normal part drawing the whole quadrants texture, 64x64 around its position.
    KvPart* quad(const std::string& name, float x = 0, KvPartType type = KvPartType::normal)
    {
        KvPart* p = s.add(name, type);
        s.show(p);
        // Keys go on s.walk at frame 0, the frame evaluate() shows. A position key is added only
        // for a nonzero x, so a part left at 0 has no POSX key at all.
        s.key(s.walk, p, K::CELL, 0, KvCellAnime(whole));
        if (x != 0)
            s.key(s.walk, p, K::POSX, 0, x);
        return p;
    }
    // A green mask at x -64..0 (writing where its cell is opaque), then a red part at
    // -16..48; both 64x64. Returns the part.
    KvPart* maskAndPart()
    {
        // Each cell is one 32x32 quadrant of the texture, and the scale keys of 2 below bring it
        // to 64x64. With a picture 128 wide and its centre at x 64, the mask covers pixels 0..64
        // and the part 48..112, so they overlap in 48..64.
        KvCell* red = map.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
        KvCell* green = map.cell("green", KvPoint2(32, 0), KvPoint2(32, 32));
        KvPart* mask = s.add("mask", KvPartType::mask);
        s.show(mask);
        s.key(s.walk, mask, K::CELL, 0, KvCellAnime(green));
        s.key(s.walk, mask, K::POSX, 0, -32.0f);
        s.key(s.walk, mask, K::MASK, 0, 255);
        // Added after the mask, since a mask acts on the parts drawn after it.
        KvPart* p = s.add("p");
        s.show(p);
        s.key(s.walk, p, K::CELL, 0, KvCellAnime(red));
        s.key(s.walk, p, K::POSX, 0, 16.0f);
        for (KvPart* part : {mask, p}) {
            s.key(s.walk, part, K::SCLX, 0, 2.0f);
            s.key(s.walk, part, K::SCLY, 0, 2.0f);
        }
        return p;
    }
    // A shown part of scene drawing the whole texture at half opacity.
    KvPart* halfOpaque(Scene& scene)
    {
        KvPart* p = scene.add("p");
        scene.show(p);
        scene.key(scene.walk, p, K::CELL, 0, KvCellAnime(whole));
        // The half alpha tells the draw alpha apart from the colour's own alpha of 1 in the vertex
        // colours.
        scene.key(scene.walk, p, K::ALPH, 0, 0.5f);
        return p;
    }
    // Plays the fixture's scene at frame 0 and brings it up to date for a draw. Call it once the
    // keys and part fields of the case are set; tests that change them in a loop call it again
    // each round.
    KvAnimeState& evaluate()
    {
        KvAnimeState& state = s.play();
        state.currentFrame = 0;
        state.update();
        return state;
    }

    // The map outlives the scene, whose keys refer to its cells.
    drawtest::TexturedMap map;
    // Members are initialised in the order they are declared, so the map already exists when this
    // cell is made from it.
    KvCell* whole = map.cell("whole", KvPoint2(0, 0), KvPoint2(64, 64));
    Scene s;
};

// Keeps the layout view's mask switches and puts them back.
struct MaskOptions {
    // The option pointer is declared before the two switches and so is set first, which lets their
    // initialisers read through it.
    MaskOptions() : option(KvOption::getInstance()), disp(option->layoutViewSettings.maskDisp),
                    outline(option->layoutViewSettings.showOutline) {}
    // Runs on each way out of a test, including the early return of a failed ASSERT, so a changed
    // switch does not reach the next test.
    ~MaskOptions()
    {
        option->layoutViewSettings.maskDisp = disp;
        option->layoutViewSettings.showOutline = outline;
    }
    KvOption* option;
    bool disp, outline;
};

} // namespace

TEST_F(PartDraw, FlipsTurnTheCellAndBothTogetherTurnItHalfRound)
{
    ASSERT_TRUE(map.ok);
    struct Case {
        bool h, v;
        Rgba tl, tr, bl, br;
    };
    // Each row gives the expected colours left-top, right-top, left-bottom, right-bottom. A
    // horizontal flip swaps the columns, a vertical one the rows, and both together exchange the
    // diagonals.
    for (const Case& c : std::vector<Case>{{false, false, kRed, kGreen, kBlue, kWhite},
                                           {true, false, kGreen, kRed, kWhite, kBlue},
                                           {false, true, kBlue, kWhite, kRed, kGreen},
                                           {true, true, kWhite, kBlue, kGreen, kRed}}) {
        SCOPED_TRACE(testing::Message() << "flipH " << c.h << " flipV " << c.v);
        Scene local;
        KvPart* p = local.add("p");
        local.show(p);
        local.key(local.walk, p, K::CELL, 0, KvCellAnime(whole));
        local.key(local.walk, p, K::FLPH, 0, c.h);
        local.key(local.walk, p, K::FLPV, 0, c.v);
        KvAnimeState& state = local.play();
        state.update();
        const QImage image = drawtest::capture(state, 128, 128);
        // The part is centred in the 128x128 picture and covers 32..96 both ways, so 40 and 88 lie
        // well inside its quadrants, away from the edges. The point at x 20 lies outside and has
        // to stay empty.
        EXPECT_EQ(at(image, 40, 40), c.tl);
        EXPECT_EQ(at(image, 88, 40), c.tr);
        EXPECT_EQ(at(image, 40, 88), c.bl);
        EXPECT_EQ(at(image, 88, 88), c.br);
        EXPECT_EQ(at(image, 20, 64), kNone);
        // The right-bottom texture coordinate sits on the left-top vertex when both flip.
        const KvPartState& ps = *state.partState(p);
        // The index into the cell's uvs runs left-top 0, right-top 1, left-bottom 2, right-bottom
        // 3. A horizontal flip alone puts corner 1 on the left-top vertex, a vertical one corner
        // 2, and both put corner 3 there.
        const int lt = c.h && c.v ? 3 : c.h ? 1 : c.v ? 2 : 0;
        EXPECT_FLOAT_EQ(ps.vertexUVs[0][0], whole->uvs[size_t(lt)].x);
        EXPECT_FLOAT_EQ(ps.vertexUVs[0][1], whole->uvs[size_t(lt)].y);
    }
}

TEST_F(PartDraw, WrapAndFilterModesShowInThePicture)
{
    // The texture moved by three quarters: u runs from 0.75 to 1.75 across the part.
    KvPart* p = quad("p");
    s.key(s.walk, p, K::UVTX, 0, 0.75f);
    map.map->overrideTexSettings = true;
    struct Case {
        KvTexWrapMode mode;
        Rgba at72, at88;
    };
    // Pixel 72 has u = 40.5 / 64 + 0.75 = 1.38 and pixel 88 has u = 1.63. Repeat takes them to
    // 0.38 (red) and 0.63 (green), mirror to 0.62 (green) and 0.37 (red), and clamp holds both at
    // the green right edge. The invalid mode is expected to look like clamp.
    for (const Case& c : std::vector<Case>{{KvTexWrapMode::repeat, kRed, kGreen},
                                           {KvTexWrapMode::clamp, kGreen, kGreen},
                                           {KvTexWrapMode::invalid, kGreen, kGreen},
                                           {KvTexWrapMode::mirror, kGreen, kRed}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        map.map->wrapMode = c.mode;
        map.map->filterMode = KvTexFilterMode::nearlest;
        const QImage image = drawtest::capture(evaluate(), 128, 128);
        EXPECT_EQ(at(image, 72, 40), c.at72);
        EXPECT_EQ(at(image, 88, 40), c.at88);
    }

    // Zoomed into the middle: nearest keeps the texels' colours, linear mixes them.
    Scene zoom;
    KvPart* z = zoom.add("z");
    zoom.show(z);
    zoom.key(zoom.walk, z, K::CELL, 0, KvCellAnime(whole));
    // A uv scale of 0.125 leaves 8 of the 64 texels across the part's 64 pixels, so each texel is
    // 8 pixels wide and the border between red and green falls between pixels 63 and 64.
    zoom.key(zoom.walk, z, K::UVSX, 0, 0.125f);
    zoom.key(zoom.walk, z, K::UVSY, 0, 0.125f);
    KvAnimeState& state = zoom.play();
    state.update();
    map.map->wrapMode = KvTexWrapMode::clamp;
    // The modes are changed after update() and the same state is drawn twice, so this also relies
    // on the draw reading them from the map each time.
    map.map->filterMode = KvTexFilterMode::nearlest;
    QImage image = drawtest::capture(state, 128, 128);
    EXPECT_EQ(at(image, 63, 40), kRed);
    EXPECT_EQ(at(image, 64, 40), kGreen);
    map.map->filterMode = KvTexFilterMode::linear;
    image = drawtest::capture(state, 128, 128);
    // Pixel 63 samples at texel position 31.94, between the texel centres 31.5 and 32.5. Green
    // therefore weighs about 0.44, or 112 of 255, well over the bound of 40, and red at pixel 64
    // is the same by symmetry.
    EXPECT_GT(at(image, 63, 40)[1], 40);
    EXPECT_GT(at(image, 64, 40)[0], 40);
}

namespace {
// Mask at x -64..0, the part at -16..48, drawn after it.
struct MaskCase {
    const char* name;
    bool maskDisp;
    bool influence;
    bool inside;
    // Expected colours at x 24, 56 and 88: under the mask alone, where mask and part overlap, and
    // under the part alone.
    Rgba maskArea, overlap, partOnly;
};

const std::vector<MaskCase> kMaskCases{
    // The mask clips the part where it lies and itself stays invisible.
    {"clips", true, true, false, kNone, kNone, kRed},
    {"shows inside", true, true, true, kNone, kRed, kNone},
    {"no influence", true, false, false, kNone, kRed, kRed},
    // Without mask display it draws as a plain part.
    {"maskDisp off", false, true, false, kGreen, kRed, kRed},
};
} // namespace

TEST_F(PartDraw, AMaskClipsThePartsAfterItInCaptureTargetsAndTextureBuffers)
{
    // Declared first, so the switches that the loop overwrites are put back even when the ASSERT
    // below ends the test early.
    MaskOptions options;
    KvPart* p = maskAndPart();

    KvOpenGLOffscreenMng& mng = *KvOpenGLOffscreenMng::GetSelf();
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        options.option->layoutViewSettings.maskDisp = c.maskDisp;
        p->maskInfluence = c.influence;
        p->visibleInsideMask = c.inside;
        KvAnimeState& state = evaluate();
        const QImage image = drawtest::capture(state, 128, 64);
        // At height 64 both shapes fill the picture from top to bottom, so one row is enough. x
        // 120 lies right of the part's end at 112 and stays empty in each case.
        EXPECT_EQ(at(image, 24, 32), c.maskArea);
        EXPECT_EQ(at(image, 56, 32), c.overlap);
        EXPECT_EQ(at(image, 88, 32), c.partOnly);
        EXPECT_EQ(at(image, 120, 32), kNone);

        // The same through a texture buffer of the offscreen registry.
        const int fb = mng.CreateFrameBuffer();
        const int tb = mng.CreateTextureBuffer(128, 64, 0, 0);
        std::vector<unsigned char> pixels;
        // The lambda captures nothing; the vector travels through the context pointer instead. It
        // copies the w * h * 4 bytes into the vector, so they can be read after the buffers are
        // deleted.
        mng.SetCaptureEvent(tb, &pixels, [](void* context, const char* data, int w, int h) {
            static_cast<std::vector<unsigned char>*>(context)->assign(data, data + w * h * 4);
        });
        mng.Attach(fb, tb, true, KvTColor<unsigned char>(0, 0, 0, 0));
        state.draw(1, false, false);
        // Colour writes are on again for whatever draws next.
        GLboolean writes[4] = {};
        // A mask can be written with colour output switched off. If the switch stayed off, later
        // draws and clears would leave the target's colours untouched, so all four channels are
        // checked while the buffer is still attached.
        glGetBooleanv(GL_COLOR_WRITEMASK, writes);
        EXPECT_TRUE(writes[0] && writes[1] && writes[2] && writes[3]);
        mng.Detach(fb, tb);
        // The callback points at a local vector, so it is taken off before the buffer is deleted
        // and the vector goes out of scope.
        mng.SetCaptureEvent(tb, nullptr, nullptr);
        mng.DeleteTextureBuffer(tb);
        mng.DeleteFrameBuffer(fb);
        // Stops here when no pixels or too few arrived, since texel() below indexes the vector
        // without a bounds check.
        ASSERT_EQ(pixels.size(), size_t(128 * 64 * 4));
        // Reads one RGBA texel from the tightly packed rows, 128 texels each. Row 32 gives the
        // same answer whether rows are stored from the top or from the bottom, as the shapes fill
        // the whole height.
        auto texel = [&](int x, int row) {
            const unsigned char* q = pixels.data() + (row * 128 + x) * 4;
            return Rgba{q[0], q[1], q[2], q[3]};
        };
        EXPECT_EQ(texel(24, 32), c.maskArea);
        EXPECT_EQ(texel(56, 32), c.overlap);
        EXPECT_EQ(texel(88, 32), c.partOnly);
    }
}

TEST_F(PartDraw, PartColourAndColourBlendGiveTheirShaderArgumentsAndCombiner)
{
    struct Case {
        const char* name;
        K kind;
        KvBlendType type;
        float rate;
        std::array<float, 4> varg;
    };
    for (const Case& c : std::vector<Case>{
             {"PCOL mix 0.3", K::PCOL, KvBlendType::mix, 0.3f, {0.7f, 0.3f, 0, 0}},
             {"PCOL mul", K::PCOL, KvBlendType::mul, 0.5f, {0, 1, 1, 0}},
             {"VCOL mul 0.5", K::VCOL, KvBlendType::mul, 0.5f, {0.5f, 0.5f, 1, 0}},
             {"VCOL sub 0.4", K::VCOL, KvBlendType::sub, 0.4f, {1, -0.4f, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        Scene local;
        KvPart* p = halfOpaque(local);
        // Part colour and vertex colour keys hold different value types, so each kind builds its
        // own, though both carry the same red and a rate.
        if (c.kind == K::PCOL) {
            KvPartsColorAnime v;
            v.blendType = c.type;
            v.color = KvColorBlendValue(KvTColor<unsigned char>(255, 0, 0, 255), c.rate);
            local.key(local.walk, p, K::PCOL, 0, v);
        } else {
            KvColorAnime v;
            v.blendType = c.type;
            v.color = KvColorBlendValue(KvTColor<unsigned char>(255, 0, 0, 255), c.rate);
            local.key(local.walk, p, K::VCOL, 0, v);
        }
        KvAnimeState& state = local.play();
        state.update();
        const QImage image = drawtest::capture(state, 128, 128);
        // The loop reads 5 entries of 4 floats, 20 in all, so the capacity has to be checked
        // before the pointer is used.
        ASSERT_GE(KvPartState::shaderArgsCapacity(), 5);
        // These arguments are static, not held per part, so they have to be read before another
        // part is drawn. All five entries are expected to hold the same four values: for mix at
        // 0.3 the texture's share 0.7, then the colour's share 0.3.
        const float* args = KvPartState::shaderArgs();
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_FLOAT_EQ(args[i * 4 + k], c.varg[size_t(k)]) << "entry " << i;
        const KvPartState& ps = *state.partState(p);
        EXPECT_TRUE(ps.defaultShaderInUse);
        // The default program reads these arguments; the rest it may lack (its compiler drops
        // what it never reads), which is recorded and no error.
        KVOpenGLProgramObject* program = KvShaderMng::GetSelf()->GetDefaultProgramObject();
        // missingNames() holds names that were looked up and not found, so a zero count after the
        // draw means none of these lookups failed.
        for (const char* name : {"varg", "args", "kvArgs", "kvBuf1", "kvBuf2"})
            EXPECT_EQ(program->missingNames().count(name), 0u) << name;
        // The vertex alphas carry the draw alpha.
        for (const auto& colour : ps.vertexColors)
            EXPECT_FLOAT_EQ(colour[3], 0.5f);
        if (c.type == KvBlendType::mix) {
            // The fixed-function combiner: the whole colour's rate decides the mix.
            GLint rgb = 0, source2 = 0;
            GLfloat constant[4] = {};
            glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &rgb);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_SOURCE2_RGB, &source2);
            glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
            EXPECT_EQ(rgb, GL_INTERPOLATE);
            EXPECT_EQ(source2, GL_CONSTANT);
            EXPECT_NEAR(constant[3], 0.3f, 1e-6);
            // Texel x 0.7 + red x 0.3 at half opacity over nothing; without separate alpha
            // factors the target's alpha takes the source alpha squared.
            const Rgba onWhite = at(image, 88, 88);
            // The texel here is white. Red gives (0.7 + 0.3) x 0.5 x 255 = 127.5, green and blue
            // 0.7 x 0.5 x 255 = 89.25, and alpha 0.5 x 0.5 x 255 = 63.75; the tolerance of 1
            // allows for rounding either way.
            EXPECT_NEAR(onWhite[0], 128, 1);
            EXPECT_NEAR(onWhite[1], 89, 1);
            EXPECT_NEAR(onWhite[2], 89, 1);
            EXPECT_NEAR(onWhite[3], 64, 1);
        }
    }
}

TEST_F(PartDraw, WithoutAProgramTheColourBlendGoesThroughTheCombiner)
{
    // A cell key without a cell: no texture and no program.
    KvPart* p = s.add("p");
    s.show(p);
    s.key(s.walk, p, K::CELL, 0, KvCellAnime());
    KvColorAnime v;
    v.blendType = KvBlendType::mul;
    // Multiplying by red at rate 0.25 gives 0.75 + 0.25 x channel: 1 for red and 0.75 for green
    // and blue, the vertex colour expected below. Full alpha stays 1.
    v.color = KvColorBlendValue(KvTColor<unsigned char>(255, 0, 0, 255), 0.25f);
    s.key(s.walk, p, K::VCOL, 0, v);
    KvAnimeState& state = evaluate();
    drawtest::capture(state, 32, 32);
    const KvPartState& ps = *state.partState(p);
    // An empty cell does not make the part skipped: it still goes through the draw, and that is
    // what sets the combiner read below.
    EXPECT_FALSE(ps.notDrawn);
    EXPECT_EQ(std::vector<float>(ps.vertexColors[0], ps.vertexColors[0] + 4),
              (std::vector<float>{1, 0.75f, 0.75f, 1}));
    GLint rgb = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &rgb);
    EXPECT_EQ(rgb, GL_MODULATE);
}

TEST_F(PartDraw, DrawCallsCountDrawnPartsAndTheStatisticTheirTextureRuns)
{
    // At -32 and 32 the two parts lie side by side and fill the 128x64 picture.
    quad("a", -32);
    quad("b", 32);
    KvPart* none = s.add("none"); // no cell keys: neither drawn nor counted
    s.show(none);
    // The statistic is shared by all states, so counts from earlier draws have to be cleared
    // first. The state's own drawCallCount is a separate number: it counts parts, here 2, where
    // the statistic counts batches, here 1.
    KvAnimeCtrlUty::DrawCallCountReset();
    KvAnimeState& state = evaluate();
    drawtest::capture(state, 128, 64);
    EXPECT_EQ(state.drawCallCount, 2);
    // Both use one texture with one render state: one batch.
    EXPECT_EQ(KvAnimeCtrlUty::GetDrawCallCount(), 1);
    EXPECT_EQ(KvAnimeCtrlUty::lastDrawCallStats().textureName, int(map.textureName()));
    KvAnimeCtrlUty::DrawCallCountReset();
}

TEST_F(PartDraw, AnInstanceAtTheNestingLimitDrawsAndCountsNothing)
{
    ProjectScope scope;
    KvAnimePack* pack = scope.addPack("hero");
    KvAnimePack* prop = scope.addPack("prop");
    // The prop pack gets an animation "run" with one visible part, which the instance in hero
    // refers to by pack and animation name. Both names have to match, or the instance has nothing
    // to play.
    prop->createAnimeNonUndo("Setup", true, true);
    KvAnimation* run = prop->createAnimeNonUndo("run", true, false);
    auto* runner = new KvPart;
    runner->setName("runner");
    runner->type = KvPartType::normal;
    prop->model()->addPart(nullptr, runner, KvNodeOffset::cbtm);
    Scene outer(pack);
    outer.key(run, runner, K::HIDE, 0, false);
    outer.key(run, runner, K::CELL, 0, KvCellAnime(whole));
    KvPart* inst = outer.add("inst", KvPartType::instance);
    inst->refAnimePack = "prop";
    inst->refAnime = "run";
    outer.show(inst);
    KvAnimeState& state = outer.play();
    state.update();
    KvPartState& ps = *state.partState(inst);
    // The child state exists only after the outer update has resolved the reference, and it is
    // used through this pointer right away.
    ASSERT_NE(ps.refAnimeState, nullptr);
    // The child runs through its own update here.
    ps.refAnimeState->update();

    statetest::ClockHost host;
    // The host is declared before this scope and so is still alive when the scope is destroyed.
    statetest::SlotScope<IKvPlaybackHost> hostScope(KvSetPlaybackHost, &host);
    host.SetInstanceStack(0);
    QImage image = drawtest::capture(state, 128, 128);
    EXPECT_EQ(at(image, 40, 40), kRed);
    EXPECT_EQ(state.drawCallCount, 1);
    // The depth is back at its start value, so whatever the nested draw adds to it is taken off
    // again. A leftover would bring later draws closer to the limit.
    EXPECT_EQ(host.GetInstanceStack(), 0);

    // The limit comes from the project's settings, so the test holds for whatever value they have.
    // At that depth the same state, not updated again, draws no pixel and counts no part.
    host.SetInstanceStack(scope.project->settings().instanceStackMax);
    image = drawtest::capture(state, 128, 128);
    EXPECT_EQ(at(image, 40, 40), kNone);
    EXPECT_EQ(state.drawCallCount, 0);
    host.SetInstanceStack(0);
}

TEST_F(PartDraw, BlendFunctionsFollowTheBlendTypeAndShaderBlendsLeaveThemAlone)
{
    struct Case {
        KvBlendType type;
        bool separate;
        GLint srcRgb, dstRgb, srcAlpha, dstAlpha;
    };
    // Rows without separate alpha use the same factors for colour and alpha. Those with it expect
    // one and one minus source alpha for alpha, whatever the blend type.
    const GLint kOne = GL_ONE, kInv = GL_ONE_MINUS_SRC_ALPHA;
    for (const Case& c : std::vector<Case>{
             {KvBlendType::mix, false, GL_SRC_ALPHA, kInv, GL_SRC_ALPHA, kInv},
             {KvBlendType::mix, true, GL_SRC_ALPHA, kInv, kOne, kInv},
             {KvBlendType::mul, true, GL_ZERO, GL_SRC_COLOR, kOne, kInv},
             {KvBlendType::add, false, GL_SRC_ALPHA, kOne, GL_SRC_ALPHA, kOne},
             {KvBlendType::sub, true, GL_SRC_ALPHA, kOne, kOne, kInv},
             {KvBlendType::mulalpha, false, GL_DST_COLOR, kInv, GL_DST_COLOR, kInv},
             {KvBlendType::screen, false, GL_ONE_MINUS_DST_COLOR, kOne, GL_ONE_MINUS_DST_COLOR,
              kOne},
             {KvBlendType::exclusion, true, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, kOne,
              kInv},
             {KvBlendType::invert, false, GL_ONE_MINUS_DST_COLOR, GL_ZERO,
              GL_ONE_MINUS_DST_COLOR, GL_ZERO},
             // The shader blends: what was set before stays.
             {KvBlendType::mul2, false, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Scene local;
        KvPart* p = local.add("p");
        local.show(p);
        local.key(local.walk, p, K::CELL, 0, KvCellAnime(whole));
        p->alphaBlendType = c.type;
        KvAnimeState& state = local.play();
        state.update();
        KvOpenGLFBO fbo;
        fbo.CreateFrameBuffer(0, 0, 32, 32, 0, 0);
        fbo.Begin();
        // A known starting pair for the factors. A blend done in the shader must leave exactly
        // this pair, which is what the mul2 row expects.
        glBlendFunc(GL_ONE, GL_ZERO);
        state.draw(1, c.separate, false);
        GLint got[5] = {};
        // The factors are read straight after the draw, before End(), so they show what the part
        // itself left set.
        glGetIntegerv(GL_BLEND_SRC_RGB, &got[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &got[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &got[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &got[3]);
        fbo.End();
        EXPECT_EQ(std::vector<GLint>(got, got + 4),
                  (std::vector<GLint>{c.srcRgb, c.dstRgb, c.srcAlpha, c.dstAlpha}));
        GLint equation = 0;
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
        EXPECT_EQ(equation, GL_FUNC_ADD); // put back when the part ends
        if (c.type == KvBlendType::mul2) {
            // The shader's composite mode 3.
            const auto* program = KvShaderMng::GetSelf()->GetDefaultProgramObject();
            auto element = [program](const char* name) {
                // OpenGL leaves the output alone when the query fails, for example on a name
                // without a location, so 99 would remain and match none of the expected values.
                float value = 99;
                glGetUniformfvARB(program->handle(),
                                  glGetUniformLocationARB(program->handle(), name), &value);
                return value;
            };
            EXPECT_FLOAT_EQ(element("kvArgs[2]"), 3.0f);
            EXPECT_FLOAT_EQ(element("kvArgs[1]"), -1.0f);
            EXPECT_FLOAT_EQ(element("kvArgs[0]"), 1.0f);
        }
    }
}

TEST_F(PartDraw, SubtractionTakesThePartFromWhatLiesBelow)
{
    KvPart* p = quad("p");
    p->alphaBlendType = KvBlendType::sub;
    KvAnimeState& state = evaluate();
    KvOpenGLFBO fbo;
    // Subtracting from an empty target would give black everywhere, so the target starts white and
    // each quadrant shows the complement of its colour.
    fbo.clearColor = KvTColor<float>(1, 1, 1, 1);
    fbo.CreateFrameBuffer(0, 0, 128, 128, 0, 0);
    fbo.Begin();
    state.draw(1, false, false);
    fbo.End();
    // The image is made from the target after drawing has ended; the pointer is checked before the
    // pixels are read.
    fbo.CreateTBitmap();
    ASSERT_NE(fbo.image, nullptr);
    // White less red, less green, less white.
    EXPECT_EQ(at(*fbo.image, 40, 40), (Rgba{0, 255, 255, 255}));
    EXPECT_EQ(at(*fbo.image, 88, 40), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(at(*fbo.image, 88, 88), (Rgba{0, 0, 0, 255}));
}

TEST_F(PartDraw, ALocalAlphaIsTheDrawAlphaWhateverTheParentPassesOn)
{
    KvPart* parent = quad("parent");
    KvPart* child = s.add("child", KvPartType::normal, parent);
    s.show(child);
    s.key(s.walk, child, K::CELL, 0, KvCellAnime(whole));
    // The two alphas differ so the outcomes can be told apart: inheriting would give the child 0.2
    // and multiplying 0.1, while its local alpha alone gives 0.5. The parent keeps its own 0.2.
    s.key(s.walk, parent, K::ALPH, 0, 0.2f);
    s.key(s.walk, child, K::LALP, 0, 0.5f);
    KvAnimeState& state = evaluate();
    drawtest::capture(state, 64, 64);
    for (const auto& colour : state.partState(child)->vertexColors)
        EXPECT_FLOAT_EQ(colour[3], 0.5f);
    for (const auto& colour : state.partState(parent)->vertexColors)
        EXPECT_FLOAT_EQ(colour[3], 0.2f);
}

TEST_F(PartDraw, ArgumentsAProgramLacksAreRecordedOnIt)
{
    KVOpenGLProgramObject* program = KvShaderMng::GetSelf()->GetDefaultProgramObject();
    ASSERT_NE(program, nullptr);
    // The lookups come first because they do the recording: a name that is not found returns -1
    // and enters missingNames(), while kvArgs is found and stays out of it.
    EXPECT_EQ(program->uniformLocation("noSuchUniform"), -1);
    EXPECT_EQ(program->attributeLocation("noSuchAttribute"), -1);
    EXPECT_GE(program->uniformLocation("kvArgs"), 0);
    EXPECT_EQ(program->missingNames().count("noSuchUniform"), 1u);
    EXPECT_EQ(program->missingNames().count("noSuchAttribute"), 1u);
    EXPECT_EQ(program->missingNames().count("kvArgs"), 0u);
}

TEST_F(PartDraw, MasksDrawnFirstAreWrittenOnce)
{
    KvPart* p = maskAndPart();
    // The part now shows only where a mask has been written, so its pixels tell directly whether
    // that happened.
    p->visibleInsideMask = true;
    // One evaluation serves all four pictures: the mask switch changes only afterwards, so it has
    // to take effect at draw time.
    KvAnimeState& state = evaluate();
    MaskOptions options;
    for (bool disp : {true, false}) {
        options.option->layoutViewSettings.maskDisp = disp;
        for (bool withMasks : {false, true}) {
            SCOPED_TRACE(testing::Message() << "maskDisp " << disp << " withMasks " << withMasks);
            const QImage image = drawtest::capture(state, 128, 64, withMasks);
            // Shown masks clip the part to them; without mask display the mask is a plain
            // part and nothing is written.
            EXPECT_EQ(at(image, 24, 32), disp ? kNone : kGreen);
            // With masks shown, the overlap holds the red part. Without them no mask is written,
            // the part finds no area to show in, and the plain green of the mask part remains.
            EXPECT_EQ(at(image, 56, 32), disp ? kRed : kGreen);
            EXPECT_EQ(at(image, 88, 32), kNone);
        }
    }
}

TEST_F(PartDraw, UnpremultipliedMixingOfPremultipliedImagesKeepsThePartColour)
{
    ProjectScope scope;
    // Both settings belong to the project of this scope and are set before any scene is built or
    // drawn, so both cases run under them.
    scope.project->settings().blendImageAsPMA = true;
    scope.project->settings().unpremultiplyAlpha = true;
    struct Case {
        const char* name;
        bool partColour;
        std::array<float, 4> firstColour;
        std::array<float, 4> varg;
    };
    for (const Case& c : std::vector<Case>{
             // Without colour keys the texture shows alone, at the draw alpha.
             {"no colour keys", false, {1, 1, 1, 0.5f}, {1, 0, 0, 0}},
             // A keyed part colour still mixes into the texture.
             {"part colour mix 0.3", true, {1, 0, 0, 0.5f}, {0.7f, 0.3f, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        Scene local;
        KvPart* p = halfOpaque(local);
        if (c.partColour) {
            KvPartsColorAnime v;
            v.blendType = KvBlendType::mix;
            v.color = KvColorBlendValue(KvTColor<unsigned char>(255, 0, 0, 255), 0.3f);
            local.key(local.walk, p, K::PCOL, 0, v);
        }
        KvAnimeState& state = local.play();
        state.update();
        drawtest::capture(state, 128, 128);
        const KvPartState& ps = *state.partState(p);
        // The colours are not multiplied by alpha: keyed red stays 1 beside an alpha of 0.5. The
        // 0.3 rate does not appear here but in the shader arguments, as the shares 0.7 and 0.3;
        // without a key the vertices are white and the texture's share is 1.
        EXPECT_EQ(std::vector<float>(ps.vertexColors[0], ps.vertexColors[0] + 4),
                  std::vector<float>(c.firstColour.begin(), c.firstColour.end()));
        ASSERT_GE(KvPartState::shaderArgsCapacity(), 5);
        const float* args = KvPartState::shaderArgs();
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_FLOAT_EQ(args[i * 4 + k], c.varg[size_t(k)]) << "entry " << i;
    }
}
