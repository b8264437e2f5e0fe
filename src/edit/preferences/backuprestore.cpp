// Restoring a backup over the project's files, all or nothing, and the journal that lets the
// next open finish or drop a restore a stop left midway. The journal lies beside the project,
// so it is outside input like the project itself: it is acted on only where every path it
// names is the project's own file, or the restore's own name beside one, made by this user.
#include "edit/preferences/backup.h"

#include "edit/controllers/controller.h"
#include "edit/preferences/backupfiles.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/text/finitejson.h"
#include "foundation/xml/safefilewriter.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"

#include <picojson.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kvbackup;

namespace {

KvBackupRenameFunction gRestoreRename = nullptr;

int restoreRename(const char* from, const char* to)
{
    return gRestoreRename ? gRestoreRename(from, to) : std::rename(from, to);
}

// The marks of the restore's own names beside a target: the staged copy, and the name the
// target is kept under while it is replaced. Each ends in six letters as mkstemp makes them.
constexpr char kStagedMark[] = ".restoring~";
constexpr char kKeptMark[] = ".replaced~";
constexpr size_t kNameLetters = 6;
// A journal names every file of a project three times: far below this.
constexpr off_t kMaxJournalSize = 16 << 20;

std::string siblingName(const std::string& path, const char* mark)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = path + mark;
    for (size_t i = 0; i < kNameLetters; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// Makes name a fresh empty file of this user's; false when it cannot, EEXIST in errno when
// the name was taken.
bool reserve(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The file at path under a second name as well, so that it can be put back: a hard link,
// which keeps path in place meanwhile (*linked), else path itself moved there. False when
// neither works. What stands under name (the empty file that reserved it) goes.
bool keepUnderName(const std::string& path, const std::string& name, bool* linked)
{
    ::unlink(name.c_str());
    *linked = ::link(path.c_str(), name.c_str()) == 0;
    // A file system without hard links.
    return *linked || std::rename(path.c_str(), name.c_str()) == 0;
}

// The restore's journal: its steps, written before any file of the restore is made, again
// whenever a name it gives changes, and before the first target is replaced, so that a
// restore killed at any point is finished or dropped at the next open. Each step names the
// target, its staged copy and the name the target is kept under meanwhile; "swapping" says
// the staged copies are whole and replacing has begun.
struct RestoreStep {
    std::string target;
    std::string staged;
    std::string kept;
};

struct RestoreJournal {
    std::string index;
    bool swapping = false;
    std::vector<RestoreStep> steps;
};

std::string restoreJournalPath(const std::string& projectPath)
{
    return projectPath + ".restore-journal";
}

bool writeRestoreJournal(const std::string& projectPath, const RestoreJournal& journal)
{
    picojson::array list;
    for (const RestoreStep& step : journal.steps) {
        picojson::object e;
        e["target"] = picojson::value(step.target);
        e["staged"] = picojson::value(step.staged);
        e["kept"] = picojson::value(step.kept);
        list.emplace_back(e);
    }
    picojson::object root;
    root["index"] = picojson::value(journal.index);
    root["swapping"] = picojson::value(journal.swapping);
    root["steps"] = picojson::value(list);
    const std::string json = picojson::value(root).serialize(true);
    KvSafeFileWriter out(restoreJournalPath(projectPath));
    return out.open() && out.write(json.data(), json.size()) && out.commit();
}

// The journal at path, read from the opened file only when it is a plain file of this user.
// False, with the reason, for anything else.
bool readRestoreJournal(const std::string& path, RestoreJournal& out, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "it cannot be opened";
        return false;
    }
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       st.st_size <= kMaxJournalSize;
    std::string text;
    bool read = plain;
    if (plain) {
        text.resize(static_cast<size_t>(st.st_size));
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                read = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (!plain) {
        why = "it is not a file of this user";
        return false;
    }
    picojson::value root;
    std::string error;
    if (!read || !KvParseFiniteJson(text, root, error) || !root.is<picojson::object>()) {
        why = "it cannot be read";
        return false;
    }
    const picojson::object& top = root.get<picojson::object>();
    out.index = stringMember(top, "index");
    out.swapping = trueMember(top, "swapping");
    const auto steps = top.find("steps");
    if (steps == top.end() || !steps->second.is<picojson::array>()) {
        why = "it has no steps";
        return false;
    }
    for (const picojson::value& v : steps->second.get<picojson::array>()) {
        if (!v.is<picojson::object>()) {
            why = "a step of it is no step";
            return false;
        }
        const picojson::object& e = v.get<picojson::object>();
        out.steps.push_back({stringMember(e, "target"), stringMember(e, "staged"), stringMember(e, "kept")});
    }
    return true;
}

// An absolute path with no "." or ".." part, no doubled or trailing "/".
bool isCleanAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/' && path.back() != '/' &&
           fs::path(path).lexically_normal().string() == path;
}

// The folder at path with every link resolved; empty when it does not exist.
std::string realFolder(const std::string& path)
{
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error || !fs::is_directory(real, error) ? std::string() : real.string();
}

// In folder or below it, once every link on the way is resolved.
bool liesIn(const std::string& path, const std::string& folder)
{
    const std::string parent = realFolder(fs::path(path).parent_path().string());
    return !parent.empty() && !folder.empty() &&
           (parent == folder || parent.rfind(folder + "/", 0) == 0);
}

// Nothing there, or a plain file of this user (a link is neither).
bool absentOrUsersFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// One of the names a restore gives beside target: target, mark and six letters.
bool isSiblingOf(const std::string& name, const std::string& target, const char* mark)
{
    const std::string prefix = target + mark;
    return name.size() == prefix.size() + kNameLetters && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Why the journal must not be acted on; empty when every file it names is the project's own
// (in the project's folder, links resolved) or the restore's own name beside one, each
// absent or a plain file of this user, and its index one of this user's backups.
std::string refusalOf(const std::string& projectPath, const RestoreJournal& journal)
{
    const std::string folder = realFolder(fs::path(projectPath).parent_path().string());
    if (folder.empty())
        return "the project's folder cannot be resolved";
    for (const RestoreStep& step : journal.steps) {
        if (!isCleanAbsolute(step.target) || !liesIn(step.target, folder) ||
            !absentOrUsersFile(step.target))
            return "it names a file that is not the project's own: " + step.target;
        if (!step.staged.empty() &&
            (!isSiblingOf(step.staged, step.target, kStagedMark) || !absentOrUsersFile(step.staged)))
            return "it names a file that is not the restore's own: " + step.staged;
        if (!step.kept.empty() &&
            (!isSiblingOf(step.kept, step.target, kKeptMark) || !absentOrUsersFile(step.kept)))
            return "it names a file that is not the restore's own: " + step.kept;
    }
    if (!journal.index.empty()) {
        const fs::path index(journal.index);
        const std::string root = realFolder(KvAutoBackup::instance()->savePath());
        struct stat st {};
        // A backup deleted since is no reason to leave the restore half done.
        const bool absent = ::lstat(journal.index.c_str(), &st) != 0 && errno == ENOENT;
        if (!isCleanAbsolute(journal.index) || index.filename() != KvBackup::backupInfoFileName() ||
            (!absent && (!absentOrUsersFile(journal.index) || root.empty() ||
                         realFolder(index.parent_path().parent_path().string()) != root)))
            return "it names an index that is not one of the backups: " + journal.index;
    }
    return {};
}

// A staged copy's own temporary files ("name.copying~XXXXXX") that a kill left.
void removeCopyTemporaries(const std::string& staged)
{
    const fs::path path(staged);
    const std::string prefix = path.filename().string() + ".copying~";
    std::error_code error;
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + kNameLetters && name.compare(0, prefix.size(), prefix) == 0 &&
            isPlainFile(it->path().string()) && absentOrUsersFile(it->path().string()))
            ::unlink(it->path().c_str());
    }
}

} // namespace

bool KvFinishUnfinishedRestore(const std::string& projectPath)
{
    const std::string journalPath = restoreJournalPath(projectPath);
    // A journal whose own write was killed leaves only its writer's temporary.
    KvSafeFileWriter::removeLeftovers(journalPath);
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0)
        return false;
    RestoreJournal journal;
    std::string why;
    if (readRestoreJournal(journalPath, journal, why))
        why = refusalOf(projectPath, journal);
    if (!why.empty()) {
        KvLog(ERR, "Refused the journal of an unfinished restore, " + why + ": " + journalPath);
        KvShowMessageDirect_("RefusedRestoreJournal", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, journalPath.c_str());
        return false;
    }
    bool ok = true;
    for (const RestoreStep& step : journal.steps) {
        if (!step.staged.empty()) {
            removeCopyTemporaries(step.staged);
            // Whole once replacing began: what is left of it goes in its target's place.
            if (journal.swapping && isPlainFile(step.staged) &&
                restoreRename(step.staged.c_str(), step.target.c_str()) != 0) {
                KvLog(ERR, "Failed to restore the file:" + step.target);
                ok = false;
                continue;
            }
            if (isPlainFile(step.staged))
                ::unlink(step.staged.c_str());
        }
        // The target as it was, kept for a failed step to put back.
        if (!step.kept.empty() && isPlainFile(step.kept))
            ::unlink(step.kept.c_str());
    }
    if (!ok)
        return true;
    if (journal.swapping) {
        KvBackupInfo info;
        if (!journal.index.empty() && info.loadFromFile(journal.index) && info.project == projectPath) {
            info.applied = true;
            info.saveToFile(journal.index);
        }
        KvLog(INF, "Finished the restore a stop left unfinished: " + projectPath);
    } else {
        KvLog(INF, "Dropped the restore a stop left before it replaced anything: " + projectPath);
    }
    ::unlink(journalPath.c_str());
    return true;
}

KvBackupRenameFunction KvSetBackupRenameFunction(KvBackupRenameFunction rename)
{
    const KvBackupRenameFunction previous = gRestoreRename;
    gRestoreRename = rename;
    return previous;
}

KvProject* KvReadProjectAsCurrent(const std::string& path, bool* loaded)
{
    // A restore a stop left midway is finished, or dropped, before the files are read.
    KvFinishUnfinishedRestore(path);
    auto* project = new KvProject(path);
    setCurrentKvProject(project);
    gController.SetCurrentProject(project, true);
    *loaded = project->loadFromFile(path, KvFileObject::s_defaultFileIoOption);
    return project;
}

bool KvApplyBackup(KvProject* project, const std::string& indexPath,
                   std::vector<std::string>& restored)
{
    if (!project)
        return false;
    if (!isPlainFile(indexPath)) {
        KvLog(ERR, "No backup info file there: " + indexPath);
        return false;
    }
    KvBackupInfo info;
    if (!info.loadFromFile(indexPath)) {
        KvLog(ERR, "Failed to create backup info from file: " + indexPath);
        return false;
    }
    if (info.project != project->fullPath()) {
        KvLog(ERR, "The project path does not match the backup info: " + indexPath);
        return false;
    }
    std::set<std::string> owned;
    for (KvFileObject* file : projectFiles(project))
        if (!dynamic_cast<KvImage*>(file))
            owned.insert(file->fullPath());

    // Every copy is checked before anything is written.
    const std::string folder = KvPath::getDirectory(indexPath);
    bool ok = true;
    std::set<std::string> targets;
    for (const KvBackupInfo::FileInfo& entry : info.files) {
        const std::string copy = KvPath::combine(folder, entry.filename);
        const bool font = KvPath::getExtension(copy) == "fnt";
        std::error_code error;
        const bool present = fs::exists(fs::symlink_status(entry.orgPath, error));
        if (!isPlainName(entry.filename) || !isPlainFile(copy) ||
            (!font && !KvVerifyKVFile(copy))) {
            KvLog(ERR, "Failed to load the backup file. It might be corrupt:" + entry.orgPath);
            ok = false;
        } else if (!owned.count(entry.orgPath) || (present && !isPlainFile(entry.orgPath)) ||
                   !targets.insert(entry.orgPath).second) {
            // Also a file named twice: its second copy would replace the first.
            KvLog(ERR, "Failed to restore the file:" + entry.orgPath);
            ok = false;
        }
    }
    if (!ok)
        return false;

    // All or nothing: every copy is staged beside its target first; then each target is
    // kept under a second name and replaced, and a failed step puts back what was replaced.
    // The journal beside the project names every file of the restore before it is made, so
    // that a restore killed at any point is finished or dropped at the next open.
    struct Step {
        std::string target;
        std::string staged;
        std::string kept; // the name the target is kept under while it is replaced
        bool stagedMade = false; // the names were made by this restore
        bool keptMade = false;
        bool existed = false; // there was a target to keep
        bool linked = false; // kept is a second link while the target still holds it
        bool swapped = false;
    };
    std::vector<Step> steps;
    const std::string journalOf = project->fullPath();
    const auto undo = [&] {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            if (it->stagedMade && !it->staged.empty())
                ::unlink(it->staged.c_str());
            if (!it->existed) {
                if (it->swapped)
                    ::unlink(it->target.c_str());
                if (it->keptMade)
                    ::unlink(it->kept.c_str());
            } else if (it->linked && !it->swapped) {
                ::unlink(it->kept.c_str());
            } else if (std::rename(it->kept.c_str(), it->target.c_str()) != 0) {
                // Left under its second name rather than lost.
                KvLog(ERR, "Failed to put back the file:" + it->target + " (kept as " + it->kept + ")");
            }
        }
        ::unlink(restoreJournalPath(journalOf).c_str());
    };
    // False, with everything undone, when the journal cannot be written.
    const auto journal = [&](bool swapping) {
        RestoreJournal written{indexPath, swapping, {}};
        for (const Step& step : steps)
            written.steps.push_back({step.target, step.staged, step.kept});
        if (writeRestoreJournal(journalOf, written))
            return true;
        KvLog(ERR, "Failed to write the restore's journal beside " + journalOf);
        undo();
        return false;
    };
    // Makes the name the journal gives; a name found taken is given anew, and the journal
    // names the new one before it is made, so that nothing of another's is ever removed.
    const auto make = [&](std::string& name, bool& made, const std::string& target, const char* mark) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (reserve(name))
                return made = true;
            if (errno != EEXIST)
                break;
            name = siblingName(target, mark);
            if (!journal(false))
                return false;
        }
        KvLog(ERR, "Failed to restore the file:" + target);
        undo();
        return false;
    };
    for (const KvBackupInfo::FileInfo& entry : info.files)
        steps.push_back({entry.orgPath, siblingName(entry.orgPath, kStagedMark),
                         siblingName(entry.orgPath, kKeptMark)});
    if (!journal(false))
        return false;
    for (Step& step : steps)
        if (!make(step.staged, step.stagedMade, step.target, kStagedMark) ||
            !make(step.kept, step.keptMade, step.target, kKeptMark))
            return false;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!copyIntoBackup(KvPath::combine(folder, info.files[i].filename), steps[i].staged)) {
            KvLog(ERR, "Failed to restore the file:" + steps[i].target);
            undo();
            return false;
        }
    }
    if (!journal(true))
        return false;
    for (Step& step : steps) {
        std::error_code error;
        step.existed = fs::exists(fs::symlink_status(step.target, error));
        if (step.existed && !keepUnderName(step.target, step.kept, &step.linked)) {
            KvLog(ERR, "Failed to restore the file:" + step.target);
            // The target stayed where it was.
            step.existed = false;
            undo();
            return false;
        }
        if (restoreRename(step.staged.c_str(), step.target.c_str()) != 0) {
            KvLog(ERR, "Failed to restore the file:" + step.target);
            undo();
            return false;
        }
        step.staged.clear();
        step.swapped = true;
    }
    for (const Step& step : steps) {
        ::unlink(step.kept.c_str());
        restored.push_back(step.target);
    }
    ::unlink(restoreJournalPath(journalOf).c_str());
    info.applied = true;
    info.saveToFile(indexPath);
    return true;
}
