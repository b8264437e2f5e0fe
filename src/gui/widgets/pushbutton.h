#pragma once
// The editor's push button.

#include <QPushButton>

class KvPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit KvPushButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};
