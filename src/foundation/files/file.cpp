/*
 * Wraps one open file and offers path operations, using Qt for most work and POSIX calls where the
 * kind of file matters. Opening goes through openRegular, and KvFile::open then gives the
 * descriptor to a QFile with a QDataStream on top for raw reads. copy and move share copyOver when
 * the destination exists. errorCode and errorMessage are shared by the whole process without a
 * lock; copy, del and trash write them, while move and rename do not.
 */
#include "foundation/files/file.h"

#include "foundation/files/path.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t KvFile::errorCode = 0;
std::string KvFile::errorMessage;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Two paths that name one file: the same text, or the same inode once both exist.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    // stat follows links, so a link and its target count as one file. If either path is missing
    // the answer is no.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Copies into a temporary file beside the destination and renames it over the
// destination, so an existing destination is only replaced by a complete copy.
bool copyOver(const std::string& source, const std::string& destination)
{
    const QString dst = q(destination);
    QString tmp = dst + ".kvtmp";
    // Steps past leftover files: for "a.txt" it tries "a.txt.kvtmp", then "a.txt.kvtmp1",
    // "a.txt.kvtmp2" and so on.
    for (int i = 1; QFileInfo::exists(tmp); ++i)
        tmp = dst + ".kvtmp" + QString::number(i);
    if (!QFile::copy(q(source), tmp))
        return false;
    // Both names lie in one folder, and rename swaps them in a single step.
    if (std::rename(tmp.toStdString().c_str(), destination.c_str()) != 0) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}
// Opens path with the flags, O_NONBLOCK and O_CLOEXEC, so a FIFO never waits for its other
// end; keeps the descriptor, blocking again, only when it is a regular file.
int openRegular(const std::string& path, int flags, mode_t mode)
{
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The flags are read back first, so that clearing O_NONBLOCK keeps the others, such as
    // O_APPEND.
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

KvFile::KvFile() = default;

KvFile::~KvFile() { close(); }

bool KvFile::open(const std::string& path, int mode, int access)
{
    // Runs before anything can fail, so a failed open leaves the object closed, not still on the
    // earlier file.
    close();
    QIODevice::OpenMode flags;
    switch (access) {
    case Read: flags = QIODevice::ReadOnly; break;
    case Write: flags = QIODevice::WriteOnly; break;
    default: flags = QIODevice::ReadWrite; break;
    }
    switch (mode) {
    case Overwrite: flags |= QIODevice::Truncate; break;
    case Append:
        // Append to a missing file creates it. If another process creates it between this check
        // and the open, O_EXCL makes the open fail.
        if (QFileInfo::exists(q(path)))
            flags |= QIODevice::Append;
        else
            flags |= QIODevice::NewOnly;
        break;
    default: flags |= QIODevice::ExistingOnly; break;
    }
    // The file is opened here and handed to Qt, so that only a regular file opens and none
    // waits (a FIFO would wait for its other end).
    int posix = access == Read ? O_RDONLY : access == Write ? O_WRONLY : O_RDWR;
    if (flags & QIODevice::Truncate)
        posix |= O_CREAT | O_TRUNC;
    else if (flags & QIODevice::Append)
        posix |= O_APPEND;
    else if (flags & QIODevice::NewOnly)
        posix |= O_CREAT | O_EXCL;
    // The umask cuts the mode down: with 022 a new file gets 0644.
    const int fd = openRegular(path, posix, 0666);
    if (fd < 0)
        return false;
    auto file = std::make_unique<QFile>(q(path));
    // Creating and truncating were already done by the open above, so Qt gets only the access and
    // append flags. Once this succeeds the QFile closes fd; until then it has to be closed here.
    if (!file->open(fd, flags & ~(QIODevice::Truncate | QIODevice::NewOnly | QIODevice::ExistingOnly),
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    m_file = std::move(file);
    m_stream = std::make_unique<QDataStream>(m_file.get());
    return true;
}

void KvFile::close()
{
    // The stream holds a bare pointer to the file, so it goes first.
    m_stream.reset();
    if (m_file)
        m_file->close();
    m_file.reset();
}

bool KvFile::isOpen() const { return m_file != nullptr; }

bool KvFile::write(const std::string& text)
{
    if (!m_file)
        return false;
    const qint64 n = m_file->write(text.data(), static_cast<qint64>(text.size()));
    if (n != static_cast<qint64>(text.size()))
        return false;
    // Pushes Qt's buffer to the system, so that a refused write is reported here and not lost at
    // close. It does not force the data onto the disk.
    return m_file->flush();
}

bool KvFile::read(void* buffer, int size, int* count)
{
    if (!m_stream) {
        if (count)
            *count = -1;
        return false;
    }
    // At the end of the file this gives a short count or 0, and the method still returns true, so
    // a reading loop must stop on the count.
    const int n = m_stream->readRawData(static_cast<char*>(buffer), size);
    if (count)
        *count = n;
    return n >= 0;
}

// 0 also stands for no open file; isOpen tells the two apart.
int64_t KvFile::size() const { return m_file ? m_file->size() : 0; }

bool KvFile::seek(int64_t offset, int origin, int64_t* position)
{
    if (!m_file)
        return false;
    // An origin other than Begin or End counts from the current position. With a size of 100, End
    // and -10 lead to 90. position is written only on success.
    int64_t pos = m_file->pos();
    if (origin == Begin)
        pos = 0;
    else if (origin == End)
        pos = m_file->size();
    pos += offset;
    if (pos < 0 || !m_file->seek(pos))
        return false;
    if (position)
        *position = pos;
    return true;
}

bool KvFile::exists(const std::string& path, bool)
{
    // True for folders too, and false for a link whose target is gone.
    return !path.empty() && QFileInfo::exists(q(path));
}

bool KvFile::isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int KvFile::openRegularFileDescriptor(const std::string& path, int flags, unsigned mode)
{
    return openRegular(path, flags, mode_t(mode));
}

std::FILE* KvFile::openRegularFile(const std::string& path)
{
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd and fclose closes it; on failure it is still ours to close.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

bool KvFile::openRegularFile(QFile& file)
{
    const QString name = file.fileName();
    if (name.startsWith(u':'))
        return file.open(QIODevice::ReadOnly);
    const int fd = openRegularFileDescriptor(name.toStdString());
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool KvFile::holds(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Comparing sizes first avoids reading a file that cannot match.
    if (!openRegularFile(file) || file.size() != bytes.size())
        return false;
    return file.readAll() == bytes;
}

bool KvFile::isReadable(const std::string& path) { return QFileInfo(q(path)).isReadable(); }

bool KvFile::isPathWritable(const std::string& path)
{
    if (path.empty())
        return false;
    // Looks only at the folder, so the file itself may be missing or read-only.
    return KvPath::isWritable(KvPath::getDirectory(path));
}

bool KvFile::isWritable(const std::string& path)
{
    if (path.empty())
        return false;
    if (!KvPath::isWritable(KvPath::getDirectory(path)))
        return false;
    if (!QFileInfo::exists(q(path)))
        return true;
    // ReadWrite does not truncate, and the file exists, so this tries the access without changing
    // the contents.
    QFile f(q(path));
    const bool ok = f.open(QIODevice::ReadWrite);
    f.close();
    return ok;
}

bool KvFile::copy(const std::string& source, const std::string& destination, bool replace)
{
    if (source == destination)
        return true;
    const bool destExists = QFileInfo::exists(q(destination));
    // Comes before the replace test, so an existing unwritable destination fails even when replace
    // is false.
    if (destExists && !isWritable(destination)) {
        errorCode = -1;
        errorMessage = "Unwritable path.";
        return false;
    }
    // Callers copy into folders where the file may already be: it stays and counts as copied.
    if (destExists && !replace)
        return true;
    // A failure leaves a code beside its text, as the callers' messages show both.
    if (!QFileInfo(q(source)).isFile()) {
        errorCode = ENOENT;
        errorMessage = "Source file not found.";
        return false;
    }
    // Cleared so that an old errno is not reported as this copy's; EIO stands in when the failure
    // set none.
    errno = 0;
    const bool ok = destExists ? copyOver(source, destination)
                               : QFile::copy(q(source), q(destination));
    if (!ok) {
        errorCode = errno != 0 ? errno : EIO;
        errorMessage = "Copy failed.";
    }
    return ok;
}

bool KvFile::move(const std::string& source, const std::string& destination, bool)
{
    if (!QFileInfo(q(source)).isFile())
        return false;
    // With one path given twice, the copy would succeed and the remove at the end would then
    // delete the file. The source stays in place here.
    if (sameFile(source, destination))
        return true;
    const bool destExists = QFileInfo::exists(q(destination));
    if (destExists && !isWritable(destination))
        return false;
    const bool copied = destExists ? copyOver(source, destination)
                                   : QFile::copy(q(source), q(destination));
    if (!copied)
        return false;
    // If only this step fails the result is false, though the destination is already complete and
    // the source still exists.
    return QFile::remove(q(source));
}

bool KvFile::del(const std::string& path)
{
    errorMessage.clear();
    if (!exists(path)) {
        errorMessage = "Not exists";
        return false;
    }
    QFile f(q(path));
    if (!f.remove()) {
        errorMessage = f.errorString().toStdString();
        return false;
    }
    return true;
}

bool KvFile::trash(const std::string& path)
{
    errorMessage.clear();
    QFile f(q(path));
    if (!f.moveToTrash()) {
        errorMessage = f.errorString().toStdString();
        return false;
    }
    if (QFileInfo::exists(q(path))) {
        errorMessage = "moveToTrash returns true but the file still exists";
        return false;
    }
    return true;
}

bool KvFile::rename(const std::string& from, const std::string& to)
{
    // QFile::rename does not overwrite: it returns false when the new name is taken.
    return QFile::rename(q(from), q(to));
}

std::string KvFile::keepAside(const std::string& path)
{
    const std::string stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    const std::string stem = KvPath::removeExtension(path) + "_" + stamp;
    const std::string extension = KvPath::getExtension(path, true);
    std::string kept = stem + extension;
    // Two calls within one second share a stamp, so the second gets "-2" before the extension, the
    // next "-3".
    for (int n = 2; exists(kept); ++n)
        kept = stem + "-" + std::to_string(n) + extension;
    return rename(path, kept) ? kept : std::string();
}
