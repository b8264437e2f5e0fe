#include "gui/widgets/menuaction.h"

#include "gui/commands/command.h"
#include "gui/commands/keybindcontroller.h"
#include "foundation/qtsupport/stringresource.h"

#include <QWidget>

KvMenuAction::KvMenuAction(QObject* parent) : QAction(parent)
{
    setAutoRepeat(false);
    connect(this, &QAction::triggered, this, &KvMenuAction::onTrigger);
}

KvMenuAction::~KvMenuAction()
{
    if (m_command)
        m_command->unbindAction(this);
}

void KvMenuAction::setCommand(const QString& command, const QString& target, const QString& extra)
{
    setCommand(command, command, target, extra);
}

void KvMenuAction::setCommand(const QString& command, const QString& accelCommand,
                              const QString& target, const QString&)
{
    // The accelerator is shown by the menu itself, so the text stays as it is.
    const QString text =
        applyAccel(qtliblayer::qtlStringResource::getCommandString(command.toStdString()),
                   gKeyBindController.getAccelTextFromCommand(accelCommand, target));
    setText(text);
    rebind_(gCommandController.getCommand(command), QString(), target);
    // The entry shows the key bound to its accelerator command in its scope, as the menu bar's
    // entries show theirs; a context menu hides shortcuts unless told otherwise.
    const int key = gKeyBindController.getShortCutValueFromCommand(accelCommand, target);
    setShortcut(key ? QKeySequence(key) : QKeySequence());
    setShortcutVisibleInContextMenu(true);
}

void KvMenuAction::set(KvCommand* command, const QString& argument, const QString& text,
                       const QString&, const QString& target)
{
    setText(text);
    rebind_(command, argument, target);
}

void KvMenuAction::set(const QString& command, const QString& argument, const QString& text,
                       const QString& accel, const QString& target)
{
    set(gCommandController.getCommand(command), argument, text, accel, target);
}

void KvMenuAction::rebind_(KvCommand* command, const QString& argument, const QString& target)
{
    if (m_command)
        m_command->unbindAction(this);
    m_command = command;
    m_argument = argument;
    m_target = target;
    if (m_command)
        m_command->bindAction(this, target);
}

QString KvMenuAction::getCommand() const { return m_command ? m_command->getCommand() : QString(); }

QString KvMenuAction::applyAccel(const QString& text, const QString&) { return text; }

QString KvMenuAction::applyContinuous(const QString& text, bool continuous)
{
    return continuous ? text + QStringLiteral("...") : text;
}

bool KvMenuAction::onTrigger(bool)
{
    if (!m_command)
        return false;
    QWidget* widget = nullptr;
    for (QObject* o = parent(); o && !widget; o = o->parent())
        widget = qobject_cast<QWidget*>(o);
    return m_command->execute(widget, m_argument);
}
