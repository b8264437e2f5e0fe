#include "foundation/hooks/hook.h"

#include "foundation/hooks/hookmanager.h"

KvHook::KvHook() : uid(KvHookManager::GetUID()) {}

KvHook::~KvHook() = default;

void KvHook::Initialize() {}
void KvHook::Execute() {}
void KvHook::SetStarted(bool on) { started = on; }
void KvHook::SetFinished(bool on) { finished = on; }
void KvHook::SetAutoDelete(bool on) { autoDelete = on; }
void KvHook::SetStopRequested(bool on) { stopRequested = on; }
bool KvHook::IsStarted() { return started; }
bool KvHook::IsFinished() { return finished; }
bool KvHook::IsAutoDelete() { return autoDelete; }
bool KvHook::IsStopRequested() { return stopRequested; }
int32_t KvHook::GetID() { return uid; }
