// The cell editor and the cell picker in the running editor: "EditCell" opens the editor the
// main window made on the current cell, its background command reaches it, and
// "OpenCellReferenceSelector" picks the cell key of the current part at the current frame;
// "OpenCharMapFile" shows the character map viewer on the current character map.
#include "programfixture.h"

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "gui/widgets/anchorbutton.h"
#include "model/undo/globalundobuffer.h"
#include "support/wholefile.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/cellmap/charmapeditordialog.h"
#include "windowstack.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QCheckBox>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Runs a command by name through the dispatcher with the main window as its widget and hands back
// the dispatcher's result. The empty last argument is where a command such as "OpenProject" gets
// its path.
bool run(const char* command)
{
    return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString());
}

KvProject* openFixture() { return kvprogram::openShellCopy("kvprogram-celldialogs"); }

// Reads which cell a part shows at a frame. Null covers several cases alike: the part has no anime
// in this animation, it has no cell key list, or no value can be read at that frame. Callers
// therefore assert on the result before they use its name.
KvCell* cellAt(KvAnimation* animation, KvPart* part, int frame)
{
    KvPartAnime* anime = animation->anime(part);
    KvAttrKeyList* list = anime ? anime->keyframes(KvAttributeKind::CELL) : nullptr;
    KvCellAnime value;
    return list && list->value(frame, &value) ? value.cell() : nullptr;
}

// The fixture's "arm" cell of its "hero" cell map made current, null where it is missing.
KvCell* pickHerosArm()
{
    KvProject* project = openFixture();
    KvCellMap* hero = project ? project->getCellMapByName("hero") : nullptr;
    KvCell* arm = hero ? hero->findCellByName("arm") : nullptr;
    if (!arm)
        return nullptr;
    // The map goes first, since the cell belongs to it. The events are then processed so that the
    // cell list has caught up before a caller reads its current entry.
    gController.SetCurrentCellMap(hero, true);
    gController.SetCurrentCell(arm, true, true, true);
    QApplication::processEvents();
    return arm;
}

} // namespace

TEST(EditorAsMain, EditCellOpensTheMainWindowsCellEditorOnTheCurrentCell)
{
    KvCell* arm = pickHerosArm();
    ASSERT_NE(arm, nullptr);

    // The test never creates an editor; it takes the one that already exists and checks that the
    // main window is its parent.
    CellEditorDialog* editor = CellEditorDialog::existing();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), gMainFormUnit);
    // A double click on the entry runs "EditCell".
    QListWidgetItem* entry = celllistWidget::m_pForm->listBox()->currentItem();
    ASSERT_NE(entry, nullptr);
    emit celllistWidget::m_pForm->listBox()->itemDoubleClicked(entry);
    EXPECT_TRUE(editor->isVisible());
    // The entry carries no explicit cell here, so this shows that the editor took the controller's
    // current cell.
    EXPECT_EQ(editor->cell(), arm);

    // A reference into the live options, so each read below sees what the command just wrote.
    // Running the toggle twice checks both directions and leaves the option as it was found.
    bool& shown = KvOption::getInstance()->cellEditViewSettings.showBgColor;
    const bool before = shown;
    EXPECT_TRUE(run("SeToggleShowBGColor"));
    EXPECT_EQ(shown, !before);
    EXPECT_TRUE(run("SeToggleShowBGColor"));
    EXPECT_EQ(shown, before);
    // Closing must only hide the editor: the same pointer is read on the next line, and other
    // tests fetch the editor again through existing().
    editor->close();
    EXPECT_FALSE(editor->isVisible());
}

// Under the window manager the editor's frame, its title bar included, opens at the pointer
// and inside the screen, wherever the pointer is.
TEST(EditorAsMain, TheCellEditorsFrameOpensAtThePointerInsideTheScreen)
{
    KvCell* arm = pickHerosArm();
    ASSERT_NE(arm, nullptr);
    CellEditorDialog* editor = CellEditorDialog::existing();
    ASSERT_NE(editor, nullptr);
    // The available geometry leaves out space reserved by the desktop, such as panels, so it can
    // be smaller than the full screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At the first two points the frame is expected exactly at the pointer. At the bottom right
    // corner it cannot start there and still fit, so only its being inside the screen is required.
    for (const QPoint pointer : {screen.topLeft(), screen.topLeft() + QPoint(40, 8), screen.bottomRight()}) {
        // Each pass needs a fresh opening, because the position under test is the one taken when
        // the editor is shown.
        editor->close();
        QCursor::setPos(pointer);
        QListWidgetItem* entry = celllistWidget::m_pForm->listBox()->currentItem();
        ASSERT_NE(entry, nullptr);
        emit celllistWidget::m_pForm->listBox()->itemDoubleClicked(entry);
        ASSERT_TRUE(editor->isVisible());
        // The window manager places frames asynchronously, so the position is waited for rather
        // than read once. On failure the message gives the pointer and the frame's actual corner.
        EXPECT_TRUE(pointer == screen.bottomRight() ? kvprogram::waitForFrameInside(editor, screen)
                                                    : kvprogram::waitForFrameAt(editor, pointer))
            << pointer.x() << "," << pointer.y() << ": " << kvprogram::serverFrame(editor).x() << ","
            << kvprogram::serverFrame(editor).y();
        EXPECT_TRUE(screen.contains(kvprogram::serverFrame(editor)));
    }
    editor->close();
}

TEST(EditorAsMain, OpenCellReferenceSelectorSetsThePickedCellAtTheCurrentFrame)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    KvAnimation* animation = nullptr;
    KvPart* arm = kvprogram::makeRunArmCurrent(project, &animation);
    ASSERT_NE(arm, nullptr);
    gController.SetCurrentTime(4);
    // The arm selected in the time line's part tree: the change lands at the current frame.
    QApplication::processEvents();
    KvFrameControlSelection selection;
    selection.AddTreePartSelection(arm);
    gController.SetFrameControlSelection(selection);
    // The selection is read back to make sure that the controller kept the part before the command
    // relies on it.
    KvFrameControlSelection shown;
    ASSERT_TRUE(gController.GetFrameControlSelection(shown));
    ASSERT_NE(shown.treePartSelection, nullptr);
    KvCell* before = cellAt(animation, arm, 4);
    ASSERT_NE(before, nullptr);
    // The starting cell has to differ from "arm", or picking "arm" would prove nothing.
    ASSERT_EQ(before->name(), "body");

    std::string offered;
    // The command does not return while the modal picker is open, so the answer has to come from a
    // timer started beforehand and served by the dialog's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &offered] {
        auto* picker = qobject_cast<CellReferenceDialog*>(QApplication::activeModalWidget());
        if (!picker || !picker->isVisible())
            return;
        // Stopped before the picker is answered, so that no later tick handles it twice. The
        // deletion is deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        // The start cell's map is current; a double click on "arm" picks it.
        for (int i = 0; i < picker->cellList()->count(); ++i) {
            auto* row = static_cast<CellRefListItem*>(picker->cellList()->item(i));
            // Names are gathered up to and including the picked one, so the "body;arm;" expected
            // below also fixes the order of these two rows.
            offered += row->cell()->name() + ";";
            if (row->cell()->name() == "arm") {
                picker->cellList()->setCurrentItem(row);
                emit picker->cellList()->itemDoubleClicked(row);
                return;
            }
        }
        // Reached only when no row is named "arm": closing the picker lets the command return, and
        // the checks below then fail instead of the test hanging.
        picker->close();
    });
    timer->start();
    EXPECT_TRUE(run("OpenCellReferenceSelector"));
    EXPECT_EQ(offered, "body;arm;");
    KvCell* after = cellAt(animation, arm, 4);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->name(), "arm");
    // The earlier frame keeps its cell, so the pick did not spread backwards from frame 4.
    EXPECT_EQ(cellAt(animation, arm, 2)->name(), "body");
}

TEST(EditorAsMain, AnAnchorInTheCellEditorIsOneStepThatOneUndoTakesBack)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    KvCellMap* hero = project->getCellMapByName("hero");
    ASSERT_NE(hero, nullptr);
    gController.SetCurrentCellMap(hero, true);
    KvCell* body = hero->findCellByName("body");
    ASSERT_NE(body, nullptr);
    gController.SetCurrentCell(body, true, true, true);
    QApplication::processEvents();
    // The project's files are held under a base type, hence the cast. The first anime pack found
    // is kept and the rest are passed over.
    KvAnimePack* pack = nullptr;
    for (const auto& [path, file] : project->animePacks())
        if (auto* each = dynamic_cast<KvAnimePack*>(file); each && !pack)
            pack = each;
    ASSERT_NE(pack, nullptr);
    const std::string out = QDir::tempPath().toStdString() + "/kvprogram-celldialogs-out.kvae";
    // Returns the pack's saved form as text, for comparing its whole content before and after the
    // undo. Saving goes to a side file, and the pack's path and dirty flag are put back
    // afterwards, so taking a snapshot does not disturb the state under test.
    auto saved = [&] {
        const std::string filePath = pack->filePath;
        const bool dirty = pack->isDirty();
        pack->saveToFile(out, KvFileIoOption(false), false);
        pack->filePath = filePath;
        pack->setDirty_(dirty);
        return kvtest::readFile(out);
    };
    KvOption& o = *KvOption::getInstance();
    // Turns the option on and keeps the old value for the end of the test. Whatever the pivot
    // change then writes into the animations must be undone in the same step as the pivot itself.
    const bool adjust = std::exchange(o.adjustXYPosAfterCellPivotChange, true);
    const std::string before = saved();
    const KvVector2 pivot = body->pivot;
    ASSERT_TRUE(gUndoBuffer);
    const size_t steps = gUndoBuffer->undoStack().size();

    QListWidgetItem* entry = celllistWidget::m_pForm->listBox()->currentItem();
    ASSERT_NE(entry, nullptr);
    emit celllistWidget::m_pForm->listBox()->itemDoubleClicked(entry);
    CellEditorDialog* editor = CellEditorDialog::existing();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->findChild<KvAnchorButton*>("PivotButton")->box(34)->click();
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(body->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(body->pivot.y, -0.5f);
    // Exactly one new step, which is why the single undo below has to restore both the cell and
    // the pack.
    EXPECT_EQ(gUndoBuffer->undoStack().size(), steps + 1);

    ASSERT_TRUE(gUndoBuffer->undo());
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(body->pivot.x, pivot.x);
    EXPECT_FLOAT_EQ(body->pivot.y, pivot.y);
    EXPECT_EQ(saved(), before);
    // The editor follows the undo through the undo updater.
    EXPECT_FLOAT_EQ(editor->pivot().x, pivot.x);
    o.adjustXYPosAfterCellPivotChange = adjust;
    editor->close();
}

TEST(EditorAsMain, OpenCharMapFileShowsTheViewerOnTheCurrentCharacterMapOverTheMainWindow)
{
    // The fixture project with the test font listed among its character maps.
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-charmap";
    // Leftovers of an earlier run go first, as the copy below throws on files that already exist.
    // Removing a folder that is not there is no error.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    for (const char* name : {"sample.fnt", "sample_0.png", "sample_1.png"})
        std::filesystem::copy_file(std::string(KV_FIXTURES_DIR "/fonts/") + name, dir + "/" + name);
    std::string text = kvtest::readFile(dir + "/game.kvpj");
    const std::string none = "<charmapNames />";
    // Without this check a missing element would make the replace below throw on an invalid
    // position.
    ASSERT_NE(text.find(none), std::string::npos);
    text.replace(text.find(none), none.size(), "<charmapNames><value>sample.fnt</value></charmapNames>");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the project is opened.
    std::ofstream(dir + "/game.kvpj", std::ios::binary | std::ios::trunc) << text;
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    QApplication::processEvents();
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->charMaps().size(), 1u);
    auto* font = dynamic_cast<KvCharMap*>(project->charMaps().begin()->second);
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->missing);

    // Notes each viewer that comes up and closes it.
    struct Seen {
        QWidget* parent = nullptr;
        KvCharMap* map = nullptr;
        std::string counts;
    };
    // Declared before the timer, so it outlives the handler that refers to it.
    std::vector<Seen> seen;
    // Unlike a one-time answer, this timer keeps running to the end of the test, so it would also
    // note a viewer opened by the later commands.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&seen] {
        auto* viewer = qobject_cast<CharMapEditorDialog*>(QApplication::activeModalWidget());
        if (!viewer || !viewer->isVisible())
            return;
        std::string counts;
        for (const char* name : {"labelPagesValue", "labelCharsValue", "labelKerningsValue", "labelPageSelectValue"})
            counts += viewer->findChild<QLabel*>(name)->text().toStdString() + " ";
        // Everything is copied out before the viewer is rejected, since it no longer exists once
        // the command returns.
        seen.push_back({viewer->parentWidget(), viewer->charMap(), counts});
        viewer->reject();
    });
    watcher.start();

    project->setCurrentCharMap(font);
    EXPECT_TRUE(run("OpenCharMapFile"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].parent, gMainFormUnit);
    EXPECT_EQ(seen[0].map, font);
    // Two pages, three characters, one kerning and page 1 of 2 shown, each followed by a space.
    EXPECT_EQ(seen[0].counts, "2 3 1 1/2 ");
    // One viewer per command: it is gone once the command returns.
    EXPECT_TRUE(gMainFormUnit->findChildren<CharMapEditorDialog*>().isEmpty());

    // Without a current character map, or on one whose file failed to load, nothing opens.
    project->setCurrentCharMap(nullptr);
    run("OpenCharMapFile");
    // The flag is set by hand to stand for a failed load, while the font itself stays loaded, and
    // is cleared again afterwards.
    font->missing = true;
    project->setCurrentCharMap(font);
    run("OpenCharMapFile");
    font->missing = false;
    // Gives the 10 ms watcher several ticks to notice a viewer that came up late; the count must
    // still be the one from the first command.
    QTest::qWait(50);
    EXPECT_EQ(seen.size(), 1u);
    project->setCurrentCharMap(nullptr);
}
