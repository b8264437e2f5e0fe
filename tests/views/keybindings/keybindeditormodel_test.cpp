// The key-binding editor's model: rows read and write the accelerator text, show the key
// setting, and the conflict groups find keys used twice.

#include "views/keybindings/keybindeditormodel.h"
#include "foundation/qtsupport/resourceloader.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace {

// A parser on a small document, with the rows it made owned here.
class EditorModel : public ::testing::Test {
protected:
    // The environment is one object shared by the whole process. Its platform is kept here and put
    // back in TearDown, because several tests switch it and would otherwise change what later
    // tests see.
    void SetUp() override { m_platform = KkbeEnv::getInstance()->getPlatform(); }
    void TearDown() override
    {
        KkbeEnv::getInstance()->setPlatform(m_platform);
        // The parser hands out plain pointers and the fixture deletes them, so a test must not
        // delete a row itself or keep one past its end.
        for (int i = 0; i < parser.GetItemCount(); ++i)
            delete parser.GetItem(i);
    }
    // Wraps the items in a root element, writes them to a fresh directory and loads that file.
    // Both lists are built here, so a test can read rows and look for conflicts straight away. A
    // failed ASSERT leaves only this helper, and the test body would go on with an empty list.
    void load(const std::string& items, const std::string& root = "version=\"1\"")
    {
        const std::string path = kvtest::makeTempDir("kkbe") + "/in.xml";
        kvtest::writeFile(path, "<?xml version=\"1.0\"?>\n<KelvoraKeyBindings " + root + ">\n" +
                                    items + "</KelvoraKeyBindings>\n");
        ASSERT_TRUE(parser.load(QString::fromStdString(path)));
        parser.UpdateItemList();
        parser.UpdateGroupList();
    }
    KkbeCommandItem* row(int i) { return parser.GetItem(i); }

    KkbeDomParser parser;

private:
    KkbeEnv::Platform m_platform = KkbeEnv::PlatformNone;
};

TEST_F(EditorModel, RowsReadTheAccelAndWriteItBackInTheCanonicalForm)
{
    // The inputs cover modifiers in any order, a key name that itself stands for a plus sign, a
    // missing key, two keys in one text, and a short key name that is stored under a longer one.
    load("<Item Separator=\"Category_File\" />\n"
         "<Item Command=\"Save\" Accel=\"Shift+Def+S\" />\n"
         "<Item Command=\"ZoomIn\" Accel=\"Def+Num Plus\" />\n"
         "<Item Command=\"Open\" Accel=\"Def+\" />\n"
         "<Item Command=\"Exit\" Accel=\"A+B\" />\n"
         "<Item Command=\"Help\" Accel=\"PgUp\" />\n"
         "<Item Command=\"About\" Accel=\"Def+Shift+Alt+Ctrl+PgDn\" />\n");
    // Entry i describes row i + 1, since row 0 is the separator. The key and flags are what
    // parsing gives, accel is what Update writes back, and shown is the text of the key column.
    const struct {
        const char* key;
        bool def, shift, alt, ctrl;
        const char* accel;
        const char* shown;
    } want[] = {
        {"S", true, true, false, false, "Def+Shift+S", "command + Shift + S"},
        {"Num +", true, false, false, false, "Def+Num Plus", "command + Num Plus"},
        {"", true, false, false, false, "", "command + "},
        {"B", false, false, false, false, "B", "B"},
        {"PageUp", false, false, false, false, "PgUp", "PgUp"},
        {"PageDown", true, true, true, true, "Def+Shift+Alt+Ctrl+PgDn",
         "command + Shift + option + Ctrl + PgDn"},
    };
    ASSERT_EQ(parser.GetItemCount(), 7);
    EXPECT_EQ(row(0)->GetCategory(), "Category_File") << "a separator row's own identifier";
    for (int i = 0; i < 6; ++i) {
        KkbeCommandItem* r = row(i + 1);
        const auto& w = want[i];
        // For "Shift+Def+S" the key is "S" with def and shift set. For "A+B" the last key wins, so
        // only "B" is left.
        EXPECT_EQ(r->GetKeyCode(), w.key) << i;
        EXPECT_EQ((std::vector<bool>{r->IsDef(), r->IsShift(), r->IsAlt(), r->IsCtrl()}),
                  (std::vector<bool>{w.def, w.shift, w.alt, w.ctrl}))
            << i;
        // Update rebuilds the accelerator from key and flags in the fixed order Def, Shift, Alt,
        // Ctrl, so "Shift+Def+S" becomes "Def+Shift+S". For "Def+" the key is empty and so is the
        // written accelerator, while the def flag stays on and the column still shows "command +
        // ".
        r->Update();
        EXPECT_EQ(r->GetData()->accel, w.accel) << i;
        EXPECT_EQ(r->text(1), w.shown) << i;
        EXPECT_TRUE(r->IsEqualKeySetting(w.key, w.def, w.shift, w.alt, w.ctrl)) << i;
        // A command row takes its category from the separator above it.
        EXPECT_EQ(r->GetCategory(), "Category_File");
    }
    row(1)->Update();
    EXPECT_EQ(row(1)->text(0), "Save");
    // The match is on any part of the name and heeds case: "av" is in "Save", "sav" is not.
    EXPECT_TRUE(row(1)->IsIncludeName("av"));
    EXPECT_FALSE(row(1)->IsIncludeName("sav"));
    // The separator shows the translated name of its identifier, "File" for "Category_File", and
    // has no key text.
    row(0)->Update();
    EXPECT_EQ(row(0)->text(0), "File");
    EXPECT_EQ(row(0)->text(1), "");
}

TEST_F(EditorModel, OnlySeparatorRowsTakeTheBackgroundColour)
{
    load("<Item Separator=\"Category_File\" />\n<Item Command=\"Save\" Accel=\"Def+S\" />\n");
    for (int i : {0, 1}) {
        row(i)->SetBackColor(Qt::yellow);
        row(i)->SetTextColor(Qt::blue);
        EXPECT_EQ(row(i)->data(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue)) << i;
    }
    EXPECT_EQ(row(0)->data(0, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    // An invalid variant means that no background was ever stored for the row, which is stricter
    // than checking for another colour.
    EXPECT_FALSE(row(1)->data(0, Qt::BackgroundRole).isValid());
}

TEST_F(EditorModel, KeysSharedAcrossOverlappingGroupsConflict)
{
    // The rows count from 0 with separators included: Save is 1, Deselect 3, Dup 4, DupKey 6 and
    // Later 7. Save carries its own Group and Conflict numbers, while the others give only a
    // Target.
    load("<Item Separator=\"Category_File\" />\n"
         "<Item Command=\"Save\" Accel=\"Def+S\" Group=\"2\" Conflict=\"191\" />\n"
         "<Item Separator=\"Layout\" />\n"
         "<Item Command=\"Deselect\" Accel=\"Def+S\" Target=\"Layout\" />\n"
         "<Item Command=\"Dup\" Accel=\"Def+D\" Target=\"Layout\" />\n"
         "<Item Separator=\"FrameControl\" />\n"
         "<Item Command=\"DupKey\" Accel=\"Def+D\" Target=\"FrameControl\" />\n"
         "<Item Command=\"Later\" Accel=\"Def+D\" Target=\"FrameControl\" Require=\"7.1\" />\n");
    KkbeCommandItem* save = row(1);
    KkbeCommandItem* deselect = row(3);
    // Deselect has neither number in the XML, yet reads 8 and 11. Taken as bits, 191 contains
    // Deselect's 8 and 11 contains Save's 2, so the two rows overlap in both directions.
    EXPECT_EQ(deselect->GetData()->group, 8u) << "completed from the scope table";
    EXPECT_EQ(deselect->GetData()->conflict, 11u);
    EXPECT_EQ(parser.FindConflictKeySetting(save), deselect);
    EXPECT_EQ(parser.FindConflictKeySetting(deselect), save);
    // Dup shares its key with rows 6 and 7, but its target does not overlap theirs.
    EXPECT_EQ(parser.FindConflictKeySetting(row(4)), nullptr) << "Layout and FrameControl";
    // Row 7 has the same key and the same target as row 6, so the differing Require value alone
    // keeps them apart.
    EXPECT_EQ(parser.FindConflictKeySetting(row(6)), nullptr) << "another Require";
    // A separator has no key, so looking up its conflict gives null.
    EXPECT_EQ(parser.FindConflictKeySetting(row(0)), nullptr);
}

TEST_F(EditorModel, RowsHiddenOnTheEditedPlatformAreInNoGroup)
{
    // All three rows use one key. The second is hidden on one platform only, the third everywhere,
    // so the partner found for row 0 tells which rows are in the groups.
    load("<Item Command=\"A\" Accel=\"Def+S\" />\n"
         "<Item Command=\"B\" Accel=\"Def+S\" WinHide=\"true\" />\n"
         "<Item Command=\"C\" Accel=\"Def+S\" Visible=\"false\" />\n",
         "version=\"1\" platform=\"Mac\"");
    // "Mac" with a capital is not recognised and leaves the value 0, so the row hidden on Windows
    // still counts in the next check.
    EXPECT_EQ(parser.GetPlatform(), 0) << "the platform text is case-sensitive";
    EXPECT_EQ(parser.FindConflictKeySetting(row(0)), row(1));
    // The groups are rebuilt after each platform change, so the next lookup answers for the new
    // platform. On Windows row 1 drops out, row 2 is invisible anyway, and row 0 has no partner
    // left.
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformWin);
    parser.UpdateGroupList();
    EXPECT_EQ(parser.FindConflictKeySetting(row(0)), nullptr);
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformMac);
    parser.UpdateGroupList();
    // Row 1 is back in the groups, which shows that hiding it did not remove it from the item
    // list.
    EXPECT_EQ(parser.FindConflictKeySetting(row(0)), row(1));
}

TEST_F(EditorModel, SavingStampsTheEditedPlatform)
{
    load("<Item Command=\"A\" Accel=\"Def+S\" />\n", "version=\"1\" platform=\"win\"");
    EXPECT_EQ(parser.GetPlatform(), KkbeEnv::PlatformWin);
    const std::string path = kvtest::makeTempDir("kkbe") + "/out.xml";
    // With no platform set in the environment, saving keeps the "win" that came with the loaded
    // file. Once the environment has one, as below, it replaces the file's value.
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformNone);
    ASSERT_TRUE(parser.save(QString::fromStdString(path)));
    EXPECT_NE(kvtest::readFile(path).find("platform=\"win\""), std::string::npos);
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformMacCo);
    ASSERT_TRUE(parser.save(QString::fromStdString(path)));
    EXPECT_NE(kvtest::readFile(path).find("platform=\"mac-co\""), std::string::npos);
    // The file has a single row, so -1 and 1 lie just outside the valid range on either side. Both
    // give null.
    EXPECT_EQ(parser.GetItem(-1), nullptr);
    EXPECT_EQ(parser.GetItem(1), nullptr);
}

TEST_F(EditorModel, TheBuiltInSetHasNoConflictsWhenEditedForMac)
{
    const QByteArray bytes = dnlib::KvResourceLoader::getInstance().read(":keybind/keybind-default");
    // The built-in set comes from a resource as bytes, so it goes straight to the binder and the
    // steps of load() are done by hand. The platform is set before the lists are built, because
    // the groups depend on it.
    ASSERT_TRUE(parser.binder().loadXML(bytes.constData(), static_cast<size_t>(bytes.size())));
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformMac);
    parser.UpdateItemList();
    parser.UpdateGroupList();
    // Collects names instead of failing at the first hit, so the message can give both the number
    // of conflicts and one example.
    std::vector<std::string> found;
    for (int i = 0; i < parser.GetItemCount(); ++i)
        if (KkbeCommandItem* k = parser.FindConflictKeySetting(row(i)))
            found.push_back(row(i)->GetData()->command + "/" + k->GetData()->command);
    EXPECT_TRUE(found.empty()) << found.size() << " " << (found.empty() ? "" : found[0]);
}

// A row whose identifier has no translation shows no name at all, so every command and
// category of the built-in set needs one in each language.
TEST(EditorEnv, EveryRowOfTheBuiltInSetHasANameInEachLanguage)
{
    dnlib::KvKeyBinder binder;
    const QByteArray bytes = dnlib::KvResourceLoader::getInstance().read(":keybind/keybind-default");
    ASSERT_TRUE(binder.loadXML(bytes.constData(), static_cast<size_t>(bytes.size())));
    for (const char* language : {"en-us", "ja-jp", "zh-cn"}) {
        // A new translator for each language is asked directly and never installed, so the result
        // does not depend on the system's language.
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/keybind/kkbe-tr-") + language)) << language;
        std::vector<std::string> nameless;
        for (const dnlib::KvKeyBinderItem& item : binder.items) {
            // Comment entries have no identifier that would need a name.
            if (item.isComment)
                continue;
            // An entry with separator text is a category, otherwise it is a command. Both operands
            // are strings inside the item, so the reference binds to one of them without a copy.
            const std::string& id = item.separator.empty() ? item.command : item.separator;
            if (translator.translate("kkbe", id.c_str()).isEmpty())
                nameless.push_back(id);
        }
        EXPECT_TRUE(nameless.empty())
            << language << ": " << nameless.size() << " without a name, first "
            << (nameless.empty() ? "" : nameless[0]);
    }
}

TEST(EditorEnv, TranslationsIconsStyleAndKeyLists)
{
    KkbeEnv* env = KkbeEnv::getInstance();
    // Japanese and Chinese have codes of their own. A language without one, such as German, falls
    // back to "en-us".
    EXPECT_EQ(KkbeEnv::languageCode(QLocale::Japanese), "ja-jp");
    EXPECT_EQ(KkbeEnv::languageCode(QLocale::Chinese), "zh-cn");
    EXPECT_EQ(KkbeEnv::languageCode(QLocale::German), "en-us");
    // The environment's texts follow the system language, so exact English wording is checked only
    // on a system that maps to "en-us". The unknown identifier further down is checked everywhere.
    if (KkbeEnv::languageCode(QLocale::system().language()) == "en-us") {
        EXPECT_EQ(env->localize("MeshsEditor"), "Mesh Editor");
        EXPECT_EQ(env->localize("Category_PartsEditStatus"),
                  "Parts Edit Status(Lock/Visibility/Color Label)");
        EXPECT_EQ(env->localize("msg_warning_conflict"), "Exist conflicting key settings.");
    }
    EXPECT_EQ(env->localize("NoSuchIdentifier"), "") << "no fallback to the identifier";

    const QString before = env->getStyleSheet();
    // A failed load must leave the style sheet in use untouched, so the text is compared before
    // and after.
    EXPECT_FALSE(env->loadStyleSheet("/no/such/style.qss"));
    EXPECT_EQ(env->getStyleSheet(), before);

    // The picture is made at run time, which gives the test an icon known to have pixels, in
    // contrast to the blank one.
    const std::string png = kvtest::makeTempDir("kkbe") + "/warn.png";
    QImage image(24, 24, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    KkbeIconSet* icons = KkbeIconSet::getInstance();
    // True here means that the name was taken, not that there is a picture behind it: the blank
    // icon registers and still reads back as null.
    EXPECT_TRUE(icons->add("test-blank", ":/keybind/kkbe-icon-blank"));
    EXPECT_TRUE(icons->get("test-blank").isNull());
    EXPECT_TRUE(icons->add("test-warn", QString::fromStdString(png)));
    EXPECT_FALSE(icons->add("test-warn", ":/keybind/kkbe-icon-blank")) << "a name is taken once";
    // Had the refused second add replaced the entry, the blank icon would be here and the result
    // would be null.
    EXPECT_FALSE(icons->get("test-warn").isNull());
    EXPECT_TRUE(icons->get("no-such-icon").isNull());

    KkbeKeyCode* keys = KkbeKeyCode::getInstance();
    // Indexes count from 0, so with 67 entries "F12" at 66 is the last. Likewise index 14 is one
    // past the end of the 14 hot keys and gives an empty text, as does -1.
    EXPECT_EQ(keys->getListAll().size(), 67);
    EXPECT_EQ(keys->getListHotKeyOnly().size(), 14);
    EXPECT_EQ(keys->toTextAll(36), "0");
    EXPECT_EQ(keys->toTextAll(51), "PageUp");
    EXPECT_EQ(keys->toTextAll(66), "F12");
    EXPECT_EQ(keys->toIndexAll("Del"), 54);
    EXPECT_EQ(keys->toIndexAll("Num 4"), 0);
    EXPECT_EQ(keys->toIndexHotKeyOnly("F1"), 2);
    EXPECT_EQ(keys->toTextHotKeyOnly(14), "");
    EXPECT_EQ(keys->toTextAll(-1), "");
}

} // namespace
