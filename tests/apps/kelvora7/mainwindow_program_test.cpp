// What the main window starts with it: the icon catalogue, loaded before the window is
// used; the listener that tells the attribute panel of renames; and the panes that show
// the current animation, whose focus shows that animation in the project tree.
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/filechooser.h"
#include "app/commands/projectservices.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/projectundo.h"
#include "model/undo/globalundobuffer.h"
#include "views/canvas/layoutgadget.h"
#include "edit/controllers/viewcontroller.h"
#include "playback/overlay/pathpreview.h"
#include "model/options/option.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/hooks/hook.h"
#include "foundation/hooks/hookmanager.h"
#include "gui/widgets/openglprocwidget.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/imagestore.h"
#include "playback/sound/audiocontroller.h"
#include "gui/tools/simplecatalog.h"
#include "model/anim/animation.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "gui/propertybrowser/qtpropertybrowser.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "programfixture.h"
#include "views/attributes/attributewidget.h"
#include "views/panels/parttreewidget.h"
#include "views/panels/projectlistwidget.h"
#include "views/timeline/framecontrolfloating.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTreeWidget>
#include <QOpenGLContext>
#include <QTest>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The run animation of a fresh copy of the shell fixture under the temporary folder.
KvAnimation* openRunOfACopy(const char* name)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    return kvprogram::openRunAnimation(dir + "/game.kvpj");
}

} // namespace

TEST(EditorAsMain, TheIconCatalogueHasLoadedEveryIconBeforeTheWindowIsUsed)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    KvImageStore* icons = KvImageStore::getInstance();
    EXPECT_TRUE(icons->isReady());
    ASSERT_NE(icons->catalog(), nullptr);
    auto* list = icons->catalog()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    for (int row = 0; row < list->count(); ++row) {
        const QIcon icon = list->item(row)->icon();
        ASSERT_FALSE(icon.isNull()) << row;
        const QImage picture = icon.pixmap(24, 24).toImage();
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = qAlpha(picture.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << "catalogue icon " << row << " is blank";
    }
    // The window answers renames of the objects its attribute panel names.
    EXPECT_EQ(gController.renameCallbacks().size(), 1u);
}

// The window paints first; the sound set-up and the end of the icon catalogue's loading come
// right after, before anything else the event loop runs for the user.
TEST(EditorAsMain, TheSoundIsSetUpAndTheIconsLoadedRightAfterTheFirstPaint)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    EXPECT_FALSE(gMainFormUnit->firstPaintPending());
    EXPECT_FALSE(gMainFormUnit->startUpPending());
    EXPECT_NE(KvAudioController::getInstance(), nullptr);
    EXPECT_TRUE(KvImageStore::getInstance()->isReady());
    QFile log(qtliblayer::getApplicationDataFolderAppendPath(QStringLiteral("Kelvora.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const qsizetype painted = text.indexOf("Started auto backup task.");
    const qsizetype sound = text.indexOf("audioDataCasheSize:");
    ASSERT_GE(painted, 0);
    ASSERT_GE(sound, 0);
    EXPECT_LT(painted, sound) << "the sound devices open after the first paint";
}

// The processing view is in the window from its first show; once the window has painted, a
// hook registered with nothing playing runs through the ticker in that view's OpenGL context,
// and the view stays the 1 x 1 it is.
TEST(EditorAsMain, AHookRegisteredAfterTheStartRunsInTheProcessingViewsContext)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    KvOpenGLProcWidget* view = gMainFormUnit->openGLProcWidget();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->size(), QSize(1, 1));

    struct Probe : KvHook {
        QOpenGLContext* context = nullptr;
        int steps = 0;
        void Execute() override
        {
            context = QOpenGLContext::currentContext();
            if (++steps == 2)
                SetFinished(true);
        }
    };
    auto* probe = new Probe;
    probe->SetAutoDelete(false);
    KvHookManager::ResistFunction(probe);
    const bool ran = QTest::qWaitFor([&] { return probe->IsFinished(); }, 10000);
    KvHookManager::UnresistFunction(probe);
    EXPECT_TRUE(ran);
    EXPECT_EQ(probe->steps, 2);
    EXPECT_EQ(probe->context, view->context());
    delete probe;
}

TEST(EditorAsMain, FocusOnAPaneOfTheAnimationShowsTheAnimationInTheProjectTree)
{
    KvAnimation* run = openRunOfACopy("panes");
    ASSERT_NE(run, nullptr);
    ProjectListWidget* tree = ProjectListWidget::m_pForm;
    ASSERT_NE(tree, nullptr);
    KvProject* project = gController.getProject();
    ASSERT_FALSE(project->cellMaps().empty());
    KvCellMap* map = nullptr;
    for (const auto& entry : project->cellMaps())
        if ((map = dynamic_cast<KvCellMap*>(entry.second)))
            break;
    ASSERT_NE(map, nullptr);

    // The cell list is no pane of the animation: its focus leaves the tree on the map.
    gMainFormUnit->activateWindow();
    gController.SetCurrentCellMap(map, true);
    QApplication::processEvents();
    ASSERT_EQ(tree->getLastSel(), map);
    QDockWidget* cellList = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock2"));
    ASSERT_NE(cellList, nullptr);
    cellList->widget()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(tree->getLastSel(), map);

    ASSERT_NE(AttributeFloating, nullptr);
    QDockWidget* attribute = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock5"));
    ASSERT_NE(attribute, nullptr);
    attribute->show();
    attribute->raise();
    QApplication::processEvents();
    AttributeFloating->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), AttributeFloating);
    EXPECT_EQ(tree->getLastSel(), run);
    EXPECT_EQ(project->currentAnimation(), run);
}

// Moving the frame shows the values there in the attribute panel and, as the cell list
// follows the time by default, makes the cell the current part shows there current.
TEST(EditorAsMain, TheFrameMovesTheAttributePanelsValuesAndTheCurrentCellWithIt)
{
    KvAnimation* run = openRunOfACopy("frame");
    ASSERT_NE(run, nullptr);
    KvAnimation* walk = run->pack()->anime("walk");
    ASSERT_NE(walk, nullptr);
    gController.SetCurrentAnimation(walk);
    KvProject* project = gController.getProject();
    ASSERT_NE(AttributeFloating, nullptr);

    // The body moves on X from frame 0 to frame 10.
    gController.SetCurrentPart(walk->pack()->model()->findPart("body"), -1, false);
    gController.SetCurrentTime(0);
    QApplication::processEvents();
    QtProperty* x = AttributeFloating->attributeRow(KvAttributeKind::POSX);
    ASSERT_NE(x, nullptr);
    const QString atStart = x->valueText();
    gController.SetCurrentTime(10);
    QApplication::processEvents();
    x = AttributeFloating->attributeRow(KvAttributeKind::POSX);
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x->valueText(), atStart);
    EXPECT_EQ(AttributeFloating->frame(), 10);

    // The arm shows the cell "body" until frame 5, then "arm".
    gController.SetCurrentPart(walk->pack()->model()->findPart("arm"), -1, false);
    gController.SetCurrentTime(6);
    ASSERT_NE(project->currentCell(), nullptr);
    EXPECT_EQ(project->currentCell()->name(), "arm");
    gController.SetCurrentTime(1);
    ASSERT_NE(project->currentCell(), nullptr);
    EXPECT_EQ(project->currentCell()->name(), "body");
    gController.SetCurrentTime(0);
}

namespace {

// Ctrl and key on the focused widget, as the program's key bindings see a press.
void pressCtrl(QWidget* on, Qt::Key key)
{
    on->setFocus();
    QKeyEvent press(QEvent::ShortcutOverride, key, Qt::ControlModifier);
    press.setTimestamp(1);
    QApplication::sendEvent(on, &press);
    QApplication::processEvents();
}

} // namespace

// After an open no attribute is current; a key the attribute panel sets then is undone and
// redone by their keys, each bringing back the step's own current state, and the editor
// lives on.
TEST(EditorAsMain, AKeySetWhileNoAttributeIsCurrentIsUndoneAndRedoneByTheirKeys)
{
    KvAnimation* run = openRunOfACopy("redo");
    ASSERT_NE(run, nullptr);
    KvProject* project = gController.getProject();
    EXPECT_EQ(project->currentAttribute(), KvAttributeKind::invalid);
    PartTreeWidget* tree = PartTreeWidget::m_pForm;
    ASSERT_NE(tree, nullptr);
    auto* dock = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock9"));
    ASSERT_NE(dock, nullptr);
    const bool wasVisible = dock->isVisible();
    dock->show();
    tree->treeButton()->setChecked(true);
    QApplication::processEvents();
    // The arm has keys of its own in this animation.
    KvPart* arm = run->pack()->model()->findPart("arm");
    PartTreeItem* row = tree->findItem(arm);
    ASSERT_NE(row, nullptr);
    row->updateRect();
    QTest::mouseClick(tree->treeWidget()->viewport(), Qt::LeftButton, {},
                      row->getText()->calcRect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tree->isHandOverPending(); }, 1000));
    QApplication::processEvents();
    ASSERT_EQ(project->currentPart(), arm);
    ASSERT_EQ(project->currentAttribute(), KvAttributeKind::invalid);
    gController.SetCurrentTime(3);
    QApplication::processEvents();
    // The part's animation may be made by its first key.
    auto keyAt3 = [&]() -> const KvKeyframe* {
        const KvPartAnime* anime = run->anime(arm);
        const KvAttrKeyList* list = anime ? anime->keyframes(KvAttributeKind::POSX) : nullptr;
        return list ? list->equalKey(3) : nullptr;
    };
    ASSERT_EQ(keyAt3(), nullptr);

    // X typed into the panel's value cell, as a user sets it.
    ASSERT_NE(AttributeFloating, nullptr);
    QtTreePropertyBrowser* browser = AttributeFloating->attributeBrowser();
    QtProperty* x = AttributeFloating->attributeRow(KvAttributeKind::POSX);
    ASSERT_TRUE(browser && x);
    ASSERT_FALSE(browser->items(x).isEmpty());
    browser->setCurrentItem(browser->items(x).front());
    QTreeWidget* view = browser->editorView();
    QTreeWidgetItem* item = view->currentItem();
    ASSERT_NE(item, nullptr);
    view->scrollToItem(item);
    QRect cell = view->visualItemRect(item);
    cell.setLeft(view->header()->sectionPosition(1));
    cell.setWidth(view->header()->sectionSize(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    auto* box = view->viewport()->findChild<QAbstractSpinBox*>();
    ASSERT_NE(box, nullptr) << "the value cell opened no editor";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("37"));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(keyAt3(), nullptr) << "the panel set no key";

    QWidget* keys = tree->treeWidget();
    pressCtrl(keys, Qt::Key_Z);
    EXPECT_EQ(keyAt3(), nullptr) << "Ctrl+Z";
    pressCtrl(keys, Qt::Key_Y);
    EXPECT_NE(keyAt3(), nullptr) << "Ctrl+Y";
    EXPECT_EQ(project->currentPart(), arm);
    pressCtrl(keys, Qt::Key_Z);
    EXPECT_EQ(keyAt3(), nullptr);
    dock->setVisible(wasVisible);
}

// Each animation opens at the frame it was left at with its own play range, on the time line
// and in playback; the project tree shows it, and the render command is there while one is.
TEST(EditorAsMain, AnAnimationChosenAgainOpensAtItsFrameWithItsPlayRangeAndTheTreeShowsIt)
{
    KvAnimation* run = openRunOfACopy("switch");
    ASSERT_NE(run, nullptr);
    KvAnimation* walk = run->pack()->anime("walk");
    ASSERT_NE(walk, nullptr);
    TFrameControlFloatingWidget* timeLine = FrameControlFloating;
    ASSERT_NE(timeLine, nullptr);
    ProjectListWidget* tree = ProjectListWidget::m_pForm;
    ASSERT_NE(tree, nullptr);
    KvCommand* render = gCommandController.getCommand(QStringLiteral("RenderAll"));

    gController.SetCurrentTime(4);
    walk->settings.playArea = {true, 2, 6};
    walk->lastFrame = 3;
    gController.SetCurrentAnimation(walk);
    QApplication::processEvents();
    EXPECT_EQ(timeLine->GetChartCurrentTime(), 3);
    int start = -1;
    int end = -1;
    EXPECT_EQ(timeLine->GetPlayArea(&start, &end), 5);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 6);
    ASSERT_NE(gAnimeController.load(), nullptr);
    EXPECT_TRUE(gAnimeController.load()->isPlayRangeOn());
    EXPECT_EQ(tree->GetActiveItem(), walk);
    EXPECT_TRUE(render->isEnable());

    gController.SetCurrentAnimation(run);
    QApplication::processEvents();
    EXPECT_EQ(timeLine->GetChartCurrentTime(), 4) << "run was left at frame 4";
    EXPECT_EQ(timeLine->GetPlayArea(), 0);
    EXPECT_FALSE(gAnimeController.load()->isPlayRangeOn());
    EXPECT_EQ(tree->GetActiveItem(), run);

    gController.SetCurrentAnimation(nullptr);
    EXPECT_FALSE(render->isEnable());
    gController.SetCurrentAnimation(run);
    walk->settings.playArea = {};
    gController.SetCurrentTime(0);
}

namespace {

// Whether the tool bar shows the label; a tool bar hides a widget through its action.
bool shownOnItsToolBar(QLabel* label)
{
    auto* bar = label ? qobject_cast<QToolBar*>(label->parentWidget()) : nullptr;
    if (!bar)
        return false;
    for (QAction* action : bar->actions())
        if (bar->widgetForAction(action) == label)
            return action->isVisible();
    return false;
}

} // namespace

// The views a switch holds are the time line and the canvas panel, painting again once it
// ends; a settings change and its undo reach the "Ver.4" label through the undo updater.
TEST(EditorAsMain, ASwitchHoldsTheTimeLineAndCanvasAndSettingsUndoReachesTheVer4Label)
{
    KvAnimation* run = openRunOfACopy("hold");
    ASSERT_NE(run, nullptr);
    QWidget* timeLine = FrameControlFloating;
    QWidget* canvas = LayoutGadget::getCurrent();
    ASSERT_NE(timeLine, nullptr);
    ASSERT_NE(canvas, nullptr);
    {
        const std::unique_ptr<KvViewRepaintHold> hold = KvGetEditorViewPort().holdAnimationViewRepaints();
        ASSERT_NE(hold, nullptr);
        EXPECT_FALSE(timeLine->updatesEnabled());
        EXPECT_FALSE(canvas->updatesEnabled());
    }
    EXPECT_TRUE(timeLine->updatesEnabled());
    EXPECT_TRUE(canvas->updatesEnabled());

    KvProject* project = gController.getProject();
    auto* label = gMainFormUnit->findChild<QLabel*>(QStringLiteral("versionLabel"));
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(project->settings().strictVer4);
    EXPECT_FALSE(shownOnItsToolBar(label));
    KvProjectSettings changed = project->settings();
    changed.strictVer4 = true;
    {
        KvGlobalUndoGroupScope group;
        gModelController.performAction_(project,
                                        KvProjectUndo::createChangeProjectSettingsUndo(project, changed));
    }
    QApplication::processEvents();
    EXPECT_TRUE(shownOnItsToolBar(label));
    ASSERT_TRUE(gUndoBuffer->undo());
    QApplication::processEvents();
    EXPECT_FALSE(project->settings().strictVer4);
    EXPECT_FALSE(shownOnItsToolBar(label));
    EXPECT_EQ(project->currentAnimation(), run) << "the settings' refresh chose the animation again";
}

// Cell keys that lost their cells are linked again by cell map name when a dropped image
// adds a cell map, without a question while their maps are in the project.
TEST(EditorAsMain, AnImageDroppedOnTheWindowLinksCellKeysThatLostTheirCellsAgain)
{
    KvAnimation* run = openRunOfACopy("droprelink");
    ASSERT_NE(run, nullptr);
    KvProject* project = gController.getProject();
    std::vector<KvCellAnime*> references;
    for (const auto& [name, animation] : run->pack()->animes())
        for (const auto& [part, partAnime] : animation->partAnimeDic())
            if (const KvAttrKeyList* cells = partAnime->keyframes(KvAttributeKind::CELL))
                for (const auto& [time, key] : cells->keyframeDic())
                    references.push_back(&static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value);
    ASSERT_FALSE(references.empty());
    for (KvCellAnime* reference : references)
        reference->setCell(nullptr);
    const size_t maps = project->cellMaps().size();
    const std::string dropped = QDir::tempPath().toStdString() + "/kvprogram-droprelink/dropped.png";
    std::filesystem::copy_file(QDir::tempPath().toStdString() + "/kvprogram-droprelink/sheet.png", dropped);
    QList<QString> files{QString::fromStdString(dropped)};
    // Whatever the drop shows is noted and answered.
    std::vector<std::string> shown;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            shown.push_back(box ? box->text().toStdString() : dialog->windowTitle().toStdString());
            dialog->accept();
        }
    });
    answerer.start();
    // The copy of the image and the new cell map are named as the user would name them.
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-droprelink";
    const KvOpenFileDialogHook chooser = KvSetOpenFileDialogHook([dir](KvOpenFileDialogOption& option) {
        option.path = dir + (option.defaultExtension == "kvce" ? "/dropped.kvce" : "/dropped_copy.png");
        option.files = {option.path};
        return true;
    });
    gModelController.OnDropFiles(&files, true);
    QApplication::processEvents();
    KvSetOpenFileDialogHook(chooser);
    answerer.stop();
    for (const std::string& text : shown)
        ADD_FAILURE() << "the drop showed: " << text;
    EXPECT_EQ(project->cellMaps().size(), maps + 1);
    for (const KvCellAnime* reference : references)
        EXPECT_NE(reference->cell(), nullptr);
}

// The road of the attribute panel's deform button: the canvas turns deform drag mode on and
// keeps it on when asked again, and setup mode is left.
TEST(EditorAsMain, TheCanvasEntersDeformDragModeOnceAndLeavesSetupMode)
{
    KvAnimation* run = openRunOfACopy("deform");
    ASSERT_NE(run, nullptr);
    LayoutGadget* canvas = LayoutGadget::getCurrent();
    ASSERT_NE(canvas, nullptr);
    bool& deform = KvOption::getInstance()->layoutViewSettings.deformDragMode;
    if (deform)
        canvas->ToggleDeformDragMode();
    gController.ChangeSetupMode(true);
    const bool wasSetup = gController.IsModeSetup();
    KvGetEditorViewPort().layoutEnterDeformDragMode();
    EXPECT_TRUE(deform);
    EXPECT_FALSE(gController.IsModeSetup());
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("LoDeformDragMode"))->isChecked());
    KvGetEditorViewPort().layoutEnterDeformDragMode();
    EXPECT_TRUE(deform) << "asked again it stays on";
    canvas->ToggleDeformDragMode();
    EXPECT_FALSE(deform);
    EXPECT_TRUE(wasSetup) << "the fixture's pack has a setup animation to leave";
}

// Closing lets the time line go of its animation first, rows and all; it takes it back.
TEST(EditorAsMain, TheTimeLineLetsGoOfItsAnimationBeforeAProjectCloses)
{
    KvAnimation* run = openRunOfACopy("letgo");
    ASSERT_NE(run, nullptr);
    TFrameControlFloatingWidget* timeLine = FrameControlFloating;
    ASSERT_NE(timeLine, nullptr);
    ASSERT_EQ(timeLine->animation(), run);
    KvGetProjectServices().timeLineDisableAnimation();
    EXPECT_EQ(timeLine->animation(), nullptr);
    EXPECT_EQ(timeLine->ItemFromPart(run->pack()->model()->rootPart()), nullptr);
    timeLine->EnableAnimation(run);
    EXPECT_EQ(timeLine->animation(), run);
    EXPECT_NE(timeLine->ItemFromPart(run->pack()->model()->rootPart()), nullptr);
}

// A changed part reaches the canvas as well as the part tree: the current part's motion path
// follows it.
TEST(EditorAsMain, AnUpdatedCurrentPartReachesTheCanvasItsPathFollows)
{
    KvAnimation* run = openRunOfACopy("partupdate");
    ASSERT_NE(run, nullptr);
    LayoutGadget* canvas = LayoutGadget::getCurrent();
    ASSERT_NE(canvas, nullptr);
    KvPart* root = run->pack()->model()->rootPart();
    KvPart* part = root ? root->nextPart(true) : nullptr;
    ASSERT_NE(part, nullptr);
    bool& showPath = KvOption::getInstance()->layoutViewSettings.showMovePath;
    const bool shown = showPath;
    showPath = false;
    gController.SetCurrentPart(part, -1, false);
    AnimeStatePathPreview* path = canvas->core().GetPathPreview();
    ASSERT_NE(path, nullptr);
    path->targetPart = nullptr;
    showPath = true;
    gViewController.UpdatePart(part);
    EXPECT_EQ(path->targetPart, part);
    showPath = shown;
}
