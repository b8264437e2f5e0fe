/*
 * Builds WAVE files in memory from a WavSpec, moves bytes to and from disk, runs outside programs,
 * and keeps one PulseAudio child process for the test program. makeWav turns numbers into sample
 * bytes and makeWav16 takes them ready made; both end in makeWavRaw, which lays out the container
 * around the body from fmtBody. The server half shares g_server and g_tried: ensureSoundServer
 * forks and polls, and a googletest environment stops the child after the last test.
 */
#include "sound_support.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace soundtest {
namespace {
// Appends low byte first whatever the host's order, so 0x1234 becomes 34 12. The wider writers
// build on this one and keep that order.
void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, uint32_t v)
{
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
}
void put64(QByteArray& b, uint64_t v)
{
    put32(b, uint32_t(v));
    put32(b, uint32_t(v >> 32));
}

const uint8_t kW64Riff[16] = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                              0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
const uint8_t kW64Wave[16] = {0x77, 0x61, 0x76, 0x65, 0xF3, 0xAC, 0xD3, 0x11,
                              0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const uint8_t kW64Fmt[16] = {0x66, 0x6D, 0x74, 0x20, 0xF3, 0xAC, 0xD3, 0x11,
                             0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const uint8_t kW64Data[16] = {0x64, 0x61, 0x74, 0x61, 0xF3, 0xAC, 0xD3, 0x11,
                              0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

// Copies exactly 16 bytes with no terminator, so g must point at a full 16-byte id.
QByteArray guid(const uint8_t* g) { return QByteArray(reinterpret_cast<const char*>(g), 16); }

// Gives 16 bytes for a plain spec and 40 for an extensible one. Nothing is checked: zero channels,
// a zero rate or an odd format tag go in as given, which the refusal tests rely on.
QByteArray fmtBody(const WavSpec& s)
{
    QByteArray f;
    // Bits are rounded up to whole bytes, so 24 gives 3. Stereo 16-bit at 44100 then has a block
    // of 4 bytes and a byte rate of 176400.
    const uint16_t bytes = uint16_t((s.bits + 7) / 8);
    put16(f, s.extensible ? 0xFFFE : s.formatTag);
    put16(f, s.channels);
    put32(f, s.rate);
    put32(f, s.rate * s.channels * bytes);
    put16(f, uint16_t(s.channels * bytes));
    put16(f, s.bits);
    if (s.extensible) {
        // Counts the bytes after this field: 2 for the valid bits, 4 for the mask, and 16 for the
        // subformat made of formatTag and the 14-byte tail.
        put16(f, 22);
        put16(f, s.bits);
        put32(f, 3);
        put16(f, s.formatTag);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.append(reinterpret_cast<const char*>(tail), 14);
    }
    return f;
}
} // namespace

QByteArray makeWavRaw(const WavSpec& s, const QByteArray& data)
{
    const QByteArray fmt = fmtBody(s);
    QByteArray out;
    if (s.container == Container::W64) {
        out += guid(kW64Riff);
        put64(out, 0); // patched below
        out += guid(kW64Wave);
        out += guid(kW64Fmt);
        // A W64 chunk size includes its own header of 16 id bytes and 8 size bytes, unlike RIFF,
        // so a 16-byte fmt body is recorded as 40.
        put64(out, 24 + fmt.size());
        out += fmt;
        // W64 chunks start on multiples of 8. The padding is not part of the chunk size written
        // before it.
        while (out.size() % 8)
            out.append('\0');
        out += guid(kW64Data);
        put64(out, 24 + data.size());
        out += data;
        while (out.size() % 8)
            out.append('\0');
        QByteArray size;
        put64(size, uint64_t(out.size()));
        // The file size sits right after the first 16-byte id and counts the whole file, final
        // padding included, so it can be filled in only now.
        out.replace(16, 8, size);
        return out;
    }
    const bool rf64 = s.container == Container::Rf64;
    out += rf64 ? "RF64" : "RIFF";
    // RF64 marks its 32-bit sizes with all ones and keeps the real ones in ds64, which must
    // therefore come before the data.
    put32(out, rf64 ? 0xFFFFFFFFu : uint32_t(4 + 8 + fmt.size() + 8 + data.size()));
    out += "WAVE";
    if (rf64) {
        out += "ds64";
        // Three 64-bit fields and one 32-bit field: 8 + 8 + 8 + 4. The data size is the second
        // field, 16 bytes past the start of the "ds64" tag.
        put32(out, 28);
        put64(out, 4 + 36 + 8 + fmt.size() + 8 + data.size());
        put64(out, uint64_t(data.size()));
        put64(out, 0);
        put32(out, 0);
    }
    out += "fmt ";
    put32(out, uint32_t(fmt.size()));
    out += fmt;
    // A chunk the reader must step over.
    out += "LIST";
    // The same four bytes follow either way. With size 3 the last zero is padding outside the
    // chunk; with size 4 it belongs to it. A reader that skips 3 bytes without the pad lands one
    // byte before "data".
    put32(out, s.oddChunk ? 3 : 4);
    out += "abc";
    out.append('\0');
    out += "data";
    put32(out, rf64 ? 0xFFFFFFFFu : uint32_t(data.size()));
    out += data;
    return out;
}

QByteArray makeWav(const WavSpec& s, const std::vector<double>& samples)
{
    QByteArray data;
    for (double v : samples) {
        if (s.formatTag == 3 && s.bits == 32) {
            float f = float(v);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            put32(data, u);
        } else if (s.formatTag == 3) {
            uint64_t u;
            std::memcpy(&u, &v, 8);
            put64(data, u);
        } else if (s.bits == 8) {
            // 8-bit WAVE samples are unsigned around 128: 0.5 gives 63.5, rounded to 64 and stored
            // as 192, while -1 is stored as 1.
            data.append(char(uint8_t(std::lrint(v * 127.0) + 128)));
        } else if (s.bits == 16) {
            // lrint rounds halves to even by default, so 0.5 * 32767 = 16383.5 becomes 16384.
            // Values outside -1 .. 1 are not clamped.
            put16(data, uint16_t(int16_t(std::lrint(v * 32767.0))));
        } else if (s.bits == 24) {
            const int32_t x = int32_t(std::lrint(v * 8388607.0));
            data.append(char(x & 0xFF));
            data.append(char((x >> 8) & 0xFF));
            data.append(char((x >> 16) & 0xFF));
        } else {
            put32(data, uint32_t(int32_t(std::llrint(v * 2147483647.0))));
        }
    }
    return makeWavRaw(s, data);
}

// Copies the samples' memory as it is, so it counts on a little-endian host. The sample count
// should be a multiple of channels.
QByteArray makeWav16(int channels, int rate, const std::vector<int16_t>& samples)
{
    WavSpec s;
    s.channels = uint16_t(channels);
    s.rate = uint32_t(rate);
    return makeWavRaw(s, QByteArray(reinterpret_cast<const char*>(samples.data()),
                                    qsizetype(samples.size() * 2)));
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
// failure itself.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    // Also false when the program could not be started. After the two minutes run out, QProcess
    // kills the child as p is destroyed.
    if (!p.waitForFinished(120000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::vector<int16_t> samplesOf(const QByteArray& bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> out(size_t(bytes.size() / 2));
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

namespace {
// Zero means there is no child to signal or reap.
pid_t g_server = 0;
// Remembers the attempt, not its success, so a failed start is not repeated by each later test.
bool g_tried = false;

void stopServer()
{
    // Waits for the child to exit, so no zombie stays behind. Clearing the pid makes a second call
    // do nothing.
    if (g_server > 0) {
        ::kill(g_server, SIGTERM);
        int status = 0;
        ::waitpid(g_server, &status, 0);
        g_server = 0;
    }
}

struct ServerEnvironment : ::testing::Environment {
    void TearDown() override { stopServer(); }
};
// Registered during static initialization, ahead of RUN_ALL_TESTS. googletest owns the object and
// deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);
} // namespace

bool ensureSoundServer()
{
    if (g_tried)
        return g_server > 0;
    g_tried = true;
    // The sandbox's runtime folder is this process's own, so the server is private to it.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString socket = runtime + "/pulse/native";
    const pid_t child = ::fork();
    // In the child, execlp returns only on failure; _exit then ends it without running the exit
    // handlers copied from the test program.
    if (child == 0) {
        // The server goes with the test program, even when it crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                 "--load=module-native-protocol-unix",
                 "--load=module-null-sink sink_name=test_null", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0)
        return false;
    g_server = child;
    // Up to 200 rounds with 25 ms of sleep, at least 5 seconds in all. The cheap socket check
    // comes first so that pactl is not started before there is something to connect to.
    for (int i = 0; i < 200; ++i) {
        // Up once it answers, with the null sink loaded.
        if (QFileInfo::exists(socket) && run("pactl", {"list", "short", "sinks"}))
            return true;
        int status = 0;
        // Catches a server that has exited early, such as status 127 when pulseaudio is not
        // installed, without waiting out the loop.
        if (::waitpid(child, &status, WNOHANG) == child) {
            // waitpid has already reaped the child, so its pid may be reused and must not be
            // signalled later.
            g_server = 0;
            return false;
        }
        QThread::msleep(25);
    }
    stopServer();
    return false;
}

long soundServerPid() { return long(g_server); }
} // namespace soundtest
