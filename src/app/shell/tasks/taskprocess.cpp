/*
 * Carries out a task list in order and manages the current project the tasks share. execute passes
 * each task to run_, which picks a handler by command name; opening, exporting and closing all act
 * on the project held by gController, so an export needs an earlier open. Handlers report 0 for
 * success and another number for failure. A project is first detached from the globals, then
 * either deleted or left in a list until the process ends.
 */
#include "app/shell/tasks/taskprocess.h"

#include "edit/controllers/controller.h"
#include "edit/legacy/oldversionexport.h"
#include "edit/preferences/backup.h"
#include "app/shell/shellcallpoints.h"
#include "gui/widgets/mainwindowhook.h"
#include "app/shell/tasks/taskfileparser.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "model/options/oldversionexportersettings.h"
#include "model/project/project.h"

#include <QString>

namespace {

const char* yesNo(bool on) { return on ? "Yes" : "No"; }

// The test projects of the build tree lie eight levels above the working folder.
constexpr const char* kTestDataPrefix = "@testdata:";
constexpr const char* kTestDataFolder = "../../../../../../../../sampledata/";

} // namespace

namespace {

// The current project taken out of every global that names it; null when there is none.
KvProject* detachCurrentProject()
{
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    // Cleared only if it names this same project, so a different one set there stays.
    if (getCurrentKvProject() == project)
        setCurrentKvProject(nullptr);
    gController.SetCurrentProject(nullptr, true);
    // The history and the buffers name the project's files.
    gController.ClearUndo();
    // The caller now owns the project. Detaching comes before any delete, so the globals cleared
    // here do not point at freed memory.
    return project;
}

// A plain pointer, destroyed by no exit handler: a leak check that runs after them still
// finds the projects left to the process's end reachable.
struct LeftProject {
    KvProject* project;
    LeftProject* previous;
};
LeftProject* gLeftProjects = nullptr;

} // namespace

// Without a current project this deletes null, which does nothing, so it may be called at any
// time.
void KvDeleteCurrentProject() { delete detachCurrentProject(); }

void KvLeaveCurrentProjectToProcessEnd()
{
    // The newest project goes to the front: leaving A and then B gives B, then A. The nodes are
    // not freed.
    if (KvProject* project = detachCurrentProject())
        gLeftProjects = new LeftProject{project, gLeftProjects};
}

int KvTaskProcess::execute()
{
    if (!m_list)
        return 0;
    // A newer list is still run after the warning. With builtVersion 1, a list of version 2 warns
    // and a list of version 1 or lower does not.
    if (m_list->version > KvTaskFileParser::builtVersion)
        KvLog(WRN, "This task might not be able to run correctly due to unknown file version -> %d.",
              m_list->version);
    int result = 0;
    for (const KvTask& task : m_list->tasks) {
        kvshell::pushRecentCommand(task.command);
        KvLog(INF, "command: " + task.command);
        const int taskResult = run_(task);
        // A later success does not clear an earlier failure: results 0, -2, 1, 0 give 1.
        if (taskResult != 0)
            result = taskResult;
    }
    return result;
}

int KvTaskProcess::run_(const KvTask& task)
{
    // Names must match exactly, including case. An unknown name counts as a failed task, and the
    // list goes on.
    if (task.command == "test")
        return test_(task);
    if (task.command == "open_project")
        return openProject_(task);
    if (task.command == "close_project")
        return closeProject_(task);
    if (task.command == "export_project_with_version")
        return exportProjectWithVersion_(task);
    KvLog(ERR, "Unrecognized command.");
    return 1;
}

int KvTaskProcess::test_(const KvTask& task)
{
    const std::string target = task.text("target", "overall");
    const bool outputXml = task.flag("output_xml");
    // The edit tests drive the window's panels; without one there is nothing to test.
    if (!KvGetMainWindowWidget()) {
        KvLog(ERR, "The task \"test\" needs the main window; it is not run without one.");
        return 1;
    }
    if (target != "overall")
        return 1;
    return KvRunBuiltInTests(outputXml) == 0 ? 0 : 1;
}

int KvTaskProcess::openProject_(const KvTask& task)
{
    // An absent key and a value that is not a string both arrive here as an empty path.
    std::string path = task.text("filePath");
    if (path.empty()) {
        KvLog(ERR, "No 'filePath' in arguments.");
        return -1;
    }
    // Searching from position 0 matches the prefix only at the very start. "@testdata:a/b.kvpj"
    // loses its first 10 characters and becomes the sample folder followed by "a/b.kvpj". This
    // comes before getFullPath, so the result is resolved like any other relative path.
    if (path.rfind(kTestDataPrefix, 0) == 0)
        path = kTestDataFolder + path.substr(std::char_traits<char>::length(kTestDataPrefix));
    path = KvPath::getFullPath(path);
    KvLog(INF, "Project path: " + path);
    if (!KvFile::exists(path)) {
        KvLog(ERR, "Not found .kvpj file. %s", path.c_str());
        return -1;
    }
    // The window's own command does the opening here, and the steps below are skipped. It yields a
    // success flag, which is turned into 0 or 1.
    if (task.flag("withGUI"))
        return kvshell::executeCommand(QStringLiteral("OpenProject"), KvGetMainWindowWidget(),
                                       QString::fromStdString(path))
                   ? 0
                   : 1;

    // The old project goes only after the file was found, so a mistyped path leaves it open. Once
    // past this point, a failed load leaves no project at all.
    KvDeleteCurrentProject();
    KvLogBeginCapture(8, 32);
    // The value returned here is handed back after the load, on success and on failure alike. The
    // log capture is likewise ended on both paths, so do not add an early return in between.
    const bool progressShown = KvProject::setSaveLoadProgressBarVisibility(false);
    int result = 0;
    bool loaded = false;
    KvProject* project = KvReadProjectAsCurrent(path, &loaded);
    if (loaded) {
        kvshell::validateProject(project, false);
    } else {
        // Whatever the failed load left as current is removed, so later tasks do not work on it.
        KvDeleteCurrentProject();
        result = -2;
    }
    KvProject::setSaveLoadProgressBarVisibility(progressShown);
    KvLogEndCapture();
    return result;
}

int KvTaskProcess::closeProject_(const KvTask&)
{
    // Closing with nothing open also succeeds.
    KvDeleteCurrentProject();
    return 0;
}

int KvTaskProcess::exportProjectWithVersion_(const KvTask& task)
{
    KvProject* project = gController.getProject();
    if (!project) {
        KvLog(ERR, "No project opened.");
        return 1;
    }
    KvOldVersionExporterSettings settings;
    const std::string versionName = task.text("destVersion", "v5_8");
    KvEditorVersionId version{};
    KvFromString(&version, versionName);
    // The value must lie from 0 up to, but not including, num before it reaches the exporter.
    if (static_cast<int>(version) < 0 || version >= KvEditorVersionId::num) {
        KvLog(ERR, "Unknown dest version: %s. e.g.'v5_8', 'v4_2' etc...", versionName.c_str());
        return 2;
    }
    settings.destVersion = version;
    // The settings' own default serves as the fallback, so an absent key changes nothing.
    settings.outputFolder = task.text("outputFolder", settings.outputFolder);
    // An absent key keeps the default in out. Only the low byte of the scalar counts: 1 gives
    // true, while 256 has a low byte of 0 and gives false.
    const auto byteFlag = [&task](const char* key, bool& out) {
        if (const KvTaskArg* a = task.arg(key))
            out = a->byteFlag();
    };
    byteFlag("openOutputFolder", settings.openOutputFolder);
    byteFlag("dontPerform", settings.dontPerform);
    byteFlag("logWarningOnly", settings.logWarningOnly);
    byteFlag("removeSetup", settings.removeSetup);
    byteFlag("createKVWFile", settings.createKVWFile);
    byteFlag("saveKVWFileAsUTF8", settings.saveKVWFileAsUTF8);
    byteFlag("zRotCurveParamAsRadian", settings.zRotCurveParamAsRadian);
    byteFlag("reverseZRotSignForNegativeScale", settings.reverseZRotSignForNegativeScale);

    KvLog(INF, "Output version: " + versionName);
    KvLog(INF, "Output folder: " + settings.outputFolder);
    KvLog(INF, std::string("Remove Setup: ") + yesNo(settings.removeSetup));
    KvLog(INF, std::string("Create KVW file: ") + yesNo(settings.createKVWFile));
    KvLog(INF, std::string("Save KVW file as UTF8: ") + yesNo(settings.saveKVWFileAsUTF8));
    KvLog(INF, std::string("zRotCurveParamAsRadian: ") + yesNo(settings.zRotCurveParamAsRadian));
    KvLog(INF, std::string("reverseZRotSignForNegativeScale: ") +
                   yesNo(settings.reverseZRotSignForNegativeScale));
    // Checked before the exporter is called, so a bad folder ends the task with nothing exported.
    if (KvPath::isUnusableLettersUsedInPath(settings.outputFolder)) {
        KvLog(ERR, "Found an invalid character in the path.");
        return 3;
    }
    settings.outputFolder = KvPath::trim(settings.outputFolder);
    KvExportProjectToOldVersion(project, &settings);
    // The count is read back from the settings object that was passed by address. A single warning
    // is enough to make the task return 4; the earlier exits use 1 for no project, 2 for the
    // version and 3 for the folder.
    if (settings.warningCount < 1) {
        KvLog(INF, "Success");
        return 0;
    }
    KvLog(WRN, "Failure (s) %d", settings.warningCount);
    return 4;
}
