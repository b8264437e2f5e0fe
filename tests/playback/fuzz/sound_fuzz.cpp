// Feeds arbitrary bytes to every sound decoder of our own: the WAV and MP3 readers straight
// from memory, then the WAV, MP3 and Ogg decoder streams from a file, as the mixer runs
// them, conversion to the output format included.
#include "playback/sound/audiodecoders.h"
#include "playback/sound/mp3reader.h"
#include "playback/sound/wavreader.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
struct Files {
    std::string input;
    std::string names[3];
    Files()
    {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvsoundfuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        input = tmpl + "/input";
        const char* exts[3] = {"wav", "mp3", "ogg"};
        for (int i = 0; i < 3; ++i) {
            names[i] = tmpl + "/sound." + exts[i];
            if (::symlink(input.c_str(), names[i].c_str()) != 0)
                std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Files files;
    KvPcmInfo info;
    std::free(KvWavReadPcmFramesS16(data, size, &info));
    std::free(KvMp3ReadPcmFramesS16(data, size, &info, KvMp3Options{size % 2 == 0}));

    FILE* f = std::fopen(files.input.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (const std::string& name : files.names) {
        QByteArray decoded;
        std::unique_ptr<KvAudioStream> stream(
            KvCreateAudioDecoderStream(QString::fromStdString(name), KvAudioStandardFormat()));
        stream->setupData(&decoded);
        stream->loadFromDevice(size % 3 != 0);
        stream->close();
    }
    return 0;
}
