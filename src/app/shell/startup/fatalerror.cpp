#include "app/shell/startup/fatalerror.h"

#include "gui/commands/commandlog.h"
#include "gui/commands/uitexts.h"
#include "edit/controllers/controller.h"
#include "edit/preferences/backup.h"
#include "app/shell/mainformunit.h"
#include "app/shell/startup/startup.h"
#include "app/support/help.h"
#include "app/usage/brixolupdate.h"
#include "app/usage/commandusage.h"
#include "gui/widgets/messagedialog.h"
#include "gui/widgets/openglprocwidget.h"
#include "foundation/files/path.h"
#include "foundation/log/crash.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/buildfacts.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/closeblocker.h"
#include "foundation/qtsupport/guistring.h"
#include "model/message/message.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool g_showing = false;
bool g_runHasWindow = false;

constexpr size_t kShortReportBytes = 1500;

class ShowingFlag {
public:
    ShowingFlag() { g_showing = true; }
    ~ShowingFlag() { g_showing = false; }
    ShowingFlag(const ShowingFlag&) = delete;
    ShowingFlag& operator=(const ShowingFlag&) = delete;
};

template <class F> void swallow(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

std::string uiText(const char* id) { return KvGUIStringArgs(id); }

// Copy and support page keep the box open; Continue and Quit close it.
class ReportHandler final : public KvMsgDlgHandler {
public:
    explicit ReportHandler(const std::string& fullReport) : m_fullReport(fullReport) {}
    bool onButtonClicked(int button) override
    {
        if (button == KvMsgDlgBtn_Custom1) {
            KvSetOSClipboard(m_fullReport);
            return false;
        }
        if (button == KvMsgDlgBtn_Custom2) {
            KvHelp::open("UrlCrashReportPage");
            return false;
        }
        return true;
    }

private:
    const std::string& m_fullReport;
};

class SavedFolderHandler final : public KvMsgDlgHandler {
public:
    explicit SavedFolderHandler(const std::string& folder) : m_folder(folder) {}
    bool onButtonClicked(int button) override
    {
        if (button == KvMsgDlgBtn_Custom1) {
            KvDesktopServices::KvOpenFolderWindow(m_folder, false);
            return false;
        }
        return true;
    }

private:
    const std::string& m_folder;
};

// True when the user chose Quit.
bool askInMessageDialog(const std::string& report, const std::string& fullReport, bool canContinue)
{
    std::vector<std::string> labels{uiText("ButtonCopyInfo"), uiText("ButtonOpenSupportPage")};
    unsigned buttons = KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2 | KvMsgDlgBtn_Custom3;
    if (canContinue) {
        labels.push_back(uiText("ButtonContinue"));
        buttons |= KvMsgDlgBtn_Custom4;
    }
    labels.push_back(uiText("ButtonQuit"));
    ReportHandler handler(fullReport);
    const int result = gMessageDialog->Open(KvMsgDlgType_Error, "Fatal error", report, buttons,
                                            KvMsgDlgBtn_Custom1, &labels, &handler, nullptr);
    return result == (canContinue ? KvQueryResult_Custom4 : KvQueryResult_Custom3);
}

bool askInFallbackBox(const std::string& shortReport, const std::string& fullReport,
                      bool canContinue)
{
    QMessageBox box;
    box.setStyleSheet(
        QStringLiteral("QLabel{font-size: 13px;} QPushButton{ width:120px; font-size: 14px; }"));
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("Fatal error"));
    box.setText(QString::fromStdString(shortReport));
    KvCloseBlocker filter;
    box.installEventFilter(&filter);
    auto add = [&](const char* id) {
        return box.addButton(QString::fromStdString(uiText(id)), QMessageBox::NoRole);
    };
    QPushButton* copy = add("ButtonCopyInfo");
    QPushButton* support = add("ButtonOpenSupportPage");
    if (canContinue)
        add("ButtonContinue");
    QPushButton* quitButton = add("ButtonQuit");
    bool quit = false;
    QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* button) {
        filter.blockClose = false;
        if (button == copy) {
            KvSetOSClipboard(fullReport);
            filter.blockClose = true;
        } else if (button == support) {
            KvHelp::open("UrlInquiryPage");
            filter.blockClose = true;
        } else if (button == quitButton) {
            quit = true;
        }
    });
    do {
        box.exec();
    } while (filter.blockClose);
    return quit;
}

void quietViews(bool quiet)
{
    if (!gMainFormUnit || !gMainFormUnit->openGLProcWidget())
        return;
    swallow([quiet] {
        if (quiet)
            gMainFormUnit->openGLProcWidget()->stop();
        else
            gMainFormUnit->openGLProcWidget()->start();
    });
}

// The crash child shares the display connection of the process that crashed: the box is
// shown by a program of its own, given the texts on its standard input. Does not return.
[[noreturn]] void execFatalBox(const QJsonObject& record)
{
    const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Compact);
    const std::string program = KvGetInstalledFilePath("../libexec/kelvora7/kvfatalbox");
    int in[2];
    if (::pipe(in) == 0) {
        // All of it fits before the program starts reading.
        ::fcntl(in[1], F_SETPIPE_SZ, int(bytes.size()) + 4096);
        ::fcntl(in[1], F_SETFL, O_NONBLOCK);
        const bool whole = ::write(in[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(in[1]);
        if (whole && ::dup2(in[0], STDIN_FILENO) == STDIN_FILENO) {
            ::close(in[0]);
            char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execv(program.c_str(), args);
        }
    }
    KvLog(ERR, "Could not show the fatal-error box: %s", program.c_str());
    ::_exit(kKvCrashEndByAbort);
}

// In the crash child: what KvShowException does, with the box in a program of its own. Its
// Quit, or no one to ask, ends the crashed process by SIGABRT.
[[noreturn]] void reportFromCrashChild(const std::string& message, const std::string& detail)
{
    const std::string report = kvfatal::report(message, detail);
    const std::string fullReport = kvfatal::fullReport(report);
    KvLog(ERR, fullReport);
    KvSendCommandLog("FatalError");
    const bool windowBox = gMessageDialog != nullptr;
    const bool anyBox = windowBox || (g_runHasWindow && qobject_cast<QApplication*>(QCoreApplication::instance()));
    const std::string folder = kvfatal::writeCrashBackup();
    // The crashed editor ends whatever the box is answered: its updater goes now. This copy is
    // not the updater's parent and cannot wait for it, so it is ended by its id.
    if (KvBrixolUpdate* updater = gMainFormUnit ? gMainFormUnit->updater() : nullptr)
        if (QProcess* process = updater->process(); process && process->processId() > 0)
            ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
    if (!anyBox)
        ::_exit(kKvCrashEndByAbort);
    auto text = [](const std::string& t) { return QString::fromStdString(t); };
    QJsonObject record;
    // A plain box: the short report, the whole one by Copy.
    record[QStringLiteral("text")] = text(kvfatal::shortReport(report));
    record[QStringLiteral("full")] = text(fullReport);
    record[QStringLiteral("copy")] = text(uiText("ButtonCopyInfo"));
    record[QStringLiteral("support")] = text(uiText("ButtonOpenSupportPage"));
    record[QStringLiteral("quit")] = text(uiText("ButtonQuit"));
    record[QStringLiteral("url")] = text(KvGetURLString(windowBox ? "UrlCrashReportPage" : "UrlInquiryPage"));
    if (!folder.empty() && windowBox) {
        record[QStringLiteral("notice")] = text(KvGetMessageDirect_("NotifyEvacuated") + folder);
        record[QStringLiteral("openFolder")] = text(uiText("ButtonOpenSavedFolder"));
        record[QStringLiteral("folder")] = text(folder);
    }
    execFatalBox(record);
}

} // namespace

namespace kvfatal {

void setRunHasWindow(bool hasWindow) { g_runHasWindow = hasWindow; }

void prepareBareCrashBox()
{
    if (!g_runHasWindow) {
        KvPrepareCrashBox({}, {}, {}, 0);
        return;
    }
    QJsonObject record;
    record[QStringLiteral("copy")] = QString::fromStdString(uiText("ButtonCopyInfo"));
    record[QStringLiteral("support")] = QString::fromStdString(uiText("ButtonOpenSupportPage"));
    record[QStringLiteral("quit")] = QString::fromStdString(uiText("ButtonQuit"));
    record[QStringLiteral("url")] = QString::fromStdString(KvGetURLString("UrlCrashReportPage"));
    // The report as onFatalSignal's would start, its detail and last line feed left out.
    std::string head = report(KvGetMessageDirect_("ErrorFatalHappens"), std::string());
    head.pop_back();
    KvPrepareCrashBox(KvGetInstalledFilePath("../libexec/kelvora7/kvfatalbox"), record, head,
                      kShortReportBytes);
}

std::string report(const std::string& message, const std::string& detail)
{
    std::string text = message + "\n";
    text += "Environment\n";
    text += "Version: " + KvGetFileVersionString(true);
    if (KvIsReleaseBeta())
        text += " beta";
    text += "\n";
    text += "OS: " + KvGetOSName(true) + "\n\n";
    text += detail + "\n";
    return text;
}

std::string fullReport(const std::string& report)
{
    return report + "Recent commands from oldest.\n" + KvCommandLog::instance(0)->print();
}

std::string shortReport(const std::string& report)
{
    size_t cut = std::min(report.size(), kShortReportBytes);
    // Never half a character: step back over continuation bytes.
    while (cut > 0 && cut < report.size() && (static_cast<unsigned char>(report[cut]) & 0xC0) == 0x80)
        --cut;
    return report.substr(0, cut) + "\n...";
}

void endStartedUpdater()
{
    if (KvBrixolUpdate* updater = gMainFormUnit ? gMainFormUnit->updater() : nullptr)
        updater->EndBrixolUpdate();
}

std::string writeCrashBackup()
{
    KvOption* option = KvOption::getInstance();
    const bool wanted = !option || option->backupSettings.performWhenCrashed;
    KvProject* project = gController.getProject();
    if (!wanted || !KvHasUnsavedFiles(project) || !gAutoBackup)
        return {};
    const std::string folder = KvMakeBackupFolder(gAutoBackup->savePath());
    KvBackupInfo info;
    info.trigger = KvBackupInfo::Crash;
    KvBackupParams params;
    params.project = project;
    params.backupPath = folder;
    // In the crash copy the other threads are gone, the GUI thread among them: the lock is
    // not taken (it is the GUI thread's, or one it held stays taken for ever), and the save
    // neither shows its progress dialog nor reads the widgets on their thread, which would
    // wait for ever; what the widgets would tell stays as last saved. The copy ends after.
    const bool copy = KvInCrashChild();
    params.skipLock = copy;
    if (copy) {
        KvFileSetHooks hooks = KvGetFileSetHooks();
        hooks.runWithProgress = nullptr;
        hooks.collapsedAnimePacks = nullptr;
        hooks.collapsedSequencePacks = nullptr;
        hooks.bookmarkBarToSettings = nullptr;
        KvSetFileSetHooks(std::move(hooks));
    }
    const bool ok = KvCreateBackup(&info, params);
    return ok && params.savedCount > 0 ? folder : std::string();
}

} // namespace kvfatal

void KvShowException(const std::string& message, const std::string& detail, bool canContinue)
{
    if (KvInCrashChild())
        reportFromCrashChild(message, detail);
    if (g_showing)
        return;
    ShowingFlag flag;
    quietViews(true);

    const std::string report = kvfatal::report(message, detail);
    const std::string fullReport = kvfatal::fullReport(report);
    const std::string shortReport = kvfatal::shortReport(report);
    KvLog(ERR, fullReport);
    KvSendCommandLog("FatalError");

    bool quit = false;
    MainFormUnit::messageDialog();
    if (gMessageDialog)
        quit = askInMessageDialog(report, fullReport, canContinue);
    else if (g_runHasWindow && qobject_cast<QApplication*>(QCoreApplication::instance()))
        quit = askInFallbackBox(shortReport, fullReport, canContinue);
    else
        // Nobody can answer a box: the report is in the log, and the run ends.
        quit = true;

    const std::string folder = kvfatal::writeCrashBackup();
    if (!folder.empty() && gMessageDialog) {
        const std::vector<std::string> labels{uiText("ButtonOpenSavedFolder")};
        SavedFolderHandler handler(folder);
        gMessageDialog->Open(KvMsgDlgType_Information, "", KvGetMessageDirect_("NotifyEvacuated") + folder,
                             KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1, KvMsgDlgBtn_Ok, &labels, &handler,
                             nullptr);
    }
    if (quit) {
        kvfatal::endStartedUpdater();
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    quietViews(false);
}
