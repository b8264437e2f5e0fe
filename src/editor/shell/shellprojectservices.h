#pragma once
// The shell's answers to the project commands: the recent-project list, the check of a
// loaded project and the main window. The windows and dialogs that are not in the tree yet
// keep the built-in answers.

#include "editor/commands/projectservices.h"

class KvShellProjectServices : public IKvProjectServices {
public:
    void updateRecentFiles(const QString& path) override;
    void validateProject(KvProject* project, bool interactive) override;
    void closeMainWindow() override;

    static KvShellProjectServices* instance();
};

// Registers the shell's answers; part of the editor's installation.
void KvInstallShellProjectServices();
