// After the GUI toolkit's install every slot of the lower layers it answers is filled, and
// it leaves the slots of the edits and of the application alone.

#include "foundation/tasks/taskicon.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/qtsupport/menuparser.h"
#include "model/message/messagedisplay.h"
#include "model/undo/undohooks.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Swaps the slot for an empty one and says whether something was registered before.
template <class Previous, class Argument> bool filled(Previous (*setter)(Argument))
{
    kvtest::HookScope scope(setter, Previous{});
    return static_cast<bool>(scope.previous());
}

TEST(GuiInstall, EverySlotTheToolkitAnswersIsFilled)
{
    const struct {
        const char* slot;
        std::function<bool()> isFilled;
    } cases[] = {
        {"fallback message box", [] { return filled(&KvSetFallbackMessageBox); }},
        {"task icon presenter", [] { return filled(&TaskIcon::setPresenter); }},
        {"undo command log", [] { return filled(&KvUndoHooks::setCommandLogHook); }},
        {"menu command disabler", [] { return filled(&dnlib::kvMenuParser::setCommandDisablerHook); }},
        {"menu key texts", [] { return filled(&dnlib::kvMenuParser::setAccelLookupHook); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.isFilled()) << c.slot;
}

TEST(GuiInstall, TheDispatcherSlotsWaitForTheApplication)
{
    // A program of the toolkit alone runs its commands nowhere, and says so by an empty slot.
    EXPECT_FALSE(filled(&KvCommand::setDispatchHook));
    EXPECT_FALSE(filled(&qtliblayer::qtlMenuManager::setCommandSink));
    KvCommand::dispatch(nullptr, QStringLiteral("Save"), QString()); // an empty slot never throws
}

} // namespace
