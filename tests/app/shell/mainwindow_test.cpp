// The main window built for real under Xvfb, with the services it brings up and tears down.
#include "support/shownboxes.h"

#include "gui/commands/commandhost.h"
#include "app/commands/commandprocessor.h"
#include "gui/commands/gui.h"
#include "gui/commands/command.h"
#include "gui/commands/mousedragdetect.h"
#include "edit/controllers/editorviewport.h"
#include "gui/qtsupport/menumanager.h"
#include "edit/controllers/controller.h"
#include "app/shell/filedrop.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/shell/fontcontroller.h"
#include "app/shell/globalkeyeventhandler.h"
#include "app/shell/mainformunit.h"
#include "app/profile/usabilityenquete.h"
#include "app/support/openglcontroller.h"
#include "gui/shell/progressbar.h"
#include "app/shell/shellcallpoints.h"
#include "app/shell/startup/startup.h"
#include "app/shell/tasks/taskfileparser.h"
#include "app/shell/tasks/taskprocess.h"
#include "app/profile/userprofile.h"
#include "edit/undo/undobuffermanager.h"
#include "app/usage/brixolupdate.h"
#include "app/commands/windowcommands.h"
#include "foundation/platform/appfolders.h"
#include "support/testenv.h"
#include "app/usage/commandusage.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/openglprochost.h"
#include "gui/widgets/openglprocwidget.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/options/option.h"
#include "edit/controllers/viewcontroller.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "playback/opengl/opengl.h"
#include "playback/overlay/openglfont.h"
#include "playback/shader/shadermng.h"
#include "mainwindowfixture.h"
#include "app/preview/previewdialog.h"
#include "app/preview/snippetdialog.h"
#include "gui/widgets/popupplacement.h"
#include "edit/preview/previewtestsupport.h"
#include "edit/controllers/currentpack.h"
#include "edit/controllers/modelframecontrol.h"
#include "model/anim/animation.h"
#include "model/part/model.h"
#include "playback/animecontroller.h"
#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/kvitem.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/curveeditergadget.h"
#include "gui/widgets/busyindicator.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/panels/parttreewidget.h"
#include "app/commands/undoplaybackcommands.h"
#include "gui/widgets/integeredit.h"
#include "app/shell/shellprojectservices.h"
#include "support/gltest.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileOpenEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <csignal>
#include <stdexcept>
#include <string>
#include <utility>


namespace {

// Calls back when the watched object receives an event of one type, before the object does.
class EventWatch : public QObject {
public:
    // The filter has no parent and lives on the test's stack. Its destructor takes it off the
    // watched object, so whatever the callback captures by reference must be declared before it.
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        // False lets the event go on to the watched object. True would swallow it, and the window
        // would never handle its own show.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

} // namespace

TEST_F(MainWindow, TwelveNamedDocksAroundNoCentralWidgetSomeHiddenSomeInFront)
{
    build();
    EXPECT_EQ(gMainFormUnit, window.get());
    EXPECT_EQ(KvGetMainWindowWidget(), window.get());
    EXPECT_EQ(window->centralWidget(), nullptr);
    EXPECT_TRUE(window->isDockNestingEnabled());
    showAndPaint();

    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
    EXPECT_EQ(docks.size(), 12);
    QStringList names;
    for (QDockWidget* d : docks)
        names << d->objectName();
    names.sort();
    // Qt's saveState() and restoreState() recognise docks by object name, so a dock renamed here
    // would no longer find its place in layouts users have already saved.
    EXPECT_EQ(names, QStringList({"obj_dock1", "obj_dock2", "obj_dock2_2", "obj_dock3", "obj_dock4",
                                  "obj_dock4_2", "obj_dock5", "obj_dock6", "obj_dock7", "obj_dock8",
                                  "obj_dock9", "obj_dockA"}));
    for (int i = 0; i < MainFormUnit::DockCount; ++i) {
        const auto which = static_cast<MainFormUnit::Dock>(i);
        EXPECT_EQ(window->dock(which)->objectName(), MainFormUnit::dockObjectName(which));
    }
    // Hidden: the part tree, the templates and the notice list.
    for (auto which : {MainFormUnit::PartTree, MainFormUnit::Templates, MainFormUnit::NoticeList})
        EXPECT_FALSE(window->dock(which)->isVisible()) << MainFormUnit::dockObjectName(which);
    for (auto which : {MainFormUnit::ProjectTree, MainFormUnit::Attribute, MainFormUnit::TimeLine,
                       MainFormUnit::CellMap, MainFormUnit::LayoutCanvas, MainFormUnit::CellList})
        EXPECT_TRUE(window->dock(which)->isVisible()) << MainFormUnit::dockObjectName(which);
    EXPECT_TRUE(window->dock(MainFormUnit::NoticeList)->isFloating());

    // Tabbed pairs: the first of each is raised, the second waits behind it.
    const std::pair<MainFormUnit::Dock, MainFormUnit::Dock> tabs[] = {
        {MainFormUnit::LayoutCanvas, MainFormUnit::CellMap},
        {MainFormUnit::TimeLine, MainFormUnit::CurveEditor},
        {MainFormUnit::CellList, MainFormUnit::InstanceList},
        {MainFormUnit::Attribute, MainFormUnit::LayoutInfo}};
    // isVisible() doesn't tell which tab is in front: the cell map passes the check above although
    // it lies behind the layout canvas. The visible region does, being empty for a dock covered by
    // its neighbour's tab.
    for (const auto& [front, behind] : tabs) {
        EXPECT_TRUE(window->tabifiedDockWidgets(window->dock(front)).contains(window->dock(behind)));
        EXPECT_FALSE(window->dock(front)->visibleRegion().isEmpty()) << MainFormUnit::dockObjectName(front);
        EXPECT_TRUE(window->dock(behind)->visibleRegion().isEmpty()) << MainFormUnit::dockObjectName(behind);
    }

    // Toolbars, menu bar from the description, and the progress bar hidden in the notifier bar.
    for (const char* bar : {"toolBar", "toolBarNotifier", "toolBarBookmark", "toolBarSnippet", "toolBarLogo"})
        EXPECT_NE(window->findChild<QToolBar*>(bar), nullptr) << bar;
    EXPECT_EQ(window->toolBarArea(window->form().toolBarNotifier), Qt::BottomToolBarArea);
    EXPECT_FALSE(window->form().toolBarLogo->isMovable());
    EXPECT_FALSE(window->form().menubar->actions().isEmpty());
    ASSERT_NE(gProgressBar, nullptr);
    // getBar() is the container holding label and bar, and it is what sits in the toolbar; bar()
    // is the progress bar inside it. The bar can therefore be hidden while its container stays in
    // place.
    EXPECT_EQ(gProgressBar->getBar()->parentWidget(), window->form().toolBarNotifier);
    EXPECT_FALSE(gProgressBar->bar()->isVisible());
    EXPECT_EQ(window->form().actionExit->text(), "Exit");
}

// The window makes the effect element factories when none exist and destroys them with itself.
TEST_F(MainWindow, TheWindowMakesTheEffectElementFactoriesAndDestroysThemWithItself)
{
    // Another test of the same process may have left the factories behind. Without this the window
    // would find them made, and the checks after build() would say nothing about the window.
    DestroyEffectFuncFactory();
    build();
    ASSERT_NE(EmitterFuncFactory::myInst, nullptr);
    ASSERT_NE(ParticleFuncFactory::myInst, nullptr);
    std::vector<std::string> names;
    EmitterFuncFactory::myInst->getModuleNames(names);
    EXPECT_EQ(names.size(), 17u);
    window.reset();
    EXPECT_EQ(EmitterFuncFactory::myInst, nullptr);
    EXPECT_EQ(ParticleFuncFactory::myInst, nullptr);
}

TEST_F(MainWindow, TheFirstPaintShowsEnglishDockTitles)
{
    build();
    showAndPaint();
    QTest::qWait(50);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // grab() returns device pixels: a window of 800 by 600 at a ratio of 2 gives a picture of 1600
    // by 1200.
    EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());
    const QString folder = QString::fromStdString(kvtest::makeTempDir("shot"));
    EXPECT_TRUE(shot.save(folder + "/mainwindow.png"));

    struct Title {
        MainFormUnit::Dock dock;
        const char* id;
        const char* english; // the same as the id for two of them
    };
    // All twelve docks are listed. The id only labels a failure; what is compared is the English
    // text, so a title that fell back to its id would fail wherever the two differ.
    const Title titles[] = {
        {MainFormUnit::ProjectTree, "SourceList", "Project"},
        {MainFormUnit::Attribute, "Attribute", "Attribute"},
        {MainFormUnit::TimeLine, "FrameControl", "Frame Control"},
        {MainFormUnit::CellMap, "SourceObject", "Cell Map"},
        {MainFormUnit::CurveEditor, "CurveEditorCaption", "Curve Editor"},
        {MainFormUnit::LayoutCanvas, "Layout", "Layout"},
        {MainFormUnit::CellList, "ObjectList", "Cell List"},
        {MainFormUnit::InstanceList, "InstanceList", "Instance List"},
        {MainFormUnit::LayoutInfo, "LayoutInfo", "Layout Information"},
        {MainFormUnit::NoticeList, "NoticeList", "Log"},
        {MainFormUnit::PartTree, "PartTree", "Parts Tree"},
        {MainFormUnit::Templates, "Tmplate", "Templates"},
    };
    // The tab bars show what the user reads on screen.
    QStringList tabTexts;
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            tabTexts << bar->tabText(i);
    for (const Title& t : titles) {
        EXPECT_EQ(window->dock(t.dock)->windowTitle(), QString::fromLatin1(t.english)) << t.id;
    }
    // Only docks that share a tab group have a tab, so the four untabbed ones are left out: the
    // project tree, the notice list, the part tree and the templates.
    for (auto which : {MainFormUnit::LayoutCanvas, MainFormUnit::CellMap, MainFormUnit::TimeLine,
                       MainFormUnit::CurveEditor, MainFormUnit::CellList, MainFormUnit::InstanceList,
                       MainFormUnit::Attribute, MainFormUnit::LayoutInfo})
        EXPECT_TRUE(tabTexts.contains(window->dock(which)->windowTitle())) << tabTexts.join(",").toStdString();
}

TEST_F(MainWindow, WithoutADefaultLayoutItOpensMaximisedAndTheFirstPaintWritesIt)
{
    build();
    EXPECT_TRUE(window->noSavedLayout());
    // The factory layout is written while the window is built.
    EXPECT_TRUE(QFile::exists(layoutPath("origin.json")));
    EXPECT_TRUE(layoutEntry("origin.json").value("state").isString());
    // Has to be checked before the window is painted, since the first paint writes this file.
    EXPECT_FALSE(QFile::exists(layoutPath("default.json")));
    showAndPaint();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(QFile::exists(layoutPath("default.json")));
    EXPECT_TRUE(logged(log, "1:Started auto backup task."));
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "1:Started auto backup task."), 1);
    // A second paint must not repeat the work of the first; the count of the backup line staying
    // at one shows that it doesn't.
    window->update();
    QTest::qWait(100);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "1:Started auto backup task."), 1);
}

// The floating windows not shown yet (the notice list, the snippet panel, the preview made on
// first use) lie in the middle of the screen, and so does what the first paint saved of them: the
// layout read back before their first show, as the first activation may, keeps them there and
// not over the menu bar at the screen's corner.
TEST_F(MainWindow, FloatingWindowsNotShownYetKeepTheMiddleOfTheScreenThroughTheSavedLayout)
{
    build();
    showAndPaint();
    ASSERT_TRUE(QFile::exists(layoutPath("default.json")));
    // Read back while the notice list and the snippet panel have still never been shown, which is
    // when a wrongly saved position would move them.
    ASSERT_TRUE(QtlWindowStateFile::getInstance()->restoreFromJson("default.json", nullptr));
    const QRect region = KvPopupPlacement::screenRegion(window.get());
    const auto where = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    // Centred as far as a frame not known yet lets it be.
    const auto inTheMiddle = [&](const QRect& r) { return (r.center() - region.center()).manhattanLength() < 48; };
    QDockWidget* notices = window->dock(MainFormUnit::NoticeList);
    ASSERT_TRUE(notices->isFloating());
    ASSERT_FALSE(notices->isVisible());
    // The distance is the sum of the horizontal and vertical offsets of the two centres: 20 to the
    // right and 15 down make 35 and pass, while a window at the screen's corner is hundreds of
    // pixels away.
    EXPECT_TRUE(inTheMiddle(notices->geometry())) << where(notices->geometry());
    ASSERT_TRUE(SnippetDialog::existsInstance());
    SnippetDialog* snippets = SnippetDialog::getInstance();
    ASSERT_FALSE(snippets->isVisible());
    EXPECT_TRUE(inTheMiddle(snippets->geometry())) << where(snippets->geometry());
    // The position is saved as one text, "x,y". It is split here, and the number of parts is
    // asserted before either is used.
    const QStringList saved = QtlWindowStateFile::getInstance()
                                  ->savedEntry("default.json", snippets->objectName())
                                  .value("pos")
                                  .toString()
                                  .split(',');
    ASSERT_EQ(saved.size(), 2);
    // The saved text gives only the corner, so the panel's present size is added to get a
    // rectangle whose centre can be compared.
    const QRect savedPlace(QPoint(saved[0].toInt(), saved[1].toInt()), snippets->size());
    EXPECT_TRUE(inTheMiddle(savedPlace)) << where(savedPlace);
    // getInstance() makes the preview when there is none. This makes sure the one measured below
    // is new and was placed after the layout was read.
    ASSERT_FALSE(PreviewDialog::existsInstance());
    PreviewDialog* preview = PreviewDialog::getInstance();
    EXPECT_TRUE(inTheMiddle(preview->geometry())) << where(preview->geometry());
}

TEST_F(MainWindow, ASavedLayoutIsRestoredAndTheOriginIsWrittenAgain)
{
    build();
    showAndPaint();
    // Move the part tree into view and keep that as the working layout.
    window->dock(MainFormUnit::PartTree)->show();
    QTest::qWait(20);
    ASSERT_TRUE(QtlWindowStateFile::getInstance()->saveToJson("default.json", -1));
    window.reset();
    // The first window wrote this file too. It is removed so that finding it after the second
    // build() proves the second window wrote it.
    std::filesystem::remove(layoutPath("origin.json").toStdString());

    build();
    EXPECT_FALSE(window->noSavedLayout());
    EXPECT_TRUE(QFile::exists(layoutPath("origin.json")));
    // isVisibleTo() tells whether the dock would show if the window did, so it can be asked before
    // the window is on the screen. At this point the saved arrangement is not applied yet; the
    // show below applies it.
    EXPECT_FALSE(window->dock(MainFormUnit::PartTree)->isVisibleTo(window.get()));
    // The window shows with the saved arrangement in place, not with the built one first.
    int shows = 0;
    bool partTreeAtShow = false;
    // The watch sees the show event before the window does, so it records the arrangement already
    // in place at that moment. Counting shows also catches a window that is hidden and shown
    // again, which would flicker.
    EventWatch watch(window.get(), QEvent::Show, [&] {
        ++shows;
        partTreeAtShow = window->dock(MainFormUnit::PartTree)->isVisibleTo(window.get());
    });
    showAndPaint();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(partTreeAtShow);
    EXPECT_TRUE(window->dock(MainFormUnit::PartTree)->isVisible());
    // The logo bar is put back at the end of the top area.
    EXPECT_EQ(window->toolBarArea(window->form().toolBarLogo), Qt::TopToolBarArea);
}

TEST_F(MainWindow, ALayoutWithoutAnArrangementChangesNothing)
{
    build();
    // The arrangement as bytes, compared after every broken file: a text that was half applied
    // would change it.
    const QByteArray before = window->saveState(0);
    const std::string path = layoutPath("broken.json").toStdString();
    for (const char* text : {R"({"MainFormUnit":{"state":12}})", R"({"Other":{}})", "not json",
                             R"({"MainFormUnit":{"state":"00ff"}})"}) {
        kvtest::writeFile(path, text);
        // The result tells that the file was there, not that an arrangement was applied: all four
        // texts return true and change nothing, while the missing file below returns false.
        EXPECT_TRUE(QtlWindowStateFile::getInstance()->restoreFromJson("broken.json", window.get())) << text;
        EXPECT_EQ(window->saveState(0), before) << text;
    }
    EXPECT_FALSE(QtlWindowStateFile::getInstance()->restoreFromJson("missing.json", window.get()));
}

TEST_F(MainWindow, TheQueuedTasksRunOnceAfterTheFirstShow)
{
    build();
    KvTaskFileParser list;
    ASSERT_TRUE(list.createFromString(R"({"version":1,"tasks":[{"command":"nothing","args":{}}]})"));
    // The process is given the list's address and the window the process's. Declared in this
    // order, the list is destroyed after the process that was given it.
    KvTaskProcess tasks(&list);
    window->setTaskProcess(&tasks);
    window->showFirst();
    // The show only arms a timer; the tasks start later from the event loop, which is why the log
    // has no line of them yet.
    EXPECT_TRUE(window->taskTimerArmed());
    EXPECT_FALSE(logged(log, "1:Running tasks in GUI mode."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(log, "1:Done.\n"); }, 10000));
    EXPECT_FALSE(window->taskTimerArmed());
    // Leaves time for a second shot of the timer, which would add a second "Running tasks" line to
    // the count below.
    QTest::qWait(150);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "1:Running tasks in GUI mode."), 1);
    // The list's one command has no meaning to the program. That ends the run with code 1, which
    // is both logged and kept as the window's task result.
    EXPECT_TRUE(logged(log, "3:An error occured. return code:1"));
    EXPECT_EQ(window->taskResult(), 1);
}

TEST_F(MainWindow, CloseRewritesTheLayoutAndOptionsAndCountsTheMinutes)
{
    KvOption::getInstance()->lastBootDate = "";
    {
        // The count starts at 7 rather than 0 so that an untouched value can be told from a lost
        // one: a missing key would read back as the default of -1.
        KvUserProfileImpl* profile = KvUserProfile::instance();
        pjson::pjson boot = pjson::getOrAddChild(profile->root(), "boot");
        pjson::setChildInt(boot, "totalRunningTime", 7);
        pjson::setChild(profile->root(), "boot", boot);
        ASSERT_TRUE(profile->save());
    }
    build();
    showAndPaint();
    // The first paint has written the layout already. Both files are removed here so that finding
    // them after the close proves the close wrote them.
    std::filesystem::remove(layoutPath("default.json").toStdString());
    std::filesystem::remove(optionPath);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFile::exists(layoutPath("default.json")));
    ASSERT_TRUE(std::filesystem::exists(optionPath));
    const std::string today = QDate::currentDate().toString(Qt::TextDate).toStdString();
    // The last boot date was emptied at the start, so today's date in the file shows that the
    // options were saved with the new one.
    EXPECT_NE(kvtest::readFile(optionPath).find(today), std::string::npos);
    // A short run adds no minute.
    EXPECT_EQ(pjson::getChildInt(pjson::getChild(KvUserProfile::instance()->root(), "boot"),
                                 "totalRunningTime", -1),
              7);
}

TEST_F(MainWindow, CloseDiscardsThePreviewPluginsTheWindowLoaded)
{
    previewtest::PluginFolder folder;
    previewtest::PluginFolder::accept("Viewer");
    build();
    ASSERT_EQ(previewtest::previews().size(), 1u);
    EXPECT_EQ(previewtest::previews()[0].getStatus(), KvPreview::Ok) << "loaded while the window was built";
    EXPECT_TRUE(previewtest::mapped(previewtest::PluginFolder::library("Viewer")));
    showAndPaint();
    // Forgets what loading the plugin called, so the list compared next holds just what the close
    // did: a single delete.
    folder.clearCalls();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(folder.calls(), std::vector<std::string>{"delete -"});
    EXPECT_TRUE(previewtest::previews().empty());
    // An empty list of previews isn't enough: the library itself must have left the process too.
    EXPECT_FALSE(previewtest::mapped(previewtest::PluginFolder::library("Viewer")));
}

TEST(MainWindowMinutes, OnlyWholeMinutesAreAdded)
{
    kvtest::writeFile(KvUserProfile::filePath(), "{}");
    // Each run adds its own whole minutes and its rest is dropped: 59999 ms add 0, 60000 add 1, 0
    // adds nothing, and 185000 (3 minutes 5 seconds) add 3, giving 4. If the rests were carried
    // over, the 304999 ms together would give 5.
    const std::pair<qint64, int> runs[] = {{59999, 0}, {60000, 1}, {0, 1}, {185000, 4}};
    for (const auto& [ms, total] : runs) {
        KvAddRunningMinutes(ms);
        EXPECT_EQ(pjson::getChildInt(pjson::getChild(KvUserProfile::instance()->root(), "boot"),
                                     "totalRunningTime", -1),
                  total)
            << ms;
    }
    std::filesystem::remove(KvUserProfile::filePath());
}

TEST(MainWindowMinutes, TheCountStopsAtTheLargestIntAndReadsHugeNumbersAsIt)
{
    const int max = std::numeric_limits<int>::max();
    std::filesystem::create_directories(std::filesystem::path(KvUserProfile::filePath()).parent_path());
    // Every run adds 2 minutes. The largest int less one would overflow and stops at the largest
    // instead. 1e300 is read as the largest int, and -1e300 as the smallest, to which the 2
    // minutes are then added.
    const std::pair<std::string, int> cases[] = {
        {std::to_string(max - 1), max}, {std::to_string(max), max}, {"1e300", max},
        {"-1e300", std::numeric_limits<int>::min() + 2}};
    for (const auto& [stored, total] : cases) {
        kvtest::writeFile(KvUserProfile::filePath(), R"({"boot":{"totalRunningTime":)" + stored + "}}");
        KvAddRunningMinutes(120000);
        EXPECT_EQ(pjson::getChildInt(pjson::getChild(KvUserProfile::instance()->root(), "boot"),
                                     "totalRunningTime", -1),
                  total)
            << stored;
    }
    std::filesystem::remove(KvUserProfile::filePath());
}

// The program seen installed in a temporary tree whose updater notes its arguments and
// waits.
class FakeUpdaterInstall {
public:
    // Keeps the path that was set before, and the destructor puts it back, so that tests after
    // this one look for the updater where they did before. The temporary folder is a member with
    // its own initialiser, so it exists before this body runs.
    FakeUpdaterInstall() : m_old(ApplicationPath)
    {
        const QString libexec = root + "/libexec/kelvora7";
        QDir().mkpath(libexec);
        QDir().mkpath(root + "/bin");
        QFile script(libexec + "/dnupdate");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Every argument is written with a "|" after it and every start ends its line; appending
        // keeps the lines of earlier starts. exec turns the shell into the sleep, so the process
        // id the tests look at is the waiting process itself and ending it leaves no child behind.
        script.write(("#!/bin/sh\nprintf '%s|' \"$@\" >> '" + root.toStdString() + "/args'\necho >> '" +
                      root.toStdString() + "/args'\nexec sleep 60\n")
                         .c_str());
        script.close();
        // Without the execute right the script couldn't be started at all.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The program file itself is never made, only its folder: the updater is looked for in
        // ../libexec/kelvora7, counted from this path.
        KvSetInstalledFilePath(root + "/bin/Kelvora7");
    }
    ~FakeUpdaterInstall() { KvSetInstalledFilePath(m_old); }
    // One line per start, each argument followed by "|"; waits for the lines expected.
    QStringList starts(int expected) const
    {
        QStringList lines;
        // Tries up to 100 times with 50 ms between, so for about five seconds, then returns
        // whatever lines there are. A caller must therefore check the number before it indexes.
        for (int i = 0; i < 100 && lines.size() < expected; ++i) {
            QFile file(root + "/args");
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() < expected)
                QThread::msleep(50);
        }
        return lines;
    }

    const QString root = QString::fromStdString(kvtest::makeTempDir("updater"));

private:
    QString m_old;
};

TEST_F(MainWindow, TheUpdateCommandsStartTheUpdaterAndEndTheOneBefore)
{
    FakeUpdaterInstall install;
    build();
    KvBrixolUpdate* updater = window->updater();
    KvGetWindowCommandViews().runToolDialog("DornfeldUpdate");
    ASSERT_NE(updater->process(), nullptr);
    const qint64 first = updater->process()->processId();
    ASSERT_GT(first, 0);
    ASSERT_EQ(install.starts(1).size(), 1); // it noted its arguments before it is ended
    // The second command is given while the first updater is still asleep, so starting the new one
    // has to end the old one.
    KvGetWindowCommandViews().runToolDialog("DornfeldUpdateSettings");
    const QStringList starts = install.starts(2);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_TRUE(starts[0].startsWith("/json:{\"ReplaceVersionInfoURL\":")) << starts[0].toStdString();
    // The script puts a "|" after each argument, so a single one means the whole JSON text arrived
    // as one argument and wasn't split at its spaces or quotes.
    EXPECT_EQ(starts[0].count('|'), 1) << "one argument";
    EXPECT_TRUE(starts[1].startsWith("-Option|/json:{")) << starts[1].toStdString();
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but
    // hasn't been waited for would still be found, so this also checks that it was collected.
    EXPECT_NE(::kill(static_cast<pid_t>(first), 0), 0) << "the first updater still runs";
}

// Started on the day it last started, the editor starts no updater when its splash closes.
TEST_F(MainWindow, TheSameDayIsNoNewDayAndTheWatermarkOptionIsDecided)
{
    FakeUpdaterInstall install;
    KvOption* option = KvOption::getInstance();
    // The date is written in the text form the program compares with, so this start counts as
    // another one on the same day.
    option->lastBootDate = QDate::currentDate().toString(Qt::TextDate).toStdString();
    // An option still undecided has to be settled by the time the window has shown; here it
    // becomes "false".
    option->setValue("env.other.renderKVWaterMark", "undefined");
    build();
    QWidget splash;
    splash.show();
    window->setSplashScreen(&splash);
    window->showFirst();
    EXPECT_EQ(option->strValue("env.other.renderKVWaterMark"), "false");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 10000));
    QTest::qWait(300);
    EXPECT_TRUE(install.starts(0).isEmpty());
}

// The first day's checks run when the start's splash closes, once: a project the system asks
// to open later does not start the day's updater again. An empty last boot date counts as
// another day.
TEST_F(MainWindow, TheDaysUpdaterStartsOnceThoughAFileOpensAfterTheStart)
{
    FakeUpdaterInstall install;
    int opened = 0;
    const KvCommandHandler previous = qtliblayer::KvCommandProcessor::setHandler(
        "OpenProject", [&opened](KvCommandContext&) {
            ++opened;
            return KvCommandResult::cancelled;
        });
    KvOption::getInstance()->lastBootDate = "";
    build();
    QWidget splash;
    splash.show();
    window->setSplashScreen(&splash);
    // Opening requests are turned off during the start and on again before the request below, so
    // that the one counted comes clearly after the day's checks.
    window->setOpenProjectIgnored(true);
    showAndPaint();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(install.starts(0).isEmpty()) << "started before the splash closed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 10000));
    ASSERT_EQ(install.starts(1).size(), 1);
    ASSERT_NE(window->updater()->process(), nullptr);
    const qint64 first = window->updater()->process()->processId();
    window->setOpenProjectIgnored(false);
    QFileOpenEvent request(QStringLiteral("/nowhere/game.kvpj"));
    EXPECT_TRUE(MainFormUnit::onAppFileOpen(&request));
    EXPECT_EQ(opened, 1);
    // The open queues the splash's close, where a second updater would start: what is queued
    // after the open runs after it.
    bool queuedRan = false;
    // Zero-delay timers run in the order they were queued, so once this one has run, the close
    // queued by the open has run as well.
    QTimer::singleShot(0, window.get(), [&queuedRan] { queuedRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return queuedRan; }, 10000));
    ASSERT_NE(window->updater()->process(), nullptr);
    EXPECT_EQ(window->updater()->process()->processId(), first) << "a second updater started";
    // Asks for two lines while expecting one: the call then waits its full five seconds, long
    // enough for a late second updater to note its arguments.
    EXPECT_EQ(install.starts(2).size(), 1);
    qtliblayer::KvCommandProcessor::setHandler("OpenProject", previous);
    // The opened file is remembered outside the window, so it is cleared here and doesn't reach a
    // window built by a later test.
    MainFormUnit::setOpenedFile(QString());
}

TEST_F(MainWindow, TeardownEndsARunningUpdaterAndLeavesNoWindowBehind)
{
    FakeUpdaterInstall install;
    build();
    KvBrixolUpdate* updater = window->updater();
    // Starts the updater directly with an argument of the test's own, without going through the
    // menu commands or the day's check.
    ASSERT_TRUE(updater->CustomExecuteBrixolUpdate({"60"}));
    const qint64 pid = updater->process()->processId();
    ASSERT_GT(pid, 0);
    window.reset();
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the updater still runs";
    // These globals are how other code reaches the window. After its end each must be empty, or a
    // later call would go to a destroyed object.
    EXPECT_EQ(gMainFormUnit, nullptr);
    EXPECT_EQ(KvGetMainWindowWidget(), nullptr);
    EXPECT_EQ(gProgressBar, nullptr);
    EXPECT_FALSE(KvGetCommandHost().mainWindowExists());
}

TEST_F(MainWindow, TheCommandHostFollowsTheFocusedDock)
{
    build();
    showAndPaint();
    EXPECT_TRUE(KvGetCommandHost().mainWindowExists());
    EXPECT_EQ(KvGetCommandHost().activeDock().dock, KvCommandDock::none);
    QObject::connect(qApp, &QApplication::focusChanged, window.get(), &MainFormUnit::processFocusChange);
    // Four docks have a value of their own. The attribute dock stands for the others: focus in it
    // sets the active dock back to none, unlike focus outside every dock, which changes nothing.
    const std::pair<MainFormUnit::Dock, KvCommandDock> table[] = {
        {MainFormUnit::LayoutCanvas, KvCommandDock::layout},
        {MainFormUnit::TimeLine, KvCommandDock::timeLine},
        {MainFormUnit::ProjectTree, KvCommandDock::projectTree},
        {MainFormUnit::CellList, KvCommandDock::cellList},
        {MainFormUnit::Attribute, KvCommandDock::none},
    };
    window->activateWindow();
    for (const auto& [dock, expected] : table) {
        // Called directly with a widget inside the dock, so that the result doesn't depend on
        // whether the window system really grants the focus.
        window->processFocusChange(nullptr, window->dock(dock)->widget());
        EXPECT_EQ(KvGetCommandHost().activeDock().dock, expected) << MainFormUnit::dockObjectName(dock);
    }
    // Focus outside every dock keeps the last one.
    window->processFocusChange(nullptr, window->form().menubar);
    EXPECT_EQ(KvGetCommandHost().activeDock().dock, KvCommandDock::none);
    // The check before this one ended at none, where keeping the dock and clearing it look alike.
    // Starting again from the layout dock tells the two apart.
    window->processFocusChange(nullptr, window->dock(MainFormUnit::LayoutCanvas)->widget());
    window->processFocusChange(nullptr, window->form().menubar);
    EXPECT_EQ(KvGetCommandHost().activeDock().dock, KvCommandDock::layout);
}

// The window's first frame on the screen is its whole picture: what the start lays out, polishes
// and makes after the first paint (the hidden panels, the processing view, the dialogs) changes
// no pixel of it, at the first start, which arranges the docks, and at the next, which restores
// the layout the first one saved.
TEST_F(MainWindow, TheFirstFrameOnTheScreenIsTheSettledWindow)
{
    // A caret's blink would change the picture by itself.
    struct NoBlink {
        // The member is initialised before the constructor's body sets the time to 0, so it holds
        // the old value, which the destructor gives back. A flash time of 0 stops the blinking.
        int was = QApplication::cursorFlashTime();
        NoBlink() { QApplication::setCursorFlashTime(0); }
        ~NoBlink() { QApplication::setCursorFlashTime(was); }
    } noBlink;
    for (const char* start : {"the first start", "a start with the saved layout"}) {
        SCOPED_TRACE(start);
        // Ends the window of the pass before, if there was one. The layout it saved stays on disk
        // and makes the second pass the start with a saved layout.
        window.reset();
        build();
        EXPECT_EQ(window->noSavedLayout(), start == std::string("the first start"));
        // Reads the window's pixels from the screen, as the user sees them. QWidget::grab() would
        // have the widgets paint themselves anew and so hide a frame that was shown unfinished.
        const auto onScreen = [](QWidget* shown) { return shown->screen()->grabWindow(shown->winId()).toImage(); };
        // Shared with the callback, which runs later from the event loop and keeps its own hold on
        // the image. The image stays null until then, which is what the wait below tests.
        auto first = std::make_shared<QImage>();
        QWidget* shown = window.get();
        // Registered before the window is shown; afterwards the first paint could already have
        // passed.
        KvAfterFirstPaint(
            shown, [first, shown, onScreen] { *first = onScreen(shown); }, KvWhenWindowGoes::dropWork);
        window->showFirst();
        // The processing view is in the window when it first shows.
        EXPECT_TRUE(window->openGLProcWidget() && window->openGLProcWidget()->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isNull(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->startUpPending(); }, 10000));
        QTest::qWait(300);
        const QImage settled = onScreen(shown);
        ASSERT_EQ(first->size(), settled.size());
        // The notifier shows the newest line of the log, which the start goes on writing.
        const QRect notices = window->form().toolBarNotifier->geometry();
        // Grows to the smallest rectangle holding every changed pixel: changes at (10,10) and
        // (50,20) give one 41 wide and 11 high. It stays null when nothing differs, and a failure
        // names the place to look at.
        QRect changed;
        for (int y = 0; y < settled.height(); ++y)
            for (int x = 0; x < settled.width(); ++x)
                if (first->pixel(x, y) != settled.pixel(x, y) && !notices.contains(x, y))
                    changed |= QRect(x, y, 1, 1);
        EXPECT_TRUE(changed.isNull()) << "changed after the first frame: " << changed.x() << ","
                                      << changed.y() << " " << changed.width() << "x" << changed.height();
    }
}

TEST_F(MainWindow, TheProcessWidgetsContextDoesTheOpenGLSetUp)
{
    build();
    showAndPaint();
    // The set-up needs a current OpenGL context, which the processing widget has only once it is
    // on the screen, so it isn't done as soon as build() returns.
    ASSERT_TRUE(QTest::qWaitFor([] { return gOpenGLController.isInit(); }, 10000));
    EXPECT_TRUE(KvOpenGLProcHost().isOpenGLInit());
    // Done once per process, whichever window or widget came first.
    EXPECT_LE(std::count(log.lines.begin(), log.lines.end(), "1:Create glpg object"), 1);
    // A second init() must report success without doing the work again; an unchanged number of log
    // lines shows that.
    const size_t lines = log.lines.size();
    EXPECT_TRUE(gOpenGLController.init());
    EXPECT_EQ(log.lines.size(), lines);
    window.reset();
    // The font goes with the window; the set-up stays done.
    EXPECT_EQ(KvOpenGLFont::Inst, nullptr);
    EXPECT_TRUE(gOpenGLController.isInit());
}

TEST_F(MainWindow, TheRecentFilesMenuRunsOpenProjectWithEachPath)
{
    build();
    QMenu* recent = qtliblayer::menuManager->findMenuItem("MenuItem_RecentFiles");
    ASSERT_NE(recent, nullptr);
    // A fresh profile lists nothing.
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(recent->actions().isEmpty());
    // Each pair is the text shown in the menu and the path to open. The text carries the number
    // and mnemonic, so the path can't be read back from it and is kept separately.
    kvshell::fillRecentFilesMenu({{"(&1) /p/a.kvpj", "/p/a.kvpj"}, {"(&2) /p/b.kvpj", "/p/b.kvpj"}});
    EXPECT_TRUE(recent->isEnabled());
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[1]->text(), "(&2) /p/b.kvpj");
    // The action's data holds the command and its argument, which is what makes the entry open its
    // own file.
    const commandVar entry = recent->actions()[1]->data().value<commandVar>();
    EXPECT_EQ(entry.command, "OpenProject");
    EXPECT_EQ(entry.argument, "/p/b.kvpj");
    // An empty list takes the old entries away as well as greying the menu, so no stale path
    // remains in it.
    kvshell::fillRecentFilesMenu({});
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(recent->actions().isEmpty());
}

TEST_F(MainWindow, MenuEntriesShowTheKeyBindingsAccelerators)
{
    build();
    QAction* save = qtliblayer::menuManager->findActionItem("Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

TEST_F(MainWindow, TheUndoCommandsFollowEachNewHistoryEntry)
{
    // Stands in for the editor and records each enable or disable in order, so the test sees both
    // the calls and their sequence.
    struct Commands : KvEditorViewPort {
        std::vector<std::pair<std::string, bool>> calls;
        void setCommandEnabled(const char* name, bool enabled) override { calls.emplace_back(name, enabled); }
    } commands;
    // Set before the window is built, and declared after `commands`, so that the hook is taken
    // back before the object it points to is destroyed.
    kvtest::HookScope port(&KvSetEditorViewPort, &commands);
    build();
    ASSERT_NE(gUndoBuffer, nullptr);
    // The undo buffer needs some file object as its key. The options object is one that exists
    // without a project.
    KvFileObject* file = KvOption::getInstance();
    KvUndoBufferManager::createBuffer(file);
    // Building the window and making the buffer may report states too; only the calls caused by
    // the push are compared.
    commands.calls.clear();
    gUndoBuffer->push(file, "entry");
    // A new entry makes undo possible and leaves nothing to redo, so the two calls are Undo on and
    // Redo off, in that order.
    ASSERT_EQ(commands.calls.size(), 2u);
    EXPECT_EQ(commands.calls[0], std::make_pair(std::string("Undo"), true));
    EXPECT_EQ(commands.calls[1], std::make_pair(std::string("Redo"), false));
    gUndoBuffer->clear();
    KvUndoBufferManager::destroyBuffer(file);
    // The window is ended here by hand: the fixture would destroy it only after the hook and
    // `commands` are gone, and its teardown might still report to them.
    window.reset();
}

// ---- services of the shell without the window

TEST(ApplicationEventFilters, TheDragDetectorAndTheSpaceKeyAreFollowed)
{
    // The filters sit on the application object, so they see events sent to any widget, here a
    // line edit that is never shown.
    kvshell::installApplicationEventFilters(qApp);
    MouseDragDetect* drag = qApp->findChild<MouseDragDetect*>();
    ASSERT_NE(drag, nullptr);
    QLineEdit edit;
    KvGlobalKeyEventHandler* keys = KvGlobalKeyEventHandler::instance();
    keys->spaceHeld = false;

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&edit, &press);
    EXPECT_TRUE(keys->spaceHeld);
    // The last argument marks an automatic repeat. A key held down can send such releases between
    // its repeated presses, and taking one for the real release would drop the held state while
    // the key is still down.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(&edit, &repeat);
    EXPECT_TRUE(keys->spaceHeld) << "an automatic repeat is no release";
    QKeyEvent letter(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&edit, &letter);
    EXPECT_TRUE(keys->spaceHeld);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&edit, &release);
    EXPECT_FALSE(keys->spaceHeld);
    // The key still reached the field.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(&edit, &typed);
    // The space pressed at the start was typed too, hence the leading blank: the filter watches
    // the keys but doesn't consume them.
    EXPECT_EQ(edit.text(), " b");

    QMouseEvent down(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &down);
    EXPECT_TRUE(MouseDragDetect::isMouseDraging());
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &up);
    EXPECT_FALSE(MouseDragDetect::isMouseDraging());

    // Both filters would stay on the application after the test. The key handler is a shared
    // instance and is only taken off; the drag detector is deleted, which takes it off by itself.
    qApp->removeEventFilter(keys);
    delete drag;
}

TEST(FontController, FamiliesInNameOrderWithoutHiddenOnes)
{
    KvFontController fonts;
    // Before init() the list is empty, and asking for its first entry gives an empty name rather
    // than failing.
    EXPECT_EQ(fonts.getFamily(0), QString());
    EXPECT_TRUE(fonts.init());
    const auto& all = fonts.getAvailableFonts();
    ASSERT_FALSE(all.empty());
    // The index counted along the sorted map must be the one getIndex() returns and getFamily()
    // accepts, so that a position stored for a list leads back to the same family.
    int index = 0;
    for (const auto& [family, font] : all) {
        EXPECT_FALSE(family.startsWith('.'));
        EXPECT_EQ(fonts.getIndex(family), index);
        EXPECT_EQ(fonts.getFamily(index), family);
        EXPECT_EQ(font.family(), family);
        ++index;
    }
    // Both ends are tried: one before the first entry and, since `index` now equals the number of
    // families, one past the last.
    EXPECT_EQ(fonts.getFamily(-1), QString());
    EXPECT_EQ(fonts.getFamily(index), QString());
    EXPECT_EQ(fonts.getIndex("No Such Family 42"), -1);
    EXPECT_EQ(fonts.getIndex(all.begin()->first.toUpper() + "x"), -1);
    EXPECT_EQ(fonts.getFont("No Such Family 42").family(), QFont(fonts.getFont("No Such Family 42")).family());
    // Filling again gives the same list.
    EXPECT_TRUE(fonts.init());
    EXPECT_EQ(static_cast<int>(fonts.getAvailableFonts().size()), index);
}

class ProgressBar : public ::testing::Test {
protected:
    void SetUp() override { KvProgressBar::instance(); }
    void TearDown() override
    {
        // In these tests no window owns the container, so it is deleted by hand, and before
        // destroy(), which ends the object that knows it. A test that never called init() has
        // none, and deleting null does nothing.
        delete gProgressBar->getBar();
        KvProgressBar::destroy();
    }
};

TEST_F(ProgressBar, RangesValuesAndStyles)
{
    ASSERT_NE(gProgressBar, nullptr);
    KvProgressBar* bar = gProgressBar;
    KvProgressBar::instance();
    EXPECT_EQ(gProgressBar, bar);
    // Before init nothing exists and nothing fails.
    EXPECT_EQ(bar->getBar(), nullptr);
    // None of these calls may touch a widget, as there isn't one yet. Code that reports progress
    // can therefore run before the window has made the bar.
    bar->setVisible(true);
    bar->setMinMax(0, 10);
    bar->update(3);
    bar->setText("x");
    bar->setBackgroundColor(QColor(1, 2, 3));

    bar->init();
    QWidget* container = bar->getBar();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(bar->getBar(), container);
    EXPECT_FALSE(bar->bar()->isTextVisible());
    EXPECT_EQ(bar->bar()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(bar->label()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(bar->label()->parentWidget(), container);
    EXPECT_EQ(container->layout()->contentsMargins(), QMargins(10, 0, 10, 0));
    EXPECT_EQ(container->layout()->indexOf(bar->label()), 0);
    EXPECT_EQ(container->layout()->indexOf(bar->bar()), 1);

    // The bar works in whole numbers: 0.4 to 9.5 becomes 0 to 10, so the range still reaches the
    // upper end asked for.
    bar->setMinMax(0.4f, 9.5f);
    EXPECT_EQ(bar->bar()->minimum(), 0);
    EXPECT_EQ(bar->bar()->maximum(), 10);
    // An empty range (5 to 5) and a reversed one (7 to 3) are ignored and leave the 0 to 10 set
    // before.
    for (const auto& [lo, hi] : {std::pair{5.f, 5.f}, std::pair{7.f, 3.f}}) {
        bar->setMinMax(lo, hi);
        EXPECT_EQ(bar->bar()->minimum(), 0);
        EXPECT_EQ(bar->bar()->maximum(), 10);
    }
    // The value is cut, not rounded: 3.9 shows as 3, so the bar never runs ahead of the work done.
    bar->update(3.9f);
    EXPECT_EQ(bar->bar()->value(), 3);
    bar->reset();
    // QProgressBar marks "no progress yet" by a value one below its minimum, here -1. That isn't
    // the same as standing at 0.
    EXPECT_EQ(bar->bar()->value(), bar->bar()->minimum() - 1);
    bar->setText("Copying");
    EXPECT_EQ(bar->label()->text(), "Copying");

    // Colours go into the style sheet as hexadecimal: 57 is 39, so three times 57 gives #393939.
    // Below, (146, 189, 108) becomes #92bd6c in the same way.
    bar->setBackgroundColor(QColor(57, 57, 57));
    EXPECT_EQ(container->styleSheet(), "background-color : #393939");
    bar->setBarColors(QColor(78, 78, 78), QColor(146, 189, 108));
    EXPECT_EQ(bar->bar()->styleSheet(),
              "QProgressBar{ background-color : #4e4e4e }QProgressBar::chunk{ background-color : #92bd6c }");
    // Width and height each set both the minimum and the maximum size, which keeps a layout from
    // stretching the bar.
    bar->setBarWidth(64);
    bar->setBarHeight(10);
    EXPECT_EQ(bar->bar()->minimumSize(), QSize(64, 10));
    EXPECT_EQ(bar->bar()->maximumSize(), QSize(64, 10));

    container->show();
    bar->setVisible(true);
    EXPECT_TRUE(bar->bar()->isVisible());
    // Returns when the demonstration is over: its text and last value are still there, but bar and
    // label are hidden again.
    bar->debug_draw(0, 30);
    EXPECT_EQ(bar->label()->text(), "Debug ProgressBar...");
    EXPECT_EQ(bar->bar()->value(), 20);
    EXPECT_FALSE(bar->bar()->isVisible());
    EXPECT_FALSE(bar->label()->isVisible());
}

TEST_F(ProgressBar, AnAdoptedBarGetsALabelWithTheText)
{
    // Not deleted by the test: the adopted bar becomes a child of the container, which TearDown()
    // deletes.
    auto* own = new QProgressBar;
    gProgressBar->init(own, "Importing");
    EXPECT_EQ(gProgressBar->bar(), own);
    EXPECT_EQ(gProgressBar->label()->text(), "Importing");
    EXPECT_EQ(own->parentWidget(), gProgressBar->getBar());
}

TEST(ProgressBarDeathTest, AdoptingNoBarEndsTheProgram)
{
    // The statement runs in a child process that must end with "aBar" in its error output. The
    // instance is made inside it, so this process keeps no progress bar.
    EXPECT_DEATH(
        {
            KvProgressBar::instance();
            gProgressBar->init(nullptr, "x");
        },
        "aBar");
}

namespace {
// Pretends another renderer text.
class Renderer : public IKvOpenGLQueries {
public:
    explicit Renderer(const char* text) : text_(text) {}
    // Only the renderer's name is replaced; every other query goes on to the base class and so
    // isn't affected by the pretence.
    const char* getString(unsigned name) override
    {
        return name == 0x1F01 /* GL_RENDERER */ ? text_ : IKvOpenGLQueries::getString(name);
    }
    bool hasExtension(const char*) override { return true; }

private:
    const char* text_;
};
} // namespace

TEST(GpuWorkaround, OnlyAnUpperCaseVendorNameNudgesAndOnlyAtTheFirstShow)
{
    if (!hasDisplay() || !kvtest::makeGlCurrent())
        GTEST_SKIP() << "no OpenGL";
    struct Case {
        const char* renderer;
        bool amd;
    };
    // The name must appear in capitals: "AMD" and "ATI" count, the same vendor in lower case
    // doesn't, and neither does a software renderer.
    for (const Case c : {Case{"AMD Radeon Pro 560", true}, Case{"ATI Radeon HD", true},
                         Case{"amd radeon (lower case)", false}, Case{"llvmpipe", false}}) {
        Renderer renderer(c.renderer);
        IKvOpenGLQueries* previous = KvSetOpenGLQueries(&renderer);
        // The information is read again after the queries are swapped, as it would otherwise still
        // describe the renderer asked before.
        KvOpenGL::getInstance().updateInfo();
        // The answer about the card is kept between calls, so it has to be forgotten for each case
        // or the first one would decide all four.
        gGpuWorkaround.resetForTest();
        EXPECT_EQ(gGpuWorkaround.isAmdGpu(), c.amd) << c.renderer;

        struct Resizes : QWidget {
            int count = 0;
            void resizeEvent(QResizeEvent*) override { ++count; }
        } widget;
        widget.resize(40, 30);
        widget.show();
        QTest::qWait(10);
        // Showing the widget brings a resize event of its own; counting starts after it.
        widget.count = 0;
        KvOpenGLWorkaround workaround;
        workaround.onShow(&widget);
        // The nudge is two resizes, one away from the size and one back, which is why the widget
        // still measures 40 by 30 afterwards. Other cards get none.
        EXPECT_EQ(widget.count, c.amd ? 2 : 0) << c.renderer;
        EXPECT_EQ(widget.size(), QSize(40, 30));
        // The same object is shown a second time: it has done its nudge and leaves the count as it
        // was.
        workaround.onShow(&widget);
        EXPECT_EQ(widget.count, c.amd ? 2 : 0) << "nudged again: " << c.renderer;
        EXPECT_EQ(gGpuWorkaround.fixAmdRedrawIssue(&widget), c.amd);
        KvSetOpenGLQueries(previous);
    }
    // The real queries are back by now; this makes the stored information and the answer about the
    // card follow them again for later tests.
    KvOpenGL::getInstance().updateInfo();
    gGpuWorkaround.resetForTest();
}

TEST(OpenGLController, TheSetUpRunsOnceAndTerminateDropsOnlyTheFont)
{
    if (!hasDisplay() || !kvtest::makeGlCurrent())
        GTEST_SKIP() << "no OpenGL";
    kvtest::LogLines log;
    // An object of the test's own and not the global one, which another test may have set up
    // already. That is why the log lines can be expected exactly once here.
    KvOpenGLController controller;
    EXPECT_FALSE(controller.isInit());
    ASSERT_TRUE(controller.init());
    EXPECT_TRUE(controller.isInit());
    ASSERT_NE(KvOpenGLFont::Inst, nullptr);
    EXPECT_NE(KvOpenGLFont::Inst->texture(), nullptr);
    // A second widget's initialisation finds it done.
    EXPECT_TRUE(controller.init());
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "1:Create glpg object"), 1);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "1:default shader path = " + KvShaderInstalledFolder().toStdString()),
              1);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "1:user shader path = " + KvShaderUserFolder().toStdString()),
              1);
    const auto& seek = KvShaderMng::GetSelf()->seekPaths();
    // The order matters as well as the number: the installed folder comes first and the user's
    // second, and the user's is searched with its subfolders.
    ASSERT_EQ(seek.size(), 2u);
    EXPECT_EQ(seek[0].folder, KvShaderInstalledFolder());
    EXPECT_EQ(seek[1].folder, KvShaderUserFolder());
    EXPECT_TRUE(seek[1].recursive);
    controller.terminate();
    EXPECT_EQ(KvOpenGLFont::Inst, nullptr);
    // Ending drops the font but doesn't undo the set-up, so init() isn't expected to run again
    // after it.
    EXPECT_TRUE(controller.isInit());
}

TEST(ShellCallPoints, ACommandRecordCountsOneRun)
{
    const std::string name = "close_project";
    const auto& counts = KvCommandUsageCounts();
    // The counts belong to the whole process and other tests may have run the command, so the
    // growth is checked and not the total. The name is looked for first because at() throws when
    // it is missing.
    const int before = counts.count(name) ? counts.at(name) : 0;
    kvshell::sendCommandLog(name);
    kvshell::sendCommandLog(name);
    EXPECT_EQ(KvCommandUsageCounts().at(name), before + 2);
}

namespace {

// A project made current with an unsaved edit, closed without asking when the test ends.
struct DirtyProject {
    DirtyProject()
    {
        const std::string dir = kvtest::makeTempDir("dirty");
        // Handed to the controller, which deletes the project when it is closed; that is why the
        // destructor below doesn't delete it.
        project = new KvProject(dir + "/game.kvpj");
        project->setDirty_(true);
        setCurrentKvProject(project);
        gController.SetCurrentProject(project, false);
    }
    ~DirtyProject()
    {
        // The test may have closed the project itself, and then the pointer is dead: it is only
        // compared here and used just when the controller still holds it.
        if (gController.getProject() == project) {
            // With the unsaved mark taken off there is nothing to ask about, so no question box
            // can stop the end of the test.
            project->setDirty_(false);
            gController.SetCurrentProject(nullptr, false);
        }
    }
    KvProject* project;
};

} // namespace

TEST_F(MainWindow, CancelAtTheSaveQuestionKeepsTheWindowAndItsLayoutFiles)
{
    build();
    showAndPaint();
    DirtyProject dirty;
    // The first paint wrote this file. With it gone, a close that went on in spite of the cancel
    // would show itself by writing it again.
    std::filesystem::remove(layoutPath("default.json").toStdString());
    // Answers each question box with Cancel and notes its text, so close() doesn't wait for a
    // user.
    edittest::Boxes boxes(KvQueryResult_Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Files have been modified.\n Save all?");
    EXPECT_FALSE(QFile::exists(layoutPath("default.json"))) << "nothing of the close ran";
    EXPECT_EQ(gController.getProject(), dirty.project);
}

struct DragCase {
    const char* what;
    std::vector<const char*> files;
    bool accepted;
};

TEST_F(MainWindow, WithoutAProjectOneProjectOrPsdFileIsTakenAndNothingElse)
{
    build();
    ASSERT_EQ(gController.getProject(), nullptr);
    const std::string dir = kvtest::makeTempDir("drag");
    // Exactly one file is taken, and its ending decides. A psd with a further dot in its name is
    // refused, although it ends in psd.
    const DragCase cases[] = {
        {"one project", {"a.kvpj"}, true},
        {"one psd", {"art.psd"}, true},
        {"converter info", {"art.kv6-zurozur6-info"}, true},
        {"two projects", {"a.kvpj", "b.kvpj"}, false},
        {"one image", {"sheet.png"}, false},
        {"psd with a dot", {"art.v2.psd"}, false},
        {"nothing", {}, false},
    };
    for (const DragCase& c : cases) {
        QMimeData data;
        QList<QUrl> urls;
        for (const char* name : c.files) {
            kvtest::writeFile(dir + "/" + name, "x");
            urls.append(QUrl::fromLocalFile(QString::fromStdString(dir + "/" + name)));
        }
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // The event starts out refused, so an accepted one can only be the window's own answer.
        enter.ignore();
        QCoreApplication::sendEvent(window.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
    }
}

TEST_F(MainWindow, ADropHandsOnOnlyTheRecognisedFiles)
{
    build();
    DirtyProject dirty;
    const std::string dir = kvtest::makeTempDir("drop");
    std::vector<std::string> handed;
    bool asImport = false;
    kvtest::HookScope hook(&KvSetDropFilesHook,
                           [&](const std::vector<std::string>& files, bool import) {
                               handed = files;
                               asImport = import;
                           });
    QMimeData data;
    QList<QUrl> urls;
    // The picture and the animation are recognised, the text file isn't. The result must also keep
    // the order in which the files were dropped.
    for (const char* name : {"sheet.png", "notes.txt", "walk.kvae"}) {
        kvtest::writeFile(dir + "/" + name, "x");
        urls.append(QUrl::fromLocalFile(QString::fromStdString(dir + "/" + name)));
    }
    // The address ends in .png like a picture, but it isn't a local file and must not be handed
    // on.
    urls.append(QUrl(QStringLiteral("https://example.invalid/a.png")));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "with a project any URLs are taken";
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(handed, (std::vector<std::string>{dir + "/sheet.png", dir + "/walk.kvae"}));
    EXPECT_TRUE(asImport);
    EXPECT_TRUE(drop.isAccepted());

    // A filler value that the hook has to overwrite: without it, an empty list could also mean
    // that the hook was never called.
    handed = {"unset"};
    QMimeData nothing;
    nothing.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/notes.txt"))});
    QDragEnterEvent again(QPoint(1, 1), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &again);
    QDropEvent none(QPointF(1, 1), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    none.ignore();
    QCoreApplication::sendEvent(window.get(), &none);
    EXPECT_TRUE(handed.empty()) << "an empty list is handed on all the same";
    EXPECT_FALSE(none.isAccepted());
}

TEST_F(MainWindow, AFileOpenRequestAfterTheFirstShowOpensAProjectAtOnce)
{
    int opened = 0;
    const KvCommandHandler previous = qtliblayer::KvCommandProcessor::setHandler(
        "OpenProject", [&opened](KvCommandContext&) {
            ++opened;
            return KvCommandResult::cancelled;
        });
    build();
    window->setOpenProjectIgnored(true);
    showAndPaint();
    // The request is reported as handled even though nothing is opened, so the system's event goes
    // no further.
    QFileOpenEvent ignored(QStringLiteral("/nowhere/game.kvpj"));
    EXPECT_TRUE(MainFormUnit::onAppFileOpen(&ignored));
    EXPECT_TRUE(ignored.isAccepted());
    EXPECT_EQ(opened, 0) << "a window told to ignore opening requests opens nothing";
    window->setOpenProjectIgnored(false);
    QFileOpenEvent request(QStringLiteral("/nowhere/game.kvpj"));
    EXPECT_TRUE(MainFormUnit::onAppFileOpen(&request));
    EXPECT_EQ(opened, 1);
    qtliblayer::KvCommandProcessor::setHandler("OpenProject", previous);
    MainFormUnit::setOpenedFile(QString());
}

TEST_F(MainWindow, TheTitleFollowsTheProjectsNameAndItsUnsavedMark)
{
    build();
    showAndPaint();
    const QString product = QStringLiteral("Brixol Kelvora");
    EXPECT_TRUE(window->windowTitle().startsWith(product)) << window->windowTitle().toStdString();

    KvProject project;
    // Nothing is read from this path: the title takes the file's name without folder and ending,
    // "hero".
    project.filePath = "/nowhere/hero.kvpj";
    // The unsaved state comes first, so the second case also checks that the star is taken away
    // again.
    const struct {
        bool dirty;
        const char* lead;
    } cases[] = {{true, "* hero - "}, {false, "hero - "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lead);
        project.setDirty_(c.dirty);
        gViewController.UpdateProject(&project);
        EXPECT_TRUE(window->windowTitle().startsWith(QString::fromLatin1(c.lead) + product))
            << window->windowTitle().toStdString();
    }
    // The project is a local object, so the view is told that there is none before it goes.
    gViewController.UpdateProject(nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(product));
}

TEST_F(MainWindow, TheWindowSetsUpTheCursorsAndTheColourTable)
{
    // Set wrongly on purpose: the window has to start with no drag under way, whatever was left
    // from before.
    KvGUI::gIsMouseDragging = true;
    build();
    EXPECT_FALSE(KvGUI::gIsMouseDragging);
    EXPECT_EQ(KvGUI::crHandPoint.shape(), Qt::PointingHandCursor);
    bool found = false;
    EXPECT_EQ(KvGUI::ColorTable("LabelColorBlue", &found),
              KvTColor<unsigned char>(0x89, 0xBD, 0xF8, 0xFF));
    EXPECT_TRUE(found);
}

// The window makes the time line panel in its dock: picking an animation lays out its part
// rows, which the time line's model then answers; the window's end takes it back.
TEST_F(MainWindow, TheTimeLinePanelShowsThePickedAnimationsPartsWhileTheWindowLives)
{
    EXPECT_EQ(KvFrameControlPanel(), nullptr);
    build();
    IFrameControlPanel* panel = KvFrameControlPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(dynamic_cast<TFrameControlFloatingWidget*>(panel), nullptr);
    {
        // The pack lives in a scope of its own, so its parts are gone before the window.
        // Everything that refers to them must be let go by the end of the scope.
        edittest::CurrentPack pack;
        ASSERT_TRUE(pack.loaded);
        // As the open and new-project commands do.
        KvShellProjectServices::instance()->initFrameControlModel(6);
        KvAnimation* walk = pack.pack->anime("walk");
        gController.SetCurrentAnimation(walk);
        EXPECT_EQ(dynamic_cast<TFrameControlFloatingWidget*>(panel)->animation(), walk);
        EXPECT_EQ(panel->GetFrameCount(), walk->settings.frameCount);
        const std::vector<KvPart*> shown = panel->GetVisibleParts();
        // Asserted before front() is used, which isn't allowed on an empty vector.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), pack.pack->model()->rootPart());
        EXPECT_NE(std::find(shown.begin(), shown.end(), pack.part("body")), shown.end());
        ASSERT_NE(panel->ItemFromPart(pack.part("body")), nullptr);
        EXPECT_EQ(panel->ItemFromPart(pack.part("body"))->Part, pack.part("body"));
        // The model's rows are the panel's.
        std::list<KvAtom*> visible;
        KvGetEditorViewPort().frameControl()->getVisibleItems(visible);
        EXPECT_EQ(visible.size(), shown.size());
        // A play range reaches the panel's play area through the model.
        KvGetEditorViewPort().frameControl()->setPlayAreaTime(2, 9);
        EXPECT_EQ(dynamic_cast<TFrameControlFloatingWidget*>(panel)->playStart(), 2);
        EXPECT_EQ(dynamic_cast<TFrameControlFloatingWidget*>(panel)->playEnd(), 9);
        // Takes the animation away while the pack still exists; the panel would otherwise keep
        // rows for parts that are destroyed at the end of this scope.
        gController.SetCurrentAnimation(nullptr);
        EXPECT_TRUE(panel->GetVisibleParts().empty());
        // load() only reads the pointer and gives null when playback was never used, so no
        // controller is made just to be told that the animation is gone.
        if (KvAnimeController* playback = gAnimeController.load())
            playback->change(nullptr);
    }
    window.reset();
    EXPECT_EQ(KvFrameControlPanel(), nullptr);
}

// The panel is the time line dock's content from the window's construction: the picked
// animation rebuilds it, its loop button follows the playback controller's loop flag within
// the half-second timer, and it stays the only panel.
TEST_F(MainWindow, TheTimeLineDockHoldsTheOnePanelWhichFollowsTheAnimationAndTheLoopFlag)
{
    build();
    auto* panel = qobject_cast<TFrameControlFloatingWidget*>(window->dock(MainFormUnit::TimeLine)->widget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, FrameControlFloating);
    // There may be only one panel. A second request throws instead of replacing the one in the
    // dock.
    EXPECT_THROW(TFrameControlFloatingWidget::CreateInstance(nullptr), std::logic_error);
    showAndPaint();
    window->dock(MainFormUnit::TimeLine)->raise();
    {
        edittest::CurrentPack pack;
        ASSERT_TRUE(pack.loaded);
        KvShellProjectServices::instance()->initFrameControlModel(6);
        KvAnimation* walk = pack.pack->anime("walk");
        gController.SetCurrentAnimation(walk);
        EXPECT_EQ(panel->animation(), walk);
        ASSERT_NE(panel->ItemFromPart(pack.part("body")), nullptr);
        EXPECT_EQ(panel->findChild<KvIntegerEdit*>(QStringLiteral("TotalFramesEdit"))->value(),
                  walk->settings.frameCount);

        // The chart of the fixture, as the dock shows it: walk at the frame it remembers, the
        // root's row active (another pack's animation makes the root current).
        QCoreApplication::processEvents();
        QWidget* chart = panel->chartWidget();
        // The chart must cover the piece compared below: QImage::copy() fills what lies outside
        // the picture with empty pixels, which would look like a drawing error.
        ASSERT_GE(chart->width(), 160);
        ASSERT_GE(chart->height(), 60);
        // Both pictures are brought to the same pixel format first, so that the comparison is
        // about the pixels and not about how each one was stored.
        const QImage shot = chart->grab().toImage().convertToFormat(QImage::Format_RGBA8888).copy(0, 0, 160, 60);
        const QImage golden(QStringLiteral(KV_FIXTURES_DIR "/timeline/dockchart.png"));
        // With no picture to compare with, the present one is written out to be looked at and the
        // test still fails on the next line.
        if (golden.isNull())
            shot.save(QStringLiteral("/tmp/kv-timeline-dockchart.png"));
        ASSERT_FALSE(golden.isNull());
        EXPECT_EQ(shot, golden.convertToFormat(QImage::Format_RGBA8888));

        KvAnimeController* playback = KvAnimeController::instance();
        QPushButton* loop = panel->findChild<QPushButton*>(QStringLiteral("btn_looptgl"));
        ASSERT_NE(loop, nullptr);
        // The opposite of what the button shows now, so it has to change; a button that never
        // follows would otherwise pass half the time.
        const bool flag = !loop->isChecked();
        walk->settings.loop = flag;
        playback->change(walk);
        ASSERT_EQ(playback->isLoop(), flag);
        // Nothing tells the button directly: the panel's timer looks at the flag every half
        // second, so the two seconds allow for about four looks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loop->isChecked() == flag; }, 2000));

        gController.SetCurrentAnimation(nullptr);
        EXPECT_EQ(panel->rootItem(), nullptr);
        playback->change(nullptr);
    }
    window.reset();
    EXPECT_EQ(FrameControlFloating, nullptr);
}

// Hidden or behind another dock's tab at the start, the part tree, the cell map view and the
// curve editor are not made with the window. The first project opened makes them, each showing
// it as one made with the window does: the part tree its rows with the current part picked,
// the curve editor its interpolations and attributes, the cell map its map's menu checks.
TEST_F(MainWindow, ThePartTreeCellMapAndCurveEditorAreMadeByTheFirstProjectAndShowIt)
{
    build();
    // Each of these pointers is set while its panel exists, so null means the window was built
    // without it.
    EXPECT_EQ(PartTreeWidget::m_pForm, nullptr);
    EXPECT_EQ(cellmapWidget::m_pForm, nullptr);
    EXPECT_EQ(CurveEditerGadget::m_pForm, nullptr);
    {
        edittest::CurrentPack pack;
        ASSERT_TRUE(pack.loaded);
        pack.select("walk", "body");
        KvShellProjectServices::instance()->initFrameControlModel(6);
        // The pack holds this project too. Closing it through the controller deletes it, so the
        // pack has to give up its own hold afterwards, or the project would be deleted twice.
        gController.SetCurrentProject(pack.project.get(), false);

        PartTreeWidget* parts = PartTreeWidget::m_pForm;
        CurveEditerGadget* curves = CurveEditerGadget::m_pForm;
        ASSERT_NE(parts, nullptr);
        ASSERT_NE(curves, nullptr);
        ASSERT_NE(cellmapWidget::m_pForm, nullptr);
        EXPECT_EQ(window->dock(MainFormUnit::PartTree)->widget(), parts);
        EXPECT_EQ(window->dock(MainFormUnit::CurveEditor)->widget(), curves);
        EXPECT_EQ(window->dock(MainFormUnit::CellMap)->widget(), cellmapWidget::m_pForm);

        EXPECT_TRUE(curves->splitter()->isEnabled());
        EXPECT_EQ(curves->leftInterpolationBox()->count(),
                  static_cast<int>(pack.project->settings().availableInterpolationTypeSet.size()));
        EXPECT_GT(curves->attributeTree()->topLevelItemCount(), 0);
        EXPECT_EQ(curves->getCurrentPart(), pack.part("body"));

        // The tree fills its rows a little later, not during the call that opened the project, so
        // an item looked up at once might not be there yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !parts->isUpdatePending(); }, 5000));
        PartTreeItem* body = parts->findItem(pack.part("body"));
        ASSERT_NE(body, nullptr);
        EXPECT_NE(parts->findItem(pack.pack->model()->rootPart()), nullptr);
        EXPECT_EQ(parts->treeWidget()->currentItem(), body);
        // Closed as the window closes a project, which deletes it.
        gController.SetCurrentProject(nullptr, false);
        (void)pack.project.release();
    }
}

// With no project, a call by the window's name makes the panel it names; the cell map view
// made so checks its menu entries from its settings, as one made with the window does.
TEST_F(MainWindow, ACallByNameMakesThePanelItNamesBeforeAnyProject)
{
    bool& grid = KvOption::getInstance()->cellMapViewSettings.showGrid;
    // Switches the setting on and keeps its old value in one step. `grid` refers to the option
    // itself, so the last line of the test restores it for the tests that follow.
    const bool gridBefore = std::exchange(grid, true);
    build();
    // Unchecked by hand after the window is built, so the check found at the end can only come
    // from making the cell map view.
    gCommandController.getCommand(QStringLiteral("CmToggleShowGrid"))->setChecked(false);
    // Functions and not the pointers themselves: each pointer is null when the table is made and
    // has to be read anew after the call.
    const std::pair<const char*, std::function<QWidget*()>> calls[] = {
        {"CurveEditerGadget", [] { return CurveEditerGadget::m_pForm; }},
        {"PartTreeWidget", [] { return PartTreeWidget::m_pForm; }},
        {"cellmapWidget", [] { return cellmapWidget::m_pForm; }}};
    for (const auto& [name, made] : calls) {
        EXPECT_EQ(made(), nullptr) << name;
        // No panel knows this operation. The name of the window alone is enough to make the panel,
        // before the operation is looked at.
        KvGetUndoPlaybackViews().callWindow({name, "NoSuchOperation", {}, {}});
        EXPECT_NE(made(), nullptr) << name;
    }
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("CmToggleShowGrid"))->isChecked());
    grid = gridBefore;
}
