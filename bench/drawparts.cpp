// Drawing 1,000 and 5,000 textured parts of one animation state into a 512 x 512 capture
// target, with the drawing state cache and the parts drawn together (the default), with the
// cache and a call per part, and without the cache, beside one glDrawArrays of the same quads
// with the same texture, and the two in the same rounds. All include the target's Begin and
// End (its clear and read-back). Runs on Mesa's software renderer under Xvfb with Qt's xcb platform and GLX; the
// frame is evaluated once, outside the timing, and the parts are checked to draw their cell
// before they are timed.
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/modelinstall.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/openglfbo.h"
#include "playback/opengl/opengltexture.h"
#include "playback/playbackinstall.h"
#include "playback/state/animestate.h"
#include "playback/state/partgather.h"

#include "benchdir.h"
#include "benchgl.h"
#include "benchmedian.h"
#include "cellscene.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kSide = 512;
constexpr int kCell = 32;

bool glReady()
{
    return benchgl::ready("bench_drawparts");
}

// Where part i stands: a grid over the target.
void placeOf(int i, float* x, float* y)
{
    *x = float((i * 37) % (kSide - kCell) - (kSide - kCell) / 2);
    *y = float((i * 53) % (kSide - kCell) - (kSide - kCell) / 2);
}

// A pack of parts that each show one 32 x 32 cell; kept for the whole process, since
// packs destroyed during exit outlive the model's list of them.
struct Scene {
    explicit Scene(int parts)
    {
        // The model's links as the program installs them, the cell-model slot among them:
        // without it the cell keys resolve to nothing and the parts draw untextured.
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 120, 40, 255));
        const kvbench::CellMap made =
            kvbench::makeCellMap(picture, kvbench::ownFolder("drawparts") + "/cell.png");
        image = made.image;
        map = made.map;
        cell = made.cell;

        pack = new KvAnimePack;
        pack->setName("bench");
        pack->createAnimeNonUndo("Setup", true, true);
        KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
        for (int p = 0; p < parts; ++p) {
            float x = 0, y = 0;
            placeOf(p, &x, &y);
            kvbench::addCellPart(pack, walk, cell, "part" + std::to_string(p), x, y);
        }
        state.initialize(walk);
        state.update();
        fbo.transparent = true;
        fbo.CreateFrameBuffer(0, 0, kSide, kSide, 0, 0);
    }

    KvImage* image = nullptr;
    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
    KvAnimePack* pack = nullptr;
    KvAnimeState state;
    KvOpenGLFBO fbo;
};

Scene& scene(int parts)
{
    return kvbench::sceneOf<Scene>(parts);
}

void BM_DrawParts(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene& s = scene(int(state.range(0)));
    // The parts must draw their cell: the middle of the first part shows its colour.
    s.fbo.Begin();
    s.state.draw(1, false, false);
    s.fbo.End();
    s.fbo.CreateTBitmap();
    float x = 0, y = 0;
    placeOf(0, &x, &y);
    const QColor middle =
        s.fbo.image ? s.fbo.image->pixelColor(int(x) + kSide / 2, kSide / 2 - int(y)) : QColor();
    if (middle.red() != 200 || middle.green() != 120 || middle.blue() != 40) {
        state.SkipWithError("the parts do not draw their cell");
        return;
    }
    // Drawn together or a call per part, the picture is the same to the byte.
    auto picture = [&s](bool gathering) {
        KvGlState().setGathering(gathering);
        s.fbo.Begin();
        s.state.draw(1, false, false);
        s.fbo.End();
        s.fbo.CreateTBitmap();
        return s.fbo.image ? s.fbo.image->copy() : QImage();
    };
    if (picture(true) != picture(false)) {
        KvGlState().setGathering(true);
        state.SkipWithError("the parts drawn together differ from the parts drawn alone");
        return;
    }
    // Without the cache every part sets and resets its whole state.
    KvGlState().setCaching(state.range(1) != 0);
    KvGlState().setGathering(state.range(2) != 0);
    const uint64_t callsBefore = KvGlState().calls();
    const KvGatherCounts gatheredBefore = KvGatheredCounts();
    for (auto _ : state) {
        s.fbo.Begin();
        s.state.draw(1, false, false);
        s.fbo.End();
    }
    KvGlState().setCaching(true);
    KvGlState().setGathering(true);
    // Parts drawn, as the draw-call statistics count them, and the calls that drew them
    // together.
    state.counters["drawCalls"] = s.state.drawCallCount;
    state.counters["gatheredCallsPerFrame"] =
        double(KvGatheredCounts().draws - gatheredBefore.draws) / double(state.iterations());
    // The state calls the cache let through, per part.
    state.counters["stateCallsPerPart"] =
        double(KvGlState().calls() - callsBefore) / double(state.iterations() * state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DrawParts)
    ->ArgNames({"parts", "cached", "gathered"})
    ->Args({1000, 1, 1})
    ->Args({5000, 1, 1})
    ->Args({1000, 1, 0})
    ->Args({5000, 1, 0})
    ->Args({1000, 0, 0})
    ->Args({5000, 0, 0})
    ->Unit(benchmark::kMillisecond);

// The same quads as one array of triangles: positions and texture coordinates, one call.
struct OneDrawArrays {
    OneDrawArrays(Scene& s, int parts) : scene(s), parts(parts)
    {
        for (int p = 0; p < parts; ++p) {
            float x = 0, y = 0;
            placeOf(p, &x, &y);
            const float h = kCell / 2.0f;
            const float corners[4][2] = {{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}};
            const float coords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles a quad: llvmpipe has no quads of its own.
            for (int c : {0, 1, 2, 0, 2, 3}) {
                vertices.insert(vertices.end(), {corners[c][0], corners[c][1], 0});
                uvs.insert(uvs.end(), {coords[c][0], coords[c][1]});
            }
        }
        texture = dynamic_cast<KvOpenGLTexture*>(s.image->getTexture());
    }
    void draw()
    {
        scene.fbo.Begin();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->glTexName() : 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
        glDrawArrays(GL_TRIANGLES, 0, parts * 6);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_TEXTURE_2D);
        scene.fbo.End();
    }
    Scene& scene;
    const int parts;
    std::vector<float> vertices, uvs;
    const KvOpenGLTexture* texture = nullptr;
};

void BM_OneDrawArraysOfTheSameQuads(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int parts = int(state.range(0));
    OneDrawArrays floor(scene(parts), parts);
    for (auto _ : state)
        floor.draw();
    state.SetItemsProcessed(int64_t(state.iterations()) * parts);
}
BENCHMARK(BM_OneDrawArraysOfTheSameQuads)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The parts drawn together against their floor in the same rounds, back to back and each
// first in turn, so that both meet the same load: the ratio is the median of the rounds' own
// ratios, printed beside its bound (2x) and the machine's load.
void BM_GatheredOverOneDrawArrays(benchmark::State& state)
{
    if (!glReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int parts = int(state.range(0));
    Scene& s = scene(parts);
    OneDrawArrays floor(s, parts);
    auto timed = [](auto&& draw) {
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    auto gathered = [&s] {
        s.fbo.Begin();
        s.state.draw(1, false, false);
        s.fbo.End();
    };
    auto bare = [&floor] { floor.draw(); };
    std::vector<double> ratios, gatheredMs, floorMs;
    for (auto _ : state) {
        double g = 0, f = 0;
        if (ratios.size() % 2 == 0) {
            g = timed(gathered);
            f = timed(bare);
        } else {
            f = timed(bare);
            g = timed(gathered);
        }
        gatheredMs.push_back(g);
        floorMs.push_back(f);
        ratios.push_back(g / f);
    }
    if (ratios.empty())
        return;
    const double ratio = kvbench::median(ratios);
    double load[1] = {0};
    ::getloadavg(load, 1);
    state.counters["ratio"] = ratio;
    std::printf("%d parts drawn together, %zu rounds: %.2f ms, one glDrawArrays of the same quads %.2f ms: "
                "%.2fx (bound: at most 2x); load %.2f\n",
                parts, ratios.size(), kvbench::median(gatheredMs), kvbench::median(floorMs), ratio, load[0]);
}
BENCHMARK(BM_GatheredOverOneDrawArrays)->Arg(5000)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
