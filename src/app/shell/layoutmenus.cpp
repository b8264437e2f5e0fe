/*
 * Rebuilds the save and restore menus from the user layout file names, skipping a menu that is not
 * found. Each menu is cleared first, so repeated calls add no duplicates. The menu manager must
 * exist before the call.
 */
#include "app/shell/layoutmenus.h"

#include "gui/commands/uitexts.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/qtsupport/windowstate.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace {

// "(&n) text", the numbered entries of the layout menus.
QString layoutEntryText(int position, const QString& text)
{
    // The number is filled in before the text is appended, so a "%1" inside a layout name stays as
    // it is.
    return QStringLiteral("(&%1) ").arg(position) + text;
}

} // namespace

void KvFillLayoutMenus()
{
    qtliblayer::qtlMenuManager* menus = qtliblayer::menuManager.get();
    const QStringList names = QtlWindowStateFile::getInstance()->getUsrLayoutFileNames();
    auto shown = [](const QString& name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the last extension is cut: "my.wide.json" shows as "my.wide", while the action
        // still gets the full file name.
        return dot < 0 ? name : name.left(dot);
    };
    if (QMenu* save = menus->findMenuItem(QStringLiteral("MenuItem_SaveLayout"))) {
        save->clear();
        QAction* newLayout = menus->appendAction(save, QStringLiteral("NewLayout"),
                                                 layoutEntryText(0, KvCommandText("NewLayout")),
                                                 QString());
        int added = 0;
        // n is the position in the list, not a count of entries: with the second of three names
        // empty, the entries are numbered 1 and 3, added ends at 2 and the new-layout entry stays
        // enabled.
        for (int n = 1; n <= 3 && n <= names.size(); ++n) {
            const QString& name = names[n - 1];
            if (name.isEmpty())
                continue;
            menus->appendAction(save, QStringLiteral("SaveLayout1"), layoutEntryText(n, shown(name)),
                                name);
            ++added;
        }
        // At most three user layouts.
        if (added == 3)
            newLayout->setEnabled(false);
    }
    if (QMenu* restore = menus->findMenuItem(QStringLiteral("MenuItem_RestoreLayout"))) {
        restore->clear();
        menus->appendAction(restore, QStringLiteral("RestoreLayout0"),
                            layoutEntryText(0, KvCommandText("RestoreLayout0")), QString());
        // Numbered as in the save menu, so a layout has the same number in both.
        for (int n = 1; n <= 3 && n <= names.size(); ++n) {
            const QString& name = names[n - 1];
            if (!name.isEmpty())
                menus->appendAction(restore, QStringLiteral("RestoreLayout1"),
                                    layoutEntryText(n, shown(name)), name);
        }
    }
}
