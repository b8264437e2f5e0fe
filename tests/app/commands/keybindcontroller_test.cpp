// The run-time key bindings: the user's file made and brought up to date, the table built
// from it, its texts in menus, and keys of registered widgets turned into commands.

#include "dispatchtest.h"

#include "gui/commands/command.h"
#include "gui/commands/commonshortcuts.h"
#include "gui/commands/keybinder.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/menuparser.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "model/message/messagedisplay.h"

#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <sys/stat.h>

using namespace dispatchtest;

namespace {

// The modifiers as plain ints, so they can be combined with a Qt::Key and compared with the
// controller's int key values: Ctrl+S is kCtrl | Qt::Key_S.
const int kCtrl = Qt::ControlModifier;
const int kShift = Qt::ShiftModifier;
const int kAlt = Qt::AltModifier;
const int kKeypad = Qt::KeypadModifier;

std::string userPath() { return KvKeyBindController::getCustomizedBindingsXMLPath().toStdString(); }

// The controller's table and the common edit keys as a start-up leaves them, with no user
// file; what was there before comes back afterwards.
class KeyBindings : public DispatchTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so what it offers, such as the log, is
        // there the whole time.
        DispatchTest::SetUp();
        qtliblayer::createApplicationDataFolder();
        QFile::remove(QString::fromStdString(userPath()));
        // m_saved starts as a fresh table, so the swap leaves the controller with that one and
        // parks the running table here. The same call in TearDown exchanges them again.
        gKeyBindController.swapTable(m_saved);
        KvCommonShortcuts::init();
    }
    void TearDown() override
    {
        gKeyBindController.swapTable(m_saved);
        QFile::remove(QString::fromStdString(userPath()));
        KvCommonShortcuts::init();
        DispatchTest::TearDown();
    }
    // Writes a copy of the fixture to the user path, since reading the settings may rewrite that
    // file. Call it before readSetting or reloadSetting, which are what pick it up.
    void useUserFile(const std::string& fixture)
    {
        kvtest::writeFile(userPath(), kvtest::readFile(kvtest::fixture("keybind/" + fixture)));
    }

private:
    KvKeyBindController::Table m_saved;
};

TEST(KeyBindAccel, TokensGiveKeyValues)
{
    // Def, Ctrl and Cmd all give the control modifier, and Num adds the keypad flag: "Def+Num 4"
    // is kCtrl | kKeypad | Qt::Key_4. Modifiers without a key keep their flags, but an unknown key
    // gives 0 as a whole, so "Num Nothing" does not even keep the keypad flag. A small "a" is
    // 0x61, not Qt::Key_A, which is 0x41.
    const struct {
        const char* accel;
        int value;
    } cases[] = {
        {"Def+Shift+S", kCtrl | kShift | Qt::Key_S},
        {"Ctrl+S", kCtrl | Qt::Key_S},
        {"Cmd+S", kCtrl | Qt::Key_S},
        {"Def+Num 4", kCtrl | kKeypad | Qt::Key_4},
        {"Num 0", kKeypad | Qt::Key_0},
        {"Alt+F7", kAlt | Qt::Key_F7},
        {"Shift+,", kShift | 0x2C},
        {"Shift+:", kShift | 0x3A},
        {"Def+;", kCtrl | 0x3B},
        {"Def+-", kCtrl | 0x2D},
        {"[", 0x5B},
        {"Up", Qt::Key_Up},
        {"PgDn", Qt::Key_PageDown},
        {"Space", 0x20},
        {"Del", Qt::Key_Delete},
        {"F12", Qt::Key_F12},
        {"a", 0x61},
        {"Def", kCtrl},
        {"Def+", kCtrl},
        {"", 0},
        {"\xc3\xa9", 0},
        {"NoSuchKey", 0},
        {"Num Plus", kKeypad | Qt::Key_Plus},
        {"Num Nothing", 0},
    };
    // Names already read are answered again the same, also after more odd names than are kept.
    for (int round = 0; round < 3; ++round) {
        // The texts are read as UTF-8, because one case is a single letter of two bytes.
        for (const auto& c : cases)
            EXPECT_EQ(KvKeyBindController::keyValueFromAccel(QString::fromUtf8(c.accel)), c.value)
                << c.accel << " in round " << round;
        // Only the middle round adds the 400 unknown names. So round 0 reads the cases fresh,
        // round 1 reads them a second time, and round 2 reads them after the flood.
        for (int i = 0; round == 1 && i < 400; ++i)
            EXPECT_EQ(KvKeyBindController::keyValueFromAccel(QStringLiteral("Num Odd%1").arg(i)), 0);
    }
}

TEST(KeyBindAccel, TheShownWordsAreLinuxOnes)
{
    // An assertion, since the lines below index both entries.
    ASSERT_EQ(KvKeyBindController::shownAccelWords().size(), 2);
    EXPECT_STREQ(KvKeyBindController::shownAccelWords()[0].file, "Def");
    EXPECT_STREQ(KvKeyBindController::shownAccelWords()[0].shown, "Ctrl");
    EXPECT_STREQ(KvKeyBindController::shownAccelWords()[1].file, "Plus");
    EXPECT_STREQ(KvKeyBindController::shownAccelWords()[1].shown, "+");
    EXPECT_EQ(KvKeyBindController::shownAccelText("Def+Shift+S"), "Ctrl+Shift+S");
    // Words are replaced inside the text, token by token: Def becomes Ctrl and Plus becomes +,
    // while Num stays.
    EXPECT_EQ(KvKeyBindController::shownAccelText("Def+Num Plus"), "Ctrl+Num +");
}

TEST(KeyBindAccel, OnlyAPlainReturnOrEnterRenames)
{
    EXPECT_TRUE(KvKeyBindController::isNativeRenameKey(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(KvKeyBindController::isNativeRenameKey(Qt::Key_Enter, Qt::NoModifier));
    EXPECT_FALSE(KvKeyBindController::isNativeRenameKey(Qt::Key_Return, Qt::ShiftModifier));
    EXPECT_FALSE(KvKeyBindController::isNativeRenameKey(Qt::Key_F2, Qt::NoModifier));
}

TEST(KeyBindAccel, ArrowKeysDropTheKeypadFlag)
{
    // A binding to "Up" has the value Qt::Key_Up without the keypad flag, so an arrow press that
    // carries the flag would never match it. Digits keep the flag, which is what tells "Num 4"
    // from "4".
    const QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::KeypadModifier | Qt::ShiftModifier);
    EXPECT_EQ(KvKeyBindController::EventFilter::toKeyValue(&up), kShift | Qt::Key_Up);
    const QKeyEvent four(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(KvKeyBindController::EventFilter::toKeyValue(&four), kKeypad | Qt::Key_4);
}

TEST_F(KeyBindings, TheFirstStartMakesThePrivateUserFileAndSaveShowsCtrlS)
{
    // Makes sure that the file examined below was made by readSetting and is no leftover.
    ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(userPath())));
    EXPECT_TRUE(gKeyBindController.readSetting());
    struct stat st {};
    ASSERT_EQ(::stat(userPath().c_str(), &st), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The file is loaded into a binder of its own, so these checks see what was stored and not
    // what the controller holds.
    dnlib::KvKeyBinder file;
    ASSERT_TRUE(file.loadXML(QString::fromStdString(userPath())));
    EXPECT_EQ(file.version, "2.02.11");
    EXPECT_EQ(file.platform, "mac");

    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("Save", ""), kCtrl | Qt::Key_S);
    EXPECT_EQ(gKeyBindController.getAccelTextFromCommand("Save", ""), "Ctrl+S");
    EXPECT_EQ(dnlib::kvMenuParser::accelText("Save", ""), "Ctrl+S") << "the menus' text";
    EXPECT_EQ(gKeyBindController.getCommandFromShortCutValue(kCtrl | Qt::Key_S, ""), "Save");
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("Delete", ""), int(Qt::Key_Delete));
    // The second argument is the scope the command is bound in; the empty one is the global scope.
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("MeshEditorAuto", "MeshEditor"),
              kCtrl | Qt::Key_3);
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("HideKelvora", ""), 0)
        << "hidden for the stored platform";
    // Save is bound in the global scope only, and a lookup in another scope does not fall back to
    // it.
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("Save", "Layout"), 0);
    // readSetting also brings the common edit keys in line with the table it has built.
    EXPECT_EQ(KvCommonShortcuts::undoKeySeq(), QKeySequence(kCtrl | Qt::Key_Z));
    EXPECT_EQ(KvCommonShortcuts::redoKeySeq(), QKeySequence(kCtrl | Qt::Key_Y));
}

TEST_F(KeyBindings, TheMenuTextSlotIsFilledByTheInstall)
{
    // The scope puts an empty hook in place only to learn which one was there: previous() must
    // hold a function that something else installed.
    kvtest::HookScope none(&dnlib::kvMenuParser::setAccelLookupHook, nullptr);
    EXPECT_TRUE(static_cast<bool>(none.previous()));
}

TEST_F(KeyBindings, AnOlderUserFileIsMergedKeepingTheUsersKey)
{
    useUserFile("merge-user.xml");
    EXPECT_TRUE(gKeyBindController.readSetting());
    EXPECT_TRUE(log.has(INF, "KeyBinder: Added unknown command: MyOwnMacro in Category_Edit"));
    EXPECT_TRUE(
        log.has(INF, "KeyBinder: Removed obsolete command: OpenVer6IntroductionPage in Category_Help"));

    // Read back from disk, which shows that the merged result was written and not just used in
    // memory.
    dnlib::KvKeyBinder file;
    ASSERT_TRUE(file.loadXML(QString::fromStdString(userPath())));
    EXPECT_EQ(file.version, "2.02.11");
    EXPECT_EQ(file.platform, "mac");
    std::vector<std::string> edit;
    bool sawHelpItem = false;
    for (const dnlib::KvKeyBinderItem& i : file.items) {
        // Separators are items of the same list and are left out here. The order counts in the
        // comparison: the user's own command comes after the built-in ones of its category.
        if (i.category == "Category_Edit" && i.separator.empty())
            edit.push_back(i.command);
        sawHelpItem |= i.command == "OpenVer6IntroductionPage";
    }
    EXPECT_EQ(edit, (std::vector<std::string>{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
                                              "MyOwnMacro"}));
    EXPECT_FALSE(sawHelpItem);
    // The user's key for a command that both sets know wins over the built-in Ctrl+S.
    EXPECT_EQ(gKeyBindController.getAccelTextFromCommand("Save", ""), "Ctrl+Alt+S");
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("MyOwnMacro", ""),
              kCtrl | kShift | Qt::Key_M);
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("SaveAll", ""),
              kCtrl | kShift | Qt::Key_S)
        << "a key the user's file never had comes from the built-in set";
}

TEST_F(KeyBindings, ABrokenUserFileIsLoggedLeftAloneAndTheBuiltInKeysServe)
{
    useUserFile("broken-user.xml");
    const std::string before = kvtest::readFile(userPath());
    // False says that the user's file could not be used; the table is filled all the same, from
    // the built-in set. Compare the file without a version below, which is moved aside and gives
    // true.
    EXPECT_FALSE(gKeyBindController.readSetting());
    EXPECT_TRUE(log.has(WRN, "KvKeyBindings.xml cannot be read"));
    EXPECT_EQ(kvtest::readFile(userPath()), before);
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("Save", ""), kCtrl | Qt::Key_S);
}

TEST_F(KeyBindings, AUserFileWithoutAVersionIsKeptAsideBeforeTheBuiltInKeysTakeItsPlace)
{
    std::string bytes = kvtest::readFile(kvtest::fixture("keybind/merge-user.xml"));
    // The search starts at the root element, because the XML declaration in front of it may have a
    // version attribute of its own.
    const size_t at = bytes.find(" version=\"", bytes.find("<KelvoraKeyBindings"));
    ASSERT_NE(at, std::string::npos);
    // The searched text is ten characters long, so at + 10 is the first character of the value and
    // the next quote ends it. For a value of three characters, 10 + 3 + 1 = 14 characters go, the
    // leading space included.
    bytes.erase(at, bytes.find('"', at + 10) + 1 - at);
    kvtest::writeFile(userPath(), bytes);
    // The user is told in a box, answered here.
    std::vector<std::string> shown;
    kvtest::HookScopeOf<&KvSetFallbackMessageBox> box(
        &KvSetFallbackMessageBox, [&shown](KvMsgDlgType, const std::string& text, unsigned) {
            shown.push_back(text);
            return KvQueryResult_Ok;
        });
    // With no message box hook set, the text is expected to reach the fallback box above, where it
    // is recorded and answered.
    kvtest::HookScopeOf<&KvSetMessageBoxHook> noAppBox(&KvSetMessageBoxHook, nullptr);
    EXPECT_TRUE(gKeyBindController.readSetting());
    EXPECT_TRUE(log.has(WRN, "cannot be read; it was kept as"));
    ASSERT_EQ(shown.size(), 1u);
    // The user's bindings survive byte for byte beside the fresh file.
    const QFileInfo user(QString::fromStdString(userPath()));
    // The kept copy is looked for by the user file's base name followed by an underscore, a
    // pattern that the user file itself does not match.
    const QStringList kept = user.dir().entryList({user.completeBaseName() + "_*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const std::string keptPath = user.dir().filePath(kept[0]).toStdString();
    EXPECT_EQ(kvtest::readFile(keptPath), bytes);
    // TearDown removes only the user file. A copy left behind would be counted by the next run,
    // which expects exactly one.
    QFile::remove(QString::fromStdString(keptPath));
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("Save", ""), kCtrl | Qt::Key_S);
}

TEST_F(KeyBindings, AUserFileThatIsNoFileIsNeitherReadNorReplaced)
{
    // A named pipe stands at the user path: the path exists, but opening it for reading blocks.
    ASSERT_EQ(::mkfifo(userPath().c_str(), 0600), 0);
    // Reading the pipe would wait for a writer forever.
    EXPECT_FALSE(gKeyBindController.readSetting());
    struct stat st {};
    // lstat looks at the entry itself without following a link, so the check proves that the pipe
    // was not replaced.
    ASSERT_EQ(::lstat(userPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(gKeyBindController.getShortCutValueFromCommand("Save", ""), kCtrl | Qt::Key_S);
}

TEST_F(KeyBindings, WithoutTheDataFolderTheBuiltInKeysServe)
{
    const QString name = qtliblayer::appName();
    // The data folder depends on the application name, so this name points the user path into a
    // folder that does not exist.
    qtliblayer::changeAppName("KvNoSuchDataFolder");
    const bool read = gKeyBindController.readSetting();
    // Asked while the changed name is still in force, as the path is worked out from it. The name
    // is put back before any check, so that TearDown finds the right file.
    const bool created = QFileInfo::exists(KvKeyBindController::getCustomizedBindingsXMLPath());
    qtliblayer::changeAppName(name);
    EXPECT_FALSE(read);
    EXPECT_FALSE(created) << "the folder is not made here";
    EXPECT_TRUE(log.has(WRN, "cannot be read; the built-in key bindings are used"));
    EXPECT_EQ(gKeyBindController.getAccelTextFromCommand("Save", ""), "Ctrl+S");
}

TEST_F(KeyBindings, TheTableKeepsOneKeyPerScopeAndCommand)
{
    useUserFile("scopes-user.xml");
    ASSERT_TRUE(gKeyBindController.readSetting());
    KvKeyBindController& c = gKeyBindController;
    // 0x3B is the semicolon. Two commands claim it in the same scope; the later one gets it and
    // the earlier one is left without a key, which reads as 0.
    EXPECT_EQ(c.getCommandFromShortCutValue(0x3B, "Layout"), "KbTestLatest") << "the later item";
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestLater", "Layout"), 0);
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestTwoKeys", "Layout"), int(Qt::Key_Z))
        << "the key whose text sorts last";
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestFuture", ""), 0) << "needs a newer program";
    EXPECT_EQ(c.getCommandFromShortCutValue(Qt::Key_F10, ""), "KbTestRequired")
        << "the higher Require wins";
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestHidden", ""), 0);
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestNoKey", ""), kCtrl) << "a flag no key matches";
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestLower", ""), 0x61);
    EXPECT_EQ(c.getCommandFromShortCutValue(Qt::Key_F12, ""), "") << "an item without a command";
    // The same Ctrl+K is held by two commands without a clash, because each scope has its own
    // keys. The time line test below builds on this pair.
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestFrame", "FrameControl"), kCtrl | Qt::Key_K);
    EXPECT_EQ(c.getShortCutValueFromCommand("KbTestGlobal", ""), kCtrl | Qt::Key_K);
    EXPECT_EQ(KvCommonShortcuts::undoKeySeq(), QKeySequence(QKeySequence::Undo))
        << "without a global binding the standard key stays";
}

TEST_F(KeyBindings, AReloadSetsTheKeysOfBoundActionsAndAFailedOneKeepsTheTable)
{
    useUserFile("scopes-user.xml");
    QAction global, frame;
    // The second argument names the scope whose key the action shows, so both actions end with
    // Ctrl+K, each from its own binding.
    gCommandController.getCommand("KbTestGlobal")->bindAction(&global, "");
    gCommandController.getCommand("KbTestFrame")->bindAction(&frame, "FrameControl");
    // A wrong key to begin with, so the check after the reload shows that an existing shortcut is
    // replaced.
    frame.setShortcut(QKeySequence(Qt::Key_F1));
    ASSERT_TRUE(gKeyBindController.reloadSetting());
    EXPECT_EQ(global.shortcut(), QKeySequence(kCtrl | Qt::Key_K));
    EXPECT_EQ(frame.shortcut(), QKeySequence(kCtrl | Qt::Key_K));
    const size_t rows = gKeyBindController.table().size();

    useUserFile("broken-user.xml");
    // Set by hand to differ from the binding: had the failed reload given out the keys again, this
    // would be back at Ctrl+K.
    global.setShortcut(QKeySequence(Qt::Key_F2));
    EXPECT_FALSE(gKeyBindController.reloadSetting());
    EXPECT_EQ(gKeyBindController.table().size(), rows);
    EXPECT_EQ(gKeyBindController.getCommandFromShortCutValue(0x3B, "Layout"), "KbTestLatest");
    EXPECT_EQ(global.shortcut(), QKeySequence(Qt::Key_F2)) << "shortcuts are left alone";
    // The actions are local while the commands are global, so they are taken off before they go
    // out of scope.
    gCommandController.getCommand("KbTestGlobal")->unbindAction(&global);
    gCommandController.getCommand("KbTestFrame")->unbindAction(&frame);
}

TEST_F(KeyBindings, HandlersRegisterOnce)
{
    QWidget w;
    EXPECT_TRUE(gKeyBindController.addHandler(&w, QList<QString>{"", "FrameControl"}));
    // A second registration is refused and does not change the first: the property below still
    // holds the first list, without Layout.
    EXPECT_FALSE(gKeyBindController.addHandler(&w, "Layout"));
    EXPECT_EQ(w.property("kvkeybindtarget").toStringList(), (QStringList{"", "FrameControl"}));
    EXPECT_TRUE(gKeyBindController.removeHandler(&w));
    // An invalid value means that the dynamic property is gone, not merely empty.
    EXPECT_FALSE(w.property("kvkeybindtarget").isValid());
    EXPECT_FALSE(gKeyBindController.removeHandler(&w));
}

// A time line as the main window registers it: global scope first, then its own.
class FakeTimeLine : public QWidget {
public:
    // Without a focus policy that accepts it, the widget would not be a regular target for
    // keyboard focus.
    FakeTimeLine() { setFocusPolicy(Qt::StrongFocus); }
    QStringList adjusted;

protected:
    bool event(QEvent* e) override
    {
        // The controller sends this event for a scope before it runs the command, and the widget
        // may put another command into it. The type is checked before the cast.
        if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
            auto* a = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
            // Noted before the command is changed, so the list holds what the table gave. A scope
            // without a binding is asked too: the global scope with no command is written as ":".
            adjusted << a->target + ":" + a->command;
            if (a->target == "FrameControl" && a->command == "KbTestFrameOnly")
                a->command = "KbTestFrameAlias";
            return true;
        }
        return QWidget::event(e);
    }
};

TEST_F(KeyBindings, KeysOnTheTimeLineRunTheGlobalCommandFirstAndFallThroughWhenDisabled)
{
    useUserFile("scopes-user.xml");
    ASSERT_TRUE(gKeyBindController.readSetting());
    // One recorder serves all three handlers, so ran shows the order across the commands.
    Recorder ran;
    HandlerScope g("KbTestGlobal", ran.handler());
    HandlerScope f("KbTestFrame", ran.handler());
    HandlerScope a("KbTestFrameAlias", ran.handler());
    FakeTimeLine timeLine;
    ASSERT_TRUE(gKeyBindController.addHandler(&timeLine, QList<QString>{"", "FrameControl"}));
    timeLine.show();
    timeLine.activateWindow();
    // Key events go to the focus widget of the active window, so keys sent before the window is
    // active could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&timeLine));
    timeLine.setFocus();

    // Keys through the window system, which stamps them with their time.
    QWindow* window = timeLine.windowHandle();
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(ran.ran, std::vector<std::string>{"KbTestGlobal"});

    // Ctrl+K is bound in both scopes. With the global command disabled the search goes on to
    // FrameControl, so the second press adds KbTestFrame.
    gCommandController.getCommand("KbTestGlobal")->setEnable(false);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    gCommandController.getCommand("KbTestGlobal")->setEnable(true);
    EXPECT_EQ(ran.ran, (std::vector<std::string>{"KbTestGlobal", "KbTestFrame"}));

    timeLine.adjusted.clear();
    QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
    // The Ctrl key's own press comes first; then the J, scope by scope.
    ASSERT_GE(timeLine.adjusted.size(), 2);
    // Only the last two entries count. Ctrl+J has no global binding, hence ":", and in
    // FrameControl it gives KbTestFrameOnly, which the widget turns into KbTestFrameAlias.
    EXPECT_EQ(timeLine.adjusted.mid(timeLine.adjusted.size() - 2),
              (QStringList{":", "FrameControl:KbTestFrameOnly"}));
    ASSERT_EQ(ran.ran.size(), 3u);
    EXPECT_EQ(ran.ran.back(), "KbTestFrameAlias") << "the widget named a more specific command";

    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(ran.ran.size(), 3u) << "an unbound key runs nothing";
    // Qt's widget key helper sends its shortcut event without a time: not a real key press.
    QTest::keyClick(&timeLine, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(ran.ran.size(), 3u);
    // Taken off while the widget still exists; the last key then proves that its presses no longer
    // run commands.
    gKeyBindController.removeHandler(&timeLine);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(ran.ran.size(), 3u);
}

TEST_F(KeyBindings, InTheMeshEditorItsOwnScopeComesFirst)
{
    ASSERT_TRUE(gKeyBindController.readSetting());
    Recorder ran;
    HandlerScope mesh("MeshEditorAuto", ran.handler());
    // The global command has a handler too, so if it ran as well, or instead, it would appear in
    // ran.
    HandlerScope global("ShowAttribute", ran.handler());
    QWidget meshEditor;
    meshEditor.setFocusPolicy(Qt::StrongFocus);
    // The scope order is the reverse of the time line's: the list passed here decides which scope
    // is asked first.
    ASSERT_TRUE(gKeyBindController.addHandler(&meshEditor, QList<QString>{"MeshEditor", ""}));
    meshEditor.show();
    meshEditor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&meshEditor));
    meshEditor.setFocus();
    QTest::keyClick(meshEditor.windowHandle(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(ran.ran, std::vector<std::string>{"MeshEditorAuto"});
    gKeyBindController.removeHandler(&meshEditor);
}

} // namespace
