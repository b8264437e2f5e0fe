#pragma once
// One action run over a list of animations, each animation its own undo entry.

#include <functional>
#include <vector>

class KvAnimation;

// Runs apply over a copy of the list. An exception stops the run, is logged with the action's
// name ("Exception occured during %s operation.") and answers false; the caller restores.
bool KvRunOverAnimations(const std::vector<KvAnimation*>& animations, const char* name,
                         const std::function<void(KvAnimation*)>& apply);
