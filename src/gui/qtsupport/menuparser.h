#pragma once
// The GUI description (":xml/gui_common"): menu categories, tool bar descriptions, colour
// tables and cursor descriptions, parsed into records.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace dnlib {

// One menu entry. A name of "-" is a separator; a name beginning "@ref:" names a UI text
// id (the rest), the title of a sub-menu.
struct menuItem {
    std::string name;     // "Name", or "Command" when Name is empty
    std::string command;  // the command the entry runs
    std::string shortcut; // always empty here: shortcuts come from the key bindings
    std::string macAccel; // "MacAccel"; kept, used by no one
    bool macHide = false; // "MacHide": left out of the menus on macOS
    bool debug = false;   // "Debug": a top-level entry so marked is never built
    bool openDialog = false; // "OpenDlg": the command opens a dialog
    int32_t type = 0;        // "Type": 1 makes the entry checkable
    std::vector<menuItem> children;
    bool winHide = false; // "WinHide": left out of the menus on other platforms

    // Whether the menus of this platform leave the entry out.
    bool hiddenHere() const;
};

struct toolbarItem {
    std::string name; // "Name" or "Command", with " (accelerator)" when the key has one
    std::string command;
    std::string index; // the button's image number in the strip
    int32_t type = 0;  // 1: a toggle button
};

struct colorTableItem {
    std::string name;
    uint32_t value = 0; // AARRGGBB
};

struct cursorItem {
    std::string name;
    std::string winRes;
    std::string macRes;
    int32_t winHotSpotX = 0;
    int32_t winHotSpotY = 0;
    int32_t macHotSpotX = 0;
    int32_t macHotSpotY = 0;
};

struct menuCategory {
    std::string id;
    std::vector<menuItem> items;
};

struct toolbarDescription {
    std::string id;
    std::string resource;
    std::string resourceSmall;
    std::vector<toolbarItem> items;
};

struct colorTable {
    std::string id;
    std::vector<colorTableItem> items;
};

std::vector<menuItem> parseMenuItemNode(const pugi::xml_node& node);
std::vector<toolbarItem> parseToolbarItemNode(const pugi::xml_node& node);
std::vector<colorTableItem> parseColorTableItemNode(const pugi::xml_node& node);
std::vector<cursorItem> parseCursorItemNode(const pugi::xml_node& node);

class kvMenuParser {
public:
    // The parser disables the top-level commands of every category in the command
    // registry; the registry installs how (none: nothing is disabled).
    using CommandDisabler = std::function<void(const std::string& command)>;
    static CommandDisabler setCommandDisablerHook(CommandDisabler hook);
    // The accelerator text of a command in a key-binding scope; empty when it has none.
    // The key bindings install it (none: no command has one).
    using AccelLookup = std::function<QString(const QString& command, const QString& scope)>;
    static AccelLookup setAccelLookupHook(AccelLookup hook);
    static QString accelText(const QString& command, const QString& scope);

    virtual ~kvMenuParser();

    // Adds the document's sections (a section id seen again replaces the earlier one);
    // false, with nothing changed, when the text is not well-formed XML.
    bool parseXML(const std::string& text);
    // The items of a category; an unknown id becomes an empty category.
    std::vector<menuItem>& getMenuItem(const std::string& id);
    // Forgets the menu categories (tool bars, colours and cursors stay).
    void unload();

    bool isLoaded() const { return m_loaded; }
    const std::map<std::string, menuCategory>& menus() const { return m_menus; }
    const std::map<std::string, toolbarDescription>& toolbars() const { return m_toolbars; }
    const std::map<std::string, colorTable>& colorTables() const { return m_colorTables; }
    const std::vector<cursorItem>& cursors() const { return m_cursors; }

private:
    bool m_loaded = false;
    std::map<std::string, menuCategory> m_menus;
    std::map<std::string, toolbarDescription> m_toolbars;
    std::map<std::string, colorTable> m_colorTables;
    std::vector<cursorItem> m_cursors;
};

} // namespace dnlib
