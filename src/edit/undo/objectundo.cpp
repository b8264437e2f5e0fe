/*
 * Takes a snapshot of the affected state when an edit is built, then writes the new or the saved
 * values as the edit is performed and undone. Tag edits replace the whole set rather than apply
 * differences, so tags changed between construction and onPerform are overwritten. The objects are
 * held by raw pointer and have to outlive the edits. The factories only build edits, and two of
 * them can return null instead.
 */
#include "edit/undo/objectundo.h"

#include "model/object/object.h"

// ---- tags

KvObjectUndo::ChangeTagsUndo::ChangeTagsUndo(KvObject* object, Callback callback,
                                             const std::set<std::string>* add,
                                             const std::set<std::string>* remove)
    : m_object(object), m_callback(callback), m_old(object->tags()), m_new(object->tags())
{
    // Removal first: a tag both removed and added stays.
    if (remove)
        for (const std::string& tag : *remove)
            m_new.erase(tag);
    // Either set may be null, which leaves out that half of the change. Inserting a tag the object
    // already has leaves the set as it is.
    if (add)
        m_new.insert(add->begin(), add->end());
}

void KvObjectUndo::ChangeTagsUndo::onPerform() { m_object->tags() = m_new; }

void KvObjectUndo::ChangeTagsUndo::onDeperform() { m_object->tags() = m_old; }

void KvObjectUndo::ChangeTagsUndo::onRequestUpdates()
{
    if (m_callback)
        m_callback(m_object);
}

KvObjectUndo::ClearTagsUndo::ClearTagsUndo(KvObject* object, Callback callback)
    : m_object(object), m_callback(callback), m_old(object->tags())
{
}

void KvObjectUndo::ClearTagsUndo::onPerform() { m_object->tags().clear(); }

void KvObjectUndo::ClearTagsUndo::onDeperform() { m_object->tags() = m_old; }

void KvObjectUndo::ClearTagsUndo::onRequestUpdates()
{
    if (m_callback)
        m_callback(m_object);
}

// ---- order values and dirty flags

KvObjectUndo::SetOrderUndo::SetOrderUndo(KvObject* object, const Orders& orders, Callback callback)
    : m_callback(callback), m_object(object), m_newOrders(orders)
{
    // An object listed with two values yields the same old pair twice, and the sets keep it once:
    // at order 5 and listed with 2 and 9, it is saved as a single 5.
    for (const auto& [target, value] : orders) {
        m_oldOrders.emplace(target, target->order());
        m_oldDirty.emplace(target, target->isDirty());
    }
}

void KvObjectUndo::SetOrderUndo::onPerform()
{
    // Pairs sort by object and then by value, so if one object has two values, the larger is set
    // last and stays.
    for (const auto& [target, value] : m_newOrders) {
        target->setOrder(value);
        target->setDirty_(true);
    }
}

void KvObjectUndo::SetOrderUndo::onDeperform()
{
    for (const auto& [target, value] : m_oldOrders)
        target->setOrder(value);
    // The flags go back after the orders, so the saved values stand whatever setOrder does to
    // them.
    for (const auto& [target, dirty] : m_oldDirty)
        target->setDirty_(dirty);
}

void KvObjectUndo::SetOrderUndo::onRequestUpdates()
{
    // The callback receives the one object given at construction, not each target in the orders.
    if (m_callback)
        m_callback(m_object);
}

KvObjectUndo::SetDirtyUndo::SetDirtyUndo(KvObject* object)
    : m_object(object), m_old(object->isDirty())
{
}

void KvObjectUndo::SetDirtyUndo::onPerform() { m_object->setDirty_(true); }

void KvObjectUndo::SetDirtyUndo::onDeperform() { m_object->setDirty_(m_old); }

// ---- factories

KvObjectUndo::ChangeTagsUndo* KvObjectUndo::createChangeTagsUndo(
    KvObject* object, Callback callback, const std::set<std::string>* add,
    const std::set<std::string>* remove)
{
    return new ChangeTagsUndo(object, callback, add, remove);
}

// Turns each rename into a removal plus an addition, then leaves the rest to createChangeTagsUndo.
// With tags {a, b} and a renamed to c, removing becomes {a} and adding {c}, which gives {b, c}.
// Working on copies keeps the caller's sets unchanged.
KvObjectUndo::ChangeTagsUndo* KvObjectUndo::createChangeTagsUndoEx(
    KvObject* object, Callback callback, const std::set<std::string>* add,
    const std::set<std::string>* remove, const std::map<std::string, std::string>* rename)
{
    std::set<std::string> adding = add ? *add : std::set<std::string>{};
    std::set<std::string> removing = remove ? *remove : std::set<std::string>{};
    const std::set<std::string>& tags = object->tags();
    bool changes = !adding.empty() && tags.empty();
    for (const std::string& tag : adding)
        changes = changes || !tags.count(tag);
    for (const std::string& tag : tags) {
        if (removing.count(tag))
            changes = true;
        // Only tags the object carries are looked up, so renaming an absent tag adds nothing. A
        // tag that is also in remove still brings in its new name.
        if (rename) {
            const auto it = rename->find(tag);
            if (it != rename->end()) {
                removing.insert(tag);
                adding.insert(it->second);
                changes = true;
            }
        }
    }
    return changes ? createChangeTagsUndo(object, callback, &adding, &removing) : nullptr;
}

KvObjectUndo::ClearTagsUndo* KvObjectUndo::createClearTags(KvObject* object, Callback callback)
{
    return object->tags().empty() ? nullptr : new ClearTagsUndo(object, callback);
}

KvObjectUndo::SetOrderUndo* KvObjectUndo::createSetOrderUndo(KvObject* object,
                                                             const Orders& orders,
                                                             Callback callback)
{
    return new SetOrderUndo(object, orders, callback);
}

KvObjectUndo::SetDirtyUndo* KvObjectUndo::createSetDirtyUndo(KvObject* object)
{
    return new SetDirtyUndo(object);
}
