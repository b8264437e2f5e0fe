#pragma once
// The main menu's save-layout and restore-layout menus.

// Fills both menus from the user layout files: a new layout and at most three to save over,
// the origin and the same three to restore.
void KvFillLayoutMenus();
