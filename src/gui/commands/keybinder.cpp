/*
 * Reads a key-binding XML document into an ordered item list, writes such a list back, and merges
 * two of them. Both loadXML() overloads parse and hand the document to loadXMLImpl(), which
 * carries the current category from node to node through readItem(). saveXML() builds a new
 * document through writeItem() and touches the file last. Merge() works on the lists alone: it
 * sorts its own items into groups by separator, puts the other list's keys into them and joins the
 * groups again.
 */
#include "gui/commands/keybinder.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/stringconvert.h"

#include <pugixml.hpp>

#include <QString>

#include <cctype>
#include <cstdlib>

namespace dnlib {
namespace {

const char* const kRoot = "KelvoraKeyBindings";
// Full parse: comments, processing instructions, the declaration and a DOCTYPE are kept.
constexpr unsigned kParse = pugi::parse_full;

// Decimal, or hexadecimal after "0x"; text that is no number reads as 0.
uint32_t toUnsigned(const char* text)
{
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    // strtoull() would skip blanks and accept a sign, so the first character is checked here: "-5"
    // gives 0, and so does "0x" alone.
    if (!std::isxdigit(static_cast<unsigned char>(digits[0])))
        return 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(digits, &end, hex ? 16 : 10);
    // A letter passes the check above in decimal text too, so "ab" gets this far, consumes nothing
    // and gives 0. "0x1F" gives 31, and "12ab" gives 12.
    return end == digits ? 0 : static_cast<uint32_t>(v);
}

// category is the caller's running value: a Separator attribute replaces it, and the items that
// follow receive it. Absent attributes leave the defaults, so visible stays true unless the file
// says otherwise. The node's name is not looked at.
KvKeyBinderItem readItem(const pugi::xml_node& node, std::string& category)
{
    KvKeyBinderItem item;
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string name = a.name();
        if (name == "Separator") {
            item.separator = a.value();
            category = item.separator;
        } else if (name == "Command")
            item.command = a.value();
        else if (name == "Accel")
            item.accel = a.value();
        else if (name == "Target")
            item.target = a.value();
        else if (name == "Require")
            item.require = a.value();
        else if (name == "Comment")
            item.comment = a.value();
        else if (name == "WinHide")
            item.winHide = a.as_bool();
        else if (name == "MacHide")
            item.macHide = a.as_bool();
        else if (name == "Visible")
            item.visible = a.as_bool();
        else if (name == "Group")
            item.group = toUnsigned(a.value());
        else if (name == "Conflict")
            item.conflict = toUnsigned(a.value());
        else if (name == "Obsolete")
            item.obsolete = toUnsigned(a.value());
        else
            item.attributes[name] = a.value();
        // Runs once per attribute, so a node without attributes keeps an empty category, as does a
        // separator whose Separator attribute comes first.
        if (item.separator.empty())
            item.category = category;
    }
    return item;
}

bool add(pugi::xml_node& node, const char* name, const std::string& value)
{
    pugi::xml_attribute a = node.append_attribute(name);
    return a && a.set_value(value.c_str());
}

// Leaves out values that equal their default (0, empty texts, false hide flags, a true visible),
// because reading gives the same default back. Numbers go out in decimal, so a Group read as
// "0x10" is written as "16".
bool writeItem(pugi::xml_node& root, const KvKeyBinderItem& item)
{
    if (item.isComment) {
        pugi::xml_node c = root.append_child(pugi::node_comment);
        return c && c.set_value(item.comment.c_str());
    }
    pugi::xml_node n = root.append_child("Item");
    if (!n)
        return false;
    bool ok = true;
    // Once an attribute fails, ok stays false and the remaining calls do nothing.
    auto text = [&](const char* name, const std::string& v) {
        if (ok && !v.empty())
            ok = add(n, name, v);
    };
    auto number = [&](const char* name, uint32_t v) {
        if (ok && v != 0)
            ok = add(n, name, std::to_string(v));
    };
    text("Separator", item.separator);
    text("Command", item.command);
    text("Accel", item.accel);
    text("WinHide", item.winHide ? "true" : "");
    text("MacHide", item.macHide ? "true" : "");
    text("Visible", item.visible ? "" : "false");
    text("Target", item.target);
    number("Group", item.group);
    number("Conflict", item.conflict);
    text("Require", item.require);
    number("Obsolete", item.obsolete);
    text("Comment", item.comment);
    // Unlike the known attributes, these are written even when their value is empty.
    for (const auto& [name, value] : item.attributes)
        if (ok)
            ok = add(n, name.c_str(), value);
    return ok;
}

} // namespace

bool KvKeyBinder::loadXML(const QString& path)
{
    pugi::xml_document doc;
    if (!doc.load_file(QStringToOSUCString(path).c_str(), kParse))
        return false;
    return loadXMLImpl(doc);
}

bool KvKeyBinder::loadXML(const char* buffer, size_t length)
{
    pugi::xml_document doc;
    if (!buffer || !doc.load_buffer(buffer, length, kParse))
        return false;
    return loadXMLImpl(doc);
}

bool KvKeyBinder::loadXMLImpl(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.child(kRoot);
    if (!root)
        return false;
    for (const pugi::xml_attribute& a : root.attributes()) {
        const std::string name = a.name();
        if (name == "version")
            version = a.value();
        else if (name == "platform")
            platform = a.value();
        else
            rootAttributes[name] = a.value();
    }
    if (version.empty())
        return false;
    // Emptied only after the checks above, so a refused document leaves the list as it was.
    items.clear();
    std::string category;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() == pugi::node_comment) {
            KvKeyBinderItem item;
            item.isComment = true;
            item.comment = node.value();
            items.push_back(std::move(item));
        } else
            items.push_back(readItem(node, category));
    }
    return true;
}

bool KvKeyBinder::saveXML(const QString& path) const
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRoot);
    if (!root || !add(root, "version", version) || !add(root, "platform", platform))
        return false;
    for (const auto& [name, value] : rootAttributes)
        if (!add(root, name.c_str(), value))
            return false;
    for (const KvKeyBinderItem& item : items)
        if (!writeItem(root, item))
            return false;
    // Reached only with a completely built document, so a failure before this leaves an existing
    // file untouched.
    return doc.save_file(QStringToOSUCString(path).c_str(), "\t", pugi::format_default,
                         pugi::encoding_utf8);
}

// This list decides structure, other decides keys. If Copy has "Def+C" here and "Def+K" there
// under the same separator, it ends with "Def+K"; an empty accel there leaves it without a key. A
// command that other lacks keeps its own accel, and version stays this binder's.
bool KvKeyBinder::Merge(const KvKeyBinder& other)
{
    std::vector<KvKeyBinderItem> work = other.items;
    // Group 0 holds what stands before the first separator. A separator item opens a new group and
    // is stored as its first element, so joining the groups in order restores the layout.
    std::vector<std::vector<KvKeyBinderItem>> groups(1);
    std::map<std::string, size_t> groupOf;
    size_t current = 0;

    for (const KvKeyBinderItem& b : items) {
        if (!b.separator.empty()) {
            groups.emplace_back();
            current = groups.size() - 1;
            groupOf[b.separator] = current;
        }
        // An obsolete command stays only while other still has a key for it in the same category.
        if (b.obsolete != 0) {
            auto w = work.begin();
            while (w != work.end() && !(w->command == b.command && w->category == b.category))
                ++w;
            if (w != work.end() && !w->accel.empty()) {
                groups[current].push_back(b);
            } else {
                // Taken out of the copy, or the second pass would append it again as an unknown
                // command.
                if (w != work.end())
                    work.erase(w);
                KvLog(INF, "KeyBinder: Removed obsolete command: %s in %s", b.command.c_str(),
                      b.category.c_str());
            }
            continue;
        }
        groups[current].push_back(b);
    }

    current = 0;
    for (const KvKeyBinderItem& w : work) {
        if (w.isComment)
            continue;
        if (!w.separator.empty()) {
            // An unknown separator is entered as the group before the first separator.
            current = groupOf.emplace(w.separator, 0).first->second;
            continue;
        }
        bool matched = false;
        // There is no break: each entry of the group with this command takes the key.
        for (KvKeyBinderItem& g : groups[current])
            if (g.command == w.command) {
                g.accel = w.accel;
                matched = true;
            }
        if (matched)
            continue;
        KvLog(INF, "KeyBinder: Added unknown command: %s in %s", w.command.c_str(),
              w.category.c_str());
        groups[current].push_back(w);
    }

    items.clear();
    for (std::vector<KvKeyBinderItem>& g : groups)
        for (KvKeyBinderItem& item : g)
            items.push_back(std::move(item));
    return true;
}

} // namespace dnlib
