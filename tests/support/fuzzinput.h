#pragma once
// What the fuzz targets share: a private folder under the temporary folder, made once, and
// the input written whole as a file, since the readers under test read files.

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kvfuzz {

// A new folder "<TMPDIR>/<hint>-XXXXXX"; the readers' log lines are silenced, since they
// would only slow the runs down.
inline std::string makePrivateFolder(const char* hint)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + hint + "-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    return tmpl;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace kvfuzz
