// The automatic backup: the timer, its idle test, and the writing of one backup of the open
// project's modified files with the pruning of the older ones.
#include "edit/preferences/backup.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editprogress.h"
#include "edit/preferences/backupfiles.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/time/tickcount.h"
#include "foundation/time/timer.h"
#include "model/message/message.h"
#include "model/object/saveturns.h"
#include "model/project/project.h"

#include <QString>

using namespace kvbackup;

KvAutoBackup* gAutoBackup = nullptr;

namespace {

IKvAutoBackupPort* gAutoBackupPort = nullptr;
KvAutoBackup::TickSource gTickSource = nullptr;

} // namespace

IKvAutoBackupPort* KvSetAutoBackupPort(IKvAutoBackupPort* port)
{
    IKvAutoBackupPort* previous = gAutoBackupPort;
    gAutoBackupPort = port;
    return previous;
}

KvAutoBackup::TickSource KvAutoBackup::setTickSource(TickSource source)
{
    const TickSource previous = gTickSource;
    gTickSource = source;
    return previous;
}

int64_t KvAutoBackup::tickCount()
{
    return gTickSource ? gTickSource() : KvGetTickCount();
}

KvAutoBackup::~KvAutoBackup() { delete timer; }

KvAutoBackup* KvAutoBackup::instance()
{
    if (!gAutoBackup)
        gAutoBackup = new KvAutoBackup;
    return gAutoBackup;
}

// A later instance() makes a new object, which needs init again before start has an effect.
void KvAutoBackup::destroy()
{
    delete gAutoBackup;
    gAutoBackup = nullptr;
}

// May be called again with new settings: the timer is kept and gets the new interval, given in
// minutes, so 10 becomes 600000 ms. Enabling it is left to start.
void KvAutoBackup::init(const KvBackupSettings& value)
{
    settings = value;
    if (!timer) {
        timer = new KvTimer(nullptr);
        timer->setCallback(&KvAutoBackup::onTimer_);
    }
    // Backups hold the user's unsaved work: only the user reads them.
    makeOwnerOnlyFolder(savePath());
    timer->setInterval(static_cast<unsigned>(settings.interval) * 60000u);
    timer->setLoop(0);
}

void KvAutoBackup::start()
{
    if (timer)
        timer->setEnabled(true);
}

void KvAutoBackup::stop()
{
    if (timer)
        timer->setEnabled(false);
}

bool KvAutoBackup::started() const { return timer && timer->enabled(); }

std::string KvAutoBackup::savePath() const
{
    return KvPath::makeAbsolute(qtliblayer::getApplicationDataFolder().toStdString(),
                                settings.folder);
}

bool KvAutoBackup::ready_() const
{
    if (!gController.getProject() || KvGLCriticalSection::depth.load() > 0)
        return false;
    if (gAutoBackupPort && gAutoBackupPort->isUserBusy())
        return false;
    if (!settings.performWhileIdling)
        return true;
    // Unsigned differences: a wrapped tick does not hold backups off for ever.
    const uint32_t now = static_cast<uint32_t>(tickCount());
    const uint32_t idle = static_cast<uint32_t>(settings.timeToReady) * 1000u;
    // Without a port the last command counts as tick 0, which in practice leaves the modification
    // time to decide.
    const uint32_t command =
        static_cast<uint32_t>(gAutoBackupPort ? gAutoBackupPort->lastProcessedTime() : 0);
    const uint32_t modified = static_cast<uint32_t>(KvObject::lastModifiedTime);
    // With timeToReady at 30, both times must lie at least 30000 ms back. Across a wrap, 500 -
    // 4294966796 still comes out as 1000.
    return now - command >= idle && now - modified >= idle;
}

void KvAutoBackup::onTimer_(KvTimer* timer)
{
    KvAutoBackup* self = instance();
    // Off during the backup: saving runs events, and a tick among them would start a second backup
    // inside the first.
    timer->setEnabled(false);
    // When the editor is not ready, the test is repeated after a second instead of a whole
    // interval.
    unsigned next = 1000;
    if (self->ready_()) {
        self->doBackup();
        next = static_cast<unsigned>(self->settings.interval) * 60000u;
    }
    timer->setInterval(next);
    timer->setEnabled(true);
}

void KvAutoBackup::doBackup()
{
    // Gives busy its former value back on every way out. It copies that value first, so it must
    // stand before busy is set.
    struct BusyScope {
        bool& flag;
        bool previous;
        ~BusyScope() { flag = previous; }
    } scope{busy, busy};
    busy = true;
    KvProject* project = gController.getProject();
    if (!project)
        return;
    std::vector<KvFileObject*> files;
    for (KvFileObject* file : projectFiles(project))
        if (file->isDirty() && !file->missing)
            files.push_back(file);
    // Returning before the folder is made leaves no empty folder behind when nothing has changed.
    if (files.empty())
        return;
    currentPath = KvMakeBackupFolder(savePath());
    // Must come before makeOwnerOnlyFolder: it marks the folder only when its own call creates it,
    // and removeUnindexedBackups removes no folder without the mark.
    makeBackupFolder(currentPath);
    makeOwnerOnlyFolder(currentPath);
    const QString title = gAutoBackupPort ? gAutoBackupPort->windowTitle() : QString();
    // saveProc_ changes the working folder to the backup folder, so the present one is kept for
    // afterwards.
    const std::string directory = KvPath::currentDirectory();
    saveProc_(files);
    if (gAutoBackupPort)
        gAutoBackupPort->setWindowTitle(title);
    KvPath::setCurrentDirectory(directory);
}

void KvAutoBackup::saveProc_(const std::vector<KvFileObject*>& files)
{
    KvProject* project = gController.getProject();
    IKvEditProgress* progress = KvGetEditProgress();
    if (progress)
        progress->begin(static_cast<int>(files.size()));
    KvBackupInfo info;
    info.project = project->fullPath();
    info.time = std::time(nullptr);
    info.trigger = KvBackupInfo::Auto;
    info.type = KvBackupInfo::Diff;
    int n = 0;
    int written = 0;
    for (KvFileObject* file : files) {
        // Tested again because events run between the files: one listed by doBackup may have been
        // saved or gone missing since.
        if (!file->isDirty() || file->missing)
            continue;
        ++n;
        std::string text;
        if (progress) {
            const std::string name =
                file == project ? KvPath::getFilename(file->fullPath()) : file->relpath();
            text = KvGUIStringArgs("Backup_NowSaving", name.c_str());
            progress->step(text, n);
        }
        // Picks a name not yet taken in the folder, so it must follow the writing of the earlier
        // copies; two files of one name from different folders then both keep a copy.
        KvBackupInfo::FileInfo entry = KvBackup::makeFileInfo(file->fullPath(), currentPath);
        const std::string destination = KvPath::combine(currentPath, entry.filename);
        bool saved = false;
        bool gaveUp = false;
        if (progress) {
            // The events keep running while the file is written, not only between files: a
            // large pack's text is built a piece at a time and written on a worker thread.
            // A change of the model during a turn gives that text up, so that the copy never
            // mixes two states of the model.
            KvSaveTurnsScope turns([&] {
                // step runs events that may edit the model; an unchanged count says that the text
                // built so far still matches it.
                const uint32_t before = KvModificationCount();
                progress->step(text, n);
                KvPath::setCurrentDirectory(currentPath);
                return KvModificationCount() == before;
            });
            saved = saveFromMemory(project, file, destination, currentPath);
            // Tells a text given up from a failed write: only the first is written again, below,
            // once turns has ended.
            gaveUp = turns.gaveUp();
        }
        // Without a progress display, or after a change during a turn: written whole.
        if (!progress || (!saved && gaveUp))
            saved = saveFromMemory(project, file, destination, currentPath);
        if (saved) {
            entry.stored = true;
            ++written;
        } else {
            KvLog(ERR, KvGetMessageDirect_("FailedToBackupBySomeError", file->relpath().c_str()));
        }
        info.files.push_back(entry);
    }
    // If nothing was written, there is no index and no older backup is pruned for it.
    if (written > 0) {
        // The index comes before the search, because KvGetBackup finds backups by it. The new one
        // counts too: with numOfHistorySaved 5 and five older automatic ones, one goes.
        info.saveToFile(KvPath::combine(currentPath, KvBackup::backupInfoFileName()));
        if (settings.numOfHistorySaved > 0) {
            std::vector<std::string> found;
            KvGetBackup(project, savePath(), found);
            std::vector<std::string> candidates;
            for (const std::string& path : found) {
                KvBackupInfo other;
                // Manual backups are neither counted nor deleted; crash backups are both.
                if (other.loadFromFile(path) && other.trigger != KvBackupInfo::Manual)
                    candidates.push_back(path);
            }
            // KvGetBackup lists the newest first, so the back is the oldest. The entry is dropped
            // even if its deletion fails, so the loop ends.
            while (candidates.size() > static_cast<size_t>(settings.numOfHistorySaved)) {
                KvDeleteBackup(candidates.back());
                candidates.pop_back();
            }
            removeUnindexedBackups(savePath(), currentPath);
        }
    }
    if (progress)
        progress->end();
}
