#include "foundation/files/path.h"

#include "foundation/log/assert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

bool isSep(char c) { return c == '/' || c == '\\'; }

// Folder part as changeExtension and removeExtension cut it: the text before the last slash.
std::string folderPart(const std::string& path, std::string* name)
{
    size_t pos = path.rfind('/');
    if (pos == std::string::npos) {
        *name = path;
        return ".";
    }
    *name = path.substr(pos + 1);
    return pos == 0 ? std::string("/") : path.substr(0, pos);
}

const char kWhite[] = " \t\n\v\f\r";
} // namespace

QString KvPath::pathAppend(const QString& dir, const QString& relative)
{
    QString joined = dir;
    if (!dir.isEmpty() && !dir.endsWith('/') && !dir.endsWith('\\'))
        joined += '/';
    joined += relative;
    return QDir::cleanPath(joined);
}

std::string KvPath::combine(const std::string& dir, const std::string& relative)
{
    if (isAbsolute(relative))
        return relative;
    if (relative.empty())
        return dir;
    return s(pathAppend(q(dir), q(relative)));
}

std::string KvPath::makeAbsolute(const std::string& base, const std::string& relative)
{
    if (relative.empty())
        return base;
    if (base.empty())
        return yenToSlash(getFullPath(relative));
    return s(QDir::cleanPath(q(combine(base, relative))));
}

std::string KvPath::makeRelative(const std::string& base, const std::string& path)
{
    return s(QDir(q(base)).relativeFilePath(q(path)));
}

std::string KvPath::getFullPath(const std::string& path)
{
    if (isAbsolute(path))
        return path;
    if (path.empty())
        return s(QDir::current().absolutePath());
    return s(QFileInfo(pathAppend(QDir::currentPath(), q(path))).absoluteFilePath());
}

std::string KvPath::getAbsruteFullPath(const std::string& path)
{
    return s(QFileInfo(q(path)).absoluteFilePath());
}

bool KvPath::isAbsolute(const std::string& path)
{
    if (path.empty())
        return false;
    return !QFileInfo(q(path)).isRelative();
}

std::string KvPath::yenToSlash(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string KvPath::slashToYen(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

std::string KvPath::convertSeparatorToNative(const std::string& path) { return yenToSlash(path); }

std::string KvPath::excludeTrailingPathDelimiter(const std::string& path)
{
    if (!path.empty() && isSep(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string KvPath::addSeparator(const std::string& path)
{
    QFileInfo fi(q(path));
    if (fi.exists() && fi.isFile())
        return s(QDir::cleanPath(q(path)));
    return path;
}

std::string KvPath::trim(const std::string& path) { return rtrim(ltrim(path)); }

std::string KvPath::ltrim(const std::string& text)
{
    size_t b = text.find_first_not_of(kWhite);
    return b == std::string::npos ? std::string() : text.substr(b);
}

std::string KvPath::rtrim(const std::string& text)
{
    size_t e = text.find_last_not_of(kWhite);
    return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

std::string KvPath::trimDotSlash(const std::string& path)
{
    if (!path.empty() && (path[0] == '.' || path[0] == '/'))
        return path.size() <= 2 ? std::string() : path.substr(2);
    return path;
}

std::string KvPath::getDirectory(const std::string& path)
{
    if (!path.empty() && QFileInfo(q(path)).isDir())
        return path;
    size_t pos = path.rfind('/');
    if (pos == std::string::npos)
        return ".";
    if (pos == 0)
        return "/";
    return path.substr(0, pos);
}

std::string KvPath::getFilename(const std::string& path)
{
    size_t pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string KvPath::getFilenameOnly(const std::string& path)
{
    if (!path.empty() && QFileInfo(q(path)).isDir())
        return s(QFileInfo(q(path)).fileName());
    std::string name = getFilename(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string KvPath::getExtension(const std::string& path, bool withDot)
{
    std::string name = getFilename(path);
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    return withDot ? "." + ext : ext;
}

bool KvPath::hasExtension(const std::string& path) { return !getExtension(path).empty(); }

std::string KvPath::changeExtension(const std::string& path, const std::string& extension)
{
    std::string name;
    std::string dir = folderPart(path, &name);
    size_t dot = name.find('.');
    return combine(dir, name.substr(0, dot) + "." + extension);
}

std::string KvPath::removeExtension(const std::string& path)
{
    std::string name;
    std::string dir = folderPart(path, &name);
    size_t dot = name.find('.');
    return combine(dir, name.substr(0, dot));
}

std::string KvPath::changeFilenameOnly(const std::string& path, const std::string& name)
{
    return combine(getDirectory(path), name + getExtension(path, true));
}

bool KvPath::isPathDirectory(const std::string& path)
{
    QFileInfo fi(q(path));
    return !(fi.exists() && fi.isFile());
}

bool KvPath::isOutside(const std::string& base, const std::string& path)
{
    if (isAbsolute(base) != isAbsolute(path))
        return true;
    if (path.size() < base.size())
        return true;
    if (!q(path).startsWith(q(base), Qt::CaseInsensitive))
        return true;
    // The byte right after the base must be a separator (the base itself is outside).
    if (path.size() == base.size() || !isSep(path[base.size()]))
        return true;
    return false;
}

bool KvPath::hasDrive(const std::string& path)
{
    const QString p = q(path);
    for (const QFileInfo& root : QDir::drives()) {
        QString prefix = root.absolutePath();
        prefix.chop(1);
        if (prefix.isEmpty())
            continue;
        if (p.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool KvPath::equalsDrive(const std::string& a, const std::string& b)
{
    const std::string fa = getAbsruteFullPath(a), fb = getAbsruteFullPath(b);
    if (fa.empty() || fb.empty())
        return fa.empty() && fb.empty();
    return fa[0] == fb[0];
}

bool KvPath::exists(const std::string& path, bool)
{
    return !path.empty() && QFileInfo(q(path)).isDir();
}

bool KvPath::createDirectory(const std::string& path)
{
    if (exists(path))
        return true;
    return QDir().mkpath(q(path));
}

bool KvPath::createDirectoryForFile(const std::string& path)
{
    const std::string dir = getDirectory(path);
    if (exists(dir))
        return true;
    return createDirectory(dir);
}

bool KvPath::removeDirectory(const std::string& path)
{
    return QDir(q(path)).removeRecursively();
}

bool KvPath::copyDirectory(const std::string& source, const std::string& destination,
                           bool recursive)
{
    QDir src(q(source));
    if (!src.exists())
        return false;
    bool ok = true;
    if (recursive) {
        for (const QString& name : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const std::string from = combine(source, s(name));
            const std::string to = combine(destination, s(name));
            if (!QDir().mkpath(q(to)))
                ok = false;
            if (!copyDirectory(from, to, true))
                ok = false;
        }
    }
    for (const QString& name : src.entryList(QDir::Files)) {
        if (!QFile::copy(src.filePath(name), q(combine(destination, s(name)))))
            ok = false;
    }
    return ok;
}

DnStringArray KvPath::getFiles(const std::string& dir, const std::string& pattern, bool relative,
                               bool recursive)
{
    DnStringArray out;
    QDirIterator it(q(dir), QStringList{q(pattern)}, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    // Name filters match ignoring case unless QDir::CaseSensitive is given.
    while (it.hasNext()) {
        it.next();
        std::string entry = yenToSlash(s(it.filePath()));
        if (relative && isAbsolute(entry))
            entry = makeRelative(dir, entry);
        out.append(entry);
    }
    out.count = static_cast<int32_t>(out.strings.size());
    return out;
}

bool KvPath::isWritable(const std::string& path) { return QFileInfo(q(path)).isWritable(); }

bool KvPath::isReadable(const std::string& path) { return QFileInfo(q(path)).isReadable(); }

std::string KvPath::currentDirectory() { return s(QDir::current().absolutePath()); }

bool KvPath::setCurrentDirectory(const std::string& path)
{
    const QString before = QDir::current().absolutePath();
    if (QDir::setCurrent(q(path)))
        return true;
    QDir::setCurrent(before);
    return false;
}

std::string KvPath::homeDirectory() { return s(QDir::homePath()); }

std::string KvPath::documentsDirectory(bool first)
{
    if (first) {
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
        return all.isEmpty() ? std::string() : s(all.first());
    }
    return s(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

std::string KvPath::getTempPath() { return s(QDir::tempPath()); }

std::string KvPath::getTempFileName()
{
    // A private folder per process, then a name no one else can guess or have taken.
    static std::string folder = [] {
        std::string tmpl = s(QDir::tempPath()) + "/kelvora-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            return std::string();
        return tmpl;
    }();
    if (folder.empty())
        return {};
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/tmp%08x%04x", static_cast<unsigned>(rd()),
                      counter++ & 0xffffu);
        std::string path = folder + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return path;
    }
    return {};
}

std::string KvPath::sharedDirectory()
{
    // There is no folder shared by all users here; no caller may ask for it.
    KV_NO_IMPLEMENT();
}

std::string KvPath::unusableFilenameLetters() { return std::string("/\\\xA5<>*?\"|:;", 11); }

std::string KvPath::unusablePathLetters() { return "<>*?\"|;"; }

bool KvPath::isUnusableLettersUsedInFilename(const std::string& name)
{
    if (name.empty())
        return false;
    const QString n = q(name);
    const std::string letters = unusableFilenameLetters();
    for (unsigned char c : letters)
        if (n.contains(QChar(static_cast<char16_t>(c))))
            return true;
    return n.contains(QChar(u'\0')) || name.find('\0') != std::string::npos;
}

std::string KvPath::replaceUnusableLettersForFilename(const std::string& name,
                                                      const char* replacement,
                                                      const char* letters)
{
    const QString rep = QString::fromUtf8(replacement ? replacement : "_");
    const std::string list =
        (letters && *letters) ? std::string(letters) : unusableFilenameLetters();
    QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (unsigned char c : list)
        n.replace(QChar(static_cast<char16_t>(c)), rep);
    n.replace(QChar(u'\0'), rep);
    return s(n);
}

bool KvPath::isUnusableLettersUsedInPath(const std::string& path)
{
    DnStringArray parts = DnSplitString(path, "/\\");
    int first = 0;
    if (hasDrive(path)) {
        const size_t colon = path.find(':');
        if (isUnusableLettersUsedInFilename(path.substr(0, colon)))
            return true;
        first = 1;
    }
    for (int i = first; i < parts.count; ++i)
        if (isUnusableLettersUsedInFilename(parts[i]))
            return true;
    return false;
}
