#include "dispatchtest.h"

#include "gui/commands/command.h"

#include <QAction>
#include <QPushButton>

#include <memory>

using namespace dispatchtest;

namespace {

QStringList scopeOf(const QObject* w) { return w->property("kvkeybindtarget").toStringList(); }

// Commands live for the whole run; each test takes names of its own.
KvCommand* command(const char* name) { return gCommandController.getCommand(name); }

TEST(Command, TheRegistryMakesOneCommandPerNameAndListsThemInNameOrder)
{
    KvCommand* save = command("Save");
    EXPECT_EQ(command("Save"), save);
    EXPECT_EQ(save->getCommand(), "Save");
    command("copy");
    command("Cut");
    command("Copy");
    KvCommand* empty = command("");
    EXPECT_EQ(empty->getCommand(), "");
    QList<KvCommand*> all{nullptr};
    const int n = gCommandController.getCommands(all);
    EXPECT_EQ(n, all.size());
    QStringList names;
    for (KvCommand* c : all)
        names.append(c->getCommand());
    EXPECT_EQ(names.count("Save"), 1);
    EXPECT_LT(names.indexOf("Copy"), names.indexOf("Cut"));
    EXPECT_LT(names.indexOf("Cut"), names.indexOf("copy"));
    EXPECT_EQ(names.first(), "") << "the empty name sorts first";
}

TEST(Command, ANewCommandIsEnabledVisibleAndUnchecked)
{
    KvCommand c("Fresh");
    EXPECT_TRUE(c.isEnable());
    EXPECT_TRUE(c.isVisible());
    EXPECT_FALSE(c.isChecked());
}

TEST(Command, BindingTagsTheScopeOnceAndPushesTheState)
{
    KvCommand c("BindTest");
    c.setChecked(true);
    c.setEnable(false);
    QPushButton button;
    button.setCheckable(true);
    QAction action(nullptr);
    action.setCheckable(true);
    c.bindButton(&button, "Layout");
    c.bindButton(&button, "FrameControl");
    c.bindAction(&action, "");
    c.bindButton(nullptr, "Layout");
    EXPECT_EQ(scopeOf(&button), QStringList{"Layout"});
    EXPECT_EQ(scopeOf(&action), QStringList{""});
    EXPECT_EQ(c.boundButtons().size(), 1);
    EXPECT_TRUE(button.isChecked());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(action.isChecked());
    EXPECT_FALSE(action.isEnabled());

    c.setShortcut(Qt::Key_F5, "FrameControl");
    EXPECT_TRUE(button.shortcut().isEmpty()) << "the second scope was not taken";
    EXPECT_TRUE(action.shortcut().isEmpty());
    c.setShortcut((Qt::CTRL | Qt::Key_S).toCombined(), "");
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(action.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    c.setShortcut(Qt::Key_F6, "Layout");
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::Key_F6));

    c.clearShortcut();
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_TRUE(action.shortcut().isEmpty());
    c.unbindButton(&button);
    c.unbindAction(&action);
}

TEST(Command, StateChangesReachEveryBoundWidgetOnlyWhenTheFlagChanges)
{
    KvCommand c("StateTest");
    QPushButton a, b;
    QAction action(nullptr);
    c.bindButton(&a, "");
    c.bindButton(&b, "");
    c.bindAction(&action, "");
    c.setEnable(false);
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    EXPECT_FALSE(action.isEnabled());
    c.setEnable(true);
    EXPECT_TRUE(a.isEnabled() && b.isEnabled() && action.isEnabled());
    a.setEnabled(false);
    c.setEnable(true);
    EXPECT_FALSE(a.isEnabled()) << "an unchanged flag calls nothing";
    c.setVisible(false);
    EXPECT_FALSE(action.isVisible());
    EXPECT_FALSE(c.isVisible());
    c.unbindButton(&a);
    c.unbindButton(&b);
    c.unbindAction(&action);
}

TEST(Command, AToggleOfOneWidgetChecksTheCommandAndItsOtherWidgets)
{
    KvCommand c("ToggleTest");
    QPushButton a, b;
    a.setCheckable(true);
    b.setCheckable(true);
    QAction action(nullptr);
    action.setCheckable(true);
    c.bindButton(&a, "");
    c.bindButton(&b, "");
    c.bindAction(&action, "");
    a.toggle();
    EXPECT_TRUE(c.isChecked());
    EXPECT_TRUE(b.isChecked());
    EXPECT_TRUE(action.isChecked());
    action.toggle();
    EXPECT_FALSE(c.isChecked());
    EXPECT_FALSE(a.isChecked());

    c.unbindButton(&b);
    c.unbindButton(&b);
    b.toggle();
    EXPECT_FALSE(c.isChecked()) << "an unbound button no longer reaches the command";
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(scopeOf(&b), QStringList{""}) << "it keeps its scope";
    c.unbindButton(&a);
    c.unbindAction(&action);
}

TEST(Command, AWidgetDeletedWhileBoundDropsOut)
{
    KvCommand c("DeletedTest");
    auto button = std::make_unique<QPushButton>();
    QPushButton kept;
    c.bindButton(button.get(), "");
    c.bindButton(&kept, "");
    button.reset();
    c.setEnable(false);
    c.setShortcut(Qt::Key_F7, "");
    EXPECT_FALSE(kept.isEnabled());
    EXPECT_EQ(kept.shortcut(), QKeySequence(Qt::Key_F7));
    c.unbindButton(&kept);
}

class Execute : public DispatchTest {};

TEST_F(Execute, ADisabledCommandDoesNotReachTheDispatcher)
{
    Recorder r;
    QWidget target;
    QWidget* seen = nullptr;
    QString argument;
    HandlerScope scope("ExportProjectWithVersion", [&](KvCommandContext& c) {
        seen = c.target;
        argument = c.argument;
        r.ran.push_back(c.command.toStdString());
        return KvCommandResult::completed;
    });
    KvCommand* c = command("ExportProjectWithVersion");
    c->setEnable(false);
    EXPECT_FALSE(c->execute(&target, "v"));
    EXPECT_TRUE(r.ran.empty());
    EXPECT_TRUE(recentNames().empty());
    c->setEnable(true);
    EXPECT_TRUE(c->execute(&target, "v"));
    EXPECT_EQ(r.ran, std::vector<std::string>{"ExportProjectWithVersion"});
    EXPECT_EQ(seen, &target);
    EXPECT_EQ(argument, "v");
    EXPECT_TRUE(command("NoHandlerAnywhere")->execute(nullptr, ""))
        << "the result tells only that the command was enabled";
}

} // namespace
