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
        <translation>Failed to apply the backup, and no file was changed:
%s</translation>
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
        <source>RefusedRestoreJournal</source>
        <translation>The project folder holds the journal of an unfinished restore that was not used, so no file was changed:
%s
The reason: %s.
Restore the project from the Backup Manager if it is incomplete, or delete the journal if you do not know where it came from.</translation>
    </message>
    <message>
        <source>UnfinishedRestore</source>
        <translation>A restore of a backup into this project was stopped midway and cannot be finished, so the project was not opened:
%s: %s
Make the project&apos;s folder writable and open the project again to finish the restore.</translation>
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
        <translation>Cannot creaate an emitter under %s.</translation>
    </message>
    <message>
        <source>InfoFixedDegradeOfWeightedInterpolation</source>
        <translation>Fixed the degraded weighted interpolation of color blend and vertex offset keys.</translation>
    </message>
    <message>
        <source>InfoMeshApply</source>
        <translation>Do you apply this change?</translation>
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
        <translation>All deform keys and bindings with bone of the mesh parts depending on this meshed cell will be deleted.
 Do you apply this change?</translation>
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
        <translation>Added a flip attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_AddedHideKey</source>
        <translation>Added a hide attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_AddedSizeKey</source>
        <translation>Added a size attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_AppliedLScaleToSizeKey</source>
        <translation>Applied the local scale value to size attribute value.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedFlipKey</source>
        <translation>Changed the flag of a flip attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedToAlpha</source>
        <translation>Changed to an alpha attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedToColorBlend</source>
        <translation>Changed to a color blend attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_ChangedUnsupportedInterpolationType</source>
        <translation>Changed unsupported interpolation type '%s' to linear.</translation>
    </message>
    <message>
        <source>Info_OVE_MeshedCellChangedToNormalCell</source>
        <translation>Changed meshed cell to normal cell.</translation>
    </message>
    <message>
        <source>Info_OVE_OverwroteColorBlend</source>
        <translation>Overwrote the existing color blend attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_RemovedSequence</source>
        <translation>Removed sequence.</translation>
    </message>
    <message>
        <source>Info_OVE_RemovedUnsupportedAttrs</source>
        <translation>Removed an unsupported attribute.</translation>
    </message>
    <message>
        <source>Info_OVE_ResourceFilePathIsAbsolute</source>
        <translation>Cannot output the resource registered with absolute path. %s</translation>
    </message>
    <message>
        <source>Info_OVE_SignChangedAnimationCantConvert</source>
        <translation>Cannot convert an animated local scale attribute changing its sign.</translation>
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
        <translation>Tag name cannot be empty.</translation>
    </message>
    <message>
        <source>WarningTagNameInvalid</source>
        <translation>Tag name cannot contain space character and predefined name.</translation>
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
    <message>
        <source>InfoNotImpl_CannotUseThisVersion</source>
        <translation>This feature cannot be used in this version.</translation>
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
<context>
    <name>Commands</name>
    <message>
        <source>ID</source>
        <translation>English</translation>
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
        <source>NewProject</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>OpenProject</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>RecentFiles</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>SaveProject</source>
        <translation>Save Project</translation>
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
        <source>CloseProject</source>
        <translation>Close Project</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quit</translation>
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
        <source>ResizeAnimation</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>OptimizeKey</source>
        <translation>Remove Changeless Keys</translation>
    </message>
    <message>
        <source>ChangeCellmapReference</source>
        <translation>Change Referenced Cellmap</translation>
    </message>
    <message>
        <source>ScaleAnimationLength</source>
        <translation>Scale Animation Length</translation>
    </message>
    <message>
        <source>AnimationToSetupKey</source>
        <translation>Apply Animation Keys to Setup</translation>
    </message>
    <message>
        <source>PartToggleVisibility</source>
        <translation>Show/Hide Part</translation>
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
        <source>PartToggleAllVisibility</source>
        <translation>Show/Hide All Parts</translation>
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
        <source>HidePart</source>
        <translation>Hide Part</translation>
    </message>
    <message>
        <source>ShowHiddenParts</source>
        <translation>Show Hidden Parts</translation>
    </message>
    <message>
        <source>OptimizeKeyInParts</source>
        <translation>Optimize Keys of Parts</translation>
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
        <source>NewCharMapFile</source>
        <translation>New Character Map File</translation>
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
        <source>NewSoundListFile</source>
        <translation>New Sound List File</translation>
    </message>
    <message>
        <source>AddFile</source>
        <translation>Add File</translation>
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
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ExportAll</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>ProjectOptions</source>
        <translation>Project Settings</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeatures</source>
        <translation>Convert Deprecated Features</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesInFolder</source>
        <translation>Convert Deprecated Features in Folder</translation>
    </message>
    <message>
        <source>ExportProjectWithVersion</source>
        <translation>Export Project for Older Version</translation>
    </message>
    <message>
        <source>ExportProjectToKvpkg</source>
        <translation>Export Project as Package</translation>
    </message>
    <message>
        <source>AnimeGotoTopFrame</source>
        <translation>Go to First Frame</translation>
    </message>
    <message>
        <source>AnimeMoveToPrevLabel</source>
        <translation>Previous Label</translation>
    </message>
    <message>
        <source>AnimeMoveToPrevKey</source>
        <translation>Previous Key</translation>
    </message>
    <message>
        <source>AnimeStepBack</source>
        <translation>Step Back</translation>
    </message>
    <message>
        <source>AnimeTogglePlayState</source>
        <translation>Play/Stop</translation>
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
        <source>AnimeStepForward</source>
        <translation>Step Forward</translation>
    </message>
    <message>
        <source>AnimeMoveToNextKey</source>
        <translation>Next Key</translation>
    </message>
    <message>
        <source>AnimeMoveToNextLabel</source>
        <translation>Next Label</translation>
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
        <source>MakeSpriteSheet</source>
        <translation>Make Sprite Sheet</translation>
    </message>
    <message>
        <source>RenderAll</source>
        <translation>Rendering</translation>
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
        <source>NewLayout</source>
        <translation>New Layout</translation>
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
        <source>ShowKeyBindEditor</source>
        <translation>Key Bindings</translation>
    </message>
    <message>
        <source>ShowSnippet</source>
        <translation>Snippets</translation>
    </message>
    <message>
        <source>ShowPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>ShowPreviewInternal</source>
        <translation>Show Internal Preview </translation>
    </message>
    <message>
        <source>ShowPreviewSetting</source>
        <translation>Preview Settings</translation>
    </message>
    <message>
        <source>ShowWeightEditor</source>
        <translation>Weight Editor</translation>
    </message>
    <message>
        <source>ShowInstanceList</source>
        <translation>Instance List</translation>
    </message>
    <message>
        <source>ShowTmplate</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>ShowNoticeBar</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>ToggleFullScreen</source>
        <translation>Full Screen</translation>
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
        <source>MultiAnimation</source>
        <translation>Multiple Animation Preview</translation>
    </message>
    <message>
        <source>FindAttribute</source>
        <translation>Find Attribute</translation>
    </message>
    <message>
        <source>OptimizeProject</source>
        <translation>Optimize Cell Maps</translation>
    </message>
    <message>
        <source>Whatslabs</source>
        <translation>About Labs</translation>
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
        <source>OpenFacebookGroupPage</source>
        <translation>Social Group Page</translation>
    </message>
    <message>
        <source>OpenVer7IntroductionPage</source>
        <translation>What's New in Version 7</translation>
    </message>
    <message>
        <source>AnswerUsabilityEnquete</source>
        <translation>Answer the Usability Survey</translation>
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
        <source>NewFile</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>NewFileBetaPro</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>DuplicateFile</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>DeleteFile</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>RemoveFromProject</source>
        <translation>Remove From Project</translation>
    </message>
    <message>
        <source>RenameFile</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>ShowInExplorer</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>ShowInExplorer@Mac</source>
        <translation>Reveal in Finder</translation>
    </message>
    <message>
        <source>ReloadCellMap</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>ChangeCellMapImage</source>
        <translation>Change Reference Image</translation>
    </message>
    <message>
        <source>ReloadCellMapImage</source>
        <translation>Reload Reference Image</translation>
    </message>
    <message>
        <source>CellMapSetting</source>
        <translation>Cell Map Settings</translation>
    </message>
    <message>
        <source>CellMapAutoCell</source>
        <translation>Auto Cutout</translation>
    </message>
    <message>
        <source>OpenCharMapFile</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>OpenEffectFile</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>OpenSoundListFile</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>AddToTexureList</source>
        <translation>Add Texture</translation>
    </message>
    <message>
        <source>DeleteFromTextureList</source>
        <translation>Remove Texture</translation>
    </message>
    <message>
        <source>ReloadImage</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>OpenSequenceFile</source>
        <translation>Open Sequence</translation>
    </message>
    <message>
        <source>AddAnimation</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>DuplicateAnimation</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>DeleteAnimation</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>RenameAnimation</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>AddSequence</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>DuplicateSequence</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>EditSequence</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>DeleteSequence</source>
        <translation>Delete</translation>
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
        <source>MergeCells</source>
        <translation>Merge Cells</translation>
    </message>
    <message>
        <source>RenameCell</source>
        <translation>Rename Cell</translation>
    </message>
    <message>
        <source>RenameCellFormat</source>
        <translation>Rename Cells with Numbers</translation>
    </message>
    <message>
        <source>EnableMeshCell</source>
        <translation>Make Mesh Cell</translation>
    </message>
    <message>
        <source>DisenabledMeshCell</source>
        <translation>Make Normal Cell</translation>
    </message>
    <message>
        <source>EditMeshCell</source>
        <translation>Edit Mesh</translation>
    </message>
    <message>
        <source>SortCellList</source>
        <translation>Sort Cells</translation>
    </message>
    <message>
        <source>ClApplyCell</source>
        <translation>Apply Cell to Selected Parts</translation>
    </message>
    <message>
        <source>ClChangeItemHeight</source>
        <translation>Change item height</translation>
    </message>
    <message>
        <source>ClChangeViewMode</source>
        <translation>Change View Mode</translation>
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
        <source>AddMaskPartsWithSelectedCells</source>
        <translation>Add Mask Parts from Selected Cells</translation>
    </message>
    <message>
        <source>TmChangeItemHeight</source>
        <translation>Change Row Height</translation>
    </message>
    <message>
        <source>TmChangeViewMode</source>
        <translation>Change View Mode</translation>
    </message>
    <message>
        <source>AddPart</source>
        <translation>Add Part</translation>
    </message>
    <message>
        <source>AddShapePart</source>
        <translation>Add Shape Part</translation>
    </message>
    <message>
        <source>AddTextPart</source>
        <translation>Add Text Part</translation>
    </message>
    <message>
        <source>AddNinesPart</source>
        <translation>Add Nine-Slice Part</translation>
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
        <source>AddEmitterPart</source>
        <translation>Add Effect Part</translation>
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
        <source>DeletePart</source>
        <translation>Delete Parts</translation>
    </message>
    <message>
        <source>DuplicatePart</source>
        <translation>Duplicate Parts</translation>
    </message>
    <message>
        <source>RenamePart</source>
        <translation>Rename Part</translation>
    </message>
    <message>
        <source>AddCameraPart</source>
        <translation>Add Camera Part</translation>
    </message>
    <message>
        <source>AddEmptyInstancePart</source>
        <translation>Add Instance Part</translation>
    </message>
    <message>
        <source>AddAudioPart</source>
        <translation>Add Audio Part</translation>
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
        <source>SelectPartColorLabelCustom</source>
        <translation>Custom Color</translation>
    </message>
    <message>
        <source>SetPartNameColor</source>
        <translation>Set Part Name Color</translation>
    </message>
    <message>
        <source>ClearPartNameColor</source>
        <translation>Clear Part Name Color</translation>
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
        <source>FoldAllAttributeLines</source>
        <translation>Fold All Attribute Rows</translation>
    </message>
    <message>
        <source>FoldOrExpand</source>
        <translation>Fold/Expand</translation>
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
        <source>FoldAllPartTypeShape</source>
        <translation>Shape Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeText</source>
        <translation>Text Parts</translation>
    </message>
    <message>
        <source>FoldAllPartTypeNines</source>
        <translation>Nine-Slice Parts</translation>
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
        <source>ExpandAllPartTypeShape</source>
        <translation>Shape Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeText</source>
        <translation>Text Parts</translation>
    </message>
    <message>
        <source>ExpandAllPartTypeNines</source>
        <translation>Nine-Slice Parts</translation>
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
        <source>JumpToSourceAnime</source>
        <translation>Go to Source Animation</translation>
    </message>
    <message>
        <source>ReturnTopParentAnime</source>
        <translation>Return to Top Animation</translation>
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
        <source>ClearPlayArea</source>
        <translation>Clear Playback Range</translation>
    </message>
    <message>
        <source>SelectColumn</source>
        <translation>Select Column</translation>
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
        <source>CutAttribute</source>
        <translation>Cut Attribute</translation>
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
        <source>FlipKeyframeSelected</source>
        <translation>Flip Selected Keys</translation>
    </message>
    <message>
        <source>AddAnimationBookmarkFromCurrent</source>
        <translation>Add animation bookmark from current</translation>
    </message>
    <message>
        <source>AddCellBookmarkFromCurrent</source>
        <translation>Add cell bookmark from current</translation>
    </message>
    <message>
        <source>AddPartBookmarkFromCurrent</source>
        <translation>Add part bookmark from current</translation>
    </message>
    <message>
        <source>AddTimeBookmarkFromCurrent</source>
        <translation>Add time bookmark from current</translation>
    </message>
    <message>
        <source>AddTmplateFromSelected</source>
        <translation>Add Template from Selection</translation>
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
        <source>ChangeCellmapReferenceSelected</source>
        <translation>Change Cell Map Reference of Selection</translation>
    </message>
    <message>
        <source>ChangeInterpolationType</source>
        <translation>Change Interpolation</translation>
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
        <source>OpenCellReferenceSelector</source>
        <translation>Choose Cell</translation>
    </message>
    <message>
        <source>OpenVertexDeformationEditor</source>
        <translation>Edit Vertex Deformation</translation>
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
        <source>InsertFrame</source>
        <translation>Insert Frame</translation>
    </message>
    <message>
        <source>DeleteFrame</source>
        <translation>Delete Frame</translation>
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
        <source>CurveInterpolationTypeNone</source>
        <translation>None</translation>
    </message>
    <message>
        <source>CurveInterpolationTypeLinear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>CurveInterpolationTypeHermite</source>
        <translation>Hermite</translation>
    </message>
    <message>
        <source>CurveInterpolationTypeBezier</source>
        <translation>Bezier</translation>
    </message>
    <message>
        <source>CurveInterpolationTypeAcceleration</source>
        <translation>Acceleration</translation>
    </message>
    <message>
        <source>CurveInterpolationTypeDeceleration</source>
        <translation>Deceleration</translation>
    </message>
    <message>
        <source>CeCopyKeyframe</source>
        <translation>Copy Keys</translation>
    </message>
    <message>
        <source>CeCutKeyframe</source>
        <translation>Cut Keys</translation>
    </message>
    <message>
        <source>CeDeleteKeyframe</source>
        <translation>Delete Keys</translation>
    </message>
    <message>
        <source>CeDeleteKey</source>
        <translation>Delete Key</translation>
    </message>
    <message>
        <source>CeInputCurveParam</source>
        <translation>Enter Curve Values</translation>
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
        <source>CeAddOrMoveKeyHere</source>
        <translation>Add or Move Key Here</translation>
    </message>
    <message>
        <source>CeZoomAllKeys</source>
        <translation>Zoom to All Keys</translation>
    </message>
    <message>
        <source>CeZoomKeysSelectedOrInPlaybackRange</source>
        <translation>Zoom to Selected Keys</translation>
    </message>
    <message>
        <source>CeZoomInH</source>
        <translation>Zoom In Horizontally</translation>
    </message>
    <message>
        <source>CeZoomOutH</source>
        <translation>Zoom Out Horizontally</translation>
    </message>
    <message>
        <source>CeZoomInV</source>
        <translation>Zoom In Vertically</translation>
    </message>
    <message>
        <source>CeZoomOutV</source>
        <translation>Zoom Out Vertically</translation>
    </message>
    <message>
        <source>CopyNotice</source>
        <translation>Copy Notice</translation>
    </message>
    <message>
        <source>AddDrawPrioFromSelected</source>
        <translation>Add Draw Priority from Selection</translation>
    </message>
    <message>
        <source>AddDrawPrioFromSelectedEmpty</source>
        <translation>Add Draw Priority from Selection</translation>
    </message>
    <message>
        <source>AddDrawPrioFromSelectedSingle</source>
        <translation>Add Draw Priority as %1</translation>
    </message>
    <message>
        <source>AddDrawPrioFromSelectedMulti</source>
        <translation>Add Draw Priorities from %1 to %2</translation>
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
        <source>EffectEditorUndo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>EffectEditorRedo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>MeshEditorUndo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>MeshEditorRedo</source>
        <translation>Redo</translation>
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
        <translation>Free</translation>
    </message>
    <message>
        <source>MeshEditorGridMesh</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>MeshEditorInsert</source>
        <translation>Insert Vertex</translation>
    </message>
    <message>
        <source>MeshEditorPushback</source>
        <translation>Append Vertex</translation>
    </message>
    <message>
        <source>MeshEditorSelectAll</source>
        <translation>Select All</translation>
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
        <source>MeshEditorOuterPointCreate</source>
        <translation>Create Outer Points</translation>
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
        <source>EditBookmark</source>
        <translation>Edit bookmark</translation>
    </message>
    <message>
        <source>DeleteBookmark</source>
        <translation>Delete bookmark</translation>
    </message>
    <message>
        <source>AddBookmarkFolder</source>
        <translation>Add bookmark folder</translation>
    </message>
    <message>
        <source>FcZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>FcZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>FcEditAttr</source>
        <translation>Edit Attribute</translation>
    </message>
    <message>
        <source>EditAttrPrio</source>
        <translation>Edit Priority</translation>
    </message>
    <message>
        <source>SoZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>SoZoomOut</source>
        <translation>Zoom Out</translation>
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
        <source>CmChangeDispMode</source>
        <translation>Change Display Mode</translation>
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
        <source>CmToggleShowPivot</source>
        <translation>Show Pivots</translation>
    </message>
    <message>
        <source>CmToggleAnchorPivotPos</source>
        <translation>Keep Pivot Position</translation>
    </message>
    <message>
        <source>SoChangeGridSize</source>
        <translation>Grid Size</translation>
    </message>
    <message>
        <source>SoChangeGridColor</source>
        <translation>Grid Color</translation>
    </message>
    <message>
        <source>SoChangeBGColor</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>SoToggleShowBGColor</source>
        <translation>Show Background Color</translation>
    </message>
    <message>
        <source>SoToggleFitToImage</source>
        <translation>Fit to Image</translation>
    </message>
    <message>
        <source>SeToggleShowBGColor</source>
        <translation>Show Background Color</translation>
    </message>
    <message>
        <source>ListModeToggle</source>
        <translation>Switch List Mode</translation>
    </message>
    <message>
        <source>ClearCellTagFilter</source>
        <translation>Clear Tag Filter</translation>
    </message>
    <message>
        <source>LoZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>LoZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>LoZoomReset</source>
        <translation>Actual Size</translation>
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
        <source>LoAlignAnchor</source>
        <translation>Align to Anchor</translation>
    </message>
    <message>
        <source>LoAlignDirect</source>
        <translation>Align</translation>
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
        <source>LoTogglePickupFocus</source>
        <translation>Pick Up Focus</translation>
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
        <source>LoChangeGridSize</source>
        <translation>Grid Size</translation>
    </message>
    <message>
        <source>LoChangeGridColor</source>
        <translation>Grid Color</translation>
    </message>
    <message>
        <source>LoChangeGuidelineSetting</source>
        <translation>Guide Line Settings</translation>
    </message>
    <message>
        <source>LoChangeBGColor</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>LoChangeIKLink</source>
        <translation>IK Link</translation>
    </message>
    <message>
        <source>LoToggleShowMovePath</source>
        <translation>Show Motion Path</translation>
    </message>
    <message>
        <source>LoToggleSetupMode</source>
        <translation>Setup Mode</translation>
    </message>
    <message>
        <source>LoToggleParentalRelation</source>
        <translation>Show Parent Links</translation>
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
        <source>LoToggleScaleLock</source>
        <translation>Lock Scale</translation>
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
        <source>LoToggleMaskDisp</source>
        <translation>Show Masks</translation>
    </message>
    <message>
        <source>LoDrawPrioSetting</source>
        <translation>Draw Priority Settings</translation>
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
        <source>LoToggleWeightDisp</source>
        <translation>Show Weights</translation>
    </message>
    <message>
        <source>LoBtWeightSet</source>
        <translation>Bind Weights</translation>
    </message>
    <message>
        <source>LoBtWeightClear</source>
        <translation>Clear Weights</translation>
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
        <source>LoToggleShowPartName</source>
        <translation>Show Part Names</translation>
    </message>
    <message>
        <source>LoDeformDragMode</source>
        <translation>Deform by Dragging</translation>
    </message>
    <message>
        <source>LoDeleteGuideline</source>
        <translation>Delete Guide Line</translation>
    </message>
    <message>
        <source>LoDeleteGuidelineAll</source>
        <translation>Delete All Guide Lines</translation>
    </message>
    <message>
        <source>LoCopyToGuidelineSetting</source>
        <translation>Copy Guide Lines</translation>
    </message>
    <message>
        <source>LoPasteFromGuidelineSetting</source>
        <translation>Paste Guide Lines</translation>
    </message>
    <message>
        <source>LoApplyGuidelineToAllAnim</source>
        <translation>Apply Guide Lines to All Animations</translation>
    </message>
    <message>
        <source>LoLoadFromGuidelineFile</source>
        <translation>Load Guide Lines from File</translation>
    </message>
    <message>
        <source>LoSaveToGuidelineFile</source>
        <translation>Save Guide Lines to File</translation>
    </message>
    <message>
        <source>LoBoneCreateMode</source>
        <translation>Create Bones</translation>
    </message>
    <message>
        <source>LoChangeManualWeightModeDirect</source>
        <translation>Numeric input</translation>
    </message>
    <message>
        <source>LoCopyManualWeight</source>
        <translation>Copy weights</translation>
    </message>
    <message>
        <source>LoPasteManualWeight</source>
        <translation>Paste weights</translation>
    </message>
    <message>
        <source>LoChangeManualWeightModeBrush</source>
        <translation>Bursh paint</translation>
    </message>
    <message>
        <source>LoSwitchManualWeightPaintAndErase</source>
        <translation>Switch Paint and Erase</translation>
    </message>
    <message>
        <source>LoSwitchManualWeightViewFilter</source>
        <translation>Show only active bone weight</translation>
    </message>
    <message>
        <source>LoSetManualWeightCircleSize</source>
        <translation>Point Size</translation>
    </message>
    <message>
        <source>LoSetManualWeightCircleSizeLarge</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>LoSetManualWeightCircleSizeMedium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>LoSetManualWeightCircleSizeSmall</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>LoEditManualWeightBrush</source>
        <translation>Edit brush</translation>
    </message>
    <message>
        <source>LoManualWeightBrushGroup</source>
        <translation>Brush</translation>
    </message>
    <message>
        <source>LoManualWeightBoneGroup</source>
        <translation>Bone</translation>
    </message>
    <message>
        <source>PreviewChangeBGColor</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>PreviewZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>PreviewZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>PreviewFlipHorz</source>
        <translation>Flip Horizontally</translation>
    </message>
    <message>
        <source>PreviewFlipVert</source>
        <translation>Flip Vertically</translation>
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
        <source>FcSetFPS10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>FcSetFPS20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>FcSetFPS30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>FcSetFPS40</source>
        <translation>40</translation>
    </message>
    <message>
        <source>FcSetFPS60</source>
        <translation>60</translation>
    </message>
    <message>
        <source>DebugReloadTestSettingFile</source>
        <translation>Reload Test Settings</translation>
    </message>
    <message>
        <source>DebugSetDirtyAllFiles</source>
        <translation>Mark All Files Changed</translation>
    </message>
    <message>
        <source>DebugOutputSendLogJson</source>
        <translation>Write Usage Log as JSON</translation>
    </message>
    <message>
        <source>InternalUpdateKVDataForDiff</source>
        <translation>Rewrite Files for Comparison</translation>
    </message>
</context>
<context>
    <name>UI</name>
    <message>
        <source>CaptionAbout</source>
        <translation>About Kelvora</translation>
    </message>
    <message>
        <source>AnimationResizeTitle</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>AnimationResizeTopLabel</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>AnimationSelectorTitle</source>
        <translation>Select Animations</translation>
    </message>
    <message>
        <source>AnimationSelectorTopLabel</source>
        <translation>Choose the animations.</translation>
    </message>
    <message>
        <source>AnimeLengthScalerTitle</source>
        <translation>Scale Animation Length</translation>
    </message>
    <message>
        <source>AnimeLengthScalerTopLabel</source>
        <translation>Specify scale factor to apply each frame count.</translation>
    </message>
    <message>
        <source>AnimeLengthScalerScaleFactor</source>
        <translation>Scale Factor(%)</translation>
    </message>
    <message>
        <source>AnimeLengthScalerIgnoreAnimesLoseKey</source>
        <translation>Ignore animations have overwritten keys when scaled down</translation>
    </message>
    <message>
        <source>AnimeLengthScalerLostKeyNotice</source>
        <translation>Please note that some keys could be overwritten by backward keys when scaled down.</translation>
    </message>
    <message>
        <source>AttributeGroupAlpha</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>AttributeGroupLocalAlpha</source>
        <translation>Local alpha</translation>
    </message>
    <message>
        <source>AttributeGroupPriority</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>AttributeGroupColor</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>AttributeGroupPartsColor</source>
        <translation>Parts color</translation>
    </message>
    <message>
        <source>AttributeGroupShader</source>
        <translation>Shader</translation>
    </message>
    <message>
        <source>AttributeGroupVertex</source>
        <translation>Vertex</translation>
    </message>
    <message>
        <source>AttributeGroupUVTranslation</source>
        <translation>UV translation</translation>
    </message>
    <message>
        <source>AttributeGroupUVRotation</source>
        <translation>UV rotation</translation>
    </message>
    <message>
        <source>AttributeGroupUVScale</source>
        <translation>UV scale</translation>
    </message>
    <message>
        <source>AttributeGroupMask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>AttributeGroupDeform</source>
        <translation>Deform</translation>
    </message>
    <message>
        <source>AttributeGroupBoundr</source>
        <translation>Bounds</translation>
    </message>
    <message>
        <source>AttributeViewExpanderInheritance</source>
        <translation>Inheritance</translation>
    </message>
    <message>
        <source>AttributeViewExpanderEffect</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>AttributeViewExpanderEffectSelect</source>
        <translation>Effect select</translation>
    </message>
    <message>
        <source>AttributeViewExpanderEffectOpen</source>
        <translation>Effect open</translation>
    </message>
    <message>
        <source>AttributeViewExpanderInstance</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source>AttributeViewExpanderInstanceSelect</source>
        <translation>Instance select</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfo</source>
        <translation>Bone information</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoLength</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoPosx</source>
        <translation>Position X</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoPosY</source>
        <translation>Position Y</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoRotz</source>
        <translation>Rotation Z</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoOfsX</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoOfsY</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>AttributeViewExpanderBoneInfoImpact</source>
        <translation>Impact</translation>
    </message>
    <message>
        <source>AttributeViewExpanderConstraint</source>
        <translation>Constraint</translation>
    </message>
    <message>
        <source>AttributeViewExpanderConstraintLink</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>AttributeViewExpanderConstraintDirection</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>AttributeViewExpanderConstraintDirection00</source>
        <translation>Direction 00</translation>
    </message>
    <message>
        <source>AttributeViewExpanderConstraintDirection01</source>
        <translation>Direction 01</translation>
    </message>
    <message>
        <source>AttributeViewExpanderConstraintDirection02</source>
        <translation>Direction 02</translation>
    </message>
    <message>
        <source>AttributeViewExpanderMaskInfo</source>
        <translation>Mask information</translation>
    </message>
    <message>
        <source>AttributeViewExpanderMaskInfo_VisibleInside</source>
        <translation>Visible inside</translation>
    </message>
    <message>
        <source>AttributeViewExpanderMaskInfo_IsSoftMask</source>
        <translation>Soft mask</translation>
    </message>
    <message>
        <source>AttributeViewExpanderMaskInfo_PrioOffset</source>
        <translation>Priority offset</translation>
    </message>
    <message>
        <source>AttributeViewExpanderShapeInfo</source>
        <translation>Shape information</translation>
    </message>
    <message>
        <source>AttributeViewExpanderShapeInfoType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>AttributeViewExpanderShapeInfoMask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfo</source>
        <translation>Text information</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoText</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoBitmap</source>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoFamily</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoCharMap</source>
        <translation>Character map</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoSize</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoSpace</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoSmooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoMask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoWidth</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoHeight</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>AttributeViewExpanderTextInfoAnchor</source>
        <translation>Anchor</translation>
    </message>
    <message>
        <source>AttributeViewExpanderNinesInfo</source>
        <translation>Nine-slice information</translation>
    </message>
    <message>
        <source>AttributeViewExpanderNinesInfoCellPath</source>
        <translation>Cell path</translation>
    </message>
    <message>
        <source>AttributeViewExpanderNinesInfoMargin</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>AttributeViewExpanderNinesInfoFillMode</source>
        <translation>Fill mode</translation>
    </message>
    <message>
        <source>AttributeViewExpanderNinesInfoMask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>AttributeViewExpanderGeneral</source>
        <translation>General</translation>
    </message>
    <message>
        <source>AttributeViewExpanderExtra</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>AttributeViewExpanderUvAnime</source>
        <translation>UV animation</translation>
    </message>
    <message>
        <source>AttributeViewInheritanceDestination</source>
        <translation>Inherit from parent</translation>
    </message>
    <message>
        <source>AttributeViewInheritanceIndividual</source>
        <translation>Set individually</translation>
    </message>
    <message>
        <source>AttributeValueButton</source>
        <translation>Edit value</translation>
    </message>
    <message>
        <source>AttributeViewCheck_CreateKey</source>
        <translation>Create key</translation>
    </message>
    <message>
        <source>AttributeViewCheck_AdjustHeight</source>
        <translation>Adjust height</translation>
    </message>
    <message>
        <source>AttributeViewMeshTitle</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>AttributeViewMeshWeightLevel</source>
        <translation>Weight level</translation>
    </message>
    <message>
        <source>AttributeViewMeshWeightModeLabel</source>
        <translation>Weight mode</translation>
    </message>
    <message>
        <source>AttributeViewMeshWeightMode0</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>AttributeViewMeshWeightMode1</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>AttributeViewDeform</source>
        <translation>Deform</translation>
    </message>
    <message>
        <source>AttributeSelector_Caption</source>
        <translation>Select Attribute</translation>
    </message>
    <message>
        <source>AttributeSelector_PresetGroupBox</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>AttributeSelector_PresetCheckBox</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>AttributeSelector_RenamePresetExpander</source>
        <translation>Edit preset name</translation>
    </message>
    <message>
        <source>CharMapEditor_Caption</source>
        <translation>Character Map</translation>
    </message>
    <message>
        <source>CharMapEditor_NameCaption</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>CharMapEditor_FilterCaption</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>CharMapEditor_CharListCaption</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>CharMapEditor_PageSelectCaption</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>CharMapEditor_PagesCaption</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>CharMapEditor_CharsCaption</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>CharMapEditor_KerningsCaption</source>
        <translation>Kernings</translation>
    </message>
    <message>
        <source>Backup_NowSaving</source>
        <translation>Saving backups...%s</translation>
    </message>
    <message>
        <source>BackupProgress_Caption</source>
        <translation>Backing Up</translation>
    </message>
    <message>
        <source>BackupDialog_Title</source>
        <translation>Backup Settings</translation>
    </message>
    <message>
        <source>BackupDialog_Enabled</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>BackupDialog_PerformWhileIdling</source>
        <translation>Perform while idling</translation>
    </message>
    <message>
        <source>BackupDialog_Interval</source>
        <translation>Interval (minutes)</translation>
    </message>
    <message>
        <source>BackupDialog_PerformWhenCrashed</source>
        <translation>Perform when crashed</translation>
    </message>
    <message>
        <source>BackupDialog_OpenSaveFolderButton</source>
        <translation>Open save folder</translation>
    </message>
    <message>
        <source>BackupDialog_Hint_Enabled</source>
        <translation>Saves backups of the open project.</translation>
    </message>
    <message>
        <source>BackupDialog_Hint_PerformWhileIdling</source>
        <translation>Saves a backup while the editor is idle.</translation>
    </message>
    <message>
        <source>BackupDialog_Hint_Interval</source>
        <translation>Minutes between two backups.</translation>
    </message>
    <message>
        <source>BackupDialog_Hint_PerformWhenCrashed</source>
        <translation>Saves a backup when the editor crashes.</translation>
    </message>
    <message>
        <source>BackupCommentBeforeApplyCrashBackup</source>
        <translation>The backup before applying the backup at crash</translation>
    </message>
    <message>
        <source>ProjectOptionPage3Label1</source>
        <translation>Animation read/write base folder:</translation>
    </message>
    <message>
        <source>ProjectOptionPage3Label2</source>
        <translation>Cell map read/write base folder:</translation>
    </message>
    <message>
        <source>ProjectOptionPage3Label3</source>
        <translation>Image data load source base folder:</translation>
    </message>
    <message>
        <source>ProjectOptionPage3Label4</source>
        <translation>Effect read/write base folder:</translation>
    </message>
    <message>
        <source>ProjectOptionPage3Label5</source>
        <translation>Export destination base folder:</translation>
    </message>
    <message>
        <source>ProjectOptionPage3FolderDlg</source>
        <translation>Folder reference</translation>
    </message>
    <message>
        <source>ProjectOptionPage3Label_BaseFolderNotice</source>
        <translation>Notice: If you specify an absolute path, please make sure that the path is accessible from the others you share with.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.effect</source>
        <translation>Enable Effect Feature.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.mask</source>
        <translation>Enable Mask Feature.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.v6mask</source>
        <translation>Version 6 mask</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.clippingMask</source>
        <translation>Use Clipping Mask</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.softMask</source>
        <translation>Use Soft Mask</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.writeMask</source>
        <translation>Use Write Mask</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.writeMask.hint</source>
        <translation>Normal parts and mesh parts will also be used as masks.
Unlike mask parts, parts drawn in front of parts with the mask write flag turned on will be masked.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.bone</source>
        <translation>Enable Bone Mesh Feature.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.text</source>
        <translation>Use Text Feature</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.sound</source>
        <translation>Use Sound Feature</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.shape</source>
        <translation>Use Shape Feature</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function.nines</source>
        <translation>Use 9slice Feature</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_StrictV4</source>
        <translation>Strict version 4 compatibility</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_DontUseMatrixForTransform</source>
        <translation>Transform without matrices</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_RootPartFunctionVerKV4</source>
        <translation>Root part behaves as in version 4</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_UseCurveResultAsBlendRatioForColorBlend</source>
        <translation>Use curve result as blend ratio for color blend</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_UseCurveResultAsBlendRatioForVertexOffset</source>
        <translation>Use curve result as blend ratio for vertex offset</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_RestrictXYAsInteger</source>
        <translation>Restrict XY as integer</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_VertexFloat</source>
        <translation>Enable to input decimal point.</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_IntergerizeAttrXYPosValue</source>
        <translation>Integerize X/Y position attribute value.</translation>
    </message>
    <message>
        <source>ProjectOptionPage4CheckBox_AllowNPOT</source>
        <translation>Allow to use NPOT texture.</translation>
    </message>
    <message>
        <source>ProjectOptionPage4Group1</source>
        <translation>Playback target platform</translation>
    </message>
    <message>
        <source>ProjectOptionPage4Group2</source>
        <translation>Attributes</translation>
    </message>
    <message>
        <source>ProjectOptionPage4Label1</source>
        <translation>Max reference image size</translation>
    </message>
    <message>
        <source>ProjectOptionPage4Label_InstanceStackMax</source>
        <translation>Max instance stack</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.function</source>
        <translation>Extra Functionalities</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.attribute</source>
        <translation>Playback Target</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.pma</source>
        <translation>Premultiplied Alpha Settings</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.convertImageToPMA</source>
        <translation>Premultiply alpha after loading image.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.blendImageAsPMA</source>
        <translation>Blend image as PMA.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.unpremultiplyAlpha</source>
        <translation>(deprecated) Unpremultiply alpha of transparent parts with mix blend.</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.setPMAforVer5</source>
        <translation>Set PMA Settings for Ver.5 compatible</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>proj.settings.compatibility.expander.signal</source>
        <translation>Signal settings</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label1</source>
        <translation>Reference Frame Size:</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label2</source>
        <translation>Reference Frame Origin Point:</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label3</source>
        <translation>Pivot X</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label4</source>
        <translation>Pivot Y</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label5</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label6</source>
        <translation>Total Frames:</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label7</source>
        <translation>FPS:1/</translation>
    </message>
    <message>
        <source>ProjectOptionPage6Label8</source>
        <translation>Parts Sort Mode:</translation>
    </message>
    <message>
        <source>ProjectOptionPage8Label1</source>
        <translation>Texture Wrap Mode:</translation>
    </message>
    <message>
        <source>ProjectOptionPage8Label2</source>
        <translation>Texture Filter Mode:</translation>
    </message>
    <message>
        <source>ProjectOptionPage2Label1</source>
        <translation>Animation file format</translation>
    </message>
    <message>
        <source>ProjectOptionPage2Label2</source>
        <translation>Cell map file format</translation>
    </message>
    <message>
        <source>ProjectOptionPage2AnimeFormatEntry</source>
        <translation>Animation file</translation>
    </message>
    <message>
        <source>ProjectOptionPage2CellMapFormatEntry</source>
        <translation>Cell map file</translation>
    </message>
    <message>
        <source>ProjectOptionPage2Check1</source>
        <translation>Save with line breaks</translation>
    </message>
    <message>
        <source>ProjectOptionPage2Check2</source>
        <translation>Save default values</translation>
    </message>
    <message>
        <source>ProjectOptionPage2Check_ReverseZRotSignWhenPartIsFlippedByNegativeScale</source>
        <translation>Reverse the Z rotation of parts flipped by a negative scale</translation>
    </message>
    <message>
        <source>ProjectOptionPage2Label_V4RestrictionNotice</source>
        <translation>Some settings are limited in version 4 compatibility.</translation>
    </message>
    <message>
        <source>ProjectOptionPage1Check1</source>
        <translation>Use relative paths</translation>
    </message>
    <message>
        <source>ProjectOptionPage1Check2</source>
        <translation>Load cell maps automatically</translation>
    </message>
    <message>
        <source>ProjectOptionPage1Check3</source>
        <translation>Save a backup copy</translation>
    </message>
    <message>
        <source>ProjectOptionPage1Check4</source>
        <translation>Check file names</translation>
    </message>
    <message>
        <source>ProjectOptionPage1Group1</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>ProjectOptionPage5Label1</source>
        <translation>Attributes created when creating a key for each part:</translation>
    </message>
    <message>
        <source>ProjectOptionPage5InterpolationTypeLabel</source>
        <translation>Default interpolation type:</translation>
    </message>
    <message>
        <source>ProjectOptionPage5CoordUnitLabel</source>
        <translation>Coord Unit:</translation>
    </message>
    <message>
        <source>ProjectOptionPage5UseDecimalDigit</source>
        <translation>Decimal degits of attribute:</translation>
    </message>
    <message>
        <source>ProjectOptionPage5Label2</source>
        <translation>Available Interpolation Type:</translation>
    </message>
    <message>
        <source>ProjectOptionPage5Check1</source>
        <translation>Opacify canvas frame while playing.</translation>
    </message>
    <message>
        <source>ProjectOptionPageViewportLabel</source>
        <translation>Viewport</translation>
    </message>
    <message>
        <source>ProjectOptionPageViewportLabelSimulatePixelArtSize</source>
        <translation>Simulate pixel art size</translation>
    </message>
    <message>
        <source>ProjectOptionTitle</source>
        <translation>Project Settings</translation>
    </message>
    <message>
        <source>ProjectOptionTreeHeader1</source>
        <translation>General</translation>
    </message>
    <message>
        <source>ProjectOptionTreeHeader2</source>
        <translation>Default Settings</translation>
    </message>
    <message>
        <source>ProjectOptionPage1</source>
        <translation>General</translation>
    </message>
    <message>
        <source>ProjectOptionPage2</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>ProjectOptionPage3</source>
        <translation>Base Folder</translation>
    </message>
    <message>
        <source>ProjectOptionPage4</source>
        <translation>Compatibility</translation>
    </message>
    <message>
        <source>ProjectOptionPage5</source>
        <translation>Misc</translation>
    </message>
    <message>
        <source>ProjectOptionPage6</source>
        <translation>New Animation</translation>
    </message>
    <message>
        <source>ProjectOptionPage7</source>
        <translation>Cell Maps</translation>
    </message>
    <message>
        <source>ProjectOptionPage8</source>
        <translation>Cell Map</translation>
    </message>
    <message>
        <source>ProjectOptionPageViewport</source>
        <translation>Viewport</translation>
    </message>
    <message>
        <source>ProjectOptionPage7Label1</source>
        <translation>Cell map size limit</translation>
    </message>
    <message>
        <source>ProjectOptionPage7Label2</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>ProjectOptionPage7Label3</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>ProjectOptionPage7Check1</source>
        <translation>Power-of-two sizes only</translation>
    </message>
    <message>
        <source>ProjectOptionPage7Check2</source>
        <translation>Square cell maps only</translation>
    </message>
    <message>
        <source>ShapeTypeUnknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>ShapeTypeTriangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>ShapeTypeRectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>ShapeTypeArrow</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>ShapeTypeStar</source>
        <translation>Star</translation>
    </message>
    <message>
        <source>ButtonTryAgain</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>ButtonContinue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>ButtonReset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>ButtonResetSetting</source>
        <translation>Reset Settings</translation>
    </message>
    <message>
        <source>ButtonEdit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>ButtonSelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>ButtonSelectMod</source>
        <translation>Select Updates</translation>
    </message>
    <message>
        <source>ButtonSelectClear</source>
        <translation>Clear Selection</translation>
    </message>
    <message>
        <source>ButtonOutput</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>ButtonCopy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>ButtonCopyInfo</source>
        <translation>Copy information</translation>
    </message>
    <message>
        <source>ButtonOpenSupportPage</source>
        <translation>Open support page</translation>
    </message>
    <message>
        <source>ButtonQuit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ButtonOpenSavedFolder</source>
        <translation>Open Saved Folder</translation>
    </message>
    <message>
        <source>ButtonOpenSettingFile</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>ButtonCreateSettingFile</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>ButtonDeleteSettingFile</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ButtonExportSettingFile</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ButtonOpenUpdate</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>ButtonClear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>ButtonApply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>ButtonConvert</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>ButtonDoConvert</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>ButtonLater</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>ButtonLaterAgain</source>
        <translation>Remind Me Later</translation>
    </message>
    <message>
        <source>ButtonDontShowAgain</source>
        <translation>Don't Show Again</translation>
    </message>
    <message>
        <source>ButtonAnswer</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>ButtonDetail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>ButtonResize</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>ButtonKeep</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>ButtonShowLatestOnWeb</source>
        <translation>Show latest on web</translation>
    </message>
    <message>
        <source>ButtonDetailPage</source>
        <translation>Detail page</translation>
    </message>
    <message>
        <source>ButtonKVTeamMessage</source>
        <translation>Message from the Team</translation>
    </message>
    <message>
        <source>TextChangeIKLink</source>
        <translation>IK links: %d</translation>
    </message>
    <message>
        <source>LayoutInfoExpanderBase</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>LayoutInfoExpanderFront</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>LayoutInfoExpanderBack</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>TextAnimationImage</source>
        <translation>Background image</translation>
    </message>
    <message>
        <source>TextAnimationImageCanvas</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>TextAnimationImagePivot</source>
        <translation>Pivot</translation>
    </message>
    <message>
        <source>CellMap</source>
        <translation>CellMap</translation>
    </message>
    <message>
        <source>CaptionCellPivot</source>
        <translation>Cell Pivot</translation>
    </message>
    <message>
        <source>CellPivotCellName</source>
        <translation>Cell Name :</translation>
    </message>
    <message>
        <source>CellEditZoomRate</source>
        <translation>Zoom Ratio: %d%%</translation>
    </message>
    <message>
        <source>CellEditImageSize</source>
        <translation>Size: %d x %d</translation>
    </message>
    <message>
        <source>CellEditPositionText</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>CellEditPosition</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>CellEditPositionPix</source>
        <translation>Position pixels</translation>
    </message>
    <message>
        <source>CellEditAdjustXYPosAfterCellPivotChange</source>
        <translation>Adjust XY position after cell pivot change</translation>
    </message>
    <message>
        <source>CellEditAdjustXYPosEvenIfPartsAreLocked</source>
        <translation>Adjust XY position even if parts are locked</translation>
    </message>
    <message>
        <source>CellEditKeepPivotPosition</source>
        <translation>Keep pivot position</translation>
    </message>
    <message>
        <source>CellPivotReset</source>
        <translation>Reset pivot</translation>
    </message>
    <message>
        <source>CellSizeAndPosCaption</source>
        <translation>Input Cell Position / Size</translation>
    </message>
    <message>
        <source>CellmapRefChanger_Title</source>
        <translation>Change Referenced Cellmap</translation>
    </message>
    <message>
        <source>CellmapRefChangerSelected_Title</source>
        <translation>Change Cell Map Reference of Selection</translation>
    </message>
    <message>
        <source>CellmapRefChanger_TopLabel</source>
        <translation>Specify cellmap you want to change</translation>
    </message>
    <message>
        <source>CellmapRefChanger_Current</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>CellmapRefChanger_ChangeTo</source>
        <translation>Change To</translation>
    </message>
    <message>
        <source>CellmapRefChanger_AddCellIfDstDoesntHave_CheckBox</source>
        <translation>Add cell if not found in destination cellmap</translation>
    </message>
    <message>
        <source>CellmapRefChanger_RemoveInvalidCellRef_CheckBox</source>
        <translation>Remove missing cell reference keys</translation>
    </message>
    <message>
        <source>CellmapRefChanger_HelpText</source>
        <translation>Every cell key that refers to the &quot;Current&quot; cell map
is changed to refer to the &quot;Change To&quot; cell map
in all selected animations.</translation>
    </message>
    <message>
        <source>CellMapSettingDlgCaption</source>
        <translation>Cell Map Settings</translation>
    </message>
    <message>
        <source>CellMapSettingDlgCheck1</source>
        <translation>Use the image's size</translation>
    </message>
    <message>
        <source>CellMapSettingDlgLabel1</source>
        <translation>Image file</translation>
    </message>
    <message>
        <source>CellMapSettingDlgLabel2</source>
        <translation>Cell map name</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgCaption</source>
        <translation>Create Cells Automatically</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgOption</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgIndexedName</source>
        <translation>Indexed name</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgTile</source>
        <translation>Tile</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgAuto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgReset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgMerge</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgTileW</source>
        <translation>Tile width</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgTileH</source>
        <translation>Tile height</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgAutoPadW</source>
        <translation>Auto pad width</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgAutoPadH</source>
        <translation>Auto pad height</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgAutoMinW</source>
        <translation>Auto min width</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgAutoMinH</source>
        <translation>Auto min height</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgResetWarn</source>
        <translation>Animations that use deleted cells will no longer be shown correctly.</translation>
    </message>
    <message>
        <source>CellMapAutoCellDlgLimitWarn</source>
        <translation>Limit warn</translation>
    </message>
    <message>
        <source>CellPivotEditorPosInputCaption</source>
        <translation>Pivot Position</translation>
    </message>
    <message>
        <source>CaptionCellReference</source>
        <translation>Select reference cell</translation>
    </message>
    <message>
        <source>CellTagOrganizer_Caption</source>
        <translation>Cell Tag Organizer</translation>
    </message>
    <message>
        <source>CellListIsMesh</source>
        <translation>(Mesh)</translation>
    </message>
    <message>
        <source>PartsColorEditorCaption</source>
        <translation>Edit Part Color</translation>
    </message>
    <message>
        <source>PartsColorEditor.WarningRateRestriction</source>
        <translation>The rate is limited to 0 to 100%.</translation>
    </message>
    <message>
        <source>ColorBlendEditorCaption</source>
        <translation>Edit Color Blend</translation>
    </message>
    <message>
        <source>ColorBlendEditorReset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>CaptionColorBlend</source>
        <translation>Color Blend</translation>
    </message>
    <message>
        <source>ColorBlendSingleRadioButton</source>
        <translation>Single color</translation>
    </message>
    <message>
        <source>ColorBlendVertexRadioButton</source>
        <translation>Vertex color</translation>
    </message>
    <message>
        <source>ColorBlendBlendTypeText</source>
        <translation>Blend operation</translation>
    </message>
    <message>
        <source>ColorBlendResetButton</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>CaptionColorPicker</source>
        <translation>Pick Color</translation>
    </message>
    <message>
        <source>defaultColor</source>
        <translation>Default color</translation>
    </message>
    <message>
        <source>ShaderEditorCaption</source>
        <translation>Edit shader</translation>
    </message>
    <message>
        <source>ShaderEditorShaderId</source>
        <translation>Shader id</translation>
    </message>
    <message>
        <source>ShaderEditorShaderParam1</source>
        <translation>Parameter 1</translation>
    </message>
    <message>
        <source>ShaderEditorShaderParam2</source>
        <translation>Parameter 2</translation>
    </message>
    <message>
        <source>ShaderEditorShaderParam3</source>
        <translation>Parameter 3</translation>
    </message>
    <message>
        <source>ShaderEditorShaderParam4</source>
        <translation>Parameter 4</translation>
    </message>
    <message>
        <source>ShaderEditorShader</source>
        <translation>Shader</translation>
    </message>
    <message>
        <source>ShaderEditorShaderParam</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>ShaderEditorButtonReload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>ColorBlendType</source>
        <translation>Color blend</translation>
    </message>
    <message>
        <source>SnippetTitle</source>
        <translation>Snippet</translation>
    </message>
    <message>
        <source>SnippetSetupCaption</source>
        <translation>Setup snippet</translation>
    </message>
    <message>
        <source>SnippetSetupPreparing</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>SnippetSetupLoading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>SnippetExecuteCaption</source>
        <translation>Snippet Execute</translation>
    </message>
    <message>
        <source>SnippetExecuteBuilding</source>
        <translation>Building</translation>
    </message>
    <message>
        <source>BookmarkTitle</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>BookmarkAddFolder</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Title</source>
        <translation>Convert to Ver.6 compatible data</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType</source>
        <translation>Flip Convert Type</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType_LocalScale</source>
        <translation>Local Scale</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType_ImageFlip</source>
        <translation>Image Flip</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType_ImageFlipOrLocalScale</source>
        <translation>Image Flip or Local Scale</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.DontPerform</source>
        <translation>Do not save the files, test only.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.LogFailedOnly</source>
        <translation>Log the failed conversion only.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.NewPlatform</source>
        <translation>New platform.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.DontChange</source>
        <translation>Do not change</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Hint_FlipType_LocalScale</source>
        <translation>Convert to local scale only.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Hint_FlipType_ImageFlip</source>
        <translation>Convert to image flip if the parts refer to the cell centered pivot only.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Hint_FlipType_ImageFlipOrLocalScale</source>
        <translation>Convert to image flip if compatible or local scale.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Hint_NewPlatform</source>
        <translation>Specify the new playback platform if you want to change. Default/Custom setting project will not be changed.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Hint_DontPerform</source>
        <translation>Check to know how much conversion will succeed in advance. This option is available in batch conversion.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Hint_LogFailedOnly</source>
        <translation>Uncheck to know where actually converted.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Title</source>
        <translation>Export to the specific version</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.OutputVersion</source>
        <translation>Output Version</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.OutputFolder</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.OutputButton</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.OpenOutputFolder</source>
        <translation>Open output folder when finished.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.DontPerform</source>
        <translation>Do not save the files, test only.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.LogWarningOnly</source>
        <translation>Log warning only.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.RemoveSetup</source>
        <translation>Remove Setup data.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.CreateKVWFile</source>
        <translation>Create .kvw file.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.ConvertZRotCurveParamAsRadian</source>
        <translation>KVAX: Output curve parameter for Z axis rotation as radian. (Ver.4 compatible)</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.ReverseZRotSignForNegativeScale</source>
        <translation>Flip ZRot sign when the part is flipped by negative scale.(Ver.4 compatible)</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Hint_DontPerform</source>
        <translation>Check to know unsupported elements.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Hint_LogWarningOnly</source>
        <translation>Uncheck to know where converted.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Hint_RemoveSetupData</source>
        <translation>Keys in Setup are copied to the top of an each animation, so generally there is no reason to preserve Setup.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Hint_CreateKVWFile</source>
        <translation>Create .kvw file.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Hint_ConvertZRotCurveParamAsRadian</source>
        <translation>Older versions read the curve handles of Z rotation in radians.</translation>
    </message>
    <message>
        <source>OldVersionExporterDialog.Hint_ReverseZRotSignForNegativeScale</source>
        <translation>Older versions turn negatively scaled parts the other way.</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.Title</source>
        <translation>Export as Package</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.OutputFolder</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.OutputButton</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.OpenOutputFolder</source>
        <translation>Open output folder</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.LogWarningOnly</source>
        <translation>Log warning only</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.Hint_LogWarningOnly</source>
        <translation>Logs only warnings.</translation>
    </message>
    <message>
        <source>KvpkgExporterDialog.Usage</source>
        <translation>Exports the project and every file it uses into one package.</translation>
    </message>
    <message>
        <source>CurveEditorCaption</source>
        <translation>Curve Editor</translation>
    </message>
    <message>
        <source>CurveEditorAddKeyHereWin</source>
        <translation>Add Key Here (&amp;A)</translation>
    </message>
    <message>
        <source>CurveEditorMoveKeyHereWin</source>
        <translation>Move Key Here (&amp;M)</translation>
    </message>
    <message>
        <source>CurveEditorAddKeyHereMac</source>
        <translation>Add Key Here</translation>
    </message>
    <message>
        <source>CurveEditorMoveKeyHereMac</source>
        <translation>Move Key Here</translation>
    </message>
    <message>
        <source>CurveEditorValueDlgCaption</source>
        <translation>Curve Values</translation>
    </message>
    <message>
        <source>CurveEditorValueDlgLeftHandle</source>
        <translation>Left handle</translation>
    </message>
    <message>
        <source>CurveEditorValueDlgRightHandle</source>
        <translation>Right handle</translation>
    </message>
    <message>
        <source>CurveEditorValueDlgTime</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>CurveEditorValueDlgValue</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>CurveEditorValueDlgReset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>SyncStartEnd</source>
        <translation>Link start and end</translation>
    </message>
    <message>
        <source>CE_Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>CE_Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>CE_StartPoint</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>CE_EndPoint</source>
        <translation>End point</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Title</source>
        <translation>Effect Setting</translation>
    </message>
    <message>
        <source>EffectAttrEdit_StartTime</source>
        <translation>Start Frame</translation>
    </message>
    <message>
        <source>EffectAttrEdit_EndTime</source>
        <translation>End Frame</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Speed</source>
        <translation>Playback Speed</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Independent</source>
        <translation>Independent</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Hint_Main</source>
        <translation>How the effect plays inside the animation.</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Hint_StartTime</source>
        <translation>Where the effect starts from.</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Hint_EndTime</source>
        <translation>The frame of the effect shown last.</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Hint_Speed</source>
        <translation>Playback speed specified by multiplying factor.</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Hint_Independent</source>
        <translation>If checked, don't reset effect status when current time arrives at this keyframe.</translation>
    </message>
    <message>
        <source>EffectEditerForm_Name</source>
        <translation>Effect Editor</translation>
    </message>
    <message>
        <source>EffectSelectForm_Name</source>
        <translation>Effect Select</translation>
    </message>
    <message>
        <source>EffectEditerForm_preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>EffectEditerForm_tree</source>
        <translation>Effect Tree</translation>
    </message>
    <message>
        <source>EffectEditerForm_restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>EffectEditerForm_makeRandom</source>
        <translation>Make Random Seed</translation>
    </message>
    <message>
        <source>EffectEditerForm_lockRandom</source>
        <translation>Lock Random</translation>
    </message>
    <message>
        <source>EffectEditerForm_Parametor</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>EffectEditerForm_Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>EffectEditerForm_SelectedImage</source>
        <translation>Selected Image</translation>
    </message>
    <message>
        <source>EffectEditerForm_SelectedBlend</source>
        <translation>Blend Type</translation>
    </message>
    <message>
        <source>EffectEditerForm_CommandSelected</source>
        <translation>Command Selector</translation>
    </message>
    <message>
        <source>EffectEditerForm_DebugGuide</source>
        <translation>Show Guide</translation>
    </message>
    <message>
        <source>EffectEditerForm_DebugGrid</source>
        <translation>Show Grid</translation>
    </message>
    <message>
        <source>EffectEditerForm_GridSize</source>
        <translation>Grid Size:</translation>
    </message>
    <message>
        <source>EffectEditor.Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>EffectEditor.ReversePlay</source>
        <translation>Reverse play</translation>
    </message>
    <message>
        <source>EffectEditor.BGColor</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>EffectEditor.Seed</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>EffectEditor.LayoutScaleX</source>
        <translation>X Scale Factor(%)</translation>
    </message>
    <message>
        <source>EffectEditor.LayoutScaleY</source>
        <translation>Y Scale Factor(%)</translation>
    </message>
    <message>
        <source>EffectEditerForm_PMAXWARNING</source>
        <translation>Premultiplied alpha is not supported by this effect.</translation>
    </message>
    <message>
        <source>EffectEditerFrameText</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>EffectEditerColorRedText</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>EffectEditerColorGreenText</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>EffectEditerColorBlueText</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>EffectEditerColorAlphaText</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>EffectFunctionName_trans_size</source>
        <translation>Scale:Trans</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_SizeX</source>
        <translation>Width Scale</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_SizeY</source>
        <translation>Height Scale</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_ScaleFactor</source>
        <translation>Scale Factor</translation>
    </message>
    <message>
        <source>EffectFunctionName_Basic</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Priority</source>
        <translation>Draw Priority</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_MaximumParticle</source>
        <translation>Particles</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_attimecreateParticle</source>
        <translation>Emit Particle Num</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_interval</source>
        <translation>Emit Interval</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Emitterlifetime</source>
        <translation>Lifetime</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Interval</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Initialvelocity</source>
        <translation>Initial Speed</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_InitialvelocityVariance</source>
        <translation>Initial velocity variance</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_ParticleLife</source>
        <translation>Particle Lifetime</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_ParticleLifeVariance</source>
        <translation>Particle life variance</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Angle</source>
        <translation>Initial Direction</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_AngleVariance</source>
        <translation>Initial Direction Area</translation>
    </message>
    <message>
        <source>EffectFunctionName_Gravity</source>
        <translation>Add Gravity</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_GravityX</source>
        <translation>X Axis Power</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_GravityY</source>
        <translation>Y Axis Power</translation>
    </message>
    <message>
        <source>EffectFunctionName_Delay</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>EffectFunctionName_Delay2</source>
        <translation>Delay (variance)</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_DelayTime</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_DelayVariance</source>
        <translation>Delay variance</translation>
    </message>
    <message>
        <source>EffectFunctionName_add_pointgravity</source>
        <translation>Convergent Point</translation>
    </message>
    <message>
        <source>EffectFunctionName_init_position</source>
        <translation>Pos:Init</translation>
    </message>
    <message>
        <source>EffectFunctionName_trans_position</source>
        <translation>Change position</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_OffsetX</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_OffsetY</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_GravityPointX</source>
        <translation>Pos X</translation>
    </message>
    <message>
        <source>EffectFunctionName_init_rotation</source>
        <translation>Rotation:Init</translation>
    </message>
    <message>
        <source>EffectFunctionName_trans_rotation</source>
        <translation>Rotation:Trans</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Rotation_init</source>
        <translation>Init Value</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Rotation_add</source>
        <translation>Add Value</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Rotation_factor</source>
        <translation>To Rotation value(scale)</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Rotation_EndTime</source>
        <translation>End Time(%)</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_GravityPointY</source>
        <translation>Pos Y</translation>
    </message>
    <message>
        <source>EffectFunctionName_add_acceleration</source>
        <translation>Add acceleration</translation>
    </message>
    <message>
        <source>EffectFunctionName_add_tangentiala</source>
        <translation>Add Tangential </translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Acceleration</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>EffectFunctionName_trans_speed</source>
        <translation>Speed:Trans</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Speed</source>
        <translation>Dest Speed</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>EffectFunctionName_init_vertexcolor</source>
        <translation>Color RGBA:Init</translation>
    </message>
    <message>
        <source>EffectFunctionName_trans_vertexcolor</source>
        <translation>Color RGBA:Trans</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>EffectFunctionName_trans_colorfade</source>
        <translation>Fade</translation>
    </message>
    <message>
        <source>EffectFunctionName_init_size</source>
        <translation>Scale:Init</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_disprange</source>
        <translation>FadeIn/Out Range(%)</translation>
    </message>
    <message>
        <source>EffectFunctionName_OverWriteSeed</source>
        <translation>Over Write Rand Seed</translation>
    </message>
    <message>
        <source>EffectFunctionAttr_Seed</source>
        <translation>Over Write Value</translation>
    </message>
    <message>
        <source>EffectFunctionName_TurnToDirection</source>
        <translation>Turn To Direction</translation>
    </message>
    <message>
        <source>EffectFunctionName_InfiniteEmit</source>
        <translation>Infinite Particle</translation>
    </message>
    <message>
        <source>SequenceEditorDialogTitle</source>
        <translation>Sequence Editor</translation>
    </message>
    <message>
        <source>SequenceEditorDialogGroupBoxIndex</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>SequenceEditorDialogGroupBoxType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>SequenceEditorDialogGroupBoxName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>SequenceEditorDialogGroupBoxList</source>
        <translation>List</translation>
    </message>
    <message>
        <source>SequenceItemEditorDialogTitle</source>
        <translation>Sequence Item Editor</translation>
    </message>
    <message>
        <source>SequenceItemEditorDialogGroupBoxAnimationPack</source>
        <translation>Animation pack</translation>
    </message>
    <message>
        <source>SequenceItemEditorDialogGroupBoxAnimation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>SequenceItemEditorDialogGroupBoxRepeatCount</source>
        <translation>Repeat count</translation>
    </message>
    <message>
        <source>ExportDialogTitle</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ExportDialogTextItemsToExport</source>
        <translation>Items to export</translation>
    </message>
    <message>
        <source>ExportDialogCheckDependencies</source>
        <translation>Check dependencies</translation>
    </message>
    <message>
        <source>ExportDialogOutputFolder</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>MeshEditorForm_Name</source>
        <translation>Mesh Editor</translation>
    </message>
    <message>
        <source>MeshEditorButtonBGColor</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>MeshEditorButtonFit</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>MeshEditorExpandCreate</source>
        <translation>Expand create</translation>
    </message>
    <message>
        <source>MeshEditorTextDragCreateVertexCount</source>
        <translation>Count(s)</translation>
    </message>
    <message>
        <source>MeshEditorCheckBoxInsert</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>MeshEditorButtonAllSelect</source>
        <translation>All select</translation>
    </message>
    <message>
        <source>MeshEditorButtonSelectClear</source>
        <translation>Select clear</translation>
    </message>
    <message>
        <source>MeshEditorExpanderEdit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>MeshEditorTextAlign</source>
        <translation>Align Coordinates</translation>
    </message>
    <message>
        <source>MeshEditorButtonXAlign</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>MeshEditorButtonYAlign</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>MeshEditorTextRotation</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>MeshEditorGroupBoxScale</source>
        <translation>Scale (%)</translation>
    </message>
    <message>
        <source>MeshEditorTextVertexDensity</source>
        <translation>Density of Points</translation>
    </message>
    <message>
        <source>MeshEditorButtonVertexDensityUP</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>MeshEditorButtonVertexDensityDOWN</source>
        <translation>Decrease</translation>
    </message>
    <message>
        <source>MeshEditorExpanderDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>MeshEditorVartexCountText</source>
        <translation>Vertex Points:</translation>
    </message>
    <message>
        <source>MeshEditorInnerPointCountText</source>
        <translation>Divide Points:</translation>
    </message>
    <message>
        <source>MeshEditorPointTypeVertex</source>
        <translation>Vertex Point</translation>
    </message>
    <message>
        <source>MeshEditorPointTypeInnerPoint</source>
        <translation>Divide Point</translation>
    </message>
    <message>
        <source>MeshEditorExpanderAutoMesh</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>MeshEditorCheckBoxPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>MeshEditorExpanderManual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>MeshEditorTextVertexType</source>
        <translation>Vertex type</translation>
    </message>
    <message>
        <source>MeshEditorExpanderTools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>MeshEditorExpanderGrid</source>
        <translation>Grid Mesh</translation>
    </message>
    <message>
        <source>MeshEditorGroupBoxGrid</source>
        <translation>Number of Split</translation>
    </message>
    <message>
        <source>MeshEditorFreeMesh</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>MeshEditorGridMesh</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>MeshEditorGroupBoxVertexType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>MeshEditorGroupBoxCreateMethod</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>MeshEditorRadioButtonInsert</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>MeshEditorRadioButtonPushback</source>
        <translation>Pushback</translation>
    </message>
    <message>
        <source>MeshEditorTextRepeatRate</source>
        <translation>Repeat Interval</translation>
    </message>
    <message>
        <source>MeshEditorTextMeshType</source>
        <translation>Mesh Type :</translation>
    </message>
    <message>
        <source>MeshEditorTextCoarse</source>
        <translation>C</translation>
    </message>
    <message>
        <source>MeshEditorTextFine</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>MeshEditorCheckBoxNoInnerPoint</source>
        <translation>No inner point</translation>
    </message>
    <message>
        <source>ConverterOptionLabel</source>
        <translation>Converter options</translation>
    </message>
    <message>
        <source>FileDialogTitleSaveAs</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>FileDialogTitleNewProject</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>FileDialogTitleNewAnimation</source>
        <translation>New animation</translation>
    </message>
    <message>
        <source>FileDialogTitleNewCellMap</source>
        <translation>New cell map</translation>
    </message>
    <message>
        <source>FileDialogTitleNewEffect</source>
        <translation>New effect</translation>
    </message>
    <message>
        <source>FileDialogTitleNewSequence</source>
        <translation>New sequence</translation>
    </message>
    <message>
        <source>FileDialogTitleNewAudio</source>
        <translation>New audio</translation>
    </message>
    <message>
        <source>FileDialogDuplicateFile</source>
        <translation>Duplicate file</translation>
    </message>
    <message>
        <source>FileDialogSelectDestFile</source>
        <translation>Select dest file</translation>
    </message>
    <message>
        <source>FileDialogSelectRefImageFile</source>
        <translation>Select image file to reference</translation>
    </message>
    <message>
        <source>FileDialogSelectRefFontFile</source>
        <translation>Select reference font file</translation>
    </message>
    <message>
        <source>FolderDialogTitle</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>FolderDialogTitleImageDest</source>
        <translation>Image dest</translation>
    </message>
    <message>
        <source>FolderDialogTitleCellMapDest</source>
        <translation>Cell map dest</translation>
    </message>
    <message>
        <source>FolderDialogTitleAnimeDest</source>
        <translation>Animation dest</translation>
    </message>
    <message>
        <source>FolderDialogTitleExportDest</source>
        <translation>Export dest</translation>
    </message>
    <message>
        <source>FolderDialogTitleOutDest</source>
        <translation>Select the image destination folder</translation>
    </message>
    <message>
        <source>FrameControlStatus1</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>FrameControlStatus2</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>FrameControlStatus3</source>
        <translation>End</translation>
    </message>
    <message>
        <source>FrameControlStatus4</source>
        <translation>Total frames</translation>
    </message>
    <message>
        <source>FrameControlStatus5</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>FrameControlStatus6</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>FrameControlStatusInfoSelection</source>
        <translation>%d item(s) selected</translation>
    </message>
    <message>
        <source>GridSizeInputCaption</source>
        <translation>Grid Size</translation>
    </message>
    <message>
        <source>GridSizeInputPrompt</source>
        <translation>Grid size:</translation>
    </message>
    <message>
        <source>InputNameDlg</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>InputNameDlgDesc</source>
        <translation>Enter new name:</translation>
    </message>
    <message>
        <source>InputNewNameDlg</source>
        <translation>New</translation>
    </message>
    <message>
        <source>InputNewNameDlgDesc</source>
        <translation>Enter name:</translation>
    </message>
    <message>
        <source>InputLayoutNameDlg</source>
        <translation>Layout Name</translation>
    </message>
    <message>
        <source>InputGridSizeDlg</source>
        <translation>Grid Size</translation>
    </message>
    <message>
        <source>InputGridSizeDlgDesc</source>
        <translation>Enter the grid size.</translation>
    </message>
    <message>
        <source>InputIKLinkDlg</source>
        <translation>IK Link</translation>
    </message>
    <message>
        <source>InputIKLinkDlgDesc</source>
        <translation>Enter the number of IK links.</translation>
    </message>
    <message>
        <source>CreateLabelTitle</source>
        <translation>New Label</translation>
    </message>
    <message>
        <source>RenameLabelTitle</source>
        <translation>Rename Label</translation>
    </message>
    <message>
        <source>GuidelineSettingEditorCaption</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>GuidelineSettingColorLine</source>
        <translation>Color line</translation>
    </message>
    <message>
        <source>GuidelineSettingDispType</source>
        <translation>Display type</translation>
    </message>
    <message>
        <source>GuidelineDispTypeDot</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>GuidelineDispTypeSolid</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>InheritTypePopupBox</source>
        <translation>Inheritance</translation>
    </message>
    <message>
        <source>InheritListBox</source>
        <translation>Inherited attributes</translation>
    </message>
    <message>
        <source>InstanceParamTitle</source>
        <translation>Instance Setting</translation>
    </message>
    <message>
        <source>InstanceParamStart</source>
        <translation>Start Frame</translation>
    </message>
    <message>
        <source>InstanceParamEnd</source>
        <translation>End Frame</translation>
    </message>
    <message>
        <source>InstanceParamPlaySpeed</source>
        <translation>Play Speed</translation>
    </message>
    <message>
        <source>InstanceParamLoopSetting</source>
        <translation>Loop Setting</translation>
    </message>
    <message>
        <source>InstanceParamLoopNum</source>
        <translation>Play Count</translation>
    </message>
    <message>
        <source>InstanceParamInfloop</source>
        <translation>Infinity</translation>
    </message>
    <message>
        <source>InstanceParamReverse</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>InstanceParamPingpong</source>
        <translation>Pingpong</translation>
    </message>
    <message>
        <source>InstanceParamIndevent</source>
        <translation>Independent of the referrer</translation>
    </message>
    <message>
        <source>InstanceParamWarning</source>
        <translation>Start or end position is invalid. (must be start &lt; end)</translation>
    </message>
    <message>
        <source>AttrInterpolateEdit_Title</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>KeyOptimizer_Title</source>
        <translation>Remove changeless keys</translation>
    </message>
    <message>
        <source>KeyOptimizer_TopLabel</source>
        <translation>Target attributes</translation>
    </message>
    <message>
        <source>MenuItem_File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>MenuItem_RecentFiles</source>
        <translation>Open Recent</translation>
    </message>
    <message>
        <source>MenuItem_Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>MenuItem_Edit_Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>MenuItem_Edit_Parts</source>
        <translation>Parts</translation>
    </message>
    <message>
        <source>MenuItem_Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>MenuItem_Project_AddNewFile</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>MenuItem_Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>MenuItem_Animation_PlaybackControl</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>MenuItem_Window</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>MenuItem_SaveLayout</source>
        <translation>Save Layout</translation>
    </message>
    <message>
        <source>MenuItem_RestoreLayout</source>
        <translation>Restore Layout</translation>
    </message>
    <message>
        <source>MenuItem_BrixolLabs</source>
        <translation>Labs</translation>
    </message>
    <message>
        <source>MenuItem_View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>MenuItem_Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>MenuItem_SetPartColorLabel</source>
        <translation>Color Label</translation>
    </message>
    <message>
        <source>MenuItem_SelectPartColorLabel</source>
        <translation>Select by Color Label</translation>
    </message>
    <message>
        <source>MenuItem_FoldAllPartType</source>
        <translation>Fold Parts of Type</translation>
    </message>
    <message>
        <source>MenuItem_ExpandAllPartType</source>
        <translation>Expand Parts of Type</translation>
    </message>
    <message>
        <source>MenuItem_ChangeInterpolationType</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>MenuItem_Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>MultiAnimeCtrlTitle</source>
        <translation>Multi Animation Preview</translation>
    </message>
    <message>
        <source>MultiAnimeCtrlApply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>MultiAnimeCtrlPartName</source>
        <translation>Part name</translation>
    </message>
    <message>
        <source>MultiAnimePlay</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>MultiAnimeCtrlOffsetXY</source>
        <translation>Display Settings</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogTitle</source>
        <translation>Project Optimize</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogCheckBoxAdjustSafeSize</source>
        <translation>Adjust safe size</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogCheckBoxCombineCellMap</source>
        <translation>Combine cell map</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogCheckBoxKeepSquare</source>
        <translation>Keep square</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogCheckBoxInputIsFolder</source>
        <translation>Input is folder</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogCheckBoxProcSubFolders</source>
        <translation>Proc sub folders</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogLabelBorderPadding</source>
        <translation>Border padding</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogLabelLimitSize</source>
        <translation>Limit size</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogLabelShapePadding</source>
        <translation>Shape padding</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogGroupBoxInput</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>ProjectOptimizeDialogGroupBoxOutput</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>EnvironmentPage1</source>
        <translation>General</translation>
    </message>
    <message>
        <source>EnvironmentPage1GeneralExpander</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>EnvironmentPage1EditExpander</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>EnvironmentPage1OtherExpander</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>EnvironmentPage1LanguageLabel</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>EnvironmentPage1CellItemHeightLabel</source>
        <translation>Cell row height</translation>
    </message>
    <message>
        <source>EnvironmentPage1NewProjectSettingButton</source>
        <translation>New project setting</translation>
    </message>
    <message>
        <source>EnvironmentPage1SyncTimeSliderCheckBox</source>
        <translation>Sync time slider</translation>
    </message>
    <message>
        <source>EnvironmentPage1CopyFoldedKeyframesCheckBox</source>
        <translation>Copy folded keyframes</translation>
    </message>
    <message>
        <source>EnvironmentPage1CopyNotFoldedKeyframesCheckBox</source>
        <translation>Copy not folded keyframes</translation>
    </message>
    <message>
        <source>EnvironmentPage1ExpandActiveAttributeLineOnlyCheckBox</source>
        <translation>Expand active attribute line only</translation>
    </message>
    <message>
        <source>EnvironmentPage1TotalFrameLinkEndFrame</source>
        <translation>Total frame link end frame</translation>
    </message>
    <message>
        <source>EnvironmentPage1Label_XmlParser</source>
        <translation>XML reader</translation>
    </message>
    <message>
        <source>EnvironmentPage1SelectInvisibleParts</source>
        <translation>Select invisible parts</translation>
    </message>
    <message>
        <source>EnvironmentPage1_treePosWherePartsAddOnLayoutLabel</source>
        <translation>Tree position where parts add on layout</translation>
    </message>
    <message>
        <source>EnvironmentPage1_layoutPopupLabel</source>
        <translation>Layout popup</translation>
    </message>
    <message>
        <source>env.ToolBarSmallIcon</source>
        <translation>Small tool bar icons</translation>
    </message>
    <message>
        <source>ButtonGroupModeExpand</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>ButtonGroupModeFold</source>
        <translation>Embed</translation>
    </message>
    <message>
        <source>env.edit.SetDefaultKeysForOtherAnimesWhenAddingPart</source>
        <translation>Set default keys for other animes when adding part</translation>
    </message>
    <message>
        <source>env.edit.partsColorDefaultColor</source>
        <translation>Parts color default color</translation>
    </message>
    <message>
        <source>env.edit.AdjustCellPivotToPixelUnit</source>
        <translation>Adjust cell pivot to pixel unit</translation>
    </message>
    <message>
        <source>env.project.dontQueryGoNotUndoableCommand</source>
        <translation>Don't ask before commands that cannot be undone</translation>
    </message>
    <message>
        <source>env.project.dontQueryDeleteFile</source>
        <translation>Don't ask before deleting files</translation>
    </message>
    <message>
        <source>env.project.cellMapAutoLoad</source>
        <translation>Cell map auto load</translation>
    </message>
    <message>
        <source>env.project.newProjectCreateFolder</source>
        <translation>New project create folder</translation>
    </message>
    <message>
        <source>env.cellList.enableJumpToCellNamedInputKeyChar</source>
        <translation>Enable jump to cell named input key character</translation>
    </message>
    <message>
        <source>env.cellList.changeActiveCellWhenPartChanged</source>
        <translation>Change active cell when part changed</translation>
    </message>
    <message>
        <source>env.cellList.cellTagFontSize</source>
        <translation>Cell tag font size</translation>
    </message>
    <message>
        <source>env.other.enableLogCommand</source>
        <translation>Enable log command</translation>
    </message>
    <message>
        <source>env.other.useNewImageLoader</source>
        <translation>Use new image loader</translation>
    </message>
    <message>
        <source>env.other.guiDrawType</source>
        <translation>Drawing method</translation>
    </message>
    <message>
        <source>env.other.guiDrawType.DXHardware</source>
        <translation>Hardware drawing</translation>
    </message>
    <message>
        <source>env.other.guiDrawType.DXSoftware</source>
        <translation>Software drawing</translation>
    </message>
    <message>
        <source>env.other.guiDrawType.GDIP</source>
        <translation>Basic drawing</translation>
    </message>
    <message>
        <source>env.other.useDirect2D</source>
        <translation>Use accelerated 2D drawing</translation>
    </message>
    <message>
        <source>env.layout.treePosWherePartsAdd_nextToCurrent</source>
        <translation>Next to active part</translation>
    </message>
    <message>
        <source>env.layout.treePosWherePartsAdd_topChild</source>
        <translation>Top child of active part</translation>
    </message>
    <message>
        <source>env.layout.treePosWherePartsAdd_bottomChild</source>
        <translation>Bottom child of active part</translation>
    </message>
    <message>
        <source>env.layout.treePosWherePartsAdd_topSibling</source>
        <translation>Top sibling of active part</translation>
    </message>
    <message>
        <source>env.layout.treePosWherePartsAdd_bottomSibling</source>
        <translation>Bottom sibling of active part</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreBinding_none</source>
        <translation>None</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreBinding_invisible</source>
        <translation>Invisible parts</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreBinding_locked</source>
        <translation>Locked parts</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreBinding_invisibleOrLocked</source>
        <translation>Invisible or locked parts</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreMeshWhenAutoWeight_none</source>
        <translation>None</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreMeshWhenAutoWeight_invisible</source>
        <translation>Invisible parts</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreMeshWhenAutoWeight_locked</source>
        <translation>Locked parts</translation>
    </message>
    <message>
        <source>env.layout.conditionToIgnoreMeshWhenAutoWeight_invisibleOrLocked</source>
        <translation>Invisible or locked parts</translation>
    </message>
    <message>
        <source>env.layout.layoutPopup_nouse</source>
        <translation>No use</translation>
    </message>
    <message>
        <source>env.layout.layoutPopup_useOnSpace</source>
        <translation>Show on space key</translation>
    </message>
    <message>
        <source>EnvironmentPage1CurveEditorExpander</source>
        <translation>Curve Editor</translation>
    </message>
    <message>
        <source>env.curveeditor.handleSync</source>
        <translation>Handle sync</translation>
    </message>
    <message>
        <source>env.curveeditor.time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>EnvironmentTitle</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>EnvironmentDefProjTitle</source>
        <translation>Default Project Settings</translation>
    </message>
    <message>
        <source>EnvironmentTreeHeader1</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>ButtonProjDef</source>
        <translation>Default Project Settings...</translation>
    </message>
    <message>
        <source>SourceList</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>ObjectList</source>
        <translation>Cell List</translation>
    </message>
    <message>
        <source>ObjectList2</source>
        <translation>Cells</translation>
    </message>
    <message>
        <source>PartTree</source>
        <translation>Parts Tree</translation>
    </message>
    <message>
        <source>Tmplate</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>SourceObject</source>
        <translation>Cell Map</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>FrameControl</source>
        <translation>Frame Control</translation>
    </message>
    <message>
        <source>LayoutInfo</source>
        <translation>Layout Information</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>InstanceList</source>
        <translation>Instance List</translation>
    </message>
    <message>
        <source>NoticeList</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>PartTreeTree</source>
        <translation>Tree</translation>
    </message>
    <message>
        <source>PartTreePrio</source>
        <translation>Prio</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>PlatformAny</source>
        <translation>Default (Basic Items Available)</translation>
    </message>
    <message>
        <source>PlatformCustom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>ProgressDialogCaptionLoading</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>ProgressDialogCaptionSaving</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>ProgressDialogProcessXMLParsing</source>
        <translation>XML parsing</translation>
    </message>
    <message>
        <source>ProgressDialogProcessRestructuring</source>
        <translation>Restructuring</translation>
    </message>
    <message>
        <source>ProgressDialogProcessConverting</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>ProgressDialogProcessPreProcessing</source>
        <translation>Pre processing</translation>
    </message>
    <message>
        <source>ProgressDialogProcessPostProcessing</source>
        <translation>Post processing</translation>
    </message>
    <message>
        <source>ProgressDialogProcessSaving</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>SourceListHeaderCategory</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>SourceListHeaderFolder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>SourceListCategoryAnimation</source>
        <translation>Animations</translation>
    </message>
    <message>
        <source>SourceListCategoryImage</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>SourceListCategoryCellMap</source>
        <translation>Cell Maps</translation>
    </message>
    <message>
        <source>SourceListCategoryCharMap</source>
        <translation>Char Maps</translation>
    </message>
    <message>
        <source>SourceListCategoryAnimationList</source>
        <translation>Animation list</translation>
    </message>
    <message>
        <source>SourceListCategoryEffect</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>SourceListCategorySequence</source>
        <translation>Sequences</translation>
    </message>
    <message>
        <source>SourceListCategoryAudio</source>
        <translation>Sound Lists</translation>
    </message>
    <message>
        <source>SourceListCategoryTextureList</source>
        <translation>Texture List</translation>
    </message>
    <message>
        <source>NewFile</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>NewFileBetaPro</source>
        <translation>New File (Beta)</translation>
    </message>
    <message>
        <source>RenderingDialogTitle</source>
        <translation>Rendering</translation>
    </message>
    <message>
        <source>RenderingDialogFileSetting</source>
        <translation>Output File Setting</translation>
    </message>
    <message>
        <source>RenderingDialogDataSetting</source>
        <translation>Image Setting</translation>
    </message>
    <message>
        <source>RenderingDialogOutPathPreview</source>
        <translation>Output path preview</translation>
    </message>
    <message>
        <source>RenderingDialogOutPath</source>
        <translation>Output Folder:</translation>
    </message>
    <message>
        <source>RenderingDialogBaseFilename</source>
        <translation>Base Filename</translation>
    </message>
    <message>
        <source>RenderingDialogNumber</source>
        <translation>Start File Number</translation>
    </message>
    <message>
        <source>RenderingDialogStartF</source>
        <translation>Start Frame</translation>
    </message>
    <message>
        <source>RenderingDialogEndF</source>
        <translation>End Frame</translation>
    </message>
    <message>
        <source>RenderingDialogInterval</source>
        <translation>Rendering Interval</translation>
    </message>
    <message>
        <source>RenderingDialogChkAlpha</source>
        <translation>Add Alpha Channel(BG Color is not applied)</translation>
    </message>
    <message>
        <source>RenderingDialogOutputPreviewHTML</source>
        <translation>Output preview HTML</translation>
    </message>
    <message>
        <source>RenderingDialogusepixart</source>
        <translation>Apply &quot;Simulate pixel art&quot;option</translation>
    </message>
    <message>
        <source>RenderingDialogImageSize</source>
        <translation>Output Image Size</translation>
    </message>
    <message>
        <source>RenderingDialogScalePix</source>
        <translation>As Pixel</translation>
    </message>
    <message>
        <source>RenderingDialogScaleRatio</source>
        <translation>As Ratio</translation>
    </message>
    <message>
        <source>RenderingDialogPWidth</source>
        <translation>Width(px)</translation>
    </message>
    <message>
        <source>RenderingDialogPHeight</source>
        <translation>Height(px)</translation>
    </message>
    <message>
        <source>RenderingDialogRWidth</source>
        <translation>Width(%)</translation>
    </message>
    <message>
        <source>RenderingDialogRHeight</source>
        <translation>Height(%)</translation>
    </message>
    <message>
        <source>RenderingDialogAspect</source>
        <translation>Preserve Aspect Ratio</translation>
    </message>
    <message>
        <source>RenderingDialogChkAnimeName</source>
        <translation>Create Animation Name Folder</translation>
    </message>
    <message>
        <source>RenderingDialogChkTimestamp</source>
        <translation>Create Time Stamp Folder</translation>
    </message>
    <message>
        <source>RenderingDialogBackground</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>RenderingDialogOutGroup</source>
        <translation>Output File Type</translation>
    </message>
    <message>
        <source>RenderingDialogRenBan</source>
        <translation>Sequential Images</translation>
    </message>
    <message>
        <source>RenderingDialogAVI</source>
        <translation>Uncompressed AVI (4GB max)</translation>
    </message>
    <message>
        <source>RenderingDialogAVI2</source>
        <translation>Uncompressed AVI2.0 (Unlimited size)</translation>
    </message>
    <message>
        <source>RenderingDialogGIFA</source>
        <translation>Animated GIF</translation>
    </message>
    <message>
        <source>RenderingDialogAPNG</source>
        <translation>Animated PNG</translation>
    </message>
    <message>
        <source>RenderingDialogAWebP</source>
        <translation>Animated WebP</translation>
    </message>
    <message>
        <source>RenderingDialogKV</source>
        <translation>Sprite sheet(KVCE)</translation>
    </message>
    <message>
        <source>RenderingDialogButtonApplyToDefault</source>
        <translation>Save to Backup</translation>
    </message>
    <message>
        <source>RenderingDialogButtonRestoreFromDefault</source>
        <translation>Restore from Backup</translation>
    </message>
    <message>
        <source>RenderingDialogloopcount</source>
        <translation>Loop Count
(0=infinity)</translation>
    </message>
    <message>
        <source>RenderingDialogCanvasSize</source>
        <translation>Rendering Area Expansion</translation>
    </message>
    <message>
        <source>RenderingDialogCanvasSize0Label</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>RenderingDialogCanvasSize1Label</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>RenderingDialogCanvasSize2Label</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>RenderingDialogCanvasSize3Label</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>GifOption_KeepBGColor</source>
        <translation>Keep BG Color</translation>
    </message>
    <message>
        <source>AWebPOption_LossyType</source>
        <translation>Comp Type</translation>
    </message>
    <message>
        <source>AWebPOption_Lossless</source>
        <translation>lossless</translation>
    </message>
    <message>
        <source>AWebPOption_Lossy</source>
        <translation>lossy</translation>
    </message>
    <message>
        <source>AWebPOption_Mixed</source>
        <translation>mixed</translation>
    </message>
    <message>
        <source>AWebPOption_CompLevel</source>
        <translation>Comp Level (higher makes it slower)</translation>
    </message>
    <message>
        <source>AWebPOption_Quality</source>
        <translation>Quality&amp;Size (higher makes it larger)</translation>
    </message>
    <message>
        <source>AWebPOption_CompMethod</source>
        <translation>Quality&amp;Speed Method (higher makes it slower)</translation>
    </message>
    <message>
        <source>MP4Option_Bitrate</source>
        <translation>Bitrate (Kbps)</translation>
    </message>
    <message>
        <source>KVOption_CellMapSettings</source>
        <translation>Cell Map Setting</translation>
    </message>
    <message>
        <source>KVOption_LimitWidth</source>
        <translation>Width limit</translation>
    </message>
    <message>
        <source>KVOption_LimitHeight</source>
        <translation>Height limit</translation>
    </message>
    <message>
        <source>KVOption_AdjustSquare</source>
        <translation>Adjust to square</translation>
    </message>
    <message>
        <source>KVOption_RemoveSameCell</source>
        <translation>Remove identical cell (take longer)</translation>
    </message>
    <message>
        <source>SendLogSettings_Caption</source>
        <translation>About Sending Usage Statistics</translation>
    </message>
    <message>
        <source>SendLogSettings_Body</source>
        <translation>Kelvora can send anonymous usage statistics to help improve it.</translation>
    </message>
    <message>
        <source>SendLogSettings_SelectText</source>
        <translation>Transmission Settings</translation>
    </message>
    <message>
        <source>SendLogSettings_SelectSend</source>
        <translation>Send usage statistics at regular intervals (default)</translation>
    </message>
    <message>
        <source>SendLogSettings_SelectNotUse</source>
        <translation>Do not send usage statistics</translation>
    </message>
    <message>
        <source>MakeSpriteExpandGeneral</source>
        <translation>General</translation>
    </message>
    <message>
        <source>MakeSpriteExpandRender</source>
        <translation>Render</translation>
    </message>
    <message>
        <source>MakeSpriteExpandOption</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>MakeSpriteSheetTitle</source>
        <translation>Make Sprite Sheet</translation>
    </message>
    <message>
        <source>MakeSpriteSheetTextureSize</source>
        <translation>Texture size</translation>
    </message>
    <message>
        <source>MakeSpriteSheetTextureSizeWidth</source>
        <translation>Texture size width</translation>
    </message>
    <message>
        <source>MakeSpriteSheetTextureSizeHeight</source>
        <translation>Texture size height</translation>
    </message>
    <message>
        <source>MakeSpriteSheetOutputFormat</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>MakeSpriteSheetRenderScale</source>
        <translation>Render scale</translation>
    </message>
    <message>
        <source>MakeSpriteSheetRenderStartF</source>
        <translation>Start frame</translation>
    </message>
    <message>
        <source>MakeSpriteSheetRenderEndF</source>
        <translation>End frame</translation>
    </message>
    <message>
        <source>MakeSpriteSheetRenderFrameStep</source>
        <translation>Render frame step</translation>
    </message>
    <message>
        <source>MakeSpriteSheetAlgorithm</source>
        <translation>Algorithm</translation>
    </message>
    <message>
        <source>MakeSpriteSheetTrim</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>MakeSpriteSheetDrawOutLine</source>
        <translation>Draw out line</translation>
    </message>
    <message>
        <source>MakeSpriteSheetPadding</source>
        <translation>Padding</translation>
    </message>
    <message>
        <source>MakeSpriteSheetPaddingBorder</source>
        <translation>Padding border</translation>
    </message>
    <message>
        <source>MakeSpriteSheetPaddingInnner</source>
        <translation>Inner padding</translation>
    </message>
    <message>
        <source>MakeSpriteSheetPaddingShape</source>
        <translation>Padding shape</translation>
    </message>
    <message>
        <source>MakeSpriteSheetFileout</source>
        <translation>Write file</translation>
    </message>
    <message>
        <source>MakeSpriteSheetFolder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>MakeSpriteSheetPreviewScale</source>
        <translation>Preview scale</translation>
    </message>
    <message>
        <source>MakeSpriteSheetPreviewBtn</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>TagEditor_Caption</source>
        <translation>Edit Tag</translation>
    </message>
    <message>
        <source>TagEditor_NameLabel</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>TagEditor_ColorGroupBox</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>TagEditor_CustomColorLabel</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>CellTagEditor_Caption</source>
        <translation>Edit Cell Tag</translation>
    </message>
    <message>
        <source>TagOrganizer_Caption</source>
        <translation>Tag Organizer</translation>
    </message>
    <message>
        <source>TagSelector_Caption</source>
        <translation>Tag Selector</translation>
    </message>
    <message>
        <source>CellTagSelector_Caption</source>
        <translation>Select Cell Tag</translation>
    </message>
    <message>
        <source>VerCheck_Failed</source>
        <translation>Could not check for updates.</translation>
    </message>
    <message>
        <source>VerCheck_NoNeed</source>
        <translation>No update is needed.</translation>
    </message>
    <message>
        <source>VerCheck_NoNeed2</source>
        <translation>You are using the latest version.</translation>
    </message>
    <message>
        <source>VerCheck_ExistsNewVer</source>
        <translation>A new version is available.</translation>
    </message>
    <message>
        <source>VerCheck_ExistsNewVer2</source>
        <translation>A new version is available: %s</translation>
    </message>
    <message>
        <source>VerCheck_ExistsNewInfo</source>
        <translation>There is new information.</translation>
    </message>
    <message>
        <source>VerCheck_Button</source>
        <translation>Check Now</translation>
    </message>
    <message>
        <source>CaptionUserData</source>
        <translation>User Data</translation>
    </message>
    <message>
        <source>UserDataAddButton</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>UserDataDeleteButton</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>UserDataIndexColumn</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>UserDataNameColumn</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>UserDataTypeColumn</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>UserDataCountColumn</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>UserDataValueColumn</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>UserDataEditorCaption</source>
        <translation>User Data Editor</translation>
    </message>
    <message>
        <source>UserDataEditorSetLastValueButton</source>
        <translation>Set Last Updated Value</translation>
    </message>
    <message>
        <source>UserDataEditorIntegerLabel</source>
        <translation>32-bit Integer</translation>
    </message>
    <message>
        <source>UserDataEditorStringLabel</source>
        <translation>String</translation>
    </message>
    <message>
        <source>UserDataEditorStringLengthLabel</source>
        <translation>Bytes: %d</translation>
    </message>
    <message>
        <source>UserDataEditorWarningTooLongString</source>
        <translation>The string is too long.</translation>
    </message>
    <message>
        <source>UserDataEditorIntegerCheckBox</source>
        <translation>Integer</translation>
    </message>
    <message>
        <source>UserDataEditorRectCheckBox</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>UserDataEditorPosCheckBox</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>UserDataEditorStringCheckBox</source>
        <translation>String</translation>
    </message>
    <message>
        <source>SignalEditorCaption</source>
        <translation>Signal Editor</translation>
    </message>
    <message>
        <source>SignalEditorSignal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>SignalEditorButtonMoveUp</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>SignalEditorButtonMoveDown</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>SignalEditDialogTitle</source>
        <translation>Signal Edit</translation>
    </message>
    <message>
        <source>SignalEditDialogCommand</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>SignalEditDialogParams</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>SignalEditDialogMemo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>SignalSettingsEditorTitle</source>
        <translation>Signal Settings Editor</translation>
    </message>
    <message>
        <source>SignalSettingsEditorExpanderCommands</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>SignalSettingsEditorExpanderValues</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>SignalSettingsEditorExpanderLists</source>
        <translation>Lists</translation>
    </message>
    <message>
        <source>SignalSettingsEditorGroupBoxCommand</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>SignalSettingsEditorGroupBoxValue</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>SignalSettingsEditorGroupBoxParam</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>SignalSettingsEditorGroupBoxList</source>
        <translation>List</translation>
    </message>
    <message>
        <source>SignalSettingsEditorGroupBoxItem</source>
        <translation>List Item</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelCommandId</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelCommandName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelCommandValueId</source>
        <translation>Value ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelValueId</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelParamId</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelParamName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelParamType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelParamListId</source>
        <translation>List ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelListId</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelItemId</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>SignalSettingsEditorLabelItemName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>LoadFromSignalHistoryFile</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>SaveToSignalHistoryFile</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>DNUpdate_New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>DNUpdate_News</source>
        <translation>News</translation>
    </message>
    <message>
        <source>DNUpdate_NewsPageLabel</source>
        <translation>News</translation>
    </message>
    <message>
        <source>DNUpdate_Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>DNUpdate_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>DNUpdateSetting_Caption</source>
        <translation>Update Settings</translation>
    </message>
    <message>
        <source>DNUpdateSetting_Group</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>DNUpdateSetting_None</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>DNUpdateSetting_Update</source>
        <translation>Updates only</translation>
    </message>
    <message>
        <source>DNUpdateSetting_Program</source>
        <translation>Updates and news</translation>
    </message>
    <message>
        <source>NoticeListDialogTitle</source>
        <translation>Notice list</translation>
    </message>
    <message>
        <source>NoticeListDialogCheckBoxShowInfo</source>
        <translation>Show info</translation>
    </message>
    <message>
        <source>NoticeListDialogCheckBoxShowWarn</source>
        <translation>Show warn</translation>
    </message>
    <message>
        <source>NoticeListDialogCheckBoxShowError</source>
        <translation>Show error</translation>
    </message>
    <message>
        <source>VertexAnimeEditorCaption</source>
        <translation>Edit Vertex Deformation</translation>
    </message>
    <message>
        <source>EditAttrPrioTitle</source>
        <translation>Edit Priority</translation>
    </message>
    <message>
        <source>PreviewTitle</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>PreviewSettingDialogCaption</source>
        <translation>Preview Setting</translation>
    </message>
    <message>
        <source>PreviewSettingDialogItemEnabled</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>PreviewSettingDialogItemDisabled</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>PreviewSettingDialogItemAccept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>PreviewSettingDialogInternalProduct</source>
        <translation>Internal Preview</translation>
    </message>
    <message>
        <source>PreviewSettingDialogInternalDescription</source>
        <translation>Kelvora7 internal preview</translation>
    </message>
    <message>
        <source>PreviewSetupCaption</source>
        <translation>Preparing external preview</translation>
    </message>
    <message>
        <source>PreviewSetupPreparing</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>PreviewSetupLoading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>PreviewExecuteCaption</source>
        <translation>Building external preview data</translation>
    </message>
    <message>
        <source>PreviewExecuteBuilding</source>
        <translation>Building</translation>
    </message>
    <message>
        <source>PreviewStatusOk</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>PreviewStatusErrorUnknown</source>
        <translation>Error: Unknown</translation>
    </message>
    <message>
        <source>PreviewStatusErrorUninitialized</source>
        <translation>Error: Uninitialized</translation>
    </message>
    <message>
        <source>PreviewStatusErrorNoAccept</source>
        <translation>Error: No permission</translation>
    </message>
    <message>
        <source>PreviewStatusErrorLoadFailure</source>
        <translation>Error: Load failure</translation>
    </message>
    <message>
        <source>PreviewStatusErrorResolveFailure</source>
        <translation>Error: Binding failure</translation>
    </message>
    <message>
        <source>PreviewStatusErrorBootFailure</source>
        <translation>Error: Boot failed</translation>
    </message>
    <message>
        <source>PreviewStatusUnknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>AE5ImportDialogTitle</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>AE5ImportDialog_CheckBoxAdjustTextureSize</source>
        <translation>Adjust texture size</translation>
    </message>
    <message>
        <source>AE5ImportDialog_CheckBoxSplitAnimation</source>
        <translation>Split animation</translation>
    </message>
    <message>
        <source>AE5ImportDialog_CheckBoxUseCustomAttribute</source>
        <translation>Use custom attribute</translation>
    </message>
    <message>
        <source>AE5ImportDialog_CheckBoxCorrectFollowMode</source>
        <translation>Correct follow mode</translation>
    </message>
    <message>
        <source>AE5ImportDialog_CheckBoxUseUrlEncode</source>
        <translation>Use url encode</translation>
    </message>
    <message>
        <source>AE5ImportDialog_GroupBoxOutput</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>PartPropertyDialogTitle</source>
        <translation>Part Property</translation>
    </message>
    <message>
        <source>PartPropertyDialogOptionGroupBox</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>PartPropertyDialogAttrLabel</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <source>PartPropertyDialogSideLabel</source>
        <translation>Side</translation>
    </message>
    <message>
        <source>PartPropertyDialogCancelLabel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>PartPropertyDialogSlotLabel</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Label</source>
        <translation>Option 1</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe2</source>
        <translation>Option 2</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe3</source>
        <translation>Option 3</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe4</source>
        <translation>Option 4</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe5</source>
        <translation>Option 5</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe6</source>
        <translation>Option 6</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe7</source>
        <translation>Option 7</translation>
    </message>
    <message>
        <source>PartPropertyDialogOption1Labe8</source>
        <translation>Option 8</translation>
    </message>
    <message>
        <source>ManualWeightCaption</source>
        <translation>Weight Editor</translation>
    </message>
    <message>
        <source>ManualWeightGroupBoxView</source>
        <translation>Visibility</translation>
    </message>
    <message>
        <source>ManualWeightGroupBoxModeDirect</source>
        <translation>Mode: Numeric input</translation>
    </message>
    <message>
        <source>ManualWeightGroupBoxModeBrush</source>
        <translation>Mode: Bursh paint</translation>
    </message>
    <message>
        <source>ManualWeightLabelName</source>
        <translation>Mesh part name</translation>
    </message>
    <message>
        <source>ManualWeightLabelId</source>
        <translation>Vertex ID</translation>
    </message>
    <message>
        <source>ManualWeightLabelRepeatUnit</source>
        <translation>Second</translation>
    </message>
    <message>
        <source>ManualWeightLabelOpacityUnit</source>
        <translation>%</translation>
    </message>
    <message>
        <source>ManualWeightTextRepeat</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>ManualWeightTextOpacity</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>ManualWeightTextBoneName</source>
        <translation>Bone name</translation>
    </message>
    <message>
        <source>ManualWeightTextWeightNow</source>
        <translation>Weight now</translation>
    </message>
    <message>
        <source>ManualWeightTextWeightReset</source>
        <translation>Weight reset</translation>
    </message>
    <message>
        <source>ManualWeightCheckBoxAnalog</source>
        <translation>Pressure detection</translation>
    </message>
    <message>
        <source>ManualWeightButtonFinish</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>ManualWeightButtonModeDirect</source>
        <translation>Numeric input</translation>
    </message>
    <message>
        <source>ManualWeightButtonModeBrush</source>
        <translation>Brush paint</translation>
    </message>
    <message>
        <source>ManualWeightButtonCopy</source>
        <translation>Copy weights</translation>
    </message>
    <message>
        <source>ManualWeightButtonPaste</source>
        <translation>Paste weights</translation>
    </message>
    <message>
        <source>ManualWeightButtonEditBrush</source>
        <translation>Edit brush</translation>
    </message>
    <message>
        <source>ManualWeightButtonResetColor</source>
        <translation>Realign colors</translation>
    </message>
    <message>
        <source>ManualWeightButtonSmoothWeight</source>
        <translation>Recalc weights</translation>
    </message>
    <message>
        <source>ManualWeightButtonAvgWeight</source>
        <translation>Average weights</translation>
    </message>
    <message>
        <source>ManualWeightButtonResetWeight</source>
        <translation>Reset weights</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingCaption</source>
        <translation>Edit brush</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingLabelName</source>
        <translation>Brush name</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingButtonNew</source>
        <translation>New</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingButtonDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingTextRadius</source>
        <translation>Brush radius</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingTextHardness</source>
        <translation>Hardness</translation>
    </message>
    <message>
        <source>LoSetManualWeightCircleSize</source>
        <translation>Point Size</translation>
    </message>
    <message>
        <source>LoManualWeightBrushGroup</source>
        <translation>Brush</translation>
    </message>
    <message>
        <source>LoManualWeightBoneGroup</source>
        <translation>Bone</translation>
    </message>
    <message>
        <source>ManualWeightPaint</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>ManualWeightErase</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>MarginL</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>MarginR</source>
        <translation>Right margin</translation>
    </message>
    <message>
        <source>MarginT</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>MarginB</source>
        <translation>Bottom margin</translation>
    </message>
    <message>
        <source>FillModeStretch</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>FillModeTile</source>
        <translation>Tile</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>NumberOfElements</source>
        <translation>Number of elements</translation>
    </message>
    <message>
        <source>PartName</source>
        <translation>Part name</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>AlphaBlendType</source>
        <translation>Alpha blend</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>LeftTop</source>
        <translation>Top Left</translation>
    </message>
    <message>
        <source>RightTop</source>
        <translation>Top Right</translation>
    </message>
    <message>
        <source>LeftButtom</source>
        <translation>Buttom Left</translation>
    </message>
    <message>
        <source>RightButtom</source>
        <translation>Buttom Right</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ValueTypeInteger</source>
        <translation>Integer</translation>
    </message>
    <message>
        <source>ValueTypeDecimal</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>ValueTypeString</source>
        <translation>String</translation>
    </message>
    <message>
        <source>ValueTypeNumeric</source>
        <translation>Numeric</translation>
    </message>
    <message>
        <source>ValueTypeRectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>ValueTypePosition</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Snip</source>
        <translation>...(omitted below)...</translation>
    </message>
    <message>
        <source>GridColor</source>
        <translation>Grid color</translation>
    </message>
    <message>
        <source>BackgroundColor</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>PlaySpeed</source>
        <translation>Play Speed</translation>
    </message>
    <message>
        <source>CanvasFrame</source>
        <translation>Canvas frame</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>CanvasPivot</source>
        <translation>Canvas pivot</translation>
    </message>
    <message>
        <source>Pivot</source>
        <translation>Pivot</translation>
    </message>
    <message>
        <source>NumberInputBoxValueAlert</source>
        <translation>Set a value in the range from %d to %d.</translation>
    </message>
    <message>
        <source>EnterFullScreenCommand</source>
        <translation>Enter Full Screen</translation>
    </message>
    <message>
        <source>ExitFullScreenCommand</source>
        <translation>Exit Full Screen</translation>
    </message>
    <message>
        <source>UnknownByMissingFile</source>
        <translation>(Unknown) by missing file: %s</translation>
    </message>
    <message>
        <source>ImportantNotice</source>
        <translation>Important Notice</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>Failure</translation>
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
        <source>Tag</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>NoTags</source>
        <translation>(No Tags)</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Emitter</source>
        <translation>Emitter</translation>
    </message>
    <message>
        <source>Cell</source>
        <translation>Cell</translation>
    </message>
    <message>
        <source>HelpFind</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>TextMaskEnable</source>
        <translation>Use as mask</translation>
    </message>
    <message>
        <source>OutputEnable</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>WriteMask</source>
        <translation>Write mask</translation>
    </message>
    <message>
        <source>BonePositionSet</source>
        <translation>Set bone position</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Guide</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Bg Color</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>Item Height</source>
        <translation>Row Height</translation>
    </message>
    <message>
        <source>Grid Size</source>
        <translation>Grid Size</translation>
    </message>
    <message>
        <source>Grid Color</source>
        <translation>Grid Color</translation>
    </message>
    <message>
        <source>IK Link</source>
        <translation>IK Link</translation>
    </message>
    <message>
        <source>Ui</source>
        <translation>UI</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>GroupName</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>AnimePack</source>
        <translation>Animation file</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>UsabilityEnqueteTitle</source>
        <translation>Usability Survey</translation>
    </message>
</context>
<context>
    <name>URL</name>
    <message>
        <source>UrlShortcutListPage</source>
        <translation>https://kelvora.example/help/shortcut-list</translation>
    </message>
    <message>
        <source>UrlFaqPage</source>
        <translation>https://kelvora.example/help/faq</translation>
    </message>
    <message>
        <source>UrlUserGuidePage</source>
        <translation>https://kelvora.example/help/user-guide</translation>
    </message>
    <message>
        <source>UrlMoviePage</source>
        <translation>https://kelvora.example/help/movie</translation>
    </message>
    <message>
        <source>UrlDownloadPage</source>
        <translation>https://kelvora.example/help/download</translation>
    </message>
    <message>
        <source>UrlCommunityPage</source>
        <translation>https://kelvora.example/help/community</translation>
    </message>
    <message>
        <source>UrlFacebookGroupPage</source>
        <translation>https://kelvora.example/help/facebook-group</translation>
    </message>
    <message>
        <source>UrlVer7IntroductionPage</source>
        <translation>https://kelvora.example/help/ver7-introduction</translation>
    </message>
    <message>
        <source>UrlLabsInfoPage</source>
        <translation>https://kelvora.example/help/labs-info</translation>
    </message>
    <message>
        <source>UrlHomePage</source>
        <translation>https://kelvora.example/help/home</translation>
    </message>
    <message>
        <source>UrlUsabilityEnquetePage</source>
        <translation>https://kelvora.example/survey/usability</translation>
    </message>
    <message>
        <source>UrlSupportPage</source>
        <translation>https://kelvora.example/help/support</translation>
    </message>
    <message>
        <source>UrlInquiryPage</source>
        <translation>https://kelvora.example/help/inquiry</translation>
    </message>
    <message>
        <source>UrlCrashReportPage</source>
        <translation>https://kelvora.example/help/crash-report</translation>
    </message>
    <message>
        <source>UrlKV5DownloadPage</source>
        <translation>https://kelvora.example/help/kv5-download</translation>
    </message>
    <message>
        <source>UrlOpenGLErrorPage</source>
        <translation>https://kelvora.example/help/open-glerror</translation>
    </message>
    <message>
        <source>urlHelpMainIndex</source>
        <translation>https://kelvora.example/help/help-main-index</translation>
    </message>
    <message>
        <source>urlEnvironmentOption</source>
        <translation>https://kelvora.example/help/environment-option</translation>
    </message>
    <message>
        <source>urlProjectSetting</source>
        <translation>https://kelvora.example/help/project-setting</translation>
    </message>
    <message>
        <source>urlProjectSetting_CompatibilityWarning</source>
        <translation>https://kelvora.example/help/project-setting-compatibility-warning</translation>
    </message>
    <message>
        <source>urlProjectSetting_V5Compatibility</source>
        <translation>https://kelvora.example/help/project-setting-v5-compatibility</translation>
    </message>
    <message>
        <source>urlSourceListFloating</source>
        <translation>https://kelvora.example/help/source-list-floating</translation>
    </message>
    <message>
        <source>urlCellListFloating</source>
        <translation>https://kelvora.example/help/cell-list-floating</translation>
    </message>
    <message>
        <source>urlCellMapFloating</source>
        <translation>https://kelvora.example/help/cell-map-floating</translation>
    </message>
    <message>
        <source>urlLayoutFloating</source>
        <translation>https://kelvora.example/help/layout-floating</translation>
    </message>
    <message>
        <source>urlFrameControlFloating</source>
        <translation>https://kelvora.example/help/frame-control-floating</translation>
    </message>
    <message>
        <source>urlLayoutInfoFloating</source>
        <translation>https://kelvora.example/help/layout-info-floating</translation>
    </message>
    <message>
        <source>urlAttributeFloating</source>
        <translation>https://kelvora.example/help/attribute-floating</translation>
    </message>
    <message>
        <source>urlCurveEditor</source>
        <translation>https://kelvora.example/help/curve-editor</translation>
    </message>
    <message>
        <source>urlCellEditor</source>
        <translation>https://kelvora.example/help/cell-editor</translation>
    </message>
    <message>
        <source>urlEffectEditor</source>
        <translation>https://kelvora.example/help/effect-editor</translation>
    </message>
    <message>
        <source>urlEffectAttrSetting</source>
        <translation>https://kelvora.example/help/effect-attr-setting</translation>
    </message>
    <message>
        <source>urlRendering</source>
        <translation>https://kelvora.example/help/rendering</translation>
    </message>
    <message>
        <source>urlSpriteSheetExporter</source>
        <translation>https://kelvora.example/help/sprite-sheet-exporter</translation>
    </message>
    <message>
        <source>urlMeshEditor</source>
        <translation>https://kelvora.example/help/mesh-editor</translation>
    </message>
    <message>
        <source>urlOldVersionExporter</source>
        <translation>https://kelvora.example/help/old-version-exporter</translation>
    </message>
    <message>
        <source>urlKvpkgExporterDialog</source>
        <translation>https://kelvora.example/help/kvpkg-exporter-dialog</translation>
    </message>
    <message>
        <source>urlUpdateWindows</source>
        <translation>https://kelvora.example/help/update-windows</translation>
    </message>
    <message>
        <source>urlUpdateMacOS</source>
        <translation>https://kelvora.example/help/update-mac-os</translation>
    </message>
    <message>
        <source>urlUpdateInformation</source>
        <translation>https://kelvora.example/help/update-information</translation>
    </message>
    <message>
        <source>urlConvertVersion5To6</source>
        <translation>https://kelvora.example/help/convert-version5-to6</translation>
    </message>
    <message>
        <source>urlWarningConversion</source>
        <translation>https://kelvora.example/help/warning-conversion</translation>
    </message>
</context>
<context>
    <name>AttrAudioEditDialog</name>
    <message>
        <source>SoundAttrEditor</source>
        <translation>Sound Editor</translation>
    </message>
    <message>
        <source>NumberOfRepeat</source>
        <translation>Number of Repeats</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>attrInterpolateEditDialog</name>
    <message>
        <source>InterpolationType</source>
        <translation>Interpolation Type</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensity</translation>
    </message>
</context>
<context>
    <name>AttrUserEditDialog</name>
    <message>
        <source>UserDataEditorCaption</source>
        <translation>User Data Editor</translation>
    </message>
    <message>
        <source>UserDataEditorSetLastValueButton</source>
        <translation>Set Last Updated Value</translation>
    </message>
    <message>
        <source>ValueTypeNumeric</source>
        <translation>Numeric</translation>
    </message>
    <message>
        <source>UserDataEditorIntegerLabel</source>
        <translation>32-bit Integer</translation>
    </message>
    <message>
        <source>ValueTypeRectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>ValueTypePosition</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>ValueTypeString</source>
        <translation>String</translation>
    </message>
    <message>
        <source>UserDataEditorStringLengthLabel</source>
        <translation>Bytes: %d</translation>
    </message>
</context>
<context>
    <name>AttrVertexTransEditDialog</name>
    <message>
        <source>VertexAnimeEditorCaption</source>
        <translation>Edit Vertex Deformation</translation>
    </message>
    <message>
        <source>VertexDeformation</source>
        <translation>Vertex deformation</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Skew</translation>
    </message>
</context>
<context>
    <name>CellEditorDialog</name>
    <message>
        <source>CaptionCellPivot</source>
        <translation>Cell Pivot</translation>
    </message>
    <message>
        <source>CellPivotCellName</source>
        <translation>Cell Name :</translation>
    </message>
    <message>
        <source>CellEditPositionText</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>CellEditPositionPix</source>
        <translation>Position pixels</translation>
    </message>
    <message>
        <source>CellEditZoomRate</source>
        <translation>Zoom Ratio: %d%%</translation>
    </message>
    <message>
        <source>CellEditImageSize</source>
        <translation>Size: %d x %d</translation>
    </message>
    <message>
        <source>CellPivotReset</source>
        <translation>Reset pivot</translation>
    </message>
    <message>
        <source>CellEditAdjustXYPosAfterCellPivotChange</source>
        <translation>Adjust XY position after cell pivot change</translation>
    </message>
    <message>
        <source>CellEditAdjustXYPosEvenIfPartsAreLocked</source>
        <translation>Adjust XY position even if parts are locked</translation>
    </message>
</context>
<context>
    <name>CellMapSettingDialog</name>
    <message>
        <source>EnvironmentDefProjTitle</source>
        <translation>Default Project Settings</translation>
    </message>
    <message>
        <source>CellMapSettingDlgCheck1</source>
        <translation>Override project settings</translation>
    </message>
    <message>
        <source>CellMapSettingDlgLabel1</source>
        <translation>Texture Wrap Mode:</translation>
    </message>
    <message>
        <source>CellMapSettingDlgLabel2</source>
        <translation>Texture Filter Mode:</translation>
    </message>
    <message>
        <source>CellMapOptimizeOption</source>
        <translation>Optimization options</translation>
    </message>
    <message>
        <source>FitToImage</source>
        <translation>Fit to image</translation>
    </message>
    <message>
        <source>MargeSameImage</source>
        <translation>Merge identical images</translation>
    </message>
    <message>
        <source>CompressOneColor</source>
        <translation>Compress single-color cells</translation>
    </message>
    <message>
        <source>IncludeZeroAlpha</source>
        <translation>Include fully transparent pixels</translation>
    </message>
    <message>
        <source>ShapePadding</source>
        <translation>Shape padding</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CellReferenceDialog</name>
    <message>
        <source>CaptionCellReference</source>
        <translation>Select reference cell</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Tag</translation>
    </message>
</context>
<context>
    <name>CellTagEditorDialog</name>
    <message>
        <source>CellTagEditor_Caption</source>
        <translation>Edit Cell Tag</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EditAttrPrioDialog</name>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>After</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Setnum</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>Renum</source>
        <translation>Renumber</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>AttrSignalEditDialog</name>
    <message>
        <source>AttrSignalEditDialogTitle</source>
        <translation>Edit Signal</translation>
    </message>
    <message>
        <source>Sig</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>OpenHist...</source>
        <translation>Open History...</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>MoveUp</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>MoveDown</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>PsdImportDialog</name>
    <message>
        <source>PSD Import</source>
        <translation>Import PSD</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>InputSettings</source>
        <translation>Input settings</translation>
    </message>
    <message>
        <source>Input file</source>
        <translation>Input file</translation>
    </message>
    <message>
        <source>OutputSettings</source>
        <translation>Output settings</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>Output filename</source>
        <translation>Output filename</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Create new project</translation>
    </message>
    <message>
        <source>Create Setup data</source>
        <translation>Create kvae file(Setup data)</translation>
    </message>
    <message>
        <source>Query overwrting file</source>
        <translation>Query overwriting file</translation>
    </message>
    <message>
        <source>CellmapSettings</source>
        <translation>Cellmap Setting</translation>
    </message>
    <message>
        <source>Texture size</source>
        <translation>Texture size</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>Sort mode</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Cell distance</source>
        <translation>Cell distance</translation>
    </message>
    <message>
        <source>Cell margin</source>
        <translation>Cell margin</translation>
    </message>
    <message>
        <source>Cell padding</source>
        <translation>Cell padding</translation>
    </message>
    <message>
        <source>Merge cellmap</source>
        <translation>Use existing cell pivot</translation>
    </message>
    <message>
        <source>Apply pivot layer</source>
        <translation>Apply pivot layer</translation>
    </message>
    <message>
        <source>Cellmap border</source>
        <translation>Cellmap border</translation>
    </message>
    <message>
        <source>AnimationSettings</source>
        <translation>Animation settings</translation>
    </message>
    <message>
        <source>Apply root layer</source>
        <translation>Apply root layer</translation>
    </message>
    <message>
        <source>Add null part</source>
        <translation>Add NULL part</translation>
    </message>
    <message>
        <source>Priority addition</source>
        <translation>Priority addition</translation>
    </message>
    <message>
        <source>Canvas size</source>
        <translation>Canvas size</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Area Size</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Layer name</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>From layer size</source>
        <translation>From layer size</translation>
    </message>
    <message>
        <source>HintAddNullPart</source>
        <translation>A NULL part is inserted into the parent of each part created by converting the layer.</translation>
    </message>
    <message>
        <source>HintApplyPivotLayer</source>
        <translation>If there is a layer whose name begins with +, it will be applied as the pivot of the layer with the same name without the + portion.
The center of the layer image beginning with + will be used as the pivot position of the target layer.</translation>
    </message>
    <message>
        <source>HintApplyRootLayer</source>
        <translation>The position of each part are adjusted so that the center of the image of the layer named &quot;root&quot; becomes the origin point of the layout.</translation>
    </message>
    <message>
        <source>HintCanvasSize</source>
        <translation>Specifies how to determine the Canvas size of the animation to be created.
Default: &quot;Preferences&quot; → &quot;New Project Default Settings&quot; → &quot;New animation&quot; → &quot;Canvas size&quot; is used.
Layer size: The horizontal and vertical sizes of the layer image in the PSD file are used. Specifically, the width and height of the layer last read from the PSD file are used.</translation>
    </message>
    <message>
        <source>HintCellDistance</source>
        <translation>Specify this when you want to align cells with a certain amount of spacing between them.
For example, if you specify 32, the top left position of the cell will be aligned to a multiple of 32 pixels.
This works in the same way as grid snapping.</translation>
    </message>
    <message>
        <source>HintCellMargin</source>
        <translation>Specifies the amount of space between adjacent cells in pixels.</translation>
    </message>
    <message>
        <source>HintCellPadding</source>
        <translation>Specifies the amount of space to be reserved around each cell in pixels.</translation>
    </message>
    <message>
        <source>HintCellmapBorder</source>
        <translation>Specifies the amount of space to add around the cell map, in pixels.</translation>
    </message>
    <message>
        <source>HintCreateNewProject</source>
        <translation>Outputs a new kvpj file. Uncheck this box if you want to add the converted kvce and kvae files to an existing project.</translation>
    </message>
    <message>
        <source>HintCreateSetupData</source>
        <translation>Creates an .kvae file with Setup data converted from layers in the PSD into parts.</translation>
    </message>
    <message>
        <source>HintMergeCellmap</source>
        <translation>If an kvce file with the same name as the output kvce file already exists, it will be merged with the existing file.
Specifically, if an existing cell map contains a cell with the same name as the layer to be converted, the origin set for the existing cell will be used.
However, if &quot;Apply pivot layer&quot; is checked, the information in the pivot layer will take priority.
If the existing cell map contains an unknown cell (a cell with a name that does not exist in the layers to be converted), a small transparent area will be added to the texture and the texture will be changed to reference this range.</translation>
    </message>
    <message>
        <source>HintOutputFilename</source>
        <translation>Specify the file name for outputting kvpj, kvce, and kvae.</translation>
    </message>
    <message>
        <source>HintPriorityAddition</source>
        <translation>Specifies the priority key increment to set for each part created.</translation>
    </message>
    <message>
        <source>HintQueryOverwriteFile</source>
        <translation>Check this box if you want to confirm whether to overwrite existing files before executing the import.</translation>
    </message>
    <message>
        <source>HintSortMode</source>
        <translation>Cells are placed from the top left of the texture, and you can specify the order in which they are arranged.
You can choose to arrange them in ascending order by layer image area, width, or height, or by layer name.</translation>
    </message>
    <message>
        <source>HintTextureSize</source>
        <translation>Specifies the size of the texture after packing.
If you select &quot;Auto&quot;, the vertical and horizontal sizes will be adjusted to the minimum necessary.
*Rounded to a power of 2.</translation>
    </message>
</context>
<context>
    <name>RenderingDialog</name>
    <message>
        <source>_OutputPathPreview</source>
        <translation>Output path preview</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>Apply viewport size</source>
        <translation>Apply viewport size</translation>
    </message>
</context>
<context>
    <name>SignalCreateDialog</name>
    <message>
        <source>SignalCreateDialogTitle</source>
        <translation>Add Signal</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SignalHistoryDialog</name>
    <message>
        <source>SignalHistoryDialogTitle</source>
        <translation>Signal History</translation>
    </message>
    <message>
        <source>Hist</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>SendToSelectedPart</source>
        <translation>Send to selected part</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>AppendFromSelectedPart</source>
        <translation>Append from selected part</translation>
    </message>
    <message>
        <source>AppendFromSelectedAnimation</source>
        <translation>Append from selected animation</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
</context>
<context>
    <name>AttrTextureChangeDialog</name>
    <message>
        <source>AttrTExtureDialog</source>
        <translation>Change Texture</translation>
    </message>
</context>
<context>
    <name>AttrEffectEditDialog</name>
    <message>
        <source>EffectAttrEdit_Title</source>
        <translation>Effect Setting</translation>
    </message>
    <message>
        <source>EffectAttrEdit_StartTime</source>
        <translation>Start Frame</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Speed</source>
        <translation>Playback Speed</translation>
    </message>
    <message>
        <source>EffectAttrEdit_EndTime</source>
        <translation>End Frame</translation>
    </message>
    <message>
        <source>EffectAttrEdit_Independent</source>
        <translation>Independent</translation>
    </message>
</context>
<context>
    <name>PopupAlignAnchorDialog</name>
    <message>
        <source>AlignAnchorLeft</source>
        <translation>Align left</translation>
    </message>
    <message>
        <source>AlignAnchorTop</source>
        <translation>Align top</translation>
    </message>
    <message>
        <source>AlignAnchorVCenter</source>
        <translation>Align vertical centre</translation>
    </message>
    <message>
        <source>AlignAnchorRight</source>
        <translation>Align right</translation>
    </message>
    <message>
        <source>AlignAnchorBottom</source>
        <translation>Align bottom</translation>
    </message>
    <message>
        <source>AlignAnchorHCenter</source>
        <translation>Align horizontal centre</translation>
    </message>
</context>
<context>
    <name>PopupAlignDirectDialog</name>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>PopupDrawPrioSettingDialog</name>
    <message>
        <source>Title</source>
        <translation>Draw priority setting</translation>
    </message>
    <message>
        <source>explanation</source>
        <translation>The priority filter draws only the parts whose priority lies in one of the ranges below.
Click the lock icon to turn a range off for a while.</translation>
    </message>
</context>
<context>
    <name>PopupDropPrioTermDialog</name>
    <message>
        <source>GroupBoxPartTreePrioDropTerm</source>
        <translation>Dropping at the end of the priority tree</translation>
    </message>
    <message>
        <source>Val</source>
        <translation>Added to the priority of the drop target</translation>
    </message>
    <message>
        <source>CheckBoxPartTreePrioDropTermAsk</source>
        <translation>Ask when dropping</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PopupGuidelineSettingDialog</name>
    <message>
        <source>color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Line</translation>
    </message>
</context>
<context>
    <name>PopupManualWeightBrushSettingDialog</name>
    <message>
        <source>ManualWeightBrushSettingCaption</source>
        <translation>Edit brush</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingLabelName</source>
        <translation>Brush name</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingButtonNew</source>
        <translation>New</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingButtonDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingTextRadius</source>
        <translation>Brush radius</translation>
    </message>
    <message>
        <source>ManualWeightBrushSettingTextHardness</source>
        <translation>Hardness</translation>
    </message>
</context>
<context>
    <name>soundListDialog</name>
    <message>
        <source>SoundListDialogTitle</source>
        <translation>Sound List Editor</translation>
    </message>
    <message>
        <source>Delete selected item</source>
        <translation>Delete selected item</translation>
    </message>
    <message>
        <source>Stop play sound</source>
        <translation>Stop playback</translation>
    </message>
    <message>
        <source>Enumerate from folder</source>
        <translation>Add files in folder</translation>
    </message>
    <message>
        <source>csv export</source>
        <translation>export CSV</translation>
    </message>
    <message>
        <source>csv Inport</source>
        <translation>import CSV</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>Alias name</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>PlayBackTime</source>
        <translation>Playback time</translation>
    </message>
    <message>
        <source>status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>add sound file</source>
        <translation>Add sound file</translation>
    </message>
    <message>
        <source>sound files(*.wav *.mp3 *.ogg);;All Files(*.*)</source>
        <translation>Sound files(*.wav *.mp3 *.ogg);;All Files(*.*)</translation>
    </message>
    <message>
        <source>soundlist path</source>
        <translation>Sound list path</translation>
    </message>
    <message>
        <source>export to csv</source>
        <translation>Export CSV file</translation>
    </message>
    <message>
        <source>import from csv</source>
        <translation>Import from CSV</translation>
    </message>
    <message>
        <source>Unable to open file</source>
        <translation>Unable to open file</translation>
    </message>
</context>
<context>
    <name>AttributeSelector</name>
    <message>
        <source>AttributeSelector_Caption</source>
        <translation>Select Attribute</translation>
    </message>
    <message>
        <source>ButtonSelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>ButtonSelectClear</source>
        <translation>Clear Selection</translation>
    </message>
    <message>
        <source>AttributeSelector_PresetGroupBox</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>AttributeSelector_RenamePresetExpander</source>
        <translation>Edit preset name</translation>
    </message>
    <message>
        <source>ButtonOpenUpdate</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ConvertDeprecatedFeaturesDialog</name>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.Title</source>
        <translation>Convert to Ver.6 compatible data</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType</source>
        <translation>Flip Convert Type</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType_LocalScale</source>
        <translation>Local Scale</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType_ImageFlip</source>
        <translation>Image Flip</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.FlipConvertType_ImageFlipOrLocalScale</source>
        <translation>Image Flip or Local Scale</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.NewPlatform</source>
        <translation>New platform.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.DontPerform</source>
        <translation>Do not save the files, test only.</translation>
    </message>
    <message>
        <source>ConvertDeprecatedFeaturesDialog.LogFailedOnly</source>
        <translation>Log the failed conversion only.</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BackupSettingDialog</name>
    <message>
        <source>numOfHistorySaved</source>
        <translation>Backups kept</translation>
    </message>
    <message>
        <source>numOfHistorySavedToolTip</source>
        <translation>How many automatic backups of a project are kept.</translation>
    </message>
    <message>
        <source>BackupNow</source>
        <translation>Back up now</translation>
    </message>
    <message>
        <source>BackupNowToolTip</source>
        <translation>Saves a backup of the open project&apos;s unsaved files now.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BackupSelectorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Backup Manager</translation>
    </message>
    <message>
        <source>Applied</source>
        <translation>Applied</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Saved time</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>OpenFolder</source>
        <translation>Open Saved Folder </translation>
    </message>
    <message>
        <source>CreateFull</source>
        <translation>Create Full</translation>
    </message>
    <message>
        <source>CreateDiff</source>
        <translation>Create Diff</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>DeleteAll</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>applied</source>
        <translation>✔Applied</translation>
    </message>
    <message>
        <source>not applied</source>
        <translation>Not applied</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Crash</source>
        <translation>Crash</translation>
    </message>
    <message>
        <source>Diff</source>
        <translation>Diff</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Full</translation>
    </message>
</context>
<context>
    <name>InputBoxUnit</name>
    <message>
        <source>InputNameDlg</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>InputNameDlgDesc</source>
        <translation>Enter new name:</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>InputPopBoxUnit</name>
    <message>
        <source>InputNameDlg</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>InputRectDialog</name>
    <message>
        <source>Text1</source>
        <translation>W :</translation>
    </message>
    <message>
        <source>Text2</source>
        <translation>X :</translation>
    </message>
    <message>
        <source>Text3</source>
        <translation>Y :</translation>
    </message>
    <message>
        <source>Text4</source>
        <translation>H :</translation>
    </message>
</context>
<context>
    <name>InputCellRectDialog</name>
    <message>
        <source>Text1</source>
        <translation>W :</translation>
    </message>
    <message>
        <source>Text2</source>
        <translation>X :</translation>
    </message>
    <message>
        <source>Text3</source>
        <translation>Y :</translation>
    </message>
    <message>
        <source>Text4</source>
        <translation>H :</translation>
    </message>
    <message>
        <source>trimmed</source>
        <translation>trimmed</translation>
    </message>
    <message>
        <source>Text5</source>
        <translation>untrimmedW :</translation>
    </message>
    <message>
        <source>Text6</source>
        <translation>untrimmedH :</translation>
    </message>
</context>
<context>
    <name>InputIndexedNameDialog</name>
    <message>
        <source>Input indexed name</source>
        <translation>Input indexed name</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>NameWithIconEditDialog</name>
    <message>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>TagEditDialog</name>
    <message>
        <source>TagEditor_Caption</source>
        <translation>Edit Tag</translation>
    </message>
    <message>
        <source>TagEditor_NameLabel</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>TagEditor_ColorGroupBox</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>TagEditor_CustomColorLabel</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>imageViewDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Backup Selector</translation>
    </message>
</context>
<context>
    <name>SendLogSetting</name>
    <message>
        <source>SendLogSettings_Body</source>
        <translation>To improve our products, this application sends statistics on how its functions
are used to the maker's servers at regular intervals.
The statistics hold no data that identifies you or your work.
They are collected as text files in the folder below, compressed into zip files and sent;
you can read them with any text editor.</translation>
    </message>
    <message>
        <source>ButtonOpenSavedFolder</source>
        <translation>Open Saved Folder</translation>
    </message>
    <message>
        <source>SendLogSettings_SelectText</source>
        <translation>Transmission Settings</translation>
    </message>
    <message>
        <source>SendLogSettings_SelectSend</source>
        <translation>Send usage statistics at regular intervals (default)</translation>
    </message>
    <message>
        <source>SendLogSettings_SelectNotUse</source>
        <translation>Do not send usage statistics</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFrameControlFloatingWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>パーツ数</source>
        <translation>Parts :</translation>
    </message>
    <message>
        <source>フレーム</source>
        <translation>Frame :</translation>
    </message>
    <message>
        <source>開始終了</source>
        <translation>Start/End :</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
</context>
<context>
    <name>EnvironmentPage1Unit</name>
    <message>
        <source>ButtonReset</source>
        <translation>Reset</translation>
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
        <source>ButtonHelp</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>EnvironmentPage1NewProjectSettingButton</source>
        <translation>New Project Default Settings</translation>
    </message>
    <message>
        <source>env.project.cellMapAutoLoad</source>
        <translation>Add dependent cellmaps to the project automatically.</translation>
    </message>
    <message>
        <source>env.project.newProjectCreateFolder</source>
        <translation>Create a folder for new project.</translation>
    </message>
    <message>
        <source>EnvironmentPage1LanguageLabel</source>
        <translation>Language (言語,语言):</translation>
    </message>
    <message>
        <source>GroupBoxAttributeEnterProc</source>
        <translation>Behaviour when Enter pressed.</translation>
    </message>
    <message>
        <source>RadioButtonAttributeEnterProcNoMove</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>RadioButtonAttributeEnterProcMoveAlways</source>
        <translation>Always go to next attribute</translation>
    </message>
    <message>
        <source>RadioButtonAttributeEnterProcMoveOnAlt</source>
        <translation>Go to next attribute when pressing Alt</translation>
    </message>
    <message>
        <source>RadioButtonAttributeEnterProcMoveOffAlt</source>
        <translation>Go to next attribute when not pressing Alt</translation>
    </message>
    <message>
        <source>GroupBoxAttributeChangeCurrentAttrProc</source>
        <translation>Behaviour when active attribute changed</translation>
    </message>
    <message>
        <source>CheckBoxAttributeChangeCurrentAttrProcSyncFrameControl</source>
        <translation>Reflect Frame Control</translation>
    </message>
    <message>
        <source>CheckBoxAttributeChangeCurrentAttrProcSyncCurveEditor</source>
        <translation>Reflect Curve Editor</translation>
    </message>
    <message>
        <source>EnvironmentPage1_treePosWherePartsAddOnLayoutLabel</source>
        <translation>Tree position where parts add by dropping cell.</translation>
    </message>
    <message>
        <source>conditionToIgnoreBinding</source>
        <translation>Bones to exclude when resetting or automatically setting weights.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>None</translation>
    </message>
    <message>
        <source>conditionToIgnoreMeshWhenAutoWeight</source>
        <translation>Meshes to exclude when automatically setting weights.</translation>
    </message>
    <message>
        <source>EnvironmentPage1_layoutPopupLabel</source>
        <translation>Popup tool box</translation>
    </message>
    <message>
        <source>EnvironmentPage1SelectInvisibleParts</source>
        <translation>Select invisible parts by checking Hide attribute.</translation>
    </message>
    <message>
        <source>showDescendantOutline</source>
        <translation>Show descendant outline of selected parts (reached on Cellmap)</translation>
    </message>
    <message>
        <source>EnvironmentPage1_groupBoxLayoutButtonGroupTitle</source>
        <translation>Button group setting</translation>
    </message>
    <message>
        <source>EnvironmentPage1_pushButtonResetZoomTableText</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>EnvironmentPage1_groupBoxLayoutZoomTableTitle</source>
        <translation>Zoom list setting</translation>
    </message>
    <message>
        <source>EnvironmentPage1SyncTimeSliderCheckBox</source>
        <translation>Sync time slider while playing.</translation>
    </message>
    <message>
        <source>EnvironmentPage1CopyFoldedKeyframesCheckBox</source>
        <translation>Copy and paste keyframes inside folded children.</translation>
    </message>
    <message>
        <source>EnvironmentPage1CopyNotFoldedKeyframesCheckBox</source>
        <translation>Copy key of expanded child parts even if they are not selected.</translation>
    </message>
    <message>
        <source>EnvironmentPage1ExpandActiveAttributeLineOnlyCheckBox</source>
        <translation>Expand attribute line of active part only.</translation>
    </message>
    <message>
        <source>EnvironmentPage1TotalFrameLinkEndFrame</source>
        <translation>Rearrange start/end frame when total frames are changed.</translation>
    </message>
    <message>
        <source>JumpToSourceAnimeByDoubleClick</source>
        <translation>Jump to source anime by double clicking instance part</translation>
    </message>
    <message>
        <source>KeyOnlyEdgesInSelection</source>
        <translation>Create key or change value only the edges in the selection when value changed.</translation>
    </message>
    <message>
        <source>ClearSelectionWhenCursorOut</source>
        <translation>On the chart, clear selection when cursor is moved out of a selection by pushing arrow keys.</translation>
    </message>
    <message>
        <source>ShowCellKeyToolTip</source>
        <translation>Show reference cell name on key marker</translation>
    </message>
    <message>
        <source>RequiresShiftKeyForDragSelection</source>
        <translation>Requires pressing Shift key to select by drag.</translation>
    </message>
    <message>
        <source>Rename trigger </source>
        <translation>Opening rename by click</translation>
    </message>
    <message>
        <source>doubleClick</source>
        <translation>Double left click</translation>
    </message>
    <message>
        <source>singleClick</source>
        <translation>Single left click</translation>
    </message>
    <message>
        <source>EnvironmentPage1CellItemHeightLabel</source>
        <translation>Item height:</translation>
    </message>
    <message>
        <source>env.cellList.cellTagFontSize</source>
        <translation>Cell tag font size:</translation>
    </message>
    <message>
        <source>env.cellList.enableJumpToCellNamedInputKeyChar</source>
        <translation>Enable jump to a cell which name starts with input key.</translation>
    </message>
    <message>
        <source>env.cellList.CheckBox_changeActiveCellWhenPartChanged</source>
        <translation>When the current part changes, change the active cellmap that the reference cell belongs to.</translation>
    </message>
    <message>
        <source>env.cellList.CheckBox_changeActiveCellWhenTimeChanged</source>
        <translation>When the time changes, change the active cell that the reference cell refers to.</translation>
    </message>
    <message>
        <source>List Item Size</source>
        <translation>List item size</translation>
    </message>
    <message>
        <source>Grid Item Size</source>
        <translation>Grid item size</translation>
    </message>
    <message>
        <source>Storage Location</source>
        <translation>Storage location</translation>
    </message>
    <message>
        <source>Open Shell</source>
        <translation>Open stored folder</translation>
    </message>
    <message>
        <source>env.curveeditor.time</source>
        <translation>Default curve handle length</translation>
    </message>
    <message>
        <source>env.edit.SetDefaultKeysForOtherAnimesWhenAddingPart</source>
        <translation>Set default keys for all animations in a file when you add/duplicate a part.</translation>
    </message>
    <message>
        <source>env.edit.partsColorDefaultColor</source>
        <translation>Default color of Part Color.</translation>
    </message>
    <message>
        <source>env.edit.AdjustCellPivotToPixelUnit</source>
        <translation>Adjust cell pivot to pixel unit</translation>
    </message>
    <message>
        <source>env.other.enableLogCommand</source>
        <translation>Log command history.</translation>
    </message>
    <message>
        <source>env.other.renderKVWaterMark</source>
        <translation>Insert Kelvora watermark while rendering</translation>
    </message>
    <message>
        <source>Extra settings</source>
        <translation>⚠Extra settings</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>env.project.dontQueryGoNotUndoableCommand</source>
        <translation>Show confirmation dialog before performing not undoable operation.</translation>
    </message>
    <message>
        <source>env.project.dontQueryDeleteFile</source>
        <translation>Show confirmation dialog before deleting a file.</translation>
    </message>
    <message>
        <source>Val</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>GroupBoxPartTreePrioDropTerm</source>
        <translation>Priority drop term</translation>
    </message>
    <message>
        <source>CheckBoxPartTreePrioDropTermAsk</source>
        <translation>Ask before dropping by priority term</translation>
    </message>
    <message>
        <source>GroupBoxOtherCellEdit</source>
        <translation>Cell edit</translation>
    </message>
    <message>
        <source>CheckBoxOtherCellEditKeepPivotView</source>
        <translation>Keep the pivot in view</translation>
    </message>
</context>
<context>
    <name>TmplateAttrsView</name>
    <message>
        <source>attribute view</source>
        <translation>Attribute view</translation>
    </message>
</context>
<context>
    <name>TmplatePartsView</name>
    <message>
        <source>part view</source>
        <translation>Part view</translation>
    </message>
</context>
<context>
    <name>TmplateEditDialog</name>
    <message>
        <source>template</source>
        <translation>Edit template</translation>
    </message>
    <message>
        <source>icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TmplateContainerView</name>
    <message>
        <source>template</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Reflesh</translation>
    </message>
    <message>
        <source>new folder</source>
        <translation>New folder</translation>
    </message>
</context>
<context>
    <name>ProjectOptimizeDialog</name>
    <message>
        <source>FitToImage</source>
        <translation>Fit to image</translation>
    </message>
    <message>
        <source>MargeSameImage</source>
        <translation>Merge identical images</translation>
    </message>
    <message>
        <source>CompressOneColor</source>
        <translation>Compress single-color cells</translation>
    </message>
    <message>
        <source>IncludeZeroAlpha</source>
        <translation>Include fully transparent pixels</translation>
    </message>
    <message>
        <source>InputCurrent</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>OutputAuto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>AttributeWidget</name>
    <message>
        <source>VisibleInsideMask</source>
        <translation>Visible inside mask</translation>
    </message>
    <message>
        <source>WriteMask</source>
        <translation>Write mask</translation>
    </message>
</context>
<context>
    <name>SequenceEditorDialog</name>
    <message>
        <source>SequenceEditorDialogTitle</source>
        <translation>Sequence Editor</translation>
    </message>
    <message>
        <source>Seq</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>SeqIndex</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>SeqName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>SeqType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>MoveUp</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>MoveDown</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>AnimPack</source>
        <translation>Animation file</translation>
    </message>
    <message>
        <source>Anim</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>AnimRepeatCount</source>
        <translation>Repeat count</translation>
    </message>
    <message>
        <source>&lt;&lt;Add</source>
        <translation>&lt;&lt;Add</translation>
    </message>
    <message>
        <source>&lt;&lt;Insert</source>
        <translation>&lt;&lt;Insert</translation>
    </message>
    <message>
        <source>&lt;&lt;Replace</source>
        <translation>&lt;&lt;Replace</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LinkAdjustDialog</name>
    <message>
        <source>Adjust link</source>
        <translation>Adjust link</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
</context>
<context>
    <name>ProjectSettingViewportPage</name>
    <message>
        <source>SimulatePixelArt</source>
        <translation>Simulate pixel art</translation>
    </message>
    <message>
        <source>SimulatePixelArtHint</source>
        <translation>Shows the canvas as pixel art drawn at the size below.</translation>
    </message>
</context>
</TS>
