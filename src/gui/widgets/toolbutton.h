#pragma once
// A flat 24-pixel button bound to a named command; a click runs the command with the
// button as its target.

#include <QPushButton>

class KvCommand;

class KvToolButton : public QPushButton {
    Q_OBJECT
public:
    explicit KvToolButton(QWidget* parent = nullptr);
    ~KvToolButton() override;

    void setCommand(const QString& command, const QString& target);
    void setCommand(const QString& command, const QString& accelCommand, const QString& target);
    KvCommand* command() const { return m_command; }

    static QString applyShortcut(const QString& text, const QString& accel);

public slots:
    void onClick(bool checked = false);

private:
    KvCommand* m_command = nullptr;
};
