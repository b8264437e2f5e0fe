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

#include <QImage>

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

} // namespace drawtest
