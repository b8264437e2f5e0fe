// A preview plug-in for the tests. Every call is appended to the file named by
// KV_TEST_VIEWER_LOG as one line: the call, its argument and the calling thread's id.
// Builds differ by VIEWER_* definitions. Plain C inside, so that the library unloads.

#include "edit/preview/kvpreviewbase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef VIEWER_BASE_VERSION
#define VIEWER_BASE_VERSION 3
#endif

namespace {

void logLine(const char* call, const char* argument)
{
    const char* path = std::getenv("KV_TEST_VIEWER_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %s tid=%ld\n", call, argument, static_cast<long>(syscall(SYS_gettid)));
        std::fclose(f);
    }
}

// The document with its line breaks written as "\n", so that it stays on one line.
void logDocument(const char* text)
{
    const size_t n = std::strlen(text);
    char* escaped = static_cast<char*>(std::malloc(2 * n + 1));
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            escaped[o++] = '\\';
            escaped[o++] = 'n';
        } else {
            escaped[o++] = text[i];
        }
    }
    escaped[o] = '\0';
    logLine("send100", escaped);
    std::free(escaped);
}

class Viewer final : public KvPreviewBase {
public:
    Viewer() { baseVersion = VIEWER_BASE_VERSION; }
    ~Viewer() override { logLine("delete", "-"); }
    const char* getProduct() override { logLine("product", "-"); return "Test Viewer"; }
    const char* getAuther() override { return "Test Author"; }
    const char* getVersion() override { return VIEWER_VERSION; }
    const char* getDescription() override { return nullptr; }
    bool show() override { logLine("show", "-"); return true; }
    bool hide() override { logLine("hide", "-"); return true; }
    bool send(Request request, void* data) override
    {
        char text[64];
        if (request == RequestMainForm) {
            std::snprintf(text, sizeof text, "%p", data);
            logLine("send200", text);
        } else if (request == RequestDocument) {
            logDocument(*static_cast<const char* const*>(data));
        }
        return false;
    }
    bool receive(Request request, void* data) override
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(*static_cast<bool*>(data)));
        logLine(request == RequestShowHandled ? "receive201" : "receive", text);
#ifdef VIEWER_HANDLES_SHOW
        *static_cast<bool*>(data) = true;
        return true;
#else
        return false;
#endif
    }
};

} // namespace

#ifndef VIEWER_NO_BOOT
extern "C" __attribute__((visibility("default"))) KvPreviewBase* Boot(int32_t version)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", version);
    logLine("boot", text);
#ifdef VIEWER_BOOT_NULL
    return nullptr;
#else
    return new Viewer;
#endif
}
#else
extern "C" __attribute__((visibility("default"))) int NotBoot() { return 0; }
#endif
