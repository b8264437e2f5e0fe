#pragma once
// Where the project reaches the attribute panel: when character maps join or leave the
// project, the panel rebuilds its choices of fonts. The panel registers the two calls while
// it exists; until then nothing happens.

#include <functional>

struct KvAttributePanelHooks {
    std::function<void()> onAddCharMap;
    std::function<void()> onRemoveCharMap;
};

// The setter returns the previous hooks; empty hooks do nothing again.
const KvAttributePanelHooks& KvGetAttributePanelHooks();
KvAttributePanelHooks KvSetAttributePanelHooks(KvAttributePanelHooks hooks);
