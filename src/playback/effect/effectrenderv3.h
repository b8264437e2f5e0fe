#pragma once
// The version-3 effect renderer: one KvEffectEmitter per emitter node, a current frame, and
// every particle of that frame drawn as a textured quad. Any frame can be drawn directly,
// without playing the ones before it. Effects nest one level: a particle node may hold
// emitters, whose particles are drawn once for every particle of the emitter above.
// Nothing is allocated by update or draw; reload makes every array.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"
#include "model/effect/effectemitter.h"
#include "playback/effect/effectdraw.h"
#include "playback/effect/effectrenderer.h"

#include <cstdint>
#include <vector>

class KvCell;
class KvEffectNode;

class KvEffectRenderV3 : public IKvEffectRenderer {
public:
    KvEffectRenderV3() = default;
    ~KvEffectRenderV3() override;

    void update(float delta) override;
    void draw() override;
    // Rebuilds the emitters from the model: at most 10 top-level emitters and 10 children
    // under one emitter; an emitter nested deeper is left out and sets nestError.
    void reload() override;
    void setSeed(unsigned seed) override { mySeed = seed * 7573u; }
    void setEffectData(KvEffectModel* newModel) override;
    void setParentState(KvPartState* state) override { parentState = state; }
    void setFrame(float frame) override { nowFrame = frame; }
    float getFrame() const override { return nowFrame; }
    void debugDraw() override { debugDrawRequested = true; }
    void play() override;
    void stop() override { isPlaying = false; }
    void pause() override;
    void setLoop(bool loop) override { isLooping = loop; }
    bool isPlay() const override { return model && isPlaying; }
    int getVersion() const override { return 2; }
    int getDrawCountThisDraw() const override { return drawCountThisDraw; }
    int getDrawCount() const override { return drawCount; }
    int getDrawTime() const override { return drawTimeMs; }
    int getSlotCount() const override { return slotCount; }
    int getMaxDrawCount() const override { return maxDrawCount; }
    bool isInfinite() const override { return infinite; }
    virtual int getEffectTimeLength() const { return static_cast<int>(effectTimeLength); }
    virtual bool isNestError() const { return nestError; }

    // Every live particle of one emitter at time; for a child emitter, parent and
    // parentData name the parent emitter and the one parent particle whose children these are.
    void particleDraw(KvEffectEmitter* emitter, double time, KvEffectEmitter* parent,
                      particleDrawData* parentData);
    void drawSprite(KvCell* cell, KvVector2 position, KvVector2 scale, float rotation,
                    float direction, KvTColor<float> colour, int blendType);
    void drawEmitterGuide(KvEffectEmitter* emitter, float x, float y, float rotation);
    // The set-up reload gives one emitter: behaviour, cell, elements, seed, life.
    void initEmitter(KvEffectEmitter* emitter, KvEffectNode* node);
    void clearEmitterList();
    static bool compare_priority(const KvEffectEmitter* a, const KvEffectEmitter* b);

    const std::vector<KvEffectEmitter*>& emitters() const { return emitterList; }
    const std::vector<KvEffectEmitter*>& drawOrder() const { return updateList; }
    const std::vector<float>& getFrameTimes() const { return frameTimes; }
    KvVector2 getLayoutScale() const { return layoutScale; }

private:
    std::vector<KvEffectEmitter*> emitterList; // owned; null where a node has no emitter
    std::vector<KvEffectEmitter*> updateList;
    uint32_t mySeed = 0;
    KvVector2 layoutScale{0, 0};
    float nowFrame = 0;
    int64_t effectTimeLength = 0;
    bool infinite = false;
    KvPartState* parentState = nullptr;
    bool nestError = false;
    int32_t slotCount = 0;
    int32_t drawCount = 0;
    int32_t drawCountThisDraw = 0;
    int32_t drawTimeMs = 0;
    int32_t maxDrawCount = 0;
    std::vector<float> frameTimes;
    bool debugDrawRequested = false;
    // Window pixels per unit while the guides of one draw are drawn.
    float guidePixels_ = 0;
    // The sprites of the draw under way, drawn together where they can be.
    kveffect::SpriteRun* run_ = nullptr;
};
