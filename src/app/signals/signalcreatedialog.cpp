/*
 * Lets the user pick a signal command, fill in its parameters and write a memo. The open table
 * supplies the commands; each parameter of the chosen one becomes a CreateParamItem row whose
 * editor fits its type. Showing the dialog copies m_command into the widgets, and OK copies the
 * widgets back into it through SetCurrent. Picking another command resets m_command to that
 * command's defaults and rebuilds the rows. SetSignalCommand has to come before the dialog is
 * shown, because it does not touch the widgets itself.
 */
#include "app/signals/signalcreatedialog.h"

#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/textedit.h"
#include "views/valuedialogs/attrsignaleditdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
// Bounds both number editors, from -999999 to 999999.
constexpr int kLimit = 999999;

QString formText(const char* id) { return QCoreApplication::translate("SignalCreateDialog", id); }

QVBoxLayout* boxLayout(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// The open project's table; before any table is read the dialog offers no command.
const KvSignal& signalTable()
{
    static const KvSignal none;
    // gSignal is looked up on each call, so a table opened later is used from then on. The empty
    // static gives callers a valid reference when there is none.
    return gSignal ? *gSignal : none;
}

const KvSignalListSettings* findList(const std::string& id)
{
    auto found = signalTable().listMap.find(id);
    // Null for an unknown id; the index editor then stays without entries.
    return found == signalTable().listMap.end() ? nullptr : found->second;
}
} // namespace

// The base constructor adds the row to the tree at once, so treeWidget() is already set when
// SetSettings places the editor.
CreateParamItem::CreateParamItem(QTreeWidget* tree, const KvSignalParamSettings& definition)
    : QTreeWidgetItem(tree)
{
    SetSettings(definition);
}

void CreateParamItem::SetSettings(const KvSignalParamSettings& definition)
{
    m_definition = definition;
    setText(0, QString::fromStdString(definition.name));
    QTreeWidget* tree = treeWidget();
    if (m_editor) {
        // Qt deletes the old editor when it is removed from the cell, so the pointer is dropped
        // right after.
        tree->removeItemWidget(this, 1);
        m_editor = nullptr;
    }
    QWidget* editor = nullptr;
    switch (definition.type) {
    case KvSignalParamType::index: {
        auto* combo = new QComboBox;
        // Each entry keeps its item's id: the value names the item by id, as the rows show it.
        if (const KvSignalListSettings* list = findList(definition.listId))
            for (const KvSignalListItem& item : list->items)
                combo->addItem(QString::fromStdString(item.name), item.id);
        editor = combo;
        break;
    }
    case KvSignalParamType::integer: {
        auto* edit = new KvIntegerEdit;
        edit->setRange(-kLimit, kLimit);
        editor = edit;
        break;
    }
    case KvSignalParamType::floating: {
        auto* edit = new KvDecimalEdit;
        edit->setRange(-kLimit, kLimit);
        edit->setDecimals(3);
        editor = edit;
        break;
    }
    case KvSignalParamType::text:
        editor = new KvLineEdit;
        break;
    default:
        // An unknown type gets an empty widget, so m_editor is not null after this method.
        // SetParam and UpdateParam then leave the editor alone.
        editor = new QWidget;
        break;
    }
    editor->setStyleSheet(QStringLiteral("QWidget{margin:4px;}"));
    m_editor = editor;
    // The tree takes ownership of the editor, which was created without a parent.
    tree->setItemWidget(this, 1, editor);
}

// Stores the parameter and shows its value. The casts below follow m_definition.type, the type
// SetSettings built the editor for, and not param.type; if the two differ, the definition decides
// which value field is shown.
void CreateParamItem::SetParam(const KvSignalParam& param)
{
    m_param.paramId = param.paramId;
    m_param.type = param.type;
    m_param.value = param.value;
    m_param.textValue = param.textValue;
    // Filling in a value from code must not look like an edit by the user.
    const QSignalBlocker blocker(m_editor);
    switch (m_definition.type) {
    case KvSignalParamType::index: {
        auto* combo = static_cast<QComboBox*>(m_editor);
        // The value is an item id, not a position. With ids 10 and 20, the value 20 selects entry
        // 1; an id that is not in the list gives -1, which selects nothing.
        combo->setCurrentIndex(combo->findData(m_param.value.i));
        break;
    }
    case KvSignalParamType::integer:
        static_cast<KvIntegerEdit*>(m_editor)->setValue(m_param.value.i);
        break;
    case KvSignalParamType::floating:
        static_cast<KvDecimalEdit*>(m_editor)->setValue(static_cast<double>(m_param.value.f));
        break;
    case KvSignalParamType::text:
        static_cast<KvLineEdit*>(m_editor)->setText(QString::fromStdString(m_param.textValue));
        break;
    default:
        break;
    }
}

// Reads the editor back into the one value field its type uses. paramId and type are not touched,
// so they are those of the last SetParam, which must have run before.
void CreateParamItem::UpdateParam()
{
    switch (m_definition.type) {
    case KvSignalParamType::index: {
        auto* combo = static_cast<QComboBox*>(m_editor);
        // No selection is stored as -1; otherwise the id kept with the entry is taken, the reverse
        // of SetParam.
        m_param.value.i = combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
        break;
    }
    case KvSignalParamType::integer:
        m_param.value.i = static_cast<KvIntegerEdit*>(m_editor)->value();
        break;
    case KvSignalParamType::floating:
        m_param.value.f = static_cast<float>(static_cast<KvDecimalEdit*>(m_editor)->value());
        break;
    case KvSignalParamType::text:
        m_param.textValue = static_cast<KvLineEdit*>(m_editor)->text().toStdString();
        break;
    default:
        break;
    }
}

SignalCreateDialog::SignalCreateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SignalCreateDialog"));
    setWindowTitle(formText("SignalCreateDialogTitle"));
    resize(320, 480);
    auto* layout = boxLayout(this);

    auto* itemBox = new QGroupBox(formText("Item"), this);
    itemBox->setObjectName(QStringLiteral("GroupBoxItem"));
    auto* itemLayout = boxLayout(itemBox);
    auto* commandRow = new QHBoxLayout;
    auto* label = new QLabel(formText("Command"), itemBox);
    label->setObjectName(QStringLiteral("LabelItemCommand"));
    m_commandCombo = new QComboBox(itemBox);
    m_commandCombo->setObjectName(QStringLiteral("ComboBoxItemCommand"));
    commandRow->addWidget(label);
    commandRow->addWidget(m_commandCombo, 1);
    itemLayout->addLayout(commandRow);

    m_splitter = new QSplitter(Qt::Vertical, itemBox);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    // Because the panes cannot collapse, the sizes {1000, 0} set below give the parameters the
    // spare height and leave the memo at its minimum, still visible.
    m_splitter->setChildrenCollapsible(false);
    itemLayout->addWidget(m_splitter);
    auto* paramsBox = new QGroupBox(formText("Params"), m_splitter);
    paramsBox->setObjectName(QStringLiteral("GroupBoxItemParams"));
    auto* paramsLayout = boxLayout(paramsBox);
    m_params = new QTreeWidget(paramsBox);
    m_params->setObjectName(QStringLiteral("ListBoxItemParams"));
    m_params->setColumnCount(2);
    m_params->setHeaderLabels({formText("Name"), formText("Value")});
    m_params->setSelectionMode(QAbstractItemView::NoSelection);
    m_params->setIndentation(0);
    m_params->setAllColumnsShowFocus(true);
    m_params->header()->setStretchLastSection(false);
    // The name column fits its text and the value column takes the remaining width.
    m_params->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_params->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    paramsLayout->addWidget(m_params);
    auto* memoBox = new QGroupBox(formText("Memo"), m_splitter);
    memoBox->setObjectName(QStringLiteral("GroupBoxItemMemo"));
    auto* memoLayout = boxLayout(memoBox);
    m_memo = new KvTextEdit(memoBox);
    m_memo->setObjectName(QStringLiteral("MemoItemMemo"));
    memoLayout->addWidget(m_memo);
    m_splitter->setSizes({1000, 0});
    layout->addWidget(itemBox);

    auto* buttons = new QHBoxLayout;
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* ok = new QPushButton(formText("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    // With autoDefault off on both buttons, Enter keeps triggering OK and does not move to a
    // button that has the focus.
    ok->setAutoDefault(false);
    ok->setDefault(true);
    auto* cancel = new QPushButton(formText("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Binds slots such as on_ButtonOK_clicked by the object names of the children, so it must come
    // after they are created and named. Renaming a widget or a slot alone breaks the connection
    // without a compile error.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags((windowFlags() | Qt::Tool) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    // Changing the dialog's own name at this point does not affect the slots already bound.
    setObjectName(QStringLiteral("KvSignalCreate"));
}

SignalCreateDialog::~SignalCreateDialog() = default;

void SignalCreateDialog::SetSignalCommand(const KvSignalCommand& command) { m_command = command; }

void SignalCreateDialog::SetDefaultCommand(KvSignalCommand& command, std::string id)
{
    // The key dialog prepares its new commands by the same rule.
    AttrSignalEditDialog::SetDefaultCommand(command, std::move(id));
}

// Relies on the combo holding the table's commands one to one and in the same order, as
// UpdateSigParams fills it; sorting or filtering the combo would select the wrong command. The
// reference leads into the table, or to m_fallback when nothing valid is selected.
const KvSignalCommandSettings& SignalCreateDialog::GetSelectedCommandSettings() const
{
    const int index = m_commandCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(signalTable().commands.size()))
        return m_fallback;
    return signalTable().commands[static_cast<size_t>(index)];
}

void SignalCreateDialog::UpdateSigParams()
{
    // Done before RefreshParamList, which may disable the parameter list again.
    for (QWidget* w : std::initializer_list<QWidget*>{m_commandCombo, m_params, m_memo})
        w->setEnabled(true);
    // Without this blocker, clearing and refilling the combo would call the index slot, which
    // resets m_command to defaults and would lose the parameters about to be shown.
    const QSignalBlocker comboBlocker(m_commandCombo);
    const QSignalBlocker paramsBlocker(m_params);
    const QSignalBlocker memoBlocker(m_memo);
    m_commandCombo->setUpdatesEnabled(false);
    m_commandCombo->clear();
    // If no command has the stored id, the first one is selected. ApplyToParamList then finds that
    // the ids differ and leaves the default values.
    int selected = 0;
    for (size_t i = 0; i < signalTable().commands.size(); ++i) {
        const KvSignalCommandSettings& definition = signalTable().commands[i];
        m_commandCombo->addItem(definition.name.empty() ? QStringLiteral("ID: ") + QString::fromStdString(definition.id)
                                                        : QString::fromStdString(definition.name));
        if (definition.id == m_command.commandId)
            selected = static_cast<int>(i);
    }
    m_commandCombo->setCurrentIndex(selected);
    m_commandCombo->setUpdatesEnabled(true);
    // The rows have to exist before stored values can be put into them.
    RefreshParamList();
    ApplyToParamList();
    m_memo->setPlainText(QString::fromStdString(m_command.note));
}

void SignalCreateDialog::RefreshParamList()
{
    const KvSignalCommandSettings& definition = GetSelectedCommandSettings();
    auto value = signalTable().valueMap.find(definition.valueId);
    // Deletes the old rows together with their editors.
    m_params->clear();
    // A command whose valueId is not in the table has no parameters to edit, so the list stays
    // empty and disabled.
    if (value == signalTable().valueMap.end()) {
        m_params->setEnabled(false);
        return;
    }
    m_params->setEnabled(true);
    for (const KvSignalParamSettings& param : value->second->params) {
        auto* item = new CreateParamItem(m_params, param);
        // Each row starts from a default value that already carries its id and type, so it can be
        // written back even if the command stores nothing for it.
        KvSignalParam p;
        p.paramId = param.id;
        p.type = param.type;
        item->SetParam(p);
    }
}

void SignalCreateDialog::ApplyToParamList()
{
    // Parameters belong to the command they were stored for; a different command could use the
    // same ids for something else.
    if (GetSelectedCommandSettings().id != m_command.commandId)
        return;
    for (const KvSignalParam& param : m_command.params)
        for (int i = 0; i < m_params->topLevelItemCount(); ++i) {
            auto* item = static_cast<CreateParamItem*>(m_params->topLevelItem(i));
            // Matched by id, not by position. If the command stores A and B and the rows are B and
            // C, then B gets its stored value, C keeps its default, and A has no row, so OK does
            // not write it back.
            if (item->param().paramId == param.paramId) {
                item->SetParam(param);
                break;
            }
        }
}

void SignalCreateDialog::SetCurrent(KvSignalCommand& command)
{
    const int index = m_commandCombo->currentIndex();
    if (index < 0 || index >= m_commandCombo->count() ||
        index >= static_cast<int>(signalTable().commands.size())) {
        // With nothing valid selected, the command gets the default for an empty id and the
        // widgets are not read.
        SetDefaultCommand(command, {});
        return;
    }
    std::string id = signalTable().commands[static_cast<size_t>(index)].id;
    // A table entry without an id borrows the first key of commandMap, if there is one.
    if (id.empty() && !signalTable().commandMap.empty())
        id = signalTable().commandMap.begin()->first;
    command.active = true;
    command.commandId = id;
    // The parameters are rebuilt entirely from the rows, in row order, so nothing from the
    // previous list remains.
    command.params.clear();
    command.note = m_memo->toPlainText().toStdString();
    for (int i = 0; i < m_params->topLevelItemCount(); ++i) {
        auto* item = static_cast<CreateParamItem*>(m_params->topLevelItem(i));
        item->UpdateParam();
        command.params.push_back(item->param());
    }
}

void SignalCreateDialog::on_ButtonOK_clicked()
{
    // Written before accept, so m_command is complete by the time the caller learns that the
    // dialog was accepted.
    SetCurrent(m_command);
    accept();
}

// The widgets are not read back, but a command picked before the cancel has already changed
// m_command.
void SignalCreateDialog::on_ButtonCancel_clicked() { reject(); }

void SignalCreateDialog::on_ComboBoxItemCommand_currentIndexChanged(int index)
{
    if (index < 0 || index >= m_commandCombo->count() || index >= static_cast<int>(signalTable().commands.size()))
        return;
    // The new command starts from its defaults, and values entered for the previous one are
    // dropped. The memo widget is not touched, so a note already typed stays and is saved on OK.
    SetDefaultCommand(m_command, signalTable().commands[static_cast<size_t>(index)].id);
    RefreshParamList();
    ApplyToParamList();
}

void SignalCreateDialog::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the dialog appears with its content. Each
    // show starts again from m_command and the table as it is then.
    UpdateSigParams();
    QDialog::showEvent(event);
}
