#pragma once
// The user profile: a small JSON file in the data folder that belongs to the user, shared by
// every running editor of the user and read from disk again whenever it is asked for. Also
// the recent-project list kept in it, and a path lookup on toolkit JSON objects.

#include <picojson.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace pjson {
using pjson = picojson::value;

// A missing key gets an empty object first; a member that is no object reads as one.
pjson getOrAddChild(pjson& object, const std::string& key);
pjson getChild(const pjson& object, const std::string& key);
std::string getChildString(const pjson& object, const std::string& key, const std::string& fallback);
int getChildInt(const pjson& object, const std::string& key, int fallback);
void setChild(pjson& object, const std::string& key, const pjson& value);
void setChildString(pjson& object, const std::string& key, const std::string& text);
void setChildInt(pjson& object, const std::string& key, int number);
void setChildBool(pjson& object, const std::string& key, bool flag);
} // namespace pjson

class KvUserProfile {
public:
    virtual bool save() = 0;
    virtual pjson::pjson& root() = 0;
    virtual bool load() = 0;

    // The profile, read from disk again on every call.
    static class KvUserProfileImpl* instance();
    // data folder + "/KvUserProfile.json".
    static std::string filePath();

protected:
    ~KvUserProfile() = default;
};

class KvUserProfileImpl final : public KvUserProfile {
public:
    explicit KvUserProfileImpl(std::string path);

    // Writes the root in the indented form; false when it cannot be written, and when the file
    // is something other than a plain file.
    bool save() override;
    pjson::pjson& root() override { return m_root; }
    // False when the file cannot be opened (the root stays as it was). A file that does not
    // parse is kept under a dated name and leaves an empty object; saving is blocked only
    // when it could not be kept.
    bool load() override;

    const std::string& path() const { return m_path; }
    bool lastLoadFailedToParse() const { return m_parseFailed; }

private:
    // Renames the file that did not parse to a dated name beside it.
    bool keepUnreadable_() const;

    pjson::pjson m_root;
    std::string m_path;
    bool m_parseFailed = false;
};

// The value at a path of names joined by "_" through arrays of objects; undefined for more
// than 8 names, null when nothing is found.
QJsonValue KvFindJsonValue(QJsonObject& object, QString path);

class KvRecentFile {
public:
    static constexpr int maxEntries = 10;

    // Puts path first in "RecentProjects" (an empty path only cleans the list), rewrites
    // the profile and rebuilds the recent-files menu.
    static void updateRecentFiles(QString path);

    static void fixMulti(QJsonArray& list);
    static void fixOrder(QJsonArray& list, const QString& path);
    static void fixExist(QJsonArray& list);
    static void fixLimit(QJsonArray& list);
    static void updateMenuItem(QJsonArray& list);
    // "(&1) path" to "(&9) path", then "(&0) path", for at most ten entries.
    static QString menuLabel(int index, const QString& path);

    // Refills the recent-files menu with (label, path) entries; nothing while none is set.
    // Returns the previous hook.
    using MenuHook = void (*)(const std::vector<std::pair<QString, QString>>& entries);
    static MenuHook setMenuHook(MenuHook hook);
};
