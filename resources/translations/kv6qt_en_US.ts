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
        <translation>Part</translation>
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
