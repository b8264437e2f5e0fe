// The editor's own main with the tests inside it: a private home, then KvEditorMain exactly
// as the program calls it. A start-up function of the application waits for the main window's
// first paint and the start-up work queued behind it, runs every test in the event loop and
// then quits the editor.
#include "app/shell/mainformunit.h"
#include "app/shell/startup.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int g_result = 1;
bool g_ran = false;

void sandbox()
{
    const char* base = std::getenv("TMPDIR");
    std::string root = std::string(base && *base ? base : "/tmp") + "/kvprogram-XXXXXX";
    if (!::mkdtemp(root.data()))
        std::abort();
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime"})
        std::filesystem::create_directories(root + "/" + sub);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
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

Q_COREAPP_STARTUP_FUNCTION(scheduleTests)

int main(int argc, char** argv)
{
    sandbox();
    ::testing::InitGoogleTest(&argc, argv);
    KvPrepareProcess();
    char name[] = "Kelvora7";
    char* args[] = {name, nullptr};
    const int rc = KvEditorMain(1, args);
    if (!g_ran)
        return 2;
    return g_result != 0 ? g_result : rc;
}
