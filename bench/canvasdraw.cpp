// One frame of the layout canvas (LayoutCore::drawView: the projection, the playback
// controller's draw and the canvas overlays) of 50, 200 and 1,000 parts at 1280 x 720, beside
// the controller's own draw of the same frame with the same camera (the floor), each with the
// equal parts gathered into few calls and with every part drawn with a call of its own. Runs
// on Mesa's software renderer under Xvfb with Qt's xcb platform and GLX.
#include "edit/controllers/controller.h"
#include "edit/editinstall.h"
#include "model/modelinstall.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/openglfbo.h"
#include "playback/playbackinstall.h"
#include "playback/state/partgather.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"

#include "benchdir.h"
#include "benchgl.h"
#include "cellscene.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 1280, kHeight = 720, kCell = 32;

// A project with one pack of parts that each show one cell, played by the controller and
// shown by one current canvas core; kept for the whole process.
struct Scene {
    explicit Scene(int parts)
    {
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallEditHooks();
        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 120, 40, 255));
        const std::string dir = kvbench::ownFolder("canvasdraw");
        cells = kvbench::makeCellMap(picture, dir + "/cell.png");

        project = new KvProject(dir + "/p" + std::to_string(parts), "p");
        setCurrentKvProject(project);
        gController.SetCurrentProject(project, true);
        pack = new KvAnimePack;
        pack->filePath = "bench" + std::to_string(parts) + ".kvae";
        pack->setName("bench");
        project->addResource(pack);
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        for (int p = 0; p < parts; ++p)
            kvbench::addCellPart(pack, walk, cells.cell, "part" + std::to_string(p),
                                 float((p * 37) % (kWidth - kCell) - (kWidth - kCell) / 2),
                                 float((p * 53) % (kHeight - kCell) - (kHeight - kCell) / 2));
        project->setCurrentAnimation(walk);
        fbo.transparent = false;
        fbo.CreateFrameBuffer(0, 0, kWidth, kHeight, 0, 0);
        // The projects stay for the process; the editor lets go of them before the model's
        // lists made above are destroyed at exit.
        std::atexit([] {
            gController.SetCurrentProject(nullptr, true);
            setCurrentKvProject(nullptr);
        });
    }

    // Plays this scene's animation on the one controller and canvas.
    void makeCurrent(LayoutCore& core)
    {
        setCurrentKvProject(project);
        gController.SetCurrentProject(project, true);
        KvAnimeController::instance()->change(walk);
        KvAnimeController::instance()->update();
        core.Rebuild(walk);
        core.setTargetScreeenSize(kWidth, kHeight);
    }

    kvbench::CellMap cells;
    KvProject* project = nullptr;
    KvAnimePack* pack = nullptr;
    KvAnimation* walk = nullptr;
    KvOpenGLFBO fbo;
};

Scene& scene(int parts)
{
    return kvbench::sceneOf<Scene>(parts);
}

LayoutCore& core()
{
    static LayoutCore* made = [] {
        LayoutCore::setOpenGLReadyHook([] { return true; });
        auto* c = new LayoutCore;
        c->initialize();
        LayoutCoreHolder::getInstance()->add(c, true);
        c->GetCamera().ZoomSetup(100);
        return c;
    }();
    return *made;
}

// Times frame() with the parts gathered or not (range 1), once it has drawn the same picture
// both ways; the gathered calls a frame are counted beside the time.
template <class Frame>
void timeFrames(benchmark::State& state, Scene& s, Frame frame)
{
    auto picture = [&](bool gathering) {
        KvGlState().setGathering(gathering);
        s.fbo.Begin();
        frame();
        s.fbo.End();
        KvGlState().setGathering(true);
        s.fbo.CreateTBitmap();
        return s.fbo.image ? s.fbo.image->copy() : QImage();
    };
    const QImage alone = picture(false);
    if (alone.isNull() || picture(true) != alone) {
        state.SkipWithError("the parts drawn together differ from the parts drawn alone");
        return;
    }
    KvGlState().setGathering(state.range(1) != 0);
    const KvGatherCounts before = KvGatheredCounts();
    for (auto _ : state) {
        s.fbo.Begin();
        frame();
        s.fbo.End();
    }
    KvGlState().setGathering(true);
    state.counters["gatheredCallsPerFrame"] =
        double(KvGatheredCounts().draws - before.draws) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_DrawView(benchmark::State& state)
{
    if (!benchgl::ready("bench_canvasdraw")) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene& s = scene(int(state.range(0)));
    LayoutCore& c = core();
    s.makeCurrent(c);
    timeFrames(state, s, [&c] {
        c.OnBeginPaint();
        c.drawView();
        c.OnEndPaint();
    });
}
BENCHMARK(BM_DrawView)
    ->ArgNames({"parts", "gathered"})
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The floor: the controller's draw of the same frame with the same camera, no overlays.
void BM_ControllerDraw(benchmark::State& state)
{
    if (!benchgl::ready("bench_canvasdraw")) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene& s = scene(int(state.range(0)));
    LayoutCore& c = core();
    s.makeCurrent(c);
    KvAnimeController* controller = KvAnimeController::instance();
    timeFrames(state, s, [&c, controller] {
        c.ProjectionSetup();
        controller->SetCameraStatus(1, 0, 0);
        controller->draw(true, false, KvVector2(1, 1));
    });
}
BENCHMARK(BM_ControllerDraw)
    ->ArgNames({"parts", "gathered"})
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
