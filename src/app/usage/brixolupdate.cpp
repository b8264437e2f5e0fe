#include "app/usage/brixolupdate.h"

#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/appdatafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

KvBrixolUpdate::KvBrixolUpdate() = default;

KvBrixolUpdate::~KvBrixolUpdate()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString KvBrixolUpdate::updaterPath()
{
    return QDir::cleanPath(QString::fromStdString(KvGetInstalledFilePath("../libexec/kelvora7/dnupdate")));
}

void KvBrixolUpdate::BootBrixolUpdate()
{
    const QString program = updaterPath();
    if (!QFileInfo(program).isExecutable()) {
        KvLog(WRN, "The updater is not installed: " + program.toStdString());
        return;
    }
    start(program, {QStringLiteral("-autocheck"), QStringLiteral("-silentcheck"),
                    QStringLiteral("/json:{}")});
}

bool KvBrixolUpdate::start(const QString& program, const QStringList& arguments)
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process = std::make_unique<QProcess>();
    m_process->start(program, arguments);
    return m_process->waitForStarted(5000);
}

picojson::value KvBrixolUpdate::loadSettingFile()
{
    QFile file(QDir(qtliblayer::getApplicationDataFolder()).filePath(QStringLiteral("Brixol Update/setting.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        KvLog(INF, "Not found Brixol Update setting file.");
        return picojson::value();
    }
    const std::string text = file.readAll().toStdString();
    picojson::value v;
    std::string error;
    picojson::parse(v, text.begin(), text.end(), &error);
    return error.empty() ? v : picojson::value();
}
