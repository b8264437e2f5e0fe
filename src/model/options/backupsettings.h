#pragma once
// The settings of the automatic backup.

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

struct KvBackupSettings {
    static constexpr int intervalMin = 1;
    static constexpr int intervalMax = 720;

    bool enabled = true;
    // Back up only after the user has been idle for timeToReady seconds.
    bool performWhileIdling = true;
    // Minutes between backups; 1 to 720 after reading.
    int interval = 5;
    // Automatic and crash backups of a project that survive pruning; 0 or less: no pruning.
    int numOfHistorySaved = 5;
    // Below the application data folder; not stored.
    std::string folder = "backups";
    int timeToReady = 5;
    bool performWhenCrashed = true;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvBackupSettings&) const = default;
};
