/*
 * Simulates an effect step by step: atoms come from fixed pools, a step moves those that exist and
 * lets them make more, and drawing walks the batches that belong to the emitters. reload fills the
 * lists from the model's top nodes, update advances them, and draw shows what the last step left.
 * The update list drives the simulation, while the batch lists decide what is seen; both hold bare
 * pointers into the pools and are emptied together. Steps run only while playing and not paused,
 * and only once a reload has made the root atom.
 */
#include <GL/glew.h>

#include "playback/effect/effectrenderlegacy.h"

#include "foundation/thread/criticalsection.h"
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
#include "playback/state/partstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kDegToRad = 0.0174532924f;

} // namespace

using kveffect::cellTexture;
using kveffect::rotateZ;
using kveffect::scale;
using kveffect::translate;

KvEffectRenderer::KvEffectRenderer()
    : emitterPool(new KvEffectRenderEmitter[kEmitterPoolSize]),
      particlePool(new KvEffectRenderParticle[kParticlePoolSize]),
      batchPool(new KvEffectDrawBatch[kEmitterPoolSize])
{
}

KvEffectRenderer::~KvEffectRenderer()
{
    clearUpdateList();
}

void KvEffectRenderer::setEffectData(KvEffectModel* newModel)
{
    // The atoms point at nodes of the old model, so they are dropped before the model changes.
    stop();
    clearUpdateList();
    model = newModel;
}

void KvEffectRenderer::play()
{
    playing = true;
    paused = false;
}

// Setting the counters to zero frees the pool entries, and nothing else does: an atom that dies
// during a run keeps its entry. The lists must go at the same time, or they would point at entries
// about to be handed out again. The root atom is not from a pool and stays.
void KvEffectRenderer::clearUpdateList()
{
    emitterCount = 0;
    particleCount = 0;
    batchCount = 0;
    updateList.clear();
    createList.clear();
    for (KvEffectDrawBatch* batch : drawBatchList)
        batch->particles.clear();
    drawBatchList.clear();
}

// Hands out the next pool entry for a node and files it in the lists. Null means no node, a type
// other than the two below, or a used-up pool. The pools are not resized, so the pointer stays
// good until clearUpdateList.
KvEffectRenderAtom* KvEffectRenderer::CreateAtom(unsigned atomSeed, KvEffectRenderAtom* parent,
                                                 KvEffectNode* node)
{
    if (!node)
        return nullptr;
    const std::string type = node->typeName();
    if (type == "Particle") {
        if (particleCount >= kMaxParticles)
            return nullptr;
        KvEffectRenderParticle& p = particlePool[particleCount++];
        // An entry may have served before a reload, so its fields are set back here. With emitter,
        // cell and behavior null, drawParticle skips the particle until they are filled in.
        p.KvEffectRenderAtom::Initialize();
        p.elapsed = 0;
        p.startPosition = p.previousPosition = p.currentPosition = KvVector2(0, 0);
        p.force = p.gravity = p.tangential = KvVector2(0, 0);
        p.KvEffectRenderParticle::rotation = 0;
        p.tangentialCos = 0;
        p.tangentialAccel = 0;
        p.size = p.startSize = KvVector2(1, 1);
        p.sizeStep = KvVector2(0, 0);
        p.color = p.startColor = KvTColor<unsigned char>(255, 255, 255, 255);
        p.emitter = nullptr;
        p.cell = nullptr;
        p.behavior = nullptr;
        p.node = node;
        p.parent = parent;
        updateList.push_back(&p);
        createList.push_back(&p);
        // A particle whose parent is not an emitter, such as one directly under the root, is
        // stepped but joins no batch, so it is not drawn.
        auto* emitter = dynamic_cast<KvEffectRenderEmitter*>(parent);
        if (emitter && emitter->drawBatch)
            emitter->drawBatch->particles.push_back(&p);
        return &p;
    }
    if (type == "Emitter") {
        if (emitterCount >= kMaxEmitters || batchCount >= kMaxEmitters)
            return nullptr;
        KvEffectRenderEmitter& e = emitterPool[emitterCount++];
        KvEffectDrawBatch& batch = batchPool[batchCount++];
        batch.priority = 0;
        batch.cell = nullptr;
        batch.blendType = 0;
        batch.particles.clear();
        e.KvEffectRenderAtom::Initialize();
        e.elapsed = 0;
        e.particleCount = 0;
        e.cell = nullptr;
        e.particleNode = nullptr;
        e.delay = 0;
        e.interval = 0;
        e.intervalTimer = 0;
        e.generateEnabled = true;
        e.node = node;
        e.parent = parent;
        e.drawBatch = &batch;
        // The count was already raised, so the first emitter discards 1 number, the eighth 8 and
        // the ninth none. This comes before initalize, so whatever the behaviour draws there
        // starts from the shifted sequence.
        e.setMySeed(atomSeed);
        // Emitters made from one seed differ by their place in the pool.
        for (int i = 0; i < emitterCount % 9; ++i)
            e.rand_uint32();
        if (KvEffectBehavior* behavior = node->behavior())
            behavior->initalize(&e);
        updateList.push_back(&e);
        createList.push_back(&e);
        drawBatchList.push_back(&batch);
        return &e;
    }
    return nullptr;
}

void KvEffectRenderer::reload()
{
    KvCriticalSection scope;
    clearUpdateList();
    // Made once and kept over reloads, so the alpha that update took from the parent state carries
    // on.
    if (!rootAtom) {
        rootAtom = std::make_unique<KvEffectRenderAtom>();
        rootAtom->alpha = 1;
    }
    if (!model || !model->root())
        return;
    const unsigned startSeed =
        model->isLockRandSeed ? static_cast<unsigned>(model->lockRandSeed) : seed;
    for (auto* child = model->root()->firstChild(); child; child = child->nextSibling())
        CreateAtom(startSeed, rootAtom.get(), static_cast<KvEffectNode*>(child));
}

bool KvEffectRenderer::compare_priority(const KvEffectDrawBatch* a, const KvEffectDrawBatch* b)
{
    return a->priority < b->priority;
}

bool KvEffectRenderer::particleDelete(KvEffectRenderAtom* atom)
{
    // An atom that has not started is kept, whatever its remaining holds.
    if (!atom->isInit)
        return false;
    if (!atom->isLive)
        return true;
    if (atom->remaining <= 0) {
        // The batch goes on listing the particle after it leaves updateList, and this mark makes
        // draw pass it over.
        atom->isLive = false;
        return true;
    }
    return false;
}

bool KvEffectRenderer::particleDeleteAll(KvEffectRenderAtom* atom)
{
    if (!atom)
        return false;
    delete atom;
    return true;
}

void KvEffectRenderer::update(float delta)
{
    if (paused || !playing || !rootAtom)
        return;
    frameDelta = delta;
    // drawParticle applies the parent's world matrix, so the root atom stays at the origin and
    // takes over the alpha alone. A position here as well would count the parent's transform
    // twice.
    if (parentState) {
        layoutPosition = parentState->layoutPos();
        rootAtom->position = KvVector3(0, 0, 0);
        rootAtom->rotation = 0;
        rootAtom->scale = KvVector2(1, 1);
        rootAtom->alpha = parentState->alpha;
    }
    int live = 0;
    if (!updateList.empty()) {
        // Atoms made during a pass were stepped by their makers.
        const size_t first = updateList.size();
        // Indexes are used because CreateAtom may append to the vector, which can invalidate
        // iterators. Reading the size before the loop leaves out atoms appended during it.
        for (size_t i = 0; i < first; ++i) {
            updateList[i]->Initialize();
            updateList[i]->countParticle();
        }
        const size_t second = updateList.size();
        for (size_t i = 0; i < second; ++i) {
            KvEffectRenderAtom* atom = updateList[i];
            if (!atom->isLive)
                continue;
            ++live;
            // Judged before the step: an atom whose own or parent's life is already used up still
            // gets this update, but makes nothing more.
            const bool ending =
                (atom->parent && atom->parent->remaining <= 0) || atom->remaining <= 0;
            atom->update(delta);
            if (!ending)
                atom->genarate(this);
        }
    }
    updateList.erase(std::remove_if(updateList.begin(), updateList.end(), particleDelete),
                     updateList.end());
    // A list sort is stable, so batches of equal priority keep the order in which their emitters
    // were made.
    drawBatchList.sort(compare_priority);
    // live was counted before the finished atoms were dropped. If step 40 drops the last one, step
    // 41 counts none and reloads.
    if (looping && live == 0)
        reload();
}

// update does nothing unless playing, so play must come first or the effect stays as reload left
// it. The cost grows with the frame number.
void KvEffectRenderer::setFrame(float frame)
{
    reload();
    if (frame == 0) {
        update(0);
        return;
    }
    // Frame 2.3 gives 4.6, cut to 4 half steps, which reaches 2.0. Frame -0.3 is cut to 0 and gets
    // the zero step alone, while -1 gives -2 and leaves the effect reloaded but not stepped.
    const int n = static_cast<int>(std::trunc(2 * frame));
    if (n < 0)
        return;
    update(0);
    for (int i = 0; i < n; ++i)
        update(0.5f);
}

void KvEffectRenderer::debugDraw()
{
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    for (KvEffectRenderAtom* atom : updateList) {
        auto* emitter = dynamic_cast<KvEffectRenderEmitter*>(atom);
        if (!emitter)
            continue;
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        render.drawCross(KvVector2(emitter->position.x, emitter->position.y), 16,
                         KvTColor<float>(0, 1, 1, 1), 2);
        if (emitter->node && emitter->node->behavior())
            emitter->node->behavior()->drawToolGuide(emitter);
    }
}

void KvEffectRenderer::draw()
{
    glDisableClientState(GL_COLOR_ARRAY);
    kveffect::SpriteRun run;
    // run_ points at a local, so it must be null again before draw returns.
    run_ = &run;
    const std::list<KvEffectDrawBatch*> batches = drawBatchList;
    for (KvEffectDrawBatch* batch : batches) {
        const unsigned texture = cellTexture(batch->cell);
        unsigned blend[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
        if (texture != 0) {
            const KvProject* project = getCurrentKvProject();
            const bool pma = project && project->settings().blendImageAsPMA;
            // Premultiplied at any alpha: the batch has no one alpha.
            kveffect::blendFactors(batch->blendType, separateAlpha, pma, 1, blend);
        }
        const bool gather = run.on() && texture != 0;
        // Sprites gathered so far must be drawn before a batch that draws alone, or the priority
        // order would break.
        if (!gather)
            run.flush();
        if (!gather || run.changes(texture, blend))
            kveffect::setSpriteState(texture, blend);
        runTexture_ = gather ? texture : 0;
        const std::list<KvEffectRenderParticle*> particles = batch->particles;
        for (KvEffectRenderParticle* particle : particles)
            if (particle->isLive && particle->remaining > 0)
                drawParticle(particle);
    }
    run.flush();
    run_ = nullptr;
    runTexture_ = 0;
}

void KvEffectRenderer::drawParticle(KvEffectRenderParticle* p)
{
    KvCell* cell = p->cell;
    if (!p->emitter || !p->behavior || !cell)
        return;
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (parentState)
        std::memcpy(m, parentState->worldMatrix, sizeof m);
    // The calls go from the outermost transform inwards: a vertex is scaled, turned, moved, and
    // last put through the parent's matrix.
    translate(m, p->currentPosition.x, p->currentPosition.y);
    // rotation is in degrees and directionAngle in radians: 90 and 0.5 give 1.571 + 0.5 = 2.071.
    const float a = p->KvEffectRenderParticle::rotation * kDegToRad + p->directionAngle;
    if (a != 0)
        rotateZ(m, a);
    scale(m, p->size.x, p->size.y);
    const float rootAlpha = rootAtom ? rootAtom->alpha : 1;
    // Alpha 128 under a root alpha of 0.5 gives 0.502 x 0.5 = 0.251.
    const KvTColor<float> colour(p->color.r / 255.0f, p->color.g / 255.0f, p->color.b / 255.0f,
                                 p->color.a / 255.0f * rootAlpha);
    if (run_ && runTexture_ != 0 && run_->gather(m, *cell, runTexture_, colour))
        return;
    const int w = cell->size.x;
    const int h = cell->size.y;
    KvVector2 pivot(cell->pivot.x * static_cast<float>(w),
                          cell->pivot.y * static_cast<float>(h));
    glPushMatrix();
    // m already contains the parent's matrix, so it replaces the current one instead of
    // multiplying it. The push and pop give the caller its own matrix back.
    glLoadMatrixf(m);
    KvOpenGL::getInstance().getRender().drawSprite(0, 0, w, h, pivot, cell->uvs[0], cell->uvs[3],
                                                   colour);
    glPopMatrix();
}
