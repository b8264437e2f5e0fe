/*
 * Ties each kind of resource to its base folder, the title of its "new file" dialog and the
 * functions that make an empty object or read one from a file. KvGetResourceKind looks a kind up
 * in a constant table, and KvProject::createResourceFile_ takes the folder, title and create
 * function from the row it gets. A row without a create function makes that method return null.
 */
#include "model/project/resourcekinds.h"

#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

namespace {
KvFileObject* newAnimePack()
{
    // A new pack is not empty: it starts with "Setup" and a second animation created with an empty
    // name.
    auto* pack = new KvAnimePack();
    pack->createAnimeNonUndo("Setup", true, true);
    pack->createAnimeNonUndo(std::string(), true, false);
    return pack;
}

KvFileObject* newSequencePack()
{
    auto* pack = new KvSequencePack();
    pack->createSequence(std::string(), 0, true);
    return pack;
}

template <class T>
KvFileObject* newEmpty()
{
    return new T();
}

// Gives each class's createFromFile the same signature, so that loaders with different return
// types fit one column.
template <class T>
KvFileObject* loadOf(const std::string& path, const KvFileIoOption& option)
{
    return T::createFromFile(path, option);
}

// Fonts and images have no create function. Images have no loader either; KvProject::getOrAddImage
// builds and loads them itself.
const KvResourceKind kKinds[] = {
    {KvResourceType::animePack, KvBaseDirType::Anime, true, "FileDialogTitleNewAnimation",
     newAnimePack, loadOf<KvAnimePack>},
    {KvResourceType::cellMap, KvBaseDirType::CellMap, true, "FileDialogTitleNewCellMap",
     newEmpty<KvCellMap>, loadOf<KvCellMap>},
    {KvResourceType::charMap, KvBaseDirType::None, false, nullptr, nullptr, loadOf<KvCharMap>},
    {KvResourceType::image, KvBaseDirType::Image, false, nullptr, nullptr, nullptr},
    {KvResourceType::effect, KvBaseDirType::Effect, true, "FileDialogTitleNewEffect",
     newEmpty<KvEffectFile>, loadOf<KvEffectFile>},
    {KvResourceType::sequencePack, KvBaseDirType::None, true, "FileDialogTitleNewSequence",
     newSequencePack, loadOf<KvSequencePack>},
    {KvResourceType::audioPack, KvBaseDirType::None, true, "FileDialogTitleNewAudio",
     newEmpty<KvAudioPack>, loadOf<KvAudioPack>},
};
} // namespace

const KvResourceKind* KvGetResourceKind(KvResourceType type)
{
    for (const KvResourceKind& kind : kKinds)
        if (kind.type == type)
            return &kind;
    // Reached for a type without a row, so callers must check for null. A pointer returned above
    // refers to the static table and is never freed.
    return nullptr;
}
