#include "foundation/hooks/hookmanager.h"

#include "foundation/hooks/hook.h"
#include "foundation/log/assert.h"
#include "foundation/thread/thread.h"

#include <algorithm>

KvHookManager* KvHookManager::m_myInst = nullptr;

namespace {
// What the ticker reads, kept outside the manager, which the GUI thread creates and deletes.
std::atomic<int> g_hookCount{0};
std::atomic<bool> g_runAsked{false};
} // namespace

KvHookManager::~KvHookManager()
{
    for (KvHook* hook : m_hooks)
        delete hook;
    m_hooks.clear();
    g_hookCount.store(0);
    g_runAsked.store(false);
}

void KvHookManager::counted_() { g_hookCount.store(static_cast<int>(m_hooks.size())); }

KvHookManager* KvHookManager::MyInstance()
{
    if (!m_myInst)
        m_myInst = new KvHookManager();
    return m_myInst;
}

void KvHookManager::Create() { MyInstance(); }

void KvHookManager::Destroy()
{
    delete m_myInst;
    m_myInst = nullptr;
}

int32_t KvHookManager::ResistFunction(KvHook* hook)
{
    KvHookManager* self = MyInstance();
    // A second registration would step the hook twice a frame and delete it twice.
    KV_ASSERT_MSG(!isLive(hook), "hook %d registered twice", hook->GetID());
    self->m_hooks.push_back(hook);
    self->counted_();
    hook->SetStarted(false);
    hook->SetFinished(false);
    KvThread::wake();
    return hook->GetID();
}

void KvHookManager::UnresistFunction(KvHook* hook)
{
    if (m_myInst) {
        m_myInst->m_hooks.remove(hook);
        m_myInst->counted_();
    }
}

bool KvHookManager::isLive(KvHook* hook)
{
    const auto& hooks = MyInstance()->m_hooks;
    return std::find(hooks.begin(), hooks.end(), hook) != hooks.end();
}

bool KvHookManager::isLive(int id)
{
    const auto& hooks = MyInstance()->m_hooks;
    return std::any_of(hooks.begin(), hooks.end(),
                       [id](KvHook* hook) { return hook->GetID() == id; });
}

void KvHookManager::stop()
{
    for (KvHook* hook : MyInstance()->m_hooks)
        hook->SetStopRequested(true);
}

void KvHookManager::NeedUpdate(bool on)
{
    MyInstance()->m_needUpdate = on;
    g_runAsked.store(on);
    if (on)
        KvThread::wake();
}

bool KvHookManager::IsNeedUpdate() { return MyInstance()->m_needUpdate; }

void KvHookManager::AskRun()
{
    g_runAsked.store(true);
    KvThread::wake();
}

bool KvHookManager::HasWork()
{
    return g_runAsked.load() || g_hookCount.load() > 0;
}

int32_t KvHookManager::GetUID() { return MyInstance()->m_uidCounter++; }

int32_t KvHookManager::GetErrorCode()
{
    KvHookManager* self = MyInstance();
    const int32_t code = self->m_lastError;
    self->m_lastError = 0;
    return code;
}

void KvHookManager::Execute()
{
    // A hook's step may pump events (a renderer keeps its dialog alive that way), and a paint
    // among them would step the hooks again and drop the very hook still inside its step.
    if (m_executing)
        return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; } // also when a step throws
    } running(m_executing);
    if (!m_hooks.empty()) {
        // A hook may register another during its step; list iterators stay valid.
        for (KvHook* hook : m_hooks) {
            if (!hook->IsStarted()) {
                hook->Initialize();
                hook->SetStarted(true);
            }
            hook->Execute();
            if (hook->IsFinished() && hook->IsAutoDelete() && hook->GetResultCode() != 0)
                m_lastError = hook->GetResultCode();
        }
        for (auto it = m_hooks.begin(); it != m_hooks.end();) {
            KvHook* hook = *it;
            if (!hook->IsFinished()) {
                ++it;
                continue;
            }
            it = m_hooks.erase(it);
            if (hook->IsAutoDelete())
                delete hook;
        }
        counted_();
    }
    m_needUpdate = false;
    g_runAsked.store(false);
}

void KvHookManager::clear()
{
    m_hooks.clear();
    counted_();
}
