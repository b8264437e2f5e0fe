#include "editor/widgets/compositeslider.h"

#include "editor/widgets/integeredit.h"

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
}

int KvCompositeSliderBase::position() const
{
    return m_slider->value();
}

void KvCompositeSliderBase::setPosition(int position)
{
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

namespace {
void initForm(QWidget* w, const char* name, int width, int height, QBoxLayout* layout,
              const char* layoutName)
{
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    w->resize(width, height);
    layout->setObjectName(layoutName);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
}
} // namespace

KvCompositeSlider::KvCompositeSlider(QWidget* parent) : KvCompositeSliderBase(parent)
{
    auto* layout = new QHBoxLayout(this);
    initForm(this, "KvCompositeSlider", 162, 31, layout, "horizontalLayout");
    layout->addWidget(m_label);
    layout->addWidget(m_slider);
    layout->addWidget(m_spinBox);
    init(m_slider);
    m_spinBox->setFocus(Qt::OtherFocusReason);
}

KvCompositeSlider::~KvCompositeSlider() = default;

void KvCompositeSlider::reportChanged(double value)
{
    if (m_handler)
        m_handler->onValueChanged(this, value);
}

void KvCompositeSlider::reportFinished(double value)
{
    if (m_handler)
        m_handler->onEditFinished(this, value);
}

KvCompositeSliderBoxed::KvCompositeSliderBoxed(QWidget* parent) : KvCompositeSliderBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    initForm(this, "KvCompositeSliderBoxed", 92, 66, layout, "verticalLayout");
    layout->addWidget(m_label);
    layout->addWidget(m_spinBox);
    layout->addWidget(m_slider);
    init(m_slider);
}

KvCompositeSliderBoxed::~KvCompositeSliderBoxed() = default;

void KvCompositeSliderBoxed::setMinMax(double min, double max)
{
    setMin(min);
    setMax(max);
}

void KvCompositeSliderBoxed::reportChanged(double value)
{
    if (m_handler)
        m_handler->onValueChanged(this, value);
}

void KvCompositeSliderBoxed::reportFinished(double value)
{
    if (m_handler)
        m_handler->onEditFinished(this, value);
}
