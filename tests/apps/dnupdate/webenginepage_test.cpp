/*
 * Checks what DnWebEnginePage does with a clicked link, in a real web view. Web and mail addresses
 * go to the system's opener, which RecordingOpener records; other schemes are dropped, and the
 * view stays on its page in both cases. A link for a new window gets a page of its own without a
 * window.
 */
#include "dnupdatetestsupport.h"
#include "dnwebenginepage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace dntest;

namespace {
// Loads the text and waits for the end of the load. The signal is connected before setHtml so that
// it cannot be missed, and disconnected before done goes out of scope. True says that the load
// ended, not that it succeeded.
bool load(QWebEngineView& view, const QString& html)
{
    bool done = false;
    auto c = QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool) { done = true; });
    view.setHtml(html);
    const bool ok = waitFor([&] { return done; }, 30000);
    QObject::disconnect(c);
    return ok;
}

} // namespace

TEST(DnUpdateWebPage, LinksGoToTheSystemAndNeverIntoTheView)
{
    RecordingOpener opener;
    QWebEngineView view;
    auto* page = new DnWebEnginePage(&view);
    view.setPage(page);
    // Qt's default lets unknown schemes through only after a user interaction. With all allowed,
    // the refusals below come from the page class and not from the engine.
    page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const struct {
        const char* href;
        const char* opened;
    } cases[] = {
        {"https://news.brixol.example/item?id=1", "https://news.brixol.example/item?id=1"},
        {"mailto:someone@brixol.example", "mailto:someone@brixol.example"},
        {"file:///etc/passwd", nullptr},
        {"javascript-like:run", nullptr},
    };
    // The opener keeps its calls over all rounds, so the expected count grows instead of starting
    // again.
    int expectedCalls = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(load(view, QStringLiteral("<html><head><title>start</title></head><body>"
                                              "<a id='l' href='%1'>link</a></body></html>")
                                   .arg(QString::fromLatin1(c.href))));
        runScript(&view, "document.getElementById('l').click()");
        if (c.opened) {
            ++expectedCalls;
            EXPECT_TRUE(waitFor([&] { return opener.calls().size() == expectedCalls; })) << c.href;
            EXPECT_EQ(opener.calls().value(expectedCalls - 1), c.opened);
        } else {
            // That nothing happens cannot be awaited, so a fixed time passes before the count is
            // compared.
            QTest::qWait(500);
            EXPECT_EQ(opener.calls().size(), expectedCalls) << c.href;
        }
        // The view stayed on its page.
        EXPECT_EQ(runScript(&view, "document.title").toString(), "start") << c.href;
    }

    // A script reload stays inside the view.
    bool reloaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool) { reloaded = true; });
    runScript(&view, "document.title = 'changed'; location.reload()");
    EXPECT_TRUE(waitFor([&] { return reloaded; }, 30000));
    EXPECT_EQ(opener.calls().size(), expectedCalls);
}

TEST(DnUpdateWebPage, ANewWindowGetsAPageThatIsNeverShown)
{
    RecordingOpener opener;
    QWebEngineView view;
    auto* page = new DnWebEnginePage(&view);
    view.setPage(page);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    ASSERT_TRUE(load(view, "<html><body><a id='l' target='_blank' href='https://news.brixol.example/new'>n</a></body></html>"));
    runScript(&view, "document.getElementById('l').click()");
    // The page made for the new window is a child of the page that was clicked, which is how the
    // test finds it.
    EXPECT_TRUE(waitFor([&] { return !page->findChildren<DnWebEnginePage*>().isEmpty(); }));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
    // No view holds the created page, so it cannot appear on the screen.
    for (DnWebEnginePage* created : page->findChildren<DnWebEnginePage*>())
        EXPECT_EQ(QWebEngineView::forPage(created), nullptr);
}
