#pragma once
// What the project commands ask of the shell and of windows that are not in the tree yet:
// the questions before opening (unsaved files, file versions), the check of a loaded
// project, the recent-project list, the project chooser, the part tree and time line, the
// dialogs of preferences, project settings and relinking, and the crash backups. The shell
// fills in what it has; until then every call takes its safe answer: nothing is shown,
// nothing is saved, a project with unsaved files is not replaced, and there are no backups.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class KvProject;

// One file the load could not find, and the path the user gives it instead.
struct KvLinkAdjustEntry {
    bool flag = false;
    // 1 animation pack, 2 cell map, 3 image.
    int type = 0;
    QString name;
    QString path;
};

enum class KvBackupTrigger { Auto, Manual, Crash };

// One backup of a project as its info file tells it.
struct KvBackupRecord {
    std::string infoPath;
    bool loaded = false;
    bool applied = false;
    bool confirmed = false;
    // Seconds since the epoch.
    int64_t time = 0;
    KvBackupTrigger trigger = KvBackupTrigger::Auto;
    std::vector<std::string> files;
};

class IKvProjectServices {
public:
    virtual ~IKvProjectServices() = default;

    // True to go on: nothing to save, saved, or discarded. The built-in answer refuses
    // whenever the current project has unsaved files.
    virtual bool querySaveFiles(const std::string& messageName);
    // False to stop opening a project with files of versions this editor does not know.
    virtual bool queryUnknownFileVersion(const std::string&) { return true; }
    // Checks and repairs a freshly loaded project; interactive asks, else only logs.
    virtual void validateProject(KvProject*, bool /*interactive*/) {}
    // Puts the path first in the recent-project list; empty only refreshes the list.
    virtual void updateRecentFiles(const QString&) {}
    // The project file to open, chosen in a dialog starting in startFolder; empty when
    // cancelled.
    virtual QString chooseProjectToOpen(const QString& startFolder);

    virtual void partTreeDisableProject() {}
    virtual void timeLineDisableAnimation() {}
    // A fresh model of the time line.
    virtual void initFrameControlModel(int) {}
    virtual void closeMainWindow() {}
    virtual void runPreferences() {}
    virtual void runProjectOptions() {}
    // Lets the user give new paths for missing files; true when accepted, with the edited
    // entries.
    virtual bool adjustLinks(std::vector<KvLinkAdjustEntry>&) { return false; }

    // The backup folder (absolute); empty while there is none.
    virtual std::string backupFolder() { return {}; }
    // The info records of the project's backups in the folder, in list order.
    virtual std::vector<KvBackupRecord> listBackups(KvProject*, const std::string&) { return {}; }
    virtual bool saveBackupInfo(const KvBackupRecord&) { return false; }
    // Copies the project's files into a new backup folder with its info file.
    virtual bool copyCurrentProject(KvProject*, const std::string& /*folder*/,
                                    KvBackupTrigger, const std::string& /*comment*/)
    {
        return false;
    }
    // Restores the backup's files over the project's and marks it applied.
    // *why names the file that could not be restored, and the reason.
    virtual bool applyBackup(KvProject*, const KvBackupRecord&, std::string* /*why*/) { return false; }
};

// The registered services, never null: the built-in answers while none is registered.
IKvProjectServices& KvGetProjectServices();
// Not owned. Null brings the built-in answers back. Returns the previous registration.
IKvProjectServices* KvSetProjectServices(IKvProjectServices* services);
