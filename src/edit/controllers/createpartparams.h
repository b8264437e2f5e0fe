#pragma once
// What a new part is made of: its name, type and place in the tree, the cell it shows, and
// where it goes on the canvas.

#include "foundation/values/vector.h"
#include "model/object/node.h"
#include "model/part/parttype.h"

#include <string>

class KvCell;
class KvPart;

struct KvCreatePartParams {
    // Made unique in the model by the part undo object.
    std::string name;
    KvPartType type = KvPartType::null;
    // The part the new one is placed relative to; not owned.
    KvPart* parent = nullptr;
    KvNodeOffset placement = static_cast<KvNodeOffset>(-1);
    KvCell* cell = nullptr;
    // The screen position on the layout canvas where the part was dropped; not owned.
    const KvVector2* dropPosition = nullptr;
    // Carried along by the argument-list form; creation does not read it.
    int reservedNumber = -1;
    // Relative to the parent, used when there is no drop position; not owned.
    const KvVector2* initialPosition = nullptr;
    // The new part becomes current when the creation is performed.
    bool select = true;
    // The name is kept while the model has no part of that name (a dropped animation's
    // "pack_animation"); otherwise a part made without a cell is always numbered.
    bool keepFreeName = false;
};
