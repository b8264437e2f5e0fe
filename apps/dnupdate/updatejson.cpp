/*
 * Keeps the updater's state in setting.json. ReadJson starts from the defaults, overlays what the
 * file holds, and calls CreateJsonFile to write those defaults when there is no file yet. The read
 * helpers tolerate bad entries one by one, so a damaged value does not stop the others from
 * loading. CreateJsonFile rewrites the whole file from the record, so keys it does not know are
 * dropped.
 */
#include "updatejson.h"

#include "dnstrings.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace DnUpdateJson {
namespace {
QString statePath(const QString& folder) { return folder + QStringLiteral("/setting.json"); }

// A missing key keeps the current value, but a key of another type gives false and not the
// default: "AutoCheckUpdate": 1 reads as false.
bool readBool(const QJsonObject& o, const char* key, bool current)
{
    if (!o.contains(QLatin1String(key)))
        return current;
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : false;
}

int32_t readInt(const QJsonObject& o, const char* key, int32_t current)
{
    if (!o.contains(QLatin1String(key)))
        return current;
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // Fractions and numbers outside the 32-bit range become 0, so 2.5 and 3000000000 both do. The
    // range test must precede the cast, which is undefined for a double that does not fit.
    if (d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(d);
}

QString readString(const QJsonObject& o, const char* key, const QString& current)
{
    if (!o.contains(QLatin1String(key)))
        return current;
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}
} // namespace

DnUpdateJsonErrorCode ReadJson(DNJsonDatas& datas, QString folder)
{
    // Resetting first means that values from an earlier read cannot survive in fields the file
    // lacks.
    datas = DNJsonDatas();
    QFile file(statePath(folder));
    if (!file.exists())
        return CreateJsonFile(datas, folder);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;
    const QByteArray text = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Text that is not a JSON object is not reported: the caller gets Success with the defaults,
    // and the file stays as it is.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Success;
    const QJsonObject o = doc.object();
    datas.AutoCheckUpdate = readBool(o, "AutoCheckUpdate", datas.AutoCheckUpdate);
    datas.ShowOnNewInformation = readBool(o, "ShowOnNewInformation", datas.ShowOnNewInformation);
    datas.ShowOption = readInt(o, "ShowOption", datas.ShowOption);
    datas.ShowHello = readInt(o, "ShowHello", datas.ShowHello);
    datas.LastExecDate = readString(o, "LastExecDate", datas.LastExecDate);
    datas.LastRSSItemDate = readString(o, "LastRSSItemDate", datas.LastRSSItemDate);
    return Success;
}

DnUpdateJsonErrorCode CreateJsonFile(DNJsonDatas& datas, QString folder)
{
    QJsonObject o;
    o.insert(QStringLiteral("AutoCheckUpdate"), datas.AutoCheckUpdate);
    o.insert(QStringLiteral("ShowOnNewInformation"), datas.ShowOnNewInformation);
    o.insert(QStringLiteral("ShowOption"), datas.ShowOption);
    o.insert(QStringLiteral("ShowHello"), datas.ShowHello);
    o.insert(QStringLiteral("LastExecDate"), datas.LastExecDate);
    o.insert(QStringLiteral("LastRSSItemDate"), datas.LastRSSItemDate);
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Indented);

    // The folder and the file hold what the user chose: private to them.
    QDir dir;
    // mkpath also succeeds when the folder already exists, so this is no obstacle to saving again.
    if (!dir.mkpath(folder))
        return CannotCreate;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    QFile file(statePath(folder));
    // Asked before opening, because opening for writing creates the file; the answer tells a
    // failed creation from an existing file that cannot be opened.
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return existed ? CannotOpen : CannotCreate;
    // Access is narrowed while the file is still empty, before any of the text is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool written = file.write(text) == text.size();
    file.close();
    // Buffered text may reach the file only at close, so the error is checked after it, along with
    // the byte count.
    if (!written || file.error() != QFileDevice::NoError)
        return CannotWrite;
    return Success;
}

QString GetErrorMessage(DnUpdateJsonErrorCode code)
{
    const char* key = "DnUpdateJson_UnknowMessage";
    switch (code) {
    case CannotOpen: key = "UnableToOpenConfigFile"; break;
    case CannotCreate: key = "CouldNotBeGeneratedConfigFile"; break;
    case CannotWrite: key = "CouldNotWriteToConfigFile"; break;
    default: break;
    }
    return DnCodeMessage(key, code);
}
} // namespace DnUpdateJson
