#pragma once
// Developer utilities kept for diagnosis; nothing in normal operation calls them.

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <string>

void __kv_log_debug(const std::string& text);
// "function_line", as Save_120.
std::string __func_line(const char* function, int line);
// The formatted text, " in " and the place; the place alone for an empty format.
std::string __format_func_line(const char* function, int line, std::string format, ...);
// Always true; code 2 logs the live data objects.
bool KvDebugEndo(int code);

namespace _test_sound {

// Noise to read: one buffer of 10000 pseudo-random bytes, served from its start on every read.
class NoiseWave : public QIODevice {
    Q_OBJECT
public:
    static constexpr qint64 kSize = 10000;
    NoiseWave();
    qint64 size() const override { return kSize; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + kSize; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::array<char, kSize> m_noise{};
};

// Plays noise on the default output device, or on the one of the id given.
void run();
void simple(const QByteArray& device);

} // namespace _test_sound
