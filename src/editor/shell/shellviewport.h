#pragma once
// The views' port as the shell answers it: command states go to the command registry, and
// the main window, while it exists, recomputes the availability of the project-wide
// commands. Views not in this build keep the port's empty answers.

#include "editor/controllers/editorviewport.h"

class KvShellViewPort : public KvEditorViewPort {
public:
    void mainWindowUpdateVisibility() override;
    void setCommandEnabled(const char* name, bool enabled) override;
    void setCommandChecked(const char* name, bool checked) override;
};

// Registers the one shell port (KvInstallEditorHooks).
void KvInstallShellViewPort();
KvShellViewPort* KvShellViewPortInstance();
