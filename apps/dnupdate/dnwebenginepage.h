#pragma once
// The page of both web views: clicked links open in the system's browser, never in the view.
#include <QUrl>
#include <QWebEnginePage>

class DnWebEnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    ~DnWebEnginePage() override;

protected:
    QWebEnginePage* createWindow(QWebEnginePage::WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type,
                                 bool isMainFrame) override;
};

// Hands url to the system's default handler ("xdg-open"); true when it was started.
bool DnOpenExternally(const QUrl& url);
// Whether a clicked link of scheme may leave the view for the system: http, https and mailto.
bool DnIsExternalLinkScheme(const QString& scheme);
