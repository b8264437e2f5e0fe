// The animated GIF and APNG encoders beside ffmpeg on the same 30 frames: ffmpeg writes the
// GIF through palettegen + paletteuse and the APNG through its apng muxer, both reading the
// frames from a raw file made outside the timing. Every output is decoded back with ffmpeg
// and its mean PSNR against the source frames reported beside its size. Wall-clock times;
// ffmpeg's work is in its own process. The bounds: GIF bytes <= 1.2x ffmpeg's at equal PSNR
// (ffmpeg also runs with smaller palettes, and its size at our PSNR is read between the two
// runs either side of it), each encoder's time <= 1.5x ffmpeg's. The GIF is timed as plain saves a frame and as
// the renderer writes it, and the first frame's PSNR (its palette alone, nothing kept from
// a frame before) is printed beside the mean. A missing ffmpeg skips the references.
#include "imaging/encoder/apng.h"
#include "imaging/encoder/gifenc.h"

#include "apngworkers.h"
#include "benchdir.h"
#include "gifworkers.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 320, kHeight = 240, kFrames = 30, kFps = 25;

const std::string& workDir()
{
    static const kvbench::RunFolder dir("gifapng");
    return dir.path;
}

double cover(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

void mix(uint8_t* p, double r, double g, double b, double a)
{
    p[2] = uint8_t(p[2] * (1 - a) + r * a + 0.5);
    p[1] = uint8_t(p[1] * (1 - a) + g * a + 0.5);
    p[0] = uint8_t(p[0] * (1 - a) + b * a + 0.5);
}

// A rendered animation frame: a still shaded backdrop with a textured floor, a shaded
// antialiased figure walking across, and a swinging gradient bar; order 0 (BGRA).
std::vector<uint8_t> render(int t)
{
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    const double cx = 50 + 7 * t, cy = 140 - 8 * std::sin(t * 0.6);
    const double angle = 0.6 * std::sin(t * 0.2), c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &px[(size_t(y) * kWidth + x) * 4];
            const double u = double(x) / kWidth, v = double(y) / kHeight;
            p[2] = uint8_t(80 + 110 * v + 30 * u);
            p[1] = uint8_t(130 + 60 * v - 20 * u);
            p[0] = uint8_t(230 - 60 * v - 10 * u);
            p[3] = 255;
            if (y > 190) {
                const int grain = (x * 7919 + y * 104729) % 29;
                mix(p, 70 + grain + (y - 190), 100 + grain / 2, 50 + x % 13, 1.0);
            }
            const double r = std::hypot(x - cx, y - cy), shade = std::clamp(1.1 - r / 40, 0.3, 1.0);
            mix(p, 235 * shade, 160 * shade, 70 * shade, cover(r - 26));
            const double rh = std::hypot(x - cx - 5, y - cy + 34), hs = std::clamp(1.2 - rh / 22, 0.5, 1.0);
            mix(p, 250 * hs, 210 * hs, 180 * hs, cover(rh - 14));
            const double ux = (x - 250) * c + (y - 40) * s, uy = -(x - 250) * s + (y - 40) * c;
            mix(p, 200 + ux, 50 + uy * 4, 100 - ux, cover(std::max(std::fabs(ux) - 35, std::fabs(uy) - 5)));
        }
    return px;
}

struct Frames {
    std::vector<std::vector<uint8_t>> bgra;
    std::string raw; // all frames, BGRA, for ffmpeg
};

const Frames& frames()
{
    static const Frames f = [] {
        Frames fr;
        fr.raw = workDir() + "/frames.bgra";
        std::ofstream out(fr.raw, std::ios::binary);
        for (int t = 0; t < kFrames; ++t) {
            fr.bgra.push_back(render(t));
            out.write(reinterpret_cast<const char*>(fr.bgra.back().data()), std::streamsize(fr.bgra.back().size()));
        }
        return fr;
    }();
    return f;
}

bool haveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string readAll(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Mean PSNR over the colour channels of every decoded frame, and the first frame's; 0 when
// the frame count differs.
double meanPsnr(const std::string& path, double* first)
{
    const std::string rgb = readAll("ffmpeg -loglevel error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -");
    const size_t frameBytes = size_t(kWidth) * kHeight * 3;
    if (rgb.size() != frameBytes * kFrames)
        return 0;
    double total = 0;
    for (int f = 0; f < kFrames; ++f) {
        const auto& src = frames().bgra[size_t(f)];
        double se = 0;
        for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
            for (int k = 0; k < 3; ++k) {
                const double d = double(src[i * 4 + size_t(2 - k)]) - double(uint8_t(rgb[f * frameBytes + i * 3 + size_t(k)]));
                se += d * d;
            }
        const double mse = se / double(frameBytes);
        const double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
        if (f == 0)
            *first = psnr;
        total += psnr;
    }
    return total / kFrames;
}

// Median seconds of each benchmark, to print the ratios at the end.
std::map<std::string, double>& seconds()
{
    static std::map<std::string, double> s;
    return s;
}
std::map<std::string, double>& bytes()
{
    static std::map<std::string, double> b;
    return b;
}
std::map<std::string, double>& psnrs()
{
    static std::map<std::string, double> p;
    return p;
}
std::map<std::string, double>& firstPsnrs()
{
    static std::map<std::string, double> p;
    return p;
}

template <class Body>
void timed(benchmark::State& state, const std::string& name, const std::string& out, Body body)
{
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!body()) {
            state.SkipWithError("the encoder failed");
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        runs.push_back(s);
    }
    std::sort(runs.begin(), runs.end());
    seconds()[name] = runs[runs.size() / 2];
    bytes()[name] = double(std::filesystem::file_size(out));
    psnrs()[name] = haveFfmpeg() ? meanPsnr(out, &firstPsnrs()[name]) : 0;
    state.counters["bytes"] = bytes()[name];
    state.counters["PSNR_dB"] = psnrs()[name];
}

// Palette sizes ffmpeg's palettegen is also run with: the size of its file where its PSNR
// meets ours is read off the line between the two runs whose PSNRs lie either side.
constexpr int kFfmpegColours[] = {256, 240, 224, 208, 192, 160, 128};

std::string ffColoursName(int colours) { return "ffgif" + std::to_string(colours); }

// Our GIF's bytes over ffmpeg's at our PSNR, with the palette sizes the figure lies between.
std::string atEqualPsnr()
{
    const double ours = psnrs()["gif"];
    char text[200];
    for (size_t i = 0; i + 1 < std::size(kFfmpegColours); ++i) {
        const std::string hi = ffColoursName(kFfmpegColours[i]), lo = ffColoursName(kFfmpegColours[i + 1]);
        if (!psnrs().count(hi) || !psnrs().count(lo))
            break;
        const double pHi = psnrs()[hi], pLo = psnrs()[lo];
        if (i == 0 && ours >= pHi) {
            std::snprintf(text, sizeof text, "%.2fx ffmpeg (bound 1.20x), our PSNR at or above its default's",
                          bytes()["gif"] / bytes()[hi]);
            return text;
        }
        if (ours <= pHi && ours >= pLo && pHi > pLo) {
            const double t = (pHi - ours) / (pHi - pLo);
            const double theirs = bytes()[hi] + t * (bytes()[lo] - bytes()[hi]);
            std::snprintf(text, sizeof text,
                          "%.2fx ffmpeg's %.0f bytes at %.2f dB (bound 1.20x), read between its palettes of %d "
                          "(%.0f bytes, %.2f dB) and %d colours (%.0f bytes, %.2f dB)",
                          bytes()["gif"] / theirs, theirs, ours, kFfmpegColours[i], bytes()[hi], pHi,
                          kFfmpegColours[i + 1], bytes()[lo], pLo);
            return text;
        }
    }
    return "not found: our PSNR lies outside ffmpeg's runs";
}

void report()
{
    auto ratio = [](std::map<std::string, double>& m, const char* a, const char* b) {
        return m.count(a) && m.count(b) && m[b] > 0 ? m[a] / m[b] : 0.0;
    };
    std::printf("GIF  size  %.2fx ffmpeg (bound 1.20x), PSNR %.2f dB beside %.2f dB; first frame %.2f dB beside %.2f dB\n",
                ratio(bytes(), "gif", "ffgif"), psnrs()["gif"], psnrs()["ffgif"], firstPsnrs()["gif"],
                firstPsnrs()["ffgif"]);
    std::printf("GIF  size at equal PSNR: %s\n", atEqualPsnr().c_str());
    std::printf("GIF  time  %.2fx ffmpeg (bound 1.50x)\n", ratio(seconds(), "gif", "ffgif"));
    std::printf("GIF as the renderer writes it (frames reduced on %d workers): time %.2fx ffmpeg (bound 1.50x), "
                "size %.2fx, PSNR %.2f dB\n",
                std::max(1, QThread::idealThreadCount()), ratio(seconds(), "gifreduced", "ffgif"),
                ratio(bytes(), "gifreduced", "ffgif"), psnrs()["gifreduced"]);
    std::printf("APNG time  %.2fx ffmpeg (bound 1.50x), size %.2fx, PSNR %.2f dB beside %.2f dB\n",
                ratio(seconds(), "apng", "ffapng"), ratio(bytes(), "apng", "ffapng"), psnrs()["apng"],
                psnrs()["ffapng"]);
    std::ifstream plain(workDir() + "/ours.png", std::ios::binary), workers(workDir() + "/workers.png", std::ios::binary);
    const bool same = std::equal(std::istreambuf_iterator<char>(plain), std::istreambuf_iterator<char>(),
                                 std::istreambuf_iterator<char>(workers), std::istreambuf_iterator<char>());
    std::printf("APNG as the renderer writes it (frames compressed on %d workers): time %.2fx ffmpeg (bound 1.50x), "
                "%s bytes as one save a frame\n",
                std::max(1, QThread::idealThreadCount()), ratio(seconds(), "apngworkers", "ffapng"),
                same ? "the same" : "NOT the same");
}

// Each frame saved in turn, or (the renderer's road) reduced to its palette on a pool of
// workers, one a processor, and added to the file in order as the render pass does.
void gifOfOurs(benchmark::State& state, const char* name, bool workers)
{
    const auto& f = frames();
    const std::string out = workDir() + "/" + name + ".gif";
    timed(state, name, out, [&] {
        const kvimglib::DNI_WRITE_GIFA_OPTION opt{kWidth, kHeight, 0, 0, nullptr};
        if (kvimglib::encode_gifa_open(out.c_str(), &opt) != 0)
            return false;
        const kvimglib::DNI_WRITE_GIFA_FRAME_OPTION frame{-1, 100 / kFps, 0, nullptr};
        bool saved = true;
        if (!workers) {
            for (const auto& px : f.bgra)
                saved = saved && kvimglib::encode_gifa_save(px.data(), kWidth, kHeight, kWidth * 4, 0, &frame) == 0;
        } else {
            saved = kvbenchAddGifFramesOnWorkers(f.bgra, [](const std::vector<uint8_t>& px) { return px.data(); },
                                                 kWidth, kHeight, frame);
        }
        return kvimglib::encode_gifa_close() == 0 && saved;
    });
}

void BM_GifKelvora7(benchmark::State& state) { gifOfOurs(state, "gif", false); }
void BM_GifKelvora7Reduced(benchmark::State& state) { gifOfOurs(state, "gifreduced", true); }

// Each frame saved in turn, or (the renderer's road) compressed on a pool of workers, one a
// processor, and added to the file in order.
void apngOfOurs(benchmark::State& state, const char* name, const std::string& out, bool workers)
{
    const auto& f = frames();
    timed(state, name, out, [&] {
        const kvimglib::DNI_WRITE_APNG_OPTION opt{kFrames, 0, 1, 0};
        if (kvimglib::encode_apng_open(out.c_str(), &opt) != 0)
            return false;
        const kvimglib::DNI_WRITE_APNG_FRAME_OPTION frame{100 / kFps};
        bool saved = true;
        if (!workers) {
            for (const auto& px : f.bgra)
                saved = saved && kvimglib::encode_apng_save(px.data(), kWidth, kHeight, kWidth * 4, 0, &frame) == 0;
        } else {
            saved = kvbenchAddApngFramesOnWorkers(
                f.bgra, [](const std::vector<uint8_t>& px) { return px.data(); }, kWidth, kHeight, frame);
        }
        return kvimglib::encode_apng_close() == 0 && saved;
    });
}

void BM_ApngKelvora7(benchmark::State& state) { apngOfOurs(state, "apng", workDir() + "/ours.png", false); }
void BM_ApngKelvora7OnWorkers(benchmark::State& state)
{
    apngOfOurs(state, "apngworkers", workDir() + "/workers.png", true);
}

void ffmpeg(benchmark::State& state, const char* name, const std::string& out, const std::string& tail)
{
    if (!haveFfmpeg())
        return state.SkipWithError("ffmpeg is not installed");
    const std::string command = "ffmpeg -loglevel error -y -f rawvideo -pixel_format bgra -video_size " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -framerate " +
                                std::to_string(kFps) + " -i '" + frames().raw + "' " + tail + " '" + out + "'";
    timed(state, name, out, [&] { return std::system(command.c_str()) == 0; });
}

void BM_GifFfmpeg(benchmark::State& state)
{
    ffmpeg(state, "ffgif", workDir() + "/ffmpeg.gif", "-vf 'split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0");
}

// ffmpeg with fewer palette colours, for its size at our PSNR (the sizes do not vary, so once).
void BM_GifFfmpegColours(benchmark::State& state)
{
    const int colours = int(state.range(0));
    ffmpeg(state, ffColoursName(colours).c_str(), workDir() + "/" + ffColoursName(colours) + ".gif",
           "-vf 'split[a][b];[a]palettegen=max_colors=" + std::to_string(colours) + "[p];[b][p]paletteuse' -loop 0");
}

void BM_ApngFfmpeg(benchmark::State& state)
{
    ffmpeg(state, "ffapng", workDir() + "/ffmpeg.png", "-f apng -plays 0 -pix_fmt rgb24");
}

void BM_Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    report();
}
} // namespace

BENCHMARK(BM_GifKelvora7)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_GifKelvora7Reduced)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_GifFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_GifFfmpegColours)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime()
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int colours : kFfmpegColours)
            b->Arg(colours);
    });
BENCHMARK(BM_ApngKelvora7)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ApngKelvora7OnWorkers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ApngFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Report)->Iterations(1);
