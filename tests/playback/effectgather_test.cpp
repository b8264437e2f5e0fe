#include <GL/glew.h>

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "playback/effect/effectrenderlegacy.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/partgather.h"
#include "playback/state/partstate.h"

#include "drawtestsupport.h"
#include "effectspot.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

template <class T>
T& use(KvEffectNode* node)
{
    auto* element = dynamic_cast<T*>(node->behavior()->getModuleDataByName(T::kName));
    element->inUse = true;
    return *element;
}

// The spot project with a second map, "quad.kvce", whose cell "quad" is the quadrants
// picture (another texture, sampled linearly).
class EffectGather : public kvtest::EffectSpotTest {
protected:
    void SetUp() override
    {
        kvtest::EffectSpotTest::SetUp();
        quadImage = new KvImage(kvtest::fixture("playback/quadrants.png"));
        ASSERT_TRUE(quadImage->load());
        KvOpenGLTextureManager::instance()->run();
        auto* map = new KvCellMap;
        map->filePath = "quad.kvce";
        map->setName("quad");
        map->setImage(quadImage);
        map->filterMode = KvTexFilterMode::linear;
        auto* quad = new KvCell;
        quad->setName("quad");
        quad->size = KvPoint2(12, 12);
        quad->pos = KvPoint2(26, 26);
        map->addCell(quad);
        quad->calcUvs();
        project->addResource(map);
    }
    void TearDown() override
    {
        KvGlState().setGathering(true);
        // The maps go with the project, before their images.
        setCurrentKvProject(previous);
        project.reset();
        delete quadImage;
        kvtest::EffectSpotTest::TearDown();
    }

    // Four emitters in node order: the spot mixed, the quadrants added, the spot added and
    // the quadrants mixed; their particles turned, sized and tinted at random, and fading,
    // so that under the premultiplied setting those at full alpha blend otherwise.
    static void interleaved(KvEffectModel& model)
    {
        model.updateNodeList();
        std::vector<KvEffectNode*> emitters{model.nodeList()[1]};
        for (int i = 1; i < 4; ++i)
            emitters.push_back(KvEffectModelController::AddEmmiterNode(model.root()));
        model.updateNodeList();
        for (int i = 0; i < 4; ++i) {
            KvEffectNode* node = emitters[size_t(i)];
            KvEffectBehavior* behavior = node->behavior();
            behavior->cellMapName = i % 2 ? "quad.kvce" : "fx.kvce";
            behavior->cellName = i % 2 ? "quad" : "dot";
            behavior->blendType = i == 1 || i == 2 ? 1 : 0;
            auto& basic = *dynamic_cast<ParticleElementBasic*>(behavior->getBasicData());
            basic.maximumParticle = 60;
            basic.attimeCreate = 3;
            basic.interval = 1;
            basic.lifetime = 40;
            basic.lifespan = {18, 30};
            basic.speed = {0.7f, 3.9f};
            basic.angle = float(i * 90);
            basic.angleVariance = 360;
            auto& turn = use<ParticleElementRotation>(node);
            turn.rotation = {0, 360};
            turn.rotationAdd = {-7.5f, 7.5f};
            auto& size = use<ParticleElementSize>(node);
            size.sizeX = {0.45f, 1.85f};
            size.sizeY = {0.6f, 1.35f};
            use<ParticleElementInitColor>(node).color = {{40, 90, 200, 255}, {250, 220, 60, 255}};
            use<ParticleElementAlphaFade>(node).disprange = {40, 80};
        }
    }

    // Drawn on a clear canvas, sprite by sprite or gathered, with the gathered calls made.
    struct Drawn {
        QImage image;
        unsigned long long draws = 0, quads = 0, plainDraws = 0;
    };
    template <class Draw>
    Drawn drawn(kvtest::GlCanvas& canvas, bool gathering, Draw draw)
    {
        KvGlState().setGathering(gathering);
        const KvGatherCounts before = KvGatheredCounts();
        canvas.clear();
        draw();
        const KvGatherCounts after = KvGatheredCounts();
        KvGlState().setGathering(true);
        return {canvas.readBack().convertToFormat(QImage::Format_RGBA8888),
                after.draws - before.draws, after.quads - before.quads,
                after.plainDraws - before.plainDraws};
    }

    KvImage* quadImage = nullptr;
};

int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qAlpha(image.pixel(x, y)) > 0;
    return lit;
}

} // namespace

// Runs of particles of one texture and blend drawn with one call give the bytes of drawing
// every particle alone: both renderers, under a turned, scaled parent, with the
// premultiplied setting, separate alpha and the guides.
TEST_F(EffectGather, InterleavedTexturesAndBlendsReadBackTheSameBytesGatheredAsAlone)
{
    struct Case {
        const char* name;
        bool legacy, pma, separate, guides;
    };
    const Case cases[] = {
        {"version 3", false, false, false, false},
        {"version 3, premultiplied", false, true, false, false},
        {"version 3, separate alpha", false, false, true, false},
        // Each emitter's guides drawn over its particles, under the next emitter's.
        {"version 3, with the guides", false, false, false, true},
        {"legacy", true, false, false, false},
        {"legacy, premultiplied, separate alpha", true, true, true, false},
    };
    KvEffectModel model;
    interleaved(model);
    KvPartState parent;
    // Turned by 21 degrees, scaled by 0.9 and 1.15, moved by a fraction of a pixel.
    const float c = 0.933580426f, s = 0.358367950f;
    const float turned[16] = {0.9f * c, 0.9f * s, 0, 0, -1.15f * s, 1.15f * c, 0, 0,
                              0,        0,        1, 0, 3.375f,     -2.625f,   0, 1};
    std::copy(turned, turned + 16, parent.worldMatrix);
    parent.alpha = 1;
    kvtest::GlCanvas canvas(QSize(200, 200));
    ASSERT_TRUE(canvas.complete());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        project->settings().blendImageAsPMA = k.pma;
        KvEffectRenderV3 v3;
        KvEffectRenderer legacy;
        IKvEffectRenderer& renderer = k.legacy ? static_cast<IKvEffectRenderer&>(legacy) : v3;
        renderer.setSeed(11);
        renderer.setEffectData(&model);
        renderer.setParentState(&parent);
        renderer.play();
        renderer.separateAlpha = k.separate;
        auto draw = [&] {
            renderer.setFrame(24);
            if (k.guides)
                renderer.debugDraw();
            renderer.draw();
        };
        const Drawn alone = drawn(canvas, false, draw);
        const Drawn gathered = drawn(canvas, true, draw);
        EXPECT_EQ(alone.draws, 0u);
        EXPECT_EQ(drawtest::maxDifference(gathered.image, alone.image), 0);
        EXPECT_GT(litPixels(alone.image), 2000);
        // One call for each emitter's run; the version-3 renderer's premultiplied blend
        // changes at full alpha and breaks runs within an emitter too.
        EXPECT_GT(gathered.quads, 150u);
        if (k.legacy || !k.pma)
            EXPECT_EQ(gathered.draws, 4u);
        else
            EXPECT_GT(gathered.draws, 4u);
        if (!k.legacy) {
            EXPECT_EQ(gathered.quads, static_cast<unsigned long long>(v3.getDrawCountThisDraw()));
        }
        // Particles draw no mask and blend with no composite mode: by the plain program.
        EXPECT_EQ(gathered.plainDraws, gathered.draws);
        project->settings().blendImageAsPMA = false;
    }
}
