/*
 * Holds the registered hooks and forwards calls to them, falling back to null, no action or the
 * default depth while a hook is empty.
 */
#include "model/undo/undohooks.h"

#include <utility>

namespace {
KvUndoHooks::BufferLookup g_bufferLookup;
KvUndoHooks::DirtyObject g_dirtyObject;
KvUndoHooks::IntOption g_undoBufferMax;
} // namespace

KvUndoHooks::BufferLookup KvUndoHooks::setBufferLookup(BufferLookup lookup)
{
    // The old hook is handed back, so a caller can put it back later.
    return std::exchange(g_bufferLookup, std::move(lookup));
}

KvUndoBuffer* KvUndoHooks::getBuffer(KvFileObject* file)
{
    return g_bufferLookup ? g_bufferLookup(file) : nullptr;
}

KvUndoHooks::DirtyObject KvUndoHooks::setDirtyObjectHook(DirtyObject hook)
{
    return std::exchange(g_dirtyObject, std::move(hook));
}

void KvUndoHooks::setDirtyObject(KvFileObject* file, bool dirty)
{
    if (g_dirtyObject)
        g_dirtyObject(file, dirty);
}

KvUndoHooks::CommandLog KvUndoHooks::setCommandLogHook(CommandLog hook)
{
    return std::exchange(s_commandLog, hook);
}

KvUndoHooks::IntOption KvUndoHooks::setUndoBufferMaxOption(IntOption option)
{
    return std::exchange(g_undoBufferMax, std::move(option));
}

int32_t KvUndoHooks::undoBufferMax()
{
    // Asked anew at each call, but KvGlobalUndoBuffer reads it only in its constructor, so a later
    // change leaves an existing history's depth alone.
    return g_undoBufferMax ? g_undoBufferMax() : kDefaultUndoBufferMax;
}
