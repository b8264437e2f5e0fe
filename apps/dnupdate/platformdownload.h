#pragma once
// The one platform operation of the installer download: fetch a file into the user's
// Downloads folder, reporting progress and the end on the GUI thread.
#include <QMetaType>
#include <QString>

class QUrl;

enum PlatformDownloadErrorCode {
    PlatformDownloadNoError = 0,
    PlatformDownloadFailed = 1,
    PlatformDownloadFileExists = 2,
};
Q_DECLARE_METATYPE(PlatformDownloadErrorCode)

using PlatformProgressFunction = bool (*)(int percent);
using PlatformFinishedFunction = void (*)(bool success, QString filePath,
                                          PlatformDownloadErrorCode errorCode, QString errorMessage);
// 0 when the transfer may go on at address, anything else to refuse it.
using PlatformAddressFunction = int (*)(const QUrl& address);

// The file url names, in the user's Downloads folder.
QString PlatformDownloadTarget(const QString& url);

// Starts fetching url and returns at once. The target is PlatformDownloadTarget(url); when it
// exists, finished(false, target, 2, "file already exists") comes at once and nothing is
// fetched. The body goes into "<target>.part"; progress(percent) follows every block, and
// when it answers false the transfer is aborted. The end is reported exactly once: on
// success with the ".part" file, checked against the announced length, as filePath (the
// caller verifies it and moves it into place); on failure with code 1 and the network's
// error text ("cancelled" after an abort, "invalid URL domain" after a redirect that
// allowed() refused), the ".part" file removed. Only a redirect to an address allowed()
// answers 0 for is followed.
void PlatformDownload(const QString& url, PlatformProgressFunction progress,
                      PlatformFinishedFunction finished, PlatformAddressFunction allowed);

// Aborts the running transfer, if any, so that its end is reported at once.
void PlatformDownloadAbort();
