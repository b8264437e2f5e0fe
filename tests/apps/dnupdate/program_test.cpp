#include "dnmessage.h"
#include "dnupdatetestsupport.h"
#include "settingfile.h"
#include "updateinfo.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>

using namespace dntest;

namespace {
// A copy of the built updater in an install tree of its own, its settings file aimed at the
// test server and an installed version of 7.1.0.
QString install(const HttpsServer& server, const QString& dataName)
{
    const QString folder = tempDir("tree") + "/libexec/kelvora7";
    QDir().mkpath(folder);
    const QString program = folder + "/dnupdate";
    QFile::copy(QStringLiteral(DNUPDATE_EXE), program);
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(folder + "/dnupdate.xml",
              QStringLiteral("<?xml version=\"1.0\"?><DornfeldUpdate><VersionInfoURL>%1</VersionInfoURL>"
                             "<RSSURL>%2</RSSURL><DataPath>%3</DataPath><HomePage>https://home.test/</HomePage>"
                             "<UpdateHost>127.0.0.1</UpdateHost><CAFile>%4</CAFile></DornfeldUpdate>")
                  .arg(server.url("/check.xml"), server.url("/news.xml"), dataName, fixture("server.pem"))
                  .toUtf8());
    writeFile(folder + "/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleVersion</key>"
                                      "<string>7.1.0</string></dict></plist>");
    writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + dataName + "/setting.json",
              "{\"ShowHello\":1,\"ShowOption\":1,\"LastExecDate\":\"" +
                  QDateTime::currentDateTimeUtc().date().toString("yyyy/MM/dd").toUtf8() + "\"}");
    return program;
}

QString socketPath(const QString& program)
{
    return QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/dnu_qtsv_" +
           QString::fromLatin1(QCryptographicHash::hash(program.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Whether an updater answers under the name of program within ms, as a second start asks.
bool answers(const QString& program, int ms)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(program));
    if (!socket.waitForConnected(ms))
        return false;
    socket.write("Boot");
    return socket.waitForBytesWritten(ms) && socket.waitForReadyRead(ms) && socket.readAll() == "OK";
}

// Waits until the updater of program answers quickly: while its first pages load under the
// sanitizers its GUI thread can be busy for longer than a second start waits.
bool waitUntilServing(const QString& program, QProcess& process)
{
    QDeadlineTimer deadline(90000);
    int quick = 0;
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        quick = answers(program, 100) ? quick + 1 : 0;
        if (quick == 5)
            return true;
        process.waitForFinished(200);
    }
    ADD_FAILURE() << "not serving; exit " << process.exitCode() << ": "
                  << process.readAllStandardError().right(2000).toStdString();
    return false;
}

// Runs program with arguments to its end; the exit code, or -1 when it did not end in time.
int runToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished(10000);
}
} // namespace

TEST(DnUpdateProgram, AnAutomaticStartOnTheSameDayEndsWithoutRequests)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    const QString program = install(server, "Kv/Program same day");
    EXPECT_EQ(runToEnd(program, {"-autocheck", "-silentcheck"}), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(DnUpdateProgram, OneUpdaterRunsPerInstalledCopy)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.xml", "", "{\"status\": 404}");
    const QString program = install(server, "Kv/Program single");

    QProcess first;
    first.start(program, {});
    ASSERT_TRUE(waitUntilServing(program, first));
    // A second start by the same path ends at once and leaves the first running.
    EXPECT_EQ(runToEnd(program, {}), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Killed without closing, the first leaves its name behind; the next start takes it over.
    first.kill();
    first.waitForFinished(10000);
    EXPECT_TRUE(QFile::exists(socketPath(program)));
    QProcess next;
    next.start(program, {});
    EXPECT_TRUE(waitUntilServing(program, next));
    EXPECT_EQ(runToEnd(program, {"-autocheck"}), 0);

    // A copy at another path is another updater.
    const QString other = install(server, "Kv/Program other");
    QProcess another;
    another.start(other, {});
    EXPECT_TRUE(waitUntilServing(other, another));
    EXPECT_EQ(next.state(), QProcess::Running);
    stop(another);
    stop(next);
}

TEST(DnUpdateProgram, TheBuiltTreeHoldsTheSettingsAndTheEditorsVersion)
{
    const QString folder = QFileInfo(QStringLiteral(DNUPDATE_EXE)).absolutePath();
    EXPECT_TRUE(folder.endsWith("/libexec/kelvora7"));
    DnSetBaseFolder(folder);
    int major = -1, minor = -1, build = -1;
    EXPECT_TRUE(UpdateInfo::GetModuleVersion("Kelvora7", major, minor, build));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build), QStringLiteral(DNUPDATE_PROJECT_VERSION));
    g_settingData = SettingData();
    EXPECT_EQ(SettingFile::ReadSettingFile(folder + "/dnupdate.xml"), 20000);
    DnSetBaseFolder(QString());
}
