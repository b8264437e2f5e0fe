// The key-binding editor window for real: opened by its command, rows edited through its
// controls, checked, searched, applied into the user's file and the running bindings, and
// its shown flag kept in the layout file.

#include "dispatchtest.h"

#include "gui/commands/command.h"
#include "gui/commands/commonshortcuts.h"
#include "gui/commands/keybindcontroller.h"
#include "views/keybindings/keybindeditordialog.h"
#include "views/keybindings/keybindeditormodel.h"
#include "views/keybindings/keyconflictdialog.h"
#include "gui/qtsupport/windowstate.h"
#include "foundation/qtsupport/appdatafolder.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace dispatchtest;

namespace {

std::string userPath() { return KvKeyBindController::getCustomizedBindingsXMLPath().toStdString(); }

// Reads the file anew on each call. A missing file or entry gives an empty object, whose isShow
// also reads as false, so a test that expects false has to check that the key is there.
QJsonObject layoutEntry()
{
    QFile file(QtlWindowStateFile::getInstance()->getLayoutFolderPath() +
               QStringLiteral("/default.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("KvKeyBindEditor").toObject();
}

// Answers every modal window as soon as it runs: message boxes with answer (their texts
// kept), the conflict list through onConflict (closed when none is given).
class ModalAnswers {
public:
    ModalAnswers()
    {
        // The timer also fires inside the nested event loops that modal windows run, which is how
        // a window gets its answer while the call that opened it is still waiting.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    QStringList texts;
    // Used for every message box until it is changed, so it has to be set before the action that
    // opens the box.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    int conflicts = 0;
    std::function<void(KkbeConflictDialog*)> onConflict;
    // The file the open-file dialog picks; empty: the dialog is cancelled.
    QString file;
    QStringList fileCaptions;

private:
    void poll()
    {
        // Handles only the modal window that is active now; one opened afterwards is met by a
        // later tick.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            // Ends the box with this button as its result, as if the user had pressed it.
            box->done(answer);
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            fileCaptions << chooser->windowTitle();
            if (file.isEmpty()) {
                chooser->reject();
            } else {
                chooser->selectFile(file);
                // accept is protected in QFileDialog, so it is called by name through the meta
                // object.
                QMetaObject::invokeMethod(chooser, "accept");
            }
        } else if (auto* list = qobject_cast<KkbeConflictDialog*>(modal)) {
            ++conflicts;
            if (onConflict)
                onConflict(list);
            else
                list->close();
        }
    }
    QTimer m_timer;
};

// The bindings as a first start leaves them, the user's file made from the built-in set,
// no layout file; the running table, the dialog and the window states put back afterwards.
class KeyBindEditor : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        qtliblayer::createApplicationDataFolder();
        // Window states saved by an earlier test would otherwise decide whether and where the
        // dialog shows.
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        QFile::remove(QString::fromStdString(userPath()));
        gKeyBindController.swapTable(m_saved);
        KvCommonShortcuts::init();
        // This makes the user's file, and its bytes are kept as the text from which other user
        // files and presets are built.
        ASSERT_TRUE(gKeyBindController.readSetting());
        m_firstUserFile = kvtest::readFile(userPath());
        gCommandController.getCommand("Save")->bindAction(&saveAction, QString());
        // The action was bound after the table had been read. The reload is what gives bound
        // actions their keys, so saveAction has Ctrl+S from here on.
        gKeyBindController.reloadSetting();
    }
    void TearDown() override
    {
        // The dialog goes first, while the bindings and the window states it works with are still
        // those of the test.
        KeyBindEditorDialog::destroyInstance();
        QtlWindowStateFile::getInstance()->clearForTest();
        // The action is a member of the fixture and the command is global, so the command must let
        // go of it before the fixture is destroyed.
        gCommandController.getCommand("Save")->unbindAction(&saveAction);
        gKeyBindController.swapTable(m_saved);
        QFile::remove(QString::fromStdString(userPath()));
        KvCommonShortcuts::init();
        DispatchTest::TearDown();
    }

    // The command toggles the window, so call this only while it is hidden; with the window open
    // it would hide it and the check would fail.
    KeyBindEditorDialog* shown()
    {
        run("ShowKeyBindEditor");
        KeyBindEditorDialog* d = KeyBindEditorDialog::existingInstance();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    // Picks the row and sets its key setting through the edit row, as a user would.
    void setKey(KeyBindEditorDialog* d, const char* command, const char* key, bool def, bool shift,
                bool alt)
    {
        KkbeCommandItem* row = d->findCommandRow(command);
        ASSERT_NE(row, nullptr) << command;
        // Making the row current is what fills the edit row; the controls below then act on that
        // row.
        d->ScrollTo(row);
        const KeyBindEditorDialog::Form& f = d->form();
        ASSERT_FALSE(f.comboBoxKeyCode->isHidden()) << "a command row fills the edit row";
        // The modifiers come before the key because the key box depends on them: without command
        // it offers only the short list of hot keys, and a letter such as J is not in it.
        f.checkBoxDef->setChecked(def);
        f.checkBoxShift->setChecked(shift);
        f.checkBoxAlt->setChecked(alt);
        const int index = f.comboBoxKeyCode->findText(QString::fromLatin1(key));
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_GE(index, 0) << key;
        f.comboBoxKeyCode->setCurrentIndex(index);
    }
    // Starts from the first user file and not from the present one, so repeated calls do not build
    // on each other. With "F5" the Save item becomes Accel="F5". The window must load the file
    // afterwards to see it.
    void useUserFileWithSave(const std::string& accel)
    {
        std::string text = m_firstUserFile;
        const std::string from = "Command=\"Save\" Accel=\"Def+S\"";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), "Command=\"Save\" Accel=\"" + accel + "\"");
        kvtest::writeFile(userPath(), text);
    }
    const std::string& firstUserFile() const { return m_firstUserFile; }
    static bool marked(const KkbeCommandItem* row)
    {
        // A row without a colour of its own gives an invalid QColor, which is not equal to this
        // red, so it counts as unmarked.
        return row->data(0, Qt::ForegroundRole).value<QColor>() == QColor(208, 0, 0);
    }

    QAction saveAction;
    // Being part of the fixture, it polls for the whole test and in TearDown, so no modal window
    // waits for a user.
    ModalAnswers answers;

private:
    KvKeyBindController::Table m_saved;
    std::string m_firstUserFile;
};

} // namespace

TEST_F(KeyBindEditor, AppliedKeyGoesIntoTheUserFileAndTheMenuAction)
{
    EXPECT_EQ(saveAction.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    KeyBindEditorDialog* d = shown();
    ASSERT_TRUE(d->isLoaded());
    EXPECT_EQ(d->inputPath(), QString::fromStdString(userPath()));
    EXPECT_TRUE(d->form().widget->isEnabled());
    setKey(d, "Save", "K", true, true, false);
    // One binding has three spellings: the row shows "command + Shift + K", the file stores
    // "Def+Shift+K" and the menus say "Ctrl+Shift+K".
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + Shift + K");

    // The click returns only after the message box has been answered, so its text is already
    // recorded on the next line.
    d->form().buttonApply->click();
    EXPECT_EQ(answers.texts, QStringList{"Saved settings."});
    EXPECT_NE(kvtest::readFile(userPath()).find("Command=\"Save\" Accel=\"Def+Shift+K\""),
              std::string::npos);
    EXPECT_EQ(gKeyBindController.getAccelTextFromCommand("Save", QString()), "Ctrl+Shift+K");
    EXPECT_EQ(saveAction.shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
}

TEST_F(KeyBindEditor, AConflictRefusesTheSaveListsThePairAndJumpsToThePickedRow)
{
    KeyBindEditorDialog* d = shown();
    // Command and O already belong to OpenProject, so this edit creates the conflict.
    setKey(d, "Save", "O", true, false, false);
    KkbeCommandItem* save = d->findCommandRow("Save");
    KkbeCommandItem* open = d->findCommandRow("OpenProject");
    EXPECT_TRUE(marked(save)) << "the silent check marks the conflict at once";
    EXPECT_TRUE(marked(open));
    // With no current row, the check at the end that OpenProject is current can only be met by the
    // jump from the conflict list.
    d->form().treeWidget1->setCurrentItem(nullptr);
    // Changed behind the window's back: a refused save still reloads the running bindings.
    {
        std::string text = kvtest::readFile(userPath());
        const std::string from = "Command=\"SaveAll\" Accel=\"Def+Shift+S\"";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), "Command=\"SaveAll\" Accel=\"Def+Shift+N\"");
        kvtest::writeFile(userPath(), text);
    }

    QStringList pair;
    answers.onConflict = [&](KkbeConflictDialog* list) {
        QTableWidget* table = list->table();
        ASSERT_EQ(table->rowCount(), 1);
        pair << table->item(0, 0)->text() << table->item(0, 1)->text();
        // The test does not rely on which of the two commands stands in which column; it looks for
        // Open Project.
        const int openColumn = table->item(0, 0)->text().contains("Open Project") ? 0 : 1;
        // Stands for the user's double click on that cell and is expected to close the list as
        // well, since nothing else here does.
        emit table->itemDoubleClicked(table->item(0, openColumn));
    };
    d->form().buttonApply->click();
    EXPECT_EQ(answers.conflicts, 1);
    // Sorted because either command may come first in the row.
    pair.sort();
    EXPECT_EQ(pair, (QStringList{"File\nOpen Project", "File\nSave"}));
    EXPECT_TRUE(answers.texts.isEmpty()) << "no other box: not saved, no save message";
    // The key written into the file by hand now answers, which shows that the running bindings
    // were read again although nothing was saved.
    EXPECT_EQ(gKeyBindController.getAccelTextFromCommand("SaveAll", QString()), "Ctrl+Shift+N");
    const std::string file = kvtest::readFile(userPath());
    EXPECT_NE(file.find("Command=\"Save\" Accel=\"Def+S\""), std::string::npos) << "not saved";
    EXPECT_EQ(file.find("Command=\"Save\" Accel=\"Def+O\""), std::string::npos);
    EXPECT_EQ(d->form().tabWidget1->currentIndex(), 0);
    EXPECT_EQ(d->form().treeWidget1->currentItem(), open);
    EXPECT_EQ(saveAction.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S))
        << "the running bindings reload the unchanged file";
}

TEST_F(KeyBindEditor, ASaveNeedsAModifierOrAHotKeyForApplicationCommands)
{
    const QString needsModifier =
        "File\nSave\n\nPlease specify one or more modifier keys(command or option).";
    const QString needsKey = "File\nSave\n\nrequires key binding.\nPlease firstly select any key for it.";
    // Shift alone does not count as a modifier, so "Shift+A" is refused like "A", while "Alt+A"
    // passes. F5 and Del are hot keys and need no modifier. "Shift+" has no key at all and gets
    // the other message.
    const struct {
        const char* accel;
        QString message;
    } cases[] = {
        {"A", needsModifier},  {"Shift+A", needsModifier}, {"Shift+", needsKey},
        {"F5", "Saved settings."}, {"Shift+Del", "Saved settings."}, {"Alt+A", "Saved settings."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accel);
        // The next shown() then builds a new dialog, which loads the file written for this case.
        KeyBindEditorDialog::destroyInstance();
        useUserFileWithSave(c.accel);
        const std::string before = kvtest::readFile(userPath());
        answers.texts.clear();
        KeyBindEditorDialog* d = shown();
        KkbeCommandItem* save = d->findCommandRow("Save");
        ASSERT_NE(save, nullptr);
        const bool ok = c.message == "Saved settings.";
        // The mark is there as soon as the file is loaded, before any attempt to save.
        EXPECT_EQ(marked(save), !ok);
        // Clears the current row, so that finding Save current after a refusal proves the jump.
        d->form().treeWidget1->setCurrentItem(nullptr);
        d->form().buttonApply->click();
        EXPECT_EQ(answers.texts, QStringList{c.message});
        if (!ok) {
            // A refused save leaves the file as it was, byte for byte.
            EXPECT_EQ(kvtest::readFile(userPath()), before);
            EXPECT_EQ(d->form().treeWidget1->currentItem(), save) << "scrolled to the row";
        }
        EXPECT_EQ(answers.conflicts, 0);
    }
}

TEST_F(KeyBindEditor, HidingKeepsEditsClosingDropsThemAndTheShownFlagIsSaved)
{
    KeyBindEditorDialog* d = shown();
    EXPECT_TRUE(gCommandController.getCommand("ShowKeyBindEditor")->isChecked());
    // The flag is written as soon as the window is shown or hidden, not only when the program
    // ends.
    EXPECT_TRUE(layoutEntry().value("isShow").toBool());
    setKey(d, "Save", "K", true, true, false);

    run("ShowKeyBindEditor");
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(gCommandController.getCommand("ShowKeyBindEditor")->isChecked());
    // A missing entry would read as false too, so the key itself is checked first.
    ASSERT_TRUE(layoutEntry().contains("isShow"));
    EXPECT_FALSE(layoutEntry().value("isShow").toBool());
    EXPECT_EQ(shown(), d);
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + Shift + K") << "hidden, not closed";

    d->form().buttonClose->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->isLoaded());
    EXPECT_EQ(d->form().treeWidget1->topLevelItemCount(), 0) << "no row of the dropped copy";
    EXPECT_EQ(d->form().treeWidget2->topLevelItemCount(), 0);
    // Closing empties the working copy together with both trees, and the next opening loads the
    // file again. That is why Save is back at "command + S" although it was edited.
    EXPECT_EQ(d->workingCopy()->GetItemCount(), 0);
    shown();
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + S");
    EXPECT_TRUE(answers.texts.isEmpty()) << "closing asks nothing";

    // The saved flag shows the window again at the next start.
    run("ShowKeyBindEditor");
    d->Open(false);
    // Destroyed while it is shown, so the stored flag stays true and Restore on the new instance
    // opens the window.
    KeyBindEditorDialog::destroyInstance();
    KeyBindEditorDialog* next = KeyBindEditorDialog::getInstance();
    next->Restore();
    EXPECT_TRUE(next->isVisible());
    // Close stores false, so the instance made after it stays hidden on Restore.
    next->Close();
    KeyBindEditorDialog::destroyInstance();
    KeyBindEditorDialog::getInstance()->Restore();
    EXPECT_FALSE(KeyBindEditorDialog::getInstance()->isVisible());
}

TEST_F(KeyBindEditor, TheSearchShowsMatchingRowsOnlyAndClearsTheSelection)
{
    KeyBindEditorDialog* d = shown();
    const KeyBindEditorDialog::Form& f = d->form();
    // A row counts only when neither it nor its category is hidden. Whether the category is
    // expanded makes no difference.
    auto visibleCommands = [&](QTreeWidget* tree) {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* category = tree->topLevelItem(i);
            for (int j = 0; j < category->childCount(); ++j) {
                auto* row = static_cast<KkbeCommandItem*>(category->child(j));
                if (!row->isHidden() && !category->isHidden())
                    out << QString::fromStdString(row->GetData()->command);
            }
        }
        return out;
    };
    const int all = static_cast<int>(visibleCommands(f.treeWidget1).size());
    // Keeps the later comparisons with this count from passing on an almost empty tree.
    ASSERT_GT(all, 20);
    EXPECT_TRUE(f.groupBoxFind->isHidden());
    EXPECT_FALSE(visibleCommands(f.treeWidget1).contains("HideKelvora")) << "hidden on macOS";

    // The modifiers must match exactly: command and S finds Save but not SaveAll, which has Shift
    // as well. The name is compared with the shown text and not with the command, since "Save A"
    // with its space finds SaveAs and SaveAll, and its case counts, so "save" finds nothing.
    const struct {
        const char* name;
        const char* key;
        bool def;
        bool shift;
        QStringList app;
    } cases[] = {
        {"", "S", true, false, {"Save"}},
        {"", "S", true, true, {"SaveAll"}},
        {"Save A", "", false, false, {"SaveAs", "SaveAll"}},
        {"save", "", false, false, {}},
    };
    f.action_F->setChecked(true);
    EXPECT_FALSE(f.groupBoxFind->isHidden());
    EXPECT_EQ(visibleCommands(f.treeWidget1).size(), all) << "empty search controls hide nothing";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.key);
        // Gives the tree a current row in each round, so that the empty selection checked below is
        // the work of the search.
        d->ScrollTo(d->findCommandRow("Exit"));
        f.checkBoxDefFind->setChecked(c.def);
        f.checkBoxShiftFind->setChecked(c.shift);
        f.comboBoxKeyCodeFind->setCurrentIndex(f.comboBoxKeyCodeFind->findText(c.key));
        f.lineEditNameFind->setText(c.name);
        EXPECT_EQ(visibleCommands(f.treeWidget1), c.app);
        EXPECT_EQ(f.treeWidget1->currentItem(), nullptr);
        EXPECT_TRUE(f.comboBoxKeyCode->isHidden());
    }
    // The controls still hold the last case, which matches nothing, yet all rows return: the
    // filter works only while the search is switched on.
    f.action_F->setChecked(false);
    EXPECT_EQ(visibleCommands(f.treeWidget1).size(), all);
}

TEST_F(KeyBindEditor, OptionAloneHidesKeysTheHotKeyListLacksAndExpandingFoldsTheOthers)
{
    useUserFileWithSave("Alt+J");
    KeyBindEditorDialog* d = shown();
    const KeyBindEditorDialog::Form& f = d->form();
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "option + J");
    EXPECT_FALSE(marked(d->findCommandRow("Save"))) << "option counts as a modifier";
    // Selecting the row is enough to change it: filling the edit row swaps the key list, and the
    // key that is not in it is lost.
    d->ScrollTo(d->findCommandRow("Save"));
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "option + ")
        << "without command the box holds the hot keys: J falls back to none";
    EXPECT_TRUE(marked(d->findCommandRow("Save")));
    EXPECT_EQ(f.comboBoxKeyCode->count(), 14);

    QTreeWidgetItem* first = f.treeWidget1->topLevelItem(0);
    QTreeWidgetItem* second = f.treeWidget1->topLevelItem(1);
    // Expanded one after the other, because it is the second expansion that has to fold the first
    // category.
    first->setExpanded(true);
    second->setExpanded(true);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_TRUE(second->isExpanded());
    EXPECT_GT(f.treeWidget2->topLevelItemCount(), 0) << "window commands in the second tree";
    // A command with a target belongs to a window and not to the application as a whole, which is
    // what puts it into this tree.
    EXPECT_FALSE(static_cast<KkbeCommandItem*>(f.treeWidget2->topLevelItem(0)->child(0))
                     ->GetData()
                     ->target.empty());
}

TEST_F(KeyBindEditor, OverwriteImportsAPresetIntoTheUserFileMergeKeepsTheStoredKeys)
{
    // The preset is the first user file with one change, Save on Def+U, so whatever the import
    // changes shows in that row.
    const std::string preset = kvtest::makeTempDir("preset") + "/preset.xml";
    {
        std::string text = firstUserFile();
        const std::string from = "Command=\"Save\" Accel=\"Def+S\"";
        text.replace(text.find(from), from.size(), "Command=\"Save\" Accel=\"Def+U\"");
        kvtest::writeFile(preset, text);
    }
    KeyBindEditorDialog* d = shown();
    answers.file = QString::fromStdString(preset);

    // Overwrite, refused at the question: nothing changes.
    answers.answer = QMessageBox::No;
    d->overwriteAction()->trigger();
    // The question comes before the file dialog, so after a No there is no caption to record.
    EXPECT_TRUE(answers.fileCaptions.isEmpty());
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + S");

    answers.answer = QMessageBox::Yes;
    d->overwriteAction()->trigger();
    EXPECT_EQ(answers.fileCaptions, QStringList{"Please select preset file."});
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + U");
    EXPECT_EQ(d->inputPath(), QString::fromStdString(userPath())) << "saved where it came from";
    answers.answer = QMessageBox::Ok;
    // Until Apply the preset is only in the window; this writes it to the user's file, which was
    // kept as the target of the save.
    d->form().buttonApply->click();
    EXPECT_NE(kvtest::readFile(userPath()).find("Command=\"Save\" Accel=\"Def+U\""),
              std::string::npos);

    // Merge takes the keys the user file holds, not the unsaved ones.
    setKey(d, "Save", "K", true, true, false);
    answers.answer = QMessageBox::Yes;
    d->mergeAction()->trigger();
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + U");
    EXPECT_TRUE(d->isLoaded());

    // A preset that is no key-binding file changes nothing and says so.
    kvtest::writeFile(preset, "<nothing/>");
    answers.texts.clear();
    d->mergeAction()->trigger();
    // The first text is the question, answered with Yes, and the second is the failure. An
    // assertion, because the second one is indexed next.
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_TRUE(answers.texts[1].startsWith("Failed to load key setting file.\n"));
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + U");
}

TEST_F(KeyBindEditor, OpeningAtTheCursorKeepsTheWindowOnTheScreenAndRestoringKeepsItsSize)
{
    // Fetched without showing it, since the cursor has to be in place before the window opens.
    KeyBindEditorDialog* d = KeyBindEditorDialog::getInstance();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The flag inside says whether the window fits with its corner at the cursor. Five pixels from
    // the lower right corner it cannot, so it must open elsewhere.
    const struct {
        QPoint cursor;
        bool inside;
    } cases[] = {{QPoint(300, 200), true}, {screen.bottomRight() - QPoint(5, 5), false}};
    for (const auto& c : cases) {
        // A window that is already shown does not move, so it is closed before each placement.
        d->Close();
        QCursor::setPos(c.cursor);
        // The window system may move the cursor with a delay, so the test waits up to two seconds
        // for it to arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == c.cursor; }, 2000));
        d->Open(true);
        // Only the second case is really tested here, as inside makes the condition true for the
        // first. The adjustment allows one pixel at the right and lower edge.
        EXPECT_TRUE(screen.contains(d->frameGeometry().adjusted(0, 0, -1, -1).bottomRight()) ||
                    c.inside);
        if (c.inside)
            EXPECT_EQ(d->pos(), c.cursor);
        else
            EXPECT_NE(d->pos(), c.cursor);
    }
    const QPoint at = d->pos();
    QCursor::setPos(QPoint(50, 60));
    d->Open(true);
    EXPECT_EQ(d->pos(), at) << "a shown window stays where it is";

    // The saved placement moves the window; its size stays what it is now.
    d->resize(500, 400);
    // Closing stores the placement with 500 by 400. The size is then changed while the window is
    // closed, so 640 by 480 after Restore shows that the stored size was not applied.
    d->Close();
    d->resize(640, 480);
    d->Restore();
    EXPECT_EQ(d->size(), QSize(640, 480));
    EXPECT_FALSE(d->isVisible());
}

TEST_F(KeyBindEditor, RowsFollowTheirCategoryIntoTheTreeOfItsFirstShownCommand)
{
    // Orphan stands before any category and Hidden is marked MacHide, so neither gets a row. That
    // makes LoThing, with its Layout target, the first shown command of Category_File, and Save
    // follows it into the second tree. Category_Edit is hidden itself, so Undo joins the category
    // before it.
    kvtest::writeFile(userPath(), R"(<?xml version="1.0"?>
<KelvoraKeyBindings version="2.02.11" platform="mac">
	<Item Command="Orphan" Accel="Def+1" />
	<Item Separator="Category_File" Group="2" Conflict="191" />
	<Item Command="Hidden" Accel="Def+2" MacHide="true" />
	<Item Command="LoThing" Accel="A" Target="Layout" Group="8" Conflict="11" />
	<Item Command="Save" Accel="Def+S" Group="2" Conflict="191" />
	<Item Separator="Category_Edit" MacHide="true" />
	<Item Command="Undo" Accel="Def+Z" Group="1" />
</KelvoraKeyBindings>
)");
    KeyBindEditorDialog* d = shown();
    ASSERT_TRUE(d->isLoaded());
    const KeyBindEditorDialog::Form& f = d->form();
    EXPECT_EQ(f.treeWidget1->topLevelItemCount(), 0);
    ASSERT_EQ(f.treeWidget2->topLevelItemCount(), 1) << "where its first shown command belongs";
    QTreeWidgetItem* category = f.treeWidget2->topLevelItem(0);
    QStringList commands;
    for (int i = 0; i < category->childCount(); ++i)
        commands << QString::fromStdString(
            static_cast<KkbeCommandItem*>(category->child(i))->GetData()->command);
    EXPECT_EQ(commands, (QStringList{"LoThing", "Save", "Undo"}))
        << "none before the first category, none hidden on macOS";
    EXPECT_FALSE(marked(d->findCommandRow("LoThing"))) << "a window command may use a plain key";

    // A category row shows no edit row, and clearing on it changes nothing.
    f.tabWidget1->setCurrentIndex(1);
    f.treeWidget2->setCurrentItem(category);
    EXPECT_TRUE(f.comboBoxKeyCode->isHidden());
    // Clear has no command row to work on here, so the keys of the rows below the category must
    // stay.
    f.buttonClear->click();
    EXPECT_EQ(d->findCommandRow("Save")->text(1), "command + S");
    EXPECT_EQ(d->findCommandRow("LoThing")->text(1), "A");
}
