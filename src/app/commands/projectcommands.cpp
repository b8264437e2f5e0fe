// New, open and close project, quit, and the two settings dialogs. Opening replaces the
// current project under the main lock, relinks files the user moved, and offers a crash
// backup that was never looked at.

#include "app/commands/projectcommands.h"

#include "gui/shell/openfiledialog.h"

#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "app/commands/projectservices.h"
#include "edit/preferences/backup.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/capturedlog.h"
#include "edit/controllers/filechooser.h"
#include "app/support/optionupgrade.h"
#include "edit/undo/undobuffermanager.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "gui/widgets/mainwindowhook.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/log/logcapture.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/text/pseudonym.h"
#include "foundation/thread/criticalsection.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/message/msgstore.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"
#include "model/project/currentproject.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

namespace {

using Result = KvCommandResult;

// Read afresh by each KvGetProjectServices call, so a new registration counts from the next call
// on. A command that already holds the returned reference keeps using the old object, which must
// outlive that command.
IKvProjectServices* gServices = nullptr;

void saveOptionFile()
{
    KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                        KvFileObject::s_defaultFileIoOption, true);
}

void stopPlayback()
{
    // The pointer is loaded once into a local, so the null test and the call act on the same
    // object.
    if (KvAnimeController* player = gAnimeController.load())
        player->stop();
}

// The views let go of the project and playback stops; the project itself stays.
void detachViews(IKvProjectServices& services)
{
    services.partTreeDisableProject();
    services.timeLineDisableAnimation();
    stopPlayback();
}

// Everything that still names the current project lets go of it, and it is closed.
void closeCurrent(IKvProjectServices& services)
{
    // The hooks are cleared and the views detached even when no project is open; only the
    // controller call depends on there being one.
    KvHookManager::MyInstance()->clear();
    detachViews(services);
    if (gController.getProject())
        gController.SetCurrentProject(nullptr, false);
}

// Takes back a project whose load failed. The controller and the global current project may both
// still point at it, so both are reset before the delete. The global one is reset only if it is
// this very project, and a null project is harmless because delete ignores null.
void deleteFailed(KvProject* project)
{
    gController.SetCurrentProject(nullptr, true);
    if (getCurrentKvProject() == project)
        setCurrentKvProject(nullptr);
    delete project;
}

// The project named at the start opens before the window's first paint, and the files
// written on opening (each synced to disk, which can take long while the disk is busy) would
// only hold that paint back.
void rememberProjectFolder(const std::string& path)
{
    // The folder is set at once, so the next file dialog in this session starts there even before
    // the options are written.
    KvOption::getInstance()->lastProjectDirectory = KvPath::getDirectory(path);
    // The path is captured by value, because the callback may run long after the caller's string
    // is gone.
    KvAfterFirstPaint(KvGetMainWindowWidget(), [path] {
        KvGetProjectServices().updateRecentFiles(QString::fromStdString(path));
        saveOptionFile();
    });
}

// A new project made current and loaded, its status messages into messages. The project
// on success; null, with nothing current, on failure.
KvProject* loadAsCurrent(IKvProjectServices& services, const std::string& path,
                         KvMsgStore::Buffer& messages)
{
    // The store points at the caller's buffer only for the time of the read. It is reset straight
    // after, on success and failure alike, because the buffer is a local of openProject and would
    // otherwise be left dangling.
    KvMsgStore::setBuffer(&messages);
    bool loaded = false;
    // Success is told by the flag and not by the pointer: a project object can come back although
    // the load failed, and it must then be deleted.
    KvProject* project = KvReadProjectAsCurrent(path, &loaded);
    KvMsgStore::setBuffer(nullptr);
    if (!loaded) {
        deleteFailed(project);
        // The failed path is not passed on, and rememberProjectFolder is not reached, so a project
        // that did not load becomes neither a recent entry nor the last project folder.
        services.updateRecentFiles(QString());
        return nullptr;
    }
    services.initFrameControlModel(6);
    // The undo buffers are made before the controller gets the project, so whatever reacts to
    // SetCurrentProject finds them in place. Validation follows once the project is current.
    KvUndoBufferManager::createFromProject(project);
    gController.SetCurrentProject(project, false);
    services.validateProject(project, true);
    rememberProjectFolder(path);
    return project;
}

// The files the load could not read, as relink entries.
std::vector<KvLinkAdjustEntry> missingFiles(const KvMsgStore::Buffer& messages)
{
    // Built from CantRead messages only. An unreadable image, for example, gives {false, 3, desc,
    // desc}: name and path start out equal, the dialog may change the path, and the name stays as
    // the key for the relink.
    std::vector<KvLinkAdjustEntry> entries;
    for (const KvMsg& m : messages.m_messages) {
        if (m.getMain() != KvMsg::Main::CantRead)
            continue;
        int type = 0;
        switch (m.getSub()) {
        case KvMsg::Sub::AnimePack: type = 1; break;
        case KvMsg::Sub::CellMap: type = 2; break;
        case KvMsg::Sub::Image: type = 3; break;
        // This continue belongs to the for loop, not to the switch, so an unreadable file of
        // another kind adds no entry.
        default: continue;
        }
        entries.push_back({false, type, m.getDesc(), m.getDesc()});
    }
    return entries;
}

// While the user gives new paths for missing files, the project is loaded again with them.
// False when a reload failed and no project is open.
bool relinkMissingFiles(IKvProjectServices& services, const std::string& path,
                        KvMsgStore::Buffer& messages)
{
    // Ends in one of three ways: nothing is missing, the user declines, or a reload fails.
    // Declining counts as success, and the project stays open with its files still missing.
    for (;;) {
        std::vector<KvLinkAdjustEntry> entries = missingFiles(messages);
        if (entries.empty() || !services.adjustLinks(entries))
            return true;
        // The pairs outlive a single round, as openProject clears them only before the first load
        // and after the last. If two files are missing and one is fixed in round one, round two
        // asks only about the other, and the first path still holds.
        for (const KvLinkAdjustEntry& e : entries)
            KvPseudonym::getInstance()->set(e.name, e.path);
        // Each load has a capture of its own, so the log of the finished one is shown and ended
        // before the next begins. The capture begun here stays open on return, and openProject
        // shows and ends it.
        KvShowCapturedLog(true, "");
        KvLogEndCapture();
        KvLogBeginCapture(8, 32);
        // Without this the next round would ask again for files that the reload has just found.
        messages.m_messages.clear();
        // openProject already holds this lock when it calls here, so the lock must let the same
        // thread enter again.
        KvMainCriticalSection lock;
        closeCurrent(services);
        if (!loadAsCurrent(services, path, messages))
            return false;
    }
}

// "%04d/%02d/%02d" + separator + "%02d:%02d:%02d", or without the slashes and colons.
std::string timeText(int64_t seconds, char separator, bool punctuated)
{
    // Gives local time. A time of 7:05:09 ends as "07:05:09" with punctuation and as "070509"
    // without; every field is padded with zeros, so names made this way sort by time.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
    const QDate d = t.date();
    const QTime h = t.time();
    char text[64];
    std::snprintf(text, sizeof text,
                  punctuated ? "%04d/%02d/%02d%c%02d:%02d:%02d" : "%04d%02d%02d%c%02d%02d%02d",
                  d.year(), d.month(), d.day(), separator, h.hour(), h.minute(), h.second());
    return text;
}

void offerCrashBackup(IKvProjectServices& services, KvProject* project, QWidget* target,
                      const QString& argument)
{
    const std::string folder = services.backupFolder();
    std::vector<KvBackupRecord> backups = services.listBackups(project, folder);
    // Points into the backups vector, which must not grow while the pointer is in use. The loop
    // does not stop at the first match: if records 0 and 2 both qualify, record 2 is offered. A
    // record with time 0, the default, is passed over.
    KvBackupRecord* candidate = nullptr;
    for (KvBackupRecord& b : backups)
        if (b.trigger == KvBackupTrigger::Crash && b.loaded && !b.applied && !b.confirmed &&
            b.time > 0)
            candidate = &b;
    if (!candidate)
        return;
    std::string files;
    for (const std::string& f : candidate->files)
        files += f + " ";
    const KvQueryResult answer = KvShowMessageDirect_(
        "QueryApplyBackup", KvMsgDlgType_Information, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
        KvMsgDlgBtn_Yes, timeText(candidate->time, ' ', true).c_str(), files.c_str());
    // Marked and stored whatever the answer was, and before anything is applied, so the same
    // backup is not offered at each opening, nor again by the reopening below.
    candidate->confirmed = true;
    services.saveBackupInfo(*candidate);
    if (answer != KvQueryResult_Yes)
        return;
    const std::string safety = KvPath::combine(
        folder, timeText(QDateTime::currentSecsSinceEpoch(), '_', false) + "/");
    // The files on disk are only overwritten once the state before is kept.
    if (!services.copyCurrentProject(project, safety, KvBackupTrigger::Auto,
                                     KvGetMessageDirect_("BackupCommentBeforeApplyCrashBackup"))) {
        KvShowMessageDirect_("FailedToCreateBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Close,
                             KvMsgDlgBtn_Close);
        return;
    }
    // Filled by applyBackup on failure and shown to the user as the reason.
    std::string why;
    if (!services.applyBackup(project, *candidate, &why)) {
        KvShowMessageDirect_("FailedToApplyBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Close,
                             KvMsgDlgBtn_Close, why.c_str());
        return;
    }
    // The widget may be destroyed before the timer fires; the QPointer then yields null instead of
    // a dangling pointer.
    QPointer<QWidget> widget(target);
    // This still runs inside openProject, so the reopening is left to a timer and starts after the
    // present command has returned. It reads the restored files from disk, and as the argument
    // already holds the path, no file dialog appears.
    KvAddTimerCallback(
        [widget, argument](void*) {
            gCommandController.getCommand(QStringLiteral("OpenProject"))
                ->execute(widget.data(), argument);
            return true;
        },
        nullptr, 1);
}

// Up to closeCurrent each early return leaves the current project as it was. After that the old
// project is gone, and if the new one fails to load, none is open.
Result openProject(KvCommandContext& c)
{
    IKvProjectServices& services = KvGetProjectServices();
    if (!services.querySaveFiles("Message_QuerySaveAllFiles"))
        return Result::completed;
    KvOption* options = KvOption::getInstance();
    if (options->lastProjectDirectory.empty())
        options->lastProjectDirectory = KvPath::documentsDirectory(false);
    QString path = c.argument;
    if (path.isEmpty())
        path = services.chooseProjectToOpen(
            QString::fromStdString(KvPath::addSeparator(options->lastProjectDirectory)));
    // The chosen path is written back into the context, since offerCrashBackup passes it on when
    // it reopens the project.
    c.argument = path;
    if (path.isEmpty() || !QFile::exists(path)) {
        qDebug(".kvpj file not found (kvcmd)");
        return Result::cancelled;
    }
    const std::string file = path.toStdString();
    if (!services.queryUnknownFileVersion(file))
        return Result::cancelled;

    // Relinks given for an earlier project must not redirect the files of this one. They are
    // cleared again after loading, so none remain for later reads.
    KvPseudonym::getInstance()->clear();
    bool opened = false;
    {
        // The block ends the lock before offerCrashBackup, so this function does not hold it while
        // the user is asked and backup files are copied.
        KvMainCriticalSection lock;
        closeCurrent(services);
        KvLogBeginCapture(8, 32);
        KvMsgStore::Buffer messages;
        opened = loadAsCurrent(services, file, messages) != nullptr;
        if (opened)
            opened = relinkMissingFiles(services, file, messages);
        KvPseudonym::getInstance()->clear();
        KvShowCapturedLog(true, "");
        KvLogEndCapture();
    }
    if (opened && gController.getProject())
        offerCrashBackup(services, gController.getProject(), c.target, c.argument);
    return Result::completed;
}

Result newProject(KvCommandContext&)
{
    IKvProjectServices& services = KvGetProjectServices();
    KvMainCriticalSection lock;
    if (!services.querySaveFiles("Message_QuerySaveAllAndNewProject"))
        return Result::completed;
    std::string path;
    for (;;) {
        // Made anew in each round, so after a refused path the dialog starts again from the
        // "NewProject" suggestion.
        KvOpenFileDialogOption option;
        option.saveMode = true;
        option.initialPath = KvPath::combine(KvGetUserBaseDirectory(), "NewProject");
        option.defaultExtension = KvProject::defaultFileExtension();
        option.filter = KvProject::fileFilter();
        option.title = KvGUIStringArgs("FileDialogTitleNewProject");
        if (!KvOpenFileDialog(option))
            return Result::completed;
        path = option.path;
        // With this option the project gets a folder of its own name: choosing /work/Foo.kvpj
        // gives /work/Foo/Foo.kvpj. An existing folder of that name is used as it is.
        if (KvOption::getInstance()->newProjectCreateFolder) {
            const std::string folder = KvPath::combine(KvPath::getDirectory(path),
                                                       KvPath::getFilenameOnly(path));
            path = KvPath::combine(folder, KvPath::getFilename(path));
            if (!KvPath::exists(folder))
                KvPath::createDirectory(folder);
        }
        // A project goes only into a folder that is there: the open project stays, and the user
        // is told why before choosing again. (A file in the folder's place fails at the save.)
        const std::string folder = KvPath::getDirectory(path);
        // This also catches a createDirectory that failed just above, whose result is not looked
        // at there.
        if (!QFile::exists(QString::fromStdString(folder))) {
            const std::string why = path + "\n \n The folder " + folder +
                                    " does not exist. Choose a folder that exists, or create it first.";
            KvShowMessageDirect_("ErrorFileCreateFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok,
                                 why.c_str());
            continue;
        }
        services.initFrameControlModel(6);
        if (!KvFile::exists(path))
            break;
        if (KvShowMessageDirect_("QueryOverwriteFile", KvMsgDlgType_Question,
                                 KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes,
                                 path.c_str()) == KvQueryResult_Yes)
            break;
    }

    // From here the old project is let go, so a failed save below leaves no project open.
    KvHookManager::MyInstance()->clear();
    auto* project = new KvProject(path);
    detachViews(services);
    gController.SetCurrentProject(nullptr, false);
    // Saved before it is made current: on failure nothing refers to it yet, and a plain delete is
    // enough, unlike in deleteFailed. The base directories are created only after the save has
    // worked.
    if (!project->saveProject(false)) {
        delete project;
        return Result::completed;
    }
    project->createBaseDirectories();
    rememberProjectFolder(path);
    // The signal settings its settings name, as the same project reopened reads them: every
    // window that shows or edits signals works on that table.
    KvReloadSignalSettings(project->settings().signal);
    // An opened project becomes current through KvReadProjectAsCurrent; a new one is not read, so
    // it is set by hand, before the controller gets it.
    setCurrentKvProject(project);
    gController.SetCurrentProject(project, false);
    return Result::completed;
}

Result closeProject(KvCommandContext& c)
{
    if (!c.project)
        return Result::completed;
    IKvProjectServices& services = KvGetProjectServices();
    // The argument "NoQuery" skips the question altogether, so a caller that passes it must have
    // dealt with unsaved files.
    if (c.argument != QLatin1String("NoQuery") &&
        !services.querySaveFiles("Message_QuerySaveAllFiles"))
        return Result::completed;
    detachViews(services);
    KvHookManager::MyInstance()->clear();
    gController.SetCurrentProject(nullptr, false);
    return Result::completed;
}

Result exitEditor(KvCommandContext&)
{
    IKvProjectServices& services = KvGetProjectServices();
    // Unlike closeProject, this neither asks about unsaved files nor drops the current project
    // itself.
    detachViews(services);
    services.closeMainWindow();
    return Result::completed;
}

Result options(KvCommandContext&)
{
    KvGetProjectServices().runPreferences();
    return Result::completed;
}

Result projectOptions(KvCommandContext&)
{
    KvGetProjectServices().runProjectOptions();
    return Result::completed;
}

} // namespace

bool IKvProjectServices::querySaveFiles(const std::string&)
{
    // The message name goes unused because this answer shows no question. Having no project counts
    // as nothing to save.
    const KvProject* project = gController.getProject();
    return !project || !project->needsSave();
}

QString IKvProjectServices::chooseProjectToOpen(const QString& startFolder)
{
    KvOpenFileDialogOption option;
    option.initialPath = startFolder.toStdString();
    option.defaultExtension = KvProject::defaultFileExtension();
    option.filter = KvProject::fileFilter();
    if (!KvShowFileDialog(option))
        return {};
    return QString::fromStdString(option.path);
}

IKvProjectServices& KvGetProjectServices()
{
    // Built on first use, so a reference can be returned even before anything is registered.
    static IKvProjectServices builtIn;
    return gServices ? *gServices : builtIn;
}

IKvProjectServices* KvSetProjectServices(IKvProjectServices* services)
{
    // The old registration is handed back so that a caller can put its own in place for a while
    // and then restore it.
    return std::exchange(gServices, services);
}

void KvRegisterProjectCommands()
{
    static const std::pair<const char*, KvCommandHandler> handlers[] = {
        {"NewProject", &newProject},     {"OpenProject", &openProject},
        {"CloseProject", &closeProject}, {"Exit", &exitEditor},
        {"Options", &options},           {"ProjectOptions", &projectOptions},
    };
    for (const auto& [name, handler] : handlers)
        qtliblayer::KvCommandProcessor::setHandler(QString::fromLatin1(name), handler);
}
