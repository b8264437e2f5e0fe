#pragma once

// Fills every slot that the model owns, in this library and in the layers below it: the
// links between the model's own files (parts, animation packs, keys, sequences, sounds),
// the cell model, the clipboard's project, and the effect files' answers to the cell maps
// and the project's cell checks. Called once by the program's main and by each test
// program that links kv_model, before the installs of the layers above; calling it again
// puts every link back as it was installed.
void KvInstallModelLinks();
