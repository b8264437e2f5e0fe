/*
 * Keeps the animations of a pack by name over one shared model, and writes and reads the whole
 * pack as XML. Keys refer to cell maps by number, so writing settles the numbers before the
 * animations, and reading takes the model first, then the cell map names, then the animations.
 * Static pointers name the pack being written or read, which lets keys and the layers below ask
 * for it through the links installed here. Reading within a project resolves the names to cell
 * maps; the independent forms leave them as names and need no project. A list of live packs guards
 * the links against owners that are no pack.
 */
#include "model/anim/animepack.h"

#include "model/sequence/sequencelinks.h"

#include "foundation/files/currentfolderscope.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/text/pseudonym.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/anim/animation.h"
#include "model/anim/animhooks.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/anim/serializingscope.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cellmap.h"
#include "model/message/msgstore.h"
#include "model/object/saveturns.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/part/serializinginstance.h"
#include "model/project/currentproject.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/uniquename.h"
#include "model/project/versioncompat.h"
#include "model/undo/undobuffer.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <utility>

namespace {
const char* const kRootName = "KelvoraAnimePack";
const char* const kUnknownType = "ErrorFileUnknownType";
constexpr int kMaxAnimeNameLength = 128;

// Serves as the bound a file's version is checked against, and as the version reported while no
// pack is being read or written.
const KvVersionValue& newestPackVersion()
{
    return KvGetFileVersionDesc(KvEditorVersionId::v7_5_0).animePack;
}

// The version the pack files are written with now.
const KvVersionValue& packVersionToSave()
{
    return KvGetFileVersionDesc(KvGetEditorVersionToSave()).animePack;
}

// Reads "cellmapNames" as written; a missing element is an empty list.
std::vector<std::string> readCellmapNames(KvXmlIArchive& ar)
{
    std::vector<std::string> names;
    KvXmlOptionalScope quiet(ar);
    KvXmlIArchive::loadNvp(ar, KvNvp("cellmapNames", &names));
    return names;
}

// Adds a hide key at frame 0 to the root part when the animation has none.
bool addRootHideKeyDirectly(KvAnimation* animation)
{
    KvModel* model = animation ? animation->animeModel() : nullptr;
    KvPart* root = model ? model->rootPart() : nullptr;
    if (!root)
        return false;
    const KvPartAnime* keys = animation->anime(root);
    if (keys && keys->hasKeyframe(KvAttributeKind::HIDE))
        return false;
    // The time of -1 keeps a newly made part animation free of the part type's default keys, so
    // the hide key is the one key added.
    animation->createPartAnime(root, -1)->addKeyframeNonUndo(KvAttributeKind::HIDE, 0, nullptr);
    return true;
}

// The repair after loading, through the undo layer's smaller steps.
bool correctInvalidDataDirectly(KvAnimePack* pack, bool* changed)
{
    bool keyAdded = false;
    // The call stands left of the || so that it runs for every animation, even after one has
    // already reported a new key.
    for (const auto& [name, animation] : pack->animes())
        keyAdded = KvAnimeUndoHooks::chkRootPartHidekeyNothingItAdd(animation) || keyAdded;
    bool result = keyAdded;
    if (!pack->getSetupAnimation()) {
        KvAnimeUndoHooks::createAnime(pack, "Setup", true, true);
        result = true;
    }
    // The repaired pack no longer matches its file, so it is marked as changed.
    if (result)
        pack->setDirtyWhileLoading();
    if (changed)
        *changed = result;
    return result;
}

// The packs that exist. The part tree hands the links whatever owner its model was given;
// one that is no pack, or no longer one, gets no answer.
struct LivePacks {
    // Guards the set, so packs may be made and destroyed on different threads.
    std::mutex lock;
    std::set<const KvAnimePack*> packs;
};

LivePacks& livePacks()
{
    // Made on first use, so it is ready even for a pack constructed during static initialization.
    static LivePacks live;
    return live;
}

// Compares the address without following it, so a pointer to something already destroyed may be
// asked about. Null is never in the set and gives false. The lock is released on return: the
// answer holds as long as the caller knows the pack is not destroyed meanwhile.
bool isLive(const KvAnimePack* pack)
{
    LivePacks& live = livePacks();
    std::lock_guard<std::mutex> guard(live.lock);
    return live.packs.count(pack) != 0;
}

std::optional<std::string> nameOrNothing(const KvObject* object)
{
    return object ? std::optional<std::string>(object->name()) : std::nullopt;
}

// The pack being written or read, as the attribute values ask for it.
class SerializingPack final : public IKvSerializingPack {
public:
    bool isSerializing() const override { return pack() != nullptr; }
    int cellMapCount() const override
    {
        return pack() ? static_cast<int>(pack()->cellMaps.size()) : 0;
    }
    KvCellMap* cellMapAt(int index) const override
    {
        // An index outside the list gives null. An index inside it can give null as well, since a
        // name that found no cell map keeps its place with a null entry.
        if (index < 0 || index >= cellMapCount())
            return nullptr;
        return pack()->cellMaps[static_cast<size_t>(index)];
    }
    int savedCellMapId(const KvCellMap* map) const override
    {
        return KvAnimePack::getSavedCellMapId(map);
    }
    std::optional<std::string> packPath() const override
    {
        return pack() ? std::optional<std::string>(pack()->projRelPath()) : std::nullopt;
    }
    std::optional<std::string> animationName() const override
    {
        return nameOrNothing(KvAnimation::sSerializingInstance);
    }
    std::optional<std::string> partName() const override
    {
        const KvSerializingInstance& where = KvGetSerializingInstance();
        // Without a part animation and without a part there is no place to name, so the caller
        // gets nothing rather than an empty name.
        if (!where.partAnime && !where.part)
            return std::nullopt;
        return where.partName();
    }
    std::optional<int32_t> keyTime() const override
    {
        const KvKeyframe* key = KvKeyframe::sSerializingInstance;
        return key ? std::optional<int32_t>(key->time) : std::nullopt;
    }

private:
    // Looked up anew on each call, so this object has no state to keep in step when a write or
    // read begins or ends.
    static KvAnimePack* pack() { return KvAnimePack::sSerializingInstance; }
};

// Asking for the setup animation accepts a null pack; renaming needs a real one.
class PackAccess final : public IKvAnimePackAccess {
public:
    KvAnimation* setupAnimation(const KvAnimePack* pack) const override
    {
        return pack ? pack->getSetupAnimation() : nullptr;
    }
    bool changeAnimeName(KvAnimePack* pack, KvAnimation* animation, const std::string& name,
                         std::string* suggestion) override
    {
        return pack->changeAnimeName(animation, name, suggestion);
    }
};

// The links keep the addresses of these two objects, so they have to live as long as the program
// uses the links.
SerializingPack gSerializingPack;
PackAccess gPackAccess;
} // namespace

// Each link table is fetched, given the entries this code can answer, and set again, so entries
// filled in by others survive. Must run before anything reads or plays a pack through the links.
// Running it after the undo layer has put in its own hooks would replace them with the direct
// forms.
void KvInstallAnimePackLinks()
{
    KvAnimeLinks links = KvGetAnimeLinks();
    links.serializingAnimePack = [] { return KvAnimePack::sSerializingInstance; };
    // A model read outside a pack counts as read from a file of today.
    links.loadingFileVersion = [] {
        return static_cast<int>(KvAnimePack::sSerializingInstance
                                    ? KvAnimePack::loadingFileVersion
                                    : newestPackVersion().integer(KvVersionValue::threeParts));
    };
    // The owner of a model may be anything, so it is looked up among the live packs before it is
    // used as a file object.
    links.packFile = [](KvAnimePack* pack) -> KvFileObject* {
        return isLive(pack) ? pack : nullptr;
    };
    links.removePartAnimes = [](KvAnimePack* pack, KvPart* part, bool deleteAnimes,
                                std::vector<KvPartAnime*>* removed) {
        if (!isLive(pack))
            return;
        // A copy of the list, so the loop stays valid should a removal lead back to the pack and
        // change it.
        const KvAnimePack::AnimeDic animes = pack->animes();
        for (const auto& [name, animation] : animes) {
            KvPartAnime* taken = KvAnimeUndoHooks::removePartAnime(animation, part, deleteAnimes);
            // A part animation that was destroyed comes back as null, and an animation without one
            // for this part gives null too; neither is listed.
            if (taken && removed)
                removed->push_back(taken);
        }
    };
    KvSetAnimeLinks(std::move(links));
    KvSetAnimePackAccess(&gPackAccess);
    KvSetSerializingPack(&gSerializingPack);

    // A sequence plays its items through a private pack of its own.
    KvSequenceLinks sequences = KvGetSequenceLinks();
    sequences.createAnimePack = [] { return new KvAnimePack(); };
    sequences.destroyAnimePack = [](KvAnimePack* pack) { delete pack; };
    sequences.createAnimeNonUndo = [](KvAnimePack* pack, const std::string& name, bool setup) {
        return pack->createAnimeNonUndo(name, true, setup);
    };
    KvSetSequenceLinks(std::move(sequences));
    KvRegisterFileVersionClass_(typeid(KvAnimePack), &KvFileVersionDesc::animePack);
    KvRegisterProjectResourceClass_(typeid(KvAnimePack), KvResourceType::animePack);

    // The direct forms, as with undo recording off; the undo layer replaces them.
    KvAnimeUndoHooks::setAddRootHideKey(addRootHideKeyDirectly);
    // Must stay in agreement with createAnimeNonUndo: an animation made with add unset belongs to
    // the caller.
    KvAnimeUndoHooks::setCreateAnime(
        [](KvAnimePack* pack, const std::string& name, bool add, bool asSetup) {
            return pack->createAnimeNonUndo(name, add, asSetup);
        });
    KvAnimeUndoHooks::setCorrectInvalidData(correctInvalidDataDirectly);
}

// The pack owns its model. It joins the live packs last, once the model exists and knows its
// owner, so whoever finds the pack there can use both.
KvAnimePack::KvAnimePack() : model_(new KvModel())
{
    model_->setOwner(this);
    LivePacks& live = livePacks();
    std::lock_guard<std::mutex> guard(live.lock);
    live.packs.insert(this);
}

KvAnimePack::~KvAnimePack()
{
    {
        // Leaves the live packs first, so links asked during the teardown no longer answer for
        // this pack. The block releases the lock before anything is deleted: a destructor that
        // came back through isLive would otherwise wait for a lock its own thread holds.
        LivePacks& live = livePacks();
        std::lock_guard<std::mutex> guard(live.lock);
        live.packs.erase(this);
    }
    // The list is emptied before the first deletion, so code that reaches back to the pack finds
    // no animation that is already gone. The explicit clear is needed because a moved-from map
    // need not be empty.
    const AnimeDic animes = std::move(animes_);
    animes_.clear();
    // The animations go before the model, because their part animations are filed under the
    // model's parts.
    for (const auto& [name, animation] : animes)
        delete animation;
    delete model_;
    model_ = nullptr;
}

std::string KvAnimePack::defaultFileExtension() { return gKvFileExtEditAnime; }

std::string KvAnimePack::fileFilter()
{
    return dnlib::Format("Animation files (*.%s)", defaultFileExtension().c_str());
}

std::string KvAnimePack::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::Anime);
}

// ---- animations

KvAnimation* KvAnimePack::anime(const std::string& name) const
{
    const auto it = animes_.find(name);
    return it == animes_.end() ? nullptr : it->second;
}

bool KvAnimePack::changeAnimeName(KvAnimation* animation, const std::string& newName,
                                  std::string* suggestion)
{
    // The animation's own current name counts as taken too, so renaming to the same name returns
    // false and changes nothing.
    if (anime(newName)) {
        if (suggestion)
            *suggestion = getUniqueAnimeName(newName, false);
        return false;
    }
    // The entry is found under the old name, so it has to be looked up and erased before the name
    // is set. The key in the list and the animation's own name must agree, since deletion and
    // renaming look an animation up by its name.
    const auto it = animes_.find(animation->name());
    KV_ASSERT_MSG(it != animes_.end(), "%s", "it != animes_.end()");
    animes_.erase(it);
    animation->setName(newName);
    animes_[newName] = animation;
    return true;
}

std::string KvAnimePack::getUniqueAnimeName(const std::string& name, bool numberAlways) const
{
    return KvGetUniqueName(animes_, name, numberAlways, kMaxAnimeNameLength, true);
}

void KvAnimePack::addAnime(KvAnimation* animation)
{
    // A taken name leaves everything unchanged and tells the caller nothing. The animation then
    // still belongs to the caller, who should make the name unique or check it beforehand;
    // otherwise the pack owns it from here.
    if (anime(animation->name()))
        return;
    KV_ASSERT_MSG(model_, "%s", "model_");
    animes_[animation->name()] = animation;
    animation->setPack(this);
    animation->setAnimeModel(model_);
    // Undoes the mark deleteAnime sets on a detached animation, so one taken out can be put back.
    animation->setDeleting(false);
}

// Returns a neighbour in list order: the one before, else the one after, else null. In a list of
// a, b and c, deleting b gives a and deleting a gives b; deleting the last one left gives null.
// Without destroy, the animation passes to the caller, marked as being deleted.
KvAnimation* KvAnimePack::deleteAnime(KvAnimation* animation, bool destroy)
{
    const auto it = animes_.find(animation->name());
    KV_ASSERT_MSG(it != animes_.end(), "%s", "it != animes_.end()");
    KvAnimation* neighbour = nullptr;
    if (it != animes_.begin())
        neighbour = std::prev(it)->second;
    else if (std::next(it) != animes_.end())
        neighbour = std::next(it)->second;
    animes_.erase(it);
    // Read before the deletion, after which the animation can't be asked any more.
    const bool wasSetup = animation->isSetup;
    if (destroy)
        delete animation;
    else
        animation->setDeleting(true);
    // The others may have cached the removed setup animation as a plain pointer, which would
    // dangle once it is destroyed. They search again at their next request.
    if (wasSetup)
        for (const auto& [name, other] : animes_)
            other->clearMySetupAnimation();
    return neighbour;
}

KvAnimation* KvAnimePack::getSetupAnimation() const
{
    // The first one in list order wins if several are marked.
    for (const auto& [name, animation] : animes_)
        if (animation->isSetup)
            return animation;
    return nullptr;
}

// Builds an animation whose root part has a hide key at frame 0, the state the repair after
// loading also restores. With add unset, the animation gets the model but is not filed in the
// pack, and the caller owns it.
KvAnimation* KvAnimePack::createAnimeNonUndo(const std::string& name, bool add, bool asSetup)
{
    auto* animation = new KvAnimation();
    if (asSetup) {
        // A setup animation has the single frame 0, so count and range are set together: one
        // frame, from 0 to 0.
        animation->settings.frameCount = 1;
        animation->settings.startFrame = 0;
        animation->settings.endFrame = 0;
        animation->isSetup = true;
    }
    // The name comes before the filing, since addAnime files under it and drops a duplicate. An
    // empty name asks for a numbered "anime"; a given one is passed on without asking for a number
    // in every case.
    animation->setName(name.empty() ? getUniqueAnimeName("anime", true)
                                    : getUniqueAnimeName(name, false));
    if (add)
        addAnime(animation);
    else
        animation->setAnimeModel(model_);
    KvPartAnime* root = animation->createPartAnime(model_->rootPart(), -1);
    root->addKeyframeNonUndo(KvAttributeKind::HIDE, 0, nullptr);
    return animation;
}

bool KvAnimePack::fixToAnimeData()
{
    bool changed = false;
    for (const auto& [name, animation] : animes_)
        changed = animation->fixToPartAnimeData() || changed;
    return changed;
}

// ---- cell maps

int KvAnimePack::getDependentCellMapList(std::vector<KvCellMap*>* maps,
                                         std::set<int>* lostMapIds) const
{
    std::vector<KvCellMap*> used;
    std::set<int> lost;
    for (const auto& [name, animation] : animes_)
        animation->getUsedCellMaps(&used, &lost);
    // Nulls must go before the sort, whose comparison follows the pointers.
    used.erase(std::remove(used.begin(), used.end(), nullptr), used.end());
    // The project lists its cell maps by path; the same keys then always give the same list.
    std::sort(used.begin(), used.end(), [](const KvCellMap* a, const KvCellMap* b) {
        if (a->filePath != b->filePath)
            return a->filePath < b->filePath;
        return a->serialNumber() < b->serialNumber();
    });
    // Removes neighbours only, so it relies on the sort. The serial number in the comparison keeps
    // repeats of one map together even when another map has the same path.
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // An id is an index into the cell map names, so negative ones can't name anything and are left
    // out.
    if (lostMapIds)
        for (int id : lost)
            if (id >= 0)
                lostMapIds->insert(id);
    const int count = static_cast<int>(used.size());
    // Appends to what the caller's list already holds, so the count returned is this pack's share
    // and not the list's size.
    if (maps)
        maps->insert(maps->end(), used.begin(), used.end());
    return count;
}

// Gives numbers to the cell maps in use while lost ones keep theirs, so their keys still point at
// the right name after saving. Suppose the old names are a, b, c, number 2 is lost, and maps x and
// y are in use: c stays at 2, x gets 0 and y gets 1. With x alone in use, the list is x, an empty
// name, c. Also refills savedCellMapIds, which the cell keys read.
std::vector<std::string> KvAnimePack::makeCellmapNames() const
{
    std::vector<KvCellMap*> maps;
    std::set<int> lost;
    getDependentCellMapList(&maps, &lost);

    std::map<int, std::string> table;
    // A lost id beyond the old names has no name to keep and is dropped.
    for (int id : lost)
        if (id < static_cast<int>(cellmapNames.size()))
            table[id] = cellmapNames[static_cast<size_t>(id)];
    savedCellMapIds.clear();
    for (const KvCellMap* map : maps) {
        int id = -1;
        // A map whose path is in the table already takes that number, so a lost map that is found
        // again gets its old number back, and maps with equal paths share one.
        for (const auto& [number, name] : table)
            if (name == map->filePath) {
                id = number;
                break;
            }
        if (id < 0) {
            // Takes the lowest free number, filling gaps between the kept ones.
            id = 0;
            while (table.count(id))
                ++id;
            table[id] = map->filePath;
        }
        savedCellMapIds[map] = id;
    }
    // Every name stands at its number, so a gap below a kept number gets an empty name.
    std::vector<std::string> names(table.empty() ? 0 : size_t(table.rbegin()->first) + 1);
    for (const auto& [number, name] : table)
        names[static_cast<size_t>(number)] = name;
    return names;
}

// Answers for the pack being written, whichever pack the caller has in mind. Outside a write, or
// for a map without a number, the result is -1.
int KvAnimePack::getSavedCellMapId(const KvCellMap* cellMap)
{
    const KvAnimePack* pack = sSerializingInstance;
    if (!pack)
        return -1;
    const auto it = pack->savedCellMapIds.find(cellMap);
    return it == pack->savedCellMapIds.end() ? -1 : it->second;
}

// ---- writing

bool KvAnimePack::saveBody_(KvXmlOArchive& ar, unsigned version,
                            const std::vector<std::string>* names) const
{
    // Must be in place before the keys are written, because they get their cell map numbers
    // through this pointer.
    KvResetAfterScope<KvAnimePack> current(sSerializingInstance, const_cast<KvAnimePack*>(this));
    KvXmlOArchive::saveNvp(ar, KvNvp("settings", &settings));
    KvFileObject::save(ar, version);
    KvXmlOArchive::saveNvp(ar, KvNvp("Model", model_));
    if (names) {
        // Cell keys take their numbers from the list as given.
        std::vector<KvCellMap*> maps;
        // Here a number is a position in the given list: with the names a and b, the map with path
        // b gets 1. A map whose path is not in the list gets no entry, and its keys then get -1.
        getDependentCellMapList(&maps, nullptr);
        savedCellMapIds.clear();
        for (const KvCellMap* map : maps) {
            const auto at = std::find(names->begin(), names->end(), map->filePath);
            if (at != names->end())
                savedCellMapIds[map] = static_cast<int>(at - names->begin());
        }
        // Kept in the pack as well, since a later makeCellmapNames takes the names of lost maps
        // from it.
        cellmapNames = *names;
    } else {
        // The new list is complete before it replaces the old one, which the call reads for the
        // names of lost maps.
        cellmapNames = makeCellmapNames();
    }
    // The names and their numbers are settled before the animation list, whose cell keys refer to
    // them.
    KvXmlOArchive::saveNvp(ar, KvNvp("cellmapNames", &cellmapNames));
    const KvXmlNodeHandle list = KvXmlOArchive::pushNode_(ar, "animeList");
    if (!KvSaveTurnsActive()) {
        // Nothing else runs during this loop, so walking the list directly is enough.
        for (const auto& [name, animation] : animes_) {
            KvXmlOArchive::saveNvp(ar, KvNvp("anime", animation));
            ar.writeOutLastChild();
        }
    } else {
        // One animation a piece, with the event loop run between pieces. The loop may change
        // the list, so no iterator is held across a turn: each name is looked up again, and
        // a change the turn reports gives the text up.
        std::vector<std::string> names;
        // These are animation names; inside this branch they hide the cell map names passed in as
        // a parameter.
        names.reserve(animes_.size());
        for (const auto& entry : animes_)
            names.push_back(entry.first);
        for (const std::string& name : names) {
            const auto at = animes_.find(name);
            if (at == animes_.end())
                return false;
            KvXmlOArchive::saveNvp(ar, KvNvp("anime", at->second));
            ar.writeOutLastChild();
            if (!KvSaveTurn())
                return false;
            // Another pack may have been written or read while the event loop ran and left this
            // pointer changed, so it is set again before the next animation asks for its numbers.
            sSerializingInstance = const_cast<KvAnimePack*>(this);
        }
    }
    KvXmlOArchive::popNode_(ar, list);
    return true;
}

bool KvAnimePack::save(KvXmlOArchive& ar, unsigned version) const
{
    return saveBody_(ar, version, nullptr);
}

bool KvAnimePack::serialize_(KvXmlOArchive& ar)
{
    const KvVersionValue& version = packVersionToSave();
    if (!ar.createRootTag(kRootName, "", version.string(KvVersionValue::threeParts), ""))
        return false;
    // Most of a pack is its keys: the document holds one part animation's at a time.
    ar.writeAsItGoes();
    return save(ar, version.integer(KvVersionValue::threeParts));
}

// The shared part of the independent writes. The finish step decides what becomes of the written
// content: one caller saves it to a file, the other leaves it in the archive. A null list of names
// makes the pack choose its own numbers.
bool KvAnimePack::saveIndependently_(KvXmlOArchive& ar, const std::vector<std::string>* names,
                                     const KvLentPartAnimes* lent, bool asItGoes,
                                     const std::function<bool(KvXmlOArchive&)>& finish)
{
    // For this write only: what a write around it was lent comes back after it.
    KvRestoreAfterScope<const KvLentPartAnimes> lending(lentPartAnimes_, lent);
    const KvVersionValue& version = packVersionToSave();
    if (!ar.createRootTag(kRootName, "", version.string(KvVersionValue::threeParts), ""))
        return false;
    if (asItGoes)
        ar.writeAsItGoes();
    saveBody_(ar, version.integer(KvVersionValue::threeParts), names);
    return finish(ar);
}

bool KvAnimePack::saveToFileIndependently(const std::string& path,
                                          const std::vector<std::string>* names,
                                          const KvLentPartAnimes* lent)
{
    KvXmlOArchive ar(path);
    // Most of a pack is its keys: the document holds one part animation's at a time.
    return saveIndependently_(ar, names, lent, true, [this](KvXmlOArchive& written) {
        if (written.saveToFile())
            return true;
        KvLogId(ERR, "ErrorFileSaveFailed", KvPath::convertSeparatorToNative(filePath).c_str(),
                written.errorCode, written.reason.c_str());
        return false;
    });
}

bool KvAnimePack::saveToDocumentIndependently(KvXmlOArchive& written,
                                              const std::vector<std::string>* names,
                                              const KvLentPartAnimes* lent)
{
    return saveIndependently_(written, names, lent, false, [](KvXmlOArchive&) { return true; });
}

// ---- reading

bool KvAnimePack::loadAnimeList_(KvXmlIArchive& ar, unsigned version)
{
    // A pack without this element is accepted and simply has no animations.
    const KvXmlNodeHandle list = ar.pushNode("animeList");
    if (!list)
        return true;
    bool allRead = true;
    // Built from the model's parts, so the model has to be read before this point. The pointer set
    // next refers to this local object, and the scope puts the former one back before the object
    // goes.
    const KvPartAnime::PartNames names(model_);
    KvRestoreAfterScope<const KvPartAnime::PartNames> naming(KvPartAnime::sPartNamesWhileReading,
                                                             &names);
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        // Held by a smart pointer until the pack takes it, so one that fails to read or repeats a
        // name is destroyed here.
        auto animation = std::make_unique<KvAnimation>();
        // Pack and model are set before the reading, so the animation can find its parts while it
        // loads.
        animation->setPack(this);
        animation->setAnimeModel(model_);
        bool read = false;
        if (const KvXmlNodeHandle node = ar.pushNode(i)) {
            // Errors thrown as text spoil one animation only, and the node is still popped so the
            // next can be read. Other exception types pass through to the caller.
            try {
                read = animation->load(ar, version);
            } catch (const char*) {
                read = false;
            } catch (const std::string&) {
                read = false;
            }
            ar.popNode(node);
            // Read whole: its part of the document is no longer needed.
            ar.releaseChild(i);
        }
        if (!read) {
            // A failed animation is left out and the rest are still read; the false result tells
            // the caller that the pack is incomplete.
            KvLog(ERR, "Failed to read animation: count:%d", i);
            allRead = false;
            continue;
        }
        // A second animation of a name already read is not entered.
        if (!anime(animation->name()))
            addAnime(animation.release());
    }
    ar.popNode(list);
    return allRead;
}

// Turns the names into cell maps one for one, so that position i in both lists is the same number.
// For the names a, an empty one and c, the result is map a, null and map c. Needs a current
// project, and appends, so the caller has to clear the list first.
void KvAnimePack::resolveCellMaps_()
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    KV_MUST_EXIST(project);
    for (const std::string& name : cellmapNames) {
        // An empty name only keeps the numbers after it in place.
        auto* map = name.empty() ? nullptr : dynamic_cast<KvCellMap*>(project->getResource(name));
        if (!map && !name.empty() && KvQueryCellMapAutoLoad(name)) {
            KvLog(WRN, "CellMap is not found so try to load it: %s in AnimePack %s", name.c_str(),
                  filePath.c_str());
            // The name is relative to the cell map folder, so the current folder is moved there
            // for the load; the scope object belongs to that change.
            KvCurrentFolderScope folder;
            project->setCurrentToBaseDir(KvBaseDirType::CellMap);
            map = KvCellMap::createFromFile(name, KvFileObject::s_defaultFileIoOption);
            // On success the project owns the map. A refused one is deleted here, and its entry
            // becomes null so no key can reach it.
            if (project->addResource(map)) {
                // The project that took the map over now differs from its file.
                if (map->parent)
                    map->parent->setDirtyWhileLoading();
            } else {
                delete map;
                map = nullptr;
            }
        }
        cellMaps.push_back(map);
    }
}

bool KvAnimePack::loadBody_(KvXmlIArchive& ar, unsigned version, bool inProject,
                            loadFromFileIndependentlyResult* result)
{
    KvResetAfterScope<KvAnimePack> current(sSerializingInstance, this);
    // Cleared here because resolveCellMaps_ appends. When reading outside a project it stays
    // empty, so keys asking for a map by number get null.
    cellMaps.clear();
    KvFileObject::load(ar, version);
    {
        // The pack's settings are optional and keep their values when the element is missing.
        KvXmlOptionalScope quiet(ar);
        KvXmlIArchive::loadNvp(ar, KvNvp("settings", &settings));
    }
    bool modelRead = false;
    if (const KvXmlNodeHandle node = ar.pushNode("Model")) {
        modelRead = model_->load(ar, version);
        // Read whole: a big model's part of the document goes before the keys are read.
        ar.releaseCurrent();
        ar.popNode(node);
    }
    // Without a model there are no parts to file keys under, so the reading ends here.
    if (!modelRead) {
        KvLog(ERR, "Failed to read Model section: %s", filePath.c_str());
        return false;
    }

    std::vector<std::string> names = readCellmapNames(ar);
    if (inProject) {
        for (std::string& name : names) {
            bool replaced = false;
            // A cell map name may have a substitute. Using one makes the pack differ from its
            // file, so it is marked as changed.
            const QString alias = KvPseudonym::getInstance()->get(QString::fromStdString(name),
                                                                  &replaced);
            if (replaced) {
                name = alias.toStdString();
                setDirtyWhileLoading();
            }
        }
        cellmapNames = std::move(names);
        // Must come before the animations, whose keys look their cell maps up by number while they
        // are read.
        resolveCellMaps_();
    } else {
        // The caller gets the names as they stood in the file, copied before they are moved into
        // the pack.
        if (result)
            result->cellmapNames = names;
        cellmapNames = std::move(names);
    }

    const bool allRead = loadAnimeList_(ar, version);
    // Runs even when some animations failed to read, so what was read still gets a setup animation
    // and root hide keys. The undo layer's version runs if it has replaced the direct one.
    if (enableCorrectInvalidDataAfterLoading)
        KvAnimeUndoHooks::correctInvalidData(this, nullptr);
    if (!allRead)
        KvLog(ERR, "Failed to read anime file: %s", filePath.c_str());
    return allRead;
}

bool KvAnimePack::load(KvXmlIArchive& ar, unsigned version)
{
    return loadBody_(ar, version, true, nullptr);
}

bool KvAnimePack::deserialize_(KvXmlIArchive& ar)
{
    try {
        std::string root;
        std::string versionText;
        if (!ar.getRootTag(&root, nullptr, &versionText) || root != kRootName)
            throw kUnknownType;
        KvVersionValue version;
        version.setValue(versionText, KvVersionValue::threeParts);
        // A newer file is read all the same.
        checkFileVersion(version, newestPackVersion(), nullptr);
        // Set before the load, since values read further down ask for the file version through the
        // links.
        loadingFileVersion = version.integer(KvVersionValue::threeParts);
        return load(ar, loadingFileVersion);
    } catch (const char* message) {
        // Thrown text serves as the message id of the log entry. A wrong root tag returns false
        // without an entry from here.
        if (std::string(message) != kUnknownType)
            KvLogId(ERR, message, KvPath::convertSeparatorToNative(filePath).c_str());
        return false;
    } catch (const std::string& message) {
        KvLogId(ERR, message, KvPath::convertSeparatorToNative(filePath).c_str());
        return false;
    }
}

KvAnimePack* KvAnimePack::createFromFile(const std::string& path, const KvFileIoOption& option)
{
    bool loaded = false;
    // Success is told by the flag and not by the returned pointer, so the message below depends on
    // the flag alone.
    KvAnimePack* pack = loadNew_(new KvAnimePack(), path, option, &loaded);
    if (!loaded)
        KvMsgStore::push(KvMsg::Main::CantRead, KvMsg::Sub::AnimePack, 0,
                         QString::fromStdString(path));
    return pack;
}

bool KvAnimePack::loadFromFileIndependently(const std::string& path,
                                            loadFromFileIndependentlyResult* result)
{
    // Loading builds animations and keys through the usual methods, which must not end up in the
    // undo history.
    KvUndoBuffer::RecordingOff recordingOff;
    filePath = path;
    KvXmlIArchive ar;
    // Some content may be held aside unparsed at this stage; loadIndependently_ finishes it after
    // the body is read.
    return ar.loadFromFile(path, heldAsideElement_()) && loadIndependently_(ar, result);
}

bool KvAnimePack::loadFromTextIndependently(std::string_view text, const std::string& path,
                                            loadFromFileIndependentlyResult* result)
{
    KvUndoBuffer::RecordingOff recordingOff;
    filePath = path;
    KvXmlIArchive ar;
    return ar.loadFromText(text, path, heldAsideElement_()) && loadIndependently_(ar, result);
}

bool KvAnimePack::loadFromWrittenIndependently(KvXmlOArchive& written, const std::string& path,
                                               loadFromFileIndependentlyResult* result)
{
    KvUndoBuffer::RecordingOff recordingOff;
    KvXmlIArchive ar;
    // Tries to take over the written document directly. If that is refused, the document is turned
    // into text and parsed again, which gives the same pack by a longer way.
    if (!ar.loadFromWritten(written.document(), path)) {
        std::string text;
        return written.saveToText(text) && loadFromTextIndependently(text, path, result);
    }
    filePath = path;
    return loadIndependently_(ar, result);
}

bool KvAnimePack::loadIndependently_(KvXmlIArchive& ar, loadFromFileIndependentlyResult* result)
{
    std::string versionText;
    std::string editorVersionText;
    if (!ar.getRootTag(nullptr, nullptr, &versionText, &editorVersionText))
        return false;
    KvVersionValue version;
    version.setValue(versionText, KvVersionValue::threeParts);
    KvVersionValue editorVersion;
    editorVersion.setValue(editorVersionText, KvVersionValue::threeParts);
    // The version numbers are set by hand because this way of reading does not go through
    // deserialize_.
    setVersionNumbers_(static_cast<int32_t>(version.integer(KvVersionValue::threeParts)),
                       static_cast<int32_t>(editorVersion.integer(KvVersionValue::threeParts)));
    loadingFileVersion = version.integer(KvVersionValue::threeParts);
    try {
        // Held contents are finished only after the body was read successfully. Both steps stand
        // inside the try, so an error thrown by either becomes a plain false.
        return loadBody_(ar, loadingFileVersion, false, result) && ar.finishHeldContents();
    } catch (const char*) {
        return false;
    } catch (const std::string&) {
        return false;
    } catch (const KvXmlHeldContentError&) {
        return false;
    }
}

// ---- state

void KvAnimePack::onChangeDirty(bool dirty)
{
    // Acts only when a changed pack becomes clean, which requires isDirty() to still give the old
    // state during this call. Becoming dirty is not passed down: a change in one animation says
    // nothing about the others.
    if (dirty == isDirty() || dirty)
        return;
    model_->setDirty_(false);
    for (const auto& [name, animation] : animes_)
        animation->setDirty_(false);
}

// Tells whether the other pack uses this one through instance parts, directly or through further
// packs. Say this is A, the other is B, B uses C and C uses A: B and C are entered, the count ends
// at 2 and the result is true. The visited set is cleared at both ends, so no pack pointers
// outlive the check.
bool KvAnimePack::checkExistInstancePart(KvAnimePack* other)
{
    instanceCheckCount = 0;
    instanceVisited_.clear();
    const bool found = checkExistInstancePartSub(other);
    instanceVisited_.clear();
    return found;
}

// Depends on the set cleared by checkExistInstancePart, so it should be started from there. A null
// pack gives false, which also covers referenced animations that belong to no pack.
bool KvAnimePack::checkExistInstancePartSub(KvAnimePack* other)
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // A pack entered already answers nothing new: this ends cycles between other packs.
    if (!instanceVisited_.insert(other).second)
        return false;
    ++instanceCheckCount;
    std::vector<KvAnimation*> referenced;
    other->model()->EnumUsedInstancename(referenced);
    for (KvAnimation* animation : referenced) {
        if (!animation)
            continue;
        // The direct comparison comes first, so a reference straight to this pack ends the search
        // without entering it or raising the count.
        if (animation->pack() == this || checkExistInstancePartSub(animation->pack()))
            return true;
    }
    return false;
}
