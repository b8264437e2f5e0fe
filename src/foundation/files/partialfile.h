#pragma once
// The hidden file a writer fills beside its target, ".<name>.part", that takes the target's
// name only when whole, so that a run ended midway never leaves a half file under that name.
// It is made fresh: nothing already there under that name is opened, followed or replaced
// (a file or link of that name stays, and a free name beside it is taken). Until it has the
// target's name or is removed it is listed, and KvRemovePartialFiles removes what is listed,
// so that an ending on a stop signal leaves none behind. A target that is something other
// than a plain file or a folder (a device) is written in place.

#include <cstdio>
#include <string>

class KvPartialFile {
public:
    KvPartialFile() = default;
    // What is not finished is removed.
    ~KvPartialFile();
    KvPartialFile(const KvPartialFile&) = delete;
    KvPartialFile& operator=(const KvPartialFile&) = delete;

    // Makes the file for target, removing one this made before; false when none can be made.
    bool create(const std::string& target);
    // Where to write: the hidden file, or the target written in place; empty before create.
    const std::string& path() const { return path_; }
    bool inPlace() const { return !path_.empty() && path_ == target_; }
    // The made file opened for writing, the caller's to close; null when there is none.
    std::FILE* openStream();
    // Gives a whole file the target's name and removes one that is not; whether the target
    // now holds the whole file.
    bool finish(bool whole);
    // Removes the made file (never a target written in place).
    void remove();

private:
    void forget_();

    std::string target_;
    std::string path_;
    int fd_ = -1;
    int slot_ = -1;
};

// Removes every hidden file still listed; safe inside a signal handler.
void KvRemovePartialFiles();
// Lists a file that a writer of its own removes unless finished, for KvRemovePartialFiles; the
// slot to unlist it by, or -1, logged, when the list has no room for it (32 files).
int KvListPartialFile(const std::string& path);
void KvUnlistPartialFile(int slot);
