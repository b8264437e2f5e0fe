#pragma once
// Every message box that would be shown, recorded instead, with the English texts loaded.

#include "foundation/qtsupport/translations.h"
#include "model/message/messagedisplay.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edittest {

// Every box the messages would show: its kind, text and buttons; answers as told.
struct Boxes {
    explicit Boxes(KvQueryResult answer)
        : scope(&KvSetFallbackMessageBox,
                [this, answer](KvMsgDlgType type, const std::string& text, unsigned buttons) {
                    shown.push_back({type, text, buttons});
                    return answer;
                }),
          noAppBox(&KvSetMessageBoxHook, nullptr)
    {
        KvInitMessage();
        EXPECT_TRUE(qtliblayer::KvLoadTextTranslations(1)) << "the English texts";
    }
    struct Shown {
        KvMsgDlgType type;
        std::string text;
        unsigned buttons;
    };
    std::vector<Shown> shown;
    kvtest::HookScopeOf<&KvSetFallbackMessageBox> scope;
    kvtest::HookScopeOf<&KvSetMessageBoxHook> noAppBox;
};

} // namespace edittest
