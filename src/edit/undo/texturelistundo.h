#pragma once
// Undoable adding and removing of texture-list entries. An entry holds a reference to the
// project's image of its path; the last entry of an image takes the image resource with it.

#include "model/undo/undoobject.h"

class KvProject;
class KvTextureList;
class TextureInfo;

class KvTextureListUndo {
public:
    class AddTextureUndo : public KvUndoObject {
    public:
        // Owns the entry while it is out of the list.
        AddTextureUndo(KvTextureList* list, TextureInfo* entry);
        ~AddTextureUndo() override;
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvTextureList* m_list;
        TextureInfo* m_entry;
        KvProject* m_project;
    };

    class RemoveTextureUndo : public KvUndoObject {
    public:
        // Owns the entry while it is out of the list.
        RemoveTextureUndo(KvTextureList* list, TextureInfo* entry);
        ~RemoveTextureUndo() override;
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvTextureList* m_list;
        TextureInfo* m_entry;
        KvProject* m_project;
    };

    static AddTextureUndo* createAddTextureToList(KvTextureList* list, TextureInfo* entry);
    static RemoveTextureUndo* createRemoveTextureFromList(KvTextureList* list, TextureInfo* entry);
};
