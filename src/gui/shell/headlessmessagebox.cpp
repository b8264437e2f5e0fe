#include "gui/shell/headlessmessagebox.h"

#include "foundation/log/log.h"

#include <string>

KvQueryResult KvHeadlessMessageBox::safeAnswer(unsigned buttons)
{
    if (buttons & KvMsgDlgBtn_No)
        return KvQueryResult_No;
    if (buttons & KvMsgDlgBtn_Cancel)
        return KvQueryResult_Cancel;
    if (buttons & KvMsgDlgBtn_NoToAll)
        return KvQueryResult_NoToAll;
    if (buttons & KvMsgDlgBtn_Ok)
        return KvQueryResult_Ok;
    if (buttons & KvMsgDlgBtn_Close)
        return KvQueryResult_Close;
    return KvQueryResult_Cancel;
}

int KvHeadlessMessageBox::Open(KvMsgDlgType type, const std::string&, const std::string& text,
                               unsigned int buttons, KvMsgDlgBtn, const std::vector<std::string>*,
                               KvMsgDlgHandler*, QWidget*)
{
    const KvLogLevel level = type == KvMsgDlgType_Error     ? ERR
                             : type == KvMsgDlgType_Warning ? WRN
                                                            : INF;
    const KvQueryResult answer = safeAnswer(buttons);
    KvLog(level, "No window to ask in; answered " + std::to_string(static_cast<int>(answer)) +
                     " to: " + text);
    return answer;
}

KvHeadlessMessageBox* KvHeadlessMessageBox::instance()
{
    static KvHeadlessMessageBox box;
    return &box;
}
