// The key-binding document: reading, writing without loss, and the merge of a user's keys
// into the structure of the built-in set.

#include "gui/commands/keybinder.h"
#include "foundation/qtsupport/resourceloader.h"

#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using dnlib::KvKeyBinder;
using dnlib::KvKeyBinderItem;

namespace {

std::string builtInBytes()
{
    const QByteArray bytes = dnlib::KvResourceLoader::getInstance().read(":keybind/keybind-default");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool loadText(KvKeyBinder& binder, const std::string& xml)
{
    return binder.loadXML(xml.data(), xml.size());
}

std::string saved(const KvKeyBinder& binder)
{
    const std::string path = kvtest::makeTempDir("keybinder") + "/out.xml";
    EXPECT_TRUE(binder.saveXML(QString::fromStdString(path)));
    return kvtest::readFile(path);
}

std::string doc(const std::string& items, const std::string& root = "version=\"1\"")
{
    return "<?xml version=\"1.0\"?>\n<KelvoraKeyBindings " + root + ">\n" + items +
           "</KelvoraKeyBindings>\n";
}

const KvKeyBinderItem* find(const KvKeyBinder& b, const std::string& command,
                            const std::string& category)
{
    for (const KvKeyBinderItem& i : b.items)
        if (!i.isComment && i.command == command && i.category == category)
            return &i;
    return nullptr;
}

// The commands of one category in order, as "Command=Accel".
std::vector<std::string> category(const KvKeyBinder& b, const std::string& name)
{
    std::vector<std::string> out;
    for (const KvKeyBinderItem& i : b.items)
        if (!i.isComment && i.separator.empty() && i.category == name)
            out.push_back(i.command + "=" + i.accel);
    return out;
}

TEST(KeyBinder, TheBuiltInSetRoundTripsByteForByteTwice)
{
    const std::string original = builtInBytes();
    ASSERT_FALSE(original.empty());
    KvKeyBinder first;
    ASSERT_TRUE(loadText(first, original));
    const std::string once = saved(first);
    EXPECT_EQ(once, original);
    KvKeyBinder second;
    ASSERT_TRUE(loadText(second, once));
    EXPECT_EQ(saved(second), once);
}

TEST(KeyBinder, TheBuiltInSetHoldsTheListedSectionsWithTheirScopeGroups)
{
    KvKeyBinder b;
    const std::string bytes = builtInBytes();
    ASSERT_TRUE(loadText(b, bytes));
    EXPECT_EQ(b.version, "2.02.11");
    EXPECT_EQ(b.platform, "");
    std::vector<std::string> separators;
    for (const KvKeyBinderItem& i : b.items)
        if (!i.separator.empty())
            separators.push_back(i.separator);
    EXPECT_EQ(separators.size(), 21u);
    EXPECT_EQ(separators.front(), "Category_MacAppMenu");
    EXPECT_EQ(separators.back(), "MeshsEditor");
    ASSERT_TRUE(b.items[0].isComment);
    EXPECT_EQ(b.items[0].comment, " Global Accelerator Keys ");

    const std::map<std::string, std::pair<uint32_t, uint32_t>> scopes = {
        {"FrameControl", {4, 7}},   {"Layout", {8, 11}},         {"CurveEditor", {16, 19}},
        {"CellMap", {32, 35}},      {"EffectEditor", {64, 65}},  {"CellList", {128, 131}},
        {"MeshEditor", {256, 257}},
    };
    for (const KvKeyBinderItem& i : b.items) {
        if (i.isComment)
            continue;
        std::pair<uint32_t, uint32_t> want{2, 191};
        if (!i.target.empty())
            want = scopes.at(i.target);
        else if (i.command == "Undo" || i.command == "Redo")
            want = {1, 4294967295u};
        EXPECT_EQ(std::make_pair(i.group, i.conflict), want) << i.command << i.separator;
    }

    const struct {
        const char* command;
        const char* category;
        const char* accel;
    } keys[] = {
        {"Save", "Category_File", "Def+S"},
        {"SaveAll", "Category_File", "Def+Shift+S"},
        {"ProjectOptions", "Category_File", "Alt+F7"},
        {"Delete", "Category_Edit", "Del"},
        {"FcAttrLeft5", "FrameControl", "Def+Num 4"},
        {"FcTreeExpandAllChildrenParts", "FrameControl", "Shift+:"},
        {"AnimeMoveToPrevKey", "CurveEditor", "Shift+,"},
        {"MeshEditorAuto", "MeshsEditor", "Def+3"},
        {"Help", "Category_Help", "F1"},
    };
    for (const auto& k : keys) {
        const KvKeyBinderItem* item = find(b, k.command, k.category);
        ASSERT_NE(item, nullptr) << k.command;
        EXPECT_EQ(item->accel, k.accel) << k.command;
    }
    EXPECT_EQ(find(b, "MeshEditorAuto", "MeshsEditor")->target, "MeshEditor");
    EXPECT_TRUE(find(b, "HideKelvora", "Category_MacAppMenu")->macHide);
    EXPECT_TRUE(find(b, "Exit", "Category_File")->winHide);
    EXPECT_EQ(find(b, "Whatslabs", "Category_Labs")->obsolete, 1u);
    EXPECT_NE(bytes.find("<!--<Item Command=\"Export\" Accel=\"Def+E\""), std::string::npos);
    EXPECT_NE(bytes.find("<!-- Individual Accelerator Keys for each window -->"), std::string::npos);
}

TEST(KeyBinder, ReadingKeepsWhatItDoesNotKnowAndWritesTheCanonicalForm)
{
    KvKeyBinder b;
    ASSERT_TRUE(loadText(b, doc("<Item Command=\"A\" Visible=\"true\" WinHide=\"false\" />\n"
                                "<Key Command=\"B\" WinHide=\"yes\" MacHide=\"1\" Visible=\"no\" />\n"
                                "<!--\tbetween -->\n"
                                "loose text\n"
                                "<Item Zeta=\"z\" Command=\"C\" Alpha=\"a\" Group=\"0x10\" "
                                "Conflict=\"abc\" Obsolete=\"2\" />\n",
                                "version=\"1\" zz=\"2\" aa=\"1\"")));
    ASSERT_EQ(b.items.size(), 5u);
    EXPECT_TRUE(b.items[1].winHide);
    EXPECT_TRUE(b.items[1].macHide);
    EXPECT_FALSE(b.items[1].visible);
    EXPECT_TRUE(b.items[2].isComment);
    EXPECT_EQ(b.items[2].comment, "\tbetween ");
    EXPECT_TRUE(b.items[3].command.empty()) << "text becomes an item without attributes";
    EXPECT_EQ(b.items[4].group, 16u);
    EXPECT_EQ(b.items[4].conflict, 0u);
    EXPECT_EQ(saved(b), doc("\t<Item Command=\"A\" />\n"
                            "\t<Item Command=\"B\" WinHide=\"true\" MacHide=\"true\" Visible=\"false\" />\n"
                            "\t<!--\tbetween -->\n"
                            "\t<Item />\n"
                            "\t<Item Command=\"C\" Group=\"16\" Obsolete=\"2\" Alpha=\"a\" Zeta=\"z\" />\n",
                            "version=\"1\" platform=\"\" aa=\"1\" zz=\"2\""));
}

TEST(KeyBinder, CategoriesFollowTheLastSeparator)
{
    KvKeyBinder b;
    ASSERT_TRUE(loadText(b, doc("<Item Command=\"Before\" />\n<Item Separator=\"S1\" />\n"
                                "<Item Command=\"In\" />\n<Item Command=\"Odd\" Separator=\"S2\" />\n"
                                "<Item Command=\"After\" />\n")));
    EXPECT_EQ(b.items[0].category, "");
    EXPECT_EQ(b.items[1].category, "") << "a separator named first has no category";
    EXPECT_EQ(b.items[2].category, "S1");
    EXPECT_EQ(b.items[3].category, "S1") << "set before its Separator attribute was read";
    EXPECT_EQ(b.items[4].category, "S2");
}

TEST(KeyBinder, AFailedLoadLeavesTheItemsAlone)
{
    KvKeyBinder fresh;
    EXPECT_FALSE(loadText(fresh, doc("<Item Command=\"X\" />\n", "platform=\"win\"")))
        << "a root without a version";
    EXPECT_TRUE(fresh.items.empty());
    EXPECT_EQ(fresh.platform, "win") << "root attributes read before the version check stay";

    KvKeyBinder b;
    ASSERT_TRUE(loadText(b, doc("<Item Command=\"Kept\" />\n")));
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty version", doc("<Item Command=\"X\" />\n", "version=\"\"")},
        {"other root", "<Other version=\"1\"><Item Command=\"X\" /></Other>"},
        {"not well-formed", "<KelvoraKeyBindings version=\"1\"><Item"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(loadText(b, c.xml)) << c.name;
        ASSERT_EQ(b.items.size(), 1u) << c.name;
        EXPECT_EQ(b.items[0].command, "Kept") << c.name;
    }
    EXPECT_FALSE(b.loadXML(QStringLiteral("/no/such/file.xml")));
    EXPECT_TRUE(loadText(b, doc(""))) << "a root without items is an empty list";
    EXPECT_TRUE(b.items.empty());
    EXPECT_FALSE(b.saveXML(QStringLiteral("/no/such/folder/out.xml")));
}

class KeyBinderMerge : public ::testing::Test {
protected:
    KvKeyBinder base;
    KvKeyBinder user;
    kvtest::LogLines log;
    bool logged(const std::string& line) const
    {
        return std::count(log.lines.begin(), log.lines.end(), "1:" + line) == 1;
    }
};

TEST_F(KeyBinderMerge, UserKeysCarryOverAndUnknownCommandsJoinTheEndOfTheirCategory)
{
    ASSERT_TRUE(loadText(base, doc("<!-- base -->\n<Item Separator=\"Category_File\" />\n"
                                   "<Item Command=\"Save\" Accel=\"Def+S\" />\n"
                                   "<Item Command=\"Open\" Accel=\"Def+O\" />\n"
                                   "<Item Separator=\"Category_Edit\" />\n"
                                   "<Item Command=\"Undo\" Accel=\"Def+Z\" />\n"
                                   "<Item Command=\"Undo\" Accel=\"Def+Z\" />\n"
                                   "<Item Separator=\"Category_Help\" />\n"
                                   "<Item Command=\"New\" Accel=\"F1\" />\n",
                                   "version=\"2\"")));
    ASSERT_TRUE(loadText(user, doc("<!-- user -->\n<Item Separator=\"Category_File\" />\n"
                                   "<Item Command=\"Save\" />\n"
                                   "<Item Separator=\"Category_Edit\" />\n"
                                   "<Item Command=\"Undo\" Accel=\"Def+U\" />\n"
                                   "<Item Command=\"Mine\" Accel=\"Def+M\" />\n"
                                   "<Item Separator=\"Category_Gone\" />\n"
                                   "<Item Command=\"Open\" Accel=\"Def+P\" />\n"
                                   "<Item Command=\"Stray\" Accel=\"Def+T\" />\n",
                                   "version=\"1\" platform=\"mac\"")));
    EXPECT_TRUE(base.Merge(user));
    EXPECT_EQ(base.version, "2");
    EXPECT_EQ(base.platform, "");
    EXPECT_TRUE(base.items[0].isComment);
    EXPECT_EQ(base.items[0].comment, " base ") << "the base's comments stay, the user's go";
    EXPECT_EQ(std::count_if(base.items.begin(), base.items.end(),
                            [](const KvKeyBinderItem& i) { return i.isComment; }),
              1);
    EXPECT_EQ(category(base, "Category_File"), (std::vector<std::string>{"Save=", "Open=Def+O"}))
        << "a key the user removed stays removed";
    EXPECT_EQ(category(base, "Category_Edit"),
              (std::vector<std::string>{"Undo=Def+U", "Undo=Def+U", "Mine=Def+M"}));
    EXPECT_EQ(category(base, "Category_Help"), std::vector<std::string>{"New=F1"});
    // A separator the base does not have leads into the items before the first separator,
    // where nothing matches.
    EXPECT_EQ(category(base, "Category_Gone"),
              (std::vector<std::string>{"Open=Def+P", "Stray=Def+T"}));
    EXPECT_EQ(base.items[1].command, "Open");
    EXPECT_EQ(base.items[2].command, "Stray");
    EXPECT_EQ(base.items[3].separator, "Category_File");
    EXPECT_TRUE(logged("KeyBinder: Added unknown command: Mine in Category_Edit"));
    EXPECT_TRUE(logged("KeyBinder: Added unknown command: Open in Category_Gone"));
    EXPECT_TRUE(logged("KeyBinder: Added unknown command: Stray in Category_Gone"));
}

TEST_F(KeyBinderMerge, ObsoleteItemsStayOnlyWhileTheUserGivesThemAKey)
{
    ASSERT_TRUE(loadText(base, doc("<!-- first -->\n<Item Separator=\"Labs\" Obsolete=\"1\" />\n"
                                   "<Item Command=\"Kept\" Accel=\"F2\" Obsolete=\"1\" />\n"
                                   "<Item Command=\"Dropped\" Accel=\"F3\" Obsolete=\"1\" />\n"
                                   "<Item Command=\"Moved\" Accel=\"F4\" Obsolete=\"1\" />\n"
                                   "<Item Separator=\"Other\" />\n",
                                   "version=\"2\"")));
    ASSERT_TRUE(loadText(user, doc("<!-- user -->\n<Item Separator=\"Labs\" />\n"
                                   "<Item Command=\"Kept\" Accel=\"Def+K\" />\n"
                                   "<Item Command=\"Dropped\" />\n"
                                   "<Item Separator=\"Other\" />\n"
                                   "<Item Command=\"Moved\" Accel=\"Def+V\" />\n")));
    base.Merge(user);
    EXPECT_EQ(category(base, "Labs"), std::vector<std::string>{"Kept=Def+K"});
    EXPECT_EQ(category(base, "Other"), std::vector<std::string>{"Moved=Def+V"})
        << "the user's item of another category is added there";
    EXPECT_TRUE(logged("KeyBinder: Removed obsolete command: Dropped in Labs"));
    EXPECT_TRUE(logged("KeyBinder: Removed obsolete command: Moved in Labs"));
    EXPECT_TRUE(logged("KeyBinder: Removed obsolete command:  in "))
        << "the obsolete separator takes the user's leading comment with it";
    EXPECT_TRUE(logged("KeyBinder: Added unknown command: Moved in Other"));
    for (const KvKeyBinderItem& i : base.items)
        EXPECT_NE(i.separator, "Labs");
}

} // namespace
