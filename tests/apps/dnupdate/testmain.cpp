// Main of the updater's tests: HOME and the XDG folders point into a fresh private folder,
// addresses reach the program's stand-in opener (a test's own recording one goes before it),
// the web engine may run as root, and the texts are the English ones.
#include "dnstrings.h"
#include "support/ownprocesses.h"
#include "support/privatehome.h"
#include "support/standinopener.h"
#include "support/testfonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string makeSandbox()
{
    const std::string root = kvtest::makePrivateHome("dnupdatetest", {"t"});
    kvtest::usePrivateHome(root);
    ::setenv("DNUPDATE_TEST_ROOT", (root + "/t").c_str(), 1);
    return root;
}
} // namespace

// The web engine, libdbus and Mesa keep small blocks to the end, also when the tests are
// only listed.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }

int main(int argc, char** argv)
{
    kvtest::markOwnProcesses();
    kvtest::useTestFonts(DNUPDATE_FIXTURES "/../testfonts");
    const std::string root = makeSandbox();
    kvtest::useStandInOpener(root);
    // The web engine's sandbox cannot run as root.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        QApplication app(argc, argv);
        // Windows that close themselves must not end the test run.
        QApplication::setQuitOnLastWindowClosed(false);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        DnInstallTranslator(QStringLiteral("en_US"));
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (kvtest::endLeftoverProcesses() && rc == 0)
        rc = 1;
    return rc;
}
