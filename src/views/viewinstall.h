#pragma once
// Fills every slot of the lower layers that the views answer. Called once by the program's
// main, on both roads, after the GUI toolkit's install.

void KvInstallViewHooks();
