// Command and interface texts by id, through the two id tables and the translations.
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/textidtables.h"
#include "foundation/qtsupport/translations.h"
#include "support/qtmessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using qtliblayer::qtlStringResource;

// Returned as std::string so that the tests compare it by content with plain literals.
std::string command(const std::string& id)
{
    return qtlStringResource::getCommandString(id).toStdString();
}
// Takes no context, and an id that has no UI text comes back empty. That lets the tests tell UI
// texts from message names and addresses.
std::string ui(const std::string& id) { return qtlStringResource::getTextsString(id).toStdString(); }
std::string in(const std::string& context, const std::string& id)
{
    return qtlStringResource::getTextsString(context, id).toStdString();
}

// The loaded language is shared by the whole process, so English (index 1) is loaded before each
// test and put back after it. Without the second load, the test that ends in Chinese would leave
// that language to whatever runs next.
class TextLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void TearDown() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

TEST_F(TextLookup, TheTablesHoldEveryRow)
{
    // A row added to or taken from either table changes these counts, the set sizes below and the
    // totals in the next test.
    EXPECT_EQ(qtliblayer::kCommandIdCount, 436);
    EXPECT_EQ(qtliblayer::kTextIdCount, 1503);
    std::set<std::string> commands, texts;
    for (int i = 0; i < qtliblayer::kCommandIdCount; ++i)
        commands.insert(qtliblayer::kCommandIdTable[i].id);
    for (int i = 0; i < qtliblayer::kTextIdCount; ++i)
        texts.insert(qtliblayer::kTextIdTable[i].id);
    EXPECT_EQ(commands.size(), 436u);
    // "CellMap" stands twice.
    EXPECT_EQ(texts.size(), 1502u);
    // The platform row of a command stands right after the plain one.
    for (int i = 1; i < qtliblayer::kCommandIdCount; ++i) {
        // Wrapped in std::string because == on the bare id would compare pointers. The loop starts
        // at row 1, so i - 1 stays inside the table.
        if (std::string(qtliblayer::kCommandIdTable[i].id) == "ShowInExplorer@Mac") {
            EXPECT_STREQ(qtliblayer::kCommandIdTable[i - 1].id, "ShowInExplorer");
        }
    }
    // Ids that stand in both tables. The two lookups stay separate: "ID" is the command label
    // "English" but has no UI text.
    for (const char* both : {"Delete", "ID", "LoManualWeightBoneGroup", "LoManualWeightBrushGroup",
                             "LoSetManualWeightCircleSize", "MeshEditorFreeMesh",
                             "MeshEditorGridMesh", "NewFile", "NewFileBetaPro", "Redo", "Undo"}) {
        EXPECT_TRUE(commands.count(both)) << both;
        EXPECT_TRUE(texts.count(both)) << both;
    }
}

// Every command row has an English label, and every text row a text in its context.
TEST_F(TextLookup, EnglishResolvesEveryRow)
{
    // Has to exist before the first lookup, since the last check wants no message from any of
    // them.
    kvtest::QtMessages messages;
    for (int i = 0; i < qtliblayer::kCommandIdCount; ++i) {
        const std::string id = qtliblayer::kCommandIdTable[i].id;
        EXPECT_FALSE(command(id).empty()) << id;
        EXPECT_FALSE(in("Commands", id).empty()) << id;
    }
    // This counter hides the helper ui() for the rest of the test, which is why the loop calls
    // getTextsString directly.
    int ui = 0, message = 0, url = 0;
    for (int i = 0; i < qtliblayer::kTextIdCount; ++i) {
        const std::string id = qtliblayer::kTextIdTable[i].id;
        // The first context that answers takes the row, so no row is counted twice. Of the 1503
        // rows only "ID" falls through, leaving 1502: 253 messages, 41 addresses and 1208 UI
        // texts.
        if (!qtlStringResource::getTextsString(id).isEmpty())
            ++ui;
        else if (!in("Message", id).empty())
            ++message;
        else if (!in("URL", id).empty()) {
            ++url;
            // rfind with position 0 can match only at the very start, which makes it a test for a
            // prefix.
            EXPECT_EQ(in("URL", id).rfind("https://", 0), 0u) << id;
            EXPECT_TRUE(id.rfind("Url", 0) == 0 || id.rfind("url", 0) == 0) << id;
        } else
            EXPECT_EQ(id, "ID") << "no English text";
    }
    EXPECT_EQ(in("Commands", "ID"), "English");
    // 1,502 distinct ids, "CellMap" counted twice here.
    EXPECT_EQ(ui + message + url, 1502);
    EXPECT_EQ(message, 253); // every message name
    EXPECT_EQ(url, 41);
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(messages.lines().empty()) << messages.lines().front();
}

TEST_F(TextLookup, TellingRowsReadAsGiven)
{
    // Placeholders come back as written: the lookup does not fill in %1 and %2.
    const std::pair<const char*, const char*> commands[] = {
        {"ID", "English"},
        {"ShowInExplorer", "Show in File Manager"},
        {"ShowInExplorer@Mac", "Reveal in Finder"},
        {"HideKelvora", "Hide Kelvora"},
        {"Options", "Preferences"},
        {"AnimeTogglePlayState", "Play/Stop"},
        {"RestoreLayout0", "Default"},
        {"FcSetFPS10", "10"}, {"FcSetFPS20", "20"}, {"FcSetFPS30", "30"},
        {"FcSetFPS40", "40"}, {"FcSetFPS60", "60"},
        {"AddDrawPrioFromSelectedSingle", "Add Draw Priority as %1"},
        {"AddDrawPrioFromSelectedMulti", "Add Draw Priorities from %1 to %2"},
    };
    for (const auto& [id, text] : commands)
        EXPECT_EQ(command(id), text) << id;
    // These are printf formats and are also returned raw, so "%d%%" keeps its doubled percent sign
    // until somebody formats it.
    const std::pair<const char*, const char*> texts[] = {
        {"CellEditZoomRate", "Zoom Ratio: %d%%"},
        {"CellEditImageSize", "Size: %d x %d"},
        {"FrameControlStatusInfoSelection", "%d item(s) selected"},
        {"NumberInputBoxValueAlert", "Set a value in the range from %d to %d."},
        {"UnknownByMissingFile", "(Unknown) by missing file: %s"},
        {"Backup_NowSaving", "Saving backups...%s"},
        {"Snip", "...(omitted below)..."},
        {"ProjectOptionPage6Label7", "FPS:1/"},
        {"RenderingDialogloopcount", "Loop Count\n(0=infinity)"},
        {"EnterFullScreenCommand", "Enter Full Screen"},
        {"ExitFullScreenCommand", "Exit Full Screen"},
        {"NoTags", "(No Tags)"},
        {"CurveEditorAddKeyHereWin", "Add Key Here (&A)"},
        {"CurveEditorAddKeyHereMac", "Add Key Here"},
        {"CellMap", "CellMap"},
        {"color", "Color"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(ui(id), text) << id;
    // Index 3 pins the length of what stands before the phrase. A missing phrase gives npos and
    // fails as well.
    EXPECT_EQ(in("Message", "QueryOverwriteFile").find("already exists."), 3u);
}

// A message name is no UI text; only the lookup by context finds it.
TEST_F(TextLookup, MessageNamesResolveOnlyByContext)
{
    kvtest::QtMessages messages;
    EXPECT_EQ(ui("QueryOverwriteFile"), "");
    EXPECT_EQ(ui("ErrorFileNotFound"), "");
    EXPECT_EQ(in("Message", "ErrorFileNotFound"), "File could not be found.\n \n %s");
    // In the table, so nothing is reported.
    EXPECT_TRUE(messages.lines().empty());
}

TEST_F(TextLookup, AnUnknownIdIsReportedOnce)
{
    kvtest::QtMessages messages;
    // Nine lookups of three unknown ids must leave three lines. The names appear in no other test
    // here, because an id that was already reported stays silent.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(command("NoSuchCommandForLookupTest"), "");
        EXPECT_EQ(ui("NoSuchTextForLookupTest"), "");
        EXPECT_EQ(ui(""), "");
    }
    EXPECT_EQ(messages.count("undefined string : commands string NoSuchCommandForLookupTest"), 1u);
    EXPECT_EQ(messages.count("undefined string : texts string NoSuchTextForLookupTest"), 1u);
    // The empty id is reported like any other. Its line is also the beginning of the one above, so
    // a count of 1 needs whole lines to be compared.
    EXPECT_EQ(messages.count("undefined string : texts string "), 1u);
    EXPECT_EQ(messages.lines().size(), 3u);
    // A text id is not a command id, and the other way round.
    EXPECT_EQ(command("MenuItem_File"), "");
    EXPECT_EQ(ui("SaveAll"), "");
    // Three lines from before plus one for each id asked of the wrong table.
    EXPECT_EQ(messages.lines().size(), 5u);
}

TEST_F(TextLookup, OtherLanguagesFallBackToEnglish)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(0));
    // The label of "ID" is the name of the language itself, so it shows which translation is in
    // force. The labels after it are English because the chosen language has none for them.
    EXPECT_EQ(command("ID"), "Japanese");
    EXPECT_EQ(command("SaveAll"), "Save All");
    EXPECT_EQ(ui("MenuItem_File"), "File");
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(2));
    EXPECT_EQ(command("ID"), "Chinese");
    EXPECT_EQ(command("ShowInExplorer"), "Show in File Manager");
}

// The project loader looks texts up on its worker while the GUI thread does too.
TEST_F(TextLookup, LookupsFromSeveralThreadsAgreeAndReportOnce)
{
    kvtest::QtMessages messages;
    std::vector<std::thread> threads;
    // One slot for each thread, sized before any of them starts, so they can count without a lock.
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 3; ++round) {
                // Six threads with three rounds over 436 rows make 7848 lookups, with the unknown
                // id asked for 18 times in between.
                for (int i = 0; i < qtliblayer::kCommandIdCount; ++i)
                    if (command(qtliblayer::kCommandIdTable[i].id).empty())
                        ++failures[t];
                if (!command("ThreadedUnknownCommand").empty())
                    ++failures[t];
                if (ui("MenuItem_Help") != "Help")
                    ++failures[t];
            }
        });
    // Joining comes before the counts are read, and a std::thread destroyed while still joinable
    // would end the process.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(6, 0));
    EXPECT_EQ(messages.count("undefined string : commands string ThreadedUnknownCommand"), 1u);
    // The single line is the unknown command, so no known id was reported during the race.
    EXPECT_EQ(messages.lines().size(), 1u);
}

// A plain TEST, because the fixture would load the translations before the body runs.
TEST(TextLookupBeforeLoading, GivesEmptyTextsThenTheTexts)
{
    // The block has to end in std::exit: the exit code carries the result to the parent, and
    // simply returning would count as a failure.
    EXPECT_EXIT(
        {
            const bool before = qtlStringResource::getCommandString("Save").isEmpty() &&
                                qtlStringResource::getTextsString("MenuItem_File").isEmpty();
            const bool loaded = qtliblayer::KvLoadTextTranslations(1);
            const bool after = qtlStringResource::getCommandString("Save") == "Save" &&
                               qtlStringResource::getTextsString("MenuItem_File") == "File";
            std::exit(before && loaded && after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
