#include "model/attr/value/cellanime.h"

#include "foundation/log/log.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/attr/value/modelhooks.h"
#include "model/message/message.h"
#include "model/object/object.h"

#include <sstream>

bool gIgnoreCellmapValidationInCellAnimeLoader = false;

namespace {

std::string orUnknown(const std::optional<std::string>& text) { return text.value_or("???"); }

// Where the load stands: pack, animation, part and key time.
std::string loadContext()
{
    const IKvSerializingPack& pack = KvSerializingPack();
    const std::optional<int32_t> time = pack.keyTime();
    const std::string timeText = time ? std::to_string(*time) : "???";
    return KvGetMessageDirect_("Message_CellProblemExtraInfo", orUnknown(pack.packPath()).c_str(),
                               orUnknown(pack.animationName()).c_str(),
                               orUnknown(pack.partName()).c_str(), timeText.c_str());
}

} // namespace

std::string KvCellAnime::ToString() const
{
    std::ostringstream out;
    out << static_cast<const void*>(cell());
    return out.str();
}

bool KvCellAnime::save(KvXmlOArchive& ar, unsigned) const
{
    if (KvCell* live = cell()) {
        mapId = KvSerializingPack().savedCellMapId(KvCellModel().cellMapOf(live));
        name = cellRef.object()->name();
    }
    ar.save(KvNvp<int>("mapId", &mapId));
    ar.save(KvNvp<std::string>("name", &name));
    return true;
}

bool KvCellAnime::load(KvXmlIArchive& ar, unsigned)
{
    int readId = -1;
    std::string readName;
    ar.load(KvNvp<int>("mapId", &readId));
    ar.load(KvNvp<std::string>("name", &readName));
    mapId = readId;
    name = readName;
    if (gIgnoreCellmapValidationInCellAnimeLoader)
        return true;

    const std::string shown = name.empty() ? "???" : name;
    const std::string context = loadContext();
    const IKvSerializingPack& pack = KvSerializingPack();
    const IKvCellModel& cells = KvCellModel();
    // With no pack published every index lies outside its (empty) list.
    if (mapId < 0 || mapId >= pack.cellMapCount()) {
        KvLogId(ERR, "CellMapIdIsOutOflist", mapId, shown.c_str(), context.c_str());
        return true;
    }
    const KvCellMap* map = pack.cellMapAt(mapId);
    if (!map) {
        KvLogId(ERR, "CellMapFileDoesNotExist", mapId, shown.c_str(), context.c_str());
        return true;
    }
    const std::string mapPath = cells.cellMapPath(map);
    if (!cells.isCellMapLoaded(map)) {
        KvLogId(ERR, "CellMapIsNotLoaded", mapPath.c_str(), shown.c_str(), mapId,
                context.c_str());
        return true;
    }
    KvCell* found = cells.findCellByName(map, name);
    if (!found) {
        KvLogId(ERR, "CellNotFound", mapPath.c_str(), shown.c_str(), mapId, context.c_str());
        return true;
    }
    setCell(found);
    return true;
}
