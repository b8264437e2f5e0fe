#pragma once
// What a preview plug-in library implements: the object that its exported "Boot" returns.
// The layout is the platform's C++ object ABI (vptr at 0, then the base version), so the
// order of the virtual operations below must never change. Plug-ins include this header.

#include <cstdint>

class KvPreviewBase {
public:
    enum Request : int32_t {
        // Data: the address of the editor's global main-window pointer.
        RequestMainForm = 200,
        // Data: a location holding the address of the document (UTF-8 JSON, NUL-terminated),
        // valid only during the call.
        RequestDocument = 100,
        // Data: one bool, false on entry; a true answer with it set to true skips show().
        RequestShowHandled = 201,
    };

    virtual ~KvPreviewBase() = default;
    // UTF-8, NUL-terminated, or null; copied at once by the editor.
    virtual const char* getProduct() = 0;
    virtual const char* getAuther() = 0;
    virtual const char* getVersion() = 0;
    virtual const char* getDescription() = 0;
    virtual bool show() = 0;
    virtual bool hide() = 0;
    virtual bool send(Request request, void* data) = 0;
    virtual bool receive(Request request, void* data) = 0;

    int32_t baseVersion = 1;
};

// The library's unmangled entry; the editor passes 1 and owns what it returns.
extern "C" {
typedef KvPreviewBase* (*KvPreviewBootFunction)(int32_t);
}
