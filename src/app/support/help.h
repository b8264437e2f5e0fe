#pragma once
// Help pages by topic key, whether the user is inside a modal dialog or a popup menu (so that
// background work can wait), and the machine's identifier. GUI thread only.

#include <string>

class KvHelp {
public:
    // The page of the key's URL text in the system browser; whether it was handed over. A key
    // without an address opens nothing and the user is told.
    static bool open(std::string key);
};

class KvDialogState {
public:
    static bool IsAnyDialogShowModal();
    static bool IsShowsPopupMenu();
    // Not answered here: always false; MouseDragDetect follows the drag.
    static bool IsMouseDragging();
};

std::string getEncodedMUID();
