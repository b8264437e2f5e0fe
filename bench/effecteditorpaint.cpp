// One paint of the effect editor's preview with 5,000 and with 50,000 live particles (10
// emitters of 500; 10 emitters of 50 whose particles each carry a sub-emitter of 100), beside
// the version-3 renderer's own update and draw of the same effect into the same target, with
// the debug guides the window asks of it (on by default): the window's share is the
// difference, printed beside its bound (under 10 % of the renderer's) and the 33.3 ms of a
// 30 fps frame; the renderer without guides is printed too. Playback
// is stopped at frame 120; each row ends in glFinish. Runs under Xvfb with Qt's xcb platform.
#include "edit/controllers/controller.h"
#include "edit/editinstall.h"
#include "gui/guiinstall.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectfile.h"
#include "model/modelinstall.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/playbackinstall.h"
#include "views/effecteditor/effecteditordialog.h"
#include "views/viewinstall.h"

#include "benchdir.h"
#include "cellscene.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <qopengl.h>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kFrame = 120;

void setUp()
{
    static bool done = [] {
        ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
        static int argc = 1;
        static char name[] = "bench_effecteditorpaint";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kelvora7"));
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallEditHooks();
        KvInstallGuiHooks();
        KvInstallViewHooks();
        return true;
    }();
    (void)done;
}

void shape(KvEffectNode* emitter, int particles, int perFrame)
{
    auto* basic = static_cast<ParticleElementBasic*>(emitter->behavior()->getModuleDataByName("Basic"));
    basic->maximumParticle = particles;
    basic->attimeCreate = perFrame;
    basic->interval = 1;
    basic->lifetime = 180;
    basic->lifespan = VarianceValue<int>(170, 170);
    emitter->behavior()->cellName = "c";
    emitter->behavior()->cellMapName = "bench.kvce";
}

// The effect of the row: 10 emitters, with a sub-emitter under each particle when nested.
KvEffectFile* effect(KvProject* project, bool nested)
{
    auto* file = new KvEffectFile;
    file->filePath = nested ? "nested.kvee" : "flat.kvee";
    project->addResource(file);
    KvEffectModel& model = file->model();
    for (int i = 1; i < 10; ++i)
        KvEffectModelController::AddEmmiterNode(model.root());
    for (KvNode* n = model.root()->firstChild(); n; n = n->nextSibling()) {
        auto* emitter = static_cast<KvEffectNode*>(n);
        shape(emitter, nested ? 50 : 500, nested ? 50 : 100);
        if (nested)
            shape(KvEffectModelController::AddEmmiterNode(static_cast<KvEffectNode*>(emitter->firstChild())), 100,
                  100);
    }
    model.updateNodeList();
    return file;
}

void run(benchmark::State& state, bool nested)
{
    setUp();
    const std::string dir = kvbench::ownFolder("effecteditorpaint");
    auto* project = new KvProject(dir + "/p", "p");
    setCurrentKvProject(project);
    gController.SetCurrentProject(project, true);
    EffectEditorDialog editor;
    auto* view = static_cast<QOpenGLWidget*>(editor.preview());
    QTimer::singleShot(0, &editor, [&] {
        view->makeCurrent();
        QImage picture(8, 8, QImage::Format_RGBA8888);
        picture.fill(QColor(255, 255, 255, 255));
        kvbench::CellMap cells = kvbench::makeCellMap(picture, dir + "/dot.png");
        project->addResource(cells.map);
        editor.button("btnStop")->click();
        IKvEffectRenderer* renderer = editor.renderer();
        renderer->setFrame(kFrame);
        editor.reloadProc();
        renderer->setFrame(kFrame);
        renderer->update(0);
        renderer->draw();
        const int particles = renderer->getDrawCountThisDraw();
        // The guides the window asks for are the renderer's drawing too; it is timed with them
        // (the same picture as the window's) and without them.
        const bool guides = KvOption::getInstance()->effectEditorSettings.debugDraw;
        double windowMs = 0, rendererMs = 0, bareMs = 0;
        int rounds = 0;
        auto rendererDraw = [&](bool withGuides) {
            const auto t0 = std::chrono::steady_clock::now();
            renderer->setFrame(kFrame);
            if (withGuides)
                renderer->debugDraw();
            renderer->update(0);
            renderer->draw();
            glFinish();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            renderer->setFrame(kFrame);
            editor.onPaintGL();
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            windowMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
            rendererMs += rendererDraw(guides);
            bareMs += rendererDraw(false);
            ++rounds;
        }
        if (rounds > 0) {
            windowMs /= rounds, rendererMs /= rounds, bareMs /= rounds;
            state.counters["particles"] = particles;
            state.counters["window_ms"] = windowMs;
            state.counters["renderer_ms"] = rendererMs;
            std::printf("%d particles: window paint %.2f ms, renderer alone %.2f ms (guides %s), the window's "
                        "share %.1f %% of the renderer's (bound: under 10 %%; frame budget 33.3 ms); the "
                        "renderer without guides %.2f ms, the guides %.1f %% of it\n",
                        particles, windowMs, rendererMs, guides ? "on" : "off",
                        100.0 * (windowMs - rendererMs) / rendererMs, bareMs,
                        100.0 * (rendererMs - bareMs) / bareMs);
        }
        view->doneCurrent();
        editor.close();
    });
    editor.Open(effect(project, nested));
}

void BM_EditorPaint5000(benchmark::State& state) { run(state, false); }
void BM_EditorPaint50000(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_EditorPaint5000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EditorPaint50000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
