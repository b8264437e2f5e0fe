#pragma once
// The questions the edit operations ask before work that cannot be undone: each answers
// without a window through the message hook. The check box "DoNotShowThisMessageAgain"
// goes on the application's box through one hook, which nothing fills without a window.

#include "model/message/messagedisplay.h"
#include "model/project/objectname.h"

#include <functional>
#include <string>

// Puts a check box with the label, bound to *option, on the next message box.
using KvStopAskingHook = std::function<void(const std::string& label, bool* option)>;
// Returns the previous hook; an empty one shows no check box.
KvStopAskingHook KvSetStopAskingHook(KvStopAskingHook hook);

// Asks the message with the check box "DoNotShowThisMessageAgain" bound to *option (where the
// application's box exists), and saves the option file at once when the box left it set.
KvQueryResult KvAskWithStopAsking(bool* option, KvMessageId id, ...);
// Asks, unless told not to ask again, before a command that cannot be undone.
bool KvQueryGoNotUndoableCommand();
