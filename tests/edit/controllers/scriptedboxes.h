#pragma once
// Message boxes answered from a script, one answer per box in order; every shown text is kept.
// Past the script every box answers Cancel.

#include "foundation/qtsupport/translations.h"
#include "model/message/messagedisplay.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace edittest {

struct ScriptedBoxes {
    explicit ScriptedBoxes(std::deque<KvQueryResult> script)
        : answers(std::move(script)),
          scope(&KvSetFallbackMessageBox,
                [this](KvMsgDlgType, const std::string& text, unsigned) {
                    shown.push_back(text);
                    if (onShow)
                        onShow();
                    if (answers.empty())
                        return KvQueryResult_Cancel;
                    const KvQueryResult answer = answers.front();
                    answers.pop_front();
                    return answer;
                }),
          noAppBox(&KvSetMessageBoxHook, nullptr)
    {
        KvInitMessage();
        EXPECT_TRUE(qtliblayer::KvLoadTextTranslations(1)) << "the English texts";
    }

    std::deque<KvQueryResult> answers;
    std::vector<std::string> shown;
    // Runs while a box is up, before it answers.
    std::function<void()> onShow;
    kvtest::HookScopeOf<&KvSetFallbackMessageBox> scope;
    kvtest::HookScopeOf<&KvSetMessageBoxHook> noAppBox;
};

// The English text of a message, as a box shows it.
inline std::string messageText(const std::string& name) { return KvLookupMessageText(name); }

} // namespace edittest
