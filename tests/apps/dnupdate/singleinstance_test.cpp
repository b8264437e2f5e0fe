/*
 * Checks how the updater keeps to one running instance. A name made from the program path becomes
 * a local socket in XDG_RUNTIME_DIR, a probe asks whoever listens there, and the service answers
 * "OK". The second test is one sequence: DnSetSingleInstanceName sets the name that the following
 * probe and service calls use, so each step has to set it first.
 */
#include "dnupdatetestsupport.h"
#include "singleinstance.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

using namespace dntest;

TEST(DnUpdateSingleInstance, TheNameComesFromTheProgramPath)
{
    EXPECT_EQ(DnSingleInstanceName("/opt/kelvora7/libexec/kelvora7/dnupdate"),
              "dnu_qtsv_" + QCryptographicHash::hash("/opt/kelvora7/libexec/kelvora7/dnupdate",
                                                     QCryptographicHash::Md5).toHex());
    // An empty path still gives a full name: the 9 characters of "dnu_qtsv_" and the 32 hex digits
    // of an MD5.
    EXPECT_EQ(DnSingleInstanceName("").size(), 9 + 32);
    // The path is hashed as it is written, so two spellings of one program give two names.
    EXPECT_NE(DnSingleInstanceName("./dnupdate"), DnSingleInstanceName("dnupdate"));
}

TEST(DnUpdateSingleInstance, TheServiceAnswersOKAndAStrangerIsHeard)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // Nobody listens: no answer.
    DnSetSingleInstanceName(QStringLiteral("dnu_qtsv_test_nobody"));
    QString reply = QStringLiteral("unchanged");
    EXPECT_FALSE(PreventMultiBootReadData("Boot", reply));
    EXPECT_EQ(reply, "unchanged");

    // Another program under the name answers something else: that answer comes back.
    const QString strangerPath = runtime + "/dnu_qtsv_test_stranger";
    QProcess stranger;
    stranger.start("python3", {"-c", "import socket,sys,time\n"
                                     "s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1)\n"
                                     "print('ready', flush=True)\n"
                                     "c,_=s.accept(); c.recv(100); c.sendall(b'Nope'); time.sleep(5)\n",
                               strangerPath});
    // The script prints "ready" after bind and listen, so the probe cannot come too early.
    ASSERT_TRUE(stranger.waitForReadyRead(10000));
    DnSetSingleInstanceName(QStringLiteral("dnu_qtsv_test_stranger"));
    // True means that somebody answered, not that the answer was "OK"; the text has to be compared
    // as well.
    EXPECT_TRUE(PreventMultiBootReadData("Boot", reply));
    EXPECT_EQ(reply, "Nope");
    stranger.kill();
    stranger.waitForFinished(5000);

    // The updater's own service: the socket is the user's alone and answers "OK".
    DnSetSingleInstanceName(QStringLiteral("dnu_qtsv_test_own"));
    ASSERT_TRUE(PreventMultiBootStartService());
    const QString path = runtime + "/dnu_qtsv_test_own";
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write("anything");
    EXPECT_TRUE(waitFor([&] { return client.bytesAvailable() > 0; }, 3000));
    EXPECT_EQ(client.readAll(), "OK");
    // A second service under a name that is taken does not listen, and the first goes on.
    EXPECT_FALSE(PreventMultiBootStartService());
    client.write("again");
    EXPECT_TRUE(waitFor([&] { return client.bytesAvailable() > 0; }, 3000));
    EXPECT_EQ(client.readAll(), "OK");

    // A name left behind by a program that ended without closing is taken over.
    QProcess leaver;
    // The script binds and exits without unlinking. Closing a Unix socket leaves its file behind,
    // so the path exists with nobody listening.
    leaver.start("python3", {"-c", "import socket,sys\ns=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])",
                             runtime + "/dnu_qtsv_test_stale"});
    ASSERT_TRUE(leaver.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(runtime + "/dnu_qtsv_test_stale"));
    DnSetSingleInstanceName(QStringLiteral("dnu_qtsv_test_stale"));
    EXPECT_FALSE(PreventMultiBootReadData("Boot", reply));
    // Binding to an existing socket path fails, so the service has to clear the dead file away
    // before it can listen.
    EXPECT_TRUE(PreventMultiBootStartService());
    QLocalSocket late;
    late.connectToServer(runtime + "/dnu_qtsv_test_stale");
    EXPECT_TRUE(late.waitForConnected(1000));
}
