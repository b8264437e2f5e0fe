// The curve editor's graph. BM_CurvePaint/N/U: onPaintImage (the graph's paint event, rendered
// into an image of the visible size, so the window system's flush is not counted) with N
// visible lists of 1,000 frames, a Bezier key every 10 frames, the whole length in view: POSX
// lists for U = 0, UVTX lists shown in pixels of a 256 x 128 map for U = 1.
// BM_CurvePaintFloor/N/U: the same sampled points drawn with QPainter::drawPolyline, each list
// with the graph's pen for it, over the same visible area, nothing else; the paint should stay
// within 2x of it and 10 lists under 16.7 ms. Runs under Qt's offscreen platform unless one is set.
#include "views/timeline/curveeditergadget.h"

#include "edit/controllers/controller.h"
#include "edit/editinstall.h"
#include "gui/guiinstall.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/attr/coordunit.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/modelinstall.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/playbackinstall.h"
#include "views/viewinstall.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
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

    Scene(int lists, bool uvPixels)
    {
        const KvAttributeKind kind = uvPixels ? KvAttributeKind::UVTX : KvAttributeKind::POSX;
        KvCell* cell = nullptr;
        if (uvPixels) {
            project.settings().coordUnit = KvCoordUnit::pix;
            auto* map = new KvCellMap;
            map->filePath = "chara.kvce";
            map->setName("chara");
            map->pixelSize = KvPoint2(256, 128);
            cell = new KvCell;
            cell->setName("body");
            map->addCell(cell);
            project.addResource(map);
        }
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
            if (cell)
                anime->addKeyframeNonUndo(KvAttributeKind::CELL,
                                          new KvKeyframe(0, new KvTAttrValue<KvCellAnime>(KvCellAnime(cell))));
            for (int f = 0; f < kFrames; f += 10) {
                KvKeyframe* k = anime->addKeyframeNonUndo(kind, f, nullptr);
                k->ipType = KvInterpolationType::bezier;
                k->curve.startTime = 3;
                k->curve.endTime = -3;
                const double wave = std::sin(f * 0.01 + i);
                static_cast<KvTAttrValue<float>*>(k->value)->value = static_cast<float>(uvPixels ? 0.2 * wave : 50 * wave);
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
        panel->Update(walk->anime(parts.front())->keyframes(kind), true, false);
        panel->ZoomAllKeys();
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        host.reset();
        gController.SetCurrentProject(nullptr, true);
    }
};

// What the paints draw on: the graph's visible area.
QRect visibleArea(const Scene& scene)
{
    const QScrollArea* box = scene.panel->scrollBox();
    return QRect(QPoint(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value()),
                 box->viewport()->size());
}

void BM_CurvePaint(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    const QRect area = visibleArea(scene);
    QImage target(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scene.panel->image()->render(&target, QPoint(), QRegion(area));
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["lists"] = static_cast<double>(scene.panel->GetVisibleKeyLists().size());
}
BENCHMARK(BM_CurvePaint)->ArgsProduct({{1, 10, 50}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_CurvePaintFloor(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    // Each list with the pen the graph draws it with: the current one 2 pixels wide in its
    // kind's colour, the others with their kind's own pen.
    std::vector<std::pair<QPen, std::vector<QPoint>>> lines;
    KvAttrKeyList* current = scene.panel->GetKeyList();
    for (KvAttrKeyList* list : scene.panel->GetVisibleKeyLists()) {
        QPen pen;
        const int kind = static_cast<int>(list->attrKind());
        if (list == current) {
            const KvAttributeTraits* traits = scene.panel->GetAttributeTraits(kind);
            QColor colour = traits ? QColor::fromRgba(traits->curveColor) : QColor(Qt::white);
            colour.setAlpha(255);
            pen = QPen(colour, 2);
        } else if (const QPen* own = scene.panel->attrPen(kind)) {
            pen = *own;
        }
        lines.emplace_back(pen, scene.panel->CreateDataLine(scene.panel->CreatePaintDic(list), list));
    }
    // The points are in the graph's coordinates and the paint draws its visible area: the
    // same area here, so the same part of each line reaches pixels.
    const QRect area = visibleArea(scene);
    QImage target(area.size(), QImage::Format_ARGB32_Premultiplied);
    size_t points = 0;
    for (const auto& line : lines)
        points += line.second.size();
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-area.topLeft());
        for (const auto& [pen, line] : lines) {
            p.setPen(pen);
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
        }
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_CurvePaintFloor)->ArgsProduct({{1, 10, 50}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
