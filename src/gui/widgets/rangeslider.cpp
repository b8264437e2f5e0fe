/*
 * Builds a slider with two handles from one visible slider and hidden child sliders that hold the
 * left and right values. Input reaches the visible widget, which picks the handle nearest the
 * pointer and forwards the event to it; the child's signals then lead to the handler.
 * m_finishPending marks a change that completes an edit, and the next value change or release
 * turns it into onEditFinished. The children hold copies of the outer size, range and steps, so
 * those have to be synced when they change.
 */
#include "gui/widgets/rangeslider.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>

namespace {
// Bare declarations without a selector: highlight joins them and wraps them in a QSlider::handle
// block.
const char* const kHoverSheet =
    "background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #878787, stop: "
    "0.7 #393939);";
const char* const kFocusSheet = "border: 1px solid #0078D7;";
} // namespace

KvRangeSlider::Handle::Handle(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

KvRangeSlider::KvRangeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Makes Qt send the hover events from which event() finds the handle under the pointer.
    setAttribute(Qt::WA_Hover);
    m_left = new Handle(this);
    m_right = new Handle(this);
    m_paint = new Handle(this);
    for (Handle* h : {m_left, m_right, m_paint})
        h->hide();
    m_active = m_left;
    syncSize();
    syncRange();
    syncStep();
    // The range is in place and the signals are not connected yet, so these first values are not
    // reported as changes.
    m_left->setValue(minimum());
    m_right->setValue(minimum());
    connect(m_left, &QSlider::valueChanged, this, &KvRangeSlider::onLeftValueChanged);
    connect(m_right, &QSlider::valueChanged, this, &KvRangeSlider::onRightValueChanged);
    connect(m_left, &QSlider::actionTriggered, this, &KvRangeSlider::onSliderActionTriggered);
    connect(m_right, &QSlider::actionTriggered, this, &KvRangeSlider::onSliderActionTriggered);
    connect(m_left, &QSlider::sliderReleased, this, &KvRangeSlider::onLeftSliderSliderReleased);
    connect(m_right, &QSlider::sliderReleased, this, &KvRangeSlider::onRightSliderSliderReleased);
    m_left->installEventFilter(this);
    m_right->installEventFilter(this);
}

KvRangeSlider::~KvRangeSlider() = default;

const char* KvRangeSlider::hoverSheet()
{
    return kHoverSheet;
}

const char* KvRangeSlider::focusSheet()
{
    return kFocusSheet;
}

// A change made here counts as a finished edit: the handler gets onLeftChanged and then
// onEditFinished. An unchanged value sends no signal, so the flag is cleared afterwards lest it
// mark some later change. The right handle is not moved, even if left passes it.
void KvRangeSlider::setLeft(int value)
{
    m_finishPending = true;
    m_left->setValue(value);
    m_finishPending = false;
}

void KvRangeSlider::setRight(int value)
{
    m_finishPending = true;
    m_right->setValue(value);
    m_finishPending = false;
}

int KvRangeSlider::getLeft() const
{
    return m_left->value();
}

int KvRangeSlider::getRight() const
{
    return m_right->value();
}

// Resolves crossed handles by moving the left one; adjustRight moves the right one instead. With
// left 70 and right 50, this gives 50 and 50, adjustRight 70 and 70.
void KvRangeSlider::adjustLeft()
{
    if (getRight() < getLeft())
        m_left->setValue(getRight());
}

void KvRangeSlider::adjustRight()
{
    if (getRight() < getLeft())
        m_right->setValue(getLeft());
}

void KvRangeSlider::setMin(int value)
{
    // Qt raises the maximum along with a minimum set above it, so both ends are copied. Handles
    // outside the new range are clamped, which reports them as changed.
    setMinimum(value);
    syncRange();
}

void KvRangeSlider::setMax(int value)
{
    setMaximum(value);
    syncRange();
}

void KvRangeSlider::setStep(int step)
{
    setSingleStep(step);
    // A page is ten steps: setStep(5) pages by 50.
    setPageStep(10 * step);
    syncStep();
}

// The handles are hidden and in no layout, yet the style works out their rectangles from their
// size, so it has to match the visible widget.
void KvRangeSlider::syncSize()
{
    m_left->setGeometry(QRect(QPoint(0, 0), size()));
    m_right->setGeometry(QRect(QPoint(0, 0), size()));
}

void KvRangeSlider::syncRange()
{
    m_left->setRange(minimum(), maximum());
    m_right->setRange(minimum(), maximum());
}

void KvRangeSlider::syncStep()
{
    for (Handle* h : {m_left, m_right}) {
        h->setSingleStep(singleStep());
        h->setPageStep(pageStep());
    }
}

// The x of the handle's centre. The centre travels over the width less one handle: at width 210,
// handle 10, range 0 to 100 and value 25 it is 5 + 200 * 0.25 = 55.
float KvRangeSlider::getHandlePosition(const Handle* handle) const
{
    QStyleOptionSlider option;
    handle->fillOption(&option);
    const QRect r =
        handle->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                        handle);
    const float w = static_cast<float>(r.width());
    // Subtracted as floats, since a very wide range could overflow int.
    const float span = static_cast<float>(maximum()) - static_cast<float>(minimum());
    // One possible value: both handles sit at the start of the groove.
    const float t =
        span > 0 ? (static_cast<float>(handle->value()) - static_cast<float>(minimum())) / span
                 : 0.0f;
    return w * 0.5f + (static_cast<float>(width()) - w) * t;
}

bool KvRangeSlider::isInsideHandle(const Handle* handle, const QPoint& point) const
{
    QStyleOptionSlider option;
    handle->fillOption(&option);
    option.state |= QStyle::State_Horizontal;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect r =
        handle->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                        handle);
    return r.contains(point);
}

void KvRangeSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    syncSize();
}

bool KvRangeSlider::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove;
    const bool hover = type == QEvent::HoverEnter || type == QEvent::HoverLeave ||
                       type == QEvent::HoverMove;
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool wheel = type == QEvent::Wheel;
    if (!mouse && !hover && !key && !wheel)
        return QSlider::event(event);

    // The pointer where the event happened; keys have no position of their own.
    QPoint at;
    if (mouse)
        at = static_cast<QMouseEvent*>(event)->position().toPoint();
    else if (hover)
        at = static_cast<QHoverEvent*>(event)->position().toPoint();
    else if (wheel)
        at = static_cast<QWheelEvent*>(event)->position().toPoint();
    else
        at = mapFromGlobal(QCursor::pos());

    if (!(type == QEvent::HoverEnter && m_pressed)) {
        // During a drag the hover marks stay frozen, so the dragged handle keeps its highlight
        // when the pointer slips off it.
        if ((mouse || hover) && !m_pressed) {
            m_left->setHover(isInsideHandle(m_left, at));
            m_right->setHover(isInsideHandle(m_right, at));
        }
        // A key press also picks the handle nearest the mouse cursor, not the one used last.
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || wheel) {
            const float x = static_cast<float>(at.x());
            const float leftX = getHandlePosition(m_left);
            const float dl = std::fabs(leftX - x);
            const float dr = std::fabs(getHandlePosition(m_right) - x);
            if (dl < dr)
                m_active = m_left;
            else if (dr < dl)
                m_active = m_right;
            else
                m_active = leftX < x ? m_right : m_left;
        }
        if (type == QEvent::MouseButtonPress)
            m_pressed = true;
        else if (type == QEvent::MouseButtonRelease)
            m_pressed = false;
    }

    const bool result = m_active->forward(event);
    // Only after forwarding does the handle have its new value. A wheel turn has no release to
    // settle a crossing, so the handle that was passed is pushed along here.
    if (wheel) {
        if (m_active == m_left && getRight() < getLeft())
            m_right->setValue(getLeft());
        else if (m_active == m_right && getLeft() > getRight())
            m_left->setValue(getRight());
    }
    update();
    return result;
}

// A wheel turn has no release to end it, so the change it makes is marked as a finished edit. The
// event itself goes on to the handle.
bool KvRangeSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel)
        m_finishPending = true;
    return QSlider::eventFilter(watched, event);
}

void KvRangeSlider::highlight(QPainter& painter, Handle* handle, QStyleOptionSlider option)
{
    const bool hovered = handle->isHover();
    const bool focused = hasFocus() && handle == m_active;
    if (!hovered && !focused)
        return;
    const QString sheet = QStringLiteral("QSlider::handle {") +
                          (hovered ? QString::fromLatin1(kHoverSheet) : QString()) +
                          (focused ? QString::fromLatin1(kFocusSheet) : QString()) +
                          QStringLiteral("}");
    // A new sheet makes Qt polish the widget again, so an unchanged one is not set. It goes on
    // m_paint, which leaves the two real handles with their plain look.
    if (m_paint->styleSheet() != sheet)
        m_paint->setStyleSheet(sheet);
    option.subControls = QStyle::SC_SliderHandle;
    m_paint->style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, m_paint);
}

void KvRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider leftOption;
    QStyleOptionSlider rightOption;
    m_left->fillOption(&leftOption);
    m_right->fillOption(&rightOption);
    leftOption.state |= QStyle::State_Horizontal;
    rightOption.state |= QStyle::State_Horizontal;
    leftOption.subControls = QStyle::SC_SliderHandle;
    // The groove is drawn once, with the right handle. If the left pass drew it too, it would
    // cover the right handle. Where the two overlap, the left one is on top.
    rightOption.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    m_right->style()->drawComplexControl(QStyle::CC_Slider, &rightOption, &painter, m_right);
    m_left->style()->drawComplexControl(QStyle::CC_Slider, &leftOption, &painter, m_left);
    highlight(painter, m_right, rightOption);
    highlight(painter, m_left, leftOption);
}

void KvRangeSlider::finishIfPending()
{
    if (m_finishPending) {
        // Cleared before the call, so that changes the handler makes from inside it do not find
        // the flag still set.
        m_finishPending = false;
        if (m_handler)
            m_handler->onEditFinished(getLeft(), getRight());
    }
}

void KvRangeSlider::onLeftValueChanged(int value)
{
    if (m_handler)
        m_handler->onLeftChanged(value);
    finishIfPending();
    update();
}

void KvRangeSlider::onRightValueChanged(int value)
{
    if (m_handler)
        m_handler->onRightChanged(value);
    finishIfPending();
    update();
}

void KvRangeSlider::onSliderActionTriggered(int action)
{
    // Qt emits this before the value changes, so the change that follows a step, a page or a jump
    // to an end finishes the edit. SliderMove is left out because a drag is finished by its
    // release.
    if (action != SliderNoAction && action != SliderMove)
        m_finishPending = true;
}

// Handles may cross during a drag and are settled here. Left dropped at 70 with right at 50 moves
// right to 70; that change already reports onEditFinished(70, 70) and clears the flag, so the last
// line adds no second report. Dropped at 30, nothing moves and the last line reports (30, 50).
void KvRangeSlider::onLeftSliderSliderReleased()
{
    m_finishPending = true;
    if (getRight() < getLeft())
        m_right->setValue(getLeft());
    finishIfPending();
}

// The mirror case: right dropped at 40 with left at 60 pulls left down to 40.
void KvRangeSlider::onRightSliderSliderReleased()
{
    m_finishPending = true;
    if (getRight() < getLeft())
        m_left->setValue(getRight());
    finishIfPending();
}
