#pragma once
// Showing messages and asking questions. The text goes to the application's message box,
// which the editor registers while it exists; before that (start-up, runs without a window)
// a plain box is shown instead, also registered by the editor. Every box is modal.

#include "model/message/message.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The answer of a message box.
enum KvQueryResult : int {
    KvQueryResult_Ok = 1,
    KvQueryResult_Cancel = 2, // also a box closed without a button
    KvQueryResult_Abort = 3,
    KvQueryResult_Retry = 4,
    KvQueryResult_Ignore = 5,
    KvQueryResult_Yes = 6,
    KvQueryResult_No = 7,
    KvQueryResult_Close = 8,
    KvQueryResult_Help = 9,
    KvQueryResult_All = 12,
    KvQueryResult_YesToAll = 13,
    KvQueryResult_NoToAll = 14,
    KvQueryResult_Custom1 = 15,
    KvQueryResult_Custom2 = 16,
    KvQueryResult_Custom3 = 17,
    KvQueryResult_Custom4 = 18,
};

// The answer a button gives; Cancel for a value that is not one button.
KvQueryResult KvQueryResultOfButton(KvMsgDlgBtn button);

// Asked on every button click of a box; answering false keeps the box open.
class KvMsgDlgHandler {
public:
    virtual bool onButtonClicked(int button) = 0;

protected:
    ~KvMsgDlgHandler() = default;
};

// The application's message box as seen from below the editor.
class KvMessageBoxHook {
public:
    // Shows the box modally and answers a KvQueryResult. An empty caption takes the kind's
    // caption; labels name the own buttons in bit order; owner only places the box.
    virtual int Open(KvMsgDlgType type, const std::string& caption, const std::string& text,
                     unsigned int buttons, KvMsgDlgBtn defaultButton,
                     const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
                     QWidget* owner) = 0;

protected:
    ~KvMessageBoxHook() = default;
};

// The application's box registers itself here while it exists; null while there is none.
KvMessageBoxHook* KvSetMessageBoxHook(KvMessageBoxHook* box);
KvMessageBoxHook* KvGetMessageBoxHook();

// The plain box shown while the application's box does not exist: kind, text and button set
// in, the answer out. Without one registered (no widgets at all) every message answers Cancel.
using KvFallbackMessageBox =
    std::function<KvQueryResult(KvMsgDlgType type, const std::string& text, unsigned buttons)>;
KvFallbackMessageBox KvSetFallbackMessageBox(KvFallbackMessageBox box);

KvQueryResult KvShowMessageDirect_(const std::string& name, KvMsgDlgType type, unsigned buttons,
                                   KvMsgDlgBtn defaultButton, ...);
KvQueryResult KvShowMessageDirectVA_(const std::string& name, KvMsgDlgType type,
                                     unsigned buttons, KvMsgDlgBtn defaultButton, va_list args);
KvQueryResult KvShowMessage_(KvMessageId id, ...);
// A text made by the caller, shown as a message of the kind would be.
KvQueryResult KvShowMessageText_(KvMsgDlgType type, const std::string& text, unsigned buttons,
                                 KvMsgDlgBtn defaultButton);

// Asks whether answer should apply to all remaining items: Yes widens Yes to YesToAll and No
// to NoToAll (anything else to Yes); any other reply of the box is returned as it is.
KvQueryResult KvAskApplyToAll(KvQueryResult answer);
