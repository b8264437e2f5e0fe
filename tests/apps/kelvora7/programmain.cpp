// The editor's own main with the tests inside it: a private home, then KvEditorMain exactly
// as the program calls it. A start-up function of the application waits for the main window's
// first paint and the start-up work queued behind it, runs every test in the event loop and
// then quits the editor.
#include "app/shell/mainformunit.h"
#include "app/shell/startup.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"

#include "programsandbox.h"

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

void sandbox() { kvprogram::makeSandbox("kvprogram"); }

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
