#include "gui/commands/uitexts.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"

#include "support/hookscope.h"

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
