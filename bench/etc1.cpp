// ETC1 encoding at effort 10 beside Android's etc1tool on the same pictures: 256 x 256 (a
// gradient with fine detail and noise), a 512 x 512 photo-like one (smooth shading, hard
// edges, fine texture, noise) and the 800 x 600 interface picture (uipicture.h), written once into KV_BENCH_DIR, default /tmp/kv-bench. Both
// are timed in CPU seconds: the encoder over every block of the picture (without the
// same-block cache), etc1tool as a child process (its whole run: reading the PNG, encoding,
// writing the PKM file). The encoder runs with the default kernel (the widest this
// processor has) and with the 256-bit one, which is what a processor without AVX-512 runs;
// each of its iterations runs etc1tool once as well, so that the ratio beside it
// (x_etc1tool, bound 20) is taken under the same load.
#include "imaging/texture/etc1.h"

#include "benchdir.h"
#include "uipicture.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {
enum Picture { Gradient256, Photo512, Ui800 };

int widthOf(Picture which) { return which == Gradient256 ? 256 : (which == Photo512 ? 512 : kvbench::kUiWidth); }
int heightOf(Picture which) { return which == Gradient256 ? 256 : (which == Photo512 ? 512 : kvbench::kUiHeight); }
const char* nameOf(Picture which)
{
    return which == Gradient256 ? "256 x 256" : (which == Photo512 ? "512 x 512 photo-like" : "800 x 600 interface");
}

std::string benchDir() { return kvbench::ownFolder("etc1"); }

std::vector<uint8_t> picture(Picture which)
{
    if (which == Ui800) {
        const std::vector<uint8_t> bgra = kvbench::uiPictureBgra();
        std::vector<uint8_t> rgb(bgra.size() / 4 * 3);
        for (size_t i = 0; i < bgra.size() / 4; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + c] = bgra[i * 4 + 2 - c];
        return rgb;
    }
    const int side = widthOf(which);
    std::vector<uint8_t> rgb(size_t(side) * side * 3);
    uint32_t seed = 11;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            int v[3];
            if (which == Gradient256) {
                v[0] = x + ((x ^ y) & 31) + noise;
                v[1] = y + ((x * y >> 7) & 63) - noise;
                v[2] = (x + y) / 2 + noise;
            } else {
                const double fx = x / double(side), fy = y / double(side);
                v[0] = int(128 + 100 * std::sin(fx * 7 + fy * 3) + 20 * std::sin(fx * 50)) + noise / 2;
                v[1] = int(120 + 90 * std::cos(fx * 4 - fy * 9)) + ((x / 16 + y / 16) % 2 ? 30 : -30) + noise / 4;
                v[2] = int(100 + 80 * std::sin(fx * fy * 20)) + noise;
            }
            uint8_t* p = &rgb[(size_t(y) * side + x) * 3];
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(v[c], 0, 255));
        }
    return rgb;
}

std::string pngFile(Picture which)
{
    const char* names[] = {"/etc1-photo.png", "/etc1-photo512.png", "/etc1-ui.png"};
    const std::string path = benchDir() + names[which];
    if (!std::filesystem::exists(path)) {
        const std::vector<uint8_t> rgb = picture(which);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = uint32_t(widthOf(which));
        image.height = uint32_t(heightOf(which));
        image.format = PNG_FORMAT_RGB;
        png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    }
    return path;
}

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

const char* etc1toolCommand(Picture which)
{
    static std::string commands[3];
    std::string& command = commands[which];
    if (command.empty())
        command = "etc1tool '" + pngFile(which) + "' --encode -o '" + benchDir() + "/etc1-out.pkm' > /dev/null 2>&1";
    return command.c_str();
}

void BM_Etc1Encoder_Effort10(benchmark::State& state)
{
    const Picture which = Picture(state.range(0));
    const int width = widthOf(which), height = heightOf(which);
    const bool wide = state.range(1) != 0;
    const dnipvr::EtcKernel previous =
        dnipvr::etc1_use_kernel(wide ? dnipvr::EtcKernel::Wide : dnipvr::EtcKernel::Widest);
    const std::vector<uint8_t> rgb = picture(which);
    std::vector<dnipvr::ETC_RGBA4> blocks;
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4)
            for (int i = 0; i < 16; ++i) {
                const uint8_t* p = &rgb[(size_t(by + i / 4) * width + bx + i % 4) * 3];
                blocks.push_back({p[2], p[1], p[0], 255});
            }
    std::vector<uint8_t> out(blocks.size() / 2);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double start = cpuSeconds(RUSAGE_SELF);
        for (size_t b = 0; b < blocks.size() / 16; ++b)
            dnipvr::etc1_encode_block(&blocks[b * 16], &out[b * 8], 10, false);
        const double spent = cpuSeconds(RUSAGE_SELF) - start;
        state.SetIterationTime(spent);
        benchmark::DoNotOptimize(out.data());
        const double childStart = cpuSeconds(RUSAGE_CHILDREN);
        if (std::system(etc1toolCommand(which)) != 0) {
            state.SkipWithError("etc1tool failed (Debian package etc1tool)");
            break;
        }
        theirs += cpuSeconds(RUSAGE_CHILDREN) - childStart;
        ours += spent;
    }
    dnipvr::etc1_use_kernel(previous);
    if (theirs > 0) {
        state.counters["etc1tool_ms"] = 1e3 * theirs / double(state.iterations());
        state.counters["x_etc1tool"] = ours / theirs;
        state.counters["bound"] = 20;
    }
    state.SetLabel(std::string("CPU seconds, ") + nameOf(which) + (wide ? ", 256-bit kernel" : ", widest kernel"));
}

void BM_Etc1tool(benchmark::State& state)
{
    const Picture which = Picture(state.range(0));
    for (auto _ : state) {
        const double start = cpuSeconds(RUSAGE_CHILDREN);
        if (std::system(etc1toolCommand(which)) != 0) {
            state.SkipWithError("etc1tool failed (Debian package etc1tool)");
            return;
        }
        state.SetIterationTime(cpuSeconds(RUSAGE_CHILDREN) - start);
    }
    state.SetLabel(std::string("CPU seconds of the child, ") + nameOf(which));
}

// Each picture's runs one after the other; the second argument 1 is the 256-bit kernel.
BENCHMARK(BM_Etc1Encoder_Effort10)->Args({Gradient256, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1Encoder_Effort10)->Args({Gradient256, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1tool)->Arg(Gradient256)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1Encoder_Effort10)->Args({Photo512, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1Encoder_Effort10)->Args({Photo512, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1tool)->Arg(Photo512)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1Encoder_Effort10)->Args({Ui800, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1Encoder_Effort10)->Args({Ui800, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1tool)->Arg(Ui800)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
