#include "gui/widgets/toolbutton.h"

#include "gui/commands/command.h"
#include "foundation/qtsupport/stringresource.h"

KvToolButton::KvToolButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setIconSize(QSize(24, 24));
    setFixedSize(24, 24);
    setContentsMargins(0, 0, 0, 0);
    connect(this, &QAbstractButton::clicked, this, &KvToolButton::onClick);
}

KvToolButton::~KvToolButton()
{
    if (m_command)
        m_command->unbindButton(this);
}

void KvToolButton::setCommand(const QString& command, const QString& target)
{
    setCommand(command, command, target);
}

void KvToolButton::setCommand(const QString& command, const QString& accelCommand,
                              const QString& target)
{
    setToolTip(applyShortcut(
        qtliblayer::qtlStringResource::getCommandString(command.toStdString()), accelCommand));
    if (m_command)
        m_command->unbindButton(this);
    m_command = gCommandController.getCommand(command);
    if (m_command)
        m_command->bindButton(this, target);
}

QString KvToolButton::applyShortcut(const QString& text, const QString&) { return text; }

void KvToolButton::onClick(bool)
{
    if (m_command)
        m_command->execute(this, QString());
}
