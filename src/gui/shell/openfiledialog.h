#pragma once
// The editor's file and folder choosers. Callers fill an option record and ask; the
// chooser fixes where the dialog starts, completes the default extension, returns UTF-8
// paths in decomposed Unicode with forward slashes, and refuses names that files may not
// have.

#include "foundation/qtsupport/filedialogoption.h"

#include <functional>
#include <string>
#include <vector>

#include <QStringList>

class QObject;


// Shows the modal dialog; true when a usable file was chosen (option.path, option.files).
// The edits reach it through their file-chooser hook (KvSetOpenFileDialogHook).
bool KvShowFileDialog(KvOpenFileDialogOption& option);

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
