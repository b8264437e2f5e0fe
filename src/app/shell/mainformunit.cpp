#include "app/shell/mainformunit.h"
#include "foundation/qtsupport/resourceloader.h"
#include "gui/qtsupport/resourceicon.h"

#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "gui/commands/commonshortcuts.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "views/keybindings/keybindeditordialog.h"
#include "app/preview/previewdialog.h"
#include "app/preview/snippetdialog.h"
#include "views/timeline/modelframecontrolholder.h"
#include "views/valuedialogs/attreditdialog.h"
#include "views/valuedialogs/editattrpriodialog.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/curveeditergadget.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "gui/commands/uitexts.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/preferences/backup.h"
#include "edit/preview/previewmanager.h"
#include "edit/preview/snippetmanager.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/qtsupport/menumanager.h"
#include "app/shell/bookmarkbar.h"
#include "app/shell/bookmarklinks.h"
#include "app/shell/projectchoosers.h"
#include "app/profile/usabilityenquete.h"
#include "app/preview/previewmenu.h"
#include "app/shell/filedrop.h"
#include "app/shell/layoutmenus.h"
#include "gui/shell/fontcontroller.h"
#include "app/shell/mainwindowstate.h"
#include "app/support/openglcontroller.h"
#include "views/attributes/attributewidget.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/canvas/layoutgadget.h"
#include "views/canvas/layoutinfogadget.h"
#include "views/panels/projectlistwidget.h"
#include "gui/qtsupport/imagestore.h"
#include "views/panels/instancelistwidget.h"
#include "edit/templates/tmplatecontainer.h"
#include "views/templates/tmplatecontainerview.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "views/panels/noticelistwidget.h"
#include "gui/widgets/noticelistwidget.h"
#include "model/anim/bookmark.h"
#include "views/panels/parttreewidget.h"
#include "gui/widgets/notifierwidget.h"
#include "gui/shell/progressbar.h"
#include "app/shell/projectqueries.h"
#include "app/shell/shellcallpoints.h"
#include "app/shell/tasks/taskprocess.h"
#include "app/profile/userprofile.h"
#include "edit/undo/undobuffermanager.h"
#include "app/usage/brixolupdate.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/messagedialog.h"
#include "model/message/messagedisplay.h"
#include "gui/widgets/openglprochost.h"
#include "gui/widgets/openglprocwidget.h"
#include "gui/widgets/popupplacement.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "model/message/message.h"
#include "foundation/platform/prevguard.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/anim/animation.h"
#include "model/effect/effectelement.h"
#include "model/project/project.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/sound/audiocontroller.h"
#include "playback/state/drawcallstats.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

MainFormUnit* gMainFormUnit = nullptr;

// The OpenGL process widget's first context does the program's OpenGL set-up.
class MainFormUnit::GLHost : public IKvOpenGLProcHost {
public:
    bool initOpenGL() override { return gOpenGLController.init(); }
    bool isOpenGLInit() override { return gOpenGLController.isInit(); }
    IKvOpenGLProcHost* previous = nullptr;
};

// The message box's place until it is made: the first question makes it and goes to it.
class MainFormUnit::MessageBoxStandIn : public KvMessageBoxHook {
public:
    int Open(KvMsgDlgType type, const std::string& caption, const std::string& text,
             unsigned int buttons, KvMsgDlgBtn defaultButton,
             const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
             QWidget* owner) override
    {
        KvMessageDialog* box = messageDialog();
        return box ? box->Open(type, caption, text, buttons, defaultButton, labels, handler, owner)
                   : KvQueryResult_Cancel;
    }
};


namespace {
// The show polishes the panels, which changes the docks' limits, and a window manager's
// maximised size rewraps the tool bars; the layouts hear of it by posted requests that a dock
// answers by posting the window's. Answered when the window's first exposure comes, before it
// is painted, the first frame is the laid-out window and not one laid out again on the screen
// after it.
class LaidOutBeforeFirstExposure final : public QObject {
public:
    explicit LaidOutBeforeFirstExposure(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            for (int round = 0; round < 8; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            deleteLater();
        }
        return false;
    }
};

// The attribute panel shows names of objects it refers to (an effect part's effect file).
void attributePanelHearsRename(KvObject* object, const std::string&)
{
    if (AttributeFloating && object)
        AttributeFloating->OnObjectRenamed(object, object->name());
}

constexpr const char* kDefaultLayout = "default.json";
constexpr const char* kOriginLayout = "origin.json";
// The default arrangement's three columns, each of docks over one another or tabbed.
constexpr MainFormUnit::Dock kLeftColumn[] = {MainFormUnit::ProjectTree, MainFormUnit::CellList,
                                              MainFormUnit::InstanceList};
constexpr MainFormUnit::Dock kMiddleColumn[] = {MainFormUnit::LayoutCanvas, MainFormUnit::CellMap,
                                                MainFormUnit::TimeLine, MainFormUnit::CurveEditor};
constexpr MainFormUnit::Dock kRightColumn[] = {MainFormUnit::Attribute, MainFormUnit::LayoutInfo};

// The path of the last file-open request of the system; empty until one arrives.
QString& openedFile()
{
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
    void onPushed() override { gController.RefreshUndoRedoCommand(true); }
};
ModuleUndoHandler g_moduleUndoHandler;

void doCommand(const char* name)
{
    qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, QString::fromLatin1(name),
                                                             QString());
}

QDate lastBootDate(const KvOption& option)
{
    const QDate date = QDate::fromString(QString::fromStdString(option.lastBootDate), Qt::TextDate);
    return date.isValid() ? date : QDate(2022, 4, 5);
}

} // namespace

const char* MainFormUnit::dockObjectName(Dock which)
{
    static const char* const names[DockCount] = {
        "obj_dock1", "obj_dock2", "obj_dock2_2", "obj_dock3", "obj_dock4", "obj_dock4_2",
        "obj_dock5", "obj_dock6", "obj_dock7",   "obj_dock8", "obj_dock9", "obj_dockA"};
    return names[which];
}


MainFormUnit::MainFormUnit(QWidget* parent)
    : KvMainWindow(parent), m_form(std::make_unique<Form>()), m_updater(new KvBrixolUpdate)
{
    gMainFormUnit = this;
    // Made, the box registers itself in the stand-in's place.
    m_messageDialog.declare([this] { return new KvMessageDialog(this); });
    InitializeEffectFuncFactory();
    ModelFrameControlHolder::create();
    KvSetMainWindowWidget(this);
    m_previousCommandHost = KvSetCommandHost(this);
    m_projectChoosers = std::make_unique<KvProjectChoosers>();
    m_glHost = std::make_unique<GLHost>();
    m_glHost->previous = KvSetOpenGLProcHost(m_glHost.get());
    m_bookmarkViews = std::make_unique<KvBookmarkBarViews>(this);
    // The icons load in the background while the window is built; it waits for them below.
    KvImageStore::getInstance()->initialize();

    setupForm();
    connect(m_form->actionExit, &QAction::triggered, this, &QWidget::close);

    // The notice list comes first and floats, hidden.
    QDockWidget* notices = new QDockWidget(uiText("NoticeList"), this);
    notices->hide();
    m_noticeList = new NoticeListWidget(notices);
    notices->setWidget(m_noticeList);
    connect(m_noticeList->listWidget(), &QListWidget::itemDoubleClicked, this,
            &MainFormUnit::onNoticeListBox_itemDoubleClicked);
    notices->setObjectName(QString::fromLatin1(dockObjectName(NoticeList)));
    notices->setFloating(true);
    m_docks[NoticeList] = notices;
    // The notifier shows the newest notice in its tool bar and fills the list from the log.
    m_notifier = new KvNotifierWidget(this, m_noticeList);
    m_form->toolBarNotifier->addWidget(m_notifier);
    m_notifier->SetLogCaptureEnable(true);
    m_notifier->SetRectangleStrokeColor(QColor(Qt::gray));
    m_notifier->SetRectangleFillColor(QColor(0x39, 0x39, 0x39));
    m_notifier->SetLabelColor(Qt::white);
    m_notifier->SetDialogLabelColor(Qt::white);
    m_notifier->SetLinkLabelColor(QColor(0x87, 0xce, 0xfa));
    m_notifier->SetOnLinkLabelClick(nullptr);
    m_notifier->SetButtonHint(uiText("NoticeListDialogTitle").toStdString());
    m_notifier->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    gFontController.init();
    KvGUI::InitCursors();
    KvCommonShortcuts::init();
    // Before the menus are built: they read their accelerator texts from the bindings.
    gKeyBindController.readSetting();
    initModules();
    createToolBar();

    KvOpenGLTextureManager::instance();

    delete takeCentralWidget();
    m_form->centralwidget = nullptr;
    m_form->horizontalLayout = nullptr;
    setDockNestingEnabled(true);
    createDocks();
    // The notice list floats in the middle of the screen until moved, not at the corner over the
    // menu bar: the layouts saved before its first show keep that place.
    KvPopupPlacement::placeCentred(m_docks[NoticeList], KvPopupPlacement::screenRegion(this));
    gController.renameCallbacks().push_back(&attributePanelHearsRename);
    // A key no pane claims runs its global binding wherever the window or a dock has the focus.
    gKeyBindController.addHandler(this, QString());
    for (QDockWidget* d : m_docks) {
        connect(d, &QDockWidget::dockLocationChanged, this, &MainFormUnit::dockMoved);
        gKeyBindController.addHandler(d, QString());
    }
    // The template library lives in the user's folder; its first save makes the folder.
    KvTmplateContainer* templates = gController.tmplateContainer();
    templates->setDir(QString::fromStdString(
        KvPath::combine(KvGetUserBaseDirectory(), "plugins/templates")));
    templates->loadAll();

    // The message box is made when first asked for, else after the first paint.
    m_messageBoxStandIn = std::make_unique<MessageBoxStandIn>();
    KvSetMessageBoxHook(m_messageBoxStandIn.get());
    for (KvAttributeKind kind : kAttrEditDialogKinds)
        gAttrEditDialogController.declareDialog(kind, this);

    if (gProgressBar) {
        gProgressBar->init();
        gProgressBar->setVisible(false);
        gProgressBar->setBackgroundColor(QColor(57, 57, 57));
        gProgressBar->setBarColors(QColor(78, 78, 78), QColor(146, 189, 108));
        gProgressBar->setBarWidth(64);
        gProgressBar->setBarHeight(10);
        m_form->toolBarNotifier->addWidget(gProgressBar->getBar());
    }
    m_taskTimer = -1;

    QtlWindowStateFile* layouts = QtlWindowStateFile::getInstance();
    m_noSavedLayout = !layouts->isExistLayoutFile(QString::fromLatin1(kDefaultLayout));
    if (!m_noSavedLayout)
        m_restoreSavedLayout.arm([this] {
            QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
            if (states->restoreFromJson(QString::fromLatin1(kDefaultLayout), this)) {
                m_restoredEntry = states->readEntry(states->getWindowState(this)->getName());
                m_restoredAt = QRect(pos(), size());
            }
            logoBarToTheEnd_();
        });
    m_firstShow.arm([this] { firstShow_(); });
    m_firstActivation.arm([this] { firstActivation_(); });
    m_closeSplash.arm([this] { closeSplash_(); });
    layouts->addWindowState(new MainWindowState(this));
    layouts->saveToJson(QString::fromLatin1(kOriginLayout), -1);

    // The icon catalogue goes on loading behind the first paint (finishStartUp_); until then
    // its icons show their placeholders.

    KvAnimeController::instance()->stop();
    gController.SetCurrentProject(nullptr, false);
    SnippetDialog* snippets = SnippetDialog::createInstance(this);
    snippets->setToolBar(m_form->toolBarSnippet);
    snippets->reload();
    makeWindowsShownIn(QString::fromLatin1(kDefaultLayout));
    KvGUI::SetCommandChecked("PreviewToggleLoop", true);
    snippets->Restore();
    KvPrevGuard::getInstance()->SetHandle(this);
    setAcceptDrops(true);
}

KvMessageDialog* MainFormUnit::messageDialog()
{
    MainFormUnit* window = gMainFormUnit;
    return window ? window->m_messageDialog.get() : gMessageDialog;
}

TmplateContainerView* MainFormUnit::templateView()
{
    if (!TmplateContainerView::m_pForm)
        panel(Templates);
    return TmplateContainerView::m_pForm;
}

void MainFormUnit::makeWindowsShownIn(const QString& layout)
{
    // The key-binding editor and the preview are made on first use, except when the layout
    // shows them: then they are made now, so that restoring it shows them.
    QtlWindowStateFile* layouts = QtlWindowStateFile::getInstance();
    const auto shown = [&](const char* name) {
        return layouts->savedEntry(layout, QString::fromLatin1(name))
            .value(QStringLiteral("isShow"))
            .toBool(false);
    };
    if (shown("KvKeyBindEditor"))
        KeyBindEditorDialog::getInstance();
    if (PreviewDialog::existsInstance())
        return;
    if (shown("KvPreview")) {
        PreviewDialog::getInstance();
        return;
    }
    // Its menu's checks tell the saved flips while it is not made.
    const QJsonObject preview = layouts->savedEntry(layout, QStringLiteral("KvPreview"));
    KvGUI::SetCommandChecked("PreviewFlipHorz", preview.value(QStringLiteral("flipHorz")).toBool(false));
    KvGUI::SetCommandChecked("PreviewFlipVert", preview.value(QStringLiteral("flipVert")).toBool(false));
}

void MainFormUnit::setupForm()
{
    Form& f = *m_form;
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
    m_bookmarkBar = new KvBookmarkBar(this);
    m_bookmarkBar->setObjectName(QStringLiteral("toolBarBookmark"));
    addToolBar(Qt::TopToolBarArea, m_bookmarkBar);
    f.toolBarBookmark = m_bookmarkBar;
    connect(m_bookmarkBar, &KvBookmarkBar::receivedBookmark, this, &KvGoToBookmark);
    KvBookmarkBarItem* addFolder = m_bookmarkBar->getItemButtonAddFolder();
    addFolder->setTitle(QString());
    addFolder->setHint(uiText("BookmarkAddFolder"));
    addFolder->setIconId(KvImageStore::AddFolder);
    f.toolBarSnippet = makeBar("toolBarSnippet", topBottom, Qt::TopToolBarArea);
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
    gUndoBuffer->addHandler(&g_moduleUndoHandler);
    KvAutoBackup::instance();
    KvProgressBar::instance();

    // The sound devices are opened after the first paint (startSound_).
    const KvAnimeController::EventType events[] = {KvAnimeController::Play, KvAnimeController::Stop,
                                                   KvAnimeController::Wrap};
    for (size_t i = 0; i < m_playbackTokens.size(); ++i)
        m_playbackTokens[i] = KvAnimeController::instance()->addNotifier(
            events[i],
            [](KvAnimeController*, void*) {
                KvAudioController::stopSound();
                KvAudioController::animeStartInit();
            },
            nullptr);
}

void MainFormUnit::replaceDockContent(QDockWidget* dock, QWidget* content)
{
    content->setObjectName(dock->widget()->objectName());
    placePanel(dock, content);
}

void MainFormUnit::placePanel(QDockWidget* dock, QWidget* panel)
{
    // The panel keeps the object name it gave itself.
    QWidget* placeholder = dock->widget();
    dock->setWidget(panel);
    delete placeholder;
}

QDockWidget* MainFormUnit::makeDock(Dock which, const char* titleId)
{
    QDockWidget* d = new QDockWidget(uiText(titleId), this);
    // The view of this dock is not in the build: an empty panel keeps its place.
    QWidget* content = new QWidget(d);
    content->setObjectName(QString::fromLatin1(dockObjectName(which)) + QStringLiteral("_content"));
    content->setFocusPolicy(Qt::StrongFocus);
    d->setWidget(content);
    d->setObjectName(QString::fromLatin1(dockObjectName(which)));
    // Laid out once, when the window first shows: arranging the docks shows them one by one,
    // and each would otherwise lay its panel out at a size it does not keep.
    d->layout()->setEnabled(false);
    m_docks[which] = d;
    return d;
}

void MainFormUnit::createDocks()
{
    QDockWidget* project = makeDock(ProjectTree, "SourceList");
    auto* projectTree = new ProjectListWidget(project);
    replaceDockContent(project, projectTree);
    gKeyBindController.addHandler(projectTree, QString());
    addDockWidget(Qt::LeftDockWidgetArea, project);
    // Hidden at start, the part tree and the template library make their panels when they
    // first show or are asked for, else after the first paint.
    QDockWidget* partTree = makeDock(PartTree, "PartTree");
    deferPanel(PartTree, [](QDockWidget* d) {
        auto* view = new PartTreeWidget(d);
        gKeyBindController.addHandler(view, QList<QString>{QString()});
        // Made with a project open, it missed the time line's rebuilds: it takes the rows, the
        // current part and the selection now.
        if (gController.getProject())
            view->requestUpdate(true, false, false);
        return view;
    });
    splitDockWidget(project, partTree, Qt::Horizontal);
    partTree->hide();
    QDockWidget* templates = makeDock(Templates, "Tmplate");
    deferPanel(Templates, [](QDockWidget* d) {
        auto* view = new TmplateContainerView(d);
        // Made after the library's load, it takes the rows the load would have brought it.
        KvTmplateContainer* library = gController.tmplateContainer();
        view->setContainer(library);
        for (const QString& sub : library->getSubs())
            view->onContainerAppendedSub(sub);
        for (KvTmplate* tmplate : library->getTmplates())
            view->onContainerAppended(tmplate);
        return view;
    });
    splitDockWidget(partTree, templates, Qt::Horizontal);
    templates->hide();
    QDockWidget* attribute = makeDock(Attribute, "Attribute");
    replaceDockContent(attribute, new AttributeWidget(attribute));
    splitDockWidget(partTree, attribute, Qt::Horizontal);
    QDockWidget* timeLine = makeDock(TimeLine, "FrameControl");
    QWidget* timeLinePlaceholder = timeLine->widget();
    timeLine->setWidget(TFrameControlFloatingWidget::CreateInstance(timeLine));
    gKeyBindController.addHandler(timeLine->widget(), QList<QString>{QString(), QStringLiteral("FrameControl")});
    delete timeLinePlaceholder;
    splitDockWidget(partTree, timeLine, Qt::Vertical);
    // Behind the canvas's and the time line's tabs, the cell map and the curve editor are made
    // like the hidden ones; the views port makes them when a project opens.
    QDockWidget* cellMap = makeDock(CellMap, "SourceObject");
    deferPanel(CellMap, [](QDockWidget* d) {
        auto* view = new cellmapWidget(d);
        // The view's own scope alone: its zoom keys are not the canvas's.
        gKeyBindController.addHandler(view, QStringLiteral("CellMap"));
        // Its rebuild sets its menu entries' checks, as the window's start does for one made
        // with it.
        KvProject* project = gController.getProject();
        view->Rebuild(project ? project->currentCellMap() : nullptr);
        return view;
    });
    splitDockWidget(partTree, cellMap, Qt::Horizontal);
    QDockWidget* curve = makeDock(CurveEditor, "CurveEditorCaption");
    deferPanel(CurveEditor, [](QDockWidget* d) {
        auto* view = new CurveEditerGadget(d);
        gKeyBindController.addHandler(view, QList<QString>{QString(), QStringLiteral("CurveEditor")});
        return view;
    });
    tabifyDockWidget(timeLine, curve);
    timeLine->raise();
    QDockWidget* layout = makeDock(LayoutCanvas, "Layout");
    auto* canvas = new LayoutGadget(layout);
    replaceDockContent(layout, canvas);
    connect(layout, &QDockWidget::topLevelChanged, canvas, &LayoutGadget::onTopLevelChanged);
    gKeyBindController.addHandler(canvas, QList<QString>{QString(), QStringLiteral("Layout")});
    tabifyDockWidget(cellMap, layout);
    layout->raise();
    QDockWidget* cellList = makeDock(CellList, "ObjectList");
    placePanel(cellList, new celllistWidget(cellList));
    splitDockWidget(project, cellList, Qt::Vertical);
    // Behind the front tabs of their groups: their panels are made on first use.
    QDockWidget* instances = makeDock(InstanceList, "InstanceList");
    deferPanel(InstanceList, [](QDockWidget* d) { return new instancelistWidget(d); });
    tabifyDockWidget(cellList, instances);
    cellList->raise();
    QDockWidget* info = makeDock(LayoutInfo, "LayoutInfo");
    deferPanel(LayoutInfo, [](QDockWidget* d) { return new LayoutInfoGadget(d); });
    tabifyDockWidget(attribute, info);
    attribute->raise();
    splitDockWidget(instances, m_docks[NoticeList], Qt::Vertical);
    m_docks[NoticeList]->hide();
    m_animationDocks = {attribute, timeLine, curve, layout, info};
    for (QDockWidget* d : m_docks)
        if (d)
            d->layout()->setEnabled(true);
}

void MainFormUnit::deferPanel(Dock which, std::function<QWidget*(QDockWidget*)> make)
{
    QDockWidget* dock = m_docks[which];
    m_panels[which].declare([dock, make = std::move(make)] {
        QWidget* made = make(dock);
        placePanel(dock, made);
        if (dock->isVisible())
            made->show();
        return made;
    });
    connect(m_docks[which], &QDockWidget::visibilityChanged, this, [which](bool visible) {
        if (visible)
            panel(which);
    });
}

QWidget* MainFormUnit::panel(Dock which)
{
    MainFormUnit* window = gMainFormUnit;
    QDockWidget* dock = window ? window->m_docks[which] : nullptr;
    if (!dock)
        return nullptr;
    window->m_panels[which].get();
    return dock->widget();
}

MainFormUnit::~MainFormUnit()
{
    std::vector<KvController::RenameCallback>& renames = gController.renameCallbacks();
    renames.erase(std::remove_if(renames.begin(), renames.end(),
                                 [](const KvController::RenameCallback& c) {
                                     auto* f = c.target<void (*)(KvObject*, const std::string&)>();
                                     return f && *f == &attributePanelHearsRename;
                                 }),
                  renames.end());
    gAttrEditDialogController.term();
    delete std::exchange(m_updater, nullptr);
    // Before the notice list goes with its dock.
    delete std::exchange(m_notifier, nullptr);
    KeyBindEditorDialog::destroyInstance();
    SnippetDialog::destroyInstance();
    EditAttrPrioDialog::destroyInstance();
    PreviewDialog::destroyInstance();
    if (m_taskTimer != -1) {
        killTimer(m_taskTimer);
        m_taskTimer = -1;
    }
    gOpenGLController.terminate();
    qtliblayer::destroyMenuManager();
    KvAutoBackup::destroy();
    KvProgressBar::destroy();
    for (size_t i = 0; i < m_playbackTokens.size(); ++i)
        KvAnimeController::instance()->removeNotifier(
            static_cast<KvAnimeController::EventType>(i), m_playbackTokens[i]);
    KvAudioController::destroy();
    KvUndoBufferManager::destroyManager();
    for (QDockWidget*& d : m_docks)
        delete std::exchange(d, nullptr);
    delete m_messageDialog.drop();
    if (KvGetMessageBoxHook() == m_messageBoxStandIn.get())
        KvSetMessageBoxHook(nullptr);
    m_form.reset();
    delete std::exchange(m_glProc, nullptr);
    KvOpenGLTextureManager::destroy();
    DestroyEffectFuncFactory();
    KvSetOpenGLProcHost(m_glHost->previous);
    KvSetCommandHost(m_previousCommandHost);
    m_projectChoosers.reset();
    if (KvGetMainWindowWidget() == this)
        KvSetMainWindowWidget(nullptr);
    KvPrevGuard::getInstance()->SetHandle(nullptr);
    ModelFrameControlHolder::destroy();
    QtlWindowStateFile::getInstance()->holdSaves(false);
    gMainFormUnit = nullptr;
}

void MainFormUnit::showFirst()
{
    const QDate today = QDate::currentDate();
    KvOption* option = KvOption::getInstance();
    if (lastBootDate(*option) != today)
        m_newDay = true;
    option->lastBootDate = today.toString(Qt::TextDate).toStdString();
    if (option->strValue("env.other.renderKVWaterMark") == "undefined")
        option->setValue("env.other.renderKVWaterMark", "false");
    setWindowTitle(QStringLiteral("Brixol Kelvora 7"));
    makeProcWidget_();
    if (m_noSavedLayout) {
        showMaximized();
    } else {
        // Restored before the window shows: restored after, the shown window would be laid out
        // twice and moved on the screen.
        m_restoreSavedLayout();
        show();
    }
    if (QWindow* handle = windowHandle())
        new LaidOutBeforeFirstExposure(handle);
    m_taskTimer = startTimer(50, Qt::CoarseTimer);
    m_runTimer.start();
}

void MainFormUnit::showEvent(QShowEvent* event)
{
    KvMainWindow::showEvent(event);
    m_firstShow();
}

void MainFormUnit::firstShow_()
{
    gController.UpdateMainFormCaption();
    m_restoreSavedLayout();
    // The rest of the start, the project given at start among it, waits for the first paint,
    // so the window shows at once and its loading box over it; a window that never paints
    // starts after the longest wait all the same, and one that goes never does.
    m_startProject.arm([this] { loadProject(); });
    KvAfterFirstPaint(
        this,
        [this] {
            startAutoBackup_();
            finishStartUp_();
        },
        KvWhenWindowGoes::dropWork);
}

void MainFormUnit::logoBarToTheEnd_()
{
    // A restored state puts the logo bar back where the session that saved it had it: at the
    // end of the top area, where every start puts it. Taken out and added again right after a
    // restore, Qt's toolbar layout keeps a stale item and the next layout pass crashes.
    if (toolBarArea(m_form->toolBarLogo) != Qt::TopToolBarArea)
        addToolBar(Qt::TopToolBarArea, m_form->toolBarLogo);
}

void MainFormUnit::makeProcWidget_()
{
    // Its pixel is in the window's picture: made before the first show, the first frame is
    // the whole window, and its context is made with the canvas's in that paint.
    if (!m_glProc)
        m_glProc = new KvOpenGLProcWidget(this);
}

void MainFormUnit::startProcWidget_()
{
    if (m_glProcStarted)
        return;
    // The hooks it runs have nothing to do before a project opens.
    makeProcWidget_();
    m_glProc->start();
    m_glProcStarted = true;
}

void MainFormUnit::loadProject()
{
    int delay = 3000;
    if (!m_openProjectIgnored) {
        QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() < 2 && !openedFile().isEmpty())
            arguments.append(openedFile());
        if (arguments.size() >= 2) {
            kvshell::executeCommand(QStringLiteral("OpenProject"), this, arguments.at(1));
            delay = 0;
        }
    }
    QTimer::singleShot(delay, this, &MainFormUnit::closeSplash);
}

void MainFormUnit::closeSplash() { m_closeSplash(); }

void MainFormUnit::closeSplash_()
{
    if (m_splash)
        m_splash->close();
    if (m_newDay) {
        kvshell::sendEnvironmentLog();
        if (m_updater)
            m_updater->BootBrixolUpdate();
    }
}

void MainFormUnit::startSound_()
{
    if (KvAudioController::getInstance())
        return;
    KvAudioController::create();
    const int cacheSize = KvOption::getInstance()->intValue("env.other.soundFileDataCacheSize");
    KvLog(INF, "audioDataCasheSize: %d", cacheSize);
    KvAudioController::setDataCacheSize(cacheSize);
}

void MainFormUnit::finishStartUp_()
{
    startSound_();
    startProcWidget_();
    // Opened from the cell list or the cell map; nothing shows it at start.
    gKeyBindController.addHandler(CellEditorDialog::createInstance(this), QString());
    m_startProject();
    // What the first paint did not show and nothing asked for yet.
    m_messageDialog.get();
    for (int which = 0; which < DockCount; ++which)
        panel(static_cast<Dock>(which));
    if (LayoutGadget* canvas = LayoutGadget::getCurrent())
        canvas->manualWeightDialog();
    if (m_iconWait)
        return;
    // The catalogue tells of its end by a queued call; the event loop delivers it while the
    // window already answers.
    m_iconWait = new QTimer(this);
    m_iconWait->setInterval(10);
    connect(m_iconWait, &QTimer::timeout, this, [this] {
        if (!KvImageStore::getInstance()->isReady())
            return;
        m_iconWait->stop();
    });
    m_iconWait->start();
}

bool MainFormUnit::startUpPending() const { return !m_iconWait || m_iconWait->isActive(); }

void MainFormUnit::startAutoBackup_()
{
    if (m_noSavedLayout && !isMinimized())
        QtlWindowStateFile::getInstance()->saveToJson(QString::fromLatin1(kDefaultLayout), -1);
    KvLog(INF, "Started auto backup task.");
    KvAutoBackup* backup = KvAutoBackup::instance();
    const KvBackupSettings& settings = KvOption::getInstance()->backupSettings;
    backup->init(settings);
    if (settings.enabled)
        backup->start();
}

void MainFormUnit::resizeEvent(QResizeEvent* event)
{
    KvMainWindow::resizeEvent(event);
    // A window manager gives the maximised size some time after the show, before or after the
    // first paint; the first activation reads back what was saved by then.
    if (!m_noSavedLayout || !m_firstActivation.waiting() || !isMaximized())
        return;
    arrangeDefaultDocks_();
    if (!firstPaintPending())
        QtlWindowStateFile::getInstance()->saveToJson(QString::fromLatin1(kDefaultLayout), -1);
}

void MainFormUnit::arrangeDefaultDocks_()
{
    // The arrangement reads the limits of the panels in these docks.
    for (Dock d : {PartTree, CellMap, CurveEditor})
        panel(d);
    // Three columns: the project tree over the cell list; the canvas over the time line; the
    // attribute panel. The side columns take a share of the width, never less than their
    // panels need, and the middle one the rest, never less than the time line and the curve
    // editor need: the side columns give way first.
    const std::array<int, 3> least = {leastWidth_(kLeftColumn), leastWidth_(kMiddleColumn),
                                      leastWidth_(kRightColumn)};
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    const int room = width() - 2 * separator;
    int left = std::max(least[0], room * 17 / 100);
    int right = std::max(least[2], room * 23 / 100);
    int middle = room - left - right;
    const int give = std::min(std::max(0, least[1] - middle), right - least[2]);
    right -= give;
    middle += give;
    const int giveLeft = std::min(std::max(0, least[1] - middle), left - least[0]);
    left -= giveLeft;
    middle += giveLeft;
    resizeDocks({m_docks[ProjectTree], m_docks[TimeLine], m_docks[Attribute]}, {left, middle, right},
                Qt::Horizontal);
    layout()->activate();
    // The project tree shows as many rows as the cell list; the canvas takes the larger part
    // of its column, the time line and the curve editor what they need at least.
    const int side = m_docks[ProjectTree]->height() + m_docks[CellList]->height();
    const int centre = m_docks[LayoutCanvas]->height() + m_docks[TimeLine]->height();
    int below = centre * 45 / 100;
    for (Dock d : {TimeLine, CurveEditor})
        below = std::max(below, m_docks[d]->minimumSizeHint().height());
    resizeDocks({m_docks[ProjectTree], m_docks[CellList], m_docks[LayoutCanvas], m_docks[TimeLine]},
                {side / 2, side - side / 2, centre - below, below}, Qt::Vertical);
    layout()->activate();
    // Hidden, the part tree keeps the place it had when it was made: shown later at that size,
    // it would take the canvas's height. It takes its place in this arrangement now.
    QDockWidget* parts = m_docks[PartTree];
    if (parts->isHidden() && !parts->isFloating()) {
        const QSize canvas = m_docks[LayoutCanvas]->size();
        const int partsWidth = std::max(parts->minimumSizeHint().width(), canvas.width() / 5);
        parts->show();
        layout()->activate();
        resizeDocks({parts, m_docks[LayoutCanvas]}, {partsWidth, canvas.width() - partsWidth - separator},
                    Qt::Horizontal);
        resizeDocks({m_docks[LayoutCanvas], m_docks[TimeLine]}, {centre - below, below}, Qt::Vertical);
        layout()->activate();
        parts->hide();
        layout()->activate();
    }
    // A dock behind the front tab of its group keeps the size it last had in front, none at
    // first: each takes its front's, so its panel is laid out as it will show.
    const std::pair<Dock, Dock> tabs[] = {
        {TimeLine, CurveEditor}, {LayoutCanvas, CellMap}, {CellList, InstanceList}, {Attribute, LayoutInfo}};
    for (const auto& [front, behind] : tabs)
        if (!m_docks[behind]->isFloating() && !m_docks[behind]->isHidden())
            m_docks[behind]->resize(m_docks[front]->size());
    m_attributeWidthFollowed = m_docks[Attribute]->width();
    // The attribute browser's columns size to their rows, which come with the first project,
    // after this arrangement: the column follows them then.
    auto* attributes = m_docks[Attribute]->findChild<AttributeWidget*>();
    if (attributes && !m_attributeHeaderFollow)
        m_attributeHeaderFollow = connect(attributes->attributeBrowser()->editorView()->header(),
                                          &QHeaderView::sectionResized, this,
                                          &MainFormUnit::followAttributeHeader_, Qt::QueuedConnection);
    followAttributeHeader_();
}

int MainFormUnit::leastWidth_(std::span<const Dock> docks) const
{
    int least = 0;
    for (Dock d : docks)
        least = std::max(least, m_docks[d]->minimumSizeHint().width());
    return least;
}

// Until the user sets the attribute column's width, the default arrangement widens it to show
// the attribute browser's columns whole, as far as the middle column can give way.
void MainFormUnit::followAttributeHeader_()
{
    QDockWidget* dock = m_docks[Attribute];
    if (m_attributeWidthFollowed < 0 || dock->isFloating() || dock->isHidden())
        return;
    if (dock->width() != m_attributeWidthFollowed) {
        m_attributeWidthFollowed = -1;
        disconnect(m_attributeHeaderFollow);
        return;
    }
    auto* attributes = dock->findChild<AttributeWidget*>();
    if (!attributes)
        return;
    const QTreeView* view = attributes->attributeBrowser()->editorView();
    const int lacking = view->header()->length() - view->viewport()->width();
    if (lacking <= 0 || !view->isVisible())
        return;
    const int spare = m_docks[TimeLine]->width() - leastWidth_(kMiddleColumn);
    const int grow = std::min(lacking, spare);
    if (grow <= 0)
        return;
    resizeDocks({dock}, {dock->width() + grow}, Qt::Horizontal);
    layout()->activate();
    m_attributeWidthFollowed = dock->width();
}

bool MainFormUnit::event(QEvent* event)
{
    // Snippet shortcuts work wherever the main window has the focus, the panel shown or not.
    if (event->type() == QEvent::ShortcutOverride && SnippetDialog::existsInstance()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QCoreApplication::postEvent(SnippetDialog::getInstance(),
                                    new QKeyEvent(QEvent::ShortcutOverride, key->key(), key->modifiers(), QString()));
    }
    if (event->type() == QEvent::WindowActivate)
        m_firstActivation();
    return KvMainWindow::event(event);
}

void MainFormUnit::firstActivation_()
{
    // The window's own entry, restored before the first show where the window still is, restored
    // again would change nothing and only lay the window out once more.
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    const QString layout = QString::fromLatin1(kDefaultLayout);
    const QtlWindowState* own = states->getWindowState(this);
    if (!m_restoredEntry.isEmpty() && m_restoredAt == QRect(pos(), size()) && own &&
        states->savedEntry(layout, own->getName()) == m_restoredEntry)
        states->restoreOthersFromJson(layout, this);
    else
        states->restoreFromJson(layout, nullptr);
    for (QDockWidget* d : findChildren<QDockWidget*>()) {
        if (d->isFloating() && d->geometry().top() < 0)
            d->move(d->x(), 0);
    }
    logoBarToTheEnd_();
}

bool MainFormUnit::eventFilter(QObject*, QEvent*) { return false; }

void MainFormUnit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_taskTimer || m_taskTimer == -1)
        return;
    killTimer(m_taskTimer);
    m_taskTimer = -1;
    if (!m_tasks)
        return;
    // The tasks may play sound, even when they come before the first paint.
    startSound_();
    KvLog(INF, "Running tasks in GUI mode.");
    m_taskResult = std::exchange(m_tasks, nullptr)->execute();
    if (m_taskResult != 0)
        KvLog(ERR, "An error occured. return code:%d", m_taskResult);
    KvLog(INF, "Done.\n");
}


void MainFormUnit::closeEvent(QCloseEvent* event)
{
    if (!KvQuerySaveFiles("Message_QuerySaveAllFiles")) {
        event->ignore();
        return;
    }
    KvSnippetManager::getInstance()->term();
    KvPreviewManager::getInstance()->term();
    QtlWindowStateFile::getInstance()->saveToJson(QString::fromLatin1(kDefaultLayout), -1);
    KvAnimeController::instance()->stop();
    if (PartTreeWidget::m_pForm)
        PartTreeWidget::m_pForm->SetBlockUpdate(true);
    gController.SetCurrentProject(nullptr, false);
    KvOption::getInstance()->saveToFile(KvFileObject::s_defaultFilePath,
                                        KvFileObject::s_defaultFileIoOption, true);
    KvAddRunningMinutes(m_runTimer.isValid() ? m_runTimer.elapsed() : 0);
    KvShowUsabilityEnquete();
    event->accept();
    // The quit that follows closes the other windows: the layout stays as saved above.
    QtlWindowStateFile::getInstance()->holdSaves(true);
}

void MainFormUnit::setOpenedFile(const QString& path) { openedFile() = path; }

bool MainFormUnit::onAppFileOpen(QFileOpenEvent* event)
{
    openedFile() = event->file();
    // After the first show it opens now; the start's own open, if still waiting, is this one.
    if (gMainFormUnit && !gMainFormUnit->m_firstShow.waiting()) {
        gMainFormUnit->m_startProject.drop();
        gMainFormUnit->loadProject();
    }
    event->accept();
    return true;
}

void MainFormUnit::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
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
    if (!files.empty())
        event->acceptProposedAction();
}

void MainFormUnit::dockMoved(Qt::DockWidgetArea)
{
    if (auto* d = qobject_cast<QDockWidget*>(sender())) {
        d->setFocus(Qt::OtherFocusReason);
        d->raise();
    }
}

QWidget* MainFormUnit::lastFocusedPane() const
{
    return m_lastFocusedDock ? m_lastFocusedDock->widget() : nullptr;
}

void MainFormUnit::processFocusChange(QWidget*, QWidget* now)
{
    QWidget* from = nullptr;
    for (QWidget* w = now; w; from = w, w = w->parentWidget()) {
        auto* d = qobject_cast<QDockWidget*>(w);
        if (!d || (d->parentWidget() != this && !d->isFloating()))
            continue;
        m_lastFocusedDock = d;
        // Working on an animation's pane shows that animation in the project tree.
        KvProject* project = gController.getProject();
        KvAnimation* animation = project ? project->currentAnimation() : nullptr;
        ProjectListWidget* tree = ProjectListWidget::m_pForm;
        if (animation && tree && from == d->widget() &&
            std::find(m_animationDocks.begin(), m_animationDocks.end(), d) != m_animationDocks.end() &&
            tree->getLastSel() != animation)
            tree->SetCurrentObject(animation, false);
        return;
    }
}

void MainFormUnit::onNoticeListBox_itemDoubleClicked(QListWidgetItem* item)
{
    const auto* notice = dynamic_cast<KvNoticeListWidgetItem*>(item);
    if (!notice || notice->GetLink().empty())
        return;
    KvGoToBookmark(KvBookmark(QString::fromStdString(notice->GetLink()), QUrl::TolerantMode));
}

LayoutCore* MainFormUnit::currentCanvasCore()
{
    LayoutGadget* panel = LayoutGadget::getCurrent();
    return panel ? &panel->core() : nullptr;
}

KvActiveDock MainFormUnit::activeDock()
{
    KvActiveDock answer;
    if (m_lastFocusedDock == m_docks[TimeLine]) {
        answer.dock = KvCommandDock::timeLine;
        // The area the last press on the time line went to.
        static const KvTimeLinePress areas[] = {KvTimeLinePress::none, KvTimeLinePress::chart,
                                                KvTimeLinePress::tree, KvTimeLinePress::slider};
        if (FrameControlFloating)
            answer.timeLinePress = areas[std::clamp(FrameControlFloating->focusArea(), 0, 3)];
    }
    else if (m_lastFocusedDock == m_docks[LayoutCanvas])
        answer.dock = KvCommandDock::layout;
    else if (m_lastFocusedDock == m_docks[CurveEditor])
        answer.dock = KvCommandDock::curveEditor;
    else if (m_lastFocusedDock == m_docks[ProjectTree]) {
        answer.dock = KvCommandDock::projectTree;
        if (ProjectListWidget* tree = ProjectListWidget::m_pForm)
            answer.projectTreeItem = tree->selectedItemKind();
    }
    else if (m_lastFocusedDock == m_docks[CellList])
        answer.dock = KvCommandDock::cellList;
    return answer;
}

bool MainFormUnit::isProjectTreeRebuilding()
{
    return ProjectListWidget::m_pForm && ProjectListWidget::m_pForm->isRebuilding();
}

// ---- bookmarks

KvEditorViewPort* MainFormUnit::bookmarkViews() const { return m_bookmarkViews.get(); }

void MainFormUnit::setBookmarkEnabled(bool enabled) { m_bookmarkBar->setEnabled(enabled); }

void MainFormUnit::clearBookmark() { m_bookmarkBar->clearBookmarkItem(); }

KvBookmarkBarItem* MainFormUnit::appendBookmark(const QString& title, const KvBookmark& bookmark,
                                                KvBookmarkBarItem* folder)
{
    KvBookmarkBarItem* item = m_bookmarkBar->addBookmarkItem();
    item->setTitle(title);
    item->setIconId(KvImageStore::Link);
    item->setBookmark(bookmark);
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


// ---- toolbars and menus

void MainFormUnit::createToolBar()
{
    struct Entry {
        const char* icon;
        const char* command;
        const char* tip;
        void (MainFormUnit::*slot)();
    };
    static const Entry entries[] = {
        {":/ToolbarIcons/MainToolBar01", "NewProject", "NewProject", &MainFormUnit::newFile},
        {":/ToolbarIcons/MainToolBar02", "OpenProject", "OpenProject", &MainFormUnit::openFile},
        {":/ToolbarIcons/MainToolBar03", "Save", "SaveProject", &MainFormUnit::saveSelectFile},
        {":/ToolbarIcons/MainToolBar06", "SaveAll", "SaveAll", &MainFormUnit::saveAllFile},
        {":/ToolbarIcons/MainToolBar04", "Undo", "Undo", &MainFormUnit::undo},
        {":/ToolbarIcons/MainToolBar05", "Redo", "Redo", &MainFormUnit::redo},
    };
    for (size_t i = 0; i < m_toolBarActions.size(); ++i) {
        const Entry& e = entries[i];
        auto* action = new QAction(KvResourceIcon(QString::fromLatin1(e.icon)), KvCommandText(e.command), this);
        action->setStatusTip(QString::fromStdString(KvGUIStringArgs(e.tip)));
        connect(action, &QAction::triggered, this, e.slot);
        m_toolBarActions[i] = action;
    }
    for (QAction* action : m_toolBarActions)
        m_form->toolBar->addAction(action);
    m_form->toolBar->addSeparator();
    for (size_t i = 0; i < m_toolBarActions.size(); ++i)
        gCommandController.getCommand(QString::fromLatin1(entries[i].command))
            ->bindAction(m_toolBarActions[i], QString());

    QToolBar* logoBar = m_form->toolBarLogo;
    auto* spacer = new QWidget(logoBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    logoBar->addWidget(spacer);
    auto* version = new QLabel(QStringLiteral("Ver.4"), logoBar);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setStyleSheet(QStringLiteral("QLabel{color:orange;}"));
    version->setSizePolicy(QSizePolicy::Fixed, version->sizePolicy().verticalPolicy());
    logoBar->addWidget(version)->setVisible(false);
    logoBar->addSeparator();
    auto* logo = new QLabel(logoBar);
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setPixmap(QPixmap::fromImage(KvReadImage(QStringLiteral(":logo/kvlogo"))));
    logo->setAlignment(Qt::AlignRight);
    logo->setContentsMargins(0, 0, 10, 0);
    logoBar->addWidget(logo);

    m_form->statusbar->hide();
    qtliblayer::menuManager->create(m_form->menubar, QStringLiteral("Main"));
    setMainMenuShortcut();
    KvSetupPreviewMenu(m_form->menubar);
    KvRecentFile::updateRecentFiles(QString());
    KvFillLayoutMenus();
}

namespace {

// What the menu manager built no action for, so the pairing of records and actions skips it.
bool builtNoAction(const dnlib::menuItem& item, bool topLevel)
{
    return item.hiddenHere() || (topLevel && (item.debug || item.name == "-"));
}

} // namespace



void MainFormUnit::setMainMenuShortcut()
{
    std::vector<dnlib::menuItem> items;
    qtliblayer::menuManager->findMenuCategoryItemss(QStringLiteral("Main"), items);
    const std::array<QMenu*, 3> dynamicMenus = {
        qtliblayer::menuManager->findMenuItem(QStringLiteral("MenuItem_RecentFiles")),
        qtliblayer::menuManager->findMenuItem(QStringLiteral("MenuItem_SaveLayout")),
        qtliblayer::menuManager->findMenuItem(QStringLiteral("MenuItem_RestoreLayout"))};
    const QList<QAction*> actions = m_form->menubar->actions();
    auto record = items.begin();
    for (QAction* action : actions) {
        while (record != items.end() && builtNoAction(*record, true))
            ++record;
        if (record == items.end())
            break;
        setMenuEntry(action, *record++, dynamicMenus);
    }
}

void MainFormUnit::setMenuEntry(QAction* action, const dnlib::menuItem& item,
                                const std::array<QMenu*, 3>& dynamicMenus)
{
    const commandVar var = action->data().value<commandVar>();
    QString text = KvMenuAction::applyAccel(action->text(), QString::fromStdString(item.shortcut));
    action->setText(KvMenuAction::applyContinuous(text, item.openDialog));
    const int key = gKeyBindController.getShortCutValueFromCommand(var.command, QString());
    action->setShortcut(key ? QKeySequence(key) : QKeySequence());
    if (item.type == 1)
        action->setCheckable(true);
    QMenu* sub = action->menu();
    const bool dynamic = std::any_of(dynamicMenus.begin(), dynamicMenus.end(), [&](QMenu* m) {
        return m && (m == sub || m->actions().contains(action));
    });
    if (!var.command.isEmpty() && !sub && !dynamic)
        gCommandController.getCommand(var.command)->bindAction(action, QString());
    if (!sub)
        return;
    const QList<QAction*> children = sub->actions();
    auto child = item.children.begin();
    for (QAction* a : children) {
        while (child != item.children.end() && child->hiddenHere())
            ++child;
        if (child == item.children.end())
            break;
        setMenuEntry(a, *child++, dynamicMenus);
    }
}


void MainFormUnit::newFile() { doCommand("NewProject"); }
void MainFormUnit::openFile() { doCommand("OpenProject"); }
void MainFormUnit::saveSelectFile() { doCommand("Save"); }
void MainFormUnit::saveAllFile() { doCommand("SaveAll"); }
void MainFormUnit::undo() { doCommand("Undo"); }
void MainFormUnit::redo() { doCommand("Redo"); }

void MainFormUnit::exec()
{
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const commandVar var = action->data().value<commandVar>();
        qDebug() << var.command << var.argument;
    }
}

// ---- panes

bool MainFormUnit::ShowPaneToggle(const std::string& objectName)
{
    QDockWidget* dock = nullptr;
    for (QDockWidget* d : m_docks) {
        if (d && d->objectName().toStdString() == objectName) {
            dock = d;
            break;
        }
    }
    if (!dock) {
        KvLog(ERR, "ASSERTION FAILED: Not found in docs: %s", objectName.c_str());
        return false;
    }
    const bool show = dock->isHidden() || dock->visibleRegion().isEmpty();
    // The dock keeps its size through the change.
    const QSize minimum = dock->minimumSize();
    const QSize maximum = dock->maximumSize();
    dock->setFixedSize(dock->size());
    dock->setVisible(show);
    dock->setMinimumSize(minimum);
    dock->setMaximumSize(maximum);
    if (show)
        dock->raise();
    return show;
}
