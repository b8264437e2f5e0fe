#pragma once
// The message box of a run without a window: it shows nothing and never blocks. The text is
// logged and every question takes its safe answer: No, else Cancel, else the only answer.

#include "model/message/messagedisplay.h"

class KvHeadlessMessageBox final : public KvMessageBoxHook {
public:
    int Open(KvMsgDlgType type, const std::string& caption, const std::string& text,
             unsigned int buttons, KvMsgDlgBtn defaultButton,
             const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
             QWidget* owner) override;

    // The answer a button set gets.
    static KvQueryResult safeAnswer(unsigned buttons);
    static KvHeadlessMessageBox* instance();
};
