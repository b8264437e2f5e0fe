// A render pass of 120 frames of a 512 x 512 animation of 200 moving parts: the whole pass
// to numbered PNGs and to a GIF through the hook manager (Execute per frame, its 10 ms
// pause per frame included), and the three writers on frames read back beforehand, each
// beside the outside tool that writes the same frames: ffmpeg for the PNGs, apngasm and
// ffmpeg's apng muxer for the animated PNG, and for the GIF gifsicle -O2 on frames
// ImageMagick reduced beforehand and, doing the encoder's whole work, ImageMagick's
// reduction and gifsicle -O2 together. A missing tool skips its reference.
#include "edit/rendering/frameworkers.h"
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
#include "model/modelinstall.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/playbackinstall.h"

#include "apngworkers.h"
#include "benchdir.h"
#include "benchgl.h"
#include "cellscene.h"
#include "gifworkers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int kSide = 512;
constexpr int kCell = 32;
constexpr int kParts = 200;
constexpr int kFrames = 120;

const kvbench::RunFolder& runFolder()
{
    static const kvbench::RunFolder folder("renderpass");
    return folder;
}

struct Pass {
    Pass()
    {
        // The model's links as the program installs them, the cell-model slot among them:
        // without it the cell keys resolve to nothing and every frame is empty.
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                picture.setPixelColor(x, y, QColor(x * 8, y * 8, 120, 255));
        const kvbench::CellMap made = kvbench::makeCellMap(picture, run.path + "/cell.png");
        image = made.image;
        map = made.map;
        cell = made.cell;

        pack = new KvAnimePack;
        pack->setName("bench");
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        walk->settings.canvasSize = KvPoint2(kSide, kSide);
        walk->settings.frameCount = kFrames;
        walk->settings.endFrame = kFrames - 1;
        using K = KvAttributeKind;
        for (int p = 0; p < kParts; ++p) {
            const float x = float((p * 37) % (kSide - kCell) - (kSide - kCell) / 2);
            const float y = float((p * 53) % (kSide - kCell) - (kSide - kCell) / 2);
            KvPartAnime* keys =
                kvbench::addCellPart(pack, walk, cell, "part" + std::to_string(p), x, y);
            KvTAttrValue<float> x1(-x), angle0(0), angle1(float(p % 7) * 60);
            keys->addKeyframeNonUndo(K::POSX, kFrames - 1, &x1);
            keys->addKeyframeNonUndo(K::ROTZ, 0, &angle0);
            keys->addKeyframeNonUndo(K::ROTZ, kFrames - 1, &angle1);
        }
        KvAnimeController::instance()->change(walk);

        // The frames, read back once as the pass reads them (premultiplied) and as the
        // animated writers are given them (straight alpha), and the outside tools' inputs
        // made from the latter.
        KvAnimeCapture capture;
        capture.transparent = true;
        capture.clearColor = KvTColor<float>(0, 0, 0, 0);
        capture.CurrentAnimeFramebufferSetup(nullptr);
        const std::string frameDir = run.path + "/in";
        QDir().mkpath(QString::fromStdString(frameDir));
        for (int f = 0; f < kFrames; ++f) {
            capture.MakePicture(f);
            capture.unpremultiply = false;
            capture.CreateTBitmap();
            premultiplied.push_back(capture.image->copy());
            capture.unpremultiply = true;
            capture.CreateTBitmap();
            const QImage& straight = *capture.image;
            frames.push_back(QImage(straight.constBits(), straight.width(), straight.height(),
                                    QImage::Format_ARGB32)
                                 .copy());
            const QString name = QString::fromStdString(frameDir) + QString::asprintf("/f_%04d", f + 1);
            frames.back().save(name + ".png");
        }
        // The parts must draw: a frame of nothing but clear pixels would time the writers on
        // an empty canvas.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                shownPixels += qAlpha(frames.front().pixel(x, y)) != 0;
        QFile raw(dir + "/frames.bgra");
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

    // Removed with its files when the program ends.
    const kvbench::RunFolder& run = runFolder();
    const QString dir = QString::fromStdString(run.path);
    KvImage* image = nullptr;
    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
    KvAnimePack* pack = nullptr;
    KvAnimation* walk = nullptr;
    std::vector<QImage> frames;
    std::vector<QImage> premultiplied;
    int shownPixels = 0;
};

Pass* pass()
{
    if (!benchgl::ready("bench_renderpass"))
        return nullptr;
    static Pass* made = new Pass; // kept: packs destroyed during exit outlive the model
    return made->shownPixels >= kCell * kCell ? made : nullptr;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// The whole pass as the program runs it: kind 0 numbered PNGs, 1 the GIF.
void BM_WholePass(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    for (auto _ : state) {
        auto* renderer = new KvPngRenderer;
        renderer->outputFolder = p->run.path + "/pass";
        QDir().mkpath(QString::fromStdString(renderer->outputFolder));
        renderer->baseFileName = "walk";
        renderer->endFrame = kFrames - 1;
        renderer->outputSize = KvVector2(kSide, kSide);
        renderer->isGif = state.range(0) == 1;
        const int id = KvHookManager::ResistFunction(renderer);
        while (KvHookManager::isLive(id))
            KvHookManager::MyInstance()->Execute();
        if (KvHookManager::GetErrorCode() != 0)
            return state.SkipWithError("the pass failed");
    }
}
BENCHMARK(BM_WholePass)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The numbered files as the pass writes them: from the premultiplied frames the capture
// reads, each file opened first and written by a worker; 0 threads means one a processor.
void BM_PngFiles(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const std::string out = p->run.path + "/png_";
    for (auto _ : state) {
        KvFrameWorkers<bool> workers(int(state.range(0)));
        bool written = true;
        for (int f = 0; f < kFrames; ++f) {
            const std::string path = out + std::to_string(f) + ".png";
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (!file)
                return state.SkipWithError("cannot create the files");
            while (workers.full())
                written &= workers.takeNext();
            const QImage frame = p->premultiplied[size_t(f)];
            workers.submit([frame, file, path] { return KvPngRenderer::writePngFile(frame, file, path); });
        }
        while (workers.pendingCount())
            written &= workers.takeNext();
        if (!written)
            return state.SkipWithError("a file was not written");
    }
}
BENCHMARK(BM_PngFiles)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the pass wrote before: a QImage save a frame.
void BM_PngFilesByQImageSave(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const QString out = p->dir + "/qt_";
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            p->premultiplied[size_t(f)].save(out + QString::asprintf("%04d.png", f));
}
BENCHMARK(BM_PngFilesByQImageSave)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PngFilesByFfmpeg(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const QStringList arguments{"-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format",
                                "bgra", "-video_size", "512x512", "-i",
                                p->dir + "/frames.bgra", p->dir + "/ff_%04d.png"};
    for (auto _ : state)
        if (!runTool(state, "ffmpeg", arguments))
            break;
}
BENCHMARK(BM_PngFilesByFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(2);

// The animated PNG as the pass writes it: each frame cut on this thread, compressed by
// workers and added to the file in order; 1 thread is the plain save a frame. The file must
// hold the bytes of the plain save.
void BM_AnimatedPng(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const int threads = int(state.range(0));
    const std::string plain = p->run.path + "/walk.png";
    const std::string out = threads == 1 ? plain : p->run.path + "/walk-workers.png";
    const auto writePlain = [&](const std::string& path) {
        kvimglib::DNI_WRITE_APNG_OPTION options{kFrames, 0, 1, 1};
        kvimglib::encode_apng_open(path.c_str(), &options);
        kvimglib::DNI_WRITE_APNG_FRAME_OPTION frame{3};
        int32_t failed = 0;
        for (const QImage& image : p->frames)
            failed |= kvimglib::encode_apng_save(image.constBits(), kSide, kSide, kSide * 4, 0, &frame);
        return (kvimglib::encode_apng_close() | failed) == 0;
    };
    for (auto _ : state) {
        bool written = true;
        if (threads == 1) {
            written = writePlain(out);
        } else {
            kvimglib::DNI_WRITE_APNG_OPTION options{kFrames, 0, 1, 1};
            kvimglib::encode_apng_open(out.c_str(), &options);
            written = kvbenchAddApngFramesOnWorkers(
                p->frames, [](const QImage& image) { return image.constBits(); }, kSide, kSide,
                kvimglib::DNI_WRITE_APNG_FRAME_OPTION{3}, threads);
            written = kvimglib::encode_apng_close() == 0 && written;
        }
        if (!written)
            return state.SkipWithError("a frame was not written");
    }
    if (threads != 1) {
        const std::string reference = p->run.path + "/walk-plain.png";
        if (!writePlain(reference) || fileBytes(reference) != fileBytes(out))
            return state.SkipWithError("the bytes differ from the plain save's");
    }
}
BENCHMARK(BM_AnimatedPng)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// ffmpeg's apng muxer on the same straight frames, kept as they are (RGBA, looping forever).
void BM_AnimatedPngByFfmpeg(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const QStringList arguments{"-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format",
                                "bgra", "-video_size", "512x512", "-framerate", "33", "-i",
                                p->dir + "/frames.bgra", "-f", "apng", "-plays", "0",
                                "-pix_fmt", "rgba", p->dir + "/ff.png"};
    for (auto _ : state)
        if (!runTool(state, "ffmpeg", arguments))
            break;
}
BENCHMARK(BM_AnimatedPngByFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnimatedPngByApngasm(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const QStringList arguments{p->dir + "/asm.png", p->dir + "/in/f_0001.png",
                                "3", "100"};
    for (auto _ : state)
        if (!runTool(state, "apngasm", arguments))
            break;
}
BENCHMARK(BM_AnimatedPngByApngasm)->Unit(benchmark::kMillisecond)->Iterations(2);

// The GIF as the pass writes it: frames reduced to their palettes by workers and added to
// the file in order; 1 thread is the plain save a frame.
void BM_AnimatedGif(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    const std::string out = p->run.path + "/walk.gif";
    const int threads = int(state.range(0));
    for (auto _ : state) {
        kvimglib::DNI_WRITE_GIFA_OPTION options{kSide, kSide, 0, 0, ""};
        kvimglib::encode_gifa_open(out.c_str(), &options);
        kvimglib::DNI_WRITE_GIFA_FRAME_OPTION frame{-1, 3, 0, nullptr};
        int32_t failed = 0;
        if (threads == 1) {
            for (const QImage& image : p->frames)
                failed |= kvimglib::encode_gifa_save(image.constBits(), kSide, kSide, kSide * 4, 0, &frame);
        } else if (!kvbenchAddGifFramesOnWorkers(
                       p->frames, [](const QImage& image) { return image.constBits(); }, kSide, kSide, frame, threads)) {
            failed = 1;
        }
        kvimglib::encode_gifa_close();
        if (failed)
            return state.SkipWithError("a frame was not written");
    }
}
BENCHMARK(BM_AnimatedGif)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AnimatedGifByGifsicle(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    QStringList arguments{"-O2", "--loopcount=forever", "--delay", "3", "-o",
                          p->dir + "/sicle.gif"};
    for (int f = 1; f <= kFrames; ++f)
        arguments << p->dir + QString::asprintf("/in/f_%04d.gif", f);
    for (auto _ : state)
        if (!runTool(state, "gifsicle", arguments))
            break;
}
BENCHMARK(BM_AnimatedGifByGifsicle)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same work as the encoder's, true-colour frames to one animated GIF: ImageMagick
// reduces each frame to its palette (as the inputs of gifsicle above are made) and
// gifsicle -O2 joins them.
void BM_AnimatedGifByConvertAndGifsicle(benchmark::State& state)
{
    Pass* p = pass();
    if (!p)
        return state.SkipWithError("no OpenGL, or the parts draw nothing");
    QStringList convert;
    for (int f = 1; f <= kFrames; ++f)
        convert << p->dir + QString::asprintf("/in/f_%04d.png", f);
    convert << "+adjoin" << "-scene" << "1" << p->dir + "/in/r_%04d.gif";
    QStringList arguments{"-O2", "--loopcount=forever", "--delay", "3", "-o", p->dir + "/both.gif"};
    for (int f = 1; f <= kFrames; ++f)
        arguments << p->dir + QString::asprintf("/in/r_%04d.gif", f);
    for (auto _ : state)
        if (!runTool(state, "convert", convert) || !runTool(state, "gifsicle", arguments))
            break;
}
BENCHMARK(BM_AnimatedGifByConvertAndGifsicle)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
