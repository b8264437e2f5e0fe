/*
 * Runs ProgressDialog against local test servers and checks what is left behind: the dialog
 * result, the message boxes, the files in Downloads, the paths handed to the opener and the number
 * of requests. The dialog gets its input through the globals g_settingData and g_localUpdateCheck,
 * not through arguments. A case therefore clears state with freshDownloads first, then sets its
 * own overrides, then calls runDownload, which fills in address and digest and runs the dialog's
 * event loop. Servers and openers live for a whole test, so requests are compared as differences
 * and opener calls add up.
 */
#include "dnupdatetestsupport.h"
#include "progressdialog.h"
#include "settingfile.h"
#include "updateinfo.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace dntest;

namespace {
// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0 and byte 256 is (1792 +
// 1) & 0xff = 1. A block written twice or at the wrong offset thus changes the content and the
// digest.
QByteArray installer(int size)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char((i * 7 + i / 251) & 0xff);
    return body;
}

// Gives the digest as lower-case hex.
QString md5Of(const QByteArray& body) { return QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex()); }

QString downloads() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }

// Fresh settings and an empty Downloads folder.
void freshDownloads()
{
    // Settings are reset here, so a case must set DownloadDomain or other overrides after this
    // call. Files a case wants in Downloads must also be written afterwards, because the whole
    // folder is deleted and made again.
    resetSettings();
    QDir(downloads()).removeRecursively();
    QDir().mkpath(downloads());
}

// What one run of the dialog left behind. The -1 defaults are neither QDialog::Accepted nor
// QDialog::Rejected nor a percentage, so a value that was not filled in stands out.
struct Outcome {
    int result = -1;
    bool opened = false;
    int bar = -1;
    QList<BoxAnswerer::Box> boxes;
};

// Runs the dialog for url and md5 to its end; during() runs once it is shown.
Outcome runDownload(const QString& url, const QString& md5, const std::function<void(ProgressDialog&)>& during = {})
{
    // Only the address and the digest are set here; a download domain or local flag chosen by the
    // caller stays in force.
    g_settingData.updateData.FileURL = url;
    g_settingData.updateData.FileMD5 = md5;
    // Created before the dialog, so boxes raised while exec() runs are already being watched for.
    BoxAnswerer boxes;
    ProgressDialog dialog;
    QTimer::singleShot(60000, &dialog, &QDialog::reject); // never hangs the run
    // A zero timer fires once exec() has started its event loop, so during() runs inside it. Waits
    // in during() must keep events running, or the transfer stands still.
    if (during)
        QTimer::singleShot(0, &dialog, [&] { during(dialog); });
    Outcome run;
    run.result = dialog.exec();
    run.opened = dialog.opened;
    // The bar is looked up by object name; if it is renamed in the dialog, findChild gives null
    // and this line crashes.
    run.bar = dialog.findChild<QProgressBar*>("progressBar")->value();
    // Events still queued when exec() returns get 50 ms to run before the list of boxes is copied.
    QTest::qWait(50);
    run.boxes = boxes.boxes;
    return run;
}

// Hidden files are listed too, and a leftover .part file counts as well, so comparing with an
// exact list also proves that no partial download remains.
QStringList downloadedFiles() { return QDir(downloads()).entryList(QDir::Files | QDir::Hidden); }
} // namespace

// The good path: one matching digest leads to one file under its final name, one opener call with
// its full path and no box.
TEST(DnUpdateDownload, AVerifiedInstallerIsOpened)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    freshDownloads();
    const QByteArray body = installer(300000);
    server.serve("/pkg/kv7_7.2.3.deb", body);
    // The digest is given in upper case while md5Of yields lower case, so the comparison has to
    // ignore case.
    const Outcome run = runDownload(server.url("/pkg/kv7_7.2.3.deb"), md5Of(body).toUpper());
    EXPECT_EQ(run.result, QDialog::Accepted);
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.bar, 100);
    EXPECT_TRUE(run.boxes.isEmpty());
    EXPECT_EQ(downloadedFiles(), QStringList{"kv7_7.2.3.deb"});
    EXPECT_EQ(readFile(downloads() + "/kv7_7.2.3.deb"), body);
    EXPECT_EQ(opener.calls(), QStringList{downloads() + "/kv7_7.2.3.deb"});
}

// Each row must end in one message box and an unopened file. A row with 0 requests has to be
// refused before anything is fetched.
TEST(DnUpdateDownload, NothingUncheckedIsKeptOrOpened)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    const QByteArray body = installer(200000);
    server.serve("/kv7.deb", body);
    // The row for this path passes the digest of the full body, so only the shortened answer can
    // make it fail.
    server.serve("/cut/kv7.deb", body, "{\"cut\": 50000}");
    server.serve("/notes.txt", "plain text");
    const QString inDomainMiddle = server.url("/kv7.deb", "127.0.0.1.brixol.test");
    // existing names a file put into Downloads beforehand, files is what must be there afterwards
    // and requests is how many the server may see. An address without a file name and one whose
    // name decodes to ".." both end in the same-name warning, also with local set. The text file
    // is the one row whose download is kept: its digest matches, but it is not opened and the box
    // is only informational.
    const struct {
        const char* name;
        QString url;
        QString md5;
        bool local;
        const char* existing;
        QMessageBox::Icon icon;
        const char* text; // nullptr: any non-empty text
        QStringList files;
        int requests;
    } cases[] = {
        {"wrong digest", server.url("/kv7.deb"), md5Of("other"), false, nullptr, QMessageBox::Critical,
         "The downloaded file is corrupt.", {}, 1},
        {"cut off", server.url("/cut/kv7.deb"), md5Of(body), false, nullptr, QMessageBox::Critical, nullptr, {}, 1},
        {"domain in the middle", inDomainMiddle, md5Of(body), false, nullptr, QMessageBox::Critical,
         "invalid URL domain", {}, 0},
        {"domain in another case", server.url("/kv7.deb", "127.0.0.1.Brixol.test"), md5Of(body), false,
         nullptr, QMessageBox::Critical, "invalid URL domain", {}, 0},
        {"no file name", server.url("/pkg/"), md5Of(body), false, nullptr, QMessageBox::Warning,
         "A file with the same name already exists in the \"Downloads\" folder.", {}, 0},
        {"dot dot", server.url("/pkg/%2E%2E"), md5Of(body), false, nullptr, QMessageBox::Warning,
         "A file with the same name already exists in the \"Downloads\" folder.", {}, 0},
        {"local, no file name", server.url("/pkg/", "localhost"), md5Of(body), true, nullptr,
         QMessageBox::Warning, "A file with the same name already exists in the \"Downloads\" folder.", {}, 0},
        {"same name exists", server.url("/kv7.deb"), md5Of(body), false, "kv7.deb", QMessageBox::Warning,
         "A file with the same name already exists in the \"Downloads\" folder.", {"kv7.deb"}, 0},
        {"not an installer type", server.url("/notes.txt"), md5Of("plain text"), false, nullptr,
         QMessageBox::Information, nullptr, {"notes.txt"}, 1},
    };
    for (const auto& c : cases) {
        freshDownloads();
        // Set for each row, since a true value left over would switch off the host test for the
        // next one.
        g_localUpdateCheck = c.local;
        // Must follow freshDownloads, which resets the settings. The row expects a refusal
        // although address and domain are spelled alike, capital B included.
        if (QString(c.name) == "domain in another case")
            g_settingData.DownloadDomain = ".Brixol.test";
        if (c.existing)
            writeFile(downloads() + "/" + c.existing, "mine");
        // The server keeps counting across rows, so only the difference belongs to this run.
        const int before = int(server.requests().size());
        const Outcome run = runDownload(c.url, c.md5);
        EXPECT_EQ(run.result, QDialog::Accepted) << c.name;
        EXPECT_FALSE(run.opened) << c.name;
        // Stops the test here when there is no box, because the next lines index into the list.
        ASSERT_EQ(run.boxes.size(), 1) << c.name;
        EXPECT_EQ(run.boxes[0].icon, c.icon) << c.name;
        EXPECT_EQ(run.boxes[0].title, "Brixol Update") << c.name;
        if (c.text) {
            EXPECT_EQ(run.boxes[0].text, c.text) << c.name;
        } else {
            EXPECT_FALSE(run.boxes[0].text.isEmpty()) << c.name;
        }
        EXPECT_EQ(downloadedFiles(), c.files) << c.name;
        EXPECT_EQ(int(server.requests().size()) - before, c.requests) << c.name;
        if (c.existing) {
            // The file that was there first must keep its content, not just its name.
            EXPECT_EQ(readFile(downloads() + "/" + c.existing), "mine") << c.name;
        }
    }
    EXPECT_TRUE(opener.calls().isEmpty());

    // After a corrupt download a second press fetches the file again.
    freshDownloads();
    g_localUpdateCheck = false;
    Outcome run = runDownload(server.url("/kv7.deb"), md5Of("other"));
    ASSERT_EQ(run.boxes.size(), 1);
    // Downloads is not cleared between the two runs. Had the failed one left kv7.deb behind, this
    // one would end in the same-name warning.
    run = runDownload(server.url("/kv7.deb"), md5Of(body));
    EXPECT_TRUE(run.opened);
    EXPECT_TRUE(run.boxes.isEmpty());
    EXPECT_EQ(downloadedFiles(), QStringList{"kv7.deb"});
}

// An origin is scheme, host and port together. The first three redirects each change just one of
// them and must be refused; the other two stay on the origin.
TEST(DnUpdateDownload, ARedirectOffTheOriginKeepsAndOpensNothingAndAChainOnItIsFollowed)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    const QByteArray body = installer(50000);
    server.serve("/real/kv7.deb", body);
    // Leads back to the same server under another host name, so a followed redirect would show up
    // as a second request.
    server.serve("/away/kv7.deb", "", "{\"redirect\": \"" + server.url("/real/kv7.deb", "localhost").toUtf8() + "\"}");
    server.serve("/plain/kv7.deb", "", "{\"redirect\": \"" + server.url("/real/kv7.deb").replace("https:", "http:").toUtf8() + "\"}");
    server.serve("/home/kv7.deb", "", "{\"redirect\": \"/real/kv7.deb\"}");
    // Another port of the same host is another server.
    HttpsServer otherPort;
    ASSERT_TRUE(otherPort.ok());
    otherPort.serve("/real/kv7.deb", body);
    server.serve("/port/kv7.deb", "", "{\"redirect\": \"" + otherPort.url("/real/kv7.deb").toUtf8() + "\"}");
    // A chain on the same origin is followed.
    server.serve("/first/kv7.deb", "", "{\"redirect\": \"" + server.url("/home/kv7.deb").toUtf8() + "\"}");
    // requests counts every hop: a refused redirect costs only the first request, /home plus /real
    // makes 2, and /first, /home and /real make 3.
    const struct {
        const char* path;
        bool kept;
        int requests;
    } cases[] = {
        {"/away/kv7.deb", false, 1},
        {"/plain/kv7.deb", false, 1},
        {"/port/kv7.deb", false, 1},
        {"/home/kv7.deb", true, 2},
        {"/first/kv7.deb", true, 3},
    };
    for (const auto& c : cases) {
        freshDownloads();
        const int before = int(server.requests().size());
        const Outcome run = runDownload(server.url(c.path), md5Of(body));
        EXPECT_EQ(run.result, QDialog::Accepted) << c.path;
        EXPECT_EQ(run.opened, c.kept) << c.path;
        EXPECT_EQ(int(server.requests().size()) - before, c.requests) << c.path;
        if (c.kept) {
            EXPECT_TRUE(run.boxes.isEmpty()) << c.path;
            EXPECT_EQ(downloadedFiles(), QStringList{"kv7.deb"}) << c.path;
            continue;
        }
        ASSERT_EQ(run.boxes.size(), 1) << c.path;
        EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical) << c.path;
        EXPECT_FALSE(run.boxes[0].text.isEmpty()) << c.path;
        EXPECT_TRUE(downloadedFiles().isEmpty()) << c.path;
    }
    // The two followed rows save under the same name, hence the same path twice.
    EXPECT_EQ(opener.calls(), (QStringList{downloads() + "/kv7.deb", downloads() + "/kv7.deb"}));
    EXPECT_TRUE(otherPort.requests().isEmpty());
}

// With g_localUpdateCheck set, localhost is accepted although it lies outside the allowed domain.
TEST(DnUpdateDownload, TheLocalUpdateFileLetsAnyHttpsHostServe)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    freshDownloads();
    const QByteArray body = installer(1000);
    server.serve("/kv7.zip", body);
    g_localUpdateCheck = true;
    const Outcome run = runDownload(server.url("/kv7.zip", "localhost"), md5Of(body));
    EXPECT_TRUE(run.opened);
    EXPECT_TRUE(run.boxes.isEmpty());
    EXPECT_EQ(downloadedFiles(), QStringList{"kv7.zip"});
    // The flag is global and would otherwise leak into later tests. No ASSERT stands between
    // setting and clearing it, so this line is reached.
    g_localUpdateCheck = false;
}

// The scheme is not tested in either mode: plain http passes from the local file and from a
// server's offer inside the domain.
TEST(DnUpdateDownload, TheAddressIsReadAsTypedAndOnlyAServersOfferHasItsHostTested)
{
    HttpsServer server;
    HttpsServer plain(true);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(plain.ok());
    RecordingOpener opener;
    const QByteArray body = installer(20000);
    server.serve("/kv7.deb", body);
    plain.serve("/kv7.deb", body);
    // from is the server that must see the single request. In the last row the query, space
    // included, must not end up in the file name, which stays kv7.deb.
    const struct {
        const char* name;
        QString url;
        bool local;
        const HttpsServer* from;
    } cases[] = {
        {"local file, plain http on any host", plain.url("/kv7.deb", "localhost"), true, &plain},
        {"local file, https on any host", server.url("/kv7.deb", "localhost"), true, &server},
        {"server, plain http inside the domain", plain.url("/kv7.deb"), false, &plain},
        {"server, a space in the query", server.url("/kv7.deb?build=7 2"), false, &server},
    };
    for (const auto& c : cases) {
        freshDownloads();
        g_localUpdateCheck = c.local;
        const int before = int(c.from->requests().size());
        const Outcome run = runDownload(c.url, md5Of(body));
        EXPECT_TRUE(run.opened) << c.name;
        EXPECT_TRUE(run.boxes.isEmpty()) << c.name;
        EXPECT_EQ(downloadedFiles(), QStringList{"kv7.deb"}) << c.name;
        EXPECT_EQ(int(c.from->requests().size()) - before, 1) << c.name;
    }
    g_localUpdateCheck = false;
    EXPECT_EQ(opener.calls().size(), 4);

    // From the local file the length and the digest are still checked.
    plain.serve("/cut/kv7.deb", body, "{\"cut\": 5000}");
    // Each address breaks one check only: the cut file comes with the right digest, the whole file
    // with a wrong one.
    for (const QString& url : {plain.url("/cut/kv7.deb", "localhost"), plain.url("/kv7.deb", "localhost")}) {
        freshDownloads();
        g_localUpdateCheck = true;
        const Outcome run = runDownload(url, url.contains("cut") ? md5Of(body) : md5Of("other"));
        // Cleared before the ASSERT below, which would leave the test at once and keep the flag
        // set for later tests.
        g_localUpdateCheck = false;
        EXPECT_FALSE(run.opened) << url.toStdString();
        ASSERT_EQ(run.boxes.size(), 1) << url.toStdString();
        EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical) << url.toStdString();
        EXPECT_TRUE(downloadedFiles().isEmpty()) << url.toStdString();
    }
    // Still the four calls from the table, so neither failed download was opened.
    EXPECT_EQ(opener.calls().size(), 4);
}

// Escape, closing the window and the Cancel button must all stop the transfer, remove the partial
// file and show no box.
TEST(DnUpdateDownload, CancellingEndsTheTransferAtOnce)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    const QByteArray body = installer(400000);
    // The transfer has to be still running when the cancel comes; a smaller or faster body could
    // finish first and be opened.
    server.serve("/slow.deb", body, "{\"delay\": 0.3, \"chunk\": 2048}");
    const struct {
        const char* name;
        std::function<void(ProgressDialog&)> cancel;
    } cases[] = {
        {"escape", [](ProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close", [](ProgressDialog& d) { d.close(); }},
        {"button", [](ProgressDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("cancelButton"), Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        freshDownloads();
        const int before = int(server.requests().size());
        QElapsedTimer clock;
        // Runs inside the dialog's event loop. The clock starts after the waiting, so it measures
        // only the time from the cancel to the end of runDownload.
        const Outcome run = runDownload(server.url("/slow.deb"), md5Of(body), [&](ProgressDialog& d) {
            // Cancel once the transfer is under way.
            waitFor([&] { return QFile::exists(downloads() + "/slow.deb.part") &&
                                 int(server.requests().size()) > before; });
            QTest::qWait(400);
            clock.start();
            c.cancel(d);
        });
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
        // Accepted is expected even for Escape, which a plain QDialog turns into Rejected. The
        // result thus cannot tell a cancel from a success; opened and the file list do.
        EXPECT_EQ(run.result, QDialog::Accepted) << c.name;
        EXPECT_TRUE(run.boxes.isEmpty()) << c.name;
        EXPECT_FALSE(run.opened) << c.name;
        EXPECT_TRUE(downloadedFiles().isEmpty()) << c.name << " " << downloadedFiles().join(",").toStdString();
        EXPECT_EQ(int(server.requests().size()) - before, 1) << c.name;
    }

    // A second show of the same dialog starts no second download.
    freshDownloads();
    g_settingData.updateData.FileURL = server.url("/slow.deb");
    // Built here because runDownload destroys its dialog on return, and this one has to be shown
    // twice.
    ProgressDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        waitFor([&] { return QFile::exists(downloads() + "/slow.deb.part"); });
        dialog.close();
    });
    dialog.exec();
    const int after = int(server.requests().size());
    dialog.show();
    // Gives a wrongly started second download time to reach the server before the count is
    // compared.
    QTest::qWait(500);
    EXPECT_EQ(int(server.requests().size()), after);
    EXPECT_TRUE(dialog.started);
    dialog.hide();
    EXPECT_TRUE(opener.calls().isEmpty());
}
