// The plug-in settings dialog over a plug-in folder holding the test viewer, without a main
// window: OK stores the acceptance and sets nothing up.
#include "app/preview/previewsettingdialog.h"

#include "../tools/tooldialogtest.h"
#include "edit/preview/previewtestsupport.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/textedit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using previewtest::PluginFolder;

namespace {

// A reference to the list in the shared options: assigning to it sets up what the dialog starts
// from, and reading it after OK shows what was stored.
std::vector<KvPreviewAcceptSettings>& records() { return KvOption::getInstance()->previewSettings.accepts; }

// A record whose path matches no plug-in in the test folder. Whether it is still there after OK
// tells if the list was left alone or built anew.
KvPreviewAcceptSettings stale() { return {"/gone/Old.dat", 7, "00"}; }

// The texts are declared before the dialog so that they are loaded when it is built. The dialog is
// built before setup() runs, so updateList() has to fill it afterwards. A test makes its
// PluginFolder and its records first, because setup() already runs in the constructor.
struct Dialog {
    tooltest::EnglishTexts english;
    Dialog()
    {
        KvPreviewManager::getInstance()->setup();
        dialog.updateList();
    }
    PreviewSettingDialog dialog{nullptr};
    // Row 0 is the built-in preview, so the plug-in viewer comes second.
    ListWidgetPreviewItem* viewer() const { return dialog.row(1); }
};

} // namespace

TEST(PreviewSettingDialog, TheBuiltInRowLeadsAndAnUnacceptedPluginShowsItsStatusAndPathOnly)
{
    PluginFolder folder;
    Dialog d;
    PreviewSettingDialog& dialog = d.dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preview Setting"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.size(), QSize(720, 480));
    ASSERT_EQ(dialog.list()->count(), 2);

    ListWidgetPreviewItem* internal = dialog.row(0);
    EXPECT_TRUE(internal->isAccept());
    EXPECT_TRUE(internal->isReadOnly());
    EXPECT_EQ(internal->widget()->stateLabel()->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(internal->getProduct(), QStringLiteral("Internal Preview"));
    EXPECT_EQ(internal->getBaseVersion(), 1);

    ListWidgetPreviewItem* viewer = d.viewer();
    EXPECT_EQ(viewer->getName(), QStringLiteral("Viewer"));
    EXPECT_FALSE(viewer->isAccept());
    EXPECT_FALSE(viewer->isReadOnly());
    EXPECT_EQ(viewer->widget()->stateLabel()->text(), QStringLiteral("Disabled"));
    EXPECT_EQ(viewer->widget()->checkBox()->text(), QStringLiteral("Accept"));

    // Needed for the checks on body() below: Qt reports a child as not visible as long as its
    // window is hidden, whatever its own state.
    dialog.show();
    // Choosing a row fills the details. For a plug-in without permission only status and path are
    // given, and the rest of the details stays hidden.
    dialog.list()->setCurrentRow(1);
    EXPECT_EQ(dialog.groupBox()->title(), QStringLiteral("Viewer"));
    EXPECT_EQ(dialog.statusEdit()->text(), QStringLiteral("Error: No permission"));
    EXPECT_EQ(dialog.pathEdit()->text(), QString::fromStdString(PluginFolder::detectFile("Viewer")));
    EXPECT_FALSE(dialog.body()->isVisible());
    dialog.list()->setCurrentRow(0);
    EXPECT_TRUE(dialog.body()->isVisible());
    EXPECT_EQ(dialog.statusEdit()->text(), QStringLiteral("Ok"));
    EXPECT_EQ(dialog.baseVersionEdit()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.descriptionEdit()->isReadOnly());
}

TEST(PreviewSettingDialog, OkStoresOnlyAChangeAndThenRebuildsTheRecordsFromTheCheckedRows)
{
    struct Case {
        const char* what;
        std::vector<bool> clicks;  // the viewer's box clicked, in order
        bool changed;
    };
    const Case cases[] = {
        {"no click", {}, false},
        {"checked and cleared again", {true, false}, false},
        {"checked", {true}, true},
    };
    for (const Case& c : cases) {
        PluginFolder folder;
        // Set before the dialog is made. The record survives the cases without a change and has to
        // vanish in the last one.
        records() = {stale()};
        Dialog d;
        // The second case ends where it began. OK compares the final state with the first one, so
        // a box that was merely touched stores nothing.
        for (bool on : c.clicks)
            d.viewer()->widget()->checkBox()->setChecked(on);
        d.dialog.okButton()->click();
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted) << c.what;
        if (!c.changed) {
            EXPECT_EQ(records(), std::vector<KvPreviewAcceptSettings>{stale()}) << c.what << ": nothing stored";
            continue;
        }
        // One record, though two rows are accepted: the built-in preview gets none.
        ASSERT_EQ(records().size(), 1u) << c.what << ": the unlisted record is dropped";
        const KvPreviewAcceptSettings& r = records()[0];
        const QString path = QString::fromStdString(PluginFolder::detectFile("Viewer"));
        EXPECT_EQ(r.path, path.toStdString());
        EXPECT_EQ(static_cast<uint64_t>(r.sig), KvPreviewFunctions::calcSig(path));
        // SHA-256 has 32 bytes, written as 64 hexadecimal digits.
        EXPECT_EQ(r.libSha256.size(), 64u) << "the library's SHA-256 goes with the record";
        EXPECT_EQ(QString::fromStdString(r.libSha256), KvPreviewFunctions::librarySha256(path));

        // Set up anew (the main window does it after OK), the viewer is accepted and loaded.
        KvPreviewManager::getInstance()->setup();
        // The built-in preview is not in this list, so the viewer is its only entry.
        ASSERT_EQ(previewtest::previews().size(), 1u);
        EXPECT_EQ(previewtest::previews()[0].getStatus(), KvPreview::Ok);
    }
}

TEST(PreviewSettingDialog, ALibraryThatFailsIsListedDisabledWithItsStatusAndCanBeAccepted)
{
    PluginFolder folder;
    // Written before the plug-in is accepted, so the acceptance is given for the broken library.
    // The status is then a load failure and not a missing permission.
    kvtest::writeFile(PluginFolder::library("Viewer"), "not a library");
    PluginFolder::accept("Viewer");
    Dialog d;
    ListWidgetPreviewItem* viewer = d.viewer();
    EXPECT_TRUE(viewer->isAccept());
    EXPECT_EQ(KvPreview::statusMessage(viewer->getStatus()), QStringLiteral("Error: Load failure"));
    // Acceptance and state are separate: the row is accepted, but the label says Disabled because
    // the library did not load. The box stays usable, so the permission can still be changed.
    EXPECT_EQ(viewer->widget()->stateLabel()->text(), QStringLiteral("Disabled"));
    EXPECT_TRUE(viewer->widget()->checkBox()->isEnabled());
    d.dialog.cancelButton()->click();
    EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
}

TEST(PreviewSettingDialog, StatusTexts)
{
    // The last entry is a number with no status of its own. It gives a plain "Unknown", which
    // differs from the "Error: Unknown" of ErrorUnknown.
    const std::pair<KvPreview::Status, const char*> texts[] = {
        {KvPreview::Ok, "Ok"},
        {KvPreview::ErrorUnknown, "Error: Unknown"},
        {KvPreview::ErrorUninitialized, "Error: Uninitialized"},
        {KvPreview::ErrorNoAccept, "Error: No permission"},
        {KvPreview::ErrorLoadFailure, "Error: Load failure"},
        {KvPreview::ErrorResolveFailure, "Error: Binding failure"},
        {KvPreview::ErrorBootFailure, "Error: Boot failed"},
        {KvPreview::Status(106), "Unknown"},
    };
    tooltest::EnglishTexts english;
    for (const auto& [status, text] : texts)
        EXPECT_EQ(KvPreview::statusMessage(status), QString::fromLatin1(text));
}
