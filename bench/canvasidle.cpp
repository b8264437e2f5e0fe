// The canvas panel left alone: a shown 1280 x 720 panel over 200 parts, stopped, with nothing
// asking for a redraw, counted for its paints over one second (the bound is none), beside
// the same panel playing (the reference: the ticker paints every frame it plays). Runs on
// Mesa's software renderer under Xvfb with Qt's xcb platform and GLX.
#include "edit/controllers/controller.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengl.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutgadget.h"

#include "benchdir.h"
#include "cellscene.h"
#include "viewsapp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1280, kHeight = 720, kCell = 32, kParts = 200;

// The event loop run for ms milliseconds.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

struct Scene;
Scene& scene();

// The panel shown over a project of 200 one-cell parts; kept for the whole process.
struct Scene {
    Scene()
    {
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_glx");
        static char name[] = "bench_canvasidle";
        KvBenchViewsApplication(name);
        LayoutGadget::setGLInitHook([] { KvOpenGL::getInstance().initGlew(); });
        LayoutCore::setOpenGLReadyHook([] { return true; });
        const std::string dir = kvbench::ownFolder("canvasidle");
        project = new KvProject(dir + "/p", "p");
        setCurrentKvProject(project);
        gController.SetCurrentProject(project, true);
        // In a dock-like host, as the main window places it.
        host = new QWidget;
        host->setWindowTitle(QStringLiteral("Layout"));
        host->resize(kWidth, kHeight);
        panel = new LayoutGadget(host);
        panel->resize(kWidth, kHeight);
        host->show();
        spin(500);
        ready = panel->view()->isVisible() && panel->view()->isValid();
        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 120, 40, 255));
        // The picture's texture needs the panel's context.
        panel->view()->makeCurrent();
        cells = kvbench::makeCellMap(picture, dir + "/cell.png");
        auto* pack = new KvAnimePack;
        pack->filePath = "idle.kvae";
        pack->setName("idle");
        project->addResource(pack);
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = 600;
        walk->settings.endFrame = 599;
        for (int p = 0; p < kParts; ++p)
            kvbench::addCellPart(pack, walk, cells.cell, "part" + std::to_string(p),
                                 float((p * 37) % (kWidth - kCell) - (kWidth - kCell) / 2),
                                 float((p * 53) % (kHeight - kCell) - (kHeight - kCell) / 2));
        gController.SetCurrentAnimation(walk);
        panel->view()->installEventFilter(&counter);
        // The panel goes with its context before the application does; the project stays.
        std::atexit([] {
            KvAnimeController::instance()->stop();
            delete scene().host;
            gController.SetCurrentProject(nullptr, true);
            setCurrentKvProject(nullptr);
        });
    }

    // Runs the event loop for about a second; the paints in it per second.
    double paintsPerSecond()
    {
        QElapsedTimer clock;
        clock.start();
        counter.paints = 0;
        spin(1000);
        return counter.paints * 1000.0 / double(clock.elapsed());
    }

    KvProject* project = nullptr;
    QWidget* host = nullptr;
    LayoutGadget* panel = nullptr;
    KvAnimation* walk = nullptr;
    kvbench::CellMap cells;
    PaintCounter counter;
    bool ready = false;
};


Scene& scene()
{
    static Scene* made = new Scene;
    return *made;
}

void BM_CanvasIdlePaints(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("no shown panel");
        return;
    }
    KvAnimeController::instance()->stop();
    // What the last change asked for is painted first.
    spin(300);
    double rate = 0;
    for (auto _ : state)
        rate = s.paintsPerSecond();
    state.counters["paints_per_second"] = rate;
}
BENCHMARK(BM_CanvasIdlePaints)->Iterations(2)->Unit(benchmark::kMillisecond);

// The reference: the same panel playing.
void BM_CanvasPlayingPaints(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("no shown panel");
        return;
    }
    KvAnimeController::instance()->play();
    double rate = 0;
    for (auto _ : state)
        rate = s.paintsPerSecond();
    KvAnimeController::instance()->stop();
    state.counters["paints_per_second"] = rate;
}
BENCHMARK(BM_CanvasPlayingPaints)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
