#include "editor/editorinstall.h"

#include "editor/widgets/fallbackmessagebox.h"

void KvInstallEditorHooks() { KvInstallFallbackMessageBox(); }
