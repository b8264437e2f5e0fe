/*
 * Builds the slider forms of the one-number editor and lends the shared frame its integer control.
 * The base constructor makes the slider and wires both it and the spin box to the frame's
 * handlers; a subclass constructor then lays out the widgets and calls init, which already needs
 * the slider. From then on a change in either widget runs through the frame, which reads and
 * writes the slider through the four position overrides.
 */
#include "gui/widgets/compositeslider.h"

#include "gui/widgets/integeredit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

KvCompositeSliderBase::KvCompositeSliderBase(QWidget* parent) : KvCompositeValueFrame(parent)
{
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("slider");
    m_slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_slider->setMinimumSize(64, 0);
    connect(m_slider, &QSlider::valueChanged, this, &KvCompositeSliderBase::onSliderValueChanged);
    connect(m_slider, &QSlider::actionTriggered, this,
            &KvCompositeSliderBase::onSliderActionTriggered);
    connect(m_slider, &QSlider::sliderReleased, this,
            &KvCompositeSliderBase::onSliderSliderReleased);
    connect(m_spinBox, &QDoubleSpinBox::valueChanged, this,
            &KvCompositeSliderBase::onSpinBoxValueChanged);
    connect(m_spinBox, &QAbstractSpinBox::editingFinished, this,
            &KvCompositeSliderBase::onSpinBoxEditingFinished);
}

int KvCompositeSliderBase::position() const
{
    return m_slider->value();
}

void KvCompositeSliderBase::setPosition(int position)
{
    // QSlider signals only a real change. That signal comes back through positionChanged, which
    // writes nothing when the spin box already stands at this position.
    m_slider->setValue(position);
}

void KvCompositeSliderBase::setPositionRange(int min, int max)
{
    m_slider->setRange(min, max);
}

void KvCompositeSliderBase::setPositionSteps(int single, int page)
{
    m_slider->setSingleStep(single);
    m_slider->setPageStep(page);
}

KvCompositeSlider::KvCompositeSlider(QWidget* parent) : KvCompositeSliderBase(parent)
{
    auto* layout = new QHBoxLayout(this);
    KvSetupCompositeForm(this, "KvCompositeSlider", 162, 31, layout, "horizontalLayout");
    layout->addWidget(m_label);
    layout->addWidget(m_slider);
    layout->addWidget(m_spinBox);
    // Comes after the layout is filled, because init ends in adjustSize, which takes the size from
    // the layout.
    init(m_slider);
    m_spinBox->setFocus(Qt::OtherFocusReason);
}

KvCompositeSlider::~KvCompositeSlider() = default;

KvCompositeSliderBoxed::KvCompositeSliderBoxed(QWidget* parent) : KvCompositeSliderBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    KvSetupCompositeForm(this, "KvCompositeSliderBoxed", 92, 66, layout, "verticalLayout");
    layout->addWidget(m_label);
    layout->addWidget(m_spinBox);
    layout->addWidget(m_slider);
    init(m_slider);
}

KvCompositeSliderBoxed::~KvCompositeSliderBoxed() = default;

void KvCompositeSliderBoxed::setMinMax(double min, double max)
{
    // Each bound refreshes the slider range, so the slider passes through an interim range until
    // the second call settles it.
    setMin(min);
    setMax(max);
}
