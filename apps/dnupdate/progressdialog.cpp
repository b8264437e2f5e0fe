#include "progressdialog.h"

#include "dnmessage.h"
#include "dnstrings.h"
#include "dnwebenginepage.h"
#include "settingfile.h"
#include "updateinfo.h"
#include "utility.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

ProgressDialog* g_progressDialog = nullptr;

namespace {
bool onProgress(int percent)
{
    if (!g_progressDialog || g_progressDialog->cancelled)
        return false;
    emit g_progressDialog->setProgress(percent);
    return true;
}

void onFinished(bool success, QString filePath, PlatformDownloadErrorCode errorCode, QString errorMessage)
{
    if (g_progressDialog)
        emit g_progressDialog->downloadCompleted(success, filePath, errorCode, errorMessage);
    else if (success)
        QFile::remove(filePath); // nobody is left to verify it
}

int redirectAllowed(const QUrl& address)
{
    return ProgressDialog::IsAllowedHost(address, g_localUpdateCheck) ? 0 : 1;
}

void showBox(QMessageBox::Icon icon, const QString& text)
{
    DnShowMessage(icon, DnGUIStringArgs("DNUpdateWindowTitle"), text, nullptr);
}

bool isInstallerType(const QString& name)
{
    const QStringList types = g_settingData.InstallerTypes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& type : types)
        if (name.endsWith(type.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent)
{
    qRegisterMetaType<PlatformDownloadErrorCode>("PlatformDownloadErrorCode");
    setObjectName(QStringLiteral("ProgressDialog"));
    const char* ctx = "ProgressDialog";
    setWindowTitle(QCoreApplication::translate(ctx, "DNUpdateWindowTitle"));
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(QCoreApplication::translate(ctx, "DownloadingFileNow"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk{width:1px;}"));
    cancelButton = new QPushButton(QCoreApplication::translate(ctx, "ButtonCancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(label);
    layout->addWidget(progressBar);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    QMetaObject::connectSlotsByName(this);
    resize(320, 106);
    Utility::MakeFixedDialog(this, true);
    setFixedSize(320, 106);

    connect(this, &ProgressDialog::setProgress, this, &ProgressDialog::OnSetProgress);
    connect(this, &ProgressDialog::downloadCompleted, this, &ProgressDialog::OnDownloadComplete);
    g_progressDialog = this;
}

ProgressDialog::~ProgressDialog()
{
    if (g_progressDialog == this) {
        PlatformDownloadAbort();
        g_progressDialog = nullptr;
    }
}

bool ProgressDialog::IsAllowedFileURL(const QString& url, bool local)
{
    // The user's own update file in the data folder may name any address.
    if (local)
        return true;
    return IsAllowedHost(QUrl::fromUserInput(url), local);
}

bool ProgressDialog::IsAllowedHost(const QUrl& address, bool local)
{
    if (local)
        return true;
    const QString& domain = g_settingData.DownloadDomain;
    return address.isValid() && !domain.isEmpty() && address.host(QUrl::FullyDecoded).endsWith(domain);
}

void ProgressDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (started)
        return;
    started = true;
    const QString url = g_settingData.updateData.FileURL;
    if (IsAllowedFileURL(url, g_localUpdateCheck))
        PlatformDownload(url, onProgress, onFinished, redirectAllowed);
    else
        emit downloadCompleted(false, QString(), PlatformDownloadFailed, QStringLiteral("invalid URL domain"));
}

void ProgressDialog::OnSetProgress(int percent)
{
    if (progressBar->value() != percent)
        progressBar->setValue(percent);
}

void ProgressDialog::OnDownloadComplete(bool success, QString filePath,
                                        PlatformDownloadErrorCode errorCode, QString errorMessage)
{
    if (cancelled) {
        if (success)
            QFile::remove(filePath);
    } else if (success) {
        finishFile(filePath);
    } else if (errorCode == PlatformDownloadFileExists) {
        showBox(QMessageBox::Warning, DnGUIStringArgs("AlreadySameNameFileExist"));
    } else {
        showBox(QMessageBox::Critical, errorMessage);
    }
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void ProgressDialog::finishFile(const QString& partPath)
{
    const QString md5 = Utility::CalculateFileMD5(partPath);
    if (md5.isEmpty() || md5.compare(g_settingData.updateData.FileMD5, Qt::CaseInsensitive) != 0) {
        // A file that fails the check is never kept: it would block every later attempt.
        QFile::remove(partPath);
        showBox(QMessageBox::Critical, DnGUIStringArgs("ProgressDialog_InvalidDownloadFile"));
        return;
    }
    QString target = partPath;
    target.chop(int(sizeof(".part") - 1));
    if (QFileInfo::exists(target)) {
        QFile::remove(partPath);
        showBox(QMessageBox::Warning, DnGUIStringArgs("AlreadySameNameFileExist"));
        return;
    }
    QFile part(partPath);
    if (!part.rename(target)) {
        const QString error = part.errorString();
        QFile::remove(partPath);
        showBox(QMessageBox::Critical, error);
        return;
    }
    // Only installer types go to the system to open; anything else is kept where it is.
    if (!isInstallerType(QFileInfo(target).fileName())) {
        showBox(QMessageBox::Information, DnGUIStringArgs("ProgressDialog_FileKeptInFolder") +
                                              QStringLiteral("\n") +
                                              QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
        return;
    }
    if (DnOpenExternally(QUrl::fromLocalFile(target)))
        opened = true;
    else
        showBox(QMessageBox::Critical, DnGUIStringArgs("ProgressDialog_CouldNotStartDownloadFile"));
}

void ProgressDialog::cancel()
{
    if (cancelled)
        return;
    cancelled = true;
    cancelButton->setEnabled(false);
    // Ends the transfer now, also when no data flows; its end closes the dialog.
    PlatformDownloadAbort();
}

void ProgressDialog::on_cancelButton_clicked() { cancel(); }

void ProgressDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool ProgressDialog::event(QEvent* e)
{
    if (e->type() == QEvent::Close) {
        cancel();
        e->ignore();
        return true;
    }
    return QDialog::event(e);
}
