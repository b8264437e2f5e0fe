// The context menu's command entries: each shows the key its accelerator command has in the
// entry's key-binding scope, drawn in the menu as a menu bar entry draws its own.

#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

// The bindings a test sets, the table found before taken back afterwards.
class BoundKeys {
public:
    explicit BoundKeys(std::initializer_list<KvKeyBindController::Binding> bindings)
    {
        for (const auto& b : bindings)
            m_table.insert({b.keyValue, b});
        gKeyBindController.swapTable(m_table);
    }
    ~BoundKeys() { gKeyBindController.swapTable(m_table); }

private:
    KvKeyBindController::Table m_table;
};

const int kCtrlX = int(Qt::ControlModifier) | Qt::Key_X;
const int kCtrlH = int(Qt::ControlModifier) | Qt::Key_H;

TEST(PopupMenu, AnEntryShowsTheKeyOfItsAcceleratorCommandInItsScope)
{
    const BoundKeys keys({{kCtrlX, "Cut", "", "Def+X"}, {kCtrlH, "HidePart", "Layout", "Def+H"}});
    PopupMenu menu(QStringLiteral("LayoutContextMenu"), QString());
    // Shown for another command's key, in the global scope.
    KvMenuAction* cut = menu.addAction(QStringLiteral("CutPart"), QStringLiteral("Cut"), QString(), QString(), false);
    // The command's own key in the scope given; the same command has none globally.
    KvMenuAction* hide = menu.addAction(QStringLiteral("HidePart"), QStringLiteral("Layout"), QString(), false);
    KvMenuAction* hideGlobal = menu.addAction(QStringLiteral("HidePart"), QString(), QString(), false);
    KvMenuAction* none = menu.addAction(QStringLiteral("LockPart"), QString(), QString(), false);
    EXPECT_EQ(cut->shortcut(), QKeySequence(kCtrlX));
    EXPECT_EQ(hide->shortcut(), QKeySequence(kCtrlH));
    EXPECT_TRUE(hideGlobal->shortcut().isEmpty());
    EXPECT_TRUE(none->shortcut().isEmpty());
    for (QAction* a : {cut, hide})
        EXPECT_TRUE(a->isShortcutVisibleInContextMenu()) << a->text().toStdString();
    // The key does not go into the text.
    EXPECT_FALSE(cut->text().contains(QLatin1Char('\t')));

    // Drawn: the menu grows by the key's column and the entry's row changes.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QRect row = menu.actionGeometry(cut);
    const QImage withKey = menu.grab(row).toImage();
    const int wide = menu.sizeHint().width();
    menu.close();
    cut->setShortcut(QKeySequence());
    hide->setShortcut(QKeySequence());
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_GT(wide, menu.sizeHint().width());
    const QImage without = menu.grab(QRect(row.topLeft(), row.size())).toImage();
    EXPECT_NE(withKey, without) << "the key is not drawn";
    menu.close();
}

} // namespace
