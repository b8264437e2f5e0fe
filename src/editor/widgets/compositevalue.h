#pragma once
// The common half of the one-number editors: a caption, an integer control and a decimal
// spin box that always show the same value. The control works on positions (value times the
// magnification of the value type); the subclasses say which control it is and whom they
// tell. Each side compares before it writes, so the two drive each other without loops.

#include "editor/widgets/valuescale.h"

#include <QFrame>

class KvDecimalEdit;
class QLabel;

class KvCompositeValueFrame : public QFrame {
    Q_OBJECT
public:
    void setCaption(const QString& text);
    QString caption() const;
    // An unknown type changes nothing.
    void setValueType(int type);
    int valueType() const { return m_scale.valueType(); }
    void setDecimals(int count);
    bool setDecimalsAndMag(int type, int count, bool force);
    void updateDecimals();
    // Reported as changed and finished when it really changes the value.
    void setValue(double value);
    double getValue() const;
    void setMin(double min);
    void setMax(double max);
    double getMin() const;
    double getMax() const;
    void setStep(double step);

    int currentMagnification() const { return m_scale.currentMagnification(); }
    double currentUnit() const { return m_scale.currentUnit(); }
    KvDecimalEdit* spinBox() const { return m_spinBox; }
    QLabel* label() const { return m_label; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    explicit KvCompositeValueFrame(QWidget* parent);
    // Called by the subclass once its control exists.
    void init(QWidget* control);
    void updatePositionRange();

    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual void setPositionRange(int min, int max) = 0;
    virtual void setPositionSteps(int single, int page) = 0;
    virtual void reportChanged(double value) = 0;
    virtual void reportFinished(double value) = 0;

    void positionChanged(int position);
    void spinValueChanged(double value);
    void positionAction(int action);
    void positionReleased();
    void spinEditingFinished();

    QLabel* m_label = nullptr;
    KvDecimalEdit* m_spinBox = nullptr;

private:
    bool m_finishPending = false;
    KvValueScale m_scale;
};
