#pragma once
// A range editor: caption, two-handled slider and a spin box per value, in a row
// (KvCompositeRangeSlider) or in a box with a colour sample beside each spin box that shows
// the value as the intensity of a colour channel (KvCompositeRangeSliderBoxed). Both values
// use the value-type scheme of the composite slider.

#include "editor/widgets/rangeslider.h"
#include "editor/widgets/valuescale.h"

#include <QColor>
#include <QFrame>

class KvColorSample;
class KvDecimalEdit;
class QLabel;

class KvCompositeRangeBase : public QFrame, public KvRangeSlider::EventHandler {
    Q_OBJECT
public:
    void setCaption(const QString& text);
    void setValueType(int type);
    int valueType() const { return m_scale.valueType(); }
    void setDecimals(int count);
    bool setDecimalsAndMag(int type, int count, bool force);
    void updateDecimals();
    void updateSliderRange();
    void setMin(double min);
    void setMax(double max);
    double getMin() const;
    double getMax() const;
    void setStep(double step);
    void setLeft(double value);
    void setRight(double value);
    double getLeft() const;
    double getRight() const;

    KvRangeSlider* slider() const { return m_slider; }
    KvDecimalEdit* spinBoxLeft() const { return m_spinLeft; }
    KvDecimalEdit* spinBoxRight() const { return m_spinRight; }
    QLabel* label() const { return m_label; }

    void onLeftChanged(int value) override;
    void onRightChanged(int value) override;
    void onEditFinished(int left, int right) override;

protected:
    explicit KvCompositeRangeBase(QWidget* parent);
    void init();

    virtual void reportLeft(double value) = 0;
    virtual void reportRight(double value) = 0;
    virtual void reportFinished(double left, double right) = 0;
    virtual void valuesShown() {}

    QLabel* m_label = nullptr;
    KvRangeSlider* m_slider = nullptr;
    KvDecimalEdit* m_spinLeft = nullptr;
    KvDecimalEdit* m_spinRight = nullptr;
    bool m_finishPending = false;

protected Q_SLOTS:
    void onSpinBoxLeftValueChanged(double value);
    void onSpinBoxRightValueChanged(double value);
    void onSpinBoxLeftEditingFinished();
    void onSpinBoxRightEditingFinished();

private:
    bool m_syncing = false;
    KvValueScale m_scale;
};

class KvCompositeRangeSlider : public KvCompositeRangeBase {
    Q_OBJECT
public:
    enum ValueType { Integer = 0, Decimal = 1 };

    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onLeftChanged(QWidget* sender, double left) = 0;
        virtual void onRightChanged(QWidget* sender, double right) = 0;
        virtual void onEditFinished(QWidget* sender, double left, double right) = 0;
    };

    explicit KvCompositeRangeSlider(QWidget* parent = nullptr);
    ~KvCompositeRangeSlider() override;
    void setEventHandler(EventHandler* handler) { m_handler = handler; }

protected:
    void reportLeft(double value) override;
    void reportRight(double value) override;
    void reportFinished(double left, double right) override;

private:
    EventHandler* m_handler = nullptr;
};

class KvCompositeRangeSliderBoxed : public KvCompositeRangeBase {
    Q_OBJECT
public:
    enum ValueType { Integer = 0, Decimal = 1 };
    enum SubControl { Caption = 1, ColorSamples = 2 };

    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onLeftChanged(QWidget* sender, double left) = 0;
        virtual void onRightChanged(QWidget* sender, double right) = 0;
        virtual void onEditFinished(QWidget* sender, double left, double right) = 0;
    };

    explicit KvCompositeRangeSliderBoxed(QWidget* parent = nullptr);
    ~KvCompositeRangeSliderBoxed() override;
    void setEventHandler(EventHandler* handler) { m_handler = handler; }
    void setMinMax(double min, double max);
    // Both values; each that really changes is reported as changed and finished.
    void setLeftRight(double left, double right);
    // 0 red, 1 green, 2 blue, 3 white; other values keep the colour.
    void setColorType(int type);
    void setSubControl(int control, bool on);
    void updateColorSample();
    QColor channelColor() const { return m_channelColor; }
    KvColorSample* colorSampleLeft() const { return m_sampleLeft; }
    KvColorSample* colorSampleRight() const { return m_sampleRight; }

protected:
    void reportLeft(double value) override;
    void reportRight(double value) override;
    void reportFinished(double left, double right) override;
    void valuesShown() override { updateColorSample(); }

private:
    EventHandler* m_handler = nullptr;
    QColor m_channelColor = QColor::fromRgbF(1, 1, 1, 1);
    int m_subControls = Caption;
    KvColorSample* m_sampleLeft = nullptr;
    KvColorSample* m_sampleRight = nullptr;
};
