#pragma once
// The questions and pickers the edit operations ask before work that cannot be undone or
// that needs a file: each answers without a window through the message and file-dialog hooks.

#include "model/message/messagedisplay.h"

#include <string>

// True at once when "dontQueryGoNotUndoableCommand" is set; otherwise asks QueryCannotBeUndone
// with the stop-asking box bound to that option, true only for Yes.
bool KvQueryGoNotUndoableCommand();

// Asks the message with the check box "DoNotShowThisMessageAgain" bound to *option (where the
// application's box exists), and saves the option file at once when the box left it set.
KvQueryResult KvAskWithStopAsking(bool* option, KvMessageId id, ...);

// The open dialogs for an image (a background-image file) and a bitmap font, starting in folder.
bool KvOpenImageFile(const std::string& folder, std::string* path);
bool KvOpenFontFile(const std::string& folder, std::string* path);

// Whether name may name a cell, part or animation: not empty, no reserved device name before
// the first ".", no letter file names refuse, no apostrophe, no leading space.
bool ObjectNameChack(const std::string& name);
