<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DNUpdate</name>
    <message>
        <source>AlreadySameNameFileExist</source>
        <translation>A file with the same name already exists in the "Downloads" folder.</translation>
    </message>
    <message>
        <source>AlreadyDNUpdateRunning</source>
        <translation>Brixol Update is already running.</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ButtonClose</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ButtonOk</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ButtonOption</source>
        <translation>Settings(&amp;O)...</translation>
    </message>
    <message>
        <source>CheckProgramUpdate</source>
        <translation>Check for program updates(&amp;u)</translation>
    </message>
    <message>
        <source>CouldNotBeGeneratedConfigFile</source>
        <translation>The configuration file could not be generated</translation>
    </message>
    <message>
        <source>CouldNotOpenDefinitionFile</source>
        <translation>Could not open definition file</translation>
    </message>
    <message>
        <source>CouldNotReadXmlProperly</source>
        <translation>The config file could not be read properly.</translation>
    </message>
    <message>
        <source>CouldNotWriteToConfigFile</source>
        <translation>Could not write to the configuration file</translation>
    </message>
    <message>
        <source>DontDrawInformation</source>
        <translation>Do not show</translation>
    </message>
    <message>
        <source>DownloadingFileNow</source>
        <translation>Downloading files...</translation>
    </message>
    <message>
        <source>DrawIfAnyInfomation</source>
        <translation>Show any updates</translation>
    </message>
    <message>
        <source>DrawIfAnyProgramUpdate</source>
        <translation>Software update information</translation>
    </message>
    <message>
        <source>DrawIfNewsUpdated</source>
        <translation>Display if "Notice" has been updated(&amp;s)</translation>
    </message>
    <message>
        <source>GetUpdateNow</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>InfoGettingUpdateInformation</source>
        <translation>Getting updated information</translation>
    </message>
    <message>
        <source>InfoNewVersion</source>
        <translation>A newer version is available.</translation>
    </message>
    <message>
        <source>Message_RunDNUpdate</source>
        <translation>The "Brixol Update" will display the latest information and check whether any updates are available.


Click the "Settings" button to select the conditions under which the Brixol Update is displayed.</translation>
    </message>
    <message>
        <source>Name_Boot</source>
        <translation>Boot</translation>
    </message>
    <message>
        <source>Name_normalTab</source>
        <translation>normalTab</translation>
    </message>
    <message>
        <source>NewsAboutBrixol</source>
        <translation>Brixol Announcements</translation>
    </message>
    <message>
        <source>NoHTMLContent</source>
        <translation>There is no content to display</translation>
    </message>
    <message>
        <source>NotFoundDefinitionFile</source>
        <translation>The definition file was not found.</translation>
    </message>
    <message>
        <source>ProgressDialog_CouldNotCheckDownloadFile</source>
        <translation>The digital signature of the downloaded file could not be verified.</translation>
    </message>
    <message>
        <source>ProgressDialog_CouldNotStartDownloadFile</source>
        <translation>Could not start running the downloaded program file.</translation>
    </message>
    <message>
        <source>ProgressDialog_DetectProblemDownloadFile</source>
        <translation>An anomaly was found in the digital signature of the downloaded file.</translation>
    </message>
    <message>
        <source>ProgressDialog_FileKeptInFolder</source>
        <translation>The downloaded file was verified and kept in this folder:</translation>
    </message>
    <message>
        <source>ProgressDialog_InvalidDownloadFile</source>
        <translation>The downloaded file is corrupt.</translation>
    </message>
    <message>
        <source>RSSInfo_CouldNotGetCorrectURL</source>
        <translation>Could not get the correct URL</translation>
    </message>
    <message>
        <source>RSSInfo_CouldNotGetRssInfo</source>
        <translation>Could not get the update information</translation>
    </message>
    <message>
        <source>RSSInfo_CouldNotGetUpdateInfo</source>
        <translation>Could not get the update information from the server.
This program will terminate.</translation>
    </message>
    <message>
        <source>RSSInfo_MemoryError</source>
        <translation>RSS Info
A memory error has occurred.
This program will terminate.</translation>
    </message>
    <message>
        <source>RSSInfo_NetworkError</source>
        <translation>Network Error</translation>
    </message>
    <message>
        <source>RSSInfo_UnknowMessage</source>
        <translation>UnknowMessage</translation>
    </message>
    <message>
        <source>SettingFile_MemoryError</source>
        <translation>Setting file:
A memory error has occurred.
This program will terminate.</translation>
    </message>
    <message>
        <source>SettingFile_UnknowMessage</source>
        <translation>An unexpected error occured.
This program will terminate.</translation>
    </message>
    <message>
        <source>SettingStartupApplication</source>
        <translation>Application setup</translation>
    </message>
    <message>
        <source>UnableToOpenConfigFile</source>
        <translation>Unable to open config file</translation>
    </message>
    <message>
        <source>UpdateInfo_CouldNotGetCorrectURL</source>
        <translation>Could not get the correct URL</translation>
    </message>
    <message>
        <source>UpdateInfo_CouldNotGetUpdateInfo</source>
        <translation>Could not get the update information from the server.
This program will terminate.</translation>
    </message>
    <message>
        <source>UpdateInfo_MemoryError</source>
        <translation>Update info:
A memory error has occurred.
This program will terminate.</translation>
    </message>
    <message>
        <source>UpdateInfo_NetworkError</source>
        <translation>A network error occured.
This program will terminate.</translation>
    </message>
    <message>
        <source>UpdateInfo_UnknowMessage</source>
        <translation>UnknowMessage</translation>
    </message>
    <message>
        <source>UpdateJson_MemoryError</source>
        <translation>Update json:
A memory error has occurred.
This program will terminate.</translation>
    </message>
    <message>
        <source>Url_DomainBrixol</source>
        <translation>.brixol.example</translation>
    </message>
    <message>
        <source>DNUpdateSettingsTitle</source>
        <translation>Brixol Update Settings</translation>
    </message>
    <message>
        <source>DNUpdateWindowTitle</source>
        <translation>Brixol Update</translation>
    </message>
    <message>
        <source>DNUpdate_New</source>
        <translation>Latest Update</translation>
    </message>
    <message>
        <source>DnUpdateJson_UnknowMessage</source>
        <translation>UnknowMessage</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>DNUpdateWindowTitle</source>
        <translation>Brixol Update</translation>
    </message>
    <message>
        <source>DNUpdate_New</source>
        <translation>Latest Update</translation>
    </message>
    <message>
        <source>NewsAboutBrixol</source>
        <translation>Brixol Announcements</translation>
    </message>
    <message>
        <source>ButtonOption</source>
        <translation>Settings(&amp;O)...</translation>
    </message>
    <message>
        <source>ButtonClose</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Name_normalTab</source>
        <translation>normalTab</translation>
    </message>
</context>
<context>
    <name>OptionDialog</name>
    <message>
        <source>DNUpdateSettingsTitle</source>
        <translation>Brixol Update Settings</translation>
    </message>
    <message>
        <source>SettingStartupApplication</source>
        <translation>Application setup</translation>
    </message>
    <message>
        <source>CheckProgramUpdate</source>
        <translation>Check for program updates(&amp;u)</translation>
    </message>
    <message>
        <source>DrawIfNewsUpdated</source>
        <translation>Display if "Notice" has been updated(&amp;s)</translation>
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
    <name>OptionDialog_Classic</name>
    <message>
        <source>DNUpdateSettingsTitle</source>
        <translation>Brixol Update Settings</translation>
    </message>
    <message>
        <source>SettingStartupApplication</source>
        <translation>Application setup</translation>
    </message>
    <message>
        <source>DontDrawInformation</source>
        <translation>Do not show</translation>
    </message>
    <message>
        <source>DrawIfAnyInfomation</source>
        <translation>Show any updates</translation>
    </message>
    <message>
        <source>DrawIfAnyProgramUpdate</source>
        <translation>Software update information</translation>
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
    <name>ProgressDialog</name>
    <message>
        <source>DNUpdateWindowTitle</source>
        <translation>Brixol Update</translation>
    </message>
    <message>
        <source>DownloadingFileNow</source>
        <translation>Downloading files...</translation>
    </message>
    <message>
        <source>ButtonCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
