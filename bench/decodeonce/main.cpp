// kv_decodeonce FILE: the decoder decodes the picture once in a fresh process and delivers
// it, the whole-process counterpart of djpeg on the same file. Exits 1 when the picture did
// not decode.
#include "imaging/decoder/decoder.h"

#include <cstdio>

namespace {
int32_t keepFirstLayer(DNIDEC_LAYERINFO*, uint32_t index) { return index == 0 ? 0 : DNIRESULT_STOP; }
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    DNIDECODER dec = dniCreateDecoder();
    dniSetDecoderLayerCallback(dec, keepFirstLayer, 0);
    const bool ok = dniDecoderInitializeFromFile(dec, argv[1]) == 0 && dniDecoderExecute(dec) == 0;
    dniCloseDecoder(dec);
    return ok ? 0 : 1;
}
