#pragma once
// The signal key dialog's create dialog and history window, supplied by the application.

// Points the key dialog's factory at the create dialog and the history window.
void KvInstallSignalDialogs();
