#pragma once
// Where fonts and their pages reach the project tree view of the editor: a dropped page or
// page image takes its item out of the tree. Nothing happens until the controller registers.

#include <functional>

class KvObject;

using KvSourceTreeRemoveHook = std::function<void(KvObject* object)>;

// Registers the hook and answers the one it replaces.
KvSourceTreeRemoveHook KvSetRemoveObjectFromSourceTreeHook(KvSourceTreeRemoveHook hook);
void KvRemoveObjectFromSourceTree(KvObject* object);
