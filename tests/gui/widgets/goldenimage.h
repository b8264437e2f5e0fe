#pragma once
// Compares a widget's picture with a reviewed golden PNG under tests/fixtures, exactly.
// With KV_UPDATE_GOLDEN=1 in the environment the picture is written there instead, to be
// looked at before it is checked in.

#include "support/testenv.h"

#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace kvtest {

// Empty when the picture matches; otherwise what differs.
inline std::string compareGolden(const QImage& picture, const std::string& name)
{
    const std::string path = fixture("widgets/golden/" + name);
    const QImage got = picture.convertToFormat(QImage::Format_ARGB32);
    if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1') {
        got.save(QString::fromStdString(path));
        return std::string();
    }
    const QImage want = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
    if (want.isNull())
        return "no golden picture " + path;
    if (want.size() != got.size())
        return "size differs from " + path;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs from " +
                       path;
        }
    }
    return std::string();
}

} // namespace kvtest
