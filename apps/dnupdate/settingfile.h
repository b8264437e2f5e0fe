#pragma once
// The updater's settings file: the feeds, the data folder, the page texts and the dialog mode.
#include "updateinfo.h"

#include <QString>

struct SettingData {
    QString dataLocation;
    QString DataPath;
    QString HomePage;
    QString IntegrateMode;
    QString DownloadPath;
    QString RSSURL;
    QString VersionInfoURL;
    QString NoUpdateMessage;
    QString CheckFailMessage;
    QString NoUpdateDescription;
    QString CheckFailDescription;
    QString UpdaterLoginUser;
    QString UpdaterLoginPass;
    QString ComponentID;
    QString ComponentName;
    QString ComponentModule;
    UpdateData updateData;
    // Beyond the classic file: the host the feeds must come from, the domain installers
    // must come from (leading dot, compared lower-case), an extra CA bundle for the TLS
    // peers, and the installer suffixes handed to the system to open.
    QString UpdateHost;
    QString DownloadDomain;
    QString CAFile;
    QString InstallerTypes;
};

extern SettingData g_settingData;

// Built-in values that the settings file may replace.
extern const char* const kDnDefaultHomePage;
extern const char* const kDnDefaultUpdateHost;
extern const char* const kDnDefaultDownloadDomain;
extern const char* const kDnDefaultInstallerTypes;

namespace SettingFile {
enum SettingErrorCode {
    Success = 20000,
    NotFound = 20001,
    BadSuffix = 20002,
    CannotOpen = 20003,
    NotWellFormed = 20004,
    EmptyVersionInfoURL = 20100,
    EmptyRSSURL = 20101,
    EmptyDownloadPath = 20102,
    EmptyNoUpdateMessage = 20104,
    EmptyCheckFailMessage = 20105,
    EmptyIntegrateMode = 20106,
    EmptyNoUpdateDescription = 20107,
    EmptyCheckFailDescription = 20108,
    EmptyUpdaterLoginUser = 20109,
    EmptyUpdaterLoginPass = 20110,
    EmptyComponentID = 20111,
    EmptyComponentName = 20112,
    EmptyComponentModule = 20113,
    NoDataPath = 20114,
    NoHomePage = 20115,
    // Codes of the added elements, inside the family's "could not read" range.
    EmptyUpdateHost = 20116,
    EmptyDownloadDomain = 20117,
    EmptyCAFile = 20118,
    EmptyInstallerTypes = 20119,
};

SettingErrorCode ReadSettingFile(QString path);
QString GetErrorMessage(SettingErrorCode code);
} // namespace SettingFile
