#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using qtliblayer::qtlStringResource;

std::string text(const std::string& context, const std::string& id)
{
    return qtlStringResource::getTextsString(context, id).toStdString();
}

class TextTranslations : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void TearDown() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

TEST_F(TextTranslations, LooksTextsUpByContextAndId)
{
    EXPECT_EQ(text("Message", "ErrorFileNotFound"), "File could not be found.\n \n %s");
    EXPECT_EQ(text("UI", "ButtonYes"), "Yes");
    // A message name is no UI text, and a UI id no message.
    EXPECT_EQ(text("UI", "ErrorFileNotFound"), "");
    EXPECT_EQ(text("Message", "ButtonYes"), "");
    EXPECT_EQ(text("UI", "NoSuchTextId"), "");
}

// A lookup registered in between (a test's own texts) is handed back to whoever replaces
// it, and loading the translations again brings the translators back.
TEST_F(TextTranslations, LoadingAgainReplacesAnotherLookup)
{
    const unsigned before = qtlStringResource::textsGeneration();
    qtlStringResource::Lookup previous = qtlStringResource::setLookup(
        [](const std::string&, const std::string&) { return QStringLiteral("fake"); });
    EXPECT_TRUE(previous);
    EXPECT_EQ(text("UI", "ButtonYes"), "fake");
    EXPECT_GT(qtlStringResource::textsGeneration(), before);
    qtlStringResource::Lookup fake = qtlStringResource::setLookup(std::move(previous));
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake("UI", "ButtonYes"), "fake");
    EXPECT_EQ(text("UI", "ButtonYes"), "Yes");

    qtlStringResource::setLookup(nullptr);
    EXPECT_EQ(text("UI", "ButtonYes"), "");
    const unsigned cleared = qtlStringResource::textsGeneration();
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    EXPECT_EQ(text("UI", "ButtonYes"), "Yes");
    // Loading the files again counts as a change of the texts too.
    const unsigned loaded = qtlStringResource::textsGeneration();
    EXPECT_GT(loaded, cleared);
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(0));
    EXPECT_GT(qtlStringResource::textsGeneration(), loaded);
}

TEST_F(TextTranslations, ChosenLanguageWinsAndEnglishFillsItsGaps)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(0));
    EXPECT_EQ(text("UI", "ButtonYes"), "はい");
    // The easing names have no Japanese text of their own.
    EXPECT_EQ(text("UI", "InterpolationTypeEaseIn"), "EaseIn");
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(2));
    EXPECT_EQ(text("UI", "ButtonYes"), "是");
    // The Chinese texts lack this message.
    EXPECT_EQ(text("Message", "ErrorIllegalFrameSizeForMP4").rfind("Could not save mp4 file", 0),
              0u);
}

TEST_F(TextTranslations, RefusesIndicesThatAreNoLanguage)
{
    for (int language : {-1, 3, 100}) {
        EXPECT_FALSE(qtliblayer::KvLoadTextTranslations(language)) << language;
        EXPECT_EQ(qtliblayer::KvTextTranslationName(language), nullptr);
    }
    EXPECT_STREQ(qtliblayer::KvTextTranslationName(0), "kv6qt_ja_JP");
    EXPECT_STREQ(qtliblayer::KvTextTranslationName(2), "kv6qt_zh_CN");
}

struct EnglishTextRow {
    int line = 0;
    std::string context, id, text, reason;
    // The control the text stands on, or why none can be named.
    std::string place;
};

// The table of English texts the windows show, kept beside the fixtures.
std::vector<EnglishTextRow> englishTextTable()
{
    std::ifstream in(kvtest::fixture("texts/english_texts.tsv"));
    std::vector<EnglishTextRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream fieldStream(line);
        for (std::string field; std::getline(fieldStream, field, '\t');)
            fields.push_back(field);
        EnglishTextRow row;
        row.line = number;
        if (fields.size() >= 3) {
            row.context = fields[0];
            row.id = fields[1];
            for (size_t at = 0; at < fields[2].size(); ++at) {
                if (fields[2].compare(at, 2, "\\n") == 0) {
                    row.text += '\n';
                    ++at;
                } else {
                    row.text += fields[2][at];
                }
            }
        }
        if (fields.size() >= 4)
            row.reason = fields[3];
        if (fields.size() >= 5)
            row.place = fields[4];
        rows.push_back(row);
    }
    return rows;
}

TEST_F(TextTranslations, EveryIdOfTheTableReadsItsEnglishText)
{
    const std::vector<EnglishTextRow> rows = englishTextTable();
    ASSERT_FALSE(rows.empty());
    for (const EnglishTextRow& row : rows) {
        ASSERT_FALSE(row.context.empty() || row.id.empty()) << "malformed row at line " << row.line;
        EXPECT_EQ(text(row.context, row.id), row.text)
            << row.context << " " << row.id << " (line " << row.line << ")";
    }
}

// Rows whose text shows only where the surface sweep does not come, each saying where it
// shows: none now; no row passes without the sweep looking.
const std::set<std::string> kRowsTheSweepDoesNotReach = {};

// The surface sweep looks for each row on the screen: on the control it names (under a menu,
// hidden, before a number, after a name, inside a longer text or painted by a list), or where it must not show.
TEST_F(TextTranslations, EveryRowOfTheTableNamesWhereTheSweepFindsItsText)
{
    for (const EnglishTextRow& row : englishTextTable()) {
        const std::string name = row.context + " " + row.id + " (line " + std::to_string(row.line) + ")";
        EXPECT_FALSE(row.place.empty()) << name;
        if (!row.place.empty() && row.place.front() == '(') {
            EXPECT_EQ(row.place.back(), ')') << name;
            EXPECT_TRUE(kRowsTheSweepDoesNotReach.count(row.context + " " + row.id))
                << name << " passes unseen: " << row.place;
            continue;
        }
        std::stringstream places(row.place);
        for (std::string place; std::getline(places, place, ';');) {
            if (place.rfind(' ', 0) == 0)
                place.erase(0, 1);
            for (const char* word : {"not on ", "hidden ", "ends ", "starts ", "painted ", "within ", "never window:"})
                if (place.rfind(word, 0) == 0)
                    place.erase(0, std::strlen(word));
            EXPECT_FALSE(place.empty() || place.front() == '(' || place.front() == ' ') << name << ": " << row.place;
        }
    }
}

TEST_F(TextTranslations, GuiStringShowsThePlaceholderForAMissingText)
{
    EXPECT_EQ(KvGUIStringArgs("ButtonNo"), "No");
    EXPECT_EQ(KvGUIStringArgs("NoSuchTextId", "unused", 3), "ID:NoSuchTextId");
}

// Each of these runs in a fresh process, before any translation is loaded.
TEST(TextLookupBeforeLoading, GivesEmptyTextsAndThePlaceholder)
{
    EXPECT_EXIT(
        {
            const bool ok = text("UI", "ButtonYes").empty() &&
                            KvGUIStringArgs("ButtonYes") == "ID:ButtonYes" &&
                            qtliblayer::InitKV_StringResource() &&
                            !qtliblayer::InitKV_StringResource() &&
                            text("UI", "ButtonYes").empty();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TextLookupBeforeLoading, GuiStringFormatsTheTextWithItsArguments)
{
    EXPECT_EXIT(
        {
            qtlStringResource::setLookup([](const std::string& context, const std::string& id) {
                return context == "UI" && id == "Counted" ? QStringLiteral("%s has %d%%")
                                                          : QString();
            });
            std::exit(KvGUIStringArgs("Counted", "Bone", 42) == "Bone has 42%" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
