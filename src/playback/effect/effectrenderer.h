#pragma once
// What plays and draws an effect, whichever renderer it is: the version-3 renderer computes
// every particle from time, the legacy one steps pooled particles. Effect parts and the
// effect selector always use the version-3 renderer; the effect editor picks one by the
// effect's render version.
//
//   renderer->setSeed(seed); renderer->setEffectData(model); renderer->play();
//   renderer->setFrame(frame);   // or update(delta) each tick
//   renderer->draw();

class KvEffectModel;
class KvPartState;

class IKvEffectRenderer {
public:
    IKvEffectRenderer() = default;
    IKvEffectRenderer(const IKvEffectRenderer&) = delete;
    IKvEffectRenderer& operator=(const IKvEffectRenderer&) = delete;
    virtual ~IKvEffectRenderer() = default;

    virtual void update(float delta) = 0;
    virtual void draw() = 0;
    virtual void reload() = 0;
    virtual void setSeed(unsigned seed) = 0;
    // The model is not owned.
    virtual void setEffectData(KvEffectModel* model) = 0;
    // The part state whose world matrix and alpha the particles inherit; null for none.
    virtual void setParentState(KvPartState* state) = 0;
    virtual void setFrame(float frame) = 0;
    virtual float getFrame() const = 0;
    // The model's frames per second, 30 without a model or for 0.
    virtual int getCurrentFPS() const;
    virtual void debugDraw() = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void setLoop(bool loop) = 0;
    virtual void setReversePlay(bool reverse) { reversePlay = reverse; }
    virtual bool isPlay() const = 0;
    virtual bool isPause() const { return isPaused; }
    virtual bool isLoop() const { return isLooping; }
    // 1 the legacy renderer, 2 the version-3 renderer.
    virtual int getVersion() const = 0;
    virtual int getUserValue() const { return 0; }
    virtual void setUserValue(int) {}
    virtual int getDrawCountThisDraw() const { return 0; }
    virtual int getDrawCount() const { return 0; }
    virtual int getDrawTime() const { return 0; }
    virtual int getSlotCount() const { return 0; }
    virtual int getMaxDrawCount() const { return 0; }
    virtual bool isInfinite() const { return false; }

    // Copied by the owners from the project before drawing; the renderers read the project.
    bool blendImageAsPma = false;
    bool isPlaying = false;
    bool isPaused = false;
    bool isLooping = false;
    // Kept for the owner, which negates its frame delta.
    bool reversePlay = false;
    // Set by the part drawing before each draw: blend alpha with factors of its own.
    bool separateAlpha = false;
    KvEffectModel* model = nullptr;
};
