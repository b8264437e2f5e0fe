#include "edit/preferences/backup.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/thread/criticalsection.h"
#include "model/message/message.h"
#include "model/project/project.h"
#include "model/project/uniquename.h"

#include <picojson.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

KvAutoBackup* gAutoBackup = nullptr;

namespace {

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
    const bool saveAll = project->setSaveAllModifiedFilesWhenSaveProject(false);
    bool ok = false;
    try {
        // Not marked clean: a backup is no save.
        ok = file->saveToFile(destination, KvFileObject::s_defaultFileIoOption, false);
    } catch (...) {
        ok = false;
    }
    project->setSaveAllModifiedFilesWhenSaveProject(saveAll);
    return ok;
}

} // namespace

bool KvBackupInfo::loadFromFile(const std::string& path)
{
    // Only a plain file is read: a pipe in its place would block.
    if (!KvFile::isRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    picojson::value root;
    std::string error;
    try {
        error = picojson::parse(root, in);
    } catch (const std::exception& e) {
        // A number beyond a double's range.
        error = e.what();
    }
    if (!error.empty() || !root.is<picojson::object>())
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

bool KvBackupInfo::saveToFile(const std::string& path) const
{
    KvPath::createDirectoryForFile(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << makeJson();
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
    std::string destination = KvPath::combine(folder, name);
    if (KvPath::exists(destination))
        destination = KvGetUniqueFileName(destination, false, 999);
    return {KvPath::getFilename(destination), sourcePath, false};
}

bool KvCreateBackup(KvBackupInfo* info, KvBackupParams& params)
{
    KvProject* project = params.project;
    if (!project)
        return true;
    std::optional<KvMainCriticalSection> lock;
    if (!params.skipLock) {
        if (KvGLCriticalSection::depth > 0) {
            KvLog(ERR, "Failed to save due to entering GLCS.");
            return false;
        }
        lock.emplace();
    }
    std::vector<KvFileObject*> selected;
    for (KvFileObject* file : projectFiles(project))
        if (!file->missing && (file->isDirty() || params.full))
            selected.push_back(file);
    if (selected.empty())
        return true;

    const std::string folder = params.backupPath;
    KvPath::createDirectory(folder);
    BackupScope scope(project);
    info->project = project->fullPath();
    info->time = std::time(nullptr);
    info->type = params.full ? KvBackupInfo::Full : KvBackupInfo::Diff;
    for (KvFileObject* file : selected) {
        KvBackupInfo::FileInfo entry = KvBackup::makeFileInfo(file->fullPath(), folder);
        const std::string destination = KvPath::combine(folder, entry.filename);
        const bool ok = file->isDirty() ? saveFromMemory(project, file, destination, folder)
                                        : QFile::copy(QString::fromStdString(file->fullPath()),
                                                      QString::fromStdString(destination));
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
    QDirIterator walk(QString::fromStdString(folder),
                      {QString::fromStdString(KvBackup::backupInfoFileName())}, QDir::Files,
                      QDirIterator::Subdirectories);
    const QString wanted = QString::fromStdString(projectPath);
    while (walk.hasNext()) {
        KvBackupInfo info;
        if (!info.loadFromFile(walk.next().toStdString()))
            continue;
        if (QString::fromStdString(info.project).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // One per time: the one found later stands.
        const auto same = std::find_if(found.begin(), found.end(),
                                       [&](const KvBackupInfo& f) { return f.time == info.time; });
        if (same != found.end())
            *same = info;
        else
            found.push_back(info);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const KvBackupInfo& a, const KvBackupInfo& b) { return a.time > b.time; });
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

KvAutoBackup* KvAutoBackup::instance()
{
    if (!gAutoBackup)
        gAutoBackup = new KvAutoBackup;
    return gAutoBackup;
}

void KvAutoBackup::destroy()
{
    delete gAutoBackup;
    gAutoBackup = nullptr;
}

void KvAutoBackup::init(const KvBackupSettings& value)
{
    settings = value;
    KvPath::createDirectory(savePath());
}

std::string KvAutoBackup::savePath() const
{
    return KvPath::makeAbsolute(qtliblayer::getApplicationDataFolder().toStdString(),
                                settings.folder);
}
