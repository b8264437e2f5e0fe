/*
 * Turns a shader value into text and into XML and back, and binds its two slots to live cells.
 * Loading runs in two steps: the archive first fills the id, the parameters and the slots, then
 * lookUp resolves each slot's map id and cell name in the pack being loaded. Saving uses the same
 * names in the same order.
 */
#include "model/attr/value/shaderanime.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/attr/value/modelhooks.h"
#include "model/object/object.h"

#include <utility>

namespace {
std::string paramName(size_t i) { return "param" + std::to_string(i); }
const char* const kSlotNames[2] = {"map0", "map1"};

// The cell a slot names in the pack being loaded, or null.
KvCell* lookUp(const KvCellAnime& slot)
{
    const IKvSerializingPack& pack = KvSerializingPack();
    // The map id is an index into the pack, so an id of 3 in a pack of 3 maps is already out of
    // range.
    if (slot.mapId < 0 || slot.mapId >= pack.cellMapCount())
        return nullptr;
    const KvCellMap* map = pack.cellMapAt(slot.mapId);
    if (!map || !KvCellModel().isCellMapLoaded(map))
        return nullptr;
    return KvCellModel().findCellByName(map, slot.name);
}
} // namespace

std::string KvShaderAnime::ToString() const
{
    std::string text = "id: " + id + " \n";
    for (const float p : param)
        text += "param[i]: " + std::to_string(p) + " \n";
    for (const KvCellAnime& slot : map)
        if (const KvObject* cell = slot.cellRef.object())
            text += "getCell( i )->name: " + cell->name() + " \n";
    return text;
}

bool KvShaderAnime::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("id", &id));
    for (size_t i = 0; i < param.size(); ++i)
        ar.save(KvNvp<float>(paramName(i), &param[i]));
    for (size_t i = 0; i < map.size(); ++i)
        KvXmlOArchive::saveNvp(ar, KvNvp<KvCellAnime>(kSlotNames[i], &map[i]));
    return true;
}

bool KvShaderAnime::load(KvXmlIArchive& ar, unsigned)
{
    // The flag is global, so its old value is put back at the end; a load nested in one that
    // already ignores validation leaves it set.
    const bool ignoring = std::exchange(gIgnoreCellmapValidationInCellAnimeLoader, true);
    {
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        ar.load(KvNvp<std::string>("id", &id));
        for (size_t i = 0; i < param.size(); ++i)
            ar.load(KvNvp<float>(paramName(i), &param[i]));
        for (size_t i = 0; i < map.size(); ++i)
            KvXmlIArchive::loadNvp(ar, KvNvp<KvCellAnime>(kSlotNames[i], &map[i]));
    }
    for (KvCellAnime& slot : map)
        if (KvCell* cell = lookUp(slot))
            slot.setCell(cell);
    gIgnoreCellmapValidationInCellAnimeLoader = ignoring;
    return true;
}

KvCell* KvShaderAnime::getCell(int slot) const
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both -1 and
    // 2.
    return static_cast<unsigned>(slot) < map.size() ? map[static_cast<size_t>(slot)].cell()
                                                    : nullptr;
}

void KvShaderAnime::setCell(int slot, KvCell* cell)
{
    if (static_cast<unsigned>(slot) < map.size())
        map[static_cast<size_t>(slot)].setCell(cell);
}

bool KvShaderAnime::operator==(const KvShaderAnime& other) const
{
    // The slots compare by cell pointer, not by the map id and name they were loaded with.
    return param == other.param && getCell(0) == other.getCell(0) &&
           getCell(1) == other.getCell(1) && id == other.id;
}
