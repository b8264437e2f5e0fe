// The preferences dialog under Xvfb: the page it opens on, the extra-settings table, what OK,
// Cancel and Reset write, the restart notice, the option mappings with their limits, and the
// views refreshed after OK. Options live in a store of the test's own, saved to a file in the
// temporary HOME and read back.

#include "app/preferences/environmentpage1form.h"
#include "app/preferences/environmentpage1unit.h"
#include "app/preferences/projectoptionunit.h"
#include "edit/controllers/editorviewport.h"
#include "edit/templates/tmplatecontainer.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/uitexts.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/dial.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"
#include "model/attr/value/coloranime.h"

#include "projectsettingstestsupport.h"
#include "support/hookscope.h"
#include "support/shownboxes.h"
#include "urlsink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace projsettingstest;

namespace {

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// What the dialog asks of the views after it closes.
class ViewsSeen : public KvEditorViewPort {
public:
    // Each call is noted by name, so a test can compare which views were refreshed, how often and
    // in what order. Nothing is passed on to real views.
    void cellListsRefreshItemHeight() override { calls.push_back("cellListHeight"); }
    void templateViewRefreshItemHeight() override { calls.push_back("templateHeight"); }
    void layoutSetZoomTable(const std::vector<int>& steps) override
    {
        calls.push_back("zoomTable");
        table = steps;
    }
    std::vector<std::string> calls;
    std::vector<int> table;
};

// Reads the numbers in the order shown, from the items' data and not from their text, which
// carries a percent sign.
std::vector<int> rowValues(const EnvironmentPage1Form& f)
{
    std::vector<int> values;
    for (int i = 0; i < f.listWidgetLayoutZoomTable->count(); ++i)
        values.push_back(f.listWidgetLayoutZoomTable->item(i)->data(ZoomTableListWidgetItem::valueRole).toInt());
    return values;
}

// Finds a row by its number and not by its place, since places shift when rows are sorted or
// dropped. The cast relies on the list holding zoom rows alone. Null when no row has the value.
ZoomTableListWidgetItem* zoomRow(const EnvironmentPage1Form& f, int value)
{
    for (int i = 0; i < f.listWidgetLayoutZoomTable->count(); ++i) {
        auto* row = static_cast<ZoomTableListWidgetItem*>(f.listWidgetLayoutZoomTable->item(i));
        if (row->value() == value)
            return row;
    }
    return nullptr;
}

// Types text into the row's name editor and presses Return, as a user renaming it does.
void rename(ZoomTableListWidgetItem* row, const QString& text)
{
    KvLineEdit* editor = row->rowWidget()->nameEditor();
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets work queued by the end of the edit run, such as sorting the row in or dropping it. The
    // row passed in may be gone afterwards, so callers ask the list again.
    QCoreApplication::processEvents();
}

// Gives each test an option store with a file in a folder of its own, the recorded views, and
// message boxes answered with Yes. Tests that need no event loop call initDialog() and save()
// directly; those about OK, Cancel or focus go through run().
class EnvironmentPage1UnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setUpProgram(); }
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // Removes the window state of earlier dialogs, so no old geometry is restored and a state
        // file found later was written by this test.
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        dir = kvtest::makeTempDir("preferences");
        option.filePath = dir + "/KvOption.kvop";
        // The rename trigger and the default parts colour are global: the dialog writes them
        // outside the store it was given. They are kept here for TearDown.
        savedTrigger = gOption->frameControlViewSettings.extraRenameTrigger;
        savedColor = KvPartsColorAnime::defaultColor;
    }
    void TearDown() override
    {
        if (gOption)
            gOption->frameControlViewSettings.extraRenameTrigger = savedTrigger;
        KvPartsColorAnime::defaultColor = savedColor;
    }

    // The store as the option file now holds it.
    std::unique_ptr<KvOption> reread() const
    {
        // Loads into a new store, so a value that was set in memory but never written to the file
        // cannot pass. EXPECT is used because ASSERT needs a function that returns nothing.
        auto stored = std::make_unique<KvOption>();
        EXPECT_TRUE(stored->loadFromFile(option.filePath, KvFileObject::s_defaultFileIoOption));
        return stored;
    }
    // Hands act to the dialog's own event loop, since execDialog() returns only after the dialog
    // closes. The result is what execDialog() returned: true after OK, false after Cancel or
    // Escape.
    bool run(EnvironmentPage1Unit& dialog, std::function<void(EnvironmentPage1Unit&)> act)
    {
        return insideLoop<EnvironmentPage1Unit>(dialog, act, [&] { return dialog.execDialog(); });
    }
    // Has the shape of an act, so it can be passed to run() as it is.
    static void ok(EnvironmentPage1Unit& d) { d.form().button_ok->click(); }

    std::string dir;
    KvOption option;
    std::string savedTrigger;
    KvTColor<unsigned char> savedColor;
    // Declared before viewScope, which is given its address, so the object exists as long as the
    // scope that refers to it.
    ViewsSeen views;
    kvtest::HookScopeOf<&KvSetEditorViewPort> viewScope{&KvSetEditorViewPort, &views};
    edittest::Boxes boxes{KvQueryResult_Yes};
};

TEST_F(EnvironmentPage1UnitTest, OpensOnTheProjectPageThenOnTheLabelShownLastWithOkFocusedAndTheZoomListDeaf)
{
    // The label is shared by all dialogs of the process. Emptying it makes this dialog behave like
    // the first one opened.
    EnvironmentPage1Unit::shownPageLabel().clear();
    {
        EnvironmentPage1Unit dialog(nullptr, option);
        run(dialog, [](EnvironmentPage1Unit& d) {
            const EnvironmentPage1Form& f = d.form();
            EXPECT_EQ(d.windowTitle(), uiText("EnvironmentTitle"));
            EXPECT_EQ(f.tabWidget_Preference->currentWidget(), f.tab_Project_Common);
            EXPECT_EQ(d.focusWidget(), f.button_ok);
            QTreeWidget* tree = f.treeWidget;
            ASSERT_EQ(tree->topLevelItemCount(), 4);
            // The number of pages under each of the four groups, in the order of the tree.
            const int children[] = {1, 9, 1, 2};
            for (int g = 0; g < 4; ++g)
                EXPECT_EQ(tree->topLevelItem(g)->childCount(), children[g]);
            // The Layout row: its page, remembered by its label.
            tree->setCurrentItem(tree->topLevelItem(1)->child(2));
            EXPECT_EQ(f.tabWidget_Preference->currentWidget(), f.tab_UI_Layout);
            // A group row changes nothing.
            tree->setCurrentItem(tree->topLevelItem(0));
            EXPECT_EQ(f.tabWidget_Preference->currentWidget(), f.tab_UI_Layout);
        });
    }
    // Only the label survives the first dialog, which is gone by now. The second one has to find
    // its page through it.
    EXPECT_EQ(EnvironmentPage1Unit::shownPageLabel(), uiText("Layout"));

    EnvironmentPage1Unit dialog(nullptr, option);
    run(dialog, [](EnvironmentPage1Unit& d) {
        const EnvironmentPage1Form& f = d.form();
        EXPECT_EQ(f.tabWidget_Preference->currentWidget(), f.tab_UI_Layout);
        // The page is restored without selecting its row in the tree, so the tree shows no current
        // item.
        EXPECT_EQ(f.treeWidget->currentItem(), nullptr);
        EXPECT_TRUE(f.treeWidget->selectedItems().isEmpty());
        KvEditableListWidget* list = f.listWidgetLayoutZoomTable;
        list->setFocus();
        list->setCurrentRow(3);
        const std::vector<int> before = rowValues(f);
        // In an ordinary Qt list these keys move the current row or search by text, and an
        // editable one may delete or rename. Here the row, the values and the names must stay as
        // they were.
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Delete, Qt::Key_F2, Qt::Key_1, Qt::Key_End})
            QTest::keyClick(list, static_cast<Qt::Key>(key));
        EXPECT_EQ(list->currentRow(), 3);
        EXPECT_EQ(rowValues(f), before);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_FALSE(static_cast<ZoomTableListWidgetItem*>(list->item(i))->rowWidget()->isEditingName());
    });
}

TEST_F(EnvironmentPage1UnitTest, ExtraSettingsListTheBooleanOptionsAndResetKeepsTheObsoleteRows)
{
    // A reference into the store and not a copy: the flags added here are what the dialog lists,
    // and the last check reads the saved value through it.
    auto& bools = option.getValues<bool>();
    bools["test.flag"] = true;
    bools["debug.trace"] = true;
    // The options have no such key among their defaults, so the table marks it as obsolete instead
    // of dropping it.
    bools["old.removedFlag"] = true;
    bools["attribute.AbsNumBoxAcceptsMouseWheel"] = false;

    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    const EnvironmentPage1Form& f = dialog.form();
    QStringList keys;
    for (int i = 0; i < f.tree_otherValues->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = f.tree_otherValues->topLevelItem(i);
        keys << row->text(0);
        // The value is shown as a check mark in the second column, which has no text.
        EXPECT_TRUE(row->text(1).isEmpty());
    }
    QStringList expected;
    // Built from the store itself in its own order, so keys added to the options need no change
    // here. Names that start with "test." or "debug." are left out of the table.
    for (const auto& [key, value] : bools)
        if (key.rfind("test.", 0) != 0 && key.rfind("debug.", 0) != 0)
            expected << (key == "old.removedFlag" ? "(OBSOLETE) " : "") + QString::fromStdString(key);
    EXPECT_EQ(keys, expected);
    // The group starts folded, and its check box shows or hides the table.
    EXPECT_FALSE(f.group_extra->isChecked());
    EXPECT_FALSE(f.tree_otherValues->isVisibleTo(f.group_extra));
    f.group_extra->setChecked(true);
    EXPECT_TRUE(f.tree_otherValues->isVisibleTo(f.group_extra));
    EXPECT_EQ(f.group_extra->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    dialog.extraSettingsRow("old.removedFlag")->setCheckState(1, Qt::Unchecked);
    // Moved away from its default so that the reset has something to undo.
    dialog.extraSettingsRow("cellList.changeActiveCellWhenPartChanged")->setCheckState(1, Qt::Unchecked);
    EXPECT_EQ(dialog.extraSettingsRow("attribute.AbsNumBoxAcceptsMouseWheel")->checkState(1), Qt::Unchecked);
    // Reset asks first; Yes puts the defaults back, the obsolete row keeps what it shows.
    f.button_reset->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Question);
    // There is no default for an obsolete key, so the reset leaves the row at the unchecked state
    // set above.
    EXPECT_EQ(dialog.extraSettingsRow("old.removedFlag")->checkState(1), Qt::Unchecked);
    EXPECT_EQ(dialog.extraSettingsRow("attribute.AbsNumBoxAcceptsMouseWheel")->checkState(1), Qt::Checked);
    EXPECT_EQ(dialog.extraSettingsRow("cellList.changeActiveCellWhenPartChanged")->checkState(1), Qt::Checked);

    // A key with a control of its own: the control, written after the table, wins.
    dialog.extraSettingsRow("partTree.prioDropTermAsk")->setCheckState(1, Qt::Unchecked);
    f.checkBoxPartTreePrioDropTermAsk->setChecked(true);
    dialog.extraSettingsRow("attribute.AbsNumBoxAcceptsMouseWheel")->setCheckState(1, Qt::Unchecked);
    dialog.save();
    EXPECT_TRUE(option.boolValue("partTree.prioDropTermAsk"));
    EXPECT_FALSE(option.boolValue("attribute.AbsNumBoxAcceptsMouseWheel"));
    EXPECT_FALSE(option.boolValue("old.removedFlag"));
    // Keys left out of the table keep their value through a save.
    EXPECT_TRUE(bools.at("test.flag"));
}

TEST_F(EnvironmentPage1UnitTest, ResetAnsweredNoChangesNothing)
{
    option.cellMapAutoLoad = false;
    // A second set of answers for this test, in place of the fixture's Yes. The question is
    // counted here, which shows that these answers were the ones used.
    edittest::Boxes no{KvQueryResult_No};
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    dialog.form().button_reset->click();
    EXPECT_EQ(no.shown.size(), 1u);
    EXPECT_FALSE(dialog.form().CheckBox_cellMapAutoLoad->isChecked());
}

TEST_F(EnvironmentPage1UnitTest, CancelDropsEveryChangeButTheRenameTriggerWrittenAtOnce)
{
    gOption->frameControlViewSettings.extraRenameTrigger = "doubleClick";
    // Works on the global options, because the rename trigger is written there and Cancel has to
    // leave the rest of the same store alone.
    EnvironmentPage1Unit dialog(nullptr, *gOption);
    const bool autoLoad = gOption->cellMapAutoLoad;
    const std::vector<int> zoom = gOption->layoutViewSettings.zoomTable;
    const int height = gOption->cellListViewSettings.itemHeight;
    const bool accepted = run(dialog, [&](EnvironmentPage1Unit& d) {
        const EnvironmentPage1Form& f = d.form();
        EXPECT_EQ(f.renameTriggerComboBox->currentData().toString(), "doubleClick");
        f.renameTriggerComboBox->setCurrentIndex(1);
        // Checked while the dialog is still open: the trigger takes effect when it is chosen,
        // before OK or Cancel.
        EXPECT_EQ(gOption->frameControlViewSettings.extraRenameTrigger, "singleClick");
        f.CheckBox_cellMapAutoLoad->setChecked(!autoLoad);
        // Picks a height that differs from the stored one whatever that is: 40, or 41 if it is 40
        // already. Otherwise a dropped change could not be told from none.
        f.CellItemHeightEdit->setValue(height == 40 ? 41 : 40);
        f.pushButtonResetZoomTable->click();
        f.listWidgetLayoutZoomTable->setCurrentRow(0);
        f.pushButtonRemoveZoom->click();
        f.button_cancel->click();
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(gOption->frameControlViewSettings.extraRenameTrigger, "singleClick");
    EXPECT_EQ(gOption->cellMapAutoLoad, autoLoad);
    EXPECT_EQ(gOption->layoutViewSettings.zoomTable, zoom);
    EXPECT_EQ(gOption->cellListViewSettings.itemHeight, height);
    // The views are refreshed after OK only; a cancelled dialog must not call them.
    EXPECT_TRUE(views.calls.empty());

    // Escape leaves the same way.
    EnvironmentPage1Unit again(nullptr, *gOption);
    EXPECT_FALSE(run(again, [&](EnvironmentPage1Unit& d) {
        d.form().CheckBox_cellMapAutoLoad->setChecked(!autoLoad);
        QTest::keyClick(&d, Qt::Key_Escape);
    }));
    EXPECT_EQ(gOption->cellMapAutoLoad, autoLoad);
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(EnvironmentPage1UnitTest, OkShowsTheRestartNoticeOnlyForChangesThatNeedARestartAndStoresThemAnyway)
{
    struct Case {
        const char* what;
        const char* drawType;
        int language;       // -1: unchanged
        int buttonGroup;    // -1: unchanged, else the row set to folded
        bool notice;
        bool useDX, useDXSoftware;
    };
    // DXHardware sets useDX, DXSoftware sets both flags, and GDIP and an unknown name set neither.
    // The store starts with both off, so the unknown name changes nothing and needs no notice.
    const Case cases[] = {
        {"nothing", "GDIP", -1, -1, false, false, false},
        {"one button group", "GDIP", -1, 5, true, false, false},
        {"the language", "GDIP", 2, -1, true, false, false},
        {"hardware drawing", "DXHardware", -1, -1, true, true, false},
        {"software drawing", "DXSoftware", -1, -1, true, true, true},
        {"an unknown draw type", "Other", -1, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvOption store;
        // The cases share one file, and each save writes over the last, so reread() gets the
        // result of the present case.
        store.filePath = option.filePath;
        store.language = KvLanguage::en;
        store.fmxSettings.useDX = false;
        // The draw type is a text, but a restart is needed only if these flags change. Both start
        // false to give every case the same starting point.
        store.fmxSettings.useDXSoftware = false;
        store.getValues<std::string>()["env.other.guiDrawType"] = c.drawType;
        edittest::Boxes seen{KvQueryResult_Ok};
        EnvironmentPage1Unit dialog(nullptr, store);
        const bool accepted = run(dialog, [&](EnvironmentPage1Unit& d) {
            if (c.language >= 0)
                d.form().LanguagePopupBox->setCurrentIndex(c.language);
            if (c.buttonGroup >= 0)
                d.buttonGroup(c.buttonGroup)->setMode(1);
            ok(d);
        });
        EXPECT_TRUE(accepted);
        ASSERT_EQ(seen.shown.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(seen.shown[0].type, KvMsgDlgType_Information);
        }
        const std::unique_ptr<KvOption> file = reread();
        const KvOption& stored = *file;
        EXPECT_EQ(stored.layoutViewSettings.buttonGroupLockMode, c.buttonGroup == 5 ? 1 : 0);
        // The row of the language list equals the number of the language, and 1 is the English set
        // above.
        EXPECT_EQ(static_cast<int>(stored.language), c.language >= 0 ? c.language : 1);
        EXPECT_EQ(stored.fmxSettings.useDX, c.useDX);
        EXPECT_EQ(stored.fmxSettings.useDXSoftware, c.useDXSoftware);
    }
}

TEST_F(EnvironmentPage1UnitTest, ControlsBringStoredValuesIntoTheirLimitsAndOkWritesThoseValues)
{
    struct Case {
        int enterProc;
        int attrProc;
        int itemHeight;
        int checked;            // the enterProc button shown
        bool frame, curve;      // the two attribute-change boxes shown
        int storedEnterProc, storedAttrProc, storedHeight;
    };
    // An enterProc outside 0 to 3 falls back to 2, as 7 and -1 do. The attribute value is two
    // bits, 1 for the frame control and 2 for the curve editor: 6 is 4 + 2, so the curve box alone
    // is checked and 2 is stored. Heights are held within 16 and 256, so 300 becomes 256 and 10
    // becomes 16.
    const Case cases[] = {
        {7, 6, 300, 2, false, true, 2, 2, 256},
        {0, 1, 10, 0, true, false, 0, 1, 16},
        {3, 3, 100, 3, true, true, 3, 3, 100},
        {-1, 0, 16, 2, false, false, 2, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enterProc);
        KvOption store;
        store.filePath = option.filePath;
        store.getValues<int>()["attribute.enterProc"] = c.enterProc;
        store.getValues<int>()["attribute.changeCurrentAttrProc"] = c.attrProc;
        store.cellListViewSettings.itemHeight = c.itemHeight;
        EnvironmentPage1Unit dialog(nullptr, store);
        dialog.initDialog();
        const EnvironmentPage1Form& f = dialog.form();
        // Checks all four buttons, so a second one left checked would be noticed.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.enterProc[i]->isChecked(), i == c.checked) << i;
        EXPECT_EQ(f.checkBoxAttributeChangeCurrentAttrProcSyncFrameControl->isChecked(), c.frame);
        EXPECT_EQ(f.checkBoxAttributeChangeCurrentAttrProcSyncCurveEditor->isChecked(), c.curve);
        EXPECT_EQ(f.CellItemHeightEdit->value(), c.storedHeight);
        // Saved without touching a control: showing a stored value is enough to bring it into its
        // limits.
        dialog.save();
        const std::unique_ptr<KvOption> file = reread();
        const KvOption& stored = *file;
        EXPECT_EQ(stored.intValue("attribute.enterProc"), c.storedEnterProc);
        EXPECT_EQ(stored.intValue("attribute.changeCurrentAttrProc"), c.storedAttrProc);
        EXPECT_EQ(stored.cellListViewSettings.itemHeight, c.storedHeight);
    }
}

TEST_F(EnvironmentPage1UnitTest, EveryControlShowsItsOptionAndOkWritesItHiddenOnesIncluded)
{
    // Neither "true" nor "false". It shows as unchecked and is saved as "false".
    option.getValues<std::string>()["env.other.renderKVWaterMark"] = "undefined";
    // A value the key's list lacks, as an edited option file can hold: the default's entry.
    option.getValues<std::string>()["layout.conditionToIgnoreBinding"] = "sideways";
    option.getValues<std::string>()["layout.treePosWherePartsAdd"] = "bottomSibling";
    // The colour is packed with alpha in the highest byte: 0x80102030 is alpha 80, red 10, green
    // 20 and blue 30. The option is an int, hence the cast of a value above its positive range.
    option.getValues<int>()["env.edit.partsColorDefaultColor"] = static_cast<int>(0x80102030u);
    option.getValues<int>()["partTree.prioDropTermVal"] = 40;
    option.dontQueryDeleteFile = true;
    option.tmplateContainerViewSettings.itemHeightGrid = 120;
    option.frameControlViewSettings.copyNotFoldedKeyframes = true;
    option.curveParameterSettings.frame = 7;

    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    const EnvironmentPage1Form& f = dialog.form();
    EXPECT_FALSE(f.CheckBox_renderKVWaterMark->isChecked());
    EXPECT_EQ(f.PopupBox_conditionToIgnoreBinding->currentIndex(), 0);
    EXPECT_EQ(f.PopupBox_conditionToIgnoreBinding->currentText(), uiText("env.layout.conditionToIgnoreBinding_none"));
    EXPECT_EQ(f.PopupBox_treePosWherePartsAddOnLayout->currentIndex(), 4);
    // The layout popup choice is hidden from the user but still loaded and saved, so the test sets
    // it directly: entry 0 is stored as "nouse".
    EXPECT_EQ(f.PopupBox_layoutPopup->count(), 2);
    EXPECT_EQ(f.PopupBox_layoutPopup->currentIndex(), 1);
    EXPECT_FALSE(f.PopupBox_layoutPopup->isVisibleTo(&dialog));
    EXPECT_FALSE(f.CheckBox_enableJumpToCellNamedInputKeyChar->isVisibleTo(&dialog));
    EXPECT_EQ(f.PartsColorDefaultColorButton->getColor(), QColor(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(static_cast<int>(f.dialPartTreePrioDropTermVal->getValue()), 40);
    // These boxes are worded the other way round from their options: an option that suppresses a
    // question shows as an unchecked box. Unchecking the second one below therefore stores true.
    EXPECT_FALSE(f.CheckBox_dontQueryDeleteFile->isChecked());
    EXPECT_TRUE(f.CheckBox_dontQueryGoNotUndoableCommand->isChecked());
    EXPECT_EQ(f.spinBoxGridItemSize->value(), 120);
    EXPECT_TRUE(f.CopyNotFoldedKeyframesCheckBox->isChecked());
    EXPECT_EQ(f.Edit_CurveEdit_Time->value(), 7);

    f.PopupBox_layoutPopup->setCurrentIndex(0);
    f.CheckBox_enableJumpToCellNamedInputKeyChar->setChecked(false);
    f.CheckBox_dontQueryGoNotUndoableCommand->setChecked(false);
    f.Edit_cellList_cellTagFontSize->setValue(14);
    f.checkBoxOtherCellEditKeepPivotView->setChecked(true);
    // Red 1, green 2, blue 3 and alpha 4 are packed into 0x04010203.
    f.PartsColorDefaultColorButton->setColor(QColor(1, 2, 3, 4));
    dialog.save();

    const std::unique_ptr<KvOption> file = reread();
    const KvOption& stored = *file;
    EXPECT_EQ(stored.strValue("env.other.renderKVWaterMark"), "false");
    EXPECT_EQ(stored.strValue("layout.conditionToIgnoreBinding"), "none");
    EXPECT_EQ(stored.strValue("layout.treePosWherePartsAdd"), "bottomSibling");
    EXPECT_EQ(stored.strValue("layout.layoutPopup"), "nouse");
    EXPECT_FALSE(stored.boolValue("cellList.enableJumpToCellNamedInputKeyChar"));
    EXPECT_TRUE(stored.dontQueryGoNotUndoableCommand);
    EXPECT_TRUE(stored.dontQueryDeleteFile);
    EXPECT_EQ(stored.intValue("cellList.cellTagFontSize"), 14);
    EXPECT_EQ(stored.intValue("partTree.prioDropTermVal"), 40);
    EXPECT_TRUE(stored.keepPivotView);
    EXPECT_EQ(static_cast<uint32_t>(stored.intValue("env.edit.partsColorDefaultColor")), 0x04010203u);
    // The save also updates the colour in memory that new parts colours use, not just the option;
    // TearDown puts it back.
    EXPECT_EQ(KvPartsColorAnime::defaultColor, (KvTColor<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(stored.tmplateContainerViewSettings.itemHeightGrid, 120);
    EXPECT_TRUE(stored.frameControlViewSettings.copyNotFoldedKeyframes);
    EXPECT_EQ(stored.curveParameterSettings.frame, 7);

    // The watermark box checked writes "true".
    f.CheckBox_renderKVWaterMark->setChecked(true);
    dialog.save();
    EXPECT_EQ(reread()->strValue("env.other.renderKVWaterMark"), "true");
}

TEST_F(EnvironmentPage1UnitTest, ResetRestoresTheDefaultsButTheLanguageTheCurveFrameAndTheTemplateFolder)
{
    // Japanese is row 0 of the language list, so the index checked after the reset is the language
    // that was kept.
    option.language = KvLanguage::ja;
    option.curveParameterSettings.frame = 9;
    option.cellMapAutoLoad = false;
    // Moves group 6 to fold, which the reset has to bring back to mode 0.
    option.layoutViewSettings.buttonGroupWeightMode = 1;
    option.layoutViewSettings.zoomTable = {100, 400};
    option.getValues<std::string>()["env.other.renderKVWaterMark"] = "true";
    option.getValues<int>()["attribute.enterProc"] = 0;
    option.frameControlViewSettings.extraRenameTrigger = "none";
    // Set in both stores, because the reset is expected to write the trigger to the global options
    // while the test's own store waits for OK.
    gOption->frameControlViewSettings.extraRenameTrigger = "none";

    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    const EnvironmentPage1Form& f = dialog.form();
    f.lineEditStorageLocation->setText("/elsewhere");
    // Called directly, so the question behind the reset button is not asked.
    dialog.reset();
    EXPECT_EQ(f.LanguagePopupBox->currentIndex(), 0);
    EXPECT_EQ(f.Edit_CurveEdit_Time->value(), 9);
    EXPECT_EQ(f.lineEditStorageLocation->text(), "/elsewhere");
    EXPECT_TRUE(f.CheckBox_cellMapAutoLoad->isChecked());
    EXPECT_EQ(dialog.buttonGroup(6)->getMode(), 0);
    EXPECT_EQ(rowValues(f), KvLayoutViewSettings().zoomTable);
    EXPECT_FALSE(f.CheckBox_renderKVWaterMark->isChecked());
    EXPECT_TRUE(f.enterProc[2]->isChecked());
    // The rename trigger goes back to its default and is written at once.
    EXPECT_EQ(f.renameTriggerComboBox->currentData().toString(), "doubleClick");
    EXPECT_EQ(gOption->frameControlViewSettings.extraRenameTrigger, "doubleClick");
    // Nothing else reaches the options before OK.
    EXPECT_FALSE(option.cellMapAutoLoad);
    EXPECT_EQ(option.layoutViewSettings.zoomTable, (std::vector<int>{100, 400}));
}

TEST_F(EnvironmentPage1UnitTest, ZoomRowsOf100AreFixedAndRemoveWorksOnTheOthers)
{
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    const EnvironmentPage1Form& f = dialog.form();
    EXPECT_FALSE(f.pushButtonRemoveZoom->isEnabled());
    ZoomTableListWidgetItem* hundred = zoomRow(f, 100);
    ASSERT_TRUE(hundred);
    EXPECT_EQ(hundred->getName(), "100 %");
    // The row of 100 refuses to be edited, so no editor may open.
    hundred->beginEdit();
    EXPECT_FALSE(hundred->rowWidget()->isEditingName());
    f.listWidgetLayoutZoomTable->setCurrentItem(hundred);
    EXPECT_FALSE(f.pushButtonRemoveZoom->isEnabled());
    // A click on a disabled button does nothing in Qt; all 15 rows must still be there.
    f.pushButtonRemoveZoom->click();
    EXPECT_EQ(rowValues(f).size(), 15u);

    // Row 8 is 150, right after the fixed 100. Once it is removed, the 200 moves up into row 8 and
    // becomes the current row, so Remove can be pressed again.
    f.listWidgetLayoutZoomTable->setCurrentRow(8);
    EXPECT_TRUE(f.pushButtonRemoveZoom->isEnabled());
    f.pushButtonRemoveZoom->click();
    EXPECT_EQ(rowValues(f), (std::vector<int>{5, 10, 15, 20, 25, 50, 75, 100, 200, 300, 400, 800, 1200, 1600}));
    EXPECT_EQ(f.listWidgetLayoutZoomTable->currentRow(), 8);
}

TEST_F(EnvironmentPage1UnitTest, ARenamedZoomRowIsLimitedAndSortedInOrDroppedAsADuplicate)
{
    struct Case {
        std::vector<int> table;
        int edited;
        const char* typed;
        std::vector<int> after;
    };
    // Typed values are held within 5 and 3200, so 0 gives 5 and 5000 gives 3200. An empty name
    // keeps the old value. 75 is in the table already, so the edited row is dropped. 120 takes the
    // first row behind 100, and 160 stays where 150 was.
    const Case cases[] = {
        {{100, 150, 200}, 150, "0", {5, 100, 200}},
        {{100, 150, 200}, 150, "5000", {100, 200, 3200}},
        {{100, 150, 200}, 150, "", {100, 150, 200}},
        {{50, 75, 100, 150, 200}, 150, "75", {50, 75, 100, 200}},
        {{50, 100, 150, 200}, 150, "160", {50, 100, 160, 200}},
        {{50, 100, 150, 200}, 50, "120", {100, 120, 150, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        option.layoutViewSettings.zoomTable = c.table;
        EnvironmentPage1Unit dialog(nullptr, option);
        dialog.initDialog();
        const EnvironmentPage1Form& f = dialog.form();
        ZoomTableListWidgetItem* row = zoomRow(f, c.edited);
        ASSERT_TRUE(row);
        row->beginEdit();
        // The editor shows the bare number, without the percent sign the row has in the list.
        EXPECT_EQ(row->rowWidget()->nameEditor()->text(), QString::number(c.edited));
        rename(row, c.typed);
        EXPECT_EQ(rowValues(f), c.after);
        auto* current = static_cast<ZoomTableListWidgetItem*>(f.listWidgetLayoutZoomTable->currentItem());
        // Equal sizes mean that the row was kept. It must then be current and show its new number
        // with the sign; for a dropped row no current item is promised.
        if (c.after.size() == c.table.size()) {
            ASSERT_TRUE(current);
            EXPECT_EQ(current->getName(), QString("%1 %").arg(current->value()));
        }
        dialog.save();
        EXPECT_EQ(option.layoutViewSettings.zoomTable, c.after);
    }
}

TEST_F(EnvironmentPage1UnitTest, PlusAddsARowThatIsSortedInWhenRenamedAndDroppedWhenLeftAt100)
{
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    const EnvironmentPage1Form& f = dialog.form();
    KvEditableListWidget* list = f.listWidgetLayoutZoomTable;

    f.pushButtonAddZoom->click();
    // A new row is appended at the end and opened for editing with 100 in it. It is sorted in only
    // when the edit ends.
    auto* added = static_cast<ZoomTableListWidgetItem*>(list->item(list->count() - 1));
    EXPECT_EQ(list->currentItem(), added);
    EXPECT_TRUE(added->rowWidget()->isEditingName());
    EXPECT_EQ(added->rowWidget()->nameEditor()->text(), "100");
    rename(added, "250");
    const std::vector<int> values = rowValues(f);
    EXPECT_EQ(values, (std::vector<int>{5, 10, 15, 20, 25, 50, 75, 100, 150, 200, 250, 300, 400, 800, 1200, 1600}));
    auto* current = static_cast<ZoomTableListWidgetItem*>(list->currentItem());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->value(), 250);

    f.pushButtonAddZoom->click();
    added = static_cast<ZoomTableListWidgetItem*>(list->item(list->count() - 1));
    // Confirmed unchanged, the row is a second 100 and is dropped as a duplicate, so the table
    // equals the one before the click.
    QTest::keyClick(added->rowWidget()->nameEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowValues(f), values);

    // Escape ends the edit the same way.
    f.pushButtonAddZoom->click();
    // The last row is fetched again after each click on plus, since the one added before no longer
    // exists.
    added = static_cast<ZoomTableListWidgetItem*>(list->item(list->count() - 1));
    QTest::keyClick(added->rowWidget()->nameEditor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowValues(f), values);

    f.pushButtonResetZoomTable->click();
    EXPECT_EQ(rowValues(f), KvLayoutViewSettings().zoomTable);
}

TEST_F(EnvironmentPage1UnitTest, AnUnsortedStoredTableShowsAndSavesInItsOrder)
{
    // Sorting belongs to the renaming of a row. A stored table that is merely shown and saved
    // keeps its order, even if it is not ascending.
    option.layoutViewSettings.zoomTable = {300, 100, 50, 800};
    option.layoutViewSettings.buttonGroupAlignMode = 1;
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    EXPECT_EQ(rowValues(dialog.form()), (std::vector<int>{300, 100, 50, 800}));
    // The number is also reachable under Qt's plain user role, for code that does not know the
    // row's class.
    EXPECT_EQ(dialog.form().listWidgetLayoutZoomTable->item(0)->data(Qt::UserRole).toInt(), 300);
    EXPECT_EQ(dialog.buttonGroup(3)->getMode(), 1);
    EXPECT_EQ(dialog.buttonGroup(3)->combo()->itemText(1), uiText("ButtonGroupModeFold"));
    // Each row is as high as its name and choice need.
    QListWidget* groups = dialog.form().listWidgetLayoutButtonGroup;
    for (int i = 0; i < 8; ++i) {
        // The item reserves the space and the widget is laid over it, so the item's height hint
        // has to equal the widget's, or the name or the choice would be cut off.
        QWidget* row = groups->itemWidget(dialog.buttonGroup(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(dialog.buttonGroup(i)->sizeHint().height(), row->sizeHint().height());
        EXPECT_GE(groups->visualItemRect(dialog.buttonGroup(i)).height(), dialog.buttonGroup(i)->combo()->sizeHint().height());
    }
    dialog.save();
    EXPECT_EQ(option.layoutViewSettings.zoomTable, (std::vector<int>{300, 100, 50, 800}));
}

TEST_F(EnvironmentPage1UnitTest, OkRefreshesTheThreeViewsAndSavesTheGeometry)
{
    EnvironmentPage1Unit dialog(nullptr, option);
    EXPECT_TRUE(run(dialog, ok));
    // The order is part of what is checked: cell list, template view, then the zoom table of the
    // layout.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"cellListHeight", "templateHeight", "zoomTable"}));
    // SetUp removed the whole folder, so the file can only come from this dialog.
    EXPECT_TRUE(QFileInfo::exists(QtlWindowStateFile::getInstance()->getLayoutFolderPath() + "/default.json"));
}

TEST_F(EnvironmentPage1UnitTest, TheTemplateFolderButtonCreatesAMissingFolderAndOpensIt)
{
    // Takes over addresses of the file scheme, so that no file manager opens during the test.
    UrlSink sink("file");
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    const EnvironmentPage1Form& f = dialog.form();
    EXPECT_EQ(f.lineEditStorageLocation->text(), gController.tmplateContainer()->getDir());
    EXPECT_TRUE(f.lineEditStorageLocation->isReadOnly());

    // The parent exists and just the last folder is missing, so the button creates it before
    // opening it.
    const QString folder = QString::fromStdString(dir) + "/templates";
    f.lineEditStorageLocation->setText(folder);
    f.pushButtonOpenShell->click();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(sink.urls.size(), 1u);
    EXPECT_EQ(sink.urls[0], QUrl::fromLocalFile(folder));

    // Without the parent nothing is created or opened.
    f.lineEditStorageLocation->setText(QString::fromStdString(dir) + "/missing/templates");
    f.pushButtonOpenShell->click();
    EXPECT_EQ(sink.urls.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir) + "/missing"));
}

TEST_F(EnvironmentPage1UnitTest, NewProjectDefaultSettingsOpensTheProjectSettingsInDefaultModeOverTheDialog)
{
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    QString title;
    QWidget* parent = nullptr;
    // Queued before the click, which does not return until the project settings close. It notes
    // the title and the parent while the window exists and then rejects it, so the click can end.
    QTimer::singleShot(0, [&] {
        if (auto* defaults = waitForModal<ProjectOptionUnit>()) {
            title = defaults->windowTitle();
            parent = defaults->parentWidget();
            defaults->reject();
        }
    });
    dialog.form().NewProjectSettingButton->click();
    EXPECT_EQ(title, uiText("EnvironmentDefProjTitle"));
    // The preferences dialog must be the parent, which keeps the project settings above it.
    EXPECT_EQ(parent, &dialog);
    EXPECT_EQ(dialog.findChildren<ProjectOptionUnit*>().size(), 1);
}

TEST_F(EnvironmentPage1UnitTest, HelpOpensThePreferencesPageOfTheManual)
{
    UrlSink sink;
    EnvironmentPage1Unit dialog(nullptr, option);
    dialog.initDialog();
    dialog.form().button_help->click();
    ASSERT_EQ(sink.urls.size(), 1u);
    EXPECT_EQ(sink.urls[0].toString().toStdString(), KvGetURLString("urlEnvironmentOption"));
}

} // namespace
