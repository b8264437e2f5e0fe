#pragma once
// Handlers that save the project and run the tools of the File menu.

#include "app/commands/commandprocessor.h"

#include <utility>
#include <vector>

// The names and handlers of the family, for the editor's one registration.
const std::vector<std::pair<const char*, KvCommandHandler>>& KvSaveCommandHandlers();
