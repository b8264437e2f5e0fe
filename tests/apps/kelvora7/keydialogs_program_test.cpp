// The key value dialogs, the interpolation popup and the draw-priority window as the started
// editor holds them and opens them from their commands, on a fixture project.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/useranime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/timeline/attrvalueeditor.h"
#include "views/valuedialogs/attreditdialog.h"
#include "views/valuedialogs/editattrpriodialog.h"
#include "gui/propertybrowser/propertymanagers.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "gui/widgets/editablelistwidget.h"
#include "model/cell/cellmap.h"
#include "model/undo/undobuffer.h"
#include "model/undo/globalundobuffer.h"
#include "views/attributes/attributewidget.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/keybindings/keybindeditordialog.h"
#include "gui/commands/command.h"
#include "windowstack.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The fixture project opened by the command, "run" and its part "body" current.
KvPart* openFixturePart()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-keydialogs";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file))
            if (KvAnimation* run = pack->anime("run"))
                if (KvPart* body = pack->model()->findPart("body")) {
                    gController.SetCurrentAnimation(run);
                    gController.SetCurrentPart(body, -1, false);
                    return body;
                }
    return nullptr;
}

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

} // namespace

TEST(EditorAsMainKeyDialogs, TheMainWindowHoldsOneDialogPerBuiltKindInItsOrder)
{
    using K = KvAttributeKind;
    const std::vector<K> expected = {K::PCOL, K::VCOL, K::SHDR, K::VERT, K::USER,
                                     K::SIGN, K::IPRM, K::EFCT, K::ADIO, K::TCHG};
    for (size_t slot = 0; slot < expected.size(); ++slot) {
        AttrEditDialog* dialog = gAttrEditDialogController.getDialog(static_cast<int>(slot));
        ASSERT_NE(dialog, nullptr) << slot;
        EXPECT_EQ(dialog->getKind(), expected[slot]) << slot;
        EXPECT_EQ(dialog->parentWidget(), gMainFormUnit);
    }
}

TEST(EditorAsMainKeyDialogs, TheCommandsOpenTheirDialogsAtTheCursor)
{
    KvPart* body = openFixturePart();
    ASSERT_NE(body, nullptr);
    ASSERT_FALSE(body->locked);
    // Whatever the screen's size: at the centre, where a dialog may fit, and near the far
    // corner, where none does and the dialog goes back inside the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint cursor : {screen.center(), screen.bottomRight() - QPoint(40, 40)}) {
        SCOPED_TRACE(testing::Message() << "cursor " << cursor.x() << "," << cursor.y());
        QCursor::setPos(cursor);
        // The frame, title bar included, as the window manager put it.
        const auto place = [](const QWidget* dialog) {
            const QRect frame = kvprogram::serverFrame(dialog);
            return testing::Message() << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
        };
        for (auto [command, kind] : {std::pair{"OpenColorBlendEditor", KvAttributeKind::VCOL},
                                     std::pair{"OpenPartsColorEditor", KvAttributeKind::PCOL},
                                     std::pair{"OpenVertexDeformationEditor", KvAttributeKind::VERT},
                                     std::pair{"ShowSignalEditor", KvAttributeKind::SIGN}}) {
            AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(kind);
            ASSERT_NE(dialog, nullptr) << command;
            dialog->Close();
            EXPECT_TRUE(run(command)) << command;
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->isVisible()) << command;
            EXPECT_TRUE(kvprogram::waitForFrameAtInside(dialog, cursor, screen)) << command << " " << place(dialog);
            dialog->Close();
        }

        // The shader key has no command of its own: the time line opens its value dialog.
        AttrEditDialog* shader = gAttrEditDialogController.findDialogFirst(KvAttributeKind::SHDR);
        ASSERT_NE(shader, nullptr);
        shader->Close();
        EXPECT_TRUE(KvGetAttrValueEditor().openValueEditor(KvAttributeKind::SHDR));
        QCoreApplication::processEvents();
        EXPECT_TRUE(shader->isVisible());
        EXPECT_TRUE(shader->isEnabled());
        EXPECT_TRUE(kvprogram::waitForFrameAtInside(shader, cursor, screen)) << place(shader);
        auto* shaders = shader->findChild<QComboBox*>("ShaderIdPopupBox");
        ASSERT_NE(shaders, nullptr);
        ASSERT_GE(shaders->count(), 1);
        EXPECT_EQ(shaders->itemText(0), QString());
        shader->Close();
    }

    // The draw-priority window opens on the command and closes on the next.
    EXPECT_TRUE(run("EditAttrPrio"));
    ASSERT_TRUE(EditAttrPrioDialog::existsInstance());
    EditAttrPrioDialog* prio = EditAttrPrioDialog::getInstance();
    EXPECT_TRUE(prio->isVisible());
    EXPECT_EQ(prio->target(), EditAttrPrioDialog::AnimationRenum);
    EXPECT_TRUE(run("EditAttrPrio"));
    EXPECT_FALSE(prio->isVisible());
}

namespace {

// The project's undo depth and whether anything carries a modified mark.
struct EditState {
    size_t steps = 0;
    bool dirty = false;
    bool operator==(const EditState&) const = default;
};

EditState editState()
{
    EditState state;
    state.steps = gUndoBuffer ? gUndoBuffer->undoStack().size() : 0;
    if (KvProject* project = gController.getProject()) {
        state.dirty = project->isDirty();
        for (const auto& [path, file] : project->animePacks())
            state.dirty = state.dirty || (file && file->isDirty());
        for (const auto& [path, map] : project->cellMaps())
            state.dirty = state.dirty || (map && map->isDirty());
    }
    return state;
}

// The attribute panel shown, and the point of its row of the kind in the given column of the
// row's view, scrolled into sight; null view when the panel has no such row.
struct PanelRow {
    QtPropertyEditorView* view = nullptr;
    QPoint at;
};

PanelRow panelRow(KvAttributeKind kind, int column)
{
    PanelRow found;
    AttributeWidget* panel = AttributeFloating;
    if (!panel)
        return found;
    for (QWidget* w = panel; w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->show();
            dock->raise();
        }
    QtProperty* row = panel->attributeRow(kind);
    QtTreePropertyBrowser* browser = panel->attributeBrowser();
    if (!row || !browser || browser->items(row).isEmpty())
        return found;
    QTreeWidgetItem* item = browser->browserPrivate()->browserItemToTreeItem.value(browser->items(row).front());
    if (!item || item->isHidden())
        return found;
    found.view = browser->editorView();
    const QModelIndex cell = found.view->indexFromItem(item, column);
    found.view->scrollTo(cell);
    const QRect rect = found.view->visualRect(cell);
    found.at = QPoint(rect.left() + std::min(6, rect.width() / 2), rect.center().y());
    return found;
}

// A click where the user clicks, once the row's place can be seen.
bool clickPanelRow(KvAttributeKind kind, int column)
{
    PanelRow row;
    if (!QTest::qWaitFor([&] {
            row = panelRow(kind, column);
            return row.view && row.view->isVisible() && row.view->viewport()->rect().contains(row.at);
        }, 10000))
        return false;
    QTest::mouseClick(row.view->viewport(), Qt::LeftButton, {}, row.at);
    return true;
}

// The window active with the keyboard focus inside it: the precondition of a key reaching it
// as the user's key does. Asked again until it holds.
bool focusInside(QWidget* window, QWidget* wanted = nullptr)
{
    return QTest::qWaitFor([&] {
        if (!window->isActiveWindow())
            window->activateWindow();
        if (wanted && QApplication::focusWidget() != wanted)
            wanted->setFocus(Qt::TabFocusReason);
        QWidget* focus = QApplication::focusWidget();
        return window->isActiveWindow() && focus && window->isAncestorOf(focus) &&
               (!wanted || focus == wanted);
    }, 10000);
}

} // namespace

// Every key dialog the attribute panel opens, opened by a click on its row's value and closed
// with Escape from the box that holds the focus, leaves the project as it was: no undo step,
// no modified mark; a colour dialog's one step of the value it showed is undone first. The vertex dialog's first box commits on losing the focus, so it is the one
// holding it there.
TEST(EditorAsMainKeyDialogs, OpeningAKeyDialogFromThePanelAndEscapingChangesNothing)
{
    KvPart* body = openFixturePart();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(AttributeFloating, nullptr);
    QApplication::processEvents();
    const EditState before = editState();
    ASSERT_FALSE(before.dirty);
    std::vector<KvAttributeKind> tried;
    for (const KvAttributeKind kind : kAttrEditDialogKinds) {
        const std::string name = std::to_string(static_cast<int>(kind));
        // Kinds the project does not offer have no row to click (vertex colour shares the
        // part colour's dialog), those the part cannot take a disabled or hidden one, and a
        // row that edits its value in place opens no dialog.
        QtProperty* row = AttributeFloating->attributeRow(kind);
        if (!row || !row->isEnabled() || !qobject_cast<KvPushButtonPropertyManager*>(row->propertyManager()) ||
            !panelRow(kind, 1).view)
            continue;
        tried.push_back(kind);
        AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(kind);
        ASSERT_NE(dialog, nullptr) << name;
        dialog->Close();
        ASSERT_TRUE(clickPanelRow(kind, 1)) << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 10000)) << name;
        QWidget* first = kind == KvAttributeKind::VERT ? dialog->findChild<QWidget*>("num1X") : nullptr;
        ASSERT_TRUE(focusInside(dialog, first)) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000)) << name;
        QApplication::processEvents();
        // The colour dialogs write the value they show when they hide, changed or not: one
        // step, which one undo takes back.
        if (kind == KvAttributeKind::PCOL || kind == KvAttributeKind::VCOL) {
            EXPECT_EQ(editState().steps, before.steps + 1) << name;
            kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
            QApplication::processEvents();
        }
        EXPECT_EQ(editState(), before) << name << ": " << editState().steps << " steps, dirty "
                                       << editState().dirty;
    }
    EXPECT_GE(tried.size(), 5u);
    for (const KvAttributeKind kind : {KvAttributeKind::VERT, KvAttributeKind::TCHG})
        EXPECT_NE(std::find(tried.begin(), tried.end(), kind), tried.end()) << static_cast<int>(kind);
}

// The cell picker opened from the panel's cell row, a cell clicked to look at it, then Escape:
// the part's cell key stays as it was.
TEST(EditorAsMainKeyDialogs, ACellPickedFromThePanelAndCancelledChangesNothing)
{
    KvPart* body = openFixturePart();
    ASSERT_NE(body, nullptr);
    QApplication::processEvents();
    const EditState before = editState();
    ASSERT_FALSE(before.dirty);
    bool looked = false;
    bool escaped = false;
    int ticksAfter = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<CellReferenceDialog*>(QApplication::activeModalWidget());
        if (!picker || !picker->isVisible())
            return;
        // A picker that does not get where the steps lead is failed and closed, not waited on.
        if (++ticksAfter > 750) {
            ADD_FAILURE() << "the picker stayed open; looked " << looked << ", escaped " << escaped;
            picker->reject();
            return;
        }
        if (escaped)
            return;
        KvEditableListWidget* cells = picker->cellList();
        if (!looked) {
            if (cells->count() < 2 || !cells->isVisible())
                return;
            QListWidgetItem* other = cells->item(1);
            QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualItemRect(other).center());
            looked = picker->currentCell() != nullptr;
            return;
        }
        if (!picker->isActiveWindow()) {
            picker->activateWindow();
            return;
        }
        escaped = true;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : picker, Qt::Key_Escape);
    });
    watch.start();
    ASSERT_TRUE(clickPanelRow(KvAttributeKind::CELL, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return escaped && !QApplication::activeModalWidget(); }, 20000));
    watch.stop();
    EXPECT_TRUE(looked);
    EXPECT_EQ(editState(), before) << editState().steps << " steps, dirty " << editState().dirty;
}

// The key-binding editor, like every window of the editor, goes with Escape, its edits kept
// for the next opening and its menu item unchecked.
TEST(EditorAsMainKeyDialogs, EscapeClosesTheKeyBindingEditor)
{
    ASSERT_TRUE(run("ShowKeyBindEditor"));
    KeyBindEditorDialog* keys = KeyBindEditorDialog::existingInstance();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(keys));
    const KeyBindEditorDialog::Form& form = keys->form();
    const std::vector<QWidget*> focused{form.treeWidget1, form.comboBoxKeyCode, form.checkBoxShift,
                                        form.buttonApply, form.lineEditNameFind,
                                        form.comboBoxPlatform, form.buttonClose};
    for (QWidget* focus : focused) {
        if (!keys->isVisible()) {
            ASSERT_TRUE(run("ShowKeyBindEditor"));
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(keys));
        keys->activateWindow();
        // Those that edit a row wait for one.
        if (!focus->isEnabled() || !focus->isVisible())
            continue;
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 5000))
            << focus->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !keys->isVisible(); }, 5000)) << focus->objectName().toStdString();
    }
    EXPECT_FALSE(gCommandController.getCommand(QStringLiteral("ShowKeyBindEditor"))->isChecked());
    if (keys->isVisible())
        keys->Close();
}

// Typed into the user data dialog opened from the panel at a frame without a key: the first
// character ticks String, which commits and refreshes the dialog; what was typed is what the
// key stores and the dialog shows after that refresh and after the focus leaves the memo.
TEST(EditorAsMainKeyDialogs, TheUserDataStringTypedAtAnUnkeyedFrameIsStoredWhole)
{
    KvPart* body = openFixturePart();
    ASSERT_NE(body, nullptr);
    KvAnimation* animation = gController.getProject()->currentAnimation();
    gController.SetCurrentTime(3);
    QApplication::processEvents();
    const auto stored = [&](bool* found) {
        KvUserAnime v;
        KvPartAnime* anime = animation->anime(body);
        KvAttrKeyList* keys = anime ? anime->keyframes(KvAttributeKind::USER) : nullptr;
        *found = keys && keys->equalKey(3) && keys->value(3, &v);
        return v;
    };
    bool found = true;
    stored(&found);
    ASSERT_FALSE(found) << "the frame starts without a user data key";

    AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::USER);
    ASSERT_NE(dialog, nullptr);
    dialog->Close();
    ASSERT_TRUE(clickPanelRow(KvAttributeKind::USER, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 10000));
    auto* memo = dialog->findChild<QPlainTextEdit*>("StringMemo");
    auto* length = dialog->findChild<QLabel*>("StringLengthLabel");
    auto* check = dialog->findChild<QCheckBox*>("StringCheckBox");
    ASSERT_TRUE(memo && length && check);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(focusInside(dialog, memo));
    for (const QChar c : QStringLiteral("abc")) {
        QTest::keyClick(memo, c.toLatin1(), {}, 150);  // at a typist's pace
        QApplication::processEvents();
    }
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
    // A click into the integer's box: the memo loses the focus and the string is committed.
    QWidget* integer = dialog->findChild<QWidget*>("IntegerNumberBox");
    ASSERT_NE(integer, nullptr);
    QTest::mouseClick(integer, Qt::LeftButton, {}, QPoint(8, integer->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !memo->hasFocus(); }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(stored(&found).string, "abc");
    EXPECT_TRUE(found);
    EXPECT_TRUE(stored(&found).useString);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(length->text(), QStringLiteral("Bytes: 3"));
    dialog->Close();
}
