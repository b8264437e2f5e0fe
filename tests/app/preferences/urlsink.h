#pragma once
// Addresses of one scheme handed to the desktop, noted instead of opened, while it exists.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

class UrlSink : public QObject {
    Q_OBJECT
public:
    explicit UrlSink(const char* scheme = "https") : m_scheme(QString::fromLatin1(scheme))
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }

private:
    QString m_scheme;
};
