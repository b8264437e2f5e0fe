/*
 * Reads a shader information file into a KvShaderInfoFile. The bytes go through KvParamParser into
 * a table, from which the required entries are taken first and the numbered parameter and map
 * entries after them. Display names prefer the key of the current language, and source paths are
 * resolved against the file's folder. Parameter ranges are put in order before they are stored.
 */
#include "playback/shader/shaderinfo.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/values/enumnames.h"
#include "model/options/option.h"
#include "playback/shader/paramparser.h"

#include <QFile>

#include <algorithm>

namespace {
// Gives "-" and the language's name, so with "ja" the key "p1name" is first sought as "p1name-ja".
// English stands in while there is no option object.
QString languageSuffix()
{
    const KvOption* option = KvOption::getInstance();
    const KvLanguage language = option ? option->language : KvLanguage::en;
    return QStringLiteral("-") + QString::fromStdString(KvToString(language));
}

// The plain key's value, replaced by the localised key's when that is not empty.
QString localised(const KvParamParser& p, const QString& key, const QString& suffix)
{
    const QString local = p.get(key + suffix);
    return local.isEmpty() ? p.get(key) : local;
}

// A missing key, "0" and "false" in any case mean off; every other text means on, even "no".
bool flag(const KvParamParser& p, const QString& key)
{
    const QString text = p.get(key).trimmed().toLower();
    return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("false"));
}

// Leaves value as it was when the key is missing or its text is not a number, so the defaults of
// KvShaderInfo survive.
void number(const KvParamParser& p, const QString& key, float& value)
{
    const QString text = p.get(key).trimmed().toLower();
    bool ok = false;
    const float read = text.toFloat(&ok);
    if (ok)
        value = read;
}

QString resolve(const std::string& folder, const QString& path)
{
    return QString::fromStdString(KvPath::combine(folder, path.toStdString()));
}
} // namespace

bool KvShaderInfoFile::read(const QString& path)
{
    QFile file(path);
    if (!KvFile::openRegularFile(file))
        return false;
    QByteArray bytes = file.readAll();
    // The text ends at the first NUL; anything after it is ignored.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    KvParamParser p;
    p.add(bytes.constData(), static_cast<size_t>(bytes.size()));

    const QString suffix = languageSuffix();
    id = p.get(QStringLiteral("id"));
    name = localised(p, QStringLiteral("name"), suffix);
    const QString vs = p.get(QStringLiteral("vs"));
    const QString fs = p.get(QStringLiteral("fs"));
    // The id and name members are already assigned here, so after a false return the struct can be
    // partly filled.
    if (id.isEmpty() || name.isEmpty() || vs.isEmpty() || fs.isEmpty())
        return false;

    const std::string folder = KvPath::getDirectory(path.toStdString());
    vertexSource = resolve(folder, vs);
    fragmentSource = resolve(folder, fs);

    info = KvShaderInfo();
    for (int n = 1; n <= KvShaderInfo::kParams; ++n) {
        const QString key = QStringLiteral("p%1").arg(n);
        const int i = n - 1;
        info.paramEnable[i] = flag(p, key + QStringLiteral("enable"));
        info.paramName[i] = localised(p, key + QStringLiteral("name"), suffix).toStdString();
        number(p, key + QStringLiteral("min"), info.paramMin[i]);
        number(p, key + QStringLiteral("max"), info.paramMax[i]);
        number(p, key + QStringLiteral("def"), info.paramDefault[i]);
        // std::clamp needs min <= max, so the range is mended first. With only "p1min: 5" given,
        // the maximum rises from 1 to 5 and the default from 0 to 5.
        if (info.paramMax[i] < info.paramMin[i])
            info.paramMax[i] = info.paramMin[i];
        info.paramDefault[i] = std::clamp(info.paramDefault[i], info.paramMin[i], info.paramMax[i]);
    }
    for (int n = 1; n <= KvShaderInfo::kMaps; ++n) {
        const QString key = QStringLiteral("m%1").arg(n);
        info.mapEnable[n - 1] = flag(p, key + QStringLiteral("enable"));
        info.mapName[n - 1] = localised(p, key + QStringLiteral("name"), suffix).toStdString();
    }
    return true;
}
