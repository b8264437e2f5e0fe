#pragma once
// Reading what a render wrote: a movie's or animated picture's frames as ffmpeg decodes them,
// the frame count its header states, and the names a folder holds.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kvrender {

// The frames of a movie or animated picture, one PNG each in the scratch folder, which is
// emptied first.
inline std::vector<QImage> decodeFrames(const std::string& file, const std::string& scratch)
{
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", QString::fromStdString(file), "-vsync", "0",
                  QString::fromStdString(scratch + "/f%04d.png")});
    std::vector<QImage> frames;
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return frames;
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%04d.png", i);
        QImage image(QString::fromStdString(scratch + name));
        if (image.isNull())
            break;
        frames.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    return frames;
}

// The frame count a movie's header states, as ffprobe reads it; -1 when it cannot.
inline int headerFrameCount(const std::string& file)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=nb_frames",
                   "-of", "default=nw=1:nk=1", QString::fromStdString(file)});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int count = QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? count : -1;
}

// The names in the folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kvrender
