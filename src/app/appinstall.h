#pragma once
// Fills every slot of the lower layers that the application answers: the dispatcher behind
// the named commands and menus, the command families, the shell's project services and view
// port, and the edits' question ports (file chooser, check box, progress, log box command).
// Called once by the program's main, on both roads, after the views' install.

void KvInstallAppHooks();

// The installs of every layer, lowest first (model, playback, edit, gui, views, app), as
// the program's main and the benchmarks that build the whole editor call them.
void KvInstallEveryLayer();
