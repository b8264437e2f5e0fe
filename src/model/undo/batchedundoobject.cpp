#include "model/undo/batchedundoobject.h"

KvBatchedUndoObject::KvBatchedUndoObject()
{
    // An edit's group takes a few children: one block instead of a growth per push.
    objs_.reserve(8);
    if (s_enabledDebugLogger_)
        debugLogger().add("objs_.size()", int32_t(0));
}

KvBatchedUndoObject::~KvBatchedUndoObject()
{
    for (auto it = objs_.rbegin(); it != objs_.rend(); ++it)
        delete *it;
}

void KvBatchedUndoObject::onUndo()
{
    for (auto it = objs_.rbegin(); it != objs_.rend(); ++it)
        (*it)->deperform();
    requestRestoreContext_();
}

void KvBatchedUndoObject::onRedo()
{
    restoreContext_();
    for (KvUndoObject* obj : objs_)
        obj->perform();
}
