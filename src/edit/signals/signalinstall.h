#pragma once
// Lets a project load choose, drop and load the signal settings (the file set's hooks).

void KvInstallSignalHooks();
