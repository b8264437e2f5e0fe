#pragma once
// The editor's file dialog. Callers fill an option record and ask; the dialog itself can be
// replaced with one hook (tests answer without a window, the shell may put its own in).

#include <functional>
#include <string>

struct KvOpenFileDialogOption {
    // False: choose a file to open.
    bool saveMode = false;
    // A file, whose folder is opened and whose name is preselected, or a folder followed by "/".
    std::string initialPath;
    // Without the dot.
    std::string defaultExtension;
    // A Qt name filter.
    std::string filter;
    std::string title;
    // After a successful dialog: the chosen file's absolute path.
    std::string path;
};

using KvOpenFileDialogHook = std::function<bool(KvOpenFileDialogOption&)>;

// Shows the modal dialog; true when a file was chosen (stored into option.path).
bool KvOpenFileDialog(KvOpenFileDialogOption& option);
// Returns the previous hook; an empty one brings the built-in dialog back.
KvOpenFileDialogHook KvSetOpenFileDialogHook(KvOpenFileDialogHook hook);
