/*
 * Runs a modal editor over a private copy of the caller's tag list and reports the outcome through
 * the Params record. Open fills the list with a row per tag, the button slots change the copy and
 * the rows together, and the OK slot writes the result back. Rows hold raw pointers into tags_, so
 * rows and list nodes have to be added and removed in step and kept in the same order. Renames,
 * edits and deletions go into Params as they happen, whereas the final list, the modified flag and
 * the box results are written on OK.
 */
#include "views/cellmap/celltageditordialog.h"

#include "foundation/log/assert.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/tools/tageditdialog.h"
#include "gui/widgets/popupplacement.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/object/object.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kTagRole = Qt::UserRole;
constexpr int kBoxRole = Qt::UserRole + 1;
constexpr int kLabelRole = Qt::UserRole + 2;

// Ids such as ButtonOk are translation keys; without a matching translation Qt returns the id
// itself, which then appears on the form.
QString formText(const char* id) { return QCoreApplication::translate("CellTagEditorDialog", id); }

// Packs alpha into the top byte, the #aarrggbb order that Qt style sheets read: a 255, r 16, g 32,
// b 48 gives ff102030. The casts come before the shifts because an unsigned char promotes to int,
// and 255 << 24 does not fit a signed int.
unsigned argb(const KvTColor<unsigned char>& c)
{
    return static_cast<unsigned>(c.a) << 24 | static_cast<unsigned>(c.r) << 16 |
           static_cast<unsigned>(c.g) << 8 | c.b;
}

const char* kStyle =
    "QPushButton { padding: 4px; max-height: 1024px; max-width: 1024px; min-height: 16px; min-width: 64px; "
    "background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #828282, stop: 0.7 #595959); }"
    "QPushButton:hover { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #878787, stop: 0.7 #393939); }"
    "QPushButton:pressed { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #717171, stop: 0.7 #606060); }"
    "QPushButton:default { border-color: #0078D7; }"
    "QPushButton:disabled { color: rgba(255,255,255,30%); border-color: #80333333; background-color: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #80828282, stop: 0.7 #80595959); }";

QPushButton* makeButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(formText(text), parent);
    button->setObjectName(name);
    return button;
}
} // namespace

CellTagEditorDialog::CellTagEditorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("CellTagEditorDialog");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(320, 320);
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    m_list = new QListWidget(this);
    m_list->setObjectName("TagListBox");
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->addWidget(m_list, 0, 0);
    auto* side = new QVBoxLayout;
    side->setObjectName("verticalLayout");
    side->setSpacing(4);
    QPushButton* buttons[] = {makeButton(this, "AddButton", "Add"), makeButton(this, "EditButton", "Edit"),
                              makeButton(this, "DeleteButton", "Delete"), makeButton(this, "SortButton", "Sort")};
    for (QPushButton* b : buttons)
        side->addWidget(b);
    side->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addLayout(side, 0, 2);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName("horizontalLayout");
    bottom->setSpacing(4);
    bottom->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton* ok = makeButton(this, "OkButton", "ButtonOk");
    ok->setDefault(true);
    QPushButton* cancel = makeButton(this, "CancelButton", "ButtonCancel");
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    grid->addLayout(bottom, 1, 0, 1, 3);
    setTabOrder(m_list, buttons[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(buttons[i], buttons[i + 1]);
    setTabOrder(buttons[3], ok);
    setTabOrder(ok, cancel);
    setWindowTitle(formText("CellTagEditor_Caption"));
    // Open replaces the title, so the translated default is kept for runs with an empty caption.
    m_defaultTitle = windowTitle().toStdString();
    // Matches slots by "on_", object name and signal, so the children must exist and be named by
    // now. A renamed child would lose its slot at run time while the code still compiles.
    QMetaObject::connectSlotsByName(this);
}

CellTagEditorDialog::~CellTagEditorDialog() = default;

// Null for a row outside the list.
QCheckBox* CellTagEditorDialog::box(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return item ? static_cast<QCheckBox*>(item->data(kBoxRole).value<void*>()) : nullptr;
}

void CellTagEditorDialog::styleLabel(QLabel* label, const KvTag& tag)
{
    label->setText(QString::fromStdString(tag.name));
    label->setStyleSheet(QStringLiteral("QLabel { background-color: #%1; color: #%2; }")
                             .arg(argb(tag.color), 0, 16)
                             .arg(argb(tag.textColor()), 0, 16));
}

// The item is inserted first because setItemWidget works on an item already in the list. It stores
// the tag's address, so the tag must stay in tags_ for as long as the row is used.
void CellTagEditorDialog::addRow(KvTag* tag, int at, Qt::CheckState state)
{
    auto* item = new QListWidgetItem;
    m_list->insertItem(at, item);
    auto* row = new QWidget;
    row->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    auto* check = new QCheckBox(row);
    check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    check->setFocusPolicy(Qt::NoFocus);
    // A mixed row is tristate so that the user can click back to "leave the cells as they are";
    // other rows toggle between two states.
    if (state == Qt::PartiallyChecked)
        check->setTristate(true);
    check->setCheckState(state);
    auto* label = new QLabel(row);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    styleLabel(label, *tag);
    layout->addWidget(check);
    layout->addWidget(label);
    // The empty widget takes the spare width, so the fixed-size box and label stay at the left.
    layout->addWidget(new QWidget(row));
    item->setData(kTagRole, QVariant::fromValue<void*>(tag));
    item->setData(kBoxRole, QVariant::fromValue<void*>(check));
    item->setData(kLabelRole, QVariant::fromValue<void*>(label));
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
}

// Matches by address, not by name, so a row still finds its tag after a rename. This relies on
// std::list keeping a node in place through inserts, sorts and the removal of other nodes; in a
// vector the stored pointers could dangle.
std::list<KvTag>::iterator CellTagEditorDialog::tagOf(QListWidgetItem* item)
{
    auto* tag = static_cast<KvTag*>(item->data(kTagRole).value<void*>());
    auto it = std::find_if(tags_.begin(), tags_.end(), [tag](const KvTag& t) { return &t == tag; });
    KV_ASSERT_MSG(it != tags_.end(), "%s", "it != tags_.end()");
    return it;
}

// The record must stay alive until exec returns, as the slots write to it. Its result fields are
// not cleared here, so names left from an earlier run would mix with the new ones.
bool CellTagEditorDialog::Open(Params* params)
{
    m_params = params;
    tags_ = params->sourceTags ? *params->sourceTags : std::list<KvTag>();
    setWindowTitle(QString::fromStdString(params->caption.empty() ? m_defaultTitle : params->caption));
    KvPopupPlacement::placeInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
    m_list->clearSelection();
    m_list->clear();
    for (KvTag& tag : tags_) {
        size_t count = 0;
        // A null target counts in targets.size() but not here, so a single null keeps the box from
        // being fully checked.
        for (KvObject* target : params->targets)
            count += target && target->hasTag(tag.name) ? 1 : 0;
        // Zero is tested first, so an empty target list gives unchecked rather than checked. With
        // three targets, two carrying the tag give a partial check and three a full one.
        const Qt::CheckState state = count == 0                       ? Qt::Unchecked
                                     : count == params->targets.size() ? Qt::Checked
                                                                       : Qt::PartiallyChecked;
        addRow(&tag, m_list->count(), state);
    }
    m_accepted = m_modified = m_sorted = false;
    exec();
    return m_accepted;
}

void CellTagEditorDialog::on_AddButton_clicked()
{
    // Lives outside the loop so that, after a name clash, the next round starts from what was
    // entered.
    KvTag added;
    const QPoint cursor = QCursor::pos();
    for (;;) {
        TagEditDialog edit(this);
        if (!edit.Open(&added, KvGUIStringArgs("CellTagEditor_Caption")))
            return;
        if (std::none_of(tags_.begin(), tags_.end(), [&](const KvTag& t) { return t.name == added.name; }))
            break;
        KvShowMessageDirect_("Message_WarningOverlappedTagName", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok);
        QCursor::setPos(cursor);
    }
    QListWidgetItem* current = m_list->currentItem();
    // The list position and the row below must agree: with row 1 current, the tag goes after the
    // second node and its row becomes 2. With no current row both go to the end.
    auto where = current ? std::next(tagOf(current)) : tags_.end();
    auto it = tags_.insert(where, added);
    const int row = current ? m_list->row(current) + 1 : m_list->count();
    addRow(&*it, row, Qt::Checked);
    m_list->setCurrentRow(row);
    m_modified = true;
    m_sorted = false;
}

void CellTagEditorDialog::on_EditButton_clicked() { on_TagListBox_itemDoubleClicked(m_list->currentItem()); }

// Works on the current row and ignores the argument, which lets the Edit button share the slot
// even when nothing is current.
void CellTagEditorDialog::on_TagListBox_itemDoubleClicked(QListWidgetItem*)
{
    QListWidgetItem* current = m_list->currentItem();
    if (!current)
        return;
    auto it = tagOf(current);
    const std::string oldName = it->name;
    KvTag copy = *it;
    const QPoint cursor = QCursor::pos();
    for (;;) {
        TagEditDialog edit(this);
        if (!edit.Open(&copy, KvGUIStringArgs("CellTagEditor_Caption")))
            return;
        // The tag being edited is skipped by address, so keeping its own name is no clash.
        if (std::none_of(tags_.begin(), tags_.end(),
                         [&](const KvTag& t) { return &t != &*it && t.name == copy.name; }))
            break;
        KvShowMessageDirect_("Message_WarningOverlappedTagName", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok);
        // Only the name is put back; other changes, such as the colour, carry over to the next
        // round.
        copy.name = oldName;
        QCursor::setPos(cursor);
    }
    // Keys are the names before this edit, not those at opening: renaming a to b and then b to c
    // leaves two entries, a to b and b to c.
    m_params->editedTags[oldName] = copy;
    if (copy.name != oldName)
        m_params->nameChanges[oldName] = copy.name;
    *it = copy;
    styleLabel(static_cast<QLabel*>(current->data(kLabelRole).value<void*>()), copy);
    m_modified = true;
    m_sorted = false;
}

void CellTagEditorDialog::on_DeleteButton_clicked()
{
    QListWidgetItem* current = m_list->currentItem();
    if (!current)
        return;
    auto it = tagOf(current);
    const int row = m_list->row(current);
    m_params->deletedNames.insert(it->name);
    // The row goes before the tag it points to. Afterwards the row above becomes current: deleting
    // row 3 selects row 2, deleting row 0 or 1 selects row 0.
    delete m_list->takeItem(row);
    tags_.erase(it);
    if (m_list->count() > 0)
        m_list->setCurrentRow(row <= 1 ? 0 : row - 1);
    m_modified = true;
}

void CellTagEditorDialog::on_SortButton_clicked()
{
    if (m_sorted)
        s_ascending = !s_ascending;
    const bool ascending = !m_sorted || s_ascending;
    // list::sort relinks nodes without moving the tags, so the pointers held by the old rows can
    // still be read below.
    tags_.sort([ascending](const KvTag& a, const KvTag& b) {
        return ascending ? a.name < b.name : b.name < a.name;
    });
    // Clearing the list destroys the boxes, so their states are saved first under name and colour,
    // such as foo@ff102030.
    std::map<std::string, Qt::CheckState> states;
    for (int row = 0; row < m_list->count(); ++row) {
        auto* tag = static_cast<KvTag*>(m_list->item(row)->data(kTagRole).value<void*>());
        states[tag->name + "@" + QString::number(argb(tag->color), 16).toStdString()] = box(row)->checkState();
    }
    m_list->clear();
    for (KvTag& tag : tags_) {
        auto found = states.find(tag.name + "@" + QString::number(argb(tag.color), 16).toStdString());
        addRow(&tag, m_list->count(), found == states.end() ? Qt::Unchecked : found->second);
    }
    // The order is part of the resulting list, so sorting counts as a change; ticking a box does
    // not.
    m_modified = true;
    m_sorted = true;
}

void CellTagEditorDialog::on_OkButton_clicked()
{
    setResult(QDialog::Accepted);
    if (&m_params->resultTags != &tags_)
        m_params->resultTags = tags_;
    m_accepted = true;
    m_params->modified = m_modified;
    for (int row = 0; row < m_list->count(); ++row) {
        const std::string name =
            static_cast<QLabel*>(m_list->item(row)->data(kLabelRole).value<void*>())->text().toStdString();
        // A partially checked row goes into neither set, which tells the caller to leave that tag
        // alone on the targets.
        if (box(row)->checkState() == Qt::Checked)
            m_params->addNames.insert(name);
        else if (box(row)->checkState() == Qt::Unchecked)
            m_params->removeNames.insert(name);
    }
    accept();
}

// m_accepted stays false, so Open returns false.
void CellTagEditorDialog::on_CancelButton_clicked() { reject(); }
