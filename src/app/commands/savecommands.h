#pragma once
// Handlers that save the project and run the tools of the File menu.

#include "app/commands/commandprocessor.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class KvProject;

// The names and handlers of the family, for the editor's one registration.
const std::vector<std::pair<const char*, KvCommandHandler>>& KvSaveCommandHandlers();

// Runs write (a save of the project or of some of its files); when it fails, a box says so:
// the path, the folders among the project's that cannot be written, and the error lines the
// save logged. The result is write's.
bool KvSaveTellingWhy(KvProject* project, const std::string& path, const std::function<bool()>& write);
