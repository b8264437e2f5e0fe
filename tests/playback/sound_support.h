#pragma once
// Helpers of the sound tests: WAVE files written byte by byte, the outside encoders, and a
// private PulseAudio server with a null sink.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {
enum class Container { Riff, Rf64, W64 };

struct WavSpec {
    Container container = Container::Riff;
    uint16_t formatTag = 1; // 1 PCM, 3 float
    uint16_t bits = 16;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    bool extensible = false;
    // A chunk of odd length before the data, which readers must pad past.
    bool oddChunk = false;
};

// A WAVE file of the samples, each given in -1 .. 1 and stored as the given WavSpec says.
QByteArray makeWav(const WavSpec& spec, const std::vector<double>& samples);
// A WAVE file around raw sample bytes.
QByteArray makeWavRaw(const WavSpec& spec, const QByteArray& sampleBytes);
// A 16-bit RIFF file of the samples as they are.
QByteArray makeWav16(int channels, int rate, const std::vector<int16_t>& samples);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs a program to its end; true when it exited with 0.
bool run(const QString& program, const QStringList& arguments);

// Samples of a 16-bit byte array.
std::vector<int16_t> samplesOf(const QByteArray& bytes);

// The private sound server, started on first use and stopped at the end of the program.
// Must run before anything in the process touches Qt Multimedia, which connects once.
// False when it could not be started.
bool ensureSoundServer();
// The server's pid, or 0.
long soundServerPid();
} // namespace soundtest
