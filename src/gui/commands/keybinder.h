#pragma once
// The key-binding document: every command that can carry a shortcut, grouped into categories
// and window scopes, held as an ordered list of items. It reads and writes the XML form
// without losing comments or attributes it does not know, and merges the keys of one list
// into the structure of another. GUI thread only; a binder is not shared between threads.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

class QString;

namespace dnlib {

// One child node of the root: a comment, a separator (opens a category or a window scope
// until the next separator) or a command item.
struct KvKeyBinderItem {
    bool isComment = false;
    std::string separator;
    std::string command;
    std::string accel;
    bool winHide = false;
    bool macHide = false;
    bool visible = true;
    std::string target;
    uint32_t group = 0;
    uint32_t conflict = 0;
    std::string require;
    // "Comment", or the text of a comment node exactly as between its markers.
    std::string comment;
    uint32_t obsolete = 0;
    // The separator text of the last separator read before the item; never written.
    std::string category;
    // Every other attribute of the node, written back after the known ones in name order.
    std::map<std::string, std::string> attributes;
};

class KvKeyBinder {
public:
    // False, with the items unchanged, when the file cannot be read or parsed, has no root
    // "KelvoraKeyBindings", or the root has no non-empty "version".
    bool loadXML(const QString& path);
    bool loadXML(const char* buffer, size_t length);
    bool loadXMLImpl(const pugi::xml_document& document);
    // False when the document cannot be built or the file cannot be written.
    bool saveXML(const QString& path) const;
    // Takes the keys of other into this binder's structure (order, categories, new and
    // obsolete items, attributes); other is not changed. Logs what it drops and appends.
    bool Merge(const KvKeyBinder& other);

    int GetItemCount() const { return static_cast<int>(items.size()); }
    // Valid until the item list changes; index within 0 to count - 1.
    KvKeyBinderItem* GetItem(int index) { return &items[static_cast<size_t>(index)]; }
    const KvKeyBinderItem* GetItem(int index) const { return &items[static_cast<size_t>(index)]; }

    std::string version;
    std::string platform;
    std::map<std::string, std::string> rootAttributes;
    std::vector<KvKeyBinderItem> items;
};

} // namespace dnlib
