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
    // A fresh model in the time line's facade, when the facade exists.
    void initFrameControlModel(int kind) override;

    static KvShellProjectServices* instance();
};

// Registers the shell's answers; part of the editor's installation.
void KvInstallShellProjectServices();
