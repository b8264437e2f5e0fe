// The instance list's pictures: one thumbnail run over 100 animations of 64 parts, every
// picture dropped before each run, beside 100 plain first-frame pictures of private states at
// the same 256 x 256 size through a target of their own (the floor).
#include "edit/controllers/controller.h"
#include "edit/rendering/animethumbnailrenderer.h"
#include "foundation/hooks/hookmanager.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/playbackinstall.h"
#include "playback/state/animestate.h"

#include "benchgl.h"
#include "cellscene.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
constexpr int kAnimations = 100;
constexpr int kParts = 64;
// Used for the animations' canvas, the renderer's size limit and the floor's output alike; the two
// benchmarks compare only while these agree.
constexpr int kSide = 256;
constexpr int kCell = 32;

// A project with two packs: "own" holds the idle animation that is made current, "shown" holds the
// animations to be pictured. The current animation is therefore never one of the pictured ones.
struct Scene {
    Scene()
    {
        KvInstallPlaybackHooks();
        KvInstallAnimePackLinks();
        KvInstallPartValueLinks();
        QImage picture(kCell, kCell, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 80, 40));
        // A single one-colour cell serves all parts of all animations, so loading pictures does
        // not weigh on the comparison.
        cell = kvbench::makeCellMap(picture, dir.path().toStdString() + "/cell.png").cell;
        project = new KvProject(dir.path().toStdString(), "bench");
        setCurrentKvProject(project);
        gController.SetCurrentProject(project, true);
        auto* own = new KvAnimePack;
        own->filePath = "own.kvae";
        own->setName("own");
        project->addResource(own);
        KvAnimation* idle = own->createAnimeNonUndo("idle", true, false);

        shown = new KvAnimePack;
        shown->filePath = "shown.kvae";
        shown->setName("shown");
        project->addResource(shown);
        std::vector<KvPart*> parts;
        // The parts are made once, without parents, and belong to the pack's model; each animation
        // below only adds its own keys for them.
        for (int p = 0; p < kParts; ++p) {
            auto* part = new KvPart;
            part->setName("part" + std::to_string(p));
            shown->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
            parts.push_back(part);
        }
        using K = KvAttributeKind;
        for (int a = 0; a < kAnimations; ++a) {
            KvAnimation* anim = shown->createAnimeNonUndo("a" + std::to_string(a), true, false);
            anim->settings.canvasSize = KvPoint2(kSide, kSide);
            for (int p = 0; p < kParts; ++p) {
                KvPartAnime* keys = anim->createPartAnime(parts[size_t(p)], -1);
                // The value is that of HIDE, so false means the part is shown.
                KvTAttrValue<bool> visible(false);
                keys->addKeyframeNonUndo(K::HIDE, 0, &visible);
                KvTAttrValue<KvCellAnime> face{KvCellAnime(cell)};
                keys->addKeyframeNonUndo(K::CELL, 0, &face);
                // Spreads the parts over the canvas, from -128 to 127 on each axis. Part 10 of
                // animation 5 gets x = 375 % 256 - 128 = -9 and y = 535 % 256 - 128 = -105. As 37
                // and 53 are odd, the 64 parts of one animation all differ in x and in y, and
                // adding a makes the pictures differ between animations.
                KvTAttrValue<float> x(float((p * 37 + a) % kSide - kSide / 2)),
                    y(float((p * 53 + a) % kSide - kSide / 2));
                keys->addKeyframeNonUndo(K::POSX, 0, &x);
                keys->addKeyframeNonUndo(K::POSY, 0, &y);
            }
            animations.push_back(anim);
        }
        project->setCurrentAnimation(idle);
        KvAnimeController::instance()->change(idle);
    }

    QTemporaryDir dir;
    KvCell* cell = nullptr;
    KvProject* project = nullptr;
    KvAnimePack* shown = nullptr;
    std::vector<KvAnimation*> animations;
};

// Null when OpenGL is not ready, which callers must check. The scene is built on the first
// successful call and shared, so both benchmarks draw the same animations.
Scene* scene()
{
    if (!benchgl::ready("bench_animethumbnails"))
        return nullptr;
    static Scene* made = new Scene; // kept: packs destroyed during exit outlive the model
    return made;
}

// One iteration is a whole run of 100 pictures, made by the renderer as a function registered with
// the hook manager.
void BM_ThumbnailRun100x64(benchmark::State& state)
{
    Scene* s = scene();
    if (!s)
        return state.SkipWithError("no OpenGL");
    KvAnimeThumbnailRenderer renderer;
    // The renderer is a local that serves every iteration, so it must not be deleted after it has
    // run.
    renderer.SetAutoDelete(false);
    renderer.maxSize = KvPoint2(0, kSide);
    for (auto _ : state) {
        // Dropping the pictures is kept out of the measured time. Without it, later iterations
        // would find the pictures of the first one still there.
        state.PauseTiming();
        for (KvAnimation* a : s->animations)
            a->RedrawThumbnail();
        state.ResumeTiming();
        // Registered again for each iteration, just before Execute; both calls are timed.
        KvHookManager::ResistFunction(&renderer);
        KvHookManager::MyInstance()->Execute();
    }
    // Keeps a run that stopped early from being reported as a fast one.
    if (renderer.thumbnails.size() != size_t(kAnimations))
        state.SkipWithError("the run did not make every picture");
}
BENCHMARK(BM_ThumbnailRun100x64)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Makes the same 100 pictures one by one, with a new state and a new frame buffer for each;
// setting these up and taking them down is part of the measured time.
void BM_ThumbnailRun100x64_FloorPlainPictures(benchmark::State& state)
{
    Scene* s = scene();
    if (!s)
        return state.SkipWithError("no OpenGL");
    for (auto _ : state) {
        for (KvAnimation* a : s->animations) {
            KvAnimeState picture;
            picture.initialize(a);
            KvAnimeCapture capture;
            // Size and state are given before the frame buffer is set up, and the image is read
            // after CreateTBitmap and before the buffer is destroyed.
            capture.outputWidth = kSide;
            capture.outputHeight = kSide;
            capture.animeState = &picture;
            capture.CurrentAnimeFramebufferSetup(a);
            capture.MakePicture(0);
            capture.CreateTBitmap();
            benchmark::DoNotOptimize(QImage(*capture.image));
            capture.DestroyFrameBuffer();
        }
    }
}
// Same unit, minimum time and number of pictures as the run above, so the two times compare
// directly; a hundredth of either is the time per picture.
BENCHMARK(BM_ThumbnailRun100x64_FloorPlainPictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
