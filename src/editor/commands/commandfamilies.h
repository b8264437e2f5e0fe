#pragma once
// The handler tables of the command families of keys and frames, part creation, the time line,
// the canvas, the docked panels and editor windows, and the resource files. Each family's file supplies its table;
// one registration takes them all.

#include "editor/commands/commandprocessor.h"

#include <utility>
#include <vector>

using KvCommandTable = std::vector<std::pair<const char*, KvCommandHandler>>;

const KvCommandTable& KvKeyFrameCommandHandlers();
const KvCommandTable& KvPartCreationCommandHandlers();
const KvCommandTable& KvTimeLineCommandHandlers();
const KvCommandTable& KvWindowCommandHandlers();
const KvCommandTable& KvResourceCommandHandlers();

// The handler runs only with an open project; without one the command completes untouched.
KvCommandHandler KvNeedsProject(KvCommandHandler handler);

// Every name of the tables above.
const std::vector<const char*>& KvCommandFamilyNames();
void KvRegisterCommandFamilies();
