#pragma once
// The window a start with a window opens while the full main window is not part of the
// build: an empty frame that runs the task list once, 50 ms after it is first shown.

#include <QMainWindow>

class KvMessageDialog;
class KvTaskProcess;

class KvStandInMainWindow : public QMainWindow {
    Q_OBJECT
public:
    KvStandInMainWindow();
    ~KvStandInMainWindow() override;

    void setTaskProcess(KvTaskProcess* tasks) { m_tasks = tasks; }
    // Shows the window and arms the task run.
    void showFirst();
    // The task list's result, 0 until it ran.
    int taskResult() const { return m_taskResult; }

private:
    KvTaskProcess* m_tasks = nullptr;
    KvMessageDialog* m_messageDialog = nullptr;
    int m_taskResult = 0;
};
