#pragma once
// The small popups that ask for one value in place, next to the mouse. A click outside,
// Escape or closing ends them with result 0, which means "keep what was applied"; a nonzero
// result means the caller puts back the value it saved before opening.

#include "gui/widgets/compositeslider.h"
#include "gui/widgets/dial.h"

#include <QDialog>

class QVBoxLayout;

class PopupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PopupDialog(QWidget* parent = nullptr);
    static QString baseStyleSheet();
    // Fits the popup and moves its top-left corner to pos, kept inside the screen; does not
    // show it.
    void setPosition(const QPoint& pos);

protected:
    void showEvent(QShowEvent* event) override;
};

// A popup holding one composite number editor; the operations that can change the editor's
// size fit the editor and the popup again.
class PopupValueDialog : public PopupDialog {
    Q_OBJECT
public:
    ~PopupValueDialog() override;
    void setCaption(const QString& text);
    void setValue(double value);
    void setMin(double min);
    void setMax(double max);
    void setStep(double step);
    void setDecimals(int count);
    double getValue() const;

protected:
    explicit PopupValueDialog(QWidget* parent);
    void hold(KvCompositeValueFrame* child);
    void setChildValueType(int type);

private:
    void resizeToContents();

    QVBoxLayout* m_layout = nullptr;
    KvCompositeValueFrame* m_child = nullptr;
};

class PopupSliderDialog : public PopupValueDialog {
    Q_OBJECT
public:
    explicit PopupSliderDialog(QWidget* parent = nullptr);
    void setEventHandler(KvCompositeSlider::EventHandler* handler);
    void setValueType(KvCompositeSlider::ValueType type) { setChildValueType(type); }
    KvCompositeSlider* slider() const { return m_slider; }

private:
    KvCompositeSlider* m_slider = nullptr;
};

class PopupDialDialog : public PopupValueDialog {
    Q_OBJECT
public:
    explicit PopupDialDialog(QWidget* parent = nullptr);
    void setEventHandler(KvCompositeDial::EventHandler* handler);
    void setValueType(KvCompositeDial::ValueType type) { setChildValueType(type); }
    KvCompositeDial* dial() const { return m_dial; }

private:
    KvCompositeDial* m_dial = nullptr;
};
