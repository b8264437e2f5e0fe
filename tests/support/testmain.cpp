// Shared main of every test program: HOME and the XDG folders point at a fresh private
// folder so that no test reads or writes a real user's files, every address or folder opened
// reaches the program's stand-in opener, and the layers the program
// links fill their slots once, bottom up, as the application's main does. The build names
// the linked layers (KV_TEST_INSTALL_<LAYER>: the libraries a program links and all they
// use); a layer without an install function has nothing to fill.
#include <gtest/gtest.h>

#include "support/privatehome.h"

#if defined(KV_TEST_INSTALL_MODEL)
#include "model/clipboard/clipboard.h"
#include "model/modelinstall.h"

#include <sys/mman.h>
#endif
#if defined(KV_TEST_INSTALL_PLAYBACK)
#include "playback/playbackinstall.h"
#endif
#if defined(KV_TEST_INSTALL_EDIT)
#include "edit/editinstall.h"
#endif
#if defined(KV_TEST_INSTALL_GUI)
#include "gui/guiinstall.h"
#endif
#if defined(KV_TEST_INSTALL_VIEWS)
#include "views/viewinstall.h"
#endif
#if defined(KV_TEST_INSTALL_APP)
#include "app/appinstall.h"
#endif

#include "support/ownprocesses.h"
#include "support/standinopener.h"
#include "support/testenv.h"
#include "support/testfonts.h"

#ifdef KV_TEST_POINTER_LOCK
#include "support/pointerlock.h"
#include <memory>
#endif

#include <QCoreApplication>
#ifdef KV_TEST_GUI
#include <QApplication>
#elif defined(KV_TEST_GUI_APPLICATION)
#include <QGuiApplication>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kvtest {
void setSandboxRoot(const std::string& root);
}

namespace {
std::string makeSandbox()
{
    const std::string root = kvtest::makePrivateHome("kvtest", {"tmp"});
    // Traversable by others so that tests which drop root privileges can use tmp/.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::replace);
    std::filesystem::permissions(root + "/tmp", std::filesystem::perms::all,
                                 std::filesystem::perm_options::replace);
    kvtest::usePrivateHome(root);
    return root;
}

void installLinkedLayers()
{
#if defined(KV_TEST_INSTALL_MODEL)
    KvInstallModelLinks();
#endif
#if defined(KV_TEST_INSTALL_PLAYBACK)
    KvInstallPlaybackHooks();
#endif
#if defined(KV_TEST_INSTALL_EDIT)
    KvInstallEditHooks();
#endif
#if defined(KV_TEST_INSTALL_GUI)
    KvInstallGuiHooks();
#endif
#if defined(KV_TEST_INSTALL_VIEWS)
    KvInstallViewHooks();
#endif
#if defined(KV_TEST_INSTALL_APP)
    KvInstallAppHooks();
#endif
}

#if defined(KV_TEST_INSTALL_MODEL)
// Test programs run side by side, and a copy in one must never be what another pastes: each
// program copies and pastes through a shared block of its own name, removed at its end.
std::string ownClipboardName() { return "KvTest_clipboard_" + std::to_string(::getpid()); }
#endif
} // namespace

int main(int argc, char** argv)
{
    kvtest::markOwnProcesses();
    const std::string root = makeSandbox();
    kvtest::setSandboxRoot(root);
    kvtest::useStandInOpener(root);
    kvtest::useTestFonts(kvtest::fixture("testfonts"));
    // A death test's child runs the program again; what it asks of OpenGL (an older version,
    // say) must not meet a shared context made before its statement runs.
    [[maybe_unused]] const bool deathTestChild = std::any_of(argv, argv + argc, [](const char* arg) {
        return std::string_view(arg).starts_with("--gtest_internal_run_death_test");
    });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    installLinkedLayers();
#ifdef KV_TEST_POINTER_LOCK
    // Listing the tests moves no pointer.
    std::unique_ptr<kvtest::PointerLock> pointer;
    if (!::testing::GTEST_FLAG(list_tests))
        pointer = std::make_unique<kvtest::PointerLock>();
#endif
#if defined(KV_TEST_INSTALL_MODEL)
    const std::string clipboardName = ownClipboardName();
    gClipboard = new KvClipboard(clipboardName);
#endif
    int rc = 0;
    {
#if defined(KV_TEST_GUI) || defined(KV_TEST_GUI_APPLICATION)
        // As the editor's start-up does: every window's context shares the objects the
        // drawing keeps for the whole run (shader programs, textures). Not when only listing
        // the tests: the shared context's driver memory would count as a leak at that exit,
        // where no test environment turns leak detection off.
        if (!::testing::GTEST_FLAG(list_tests) && !deathTestChild)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
#ifdef KV_TEST_GUI
        QApplication app(argc, argv);
#elif defined(KV_TEST_GUI_APPLICATION)
        QGuiApplication app(argc, argv);
#else
        QCoreApplication app(argc, argv);
#endif
        // As the editor's start-up does: the name picks the data and documents folders.
        QCoreApplication::setApplicationName(QStringLiteral("Kelvora7"));
        rc = RUN_ALL_TESTS();
    }
#if defined(KV_TEST_INSTALL_MODEL)
    KvClipboard::destroy();
    ::shm_unlink(KvSharedBuffer::SystemName(clipboardName, KvClipboard::kBlockId).c_str());
#endif
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (kvtest::endLeftoverProcesses() && rc == 0)
        rc = 1;
    return rc;
}
