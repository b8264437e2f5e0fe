// The project commands' backup services: the records the project-open flow offers and the
// restore it asks for, on the operations of the preferences folder.
#include "app/shell/shellprojectservices.h"

#include "app/commands/commandprocessor.h"
#include "app/support/help.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/preferences/backup.h"
#include "foundation/files/path.h"
#include "gui/commands/mousedragdetect.h"
#include "gui/widgets/mainwindowhook.h"
#include "views/timeline/modelframecontrolholder.h"

#include <QWidget>

namespace {

// The info file keeps the trigger as a plain int, so a number that matches neither Manual nor
// Crash is read as Auto instead of failing the record.
KvBackupTrigger toTrigger(int trigger)
{
    switch (trigger) {
    case KvBackupInfo::Manual:
        return KvBackupTrigger::Manual;
    case KvBackupInfo::Crash:
        return KvBackupTrigger::Crash;
    default:
        return KvBackupTrigger::Auto;
    }
}

// Inverse of toTrigger for the three known triggers; a new trigger needs a case in both, or it
// falls back to Auto in either direction.
int fromTrigger(KvBackupTrigger trigger)
{
    switch (trigger) {
    case KvBackupTrigger::Manual:
        return KvBackupInfo::Manual;
    case KvBackupTrigger::Crash:
        return KvBackupInfo::Crash;
    default:
        return KvBackupInfo::Auto;
    }
}

// Lets the automatic backup ask about the state of the shell through an interface. It holds no
// state of its own: each call looks up the current dialogs, playback, command processor or main
// window.
class ShellAutoBackupPort final : public IKvAutoBackupPort {
public:
    bool isUserBusy() override
    {
        if (KvDialogState::IsAnyDialogShowModal() || KvDialogState::IsShowsPopupMenu() ||
            MouseDragDetect::isMouseDraging())
            return true;
        // Playback counts as busy too. Without a holder or a model nothing can be playing, so the
        // answer is then false.
        ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
        return holder && holder->model && holder->model->isPlay();
    }
    int64_t lastProcessedTime() override
    {
        return qtliblayer::KvCommandProcessor::getInstance()->lastProcessedTime;
    }
    QString windowTitle() override
    {
        // The main window may be absent, in which case the title reads as empty and setWindowTitle
        // does nothing.
        QWidget* window = KvGetMainWindowWidget();
        return window ? window->windowTitle() : QString();
    }
    void setWindowTitle(const QString& title) override
    {
        if (QWidget* window = KvGetMainWindowWidget())
            window->setWindowTitle(title);
    }
};

} // namespace

void KvInstallAutoBackupPort()
{
    // Static because its address is handed over and has to stay valid after this function returns;
    // calling again passes the same object.
    static ShellAutoBackupPort port;
    KvSetAutoBackupPort(&port);
}

std::string KvShellProjectServices::backupFolder()
{
    return KvAutoBackup::instance()->savePath();
}

std::vector<KvBackupRecord> KvShellProjectServices::listBackups(KvProject* project,
                                                                const std::string& folder)
{
    std::vector<std::string> paths;
    KvGetBackup(project, folder, paths);
    std::vector<KvBackupRecord> records;
    for (const std::string& path : paths) {
        KvBackupRecord record;
        record.infoPath = path;
        KvBackupInfo info;
        // An info file that fails to load still gives a record, with loaded false and the path
        // set, so the list has one entry for each path found.
        record.loaded = info.loadFromFile(path);
        if (record.loaded) {
            record.applied = info.applied;
            record.confirmed = info.confirmed;
            record.time = static_cast<int64_t>(info.time);
            record.trigger = toTrigger(info.trigger);
            for (const KvBackupInfo::FileInfo& f : info.files)
                record.files.push_back(f.filename);
        }
        records.push_back(record);
    }
    return records;
}

bool KvShellProjectServices::saveBackupInfo(const KvBackupRecord& record)
{
    // Only the marks the flow changes are written; the rest stays as the file has it.
    KvBackupInfo info;
    // Loading first is what preserves the other fields; if it fails, nothing is written.
    if (!info.loadFromFile(record.infoPath))
        return false;
    info.applied = record.applied;
    info.confirmed = record.confirmed;
    return info.saveToFile(record.infoPath);
}

bool KvShellProjectServices::copyCurrentProject(KvProject* project, const std::string& folder,
                                                KvBackupTrigger trigger,
                                                const std::string& comment)
{
    // A folder of that name already taken gets a fresh one instead of mixing two backups.
    const std::string target = KvPath::exists(folder)
                                   ? KvMakeBackupFolder(KvAutoBackup::instance()->savePath())
                                   : folder;
    // The copy goes to target, which can differ from the requested folder: when that exists, the
    // fresh one is made under savePath(), not beside it.
    return KvCopyCurrentProject(project, target, fromTrigger(trigger), comment);
}

bool KvShellProjectServices::applyBackup(KvProject* project, const KvBackupRecord& record,
                                         std::string* why)
{
    // The list of restored files is dropped here; the caller gets just the result and the reason
    // in why.
    std::vector<std::string> restored;
    return KvApplyBackup(project, record.infoPath, restored, why);
}
