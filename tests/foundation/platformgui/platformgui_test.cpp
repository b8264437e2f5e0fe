/*
 * Checks the operating system functions that depend on a graphical session by comparing their
 * answers with what Qt itself reports. The tests need a live QGuiApplication with at least one
 * screen. URLs meant for the desktop are caught in the process, and the machine facts are logged
 * by a child process and read back from its file.
 */
#include "foundation/log/log.h"
#include "foundation/platform/os.h"

#include "../logtestutil.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Takes the URLs that would go to the system's file browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    // Qt finds this slot by the name given as text to setUrlHandler, so a rename has to be made in
    // both places.
    void open(const QUrl& url) { urls.push_back(url); }
};
} // namespace

TEST(ScreensGui, EachScreenAndTheirExtent)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    std::vector<QRect> rects;
    // A null list is allowed and asks for the number of screens alone.
    EXPECT_EQ(KvGetEachScreenSize(nullptr), screens.size());
    EXPECT_EQ(KvGetEachScreenSize(&rects), screens.size());
    ASSERT_EQ(rects.size(), static_cast<size_t>(screens.size()));
    for (qsizetype i = 0; i < screens.size(); ++i)
        EXPECT_EQ(rects[static_cast<size_t>(i)], screens[i]->geometry());
    int left, top, width, height, l2, t2, w2, h2;
    KvGetScreenSize(left, top, width, height);
    // Passing the list gathered above must give the same extent as letting the function ask for
    // the screens itself.
    KvGetScreenSize(rects, l2, t2, w2, h2);
    EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({l2, t2, w2, h2}));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST(CursorGui, MovedCursorIsWhereItWasPut)
{
    // Positions are taken relative to the primary screen, whose origin need not be 0,0 on a
    // desktop with several screens.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    KvSetMousePos(screen.x() + 123, screen.y() + 45);
    int x = -1, y = -1;
    KvGetMousePos(&x, &y);
    EXPECT_EQ(x, screen.x() + 123);
    EXPECT_EQ(y, screen.y() + 45);
    KvGetMousePos(nullptr, &y); // either pointer may be left out
    EXPECT_EQ(y, screen.y() + 45);
}

TEST(ClipboardGui, TextRoundTripsAsUtf8)
{
    const std::string text = "caf\xC3\xA9 \xE2\x9C\x93 line\nnext";
    KvSetOSClipboard(text);
    EXPECT_EQ(KvGetOSClipboard(), text);
}

TEST(FileBrowserGui, OpensTheFolderOrTheFolderHoldingAFile)
{
    // In a URL, % starts an escape, # a fragment and ? a query, so a link made by joining strings
    // would lose or change part of this folder name.
    const std::string dir = kvtest::makeTempDir("browse") + "/50% #1 ?";
    fs::create_directories(dir);
    kvlogtest::spit(dir + "/shot.png", "x");
    UrlCatcher catcher;
    // Until it is unset, this handler receives file URLs in place of the desktop. It has to be
    // removed before catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    KvDesktopServices::KvOpenFolderWindow(dir, false);
    KvDesktopServices::KvOpenFolderWindow(dir + "/shot.png", false);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 2u);
    for (const QUrl& url : catcher.urls) {
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(url.toLocalFile().toStdString(), dir);
    }
}

TEST(MachineFactsGui, ScreenLines)
{
    const std::string dir = kvlogtest::sharedTempDir("pcinfogui");
    EXPECT_EXIT(
        {
            KvLogInit(dir + "/Kelvora.log");
            KvPcinfoLog();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> texts;
    for (const auto& line : kvlogtest::readLogLines(dir + "/Kelvora.log"))
        texts.push_back(line.text);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The desktop line uses the available area of the first screen, without panels or docks, while
    // the numbered lines below use full geometry.
    const QRect a = screens.first()->availableGeometry();
    std::vector<std::string> want = {
        "Desktop size: " + std::to_string(a.x()) + "," + std::to_string(a.y()) + " - " +
            std::to_string(a.width()) + "," + std::to_string(a.height()),
        "numOfScreens: " + std::to_string(screens.size())};
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect g = screens[i]->geometry();
        want.push_back("[" + std::to_string(i) + "] " + std::to_string(g.x()) + "," +
                       std::to_string(g.y()) + " - " + std::to_string(g.width()) + "," +
                       std::to_string(g.height()));
    }
    // Only the tail is compared, since the lines before it describe the machine. Without this size
    // check, the iterator arithmetic below could step before the start of texts.
    ASSERT_GE(texts.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(want.size()), texts.end()),
              want);
}

#include "platformgui_test.moc"
