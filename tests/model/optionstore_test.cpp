// The option store in memory: keys, defaults, allowed values, lookups and layout slots.

#include "model/options/option.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <variant>

namespace {
using kvtest::LogLines;

TEST(OptionStore, LanguageFollowsTheLocale)
{
    // A default-constructed QLocale copies the current default. It is kept because setDefault
    // changes the whole process and would otherwise affect later tests.
    const QLocale before;
    // Only the language part decides: both Chinese regions give zh. A language without its own
    // entry, such as French, falls back to en, as does the C locale.
    const std::pair<const char*, KvLanguage> cases[] = {
        {"ja_JP", KvLanguage::ja}, {"zh_CN", KvLanguage::zh}, {"zh_TW", KvLanguage::zh},
        {"fr_FR", KvLanguage::en}, {"en_GB", KvLanguage::en}, {"C", KvLanguage::en}};
    for (const auto& [locale, expected] : cases) {
        // Must come before the KvOption is made, because the language is chosen during
        // construction.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(KvOption().language, expected) << locale;
    }
    // Reached even after a failed comparison, since the loop uses EXPECT and does not leave the
    // test early.
    QLocale::setDefault(before);
}

using Value = std::variant<std::string, int, bool>;

TEST(OptionStore, EveryKeyHasItsDefault)
{
    // The type held by each value decides which lookup is tested. Strings are wrapped in
    // std::string because, under older variant rules, a bare literal could convert to bool
    // instead.
    const std::pair<const char*, Value> keys[] = {
        {"layout.treePosWherePartsAdd", std::string("nextToCurrent")},
        {"layout.layoutPopup", std::string("useOnSpace")},
        {"attribute.AbsNumBoxAcceptsMouseWheel", true},
        {"attribute.enterProc", 2},
        {"attribute.changeCurrentAttrProc", 0},
        {"cellList.enableJumpToCellNamedInputKeyChar", true},
        {"cellList.changeActiveCellWhenPartChanged", true},
        {"cellList.cellTagFontSize", 11},
        {"partTree.prioDropTermVal", 1},
        {"partTree.prioDropTermAsk", true},
        {"edit.SetDefaultKeysForOtherAnimesWhenAddingPart", false},
        {"edit.AdjustCellPivotToPixelUnit", false},
        {"server.tcp.connect_timeout", 10000},
        {"server.tcp.read_timeout", 10000},
        {"server.tcp.retry_num", 10},
        {"server.http.connect_timeout", 20000},
        {"server.http.read_timeout", 20000},
        {"lastConvertDeprecatedFolder", std::string()},
        {"env.other.guiDrawType", std::string("GDIP")},
        {"env.other.renderKVWaterMark", std::string("undefined")},
        {"env.other.dontQueryClearRenderingOutputFolder", false},
        {"debug.logUndoObject", true},
        {"debug.logUndoUpdater", false},
        {"debug.logUndoObjectAlways", false},
        {"env.edit.partsColorDefaultColor", -8355712},
        {"env.other.soundFileDataCacheSize", 32},
        {"env.other.preloadSoundFile", true},
        {"cellList.changeActiveCellWhenTimeChanged", true},
        {"debug.showAlwaysCellKey", false},
        {"curveEditor.extraMarginForHandleNearLine", 8},
        {"layout.conditionToIgnoreBinding", std::string("none")},
        {"layout.conditionToIgnoreMeshWhenAutoWeight", std::string("none")},
        {"snippetTimeLimitMs", 30000},
        {"snippetMemoryLimitMB", 1024},
        {"textEditorCommand", std::string()},
    };
    KvOption o;
    // Count the table's keys by type, for comparison with the sizes of the store's maps: 8
    // strings, 14 integers and 13 booleans. A key added to the store must therefore be added to
    // the table too.
    size_t strings = 0, ints = 0, bools = 0;
    for (const auto& [key, value] : keys) {
        // Adds the key to any failure message, as the checks in the loop do not name it.
        SCOPED_TRACE(key);
        if (const auto* s = std::get_if<std::string>(&value)) {
            EXPECT_EQ(o.strValue(key), *s);
            ++strings;
        } else if (const auto* i = std::get_if<int>(&value)) {
            EXPECT_EQ(o.intValue(key), *i);
            ++ints;
        } else {
            EXPECT_EQ(o.boolValue(key), std::get<bool>(value));
            ++bools;
        }
    }
    // Nothing beyond these keys.
    EXPECT_EQ(o.getValues<std::string>().size(), strings);
    EXPECT_EQ(o.getValues<int>().size(), ints);
    EXPECT_EQ(o.getValues<bool>().size(), bools);
    EXPECT_TRUE(o.getValues<float>().empty());
    // The colour is kept in a signed integer. Adding 2^32 to -8355712 gives 4286611584, which is
    // 0xff808080, so the cast recovers the same bits.
    EXPECT_EQ(static_cast<uint32_t>(o.intValue("env.edit.partsColorDefaultColor")), 0xff808080u);
}

TEST(OptionStore, FiveKeysHaveAllowedValuesThatHoldTheirDefaults)
{
    KvOption o;
    // The keys are gathered in iteration order and compared with an alphabetical list, so the
    // check relies on a map that iterates in sorted order.
    const auto& lists = o.getValueListMap_<std::string>();
    std::vector<std::string> keys;
    for (const auto& [key, list] : lists) {
        keys.push_back(key);
        // A default outside its own list would have no position, and indexFromValue would give -1
        // for a fresh store.
        EXPECT_NE(std::find(list.begin(), list.end(), o.strValue(key)), list.end()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"env.other.guiDrawType",
                                              "layout.conditionToIgnoreBinding",
                                              "layout.conditionToIgnoreMeshWhenAutoWeight",
                                              "layout.layoutPopup",
                                              "layout.treePosWherePartsAdd"}));
    EXPECT_TRUE(o.getValueListMap_<int>().empty());
    EXPECT_TRUE(o.getValueListMap_<float>().empty());
    EXPECT_TRUE(o.getValueListMap_<bool>().empty());

    // The order matters as much as the content, because strValueFromIndex and indexFromValue work
    // with positions in these lists.
    EXPECT_EQ(o.strValueList("layout.treePosWherePartsAdd"),
              (std::vector<std::string>{"nextToCurrent", "topChild", "bottomChild",
                                        "topSibling", "bottomSibling"}));
    EXPECT_EQ(o.strValueList("layout.conditionToIgnoreMeshWhenAutoWeight"),
              (std::vector<std::string>{"none", "invisible", "locked", "invisibleOrLocked"}));
}

TEST(OptionStore, PositionsAndValuesOfTheAllowedLists)
{
    KvOption o;
    // Positions count from 0, and the two lookups are inverses for listed values: nouse is 0 and
    // useOnSpace is 1.
    EXPECT_EQ(o.strValueFromIndex("layout.layoutPopup", 0), "nouse");
    EXPECT_EQ(o.indexFromValue("layout.layoutPopup", "useOnSpace"), 1);
    EXPECT_EQ(o.indexFromValue("env.other.guiDrawType", "GDIP"), 2);
    EXPECT_EQ(o.strValueFromIndex("env.other.guiDrawType", 1), "DXSoftware");

    // A value an option file brought in: logged as the assertion text, nothing selected.
    LogLines log;
    // The %s must appear unchanged in the logged line, which shows that the value is not treated
    // as a format string. Unlike a bad index, an unknown value does not stop the program.
    EXPECT_EQ(o.indexFromValue("layout.layoutPopup", "use%sOnSpace"), -1);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "3:Not found value use%sOnSpacein layout.layoutPopup"),
              log.lines.end());
}

TEST(OptionStore, SetValueAddsStringKeysWithoutConsultingTheList)
{
    KvOption o;
    // The word is not in the allowed list, yet it is stored and returned. Code that later asks for
    // its position must be ready for -1.
    o.setValue("layout.layoutPopup", "sometimes");
    EXPECT_EQ(o.strValue("layout.layoutPopup"), "sometimes");
    // An unknown key is created by the setter, and only in the string map, whereas the getters
    // stop the program on a missing key.
    o.setValue("brand.new", "x");
    EXPECT_EQ(o.strValue("brand.new"), "x");
    EXPECT_EQ(o.getValues<int>().count("brand.new"), 0u);
    // getValues hands out the live map, so an entry written through it is seen by floatValue at
    // once. No float key exists by default.
    o.getValues<float>()["zoom.step"] = 1.5f;
    EXPECT_EQ(o.floatValue("zoom.step"), 1.5f);
}

TEST(OptionStore, LayoutSlotsAreReplacedWhole)
{
    KvOption o;
    KvUiLayoutSettings s;
    s.name = "wide";
    // Changes nested values as well as the name, so a slot that copied only the top level would
    // compare unequal.
    s.swsMainForm.isDataSaved = true;
    s.swsMainForm.isSerialized = true;
    s.swsCellSelector.itemHeight = 48;
    s.FrameControlSplitter = 300;
    o.setUiLayoutSettings(1, s);
    EXPECT_EQ(o.uiLayoutSettings(1), s);
    // Slot 0 must still equal a fresh record, showing that writing slot 1 touched no neighbour.
    EXPECT_EQ(o.uiLayoutSettings(0), KvUiLayoutSettings());
}

TEST(OptionStore, TheInstanceIsMadeOnceAndForgottenWhenDestroyed)
{
    // Removes an instance an earlier test may have made; deleting null does nothing. The
    // destructor clears the global pointer, which the next line depends on.
    delete gOption;
    ASSERT_EQ(gOption, nullptr);
    KvOption* first = KvOption::getInstance();
    EXPECT_EQ(gOption, first);
    EXPECT_EQ(KvOption::getInstance(), first);
    {
        // Destroying a separate object must not clear the pointer, so only the destruction of the
        // registered instance may reset it.
        KvOption other;
    }
    EXPECT_EQ(gOption, first);
    // The caller has to delete the instance. Doing it here also leaves the pointer null for
    // whatever runs next.
    delete first;
    EXPECT_EQ(gOption, nullptr);
}

TEST(OptionStore, NamesOfTheFile)
{
    EXPECT_EQ(KvOption::defaultFileExtension(), "kvop");
    EXPECT_EQ(KvOption::fileFilter(), "Option files (*.kvop)|*.kvop");
    KvOption o;
    // Calls through the base reference to check that the virtual functions give the same names as
    // the static ones.
    const KvFileObject& object = o;
    EXPECT_EQ(object.getDefaultFileExtension(), "kvop");
    EXPECT_EQ(object.getFileFilter(), "Option files (*.kvop)|*.kvop");
}

using OptionStoreDeathTest = ::testing::Test;

// GoogleTest runs suites whose names end in DeathTest ahead of the others. Each statement dies in
// a child process, so the same store can be used throughout.
TEST_F(OptionStoreDeathTest, CallerErrorsStopTheProgram)
{
    LogLines log;
    KvOption o;
    // The call is made twice to match two texts, the logged message and the failed condition. The
    // patterns are regular expressions, hence the escaped star and brackets.
    EXPECT_DEATH(o.intValue("no.such.key"), "Not found key in \\*values. key=no.such.key");
    EXPECT_DEATH(o.intValue("no.such.key"), "it != map.end\\(\\)");
    // The key exists, but as an integer. Each getter searches only the map of its own type, so the
    // wrong getter fails like an unknown key.
    EXPECT_DEATH(o.strValue("attribute.enterProc"), "Not found key in \\*values");
    EXPECT_DEATH(o.strValueList("attribute.enterProc"), "it != map.end\\(\\)");
    // The upper number in the message is the list size and is itself excluded: with two values, 0
    // and 1 are valid and 2 is not.
    EXPECT_DEATH(o.strValueFromIndex("layout.layoutPopup", 2),
                 "out of range->index=2 is out of 0~2");
    EXPECT_DEATH(o.strValueFromIndex("layout.layoutPopup", -1),
                 "\\(index\\) >= \\(0\\) && \\(index\\) < \\(\\(int\\)list.size\\(\\)\\)");
    // There are four layout slots, numbered 0 to 3, and both the getter and the setter check the
    // index.
    EXPECT_DEATH(o.uiLayoutSettings(4), "out of range->index=4 is out of 0~4");
    EXPECT_DEATH(o.setUiLayoutSettings(-1, KvUiLayoutSettings()),
                 "\\(index\\) < \\(uiLayoutSettingsNum_\\)");
}

} // namespace
