// kv_decodeonce [--decoder] FILE: decodes the picture once in a fresh process, by the model's
// image load as the editor opens a picture, or with --decoder by the decoder alone delivering
// its pictures; the whole-process counterpart of djpeg on the same file. Exits 1 when the
// picture did not decode.
#include "imaging/decoder/decoder.h"
#include "model/image/bitmap.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
int32_t keepFirstLayer(DNIDEC_LAYERINFO*, uint32_t index) { return index == 0 ? 0 : DNIRESULT_STOP; }

bool decodeAlone(const char* path)
{
    DNIDECODER dec = dniCreateDecoder();
    dniSetDecoderLayerCallback(dec, keepFirstLayer, 0);
    const bool ok = dniDecoderInitializeFromFile(dec, path) == 0 && dniDecoderExecute(dec) == 0;
    dniCloseDecoder(dec);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    const bool alone = argc == 3 && std::strcmp(argv[1], "--decoder") == 0;
    if (argc != 2 && !alone) {
        std::fprintf(stderr, "usage: %s [--decoder] FILE\n", argv[0]);
        return 2;
    }
    if (alone)
        return decodeAlone(argv[2]) ? 0 : 1;
    int code = 0;
    std::unique_ptr<QImage> image(DNILoadImage(argv[1], code, nullptr, nullptr));
    return image && !image->isNull() ? 0 : 1;
}
