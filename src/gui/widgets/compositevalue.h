#pragma once
// The common half of the one-number editors: a caption, an integer control and a decimal
// spin box that always show the same value. The control works on positions (value times the
// magnification of the value type); the subclasses say which control it is and whom they
// tell. Each side compares before it writes, so the two drive each other without loops.

#include "gui/widgets/valuelistener.h"
#include "gui/widgets/valuescale.h"

#include <QFrame>

class KvDecimalEdit;
class QBoxLayout;
class QLabel;

// The form settings the composite editors share: the object name (only when none is set
// yet), the initial size, and a layout with spacing and margins of 4.
void KvSetupCompositeForm(QWidget* widget, const char* name, int width, int height,
                          QBoxLayout* layout, const char* layoutName);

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
    // Called by the subclass once its control exists and its slots are connected.
    void init(QWidget* control);
    void updatePositionRange();
    void setListener(KvValueListenerBase* listener) { m_listener = listener; }
    void reportChanged(double value);
    void reportFinished(double value);

    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual void setPositionRange(int min, int max) = 0;
    virtual void setPositionSteps(int single, int page) = 0;

    void positionChanged(int position);
    void spinValueChanged(double value);
    void positionAction(int action);
    void positionReleased();
    void spinEditingFinished();

    QLabel* m_label = nullptr;
    KvDecimalEdit* m_spinBox = nullptr;

private:
    KvValueListenerBase* m_listener = nullptr;
    bool m_finishPending = false;
    KvValueScale m_scale;
};
