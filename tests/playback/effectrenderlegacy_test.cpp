/*
 * Checks the legacy effect renderer, from its seeds, pools and lists to the pixels it draws. A
 * test gives it a model with setEffectData, starts it with play, moves it with setFrame or update,
 * and then reads the emitters, batches, counts or picture. setFrame reloads and replays from the
 * start, while update goes on from the present state. Particles follow from the seed, so a hash
 * and stored pictures can be compared exactly.
 */
#include <GL/glew.h>

#include "playback/effect/effectrenderlegacy.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "playback/opengl/opengltexture.h"

#include "effectspot.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include "support/fingerprint.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The default model's first emitter.
KvEffectNode* firstEmitter(KvEffectModel& model)
{
    // The list is brought up to date before it is indexed. Entry 1 is the emitter that a new model
    // already holds.
    model.updateNodeList();
    return model.nodeList()[1];
}

// The node must have a behaviour whose basic data is a ParticleElementBasic. The reference points
// into the model, so what a test sets through it changes the model itself.
ParticleElementBasic& basicOf(KvEffectNode* node)
{
    return *dynamic_cast<ParticleElementBasic*>(node->behavior()->getBasicData());
}

// Works on a copy of the state, so the caller's value stays as it was, and 0 steps return it
// unchanged.
uint32_t advanced(uint32_t state, int steps)
{
    for (int i = 0; i < steps; ++i)
        KvLegacyEffectXorshift(state);
    return state;
}

// Writes down what setFrame does.
class RecordingRenderer : public KvEffectRenderer {
public:
    void update(float delta) override
    {
        // Logged before the base class runs, so the entries stand in the order in which the calls
        // began.
        calls.push_back(delta);
        KvEffectRenderer::update(delta);
    }
    void reload() override
    {
        // The marker cannot be mistaken for a step, since the steps expected in this file's lists
        // are 0 or 0.5.
        calls.push_back(-100);
        KvEffectRenderer::reload();
    }
    std::vector<float> calls; // -100 for a reload
};

} // namespace

TEST(EffectRendererLegacy, TheInterfaceAnswersOfTheLegacyRenderer)
{
    KvEffectRenderer renderer;
    EXPECT_EQ(renderer.getVersion(), 1);
    EXPECT_EQ(renderer.getFrame(), 0);
    renderer.setSeed(2);
    EXPECT_EQ(renderer.getSeed(), 2u);
    renderer.setUserValue(9);
    EXPECT_EQ(renderer.getUserValue(), 9);
    renderer.play();
    EXPECT_TRUE(renderer.isRunning());
    renderer.pause();
    EXPECT_TRUE(renderer.isPausedNow());
    // The interface's own flags belong to the version-3 renderer.
    EXPECT_FALSE(renderer.isPlay());
    EXPECT_FALSE(renderer.isPause());

    KvEffectModel model;
    renderer.setEffectData(&model);
    EXPECT_FALSE(renderer.isRunning()); // stopped, and not reloaded
    // Emitters are made by reload, not by setEffectData, so the count goes from 0 to 1 with the
    // call below.
    EXPECT_EQ(renderer.getEmitterCount(), 0);
    renderer.reload();
    EXPECT_EQ(renderer.getEmitterCount(), 1);

    // A paused renderer takes no steps, even while playing.
    renderer.play();
    renderer.pause();
    renderer.update(1);
    EXPECT_EQ(renderer.getParticleCount(), 0);
    // play() also lifts the pause: the same update(1) that made nothing above now makes particles.
    renderer.play();
    renderer.update(1);
    EXPECT_GT(renderer.getParticleCount(), 0);
}

TEST(EffectRendererLegacy, SetFrameReloadsAndStepsByHalfFrames)
{
    KvEffectModel model;
    RecordingRenderer renderer;
    renderer.setEffectData(&model);
    renderer.play();
    struct Case {
        float frame;
        std::vector<float> calls;
    };
    // Each list is a reload, a step of 0 for frame 0, then one step per half frame: 2.5 / 0.5 = 5
    // steps. A rest below a half is dropped, so 0.4 ends like 0, and a negative frame reloads
    // without any step.
    const Case cases[] = {
        {2.5f, {-100, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {0, {-100, 0}},
        {-1, {-100}},
        {0.4f, {-100, 0}},
        {1, {-100, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the -100 at the head of every list shows that setFrame starts
        // over even when the new frame lies after the last one.
        renderer.calls.clear();
        renderer.setFrame(c.frame);
        EXPECT_EQ(renderer.calls, c.calls) << c.frame;
    }
}

TEST(EffectRendererLegacy, SeedsAreAdvancedByTheEmittersPlaceInThePool)
{
    KvEffectModel model;
    // With the emitter the model starts with this makes 12, enough to go past the ninth, where the
    // number of steps wraps to 0.
    for (int i = 0; i < 11; ++i)
        KvEffectModelController::AddEmmiterNode(model.root());
    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    renderer.setSeed(5);
    renderer.reload();
    ASSERT_EQ(renderer.getEmitterCount(), 12);
    // Emitter n (counted from 1) is advanced n mod 9 steps: the ninth not at all.
    for (int n = 1; n <= 12; ++n) {
        // Seed 5 is below 32, so the generator starts from 1901 instead. Emitter 10 takes 10 % 9 =
        // 1 step and so has the same state as emitter 1, while the seed field keeps the 5 that was
        // set.
        EXPECT_EQ(renderer.emitterAt(n - 1)->randState, advanced(1901, n % 9)) << n;
        EXPECT_EQ(renderer.emitterAt(n - 1)->seed, 5u);
    }
    // Seeds of 32 or more are used as they are; the model's lock comes first.
    renderer.setSeed(32);
    renderer.reload();
    EXPECT_EQ(renderer.emitterAt(0)->randState, advanced(32, 1));
    // The renderer's own seed is still 32 here, so a start from 40 can come only from the lock.
    model.isLockRandSeed = true;
    model.lockRandSeed = 40;
    renderer.reload();
    EXPECT_EQ(renderer.emitterAt(0)->randState, advanced(40, 1));
    EXPECT_EQ(renderer.emitterAt(1)->randState, advanced(40, 2));
    // 31 is the largest seed that is replaced: the rule for small seeds holds for the lock too,
    // and the start becomes 31043.
    model.lockRandSeed = 31;
    renderer.reload();
    EXPECT_EQ(renderer.emitterAt(0)->randState, advanced(31043, 1));
}

TEST(EffectRendererLegacy, ThePoolsHandOutAtMost4096ParticlesAnd1024Emitters)
{
    KvEffectModel model;
    KvEffectNode* emitter = firstEmitter(model);
    ParticleElementBasic& basic = basicOf(emitter);
    // The emitter's own limit lies far above the pool's, and 5000 particles are asked for at once,
    // so the pool of 4096 is what stops it. The lifespan of 100 keeps them alive through the later
    // update.
    basic.maximumParticle = 100000;
    basic.attimeCreate = 5000;
    basic.lifespan = {100, 100};
    basic.lifetime = 100;
    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    renderer.play();
    renderer.setFrame(0);
    EXPECT_EQ(renderer.getParticleCount(), KvEffectRenderer::kMaxParticles);
    // The emitter stopped at the full pool, and the pool stays full.
    auto* e = renderer.emitterAt(0);
    // A full pool is answered with null and an unchanged count, so code that calls CreateAtom has
    // to expect null.
    EXPECT_EQ(renderer.CreateAtom(0, e, e->particleNode), nullptr);
    EXPECT_EQ(renderer.getParticleCount(), 4096);
    renderer.update(1);
    EXPECT_EQ(renderer.getParticleCount(), 4096);

    renderer.reload();
    // The reload made the model's one emitter, so 1023 more fill the pool of 1024. The loop starts
    // at 1 for that reason.
    for (int i = 1; i < 1024; ++i)
        ASSERT_NE(renderer.CreateAtom(0, renderer.getRootAtom(), emitter), nullptr) << i;
    EXPECT_EQ(renderer.getEmitterCount(), 1024);
    EXPECT_EQ(renderer.CreateAtom(0, renderer.getRootAtom(), emitter), nullptr);
    EXPECT_EQ(renderer.getEmitterCount(), 1024);
    // Every emitter has brought one batch, and the refused one left none behind.
    EXPECT_EQ(renderer.getDrawBatchList().size(), 1024u);
    // Nodes that are neither emitters nor particles make nothing.
    EXPECT_EQ(renderer.CreateAtom(0, nullptr, model.root()), nullptr);
}

TEST(EffectRendererLegacy, BatchesAreDrawnInPriorityOrderEqualOnesInCreationOrder)
{
    KvEffectModel model;
    KvEffectNode* first = firstEmitter(model);
    KvEffectNode* second = KvEffectModelController::AddEmmiterNode(model.root());
    KvEffectNode* third = KvEffectModelController::AddEmmiterNode(model.root());
    KvEffectNode* fourth = KvEffectModelController::AddEmmiterNode(model.root());
    basicOf(first).priority = 5;
    basicOf(second).priority = 3;
    basicOf(third).priority = 5;
    basicOf(fourth).priority = 4;
    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    renderer.play();
    // The priorities are set before this call because its reload creates the emitters and their
    // batches.
    renderer.setFrame(0);
    // Priorities 5, 3, 5, 4 sort to 3, 4, 5, 5, which are emitters 1, 3, 0 and 2. The two fives
    // must keep their creation order, so an unstable sort could break this.
    std::vector<const KvEffectDrawBatch*> expected{
        renderer.emitterAt(1)->drawBatch, renderer.emitterAt(3)->drawBatch,
        renderer.emitterAt(0)->drawBatch, renderer.emitterAt(2)->drawBatch};
    std::vector<const KvEffectDrawBatch*> order(renderer.getDrawBatchList().begin(),
                                                renderer.getDrawBatchList().end());
    EXPECT_EQ(order, expected);
    EXPECT_EQ(order.front()->priority, 3);
}

TEST(EffectRendererLegacy, DeadAtomsLeaveTheListAndALoopingEffectRestarts)
{
    KvEffectModel model;
    ParticleElementBasic& basic = basicOf(firstEmitter(model));
    basic.lifetime = 3;
    basic.lifespan = {2, 2};
    basic.maximumParticle = 100;
    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    renderer.play();
    renderer.setFrame(0);
    // Six steps outlast everything: the emitter lives 3 frames and a particle 2, so the last one
    // is gone after about 3 + 2 = 5.
    for (int i = 0; i < 6; ++i)
        renderer.update(1);
    EXPECT_TRUE(renderer.getUpdateList().empty());
    const int made = renderer.getParticleCount();
    renderer.update(1);
    EXPECT_EQ(renderer.getParticleCount(), made); // not looping: stays empty

    renderer.setLoop(true);
    renderer.update(1); // nothing alive: reload
    EXPECT_EQ(renderer.getEmitterCount(), 1);
    // The update that reloads makes no particles itself; just the new emitter is in the update
    // list, waiting for the next step.
    EXPECT_EQ(renderer.getParticleCount(), 0);
    EXPECT_EQ(renderer.getUpdateList().size(), 1u);
}

namespace {

// Finds the element by the kName of its class, switches it on and returns it for setting. The
// reference points into the model, so no writing back is needed.
template <class Element>
Element& inUse(KvEffectNode* node)
{
    auto* element = dynamic_cast<Element*>(node->behavior()->getModuleDataByName(Element::kName));
    EXPECT_NE(element, nullptr) << Element::kName;
    element->inUse = true;
    return *element;
}

using kvtest::Fingerprint;

} // namespace

// Every element that acts on particles, on two emitters, over 300 steps: the positions,
// colours, sizes, angles and counts of every step hash to what they always gave, so a
// faster step cannot change a particle.
TEST(EffectRendererLegacy, EveryElementGivesTheSameParticlesStepAfterStep)
{
    KvEffectModel model;
    KvEffectNode* first = firstEmitter(model);
    KvEffectNode* second = KvEffectModelController::AddEmmiterNode(model.root());
    // These elements act on both emitters. The ones set after the loop go to one emitter each, so
    // the two run through different combinations.
    for (KvEffectNode* node : {first, second}) {
        ParticleElementBasic& basic = basicOf(node);
        basic.maximumParticle = 400;
        basic.attimeCreate = 6;
        basic.lifespan = {20, 90};
        basic.lifetime = 200;
        basic.speed = {1, 4};
        basic.angleVariance = 120;
        inUse<ParticleElementGravity>(node).gravity = KvVector2(0.02f, -0.05f);
        inUse<ParticleElementTransSpeed>(node).speed = {0.5f, 6};
        auto& colour = inUse<ParticleElementInitColor>(node).color;
        colour = {{10, 200, 30, 255}, {250, 20, 90, 60}};
        auto& end = inUse<ParticleElementTransColor>(node).color;
        end = {{255, 0, 128, 0}, {0, 255, 3, 200}};
        auto& size = inUse<ParticleElementSize>(node);
        size.sizeX = {0.5f, 2};
        size.sizeY = {1, 3};
        auto& endSize = inUse<ParticleElementTransSize>(node);
        endSize.sizeX = {4, 5};
        endSize.scaleFactor = {0.5f, 1.5f};
        inUse<ParticleElementAlphaFade>(node).disprange = {15, 60};
    }
    inUse<ParticleElementPosition>(first).offsetX = {-20, 20};
    auto& rotation = inUse<ParticleElementRotation>(first);
    rotation.rotation = {0, 360};
    rotation.rotationAdd = {-3, 3};
    auto& rotationTrans = inUse<ParticleElementRotationTrans>(first);
    rotationTrans.rotationFactor = 2;
    rotationTrans.endLifeTimePer = 50;
    inUse<ParticleElementTangentialAcceleration>(first).acceleration = {-0.2f, 0.3f};
    auto& point = inUse<ParticlePointGravity>(second);
    point.position = KvVector2(30, 40);
    point.power = 0.3f;
    inUse<ParticleTurnToDirectionEnabled>(second);
    inUse<ParticleElementRndSeedChange>(second).seed = 12;

    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    // The seed has to be in place before setFrame(0), whose reload starts the random sequences.
    // Another seed would give another hash.
    renderer.setSeed(3);
    renderer.play();
    renderer.setFrame(0);
    Fingerprint print;
    size_t seen = 0;
    for (int step = 0; step < 300; ++step) {
        // Whole and half steps are mixed so that both lengths are hashed: 100 steps of 1 and 200
        // of 0.5 make 200 frames, the emitters' whole lifetime.
        renderer.update(step % 3 == 0 ? 1.0f : 0.5f);
        // The size counts emitters as well, so an emitter that leaves the list at another step
        // changes the hash although its fields are not added.
        print.add(renderer.getUpdateList().size());
        for (const KvEffectRenderAtom* atom : renderer.getUpdateList()) {
            // Emitters share this list with the particles; the cast gives null for them and they
            // are passed over.
            const auto* p = dynamic_cast<const KvEffectRenderParticle*>(atom);
            if (!p)
                continue;
            ++seen;
            // The expected hash belongs to exactly these fields in this order. Adding or dropping
            // one calls for a new value even if no particle has changed.
            print.add(p->position.x);
            print.add(p->position.y);
            print.add(p->currentPosition);
            print.add(p->rotation);
            print.add(p->size);
            print.add(p->color);
            print.add(p->directionAngle);
            print.add(p->remaining);
        }
    }
    // Keeps the hash from passing over too few particles: 50000 visits in 300 steps are more than
    // 166 particles a step on average.
    EXPECT_GT(seen, 50000u);
    EXPECT_EQ(print.hash, 0xf5c4a300901a60feull);
}

namespace {

// The spot project and the legacy fountain.
class LegacyEffectDrawing : public kvtest::EffectSpotTest {
protected:
    void SetUp() override
    {
        kvtest::EffectSpotTest::SetUp();
        // Replaces what the inherited smart pointer held, and the pointer then owns the loaded
        // file.
        effect.reset(KvEffectFile::createFromFile(kvtest::fixture("effect/legacy/fountain.kvee"),
                                                  KvFileIoOption()));
        ASSERT_TRUE(effect->loaded);
    }
    // Gives the picture of one frame alone: the canvas is cleared before each draw, and the fixed
    // pixel format matters because QImage's == also compares formats.
    QImage drawAt(KvEffectRenderer& renderer, kvtest::GlCanvas& canvas, float frame)
    {
        renderer.setFrame(frame);
        canvas.clear();
        renderer.draw();
        return canvas.readBack().convertToFormat(QImage::Format_RGBA8888);
    }
};

} // namespace

TEST_F(LegacyEffectDrawing, FramesMatchTheirGoldensAndDoNotDependOnTheFrameBefore)
{
    // The same number the legacy renderer gives from getVersion, so the fixture is an effect made
    // for it.
    EXPECT_EQ(effect->model().renderVersion, 1);
    kvtest::GlCanvas canvas(QSize(160, 160));
    ASSERT_TRUE(canvas.complete());
    KvEffectRenderer renderer;
    renderer.setSeed(7);
    renderer.setEffectData(&effect->model());
    renderer.play();
    for (const int frame : {0, 10, 37}) {
        const QImage drawn = drawAt(renderer, canvas, static_cast<float>(frame));
        // Frame 0 is blank: the drops fade in from alpha 0 and the sparks wait for their delay.
        EXPECT_GT(renderer.getParticleCount(), 0) << frame;
        const std::string name = "fountain-" + std::to_string(frame) + ".png";
        // The variable names a folder to save into. The picture is still compared with the stored
        // one afterwards, so that one has to exist even in a writing run.
        if (const char* out = std::getenv("KV_WRITE_GOLDEN"))
            drawn.save(QString::fromStdString(std::string(out) + "/" + name));
        const QImage expected(QString::fromStdString(kvtest::fixture("effect/legacy/" + name)));
        ASSERT_FALSE(expected.isNull()) << name;
        // Exact: the same software rasteriser draws the same quads.
        EXPECT_TRUE(drawn == expected.convertToFormat(QImage::Format_RGBA8888)) << name;
    }
    // Frame 37 is drawn right after itself, after the later frame 80 and by a second renderer with
    // the same seed. All must agree, since setFrame replays from a reload and keeps nothing of the
    // earlier frame.
    const QImage fresh = drawAt(renderer, canvas, 37);
    drawAt(renderer, canvas, 80);
    EXPECT_TRUE(drawAt(renderer, canvas, 37) == fresh);
    KvEffectRenderer other;
    other.setSeed(7);
    other.setEffectData(&effect->model());
    other.play();
    EXPECT_TRUE(drawAt(other, canvas, 37) == fresh);

    // Emitters take their behaviour's cell, looked up again at every start; without its cell
    // map an emitter has none and its particles are not drawn.
    EXPECT_EQ(other.emitterAt(0)->cell, cell);
    EXPECT_EQ(other.getDrawBatchList().back()->cell, cell);
    for (KvEffectNode* node : effect->model().nodeList())
        if (node->behavior())
            node->behavior()->cellMapName = "gone.kvce";
    drawAt(other, canvas, 37);
    EXPECT_EQ(other.emitterAt(0)->cell, nullptr);
    canvas.clear();
    // An empty canvas read back the same way, so equality below means that the draw left no pixel
    // at all.
    const QImage blank = canvas.readBack().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_TRUE(drawAt(other, canvas, 37) == blank);
}

TEST_F(LegacyEffectDrawing, EachBatchSetsTheBlendFunctionOfItsBlendType)
{
    struct Case {
        bool pma;
        bool separate;
        int blendType;
        GLint src, dst, srcAlpha, dstAlpha;
    };
    // For type 0 the premultiplied setting decides first, and separate alpha then changes nothing.
    // Type 1 keeps (source alpha, one) for colour even when premultiplied, and separate alpha
    // changes just its alpha pair.
    const Case cases[] = {
        {true, false, 0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE},
        {true, true, 0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE},
        {false, true, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {false, false, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA},
        {true, true, 1, GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {true, false, 1, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE},
    };
    kvtest::GlCanvas canvas(QSize(16, 16));
    KvEffectModel model;
    KvEffectBehavior* behaviour = firstEmitter(model)->behavior();
    // The batch needs a cell that can be found, or it would not use the function of its blend
    // type, as the end of this test shows.
    behaviour->cellMapName = "fx.kvce";
    behaviour->cellName = "dot";
    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    renderer.play();
    // Reads what the last batch left in GL. The model has a single emitter and so a single batch,
    // which makes the answer clear.
    auto blendState = [] {
        GLint v[4] = {};
        glGetIntegerv(GL_BLEND_SRC_RGB, &v[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &v[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &v[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &v[3]);
        return std::vector<GLint>(v, v + 4);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pma " << c.pma << " separate " << c.separate
                                        << " type " << c.blendType);
        project->settings().blendImageAsPMA = c.pma;
        renderer.separateAlpha = c.separate;
        // Set before drawAt, whose setFrame(0) reloads the renderer, so the batch that is drawn
        // already has the new type.
        behaviour->blendType = c.blendType;
        drawAt(renderer, canvas, 0);
        EXPECT_EQ(blendState(), (std::vector<GLint>{c.src, c.dst, c.srcAlpha, c.dstAlpha}));
    }
    // Without a cell the batch keeps texture 0 and (one, zero).
    behaviour->cellMapName.clear();
    drawAt(renderer, canvas, 0);
    EXPECT_EQ(blendState(), (std::vector<GLint>{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}));
    project->settings().blendImageAsPMA = false;
}

TEST_F(LegacyEffectDrawing, TheGuidesMarkEveryEmitterWithACyanCross)
{
    kvtest::GlCanvas canvas(QSize(64, 64));
    KvEffectModel model;
    KvEffectRenderer renderer;
    renderer.setEffectData(&model);
    renderer.play();
    renderer.setFrame(0);
    canvas.clear();
    // Called without draw(), so whatever is on the canvas comes from the guides and not from
    // particles.
    renderer.debugDraw();
    const QImage image = canvas.readBack();
    // The emitter stands at the origin. (10, 0) and (0, 10) lie on the two arms of its cross,
    // while (10, 10) lies on neither and must stay transparent.
    EXPECT_EQ(image.pixelColor(canvas.imagePoint(10, 0)), QColor(0, 255, 255, 255));
    EXPECT_EQ(image.pixelColor(canvas.imagePoint(0, 10)), QColor(0, 255, 255, 255));
    EXPECT_EQ(image.pixelColor(canvas.imagePoint(10, 10)).alpha(), 0);
}
