#pragma once
// The editor's context menu: entries bound to named commands and a title from the UI texts,
// opened at a screen point and kept on the screen. A triggered entry runs its command by
// itself.

#include "gui/tools/safemenu.h"

#include <QList>

class KvMenuAction;

class PopupMenu : public SafeMenu {
    Q_OBJECT
public:
    PopupMenu(const QString& textId, const QString& accel, QWidget* parent = nullptr);
    ~PopupMenu() override;

    void setText(const QString& textId, const QString& accel);
    // The title's text id, not the translated title.
    QString getText() const { return m_textId; }
    void setPosition(const QPoint& pos);

    using QMenu::addAction;
    KvMenuAction* addAction();
    KvMenuAction* addAction(const QIcon& icon, const QString& command,
                            const QString& accelCommand, const QString& target,
                            const QString& extra, bool checkable);
    KvMenuAction* addAction(const QString& command, const QString& accelCommand,
                            const QString& target, const QString& extra, bool checkable);
    KvMenuAction* addAction(const QString& command, const QString& target, const QString& extra,
                            bool checkable);
    KvMenuAction* addAction(const QIcon& icon, const QString& command, const QString& target,
                            const QString& extra, bool checkable);

    const QList<KvMenuAction*>& createdActions() const { return m_actions; }
    // The image that lines up entries without an icon with those that have one.
    static QIcon transparentIcon();

private:
    QList<KvMenuAction*> m_actions;
    QString m_textId;
};
