// One frame of 500 parts (399 sprites, 100 meshes of an 8 x 8 grid of points and one effect
// part playing the fountain fixture) on a 640 x 480 canvas at 100 %, at frame 30, painted by
// the preview window's view and, in the same run, by the layout canvas panel's view over the same
// animation at the same frame (the reference: a user accepts the preview at up to 1.2 times
// it). Each row is one paint of the real widget and its read-back (grabFramebuffer), so both
// carry the same overhead. Runs on Mesa's software renderer under Xvfb with Qt's xcb platform.
#include "app/appinstall.h"
#include "app/preview/previewdialog.h"
#include "edit/controllers/controller.h"
#include "model/effect/effectfile.h"
#include "model/part/model.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "views/canvas/layoutgadget.h"

#include "benchdir.h"
#include "cellscene.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {
constexpr int kParts = 500, kMeshes = 100, kWidth = 640, kHeight = 480, kCell = 32, kGrid = 8,
              kFrame = 30;

struct Scene {
    Scene()
    {
        ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "bench_previewframe";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kelvora7"));
        KvInstallEveryLayer();

        canvas = new LayoutGadget;
        canvas->resize(kWidth + 8, kHeight + 8);
        canvas->show();
        preview = PreviewDialog::createInstance(nullptr);
        preview->Open(false);
        QApplication::processEvents();
        canvas->view()->grabFramebuffer();
        preview->view()->makeCurrent();

        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 120, 40, 255));
        const std::string dir = kvbench::ownFolder("previewframe");
        cells = kvbench::makeCellMap(picture, dir + "/cell.png");
        project = new KvProject(dir + "/p", "p");
        setCurrentKvProject(project);
        gController.SetCurrentProject(project, true);
        pack = new KvAnimePack;
        pack->filePath = "bench.kvae";
        pack->setName("bench");
        project->addResource(pack);
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        walk->settings.canvasSize = KvPoint2(kWidth, kHeight);
        KvCell* mesh = kvbench::addMeshCell(cells.map, kCell, kGrid);

        // The fountain draws the cell "dot" of the cell map "fx.kvce".
        QImage spot(8, 8, QImage::Format_RGBA8888);
        spot.fill(QColor(255, 255, 255, 255));
        spot.save(QString::fromStdString(dir + "/spot.png"));
        spotImage = new KvImage;
        spotImage->filePath = dir + "/spot.png";
        spotImage->load();
        KvOpenGLTextureManager::instance()->run();
        auto* fxMap = new KvCellMap;
        fxMap->filePath = "fx.kvce";
        fxMap->setName("fx");
        fxMap->setImage(spotImage);
        auto* dot = new KvCell;
        dot->setName("dot");
        dot->size = KvPoint2(8, 8);
        fxMap->addCell(dot);
        dot->calcUvs();
        project->addResource(fxMap);
        KvEffectFile* fountain = KvEffectFile::createFromFile(
            kvbench::fixtureDir() + "/effect/v3/fountain.kvee", KvFileIoOption());
        if (!fountain || !fountain->loaded)
            return;
        fountain->setName("fountain");
        fountain->filePath = "fountain.kvee";
        project->addResource(fountain);
        walk->settings.frameCount = 60;
        walk->settings.endFrame = 59;

        for (int p = 0; p < kParts - 1; ++p) {
            const bool isMesh = p % (kParts / kMeshes) == 0;
            kvbench::addCellPart(pack, walk, isMesh ? mesh : cells.cell,
                                 "part" + std::to_string(p),
                                 float((p * 37) % (kWidth - kCell) - (kWidth - kCell) / 2),
                                 float((p * 53) % (kHeight - kCell) - (kHeight - kCell) / 2));
            if (isMesh)
                pack->model()->findPart("part" + std::to_string(p))->type = KvPartType::mesh;
        }
        auto* fx = new KvPart;
        fx->setName("fx");
        fx->type = KvPartType::effect;
        fx->refEffectName = "fountain";
        pack->model()->addPart(nullptr, fx, KvNodeOffset::cbtm);
        KvPartAnime* fxKeys = walk->createPartAnime(fx, -1);
        KvTAttrValue<bool> shown(false);
        fxKeys->addKeyframeNonUndo(KvAttributeKind::HIDE, 0, &shown);

        gController.SetCurrentAnimation(walk);
        gController.SetCurrentTime(kFrame);
        preview->setCurrentFrame(kFrame);
        canvas->core().GetCamera().ZoomSetup(100);
        QApplication::processEvents();
        // The fountain's white particles show in both pictures.
        auto particles = [](const QImage& image) {
            int n = 0;
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < rgb.height(); ++y)
                for (int x = 0; x < rgb.width(); ++x)
                    n += rgb.pixel(x, y) == qRgb(255, 255, 255);
            return n;
        };
        preview->requestRedraw();
        canvas->core().requestUpdateGL();
        ok = preview->animation() == walk && preview->currentFrame() == kFrame &&
             particles(preview->view()->grabFramebuffer()) > 0 &&
             particles(canvas->view()->grabFramebuffer()) > 0;
        std::atexit([] {
            gController.SetCurrentProject(nullptr, true);
            setCurrentKvProject(nullptr);
        });
    }

    bool ok = false;
    LayoutGadget* canvas = nullptr;
    PreviewDialog* preview = nullptr;
    kvbench::CellMap cells;
    KvImage* spotImage = nullptr;
    KvProject* project = nullptr;
    KvAnimePack* pack = nullptr;
    KvAnimation* walk = nullptr;
};

Scene& scene()
{
    static Scene* made = new Scene;
    return *made;
}

void BM_PreviewFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the preview does not show the scene");
        return;
    }
    for (auto _ : state) {
        s.preview->requestRedraw();
        benchmark::DoNotOptimize(s.preview->view()->grabFramebuffer());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);

// The reference: the layout canvas panel's paint of the same state and frame.
void BM_CanvasFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("the preview does not show the scene");
        return;
    }
    for (auto _ : state) {
        s.canvas->core().requestUpdateGL();
        benchmark::DoNotOptimize(s.canvas->view()->grabFramebuffer());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMillisecond);

} // namespace
