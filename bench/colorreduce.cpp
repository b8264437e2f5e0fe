// Reduction of rendered frames to 256 colours: the reducer of the GIF encoder beside
// pngquant and ImageMagick's "-colors 256" on the same frames. Each reports the time for
// the whole set and the mean PSNR of the results against the true-colour frames. The two
// tools run as programs, so their times include starting a process per frame.
#include "imaging/encoder/apng.h"
#include "imaging/encoder/colorreduce.h"

#include "benchdir.h"
#include "uipicture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kWidth = 256, kHeight = 192, kFrames = 8;

struct Frame {
    std::vector<uint8_t> bgra; // order 0, top row first
    std::string png;           // the same frame as a true-colour PNG file
};

double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

void blend(uint8_t* p, double r, double g, double b, double a)
{
    p[2] = uint8_t(p[2] * (1 - a) + r * a + 0.5);
    p[1] = uint8_t(p[1] * (1 - a) + g * a + 0.5);
    p[0] = uint8_t(p[0] * (1 - a) + b * a + 0.5);
}

// A frame as an animation renderer draws it: a sky shaded across and down, textured
// ground, a moving character of shaded, antialiased circles, a rotating bar with a
// gradient, and half-transparent particles. Thousands of colours per frame.
std::vector<uint8_t> render(int t)
{
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &px[(size_t(y) * kWidth + x) * 4];
            const double u = double(x) / kWidth, v = double(y) / kHeight;
            p[2] = uint8_t(70 + 120 * v + 40 * u);
            p[1] = uint8_t(120 + 70 * v - 30 * u);
            p[0] = uint8_t(235 - 50 * v - 20 * u);
            p[3] = 255;
            if (y > 150) {
                const int grain = (x * 7919 + y * 104729 + (x / 5) * 31) % 37;
                blend(p, 60 + grain + (y - 150), 110 + grain / 2, 50 + (x % 17), 1.0);
            }
            const double cx = 60 + 16 * t, cy = 110 - 6 * std::sin(t * 0.8);
            const double r = std::hypot(x - cx, y - cy), shade = std::clamp(1.1 - r / 40, 0.3, 1.0);
            blend(p, 240 * shade, 170 * shade, 60 * shade, coverage(r - 28));
            const double rh = std::hypot(x - cx - 6, y - cy + 36), hs = std::clamp(1.2 - rh / 24, 0.5, 1.0);
            blend(p, 250 * hs, 215 * hs, 180 * hs, coverage(rh - 16));
            blend(p, 20, 20, 40, coverage(std::hypot(x - cx - 11, y - cy + 39) - 3));
            const double angle = t * 0.35, c = std::cos(angle), s = std::sin(angle);
            const double ux = (x - 190) * c + (y - 70) * s, uy = -(x - 190) * s + (y - 70) * c;
            const double bar = std::max(std::fabs(ux) - 40, std::fabs(uy) - 6);
            blend(p, 200 + ux, 40 + uy * 4, 90 - ux, coverage(bar));
            for (int k = 0; k < 12; ++k) {
                const double px0 = (k * 53 + t * 9) % kWidth, py0 = (k * 37 + t * 5) % 150;
                blend(p, 255, 255, 200, 0.45 * coverage(std::hypot(x - px0, y - py0) - 5));
            }
        }
    return px;
}

std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

bool have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

std::string convertTool() { return ::access("/usr/bin/convert-im6.q16", X_OK) == 0 ? "/usr/bin/convert-im6.q16" : "convert"; }

// A private folder for the frames and the tools' results, removed at exit.
const std::string& workDir()
{
    static const kvbench::RunFolder dir("colorreduce");
    return dir.path;
}

const std::vector<Frame>& frames()
{
    static const std::vector<Frame> all = [] {
        std::vector<Frame> f;
        for (int t = 0; t < kFrames; ++t) {
            Frame fr{render(t), workDir() + "/frame" + std::to_string(t) + ".png"};
            // One declared frame: a plain true-colour PNG.
            const kvimglib::DNI_WRITE_APNG_OPTION opt{1, 0, 0, 0};
            kvimglib::encode_apng_open(fr.png.c_str(), &opt);
            kvimglib::encode_apng_save(fr.bgra.data(), kWidth, kHeight, kWidth * 4, 0, nullptr);
            kvimglib::encode_apng_close();
            f.push_back(std::move(fr));
        }
        return f;
    }();
    return all;
}

// PSNR over the colour channels; rgb holds red, green, blue per pixel.
double psnr(const Frame& f, const std::vector<uint8_t>& rgb)
{
    if (rgb.size() * 4 != f.bgra.size() * 3)
        return 0;
    double se = 0;
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3)
        se += std::pow(f.bgra[i + 2] - rgb[j], 2) + std::pow(f.bgra[i + 1] - rgb[j + 1], 2) +
              std::pow(f.bgra[i] - rgb[j + 2], 2);
    const double mse = se / rgb.size();
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<uint8_t> rgbOfPng(const std::string& path)
{
    const std::string out = run(convertTool() + " '" + path + "' -depth 8 rgb:-");
    return std::vector<uint8_t>(out.begin(), out.end());
}

void BM_Kelvora7Reducer(benchmark::State& state)
{
    const auto& all = frames();
    DNI_SIMPLE_REDUCE_PARAM param;
    dnisimplereduce::SimpleReduceParamInit(&param);
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (const Frame& f : all) {
            BITMAPINFO* out = nullptr;
            if (dnisimplereduce::SimpleReduceTBitmap(f.bgra.data(), kWidth, kHeight, kWidth * 4, 0, &out, &param) != 0) {
                state.SkipWithError("reduction failed");
                return;
            }
            state.PauseTiming();
            const auto* pal = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(out) + 40);
            const uint8_t* bits = reinterpret_cast<const uint8_t*>(out) + 40 + 1024;
            std::vector<uint8_t> rgb;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const RGBQUAD q = pal[bits[size_t(kHeight - 1 - y) * kWidth + x]];
                    rgb.insert(rgb.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
                }
            total += psnr(f, rgb);
            dnisimplereduce::FreeDib(out);
            state.ResumeTiming();
        }
    }
    state.counters["PSNR_dB"] = total / kFrames;
}

// Runs one tool per frame; command gets the input and output paths.
template <class Command>
void runTool(benchmark::State& state, const char* program, Command command)
{
    if (!have(program)) {
        state.SkipWithError((std::string(program) + " is not installed").c_str());
        return;
    }
    const auto& all = frames();
    double total = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string out = workDir() + "/" + program + std::to_string(i) + ".png";
            if (std::system(command(all[i].png, out).c_str()) != 0) {
                state.SkipWithError("the tool failed");
                return;
            }
        }
    }
    for (size_t i = 0; i < all.size(); ++i)
        total += psnr(all[i], rgbOfPng(workDir() + "/" + program + std::to_string(i) + ".png"));
    state.counters["PSNR_dB"] = total / kFrames;
}

void BM_Pngquant(benchmark::State& state)
{
    runTool(state, "pngquant", [](const std::string& in, const std::string& out) {
        return "pngquant 256 --force --output '" + out + "' '" + in + "'";
    });
}

void BM_ImageMagick(benchmark::State& state)
{
    runTool(state, "convert", [](const std::string& in, const std::string& out) {
        return convertTool() + " '" + in + "' -colors 256 'PNG8:" + out + "'";
    });
}
// A photograph stand-in of 1024 x 768 (smooth colour fields, fine detail and noise: a
// few hundred thousand colours), the reducer beside ImageMagick's "-colors 256" on it. The
// tool's time is its CPU time as a child process, so starting it and its PNG input and
// output count against it.
constexpr int kPhotoW = 1024, kPhotoH = 768;

const Frame& photo()
{
    static const Frame f = [] {
        Frame fr;
        fr.bgra.resize(size_t(kPhotoW) * kPhotoH * 4);
        uint32_t seed = 3;
        for (int y = 0; y < kPhotoH; ++y)
            for (int x = 0; x < kPhotoW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 27) - 16;
                uint8_t* p = &fr.bgra[(size_t(y) * kPhotoW + x) * 4];
                const double fx = x / double(kPhotoW), fy = y / double(kPhotoH);
                p[2] = uint8_t(std::clamp(int(200 * fx + 40 * std::sin(fy * 9)) + n, 0, 255));
                p[1] = uint8_t(std::clamp(int(160 * fy + 60 * std::sin(fx * 13 + fy * 5)) + n, 0, 255));
                p[0] = uint8_t(std::clamp(int(120 + 100 * std::cos((fx - fy) * 7)) - n, 0, 255));
                p[3] = 255;
            }
        fr.png = workDir() + "/photo.png";
        const kvimglib::DNI_WRITE_APNG_OPTION opt{1, 0, 0, 0};
        kvimglib::encode_apng_open(fr.png.c_str(), &opt);
        kvimglib::encode_apng_save(fr.bgra.data(), kPhotoW, kPhotoH, kPhotoW * 4, 0, nullptr);
        kvimglib::encode_apng_close();
        return fr;
    }();
    return f;
}

// Runs the command once an iteration, each timed by the CPU time of the child; false (with
// the error set) when a run fails.
bool timeChildRuns(benchmark::State& state, const std::string& command)
{
    auto childSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    for (auto _ : state) {
        const double start = childSeconds();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the tool failed");
            return false;
        }
        state.SetIterationTime(childSeconds() - start);
    }
    return true;
}

double photoPsnr(const std::vector<uint8_t>& rgb) { return psnr(photo(), rgb); }

void BM_Kelvora7Reducer_Photo(benchmark::State& state)
{
    const Frame& f = photo();
    DNI_SIMPLE_REDUCE_PARAM param;
    dnisimplereduce::SimpleReduceParamInit(&param);
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        BITMAPINFO* out = nullptr;
        if (dnisimplereduce::SimpleReduceTBitmap(f.bgra.data(), kPhotoW, kPhotoH, kPhotoW * 4, 0,
                                                 &out, &param) != 0) {
            state.SkipWithError("reduction failed");
            return;
        }
        state.PauseTiming();
        const auto* pal = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(out) + 40);
        const uint8_t* bits = reinterpret_cast<const uint8_t*>(out) + 40 + 1024;
        rgb.clear();
        for (int y = 0; y < kPhotoH; ++y)
            for (int x = 0; x < kPhotoW; ++x) {
                const RGBQUAD q = pal[bits[size_t(kPhotoH - 1 - y) * kPhotoW + x]];
                rgb.insert(rgb.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
            }
        dnisimplereduce::FreeDib(out);
        state.ResumeTiming();
    }
    state.counters["PSNR_dB"] = photoPsnr(rgb);
}

void BM_ImageMagick_Photo(benchmark::State& state)
{
    if (!have("convert")) {
        state.SkipWithError("convert is not installed");
        return;
    }
    const std::string out = workDir() + "/photo-im.png";
    const std::string command =
        convertTool() + " '" + photo().png + "' -colors 256 'PNG8:" + out + "'";
    if (!timeChildRuns(state, command))
        return;
    state.counters["PSNR_dB"] = photoPsnr(rgbOfPng(out));
}
// An interface picture of 800 x 600: flat panels, bevelled buttons, a gradient title bar and
// antialiased text-like strokes; the reducer beside "pngquant --speed 3" on it (child CPU time,
// PNG input and output included).
const Frame& uiPicture()
{
    static const Frame f = [] {
        constexpr int w = kvbench::kUiWidth, h = kvbench::kUiHeight;
        Frame fr;
        fr.bgra = kvbench::uiPictureBgra();
        fr.png = workDir() + "/ui.png";
        const kvimglib::DNI_WRITE_APNG_OPTION opt{1, 0, 0, 0};
        kvimglib::encode_apng_open(fr.png.c_str(), &opt);
        kvimglib::encode_apng_save(fr.bgra.data(), w, h, w * 4, 0, nullptr);
        kvimglib::encode_apng_close();
        return fr;
    }();
    return f;
}

void BM_Kelvora7Reducer_Ui(benchmark::State& state)
{
    const Frame& f = uiPicture();
    DNI_SIMPLE_REDUCE_PARAM param;
    dnisimplereduce::SimpleReduceParamInit(&param);
    for (auto _ : state) {
        BITMAPINFO* out = nullptr;
        if (dnisimplereduce::SimpleReduceTBitmap(f.bgra.data(), 800, 600, 800 * 4, 0, &out,
                                                 &param) != 0) {
            state.SkipWithError("reduction failed");
            return;
        }
        dnisimplereduce::FreeDib(out);
    }
}

void BM_PngquantSpeed3_Ui(benchmark::State& state)
{
    if (!have("pngquant")) {
        state.SkipWithError("pngquant is not installed");
        return;
    }
    const std::string command = "pngquant 256 --speed 3 --force --output '" + workDir() +
                                "/ui-pq.png' '" + uiPicture().png + "'";
    if (!timeChildRuns(state, command))
        return;
}
} // namespace

BENCHMARK(BM_Kelvora7Reducer_Ui)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PngquantSpeed3_Ui)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Kelvora7Reducer_Photo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImageMagick_Photo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Kelvora7Reducer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Pngquant)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
