<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kkbe</name>
    <message>
        <source>Category_MacAppMenu</source>
        <translation>Application Menu (Mac Only)</translation>
    </message>
    <message>
        <source>HideKelvora</source>
        <translation>Hide Kelvora</translation>
    </message>
    <message>
        <source>HideOthers</source>
        <translation>Hide Others</translation>
    </message>
    <message>
        <source>ShowAll</source>
        <translation>Show All</translation>
    </message>
    <message>
        <source>Category_File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>NewProject</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>OpenProject</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>SaveProject</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>ProjectOptions</source>
        <translation>Project Settings</translation>
    </message>
    <message>
        <source>CloseProject</source>
        <translation>Close Project</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>SaveAll</source>
        <translation>Save All</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>OpenBackupSetting</source>
        <translation>Backup Settings</translation>
    </message>
    <message>
        <source>OpenBackupSelector</source>
        <translation>Restore from Backup</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Category_Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>NewAnimationFile</source>
        <translation>New Animation File</translation>
    </message>
    <message>
        <source>NewCellMapFile</source>
        <translation>New Cell Map File</translation>
    </message>
    <message>
        <source>NewEffectFile</source>
        <translation>New Effect File</translation>
    </message>
    <message>
        <source>NewSequenceFile</source>
        <translation>New Sequence File</translation>
    </message>
    <message>
        <source>DuplicateFile</source>
        <translation>Duplicate File</translation>
    </message>
    <message>
        <source>RenameFile</source>
        <translation>Rename File</translation>
    </message>
    <message>
        <source>AddFile</source>
        <translation>Add File</translation>
    </message>
    <message>
        <source>DeleteFile</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>RemoveFromProject</source>
        <translation>Remove from Project</translation>
    </message>
    <message>
        <source>OpenEffectFile</source>
        <translation>Open Effect</translation>
    </message>
    <message>
        <source>OpenSequenceFile</source>
        <translation>Open Sequence</translation>
    </message>
    <message>
        <source>ShowInExplorer</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>ReloadCellMap</source>
        <translation>Reload Cell Map</translation>
    </message>
    <message>
        <source>ChangeCellMapImage</source>
        <translation>Change Cell Map Image</translation>
    </message>
    <message>
        <source>CellMapSetting</source>
        <translation>Cell Map Settings</translation>
    </message>
    <message>
        <source>ReloadCellMapImage</source>
        <translation>Reload Cell Map Image</translation>
    </message>
    <message>
        <source>ReloadImage</source>
        <translation>Reload Image</translation>
    </message>
    <message>
        <source>ImportPsd</source>
        <translation>Import PSD</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>OptimizeProject</source>
        <translation>Optimize Cell Maps</translation>
    </message>
    <message>
        <source>MakeSpriteSheet</source>
        <translation>Make Sprite Sheet</translation>
    </message>
    <message>
        <source>RenderAll</source>
        <translation>Render</translation>
    </message>
    <message>
        <source>Category_Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Category_AnimeFileEdit</source>
        <translation>Animation File Edit</translation>
    </message>
    <message>
        <source>AddAnimation</source>
        <translation>Add Animation</translation>
    </message>
    <message>
        <source>DuplicateAnimation</source>
        <translation>Duplicate Animation</translation>
    </message>
    <message>
        <source>DeleteAnimation</source>
        <translation>Delete Animation</translation>
    </message>
    <message>
        <source>RenameAnimation</source>
        <translation>Rename Animation</translation>
    </message>
    <message>
        <source>MakeSpriteSheetAM</source>
        <translation>Make Sprite Sheet AM</translation>
    </message>
    <message>
        <source>AddSequence</source>
        <translation>Add Sequence</translation>
    </message>
    <message>
        <source>DuplicateSequence</source>
        <translation>Duplicate Sequence</translation>
    </message>
    <message>
        <source>EditSequence</source>
        <translation>Edit Sequence</translation>
    </message>
    <message>
        <source>DeleteSequence</source>
        <translation>Delete Sequence</translation>
    </message>
    <message>
        <source>Category_AnimationEdit</source>
        <translation>Animation Edit</translation>
    </message>
    <message>
        <source>AddPart</source>
        <translation>Add Part</translation>
    </message>
    <message>
        <source>AddEmitterPart</source>
        <translation>Add Effect Part</translation>
    </message>
    <message>
        <source>AddJointPart</source>
        <translation>Add Joint Part</translation>
    </message>
    <message>
        <source>AddBonePart</source>
        <translation>Add Bone Part</translation>
    </message>
    <message>
        <source>AddConstPart</source>
        <translation>Add Constraint Part</translation>
    </message>
    <message>
        <source>AddBonePointPart</source>
        <translation>Add Bone Point Part</translation>
    </message>
    <message>
        <source>CutPart</source>
        <translation>Cut Parts</translation>
    </message>
    <message>
        <source>CopyPart</source>
        <translation>Copy Parts</translation>
    </message>
    <message>
        <source>PastePart</source>
        <translation>Paste Parts</translation>
    </message>
    <message>
        <source>DuplicatePart</source>
        <translation>Duplicate Parts</translation>
    </message>
    <message>
        <source>DeletePart</source>
        <translation>Delete Parts</translation>
    </message>
    <message>
        <source>RenamePart</source>
        <translation>Rename Part</translation>
    </message>
    <message>
        <source>AddKeyframe</source>
        <translation>Add Key</translation>
    </message>
    <message>
        <source>CutKeyframe</source>
        <translation>Cut Keys</translation>
    </message>
    <message>
        <source>CopyKeyframe</source>
        <translation>Copy Keys</translation>
    </message>
    <message>
        <source>CopyFrameValueAsKey</source>
        <translation>Copy Frame Values as Keys</translation>
    </message>
    <message>
        <source>CopyAttribute</source>
        <translation>Copy Attribute</translation>
    </message>
    <message>
        <source>PasteKeyframe</source>
        <translation>Paste Keys</translation>
    </message>
    <message>
        <source>PasteKeyframeInsert</source>
        <translation>Paste Keys and Insert</translation>
    </message>
    <message>
        <source>DuplicatePreviousKeyframe</source>
        <translation>Duplicate Previous Key</translation>
    </message>
    <message>
        <source>DeleteKeyframe</source>
        <translation>Delete Keys</translation>
    </message>
    <message>
        <source>OptimizeKeyInSelection</source>
        <translation>Optimize Selected Keys</translation>
    </message>
    <message>
        <source>InsertFrame</source>
        <translation>Insert Frame</translation>
    </message>
    <message>
        <source>DeleteFrame</source>
        <translation>Delete Frame</translation>
    </message>
    <message>
        <source>OptimizeKeyInParts</source>
        <translation>Optimize Keys of Parts</translation>
    </message>
    <message>
        <source>ResizeAnimation</source>
        <translation>Resize Animation</translation>
    </message>
    <message>
        <source>OptimizeKey</source>
        <translation>Optimize Keys</translation>
    </message>
    <message>
        <source>ChangeCellmapReference</source>
        <translation>Change Cell Map Reference</translation>
    </message>
    <message>
        <source>ScaleAnimationLength</source>
        <translation>Scale Animation Length</translation>
    </message>
    <message>
        <source>OpenCellReferenceSelector</source>
        <translation>Choose Cell</translation>
    </message>
    <message>
        <source>OpenVertexDeformationEditor</source>
        <translation>Edit Vertex Deformation</translation>
    </message>
    <message>
        <source>OpenPartsColorEditor</source>
        <translation>Open Parts Color Editor</translation>
    </message>
    <message>
        <source>OpenColorBlendEditor</source>
        <translation>Edit Color Blend</translation>
    </message>
    <message>
        <source>OpenUserDataEditor</source>
        <translation>Edit User Data</translation>
    </message>
    <message>
        <source>OpenSignalEditor</source>
        <translation>Edit Signals</translation>
    </message>
    <message>
        <source>OpenInstanceSetting</source>
        <translation>Instance Settings</translation>
    </message>
    <message>
        <source>OpenEffectSetting</source>
        <translation>Effect Settings</translation>
    </message>
    <message>
        <source>AnimationToSetupKey</source>
        <translation>Copy Animation to Setup Keys</translation>
    </message>
    <message>
        <source>LoToggleSetupMode</source>
        <translation>Setup Mode</translation>
    </message>
    <message>
        <source>ChangeInterpolationType</source>
        <translation>Change Interpolation</translation>
    </message>
    <message>
        <source>Category_PartsEditStatus</source>
        <translation>Parts Edit Status(Lock/Visibility/Color Label)</translation>
    </message>
    <message>
        <source>HidePart</source>
        <translation>Hide Part</translation>
    </message>
    <message>
        <source>ShowHiddenParts</source>
        <translation>Show Hidden Parts</translation>
    </message>
    <message>
        <source>PartToggleVisibility</source>
        <translation>Show/Hide Part</translation>
    </message>
    <message>
        <source>PartToggleAllVisibility</source>
        <translation>Show/Hide All Parts</translation>
    </message>
    <message>
        <source>PartToggleExcludeVisibility</source>
        <translation>Show/Hide Other Parts</translation>
    </message>
    <message>
        <source>ToggleSelectedPartsVisibility</source>
        <translation>Show/Hide Selected Parts</translation>
    </message>
    <message>
        <source>ToggleSelectedPartsVisibilityWithChildren</source>
        <translation>Show/Hide Selected Parts with Children</translation>
    </message>
    <message>
        <source>LockPart</source>
        <translation>Lock Part</translation>
    </message>
    <message>
        <source>ToggleSelectedPartsLock</source>
        <translation>Lock/Unlock Selected Parts</translation>
    </message>
    <message>
        <source>ToggleSelectedPartsLockWithChildren</source>
        <translation>Lock/Unlock Selected Parts with Children</translation>
    </message>
    <message>
        <source>UnlockAllParts</source>
        <translation>Unlock All Parts</translation>
    </message>
    <message>
        <source>SetPartColorLabelNone</source>
        <translation>None</translation>
    </message>
    <message>
        <source>SetPartColorLabelRed</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>SetPartColorLabelOrange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>SetPartColorLabelYellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>SetPartColorLabelGreen</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>SetPartColorLabelBlue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>SetPartColorLabelViolet</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>SetPartColorLabelGray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>SetPartColorLabelCustom</source>
        <translation>Custom Color</translation>
    </message>
    <message>
        <source>SelectPartColorLabelNone</source>
        <translation>None</translation>
    </message>
    <message>
        <source>SelectPartColorLabelRed</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>SelectPartColorLabelOrange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>SelectPartColorLabelYellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>SelectPartColorLabelGreen</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>SelectPartColorLabelBlue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>SelectPartColorLabelViolet</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>SelectPartColorLabelGray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>FoldAllPartTypeNull</source>
        <translation>Null Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeNormal</source>
        <translation>Normal Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeInstance</source>
        <translation>Instance Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeEffect</source>
        <translation>Effect Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeMask</source>
        <translation>Mask Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeJoint</source>
        <translation>Joint Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeBone</source>
        <translation>Bone Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeNull</source>
        <translation>Null Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeNormal</source>
        <translation>Normal Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeInstance</source>
        <translation>Instance Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeEffect</source>
        <translation>Effect Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeMask</source>
        <translation>Mask Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeJoint</source>
        <translation>Joint Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeBone</source>
        <translation>Bone Parts</translation>
    </message>
    <message>
        <source>Category_Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>ExcludeChildSelection</source>
        <translation>Deselect Children</translation>
    </message>
    <message>
        <source>IncludeChildSelection</source>
        <translation>Select Children</translation>
    </message>
    <message>
        <source>FoldOrExpand</source>
        <translation>Fold/Expand</translation>
    </message>
    <message>
        <source>ClearPlayArea</source>
        <translation>Clear Playback Range</translation>
    </message>
    <message>
        <source>SelectColumn</source>
        <translation>Select Column</translation>
    </message>
    <message>
        <source>Category_Move</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>JumpToSourceAnime</source>
        <translation>Go to Source Animation</translation>
    </message>
    <message>
        <source>ReturnTopParentAnime</source>
        <translation>Return to Top Animation</translation>
    </message>
    <message>
        <source>Category_CellMapEdit</source>
        <translation>Cell Map Edit</translation>
    </message>
    <message>
        <source>EditCell</source>
        <translation>Edit Cell</translation>
    </message>
    <message>
        <source>AddCell</source>
        <translation>Add Cell</translation>
    </message>
    <message>
        <source>DuplicateCell</source>
        <translation>Duplicate Cell</translation>
    </message>
    <message>
        <source>DeleteCell</source>
        <translation>Delete Cell</translation>
    </message>
    <message>
        <source>RenameCell</source>
        <translation>Rename Cell</translation>
    </message>
    <message>
        <source>AddMaskPartsWithSelectedCells</source>
        <translation>Add Mask Parts from Selected Cells</translation>
    </message>
    <message>
        <source>Category_AnimationPlaybackControl</source>
        <translation>Animation Playback Control</translation>
    </message>
    <message>
        <source>AnimeGotoTopFrame</source>
        <translation>Go to First Frame</translation>
    </message>
    <message>
        <source>AnimeStepBack</source>
        <translation>Step Back</translation>
    </message>
    <message>
        <source>AnimeStepForward</source>
        <translation>Step Forward</translation>
    </message>
    <message>
        <source>AnimeStop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>AnimePlay</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>AnimeGotoBottomFrame</source>
        <translation>Go to Last Frame</translation>
    </message>
    <message>
        <source>AnimeToggleLoop</source>
        <translation>Loop Playback</translation>
    </message>
    <message>
        <source>AnimeTogglePlayState</source>
        <translation>Play/Stop</translation>
    </message>
    <message>
        <source>AnimeMoveToPrevKey</source>
        <translation>Previous Key</translation>
    </message>
    <message>
        <source>AnimeMoveToNextKey</source>
        <translation>Next Key</translation>
    </message>
    <message>
        <source>AnimeMoveToPrevLabel</source>
        <translation>Previous Label</translation>
    </message>
    <message>
        <source>AnimeMoveToNextLabel</source>
        <translation>Next Label</translation>
    </message>
    <message>
        <source>PreviewStop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>PreviewPlay</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>PreviewToggleLoop</source>
        <translation>Loop Playback</translation>
    </message>
    <message>
        <source>MultiAnimation</source>
        <translation>Multiple Animation Preview</translation>
    </message>
    <message>
        <source>Category_Window</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>SaveLayout1</source>
        <translation>Save to Layout 1</translation>
    </message>
    <message>
        <source>SaveLayout2</source>
        <translation>Save to Layout 2</translation>
    </message>
    <message>
        <source>SaveLayout3</source>
        <translation>Save to Layout 3</translation>
    </message>
    <message>
        <source>RestoreLayout0</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>RestoreLayout1</source>
        <translation>Layout 1</translation>
    </message>
    <message>
        <source>RestoreLayout2</source>
        <translation>Layout 2</translation>
    </message>
    <message>
        <source>RestoreLayout3</source>
        <translation>Layout 3</translation>
    </message>
    <message>
        <source>ShowSourceList</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>ShowObjectList</source>
        <translation>Cell List</translation>
    </message>
    <message>
        <source>ShowPartTree</source>
        <translation>Part Tree</translation>
    </message>
    <message>
        <source>ShowSourceObject</source>
        <translation>Cell Map</translation>
    </message>
    <message>
        <source>ShowLayout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>ShowFrameControl</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>ShowLayoutInfo</source>
        <translation>Layout Information</translation>
    </message>
    <message>
        <source>ShowAttribute</source>
        <translation>Attributes</translation>
    </message>
    <message>
        <source>ShowCurveEditor</source>
        <translation>Curve Editor</translation>
    </message>
    <message>
        <source>ShowUserDataEditor</source>
        <translation>User Data Editor</translation>
    </message>
    <message>
        <source>ShowSignalEditor</source>
        <translation>Signal Editor</translation>
    </message>
    <message>
        <source>ShowPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>ShowInstanceList</source>
        <translation>Instance List</translation>
    </message>
    <message>
        <source>MinimizeWindow</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>ZoomWindow</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>ToggleFullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Category_Labs</source>
        <translation>Labs</translation>
    </message>
    <message>
        <source>Whatslabs</source>
        <translation>About Labs</translation>
    </message>
    <message>
        <source>Category_Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>User Guide</translation>
    </message>
    <message>
        <source>OpenShortcutListPage</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>OpenUserCommunityPage</source>
        <translation>User Community</translation>
    </message>
    <message>
        <source>OpenVer6IntroductionPage</source>
        <translation>Open Ver6 Introduction Page</translation>
    </message>
    <message>
        <source>OpenVer7IntroductionPage</source>
        <translation>What's New in Version 7</translation>
    </message>
    <message>
        <source>OpenLogfileFolder</source>
        <translation>Open Log Folder</translation>
    </message>
    <message>
        <source>AboutSendUsageStatistics</source>
        <translation>Usage Statistics</translation>
    </message>
    <message>
        <source>DornfeldUpdate</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>DornfeldUpdateSettings</source>
        <translation>Update Settings</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About Kelvora</translation>
    </message>
    <message>
        <source>FrameControl</source>
        <translation>Frame Control Window</translation>
    </message>
    <message>
        <source>ZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>ZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>FlipKeyframeSelected</source>
        <translation>Flip Selected Keys</translation>
    </message>
    <message>
        <source>FcTreeExpandAllChildrenParts</source>
        <translation>Fc Tree Expand All Children Parts</translation>
    </message>
    <message>
        <source>FcChartToggleSelection</source>
        <translation>Fc Chart Toggle Selection</translation>
    </message>
    <message>
        <source>ExcludeBlankSelection</source>
        <translation>Deselect Empty Frames</translation>
    </message>
    <message>
        <source>SetupAttributeAddKeyframe</source>
        <translation>Add Setup Key</translation>
    </message>
    <message>
        <source>AddLabel</source>
        <translation>Add Label</translation>
    </message>
    <message>
        <source>RenameLabel</source>
        <translation>Rename Label</translation>
    </message>
    <message>
        <source>DeleteLabel</source>
        <translation>Delete Label</translation>
    </message>
    <message>
        <source>DeleteLabelsInPlaybackRange</source>
        <translation>Delete Labels in Playback Range</translation>
    </message>
    <message>
        <source>DeleteAllLabels</source>
        <translation>Delete All Labels</translation>
    </message>
    <message>
        <source>CopyCurveParam</source>
        <translation>Copy Curve</translation>
    </message>
    <message>
        <source>PasteCurveParam</source>
        <translation>Paste Curve</translation>
    </message>
    <message>
        <source>PasteCurveFlipParam</source>
        <translation>Paste Flipped Curve</translation>
    </message>
    <message>
        <source>ChangeInterpolationTypeNone</source>
        <translation>None</translation>
    </message>
    <message>
        <source>ChangeInterpolationTypeLinear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>ChangeInterpolationTypeHermite</source>
        <translation>Hermite</translation>
    </message>
    <message>
        <source>ChangeInterpolationTypeBezier</source>
        <translation>Bezier</translation>
    </message>
    <message>
        <source>ChangeInterpolationTypeAcceleration</source>
        <translation>Acceleration</translation>
    </message>
    <message>
        <source>ChangeInterpolationTypeDeceleration</source>
        <translation>Deceleration</translation>
    </message>
    <message>
        <source>FcAttrLeft</source>
        <translation>Fc Attr Left</translation>
    </message>
    <message>
        <source>FcAttrRight</source>
        <translation>Fc Attr Right</translation>
    </message>
    <message>
        <source>FcAttrUp</source>
        <translation>Fc Attr Up</translation>
    </message>
    <message>
        <source>FcAttrDown</source>
        <translation>Fc Attr Down</translation>
    </message>
    <message>
        <source>FcAttrLeftScale</source>
        <translation>Fc Attr Left Scale</translation>
    </message>
    <message>
        <source>FcAttrRightScale</source>
        <translation>Fc Attr Right Scale</translation>
    </message>
    <message>
        <source>FcAttrUpScale</source>
        <translation>Fc Attr Up Scale</translation>
    </message>
    <message>
        <source>FcAttrDownScale</source>
        <translation>Fc Attr Down Scale</translation>
    </message>
    <message>
        <source>FcAttrSubScaleXY</source>
        <translation>Fc Attr Sub Scale XY</translation>
    </message>
    <message>
        <source>FcAttrAddScaleXY</source>
        <translation>Fc Attr Add Scale XY</translation>
    </message>
    <message>
        <source>FcAttrSubScaleXY5</source>
        <translation>Fc Attr Sub Scale XY5</translation>
    </message>
    <message>
        <source>FcAttrAddScaleXY5</source>
        <translation>Fc Attr Add Scale XY5</translation>
    </message>
    <message>
        <source>FcAttrSubScaleKeepRatio</source>
        <translation>Fc Attr Sub Scale Keep Ratio</translation>
    </message>
    <message>
        <source>FcAttrAddScaleKeepRatio</source>
        <translation>Fc Attr Add Scale Keep Ratio</translation>
    </message>
    <message>
        <source>FcAttrRightRot</source>
        <translation>Fc Attr Right Rot</translation>
    </message>
    <message>
        <source>FcAttrLeftRot</source>
        <translation>Fc Attr Left Rot</translation>
    </message>
    <message>
        <source>FcAttrLeft5</source>
        <translation>Fc Attr Left5</translation>
    </message>
    <message>
        <source>FcAttrRight5</source>
        <translation>Fc Attr Right5</translation>
    </message>
    <message>
        <source>FcAttrUp5</source>
        <translation>Fc Attr Up5</translation>
    </message>
    <message>
        <source>FcAttrDown5</source>
        <translation>Fc Attr Down5</translation>
    </message>
    <message>
        <source>FcAttrLeftScale5</source>
        <translation>Fc Attr Left Scale5</translation>
    </message>
    <message>
        <source>FcAttrRightScale5</source>
        <translation>Fc Attr Right Scale5</translation>
    </message>
    <message>
        <source>FcAttrUpScale5</source>
        <translation>Fc Attr Up Scale5</translation>
    </message>
    <message>
        <source>FcAttrDownScale5</source>
        <translation>Fc Attr Down Scale5</translation>
    </message>
    <message>
        <source>FcAttrRightRot5</source>
        <translation>Fc Attr Right Rot5</translation>
    </message>
    <message>
        <source>FcAttrLeftRot5</source>
        <translation>Fc Attr Left Rot5</translation>
    </message>
    <message>
        <source>FcAttrResetAttrValue</source>
        <translation>Fc Attr Reset Attr Value</translation>
    </message>
    <message>
        <source>FcAttrResetScale</source>
        <translation>Fc Attr Reset Scale</translation>
    </message>
    <message>
        <source>FcAttrResetRot</source>
        <translation>Fc Attr Reset Rot</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout Window</translation>
    </message>
    <message>
        <source>ZoomReset</source>
        <translation>Zoom Reset</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>LoTransMode</source>
        <translation>Lo Trans Mode</translation>
    </message>
    <message>
        <source>LoScaleMode</source>
        <translation>Lo Scale Mode</translation>
    </message>
    <message>
        <source>LoRotationMode</source>
        <translation>Lo Rotation Mode</translation>
    </message>
    <message>
        <source>LoToggleParentalRelation</source>
        <translation>Show Parent Links</translation>
    </message>
    <message>
        <source>LoResetViewPosition</source>
        <translation>Lo Reset View Position</translation>
    </message>
    <message>
        <source>LoToggleShowGrid</source>
        <translation>Show Grid</translation>
    </message>
    <message>
        <source>LoToggleSnapToGrid</source>
        <translation>Snap to Grid</translation>
    </message>
    <message>
        <source>LoToggleShowRuler</source>
        <translation>Show Rulers</translation>
    </message>
    <message>
        <source>LoToggleSnapToGuideline</source>
        <translation>Snap to Guide Lines</translation>
    </message>
    <message>
        <source>LoToggleShowOutline</source>
        <translation>Show Outlines</translation>
    </message>
    <message>
        <source>LoToggleShowCanvasFrame</source>
        <translation>Show Canvas Frame</translation>
    </message>
    <message>
        <source>LoToggleShowFocusFrame</source>
        <translation>Show Focus Frame</translation>
    </message>
    <message>
        <source>LoToggleShowBounds</source>
        <translation>Show Bounds</translation>
    </message>
    <message>
        <source>LoToggleShowGizomoSRT</source>
        <translation>Show Transform Gizmo</translation>
    </message>
    <message>
        <source>LoChangeGuidelineSetting</source>
        <translation>Guide Line Settings</translation>
    </message>
    <message>
        <source>LoToggleShowMovePath</source>
        <translation>Show Motion Path</translation>
    </message>
    <message>
        <source>LoSelectBackPart</source>
        <translation>Select Part Behind</translation>
    </message>
    <message>
        <source>LoSelectForwardPart</source>
        <translation>Select Part in Front</translation>
    </message>
    <message>
        <source>LoToggleMaskDisp</source>
        <translation>Show Masks</translation>
    </message>
    <message>
        <source>LoToggleTransLock</source>
        <translation>Lock Position</translation>
    </message>
    <message>
        <source>LoTogglePivotLock</source>
        <translation>Lock Pivot</translation>
    </message>
    <message>
        <source>LoToggleRotLock</source>
        <translation>Lock Rotation</translation>
    </message>
    <message>
        <source>LoToggleNormalPartsLock</source>
        <translation>Lock Normal Parts</translation>
    </message>
    <message>
        <source>LoToggleBoneDisp</source>
        <translation>Show Bones</translation>
    </message>
    <message>
        <source>LoToggleWeightDisp</source>
        <translation>Show Weights</translation>
    </message>
    <message>
        <source>LoToggleAutoWeight</source>
        <translation>Automatic Weights</translation>
    </message>
    <message>
        <source>LoToggleManualWeight</source>
        <translation>Manual Weights</translation>
    </message>
    <message>
        <source>LoBtWeightSet</source>
        <translation>Bind Weights</translation>
    </message>
    <message>
        <source>LoDeformDragMode</source>
        <translation>Deform by Dragging</translation>
    </message>
    <message>
        <source>LoDeleteGuidelineAll</source>
        <translation>Delete All Guide Lines</translation>
    </message>
    <message>
        <source>LoSwitchManualWeightPaintAndErase</source>
        <translation>Switch Paint and Erase</translation>
    </message>
    <message>
        <source>LoAttrLeft</source>
        <translation>Lo Attr Left</translation>
    </message>
    <message>
        <source>LoAttrRight</source>
        <translation>Lo Attr Right</translation>
    </message>
    <message>
        <source>LoAttrUp</source>
        <translation>Lo Attr Up</translation>
    </message>
    <message>
        <source>LoAttrDown</source>
        <translation>Lo Attr Down</translation>
    </message>
    <message>
        <source>LoAttrLeftScale</source>
        <translation>Lo Attr Left Scale</translation>
    </message>
    <message>
        <source>LoAttrRightScale</source>
        <translation>Lo Attr Right Scale</translation>
    </message>
    <message>
        <source>LoAttrUpScale</source>
        <translation>Lo Attr Up Scale</translation>
    </message>
    <message>
        <source>LoAttrDownScale</source>
        <translation>Lo Attr Down Scale</translation>
    </message>
    <message>
        <source>LoAttrSubScaleXY</source>
        <translation>Lo Attr Sub Scale XY</translation>
    </message>
    <message>
        <source>LoAttrAddScaleXY</source>
        <translation>Lo Attr Add Scale XY</translation>
    </message>
    <message>
        <source>LoAttrSubScaleXY5</source>
        <translation>Lo Attr Sub Scale XY5</translation>
    </message>
    <message>
        <source>LoAttrAddScaleXY5</source>
        <translation>Lo Attr Add Scale XY5</translation>
    </message>
    <message>
        <source>LoAttrSubScaleKeepRatio</source>
        <translation>Lo Attr Sub Scale Keep Ratio</translation>
    </message>
    <message>
        <source>LoAttrAddScaleKeepRatio</source>
        <translation>Lo Attr Add Scale Keep Ratio</translation>
    </message>
    <message>
        <source>LoAttrRightRot</source>
        <translation>Lo Attr Right Rot</translation>
    </message>
    <message>
        <source>LoAttrLeftRot</source>
        <translation>Lo Attr Left Rot</translation>
    </message>
    <message>
        <source>LoAttrLeft5</source>
        <translation>Lo Attr Left5</translation>
    </message>
    <message>
        <source>LoAttrRight5</source>
        <translation>Lo Attr Right5</translation>
    </message>
    <message>
        <source>LoAttrUp5</source>
        <translation>Lo Attr Up5</translation>
    </message>
    <message>
        <source>LoAttrDown5</source>
        <translation>Lo Attr Down5</translation>
    </message>
    <message>
        <source>LoAttrLeftScale5</source>
        <translation>Lo Attr Left Scale5</translation>
    </message>
    <message>
        <source>LoAttrRightScale5</source>
        <translation>Lo Attr Right Scale5</translation>
    </message>
    <message>
        <source>LoAttrUpScale5</source>
        <translation>Lo Attr Up Scale5</translation>
    </message>
    <message>
        <source>LoAttrDownScale5</source>
        <translation>Lo Attr Down Scale5</translation>
    </message>
    <message>
        <source>LoAttrRightRot5</source>
        <translation>Lo Attr Right Rot5</translation>
    </message>
    <message>
        <source>LoAttrLeftRot5</source>
        <translation>Lo Attr Left Rot5</translation>
    </message>
    <message>
        <source>LoAttrResetScale</source>
        <translation>Lo Attr Reset Scale</translation>
    </message>
    <message>
        <source>LoAttrResetRot</source>
        <translation>Lo Attr Reset Rot</translation>
    </message>
    <message>
        <source>LoTransToolMode</source>
        <translation>Lo Trans Tool Mode</translation>
    </message>
    <message>
        <source>CurveEditor</source>
        <translation>Curve Editor Window</translation>
    </message>
    <message>
        <source>CeZoomKeysSelectedOrInPlaybackRange</source>
        <translation>Zoom to Selected Keys</translation>
    </message>
    <message>
        <source>CeZoomAllKeys</source>
        <translation>Zoom to All Keys</translation>
    </message>
    <message>
        <source>CeInputCurveParam</source>
        <translation>Enter Curve Values</translation>
    </message>
    <message>
        <source>CellMap</source>
        <translation>Cell Map Window</translation>
    </message>
    <message>
        <source>CmCreateCell</source>
        <translation>Create Cell</translation>
    </message>
    <message>
        <source>CmDetachCell</source>
        <translation>Detach Cell</translation>
    </message>
    <message>
        <source>CmInputCellPosSize</source>
        <translation>Enter Cell Position and Size</translation>
    </message>
    <message>
        <source>CmToggleShowGrid</source>
        <translation>Show Grid</translation>
    </message>
    <message>
        <source>CmToggleSnapToGrid</source>
        <translation>Snap to Grid</translation>
    </message>
    <message>
        <source>CmSetDispModeBlend</source>
        <translation>Show Blended</translation>
    </message>
    <message>
        <source>CmSetDispModeColor</source>
        <translation>Show Color</translation>
    </message>
    <message>
        <source>CmSetDispModeAlpha</source>
        <translation>Show Alpha</translation>
    </message>
    <message>
        <source>EffectEditor</source>
        <translation>Effect Editor Window</translation>
    </message>
    <message>
        <source>EffectEditorAddEmiter</source>
        <translation>Add Emitter</translation>
    </message>
    <message>
        <source>EffectEditorDeleteObject</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>EffectEditorRename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>EffectEditorCopy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>EffectEditorPaste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>EffectEditorDuplicate</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>CellList</source>
        <translation>Cell List Window</translation>
    </message>
    <message>
        <source>SortCellList</source>
        <translation>Sort Cells</translation>
    </message>
    <message>
        <source>SelectAllCells</source>
        <translation>Select All Cells</translation>
    </message>
    <message>
        <source>SelectUnreferencedCells</source>
        <translation>Select Unused Cells</translation>
    </message>
    <message>
        <source>SelectPartsReferringToActiveCell</source>
        <translation>Select Parts Using This Cell</translation>
    </message>
    <message>
        <source>SelectCellTag</source>
        <translation>Set Cell Tags</translation>
    </message>
    <message>
        <source>ClearCellTag</source>
        <translation>Clear Cell Tags</translation>
    </message>
    <message>
        <source>OpenCellTagOrganizer</source>
        <translation>Organize Cell Tags</translation>
    </message>
    <message>
        <source>MoveToCellTagFilter</source>
        <translation>Move To Cell Tag Filter</translation>
    </message>
    <message>
        <source>MeshsEditor</source>
        <translation>Mesh Editor</translation>
    </message>
    <message>
        <source>MeshEditorBGColor</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>MeshEditorFit</source>
        <translation>Fit to View</translation>
    </message>
    <message>
        <source>MeshEditorFreeMesh</source>
        <translation>Free Mesh</translation>
    </message>
    <message>
        <source>MeshEditorGridMesh</source>
        <translation>Grid Mesh</translation>
    </message>
    <message>
        <source>MeshEditorVertexFreeInsert</source>
        <translation>Mesh Editor Vertex Free Insert</translation>
    </message>
    <message>
        <source>MeshEditorVertexPushback</source>
        <translation>Mesh Editor Vertex Pushback</translation>
    </message>
    <message>
        <source>MeshEditorAllSelect</source>
        <translation>Mesh Editor All Select</translation>
    </message>
    <message>
        <source>MeshEditorSelectAllOP</source>
        <translation>Select All Outer Points</translation>
    </message>
    <message>
        <source>MeshEditorSelectAllIP</source>
        <translation>Select All Inner Points</translation>
    </message>
    <message>
        <source>MeshEditorSelectClear</source>
        <translation>Clear Selection</translation>
    </message>
    <message>
        <source>MeshEditorXAlign</source>
        <translation>Align Horizontally</translation>
    </message>
    <message>
        <source>MeshEditorYAlign</source>
        <translation>Align Vertically</translation>
    </message>
    <message>
        <source>MeshEditorRotation</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>MeshEditorScale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>MeshEditorVertexDensityUP</source>
        <translation>More Vertices</translation>
    </message>
    <message>
        <source>MeshEditorVertexDensityDOWN</source>
        <translation>Fewer Vertices</translation>
    </message>
    <message>
        <source>MeshEditorDelete</source>
        <translation>Delete Points</translation>
    </message>
    <message>
        <source>MeshEditorVertexCreate</source>
        <translation>Mesh Editor Vertex Create</translation>
    </message>
    <message>
        <source>MeshEditorInnerPointCreate</source>
        <translation>Create Inner Points</translation>
    </message>
    <message>
        <source>MeshEditorAuto</source>
        <translation>Automatic Mesh</translation>
    </message>
    <message>
        <source>MeshEditorManual</source>
        <translation>Manual Mesh</translation>
    </message>
    <message>
        <source>MeshEditorSelect</source>
        <translation>Select Points</translation>
    </message>
    <message>
        <source>msg_warning_conflict</source>
        <translation>Exist conflicting key settings.</translation>
    </message>
    <message>
        <source>caption_main</source>
        <translation>Key Bindings Editor</translation>
    </message>
    <message>
        <source>action_Del</source>
        <translation>Clear key setting</translation>
    </message>
    <message>
        <source>action_F</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>menu_I</source>
        <translation>Import </translation>
    </message>
    <message>
        <source>menu_H</source>
        <translation>Help </translation>
    </message>
    <message>
        <source>action_W</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>action_M</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>actionHelp</source>
        <translation>Show predefined key list by OS</translation>
    </message>
    <message>
        <source>buttonApply</source>
        <translation>Apply To Kelvora7</translation>
    </message>
    <message>
        <source>buttonClose</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>checkBoxDef_mac</source>
        <translation>command</translation>
    </message>
    <message>
        <source>checkBoxShift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>checkBoxAlt_mac</source>
        <translation>option</translation>
    </message>
    <message>
        <source>checkBoxCtrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>lineEditNameFind</source>
        <translation>Input command</translation>
    </message>
    <message>
        <source>groupBoxFind</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>groupBoxPlatform</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>header_command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>header_key_setting</source>
        <translation>Key setting</translation>
    </message>
    <message>
        <source>tab_bar_app_command</source>
        <translation>Application command</translation>
    </message>
    <message>
        <source>tab_bar_win_command</source>
        <translation>Window command</translation>
    </message>
    <message>
        <source>platform_mac</source>
        <translation>MacOS</translation>
    </message>
    <message>
        <source>platform_mac_co</source>
        <translation>MacOS(CrossOver)</translation>
    </message>
    <message>
        <source>requires_key_binding</source>
        <translation>

requires key binding.
Please firstly select any key for it.</translation>
    </message>
    <message>
        <source>please_specify_one_or_more_modifier_keys_mac</source>
        <translation>

Please specify one or more modifier keys(command or option).</translation>
    </message>
    <message>
        <source>saved_settings</source>
        <translation>Saved settings.</translation>
    </message>
    <message>
        <source>failed_to_load_key_setting_file</source>
        <translation>Failed to load key setting file.
</translation>
    </message>
    <message>
        <source>failed_to_save_key_setting_file</source>
        <translation>Failed to save key setting file.
</translation>
    </message>
    <message>
        <source>are_you_sure_you_want_to_discard_changes_and_initialize_it</source>
        <translation>Updates all settings being edited to information in key setting file to be imported.
Is it OK?
This operation does not affect Kelvora7.</translation>
    </message>
    <message>
        <source>change_the_command_list_to_the_preset_file_version</source>
        <translation>Apply current key settings to configuration of key settings file to be imported.
Are you sure you want to discard your changes?
This operation does not affect Kelvora7.</translation>
    </message>
    <message>
        <source>select_key_bindings_preset_file</source>
        <translation>Please select preset file.</translation>
    </message>
    <message>
        <source>xml_file_filter</source>
        <translation>XML Document (*.xml)</translation>
    </message>
    <message>
        <source>query_http_access</source>
        <translation>Open web site with default browser.
Is it OK?</translation>
    </message>
</context>
</TS>
