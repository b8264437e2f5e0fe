// Writing backups and their index, listing them for a project, and deleting them.
#include "edit/preferences/backup.h"

#include "edit/preferences/backupfiles.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/text/finitejson.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/xml/safefilewriter.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/project/project.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"
#include "model/project/uniquename.h"

#include <picojson.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kvbackup {

const char* const kTriggerNames[] = {"Auto", "Manual", "Crash", "Num"};
const char* const kTypeNames[] = {"Diff", "Full", "Num"};

template <size_t N> std::string nameOf(const char* const (&names)[N], int value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "";
}

template <size_t N> int valueOf(const char* const (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<int>(i);
    return -1;
}

std::string stringMember(const picojson::object& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->second.is<std::string>() ? it->second.get<std::string>() : "";
}

bool trueMember(const picojson::object& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->second.is<bool>() && it->second.get<bool>();
}

int digitsAt(const std::string& text, size_t at, size_t count)
{
    return std::atoi(text.substr(at, count).c_str());
}

// The project's own file, then its resources other than texture images.
std::vector<KvFileObject*> projectFiles(KvProject* project)
{
    std::vector<KvFileObject*> files{project};
    project->getResources(files, false);
    return files;
}

// Gives the project setting and the working folder back on every way out.
class BackupScope {
public:
    explicit BackupScope(KvProject* project)
        : m_previous(getCurrentKvProject()), m_directory(KvPath::currentDirectory())
    {
        setCurrentKvProject(project);
    }
    ~BackupScope()
    {
        setCurrentKvProject(m_previous);
        KvPath::setCurrentDirectory(m_directory);
    }
    BackupScope(const BackupScope&) = delete;
    BackupScope& operator=(const BackupScope&) = delete;

private:
    KvProject* m_previous;
    std::string m_directory;
};

bool saveFromMemory(KvProject* project, KvFileObject* file, const std::string& destination,
                    const std::string& folder)
{
    KvPath::setCurrentDirectory(folder);
    // Only the project's own save reads the switch: the copy of the project is its file alone.
    const bool isProject = file == project;
    const bool saveAll = isProject && project->setSaveAllModifiedFilesWhenSaveProject(false);
    bool ok = false;
    try {
        // Not marked clean: a backup is no save.
        ok = file->saveToFile(destination, KvFileObject::s_defaultFileIoOption, false);
    } catch (...) {
        ok = false;
    }
    if (isProject)
        project->setSaveAllModifiedFilesWhenSaveProject(saveAll);
    return ok;
}

// Copies the file's bytes in the kernel into a temporary file of the fresh backup folder and
// gives the copy its name by a rename, so a name there never holds half a file. The copy is
// on the disk before it has its name, as a save's file is: the index that lists it comes
// after.
bool copyIntoFile(const std::string& source, int out)
{
    const int in = KvFile::openRegularFileDescriptor(source);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    bool kernel = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n = -1;
        if (kernel) {
            n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                          errno == EOPNOTSUPP)) {
                // Across file systems on older kernels: plain reads and writes from where
                // the kernel stopped.
                kernel = false;
                continue;
            }
        } else {
            buffer.resize(std::size_t(1) << 20);
            n = ::read(in, buffer.data(), buffer.size());
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    n = -1;
                    break;
                }
                done += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
    }
    ::close(in);
    ok = ::fchmod(out, st.st_mode & 0777) == 0 && ok;
    return ok && ::fsync(out) == 0;
}

bool copyIntoBackup(const std::string& source, const std::string& destination)
{
    std::string temporary = destination + ".copying~XXXXXX";
    // Made anew with O_EXCL: a link planted under the name is never followed.
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return false;
    bool ok = copyIntoFile(source, out);
    ok = ::close(out) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), destination.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// A plain file, not a link to one.

bool isPlainFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

void makeOwnerOnlyFolder(const std::string& path)
{
    KvPath::createDirectory(path);
    std::error_code error;
    std::filesystem::permissions(KvPath::excludeTrailingPathDelimiter(path),
                                 std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
}

// Set on a backup folder when it is made, before anything is written into it: pruning
// removes no folder without it, whatever its name.
constexpr char kBackupMarkName[] = "user.kelvora7.backup";
constexpr char kBackupMarkValue[] = "kelvora7 backup";

bool carriesBackupMark(const std::string& folder)
{
    char value[sizeof kBackupMarkValue] = {};
    const ssize_t n = ::lgetxattr(folder.c_str(), kBackupMarkName, value, sizeof value);
    return n == static_cast<ssize_t>(sizeof kBackupMarkValue - 1) &&
           std::string(value, static_cast<size_t>(n)) == kBackupMarkValue;
}

// Makes the backup folder, marked as ours when this call made it. A folder that cannot be
// made is left to the writes that follow to report.
void makeBackupFolder(const std::string& path)
{
    const std::string folder = KvPath::excludeTrailingPathDelimiter(path);
    KvPath::createDirectory(KvPath::getDirectory(folder));
    if (::mkdir(folder.c_str(), 0700) == 0)
        ::lsetxattr(folder.c_str(), kBackupMarkName, kBackupMarkValue, sizeof kBackupMarkValue - 1, 0);
}

// A copy's name must stay inside its backup folder.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

std::string canonical(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path p =
        std::filesystem::weakly_canonical(KvPath::excludeTrailingPathDelimiter(path), error);
    return error ? std::string() : p.string();
}

// Folders a backup killed before its index was written leave under the root, which no
// listing finds: named as KvMakeBackupFolder names them and carrying the mark it sets, real
// folders of the user's directly under the root, holding only files, and untouched for an
// hour, so that a backup another editor is writing now is never one. The folder this editor
// writes is never one either.
void removeUnindexedBackups(const std::string& root, const std::string& current)
{
    static const std::regex backupName("[0-9]{8}_[0-9]{6}(_[0-9]+)?");
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string writing = canonical(current);
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path folder = it->path();
        struct stat st {};
        if (!std::regex_match(folder.filename().string(), backupName) ||
            ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            !carriesBackupMark(folder.string()) || canonical(folder.string()) == writing)
            continue;
        std::error_code inner;
        bool stale = fs::last_write_time(folder, inner) < cutoff && !inner;
        for (fs::directory_iterator f(folder, inner), last; stale && !inner && f != last;
             f.increment(inner)) {
            std::error_code e;
            stale = f->path().filename() != KvBackup::backupInfoFileName() &&
                    fs::is_regular_file(f->symlink_status(e)) && !e &&
                    fs::last_write_time(f->path(), e) < cutoff && !e;
        }
        if (stale && !inner) {
            KvLog(INF, "Removed a backup folder without its index: " + folder.string());
            KvPath::removeDirectory(folder.string());
        }
    }
}

} // namespace kvbackup

using namespace kvbackup;

bool KvBackupInfo::loadFromFile(const std::string& path)
{
    // Only a plain file is read: a pipe in its place would block.
    if (!KvFile::isRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    picojson::value root;
    std::string error;
    if (!KvParseFiniteJson(text, root, error) || !root.is<picojson::object>())
        return false;
    const picojson::object& top = root.get<picojson::object>();
    const auto infoIt = top.find("backupInfo");
    if (infoIt == top.end() || !infoIt->second.is<picojson::object>())
        return false;
    const picojson::object& b = infoIt->second.get<picojson::object>();
    const auto filesIt = b.find("files");
    if (filesIt == b.end() || !filesIt->second.is<picojson::array>())
        return false;
    const std::string timeText = stringMember(b, "time");
    if (timeText.size() < 13)
        return false;
    std::vector<FileInfo> read;
    for (const picojson::value& entry : filesIt->second.get<picojson::array>()) {
        if (!entry.is<picojson::object>())
            return false;
        const picojson::object& e = entry.get<picojson::object>();
        read.push_back({stringMember(e, "filename"), stringMember(e, "orgPath"), false});
    }
    project = stringMember(b, "project");
    comment = stringMember(b, "comment");
    applied = trueMember(b, "applied");
    confirmed = trueMember(b, "confirmed");
    std::tm local{};
    local.tm_year = digitsAt(timeText, 0, 4) - 1900;
    local.tm_mon = digitsAt(timeText, 4, 2) - 1;
    local.tm_mday = digitsAt(timeText, 6, 2);
    local.tm_hour = digitsAt(timeText, 9, 2);
    local.tm_min = digitsAt(timeText, 11, 2);
    local.tm_sec = digitsAt(timeText, 13, 2);
    local.tm_isdst = -1;
    time = std::mktime(&local);
    trigger = valueOf(kTriggerNames, stringMember(b, "trigger"));
    type = valueOf(kTypeNames, stringMember(b, "type"));
    files.insert(files.end(), read.begin(), read.end());
    infoPath = path;
    return true;
}

std::string KvBackupInfo::makeJson() const
{
    picojson::object b;
    b["applied"] = picojson::value(applied);
    b["comment"] = picojson::value(comment);
    b["confirmed"] = picojson::value(confirmed);
    picojson::array list;
    for (const FileInfo& f : files) {
        picojson::object e;
        e["filename"] = picojson::value(f.filename);
        e["orgPath"] = picojson::value(f.orgPath);
        list.emplace_back(e);
    }
    b["files"] = picojson::value(list);
    b["project"] = picojson::value(project);
    b["time"] = picojson::value(KvBackup::makeTimeString(&time, ':'));
    b["trigger"] = picojson::value(nameOf(kTriggerNames, trigger));
    b["type"] = picojson::value(nameOf(kTypeNames, type));
    picojson::object root;
    root["backupInfo"] = picojson::value(b);
    return picojson::value(root).serialize(true);
}

// Replaced whole and on the disk, with its folder's names, before anything lists it: the
// copies it names are on the disk already.
bool KvBackupInfo::saveToFile(const std::string& path) const
{
    KvPath::createDirectoryForFile(path);
    const std::string json = makeJson();
    KvSafeFileWriter out(path);
    if (!out.open() || !out.write(json.data(), json.size()) || !out.commit())
        return false;
    const int folder = ::open(KvPath::getDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

std::string KvBackup::makeTimeString(const std::time_t* time, char separator, const char* format)
{
    const std::time_t when = time ? *time : std::time(nullptr);
    std::tm local{};
    localtime_r(&when, &local);
    char text[64] = {};
    std::snprintf(text, sizeof text, format ? format : "%04d%02d%02d%c%02d%02d%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, separator, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return text;
}

const std::string& KvBackup::backupInfoFileName()
{
    static const std::string name = "KvBackupInfo.json";
    return name;
}

KvBackupInfo::FileInfo KvBackup::makeFileInfo(const std::string& sourcePath,
                                              const std::string& folder)
{
    const std::string name = KvPath::getFilename(sourcePath);
    // Any name taken in the folder counts, so that one copy never replaces another.
    const std::string destination =
        KvGetUniqueFileName(KvPath::combine(folder, name), false, 999);
    return {KvPath::getFilename(destination), sourcePath, false};
}

bool KvCreateBackup(KvBackupInfo* info, KvBackupParams& params)
{
    KvProject* project = params.project;
    if (!project)
        return true;
    std::optional<KvMainCriticalSection> lock;
    if (!params.skipLock) {
        // Taken without waiting: inside the GL section (a crash there) it would wait for ever.
        lock.emplace(std::try_to_lock);
        if (!lock->owns()) {
            KvLog(ERR, "Failed to save due to entering GLCS.");
            return false;
        }
    }
    std::vector<KvFileObject*> selected;
    for (KvFileObject* file : projectFiles(project))
        if (!file->missing && (file->isDirty() || params.full))
            selected.push_back(file);
    if (selected.empty())
        return true;

    const std::string folder = params.backupPath;
    makeBackupFolder(folder);
    makeOwnerOnlyFolder(folder);
    BackupScope scope(project);
    info->project = project->fullPath();
    info->time = std::time(nullptr);
    info->type = params.full ? KvBackupInfo::Full : KvBackupInfo::Diff;
    for (KvFileObject* file : selected) {
        KvBackupInfo::FileInfo entry = KvBackup::makeFileInfo(file->fullPath(), folder);
        const std::string destination = KvPath::combine(folder, entry.filename);
        const bool ok = file->isDirty() ? saveFromMemory(project, file, destination, folder)
                                        : copyIntoBackup(file->fullPath(), destination);
        if (ok) {
            ++params.savedCount;
            entry.stored = true;
        } else {
            ++params.errorCount;
            KvLog(ERR, KvGetMessageDirect_("FailedToBackupBySomeError", file->relpath().c_str()));
        }
        info->files.push_back(entry);
    }
    if (params.savedCount > 0)
        info->saveToFile(KvPath::combine(folder, KvBackup::backupInfoFileName()));
    return params.errorCount == 0;
}

bool KvGetBackup(const std::string& projectPath, const std::string& folder,
                 std::vector<std::string>& out)
{
    std::vector<KvBackupInfo> found;
    // Neither linked files nor linked folders are followed: the root holds only what the
    // editor wrote.
    QDirIterator walk(QString::fromStdString(folder),
                      {QString::fromStdString(KvBackup::backupInfoFileName())},
                      QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        KvBackupInfo info;
        if (!info.loadFromFile(walk.next().toStdString()))
            continue;
        // A backup belongs to one project exactly: another project's path that differs in
        // letter case or extends it is another project.
        if (info.project != projectPath)
            continue;
        // Every one: an automatic backup and the crash backup may share their second.
        found.push_back(info);
    }
    // Newest first; within one second in the order of the folder names, the later first.
    std::sort(found.begin(), found.end(), [](const KvBackupInfo& a, const KvBackupInfo& b) {
        return a.time != b.time ? a.time > b.time : a.infoPath > b.infoPath;
    });
    for (const KvBackupInfo& info : found)
        out.push_back(info.infoPath);
    return true;
}

bool KvGetBackup(KvProject* project, const std::string& folder, std::vector<std::string>& out)
{
    return project && KvGetBackup(project->fullPath(), folder, out);
}

bool KvHasUnsavedFiles(KvProject* project)
{
    return project && (project->isDirty() || project->hasModifiedResource());
}

bool KvCopyCurrentProject(KvProject* project, const std::string& folder, int trigger,
                          const std::string& comment)
{
    if (!project)
        return false;
    KvBackupInfo info;
    info.project = project->fullPath();
    info.time = std::time(nullptr);
    info.trigger = trigger;
    info.comment = comment;
    info.type = KvBackupInfo::Full;
    makeBackupFolder(folder);
    makeOwnerOnlyFolder(folder);
    BackupScope scope(project);
    int copied = 0;
    int failed = 0;
    for (KvFileObject* file : projectFiles(project)) {
        if (dynamic_cast<KvImage*>(file))
            continue;
        KvBackupInfo::FileInfo entry = KvBackup::makeFileInfo(file->fullPath(), folder);
        const std::string destination = KvPath::combine(folder, entry.filename);
        qDebug("%s to %s", file->fullPath().c_str(), destination.c_str());
        entry.stored = copyIntoBackup(file->fullPath(), destination);
        (entry.stored ? copied : failed)++;
        info.files.push_back(entry);
    }
    if (copied > 0)
        info.saveToFile(KvPath::combine(folder, KvBackup::backupInfoFileName()));
    return failed == 0;
}

bool KvVerifyKVFile(const std::string& path)
{
    const bool output = KvLogSetOutputEnabled(false);
    const std::string extension = KvPath::getExtension(path);
    bool ok = false;
    try {
        if (extension == "kvpj") {
            KvProject project(path);
            ok = project.loadFromFileIndependently(path, nullptr);
        } else if (extension == "kvce") {
            ok = KvCellMap().loadFromFileIndependently(path);
        } else if (extension == "kvae") {
            ok = KvAnimePack().loadFromFileIndependently(path, nullptr);
        } else if (extension == "kvee") {
            ok = KvEffectFile().loadFromFileIndependently(path);
        } else if (extension == "kvqe") {
            ok = KvSequencePack().loadFromFileIndependently(path);
        } else if (extension == "kvse") {
            ok = KvAudioPack().loadFromFileIndependently(path);
        }
    } catch (...) {
        ok = false;
    }
    KvLogSetOutputEnabled(output);
    return ok;
}

bool KvDeleteBackup(const std::string& indexPath)
{
    const std::filesystem::path folder = std::filesystem::path(indexPath).parent_path();
    const std::string root = canonical(KvAutoBackup::instance()->savePath());
    std::error_code error;
    const auto status = std::filesystem::symlink_status(folder, error);
    if (error || !std::filesystem::is_directory(status) || root.empty() ||
        canonical(folder.parent_path().string()) != root)
        return false;
    return KvPath::removeDirectory(folder.string());
}

bool KvDeleteOldestBackup(KvProject* project, const std::string& folder)
{
    std::vector<std::string> found;
    if (!KvGetBackup(project, folder, found))
        return true;
    std::optional<KvBackupInfo> oldest;
    for (const std::string& path : found) {
        KvBackupInfo info;
        if (info.loadFromFile(path) && (!oldest || info.time < oldest->time))
            oldest = info;
    }
    if (!oldest)
        return true;
    if (!KvDeleteBackup(oldest->infoPath)) {
        KvLog(ERR, "Failed to oldest backup: " + oldest->infoPath);
        return false;
    }
    return true;
}

std::string KvMakeBackupFolder(const std::string& root)
{
    const std::string name = KvBackup::makeTimeString(nullptr, '_');
    std::string folder = KvPath::combine(root, name);
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(folder, error)); ++n)
        folder = KvPath::combine(root, name + "_" + std::to_string(n));
    return folder + "/";
}
