/*
 * Implements the managers that hold or draw the attribute panel's values, and the factory for the
 * anchor editor. The numeric managers turn a mouse drag into setValue calls, measured from the
 * value the drag began with. The push button manager paints a picture instead of opening a widget.
 * For anchors, a click travels from the button through the factory to the manager, whose
 * valueChanged comes back to the factory; equality checks at both ends stop that loop.
 */
#include "gui/propertybrowser/propertymanagers.h"
#include "gui/qtsupport/resourceicon.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>
#include <cmath>

QtProperty* KvGroupPropertyManager::addProperty(const QString& name)
{
    QtProperty* property = QtGroupPropertyManager::addProperty(name);
    if (property)
        property->setCurveParamEnable(false);
    return property;
}

KvHidePropertyManager::KvHidePropertyManager(QObject* parent)
    : QtBoolPropertyManager(parent),
      offIcon_(KvResourceIcon(QStringLiteral(":FCI/TreeBtn5"))),
      onIcon_(KvResourceIcon(QStringLiteral(":FCI/TreeBtn6")))
{
}

// The same two pictures as valueIcon, so the open check box looks like the closed row: TreeBtn6
// when checked, TreeBtn5 when not.
QString KvHidePropertyManager::editerStyle()
{
    return QStringLiteral("QCheckBox::indicator:checked { image: url(\":FCI/TreeBtn6\");} "
                          "QCheckBox::indicator:unchecked {image: url(\":FCI/TreeBtn5\");}");
}

QIcon KvHidePropertyManager::valueIcon(const QtProperty* property) const
{
    return value(property) ? onIcon_ : offIcon_;
}

KvWarningPropertyManager::KvWarningPropertyManager(QObject* parent)
    : QtStringPropertyManager(parent), warningIcon_(KvResourceIcon(QStringLiteral(":/consoleicons/warning32")))
{
}

KvPushButtonPropertyManager::KvPushButtonPropertyManager(QObject*)
    : QtAbstractPropertyManager(nullptr)
{
}

KvPushButtonPropertyManager::~KvPushButtonPropertyManager()
{
    // Must run here and not in the base destructor: by then virtual calls no longer reach this
    // class's uninitializeProperty, and buttonIcons_ is gone.
    clear();
}

void KvPushButtonPropertyManager::setValue(QtProperty* property, const QString& text)
{
    // This widget is never shown; it supplies the size, font and palette for the drawing and dies
    // with the call.
    QPushButton button;
    button.setText(text);
    button.resize(button.sizeHint());
    const QRect rect(QPoint(0, 0), button.size());

    QStyleOptionButton option;
    option.initFrom(&button);
    // Replaces the state taken over by initFrom, so the picture shows a plain enabled button
    // whatever the temporary widget reports.
    option.state = QStyle::State_Enabled;
    option.rect = rect;
    option.text = text;
    option.fontMetrics = button.fontMetrics();

    QPixmap pixmap(rect.size());
    // A new pixmap has undefined content; the fill also keeps the area around the button's shape
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
    painter.end();
    buttonIcons_[property] = QIcon(pixmap);
}

QIcon KvPushButtonPropertyManager::valueIcon(const QtProperty* property) const
{
    // A disabled row shows no button at all; the stored picture stays and returns once the
    // property is enabled.
    if (!property->isEnabled())
        return QIcon();
    return buttonIcons_.value(property);
}

QString KvPushButtonPropertyManager::displayText(const QtProperty* property) const
{
    return valueText(property);
}

namespace {
double deltaFactor(const QMap<QtProperty*, double>& factors, QtProperty* property)
{
    // A property without an entry moves one unit per unit of delta.
    return factors.value(property, 1.0);
}
} // namespace

void KvIntPropertyManager::dragChangeStart(QtProperty* property)
{
    dragStartValue_ = value(property);
    dragStartProperty_ = property;
    emit dragStart(dragStartValue_);
}

void KvIntPropertyManager::dragChangeEnd(QtProperty*)
{
    emit dragEnd();
}

// The delta counts from the start of the drag, not from the last call, so rounding does not add
// up. From 10 with factor 0.5, a delta of 7 gives 13.5 and stores 13; a later delta of 8 gives 14.
void KvIntPropertyManager::dragChangeValue(QtProperty* property, float delta)
{
    // A drag that arrives without dragChangeStart for this property takes the current value as its
    // base, and emits no dragStart.
    if (property != dragStartProperty_) {
        dragStartValue_ = value(property);
        dragStartProperty_ = property;
    }
    const double moved =
        static_cast<double>(delta) * deltaFactor(deltaFactors_, property) + dragStartValue_;
    // Far drags saturate instead of overflowing the conversion.
    const double bounded = std::clamp(std::trunc(moved), double(INT_MIN), double(INT_MAX));
    setValue(property, static_cast<int>(bounded));
}

void KvIntPropertyManager::setDeltaFactor(QtProperty* property, double factor)
{
    deltaFactors_[property] = factor;
}

void KvDoublePropertyManager::dragChangeStart(QtProperty* property)
{
    dragStartValue_ = static_cast<float>(value(property));
    dragStartProperty_ = property;
    emit dragStart(static_cast<double>(dragStartValue_));
}

void KvDoublePropertyManager::dragChangeEnd(QtProperty*)
{
    emit dragEnd();
}

void KvDoublePropertyManager::dragChangeValue(QtProperty* property, float delta)
{
    if (property != dragStartProperty_) {
        dragStartValue_ = static_cast<float>(value(property));
        dragStartProperty_ = property;
    }
    // As in the integer manager, the delta is the total since the drag began; here the result
    // keeps its fraction.
    setValue(property, static_cast<double>(delta) * deltaFactor(deltaFactors_, property) +
                           static_cast<double>(dragStartValue_));
}

void KvDoublePropertyManager::setDeltaFactor(QtProperty* property, double factor)
{
    deltaFactors_[property] = factor;
}

void KvAnchorPropertyManager::setValue(QtProperty* property, KvAnchorButton::Anchor anchor)
{
    // Properties this manager did not initialise are ignored, and an equal anchor emits nothing.
    // The new anchor is stored before the signals so that listeners calling value() already see
    // it.
    auto it = values_.find(property);
    if (it == values_.end() || it.value() == anchor)
        return;
    it.value() = anchor;
    emit propertyChanged(property);
    emit valueChanged(property, anchor);
}

QString KvAnchorPropertyManager::valueText(const QtProperty* property) const
{
    return KvAnchorButton::toString(value(property));
}

KvAnchorEditFactory::~KvAnchorEditFactory()
{
    // With the manager cleared, a late anchorChanged does nothing in slotSetValue. Deleting the
    // editor runs slotEditorDestroyed while this object is still whole.
    currentManager_ = nullptr;
    currentProperty_ = nullptr;
    delete editor_;
}

void KvAnchorEditFactory::connectPropertyManager(KvAnchorPropertyManager* manager)
{
    connect(manager, &KvAnchorPropertyManager::valueChanged, this,
            &KvAnchorEditFactory::slotPropertyChanged);
}

void KvAnchorEditFactory::disconnectPropertyManager(KvAnchorPropertyManager* manager)
{
    disconnect(manager, &KvAnchorPropertyManager::valueChanged, this,
               &KvAnchorEditFactory::slotPropertyChanged);
}

QWidget* KvAnchorEditFactory::createEditor(KvAnchorPropertyManager* manager,
                                           QtProperty* property, QWidget* parent)
{
    // Set before select: should that emit anchorChanged on a reused editor, the anchor goes to the
    // new property, where it is equal and stops, and not to the previous one.
    currentManager_ = manager;
    currentProperty_ = property;
    if (!editor_) {
        editor_ = new KvAnchorButton(parent);
        editor_->setMaximumSize(editor_->minimumSize());
        editor_->select(manager->value(property));
        connect(editor_, &KvAnchorButton::anchorChanged, this, &KvAnchorEditFactory::slotSetValue);
        connect(editor_, &QObject::destroyed, this, &KvAnchorEditFactory::slotEditorDestroyed);
        return editor_;
    }
    editor_->select(manager->value(property));
    return editor_;
}

void KvAnchorEditFactory::slotSetValue()
{
    if (editor_ && currentManager_)
        currentManager_->setValue(currentProperty_, editor_->selected());
}

void KvAnchorEditFactory::slotPropertyChanged(QtProperty*, KvAnchorButton::Anchor anchor)
{
    // Ends the round trip of a click, when the button already shows the anchor. Otherwise signals
    // are blocked so that the update is not written back as a user's choice.
    if (!editor_ || editor_->selected() == anchor)
        return;
    const bool blocked = editor_->blockSignals(true);
    editor_->select(anchor);
    editor_->blockSignals(blocked);
}

void KvAnchorEditFactory::slotEditorDestroyed(QObject*)
{
    // The parent widget may delete the button at any time; clearing the pointer makes the next
    // createEditor build a new one.
    editor_ = nullptr;
}
