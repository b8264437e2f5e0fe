/*
 * Pairs a property manager with an editor factory for four kinds of attribute row. A manager holds
 * the values behind its rows and signals a change; three of them keep these in a map keyed by
 * property, while the text manager inherits its storage from QtStringPropertyManager. A factory is
 * typed to its manager, creates the editor widget for a row, and has slots for changes arriving
 * from the manager and from the editor. Map entries live as long as their property:
 * initializeProperty makes them and uninitializeProperty drops them, so a property must belong to
 * the manager it is passed to.
 */
#pragma once
// The attribute panel's cell path, margin, reference and multi-line text properties.

#include "gui/propertybrowser/propertymanagers.h"

#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QSize>

// Forward declarations are enough because the factories hold and return the editors by pointer;
// code that calls into an editor needs its full type.
class KvCellPathPropertyEdit;
class KvMarginPropertyEdit;
class KvReferencePropertyEdit;
class KvTextEditResizable;

class KvCellPathPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit KvCellPathPropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    // clear() has to run in this destructor: uninitializeProperty is virtual, and once this body
    // and values_ are gone a call from the base class no longer reaches the override here.
    ~KvCellPathPropertyManager() override { clear(); }

    QString value(const QtProperty* property) const;
    // Public way to the protected valueIcon, so code outside the browser machinery can ask for the
    // same icon.
    QIcon icon(const QtProperty* property) const { return valueIcon(property); }
    // A 24x24 picture of the cell the path names in the current project; transparent when
    // the path names none or its picture is not loaded.
    QImage getCellPathImage(const QString& path);

public Q_SLOTS:
    void setValue(QtProperty* property, const QString& path);

Q_SIGNALS:
    void valueChanged(QtProperty* property, QString path);

protected:
    QIcon valueIcon(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override { return value(property); }
    QString displayText(const QtProperty* property) const override { return valueText(property); }
    // Assigning a fresh Data also resets an entry that is already there, so a property starts with
    // an empty path and a null icon.
    void initializeProperty(QtProperty* property) override { values_[property] = Data(); }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    struct Data {
        QIcon icon;
        QString path;
    };
    // Keyed by the property's address and not owning it, so an entry must go before its property
    // does.
    QMap<const QtProperty*, Data> values_;
    QImage thumbnail_;
};

class KvCellPathEditFactory : public QtAbstractEditorFactory<KvCellPathPropertyManager> {
    Q_OBJECT
public:
    explicit KvCellPathEditFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactory<KvCellPathPropertyManager>(parent)
    {
    }
    ~KvCellPathEditFactory() override;

    KvCellPathPropertyEdit* editor() const { return editor_; }

protected:
    void connectPropertyManager(KvCellPathPropertyManager* manager) override;
    QWidget* createEditor(KvCellPathPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(KvCellPathPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, QString path);
    void slotSetValue();
    void slotEditorDestroyed(QObject* object);

private:
    // One pointer each for manager, property and editor, so the factory tracks a single open row
    // at a time. They start null, and editor() returns null until an editor has been created.
    KvCellPathPropertyManager* currentManager_ = nullptr;
    QtProperty* currentProperty_ = nullptr;
    KvCellPathPropertyEdit* editor_ = nullptr;
};

class KvMarginPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit KvMarginPropertyManager(QObject* parent = nullptr);
    ~KvMarginPropertyManager() override;

    // The four side rows are integer properties of this inner manager, not of the margin manager,
    // so whoever needs an editor or a signal for them has to go through it.
    KvIntPropertyManager* subIntPropertyManager() const { return subIntManager_; }
    QMargins value(const QtProperty* property) const;
    QSize valueLimit(const QtProperty* property) const;
    // Takes what left + right (top + bottom) exceed the limit's width (height) by, half from
    // left (top) and the rest from right (bottom); true when that changed something.
    bool adjustMargin(QMargins& margins, const QSize& limit) const;

public Q_SLOTS:
    // Margins and limit are stored side by side per property, and each has its own setter and
    // signal.
    void setValue(QtProperty* property, QMargins margins);
    void setValueLimit(QtProperty* property, QSize limit);

Q_SIGNALS:
    void valueChanged(QtProperty* property, QMargins value);
    void valueLimitChanged(QtProperty* property, QSize limit);

protected:
    QString valueText(const QtProperty* property) const override;
    QString displayText(const QtProperty* property) const override { return valueText(property); }
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private Q_SLOTS:
    void slotIntChanged(QtProperty* sub, int value);
    void slotPropertyDestroyed(QtProperty* sub);

private:
    struct Data {
        // The rows of the four sides. They are separate QtProperty objects, which is why
        // slotPropertyDestroyed exists: a side row can go away on its own.
        QtProperty* left = nullptr;
        QtProperty* right = nullptr;
        QtProperty* top = nullptr;
        QtProperty* bottom = nullptr;
        QMargins margins;
        // Starts as QSize's invalid value, which differs from 0x0: the nine-slice expander sets
        // 0x0 as a real limit when the part has no cell.
        QSize limit{-1, -1};
    };
    void setSubValues(const Data& data);
    KvIntPropertyManager* subIntManager_ = nullptr;
    QMap<const QtProperty*, Data> values_;
    // The way back from a side row to the margin property it belongs to. slotIntChanged is given
    // just the side row, so without this map it could not tell whose margins changed.
    QMap<const QtProperty*, QtProperty*> subToProperty_;
};

class KvMarginEditFactory : public QtAbstractEditorFactory<KvMarginPropertyManager> {
    Q_OBJECT
public:
    explicit KvMarginEditFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactory<KvMarginPropertyManager>(parent)
    {
    }
    ~KvMarginEditFactory() override;

    KvMarginPropertyEdit* editor() const { return editor_; }

protected:
    void connectPropertyManager(KvMarginPropertyManager* manager) override;
    // The limit goes to the editor before the margins, which it clamps to it.
    QWidget* createEditor(KvMarginPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(KvMarginPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, QMargins margins);
    // Carries no value or property, so the edited row has to come from currentProperty_ and the
    // margins from the editor.
    void slotSetValue();
    void slotEditorDestroyed(QObject* object);

private:
    KvMarginPropertyManager* currentManager_ = nullptr;
    QtProperty* currentProperty_ = nullptr;
    KvMarginPropertyEdit* editor_ = nullptr;
};

// Holds, besides the shown text, an object that is told of clicks on the row and a flag for
// whether the reference can be edited. The text is a name for display; following it is left to the
// listener.
class KvReferencePropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit KvReferencePropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    ~KvReferencePropertyManager() override { clear(); }

    QString value(const QtProperty* property) const;
    QObject* listener(const QtProperty* property) const;
    bool editable(const QtProperty* property) const;

public Q_SLOTS:
    void setValue(QtProperty* property, const QString& value);
    // Has no change signal, unlike the value and the editable flag, so setting a listener does not
    // announce itself to a factory.
    void setListener(QtProperty* property, QObject* listener);
    void setEditable(QtProperty* property, bool editable);

Q_SIGNALS:
    void valueChanged(QtProperty* property, QString value);
    void editableChanged(QtProperty* property, bool editable);

protected:
    QString valueText(const QtProperty* property) const override { return value(property); }
    QString displayText(const QtProperty* property) const override { return valueText(property); }
    void initializeProperty(QtProperty* property) override { values_[property] = Data(); }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    struct Data {
        QString value;
        // A plain pointer that is not owned: removing the entry leaves the listener alive, and the
        // listener must outlive its use here.
        QObject* listener = nullptr;
        bool editable = true;
    };
    QMap<const QtProperty*, Data> values_;
};

class KvReferenceEditFactory : public QtAbstractEditorFactory<KvReferencePropertyManager> {
    Q_OBJECT
public:
    explicit KvReferenceEditFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactory<KvReferencePropertyManager>(parent)
    {
    }
    ~KvReferenceEditFactory() override;

    KvReferencePropertyEdit* editor() const { return editor_; }

protected:
    void connectPropertyManager(KvReferencePropertyManager* manager) override;
    QWidget* createEditor(KvReferencePropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(KvReferencePropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, QString value);
    // Kept apart from slotPropertyChanged because a reference can become editable or not while its
    // text stays the same.
    void editablePropertyChanged(QtProperty* property, bool editable);
    void slotSetValue();
    void slotEditorDestroyed(QObject* object);

private:
    KvReferencePropertyManager* currentManager_ = nullptr;
    QtProperty* currentProperty_ = nullptr;
    KvReferencePropertyEdit* editor_ = nullptr;
};

// Its own type so that a browser gives its rows the multi-line editor.
class KvTextPropertyManager : public QtStringPropertyManager {
    Q_OBJECT
public:
    explicit KvTextPropertyManager(QObject* parent = nullptr) : QtStringPropertyManager(parent) {}
};

// Serves KvTextPropertyManager and not its base, so plain string properties keep whatever editor
// their own factory gives them.
class KvTextEditFactory : public QtAbstractEditorFactory<KvTextPropertyManager> {
    Q_OBJECT
public:
    explicit KvTextEditFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactory<KvTextPropertyManager>(parent)
    {
    }
    ~KvTextEditFactory() override;

    KvTextEditResizable* editor() const { return editor_; }

protected:
    void connectPropertyManager(KvTextPropertyManager* manager) override;
    QWidget* createEditor(KvTextPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(KvTextPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, const QString& text);
    void slotSetValue();
    void slotEditorDestroyed(QObject* object);

private:
    KvTextPropertyManager* currentManager_ = nullptr;
    QtProperty* currentProperty_ = nullptr;
    KvTextEditResizable* editor_ = nullptr;
};
