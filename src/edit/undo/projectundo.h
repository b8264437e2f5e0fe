/*
 * Declares steps on the KvUndoObject pattern: the constructor captures the data for both
 * directions, onPerform and onDeperform put it in and out, and onRequestUpdates tells the views.
 * KvProjectUndo itself is only a scope for the step classes and for static functions that return a
 * step made with new, which the caller must take over.
 */
#pragma once
// Undoable changes of the project: its cell tags, its settings and its resource list.

#include "foundation/values/tag.h"
#include "model/settings/projectsettings.h"
#include "model/undo/undoobject.h"

#include <vector>

class KvCellMap;
class KvFileObject;
class KvProject;

class KvProjectUndo {
public:
    class CellTagChangeUndo : public KvUndoObject {
    public:
        CellTagChangeUndo(KvProject* project, const std::vector<KvTag>& tags);
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvProject* m_project;
        // The map current at construction, null if there was none; used only to find the cells to
        // redraw.
        KvCellMap* m_cellMap;
        std::vector<KvTag> m_old;
        std::vector<KvTag> m_new;
    };

    // Replaces the settings as a whole, so the cell tags and bookmark bar settings inside them go
    // back and forth with the rest.
    class ChangeProjectSettingsUndo : public KvUndoObject {
    public:
        ChangeProjectSettingsUndo(KvProject* project, const KvProjectSettings& settings);
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvProject* m_project;
        KvProjectSettings m_new;
        KvProjectSettings m_old;
    };

    // The bookmark bar as a whole, before and after a change made on the bar; undo and redo
    // refill the bar from it.
    class BookmarkBarChangeUndo : public KvUndoObject {
    public:
        BookmarkBarChangeUndo(KvProject* project, const KvBookmarkBarSettings& before,
                              const KvBookmarkBarSettings& after);
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvProject* m_project;
        KvBookmarkBarSettings m_old;
        KvBookmarkBarSettings m_new;
        // True until the first onRequestUpdates, which clears it instead of refreshing the bar.
        bool m_shown = true;
    };

    class AddResourceUndo : public KvUndoObject {
    public:
        // Takes the file over while it is out of the project.
        AddResourceUndo(KvProject* project, KvFileObject* file);
        ~AddResourceUndo() override;
        void onPerform() override;
        void onDeperform() override;
        void onRequestUpdates() override;

    private:
        KvProject* m_project;
        // A raw pointer because ownership alternates with the project: isPerformed() decides in
        // the destructor whether the file is deleted.
        KvFileObject* m_file;
    };

    static CellTagChangeUndo* createCellTagChangeUndo(KvProject* project,
                                                      const std::vector<KvTag>& tags);
    static ChangeProjectSettingsUndo* createChangeProjectSettingsUndo(
        KvProject* project, const KvProjectSettings& settings);
    static BookmarkBarChangeUndo* createBookmarkBarChangeUndo(KvProject* project,
                                                              const KvBookmarkBarSettings& before,
                                                              const KvBookmarkBarSettings& after);
    static AddResourceUndo* createAddResourceUndo(KvProject* project, KvFileObject* file);
};
