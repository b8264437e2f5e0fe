#include "app/profile/userprofile.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/text/finitejson.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QJsonDocument>
#include <QSaveFile>

#include <limits>
#include <stdexcept>
#include <utility>

namespace pjson {
namespace {

const char* const kReadMismatch = "is<object>()";
const char* const kWriteMismatch =
    "\"type mismatch! call is<type>() before get<type>()\" && is<object>()";

const picojson::object* readable(const pjson& object)
{
    if (object.is<picojson::null>())
        return nullptr;
    if (!object.is<picojson::object>())
        throw std::runtime_error(kReadMismatch);
    return &object.get<picojson::object>();
}

picojson::object& writable(pjson& object)
{
    if (!object.is<picojson::object>())
        throw std::runtime_error(kWriteMismatch);
    return object.get<picojson::object>();
}

const pjson* member(const pjson& object, const std::string& key)
{
    const picojson::object* members = readable(object);
    if (!members)
        return nullptr;
    const auto it = members->find(key);
    return it == members->end() ? nullptr : &it->second;
}

} // namespace

pjson getOrAddChild(pjson& object, const std::string& key)
{
    if (!object.is<picojson::object>())
        throw std::runtime_error(kReadMismatch);
    picojson::object& members = object.get<picojson::object>();
    const auto it = members.try_emplace(key, picojson::object()).first;
    return it->second.is<picojson::object>() ? it->second : pjson(picojson::object());
}

pjson getChild(const pjson& object, const std::string& key)
{
    const pjson* value = member(object, key);
    return value && value->is<picojson::object>() ? *value : pjson(picojson::object());
}

std::string getChildString(const pjson& object, const std::string& key, const std::string& fallback)
{
    const pjson* value = member(object, key);
    return value && value->is<std::string>() ? value->get<std::string>() : fallback;
}

int getChildInt(const pjson& object, const std::string& key, int fallback)
{
    const pjson* value = member(object, key);
    if (!value || !value->is<double>())
        return fallback;
    // A number past int's range reads as the nearest int, not as whatever the cast makes.
    const double number = value->get<double>();
    if (number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

void setChild(pjson& object, const std::string& key, const pjson& value)
{
    writable(object)[key] = value;
}

void setChildString(pjson& object, const std::string& key, const std::string& text)
{
    writable(object)[key] = pjson(text);
}

void setChildInt(pjson& object, const std::string& key, int number)
{
    writable(object)[key] = pjson(static_cast<double>(number));
}

void setChildBool(pjson& object, const std::string& key, bool flag)
{
    writable(object)[key] = pjson(flag);
}

} // namespace pjson

namespace {

KvRecentFile::MenuHook g_menuHook = nullptr;

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    // A crash or a full disk in the middle never leaves half a profile.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

KvUserProfileImpl::KvUserProfileImpl(std::string path)
    : m_root(picojson::object()), m_path(std::move(path))
{
}

std::string KvUserProfile::filePath()
{
    return qtliblayer::getApplicationDataFolder().toStdString() + "/KvUserProfile.json";
}

KvUserProfileImpl* KvUserProfile::instance()
{
    static KvUserProfileImpl* profile = new KvUserProfileImpl(filePath()); // never deleted
    profile->load();
    return profile;
}

bool KvUserProfileImpl::save()
{
    if (m_parseFailed)
        return false;
    std::string text = m_root.serialize(true);
    if (text.empty() || text.back() != '\n')
        text += '\n';
    // Every start records its boot, mostly changing nothing: the same bytes again would only
    // cost a flush to the disk. Compared with the file as it is now, which another editor may
    // have written since this one read it.
    const QString path = QString::fromStdString(m_path);
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (KvFile::holds(path, bytes))
        return true;
    return writeWhole(path, bytes);
}

bool KvUserProfileImpl::load()
{
    QFile file(QString::fromStdString(m_path));
    // Anything but a plain file (a pipe would block the start) is not read, and not written.
    if (KvFile::exists(m_path) && !KvFile::isRegularFile(m_path)) {
        KvLog(ERR, "The user profile is not a file and is not used: %s", m_path.c_str());
        m_parseFailed = true;
        m_root = pjson::pjson(picojson::object());
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_parseFailed = false; // nothing on disk to keep
        return false;
    }
    const std::string text = file.readAll().toStdString();
    file.close();
    pjson::pjson parsed;
    std::string error;
    KvParseFiniteJson(text, parsed, error);
    if (error.empty() && !parsed.is<picojson::object>())
        error = "not an object";
    m_parseFailed = !error.empty();
    m_root = m_parseFailed ? pjson::pjson(picojson::object()) : parsed;
    if (m_parseFailed) {
        KvLog(ERR, "The user profile cannot be read (%s): %s", error.c_str(), m_path.c_str());
        // Kept for the user under another name; a fresh profile takes its place.
        m_parseFailed = !keepUnreadable_();
    }
    return true;
}

bool KvUserProfileImpl::keepUnreadable_() const
{
    const std::string kept = KvFile::keepAside(m_path);
    if (kept.empty()) {
        KvLog(ERR, "Could not keep the unreadable user profile %s; it is left unchanged.",
              m_path.c_str());
        return false;
    }
    KvLog(WRN, "The unreadable user profile %s was kept as %s.", m_path.c_str(), kept.c_str());
    return true;
}

QJsonValue KvFindJsonValue(QJsonObject& object, QString path)
{
    const QStringList names = path.split(QLatin1Char('_'));
    if (names.size() > 8)
        return QJsonValue(QJsonValue::Undefined);
    QJsonValue result(QJsonValue::Null);
    QJsonObject current = object;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QJsonArray array = current.value(names[i]).toArray();
        // Each element passed over is the current object too: a name no element has
        // leaves the last one current and the result undefined.
        for (const QJsonValue& element : array) {
            current = element.toObject();
            result = current.value(names[i + 1]);
            if (current.contains(names[i + 1]))
                break;
        }
    }
    return result;
}

void KvRecentFile::updateRecentFiles(QString path)
{
    path = QString::fromStdString(KvPath::yenToSlash(path.toStdString()));
    const QString file = QString::fromStdString(KvUserProfile::filePath());
    QByteArray text;
    bool unreadable = false;
    if (KvFile::exists(file.toStdString()) && !KvFile::isRegularFile(file.toStdString())) {
        unreadable = true;
    } else {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            text = in.readAll();
    }
    QJsonObject root;
    if (!text.isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        unreadable = error.error != QJsonParseError::NoError || !document.isObject();
        root = document.object();
    }
    const QJsonValue before = root.value(QStringLiteral("RecentProjects"));
    QJsonArray list = before.toArray();
    fixMulti(list);
    if (!path.isEmpty())
        fixOrder(list, path);
    fixExist(list);
    fixLimit(list);
    updateMenuItem(list);
    // A profile that does not parse is the user's to repair: writing it back would lose it.
    if (unreadable)
        return;
    // The list every start checks is most often the one on disk: rewriting it would make the
    // start wait for the disk for nothing.
    if (!text.isEmpty() && before == QJsonValue(list))
        return;
    root.insert(QStringLiteral("RecentProjects"), list);
    writeWhole(file, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void KvRecentFile::fixMulti(QJsonArray& list)
{
    QJsonArray kept;
    QSet<QString> seen;
    for (const QJsonValue& entry : list) {
        const QString path = QString::fromStdString(KvPath::yenToSlash(entry.toString().toStdString()));
        if (seen.contains(path))
            continue;
        seen.insert(path);
        kept.append(path);
    }
    list = kept;
}

void KvRecentFile::fixOrder(QJsonArray& list, const QString& path)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).toString() == path) {
            list.removeAt(i);
            break;
        }
    }
    list.prepend(path);
}

void KvRecentFile::fixExist(QJsonArray& list)
{
    QJsonArray kept;
    // Only a readable plain file is a project to offer; opening a pipe would block.
    for (const QJsonValue& entry : list) {
        const QFileInfo info(entry.toString());
        if (info.isFile() && info.isReadable())
            kept.append(entry);
    }
    list = kept;
}

void KvRecentFile::fixLimit(QJsonArray& list)
{
    while (list.size() > maxEntries)
        list.removeLast();
}

QString KvRecentFile::menuLabel(int index, const QString& path)
{
    return QStringLiteral("(&%1) ").arg((index + 1) % 10) + path;
}

KvRecentFile::MenuHook KvRecentFile::setMenuHook(MenuHook hook) { return std::exchange(g_menuHook, hook); }

void KvRecentFile::updateMenuItem(QJsonArray& list)
{
    std::vector<std::pair<QString, QString>> entries;
    for (qsizetype i = 0; i < list.size() && i < maxEntries; ++i) {
        const QString path = list.at(i).toString();
        entries.emplace_back(menuLabel(static_cast<int>(i), path), path);
    }
    if (g_menuHook)
        g_menuHook(entries);
}
