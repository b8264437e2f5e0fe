#pragma once
// The base of the editor's main window: a QMainWindow drawn through the main window's
// proxy style (KvMainWindowStyle).

#include <QMainWindow>

class KvMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit KvMainWindow(QWidget* parent = nullptr);
};
