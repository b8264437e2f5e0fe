#pragma once
// The load progress dialog over the main window for the project's loads and saves and for
// the snippets' set-up and their progress window; the cancellable dialog of a snippet's run.

void KvInstallProgressDialogs();
