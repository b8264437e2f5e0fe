/*
 * Collects the lines of the current log capture into a message box and opens it through the
 * application's message box hook. KvComposeCapturedLog decides whether a box is due, its kind and
 * its text without showing anything, and KvShowCapturedLog displays that result with two custom
 * buttons. The first button goes to a shared handler, which runs the installed command hook and
 * then opens the log's location. That hook sits in a function-local static, shared by the handler
 * and KvSetCapturedLogCommandHook.
 */
#include "edit/controllers/capturedlog.h"

#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "foundation/qtsupport/guistring.h"
#include "model/message/messagedisplay.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

KvCapturedLogCommandHook& commandSlot()
{
    static KvCapturedLogCommandHook hook;
    return hook;
}

class OpenLogfileHandler final : public KvMsgDlgHandler {
public:
    bool onButtonClicked(int button) override
    {
        if (button != KvMsgDlgBtn_Custom1)
            return true;
        if (const KvCapturedLogCommandHook& run = commandSlot())
            run("OpenLogfileFolder");
        // From a local path, so that "#", "?" and "%" in the folder names stay part of it.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(KvLogGetFullPath())));
        return false; // the box stays open
    }
};

// Static storage keeps the handler valid for as long as a box may hold the pointer passed to Open.
OpenLogfileHandler g_openLogfile;

} // namespace

KvCapturedLogCommandHook KvSetCapturedLogCommandHook(KvCapturedLogCommandHook hook)
{
    KvCapturedLogCommandHook previous = std::move(commandSlot());
    commandSlot() = std::move(hook);
    return previous;
}

KvCapturedLogBox KvComposeCapturedLog(bool showAll, std::string messageName)
{
    const std::deque<std::string> errors = KvLogGetCaptureLines(ERR);
    const std::deque<std::string> warnings = KvLogGetCaptureLines(WRN);
    const std::deque<std::string> all = KvLogGetCaptureLines(-1);

    KvCapturedLogBox box;
    std::string defaultMessage = "Message_WarningSomeIssueFoundDuringOperation";
    const std::deque<std::string>* listed = &warnings;
    // Errors list the whole capture even without showAll, so they appear among their surrounding
    // lines. Warnings alone list just the warnings unless showAll is set. With neither, a box is
    // due only if showAll is set and something was captured.
    if (!errors.empty()) {
        box.type = KvMsgDlgType_Error;
        listed = &all;
        box.shown = true;
    } else if (!warnings.empty()) {
        box.type = KvMsgDlgType_Warning;
        // Custom2 is the close button. The error branch leaves focus at its default of -1.
        box.focus = KvMsgDlgBtn_Custom2;
        box.shown = true;
    } else {
        box.type = KvMsgDlgType_Information;
        box.focus = KvMsgDlgBtn_Custom2;
        defaultMessage = "Message_InfoSomeMessagesReportedDuringOperation";
        box.shown = showAll && !all.empty();
    }
    if (showAll)
        listed = &all;
    if (!box.shown)
        return box;
    if (messageName.empty())
        messageName = defaultMessage;
    box.text = KvGetMessageDirect_(messageName);
    // With a limit of 100, a total of 100 adds no notice and 101 does.
    if (KvLogGetCaptureTotal() > KvLogGetCaptureLimit())
        box.text += "\n" + KvGetMessageDirect_("InfoSnippedDueToTooManyMessages");
    box.text += "\n\n";
    for (const std::string& line : *listed)
        box.text += line + "\n";
    // Counts the listed log lines only, not the heading or the notice.
    box.lines = static_cast<int>(listed->size());
    return box;
}

int KvShowCapturedLog(bool showAll, std::string messageName)
{
    const KvCapturedLogBox box = KvComposeCapturedLog(showAll, std::move(messageName));
    if (!box.shown)
        return 0;
    const std::vector<std::string> labels{KvGUIStringArgs("ButtonOpenLogfile"),
                                          KvGUIStringArgs("ButtonClose")};
    if (KvMessageBoxHook* hook = KvGetMessageBoxHook())
        hook->Open(box.type, std::string(), box.text, KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2,
                   box.focus, &labels, &g_openLogfile, nullptr);
    return box.lines;
}
