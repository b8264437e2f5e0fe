/*
 * Declares managers that adapt the kit's property types to the panel, and two factories that
 * decide which editor a row opens. A manager keeps its data in maps keyed by property, filled and
 * emptied through initializeProperty and uninitializeProperty where it stores a value of its own.
 * The browsers read rows through the virtual functions for text, icon and type name, so most
 * classes here only override those. Dragging and button clicks reach the managers directly,
 * without an editor.
 */
#pragma once
// The attribute panel's own managers and factories on the property-browser kit.

#include "gui/propertybrowser/qteditorfactory.h"
#include "gui/widgets/anchorbutton.h"

#include <QMap>
#include <QPointer>

// Heads a group of rows. Its check mark in the attribute browser is worked out from its children.
class KvGroupPropertyManager : public QtGroupPropertyManager {
    Q_OBJECT
public:
    explicit KvGroupPropertyManager(QObject* parent = nullptr) : QtGroupPropertyManager(parent) {}
    // Group rows never show an interpolation.
    QtProperty* addProperty(const QString& name = QString()) override;
    // The attribute browser compares this exact string to decide that a row sums up its children;
    // changing it means changing the check there as well.
    QString propertyTypeName() override { return QStringLiteral("GroupProperty"); }

protected:
    // Reporting a value sends group rows through fillValueColumn instead of the branch that sets
    // the expander icon.
    bool hasValue(const QtProperty*) const override { return true; }
};

// An empty row between others. It stores nothing per property, so there is nothing to set up or
// remove.
class KvSpacePropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit KvSpacePropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    // The attribute browser matches this string and leaves such a row untouched, including its
    // visibility and check mark.
    QString propertyTypeName() override { return QStringLiteral("Space"); }

protected:
    bool hasValue(const QtProperty*) const override { return true; }
    void initializeProperty(QtProperty*) override {}
    void uninitializeProperty(QtProperty*) override {}
};

// A boolean shown as one of two pictures, both in the closed row and in the check box that edits
// it.
class KvHidePropertyManager : public QtBoolPropertyManager {
    Q_OBJECT
public:
    explicit KvHidePropertyManager(QObject* parent = nullptr);
    QString editerStyle() override;

protected:
    QIcon valueIcon(const QtProperty* property) const override;

private:
    QIcon offIcon_;
    QIcon onIcon_;
};

// A text row led by a warning picture. Because hasNameIcon is true, the part browser puts the
// picture beside the text and blanks the name.
class KvWarningPropertyManager : public QtStringPropertyManager {
    Q_OBJECT
public:
    explicit KvWarningPropertyManager(QObject* parent = nullptr);
    bool hasNameIcon() override { return true; }
    QIcon nameIcon(const QtProperty*) override { return warningIcon_; }

private:
    QIcon warningIcon_;
};

// A row that looks and acts like a push button. The picture comes from setValue, and a click is
// reported when the mouse button is released over the row's value, not when it is pressed.
class KvPushButtonPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    // The manager has no parent object; the panel deletes it.
    explicit KvPushButtonPropertyManager(QObject* parent = nullptr);
    ~KvPushButtonPropertyManager() override;

    // Renders a push button with the text as the row's picture; announces nothing.
    void setValue(QtProperty* property, const QString& text);
    void itemValueButtonPress(QtProperty*) override {}
    void itemValueButtonRelease(QtProperty* property) override { emit clicked(property); }
    void chenged(QtProperty* property) { emit clicked(property); }

Q_SIGNALS:
    void clicked(QtProperty* property);

protected:
    QIcon valueIcon(const QtProperty* property) const override;
    QString displayText(const QtProperty* property) const override;
    void initializeProperty(QtProperty*) override {}
    // Drops the picture together with its property, so that no entry stays behind under a dead
    // pointer.
    void uninitializeProperty(QtProperty* property) override { buttonIcons_.remove(property); }

private:
    QMap<const QtProperty*, QIcon> buttonIcons_;
};

// Pairs with the button manager but opens no editor: createEditor returns null, and clicks reach
// the manager through itemValueButtonRelease.
class KvPushButtonFactory : public QtAbstractEditorFactory<KvPushButtonPropertyManager> {
    Q_OBJECT
public:
    explicit KvPushButtonFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactory<KvPushButtonPropertyManager>(parent)
    {
    }

protected:
    void connectPropertyManager(KvPushButtonPropertyManager*) override {}
    QWidget* createEditor(KvPushButtonPropertyManager*, QtProperty*, QWidget*) override
    {
        return nullptr;
    }
    void disconnectPropertyManager(KvPushButtonPropertyManager*) override {}
};

// An integer that can also be changed by dragging. dragStart and dragEnd bracket the drag, and the
// values in between arrive as ordinary setValue calls.
class KvIntPropertyManager : public QtIntPropertyManager {
    Q_OBJECT
public:
    explicit KvIntPropertyManager(QObject* parent = nullptr) : QtIntPropertyManager(parent) {}

    bool isDragChangeSupported(QtProperty*) override { return true; }
    void dragChangeValue(QtProperty* property, float delta) override;
    void dragChangeStart(QtProperty* property) override;
    void dragChangeEnd(QtProperty* property) override;
    // One pixel of drag moves the value by factor; 1.0 without one.
    virtual void setDeltaFactor(QtProperty* property, double factor);

Q_SIGNALS:
    void dragStart(int value);
    void dragEnd();

private:
    // The value all deltas of the running drag are added to; it stays fixed while the property
    // does.
    int dragStartValue_ = 0;
    // Only compared with the dragged property, never dereferenced.
    QtProperty* dragStartProperty_ = nullptr;
    QMap<QtProperty*, double> deltaFactors_;
};

// The floating-point counterpart of KvIntPropertyManager, with the same drag sequence and the same
// default factor of 1.0.
class KvDoublePropertyManager : public QtDoublePropertyManager {
    Q_OBJECT
public:
    explicit KvDoublePropertyManager(QObject* parent = nullptr) : QtDoublePropertyManager(parent)
    {
    }

    bool isDragChangeSupported(QtProperty*) override { return true; }
    void dragChangeValue(QtProperty* property, float delta) override;
    void dragChangeStart(QtProperty* property) override;
    void dragChangeEnd(QtProperty* property) override;
    virtual void setDeltaFactor(QtProperty* property, double factor);

Q_SIGNALS:
    void dragStart(double value);
    void dragEnd();

private:
    float dragStartValue_ = 0.0f;
    QtProperty* dragStartProperty_ = nullptr;
    QMap<QtProperty*, double> deltaFactors_;
};

// Holds one anchor per property, starting at 0.
class KvAnchorPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit KvAnchorPropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    // Cleared here while this class's uninitializeProperty and values_ still exist; the base
    // destructor could reach neither.
    ~KvAnchorPropertyManager() override { clear(); }

    KvAnchorButton::Anchor value(const QtProperty* property) const
    {
        // An unknown property reads as 0, the same as a freshly initialised one, so callers cannot
        // tell the two apart.
        return values_.value(property, 0);
    }

public Q_SLOTS:
    void setValue(QtProperty* property, KvAnchorButton::Anchor anchor);

Q_SIGNALS:
    void valueChanged(QtProperty* property, KvAnchorButton::Anchor anchor);

protected:
    QString valueText(const QtProperty* property) const override;
    QString displayText(const QtProperty* property) const override { return valueText(property); }
    void initializeProperty(QtProperty* property) override { values_[property] = 0; }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    QMap<const QtProperty*, KvAnchorButton::Anchor> values_;
};

// Keeps a single button and points it at whichever property was opened last, unlike the factories
// that create a widget per request.
class KvAnchorEditFactory : public QtAbstractEditorFactory<KvAnchorPropertyManager> {
    Q_OBJECT
public:
    explicit KvAnchorEditFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactory<KvAnchorPropertyManager>(parent)
    {
    }
    ~KvAnchorEditFactory() override;

    // Null until the first createEditor, and again after the button has been destroyed.
    KvAnchorButton* editor() const { return editor_; }

protected:
    void connectPropertyManager(KvAnchorPropertyManager* manager) override;
    QWidget* createEditor(KvAnchorPropertyManager* manager, QtProperty* property,
                          QWidget* parent) override;
    void disconnectPropertyManager(KvAnchorPropertyManager* manager) override;

private Q_SLOTS:
    void slotPropertyChanged(QtProperty* property, KvAnchorButton::Anchor anchor);
    void slotSetValue();
    void slotEditorDestroyed(QObject* object);

private:
    // The target of the next click. Both pointers are replaced on each createEditor call and are
    // not owned.
    KvAnchorPropertyManager* currentManager_ = nullptr;
    QtProperty* currentProperty_ = nullptr;
    KvAnchorButton* editor_ = nullptr;
};
