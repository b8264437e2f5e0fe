/*
 * Loads the updater's XML settings file into the global g_settingData. ReadSettingFile checks the
 * path, parses the document, puts built-in values into part of the settings and then lets
 * readChildren overwrite them from the elements under the first DornfeldUpdate. The defaults have
 * to come before that walk, or they would erase what the file said. A failure midway leaves the
 * fields stored so far in the global.
 */
#include "settingfile.h"

#include "dnstrings.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

SettingData g_settingData;

const char* const kDnDefaultHomePage = "https://www.brixol.example/";
const char* const kDnDefaultUpdateHost = "update.brixol.example";
const char* const kDnDefaultDownloadDomain = ".brixol.example";
const char* const kDnDefaultInstallerTypes = ".deb,.tar.gz,.tar.xz,.zip";

namespace SettingFile {
namespace {
struct Field {
    const char* name;
    QString SettingData::*field;
    SettingErrorCode emptyCode;
};

// Maps element names to the members they fill and to the code returned when the element is there
// but empty. A new setting needs a row here; elements without a row are skipped silently.
const Field kFields[] = {
    {"VersionInfoURL", &SettingData::VersionInfoURL, EmptyVersionInfoURL},
    {"RSSURL", &SettingData::RSSURL, EmptyRSSURL},
    {"DownloadPath", &SettingData::DownloadPath, EmptyDownloadPath},
    {"DataPath", &SettingData::DataPath, NoDataPath},
    {"HomePage", &SettingData::HomePage, NoHomePage},
    {"NoUpdateMessage", &SettingData::NoUpdateMessage, EmptyNoUpdateMessage},
    {"CheckFailMessage", &SettingData::CheckFailMessage, EmptyCheckFailMessage},
    {"IntegrateMode", &SettingData::IntegrateMode, EmptyIntegrateMode},
    {"NoUpdateDescription", &SettingData::NoUpdateDescription, EmptyNoUpdateDescription},
    {"CheckFailDescription", &SettingData::CheckFailDescription, EmptyCheckFailDescription},
    {"UpdaterLoginUser", &SettingData::UpdaterLoginUser, EmptyUpdaterLoginUser},
    {"UpdaterLoginPass", &SettingData::UpdaterLoginPass, EmptyUpdaterLoginPass},
    {"UpdateHost", &SettingData::UpdateHost, EmptyUpdateHost},
    {"DownloadDomain", &SettingData::DownloadDomain, EmptyDownloadDomain},
    {"CAFile", &SettingData::CAFile, EmptyCAFile},
    {"InstallerTypes", &SettingData::InstallerTypes, EmptyInstallerTypes},
};

const Field kComponentFields[] = {
    {"ID", &SettingData::ComponentID, EmptyComponentID},
    {"Name", &SettingData::ComponentName, EmptyComponentName},
    {"Module", &SettingData::ComponentModule, EmptyComponentModule},
};

// Walks the children of parent against fields; Success or the code of the first empty one.
template <size_t N>
SettingErrorCode readChildren(const QDomNode& parent, const Field (&fields)[N], bool withComponent)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName();
        if (name == QLatin1String("#comment"))
            continue;
        if (withComponent && name == QLatin1String("Component")) {
            // The component's children use their own table, so a "Name" counts only inside
            // Component. Passing false ends the descent after this one level.
            const SettingErrorCode rc = readChildren(child, kComponentFields, false);
            if (rc != Success)
                return rc;
            continue;
        }
        for (const Field& f : fields) {
            if (name != QLatin1String(f.name))
                continue;
            QString value = child.lastChild().nodeValue();
            if (value.isEmpty())
                return f.emptyCode;
            // Backslashes in the data path become slashes, so "Maker\Editor" is stored as
            // "Maker/Editor" and can be joined into a path here.
            if (f.field == &SettingData::DataPath)
                value.replace(QLatin1Char('\\'), QLatin1Char('/'));
            g_settingData.*f.field = value;
        }
    }
    return Success;
}
} // namespace

SettingErrorCode ReadSettingFile(QString path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return NotFound;
    // The comparison is case-sensitive and sees just the part after the last dot: "a.b.xml"
    // passes, "a.XML" does not.
    if (info.suffix() != QLatin1String("xml"))
        return BadSuffix;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;
    QDomDocument doc;
    // The explicit conversion is needed where Qt's setContent returns a result object instead of a
    // plain bool.
    const bool parsed = bool(doc.setContent(file.readAll()));
    file.close();
    if (!parsed)
        return NotWellFormed;

    // Clearing DataPath lets the test after the walk detect a file that has none. Fields not reset
    // here, such as RSSURL, keep what an earlier read stored when the file omits them.
    g_settingData.DataPath.clear();
    g_settingData.HomePage = QString::fromLatin1(kDnDefaultHomePage);
    g_settingData.IntegrateMode = QStringLiteral("0");
    g_settingData.UpdateHost = QString::fromLatin1(kDnDefaultUpdateHost);
    g_settingData.DownloadDomain = QString::fromLatin1(kDnDefaultDownloadDomain);
    g_settingData.CAFile.clear();
    g_settingData.InstallerTypes = QString::fromLatin1(kDnDefaultInstallerTypes);

    const QDomNodeList roots = doc.elementsByTagName(QStringLiteral("DornfeldUpdate"));
    if (!roots.isEmpty()) {
        const SettingErrorCode rc = readChildren(roots.item(0), kFields, true);
        if (rc != Success)
            return rc;
    }
    // A document without a DornfeldUpdate element also ends here, because nothing has filled
    // DataPath.
    if (g_settingData.DataPath.isEmpty())
        return NoDataPath;
    // This compares values, so a file that spells out the built-in address gets the same code as
    // one without HomePage. The other settings are already stored by then.
    if (g_settingData.HomePage == QLatin1String(kDnDefaultHomePage))
        return NoHomePage;
    return Success;
}

QString GetErrorMessage(SettingErrorCode code)
{
    const char* key = "SettingFile_UnknowMessage";
    if (code == NotFound || code == BadSuffix)
        key = "NotFoundDefinitionFile";
    else if (code == CannotOpen)
        key = "CouldNotOpenDefinitionFile";
    else if (code >= NotWellFormed && code <= EmptyInstallerTypes)
        key = "CouldNotReadXmlProperly";
    return DnCodeMessage(key, code);
}
} // namespace SettingFile
