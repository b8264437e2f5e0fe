#include "app/shell/startup/startup.h"

#include "edit/controllers/controller.h"
#include "app/appinstall.h"
#include "app/shell/startup/application.h"
#include "app/shell/startup/bootlock.h"
#include "app/shell/startup/fatalerror.h"
#include "app/shell/startup/sharedglcontext.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "gui/shell/headlessmessagebox.h"
#include "app/support/optionupgrade.h"
#include "app/shell/shellcallpoints.h"
#include "app/shell/mainformunit.h"
#include "app/shell/tasks/taskprocess.h"
#include "app/shell/startup/termination.h"
#include "app/profile/userprofile.h"
#include "edit/undo/undoupdater.h"
#include "foundation/files/path.h"
#include "foundation/log/crash.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/appinitlog.h"
#include "foundation/platform/buildfacts.h"
#include "foundation/platform/prevguard.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/resourceloader.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "model/attr/value/coloranime.h"
#include "model/effect/effectelement.h"
#include "model/message/localizedstrings.h"
#include "model/message/message.h"
#include "model/object/savesrunning.h"
#include "model/options/option.h"
#include "model/settings/playercapabilities.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undoobject.h"

#include <QDBusConnection>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <QTranslator>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <memory>

namespace {

KvPrevGuard* g_prevGuard = nullptr;

void releaseForCrash()
{
    ApplicationLock::release();
    if (KvPrevGuard* guard = std::exchange(g_prevGuard, nullptr))
        guard->Close();
}

void onFatalSignal(int signal, const std::string& stackText)
{
    releaseForCrash();
    const std::string message = KvGetMessageDirect_("ErrorFatalHappens");
    kvshell::showException(message, "Caught signal:" + std::to_string(signal) + "\nCall stack:\n" +
                                        stackText);
}

// A stop asked by a signal: nothing is asked, the unsaved work goes where a crash puts it.
void endOnSignal(int signal)
{
    KvLog(WRN, "Ending on signal %d.", signal);
    releaseForCrash();
    const std::string folder = kvfatal::writeCrashBackup();
    if (!folder.empty())
        KvLog(INF, "  Unsaved files were backed up to %s", folder.c_str());
    // The programs the editor started end with it, as on Quit.
    kvfatal::endStartedUpdater();
    kvshell::logSenderEndBySignal();
}

void showFatalException(const std::string& what)
{
    releaseForCrash();
    kvshell::showException(KvGetMessageDirect_("ErrorFatalHappens"), what);
}



// Start-up makes on both roads the services the window would otherwise make: a project
// opened without a window loads with its player, keeps its effects and edits real buffers.
void createWidgetFreeServices()
{
    KvInstallEveryLayer();
    KvPlayerCapabilities::loadFromFile();
    InitializeEffectFuncFactory();
    if (!gUndoBuffer)
        new KvGlobalUndoBuffer(0);
}

// libdbus's own choice: the named address, else a socket of this user's at "bus" in the
// runtime folder, else it forks its launch helper to find or start a bus.
bool sessionBusLaunchForks()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return true;
    struct stat bus {};
    return ::stat((runtime + "/bus").constData(), &bus) != 0 || !S_ISSOCK(bus.st_mode) ||
           bus.st_uid != ::getuid();
}

// Why nothing can be written in the folder, as the system tells it; empty when a file can be.
std::string unwritableReason(const std::string& folder)
{
    KvPath::createDirectory(folder);
    const std::string probe = KvPath::combine(folder, ".kv-write-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

} // namespace

bool KvApplyStyleSheets(QApplication& app)
{
    QFile dark(QStringLiteral(":/brixoldarkstyle/brixol_dark.qss"));
    QFile kvDark(QStringLiteral(":/brixolkvdarkstyle/brixol_kv_dark.qss"));
    if (!dark.exists() || !kvDark.exists() || !dark.open(QIODevice::ReadOnly) ||
        !kvDark.open(QIODevice::ReadOnly)) {
        std::printf("Unable to set stylesheet, file not found\n");
        return false;
    }
    app.setStyleSheet(QString::fromUtf8(dark.readAll()) + QString::fromUtf8(kvDark.readAll()));
    return true;
}

bool KvAskRunBesideOtherVersion(QWidget* parent, bool withWindow)
{
    const QString text = qtliblayer::qtlStringResource::getTextsString("Message", "WarningMultipleStartup");
    if (!withWindow) {
        // Nobody can answer: the safe answer is not to run.
        KvLog(WRN, "No window to ask in; answered No to: " + text.toStdString());
        return false;
    }
    return QMessageBox::warning(parent, QStringLiteral("Brixol Kelvora 7"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

namespace {

QDate lastBootDate(const KvOption* option)
{
    const QDate date = QDate::fromString(QString::fromStdString(option->lastBootDate), Qt::TextDate);
    return date.isValid() ? date : QDate(2022, 4, 5);
}

int runWithoutWindow(KvApplication& app, KvTaskProcess& tasks)
{
    KvOption* option = KvOption::getInstance();
    if (lastBootDate(option) != QDate::currentDate()) {
        kvshell::sendEnvironmentLog();
        for (const KvTask& task : app.taskList().tasks)
            kvshell::sendCommandLog(task.command);
        option->saveToFile(KvFileObject::s_defaultFilePath, KvFileObject::s_defaultFileIoOption, true);
    }
    KvLog(INF, "Running in NoGUI mode.");
    const int result = tasks.execute();
    if (result != 0)
        KvLog(ERR, "An error occured. return code:%d", result);
    KvLeaveCurrentProjectToProcessEnd();
    KvLog(INF, "Done.\n");
    return result;
}

int runWithWindow(KvApplication& app, MainFormUnit& window, KvTaskProcess& tasks,
                  QSplashScreen* splash, KvSharedGLContext* sharedContext)
{
    // The usage-record client's start (a process spawned) waits for the window's first paint.
    KvAfterFirstPaint(&window, [] { kvshell::logSenderInit(); });
    QObject::connect(&app, &QApplication::focusChanged, &window, &MainFormUnit::processFocusChange);
    app.setFileOpenCallback(&MainFormUnit::onAppFileOpen);
    window.setTaskProcess(&tasks);
    window.setOpenProjectIgnored(app.projectGiven());
    window.setSplashScreen(splash);
    if (sharedContext)
        sharedContext->wait();
    window.showFirst();
    ApplicationLock::release();
    const int code = KvRunEventLoop([&app] { return app.exec(); });
    return code != 0 ? code : window.taskResult();
}

// The offscreen platform makes its font database at the start and, on its way out, asks
// fontconfig for its configuration only to free it: a run that drew no text would load the
// configuration and read every font cache just then. A run without a window draws none, and
// hands fontconfig an empty configuration to free instead (fontconfig is asked only when the
// toolkit loaded it).
void emptyUnusedFontConfiguration()
{
    void* library = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    using Create = void* (*)();
    using SetCurrent = int (*)(void*);
    using Destroy = void (*)(void*);
    const auto create = reinterpret_cast<Create>(::dlsym(library, "FcConfigCreate"));
    const auto setCurrent = reinterpret_cast<SetCurrent>(::dlsym(library, "FcConfigSetCurrent"));
    const auto destroy = reinterpret_cast<Destroy>(::dlsym(library, "FcConfigDestroy"));
    if (create && setCurrent && destroy) {
        if (void* config = create()) {
            setCurrent(config);
            // Made current, it is held by fontconfig itself; else this frees it.
            destroy(config);
        }
    }
    ::dlclose(library);
}

bool runsWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--nogui") == 0)
            return true;
    return false;
}

// A run without a window needs no display: unless the user chose a platform, it runs on
// the offscreen one.
void chooseHeadlessPlatform(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && runsWithoutWindow(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The splash stays on top of every window: a question shown while it is up would lie under
// it, so the splash goes before the first dialog of the start shows.
class SplashYieldsToDialogs final : public QObject {
public:
    explicit SplashYieldsToDialogs(QSplashScreen* splash) : QObject(splash), m_splash(splash)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_splash->isVisible()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                m_splash->close();
        }
        return false;
    }

private:
    QSplashScreen* m_splash;
};

} // namespace

void KvInstallCrashCallback() { KvInitException(onFatalSignal); }

int KvRunEventLoop(const std::function<int()>& loop)
{
    try {
        return loop();
    } catch (const std::exception& e) {
        showFatalException(e.what());
    } catch (const char* text) {
        showFatalException(text);
    } catch (...) {
        showFatalException("Unknown");
    }
    return 0;
}

void consoleMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    switch (type) {
    case QtCriticalMsg:
        std::fprintf(stderr, "%s\n", bytes.constData());
        std::fflush(stderr);
        break;
    case QtInfoMsg:
        std::fprintf(stdout, "%s\n", bytes.constData());
        std::fflush(stdout);
        break;
    case QtFatalMsg:
        qInstallMessageHandler(nullptr);
        qt_message_output(QtFatalMsg, context, text);
        break;
    case QtDebugMsg:
    case QtWarningMsg:
        break;
    }
}

void KvRecordBoot(bool firstBoot)
{
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson& root = profile->root();
    pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    if (firstBoot) {
        pjson::setChildString(boot, "firstBootEditorVersion", KvGetFileVersionString(false));
    } else if (pjson::getChildString(boot, "firstBootEditorVersion", "?") == "?") {
        pjson::setChildString(boot, "firstBootEditorVersion", "0.0.0");
    }
    pjson::setChild(root, "boot", boot);
    profile->save();
}

int KvEditorMain(int argc, char** argv)
{
    qtliblayer::changeAppName(QStringLiteral("Kelvora7"));
    const bool firstBoot = KvIsFirstBootSinceInstalled();

    chooseHeadlessPlatform(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A run without a window keeps Qt's own shared context: it draws only where it exports.
    std::unique_ptr<KvSharedGLContext> sharedContext;
    if (!runsWithoutWindow(argc, argv))
        sharedContext = std::make_unique<KvSharedGLContext>();
    KvApplication app(argc, argv);
    if (sharedContext)
        sharedContext->start();
    // Goes before the application, however the start ends.
    const std::unique_ptr<KvSharedGLContext, void (*)(KvSharedGLContext*)> endSharedContext(
        sharedContext.get(), [](KvSharedGLContext* context) { context->end(); });
    KvSetInstalledFilePath(QCoreApplication::applicationFilePath());

    const std::string dataFolder = qtliblayer::getApplicationDataFolder().toStdString();
    AppInitLog(dataFolder, KvGetFileVersionString(true), KvIsReleaseBeta());
    KvRecordBoot(firstBoot);

    if (!app.parseCommandLine(argc, argv)) {
        KvLog(ERR, "An error occured during parsing command line.");
        return 1;
    }
    const bool withWindow = !app.noGui();
    if (!withWindow && sharedContext)
        sharedContext->wait();
    qInstallMessageHandler(consoleMessageHandler);

    if (ApplicationLock::check()) {
        KvLog(ERR, "Kelvora is still booting up.");
        return 1;
    }
    KvInstallCrashCallback();
    kvfatal::setRunHasWindow(withWindow);
    // Where connecting forks the session bus's launch helper, it connects here, before the
    // threads of the start run: a child forked beside them can hang before it runs the helper.
    const bool busForks = withWindow && sessionBusLaunchForks();
    if (busForks)
        QDBusConnection::sessionBus();
    // With a window the stop signals are taken on the event loop; without one the tasks run
    // straight through, so the signal's handler ends the run itself.
    std::unique_ptr<KvTerminationSignals> endOnRequest;
    if (withWindow)
        endOnRequest = std::make_unique<KvTerminationSignals>(
            // A save that runs is finished first: the crash backup changes the folder and the
            // switches it reads, and copies only what the save left unsaved.
            endOnSignal, [] { return KvSavesRunning() == 0; });
    else
        KvEndAtOnceOnStopSignals();

    // The image plug-ins load on a thread of their own, started first: the window's first icon
    // needs them, one thread at a time loads them, and the window would wait.
    std::future<void> imagePlugins;
    if (withWindow)
        imagePlugins = std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
    // The splash picture decodes on another while the window is built.
    std::future<QImage> splashPicture;
    std::unique_ptr<QSplashScreen> splash;
    if (withWindow)
        splashPicture = std::async(std::launch::async,
                                   [] { return KvReadImage(QStringLiteral(":launcher/kv7splash_x1_2")); });
    // So does the font database, which the window's first text would otherwise wait to fill.
    std::future<void> fonts;
    if (withWindow)
        fonts = std::async(std::launch::async, [] { QFontDatabase::families(); });
    // And the session bus, which the window's first widgets ask for (whether the desktop shows
    // the menus, the accessibility bridge): connecting to a running one waits for its answer.
    std::future<void> sessionBus;
    if (withWindow && !busForks)
        sessionBus = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
    kvshell::installApplicationEventFilters(&app);

    KvLog(INF, "Checking previous instance...");
    g_prevGuard = KvPrevGuard::getInstance();
    if (g_prevGuard->Check())
        KvLog(INF, "  Ok.");
    else
        KvLog(WRN, "  NG: There may be a different version running or too many Kelvora instances.\n"
                   "  Please terminate the other instances, or reboot OS if no other instances there.");

    KvApplyStyleSheets(app);

    const std::string userBase = KvGetUserBaseDirectory(false);
    KvPath::createDirectory(userBase);
    KvPath::createDirectory(KvPath::combine(userBase, "plugins/player_settings"));
    KvPath::createDirectory(KvPath::combine(userBase, "plugins/signal_settings"));

    // Without a window nothing may wait for an answer, from the option file's load on.
    if (!withWindow)
        KvSetMessageBoxHook(KvHeadlessMessageBox::instance());

    createWidgetFreeServices();

    // The option file names the language, but its own load may already log or ask: until
    // the language is known the texts are English.
    KvLoadEnglishEditorTexts();

    qtliblayer::createApplicationDataFolder();
    const std::string optionPath =
        KvPath::combine(dataFolder, "KvOption." + KvOption::defaultFileExtension());
    KvOption* option = KvOption::getInstance();
    const bool optionFileExisted = QFile::exists(QString::fromStdString(optionPath));
    KvOption::createFromFile(optionPath, KvFileObject::s_defaultFileIoOption);
    // A data folder that takes no file keeps no setting, no key binding and no record of the
    // running editors: the user is told so and why, instead of a later failure in its name.
    if (const std::string reason = unwritableReason(dataFolder); !reason.empty()) {
        const std::string text = "Kelvora cannot write to its folder " + dataFolder + ": " + reason + ".";
        KvLog(ERR, text);
        if (withWindow)
            QMessageBox::critical(nullptr, QStringLiteral("Brixol Kelvora 7"), QString::fromStdString(text));
        return 1;
    }
    // A file just written with the defaults is the running editor's own.
    if (optionFileExisted)
        KvUpgradeOptionFile(option);

    KvUndoObject::setDebugLoggerEnabled(option->boolValue("debug.logUndoObject"),
                                        option->boolValue("debug.logUndoObjectAlways"));
    KvUndoUpdater::setDebugLogEnabled(option->boolValue("debug.logUndoUpdater"));

    const int language = static_cast<int>(option->language);
    KvLoadToolkitTranslation(language);
    if (!KvLoadEditorTranslations(language)) {
        KvLog(ERR, "An error occured during loading translation resource.");
        return 1;
    }
    KvInitLocalizedStrings();
    kvfatal::prepareBareCrashBox();
    KvPartsColorAnime::setDefaultColorArgb(
        static_cast<uint32_t>(option->intValue("env.edit.partsColorDefaultColor")));

    std::unique_ptr<MainFormUnit> window;
    if (withWindow)
        window = std::make_unique<MainFormUnit>(nullptr);

    // A registry name of this user's that another user holds is not used: the editor runs
    // without it, and the user learns why no other version can be noticed.
    if (g_prevGuard->CheckResult() & KvPrevGuard::kOthersName) {
        const std::string text = "Kelvora cannot keep its record of running editors: " +
                                 g_prevGuard->RefusedName() +
                                 " belongs to another user. Kelvora runs without it, so another "
                                 "version of Kelvora that runs is not noticed.";
        KvLog(ERR, text);
        if (withWindow)
            QMessageBox::warning(window.get(), QStringLiteral("Brixol Kelvora 7"), QString::fromStdString(text));
    }
    if (g_prevGuard->CheckResult() & KvPrevGuard::kOtherVersion) {
        if (!KvAskRunBesideOtherVersion(window.get(), withWindow)) {
            KvLog(ERR, "Quit by failure due to an existing instance.");
            return 1;
        }
    }
    if (g_prevGuard->checkError()) {
        KvLog(ERR, "Quit by failure due to an existing instance.");
        return 1;
    }

    // The main window closes it once its first show is done.
    if (withWindow) {
        splash = std::make_unique<QSplashScreen>(QPixmap::fromImage(splashPicture.get()),
                                                 Qt::WindowStaysOnTopHint);
        new SplashYieldsToDialogs(splash.get());
        splash->show();
        splash->showMessage(QStringLiteral("starting"), Qt::AlignLeft, Qt::black);
    }

    // With a window the client starts once the window has painted.
    if (!withWindow)
        kvshell::logSenderInit();
    int code = 0;
    {
        KvTaskProcess tasks(&app.taskList());
        code = withWindow ? runWithWindow(app, *window, tasks, splash.get(), sharedContext.get())
                          : runWithoutWindow(app, tasks);
    }
    kvshell::logSenderExit();
    window.reset();
    KvSetMessageBoxHook(nullptr);
    if (!withWindow)
        emptyUnusedFontConfiguration();
    return code;
}
