#pragma once
// The process-wide list of running hooks. One Execute() per run of the OpenGL process view
// advances every hook by one step. GUI thread only, but for HasWork(), which the ticker
// reads from its own thread.

#include <atomic>
#include <cstdint>
#include <list>

class KvHook;

class KvHookManager {
public:
    KvHookManager(const KvHookManager&) = delete;
    KvHookManager& operator=(const KvHookManager&) = delete;
    virtual ~KvHookManager();

    static KvHookManager* MyInstance();
    static void Create();
    // Deletes the manager and every hook still registered.
    static void Destroy();

    // Registers the hook (at most once) and returns its id. An auto-deleted hook belongs
    // to the manager from the moment it finishes.
    static int32_t ResistFunction(KvHook* hook);
    // Takes a hook off the list without deleting it, as its owner does before deleting it.
    static void UnresistFunction(KvHook* hook);
    static bool isLive(KvHook* hook);
    static bool isLive(int id);
    static void stop();
    // The request for a run; the OpenGL ticker reads it from its own thread.
    static void NeedUpdate(bool on);
    static bool IsNeedUpdate();
    // Asks for one run from any thread, as work queued for the OpenGL run does.
    static void AskRun();
    // Whether a hook is registered or a run was asked for; safe from any thread.
    static bool HasWork();
    static int32_t GetUID();
    // The last failure of a finished auto-deleted hook; taking it resets it to 0.
    static int32_t GetErrorCode();

    void Execute();
    // Forgets every hook without deleting or touching it.
    void clear();

private:
    KvHookManager() = default;

    static KvHookManager* m_myInst;

    void counted_();

    std::list<KvHook*> m_hooks;
    std::atomic<bool> m_needUpdate{false};
    int32_t m_uidCounter = 0;
    int32_t m_lastError = 0;
    bool m_executing = false;
};
