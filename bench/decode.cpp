// The decoders beside their libraries called directly on the same 4096 x 4096 files (written
// once into KV_BENCH_DIR, default /tmp/kv-bench): JPEG beside tjDecompress2 into a fresh
// buffer and into an RGBA image with its pages mapped as the model maps its own (the decoder
// keeps the float IDCT, which alone makes djpeg about 1.08x slower), PNG RGB and RGBA beside libpng's
// simplified interface, lossy WebP with alpha and without beside WebPDecode, 24-bit BMP,
// 32-bit TGA and a still 8-bit GIF (the decoder alone their floor); and the model's image
// load (the decoder writing the image the model keeps, where the format can, else its
// pictures converted into that image) beside the decoder alone delivering its pictures.
// Each iteration reads the file, as every side must. As whole processes, the JPEG decoded
// once in a fresh process beside djpeg writing it to /dev/null, in turn, their processor
// times from the system's accounting of each finished child.
#include "imaging/decoder/decoder.h"
#include "model/image/bitmap.h"

#include "benchdir.h"
#include "benchmedian.h"
#include "spawnquiet.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <QImage>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int kSide = 4096;

std::string benchDir() { return kvbench::ownFolder("decode"); }

// A photograph stand-in: smooth colour fields with fine detail and noise, and an alpha
// channel with soft edges and fully transparent areas.
std::vector<uint8_t> picture(int channels)
{
    std::vector<uint8_t> px(size_t(kSide) * kSide * size_t(channels));
    uint32_t seed = 7;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            uint8_t* p = &px[(size_t(y) * kSide + x) * size_t(channels)];
            const int r = (x * 255 / kSide + ((x ^ y) & 15)) + noise;
            const int g = (y * 255 / kSide + ((x * y >> 9) & 31)) + noise;
            const int b = ((x + y) * 127 / kSide + 64) - noise;
            p[0] = uint8_t(std::clamp(r, 0, 255));
            p[1] = uint8_t(std::clamp(g, 0, 255));
            p[2] = uint8_t(std::clamp(b, 0, 255));
            if (channels == 4) {
                const int dx = x - kSide / 2, dy = y - kSide / 2;
                const int d = (dx * dx + dy * dy) >> 14;
                p[3] = uint8_t(d > 255 ? 0 : 255 - d);
            }
        }
    }
    return px;
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                std::streamsize(size));
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file of that kind, written on first use.
std::string fileOf(const std::string& kind)
{
    const std::string dir = benchDir();
    const std::string path = dir + "/" + kind;
    if (std::filesystem::exists(path))
        return path;
    if (kind == "photo.jpg") {
        const std::vector<uint8_t> px = picture(3);
        tjhandle tj = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(tj, px.data(), kSide, 0, kSide, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
        writeBytes(path, out, size);
        tjFree(out);
        tjDestroy(tj);
    } else if (kind == "rgb.png" || kind == "rgba.png") {
        const int channels = kind == "rgb.png" ? 3 : 4;
        const std::vector<uint8_t> px = picture(channels);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr);
    } else if (kind == "rgb.bmp") {
        // 24-bit, bottom-up rows of BGR (4096 * 3 needs no row padding).
        const std::vector<uint8_t> px = picture(3);
        std::vector<uint8_t> file(54);
        auto put = [&](size_t at, uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                file[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        file[0] = 'B';
        file[1] = 'M';
        put(2, uint32_t(54 + px.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, kSide, 4);
        put(22, kSide, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        put(34, uint32_t(px.size()), 4);
        for (int y = kSide - 1; y >= 0; --y)
            for (int x = 0; x < kSide; ++x) {
                const uint8_t* p = &px[(size_t(y) * kSide + x) * 3];
                file.insert(file.end(), {p[2], p[1], p[0]});
            }
        writeBytes(path, file.data(), file.size());
    } else if (kind == "rgba.tga") {
        // Uncompressed true colour with 8 alpha bits, top-down rows of BGRA.
        const std::vector<uint8_t> px = picture(4);
        std::vector<uint8_t> file(18);
        file[2] = 2;
        file[12] = uint8_t(kSide & 0xFF);
        file[13] = uint8_t(kSide >> 8);
        file[14] = uint8_t(kSide & 0xFF);
        file[15] = uint8_t(kSide >> 8);
        file[16] = 32;
        file[17] = 0x28;
        for (size_t i = 0; i < px.size(); i += 4)
            file.insert(file.end(), {px[i + 2], px[i + 1], px[i], px[i + 3]});
        writeBytes(path, file.data(), file.size());
    } else if (kind == "still.gif") {
        // The picture reduced to 3-3-2 bit colours, one full-screen image, LZW coded with a
        // clear code whenever the table fills.
        const std::vector<uint8_t> px = picture(3);
        std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', uint8_t(kSide & 0xFF),
                                     uint8_t(kSide >> 8), uint8_t(kSide & 0xFF), uint8_t(kSide >> 8),
                                     0xF7, 0, 0};
        for (int i = 0; i < 256; ++i)
            file.insert(file.end(), {uint8_t((i >> 5) * 255 / 7), uint8_t(((i >> 2) & 7) * 255 / 7),
                                     uint8_t((i & 3) * 255 / 3)});
        file.insert(file.end(), {0x2C, 0, 0, 0, 0, uint8_t(kSide & 0xFF), uint8_t(kSide >> 8),
                                 uint8_t(kSide & 0xFF), uint8_t(kSide >> 8), 0, 8});
        std::vector<uint8_t> codes;
        uint32_t buffer = 0;
        int bits = 0, size = 9, next = 258;
        auto put = [&](int code) {
            buffer |= uint32_t(code) << bits;
            for (bits += size; bits >= 8; bits -= 8, buffer >>= 8)
                codes.push_back(uint8_t(buffer));
        };
        std::vector<uint16_t> table(size_t(4096) * 256, 0); // prefix code and byte to code
        put(256);
        int current = -1;
        for (size_t i = 0; i < px.size(); i += 3) {
            const int index = (px[i] >> 5) << 5 | (px[i + 1] >> 5) << 2 | px[i + 2] >> 6;
            if (current < 0) {
                current = index;
                continue;
            }
            const size_t slot = size_t(current) * 256 + size_t(index);
            if (table[slot]) {
                current = table[slot];
                continue;
            }
            put(current);
            if (next < 4096) {
                table[slot] = uint16_t(next);
                if (next++ == (1 << size) && size < 12)
                    ++size;
            } else {
                put(256);
                std::fill(table.begin(), table.end(), uint16_t(0));
                size = 9;
                next = 258;
            }
            current = index;
        }
        put(current);
        put(257);
        if (bits > 0)
            codes.push_back(uint8_t(buffer));
        for (size_t i = 0; i < codes.size(); i += 255) {
            const size_t n = std::min<size_t>(255, codes.size() - i);
            file.push_back(uint8_t(n));
            file.insert(file.end(), codes.begin() + long(i), codes.begin() + long(i + n));
        }
        file.insert(file.end(), {0, 0x3B});
        writeBytes(path, file.data(), file.size());
    } else {
        const bool alpha = kind == "alpha.webp";
        const std::vector<uint8_t> px = picture(alpha ? 4 : 3);
        uint8_t* out = nullptr;
        const size_t size = alpha ? WebPEncodeRGBA(px.data(), kSide, kSide, kSide * 4, 80, &out)
                                  : WebPEncodeRGB(px.data(), kSide, kSide, kSide * 3, 80, &out);
        writeBytes(path, out, size);
        WebPFree(out);
    }
    return path;
}

int32_t ignoreLayer(DNIDEC_LAYERINFO* info, uint32_t index)
{
    benchmark::DoNotOptimize(info->image);
    return index == 0 ? 0 : DNIRESULT_STOP;
}

void BM_Decoder(benchmark::State& state, const char* kind)
{
    const std::string path = fileOf(kind);
    dniDecoderEnableFormatWEBP();
    for (auto _ : state) {
        DNIDECODER dec = dniCreateDecoder();
        dniSetDecoderLayerCallback(dec, ignoreLayer, 0);
        if (dniDecoderInitializeFromFile(dec, path.c_str()) != 0 || dniDecoderExecute(dec) != 0) {
            dniCloseDecoder(dec);
            state.SkipWithError("the decoder refused the file");
            return;
        }
        dniCloseDecoder(dec);
    }
}

void BM_ModelImageLoad(benchmark::State& state, const char* kind)
{
    const std::string path = fileOf(kind);
    for (auto _ : state) {
        int code = 0;
        std::unique_ptr<QImage> image(DNILoadImage(path, code, nullptr, nullptr));
        if (!image) {
            state.SkipWithError("the load failed");
            return;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
}

// The same load with a transparent index listed, which takes the decoder's indexed pictures
// and converts them, as every GIF load did before the decoder wrote the image itself.
void BM_ModelImageLoadListedIndex(benchmark::State& state, const char* kind)
{
    const std::string path = fileOf(kind);
    DNILoadImageParams params;
    params.transparentIndexes = {255};
    for (auto _ : state) {
        int code = 0;
        std::unique_ptr<QImage> image(DNILoadImage(path, code, nullptr, &params));
        if (!image) {
            state.SkipWithError("the load failed");
            return;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
}

void BM_tjDecompress2(benchmark::State& state)
{
    const std::string path = fileOf("photo.jpg");
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        // A fresh image each time, as every decoder here makes one.
        std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(kSide) * kSide * 3]);
        const std::vector<uint8_t> file = readBytes(path);
        if (tjDecompress2(tj, file.data(), file.size(), out.get(), kSide, 0, kSide, TJPF_BGR,
                          0) != 0) {
            state.SkipWithError("tjDecompress2 failed");
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    tjDestroy(tj);
}

// tjDecompress2 into the same kind of buffer as the model's load writes: a new RGBA image
// whose pages are asked for the same way before the decode.
void BM_tjDecompress2IntoMappedImage(benchmark::State& state)
{
    const std::string path = fileOf("photo.jpg");
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        QImage image(kSide, kSide, QImage::Format_RGBA8888);
        DNIMapImagePages(image.bits(), size_t(image.sizeInBytes()));
        const std::vector<uint8_t> file = readBytes(path);
        if (tjDecompress2(tj, file.data(), file.size(), image.bits(), kSide,
                          int(image.bytesPerLine()), kSide, TJPF_RGBA, 0) != 0) {
            state.SkipWithError("tjDecompress2 failed");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    tjDestroy(tj);
}

void BM_LibpngSimplified(benchmark::State& state, const char* kind)
{
    const std::string path = fileOf(kind);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            state.SkipWithError("libpng refused the file");
            return;
        }
        image.format = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
        std::unique_ptr<uint8_t[]> out(new uint8_t[PNG_IMAGE_SIZE(image)]);
        png_image_finish_read(&image, nullptr, out.get(), 0, nullptr);
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_WebPDecode(benchmark::State& state, const char* kind)
{
    const std::string path = fileOf(kind);
    const bool alpha = std::string(kind) == "alpha.webp";
    for (auto _ : state) {
        const std::vector<uint8_t> file = readBytes(path);
        WebPDecoderConfig config;
        WebPInitDecoderConfig(&config);
        config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
        if (WebPDecode(file.data(), file.size(), &config) != VP8_STATUS_OK) {
            state.SkipWithError("WebPDecode failed");
            return;
        }
        benchmark::DoNotOptimize(config.output.u.RGBA.rgba);
        WebPFreeDecBuffer(&config.output);
    }
}

#ifdef KV_DECODE_ONCE_EXE
// The processor seconds (user and system) of one run of the program, its output thrown
// away; negative when it could not run or failed.
double childSeconds(std::vector<std::string> args)
{
    const pid_t pid = kvbench::spawnQuiet(std::move(args), environ);
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Each iteration runs the one-picture program and djpeg once each; ms is the program's median
// processor time, djpegMs djpeg's, x_djpeg the median of the pairs' ratios.
void BM_WholeProcessBesideDjpeg(benchmark::State& state)
{
    const std::string path = fileOf("photo.jpg");
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        const double a = childSeconds({KV_DECODE_ONCE_EXE, path});
        const double b = childSeconds({"djpeg", "-outfile", "/dev/null", path});
        if (a < 0 || b <= 0) {
            state.SkipWithError("the one-picture program or djpeg failed");
            return;
        }
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / b);
    }
    state.counters["ms"] = kvbench::median(ours) * 1e3;
    state.counters["djpegMs"] = kvbench::median(theirs) * 1e3;
    state.counters["x_djpeg"] = kvbench::median(ratios);
}
#endif

// Each model load right after the decoder alone on the same file, so that the two of a pair
// meet the same load of the machine.
BENCHMARK_CAPTURE(BM_Decoder, jpeg, "photo.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelImageLoad, jpeg, "photo.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tjDecompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tjDecompress2IntoMappedImage)->Unit(benchmark::kMillisecond);
#ifdef KV_DECODE_ONCE_EXE
BENCHMARK(BM_WholeProcessBesideDjpeg)->Unit(benchmark::kMillisecond)->Iterations(15);
#endif
BENCHMARK_CAPTURE(BM_Decoder, png_rgb, "rgb.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibpngSimplified, png_rgb, "rgb.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decoder, png_rgba, "rgba.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibpngSimplified, png_rgba, "rgba.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decoder, webp_alpha, "alpha.webp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelImageLoad, webp_alpha, "alpha.webp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WebPDecode, webp_alpha, "alpha.webp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decoder, webp_plain, "plain.webp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decoder, bmp_rgb, "rgb.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelImageLoad, bmp_rgb, "rgb.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decoder, tga_rgba, "rgba.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelImageLoad, tga_rgba, "rgba.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decoder, gif_still, "still.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelImageLoad, gif_still, "still.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelImageLoadListedIndex, gif_still, "still.gif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WebPDecode, webp_plain, "plain.webp")->Unit(benchmark::kMillisecond);

} // namespace
