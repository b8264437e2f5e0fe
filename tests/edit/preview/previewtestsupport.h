#pragma once
// What the preview plug-in tests share: a plug-in folder in the user base folder holding
// one test viewer build under a chosen name, its acceptance, and the viewer's call log.

#include "edit/preview/previewmanager.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/options/option.h"

#include "support/wholefile.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace previewtest {

inline std::string pluginFolder()
{
    return KvPath::combine(KvGetUserBaseDirectory(false), "plugins/previews");
}

inline std::string viewerBuild(const std::string& variant)
{
    return std::string(KV_TEST_VIEWER_DIR) + "/" + variant + ".so";
}

// A detect file: binary, so of the type of "preview.???" with sixteen zero bytes.
inline std::string detectBytes(char marker = 'v') { return std::string("\0\0\x01\x02", 4) + marker + std::string(11, '\0'); }

// The folder emptied, the build copied in as "<name>.so" beside "<name>.dat", the log
// file named for the viewers and emptied, no accept records; undone at the end.
class PluginFolder {
public:
    explicit PluginFolder(const std::string& variant = "Viewer", const std::string& name = "Viewer")
        : m_log(KvPath::combine(KvGetUserBaseDirectory(false), "viewer.log"))
    {
        std::filesystem::remove_all(pluginFolder());
        std::filesystem::create_directories(pluginFolder());
        add(variant, name);
        kvtest::writeFile(m_log, "");
        qputenv("KV_TEST_VIEWER_LOG", QByteArray::fromStdString(m_log));
        KvOption::getInstance()->previewSettings.accepts.clear();
        KvPreviewManager::getInstance()->setPauses(0, 0);
    }
    ~PluginFolder()
    {
        KvPreviewManager::getInstance()->term();
        KvPreviewManager::getInstance()->setPauses(100, 1000);
        KvOption::getInstance()->previewSettings.accepts.clear();
        std::filesystem::remove_all(pluginFolder());
    }
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    void add(const std::string& variant, const std::string& name)
    {
        std::filesystem::copy_file(viewerBuild(variant), library(name),
                                   std::filesystem::copy_options::overwrite_existing);
        kvtest::writeFile(detectFile(name), detectBytes());
    }
    static std::string detectFile(const std::string& name) { return pluginFolder() + "/" + name + ".dat"; }
    static std::string library(const std::string& name) { return pluginFolder() + "/" + name + ".so"; }

    // An accept record of the file as it is now; withLibrary false leaves its library hash out.
    static void accept(const std::string& name, bool withLibrary = true)
    {
        const QString path = QString::fromStdString(detectFile(name));
        KvPreviewAcceptSettings record;
        record.path = detectFile(name);
        record.sig = static_cast<int64_t>(KvPreviewFunctions::calcSig(path));
        if (withLibrary)
            record.libSha256 = KvPreviewFunctions::librarySha256(path).toStdString();
        KvOption::getInstance()->previewSettings.accepts.push_back(record);
    }

    // The viewer's calls so far, without the thread ids; threads gets the ids when given.
    std::vector<std::string> calls(std::vector<long>* threads = nullptr) const
    {
        std::vector<std::string> out;
        std::istringstream in(kvtest::readFile(m_log));
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.rfind(" tid=");
            out.push_back(line.substr(0, at));
            if (threads)
                threads->push_back(std::stol(line.substr(at + 5)));
        }
        return out;
    }
    void clearCalls() const { kvtest::writeFile(m_log, ""); }

private:
    std::string m_log;
};

// Whether the process maps a file of that path.
inline bool mapped(const std::string& path)
{
    return kvtest::readFile("/proc/self/maps").find(path) != std::string::npos;
}

inline std::vector<KvPreviewManager::Preview> previews()
{
    QList<KvPreviewManager::Preview> list;
    KvPreviewManager::getInstance()->getPreview(list);
    return std::vector<KvPreviewManager::Preview>(list.begin(), list.end());
}

} // namespace previewtest
