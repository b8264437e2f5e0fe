#pragma once
// The questions and pickers the edit operations ask before work that cannot be undone or
// that needs a file: each answers without a window through the message and file-dialog hooks.

#include "editor/shell/openfiledialog.h"
#include "editor/shell/projectqueries.h"
#include "model/message/messagedisplay.h"
#include "model/project/objectname.h"

#include <string>

// Asks the message with the check box "DoNotShowThisMessageAgain" bound to *option (where the
// application's box exists), and saves the option file at once when the box left it set.
KvQueryResult KvAskWithStopAsking(bool* option, KvMessageId id, ...);
