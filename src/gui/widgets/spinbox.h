#pragma once
// A spin box that reports Return and Enter as returnPressed() and nothing else: the owner
// decides what the key means.

#include <QSpinBox>

class KvSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit KvSpinBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
