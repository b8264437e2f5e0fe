#include "upload.h"

#include "httpsclient.h"
#include "machineid.h"
#include "settings.h"
#include "spool.h"

#include <zip.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <regex>

namespace dnlog {

namespace {

constexpr size_t kMaxListed = 1000;
constexpr size_t kKeptSpoolFiles = 10;
constexpr size_t kKeptSentArchives = 20;
constexpr long long kMinSendableSize = 64;
constexpr size_t kMaxPath = 1023;
constexpr size_t kMaxBody = 104857600;

std::string fileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name without its last extension.
std::string stem(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

bool isDigits(const std::string& text, size_t from, size_t count)
{
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// Deletes the sending copies and zips that an interrupted cycle left behind. A copy's records
// are always still in its spool file (deleted only after its copy) or were sent already (the
// copy outlived a successful upload), so sending the copy would upload them twice; listed as
// spool files, copies would also take places among the newest kept and push spool files out
// unsent, and zips would never go.
void removeLeftoverSendingFiles()
{
    const std::string folder = spoolDirectory();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (isLeftoverSendingFile(name, logSendSettings().prefix))
            leftovers.push_back(folder + name);
    }
    ::closedir(dir);
    for (const std::string& path : leftovers) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            removeFile(path);
    }
}

bool copyFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        removeFile(to);
    return ok;
}

// Closes the copy's JSON unless it already ends with "]}".
bool closeJson(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    char last[2] = {};
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const bool closed = size >= 2 && ::pread(fd, last, 2, size - 2) == 2 && last[0] == ']' && last[1] == '}';
    if (!closed)
        ok = ::pwrite(fd, "]}", 2, size) == 2;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

} // namespace

bool isLeftoverSendingFile(const std::string& name, const std::string& prefix)
{
    std::string ext;
    for (const char* e : {".json", ".zip"}) {
        if (name.ends_with(e))
            ext = e;
    }
    if (ext.empty())
        return false;
    const std::string spoolStemEnd = prefix.empty() ? std::string() : "_" + prefix;
    // "YYYYMMDD_HH" + "_prefix" + "_MMSS_mmm" [+ "_" + 40 hex digits] + ext
    const size_t head = 11 + spoolStemEnd.size();
    if (name.size() < head + 9 + ext.size() || name[8] != '_' ||
        name.compare(11, spoolStemEnd.size(), spoolStemEnd) != 0)
        return false;
    if (name[head] != '_' || !isDigits(name, head + 1, 4) || name[head + 5] != '_' ||
        !isDigits(name, head + 6, 3))
        return false;
    const std::string rest = name.substr(head + 9, name.size() - ext.size() - head - 9);
    if (rest.empty())
        return true;
    return rest.size() == 41 && rest[0] == '_' &&
           std::all_of(rest.begin() + 1, rest.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void uploadSpoolFiles()
{
    if (spoolDirectory().empty())
        return;
    removeLeftoverSendingFiles();
    std::vector<std::string> spool = listSpoolFiles(false);
    removeOldestFiles(spool, kKeptSpoolFiles);
    for (const std::string& path : spool) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            continue;
        if (!hasSendableSize(path))
            removeFile(path);
        else if (sendSpoolFile(path))
            removeFile(path);
    }
    std::vector<std::string> sent = listSpoolFiles(true);
    removeOldestFiles(sent, kKeptSentArchives);
}

std::vector<std::string> listSpoolFiles(bool sentArchives)
{
    std::vector<std::string> paths;
    const std::string spool = spoolDirectory();
    if (spool.empty())
        return paths;
    makePrivateDirectories(spool);
    const std::string folder = sentArchives ? sentDirectory() : spool;
    static const std::regex jsonPattern("........_.._.*\\.json");
    static const std::regex zipPattern("........_.._.*\\.zip");
    const std::regex& pattern = sentArchives ? zipPattern : jsonPattern;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return paths;
    while (const dirent* e = ::readdir(dir)) {
        if (paths.size() >= kMaxListed)
            break;
        const std::string name = e->d_name;
        const std::string path = folder + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!std::regex_match(name, pattern) || isReadOnlyFile(path))
            continue;
        paths.push_back(path);
    }
    ::closedir(dir);
    std::sort(paths.begin(), paths.end());
    return paths;
}

void removeOldestFiles(std::vector<std::string>& paths, size_t keep)
{
    if (paths.size() <= keep)
        return;
    const size_t excess = paths.size() - keep;
    for (size_t i = 0; i < excess; ++i)
        removeFile(paths[i]);
    paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(excess));
}

bool hasSendableSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return st.st_size >= kMinSendableSize && st.st_size <= kMaxSpoolFileSize;
}

bool isReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

bool sendSpoolFile(const std::string& path)
{
    const std::string copy = copyToSendingFile(path);
    if (copy.empty())
        return false;
    bool result = false;
    std::string zipPath;
    if (closeJson(copy) && copy.size() <= kMaxPath) {
        zipPath = stem(copy) + ".zip";
        std::string body;
        if (zipSpoolFile(zipPath, copy) && readWholeFile(copy, body, kMaxBody))
            result = postLogArchive(body);
    }
    removeFile(copy);
    if (!zipPath.empty()) {
        const std::string sent = sentDirectory();
        if (result && !sent.empty() && sent.size() + fileName(path).size() <= kMaxPath) {
            const std::string target = makeSendingFileName(sent + fileName(path), false, true);
            makePrivateDirectories(sent);
            if (::rename(zipPath.c_str(), target.c_str()) != 0) {
                // The upload still counts; only the archive is lost.
            }
        }
        removeFile(zipPath);
    }
    return result;
}

std::string copyToSendingFile(const std::string& path)
{
    const std::string target = makeSendingFileName(path, true, false);
    return copyFile(path, target) ? target : std::string();
}

std::string makeSendingFileName(const std::string& path, bool withMachineId, bool asZip)
{
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    std::tm tm{};
    const std::time_t seconds = tv.tv_sec;
    ::localtime_r(&seconds, &tm);
    const std::string base = folderOf(path) + stem(fileName(path));
    std::string mid;
    if (withMachineId)
        mid = makeMachineId();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%02d%02d_%03d", tm.tm_min, tm.tm_sec,
                  static_cast<int>(tv.tv_usec / 1000));
    return base + stamp + (mid.empty() ? "" : "_" + mid) + (asZip ? ".zip" : ".json");
}

bool zipSpoolFile(const std::string& zipPath, const std::string& file)
{
    std::string data;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || (st.st_size > 0 && !readWholeFile(file, data, 0))) {
        removeFile(zipPath);
        return false;
    }
    zipFile zf = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zf) {
        removeFile(zipPath);
        return false;
    }
    zip_fileinfo info{};
    std::tm tm{};
    const std::time_t now = std::time(nullptr);
    ::localtime_r(&now, &tm);
    info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
    bool ok = zipOpenNewFileInZip64(zf, fileName(file).c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, data.size() >= 0xffffffffu) == ZIP_OK;
    if (ok && !data.empty())
        ok = zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    if (ok)
        ok = zipCloseFileInZip(zf) == ZIP_OK;
    if (zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    if (!ok || ::chmod(zipPath.c_str(), 0600) != 0) {
        removeFile(zipPath);
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& buffer, size_t largest)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && (largest == 0 || static_cast<size_t>(size) <= largest) &&
            std::fseek(f, 0, SEEK_SET) == 0) {
            buffer.resize(static_cast<size_t>(size));
            ok = std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size();
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace dnlog
