#pragma once
// A jog control for an integer: a ruler tape whose ticks scroll under a fixed centre as the
// user drags sideways (one single step per pixel) or turns the wheel (one page step per
// notch). Every change glides over a few frames. KvCompositeDial pairs it with a caption
// and a decimal spin box.

#include "gui/widgets/compositevalue.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

class KvDragCursorChanger;

class KvDial : public QWidget {
    Q_OBJECT
public:
    explicit KvDial(QWidget* parent = nullptr);
    ~KvDial() override;

    void setMinimum(int v);
    void setMaximum(int v);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setSingleStep(int s);
    void setPageStep(int s);
    int singleStep() const { return m_singleStep; }
    int pageStep() const { return m_pageStep; }
    void setValue(int v, bool animate = true);
    int value() const { return m_value; }
    void setCursorLock(bool on) { m_cursorLock = on; }
    void setSingleSnap(bool on) { m_singleSnap = on; }
    void setPageSnap(bool on) { m_pageSnap = on; }

    void applyColors(QColor& edge, QColor& centre, QColor& tick, QColor& frame) const;
    // Advances the animation by one frame and answers the value to show.
    float leapValue();
    bool isAnimating() const { return m_timer.isActive(); }

Q_SIGNALS:
    void valueChanged(int value);
    void sliderReleased();
    void actionTriggered(int action);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void onTimerTimeout();

private:
    void startTimer();
    void store(int v, int frame);

    std::unique_ptr<KvDragCursorChanger> m_cursorChanger;
    QTimer m_timer;
    int m_minimum = 0;
    int m_maximum = 99;
    int m_singleStep = 1;
    int m_pageStep = 10;
    int m_value = 0;
    int m_animOrigin = 0;
    int m_animFrame = 0;
    int m_animFrameCount = 6;
    bool m_cursorLock = false;
    bool m_singleSnap = true;
    bool m_pageSnap = true;
    bool m_pressed = false;
    QPoint m_pressPos;
    int m_dragBase = 0;
};

class KvCompositeDial : public KvCompositeValueFrame {
    Q_OBJECT
public:
    enum ValueType { Integer = 0, Decimal = 1 };

    using EventHandler = KvValueListener<KvCompositeDial>;

    explicit KvCompositeDial(QWidget* parent = nullptr);
    ~KvCompositeDial() override;
    void setEventHandler(EventHandler* handler) { setListener(handler); }
    KvDial* dial() const { return m_dial; }
    void updateDialRange() { updatePositionRange(); }

protected:
    int position() const override;
    void setPosition(int position) override;
    void setPositionRange(int min, int max) override;
    void setPositionSteps(int single, int page) override;

private Q_SLOTS:
    void onDialValueChanged(int value) { positionChanged(value); }
    void onDialActionTriggered(int action) { positionAction(action); }
    void onDialSliderReleased() { positionReleased(); }
    void onSpinBoxValueChanged(double value) { spinValueChanged(value); }
    void onSpinBoxEditingFinished() { spinEditingFinished(); }

private:
    KvDial* m_dial = nullptr;
};
