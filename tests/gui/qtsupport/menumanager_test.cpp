// The menu bar built from the GUI description, and triggered entries reaching the sink.
#include "gui/qtsupport/menumanager.h"
#include "gui/tools/safemenu.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "support/hookscope.h"
#include "support/qtmessages.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qtliblayer::menuManager;
using qtliblayer::qtlMenuManager;

// One call of the command sink as the fixture records it. The target is a bare pointer and is only
// good for comparing addresses.
struct Command {
    QWidget* target;
    QString command;
    QString argument;
};

// Lists the labels in display order, with "-" for a separator, so one vector comparison checks
// texts, order and grouping together. The menu must not be null: it is dereferenced at once, so a
// lookup passed in here has to succeed.
std::vector<std::string> texts(const QWidget* menu)
{
    std::vector<std::string> out;
    for (const QAction* action : menu->actions())
        out.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return out;
}

// Matches the displayed title, not the name in the description, so the result depends on the texts
// loaded when the bar was built. Gives null when no title matches, and also when the matching
// entry has no menu.
QMenu* topMenu(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Gives each test a fresh global manager, a main window whose bar is built from the "Main"
// category, and a sink that records commands instead of running them. Tests that need other
// conditions build a second bar of their own with the same manager.
class MenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Texts come before create(), because entries take their text while they are built. If
        // this assertion fails, the test body is skipped but TearDown() still runs.
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        qtliblayer::createMenuManager();
        ASSERT_TRUE(menuManager);
        window = std::make_unique<QMainWindow>();
        bar = window->menuBar();
        menuManager->create(bar, QStringLiteral("Main"));
    }
    void TearDown() override
    {
        // The widgets go first, while the manager that looks up their entries still exists. A test
        // that has already reset the window does no harm, as resetting an empty pointer does
        // nothing.
        window.reset();
        // Needed between tests: createMenuManager() keeps an existing manager, so without this the
        // next test would go on with this one's entries.
        qtliblayer::destroyMenuManager();
    }

    // Being a member initializer, this runs before SetUp(), so the recording sink is in place
    // before the bar is built.
    kvtest::HookScope<qtlMenuManager::CommandSink, qtlMenuManager::CommandSink> sink{
        &qtlMenuManager::setCommandSink,
        [this](QWidget* target, const QString& command, const QString& argument) {
            received.push_back({target, command, argument});
        }};
    // Calls in order of arrival. Tests assert the size before they index it, which also catches a
    // command delivered twice.
    std::vector<Command> received;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window, so it dangles once the window is reset.
    QMenuBar* bar = nullptr;
};

TEST_F(MenuBar, BuildsTheMenusInResourceOrder)
{
    // "App" (hidden here, as another platform's application menu) and the debug menu are
    // not built.
    EXPECT_EQ(texts(bar), (std::vector<std::string>{"File", "Edit", "View", "Project",
                                                     "Animation", "Window", "Help"}));
    // Every menu of the bar, sub-menus too, ignores a double click that arrives after it closed.
    std::function<void(QMenu*)> expectSafe = [&](QMenu* menu) {
        // The lambda is held in a std::function so that it can call itself for sub-menus. The
        // recursion ends at menus whose entries have no menu of their own.
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            // The cast yields null for a plain QMenu, so a sub-menu built with the wrong class
            // fails here under its own title.
            EXPECT_TRUE(qobject_cast<SafeMenu*>(action->menu())) << action->text().toStdString();
            expectSafe(action->menu());
        }
    };
    for (QAction* action : bar->actions()) {
        // Unlike in the recursion, an entry without a menu is a failure here: the cast of null is
        // null, and each title on the bar has to open something.
        EXPECT_TRUE(qobject_cast<SafeMenu*>(action->menu())) << action->text().toStdString();
        // EXPECT does not stop the test, so the null case has to be kept away from the recursion,
        // which dereferences its argument.
        if (action->menu())
            expectSafe(action->menu());
    }

    // Options and Quit stand in the File menu here.
    EXPECT_EQ(texts(topMenu(bar, "File")),
              (std::vector<std::string>{"New Project", "Open Project", "Save Project",
                                        "Project Settings", "Close Project", "-", "Save",
                                        "Save As", "Save All", "-", "Preferences", "-",
                                        "Backup Settings", "Restore from Backup", "-",
                                        "Open Recent", "-", "Quit"}));
    // The window commands of another platform are left out.
    const std::vector<std::string> window = texts(topMenu(bar, "Window"));
    // Guards the fixed indexes and back() below. The local vector hides the fixture's window of
    // the same name.
    ASSERT_GE(window.size(), 3u);
    EXPECT_EQ(window[0], "Save Layout");
    EXPECT_EQ(window[1], "Restore Layout");
    EXPECT_EQ(window[2], "-");
    EXPECT_EQ(window.back(), "Key Bindings");
    // Pins the total, so an entry added or lost between the checked ends shows up without listing
    // all the titles.
    EXPECT_EQ(window.size(), 18u);
    EXPECT_EQ(texts(topMenu(bar, "Help")).back(), "About Kelvora");

    // The lookup name is the description's name without its "@ref:" prefix.
    EXPECT_EQ(texts(menuManager->findMenuItem("MenuItem_RestoreLayout")),
              (std::vector<std::string>{"Default", "Layout 1", "Layout 2", "Layout 3"}));
    // at() throws when the menu is too short, which fails the test rather than reading past the
    // end.
    EXPECT_EQ(texts(menuManager->findMenuItem("MenuItem_Animation_PlaybackControl")).at(4),
              "Play/Stop");
}

TEST_F(MenuBar, FindsSubMenusAndEntriesByName)
{
    // The sub-menu exists although it has no entries; they are appended at run time with
    // appendAction().
    QMenu* recent = menuManager->findMenuItem("MenuItem_RecentFiles");
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_EQ(recent->title(), "Open Recent");
    ASSERT_TRUE(menuManager->findMenuItem("MenuItem_SaveLayout"));
    ASSERT_TRUE(menuManager->findMenuItem("MenuItem_RestoreLayout"));
    // Menus left out while building are not registered either, so asking for one gives the same
    // null as an unknown name.
    EXPECT_EQ(menuManager->findMenuItem("MenuItem_Debug"), nullptr);
    EXPECT_EQ(menuManager->findMenuItem("NoSuchMenu"), nullptr);

    // "ProjectOptions" stands in the File and the Project menu: the later one is found.
    QAction* options = menuManager->findActionItem("ProjectOptions");
    ASSERT_TRUE(options);
    // The two entries share name and text, so the parent menu is what tells them apart.
    EXPECT_EQ(options->parent(), topMenu(bar, "Project"));
    EXPECT_EQ(options->data().value<commandVar>().command, "ProjectOptions");
    EXPECT_TRUE(options->data().value<commandVar>().argument.isEmpty());
    // Compares the stored type itself, because value() on a variant of another type would quietly
    // return a default commandVar.
    EXPECT_EQ(options->data().metaType(), QMetaType::fromName("commandVar"));
    EXPECT_EQ(menuManager->findActionItem("NoSuchEntry"), nullptr);

    // Checking by name reaches only that entry.
    QAction* inFile = topMenu(bar, "File")->actions().at(3);
    // Confirms that index 3 still is the File menu's copy, after New, Open and Save Project,
    // before it serves as the counterexample.
    ASSERT_EQ(inFile->text(), "Project Settings");
    // Both copies are made checkable because Qt reports an entry that is not checkable as
    // unchecked, and the check on the File copy would then prove nothing.
    options->setCheckable(true);
    inFile->setCheckable(true);
    menuManager->setChecked("ProjectOptions", true);
    EXPECT_TRUE(options->isChecked());
    EXPECT_FALSE(inFile->isChecked());
    menuManager->setChecked("NoSuchEntry", true); // nothing

    // Qt's default role lets a platform move entries by guessing from their text; NoRole keeps
    // them in the menu they were built in.
    EXPECT_EQ(menuManager->findActionItem("AboutSendUsageStatistics")->menuRole(),
              QAction::NoRole);
    EXPECT_EQ(menuManager->findActionItem("Save")->menuRole(), QAction::NoRole);
}

TEST_F(MenuBar, ClickedEntriesReachTheSinkWithTheirTarget)
{
    // The clicks below use real geometry, so the window has to be on screen first.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QMenu* file = topMenu(bar, "File");
    // actionGeometry() is in the bar's own coordinates, the same that mouseClick() expects for the
    // widget it is given.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    // Wait for the menu to open before clicking in it; a click sent to a hidden menu would not
    // choose the entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
    QAction* save = menuManager->findActionItem("SaveAll");
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(save).center());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, "SaveAll");
    EXPECT_EQ(received[0].argument, "");
    // The target is the widget one level above the menu that holds the entry: for SaveAll in the
    // File menu that is the bar.
    EXPECT_EQ(received[0].target, bar);

    // An entry of a sub-menu names the parent menu as its target.
    menuManager->findActionItem("RestoreLayout2")->trigger();
    // The count goes from one to two, so the trigger delivered exactly one more command.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].command, "RestoreLayout2");
    EXPECT_EQ(received[1].target, topMenu(bar, "Window"));
}

TEST_F(MenuBar, AppendedEntriesRunButAreNotFound)
{
    // Recording starts before the trigger, as the command and its argument are logged as two
    // separate messages.
    kvtest::QtMessages messages;
    QMenu* recent = menuManager->findMenuItem("MenuItem_RecentFiles");
    // The arguments after the menu are the command, the visible text and the command's argument.
    // Text and argument differ here, so mixing them up would show below.
    QAction* entry = menuManager->appendAction(recent, "OpenRecentProject", "hero.kvpj",
                                               "/projects/hero.kvpj");
    ASSERT_TRUE(entry);
    EXPECT_EQ(texts(recent), std::vector<std::string>{"hero.kvpj"});
    entry->trigger();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, "OpenRecentProject");
    EXPECT_EQ(received[0].argument, "/projects/hero.kvpj");
    EXPECT_EQ(received[0].target, topMenu(bar, "File"));
    // Appending adds to the menu only and leaves the name lookup alone, so many recent projects
    // can share one command without replacing each other.
    EXPECT_EQ(menuManager->findActionItem("OpenRecentProject"), nullptr);
    EXPECT_EQ(messages.count("qtlMenuManager command : OpenRecentProject"), 1u);
    EXPECT_EQ(messages.count("qtlMenuManager commandArg : /projects/hero.kvpj"), 1u);
}

TEST_F(MenuBar, WithoutASinkATriggeredEntryIsLogged)
{
    // Laid over the fixture's recording sink, so an empty list below shows that the trigger did
    // not fall back to it.
    kvtest::HookScope none(&qtlMenuManager::setCommandSink, nullptr);
    kvtest::QtMessages messages;
    menuManager->findActionItem("Undo")->trigger();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(messages.count("qtlMenuManager: no command dispatcher for Undo"), 1u);
}

TEST_F(MenuBar, RemovedEntriesLeaveTheirMenuButStayFound)
{
    QMenu* file = topMenu(bar, "File");
    QAction* save = menuManager->findActionItem("Save");
    // Establishes that the entry is in the menu, without which its absence after the removal would
    // mean nothing.
    ASSERT_TRUE(file->actions().contains(save));
    EXPECT_TRUE(menuManager->removeActionItem("Save"));
    EXPECT_FALSE(file->actions().contains(save));
    // The same pointer comes back: removal takes the entry out of the menu but neither deletes it
    // nor drops its name.
    EXPECT_EQ(menuManager->findActionItem("Save"), save);
    // An unknown name is reported by the return value, so a caller can tell it from a removal.
    EXPECT_FALSE(menuManager->removeActionItem("NoSuchEntry"));
}

TEST_F(MenuBar, EntriesDeletedWithTheirMenuAreNoLongerFound)
{
    // Rebuilding the layout menus clears them, which deletes the entries the map names.
    QMenu* save = menuManager->findMenuItem("MenuItem_SaveLayout");
    ASSERT_TRUE(save);
    QAction* newLayout = menuManager->findActionItem("NewLayout");
    ASSERT_TRUE(newLayout);
    ASSERT_TRUE(save->actions().contains(newLayout));
    // QMenu::clear() deletes the entries the menu owns, so newLayout dangles from here on and is
    // not used again.
    save->clear();
    EXPECT_EQ(menuManager->findActionItem("NewLayout"), nullptr);
    // Has to be harmless for a name whose entry is gone, just as for one that never existed.
    menuManager->setChecked("NewLayout", true);
    EXPECT_FALSE(menuManager->removeActionItem("NewLayout"));
    // Appending under the old name does not bring the lookup back, since appended entries are not
    // registered.
    menuManager->appendAction(save, "NewLayout", "New", QString());
    EXPECT_EQ(menuManager->findActionItem("NewLayout"), nullptr);

    // The whole bar going away leaves no entry behind either.
    window.reset();
    // The bar owned the menus and the menus their entries, so the fixture's bar and the local save
    // pointer are dangling too; only lookups by name are allowed here.
    EXPECT_EQ(menuManager->findActionItem("Save"), nullptr);
    EXPECT_FALSE(menuManager->removeActionItem("Save"));
    EXPECT_EQ(menuManager->findMenuItem("MenuItem_SaveLayout"), nullptr);
}

TEST_F(MenuBar, FindsItemsOfACategoryDepthFirst)
{
    // The search reads the parsed description, not the built widgets, so it also covers context
    // menus that have no place on the bar.
    const dnlib::menuItem* bone =
        menuManager->getMenuItemInCategory("FrameControlTreeContextMenu", "ExpandAllPartTypeBone");
    ASSERT_TRUE(bone);
    EXPECT_EQ(bone->name, "ExpandAllPartTypeBone");
    const dnlib::menuItem* newFile =
        menuManager->getMenuItemInCategory("SourceListCategoryAnimationFolderContextMenu",
                                           "NewAnimationFile");
    ASSERT_TRUE(newFile);
    // The name differs from the string searched for, so the item was matched by its command and
    // not by its name.
    EXPECT_EQ(newFile->name, "@ref:NewFile");
    EXPECT_EQ(menuManager->getMenuItemInCategory("Main", "expandallparttypebone"), nullptr);
    EXPECT_EQ(menuManager->getMenuItemInCategory("NoSuchCategory", "Save"), nullptr);

    // Starts with three items to show that the result replaces the vector: five afterwards, where
    // appending would give eight.
    std::vector<dnlib::menuItem> items(3);
    menuManager->findMenuCategoryItemss("FrameControlFPS", items);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].name, "10");
    EXPECT_EQ(items[0].command, "FcSetFPS10");
    menuManager->findMenuCategoryItemss("NoSuchCategory", items);
    // An unknown category empties the vector, so the five items of the previous call do not
    // linger.
    EXPECT_TRUE(items.empty());
}

// The entries carry only the description's own (empty) shortcut text: the key bindings'
// shortcuts are the main window's to set, so a bound command's entry has none here.
TEST_F(MenuBar, EntriesCarryNoShortcutOfTheKeyBindings)
{
    // Offers a shortcut for SaveAll, so that its entry staying without one is a real result and
    // not just a missing binding.
    kvtest::HookScope accel(&dnlib::kvMenuParser::setAccelLookupHook,
                            [](const QString& command, const QString&) {
                                return command == "SaveAll" ? QStringLiteral("Ctrl+Shift+S")
                                                            : QString();
                            });
    QMenuBar other;
    // Names built again replace the earlier ones in the lookup, so the entries checked below are
    // those of this second bar.
    menuManager->create(&other, "Main");
    for (const char* name : {"SaveAll", "Save", "Undo", "AnimeToggleLoop"}) {
        // Ends the test on a missing entry, as the next line dereferences it.
        ASSERT_NE(menuManager->findActionItem(name), nullptr) << name;
        EXPECT_TRUE(menuManager->findActionItem(name)->shortcut().isEmpty()) << name;
    }
}

// Without command texts every entry shows its name after "id:", and says so.
TEST_F(MenuBar, EntriesWithoutTextShowTheirId)
{
    // Menu titles are looked up in the "UI" context and get their id back; lookups in another
    // context, as for command texts, come out empty. The local name hides the helper function
    // texts().
    kvtest::HookScope texts(&qtliblayer::qtlStringResource::setLookup,
                            [](const std::string& context, const std::string& id) {
                                return context == "UI" ? QString::fromStdString(id) : QString();
                            });
    kvtest::QtMessages messages;
    QMenuBar other;
    menuManager->create(&other, "Main");
    QMenu* file = topMenu(&other, "MenuItem_File");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->actions().at(0)->text(), "id:NewProject");
    EXPECT_EQ(messages.count("commandstring == null : NewProject"), 1u);
    // Third-level entries keep the empty text.
    EXPECT_EQ(menuManager->findActionItem("RestoreLayout1")->text(), "");
}

TEST_F(MenuBar, UnknownCategoriesBuildNothing)
{
    QMenuBar other;
    // A fresh bar is used because the fixture's already holds menus.
    menuManager->create(&other, "NoSuchCategory");
    EXPECT_TRUE(other.actions().isEmpty());
}

TEST(MenuManager, CreatedOnceAndDestroyedOnce)
{
    qtliblayer::destroyMenuManager(); // none: nothing
    qtliblayer::createMenuManager();
    // Kept as a raw pointer to compare identity: the second create call must leave the first
    // manager in place.
    qtlMenuManager* first = menuManager.get();
    qtliblayer::createMenuManager();
    EXPECT_EQ(menuManager.get(), first);
    // Creating the manager loads the built-in description, with no separate init() call.
    EXPECT_TRUE(menuManager->parser()->isLoaded());
    qtliblayer::destroyMenuManager();
    EXPECT_FALSE(menuManager);
}

TEST(MenuManager, ReportsAMissingOrMalformedDescription)
{
    qtliblayer::createMenuManager();
    const std::string dir = kvtest::makeTempDir("menuxml");
    const QString bad = QString::fromStdString(dir + "/bad.xml");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The Item is still open when Menu closes, which makes the document malformed rather than
    // merely incomplete.
    file.write("<ApplicationGUI><Menu ID=\"Main\"><Item Command=\"Save\"></Menu>");
    // Closing flushes the text to disk before init() reads the same path.
    file.close();
    {
        // Each block has its own recorder, so a count covers that block's init() call alone.
        kvtest::QtMessages messages;
        menuManager->init(bad);
        EXPECT_EQ(messages.count("Load Failed MenuXML"), 1u);
        EXPECT_FALSE(menuManager->parser()->isLoaded());
        QMenuBar other;
        menuManager->create(&other, "Main");
        // The description loaded on creation is gone after the failed init(), so no bar is built
        // from old data.
        EXPECT_TRUE(other.actions().isEmpty());
        EXPECT_EQ(menuManager->findMenuItem("MenuItem_RecentFiles"), nullptr);
    }
    {
        kvtest::QtMessages messages;
        menuManager->init(QString::fromStdString(dir + "/missing.xml"));
        // A file that cannot be opened has a message of its own, distinct from the one for text
        // that does not parse.
        EXPECT_EQ(messages.count("can not open menuxml file."), 1u);
        EXPECT_FALSE(menuManager->parser()->isLoaded());
    }
    qtliblayer::destroyMenuManager();
}

// The entries of a menu named "App" belong to the application menu of a platform that has
// one; the usage-statistics entry never does.
TEST(MenuManager, EntriesOfTheAppMenuGetTheApplicationRole)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    qtliblayer::createMenuManager();
    const QString path = QString::fromStdString(kvtest::makeTempDir("menuxml") + "/app.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with a byte-order mark and a CR LF line end, as the built-in description does, so a
    // file on disk takes the same form.
    file.write("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<ApplicationGUI><Menu ID=\"Main\">"
               "<Item Name=\"App\"><Item Command=\"About\"/><Item Name=\"-\"/>"
               "<Item Command=\"AboutSendUsageStatistics\"/><Item Command=\"Options\"/></Item>"
               "<Item Name=\"@ref:MenuItem_Help\"><Item Command=\"Help\"/>"
               "<Item Name=\"@ref:MenuItem_SaveLayout\"><Item Command=\"NewLayout\"/>"
               "<Item Name=\"Deeper\"><Item Command=\"Ignored\"/></Item></Item></Item>"
               "</Menu></ApplicationGUI>");
    file.close();
    menuManager->init(path);
    QMenuBar bar;
    menuManager->create(&bar, "Main");
    // Two titles, App and Help: App is built here because this description does not mark it as
    // hidden. The assertion also guards the index below.
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions()[1]->text(), "Help");
    EXPECT_EQ(menuManager->findActionItem("About")->menuRole(), QAction::ApplicationSpecificRole);
    EXPECT_EQ(menuManager->findActionItem("Options")->menuRole(), QAction::ApplicationSpecificRole);
    EXPECT_EQ(menuManager->findActionItem("AboutSendUsageStatistics")->menuRole(), QAction::NoRole);
    EXPECT_EQ(menuManager->findActionItem("Help")->menuRole(), QAction::NoRole);
    EXPECT_EQ(menuManager->findActionItem("NewLayout")->menuRole(), QAction::NoRole);
    // Below the third level nothing is built; a fourth-level name is an entry without children.
    QMenu* layouts = menuManager->findMenuItem("MenuItem_SaveLayout");
    ASSERT_TRUE(layouts);
    // NewLayout and Deeper make the two; Deeper's own child is not counted in.
    ASSERT_EQ(layouts->actions().size(), 2);
    EXPECT_EQ(layouts->actions()[1]->menu(), nullptr);
    EXPECT_EQ(menuManager->findActionItem("Ignored"), nullptr);
    // Here the bar outlives the manager, as it is a local destroyed at the end of the scope, the
    // reverse of the fixture's order.
    qtliblayer::destroyMenuManager();
}

TEST(MenuManager, ReplacesTheFirstOccurrenceOnly)
{
    // The fourth row is the edge case: an empty search string is found at position 0 by
    // std::string, yet the text must stay "text" and not become "xtext".
    struct Case {
        std::string text, find, replacement, result;
    } cases[] = {
        {"@ref:MenuItem_File", "@ref:", "", "MenuItem_File"},
        {"@ref:@ref:X", "@ref:", "", "@ref:X"},
        {"plain", "@ref:", "", "plain"},
        {"text", "", "x", "text"},
        {"aXbX", "X", "YY", "aYYbX"},
    };
    // Taken by value because the call changes its first argument; the table itself stays as
    // written.
    for (Case c : cases) {
        const std::string copy = qtliblayer::replaceStdString(c.text, c.find, c.replacement);
        // The text is changed in place and also returned, so both are compared with the same
        // result.
        EXPECT_EQ(c.text, c.result);
        EXPECT_EQ(copy, c.result);
    }
}

// The English titles in order, as the user sees them.
TEST_F(MenuBar, LooksAsExpected)
{
    // Setting a style on a widget does not pass ownership, so the test keeps it and clears it from
    // both widgets at the end.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    window->setStyle(fusion.get());
    bar->setStyle(fusion.get());
    QFont font(QStringLiteral("Liberation Sans"));
    // A pixel size, unlike a point size, does not depend on the screen's resolution.
    font.setPixelSize(12);
    bar->setFont(font);
    window->resize(420, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // RGB32 drops the alpha channel, and the crop fixes the width at the 420 pixels the window was
    // given.
    const QImage picture =
        bar->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 420, bar->height());
    // Runs before the comparison, so the picture is written even when it does not match. The
    // variable names the directory; the comparison still takes place.
    if (const char* out = std::getenv("KV_WRITE_GOLDEN"))
        picture.save(QString::fromStdString(std::string(out) + "/menubar-main.png"));
    const QImage expected(QString::fromStdString(kvtest::fixture("qtsupport/menubar-main.png")));
    // An unreadable file gives a null image, which is reported here as such instead of as a
    // difference in pixels.
    ASSERT_FALSE(expected.isNull());
    // Exact: the same fonts and the same style draw the same pixels.
    EXPECT_EQ(picture, expected.convertToFormat(QImage::Format_RGB32));
    // Both widgets live on until TearDown(), while the style ends with this scope, so they drop it
    // first.
    window->setStyle(nullptr);
    bar->setStyle(nullptr);
}

} // namespace
