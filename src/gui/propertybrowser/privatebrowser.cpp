/*
 * Builds the tree views behind the panel's two browsers and copies a property's current state into
 * the columns of its row. The init functions set up the view and its header; the updateItem
 * functions find the property through treeItemToBrowserItem and write its texts, icons and enabled
 * state into the item. The attribute browser also keeps a key check mark per row and sums it up on
 * the parent. A row's enabled state depends on its parent's item, so a parent has to be refreshed
 * before its children.
 */
#include "gui/propertybrowser/privatebrowser.h"

#include "foundation/log/assert.h"
#include "foundation/qtsupport/guistring.h"

#include <QHBoxLayout>
#include <QHeaderView>

namespace {
QString uiText(const char* id)
{
    return QString::fromStdString(KvGUIStringArgs(id));
}

// Column 2 of a row summarising its children's key check states.
void summariseChecks(QTreeWidgetItem* row)
{
    // Of three children, three checked give a full mark, two a partial one and none an empty one.
    // A row without children counts as fully checked.
    const int count = row->childCount();
    int checked = 0;
    for (int i = 0; i < count; ++i) {
        if (row->child(i)->checkState(2) == Qt::Checked)
            ++checked;
    }
    Qt::CheckState state = Qt::Unchecked;
    if (count == 0 || checked == count)
        state = Qt::Checked;
    else if (checked > 0)
        state = Qt::PartiallyChecked;
    row->setCheckState(2, state);
}

// A row is enabled when its property is enabled and its parent row is too; a top-level row depends
// on its property alone. The parent's item flags are read rather than its property, so a disabled
// ancestor carries down.
void applyEnabled(const QtTreePropertyBrowserPrivate& d, QtProperty* property,
                  QTreeWidgetItem* item)
{
    const bool wasEnabled = item->flags() & Qt::ItemIsEnabled;
    bool isEnabled = false;
    if (property->isEnabled()) {
        QTreeWidgetItem* parent = item->parent();
        isEnabled = !parent || (parent->flags() & Qt::ItemIsEnabled);
    }
    if (wasEnabled == isEnabled)
        return;
    if (isEnabled)
        d.enableItem(item);
    else
        d.disableItem(item);
}
} // namespace

void partPrivateBrowser::init(QWidget* parent)
{
    QtTreePropertyBrowserPrivate::init(parent);
    editorView->clear();
    editorView->setIconSize(QSize(100, 18));
    editorView->setHeaderLabels({uiText("AttributeViewExpanderPartInfo"), uiText("Value")});
    editorView->setAlternatingRowColors(true);
    // The names take the room they need, the values what is left: a narrow panel would cut
    // both in half.
    QHeaderView* header = editorView->header();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
}

void partPrivateBrowser::updateItem(QTreeWidgetItem* item)
{
    QtProperty* property = treeItemToBrowserItem.value(item)->property();
    if (property->hasValue()) {
        // The value text stands in when the manager supplies no display text.
        const QString display = property->displayText();
        item->setText(1, display.isEmpty() ? property->valueText() : display);
        item->setIcon(1, property->valueIcon());
    }
    // This has to follow the value branch because it overrides it: the name icon replaces the
    // value icon, and the name column is left blank.
    QtAbstractPropertyManager* manager = property->propertyManager();
    if (manager->hasNameIcon()) {
        item->setIcon(1, manager->nameIcon(property));
        item->setText(0, QString());
        item->setText(1, property->valueText());
    } else {
        item->setText(0, property->propertyName());
    }
    applyEnabled(*this, property, item);
}

void attributePrivateBrowser::init(QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    editorView = new QtPropertyEditorView(parent);
    editorView->setEditorPrivate(this);
    layout->addWidget(editorView);
    parent->setFocusProxy(editorView);

    editorView->setColumnCount(4);
    editorView->setColumnWidth(0, 60);
    editorView->setIconSize(QSize(100, 18));
    editorView->setHeaderLabels(
        {uiText("Attribute"), uiText("Value"), uiText("Key"), uiText("Interpolation")});
    editorView->setAlternatingRowColors(true);

    QHeaderView* header = editorView->header();
    // swapSections takes visual positions. The order 0,1,2,3 becomes 2,1,0,3 and then 2,0,1,3, so
    // the panel shows key, attribute, value, interpolation. Item code goes on using the logical
    // column numbers, which do not move.
    header->swapSections(0, 2);
    header->swapSections(2, 1);
    editorView->setEditTriggers(QAbstractItemView::EditKeyPressed);

    keyDelegate = new KvAttributeKeyEditorDelegate(parent);
    keyDelegate->setEditorPrivate(this);
    // Both pointers name one object; keyDelegate keeps the derived type, which gives access to
    // moveRow.
    editorDelegate = keyDelegate;
    editorView->setItemDelegate(keyDelegate);

    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    editorView->setColumnWidth(3, 80);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);

    expandIcon = drawIndicatorIcon(browser->palette(), browser->style());
    connectView();
}

QtProperty* attributePrivateBrowser::getProperty(QTreeWidgetItem* item) const
{
    QtBrowserItem* browserItem = treeItemToBrowserItem.value(item);
    KV_ASSERT(browserItem);
    return browserItem->property();
}

void attributePrivateBrowser::updateItem(QTreeWidgetItem* item)
{
    QtProperty* property = treeItemToBrowserItem.value(item)->property();
    QtAbstractPropertyManager* manager = property->propertyManager();
    const QString typeName = manager->propertyTypeName();
    // Spacer rows carry no content.
    if (typeName == QLatin1String("Space"))
        return;

    item->setHidden(!property->isVisible());

    if (property->hasValue()) {
        fillValueColumn(item, property);
    } else if (markWithoutValue && !editorView->rootIsDecorated()) {
        // A decorated root draws its own expanders, so the icon is set only when the root has
        // none.
        item->setIcon(0, expandIcon);
    } else {
        item->setIcon(0, QIcon());
    }

    // Without a panel this local object answers with kind -1 and an empty text, so the calls below
    // need no null checks.
    IKvAttributeRowInfo builtin;
    IKvAttributeRowInfo& info = rowInfo_ ? *rowInfo_ : builtin;
    item->setText(0, property->propertyName());
    item->setData(0, Qt::UserRole, info.getAttributeKind(property));

    // The row's own mark must be set before the parent is summarised, because the parent counts
    // it. On a group row the summary of the children replaces the mark set here.
    item->setCheckState(2, property->isChecked() ? Qt::Checked : Qt::Unchecked);
    if (typeName == QLatin1String("GroupProperty"))
        summariseChecks(item);
    else if (QTreeWidgetItem* parent = item->parent())
        summariseChecks(parent);

    item->setText(3, property->curveParamEnable() ? info.getInterporateText(property) : QString());

    applyEnabled(*this, property, item);
}
