#include "dnmessage.h"
#include "dnupdatetestsupport.h"
#include "mainwindow.h"
#include "optiondialog.h"
#include "progressdialog.h"
#include "settingfile.h"
#include "support/qtmessages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

using namespace dntest;

namespace {
QByteArray updateInfo(const char* major, const char* minor, const char* build, const QString& fileUrl = {},
                      const QString& md5 = {})
{
    return QStringLiteral("<?xml version=\"1.0\"?><UpdateInfoBase><UpdateInfo><ID>Kelvora7</ID>"
                          "<VersionMajor>%1</VersionMajor><VersionMinor>%2</VersionMinor><VersionBuild>%3</VersionBuild>"
                          "<VersionString>1.2.3</VersionString><FileURL>%4</FileURL><FileName>kv7.deb</FileName>"
                          "<FileMD5>%5</FileMD5><Date>Wed, 01 May 2024 10:00:00 +0900</Date>"
                          "<Description><![CDATA[<p id='d'>What is new</p>]]></Description></UpdateInfo></UpdateInfoBase>")
        .arg(major, minor, build, fileUrl.isEmpty() ? QStringLiteral("https://x.0.0.1/kv7.deb") : fileUrl,
             md5.isEmpty() ? QStringLiteral("00") : md5)
        .toUtf8();
}

QByteArray newsItem(const char* title, const char* date, const char* extra = "")
{
    return QByteArray("<item><title>") + title + "</title><description><![CDATA[<p>" + title +
           "</p>]]></description><link>https://n/</link><guid>" + title + "</guid><pubDate>" + date +
           "</pubDate>" + extra + "</item>";
}

QByteArray news(const QByteArray& items) { return "<?xml version=\"1.0\"?><rss><channel>" + items + "</channel></rss>"; }

// An installed copy: the settings file aimed at the test server, the installed version 7.1.0,
// and a data folder of its own.
class Installed {
public:
    explicit Installed(const HttpsServer& server, const char* integrateMode = "0")
    {
        static int counter = 0;
        base_ = tempDir("install");
        dataName_ = QStringLiteral("Kelvora7/Brixol Update %1").arg(++counter);
        writeFile(base_ + "/dnupdate.xml",
                  QStringLiteral("<?xml version=\"1.0\"?><DornfeldUpdate>"
                                 "<VersionInfoURL>%1</VersionInfoURL><RSSURL>%2</RSSURL>"
                                 "<DataPath>%3</DataPath><HomePage>https://home.test/</HomePage>"
                                 "<IntegrateMode>%4</IntegrateMode>"
                                 "<NoUpdateMessage>Up to date</NoUpdateMessage><CheckFailMessage>Check failed</CheckFailMessage>"
                                 "<NoUpdateDescription><![CDATA[<p>newest: $$APPVERSION$$</p>]]></NoUpdateDescription>"
                                 "<CheckFailDescription><![CDATA[<p>failed $$CHECKERRORCODE$$</p>]]></CheckFailDescription>"
                                 "<UpdateHost>127.0.0.1</UpdateHost><DownloadDomain>.0.0.1</DownloadDomain><CAFile>%5</CAFile>"
                                 "</DornfeldUpdate>")
                      .arg(server.url("/check{EDITION}{PLATFORM}.xml"), server.url("/news.xml"), dataName_,
                           QString::fromLatin1(integrateMode), fixture("server.pem"))
                      .toUtf8());
        writeFile(base_ + "/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleVersion</key>"
                                         "<string>7.1.0</string></dict></plist>");
        DnSetBaseFolder(base_);
        g_settingData = SettingData();
        g_localUpdateCheck = false;
    }
    ~Installed() { DnSetBaseFolder(QString()); }

    QString dataFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + dataName_;
    }
    void writeState(const QByteArray& json) const { writeFile(dataFolder() + "/setting.json", json); }
    QJsonObject state() const { return QJsonDocument::fromJson(readFile(dataFolder() + "/setting.json")).object(); }

private:
    QString base_;
    QString dataName_;
};

const QByteArray kGreeted =
    "{\"AutoCheckUpdate\":true,\"ShowHello\":1,\"ShowOnNewInformation\":true,\"ShowOption\":1}";

QString today() { return QDateTime::currentDateTimeUtc().date().toString("yyyy/MM/dd"); }

QString rowText(QListView* list, int row) { return list->model()->index(row, 0).data().toString(); }


bool waitForText(QWebEngineView* view, const QString& text)
{
    return waitFor([&] { return runScript(view, "document.body ? document.body.innerText : ''").toString().contains(text); }, 30000);
}
// The server offers version 7.2.0 with this installer, and one news item.
void serveNewerOffer(HttpsServer& server, const QByteArray& installer)
{
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Md5).toHex());
    server.serve("/kv7.deb", installer);
    server.serve("/check.xml", updateInfo("7", "2", "0", server.url("/kv7.deb"), md5));
    server.serve("/news.xml", news(newsItem("One", "Mon, 06 May 2024 09:00:00 +0000")));
}
} // namespace

TEST(DnUpdateWindow, ANewerOfferOpensOnTheUpdateTabAndItsButtonDownloads)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    const QByteArray installer(5000, 'k');
    serveNewerOffer(server, installer);
    Installed installed(server);
    installed.writeState(kGreeted);
    BoxAnswerer boxes;
    kvtest::QtMessages messages;
    MainWindow window(nullptr, {"dnupdate"});
    ASSERT_FALSE(window.closedAtStart);
    EXPECT_TRUE(window.updateAvailable);
    // Its slots are connected by their names or by hand: Qt finds a signal for every name.
    for (const std::string& line : messages.lines())
        EXPECT_EQ(line.find("No matching signal"), std::string::npos) << line;
    auto* tabs = window.findChild<QTabWidget*>("tabWidget");
    auto* stack = window.findChild<QStackedWidget*>("stackedWidget");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(rowText(window.findChild<QListView*>("listView_2"), 0),
              "A newer version is available. : 1.2.3 (2024/05/01)");
    EXPECT_EQ(server.requests().mid(0, 2), (QStringList{"GET /check.xml", "GET /news.xml"}));
    window.show();
    auto* view = window.findChild<QWebEngineView*>("widget");
    ASSERT_TRUE(waitForText(view, "What is new"));
    EXPECT_TRUE(waitForText(view, "Update"));

    // The page's button reaches the window through the web channel and opens the download.
    runScript(view, "document.querySelector('button').click()");
    EXPECT_TRUE(waitFor([&] { return !opener.calls().isEmpty(); }, 30000));
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }, 10000));
    const QString target = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/kv7.deb";
    EXPECT_EQ(opener.calls(), QStringList{target});
    EXPECT_EQ(readFile(target), installer);
    QFile::remove(target);
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text, "Getting updated information"); // only the busy notice
}

TEST(DnUpdateWindow, TheUpdateEntryTellsWhatWasFound)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/news.xml", news(newsItem("One", "Mon, 06 May 2024 09:00:00 +0000")));
    server.serve("/same.xml", updateInfo("7", "1", "0"));
    server.serve("/gone.xml", "", "{\"status\": 404}");
    const struct {
        const char* name;
        const char* check;
        const char* entry;
        const char* page;
    } cases[] = {
        {"same version", "/same.xml", "Up to date", "<p>newest: 7.1.0</p>"},
        {"no information", "/gone.xml", "Check failed", ""},
    };
    for (const auto& c : cases) {
        server.serve("/check.xml", readFile(server.root() + c.check));
        if (QString(c.check) == "/gone.xml")
            server.serve("/check.xml", "", "{\"status\": 404}");
        Installed installed(server);
        installed.writeState(kGreeted);
        BoxAnswerer boxes;
        MainWindow window(nullptr, {"dnupdate"});
        ASSERT_FALSE(window.closedAtStart) << c.name;
        EXPECT_FALSE(window.updateAvailable) << c.name;
        EXPECT_EQ(window.findChild<QTabWidget*>("tabWidget")->currentIndex(), 1) << c.name;
        EXPECT_EQ(window.findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 1) << c.name;
        EXPECT_EQ(rowText(window.findChild<QListView*>("listView_2"), 0), c.entry) << c.name;
        ASSERT_EQ(window.updatePages.size(), 1);
        EXPECT_EQ(window.updatePages[0], c.page) << c.name;
        window.show();
        auto* view = window.findChild<QWebEngineView*>("widget");
        EXPECT_TRUE(waitForText(view, *c.page ? QString("newest: 7.1.0") : QString("There is no content to display")))
            << c.name;
    }
}

TEST(DnUpdateWindow, TheJsonArgumentShapesTheRequestsAndTheNewsList)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.mac.xml", updateInfo("7", "1", "0"));
    server.serve("/img/update.png", readFile(QStringLiteral(DNUPDATE_SOURCE_DIR "/resource/Application - 256x256x32.png")));
    const QByteArray category = QStringLiteral("<category domain=\"%1\">update</category>").arg(server.url("/img/")).toUtf8();
    server.serve("/news.xml", news(newsItem("Kept", "MON, 06 MAY 2024 09:00:00 +0000", "<filter>kv7,en</filter>" + category) +
                                   newsItem("Dropped", "Tue, 07 May 2024 09:00:00 +0000", "<filter>other</filter>") +
                                   newsItem("Unfiltered", "Wed, 08 May 2024 09:00:00 +0000", category)));
    const QString json = "/JSON:{\"query\":\"?q=A\",\"ReplaceVersionInfoURL\":[{\"dst\":\"\",\"src\":\"{EDITION}\"},"
                         "{\"dst\":\".mac\",\"src\":\"{PLATFORM}\"}],\"filters\":[\"kv7\"],\"language\":\"en\"}";
    Installed installed(server);
    installed.writeState(kGreeted);
    BoxAnswerer boxes;
    MainWindow window(nullptr, {"dnupdate", json, "-silentcheck"});
    ASSERT_FALSE(window.closedAtStart);
    EXPECT_EQ(server.requests(), (QStringList{"GET /check.mac.xml?q=A", "GET /news.xml?q=A", "GET /img/update.png"}));
    auto* list = window.findChild<QListView*>("listView");
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(rowText(list, 0), "[2024/05/06] Kept");
    EXPECT_EQ(rowText(list, 1), "[2024/05/08] Unfiltered");
    EXPECT_FALSE(list->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(window.newsPages, (QStringList{"<p>Kept</p>", "<p>Unfiltered</p>"}));
    EXPECT_TRUE(boxes.boxes.isEmpty()); // silent: no busy notice

    // Picking the other entry loads its page; picking the shown one again reloads nothing.
    window.show();
    auto* view = window.findChild<QWebEngineView*>("widget_2");
    ASSERT_TRUE(waitForText(view, "Kept"));
    int loads = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { ++loads; });
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(waitForText(view, "Unfiltered"));
    EXPECT_EQ(window.newsIndex, 1);
    const int afterSwitch = loads;
    EXPECT_EQ(afterSwitch, 1);
    list->selectionModel()->clearSelection();
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QTest::qWait(500);
    EXPECT_EQ(loads, afterSwitch);
    auto* cover = window.findChild<QWidget*>("cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(waitFor([&] { return !cover->isVisible(); }, 5000));
}

TEST(DnUpdateWindow, NewsImagesComeOverEitherWebSchemeAndAFailedOneShowsTheStopSign)
{
    HttpsServer server;
    HttpsServer plain(true);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(plain.ok());
    const QByteArray png = readFile(QStringLiteral(DNUPDATE_SOURCE_DIR "/resource/Application - 256x256x32.png"));
    plain.serve("/img/update.png", png);
    plain.serve("/img/text.png", "no picture");
    server.serve("/check.xml", updateInfo("7", "1", "0"));
    const auto category = [](const QString& domain, const char* name) {
        return QStringLiteral("<category domain=\"%1\">%2</category>").arg(domain, QLatin1String(name)).toUtf8();
    };
    const QString localFolder = tempDir("img");
    writeFile(localFolder + "/local.png", png);
    server.serve("/news.xml",
                 news(newsItem("Plain", "Mon, 06 May 2024 09:00:00 +0000", category(plain.url("/img/"), "update")) +
                      newsItem("Missing", "Mon, 06 May 2024 09:00:00 +0000", category(plain.url("/none/"), "update")) +
                      newsItem("NoPicture", "Mon, 06 May 2024 09:00:00 +0000", category(plain.url("/img/"), "text")) +
                      newsItem("Local", "Mon, 06 May 2024 09:00:00 +0000",
                               category(QUrl::fromLocalFile(localFolder).toString() + "/", "local"))));
    Installed installed(server);
    installed.writeState(kGreeted);
    BoxAnswerer boxes;
    MainWindow window(nullptr, {"dnupdate", "-silentcheck"});
    ASSERT_FALSE(window.closedAtStart);
    EXPECT_EQ(plain.requests(), (QStringList{"GET /img/update.png", "GET /none/update.png", "GET /img/text.png"}));
    auto* list = window.findChild<QListView*>("listView");
    ASSERT_EQ(list->model()->rowCount(), 4);
    const auto image = [&](int row) {
        return list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    };
    const QImage stop = QApplication::style()->standardIcon(QStyle::SP_BrowserStop).pixmap(16, 16).toImage();
    EXPECT_FALSE(image(0).isNull());
    EXPECT_NE(image(0), stop);
    EXPECT_EQ(image(0), QIcon(QPixmap::fromImage(QImage::fromData(png))).pixmap(16, 16).toImage());
    EXPECT_EQ(image(1), stop);
    EXPECT_TRUE(image(2).isNull());
    // A local path named by the feed is never read.
    EXPECT_EQ(image(3), stop);
}

TEST(DnUpdateWindow, AFilterThatRejectsEveryItemLeavesAnEmptyList)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.xml", updateInfo("7", "1", "0"));
    server.serve("/news.xml", news(newsItem("A", "Mon, 06 May 2024 09:00:00 +0000", "<filter>x</filter>")));
    Installed installed(server);
    installed.writeState(kGreeted);
    BoxAnswerer boxes;
    MainWindow window(nullptr, {"dnupdate", "-json:{\"query\":\"\",\"ReplaceVersionInfoURL\":[],\"filters\":[\"kv7\"]}"});
    ASSERT_FALSE(window.closedAtStart);
    EXPECT_EQ(window.findChild<QListView*>("listView")->model()->rowCount(), 0);
    EXPECT_TRUE(window.newsPages.isEmpty());
    window.show();
    EXPECT_TRUE(waitForText(window.findChild<QWebEngineView*>("widget_2"), "There is no content to display"));
}

TEST(DnUpdateWindow, TheAutomaticCheckShowsTheWindowOnlyForNews)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/same.xml", updateInfo("7", "1", "0"));
    server.serve("/newer.xml", updateInfo("7", "1", "1"));
    server.serve("/news.xml", news(newsItem("A", "Mon, 06 May 2024 09:00:00 +0000")));
    const QString day = "Mon, 06 May 2024 09:00:00 +0000";
    const struct {
        const char* name;
        QByteArray state; // empty: first run
        QStringList args;
        const char* offer;
        bool shown;
        int requests;
        bool greeting;
        QString lastExec;
        QString lastNews;
    } cases[] = {
        {"first run", {}, {"-autocheck"}, "/same.xml", true, 2, true, today(), day},
        {"already today", "{\"ShowHello\":1,\"LastExecDate\":\"" + today().toUtf8() + "\"}", {"/AUTOCHECK"}, "/newer.xml",
         false, 0, false, today(), ""},
        {"show nothing", "{\"ShowHello\":1,\"ShowOption\":0,\"LastExecDate\":\"2000/01/01\"}", {"-autocheck"},
         "/newer.xml", false, 0, false, today(), ""},
        {"news changed", "{\"ShowHello\":1,\"ShowOption\":1,\"LastExecDate\":\"2000/01/01\",\"LastRSSItemDate\":\"old\"}",
         {"-autocheck"}, "/same.xml", true, 2, false, today(), day},
        {"news unchanged", "{\"ShowHello\":1,\"ShowOption\":1,\"LastExecDate\":\"2000/01/01\",\"LastRSSItemDate\":\"" +
                               day.toUtf8() + "\"}", {"-autocheck"}, "/same.xml", false, 2, false, today(), day},
        {"update only, none", "{\"ShowHello\":1,\"ShowOption\":2,\"LastExecDate\":\"2000/01/01\"}", {"-autocheck"},
         "/same.xml", false, 2, false, today(), ""},
        {"update only, newer", "{\"ShowHello\":1,\"ShowOption\":2,\"LastExecDate\":\"2000/01/01\"}", {"-autocheck"},
         "/newer.xml", true, 2, false, today(), ""},
        {"settings only", "{\"ShowHello\":1,\"LastExecDate\":\"2000/01/01\"}", {"-option", "-autocheck"}, "/newer.xml",
         false, 0, false, "2000/01/01", ""},
        {"no switches", "{\"ShowHello\":1,\"ShowOption\":0,\"LastExecDate\":\"" + today().toUtf8() + "\"}", {},
         "/same.xml", true, 2, false, today(), ""},
    };
    for (const auto& c : cases) {
        server.serve("/check.xml", readFile(server.root() + c.offer));
        Installed installed(server);
        if (!c.state.isEmpty())
            installed.writeState(c.state);
        const int before = int(server.requests().size());
        BoxAnswerer boxes;
        int settingsShown = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<OptionDialog_Classic*>(w); d && d->isVisible()) {
                    ++settingsShown;
                    d->reject();
                }
        });
        closer.start(30);
        MainWindow window(nullptr, QStringList{"dnupdate"} + c.args);
        EXPECT_EQ(!window.closedAtStart, c.shown) << c.name;
        EXPECT_EQ(int(server.requests().size()) - before, c.requests) << c.name;
        bool greeted = false;
        for (const auto& box : boxes.boxes)
            greeted = greeted || box.text.startsWith("The \"Brixol Update\" will display the latest information");
        EXPECT_EQ(greeted, c.greeting) << c.name;
        EXPECT_EQ(settingsShown, c.args.contains("-option") ? 1 : 0) << c.name;
        const QJsonObject state = installed.state();
        EXPECT_EQ(state.value("ShowHello").toInt(), 1) << c.name;
        EXPECT_EQ(state.value("LastExecDate").toString(), c.lastExec) << c.name;
        EXPECT_EQ(state.value("LastRSSItemDate").toString(), c.lastNews) << c.name;
    }
}

TEST(DnUpdateWindow, TheSettingsButtonStoresTheAcceptedChoice)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/check.xml", updateInfo("7", "1", "0"));
    server.serve("/news.xml", news(""));
    for (const char* mode : {"0", "1"}) {
        Installed installed(server, mode);
        installed.writeState(kGreeted);
        BoxAnswerer boxes;
        MainWindow window(nullptr, {"dnupdate"});
        ASSERT_FALSE(window.closedAtStart);
        EXPECT_EQ(window.classicMode, QString(mode) == "0");
        for (const bool accept : {false, true}) {
            QTimer::singleShot(0, &window, [&] {
                QDialog* dialog = nullptr;
                waitFor([&] {
                    dialog = window.findChild<QDialog*>(QString(mode) == "0" ? "OptionDialog_Classic" : "OptionDialog");
                    return dialog && dialog->isVisible();
                });
                ASSERT_NE(dialog, nullptr);
                if (auto* classic = qobject_cast<OptionDialog_Classic*>(dialog))
                    classic->findChild<QAbstractButton*>("radioButton_3")->click();
                else
                    dialog->findChild<QAbstractButton*>("checkBox_rss")->click();
                accept ? dialog->accept() : dialog->reject();
            });
            window.on_SettingButton_clicked();
            const QJsonObject state = installed.state();
            if (QString(mode) == "0") {
                EXPECT_EQ(state.value("ShowOption").toInt(), accept ? 2 : 1) << accept;
            } else {
                EXPECT_EQ(state.value("ShowOnNewInformation").toBool(), !accept) << accept;
            }
        }
        // The failure entry of an empty news list.
        EXPECT_EQ(rowText(window.findChild<QListView*>("listView"), 0), "RSS情報を取得することができませんでした。");
    }
}

// The window opens with room for its page: the update text and its button show inside the
// page's view above the lists, and a click where the button shows starts the download.
TEST(DnUpdateWindow, TheUpdatePageOpensTallerThanTheListsWithItsButtonInViewAndClickable)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    RecordingOpener opener;
    serveNewerOffer(server, QByteArray(3000, 'u'));
    Installed installed(server);
    installed.writeState(kGreeted);
    BoxAnswerer boxes;
    MainWindow window(nullptr, {"dnupdate"});
    ASSERT_FALSE(window.closedAtStart);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = window.findChild<QWebEngineView*>("widget");
    ASSERT_TRUE(waitForText(view, "What is new"));

    auto* stack = window.findChild<QStackedWidget*>("stackedWidget");
    auto* tabs = window.findChild<QTabWidget*>("tabWidget");
    EXPECT_GT(stack->height(), tabs->height());
    EXPECT_GE(view->height(), 200);
    EXPECT_GE(tabs->height(), 100);
    EXPECT_TRUE(view->isVisible());

    // The button's box in the page, in the view's pixels (the page is not zoomed).
    QRect button;
    ASSERT_TRUE(waitFor([&] {
        const QVariantList r =
            runScript(view, "(function(){var b=document.querySelector('button');if(!b)return [];"
                            "var r=b.getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
                .toList();
        if (r.size() != 4 || r[2].toDouble() <= 0)
            return false;
        button = QRect(int(r[0].toDouble()), int(r[1].toDouble()), int(r[2].toDouble()), int(r[3].toDouble()));
        return true;
    }, 30000));
    EXPECT_TRUE(view->rect().contains(button)) << button.x() << "," << button.y() << " " << button.width() << "x"
                                               << button.height() << " in " << view->width() << "x"
                                               << view->height();

    // A real click there reaches the button.
    QWidget* surface = view->focusProxy();
    ASSERT_TRUE(surface);
    const QPoint centre = surface->mapFrom(view, button.center());
    QTest::mouseMove(surface, centre);
    QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitFor([&] { return !opener.calls().isEmpty(); }, 30000));
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }, 10000));
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/kv7.deb");
}
