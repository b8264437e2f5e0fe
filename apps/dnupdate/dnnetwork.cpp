/*
 * Fetches feeds synchronously over verified TLS and turns each outcome into one integer code.
 * FetchFeed tests the address with CheckFeedHost, hands it to SyncGet, and maps what comes back.
 * SyncGet follows redirects itself, so that every hop passes the same host test before a request
 * goes out to it. The accepted host and the extra certificates come from g_settingData, which must
 * be filled before the first call.
 */
#include "dnnetwork.h"

#include "settingfile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <iterator>
#include <memory>

namespace DnNetwork {
void ApplyTls(QNetworkRequest& request)
{
    // Works on a copy of the default configuration, so the added certificates apply to this
    // request alone.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!g_settingData.CAFile.isEmpty())
        tls.addCaCertificates(g_settingData.CAFile, QSsl::Pem);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
}

void VerifyRedirects(QNetworkRequest& request)
{
    // The platform's user-verified following stops after two hops: each hop is followed here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

// Only a 3xx status with a valid target counts, so a 304 without a location is taken as the final
// answer. A relative target such as "/b.xml" is resolved against the address of the reply.
QUrl RedirectTarget(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status < 300 || status > 399 || !target.isValid() || target.isEmpty())
        return {};
    return reply->url().resolved(target);
}

int CheckRedirect(const QUrl& from, const QUrl& to, int (*check)(const QUrl& address), int offOrigin)
{
    // A hop to another origin would hand the transfer, and what it answers, to that server.
    if (const int answer = check(to))
        return answer;
    const bool sameOrigin =
        to.scheme() == from.scheme() &&
        to.host(QUrl::FullyDecoded).compare(from.host(QUrl::FullyDecoded), Qt::CaseInsensitive) == 0 &&
        to.port(443) == from.port(443);
    return sameOrigin ? 0 : offOrigin;
}

int MaxRedirects() { return QNetworkRequest().maximumRedirectsAllowed(); }

QNetworkReply::NetworkError SyncGet(const QUrl& url, QByteArray& body, int transferTimeoutMs,
                                    int* refusedHost)
{
    // Declared before the replies so that it outlives them; the manager is the parent of each
    // reply it creates.
    QNetworkAccessManager manager;
    QUrl address = url;
    int refused = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    for (int hops = 0;; ++hops) {
        QNetworkRequest request(address);
        request.setTransferTimeout(transferTimeoutMs);
        ApplyTls(request);
        VerifyRedirects(request);
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished would not emit the signal again, and the loop would
        // then wait forever. User input is held back so that no click can start other work during
        // the wait.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        error = reply->error();
        const QUrl next = error == QNetworkReply::NoError ? RedirectTarget(reply.get()) : QUrl();
        if (next.isEmpty()) {
            // The body is written only here, so the caller's buffer stays unchanged after any
            // failure or refusal.
            if (error == QNetworkReply::NoError)
                body = reply->readAll();
            break;
        }
        if ((refused = CheckRedirect(address, next, &CheckFeedHost, 4)) != 0) {
            error = QNetworkReply::OperationCanceledError;
            break;
        }
        // Tested after the hop has been accepted but before it is followed: with a limit of 50,
        // the 51st redirect ends the transfer.
        if (hops == MaxRedirects()) {
            error = QNetworkReply::TooManyRedirectsError;
            break;
        }
        address = next;
    }
    if (refusedHost)
        *refusedHost = refused;
    return error;
}

int CheckFeedHost(const QUrl& url)
{
    // A feed that is not https is refused like one from another host.
    if (url.scheme() != QLatin1String("https"))
        return 3;
    // QUrl gives the host in lower case and the comparison is exact, so UpdateHost has to be in
    // lower case to match.
    const QString host = url.host(QUrl::FullyDecoded);
    const QString& expected = g_settingData.UpdateHost;
    if (host.size() != expected.size())
        return 3;
    if (host != expected)
        return 4;
    return 0;
}

// With family 100, success is 100, an empty address 101, a host of another length 103, and a host
// not found 303, which is 100 + 200 + 1 + 2.
int FetchFeed(const QString& url, QByteArray& body, int family)
{
    if (url.isEmpty())
        return family + 1;
    const QUrl address(url);
    if (const int host = CheckFeedHost(address))
        return family + host;
    int refused = 0;
    // A refused redirect also sets an error, so refused is tested first; otherwise the host code
    // would be lost behind a network code.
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
    // The position in this table is part of the reported code: a new entry in the middle would
    // shift the codes of all that follow.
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
