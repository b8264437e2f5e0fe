/*
 * Declares three editor factories, each tied to one manager type, and the two-way lookup they
 * share as a template: from a property to its open widgets and from a widget back to its property.
 * The factory base calls connectPropertyManager when a manager is attached, createEditor when a
 * row needs a widget and disconnectPropertyManager when the manager is dropped. The lookup holds
 * plain pointers and owns nothing, so a widget has to be taken out of it when it dies.
 */
#pragma once
// The editors of the kit's managers: a check box, a combo box and a line edit. Each editor
// follows its property and writes back through the manager, with signals blocked while it
// follows, and is forgotten when it is destroyed.

#include "gui/propertybrowser/qtpropertymanager.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// Which editors show which property; shared by the three factories.
template <class Editor>
class QtEditorTracker {
public:
    // One property may have several editors at once, so they collect in a list; an editor has one
    // property. Both maps have to be filled together, because forget() starts from the second to
    // clean the first.
    void add(QtProperty* property, Editor* editor)
    {
        propertyToEditors_[property].append(editor);
        editorToProperty_[editor] = property;
    }
    // Gives a copy, empty for a property without editors; value() adds no entry to the map.
    QList<Editor*> editors(QtProperty* property) const { return propertyToEditors_.value(property); }
    QtProperty* property(QObject* editor) const
    {
        // The keys are compared as QObject addresses, without a cast of the argument, so any
        // QObject can be looked up.
        for (auto it = editorToProperty_.cbegin(); it != editorToProperty_.cend(); ++it) {
            if (it.key() == editor)
                return it.value();
        }
        return nullptr;
    }
    void forget(QObject* editor)
    {
        // During QObject::destroyed the widget part of the editor is already gone and a
        // qobject_cast to Editor would fail. Only the address is compared here, and nothing is
        // read through it.
        for (auto it = editorToProperty_.begin(); it != editorToProperty_.end(); ++it) {
            if (it.key() == editor) {
                QtProperty* property = it.value();
                propertyToEditors_[property].removeAll(it.key());
                // The last editor takes the property's entry with it, so the map keeps no key
                // without editors.
                if (propertyToEditors_[property].isEmpty())
                    propertyToEditors_.remove(property);
                // Erased last, because it.key() is still read above. The return must follow, since
                // the iterator is no longer valid.
                editorToProperty_.erase(it);
                return;
            }
        }
    }

private:
    QMap<QtProperty*, QList<Editor*>> propertyToEditors_;
    QMap<Editor*, QtProperty*> editorToProperty_;
};

class QtCheckBoxFactory : public QtAbstractEditorFactory<QtBoolPropertyManager> {
    Q_OBJECT
public:
    explicit QtCheckBoxFactory(QObject* parent = nullptr);
    ~QtCheckBoxFactory() override;

protected:
    void connectPropertyManager(QtBoolPropertyManager* manager) override;
    QWidget* createEditor(QtBoolPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    // Runs while the manager is still alive; a manager that is destroyed leaves the factory
    // through managerDestroyed() without this call.
    void disconnectPropertyManager(QtBoolPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, bool value);
    void slotSetValue(bool value);
    void slotEditorDestroyed(QObject* object);

private:
    QtEditorTracker<QCheckBox> editors_;
};

class QtEnumEditorFactory : public QtAbstractEditorFactory<QtEnumPropertyManager> {
    Q_OBJECT
public:
    explicit QtEnumEditorFactory(QObject* parent = nullptr);
    ~QtEnumEditorFactory() override;

protected:
    void connectPropertyManager(QtEnumPropertyManager* manager) override;
    QWidget* createEditor(QtEnumPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(QtEnumPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, int value);
    void slotEnumNamesChanged(QtProperty* property, const QStringList& names);
    void slotSetValue(int value);
    void slotEditorDestroyed(QObject* object);

private:
    QtEditorTracker<QComboBox> editors_;
};

// The manager type in the base makes setFactoryForManager() refuse, at compile time, a manager of
// another type.
class QtLineEditFactory : public QtAbstractEditorFactory<QtStringPropertyManager> {
    Q_OBJECT
public:
    explicit QtLineEditFactory(QObject* parent = nullptr);
    ~QtLineEditFactory() override;

protected:
    void connectPropertyManager(QtStringPropertyManager* manager) override;
    QWidget* createEditor(QtStringPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(QtStringPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, const QString& value);
    void slotSetValue(const QString& value);
    void slotEditorDestroyed(QObject* object);

private:
    QtEditorTracker<QLineEdit> editors_;
};
