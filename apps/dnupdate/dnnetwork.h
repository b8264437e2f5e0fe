#pragma once
// What every request of the updater shares: the TLS peers it trusts, the synchronous GET
// of the feeds, the host test of their addresses and the map of network errors to codes.
#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace DnNetwork {
// The system's CA certificates plus those of the "CAFile" setting; peers are always verified.
void ApplyTls(QNetworkRequest& request);

// Leaves every redirect to the caller: the reply of a redirect finishes as it came.
void VerifyRedirects(QNetworkRequest& request);

// The address a finished reply redirects to, resolved against the reply's own; empty when the
// reply is no redirect.
QUrl RedirectTarget(QNetworkReply* reply);

// 0 when a redirect from from to to may be followed: check(to) answers 0, and the scheme, host
// and port are from's. Otherwise check's answer, or offOrigin for another scheme or port.
int CheckRedirect(const QUrl& from, const QUrl& to, int (*check)(const QUrl& address), int offOrigin);

// The redirects one transfer follows at most, as many as the platform's own following; the
// next one ends it with TooManyRedirectsError, so that a loop ends.
int MaxRedirects();

// GET url on the calling thread; returns when the reply has finished (transferTimeoutMs
// without data aborts it). The body is stored on success. A redirect is followed only to an
// address that passes the feed host test; refusedHost receives that test's answer for the
// redirect that was refused, 0 when none was.
QNetworkReply::NetworkError SyncGet(const QUrl& url, QByteArray& body, int transferTimeoutMs,
                                    int* refusedHost = nullptr);

// 0 when url is https on exactly the update host; 3 when the host (or the scheme) differs in
// length, 4 when it has the same length but other characters.
int CheckFeedHost(const QUrl& url);

// Tests url as a feed address and fetches it (15 s without data aborts). Answers family (the
// family's success code) with the body, or family + 1 for an empty address, + 3 or + 4 for
// another host (of the address or of any redirect), or the network error's code above
// family + 200.
int FetchFeed(const QString& url, QByteArray& body, int family);

// base + 1 + the error's place in the fixed order, or base for any other error.
int MapNetworkError(QNetworkReply::NetworkError error, int base);
} // namespace DnNetwork
