// Menu entries and buttons bound to named commands, the icon button and the drag cursor.
#include "gui/commands/command.h"
#include "gui/commands/commandlog.h"
#include "app/commands/commandprocessor.h"
#include "gui/qtsupport/imagestore.h"
#include "app/usage/commandusage.h"
#include "gui/widgets/dragcursorchanger.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/toolbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// A handler for one command name that records the target and argument of every run.
class Recording {
public:
    explicit Recording(const QString& name)
        : m_name(name),
          m_previous(qtliblayer::KvCommandProcessor::setHandler(name, [this](KvCommandContext& c) {
              targets.push_back(c.target);
              arguments.push_back(c.argument);
              return KvCommandResult::completed;
          }))
    {
    }
    ~Recording()
    {
        qtliblayer::KvCommandProcessor::setHandler(m_name, std::move(m_previous));
        KvCommandLog::instance()->setLength(0);
        KvClearCommandUsage();
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    std::vector<QWidget*> targets;
    std::vector<QString> arguments;

private:
    QString m_name;
    KvCommandHandler m_previous;
};

// A command of its own per test, enabled and unchecked again at the end.
struct CommandScope {
    explicit CommandScope(const char* name)
        : command(gCommandController.getCommand(QString::fromLatin1(name)))
    {
    }
    ~CommandScope()
    {
        command->setEnable(true);
        command->setChecked(false);
        command->setVisible(true);
    }
    KvCommand* command;
};

TEST(CommandBound, DisablingACommandDisablesEveryActionAndButtonBoundToIt)
{
    CommandScope a("TestBoundA");
    QWidget owner;
    QMenu menu(&owner);
    auto* entry = new KvMenuAction(&menu);
    entry->setCommand(QStringLiteral("TestBoundA"), QStringLiteral("CellList"), QString());
    auto* second = new KvMenuAction(&menu);
    second->setCommand(QStringLiteral("TestBoundA"), QString(), QString());
    KvToolButton button(&owner);
    button.setCommand(QStringLiteral("TestBoundA"), QStringLiteral("CellList"));
    KvFloatingToolWidget panel(&owner);
    KvToolButton* onPanel = panel.addButton(QIcon(), QStringLiteral("TestBoundA"),
                                            QStringLiteral("CellList"), true);

    EXPECT_EQ(entry->getCommand(), QStringLiteral("TestBoundA"));
    EXPECT_EQ(entry->property("kvkeybindtarget").toStringList(),
              QStringList{QStringLiteral("CellList")});
    EXPECT_TRUE(onPanel->isCheckable());
    a.command->setEnable(false);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(onPanel->isEnabled());
    a.command->setEnable(true);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(onPanel->isEnabled());
    a.command->setChecked(true);
    EXPECT_TRUE(onPanel->isChecked());

    // Gone items leave the command's lists.
    const qsizetype before = a.command->boundActions().size();
    delete second;
    EXPECT_EQ(a.command->boundActions().size(), before - 1);
}

TEST(CommandBound, RebindingLeavesNoLinkToTheFormerCommand)
{
    CommandScope a("TestBoundA");
    CommandScope b("TestBoundB");
    QMenu menu;
    KvMenuAction entry(&menu);
    KvToolButton button;
    entry.setCommand(QStringLiteral("TestBoundA"), QString(), QString());
    button.setCommand(QStringLiteral("TestBoundA"), QString());
    entry.setCommand(QStringLiteral("TestBoundB"), QString(), QString());
    button.setCommand(QStringLiteral("TestBoundB"), QString());

    a.command->setEnable(false);
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_TRUE(button.isEnabled());
    for (const auto& bound : a.command->boundActions())
        EXPECT_NE(bound.data(), &entry);
    for (const auto& bound : a.command->boundButtons())
        EXPECT_NE(bound.data(), &button);
    b.command->setEnable(false);
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(entry.getCommand(), QStringLiteral("TestBoundB"));
}

TEST(CommandBound, ClickingAToolButtonRunsItsCommandWithTheButtonAsTarget)
{
    CommandScope a("TestBoundA");
    Recording runs(QStringLiteral("TestBoundA"));
    QWidget owner;
    KvFloatingToolWidget panel(&owner);
    KvToolButton* button = panel.addButton(QIcon(), QStringLiteral("TestBoundA"),
                                           QStringLiteral("Canvas"), false);
    owner.resize(200, 100);
    owner.show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(runs.targets.size(), 1u);
    EXPECT_EQ(runs.targets[0], button);
    EXPECT_EQ(runs.arguments[0], QString());

    a.command->setEnable(false);
    button->click();
    EXPECT_EQ(runs.targets.size(), 1u);
}

TEST(CommandBound, AMenuActionRunsWithItsArgumentAndTheNearestWidget)
{
    CommandScope a("TestBoundA");
    Recording runs(QStringLiteral("TestBoundA"));
    QWidget owner;
    QMenu menu(&owner);
    KvMenuAction plain(&menu);
    plain.setCommand(QStringLiteral("TestBoundA"), QString(), QString());
    plain.trigger();
    KvMenuAction given(&menu);
    given.set(a.command, QStringLiteral("arg"), QStringLiteral("Shown"), QString(), QString());
    EXPECT_EQ(given.text(), QStringLiteral("Shown"));
    given.trigger();
    QObject holder;
    KvMenuAction orphan(&holder);
    orphan.setCommand(QStringLiteral("TestBoundA"), QString(), QString());
    orphan.trigger();
    ASSERT_EQ(runs.targets.size(), 3u);
    EXPECT_EQ(runs.targets[0], &menu);
    EXPECT_EQ(runs.arguments[0], QString());
    EXPECT_EQ(runs.arguments[1], QStringLiteral("arg"));
    EXPECT_EQ(runs.targets[2], nullptr);

    a.command->setEnable(false);
    EXPECT_FALSE(plain.isEnabled());
    EXPECT_FALSE(plain.onTrigger(false));
    EXPECT_EQ(runs.targets.size(), 3u);

    KvMenuAction unbound(&menu);
    EXPECT_FALSE(unbound.onTrigger(false));
    EXPECT_EQ(unbound.getCommand(), QString());
}

TEST(CommandBound, TextHelpers)
{
    const struct {
        const char* text;
        bool continuous;
        const char* want;
    } cases[] = {{"Open", true, "Open..."}, {"", true, "..."}, {"Open", false, "Open"},
                 {"", false, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(KvMenuAction::applyContinuous(QString::fromLatin1(c.text), c.continuous),
                  QString::fromLatin1(c.want));
    EXPECT_EQ(KvMenuAction::applyAccel(QStringLiteral("Cut"), QStringLiteral("Ctrl+X")),
              QStringLiteral("Cut"));
    EXPECT_EQ(KvToolButton::applyShortcut(QStringLiteral("Cut"), QStringLiteral("Ctrl+X")),
              QStringLiteral("Cut"));
    KvToolButton button;
    EXPECT_EQ(button.size(), QSize(24, 24));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    EXPECT_TRUE(button.isFlat());
}

TEST(CommandBound, CancellingTheIconChoiceKeepsTheIcon)
{
    KvImageStore::getInstance()->initialize();
    KvIconButton button;
    button.setIconId(KvImageStore::Star3);
    QTimer::singleShot(0, [] { KvImageStore::getInstance()->catalog()->reject(); });
    button.click();
    EXPECT_EQ(button.getIconId(), KvImageStore::Star3);
    QTimer::singleShot(0, [] {
        SimpleCatalog* dialog = KvImageStore::getInstance()->catalog();
        emit dialog->list()->itemClicked(dialog->list()->item(KvImageStore::Folder - 2));
    });
    button.click();
    EXPECT_EQ(button.getIconId(), KvImageStore::Folder);
    // The button may not go while its icon is still loading.
    QElapsedTimer t;
    t.start();
    while (!KvImageStore::getInstance()->isReady() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(KvImageStore::getInstance()->isReady());
}

class DragCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_cursor = QCursor::pos();
        widget.setGeometry(1500, 800, 100, 60);
        widget.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        QCursor::setPos(m_cursor);
        QApplication::processEvents();
    }
    void send(QEvent::Type type)
    {
        const QPointF local(10, 10);
        if (type == QEvent::Enter) {
            QEnterEvent e(local, local, widget.mapToGlobal(local));
            changed = changer->proc(&e);
        } else if (type == QEvent::Leave) {
            QEvent e(QEvent::Leave);
            changed = changer->proc(&e);
        } else {
            QMouseEvent e(type, local, widget.mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            changed = changer->proc(&e);
        }
    }
    static bool overridden() { return QApplication::overrideCursor() != nullptr; }

    QWidget widget;
    std::unique_ptr<KvDragCursorChanger> changer =
        std::make_unique<KvDragCursorChanger>(&widget, QCursor(Qt::SplitHCursor));
    bool changed = false;

private:
    QPoint m_cursor;
};

TEST_F(DragCursorTest, ReleasingOutsideLeavesNoOverrideBehind)
{
    ASSERT_FALSE(overridden());
    send(QEvent::Enter);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(overridden());
    send(QEvent::MouseButtonPress);
    send(QEvent::Leave);
    EXPECT_TRUE(overridden()); // held: the cursor stays
    EXPECT_FALSE(changer->isEnter());
    QCursor::setPos(widget.mapToGlobal(QPoint(300, 300)));
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(overridden());
    send(QEvent::Leave);
    EXPECT_FALSE(changed);
}

TEST_F(DragCursorTest, ReleasingInsideKeepsTheCursorWhileThePointerStays)
{
    send(QEvent::MouseButtonPress);
    EXPECT_TRUE(overridden());
    send(QEvent::Enter);
    QCursor::setPos(widget.mapToGlobal(QPoint(20, 20)));
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(changer->isEnter());
    EXPECT_FALSE(changer->isMousePress());
    EXPECT_TRUE(overridden());
    changer.reset(); // destruction pops it
    EXPECT_FALSE(overridden());
}

} // namespace
