#include "model/project/locationstring.h"

#include "foundation/files/path.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/project.h"
#include "model/sequence/sequencepack.h"

namespace {
constexpr char kSeparator[] = ":";

KvProject* sDefaultProject = nullptr;
bool sFullPath = true;

std::string element(const char* key, const std::string& value)
{
    return key + value + kSeparator;
}

std::string filePathOf(const KvFileObject* file) { return file ? file->filePath : std::string(); }
} // namespace

void KvSetProjectLocationString(KvProject* project, bool fullPath)
{
    sDefaultProject = project;
    sFullPath = fullPath;
}

std::string KvMakeProjectLocationString(KvProject* project)
{
    const KvProject* p = project ? project : sDefaultProject;
    if (!p)
        return std::string();
    return element("pf=", sFullPath ? p->filePath : KvPath::getFilenameOnly(p->filePath));
}

std::string KvMakeAnimePackLocationString(KvAnimePack* pack, KvProject* project)
{
    return KvMakeProjectLocationString(project) +
           element("af=", filePathOf(KvGetAnimeLinks().fileOf(pack)));
}

std::string KvMakeAnimationLocationString(KvAnimation* animation, KvAnimePack* pack,
                                          KvProject* project)
{
    KvAnimePack* owner = pack ? pack : animation->pack();
    const std::string chain = owner ? KvMakeAnimePackLocationString(owner, project) : std::string();
    return chain + element("anime=", animation->name());
}

std::string KvMakePartAnimeLocationString(KvPartAnime* partAnime, KvAnimation* animation,
                                          KvAnimePack* pack, KvProject* project)
{
    KvAnimation* owner = animation ? animation : partAnime->animation();
    const std::string chain =
        owner ? KvMakeAnimationLocationString(owner, pack, project) : std::string();
    const KvPart* part = partAnime->part();
    return chain + element("part=", part ? part->name() : std::string("???"));
}

std::string KvMakePartLocationString(KvPart* part, KvAnimePack* pack, KvProject* project)
{
    KvAnimePack* owner = pack ? pack : (part->model() ? part->model()->owner() : nullptr);
    const std::string chain = owner ? KvMakeAnimePackLocationString(owner, project) : std::string();
    return chain + element("part=", part->name());
}

std::string KvMakeAttrLocationString(KvAttributeKind kind, KvPartAnime* partAnime,
                                     KvAnimation* animation, KvAnimePack* pack,
                                     KvProject* project)
{
    const std::string chain =
        partAnime ? KvMakePartAnimeLocationString(partAnime, animation, pack, project)
                  : std::string();
    return chain + element("attr=", kind == KvAttributeKind::invalid ? std::string("---")
                                                                      : KvToString(kind));
}

std::string KvMakeKeyframeLocationString(int frame, KvAttributeKind kind, KvPartAnime* partAnime,
                                         KvAnimation* animation, KvAnimePack* pack,
                                         KvProject* project)
{
    const std::string chain =
        kind != KvAttributeKind::invalid
            ? KvMakeAttrLocationString(kind, partAnime, animation, pack, project)
            : std::string();
    return chain + element("frame=", std::to_string(frame));
}

std::string KvMakeCellMapLocationString(KvCellMap* cellMap, KvProject* project)
{
    return KvMakeProjectLocationString(project) + element("cf=", cellMap->filePath);
}

std::string KvMakeCellLocationString(KvCell* cell, KvCellMap* cellMap, KvProject* project)
{
    KvCellMap* owner = cellMap ? cellMap : cell->getSrcMap();
    const std::string chain = owner ? KvMakeCellMapLocationString(owner, project) : std::string();
    return chain + element("cell=", cell->name());
}

std::string KvMakeEffectFileLocationString(KvEffectFile* effect, KvProject* project)
{
    return KvMakeProjectLocationString(project) + element("ef=", effect->filePath);
}

std::string KvMakeSequencePackLocationString(KvSequencePack* pack, KvProject* project)
{
    return KvMakeProjectLocationString(project) + element("qf=", pack->filePath);
}
