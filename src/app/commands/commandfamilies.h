#pragma once
// The handler tables of the command families of keys and frames, part creation, the time line,
// the canvas, the docked panels and editor windows, and the resource files. Each family's file supplies its table;
// one registration takes them all.

#include "app/commands/commandprocessor.h"

#include <cstddef>
#include <utility>
#include <vector>

using KvCommandTable = std::vector<std::pair<const char*, KvCommandHandler>>;

const KvCommandTable& KvKeyFrameCommandHandlers();
const KvCommandTable& KvPartCreationCommandHandlers();
const KvCommandTable& KvTimeLineCommandHandlers();
const KvCommandTable& KvWindowCommandHandlers();
const KvCommandTable& KvResourceCommandHandlers();

// A command that only calls one operation of one window.
struct KvWindowForward {
    const char* command;
    const char* window;
    const char* operation;
};
void KvAppendWindowForwards(KvCommandTable& table, const KvWindowForward* rows, size_t count);

// The handler runs only with an open project; without one the command completes untouched.
KvCommandHandler KvNeedsProject(KvCommandHandler handler);

// Every name of the tables above.
const std::vector<const char*>& KvCommandFamilyNames();
void KvRegisterCommandFamilies();
