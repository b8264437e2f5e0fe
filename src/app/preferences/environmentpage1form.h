/*
 * Holds bare pointers to the preference dialog's widgets, so that the dialog code can fill and
 * read its controls by name. The pointers stay null until setupUi runs, so that call has to come
 * before any other use of them. Qt's parent ownership deletes the widgets along with the dialog;
 * the struct itself frees nothing and holds no option values. Values travel through the controls:
 * the dialog loads them from the option store when it opens and reads them back on OK.
 */
#pragma once
// The widgets of the preferences dialog: the page tree, the stack of thirteen pages with
// their controls, and the Reset, OK, Cancel and Help buttons. Every widget carries its object
// name; captions are the dialog's own texts, translated in its context.

#include <QString>

// Forward declarations are enough here because the members are pointers; a source file that calls
// into a widget includes that widget's own header.
class KvColorButton;
class KvCompositeDial;
class KvEditableListWidget;
class KvIntegerEdit;
class KvLineEdit;
class KvPushButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QWidget;

struct EnvironmentPage1Form {
    // Builds every widget as a child of dialog.
    void setupUi(QDialog* dialog);
    // A caption of the form's own, in the dialog's translation context.
    static QString text(const char* id);

    QSplitter* splitter = nullptr;
    QTreeWidget* treeWidget = nullptr;
    // Shows one of the tab_ widgets below at a time; the dialog maps each child row of treeWidget
    // to one of them.
    QStackedWidget* tabWidget_Preference = nullptr;
    // The dialog's click slots are found through object names, as in on_button_reset_clicked, so a
    // renamed widget loses its slot unless the slot is renamed too.
    KvPushButton* button_reset = nullptr;
    KvPushButton* button_ok = nullptr;
    KvPushButton* button_cancel = nullptr;
    KvPushButton* button_help = nullptr;

    QWidget* tab_Project_Common = nullptr;
    QPushButton* NewProjectSettingButton = nullptr;
    QCheckBox* CheckBox_cellMapAutoLoad = nullptr;
    QCheckBox* newProjectCreateFolderCheckBox = nullptr;

    QWidget* tab_UI_Common = nullptr;
    QComboBox* LanguagePopupBox = nullptr;

    QWidget* tab_UI_Attribute = nullptr;
    QGroupBox* groupBoxAttributeEnterProc = nullptr;
    // NoMove, MoveAlways, MoveOnAlt, MoveOffAlt: the option's numbers 0 to 3.
    QRadioButton* enterProc[4] = {};
    // This box and the next share one integer option: bit 1 is this one, bit 2 the curve editor's,
    // so 3 means both are ticked.
    QCheckBox* checkBoxAttributeChangeCurrentAttrProcSyncFrameControl = nullptr;
    QCheckBox* checkBoxAttributeChangeCurrentAttrProcSyncCurveEditor = nullptr;

    QWidget* tab_UI_Layout = nullptr;
    QComboBox* PopupBox_treePosWherePartsAddOnLayout = nullptr;
    QComboBox* PopupBox_conditionToIgnoreBinding = nullptr;
    QComboBox* PopupBox_conditionToIgnoreMeshWhenAutoWeight = nullptr;
    QComboBox* PopupBox_layoutPopup = nullptr;
    QCheckBox* SelectInvisiblePartsCheckBox = nullptr;
    QCheckBox* CheckBox_showDescendantOutline = nullptr;
    // Left for the dialog to fill, with one row per button group.
    QListWidget* listWidgetLayoutButtonGroup = nullptr;
    KvEditableListWidget* listWidgetLayoutZoomTable = nullptr;
    QPushButton* pushButtonAddZoom = nullptr;
    QPushButton* pushButtonRemoveZoom = nullptr;
    QPushButton* pushButtonResetZoomTable = nullptr;

    QWidget* tab_UI_FrameControl = nullptr;
    QCheckBox* SyncTimeSliderCheckBox = nullptr;
    QCheckBox* CopyFoldedKeyframesCheckBox = nullptr;
    QCheckBox* CopyNotFoldedKeyframesCheckBox = nullptr;
    QCheckBox* ExpandActiveAttributeLineOnlyCheckBox = nullptr;
    QCheckBox* totalFrameLinkEndFrameCheckBox = nullptr;
    QCheckBox* jumpToSourceAnimeByDoubleClick = nullptr;
    QCheckBox* keyOnlyEdgesInSelection = nullptr;
    QCheckBox* clearSelectionWhenCursorOut = nullptr;
    QCheckBox* showCellKeyToolTip = nullptr;
    QCheckBox* requiresShiftKeyForDragSelection = nullptr;
    // Each entry carries the untranslated option value as item data, next to its translated
    // caption.
    QComboBox* renameTriggerComboBox = nullptr;

    QWidget* tab_UI_CellList = nullptr;
    KvIntegerEdit* CellItemHeightEdit = nullptr;
    KvIntegerEdit* Edit_cellList_cellTagFontSize = nullptr;
    QCheckBox* CheckBox_enableJumpToCellNamedInputKeyChar = nullptr;
    QCheckBox* CheckBox_changeActiveCellWhenPartChanged = nullptr;
    QCheckBox* CheckBox_changeActiveCellWhenTimeChanged = nullptr;

    QWidget* tab_UI_Tmplate = nullptr;
    KvIntegerEdit* spinBoxListItemSize = nullptr;
    KvIntegerEdit* spinBoxGridItemSize = nullptr;
    KvLineEdit* lineEditStorageLocation = nullptr;
    QPushButton* pushButtonOpenShell = nullptr;

    QWidget* tab_UI_PartTree = nullptr;
    KvCompositeDial* dialPartTreePrioDropTermVal = nullptr;
    QCheckBox* checkBoxPartTreePrioDropTermAsk = nullptr;

    QWidget* tab_UI_Other = nullptr;
    QCheckBox* checkBoxOtherCellEditKeepPivotView = nullptr;

    QWidget* tab_UI_CurveEditor = nullptr;
    KvIntegerEdit* Edit_CurveEdit_Time = nullptr;

    QWidget* tab_Edit_Common = nullptr;
    QCheckBox* CheckBox_SetDefaultKeysForOtherAnimesWhenAddingPart = nullptr;
    KvColorButton* PartsColorDefaultColorButton = nullptr;
    QCheckBox* CheckBox_AdjustCellPivotToPixelUnit = nullptr;

    QWidget* tab_Other_Common = nullptr;
    QCheckBox* CheckBox_enableLogCommand = nullptr;
    QCheckBox* CheckBox_renderKVWaterMark = nullptr;
    // Its check mark opens and folds the tree below; it is not an option itself.
    QGroupBox* group_extra = nullptr;
    QTreeWidget* tree_otherValues = nullptr;

    QWidget* tab_Other_Attention = nullptr;
    // Ticked means that the question is asked, the reverse of the option flag; the same goes for
    // the next box.
    QCheckBox* CheckBox_dontQueryGoNotUndoableCommand = nullptr;
    QCheckBox* CheckBox_dontQueryDeleteFile = nullptr;
};
