#pragma once
// The attribute panel's rows and the file chooser as a person works them through the X server:
// a row brought into view and its value clicked, a path typed into the chooser.

#include "xsteps.h"

#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "views/attributes/attributewidget.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <algorithm>
#include <string>

namespace kvx {

using kvjourney::waitFor;

// The file chooser in front answered as a user answers it: a click into its name field, the
// name there selected with Ctrl+A and the path typed over it, then Return.
inline std::shared_ptr<bool> typePathIntoChooser(const std::string& path)
{
    return kvx::onQuestion<QFileDialog>([path](QFileDialog& chooser) {
        auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        kvx::clickOn(name);
        kvtest::xKeySym('a', 0xffe3);
        kvtest::xType(QString::fromStdString(path));
        // The name's completer list, when it opened, is closed as a user closes it.
        if (waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 500))
            kvtest::xKeySym(0xff1b);
        kvtest::xSettle(200);
        kvtest::xKeySym(0xff0d);
    });
}

// The attribute panel's row of the kind: the tree item, its view and the middle of its value.
struct PanelRow {
    QtPropertyEditorView* view = nullptr;
    QTreeWidgetItem* item = nullptr;
    QPoint value;
};
inline PanelRow panelRow(KvAttributeKind kind)
{
    PanelRow found;
    AttributeWidget* panel = AttributeFloating;
    QtProperty* row = panel ? panel->attributeRow(kind) : nullptr;
    QtTreePropertyBrowser* browser = panel ? panel->attributeBrowser() : nullptr;
    if (!row || !browser || browser->items(row).isEmpty())
        return found;
    found.item = browser->browserPrivate()->browserItemToTreeItem.value(browser->items(row).front());
    if (!found.item || found.item->isHidden())
        return {};
    found.view = browser->editorView();
    const QRect rect = found.view->visualItemRect(found.item);
    // The value column's middle, or a little inside the pane where the column reaches past it.
    const int x = std::min(found.view->header()->sectionViewportPosition(1) + found.view->header()->sectionSize(1) / 2,
                           found.view->viewport()->width() - 12);
    found.value = QPoint(x, rect.center().y());
    return found;
}

// Whether the row can be seen whole in the panel's key pane, as it is drawn.
inline bool rowShown(const PanelRow& row)
{
    if (!row.view || !row.view->isVisible())
        return false;
    // Its whole height in the pane; the columns may reach past the pane's right edge.
    const QRect rect = row.view->visualItemRect(row.item);
    const QRect port = row.view->viewport()->rect();
    return rect.height() > 0 && rect.top() >= port.top() && rect.bottom() <= port.bottom() &&
           rect.left() < port.right();
}

// What stands in the way of the row, for a failure's message.
inline std::string rowState(KvAttributeKind kind)
{
    AttributeWidget* panel = AttributeFloating;
    QtProperty* property = panel ? panel->attributeRow(kind) : nullptr;
    QtTreePropertyBrowser* browser = panel ? panel->attributeBrowser() : nullptr;
    if (!property || !browser)
        return "no row";
    if (browser->items(property).isEmpty())
        return "the row is not in the browser";
    QTreeWidgetItem* item = browser->browserPrivate()->browserItemToTreeItem.value(browser->items(property).front());
    QtPropertyEditorView* view = browser->editorView();
    const QRect rect = view->visualItemRect(item);
    return std::string(item->isHidden() ? "hidden " : "") + (item->parent() && !item->parent()->isExpanded() ? "closed " : "") +
           "at " + std::to_string(rect.top()) + "+" + std::to_string(rect.height()) + " in " +
           std::to_string(view->viewport()->height()) + (view->isVisible() ? "" : " (not visible)");
}

// The row brought into the key pane as a user brings it: its closed groups opened by a click
// on their arrows, the pane's wheel turned until it shows whole.
inline bool bringIntoView(KvAttributeKind kind)
{
    PanelRow row = panelRow(kind);
    if (!row.view)
        return false;
    for (QTreeWidgetItem* up = row.item->parent(); up; up = up->parent())
        if (!up->isExpanded()) {
            row.view->scrollToItem(up);
            const QRect rect = row.view->visualItemRect(up);
            kvx::clickOn(row.view->viewport(), QPoint(rect.left() + row.view->indentation() / 2, rect.center().y()));
            if (!waitFor([&] { return up->isExpanded(); }, 3000))
                return false;
        }
    QWidget* port = row.view->viewport();
    for (int turn = 0; turn < 40 && !rowShown(row = panelRow(kind)); ++turn) {
        if (port->height() <= 0)
            return false;
        const bool below = row.view->visualItemRect(row.item).top() > port->height() / 2;
        kvtest::xMovePointer(port->mapToGlobal(port->rect().center()));
        kvtest::xSettle(30);
        kvtest::xClick(below ? 5 : 4);
        kvtest::xSettle(60);
    }
    return rowShown(panelRow(kind));
}

} // namespace kvx
