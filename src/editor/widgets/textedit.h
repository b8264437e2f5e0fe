#pragma once
// The editor's multi-line plain text field.

#include <QPlainTextEdit>

class KvTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit KvTextEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};
