/*
 * Wraps POSIX and C stdio calls for files, folders and path text; the dnimg functions do the work
 * and the dni functions forward to them or to stdio. Temporary files take the longest path:
 * createTempFile asks make_temp_dir for a folder, which picks a base with tempBase, makes a
 * per-user folder there and checks it with isPrivateFolder, turning to fallbackFolder when the
 * check fails. The fallback's base and folder are the shared state, guarded by gFallbackLock.
 * Functions that fill a path buffer empty it on failure.
 */
#include "imaging/dib/fileutil.h"
#include "foundation/files/file.h"
#include "imaging/dib/memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool usable(const char* path) { return path && *path; }

// The first part of both folder names: make_temp_dir appends the user id, fallbackFolder a random
// ending.
const char kTempFolder[] = "{743381CA-CDE2-4573-A133-00889F45ABFC}";

// A folder is ours when it is a real folder (not a link), owned by us and closed to others.
bool isPrivateFolder(const char* path)
{
    struct stat st;
    // lstat looks at the entry itself, so a link to a folder fails S_ISDIR. The mask 077 covers
    // group and others: 0755 leaves 055 and is refused, 0700 leaves 0.
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Base of the temporary folder: TMPDIR when it names a folder and is short enough to leave
// room for our names, else the first system candidate that exists.
bool tempBase(char* buffer)
{
    const char* env = std::getenv("TMPDIR");
    // The limit of 195 comes from the longest fallback path: 195 + 1 separator + 38 for the fixed
    // name + 7 for "-XXXXXX" + 14 for "/tmpXXXXXX.tmp" + the NUL = 256, just DNI_MAX_PATH.
    if (env && *env && std::strlen(env) <= 195 && dnimg::is_dir_exist(env))
        return dnistrcpy_s(buffer, DNI_MAX_PATH, env) == 0;
    for (const char* c : {"/private/var/tmp", "/private/tmp", "/var/tmp", "/tmp", "./"}) {
        if (dnimg::is_dir_exist(c))
            return dnistrcpy_s(buffer, DNI_MAX_PATH, c) == 0;
    }
    return false;
}

// A folder of another owner under our fixed name would let others see or swap our files;
// then a fresh unique folder stands in for it for the rest of the run.
std::mutex gFallbackLock;
// The base for which gFallbackFolder was made; another base, after a change of TMPDIR for
// instance, calls for a new folder.
std::string gFallbackBase;
std::string gFallbackFolder;

bool fallbackFolder(const char* base, char* buffer)
{
    std::lock_guard<std::mutex> lock(gFallbackLock);
    // The recorded folder is checked again at every call, so one that was removed or opened to
    // others is replaced. The first call has none recorded and makes one.
    if (gFallbackBase != base || !isPrivateFolder(gFallbackFolder.c_str())) {
        std::string tmpl = std::string(base) + kTempFolder + "-XXXXXX";
        // mkdtemp replaces the X characters inside tmpl and creates the folder with mode 0700; the
        // globals change only after it succeeded.
        if (!::mkdtemp(tmpl.data()))
            return false;
        gFallbackBase = base;
        gFallbackFolder = tmpl;
    }
    return dnistrcpy_s(buffer, DNI_MAX_PATH, gFallbackFolder.c_str()) == 0;
}

// Path of a new unique file in the temporary folder, created empty with mode 0600.
int createTempFile(char* buffer)
{
    if (!buffer)
        return -1;
    buffer[0] = '\0';
    char folder[DNI_MAX_PATH];
    if (!dnimg::make_temp_dir(folder) || !isPrivateFolder(folder))
        return -1;
    if (dnistrcpy_s(buffer, DNI_MAX_PATH, folder) != 0 ||
        dnistrcat_s(buffer, DNI_MAX_PATH, "/tmpXXXXXX.tmp") != 0)
        return -1;
    // The 4 is the length of ".tmp", which mkstemps keeps behind the random part. It creates the
    // file exclusively, so an existing name is never reused; the caller owns the descriptor.
    const int fd = ::mkstemps(buffer, 4);
    if (fd < 0)
        buffer[0] = '\0';
    return fd;
}
} // namespace

namespace dnimg {
bool is_file_exist(const char* path)
{
    struct stat st;
    // lstat counts any entry, a folder or a dangling link too; delete_file can therefore remove a
    // link whose target is gone.
    return usable(path) && ::lstat(path, &st) == 0;
}

void delete_file(const char* path)
{
    if (is_file_exist(path))
        ::unlink(path);
}

bool is_dir_exist(const char* path)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return usable(path) && ::stat(path, &st) == 0 && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode));
}

void make_directory(const char* path)
{
    // Makes one level only, so the parent must exist; the umask reduces the mode.
    if (usable(path) && !is_dir_exist(path))
        ::mkdir(path, 0777);
}

void remove_directory(const char* path)
{
    // rmdir removes only an empty folder.
    if (is_dir_exist(path))
        ::rmdir(path);
}

bool get_filesize(const char* path, uint64_t* size)
{
    // Zeroed before the other checks, so that a failed query leaves 0 and not an old value.
    if (size)
        *size = 0;
    struct stat st;
    if (!usable(path) || !size || ::stat(path, &st) != 0)
        return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

int32_t rename_file(const char* oldPath, const char* newPath)
{
    if (!oldPath || !newPath)
        return DNISTR_EINVAL;
    return ::rename(oldPath, newPath);
}

bool copy_file(const char* source, const char* destination, bool failIfExists)
{
    if (!usable(source) || !usable(destination))
        return false;
    if (failIfExists) {
        if (FILE* probe = std::fopen(destination, "rb")) {
            std::fclose(probe);
            return false;
        }
    }
    // The source is opened before the destination, because "wb" truncates: a source that cannot be
    // opened leaves an existing destination intact.
    FILE* in = KvFile::openRegularFile(source);
    if (!in)
        return false;
    FILE* out = std::fopen(destination, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        std::fwrite(chunk, 1, n, out);
    std::fclose(in);
    std::fclose(out);
    return true;
}

bool make_temp_dir(char* buffer)
{
    if (!buffer)
        return false;
    buffer[0] = '\0';
    char base[DNI_MAX_PATH] = {};
    if (!tempBase(base))
        return false;
    path_add_separator(base);
    // One folder per user, so that no other account can read or plant our files.
    const std::string name = std::string(kTempFolder) + "-" + std::to_string(::geteuid());
    if (dnistrcpy_s(buffer, DNI_MAX_PATH, base) != 0 ||
        dnistrcat_s(buffer, DNI_MAX_PATH, name.c_str()) != 0) {
        buffer[0] = '\0';
        return false;
    }
    // EEXIST is normal from the second call on. It says nothing about who made the entry, which is
    // why isPrivateFolder decides next.
    if (::mkdir(buffer, 0700) != 0 && errno != EEXIST) {
        buffer[0] = '\0';
        return false;
    }
    if (isPrivateFolder(buffer))
        return true;
    if (fallbackFolder(base, buffer))
        return true;
    buffer[0] = '\0';
    return false;
}

bool make_temp_fname(char* buffer)
{
    const int fd = createTempFile(buffer);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

FILE* open_temp_file(char* buffer)
{
    const int fd = createTempFile(buffer);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "w+b");
    // Until fdopen succeeds the descriptor is still ours, so it is closed here and the new file
    // removed; afterwards closing the stream closes it.
    if (!file) {
        ::close(fd);
        ::unlink(buffer);
        buffer[0] = '\0';
    }
    return file;
}

void path_add_separator(char* path)
{
    if (!path)
        return;
    const size_t n = std::strlen(path);
    if (n > 0 && path[n - 1] == '/')
        return;
    // The separator needs one byte more besides the NUL: 254 characters still get it, 255 are left
    // unchanged.
    if (n + 1 < static_cast<size_t>(DNI_MAX_PATH)) {
        path[n] = '/';
        path[n + 1] = '\0';
    }
}

void path_remove_separator(char* path)
{
    if (!path)
        return;
    const size_t n = std::strlen(path);
    // The minimum of 2 keeps the root "/" whole.
    if (n >= 2 && path[n - 1] == '/')
        path[n - 1] = '\0';
}

void path_remove_extension(char* path)
{
    if (!path)
        return;
    // Only the last component is searched, so "a.b/c" stays as it is. A leading dot is part of the
    // name: ".profile" is kept, while "x.tar.gz" becomes "x.tar".
    char* component = std::strrchr(path, '/');
    component = component ? component + 1 : path;
    char* dot = std::strrchr(component, '.');
    if (dot && dot != component)
        *dot = '\0';
}

void path_remove_filespec(char* path)
{
    if (!path)
        return;
    // "/tmp/a.png" becomes "/tmp"; a text without a separator is unchanged.
    if (char* slash = std::strrchr(path, '/'))
        *slash = '\0';
}
} // namespace dnimg

bool dniFileExists(const char* path) { return dnimg::is_file_exist(path); }
void dniDeleteFile(const char* path) { dnimg::delete_file(path); }
bool dniDirectoryExists(const char* path) { return dnimg::is_dir_exist(path); }
void dniCreateDirectory(const char* path) { dnimg::make_directory(path); }
void dniRemoveDirectory(const char* path) { dnimg::remove_directory(path); }
bool dniGetFileSize(const char* path, uint64_t* size) { return dnimg::get_filesize(path, size); }
int32_t dniRenameFile(const char* oldPath, const char* newPath)
{
    return dnimg::rename_file(oldPath, newPath);
}
bool dniCreateTempDirectory(char* buffer) { return dnimg::make_temp_dir(buffer); }
bool dniGetTempFileName(char* buffer) { return dnimg::make_temp_fname(buffer); }
FILE* dniOpenTempFile(char* buffer) { return dnimg::open_temp_file(buffer); }
void dniPathAddSeparator(char* path) { dnimg::path_add_separator(path); }
void dniPathRemoveSeparator(char* path) { dnimg::path_remove_separator(path); }
void dniPathRemoveExtension(char* path) { dnimg::path_remove_extension(path); }

FILE* dnifopen(const char* path, const char* mode) { return std::fopen(path, mode); }
size_t dnifread(void* buffer, size_t size, size_t count, FILE* file)
{
    return std::fread(buffer, size, count, file);
}
size_t dnifwrite(const void* buffer, size_t size, size_t count, FILE* file)
{
    return std::fwrite(buffer, size, count, file);
}
int dnifflush(FILE* file) { return std::fflush(file); }
int dnisetvbuf(FILE* file, char* buffer, int mode, size_t size)
{
    // setvbuf has to come before any other operation on the stream.
    return std::setvbuf(file, buffer, mode, size);
}
int dnifclose(FILE* file)
{
    if (!file)
        return -1;
    std::fflush(file);
    return std::fclose(file);
}
