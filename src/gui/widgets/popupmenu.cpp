/*
 * Builds a menu whose entries are KvMenuAction objects and whose title is looked up by a text id.
 * The addAction() overloads that take a command all end in the one with an icon and two commands,
 * which gets its entry from the plain addAction(). That one puts the entry both in the menu and in
 * the list behind createdActions().
 */
#include "gui/widgets/popupmenu.h"
#include "gui/qtsupport/resourceicon.h"

#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupplacement.h"
#include "foundation/qtsupport/guistring.h"

#include <QStyle>
#include <QStyleFactory>

PopupMenu::PopupMenu(const QString& textId, const QString& accel, QWidget* parent)
    : SafeMenu(parent)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // setStyle() does not take ownership, so the menu is made the style's parent and deletes
        // it.
        fusion->setParent(this);
        setStyle(fusion);
    }
    setStyleSheet(QStringLiteral("QMenu::item { padding-left: 6px; }"));
    setText(textId, accel);
}

PopupMenu::~PopupMenu()
{
    // Drops the pointers only; no action is deleted here.
    m_actions.clear();
}

void PopupMenu::setText(const QString& textId, const QString& accel)
{
    m_textId = textId;
    const QString title = QString::fromStdString(KvGUIStringArgs(textId.toStdString()));
    setTitle(KvMenuAction::applyAccel(title, accel));
}

void PopupMenu::setPosition(const QPoint& pos)
{
    KvPopupPlacement::place(this, pos);
}

QIcon PopupMenu::transparentIcon()
{
    return KvResourceIcon(QStringLiteral(":/qss_icons/rc/transparent.png"));
}

KvMenuAction* PopupMenu::addAction()
{
    auto* action = new KvMenuAction(this);
    // An entry added through QMenu's own overloads skips this method and so does not appear in
    // createdActions().
    QMenu::addAction(action);
    m_actions.append(action);
    return action;
}

KvMenuAction* PopupMenu::addAction(const QIcon& icon, const QString& command,
                                   const QString& accelCommand, const QString& target,
                                   const QString& extra, bool checkable)
{
    KvMenuAction* action = addAction();
    // A checkable entry gets no icon, even if the caller passed one.
    if (checkable)
        action->setCheckable(true);
    else
        action->setIcon(icon);
    action->setCommand(command, accelCommand, target, extra);
    return action;
}

KvMenuAction* PopupMenu::addAction(const QString& command, const QString& accelCommand,
                                   const QString& target, const QString& extra, bool checkable)
{
    return addAction(transparentIcon(), command, accelCommand, target, extra, checkable);
}

// The number of strings decides the meaning: with three, the second is the target; with four, it
// is accelCommand. Here the command serves as both.
KvMenuAction* PopupMenu::addAction(const QString& command, const QString& target,
                                   const QString& extra, bool checkable)
{
    return addAction(command, command, target, extra, checkable);
}

KvMenuAction* PopupMenu::addAction(const QIcon& icon, const QString& command,
                                   const QString& target, const QString& extra, bool checkable)
{
    return addAction(icon, command, command, target, extra, checkable);
}
