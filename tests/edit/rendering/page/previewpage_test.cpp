// The numbered-PNG preview page as a browser plays it: frames of one colour each beside the
// page, one of them missing, the page loaded from its file in a web view on the display.
#include "edit/rendering/animecapture.h"
#include "foundation/platform/appfolders.h"

#include "renderingtestsupport.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <set>
#include <string>

#include <unistd.h>

// The web engine keeps small blocks to the end and frees some through other operators.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }

namespace {

using rendertest::RenderTest;

bool waitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QVariant runScript(QWebEngineView& view, const QString& code)
{
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(code, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return result;
}

// The script's first answer that is not empty, asked again until one comes.
std::string firstAnswer(QWebEngineView& view, const QString& code)
{
    QString answer;
    waitFor([&] { return !(answer = runScript(view, code).toString()).isEmpty(); }, 10000);
    return answer.toStdString();
}

bool writeImage(const std::string& file, QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(QString::fromStdString(file));
}

// The page at file shown on the display; whether it loaded.
bool showPage(QWebEngineView& view, const std::string& file)
{
    view.resize(240, 160);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.load(QUrl::fromLocalFile(QString::fromStdString(file)));
    return waitFor([&] { return loaded; }, 30000);
}

class PreviewPage : public RenderTest {
protected:
    static void SetUpTestSuite()
    {
        // The web engine's sandbox cannot run as root.
        if (::geteuid() == 0)
            ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        previous = ApplicationPath;
        KvSetInstalledFilePath(QCoreApplication::applicationFilePath());
    }
    void TearDown() override
    {
        KvSetInstalledFilePath(previous);
        RenderTest::TearDown();
    }
    QString previous;
};

} // namespace

// A frame that is not there (not written yet, or gone) keeps neither the others from playing
// nor itself from being named.
TEST_F(PreviewPage, PlaysTheFramesThatLoadAndNamesTheOneThatDidNot)
{
    const std::string base = "Lvl #2";
    KvAnimeCapture capture;
    capture.outputWidth = 32;
    capture.outputHeight = 32;
    capture.OutputPreviewHTML5(folder, base, 0, 0, 2, 1, nullptr);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        if (i == 1)
            continue; // the missing frame
        ASSERT_TRUE(writeImage(path(base + "_000" + std::to_string(i) + ".png"), QSize(32, 32), colours[i]));
    }

    QWebEngineView view;
    ASSERT_TRUE(showPage(view, path(base + ".html"))) << "the page did not load";

    // The canvas's middle, read again and again while the page plays.
    const QString sample = QStringLiteral(
        "(function () {"
        " var c = document.getElementById('preview');"
        " var d = c.getContext('2d').getImageData(c.width / 2, c.height / 2, 1, 1).data;"
        " return d[0] + ',' + d[1] + ',' + d[2] + ',' + d[3];"
        "})()");
    std::set<std::string> seen;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !(seen.count("255,0,0,255") && seen.count("0,0,255,255"))) {
        seen.insert(runScript(view, sample).toString().toStdString());
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::string all;
    for (const std::string& s : seen)
        all += s + " ";
    EXPECT_TRUE(seen.count("255,0,0,255")) << all;
    EXPECT_TRUE(seen.count("0,0,255,255")) << all;
    EXPECT_FALSE(seen.count("0,255,0,255")) << all;

    const QString missing = QStringLiteral(
        "(function () { var m = document.getElementById('missing');"
        " return (m.hidden ? 'hidden: ' : '') + m.textContent; })()");
    EXPECT_EQ(firstAnswer(view, missing), "Frames that did not load: Lvl #2_0001.png");
}

// The one-image page shows its image whatever the base name holds.
TEST_F(PreviewPage, TheOneImagePageShowsItsImageForHardNames)
{
    for (const char* name : {"Lvl #2", "100%41", "why?x=1 & \"q\"", "caf\xC3\xA9 \xE6\x97\xA5"}) {
        SCOPED_TRACE(name);
        const std::string base = name;
        KvAnimeCapture capture;
        capture.OutputPreviewAPNGHTML(folder, base, nullptr);
        ASSERT_TRUE(writeImage(path(base + ".png"), QSize(16, 8), Qt::red));

        QWebEngineView view;
        ASSERT_TRUE(showPage(view, path(base + "_apng.html"))) << "the page did not load";
        const QString width = QStringLiteral(
            "(function () { var i = document.images[0];"
            " return i.complete ? String(i.naturalWidth) : ''; })()");
        EXPECT_EQ(firstAnswer(view, width), "16");
    }
}
