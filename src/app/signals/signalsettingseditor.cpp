/*
 * Edits copies of the signal definitions held by gSignal: commands that refer to a value by id,
 * values with their parameters, and lists with their items. showEvent takes the copies, OK writes
 * them back and saves, and Cancel leaves gSignal untouched. The current row of a list widget is
 * the index into its vector, so rows and records must stay in the same order. A field's handler
 * writes to the record of the current row; adding, removing and moving change the vector, refill
 * the rows and then select one, which loads the fields again.
 */
#include "app/signals/signalsettingseditor.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

namespace {
constexpr int kItemIdLimit = 999999;

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Finds the record behind the current row, or null without a vector, without a current row or with
// a row past the end. The last case arises when the vector shrinks before its rows: after removing
// the last of three, row 2 is still current while the size is 2. The pointer is good only until
// the vector grows or shrinks.
template <class T> T* recordAt(std::vector<T>* records, const QListWidget* list)
{
    const int row = list->currentRow();
    if (!records || row < 0 || row >= static_cast<int>(records->size()))
        return nullptr;
    return &(*records)[static_cast<size_t>(row)];
}

// Only painting is suspended; signals still flow. Clearing drops the current row, and if there was
// one its handler runs with no record and blanks the fields, so the blanks are written nowhere. No
// row is current afterwards, and a caller that wants one has to select it.
void refill(QListWidget* list, const QStringList& texts)
{
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(texts);
    list->setUpdatesEnabled(true);
}

// Entry 0 is blank and stands for no reference. The rest are the row texts themselves, which is
// why the rows of values and lists show the bare id. Clearing the combo can run its handler, which
// overwrites the reference in the current record, so callers copy the id first and select it again
// afterwards.
void fillComboFromList(QComboBox* combo, const QListWidget* list)
{
    combo->clear();
    combo->addItem(QString());
    combo->setCurrentIndex(0);
    for (int i = 0; i < list->count(); ++i)
        combo->addItem(list->item(i)->text());
}

// The first match wins, and text that is not found gives 0: the blank entry in the two id combos,
// the first type in the type combo.
int findComboIndex(const QComboBox* combo, const std::string& text)
{
    const QString wanted = qs(text);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == wanted)
            return i;
    return 0;
}

std::string comboText(const QComboBox* combo) { return combo->currentText().toStdString(); }

QString pairText(const std::string& id, const std::string& name) { return qs(id + " ( " + name + " )"); }

// Refusing rows outside the vector is what stops a move at the ends, so the move buttons pass
// their rows unchecked. Up from row 0 asks for row -1, and down from row 2 of three asks for row
// 3; both are refused. With no current row, down asks for -1 and 0, and the -1 is refused.
template <class T> bool swapRecords(std::vector<T>* records, int a, int b)
{
    const int count = records ? static_cast<int>(records->size()) : 0;
    if (a < 0 || b < 0 || a >= count || b >= count)
        return false;
    std::swap((*records)[static_cast<size_t>(a)], (*records)[static_cast<size_t>(b)]);
    return true;
}

// False when no row is current, so callers return before touching the widgets.
template <class T> bool removeRecord(std::vector<T>* records, int row)
{
    if (!records || row < 0 || row >= static_cast<int>(records->size()))
        return false;
    records->erase(records->begin() + row);
    return true;
}
} // namespace

// Widget pointers for the handlers. Qt parents own the widgets, while the dialog deletes this
// struct.
struct SignalSettingsEditor::Form {
    QListWidget* commands = nullptr;
    QListWidget* values = nullptr;
    QListWidget* params = nullptr;
    QListWidget* lists = nullptr;
    QListWidget* items = nullptr;
    QGroupBox* commandBox = nullptr;
    QGroupBox* valueBox = nullptr;
    QGroupBox* paramBox = nullptr;
    QGroupBox* listBox = nullptr;
    QGroupBox* itemBox = nullptr;
    KvLineEdit* commandId = nullptr;
    KvLineEdit* commandName = nullptr;
    QComboBox* commandValueId = nullptr;
    KvLineEdit* valueId = nullptr;
    KvLineEdit* paramId = nullptr;
    KvLineEdit* paramName = nullptr;
    QComboBox* paramType = nullptr;
    QLabel* paramListLabel = nullptr;
    QComboBox* paramListId = nullptr;
    KvLineEdit* listId = nullptr;
    KvIntegerEdit* itemId = nullptr;
    KvLineEdit* itemName = nullptr;

    template <class W> static W* named(W* widget, const char* name)
    {
        widget->setObjectName(QString::fromUtf8(name));
        return widget;
    }
    static QLabel* label(QWidget* parent, const char* id)
    {
        auto* l = new QLabel(uiText(id), parent);
        l->setFixedWidth(80);
        return l;
    }
    // The list over its four buttons, aligned right.
    static QListWidget* listPane(QWidget* parent, QBoxLayout* into, const char* list, const char* suffix)
    {
        auto* column = new QVBoxLayout;
        auto* widget = named(new QListWidget(parent), list);
        column->addWidget(widget);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        // Prefix and suffix together make the object name, and through it the slot: ButtonMoveUp
        // with Command gives ButtonMoveUpCommand, served by on_ButtonMoveUpCommand_clicked. A new
        // suffix needs four slots of that form.
        const std::pair<const char*, QString> kinds[] = {
            {"ButtonAdd", "+"}, {"ButtonRemove", "-"}, {"ButtonMoveUp", QString(QChar(0x2191))},
            {"ButtonMoveDown", QString(QChar(0x2193))}};
        for (const auto& [prefix, text] : kinds) {
            auto* b = new QPushButton(text, parent);
            b->setObjectName(QString::fromUtf8(prefix) + QString::fromUtf8(suffix));
            b->setFixedSize(24, 24);
            // Otherwise the button would become the dialog's default while it has focus, and Enter
            // would press it instead of OK.
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        column->addLayout(buttons);
        into->addLayout(column, 1);
        return widget;
    }
    static QFormLayout* fields(QGroupBox* box)
    {
        auto* layout = new QFormLayout(box);
        return layout;
    }

    // Builds three boxes one above the other, for commands, values and lists, each with its rows
    // on the left and the fields of the current row on the right. Parameters sit inside the
    // value's box and items inside the list's box, as their records do.
    void setup(QDialog* dialog)
    {
        auto* layout = new QVBoxLayout(dialog);
        auto* splitter = named(new QSplitter(Qt::Vertical, dialog), "splitter");
        splitter->setChildrenCollapsible(false);
        layout->addWidget(splitter);

        auto* commandsBox = named(new QGroupBox(uiText("SignalSettingsEditorExpanderCommands"), splitter), "ExpanderCommands");
        auto* commandsRow = new QHBoxLayout(commandsBox);
        commands = listPane(commandsBox, commandsRow, "ListBoxCommands", "Command");
        commandBox = named(new QGroupBox(uiText("SignalSettingsEditorGroupBoxCommand"), commandsBox), "GroupBoxCommand");
        auto* commandFields = fields(commandBox);
        commandId = named(new KvLineEdit(commandBox), "EditCommandId");
        commandName = named(new KvLineEdit(commandBox), "EditCommandName");
        commandValueId = named(new QComboBox(commandBox), "PopupBoxCommandValueId");
        commandFields->addRow(label(commandBox, "SignalSettingsEditorLabelCommandId"), commandId);
        commandFields->addRow(label(commandBox, "SignalSettingsEditorLabelCommandName"), commandName);
        commandFields->addRow(label(commandBox, "SignalSettingsEditorLabelCommandValueId"), commandValueId);
        commandsRow->addWidget(commandBox, 2);

        auto* valuesBox = named(new QGroupBox(uiText("SignalSettingsEditorExpanderValues"), splitter), "ExpanderValues");
        auto* valuesRow = new QHBoxLayout(valuesBox);
        values = listPane(valuesBox, valuesRow, "ListBoxValues", "Value");
        valueBox = named(new QGroupBox(uiText("SignalSettingsEditorGroupBoxValue"), valuesBox), "GroupBoxValue");
        auto* valueRow = new QHBoxLayout(valueBox);
        auto* valueLeft = new QVBoxLayout;
        auto* valueIdRow = new QHBoxLayout;
        valueId = named(new KvLineEdit(valueBox), "EditValueId");
        valueIdRow->addWidget(label(valueBox, "SignalSettingsEditorLabelValueId"));
        valueIdRow->addWidget(valueId);
        valueLeft->addLayout(valueIdRow);
        params = listPane(valueBox, valueLeft, "ListBoxParams", "Param");
        valueRow->addLayout(valueLeft, 1);
        paramBox = named(new QGroupBox(uiText("SignalSettingsEditorGroupBoxParam"), valueBox), "GroupBoxParam");
        auto* paramFields = fields(paramBox);
        paramId = named(new KvLineEdit(paramBox), "EditParamId");
        paramName = named(new KvLineEdit(paramBox), "EditParamName");
        paramType = named(new QComboBox(paramBox), "PopupBoxParamType");
        paramListLabel = named(label(paramBox, "SignalSettingsEditorLabelParamListId"), "LabelParamListId");
        paramListId = named(new QComboBox(paramBox), "PopupBoxParamListId");
        paramFields->addRow(label(paramBox, "SignalSettingsEditorLabelParamId"), paramId);
        paramFields->addRow(label(paramBox, "SignalSettingsEditorLabelParamName"), paramName);
        paramFields->addRow(label(paramBox, "SignalSettingsEditorLabelParamType"), paramType);
        paramFields->addRow(paramListLabel, paramListId);
        valueRow->addWidget(paramBox, 1);
        valuesRow->addWidget(valueBox, 2);

        auto* listsBox = named(new QGroupBox(uiText("SignalSettingsEditorExpanderLists"), splitter), "ExpanderLists");
        auto* listsRow = new QHBoxLayout(listsBox);
        lists = listPane(listsBox, listsRow, "ListBoxLists", "List");
        listBox = named(new QGroupBox(uiText("SignalSettingsEditorGroupBoxList"), listsBox), "GroupBoxList");
        auto* listRow = new QHBoxLayout(listBox);
        auto* listLeft = new QVBoxLayout;
        auto* listIdRow = new QHBoxLayout;
        listId = named(new KvLineEdit(listBox), "EditListId");
        listIdRow->addWidget(label(listBox, "SignalSettingsEditorLabelListId"));
        listIdRow->addWidget(listId);
        listLeft->addLayout(listIdRow);
        items = listPane(listBox, listLeft, "ListBoxItems", "Item");
        listRow->addLayout(listLeft, 1);
        itemBox = named(new QGroupBox(uiText("SignalSettingsEditorGroupBoxItem"), listBox), "GroupBoxItem");
        auto* itemFields = fields(itemBox);
        itemId = named(new KvIntegerEdit(itemBox), "EditItemId");
        itemId->setRange(-kItemIdLimit, kItemIdLimit);
        itemId->setAlignment(Qt::AlignRight);
        itemName = named(new KvLineEdit(itemBox), "EditItemName");
        itemFields->addRow(label(itemBox, "SignalSettingsEditorLabelItemId"), itemId);
        itemFields->addRow(label(itemBox, "SignalSettingsEditorLabelItemName"), itemName);
        listRow->addWidget(itemBox, 1);
        listsRow->addWidget(listBox, 2);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* ok = named(new QPushButton(uiText("ButtonOk"), dialog), "ButtonOK");
        auto* cancel = named(new QPushButton(uiText("ButtonCancel"), dialog), "ButtonCancel");
        for (QPushButton* b : {ok, cancel}) {
            b->setFixedWidth(96);
            buttons->addWidget(b);
        }
        ok->setDefault(true);
        layout->addLayout(buttons);
        // No row is current yet. Disabling the value and list boxes also disables the parameter
        // and item boxes inside them; the row handlers enable each one when it has a record.
        for (QGroupBox* box : {commandBox, valueBox, listBox})
            box->setEnabled(false);
        dialog->setStyleSheet(QStringLiteral(
            "QPushButton { padding: 4px; min-height: 16px; min-width: 64px; background-color: "
            "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #828282, stop: 0.7 #595959); }"));
    }
};

SignalSettingsEditor::SignalSettingsEditor(QWidget* parent) : QDialog(parent), m_form(new Form)
{
    m_form->setup(this);
    setWindowTitle(uiText("SignalSettingsEditorTitle"));
    resize(800, 640);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Runs after setup because it looks for children by object name. Being last, it also means
    // that nothing done while building the form reaches the handlers.
    QMetaObject::connectSlotsByName(this);
}

SignalSettingsEditor::~SignalSettingsEditor() { delete m_form; }

// These accessors look the record up afresh from the current row on each call, so a handler acts
// on the row that is current at that moment. Do not keep the result across an add, remove or move.
KvSignalCommandSettings* SignalSettingsEditor::currentCommand() { return recordAt(&m_commands, m_form->commands); }
KvSignalValueSettings* SignalSettingsEditor::currentValue() { return recordAt(&m_values, m_form->values); }
KvSignalListSettings* SignalSettingsEditor::currentList() { return recordAt(&m_lists, m_form->lists); }

// A parameter row means something only within the current value; without a value there is no
// parameter either.
KvSignalParamSettings* SignalSettingsEditor::currentParam()
{
    KvSignalValueSettings* value = currentValue();
    return recordAt(value ? &value->params : nullptr, m_form->params);
}

KvSignalListItem* SignalSettingsEditor::currentItem()
{
    KvSignalListSettings* list = currentList();
    return recordAt(list ? &list->items : nullptr, m_form->items);
}

// Each show starts from gSignal, so edits dropped by Cancel do not come back. Without gSignal all
// three lists start empty.
void SignalSettingsEditor::showEvent(QShowEvent* event)
{
    m_commands = gSignal ? gSignal->commands : std::vector<KvSignalCommandSettings>();
    m_values = gSignal ? gSignal->values : std::vector<KvSignalValueSettings>();
    m_lists = gSignal ? gSignal->lists : std::vector<KvSignalListSettings>();
    // Dropping the current rows of an earlier show means the refills below find no command or
    // parameter whose reference they could overwrite.
    for (QListWidget* list : {m_form->commands, m_form->values, m_form->params, m_form->lists, m_form->items})
        list->clear();
    m_form->paramType->clear();
    // Types are added in enum order from 0, so a combo index is the type's number.
    // on_PopupBoxParamType_currentIndexChanged casts it back, and both treat text as the last
    // type.
    for (int type = 0; type <= static_cast<int>(KvSignalParamType::text); ++type)
        m_form->paramType->addItem(qs(KvToString(static_cast<KvSignalParamType>(type))));
    ApplyToCommands();
    ApplyToValues();
    ApplyToLists();
    QDialog::showEvent(event);
}

// ---- refills

void SignalSettingsEditor::ApplyToCommands()
{
    QStringList texts;
    for (const KvSignalCommandSettings& c : m_commands)
        texts << pairText(c.id, c.name);
    refill(m_form->commands, texts);
}

void SignalSettingsEditor::ApplyToValues()
{
    const KvSignalCommandSettings* command = currentCommand();
    // Refilling the combo would blank the current command's valueId through its handler, so the id
    // is copied before and selected again after. If no value has that id any more, the blank entry
    // stays selected and the command ends up with no value.
    const std::string valueId = command ? command->valueId : std::string();
    QStringList texts;
    for (const KvSignalValueSettings& v : m_values)
        texts << qs(v.id);
    refill(m_form->values, texts);
    fillComboFromList(m_form->commandValueId, m_form->values);
    m_form->commandValueId->setCurrentIndex(findComboIndex(m_form->commandValueId, valueId));
}

void SignalSettingsEditor::ApplyToParams()
{
    QStringList texts;
    if (const KvSignalValueSettings* value = currentValue())
        for (const KvSignalParamSettings& p : value->params)
            texts << pairText(p.id, p.name);
    refill(m_form->params, texts);
}

void SignalSettingsEditor::ApplyToLists()
{
    const KvSignalParamSettings* param = currentParam();
    // Same order as in ApplyToValues, here for the listId of the current parameter.
    const std::string listId = param ? param->listId : std::string();
    QStringList texts;
    for (const KvSignalListSettings& l : m_lists)
        texts << qs(l.id);
    refill(m_form->lists, texts);
    fillComboFromList(m_form->paramListId, m_form->lists);
    m_form->paramListId->setCurrentIndex(findComboIndex(m_form->paramListId, listId));
}

void SignalSettingsEditor::ApplyToItems()
{
    QStringList texts;
    if (const KvSignalListSettings* list = currentList())
        for (const KvSignalListItem& i : list->items)
            texts << pairText(std::to_string(i.id), i.name);
    refill(m_form->items, texts);
}

// ---- commands

void SignalSettingsEditor::on_ListBoxCommands_currentRowChanged(int)
{
    const KvSignalCommandSettings* command = currentCommand();
    m_form->commandBox->setEnabled(command != nullptr);
    // Copied first: showing the id writes it back, and a write may move the vector.
    const KvSignalCommandSettings shown = command ? *command : KvSignalCommandSettings();
    // Each of these setters may run its edit handler. With a record, the handler stores the value
    // just shown; without one, it finds no command and does nothing.
    m_form->commandId->setText(qs(shown.id));
    m_form->commandName->setText(qs(shown.name));
    m_form->commandValueId->setCurrentIndex(command ? findComboIndex(m_form->commandValueId, shown.valueId) : 0);
}

// Runs both for typing and when the row handler shows a command. The row text is changed in place:
// a refill would drop the current row and blank the field being typed in.
void SignalSettingsEditor::on_EditCommandId_textChanged(const QString& text)
{
    if (KvSignalCommandSettings* command = currentCommand()) {
        command->id = text.toStdString();
        m_form->commands->currentItem()->setText(pairText(command->id, command->name));
    }
}

void SignalSettingsEditor::on_EditCommandName_textChanged(const QString& text)
{
    if (KvSignalCommandSettings* command = currentCommand()) {
        command->name = text.toStdString();
        m_form->commands->currentItem()->setText(pairText(command->id, command->name));
    }
}

void SignalSettingsEditor::on_PopupBoxCommandValueId_currentIndexChanged(int)
{
    // The reference is kept as id text rather than as an index, so reordering the values does not
    // disturb it.
    if (KvSignalCommandSettings* command = currentCommand())
        command->valueId = comboText(m_form->commandValueId);
}

void SignalSettingsEditor::on_ButtonAddCommand_clicked()
{
    KvSignalCommandSettings added;
    // The count before the push serves as the id: with three commands present the new one gets 3,
    // which is also its row.
    added.id = std::to_string(m_commands.size());
    m_commands.push_back(added);
    ApplyToCommands();
    // The refill left no current row, so this counts as a change and the row handler loads the new
    // command into the fields.
    m_form->commands->setCurrentRow(static_cast<int>(m_commands.size()) - 1);
}

void SignalSettingsEditor::on_ButtonRemoveCommand_clicked()
{
    // Read before the refill, which resets the current row to -1.
    const int row = m_form->commands->currentRow();
    if (!removeRecord(&m_commands, row))
        return;
    ApplyToCommands();
    selectAfterRemoval(m_form->commands, row, static_cast<int>(m_commands.size()),
                       &SignalSettingsEditor::on_ListBoxCommands_currentRowChanged);
}

void SignalSettingsEditor::SwapCommands(int a, int b)
{
    if (!swapRecords(&m_commands, a, b))
        return;
    ApplyToCommands();
    // The selection follows the moved record: moving row 2 up swaps 2 and 1, and row 1 becomes
    // current.
    m_form->commands->setCurrentRow(b);
}

void SignalSettingsEditor::on_ButtonMoveUpCommand_clicked()
{
    SwapCommands(m_form->commands->currentRow(), m_form->commands->currentRow() - 1);
}

void SignalSettingsEditor::on_ButtonMoveDownCommand_clicked()
{
    SwapCommands(m_form->commands->currentRow(), m_form->commands->currentRow() + 1);
}

// ---- values

void SignalSettingsEditor::on_ListBoxValues_currentRowChanged(int)
{
    const KvSignalValueSettings* value = currentValue();
    m_form->valueBox->setEnabled(value != nullptr);
    m_form->valueId->setText(value ? qs(value->id) : QString());
    // The parameter row still names a row of the previous value: the refill drops it first,
    // so showing the pane reads no parameter of this value at that row.
    ApplyToParams();
    // Called directly because the refill reports a change only if a parameter row was current;
    // this blanks and disables the pane in either case. The argument is not used, as the handler
    // asks for the current row itself.
    on_ListBoxParams_currentRowChanged(-1);
}

void SignalSettingsEditor::on_EditValueId_textChanged(const QString& text)
{
    KvSignalValueSettings* value = currentValue();
    if (!value)
        return;
    const KvSignalCommandSettings* command = currentCommand();
    // Copied before the combo is refilled, since the refill can write to this command's valueId.
    const std::string valueId = command ? command->valueId : std::string();
    value->id = text.toStdString();
    // The row has to change before the combo is filled, because the combo takes its entries from
    // the row texts.
    m_form->values->currentItem()->setText(text);
    fillComboFromList(m_form->commandValueId, m_form->values);
    m_form->commandValueId->setCurrentIndex(findComboIndex(m_form->commandValueId, valueId));
}

void SignalSettingsEditor::on_ButtonAddValue_clicked()
{
    KvSignalValueSettings added;
    added.id = std::to_string(m_values.size());
    m_values.push_back(added);
    ApplyToValues();
    m_form->values->setCurrentRow(static_cast<int>(m_values.size()) - 1);
}

void SignalSettingsEditor::on_ButtonRemoveValue_clicked()
{
    const int row = m_form->values->currentRow();
    if (!removeRecord(&m_values, row))
        return;
    // The combo is rebuilt here as well. If the current command used the removed value and no
    // other value has that id, its valueId becomes empty.
    ApplyToValues();
    selectAfterRemoval(m_form->values, row, static_cast<int>(m_values.size()),
                       &SignalSettingsEditor::on_ListBoxValues_currentRowChanged);
}

void SignalSettingsEditor::SwapValues(int a, int b)
{
    if (!swapRecords(&m_values, a, b))
        return;
    ApplyToValues();
    m_form->values->setCurrentRow(b);
}

void SignalSettingsEditor::on_ButtonMoveUpValue_clicked()
{
    SwapValues(m_form->values->currentRow(), m_form->values->currentRow() - 1);
}

void SignalSettingsEditor::on_ButtonMoveDownValue_clicked()
{
    SwapValues(m_form->values->currentRow(), m_form->values->currentRow() + 1);
}

// ---- parameters

void SignalSettingsEditor::on_ListBoxParams_currentRowChanged(int)
{
    const KvSignalParamSettings* param = currentParam();
    m_form->paramBox->setEnabled(param != nullptr);
    // Copied for the same reason as a command: the setters below run handlers that write to the
    // record, so later lines must not depend on what earlier ones may have changed.
    const KvSignalParamSettings shown = param ? *param : KvSignalParamSettings();
    m_form->paramId->setText(qs(shown.id));
    m_form->paramName->setText(qs(shown.name));
    m_form->paramType->setCurrentIndex(param ? findComboIndex(m_form->paramType, KvToString(shown.type)) : 0);
    // A list applies to the index type alone; for the other types the list combo shows its blank
    // entry and is greyed out with its label.
    const bool index = param && shown.type == KvSignalParamType::index;
    m_form->paramListId->setCurrentIndex(index ? findComboIndex(m_form->paramListId, shown.listId) : 0);
    m_form->paramListLabel->setEnabled(index);
    m_form->paramListId->setEnabled(index);
}

void SignalSettingsEditor::on_EditParamId_textChanged(const QString& text)
{
    if (KvSignalParamSettings* param = currentParam()) {
        param->id = text.toStdString();
        m_form->params->currentItem()->setText(pairText(param->id, param->name));
    }
}

void SignalSettingsEditor::on_EditParamName_textChanged(const QString& text)
{
    if (KvSignalParamSettings* param = currentParam()) {
        param->name = text.toStdString();
        m_form->params->currentItem()->setText(pairText(param->id, param->name));
    }
}

void SignalSettingsEditor::on_PopupBoxParamType_currentIndexChanged(int index)
{
    KvSignalParamSettings* param = currentParam();
    if (!param)
        return;
    // The combo index is the enum number. An index outside the known types, such as -1 from a
    // combo with nothing selected, becomes none.
    param->type = index >= 0 && index <= static_cast<int>(KvSignalParamType::text) ? static_cast<KvSignalParamType>(index)
                                                                                    : KvSignalParamType::none;
    const bool isIndex = param->type == KvSignalParamType::index;
    m_form->paramListLabel->setEnabled(isIndex);
    m_form->paramListId->setEnabled(isIndex);
    // Selecting the blank entry runs the list handler, which empties listId. A parameter of type
    // index with list 2 that is switched to text loses the 2, and switching back to index needs
    // the list chosen again.
    if (!isIndex)
        m_form->paramListId->setCurrentIndex(0);
}

void SignalSettingsEditor::on_PopupBoxParamListId_currentIndexChanged(int)
{
    if (KvSignalParamSettings* param = currentParam())
        param->listId = comboText(m_form->paramListId);
}

void SignalSettingsEditor::on_ButtonAddParam_clicked()
{
    KvSignalValueSettings* value = currentValue();
    if (!value)
        return;
    KvSignalParamSettings added;
    added.id = std::to_string(value->params.size());
    // Only this value's own vector grows, so the value pointer holds through the refill and the
    // selection below.
    value->params.push_back(added);
    ApplyToParams();
    m_form->params->setCurrentRow(static_cast<int>(value->params.size()) - 1);
}

void SignalSettingsEditor::on_ButtonRemoveParam_clicked()
{
    KvSignalValueSettings* value = currentValue();
    const int row = m_form->params->currentRow();
    if (!value || !removeRecord(&value->params, row))
        return;
    ApplyToParams();
    selectAfterRemoval(m_form->params, row, static_cast<int>(value->params.size()),
                       &SignalSettingsEditor::on_ListBoxParams_currentRowChanged);
}

void SignalSettingsEditor::SwapParams(int a, int b)
{
    KvSignalValueSettings* value = currentValue();
    if (!value || !swapRecords(&value->params, a, b))
        return;
    ApplyToParams();
    m_form->params->setCurrentRow(b);
}

void SignalSettingsEditor::on_ButtonMoveUpParam_clicked()
{
    SwapParams(m_form->params->currentRow(), m_form->params->currentRow() - 1);
}

void SignalSettingsEditor::on_ButtonMoveDownParam_clicked()
{
    SwapParams(m_form->params->currentRow(), m_form->params->currentRow() + 1);
}

// ---- lists

void SignalSettingsEditor::on_ListBoxLists_currentRowChanged(int)
{
    const KvSignalListSettings* list = currentList();
    m_form->listBox->setEnabled(list != nullptr);
    m_form->listId->setText(list ? qs(list->id) : QString());
    ApplyToItems();
    // Blanks the item fields even if no item row was current and the refill reported no change.
    on_ListBoxItems_currentRowChanged(-1);
}

void SignalSettingsEditor::on_EditListId_textChanged(const QString& text)
{
    KvSignalListSettings* list = currentList();
    if (!list)
        return;
    const KvSignalParamSettings* param = currentParam();
    // Saved because refilling paramListId can write to the current parameter's listId through the
    // combo's handler.
    const std::string listId = param ? param->listId : std::string();
    list->id = text.toStdString();
    m_form->lists->currentItem()->setText(text);
    fillComboFromList(m_form->paramListId, m_form->lists);
    m_form->paramListId->setCurrentIndex(findComboIndex(m_form->paramListId, listId));
}

void SignalSettingsEditor::on_ButtonAddList_clicked()
{
    KvSignalListSettings added;
    added.id = std::to_string(m_lists.size());
    m_lists.push_back(added);
    ApplyToLists();
    m_form->lists->setCurrentRow(static_cast<int>(m_lists.size()) - 1);
}

void SignalSettingsEditor::on_ButtonRemoveList_clicked()
{
    const int row = m_form->lists->currentRow();
    if (!removeRecord(&m_lists, row))
        return;
    // A current parameter that used the removed list ends with an empty listId if no other list
    // has the same id.
    ApplyToLists();
    selectAfterRemoval(m_form->lists, row, static_cast<int>(m_lists.size()),
                       &SignalSettingsEditor::on_ListBoxLists_currentRowChanged);
}

void SignalSettingsEditor::SwapLists(int a, int b)
{
    if (!swapRecords(&m_lists, a, b))
        return;
    ApplyToLists();
    m_form->lists->setCurrentRow(b);
}

void SignalSettingsEditor::on_ButtonMoveUpList_clicked()
{
    SwapLists(m_form->lists->currentRow(), m_form->lists->currentRow() - 1);
}

void SignalSettingsEditor::on_ButtonMoveDownList_clicked()
{
    SwapLists(m_form->lists->currentRow(), m_form->lists->currentRow() + 1);
}

// ---- list items

void SignalSettingsEditor::on_ListBoxItems_currentRowChanged(int)
{
    const KvSignalListItem* item = currentItem();
    m_form->itemBox->setEnabled(item != nullptr);
    const KvSignalListItem shown = item ? *item : KvSignalListItem();
    m_form->itemId->setValue(shown.id);
    m_form->itemName->setText(qs(shown.name));
}

void SignalSettingsEditor::on_EditItemId_valueChanged(int value)
{
    if (KvSignalListItem* item = currentItem()) {
        item->id = value;
        m_form->items->currentItem()->setText(pairText(std::to_string(item->id), item->name));
    }
}

void SignalSettingsEditor::on_EditItemName_textChanged(const QString& text)
{
    if (KvSignalListItem* item = currentItem()) {
        item->name = text.toStdString();
        m_form->items->currentItem()->setText(pairText(std::to_string(item->id), item->name));
    }
}

void SignalSettingsEditor::on_ButtonAddItem_clicked()
{
    KvSignalListSettings* list = currentList();
    if (!list)
        return;
    KvSignalListItem added;
    // Item ids are numbers, not text: the first item gets 0, the next 1.
    added.id = static_cast<int32_t>(list->items.size());
    list->items.push_back(added);
    ApplyToItems();
    m_form->items->setCurrentRow(static_cast<int>(list->items.size()) - 1);
}

void SignalSettingsEditor::on_ButtonRemoveItem_clicked()
{
    KvSignalListSettings* list = currentList();
    const int row = m_form->items->currentRow();
    if (!list || !removeRecord(&list->items, row))
        return;
    ApplyToItems();
    selectAfterRemoval(m_form->items, row, static_cast<int>(list->items.size()),
                       &SignalSettingsEditor::on_ListBoxItems_currentRowChanged);
}

void SignalSettingsEditor::SwapItems(int a, int b)
{
    KvSignalListSettings* list = currentList();
    if (!list || !swapRecords(&list->items, a, b))
        return;
    // The refill blanks the item fields for a moment, and selecting row b fills them with the
    // moved item.
    ApplyToItems();
    m_form->items->setCurrentRow(b);
}

void SignalSettingsEditor::on_ButtonMoveUpItem_clicked()
{
    SwapItems(m_form->items->currentRow(), m_form->items->currentRow() - 1);
}

void SignalSettingsEditor::on_ButtonMoveDownItem_clicked()
{
    SwapItems(m_form->items->currentRow(), m_form->items->currentRow() + 1);
}

// ---- dialog

void SignalSettingsEditor::selectAfterRemoval(QListWidget* list, int row, int count, void (SignalSettingsEditor::*changed)(int))
{
    // Expects the rows to be refilled and count to be the new size. The same row number then shows
    // the record that followed: removing row 0 of three selects 0 again, and removing row 2 gives
    // min(2, 1) = 1. With nothing left there is no row to select, so the handler is called
    // directly to blank the fields.
    if (count == 0)
        (this->*changed)(-1);
    else
        list->setCurrentRow(std::min(row, count - 1));
}

void SignalSettingsEditor::on_ButtonOK_clicked()
{
    // Without gSignal there is nowhere to write, and the dialog closes as accepted all the same.
    if (gSignal) {
        // The assignments replace the vectors' contents, so pointers into the old records no
        // longer hold after OK.
        gSignal->commands = m_commands;
        gSignal->values = m_values;
        gSignal->lists = m_lists;
        gSignal->resetMap();
        gSignal->saveToFile(gSignal->filePath, KvFileObject::s_defaultFileIoOption, true);
    }
    accept();
}

// The edits live only in this dialog's copies; the next show replaces them from gSignal.
void SignalSettingsEditor::on_ButtonCancel_clicked() { reject(); }
