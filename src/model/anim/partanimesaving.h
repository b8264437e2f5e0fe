#pragma once
// While set, animations are written without their part animations (an empty "partAnimes"
// element): a pack's frame, whose keys the version export copies itself.
inline bool gKvSaveAnimationsWithoutPartAnimes = false;
