#include "model/part/serializinginstance.h"

#include "model/attr/attributekind.h"
#include "model/message/localizedstrings.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"

namespace {
const std::string kUnknown = "???";

// Calling an empty std::function throws std::bad_function_call, so a link that nobody has set
// gives the neutral value instead.
template <class T>
T current(const std::function<T()>& source, T none)
{
    return source ? source() : none;
}
} // namespace

KvSerializingInstance& KvGetSerializingInstance()
{
    static KvSerializingInstance instance;
    const KvAnimeLinks& links = KvGetAnimeLinks();
    instance.animePack = current<KvAnimePack*>(links.serializingAnimePack, nullptr);
    instance.part = KvPart::sSerializingInstance;
    instance.animation = current<KvAnimation*>(links.serializingAnimation, nullptr);
    instance.partAnime = current<KvPartAnime*>(links.serializingPartAnime, nullptr);
    instance.keyframe = current<KvKeyframe*>(links.serializingKeyframe, nullptr);
    instance.attribute = current<int>(links.serializingAttribute, -1);
    return instance;
}

std::string KvSerializingInstance::animePackFilePath() const
{
    const KvFileObject* pack = KvGetAnimeLinks().fileOf(animePack);
    return pack ? pack->filePath : kUnknown;
}

std::string KvSerializingInstance::animeName() const
{
    const auto& name = KvGetAnimeLinks().animationName;
    return animation && name ? name(animation) : kUnknown;
}

std::string KvSerializingInstance::partName() const
{
    const auto& partOf = KvGetAnimeLinks().partAnimePartName;
    if (partAnime && partOf)
        return partOf(partAnime);
    return part ? part->name() : kUnknown;
}

std::string KvSerializingInstance::attrName() const
{
    // Keeps the cast below within the kinds: -1 means that no attribute is in progress, and num,
    // the end of the range, is refused too.
    if (attribute < 0 || attribute >= static_cast<int>(KvAttributeKind::num))
        return kUnknown;
    return KvToLocalizedString(static_cast<KvAttributeKind>(attribute));
}

int KvSerializingInstance::time() const
{
    const auto& time = KvGetAnimeLinks().keyframeTime;
    return keyframe && time ? time(keyframe) : -1;
}

bool KvQueryCellMapAutoLoad(const std::string&)
{
    return KvOption::getInstance()->cellMapAutoLoad;
}
