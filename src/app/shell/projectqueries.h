#pragma once
// The questions that stand between the user and a project's files: opening a project
// through the dispatcher, saving modified files first, files of versions this editor does
// not know, and commands that cannot be undone.

#include "edit/controllers/editqueries.h"

#include <string>

class KvProject;

// Runs "OpenProject" with the path and the main window; the project current afterwards (the
// new one, the previous one when cancelled, null when none is open).
KvProject* KvOpenProject(const std::string& path);
// Asks about modified files with the message of that name (empty: "QuerySaveAllFiles").
// False when cancelled, and when the files were to be saved and could not be: that is
// reported, and nothing is lost.
bool KvQuerySaveFiles(const std::string& name);
// Lists the project's files written by a newer editor, or unreadable, and asks whether to
// go on; false to stop, and when the project file cannot be read.
bool KvQueryUnknownFileVersion(const std::string& path);
