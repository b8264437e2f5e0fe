#pragma once
// Writes a file through a temporary file in the target's folder that is renamed over the
// target on commit, so a crash or a full disk never leaves half a file behind. A writer
// destroyed without a successful commit removes its temporary file and leaves the target
// as it was. Temporary files of the same target that no running save holds (left by a save
// that was killed) are removed when the next writer opens: only files a writer of this user
// made, which carry its mark; a file that is merely named like one stays. While it exists the
// temporary file is listed with the unfinished files a stop signal's ending removes.

#include <cstddef>
#include <string>

class KvSafeFileWriter {
public:
    explicit KvSafeFileWriter(std::string target);
    KvSafeFileWriter(const KvSafeFileWriter&) = delete;
    KvSafeFileWriter& operator=(const KvSafeFileWriter&) = delete;
    ~KvSafeFileWriter();

    // Fails, with the system's error number, when an existing target cannot be written or
    // the temporary file cannot be made.
    bool open();
    bool write(const void* data, size_t size);
    // Flushes the temporary file to disk, gives it the target's permissions and renames it
    // over the target.
    bool commit();

    // Removes the temporary files of saves of path that were killed: those no running save
    // holds. A save does this itself; an open of the file calls it.
    static void removeLeftovers(const std::string& path);
    // While one lives on the thread, commits there leave out the flush to disk: for scratch
    // copies that are read back and removed at once, which a crash cannot leave behind half
    // written where anything would read them.
    class ScratchScope {
    public:
        ScratchScope();
        ~ScratchScope();
        ScratchScope(const ScratchScope&) = delete;
        ScratchScope& operator=(const ScratchScope&) = delete;
    };

    // The system error number of the first failure, 0 while none.
    int error() const { return m_error; }
    const std::string& temporaryPath() const { return m_temp; }

private:
    void fail(int error);
    void discard();
    void releaseLock();
    void unlist();

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    // Locks the temporary file while this writer uses it.
    int m_lockFd = -1;
    // The temporary file's slot in the list of unfinished files.
    int m_listed = -1;
    int m_error = 0;
    bool m_keepMode = false;
    unsigned m_mode = 0;
};
