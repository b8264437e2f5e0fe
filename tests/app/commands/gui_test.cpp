// The GUI facade: the colour table, the command state setters with their linked buttons,
// context menus from the GUI description, and running a command by name.

#include "dispatchtest.h"

#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/widgets/menuaction.h"
#include "foundation/qtsupport/translations.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

using namespace dispatchtest;

namespace {

// One lookup and its expected answer: the four channel values are compared as bytes, and found is
// what the lookup should write through its flag.
struct ColorCase {
    const char* name;
    unsigned r, g, b, a;
    bool found;
};

TEST(KvGUIColors, TheResourceTableAnswersByNameAndGreyForAnUnknownName)
{
    KvGUI::Initialize();
    const ColorCase cases[] = {
        {"GizmoFrame", 0x87, 0xCE, 0xEB, 0xFF, true},
        {"FloatingTitleBarInactiveCaption", 0xFF, 0xFF, 0xFF, 0xAA, true},
        {"LabelColorRed", 0xFF, 0x75, 0x6E, 0xFF, true},
        {"NoSuchColour", 0x80, 0x80, 0x80, 0xFF, false},
    };
    for (const ColorCase& c : cases) {
        // Starts as the opposite of the expected flag, so the check passes only if ColorTable
        // writes it both for a known and for an unknown name. A flag left untouched would fail
        // either way.
        bool found = !c.found;
        const KvTColor<unsigned char> colour = KvGUI::ColorTable(c.name, &found);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(colour, KvTColor<unsigned char>(c.r, c.g, c.b, c.a)) << c.name;
    }
    EXPECT_EQ(KvGUI::ColorTable("GizmoFrame", nullptr).b, 0xEB) << "a null flag is allowed";
}

TEST(KvGUIColors, ALaterGroupWinsAndAnUnreadableValueIsTransparentBlack)
{
    const std::string path = kvtest::makeTempDir("colors") + "/table.xml";
    kvtest::writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<ColorTables>
  <ColorTable ID="A"><Item Name="TestTwice" Value="0xFF000001"/></ColorTable>
  <ColorTable ID="B"><Item Name="TestTwice" Value="0x10203040"/>
    <Other Name="TestBad" Value="0xZZ"/><Item Name="TestWide" Value="0x123456789"/></ColorTable>
</ColorTables>)");
    KvGUI::readColorTable(QString::fromStdString(path));
    // The top byte is the alpha: group B's 0x10203040 gives red 0x20, green 0x30, blue 0x40 and
    // alpha 0x10. Group A's value, read earlier, no longer answers.
    EXPECT_EQ(KvGUI::ColorTable("TestTwice"), KvTColor<unsigned char>(0x20, 0x30, 0x40, 0x10));
    // False at first, so true must come from the lookup. Together with the zero alpha this tells a
    // stored bad value from a missing name, which would give opaque grey and false.
    bool found = false;
    EXPECT_EQ(KvGUI::ColorTable("TestBad", &found), KvTColor<unsigned char>(0, 0, 0, 0));
    EXPECT_TRUE(found) << "any child of a group is read, and a bad value is stored all the same";
    // Nine hex digits do not fit into 32 bits. The value is not cut down to its low digits but
    // ends as four zeros, like 0xZZ.
    EXPECT_EQ(KvGUI::ColorTable("TestWide"), KvTColor<unsigned char>(0, 0, 0, 0));
}

TEST(KvGUICommands, TheSettersReachTheCommandAndItsLinkedButton)
{
    QPushButton button;
    // Qt ignores setChecked on a button that is not checkable, so without this the checked state
    // could not reach the button below.
    button.setCheckable(true);
    KvGUI::SetLinkPushButton("TestLinkedCommand", &button);
    KvCommand* command = gCommandController.getCommand("TestLinkedCommand");

    // Each round ends with the command enabled, so the second round again sees a real change to
    // disabled and back.
    for (bool third : {true, false}) {
        KvGUI::SetCommandEnabled("TestLinkedCommand", false, third);
        EXPECT_FALSE(command->isEnable());
        EXPECT_FALSE(button.isEnabled()) << "the third argument changes nothing";
        KvGUI::SetCommandEnabled("TestLinkedCommand", true, third);
        EXPECT_TRUE(button.isEnabled());
    }
    KvGUI::SetCommandChecked("TestLinkedCommand", true);
    EXPECT_TRUE(command->isChecked());
    EXPECT_TRUE(button.isChecked());
    KvGUI::SetCommandVisible("TestLinkedCommand", false);
    EXPECT_FALSE(command->isVisible());
    EXPECT_TRUE(button.isHidden());

    // The command lives in the global controller and outlives this test, so its state is put back.
    // The link is cut last, before the button on the stack goes away.
    KvGUI::SetCommandVisible("TestLinkedCommand", true);
    KvGUI::SetCommandChecked("TestLinkedCommand", false);
    KvGUI::SetLinkPushButton("TestLinkedCommand", nullptr);
}

class KvGUIDispatch : public DispatchTest {};

TEST_F(KvGUIDispatch, DoCommandRunsADisabledCommandWithoutTargetOrArgument)
{
    Recorder recorder;
    // A marker that is never dereferenced: it is not null, so the null seen at the end can only
    // have come from the handler's context. The text "unset" does the same for the argument.
    QWidget* target = reinterpret_cast<QWidget*>(1);
    QString argument = QStringLiteral("unset");
    // Notes target and argument first, then hands the context on to the recorder, which adds the
    // command's name to ran.
    HandlerScope scope(QStringLiteral("TestDisabledCommand"), [&](KvCommandContext& c) {
        target = c.target;
        argument = c.argument;
        return recorder.handler()(c);
    });
    KvGUI::SetCommandEnabled("TestDisabledCommand", false);
    KvGUI::DoCommand("TestDisabledCommand");
    KvGUI::SetCommandEnabled("TestDisabledCommand", true);
    EXPECT_EQ(recorder.ran, std::vector<std::string>{"TestDisabledCommand"});
    EXPECT_EQ(target, nullptr);
    EXPECT_TRUE(argument.isEmpty());
}

// A context menu's entries by command, sub-menus as "title>command".
std::vector<std::string> entriesOf(QMenu* menu)
{
    std::vector<std::string> out;
    for (QAction* action : menu->actions()) {
        // An action with a sub-menu adds only its inner entries, so an empty sub-menu leaves no
        // trace in the list. The inner entries are cast unchecked and must all be KvMenuAction; at
        // the top level any other kind is skipped.
        if (action->isSeparator())
            out.push_back("-");
        else if (QMenu* sub = action->menu())
            for (QAction* inner : sub->actions())
                out.push_back(sub->title().toStdString() + ">" +
                              static_cast<KvMenuAction*>(inner)->getCommand().toStdString());
        else if (auto* entry = qobject_cast<KvMenuAction*>(action))
            out.push_back(entry->getCommand().toStdString());
    }
    return out;
}

// Runs the menu of the id and answers what it held when it opened.
std::vector<std::string> shownMenu(const QString& id)
{
    // Stays as it is when no popup is active as the timer fires, so a menu that never opened
    // differs from one that opened empty, which gives an empty list.
    std::vector<std::string> seen{"(no menu)"};
    // Set before the menu opens, because ShowPopupMenu is expected to run the menu in its own
    // event loop. The timer fires inside that loop, reads the entries and closes the menu, which
    // lets the call return.
    QTimer::singleShot(0, [&seen] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = entriesOf(menu);
            menu->close();
        }
    });
    QWidget parent;
    KvGUI::ShowPopupMenu(id, &parent);
    return seen;
}

class KvGUIPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        const std::string path = kvtest::makeTempDir("gui") + "/gui.xml";
        kvtest::writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<ApplicationGUI>
  <Menu ID="TestContextMenu">
    <Item Command="TestShownEntry"/>
    <Item Name="-"/>
    <Item Command="TestHiddenEntry"/>
    <Item Name="@ref:TestSubMenu">
      <Item Command="TestHiddenInSub"/>
      <Item Command="TestShownInSub"/>
    </Item>
  </Menu>
</ApplicationGUI>)");
        // The manager has to exist before init can read the description through the global
        // pointer.
        qtliblayer::createMenuManager();
        qtliblayer::menuManager->init(QString::fromStdString(path));
    }
    void TearDown() override
    {
        // Visibility belongs to the shared commands and not to the menu manager, so it would stay
        // changed for later tests.
        KvGUI::SetCommandVisible("TestHiddenEntry", true);
        KvGUI::SetCommandVisible("TestHiddenInSub", true);
        qtliblayer::destroyMenuManager();
    }
};

TEST_F(KvGUIPopup, AHiddenTopLevelCommandIsLeftOutButNotOneInASubMenu)
{
    EXPECT_EQ(shownMenu("TestContextMenu"),
              (std::vector<std::string>{"TestShownEntry", "-", "TestHiddenEntry",
                                        "ID:TestSubMenu>TestHiddenInSub",
                                        "ID:TestSubMenu>TestShownInSub"}));
    // The first run, with everything visible, is the base line. Hiding both commands then drops
    // one entry of five: the separator and the sub-menu's hidden command stay.
    KvGUI::SetCommandVisible("TestHiddenEntry", false);
    KvGUI::SetCommandVisible("TestHiddenInSub", false);
    EXPECT_EQ(shownMenu("TestContextMenu"),
              (std::vector<std::string>{"TestShownEntry", "-", "ID:TestSubMenu>TestHiddenInSub",
                                        "ID:TestSubMenu>TestShownInSub"}));
}

TEST_F(KvGUIPopup, AnUnknownIdRunsAnEmptyMenu)
{
    EXPECT_EQ(shownMenu("NoSuchMenu"), std::vector<std::string>{});
}

} // namespace
