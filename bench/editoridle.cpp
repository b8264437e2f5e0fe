// The editor left alone: started as its main starts it on a copy of tests/fixtures/shell
// (which opens with "walk" current), nothing playing, measured on the running program for
// 30 s. It counts every widget's paints by class (the processing widget, the canvas, the
// time line, the curve editor, the preview, the notifier, whatever paints), the window's
// update requests (each one composes and flushes the whole window) and the process's CPU
// time, all threads. Bound: under 0.5 % of a core. Run under xvfb-run.
#include "app/shell/mainformunit.h"
#include "app/shell/startup/startup.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"
#include "model/anim/animation.h"
#include "playback/animecontroller.h"

#include "../tests/apps/kelvora7/programsandbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double kBoundPercent = 0.5;
constexpr int kSeconds = 30;

std::string g_root;
std::string g_project;
bool g_ran = false;

class Counter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!counting || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint)
            ++paints[widget->metaObject()->className()];
        else if (event->type() == QEvent::UpdateRequest && widget->isWindow())
            ++flushes;
        return false;
    }
    bool counting = false;
    std::map<std::string, int> paints;
    int flushes = 0;
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_EditorIdleWithWalkCurrent(benchmark::State& state)
{
    KvAnimeController* playback = KvAnimeController::instance();
    KvAnimation* current = playback->anime();
    if (!current || current->name() != "walk") {
        state.SkipWithError("walk is not current");
        return;
    }
    playback->stop();
    Counter counter;
    qApp->installEventFilter(&counter);
    // What the start asked for is painted first.
    spin(2000);
    double share = 0;
    for (auto _ : state) {
        counter.paints.clear();
        counter.flushes = 0;
        counter.counting = true;
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = cpuSeconds();
        spin(kSeconds * 1000);
        const double cpu = cpuSeconds() - cpu0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        counter.counting = false;
        share = 100.0 * cpu / wall;
        state.SetIterationTime(wall);
    }
    qApp->removeEventFilter(&counter);
    int paints = 0;
    for (const auto& [name, count] : counter.paints) {
        std::printf("  paints of %s: %d\n", name.c_str(), count);
        paints += count;
    }
    state.counters["cpu_percent"] = share;
    state.counters["bound_percent"] = kBoundPercent;
    state.counters["paints"] = paints;
    state.counters["window_flushes"] = counter.flushes;
}
BENCHMARK(BM_EditorIdleWithWalkCurrent)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void sandbox()
{
    g_root = kvprogram::makeSandbox("kvidle");
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", g_root + "/project",
                          std::filesystem::copy_options::recursive);
    g_project = g_root + "/project/game.kvpj";
}

void runWhenReady()
{
    if (g_ran)
        return;
    if (!gMainFormUnit || gMainFormUnit->firstPaintPending() || gMainFormUnit->startUpPending() ||
        !gMainFormUnit->isVisible() || QApplication::activeModalWidget() ||
        !gController.getProject()) {
        // A box of the start is answered as a user would.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QTimer::singleShot(100, runWhenReady);
        return;
    }
    g_ran = true;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gController.SetCurrentProject(nullptr, false);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

void scheduleRun() { QTimer::singleShot(0, runWhenReady); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleRun)

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    sandbox();
    benchmark::Initialize(&argc, argv);
    KvPrepareProcess();
    char name[] = "Kelvora7";
    char* args[] = {name, g_project.data(), nullptr};
    const int rc = KvEditorMain(2, args);
    std::filesystem::remove_all(g_root);
    return g_ran ? rc : 2;
}
