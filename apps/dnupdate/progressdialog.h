#pragma once
// The installer download: fetches the offered file, verifies it and hands it to the system.
#include "platformdownload.h"

#include <QDialog>

class QLabel;
class QUrl;
class QProgressBar;
class QPushButton;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    bool opened = false;
    bool started = false;
    bool cancelled = false;

    // The address check before anything is fetched: unless the update information came from
    // the local file, url read as typed input must have a host ending with the download domain.
    static bool IsAllowedFileURL(const QString& url, bool local);
    // The same host test of a parsed address (a redirect's).
    static bool IsAllowedHost(const QUrl& address, bool local);

signals:
    void setProgress(int percent);
    void downloadCompleted(bool success, QString filePath, PlatformDownloadErrorCode errorCode,
                           QString errorMessage);

public slots:
    void OnSetProgress(int percent);
    void OnDownloadComplete(bool success, QString filePath, PlatformDownloadErrorCode errorCode,
                            QString errorMessage);
    void on_cancelButton_clicked();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void cancel();
    // Verifies the fetched ".part" file, moves it into place and opens it.
    void finishFile(const QString& partPath);

    QLabel* label = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;
};

// The dialog that is running; the platform's callbacks reach it through this.
extern ProgressDialog* g_progressDialog;
