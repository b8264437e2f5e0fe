/*
 * Edits a private copy of a sequence pack in three panes: the sequences, the items of the current
 * sequence, and the open project's animations that items can refer to. SetSequencePack() fills
 * m_working with copies, and the handlers change those copies and then refresh the rows that show
 * them. A new current sequence reloads the fields and the item list, which in turn updates the
 * item buttons. Nothing reaches the project until KvRunSequenceEditor() passes the result of
 * GetSequenceList() to the model controller after OK, while the dialog that owns the copies is
 * still alive.
 */
#include "app/tools/sequenceeditordialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/message/localizedstrings.h"
#include "model/project/project.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

const char kContext[] = "SequenceEditorDialog";

QString text(const char* id) { return kvtools::formText(kContext, id); }

QPushButton* makeButton(QWidget* parent, const char* name, const char* id)
{
    auto* button = new QPushButton(text(id), parent);
    button->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing whichever button happens to have focus or come first; buildForm_()
    // makes OK the default instead.
    button->setAutoDefault(false);
    return button;
}

// Fewer than two headers give a one-column tree with expanders and no header, as for the
// animations. Otherwise the result is a flat table, and the code below expects three headers.
QTreeWidget* makeList(QWidget* parent, const char* name, const std::vector<const char*>& headers)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(headers.size() < 2);
    list->setAllColumnsShowFocus(true);
    if (headers.size() < 2) {
        list->setColumnCount(1);
        list->setHeaderHidden(true);
        list->header()->setStretchLastSection(true);
        return list;
    }
    list->setIndentation(0);
    list->setColumnCount(static_cast<int>(headers.size()));
    QStringList labels;
    for (const char* id : headers)
        labels << text(id);
    list->setHeaderLabels(labels);
    // The columns must exist before their resize modes are set. The middle one takes the spare
    // width, so stretching the last section is turned off.
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    return list;
}

// Orders go first, ascending; sequences without one follow by name. Stable, so equal
// orders keep the pack's name order.
bool sortsBefore(const KvSequence* a, const KvSequence* b)
{
    // Orders 3, 0 (named b), 1 and 0 (named a) come out as 1, 3, a, b. An order of zero or less
    // counts as none. Two equal positive orders give false both ways, which is what a stable sort
    // needs to leave them in place.
    if (a->order() > 0)
        return b->order() <= 0 || b->order() > a->order();
    return b->order() <= 0 && a->name() < b->name();
}

// Suspends a list's drawing while it is refilled.
class UpdatesOff {
public:
    explicit UpdatesOff(QWidget* widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    // Turns drawing on whatever the state was before, so two of these must not be nested on one
    // widget.
    ~UpdatesOff() { m_widget->setUpdatesEnabled(true); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget* m_widget;
};

} // namespace

// ---- rows

SequenceEditorDialog::SeqItem::SeqItem(KvSequence* s, const QIcon& icon) : sequence(s), m_icon(icon)
{
    refresh();
}

// A row does not watch its sequence, so code that changes the index, name or type, or swaps the
// pointer, has to call this afterwards.
void SequenceEditorDialog::SeqItem::refresh()
{
    setText(0, QString::number(sequence->index));
    setText(1, QString::fromStdString(sequence->name()));
    setIcon(1, m_icon);
    setText(2, QString::fromStdString(KvToLocalizedString(sequence->type)));
}

SequenceEditorDialog::ItemItem::ItemItem(const KvSequenceItem& i, const QIcon& packIcon,
                                         const QIcon& animeIcon)
    : item(i)
{
    // The row holds its own copy of the item. A change to it reaches the sequence through
    // RefreshSequenceItemList().
    setIcon(0, packIcon);
    setIcon(1, animeIcon);
    refresh();
}

void SequenceEditorDialog::ItemItem::refresh()
{
    setText(0, QString::fromStdString(item.refAnimePack));
    setText(1, QString::fromStdString(item.refAnime));
    setText(2, QString::number(item.repeatCount));
}

SequenceEditorDialog::AnimItem::AnimItem(KvAnimePack* p, KvAnimation* a, const QIcon& icon)
    : pack(p), animation(a)
{
    // A null animation marks a pack row, which shows the pack's name. chosenAnimRow_() and
    // SetRefAnimation() rely on that mark.
    setText(0, QString::fromStdString(a ? a->name() : p->name()));
    setIcon(0, icon);
}

// ---- the dialog

SequenceEditorDialog::SequenceEditorDialog(QWidget* parent)
    : QDialog(parent), m_packIcon(KvResourceIcon(QStringLiteral(":/ProjectTreeUI/TreeIcon16_AnimePack"))),
      m_animeIcon(KvResourceIcon(QStringLiteral(":/ProjectTreeUI/TreeIcon16_Animation"))),
      m_sequenceIcon(KvResourceIcon(QStringLiteral(":/ProjectTreeUI/TreeIcon16_Sequence")))
{
    // The slots are connected last: the children have to exist and be named by then, and no
    // handler can run on a half-built form.
    buildForm_();
    UpdateComboBoxSeqType();
    QMetaObject::connectSlotsByName(this);
}

void SequenceEditorDialog::buildForm_()
{
    setObjectName(QLatin1String(kContext));
    setWindowTitle(text("SequenceEditorDialogTitle"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1024, 480);
    auto* layout = new QVBoxLayout(this);
    auto* outer = new QSplitter(Qt::Horizontal, this);
    outer->setChildrenCollapsible(false);
    layout->addWidget(outer);

    auto* seqBox = new QGroupBox(text("Seq"), outer);
    seqBox->setObjectName(QStringLiteral("GroupBoxSeq"));
    auto* seqLayout = new QVBoxLayout(seqBox);
    m_seqList = makeList(seqBox, "ListBoxSeq", {"SeqIndex", "SeqName", "SeqType"});
    seqLayout->addWidget(m_seqList);
    auto* seqButtons = new QHBoxLayout;
    m_addSeq = makeButton(seqBox, "ButtonAddSeq", "Add");
    m_removeSeq = makeButton(seqBox, "ButtonRemoveSeq", "Delete");
    m_moveUpSeq = makeButton(seqBox, "ButtonMoveUpSeq", "MoveUp");
    m_moveDownSeq = makeButton(seqBox, "ButtonMoveDownSeq", "MoveDown");
    for (QPushButton* b : {m_addSeq, m_removeSeq, m_moveUpSeq, m_moveDownSeq})
        seqButtons->addWidget(b);
    seqLayout->addLayout(seqButtons);

    auto* inner = new QSplitter(Qt::Horizontal, outer);
    inner->setChildrenCollapsible(false);
    auto* itemBox = new QGroupBox(text("Item"), inner);
    itemBox->setObjectName(QStringLiteral("GroupBoxItem"));
    auto* itemLayout = new QVBoxLayout(itemBox);
    auto* fields = new QHBoxLayout;
    auto* indexLabel = new QLabel(text("SeqIndex"), itemBox);
    indexLabel->setObjectName(QStringLiteral("LabelSeqIndex"));
    m_index = new KvIntegerEdit(itemBox);
    m_index->setObjectName(QStringLiteral("TextBoxSeqIndex"));
    m_index->setRange(0, 999999);
    // A typed index applies once typing ends, so the digits typed first do not move it.
    m_index->setKeyboardTracking(false);
    auto* typeLabel = new QLabel(text("SeqType"), itemBox);
    typeLabel->setObjectName(QStringLiteral("LabelSeqType"));
    m_type = new QComboBox(itemBox);
    m_type->setObjectName(QStringLiteral("ComboBoxSeqType"));
    auto* nameLabel = new QLabel(text("SeqName"), itemBox);
    nameLabel->setObjectName(QStringLiteral("LabelSeqName"));
    m_name = new KvLineEdit(itemBox);
    m_name->setObjectName(QStringLiteral("TextBoxSeqName"));
    m_name->setMaxLength(KvSequencePack::kMaxSequenceNameLength);
    fields->addWidget(indexLabel);
    fields->addWidget(m_index);
    fields->addWidget(typeLabel);
    fields->addWidget(m_type);
    fields->addWidget(nameLabel);
    fields->addWidget(m_name, 1);
    itemLayout->addLayout(fields);
    m_itemList = makeList(itemBox, "ListBoxItem", {"AnimPack", "Anim", "AnimRepeatCount"});
    itemLayout->addWidget(m_itemList);
    auto* itemButtons = new QHBoxLayout;
    m_removeItem = makeButton(itemBox, "ButtonRemoveItem", "Delete");
    m_moveUpItem = makeButton(itemBox, "ButtonMoveUpItem", "MoveUp");
    m_moveDownItem = makeButton(itemBox, "ButtonMoveDownItem", "MoveDown");
    for (QPushButton* b : {m_removeItem, m_moveUpItem, m_moveDownItem})
        itemButtons->addWidget(b);
    itemLayout->addLayout(itemButtons);

    auto* right = new QWidget(inner);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* addColumn = new QVBoxLayout;
    m_addItem = makeButton(right, "ButtonAddItem", "<<Add");
    m_insertItem = makeButton(right, "ButtonInsertItem", "<<Insert");
    m_replaceItem = makeButton(right, "ButtonReplaceItem", "<<Replace");
    addColumn->addStretch();
    // These stay off until an animation is chosen, which on_ListBoxAnim_currentItemChanged()
    // watches for.
    for (QPushButton* b : {m_addItem, m_insertItem, m_replaceItem}) {
        b->setEnabled(false);
        addColumn->addWidget(b);
    }
    addColumn->addStretch();
    rightLayout->addLayout(addColumn);
    auto* animBox = new QGroupBox(text("Anim"), right);
    animBox->setObjectName(QStringLiteral("GroupBoxAnim"));
    auto* animLayout = new QVBoxLayout(animBox);
    m_animList = makeList(animBox, "ListBoxAnim", {});
    animLayout->addWidget(m_animList);
    auto* repeat = new QHBoxLayout;
    auto* repeatLabel = new QLabel(text("AnimRepeatCount"), animBox);
    repeatLabel->setObjectName(QStringLiteral("LabelAnimRepeatCount"));
    m_repeat = new KvIntegerEdit(animBox);
    m_repeat->setObjectName(QStringLiteral("TextBoxAnimRepeatCount"));
    m_repeat->setRange(1, 999999);
    repeat->addWidget(repeatLabel);
    repeat->addWidget(m_repeat, 1);
    animLayout->addLayout(repeat);
    rightLayout->addWidget(animBox, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_ok = makeButton(this, "ButtonOK", "OK");
    m_ok->setDefault(true);
    m_cancel = makeButton(this, "ButtonCancel", "Cancel");
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);

    QWidget* order[] = {m_ok, m_cancel, m_seqList, m_addSeq, m_removeSeq, m_moveUpSeq,
                        m_moveDownSeq, m_index, m_type, m_name, m_itemList, m_removeItem,
                        m_moveUpItem, m_moveDownItem, m_repeat};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void SequenceEditorDialog::UpdateComboBoxSeqType()
{
    const QSignalBlocker blocker(m_type);
    m_type->clear();
    // The row number doubles as the enum value: UpdateSeqParams() casts the type to a row and the
    // combo slot casts the row back. The types must therefore be listed in the order of their
    // values, starting at zero.
    for (KvSequenceType type : {KvSequenceType::last, KvSequenceType::keep, KvSequenceType::top})
        m_type->addItem(QString::fromStdString(KvToLocalizedString(type)));
}

// Replaces the working copy with one of pack, which itself is only read. A null pack leaves the
// dialog empty.
void SequenceEditorDialog::SetSequencePack(KvSequencePack* pack)
{
    // The result list and the rows point at the sequences deleted below, so both are emptied
    // first. Signals are blocked because clearing the rows would otherwise run the handler halfway
    // through.
    m_result.clear();
    {
        const QSignalBlocker blocker(m_seqList);
        m_seqList->clear();
    }
    // Collected first, because deleting a sequence changes the container that this loop walks.
    std::vector<KvSequence*> old;
    for (const auto& [name, sequence] : m_working.sequences())
        old.push_back(sequence);
    for (KvSequence* sequence : old)
        m_working.deleteSequence(sequence, true);
    std::vector<KvSequence*> copies;
    if (pack)
        for (const auto& [name, sequence] : pack->sequences())
            copies.push_back(new KvSequence(*sequence));
    // The sorted vector fixes the order of the rows, and the row order is later what
    // GetSequenceList() numbers.
    std::stable_sort(copies.begin(), copies.end(), sortsBefore);
    for (KvSequence* copy : copies)
        m_working.addSequence(copy);
    {
        const UpdatesOff off(m_seqList);
        const QSignalBlocker blocker(m_seqList);
        for (KvSequence* copy : copies)
            m_seqList->addTopLevelItem(new SeqItem(copy, m_sequenceIcon));
    }
    // The fill was silent, so the buttons, the fields and the item list are brought up to date by
    // hand.
    on_ListBoxSeq_currentItemChanged(m_seqList->currentItem(), nullptr);
}

// Looks for the sequence's own index, not a row number, so the rows must be filled first. If no
// row matches, the current one stays.
void SequenceEditorDialog::SetCurrentSequenceIndex(int index)
{
    for (int i = 0; i < m_seqList->topLevelItemCount(); ++i)
        if (auto* row = static_cast<SeqItem*>(m_seqList->topLevelItem(i)); row->sequence->index == index) {
            m_seqList->setCurrentItem(row);
            return;
        }
}

// The index of the current sequence, not its row; -1 when no row is current.
int SequenceEditorDialog::GetCurrentSequenceIndex() const
{
    const SeqItem* row = currentSeqRow_();
    return row ? row->sequence->index : -1;
}

const std::list<KvSequence*>& SequenceEditorDialog::GetSequenceList()
{
    m_result.clear();
    for (int i = 0; i < m_seqList->topLevelItemCount(); ++i) {
        KvSequence* sequence = static_cast<SeqItem*>(m_seqList->topLevelItem(i))->sequence;
        // Numbers from 1, since sortsBefore() treats zero as no order: three rows get 1, 2 and 3,
        // and the same order comes back when they are next loaded. The returned pointers belong to
        // m_working and go stale with the next SetSequencePack() or the end of the dialog.
        sequence->setOrder(i + 1);
        m_result.push_back(sequence);
    }
    return m_result;
}

// Asks the sequence's pack for a free index near the wanted one, and downward tells it which way
// the user was going. A sequence outside a pack has nothing to clash with and gets the value back
// unchanged.
int SequenceEditorDialog::GetSafeIndex(KvSequence* sequence, int index, bool downward) const
{
    if (!sequence || !sequence->pack())
        return index;
    return sequence->pack()->getUniqueSequenceIndex(index, sequence->index, downward);
}

std::string SequenceEditorDialog::GetSafeName(KvSequence* sequence, std::string name) const
{
    if (!sequence || !sequence->pack())
        return name;
    return sequence->pack()->getUniqueSequenceName(name, false, sequence->name());
}

void SequenceEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Rebuilt whenever the dialog is shown, so the list follows the project open at that moment.
    // The rows keep pointers into it.
    UpdateListBoxAnim();
    m_ok->setFocus();
}

SequenceEditorDialog::SeqItem* SequenceEditorDialog::currentSeqRow_() const
{
    return static_cast<SeqItem*>(m_seqList->currentItem());
}

SequenceEditorDialog::ItemItem* SequenceEditorDialog::currentItemRow_() const
{
    return static_cast<ItemItem*>(m_itemList->currentItem());
}

SequenceEditorDialog::AnimItem* SequenceEditorDialog::chosenAnimRow_() const
{
    // The list's current row may be a pack, which has no animation to add, so that counts as no
    // choice.
    auto* row = static_cast<AnimItem*>(m_animList->currentItem());
    return row && row->animation ? row : nullptr;
}

void SequenceEditorDialog::UpdateListBoxAnim()
{
    {
        const QSignalBlocker blocker(m_animList);
        const UpdatesOff off(m_animList);
        m_animList->clear();
        if (KvProject* project = gController.getProject())
            for (const auto& [path, file] : project->animePacks()) {
                auto* pack = dynamic_cast<KvAnimePack*>(file);
                if (!pack)
                    continue;
                auto* packRow = new AnimItem(pack, nullptr, m_packIcon);
                // Added to the list before it is expanded, because expanding an item that is in no
                // tree has no effect.
                m_animList->addTopLevelItem(packRow);
                // Setup animations are left out, so they cannot be chosen for a sequence.
                for (const auto& [name, animation] : pack->animes())
                    if (!animation->isSetup)
                        packRow->addChild(new AnimItem(pack, animation, m_animeIcon));
                packRow->setExpanded(true);
            }
        m_animList->setCurrentItem(nullptr);
    }
    on_ListBoxAnim_currentItemChanged(nullptr, nullptr);
}

void SequenceEditorDialog::UpdateSeqParams()
{
    const SeqItem* row = currentSeqRow_();
    for (QWidget* w : std::initializer_list<QWidget*>{m_index, m_type, m_name})
        w->setEnabled(row != nullptr);
    if (!row)
        return;
    {
        // Without the blockers, showing a sequence would look like the user editing it, and the
        // index would go through GetSafeIndex() again.
        const QSignalBlocker b1(m_index), b2(m_type), b3(m_name);
        m_index->setValue(row->sequence->index);
        m_type->setCurrentIndex(static_cast<int>(row->sequence->type));
        m_name->setText(QString::fromStdString(row->sequence->name()));
    }
    // The starting point from which the next change of the index is judged as up or down.
    m_lastShownIndex = m_index->value();
}

void SequenceEditorDialog::UpdateListBoxItem()
{
    const SeqItem* row = currentSeqRow_();
    m_itemList->setEnabled(row != nullptr);
    {
        const QSignalBlocker blocker(m_itemList);
        const UpdatesOff off(m_itemList);
        m_itemList->clear();
        if (row)
            for (const KvSequenceItem& item : row->sequence->list)
                m_itemList->addTopLevelItem(new ItemItem(item, m_packIcon, m_animeIcon));
        // No item is current after a switch of sequence, so Insert and Replace wait for the user
        // to pick one.
        m_itemList->setCurrentItem(nullptr);
    }
    on_ListBoxItem_currentItemChanged(nullptr, nullptr);
}

void SequenceEditorDialog::UpdateItemParams()
{
    const ItemItem* row = currentItemRow_();
    // With no item row, the repeat field and the chosen animation are left alone, so a choice
    // survives a switch to another sequence.
    if (!row)
        return;
    m_repeat->setEnabled(true);
    m_animList->setEnabled(true);
    // Blocked, so that showing an item neither writes its repeat count back nor runs the animation
    // slot.
    const QSignalBlocker b1(m_repeat), b2(m_animList);
    m_repeat->setValue(row->item.repeatCount);
    QTreeWidgetItem* match = nullptr;
    for (int i = 0; i < m_animList->topLevelItemCount() && !match; ++i) {
        QTreeWidgetItem* packRow = m_animList->topLevelItem(i);
        for (int j = 0; j < packRow->childCount() && !match; ++j) {
            auto* animRow = static_cast<AnimItem*>(packRow->child(j));
            // Items refer to animations by pack and animation name, so both are compared. The
            // first match ends both loops; a name that the project does not list leaves no
            // animation selected.
            if (animRow->pack->name() == row->item.refAnimePack &&
                animRow->animation->name() == row->item.refAnime)
                match = animRow;
        }
    }
    m_animList->setCurrentItem(match);
}

// Stores names, not pointers. For a null row or a pack row the item keeps what it had.
void SequenceEditorDialog::SetRefAnimation(KvSequenceItem& item, QTreeWidgetItem* row) const
{
    const auto* anim = static_cast<const AnimItem*>(row);
    if (!anim || !anim->animation)
        return;
    item.refAnimePack = anim->pack->name();
    item.refAnime = anim->animation->name();
}

// Rebuilds the current sequence's list from the rows, which lead while editing. It has to run
// after each change of rows, and while the rows still belong to the current sequence.
void SequenceEditorDialog::RefreshSequenceItemList()
{
    SeqItem* row = currentSeqRow_();
    if (!row)
        return;
    std::vector<KvSequenceItem> items;
    for (int i = 0; i < m_itemList->topLevelItemCount(); ++i)
        items.push_back(static_cast<ItemItem*>(m_itemList->topLevelItem(i))->item);
    row->sequence->list = std::move(items);
}

// Fills in just the two animation names; the repeat count keeps KvSequenceItem's default.
KvSequenceItem SequenceEditorDialog::newItem_() const
{
    KvSequenceItem item;
    SetRefAnimation(item, chosenAnimRow_());
    return item;
}

void SequenceEditorDialog::updateItemButtons_()
{
    const bool chosen = chosenAnimRow_() != nullptr;
    QTreeWidgetItem* row = m_itemList->currentItem();
    const int position = row ? m_itemList->indexOfTopLevelItem(row) : -1;
    m_addItem->setEnabled(chosen);
    m_insertItem->setEnabled(chosen && row);
    m_replaceItem->setEnabled(chosen && row);
    m_removeItem->setEnabled(row != nullptr);
    // With three rows, position 0 allows only down and position 2 only up. The row is tested as
    // well, because the -1 that stands for no row would pass the test for moving down.
    m_moveUpItem->setEnabled(row && position > 0);
    m_moveDownItem->setEnabled(row && position < m_itemList->topLevelItemCount() - 1);
}

// ---- handlers

void SequenceEditorDialog::on_ListBoxSeq_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    const int count = m_seqList->topLevelItemCount();
    const int position = current ? m_seqList->indexOfTopLevelItem(current) : -1;
    // The last sequence cannot be removed, so deleting here does not empty the pack.
    m_removeSeq->setEnabled(current && count >= 2);
    m_moveUpSeq->setEnabled(current && position > 0);
    m_moveDownSeq->setEnabled(current && position < count - 1);
    UpdateSeqParams();
    UpdateListBoxItem();
}

void SequenceEditorDialog::on_ListBoxItem_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
    updateItemButtons_();
    UpdateItemParams();
}

// Choosing an animation does not alter the current item; that takes Replace.
void SequenceEditorDialog::on_ListBoxAnim_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
    const bool chosen = chosenAnimRow_() != nullptr;
    const bool itemRow = m_itemList->currentItem() != nullptr;
    m_repeat->setEnabled(chosen);
    m_addItem->setEnabled(chosen);
    m_insertItem->setEnabled(chosen && itemRow);
    m_replaceItem->setEnabled(chosen && itemRow);
}

void SequenceEditorDialog::on_ListBoxAnim_itemDoubleClicked(QTreeWidgetItem* item, int)
{
    // A pack row names no animation.
    if (item && item == chosenAnimRow_())
        on_ButtonAddItem_clicked();
}

void SequenceEditorDialog::on_ButtonAddSeq_clicked()
{
    KvSequence* sequence = m_working.createSequence(std::string(), 0, true);
    auto* row = new SeqItem(sequence, m_sequenceIcon);
    m_seqList->addTopLevelItem(row);
    // Made current after it was added, so the handler this triggers finds its position and counts
    // it.
    m_seqList->setCurrentItem(row);
}

void SequenceEditorDialog::on_ButtonRemoveSeq_clicked()
{
    SeqItem* row = currentSeqRow_();
    if (!row || m_seqList->topLevelItemCount() < 2)
        return;
    KvSequence* sequence = row->sequence;
    // The row goes before its sequence: taking it can make another row current and run the handler
    // while the old row's sequence is still being used.
    delete m_seqList->takeTopLevelItem(m_seqList->indexOfTopLevelItem(row));
    m_working.deleteSequence(sequence, true);
    // Run again now that the row is gone, so the buttons go by the new count. With one row left,
    // Delete turns off.
    on_ListBoxSeq_currentItemChanged(m_seqList->currentItem(), nullptr);
}

// Exchanges the sequences and leaves the rows where they are. With A, B, C and B current, moving
// up swaps rows 1 and 0 to give B, A, C and makes row 0 current, so the selection follows B.
void SequenceEditorDialog::swapSeqRows_(int from, int to)
{
    auto* a = static_cast<SeqItem*>(m_seqList->topLevelItem(from));
    auto* b = static_cast<SeqItem*>(m_seqList->topLevelItem(to));
    std::swap(a->sequence, b->sequence);
    a->refresh();
    b->refresh();
    // Selecting a row that is already current sends no signal, so in that case the handler is
    // called directly.
    if (m_seqList->currentItem() == b)
        on_ListBoxSeq_currentItemChanged(b, nullptr);
    else
        m_seqList->setCurrentItem(b);
}

void SequenceEditorDialog::on_ButtonMoveUpSeq_clicked()
{
    SeqItem* row = currentSeqRow_();
    const int position = row ? m_seqList->indexOfTopLevelItem(row) : -1;
    if (position > 0)
        swapSeqRows_(position, position - 1);
}

void SequenceEditorDialog::on_ButtonMoveDownSeq_clicked()
{
    SeqItem* row = currentSeqRow_();
    const int position = row ? m_seqList->indexOfTopLevelItem(row) : -1;
    if (row && position < m_seqList->topLevelItemCount() - 1)
        swapSeqRows_(position, position + 1);
}

void SequenceEditorDialog::on_TextBoxSeqIndex_valueChanged(int value)
{
    SeqItem* row = currentSeqRow_();
    if (!row)
        return;
    // The pack may answer with another index than the one asked for. From a shown 5, a step to 4
    // passes downward as true and a step to 6 passes false.
    row->sequence->index = GetSafeIndex(row->sequence, value, value < m_lastShownIndex);
    {
        // Shows the index actually given; unblocked, this would enter the same slot again.
        const QSignalBlocker blocker(m_index);
        m_index->setValue(row->sequence->index);
    }
    row->refresh();
    m_lastShownIndex = m_index->value();
}

void SequenceEditorDialog::on_ComboBoxSeqType_currentIndexChanged(int index)
{
    SeqItem* row = currentSeqRow_();
    if (!row || index < 0)
        return;
    row->sequence->type = static_cast<KvSequenceType>(index);
    row->refresh();
}

void SequenceEditorDialog::on_TextBoxSeqName_editingFinished()
{
    SeqItem* row = currentSeqRow_();
    if (!row)
        return;
    const std::string name = GetSafeName(row->sequence, m_name->text().toStdString());
    // The pack lists its sequences by name, so the rename goes through it to keep that listing in
    // step.
    m_working.changeSequenceName(row->sequence, name, nullptr);
    {
        const QSignalBlocker blocker(m_name);
        // Read back from the sequence, so the field shows the name it really has, which may differ
        // from the typed one.
        m_name->setText(QString::fromStdString(row->sequence->name()));
    }
    row->refresh();
}

// A position equal to the row count appends. The new row becomes current, which runs the handler
// that shows its values.
void SequenceEditorDialog::insertItemRow_(int position, const KvSequenceItem& item)
{
    auto* row = new ItemItem(item, m_packIcon, m_animeIcon);
    m_itemList->insertTopLevelItem(position, row);
    RefreshSequenceItemList();
    m_itemList->setCurrentItem(row);
}

void SequenceEditorDialog::on_ButtonAddItem_clicked()
{
    if (!currentSeqRow_() || !chosenAnimRow_())
        return;
    insertItemRow_(m_itemList->topLevelItemCount(), newItem_());
}

void SequenceEditorDialog::on_ButtonInsertItem_clicked()
{
    ItemItem* row = currentItemRow_();
    // With no item to insert before, this acts as Add.
    if (!row)
        return on_ButtonAddItem_clicked();
    if (!currentSeqRow_() || !chosenAnimRow_())
        return;
    // Inserting at the current row pushes it down: with row 2 current, the new item becomes row 2
    // and the old one row 3.
    insertItemRow_(m_itemList->indexOfTopLevelItem(row), newItem_());
}

void SequenceEditorDialog::on_ButtonReplaceItem_clicked()
{
    ItemItem* row = currentItemRow_();
    if (!row || !currentSeqRow_() || !chosenAnimRow_())
        return;
    row->item = newItem_();
    row->refresh();
    RefreshSequenceItemList();
    // The current row has not changed, so no signal comes and the handler is called by hand.
    on_ListBoxItem_currentItemChanged(row, nullptr);
}

void SequenceEditorDialog::on_ButtonRemoveItem_clicked()
{
    ItemItem* row = currentItemRow_();
    if (!row || !currentSeqRow_())
        return;
    {
        // Blocked, so the handler does not run while the row is being taken out; it is called
        // below, once the sequence's list matches the rows again.
        const QSignalBlocker blocker(m_itemList);
        delete m_itemList->takeTopLevelItem(m_itemList->indexOfTopLevelItem(row));
    }
    RefreshSequenceItemList();
    on_ListBoxItem_currentItemChanged(m_itemList->currentItem(), nullptr);
}

void SequenceEditorDialog::swapItemRows_(int from, int to)
{
    auto* a = static_cast<ItemItem*>(m_itemList->topLevelItem(from));
    auto* b = static_cast<ItemItem*>(m_itemList->topLevelItem(to));
    std::swap(a->item, b->item);
    a->refresh();
    b->refresh();
    RefreshSequenceItemList();
    // Both callers pass the current row as from, so this always changes the current row and its
    // signal updates the buttons.
    m_itemList->setCurrentItem(b);
}

void SequenceEditorDialog::on_ButtonMoveUpItem_clicked()
{
    ItemItem* row = currentItemRow_();
    const int position = row ? m_itemList->indexOfTopLevelItem(row) : -1;
    if (position > 0)
        swapItemRows_(position, position - 1);
}

void SequenceEditorDialog::on_ButtonMoveDownItem_clicked()
{
    ItemItem* row = currentItemRow_();
    const int position = row ? m_itemList->indexOfTopLevelItem(row) : -1;
    if (row && position < m_itemList->topLevelItemCount() - 1)
        swapItemRows_(position, position + 1);
}

void SequenceEditorDialog::on_TextBoxAnimRepeatCount_valueChanged(int value)
{
    ItemItem* row = currentItemRow_();
    // Without a current item, the number just stays in the field.
    if (!row)
        return;
    row->item.repeatCount = value;
    row->refresh();
    RefreshSequenceItemList();
}

// The codes are those of QDialog's Accepted and Rejected. KvRunSequenceEditor() tests for 1, so
// closing the window counts as Cancel.
void SequenceEditorDialog::on_ButtonOK_clicked() { done(1); }

void SequenceEditorDialog::on_ButtonCancel_clicked() { done(0); }

// Returns true when OK was pressed and the pack was updated. Without a project, a current sequence
// or a pack that holds it, it returns false and shows nothing.
bool KvRunSequenceEditor(QWidget* parent)
{
    KvProject* project = gController.getProject();
    KvSequence* current = project ? project->currentSequence() : nullptr;
    KvSequencePack* pack = current ? current->pack() : nullptr;
    if (!pack)
        return false;
    SequenceEditorDialog dialog(parent);
    dialog.SetSequencePack(pack);
    // Comes after the pack is loaded, because it searches the rows.
    dialog.SetCurrentSequenceIndex(current->index);
    if (dialog.exec() != 1)
        return false;
    // The list points at copies owned by the dialog, which are gone when this function returns.
    gModelController.UpdateSequencePack(pack, dialog.GetSequenceList(), dialog.GetCurrentSequenceIndex());
    return true;
}
