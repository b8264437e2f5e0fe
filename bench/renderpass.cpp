// A render pass of 120 frames of a 512 x 512 animation of 200 moving parts: the whole pass
// to numbered PNGs through the hook manager (Execute per frame, its 10 ms pause per frame
// included), and the three writers on frames read back beforehand, each beside the outside
// tool that writes the same frames: ffmpeg for the PNGs, apngasm for the animated PNG and
// gifsicle -O2 for the GIF (their inputs made outside the timing, the GIF frames by
// ImageMagick). A missing tool skips
// its reference.
#include "edit/rendering/pngrenderer.h"
#include "foundation/hooks/hookmanager.h"
#include "imaging/encoder/apng.h"
#include "imaging/encoder/gifenc.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/playbackinstall.h"

#include "benchgl.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
constexpr int kSide = 512;
constexpr int kCell = 32;
constexpr int kParts = 200;
constexpr int kFrames = 120;

struct Pass {
    Pass()
    {
        KvInstallPlaybackHooks();
        KvInstallAnimePackLinks();
        KvInstallPartValueLinks();
        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                picture.setPixelColor(x, y, QColor(x * 8, y * 8, 120, 255));
        const std::string path = dir.path().toStdString() + "/cell.png";
        picture.save(QString::fromStdString(path));
        image = new KvImage;
        image->filePath = path;
        image->load();
        KvOpenGLTextureManager::instance()->run();
        map = new KvCellMap;
        map->filePath = "bench.kvce";
        map->setImage(image);
        cell = new KvCell;
        cell->setName("c");
        cell->size = KvPoint2(kCell, kCell);
        map->addCell(cell);
        cell->calcUvs();

        pack = new KvAnimePack;
        pack->setName("bench");
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        walk->settings.canvasSize = KvPoint2(kSide, kSide);
        walk->settings.frameCount = kFrames;
        walk->settings.endFrame = kFrames - 1;
        using K = KvAttributeKind;
        for (int p = 0; p < kParts; ++p) {
            auto* part = new KvPart;
            part->setName("part" + std::to_string(p));
            pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
            KvPartAnime* keys = walk->createPartAnime(part, -1);
            KvTAttrValue<bool> shown(false);
            keys->addKeyframeNonUndo(K::HIDE, 0, &shown);
            KvTAttrValue<KvCellAnime> face{KvCellAnime(cell)};
            keys->addKeyframeNonUndo(K::CELL, 0, &face);
            const float x = float((p * 37) % (kSide - kCell) - (kSide - kCell) / 2);
            const float y = float((p * 53) % (kSide - kCell) - (kSide - kCell) / 2);
            KvTAttrValue<float> x0(x), x1(-x), y0(y), angle0(0), angle1(float(p % 7) * 60);
            keys->addKeyframeNonUndo(K::POSX, 0, &x0);
            keys->addKeyframeNonUndo(K::POSX, kFrames - 1, &x1);
            keys->addKeyframeNonUndo(K::POSY, 0, &y0);
            keys->addKeyframeNonUndo(K::ROTZ, 0, &angle0);
            keys->addKeyframeNonUndo(K::ROTZ, kFrames - 1, &angle1);
        }
        KvAnimeController::instance()->change(walk);

        // The frames, read back once, and the outside tools' inputs made from them.
        KvAnimeCapture capture;
        capture.transparent = true;
        capture.clearColor = KvTColor<float>(0, 0, 0, 0);
        capture.CurrentAnimeFramebufferSetup(nullptr);
        const std::string frameDir = dir.path().toStdString() + "/in";
        QDir().mkpath(QString::fromStdString(frameDir));
        for (int f = 0; f < kFrames; ++f) {
            capture.MakePicture(f);
            capture.unpremultiply = true;
            capture.CreateTBitmap();
            frames.push_back(capture.image->copy());
            const QString name = QString::fromStdString(frameDir) + QString::asprintf("/f_%04d", f + 1);
            frames.back().save(name + ".png");
        }
        QFile raw(dir.path() + "/frames.bgra");
        raw.open(QIODevice::WriteOnly);
        for (const QImage& frame : frames)
            raw.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
        raw.close();
        // gifsicle reads GIF frames only and Qt writes none: ImageMagick makes one a frame.
        QStringList convert;
        for (int f = 1; f <= kFrames; ++f)
            convert << QString::fromStdString(frameDir) + QString::asprintf("/f_%04d.png", f);
        convert << "+adjoin" << "-scene" << "1" << QString::fromStdString(frameDir) + "/f_%04d.gif";
        QProcess::execute("convert", convert);
    }

    QTemporaryDir dir;
    KvImage* image = nullptr;
    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
    KvAnimePack* pack = nullptr;
    KvAnimation* walk = nullptr;
    std::vector<QImage> frames;
};

Pass* pass()
{
    if (!benchgl::ready("bench_renderpass"))
        return nullptr;
    static Pass* made = new Pass; // kept: packs destroyed during exit outlive the model
    return made;
}

bool runTool(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError((program + " is not installed").toStdString().c_str());
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (process.exitCode() == 0)
        return true;
    state.SkipWithError((program + " failed: " + process.readAllStandardError().left(200))
                            .toStdString()
                            .c_str());
    return false;
}

void BM_WholePassToPngs(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    for (auto _ : state) {
        auto* renderer = new KvPngRenderer;
        renderer->outputFolder = p->dir.path().toStdString() + "/pass";
        QDir().mkpath(QString::fromStdString(renderer->outputFolder));
        renderer->baseFileName = "walk";
        renderer->endFrame = kFrames - 1;
        const int id = KvHookManager::ResistFunction(renderer);
        while (KvHookManager::isLive(id))
            KvHookManager::MyInstance()->Execute();
    }
}
BENCHMARK(BM_WholePassToPngs)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PngFiles(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    const QString out = p->dir.path() + "/png_";
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            p->frames[size_t(f)].save(out + QString::asprintf("%04d.png", f));
}
BENCHMARK(BM_PngFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PngFilesByFfmpeg(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    const QStringList arguments{"-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format",
                                "bgra", "-video_size", "512x512", "-i",
                                p->dir.path() + "/frames.bgra", p->dir.path() + "/ff_%04d.png"};
    for (auto _ : state)
        if (!runTool(state, "ffmpeg", arguments))
            break;
}
BENCHMARK(BM_PngFilesByFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnimatedPng(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    const std::string out = p->dir.path().toStdString() + "/walk.png";
    for (auto _ : state) {
        kvimglib::DNI_WRITE_APNG_OPTION options{kFrames, 0, 1, 1};
        kvimglib::encode_apng_open(out.c_str(), &options);
        kvimglib::DNI_WRITE_APNG_FRAME_OPTION frame{3};
        for (const QImage& image : p->frames)
            kvimglib::encode_apng_save(image.constBits(), kSide, kSide, kSide * 4, 0, &frame);
        kvimglib::encode_apng_close();
    }
}
BENCHMARK(BM_AnimatedPng)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnimatedPngByApngasm(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    const QStringList arguments{p->dir.path() + "/asm.png", p->dir.path() + "/in/f_0001.png",
                                "3", "100"};
    for (auto _ : state)
        if (!runTool(state, "apngasm", arguments))
            break;
}
BENCHMARK(BM_AnimatedPngByApngasm)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnimatedGif(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    const std::string out = p->dir.path().toStdString() + "/walk.gif";
    for (auto _ : state) {
        kvimglib::DNI_WRITE_GIFA_OPTION options{kSide, kSide, 0, 0, ""};
        kvimglib::encode_gifa_open(out.c_str(), &options);
        kvimglib::DNI_WRITE_GIFA_FRAME_OPTION frame{-1, 3, 0, nullptr};
        for (const QImage& image : p->frames)
            kvimglib::encode_gifa_save(image.constBits(), kSide, kSide, kSide * 4, 0, &frame);
        kvimglib::encode_gifa_close();
    }
}
BENCHMARK(BM_AnimatedGif)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnimatedGifByGifsicle(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL");
    QStringList arguments{"-O2", "--loopcount=forever", "--delay", "3", "-o",
                          p->dir.path() + "/sicle.gif"};
    for (int f = 1; f <= kFrames; ++f)
        arguments << p->dir.path() + QString::asprintf("/in/f_%04d.gif", f);
    for (auto _ : state)
        if (!runTool(state, "gifsicle", arguments))
            break;
}
BENCHMARK(BM_AnimatedGifByGifsicle)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
