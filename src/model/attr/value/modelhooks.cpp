#include "model/attr/value/modelhooks.h"

#include "model/project/currentproject.h"
#include "model/settings/projectsettings.h"

#include <utility>

namespace {

class NoCells final : public IKvCellModel {
public:
    KvObject* cellObject(KvCell*) const override { return nullptr; }
    KvCellMap* cellMapOf(KvCell*) const override { return nullptr; }
    std::string cellMapPath(const KvCellMap*) const override { return {}; }
    bool isCellMapLoaded(const KvCellMap*) const override { return false; }
    KvCell* findCellByName(const KvCellMap*, const std::string&) const override
    {
        return nullptr;
    }
};

class NoPack final : public IKvSerializingPack {
public:
    bool isSerializing() const override { return false; }
    int cellMapCount() const override { return 0; }
    KvCellMap* cellMapAt(int) const override { return nullptr; }
    int savedCellMapId(const KvCellMap*) const override { return -1; }
    std::optional<std::string> packPath() const override { return std::nullopt; }
    std::optional<std::string> animationName() const override { return std::nullopt; }
    std::optional<std::string> partName() const override { return std::nullopt; }
    std::optional<int32_t> keyTime() const override { return std::nullopt; }
};

NoCells gNoCells;
NoPack gNoPack;
IKvCellModel* gCellModel = nullptr;
IKvSerializingPack* gSerializingPack = nullptr;

} // namespace

IKvCellModel* KvSetCellModel(IKvCellModel* model) { return std::exchange(gCellModel, model); }

IKvCellModel& KvCellModel() { return gCellModel ? *gCellModel : gNoCells; }

IKvSerializingPack* KvSetSerializingPack(IKvSerializingPack* pack)
{
    return std::exchange(gSerializingPack, pack);
}

IKvSerializingPack& KvSerializingPack() { return gSerializingPack ? *gSerializingPack : gNoPack; }

bool KvAttrValueBlendsColorAsVer4()
{
    const KvProjectAccess* access = KvGetCurrentProjectAccess();
    return access && access->project() && access->settings().interpolateColorBlendAsVer4;
}
