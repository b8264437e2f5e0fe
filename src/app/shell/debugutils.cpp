/*
 * Builds diagnostic text that names its place in the code, and tests sound by playing noise. For
 * the sound test, run passes the default output's id to simple, which opens a sink and lets it
 * pull bytes from a NoiseWave. Without a Qt audio backend, nothing plays.
 */
#include "app/shell/debugutils.h"

#include "foundation/log/log.h"
#include "model/object/atom.h"
#include "playback/sound/qtaudio.h"

#include <QAudioFormat>
#include <QDebug>

#include <cassert>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

void __kv_log_debug(const std::string& text) { KvLog(DBG, text); }

std::string __func_line(const char* function, int line)
{
    return std::string(function ? function : "") + "_" + std::to_string(line);
}

std::string __format_func_line(const char* function, int line, std::string format, ...)
{
    if (format.empty())
        return __func_line(function, line);
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
    // the writing pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    // A negative size, which reports a formatting error, leaves the text empty, and only " in "
    // and the place are returned.
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // The extra byte is for the terminating null: "%d" with 42 measures 2 and writes 3 bytes.
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format.c_str(), args);
    va_end(args);
    return text + " in " + __func_line(function, line);
}

bool KvDebugEndo(int code)
{
    if (code == 2)
        KvAtom::dumpAliveObjects();
    return true;
}

namespace _test_sound {

NoiseWave::NoiseWave()
{
    for (char& c : m_noise)
        c = static_cast<char>(std::rand());
}

qint64 NoiseWave::readData(char* data, qint64 maxSize)
{
    qDebug() << "Requesting " << maxSize << " bytes.";
    // A request for 4096 bytes gets 4096, one for 20000 gets 10000, so the copy stays inside
    // m_noise.
    const qint64 given = std::min(maxSize, kSize);
    qDebug() << "Giving back " << given;
    std::memcpy(data, m_noise.data(), static_cast<size_t>(given));
    return given;
}

void simple(const QByteArray& device)
{
    IKvQtAudio* qt = KvQtAudio();
    if (!qt)
        return;
    QAudioFormat format;
    format.setSampleRate(11025);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    // Both live as long as the program: the sink keeps pulling.
    IKvAudioOutput* sink = qt->openOutput(device, format).release();
    auto* noise = new NoiseWave;
    // Opened outside the assert, because NDEBUG removes the asserted expression.
    const bool opened = noise->open(QIODevice::ReadOnly);
    assert(opened);
    (void)opened;
    sink->start(noise);
    qDebug() << "Audio state is now  " << qPrintable(sink->stateText());
    qDebug() << "Audio error code is " << qPrintable(sink->errorText());
}

void run()
{
    QByteArray device;
    if (IKvQtAudio* qt = KvQtAudio())
        qt->defaultOutput(&device, nullptr);
    simple(device);
}

} // namespace _test_sound
