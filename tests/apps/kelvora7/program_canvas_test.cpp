// The canvas panel in the running editor: the Layout dock holds it, it draws the opened
// project, and keys pressed on it run the canvas's own commands through its aliases.
#include "journey.h"
#include "programfixture.h"

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/animation.h"
#include "model/anim/meshbind.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "app/usage/commandusage.h"
#include "views/canvas/layoutgadget.h"
#include "views/canvas/layoutoverlayui.h"
#include "views/cellmap/celllistwidget.h"
#include "views/canvas/layoutinfogadget.h"
#include "views/popups/popupcanvasimagesettingdialog.h"
#include "views/meshedit/manualweightdialog.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"
#include "model/undo/undobuffer.h"
#include "foundation/log/log.h"
#include "gui/commands/gui.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/toolbutton.h"
#include "../../gui/widgets/goldenimage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QCheckBox>
#include <QDockWidget>
#include <QDrag>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

KvAnimePack* openedPack()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-canvas";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    if (!project || !project->animePacks().count("hero.kvae"))
        return nullptr;
    return dynamic_cast<KvAnimePack*>(project->animePacks().at("hero.kvae"));
}

// The opened pack's walk animation current, with the dock shown in front.
KvAnimePack* walkShownIn(QDockWidget* dock)
{
    KvAnimePack* pack = openedPack();
    if (!pack)
        return nullptr;
    gController.SetCurrentAnimation(pack->anime("walk"));
    dock->show();
    dock->raise();
    QApplication::processEvents();
    return pack;
}

// Questions the key's command may ask are answered no; the classes of the dialogs seen.
struct Rejecter {
    Rejecter()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen.push_back(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        timer.start();
    }
    QTimer timer;
    std::vector<std::string> seen;
};

// The lines logged while it lives.
struct LogSeen : KvLogListener {
    void OnCatchLog(unsigned, std::string text, std::string) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

} // namespace

TEST(EditorAsMainCanvas, TheWeightCommandsReachTheCanvasPanelsWeightWindow)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    ManualWeightDialog* dialog = panel->manualWeightDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(panel->core().getManualWeightTool(), dialog);
    KvAnimePack* pack = openedPack();
    ASSERT_TRUE(pack);
    gController.SetCurrentAnimation(pack->anime("Setup"));
    KvPart* skin = pack->model()->findPart("skin");
    ASSERT_TRUE(skin);
    gController.SetCurrentPart(skin, -1, true);

    // A model step from before the window opens.
    KvPart* body = pack->model()->findPart("body");
    ASSERT_TRUE(body);
    ASSERT_TRUE(gModelController.ChangePartName("torso", body));
    ASSERT_EQ(body->name(), "torso");

    LogSeen log;
    kvshell::executeCommand(QStringLiteral("LoToggleManualWeight"), gMainFormUnit, QString());
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(KvOption::getInstance()->layoutViewSettings.manualWeight);
    EXPECT_EQ(dialog->currentPart(), skin) << "the edit controller's notices reach the window";
    EXPECT_TRUE(dialog->IsEnable());

    // The canvas's context menus enable these as they show them.
    const auto run = [](const char* command) {
        KvGUI::SetCommandEnabled(command, true);
        kvshell::executeCommand(QLatin1String(command), gMainFormUnit, QString());
    };
    run("LoChangeManualWeightModeBrush");
    EXPECT_FALSE(dialog->IsEditable());
    run("LoSwitchManualWeightPaintAndErase");
    EXPECT_TRUE(dialog->IsErase());
    run("LoChangeManualWeightModeDirect");
    EXPECT_TRUE(dialog->IsEditable());
    run("LoSetManualWeightCircleSizeLarge");
    EXPECT_EQ(dialog->GetWeightCircleSize(), 5);
    run("LoCopyManualWeight");

    // Undo steps the window's history, not the model's, while the window is shown.
    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_EQ(body->name(), "torso");

    kvshell::executeCommand(QStringLiteral("LoToggleManualWeight"), gMainFormUnit, QString());
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(KvOption::getInstance()->layoutViewSettings.manualWeight);
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("no window"), std::string::npos) << line;

    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_EQ(body->name(), "body");
    dialog->SetWeightCircleSizeMedium();
    pack->setDirty_(false);
    gController.getProject()->setDirty_(false);
}

TEST(EditorAsMainCanvas, TheLayoutDockHoldsTheCanvasPanelAndItDrawsTheOpenedProject)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(LayoutGadget::getCurrent(), panel);
    auto* dock = qobject_cast<QDockWidget*>(panel->parentWidget());
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->widget(), panel);

    KvAnimePack* pack = walkShownIn(dock);
    ASSERT_TRUE(pack);
    EXPECT_EQ(panel->core().GetCurrentAnimation(), pack->anime("walk"));
    EXPECT_TRUE(dock->windowTitle().endsWith(QStringLiteral(" - (100%) 320 x 320")))
        << dock->windowTitle().toStdString();
    const QImage shot = panel->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // The layout background in a corner, the parts' pixels near the centre.
    EXPECT_EQ(shot.pixel(1, shot.height() - 2), qRgb(96, 96, 96));
    int drawn = 0;
    for (int y = shot.height() / 2 - 40; y < shot.height() / 2 + 40; ++y)
        for (int x = shot.width() / 2 - 40; x < shot.width() / 2 + 40; ++x)
            drawn += shot.pixel(x, y) != qRgb(96, 96, 96);
    EXPECT_GT(drawn, 200);
}

TEST(EditorAsMainCanvas, TheCanvasHasItsEightToolGroupsAndTheirButtonsRunTheCanvasCommands)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    auto* dock = qobject_cast<QDockWidget*>(panel->parentWidget());
    ASSERT_TRUE(dock);
    const char* names[] = {"edit", "zoom", "guide", "align", "view", "lock", "weight", "settings"};
    for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i) {
        KvFloatingToolWidget* group = panel->toolGroup(i);
        ASSERT_TRUE(group) << i;
        EXPECT_EQ(group->objectName(), QString::fromLatin1(names[i]));
        EXPECT_FALSE(group->items().isEmpty()) << names[i];
    }
    ASSERT_TRUE(walkShownIn(dock));

    // The zoom group's first button zooms the canvas in through the command dispatcher.
    auto* zoomIn = qobject_cast<KvToolButton*>(panel->toolGroup(1)->items().value(0));
    ASSERT_TRUE(zoomIn);
    ASSERT_TRUE(zoomIn->isEnabled());
    panel->core().GetCamera().ZoomSetup(100);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(static_cast<float>(panel->core().GetCamera().getZoomScale()), 1.5f);
    EXPECT_TRUE(dock->windowTitle().endsWith(QStringLiteral(" - (150%) 320 x 320")))
        << dock->windowTitle().toStdString();
    panel->core().GetCamera().ZoomSetup(100);
    panel->UpdateSubStatus();
}

TEST(EditorAsMainCanvas, KeysOnTheCanvasRunItsAliasedCommands)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    KvAnimePack* pack = openedPack();
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    gController.SetCurrentAnimation(walk);
    panel->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));
    panel->view()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    Rejecter rejecter;
    // Keys through the window system, which stamps them with their time.
    QWindow* window = panel->window()->windowHandle();

    // "Def+;" is "ZoomIn" in the canvas's context: one step in.
    panel->core().GetCamera().ZoomSetup(100);
    QTest::keyClick(window, Qt::Key_Semicolon, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->core().GetCamera().getZoomScale()), 1.5f);

    // S plays the animation on the canvas, S again stops it.
    KvAnimeController* player = gAnimeController.load();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->anime(), walk);
    const float start = player->currentFrame();
    QTest::keyClick(window, Qt::Key_S);
    EXPECT_TRUE(player->isPlaying());
    QTRY_VERIFY(player->currentFrame() != start);
    QTest::keyClick(window, Qt::Key_S);
    EXPECT_FALSE(player->isPlaying());

    // "Delete", bound in the global context, deletes the current part.
    KvPart* arm = pack->model()->findPart("arm");
    ASSERT_TRUE(arm);
    gController.SetPartsSelection({arm}, nullptr);
    gController.SetCurrentPart(arm, -1, true);
    panel->view()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_FALSE(pack->model()->findPart("arm"));

    // The editor quits after the tests without asking to save the copy.
    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_TRUE(pack->model()->findPart("arm"));
    pack->setDirty_(false);
    gController.getProject()->setDirty_(false);
}

TEST(EditorAsMainCanvas, TheLayoutKeysRunTheCanvasCommandsOnTheFocusedCanvas)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    KvAnimePack* pack = openedPack();
    ASSERT_TRUE(pack);
    gController.SetCurrentAnimation(pack->anime("walk"));
    panel->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));
    panel->view()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    Rejecter rejecter;
    QWindow* window = panel->window()->windowHandle();
    LayoutCore& core = panel->core();
    const KvLayoutViewSettings kept = KvOption::getInstance()->layoutViewSettings;

    const struct {
        Qt::Key key;
        LayoutValue::KeyControlMode mode;
    } modes[] = {{Qt::Key_W, LayoutValue::KeyControlScale},
                 {Qt::Key_E, LayoutValue::KeyControlRotation},
                 {Qt::Key_Q, LayoutValue::KeyControlTrans}};
    for (const auto& m : modes) {
        QTest::keyClick(window, m.key);
        EXPECT_EQ(core.GetMode().getKeyControlMode(), m.mode) << m.key;
    }
    const bool relation = core.GetMode().isParentalRelation();
    QTest::keyClick(window, Qt::Key_R);
    EXPECT_EQ(core.GetMode().isParentalRelation(), !relation);
    QTest::keyClick(window, Qt::Key_R);

    // G shows the gizmo, V's deform drag takes it away again, a second V gives it back.
    const int mode = core.GetMode().getEditMode();
    QTest::keyClick(window, Qt::Key_G);
    const int gizmo = core.GetMode().getEditMode();
    EXPECT_NE(gizmo, mode);
    QTest::keyClick(window, Qt::Key_V);
    EXPECT_TRUE(KvOption::getInstance()->layoutViewSettings.deformDragMode);
    EXPECT_EQ(core.GetMode().getEditMode(), 0);
    QTest::keyClick(window, Qt::Key_V);
    EXPECT_EQ(core.GetMode().getEditMode(), gizmo);
    QTest::keyClick(window, Qt::Key_G);
    EXPECT_EQ(core.GetMode().getEditMode(), mode);

    // ] picks the first part under the pointer, [ the one before the current part, Def+D none.
    KvPart* arm = pack->model()->findPart("arm");
    ASSERT_TRUE(arm);
    KvPartState* state = gAnimeController.load()->animeState()->partState(arm);
    ASSERT_TRUE(state);
    const KvVector3 at = state->layoutPos();
    core.setMousePosition(core.GetCamera().WorldPosToScreenPos(at.x, at.y));
    gController.SetCurrentPart(nullptr, -1, false);
    QTest::keyClick(window, Qt::Key_BracketRight);
    KvPart* picked = gController.getProject()->currentPart();
    EXPECT_TRUE(picked);
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(gController.getProject()->currentPart());
    if (picked) {
        gController.SetPartsSelection({picked}, nullptr);
        gController.SetCurrentPart(picked, -1, false);
        panel->view()->repaint();
        // F centres the view on the selection, wherever it looked before.
        core.GetCamera().setCameraPos(5000, 5000);
        QTest::keyClick(window, Qt::Key_F);
        EXPECT_LT(std::abs(core.GetCamera().getCameraPos().x - at.x), 200);
        EXPECT_LT(std::abs(core.GetCamera().getCameraPos().y - at.y), 200);
        QTest::keyClick(window, Qt::Key_BracketLeft);
    }
    KvOption::getInstance()->layoutViewSettings = kept;
    panel->Rebuild(pack->anime("walk"));
    pack->setDirty_(false);
    gController.getProject()->setDirty_(false);
}

TEST(EditorAsMainCanvas, TheLayoutInfoDockShowsTheCanvasSettingsOfTheCurrentAnimation)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::LayoutInfo);
    ASSERT_TRUE(dock);
    auto* panel = qobject_cast<LayoutInfoGadget*>(dock->widget());
    ASSERT_TRUE(panel);
    EXPECT_EQ(LayoutInfoGadget::m_pForm, panel);
    KvAnimePack* pack = walkShownIn(dock);
    ASSERT_TRUE(pack);
    auto* width = panel->findChild<QSpinBox*>(QStringLiteral("Edit1"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->value(), 320);
    // The size fields and the pivot anchors as the panel shows them.
    // At the golden's size, whatever width the dock layout gives the group today.
    QWidget* group = panel->findChild<QWidget*>(QStringLiteral("CanvasFrameGroup"));
    ASSERT_TRUE(group);
    const QSize kept = group->size();
    group->resize(251, 178);
    EXPECT_EQ(kvtest::compareGolden(group->grab().toImage(), "program_layoutinfo.png"), "");
    group->resize(kept);
}

// The image settings popup of the layout info panel is not made with the window; the panel's
// image buttons make it on their first click and open it for the front or the back image,
// the same window each time.
TEST(EditorAsMainCanvas, TheLayoutInfoImagePopupIsMadeByItsFirstButtonClickAndOpensForEitherImage)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::LayoutInfo);
    ASSERT_TRUE(dock);
    auto* panel = qobject_cast<LayoutInfoGadget*>(dock->widget());
    ASSERT_TRUE(panel);
    // No test of this program clicks these buttons before; the first run of this test in the
    // process sees the panel as the window's start left it.
    static const bool madeBefore =
        panel->popup() || !panel->findChildren<PopupCanvasImageSettingDialog*>().isEmpty();
    EXPECT_FALSE(madeBefore);
    KvAnimePack* pack = walkShownIn(dock);
    ASSERT_TRUE(pack);
    ASSERT_TRUE(QTest::qWaitFor([dock] { return dock->isVisible(); }, 10000));
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(walk);
    const KvBgImageSettings front = walk->settings.bgSettings[0];
    const KvBgImageSettings back = walk->settings.bgSettings[1];

    PopupCanvasImageSettingDialog* made = nullptr;
    for (const auto& [disp, button, type] :
         {std::tuple{"Button_FrontImageDisp", "Button_FrontImage", 0},
          std::tuple{"Button_BackImageDisp", "Button_BackImage", 1}}) {
        SCOPED_TRACE(button);
        auto* shown = panel->findChild<QCheckBox*>(QString::fromLatin1(disp));
        auto* open = panel->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(shown && open);
        if (!shown->isChecked())
            QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(6, shown->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([open] { return open->isEnabled(); }, 10000));
        QTest::mouseClick(open, Qt::LeftButton);
        PopupCanvasImageSettingDialog* popup = panel->popup();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 10000));
        EXPECT_EQ(popup->getType(), type);
        if (made) {
            EXPECT_EQ(popup, made);
        }
        made = popup;
        popup->hide();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }, 10000));
    }
    EXPECT_EQ(panel->findChildren<PopupCanvasImageSettingDialog*>().size(), 1);

    // The shown flags as they were, and the project as unchanged as before.
    gModelController.ChangeAnimationBGImageFront(front);
    gModelController.ChangeAnimationBGImageBack(back);
    QApplication::processEvents();
    pack->setDirty_(false);
    gController.getProject()->setDirty_(false);
}

// The play panel over the canvas of the running editor: its tab opens the play frame, its
// play button plays the walk and stops it, its loop button writes the loop flag that the
// player takes, and its mode button enters and leaves the setup mode, each time counted.
TEST(EditorAsMainCanvas, ThePlayPanelPlaysLoopsAndSwitchesTheSetupMode)
{
    using Panel = LayoutOverlayUI::PlayCtrlPanel;
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    auto* dock = qobject_cast<QDockWidget*>(panel->parentWidget());
    ASSERT_TRUE(dock);
    KvAnimePack* pack = walkShownIn(dock);
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    KvLayoutViewSettings& options = KvOption::getInstance()->layoutViewSettings;
    const KvLayoutViewSettings kept = options;
    Panel* ui = panel->core().GetOverlayPanel();
    ASSERT_TRUE(ui);
    // The tool groups float over the view for the test, so that their row leaves the small
    // dock's view its height; they dock again after it.
    struct Floated {
        explicit Floated(LayoutGadget* panel)
        {
            for (int i = 0; i < LayoutGadget::kToolGroupCount; ++i)
                if (KvFloatingToolWidget* g = panel->toolGroup(i); g->isExpand() && !g->isFixed()) {
                    g->setExpand(false);
                    groups.push_back(g);
                }
            QApplication::processEvents();
        }
        ~Floated()
        {
            for (KvFloatingToolWidget* g : groups)
                g->setExpand(true);
            QApplication::processEvents();
        }
        std::vector<KvFloatingToolWidget*> groups;
    } floated(panel);
    // A paint lays the panel out; the play frame's last button must be inside the view.
    const auto paint = [&] { panel->view()->grabFramebuffer(); };
    paint();
    ASSERT_GE(panel->view()->width(), 600);
    ASSERT_GE(panel->view()->height(), 200);
    const auto centre = [](const KvOpenGLUI::Control* c) {
        return QPoint(int(c->absolutePosition.x + c->size.x / 2), int(c->absolutePosition.y + c->size.y / 2));
    };
    const auto click = [&](const KvOpenGLUI::Control* c) {
        QTest::mouseClick(panel->view(), Qt::LeftButton, {}, centre(c));
        paint();
    };
    if (!ui->playFrame()->visible)
        click(ui->tab(Panel::IdPlayTab));
    EXPECT_TRUE(ui->playFrame()->visible);
    EXPECT_TRUE(options.timeTabOn);

    KvAnimeController* player = gAnimeController.load();
    ASSERT_TRUE(player);
    ASSERT_EQ(player->anime(), walk);
    const KvOpenGLUI::Button* play = ui->playButton(Panel::IdPlay);
    click(play);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(play->faces[0].source.x, 48);
    click(play);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(play->faces[0].source.x, 64);

    const bool loop = walk->settings.loop;
    const KvOpenGLUI::Button* loopButton = ui->playButton(Panel::IdLoop);
    click(loopButton);
    EXPECT_EQ(walk->settings.loop, !loop);
    EXPECT_EQ(player->isLoop(), !loop);
    EXPECT_EQ(loopButton->toggleState, loop ? 0 : 1);
    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    paint();
    EXPECT_EQ(walk->settings.loop, loop);
    EXPECT_EQ(player->isLoop(), loop);
    EXPECT_EQ(loopButton->toggleState, loop ? 1 : 0);

    const auto counted = [] {
        const auto& counts = KvToggleSetupTriggerCounts();
        const auto it = counts.find("glbutton_Layout");
        return it == counts.end() ? 0 : it->second;
    };
    const int before = counted();
    ASSERT_FALSE(gController.IsModeSetup());
    click(ui->setupModeButton());
    EXPECT_TRUE(gController.IsModeSetup());
    EXPECT_EQ(counted(), before + 1);
    EXPECT_TRUE(ui->isSetupMode());
    EXPECT_EQ(ui->setupModeButton()->size.x, 80);
    click(play);
    EXPECT_FALSE(player->isPlaying()) << "no playing in setup mode";
    // A second toggle within 300 ms would be ignored.
    QTest::qWait(350);
    click(ui->setupModeButton());
    EXPECT_FALSE(gController.IsModeSetup());
    EXPECT_EQ(counted(), before + 2);
    EXPECT_EQ(gController.getProject()->currentAnimation(), walk);
    EXPECT_FALSE(ui->isSetupMode());

    options = kept;
    ui->SetPlayFrameOpen(kept.timeTabOn);
    pack->setDirty_(false);
    gController.getProject()->setDirty_(false);
}

TEST(EditorAsMainCanvas, ADoubleClickOnTheCanvasWithoutAProjectAsksForOne)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    Rejecter rejecter;
    if (gController.getProject())
        kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QString());
    ASSERT_FALSE(gController.getProject());
    rejecter.seen.clear();
    QTest::mouseClick(panel->view(), Qt::LeftButton, {}, QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_TRUE(rejecter.seen.empty());
    // The chooser of the project to open comes up, and is cancelled.
    QTest::mouseDClick(panel->view(), Qt::LeftButton, {}, QPoint(50, 50));
    QTRY_VERIFY(!rejecter.seen.empty());
    EXPECT_FALSE(gController.getProject());
}

// A cell entry dragged out of the real cell list and let go on the real canvas becomes a part
// named after the cell, first under the root ("topSibling" with the root current), keyed at
// the world point under the drop, in one undo step.
TEST(EditorAsMainCanvas, ACellDraggedFromTheCellListOntoTheCanvasBecomesAPartWhereItIsLetGo)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    KvAnimePack* pack = walkShownIn(qobject_cast<QDockWidget*>(panel->parentWidget()));
    ASSERT_TRUE(pack);
    KvProject* project = gController.getProject();
    KvAnimation* walk = pack->anime("walk");
    gController.SetCurrentCellMap(project->getCellMapByName("hero"), true);
    QDockWidget* cellDock = gMainFormUnit->dock(MainFormUnit::CellList);
    cellDock->show();
    cellDock->raise();
    QApplication::processEvents();
    QListWidget* box = celllistWidget::m_pForm->listBox();
    ASSERT_EQ(box->count(), 3);
    auto* entry = static_cast<CellListItem*>(box->item(0));
    ASSERT_EQ(entry->cell->name(), "body");
    box->scrollToItem(entry);

    std::string& where = KvOption::getInstance()->getValues<std::string>()["layout.treePosWherePartsAdd"];
    const std::string keptWhere = where;
    where = "topSibling";
    KvPart* root = pack->model()->rootPart();
    gController.SetCurrentPart(root, -1, false);
    const size_t before = KvUndoBufferManager::getBuffer(pack)->undoStack().size();
    // The pack has a part "body" already.
    const std::string name = pack->model()->getUniquePartName("body", false);

    QWidget* view = panel->view();
    const QPoint at = QPoint(view->width() / 2, view->height() / 2) + QPoint(40, -20);
    const KvVector2 world = panel->core().GetCamera().ScreenPosToWorldPos(float(at.x()), float(at.y()));
    // Qt's drag loop runs while the list's drag is under way; the canvas gets the entry and
    // the drop of that drag's data from there, as the window system would hand them on.
    const QList<QDrag*> earlier = box->findChildren<QDrag*>();
    bool delivered = false, entered = false, dropped = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDrag* drag = nullptr;
        for (QDrag* d : box->findChildren<QDrag*>())
            if (!earlier.contains(d))
                drag = d;
        if (delivered || !drag)
            return;
        delivered = true;
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(view, &enter);
        entered = enter.isAccepted() && enter.source() == box;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                        Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(view, &drop);
        dropped = drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
        QDrag::cancel();
    });
    poll.start();
    const QPoint from = box->visualItemRect(entry).center();
    // The display may refuse a drag's pointer grab while other programs use it.
    for (int attempt = 0; attempt < 10 && !delivered; ++attempt) {
        QTest::mousePress(box->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(box->viewport(), from + QPoint(0, 10));
        QTest::mouseMove(box->viewport(), from + QPoint(0, 40));
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, from + QPoint(0, 40));
        QApplication::processEvents();
    }
    poll.stop();
    where = keptWhere;
    ASSERT_TRUE(delivered) << "no drag could be started from the cell list";
    EXPECT_TRUE(entered);
    EXPECT_TRUE(dropped);

    KvPart* made = project->currentPart();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), name);
    EXPECT_EQ(made->type, KvPartType::normal);
    EXPECT_EQ(root->firstChild(), made);
    EXPECT_EQ(KvUndoBufferManager::getBuffer(pack)->undoStack().size(), before + 1);
    const KvPartAnime* anime = walk->anime(made);
    ASSERT_TRUE(anime);
    const KvKeyframe* x = anime->keyframe(KvAttributeKind::POSX, 0);
    const KvKeyframe* y = anime->keyframe(KvAttributeKind::POSY, 0);
    ASSERT_TRUE(x && y);
    EXPECT_NEAR(static_cast<const KvTAttrValue<float>*>(x->value)->value, world.x, 1.0f);
    EXPECT_NEAR(static_cast<const KvTAttrValue<float>*>(y->value)->value, world.y, 1.0f);

    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_NE(root->firstChild(), made);
    pack->setDirty_(false);
    project->setDirty_(false);
}

namespace {

// Pixels of the surface fixture's mesh cell colour on the canvas as it paints now.
int meshColouredPixels(LayoutGadget* panel)
{
    const QImage shot = panel->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    return kvjourney::blobOf(shot, qRgb(40, 120, 220), 8).count;
}

} // namespace

// The mesh part "skin" of the surface fixture shows its cell's pixels on the canvas in every
// animation, with its bone binding and without. The part's cross and box cover some of them.
TEST(EditorAsMainCanvas, TheMeshPartDrawsItsCellOnTheCanvasBoundOrUnbound)
{
    LayoutGadget* panel = gMainFormUnit->findChild<LayoutGadget*>();
    ASSERT_TRUE(panel);
    auto* dock = qobject_cast<QDockWidget*>(panel->parentWidget());
    ASSERT_TRUE(dock);
    ASSERT_TRUE(kvprogram::openFixtureCopy("surface", "kvprogram-meshcanvas"));
    KvAnimePack* pack = kvprogram::openedPack();
    ASSERT_TRUE(pack);
    KvPart* skin = pack->model()->findPart("skin");
    ASSERT_TRUE(skin);
    // The fixture binds every vertex of the mesh cell, one entry each.
    const KvCell* meshCell = nullptr;
    for (const auto& [path, map] : gController.getProject()->cellMaps())
        if (map && !meshCell)
            meshCell = map->findCellByName("mesh");
    ASSERT_TRUE(meshCell);
    ASSERT_FALSE(meshCell->meshPointList.empty());
    EXPECT_EQ(skin->meshBind.meshVerticesBindArray.size(), meshCell->meshPointList.size());
    dock->show();
    dock->raise();
    for (const bool bound : {true, false}) {
        if (!bound)
            skin->meshBind = KvMeshBind();
        for (const char* name : {"Setup", "walk", "run"}) {
            SCOPED_TRACE(std::string(name) + (bound ? " bound" : " unbound"));
            KvAnimation* anime = pack->anime(name);
            ASSERT_TRUE(anime);
            gController.SetCurrentAnimation(anime);
            panel->Rebuild(anime);
            QApplication::processEvents();
            EXPECT_GT(meshColouredPixels(panel), 40);
        }
    }
    pack->setDirty_(false);
    gController.getProject()->setDirty_(false);
}
