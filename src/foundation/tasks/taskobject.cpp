/*
 * The base step reports done at once, so a job that overrides nothing leaves the queue after one
 * step.
 */
#include "foundation/tasks/taskobject.h"

TaskObject::TaskObject() : QObject(nullptr) {}

TaskObject::~TaskObject()
{
    if (m_ownerSlot)
        *m_ownerSlot = nullptr;
}

void TaskObject::setAutoDelete(bool on, TaskObject** slot)
{
    m_autoDelete = on;
    m_ownerSlot = slot;
}

bool TaskObject::isAutoDelete() const { return m_autoDelete; }

bool TaskObject::exec(int, long long) { return true; }
