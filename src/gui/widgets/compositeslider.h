#pragma once
// The standard editor of one number: caption, horizontal slider and decimal spin box in a
// row (KvCompositeSlider) or stacked in a box (KvCompositeSliderBoxed). The listener hears
// every value and, once more, each finished edit: slider release, Enter or focus loss in the
// spin box, a key, page or wheel step, a new value set by code.

#include "gui/widgets/compositevalue.h"

class QBoxLayout;
class QSlider;

class KvCompositeSliderBase : public KvCompositeValueFrame {
    Q_OBJECT
public:
    QSlider* slider() const { return m_slider; }
    void updateSliderRange() { updatePositionRange(); }

protected:
    explicit KvCompositeSliderBase(QWidget* parent);
    int position() const override;
    void setPosition(int position) override;
    void setPositionRange(int min, int max) override;
    void setPositionSteps(int single, int page) override;

    QSlider* m_slider = nullptr;

protected Q_SLOTS:
    void onSliderValueChanged(int value) { positionChanged(value); }
    void onSpinBoxValueChanged(double value) { spinValueChanged(value); }
    void onSpinBoxEditingFinished() { spinEditingFinished(); }
    void onSliderActionTriggered(int action) { positionAction(action); }
    void onSliderSliderReleased() { positionReleased(); }
};

class KvCompositeSlider : public KvCompositeSliderBase {
    Q_OBJECT
public:
    enum ValueType { Integer = 0, Decimal = 1 };

    using EventHandler = KvValueListener<KvCompositeSlider>;

    explicit KvCompositeSlider(QWidget* parent = nullptr);
    ~KvCompositeSlider() override;
    void setEventHandler(EventHandler* handler) { setListener(handler); }
};

class KvCompositeSliderBoxed : public KvCompositeSliderBase {
    Q_OBJECT
public:
    enum ValueType { Integer = 0, Decimal = 1 };

    using EventHandler = KvValueListener<KvCompositeSliderBoxed>;

    explicit KvCompositeSliderBoxed(QWidget* parent = nullptr);
    ~KvCompositeSliderBoxed() override;
    void setEventHandler(EventHandler* handler) { setListener(handler); }
    void setMinMax(double min, double max);
};
