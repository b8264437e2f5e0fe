#pragma once
// The editor's one-line text field: the editing keys and the context menu follow the common
// shortcuts.

#include <QLineEdit>

class KvLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KvLineEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
