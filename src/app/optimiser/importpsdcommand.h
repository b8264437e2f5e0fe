#pragma once
// The PSD import as the editor runs it: the import dialog over the options, prepared for the
// open project or for a new one, its answer stored back into the options whatever it was,
// and on Import the converter run.

#include <string>

struct ImportPsdOption;
class QWidget;

// The dialog and the run on option, which gets the dialog's values back. True also when the
// dialog was closed; otherwise the run's result.
bool KvImportPsdWithOption(ImportPsdOption& option, QWidget* parent);
// The stored options with the file as input and its name as output name; they are stored
// back and the option file saved.
bool KvImportPsdFile(const std::string& path, QWidget* parent);
