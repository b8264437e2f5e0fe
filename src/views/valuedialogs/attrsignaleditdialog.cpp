/*
 * Edits the list of signal commands stored in a key. Edits to the selected command go into its
 * list row first, then storeRow copies the row into m_value and hands it to changeValue; adding,
 * removing and moving change m_value directly and leave the list to the next update(). That
 * refresh reads the key again, rewrites the rows and refills the editors, using the pending
 * selection and caret left by the edit. Signals are blocked while controls are filled, since their
 * slots would otherwise store the filling as an edit. Command and parameter definitions come from
 * gSignal, which may be null.
 */
#include "views/valuedialogs/attrsignaleditdialog.h"

#include "gui/commands/gui.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/textedit.h"
#include "model/anim/attrkeylist.h"
#include "model/project/project.h"
#include "views/valuedialogs/attrsignaleditrows.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
// Passed to changeValue by parameter, memo and command choice edits; adding, removing, moving and
// ticking pass 0.
constexpr int kTypedDelayMs = 500;
constexpr int kWidth = 800;
constexpr int kHeight = 480;

// Used while no other object is set, so KvGetSignalDialogs can return a reference in every case.
IKvSignalDialogs sBuiltInDialogs;
IKvSignalDialogs* sDialogs = nullptr;

QString formText(const char* id) { return QCoreApplication::translate("AttrSignalEditDialog", id); }

QVBoxLayout* boxLayout(QWidget* owner, const char* name)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setObjectName(name);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(formText(text), parent);
    b->setObjectName(name);
    return b;
}
} // namespace

// Accepts the command as it stands, so with the built-in dialogs the Add button appends the
// default command without asking.
bool IKvSignalDialogs::runCreateDialog(QWidget*, KvSignalCommand*) { return true; }

// Null means there is no history window; CreateHistoryDialog then disables its button.
SignalHistoryDialog* IKvSignalDialogs::createHistoryDialog(QWidget*) { return nullptr; }

IKvSignalDialogs& KvGetSignalDialogs() { return sDialogs ? *sDialogs : sBuiltInDialogs; }

// Returns the previous pointer so that a caller can put it back; null selects the built-in dialogs
// again. The pointer is not owned here. An open editor keeps the history window it already made.
IKvSignalDialogs* KvSetSignalDialogs(IKvSignalDialogs* dialogs) { return std::exchange(sDialogs, dialogs); }

// Holds plain pointers to widgets that belong to their Qt parents, so deleting the form frees none
// of them.
struct AttrSignalEditDialog::Form {
    QSplitter* splitter2 = nullptr;
    QTreeWidget* sigList = nullptr;
    QPushButton* openHist = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* moveUp = nullptr;
    QPushButton* moveDown = nullptr;
    QComboBox* command = nullptr;
    QSplitter* splitter = nullptr;
    QTreeWidget* params = nullptr;
    KvTextEdit* memo = nullptr;

    void setup(QDialog* dialog)
    {
        auto* layout = boxLayout(dialog, "verticalLayout_6");
        splitter2 = new QSplitter(Qt::Horizontal, dialog);
        splitter2->setObjectName("splitter_2");
        splitter2->setChildrenCollapsible(false);
        layout->addWidget(splitter2);

        // A widget created with a splitter as its parent becomes that splitter's next pane, so the
        // order of creation puts the command list left of the item editor.
        auto* sigBox = new QGroupBox(formText("Sig"), splitter2);
        sigBox->setObjectName("GroupBoxSig");
        auto* sigLayout = boxLayout(sigBox, "verticalLayout_2");
        sigList = new QTreeWidget(sigBox);
        // The object names are part of the wiring: connectSlotsByName joins "ListBoxSig" to
        // on_ListBoxSig_currentItemChanged and on_ListBoxSig_itemChanged. Renaming a control
        // without its slot silently drops the connection.
        sigList->setObjectName("ListBoxSig");
        sigList->setColumnCount(4);
        // The first heading is blank because column 0 carries the check box for the active flag.
        sigList->setHeaderLabels({QString(), formText("Command"), formText("Params"), formText("Memo")});
        sigList->setIndentation(0);
        sigList->setAllColumnsShowFocus(true);
        sigList->header()->setStretchLastSection(false);
        sigLayout->addWidget(sigList);
        auto* buttons = new QHBoxLayout;
        buttons->setObjectName("horizontalLayout_3");
        buttons->setSpacing(4);
        openHist = button(sigBox, "ButtonOpenHist", "OpenHist...");
        // Needed for the toggled signal, through which the button both opens and closes the
        // history window.
        openHist->setCheckable(true);
        buttons->addWidget(openHist);
        buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        add = button(sigBox, "ButtonAddSig", "Add");
        remove = button(sigBox, "ButtonRemoveSig", "Delete");
        moveUp = button(sigBox, "ButtonMoveUpSig", "MoveUp");
        moveDown = button(sigBox, "ButtonMoveDownSig", "MoveDown");
        for (QPushButton* b : {add, remove, moveUp, moveDown})
            buttons->addWidget(b);
        sigLayout->addLayout(buttons);

        auto* itemBox = new QGroupBox(formText("Item"), splitter2);
        itemBox->setObjectName("GroupBoxItem");
        auto* itemLayout = boxLayout(itemBox, "verticalLayout");
        auto* commandRow = new QHBoxLayout;
        commandRow->setObjectName("horizontalLayout_4");
        commandRow->setSpacing(4);
        auto* label = new QLabel(formText("Command"), itemBox);
        label->setObjectName("LabelItemCommand");
        command = new QComboBox(itemBox);
        command->setObjectName("ComboBoxItemCommand");
        commandRow->addWidget(label);
        commandRow->addWidget(command, 1);
        itemLayout->addLayout(commandRow);
        splitter = new QSplitter(Qt::Vertical, itemBox);
        splitter->setObjectName("splitter");
        splitter->setChildrenCollapsible(false);
        itemLayout->addWidget(splitter);
        auto* paramsBox = new QGroupBox(formText("Params"), splitter);
        paramsBox->setObjectName("GroupBoxItemParams");
        auto* paramsLayout = boxLayout(paramsBox, "verticalLayout_3");
        params = new QTreeWidget(paramsBox);
        params->setObjectName("ListBoxItemParams");
        params->setColumnCount(2);
        params->setHeaderLabels({formText("Name"), formText("Value")});
        params->setSelectionMode(QAbstractItemView::NoSelection);
        params->setIndentation(0);
        params->setAllColumnsShowFocus(true);
        params->header()->setStretchLastSection(false);
        paramsLayout->addWidget(params);
        auto* memoBox = new QGroupBox(formText("Memo"), splitter);
        memoBox->setObjectName("GroupBoxItemMemo");
        auto* memoLayout = boxLayout(memoBox, "verticalLayout_4");
        memo = new KvTextEdit(memoBox);
        memo->setObjectName("MemoItemMemo");
        memoLayout->addWidget(memo);
    }
};

AttrSignalEditDialog::AttrSignalEditDialog(QWidget* parent)
    : AttrEditDialog(KvAttributeKind::SIGN, parent), m_form(new Form)
{
    m_form->setup(this);
    QHeaderView* sigHeader = m_form->sigList->header();
    for (int column = 0; column < 3; ++column)
        sigHeader->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    sigHeader->setSectionResizeMode(3, QHeaderView::Stretch);
    m_form->params->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_form->params->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The memo pane cannot collapse, so a size of 0 leaves it at its minimum height and gives the
    // rest to the parameters.
    m_form->splitter->setSizes({1000, 0});
    setWindowTitle(formText("AttrSignalEditDialogTitle"));
    setValueObject(&m_value);
    // Finds the child widgets by object name, so it has to come after setup() has created and
    // named them.
    QMetaObject::connectSlotsByName(this);
    resize(kWidth, kHeight);
    setObjectName("KvSignalEditor");
    CreateHistoryDialog();
}

// The history window goes first: closing it can raise hidden, and that slot still uses m_form.
AttrSignalEditDialog::~AttrSignalEditDialog()
{
    DestroyHistoryDialog();
    delete m_form;
}

void AttrSignalEditDialog::CreateHistoryDialog()
{
    if (m_history)
        return;
    m_history = KvGetSignalDialogs().createHistoryDialog(this);
    // Without a history window there is nothing to open.
    m_form->openHist->setEnabled(m_history != nullptr);
    if (!m_history)
        return;
    connect(m_history, &SignalHistoryDialog::shown, this, &AttrSignalEditDialog::onShownHistoryDialog);
    connect(m_history, &SignalHistoryDialog::hidden, this, &AttrSignalEditDialog::onHiddenHistoryDialog);
    connect(m_history, &SignalHistoryDialog::sendTo, this, &AttrSignalEditDialog::onSendToHistoryDialog);
}

void AttrSignalEditDialog::DestroyHistoryDialog()
{
    if (!m_history)
        return;
    m_history->close();
    // The member is already null while the window's destructor runs, so a slot reached from there
    // sees no history window.
    delete std::exchange(m_history, nullptr);
}

// Gives a row number that is valid both in the list and in m_value.commands, or -1. The second
// check matters while the two differ in length, between a change of m_value and the refresh of the
// list.
int AttrSignalEditDialog::currentCommandIndex() const
{
    QTreeWidgetItem* current = m_form->sigList->currentItem();
    const int index = current ? m_form->sigList->indexOfTopLevelItem(current) : -1;
    return index >= 0 && index < static_cast<int>(m_value.commands.size()) ? index : -1;
}

// Expects an index from currentCommandIndex, as neither lookup is checked here. The whole command
// is copied from the row, so the row must be changed before this call.
void AttrSignalEditDialog::storeRow(int index, int delayMs)
{
    auto* row = static_cast<SigItem*>(m_form->sigList->topLevelItem(index));
    m_value.commands[static_cast<size_t>(index)] = row->command();
    modified();
    changeValue(delayMs);
}

void AttrSignalEditDialog::update(KvAttrKeyList* keys)
{
    // Starting from an empty value means that a null key list, or one without a matching key,
    // shows no commands instead of the previous ones.
    m_value = KvSignalAttr();
    if (keys && keys->equalKey(time()))
        keys->value(time(), &m_value);
    if (!project())
        return;
    QTreeWidget* list = m_form->sigList;
    // A refresh that finds the rows showing the stored value while a parameter or the memo is
    // being typed into (the one after the dialog's own commit, and any later one) leaves them:
    // rebuilding would take that editor away.
    QWidget* focus = QApplication::focusWidget();
    const bool typing = focus && (focus == m_form->memo || m_form->params->isAncestorOf(focus));
    // A pending selection overrides this, because the user has then asked for another row. The
    // one-time marks are cleared here too, so that they do not affect a later refresh.
    if (m_pendingSelection < 0 && typing && showsValue()) {
        m_paramRowInUse = -1;
        m_pendingCaret = -1;
        return;
    }
    // Set by parameterEdited and used up by one refresh, which leaves the rows alone unless a
    // selection or caret is waiting to be restored.
    if (m_paramRowInUse >= 0) {
        m_paramRowInUse = -1;
        if (m_pendingSelection < 0 && m_pendingCaret < 0)
            return;
    }
    // Refilling the rows would otherwise run the item and selection slots halfway through; the
    // selection slot is called once by hand below.
    const QSignalBlocker block(list);
    list->setUpdatesEnabled(false);
    // With an equal count the rows are rewritten in place, which keeps the current row. Clearing
    // loses it, so changes of length set m_pendingSelection first.
    if (list->topLevelItemCount() != static_cast<int>(m_value.commands.size())) {
        list->clear();
        for (const KvSignalCommand& command : m_value.commands)
            new SigItem(list, command);
    } else {
        for (size_t i = 0; i < m_value.commands.size(); ++i)
            static_cast<SigItem*>(list->topLevelItem(static_cast<int>(i)))->setCommand(m_value.commands[i]);
    }
    if (m_pendingSelection >= 0) {
        const int count = list->topLevelItemCount();
        // Clamped for a removal at the end: deleting row 2 of three leaves two rows, and min(2, 1)
        // selects row 1. An emptied list gets no current row.
        list->setCurrentItem(count ? list->topLevelItem(std::min(m_pendingSelection, count - 1)) : nullptr);
        m_pendingSelection = -1;
    }
    on_ListBoxSig_currentItemChanged(list->currentItem(), nullptr);
    // Comes after the slot call, because setPlainText puts the caret back at the start. The
    // position is limited to the text length, as the stored note may be shorter than the one
    // typed.
    if (m_pendingCaret >= 0) {
        QTextCursor cursor = m_form->memo->textCursor();
        cursor.setPosition(std::min(m_pendingCaret, static_cast<int>(m_form->memo->toPlainText().size())));
        m_form->memo->setTextCursor(cursor);
        m_pendingCaret = -1;
    }
    list->setUpdatesEnabled(true);
}

// True when the rows equal m_value in number, order and content, so a refresh would change nothing
// visible.
bool AttrSignalEditDialog::showsValue() const
{
    const QTreeWidget* list = m_form->sigList;
    if (list->topLevelItemCount() != static_cast<int>(m_value.commands.size()))
        return false;
    for (size_t i = 0; i < m_value.commands.size(); ++i)
        if (!(static_cast<const SigItem*>(list->topLevelItem(static_cast<int>(i)))->command() == m_value.commands[i]))
            return false;
    return true;
}

// Does not return null: without gSignal or a valid choice it gives the placeholder. The combo box
// index can be used directly because UpdateSigParams adds the entries in the order of
// gSignal->commands.
KvSignalCommandSettings* AttrSignalEditDialog::GetSelectedCommandSettings()
{
    const int index = m_form->command->currentIndex();
    if (!gSignal || index < 0 || index >= static_cast<int>(gSignal->commands.size()))
        return &m_placeholder;
    return &gSignal->commands[static_cast<size_t>(index)];
}

// Follows the id to its command definition, then to the value definition, and makes one parameter
// with id and type for each entry there. An empty id takes the first entry of commandMap. If a
// link is missing, the command keeps its id and has no parameters.
void AttrSignalEditDialog::SetDefaultCommand(KvSignalCommand& command, std::string id)
{
    if (id.empty() && gSignal && !gSignal->commandMap.empty())
        id = gSignal->commandMap.begin()->first;
    command.active = true;
    command.commandId = id;
    command.params.clear();
    command.note.clear();
    if (!gSignal)
        return;
    auto definition = gSignal->commandMap.find(id);
    if (definition == gSignal->commandMap.end())
        return;
    auto value = gSignal->valueMap.find(definition->second->valueId);
    if (value == gSignal->valueMap.end())
        return;
    for (const KvSignalParamSettings& param : value->second->params) {
        KvSignalParam p;
        p.paramId = param.id;
        p.type = param.type;
        command.params.push_back(p);
    }
}

void AttrSignalEditDialog::UpdateSigParams()
{
    auto* row = static_cast<SigItem*>(m_form->sigList->currentItem());
    QWidget* controls[] = {m_form->command, m_form->params, m_form->memo};
    // Without a current row the editors are only disabled; their old contents stay until a row is
    // selected.
    if (!row) {
        for (QWidget* w : controls)
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : controls)
        w->setEnabled(true);
    // Without these blocks, filling the combo box would replace the command's parameters with
    // defaults, and filling the memo would store its text as a new edit.
    const QSignalBlocker b1(m_form->command);
    const QSignalBlocker b2(m_form->params);
    const QSignalBlocker b3(m_form->memo);
    m_form->command->setUpdatesEnabled(false);
    m_form->command->clear();
    // An id with no definition leaves the first entry shown, while the row keeps its own id.
    // ApplyToParamList compares the two and then copies nothing.
    int chosen = 0;
    if (gSignal) {
        for (size_t i = 0; i < gSignal->commands.size(); ++i) {
            const KvSignalCommandSettings& definition = gSignal->commands[i];
            // A definition with id "jump" and no name is listed as "ID: jump".
            m_form->command->addItem(QString::fromStdString(
                definition.name.empty() ? "ID: " + definition.id : definition.name));
            if (definition.id == row->command().commandId)
                chosen = static_cast<int>(i);
        }
    }
    if (m_form->command->count() > 0)
        m_form->command->setCurrentIndex(chosen);
    m_form->command->setUpdatesEnabled(true);
    RefreshParamList();
    ApplyToParamList();
    m_form->memo->setPlainText(QString::fromStdString(row->command().note));
}

// Rebuilds the rows from the definition chosen in the combo box, not from the stored command, and
// gives each a parameter with just id and type. ApplyToParamList is meant to run next and put the
// stored values over them.
void AttrSignalEditDialog::RefreshParamList()
{
    const KvSignalCommandSettings* definition = GetSelectedCommandSettings();
    const KvSignalValueSettings* value = nullptr;
    if (gSignal)
        if (auto it = gSignal->valueMap.find(definition->valueId); it != gSignal->valueMap.end())
            value = it->second;
    m_form->params->clear();
    if (!value) {
        m_form->params->setEnabled(false);
        return;
    }
    m_form->params->setEnabled(true);
    for (const KvSignalParamSettings& param : value->params) {
        auto* item = new ParamItem(m_form->params, param, this);
        KvSignalParam zero;
        zero.paramId = param.id;
        zero.type = param.type;
        item->setParam(zero);
    }
}

void AttrSignalEditDialog::ApplyToParamList()
{
    auto* row = static_cast<SigItem*>(m_form->sigList->currentItem());
    if (!row || GetSelectedCommandSettings()->id != row->command().commandId)
        return;
    // Matched by id, not by position. With rows a and b and stored parameters b and c, a keeps its
    // initial value, b is filled and c is not shown.
    for (const KvSignalParam& param : row->command().params) {
        for (int i = 0; i < m_form->params->topLevelItemCount(); ++i) {
            auto* item = static_cast<ParamItem*>(m_form->params->topLevelItem(i));
            if (item->param().paramId == param.paramId) {
                item->setParam(param);
                break;
            }
        }
    }
}

// Rebuilds the command's whole parameter list from the rows, so it takes on their order and number
// even when one row was edited.
void AttrSignalEditDialog::ApplyFromParamList()
{
    const int index = currentCommandIndex();
    if (index < 0)
        return;
    std::vector<KvSignalParam> params;
    for (int i = 0; i < m_form->params->topLevelItemCount(); ++i)
        params.push_back(static_cast<ParamItem*>(m_form->params->topLevelItem(i))->param());
    static_cast<SigItem*>(m_form->sigList->topLevelItem(index))->setParams(params);
    storeRow(index, kTypedDelayMs);
}

void AttrSignalEditDialog::parameterEdited(QTreeWidgetItem* row)
{
    // Marked before the value is stored, so that the refresh caused by this edit finds it and
    // keeps the editor in use.
    m_paramRowInUse = m_form->params->indexOfTopLevelItem(row);
    ApplyFromParamList();
}

void AttrSignalEditDialog::onIndexChanged(QTreeWidgetItem* row, int) { parameterEdited(row); }
void AttrSignalEditDialog::onIntegerChanged(QTreeWidgetItem* row, int) { parameterEdited(row); }
void AttrSignalEditDialog::onFloatingChanged(QTreeWidgetItem* row, double) { parameterEdited(row); }
void AttrSignalEditDialog::onTextChanged(QTreeWidgetItem* row, QString) { parameterEdited(row); }

// The new rows do not exist yet, so the selection is left for update(). Three commands plus two
// make five, and row 4, the last one added, becomes current.
void AttrSignalEditDialog::commitAppended(const std::vector<KvSignalCommand>& commands)
{
    m_value.commands.insert(m_value.commands.end(), commands.begin(), commands.end());
    m_pendingSelection = static_cast<int>(m_value.commands.size()) - 1;
    modified();
    changeValue(0);
}

void AttrSignalEditDialog::on_ButtonAddSig_clicked()
{
    if (isBlockUpdate())
        return;
    KvSignalCommand command;
    SetDefaultCommand(command, {});
    if (!KvGetSignalDialogs().runCreateDialog(this, &command))
        return;
    // Recorded only after the create dialog has accepted, so a cancelled command does not enter
    // the history.
    if (m_history)
        m_history->AppendHistory(command);
    commitAppended({command});
}

void AttrSignalEditDialog::on_ButtonRemoveSig_clicked()
{
    const int index = currentCommandIndex();
    if (isBlockUpdate() || index < 0)
        return;
    m_value.commands.erase(m_value.commands.begin() + index);
    // The same number now means the command that followed the removed one; update() clamps it when
    // the last one was removed.
    m_pendingSelection = index;
    modified();
    changeValue(0);
}

void AttrSignalEditDialog::on_ButtonMoveUpSig_clicked()
{
    const int index = currentCommandIndex();
    if (isBlockUpdate() || index <= 0)
        return;
    std::swap(m_value.commands[static_cast<size_t>(index)], m_value.commands[static_cast<size_t>(index - 1)]);
    // The selection follows the moved command, so repeated clicks carry it further: from row 2 to
    // 1, then to 0, where the index check stops it.
    m_pendingSelection = index - 1;
    modified();
    changeValue(0);
}

void AttrSignalEditDialog::on_ButtonMoveDownSig_clicked()
{
    const int index = currentCommandIndex();
    if (isBlockUpdate() || index < 0 || index + 1 >= static_cast<int>(m_value.commands.size()))
        return;
    std::swap(m_value.commands[static_cast<size_t>(index)], m_value.commands[static_cast<size_t>(index + 1)]);
    m_pendingSelection = index + 1;
    modified();
    changeValue(0);
}

void AttrSignalEditDialog::on_ButtonOpenHist_toggled(bool checked)
{
    if (!m_history)
        return;
    if (!checked) {
        m_history->hide();
        return;
    }
    // Its layout widens it as it shows: placed at its asked size it would reach past the screen.
    KvPopupPlacement::showInside(m_history, QPoint(x() + width() - 1, y()), KvGUI::GetScreenRegion(nullptr));
}

void AttrSignalEditDialog::onShownHistoryDialog()
{
    // The window is already visible; an unblocked setChecked would run the toggle slot and show it
    // again.
    const QSignalBlocker block(m_form->openHist);
    m_form->openHist->setChecked(true);
}

void AttrSignalEditDialog::onHiddenHistoryDialog()
{
    const QSignalBlocker block(m_form->openHist);
    m_form->openHist->setChecked(false);
}

void AttrSignalEditDialog::onSendToHistoryDialog(const std::vector<KvSignalCommand>& commands)
{
    if (!isBlockUpdate())
        commitAppended(commands);
}

void AttrSignalEditDialog::on_ListBoxSig_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
    // Reads the current row from the list instead of the arguments, because update() calls this
    // with a null second argument and with the list's signals blocked.
    QTreeWidgetItem* current = m_form->sigList->currentItem();
    const int index = current ? m_form->sigList->indexOfTopLevelItem(current) : -1;
    m_form->remove->setEnabled(current != nullptr);
    m_form->moveUp->setEnabled(current && index > 0);
    m_form->moveDown->setEnabled(current && index < m_form->sigList->topLevelItemCount() - 1);
    UpdateSigParams();
}

void AttrSignalEditDialog::on_ListBoxSig_itemChanged(QTreeWidgetItem*, int)
{
    const int index = currentCommandIndex();
    if (index < 0)
        return;
    auto* row = static_cast<SigItem*>(m_form->sigList->topLevelItem(index));
    const bool checked = row->checkState(0) == Qt::Checked;
    // itemChanged also arrives when other data of a row changes, such as its texts. Only a check
    // box that differs from the stored active flag counts as an edit.
    if (checked == row->command().active)
        return;
    row->setActive(checked);
    {
        // Keeps setCheckState from entering this slot again.
        const QSignalBlocker block(m_form->sigList);
        row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    storeRow(index, 0);
}

// Gives the row the new command's id and default parameters, but leaves its note and active flag
// as they were. The range check also covers the -1 that an emptied combo box reports.
void AttrSignalEditDialog::on_ComboBoxItemCommand_currentIndexChanged(int index)
{
    if (index < 0 || index >= m_form->command->count() || !gSignal ||
        index >= static_cast<int>(gSignal->commands.size()))
        return;
    KvSignalCommand defaults;
    SetDefaultCommand(defaults, gSignal->commands[static_cast<size_t>(index)].id);
    RefreshParamList();
    ApplyToParamList();
    const int row = currentCommandIndex();
    if (row < 0)
        return;
    auto* item = static_cast<SigItem*>(m_form->sigList->topLevelItem(row));
    item->setCommandId(defaults.commandId);
    item->setParams(defaults.params);
    storeRow(row, kTypedDelayMs);
}

void AttrSignalEditDialog::on_MemoItemMemo_textChanged()
{
    const int index = currentCommandIndex();
    if (index < 0)
        return;
    static_cast<SigItem*>(m_form->sigList->topLevelItem(index))
        ->setNote(m_form->memo->toPlainText().toStdString());
    // A refresh that refills the memo would send the caret to the start, so its position is kept
    // for update() to restore.
    m_pendingCaret = m_form->memo->textCursor().position();
    storeRow(index, kTypedDelayMs);
}

void AttrSignalEditDialog::shown()
{
    // The position is saved and set again around the resize, so the dialog returns to its standard
    // size at the same place.
    const QPoint topLeft = pos();
    resize(kWidth, kHeight);
    move(topLeft);
    m_form->splitter2->setSizes({300, 100});
    // Called directly because the button's state does not change here and toggled would not be
    // emitted.
    on_ButtonOpenHist_toggled(m_form->openHist->isChecked());
    KvGUI::SetCommandChecked("ShowSignalEditor", true);
}

void AttrSignalEditDialog::hidden()
{
    // Left unblocked on purpose of the toggle slot, which hides the history window together with
    // the editor.
    m_form->openHist->setChecked(false);
    // Passes no delay, so a typed edit need not wait out its 500 ms once the dialog is hidden.
    changeValue(0);
    KvGUI::SetCommandChecked("ShowSignalEditor", false);
}

// Hands over the current value without delay before the change goes ahead, as hidden() does.
void AttrSignalEditDialog::beforeChange(KvObject*) { changeValue(0); }
