#pragma once
// Fills every slot of the lower layers that the GUI toolkit answers (the message box, the
// task icon, the command log of undo steps, the menus' command states and key texts).
// Called once by the program's main, on both roads, after the edits' install.

void KvInstallGuiHooks();
