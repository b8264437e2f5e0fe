// The windows the editor opens at the pointer, opened as their callers open them with the
// pointer at a corner of the screen: under the window manager each frame, its title bar
// included, lies on the screen with its top-left corner at the pointer, as far as the screen
// lets it go. The floating windows (the log panel, the preview window, the snippet panel) open
// where they were, the first time too, on the screen clear of the menu bar.
#include "app/preferences/backupselectordialog.h"
#include "app/preferences/backupsettingdialog.h"
#include "app/preview/previewdialog.h"
#include "app/preview/previewsettingdialog.h"
#include "app/preview/snippetdialog.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/qtsupport/imagestore.h"
#include "gui/shell/inputbox.h"
#include "gui/tools/inputboxunit.h"
#include "gui/tools/inputindexednamedialog.h"
#include "gui/tools/simplecatalog.h"
#include "gui/widgets/popupcurveparameditdialog.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "programfixture.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapsettingdialog.h"
#include "views/cellmap/celltageditordialog.h"
#include "views/effecteditor/effectselectordialog.h"
#include "views/keybindings/keybindeditordialog.h"
#include "views/timeline/curveeditergadget.h"
#include "views/timeline/curveeditormapping.h"
#include "views/valuedialogs/editattrpriodialog.h"
#include "windowstack.h"
#include "xsteps.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

bool run(const char* command, QWidget* target)
{
    return kvshell::executeCommand(QString::fromUtf8(command), target, QString());
}

QWidget* cellList() { return celllistWidget::m_pForm ? celllistWidget::m_pForm->listBox() : nullptr; }

template <class T> QWidget* shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<T*>(w) && w->isVisible())
            return w;
    return nullptr;
}

QWidget* noticeDock() { return gMainFormUnit->dock(MainFormUnit::NoticeList); }

QWidget* shownNoticeDock() { return noticeDock()->isVisible() ? noticeDock() : nullptr; }

// Where a window opens: at the pointer, or where it was (a floating panel), which is never
// over the main window's menu bar.
enum class Opens { AtPointer, WhereItWas };

struct Window {
    const char* name;
    std::function<void()> open; // returns when a modal window is closed, at once otherwise
    std::function<QWidget*()> find;
    Opens opens = Opens::AtPointer;
    // How the window is closed; without it a dialog is rejected, anything else closed.
    std::function<void()> close = nullptr;
};

// What the check found of one opening.
struct Opened {
    bool shown = false;
    bool inside = false;
    bool placed = false;
    QRect frame;
};

// The main window's menu bar on the screen.
QRect menuBarOnScreen()
{
    const QMenuBar* bar = gMainFormUnit->form().menubar;
    return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
}

// Opens the window with the pointer at `pointer` and, once it shows, waits for its frame to
// settle inside the screen, then closes it.
Opened openAt(const Window& window, const QPoint& pointer, const QRect& screen)
{
    QCursor::setPos(pointer);
    QTest::qWait(50);
    Opened opened;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = window.find();
        if (!w)
            return;
        poll.stop();
        opened.shown = true;
        opened.inside = kvprogram::waitForFrameInside(w, screen, 3000);
        if (window.opens == Opens::AtPointer)
            opened.placed = kvprogram::waitForFrameAtInside(w, pointer, screen, 3000);
        else
            opened.placed = !kvprogram::placeOf(w).intersects(menuBarOnScreen());
        opened.frame = kvprogram::placeOf(w);
        if (window.close)
            window.close();
        else if (auto* dialog = dynamic_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    });
    poll.start();
    window.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.shown && !window.find(); }, 10000)) << window.name;
    return opened;
}

} // namespace

TEST(EditorAsMain, WindowsOpenedAtThePointerKeepTheirFramesOnTheScreen)
{
    ASSERT_NE(kvprogram::openShellCopy("kvprogram-placement"), nullptr);
    KvProject* project = gController.getProject();
    KvCellMap* hero = project->getCellMapByName("hero");
    ASSERT_NE(hero, nullptr);
    gController.SetCurrentCellMap(hero, true);
    QApplication::processEvents();
    auto* cells = qobject_cast<QListWidget*>(cellList());
    ASSERT_NE(cells, nullptr);
    ASSERT_GT(cells->count(), 0);
    cells->setCurrentRow(0);
    cells->selectAll();
    QApplication::processEvents();
    // The tool windows exist once their commands have shown them.
    ASSERT_TRUE(run("ShowKeyBindEditor", gMainFormUnit));
    KeyBindEditorDialog::existingInstance()->close();
    // A key of the arm's run picked in the curve editor, for its curve values.
    KvAnimation* animation = nullptr;
    KvPart* arm = kvprogram::makeRunArmCurrent(project, &animation);
    ASSERT_NE(arm, nullptr);
    gModelController.AddKeyframe(2, KvAttributeKind::POSX, arm);
    KvAttrKeyList* keys = animation->anime(arm) ? animation->anime(arm)->keyframes(KvAttributeKind::POSX) : nullptr;
    ASSERT_NE(keys, nullptr);
    gMainFormUnit->dock(MainFormUnit::CurveEditor)->raise();
    CurveEditerGadget* curves = CurveEditerGadget::m_pForm;
    curves->SetKeyList(keys);
    QTest::qWait(100);
    const KvCurveViewport view = curves->viewport();
    const QPoint key(qRound(KvCurveX(view, 2)), qRound(KvCurveY(view, curves->GetKeyValue(keys, keys->equalKey(2)))));
    ASSERT_TRUE(kvx::clickOn(curves->image(), key));

    const std::vector<Window> windows = {
        {"the input box",
         [] {
             std::string answer;
             KvDialogInputBox().KvInputBox("Name", "New name", "hero", answer, nullptr, 0);
         },
         shown<InputBoxUnit>},
        {"the indexed-name dialog", [] { run("RenameCellFormat", cellList()); }, shown<InputIndexedNameDialog>},
        {"the cell tag editor", [] { run("SelectCellTag", cellList()); }, shown<CellTagEditorDialog>},
        {"the cell map settings", [] { run("CellMapSetting", gMainFormUnit); }, shown<CellMapSettingDialog>},
        {"the automatic cells", [] { run("CellMapAutoCell", gMainFormUnit); }, shown<CellMapAutoCellDialog>},
        {"the preview settings", [] { run("ShowPreviewSetting", gMainFormUnit); }, shown<PreviewSettingDialog>},
        {"the icon catalogue", [] { KvImageStore::getInstance()->selectIcon(); }, shown<SimpleCatalog>},
        {"the effect selector",
         [] {
             std::string chosen;
             KvGetEditorViewPort().effectSelectorOpen("", &chosen);
         },
         shown<EffectSelectorDialog>},
        {"the draw-priority window", [] { EditAttrPrioDialog::getInstance()->Open(true); },
         shown<EditAttrPrioDialog>, Opens::AtPointer, [] { EditAttrPrioDialog::getInstance()->Close(); }},
        {"the key-binding editor", [] { KeyBindEditorDialog::existingInstance()->Open(true); },
         shown<KeyBindEditorDialog>, Opens::AtPointer, [] { KeyBindEditorDialog::existingInstance()->Close(); }},
        {"the curve values", [] { run("CeInputCurveParam", gMainFormUnit); }, shown<PopupCurveParamEditDialog>},
        {"the backup settings", [] { run("OpenBackupSetting", gMainFormUnit); }, shown<BackupSettingDialog>},
        {"the backup manager", [] { run("OpenBackupSelector", gMainFormUnit); }, shown<BackupSelectorDialog>},
        {"the deprecated-feature conversion", [] { run("ConvertDeprecatedFeatures", gMainFormUnit); },
         shown<ConvertDeprecatedFeaturesDialog>},
        {"the log panel", [] { run("ShowNoticeBar", gMainFormUnit); }, shownNoticeDock, Opens::WhereItWas},
        {"the preview window", [] { run("ShowPreview", gMainFormUnit); }, shown<PreviewDialog>, Opens::WhereItWas,
         [] { PreviewDialog::getInstance()->Close(); }},
        {"the snippet panel", [] { run("ShowSnippet", gMainFormUnit); }, shown<SnippetDialog>, Opens::WhereItWas,
         [] { SnippetDialog::getInstance()->Close(); }},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Window& window : windows)
        for (const QPoint pointer : {screen.topLeft(), screen.topLeft() + QPoint(300, 2), screen.bottomRight()}) {
            const Opened opened = openAt(window, pointer, screen);
            EXPECT_TRUE(opened.shown) << window.name;
            const std::string where = std::string(window.name) + " at " + std::to_string(pointer.x()) + "," +
                                      std::to_string(pointer.y()) + ": frame " + std::to_string(opened.frame.x()) +
                                      "," + std::to_string(opened.frame.y()) + " " +
                                      std::to_string(opened.frame.width()) + "x" +
                                      std::to_string(opened.frame.height());
            EXPECT_TRUE(opened.inside) << where;
            EXPECT_TRUE(opened.placed) << where;
        }
    // The time line back in front of the curve editor, as the tests after this one find it.
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    for (const auto& [path, map] : project->cellMaps())
        map->setDirty_(false);
}
