/*
 * Fills menu actions with a command, an argument and a target, and passes them on through one sink
 * shared by the whole process. Both setCommand forms and set end in bind, which stores what
 * onTrigger later reads.
 */
#include "editor/widgets/menuaction.h"

#include "foundation/qtsupport/stringresource.h"

#include <QWidget>

namespace {
KvMenuAction::CommandSink& commandSink()
{
    // Built on first use, so the sink can be set even while other static objects are being
    // constructed.
    static KvMenuAction::CommandSink sink;
    return sink;
}
} // namespace

KvMenuAction::CommandSink KvMenuAction::setCommandSinkHook(CommandSink sink)
{
    CommandSink previous = std::move(commandSink());
    commandSink() = std::move(sink);
    return previous;
}

KvMenuAction::KvMenuAction(QObject* parent) : QAction(parent)
{
    // Holding the shortcut down triggers the command once, not repeatedly.
    setAutoRepeat(false);
    connect(this, &QAction::triggered, this, &KvMenuAction::onTrigger);
}

void KvMenuAction::setCommand(const QString& command, const QString& target,
                              const QString& extra)
{
    setCommand(command, command, target, extra);
}

void KvMenuAction::setCommand(const QString& command, const QString&, const QString& target,
                              const QString&)
{
    QString text = qtliblayer::qtlStringResource::getTextsString("Commands", command.toStdString());
    // A command with no display text shows its name instead: "Foo" becomes "ID:Foo".
    if (text.isEmpty())
        text = QStringLiteral("ID:") + command;
    setText(applyAccel(text, QString()));
    bind(command, QString(), target);
}

void KvMenuAction::set(const QString& command, const QString& argument, const QString& text,
                       const QString&, const QString& target)
{
    setText(text);
    bind(command, argument, target);
}

void KvMenuAction::bind(const QString& command, const QString& argument, const QString& target)
{
    m_command = command;
    m_argument = argument;
    m_target = target;
    setProperty("kvkeybindtarget", QStringList{target});
}

QString KvMenuAction::applyAccel(const QString& text, const QString&)
{
    return text;
}

QString KvMenuAction::applyContinuous(const QString& text, bool continuous)
{
    return continuous ? text + QStringLiteral("...") : text;
}

bool KvMenuAction::onTrigger(bool)
{
    const CommandSink& sink = commandSink();
    if (m_command.isEmpty() || !sink)
        return false;
    QWidget* target = nullptr;
    // The nearest widget may be the menu that owns the action. With no widget above, the sink is
    // still called, with a null target.
    for (QObject* o = parent(); o; o = o->parent()) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            target = w;
            break;
        }
    }
    sink(target, m_command, m_argument);
    return true;
}
