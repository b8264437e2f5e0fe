#pragma once
// Backups of the open project: one time-named folder under the backup root per backup, with
// flat copies of the project's files and the index "KvBackupInfo.json" that says whose files
// they are, when and why they were made and whether the user has seen or applied them.
// GUI thread only.

#include "model/options/backupsettings.h"

#include <cstdint>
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
// Every file of the project as it is on disk, into folder as a full backup; true when no
// copy failed.
bool KvCopyCurrentProject(KvProject* project, const std::string& folder, int trigger,
                          const std::string& comment);
// The index files under folder whose project is exactly projectPath, newest first. Links
// are not followed.
bool KvGetBackup(const std::string& projectPath, const std::string& folder,
                 std::vector<std::string>& out);
bool KvGetBackup(KvProject* project, const std::string& folder, std::vector<std::string>& out);
// Restores the copies of the backup over the project's own files and marks it applied.
// Every copy is checked before any file is written, and either every file is replaced or
// none: a backup that names a file outside its folder, a path the project does not own or
// one path twice is refused whole, and a replacement that fails puts back those before it.
// A file made since the project was last saved is the project's own when the backup's copy
// of the project file lists it. On failure *why, when given, names the first file that
// could not be restored and the reason.
bool KvApplyBackup(KvProject* project, const std::string& indexPath,
                   std::vector<std::string>& restored, std::string* why = nullptr);
// What the next open made of a restore a stop left midway.
enum class KvRestoreFinish {
    None,     // there was none
    Finished, // it had begun replacing files, and every file is now the backup's
    Dropped,  // it had replaced nothing, and every file is as it was
    Refused,  // its journal was not used: nothing of the project was touched
    Failed,   // it had begun replacing files and a file could not take its place
};
// A restore ended midway (the editor killed at any point) leaves its journal beside the
// project file: before the project at projectPath opens, this finishes a restore that had
// begun replacing files, or drops one that had not, and removes its staged and kept files.
// The journal is outside input: one that is damaged, or names a path that is not plain text,
// a file that is not the project's own (below the project's folder, reached through no link),
// or not the restore's own name beside one, or not this user's, is refused with a message
// giving the reason, and nothing is touched. The files are acted on in the folders as they
// were checked, and the finish stops at the first file that is no longer as it was checked
// or that cannot take its place; a restore that cannot be finished is shown with the file
// and the reason and stays for the next open.
KvRestoreFinish KvFinishUnfinishedRestore(const std::string& projectPath);
// Every open of a project reads it through here: an unfinished restore beside it is finished
// or dropped first, then the new project is made current and its files are read. *loaded
// says whether they were; the caller disposes of a project that did not load. A restore that
// cannot be finished leaves the project unread.
KvProject* KvReadProjectAsCurrent(const std::string& path, bool* loaded);
// True when the file is of a known kind and loads on its own.
bool KvVerifyKVFile(const std::string& path);
// Removes the folder of the index, only when it is a real folder directly under the root.
bool KvDeleteBackup(const std::string& indexPath);
bool KvDeleteOldestBackup(KvProject* project, const std::string& folder);
bool KvHasUnsavedFiles(KvProject* project);
// A new folder for a backup under root, named by the local time; a taken name gets "_2",
// "_3" and so on. Ends with "/". Not created: the backup that writes into it makes it, with
// the mark that tells pruning it from a folder of the user's named alike.
std::string KvMakeBackupFolder(const std::string& root);

class KvFileObject;
class KvTimer;
class QString;

// What the automatic backup asks of the windows: whether the user is in the middle of
// something, when the dispatcher last ran a command, and the main window's title. Filled by
// the application; without one the user is never busy.
class IKvAutoBackupPort {
public:
    // A modal dialog or popup menu is open, the mouse is dragging, or the animation plays.
    virtual bool isUserBusy() = 0;
    // The tick of the last command the dispatcher processed.
    virtual int64_t lastProcessedTime() = 0;
    virtual QString windowTitle() = 0;
    virtual void setWindowTitle(const QString& title) = 0;

protected:
    ~IKvAutoBackupPort() = default;
};

// Not owned. Returns the previous registration.
IKvAutoBackupPort* KvSetAutoBackupPort(IKvAutoBackupPort* port);

// The automatic backup: a timer that writes the open project's modified files into a new
// backup every few minutes once the user is idle, and prunes the older ones.
class KvAutoBackup {
public:
    virtual ~KvAutoBackup();

    static KvAutoBackup* instance();
    static void destroy();

    // Takes the settings, makes the timer and the backup root; the timer stays stopped.
    void init(const KvBackupSettings& settings);
    void start();
    void stop();
    bool started() const;
    // The absolute backup root: the settings' folder in the application data folder.
    std::string savePath() const;
    KvBackupSettings getSettings() const { return settings; }
    // One automatic backup of the current project's modified files now.
    void doBackup();
    // The tick the idle test reads; the source is replaceable (null brings KvGetTickCount
    // back). Returns the previous source.
    using TickSource = int64_t (*)();
    static TickSource setTickSource(TickSource source);
    static int64_t tickCount();

    KvBackupSettings settings;
    std::string currentPath;
    KvTimer* timer = nullptr;
    bool busy = false;

    static void onTimer_(KvTimer* timer);
    void saveProc_(const std::vector<KvFileObject*>& files);

private:
    KvAutoBackup() = default;
    bool ready_() const;
};

extern KvAutoBackup* gAutoBackup;
