// What a newcomer does in the running editor's cell and value windows, through the X server at
// a person's pace, read back from what the windows and the screen show: a cell renamed in the
// cell editor or the mesh editor shows its new name in the cell list, a new cell map file shows
// its map in the cell map view, and the user data dialog counts the bytes of the string as it
// is typed.
#include "programfixture.h"
#include "xsteps.h"

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/meshedit/mesheditordialog.h"
#include "views/valuedialogs/attreditdialog.h"
#include "xinput.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr unsigned kReturn = 0xff0d, kBackSpace = 0xff08, kEnd = 0xff57, kEscape = 0xff1b;

bool run(const char* command)
{
    return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString());
}

// The fixture open with its "run" animation current and its "hero" cells listed in front.
KvCellMap* openHero(const char* folder)
{
    KvProject* project = kvprogram::openShellCopy(folder);
    KvAnimePack* pack = kvprogram::openedPack();
    KvCellMap* hero = project ? project->getCellMapByName("hero") : nullptr;
    if (!pack || !pack->anime("run") || !hero)
        return nullptr;
    gController.SetCurrentAnimation(pack->anime("run"));
    gController.SetCurrentCellMap(hero, true);
    gMainFormUnit->dock(MainFormUnit::CellList)->raise();
    QApplication::processEvents();
    return hero;
}

// A double click of the real pointer at the widget's point, the two clicks as close as a
// person's.
bool doubleClickOn(QWidget* widget, QPoint at)
{
    if (!kvtest::xMovePointer(widget->mapToGlobal(at)))
        return false;
    kvtest::xSettle(120);
    const bool clicked = kvtest::xClick(1) && kvtest::xClick(1);
    kvtest::xSettle(150);
    return clicked;
}

// Where the list draws its entry's name: the light text pixels of the entry's picture (the
// name is white inside a dark outline), as a mask that no selection colour changes.
std::vector<bool> nameInk(KvSimpleListWidget* list, QListWidgetItem* entry)
{
    const QRect rect = list->visualItemRect(entry);
    const QImage picture = list->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<bool> ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            ink.push_back(qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200);
        }
    return ink;
}

int differing(const std::vector<bool>& a, const std::vector<bool>& b)
{
    if (a.size() != b.size())
        return int(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// The screen's picture of the widget's area.
QImage onScreen(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of the pixels two pictures of one size have alike.
double alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += a.pixel(x, y) == b.pixel(x, y);
    return double(same) / (double(a.width()) * a.height());
}

CellListItem* entryOf(const KvCell* cell)
{
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    for (int i = 0; i < list->count(); ++i)
        if (auto* item = static_cast<CellListItem*>(list->item(i)); item->cell == cell)
            return item;
    return nullptr;
}

} // namespace

namespace {

// The field's text replaced by the text typed, as a person does it: a click into it, End,
// Backspace over what it holds, the new text.
bool retype(QLineEdit* field, const QString& text)
{
    if (!kvx::clickOn(field) || !QTest::qWaitFor([&] { return field->hasFocus(); }, 3000))
        return false;
    kvtest::xKeySym(kEnd);
    for (int i = 0; i < int(field->text().size()) + 2; ++i) {
        kvtest::xKeySym(kBackSpace);
        kvtest::xSettle(40);
    }
    return kvtest::xType(text);
}

// The hero cell map's cell entry, in view, and the window active for the real pointer.
CellListItem* shownEntry(KvCell* cell)
{
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, 5000))
        return nullptr;
    CellListItem* entry = entryOf(cell);
    if (!entry)
        return nullptr;
    list->scrollToItem(entry);
    gMainFormUnit->activateWindow();
    if (!QTest::qWaitForWindowActive(gMainFormUnit))
        return nullptr;
    return entry;
}

// The hero cell map opened from a copy in the folder, with the named cell's entry in view;
// the entry is null when any step failed.
struct HeroCell {
    KvCellMap* hero = nullptr;
    KvCell* cell = nullptr;
    CellListItem* entry = nullptr;
};

HeroCell shownHeroCell(const char* folder, const char* name)
{
    HeroCell shown;
    shown.hero = openHero(folder);
    shown.cell = shown.hero ? shown.hero->findCellByName(name) : nullptr;
    shown.entry = shown.cell ? shownEntry(shown.cell) : nullptr;
    return shown;
}

// After a rename the list's entry draws the new name: not what it drew before, and what the
// same entry draws once the list is built anew and the cell picked as before.
void expectTheNewNameDrawn(KvCellMap* hero, KvCell* cell, const std::vector<bool>& before)
{
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    const std::vector<bool> shown = nameInk(list, entryOf(cell));
    celllistWidget::m_pForm->Rebuild(hero);
    celllistWidget::m_pForm->SetCurrentCell(cell, true);
    QApplication::processEvents();
    const std::vector<bool> rebuilt = nameInk(list, entryOf(cell));
    EXPECT_GT(differing(shown, before), 20) << "the entry still draws the old name";
    EXPECT_EQ(differing(shown, rebuilt), 0);
}

} // namespace

// The name typed into the cell editor and confirmed with Return: the cell list's entry draws
// the new name at once.
TEST(EditorAsMainNewcomerViews, ACellRenamedInTheCellEditorShowsItsNewNameInTheCellListAtOnce)
{
    kvtest::XPointerScope pointer;
    const auto [hero, arm, entry] = shownHeroCell("kvprogram-newcomerviews-rename", "arm");
    ASSERT_NE(entry, nullptr);
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    // A double click on the entry opens the cell editor on its cell.
    ASSERT_TRUE(doubleClickOn(list->viewport(), list->visualItemRect(entry).center()));
    CellEditorDialog* editor = CellEditorDialog::existing();
    ASSERT_NE(editor, nullptr);
    const auto opened = [&] { return editor->isVisible() && editor->cell() == arm; };
    // A first click that only brought the window forward is followed by another, as a person
    // clicks again.
    if (!QTest::qWaitFor(opened, 3000)) {
        ASSERT_TRUE(doubleClickOn(list->viewport(), list->visualItemRect(entry).center()));
    }
    ASSERT_TRUE(QTest::qWaitFor(opened, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    kvtest::xSettle(500);
    const std::vector<bool> before = nameInk(list, entryOf(arm));

    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("CellNameEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(retype(name, QStringLiteral("sleeve")));
    ASSERT_TRUE(kvtest::xKeySym(kReturn));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arm->name() == "sleeve"; }, 5000)) << arm->name();
    // What the list draws after the editor's own refresh.
    kvtest::xSettle(500);
    expectTheNewNameDrawn(hero, arm, before);
    editor->close();
}

// The mesh cell opened in the mesh editor from its entry's menu, "ab:c" typed into the name
// box, Escape and Yes to the question: the name box gives "ab c", and the entry draws it once
// the editor is gone, not the old name with its mesh mark.
TEST(EditorAsMainNewcomerViews, AMeshCellRenamedInTheMeshEditorShowsItsNewNameInTheCellList)
{
    kvtest::XPointerScope pointer;
    const auto [hero, mesh, entry] = shownHeroCell("kvprogram-newcomerviews-meshrename", "mesh");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(mesh->ismesh);
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    const QPoint at = list->visualItemRect(entry).center();
    ASSERT_TRUE(kvx::clickOn(list->viewport(), at));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gController.getProject()->currentCell() == mesh; }, 5000));
    kvtest::xSettle(500);
    const std::vector<bool> before = nameInk(list, entryOf(mesh));

    kvx::BoxAnswers boxes({{"", QStringLiteral("Yes")}});
    QString typed;
    const auto renamed = kvx::onQuestion<MeshEditorDialog>([&typed](MeshEditorDialog& editor) {
        auto* name = editor.findChild<QLineEdit*>(QStringLiteral("CellNameEdit"));
        if (!name || !kvx::clickOn(name) || !QTest::qWaitFor([&] { return name->hasFocus(); }, 3000))
            return;
        // The whole name taken with Ctrl+A and typed over.
        kvtest::xSettle(300);
        kvtest::xKeySym('a', 0xffe3);
        kvtest::xSettle(200);
        if (!kvtest::xType(QStringLiteral("ab:c")))
            return;
        kvtest::xSettle(300);
        typed = name->text();
        kvtest::xKeySym(kEscape);
    });
    ASSERT_TRUE(kvx::pickFromContextMenu(list->viewport(), at, QStringLiteral("EditMeshCell")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *renamed; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(typed.toStdString(), "ab:c");
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].second, QStringLiteral("Yes"));
    ASSERT_EQ(mesh->name(), "ab c");
    // A click on another entry and back, as a person looks again.
    KvCell* arm = hero->findCellByName("arm");
    ASSERT_NE(arm, nullptr);
    ASSERT_TRUE(kvx::clickOn(list->viewport(), list->visualItemRect(entryOf(arm)).center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gController.getProject()->currentCell() == arm; }, 5000));
    ASSERT_TRUE(kvx::clickOn(list->viewport(), list->visualItemRect(entryOf(mesh)).center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gController.getProject()->currentCell() == mesh; }, 5000));
    kvtest::xSettle(500);
    EXPECT_EQ(entryOf(mesh)->getText()->getText().toStdString(), "ab c");
    expectTheNewNameDrawn(hero, mesh, before);
}

// New Cell Map File picked from the menu, the question answered Yes and the sheet's file typed
// into the chooser: the screen shows the cell map view with the new map, not the canvas that
// shared its place in front, with no click on its tab.
TEST(EditorAsMainNewcomerViews, ANewCellMapFileShowsItsMapInTheCellMapViewWithoutAClickOnItsTab)
{
    kvtest::XPointerScope pointer;
    KvProject* project = kvprogram::openShellCopy("kvprogram-newcomerviews-newmap");
    ASSERT_NE(project, nullptr);
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::CellMap);
    gMainFormUnit->dock(MainFormUnit::LayoutCanvas)->raise();
    gMainFormUnit->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gMainFormUnit));
    QApplication::processEvents();
    ASSERT_TRUE(dock->visibleRegion().isEmpty()) << "the canvas is in front";
    const std::string sheet = project->projectDir() + "/sheet.png";
    // The question that the file cannot be undone answered Yes, the sheet's path typed.
    kvx::BoxAnswers boxes({{"", QStringLiteral("Yes")}});
    const auto chosen = kvx::onQuestion<QFileDialog>([&](QFileDialog& chooser) {
        auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && retype(name, QString::fromStdString(sheet)))
            kvtest::xKeySym(kReturn);
    });
    ASSERT_TRUE(kvx::pickMenu(QStringLiteral("NewCellMapFile")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return project->currentCellMap() && project->currentCellMap()->name() == "sheet"; },
                                20000))
        << boxes.seen.size() << " boxes, chooser answered " << *chosen;
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    kvtest::xSettle(600);
    EXPECT_FALSE(dock->visibleRegion().isEmpty()) << "the view is still behind the canvas";
    cellmapWidget* view = cellmapWidget::m_pForm;
    ASSERT_NE(view, nullptr);
    const QImage drawn = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(alike(onScreen(view), drawn), 0.9) << "the screen does not show the cell map view";
}

// Typing "abc" into the user data dialog's string: "Bytes:" counts every character as it is
// typed, not one change behind.
TEST(EditorAsMainNewcomerViews, TheUserDataDialogCountsTheBytesOfTheStringAsItIsTyped)
{
    kvtest::XPointerScope pointer;
    ASSERT_NE(openHero("kvprogram-newcomerviews-userdata"), nullptr);
    KvPart* body = kvprogram::openedPack()->model()->findPart("body");
    ASSERT_NE(body, nullptr);
    gController.SetCurrentPart(body, -1, false);
    gController.SetCurrentTime(3);
    AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::USER);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(run("ShowUserDataEditor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    kvtest::xSettle(500);
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("StringMemo"));
    auto* bytes = dialog->findChild<QLabel*>(QStringLiteral("StringLengthLabel"));
    ASSERT_TRUE(memo && bytes);
    ASSERT_TRUE(memo->toPlainText().isEmpty());
    ASSERT_TRUE(kvx::clickOn(memo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }, 3000));
    const struct {
        const char* key;
        const char* shown;
    } steps[] = {{"a", "Bytes: 1"}, {"b", "Bytes: 2"}, {"c", "Bytes: 3"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(kvtest::xType(QString::fromLatin1(step.key)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return bytes->text() == QLatin1String(step.shown); }, 2000))
            << bytes->text().toStdString();
    }
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
    dialog->close();
}
