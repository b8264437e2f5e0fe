// The deprecated-features conversion dialog, under Xvfb.

#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "support/standinopener.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "gui/commands/uitexts.h"
#include "model/options/option.h"
#include "model/settings/playercapabilities.h"

#include "support/wholefile.h"
#include "tooldialogtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

using tooltest::child;

// The fixture works on the one settings record inside the KvOption singleton, the same record the
// dialog edits. SetUp puts an option file on disk and TearDown puts the record back to its
// defaults, so a test may change both freely as long as it goes through options().
class ConvertDeprecated : public ::testing::Test {
protected:
    void SetUp() override
    {
        tooltest::makeDataFolder();
        saveOptions();
        // Tests compare or search the text of this file, so a failed first save has to stop the
        // test here.
        ASSERT_TRUE(std::filesystem::exists(KvOption::defaultFilePath()));
    }
    // The singleton outlives the fixture, so without this reset a platform or flip type set by one
    // test would be the starting state of the next.
    void TearDown() override { options() = KvDeprecatedFeaturesConverterSettings(); }
    static KvDeprecatedFeaturesConverterSettings& options()
    {
        return KvOption::getInstance()->deprecatedFeatureConverterSettings;
    }
    // The option file on disk with the record as it is now.
    static void saveOptions()
    {
        KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                            KvFileObject::s_defaultFileIoOption, true);
    }
    // Runs the dialog on the shared record and returns what Open returned. The step is handed over
    // before Open is called, because Open comes back only when the dialog is done; the step
    // therefore has to end it, by a button or by reject().
    bool run(std::function<void(ConvertDeprecatedFeaturesDialog&)> step)
    {
        ConvertDeprecatedFeaturesDialog dialog;
        tooltest::whenShown(std::move(step));
        return dialog.Open(&options());
    }
    tooltest::EnglishTexts english;
};

TEST_F(ConvertDeprecated, FreshOptionsShowLocalScaleAndThreePlatformRows)
{
    // The three rows expected below hold for an empty capability list, so that is checked first.
    ASSERT_TRUE(KvPlayerCapabilities::list().empty());
    const bool accepted = run([](ConvertDeprecatedFeaturesDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Convert to Ver.6 compatible data"));
        auto* local = child<QRadioButton>(d, "rbFlipType_LocalScale");
        EXPECT_TRUE(local->isChecked());
        EXPECT_EQ(local->text(), QStringLiteral("Local Scale"));
        EXPECT_FALSE(child<QCheckBox>(d, "checkDontPerform")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "checkLogFailedOnly")->isChecked());
        auto* combo = child<QComboBox>(d, "comboNewPlatform");
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Do not change"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Default (Basic Items Available)"));
        EXPECT_EQ(combo->itemText(2), QStringLiteral("Custom"));
        EXPECT_EQ(d.size(), QSize(400, 250));
        d.reject();
    });
    EXPECT_FALSE(accepted);
}

TEST_F(ConvertDeprecated, OkStoresThePlatformIdAndTheClickedChoices)
{
    // Row 0 stores an empty id, row 1 "any" and row 2 "custom". Each case starts from an id other
    // than the one it expects, so a choice that is not written back shows up as a failure.
    const struct {
        const char* start;
        int row;
        const char* stored;
    } cases[] = {{"", 2, "custom"}, {"custom", 0, ""}, {"custom", 1, "any"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        options().destPlatform = c.start;
        const bool accepted = run([&](ConvertDeprecatedFeaturesDialog& d) {
            child<QComboBox>(d, "comboNewPlatform")->setCurrentIndex(c.row);
            child<QRadioButton>(d, "rbFlipType_ImageFlip")->click();
            child<QCheckBox>(d, "checkDontPerform")->click();
            child<QPushButton>(d, "buttonOK")->click();
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(options().destPlatform, c.stored);
        EXPECT_EQ(options().flipConvertType, KvFlipConvertType::imageFlip);
        EXPECT_TRUE(options().dontPerform);
        // Nothing in this test saves the options itself, so the new flip type can reach the file
        // only through OK.
        const std::string file = kvtest::readFile(KvOption::defaultFilePath());
        EXPECT_NE(file.find("imageFlip"), std::string::npos);
        // The check box is clicked, not set: without this reset the second pass would start with
        // dontPerform true and its click would turn it off.
        options() = KvDeprecatedFeaturesConverterSettings();
    }
}

TEST_F(ConvertDeprecated, CancelAfterChangingEveryControlChangesNothing)
{
    const std::string before = kvtest::readFile(KvOption::defaultFilePath());
    // Taken by value, since options() returns a reference to the very record the dialog is given.
    const KvDeprecatedFeaturesConverterSettings record = options();
    const bool accepted = run([](ConvertDeprecatedFeaturesDialog& d) {
        child<QRadioButton>(d, "rbFlipType_ImageFlipOrLocalScale")->click();
        child<QCheckBox>(d, "checkDontPerform")->click();
        child<QCheckBox>(d, "checkLogFailedOnly")->click();
        child<QComboBox>(d, "comboNewPlatform")->setCurrentIndex(2);
        child<QPushButton>(d, "buttonCancel")->click();
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(options(), record);
    EXPECT_EQ(kvtest::readFile(KvOption::defaultFilePath()), before);
}

TEST_F(ConvertDeprecated, AnUnknownFlipTypeOrNoRecordReturnsFalseUnseen)
{
    options().flipConvertType = static_cast<KvFlipConvertType>(3);
    ConvertDeprecatedFeaturesDialog dialog;
    bool shown = false;
    // If Open did show the dialog, this would run in its event loop, note that it was visible and
    // close it, so that the test fails instead of hanging.
    QTimer::singleShot(100, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_FALSE(dialog.Open(&options()));
    EXPECT_FALSE(dialog.Open(nullptr));
    // Open is expected to return at once, so the 100 ms timer is still pending; waiting 150 ms
    // lets it fire before the flag is read.
    QTest::qWait(150);
    EXPECT_FALSE(shown);
}

TEST_F(ConvertDeprecated, AnUnknownStoredPlatformShowsNoRowAndIsWrittenBack)
{
    // No row stands for this id, so the combo has index -1. OK must then keep the stored id and
    // not replace it with an empty one.
    options().destPlatform = "retired-player";
    run([](ConvertDeprecatedFeaturesDialog& d) {
        EXPECT_EQ(child<QComboBox>(d, "comboNewPlatform")->currentIndex(), -1);
        child<QPushButton>(d, "buttonOK")->click();
    });
    EXPECT_EQ(options().destPlatform, "retired-player");
}

TEST_F(ConvertDeprecated, HelpOpensTheCompatibilityPage)
{
    // Created before the dialog runs, so that it is in place when Help is clicked.
    const kvtest::OpenedAddresses browser;
    run([](ConvertDeprecatedFeaturesDialog& d) {
        child<QPushButton>(d, "buttonHelp")->click();
        d.reject();
    });
    EXPECT_EQ(browser.waitForLast(), KvGetURLString("urlProjectSetting_V5Compatibility"));
}

TEST_F(ConvertDeprecated, CentredWhenTheRecordAsksElseAtTheCursor)
{
    const QPoint cursor(300, 200);
    QCursor::setPos(cursor);
    QTest::qWait(50);
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred);
        options().openCentered = centred;
        run([&](ConvertDeprecatedFeaturesDialog& d) {
            const QRect area = d.screen()->availableGeometry();
            // The centred position comes from the sizes alone: a 400 by 250 dialog on a 1280 by
            // 1024 area belongs at (440, 387). Otherwise the cursor is asked for its actual
            // position, not for the point requested above.
            const QPoint expected =
                centred ? QPoint((area.width() - d.width()) / 2, (area.height() - d.height()) / 2)
                        : QCursor::pos();
            EXPECT_EQ(d.pos(), expected);
            d.reject();
        });
    }
}

} // namespace
