// The main window's toolbar, menus, pane toggles, command availability and layout state,
// built for real under Xvfb.
#include "mainwindowfixture.h"

#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "gui/commands/uitexts.h"
#include "edit/controllers/controller.h"
#include "gui/qtsupport/menumanager.h"
#include "app/shell/mainwindowstate.h"
#include "app/shell/shellviewport.h"
#include "app/commands/commandavailability.h"
#include "app/shell/layoutmenus.h"
#include "foundation/qtsupport/guistring.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include "app/commands/projectservices.h"
#include "app/commands/undoplaybackcommands.h"
#include "app/commands/windowcommands.h"
#include "gui/tools/inputboxunit.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/interpolationselector.h"
#include "app/tools/soundlistdialog.h"
#include "app/usage/sendlogsetting.h"
#include "model/sound/audiopack.h"
#include "views/attributes/attributewidget.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapsettingdialog.h"
#include "model/cell/cellmap.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

#include <map>
#include <set>
#include <vector>

namespace {

using qtliblayer::menuManager;

// Callers dereference the result at once, without a null check, even for names such as PairB that
// come only from the menu test's own XML.
KvCommand* command(const char* name) { return gCommandController.getCommand(QString::fromLatin1(name)); }

// The project-wide commands that follow an open project, in the order the window sets them.
const std::vector<const char*> kOpenCommands = {
    "SaveProject", "Save", "SaveAs", "SaveAll", "OpenBackupSelector", "Cut", "Copy", "Paste",
    "Delete", "SelectAll", "ResizeAnimation", "OptimizeKey", "ChangeCellmapReference",
    "ChangeCellmapReferenceSelected", "ScaleAnimationLength", "PartToggleVisibility",
    "PartToggleExcludeVisibility", "ToggleSelectedPartsVisibility",
    "ToggleSelectedPartsVisibilityWithChildren", "PartToggleAllVisibility", "LockPart",
    "ToggleSelectedPartsLock", "ToggleSelectedPartsLockWithChildren", "UnlockAllParts",
    "OptimizeKeyInParts", "NewAnimationFile", "NewCellMapFile", "AddFile", "ProjectOptions",
    "CloseProject", "Import", "Export", "ExportAll", "ExportProjectWithVersion",
    "ExportProjectToKvpkg", "ConvertDeprecatedFeatures", "MakeSpriteSheet", "AnimeGotoTopFrame",
    "AnimeMoveToPrevKey", "AnimeStepBack", "AnimeTogglePlayState", "AnimeStop", "AnimePlay",
    "AnimeStepForward", "AnimeMoveToNextKey", "AnimeGotoBottomFrame", "AnimeToggleLoop"};
// Open and the player has the feature.
const std::map<std::string, const char*> kFeatureCommands = {
    {"NewEffectFile", "effect"}, {"NewSoundListFile", "sound"}, {"AddMaskPartsWithSelectedCells", "mask"}};
// Open and a label lies before or after the frame: none does in an empty project.
const std::vector<const char*> kLabelCommands = {"AnimeMoveToPrevLabel", "AnimeMoveToNextLabel"};

// SetUp does not build the window; each test calls build() itself. That leaves room to act before
// a window exists, which two tests rely on: one switches the commands on first, the other asks for
// the interpolation popup with no window.
class MainWindowCommands : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again here before the rest of the set-up runs.
        if (IsSkipped())
            return;
        // The installed port reaches the command registry.
        ASSERT_EQ(&KvGetEditorViewPort(), KvShellViewPortInstance());
    }
    void TearDown() override
    {
        // The current project is dropped first, while everything the base TearDown takes down is
        // still in place.
        gController.SetCurrentProject(nullptr, false);
        MainWindow::TearDown();
    }
    // Puts every command the availability test looks at into one known state, so that a switch the
    // update leaves untouched shows up as a wrong value.
    static void setAll(bool on)
    {
        for (const char* name : kOpenCommands)
            command(name)->setEnable(on);
        for (const auto& [name, feature] : kFeatureCommands)
            command(name.c_str())->setEnable(on);
        for (const char* name : kLabelCommands)
            command(name)->setEnable(on);
        // These four are in none of the tables above because their expected state is the same in
        // every case of the availability test.
        for (const char* name : {"ImportPsd", "RenderAll", "Undo", "Redo"})
            command(name)->setEnable(on);
    }
    // A project made current with the given player features.
    KvProject* openProject(std::set<std::string> features)
    {
        auto* project = new KvProject(kvtest::makeTempDir("available"), "game");
        // The features go in before the project becomes current, so whatever reacts to the change
        // of project already sees them.
        project->settings().availableFeatures = std::move(features);
        gController.SetCurrentProject(project, false);
        return project;
    }
};

} // namespace

// Checks KvUpdateCommandAvailability against three inputs: whether a project is current, the flag
// the caller passes, and the player features the project lists. The plain commands need the first
// two; a feature command also needs its own feature.
TEST_F(MainWindowCommands, AvailabilityFollowsTheProjectTheWindowAndThePlayersFeatures)
{
    build();
    struct Case {
        const char* what;
        bool project;
        // Handed straight to KvUpdateCommandAvailability. A current project does not outweigh it:
        // the second row has every feature and still expects all project commands off.
        bool enable;
        std::set<std::string> features;
        bool open;                     // the plain project commands
        std::set<std::string> withFeature; // the feature commands that are on
    };
    const std::set<std::string> all = {"effect", "sound", "mask"};
    const Case cases[] = {
        {"no project", false, true, {}, false, {}},
        {"a project, but the window says no", true, false, all, false, {}},
        {"a project with every feature", true, true, all, true,
         {"NewEffectFile", "NewSoundListFile", "AddMaskPartsWithSelectedCells"}},
        {"a player without effects", true, true, {"sound", "mask"}, true,
         {"NewSoundListFile", "AddMaskPartsWithSelectedCells"}},
        {"a player without sound or masks", true, true, {"effect"}, true, {"NewEffectFile"}},
    };
    for (const Case& c : cases) {
        // Every case runs once from all on and once from all off, so an update that switches in
        // one direction only is caught. For the player without effects, the first pass proves
        // NewEffectFile is turned off and the second that NewSoundListFile is turned on.
        for (bool before : {true, false}) {
            if (c.project)
                openProject(c.features);
            else
                gController.SetCurrentProject(nullptr, false);
            // Runs after the change of project, so any state that change gave the commands is
            // overwritten and the checks below see the work of the explicit update alone.
            setAll(before);
            KvUpdateCommandAvailability(c.enable);
            for (const char* name : kOpenCommands)
                EXPECT_EQ(command(name)->isEnable(), c.open) << c.what << ": " << name;
            for (const auto& [name, feature] : kFeatureCommands)
                EXPECT_EQ(command(name.c_str())->isEnable(), c.withFeature.count(name) != 0)
                    << c.what << ": " << name;
            for (const char* name : kLabelCommands)
                EXPECT_FALSE(command(name)->isEnable()) << c.what << ": " << name;
            // Expected on in every row, even with no project and even after setAll(false), so the
            // update has to switch it on actively and not merely leave it alone.
            EXPECT_TRUE(command("ImportPsd")->isEnable()) << c.what;
            // No animation plays: nothing to render.
            EXPECT_FALSE(command("RenderAll")->isEnable()) << c.what;
            // No case makes an edit, so there is no step to undo or redo, and the update must
            // clear both even when they were on before.
            EXPECT_FALSE(command("Undo")->isEnable()) << c.what;
            EXPECT_FALSE(command("Redo")->isEnable()) << c.what;
        }
    }
}

// Two things are checked here: the state that building a window leaves behind, and how the setup
// mode of a project changes the result of an update.
TEST_F(MainWindowCommands, ABuiltWindowStartsWithTheProjectCommandsOffAndSetupModeKeepsTheSteps)
{
    // Switched on before the window is built; otherwise the commands might be off simply because
    // nothing had ever enabled them.
    setAll(true);
    build();
    // The window's own start with no project switched them.
    for (const char* name : kOpenCommands)
        EXPECT_FALSE(command(name)->isEnable()) << name;
    EXPECT_TRUE(command("ImportPsd")->isEnable());

    KvProject* project = openProject({"effect", "sound", "mask"});
    // The mode is set on a project that is already current, so it takes effect through the
    // explicit updates in the loop below.
    project->setSetupmode(true);
    // In setup mode the update leaves these as it finds them. The two label commands show it best:
    // outside setup mode an empty project forces them off, yet here an enabled one must stay
    // enabled.
    const std::vector<const char*> kept = {"AnimeMoveToPrevLabel", "AnimeMoveToPrevKey",
                                           "AnimeTogglePlayState", "AnimeMoveToNextKey",
                                           "AnimeMoveToNextLabel"};
    const std::vector<const char*> off = {"AnimeGotoTopFrame", "AnimeStepBack", "AnimeStop",
                                          "AnimePlay", "AnimeStepForward", "AnimeGotoBottomFrame",
                                          "AnimeToggleLoop", "MakeSpriteSheet"};
    // Both values are tried because a single one could not tell "left alone" from "always set to
    // that value".
    for (bool state : {true, false}) {
        for (const char* name : kept)
            command(name)->setEnable(state);
        // These start enabled in both rounds, so finding them off afterwards must be the work of
        // the update.
        for (const char* name : off)
            command(name)->setEnable(true);
        KvUpdateCommandAvailability(true);
        for (const char* name : kept)
            EXPECT_EQ(command(name)->isEnable(), state) << name;
        for (const char* name : off)
            EXPECT_FALSE(command(name)->isEnable()) << name;
        // Setup mode narrows the playback commands and the sprite sheet but does not close the
        // project commands as a whole.
        EXPECT_TRUE(command("Save")->isEnable());
    }
}

// Answers the next modal dialog with answer, once it shows.
template <class Dialog, class Answer> void whenShown(Answer answer)
{
    // The call that opens a modal dialog blocks in its own event loop, so the answer has to come
    // from a timer that fires inside that loop. Arm it just before that call. It polls until a
    // dialog of the wanted type is the active modal one.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        // The cast skips a modal dialog of another type, and the timer then simply tries again at
        // its next tick.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // The timer owns the connection whose lambda is running, so its deletion is deferred.
            // It is stopped before the answer is given, because an answer that spins the event
            // loop would otherwise be called a second time for the same dialog.
            timer->deleteLater();
            timer->stop();
            answer(dialog);
        }
    });
    timer->start(20);
}

// Goes through the hooks the commands use to reach the window: a pane toggle by command, a text
// prompt and a file chooser.
TEST_F(MainWindowCommands, TheInstalledViewsReachTheWindowsPanesBoxesAndChoosers)
{
    build();
    showAndPaint();
    QDockWidget* tree = window->dock(MainFormUnit::PartTree);
    // This has to stop the test when it fails: ShowPartTree is a toggle, so with a visible tree
    // the dispatch below would hide it and the later checks would mislead.
    ASSERT_FALSE(tree->isVisible()) << "the part tree starts hidden";
    KvCommand::dispatch(window.get(), QStringLiteral("ShowPartTree"), QString());
    QTest::qWait(20);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(menuManager->findActionItem("ShowPartTree")->isChecked());

    bool asked = false;
    // Capturing locals by reference works because inputBox returns only after the dialog has been
    // answered.
    whenShown<InputBoxUnit>([&asked](InputBoxUnit* box) {
        asked = true;
        box->lineEdit()->setText(QStringLiteral("jump"));
        box->accept();
    });
    KvInputBoxRequest request;
    request.caption = "Label";
    request.initial = "L1";
    std::string name;
    EXPECT_TRUE(KvGetUndoPlaybackViews().inputBox(request, &name));
    EXPECT_TRUE(asked);
    // The text typed into the box comes back, not the initial "L1" of the request.
    EXPECT_EQ(name, "jump");

    // Starts as the opposite of what is expected, so reading AcceptSave later proves both that the
    // dialog appeared and that saveMode reached it.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString title;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        mode = dialog->acceptMode();
        title = dialog->windowTitle();
        dialog->reject();
    });
    KvFileChoice choice;
    choice.saveMode = true;
    choice.title = "Save As";
    choice.initialPath = kvtest::makeTempDir("saveas") + "/hero";
    choice.defaultExtension = "kvpj";
    EXPECT_FALSE(KvGetUndoPlaybackViews().fileDialog(choice)) << "cancelled";
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(title, "Save As");
}

// Drives the open chooser with a bare name, a full name and a cancel, and checks the path that
// comes back.
TEST_F(MainWindowCommands, OpeningAProjectUsesTheChooserWhichCompletesATypedName)
{
    const std::string dir = kvtest::makeTempDir("openchooser");
    // The chooser picks existing files, so an empty hero.kvpj has to be on disk before a typed
    // name can be accepted.
    QFile file(QString::fromStdString(dir + "/hero.kvpj"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A null typed name stands for cancelling, which must yield an empty path. Both "hero" and
    // "hero.kvpj" must give dir/hero.kvpj: the suffix is added when missing and not doubled when
    // present.
    const struct {
        const char* typed;
        std::string chosen;
    } cases[] = {{"hero", dir + "/hero.kvpj"}, {"hero.kvpj", dir + "/hero.kvpj"}, {nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancelled");
        QString folder;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            // This is the object name of the line edit in Qt's own file dialog. If the child is
            // not found the dialog is rejected, so the test fails on the path comparison and does
            // not hang in the modal loop.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!c.typed || !name) {
                dialog->reject();
                return;
            }
            name->setText(QString::fromLatin1(c.typed));
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen =
            KvGetProjectServices().chooseProjectToOpen(QString::fromStdString(dir + "/"));
        // The start folder was passed with a trailing slash; the dialog reports the same folder
        // without one.
        EXPECT_EQ(folder.toStdString(), dir);
        EXPECT_EQ(chosen.toStdString(), c.chosen);
    }
}

TEST_F(MainWindowCommands, TheInterpolationSelectorPopsUpOverTheWindow)
{
    using T = KvInterpolationType;
    // With no window the call must return at once. The result is -1 and not the current type, so a
    // caller can tell that nothing was chosen.
    EXPECT_EQ(KvGetEditorViewPort().openInterpolationSelector({T::linear, T::hermite}, T::linear),
              -1)
        << "no window, no popup";
    build();
    showAndPaint();
    // A popup menu is not a modal widget, so whenShown would never find it; this timer polls the
    // selector's own menu pointer instead.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        InterpolationPopupMenu* menu = KvInterpolationSelectorMenu();
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Entries follow the order of the list passed in, so index 1 is hermite. Triggering an
        // action from code does not dismiss its menu, hence the explicit close that lets the
        // waiting call return.
        menu->actions()[1]->trigger();
        menu->close();
    });
    timer->start(10);
    EXPECT_EQ(KvGetEditorViewPort().openInterpolationSelector({T::linear, T::hermite}, T::linear),
              static_cast<int>(T::hermite));
    EXPECT_EQ(KvInterpolationSelectorMenu()->parent(), window.get());
}

TEST_F(MainWindowCommands, OpeningTheCurrentSoundListShowsItsEditor)
{
    build();
    KvProject* project = openProject({"sound"});
    auto* list = new KvAudioPack;
    list->filePath = "sounds.kvsl";
    list->setName("sounds");
    ASSERT_TRUE(project->addResource(list));
    // The command is dispatched with an empty argument, so the current pack is what tells it which
    // list to open.
    project->setCurrentAudioPack(list);
    bool shown = false;
    whenShown<soundListDialog>([&shown](soundListDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    KvCommand::dispatch(window.get(), QStringLiteral("OpenSoundListFile"), QString());
    EXPECT_TRUE(shown);
    project->setCurrentAudioPack(nullptr);
}

// Runs two dialogs on one map: the first only has to receive the current map, the second has to
// write a setting back to it.
TEST_F(MainWindowCommands, TheCellMapCommandsOpenTheirDialogsOnTheCurrentMap)
{
    build();
    KvProject* project = openProject({});
    auto* map = new KvCellMap;
    map->filePath = "sheet.kvce";
    map->setName("sheet");
    ASSERT_TRUE(project->addResource(map));
    // Made current as the editor does it, so the cell map view shows it.
    gController.SetCurrentCellMap(map, true);
    // Cleared after the map has been added and made current, so that the dirty flag checked at the
    // end can only stem from what follows.
    map->setDirty_(false);
    KvCellMap* autoCellsOn = nullptr;
    whenShown<CellMapAutoCellDialog>([&autoCellsOn](CellMapAutoCellDialog* dialog) {
        autoCellsOn = dialog->cellMap();
        dialog->reject();
    });
    KvCommand::dispatch(window.get(), QStringLiteral("CellMapAutoCell"), QString());
    // Compares the map itself and not just whether the dialog opened, so a dialog opened on
    // another map or on none fails here.
    EXPECT_EQ(autoCellsOn, map);

    bool settingsShown = false;
    whenShown<CellMapSettingDialog>([&settingsShown](CellMapSettingDialog* dialog) {
        settingsShown = true;
        EXPECT_EQ(dialog->parentWidget(), KvGetMainWindowWidget());
        // Ticking this box and accepting must set overrideTexSettings and mark the map as changed;
        // the expectations below read both from the map once the dialog has closed.
        dialog->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        dialog->accept();
    });
    KvCommand::dispatch(window.get(), QStringLiteral("CellMapSetting"), QString());
    EXPECT_TRUE(settingsShown);
    EXPECT_TRUE(map->overrideTexSettings);
    EXPECT_TRUE(map->isDirty());
    gController.SetCurrentCellMap(nullptr, true);
}

// The panel is one lasting widget reached both through its dock and through the global
// AttributeFloating. Its rows follow the current project: 0 without one, 3 with the three kinds
// below, and 0 again once the project is gone.
TEST_F(MainWindowCommands, TheAttributeDockHoldsThePanelThatTheControllerRebuilds)
{
    build();
    auto* panel = qobject_cast<AttributeWidget*>(window->dock(MainFormUnit::Attribute)->widget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, AttributeFloating);
    EXPECT_EQ(panel->objectName(), QStringLiteral("obj_dock5_content"));
    EXPECT_EQ(panel->attributeRowCount(), 0);

    auto* project = new KvProject(kvtest::makeTempDir("attrdock"), "game");
    // The kinds are filled in before the project becomes current, because that change is what
    // rebuilds the rows.
    auto& kinds = project->settings().availableAttributes;
    kinds = {KvAttributeKind::POSX, KvAttributeKind::POSY, KvAttributeKind::ROTZ};
    gController.SetCurrentProject(project, false);
    EXPECT_EQ(panel->attributeRowCount(), 3);
    EXPECT_NE(panel->attributeRow(KvAttributeKind::ROTZ), nullptr);
    gController.SetCurrentProject(nullptr, false);
    EXPECT_EQ(panel->attributeRowCount(), 0);

    // Destroying the window early shows that the global pointer is cleared with the panel and does
    // not dangle.
    window.reset();
    EXPECT_EQ(AttributeFloating, nullptr) << "the panel goes with its window";
}

// A toggle hides a pane only if it can actually be seen; a pane that is hidden or covered by a tab
// neighbour is brought to the front. The return value says whether it shows afterwards.
TEST_F(MainWindowCommands, APaneToggleShowsAndRaisesWhatIsHiddenOrCoveredAndHidesWhatShows)
{
    build();
    showAndPaint();
    // The steps build on each other, so their order matters. Raising the curve editor covers the
    // time line, so the first toggle of the time line raises it (true), the next hides it (false)
    // and the third shows it again (true).
    struct Step {
        MainFormUnit::Dock dock;
        bool shownAfter;
    };
    // The curve editor waits behind the time line, the part tree is hidden, the attribute
    // panel is in front.
    const Step steps[] = {
        {MainFormUnit::CurveEditor, true}, {MainFormUnit::TimeLine, true},
        {MainFormUnit::TimeLine, false},   {MainFormUnit::TimeLine, true},
        {MainFormUnit::PartTree, true},    {MainFormUnit::Attribute, false},
        {MainFormUnit::Attribute, true},
    };
    for (const Step& s : steps) {
        QDockWidget* dock = window->dock(s.dock);
        // Bringing up a pane may involve forcing its size for a moment; the limits taken here must
        // be back in place after each toggle.
        const QSize minimum = dock->minimumSize();
        const QSize maximum = dock->maximumSize();
        EXPECT_EQ(window->ShowPaneToggle(MainFormUnit::dockObjectName(s.dock)), s.shownAfter)
            << MainFormUnit::dockObjectName(s.dock);
        QTest::qWait(20);
        EXPECT_EQ(dock->isVisible(), s.shownAfter) << MainFormUnit::dockObjectName(s.dock);
        if (s.shownAfter) {
            // isVisible alone does not tell a front tab from a covered one. The visible region
            // does: it is empty for a dock that lies wholly behind its neighbour.
            EXPECT_FALSE(dock->visibleRegion().isEmpty()) << MainFormUnit::dockObjectName(s.dock);
        }
        EXPECT_EQ(dock->minimumSize(), minimum);
        EXPECT_EQ(dock->maximumSize(), maximum);
    }

    // A snapshot of all docks, taken to prove that the failed lookups below change no pane.
    std::vector<bool> before;
    for (QDockWidget* d : window->findChildren<QDockWidget*>())
        before.push_back(d->isVisible());
    // The name must match exactly: an unknown name, other letter case, a trailing space and an
    // empty name are all refused. Each logs the name as given, so for the empty one the message
    // ends after the colon and space.
    for (const char* name : {"obj_dockZ", "OBJ_DOCK1", "obj_dock1 ", ""}) {
        EXPECT_FALSE(window->ShowPaneToggle(name)) << name;
        EXPECT_TRUE(logged(log, std::string("3:ASSERTION FAILED: Not found in docs: ") + name)) << name;
    }
    std::vector<bool> after;
    for (QDockWidget* d : window->findChildren<QDockWidget*>())
        after.push_back(d->isVisible());
    EXPECT_EQ(after, before);
}

TEST_F(MainWindowCommands, TheToolbarRunsItsSixCommandsAndFollowsTheirState)
{
    build();
    const char* const commands[] = {"NewProject", "OpenProject", "Save", "SaveAll", "Undo", "Redo"};
    // Parallel to the commands above except in the third place, where the Save button takes the
    // status tip of SaveProject.
    const char* const tips[] = {"NewProject", "OpenProject", "SaveProject", "SaveAll", "Undo", "Redo"};
    const QList<QAction*> bar = window->form().toolBar->actions();
    // Six actions and the separator after them are the minimum; more may follow. The check also
    // guards the access to index 6 below.
    ASSERT_GE(bar.size(), 7);
    EXPECT_TRUE(bar[6]->isSeparator());
    std::vector<std::string> ran;
    std::vector<KvCommandHandler> previous;
    // The real handlers are swapped for a recorder, so triggering a button opens no dialog and
    // changes no project. The recorder refers to a local vector, so the previous handlers, kept in
    // the same order, have to be put back before the test ends.
    for (const char* name : commands)
        previous.push_back(qtliblayer::KvCommandProcessor::setHandler(name, [&ran](KvCommandContext& c) {
            ran.push_back(c.command.toStdString() + "|" + c.argument.toStdString());
            return KvCommandResult::completed;
        }));
    for (int i = 0; i < 6; ++i) {
        QAction* action = window->toolBarActions()[i];
        EXPECT_EQ(bar[i], action);
        EXPECT_EQ(action->text().toStdString(), KvGetCommandsString(commands[i]));
        EXPECT_EQ(action->statusTip().toStdString(), KvGUIStringArgs(tips[i]));
        EXPECT_FALSE(action->icon().isNull()) << commands[i];
        EXPECT_TRUE(command(commands[i])->boundActions().contains(action)) << commands[i];
        // Switching the command off and on must carry over to its button. It has to end enabled,
        // since a disabled action ignores trigger().
        command(commands[i])->setEnable(false);
        EXPECT_FALSE(action->isEnabled()) << commands[i];
        command(commands[i])->setEnable(true);
        action->trigger();
        // One trigger must run exactly one handler: after the button at index 2, for example,
        // there are 3 entries. A button bound twice would show up here.
        ASSERT_EQ(ran.size(), static_cast<size_t>(i + 1));
        // The record is command, bar, argument, so a toolbar button passes an empty argument, as
        // in "Undo|".
        EXPECT_EQ(ran.back(), std::string(commands[i]) + "|");
    }
    for (int i = 0; i < 6; ++i)
        qtliblayer::KvCommandProcessor::setHandler(commands[i], previous[i]);

    // The logo bar: spacer, hidden version label, separator, logo.
    EXPECT_TRUE(window->statusBar()->isHidden());
    auto* version = window->form().toolBarLogo->findChild<QLabel*>("versionLabel");
    auto* logo = window->form().toolBarLogo->findChild<QLabel*>("logoLabel");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(version->text(), "Ver.4");
    // isVisibleTo asks whether the label would show along with the window, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(version->isVisibleTo(window.get()));
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(logo->contentsMargins(), QMargins(0, 0, 10, 0));
}

// Menu actions are matched with the XML records that describe them. Records hidden on this
// platform produce no action and must be skipped in the matching, or every later entry would get
// the properties of its neighbour.
TEST_F(MainWindowCommands, MenuEntriesPairWithTheRecordsThisPlatformShows)
{
    build();
    const std::string path = kvtest::makeTempDir("menu") + "/menu.xml";
    // In the file menu PairA and the first separator are hidden, so the actions are PairB, PairC,
    // a separator, PairD and the recent files submenu. Were hidden records counted, PairB's action
    // would meet PairA's record and lose its dialog dots. The first top entry is hidden together
    // with its child.
    kvtest::writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<ApplicationGUI>
  <Menu ID="Main">
    <Item Name="Hidden" WinHide="1"><Item Command="NeverBuilt"/></Item>
    <Item Name="-"/>
    <Item Name="@ref:MenuItem_File">
      <Item Command="PairA" WinHide="1"/>
      <Item Command="PairB" OpenDlg="1"/>
      <Item Name="-" WinHide="1"/>
      <Item Command="PairC" Type="1"/>
      <Item Name="-"/>
      <Item Command="PairD"/>
      <Item Name="@ref:MenuItem_RecentFiles"><Item Command="PairE"/></Item>
    </Item>
  </Menu>
</ApplicationGUI>
)");
    menuManager->init(QString::fromStdString(path));
    // build() has already filled the bar with the real menus; they are cleared so that only the
    // entries of this XML are on it.
    window->form().menubar->clear();
    menuManager->create(window->form().menubar, "Main");
    // Comes after create because it works on the entries that are then on the menu bar.
    window->setMainMenuShortcut();

    struct Entry {
        const char* command;
        bool dialog;
        bool checkable;
        bool bound;
    };
    // OpenDlg gives the trailing dots and Type="1" the check mark. PairE sits in the recent files
    // submenu: its action exists but is not bound to its command.
    const Entry entries[] = {{"PairB", true, false, true},
                             {"PairC", false, true, true},
                             {"PairD", false, false, true},
                             {"PairE", false, false, false}};
    for (const Entry& e : entries) {
        QAction* action = menuManager->findActionItem(e.command);
        ASSERT_NE(action, nullptr) << e.command;
        EXPECT_EQ(action->text().endsWith("..."), e.dialog) << e.command;
        EXPECT_EQ(action->isCheckable(), e.checkable) << e.command;
        EXPECT_EQ(command(e.command)->boundActions().contains(action), e.bound) << e.command;
    }
    EXPECT_EQ(menuManager->findActionItem("PairA"), nullptr);
    EXPECT_EQ(menuManager->findActionItem("NeverBuilt"), nullptr);
}

TEST_F(MainWindowCommands, TheRealMenusGetTheirChecksDialogsAndBindings)
{
    build();
    // The Window menu holds entries hidden here before the pane commands.
    for (const char* name : {"ShowSourceList", "ShowTmplate", "ShowNoticeBar"}) {
        QAction* action = menuManager->findActionItem(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(action->isCheckable()) << name;
        EXPECT_TRUE(command(name)->boundActions().contains(action)) << name;
    }
    QAction* open = menuManager->findActionItem("OpenProject");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text().toStdString(), KvGetCommandsString("OpenProject") + "...");
    EXPECT_EQ(menuManager->findActionItem("SaveAll")->text().toStdString(), KvGetCommandsString("SaveAll"));

    // The preview entry became a submenu: the internal preview, a separator, the settings.
    QAction* preview = menuManager->findActionItem("ShowPreview");
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->menu(), nullptr);
    // An entry with a submenu only opens it, so the ShowPreview command is bound to the first
    // entry inside, and the outer one keeps neither binding nor shortcut.
    EXPECT_FALSE(command("ShowPreview")->boundActions().contains(preview));
    EXPECT_TRUE(preview->shortcut().isEmpty());
    const QList<QAction*> entries = preview->menu()->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text().toStdString(), KvGetCommandsString("ShowPreviewInternal"));
    EXPECT_TRUE(entries[0]->isCheckable());
    EXPECT_TRUE(command("ShowPreview")->boundActions().contains(entries[0]));
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->text().toStdString(), KvGetCommandsString("ShowPreviewSetting"));
    EXPECT_TRUE(command("ShowPreviewSetting")->boundActions().contains(entries[2]));
    EXPECT_FALSE(entries[2]->isCheckable());
}

// Saves zero to three layouts and refills both menus each time. Each menu has one fixed entry at
// index 0, followed by the user layouts in slot order.
TEST_F(MainWindowCommands, TheLayoutMenusListUpToThreeUserLayouts)
{
    build();
    QtlWindowStateFile* layouts = QtlWindowStateFile::getInstance();
    QMenu* save = menuManager->findMenuItem("MenuItem_SaveLayout");
    QMenu* restore = menuManager->findMenuItem("MenuItem_RestoreLayout");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(restore, nullptr);
    const QString newLayout = "(&0) " + QString::fromStdString(KvGetCommandsString("NewLayout"));
    const QString factory = "(&0) " + QString::fromStdString(KvGetCommandsString("RestoreLayout0"));
    struct Case {
        QStringList files; // saved in this order, taking slots 0, 1, 2
        QStringList shown;
        bool newLayoutOn;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{"work.v2.json"}, {"work.v2"}, true},
        {{"a.json", "b.json"}, {"a", "b"}, true},
        {{"a.json", "b.json", "c.json"}, {"a", "b", "c"}, false},
    };
    for (const Case& c : cases) {
        // Layouts saved by the previous case are removed, so every case starts with all slots
        // free.
        QDir(layoutFolder()).removeRecursively();
        for (int i = 0; i < c.files.size(); ++i)
            ASSERT_TRUE(layouts->saveToJson(c.files[i], i));
        KvFillLayoutMenus();
        const QList<QAction*> saveEntries = save->actions();
        const QList<QAction*> restoreEntries = restore->actions();
        // The exact count also shows that refilling replaces the old entries: with two layouts
        // there are 3 entries, however many earlier cases had added.
        ASSERT_EQ(saveEntries.size(), c.shown.size() + 1);
        ASSERT_EQ(restoreEntries.size(), c.shown.size() + 1);
        EXPECT_EQ(saveEntries[0]->text(), newLayout);
        EXPECT_EQ(saveEntries[0]->data().value<commandVar>().command, "NewLayout");
        // A new layout needs a free slot. With three files, slots 0 to 2 are taken and the entry
        // is disabled.
        EXPECT_EQ(saveEntries[0]->isEnabled(), c.newLayoutOn) << c.files.join(",").toStdString();
        EXPECT_EQ(restoreEntries[0]->text(), factory);
        EXPECT_EQ(restoreEntries[0]->data().value<commandVar>().command, "RestoreLayout0");
        for (int n = 1; n <= c.shown.size(); ++n) {
            // Only the last suffix is dropped, so work.v2.json appears as "(&1) work.v2". The name
            // is appended after arg() has run, so a percent sign in it would not be taken as a
            // placeholder.
            const QString text = QStringLiteral("(&%1) ").arg(n) + c.shown[n - 1];
            EXPECT_EQ(saveEntries[n]->text(), text);
            EXPECT_EQ(restoreEntries[n]->text(), text);
            const commandVar s = saveEntries[n]->data().value<commandVar>();
            const commandVar r = restoreEntries[n]->data().value<commandVar>();
            // All user entries share one command name, whatever their slot; the file name in the
            // argument tells them apart.
            EXPECT_EQ(s.command, "SaveLayout1");
            EXPECT_EQ(r.command, "RestoreLayout1");
            EXPECT_EQ(s.argument, c.files[n - 1]);
            EXPECT_EQ(r.argument, c.files[n - 1]);
            // Their own argument goes with them: not bound to a command.
            EXPECT_FALSE(command("SaveLayout1")->boundActions().contains(saveEntries[n]));
        }
    }
}

// Saves a changed arrangement to JSON, destroys the window, and restores it into a newly built
// one.
TEST_F(MainWindowCommands, TheWindowStateRoundTripsThroughItsStateText)
{
    build();
    showAndPaint();
    // Another arrangement than the factory one: docks shown and hidden, a bar moved.
    window->dock(MainFormUnit::ProjectTree)->hide();
    window->dock(MainFormUnit::Templates)->show();
    window->addToolBar(Qt::BottomToolBarArea, window->form().toolBarSnippet);
    QTest::qWait(30);
    auto* state = qobject_cast<MainWindowState*>(QtlWindowStateFile::getInstance()->getWindowState(window.get()));
    ASSERT_NE(state, nullptr);
    QJsonObject json;
    state->save(json);
    ASSERT_TRUE(json.value("state").isString());
    const QString text = json.value("state").toString();
    // The pattern needs at least one digit, so an empty state fails as well as upper-case hex.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]+$").match(text).hasMatch());
    EXPECT_EQ(text, state->stateText());
    // The text is the hex form of Qt's saveState with version 0; Qt rejects a state on restore if
    // the version differs.
    EXPECT_EQ(QByteArray::fromHex(text.toLatin1()), window->saveState(0));
    for (const char* key : {"geometry", "maximize", "pos", "size"})
        EXPECT_TRUE(json.contains(key)) << key;
    // Read before the window is destroyed, to be compared with the docks of the next one.
    std::vector<bool> shown;
    for (int i = 0; i < MainFormUnit::DockCount; ++i)
        shown.push_back(window->dock(static_cast<MainFormUnit::Dock>(i))->isVisible());
    window.reset();

    build();
    showAndPaint();
    auto* fresh = qobject_cast<MainWindowState*>(QtlWindowStateFile::getInstance()->getWindowState(window.get()));
    ASSERT_NE(fresh, nullptr);
    // Shows that the new window really differs from the saved state, where this dock was hidden;
    // otherwise the restore could pass without doing anything.
    EXPECT_TRUE(window->dock(MainFormUnit::ProjectTree)->isVisible());
    fresh->restore(json);
    QTest::qWait(30);
    EXPECT_EQ(fresh->stateText(), text);
    for (int i = 0; i < MainFormUnit::DockCount; ++i)
        EXPECT_EQ(window->dock(static_cast<MainFormUnit::Dock>(i))->isVisible(), shown[i])
            << MainFormUnit::dockObjectName(static_cast<MainFormUnit::Dock>(i));
    EXPECT_EQ(window->toolBarArea(window->form().toolBarSnippet), Qt::BottomToolBarArea);
    fresh->reset();
    EXPECT_TRUE(fresh->stateText().isEmpty());
}

// The curve editor shares its place with the time line and starts covered, so a raise is visible
// as the two swapping which one can be seen.
TEST_F(MainWindowCommands, AMovedDockComesToTheFront)
{
    build();
    showAndPaint();
    QDockWidget* curve = window->dock(MainFormUnit::CurveEditor);
    ASSERT_TRUE(curve->visibleRegion().isEmpty());
    // The signal is emitted by hand in place of a real drag; the dock itself does not move, so the
    // change of front tab can only come from the reaction to the signal.
    emit curve->dockLocationChanged(Qt::BottomDockWidgetArea);
    QTest::qWait(30);
    EXPECT_FALSE(curve->visibleRegion().isEmpty());
    EXPECT_TRUE(window->dock(MainFormUnit::TimeLine)->visibleRegion().isEmpty());
}

// The commands ask the shell whether the curve editor's window is the active one: a floating
// curve editor is while it has the focus of the desktop, and is not while another window has it.
TEST_F(MainWindowCommands, TheViewsAnswerWhetherTheCurveEditorsWindowIsActive)
{
    build();
    showAndPaint();
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // Activation is a request that the window system grants later, so the test waits for it before
    // asking; checking at once could still see the old active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(KvGetEditorViewPort().curveEditorIsActive()) << "another window is active";

    QDockWidget* curve = window->dock(MainFormUnit::CurveEditor);
    // Floating turns the dock into a top-level window of its own, which can then be the active
    // one.
    curve->setFloating(true);
    curve->show();
    curve->raise();
    curve->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(curve));
    EXPECT_TRUE(KvGetEditorViewPort().curveEditorIsActive());
}

TEST_F(MainWindowCommands, TheUsageStatisticsEntryOpensTheLogSendingSettingOverTheWindow)
{
    build();
    QWidget* parent = nullptr;
    whenShown<SendLogSetting>([&parent](SendLogSetting* dialog) {
        parent = dialog->parentWidget();
        dialog->reject();
    });
    KvCommand::dispatch(window.get(), QStringLiteral("AboutSendUsageStatistics"), QString());
    EXPECT_EQ(parent, KvGetMainWindowWidget());
    // Needed beside the comparison above: if the dialog never appeared and the main window were
    // null too, two null pointers would compare equal.
    EXPECT_NE(parent, nullptr);
}
