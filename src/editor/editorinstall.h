#pragma once
// Fills every slot of the lower layers that the editor answers. Called once by the program's
// main, on both roads, after the lower layers' own installs.

void KvInstallEditorHooks();
