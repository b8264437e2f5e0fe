/*
 * Turns the main menu's ShowPreview action into the opener of a popup. The preview manager is set
 * up and queried first, then the menu bar is searched for the action, and the popup is filled in
 * display order. The action gives up its shortcut and its command binding before the popup is
 * attached to it.
 */
#include "app/preview/previewmenu.h"

#include "edit/preview/previewmanager.h"
#include "gui/commands/command.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/commands/uitexts.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

void KvSetupPreviewMenu(QMenuBar* menus)
{
    KvPreviewManager* previews = KvPreviewManager::getInstance();
    previews->setup();
    QList<KvPreviewManager::Preview> plugins;
    previews->getPreview(plugins);
    QAction* found = nullptr;
    // Only the direct entries of the top-level menus are searched; an entry in a deeper submenu is
    // not found.
    for (QAction* top : menus->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        for (QAction* a : menu->actions()) {
            if (a->data().value<commandVar>().command == QLatin1String("ShowPreview")) {
                found = a;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found)
        return;
    QWidget* parent = nullptr;
    // Climbs the QObject parents to the nearest widget; parent stays null when there is none.
    for (QObject* o = found->parent(); o && !parent; o = o->parent())
        if (o->isWidgetType())
            parent = static_cast<QWidget*>(o);
    auto* popup = new PopupMenu(QString(), QString(), parent);
    // The key moves to the internal entry below. Qt treats one key on two active actions as
    // ambiguous and triggers neither.
    found->setShortcut(QKeySequence());
    auto keyOf = [](const char* command) {
        const int key = gKeyBindController.getShortCutValueFromCommand(QString::fromLatin1(command),
                                                                      QString());
        return key ? QKeySequence(key) : QKeySequence();
    };
    KvMenuAction* internal = popup->addAction();
    internal->set(QStringLiteral("ShowPreview"), QString(), KvCommandText("ShowPreviewInternal"),
                  QString(), QString());
    internal->setShortcut(keyOf("ShowPreview"));
    internal->setCheckable(true);
    internal->setChecked(gCommandController.getCommand(QStringLiteral("ShowPreview"))->isChecked());
    popup->addSeparator();
    bool external = false;
    // The plug-in's id travels as the command's argument. A product "Foo" at "/p/bar.dll" is
    // listed as "Foo - bar".
    for (const KvPreviewManager::Preview& plugin : std::as_const(plugins)) {
        if (!plugin.isAvailable())
            continue;
        KvMenuAction* entry = popup->addAction();
        entry->set(QStringLiteral("ShowPreviewExternal"), QString::number(plugin.getId()),
                   plugin.getProduct() + QStringLiteral(" - ") + QFileInfo(plugin.getPath()).baseName(),
                   QString(), QString());
        external = true;
    }
    // Without a plug-in entry this would put two separators in a row.
    if (external)
        popup->addSeparator();
    KvMenuAction* settings = popup->addAction();
    settings->set(QStringLiteral("ShowPreviewSetting"), QString(),
                  KvCommandText("ShowPreviewSetting"), QString(), QString());
    settings->setShortcut(keyOf("ShowPreviewSetting"));
    gCommandController.getCommand(QStringLiteral("ShowPreview"))->unbindAction(found);
    found->setMenu(popup);
}
