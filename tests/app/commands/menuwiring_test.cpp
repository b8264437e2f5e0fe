// The editor's install hands menu entries to the command dispatcher and lets the menu
// description disable its top-level commands in the command registry.
#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "gui/qtsupport/menumanager.h"
#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace {

using qtliblayer::KvCommandProcessor;
using qtliblayer::menuManager;

TEST(MenuWiring, ATriggeredEntryRunsItsCommandThroughTheDispatcher)
{
    // The test stops here if the texts cannot be loaded, before a handler is replaced.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    int calls = 0;
    QWidget* target = nullptr;
    // Keeps the replaced handler to put back at the end; the lambda refers to locals of this test
    // and must not stay registered after it.
    const KvCommandHandler previous =
        KvCommandProcessor::setHandler("SaveAll", [&](KvCommandContext& context) {
            ++calls;
            target = context.target;
            return KvCommandResult::completed;
        });
    qtliblayer::createMenuManager();
    {
        QMainWindow window;
        menuManager->create(window.menuBar(), QStringLiteral("Main"));
        QAction* save = menuManager->findActionItem("SaveAll");
        ASSERT_NE(save, nullptr);
        save->trigger();
        EXPECT_EQ(calls, 1);
        // The command's target is the menu bar that was passed to create, not the window.
        EXPECT_EQ(target, window.menuBar());
    }
    qtliblayer::destroyMenuManager();
    KvCommandProcessor::setHandler("SaveAll", previous);
}

TEST(MenuWiring, TheDescriptionDisablesTopLevelCommandsInTheRegistry)
{
    KvCommand* command = gCommandController.getCommand(QStringLiteral("AddKeyframe"));
    // Enabled first, so that the disabled state seen after createMenuManager must come from
    // creating the manager.
    command->setEnable(true);
    qtliblayer::createMenuManager();
    EXPECT_FALSE(command->isEnable());
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("Undo"))->isEnable());
    qtliblayer::destroyMenuManager();
    // The registry is shared by the whole process and is not reset by destroying the manager here,
    // so the command is enabled again for later tests.
    command->setEnable(true);
}

} // namespace
