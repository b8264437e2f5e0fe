#pragma once
// Work that advances one step per paint of the OpenGL process view. The hook manager
// starts a hook, steps it, and drops it once the hook itself reports that it is done.

#include <cstdint>

class KvHook {
public:
    KvHook();
    KvHook(const KvHook&) = delete;
    KvHook& operator=(const KvHook&) = delete;
    virtual ~KvHook();

    // Run once by the manager before the first step.
    virtual void Initialize();
    // One step; a hook that is done calls SetFinished(true).
    virtual void Execute();

    virtual void SetStarted(bool on);
    virtual void SetFinished(bool on);
    virtual void SetAutoDelete(bool on);
    // Only asks: the hook decides when it finishes.
    virtual void SetStopRequested(bool on);
    virtual bool IsStarted();
    virtual bool IsFinished();
    virtual bool IsAutoDelete();
    virtual bool IsStopRequested();
    virtual int32_t GetID();

    // 0 means no failure; owners of hooks that are not auto-deleted read it here.
    int32_t GetResultCode() const { return resultCode; }

protected:
    bool started = false;
    bool finished = false;
    bool autoDelete = true;
    bool stopRequested = false;
    int32_t uid;
    int32_t resultCode = 0;
};
