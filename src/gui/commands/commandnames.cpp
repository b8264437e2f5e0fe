/*
 * Provides the list of command names as one constant table, and a function that folds any UTF-8
 * text into a 32-bit number. The two are independent: the table is handed out as plain names
 * without keys, and the key function accepts texts that are not in the table. Neither keeps state
 * that changes, so both can be called at any time and in any order.
 */
#include "gui/commands/commandnames.h"

namespace {

// The comma after each name matters: C++ joins neighbouring literals, so "Exit" "Options" would
// compile as the single name "ExitOptions". Spelling and case are part of a name, because
// KvCommandController looks commands up by exact text; "AddTmplateFromSelected" with a corrected
// spelling would be another command. The entries are grouped by subject and not sorted, so a
// binary search over them would miss names. "Cut" and the names it can turn into, such as
// "CutPart", "CutKeyframe" and "CeCutKeyframe", are separate entries.
const char* const kNames[] = {
    // Project commands
    "NewProject", "OpenProject", "CloseProject", "Exit", "Options", "ProjectOptions",
    // Undo, playback and selection commands
    "Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "AnimePlay", "AnimeStop",
    "AnimeGotoTopFrame", "AnimeGotoBottomFrame", "AnimeToggleLoop", "AnimeMoveToNextLabel",
    "AnimeMoveToPrevLabel", "JumpToSourceAnime", "ReturnTopParentAnime", "SelectColumn",
    "IncludeChildSelection", "ExcludeChildSelection", "FoldOrExpand", "ClearPlayArea",
    "FindAttribute",
    // Project tree, cell list and resource file commands
    "AddAnimation", "DuplicateAnimation", "DeleteAnimation", "RenameAnimation", "AddSequence",
    "DuplicateSequence", "DeleteSequence", "EditSequence", "NewAnimationFile", "NewCellMapFile",
    "NewCharMapFile", "NewEffectFile", "NewSequenceFile", "NewSoundListFile", "DuplicateFile",
    "DeleteFile", "RemoveFromProject", "RenameFile", "ReloadCellMap", "ReloadCellMapImage",
    "ReloadImage", "ChangeCellMapImage", "ShowInExplorer", "AddCell", "DuplicateCell",
    "DeleteCell", "MergeCells", "RenameCell", "RenameCellFormat", "EditCell", "CellMapSetting",
    "OpenEffectFile", "OpenCharMapFile", "OpenSoundListFile", "AddToTexureList",
    "DeleteFromTextureList",
    // Bookmark, template, window and preview commands
    "AddAnimationBookmarkFromCurrent", "AddCellBookmarkFromCurrent", "AddPartBookmarkFromCurrent",
    "AddTimeBookmarkFromCurrent", "AddBookmarkFolder", "EditBookmark", "DeleteBookmark",
    "AddTmplateFromSelected", "DeleteTmplate", "ShowTmplate", "ShowNoticeBar", "CopyNotice",
    "ShowSnippet", "ShowKeyBindEditor", "NewLayout", "PreviewPlay", "PreviewStop",
    "PreviewToggleLoop", "PreviewZoomIn", "PreviewZoomOut", "PreviewFlipHorz", "PreviewFlipVert",
    "PreviewChangeBGColor", "PreviewToggleTopMost", "ShowPreviewSetting", "ShowPreviewExternal",
    "AnswerUsabilityEnquete",
    // Save, import, export and conversion commands
    "SaveProject", "SaveAll", "Save", "SaveAs", "ExportProjectWithVersion", "RenderAll",
    "RenderAllAM", "MakeSpriteSheet", "ImportPsd", "AddFile", "Import",
    "ConvertDeprecatedFeatures", "ConvertDeprecatedFeaturesInFolder",
    // Key and frame editing commands
    "AddKeyframe", "DeleteKeyframe", "CutKeyframe", "CopyKeyframe", "CopyAttribute",
    "CopyFrameValueAsKey", "PasteKeyframe", "PasteKeyframeInsert", "DuplicatePreviousKeyframe",
    "SetupAttributeAddKeyframe", "FlipKeyframeSelected", "FcAttrResetAttrValue",
    "ExcludeBlankSelection", "ChangeInterpolationType", "ChangeInterpolationTypeNone",
    "ChangeInterpolationTypeLinear", "ChangeInterpolationTypeHermite",
    "ChangeInterpolationTypeBezier", "ChangeInterpolationTypeAcceleration",
    "ChangeInterpolationTypeDeceleration", "InsertFrame", "DeleteFrame", "ResizeAnimation",
    "ScaleAnimationLength", "OptimizeKey", "OptimizeKeyInParts", "OptimizeKeyInSelection",
    "ChangeCellmapReference", "ChangeCellmapReferenceSelected", "EditAttrPrio",
    "AnimationToSetupKey", "LoToggleSetupMode", "OpenPartsColorEditor", "OpenColorBlendEditor",
    "OpenVertexDeformationEditor", "OpenUserDataEditor", "OpenSignalEditor",
    "OpenInstanceSetting", "OpenEffectSetting", "ShowSignalEditor", "ShowUserDataEditor",
    "OpenCellReferenceSelector",
    // Part creation and part clipboard commands
    "AddPart", "AddShapePart", "AddTextPart", "AddNinesPart", "AddEmitterPart", "AddCameraPart",
    "AddEmptyInstancePart", "AddAudioPart", "AddJointPart", "AddBonePart", "AddBonePointPart",
    "AddConstPart", "DeletePart", "CutPart", "CopyPart", "DuplicatePart", "PastePart",
    "RenamePart", "RenameObject",
    // Part state commands
    "HidePart", "LockPart", "UnlockAllParts", "ShowHiddenParts", "ToggleSelectedPartsVisibility",
    "ToggleSelectedPartsVisibilityWithChildren", "ToggleSelectedPartsLock",
    "ToggleSelectedPartsLockWithChildren", "PartToggleVisibility", "PartToggleAllVisibility",
    "PartToggleExcludeVisibility", "SetPartColorLabelRed", "SetPartColorLabelOrange",
    "SetPartColorLabelYellow", "SetPartColorLabelGreen", "SetPartColorLabelBlue",
    "SetPartColorLabelViolet", "SetPartColorLabelGray", "SetPartColorLabelNone",
    "SetPartColorLabelCustom", "SelectPartColorLabelRed", "SelectPartColorLabelOrange",
    "SelectPartColorLabelYellow", "SelectPartColorLabelGreen", "SelectPartColorLabelBlue",
    "SelectPartColorLabelViolet", "SelectPartColorLabelGray", "SelectPartColorLabelNone",
    "FoldAllPartTypeNull", "FoldAllPartTypeNormal", "FoldAllPartTypeShape", "FoldAllPartTypeText",
    "FoldAllPartTypeNines", "FoldAllPartTypeInstance", "FoldAllPartTypeEffect",
    "FoldAllPartTypeMask", "FoldAllPartTypeJoint", "FoldAllPartTypeBone", "ExpandAllPartTypeNull",
    "ExpandAllPartTypeNormal", "ExpandAllPartTypeShape", "ExpandAllPartTypeText",
    "ExpandAllPartTypeNines", "ExpandAllPartTypeInstance", "ExpandAllPartTypeEffect",
    "ExpandAllPartTypeMask", "ExpandAllPartTypeJoint", "ExpandAllPartTypeBone",
    "FoldAllAttributeLines", "AddDrawPrioFromSelected",
    // Time-line commands
    "FcAttrUp", "LoAttrUp", "FcAttrDown", "LoAttrDown", "FcAttrLeft", "LoAttrLeft", "FcAttrRight",
    "LoAttrRight", "FcAttrUp5", "LoAttrUp5", "FcAttrDown5", "LoAttrDown5", "FcAttrLeft5",
    "LoAttrLeft5", "FcAttrRight5", "LoAttrRight5", "FcAttrLeftRot", "LoAttrLeftRot",
    "FcAttrRightRot", "LoAttrRightRot", "FcAttrLeftRot5", "LoAttrLeftRot5", "FcAttrRightRot5",
    "LoAttrRightRot5", "FcAttrResetRot", "LoAttrResetRot", "FcAttrUpScale", "LoAttrUpScale",
    "FcAttrDownScale", "LoAttrDownScale", "FcAttrLeftScale", "LoAttrLeftScale",
    "FcAttrRightScale", "LoAttrRightScale", "FcAttrUpScale5", "LoAttrUpScale5",
    "FcAttrDownScale5", "LoAttrDownScale5", "FcAttrLeftScale5", "LoAttrLeftScale5",
    "FcAttrRightScale5", "LoAttrRightScale5", "FcAttrAddScaleXY", "LoAttrAddScaleXY",
    "FcAttrSubScaleXY", "LoAttrSubScaleXY", "FcAttrAddScaleXY5", "LoAttrAddScaleXY5",
    "FcAttrSubScaleXY5", "LoAttrSubScaleXY5", "FcAttrAddScaleKeepRatio",
    "LoAttrAddScaleKeepRatio", "FcAttrSubScaleKeepRatio", "LoAttrSubScaleKeepRatio",
    "FcAttrResetScale", "LoAttrResetScale", "FcSetFPS10", "FcSetFPS20", "FcSetFPS30",
    "FcSetFPS40", "FcSetFPS60", "FcZoomIn", "FcZoomOut", "FcEditAttr", "AnimeStepBack",
    "AnimeStepForward", "AnimeMoveToPrevKey", "AnimeMoveToNextKey", "AnimeTogglePlayState",
    "AddLabel", "RenameLabel", "DeleteLabel", "DeleteAllLabels", "DeleteLabelsInPlaybackRange",
    // Layout canvas commands
    "LoZoomIn", "LoZoomOut", "LoZoomReset", "LoResetViewPosition", "LoToggleShowGrid",
    "LoChangeGridSize", "LoChangeGridColor", "LoChangeBGColor", "LoToggleShowRuler",
    "LoToggleShowCanvasFrame", "LoToggleShowFocusFrame", "LoToggleShowOutline",
    "LoToggleShowBounds", "LoToggleShowMovePath", "LoToggleShowPartName", "LoToggleShowGizomoSRT",
    "LoToggleParentalRelation", "LoToggleBoneDisp", "LoToggleWeightDisp", "LoToggleMaskDisp",
    "LoDrawPrioSetting", "LoTransMode", "LoRotationMode", "LoScaleMode", "LoDeformDragMode",
    "LoBoneCreateMode", "LoToggleSnapToGrid", "LoToggleSnapToGuideline", "LoToggleTransLock",
    "LoTogglePivotLock", "LoToggleRotLock", "LoToggleScaleLock", "LoToggleNormalPartsLock",
    "LoAlignAnchor", "LoAlignDirect", "LoChangeIKLink", "LoDeselect", "LoSelectBackPart",
    "LoSelectForwardPart", "LoAnimeStepBack", "LoAnimeStepForward", "LoAnimeMoveToPrevKey",
    "LoAnimeMoveToNextKey", "LoAnimeTogglePlayState", "LoDeleteGuideline", "LoDeleteGuidelineAll",
    "LoCopyToGuidelineSetting", "LoPasteFromGuidelineSetting", "LoApplyGuidelineToAllAnim",
    "LoLoadFromGuidelineFile", "LoSaveToGuidelineFile", "LoChangeGuidelineSetting",
    "LoBtWeightSet", "LoBtWeightClear", "LoToggleAutoWeight", "LoToggleManualWeight",
    "LoChangeManualWeightModeDirect", "LoChangeManualWeightModeBrush",
    "LoSwitchManualWeightPaintAndErase", "LoSwitchManualWeightViewFilter",
    "LoSetManualWeightCircleSizeLarge", "LoSetManualWeightCircleSizeMedium",
    "LoSetManualWeightCircleSizeSmall", "LoEditManualWeightBrush", "LoManualWeightBoneGroup",
    "LoManualWeightBrushGroup", "LoCopyManualWeight", "LoPasteManualWeight", "ManualWeightUndo",
    "ManualWeightRedo", "ManualWeightNop",
    // Curve editor, cell map, cell list, template and project list commands
    "CeZoomIn", "CeZoomOut", "CeZoomInH", "CeZoomOutH", "CeZoomInV", "CeZoomOutV",
    "CeZoomAllKeys", "CeZoomKeysSelectedOrInPlaybackRange", "CeShowAllParts", "CeHideAllParts",
    "CeShowAllAttributes", "CeHideAllAttributes", "CeCutKeyframe", "CeCopyKeyframe",
    "CeDeleteKey", "CeDeleteKeyframe", "CeAddOrMoveKeyHere", "CeInputCurveParam",
    "CopyCurveParam", "PasteCurveParam", "PasteCurveFlipParam", "SoZoomIn", "SoZoomOut",
    "SoChangeGridSize", "SoChangeGridColor", "SoChangeBGColor", "SoToggleShowBGColor",
    "SoToggleFitToImage", "CmToggleShowGrid", "CmToggleSnapToGrid", "CmToggleShowPivot",
    "CmChangeDispMode", "CmSetDispModeBlend", "CmSetDispModeColor", "CmSetDispModeAlpha",
    "CmCreateCell", "CmDetachCell", "CmInputCellPosSize", "CellMapAutoCell",
    "CmToggleAnchorPivotPos", "SeToggleShowBGColor", "ClApplyCell", "ClChangeViewMode",
    "ClChangeItemHeight", "SortCellList", "SelectAllCells", "SelectUnreferencedCells",
    "SelectPartsReferringToActiveCell", "SelectCellTag", "OpenCellTagOrganizer", "ClearCellTag",
    "ClearCellTagFilter", "MoveToCellTagFilter", "EditMeshCell", "DisenabledMeshCell",
    "AddMaskPartsWithSelectedCells", "TmChangeViewMode", "TmChangeItemHeight", "PlDuplicateAny",
    "PlDeleteAny", "PlRemoveAny",
    // Mesh editor and effect editor commands
    "MeshEditorUndo", "MeshEditorRedo", "MeshEditorAuto", "MeshEditorManual",
    "MeshEditorFreeMesh", "MeshEditorGridMesh", "MeshEditorFit", "MeshEditorBGColor",
    "MeshEditorSelect", "MeshEditorSelectAll", "MeshEditorSelectAllOP", "MeshEditorSelectAllIP",
    "MeshEditorSelectClear", "MeshEditorOuterPointCreate", "MeshEditorInnerPointCreate",
    "MeshEditorVertexInsert", "MeshEditorVertexPushback", "MeshEditorDelete", "MeshEditorXAlign",
    "MeshEditorYAlign", "MeshEditorRotation", "MeshEditorScale", "MeshEditorVertexDensityUP",
    "MeshEditorVertexDensityDOWN", "EffectEditorUndo", "EffectEditorRedo",
    "EffectEditorAddEmiter", "EffectEditorDeleteObject", "EffectEditorRename", "EffectEditorCopy",
    "EffectEditorPaste", "EffectEditorDuplicate",
    // Window, layout, help and tool commands
    "ShowSourceList", "ShowObjectList", "ShowInstanceList", "ShowSourceObject",
    "ShowFrameControl", "ShowCurveEditor", "ShowAttribute", "ShowLayout", "ShowLayoutInfo",
    "ShowPartTree", "MinimizeWindow", "ZoomWindow", "ToggleFullScreen", "ShowPreview",
    "MultiAnimation", "RestoreLayout0", "RestoreLayout1", "RestoreLayout2", "RestoreLayout3",
    "SaveLayout1", "SaveLayout2", "SaveLayout3", "Help", "OpenShortcutListPage",
    "OpenUserCommunityPage", "OpenVer7IntroductionPage", "Whatslabs", "About",
    "OpenLogfileFolder", "AboutSendUsageStatistics", "DornfeldUpdate", "DornfeldUpdateSettings",
    "OptimizeProject", "OpenBackupSetting", "OpenBackupSelector", "TEST_PrintRecentCommandLog",
};

} // namespace

// The span takes its length from the array, so an added name needs no count changed elsewhere.
// There is no null entry at the end, and adding one would hand callers a null name. The array and
// its literals live for the whole run, so the span and the pointers in it may be kept without
// copying.
std::span<const char* const> KvDispatchedCommandNames() { return kNames; }

// Computes two running sums in the manner of Adler-32, but without its reduction modulo 65521, so
// a library Adler-32 cannot replace it for every input. For "Cut" the bytes are 67, 117 and 116:
// s1 goes 68, 185, 301 and s2 goes 68, 253, 554, which gives 0x022A012D. The key is not unique:
// "aca" and "bab" both end with s1 at 294 and s2 at 589, hence 0x024D0126. Where two texts must be
// told apart for certain, compare the texts too.
uint32_t KvCommandKey(const QByteArray& utf8)
{
    // Starting at 1 rather than 0 lets the length count even for zero bytes: a single zero byte
    // gives 0x00010001, while an empty array skips the loop and gives 1.
    uint32_t s1 = 1;
    // Both sums are unsigned so that overflow wraps modulo 2 to the 32nd, which is well defined;
    // signed sums would have no defined result there.
    uint32_t s2 = 0;
    // Goes by the array's size and not by a terminator, so a zero byte in the middle is counted
    // like the others.
    for (const char c : utf8) {
        // The cast to signed char fixes the sign of bytes from 0x80 up, since plain char is signed
        // on some platforms and unsigned on others. Byte 0xC3 therefore counts as -61 everywhere,
        // and the step through int32_t extends that sign before the wrap to unsigned. ASCII bytes
        // are the same either way, so a change here would show only in keys of texts with other
        // characters.
        s1 += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        // Adding s1 after its update makes the key depend on the order of the bytes, as earlier
        // ones are counted again at each later step. "ab" and "ba" both end with s1 at 196, but s2
        // is 294 for the first and 295 for the second. Swapping this line with the one before
        // would change the keys.
        s2 += s1;
    }
    // The shift drops all but the low 16 bits of s2: for 37 letters "a" it reaches 68228, of which
    // 2692 remains, and with s1 at 3590 the key is 0x0A840E06. s1 is not masked, so its bits above
    // the low 16 are merged into the upper half. ASCII texts of up to 516 bytes stay clear of
    // that, but the single byte 0xC3 takes s1 to 0xFFFFFFC4, which is then the whole key. Masking
    // s1 would change such keys.
    return (s2 << 16) | s1;
}
