// The mixer's pull, as the audio output makes it: BM_MixerRead fills 4 KiB and 16 KiB from 1,
// 4 and 16 looping streams, beside BM_Memcpy of the same bytes (a read with one stream can
// hardly be cheaper than a copy). Then decoding one minute of 44,100 Hz stereo sound into the
// output format, WAV, MP3 and Ogg Vorbis, beside the outside tools doing the same to a file:
// sox for WAV and Ogg, mpg123 -w for MP3 (their times include starting the process).
// Floors from the same run: BM_PlainMix adds the same looping sounds straight from their
// data (the mixer should stay within 1.2x of it), BM_ReadAndCopyMinuteWav reads the WAV file
// and copies its samples once (the WAV decode should stay within 1.5x of it).
#include "playback/sound/audiodecoders.h"
#include "playback/sound/audiomixierstream.h"

#include "benchdir.h"

#include <benchmark/benchmark.h>

#include <QAudioFormat>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
void put32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A 16-bit stereo WAV at 44,100 Hz of a tone with some noise, seconds long.
QByteArray toneWav(int seconds)
{
    QByteArray data;
    data.resize(qsizetype(seconds) * 44100 * 4);
    auto* s = reinterpret_cast<int16_t*>(data.data());
    uint32_t noise = 1;
    for (qsizetype i = 0; i < data.size() / 2; ++i) {
        noise = noise * 1664525u + 1013904223u;
        s[i] = int16_t(int((i / 2) % 100) * 200 - 10000 + int(noise >> 24) - 128);
    }
    QByteArray out = "RIFF";
    put32(out, uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put32(out, 1 | (2 << 16));
    put32(out, 44100);
    put32(out, 44100 * 4);
    put32(out, 4 | (16 << 16));
    out += "data";
    put32(out, uint32_t(data.size()));
    return out + data;
}

struct Files {
    QTemporaryDir dir{QString::fromStdString(kvbench::ownFolder("sound") + "/run-XXXXXX")};
    QString wav;
    QString mp3;
    QString ogg;
    bool ok = false;
    Files()
    {
        wav = dir.filePath("minute.wav");
        mp3 = dir.filePath("minute.mp3");
        ogg = dir.filePath("minute.ogg");
        QFile f(wav);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(toneWav(60));
        f.close();
        ok = std::system(QString("lame --quiet -b 128 '%1' '%2'").arg(wav, mp3).toUtf8().constData()) == 0 &&
             std::system(QString("oggenc -Q -o '%1' '%2'").arg(ogg, wav).toUtf8().constData()) == 0;
    }
};

Files& files()
{
    static Files f;
    return f;
}

void BM_Memcpy(benchmark::State& state)
{
    const auto bytes = size_t(state.range(0));
    std::vector<char> src(bytes, 1);
    std::vector<char> dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(4096)->Arg(16384);

void BM_MixerRead(benchmark::State& state)
{
    const qint64 bytes = state.range(0);
    const int streams = int(state.range(1));
    QTemporaryDir dir(QString::fromStdString(kvbench::ownFolder("sound") + "/run-XXXXXX"));
    KvAudioMixierStream mixer(KvAudioStandardFormat(), 0);
    for (int i = 0; i < streams; ++i) {
        // Files of their own, so that every stream decodes and holds its data.
        const QString path = dir.filePath(QString("s%1.wav").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the sounds");
            return;
        }
        f.write(toneWav(2));
        f.close();
        KvAudioStream* s = mixer.openAudioStream(path);
        s->setLoopCount(-1);
        s->setRemainingLoops(-1);
        s->play();
    }
    std::vector<char> out(static_cast<size_t>(bytes));
    for (auto _ : state) {
        mixer.read(out.data(), bytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_MixerRead)->ArgsProduct({{4096, 16384}, {1, 4, 16}});

// The mixer's floor: the same looping sounds added straight from their data, saturating.
void BM_PlainMix(benchmark::State& state)
{
    const qint64 bytes = state.range(0);
    const int streams = int(state.range(1));
    const QByteArray tone = toneWav(2).mid(44);
    std::vector<QByteArray> sounds(size_t(streams), tone);
    for (QByteArray& s : sounds)
        s.detach();
    std::vector<qint64> pos(size_t(streams), 0);
    std::vector<char> out(static_cast<size_t>(bytes));
    for (auto _ : state) {
        std::memset(out.data(), 0, size_t(bytes));
        for (size_t k = 0; k < sounds.size(); ++k) {
            for (qint64 got = 0; got < bytes;) {
                const qint64 n = std::min(bytes - got, sounds[k].size() - pos[k]);
                KvMixSaturatingS16(reinterpret_cast<int16_t*>(out.data() + got),
                                   reinterpret_cast<const int16_t*>(sounds[k].constData() + pos[k]),
                                   n / 2);
                got += n;
                pos[k] = (pos[k] + n) % sounds[k].size();
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_PlainMix)->ArgsProduct({{4096, 16384}, {1, 4, 16}});

void decodeOnce(benchmark::State& state, const QString& path)
{
    if (!files().ok) {
        state.SkipWithError("lame or oggenc failed");
        return;
    }
    for (auto _ : state) {
        QByteArray data;
        std::unique_ptr<KvAudioStream> s(KvCreateAudioDecoderStream(path, KvAudioStandardFormat()));
        s->setupData(&data);
        s->loadFromDevice(true);
        s->close();
        benchmark::DoNotOptimize(data.data());
        if (data.size() < 60 * 44100 * 4 - 4096)
            state.SkipWithError("short decode");
    }
}

void runTool(benchmark::State& state, const QString& text)
{
    const QByteArray command = text.toUtf8();
    if (!files().ok) {
        state.SkipWithError("lame or oggenc failed");
        return;
    }
    for (auto _ : state)
        if (std::system(command.constData()) != 0)
            state.SkipWithError(command.constData());
}

void BM_DecodeMinuteWav(benchmark::State& state) { decodeOnce(state, files().wav); }
// The WAV decode's floor: the file read whole and its samples copied into the same kind of
// buffer the decoder fills.
void BM_ReadAndCopyMinuteWav(benchmark::State& state)
{
    const QByteArray path = files().wav.toUtf8();
    for (auto _ : state) {
        FILE* f = std::fopen(path.constData(), "rb");
        if (!f) {
            state.SkipWithError("cannot read the sound");
            return;
        }
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        char* bytes = static_cast<char*>(std::malloc(size_t(size)));
        const size_t got = std::fread(bytes, 1, size_t(size), f);
        std::fclose(f);
        QByteArray data;
        data.append(bytes + 44, qsizetype(got) - 44);
        std::free(bytes);
        benchmark::DoNotOptimize(data.data());
    }
}
void BM_DecodeMinuteMp3(benchmark::State& state) { decodeOnce(state, files().mp3); }
void BM_DecodeMinuteOgg(benchmark::State& state) { decodeOnce(state, files().ogg); }
void BM_SoxMinuteWav(benchmark::State& state)
{
    runTool(state, QString("sox '%1' -t raw -r 44100 -c 2 -b 16 -e signed '%2'")
                       .arg(files().wav, files().dir.filePath("out.raw")));
}
void BM_Mpg123MinuteMp3(benchmark::State& state)
{
    runTool(state, QString("mpg123 -q -w '%1' '%2'").arg(files().dir.filePath("out.wav"), files().mp3));
}
void BM_SoxMinuteOgg(benchmark::State& state)
{
    runTool(state, QString("sox '%1' -t raw -r 44100 -c 2 -b 16 -e signed '%2'")
                       .arg(files().ogg, files().dir.filePath("out.raw")));
}
BENCHMARK(BM_DecodeMinuteWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndCopyMinuteWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoxMinuteWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMinuteMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpg123MinuteMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMinuteOgg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoxMinuteOgg)->Unit(benchmark::kMillisecond);
} // namespace
