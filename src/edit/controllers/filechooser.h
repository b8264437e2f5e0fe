#pragma once
// How the edits choose a file: they fill an option record and ask the one file-chooser hook,
// which the application points at its dialog. While no hook is set the answer is
// "cancelled", so an edit that needs a file does nothing without a window.

#include "foundation/qtsupport/filedialogoption.h"

#include <functional>
#include <string>

using KvOpenFileDialogHook = std::function<bool(KvOpenFileDialogOption& option)>;

// Asks the hook; true when a usable file was chosen (option.path, option.files).
bool KvOpenFileDialog(KvOpenFileDialogOption& option);
// Returns the previous hook; an empty one answers every question with "cancelled".
KvOpenFileDialogHook KvSetOpenFileDialogHook(KvOpenFileDialogHook hook);

// A background image, a bitmap font, and a destination image file (empty when cancelled).
bool KvOpenImageFile(const std::string& path, std::string* result);
bool KvOpenFontFile(const std::string& path, std::string* result);
std::string KvOpenImageDestSelector(const std::string& path);
