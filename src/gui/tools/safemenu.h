#pragma once
// A menu that ignores a double click arriving after it closed (the second click of a
// double click on a menu bar title would otherwise reach the menu's remains).

#include <QMenu>

class SafeMenu : public QMenu {
    Q_OBJECT
public:
    explicit SafeMenu(QWidget* parent = nullptr);
    SafeMenu(const QString& title, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
