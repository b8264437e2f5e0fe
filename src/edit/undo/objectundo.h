/*
 * Declares edits that each hold an object pointer together with the values needed to go forward
 * and back. Constructors record the old state without changing the object; onPerform and
 * onDeperform then write to it. The tag and order edits also carry an optional plain function,
 * called from onRequestUpdates with the object given at construction.
 */
#pragma once
// Undoable changes of an object's tags, order values and dirty flag.

#include "model/undo/undoobject.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

class KvObject;

class KvObjectUndo {
public:
    using Callback = void (*)(KvObject*);
    using Orders = std::set<std::pair<KvObject*, int32_t>>;

    // Both tag sets are fixed at construction, so repeated undo and redo switch between the same
    // two states.
    class ChangeTagsUndo : public KvUndoObject {
    public:
        // The new tags: the object's, without those of remove, with those of add.
        ChangeTagsUndo(KvObject* object, Callback callback, const std::set<std::string>* add,
                       const std::set<std::string>* remove);
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvObject* m_object;
        Callback m_callback;
        std::set<std::string> m_old;
        std::set<std::string> m_new;
    };

    // Needs only the old tags, since performing always leaves the set empty.
    class ClearTagsUndo : public KvUndoObject {
    public:
        ClearTagsUndo(KvObject* object, Callback callback);
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvObject* m_object;
        Callback m_callback;
        std::set<std::string> m_old;
    };

    // Changes the order of many objects in one step and marks each of them dirty; undo restores
    // both.
    class SetOrderUndo : public KvUndoObject {
    public:
        SetOrderUndo(KvObject* object, const Orders& orders, Callback callback);
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        Callback m_callback;
        // Passed to the callback only; the objects that are changed come from the order sets.
        KvObject* m_object;
        // Kept per object because some targets may already have been dirty before the edit.
        std::set<std::pair<KvObject*, bool>> m_oldDirty;
        Orders m_oldOrders;
        Orders m_newOrders;
    };

    // Sets the flag on perform and puts the earlier value back on undo, so an object that was
    // already dirty stays dirty.
    class SetDirtyUndo : public KvUndoObject {
    public:
        explicit SetDirtyUndo(KvObject* object);
        void onPerform() override;
        void onDeperform() override;

    private:
        KvObject* m_object;
        bool m_old;
    };

    // Null add or remove counts as an empty set, and a null callback is skipped. This one returns
    // an edit even if the tags end up equal.
    static ChangeTagsUndo* createChangeTagsUndo(KvObject* object, Callback callback,
                                                const std::set<std::string>* add,
                                                const std::set<std::string>* remove);
    // Null when the edit would change nothing. rename maps old tag names to new ones.
    static ChangeTagsUndo* createChangeTagsUndoEx(KvObject* object, Callback callback,
                                                  const std::set<std::string>* add,
                                                  const std::set<std::string>* remove,
                                                  const std::map<std::string, std::string>* rename);
    // Null for an object without tags.
    static ClearTagsUndo* createClearTags(KvObject* object, Callback callback);
    static SetOrderUndo* createSetOrderUndo(KvObject* object, const Orders& orders,
                                            Callback callback);
    static SetDirtyUndo* createSetDirtyUndo(KvObject* object);
};
