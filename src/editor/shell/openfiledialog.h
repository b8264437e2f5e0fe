#pragma once
// The editor's file and folder choosers. Callers fill an option record and ask; the
// chooser fixes where the dialog starts, completes the default extension, returns UTF-8
// paths in decomposed Unicode with forward slashes, and refuses names that files may not
// have. The file dialog can be replaced with one hook (tests answer without a window).

#include <functional>
#include <string>
#include <vector>

#include <QStringList>

class QObject;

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

using KvOpenFileDialogHook = std::function<bool(KvOpenFileDialogOption& option)>;

// Shows the modal dialog; true when a usable file was chosen (option.path, option.files).
bool KvOpenFileDialog(KvOpenFileDialogOption& option);
// Returns the previous hook; an empty one brings the built-in dialog back.
KvOpenFileDialogHook KvSetOpenFileDialogHook(KvOpenFileDialogHook hook);

// The folder a dialog starts in and the name it proposes; in save mode initialPath gets the
// default extension when its own differs.
struct KvFileDialogStart {
    std::string folder;
    std::string name;
};
KvFileDialogStart KvFileDialogStartOf(KvOpenFileDialogOption& option);
// What the dialog's selection becomes: option.path and option.files filled, the extension
// completed, refused names reported; true when the chosen file is usable.
bool KvTakeChosenFiles(KvOpenFileDialogOption& option, const QStringList& selected);

// Asks for a folder, starting in *startFolder when that exists, else in the documents
// folder; true with the folder in *result (decomposed Unicode), which is left alone on
// cancel.
bool KvBrowseFolderDialog(QObject* parent, const std::string& caption, std::string* startFolder,
                          std::string* result);
// KvBrowseFolderDialog with path as start and result; path gets slashes for backslashes
// either way.
bool KvOpenFolderDialog(QObject* parent, const std::string& caption, std::string* path);
// A background image, a bitmap font, and a destination image file (empty when cancelled).
bool KvOpenImageFile(const std::string& path, std::string* result);
bool KvOpenFontFile(const std::string& path, std::string* result);
std::string KvOpenImageDestSelector(const std::string& path);
