#pragma once
// The update information (the newest installer) and the version of the installed editor.
#include <QNetworkReply>
#include <QString>

struct UpdateData {
    QString ID;
    QString VersionMajor;
    QString VersionMinor;
    QString VersionBuild;
    QString VersionString;
    QString FileURL;
    QString FileName;
    QString FileMD5;
    QString Date;
    QString Description;
    QString caption;
};

// Set when the update information came from the local file in the data folder.
extern bool g_localUpdateCheck;

namespace UpdateInfo {
enum UpdateInfoReadErrorCode {
    Success = 40000,
    EmptyURL = 40001,
    HostLength = 40003,
    HostName = 40004,
    NotReadable = 40005,
    EmptyID = 40100,
    EmptyVersionMajor = 40101,
    EmptyVersionMinor = 40102,
    EmptyVersionBuild = 40103,
    EmptyVersionString = 40104,
    EmptyFileURL = 40105,
    EmptyFileName = 40106,
    EmptyFileMD5 = 40107,
    EmptyDate = 40108,
    EmptyDescription = 40109,
    NetworkBase = 40200,
};

UpdateInfoReadErrorCode ReadUpdateInfo(UpdateData& data, QString url);
UpdateInfoReadErrorCode NetworkError(QNetworkReply::NetworkError error);
QString GetErrorMessage(UpdateInfoReadErrorCode code);
bool NeedUpdate(UpdateData& data);
bool GetModuleVersion(const QString& module, int& major, int& minor, int& build);

// The local update file's path: data location / DataPath / "dnupdate.updatecheck.xml".
QString LocalUpdateFilePath();
// The installed version's property list, beside the updater.
QString InfoPlistPath();
} // namespace UpdateInfo
