// The process-wide format table. Built-in formats stand in it from the first use; the
// others join through the dniDecoderEnableFormat* calls. A shared lock guards it, so
// bitmaps may open and register formats on any number of threads at once.
#include "imaging/decoder/decoderimpl.h"
#include "imaging/decoder/bmp.h"
#include "imaging/decoder/gif.h"
#include "imaging/decoder/jpeg.h"
#include "imaging/decoder/png.h"
#include "imaging/decoder/psd.h"
#include "imaging/decoder/pvr.h"
#include "imaging/decoder/tga.h"
#include "imaging/decoder/webp.h"

#include <mutex>
#include <shared_mutex>

namespace dnimgdecoder {
namespace {
struct FormatTable {
    std::shared_mutex lock;
    std::vector<DNIFORMAT> formats;
};

// Built-in formats, in probing order (PNG, BMP, GIF, JPEG, TGA); each decoder adds its
// record here when it is built.
std::vector<DNIFORMAT> builtinFormats()
{
    return {dnimgdecoder_png::format(), dnimgdecoder_bmp::format(), dnimgdecoder_gif::format(),
            dnimgdecoder_jpeg::format(), dnimgdecoder_tga::format()};
}

// Records of the formats that join by registration; null while a format is not built.
const DNIFORMAT* registeredFormat(uint32_t id)
{
    switch (id) {
    case DNIDEC_FORMAT_WEBP: return &dnimgdecoder_webp::format();
    case DNIDEC_FORMAT_PSD: return &dnimgdecoder_psd::format();
    case DNIDEC_FORMAT_PVR: return &dnimgdecoder_pvr::format();
    default: return nullptr;
    }
}

FormatTable& table()
{
    static FormatTable t{{}, builtinFormats()};
    return t;
}

void enable(uint32_t id)
{
    if (const DNIFORMAT* record = registeredFormat(id))
        DecoderRegisterFormat(0, *record);
}
} // namespace

int32_t DecoderRegisterFormat(uint32_t before, const DNIFORMAT& record)
{
    FormatTable& t = table();
    std::unique_lock<std::shared_mutex> guard(t.lock);
    auto at = t.formats.end();
    for (auto it = t.formats.begin(); it != t.formats.end(); ++it) {
        if (it->id == record.id)
            return 0;
        if (before != 0 && it->id == before && at == t.formats.end())
            at = it;
    }
    t.formats.insert(at, record);
    // Under the lock, so that a format's preparation runs exactly once.
    return record.initialize ? record.initialize() : 0;
}

std::vector<DNIFORMAT> DecoderFormats()
{
    FormatTable& t = table();
    std::shared_lock<std::shared_mutex> guard(t.lock);
    return t.formats;
}
} // namespace dnimgdecoder

void dniDecoderEnableFormatWEBP() { dnimgdecoder::enable(DNIDEC_FORMAT_WEBP); }
void dniDecoderEnableFormatPSD() { dnimgdecoder::enable(DNIDEC_FORMAT_PSD); }
void dniDecoderEnableFormatPVR() { dnimgdecoder::enable(DNIDEC_FORMAT_PVR); }
