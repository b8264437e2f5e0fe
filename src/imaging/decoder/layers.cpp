// The decoder's layer list for formats with several images.
#include "imaging/decoder/decoderimpl.h"
#include "imaging/dib/memory.h"

#include <algorithm>

// A layer owns both of its bitmaps, so a DIB handed to it must not be freed elsewhere.
DNIDEC_LAYER::~DNIDEC_LAYER()
{
    dnifree(image);
    dnifree(alpha);
}

namespace dnimgdecoder {
// The new layer is empty and gets the index ilGetSize - 1, which the setters then use. Layers are
// held by pointer, so one obtained from ilGetLayer stays valid while others are added.
void ilLayerAdd(DNIDECODER_IMPL* dec) { dec->layers.push_back(std::make_unique<DNIDEC_LAYER>()); }

uint32_t ilGetSize(const DNIDECODER_IMPL* dec) { return static_cast<uint32_t>(dec->layers.size()); }

DNIDEC_LAYER* ilGetLayer(DNIDECODER_IMPL* dec, uint32_t i)
{
    return i < dec->layers.size() ? dec->layers[i].get() : nullptr;
}

// Takes ownership of dib in every case: with an index out of range it is freed at once, so the
// caller must not use it afterwards.
void ilSetBI(DNIDECODER_IMPL* dec, uint32_t i, BITMAPINFO* dib)
{
    DNIDEC_LAYER* layer = ilGetLayer(dec, i);
    if (!layer) {
        dnifree(dib);
        return;
    }
    // Setting the bitmap the layer already holds must not free it.
    if (layer->image != dib)
        dnifree(layer->image);
    layer->image = dib;
}

void ilSetBIA(DNIDECODER_IMPL* dec, uint32_t i, BITMAPINFO* alpha)
{
    DNIDEC_LAYER* layer = ilGetLayer(dec, i);
    if (!layer) {
        dnifree(alpha);
        return;
    }
    if (layer->alpha != alpha)
        dnifree(layer->alpha);
    layer->alpha = alpha;
}

// The layer keeps ownership of the result; null means no such layer or no image yet.
BITMAPINFO* ilGetBI(DNIDECODER_IMPL* dec, uint32_t i)
{
    DNIDEC_LAYER* layer = ilGetLayer(dec, i);
    return layer ? layer->image : nullptr;
}

BITMAPINFO* ilGetBIA(DNIDECODER_IMPL* dec, uint32_t i)
{
    DNIDEC_LAYER* layer = ilGetLayer(dec, i);
    return layer ? layer->alpha : nullptr;
}

void ilSetInvisible(DNIDECODER_IMPL* dec, uint32_t i, bool flag)
{
    if (DNIDEC_LAYER* layer = ilGetLayer(dec, i))
        layer->invisible = flag;
}

void ilSetPos(DNIDECODER_IMPL* dec, uint32_t i, int32_t x, int32_t y)
{
    if (DNIDEC_LAYER* layer = ilGetLayer(dec, i)) {
        layer->x = x;
        layer->y = y;
    }
}

void ilSetName(DNIDECODER_IMPL* dec, uint32_t i, const char* text)
{
    if (DNIDEC_LAYER* layer = ilGetLayer(dec, i))
        layer->name = text ? text : "";
}

// The delay is kept in hundredths: 1/30 gives 100 / 30 = 3. A zero denominator marks num as a
// finished delay and avoids the division.
void ilSetAnimeFrame(DNIDECODER_IMPL* dec, uint32_t i, uint32_t num, uint32_t den)
{
    DNIDEC_LAYER* layer = ilGetLayer(dec, i);
    if (!layer)
        return;
    if (den == 0) {
        layer->delay = num;
        layer->delayNumerator = 0;
        layer->delayDenominator = 0;
        return;
    }
    layer->delayNumerator = num;
    layer->delayDenominator = den;
    // The cap keeps the product below 2^31.
    layer->delay = std::min<uint32_t>(num, 21474836u) * 100u / den;
}

void ilSetAnimationMode(DNIDECODER_IMPL* dec, uint32_t mode) { dec->animationMode = mode; }
void ilSetAnimeLoop(DNIDECODER_IMPL* dec, uint32_t count) { dec->loopCount = count; }
// Destroys the layers with their bitmaps, so pointers from ilGetLayer, ilGetBI and ilGetBIA end
// here.
void ilLayerClear(DNIDECODER_IMPL* dec) { dec->layers.clear(); }
} // namespace dnimgdecoder
