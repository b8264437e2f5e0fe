/*
 * Finds out which version is on offer and whether it is newer than the installed one.
 * ReadUpdateInfo takes the XML from the local file if that exists, otherwise from the given
 * address, and readDocument copies the elements into an UpdateData. NeedUpdate then compares those
 * numbers with the ones GetModuleVersion reads from Info.plist. The local path is built from
 * g_settingData, so the settings have to be loaded first.
 */
#include "updateinfo.h"

#include "dnmessage.h"
#include "dnnetwork.h"
#include "dnstrings.h"
#include "settingfile.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

bool g_localUpdateCheck = false;

namespace UpdateInfo {
namespace {
struct Field {
    const char* name;
    QString UpdateData::*field;
    UpdateInfoReadErrorCode emptyCode;
};

const Field kFields[] = {
    {"ID", &UpdateData::ID, EmptyID},
    {"VersionMajor", &UpdateData::VersionMajor, EmptyVersionMajor},
    {"VersionMinor", &UpdateData::VersionMinor, EmptyVersionMinor},
    {"VersionBuild", &UpdateData::VersionBuild, EmptyVersionBuild},
    {"VersionString", &UpdateData::VersionString, EmptyVersionString},
    {"FileURL", &UpdateData::FileURL, EmptyFileURL},
    {"FileName", &UpdateData::FileName, EmptyFileName},
    {"FileMD5", &UpdateData::FileMD5, EmptyFileMD5},
    {"Date", &UpdateData::Date, EmptyDate},
    {"Description", &UpdateData::Description, EmptyDescription},
};

// Matched as an exact string, so a style element that differs by one space stays in the
// description.
const QString kHiddenButtonStyle =
    QStringLiteral("<style title=\"v861fix\">button{display:none;}</style>");

UpdateInfoReadErrorCode readDocument(UpdateData& data, const QDomDocument& doc)
{
    const QDomNodeList bases = doc.elementsByTagName(QStringLiteral("UpdateInfoBase"));
    // A document without UpdateInfoBase still counts as a success and leaves data as the caller
    // passed it.
    if (bases.isEmpty())
        return Success;
    // The record is the first child of the first UpdateInfoBase, whatever it is called; the named
    // fields sit one level below it.
    const QDomNode record = bases.item(0).firstChild();
    for (QDomNode child = record.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName();
        if (name == QLatin1String("#comment"))
            continue;
        for (const Field& f : kFields) {
            if (name != QLatin1String(f.name))
                continue;
            const QString value = child.lastChild().nodeValue();
            if (value.isEmpty())
                return f.emptyCode;
            data.*f.field = value;
            // The empty test has run before the removal, so a description made up of nothing but
            // this style passes and ends up empty.
            if (f.field == &UpdateData::Description)
                data.Description.remove(kHiddenButtonStyle);
        }
    }
    return Success;
}

// Text that is not a whole decimal number, or does not fit an int, counts as 0: "12" gives 12,
// "3b" gives 0.
int toInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

// Shows the text in a warning box and returns false, so a caller can report and leave in one
// statement.
bool fail(const QString& text)
{
    DnShowMessage(QMessageBox::Warning, QStringLiteral("Brixol Update"), text, nullptr);
    return false;
}
} // namespace

QString LocalUpdateFilePath()
{
    return g_settingData.dataLocation + QLatin1Char('/') + g_settingData.DataPath +
           QStringLiteral("/dnupdate.updatecheck.xml");
}

QString InfoPlistPath()
{
    return QFileInfo(DnBaseFolder() + QStringLiteral("/Info.plist")).absoluteFilePath();
}

UpdateInfoReadErrorCode ReadUpdateInfo(UpdateData& data, QString url)
{
    const QString local = LocalUpdateFilePath();
    QDomDocument doc;
    // An existing local file takes precedence and url is then not used; if it cannot be opened or
    // parsed the result is NotReadable, with no fallback to the network.
    if (QFileInfo::exists(local)) {
        QFile file(local);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || !doc.setContent(&file))
            return NotReadable;
        // Raised once the file has been parsed; nothing in this function lowers it again.
        g_localUpdateCheck = true;
    } else {
        QByteArray body;
        if (const int rc = DnNetwork::FetchFeed(url, body, Success); rc != Success)
            return UpdateInfoReadErrorCode(rc);
        if (!doc.setContent(body))
            return NotReadable;
    }
    return readDocument(data, doc);
}

UpdateInfoReadErrorCode NetworkError(QNetworkReply::NetworkError error)
{
    return UpdateInfoReadErrorCode(DnNetwork::MapNetworkError(error, NetworkBase));
}

QString GetErrorMessage(UpdateInfoReadErrorCode code)
{
    const char* key = "UpdateInfo_UnknowMessage";
    // The bounds are inclusive: 40001 to 40004 concern the address, 40005 to 40109 the content,
    // and 40200 to 40233 the network. Anything else, Success included, keeps the unknown text.
    if (code >= EmptyURL && code <= HostName)
        key = "UpdateInfo_CouldNotGetCorrectURL";
    else if (code >= NotReadable && code <= EmptyDescription)
        key = "UpdateInfo_CouldNotGetUpdateInfo";
    else if (code >= NetworkBase && code <= NetworkBase + 33)
        key = "UpdateInfo_NetworkError";
    return DnCodeMessage(key, code);
}

bool NeedUpdate(UpdateData& data)
{
    int major = 0, minor = 0, build = 0;
    // Without a readable installed version no update is reported; GetModuleVersion has already
    // shown the reason.
    if (!GetModuleVersion(g_settingData.ComponentModule, major, minor, build))
        return false;
    const int offer[3] = {toInt(data.VersionMajor), toInt(data.VersionMinor),
                          toInt(data.VersionBuild)};
    const int installed[3] = {major, minor, build};
    // The first differing number decides: an offer of 8.7.0 against 8.6.9 is newer because 7
    // exceeds 6, and the build is not looked at. Equal versions need no update.
    for (int i = 0; i < 3; ++i)
        if (offer[i] != installed[i])
            return offer[i] > installed[i];
    return false;
}

// The module name is ignored, as the version comes from the property list. The three outputs are
// written only when the function returns true, and each failure shows a numbered message.
bool GetModuleVersion(const QString& /*module*/, int& major, int& minor, int& build)
{
    const QString path = InfoPlistPath();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("gmv erro code: 001 %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("gmv erro code: 002\nOpen failed: %1").arg(path));
    QDomDocument doc;
    (void)doc.setContent(&file);
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("plist"))
        return fail(QStringLiteral("gmv erro code: 003"));
    const QDomNode dict = root.firstChild();
    if (!dict.isElement() || dict.nodeName() != QLatin1String("dict"))
        return fail(QStringLiteral("gmv erro code: 004"));
    const QDomNodeList children = dict.childNodes();
    // Keys and values alternate in a property list's dict, so the loop steps by two and needs an
    // even count. Comments are child nodes too: a single one among the pairs makes the count odd
    // and ends here.
    if (children.size() % 2 != 0)
        return fail(QStringLiteral("gmv erro code: 005"));
    QString version;
    for (int i = 0; i + 1 < children.size(); i += 2) {
        const QDomNode key = children.item(i);
        const QDomNode value = children.item(i + 1);
        if (key.isElement() && key.nodeName() == QLatin1String("key") &&
            key.toElement().text() == QLatin1String("CFBundleVersion") && value.isElement() &&
            value.nodeName() == QLatin1String("string")) {
            version = value.toElement().text();
            break;
        }
    }
    if (version.isEmpty())
        return fail(QStringLiteral("gmv erro code: 006"));
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return fail(QStringLiteral("gmv erro code: 007"));
    major = toInt(parts[0]);
    minor = toInt(parts[1]);
    build = toInt(parts[2]);
    return true;
}
} // namespace UpdateInfo
