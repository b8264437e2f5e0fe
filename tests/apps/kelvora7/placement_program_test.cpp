// The windows the editor opens at the pointer, opened as their callers open them with the
// pointer at a corner of the screen: under the window manager each frame, its title bar
// included, lies on the screen.
#include "app/preview/previewsettingdialog.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "gui/qtsupport/imagestore.h"
#include "gui/shell/inputbox.h"
#include "gui/tools/inputboxunit.h"
#include "gui/tools/inputindexednamedialog.h"
#include "gui/tools/simplecatalog.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "programfixture.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapsettingdialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/celltageditordialog.h"
#include "views/effecteditor/effectselectordialog.h"
#include "views/keybindings/keybindeditordialog.h"
#include "views/valuedialogs/editattrpriodialog.h"
#include "windowstack.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QListWidget>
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

struct Window {
    const char* name;
    std::function<void()> open; // returns when a modal window is closed, at once otherwise
    std::function<QWidget*()> find;
};

// What the check found of one opening.
struct Opened {
    bool shown = false;
    bool inside = false;
    QRect frame;
};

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
        opened.frame = kvprogram::serverFrame(w);
        if (auto* dialog = dynamic_cast<QDialog*>(w))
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
         shown<EditAttrPrioDialog>},
        {"the key-binding editor", [] { KeyBindEditorDialog::existingInstance()->Open(true); },
         shown<KeyBindEditorDialog>},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Window& window : windows)
        for (const QPoint pointer : {screen.topLeft(), screen.topLeft() + QPoint(300, 2), screen.bottomRight()}) {
            const Opened opened = openAt(window, pointer, screen);
            EXPECT_TRUE(opened.shown) << window.name;
            EXPECT_TRUE(opened.inside) << window.name << " at " << pointer.x() << "," << pointer.y()
                                       << ": frame " << opened.frame.x() << "," << opened.frame.y() << " "
                                       << opened.frame.width() << "x" << opened.frame.height();
        }
    for (const auto& [path, map] : project->cellMaps())
        map->setDirty_(false);
}
