/*
 * Implements the setters and the text and icon lookups of the typed property managers. A setter
 * finds the property's entry in values_, ignores a property without one, stores the new state and
 * then emits signals, so a slot that reads the manager back sees the new state. The int and double
 * managers share their logic through function templates. Their setMinimum and setMaximum both end
 * in setRange, which moves the value inside the new limits.
 */
#include "gui/propertybrowser/qtpropertymanager.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {
// Renders the current style's check box into an icon, so the value column matches real check
// boxes. It needs a QApplication, whose style supplies both the size and the drawing.
QIcon drawCheckBox(bool checked)
{
    QStyleOptionButton opt;
    opt.state |= checked ? QStyle::State_On : QStyle::State_Off;
    opt.state |= QStyle::State_Enabled;
    QStyle* style = QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt);
    opt.rect = QRect(0, 0, w, h);
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &painter);
    return QIcon(pixmap);
}
} // namespace

QtBoolPropertyManager::QtBoolPropertyManager(QObject* parent) : QtAbstractPropertyManager(parent)
{
}

QtBoolPropertyManager::~QtBoolPropertyManager()
{
    // The rows are cleared here, while the maps still exist and virtual calls still reach this
    // class's uninitializeProperty; in the base destructor neither would hold.
    clear();
}

void QtBoolPropertyManager::setValue(QtProperty* property, bool value)
{
    auto it = values_.find(property);
    if (it == values_.end() || it.value() == value)
        return;
    it.value() = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtBoolPropertyManager::setTextVisible(QtProperty* property, bool visible)
{
    // textVisible reports true for an unknown property, so without the first test hiding would add
    // an entry for a row that was never created.
    if (!values_.contains(property) || textVisible(property) == visible)
        return;
    if (visible)
        textHidden_.remove(property);
    else
        textHidden_.insert(property);
    emit propertyChanged(property);
    emit textVisibleChanged(property, visible);
}

QString QtBoolPropertyManager::valueText(const QtProperty* property) const
{
    auto it = values_.constFind(property);
    if (it == values_.constEnd() || !textVisible(property))
        return QString();
    return it.value() ? tr("True") : tr("False");
}

QIcon QtBoolPropertyManager::valueIcon(const QtProperty* property) const
{
    auto it = values_.constFind(property);
    if (it == values_.constEnd())
        return QIcon();
    // The reference makes an icon drawn on first use stay in the member, so each of the two states
    // is rendered once per manager.
    QIcon& icon = it.value() ? checkedIcon_ : uncheckedIcon_;
    if (icon.isNull())
        icon = drawCheckBox(it.value());
    return icon;
}

void QtStringPropertyManager::setValue(QtProperty* property, const QString& value)
{
    auto it = values_.find(property);
    if (it == values_.end() || it.value() == value)
        return;
    it.value() = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

int QtEnumPropertyManager::value(const QtProperty* property) const
{
    return values_.value(property).val;
}

QStringList QtEnumPropertyManager::enumNames(const QtProperty* property) const
{
    return values_.value(property).names;
}

QMap<int, QIcon> QtEnumPropertyManager::enumIcons(const QtProperty* property) const
{
    return values_.value(property).icons;
}

void QtEnumPropertyManager::setValue(QtProperty* property, int value)
{
    auto it = values_.find(property);
    if (it == values_.end())
        return;
    // A new row has no names, so only -1 would pass and the names must be set first. With three
    // names -1 to 2 are accepted, while 3 leaves the old value in place.
    Data& data = it.value();
    // -1 is no choice, also among names: a row whose value is not offered shows none rather
    // than the choice it showed before.
    if (value >= data.names.count() || value < -1 || data.val == value)
        return;
    data.val = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

// Replaces the choices and selects the first one, or none when the list is empty. An earlier
// choice is lost: index 2 of three names becomes 0 when a different list arrives. Passing the same
// list again changes nothing.
void QtEnumPropertyManager::setEnumNames(QtProperty* property, const QStringList& names)
{
    auto it = values_.find(property);
    if (it == values_.end() || it.value().names == names)
        return;
    Data& data = it.value();
    data.names = names;
    data.val = names.isEmpty() ? -1 : 0;
    // The names go out before the value, so a listener can refill its list before it selects the
    // index. valueChanged is sent even if the index was already 0, because it may now stand for
    // another name.
    emit enumNamesChanged(property, names);
    emit propertyChanged(property);
    emit valueChanged(property, data.val);
}

void QtEnumPropertyManager::setEnumIcons(QtProperty* property, const QMap<int, QIcon>& icons)
{
    auto it = values_.find(property);
    if (it == values_.end())
        return;
    // QIcon has no equality test, so the maps are not compared and each call is announced.
    it.value().icons = icons;
    emit propertyChanged(property);
}

QString QtEnumPropertyManager::valueText(const QtProperty* property) const
{
    const Data data = values_.value(property);
    if (data.val >= 0 && data.val < data.names.count())
        return data.names.at(data.val);
    return QString();
}

QIcon QtEnumPropertyManager::valueIcon(const QtProperty* property) const
{
    const Data data = values_.value(property);
    return data.icons.value(data.val);
}

namespace {
// The int and double managers share these: each setter stores only a real change and
// announces it; values stay inside their range.
template <class Manager, class Map, class V>
void storeBoundedValue(Manager* manager, Map& values, QtProperty* property, V value)
{
    auto it = values.find(property);
    if (it == values.end())
        return;
    auto& data = it.value();
    // std::clamp requires min <= max, which storeRange ensures by ordering its limits. Because the
    // clamped value is compared, 150 and then 200 in a range of 0 to 100 announce one change, to
    // 100.
    const V bounded = std::clamp(value, data.min, data.max);
    if (data.val == bounded)
        return;
    data.val = bounded;
    emit manager->propertyChanged(property);
    emit manager->valueChanged(property, bounded);
}

template <class Manager, class Map, class V>
void storeRange(Manager* manager, Map& values, QtProperty* property, V minimum, V maximum)
{
    auto it = values.find(property);
    if (it == values.end())
        return;
    // Swapped limits are put in order, so 10 and 3 give the range 3 to 10.
    if (maximum < minimum)
        std::swap(minimum, maximum);
    auto& data = it.value();
    if (data.min == minimum && data.max == maximum)
        return;
    const V old = data.val;
    data.min = minimum;
    data.max = maximum;
    // Narrowing can move the value: 50 in 0 to 100 becomes 20 under 0 to 20. If the value still
    // fits, rangeChanged is the only signal sent.
    data.val = std::clamp(data.val, minimum, maximum);
    emit manager->rangeChanged(property, minimum, maximum);
    if (old != data.val) {
        emit manager->propertyChanged(property);
        emit manager->valueChanged(property, data.val);
    }
}

template <class Manager, class Map, class V>
void storeMinimum(Manager* manager, Map& values, QtProperty* property, V value)
{
    auto it = values.find(property);
    // Raising the minimum above the maximum takes the maximum along, where setRange alone would
    // swap the two: 15 on a range of 0 to 10 gives 15 to 15.
    if (it != values.end())
        manager->setRange(property, value, std::max(value, it.value().max));
}

template <class Manager, class Map, class V>
void storeMaximum(Manager* manager, Map& values, QtProperty* property, V value)
{
    auto it = values.find(property);
    // The mirror case: -5 on 0 to 10 lowers the minimum as well and gives -5 to -5.
    if (it != values.end())
        manager->setRange(property, std::min(value, it.value().min), value);
}

template <class Manager, class Map, class V>
void storeSingleStep(Manager* manager, Map& values, QtProperty* property, V step)
{
    auto it = values.find(property);
    if (it == values.end())
        return;
    step = std::max(step, V(0));
    if (it.value().step == step)
        return;
    it.value().step = step;
    emit manager->singleStepChanged(property, step);
}

template <class Manager, class Map>
void storeReadOnly(Manager* manager, Map& values, QtProperty* property, bool readOnly)
{
    auto it = values.find(property);
    if (it == values.end() || it.value().readOnly == readOnly)
        return;
    // Only the flag is kept here; storeBoundedValue does not look at it, so code can still set a
    // read-only value.
    it.value().readOnly = readOnly;
    emit manager->propertyChanged(property);
    emit manager->readOnlyChanged(property, readOnly);
}
} // namespace

void QtIntPropertyManager::setValue(QtProperty* property, int value)
{
    storeBoundedValue(this, values_, property, value);
}

void QtIntPropertyManager::setMinimum(QtProperty* property, int value)
{
    storeMinimum(this, values_, property, value);
}

void QtIntPropertyManager::setMaximum(QtProperty* property, int value)
{
    storeMaximum(this, values_, property, value);
}

void QtIntPropertyManager::setRange(QtProperty* property, int minimum, int maximum)
{
    storeRange(this, values_, property, minimum, maximum);
}

void QtIntPropertyManager::setSingleStep(QtProperty* property, int step)
{
    storeSingleStep(this, values_, property, step);
}

void QtIntPropertyManager::setReadOnly(QtProperty* property, bool readOnly)
{
    storeReadOnly(this, values_, property, readOnly);
}

QString QtIntPropertyManager::valueText(const QtProperty* property) const
{
    auto it = values_.constFind(property);
    return it == values_.constEnd() ? QString() : QString::number(it.value().val);
}

void QtDoublePropertyManager::setValue(QtProperty* property, double value)
{
    storeBoundedValue(this, values_, property, value);
}

void QtDoublePropertyManager::setMinimum(QtProperty* property, double value)
{
    storeMinimum(this, values_, property, value);
}

void QtDoublePropertyManager::setMaximum(QtProperty* property, double value)
{
    storeMaximum(this, values_, property, value);
}

void QtDoublePropertyManager::setRange(QtProperty* property, double minimum, double maximum)
{
    storeRange(this, values_, property, minimum, maximum);
}

void QtDoublePropertyManager::setSingleStep(QtProperty* property, double step)
{
    storeSingleStep(this, values_, property, step);
}

void QtDoublePropertyManager::setReadOnly(QtProperty* property, bool readOnly)
{
    storeReadOnly(this, values_, property, readOnly);
}

void QtDoublePropertyManager::setDecimals(QtProperty* property, int decimals)
{
    auto it = values_.find(property);
    if (it == values_.end())
        return;
    // A count outside the limits moves to the nearer end, so 20 becomes 13. The stored number
    // keeps its precision.
    decimals = std::clamp(decimals, 0, 13);
    if (it.value().decimals == decimals)
        return;
    it.value().decimals = decimals;
    emit decimalsChanged(property, decimals);
}

QString QtDoublePropertyManager::valueText(const QtProperty* property) const
{
    auto it = values_.constFind(property);
    if (it == values_.constEnd())
        return QString();
    return QString::number(it.value().val, 'f', it.value().decimals);
}
