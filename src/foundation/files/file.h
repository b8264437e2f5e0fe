#pragma once
// Thin file layer: one open file for raw reading or UTF-8 text writing, and static
// operations on paths. Static operations leave a reason in errorCode and errorMessage.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class QFile;
class QByteArray;
class QDataStream;
class QString;

class KvFile {
public:
    enum Mode { Existing = 0, Overwrite = 1, Append = 2 };
    enum Access { Read = 0, Write = 1, ReadWrite = 2 };
    enum SeekOrigin { Begin = 0, Current = 1, End = 2 };

    KvFile();
    KvFile(const KvFile&) = delete;
    KvFile& operator=(const KvFile&) = delete;
    virtual ~KvFile();

    bool open(const std::string& path, int mode, int access);
    void close();
    bool isOpen() const;
    // Writes the text as UTF-8; false when the system refused the write.
    bool write(const std::string& text);
    // Reads up to size raw bytes; count gets the number read, -1 on a read error.
    bool read(void* buffer, int size, int* count = nullptr);
    int64_t size() const;
    bool seek(int64_t offset, int origin, int64_t* position = nullptr);

    static bool exists(const std::string& path, bool unused = false);
    // A regular file, or a link to one: what may be opened for reading without blocking
    // (a FIFO waits for a writer) or reading a device.
    static bool isRegularFile(const std::string& path);
    // The readers of user and resource files open through these: only a regular file (or a
    // link to one) opens, read-only, and nothing waits on a FIFO; the test is made on the
    // opened file, so one swapped in after a check cannot pass. A descriptor (-1 on
    // failure; flags are open(2)'s, read-only when 0, and mode is for a file they create),
    // a stdio file in "rb" (null on failure), or the QFile opened read-only (a Qt resource
    // path ":/..." opens as it is).
    static int openRegularFileDescriptor(const std::string& path, int flags = 0,
                                         unsigned mode = 0644);
    static std::FILE* openRegularFile(const std::string& path);
    static bool openRegularFile(QFile& file);
    // Whether the regular file at path holds exactly these bytes: a save that would write the
    // same again is skipped, which spares the disk a flush.
    static bool holds(const QString& path, const QByteArray& bytes);
    static bool isReadable(const std::string& path);
    static bool isPathWritable(const std::string& path);
    static bool isWritable(const std::string& path);
    static bool copy(const std::string& source, const std::string& destination, bool replace);
    static bool move(const std::string& source, const std::string& destination,
                     bool unused = true);
    static bool del(const std::string& path);
    static bool trash(const std::string& path);
    static bool rename(const std::string& from, const std::string& to);
    // Renames a file that could not be read to "<stem>_<yyyyMMdd-HHmmss>[-N]<ext>" beside it,
    // so that a fresh one can take its place; the new path, empty when it could not be renamed.
    static std::string keepAside(const std::string& path);

    static int32_t errorCode;
    static std::string errorMessage;

private:
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QDataStream> m_stream;
};
