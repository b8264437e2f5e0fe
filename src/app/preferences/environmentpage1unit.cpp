/*
 * Runs the preferences dialog: it copies the option store into the controls, lets the user edit
 * them, and writes them back when OK is pressed. execDialog calls initDialog, which builds the
 * page tree, fills the lists and then sets the values through setControls; reset uses setControls
 * again with a default-built option. OK goes through save, which first decides whether a restart
 * notice is due by comparing the controls with the values still stored, and only then lets
 * writeControls overwrite them and saves the file. The lookup tables at the top tie controls to
 * option fields by position, so their order matters. The label of the last shown page is shared by
 * all instances for as long as the program runs.
 */
#include "app/preferences/environmentpage1unit.h"

#include "app/preferences/environmentpage1form.h"
#include "app/preferences/projectoptionunit.h"
#include "app/support/help.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/templates/tmplatecontainer.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/dial.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"
#include "model/attr/value/coloranime.h"
#include "model/message/localizedstrings.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>

namespace {

const QString kLayoutFile = QStringLiteral("default.json");

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }
QString uiText(const std::string& id) { return uiText(id.c_str()); }

// Position i here, in kButtonGroupModes and in m_buttonGroups means the same group, so an entry
// added or moved in one has to be added or moved in the others, and the loops that count to 8
// follow.
const char* const kButtonGroupNames[8] = {"Edit", "Zoom", "Guide", "Align", "View", "Lock", "Weight", "Settings"};
int KvLayoutViewSettings::* const kButtonGroupModes[8] = {
    &KvLayoutViewSettings::buttonGroupEditMode,  &KvLayoutViewSettings::buttonGroupZoomMode,
    &KvLayoutViewSettings::buttonGroupGuideMode, &KvLayoutViewSettings::buttonGroupAlignMode,
    &KvLayoutViewSettings::buttonGroupViewMode,  &KvLayoutViewSettings::buttonGroupLockMode,
    &KvLayoutViewSettings::buttonGroupWeightMode, &KvLayoutViewSettings::buttonGroupSettingsMode,
};

// These are the stored values, not captions: fillControls adds each as item data, and the slot
// writes that data back.
const char* const kRenameTriggers[3] = {"none", "singleClick", "doubleClick"};

// The string options shown as combo boxes, in the order OK writes them, with the UI text
// prefix of their entries.
struct StringCombo {
    // The key names both the stored string and the list of values it may take; that list also
    // gives the order of the combo box entries.
    const char* key;
    // Joined with a value to form the id of its caption: the value "x" under
    // "env.layout.layoutPopup_" looks up "env.layout.layoutPopup_x".
    const char* prefix;
    // A pointer to member lets the table be constant and exist before any form does; it is applied
    // to a form as f.*c.combo.
    QComboBox* EnvironmentPage1Form::*combo;
};
const StringCombo kStringCombos[] = {
    {"layout.treePosWherePartsAdd", "env.layout.treePosWherePartsAdd_",
     &EnvironmentPage1Form::PopupBox_treePosWherePartsAddOnLayout},
    {"layout.conditionToIgnoreBinding", "env.layout.conditionToIgnoreBinding_",
     &EnvironmentPage1Form::PopupBox_conditionToIgnoreBinding},
    {"layout.conditionToIgnoreMeshWhenAutoWeight", "env.layout.conditionToIgnoreMeshWhenAutoWeight_",
     &EnvironmentPage1Form::PopupBox_conditionToIgnoreMeshWhenAutoWeight},
    {"layout.layoutPopup", "env.layout.layoutPopup_", &EnvironmentPage1Form::PopupBox_layoutPopup},
};

// The position of value in the key's list, or of the default's value when the list lacks it
// (an edited or foreign option file): the store's own lookup treats that as a fault.
int comboIndex(const KvOption& option, const KvOption& defaults, const std::string& key)
{
    const std::vector<std::string>& list = option.strValueList(key);
    // The option's own value is tried first. If it is not in the list and the default sits at
    // position 1, the result is 1; if neither is found, the first entry, 0, is taken.
    for (const KvOption* source : {&option, &defaults}) {
        const auto it = std::find(list.begin(), list.end(), source->strValue(key));
        if (it != list.end())
            return static_cast<int>(it - list.begin());
    }
    return 0;
}

// These two return a reference into the store and are meant for writing: the [] lookup adds a
// missing key instead of failing. Reading goes through boolValue and intValue.
bool& boolKey(KvOption& option, const char* key) { return option.getValues<bool>()[key]; }
int& intKey(KvOption& option, const char* key) { return option.getValues<int>()[key]; }

} // namespace

// ---- button-group rows

EnvironmentPage1Unit::LayoutButtonGroupItem::LayoutButtonGroupItem(const QString& name, QListWidget* list)
    : QListWidgetItem(list)
{
    // The list's constructor argument has already appended this item, which setItemWidget below
    // relies on; the list then owns the row widget as well.
    auto* widget = new QWidget(list);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* label = new QLabel(name, widget);
    label->setSizePolicy(QSizePolicy::Expanding, label->sizePolicy().verticalPolicy());
    layout->addWidget(label);
    m_combo = new QComboBox(widget);
    // The entry order is the stored mode number, 0 for expand and 1 for fold, since setMode and
    // getMode pass the combo index straight through.
    m_combo->addItem(uiText("ButtonGroupModeExpand"));
    m_combo->addItem(uiText("ButtonGroupModeFold"));
    layout->addWidget(m_combo);
    list->setItemWidget(this, widget);
    // A list row does not grow to fit the widget placed on it, so the item has to be given the
    // widget's height itself.
    setSizeHint(widget->sizeHint());
}

void EnvironmentPage1Unit::LayoutButtonGroupItem::setMode(int mode) { m_combo->setCurrentIndex(mode); }

int EnvironmentPage1Unit::LayoutButtonGroupItem::getMode() const { return m_combo->currentIndex(); }

// ---- dialog

QString& EnvironmentPage1Unit::shownPageLabel()
{
    // A local static outlives the dialog, so the next one opens on the same page. It stays empty
    // until a page has been shown for the first time, and it is not written to the option file.
    static QString label;
    return label;
}

EnvironmentPage1Unit::EnvironmentPage1Unit(QWidget* parent, KvOption& option)
    : QDialog(parent), m_form(std::make_unique<EnvironmentPage1Form>()), m_option(option)
{
    // Has to come first: the lines below use the widgets it creates, and connectSlotsByName looks
    // for them by object name.
    m_form->setupUi(this);
    m_form->listWidgetLayoutZoomTable->installEventFilter(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(uiText("EnvironmentTitle"));
    for (int i = 0; i < 8; ++i)
        m_buttonGroups[i] = new LayoutButtonGroupItem(uiText(kButtonGroupNames[i]), m_form->listWidgetLayoutButtonGroup);
    connect(m_form->group_extra, &QGroupBox::toggled, this, &EnvironmentPage1Unit::showExtraSettings);
    // Connects the on_<object>_<signal> slots, such as on_button_ok_clicked, which have no
    // explicit connect here. It only finds children that already exist.
    QMetaObject::connectSlotsByName(this);
    m_accepted = false;
}

// takeTopLevelItem and takeChildren hand the rows over to the caller, so both the children and
// their group are deleted here. The tree has just two levels, so one pass over the children is
// enough. The form's tree is still alive at this point because the base class deletes child
// widgets later.
EnvironmentPage1Unit::~EnvironmentPage1Unit()
{
    QTreeWidget* tree = m_form->treeWidget;
    while (tree->topLevelItemCount() > 0) {
        QTreeWidgetItem* group = tree->takeTopLevelItem(0);
        qDeleteAll(group->takeChildren());
        delete group;
    }
}

bool EnvironmentPage1Unit::execDialog()
{
    // Comes before the restore so that the restore has the last word on the geometry.
    resize(900, 450);
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new EnvironmentPage1UnitState(this));
    states->restoreFromJson(kLayoutFile, this);
    initDialog();
    // Blocks until the dialog closes. Its return value is not used: m_accepted, set only by the OK
    // slot, tells whether the options were written, so closing the window counts as a cancel.
    exec();
    if (m_accepted) {
        // The views are refreshed only after OK, when save has already put the new heights and
        // zoom table into the option.
        gViewController.UpdateCellListItemHeight();
        gViewController.UpdateTmplateContainerItemHeight();
        gViewController.UpdateZoomTable();
    }
    // Runs after a cancel as well, as the window layout is kept apart from the options.
    states->saveToJson(kLayoutFile, -1);
    return m_accepted;
}

void EnvironmentPage1Unit::initDialog()
{
    // A default-built option supplies the fallback for unknown combo values and the set of known
    // boolean keys.
    const KvOption defaults;
    m_accepted = false;
    // The keys are pointers to rows that tree->clear() is about to delete, so the map is emptied
    // with them.
    m_pages.clear();

    EnvironmentPage1Form& f = *m_form;
    QTreeWidget* tree = f.treeWidget;
    tree->setColumnCount(1);
    tree->header()->setVisible(false);
    tree->clear();
    const QString general = uiText("EnvironmentPage1GeneralExpander");
    auto* project = new QTreeWidgetItem(tree, {uiText("SourceList")});
    addTreeChildObject(project, general, f.tab_Project_Common);
    auto* ui = new QTreeWidgetItem(tree, {uiText("Ui")});
    addTreeChildObject(ui, general, f.tab_UI_Common);
    addTreeChildObject(ui, uiText("Attribute"), f.tab_UI_Attribute);
    addTreeChildObject(ui, uiText("Layout"), f.tab_UI_Layout);
    addTreeChildObject(ui, uiText("FrameControl"), f.tab_UI_FrameControl);
    addTreeChildObject(ui, uiText("ObjectList"), f.tab_UI_CellList);
    addTreeChildObject(ui, uiText("Tmplate"), f.tab_UI_Tmplate);
    addTreeChildObject(ui, uiText("PartTree"), f.tab_UI_PartTree);
    addTreeChildObject(ui, uiText("EnvironmentPage1CurveEditorExpander"), f.tab_UI_CurveEditor);
    addTreeChildObject(ui, uiText("Other"), f.tab_UI_Other);
    auto* edit = new QTreeWidgetItem(tree, {uiText("EnvironmentPage1EditExpander")});
    addTreeChildObject(edit, general, f.tab_Edit_Common);
    auto* other = new QTreeWidgetItem(tree, {uiText("EnvironmentPage1OtherExpander")});
    addTreeChildObject(other, general, f.tab_Other_Common);
    addTreeChildObject(other, uiText("Attention"), f.tab_Other_Attention);
    tree->expandAll();
    // The tree outlives a single call, so the unique connection keeps a second run from calling
    // the slot twice per change.
    connect(tree, &QTreeWidget::currentItemChanged, this, &EnvironmentPage1Unit::currentChangedTreeItem,
            Qt::UniqueConnection);

    const QString remembered = shownPageLabel();
    if (!remembered.isEmpty()) {
        // The tree's current row stays, so no row shows as selected.
        for (const auto& [row, page] : m_pages)
            if (row->text(0) == remembered) {
                // The slot is called directly, which switches the page and records the label
                // without going through the tree's selection.
                currentChangedTreeItem(row, nullptr);
                break;
            }
    } else {
        // Comes after the connect above, so the change of row reaches the slot, which shows the
        // first project page and records its label.
        tree->setCurrentItem(project->child(0));
    }

    // The entries have to exist before setControls selects among them, because setting an index on
    // an empty combo box selects nothing.
    fillControls();
    setControls(m_option, defaults, false);
    fillExtraSettings(defaults);
    f.group_extra->setChecked(false);
    // Called directly because setChecked emits toggled only on a change; a box that was already
    // unchecked would otherwise keep its previous size.
    showExtraSettings(false);
    f.button_ok->setFocus(Qt::OtherFocusReason);
}

void EnvironmentPage1Unit::addTreeChildObject(QTreeWidgetItem* parent, const QString& text, QWidget* page)
{
    if (!parent)
        return;
    auto* row = new QTreeWidgetItem(parent, {text});
    // Only page rows are entered. Group rows are not, which is how currentChangedTreeItem tells
    // the two apart.
    m_pages[row] = page;
}

void EnvironmentPage1Unit::currentChangedTreeItem(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // A group row, or the null row of a tree without a current item, is not in the map; the page
    // and the remembered label then stay as they are.
    const auto found = m_pages.find(current);
    if (found == m_pages.end() || !found->second)
        return;
    QStackedWidget* stack = m_form->tabWidget_Preference;
    stack->hide();
    stack->setCurrentWidget(found->second);
    stack->show();
    shownPageLabel() = current->text(0);
}

QTreeWidgetItem* EnvironmentPage1Unit::extraSettingsRow(const std::string& key) const
{
    const auto found = m_extraSettings.find(key);
    return found == m_extraSettings.end() ? nullptr : found->second;
}

// The entries of the combo boxes; the rename trigger's before its slot is connected.
void EnvironmentPage1Unit::fillControls()
{
    EnvironmentPage1Form& f = *m_form;
    f.LanguagePopupBox->clear();
    for (int i = 0; i < 3; ++i)
        f.LanguagePopupBox->addItem(QString::fromStdString(KvToLocalizedString(static_cast<KvLanguage>(i))));
    // Entries are added in the order of the key's value list, so a combo index is also a position
    // in that list. comboIndex on loading and strValueFromIndex on writing depend on this.
    for (const StringCombo& c : kStringCombos) {
        QComboBox* box = f.*c.combo;
        box->clear();
        for (const std::string& value : m_option.strValueList(c.key))
            box->addItem(uiText(c.prefix + value));
    }

    QComboBox* rename = f.renameTriggerComboBox;
    // Clearing and refilling the box changes its index, and the slot would write each of those
    // changes into gOption. Dropping the connection first prevents that, and also leaves exactly
    // one connection after a repeated run.
    disconnect(rename, nullptr, this, nullptr);
    rename->clear();
    for (const char* value : kRenameTriggers)
        rename->addItem(EnvironmentPage1Form::text(value), QString::fromLatin1(value));
    const int trigger =
        rename->findData(QString::fromStdString(m_option.frameControlViewSettings.extraRenameTrigger));
    // An unknown stored value shows as the first entry, "none", but is not replaced in the option,
    // since the slot is not connected yet.
    rename->setCurrentIndex(trigger >= 0 ? trigger : 0);
    connect(rename, &QComboBox::currentIndexChanged, this, &EnvironmentPage1Unit::on_renameTriggerIndexChanged);

    f.CellItemHeightEdit->setRange(16, 256);
    // Shows the directory in use; writeControls does not read this field, only the button that
    // opens the folder does.
    f.lineEditStorageLocation->setText(gController.tmplateContainer()->getDir());
}

// Serves both loading and resetting. With resetting set, the language and the curve editor's time
// keep what the controls show, the rename trigger is set here, and the watermark box is cleared
// whatever the default says. On loading, the rename trigger has already been set by fillControls.
void EnvironmentPage1Unit::setControls(const KvOption& from, const KvOption& defaults, bool resetting)
{
    EnvironmentPage1Form& f = *m_form;
    if (!resetting) {
        f.LanguagePopupBox->setCurrentIndex(static_cast<int>(from.language));
        f.Edit_CurveEdit_Time->setValue(from.curveParameterSettings.frame);
    }

    f.CheckBox_cellMapAutoLoad->setChecked(from.cellMapAutoLoad);
    f.newProjectCreateFolderCheckBox->setChecked(from.newProjectCreateFolder);

    const int enterProc = from.intValue("attribute.enterProc");
    // The number is the index of the radio button. Anything outside 0 to 3 falls back to 2, so a
    // stored 7 ticks the third button and is written back as 2 on OK.
    f.enterProc[enterProc == 0 || enterProc == 1 || enterProc == 3 ? enterProc : 2]->setChecked(true);
    const int attrProc = from.intValue("attribute.changeCurrentAttrProc");
    // The value is a pair of bits: 1 ticks only the frame control box, 2 only the curve editor
    // box, 3 both. writeControls puts the bits together in the same way.
    f.checkBoxAttributeChangeCurrentAttrProcSyncFrameControl->setChecked(attrProc & 1);
    f.checkBoxAttributeChangeCurrentAttrProcSyncCurveEditor->setChecked(attrProc & 2);

    for (const StringCombo& c : kStringCombos)
        (f.*c.combo)->setCurrentIndex(comboIndex(from, defaults, c.key));
    const KvLayoutViewSettings& layout = from.layoutViewSettings;
    f.SelectInvisiblePartsCheckBox->setChecked(layout.selectInvisibleParts);
    f.CheckBox_showDescendantOutline->setChecked(layout.showDescendantOutline);
    for (int i = 0; i < 8; ++i)
        m_buttonGroups[i]->setMode(layout.*kButtonGroupModes[i]);
    setZoomTable(layout.zoomTable);

    const KvFrameControlViewSettings& frames = from.frameControlViewSettings;
    f.SyncTimeSliderCheckBox->setChecked(frames.syncTimeSliderWhilePlaying);
    f.CopyFoldedKeyframesCheckBox->setChecked(frames.copyFoldedKeyframes);
    f.CopyNotFoldedKeyframesCheckBox->setChecked(frames.copyNotFoldedKeyframes);
    f.ExpandActiveAttributeLineOnlyCheckBox->setChecked(frames.expandActiveAttributeLineOnly);
    f.totalFrameLinkEndFrameCheckBox->setChecked(frames.totalFrameLinkEndFrame);
    f.jumpToSourceAnimeByDoubleClick->setChecked(frames.jumpToSourceAnimeByDoubleClick);
    f.keyOnlyEdgesInSelection->setChecked(frames.keyOnlyEdgesInSelection);
    f.clearSelectionWhenCursorOut->setChecked(frames.clearSelectionWhenCursorOut);
    f.showCellKeyToolTip->setChecked(frames.showCellKeyToolTip);
    f.requiresShiftKeyForDragSelection->setChecked(frames.requiresShiftKeyForDragSelection);
    if (resetting) {
        // Written at once through its slot, as a choice of the user would be.
        const int trigger = f.renameTriggerComboBox->findData(QString::fromStdString(frames.extraRenameTrigger));
        if (trigger >= 0)
            f.renameTriggerComboBox->setCurrentIndex(trigger);
    }

    f.CellItemHeightEdit->setValue(from.cellListViewSettings.itemHeight);
    f.Edit_cellList_cellTagFontSize->setValue(from.intValue("cellList.cellTagFontSize"));
    f.CheckBox_enableJumpToCellNamedInputKeyChar->setChecked(from.boolValue("cellList.enableJumpToCellNamedInputKeyChar"));
    f.CheckBox_changeActiveCellWhenPartChanged->setChecked(from.boolValue("cellList.changeActiveCellWhenPartChanged"));
    f.CheckBox_changeActiveCellWhenTimeChanged->setChecked(from.boolValue("cellList.changeActiveCellWhenTimeChanged"));

    f.spinBoxListItemSize->setValue(from.tmplateContainerViewSettings.itemHeightList);
    f.spinBoxGridItemSize->setValue(from.tmplateContainerViewSettings.itemHeightGrid);

    f.dialPartTreePrioDropTermVal->setValue(from.intValue("partTree.prioDropTermVal"));
    f.checkBoxPartTreePrioDropTermAsk->setChecked(from.boolValue("partTree.prioDropTermAsk"));

    f.checkBoxOtherCellEditKeepPivotView->setChecked(from.keepPivotView);

    f.CheckBox_SetDefaultKeysForOtherAnimesWhenAddingPart->setChecked(
        from.boolValue("edit.SetDefaultKeysForOtherAnimesWhenAddingPart"));
    // The colour is kept as a signed integer, so opaque white, 0xFFFFFFFF, is stored as -1. Going
    // through uint32_t restores the same 32 bits.
    f.PartsColorDefaultColorButton->setColor(
        QColor::fromRgba(static_cast<QRgb>(static_cast<uint32_t>(from.intValue("env.edit.partsColorDefaultColor")))));
    f.CheckBox_AdjustCellPivotToPixelUnit->setChecked(from.boolValue("edit.AdjustCellPivotToPixelUnit"));

    f.CheckBox_enableLogCommand->setChecked(from.logCommand);
    f.CheckBox_renderKVWaterMark->setChecked(!resetting && from.strValue("env.other.renderKVWaterMark") == "true");

    // These two boxes show the opposite of their flags: a flag of true leaves the box unticked.
    // writeControls negates again, so an untouched box keeps its flag.
    f.CheckBox_dontQueryGoNotUndoableCommand->setChecked(!from.dontQueryGoNotUndoableCommand);
    f.CheckBox_dontQueryDeleteFile->setChecked(!from.dontQueryDeleteFile);
}

void EnvironmentPage1Unit::fillExtraSettings(const KvOption& defaults)
{
    QTreeWidget* tree = m_form->tree_otherValues;
    tree->clear();
    // The clear above has deleted the rows this map points to, so it is rebuilt together with the
    // tree.
    m_extraSettings.clear();
    // The cast is only there to reach getValues on a const option; the map is read with count,
    // never with [], which would add keys.
    const auto& known = const_cast<KvOption&>(defaults).getValues<bool>();
    for (const auto& [key, value] : m_option.getValues<bool>()) {
        // rfind from position 0 matches only at the start, so "debug.x" is skipped while
        // "layout.debug.x" gets a row. Skipped keys keep their stored value on save.
        if (key.rfind("test.", 0) == 0 || key.rfind("debug.", 0) == 0)
            continue;
        QString label = QString::fromStdString(key);
        if (!known.count(key))
            label.prepend(QStringLiteral("(OBSOLETE) "));
        auto* row = new QTreeWidgetItem(tree, {label, QString()});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(1, value ? Qt::Checked : Qt::Unchecked);
        // Stored under the plain key, not the label, so the obsolete mark never ends up in the
        // option file.
        m_extraSettings[key] = row;
    }
}

void EnvironmentPage1Unit::showExtraSettings(bool on)
{
    // Folded, the box is fixed to 24 pixels in height, and the hidden tree takes no space; opened,
    // it may grow up to 999 and takes the free room of the page.
    QGroupBox* group = m_form->group_extra;
    group->setSizePolicy(QSizePolicy::Preferred, on ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    group->setMaximumHeight(on ? 999 : 24);
    m_form->tree_otherValues->setVisible(on);
}

// Compares the rows with the option as stored, so it gives a meaningful answer only before
// writeControls has run.
bool EnvironmentPage1Unit::buttonGroupModesChanged() const
{
    for (int i = 0; i < 8; ++i)
        if (m_buttonGroups[i]->getMode() != m_option.layoutViewSettings.*kButtonGroupModes[i])
            return true;
    return false;
}

void EnvironmentPage1Unit::save()
{
    // Goes first because the tree also lists boolean keys that have a control on a page, such as
    // "partTree.prioDropTermAsk". writeControls then writes those keys again, so the page control
    // wins over the row.
    for (const auto& [key, row] : m_extraSettings)
        m_option.getValues<bool>()[key] = row->checkState(1) == Qt::Checked;

    // The draw type text is translated into two flags. A text other than the three known ones
    // keeps the current flags, and so does not cause a restart notice by itself.
    const std::string drawType = m_option.strValue("env.other.guiDrawType");
    bool useDX = m_option.fmxSettings.useDX;
    bool useDXSoftware = m_option.fmxSettings.useDXSoftware;
    if (drawType == "DXHardware") {
        useDX = true;
        useDXSoftware = false;
    } else if (drawType == "DXSoftware") {
        useDX = true;
        useDXSoftware = true;
    } else if (drawType == "GDIP") {
        useDX = false;
        useDXSoftware = false;
    }
    // Has to happen before writeControls: it compares the new choices with the old values, and
    // after the write nothing would differ.
    if (m_form->LanguagePopupBox->currentIndex() != static_cast<int>(m_option.language) ||
        useDX != m_option.fmxSettings.useDX || useDXSoftware != m_option.fmxSettings.useDXSoftware ||
        buttonGroupModesChanged())
        KvShowMessage_(KvMessageId::InfoRestartToApplyChange);

    writeControls(useDX, useDXSoftware);
    // Comes last, so that the file receives the extra rows as well as the page controls.
    m_option.saveToFile(KvFileObject::s_defaultFilePath, KvFileObject::s_defaultFileIoOption, true);
}

void EnvironmentPage1Unit::writeControls(bool useDX, bool useDXSoftware)
{
    EnvironmentPage1Form& f = *m_form;
    KvOption& o = m_option;
    o.language = static_cast<KvLanguage>(f.LanguagePopupBox->currentIndex());
    // Called by hand so that a height typed but not yet finished is brought into range before the
    // next line reads it.
    on_CellItemHeightEdit_editingFinished();
    o.cellListViewSettings.itemHeight = f.CellItemHeightEdit->value();
    o.dontQueryGoNotUndoableCommand = !f.CheckBox_dontQueryGoNotUndoableCommand->isChecked();
    o.dontQueryDeleteFile = !f.CheckBox_dontQueryDeleteFile->isChecked();
    o.cellMapAutoLoad = f.CheckBox_cellMapAutoLoad->isChecked();
    o.tmplateContainerViewSettings.itemHeightList = f.spinBoxListItemSize->value();
    o.tmplateContainerViewSettings.itemHeightGrid = f.spinBoxGridItemSize->value();

    KvFrameControlViewSettings& frames = o.frameControlViewSettings;
    frames.syncTimeSliderWhilePlaying = f.SyncTimeSliderCheckBox->isChecked();
    frames.copyFoldedKeyframes = f.CopyFoldedKeyframesCheckBox->isChecked();
    frames.copyNotFoldedKeyframes = f.CopyNotFoldedKeyframesCheckBox->isChecked();
    frames.expandActiveAttributeLineOnly = f.ExpandActiveAttributeLineOnlyCheckBox->isChecked();
    frames.totalFrameLinkEndFrame = f.totalFrameLinkEndFrameCheckBox->isChecked();
    frames.jumpToSourceAnimeByDoubleClick = f.jumpToSourceAnimeByDoubleClick->isChecked();
    frames.keyOnlyEdgesInSelection = f.keyOnlyEdgesInSelection->isChecked();
    frames.clearSelectionWhenCursorOut = f.clearSelectionWhenCursorOut->isChecked();
    frames.showCellKeyToolTip = f.showCellKeyToolTip->isChecked();
    frames.requiresShiftKeyForDragSelection = f.requiresShiftKeyForDragSelection->isChecked();

    KvLayoutViewSettings& layout = o.layoutViewSettings;
    layout.selectInvisibleParts = f.SelectInvisiblePartsCheckBox->isChecked();
    layout.showDescendantOutline = f.CheckBox_showDescendantOutline->isChecked();

    // The same fallback as on loading, in case no button is checked.
    int enterProc = 2;
    for (int i = 0; i < 4; ++i)
        if (f.enterProc[i]->isChecked())
            enterProc = i;
    intKey(o, "attribute.enterProc") = enterProc;
    intKey(o, "attribute.changeCurrentAttrProc") =
        (f.checkBoxAttributeChangeCurrentAttrProcSyncFrameControl->isChecked() ? 1 : 0) |
        (f.checkBoxAttributeChangeCurrentAttrProcSyncCurveEditor->isChecked() ? 2 : 0);

    for (int i = 0; i < 8; ++i)
        layout.*kButtonGroupModes[i] = m_buttonGroups[i]->getMode();
    // Rebuilt from the rows in their present order, so added and removed zooms take effect here.
    // The number comes from the item's data, not from its shown text.
    layout.zoomTable.clear();
    for (int i = 0; i < f.listWidgetLayoutZoomTable->count(); ++i)
        layout.zoomTable.push_back(f.listWidgetLayoutZoomTable->item(i)->data(ZoomTableListWidgetItem::valueRole).toInt());

    boolKey(o, "edit.SetDefaultKeysForOtherAnimesWhenAddingPart") =
        f.CheckBox_SetDefaultKeysForOtherAnimesWhenAddingPart->isChecked();
    const QRgb argb = f.PartsColorDefaultColorButton->getColor().rgba();
    // The signed cast keeps the bit pattern, matching the unsigned cast in setControls. The next
    // line passes the unsigned form on to the parts colour class.
    intKey(o, "env.edit.partsColorDefaultColor") = static_cast<int>(static_cast<int32_t>(argb));
    KvPartsColorAnime::setDefaultColorArgb(argb);

    intKey(o, "cellList.cellTagFontSize") = f.Edit_cellList_cellTagFontSize->value();
    boolKey(o, "cellList.enableJumpToCellNamedInputKeyChar") = f.CheckBox_enableJumpToCellNamedInputKeyChar->isChecked();
    boolKey(o, "cellList.changeActiveCellWhenPartChanged") = f.CheckBox_changeActiveCellWhenPartChanged->isChecked();
    boolKey(o, "cellList.changeActiveCellWhenTimeChanged") = f.CheckBox_changeActiveCellWhenTimeChanged->isChecked();

    intKey(o, "partTree.prioDropTermVal") = static_cast<int>(f.dialPartTreePrioDropTermVal->getValue());
    boolKey(o, "partTree.prioDropTermAsk") = f.checkBoxPartTreePrioDropTermAsk->isChecked();

    // The index is turned back into the value at that position of the key's list, so the option
    // holds the untranslated string.
    for (const StringCombo& c : kStringCombos)
        o.getValues<std::string>()[c.key] = o.strValueFromIndex(c.key, (f.*c.combo)->currentIndex());

    o.logCommand = f.CheckBox_enableLogCommand->isChecked();
    // Stored as text, unlike the other check boxes; setControls compares it with exactly "true".
    o.getValues<std::string>()["env.other.renderKVWaterMark"] = f.CheckBox_renderKVWaterMark->isChecked() ? "true" : "false";
    o.newProjectCreateFolder = f.newProjectCreateFolderCheckBox->isChecked();
    o.fmxSettings.useDX = useDX;
    o.fmxSettings.useDXSoftware = useDXSoftware;
    o.curveParameterSettings.frame = f.Edit_CurveEdit_Time->value();
    boolKey(o, "edit.AdjustCellPivotToPixelUnit") = f.CheckBox_AdjustCellPivotToPixelUnit->isChecked();
    o.keepPivotView = f.checkBoxOtherCellEditKeepPivotView->isChecked();
}

// Changes the controls to the defaults; apart from the rename trigger, the option is not written
// until OK runs save.
void EnvironmentPage1Unit::reset()
{
    const KvOption defaults;
    setControls(defaults, defaults, true);
    const auto& known = const_cast<KvOption&>(defaults).getValues<bool>();
    for (const auto& [key, row] : m_extraSettings) {
        // Rows marked obsolete have no default, so they keep the state the user sees.
        const auto found = known.find(key);
        if (found != known.end())
            row->setCheckState(1, found->second ? Qt::Checked : Qt::Unchecked);
    }
}

void EnvironmentPage1Unit::on_renameTriggerIndexChanged(int index)
{
    // The index is -1 when the box has no current entry, and there may be no global option to
    // write to.
    if (index < 0 || !gOption)
        return;
    gOption->frameControlViewSettings.extraRenameTrigger =
        m_form->renameTriggerComboBox->itemData(index).toString().toStdString();
}

void EnvironmentPage1Unit::on_button_ok_clicked()
{
    // Set before the dialog ends, because execDialog looks at it as soon as exec returns.
    m_accepted = true;
    save();
    done(1);
}

void EnvironmentPage1Unit::on_button_cancel_clicked() { done(0); }

void EnvironmentPage1Unit::on_button_reset_clicked()
{
    if (KvShowMessageDirect_("Message_QueryResetSetting", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
                             KvMsgDlgBtn_Yes) == KvQueryResult_Yes)
        reset();
}

void EnvironmentPage1Unit::on_button_help_clicked() { KvHelp::open("urlEnvironmentOption"); }

void EnvironmentPage1Unit::on_NewProjectSettingButton_clicked()
{
    // A child of this dialog, deleted with it.
    auto* defaults = new ProjectOptionUnit(this);
    defaults->execDialog(ProjectOptionUnit::projectDefault);
}

void EnvironmentPage1Unit::on_CellItemHeightEdit_editingFinished()
{
    KvIntegerEdit* edit = m_form->CellItemHeightEdit;
    // Keeps the height within the range fillControls gives the field: 10 becomes 16 and 300
    // becomes 256.
    edit->setValue(std::clamp(edit->value(), 16, 256));
}

void EnvironmentPage1Unit::on_pushButtonOpenShell_clicked()
{
    const QString path = m_form->lineEditStorageLocation->text();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isDir()) {
        // cleanPath drops a trailing slash, without which fileName would be empty: "/a/b/" becomes
        // "/a/b" with the name "b".
        const QFileInfo folder(QDir::cleanPath(path));
        QDir parent = folder.dir();
        // Creates only the last folder of the path. For "/a/b" the folder "/a" has to exist; if it
        // does not, or if mkdir fails, nothing is opened.
        if (!parent.exists() || !parent.mkdir(folder.fileName()))
            return;
    }
    KvDesktopServices::KvOpenFolderWindow(path.toStdString(), false);
}

bool EnvironmentPage1Unit::eventFilter(QObject* watched, QEvent* event)
{
    // The zoom list is edited through its name editor and the buttons only.
    if (watched == m_form->listWidgetLayoutZoomTable && event->type() == QEvent::KeyPress) {
        // Returning true ends the event here, so the list's own key handling never sees it. Other
        // events, and those of other objects, go to the base class.
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
