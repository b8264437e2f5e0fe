// Arbitrary bytes as a clipboard payload another editor wrote, decoded and encoded again.
#include "model/anim/partandanime.h"
#include "model/clipboard/clipboard.h"

#include "fuzzsupport.h"

#include <climits>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    // Copied parts decode as in the editor.
    static const bool registered = [] {
        kvfuzz::folder();
        KvPartAndAnime::registerClipboardClass();
        return true;
    }();
    (void)registered;
    KvClipboard clip("KvFuzz_clip", 3);
    if (clip.Decode(data, static_cast<int>(size))) {
        void* buf = nullptr;
        int len = 0;
        if (clip.Encode(buf, len))
            std::free(buf);
    }
    clip.clear();
    return 0;
}
