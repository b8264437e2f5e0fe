#include "dnnetwork.h"

#include "settingfile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <iterator>

namespace DnNetwork {
void ApplyTls(QNetworkRequest& request)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!g_settingData.CAFile.isEmpty())
        tls.addCaCertificates(g_settingData.CAFile, QSsl::Pem);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
}

void VerifyRedirects(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
}

void FollowCheckedRedirects(QNetworkReply* reply, int (*check)(const QUrl& address), int* refused)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, check, refused](const QUrl& address) {
        // A hop to another host would hand the transfer, and what it answers, to that host.
        if (const int answer = check(address)) {
            *refused = answer;
            reply->abort();
            return;
        }
        emit reply->redirectAllowed();
    });
}

QNetworkReply::NetworkError SyncGet(const QUrl& url, QByteArray& body, int transferTimeoutMs,
                                    int* refusedHost)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    ApplyTls(request);
    VerifyRedirects(request);
    int refused = 0;
    QNetworkReply* reply = manager.get(request);
    FollowCheckedRedirects(reply, &CheckFeedHost, &refused);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        body = reply->readAll();
    delete reply;
    if (refusedHost)
        *refusedHost = refused;
    return error;
}

int CheckFeedHost(const QUrl& url)
{
    // A feed that is not https is refused like one from another host.
    if (url.scheme() != QLatin1String("https"))
        return 3;
    const QString host = url.host(QUrl::FullyDecoded);
    const QString& expected = g_settingData.UpdateHost;
    if (host.size() != expected.size())
        return 3;
    if (host != expected)
        return 4;
    return 0;
}

int FetchFeed(const QString& url, QByteArray& body, int family)
{
    if (url.isEmpty())
        return family + 1;
    const QUrl address(url);
    if (const int host = CheckFeedHost(address))
        return family + host;
    int refused = 0;
    const QNetworkReply::NetworkError error = SyncGet(address, body, 15000, &refused);
    if (refused)
        return family + refused;
    if (error != QNetworkReply::NoError)
        return MapNetworkError(error, family + 200);
    return family;
}

int MapNetworkError(QNetworkReply::NetworkError error, int base)
{
    using E = QNetworkReply;
    static const QNetworkReply::NetworkError kOrder[] = {
        E::ConnectionRefusedError, E::RemoteHostClosedError, E::HostNotFoundError,
        E::TimeoutError, E::OperationCanceledError, E::SslHandshakeFailedError,
        E::TemporaryNetworkFailureError, E::NetworkSessionFailedError,
        E::BackgroundRequestNotAllowedError, E::TooManyRedirectsError, E::InsecureRedirectError,
        E::ProxyConnectionRefusedError, E::ProxyConnectionClosedError, E::ProxyNotFoundError,
        E::ProxyTimeoutError, E::ProxyAuthenticationRequiredError, E::ContentAccessDenied,
        E::ContentOperationNotPermittedError, E::ContentNotFoundError,
        E::AuthenticationRequiredError, E::ContentReSendError, E::ContentConflictError,
        E::ContentGoneError, E::InternalServerError, E::OperationNotImplementedError,
        E::ServiceUnavailableError, E::ProtocolUnknownError, E::ProtocolInvalidOperationError,
        E::UnknownNetworkError, E::UnknownProxyError, E::UnknownContentError,
        E::ProtocolFailure, E::UnknownServerError};
    for (size_t i = 0; i < std::size(kOrder); ++i)
        if (kOrder[i] == error)
            return base + 1 + int(i);
    return base;
}
} // namespace DnNetwork
