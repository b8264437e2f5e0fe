/*
 * Works out an effect at a frame from time, without stepping through the frames before it. reload
 * turns the model's node list into emitters, links children to parents and sorts them for drawing;
 * update only moves the current frame, and draw asks the emitters for their particles at that
 * frame. A child emitter is drawn once for each born particle of its parent, on a clock that
 * starts at that particle's birth. Emitters are reused as working space during a draw, so each
 * must be brought to the right time before its particles are read.
 */
#include <GL/glew.h>

#include "playback/effect/effectrenderv3.h"

#include "foundation/time/tickcount.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "playback/effect/effectdraw.h"
#include "playback/opengl/opengl.h"
#include "playback/opengl/openglrender.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/drawcallstats.h"
#include "playback/state/partstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Counted for each emitter above, and for the root: an eleventh is refused and sets nestError.
constexpr int kMaxEmittersPerParent = 10;
constexpr int kMaxFrameTimes = 4096;
constexpr float kDegToRad = 0.0174532924f;
constexpr float kRadToDeg = 57.2957764f;

} // namespace

using kveffect::cellTexture;
using kveffect::drawable;
using kveffect::rotateZ;
using kveffect::scale;
using kveffect::translate;

int IKvEffectRenderer::getCurrentFPS() const
{
    return model && model->fps != 0 ? model->fps : 30;
}

KvEffectRenderV3::~KvEffectRenderV3()
{
    clearEmitterList();
}

// emitterList owns the emitters and holds null for nodes without one, which delete ignores.
// updateList only borrows them, so it must be emptied along with it.
void KvEffectRenderV3::clearEmitterList()
{
    for (KvEffectEmitter* emitter : emitterList)
        delete emitter;
    emitterList.clear();
    updateList.clear();
}

// uid is the node's index, so no two emitters tie and equal priorities draw in node order.
bool KvEffectRenderV3::compare_priority(const KvEffectEmitter* a, const KvEffectEmitter* b)
{
    if (a->priority != b->priority)
        return a->priority < b->priority;
    return a->uid < b->uid;
}

// reload calls stop, so play has to come after this.
void KvEffectRenderV3::setEffectData(KvEffectModel* newModel)
{
    model = newModel;
    reload();
}

void KvEffectRenderV3::play()
{
    isPlaying = true;
    isPaused = false;
}

// Clearing isPlaying is what halts update. nowFrame is left alone, so play carries on from the
// same frame.
void KvEffectRenderV3::pause()
{
    isPlaying = false;
    isPaused = true;
}

void KvEffectRenderV3::initEmitter(KvEffectEmitter* emitter, KvEffectNode* node)
{
    KvEffectBehavior* behavior = node ? node->behavior() : nullptr;
    emitter->behavior = behavior;
    // The behaviour goes first, because the seed and life below build on what it leaves in the
    // emitter.
    if (behavior) {
        behavior->setup();
        emitter->cell = behavior->refCell();
        behavior->initializeParticle(emitter);
    }
    emitter->seed = mySeed;
    // The emitter's own seed wins, then the one locked in the model, then the renderer's. A locked
    // 2 becomes 2 x 7573 + 7573 = 22719, and a locked 0 becomes 7573.
    if (emitter->seedOverride)
        emitter->seed = emitter->overrideSeed;
    else if (model && model->isLockRandSeed)
        emitter->seed = static_cast<uint32_t>(model->lockRandSeed) * 7573u + 7573u;
    // The delay becomes part of the life, so the end frames worked out in reload include it. The
    // fraction is cut: 30 + 2.5 gives 32.
    emitter->emitterLife = static_cast<int32_t>(static_cast<float>(emitter->emitterLife) +
                                                emitter->delay);
}

void KvEffectRenderV3::reload()
{
    maxDrawCount = 0;
    nowFrame = 0;
    stop();
    clearEmitterList();
    nestError = false;
    infinite = false;
    effectTimeLength = 0;
    if (!model) {
        // One entry is kept because draw records a time for frame 0 even with no emitters.
        frameTimes.assign(1, 0.0f);
        return;
    }

    model->updateNodeList();
    const std::vector<KvEffectNode*>& nodes = model->nodeList();
    layoutScale = KvVector2(static_cast<float>(model->layoutScaleX) / 100,
                            static_cast<float>(model->layoutScaleY) / 100);
    std::vector<int> counters(nodes.size(), 0);
    auto nodeAt = [&](int index) -> KvEffectNode* {
        return index >= 0 && static_cast<size_t>(index) < nodes.size() ? nodes[static_cast<size_t>(index)]
                                                                       : nullptr;
    };

    emitterList.reserve(nodes.size());
    for (KvEffectNode* node : nodes) {
        if (node->typeName() != "Emitter") {
            // A null keeps emitterList in step with the node list, so one index finds both node
            // and emitter. Each branch that gives up on a node must push one.
            emitterList.push_back(nullptr);
            continue;
        }
        const int q = node->parentIndex;
        const KvEffectNode* particle = nodeAt(q);
        // A particle node sits between an emitter and the emitter above it, so the search goes two
        // levels up. Directly under the root both indexes are 0; a particle that cannot be found
        // gives -1, for which nodeAt returns null.
        const int p = q == 0 ? 0 : (particle ? particle->parentIndex : -1);
        KvEffectNode* parentEmitter = nodeAt(p);
        if (!parentEmitter) {
            // A node list out of order cannot name the emitter above.
            node->renderable = false;
            emitterList.push_back(nullptr);
            continue;
        }
        // An emitter marked as not renderable takes those below it along. This relies on parents
        // standing before their children in the list.
        if (q != 0 && !parentEmitter->renderable) {
            node->renderable = false;
            emitterList.push_back(nullptr);
            continue;
        }
        int& counter = counters[static_cast<size_t>(p)];
        if (counter >= kMaxEmittersPerParent) {
            nestError = true;
            node->renderable = false;
            emitterList.push_back(nullptr);
            continue;
        }
        ++counter;
        // Two levels of emitters are allowed. With emitter 1 under the root, particle 2, emitter
        // 3, particle 4 and emitter 5, the check for 5 goes from emitter 3 to particle 2, finds
        // emitter 1 above that, and refuses 5.
        if (p != 0 && parentEmitter->parentIndex != 0) {
            const KvEffectNode* above = nodeAt(parentEmitter->parentIndex);
            if (above && above->parentIndex > 0) {
                nestError = true;
                emitterList.push_back(nullptr);
                continue;
            }
        }
        auto* emitter = new KvEffectEmitter;
        emitter->parentIndex = p;
        initEmitter(emitter, node);
        emitterList.push_back(emitter);
        if (emitter->infiniteEmit)
            infinite = true;
    }

    // A second pass, because by now each emitter has its life set and a child can add its
    // parent's.
    for (size_t i = 0; i < emitterList.size(); ++i) {
        KvEffectEmitter* e = emitterList[i];
        if (!e)
            continue;
        e->uid = static_cast<int32_t>(i);
        e->precalculate2();
        bool drawn = true;
        if (e->parentIndex == 0) {
            e->parent = nullptr;
            // The last particle may be born as the emitter ends and then live longest: emitter
            // life 30, particle life 20 and range 5 give 55.
            e->endFrame = static_cast<int64_t>(e->particleLifeMin) + e->emitterLife +
                          e->particleLifeRange;
        } else {
            KvEffectEmitter* parent = emitterList[static_cast<size_t>(e->parentIndex)];
            if (!parent) {
                drawn = false;
            } else {
                e->parent = parent;
                // The parent's last particle may carry the child, so the parent's whole span is
                // added: 55 for the child and 50 for the parent give 105.
                e->endFrame = static_cast<int32_t>(
                    static_cast<uint32_t>(e->particleLifeMin) + e->emitterLife +
                    e->particleLifeRange + parent->emitterLife + parent->particleLifeMin +
                    parent->particleLifeRange);
            }
        }
        if (drawn)
            updateList.push_back(e);
        effectTimeLength = std::max(effectTimeLength, e->endFrame);
    }
    std::stable_sort(updateList.begin(), updateList.end(), compare_priority);

    // Frames run from 0 to the length inclusive, so a length of 120 needs 121 entries. The cap
    // limits the timing table only, not how long the effect plays.
    int64_t length = effectTimeLength + 1;
    if (length > kMaxFrameTimes || length < 0)
        length = kMaxFrameTimes;
    frameTimes.assign(static_cast<size_t>(length), 0.0f);
}

void KvEffectRenderV3::update(float delta)
{
    // drawCount adds up over the draws between two updates, while drawCountThisDraw starts again
    // with each draw. Both counters here are cleared even when nothing is playing.
    slotCount = 0;
    drawCount = 0;
    if (!isPlaying)
        return;
    if (!isPaused)
        nowFrame += delta;
    // An endless emitter gives no last frame, so nowFrame runs on without looping or stopping.
    if (infinite)
        return;
    // The test is strict, so the last frame itself still shows. A loop drops the surplus: with
    // length 100, 99.5 + 1 goes to 0, not 0.5.
    if (nowFrame > static_cast<float>(getEffectTimeLength())) {
        if (isLooping) {
            nowFrame = 0;
        } else {
            stop();
            nowFrame = static_cast<float>(getEffectTimeLength());
        }
    }
}

void KvEffectRenderV3::draw()
{
    drawCountThisDraw = 0;
    if (nowFrame < 0)
        return;
    // Particles are computed at whole frames: 12.7 draws as 12, while nowFrame keeps its fraction
    // for the next update.
    const double t = std::trunc(static_cast<double>(nowFrame));
    const int64_t start = KvGetTickCount();
    kveffect::SpriteRun run;
    run_ = &run;
    // The guides draw in the caller's transform, the same for the whole draw.
    guidePixels_ = debugDrawRequested ? KvOpenGLRender::pixelsPerUnit() : 0;
    for (KvEffectEmitter* e : updateList) {
        if (!e->parent) {
            particleDraw(e, t, nullptr, nullptr);
            continue;
        }
        KvEffectEmitter* P = e->parent;
        // The parent's slots may still be at the time of another call, so they are brought to t
        // before being read.
        P->updateEmitter(t, 0);
        for (int i = 0; i < P->maxParticles; ++i) {
            const particleSlotState* slot = P->getParticleDataFromID(i);
            if (slot->born != 1)
                continue;
            particleDrawData pd;
            pd.id = i;
            pd.parentId = 0;
            pd.startFrame = static_cast<int32_t>(slot->startFrame);
            pd.endFrame = static_cast<int32_t>(slot->endFrame);
            // At frame 50, a parent particle born at 20 runs its child emitter at 30. The end
            // frame is passed along but not tested here, so the parent particle's end does not by
            // itself stop the child.
            particleDraw(e, t - static_cast<double>(pd.startFrame), P, &pd);
        }
    }
    // Flushing before the clock is read counts the gathered sprites in the draw time.
    run.flush();
    run_ = nullptr;
    drawTimeMs = static_cast<int32_t>(KvGetTickCount() - start);
    maxDrawCount = std::max(maxDrawCount, drawCount);
    if (nowFrame >= 0) {
        const auto index = static_cast<int64_t>(nowFrame);
        // Frames past the table, which an endless effect can reach, are not timed.
        if (index < static_cast<int64_t>(frameTimes.size()))
            frameTimes[static_cast<size_t>(index)] = static_cast<float>(drawTimeMs);
    }
    // A request lasts for one draw; a draw that returned early for a negative frame leaves it
    // standing.
    debugDrawRequested = false;
}

void KvEffectRenderV3::particleDraw(KvEffectEmitter* e, double time, KvEffectEmitter* parent,
                                    particleDrawData* parentData)
{
    if (!e || !drawable(e->cell))
        return;
    const bool child = parent && parentData;
    // One emitter object serves all the parent's particles, so it is set to this one's time and id
    // before its own particles are read.
    e->updateEmitter(time, child ? parentData->id : 0);
    const int blendType = e->behavior ? e->behavior->blendType : 0;
    // The parent particle (of a child emitter) at time at.
    auto parentAt = [&](float at) {
        // updateParticle writes its result into the struct it gets, so it works on a copy and
        // parentData stays as it was.
        particleDrawData pp;
        pp.id = parentData->id;
        pp.parentId = parentData->parentId;
        pp.startFrame = parentData->startFrame;
        pp.endFrame = parentData->endFrame;
        parent->updateParticle(at, &pp, false);
        return pp;
    };
    // The live particles go in batches, whose random draws are made side by side; each is
    // then drawn in slot order.
    auto live = [&](particleDrawData& lp, const particleDraws& draws, int lane) {
        // A child particle starts where its parent was at its birth, not where the parent is now.
        // Born at 5 on the child's clock, under a parent born at 20, it takes the parent's
        // position at 25. This must be set before updateParticle computes the particle.
        if (child) {
            const particleDrawData pp =
                parentAt(static_cast<float>(lp.startFrame + parentData->startFrame));
            e->position = KvVector2(pp.x, pp.y);
        }
        e->updateParticle(&lp, draws, lane);
        const KvTColor<float> colour(lp.color.r / 255.0f, lp.color.g / 255.0f,
                                     lp.color.b / 255.0f, lp.color.a / 255.0f);
        drawSprite(e->cell, KvVector2(lp.x, lp.y), lp.scale, lp.rotation, lp.direction, colour,
                   blendType);
        ++drawCount;
        ++drawCountThisDraw;
        if (drawable(e->cell)) {
            // Recorded once for each particle drawn, even when its sprite is gathered with others.
            KvAnimeCtrlUty::KvDrawCallStats stats;
            stats.blendType = blendType == 1 ? 2 : 0;
            stats.vertexColorBlend = 0;
            stats.partsColorBlendType = 0;
            stats.textureName = static_cast<int32_t>(cellTexture(e->cell));
            KvAnimeCtrlUty::SetDrawCallStats(stats);
        }
        ++slotCount;
    };
    // The second callback only raises slotCount; live raises the draw counts as well.
    e->batchParticles(static_cast<float>(time), child ? parentData->id : 0, live,
                      [&] { ++slotCount; });

    // The gathered sprites go out first, so the guide lies over them and its texture and blend
    // changes do not affect them.
    if (debugDrawRequested) {
        if (run_)
            run_->flush();
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
        const KvTColor<float> cyan(0, 1, 1, 1);
        if (child) {
            const particleDrawData pp = parentAt(static_cast<float>(time));
            render.drawCross(KvVector2(pp.x, pp.y), 16, cyan, 2);
            drawEmitterGuide(e, pp.x, pp.y, pp.rotation);
        } else {
            render.drawCross(e->position, 16, cyan, 2);
            drawEmitterGuide(e, e->position.x, e->position.y, 0);
        }
    }
}

void KvEffectRenderV3::drawSprite(KvCell* cell, KvVector2 position, KvVector2 scaleBy,
                                  float rotation, float direction, KvTColor<float> colour,
                                  int blendType)
{
    if (!cell)
        return;
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float partAlpha = 1;
    if (parentState) {
        std::memcpy(m, parentState->worldMatrix, sizeof m);
        // A local alpha, where the part has one, replaces alpha and is not multiplied with it.
        partAlpha = parentState->hasLocalAlpha ? parentState->localAlpha : parentState->alpha;
    }

    auto quantise = [](float c) {
        // Cuts a channel to a whole 255th: 0.5 gives 127.5, then 127, then 0.498. Input must lie
        // within 0 to 1, since 257 would wrap to 1 in the byte.
        return static_cast<float>(static_cast<unsigned char>(static_cast<int>(c * 255))) / 255;
    };
    colour.r = quantise(colour.r);
    colour.g = quantise(colour.g);
    colour.b = quantise(colour.b);
    // The part's alpha comes after the cut, so fades are not held to 255ths, and before
    // blendFactors, which takes the combined alpha.
    colour.a = quantise(colour.a) * partAlpha;

    const unsigned texture = cellTexture(cell);
    unsigned blend[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    if (texture != 0) {
        const KvProject* project = getCurrentKvProject();
        const bool pma = project && project->settings().blendImageAsPMA;
        kveffect::blendFactors(blendType, separateAlpha, pma, colour.a, blend);
    }
    const bool gather = run_ && run_->on() && texture != 0;
    // Sprites waiting in the run belong beneath this one, so they are drawn before it is drawn
    // alone.
    if (run_ && !gather)
        run_->flush();
    if (!gather || run_->changes(texture, blend))
        kveffect::setSpriteState(texture, blend);

    // The layout scale moves the particle but does not resize its sprite: at 50 percent, x 100
    // becomes 50.
    translate(m, position.x * layoutScale.x, position.y * layoutScale.y);
    // rotation is in degrees and direction in radians, so only the first is converted.
    const float a = rotation * kDegToRad + direction;
    if (a != 0)
        rotateZ(m, a);
    scale(m, scaleBy.x, scaleBy.y);
    // When gather returns false, the sprite is not in the run and is drawn by itself below.
    if (gather && run_->gather(m, *cell, texture, colour))
        return;

    const int w = cell->size.x;
    const int h = cell->size.y;
    KvVector2 pivot(cell->pivot.x * static_cast<float>(w), cell->pivot.y * static_cast<float>(h));
    glPushMatrix();
    // m starts from the part's world matrix, so it is loaded in place of the current matrix, which
    // the pop restores.
    glLoadMatrixf(m);
    KvOpenGL::getInstance().getRender().drawSprite(0, 0, w, h, pivot, cell->uvs[0], cell->uvs[3],
                                                   colour);
    glPopMatrix();
}

void KvEffectRenderV3::drawEmitterGuide(KvEffectEmitter* e, float x, float y, float rotation)
{
    // A child's guide turns with its parent particle.
    const float D = e->angle * kRadToDeg + rotation;
    // Angles are kept in degrees here because the particle's rotation is, and go back to radians
    // for the drawing.
    const float S = e->angleRange * kRadToDeg;
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    const KvTColor<float> red(1, 0, 0, 1);
    // The three rays with one call.
    std::vector<KvVector2> ends;
    // The middle ray and the two edges: D = 90 and S = 60 give 90, 120 and 60. Each adds a start
    // and an end point, so six points make three lines with one colour each.
    for (const float angle : {D, D + S / 2, D - S / 2}) {
        const float r = angle * kDegToRad;
        ends.emplace_back(x, y);
        ends.emplace_back(x + 128 * std::cos(r), y + 128 * std::sin(r));
    }
    render.drawLines(ends, {red, red, red}, 1);
    // guidePixels_ was measured once at the start of draw and holds only while the caller's
    // transform is unchanged.
    render.fillFinL(static_cast<int>(x), static_cast<int>(y), 128, D * kDegToRad, S * kDegToRad,
                    KvTColor<float>(1, 0, 0, 0.2f), 1, guidePixels_);
}
