// ETC1 encoding at effort 10 beside Android's etc1tool on the same 256 x 256 picture (a
// gradient with fine detail and noise, written once into KV_BENCH_DIR, default
// /tmp/kv-bench). Both are timed in CPU seconds: the encoder over every block of the picture
// (without the same-block cache), etc1tool as a child process (its whole run: reading the
// PNG, encoding, writing the PKM file).
#include "imaging/texture/etc1.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int kSide = 256;

std::string benchDir()
{
    const char* dir = std::getenv("KV_BENCH_DIR");
    return dir && *dir ? dir : "/tmp/kv-bench";
}

std::vector<uint8_t> picture()
{
    std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
    uint32_t seed = 11;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
            p[0] = uint8_t(std::clamp(x + ((x ^ y) & 31) + noise, 0, 255));
            p[1] = uint8_t(std::clamp(y + ((x * y >> 7) & 63) - noise, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) / 2 + noise, 0, 255));
        }
    return rgb;
}

const std::string& pngFile()
{
    static const std::string path = [] {
        std::filesystem::create_directories(benchDir());
        const std::string p = benchDir() + "/etc1-photo.png";
        const std::vector<uint8_t> rgb = picture();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = PNG_FORMAT_RGB;
        png_image_write_to_file(&image, p.c_str(), 0, rgb.data(), 0, nullptr);
        return p;
    }();
    return path;
}

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_Etc1Encoder_Effort10(benchmark::State& state)
{
    const std::vector<uint8_t> rgb = picture();
    std::vector<dnipvr::ETC_RGBA4> blocks;
    for (int by = 0; by < kSide; by += 4)
        for (int bx = 0; bx < kSide; bx += 4)
            for (int i = 0; i < 16; ++i) {
                const uint8_t* p = &rgb[(size_t(by + i / 4) * kSide + bx + i % 4) * 3];
                blocks.push_back({p[2], p[1], p[0], 255});
            }
    std::vector<uint8_t> out(blocks.size() / 2);
    for (auto _ : state) {
        const double start = cpuSeconds(RUSAGE_SELF);
        for (size_t b = 0; b < blocks.size() / 16; ++b)
            dnipvr::etc1_encode_block(&blocks[b * 16], &out[b * 8], 10, false);
        state.SetIterationTime(cpuSeconds(RUSAGE_SELF) - start);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("CPU seconds, 256 x 256");
}

void BM_Etc1tool(benchmark::State& state)
{
    const std::string command = "etc1tool '" + pngFile() + "' --encode -o '" + benchDir() +
                                "/etc1-photo.pkm' > /dev/null 2>&1";
    for (auto _ : state) {
        const double start = cpuSeconds(RUSAGE_CHILDREN);
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("etc1tool failed (Debian package etc1tool)");
            return;
        }
        state.SetIterationTime(cpuSeconds(RUSAGE_CHILDREN) - start);
    }
    state.SetLabel("CPU seconds of the child, 256 x 256");
}

BENCHMARK(BM_Etc1Encoder_Effort10)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Etc1tool)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
