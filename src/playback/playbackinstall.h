#pragma once

// Fills every slot that the playback layer owns in the layers below it. Called once by
// the program's main and by each test program that links kv_playback, after the model's
// own install.
void KvInstallPlaybackHooks();
