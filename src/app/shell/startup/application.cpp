#include "app/shell/startup/application.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"

#include <QFileOpenEvent>
#include <QString>

#include <clocale>

bool KvParseEditorCommandLine(int argc, char** argv, KvCommandLineParser& parser,
                              KvTaskFileParser& tasks, bool* noGui, bool* projectGiven)
{
    parser.addOption("--nogui", "nogui");
    parser.addOption("--command", "command");
    parser.parse(argc, argv, 1);
    *noGui = parser.exists("nogui");
    const KvCommandLineParser::Entry* command = parser.get("command");
    if (!command || command->values.empty())
        return true;
    KvLog(INF, "Found command in arguments.");
    const KvCommandLineParser::Entry* loose = parser.get("");
    if (loose && !loose->values.empty()) {
        KvTask open;
        open.command = "open_project";
        KvTaskArg path;
        path.text = QString::fromLocal8Bit(loose->values.front().c_str()).toStdString();
        open.args.emplace("filePath", path);
        if (!*noGui) {
            KvTaskArg withGui;
            withGui.scalar.i = 1;
            open.args.emplace("withGUI", withGui);
        }
        tasks.tasks.insert(tasks.tasks.begin(), std::move(open));
        *projectGiven = true;
    }
    const std::string& value = command->values.front();
    if (!value.empty() && value.front() == '@') {
        const std::string path = KvPath::getFullPath(value.substr(1));
        KvLog(INF, "Read from file: " + path);
        return tasks.createFromFile(path);
    }
    return tasks.createFromString(value);
}

KvApplication::KvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt has just taken the user's locale for the C library too. The files' numbers are read
    // and written with the C library's functions, and must keep their decimal point under a
    // locale that writes a comma; what the user sees goes through QLocale, which keeps it.
    std::setlocale(LC_NUMERIC, "C");
}

KvApplication::~KvApplication() = default;

bool KvApplication::parseCommandLine(int& argc, char** argv)
{
    return KvParseEditorCommandLine(argc, argv, m_parser, m_tasks, &m_noGui, &m_projectGiven);
}

bool KvApplication::takeFileOpen(QEvent* event, FileOpenCallback callback)
{
    if (event->type() != QEvent::FileOpen)
        return false;
    if (callback)
        callback(static_cast<QFileOpenEvent*>(event));
    return true;
}

bool KvApplication::event(QEvent* event)
{
    return takeFileOpen(event, m_fileOpen) || QApplication::event(event);
}
