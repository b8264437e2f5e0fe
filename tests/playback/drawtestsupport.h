#pragma once
// What the drawing tests stand on: a cell map whose image is a real texture (the 64x64
// quadrants fixture: red, green, blue and white from the top left), and the picture of an
// animation state drawn into a capture target.

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "playback/opengl/openglfbo.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/animestate.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace drawtest {

class TexturedMap {
public:
    explicit TexturedMap(const std::string& fixture = "playback/quadrants.png")
        : image(new KvImage), map(new KvCellMap)
    {
        // Fixtures build their members before the test makes the context current.
        kvtest::makeGlCurrent();
        image->filePath = kvtest::fixture(fixture);
        ok = image->load();
        KvOpenGLTextureManager::instance()->run();
        map->filePath = "quadrants.kvce";
        map->setImage(image);
    }
    ~TexturedMap()
    {
        map->setImage(nullptr);
        delete map;
        delete image;
    }
    TexturedMap(const TexturedMap&) = delete;
    TexturedMap& operator=(const TexturedMap&) = delete;

    // A cell of the map at pos with size, centred pivot.
    KvCell* cell(const std::string& name, KvPoint2 pos, KvPoint2 size)
    {
        auto* c = new KvCell;
        c->setName(name);
        c->pos = pos;
        c->size = size;
        map->addCell(c);
        c->calcUvs();
        return c;
    }
    unsigned textureName() const
    {
        auto* t = dynamic_cast<KvOpenGLTexture*>(image->getTexture());
        return t ? t->glTexName() : 0;
    }

    KvImage* image;
    KvCellMap* map;
    bool ok = false;
};

// The state drawn into a capture target of that size, scene origin at the centre, top row
// first: transparent, or on the target's grey.
inline QImage capture(KvAnimeState& state, int width, int height, bool withMasks = false,
                      bool transparent = true)
{
    KvOpenGLFBO fbo;
    fbo.transparent = transparent;
    fbo.CreateFrameBuffer(0, 0, width, height, 0, 0);
    fbo.Begin();
    state.draw(1, false, withMasks);
    fbo.End();
    fbo.CreateTBitmap();
    return fbo.image ? fbo.image->copy() : QImage();
}

// The largest difference of any channel of any pixel; -1 for different sizes.
inline int maxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

// With KV_WRITE_GOLDENS set, writes the picture as the fixture golden (then look at it) and
// returns false; otherwise expects it within 1 per channel of the golden and returns true.
// The 1 allows for linear filtering and blending that round differently from one Mesa build
// to another.
inline bool matchGolden(const QImage& picture, const std::string& golden)
{
    const std::string path = kvtest::fixture(golden);
    if (std::getenv("KV_WRITE_GOLDENS")) {
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        picture.save(QString::fromStdString(path));
        return false;
    }
    const QImage expected(QString::fromStdString(path));
    EXPECT_FALSE(expected.isNull()) << path;
    EXPECT_LE(maxDifference(picture, expected), 1);
    EXPECT_GE(maxDifference(picture, expected), 0);
    return true;
}

} // namespace drawtest
