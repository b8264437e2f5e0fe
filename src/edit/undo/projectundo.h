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
        KvCellMap* m_cellMap;
        std::vector<KvTag> m_old;
        std::vector<KvTag> m_new;
    };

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
        KvFileObject* m_file;
    };

    static CellTagChangeUndo* createCellTagChangeUndo(KvProject* project,
                                                      const std::vector<KvTag>& tags);
    static ChangeProjectSettingsUndo* createChangeProjectSettingsUndo(
        KvProject* project, const KvProjectSettings& settings);
    static AddResourceUndo* createAddResourceUndo(KvProject* project, KvFileObject* file);
};
