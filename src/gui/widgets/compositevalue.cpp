/*
 * Keeps a spin box and an integer control on the same value and tells one listener about it. The
 * spin box holds the value; a move of the control is written into it, and its change signal then
 * updates the control and reports. A pending flag, set before a change that is complete in itself,
 * makes that report a finished one too. Scale changes must reach both the spin box decimals and
 * the control range.
 */
#include "gui/widgets/compositevalue.h"

#include "gui/widgets/integeredit.h"

#include <QAbstractSlider>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

void KvSetupCompositeForm(QWidget* widget, const char* name, int width, int height,
                          QBoxLayout* layout, const char* layoutName)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(name);
    widget->resize(width, height);
    layout->setObjectName(layoutName);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
}

KvCompositeValueFrame::KvCompositeValueFrame(QWidget* parent) : QFrame(parent)
{
    m_label = new QLabel(this);
    m_label->setObjectName("label");
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setScaledContents(false);
    m_spinBox = new KvDecimalEdit(this);
    m_spinBox->setObjectName("spinBox");
    m_spinBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinBox->setMinimumSize(64, 0);
}

// Kept out of the constructor because it calls position() and the other overrides, which are pure
// virtual until the subclass part exists.
void KvCompositeValueFrame::init(QWidget* control)
{
    m_label->hide();
    m_scale.select(KvValueScale::Integer);
    updateDecimals();
    updatePositionRange();
    m_spinBox->setValue(position());
    control->installEventFilter(this);
    adjustSize();
}

void KvCompositeValueFrame::setCaption(const QString& text)
{
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    adjustSize();
}

QString KvCompositeValueFrame::caption() const
{
    return m_label->text();
}

void KvCompositeValueFrame::setValueType(int type)
{
    if (!m_scale.select(type))
        return;
    updateDecimals();
    updatePositionRange();
}

void KvCompositeValueFrame::setDecimals(int count)
{
    if (!m_scale.setDecimalsAndMag(m_scale.valueType(), count, false))
        return;
    // Selecting the current type again carries the new count to the spin box and the control
    // range.
    setValueType(m_scale.valueType());
}

// Changes the scale alone; the spin box and the control range follow with the next successful
// setValueType.
bool KvCompositeValueFrame::setDecimalsAndMag(int type, int count, bool force)
{
    return m_scale.setDecimalsAndMag(type, count, force);
}

void KvCompositeValueFrame::updateDecimals()
{
    m_scale.select(m_scale.valueType());
    m_spinBox->setDecimals(m_scale.currentDecimals());
}

void KvCompositeValueFrame::updatePositionRange()
{
    setPositionRange(m_scale.toPosition(m_spinBox->minimum()),
                     m_scale.toPosition(m_spinBox->maximum()));
}

void KvCompositeValueFrame::setValue(double value)
{
    // The flag turns the change signal into a finished report as well. If the value stays the same
    // no signal comes, so the flag is cleared here.
    m_finishPending = true;
    m_spinBox->setValue(value);
    m_finishPending = false;
}

double KvCompositeValueFrame::getValue() const
{
    return m_spinBox->value();
}

void KvCompositeValueFrame::setMin(double min)
{
    m_spinBox->setMinimum(min);
    updatePositionRange();
}

void KvCompositeValueFrame::setMax(double max)
{
    m_spinBox->setMaximum(max);
    updatePositionRange();
}

double KvCompositeValueFrame::getMin() const
{
    return m_spinBox->minimum();
}

double KvCompositeValueFrame::getMax() const
{
    return m_spinBox->maximum();
}

void KvCompositeValueFrame::setStep(double step)
{
    // Both sides step by the same amount: with 5 positions and a unit of 0.1, the control moves 5
    // or 50 positions and the spin box 0.5. A later change of value type does not redo this.
    const int single = m_scale.stepPosition(step);
    setPositionSteps(single, 10 * single);
    m_spinBox->setSingleStep(single * m_scale.currentUnit());
}

bool KvCompositeValueFrame::eventFilter(QObject* watched, QEvent* event)
{
    // QSlider announces a wheel step as SliderMove, which positionAction ignores, so the wheel is
    // marked here before the control handles it.
    if (event->type() == QEvent::Wheel)
        m_finishPending = true;
    return QFrame::eventFilter(watched, event);
}

void KvCompositeValueFrame::reportChanged(double value)
{
    if (m_listener)
        m_listener->onValueChanged(this, value);
}

void KvCompositeValueFrame::reportFinished(double value)
{
    if (m_listener)
        m_listener->onEditFinished(this, value);
}

void KvCompositeValueFrame::positionChanged(int position)
{
    // Compares positions, not doubles, so rounding cannot start a loop. With a unit of 0.1,
    // position 25 is written as 2.5.
    if (m_scale.toPosition(m_spinBox->value()) != position)
        m_spinBox->setValue(position * m_scale.currentUnit());
}

void KvCompositeValueFrame::spinValueChanged(double value)
{
    const int p = m_scale.toPosition(value);
    // The control is moved before the listener hears of the change, so both sides have been
    // updated by then.
    if (p != position())
        setPosition(p);
    reportChanged(value);
    if (m_finishPending) {
        m_finishPending = false;
        reportFinished(value);
    }
}

void KvCompositeValueFrame::positionAction(int action)
{
    // Runs before the value changes, so the flag is ready for spinValueChanged. SliderMove is left
    // out because a drag finishes with the release.
    if (action != QAbstractSlider::SliderNoAction && action != QAbstractSlider::SliderMove)
        m_finishPending = true;
}

void KvCompositeValueFrame::positionReleased()
{
    m_finishPending = true;
    reportFinished(position() * m_scale.currentUnit());
    m_finishPending = false;
}

void KvCompositeValueFrame::spinEditingFinished()
{
    m_finishPending = true;
    reportFinished(m_spinBox->value());
    m_finishPending = false;
}
