#include "platformdownload.h"

#include "dnnetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {
// One transfer: the reply, the ".part" file it fills and the two functions it reports to.
class FileDownloader : public QObject {
public:
    FileDownloader(PlatformProgressFunction progress, PlatformFinishedFunction finished,
                   PlatformAddressFunction allowed)
        : progress_(progress), finished_(finished), allowed_(allowed)
    {
    }

    void start(const QString& url)
    {
        target_ = PlatformDownloadTarget(url);
        QDir().mkpath(QFileInfo(target_).absolutePath());
        part_.setFileName(target_ + QStringLiteral(".part"));
        if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            report(false, {}, PlatformDownloadFailed, part_.errorString());
            deleteLater();
            return;
        }
        get(QUrl(url));
    }

    void get(const QUrl& address)
    {
        QNetworkRequest request{address};
        DnNetwork::ApplyTls(request);
        request.setTransferTimeout(30000);
        DnNetwork::VerifyRedirects(request);
        reply_ = manager_.get(request);
        connect(reply_, &QNetworkReply::readyRead, this, &FileDownloader::onReadyRead);
        connect(reply_, &QNetworkReply::downloadProgress, this, &FileDownloader::onProgress);
        connect(reply_, &QNetworkReply::finished, this, &FileDownloader::onFinished);
    }

    // A redirect's own body is no part of the file.
    bool redirecting() const
    {
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 300 && status <= 399;
    }

    // Follows the finished reply's redirect when it has one that may be followed; true when
    // the transfer goes on.
    bool followRedirect()
    {
        if (aborted_ || reply_->error() != QNetworkReply::NoError)
            return false;
        const QUrl next = DnNetwork::RedirectTarget(reply_);
        if (next.isEmpty())
            return false;
        if ((refused_ = DnNetwork::CheckRedirect(reply_->url(), next, allowed_, 1)) != 0)
            return false;
        if (hops_++ == DnNetwork::MaxRedirects()) {
            failure_ = QStringLiteral("Too many redirects");
            return false;
        }
        reply_->deleteLater();
        get(next);
        return true;
    }

    void abort()
    {
        aborted_ = true;
        if (reply_ && reply_->isRunning())
            reply_->abort();
    }

private:
    void onReadyRead()
    {
        const QByteArray block = reply_->readAll();
        if (redirecting())
            return;
        if (part_.write(block) != block.size())
            failure_ = part_.errorString();
        written_ += block.size();
    }

    void onProgress(qint64 received, qint64 total)
    {
        if (redirecting())
            return;
        if (reported_ || aborted_ || !failure_.isEmpty()) {
            if (!failure_.isEmpty())
                reply_->abort();
            return;
        }
        const int percent = total > 0 ? int(float(received) / float(total) * 100.0f) : 0;
        if (!progress_(percent))
            abort();
    }

    void onFinished()
    {
        onReadyRead();
        if (followRedirect())
            return;
        part_.close();
        const QVariant announced = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (refused_) {
            fail(QStringLiteral("invalid URL domain"));
        } else if (aborted_) {
            fail(QStringLiteral("cancelled"));
        } else if (!failure_.isEmpty()) {
            fail(failure_);
        } else if (reply_->error() != QNetworkReply::NoError) {
            fail(reply_->errorString());
        } else if (announced.isValid() && announced.toLongLong() != written_) {
            fail(QStringLiteral("The transfer ended before the whole file arrived."));
        } else {
            progress_(100);
            report(true, part_.fileName(), PlatformDownloadNoError, {});
        }
        reply_->deleteLater();
        deleteLater();
    }

    void fail(const QString& message)
    {
        part_.remove();
        report(false, {}, PlatformDownloadFailed, message);
    }

    void report(bool success, const QString& path, PlatformDownloadErrorCode code, const QString& message)
    {
        if (reported_)
            return;
        reported_ = true;
        finished_(success, path, code, message);
    }

    PlatformProgressFunction progress_;
    PlatformFinishedFunction finished_;
    PlatformAddressFunction allowed_;
    QNetworkAccessManager manager_;
    QNetworkReply* reply_ = nullptr;
    QFile part_;
    QString target_;
    QString failure_;
    qint64 written_ = 0;
    int refused_ = 0;
    int hops_ = 0;
    bool aborted_ = false;
    bool reported_ = false;
};

QPointer<FileDownloader>& running()
{
    static QPointer<FileDownloader> downloader;
    return downloader;
}
} // namespace

QString PlatformDownloadTarget(const QString& url)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder + QLatin1Char('/') + QUrl(url).fileName(QUrl::FullyDecoded);
}

void PlatformDownload(const QString& url, PlatformProgressFunction progress,
                      PlatformFinishedFunction finished, PlatformAddressFunction allowed)
{
    const QString target = PlatformDownloadTarget(url);
    if (QFileInfo::exists(target)) {
        finished(false, target, PlatformDownloadFileExists, QStringLiteral("file already exists"));
        return;
    }
    auto* downloader = new FileDownloader(progress, finished, allowed);
    running() = downloader;
    downloader->start(url);
}

void PlatformDownloadAbort()
{
    if (running())
        running()->abort();
}
