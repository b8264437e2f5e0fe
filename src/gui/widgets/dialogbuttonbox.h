#pragma once
// The editor's box of standard dialog buttons.

#include <QDialogButtonBox>

class KvDialogButtonBox : public QDialogButtonBox {
    Q_OBJECT
public:
    explicit KvDialogButtonBox(QWidget* parent = nullptr) : QDialogButtonBox(parent) {}
};
