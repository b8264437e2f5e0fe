// Restoring a backup over the project's files, all or nothing, and the journal that lets the
// next open finish or drop a restore a stop left midway. The journal lies beside the project,
// so it is outside input like the project itself: it is acted on only where every path it
// names is plain text and the project's own file, or the restore's own name beside one, made
// by this user. Each act is made in a folder held open since it was checked, by name inside
// it, so that a folder swapped for a link meanwhile leads nowhere else.
#include "edit/preferences/backup.h"

#include "edit/controllers/controller.h"
#include "edit/preferences/backupfiles.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "foundation/text/finitejson.h"
#include "foundation/xml/safefilewriter.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/project/basedirtype.h"
#include "model/project/project.h"

#include <picojson.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kvbackup;

namespace {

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

std::string leafOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

std::string systemError(int error)
{
    return std::strerror(error);
}

// The folders a restore acts in, each opened once and held until this goes.
class HeldFolders {
public:
    HeldFolders() = default;
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;
    ~HeldFolders()
    {
        for (const auto& [path, fd] : fds_)
            ::close(fd);
    }
    // The folder at path as the user's own paths reach it; -1, errno set, when it cannot be
    // opened.
    int byPath(const std::string& path)
    {
        const auto it = fds_.find(path);
        if (it != fds_.end())
            return it->second;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            fds_[path] = fd;
        return fd;
    }
    // The folder below the held base (at basePath) by the parts of relative, no part a link;
    // -1, errno set, when a part is a link, no folder or missing.
    int below(const std::string& basePath, const fs::path& relative)
    {
        int at = byPath(basePath);
        std::string path = basePath;
        for (const fs::path& part : relative) {
            if (at < 0)
                return at;
            path += "/" + part.string();
            const auto it = fds_.find(path);
            if (it != fds_.end()) {
                at = it->second;
                continue;
            }
            at = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (at >= 0)
                fds_[path] = at;
        }
        return at;
    }

private:
    std::map<std::string, int> fds_;
};

// What a name in a held folder holds: nothing, a plain file of this user, or something else.
struct Found {
    bool exists = false;
    bool usersFile = false;
    dev_t device = 0;
    ino_t inode = 0;
};

Found look(int folder, const std::string& name)
{
    Found found;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Anything but absence is something this restore does not know.
        found.exists = errno != ENOENT;
        return found;
    }
    found.exists = true;
    found.usersFile = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    found.device = st.st_dev;
    found.inode = st.st_ino;
    return found;
}

bool absentOrUsersFile(const Found& found)
{
    return !found.exists || found.usersFile;
}

// The same file as was checked, still a plain file of this user.
bool sameFile(const Found& checked, const Found& now)
{
    return checked.exists == now.exists &&
           (!now.exists || (now.usersFile && now.device == checked.device && now.inode == checked.inode));
}

// Makes name in folder a fresh empty file of this user; false when it cannot, EEXIST in errno
// when the name was taken.
bool reserve(int folder, const std::string& name)
{
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The file under a second name in its folder as well, so that it can be put back: a hard
// link, which keeps it in place meanwhile (*linked), else the file itself moved there. False
// when neither works. What stands under name (the empty file that reserved it) goes.
bool keepUnderName(int folder, const std::string& target, const std::string& name, bool* linked)
{
    ::unlinkat(folder, name.c_str(), 0);
    *linked = ::linkat(folder, target.c_str(), folder, name.c_str(), 0) == 0;
    // A file system without hard links.
    return *linked || ::renameat(folder, target.c_str(), folder, name.c_str()) == 0;
}

// Printable UTF-8: no NUL, no control character, no broken sequence.
bool isPlainText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t more = 0;
        if (c < 0x20 || c == 0x7f)
            return false;
        if (c >= 0x80) {
            if (c >= 0xc2 && c <= 0xdf)
                more = 1;
            else if (c >= 0xe0 && c <= 0xef)
                more = 2;
            else if (c >= 0xf0 && c <= 0xf4)
                more = 3;
            else
                return false;
        }
        if (text.size() - i <= more)
            return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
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

// The string member key into out: false when it is there but no string, or missing though
// required.
bool textMember(const picojson::object& object, const char* key, bool required, std::string& out)
{
    const auto it = object.find(key);
    if (it == object.end())
        return !required;
    if (!it->second.is<std::string>())
        return false;
    out = it->second.get<std::string>();
    return true;
}

// The journal at path, read from the opened file only when it is a plain file of this user.
// False, with the reason, for anything else.
bool readRestoreJournal(const std::string& path, RestoreJournal& out, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "it cannot be opened (" + systemError(errno) + ")";
        return false;
    }
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    const bool small = plain && st.st_size <= kMaxJournalSize;
    std::string text;
    bool read = small;
    if (small) {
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
    if (!small) {
        why = "it is larger than a restore's journal can be";
        return false;
    }
    picojson::value root;
    std::string error;
    if (!read) {
        why = "it cannot be read";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        why = "it holds a NUL character";
        return false;
    }
    if (!KvParseFiniteJson(text, root, error) || !root.is<picojson::object>()) {
        why = "it is damaged";
        return false;
    }
    const picojson::object& top = root.get<picojson::object>();
    out.swapping = trueMember(top, "swapping");
    const auto steps = top.find("steps");
    if (!textMember(top, "index", false, out.index) || steps == top.end() ||
        !steps->second.is<picojson::array>()) {
        why = "it is damaged";
        return false;
    }
    for (const picojson::value& v : steps->second.get<picojson::array>()) {
        RestoreStep step;
        if (!v.is<picojson::object>() ||
            !textMember(v.get<picojson::object>(), "target", true, step.target) ||
            !textMember(v.get<picojson::object>(), "staged", false, step.staged) ||
            !textMember(v.get<picojson::object>(), "kept", false, step.kept)) {
            why = "a step of it is damaged";
            return false;
        }
        out.steps.push_back(step);
    }
    // Paths go to the system as C strings: a NUL in one would end it early.
    std::vector<const std::string*> paths{&out.index};
    for (const RestoreStep& step : out.steps)
        paths.insert(paths.end(), {&step.target, &step.staged, &step.kept});
    for (const std::string* p : paths) {
        if (!isPlainText(*p)) {
            why = "it names a path that is not plain text";
            return false;
        }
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

// A step of the journal as the finish acts on it: the folder it was checked in, held, and
// the names in it as they were found.
struct HeldStep {
    int folder = -1; // -1: the folder is gone, and every file of the step with it
    std::string target;
    std::string staged;
    std::string kept;
    Found stagedFound;
    Found keptFound;
};

// Why the journal must not be acted on; empty when every file it names is the project's own
// (below the project's folder, reached through no link) or the restore's own name beside one,
// each absent or a plain file of this user, and its index one of this user's backups. The
// project's folder is at projectFolder, real with its links resolved; the folders checked are
// held in folders and the steps' names in held.
std::string refusalOf(const fs::path& projectFolder, const std::string& real, const RestoreJournal& journal,
                      HeldFolders& folders, std::vector<HeldStep>& held)
{
    if (real.empty() || folders.byPath(real) < 0)
        return "the project's folder cannot be resolved";
    for (const RestoreStep& step : journal.steps) {
        const std::string notOwn = "it names a file that is not the project's own: " + step.target;
        if (!isCleanAbsolute(step.target))
            return notOwn;
        const fs::path relative = fs::path(step.target).parent_path().lexically_relative(projectFolder);
        if (relative.empty() || *relative.begin() == "..")
            return notOwn;
        if (!step.staged.empty() && !isSiblingOf(step.staged, step.target, kStagedMark))
            return "it names a file that is not the restore's own: " + step.staged;
        if (!step.kept.empty() && !isSiblingOf(step.kept, step.target, kKeptMark))
            return "it names a file that is not the restore's own: " + step.kept;
        HeldStep h;
        h.folder = relative == "." ? folders.byPath(real) : folders.below(real, relative);
        if (h.folder < 0) {
            if (errno != ENOENT)
                return notOwn;
            held.push_back(h);
            continue;
        }
        h.target = leafOf(step.target);
        if (!absentOrUsersFile(look(h.folder, h.target)))
            return notOwn;
        if (!step.staged.empty()) {
            h.staged = leafOf(step.staged);
            h.stagedFound = look(h.folder, h.staged);
            if (!absentOrUsersFile(h.stagedFound))
                return "it names a file that is not the restore's own: " + step.staged;
        }
        if (!step.kept.empty()) {
            h.kept = leafOf(step.kept);
            h.keptFound = look(h.folder, h.kept);
            if (!absentOrUsersFile(h.keptFound))
                return "it names a file that is not the restore's own: " + step.kept;
        }
        held.push_back(h);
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

// A staged copy's own temporary files ("name.copying~XXXXXX") that a kill left, in its held
// folder.
void removeCopyTemporaries(int folder, const std::string& staged)
{
    const int fd = ::dup(folder);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const std::string prefix = staged + ".copying~";
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + kNameLetters && name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names)
        if (look(folder, name).usersFile)
            ::unlinkat(folder, name.c_str(), 0);
}

} // namespace

KvRestoreFinish KvFinishUnfinishedRestore(const std::string& projectPath)
{
    const std::string journalPath = restoreJournalPath(projectPath);
    // A journal whose own write was killed leaves only its writer's temporary.
    KvSafeFileWriter::removeLeftovers(journalPath);
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0)
        return KvRestoreFinish::None;
    RestoreJournal journal;
    const fs::path projectFolder = fs::path(projectPath).lexically_normal().parent_path();
    const std::string real = realFolder(projectFolder.string());
    HeldFolders folders;
    std::vector<HeldStep> held;
    std::string why;
    if (readRestoreJournal(journalPath, journal, why))
        why = refusalOf(projectFolder, real, journal, folders, held);
    const auto refuse = [&] {
        {
            // The box tells the user; the open's list of captured messages would tell it again.
            KvLogUncapturedScope ownBox;
            KvLog(ERR, "Refused the journal of an unfinished restore, " + why + ": " + journalPath);
        }
        KvShowMessageDirect_("RefusedRestoreJournal", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok,
                             journalPath.c_str(), why.c_str());
        return KvRestoreFinish::Refused;
    };
    if (!why.empty())
        return refuse();
    // Stops at the first file that is not as it was checked, or cannot take its place.
    std::string failedFile;
    for (size_t i = 0; i < held.size() && failedFile.empty(); ++i) {
        const HeldStep& step = held[i];
        const RestoreStep& named = journal.steps[i];
        if (step.folder < 0)
            continue;
        if (step.stagedFound.exists) {
            removeCopyTemporaries(step.folder, step.staged);
            if (!sameFile(step.stagedFound, look(step.folder, step.staged))) {
                failedFile = named.staged;
                why = "it changed while the restore was being finished";
                break;
            }
            // Whole once replacing began: it goes in its target's place.
            if (journal.swapping) {
                if (::renameat(step.folder, step.staged.c_str(), step.folder, step.target.c_str()) != 0) {
                    failedFile = named.target;
                    why = systemError(errno);
                    break;
                }
            } else {
                ::unlinkat(step.folder, step.staged.c_str(), 0);
            }
        }
        // The target as it was, kept for a failed step to put back.
        if (step.keptFound.exists) {
            if (!sameFile(step.keptFound, look(step.folder, step.kept))) {
                failedFile = named.kept;
                why = "it changed while the restore was being finished";
                break;
            }
            ::unlinkat(step.folder, step.kept.c_str(), 0);
        }
    }
    if (!failedFile.empty()) {
        if (!journal.swapping) {
            why = failedFile + " " + why;
            return refuse();
        }
        {
            KvLogUncapturedScope ownBox;
            KvLog(ERR, "Failed to restore the file:" + failedFile + " (" + why + "); the restore a stop left "
                       "unfinished cannot be finished: " + projectPath);
        }
        KvShowMessageDirect_("UnfinishedRestore", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok,
                             failedFile.c_str(), why.c_str());
        return KvRestoreFinish::Failed;
    }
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
    ::unlinkat(folders.byPath(real), leafOf(journalPath).c_str(), 0);
    return journal.swapping ? KvRestoreFinish::Finished : KvRestoreFinish::Dropped;
}

KvProject* KvReadProjectAsCurrent(const std::string& path, bool* loaded)
{
    // A restore a stop left midway is finished, or dropped, before the files are read; one
    // that cannot be finished leaves nothing half restored to open.
    const bool half = KvFinishUnfinishedRestore(path) == KvRestoreFinish::Failed;
    auto* project = new KvProject(path);
    setCurrentKvProject(project);
    gController.SetCurrentProject(project, true);
    *loaded = !half && project->loadFromFile(path, KvFileObject::s_defaultFileIoOption);
    return project;
}

namespace {

// The files the backup's own copy of the project file lists, where the project reads them:
// files made since the project was last saved are the project's own once it is restored.
std::set<std::string> listedByCopy(const std::string& projectPath, const std::string& copy)
{
    std::set<std::string> listed;
    const bool output = KvLogSetOutputEnabled(false);
    try {
        KvProject restored(projectPath);
        KvProject::SerializerCache cache;
        if (restored.loadFromFileIndependently(copy, &cache)) {
            const std::pair<const std::vector<std::string>*, KvBaseDirType> lists[] = {
                {&cache.cellmapNames, KvBaseDirType::CellMap},  {&cache.charmapNames, KvBaseDirType::None},
                {&cache.animepackNames, KvBaseDirType::Anime},  {&cache.effectFileNames, KvBaseDirType::Effect},
                {&cache.sequencepackNames, KvBaseDirType::None}, {&cache.audiopackNames, KvBaseDirType::None},
            };
            for (const auto& [names, dir] : lists)
                for (const std::string& name : *names)
                    listed.insert(fs::path(KvPath::makeAbsolute(restored.getAbsDir(dir), name))
                                      .lexically_normal()
                                      .string());
        }
    } catch (...) {
        listed.clear();
    }
    KvLogSetOutputEnabled(output);
    return listed;
}

} // namespace

bool KvApplyBackup(KvProject* project, const std::string& indexPath, std::vector<std::string>& restored,
                   std::string* reason)
{
    std::string ignored;
    std::string& why = reason ? *reason : ignored;
    why.clear();
    if (!project)
        return false;
    if (!isPlainFile(indexPath)) {
        KvLog(ERR, "No backup info file there: " + indexPath);
        why = "the backup's index is missing: " + indexPath;
        return false;
    }
    KvBackupInfo info;
    if (!info.loadFromFile(indexPath)) {
        KvLog(ERR, "Failed to create backup info from file: " + indexPath);
        why = "the backup's index cannot be read: " + indexPath;
        return false;
    }
    if (info.project != project->fullPath()) {
        KvLog(ERR, "The project path does not match the backup info: " + indexPath);
        why = "the backup is of another project: " + info.project;
        return false;
    }
    const std::string folder = KvPath::getDirectory(indexPath);
    std::set<std::string> owned;
    for (KvFileObject* file : projectFiles(project))
        if (!dynamic_cast<KvImage*>(file))
            owned.insert(file->fullPath());
    for (const KvBackupInfo::FileInfo& entry : info.files) {
        const std::string copy = KvPath::combine(folder, entry.filename);
        if (entry.orgPath == project->fullPath() && isPlainName(entry.filename) && isPlainFile(copy))
            owned.merge(listedByCopy(project->fullPath(), copy));
    }

    // Every copy is checked before anything is written.
    const auto refuse = [&](const std::string& path, const std::string& because) {
        KvLog(ERR, "Failed to restore the file:" + path + " (" + because + ")");
        if (why.empty())
            why = path + ": " + because;
        return false;
    };
    bool ok = true;
    std::set<std::string> targets;
    for (const KvBackupInfo::FileInfo& entry : info.files) {
        const std::string copy = KvPath::combine(folder, entry.filename);
        const bool font = KvPath::getExtension(copy) == "fnt";
        std::error_code error;
        const bool present = fs::exists(fs::symlink_status(entry.orgPath, error));
        if (!isPlainName(entry.filename) || !isPlainFile(copy) || (!font && !KvVerifyKVFile(copy))) {
            KvLog(ERR, "Failed to load the backup file. It might be corrupt:" + entry.orgPath);
            if (why.empty())
                why = entry.orgPath + ": the backup's copy of it is damaged";
            ok = false;
        } else if (!owned.count(fs::path(entry.orgPath).lexically_normal().string()) &&
                   !owned.count(entry.orgPath)) {
            ok = refuse(entry.orgPath, "the project holds no such file");
        } else if (present && !isPlainFile(entry.orgPath)) {
            ok = refuse(entry.orgPath, "something other than a file stands in its place");
        } else if (!targets.insert(entry.orgPath).second) {
            // Its second copy would replace the first.
            ok = refuse(entry.orgPath, "the backup names it twice");
        }
    }
    if (!ok)
        return false;

    // All or nothing: every copy is staged beside its target first; then each target is
    // kept under a second name and replaced, and a failed step puts back what was replaced.
    // The journal beside the project names every file of the restore before it is made, so
    // that a restore killed at any point is finished or dropped at the next open. Each file
    // is made and moved by its name in its folder, held open from the first act to the last.
    struct Step {
        std::string target; // the paths the journal gives
        std::string staged;
        std::string kept; // the name the target is kept under while it is replaced
        int folder = -1;
        bool stagedMade = false; // the names were made by this restore
        bool keptMade = false;
        bool existed = false; // there was a target to keep
        bool linked = false; // kept is a second link while the target still holds it
        bool swapped = false;
        std::string leaf() const { return leafOf(target); }
    };
    HeldFolders folders;
    std::vector<Step> steps;
    const std::string journalOf = project->fullPath();
    const auto undo = [&] {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            const int at = it->folder;
            if (at < 0)
                continue;
            if (it->stagedMade && !it->staged.empty())
                ::unlinkat(at, leafOf(it->staged).c_str(), 0);
            if (!it->existed) {
                if (it->swapped)
                    ::unlinkat(at, it->leaf().c_str(), 0);
                if (it->keptMade)
                    ::unlinkat(at, leafOf(it->kept).c_str(), 0);
            } else if (it->linked && !it->swapped) {
                ::unlinkat(at, leafOf(it->kept).c_str(), 0);
            } else if (::renameat(at, leafOf(it->kept).c_str(), at, it->leaf().c_str()) != 0) {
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
        why = "the restore's journal cannot be written beside " + journalOf;
        undo();
        return false;
    };
    // False, with everything undone, for the step's file that cannot be restored.
    const auto fail = [&](const Step& step, int error) {
        refuse(step.target, systemError(error));
        undo();
        return false;
    };
    // Makes the name the journal gives; a name found taken is given anew, and the journal
    // names the new one before it is made, so that nothing of another's is ever removed.
    const auto make = [&](Step& step, std::string& name, bool& made, const char* mark) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (reserve(step.folder, leafOf(name)))
                return made = true;
            if (errno != EEXIST)
                break;
            name = siblingName(step.target, mark);
            if (!journal(false))
                return false;
        }
        return fail(step, errno);
    };
    for (const KvBackupInfo::FileInfo& entry : info.files)
        steps.push_back({entry.orgPath, siblingName(entry.orgPath, kStagedMark),
                         siblingName(entry.orgPath, kKeptMark)});
    for (Step& step : steps) {
        step.folder = folders.byPath(fs::path(step.target).parent_path().string());
        if (step.folder < 0)
            return fail(step, errno);
    }
    if (!journal(false))
        return false;
    for (Step& step : steps)
        if (!make(step, step.staged, step.stagedMade, kStagedMark) ||
            !make(step, step.kept, step.keptMade, kKeptMark))
            return false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int out = ::openat(steps[i].folder, leafOf(steps[i].staged).c_str(),
                                 O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        bool copied = out >= 0 && copyIntoFile(KvPath::combine(folder, info.files[i].filename), out);
        const int error = out < 0 || !copied ? errno : 0;
        copied = out >= 0 && ::close(out) == 0 && copied;
        if (!copied)
            return fail(steps[i], error ? error : errno);
    }
    if (!journal(true))
        return false;
    for (Step& step : steps) {
        step.existed = look(step.folder, step.leaf()).exists;
        if (step.existed && !keepUnderName(step.folder, step.leaf(), leafOf(step.kept), &step.linked)) {
            // The target stayed where it was.
            step.existed = false;
            return fail(step, errno);
        }
        if (::renameat(step.folder, leafOf(step.staged).c_str(), step.folder, step.leaf().c_str()) != 0)
            return fail(step, errno);
        step.staged.clear();
        step.swapped = true;
    }
    for (const Step& step : steps) {
        ::unlinkat(step.folder, leafOf(step.kept).c_str(), 0);
        restored.push_back(step.target);
    }
    ::unlink(restoreJournalPath(journalOf).c_str());
    info.applied = true;
    info.saveToFile(indexPath);
    return true;
}
