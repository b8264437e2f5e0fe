#include "gui/commands/uitexts.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"

#include "support/hookscope.h"
#include "support/shownboxes.h"
#include "support/standinopener.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using Lookup = qtliblayer::qtlStringResource::Lookup;

// Texts by (context, id); "Blank" has an empty translation.
Lookup fakeTexts()
{
    static const std::map<std::pair<std::string, std::string>, QString> texts{
        {{"UI", "InputNameDlg"}, "Name"},
        {{"UI", "Blank"}, ""},
        {{"UI", "Count"}, "%d items in %s"},
        {{"URL", "UrlShortcutListPage"}, "https://help.example/shortcuts"},
        {{"Commands", "Save"}, "Save"},
    };
    return [](const std::string& context, const std::string& id) {
        auto it = texts.find({context, id});
        return it == texts.end() ? QString() : it->second;
    };
}

TEST(UiTexts, MissingTextsShowTheirIdAndPresentOnesComeFromTheirContext)
{
    kvtest::HookScope texts(&qtliblayer::qtlStringResource::setLookup, fakeTexts());
    EXPECT_TRUE(KvExistsGUIString("InputNameDlg"));
    EXPECT_FALSE(KvExistsGUIString("Blank"));
    EXPECT_FALSE(KvExistsGUIString("Save")) << "a command text is no UI text";
    EXPECT_EQ(KvGetURLString("UrlShortcutListPage"), "https://help.example/shortcuts");
    EXPECT_EQ(KvGetURLString("UrlNowhere"), "ID:UrlNowhere");
    EXPECT_EQ(KvGetCommandsString("Save"), "Save");
    EXPECT_EQ(KvGetCommandsString("InputNameDlg"), "ID:InputNameDlg");
    EXPECT_EQ(KvGUIStringArgs("Count", 3, "sheet"), "3 items in sheet");
    EXPECT_EQ(KvGUIStringArgs("Missing %d", 3), "ID:Missing %d") << "nothing is formatted";
}

} // namespace

// Only a web or file address reaches the desktop's opener; anything else, a text id the URL
// table lacks above all, opens nothing and a box names it.
TEST(UiTexts, OnlyAWebOrFileAddressIsOpenedAndAnythingElseIsTold)
{
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://help.example/shortcuts", true},
        {"http://help.example/a?b=1#c", true},
        {"file:///tmp/some%20folder", true},
        {"ID:UrlTrialQuestionnairePage", false},
        {"", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"ftp://help.example/a", false},
        {"mailto:someone@help.example", false},
        {"/etc/passwd", false},
        {"UrlShortcutListPage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const kvtest::OpenedAddresses opened;
        edittest::Boxes boxes(KvQueryResult_Ok);
        EXPECT_EQ(KvOpenAddress(c.address), c.opened);
        if (c.opened) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(opened.waitForLast(), c.address);
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
            EXPECT_EQ(boxes.shown[0].text, std::string("No page can be opened: \"") + c.address +
                                               "\" is not a web address.");
            const std::vector<std::string> any = opened.waitFor(1, 300);
            EXPECT_TRUE(any.empty()) << any.front();
        }
    }
}
