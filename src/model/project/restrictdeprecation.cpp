// The deprecation check of the restrictions: keys of the kinds a version-6 player no longer
// plays, and inheritance settings other than the plain inheritance from the parent.

#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/object/fileobject.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/restrictions.h"
#include "model/settings/projectsettings.h"

namespace {

float rate(const KvPart& part, KvAttributeKind kind)
{
    return part.inheritRates[static_cast<size_t>(kind)];
}

// A root part may only keep the rates of a new part; any other part must inherit from its
// parent. Exact comparisons: not-a-number is deprecated too.
bool inheritsAsVer6(const KvPart& part)
{
    if (part.isRoot())
        return rate(part, KvAttributeKind::ALPH) == 1.0f &&
               rate(part, KvAttributeKind::FLPH) == 0.0f &&
               rate(part, KvAttributeKind::FLPV) == 0.0f &&
               rate(part, KvAttributeKind::HIDE) == 0.0f;
    return part.inheritType == KvInheritType::parent;
}

} // namespace

bool KvProjectRestrictions::deprecationWarning()
{
    bool clean = true;
    for (const AnimePack& pack : animePacksForChecks_()) {
        for (const KvAnimation* animation : pack.animations) {
            if (!animation)
                continue;
            for (const auto& [part, partAnime] : animation->partAnimeDic()) {
                if (!partAnime)
                    continue;
                const std::string partName = part ? part->name() : std::string();
                for (const DeprecatedAttribute& deprecated : kDeprecatedAttributeNames) {
                    if (!partAnime->hasKeyframe(deprecated.kind))
                        continue;
                    KvLogId(WRN, "Ver6DeprecationWarning", animation->name().c_str(),
                            partName.c_str(), KvGUIStringArgs(deprecated.textId).c_str());
                    clean = false;
                }
            }
        }
        if (!pack.model)
            continue;
        const std::string packName = pack.file ? pack.file->name() : std::string();
        for (const KvPart* part : pack.model->partArray()) {
            if (inheritsAsVer6(*part))
                continue;
            KvLogId(WRN, "Ver6DeprecationWarning", packName.c_str(), part->name().c_str(),
                    KvGUIStringArgs("AttributeViewExpanderInheritance").c_str());
            settings().deprecatedInheritanceUsed = true;
            clean = false;
        }
    }
    return clean;
}
