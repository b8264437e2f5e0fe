#pragma once
// Reads a Qt resource (":xml/gui_common") or a file into bytes, an image or an icon.
// Decoding images needs Qt Gui, and an icon a running QGuiApplication.

#include <QByteArray>
#include <QString>

class QIcon;
class QImage;

namespace dnlib {

class KvResourceLoader {
public:
    static const KvResourceLoader& getInstance();

    // The whole content; a null array when the path cannot be opened, an empty one for an
    // empty file, one above 2 GiB or a short read.
    QByteArray read(const QString& path) const;
    // A new image of the bytes of read (format guessed from the data), owned by the
    // caller; a null image when they do not decode.
    QImage* readImage(const QString& path) const;
    // A new icon of that image, owned by the caller; without pixmap when it did not decode.
    QIcon* readIcon(const QString& path) const;
};

} // namespace dnlib
