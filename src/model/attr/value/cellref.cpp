#include "model/attr/value/cellref.h"

#include "model/attr/value/modelhooks.h"
#include "model/object/object.h"

void KvWeakCellRef::reset(KvCell* cell)
{
    m_cell = cell;
    m_handle.reset();
    if (!cell)
        return;
    if (const KvObject* object = KvCellModel().cellObject(cell))
        m_handle = object->weakRef();
}

const KvObject* KvWeakCellRef::object() const
{
    const std::shared_ptr<KvObject> object = m_handle.lock();
    if (!object || object->isDeleting())
        return nullptr;
    return object.get();
}

KvCell* KvWeakCellRef::get() const { return object() ? m_cell : nullptr; }
