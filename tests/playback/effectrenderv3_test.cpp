/*
 * Checks the effect renderer against models built in code and against a stored effect file. The
 * plain tests read back its bookkeeping: seeds, draw order, time length and the play flags. The
 * fixture tests draw into an off-screen canvas and compare pixels, draw counts or OpenGL state.
 * Both follow the same path: change the model's nodes and elements, hand the model over with
 * setEffectData or call reload so that the emitters are built from it, choose a frame with
 * setFrame or update, then draw and inspect. The emitter list runs parallel to the model's node
 * list, which is how a node is matched to its emitter.
 */
#include <GL/glew.h>

#include "playback/effect/effectrenderv3.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/partstate.h"

#include "statetestsupport.h"
#include "effectspot.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

KvEffectNode* rootOf(KvEffectModel& model)
{
    return model.root();
}

// The default model's first emitter.
KvEffectNode* firstEmitter(KvEffectModel& model)
{
    // The list is refreshed first because it is read by position: entry 0 is the root, which has
    // no emitter, and entry 1 is the emitter that a new model starts with.
    model.updateNodeList();
    return model.nodeList()[1];
}

// Returns the element inside the model, so writing to the result changes the node itself. The cast
// is not checked, so the node must be one whose behaviour has particle basics, that is, an
// emitter.
ParticleElementBasic& basicOf(KvEffectNode* node)
{
    return *dynamic_cast<ParticleElementBasic*>(node->behavior()->getBasicData());
}

// Switches on the element of type T, found by the type's own kName, and returns it so that the
// caller can set its values. It can only switch on. On a renderer that already holds the model,
// the tests call reload afterwards so that the change takes effect.
template <class T>
T& use(KvEffectNode* node)
{
    auto* element = dynamic_cast<T*>(node->behavior()->getModuleDataByName(T::kName));
    element->inUse = true;
    return *element;
}

// The particle node made with an emitter.
KvEffectNode* particleOf(KvEffectNode* emitter)
{
    // Nested emitters are added below this particle node, not below the emitter, so a child hangs
    // two steps under its parent emitter in the tree. The cast is unchecked and expects the
    // particle node to be the first child.
    return static_cast<KvEffectNode*>(emitter->firstChild());
}

// Gives the node's place in the fresh node list, which is also its place in the renderer's
// emitters(). That holds only while the nodes are the same as at the last setEffectData or reload.
// A node that is not in the list yields the list's size, which is past the last valid entry.
size_t indexOf(KvEffectModel& model, const KvEffectNode* node)
{
    model.updateNodeList();
    const auto& nodes = model.nodeList();
    return size_t(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
}

} // namespace

TEST(EffectRendererV3, TheInterfaceAnswersOfTheVersion3Renderer)
{
    KvEffectRenderV3 renderer;
    // Without a model, play has no effect on isPlay, and the frame rate reads 30.
    renderer.play();
    EXPECT_FALSE(renderer.isPlay()); // no model
    EXPECT_EQ(renderer.getCurrentFPS(), 30);
    EXPECT_EQ(renderer.getVersion(), 2);

    KvEffectModel model;
    // A rate of 0 counts as unset and gives the same 30. The later change to 60 shows without a
    // reload, so the rate is read from the model on each call.
    model.fps = 0;
    renderer.setSeed(2);
    renderer.setEffectData(&model);
    EXPECT_EQ(renderer.getCurrentFPS(), 30);
    model.fps = 60;
    EXPECT_EQ(renderer.getCurrentFPS(), 60);
    // The seed 2 becomes 2 x 7573 for every emitter without one of its own.
    ASSERT_EQ(renderer.drawOrder().size(), 1u);
    EXPECT_EQ(renderer.drawOrder()[0]->seed, 15146u);
    // The lock of the model's seed comes next, an emitter's own seed first.
    model.isLockRandSeed = true;
    model.lockRandSeed = 3;
    renderer.reload();
    // The locked seed gives (3 + 1) x 7573 = 30292. The 2 passed to setSeed plays no part while
    // the lock is on.
    EXPECT_EQ(renderer.drawOrder()[0]->seed, 3u * 7573u + 7573u);
    use<ParticleElementRndSeedChange>(firstEmitter(model)).seed = 5;
    renderer.reload();
    // The model's lock is still on here, so 5 + 7573 = 7578 shows that the emitter's own seed
    // wins. It is added to 7573, not multiplied by it.
    EXPECT_EQ(renderer.drawOrder()[0]->seed, 5u + 7573u);

    // reload stops; play, pause and stop set the flags.
    EXPECT_FALSE(renderer.isPlay());
    renderer.play();
    EXPECT_TRUE(renderer.isPlay());
    // pause clears the playing flag as well as setting its own, and the next play clears the
    // pause.
    renderer.pause();
    EXPECT_FALSE(renderer.isPlay());
    EXPECT_TRUE(renderer.isPause());
    renderer.play();
    EXPECT_FALSE(renderer.isPause());
    renderer.stop();
    EXPECT_FALSE(renderer.isPlaying);
    renderer.setReversePlay(true);
    EXPECT_TRUE(renderer.reversePlay);
    renderer.setLoop(true);
    EXPECT_TRUE(renderer.isLoop());
}

TEST(EffectRendererV3, ElevenTopLevelEmittersDrawTenAndTheEleventhIsLeftOut)
{
    KvEffectModel model;
    // Holds eleven emitters in the end: the model's own at index 0 and the ten added by the loop,
    // so top[10] is the one over the limit.
    std::vector<KvEffectNode*> top{firstEmitter(model)};
    for (int i = 0; i < 10; ++i)
        top.push_back(KvEffectModelController::AddEmmiterNode(rootOf(model)));
    // A child below the eleventh, and one below the first.
    KvEffectNode* lostChild = KvEffectModelController::AddEmmiterNode(particleOf(top[10]));
    // The levels count from the top: top[0] is the first, this child the second and the grandchild
    // the third. Only the first two get emitters.
    KvEffectNode* child = KvEffectModelController::AddEmmiterNode(particleOf(top[0]));
    // A grandchild is one level too deep; it keeps its renderable flag.
    KvEffectNode* grandchild = KvEffectModelController::AddEmmiterNode(particleOf(child));

    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    EXPECT_TRUE(renderer.isNestError());
    EXPECT_EQ(renderer.drawOrder().size(), 11u); // ten top-level and the first's child
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(renderer.emitters()[indexOf(model, top[size_t(i)])], nullptr) << i;
    EXPECT_EQ(renderer.emitters()[indexOf(model, top[10])], nullptr);
    // The renderer writes this flag into the model's node, so the mark outlasts the renderer's own
    // lists. The child below inherits the exclusion, since it has no parent emitter to hang from.
    EXPECT_FALSE(top[10]->renderable);
    EXPECT_EQ(renderer.emitters()[indexOf(model, lostChild)], nullptr);
    EXPECT_FALSE(lostChild->renderable);
    KvEffectEmitter* childEmitter = renderer.emitters()[indexOf(model, child)];
    ASSERT_NE(childEmitter, nullptr);
    EXPECT_EQ(childEmitter->parent, renderer.emitters()[indexOf(model, top[0])]);
    EXPECT_EQ(renderer.emitters()[indexOf(model, grandchild)], nullptr);
    EXPECT_TRUE(grandchild->renderable);
    // Nodes that are not emitters hold empty entries.
    EXPECT_EQ(renderer.emitters().size(), model.nodeList().size());
    EXPECT_EQ(renderer.emitters()[0], nullptr);

    // With room for it the eleventh is built again, but its flag stays cleared, so the child
    // below it stays out.
    top[9]->del();
    // Ten top-level emitters are left, top[0] to top[8] and top[10], so all fit. The positions
    // after the deleted node have moved, which is why indexOf looks each node up again.
    renderer.reload();
    EXPECT_NE(renderer.emitters()[indexOf(model, top[10])], nullptr);
    EXPECT_FALSE(top[10]->renderable);
    EXPECT_EQ(renderer.emitters()[indexOf(model, lostChild)], nullptr);
}

TEST(EffectRendererV3, EqualPrioritiesDrawInNodeOrder)
{
    KvEffectModel model;
    KvEffectNode* a = firstEmitter(model);
    KvEffectNode* b = KvEffectModelController::AddEmmiterNode(rootOf(model));
    KvEffectNode* c = KvEffectModelController::AddEmmiterNode(rootOf(model));
    // The lower number draws first, so b leads. Then a and c share priority 1 and must stay in
    // node order, which calls for an ordering that keeps ties in place.
    basicOf(a).priority = 1;
    basicOf(b).priority = 0;
    basicOf(c).priority = 1;
    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    ASSERT_EQ(renderer.drawOrder().size(), 3u);
    EXPECT_EQ(renderer.drawOrder()[0], renderer.emitters()[indexOf(model, b)]);
    EXPECT_EQ(renderer.drawOrder()[1], renderer.emitters()[indexOf(model, a)]);
    EXPECT_EQ(renderer.drawOrder()[2], renderer.emitters()[indexOf(model, c)]);
}

TEST(EffectRendererV3, TheLengthAndPlaybackStopOrWrapAtTheEnd)
{
    KvEffectModel model;
    KvEffectNode* node = firstEmitter(model);
    basicOf(node).lifetime = 30;
    basicOf(node).lifespan = {20, 25};
    use<ParticleElementDelay>(node).delayTime = 10;
    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    // The length is delay 10 + lifetime 30 + the longest lifespan 25 = 65; the shorter lifespan of
    // 20 does not count. The table has an entry for each frame from 0 to 65, hence 66, and the
    // emitter's own life is 10 + 30 = 40.
    EXPECT_EQ(renderer.getEffectTimeLength(), 65);
    EXPECT_EQ(renderer.getFrameTimes().size(), 66u);
    EXPECT_EQ(renderer.drawOrder()[0]->emitterLife, 40);

    renderer.play();
    renderer.setFrame(60);
    // 60 + 10 = 70 runs past the end, so the frame is held at 65 and playback stops.
    renderer.update(10);
    EXPECT_FALSE(renderer.isPlay());
    EXPECT_EQ(renderer.getFrame(), 65);

    renderer.setLoop(true);
    renderer.play();
    renderer.setFrame(60);
    renderer.update(10);
    EXPECT_TRUE(renderer.isPlay());
    // The wrap goes to frame 0, not to the 5 frames by which 70 passes the end.
    EXPECT_EQ(renderer.getFrame(), 0);

    // Paused, the frame stays; stopped, update only clears the counts.
    renderer.pause();
    renderer.update(3);
    EXPECT_EQ(renderer.getFrame(), 0);

    // An infinite effect never stops and its frame grows.
    use<ParticleInfiniteEmitEnabled>(node);
    renderer.reload();
    EXPECT_TRUE(renderer.isInfinite());
    // Looping is turned off so that only the infinite element can keep the effect playing beyond
    // frame 65.
    renderer.setLoop(false);
    renderer.play();
    renderer.setFrame(60);
    renderer.update(1000);
    EXPECT_TRUE(renderer.isPlay());
    EXPECT_EQ(renderer.getFrame(), 1060);

    // The frame-time table is capped.
    basicOf(node).lifetime = 100000;
    model.updateNodeList();
    // With the infinite element off, the length is finite again: 10 + 100000 + 25 = 100035 frames,
    // far more than the 4096 entries that the table may hold.
    node->behavior()->getModuleDataByName("InfiniteEmit")->inUse = false;
    renderer.reload();
    EXPECT_EQ(renderer.getFrameTimes().size(), 4096u);
}

namespace {

// The spot project, and the effect files of the fixtures.
class EffectDrawing : public kvtest::EffectSpotTest {
protected:
    // The model's first emitter, mixing one particle of the spot; its "Basic" element.
    static ParticleElementBasic& oneSpot(KvEffectModel& model)
    {
        KvEffectNode* node = firstEmitter(model);
        node->behavior()->cellMapName = "fx.kvce";
        node->behavior()->cellName = "dot";
        node->behavior()->blendType = 0;
        ParticleElementBasic& basic = basicOf(node);
        // One particle makes the expected draw count 1 and puts the lit pixels in one place that a
        // test can work out from speed and frame.
        basic.maximumParticle = 1;
        return basic;
    }
    // The model belongs to the file held in the fixture's effect member, so the reference is good
    // only while that file lives. Another call replaces the file.
    KvEffectModel& fountain()
    {
        effect.reset(KvEffectFile::createFromFile(kvtest::fixture("effect/v3/fountain.kvee"),
                                                  KvFileIoOption()));
        EXPECT_TRUE(effect->loaded);
        return effect->model();
    }
};

// Both pictures are brought to one pixel format first, since an image loaded from a PNG and one
// read from the canvas may store equal colours differently. The match is then exact, with no
// tolerance.
bool sameImages(const QImage& a, const QImage& b)
{
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGBA8888) == b.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

TEST_F(EffectDrawing, AFrameDrawnStraightAfterAReloadMatchesThePlayedFrameAndTheGolden)
{
    KvEffectModel& model = fountain();
    kvtest::GlCanvas canvas(QSize(160, 160));
    ASSERT_TRUE(canvas.complete());

    KvEffectRenderV3 renderer;
    // The fixed seed makes the particles repeatable; the comparison of the two runs and the stored
    // picture both depend on it.
    renderer.setSeed(7);
    renderer.setEffectData(&model);
    ASSERT_FALSE(renderer.isNestError());
    ASSERT_EQ(renderer.drawOrder().size(), 3u);
    // Jumps to frame 37 with none of the earlier frames drawn, so the particles' state must follow
    // from the frame number and not from a history of updates.
    renderer.setFrame(37);
    canvas.clear();
    renderer.draw();
    const QImage direct = canvas.readBack();
    const int drawn = renderer.getDrawCountThisDraw();
    // Guards against a hollow pass, as two empty pictures would also be equal.
    EXPECT_GT(drawn, 20);

    // The frame was 37, and it starts from 0 again after reload and play: the 37 updates of one
    // frame below end at 37, not at 74.
    renderer.reload();
    renderer.play();
    for (int frame = 0; frame <= 37; ++frame) {
        canvas.clear();
        renderer.draw();
        // The last pass draws without an update. An update there would move on to frame 38 and
        // clear the counts that are compared below.
        if (frame < 37)
            renderer.update(1);
    }
    EXPECT_EQ(renderer.getFrame(), 37);
    const QImage played = canvas.readBack();
    EXPECT_TRUE(sameImages(direct, played));
    EXPECT_EQ(renderer.getDrawCountThisDraw(), drawn);
    EXPECT_GE(renderer.getMaxDrawCount(), renderer.getDrawCount());
    EXPECT_EQ(renderer.getDrawCount(), drawn);

    const std::string golden = kvtest::fixture("effect/v3/fountain-37.png");
    // When the variable names a directory, the new picture is saved there before the checks, so it
    // can be had even if the stored one is absent or differs. The comparison still runs against
    // the stored one.
    if (const char* out = std::getenv("KV_WRITE_GOLDEN"))
        direct.save(QString::fromStdString(std::string(out) + "/fountain-37.png"));
    const QImage expected(QString::fromStdString(golden));
    ASSERT_FALSE(expected.isNull());
    // Exact: the same software rasteriser draws the same quads.
    EXPECT_TRUE(sameImages(direct, expected));
}

TEST_F(EffectDrawing, TheLayoutScaleMovesParticlesNotTheirSprites)
{
    KvEffectModel model;
    ParticleElementBasic& basic = oneSpot(model);
    basic.angle = -90; // along +x
    basic.angleVariance = 0;
    basic.speed = {10, 10};
    basic.lifespan = {20, 20};
    // A scale of 50 is a percentage: 10 frames at speed 10 give x = 100, which becomes 50.
    model.layoutScaleX = 50;
    kvtest::GlCanvas canvas(QSize(160, 40));
    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    renderer.setFrame(10); // x = 100
    canvas.clear();
    renderer.draw();
    ASSERT_EQ(renderer.getDrawCountThisDraw(), 1);
    const QImage picture = canvas.readBack();
    auto lit = [&](int x, int y) { return qAlpha(picture.pixel(canvas.imagePoint(x, y))) > 0; };
    // The 8-pixel sprite is centred on x = 50, at full size.
    EXPECT_TRUE(lit(50, 0));
    // At full size the sprite spans 46 to 54, so 47 and 53 are lit while 45 and 55 are not. A
    // sprite scaled along with its position would span 48 to 52 and leave 47 and 53 dark.
    EXPECT_TRUE(lit(47, 0));
    EXPECT_TRUE(lit(53, 0));
    EXPECT_FALSE(lit(45, 0));
    EXPECT_FALSE(lit(55, 0));
    EXPECT_FALSE(lit(0, 0));

    // A negative frame draws nothing; 12.7 draws frame 12 and records its time there.
    renderer.setFrame(-1);
    renderer.draw();
    EXPECT_EQ(renderer.getDrawCountThisDraw(), 0);
    renderer.setFrame(12.7f);
    renderer.draw();
    EXPECT_EQ(renderer.getDrawCountThisDraw(), 1);

    // The guides draw once, when asked.
    renderer.debugDraw();
    canvas.clear();
    renderer.draw();
    const QImage guided = canvas.readBack();
    // Frame 12 puts the sprite at 12 x 10 x 0.5 = 60 with its right edge at 64, so red at x = 70
    // can come only from the guides. The next draw lacks it, because one request serves one draw.
    EXPECT_GT(qRed(guided.pixel(canvas.imagePoint(70, 0))), 0);
    canvas.clear();
    renderer.draw();
    EXPECT_EQ(qRed(canvas.readBack().pixel(canvas.imagePoint(70, 0))), 0);
}

TEST_F(EffectDrawing, ParticlesInheritTheParentStatesMatrixAndAlpha)
{
    KvEffectModel model;
    ParticleElementBasic& basic = oneSpot(model);
    // With no speed the particle stays at the emitter's origin, so any offset in the picture comes
    // from the parent matrix.
    basic.speed = {0, 0};
    basic.lifespan = {20, 20};
    KvPartState state;
    // The matrix is stored by columns, so the translation (30, -5, 0) sits in elements 12 to 14.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 30, -5, 0, 1};
    std::copy(moved, moved + 16, state.worldMatrix);
    state.alpha = 1;
    // The plain alpha of 1 would leave the sprite opaque; the halving expected below comes from
    // the local alpha.
    state.hasLocalAlpha = true;
    state.localAlpha = 0.5f;
    kvtest::GlCanvas canvas(QSize(80, 40));
    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    renderer.setParentState(&state);
    renderer.setFrame(2);
    canvas.clear();
    renderer.draw();
    const QImage picture = canvas.readBack();
    // Mixed over transparent black with (src alpha, 1 - src alpha): alpha 0.5 x 0.5.
    EXPECT_NEAR(qAlpha(picture.pixel(canvas.imagePoint(30, -5))), 64, 1);
    EXPECT_EQ(qAlpha(picture.pixel(canvas.imagePoint(0, 0))), 0);
}

TEST_F(EffectDrawing, EmittersWithoutACellDrawNothing)
{
    KvEffectModel model;
    KvEffectNode* node = firstEmitter(model);
    node->behavior()->cellMapName = "fx.kvce";
    node->behavior()->cellName = "missing";
    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    renderer.setFrame(5);
    renderer.draw();
    EXPECT_EQ(renderer.getDrawCountThisDraw(), 0);
    // The first half names a cell that its map lacks; this one names no map at all. The reload
    // makes the emitter look its cell up again.
    node->behavior()->cellMapName = "";
    renderer.reload();
    renderer.setFrame(5);
    renderer.draw();
    EXPECT_EQ(renderer.getDrawCountThisDraw(), 0);
}

TEST_F(EffectDrawing, AnEffectPartMakesItsRendererAndSetsItsFrame)
{
    fountain();
    effect->setName("fountain");
    effect->filePath = "fountain.kvee";
    // release empties the fixture's pointer, so the fixture no longer deletes the file that is
    // handed to the project.
    KvEffectFile* file = effect.release();
    project->addResource(file);

    statetest::Scene s;
    KvPart* part = s.add("fx", KvPartType::effect);
    part->refEffectName = "fountain";
    s.show(part);
    s.play();
    // The setting is on only while frame 12 is evaluated. The renderer still reports it further
    // down, so it took its own copy at that time.
    project->settings().blendImageAsPMA = true;
    KvPartState& state = s.at(12, part);
    project->settings().blendImageAsPMA = false;
    ASSERT_NE(state.effectRenderer, nullptr);
    EXPECT_EQ(state.effectFile, file);
    EXPECT_TRUE(state.effectRenderer->isPlay());
    EXPECT_FALSE(state.effectRenderer->isLoop());
    EXPECT_EQ(state.effectRenderer->getFrame(), 12);
    EXPECT_EQ(state.effectRenderer->model, &file->model());
    EXPECT_TRUE(state.effectRenderer->blendImageAsPma);
    // Kept to show that a later frame reuses the same renderer instead of making a new one. The
    // pointer is not used after the file name changes, since that drops the renderer.
    KvEffectRenderV3* renderer = state.effectRenderer;
    s.at(20, part);
    EXPECT_EQ(state.effectRenderer, renderer);
    EXPECT_EQ(renderer->getFrame(), 20);

    // A key that hides the part leaves the renderer alone.
    s.key(s.walk, part, KvAttributeKind::HIDE, 25, true);
    s.at(26, part);
    EXPECT_EQ(renderer->getFrame(), 20);

    // Naming a file the project lacks drops the renderer.
    part->refEffectName = "gone";
    // Frame 3 lies before the hide key at 25, so the part is visible and the missing file alone
    // accounts for the loss of the renderer.
    s.at(3, part);
    EXPECT_EQ(state.effectRenderer, nullptr);
    EXPECT_EQ(state.effectFile, nullptr);
}

TEST_F(EffectDrawing, ChildParticlesDrawOncePerBornSlotOfTheirParent)
{
    KvEffectModel model;
    KvEffectNode* parent = firstEmitter(model);
    KvEffectNode* child = KvEffectModelController::AddEmmiterNode(particleOf(parent));
    for (KvEffectNode* node : {parent, child}) {
        node->behavior()->cellMapName = "fx.kvce";
        node->behavior()->cellName = "dot";
    }
    // Ten parent slots starting at frames 0 .. 9, each particle living 3 frames of a
    // cycle of 10; one child particle per parent particle, living 50 frames.
    ParticleElementBasic& p = basicOf(parent);
    // Slot n is born at frame n and lives for frames n to n + 2. At frame 5 that leaves slots 3, 4
    // and 5 alive, while 0, 1 and 2 are born but dead.
    p.maximumParticle = 10;
    p.attimeCreate = 1;
    p.interval = 1;
    p.lifetime = 30;
    p.lifespan = {3, 3};
    ParticleElementBasic& c = basicOf(child);
    c.maximumParticle = 1;
    c.lifetime = 100;
    c.lifespan = {50, 50};
    kvtest::GlCanvas canvas(QSize(16, 16));
    KvEffectRenderV3 renderer;
    renderer.setEffectData(&model);
    ASSERT_EQ(renderer.drawOrder().size(), 2u);
    renderer.setFrame(5);
    renderer.draw();
    // Parent particles of slots 3, 4 and 5 live; the children of slots 0 .. 5 are drawn,
    // also of those whose parent particle has died.
    EXPECT_EQ(renderer.getDrawCountThisDraw(), 3 + 6);

    // An infinite parent's children only while the parent particle lives.
    use<ParticleInfiniteEmitEnabled>(parent);
    renderer.reload();
    renderer.setFrame(5);
    renderer.draw();
    // Slots 0, 1 and 2 now lose their children too, so 3 parents and 3 children are drawn instead
    // of 3 and 6.
    EXPECT_EQ(renderer.getDrawCountThisDraw(), 3 + 3);
    // The count since the last update holds both draws.
    EXPECT_EQ(renderer.getDrawCount(), 9 + 6);
    // update clears the counts of the frame.
    renderer.update(0);
    EXPECT_EQ(renderer.getDrawCount(), 0);
}

namespace {
// One row of the table: the premultiplied setting, the colour's alpha, the renderer's
// separateAlpha flag and the blend type go in, and the four blend factors are what OpenGL should
// report afterwards.
struct BlendCase {
    bool pma;
    float alpha;
    bool separate;
    int blendType;
    GLint src, dst, srcAlpha, dstAlpha;
};
} // namespace

TEST_F(EffectDrawing, TheBlendFunctionFollowsTheBlendTypeAndThePremultipliedSetting)
{
    // With type 0, the premultiplied setting changes the colour source to GL_ONE only at full
    // alpha; at 0.5 it stays GL_SRC_ALPHA. At full alpha the separate flag makes no difference
    // there. Type 1 adds, so its colour destination is GL_ONE. Without the separate flag the alpha
    // factors repeat the colour factors, except for premultiplied type 0, where the alpha
    // destination is GL_ONE.
    const BlendCase cases[] = {
        {true, 0.5f, true, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {true, 0.5f, false, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE},
        {true, 1.0f, true, 0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE},
        {true, 1.0f, false, 0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE},
        {false, 1.0f, true, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {false, 0.5f, false, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA},
        {true, 0.5f, true, 1, GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {false, 1.0f, false, 1, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE},
    };
    // No pixels are read from this canvas; it supplies the OpenGL context that drawing and the
    // state queries need.
    kvtest::GlCanvas canvas(QSize(16, 16));
    KvEffectRenderV3 renderer;
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pma " << c.pma << " alpha " << c.alpha << " separate "
                                        << c.separate << " type " << c.blendType);
        // Both switches take effect on the next drawSprite, so one renderer serves all the rows
        // without a reload or even a model.
        project->settings().blendImageAsPMA = c.pma;
        renderer.separateAlpha = c.separate;
        renderer.drawSprite(cell, KvVector2(0, 0), KvVector2(1, 1), 0, 0,
                            KvTColor<float>(1, 1, 1, c.alpha), c.blendType);
        // The factors are queried after the draw, which works because drawSprite leaves its blend
        // function set.
        GLint src = 0, dst = 0, srcAlpha = 0, dstAlpha = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        EXPECT_EQ(src, c.src);
        EXPECT_EQ(dst, c.dst);
        EXPECT_EQ(srcAlpha, c.srcAlpha);
        EXPECT_EQ(dstAlpha, c.dstAlpha);
    }
    // A cell without a map has no texture: the sprite keeps (one, zero).
    KvCell orphan;
    // The last row left (GL_SRC_ALPHA, GL_ONE) behind, so reading (GL_ONE, GL_ZERO) afterwards
    // shows that this call set the factors itself.
    renderer.drawSprite(&orphan, KvVector2(0, 0), KvVector2(1, 1), 0, 0,
                        KvTColor<float>(1, 1, 1, 1), 0);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);
    project->settings().blendImageAsPMA = false;
}
