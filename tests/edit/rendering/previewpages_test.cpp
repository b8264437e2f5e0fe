// The preview pages beside an output: the one-image pages, the numbered-PNG page filled from
// the installed template, the CSS key-frame page, and names that must not break a page.
#include "edit/rendering/animecapture.h"
#include "edit/rendering/pngrenderer.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"

#include "renderingtestsupport.h"
#include "support/loglines.h"

#include <QCoreApplication>
#include <QFile>

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <fstream>

namespace {

using rendertest::RenderTest;

// A missing file comes back as a text naming it, so a failed comparison shows the path instead of
// an empty string.
std::string readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "(missing " + path + ")";
    return file.readAll().toStdString();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The installed files are those beside the test program, as beside the editor.
class InstalledHere {
public:
    // The path need not lead to an existing program: tests below pass a name in a temporary folder
    // and create at most the template beside it. The old path is copied before it is replaced.
    explicit InstalledHere(const QString& program = QCoreApplication::applicationFilePath())
        : previous_(ApplicationPath)
    {
        KvSetInstalledFilePath(program);
    }
    // The path is global to the process, so it is put back even when an ASSERT leaves the test
    // early; otherwise later tests would look for their files in the wrong folder.
    ~InstalledHere() { KvSetInstalledFilePath(previous_); }
    // A copy would restore the path a second time, possibly over one set since.
    InstalledHere(const InstalledHere&) = delete;
    InstalledHere& operator=(const InstalledHere&) = delete;

private:
    QString previous_;
};

// The addresses a page names, as the browser reads them: out of the HTML attribute, the
// script's string or the style's url(), unescaped.
QStringList addressesIn(const std::string& page, const QString& pattern)
{
    // The pattern's first group must hold the address. Percent escapes are left in place, since
    // decoding them belongs to the URL step.
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(QString::fromStdString(page));
    while (it.hasNext()) {
        QString address = it.next().captured(1);
        // The replacements work in place, one after the other, and &amp; has to come last:
        // &amp;lt; then ends as the literal text &lt;, while decoding &amp; first would turn it
        // into a bare <. The CSS escape includes the space that ends it.
        address.replace(QLatin1String("\\x3C"), QLatin1String("<"))
            .replace(QLatin1String("\\3C "), QLatin1String("<"))
            .replace(QLatin1String("\\'"), QLatin1String("'"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        found << address;
    }
    return found;
}

// The file an address of the page at pagePath leads to, resolved as a browser resolves it.
std::string resolvedFile(const std::string& pagePath, const QString& address)
{
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(pagePath));
    // StrictMode refuses a malformed address instead of repairing it, which would hide a missing
    // escape. A raw # is no error but starts a fragment: ./a#2.gif would lead to the file a, and
    // the comparison would fail.
    return page.resolved(QUrl(address, QUrl::StrictMode)).toLocalFile().toStdString();
}

} // namespace

// Every page names its images by addresses that lead back to the files written beside it,
// whatever the base name holds.
TEST_F(RenderTest, EveryPageAddressLeadsBackToItsFileForHardNames)
{
    InstalledHere installed;
    // Both numbered pages get two images: the script page from frames 0 to 1 inclusive, numbered
    // from 4, and the CSS page from a 2 in its last number, numbered from 7.
    s.walk->settings.frameCount = 2;
    KvAnimeCapture capture;
    capture.outputWidth = 8;
    capture.outputHeight = 8;
    // Unescaped, # would start a fragment, ? a query, and %41 would be decoded to A. The quotes,
    // <, > and & test the HTML, script and style around the address, and the byte escapes spell
    // UTF-8 letters.
    const char* const names[] = {"Lvl #2", "100%41", "why?x=1", "a b", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
                                 "R&D", "it's \"q\"", "<x>", "a+b;c=d,e"};
    const QString attribute = QStringLiteral("src=\"([^\"]*)\"");
    // An entry is known by the tab before it and the comma after it. The group steps over a
    // backslash together with the character it escapes, so an escaped apostrophe does not end the
    // match.
    const QString scriptString = QStringLiteral("\t'((?:[^'\\\\]|\\\\.)*)',");
    const QString styleUrl = QStringLiteral("url\\('((?:[^'\\\\]|\\\\.)*)'\\)");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string base = name;
        struct Page {
            std::string file;
            QString pattern;
            std::vector<std::string> images;
        };
        capture.OutputPreviewGIFAHTML(folder, base, nullptr);
        capture.OutputPreviewAPNGHTML(folder, base, nullptr);
        capture.OutputPreviewAWebPHTML(folder, base, nullptr);
        capture.OutputPreviewHTML5(folder, base, 4, 0, 1, 1, nullptr);
        capture.OutputPreviewCss(folder, base, 7, 0, 2, nullptr);
        // The CSS page has the same name whatever the base name is, so each round must check it
        // before the next one overwrites it. Its images also have no underscore before the number,
        // unlike those of the script page.
        const Page pages[] = {
            {base + "_gif.html", attribute, {base + ".gif"}},
            {base + "_apng.html", attribute, {base + ".png"}},
            {base + "_webp.html", attribute, {base + ".webp"}},
            {base + ".html", scriptString, {base + "_0004.png", base + "_0005.png"}},
            {"preview_css.html", styleUrl, {base + "0007.png", base + "0008.png"}},
        };
        for (const Page& page : pages) {
            SCOPED_TRACE(page.file);
            const QStringList addresses = addressesIn(readAll(path(page.file)), page.pattern);
            // Stops here on a wrong count, since the loop below indexes addresses by the number of
            // expected images.
            ASSERT_EQ(addresses.size(), static_cast<qsizetype>(page.images.size())) << readAll(path(page.file));
            for (size_t i = 0; i < page.images.size(); ++i)
                EXPECT_EQ(resolvedFile(path(page.file), addresses[static_cast<qsizetype>(i)]),
                          path(page.images[i]))
                    << addresses[static_cast<qsizetype>(i)].toStdString();
        }
    }
}

TEST_F(RenderTest, OneImagePagesShowTheImageOnTheBackground)
{
    struct Case {
        int kind; // 0 GIF, 1 APNG, 2 WebP
        const char* file;
        const char* image;
    };
    const Case cases[] = {{0, "walk_gif.html", "./walk.gif"},
                          {1, "walk_apng.html", "./walk.png"},
                          {2, "walk_webp.html", "./walk.webp"}};
    KvAnimeCapture capture;
    // Channels are cut, not rounded, to bytes: 0.5 x 255 = 127.5 gives 7F, and 0.25 x 255 = 63.75
    // gives 3F where rounding would give 40. The alpha does not reach the page.
    KvTColor<float> colour(0.5f, 0.25f, 1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.kind == 0)
            capture.OutputPreviewGIFAHTML(folder, "walk", &colour);
        else if (c.kind == 1)
            capture.OutputPreviewAPNGHTML(folder, "walk", &colour);
        else
            capture.OutputPreviewAWebPHTML(folder, "walk", &colour);
        EXPECT_EQ(readAll(path(c.file)), std::string("<!DOCTYPE html>\n"
                                                     "<html lang=\"ja\">\n"
                                                     "<head>\n"
                                                     "<meta charset=\"UTF-8\">\n"
                                                     "</head>\n"
                                                     "<body bgcolor=\"#7F3FFF\">\n"
                                                     "<img src=\"") +
                                             c.image + "\">\n</body>\n</html>\n");
    }
    // Without a colour there is no attribute; a name with quotes stays inside the attribute.
    capture.OutputPreviewGIFAHTML(folder, "it's \"<b>", nullptr);
    // Only the address is percent-encoded; the page's own file keeps the raw name, which is how it
    // is opened here.
    EXPECT_TRUE(contains(readAll(path("it's \"<b>_gif.html")),
                         "<body>\n<img src=\"./it%27s%20%22%3Cb%3E.gif\">\n"));
}

TEST_F(RenderTest, TheTemplatePageListsTheNumberedFramesWithSizeAndInterval)
{
    InstalledHere installed;
    KvAnimeCapture capture;
    capture.outputWidth = 64;
    capture.outputHeight = 48;
    // The alpha is 0, yet the attribute is expected: passing a colour at all is what asks for it,
    // and nullptr is what leaves it out.
    KvTColor<float> black(0, 0, 0, 0);
    // Frames 0 to 4 in steps of 2 are frames 0, 2 and 4. The files are numbered by output, not by
    // frame, so they run 7, 8, 9.
    capture.OutputPreviewHTML5(folder, "walk", 7, 0, 4, 2, &black);
    const std::string page = readAll(path("walk.html"));
    EXPECT_TRUE(contains(page, "<body bgcolor=\"#000000\">")) << page;
    EXPECT_TRUE(contains(page, "\t\t\t\t'./walk_0007.png',\n"
                               "\t\t\t\t'./walk_0008.png',\n"
                               "\t\t\t\t'./walk_0009.png',\n"))
        << page;
    EXPECT_FALSE(contains(page, "walk_0010"));
    EXPECT_TRUE(contains(page, "var interval = 66;")) << page; // 2 x (1000 / 30)
    EXPECT_TRUE(contains(page, "width=\"64\" height=\"48\"")) << page;
    EXPECT_FALSE(contains(page, "{%"));
    EXPECT_FALSE(contains(page, "\r"));

    // An apostrophe is a letter of a file name: it must not end the script's string.
    capture.OutputPreviewHTML5(folder, "it's<x>", 0, 0, 0, 1, nullptr);
    const std::string named = readAll(path("it's<x>.html"));
    EXPECT_TRUE(contains(named, "'./it%27s%3Cx%3E_0000.png',")) << named;
    EXPECT_TRUE(contains(named, "<body>"));
}

TEST_F(RenderTest, TheTemplateReplacesEveryPlaceholderAndItsLineEnds)
{
    const std::string program = kvtest::makeTempDir("app");
    InstalledHere installed(QString::fromStdString(program + "/kelvora7"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(program + "/template")));
    {
        // Binary mode keeps the \r\n pairs exactly as given on every platform; the page must come
        // out with \n alone.
        std::ofstream t(program + "/template/template_html5.txt", std::ios::binary);
        // {%d1} stands twice, so replacing just the first occurrence would leave one behind. {%s0}
        // touches the tag name because its replacement brings its own leading space.
        t << "<body{%s0}>\r\n{%d1}x{%d2} {%d1}\r\n[\r\n{%s1}]\r\nevery {%d3} ms\r\n";
    }
    s.walk->settings.fps = 24;
    KvAnimeCapture capture;
    capture.outputWidth = 320;
    capture.outputHeight = 200;
    KvTColor<float> colour(1, 0, 0, 1);
    // Frames 3, 6 and 9 give three files numbered from 1. The interval shows the order of the
    // division: 1000 / 24 is cut to 41 and then tripled to 123, while 3000 / 24 would give 125.
    capture.OutputPreviewHTML5(folder, "run", 1, 3, 9, 3, &colour);
    EXPECT_EQ(readAll(path("run.html")), "<body bgcolor=\"#FF0000\">\n320x200 320\n[\n"
                                         "\t\t\t\t'./run_0001.png',\n"
                                         "\t\t\t\t'./run_0002.png',\n"
                                         "\t\t\t\t'./run_0003.png',\n"
                                         "]\nevery 123 ms\n"); // 3 x (1000 / 24)
}

TEST_F(RenderTest, AMissingTemplateIsLoggedAndThePassGoesOn)
{
    const std::string program = kvtest::makeTempDir("bare");
    InstalledHere installed(QString::fromStdString(program + "/kelvora7"));
    // Made before the pass runs, so that the line logged during it is caught.
    kvtest::LogLines log;
    KvPngRenderer* r = new KvPngRenderer;
    r->outputFolder = folder;
    r->baseFileName = "walk";
    r->endFrame = 1;
    r->outputHtml = true;
    run(r);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    const std::string expected =
        "3:OutputPreviewHTML5: cannot open file: " + program + "/template/template_html5.txt";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), expected), log.lines.end());
    // Not even an empty page may be left behind, while both frames of the pass are still written.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("walk.html"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path("walk_0000.png"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path("walk_0001.png"))));
}

TEST_F(RenderTest, APassWithAPageWritesItBesideItsOutput)
{
    InstalledHere installed;
    struct Case {
        bool gif, apng;
        const char* page;
        const char* image;
    };
    // The start number 3 shows only in the numbered case, where frames 0 to 2 become files 3 to 5;
    // the animated files carry the bare base name.
    const Case cases[] = {{true, false, "walk_gif.html", "<img src=\"./walk.gif\">"},
                          {false, true, "walk_apng.html", "<img src=\"./walk.png\">"},
                          {false, false, "walk.html", "'./walk_0003.png',"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string out = kvtest::makeTempDir("paged");
        auto* r = new KvPngRenderer;
        r->outputFolder = out;
        r->baseFileName = "walk";
        r->startNumber = 3;
        r->endFrame = 2;
        r->outputSize = KvVector2(64, 48);
        r->isGif = c.gif;
        r->isApng = c.apng;
        r->outputHtml = true;
        r->fillBackground = true;
        run(r);
        const std::string page = readAll(out + "/" + c.page);
        EXPECT_TRUE(contains(page, c.image)) << page;
        // The test sets no background colour, so this grey is the renderer's own default, passed
        // on to the page.
        EXPECT_TRUE(contains(page, "bgcolor=\"#7F7F7F\"")) << page;
    }
}

TEST_F(RenderTest, TheCssPageStepsThroughTheFramesInPercent)
{
    s.walk->settings.frameCount = 5;
    s.walk->settings.fps = 24;
    KvAnimeCapture capture;
    capture.outputWidth = 64;
    capture.outputHeight = 48;
    capture.OutputPreviewCss(folder, "walk", 10, 0, 5, nullptr);
    const std::string page = readAll(path("preview_css.html"));
    // The first frame sits at 0% and the last at 100%, so five frames are four steps of 25%. The
    // duration still counts all five: 5 / 24 = 0.208333 seconds.
    for (const char* line : {"\t\t0% { background-image: url('./walk0010.png');}\n",
                             "\t\t25% { background-image: url('./walk0011.png');}\n",
                             "\t\t50% { background-image: url('./walk0012.png');}\n",
                             "\t\t75% { background-image: url('./walk0013.png');}\n",
                             "\t\t100% { background-image: url('./walk0014.png');}\n",
                             "-webkit-animation-duration: 0.208333s;\n",
                             "width: 64px;\nheight: 48px;\nbackground-size:64px 48px ;\n",
                             "<body>\n\n<div id=\"anim_preview\"></div>\n"})
        EXPECT_TRUE(contains(page, line)) << line << "\n" << page;
    // The closing text is 7 + 7 + 1 = 15 characters long, so finding it at size - 15 means that
    // nothing follows it.
    EXPECT_EQ(page.rfind("</body></html>\n"), page.size() - 15);
}
