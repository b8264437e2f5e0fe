// Arbitrary bytes as a key-binding file: read by the document, merged with the built-in set
// both ways and written back, then read as the user's file by the running table.
#include "gui/commands/keybindcontroller.h"
#include "gui/commands/keybinder.h"

#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/resourceloader.h"
#include "support/fuzzinput.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A private folder; the user's key-binding file lies in the data folder inside it.
const std::string& scratch()
{
    static const std::string dir = [] {
        std::string folder = kvfuzz::makePrivateFolder("kvkeybindfuzz");
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        qtliblayer::changeAppName(QStringLiteral("Kelvora7"));
        return folder;
    }();
    return dir;
}

const QByteArray& builtIn()
{
    static const QByteArray bytes =
        dnlib::KvResourceLoader::getInstance().read(KvKeyBindController::builtInBindingsPath());
    if (bytes.isEmpty())
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = scratch();
    dnlib::KvKeyBinder file;
    if (file.loadXML(reinterpret_cast<const char*>(data), size)) {
        dnlib::KvKeyBinder defaults;
        if (!defaults.loadXML(builtIn().constData(), static_cast<size_t>(builtIn().size())))
            std::abort();
        dnlib::KvKeyBinder merged = defaults;
        merged.Merge(file);
        file.Merge(defaults);
        const QString saved = QString::fromStdString(dir + "/saved.xml");
        if (merged.saveXML(saved)) {
            dnlib::KvKeyBinder again;
            again.loadXML(saved);
        }
        file.saveXML(saved);
    }

    // The user's file as the start reads it: kept aside, merged, rewritten and entered.
    const std::string folder = qtliblayer::getApplicationDataFolder().toStdString();
    if (folder.rfind(dir + "/", 0) != 0)
        std::abort();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    kvfuzz::writeFile(KvKeyBindController::getCustomizedBindingsXMLPath().toStdString(), data, size);
    KvKeyBindController::Table empty;
    gKeyBindController.swapTable(empty);
    gKeyBindController.readSetting();
    return 0;
}
