/*
 * Declares the managers for group, bool, string, enum, int and double rows. Apart from the group
 * manager, they tie a row's property to its state through values_: initializeProperty adds a
 * default entry, the setters act only on properties that have one, and uninitializeProperty
 * removes it. The getters fall back to the same defaults when there is no entry, so their result
 * cannot tell an unknown property from a fresh row.
 */
#pragma once
// Typed managers: each keeps one value per property it created and announces real changes
// with propertyChanged and valueChanged, synchronously inside setValue.

#include "gui/propertybrowser/qtpropertybrowser.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <climits>
#include <limits>

// For rows that only gather others. It keeps no state per row, so its hooks are empty and it needs
// no clear() in a destructor.
class QtGroupPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtGroupPropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }

protected:
    bool hasValue(const QtProperty*) const override { return false; }
    void initializeProperty(QtProperty*) override {}
    void uninitializeProperty(QtProperty*) override {}
};

class QtBoolPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtBoolPropertyManager(QObject* parent = nullptr);
    ~QtBoolPropertyManager() override;

    bool value(const QtProperty* property) const { return values_.value(property, false); }
    // Whether the row shows "True" or "False" beside its box; on for a new row.
    bool textVisible(const QtProperty* property) const { return !textHidden_.contains(property); }

public Q_SLOTS:
    void setValue(QtProperty* property, bool value);
    void setTextVisible(QtProperty* property, bool visible);

Q_SIGNALS:
    void valueChanged(QtProperty* property, bool value);
    void textVisibleChanged(QtProperty* property, bool visible);

protected:
    QString valueText(const QtProperty* property) const override;
    QIcon valueIcon(const QtProperty* property) const override;
    // A plain assignment, so the row starts unchecked and no signal is sent for the default.
    void initializeProperty(QtProperty* property) override { values_[property] = false; }
    void uninitializeProperty(QtProperty* property) override
    {
        // Both containers must drop the row: the keys are bare addresses, and a later property at
        // the same address would otherwise inherit the hidden flag.
        values_.remove(property);
        textHidden_.remove(property);
    }

private:
    QMap<const QtProperty*, bool> values_;
    // Holds the exceptions, so initializeProperty need not touch it.
    QSet<const QtProperty*> textHidden_;
    // Mutable because valueIcon is const yet draws the icons on first use.
    mutable QIcon checkedIcon_;
    mutable QIcon uncheckedIcon_;
};

class QtStringPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtStringPropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    ~QtStringPropertyManager() override { clear(); }

    QString value(const QtProperty* property) const { return values_.value(property); }

public Q_SLOTS:
    void setValue(QtProperty* property, const QString& value);

Q_SIGNALS:
    void valueChanged(QtProperty* property, const QString& value);

protected:
    QString valueText(const QtProperty* property) const override { return value(property); }
    // An empty string needs its entry too, since setValue ignores a property that has none.
    void initializeProperty(QtProperty* property) override { values_[property] = QString(); }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    QMap<const QtProperty*, QString> values_;
};

class QtEnumPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtEnumPropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    ~QtEnumPropertyManager() override { clear(); }

    int value(const QtProperty* property) const;
    QStringList enumNames(const QtProperty* property) const;
    // Keyed by the enum value rather than kept as a parallel list, so some choices may lack an
    // icon; valueIcon then returns a null one.
    QMap<int, QIcon> enumIcons(const QtProperty* property) const;

public Q_SLOTS:
    // An index outside the names is refused; -1 is no choice.
    void setValue(QtProperty* property, int value);
    void setEnumNames(QtProperty* property, const QStringList& names);
    void setEnumIcons(QtProperty* property, const QMap<int, QIcon>& icons);

Q_SIGNALS:
    void valueChanged(QtProperty* property, int value);
    void enumNamesChanged(QtProperty* property, const QStringList& names);

protected:
    QString valueText(const QtProperty* property) const override;
    QIcon valueIcon(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override { values_[property] = Data(); }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    struct Data {
        // Either -1 or a valid index into names: setValue checks the bounds and setEnumNames
        // resets it.
        int val = -1;
        QStringList names;
        QMap<int, QIcon> icons;
    };
    QMap<const QtProperty*, Data> values_;
};

class QtIntPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtIntPropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    ~QtIntPropertyManager() override { clear(); }

    // For an unknown property these getters read a temporary Data: value 0, the full int range,
    // step 1, not read-only.
    int value(const QtProperty* property) const { return values_.value(property).val; }
    int minimum(const QtProperty* property) const { return values_.value(property).min; }
    int maximum(const QtProperty* property) const { return values_.value(property).max; }
    int singleStep(const QtProperty* property) const { return values_.value(property).step; }
    bool isReadOnly(const QtProperty* property) const { return values_.value(property).readOnly; }

public Q_SLOTS:
    // Clamped to the range in force now, so widen the range first: with 0 to 10, setting 50 stores
    // 10, and a later range of 0 to 100 does not bring 50 back.
    void setValue(QtProperty* property, int value);
    void setMinimum(QtProperty* property, int value);
    void setMaximum(QtProperty* property, int value);
    void setRange(QtProperty* property, int minimum, int maximum);
    // A step below zero is stored as 0.
    void setSingleStep(QtProperty* property, int step);
    void setReadOnly(QtProperty* property, bool readOnly);

Q_SIGNALS:
    void valueChanged(QtProperty* property, int value);
    // Sent before any valueChanged that the new limits cause, with the limits already in order.
    void rangeChanged(QtProperty* property, int minimum, int maximum);
    void singleStepChanged(QtProperty* property, int step);
    void readOnlyChanged(QtProperty* property, bool readOnly);

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override { values_[property] = Data(); }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    // Invariant: min <= val <= max. The defaults satisfy it, and the setters clamp val before
    // storing it.
    struct Data {
        int val = 0;
        // The lowest int, reached by subtraction because 2147483648 without its sign does not fit
        // an int: -2147483647 - 1 = -2147483648.
        int min = -INT_MAX - 1;
        int max = INT_MAX;
        int step = 1;
        bool readOnly = false;
    };
    QMap<const QtProperty*, Data> values_;
};

class QtDoublePropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtDoublePropertyManager(QObject* parent = nullptr)
        : QtAbstractPropertyManager(parent)
    {
    }
    ~QtDoublePropertyManager() override { clear(); }

    double value(const QtProperty* property) const { return values_.value(property).val; }
    double minimum(const QtProperty* property) const { return values_.value(property).min; }
    double maximum(const QtProperty* property) const { return values_.value(property).max; }
    double singleStep(const QtProperty* property) const { return values_.value(property).step; }
    int decimals(const QtProperty* property) const { return values_.value(property).decimals; }
    bool isReadOnly(const QtProperty* property) const { return values_.value(property).readOnly; }

public Q_SLOTS:
    // The clamped value is compared exactly, so a change too small to show is still announced:
    // going from 1.001 to 1.002 with two decimals sends the signals though both read 1.00.
    void setValue(QtProperty* property, double value);
    void setMinimum(QtProperty* property, double value);
    void setMaximum(QtProperty* property, double value);
    void setRange(QtProperty* property, double minimum, double maximum);
    void setSingleStep(QtProperty* property, double step);
    // Clamped to 0..13, as the spin box allows.
    void setDecimals(QtProperty* property, int decimals);
    void setReadOnly(QtProperty* property, bool readOnly);

Q_SIGNALS:
    void valueChanged(QtProperty* property, double value);
    void rangeChanged(QtProperty* property, double minimum, double maximum);
    void singleStepChanged(QtProperty* property, double step);
    void decimalsChanged(QtProperty* property, int decimals);
    void readOnlyChanged(QtProperty* property, bool readOnly);

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override { values_[property] = Data(); }
    void uninitializeProperty(QtProperty* property) override { values_.remove(property); }

private:
    struct Data {
        double val = 0.0;
        // The negated max() is the lowest finite double; min() would be the smallest positive
        // normal one.
        double min = -std::numeric_limits<double>::max();
        double max = std::numeric_limits<double>::max();
        double step = 1.0;
        // Digits after the point in valueText only: 3.14159 reads 3.14, while value() still
        // returns 3.14159.
        int decimals = 2;
        bool readOnly = false;
    };
    QMap<const QtProperty*, Data> values_;
};
