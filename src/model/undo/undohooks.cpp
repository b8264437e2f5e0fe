#include "model/undo/undohooks.h"

#include <utility>

namespace {
KvUndoHooks::BufferLookup g_bufferLookup;
KvUndoHooks::DirtyObject g_dirtyObject;
KvUndoHooks::CommandLog g_commandLog;
KvUndoHooks::IntOption g_undoBufferMax;
} // namespace

void KvUndoHooks::setBufferLookup(BufferLookup lookup) { g_bufferLookup = std::move(lookup); }

KvUndoBuffer* KvUndoHooks::getBuffer(KvFileObject* file)
{
    return g_bufferLookup ? g_bufferLookup(file) : nullptr;
}

void KvUndoHooks::setDirtyObjectHook(DirtyObject hook) { g_dirtyObject = std::move(hook); }

void KvUndoHooks::setDirtyObject(KvFileObject* file, bool dirty)
{
    if (g_dirtyObject)
        g_dirtyObject(file, dirty);
}

void KvUndoHooks::setCommandLogHook(CommandLog hook) { g_commandLog = std::move(hook); }

void KvUndoHooks::pushCommandLog(const std::string& name, const KvDebugUndoLogger& logger)
{
    if (g_commandLog)
        g_commandLog(name, logger);
}

void KvUndoHooks::setUndoBufferMaxOption(IntOption option) { g_undoBufferMax = std::move(option); }

int32_t KvUndoHooks::undoBufferMax()
{
    return g_undoBufferMax ? g_undoBufferMax() : kDefaultUndoBufferMax;
}
