#pragma once
// The editor's one playback controller: it owns the evaluated state of the current
// animation and moves its frame by the wall clock while playing, by steps, by jumps and by
// explicit frame numbers, fires Play, Stop and Wrap to its listeners, and keeps the
// editor's views in step through the playback host.
//
// The ticker thread calls needsUpdate (the clock); everything else runs on the GUI thread.
// The clock's share of the state (playing, dirty, the pending frames, the last tick, the
// frame rate of the played animation) is atomic or under the controller's own mutex.

#include "foundation/values/point.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class KvAnimation;
class KvAnimeState;

class KvAnimeController {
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
    float pending() const;
    // The play range in force: the editor's play range when it is on, else the animation's
    // start and end frames. False without a state.
    bool playRange(int* start, int* end) const;
    void setPlayRange(bool on, int start, int end);
    void setFrameChangedHook(FrameChangedHook hook, void* user);
    float currentFrame() const;

    KvPoint2 canvasSize{0, 0};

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
    std::atomic<bool> playing{false};
    bool loop = true;
    std::atomic<bool> dirty{false};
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
};

// The controller, null until KvAnimeController::instance() makes it.
extern std::atomic<KvAnimeController*> gAnimeController;
