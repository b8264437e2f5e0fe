#pragma once
// The main window's bookmark bar as a project keeps it: entries in bar order, each a
// bookmark (its link as URL text) or a folder holding bookmarks.

#include <list>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;
class KvBookmarkSettings;

// The bar is the list itself. Reading appends to what it holds.
class KvBookmarkBarSettings : public std::list<KvBookmarkSettings> {
public:
    // One "list" element with a "value" child per entry; both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvBookmarkBarSettings&) const = default;
};

class KvBookmarkSettings {
public:
    KvBookmarkSettings() = default;

    // "fold", "title", "hint", "icon", "link", then "folds" holding the folder's entries
    // (written empty for a plain bookmark); both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvBookmarkSettings&) const = default;

    bool fold = false;
    std::string title;
    std::string hint;
    // A name in the icon catalogue; empty: no icon.
    std::string icon;
    // Empty for a folder.
    std::string link;
    // Empty for a bookmark.
    KvBookmarkBarSettings folds;
};
