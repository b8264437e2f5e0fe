#include "app/usage/brixolupdate.h"

#include "app/usage/usagehooks.h"
#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/buildfacts.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/text/finitejson.h"
#include "foundation/values/enumnames.h"
#include "model/options/option.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The news category of this installation; none is set up.
const char* const kNewsCategory = "unknown";

bool g_started = false;

void endRunning(QProcess* process)
{
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
}

std::string replaced(std::string text, const std::string& from, char to)
{
    for (char& c : text)
        if (from.find(c) != std::string::npos)
            c = to;
    return text;
}

std::string withoutSpaces(const std::string& text)
{
    QString q = QString::fromStdString(text);
    q.remove(QChar(u' '));
    q.remove(QChar(0x3000));
    return q.toStdString();
}

} // namespace

KvBrixolUpdate::KvBrixolUpdate() = default;

KvBrixolUpdate::~KvBrixolUpdate() { EndBrixolUpdate(); }

void KvBrixolUpdate::EndBrixolUpdate() { endRunning(m_process.get()); }

QString KvBrixolUpdate::updaterPath()
{
    return QDir::cleanPath(QString::fromStdString(KvGetInstalledFilePath("../libexec/kelvora7/dnupdate")));
}

std::string KvBrixolUpdate::MakeQueryText(const std::string& osName, const std::string& version, bool beta,
                                          const std::string& language, const std::string& uid,
                                          const std::string& muid)
{
    std::string text = "?platform=mac&os=" + replaced(osName, " .", '_');
    text += "&kv_version=" + replaced(version, ".", '_') + (beta ? "_beta" : "");
    text += "&language=" + language;
    text += "&uid=" + uid;
    text += "&muid=" + muid;
    return withoutSpaces(text);
}

std::string KvBrixolUpdate::MakeQueryText()
{
    return MakeQueryText(KvGetOSName(true), KvGetFileVersionString(true), KvIsReleaseBeta(),
                         KvToString(KvOption::getInstance()->language), KvUsageUID(), KvGetMachineUniqueID());
}

std::string KvBrixolUpdate::CreateJsonText()
{
    const std::string query = MakeQueryText();
    qDebug().noquote() << QString::fromStdString(query);
    auto replacement = [](const char* src, const char* dst) {
        picojson::object o;
        o["src"] = picojson::value(src);
        o["dst"] = picojson::value(dst);
        return picojson::value(o);
    };
    picojson::object json;
    json["ReplaceVersionInfoURL"] =
        picojson::value(picojson::array{replacement("{EDITION}", ""), replacement("{PLATFORM}", ".mac")});
    json["filters"] = picojson::value(picojson::array{picojson::value(kNewsCategory)});
    json["language"] = picojson::value(KvToString(KvOption::getInstance()->language));
    json["query"] = picojson::value(query);
    const std::string text = picojson::value(json).serialize();
    qDebug().noquote() << QString::fromStdString(text);
    return text;
}

void KvBrixolUpdate::BootBrixolUpdate()
{
    CustomExecuteBrixolUpdate({QStringLiteral("-autocheck"), QStringLiteral("-silentcheck"),
                               QStringLiteral("/json:") + QString::fromStdString(CreateJsonText())});
}

void KvBrixolUpdate::OpenExecuteBrixolUpdate()
{
    CustomExecuteBrixolUpdate({QStringLiteral("/json:") + QString::fromStdString(CreateJsonText())});
}

void KvBrixolUpdate::OpenOptionExecuteBrixolUpdate()
{
    CustomExecuteBrixolUpdate(
        {QStringLiteral("-Option"), QStringLiteral("/json:") + QString::fromStdString(CreateJsonText())});
}

bool KvBrixolUpdate::CustomExecuteBrixolUpdate(const QStringList& arguments)
{
    qDebug().noquote() << QString(29, QChar(u'='));
    const QString program = updaterPath();
    qDebug().noquote() << program << QFileInfo(program).absoluteFilePath();
    if (!g_started) {
        g_started = true;
        KvLog(INF, "Boot up brixol update: %s", program.toStdString().c_str());
        KvLog(INF, "  Waiting finish...");
        KvLog(INF, "  Finished.");
    }
    endRunning(m_process.get());
    m_process = std::make_unique<QProcess>();
    // The updater ends with the editor however the editor ends, killed included; its
    // browser's processes follow it.
    const pid_t editor = ::getpid();
    m_process->setChildProcessModifier([editor] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != editor)
            ::_exit(1);
    });
    m_process->start(program, arguments, QIODevice::ReadWrite);
    return m_process->waitForStarted(5000);
}

picojson::value KvBrixolUpdate::loadSettingFile()
{
    const QString path = QDir(qtliblayer::getApplicationDataFolder())
                             .filePath(QStringLiteral("Brixol Update/setting.json"));
    QFile file(path);
    // A FIFO in its place would hold the start up.
    if (!KvFile::openRegularFile(file)) {
        KvLog(INF, "Not found Brixol Update setting file.");
        return picojson::value();
    }
    const std::string text = file.readAll().toStdString();
    picojson::value v;
    std::string error;
    std::vector<std::string> dropped;
    if (!KvParseFiniteJson(text, v, error, &dropped))
        return picojson::value();
    // Such a member reads as missing; the others stand.
    for (const std::string& key : dropped)
        KvLog(WRN, "Ignored \"%s\" in %s: its number is out of range.", key.c_str(),
              path.toStdString().c_str());
    return v;
}
