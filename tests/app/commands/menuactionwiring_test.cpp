// The editor's install runs context-menu entries through their command: an enabled one
// reaches its handler with the entry's argument, a disabled one does not run.
#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "gui/widgets/menuaction.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using qtliblayer::KvCommandProcessor;

TEST(MenuActionWiring, AnEntryRunsItsCommandOnlyWhileItIsEnabled)
{
    int calls = 0;
    QString argument;
    const KvCommandHandler previous =
        KvCommandProcessor::setHandler("SetLayer", [&](KvCommandContext& context) {
            ++calls;
            argument = context.argument;
            return KvCommandResult::completed;
        });
    QWidget owner;
    KvMenuAction action(&owner);
    action.set("SetLayer", "3", "Layer 3", "", "Canvas");
    KvCommand* command = gCommandController.getCommand("SetLayer");
    command->setEnable(true);
    EXPECT_TRUE(action.onTrigger(false));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(argument, "3");

    command->setEnable(false);
    action.onTrigger(false);
    EXPECT_EQ(calls, 1) << "a disabled command does not run";
    command->setEnable(true);
    KvCommandProcessor::setHandler("SetLayer", previous);
}

} // namespace
