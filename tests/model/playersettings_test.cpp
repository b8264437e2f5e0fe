// The player capability files: the scan of the installation and user folders, the rules
// by which a record is read, the bounds on what a file can fill, and the query with its
// all-available fallback.

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/options/option.h"
#include "model/settings/playercapabilities.h"
#include "optiontestsupport.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Caps = KvPlayerCapabilities;
using K = KvAttributeKind;
using Lines = std::vector<std::string>;

// The records are pasted in unescaped, so callers must pass well-formed XML. The root has to be a
// list element: further down, a file with a players root parses but gives no record.
std::string listFile(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>" + records + "</list>\n";
}

// An empty available leaves the element out.
std::string player(const std::string& id, const std::string& body = {},
                   const std::string& available = "1")
{
    // Three cases matter to the loader: "1" lets the record in, "0" makes it skip the record, and
    // an empty string writes no element, which skips it as well.
    const std::string flag =
        available.empty() ? std::string() : "<available>" + available + "</available>";
    return "<player>" + flag + "<id>" + id + "</id>" + body + "</player>";
}

// Gives each test an installation folder of its own and an emptied user folder, so a scan finds
// just the files the test wrote. The application path, the language and the loaded record list are
// shared by the whole process and are put back or emptied in TearDown.
class PlayerSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousApplication = ApplicationPath;
        m_install = kvtest::makeTempDir("install");
        // The path names a program inside the temp folder. The scan looks for player_settings
        // beside it, which is what installFolder() spells out; the program itself need not exist.
        KvSetInstalledFilePath(QString::fromStdString(m_install + "/Kelvora7"));
        m_userFolder = KvPath::combine(KvGetUserBaseDirectory(false), "plugins/player_settings/");
        // This folder lies under the ordinary user base directory and is the same for every test
        // here, so files left by an earlier run would be scanned too.
        KvPath::removeDirectory(m_userFolder);
        ASSERT_TRUE(KvPath::createDirectory(m_userFolder));
        m_previousLanguage = KvOption::getInstance()->language;
    }
    void TearDown() override
    {
        KvPath::removeDirectory(m_userFolder);
        // Leave an empty list behind for the tests that follow.
        KvSetInstalledFilePath(QString::fromStdString(kvtest::makeTempDir("none") + "/x"));
        // Runs once the user folder is gone and while the application path points into an empty
        // temp folder, so the scan finds nothing. Restoring the path first would let it read the
        // real installation's files.
        Caps::loadFromFile();
        KvSetInstalledFilePath(m_previousApplication);
        KvOption::getInstance()->language = m_previousLanguage;
    }

    std::string installFolder() const { return m_install + "/player_settings/"; }
    void installed(const std::string& name, const std::string& text)
    {
        // The folder is made on demand, so a test that installs nothing also covers an
        // installation without it. The assertion returns from this helper alone; the test body
        // goes on.
        ASSERT_TRUE(KvPath::createDirectory(installFolder()));
        opttest::spit(installFolder() + name, text);
    }
    void user(const std::string& name, const std::string& text)
    {
        opttest::spit(KvPath::combine(m_userFolder, name), text);
    }
    // Loads one shipped file and answers the record of that id.
    const Caps& loadOne(const std::string& records, const std::string& id)
    {
        installed("one.kv-playersettings", listFile(records));
        EXPECT_TRUE(Caps::loadFromFile());
        // The answer points into the loaded list, so the reference returned from here should not
        // be used after another loadFromFile().
        const Caps* found = Caps::get(id);
        EXPECT_NE(found, nullptr) << id;
        // On a miss the failure is already recorded. An empty record that outlives the call keeps
        // the returned reference valid, so the test goes on to fail on values instead of
        // dereferencing null.
        static const Caps none;
        return found ? *found : none;
    }

    std::string m_userFolder;

private:
    QString m_previousApplication;
    std::string m_install;
    KvLanguage m_previousLanguage = KvLanguage::en;
};

// Compares whole lines, including the level digit in front, so the same text logged at level 1 and
// at level 3 is counted separately.
int count(const Lines& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The attribute count is a parameter because the same record comes in two sizes: 43 when filled
// directly, 38 when it comes from the query, which drops five deprecated kinds.
void expectAllAvailable(const Caps& r, size_t attributeCount)
{
    EXPECT_EQ(r.id, "any");
    EXPECT_EQ(r.caption, "dammy");
    EXPECT_EQ(r.platform, "any");
    EXPECT_EQ(r.inputProjectFormat, "");
    EXPECT_EQ(r.inputAnimeFormat, "kvae");
    EXPECT_EQ(r.inputCellMapFormat, "");
    EXPECT_EQ(r.editorVersion, 6);
    EXPECT_EQ(r.attributes.size(), attributeCount);
    EXPECT_EQ(r.alphaBlendTypes.size(), 12u);
    EXPECT_EQ(r.colorBlendTypes.back(), KvBlendType::sub);
    EXPECT_EQ(r.partsColorTypes.size(), 4u);
    EXPECT_EQ(r.boundsTypes.size(), 6u);
    EXPECT_EQ(r.boundsTypes.back(), KvBoundsType::circle_smax);
    EXPECT_EQ(r.features, (std::set<std::string>{"effect", "mask", "bone", "mesh", "shape",
                                                 "skew", "easing_v1"}));
    // The value beside a shader name is its warning text, so the empty string means that "all"
    // carries no warning.
    EXPECT_EQ(r.availableShaders, (std::map<std::string, std::string>{{"all", ""}}));
    EXPECT_TRUE(r.enablePMASettings);
    EXPECT_FALSE(r.convertImageToPMA || r.blendImageAsPMA || r.unpremultiplyAlpha);
    EXPECT_TRUE(r.tags.empty());
}

TEST_F(PlayerSettings, WithoutFilesEveryQueryGetsTheAllAvailableRecord)
{
    kvtest::LogLines log;
    EXPECT_FALSE(Caps::loadFromFile());
    // Both folders are scanned, the installation first, and each closes with its own line even
    // when it is empty. The last line has level 1 here; it rises to 3 when files were found but
    // gave no player.
    EXPECT_EQ(log.lines, (Lines{"1:0 file(s) in " + installFolder(), "1:  Done.",
                                "1:0 file(s) in " + m_userFolder, "1:  Done.",
                                "1:Failed to load \"player_settings.xml\""}))
        << "no file is information";
    EXPECT_EQ(Caps::count(), 0);
    // The fallback record calls itself "any" but is not in the list. It is built in the caller's
    // object on request.
    EXPECT_EQ(Caps::get("any"), nullptr);

    Caps all;
    Caps::initAllAvailable(&all);
    expectAllAvailable(all, 43u);
    // A file that names every kind gives 44 attributes ending in ORFY; this record stops at TCHG
    // with 43.
    EXPECT_EQ(all.attributes.back(), K::TCHG);

    Caps loose;
    // An id that is not in the list gets the fallback instead of an error.
    KvGetPlayerCapabilities("kvp_for_unity", false, &loose);
    expectAllAvailable(loose, 38u);
    for (const K deprecated : {K::FLPH, K::FLPV, K::VCOL, K::ANCX, K::ANCY})
        EXPECT_EQ(std::count(loose.attributes.begin(), loose.attributes.end(), deprecated), 0);
    EXPECT_EQ(loose.partsSortModes, (std::vector{KvPartsSortMode::prio, KvPartsSortMode::z}));

    Caps strict;
    KvGetPlayerCapabilities("any", true, &strict);
    // Shows that strict mode really cuts something; the loop alone would also pass if all the
    // kinds were compatible.
    EXPECT_LT(strict.attributes.size(), loose.attributes.size());
    for (const K kind : loose.attributes) {
        // Demanding exactly one occurrence also catches a compatible kind that was entered twice.
        const bool kept =
            std::count(strict.attributes.begin(), strict.attributes.end(), kind) == 1;
        EXPECT_EQ(kept, KvAttributeConst::get(kind)->v4Compatible) << KvToString(kind);
    }
    EXPECT_EQ(strict.partsSortModes, std::vector{KvPartsSortMode::prio});
}

TEST_F(PlayerSettings, UserFileWithAShippedIdReplacesItInPlace)
{
    // Versions from 6 up keep their caption as written. A lower one would put "( ! ) " in front
    // and blur the comparison of captions below.
    installed("shipped.kv-playersettings",
              listFile(player("a", "<caption>A</caption><editorVersion>7</editorVersion>") +
                       player("b", "<caption>B</caption><editorVersion>7</editorVersion>") +
                       player("c", "<editorVersion>7</editorVersion>")));
    user("mine.kv-playersettings",
         listFile(player("b", "<caption>Mine</caption><editorVersion>8</editorVersion>")));
    kvtest::LogLines log;
    EXPECT_TRUE(Caps::loadFromFile());
    // The user's file is named in the log, the shipped one is not.
    EXPECT_EQ(log.lines, (Lines{"1:1 file(s) in " + installFolder(), "1:  Done.",
                                "1:1 file(s) in " + m_userFolder, "1:  mine.kv-playersettings",
                                "1:  Done."}));

    ASSERT_EQ(Caps::count(), 3);
    const auto& list = Caps::list();
    EXPECT_EQ(list[0].id, "a");
    // A shipped record has no settings path; a record from the user folder remembers its file.
    // That tells the two apart after the merge.
    EXPECT_EQ(list[0].settingsFilePath, "");
    EXPECT_EQ(list[1].id, "b");
    EXPECT_EQ(list[1].caption, "Mine");
    EXPECT_EQ(list[1].editorVersion, 8);
    EXPECT_TRUE(list[1].settingsFilePath.ends_with("/mine.kv-playersettings"));
    EXPECT_TRUE(KvFile::exists(list[1].settingsFilePath));
    EXPECT_EQ(list[2].id, "c");
    // The replacement sits at b's old index between a and c, not at the end, and get() answers the
    // address of that very element.
    EXPECT_EQ(Caps::get("b"), &list[1]);

    Caps copy;
    KvGetPlayerCapabilities("b", false, &copy);
    EXPECT_EQ(copy.caption, "Mine");
}

TEST_F(PlayerSettings, FilesThatCannotBeReadAreReportedAndTheRestStillLoads)
{
    installed("good.kv-playersettings", listFile(player("good")));
    // Well-formed XML with the wrong root, so it fails at a later stage than the truncated file
    // below.
    installed("other.kv-playersettings", "<?xml version=\"1.0\"?>\n<players/>\n");
    installed("notes.txt", listFile(player("txt")));
    user("broken.kv-playersettings", "<list><player>");
    // The extension must match exactly.
    user("upper.KV-PLAYERSETTINGS", listFile(player("upper")));
    kvtest::LogLines log;
    EXPECT_TRUE(Caps::loadFromFile());
    // The counts cover files with the right extension whether or not they can be read: good and
    // other here, without notes.txt, and broken alone in the user folder.
    EXPECT_EQ(count(log.lines, "1:2 file(s) in " + installFolder()), 1);
    EXPECT_EQ(count(log.lines, "1:1 file(s) in " + m_userFolder), 1);
    EXPECT_EQ(count(log.lines, "1:  broken.kv-playersettings"), 1);
    EXPECT_EQ(count(log.lines, "3:  Failed to load xml."), 1);
    // Each folder holds one bad file, so this line replaces "Done." in both. The XML error appears
    // once because other.kv-playersettings does parse.
    EXPECT_EQ(count(log.lines, "3:  Failed to read some settings."), 2);
    EXPECT_EQ(count(log.lines, "1:  Done."), 0);
    ASSERT_EQ(Caps::count(), 1);
    EXPECT_EQ(Caps::list()[0].id, "good");
}

TEST_F(PlayerSettings, SettingsFilesThatGiveNoPlayerAreAnError)
{
    user("broken.kv-playersettings", "<list><player>");
    kvtest::LogLines log;
    EXPECT_FALSE(Caps::loadFromFile());
    // Unlike the empty scan, a file was present here, so the same message is logged as an error.
    EXPECT_EQ(count(log.lines, "3:Failed to load \"player_settings.xml\""), 1);
    EXPECT_EQ(count(log.lines, "1:Failed to load \"player_settings.xml\""), 0);
}

TEST_F(PlayerSettings, ScalarsFollowTheFileRules)
{
    // The notification is picked by the option language, so the language is fixed before the load.
    // TearDown restores it.
    KvOption::getInstance()->language = KvLanguage::en;
    loadOne(player("v5", "<caption>Old</caption><editorVersion>5</editorVersion>") +
                player("v6", "<caption>Six</caption><editorVersion> +6 and more</editorVersion>"
                             "<platform>web</platform><inputProjectFormat>p</inputProjectFormat>"
                             "<inputAnimeFormat>a</inputAnimeFormat>"
                             "<inputCellMapFormat>c</inputCellMapFormat>"
                             "<enablePMASettings>2</enablePMASettings>"
                             "<convertImageToPMA>yes</convertImageToPMA>"
                             "<blendImageAsPMA> -1</blendImageAsPMA>"
                             "<tags>web fast</tags>"
                             "<notification><ja>J</ja><en>Read me</en></notification>") +
                player("none", "<caption>None</caption><notification><ja>J</ja></notification>") +
                player("v6", "<caption>Skipped</caption>", "0") +
                player("v6", "<caption>Also skipped</caption>", "") +
                player("dup", "<caption>first</caption>") + player("dup", "<caption>second</caption>"),
            "v5");
    // Seven records are written: two v6 records are skipped as unavailable, and the second dup
    // replaces the first. That leaves v5, v6, none and dup.
    EXPECT_EQ(Caps::count(), 4);
    EXPECT_EQ(Caps::get("v5")->caption, "( ! ) Old");
    const Caps& six = *Caps::get("v6");
    EXPECT_EQ(six.caption, "Six");
    // The number is read from " +6 and more": leading space and plus sign are accepted, and
    // reading stops at the first character that does not belong to it.
    EXPECT_EQ(six.editorVersion, 6);
    EXPECT_EQ(six.platform, "web");
    // Each format holds one different letter, so the joined "pac" would change if two elements
    // were mixed up.
    EXPECT_EQ(six.inputProjectFormat + six.inputAnimeFormat + six.inputCellMapFormat, "pac");
    // Flags are read as numbers: 2 and -1 are true, "yes" has no number and is false, and a
    // missing element is false.
    EXPECT_TRUE(six.enablePMASettings);
    EXPECT_FALSE(six.convertImageToPMA);
    EXPECT_TRUE(six.blendImageAsPMA);
    EXPECT_FALSE(six.unpremultiplyAlpha);
    EXPECT_EQ(six.tags, (std::set<std::string>{"fast", "web"}));
    EXPECT_EQ(six.notification, "Read me");
    EXPECT_EQ(six.settingsFilePath, "");
    const Caps& none = *Caps::get("none");
    // A missing editor version reads as 0, which is below 6, so the caption is marked just like
    // that of version 5.
    EXPECT_EQ(none.caption, "( ! ) None");
    EXPECT_EQ(none.editorVersion, 0);
    // There is no falling back to another language: with Japanese text alone, an English user gets
    // an empty notification.
    EXPECT_EQ(none.notification, "");
    EXPECT_TRUE(none.tags.empty());
    EXPECT_EQ(Caps::get("dup")->caption, "( ! ) second");
}

TEST_F(PlayerSettings, ListsKeepTheirEntriesAndWhatIsWrittenOnThem)
{
    kvtest::LogLines log;
    const Caps& r = loadOne(
        player("p", "<partsSortModes><m>z</m><m>bogus</m><m/><m>z</m></partsSortModes>"
                    "<attributes><a>POSX</a><a note=\"x\">NOPE</a><a note=\"y\"></a><a>HIDE</a>"
                    "<a>POSX</a></attributes>"
                    "<alphaBlendTypes><b incompatible=\"1\">screen</b><b>mix</b></alphaBlendTypes>"
                    "<colorBlendTypes><b>add</b></colorBlendTypes>"
                    "<partsColorTypes></partsColorTypes>"
                    "<boundsTypes><b>quad</b><b>none</b></boundsTypes>"
                    "<features><f>mask</f><f/><f>bone</f><f>mask</f></features>"
                    "<availableShaders><s warning=\"slow\">blur</s><s>glow</s>"
                    "</availableShaders>") +
            player("q", "<partsSortModes><m>zz</m><m>PRIO</m></partsSortModes>"
                        "<availableShaders/>") +
            player("r"),
        "p");
    // Unknown and empty entries are dropped, while a repeated one is kept, because the order and
    // number of entries are stored as written.
    EXPECT_EQ(r.partsSortModes, (std::vector{KvPartsSortMode::z, KvPartsSortMode::z}));
    EXPECT_EQ(r.attributes, (std::vector{K::POSX, K::HIDE, K::POSX}));
    EXPECT_EQ(r.alphaBlendTypes, (std::vector{KvBlendType::screen, KvBlendType::mix}));
    EXPECT_EQ(r.colorBlendTypes, std::vector{KvBlendType::add});
    EXPECT_TRUE(r.partsColorTypes.empty());
    // The list starts with none before the file is read and does not check for repeats, so quad
    // and none from the file give none, quad, none.
    EXPECT_EQ(r.boundsTypes,
              (std::vector{KvBoundsType::none, KvBoundsType::quad, KvBoundsType::none}));
    EXPECT_EQ(r.features, (std::set<std::string>{"bone", "mask"}));
    EXPECT_EQ(r.availableShaders,
              (std::map<std::string, std::string>{{"blur", "slow"}, {"glow", ""}}));
    // Attributes written on an entry are kept under list name, then entry text, then attribute
    // name.
    EXPECT_EQ(r.extraInfo.refChild("alphaBlendTypes").refChild("screen").refInfo("incompatible"),
              "1");
    const KvPlayerCapsExtraInfo& attrs = r.extraInfo.refChild("attributes");
    EXPECT_EQ(attrs.refChild("NOPE").refInfo("note"), "x");
    // NOPE is kept although it is no known kind. The entry without text is dropped together with
    // its note, and entries without attributes leave no child.
    EXPECT_EQ(attrs.children.size(), 1u);
    EXPECT_EQ(count(log.lines,
                    "2:Unknown value\tname:bogus\tin node\tpartsSortModes in player_settings.xml"),
              1);
    EXPECT_EQ(count(log.lines,
                    "2:Unknown value\tname:NOPE\tin node\tattributes in player_settings.xml"),
              1);

    const Caps& q = *Caps::get("q");
    // Neither zz nor PRIO is accepted, as the names are case-sensitive, so the list falls back to
    // its default of prio.
    EXPECT_EQ(q.partsSortModes, std::vector{KvPartsSortMode::prio});
    EXPECT_EQ(count(log.lines,
                    "2:Unknown value\tname:PRIO\tin node\tpartsSortModes in player_settings.xml"),
              1);
    EXPECT_TRUE(q.availableShaders.empty());
    EXPECT_EQ(q.boundsTypes, std::vector{KvBoundsType::none});
    const Caps& bare = *Caps::get("r");
    EXPECT_TRUE(bare.availableShaders.empty());
    EXPECT_TRUE(bare.attributes.empty() && bare.features.empty());
    EXPECT_TRUE(bare.extraInfo.children.empty());
}

TEST_F(PlayerSettings, StrictVersionFourCutsTheNamedPlayersKindsAndSortModes)
{
    std::string kinds;
    // The kinds are written by their text names in enumeration order, which lets the sorting check
    // below show that the cut keeps that order.
    for (int k = 0; k < static_cast<int>(K::num); ++k)
        kinds += "<a>" + KvToString(static_cast<K>(k)) + "</a>";
    loadOne(player("p", "<partsSortModes><m>z</m><m>prio</m><m>z</m></partsSortModes>"
                        "<attributes>" + kinds + "</attributes>"),
            "p");
    Caps loose;
    KvGetPlayerCapabilities("p", false, &loose);
    // The deprecated kinds survive here: the query drops them from the fallback record, not from a
    // player that lists them itself.
    EXPECT_EQ(loose.attributes.size(), 44u);
    EXPECT_EQ(loose.attributes.back(), K::ORFY);
    EXPECT_EQ(loose.partsSortModes.size(), 3u);
    Caps strict;
    KvGetPlayerCapabilities("p", true, &strict);
    EXPECT_EQ(strict.partsSortModes, std::vector{KvPartsSortMode::prio});
    EXPECT_TRUE(std::is_sorted(strict.attributes.begin(), strict.attributes.end()));
    for (const K kind : strict.attributes)
        EXPECT_TRUE(KvAttributeConst::get(kind)->v4Compatible) << KvToString(kind);
    EXPECT_LT(strict.attributes.size(), loose.attributes.size());
}

TEST_F(PlayerSettings, AFileFillsNoTableBeyondItsBound)
{
    const int over = Caps::maxTableEntries + 200;
    std::string entries;
    std::string words;
    std::string attributes;
    for (int i = 0; i < over; ++i) {
        // The same kind can be repeated because attributes are a plain list. Tags and entry
        // attributes are kept by name, so those need distinct names to grow past the bound.
        entries += "<a>CELL</a>";
        words += "w" + std::to_string(i) + " ";
        attributes += " n" + std::to_string(i) + "=\"v\"";
    }
    std::string records = player("big", "<attributes>" + entries + "</attributes>"
                                        "<tags>" + words + "</tags>"
                                        "<features><f" + attributes + ">f</f></features>");
    // The record under test comes first, otherwise the player bound would cut it off. With it
    // there are maxTableEntries + 201 players, hence the 201 skipped below.
    for (int i = 0; i < over; ++i)
        records += player("p" + std::to_string(i));
    kvtest::LogLines log;
    const Caps& big = loadOne(records, "big");
    EXPECT_EQ(big.attributes.size(), static_cast<size_t>(Caps::maxTableEntries));
    EXPECT_EQ(big.tags.size(), static_cast<size_t>(Caps::maxTableEntries));
    EXPECT_EQ(big.extraInfo.refChild("features").refChild("f").infos.size(),
              static_cast<size_t>(Caps::maxTableEntries));
    EXPECT_EQ(Caps::count(), Caps::maxTableEntries);
    // One warning covers the whole list, although 200 entries lie beyond the bound.
    EXPECT_EQ(count(log.lines, "2:Too many entries\tin node\tattributes in player_settings.xml"),
              1);
    EXPECT_EQ(count(log.lines, "2:Too many players in player_settings.xml; 201 skipped"), 1);
}

TEST(PlayerCapsExtraInfo, LooksUpAndReplacesByName)
{
    KvPlayerCapsExtraInfo info;
    EXPECT_EQ(info.child("x"), nullptr);
    EXPECT_EQ(info.info("x"), nullptr);
    // The ref lookups answer an empty object or string for a missing name, where child() and
    // info() answer null. Chained lookups therefore need no checks.
    EXPECT_TRUE(info.refChild("x").children.empty());
    EXPECT_EQ(info.refInfo("x"), "");

    info.addInfo("warning", "a");
    EXPECT_EQ(info.addInfo("warning", "b"), "b");
    EXPECT_EQ(*info.info("warning"), "b");

    KvPlayerCapsExtraInfo source;
    source.addInfo("k", "v");
    info.addChild("list")->addInfo("old", "1");
    // Adding under an existing name replaces the whole child: "old" is gone and the source's
    // entries are copied in, not merged.
    KvPlayerCapsExtraInfo* copied = info.addChild("list", &source);
    EXPECT_EQ(copied->infos, (std::map<std::string, std::string>{{"k", "v"}}));
    EXPECT_EQ(info.child("list"), copied);
    // Without a source the replacement is empty, so adding a child again also serves to clear it.
    EXPECT_TRUE(info.addChild("list")->infos.empty());
}

} // namespace
