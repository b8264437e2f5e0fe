#pragma once
// The shell's answers to the project commands: the questions before opening, the check of a
// loaded project, the recent-project list and the main window. The windows and dialogs that
// are not in the tree yet keep the built-in answers.

#include "app/commands/projectservices.h"

class KvShellProjectServices : public IKvProjectServices {
public:
    bool querySaveFiles(const std::string& messageName) override;
    bool queryUnknownFileVersion(const std::string& path) override;
    void updateRecentFiles(const QString& path) override;
    void validateProject(KvProject* project, bool interactive) override;
    void closeMainWindow() override;
    // The preferences dialog over the option store, over the main window.
    void runPreferences() override;
    // The project settings dialog of the open project, over the main window.
    void runProjectOptions() override;
    // A fresh model in the time line's facade, when the facade exists.
    void initFrameControlModel(int kind) override;
    // The link adjust dialog over the main window; without one nothing is relinked.
    bool adjustLinks(std::vector<KvLinkAdjustEntry>& entries) override;
    // The part tree forgets a selection it was about to hand over.
    void partTreeDisableProject() override;
    // The time line lets go of its animation.
    void timeLineDisableAnimation() override;

    // The backups under the automatic backup's root (backupservices.cpp).
    std::string backupFolder() override;
    std::vector<KvBackupRecord> listBackups(KvProject* project, const std::string& folder) override;
    bool saveBackupInfo(const KvBackupRecord& record) override;
    bool copyCurrentProject(KvProject* project, const std::string& folder,
                            KvBackupTrigger trigger, const std::string& comment) override;
    bool applyBackup(KvProject* project, const KvBackupRecord& record, std::string* why) override;

    static KvShellProjectServices* instance();
};

// Registers the shell's answers; part of the editor's installation.
void KvInstallShellProjectServices();
// Points the automatic backup at the windows: dialogs, drags, playback, the dispatcher's
// last command and the main window's title.
void KvInstallAutoBackupPort();
