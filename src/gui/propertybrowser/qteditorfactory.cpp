/*
 * Creates check boxes, combo boxes and line edits for properties and keeps them in step with their
 * managers. A user's change reaches slotSetValue, which finds the property from the sending widget
 * and passes the value to its manager. The manager's valueChanged then updates the editors
 * registered for that property, with their signals blocked so that the update does not come back
 * as an edit. Several editors may be open on one property; editors_ links them and is told when a
 * widget dies.
 */
#include "gui/propertybrowser/qteditorfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

QtCheckBoxFactory::QtCheckBoxFactory(QObject* parent)
    : QtAbstractEditorFactory<QtBoolPropertyManager>(parent)
{
}

QtCheckBoxFactory::~QtCheckBoxFactory() = default;

void QtCheckBoxFactory::connectPropertyManager(QtBoolPropertyManager* manager)
{
    connect(manager, &QtBoolPropertyManager::valueChanged, this,
            &QtCheckBoxFactory::slotPropertyChanged);
}

void QtCheckBoxFactory::disconnectPropertyManager(QtBoolPropertyManager* manager)
{
    disconnect(manager, &QtBoolPropertyManager::valueChanged, this,
               &QtCheckBoxFactory::slotPropertyChanged);
}

QWidget* QtCheckBoxFactory::createEditor(QtBoolPropertyManager* manager, QtProperty* property,
                                         QWidget* parent)
{
    // The parent widget owns the editor; the factory only registers it.
    auto* editor = new QCheckBox(parent);
    // Lets a manager restyle the box, as KvHidePropertyManager does to show its own pictures; an
    // empty string keeps the normal look.
    const QString style = manager->editerStyle();
    if (!style.isEmpty())
        editor->setStyleSheet(style);
    // Set before toggled is connected, so showing the current value does not write it back to the
    // manager.
    editor->setChecked(manager->value(property));
    editors_.add(property, editor);
    connect(editor, &QCheckBox::toggled, this, &QtCheckBoxFactory::slotSetValue);
    connect(editor, &QObject::destroyed, this, &QtCheckBoxFactory::slotEditorDestroyed);
    return editor;
}

void QtCheckBoxFactory::slotPropertyChanged(QtProperty* property, bool value)
{
    // The box the user clicked is among these too; for it the call changes nothing, while other
    // boxes on the same property catch up.
    for (QCheckBox* editor : editors_.editors(property)) {
        const QSignalBlocker block(editor);
        editor->setChecked(value);
    }
}

void QtCheckBoxFactory::slotSetValue(bool value)
{
    // One slot serves all boxes, so the sender tells which property is meant. A sender that is not
    // registered is ignored.
    QtProperty* property = editors_.property(sender());
    if (!property)
        return;
    if (QtBoolPropertyManager* manager = propertyManager(property))
        manager->setValue(property, value);
}

void QtCheckBoxFactory::slotEditorDestroyed(QObject* object)
{
    // destroyed is emitted from the QObject destructor, when the check box part is already gone;
    // the pointer is good for identifying the entry, not for calling the widget.
    editors_.forget(object);
}

QtEnumEditorFactory::QtEnumEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<QtEnumPropertyManager>(parent)
{
}

QtEnumEditorFactory::~QtEnumEditorFactory() = default;

void QtEnumEditorFactory::connectPropertyManager(QtEnumPropertyManager* manager)
{
    connect(manager, &QtEnumPropertyManager::valueChanged, this,
            &QtEnumEditorFactory::slotPropertyChanged);
    connect(manager, &QtEnumPropertyManager::enumNamesChanged, this,
            &QtEnumEditorFactory::slotEnumNamesChanged);
}

void QtEnumEditorFactory::disconnectPropertyManager(QtEnumPropertyManager* manager)
{
    disconnect(manager, &QtEnumPropertyManager::valueChanged, this,
               &QtEnumEditorFactory::slotPropertyChanged);
    disconnect(manager, &QtEnumPropertyManager::enumNamesChanged, this,
               &QtEnumEditorFactory::slotEnumNamesChanged);
}

QWidget* QtEnumEditorFactory::createEditor(QtEnumPropertyManager* manager, QtProperty* property,
                                           QWidget* parent)
{
    auto* editor = new QComboBox(parent);
    // Sizes the box by its minimum contents length, so a long name does not widen the row.
    editor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    editor->addItems(manager->enumNames(property));
    const QMap<int, QIcon> icons = manager->enumIcons(property);
    // Icon keys are item indexes, so the names have to be added first.
    for (auto it = icons.cbegin(); it != icons.cend(); ++it)
        editor->setItemIcon(it.key(), it.value());
    // Adding items to an empty combo box selects index 0. Connecting only after the real index is
    // set keeps that 0 from overwriting, say, a stored 3.
    editor->setCurrentIndex(manager->value(property));
    editors_.add(property, editor);
    connect(editor, &QComboBox::currentIndexChanged, this, &QtEnumEditorFactory::slotSetValue);
    connect(editor, &QObject::destroyed, this, &QtEnumEditorFactory::slotEditorDestroyed);
    return editor;
}

void QtEnumEditorFactory::slotPropertyChanged(QtProperty* property, int value)
{
    for (QComboBox* editor : editors_.editors(property)) {
        // Lives for one pass of the loop and then restores the editor's earlier signal state.
        const QSignalBlocker block(editor);
        editor->setCurrentIndex(value);
    }
}

void QtEnumEditorFactory::slotEnumNamesChanged(QtProperty* property, const QStringList& names)
{
    // Looked up once, since the editors in the loop share the property.
    QtEnumPropertyManager* manager = propertyManager(property);
    for (QComboBox* editor : editors_.editors(property)) {
        // clear moves the index to -1 and addItems to 0; unblocked, both would be written to the
        // property as if the user had picked them.
        const QSignalBlocker block(editor);
        editor->clear();
        editor->addItems(names);
        // Read back from the manager, because the old index was lost with the old names. Without a
        // manager the first name stays selected.
        if (manager)
            editor->setCurrentIndex(manager->value(property));
    }
}

void QtEnumEditorFactory::slotSetValue(int value)
{
    QtProperty* property = editors_.property(sender());
    if (!property)
        return;
    if (QtEnumPropertyManager* manager = propertyManager(property))
        manager->setValue(property, value);
}

void QtEnumEditorFactory::slotEditorDestroyed(QObject* object)
{
    editors_.forget(object);
}

QtLineEditFactory::QtLineEditFactory(QObject* parent)
    : QtAbstractEditorFactory<QtStringPropertyManager>(parent)
{
}

QtLineEditFactory::~QtLineEditFactory() = default;

void QtLineEditFactory::connectPropertyManager(QtStringPropertyManager* manager)
{
    connect(manager, &QtStringPropertyManager::valueChanged, this,
            &QtLineEditFactory::slotPropertyChanged);
}

void QtLineEditFactory::disconnectPropertyManager(QtStringPropertyManager* manager)
{
    disconnect(manager, &QtStringPropertyManager::valueChanged, this,
               &QtLineEditFactory::slotPropertyChanged);
}

QWidget* QtLineEditFactory::createEditor(QtStringPropertyManager* manager, QtProperty* property,
                                         QWidget* parent)
{
    auto* editor = new QLineEdit(parent);
    editor->setText(manager->value(property));
    editors_.add(property, editor);
    // textEdited fires for the user's typing but not for setText, so each keystroke reaches the
    // manager while updates from code do not.
    connect(editor, &QLineEdit::textEdited, this, &QtLineEditFactory::slotSetValue);
    connect(editor, &QObject::destroyed, this, &QtLineEditFactory::slotEditorDestroyed);
    return editor;
}

void QtLineEditFactory::slotPropertyChanged(QtProperty* property, const QString& value)
{
    for (QLineEdit* editor : editors_.editors(property)) {
        // Typing comes back here through the manager with the text already in place. Setting it
        // again would move the cursor to the end, so inserting a letter in the middle of a word
        // would throw the user out of position.
        if (editor->text() == value)
            continue;
        const QSignalBlocker block(editor);
        editor->setText(value);
    }
}

void QtLineEditFactory::slotSetValue(const QString& value)
{
    // The value is passed on with each edit, not on Return, so the manager also sees half-typed
    // text.
    QtProperty* property = editors_.property(sender());
    if (!property)
        return;
    if (QtStringPropertyManager* manager = propertyManager(property))
        manager->setValue(property, value);
}

void QtLineEditFactory::slotEditorDestroyed(QObject* object)
{
    editors_.forget(object);
}
