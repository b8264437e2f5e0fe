#pragma once
// What a file chooser is asked and answers: the edits fill it and the GUI's chooser shows it,
// so the record sits below both.

#include <string>
#include <vector>

struct KvOpenFileDialogOption {
    // False: choose files to open.
    bool saveMode = false;
    // Save mode only: no question before an existing file is replaced.
    bool noOverwriteConfirm = false;
    // Open mode only: several existing files may be chosen.
    bool isMultiple = false;
    // A file or a folder to start in; save mode completes its extension.
    std::string initialPath;
    // Without the dot; completes names that lack it.
    std::string defaultExtension;
    // A Qt name filter.
    std::string filter;
    // When not empty, the dialog's filters, the last one preselected.
    std::vector<std::string> filters;
    // The window title; empty keeps the dialog's own.
    std::string title;
    // After a dialog: the chosen file (the first of several) ...
    std::string path;
    // ... and every chosen file, each with its extension completed.
    std::vector<std::string> files;
};
