/*
 * Shows messages as boxes and reports how they were answered. The variants that take a name or an
 * id look up and format the text first; all of them meet in showText, which calls the installed
 * hook or, without one, the fallback function, and answers Cancel when there is neither. Hook and
 * fallback are shared by the whole process, the first as an atomic pointer, the second behind a
 * mutex.
 */
#include "model/message/messagedisplay.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <utility>

namespace {

// Not owned: a hook has to outlive the boxes it is showing, as replacing it does not wait for
// them.
std::atomic<KvMessageBoxHook*> g_box{nullptr};

std::mutex g_fallbackMutex;
KvFallbackMessageBox& fallback()
{
    static KvFallbackMessageBox box;
    return box;
}

KvQueryResult showText(KvMsgDlgType type, const std::string& text, unsigned buttons,
                       KvMsgDlgBtn defaultButton)
{
    if (KvMessageBoxHook* box = g_box.load())
        return static_cast<KvQueryResult>(box->Open(type, std::string(), text, buttons,
                                                    defaultButton, nullptr, nullptr, nullptr));
    // Copied under the lock and called after its release, so a box that shows another message or
    // sets the fallback does not block on the mutex.
    KvFallbackMessageBox plain;
    {
        std::lock_guard<std::mutex> lock(g_fallbackMutex);
        plain = fallback();
    }
    return plain ? plain(type, text, buttons) : KvQueryResult_Cancel;
}

} // namespace

KvQueryResult KvQueryResultOfButton(KvMsgDlgBtn button)
{
    switch (button) {
    case KvMsgDlgBtn_Yes: return KvQueryResult_Yes;
    case KvMsgDlgBtn_No: return KvQueryResult_No;
    case KvMsgDlgBtn_Ok: return KvQueryResult_Ok;
    case KvMsgDlgBtn_Cancel: return KvQueryResult_Cancel;
    case KvMsgDlgBtn_Abort: return KvQueryResult_Abort;
    case KvMsgDlgBtn_Retry: return KvQueryResult_Retry;
    case KvMsgDlgBtn_Ignore: return KvQueryResult_Ignore;
    case KvMsgDlgBtn_All: return KvQueryResult_All;
    case KvMsgDlgBtn_YesToAll: return KvQueryResult_YesToAll;
    case KvMsgDlgBtn_NoToAll: return KvQueryResult_NoToAll;
    case KvMsgDlgBtn_Help: return KvQueryResult_Help;
    case KvMsgDlgBtn_Close: return KvQueryResult_Close;
    case KvMsgDlgBtn_Custom1: return KvQueryResult_Custom1;
    case KvMsgDlgBtn_Custom2: return KvQueryResult_Custom2;
    case KvMsgDlgBtn_Custom3: return KvQueryResult_Custom3;
    case KvMsgDlgBtn_Custom4: return KvQueryResult_Custom4;
    }
    // Reached by 0, -1 and sets of several bits, such as Yes with No, 0x0003.
    return KvQueryResult_Cancel;
}

KvMessageBoxHook* KvSetMessageBoxHook(KvMessageBoxHook* box) { return g_box.exchange(box); }

KvMessageBoxHook* KvGetMessageBoxHook() { return g_box.load(); }

KvFallbackMessageBox KvSetFallbackMessageBox(KvFallbackMessageBox box)
{
    std::lock_guard<std::mutex> lock(g_fallbackMutex);
    return std::exchange(fallback(), std::move(box));
}

KvQueryResult KvShowMessageDirect_(const std::string& name, KvMsgDlgType type, unsigned buttons,
                                   KvMsgDlgBtn defaultButton, ...)
{
    va_list args;
    va_start(args, defaultButton);
    const KvQueryResult result = KvShowMessageDirectVA_(name, type, buttons, defaultButton, args);
    va_end(args);
    return result;
}

KvQueryResult KvShowMessageDirectVA_(const std::string& name, KvMsgDlgType type,
                                     unsigned buttons, KvMsgDlgBtn defaultButton, va_list args)
{
    const std::string formatted = KvFormatMessageVA_(KvLookupMessageText(name), args);
    // The box shows the text up to its first NUL, as a C string would.
    return showText(type, std::string(formatted.c_str()), buttons, defaultButton);
}

KvQueryResult KvShowMessage_(KvMessageId id, ...)
{
    // Kind and buttons come from this entry, but its text is not used: the name is looked up again
    // before formatting.
    const KvMessageInfo& entry = KvFindMessageInfo_(id, "KvShowMessage_");
    va_list args;
    va_start(args, id);
    const KvQueryResult result =
        KvShowMessageDirectVA_(entry.name, entry.type, entry.buttons, entry.defaultButton, args);
    va_end(args);
    return result;
}

// The text is shown as it stands, so a percent sign in it is no conversion.
KvQueryResult KvShowMessageText_(KvMsgDlgType type, const std::string& text, unsigned buttons,
                                 KvMsgDlgBtn defaultButton)
{
    return showText(type, text, buttons, defaultButton);
}

// Only a reply of Yes widens the answer: Yes becomes YesToAll, No becomes NoToAll, and another
// answer gives Yes. Otherwise the reply itself is returned: answer Yes with reply No gives No, so
// the result then does not carry the first answer.
KvQueryResult KvAskApplyToAll(KvQueryResult answer)
{
    const KvMessageInfo& entry =
        KvFindMessageInfo_(KvMessageId::QuerySelectTheSameSubsequently, "KvGetRawMessage");
    const KvQueryResult reply =
        showText(KvMsgDlgType_Question, entry.text, entry.buttons, KvMsgDlgBtn_Yes);
    if (reply != KvQueryResult_Yes)
        return reply;
    if (answer == KvQueryResult_Yes)
        return KvQueryResult_YesToAll;
    if (answer == KvQueryResult_No)
        return KvQueryResult_NoToAll;
    return KvQueryResult_Yes;
}
