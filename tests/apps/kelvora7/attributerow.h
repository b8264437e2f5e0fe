#pragma once
// The row of an attribute browser (the keyed attributes' or the part's own) whose property
// has the id, an attribute tag or a row's text id; null when there is none or it is hidden.

#include "gui/propertybrowser/qttreepropertybrowser.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

namespace kvprogram {

inline QTreeWidgetItem* attributeRow(QtTreePropertyBrowser* browser, const char* id)
{
    QTreeWidgetItem* row = nullptr;
    const auto& items = browser->browserPrivate()->treeItemToBrowserItem;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it.value()->property()->id().toString() == QLatin1String(id))
            row = it.key();
    return row && !row->isHidden() ? row : nullptr;
}

// The middle of the row's value, where the user clicks to edit it.
inline QPoint attributeValueAt(QtPropertyEditorView* view, QTreeWidgetItem* row)
{
    const int value = view->header()->sectionViewportPosition(1) + view->header()->sectionSize(1) / 2;
    return {value, view->visualItemRect(row).center().y()};
}

} // namespace kvprogram
