#pragma once
// The boot lock: while one editor starts up (until its event loop runs, or for the whole of a
// run without a window), a second start is refused. It is a per-user lock file in the user's
// runtime folder held with flock, so a killed holder never locks later starts out and no
// other user can block this one.

#include <string>

class ApplicationLock {
public:
    // True when another process holds the lock; otherwise takes it and answers false.
    static bool check();
    // Lets the lock go; harmless when it is not held.
    static void release();
    static bool held();
    // The lock file: XDG_RUNTIME_DIR, else a private folder of this user under the
    // temporary folder; empty when no safe folder can be had.
    static std::string lockFilePath();
};
