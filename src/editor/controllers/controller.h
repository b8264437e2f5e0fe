#pragma once
// The editing state: the open project, whose current objects the project itself keeps.

class KvCell;
class KvCellMap;
class KvFileObject;
class KvProject;

class KvController {
public:
    KvController() = default;
    KvController(const KvController&) = delete;
    KvController& operator=(const KvController&) = delete;
    virtual ~KvController();

    // Makes the project current; the previous one is closed and deleted. With justStore only
    // the pointer is stored (while a project is being built or loaded).
    void SetCurrentProject(KvProject* project, bool justStore);
    KvProject* getProject() const { return m_project; }
    bool IsModeSetup() const;

    void SetCurrentCellMap(KvCellMap* cellMap, bool updateProjectTree);
    void SetCurrentCell(KvCell* cell, bool cellListFlag, bool updateCellMapView,
                        bool updateCellList);
    void UpdateVer4Display(KvProject* project);
    void RefreshUndoRedoCommand(bool enable);

    void SetDirtyObject(KvProject* project, KvFileObject* file, bool dirty);
    // Empties the global history and every file's buffer.
    void ClearUndo();

private:
    KvProject* m_project = nullptr;
};

extern KvController gController;
