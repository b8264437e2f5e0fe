/*
 * Builds the whole widget tree of the preferences dialog in one pass: a splitter with a tree on
 * the left and a stack of pages on the right, and a row of buttons beneath. Small local helpers
 * create, name and place the controls, and setupUi keeps those needed later in the form's members.
 * Captions go through one translation lookup. Nothing is connected here and no stored option is
 * read, so the combo boxes, the tree and the lists come up empty. The order in which pages are
 * built fixes their index in the stack.
 */
#include "app/preferences/environmentpage1form.h"

#include "gui/widgets/colorbutton.h"
#include "gui/widgets/dial.h"
#include "gui/widgets/editablelistwidget.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Takes an object that is already built and returns it with its own type, so creating, naming and
// storing fit in one expression. It works for layouts too, since they are also QObjects.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The caption is a translation id, not the finished text. The label is only created; placing it is
// left to the calling code, usually through row().
QLabel* label(QWidget* parent, const char* name, const char* caption)
{
    auto* l = named(new QLabel(EnvironmentPage1Form::text(caption), parent), name);
    l->setMinimumHeight(20);
    return l;
}

// Unlike label() and combo(), this also adds the control to a layout. The parent and the layout
// must belong together: a box inside a group passes the group and the group's layout, not the page
// and l.
QCheckBox* checkBox(QWidget* parent, QBoxLayout* layout, const char* name, const char* caption)
{
    auto* box = named(new QCheckBox(EnvironmentPage1Form::text(caption), parent), name);
    box->setMinimumHeight(22);
    layout->addWidget(box);
    return box;
}

// Comes back empty and not yet in any layout; row() places it.
QComboBox* combo(QWidget* parent, const char* name)
{
    auto* box = named(new QComboBox(parent), name);
    box->setMinimumHeight(22);
    return box;
}

// A label and its control on one row of the page.
void row(QBoxLayout* layout, QWidget* left, QWidget* right)
{
    // The closing stretch takes the spare width, so both widgets stay at the left and keep their
    // natural size. A control that should fill the line cannot use this helper, which is why the
    // storage location builds its own.
    auto* line = new QHBoxLayout;
    line->addWidget(left);
    line->addWidget(right);
    line->addStretch(1);
    layout->addLayout(line);
}

// Both limits are handed straight to the edit, so each call states the range of its own option.
KvIntegerEdit* integerEdit(QWidget* parent, const char* name, int min, int max)
{
    auto* edit = named(new KvIntegerEdit(parent), name);
    edit->setRange(min, max);
    edit->setMinimumWidth(70);
    return edit;
}

// Appends a page and hands its new layout back through the out parameter. Pages are numbered in
// call order: tab_Project_Common is 0, tab_UI_Layout is 3 and tab_Other_Attention, the last, is
// 12. Inserting a page in the middle shifts the index of those after it. The first page added
// becomes the current one.
QWidget* page(QStackedWidget* stack, const char* name, QVBoxLayout** layout)
{
    auto* p = named(new QWidget(stack), name);
    *layout = new QVBoxLayout(p);
    stack->addWidget(p);
    return p;
}

} // namespace

// The context name has to match the one in the translation files. When no translation is found,
// translate returns the id itself, so an untranslated caption appears as its raw id.
QString EnvironmentPage1Form::text(const char* id)
{
    return QCoreApplication::translate("EnvironmentPage1Unit", id);
}

// Expects a dialog that has no layout yet, and has to run before the members are used. Every
// widget ends up owned by the dialog through its chain of parents; the form keeps plain pointers,
// which are no longer valid once the dialog is destroyed.
void EnvironmentPage1Form::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("EnvironmentPage1Unit"));
    dialog->resize(935, 416);
    auto* verticalLayout = named(new QVBoxLayout(dialog), "verticalLayout");
    verticalLayout->setContentsMargins(8, 8, 8, 8);

    // Widgets created with the splitter as parent join it in order of construction: the tree gets
    // index 0 on the left, the stack index 1 on the right. Swapping their two lines would swap the
    // sides.
    splitter = named(new QSplitter(Qt::Horizontal, dialog), "splitter");
    splitter->setHandleWidth(10);
    // Keeps the user from dragging the handle until the tree or the pages vanish.
    splitter->setChildrenCollapsible(false);
    treeWidget = named(new QTreeWidget(splitter), "treeWidget");
    tabWidget_Preference = named(new QStackedWidget(splitter), "tabWidget_Preference");
    for (QWidget* side : {static_cast<QWidget*>(treeWidget), static_cast<QWidget*>(tabWidget_Preference)})
        side->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Extra width goes to the pages, while the tree with its factor of 0 keeps its size. The
    // factor is stored in the widget's size policy, so this has to follow the loop above, whose
    // setSizePolicy would reset it to 0.
    splitter->setStretchFactor(1, 1);
    // With stretch 1 the splitter takes the spare height and the button row stays as low as its
    // buttons.
    verticalLayout->addWidget(splitter, 1);

    auto* buttons = named(new QHBoxLayout, "horizontalLayout");
    // Buttons line up in the order of the calls. Auto-default starts off for each of them and is
    // turned on again for OK alone, so Enter does not land on reset, cancel or help.
    auto button = [&](const char* name, const char* caption) {
        auto* b = named(new KvPushButton(dialog), name);
        b->setText(text(caption));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    button_reset = button("button_reset", "ButtonReset");
    // Separates reset at the left edge from OK, cancel and help at the right.
    buttons->addStretch(1);
    button_ok = button("button_ok", "ButtonOk");
    button_ok->setAutoDefault(true);
    button_cancel = button("button_cancel", "ButtonCancel");
    button_help = button("button_help", "ButtonHelp");
    verticalLayout->addLayout(buttons);

    QStackedWidget* stack = tabWidget_Preference;
    // Reused for all pages: each call of page() points it at the new page's layout. Whatever
    // belongs to a page, its closing stretch included, must be added before the next call.
    QVBoxLayout* l = nullptr;

    tab_Project_Common = page(stack, "tab_Project_Common", &l);
    NewProjectSettingButton = named(new QPushButton(text("EnvironmentPage1NewProjectSettingButton"),
                                                    tab_Project_Common),
                                    "NewProjectSettingButton");
    NewProjectSettingButton->setAutoDefault(false);
    {
        // A line of its own with a stretch lets the button keep its natural width; added directly
        // to the page it would be drawn across the full width.
        auto* line = new QHBoxLayout;
        line->addWidget(NewProjectSettingButton);
        line->addStretch(1);
        l->addLayout(line);
    }
    CheckBox_cellMapAutoLoad = checkBox(tab_Project_Common, l, "CheckBox_cellMapAutoLoad",
                                        "env.project.cellMapAutoLoad");
    newProjectCreateFolderCheckBox = checkBox(tab_Project_Common, l, "newProjectCreateFolderCheckBox",
                                              "env.project.newProjectCreateFolder");
    // The stretch at the end of a page gathers the spare height at the bottom, so the controls
    // stay together at the top instead of spreading out.
    l->addStretch(1);

    tab_UI_Common = page(stack, "tab_UI_Common", &l);
    LanguagePopupBox = combo(tab_UI_Common, "LanguagePopupBox");
    row(l, label(tab_UI_Common, "LanguageLabel", "EnvironmentPage1LanguageLabel"), LanguagePopupBox);
    l->addStretch(1);

    tab_UI_Attribute = page(stack, "tab_UI_Attribute", &l);
    groupBoxAttributeEnterProc = named(new QGroupBox(text("GroupBoxAttributeEnterProc"), tab_UI_Attribute),
                                       "groupBoxAttributeEnterProc");
    {
        auto* g = new QVBoxLayout(groupBoxAttributeEnterProc);
        // Pairs of object name and caption id. The position is also the index in enterProc, so
        // enterProc[2] is the MoveOnAlt choice; reordering the rows changes what an index means to
        // code that uses the array.
        const char* const radios[4][2] = {
            {"radioButtonAttributeEnterProcNoMove", "RadioButtonAttributeEnterProcNoMove"},
            {"radioButtonAttributeEnterProcMoveAlways", "RadioButtonAttributeEnterProcMoveAlways"},
            {"radioButtonAttributeEnterProcMoveOnAlt", "RadioButtonAttributeEnterProcMoveOnAlt"},
            {"radioButtonAttributeEnterProcMoveOffAlt", "RadioButtonAttributeEnterProcMoveOffAlt"},
        };
        for (int i = 0; i < 4; ++i) {
            // Radio buttons with the same parent exclude each other, so the group box as parent is
            // enough to allow one choice at a time without a QButtonGroup.
            enterProc[i] = named(new QRadioButton(text(radios[i][1]), groupBoxAttributeEnterProc), radios[i][0]);
            enterProc[i]->setMinimumHeight(22);
            g->addWidget(enterProc[i]);
        }
    }
    l->addWidget(groupBoxAttributeEnterProc);
    {
        // The group stays a local variable because only the two boxes in it are kept as members;
        // the page owns it.
        auto* group = named(new QGroupBox(text("GroupBoxAttributeChangeCurrentAttrProc"), tab_UI_Attribute),
                            "groupBoxAttributeChangeCurrentAttrProc");
        auto* g = new QVBoxLayout(group);
        checkBoxAttributeChangeCurrentAttrProcSyncFrameControl =
            checkBox(group, g, "checkBoxAttributeChangeCurrentAttrProcSyncFrameControl",
                     "CheckBoxAttributeChangeCurrentAttrProcSyncFrameControl");
        checkBoxAttributeChangeCurrentAttrProcSyncCurveEditor =
            checkBox(group, g, "checkBoxAttributeChangeCurrentAttrProcSyncCurveEditor",
                     "CheckBoxAttributeChangeCurrentAttrProcSyncCurveEditor");
        l->addWidget(group);
    }
    l->addStretch(1);

    tab_UI_Layout = page(stack, "tab_UI_Layout", &l);
    {
        QWidget* p = tab_UI_Layout;
        PopupBox_treePosWherePartsAddOnLayout = combo(p, "PopupBox_treePosWherePartsAddOnLayout");
        row(l, label(p, "Label_treePosWherePartsAddOnLayout", "EnvironmentPage1_treePosWherePartsAddOnLayoutLabel"),
            PopupBox_treePosWherePartsAddOnLayout);
        PopupBox_conditionToIgnoreBinding = combo(p, "PopupBox_conditionToIgnoreBinding");
        row(l, label(p, "Label_conditionToIgnoreBinding", "conditionToIgnoreBinding"),
            PopupBox_conditionToIgnoreBinding);
        PopupBox_conditionToIgnoreMeshWhenAutoWeight = combo(p, "PopupBox_conditionToIgnoreMeshWhenAutoWeight");
        row(l, label(p, "Label_conditionToIgnoreMeshWhenAutoWeight", "conditionToIgnoreMeshWhenAutoWeight"),
            PopupBox_conditionToIgnoreMeshWhenAutoWeight);
        PopupBox_layoutPopup = combo(p, "PopupBox_layoutPopup");
        QLabel* popupLabel = label(p, "Label_layoutPopup", "EnvironmentPage1_layoutPopupLabel");
        row(l, popupLabel, PopupBox_layoutPopup);
        // Kept in the form and in the options, but not offered.
        for (QWidget* hidden : {static_cast<QWidget*>(popupLabel), static_cast<QWidget*>(PopupBox_layoutPopup)}) {
            // An explicit hide holds when the page is shown later. The row remains in the layout
            // but its hidden widgets take no room, and the combo box can still be filled and read
            // through its member.
            hidden->hide();
            hidden->setEnabled(false);
        }
        SelectInvisiblePartsCheckBox = checkBox(p, l, "SelectInvisiblePartsCheckBox",
                                                "EnvironmentPage1SelectInvisibleParts");
        CheckBox_showDescendantOutline = checkBox(p, l, "CheckBox_showDescendantOutline", "showDescendantOutline");

        // Two groups side by side, each with stretch 1, so they share the width evenly.
        auto* lists = new QHBoxLayout;
        auto* groups = named(new QGroupBox(text("EnvironmentPage1_groupBoxLayoutButtonGroupTitle"), p),
                             "groupBoxLayoutButtonGroup");
        auto* gl = new QVBoxLayout(groups);
        listWidgetLayoutButtonGroup = named(new QListWidget(groups), "listWidgetLayoutButtonGroup");
        // Rows can be neither edited nor selected here. Ticking an item that is checkable is not
        // affected by either setting.
        listWidgetLayoutButtonGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
        listWidgetLayoutButtonGroup->setAlternatingRowColors(true);
        listWidgetLayoutButtonGroup->setSelectionMode(QAbstractItemView::NoSelection);
        gl->addWidget(listWidgetLayoutButtonGroup);
        lists->addWidget(groups, 1);

        auto* zoom = named(new QGroupBox(text("EnvironmentPage1_groupBoxLayoutZoomTableTitle"), p),
                           "groupBoxLayoutZoomTable");
        auto* zl = new QVBoxLayout(zoom);
        listWidgetLayoutZoomTable = named(new KvEditableListWidget(zoom), "listWidgetLayoutZoomTable");
        listWidgetLayoutZoomTable->setFrameShape(QFrame::NoFrame);
        listWidgetLayoutZoomTable->setAlternatingRowColors(true);
        zl->addWidget(listWidgetLayoutZoomTable);
        auto* zoomButtons = new QHBoxLayout;
        pushButtonAddZoom = named(new QPushButton(QStringLiteral("+"), zoom), "pushButtonAddZoom");
        pushButtonRemoveZoom = named(new QPushButton(QStringLiteral("-"), zoom), "pushButtonRemoveZoom");
        // A new list has no row to remove, so the button starts disabled. This function does not
        // enable it again; that has to follow the state of the list.
        pushButtonRemoveZoom->setEnabled(false);
        pushButtonResetZoomTable = named(new QPushButton(text("EnvironmentPage1_pushButtonResetZoomTableText"), zoom),
                                         "pushButtonResetZoomTable");
        // Plain QPushButtons in a dialog are auto-default from the start, so without this Enter
        // could add, remove or reset zoom steps instead of confirming the dialog.
        for (QPushButton* b : {pushButtonAddZoom, pushButtonRemoveZoom, pushButtonResetZoomTable}) {
            b->setAutoDefault(false);
            zoomButtons->addWidget(b);
        }
        zl->addLayout(zoomButtons);
        lists->addWidget(zoom, 1);
        l->addLayout(lists);
    }
    l->addStretch(1);

    tab_UI_FrameControl = page(stack, "tab_UI_FrameControl", &l);
    {
        QWidget* p = tab_UI_FrameControl;
        SyncTimeSliderCheckBox = checkBox(p, l, "SyncTimeSliderCheckBox", "EnvironmentPage1SyncTimeSliderCheckBox");
        SyncTimeSliderCheckBox->setTristate(false);
        CopyFoldedKeyframesCheckBox = checkBox(p, l, "CopyFoldedKeyframesCheckBox",
                                               "EnvironmentPage1CopyFoldedKeyframesCheckBox");
        CopyNotFoldedKeyframesCheckBox = checkBox(p, l, "CopyNotFoldedKeyframesCheckBox",
                                                  "EnvironmentPage1CopyNotFoldedKeyframesCheckBox");
        ExpandActiveAttributeLineOnlyCheckBox = checkBox(p, l, "ExpandActiveAttributeLineOnlyCheckBox",
                                                         "EnvironmentPage1ExpandActiveAttributeLineOnlyCheckBox");
        totalFrameLinkEndFrameCheckBox = checkBox(p, l, "totalFrameLinkEndFrameCheckBox",
                                                  "EnvironmentPage1TotalFrameLinkEndFrame");
        jumpToSourceAnimeByDoubleClick = checkBox(p, l, "jumpToSourceAnimeByDoubleClick",
                                                  "JumpToSourceAnimeByDoubleClick");
        keyOnlyEdgesInSelection = checkBox(p, l, "keyOnlyEdgesInSelection", "KeyOnlyEdgesInSelection");
        clearSelectionWhenCursorOut = checkBox(p, l, "clearSelectionWhenCursorOut", "ClearSelectionWhenCursorOut");
        showCellKeyToolTip = checkBox(p, l, "showCellKeyToolTip", "ShowCellKeyToolTip");
        requiresShiftKeyForDragSelection = checkBox(p, l, "requiresShiftKeyForDragSelection",
                                                    "RequiresShiftKeyForDragSelection");
        // The id is itself readable English, so the row still makes sense without a translation.
        // The trailing space is part of the id and has to stay for the lookup to match.
        QLabel* renameLabel = label(p, "renameTriggerLabel", "Rename trigger ");
        renameLabel->setMaximumWidth(300);
        renameTriggerComboBox = combo(p, "renameTriggerComboBox");
        renameTriggerComboBox->setMaximumWidth(400);
        row(l, renameLabel, renameTriggerComboBox);
    }
    l->addStretch(1);

    tab_UI_CellList = page(stack, "tab_UI_CellList", &l);
    {
        QWidget* p = tab_UI_CellList;
        // The dialog narrows it to the list's own limits when it fills it.
        CellItemHeightEdit = integerEdit(p, "CellItemHeightEdit", 0, 999);
        row(l, label(p, "CellItemHeightLabel", "EnvironmentPage1CellItemHeightLabel"), CellItemHeightEdit);
        // Limits the tag font size to 5 to 20; unlike the item height above, this range is final
        // as far as the form is concerned.
        Edit_cellList_cellTagFontSize = integerEdit(p, "Edit_cellList_cellTagFontSize", 5, 20);
        row(l, label(p, "Label_cellList_cellTagFontSize", "env.cellList.cellTagFontSize"),
            Edit_cellList_cellTagFontSize);
        CheckBox_enableJumpToCellNamedInputKeyChar =
            checkBox(p, l, "CheckBox_enableJumpToCellNamedInputKeyChar",
                     "env.cellList.enableJumpToCellNamedInputKeyChar");
        // Built and named like the others, so its member stays valid for code that loads or saves
        // it, but the user neither sees it nor can toggle it.
        CheckBox_enableJumpToCellNamedInputKeyChar->hide();
        CheckBox_enableJumpToCellNamedInputKeyChar->setEnabled(false);
        CheckBox_changeActiveCellWhenPartChanged =
            checkBox(p, l, "CheckBox_changeActiveCellWhenPartChanged",
                     "env.cellList.CheckBox_changeActiveCellWhenPartChanged");
        CheckBox_changeActiveCellWhenTimeChanged =
            checkBox(p, l, "CheckBox_changeActiveCellWhenTimeChanged",
                     "env.cellList.CheckBox_changeActiveCellWhenTimeChanged");
    }
    l->addStretch(1);

    tab_UI_Tmplate = page(stack, "tab_UI_Tmplate", &l);
    {
        QWidget* p = tab_UI_Tmplate;
        // Despite their names, this and the grid size below are KvIntegerEdit controls, not
        // QSpinBox ones, each limited to 16 to 256.
        spinBoxListItemSize = integerEdit(p, "spinBoxListItemSize", 16, 256);
        row(l, label(p, "labelListItemSize", "List Item Size"), spinBoxListItemSize);
        spinBoxGridItemSize = integerEdit(p, "spinBoxGridItemSize", 16, 256);
        row(l, label(p, "labelGridItemSize", "Grid Item Size"), spinBoxGridItemSize);
        lineEditStorageLocation = named(new KvLineEdit(p), "lineEditStorageLocation");
        // The path can be selected and copied but not typed over; it is there for display.
        lineEditStorageLocation->setReadOnly(true);
        // Laid out by hand because the edit, with stretch 1, should fill the width between its
        // label and the button, where row() would put an empty stretch at the end.
        auto* line = new QHBoxLayout;
        line->addWidget(label(p, "labelStorageLocation", "Storage Location"));
        line->addWidget(lineEditStorageLocation, 1);
        pushButtonOpenShell = named(new QPushButton(text("Open Shell"), p), "pushButtonOpenShell");
        pushButtonOpenShell->setAutoDefault(false);
        line->addWidget(pushButtonOpenShell);
        l->addLayout(line);
    }
    l->addStretch(1);

    tab_UI_PartTree = page(stack, "tab_UI_PartTree", &l);
    {
        QWidget* p = tab_UI_PartTree;
        auto* group = named(new QGroupBox(text("GroupBoxPartTreePrioDropTerm"), p), "groupBoxPartTreePrioDropTerm");
        auto* gl = new QVBoxLayout(group);
        // The frame carries the form layout because the group already has a layout of its own. The
        // dial and its label take the frame as parent, matching the layout they are placed in.
        auto* frame = named(new QFrame(group), "framePartTreePrioDropTerm");
        auto* form = new QFormLayout(frame);
        dialPartTreePrioDropTermVal = named(new KvCompositeDial(frame), "dialPartTreePrioDropTermVal");
        // The dial is set to whole numbers, with 1 as the lowest value and 1000 as the highest.
        dialPartTreePrioDropTermVal->setValueType(KvCompositeDial::Integer);
        dialPartTreePrioDropTermVal->setMin(1);
        dialPartTreePrioDropTermVal->setMax(1000);
        form->addRow(label(frame, "labelPartTreePrioDropTermVal", "Val"), dialPartTreePrioDropTermVal);
        gl->addWidget(frame);
        l->addWidget(group);
        // Added to the page's layout and not to the group's, so it sits below the group box.
        checkBoxPartTreePrioDropTermAsk = checkBox(p, l, "checkBoxPartTreePrioDropTermAsk",
                                                   "CheckBoxPartTreePrioDropTermAsk");
    }
    l->addStretch(1);

    tab_UI_Other = page(stack, "tab_UI_Other", &l);
    {
        auto* group = named(new QGroupBox(text("GroupBoxOtherCellEdit"), tab_UI_Other), "groupBoxOtherCellEdit");
        auto* gl = new QVBoxLayout(group);
        checkBoxOtherCellEditKeepPivotView = checkBox(group, gl, "checkBoxOtherCellEditKeepPivotView",
                                                      "CheckBoxOtherCellEditKeepPivotView");
        l->addWidget(group);
    }
    l->addStretch(1);

    tab_UI_CurveEditor = page(stack, "tab_UI_CurveEditor", &l);
    // Takes 0 to 999, with 0 a permitted value.
    Edit_CurveEdit_Time = integerEdit(tab_UI_CurveEditor, "Edit_CurveEdit_Time", 0, 999);
    row(l, label(tab_UI_CurveEditor, "label", "env.curveeditor.time"), Edit_CurveEdit_Time);
    l->addStretch(1);

    tab_Edit_Common = page(stack, "tab_Edit_Common", &l);
    {
        QWidget* p = tab_Edit_Common;
        CheckBox_SetDefaultKeysForOtherAnimesWhenAddingPart =
            checkBox(p, l, "CheckBox_SetDefaultKeysForOtherAnimesWhenAddingPart",
                     "env.edit.SetDefaultKeysForOtherAnimesWhenAddingPart");
        PartsColorDefaultColorButton = named(new KvColorButton(p), "PartsColorDefaultColorButton");
        // A colour button has no caption to give it a width, so its size is fixed at 48 by 24.
        PartsColorDefaultColorButton->setFixedSize(48, 24);
        // The colour popup offers the alpha channel.
        PartsColorDefaultColorButton->setColorType(1);
        row(l, label(p, "partsColorDefaultColor", "env.edit.partsColorDefaultColor"), PartsColorDefaultColorButton);
        CheckBox_AdjustCellPivotToPixelUnit = checkBox(p, l, "CheckBox_AdjustCellPivotToPixelUnit",
                                                       "env.edit.AdjustCellPivotToPixelUnit");
    }
    l->addStretch(1);

    tab_Other_Common = page(stack, "tab_Other_Common", &l);
    {
        QWidget* p = tab_Other_Common;
        CheckBox_enableLogCommand = checkBox(p, l, "CheckBox_enableLogCommand", "env.other.enableLogCommand");
        CheckBox_renderKVWaterMark = checkBox(p, l, "CheckBox_renderKVWaterMark", "env.other.renderKVWaterMark");
        group_extra = named(new QGroupBox(text("Extra settings"), p), "group_extra");
        // Makes the group's title a check box. Unticking it disables the tree inside, so the key
        // and value rows cannot be used until it is ticked again.
        group_extra->setCheckable(true);
        auto* gl = new QVBoxLayout(group_extra);
        tree_otherValues = named(new QTreeWidget(group_extra), "tree_otherValues");
        // One column for the key and one for the value; items added to the tree are expected to
        // fill both.
        tree_otherValues->setColumnCount(2);
        tree_otherValues->setHeaderLabels({text("Key"), text("Value")});
        // Both columns follow the width of their contents, and in this mode the user cannot drag
        // them to another size.
        tree_otherValues->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The entries form a flat list, so the space for expand arrows at the top level is
        // dropped.
        tree_otherValues->setRootIsDecorated(false);
        gl->addWidget(tree_otherValues);
        l->addWidget(group_extra);
    }
    l->addStretch(1);

    // The last page, at index 12; a page appended after it leaves the existing indices unchanged.
    tab_Other_Attention = page(stack, "tab_Other_Attention", &l);
    CheckBox_dontQueryGoNotUndoableCommand = checkBox(tab_Other_Attention, l, "CheckBox_dontQueryGoNotUndoableCommand",
                                                      "env.project.dontQueryGoNotUndoableCommand");
    CheckBox_dontQueryDeleteFile = checkBox(tab_Other_Attention, l, "CheckBox_dontQueryDeleteFile",
                                            "env.project.dontQueryDeleteFile");
    l->addStretch(1);
}
