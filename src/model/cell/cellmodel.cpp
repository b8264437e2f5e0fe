/*
 * Answers questions about cells and their maps through one stateless object: each method reads the
 * cell or map it is given. The pointer methods pass null through, so a missing cell or map yields
 * null, an empty path or false.
 */
#include "model/cell/cellmodel.h"

#include "model/attr/value/modelhooks.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"

namespace {
class CellModel final : public IKvCellModel {
public:
    KvObject* cellObject(KvCell* cell) const override { return cell; }
    KvCellMap* cellMapOf(KvCell* cell) const override { return cell ? cell->map : nullptr; }
    std::string cellMapPath(const KvCellMap* map) const override
    {
        return map ? map->relpath() : std::string();
    }
    bool isCellMapLoaded(const KvCellMap* map) const override { return map && !map->missing; }
    KvCell* findCellByName(const KvCellMap* map, const std::string& name) const override
    {
        return map ? map->findCellByName(name) : nullptr;
    }
};
} // namespace

IKvCellModel* KvGetCellMapModel()
{
    // Built on the first call and shared by later callers, so they must not delete the returned
    // pointer.
    static CellModel model;
    return &model;
}
