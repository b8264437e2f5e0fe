/*
 * Renders a string in a given font into white pixels with an alpha shape and keeps them in an
 * OpenGL texture. The setters only raise m_changed; update() then chooses the system-font path or
 * the character-map path. Both paths work out the image size, call prepareImage_() to clamp it and
 * clear the pixels, paint, and finish with upload_(). The pixel image, its GL wrapper and the
 * texture belong to one texture size and are replaced together when that size changes.
 */
#include "playback/text/fonttexture.h"

#include "foundation/math/kvmath.h"
#include "playback/opengl/opengltexture.h"
#include "playback/text/textraster.h"

#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTransform>

#include <algorithm>

namespace {
int clampSide(int side) { return std::clamp(side, KvFontTexture::kMinSide, KvFontTexture::kMaxSide); }

// The width of one line as the layout measures it.
qreal lineWidth(const QString& line, const QFont& font)
{
    QStaticText text(line);
    // Plain text keeps Qt from reading markup in the string, so "<b>" is measured as three
    // characters.
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    return text.size().width();
}

// A break goes before the first unit that makes its line wider than the limit.
QString breakLines(const QString& text, const QFont& font, int limit)
{
    QString out;
    QString line;
    for (const QChar c : text) {
        if (c == u'\n') {
            line.clear();
            out += c;
            continue;
        }
        // The unit is measured as part of the line before it is accepted. With units 12 wide and a
        // limit of 30, "abc" reaches 36 at c, giving "ab", a break, and a new line that already
        // holds c.
        line += c;
        if (lineWidth(line, font) > limit) {
            line = c;
            out += u'\n';
        }
        out += c;
    }
    return out;
}

// White, with the alpha cut to 16 levels.
void whiten(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            p[0] = p[1] = p[2] = 255;
            // The high four bits are repeated in the low four, so 0x9c becomes 0x99 while 0 and
            // 255 stay exact.
            p[3] = static_cast<uchar>((p[3] & 0xf0) | (p[3] >> 4));
        }
    }
}
} // namespace

KvFontTexture::KvFontTexture() = default;

KvFontTexture::~KvFontTexture()
{
    m_pixels.reset();
    m_glImage.reset();
    // m_texture is a plain pointer to a texture made by the manager, so it has to be given back
    // there.
    if (m_texture)
        KvOpenGLTextureManager::instance()->deleteTexture(m_texture);
    m_texture = nullptr;
}

void KvFontTexture::setText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        m_changed = true;
    }
}

void KvFontTexture::setFontDesc(const KvFontDesc& desc)
{
    if (desc != m_desc) {
        m_desc = desc;
        m_changed = true;
    }
}

void KvFontTexture::setGridSize(const QSize& size)
{
    if (size != m_gridSize) {
        m_gridSize = size;
        m_changed = true;
    }
}

void KvFontTexture::setFixedSize(const QSize& size)
{
    if (size != m_fixedSize) {
        m_fixedSize = size;
        m_changed = true;
    }
}

KvImageTexture* KvFontTexture::getTexture() const { return m_texture; }

void KvFontTexture::update()
{
    if (!m_changed)
        return;
    if (m_desc.isBitmap())
        updateFromCharMap();
    else
        updateFromFamily();
    m_changed = false;
}

void KvFontTexture::prepareImage_()
{
    // The members themselves are clamped, so the size getters report the size really rendered.
    m_imageWidth = clampSide(m_imageWidth);
    m_imageHeight = clampSide(m_imageHeight);
    m_textureWidth = KvMath::convPow2(m_imageWidth);
    m_textureHeight = KvMath::convPow2(m_imageHeight);
    // The buffers are reused while the texture sides stay the same. Otherwise wrapper and texture
    // go along with the old pixels, as the wrapper was built on a pointer to them.
    if (!m_pixels || m_pixels->width() != m_textureWidth ||
        m_pixels->height() != m_textureHeight) {
        m_glImage.reset();
        if (m_texture)
            KvOpenGLTextureManager::instance()->deleteTexture(m_texture);
        m_texture = nullptr;
        m_pixels = std::make_unique<QImage>(m_textureWidth, m_textureHeight,
                                            QImage::Format_RGBA8888);
    }
    // Needed for new and reused images alike: QImage leaves new pixels uninitialized, and a reused
    // one still holds the previous text.
    m_pixels->fill(0);
}

void KvFontTexture::upload_()
{
    if (!m_glImage)
        m_glImage = std::make_unique<KvOpenGLImage>(m_pixels.get());
    KvOpenGLTextureManager* mng = KvOpenGLTextureManager::instance();
    // The first upload creates the texture; later ones resend into the same object, so its pointer
    // stays valid until the sides change. If creation fails, m_texture stays null and the next
    // rendering tries again.
    if (!m_texture) {
        m_texture = mng->newTexture(m_glImage.get());
        if (m_texture) {
            // The program's own textures: a project change leaves them alone.
            m_texture->setGroup(1);
            mng->send(m_texture);
        }
    } else {
        mng->resend(m_texture);
    }
}

void KvFontTexture::updateFromFamily()
{
    // A grid needs both sides, while a fixed size may set just one and leave the other to the
    // text.
    const bool grid = m_gridSize.width() > 0 && m_gridSize.height() > 0;
    const bool fixed = m_fixedSize.width() > 0 || m_fixedSize.height() > 0;
    const float space = m_desc.getSpace();

    KvTextRasterJob job;
    job.font.setFamily(m_desc.getFamily());
    job.font.setPixelSize(std::max(1, m_desc.getSize()));
    job.font.setLetterSpacing(QFont::AbsoluteSpacing, space);
    job.wordWrap = fixed;
    job.minimumSize = QSize(kMinSide, kMinSide);
    job.maximumSize = QSize(kMaxSide, kMaxSide);
    if (fixed && m_fixedSize.width() > 0) {
        // The layout also puts spacing after the last character, so the box gets that much more:
        // 100 with spacing 2 is laid out in 102, and the 2 is taken off again below.
        const int w = static_cast<int>(static_cast<float>(m_fixedSize.width()) + space);
        job.minimumSize.setWidth(w);
        job.maximumSize.setWidth(w);
    }
    if (fixed && m_fixedSize.height() > 0) {
        job.minimumSize.setHeight(m_fixedSize.height());
        job.maximumSize.setHeight(m_fixedSize.height());
    }
    job.alignment = toAlignment(m_desc.getAnchor());
    // Without a fixed width the limit is kMaxSide, so only extremely long lines are broken.
    job.text = breakLines(m_text, job.font, job.maximumSize.width());

    IKvTextRaster* raster = KvTextRaster();
    const QSize box = raster->boxSize(job);
    if (grid) {
        // One cell for each UTF-16 unit of the unbroken text, matching the drawing loop below:
        // "12:30" in 16 x 24 cells makes 80 x 24.
        m_imageWidth = m_gridSize.width() * static_cast<int>(m_text.size());
        m_imageHeight = m_gridSize.height();
    } else {
        // The spacing after the last character is not part of the image.
        m_imageWidth = static_cast<int>(static_cast<float>(box.width()) - space);
        m_imageHeight = box.height();
    }
    prepareImage_();
    // Read after prepareImage_(), which may have clamped both sides.
    const QSize drawnBox(m_imageWidth, m_imageHeight);

    {
        // The inner scope ends the painter before whiten() and upload_() use the pixels.
        QPainter painter(m_pixels.get());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (grid) {
            const QRect cell(QPoint(0, 0), m_gridSize);
            int x = 0;
            for (const QChar c : m_text) {
                KvTextRasterJob one = job;
                one.text = QString(c);
                raster->draw(one, drawnBox, cell, QPoint(x, 0), painter);
                x += m_gridSize.width();
            }
        } else {
            raster->draw(job, drawnBox, QRect(QPoint(0, 0), drawnBox), QPoint(0, 0), painter);
        }
    }
    whiten(*m_pixels);
    upload_();
}
