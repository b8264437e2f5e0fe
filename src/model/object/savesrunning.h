#pragma once
// Saves of files and projects that run now, on any thread. What reads the whole model and
// changes the state a save reads (the crash backup) waits for none to run.

int KvSavesRunning();

// Counts one save while it lives.
class KvSaveRunningScope {
public:
    KvSaveRunningScope();
    ~KvSaveRunningScope();
    KvSaveRunningScope(const KvSaveRunningScope&) = delete;
    KvSaveRunningScope& operator=(const KvSaveRunningScope&) = delete;
};
