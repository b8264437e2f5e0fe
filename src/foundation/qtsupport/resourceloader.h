#pragma once
// Reads a Qt resource (":xml/gui_common") or a file into bytes, an image or an icon.
// Decoding images needs Qt Gui, and an icon a running QGuiApplication.

#include <QByteArray>
#include <QString>

class QIcon;
class QImage;

// The image of bytes, its format read from the data. A PNG (every picture the program carries)
// goes straight to Qt's own decoder: guessing a format from the data loads and asks every
// image plug-in, one thread at a time across the process, which held the window's first
// icons back behind the icons decoded in the background.
QImage KvDecodeImage(const QByteArray& bytes);
// Whether bytes begin with the PNG signature, as Qt's PNG decoder tells its pictures.
bool KvIsPng(const QByteArray& bytes);
// The image of a file or resource decoded so; where it cannot be opened (a name whose suffix
// Qt adds), Qt's own look-up.
QImage KvReadImage(const QString& path);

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
