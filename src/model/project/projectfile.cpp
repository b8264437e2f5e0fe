// The project file: what the project writes into the root "KelvoraProject" and reads back.

#include "model/project/project.h"

#include "foundation/log/log.h"
#include "foundation/text/pseudonym.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/imagelimits.h"
#include "model/project/versioncompat.h"

#include <QString>

#include <algorithm>

namespace {
// serialize_ writes this name and deserialize_ expects it, so the two sides change together or
// files already saved no longer match.
constexpr char kRootName[] = "KelvoraProject";

using List = std::vector<std::string>;

void saveList(KvXmlOArchive& ar, const char* name, const List& list)
{
    KvXmlOArchive::saveNvp(ar, KvNvp<List>(name, &list));
}

// An empty list leaves no node at all. loadNameList takes a missing node as nothing to read, so
// the two forms agree.
void saveListIfAny(KvXmlOArchive& ar, const char* name, const List& list)
{
    if (!list.empty())
        saveList(ar, name, list);
}

void saveText(KvXmlOArchive& ar, const char* name, const std::string& text)
{
    ar.save(KvNvp<std::string>(name, &text));
}

// A list that is there is read into list; a broken one says so and keeps what was read.
// An empty entry names no file and is dropped.
void loadNameList(KvXmlIArchive& ar, const char* name, List& list)
{
    if (!ar.existsNode(name))
        return;
    if (!KvXmlIArchive::loadNvp(ar, KvNvp<List>(name, &list)))
        KvLog(ERR, "Failed to read %s: %s", name, ar.filePath().c_str());
    // std::remove only moves the kept names forward, in order, and returns the new end: {"a", "",
    // "b"} starts with "a", "b" and empty points at index 2. The erase below cuts off the leftover
    // tail. However many names are dropped, the warning comes once per list.
    const auto empty = std::remove(list.begin(), list.end(), std::string());
    if (empty != list.end()) {
        KvLog(WRN, "Skipped an empty name in %s: %s", name, ar.filePath().c_str());
        list.erase(empty, list.end());
    }
}

// Entries the user re-linked to other files take their new names.
bool applyPseudonyms(List& list)
{
    // Becomes true as soon as one entry has an alias. load uses the result to decide whether the
    // project counts as changed.
    bool renamed = false;
    for (std::string& entry : list) {
        // Reset for each entry, so that a hit on one name cannot carry over to the next.
        bool found = false;
        const QString alias =
            KvPseudonym::getInstance()->get(QString::fromStdString(entry), &found);
        if (found) {
            entry = alias.toStdString();
            renamed = true;
        }
    }
    return renamed;
}
} // namespace

bool KvProject::serialize_(KvXmlOArchive& ar)
{
    // The version in the root tag comes from the same target that save asks for when it picks its
    // nodes, so the header and the content describe one version.
    const KvFileVersionDesc& desc = KvGetFileVersionDesc(KvGetEditorVersionToSave());
    if (!ar.createRootTag(kRootName, "", desc.project.string(KvVersionValue::threeParts)))
        return false;
    return save(ar, 0);
}

bool KvProject::save(KvXmlOArchive& ar, unsigned version) const
{
    using Id = KvEditorVersionId;
    // The checks below compare ids with >=, so they rely on the enum ascending by version. For a
    // target of v6_0 the selections and expandAnimation are written, while the sequence packs,
    // sound lists, external textures and expandSequence stay out of the file.
    const Id target = KvGetEditorVersionToSave();
    const SerializerCache& cache = serializerCache_;

    KvFileObject::save(ar, version);
    KvXmlOArchive::saveNvp(ar, KvNvp("settings", &settings_));
    KvXmlOArchive::saveNvp(ar, KvNvp("animeSettings", &animeSettings_));
    KvXmlOArchive::saveNvp(ar, KvNvp("texPackSettings", &texPackSettings_));
    saveListIfAny(ar, "cellmapNames", cache.cellmapNames);
    saveListIfAny(ar, "charmapNames", cache.charmapNames);
    saveListIfAny(ar, "animepackNames", cache.animepackNames);
    saveListIfAny(ar, "effectFileNames", cache.effectFileNames);
    if (target >= Id::v6_4)
        saveListIfAny(ar, "sequencepackNames", cache.sequencepackNames);
    if (target >= Id::v7_1_0) {
        saveListIfAny(ar, "audiopackNames", cache.audiopackNames);
        KvXmlOArchive::saveNvp(ar, KvNvp("ExternalTextures", &textureList_));
    }
    // Older targets carry a selection only when there is one.
    const bool selections = target >= Id::v6_0;
    // The file name decides for the whole group: with an older target and no lastAnimeFile, the
    // animation and part names are left out too, even if they are set. lastCell hangs on
    // lastCellMapFile in the same way.
    if (selections || !cache.lastAnimeFile.empty()) {
        saveText(ar, "lastAnimeFile", cache.lastAnimeFile);
        saveText(ar, "lastAnimeName", cache.lastAnimeName);
        saveText(ar, "lastPart", cache.lastPart);
    }
    if (selections || !cache.lastCellMapFile.empty()) {
        saveText(ar, "lastCellMapFile", cache.lastCellMapFile);
        saveText(ar, "lastCell", cache.lastCell);
    }
    if (selections || !cache.lastCharMapFile.empty())
        saveText(ar, "lastCharMapFile", cache.lastCharMapFile);
    if (selections || !cache.lastEffectFile.empty())
        saveText(ar, "lastEffectFile", cache.lastEffectFile);
    if (selections) {
        ar.save(KvNvp<bool>("setupmode", &setupmode_));
        // Written even when empty, unlike the resource names above.
        saveList(ar, "expandAnimation", expandAnimation_);
    }
    if (target >= Id::v6_4)
        saveList(ar, "expandSequence", expandSequence_);
    return true;
}

bool KvProject::deserialize_(KvXmlIArchive& ar)
{
    try {
        // The root tag is checked first, and load runs only if that succeeds. An exception from
        // either becomes false, but what load had already put into the members stays there.
        return KvReadRootTag(ar, kRootName, *this, &KvFileVersionDesc::project) && load(ar, 0);
    } catch (...) {
        return false;
    }
}

bool KvProject::load(KvXmlIArchive& ar, unsigned version)
{
    SerializerCache& cache = serializerCache_;
    KvFileObject::load(ar, version);

    // Missing settings only cause a warning and the project still loads. The &= below, unlike &&,
    // evaluates its right side even after a failure, so a broken first block does not keep the
    // other two from being read.
    bool settingsRead = KvXmlIArchive::loadNvp(ar, KvNvp("settings", &settings_));
    settingsRead &= KvXmlIArchive::loadNvp(ar, KvNvp("animeSettings", &animeSettings_));
    settingsRead &= KvXmlIArchive::loadNvp(ar, KvNvp("texPackSettings", &texPackSettings_));
    if (!settingsRead)
        KvLogId(WRN, "WarningLackOfSettings");

    // No version is checked here: the presence of a node decides, which lets one path read the
    // files of every target that save can write.
    loadNameList(ar, "cellmapNames", cache.cellmapNames);
    loadNameList(ar, "charmapNames", cache.charmapNames);
    loadNameList(ar, "animepackNames", cache.animepackNames);
    loadNameList(ar, "effectFileNames", cache.effectFileNames);
    loadNameList(ar, "sequencepackNames", cache.sequencepackNames);
    loadNameList(ar, "audiopackNames", cache.audiopackNames);
    if (ar.existsNode("ExternalTextures") &&
        !KvXmlIArchive::loadNvp(ar, KvNvp("ExternalTextures", &textureList_)))
        KvLog(ERR, "Failed to read ExternalTextures: ");

    {
        // save leaves these nodes out for some targets, so the results of the reads are not
        // checked and an absent node is no error. The braces end the scope object before the
        // renaming starts.
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        ar.load(KvNvp<std::string>("lastAnimeFile", &cache.lastAnimeFile));
        ar.load(KvNvp<std::string>("lastAnimeName", &cache.lastAnimeName));
        ar.load(KvNvp<std::string>("lastPart", &cache.lastPart));
        ar.load(KvNvp<std::string>("lastCellMapFile", &cache.lastCellMapFile));
        ar.load(KvNvp<std::string>("lastCharMapFile", &cache.lastCharMapFile));
        ar.load(KvNvp<std::string>("lastCell", &cache.lastCell));
        ar.load(KvNvp<std::string>("lastEffectFile", &cache.lastEffectFile));
        ar.load(KvNvp<bool>("setupmode", &setupmode_));
        KvXmlIArchive::loadNvp(ar, KvNvp<List>("expandAnimation", &expandAnimation_));
        KvXmlIArchive::loadNvp(ar, KvNvp<List>("expandSequence", &expandSequence_));
    }

    // Both calls run before the || below, which would otherwise skip the second list once the
    // first had a rename. Of the name lists, just cell maps and animation packs go through the
    // aliases here.
    const bool renamedMaps = applyPseudonyms(cache.cellmapNames);
    const bool renamedPacks = applyPseudonyms(cache.animepackNames);
    if (renamedMaps || renamedPacks)
        setDirtyWhileLoading();
    return true;
}
