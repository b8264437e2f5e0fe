// The editor's own main with the tests inside it: a private home, then KvEditorMain exactly
// as the program calls it. A start-up function of the application waits for the main window's
// first paint and the start-up work queued behind it, runs every test in the event loop and
// then quits the editor.
#include "app/shell/mainformunit.h"
#include "app/shell/startup/startup.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"

#include "support/ownprocesses.h"
#include "support/standinopener.h"
#include "support/testfonts.h"

#include "programlook.h"
#include "programsandbox.h"
#include "windowmanager.h"
#include "windowstack.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_result = 1;
bool g_ran = false;

// Addresses and folders the editor opens reach the program's stand-in opener.
void sandbox() { kvtest::useStandInOpener(kvprogram::makeSandbox("kvprogram")); }

// With KV_TEST_SCREEN set ("1280x720"), a display of that size started for this run alone:
// the run's own X server, so the size holds whatever display the caller gave.
pid_t startOwnDisplay()
{
    const char* size = std::getenv("KV_TEST_SCREEN");
    if (!size || !*size)
        return 0;
    int fds[2];
    if (::pipe(fds) != 0)
        std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::string(size) + "x24";
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                 "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (pid < 0 || number.empty())
        std::abort();
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

// Each test starts without a project, and what one changed is dropped unasked.
class DropTheProjectAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { gController.SetCurrentProject(nullptr, false); }
};

void runWhenReady()
{
    if (g_ran)
        return;
    if (!gMainFormUnit || gMainFormUnit->firstPaintPending() || gMainFormUnit->startUpPending() ||
        !gMainFormUnit->isVisible()) {
        QTimer::singleShot(100, runWhenReady);
        return;
    }
    g_ran = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropTheProjectAfterEachTest);
    g_result = RUN_ALL_TESTS();
    // What the tests changed is dropped unasked, so the window closes without a question.
    gController.SetCurrentProject(nullptr, false);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

void scheduleTests() { QTimer::singleShot(0, runWhenReady); }

} // namespace

// The window as a user sees it: the menu bar's empty end shows the dark style's ground, not
// the plain style's light one.
TEST(EditorStart, TheWindowWearsTheProgramsOwnStyleSheets)
{
    EXPECT_TRUE(kvprogram::styledAsTheProgram());
    const QImage bar = gMainFormUnit->menuBar()->grab().toImage();
    ASSERT_FALSE(bar.isNull());
    const QPoint end(bar.width() - 3, bar.height() / 2);
    EXPECT_EQ(QColor(bar.pixel(end)).name(), QStringLiteral("#25272c"));
}

// The first start has no saved layout: the window opens maximised, and the layout its first
// paint saved, read back on its first activation, keeps it so under the window manager.
TEST(EditorStart, TheWindowStartsMaximisedWithItsFrameOnTheScreen)
{
    const QRect screen = gMainFormUnit->screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([] { return gMainFormUnit->isMaximized() && kvprogram::frameSettled(gMainFormUnit); }, 5000))
        << int(gMainFormUnit->windowState());
    const QRect frame = kvprogram::serverFrame(gMainFormUnit);
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

Q_COREAPP_STARTUP_FUNCTION(scheduleTests)

int main(int argc, char** argv)
{
    kvtest::markOwnProcesses();
    kvtest::useTestFonts(KV_FIXTURES_DIR "/testfonts");
    sandbox();
    const pid_t display = startOwnDisplay();
    kvprogram::WindowManager windowManager;
    ::testing::InitGoogleTest(&argc, argv);
    KvPrepareProcess();
    char name[] = "Kelvora7";
    char* args[] = {name, nullptr};
    const int rc = windowManager.ready() ? KvEditorMain(1, args) : 3;
    windowManager.end();
    if (display > 0) {
        ::kill(display, SIGTERM);
        ::waitpid(display, nullptr, 0);
    }
    const bool left = kvtest::endLeftoverProcesses();
    if (!g_ran)
        return 2;
    if (g_result != 0)
        return g_result;
    return left && rc == 0 ? 1 : rc;
}
