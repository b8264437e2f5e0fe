/*
 * Keeps one process-wide hook and forwards removals to it; while the hook is empty, a removal does
 * nothing.
 */
#include "model/object/sourcetreehook.h"

#include <utility>

namespace {
KvSourceTreeRemoveHook& removeHook()
{
    // Built on first use, so registering during static initialization works too.
    static KvSourceTreeRemoveHook hook;
    return hook;
}
} // namespace

KvSourceTreeRemoveHook KvSetRemoveObjectFromSourceTreeHook(KvSourceTreeRemoveHook hook)
{
    return std::exchange(removeHook(), std::move(hook));
}

void KvRemoveObjectFromSourceTree(KvObject* object)
{
    if (removeHook())
        removeHook()(object);
}
