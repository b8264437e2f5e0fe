#pragma once
// The animation of a pack and name in the current project, as instance parts name the
// animation they play. The model controller's edits and playback both look it up here.

#include <string>

class KvAnimation;

// The animation named animeName of the animation pack named packName in the current
// project; null without a project or a match. Both names compare as exact byte strings.
KvAnimation* KvFindAnimation(const std::string& packName, const std::string& animeName);
