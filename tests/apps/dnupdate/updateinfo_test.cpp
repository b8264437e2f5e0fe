/*
 * Runs the updater's feed reader against local HTTPS servers and its version check against a
 * written Info.plist. ReadUpdateInfo prefers a local file; without one it tests the address,
 * fetches it, testing each redirect too, and parses the XML into an UpdateData. NeedUpdate then
 * compares the version fields of such data with the installed CFBundleVersion. 40000 means
 * success, and other codes tell which stage refused. Settings and the base folder are shared by
 * the whole process, so tests set them up before they read.
 */
#include "dnupdatetestsupport.h"
#include "dnmessage.h"
#include "settingfile.h"
#include "updateinfo.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace dntest;

namespace {
// The style element titled "v861fix" is there to be cut out: the expected Description is the text
// before and after it. The XML comment and the Unknown element must be passed over without an
// error.
const QByteArray kFullInfo =
    "<?xml version=\"1.0\"?><UpdateInfoBase><UpdateInfo>"
    "<ID>Kelvora7</ID><VersionMajor>7</VersionMajor><VersionMinor>2</VersionMinor>"
    "<VersionBuild>3</VersionBuild><VersionString>7.2.3</VersionString>"
    "<FileURL>https://dl.brixol.example/kv7.deb</FileURL><FileName>kv7.deb</FileName>"
    "<FileMD5>0123456789ABCDEF0123456789abcdef</FileMD5>"
    "<Date>Wed, 01 May 2024 10:00:00 +0900</Date>"
    "<Description><![CDATA[<p>New</p><style title=\"v861fix\">button{display:none;}</style><i>!</i>]]></Description>"
    "<!-- a comment --><Unknown>u</Unknown>"
    "</UpdateInfo></UpdateInfoBase>";

// An empty version still writes the key with an empty string element, which is a different case
// from a plist without a dict.
QByteArray plist(const QByteArray& version)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>K</string>"
           "<key>CFBundleVersion</key><string>" + version + "</string></dict></plist>";
}
} // namespace

TEST(DnUpdateInfo, ReadsTheServersInformation)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    resetSettings();
    server.serve("/check.xml", kFullInfo);
    UpdateData data;
    ASSERT_EQ(UpdateInfo::ReadUpdateInfo(data, server.url("/check.xml?q=1")), 40000);
    EXPECT_EQ(data.ID, "Kelvora7");
    EXPECT_EQ(data.VersionMajor, "7");
    EXPECT_EQ(data.VersionMinor, "2");
    EXPECT_EQ(data.VersionBuild, "3");
    EXPECT_EQ(data.VersionString, "7.2.3");
    EXPECT_EQ(data.FileURL, "https://dl.brixol.example/kv7.deb");
    EXPECT_EQ(data.FileName, "kv7.deb");
    EXPECT_EQ(data.FileMD5, "0123456789ABCDEF0123456789abcdef");
    EXPECT_EQ(data.Date, "Wed, 01 May 2024 10:00:00 +0900");
    EXPECT_EQ(data.Description, "<p>New</p><i>!</i>");
    EXPECT_FALSE(g_localUpdateCheck);
    EXPECT_EQ(server.requests(), QStringList{"GET /check.xml?q=1"});
}

TEST(DnUpdateInfo, RefusesAddressesAndReportsFailures)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.xml", kFullInfo);
    server.serve("/gone.xml", "", "{\"status\": 404}");
    server.serve("/broken.xml", "<UpdateInfoBase><a>");
    server.serve("/nodate.xml", "<UpdateInfoBase><i><FileURL>https://x.test/f.deb</FileURL><Date></Date>"
                                "<FileMD5>m</FileMD5></i></UpdateInfoBase>");
    server.serve("/comment.xml", "<UpdateInfoBase><!-- first --><i><ID>x</ID></i></UpdateInfoBase>");
    const struct {
        const char* name;
        QString url;
        int code;
    } cases[] = {
        {"empty", QString(), 40001},
        {"host of another length", server.url("/check.xml", "127.0.0.10"), 40003},
        {"host of the same length", server.url("/check.xml", "localhost"), 40004},
        {"not https", server.url("/check.xml").replace("https:", "http:"), 40003},
        {"not found", server.url("/gone.xml"), 40219},
        {"not well-formed", server.url("/broken.xml"), 40005},
        {"empty date", server.url("/nodate.xml"), 40108},
        {"first child a comment", server.url("/comment.xml"), 40000},
        // Without the test server's certificate among the trusted ones the peer is refused.
        {"untrusted peer", server.url("/check.xml"), 40206},
    };
    for (const auto& c : cases) {
        resetSettings();
        // Without the CA file the TLS handshake fails before any HTTP request is sent, so this
        // case is also absent from the server's list below.
        if (c.code == 40206)
            g_settingData.CAFile.clear();
        // A new object for each case, so that an empty field shows that this read did not fill it.
        UpdateData data;
        EXPECT_EQ(UpdateInfo::ReadUpdateInfo(data, c.url), c.code) << c.name;
        // Reading stops at the empty Date. FileURL stands before it in the XML and is already
        // stored, FileMD5 stands after it and is not. After a code other than 40000 the data may
        // therefore be half filled.
        if (c.code == 40108) {
            EXPECT_EQ(data.FileURL, "https://x.test/f.deb");
            EXPECT_EQ(data.FileMD5, "");
        }
        // The root's first child node is taken as the entry, even when it is a comment. The read
        // then succeeds with an empty ID, so 40000 alone does not promise filled fields.
        if (c.code == 40000) {
            EXPECT_EQ(data.ID, "") << c.name;
        }
    }
    // Only the addresses that passed the host test reached the server.
    EXPECT_EQ(server.requests(), (QStringList{"GET /gone.xml", "GET /broken.xml", "GET /nodate.xml",
                                              "GET /comment.xml"}));
    // The number after the colon is the code itself, and the text before it is chosen by the kind
    // of error.
    EXPECT_EQ(UpdateInfo::GetErrorMessage(UpdateInfo::UpdateInfoReadErrorCode(40219)),
              "A network error occured.\nThis program will terminate.:40219");
    EXPECT_EQ(UpdateInfo::GetErrorMessage(UpdateInfo::HostName), "Could not get the correct URL:40004");
}

namespace {
// A feed read from path: its code, its version when read, and the requests it made.
struct FeedCase {
    const char* path;
    int code;
    QStringList requests;
};

// Reads one feed and looks only at the requests added since the call, so that several cases can
// share one server. A refused feed must leave VersionString empty.
void expectFeed(const HttpsServer& server, const FeedCase& c)
{
    resetSettings();
    const int before = int(server.requests().size());
    UpdateData data;
    EXPECT_EQ(UpdateInfo::ReadUpdateInfo(data, server.url(c.path)), c.code) << c.path;
    EXPECT_EQ(data.VersionString, c.code == 40000 ? "7.2.3" : "") << c.path;
    EXPECT_EQ(server.requests().mid(before), c.requests) << c.path;
}
} // namespace

TEST(DnUpdateInfo, EveryRedirectPassesTheHostTest)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.xml", kFullInfo);
    // "localhost" is as long as "127.0.0.1"; "127.0.0.10" is longer. Both reach the server.
    server.serve("/away.xml", "", "{\"redirect\": \"" + server.url("/check.xml", "localhost").toUtf8() + "\"}");
    server.serve("/far.xml", "", "{\"redirect\": \"" + server.url("/check.xml", "localhost.").toUtf8() + "\"}");
    // A relative target is resolved against the feed's own address, so it keeps the host and
    // passes.
    server.serve("/home.xml", "", "{\"redirect\": \"/check.xml\"}");
    // The first hop stays on the host and the second leaves it, which shows that the test is
    // applied at each hop and not just to the first address.
    server.serve("/twice.xml", "", "{\"redirect\": \"" + server.url("/away.xml").toUtf8() + "\"}");
    // The refused target does not appear in the expected requests: a redirect is tested before it
    // is followed, not after the answer has come.
    const FeedCase cases[] = {
        {"/away.xml", 40004, {"GET /away.xml"}},
        {"/far.xml", 40003, {"GET /far.xml"}},
        {"/twice.xml", 40004, {"GET /twice.xml", "GET /away.xml"}},
        {"/home.xml", 40000, {"GET /home.xml", "GET /check.xml"}},
    };
    for (const FeedCase& c : cases)
        expectFeed(server, c);
}

TEST(DnUpdateInfo, ARedirectStaysOnTheFeedsOriginAndAChainOnItIsFollowed)
{
    HttpsServer server;
    HttpsServer otherPort;
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(otherPort.ok());
    server.serve("/check.xml", kFullInfo);
    otherPort.serve("/check.xml", kFullInfo);
    // Same scheme and same host, but another port. That is another origin, so the code is 40004
    // and the second server must not see a request.
    server.serve("/port.xml", "", "{\"redirect\": \"" + otherPort.url("/check.xml").toUtf8() + "\"}");
    server.serve("/one.xml", "", "{\"redirect\": \"" + server.url("/two.xml").toUtf8() + "\"}");
    server.serve("/two.xml", "", "{\"redirect\": \"/three.xml\"}");
    server.serve("/three.xml", "", "{\"redirect\": \"/check.xml\"}");
    server.serve("/loop.xml", "", "{\"redirect\": \"/loop.xml\"}");
    const FeedCase cases[] = {
        {"/port.xml", 40004, {"GET /port.xml"}},
        {"/one.xml", 40000, {"GET /one.xml", "GET /two.xml", "GET /three.xml", "GET /check.xml"}},
    };
    for (const FeedCase& c : cases)
        expectFeed(server, c);
    EXPECT_TRUE(otherPort.requests().isEmpty());
    // A loop ends at the limit of redirects.
    resetSettings();
    const int before = int(server.requests().size());
    UpdateData data;
    EXPECT_EQ(UpdateInfo::ReadUpdateInfo(data, server.url("/loop.xml")),
              UpdateInfo::NetworkError(QNetworkReply::TooManyRedirectsError));
    // The first request comes on top of the redirects that were followed. With Qt's default limit
    // of 50 the server sees 51 requests.
    EXPECT_EQ(int(server.requests().size()) - before, QNetworkRequest().maximumRedirectsAllowed() + 1);
}

TEST(DnUpdateInfo, TheLocalFileReplacesTheNetwork)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.xml", kFullInfo);
    resetSettings();
    // The XML is cut off in the middle. A broken local file ends the read with 40005; there is no
    // fall back to the address, although the server would answer it with a good feed.
    writeFile(UpdateInfo::LocalUpdateFilePath(), "<UpdateInfoBase><i><ID>local");
    UpdateData data;
    EXPECT_EQ(UpdateInfo::ReadUpdateInfo(data, server.url("/check.xml")), 40005);
    EXPECT_FALSE(g_localUpdateCheck);

    writeFile(UpdateInfo::LocalUpdateFilePath(), kFullInfo);
    // An empty address gives 40001 when the network is used. Here it does no harm, because the
    // local file is looked at before the address is tested.
    EXPECT_EQ(UpdateInfo::ReadUpdateInfo(data, QString()), 40000);
    EXPECT_EQ(data.VersionString, "7.2.3");
    EXPECT_TRUE(g_localUpdateCheck);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(DnUpdateInfo, NetworkErrorsMapInTheirOrder)
{
    // The codes are not 40200 plus Qt's own enum value. Qt's numbers jump between groups,
    // ProxyConnectionRefusedError being 101, while the codes run on from 40211 to 40212.
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::ConnectionRefusedError), 40201);
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::InsecureRedirectError), 40211);
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::ProxyConnectionRefusedError), 40212);
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::ContentNotFoundError), 40219);
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::ProtocolUnknownError), 40227);
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::UnknownServerError), 40233);
    // Even NoError gets a code of this range, 40200, which is not the success code 40000.
    EXPECT_EQ(UpdateInfo::NetworkError(QNetworkReply::NoError), 40200);
}

TEST(DnUpdateInfo, ComparesTheOfferWithTheInstalledVersion)
{
    const QString base = tempDir();
    DnSetBaseFolder(base);
    // Parts are compared as numbers: 10 is above 9 in the first case, and 2 is below 10 in the
    // second. A fourth part is ignored, so 7.1.1 is newer than 7.1.0.3. In "7..2" the empty part
    // keeps its place and the build decides, 3 against 2. A major of "x" does not beat 1, and the
    // 9s after it no longer count. Fewer than three parts show a box and mean no update.
    const struct {
        QByteArray installed;
        const char* major;
        const char* minor;
        const char* build;
        bool newer;
        const char* box;
    } cases[] = {
        {"7.1.9", "7", "1", "10", true, nullptr},
        {"7.10.0", "7", "2", "0", false, nullptr},
        {"7.1.0", "7", "1", "0", false, nullptr},
        {"7.1.0.3", "7", "1", "1", true, nullptr},
        {"7..2", "7", "0", "3", true, nullptr},
        {"1.0.0", "x", "9", "9", false, nullptr},
        {"7.1", "9", "0", "0", false, "gmv erro code: 007"},
        {"", "9", "0", "0", false, "gmv erro code: 006"},
    };
    for (const auto& c : cases) {
        // The file is written anew in each round, and NeedUpdate has to read it each time for the
        // cases to differ.
        writeFile(base + "/Info.plist", plist(c.installed));
        UpdateData data;
        data.VersionMajor = c.major;
        data.VersionMinor = c.minor;
        data.VersionBuild = c.build;
        BoxAnswerer boxes;
        EXPECT_EQ(UpdateInfo::NeedUpdate(data), c.newer) << c.installed.constData();
        if (c.box) {
            // An assert, because the element is read on the next lines.
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_EQ(boxes.boxes[0].text, c.box);
            EXPECT_EQ(boxes.boxes[0].title, "Brixol Update");
            EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
        } else {
            EXPECT_TRUE(boxes.boxes.isEmpty()) << c.installed.constData();
        }
    }
    // Well-formed XML that is no plist gives box 003, and a file that is gone gives 001 with its
    // path. Both return false.
    writeFile(base + "/Info.plist", "<?xml version=\"1.0\"?><other/>");
    int major = 0, minor = 0, build = 0;
    BoxAnswerer boxes;
    EXPECT_FALSE(UpdateInfo::GetModuleVersion("m", major, minor, build));
    QFile::remove(base + "/Info.plist");
    EXPECT_FALSE(UpdateInfo::GetModuleVersion("m", major, minor, build));
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text, "gmv erro code: 003");
    EXPECT_EQ(boxes.boxes[1].text, "gmv erro code: 001 " + base + "/Info.plist");
    // The base folder outlives this test, so it is cleared for the tests that run later in the
    // same process.
    DnSetBaseFolder(QString());
}
