/*
 * Feeds small RSS documents from a local server to RSSInfo::ReadRSSInfo and checks the returned
 * code together with the records added to the list. Reading stops at the first empty value, but
 * records completed before it stay in the list, so a failing code does not mean an empty list.
 * Addresses that fail the host or scheme test must be refused without a request.
 */
#include "dnupdatetestsupport.h"
#include "rssinfo.h"

#include <gtest/gtest.h>

using namespace dntest;

namespace {
// extra goes in after the standard children, so a faulty filter or category is met when the other
// fields have already been read.
QByteArray item(const QByteArray& link, const QByteArray& extra = {})
{
    return "<item><title>T</title><description><![CDATA[<p>d</p>]]></description><link>" + link +
           "</link><guid>g</guid><pubDate>Mon, 06 May 2024 09:00:00 +0000</pubDate>" + extra + "</item>";
}
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>" + items + "</channel></rss>";
}
} // namespace

// In the first row two items are complete and the third has an empty link: the code is 50102 and
// the list holds 2 records.
TEST(DnUpdateNews, ReadsItemsUntilAnEmptyValue)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    server.serve("/three.xml", feed(item("https://a/1") + item("https://a/2") + item("")));
    server.serve("/filter.xml", feed(item("https://a/1", "<filter></filter>")));
    server.serve("/nodomain.xml", feed(item("https://a/1", "<category>update</category>")));
    server.serve("/notext.xml", feed(item("https://a/1", "<category domain=\"https://i/\"></category>")));
    // One item sits directly under rss and one inside an unknown element, and both count: items
    // are found at any depth.
    server.serve("/outside.xml", "<?xml version=\"1.0\"?><rss><item><title>A</title></item>"
                                 "<channel><x><item/></x></channel></rss>");
    server.serve("/empty.xml", feed(""));
    server.serve("/broken.xml", "<rss><channel>");
    const struct {
        const char* name;
        QString url;
        int code;
        int records;
    } cases[] = {
        {"third link empty", server.url("/three.xml"), 50102, 2},
        {"empty filter", server.url("/filter.xml"), 50104, 0},
        {"category without domain", server.url("/nodomain.xml"), 50105, 0},
        {"category without text", server.url("/notext.xml"), 50106, 0},
        {"items outside channel", server.url("/outside.xml"), 50000, 2},
        {"no items", server.url("/empty.xml"), 50000, 0},
        {"not well-formed", server.url("/broken.xml"), 50005, 0},
        {"not found", server.url("/missing.xml"), 50219, 0},
        {"empty address", QString(), 50001, 0},
        {"other host", server.url("/three.xml", "127.0.0.100"), 50003, 0},
        {"same length", server.url("/three.xml", "localhost"), 50004, 0},
        {"not https", server.url("/three.xml").replace("https:", "http:"), 50003, 0},
    };
    for (const auto& c : cases) {
        resetSettings();
        QList<RssInfoDatas> list;
        EXPECT_EQ(RSSInfo::ReadRSSInfo(list, c.url), c.code) << c.name;
        EXPECT_EQ(list.size(), c.records) << c.name;
        // Only the row with items outside the channel meets this condition.
        if (c.code == 50000 && c.records == 2) {
            EXPECT_EQ(list[0].title, "A");
            EXPECT_EQ(list[1].title, ""); // an item without children is a record of empty fields
        }
    }
    // The first eight rows reach the server, the missing page included; the last four are refused
    // before any request.
    EXPECT_EQ(server.requests().size(), 8);
}

TEST(DnUpdateNews, FillsEveryField)
{
    HttpsServer server;
    ASSERT_TRUE(server.ok());
    resetSettings();
    server.serve("/news.xml", feed(item("https://a/1", "<filter>kv7,,en</filter>"
                                                      "<category domain=\"https://img.test/c/\">update</category>"
                                                      "<other>o</other>")));
    QList<RssInfoDatas> list;
    list.append(RssInfoDatas{}); // the list is not cleared first
    // The new record lands at index 1, behind the one already there.
    ASSERT_EQ(RSSInfo::ReadRSSInfo(list, server.url("/news.xml?lang=en")), 50000);
    ASSERT_EQ(list.size(), 2);
    const RssInfoDatas& r = list[1];
    EXPECT_EQ(r.title, "T");
    EXPECT_EQ(r.description, "<p>d</p>");
    EXPECT_EQ(r.link, "https://a/1");
    EXPECT_EQ(r.guid, "g");
    EXPECT_EQ(r.pubDate, "Mon, 06 May 2024 09:00:00 +0000");
    // Splitting at commas keeps the empty middle part, so "kv7,,en" gives three entries.
    EXPECT_EQ(r.filters, (QStringList{"kv7", "", "en"}));
    EXPECT_EQ(r.categoryDomain, "https://img.test/c/");
    // The category text "update" becomes the icon name by adding ".png", while the domain is
    // stored apart from it.
    EXPECT_EQ(r.iconName, "update.png");
    // A code without a text of its own gets the general message; in both cases the number follows
    // a colon.
    EXPECT_EQ(RSSInfo::GetErrorMessage(RSSInfo::EmptyLink), "UnknowMessage:50102");
    EXPECT_EQ(RSSInfo::GetErrorMessage(RSSInfo::NotWellFormed), "Could not get the update information:50005");
    EXPECT_EQ(RSSInfo::NetWorkError(QNetworkReply::UnknownServerError), 50233);
}
