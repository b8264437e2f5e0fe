/*
 * Covers the tag value, version numbers as text and as integers, and the opening of web addresses.
 * Tags are compared with the exact file text the archive writes and then read back from it. The
 * version tests put a text or a number into four one-byte parts, with the type deciding which
 * parts are used. The browser test registers an object as Qt's handler for a scheme, so that what
 * KvUtOpenUrl lets through is recorded instead of opened.
 */
#include "foundation/platform/appfolders.h"
#include "foundation/values/browser.h"
#include "foundation/values/tag.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

using Color = KvTColor<unsigned char>;

TEST(Tag, DefaultsAndTextColor)
{
    const KvTag tag;
    EXPECT_EQ(tag.name, "");
    EXPECT_EQ(tag.color, Color(128, 128, 128, 255));
    EXPECT_EQ(KvTag::maxNameLength(), 16);
    // The text color is opaque black or white, whatever the alpha of the tag's color. The first
    // two cases sit on either side of the switch: gray 128 gets black, and one channel less by 1
    // already gets white.
    struct Case {
        Color color;
        Color text;
    } cases[] = {{Color(128, 128, 128, 7), Color(0, 0, 0, 255)},
                 {Color(127, 128, 128, 255), Color(255, 255, 255, 255)},
                 {Color(0, 0, 255, 255), Color(255, 255, 255, 255)},
                 {Color(255, 255, 0, 0), Color(0, 0, 0, 255)}};
    for (const Case& c : cases) {
        KvTag t;
        t.color = c.color;
        EXPECT_EQ(t.textColor(), c.text) << c.color.toString();
    }
}

TEST(Tag, Equality)
{
    KvTag a, b;
    a.name = b.name = "Walk";
    a.color = Color(1, 2, 3, 4);
    b.color = Color(1, 2, 3, 5);
    EXPECT_FALSE(a == b);
    b.color = a.color;
    EXPECT_TRUE(a == b);
    b.name = "walk";
    EXPECT_FALSE(a == b);
}

TEST(Tag, WriteAndRead)
{
    KvTag tag;
    // The angle brackets make the name one that has to be escaped in the file and restored on
    // reading.
    tag.name = "Ready <now>";
    tag.color = Color(255, 0, 16, 128);
    const std::string text = xmltest::writeRoot(
        [&](KvXmlOArchive& ar) { KvXmlOArchive::saveNvp(ar, KvNvp("tag", &tag)); });
    EXPECT_EQ(text, xmltest::decl + "<R version=\"1\">\n\t<tag>\n"
                                    "\t\t<name>Ready &lt;now&gt;</name>\n"
                                    "\t\t<color>80FF0010</color>\n\t</tag>\n</R>\n");
    KvXmlIArchive ar;
    ASSERT_TRUE(xmltest::openText(ar, text));
    KvTag read;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("tag", &read)));
    EXPECT_EQ(read, tag);
}

TEST(VersionValue, FromText)
{
    // With threeParts the third number of the text goes to last and third stays 0. Numbers keep
    // their low byte: 12572 is 49 * 256 + 28 and gives 28, and 300 gives 44. 99999999999 does not
    // follow this; it gives 0, although its low byte is 255.
    struct Case {
        const char* text;
        KvVersionValue::Type type;
        uint8_t first, second, third, last;
    } cases[] = {{"1.2.3", KvVersionValue::threeParts, 1, 2, 0, 3},
                 {"7.1.0.12572", KvVersionValue::fourParts, 7, 1, 0, 28},
                 {"", KvVersionValue::threeParts, 0, 0, 0, 0},
                 {"x.y", KvVersionValue::threeParts, 0, 0, 0, 0},
                 {"300", KvVersionValue::threeParts, 44, 0, 0, 0},
                 {"7..3", KvVersionValue::threeParts, 7, 0, 0, 3},
                 {"1.2.3.4.5", KvVersionValue::threeParts, 1, 2, 0, 3},
                 {"1.2.99999999999", KvVersionValue::fourParts, 1, 2, 0, 0}};
    for (const Case& c : cases) {
        KvVersionValue v;
        // The 9s show that parts the text does not supply are reset to 0 and not left as they
        // were.
        v.first = v.second = v.third = v.last = 9;
        v.setValue(std::string(c.text), c.type);
        EXPECT_EQ(v.first, c.first) << c.text;
        EXPECT_EQ(v.second, c.second) << c.text;
        EXPECT_EQ(v.third, c.third) << c.text;
        EXPECT_EQ(v.last, c.last) << c.text;
    }
    KvVersionValue v;
    v.setValue(std::string("1.2.3"), KvVersionValue::threeParts);
    EXPECT_EQ(v.string(KvVersionValue::threeParts), "1.02.03");
    // The three parts take a byte each: 1 * 65536 + 2 * 256 + 3 = 66051.
    EXPECT_EQ(v.integer(KvVersionValue::threeParts), 66051u);
    v.setValue(std::string("7.1.0.12572"), KvVersionValue::fourParts);
    EXPECT_EQ(v.string(KvVersionValue::fourParts), "7.01.00.28");
    // third is left out of the three-part number even after a four-part text: 7 * 65536 + 1 * 256
    // + 28 = 459036.
    EXPECT_EQ(v.integer(KvVersionValue::threeParts), 459036u);
}

TEST(VersionValue, FromNumber)
{
    KvVersionValue v;
    v.setValue(16909060u, KvVersionValue::fourParts);
    EXPECT_EQ(v.string(KvVersionValue::fourParts), "1.02.03.04");
    EXPECT_EQ(v.integer(KvVersionValue::fourParts), 16909060u);
    // The same number is 0x01020304. Three parts use its low three bytes, so the leading 1 is
    // dropped and the 4 lands in last.
    v.setValue(16909060u, KvVersionValue::threeParts);
    EXPECT_EQ(v.first, 2);
    EXPECT_EQ(v.second, 3);
    EXPECT_EQ(v.third, 0);
    EXPECT_EQ(v.last, 4);
    v.setValue(0x20001u, KvVersionValue::threeParts);
    EXPECT_EQ(v.string(KvVersionValue::threeParts), "2.00.01");
}

TEST(VersionValue, ApplicationVersion)
{
    EXPECT_EQ(KvVersionValue::getApplicationVersionString(false), KvGetFileVersionString(false));
    EXPECT_EQ(KvVersionValue::getApplicationVersionString(true), KvGetFileVersionString(true));
}

TEST(VersionValueDeathTest, OtherTypesAreProgrammingErrors)
{
    xmltest::LogCapture log;
    KvVersionValue v;
    EXPECT_DEATH(v.string(static_cast<KvVersionValue::Type>(2)), "no implement");
}

namespace {
// Stands in for the browser: Qt hands URLs of a scheme with a handler to it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QUrl seen;
    int calls = 0;
public slots:
    // Has to remain a slot with this name and argument, because QDesktopServices looks it up by
    // the string "open" at run time.
    void open(const QUrl& url)
    {
        seen = url;
        ++calls;
    }
};
} // namespace

TEST(Browser, OpensThroughTheDesktopServices)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    EXPECT_FALSE(KvBrowser::KvUtOpenUrl(static_cast<const char*>(nullptr)));
    EXPECT_EQ(catcher.calls, 0);
    EXPECT_TRUE(KvBrowser::KvUtOpenUrl(std::string("https://example.com/a b?q=1")));
    EXPECT_EQ(catcher.calls, 1);
    EXPECT_EQ(catcher.seen.host(), "example.com");
    EXPECT_EQ(catcher.seen.path(), "/a b");
    // A text id or another scheme never reaches a handler, even one that would take it.
    for (const char* scheme : {"id", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // The last text has a scheme that is still handled but names no host, and is refused as well.
    for (const char* refused : {"ID:UrlTrialQuestionnairePage", "javascript:alert(1)", "https://"})
        EXPECT_FALSE(KvBrowser::KvUtOpenUrl(refused)) << refused;
    EXPECT_EQ(catcher.calls, 1);
    for (const char* scheme : {"id", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Handlers are registered for the whole process, so they are taken back while the catcher
    // still exists.
    QDesktopServices::unsetUrlHandler("https");
    // No GUI application here, so nothing else can open it.
    EXPECT_FALSE(KvBrowser::KvUtOpenUrl("https://example.com/"));
    EXPECT_EQ(catcher.calls, 1);
}

#include "valuestags_test.moc"
