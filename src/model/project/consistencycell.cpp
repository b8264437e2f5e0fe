// The cell questions of the project's consistency checks: who uses a cell, and whether it
// may change its mesh state.

#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/part.h"
#include "model/project/consistency.h"

#include <algorithm>

namespace {

// Some part whose part animation shows the cell passes test.
template <class Test>
bool someUserPart(const KvCell* cell, Test test)
{
    std::vector<KvPartAnime*> users;
    cell->getPartAnimeReferences(&users);
    return std::any_of(users.begin(), users.end(), [&](const KvPartAnime* user) {
        const KvPart* part = user ? user->part() : nullptr;
        return part && test(*part);
    });
}

} // namespace

bool KvProjectConsistency::usedByEffect_(const KvCell* cell) const
{
    const KvCellMap* map = cell->getSrcMap();
    if (!map || !effectNodes_)
        return false;
    const std::string mapName = map->filename();
    std::vector<KvFileObject*> effects;
    map->getEffectReferences(&effects);
    for (KvFileObject* effect : effects) {
        for (const EffectNode& node : effectNodes_(effect)) {
            if (node.kindName == "Emitter" && !node.cellMapName.empty() &&
                node.cellMapName == mapName && node.cell == cell)
                return true;
        }
    }
    return false;
}

bool KvProjectConsistency::chackDeleteUseCell(KvCell* cell) const
{
    if (!cell)
        return true;
    const bool byAnimes = cell->getPartAnimeReferences(nullptr) > 0;
    const bool byEffects = usedByEffect_(cell);
    return !byAnimes && !byEffects;
}

bool KvProjectConsistency::chackCellEnableMesh(KvCell* cell, std::string* messageName) const
{
    if (!cell)
        return true;
    const char* refusal = nullptr;
    if (cell->rotated)
        refusal = "Message_InfoRotatedCellCanNotConvertMesh";
    else if (usedByEffect_(cell))
        refusal = "Message_InfoCellEnableMesh";
    if (!refusal)
        return true;
    if (messageName)
        *messageName = refusal;
    return false;
}

bool KvProjectConsistency::chackCellDisenabledMesh(KvCell* cell) const
{
    if (!cell || !cell->ismesh)
        return true;
    return !someUserPart(cell, [](const KvPart& part) { return part.type == KvPartType::mesh; });
}

bool KvProjectConsistency::isCellBinded(KvCell* cell) const
{
    if (!cell || !cell->ismesh)
        return false;
    return someUserPart(cell, [](const KvPart& part) { return part.meshBind.isBoneBinded(); });
}
