// What a newcomer types into the running editor's cell and value windows, through the X server
// at a person's pace, read back from what the windows draw: a cell renamed in the cell editor
// shows its new name in the cell list at once, and the user data dialog counts the bytes of
// the string as it is typed.
#include "programfixture.h"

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
#include "views/valuedialogs/attreditdialog.h"
#include "xinput.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr unsigned kReturn = 0xff0d, kBackSpace = 0xff08, kEnd = 0xff57;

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

// A click of the real pointer at the widget's point.
bool clickAt(QWidget* widget, QPoint at, int clicks = 1)
{
    if (!kvtest::xMovePointer(widget->mapToGlobal(at)))
        return false;
    kvtest::xSettle(120);
    for (int i = 0; i < clicks; ++i)
        if (!kvtest::xClick(1))
            return false;
    kvtest::xSettle(150);
    return true;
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

CellListItem* entryOf(const KvCell* cell)
{
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    for (int i = 0; i < list->count(); ++i)
        if (auto* item = static_cast<CellListItem*>(list->item(i)); item->cell == cell)
            return item;
    return nullptr;
}

} // namespace

// The name typed into the cell editor and confirmed with Return: the cell list's entry draws
// the new name at once, as it draws it after the list is built anew.
TEST(EditorAsMainNewcomerViews, ACellRenamedInTheCellEditorShowsItsNewNameInTheCellListAtOnce)
{
    kvtest::XPointerScope pointer;
    KvCellMap* hero = openHero("kvprogram-newcomerviews-rename");
    ASSERT_NE(hero, nullptr);
    KvCell* arm = hero->findCellByName("arm");
    ASSERT_NE(arm, nullptr);
    KvSimpleListWidget* list = celllistWidget::m_pForm->listBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    CellListItem* entry = entryOf(arm);
    ASSERT_NE(entry, nullptr);
    list->scrollToItem(entry);
    QApplication::processEvents();

    gMainFormUnit->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gMainFormUnit));
    // A double click on the entry opens the cell editor on its cell.
    ASSERT_TRUE(clickAt(list->viewport(), list->visualItemRect(entry).center(), 2));
    CellEditorDialog* editor = CellEditorDialog::existing();
    ASSERT_NE(editor, nullptr);
    const auto opened = [&] { return editor->isVisible() && editor->cell() == arm; };
    // A first click that only brought the window forward is followed by another, as a person
    // clicks again.
    if (!QTest::qWaitFor(opened, 3000)) {
        ASSERT_TRUE(clickAt(list->viewport(), list->visualItemRect(entry).center(), 2));
    }
    ASSERT_TRUE(QTest::qWaitFor(opened, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    kvtest::xSettle(500);
    const std::vector<bool> before = nameInk(list, entryOf(arm));

    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("CellNameEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(clickAt(name, name->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 3000));
    ASSERT_TRUE(kvtest::xKeySym(kEnd));
    for (int i = 0; i < int(name->text().size()) + 2; ++i) {
        ASSERT_TRUE(kvtest::xKeySym(kBackSpace));
        kvtest::xSettle(40);
    }
    ASSERT_TRUE(kvtest::xType(QStringLiteral("sleeve")));
    ASSERT_TRUE(kvtest::xKeySym(kReturn));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arm->name() == "sleeve"; }, 5000)) << arm->name();
    // What the list draws after the editor's own refresh.
    kvtest::xSettle(500);
    const std::vector<bool> shown = nameInk(list, entryOf(arm));
    editor->close();

    // The same entry as a new list draws it, picked as before.
    celllistWidget::m_pForm->Rebuild(hero);
    celllistWidget::m_pForm->SetCurrentCell(arm, true);
    QApplication::processEvents();
    const std::vector<bool> rebuilt = nameInk(list, entryOf(arm));
    EXPECT_GT(differing(shown, before), 20) << "the entry still draws the old name";
    EXPECT_EQ(differing(shown, rebuilt), 0);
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
    ASSERT_TRUE(clickAt(memo, memo->rect().center()));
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
