#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/textidtables.h"

#include <QDebug>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace qtliblayer {
namespace {

// A command row "X@Mac" gives the text of X on macOS. Elsewhere the plain row holds, so the
// platform rows are only found by their own ids.
#if defined(Q_OS_MACOS)
constexpr const char* kPlatformSuffix = "@Mac";
#else
constexpr const char* kPlatformSuffix = nullptr;
#endif

// Built once on first use and never changed afterwards, so lookups from any thread (the
// project loader's worker) only read them.
struct IdMaps {
    std::map<std::string, const char*> commands;
    std::map<std::string, const char*> texts;

    IdMaps()
    {
        for (int i = 0; i < kCommandIdCount; ++i) {
            const std::string id = kCommandIdTable[i].id;
            std::string key = id;
            if (kPlatformSuffix) {
                const size_t at = id.find(kPlatformSuffix);
                if (at != std::string::npos && at > 0)
                    key = id.substr(0, at);
            }
            commands[key] = kCommandIdTable[i].id; // a later row of the same key wins
        }
        for (int i = 0; i < kTextIdCount; ++i)
            texts.emplace(kTextIdTable[i].id, kTextIdTable[i].id);
    }
};

const IdMaps& idMaps()
{
    static const IdMaps maps;
    return maps;
}

// Unknown ids already reported, so each is reported once.
std::mutex g_reportedMutex;
std::set<std::string>& reported()
{
    static std::set<std::string> ids;
    return ids;
}

void reportUnknown(const char* kind, const std::string& id)
{
    {
        std::lock_guard<std::mutex> lock(g_reportedMutex);
        if (!reported().insert(std::string(kind) + '\n' + id).second)
            return;
    }
    qDebug().noquote() << QStringLiteral("undefined string : %1 string %2")
                              .arg(QLatin1String(kind), QString::fromStdString(id));
}

} // namespace

const char* qtlStringResource::commandKey(const std::string& id)
{
    const auto& commands = idMaps().commands;
    const auto it = commands.find(id);
    return it == commands.end() ? nullptr : it->second;
}

bool qtlStringResource::isTextId(const std::string& id)
{
    return idMaps().texts.count(id) != 0;
}

QString qtlStringResource::getCommandString(const std::string& id)
{
    const char* key = commandKey(id);
    if (!key) {
        reportUnknown("commands", id);
        return QString();
    }
    return getTextsString("Commands", key);
}

QString qtlStringResource::getTextsString(const std::string& id)
{
    if (!isTextId(id)) {
        reportUnknown("texts", id);
        return QString();
    }
    return getTextsString("UI", id);
}

} // namespace qtliblayer
