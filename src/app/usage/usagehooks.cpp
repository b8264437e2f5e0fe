#include "app/usage/usagehooks.h"

#include "app/usage/dnlogclient.h"
#include "app/usage/environmentrecord.h"
#include "app/usage/operationrecord.h"
#include "app/usage/usagesettings.h"
#include "foundation/buildversion.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "model/options/option.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_uid;
std::string g_muid;

// Stable for one user on one machine, and says nothing of either.
std::string userIdentifier(const std::string& machine)
{
    const passwd* pw = ::getpwuid(::geteuid());
    const std::string user = pw && pw->pw_name ? pw->pw_name : std::to_string(::geteuid());
    const QByteArray seed = QByteArray::fromStdString("Kelvora7 user " + machine + " " + user);
    return QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().toStdString();
}

} // namespace

void KvLogsenderInit()
{
    const std::string dataFolder = qtliblayer::getApplicationDataFolder().toStdString();
    const std::string spool = KvPath::combine(dataFolder, "Statistics");
    KvLog(INF, "Initializing dnlog...");
    const KvUsageServerSettings server = KvReadUsageServerSettings(dataFolder);
    dnlog::setServerConnection(server.port, server.caFile);
    const std::string sender =
        QDir::cleanPath(QString::fromStdString(KvGetInstalledFilePath("../libexec/kelvora7/dnlogsend")))
            .toStdString();
    const std::string build = std::to_string(KV_BUILD_NUMBER);
    const int result = dnlogInitialize2(sender.c_str(), "Brixol Kelvora", server.host.c_str(), "/v1/logsend/kv7",
                                        server.user.c_str(), server.password.c_str(), server.userAgent.c_str(),
                                        spool.c_str(), "kv7", build.c_str(), 0);
    if (result != 0)
        KvLog(ERR, "  Failed to initialize dnLogInitialize. possibly because dnlogsend could not be started. ret:%d",
              result);
    else
        KvLog(INF, "  Success.");
    dnlogLogBoot("Brixol Kelvora");
    KvLogsenderSettingUpdate();
    g_muid = KvGetMachineUniqueID();
    g_uid = userIdentifier(g_muid);
    const std::string saved = getLogSavePath();
    if (!saved.empty() && !KvPath::exists(saved) && KvPath::createDirectory(saved))
        ::chmod(saved.c_str(), 0700);
}

void KvLogsenderExit()
{
    makeOperationInfoJson();
    KvSendProjectInfoJson();
    dnlogRelease();
    dnlogLogExit();
}

void KvLogsenderEndBySignal()
{
    KvLogsenderExit();
    if (dnlogEndUnusedSender())
        KvLog(INF, "  The log sender was stopped.");
}

void KvLogsenderSettingUpdate() { dnlogDisable(!KvOption::getInstance()->sendUsageStatistics); }

void KvSendEnvironmentLog() { makeEnvironmentInfo(); }

std::string KvUsageRecordTime()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
}

void KvSendUsageRecord(const std::string& category, const picojson::object& members)
{
    if (!KvOption::getInstance()->sendUsageStatistics)
        return;
    picojson::object body;
    body["ID"] = picojson::value(g_uid);
    body[category] = picojson::value(members);
    body["time"] = picojson::value(KvUsageRecordTime());
    dnlogLogAdd(category.c_str(), picojson::value(body).serialize().c_str());
}

std::map<uint64_t, picojson::object>& KvProjectRecordTable()
{
    static std::map<uint64_t, picojson::object> table;
    return table;
}

void KvSendProjectInfoJson()
{
    auto& table = KvProjectRecordTable();
    for (const auto& [hash, project] : table)
        KvSendUsageRecord("project", project);
    table.clear();
}

void KvSendActionLog(const std::string&) {}

std::string getLogSavePath()
{
    char buffer[2048];
    if (!dnlogGetDataPath(buffer, sizeof buffer))
        return {};
    return buffer;
}

const std::string& KvUsageUID() { return g_uid; }

const std::string& KvUsageMUID() { return g_muid; }
