#pragma once
// Files dragged onto the main window: which drags it takes, which dropped files it hands on,
// and where they go (the model controller's drop of files, as the import does it).

#include <QList>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

// With a project open any drag of URLs is taken and the drop sorts them out; without one,
// exactly one local file: a project file, or a PSD file or PSD converter info file.
bool KvAcceptsFileDrag(const QList<QUrl>& urls, bool projectOpen);
// The local files among the URLs that the file-type table recognises, in order, in
// decomposed Unicode.
std::vector<std::string> KvRecognisedDroppedFiles(const QList<QUrl>& urls);

// Where dropped files go; asImport makes them behave as the import command's files. The
// built-in answer, while none is registered, opens a dropped project file and logs the
// others as not importable here. Returns the previous hook; empty brings the built-in back.
using KvDropFilesHook = std::function<void(const std::vector<std::string>& files, bool asImport)>;
KvDropFilesHook KvSetDropFilesHook(KvDropFilesHook hook);
void KvDropFiles(const std::vector<std::string>& files, bool asImport);
