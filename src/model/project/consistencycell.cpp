// The cell questions of the project's consistency checks: who uses a cell, and whether it
// may change its mesh state.

#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/part.h"
#include "model/project/consistency.h"

namespace {

std::vector<KvPartAnime*> partAnimeUsers(const KvCell* cell)
{
    std::vector<KvPartAnime*> users;
    cell->getPartAnimeReferences(&users);
    return users;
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
    for (const KvPartAnime* user : partAnimeUsers(cell)) {
        const KvPart* part = user ? user->part() : nullptr;
        if (part && part->type == KvPartType::mesh)
            return false;
    }
    return true;
}

bool KvProjectConsistency::isCellBinded(KvCell* cell) const
{
    if (!cell || !cell->ismesh)
        return false;
    for (const KvPartAnime* user : partAnimeUsers(cell)) {
        const KvPart* part = user ? user->part() : nullptr;
        if (part && part->meshBind.isBoneBinded())
            return true;
    }
    return false;
}
