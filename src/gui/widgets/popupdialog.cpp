/*
 * Gives the value popups their common window type, button style and placement, and wraps one
 * composite editor in a dialog. A subclass creates its slider or dial and passes it to hold();
 * after that PopupValueDialog forwards its setters and getValue() to that editor. They need the
 * editor to be there, so hold() runs in the subclass constructor.
 */
#include "gui/widgets/popupdialog.h"

#include "gui/widgets/popupplacement.h"

#include <QVBoxLayout>

PopupDialog::PopupDialog(QWidget* parent) : QDialog(parent, Qt::Popup)
{
    setStyleSheet(baseStyleSheet());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QString PopupDialog::baseStyleSheet()
{
    return QStringLiteral(
        "QPushButton { padding: 4px; max-height: 1024px; max-width: 1024px; min-height: 16px; "
        "min-width: 64px; background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: "
        "0 #828282, stop: 0.7 #595959); }");
}

void PopupDialog::setPosition(const QPoint& pos)
{
    KvPopupPlacement::place(this, pos);
}

void PopupDialog::showEvent(QShowEvent*)
{
    // exec() makes the dialog modal just before showing it, and this sets it back. exec() still
    // waits, as its event loop does not depend on the modality.
    setWindowModality(Qt::NonModal);
}

PopupValueDialog::PopupValueDialog(QWidget* parent) : PopupDialog(parent) {}

PopupValueDialog::~PopupValueDialog()
{
    // A deleted child leaves its parent's list, so the base destructors do not delete the editor
    // or the layout a second time.
    delete m_child;
    delete m_layout;
}

void PopupValueDialog::hold(KvCompositeValueFrame* child)
{
    m_child = child;
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addWidget(child);
    setLayout(m_layout);
    adjustSize();
}

void PopupValueDialog::resizeToContents()
{
    // The editor comes first, because the popup's layout takes its size from it.
    m_child->adjustSize();
    adjustSize();
}

void PopupValueDialog::setChildValueType(int type)
{
    m_child->setValueType(type);
    resizeToContents();
}

void PopupValueDialog::setCaption(const QString& text)
{
    m_child->setCaption(text);
    resizeToContents();
}

void PopupValueDialog::setValue(double value)
{
    m_child->setValue(value);
}

void PopupValueDialog::setMin(double min)
{
    m_child->setMin(min);
    resizeToContents();
}

void PopupValueDialog::setMax(double max)
{
    m_child->setMax(max);
    resizeToContents();
}

void PopupValueDialog::setStep(double step)
{
    m_child->setStep(step);
}

void PopupValueDialog::setDecimals(int count)
{
    m_child->setDecimals(count);
    resizeToContents();
}

double PopupValueDialog::getValue() const
{
    return m_child->getValue();
}

PopupSliderDialog::PopupSliderDialog(QWidget* parent) : PopupValueDialog(parent)
{
    m_slider = new KvCompositeSlider(this);
    hold(m_slider);
}

void PopupSliderDialog::setEventHandler(KvCompositeSlider::EventHandler* handler)
{
    m_slider->setEventHandler(handler);
}

PopupDialDialog::PopupDialDialog(QWidget* parent) : PopupValueDialog(parent)
{
    m_dial = new KvCompositeDial(this);
    hold(m_dial);
}

void PopupDialDialog::setEventHandler(KvCompositeDial::EventHandler* handler)
{
    m_dial->setEventHandler(handler);
}
