// Arbitrary bytes as a binary motion file, loaded and released.
#include "edit/legacy/kvaloader.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
const std::string& inputPath()
{
    static const std::string path = [] {
        // The loader's lines would only slow the runs down.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvkvafuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return tmpl + "/motion.kva";
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(inputPath().c_str(), "wb");
    if (!out)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
    int status = 0;
    KVAL_HEADER header;
    kvaDataFree(kvaLoadFile(inputPath().c_str(), &status, &header));
    return 0;
}
