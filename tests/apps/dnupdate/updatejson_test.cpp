/*
 * Checks how the updater keeps its state in setting.json. ReadJson fills a DNJsonDatas from the
 * file and, when there is none, writes one with the defaults through a folder it creates;
 * CreateJsonFile writes given values. Both return 30000 on success and 30002 when the file cannot
 * be made.
 */
#include "dnupdatetestsupport.h"
#include "updatejson.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

using namespace dntest;

namespace {
QJsonObject readObject(const QString& path) { return QJsonDocument::fromJson(readFile(path)).object(); }
// The permission bits alone, without the file type. A failed stat gives -1, which no real mode can
// equal.
int mode(const QString& path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

TEST(DnUpdateState, AMissingFileIsWrittenWithTheDefaults)
{
    const QString folder = tempDir() + "/Kelvora7/Brixol Update";
    DNJsonDatas datas;
    // Values other than the defaults, so that the checks below prove that ReadJson resets them.
    datas.ShowOption = 7;
    datas.LastExecDate = "x";
    ASSERT_EQ(DnUpdateJson::ReadJson(datas, folder), 30000);
    EXPECT_TRUE(datas.AutoCheckUpdate);
    EXPECT_TRUE(datas.ShowOnNewInformation);
    EXPECT_EQ(datas.ShowOption, 1);
    EXPECT_EQ(datas.ShowHello, 0);
    EXPECT_EQ(datas.LastExecDate, "");
    const QJsonObject o = readObject(folder + "/setting.json");
    // The fallbacks passed below differ from the expected values, so a member that is missing or
    // has another type fails the check.
    EXPECT_EQ(o.size(), 6);
    EXPECT_EQ(o.value("AutoCheckUpdate").toBool(false), true);
    EXPECT_EQ(o.value("ShowOnNewInformation").toBool(false), true);
    EXPECT_EQ(o.value("ShowOption").toInt(-1), 1);
    EXPECT_EQ(o.value("ShowHello").toInt(-1), 0);
    EXPECT_TRUE(o.value("LastExecDate").isString());
    EXPECT_TRUE(o.value("LastRSSItemDate").isString());
    // Indented, one member per line.
    EXPECT_GE(readFile(folder + "/setting.json").count('\n'), 7);
    EXPECT_EQ(mode(folder), 0700);
    EXPECT_EQ(mode(folder + "/setting.json"), 0600);
}

TEST(DnUpdateState, MembersOfOtherTypesReadAsTheirEmptyValue)
{
    // An absent member keeps its default, but one of the wrong type reads as empty: ShowOption is
    // 1 when it is missing and 0 when it is "2", 1.5 or 4294967296, which does not fit an int.
    // Likewise AutoCheckUpdate given as 1 turns false although its default is true. Content that
    // is no object counts as having no members.
    const struct {
        const char* name;
        QByteArray content;
        bool autoCheck;
        int showOption;
        int showHello;
        const char* lastExec;
    } cases[] = {
        {"array", "[1,2]", true, 1, 0, ""},
        {"no JSON", "not json {", true, 1, 0, ""},
        {"string option", "{\"ShowOption\":\"2\"}", true, 0, 0, ""},
        {"fraction", "{\"ShowOption\":1.5,\"ShowHello\":1}", true, 0, 1, ""},
        {"too large", "{\"ShowOption\":4294967296}", true, 0, 0, ""},
        {"bool as number", "{\"AutoCheckUpdate\":1,\"LastExecDate\":3}", false, 1, 0, ""},
        {"missing bool", "{\"ShowHello\":1,\"LastExecDate\":\"2024/05/01\",\"Other\":1}", true, 1, 1, "2024/05/01"},
    };
    for (const auto& c : cases) {
        const QString folder = tempDir();
        writeFile(folder + "/setting.json", c.content);
        DNJsonDatas datas;
        // Damaged content is reported as success too, so the code does not tell a caller about it.
        EXPECT_EQ(DnUpdateJson::ReadJson(datas, folder), 30000) << c.name;
        EXPECT_EQ(datas.AutoCheckUpdate, c.autoCheck) << c.name;
        EXPECT_EQ(datas.ShowOption, c.showOption) << c.name;
        EXPECT_EQ(datas.ShowHello, c.showHello) << c.name;
        EXPECT_EQ(datas.LastExecDate, c.lastExec) << c.name;
        // A damaged file is left as it is until the next write.
        EXPECT_EQ(readFile(folder + "/setting.json"), c.content) << c.name;
    }
}

TEST(DnUpdateState, WritesWhatItReadsAndReportsFailures)
{
    const QString folder = tempDir();
    DNJsonDatas datas;
    datas.AutoCheckUpdate = false;
    datas.ShowOption = 2;
    datas.ShowHello = 1;
    datas.LastExecDate = "2024/05/01";
    datas.LastRSSItemDate = "Wed, 01 May 2024 10:00:00 +0900";
    ASSERT_EQ(DnUpdateJson::CreateJsonFile(datas, folder), 30000);
    DNJsonDatas back;
    ASSERT_EQ(DnUpdateJson::ReadJson(back, folder), 30000);
    EXPECT_FALSE(back.AutoCheckUpdate);
    // Nothing above sets this member, so its initial value has to survive the round trip.
    EXPECT_TRUE(back.ShowOnNewInformation);
    EXPECT_EQ(back.ShowOption, 2);
    EXPECT_EQ(back.ShowHello, 1);
    EXPECT_EQ(back.LastRSSItemDate, datas.LastRSSItemDate);

    // A file where the folder should be: it cannot be made, nothing is written.
    const QString blocker = tempDir() + "/blocker";
    writeFile(blocker, "x");
    EXPECT_EQ(DnUpdateJson::CreateJsonFile(datas, blocker + "/sub"), 30002);
    // Reading a missing file tries to write it, so the failure is the 30002 of creating and not
    // the 30001 of opening.
    EXPECT_EQ(DnUpdateJson::ReadJson(back, blocker + "/sub"), 30002);
    EXPECT_EQ(readFile(blocker), "x");

    EXPECT_EQ(DnUpdateJson::GetErrorMessage(DnUpdateJson::CannotCreate),
              "The configuration file could not be generated:30002");
    EXPECT_EQ(DnUpdateJson::GetErrorMessage(DnUpdateJson::CannotOpen), "Unable to open config file:30001");
    EXPECT_EQ(DnUpdateJson::GetErrorMessage(DnUpdateJson::Success), "UnknowMessage:30000");
}
