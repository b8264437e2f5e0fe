// The GUI description resource and its parser.
#include "gui/qtsupport/menuparser.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using dnlib::kvMenuParser;
using dnlib::menuItem;

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// failed open the text comes back empty and the caller's parse check follows.
std::string resourceText(const char* path)
{
    QFile file(QString::fromLatin1(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    QTextStream stream(&file);
    return stream.readAll().toUtf8().toStdString();
}

// Wraps the sections in the root element the parser looks for; under another root they would be
// ignored without an error.
std::string document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<ApplicationGUI>" +
           body + "</ApplicationGUI>";
}

// Calls the function on an item before its children, at any depth. An item without children ends
// the recursion, so leaves need no special case.
void visit(const std::vector<menuItem>& items, const std::function<void(const menuItem&)>& f)
{
    for (const menuItem& item : items) {
        f(item);
        visit(item.children, f);
    }
}

TEST(GuiDescription, TheResourceHoldsEverySection)
{
    const std::string text = resourceText(":xml/gui_common");
    kvMenuParser parser;
    EXPECT_FALSE(parser.isLoaded());
    ASSERT_TRUE(parser.parseXML(text));
    EXPECT_TRUE(parser.isLoaded());
    EXPECT_EQ(parser.menus().size(), 33u);
    EXPECT_EQ(parser.toolbars().size(), 11u);
    EXPECT_EQ(parser.colorTables().size(), 8u);
    EXPECT_EQ(parser.cursors().size(), 17u);
    // Summed over the tables, so a colour lost from one of them is noticed although the number of
    // tables still fits.
    size_t colours = 0;
    for (const auto& [id, table] : parser.colorTables())
        colours += table.items.size();
    EXPECT_EQ(colours, 92u);

    const std::vector<menuItem>& main = parser.getMenuItem("Main");
    // The parser keeps items that are hidden or for debugging; leaving them out is done when the
    // bar is built, which is why nine items here become seven menus there.
    ASSERT_EQ(main.size(), 9u);
    EXPECT_EQ(main[0].name, "App");
    EXPECT_TRUE(main[0].winHide);
    EXPECT_EQ(main[1].name, "@ref:MenuItem_File");
    EXPECT_TRUE(main[8].debug);
    // The list must not be empty for back(); Exit being last is what puts Quit at the end of the
    // File menu.
    const menuItem& exitItem = main[1].children.back();
    EXPECT_EQ(exitItem.command, "Exit");
    EXPECT_TRUE(exitItem.macHide);
    // The accelerator is stored as written and does not feed the shortcut, which stays empty
    // below.
    EXPECT_EQ(exitItem.macAccel, "Cmd+Q");
    EXPECT_TRUE(exitItem.shortcut.empty());
    EXPECT_TRUE(main[1].children[0].openDialog); // NewProject

    const dnlib::toolbarDescription& layout = parser.toolbars().at("Layout");
    EXPECT_EQ(layout.resource, "LayoutToolBar");
    EXPECT_EQ(layout.resourceSmall, "LayoutToolBar24");
    EXPECT_EQ(layout.items.front().command, "LoToggleShowGizomoSRT");
    // The index stays a string, while the type on the next line is converted to a number.
    EXPECT_EQ(layout.items.front().index, "15");
    EXPECT_EQ(layout.items.front().type, 1);
    EXPECT_EQ(layout.items[1].name, "--");
    EXPECT_EQ(parser.toolbars().at("Main").resourceSmall, "");

    EXPECT_EQ(parser.colorTables().at("Layout").items.at(0).value, 0xFF87CEEBu);
    // The top byte is kept as written: 0xAAFFFFFF does not turn into the opaque 0xFFFFFFFF.
    EXPECT_EQ(parser.colorTables().at("Main").items.at(3).value, 0xAAFFFFFFu);
    const dnlib::cursorItem& child = parser.cursors()[15];
    EXPECT_EQ(child.name, "FcCursorConnectChild");
    EXPECT_EQ(child.macRes, "FcCursorConnectChildOSX");
    // The two platforms have separate hot spots, so 26,19 and 15,9 in one item show that neither
    // overwrites the other.
    EXPECT_EQ(child.winHotSpotX, 26);
    EXPECT_EQ(child.winHotSpotY, 19);
    EXPECT_EQ(child.macHotSpotX, 15);
    EXPECT_EQ(child.macHotSpotY, 9);
}

// The colour-table resource is the same eight tables under its own root.
TEST(GuiDescription, TheColourResourceHoldsTheSameTables)
{
    kvMenuParser parser;
    ASSERT_TRUE(parser.parseXML(resourceText(":xml/gui_common")));
    pugi::xml_document doc;
    const std::string colours = resourceText(":xml/color_table");
    ASSERT_TRUE(doc.load_buffer(colours.data(), colours.size()));
    const pugi::xml_node root = doc.child("ColorTables");
    ASSERT_TRUE(root);
    // Counted because the loop would pass without a single check if the root had no tables.
    size_t tables = 0;
    for (const pugi::xml_node& table : root.children("ColorTable")) {
        ++tables;
        // An ID the parser does not know makes at() throw, which fails the test.
        const auto& parsed = parser.colorTables().at(table.attribute("ID").as_string());
        // Reads the items straight from the node, so both sides have gone through the same
        // conversion and only the data can differ.
        const std::vector<dnlib::colorTableItem> items = dnlib::parseColorTableItemNode(table);
        // Equal sizes first, since the loop below indexes both lists with one counter.
        ASSERT_EQ(items.size(), parsed.items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].name, parsed.items[i].name);
            EXPECT_EQ(items[i].value, parsed.items[i].value);
        }
    }
    EXPECT_EQ(tables, 8u);
    // The resource starts with a byte-order mark and ends its lines in CR LF.
    QFile file(QStringLiteral(":xml/gui_common"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read as raw bytes, because a text stream decodes its input and could hide the mark that is
    // checked here.
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                 "standalone=\"yes\"?>\r\n"));
    // Every CR LF contains one LF, so equal counts mean that no line ends in a bare LF.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

// The menus, the tool bars and the id tables come from one list: every command the
// resource names is a command id with a label, every sub-menu title a text id with a text.
TEST(GuiDescription, EveryNameOfTheResourceHasItsText)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    kvMenuParser parser;
    ASSERT_TRUE(parser.parseXML(resourceText(":xml/gui_common")));
    // Gathers the misses instead of stopping at the first; as a set it holds a name used in
    // several menus once.
    std::set<std::string> missing;
    for (const auto& [id, category] : parser.menus()) {
        // A copy, so that dropping the last item of Main leaves the parser's own list intact.
        std::vector<menuItem> items = category.items;
        if (id == "Main")
            items.pop_back(); // the debug menu's own commands have no labels
        visit(items, [&](const menuItem& item) {
            // Separators and sub-menu titles have no command and so need no label.
            if (!item.command.empty() &&
                qtliblayer::qtlStringResource::getCommandString(item.command).isEmpty())
                missing.insert("command " + item.command);
            // rfind() with position 0 only matches at the start. The five characters of the prefix
            // are then cut off: "@ref:MenuItem_File" is looked up as "MenuItem_File".
            if (item.name.rfind("@ref:", 0) == 0 &&
                qtliblayer::qtlStringResource::getTextsString(item.name.substr(5)).isEmpty())
                missing.insert("text " + item.name);
        });
    }
    for (const auto& [id, bar] : parser.toolbars())
        for (const dnlib::toolbarItem& item : bar.items)
            if (!item.command.empty() &&
                qtliblayer::qtlStringResource::getCommandString(item.command).isEmpty())
                missing.insert("tool bar command " + item.command);
    // The message is only evaluated on failure, when the set has at least one element, so begin()
    // is not dereferenced on an empty set.
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

// Every category's top-level commands are disabled while parsing; deeper ones are not.
TEST(GuiDescription, TopLevelCommandsEndDisabled)
{
    // A multiset, since the number of calls with an empty command matters at the end.
    std::multiset<std::string> disabled;
    // Has to be installed before parsing, because the calls are made from within parseXML().
    kvtest::HookScope disabler(&kvMenuParser::setCommandDisablerHook,
                               [&](const std::string& command) { disabled.insert(command); });
    kvMenuParser parser;
    ASSERT_TRUE(parser.parseXML(resourceText(":xml/gui_common")));
    for (const char* command : {"NewAnimationFile", "CutPart", "AddKeyframe", "", "CmCreateCell",
                                "FcSetFPS60", "LoSetManualWeightCircleSize"})
        EXPECT_TRUE(disabled.count(command)) << command;
    // These commands sit inside a sub-menu, and the parser passes only the first level of a
    // category to the hook.
    for (const char* command : {"Undo", "Save", "ExpandAllPartTypeBone", "LoSetManualWeightCircleSizeLarge"})
        EXPECT_FALSE(disabled.count(command)) << command;
    // Main's nine top-level items carry no command.
    EXPECT_GE(disabled.count(""), 9u);
}

TEST(GuiDescription, ItemsConvertTheirAttributes)
{
    kvMenuParser parser;
    ASSERT_TRUE(parser.parseXML(document(
        "<Menu ID=\"T\">"
        "<Item Command=\"Save\" WinShortcut=\"S\"/>"
        "<Item Name=\"@ref:NewFile\" Command=\"NewAnimationFile\" MacHide=\"1\" OpenDlg=\"1\"/>"
        "<Item Name=\"-\" MacHide=\"0\" WinHide=\"1\"/>"
        "<Item Name=\"Deep\" Type=\"1\" Debug=\"yes\"><Item Name=\"Two\"><Item Name=\"Three\">"
        "<Item Command=\"Four\"/></Item></Item></Item>"
        "<Other Name=\"ignored\"/><Item Name=\"Hex\" Type=\"0x10\" Debug=\"no\"/>"
        "</Menu>")));
    const std::vector<menuItem>& items = parser.getMenuItem("T");
    // Five, not six: the Other element is skipped and does not end the list, as Hex after it is
    // still read.
    ASSERT_EQ(items.size(), 5u);
    // Without a Name attribute the command serves as the name, while the next item, which has
    // both, keeps them apart.
    EXPECT_EQ(items[0].name, "Save");
    EXPECT_EQ(items[0].command, "Save");
    // The WinShortcut "S" does not end up in this field.
    EXPECT_EQ(items[0].shortcut, "");
    EXPECT_FALSE(items[0].macHide);
    EXPECT_FALSE(items[0].winHide);
    EXPECT_EQ(items[1].name, "@ref:NewFile");
    EXPECT_EQ(items[1].command, "NewAnimationFile");
    EXPECT_TRUE(items[1].macHide);
    EXPECT_TRUE(items[1].openDialog);
    EXPECT_EQ(items[2].name, "-");
    // The value counts, not the mere presence of the attribute: "0" is false here, and "no" is
    // false for Debug below.
    EXPECT_FALSE(items[2].macHide);
    EXPECT_TRUE(items[2].winHide);
    EXPECT_EQ(items[3].type, 1);
    EXPECT_TRUE(items[3].debug);
    // Each level is asserted before the next is indexed; the item Four lies three levels below
    // Deep.
    ASSERT_EQ(items[3].children.size(), 1u);
    ASSERT_EQ(items[3].children[0].children.size(), 1u);
    ASSERT_EQ(items[3].children[0].children[0].children.size(), 1u);
    EXPECT_EQ(items[3].children[0].children[0].children[0].name, "Four");
    // The "0x" prefix is honoured, so "0x10" gives 16 and not 0 or 10.
    EXPECT_EQ(items[4].type, 16);
    EXPECT_FALSE(items[4].debug);
    // This platform leaves out what another platform's rule would: "WinHide".
    EXPECT_TRUE(items[2].hiddenHere());
    // MacHide alone does not hide an item here.
    EXPECT_FALSE(items[1].hiddenHere());
}

TEST(GuiDescription, SectionsSeenAgainReplaceTheEarlierOnes)
{
    kvMenuParser parser;
    ASSERT_TRUE(parser.parseXML(document(
        "<Menu ID=\"M\"><Item Command=\"A\"/></Menu><Menu ID=\"M\"><Item Command=\"B\"/></Menu>"
        "<Cursor><Item Name=\"C1\"/></Cursor><Cursor><Item Name=\"C2\"/><Item Name=\"C3\"/></Cursor>"
        "<ColorTable ID=\"K\"><Item Name=\"Sky\" Value=\"0xff87CEEB\"/></ColorTable>")));
    // One item, not two: the second Menu with the same ID replaces the first instead of adding to
    // it.
    ASSERT_EQ(parser.getMenuItem("M").size(), 1u);
    EXPECT_EQ(parser.getMenuItem("M")[0].command, "B");
    // The cursor list is replaced as a whole, leaving C2 and C3 rather than all three.
    ASSERT_EQ(parser.cursors().size(), 2u);
    EXPECT_EQ(parser.cursors()[0].name, "C2");
    EXPECT_EQ(parser.colorTables().at("K").items[0].value, 0xFF87CEEBu);
    // A second document adds to the first.
    ASSERT_TRUE(parser.parseXML(document("<Menu ID=\"N\"/>")));
    // M from the first document and N from the second.
    EXPECT_EQ(parser.menus().size(), 2u);
    // An unknown category is created empty; unload forgets the menus only.
    EXPECT_TRUE(parser.getMenuItem("Unknown").empty());
    // Merely asking for an unknown category inserts it, so a lookup changes what menus() returns,
    // here from two to three.
    EXPECT_EQ(parser.menus().size(), 3u);
    parser.unload();
    EXPECT_FALSE(parser.isLoaded());
    EXPECT_TRUE(parser.menus().empty());
    EXPECT_EQ(parser.cursors().size(), 2u);
    EXPECT_EQ(parser.colorTables().size(), 1u);
}

TEST(GuiDescription, BadDocuments)
{
    kvMenuParser malformed;
    // Menu is closed by the root's end tag, so the text is not well-formed and nothing is kept.
    EXPECT_FALSE(malformed.parseXML("<ApplicationGUI><Menu ID=\"M\"></ApplicationGUI>"));
    EXPECT_FALSE(malformed.isLoaded());
    EXPECT_TRUE(malformed.menus().empty());
    kvMenuParser otherRoot;
    // The result tells only whether the text is well-formed XML: an unexpected root still counts
    // as loaded, just with no menus.
    EXPECT_TRUE(otherRoot.parseXML("<Other><Menu ID=\"M\"/></Other>"));
    EXPECT_TRUE(otherRoot.isLoaded());
    EXPECT_TRUE(otherRoot.menus().empty());
}

TEST(GuiDescription, ToolBarNamesCarryTheirAccelerators)
{
    // Answers only for an empty scope, so the name below also shows that this tool bar asks
    // without one.
    kvtest::HookScope accel(&kvMenuParser::setAccelLookupHook,
                            [](const QString& command, const QString& scope) {
                                return command == "Save" && scope.isEmpty()
                                           ? QStringLiteral("Ctrl+S")
                                           : QString();
                            });
    kvMenuParser parser;
    ASSERT_TRUE(parser.parseXML(resourceText(":xml/gui_common")));
    const auto& items = parser.toolbars().at("Main").items;
    EXPECT_EQ(items.at(2).name, "Save (Ctrl+S)");
    // With no accelerator found the name stays bare, without empty brackets.
    EXPECT_EQ(items.at(0).name, "NewProject");
    // No lookup installed: every name stays as it is.
    kvtest::HookScope none(&kvMenuParser::setAccelLookupHook, nullptr);
    // A new parser is needed because the accelerators are worked into the names during parsing;
    // the first one keeps "Save (Ctrl+S)".
    kvMenuParser plain;
    ASSERT_TRUE(plain.parseXML(resourceText(":xml/gui_common")));
    EXPECT_EQ(plain.toolbars().at("Main").items.at(2).name, "Save");
}

} // namespace
