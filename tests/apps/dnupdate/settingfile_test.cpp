/*
 * Checks the updater's texts and its XML settings file: which message a key or code gives, which
 * error code a faulty file gives, what a good file stores and which language's file is picked.
 * ReadSettingFile returns a code and puts its values into the global g_settingData, so the tests
 * reset that before reading. The installed translator and the default locale are global as well,
 * and the tests that change them end on English.
 */
#include "dnstrings.h"
#include "dnupdatetestsupport.h"
#include "mainwindow.h"
#include "settingfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>

using namespace dntest;

namespace {
QByteArray doc(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><DornfeldUpdate>" + inner + "</DornfeldUpdate>";
}
// The two elements a file cannot do without: lacking DataPath gives 20114 and lacking HomePage
// gives 20115.
const QByteArray kRequired = "<DataPath>Kv/Up</DataPath><HomePage>https://home.test/</HomePage>";
} // namespace

// An unknown key shows up as "ID:" plus the key from DnGUIStringArgs, but as an empty string from
// DnGetString.
TEST(DnUpdateTexts, KeysAndCodesGiveTheirMessages)
{
    EXPECT_EQ(DnGUIStringArgs("Nope"), "ID:Nope");
    EXPECT_EQ(DnGUIStringArgs("ButtonOk", 1, "ignored"), "OK");
    EXPECT_EQ(DnGetString("DNUpdate", "Nope"), "");
    EXPECT_EQ(DnGetString("MainWindow", "DNUpdate_New"), "Latest Update");
    // A message is a text, a colon and the code. Several codes share one text, and codes without
    // their own, even the success code 20000, get the general one.
    const struct {
        SettingFile::SettingErrorCode code;
        const char* text;
    } cases[] = {
        {SettingFile::SettingErrorCode(20001), "The definition file was not found.:20001"},
        {SettingFile::SettingErrorCode(20002), "The definition file was not found.:20002"},
        {SettingFile::SettingErrorCode(20003), "Could not open definition file:20003"},
        {SettingFile::SettingErrorCode(20004), "The config file could not be read properly.:20004"},
        {SettingFile::SettingErrorCode(20115), "The config file could not be read properly.:20115"},
        {SettingFile::SettingErrorCode(20000), "An unexpected error occured.\nThis program will terminate.:20000"},
        {SettingFile::SettingErrorCode(20200), "An unexpected error occured.\nThis program will terminate.:20200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingFile::GetErrorMessage(c.code), QString::fromUtf8(c.text)) << c.code;
}

// A result beginning with "ID:" means that the key was not found, so the test needs no translated
// wording. A further key is covered once it is added to the list.
TEST(DnUpdateTexts, EveryTranslationHoldsEveryKey)
{
    const char* keys[] = {"AlreadySameNameFileExist", "NoHTMLContent", "Url_DomainBrixol",
                          "DnUpdateJson_UnknowMessage", "Message_RunDNUpdate", "Name_Boot"};
    for (const char* locale : {"ja_JP", "zh_CN", "en_US"}) {
        DnInstallTranslator(QString::fromLatin1(locale));
        for (const char* key : keys)
            EXPECT_FALSE(DnGUIStringArgs(key).startsWith("ID:")) << locale << " " << key;
    }
    DnInstallTranslator(QStringLiteral("fr_FR")); // falls back to English
    EXPECT_EQ(DnGUIStringArgs("ButtonCancel"), "Cancel");
}

// Empty and absent are different things for optional elements: an empty RSSURL gives 20101, while
// leaving it out still gives 20000.
TEST(DnUpdateSettings, ReadsElementsAndRefusesEmptyOnes)
{
    // Elements under another root are not read, so that row fails like a file without DataPath. A
    // HomePage equal to the built-in default is refused with the same code as a missing one.
    const struct {
        const char* name;
        QByteArray content;
        int code;
    } cases[] = {
        {"good", doc(kRequired + "<RSSURL>https://a/r</RSSURL><IntegrateMode>1</IntegrateMode>"), 20000},
        {"only a comment", doc("<!-- nothing -->"), 20114},
        {"no root element", "<?xml version=\"1.0\"?><Other>" + kRequired + "</Other>", 20114},
        {"empty RSSURL", doc(kRequired + "<RSSURL></RSSURL>"), 20101},
        {"empty VersionInfoURL", doc("<VersionInfoURL/>" + kRequired), 20100},
        {"absent RSSURL", doc(kRequired), 20000},
        {"default home page", doc("<DataPath>a</DataPath><HomePage>" + QByteArray(kDnDefaultHomePage) + "</HomePage>"), 20115},
        {"no home page", doc("<DataPath>a</DataPath>"), 20115},
        {"empty DataPath", doc("<DataPath></DataPath><HomePage>h</HomePage>"), 20114},
        {"empty component module", doc(kRequired + "<Component><ID>i</ID><Module/></Component>"), 20113},
        {"empty download domain", doc(kRequired + "<DownloadDomain/>"), 20117},
        {"not well-formed", "<DornfeldUpdate><DataPath>", 20004},
    };
    for (const auto& c : cases) {
        resetSettings();
        const QString path = tempDir() + "/dnupdate.xml";
        writeFile(path, c.content);
        EXPECT_EQ(SettingFile::ReadSettingFile(path), c.code) << c.name;
    }
    resetSettings();
    EXPECT_EQ(SettingFile::ReadSettingFile(tempDir() + "/missing.xml"), 20001);
    // The file exists and its content is good; the upper-case suffix alone makes it fail.
    const QString upper = tempDir() + "/dnupdate.XML";
    writeFile(upper, doc(kRequired));
    EXPECT_EQ(SettingFile::ReadSettingFile(upper), 20002);
    const QString unreadable = tempDir() + "/dir.xml"; // a folder cannot be opened as a file
    QDir().mkpath(unreadable);
    EXPECT_EQ(SettingFile::ReadSettingFile(unreadable), 20003);
}

// Values are kept as written, spaces around an address included, except that backslashes in
// DataPath become slashes. An unknown element does not fail the read.
TEST(DnUpdateSettings, StoresValuesAsGiven)
{
    resetSettings();
    const QString path = tempDir() + "/dnupdate.xml";
    writeFile(path, doc("<DataPath>a\\b</DataPath><HomePage>https://home.test/</HomePage>"
                        "<VersionInfoURL> https://v/ </VersionInfoURL>"
                        "<RSSURL>https://first/</RSSURL><RSSURL>https://second/</RSSURL>"
                        "<NoUpdateDescription><![CDATA[<b>$$APPVERSION$$</b>]]></NoUpdateDescription>"
                        "<Component><ID>id1</ID><Name>name1</Name><Module>m1</Module></Component>"
                        "<Component><ID>id2</ID><Module>m2</Module></Component>"
                        "<UpdateHost>feeds.test</UpdateHost><Unknown>x</Unknown>"));
    ASSERT_EQ(SettingFile::ReadSettingFile(path), 20000);
    EXPECT_EQ(g_settingData.DataPath, "a/b");
    EXPECT_EQ(g_settingData.VersionInfoURL, " https://v/ ");
    // When an element is repeated, the last value wins.
    EXPECT_EQ(g_settingData.RSSURL, "https://second/");
    EXPECT_EQ(g_settingData.NoUpdateDescription, "<b>$$APPVERSION$$</b>");
    EXPECT_EQ(g_settingData.ComponentID, "id2");
    // Components are not collected in a list; each one writes to the same fields. The second has
    // no Name, so name1 from the first remains beside id2 and m2.
    EXPECT_EQ(g_settingData.ComponentName, "name1");
    EXPECT_EQ(g_settingData.ComponentModule, "m2");
    // IntegrateMode and DownloadDomain are not in the file, so these are the defaults.
    EXPECT_EQ(g_settingData.IntegrateMode, "0");
    EXPECT_EQ(g_settingData.UpdateHost, "feeds.test");
    EXPECT_EQ(g_settingData.DownloadDomain, QString::fromLatin1(kDnDefaultDownloadDomain));
    EXPECT_EQ(g_settingData.UpdaterLoginPass, "");
}

// The language part of the locale, ja for ja_JP, selects dnupdate.ja.xml. Without such a file the
// plain dnupdate.xml is used.
TEST(DnUpdateSettings, TheLanguageFileComesFirst)
{
    const QString base = tempDir();
    writeFile(base + "/dnupdate.xml", doc(kRequired));
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(MainWindow::GetDNUpdateXMLPath(base), base + "/dnupdate.xml");
    writeFile(base + "/dnupdate.ja.xml", doc(kRequired));
    // The same call as before now gives another path, so the folder is looked at on each call.
    EXPECT_EQ(MainWindow::GetDNUpdateXMLPath(base), base + "/dnupdate.ja.xml");
    // Shows that a Japanese file is passed over for English, and also puts the global locale back
    // for later tests.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(MainWindow::GetDNUpdateXMLPath(base), base + "/dnupdate.xml");
}

// Guards the settings file in the source folder: it must be complete enough to read with code
// 20000.
TEST(DnUpdateSettings, TheShippedFileReads)
{
    resetSettings();
    ASSERT_EQ(SettingFile::ReadSettingFile(QStringLiteral(DNUPDATE_SOURCE_DIR "/dnupdate.xml")), 20000);
    // The editor reads the state file at "<its data folder>/Brixol Update/setting.json".
    EXPECT_EQ(g_settingData.DataPath, "Kelvora7/Brixol Update");
    EXPECT_EQ(g_settingData.UpdaterLoginPass, "");
    // Only the scheme of the two addresses is fixed here, so their hosts can change without
    // touching the test; DataPath cannot.
    EXPECT_TRUE(g_settingData.VersionInfoURL.startsWith("https://"));
    EXPECT_TRUE(g_settingData.RSSURL.startsWith("https://"));
}
