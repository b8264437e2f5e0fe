#pragma once
// Fills every slot of the lower layers that the edits answer (the undo buffers and updater,
// the attribute rules, the cell edits' undo objects, the sequence links). Called once by the
// program's main, on both roads, after the playback's install.

void KvInstallEditHooks();
