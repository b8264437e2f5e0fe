/*
 * Builds the rows of two tree lists: one row per signal command with summary texts, and one per
 * parameter with an editor widget in column 1. The texts come from looking up ids in gSignal, and
 * an id that isn't found gives a placeholder or nothing instead of failing. A user's edit runs
 * from the widget to the row's editor object, which updates the stored parameter through setParam
 * and then signals the receiver. Values set from outside take the same setParam but are not
 * signalled.
 */
#include "views/valuedialogs/attrsignaleditrows.h"

#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <cstdio>

namespace {
// Limit of the number editors in both directions. It binds the widget, not the stored parameter: a
// value of 2000000 shows as 999999, while the row keeps 2000000 until the user edits it.
constexpr int kEditRange = 999999;

// Null both when no definitions are loaded and when the id is unknown, so callers need a single
// check. Using find rather than operator[] keeps a lookup from adding an entry to the shared map.
const KvSignalCommandSettings* commandDefinition(const std::string& id)
{
    if (!gSignal)
        return nullptr;
    auto it = gSignal->commandMap.find(id);
    return it == gSignal->commandMap.end() ? nullptr : it->second;
}

const KvSignalValueSettings* valueDefinition(const std::string& id)
{
    if (!gSignal)
        return nullptr;
    auto it = gSignal->valueMap.find(id);
    return it == gSignal->valueMap.end() ? nullptr : it->second;
}

const KvSignalListSettings* listDefinition(const std::string& id)
{
    if (!gSignal)
        return nullptr;
    auto it = gSignal->listMap.find(id);
    return it == gSignal->listMap.end() ? nullptr : it->second;
}

std::string valueText(const KvSignalParam& param, const KvSignalParamSettings& definition)
{
    // The parameter's own type picks the field to read; the definition only supplies the list id
    // for an index.
    switch (param.type) {
    case KvSignalParamType::index: {
        const KvSignalListSettings* list = listDefinition(definition.listId);
        if (!list)
            return "?";
        // An index parameter stores an item's id, not its position, so the name is looked up by
        // that id.
        auto it = list->itemMap.find(param.value.i);
        return it == list->itemMap.end() ? "?" : it->second->name;
    }
    case KvSignalParamType::integer:
        return std::to_string(param.value.i);
    case KvSignalParamType::floating: {
        // The largest float has 39 digits before the point; with sign, point, six decimals and
        // terminator that is 48 characters, so 64 hold any value.
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(param.value.f));
        return text;
    }
    case KvSignalParamType::text:
        return param.textValue;
    default:
        return {};
    }
}
} // namespace

std::string KvSignalCommandText(const KvSignalCommand& command)
{
    const KvSignalCommandSettings* definition = commandDefinition(command.commandId);
    if (!definition)
        return "?";
    // A definition without a name still gives a recognisable row by showing its id.
    return definition->name.empty() ? "ID: " + definition->id : definition->name;
}

std::string KvSignalParamsText(const KvSignalCommand& command)
{
    const KvSignalCommandSettings* definition = commandDefinition(command.commandId);
    const KvSignalValueSettings* value = definition ? valueDefinition(definition->valueId) : nullptr;
    if (!value)
        return {};
    std::string text;
    bool first = true;
    for (const KvSignalParam& param : command.params) {
        auto it = value->paramMap.find(param.paramId);
        // Parameters the definition doesn't know are left out together with their separator:
        // values 1, unknown and 3 read "1, 3". That is why a flag, not the position, decides about
        // the comma.
        if (it == value->paramMap.end())
            continue;
        if (!first)
            text += ", ";
        first = false;
        text += valueText(param, *it->second);
    }
    return text;
}

// Keeps the note on one row by spelling out control characters: a line break between a and b
// becomes a\nb with a visible backslash. The result is for display; m_command keeps the real note.
std::string KvSignalNoteText(const std::string& note)
{
    std::string text;
    for (char c : note) {
        if (c == '\t')
            text += "\\t";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

// ---- command rows

SigItem::SigItem(QTreeWidget* tree, const KvSignalCommand& command) : QTreeWidgetItem(tree)
{
    setCommand(command);
}

SigItem::~SigItem() = default;

void SigItem::setCommand(const KvSignalCommand& command)
{
    // Stored before the columns are set, because the item is already in the tree and each change
    // of check state or text can raise itemChanged, whose handler may read command().
    m_command = command;
    setCheckState(0, command.active ? Qt::Checked : Qt::Unchecked);
    setText(1, QString::fromStdString(KvSignalCommandText(m_command)));
    setText(2, QString::fromStdString(KvSignalParamsText(m_command)));
    setText(3, QString::fromStdString(KvSignalNoteText(m_command.note)));
}

// Refreshes the name column only. The parameter text also depends on the command's definition, so
// it stays as built for the former id until setParams or setCommand runs.
void SigItem::setCommandId(const std::string& id)
{
    m_command.commandId = id;
    setText(1, QString::fromStdString(KvSignalCommandText(m_command)));
}

void SigItem::setParams(const std::vector<KvSignalParam>& params)
{
    m_command.params = params;
    setText(2, QString::fromStdString(KvSignalParamsText(m_command)));
}

void SigItem::setNote(const std::string& note)
{
    m_command.note = note;
    setText(3, QString::fromStdString(KvSignalNoteText(note)));
}

// ---- parameter editors

int AttrSignalEditDialogEditor::getIndex() const
{
    auto* box = qobject_cast<QComboBox*>(m_widget);
    // Without a selection the result is 0, which can't be told apart from an item whose id is 0.
    return box && box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

int AttrSignalEditDialogEditor::getInteger() const
{
    auto* edit = qobject_cast<KvIntegerEdit*>(m_widget);
    return edit ? edit->value() : 0;
}

double AttrSignalEditDialogEditor::getFloating() const
{
    auto* edit = qobject_cast<KvDecimalEdit*>(m_widget);
    return edit ? edit->value() : 0;
}

QString AttrSignalEditDialogEditor::getText() const
{
    auto* edit = qobject_cast<KvLineEdit*>(m_widget);
    return edit ? edit->text() : QString();
}

void AttrSignalEditDialogEditor::onIndexChanged(int)
{
    if (!m_row)
        return;
    // Works on a copy of the row's parameter so that its id, type and other fields survive the
    // edit. setParam stores it before the signal goes out, so a receiver that reads row->param()
    // already finds the new value.
    KvSignalParam param = m_row->param();
    param.value.i = getIndex();
    m_row->setParam(param);
    emit indexChanged(m_row, getIndex());
}

void AttrSignalEditDialogEditor::onIntegerChanged(int)
{
    if (!m_row)
        return;
    KvSignalParam param = m_row->param();
    param.value.i = getInteger();
    m_row->setParam(param);
    emit integerChanged(m_row, getInteger());
}

void AttrSignalEditDialogEditor::onFloatingChanged(double)
{
    if (!m_row)
        return;
    KvSignalParam param = m_row->param();
    // The parameter holds a float, so the editor's double is narrowed here, while the signal
    // carries the double.
    param.value.f = static_cast<float>(getFloating());
    m_row->setParam(param);
    emit floatingChanged(m_row, getFloating());
}

void AttrSignalEditDialogEditor::onTextChanged()
{
    if (!m_row)
        return;
    KvSignalParam param = m_row->param();
    param.textValue = getText().toStdString();
    m_row->setParam(param);
    emit textChanged(m_row, getText());
}

// ---- parameter rows

ParamItem::ParamItem(QTreeWidget* tree, const KvSignalParamSettings& definition, QObject* receiver)
    : QTreeWidgetItem(tree), m_definition(definition), m_editor(this), m_receiver(receiver)
{
    setText(0, QString::fromStdString(definition.name));
    QWidget* widget = nullptr;
    switch (definition.type) {
    case KvSignalParamType::index: {
        auto* box = new QComboBox(tree);
        // Each entry carries its item's id, which is what the parameter stores.
        if (const KvSignalListSettings* list = listDefinition(definition.listId))
            for (const KvSignalListItem& item : list->items)
                box->addItem(QString::fromStdString(item.name), item.id);
        // Connected only after the list is filled: the first entry added to an empty combo box
        // becomes current and emits this signal, which would count as a user's choice.
        QObject::connect(box, &QComboBox::currentIndexChanged, &m_editor,
                         &AttrSignalEditDialogEditor::onIndexChanged);
        widget = box;
        break;
    }
    case KvSignalParamType::integer: {
        auto* edit = new KvIntegerEdit(tree);
        edit->setRange(-kEditRange, kEditRange);
        QObject::connect(edit, &QSpinBox::valueChanged, &m_editor,
                         &AttrSignalEditDialogEditor::onIntegerChanged);
        widget = edit;
        break;
    }
    case KvSignalParamType::floating: {
        auto* edit = new KvDecimalEdit(tree);
        edit->setRange(-kEditRange, kEditRange);
        // Three decimals are what the editor shows; a stored 0.12345 appears as 0.123 and stays
        // exact in the row until an edit replaces it.
        edit->setDecimals(3);
        QObject::connect(edit, &QDoubleSpinBox::valueChanged, &m_editor,
                         &AttrSignalEditDialogEditor::onFloatingChanged);
        widget = edit;
        break;
    }
    case KvSignalParamType::text: {
        auto* edit = new KvLineEdit(tree);
        // Text is reported when editing finishes, not with every keystroke.
        QObject::connect(edit, &QLineEdit::editingFinished, &m_editor,
                         &AttrSignalEditDialogEditor::onTextChanged);
        widget = edit;
        break;
    }
    default:
        // A type without an editor gets an empty widget, so column 1 is filled and setParam has
        // nothing to show.
        widget = new QWidget(tree);
        break;
    }
    widget->setStyleSheet(QStringLiteral("QWidget{margin:4px;}"));
    m_editor.setWidget(widget);
    // The tree takes ownership of the widget. Its connections target m_editor and end with it, so
    // a widget deleted after the row can't call into it.
    tree->setItemWidget(this, 1, widget);
    if (receiver) {
        // These connections are matched by text at run time, which lets any QObject be the
        // receiver. Renaming a slot or changing its arguments still compiles but cuts the
        // connection.
        QObject::connect(&m_editor, SIGNAL(indexChanged(QTreeWidgetItem*, int)), receiver,
                         SLOT(onIndexChanged(QTreeWidgetItem*, int)));
        QObject::connect(&m_editor, SIGNAL(integerChanged(QTreeWidgetItem*, int)), receiver,
                         SLOT(onIntegerChanged(QTreeWidgetItem*, int)));
        QObject::connect(&m_editor, SIGNAL(floatingChanged(QTreeWidgetItem*, double)), receiver,
                         SLOT(onFloatingChanged(QTreeWidgetItem*, double)));
        QObject::connect(&m_editor, SIGNAL(textChanged(QTreeWidgetItem*, QString)), receiver,
                         SLOT(onTextChanged(QTreeWidgetItem*, QString)));
    }
}

ParamItem::~ParamItem() = default;

void ParamItem::setParam(const KvSignalParam& param)
{
    m_param = param;
    QWidget* widget = m_editor.widget();
    if (!widget)
        return;
    // Keeps the widget silent while it is set; otherwise a value from outside would return through
    // the editor's slot and reach the receiver as a user's edit.
    const QSignalBlocker block(widget);
    switch (m_definition.type) {
    case KvSignalParamType::index:
        // An id missing from the list gives index -1, so the box shows no choice while m_param
        // keeps the id.
        if (auto* box = qobject_cast<QComboBox*>(widget))
            box->setCurrentIndex(box->findData(param.value.i));
        break;
    case KvSignalParamType::integer:
        if (auto* edit = qobject_cast<KvIntegerEdit*>(widget))
            edit->setValue(param.value.i);
        break;
    case KvSignalParamType::floating:
        if (auto* edit = qobject_cast<KvDecimalEdit*>(widget))
            edit->setValue(static_cast<double>(param.value.f));
        break;
    case KvSignalParamType::text:
        if (auto* edit = qobject_cast<KvLineEdit*>(widget))
            edit->setText(QString::fromStdString(param.textValue));
        break;
    default:
        break;
    }
}
