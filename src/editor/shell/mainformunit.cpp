/*
 * Builds the main window and steers its life from start-up to exit. The constructor enters the
 * window in the global slots, then makes the form, the modules and the docks, in that order
 * because each uses the one before. The first show starts the OpenGL widget, restores the layout
 * and loads a project; a short timer then runs waiting tasks. One-shot flags keep later show,
 * paint and activation events from repeating those steps. Closing asks about unsaved files before
 * anything is stored, and the destructor gives the global slots back.
 */
#include "editor/shell/mainformunit.h"

#include "editor/commands/commandprocessor.h"
#include "editor/commands/commonshortcuts.h"
#include "editor/commands/gui.h"
#include "editor/commands/keybindcontroller.h"
#include "editor/commands/keybindeditordialog.h"
#include "editor/controllers/controller.h"
#include "editor/controllers/editorviewport.h"
#include "editor/qtsupport/menumanager.h"
#include "editor/shell/bookmarkbar.h"
#include "editor/shell/filedrop.h"
#include "editor/shell/fontcontroller.h"
#include "editor/shell/mainwindowlayout.h"
#include "editor/shell/openglcontroller.h"
#include "editor/shell/progressbar.h"
#include "editor/shell/projectqueries.h"
#include "editor/shell/shellcallpoints.h"
#include "editor/shell/taskprocess.h"
#include "editor/shell/userprofile.h"
#include "editor/undo/undobuffermanager.h"
#include "editor/usage/brixolupdate.h"
#include "editor/widgets/mainwindowhook.h"
#include "editor/widgets/messagedialog.h"
#include "editor/widgets/openglprochost.h"
#include "editor/widgets/openglprocwidget.h"
#include "foundation/log/log.h"
#include "foundation/platform/prevguard.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "model/settings/bookmarksettings.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/sound/audiocontroller.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrlQuery>

// Set at the start of the constructor and cleared at the end of the destructor, so code that may
// run without a window has to test it for null.
MainFormUnit* gMainFormUnit = nullptr;

// The OpenGL process widget's first context does the program's OpenGL set-up.
class MainFormUnit::GLHost : public IKvOpenGLProcHost {
public:
    bool initOpenGL() override { return gOpenGLController.init(); }
    bool isOpenGLInit() override { return gOpenGLController.isInit(); }
    // The host that was registered before this one; the destructor puts it back.
    IKvOpenGLProcHost* previous = nullptr;
};

// The main window answers the view controller's bookmark bar rebuilds.
class MainFormUnit::BookmarkViews : public KvEditorViewPort {
public:
    explicit BookmarkViews(MainFormUnit* window) : m_window(window) {}
    void refreshBookmark(const KvBookmarkBarSettings* settings) override
    {
        // The pointers are dropped together with the bar's items, so folder numbers from an
        // earlier rebuild must not be used again.
        m_folders.clear();
        m_window->clearBookmark();
        // Null settings leave the bar empty and disabled.
        m_window->setBookmarkEnabled(settings != nullptr);
    }
    int bookmarkAppendFolder(const std::string& title, const std::string& icon) override
    {
        KvBookmarkBarItem* folder = m_window->appendBookmarkFolder(QString::fromStdString(title));
        if (!icon.empty())
            folder->setIconId(iconOf(icon));
        m_folders.push_back(folder);
        // The returned number is an index into m_folders: the first folder after a refresh is 0,
        // the second 1. bookmarkAppend takes it back as `folder`.
        return static_cast<int>(m_folders.size()) - 1;
    }
    void bookmarkAppend(const std::string& title, const std::string& link, const std::string& hint,
                        const std::string& icon, int folder) override
    {
        // A number outside the list, such as -1, gives null and so places the bookmark directly on
        // the bar.
        KvBookmarkBarItem* in = folder >= 0 && folder < static_cast<int>(m_folders.size())
                                    ? m_folders[static_cast<size_t>(folder)]
                                    : nullptr;
        KvBookmarkBarItem* item = m_window->appendBookmark(
            QString::fromStdString(title),
            KvBookmark(QString::fromStdString(link), QUrl::TolerantMode), in);
        item->setHint(QString::fromStdString(hint));
        // Without a name the item keeps the Link icon that appendBookmark gave it.
        if (!icon.empty())
            item->setIconId(iconOf(icon));
    }
    static KvImageStore::IconId iconOf(const std::string& name)
    {
        return static_cast<KvImageStore::IconId>(
            KvImageStore::getInstance()->fromName(QString::fromStdString(name)));
    }
    // True while this object holds the view port slot. The constructor clears it when other views
    // were there first, and the destructor then leaves the slot alone.
    bool registered = true;

private:
    MainFormUnit* m_window;
    std::vector<KvBookmarkBarItem*> m_folders;
};

namespace {

// The layout carried from one run to the next: written on close and read back at start.
constexpr const char* kDefaultLayout = "default.json";
// The layout exactly as the code builds it, written by each constructor run before any saved
// layout is applied.
constexpr const char* kOriginLayout = "origin.json";

// The path of the last file-open request of the system; empty until one arrives.
QString& openedFile()
{
    // Built at the first call, so a file-open request can be stored before any window exists.
    static QString path;
    return path;
}

QString uiText(const char* id) { return qtliblayer::qtlStringResource::getTextsString(id); }

QString formText(const char* text) { return QCoreApplication::translate("MainFormUnit", text); }

// The Undo and Redo commands follow every new entry of the cross-file history.
class ModuleUndoHandler final : public KvGlobalUndoHandler {
public:
    void onBeginGrouping() override {}
    void onEndGrouping() override {}
    // Grouping needs no refresh of its own, as only a pushed entry changes what can be undone
    // here.
    void onPushed() override { gController.RefreshUndoRedoCommand(true); }
};
ModuleUndoHandler g_moduleUndoHandler;

QDate lastBootDate(const KvOption& option)
{
    // Reads the same text format that showFirst writes. Empty or unreadable text falls back to a
    // fixed valid date, so the comparison with today always has something to work on.
    const QDate date = QDate::fromString(QString::fromStdString(option.lastBootDate), Qt::TextDate);
    return date.isValid() ? date : QDate(2022, 4, 5);
}

} // namespace

const char* MainFormUnit::dockObjectName(Dock which)
{
    // Indexed by the Dock value, so the order must follow the enum. Qt finds docks in a saved
    // window state by object name, so renaming one would cut it off from layouts already stored.
    static const char* const names[DockCount] = {
        "obj_dock1", "obj_dock2", "obj_dock2_2", "obj_dock3", "obj_dock4", "obj_dock4_2",
        "obj_dock5", "obj_dock6", "obj_dock7",   "obj_dock8", "obj_dock9", "obj_dockA"};
    return names[which];
}

MainFormUnit::MainFormUnit(QWidget* parent)
    : KvMainWindow(parent), m_form(std::make_unique<Form>()), m_updater(new KvBrixolUpdate)
{
    // Entered first, since the set-up calls below may already look for the window.
    gMainFormUnit = this;
    KvSetMainWindowWidget(this);
    m_previousCommandHost = KvSetCommandHost(this);
    m_glHost = std::make_unique<GLHost>();
    m_glHost->previous = KvSetOpenGLProcHost(m_glHost.get());
    // The bookmark bar answers the view port only while no other views registered one.
    m_bookmarkViews = std::make_unique<BookmarkViews>(this);
    // The setter returns the views that were registered before. If there were any, they are put
    // back at once and this object stays out of the slot.
    if (KvEditorViewPort* other = KvSetEditorViewPort(m_bookmarkViews.get())) {
        KvSetEditorViewPort(other);
        m_bookmarkViews->registered = false;
    }

    setupForm();
    connect(m_form->actionExit, &QAction::triggered, this, &QWidget::close);

    // The notice list comes first and floats, hidden.
    QDockWidget* notices = new QDockWidget(uiText("NoticeList"), this);
    notices->hide();
    m_noticeList = new QListWidget(notices);
    notices->setWidget(m_noticeList);
    notices->setObjectName(QString::fromLatin1(dockObjectName(NoticeList)));
    notices->setFloating(true);
    // Stored by hand because this dock does not come from makeDock; createDocks expects to find it
    // when it places the notices below the instance list.
    m_docks[NoticeList] = notices;

    gFontController.init();
    KvGUI::InitCursors();
    KvCommonShortcuts::init();
    // Before the menus are built: they read their accelerator texts from the bindings.
    gKeyBindController.readSetting();
    // Makes the menu manager, the progress bar and the undo history that the following steps use.
    initModules();
    qtliblayer::menuManager->create(m_form->menubar, QStringLiteral("Main"));
    KvRecentFile::updateRecentFiles(QString());

    KvOpenGLTextureManager::instance();
    // The OpenGL set-up waits for the process widget's context: without one GLEW fails.
    m_glProc = new KvOpenGLProcWidget(this);
    // Held still until showEvent starts it at the first show.
    m_glProc->stop();

    // takeCentralWidget passes ownership to the caller, hence the delete. The layout dies with its
    // widget, so both form pointers are cleared. With no central widget the docks share the whole
    // window.
    delete takeCentralWidget();
    m_form->centralwidget = nullptr;
    m_form->horizontalLayout = nullptr;
    setDockNestingEnabled(true);
    createDocks();
    // Every slot is filled by now: the notice list above and the rest in createDocks.
    for (QDockWidget* d : m_docks)
        connect(d, &QDockWidget::dockLocationChanged, this, &MainFormUnit::dockMoved);

    m_messageDialog = new KvMessageDialog(this);

    if (gProgressBar) {
        gProgressBar->init();
        gProgressBar->setVisible(false);
        gProgressBar->setBackgroundColor(QColor(57, 57, 57));
        gProgressBar->setBarColors(QColor(78, 78, 78), QColor(146, 189, 108));
        gProgressBar->setBarWidth(64);
        gProgressBar->setBarHeight(10);
        m_form->toolBarNotifier->addWidget(gProgressBar->getBar());
    }
    // -1 means that no task timer runs; showFirst starts it.
    m_taskTimer = -1;

    // Looked up before this run writes a default layout of its own. The answer decides whether
    // showFirst maximizes the window and whether the first paint saves a layout.
    m_noSavedLayout = !KvLayoutFileExists(QString::fromLatin1(kDefaultLayout));
    // Has to come after createDocks, so that the file records the full arrangement.
    KvSaveMainWindowLayout(this, QString::fromLatin1(kOriginLayout));

    KvAnimeController::instance()->stop();
    gController.SetCurrentProject(nullptr, false);
    KeyBindEditorDialog::createInstance(this);
    KeyBindEditorDialog::getInstance()->Restore();
    KvPrevGuard::getInstance()->SetHandle(this);
    setAcceptDrops(true);
}

void MainFormUnit::setupForm()
{
    Form& f = *m_form;
    // A name given from outside is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainFormUnit"));
    resize(1280, 720);
    setWindowTitle(QStringLiteral("MainFormUnit"));
    f.actionExit = new QAction(this);
    f.actionExit->setObjectName(QStringLiteral("actionExit"));
    f.centralwidget = new QWidget(this);
    f.centralwidget->setObjectName(QStringLiteral("centralwidget"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(f.centralwidget->sizePolicy().hasHeightForWidth());
    f.centralwidget->setSizePolicy(policy);
    f.horizontalLayout = new QHBoxLayout(f.centralwidget);
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    setCentralWidget(f.centralwidget);
    f.menubar = new QMenuBar(this);
    f.menubar->setObjectName(QStringLiteral("menubar"));
    f.menubar->setGeometry(0, 0, 1280, 20);
    f.menubar->setBaseSize(0, 12);
    setMenuBar(f.menubar);
    f.statusbar = new QStatusBar(this);
    f.statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(f.statusbar);

    // The object name is set before the bar joins the window, as Qt identifies tool bars by it
    // when it stores a window state.
    auto makeBar = [this](const char* name, Qt::ToolBarAreas allowed, Qt::ToolBarArea area) {
        QToolBar* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setAllowedAreas(allowed);
        addToolBar(area, bar);
        return bar;
    };
    const Qt::ToolBarAreas topBottom = Qt::TopToolBarArea | Qt::BottomToolBarArea;
    f.toolBar = makeBar("toolBar", Qt::AllToolBarAreas, Qt::TopToolBarArea);
    f.toolBarNotifier = makeBar("toolBarNotifier", topBottom, Qt::BottomToolBarArea);
    // The bookmark bar is a class of its own, so makeBar cannot build it. The member and the
    // form's toolBarBookmark point to the same object.
    m_bookmarkBar = new KvBookmarkBar(this);
    m_bookmarkBar->setObjectName(QStringLiteral("toolBarBookmark"));
    addToolBar(Qt::TopToolBarArea, m_bookmarkBar);
    f.toolBarBookmark = m_bookmarkBar;
    connect(m_bookmarkBar, &KvBookmarkBar::receivedBookmark, this, &MainFormUnit::onReceivedBookmark);
    // The button for adding a folder shows only an icon and a hint, so its title is emptied.
    KvBookmarkBarItem* addFolder = m_bookmarkBar->getItemButtonAddFolder();
    addFolder->setTitle(QString());
    addFolder->setHint(uiText("BookmarkAddFolder"));
    addFolder->setIconId(KvImageStore::AddFolder);
    f.toolBarSnippet = makeBar("toolBarSnippet", topBottom, Qt::TopToolBarArea);
    // Added last, which puts the logo behind the other bars at the top. It cannot be moved or
    // floated, and it is added again after a layout is restored to regain that place.
    f.toolBarLogo = makeBar("toolBarLogo", Qt::TopToolBarArea, Qt::TopToolBarArea);
    f.toolBarLogo->setMovable(false);
    f.toolBarLogo->setFloatable(false);

    f.actionExit->setText(formText("Exit"));
    f.toolBar->setWindowTitle(formText("toolBar"));
    f.toolBarNotifier->setWindowTitle(formText("Notifier"));
    f.toolBarBookmark->setWindowTitle(formText("toolBarBookmark"));
    f.toolBarSnippet->setWindowTitle(formText("toolBarSnippet"));
    f.toolBarLogo->setWindowTitle(formText("toolBarLogo"));
}

void MainFormUnit::initModules()
{
    qtliblayer::createMenuManager();
    KvUndoBufferManager::initManager();
    qtliblayer::createCommandProcessor();
    KvGUI::Initialize();
    // Start-up has made the history already; a window built alone makes its own.
    if (!gUndoBuffer)
        new KvGlobalUndoBuffer(0);
    // From here on each pushed history entry refreshes the Undo and Redo commands. The handler has
    // static storage and therefore outlives the window.
    gUndoBuffer->addHandler(&g_moduleUndoHandler);
    KvProgressBar::instance();

    // Created before the cache size is set below and before playback events can reach it.
    KvAudioController::create();
    const int cacheSize = KvOption::getInstance()->intValue("env.other.soundFileDataCacheSize");
    KvLog(INF, "audioDataCasheSize: %d", cacheSize);
    KvAudioController::setDataCacheSize(cacheSize);
    // The destructor turns the index of a token back into its event type, so this order must match
    // the values of the enum.
    const KvAnimeController::EventType events[] = {KvAnimeController::Play, KvAnimeController::Stop,
                                                   KvAnimeController::Wrap};
    for (size_t i = 0; i < m_playbackTokens.size(); ++i)
        m_playbackTokens[i] = KvAnimeController::instance()->addNotifier(
            events[i],
            [](KvAnimeController*, void*) {
                // The same reaction serves all three events, so a wrap also cuts sound left over
                // from the previous pass.
                KvAudioController::stopSound();
                KvAudioController::animeStartInit();
            },
            nullptr);
}

QDockWidget* MainFormUnit::makeDock(Dock which, const char* titleId)
{
    QDockWidget* d = new QDockWidget(uiText(titleId), this);
    // The view of this dock is not in the build: an empty panel keeps its place.
    QWidget* content = new QWidget(d);
    // For example, the content of obj_dock1 is named obj_dock1_content.
    content->setObjectName(QString::fromLatin1(dockObjectName(which)) + QStringLiteral("_content"));
    // A plain QWidget takes no focus by default. With this policy a click or Tab can enter the
    // panel, which is how processFocusChange learns which dock is in use.
    content->setFocusPolicy(Qt::StrongFocus);
    d->setWidget(content);
    d->setObjectName(QString::fromLatin1(dockObjectName(which)));
    m_docks[which] = d;
    return d;
}

void MainFormUnit::createDocks()
{
    // The order of the calls shapes the window: each split divides the space of a dock placed
    // earlier, so moving one line changes the result of those after it.
    QDockWidget* project = makeDock(ProjectTree, "SourceList");
    addDockWidget(Qt::LeftDockWidgetArea, project);
    QDockWidget* partTree = makeDock(PartTree, "PartTree");
    splitDockWidget(project, partTree, Qt::Horizontal);
    // Hidden, yet still the anchor for several splits below.
    partTree->hide();
    QDockWidget* templates = makeDock(Templates, "Tmplate");
    splitDockWidget(partTree, templates, Qt::Horizontal);
    templates->hide();
    QDockWidget* attribute = makeDock(Attribute, "Attribute");
    splitDockWidget(partTree, attribute, Qt::Horizontal);
    QDockWidget* timeLine = makeDock(TimeLine, "FrameControl");
    splitDockWidget(partTree, timeLine, Qt::Vertical);
    QDockWidget* cellMap = makeDock(CellMap, "SourceObject");
    splitDockWidget(partTree, cellMap, Qt::Horizontal);
    QDockWidget* curve = makeDock(CurveEditor, "CurveEditorCaption");
    tabifyDockWidget(timeLine, curve);
    // Raised so that the time line, not the curve editor tabbed with it, is the page in front.
    timeLine->raise();
    QDockWidget* layout = makeDock(LayoutCanvas, "Layout");
    tabifyDockWidget(cellMap, layout);
    // Here the dock added second comes to the front, unlike in the other tab groups.
    layout->raise();
    QDockWidget* cellList = makeDock(CellList, "ObjectList");
    splitDockWidget(project, cellList, Qt::Vertical);
    QDockWidget* instances = makeDock(InstanceList, "InstanceList");
    tabifyDockWidget(cellList, instances);
    cellList->raise();
    QDockWidget* info = makeDock(LayoutInfo, "LayoutInfo");
    tabifyDockWidget(attribute, info);
    attribute->raise();
    // Uses the notice list made in the constructor; it gets its place in the arrangement but stays
    // hidden.
    splitDockWidget(instances, m_docks[NoticeList], Qt::Vertical);
    m_docks[NoticeList]->hide();
}

MainFormUnit::~MainFormUnit()
{
    // Exchanging first means the member is already null while the object is being destroyed. The
    // same pattern is used for the other owned pointers below.
    delete std::exchange(m_updater, nullptr);
    KeyBindEditorDialog::destroyInstance();
    // Still running only if the window goes away before the first tick.
    if (m_taskTimer != -1) {
        killTimer(m_taskTimer);
        m_taskTimer = -1;
    }
    gOpenGLController.terminate();
    qtliblayer::destroyMenuManager();
    KvProgressBar::destroy();
    // Unregistered because the notifiers call the audio controller, which is destroyed right
    // after.
    for (size_t i = 0; i < m_playbackTokens.size(); ++i)
        KvAnimeController::instance()->removeNotifier(
            static_cast<KvAnimeController::EventType>(i), m_playbackTokens[i]);
    KvAudioController::destroy();
    KvUndoBufferManager::destroyManager();
    // A deleted QObject leaves its parent's child list, so the base class destructor does not
    // delete the docks a second time.
    for (QDockWidget*& d : m_docks)
        delete std::exchange(d, nullptr);
    delete std::exchange(m_messageDialog, nullptr);
    m_form.reset();
    delete std::exchange(m_glProc, nullptr);
    KvOpenGLTextureManager::destroy();
    // The slot is handed back while m_glHost still exists; as a member it is destroyed only after
    // this body ends.
    KvSetOpenGLProcHost(m_glHost->previous);
    if (m_bookmarkViews->registered)
        KvSetEditorViewPort(nullptr);
    KvSetCommandHost(m_previousCommandHost);
    // Cleared only if the slot still names this window; another window entered since then is left
    // in place.
    if (KvGetMainWindowWidget() == this)
        KvSetMainWindowWidget(nullptr);
    KvPrevGuard::getInstance()->SetHandle(nullptr);
    gMainFormUnit = nullptr;
}

void MainFormUnit::showFirst()
{
    const QDate today = QDate::currentDate();
    KvOption* option = KvOption::getInstance();
    // Must be read before the line below overwrites the stored date. The flag is used later, in
    // closeSplash.
    if (lastBootDate(*option) != today)
        m_newDay = true;
    option->lastBootDate = today.toString(Qt::TextDate).toStdString();
    // Turns the undecided state into a definite "false"; a value already chosen is not touched.
    if (option->strValue("env.other.renderKVWaterMark") == "undefined")
        option->setValue("env.other.renderKVWaterMark", "false");
    setWindowTitle(QStringLiteral("Brixol Kelvora 7"));
    // With no stored layout there is no size to return to, so the first run fills the screen.
    if (m_noSavedLayout)
        showMaximized();
    else
        show();
    // Fires about 50 ms later, once the event loop is running; timerEvent stops it at its first
    // tick, so the tasks run once.
    m_taskTimer = startTimer(50, Qt::CoarseTimer);
    // Read in closeEvent to add up the running time.
    m_runTimer.start();
}

void MainFormUnit::showEvent(QShowEvent* event)
{
    KvMainWindow::showEvent(event);
    // Qt sends show events again, for instance after the window was hidden, and the start-up work
    // must not repeat.
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    m_glProc->start();
    if (!m_noSavedLayout) {
        KvRestoreMainWindowLayout(this, QString::fromLatin1(kDefaultLayout));
        // Adding a bar that is already in the window moves it, so the logo returns to its place
        // after the restored layout.
        addToolBar(Qt::TopToolBarArea, m_form->toolBarLogo);
    }
    loadProject();
}

void MainFormUnit::loadProject()
{
    // Without a file to open, the splash stays for three seconds; with one, it closes as soon as
    // the event loop gets control after the project command.
    int delay = 3000;
    if (!m_openProjectIgnored) {
        QStringList arguments = QCoreApplication::arguments();
        // The first argument is the program itself. With only that one, a path from the system is
        // appended and becomes argument 1; a path on the command line takes precedence.
        if (arguments.size() < 2 && !openedFile().isEmpty())
            arguments.append(openedFile());
        if (arguments.size() >= 2) {
            kvshell::executeCommand(QStringLiteral("OpenProject"), this, arguments.at(1));
            delay = 0;
        }
    }
    QTimer::singleShot(delay, this, &MainFormUnit::closeSplash);
}

void MainFormUnit::closeSplash()
{
    if (m_splash)
        m_splash->close();
    // Daily work waits until the splash is gone, so it does not hold up start-up.
    if (m_newDay) {
        kvshell::sendEnvironmentLog();
        if (m_updater)
            m_updater->BootBrixolUpdate();
    }
}

void MainFormUnit::paintEvent(QPaintEvent*)
{
    if (!m_firstPaintPending)
        return;
    m_firstPaintPending = false;
    // Only a run that found no stored layout writes one here, now that the window has its real
    // size. A minimized window is left out because its size would be of no use.
    if (m_noSavedLayout && !isMinimized())
        KvSaveMainWindowLayout(this, QString::fromLatin1(kDefaultLayout));
    // The automatic backup is not in this build; its settings are read when it is.
    KvLog(INF, "Started auto backup task.");
}

bool MainFormUnit::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_firstActivationPending) {
        m_firstActivationPending = false;
        KvRestoreMainWindowLayout(this, QString::fromLatin1(kDefaultLayout));
        // A floating dock above the upper screen edge would have its title bar out of reach. One
        // at a top of -40 is moved to 0 and keeps its horizontal position.
        for (QDockWidget* d : findChildren<QDockWidget*>()) {
            if (d->isFloating() && d->geometry().top() < 0)
                d->move(d->x(), 0);
        }
        addToolBar(Qt::TopToolBarArea, m_form->toolBarLogo);
    }
    // The event still goes to the base class, as activation needs its normal handling too.
    return KvMainWindow::event(event);
}

bool MainFormUnit::eventFilter(QObject*, QEvent*) { return false; }

void MainFormUnit::timerEvent(QTimerEvent* event)
{
    // The second test matters after the timer was stopped, when -1 must not count as a match.
    if (event->timerId() != m_taskTimer || m_taskTimer == -1)
        return;
    // Stopped before the tasks run: if they spin an event loop of their own, no second tick can
    // come in.
    killTimer(m_taskTimer);
    m_taskTimer = -1;
    if (!m_tasks)
        return;
    KvLog(INF, "Running tasks in GUI mode.");
    // The member is emptied before execute begins, so the same tasks cannot be started twice. Any
    // result other than 0 is logged as an error.
    m_taskResult = std::exchange(m_tasks, nullptr)->execute();
    if (m_taskResult != 0)
        KvLog(ERR, "An error occured. return code:%d", m_taskResult);
    KvLog(INF, "Done.\n");
}

void MainFormUnit::addRunningMinutes(qint64 elapsedMs)
{
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson& root = profile->root();
    pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    // Whole minutes only: 150000 ms count as 2, and a run of under a minute adds 0.
    const qint64 minutes = elapsedMs / 60000;
    const int total = pjson::getChildInt(boot, "totalRunningTime", 0);
    pjson::setChildInt(boot, "totalRunningTime", total + static_cast<int>(minutes));
    // Puts the changed object back under the root, so that the save below includes it.
    pjson::setChild(root, "boot", boot);
    profile->save();
}

void MainFormUnit::closeEvent(QCloseEvent* event)
{
    // Asked before anything else, so a refusal leaves project, layout and playback as they were.
    if (!KvQuerySaveFiles("Message_QuerySaveAllFiles")) {
        event->ignore();
        return;
    }
    // Saved while the docks are still in place; the destructor deletes them later.
    KvSaveMainWindowLayout(this, QString::fromLatin1(kDefaultLayout));
    KvAnimeController::instance()->stop();
    gController.SetCurrentProject(nullptr, false);
    KvOption::getInstance()->saveToFile(KvFileObject::s_defaultFilePath,
                                        KvFileObject::s_defaultFileIoOption, true);
    // The timer is valid only once showFirst has run; a window closed without it adds no time.
    addRunningMinutes(m_runTimer.isValid() ? m_runTimer.elapsed() : 0);
    event->accept();
}

void MainFormUnit::setOpenedFile(const QString& path) { openedFile() = path; }

bool MainFormUnit::onAppFileOpen(QFileOpenEvent* event)
{
    openedFile() = event->file();
    // Before the first show the path is merely stored, and showEvent loads it. Afterwards nothing
    // else would pick it up, so loading starts here.
    if (gMainFormUnit && !gMainFormUnit->m_firstShowPending)
        gMainFormUnit->loadProject();
    event->accept();
    return true;
}

void MainFormUnit::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Data without URLs becomes an empty list, so the decision is left to one function, which is
    // also told whether a project is open.
    const QList<QUrl> urls = data && data->hasUrls() ? data->urls() : QList<QUrl>();
    if (KvAcceptsFileDrag(urls, gController.getProject() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainFormUnit::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const std::vector<std::string> files =
        KvRecognisedDroppedFiles(data && data->hasUrls() ? data->urls() : QList<QUrl>());
    KvDropFiles(files, true);
    // The drop is accepted only if at least one file was recognised; otherwise the event keeps its
    // state.
    if (!files.empty())
        event->acceptProposedAction();
}

void MainFormUnit::dockMoved(Qt::DockWidgetArea) {}

void MainFormUnit::processFocusChange(QWidget*, QWidget* now)
{
    // Climbs from the focused widget to the dock around it. If focus is lost or goes to a menu or
    // tool bar, no dock is found and the last one stays remembered, so commands still know where
    // the user was working.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (auto* d = qobject_cast<QDockWidget*>(w)) {
            // A dock that neither belongs directly to this window nor floats is passed over, and
            // the climb goes on.
            if (d->parentWidget() == this || d->isFloating()) {
                m_lastFocusedDock = d;
                return;
            }
        }
    }
}

KvActiveDock MainFormUnit::activeDock()
{
    // Docks not named below, and the time before any dock had focus, give the default answer.
    KvActiveDock answer;
    if (m_lastFocusedDock == m_docks[TimeLine])
        answer.dock = KvCommandDock::timeLine;
    else if (m_lastFocusedDock == m_docks[LayoutCanvas])
        answer.dock = KvCommandDock::layout;
    else if (m_lastFocusedDock == m_docks[CurveEditor])
        answer.dock = KvCommandDock::curveEditor;
    else if (m_lastFocusedDock == m_docks[ProjectTree])
        answer.dock = KvCommandDock::projectTree;
    else if (m_lastFocusedDock == m_docks[CellList])
        answer.dock = KvCommandDock::cellList;
    return answer;
}

// ---- bookmarks

void MainFormUnit::setBookmarkEnabled(bool enabled) { m_bookmarkBar->setEnabled(enabled); }

void MainFormUnit::clearBookmark() { m_bookmarkBar->clearBookmarkItem(); }

KvBookmarkBarItem* MainFormUnit::appendBookmark(const QString& title, const KvBookmark& bookmark,
                                                KvBookmarkBarItem* folder)
{
    KvBookmarkBarItem* item = m_bookmarkBar->addBookmarkItem();
    item->setTitle(title);
    item->setIconId(KvImageStore::Link);
    item->setBookmark(bookmark);
    // The bar makes each item on itself, so one meant for a folder is taken off the bar and then
    // added to the folder.
    if (folder) {
        m_bookmarkBar->removeItem(item);
        folder->addFoldItem(item);
    }
    return item;
}

KvBookmarkBarItem* MainFormUnit::appendBookmarkFolder(const QString& title)
{
    KvBookmarkBarItem* folder = m_bookmarkBar->addBookmarkFolderItem();
    folder->setTitle(title);
    folder->setIconId(KvImageStore::Folder);
    return folder;
}

void MainFormUnit::moveBookmarkItemNextCurrent(KvBookmarkBarItem* item)
{
    m_bookmarkBar->toNextCurrent(item);
}

bool MainFormUnit::editBookmark() { return m_bookmarkBar->editBookmarkItem(); }

void MainFormUnit::deleteBookmark() { m_bookmarkBar->deleteBookmarkItem(); }

namespace {

KvBookmarkSettings bookmarkRecord(const KvBookmarkBarItem* item)
{
    KvBookmarkSettings record;
    record.fold = item->isFolder();
    record.title = item->getTitle().toStdString();
    record.hint = item->getHint().toStdString();
    // Stored by name, which BookmarkViews::iconOf turns back into an id when the bar is rebuilt.
    record.icon = KvImageStore::getInstance()->toName(item->getIconId()).toStdString();
    // A folder has no target, so its link stays empty.
    if (!item->isFolder())
        record.link = item->getBookmark().toString().toStdString();
    return record;
}

} // namespace

void MainFormUnit::toBookmarkBarSettings(KvBookmarkBarSettings* settings) const
{
    if (!settings)
        return;
    // The list is rebuilt from the bar in full, and nothing from earlier contents remains.
    settings->clear();
    QList<KvBookmarkBarItem*> items;
    m_bookmarkBar->getBookmarkItems(items);
    for (const KvBookmarkBarItem* item : std::as_const(items)) {
        KvBookmarkSettings record = bookmarkRecord(item);
        if (item->isFolder()) {
            // Settings go two levels deep: the bar's own items, and the bookmarks within a folder.
            // A folder inside a folder is not recorded.
            QList<KvBookmarkBarItem*> children;
            item->getFoldItems(children);
            for (const KvBookmarkBarItem* child : std::as_const(children))
                if (!child->isFolder())
                    record.folds.push_back(bookmarkRecord(child));
        }
        // Moved only after the children were added, as the record is empty afterwards.
        settings->push_back(std::move(record));
    }
}

void MainFormUnit::onReceivedBookmark(const KvBookmark& bookmark)
{
    KvProject* project = gController.getProject();
    KvAnimePack* pack = nullptr;
    KvAnimation* animation = nullptr;
    KvCellMap* cellMap = nullptr;
    KvCell* cell = nullptr;
    KvPart* part = nullptr;
    // -1 means that the link names no time, so the current one is kept.
    int frame = -1;
    // Parameters are read from left to right and build on each other: "a" needs an earlier "ap",
    // "c" an earlier "cm", and "p" an earlier "a". In "ap=X&a=Y&p=Z" all three can be found.
    // Values arrive fully decoded, so they compare with plain names; unknown keys are ignored.
    for (const auto& [key, value] : QUrlQuery(bookmark).queryItems(QUrl::FullyDecoded)) {
        const std::string v = value.toStdString();
        if (key == QLatin1String("ap")) {
            // A name that is not found leaves the earlier result in place, and the rest of the
            // link is still followed.
            if (project)
                if (auto* found = dynamic_cast<KvAnimePack*>(project->getAnimePackByName(v)))
                    pack = found;
        } else if (key == QLatin1String("a")) {
            if (pack)
                if (KvAnimation* found = pack->anime(v))
                    animation = found;
        } else if (key == QLatin1String("cm")) {
            if (project)
                if (KvCellMap* found = project->getCellMapByName(v))
                    cellMap = found;
        } else if (key == QLatin1String("c")) {
            if (cellMap)
                if (KvCell* found = cellMap->findCellByName(v))
                    cell = found;
        } else if (key == QLatin1String("p")) {
            if (animation && animation->pack() && animation->pack()->model())
                if (KvPart* found = animation->pack()->model()->findPart(v))
                    part = found;
        } else if (key == QLatin1String("t")) {
            bool ok = false;
            const int n = value.toInt(&ok, 10);
            // Text that is no number counts as frame 0, while a negative number such as -5 is kept
            // and then fails the test at the end, so the time does not change.
            frame = ok ? n : 0;
        }
    }
    // Selection starts once the whole link is read. The animation comes before its part, the cell
    // map before its cell, and the time last.
    if (animation)
        gController.SetCurrentAnimation(animation);
    if (cellMap)
        gController.SetCurrentCellMap(cellMap, true);
    if (cell)
        gController.SetCurrentCell(cell, true, true, true);
    if (part)
        gController.SetCurrentPart(part, -1, true);
    if (frame >= 0)
        gController.SetCurrentTime(frame);
}
