#include "gui/qtsupport/resourceicon.h"

#include "foundation/qtsupport/resourceloader.h"

#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>

#include <optional>

namespace {

// Decodes its picture when first drawn or measured: a window builds far more icons (hidden
// panels, menus, tool groups) than its first picture shows.
class DeferredPixmapEngine final : public QIconEngine {
public:
    explicit DeferredPixmapEngine(const QString& path) : m_path(path) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Buttons ask while they are laid out: the file's header answers without a decode (a
    // PNG's signature, as Qt's own decoder reads it, without asking every image plug-in).
    bool isNull() override
    {
        if (!m_icon && !m_readable) {
            QFile file(m_path);
            const bool png = file.open(QIODevice::ReadOnly) && KvIsPng(file.read(8));
            m_readable = png || QImageReader(m_path).canRead();
        }
        return m_icon ? m_icon->isNull() : !*m_readable;
    }
    QString key() const override { return QStringLiteral("KvDeferredPixmap"); }
    QIconEngine* clone() const override { return new DeferredPixmapEngine(*this); }

private:
    QIcon& icon()
    {
        if (!m_icon) {
            m_icon.emplace();
            m_icon->addPixmap(QPixmap::fromImage(KvReadImage(m_path)));
        }
        return *m_icon;
    }

    QString m_path;
    std::optional<QIcon> m_icon;
    std::optional<bool> m_readable;
};

} // namespace

QIcon KvResourceIcon(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return QIcon(path);
    return QIcon(new DeferredPixmapEngine(path));
}
