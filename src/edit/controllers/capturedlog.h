#pragma once
// Showing what a log capture collected, once, in the application message box; the worst
// level decides the box's kind.

#include "model/message/message.h"

#include <functional>
#include <string>
#include <vector>

// What the box for the current capture shows; shown is false when no box is due.
struct KvCapturedLogBox {
    bool shown = false;
    KvMsgDlgType type = KvMsgDlgType_Information;
    std::string text;
    KvMsgDlgBtn focus = KvMsgDlgBtn(-1);
    int lines = 0;
};
KvCapturedLogBox KvComposeCapturedLog(bool showAll, std::string messageName);

// Shows the box for the capture still open; the number of lines listed, 0 when none shown.
int KvShowCapturedLog(bool showAll, std::string messageName);

// What the box's "ButtonOpenLogfile" runs besides opening the log file's folder: the named
// command "OpenLogfileFolder" through the application's dispatcher. Returns the previous hook;
// an empty one runs nothing.
using KvCapturedLogCommandHook = std::function<void(const std::string& command)>;
KvCapturedLogCommandHook KvSetCapturedLogCommandHook(KvCapturedLogCommandHook hook);
