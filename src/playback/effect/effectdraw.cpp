#include "playback/effect/effectdraw.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "playback/opengl/opengltexture.h"

namespace kveffect {

bool drawable(const KvCell* cell)
{
    return cell && !cell->isDeleting() && cell->getSrcMap() && cell->getSrcMapImage();
}

unsigned cellTexture(const KvCell* cell)
{
    if (!drawable(cell))
        return 0;
    const KvImage* image = cell->getSrcMapImage();
    const auto* texture = image ? dynamic_cast<const KvOpenGLTexture*>(image->getTexture()) : nullptr;
    return texture ? texture->glTexName() : 0;
}

} // namespace kveffect
