/*
 * Works out the program's folders, version text and readable type names. The user base folder is
 * computed once per variant and cached under g_baseMutex. The installed folder is derived on each
 * call from ApplicationPath, which has to be set first.
 */
#include "foundation/platform/appfolders.h"

#include "foundation/buildversion.h"
#include "foundation/files/path.h"

#include <QFileInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <mutex>

QString ApplicationPath;

namespace {
std::mutex g_baseMutex;
std::string g_userBase[2];
} // namespace

std::string KvGetKvDirectoryName() { return "Kelvora7"; }

std::string KvGetUserBaseDirectory(bool variant)
{
    std::lock_guard<std::mutex> lock(g_baseMutex);
    // An empty entry means not yet computed. The lock covers both the fill and the returned copy.
    std::string& cached = g_userBase[variant ? 1 : 0];
    if (cached.empty())
        cached = KvPath::combine(KvPath::documentsDirectory(variant), KvGetKvDirectoryName());
    return cached;
}

bool KvCreateUserBaseDirectory(bool variant)
{
    const std::string dir = KvGetUserBaseDirectory(variant);
    if (KvPath::exists(dir))
        return true;
    return KvPath::createDirectory(dir);
}

void KvSetInstalledFilePath(const QString& path) { ApplicationPath = path; }

std::string KvGetInstalledFilePath(const std::string& relative)
{
    // Without a path, relative comes back unchanged, so an empty one gives an empty result, which
    // KvPcinfoLog checks for.
    if (ApplicationPath.isEmpty())
        return relative;
    const std::string folder = QFileInfo(ApplicationPath).absolutePath().toStdString();
    if (relative.empty())
        return folder;
    return KvPath::combine(folder, relative);
}

std::string KvVersionTextFromBundle(const std::string& bundleVersion)
{
    std::string rest = bundleVersion;
    std::string parts[3];
    for (std::string& part : parts) {
        if (rest.empty()) {
            part = "0";
            continue;
        }
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            part = rest;
            rest.clear();
        } else {
            part = rest.substr(0, dot);
            rest.erase(0, dot + 1);
        }
    }
    return parts[0] + "." + parts[1] + "." + parts[2];
}

std::string myGetFileVersionString() { return KvVersionTextFromBundle(KV_BUNDLE_VERSION); }

std::string KvGetFileVersionString(bool withBuild)
{
    std::string text = myGetFileVersionString();
    if (withBuild)
        text += "." + std::to_string(KV_BUILD_NUMBER);
    return text;
}

std::string KvDemangleTypeName(const char* name)
{
    if (!name)
        return {};
    int status = 0;
    // Given a null buffer, __cxa_demangle allocates with malloc, hence free here; free also
    // accepts the null of a failure.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !readable) {
        std::free(readable);
        return name;
    }
    std::string out = readable;
    std::free(readable);
    return out;
}
