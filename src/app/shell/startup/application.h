#pragma once
// The application object of the editor: the command-line flags and the task list read at
// start, and the system's file-open requests handed to the main window.

#include "app/shell/tasks/taskfileparser.h"
#include "foundation/cmdline/commandlineparser.h"

#include <QApplication>

class QFileOpenEvent;

// Reads "--nogui", "--command" (a JSON task list, or "@" and a task file) and a project path
// before the switches (with "--command" only; it becomes a first task "open_project").
// False when the task list cannot be read.
bool KvParseEditorCommandLine(int argc, char** argv, KvCommandLineParser& parser,
                              KvTaskFileParser& tasks, bool* noGui, bool* projectGiven);

class KvApplication : public QApplication {
    Q_OBJECT
public:
    using FileOpenCallback = bool (*)(QFileOpenEvent*);

    KvApplication(int& argc, char** argv);
    ~KvApplication() override;

    bool parseCommandLine(int& argc, char** argv);
    void setFileOpenCallback(FileOpenCallback callback) { m_fileOpen = callback; }

    // A file-open request goes to the callback when one is set and is taken either way;
    // false for any other event.
    static bool takeFileOpen(QEvent* event, FileOpenCallback callback);

    KvTaskFileParser& taskList() { return m_tasks; }
    bool noGui() const { return m_noGui; }
    bool projectGiven() const { return m_projectGiven; }

protected:
    bool event(QEvent* event) override;

private:
    FileOpenCallback m_fileOpen = nullptr;
    KvCommandLineParser m_parser;
    KvTaskFileParser m_tasks;
    bool m_noGui = false;
    bool m_projectGiven = false;
};
