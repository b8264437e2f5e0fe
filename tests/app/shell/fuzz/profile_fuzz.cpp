// Arbitrary bytes as the user profile: loaded, read as the start and the main window read it,
// saved again, and read once more as the recent-project list.
#include "app/profile/userprofile.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "support/fuzzinput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// A private data folder, so that the profile's own path lies in it.
const std::string& dataFolder()
{
    static const std::string dir = [] {
        std::string folder = kvfuzz::makePrivateFolder("kvprofilefuzz");
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        qtliblayer::changeAppName(QStringLiteral("Kelvora7"));
        return folder;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = dataFolder();
    const std::string path = KvUserProfile::filePath();
    if (path.rfind(folder + "/", 0) != 0)
        std::abort();
    // A profile that does not parse is renamed aside: only the input is left each run.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kvfuzz::writeFile(path, data, size);

    KvUserProfileImpl profile(path);
    profile.load();
    pjson::pjson& root = profile.root();
    pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    pjson::getChildString(boot, "firstBootEditorVersion", "?");
    pjson::getChildInt(boot, "totalRunningTime", 0);
    pjson::pjson enquete = pjson::getChild(root, "usabilityEnquete");
    pjson::getChildString(enquete, "lastShowDate", "");
    pjson::setChildInt(boot, "totalRunningTime", 1);
    pjson::setChild(root, "boot", boot);
    profile.save();

    // The saved profile again as the recent-project list reads and rewrites it.
    kvfuzz::writeFile(path, data, size);
    KvRecentFile::updateRecentFiles(QString());
    return 0;
}
