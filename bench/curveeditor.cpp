// The curve editor's graph. BM_CurvePaint/N: onPaintImage (through a repaint of the graph) with
// N visible POSX lists of 1,000 frames, a Bezier key every 10 frames, the whole length in view.
// BM_CurvePaintFloor/N: the same sampled points drawn with QPainter::drawPolyline, 2 pixels wide,
// into an image of the graph's visible size, nothing else; the paint should stay within 2x of it
// and 10 lists under 16.7 ms. Runs under Qt's offscreen platform unless one is set.
#include "views/timeline/curveeditergadget.h"

#include "edit/controllers/controller.h"
#include "edit/editinstall.h"
#include "gui/guiinstall.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/modelinstall.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/playbackinstall.h"
#include "views/viewinstall.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 1000;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_curveeditor";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallEditHooks();
        KvInstallGuiHooks();
        KvInstallViewHooks();
        return a;
    }();
    return *app;
}

struct Scene {
    QApplication& app = application();
    std::string dir = (std::filesystem::temp_directory_path() / "kv-bench-curveeditor").string();
    KvProject project{dir, "game"};
    KvAnimePack* pack = new KvAnimePack;
    KvAnimation* walk = nullptr;
    std::vector<KvPart*> parts;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    CurveEditerGadget* panel = nullptr;

    explicit Scene(int lists)
    {
        pack->filePath = "hero.kvae";
        project.addResource(pack);
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = kFrames;
        project.setCurrentAnimation(walk);
        gController.SetCurrentProject(&project, true);
        for (int i = 0; i < lists; ++i) {
            auto* part = new KvPart();
            part->setName("part" + std::to_string(i));
            part->type = KvPartType::normal;
            pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
            KvPartAnime* anime = walk->createPartAnime(part, -1);
            for (int f = 0; f < kFrames; f += 10) {
                KvKeyframe* k = anime->addKeyframeNonUndo(KvAttributeKind::POSX, f, nullptr);
                k->ipType = KvInterpolationType::bezier;
                k->curve.startTime = 3;
                k->curve.endTime = -3;
                static_cast<KvTAttrValue<float>*>(k->value)->value = static_cast<float>(50 * std::sin(f * 0.01 + i));
            }
            parts.push_back(part);
        }
        project.setCurrentPart(parts.front());
        host->resize(1600, 600);
        panel = new CurveEditerGadget(host.get());
        panel->setGeometry(0, 0, 1600, 600);
        host->show();
        QCoreApplication::processEvents();
        panel->Rebuild(&project);
        panel->SetPartsSelection(parts);
        panel->Update(walk->anime(parts.front())->keyframes(KvAttributeKind::POSX), true, false);
        panel->ZoomAllKeys();
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        host.reset();
        gController.SetCurrentProject(nullptr, true);
    }
};

void BM_CurvePaint(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.panel->image()->repaint();
        benchmark::ClobberMemory();
    }
    state.counters["lists"] = static_cast<double>(scene.panel->GetVisibleKeyLists().size());
}
BENCHMARK(BM_CurvePaint)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_CurvePaintFloor(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<std::vector<QPoint>> lines;
    for (KvAttrKeyList* list : scene.panel->GetVisibleKeyLists())
        lines.push_back(scene.panel->CreateDataLine(scene.panel->CreatePaintDic(list), list));
    QImage target(scene.panel->scrollBox()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QPen pen(QColor(208, 0, 0), 2);
    size_t points = 0;
    for (const auto& line : lines)
        points += line.size();
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pen);
        for (const auto& line : lines)
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_CurvePaintFloor)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
