/*
 * Carries out the edits made in the tree, the element list, the pages and the image box, and
 * records them for undo. A typical edit takes a snapshot, stops playback, changes the model,
 * rebuilds the tree or list, reloads the preview and takes a second snapshot. The tree items are
 * thrown away and made anew on a rebuild, so the selection is carried over by node pointer or by
 * item text. Undo and redo delete the nodes below the root and paste them back from a snapshot,
 * which is why pages and pointers must let go of nodes first.
 */
#include "views/effecteditor/effecteditordialog.h"

#include "edit/controllers/controller.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/thread/criticalsection.h"
#include "gui/commands/gui.h"
#include "gui/shell/inputbox.h"
#include "gui/widgets/popupmenu.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/project/project.h"
#include "views/effecteditor/effecteditorpages.h"
#include "views/effecteditor/effectelementpages.h"
#include "views/popups/collapsiblebox.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <vector>

namespace {

// The answer counts only when this returns true; on false the caller drops it.
bool askName(const std::string& caption, const std::string& prompt, const std::string& initial,
             std::string* answer)
{
    KvDialogInputBox box;
    return box.KvInputBox(caption, prompt, initial, *answer, nullptr, 255);
}

// Counts the ancestors, so the root has depth 0 and its children depth 1. The node itself must not
// be null.
int depthOf(const KvNode* node)
{
    int depth = 0;
    for (const KvNode* n = node->parent(); n; n = n->parent())
        ++depth;
    return depth;
}

// Accepts null and gives 0, since UpdateTreeButtonState also asks for the parent of the root.
int childCount(const KvNode* node)
{
    int count = 0;
    for (const KvNode* c = node ? node->firstChild() : nullptr; c; c = c->nextSibling())
        ++count;
    return count;
}

} // namespace

// ---- tree

std::string EffectEditorDialog::nodeToItemText(const KvEffectNode* node)
{
    return node->name() + "[" + node->typeName() + "]";
}

// Rebuilds the items from the model. Setting the current item at the end can run
// on_TreeView1_itemSelectionChanged, which then sets m_currentNode from the item chosen here.
void EffectEditorDialog::UpdateTreeView()
{
    // Saves which items are open into the nodes before the items go. This writes through the node
    // pointers in m_itemMap, so whoever deletes nodes must clear the tree before calling here.
    for (auto& [item, node] : m_itemMap)
        if (node)
            node->expanded = item->isExpanded();
    clearTree_();
    m_itemToSelect = nullptr;
    if (m_file && m_file->model().root()) {
        KvEffectRootPart* root = m_file->model().root();
        auto* item = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("root")));
        item->setExpanded(true);
        m_itemMap[item] = root;
        // The root is the fallback; updateTreeViewSub_ replaces it when it meets m_currentNode.
        m_itemToSelect = item;
        updateTreeViewSub_(item, static_cast<KvEffectNode*>(root->firstChild()), 1, 1);
    }
    if (m_itemToSelect)
        m_tree->setCurrentItem(m_itemToSelect);
}

// Walks the siblings in a loop and their children by recursion. Depth and index both count from 1,
// so a child of the root has depth 1. The casts rely on the nodes below the root being
// KvEffectNode objects.
void EffectEditorDialog::updateTreeViewSub_(QTreeWidgetItem* parent, KvEffectNode* node, int depth, int index)
{
    for (; node; node = static_cast<KvEffectNode*>(node->nextSibling()), ++index) {
        std::string text = nodeToItemText(node);
        // Marks nodes beyond the limits of four levels and ten siblings: the eleventh child of a
        // node gets the [X] prefix. UpdateTreeButtonState stops adding at the same limits.
        if (depth > 4 || index > 10)
            text = "[X]" + text;
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(text)));
        item->setExpanded(node->expanded);
        if (node == m_currentNode)
            m_itemToSelect = item;
        m_itemMap[item] = node;
        updateTreeViewSub_(item, static_cast<KvEffectNode*>(node->firstChild()), depth + 1, 1);
    }
}

bool EffectEditorDialog::setSelectItem(const std::string& text)
{
    const QString wanted = QString::fromStdString(text);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->text(0) == wanted) {
            m_tree->setCurrentItem(*it);
            return true;
        }
        (*it)->setSelected(false);
    }
    return false;
}

KvEffectNode* EffectEditorDialog::getNode(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // Goes in tree order from the top, so of several nodes with one name the first shown is
    // returned.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        auto found = m_itemMap.find(*it);
        if (found != m_itemMap.end() && found->second && found->second->name() == name)
            return found->second;
    }
    return nullptr;
}

// Takes over the node behind the current item and refills the list and pages. If the item has no
// node, the former node and behavior stay current and the list is filled from them again.
void EffectEditorDialog::on_TreeView1_itemSelectionChanged()
{
    if (m_treeGuard)
        return;
    // Still held when UpdateAttributeList enters the section again, so the section has to allow a
    // second entry by the same thread.
    KvCriticalSection scope;
    auto found = m_itemMap.find(m_tree->currentItem());
    if (found != m_itemMap.end() && found->second) {
        m_currentNode = found->second;
        m_currentBehavior = m_currentNode->behavior();
        UpdateTreeButtonState();
    }
    UpdateAttributeList();
}

void EffectEditorDialog::UpdateTreeButtonState()
{
    // Everything starts disabled, so with no current node, or one of an unlisted type, the six
    // buttons stay off.
    bool add = false, del = false, rename = false, copy = false, paste = false, duplicate = false;
    if (KvEffectNode* node = m_currentNode) {
        const std::string type = node->typeName();
        if (type == "Root")
            add = paste = true;
        else if (type == "Emitter")
            del = rename = copy = duplicate = true;
        else if (type == "Particle")
            add = rename = paste = true;
        // A child of a node at depth 4 would lie at depth 5, and an eleventh child would exceed
        // the ten siblings; both would carry the [X] mark in the tree.
        const int depth = depthOf(node);
        if (depth > 3 || childCount(node) >= 10)
            add = paste = false;
        // A duplicate becomes a sibling, so here the node's own depth and the number of its
        // parent's children count. An emitter among ten siblings cannot be duplicated.
        if (depth > 4 || childCount(node->parent()) >= 10)
            duplicate = false;
    }
    button("buttonAddEmiter")->setEnabled(add);
    button("buttonDeleteObject")->setEnabled(del);
    button("buttonRename")->setEnabled(rename);
    button("buttonCopy")->setEnabled(copy);
    button("buttonPaste")->setEnabled(paste);
    button("buttonDuplicate")->setEnabled(duplicate);
}

std::string EffectEditorDialog::CurrentNodeType() const
{
    return m_currentNode ? m_currentNode->typeName() : std::string();
}

std::string EffectEditorDialog::GetCurrentObjectName() const
{
    return m_currentNode ? m_currentNode->name() : std::string();
}

// ---- element list and pages

void EffectEditorDialog::UpdateAttributeList()
{
    KvCriticalSection scope;
    for (KvCollapsibleBox* box : m_shownBoxes)
        box->hide();
    m_shownBoxes.clear();
    m_listPage->clear();
    // The root and an empty selection can lead here; without a behavior there are no elements to
    // list.
    if (!m_currentBehavior) {
        m_listBox->hide();
        ParticleCellImageUpdate();
        return;
    }
    const auto& modules = m_currentBehavior->getModules();
    // The rows follow the order of the modules, which lets later code go from a row number
    // straight to a module. Here the boxes of all elements in use are shown; picking a row later
    // narrows this to one box.
    for (KvEffectElementBase* element : modules) {
        m_listPage->addItem(QString::fromStdString(KvGUIStringArgs("EffectFunctionName_" + element->name())));
        const QString key = QString::fromStdString(element->name());
        KvCollapsibleBox* box = findCollapsibleBox(key);
        if (box) {
            box->setVisible(element->inUse);
            box->setEnabled(true);
        }
        // Added for each module whether or not a box was found, because leaving one out would
        // shift the later rows against their boxes.
        m_shownBoxes.append(box);
        setElement(key, element);
    }
    // Without the guard, a report from an early row would make ExpandAttributeListChangeCheck copy
    // the rows not yet set into inUse.
    m_refillGuard = true;
    for (int i = 0; i < static_cast<int>(modules.size()); ++i)
        m_listPage->getItem(i)->setCheckState(modules[i]->inUse ? Qt::Checked : Qt::Unchecked);
    m_listBox->setVisible(m_listPage->getItemCount() > 0);
    ParticleCellImageUpdate();
    m_refillGuard = false;
}

// Carries the ticks of the list over to the modules and shows the box of the selected row alone.
// Returns at once during a refill, when the ticks are not complete.
void EffectEditorDialog::ExpandAttributeListChangeCheck(QObject*)
{
    if (m_refillGuard)
        return;
    KvCriticalSection scope;
    m_selectedRow = m_listPage->getItemIndex();
    // The first element of an emitter cannot be switched off. The list sees the tick come
    // back, so that the next time the row is cleared is a change again.
    if (m_listPage->getItemCount() > 0)
        m_listPage->getItem(0)->setCheckState(Qt::Checked);
    for (KvCollapsibleBox* box : m_shownBoxes)
        if (box)
            box->hide();
    // The row can be -1 when nothing is selected, and then no box is shown.
    if (m_selectedRow >= 0 && m_selectedRow < m_shownBoxes.size() && m_shownBoxes[m_selectedRow]) {
        m_shownBoxes[m_selectedRow]->show();
        m_shownBoxes[m_selectedRow]->setEnabled(true);
    }
    if (m_currentBehavior) {
        const auto& modules = m_currentBehavior->getModules();
        // Runs after the selected box was enabled, so the box of an unticked element ends up
        // visible but disabled. Selecting row 3 without its tick shows box 3 greyed out and sets
        // inUse of module 3 to false.
        for (int i = 0; i < m_listPage->getItemCount() && i < static_cast<int>(modules.size()); ++i) {
            const bool on = m_listPage->getItem(i)->checkState() == Qt::Checked;
            modules[i]->inUse = on;
            if (!on && i < m_shownBoxes.size() && m_shownBoxes[i])
                m_shownBoxes[i]->setEnabled(false);
        }
    }
    reloadProc();
    on_btnStop_clicked();
}

// The selected row is part of the snapshot, so even a plain change of row is put between the two
// undo calls.
void EffectEditorDialog::onAttributeListSelectionChanged(int)
{
    addUndoBufferBefore();
    on_btnStop_clicked();
    ExpandAttributeListChangeCheck(nullptr);
    addUndoBufferAfter();
}

void EffectEditorDialog::onAttributeListItemCheckStateChanged(int)
{
    addUndoBufferBefore();
    ExpandAttributeListChangeCheck(nullptr);
    addUndoBufferAfter();
}

// A control with the focus reports its value when its page hides, which happens while nodes
// are replaced: the pages must not hold the elements of deleted nodes by then.
void EffectEditorDialog::detachPages_()
{
    // A box has its page as its first widget. The as_const keeps the loop from making a deep copy
    // of the shared QMap.
    for (KvCollapsibleBox* box : std::as_const(m_boxes))
        if (auto* page = box ? dynamic_cast<IEffectElementAccessor*>(box->getWidget(0)) : nullptr)
            page->setElement(nullptr);
}

KvCollapsibleBox* EffectEditorDialog::findCollapsibleBox(const QString& key) const
{
    return m_boxes.value(key, nullptr);
}

void EffectEditorDialog::setElement(const QString& key, KvEffectElementBase* element)
{
    KvCollapsibleBox* box = findCollapsibleBox(key);
    auto* page = box ? dynamic_cast<IEffectElementAccessor*>(box->getWidget(0)) : nullptr;
    // An element whose key has no box, or whose box holds no page, is left out of the display
    // without an error.
    if (!page)
        return;
    // The page is given its element first, because applyElement takes no argument and has to work
    // from the one set.
    page->setElement(element);
    page->applyElement();
}

KvEffectElementBase* EffectEditorDialog::getElement(const QString& key) const
{
    KvCollapsibleBox* box = findCollapsibleBox(key);
    auto* page = box ? dynamic_cast<IEffectElementAccessor*>(box->getWidget(0)) : nullptr;
    return page ? page->getElement() : nullptr;
}

void EffectEditorDialog::onCollapsed(bool)
{
    // The list needs one entry per child. QSplitter takes a zero as collapsed for a child that may
    // collapse, and as the minimum size for one that may not.
    QList<int> sizes;
    for (int i = 0; i < m_boxSplitter->count(); ++i)
        sizes.append(0);
    m_boxSplitter->setSizes(sizes);
}

// The key finds the page and the index tells the page which control is meant; the page itself
// writes the two values into the element.
void EffectEditorDialog::onElementValueChanged(const QString& key, int index, double left, double right)
{
    if (m_elementEditing)
        return;
    KvCollapsibleBox* box = findCollapsibleBox(key);
    auto* page = box ? dynamic_cast<EffectEditorPageElement*>(box->getWidget(0)) : nullptr;
    KvEffectElementBase* element = page ? page->getElement() : nullptr;
    // A page let go of its element while its node is replaced: nothing to write to.
    if (!element)
        return;
    m_elementEditing = true;
    addUndoBufferBefore();
    page->writeControl(*element, index, left, right);
    addUndoBufferAfter();
    m_elementEditing = false;
    // While the controls are being filled, the value still reaches the element, but the undo calls
    // did nothing and the preview is left alone.
    if (m_populating)
        return;
    on_btnStop_clicked();
    reloadProc();
}

// ---- image page

void EffectEditorDialog::ParticleCellImageUpdate()
{
    const std::string type = CurrentNodeType();
    if (type.empty() || type == "Root") {
        m_imageBox->hide();
        return;
    }
    // The picture box is for emitters, so a particle hides it here, just as the root and an empty
    // selection do above.
    m_imageBox->setVisible(type == "Emitter");
    update();
    if (m_currentBehavior) {
        // Showing the stored blend type is not an edit, so the page must not report it to
        // onImageBlendChanged.
        const QSignalBlocker block(m_imagePage);
        m_imagePage->setBlendIndex(m_currentBehavior->blendType);
    }
}

// Runs the cell picker as one undo step. Without a picker or an open project the cell stays null,
// which onCellSelectorClose ignores, so nothing changes.
void EffectEditorDialog::onImageClicked()
{
    KvCriticalSection scope;
    addUndoBufferBefore();
    // The before state is already taken. Undo stays off while the picker is open, so nothing that
    // happens meanwhile can close the step early.
    m_undoEnabled = false;
    const KvCellPathPropertyEdit::CellPicker& picker = KvCellPathPropertyEdit::cellPicker();
    KvProject* project = gController.getProject();
    KvCell* chosen = nullptr;
    if (picker && project)
        chosen = picker(this, m_currentBehavior ? m_currentBehavior->refCell() : nullptr,
                        &project->settings().cellTags);
    onCellSelectorClose(chosen);
    // Has to come before addUndoBufferAfter, which returns at once while undo is off and would
    // leave the step open.
    m_undoEnabled = true;
    addUndoBufferAfter();
}

void EffectEditorDialog::onCellSelectorClose(KvCell* cell)
{
    if (!cell || !m_currentBehavior)
        return;
    // The names are stored beside the pointer because onImagePaint finds the cell again through
    // them. A cell without a map leaves the map name empty, and the picture is then black.
    m_currentBehavior->setRefCell(cell);
    m_currentBehavior->cellName = cell->name();
    m_currentBehavior->cellMapName = cell->getSrcMap() ? cell->getSrcMap()->filePath : std::string();
    reloadProc();
    on_btnStop_clicked();
    ParticleCellImageUpdate();
}

// Paints the cell of the current emitter, centred and scaled by its longer side. Painting also
// changes the model, as the cell reference is set again from the stored names. Without a map the
// reference is left alone.
void EffectEditorDialog::onImagePaint(QPainter& painter, const QRect& rect)
{
    const QColor black(0, 0, 0, 255);
    if (!m_currentNode) {
        painter.fillRect(rect, black);
        return;
    }
    if (!m_currentBehavior)
        return;
    KvProject* project = gController.getProject();
    const auto* map = project && !m_currentBehavior->cellMapName.empty()
                          ? dynamic_cast<const KvCellMap*>(project->getResource(m_currentBehavior->cellMapName))
                          : nullptr;
    if (!map) {
        painter.fillRect(rect, black);
        return;
    }
    // The picture renews the cell from the names: a cell gone from its map lets go of it.
    KvCell* cell = map->findCellByName(m_currentBehavior->cellName);
    m_currentBehavior->setRefCell(cell);
    painter.fillRect(rect, black);
    const QImage* image = cell ? cell->getSrcMapImageBitmapComponent() : nullptr;
    if (!cell || !image)
        return;
    // An empty cell stops here, before its size is used as a divisor.
    const int w = cell->size.x, h = cell->size.y;
    if (w <= 0 || h <= 0)
        return;
    // A cell of 200 by 100 in a square of 100 gets scale 0.5, so it is drawn 100 by 50 at x 0 and
    // y 25. A square cell goes by the height.
    const float s = w > h ? static_cast<float>(rect.width()) / static_cast<float>(w)
                          : static_cast<float>(rect.height()) / static_cast<float>(h);
    const float dw = s * static_cast<float>(w), dh = s * static_cast<float>(h);
    // The offsets are counted from the origin and not from the corner of rect, so rect is taken to
    // start at 0, 0.
    const QRectF target(static_cast<int>((static_cast<float>(rect.width()) - dw) * 0.5f),
                        static_cast<int>((static_cast<float>(rect.height()) - dh) * 0.5f), static_cast<int>(dw),
                        static_cast<int>(dh));
    painter.drawImage(target, *image, QRectF(cell->pos.x, cell->pos.y, w, h));
}

void EffectEditorDialog::onImageBlendChanged(int)
{
    // A refill of the list is not a choice by the user, so it must not start an undo step.
    if (m_refillGuard)
        return;
    addUndoBufferBefore();
    const int index = m_imagePage->getBlendIndex();
    if (m_currentBehavior && m_currentBehavior->blendType != index)
        m_currentBehavior->blendType = index;
    addUndoBufferAfter();
}

// ---- node editing

void EffectEditorDialog::AddEmitterToTree()
{
    addUndoBufferBefore();
    on_btnStop_clicked();
    if (KvEffectNode* current = m_currentNode) {
        if (current->typeName() == "Emitter" || !addEmitterCheck(current))
            return;
        KvEffectEmitterPart* emitter = KvEffectModelController::AddEmmiterNode(current);
        // The model's node list has to be renewed before the tree is built and the new emitter can
        // be selected by its text.
        m_file->model().updateNodeList();
        UpdateTreeView();
        if (emitter && !emitter->name().empty())
            setSelectItem(nodeToItemText(emitter));
        // Called directly so that the node, the buttons and the list follow the new item even if
        // the tree sent no signal.
        on_TreeView1_itemSelectionChanged();
    }
    UpdateTreeView();
    addUndoBufferAfter();
}

void EffectEditorDialog::DeleteObjectFromTree()
{
    addUndoBufferBefore();
    on_btnStop_clicked();
    KvCriticalSection scope;
    QThread::msleep(30);
    // A root or a particle cannot be deleted by itself; a particle goes when a node above it does.
    if (m_currentNode && m_currentNode->typeName() != "Root" && m_currentNode->typeName() != "Particle") {
        // Comes before del, because a focused control may still report a value while its page is
        // being hidden.
        detachPages_();
        m_currentNode->del();
        m_currentNode = nullptr;
        if (m_file)
            m_file->model().updateNodeList();
    }
    // The behavior belonged to the deleted node, so it is dropped before the preview and the list
    // are renewed.
    m_currentBehavior = nullptr;
    reloadProc();
    // UpdateTreeView begins by writing to the nodes behind the old items, and one of them no
    // longer exists.
    clearTree_();
    UpdateTreeView();
    UpdateAttributeList();
    ParticleCellImageUpdate();
    addUndoBufferAfter();
}

void EffectEditorDialog::RenameObjectByTree()
{
    if (!m_currentNode || m_currentNode->typeName().empty() || m_currentNode->typeName() == "Root")
        return;
    std::string answer;
    if (!askName(KvGUIStringArgs("InputNameDlg"), KvGUIStringArgs("InputNameDlgDesc"), m_currentNode->name(),
                 &answer))
        return;
    // An empty or unchanged name ends here, as does a cancelled dialog above, before an undo step
    // has been opened.
    if (answer.empty() || answer == m_currentNode->name())
        return;
    addUndoBufferBefore();
    on_btnStop_clicked();
    m_currentNode->setName(answer);
    UpdateTreeView();
    addUndoBufferAfter();
}

void EffectEditorDialog::CopyObjectFromTree()
{
    if (!m_currentNode || m_currentNode->typeName() != "Emitter")
        return;
    m_copy = std::make_unique<COPYDATA>();
    copyEffectNodeData(m_copy.get(), m_currentNode);
}

// Common end of Paste and Duplicate: inserts the data below the parent, selects the new emitter
// and reloads the preview. The data stays with the caller.
void EffectEditorDialog::pasteUnder_(const COPYDATA* data, KvEffectNode* parent)
{
    KvCriticalSection scope;
    // Asks for unique names, because selection and lookup go by name and take the first match.
    KvEffectNode* emitter = KvPasteCopyData(data, parent, m_file->model(), KvCopyNaming::unique);
    ParticleCellImageUpdate();
    UpdateAttributeList();
    UpdateTreeView();
    if (emitter && !emitter->name().empty())
        setSelectItem(nodeToItemText(emitter));
    on_TreeView1_itemSelectionChanged();
    reloadProc();
    on_btnStop_clicked();
}

void EffectEditorDialog::PasteObjectFromTree()
{
    addUndoBufferBefore();
    if (!m_copy)
        return;
    if (KvEffectNode* current = m_currentNode) {
        if (current->typeName() == "Emitter" || !addEmitterCheck(current))
            return;
        pasteUnder_(m_copy.get(), current);
    }
    addUndoBufferAfter();
}

void EffectEditorDialog::DuplicateObjectFromTree()
{
    addUndoBufferBefore();
    if (!m_currentNode || m_currentNode->typeName() != "Emitter") {
        addUndoBufferAfter();
        return;
    }
    // The copy goes below the parent of the current emitter, beside the original and not inside
    // it.
    auto* parent = static_cast<KvEffectNode*>(m_currentNode->parent());
    if (!addEmitterCheck(parent))
        return;
    m_duplicate = std::make_unique<COPYDATA>();
    copyEffectNodeData(m_duplicate.get(), m_currentNode);
    pasteUnder_(m_duplicate.get(), parent);
    addUndoBufferAfter();
}

// Looks the recorded node up by name, compares the inUse flags element by element as far as both
// lists reach, and then goes on to the recorded children. Parameter values are not compared.
bool EffectEditorDialog::commandChangeCheck(const COPYDATA* data) const
{
    KvEffectNode* node = getNode(data->nodeName);
    if (!node)
        return false;
    if (KvEffectBehavior* b = node->behavior()) {
        const auto& modules = b->getModules();
        for (size_t i = 0; i < modules.size() && i < data->elements.size(); ++i)
            if (modules[i]->inUse != data->elements[i]->inUse)
                return false;
    }
    for (const COPYDATA* child : data->children)
        if (!commandChangeCheck(child))
            return false;
    return true;
}

void EffectEditorDialog::copyDataClear()
{
    m_copy.reset();
    m_duplicate.reset();
}

void EffectEditorDialog::on_TreeView1_customContextMenuRequested(const QPoint& pos)
{
    const QPoint global = m_tree->mapToGlobal(pos);
    // The menu entries take their state from the buttons, so the rules in UpdateTreeButtonState
    // hold for both.
    KvGUI::SetCommandEnabled("EffectEditorAddEmiter", button("buttonAddEmiter")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorCopy", button("buttonCopy")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorPaste", button("buttonPaste")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorDuplicate", button("buttonDuplicate")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorDeleteObject", button("buttonDeleteObject")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorRename", button("buttonRename")->isEnabled(), false);
    PopupMenu menu(QStringLiteral("EffectEditorTreeContextMenu"), QString(), this);
    menu.addAction(QStringLiteral("EffectEditorAddEmiter"), QString(), QStringLiteral("E"), false);
    menu.addAction(QStringLiteral("EffectEditorCopy"), QString(), QStringLiteral("C"), false);
    menu.addAction(QStringLiteral("EffectEditorPaste"), QString(), QStringLiteral("P"), false);
    menu.addAction(QStringLiteral("EffectEditorDuplicate"), QString(), QStringLiteral("U"), false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("EffectEditorDeleteObject"), QString(), QStringLiteral("D"), false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("EffectEditorRename"), QString(), QStringLiteral("R"), false);
    menu.setPosition(global);
    menu.exec();
}

// ---- undo

void EffectEditorDialog::addUndoBufferBefore()
{
    // Taking no snapshot while one is pending lets edits nest: the first state is kept and later
    // calls fall through.
    if (!m_undoEnabled || m_populating || m_beforePending)
        return;
    m_pending = std::make_unique<UndoRecord>();
    getUndoData(&m_pending->before);
    m_beforePending = true;
}

// Closes the pending step. In nested edits the first After to get here stores the step, and the
// outer one then finds nothing pending.
void EffectEditorDialog::addUndoBufferAfter()
{
    if (!m_undoEnabled || m_populating || !m_beforePending)
        return;
    getUndoData(&m_pending->after);
    // A step that changed nothing is dropped, and the steps that could be redone remain.
    if (isEqualUndoStep(m_pending->before, m_pending->after)) {
        m_pending.reset();
    } else {
        // A new edit cuts off the undone steps. With five steps and position 3, two are dropped,
        // the new one becomes the fourth and the position is 4.
        m_history.resize(static_cast<size_t>(m_position));
        m_history.push_back(std::move(m_pending));
        m_position = static_cast<int>(m_history.size());
        updateToolBar();
    }
    m_beforePending = false;
}

// Collects depth first, a parent ahead of its children: a root with A, its child A1, and B gives
// root, A, A1, B. Either output may be null when it is not wanted.
void EffectEditorDialog::collectItems_(QTreeWidgetItem* item, std::vector<std::string>* texts,
                                       std::vector<bool>* expanded) const
{
    if (texts)
        texts->push_back(item->text(0).toStdString());
    if (expanded)
        expanded->push_back(item->isExpanded());
    for (int i = 0; i < item->childCount(); ++i)
        collectItems_(item->child(i), texts, expanded);
}

// Goes through the items in the same order as collectItems_, so a flag meets the item it was read
// from, provided the tree has the same shape.
void EffectEditorDialog::setExpanded_(QTreeWidgetItem* item, const std::vector<bool>& flags, size_t* position)
{
    if (*position < flags.size())
        item->setExpanded(flags[*position]);
    // Moves on even past the end of the flags; surplus items keep the state they have.
    ++*position;
    for (int i = 0; i < item->childCount(); ++i)
        setExpanded_(item->child(i), flags, position);
}

// Combines the model's data with what the window shows: the current item, the open items and the
// element row. It reads the tree widget, so the tree has to be up to date when a step is closed.
void EffectEditorDialog::getUndoData(EFFECTUNDODATA* data)
{
    if (!m_undoEnabled || !m_file)
        return;
    fillUndoData(data, m_file->model());
    if (QTreeWidgetItem* current = m_tree->currentItem())
        data->currentItemText = current->text(0).toStdString();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        collectItems_(m_tree->topLevelItem(i), &data->itemTexts, &data->expanded);
    data->elementRow = m_listPage->getItemIndex();
}

// Brings the window and the model to a recorded state by replacing the nodes below the root. The
// order matters: compare with the old tree, release the nodes, delete, paste, rebuild the tree,
// then restore selection, open items and element row.
void EffectEditorDialog::setUndoData(EFFECTUNDODATA* data)
{
    if (!m_undoEnabled || !m_file)
        return;
    // Off for the whole replay, as the handlers called below would otherwise record steps of their
    // own.
    m_undoEnabled = false;
    KvCriticalSection scope;
    on_btnStop_clicked();
    std::vector<std::string> texts;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        collectItems_(m_tree->topLevelItem(i), &texts, nullptr);
    const QTreeWidgetItem* current = m_tree->currentItem();
    const std::string currentText = current ? current->text(0).toStdString() : std::string();
    QScrollBar* bar = m_pageScroll->verticalScrollBar();
    const int scroll = bar ? bar->value() : -1;
    // The scroll position is kept only if the tree, the current item, the element row and the
    // switched-on elements all match. This has to be worked out now, since commandChangeCheck
    // looks the nodes up in the old tree.
    bool keepScroll = texts == data->itemTexts && currentText == data->currentItemText &&
                      m_listPage->getItemIndex() == data->elementRow;
    for (const COPYDATA* child : data->nodeData.children)
        keepScroll = keepScroll && commandChangeCheck(child);

    KvEffectModel& model = m_file->model();
    model.isLockRandSeed = data->isLockRandSeed;
    model.lockRandSeed = static_cast<int>(data->lockRandSeed);
    model.layoutScaleX = data->layoutScaleX;
    model.layoutScaleY = data->layoutScaleY;
    {
        // The signal is held back and chkSeedLockChange is called once by hand instead.
        const QSignalBlocker block(m_seedLock);
        m_seedLock->setChecked(data->isLockRandSeed);
    }
    chkSeedLockChange(nullptr);
    UpdateRandamSeedPanel(data->lockRandSeed);
    // Putting the recorded scale into the sliders must not count as an edit.
    m_populating = true;
    m_scaleX->setValue(data->layoutScaleX);
    m_scaleY->setValue(data->layoutScaleY);
    m_populating = false;

    // Every node below the root goes; a current node among them goes with it.
    KvEffectRootPart* root = model.root();
    // The root itself is kept, so a selection on it remains valid.
    if (m_currentNode && m_currentNode != root) {
        m_currentNode = nullptr;
        m_currentBehavior = nullptr;
        UpdateTreeButtonState();
    }
    detachPages_();
    // Ends because del takes a node out of its parent, which makes the next sibling the first
    // child.
    while (root && root->firstChild())
        root->firstChild()->del();
    clearTree_();
    m_tree->clearSelection();
    // Uses the stored names and not unique ones: the recorded item text, and the names in other
    // steps, must still find these nodes.
    for (const COPYDATA* child : data->nodeData.children)
        KvPasteCopyData(child, root, model, KvCopyNaming::stored);
    model.updateNodeList();

    UpdateTreeView();
    if (!data->currentItemText.empty())
        setSelectItem(data->currentItemText);
    on_TreeView1_itemSelectionChanged();
    // One counter runs through all top-level items, as the flags were collected into a single
    // list.
    size_t position = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        setExpanded_(m_tree->topLevelItem(i), data->expanded, &position);
    UpdateAttributeList();
    m_listPage->setItemIndex(data->elementRow);
    // With a row selected, this narrows the boxes to that row's. With -1 the boxes of all elements
    // in use stay as UpdateAttributeList showed them.
    if (data->elementRow != -1)
        ExpandAttributeListChangeCheck(nullptr);
    if (keepScroll && bar && scroll != -1)
        bar->setValue(scroll);
    ParticleCellImageUpdate();
    reloadProc();
    m_undoEnabled = true;
}

// Steps back first, because the step to undo lies just below the position. At position 0 only the
// tool bar is renewed.
void EffectEditorDialog::Undo()
{
    if (m_position > 0) {
        --m_position;
        setUndoData(&m_history[static_cast<size_t>(m_position)]->before);
    }
    updateToolBar();
}

// The mirror of Undo: the step at the position is applied first and the position moves on
// afterwards.
void EffectEditorDialog::Redo()
{
    if (m_position < static_cast<int>(m_history.size())) {
        setUndoData(&m_history[static_cast<size_t>(m_position)]->after);
        ++m_position;
    }
    updateToolBar();
}
