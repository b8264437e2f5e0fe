/*
 * Turns sideways drags and wheel notches into an integer and paints it as a moving ruler, then
 * couples that dial to the composite frame. Input and setValue go through store, which clamps,
 * records where the glide starts and signals a change. A single timer does the repainting: setters
 * only start it, and it runs on while frames remain. Each paint advances the glide by one frame,
 * so painting is part of the animation's state.
 */
#include "gui/widgets/dial.h"

#include "gui/widgets/dragcursorchanger.h"
#include "gui/widgets/integeredit.h"

#include <QAbstractSlider>
#include <QBoxLayout>
#include <QCursor>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

KvDial::KvDial(QWidget* parent)
    : QWidget(parent),
      m_cursorChanger(std::make_unique<KvDragCursorChanger>(this, QCursor(Qt::SplitHCursor)))
{
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &KvDial::onTimerTimeout);
}

KvDial::~KvDial()
{
    m_timer.stop();
}

void KvDial::startTimer()
{
    // Starting a running timer would restart its countdown, and a stream of mouse moves could then
    // keep putting off the repaint.
    if (!m_timer.isActive())
        m_timer.start();
}

void KvDial::setMinimum(int v)
{
    m_minimum = v;
    // The bounds push each other along, so the minimum never exceeds the maximum, as std::clamp
    // requires.
    m_maximum = std::max(m_maximum, v);
    startTimer();
}

void KvDial::setMaximum(int v)
{
    m_maximum = v;
    m_minimum = std::min(m_minimum, v);
    startTimer();
}

void KvDial::setSingleStep(int s)
{
    // Steps stay at 1 or more because they serve as divisors and as the loop increment in
    // paintEvent. The page step is never smaller than the single step: a single step of 25 raises
    // a page step of 10 to 25.
    m_singleStep = std::max(s, 1);
    m_pageStep = std::max(m_pageStep, m_singleStep);
    startTimer();
}

void KvDial::setPageStep(int s)
{
    m_pageStep = std::max(s, 1);
    m_singleStep = std::min(m_singleStep, m_pageStep);
    startTimer();
}

void KvDial::store(int v, int frame)
{
    v = std::clamp(v, m_minimum, m_maximum);
    if (v != m_value) {
        // The glide starts from the previous target, not from the place shown at that moment.
        // Passing m_animFrameCount as the frame skips the glide.
        m_animOrigin = m_value;
        m_animFrame = frame;
        // Stored before the signal, so that slots reading value() already see the new value; the
        // composite's comparison of positions depends on it.
        m_value = v;
        Q_EMIT valueChanged(v);
    }
}

void KvDial::setValue(int v, bool animate)
{
    store(v, animate ? 0 : m_animFrameCount);
    startTimer();
}

bool KvDial::event(QEvent* event)
{
    if (!isEnabled())
        return QWidget::event(event);
    const bool hoverChanged = m_cursorChanger->proc(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!m_pressed) {
            m_pressed = true;
            m_pressPos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_dragBase = m_value;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed) {
            m_pressed = false;
            Q_EMIT sliderReleased();
        }
        break;
    case QEvent::MouseMove:
        if (m_pressed) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            long long dx = at.x() - m_pressPos.x();
            long long base = m_dragBase;
            const int s = m_singleStep;
            // The remainder has the sign of the base, so removing it moves towards zero, and that
            // move already uses up one step in that direction. With step 5 and base 17 the base
            // becomes 15; one pixel left gives 15, not 10, and one pixel right gives 20.
            if (m_singleSnap && base % s != 0) {
                base -= base % s;
                if (base > 0 && dx < 0)
                    ++dx;
                else if (base < 0 && dx > 0)
                    --dx;
            }
            const long long wanted = std::clamp<long long>(base + s * dx, m_minimum, m_maximum);
            store(static_cast<int>(wanted), 0);
            startTimer();
            if (m_cursorLock) {
                // The cursor goes back to the press point, so the next distance is measured from
                // there and the base has to move to the value just reached. A move event caused by
                // this jump has distance 0.
                QCursor::setPos(m_pressPos);
                m_dragBase = m_value;
            }
        }
        break;
    case QEvent::Wheel: {
        const bool up = static_cast<QWheelEvent*>(event)->angleDelta().y() >= 0;
        const long long p = m_pageStep;
        const long long v = m_value;
        long long result;
        // Off the page grid, a notch first lands on the grid: with page step 10, 17 goes up to 20
        // or down to 10, and -17 up to -10 or down to -20.
        if (m_pageSnap && v % p != 0) {
            const long long c = v - v % p;
            if (!up && c > 0)
                result = c;
            else if (up && c < 0)
                result = c;
            else
                result = up ? c + p : c - p;
        } else {
            result = up ? v + p : v - p;
        }
        // Sent before the value changes, so that the composite has marked the edit as finished by
        // the time valueChanged arrives.
        Q_EMIT actionTriggered(up ? QAbstractSlider::SliderPageStepAdd
                                  : QAbstractSlider::SliderPageStepSub);
        store(static_cast<int>(std::clamp<long long>(result, m_minimum, m_maximum)), 0);
        startTimer();
        break;
    }
    default:
        break;
    }
    // A running timer will repaint anyway, so only an idle dial needs this for its hover colours.
    if (hoverChanged && !m_timer.isActive())
        repaint();
    return QWidget::event(event);
}

void KvDial::showEvent(QShowEvent* event)
{
    // Ends a glide that was under way, so the dial appears at its value.
    m_animFrame = m_animFrameCount;
    QWidget::showEvent(event);
}

float KvDial::leapValue()
{
    // Counts first, then computes: from 20 to 80 in six frames the paints show 30, 40 and so on up
    // to 80. After the last frame the result stays at the value.
    m_animFrame = std::min(m_animFrame + 1, m_animFrameCount);
    return static_cast<float>(m_animOrigin) +
           static_cast<float>(m_animFrame) * static_cast<float>(m_value - m_animOrigin) /
               static_cast<float>(m_animFrameCount);
}

void KvDial::onTimerTimeout()
{
    // repaint() paints at once, so leapValue has already advanced the frame that the test below
    // reads; update() would leave it a frame behind.
    repaint();
    // A hidden dial paints nothing, so its animation could never end; it shows its value
    // at once when it becomes visible anyway.
    if (m_animFrame < m_animFrameCount && isVisible()) {
        m_timer.setInterval(10);
    } else {
        m_timer.setInterval(1);
        m_timer.stop();
    }
}

void KvDial::applyColors(QColor& edge, QColor& centre, QColor& tick, QColor& frame) const
{
    if (isEnabled()) {
        edge = QColor(82, 82, 82);
        const int grey =
            m_cursorChanger->isMousePress() ? 140 : (m_cursorChanger->isEnter() ? 135 : 130);
        centre = QColor(grey, grey, grey);
        tick = QColor(Qt::white);
        frame = QColor(51, 51, 51);
    } else {
        edge = QColor(82, 82, 82, 128);
        centre = QColor(130, 130, 130, 128);
        tick = QColor(Qt::white);
        tick.setAlphaF(0.3f);
        frame = QColor(51, 51, 51, 128);
    }
}

void KvDial::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    const QRect r(QPoint(0, 0), QPoint(W - 1, H - 1));
    QColor edge, centre, tick, frame;
    applyColors(edge, centre, tick, frame);

    QPainter p(this);
    // Source mode replaces the old pixels instead of blending, so the half-transparent colours of
    // a disabled dial do not build up.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(tick);
    const int m = (H - 1) / 2;
    QLinearGradient gradient(0, m, W - 1, m);
    gradient.setColorAt(0, edge);
    gradient.setColorAt(0.25, centre);
    gradient.setColorAt(0.75, centre);
    gradient.setColorAt(1, edge);
    p.fillRect(r, gradient);

    const int s = static_cast<int>(leapValue());
    const int page = m_pageStep;
    const int c = (W - 1) / 2;
    // One page step covers half the width, and u is the width of one unit.
    const double u = (W * 0.5) / page;
    // Picks a page multiple at least one page below the shown value, which puts the first tick
    // left of the widget. With page 10, 37 starts at 20 and -37 at -50; at width 200 the value 37
    // gives x0 = 99 - 17 * 10 = -71.
    const long long f = static_cast<long long>(page) * (s / page + (s >= 0 ? 1 : 0) - 2);
    const double x0 = c - static_cast<double>(s - f) * u;

    double x = x0;
    // Short ticks at single steps; page multiples are left to the next loop. The 64-bit counter
    // cannot overflow when the maximum is near the int limit.
    for (long long v = f; v <= m_maximum && x <= W - 1; v += m_singleStep, x += m_singleStep * u) {
        if (v >= m_minimum && v % page != 0 && x >= 0)
            p.drawLine(QPointF(x, 0), QPointF(x, 0.25 * H));
    }
    x = x0;
    // Long ticks at page steps. Nothing is drawn outside the bounds, so the tape visibly ends
    // there.
    for (long long v = f; v <= m_maximum && x <= W - 1; v += page, x += W * 0.5) {
        if (v >= m_minimum && x >= 0)
            p.drawLine(QPointF(x, 0), QPointF(x, 0.5 * H));
    }
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

KvCompositeDial::KvCompositeDial(QWidget* parent) : KvCompositeValueFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    KvSetupCompositeForm(this, "KvCompositeDial", 165, 31, layout, "horizontalLayout");
    m_dial = new KvDial(this);
    m_dial->setObjectName("dial");
    m_dial->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_dial->setMinimumSize(80, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_dial);
    layout->addWidget(m_spinBox);
    connect(m_dial, &KvDial::valueChanged, this, &KvCompositeDial::onDialValueChanged);
    connect(m_dial, &KvDial::actionTriggered, this, &KvCompositeDial::onDialActionTriggered);
    connect(m_dial, &KvDial::sliderReleased, this, &KvCompositeDial::onDialSliderReleased);
    connect(m_spinBox, &QDoubleSpinBox::valueChanged, this,
            &KvCompositeDial::onSpinBoxValueChanged);
    connect(m_spinBox, &QAbstractSpinBox::editingFinished, this,
            &KvCompositeDial::onSpinBoxEditingFinished);
    // Needs m_dial set, since it calls the position overrides below, and the layout filled, since
    // it adjusts the size.
    init(m_dial);
    m_spinBox->setFocus(Qt::OtherFocusReason);
}

KvCompositeDial::~KvCompositeDial() = default;

int KvCompositeDial::position() const
{
    return m_dial->value();
}

void KvCompositeDial::setPosition(int position)
{
    m_dial->setValue(position, true);
}

void KvCompositeDial::setPositionRange(int min, int max)
{
    m_dial->setMinimum(min);
    m_dial->setMaximum(max);
}

void KvCompositeDial::setPositionSteps(int single, int page)
{
    m_dial->setSingleStep(single);
    m_dial->setPageStep(page);
}
