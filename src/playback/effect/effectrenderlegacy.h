#pragma once
// The legacy effect renderer (render version 1), used by the effect editor: it simulates.
// Emitters and particles come from fixed pools, are stepped by a time delta, make particles
// and child emitters, and die; each emitter's particles are drawn as one batch, batches in
// priority order. A frame is reached only by stepping from the start.
//
//   renderer.setEffectData(&model); renderer.play();
//   renderer.update(1);   // one step of one frame
//   renderer.draw();

#include "foundation/values/vector.h"
#include "model/effect/effectrenderatom.h"
#include "playback/effect/effectdraw.h"
#include "playback/effect/effectrenderer.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class KvEffectRenderer : public IKvEffectRenderer, public IKvEffectAtomMaker {
public:
    // Pool sizes; fewer entries than these are handed out.
    static constexpr int kEmitterPoolSize = 1040;
    static constexpr int kParticlePoolSize = 4112;
    static constexpr int kMaxEmitters = 1024;
    static constexpr int kMaxParticles = 4096;

    KvEffectRenderer();
    ~KvEffectRenderer() override;

    void update(float delta) override;
    void draw() override;
    void reload() override;
    void setSeed(unsigned newSeed) override { seed = newSeed; }
    // Stops and clears; reloads only when asked.
    void setEffectData(KvEffectModel* newModel) override;
    void setParentState(KvPartState* state) override { parentState = state; }
    // Reloads and steps from the start: a step of 0, then one of 0.5 per half frame.
    void setFrame(float frame) override;
    float getFrame() const override { return 0; }
    void debugDraw() override;
    void play() override;
    void stop() override { playing = false; }
    void pause() override { paused = true; }
    void setLoop(bool loop) override { looping = loop; }
    bool isPlay() const override { return isPlaying; }
    int getVersion() const override { return 1; }
    int getUserValue() const override { return userValue; }
    void setUserValue(int value) override { userValue = value; }

    KvEffectRenderAtom* CreateAtom(unsigned seed, KvEffectRenderAtom* parent,
                                   KvEffectNode* node) override;
    float atomFrameDelta() const override { return frameDelta; }
    void clearUpdateList();
    static bool compare_priority(const KvEffectDrawBatch* a, const KvEffectDrawBatch* b);
    // Whether a step drops the atom: started, and dead or out of life (then marked dead).
    static bool particleDelete(KvEffectRenderAtom* atom);
    static bool particleDeleteAll(KvEffectRenderAtom* atom);
    void drawParticle(KvEffectRenderParticle* particle);

    bool isRunning() const { return playing; }
    bool isPausedNow() const { return paused; }
    bool isLooped() const { return looping; }
    uint32_t getSeed() const { return seed; }
    int getEmitterCount() const { return emitterCount; }
    int getParticleCount() const { return particleCount; }
    KvEffectRenderEmitter* emitterAt(int index) { return &emitterPool[index]; }
    KvEffectRenderParticle* particleAt(int index) { return &particlePool[index]; }
    KvEffectRenderAtom* getRootAtom() const { return rootAtom.get(); }
    const std::vector<KvEffectRenderAtom*>& getUpdateList() const { return updateList; }
    const std::list<KvEffectDrawBatch*>& getDrawBatchList() const { return drawBatchList; }

private:
    bool playing = false;
    bool paused = false;
    bool looping = false;
    uint32_t seed = 0;
    KvVector3 layoutPosition{0, 0, 0};
    std::unique_ptr<KvEffectRenderEmitter[]> emitterPool;
    std::unique_ptr<KvEffectRenderParticle[]> particlePool;
    std::unique_ptr<KvEffectDrawBatch[]> batchPool;
    int32_t emitterCount = 0;
    int32_t particleCount = 0;
    int32_t batchCount = 0;
    std::unique_ptr<KvEffectRenderAtom> rootAtom;
    int32_t userValue = 0;
    float frameDelta = 0;
    KvPartState* parentState = nullptr;
    std::vector<KvEffectRenderAtom*> updateList;
    std::vector<KvEffectRenderAtom*> createList;
    std::list<KvEffectDrawBatch*> drawBatchList;
    // The sprites of the draw under way, drawn together where they can be, and the texture
    // of the batch being gathered (0: its particles draw alone).
    kveffect::SpriteRun* run_ = nullptr;
    unsigned runTexture_ = 0;
};
