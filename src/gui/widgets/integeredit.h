#pragma once
// The editor's number fields. Their inner edit takes the common shortcuts; the integer field
// can keep the wheel off while it has no focus, so turning the wheel over a panel full of
// fields never changes one by accident.

#include <QDoubleSpinBox>
#include <QSpinBox>

class KvIntegerEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit KvIntegerEdit(QWidget* parent = nullptr);
    // False: the wheel changes nothing (and scrolls nothing around the field) unless the field
    // has the keyboard focus; the wheel then no longer focuses the field either.
    void setWheelEventEnabledWhenUnfocused(bool enabled);
    bool isWheelEventEnabledWhenUnfocused() const { return m_wheelWhenUnfocused; }

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_wheelWhenUnfocused = true;
};

class KvDecimalEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit KvDecimalEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
