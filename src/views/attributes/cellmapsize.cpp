/*
 * Walks from a part's cell keys through the cell and its map to the image's pixel size, and stops
 * with false at the first missing link.
 */
#include "views/attributes/cellmapsize.h"

#include "foundation/values/vector.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"

bool KvShownCellMapSize(KvAnimation* animation, KvPart* part, int frame, KvVector2& size)
{
    if (!animation || !part)
        return false;
    KvPartAnime* partAnime = animation->anime(part);
    KvAttrKeyList* cells = partAnime ? partAnime->keyframes(KvAttributeKind::CELL) : nullptr;
    // A key list that exists but is empty counts as having no keys, so it too falls back to the
    // setup animation.
    if (!cells || cells->empty()) {
        KvAnimation* setup = animation->getMySetupAnimation();
        KvPartAnime* setupAnime = setup ? setup->anime(part) : nullptr;
        cells = setupAnime ? setupAnime->keyframes(KvAttributeKind::CELL) : nullptr;
    }
    if (!cells || cells->empty())
        return false;
    KvCellAnime value;
    KvCellAnime* at = cells->value(frame, &value);
    KvCell* cell = at ? at->cell() : nullptr;
    KvCellMap* map = cell ? cell->getSrcMap() : nullptr;
    if (!map)
        return false;
    // The only write to size, so the caller's value is untouched on every false return.
    size = KvVector2(static_cast<float>(map->getImgSize().x), static_cast<float>(map->getImgSize().y));
    return true;
}
