#pragma once
// Where resources reach the project tree view of the editor: a dropped cell map image, font
// page or page image takes its item out of the tree. Nothing happens until the controller
// registers.

#include <functional>

class KvObject;

using KvSourceTreeRemoveHook = std::function<void(KvObject* object)>;

// Registers the hook and answers the one it replaces.
KvSourceTreeRemoveHook KvSetRemoveObjectFromSourceTreeHook(KvSourceTreeRemoveHook hook);
void KvRemoveObjectFromSourceTree(KvObject* object);
