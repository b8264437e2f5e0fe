#pragma once
// The editor's one playback controller: it owns the evaluated state of the current
// animation and moves its frame by the wall clock while playing, by steps, by jumps and by
// explicit frame numbers, fires Play, Stop and Wrap to its listeners, and keeps the
// editor's views in step through the playback host.
//
// The ticker thread calls needsUpdate (the clock); everything else runs on the GUI thread.
// The clock's share of the state (playing, dirty, the pending frames, the last tick, the
// frame rate of the played animation) is atomic or under the controller's own mutex.

#include "foundation/thread/thread.h"
#include "foundation/values/color.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"
#include "playback/drawtarget.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class KvAnimation;
class KvAnimeState;

class KvAnimeController : public IKvDrawTarget {
public:
    enum EventType { Play = 0, Stop = 1, Wrap = 2 };
    using Notifier = std::function<void(KvAnimeController*, void*)>;
    using FrameChangedHook = void (*)(KvAnimeController*, void*);

    virtual ~KvAnimeController();
    KvAnimeController(const KvAnimeController&) = delete;
    KvAnimeController& operator=(const KvAnimeController&) = delete;

    static KvAnimeController* instance();
    static void destroy();

    // Plays another animation, or none; returns the one played before.
    KvAnimation* change(KvAnimation* animation);
    void rebuild();
    KvAnimation* anime() const;
    KvAnimeState* animeState() const { return state.get(); }
    // Lends the controller another state (a view that plays on its own clock draws through
    // it) and hands back the one it held; the clock reads the lent state meanwhile.
    std::unique_ptr<KvAnimeState> exchangeState(std::unique_ptr<KvAnimeState> other);
    int checkInstanceStack(int* depth);
    void ChangeAnimationCanvasSize(KvPoint2 size) { canvasSize = size; }

    void play();
    void stop();
    void gotoTop();
    void gotoBottom();
    void step(float frames);
    void setFrame(int frame);
    void reset();
    // The playback clock; now is a tick count in milliseconds.
    bool needsUpdate();
    bool needsUpdate(uint32_t now);
    void reset(uint32_t now);
    void update();
    // The clock half of a draw: applies the frames the clock accumulated while playing,
    // then clears them and the repaint request.
    void applyPendingFrames();

    // Returns a token that removeNotifier takes; tokens are never reused.
    int addNotifier(EventType type, Notifier notifier, void* user);
    // False when no listener of that type has the token.
    bool removeNotifier(EventType type, int token);
    void invokeEvent(EventType type);
    void stepFrame_(float frames);

    bool isPlaying() const { return playing.load(); }
    bool isDirty() const { return dirty.load(); }
    bool isLoop() const { return loop; }
    // The played animation's loop flag changed.
    void setLoop(bool on) { loop = on; }
    float pending() const;
    // The play range in force: the editor's play range when it is on, else the animation's
    // start and end frames. False without a state.
    bool playRange(int* start, int* end) const;
    void setPlayRange(bool on, int start, int end);
    // Whether a play range narrower than the animation's own is set.
    bool isPlayRangeOn() const { return playRangeOn; }
    // The editor's play range as set, whatever state is played; false when it is off.
    bool playArea(int* start, int* end) const
    {
        *start = playRangeStart;
        *end = playRangeEnd;
        return playRangeOn;
    }
    void setFrameChangedHook(FrameChangedHook hook, void* user);
    // A view wants the next tick to redraw: needsUpdate answers true until the next draw, and
    // the frame-changed hook runs.
    void requestRedraw();
    // The redraw a rebuild asks for, the preview's included, without rebuilding the state:
    // what a texture reloaded under the drawn cells needs.
    void requestRebuiltRedraw() { frameChanged_(); }
    float currentFrame() const;

    KvPoint2 canvasSize{0, 0};

    // ---- drawing (animecontrollerdraw.cpp). Every draw renders the state into the colour
    // buffer, 256 pixels larger than the viewport, and copies it to the target bound when the
    // draw began. GUI thread, OpenGL context current.
    using PostDrawHook = void (*)(KvAnimeController*, void*);
    using CaptureEvent = void (*)(void* user, const char* pixels, int width, int height);

    void SetFrameBuffer(int id) { frameBuffer = id; }
    // One picture for the layout canvas; applies the playback clock.
    void draw(bool clearBackground, bool pixelArt, KvVector2 pixelScale);
    // One picture without moving the frame, then the post-draw hook; always false.
    bool redraw(bool clearBackground, bool pixelArt, KvVector2 pixelScale);
    bool draw_clearbg();
    void bgImageDraw(bool front);
    void updateBuffer(int& id, bool& clear, KvVector2& scale, KvTColor<unsigned char> colour);
    void sendBuffer(int id, int pass, bool pixelArt, KvVector2 scale);
    void attachColorBuffer() override;
    void attachAlphaBuffer() override;
    void deleteBuffer();
    unsigned getColorBufferName() const override;
    unsigned getAlphaBufferName() const override;
    KvVector2 getColorBufferScale() const override { return colorScale; }
    KvVector2 getAlphaBufferScale() const override { return alphaScale; }
    int colorBufferId() const { return colorBuffer; }
    int alphaBufferId() const { return alphaBuffer; }

    void AttachTextureBufferIndex(int index, bool secondSet);
    void DetachTextureBuffer();
    void ResetTextureBufferClearFlag();
    void BindTextureBufferIndex(int index);
    void GetTextureBufferSize(int index, KvVector2* bitmapSize, KvVector2* textureSize);
    void SetCaptureEvent(int index, void* user, CaptureEvent event);
    int textureBufferId(int index, bool secondSet) const;

    void SetCameraStatus(float zoom, float lookAtX, float lookAtY);
    void SetCameraStatus(const float* matrix);
    void SetCameraStatus(float translateX, float translateY, float zoom, float lookAtX,
                         float lookAtY, float extentScale, bool yDownwards);
    void SetCameraStatus(const float* matrix, float translateX, float translateY, float zoom,
                         float lookAtX, float lookAtY, float extentScale, bool yDownwards);

    void SetPreviewMode(bool on) { previewMode = on; }
    bool IsPreviewMode() const override { return previewMode; }
    void SetPreviewBgColor(KvTColor<unsigned char> colour) { previewBgColor = colour; }
    void SetFlip(bool x, bool y)
    {
        flipX = x;
        flipY = y;
    }
    bool GetDevicePixelRatioEnabled() const { return devicePixelRatioEnabled; }
    bool SetDevicePixelRatioEnabled(bool on);
    double GetDevicePixelRatio() const { return devicePixelRatio; }
    double SetDevicePixelRatio(double ratio);
    // The nesting depth of instance parts being drawn: the playback host's one counter.
    void SetInstanceStack(int value);
    void AddInstanceStack(int delta);
    int GetInstanceStack() const;
    void setPostDrawHook(PostDrawHook hook, void* user)
    {
        postDrawHook = hook;
        postDrawUser = user;
    }
    PostDrawHook getPostDrawHook() const { return postDrawHook; }
    // The colour the colour buffer is cleared with.
    KvTColor<unsigned char> backgroundColor() const;
    // True between the start and the end of draw or redraw: part drawing reaches the
    // controller's buffers only then.
    bool isDrawing() const { return drawing; }

private:
    KvAnimeController() = default;
    struct Entry {
        int token;
        Notifier notifier;
        void* user;
    };
    void setCurrentFrame_(float frame);
    void frameChanged_();
    void resetFpsCounter_();

    std::unique_ptr<KvAnimeState> state;
    KvTickerFlag playing;
    bool loop = true;
    KvTickerFlag dirty;
    bool playRangeOn = false;
    int32_t playRangeStart = 0;
    int32_t playRangeEnd = 0;
    FrameChangedHook frameChangedHook = nullptr;
    void* frameChangedUser = nullptr;
    std::map<EventType, std::vector<Entry>> notifiers;
    int nextToken = 1;

    // Shared with the ticker thread.
    mutable std::mutex clockMutex;
    uint32_t lastTick = 0;
    float pendingFrames = 0;
    std::atomic<bool> hasState{false};
    std::atomic<float> fps{0};

    // Drawing; GUI thread only.
    void projection_(int width, int height);
    void blackClear_();
    void drawState_(bool pixelArt, KvVector2 pixelScale);
    void endDraw_();
    bool previewMode = false;
    bool flipX = false;
    bool flipY = false;
    bool drawing = false;
    int32_t frameBuffer = -1;
    int32_t attachedIndex = -1;
    bool attachedSecondSet = false;
    int32_t textureBuffers[2][5] = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};
    bool textureClear[2][5] = {{true, true, true, true, true}, {true, true, true, true, true}};
    int32_t viewport[4] = {0, 0, 0, 0};
    int32_t attachedFrameBuffer = -1;
    int32_t attachedTexture = -1;
    int32_t colorBuffer = -1;
    int32_t alphaBuffer = -1;
    bool colorClear = true;
    bool alphaClear = true;
    KvVector2 colorScale{0, 0};
    KvVector2 alphaScale{0, 0};
    KvTColor<unsigned char> previewBgColor{0, 0, 0, 0};
    int32_t cameraMode = 0;
    float cameraTranslate[2] = {0, 0};
    float cameraZoom = 1.0f;
    float cameraLookAt[2] = {0, 0};
    float cameraMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float cameraScale = 1.0f;
    bool cameraFlipY = false;
    bool devicePixelRatioEnabled = true;
    double devicePixelRatio = 1.0;
    PostDrawHook postDrawHook = nullptr;
    void* postDrawUser = nullptr;
};

// The draw target that the playback layer registers: the controller's buffers while it
// draws, the built-in answers otherwise.
IKvDrawTarget* KvAnimeControllerDrawTarget();

// The controller, null until KvAnimeController::instance() makes it.
extern std::atomic<KvAnimeController*> gAnimeController;
