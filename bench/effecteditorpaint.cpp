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
#include "benchmedian.h"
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
#include <vector>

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
        auto windowDraw = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            renderer->setFrame(kFrame);
            editor.onPaintGL();
            glFinish();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        // Each round times the window and the renderer back to back, in turn first, so that
        // both meet the same load; the window's share is the median of the rounds' own
        // differences, which a preemption in one round does not sway.
        std::vector<double> windowMs, rendererMs, bareMs, shares;
        for (auto _ : state) {
            const bool windowFirst = windowMs.size() % 2 == 0;
            double w = 0, r = 0;
            if (windowFirst) {
                w = windowDraw();
                r = rendererDraw(guides);
            } else {
                r = rendererDraw(guides);
                w = windowDraw();
            }
            windowMs.push_back(w);
            rendererMs.push_back(r);
            shares.push_back(100.0 * (w - r) / r);
            bareMs.push_back(rendererDraw(false));
        }
        if (!windowMs.empty()) {
            const double window = kvbench::median(windowMs), alone = kvbench::median(rendererMs),
                         bare = kvbench::median(bareMs), share = kvbench::median(shares);
            // The totals too, which work done in only some rounds would show (and any
            // preemption of one of them).
            double windowTotal = 0, rendererTotal = 0;
            for (size_t i = 0; i < windowMs.size(); ++i)
                windowTotal += windowMs[i], rendererTotal += rendererMs[i];
            double load[1] = {0};
            ::getloadavg(load, 1);
            state.counters["particles"] = particles;
            state.counters["window_ms"] = window;
            state.counters["renderer_ms"] = alone;
            state.counters["share_pct"] = share;
            std::printf("%d particles, %zu rounds: window paint %.2f ms, renderer alone %.2f ms (guides %s), the "
                        "window's share %.1f %% of the renderer's (bound: under 10 %%; frame budget 33.3 ms); the "
                        "renderer without guides %.2f ms, the guides %.1f %% of it; over all rounds the window %.1f %% "
                        "over the renderer; load %.2f\n",
                        particles, windowMs.size(), window, alone, guides ? "on" : "off", share, bare,
                        100.0 * (alone - bare) / bare, 100.0 * (windowTotal - rendererTotal) / rendererTotal,
                        load[0]);
        }
        view->doneCurrent();
        editor.close();
    });
    editor.Open(effect(project, nested));
}

void BM_EditorPaint5000(benchmark::State& state) { run(state, false); }
void BM_EditorPaint50000(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_EditorPaint5000)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_EditorPaint50000)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
