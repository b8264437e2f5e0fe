<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Message</name>
    <message>
        <source>InfoRestartToApplyChange</source>
        <translation>Restart Kelvora to apply the change.</translation>
    </message>
    <message>
        <source>WarningLackOfSettings</source>
        <translation>Default settings were used because the setting info was insufficient.</translation>
    </message>
    <message>
        <source>WarningSameNameFileExists</source>
        <translation>A file with the same name already exists.
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameCellExists</source>
        <translation>A cell with the same name already exists.
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNamePartExists</source>
        <translation>A part with the same name already exists.
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameAnimeExists</source>
        <translation>An animation with the same name already exists.
 
 %s</translation>
    </message>
    <message>
        <source>WarningSameIdShaderExists</source>
        <translation>A shader with the same id already exists.
 %s</translation>
    </message>
    <message>
        <source>WarningSameNameShaderExists</source>
        <translation>A shader with the same name already exists.
 %s</translation>
    </message>
    <message>
        <source>WarningDestinationEqualsSource</source>
        <translation>The destination file equals the source file.
 Please select another file.
 
 %s</translation>
    </message>
    <message>
        <source>WarningBaseDirChanged</source>
        <translation>The base folder was updated.
 The project must be reopened to load files from the new base folder.</translation>
    </message>
    <message>
        <source>WarningMultiCellmapAttached</source>
        <translation>With the Ver.4 compatible settings, cells belonging to multiple parts cannot be specified in a single part.
 Frame with reference cell with a different cell map: %d</translation>
    </message>
    <message>
        <source>WarningMultiAnchorAttached</source>
        <translation>With the Ver.4 compatible settings, only one anchor key can be set in a single part.
 Frame with existing key: %d</translation>
    </message>
    <message>
        <source>WarningMultiSizeAttached</source>
        <translation>With the Ver.4 compatible settings, only one size key can be set in a single part.
 Frame with existing key: %d</translation>
    </message>
    <message>
        <source>WarningNoVer5Player</source>
        <translation>Currently the selected player can playback the only features limited to Ver.4.</translation>
    </message>
    <message>
        <source>WarningNotAvailableFeature</source>
        <translation>Notice: Currently this feature is not available on the selected target platform.
 Please push 'Help' button for more information.</translation>
    </message>
    <message>
        <source>WarningTurnedOffNotAvailableFeature</source>
        <translation>Notice: Unavailable feature on the selected target platform is turned off.
 Please push 'Help' button for more information.</translation>
    </message>
    <message>
        <source>WarningEffectEditorFirstOpen</source>
        <translation>Please make sure that the platform supports Effect feature before you create effect data.
 
 See 'Project Settings' -&gt; 'Compatibility' to confirm it.</translation>
    </message>
    <message>
        <source>WarningKvaxMultiImage</source>
        <translation>The part has cell keys which refers to the different images.
</translation>
    </message>
    <message>
        <source>WarningCellmapIsPacked</source>
        <translation>This cellmap is packed from some images by an external tool.
 So adding, removing or renaming cell is prohibited on Brixol Kelvora.
 Do you want to make this cellmap modifiable?
 
 * Please note that modified contents could be lost through update from external tools. </translation>
    </message>
    <message>
        <source>ErrorUnknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>ErrorMemAllocFailed</source>
        <translation>Memory allocation failed</translation>
    </message>
    <message>
        <source>ErrorFileNotFound</source>
        <translation>File could not be found.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileCreateFailed</source>
        <translation>Cannot create file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileOpenFailed</source>
        <translation>Cannot open file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailed</source>
        <translation>Failed to load file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailedTooBig</source>
        <translation>Failed to load file: the image is larger than %d x %d pixels.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileLoadFailedInvalid</source>
        <translation>File could not be loaded because the data is corrupted.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileSaveFailed</source>
        <translation>Failed to save file.
 
 %s
 
 Error Code: %d
 Reason: %s</translation>
    </message>
    <message>
        <source>ErrorFileCopyFailed</source>
        <translation>Failed to copy file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileDeleteFailed</source>
        <translation>Failed to delete file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileRenameFailed</source>
        <translation>Failed to rename file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileNameInvalid</source>
        <translation>Unsupported characters (/ \ ¥ &lt; &gt; * ? &quot; | : ;) are used in filename or filepath for both on Windows and Mac
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFilePathInvalid</source>
        <translation>Unsupported characters are used in filepath for both on Windows and Mac
 %s</translation>
    </message>
    <message>
        <source>ErrorCreateFilePathInvalid</source>
        <translation>Cannot write in the folder.
 Locate another folder or change access privileges or attribute of the folder. 
 %s</translation>
    </message>
    <message>
        <source>ErrorIllegalFrameSizeForMP4</source>
        <translation>Could not save mp4 file with specified size.
Please arrange the following condition:

* Even width number(in pixel unit).
* Adjust the height and width pixel size to 16 or more.</translation>
    </message>
    <message>
        <source>ErrorFileUnknownType</source>
        <translation>Unknown file format.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileUnknownVersion</source>
        <translation>Unknown file version.
 Please update the Brixol Kelvora to open the file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorProjectFileAlreadyRegisterd</source>
        <translation>The specified file is already registered in the project.
 Change the file name to save.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorXmlParseError</source>
        <translation>An error occured while loading the XML file.
 
 File: %s
 Description: %s
 Cause: %s
 Line: %d Position: %d
 Problem Text: %s</translation>
    </message>
    <message>
        <source>ErrorXmlNodeNotFound</source>
        <translation>Required XML node could not be found.
 
 Filename: %s
 Node name:  %s</translation>
    </message>
    <message>
        <source>ErrorCellNotFound</source>
        <translation>Cell could not be found.
 
 Cell name: %s
 Cell map file: %s</translation>
    </message>
    <message>
        <source>ErrorKvaxMayNotUTF8</source>
        <translation>Could not load as a proper xml file.
 It may not be UTF8 encoded.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxTagNotFound</source>
        <translation>The %s tag could not be found. Not a valid kvax file.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxUnityOptionNotFound</source>
        <translation>The required tag could not be found.
 Save the kvax file again with checking 'export KelvoraPlayer for Unity3D info' on Kelvora4.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorKvaxOldVersion</source>
        <translation>Could not load because the kvax version is old.
 The version must be %s or higher.</translation>
    </message>
    <message>
        <source>ErrorKvaxUnknown</source>
        <translation>Could not load because there is invalid information.
 
 %s</translation>
    </message>
    <message>
        <source>QuerySaveAllAndNewProject</source>
        <translation>Saves all current edited content and creates new new project.
 Press [No] to discard edited content without saving and create a new project.</translation>
    </message>
    <message>
        <source>QuerySaveAllFiles</source>
        <translation>Files have been modified.
 Save all?</translation>
    </message>
    <message>
        <source>QuerySaveAllFilesNoCancel</source>
        <translation>Files have been modified.
 Save all?</translation>
    </message>
    <message>
        <source>QueryOverwriteFile</source>
        <translation>%s already exists.
 Overwrite?</translation>
    </message>
    <message>
        <source>QueryAbortToCopyAndReferToSource</source>
        <translation>Stop file coopy and reference original file?
 
 Original file: %s</translation>
    </message>
    <message>
        <source>QueryAutoNamingFiles</source>
        <translation>Multiple files selected.
 Automatically name files and save in batch?
 
 * Save destination is directly under the base folder.
 
 Ex.)
    animation.kvax -&gt; animation.kvae
    image.png -&gt; image.kvce</translation>
    </message>
    <message>
        <source>QueryAutoNamingFilesOnKvaxImport</source>
        <translation>Multiple reference image files.
 Automatically save image file copy and generated cell map file?
 
 * Save destination is directly under the base folder.</translation>
    </message>
    <message>
        <source>QuerySameNamedCellMapExists</source>
        <translation>A cell map with the same name exists, but the import source image file is different.
 Save with a different name?
 
 Celll map: %s
 Source image: %s</translation>
    </message>
    <message>
        <source>QueryImageSizeModified</source>
        <translation>The size of reference image is different than the previous one.
 
 Cell map: %s
 
 Old size: %d x %d
 New size: %d x %d
 
 Change cell position and size to match the new image size?
 
 Push [Yes] to update image size info in cellmap and adjust cell position and size.
 Push [No] to update image size info in cellmap but keep cell position and size.</translation>
    </message>
    <message>
        <source>QueryResizeAnimeFromImageModified</source>
        <translation>Cells in the cellmap are resized to fit the new image size.
  Do you also resize animations refer to the cells?
  
  Modified cellmap: %s</translation>
    </message>
    <message>
        <source>QueryDeleteFile</source>
        <translation>Are you sure you want to delete this file?
 
 %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCellMap</source>
        <translation>This cell map is referenced from the animation.
 If omitted, the animation will not display. Continue?
 
 Referencing animation: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCellMapEffect</source>
        <translation>This cell map is referenced from the effect.
 If omitted, the effect will not display. Continue?
 
 Referencing effect: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingAnimation</source>
        <translation>This animation is referenced from the instance.
 If omitted, the animation will not display. Continue?
 
 Referencing animation files: %s</translation>
    </message>
    <message>
        <source>QueryDeleteUsingEffect</source>
        <translation>This effect is referenced from the animation.
 If omitted, the animation will not display. Continue?
 
 Referencing animation files: %s</translation>
    </message>
    <message>
        <source>QueryAbortProcess</source>
        <translation>Are you sure you want to abort?</translation>
    </message>
    <message>
        <source>QueryOpenGLInitError</source>
        <translation>OpenGL version is too old to run this application properly.
 
 Current OpenGL version:%s
 Required OpenGL version:2.1 or later
 
 Please install the latest graphics driver provided by your GPU vendor(%s) to fix this issue.
 ※Note that WindowsUpdate may not surely update the driver to the latest version.
 
 Followings are major GPU vendors download pages.
 
 Intel
 (e.g. HD Graphics)
 https://www.intel.com/content/www/us/en/download-center/home.html
 
 nVIDIA
 (e.g. GeForce)
 https://www.nvidia.com/Download/index.aspx
 
 AMD (ATI)
 (e.g. RADEON)
 https://www.amd.com/en/support
 
 Push [Yes] button to quit Brixol Kelvora to install the driver and reboot to apply it.
 If you push [No] button, you can continue
 however animation cannot be shown and some other operation could not work properly.</translation>
    </message>
    <message>
        <source>QueryOpenGLExInitFailed</source>
        <translation>Failed to initialize OpenGL extension.
 Animation cannot be drawn correctly.
 
 Unavailable OpenGL extension features:
</translation>
    </message>
    <message>
        <source>QueryNewFolderCreate</source>
        <translation>The path which you specified was not found.
 Do you create a new folder? </translation>
    </message>
    <message>
        <source>QueryUnknownFileVersion</source>
        <translation>There are some files saved with a version newer than the running Kelvora.
 
%s
 
Kelvora may not be able to read all the information stored correctly in the file.
Please use a version of Kelvora higher than that indicated in parentheses () in order to load the file correctly.
 
Are you sure you want to continue loading anyway?</translation>
    </message>
    <message>
        <source>QueryDeleteLabel</source>
        <translation>The Label will be permanently deleted. OK?</translation>
    </message>
    <message>
        <source>QueryCannotBeUndone</source>
        <translation>This operation cannot be canceled by Undo.
 Also the modifications before will be fixed and not to be undoable.
 Do you still want to continue?</translation>
    </message>
    <message>
        <source>QueryLinkMissingCellRefToOtherCellMap</source>
        <translation>Do you relink missing cell reference keys to the cellmap in the different folder from the previous folder?
 
     animation file:%s anime:%s part:%s
 
     previous referenced cellmap: %s
     new referenced cellmap: %s
 
     * They have the same name however their folders are different. If they do not have the same contents, please select 'No'.</translation>
    </message>
    <message>
        <source>QuerySelectTheSameSubsequently</source>
        <translation>Do you want to select the same subsequently?
 
     * Press cancel button if you do not need this confirmation anymore.</translation>
    </message>
    <message>
        <source>BackupCommentBeforeApplyCrashBackup</source>
        <translation>The backup before applying the backup at crash</translation>
    </message>
    <message>
        <source>CellMapFileDoesNotExist</source>
        <translation>The cell map file of the reference cell does not exist.
 Cell map index: %d
 Cell name: %s
 %s</translation>
    </message>
    <message>
        <source>CellMapIdIsOutOflist</source>
        <translation>The cell map index of the reference cell is out of the list.
 Cell map index: %d
 Cell name: %s
 %s</translation>
    </message>
    <message>
        <source>CellMapIsNotLoaded</source>
        <translation>The cell map of the reference cell is not loaded.
 Cell map: %s
 Cell name: %s
 Cell map index: %d
 %s</translation>
    </message>
    <message>
        <source>CellNotFound</source>
        <translation>The reference cell could not be found.
 Cell map: %s
 Cell name: %s
 Cell map index: %d
 %s</translation>
    </message>
    <message>
        <source>CellProblemExtraInfo</source>
        <translation>Animation file: %s animation: %s part: %s frame: %s</translation>
    </message>
    <message>
        <source>ContainesDisabledFeatures</source>
        <translation>Some data contains a feature disabled in the project settings.
Please enable them in &quot;Project Settings&quot; -&gt; &quot;Compatibility&quot; for correct display and playback.
The data:</translation>
    </message>
    <message>
        <source>EffectFileRefCellMapFileDoesNotExist</source>
        <translation>There is no cellmap file referenced from the effect. %s</translation>
    </message>
    <message>
        <source>ErrorAccessViolationHappens</source>
        <translation>An access violation occurred.
 Please save your work and restart Brixol Kelvora.</translation>
    </message>
    <message>
        <source>ErrorCellNameChangeRejected</source>
        <translation>The cell name could not be changed.</translation>
    </message>
    <message>
        <source>ErrorFailedToInitKeyBindings</source>
        <translation>Failed to initialize the key bindings.
 The default key bindings are used.</translation>
    </message>
    <message>
        <source>ErrorFailedToInitLogFile</source>
        <translation>Failed to initialize the log file.</translation>
    </message>
    <message>
        <source>ErrorFailedToLoadSampleData</source>
        <translation>Failed to load the sample data.</translation>
    </message>
    <message>
        <source>ErrorFailedToParseKeyBindingsFile</source>
        <translation>Failed to read the key bindings file.
 The default key bindings are used.</translation>
    </message>
    <message>
        <source>ErrorFailedToParseDNUpdateInfoXml</source>
        <translation>Failed to read the update information.</translation>
    </message>
    <message>
        <source>ErrorFatalHappens</source>
        <translation>A fatal error occurred.
 Brixol Kelvora will be closed.</translation>
    </message>
    <message>
        <source>ErrorFileAlreadyLoaded</source>
        <translation>The file is already loaded.
 
 %s</translation>
    </message>
    <message>
        <source>ErrorFileNameEmpty</source>
        <translation>Filename must not be empty.</translation>
    </message>
    <message>
        <source>ErrorFilePathTooLong</source>
        <translation>The length of the file path exceeds the OS limit.
%s
Please adjust it to within %d characters.</translation>
    </message>
    <message>
        <source>ErrorRender</source>
        <translation>Failed to render.
 
 Error Code: %d</translation>
    </message>
    <message>
        <source>Error_VERerAZ_Crashed</source>
        <translation>VERerAZ crashed.</translation>
    </message>
    <message>
        <source>Error_VERerAZ_ExitedWithError</source>
        <translation>VERerAZ exited with an error. exitCode:%d</translation>
    </message>
    <message>
        <source>FailedToApplyBackup</source>
        <translation>Failed to apply the backup.
Please see the log for details.</translation>
    </message>
    <message>
        <source>FailedToBackupBySomeError</source>
        <translation>Some error occured during backup for %s.</translation>
    </message>
    <message>
        <source>FailedToCreateBackup</source>
        <translation>Failed to create the backup.
Please see the log for details.</translation>
    </message>
    <message>
        <source>FoundInterpolatedKeyInSetup</source>
        <translation>There are keys with interpolation in Setup data.
 Their interpolation types were changed to none because they do not work in all cases.
 
 Modified files:%s</translation>
    </message>
    <message>
        <source>InfoAboutSendingUsageStatistics</source>
        <translation>Brixol Kelvora sends anonymous usage statistics to improve the product.
 No project data is sent.</translation>
    </message>
    <message>
        <source>InfoAddedHideKeyOnRootPart</source>
        <translation>A hide key was added to the root part.</translation>
    </message>
    <message>
        <source>InfoAddedSetupInAnimeFile</source>
        <translation>A Setup animation was added to the animation file.</translation>
    </message>
    <message>
        <source>InfoCellDisenabledMesh</source>
        <translation>The mesh of this cell cannot be turned off because mesh parts use it.</translation>
    </message>
    <message>
        <source>InfoCellEdit_BindBreakWarning</source>
        <translation>Editing this cell breaks the binding between its mesh and the bones.</translation>
    </message>
    <message>
        <source>InfoCellEnableMesh</source>
        <translation>This cell cannot be made a mesh because an effect uses it.</translation>
    </message>
    <message>
        <source>InfoClearedRenderingOutputFolder</source>
        <translation>Output folder is now stored in the user local file since Ver.7.2.
For this reason, the output folder info stored in the project file was cleared.</translation>
    </message>
    <message>
        <source>InfoConversionResult</source>
        <translation>Finished conversion.
  
 Success: %d Failure: %d
  
 * The numbers indicates the result of conversion process only.(not including file loading error, etc.)</translation>
    </message>
    <message>
        <source>InfoConversionResultNothingDone</source>
        <translation>There is nothing to be converted.</translation>
    </message>
    <message>
        <source>InfoDeleteMeshCell</source>
        <translation>The mesh of this cell will be deleted.</translation>
    </message>
    <message>
        <source>InfoDepConv_AddedAlphaKey</source>
        <translation>Added local alpha key at the top frame to prevent to inherit parent alplha value.</translation>
    </message>
    <message>
        <source>InfoDepConv_AddedHideKeyForMulBlend</source>
        <translation>Added/changed hide key at the frame where alpha transits between zero and not zero for multiplication blend.</translation>
    </message>
    <message>
        <source>InfoDepConv_AddedLocalAlphaKey</source>
        <translation>Added local alpha key to reproduce the alplha not to be inherited.</translation>
    </message>
    <message>
        <source>InfoDepConv_ApplyParentKeyToSelf</source>
        <translation>Copied/applied parent&apos;s key to the children due to inheritance.</translation>
    </message>
    <message>
        <source>InfoDepConv_ChangedPlatform</source>
        <translation>Changed playback platform from %s to %s.</translation>
    </message>
    <message>
        <source>InfoDepConv_ChangedProjectSettings</source>
        <translation>Changed project settings.</translation>
    </message>
    <message>
        <source>InfoDepConv_ChangedToPartsColor</source>
        <translation>Changed to Part Color.</translation>
    </message>
    <message>
        <source>InfoDepConv_CopyParentKeyToSelf</source>
        <translation>Copied parent&apos;s key to the children due to inheritance.</translation>
    </message>
    <message>
        <source>InfoDepConv_FlipAttr</source>
        <translation>Changed %s key to %s key.</translation>
    </message>
    <message>
        <source>InfoDepConv_FlippedVertexDeform</source>
        <translation>Reversed vertex deformation values due to the part flipped by negative local scale.</translation>
    </message>
    <message>
        <source>InfoDepConv_LocalScaleExisted</source>
        <translation>Failed to convert due to existing local scale key.</translation>
    </message>
    <message>
        <source>InfoDepConv_MixBlendCantSupportAlphaPerVertex</source>
        <translation>Cannot support different alpha value per vertex in mix blend.</translation>
    </message>
    <message>
        <source>InfoDepConv_RemovedAlphaKey</source>
        <translation>Removed alpha key because there are no children inherit parent&apos;s alpha.</translation>
    </message>
    <message>
        <source>InfoDepConv_Tag_4VerticesHaveTheSameAlpha</source>
        <translation>[4 vertices have the same alpha]</translation>
    </message>
    <message>
        <source>InfoDepConv_Tag_CBAlphaTransformsToAlpha</source>
        <translation>[Extracted the alpha less than 1 to alpha key]</translation>
    </message>
    <message>
        <source>InfoDepConv_Tag_Opaque</source>
        <translation>[Opaque]</translation>
    </message>
    <message>
        <source>InfoDepConv_Tag_RateCompoundedIntoRGB</source>
        <translation>[Compounded the rate into rgb]</translation>
    </message>
    <message>
        <source>InfoDepConv_TurnedOffDontUseMatrix</source>
        <translation>Turned off the option &quot;Do not use matrix for transform.(Ver.4 compatible)&quot;.
 Parts rotated about the Z axis while scaled by their parent may become skewed.</translation>
    </message>
    <message>
        <source>InfoDepConv_TurnedOffV4Compatible</source>
        <translation>Turned off Ver.4 compatible restriction option.</translation>
    </message>
    <message>
        <source>InfoDisabledAutoWeight</source>
        <translation>Disabled auto weight calculation.</translation>
    </message>
    <message>
        <source>InfoEffectEditorPasteRestriction</source>
        <translation>Some of the copied items cannot be pasted here.</translation>
    </message>
    <message>
        <source>InfoFixedDegradeOfWeightedInterpolation</source>
        <translation>Fixed the degraded weighted interpolation of color blend and vertex offset keys.</translation>
    </message>
    <message>
        <source>InfoMeshApply</source>
        <translation>Apply the mesh to the cell?</translation>
    </message>
    <message>
        <source>InfoMeshCoordOutOfRange</source>
        <translation>Some mesh vertices were outside the cell and were moved inside it.</translation>
    </message>
    <message>
        <source>InfoMeshDeformationError1</source>
        <translation>The mesh could not be deformed.</translation>
    </message>
    <message>
        <source>InfoMeshDeformationError2</source>
        <translation>The mesh could not be deformed because its vertices would cross each other.</translation>
    </message>
    <message>
        <source>InfoMeshMakeCrossError</source>
        <translation>The mesh could not be made because its outline crosses itself.</translation>
    </message>
    <message>
        <source>InfoMeshMakeInnerPointError</source>
        <translation>The mesh could not be made because an inner point lies outside the outline.</translation>
    </message>
    <message>
        <source>InfoMeshMakeNotApplied</source>
        <translation>The mesh has not been applied.</translation>
    </message>
    <message>
        <source>InfoMeshMakeTriangleError</source>
        <translation>The mesh could not be made because its triangles could not be built.</translation>
    </message>
    <message>
        <source>InfoMeshMakeVertexError</source>
        <translation>The mesh could not be made because it has too few vertices.</translation>
    </message>
    <message>
        <source>InfoMeshNumPointsLimit</source>
        <translation>The number of mesh points has reached its limit.</translation>
    </message>
    <message>
        <source>InfoMeshPreview</source>
        <translation>This is a preview of the mesh. Apply it to change the cell.</translation>
    </message>
    <message>
        <source>InfoMeshRemoveDeformKey</source>
        <translation>Changing the mesh removes the deform keys of the parts that use it.
 Do you want to continue?</translation>
    </message>
    <message>
        <source>InfoNoPartsReferringToActiveCellFound</source>
        <translation>No part refers to the active cell.</translation>
    </message>
    <message>
        <source>InfoPartCanNotAdd</source>
        <translation>The part cannot be added here.</translation>
    </message>
    <message>
        <source>InfoReopeningProjectRequiredToApplyChange</source>
        <translation>Save and reopen the project to apply the change.</translation>
    </message>
    <message>
        <source>InfoResizeAnimeFromImageModifiedAll</source>
        <translation>The following animations were resized to fit the new image size.
 
%s</translation>
    </message>
    <message>
        <source>InfoResizeAnimeFromImageModifiedNot</source>
        <translation>There was no animation to resize.</translation>
    </message>
    <message>
        <source>InfoResizeAnimeFromImageModifiedRow</source>
        <translation> %s : %s
</translation>
    </message>
    <message>
        <source>InfoRotatedCellCanNotConvertMesh</source>
        <translation>A rotated cell cannot be converted to a mesh.</translation>
    </message>
    <message>
        <source>InfoSelectMeshPartsBeforeRecalcWeight</source>
        <translation>Select mesh parts before recalculating the weights.</translation>
    </message>
    <message>
        <source>InfoSelectMeshPartsBeforeResetWeight</source>
        <translation>Select mesh parts before resetting the weights.</translation>
    </message>
    <message>
        <source>InfoShowVer6Introduction</source>
        <translation>Welcome to Brixol Kelvora.
 See the help for what is new in this version.</translation>
    </message>
    <message>
        <source>InfoShowVer6IntroductionTitle</source>
        <translation>What&apos;s New</translation>
    </message>
    <message>
        <source>InfoSnippedDueToTooManyMessages</source>
        <translation>There are omitted messages due to too many messages.
 Please open the log file to see all messages.</translation>
    </message>
    <message>
        <source>InfoSomeMessagesReportedDuringOperation</source>
        <translation>Some messages are reported during this operation.</translation>
    </message>
    <message>
        <source>Info_OVE_AddedFlipKey</source>
        <translation>Added a flip key.</translation>
    </message>
    <message>
        <source>Info_OVE_AddedHideKey</source>
        <translation>Added a hide key.</translation>
    </message>
    <message>
        <source>Info_OVE_AddedSizeKey</source>
        <translation>Added a size key.</translation>
    </message>
    <message>
        <source>Info_OVE_AppliedLScaleToSizeKey</source>
        <translation>Applied the local scale to the size key.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedFlipKey</source>
        <translation>Changed the flip key.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedToAlpha</source>
        <translation>Changed to an alpha key.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedToColorBlend</source>
        <translation>Changed to a color blend key.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedUnsupportedInterpolationType</source>
        <translation>Changed an interpolation type that the older version does not support.</translation>
    </message>
    <message>
        <source>Info_OVE_MeshedCellChangedToNormalCell</source>
        <translation>Changed a mesh cell to a normal cell.</translation>
    </message>
    <message>
        <source>Info_OVE_OverwroteColorBlend</source>
        <translation>Overwrote the color blend key.</translation>
    </message>
    <message>
        <source>Info_OVE_RemovedSequence</source>
        <translation>Removed the sequences, which the older version does not support.</translation>
    </message>
    <message>
        <source>Info_OVE_RemovedUnsupportedAttrs</source>
        <translation>Removed attributes that the older version does not support.</translation>
    </message>
    <message>
        <source>Info_OVE_ResourceFilePathIsAbsolute</source>
        <translation>A resource file path is absolute.</translation>
    </message>
    <message>
        <source>Info_OVE_SignChangedAnimationCantConvert</source>
        <translation>An animation whose scale changes sign cannot be converted.</translation>
    </message>
    <message>
        <source>Info_KVPKG_Convert_SUCCESS</source>
        <translation>The package was converted successfully.</translation>
    </message>
    <message>
        <source>Info_UsabilityEnquete</source>
        <translation>Please answer a short survey about the usability of Brixol Kelvora.</translation>
    </message>
    <message>
        <source>InputBackupComment</source>
        <translation>Specify the comment to identify this backup.</translation>
    </message>
    <message>
        <source>InstancePartNameChange</source>
        <translation>Changed the character from &quot;:&quot; to &quot;_&quot; in part name. %s -&gt; %s.</translation>
    </message>
    <message>
        <source>InvalidBoundsTypeForParts</source>
        <translation>The bounds type is invalid for the part type and was changed to none.
 file:%s part:%s type:%s bounds type:%s</translation>
    </message>
    <message>
        <source>InvalidMeshVerticesNum</source>
        <translation>There is a discrepancy between the number of vertices of the mesh and the number of vertices of the deform attribute.
 The problem was fixed automatically to correct them.</translation>
    </message>
    <message>
        <source>InvalidWeightedMeshAreFound</source>
        <translation>Found a problem in binding between mesh and bone parts.
 Recalculating weights is needed to fix it.
 Are you sure to perform it now?</translation>
    </message>
    <message>
        <source>ManualWeightQueryApplyAndClose</source>
        <translation>Apply the edited weights before closing?</translation>
    </message>
    <message>
        <source>NameTagWasReconciled</source>
        <translation>The name in the file was changed to its file name.
 file:%s %s -&gt; %s</translation>
    </message>
    <message>
        <source>NoSupportsAttributeFindInfo</source>
        <translation>Disabled attributes in project compatibility setting are used in 
anime file:%s animation:%s 
part:%s attribute:%s</translation>
    </message>
    <message>
        <source>NonPowerOfTwoImage</source>
        <translation>Width and/or height of the image is non Power Of Two.
 So the image cannot be used for effect image and that may occur some issues on runtime program such as ZA6Revada for ~.
 Please round up the size to make sure that the image can be handled if you use the runtime program.
 
 file: %s
 size: %d x %d</translation>
    </message>
    <message>
        <source>NotFoundSourceAnime</source>
        <translation>Not found source animation from instance.
     to:   file:%s anime:%s
     from: file:%s part:%s</translation>
    </message>
    <message>
        <source>NotifyEvacuated</source>
        <translation>Unsaved files were saved in the following folder.
 
</translation>
    </message>
    <message>
        <source>NotifyIgnoredScaleKeyPosAnimes</source>
        <translation>The key positions of the following animations were not scaled.
 
%s</translation>
    </message>
    <message>
        <source>ObsoleteEffectFile</source>
        <translation>The following effect files are saved in an obsolete format; they will be saved in the current format.%s</translation>
    </message>
    <message>
        <source>OverlappedKeyAssignment</source>
        <translation>The key is already assigned to another command.</translation>
    </message>
    <message>
        <source>ProjectOptimizeErrorCellSize</source>
        <translation>[%s]:Failed to output because the cell which exceeds the max output image size exists.</translation>
    </message>
    <message>
        <source>ProjectOptimizeErrorRelocate</source>
        <translation>[%s]:Failed to relocate [%s].</translation>
    </message>
    <message>
        <source>ProjectOptimizeErrorRepath</source>
        <translation>[%s]:Failed to rename output path.</translation>
    </message>
    <message>
        <source>ProjectOptimizeErrorUVAttribute</source>
        <translation>[%s]:There might be unintentional output due to using U/V attributes.</translation>
    </message>
    <message>
        <source>ProjectOptimizeNotice</source>
        <translation>Optimizing rewrites the cell maps and their images.
 Please keep a copy of the project.</translation>
    </message>
    <message>
        <source>QueryApplyBackup</source>
        <translation>Backups of this project made when Kelvora crashed were found.
 
 Time: %s
 Files: %s
 
 Do you want to apply the backup now?
 The current state is backed up first, so you can undo this from the backup manager.</translation>
    </message>
    <message>
        <source>QueryApplyMeshWeightAll</source>
        <translation>No part is selected.
 Recalculate the weights of all mesh parts?</translation>
    </message>
    <message>
        <source>QueryCellMapAutoLoad</source>
        <translation>Load the cell maps that this file refers to as well?</translation>
    </message>
    <message>
        <source>QueryContinueOrCancelWhenDisabledSaving</source>
        <translation>Some files cannot be saved.
 Do you want to continue without saving them?</translation>
    </message>
    <message>
        <source>QueryContinueScaleKeyPos</source>
        <translation>Do you want to continue scaling the key positions?</translation>
    </message>
    <message>
        <source>QueryContinueToDeleteAllBackups</source>
        <translation>Are you sure to delete all backups?</translation>
    </message>
    <message>
        <source>QueryConvertPsdOrImportAsImage</source>
        <translation>Do you want to convert the layers of the PSD file into cells?
 
 Push [Yes] to make a cell of each layer.
 Push [No] to import the file as one image with all layers merged.</translation>
    </message>
    <message>
        <source>QueryDeleteUsingCell</source>
        <translation>This cell is referenced from an animation.
 If omitted, the animation will not display. Continue?</translation>
    </message>
    <message>
        <source>QueryExportAnimePackToKvax</source>
        <translation>Do you want to export the animation file in the kvax format?</translation>
    </message>
    <message>
        <source>QueryExportDependentCellMaps</source>
        <translation>Do you want to export the cell maps that the file depends on as well?</translation>
    </message>
    <message>
        <source>QueryImageSizeModifiedAll</source>
        <translation>The size of some reference images is different than the previous one.
 
%s
 Change cell position and size to match the new image size?</translation>
    </message>
    <message>
        <source>QueryImageSizeModifiedRow</source>
        <translation> %s
</translation>
    </message>
    <message>
        <source>QueryLostChangesAndApplyBackup</source>
        <translation>Changes of unsaved files are lost.
Are you sure you want to apply the backup?</translation>
    </message>
    <message>
        <source>QueryNeedsToSaveBeforeReload</source>
        <translation>You need to save the file before you reload.
 %s
 Do you want to save now and continue the process?</translation>
    </message>
    <message>
        <source>QueryNewEffectFileCreate</source>
        <translation>There is no effect file in the project.
 Do you create a new effect file?</translation>
    </message>
    <message>
        <source>QueryResetMeshWeightAll</source>
        <translation>No part is selected.
 Reset the weights of all mesh parts?</translation>
    </message>
    <message>
        <source>QueryResetSetting</source>
        <translation>Are you sure you want to reset all settings to their defaults?</translation>
    </message>
    <message>
        <source>QueryResizeAnimeFromImageModifiedAll</source>
        <translation>The reference images of the following cell maps changed their size.
%s
 Do you also resize the animations that refer to their cells?</translation>
    </message>
    <message>
        <source>QueryResizeAnimeFromImageModifiedRow</source>
        <translation> %s
</translation>
    </message>
    <message>
        <source>QuerySaveBeforeRemove</source>
        <translation>The file has been modified.
 Do you want to save it before removing it from the project?</translation>
    </message>
    <message>
        <source>QueryScaleKeyPos</source>
        <translation>Do you want to scale the key positions to the new animation length?</translation>
    </message>
    <message>
        <source>ReferredEffectNotFound</source>
        <translation>An effect file referred by the effect part is not found in this project.
 Effect part name：%s
 Animation file name：%s
 Referred effect name：%s</translation>
    </message>
    <message>
        <source>UnexpectedIpTypeForAttrFound</source>
        <translation>An interpolation type was set on a key of an attribute that takes none; it was changed to none.
 file:%s animation:%s part:%s attribute:%s frame:%d</translation>
    </message>
    <message>
        <source>Ver6DeprecationWarning</source>
        <translation>A deprecated feature is used. %s : %s : %s</translation>
    </message>
    <message>
        <source>WarningAVISizeOver</source>
        <translation>The AVI file is 4 GB or larger.
 Some applications may not be able to play it.</translation>
    </message>
    <message>
        <source>WarningDontUpdateToCatalina</source>
        <translation>Some features may not work on the newest system version yet.
 Please read the support information before you update the system.</translation>
    </message>
    <message>
        <source>WarningInstanceStackMax</source>
        <translation>Instance parts are nested deeper than the project settings allow.
 file:%s animation:%s</translation>
    </message>
    <message>
        <source>WarningInvalidAttributeFound</source>
        <translation>An invalid attribute was found and removed.</translation>
    </message>
    <message>
        <source>WarningJointPartDelete</source>
        <translation>Mesh binding to bone, Bone, Joint, Constraint
 and Bone Point parts can only be deleted in Setup data.</translation>
    </message>
    <message>
        <source>WarningMaskCannotBeAddedUnderJoint</source>
        <translation>A mask part cannot be added under a joint part.</translation>
    </message>
    <message>
        <source>WarningMultipleStartup</source>
        <translation>A different version of Kelvora is already running.
In this case, copying and pasting keys and parts between different versions will not work properly.
Also, opening and saving files of the same project between different versions may result in data corruption.

Are you sure you want to run Kelvora?
</translation>
    </message>
    <message>
        <source>WarningOverlappedAnimeFilename</source>
        <translation>Two or more animation files with the same name are found in project.
 Please rename the filename if you plan to use those animations as instance
 because instance cannot know which one should be refered and it will be confusable.
 
 The files are
 %s</translation>
    </message>
    <message>
        <source>WarningOverlappedEffectFilename</source>
        <translation>Two or more effect files with the same name are found in project.
 Please rename the filename because effect parts cannot know which one should be refered
 and it will be confusable.
 
 The files are
 %s</translation>
    </message>
    <message>
        <source>WarningOverlappedTagName</source>
        <translation>A tag with the same name already exists.</translation>
    </message>
    <message>
        <source>WarningPastedDeformValueToDifferentMesh</source>
        <translation>The deform values were pasted to a mesh with another number of vertices; they were fitted to the mesh.</translation>
    </message>
    <message>
        <source>WarningRenameObjectName</source>
        <translation>Some characters ( / \ ¥ &lt; &gt; * ? &quot; &apos; | : ; ) and/or leading spaces cannot be used in the name.</translation>
    </message>
    <message>
        <source>WarningRenameObjectNameLog</source>
        <translation>%s : %s Some characters ( / \ ¥ &lt; &gt; * ? &quot; &apos; | : ; ) and/or leading spaces cannot be used in the name.</translation>
    </message>
    <message>
        <source>WarningResizeAnimeFromImageModifiedAll</source>
        <translation>The following animations were not resized because they also use cells of other cell maps.
 
%s</translation>
    </message>
    <message>
        <source>WarningResizeAnimeFromImageModifiedRow</source>
        <translation> %s : %s
</translation>
    </message>
    <message>
        <source>WarningKV6strictVer4OptionLoad</source>
        <translation>The Ver.4 compatible options of this project were turned off because they are no longer supported.</translation>
    </message>
    <message>
        <source>WarningSaveProjectAndReboot</source>
        <translation>Save the project and restart Brixol Kelvora to apply the change.</translation>
    </message>
    <message>
        <source>WarningSomeIssueFoundDuringOperation</source>
        <translation>Some warning or error messages are reported during this operation.</translation>
    </message>
    <message>
        <source>WarningSoundListIdWasChanged</source>
        <translation>The id of the sound list was already in use and has been changed.
 %s
 %d -&gt; %d</translation>
    </message>
    <message>
        <source>WarningKvaxNoCellOutputAsBounding</source>
        <translation>The part type is changed to bounding part due to invalid reference cell. Part name:%s frame:%d</translation>
    </message>
    <message>
        <source>WarningKvaxPartNameRedundant</source>
        <translation>Part name is renamed due to redundant. %s -&gt; %s</translation>
    </message>
    <message>
        <source>WarningTagNameCannotBeEmpty</source>
        <translation>The tag name cannot be empty.</translation>
    </message>
    <message>
        <source>WarningTagNameInvalid</source>
        <translation>The tag name contains characters that cannot be used.</translation>
    </message>
    <message>
        <source>WarningUnknownFileVersion</source>
        <translation>The format version of the file is unknown.
 
%s

You need to update Brixol Kelvora to read the file contents correctly.</translation>
    </message>
    <message>
        <source>WarningUnknownPlatformFound</source>
        <translation>An unknown playback platform &quot;%s&quot; was found; &quot;any&quot; is used instead.</translation>
    </message>
    <message>
        <source>WarningVer6DeprecationMsg</source>
        <translation>This project contains data with some deprecated functions.
  
 You need to convert the data to play on Ver.6 player.
 Pressing &quot;Convert&quot; button to start conversion.(this proccess is undoable)
 If you perform later, close this window by pressing &quot;Later&quot; button then select command &quot;Convert Deprecated Features To Ver.6 Compatible&quot; in the Project menu.
  
 For more information about the conversion, press &quot;Help&quot; button.</translation>
    </message>
    <message>
        <source>WarningXYSizeAttributeUnavailable</source>
        <translation>The X/Y size attributes are disabled in the project settings, so no size keys were added.</translation>
    </message>
    <message>
        <source>Warning_CellEdit_CantApplyForcingPixelUnit</source>
        <translation>The pivot could not be placed on whole pixels of every cell; the pivots were truncated.</translation>
    </message>
    <message>
        <source>Warning_CellKeyOfMeshPartsInAnimation</source>
        <translation>Mesh parts were found with reference cell keys in the Animation data.
These mesh parts may not be drawn correctly in the player program.

Do you want to delete the corresponding keys?

* Check the Log window to see the location of problematic mesh parts.</translation>
    </message>
    <message>
        <source>error_KVPKG_Convert_FAILED</source>
        <translation>Failed to convert the package.</translation>
    </message>
    <message>
        <source>error_KVPKG_Log_not_Found</source>
        <translation>The log of the package conversion was not found.</translation>
    </message>
    <message>
        <source>infoBonePartsPaste</source>
        <translation>Bone parts were pasted.
 Bind the meshes to them again if needed.</translation>
    </message>
    <message>
        <source>infoMeshCellAnimationDataCellEditOpen</source>
        <translation>This cell is used by mesh parts.
 Editing it may change their animation.</translation>
    </message>
    <message>
        <source>ErrorNonAppendableKey</source>
        <translation>No key can be added.</translation>
    </message>
    <message>
        <source>ErrorNonModel</source>
        <translation>There is no model.</translation>
    </message>
    <message>
        <source>ErrorNonPart</source>
        <translation>There are no parts.</translation>
    </message>
    <message>
        <source>ErrorNonProject</source>
        <translation>No project is open.</translation>
    </message>
    <message>
        <source>ErrorNonSelectedAnimation</source>
        <translation>No animation is selected.</translation>
    </message>
    <message>
        <source>ErrorNonSelectedPart</source>
        <translation>No part is selected.</translation>
    </message>
    <message>
        <source>ErrorKVRender</source>
        <translation>Failed to output.
The output folder may not be writable, or the size limit of the cell map may be too small.

Error Code: %d</translation>
    </message>
    <message>
        <source>WarningAddDrawPrioFailureSizeOver</source>
        <translation>The draw priority could not be added because the number of priorities would exceed its limit.</translation>
    </message>
    <message>
        <source>WarningCleanedIllegalBindData</source>
        <translation>Invalid bind data was removed.</translation>
    </message>
    <message>
        <source>AttributeViewExpanderPartInfo</source>
        <translation>Part Info</translation>
    </message>
</context>
<context>
    <name>UI</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>ButtonYes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>ButtonNo</source>
        <translation>No</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ButtonAbort</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>ButtonRetry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>ButtonIgnore</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>ButtonAll</source>
        <translation>All</translation>
    </message>
    <message>
        <source>ButtonYesToAll</source>
        <translation>YesToAll</translation>
    </message>
    <message>
        <source>ButtonNoToAll</source>
        <translation>NoToAll</translation>
    </message>
    <message>
        <source>ButtonHelp</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ButtonOpenLogfile</source>
        <translation>Open Logfile</translation>
    </message>
    <message>
        <source>ButtonClose</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>DoNotShowThisMessageAgain</source>
        <translation>Do not show this message again.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>LanguageJapanese</source>
        <translation>Japanese (日本語)</translation>
    </message>
    <message>
        <source>LanguageEnglish</source>
        <translation>English</translation>
    </message>
    <message>
        <source>LanguageChinese</source>
        <translation>Chinese (简体中文)</translation>
    </message>
    <message>
        <source>PartType</source>
        <translation>Part Type</translation>
    </message>
    <message>
        <source>PartTypeNull</source>
        <translation>NULL</translation>
    </message>
    <message>
        <source>PartTypeNormal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>PartTypeShape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>PartTypeText</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>PartTypeNines</source>
        <translation>9slice</translation>
    </message>
    <message>
        <source>PartTypeInstance</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source>PartTypeBone</source>
        <translation>Bone</translation>
    </message>
    <message>
        <source>PartTypeParticle</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>PartTypeMesh</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>PartTypeConstraint</source>
        <translation>Constraint</translation>
    </message>
    <message>
        <source>PartTypeMask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>PartTypeJoint</source>
        <translation>Joint</translation>
    </message>
    <message>
        <source>PartTypeBonepoint</source>
        <translation>BonePoint</translation>
    </message>
    <message>
        <source>PartTypeTransConstraint</source>
        <translation>Transform Constraint</translation>
    </message>
    <message>
        <source>PartTypeCamera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>PartTypeAudio</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>BoundsType</source>
        <translation>Collision Detection</translation>
    </message>
    <message>
        <source>BoundsTypeNone</source>
        <translation>None</translation>
    </message>
    <message>
        <source>BoundsTypeQuad</source>
        <translation>Quadrangle</translation>
    </message>
    <message>
        <source>BoundsTypeAabb</source>
        <translation>AABB</translation>
    </message>
    <message>
        <source>BoundsTypeCircle</source>
        <translation>Circle(Absolute Value)</translation>
    </message>
    <message>
        <source>BoundsTypeCircleSmin</source>
        <translation>Circle (Scale Uses the Minimum.)</translation>
    </message>
    <message>
        <source>BoundsTypeCircleSmax</source>
        <translation>Circle (Scale Uses the Maximum.)</translation>
    </message>
    <message>
        <source>InheritType</source>
        <translation>Inheritance Settings</translation>
    </message>
    <message>
        <source>InheritTypeParent</source>
        <translation>Refer To Parent Settings</translation>
    </message>
    <message>
        <source>InheritTypeSelf</source>
        <translation>Use Individual Settings</translation>
    </message>
    <message>
        <source>TexWrapMode</source>
        <translation>Texture Wrap</translation>
    </message>
    <message>
        <source>TexWrapModeClamp</source>
        <translation>Clamp</translation>
    </message>
    <message>
        <source>TexWrapModeRepeat</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>TexWrapModeMirror</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>TexFilterMode</source>
        <translation>Texture Filter</translation>
    </message>
    <message>
        <source>TexFilterModeNearest</source>
        <translation>Nearest</translation>
    </message>
    <message>
        <source>TexFilterModeLinear</source>
        <translation>Bilinear</translation>
    </message>
    <message>
        <source>BlendType</source>
        <translation>Blend Operation</translation>
    </message>
    <message>
        <source>BlendTypeMix</source>
        <translation>Mix</translation>
    </message>
    <message>
        <source>BlendTypeMul</source>
        <translation>Multiplication</translation>
    </message>
    <message>
        <source>BlendTypeAdd</source>
        <translation>Addition</translation>
    </message>
    <message>
        <source>BlendTypeSub</source>
        <translation>Subtraction</translation>
    </message>
    <message>
        <source>BlendTypeMulAlpha</source>
        <translation>Alpha Multiplication</translation>
    </message>
    <message>
        <source>BlendTypeScreen</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>BlendTypeExclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>BlendTypeInvert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>BlendTypeMul2</source>
        <translation>Multiplication v2</translation>
    </message>
    <message>
        <source>BlendTypeDiv2</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>BlendTypeScreen2</source>
        <translation>Screen v2</translation>
    </message>
    <message>
        <source>BlendTypeOverlay2</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>SequenceType</source>
        <translation>Sequence Type</translation>
    </message>
    <message>
        <source>SequenceTypeLast</source>
        <translation>Loop last item</translation>
    </message>
    <message>
        <source>SequenceTypeKeep</source>
        <translation>Keep last frame</translation>
    </message>
    <message>
        <source>SequenceTypeTop</source>
        <translation>Loop all</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <source>AttributeCell</source>
        <translation>Reference Cell</translation>
    </message>
    <message>
        <source>AttributePosx</source>
        <translation>X Position</translation>
    </message>
    <message>
        <source>AttributePosy</source>
        <translation>Y Position</translation>
    </message>
    <message>
        <source>AttributePosz</source>
        <translation>Z Position</translation>
    </message>
    <message>
        <source>AttributeRotx</source>
        <translation>X Axis Rotation</translation>
    </message>
    <message>
        <source>AttributeRoty</source>
        <translation>Y Axis Rotation</translation>
    </message>
    <message>
        <source>AttributeRotz</source>
        <translation>Z Axis Rotation</translation>
    </message>
    <message>
        <source>AttributeSclx</source>
        <translation>X Scale</translation>
    </message>
    <message>
        <source>AttributeScly</source>
        <translation>Y Scale</translation>
    </message>
    <message>
        <source>AttributeLoSclx</source>
        <translation>Local X Scale</translation>
    </message>
    <message>
        <source>AttributeLoScly</source>
        <translation>Local Y Scale</translation>
    </message>
    <message>
        <source>AttributeAlpha</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>AttributeLoAlpha</source>
        <translation>Local Opacity</translation>
    </message>
    <message>
        <source>AttributePrio</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>AttributeImageFliph</source>
        <translation>Image H Flip</translation>
    </message>
    <message>
        <source>AttributeImageFlipv</source>
        <translation>Image V Flip</translation>
    </message>
    <message>
        <source>AttributeFliph</source>
        <translation>Horizontal Flip</translation>
    </message>
    <message>
        <source>AttributeFlipv</source>
        <translation>Vertical Flip</translation>
    </message>
    <message>
        <source>AttributeHide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>AttributePartsColor</source>
        <translation>Part Color</translation>
    </message>
    <message>
        <source>AttributeColor</source>
        <translation>Color Blend</translation>
    </message>
    <message>
        <source>AttributeShader</source>
        <translation>Shader</translation>
    </message>
    <message>
        <source>AttributeVertex</source>
        <translation>Vertex Deformation</translation>
    </message>
    <message>
        <source>AttributePivotx</source>
        <translation>X Pivot Offset</translation>
    </message>
    <message>
        <source>AttributePivoty</source>
        <translation>Y Pivot Offset</translation>
    </message>
    <message>
        <source>AttributeAnchorx</source>
        <translation>X Anchor</translation>
    </message>
    <message>
        <source>AttributeAnchory</source>
        <translation>Y Anchor</translation>
    </message>
    <message>
        <source>AttributeSizex</source>
        <translation>X Size</translation>
    </message>
    <message>
        <source>AttributeSizey</source>
        <translation>Y Size</translation>
    </message>
    <message>
        <source>AttributeUvtx</source>
        <translation>UV X Translation</translation>
    </message>
    <message>
        <source>AttributeUvty</source>
        <translation>UV Y Translation</translation>
    </message>
    <message>
        <source>AttributeUvrz</source>
        <translation>UV Rotation</translation>
    </message>
    <message>
        <source>AttributeUvsx</source>
        <translation>UV X Scale</translation>
    </message>
    <message>
        <source>AttributeUvsy</source>
        <translation>UV Y Scale</translation>
    </message>
    <message>
        <source>AttributeBoundr</source>
        <translation>Collision Radius</translation>
    </message>
    <message>
        <source>AttributeMask</source>
        <translation>Mask Intensity</translation>
    </message>
    <message>
        <source>AttributeUser</source>
        <translation>User Data</translation>
    </message>
    <message>
        <source>AttributeSignal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>AttributeInstance</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source>AttributeEffect</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>AttributeDeform</source>
        <translation>Deform</translation>
    </message>
    <message>
        <source>AttributeAudio</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>AttributeTextureChange</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>AttributeImageOffsetX</source>
        <translation>Referrer Offset.X</translation>
    </message>
    <message>
        <source>AttributeImageOffsetY</source>
        <translation>Referrer Offset.Y</translation>
    </message>
    <message>
        <source>AttributeImageOffsetW</source>
        <translation>Referrer Offset.W</translation>
    </message>
    <message>
        <source>AttributeImageOffsetH</source>
        <translation>Referrer Offset.H</translation>
    </message>
    <message>
        <source>AttributePivotOffsetX</source>
        <translation>Pivot Offset.X</translation>
    </message>
    <message>
        <source>AttributePivotOffsetY</source>
        <translation>Pivot Offset.Y</translation>
    </message>
    <message>
        <source>ColorBlendTarget</source>
        <translation>Color Blend Target</translation>
    </message>
    <message>
        <source>ColorBlendTargetSingle</source>
        <translation>Single Color</translation>
    </message>
    <message>
        <source>ColorBlendTargetVertex</source>
        <translation>Vertex Unit</translation>
    </message>
    <message>
        <source>InterpolationType</source>
        <translation>Interpolation Type</translation>
    </message>
    <message>
        <source>InterpolationTypeNone</source>
        <translation>None</translation>
    </message>
    <message>
        <source>InterpolationTypeLinear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>InterpolationTypeHermite</source>
        <translation>Hermite</translation>
    </message>
    <message>
        <source>InterpolationTypeBezier</source>
        <translation>Bezier</translation>
    </message>
    <message>
        <source>InterpolationTypeAcceleration</source>
        <translation>Acceleration</translation>
    </message>
    <message>
        <source>InterpolationTypeDeceleration</source>
        <translation>Deceleration</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseIn</source>
        <translation>EaseIn</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseOut</source>
        <translation>EaseOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseInOut</source>
        <translation>EaseInOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseExponentialIn</source>
        <translation>EaseExponentialIn</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseExponentialOut</source>
        <translation>EaseExponentialOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseExponentialInOut</source>
        <translation>EaseExponentialInOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseSineIn</source>
        <translation>EaseSineIn</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseSineOut</source>
        <translation>EaseSineOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseSineInOut</source>
        <translation>EaseSineInOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseElasticIn</source>
        <translation>EaseElasticIn</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseElasticOut</source>
        <translation>EaseElasticOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseElasticInOut</source>
        <translation>EaseElasticInOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseBounceIn</source>
        <translation>EaseBounceIn</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseBounceOut</source>
        <translation>EaseBounceOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseBounceInOut</source>
        <translation>EaseBounceInOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseBackIn</source>
        <translation>EaseBackIn</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseBackOut</source>
        <translation>EaseBackOut</translation>
    </message>
    <message>
        <source>InterpolationTypeEaseBackInOut</source>
        <translation>EaseBackInOut</translation>
    </message>
    <message>
        <source>CoordUnit</source>
        <translation>UV Attribute Unit</translation>
    </message>
    <message>
        <source>CoordUnitRate</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>CoordUnitPix</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>PartsSortMode</source>
        <translation>Parts Sort Mode</translation>
    </message>
    <message>
        <source>PartsSortModePrio</source>
        <translation>By Priority</translation>
    </message>
    <message>
        <source>PartsSortModeZ</source>
        <translation>By Z Position</translation>
    </message>
    <message>
        <source>AttributeGroupPostion</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>AttributeGroupRotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>AttributeGroupScale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>AttributeGroupLocalScale</source>
        <translation>Local Scale</translation>
    </message>
    <message>
        <source>AttributeGroupImageFlip</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>AttributeGroupPivotOffset</source>
        <translation>Pivot Offset</translation>
    </message>
    <message>
        <source>AttributeGroupAnchor</source>
        <translation>Anchor</translation>
    </message>
    <message>
        <source>AttributeGroupSize</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>uv</source>
        <translation>UV</translation>
    </message>
    <message>
        <source>advanced</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>AttributeViewExpanderPartInfo</source>
        <translation>Part Info</translation>
    </message>
    <message>
        <source>AnchorLT</source>
        <translation>Left top</translation>
    </message>
    <message>
        <source>AnchorLC</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>AnchorLB</source>
        <translation>Left bottom</translation>
    </message>
    <message>
        <source>AnchorCT</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>AnchorCC</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>AnchorCB</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>AnchorRT</source>
        <translation>Right top</translation>
    </message>
    <message>
        <source>AnchorRC</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>AnchorRB</source>
        <translation>Right bottom</translation>
    </message>
    <message>
        <source>AnchorNO</source>
        <translation>None</translation>
    </message>
</context>
</TS>
