#pragma once
// Backups of the open project: one time-named folder under the backup root per backup, with
// flat copies of the project's files and the index "KvBackupInfo.json" that says whose files
// they are, when and why they were made and whether the user has seen or applied them.
// GUI thread only.

#include "model/options/backupsettings.h"

#include <ctime>
#include <string>
#include <vector>

class KvProject;

class KvBackupInfo {
public:
    enum Trigger : int { Auto = 0, Manual = 1, Crash = 2, TriggerNum = 3 };
    enum Type : int { Diff = 0, Full = 1, TypeNum = 2 };

    struct FileInfo {
        std::string filename; // the copy's name inside the backup folder
        std::string orgPath;  // where the copy goes back to
        bool stored = false;  // in memory only
    };

    // Replaces the stored members and appends to files; false for a file that is not an
    // index (unreadable, not JSON, no "backupInfo" object, no "files" array, short time).
    bool loadFromFile(const std::string& path);
    // Makes the folder; false only when the file cannot be opened for writing.
    bool saveToFile(const std::string& path) const;
    std::string makeJson() const;

    std::string project;
    bool applied = false;
    bool confirmed = false;
    std::time_t time = 0;
    int trigger = Auto; // -1: a name that is none of the trigger names
    int type = Diff;    // -1 likewise
    std::string comment;
    std::vector<FileInfo> files;
    std::string infoPath;
};

class KvBackup {
public:
    // Local time of *time (now for null) in format, default "%04d%02d%02d%c%02d%02d%02d":
    // year, month, day, separator, hour, minute, second. At most 63 characters.
    static std::string makeTimeString(const std::time_t* time, char separator,
                                      const char* format = nullptr);
    static const std::string& backupInfoFileName();
    // The copy's name in folder: the source's file name, or the first free "_N" form.
    static KvBackupInfo::FileInfo makeFileInfo(const std::string& sourcePath,
                                               const std::string& folder);
};

struct KvBackupParams {
    KvProject* project = nullptr;
    std::string backupPath;
    bool skipLock = false;
    bool full = false;
    int savedCount = 0;
    int errorCount = 0;
};

// Writes the selected files (modified ones, or all for a full backup) and the index; true
// when no file failed. The caller sets trigger and comment on info.
bool KvCreateBackup(KvBackupInfo* info, KvBackupParams& params);
// The index files under folder whose project is projectPath (ignoring case), newest first.
bool KvGetBackup(const std::string& projectPath, const std::string& folder,
                 std::vector<std::string>& out);
bool KvGetBackup(KvProject* project, const std::string& folder, std::vector<std::string>& out);
bool KvHasUnsavedFiles(KvProject* project);

// The automatic backup service: its settings and the backup root. The timer that writes
// automatic backups is not in this build.
class KvAutoBackup {
public:
    virtual ~KvAutoBackup() = default;

    static KvAutoBackup* instance();
    static void destroy();

    // Takes the settings and makes the backup root.
    void init(const KvBackupSettings& settings);
    void start() { m_started = true; }
    void stop() { m_started = false; }
    bool started() const { return m_started; }
    // The absolute backup root: the settings' folder in the application data folder.
    std::string savePath() const;
    KvBackupSettings getSettings() const { return settings; }

    KvBackupSettings settings;
    bool busy = false;

private:
    KvAutoBackup() = default;
    bool m_started = false;
};

extern KvAutoBackup* gAutoBackup;
