/*
 * Keeps a project's resources in two indexes, one map of everything by path and one map per kind,
 * and has addResource and removeResource change both together. An object's class id decides its
 * kind through a shared, locked table, and the kind in turn selects the base folder that its path
 * is relative to. Lower layers reach the project through its access object, and the process-wide
 * current project is held as a pointer to that object. The project owns what it registers and
 * deletes it in its destructor. Settings put aside during a session come into force in onClose,
 * which has to run before the project is deleted.
 */
#include "model/project/project.h"

#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/strings.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/animhooks.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/clipboard/clipboardproject.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/options/option.h"
#include "model/part/partlinks.h"
#include "model/project/attributepanelhook.h"
#include "model/project/imagelimits.h"
#include "model/project/resourcekinds.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace {

// The mutex guards types once the table is built: registration and lookup both take it, so a class
// can be added while another thread asks for a kind.
struct ResourceClasses {
    std::mutex mutex;
    std::map<std::type_index, KvResourceType> types;
};

ResourceClasses& resourceClasses()
{
    // Built on first use and kept until the process ends, so a lookup made while static objects
    // are being destroyed still finds it. Filling it needs no lock, because the language runs a
    // static initializer once. No class here maps to animePack; that kind is known only after
    // KvRegisterProjectResourceClass_ has named one.
    static ResourceClasses* classes = [] {
        auto* c = new ResourceClasses;
        c->types.emplace(typeid(KvCellMap), KvResourceType::cellMap);
        c->types.emplace(typeid(KvImage), KvResourceType::image);
        c->types.emplace(typeid(KvCharMap), KvResourceType::charMap);
        c->types.emplace(typeid(KvEffectFile), KvResourceType::effect);
        c->types.emplace(typeid(KvSequencePack), KvResourceType::sequencePack);
        c->types.emplace(typeid(KvAudioPack), KvResourceType::audioPack);
        return c;
    }();
    return *classes;
}

// The image extensions bitmaps read.
bool isBitmapExtension(const std::string& ext)
{
    const std::vector<std::string>& exts = KvBitmap::readableFileExtensions();
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

// Takes obj out of its kind map, which must hold it, and out of the selection when it is the
// current one of its kind.
template <class T, class Current = T>
T* eraseFrom(std::map<std::string, T*>& map, KvFileObject* obj, const char* condition,
             Current** current = nullptr)
{
    // The search goes by the object's path, so filePath must still be the one it was registered
    // under. Callers that track no selection leave current out, and the default template argument
    // then supplies its type.
    const auto it = map.find(obj->filePath);
    if (it == map.end()) {
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "%s", condition);
        KvAssertFail_(condition, __FILE__, __LINE__, __func__);
    }
    // The cast needs no check at run time because the caller chose this map by the object's
    // registered kind.
    auto* typed = static_cast<T*>(obj);
    if (current && *current == typed)
        *current = nullptr;
    map.erase(it);
    return typed;
}

// The pack an animation belongs to, as a file object.
const KvFileObject* packOf(const KvAnimation* animation)
{
    // An animation knows its model pack, while the registry holds file objects; the link table
    // translates, so that removeResource can compare addresses.
    return KvGetAnimeLinks().fileOf(animation->pack());
}

// Cell references on the clipboard are packed against the current project; the editing
// state makes the project it edits current.
class ClipboardAccess final : public IKvClipboardProject {
public:
    KvProject* currentProject() const override { return getCurrentKvProject(); }
    KvProject* controllerProject() const override { return getCurrentKvProject(); }
    std::string absDir(const KvProject* project, int baseDirType) const override
    {
        return project->getAbsDir(KvBaseDirType(baseDirType));
    }
    std::vector<KvCellMap*> cellMaps(const KvProject* project) const override
    {
        std::vector<KvCellMap*> maps;
        for (const auto& [path, map] : project->cellMaps())
            maps.push_back(map);
        return maps;
    }
    std::string cellMapName(const KvCellMap* map) const override { return map->name(); }
    std::string imagePath(const KvCellMap* map) const override { return map->imagePath; }
};

template <class Map>
void deleteAll(const Map& map)
{
    // The walk runs over a copy, so an entry that leaves the member map while an object is being
    // deleted cannot invalidate the iterator.
    const Map copy = map;
    for (const auto& [path, obj] : copy)
        delete obj;
}
} // namespace

// The project as the classes below it see it.
class KvProject::Access final : public KvProjectAccess, public IKvAnimeProject {
public:
    explicit Access(KvProject& project) : m_project(project) {}

    std::string getAbsDir(KvBaseDirType type) const override
    {
        return m_project.getAbsDir(type);
    }
    std::string makeRelPath(const std::string& path, KvBaseDirType type) const override
    {
        return m_project.makeRelPath(path, type);
    }
    std::string makeRelPath(const std::string& path, const std::string& baseDir) const override
    {
        return m_project.makeRelPath(path, baseDir);
    }
    void setCurrentToBaseDir(KvBaseDirType type) override { m_project.setCurrentToBaseDir(type); }
    // Exactly the registered key, whatever its extension: an image without a known
    // extension is found again, so that a second holder shares it instead of a copy.
    KvFileObject* getResource(const std::string& path) const override
    {
        const auto it = m_project.getResources().find(path);
        return it == m_project.getResources().end() ? nullptr : it->second;
    }
    bool addResource(KvFileObject* resource) override
    {
        return m_project.addResource(resource);
    }
    void removeResource(KvFileObject* resource, bool deleteIt, bool releaseImage) override
    {
        m_project.removeResource(resource, deleteIt, releaseImage);
    }
    std::vector<KvFileObject*> effectFiles() const override
    {
        std::vector<KvFileObject*> files;
        for (const auto& [path, effect] : m_project.effects())
            files.push_back(effect);
        return files;
    }
    const KvProjectSettings& settings() const override { return m_project.settings(); }
    const KvTexPackSettings& texPackSettings() const override
    {
        return m_project.texPackSettings();
    }
    KvProject* project() const override { return &m_project; }
    IKvAnimeProject* animeProject() override { return this; }

    KvInterpolationType defaultInterpolationType() const override
    {
        return m_project.settings().interpolationType;
    }
    KvAnimationSettings defaultAnimationSettings() const override
    {
        return m_project.animeSettings();
    }
    std::string directory() const override { return m_project.projectDir(); }
    KvFileObject* projectObject() const override { return &m_project; }

private:
    KvProject& m_project;
};

KvProjectAccess& KvProject::access() const { return *access_; }

// ---- resource kinds

void KvRegisterProjectResourceClass_(std::type_index classId, KvResourceType type)
{
    ResourceClasses& c = resourceClasses();
    std::lock_guard lock(c.mutex);
    // Registering a class a second time replaces its kind.
    c.types.insert_or_assign(classId, type);
}

KvResourceType KvProjectResourceTypeOf(const KvFileObject* obj)
{
    if (!obj)
        return KvResourceType::invalid;
    ResourceClasses& c = resourceClasses();
    std::lock_guard lock(c.mutex);
    // The id must match exactly; no base class is tried, so a class with an id of its own needs
    // its own entry.
    const auto it = c.types.find(obj->classId());
    return it == c.types.end() ? KvResourceType::invalid : it->second;
}

KvBaseDirType KvBaseDirTypeFromFilePath(const std::string& path)
{
    const std::string ext = KvPath::getExtension(path);
    // The checksum only picks the candidate. Different extensions can share a 16-bit value, so
    // each case compares the text as well, and a mismatch goes on to the bitmap test below.
    switch (KvCrc16CcittFalse(ext)) {
    case KvCrc16CcittFalse(gKvFileExtEditAnime):
        if (ext == gKvFileExtEditAnime)
            return KvBaseDirType::Anime;
        break;
    case KvCrc16CcittFalse(gKvFileExtEditCell):
        if (ext == gKvFileExtEditCell)
            return KvBaseDirType::CellMap;
        break;
    case KvCrc16CcittFalse(gKvFileExtEffect):
        if (ext == gKvFileExtEffect)
            return KvBaseDirType::Effect;
        break;
    default:
        break;
    }
    return isBitmapExtension(ext) ? KvBaseDirType::Image : KvBaseDirType::None;
}

KvBaseDirType KvBaseDirTypeFromFileObject(const KvFileObject* obj)
{
    return KvBaseDirTypeFromResourceType(KvProjectResourceTypeOf(obj));
}

KvBaseDirType KvBaseDirTypeFromResourceType(KvResourceType type)
{
    // A type without an entry in the kind table yields null here and so has no folder.
    const KvResourceKind* kind = KvGetResourceKind(type);
    return kind ? kind->dir : KvBaseDirType::None;
}

// ---- the current project

KvProject* getCurrentKvProject()
{
    const KvProjectAccess* access = KvGetCurrentProjectAccess();
    return access ? access->project() : nullptr;
}

void setCurrentKvProject(KvProject* project)
{
    // What is stored is a pointer to the project's access object, so it must be cleared before
    // that project dies; the destructor does this.
    KvSetCurrentProjectAccess(project ? &project->access() : nullptr);
}

KvProjectAccess* KvOwningProjectAccess(const KvFileObject* resource)
{
    // The cast gives null for a null parent as well as for a parent that is no project, so both
    // cases reach the fallback.
    if (auto* project = dynamic_cast<KvProject*>(resource ? resource->parent : nullptr))
        return &project->access();
    // A resource that no project took in as its own answers to the current project.
    return resource ? KvGetCurrentProjectAccess() : nullptr;
}

IKvClipboardProject* KvGetProjectClipboardAccess()
{
    // One instance serves whichever project is current, since it keeps no state and looks the
    // project up on each call.
    static ClipboardAccess access;
    return &access;
}

// ---- the listener

void KvProject::DefaultOnChangeCharMap::onAddCharMap(KvCharMap*, bool)
{
    // The hook is looked up at the time of the event, so one installed after the project was made
    // is still called, and an unset one is skipped.
    if (const auto& hook = KvGetAttributePanelHooks().onAddCharMap)
        hook();
}

void KvProject::DefaultOnChangeCharMap::onRemoveCharMap(KvCharMap*)
{
    if (const auto& hook = KvGetAttributePanelHooks().onRemoveCharMap)
        hook();
}

namespace {
KvAttributePanelHooks& attributePanelHooks()
{
    static KvAttributePanelHooks hooks;
    return hooks;
}
} // namespace

const KvAttributePanelHooks& KvGetAttributePanelHooks() { return attributePanelHooks(); }

KvAttributePanelHooks KvSetAttributePanelHooks(KvAttributePanelHooks hooks)
{
    // Hands back the hooks that were in place, so a caller can put them back later.
    return std::exchange(attributePanelHooks(), std::move(hooks));
}

// ---- construction

KvProject::KvProject() { init_(KvGetUserBaseDirectory(false), "NewProject"); }

KvProject::KvProject(const std::string& path)
{
    init_(KvPath::getDirectory(path), KvPath::getFilenameOnly(path));
}

KvProject::KvProject(const std::string& dir, const std::string& name) { init_(dir, name); }

void KvProject::init_(const std::string& dir, const std::string& name)
{
    // The list in use starts as the project's own. setTextureListInUse can point it elsewhere, but
    // the destructor frees the entries of textureList_ alone.
    textureListInUse_ = &textureList_;
    textureList_.parent = this;
    onChangeCharMap_ = std::make_unique<DefaultOnChangeCharMap>();
    access_ = std::make_unique<Access>(*this);
    hasLateSettings_ = false;
    // Relative base folders are joined to this directory. Were it relative itself, they would move
    // with the process's current folder, which setCurrentToBaseDir changes.
    KV_ASSERT_MSG(KvPath::isAbsolute(dir), "%s", "Project directory must be absolute path.");
    // Without global options the three records keep their default values. They are copied, so
    // later changes to the options do not reach a project that already exists.
    if (gOption) {
        settings_ = gOption->projectSettings;
        animeSettings_ = gOption->animeSettings;
        texPackSettings_ = gOption->texPackSettings;
    }
    initRestrictions_();
    changeDirAndName(dir, name);
    // This state belongs to the process and not to the project, so making a second project
    // restarts it for the first as well.
    globalRand = 5234;
}

KvProject::~KvProject()
{
    // The current-project pointer refers to access_, which is destroyed with this object, so it is
    // cleared before anything is freed.
    if (getCurrentKvProject() == this)
        setCurrentKvProject(nullptr);
    deleteAll(animepacks_);
    deleteAll(cellmaps_);
    deleteAll(charmaps_);
    deleteAll(images_);
    deleteAll(effects_);
    deleteAll(sequencepacks_);
    for (const auto& [path, obj] : audiopacks_)
        delete obj;
    // The undo history that could hold texture entries is gone with the project's files.
    for (TextureInfo* info : textureList_.files)
        delete info;
}

void KvProject::changeDirAndName(const std::string& dir, const std::string& name)
{
    // Registered resources keep their paths and keys. Relative base folders resolve under the new
    // directory from here on, while absolute ones stay where they are.
    KV_ASSERT(!dir.empty());
    projectDir_ = KvPath::yenToSlash(dir);
    setName(name);
    filePath = dir + "/" + name + "." + defaultFileExtension();
}

KvProject* KvProject::createFromFile(const std::string& path, const KvFileIoOption& option)
{
    auto* project = new KvProject(path);
    // The constructor has rebuilt filePath with the default extension, turning "/a/b.xml" into
    // "/a/b.kvpj". Setting it again keeps the project tied to the file that is really read.
    project->filePath = path;
    if (!project->loadFromFile(path, option)) {
        // The destructor also frees the resources that were registered before the load failed.
        delete project;
        return nullptr;
    }
    return project;
}

std::string KvProject::defaultFileExtension() { return gKvFileExtProject; }

std::string KvProject::fileFilter()
{
    return dnlib::Format("Project files (*.%s)", defaultFileExtension().c_str());
}

std::string KvProject::projRelPath() const { return KvPath::getFilename(filePath); }

void KvProject::onChangeDirty(bool) {}

// ---- base folders

std::string KvProject::getBaseDir(KvBaseDirType type) const
{
    switch (type) {
    case KvBaseDirType::None:
        return std::string();
    case KvBaseDirType::Anime:
        return settings_.animeBaseDirectory;
    case KvBaseDirType::CellMap:
        return settings_.cellMapBaseDirectory;
    case KvBaseDirType::Image:
        return settings_.imageBaseDirectory;
    case KvBaseDirType::Effect:
        return settings_.effectBaseDirectory;
    case KvBaseDirType::Export:
        return settings_.exportBaseDirectory;
    }
    // Reached by a value that no case above handles, which a cast from a plain int can produce, as
    // in ClipboardAccess::absDir.
    const int baseDirType = static_cast<int>(type);
    KV_INVALID_ID(baseDirType);
}

std::string KvProject::getAbsDir(KvBaseDirType type) const
{
    const std::string dir = getBaseDir(type);
    // With the project in "/work/game", a setting of "img" gives "/work/game/img", while
    // "/share/img" is returned unchanged.
    return KvPath::isAbsolute(dir) ? dir : KvPath::makeAbsolute(projectDir_, dir);
}

std::string KvProject::setCurrentToBaseDir(KvBaseDirType type) const
{
    // Read before the change, as it could not be recovered afterwards. The current folder is
    // shared by the whole process, so other threads that use relative paths see the change too.
    std::string previous = KvPath::currentDirectory();
    KvPath::setCurrentDirectory(getAbsDir(type));
    return previous;
}

std::string KvProject::makeRelPath(const std::string& path, KvBaseDirType type) const
{
    return makeRelPath(path, getBaseDir(type));
}

std::string KvProject::makeRelPath(const std::string& path, const std::string& baseDir) const
{
    std::string base = projectDir_;
    // With the project in "/work/game" and baseDir "img", base becomes "/work/game/img", and
    // "/work/game/img/hero.png" comes out as "hero.png".
    if (!baseDir.empty())
        base = KvPath::isAbsolute(baseDir) ? baseDir : KvPath::makeAbsolute(projectDir_, baseDir);
    return KvPath::makeRelative(base, path);
}

void KvProject::createBaseDirectories() const
{
    for (KvBaseDirType type : {KvBaseDirType::Anime, KvBaseDirType::CellMap,
                               KvBaseDirType::Image, KvBaseDirType::Effect})
        KvPath::createDirectory(getAbsDir(type));
}

bool KvProject::isOutside(const std::string& path) const
{
    // A relative path counts from the project folder here, not from the base folder of its kind,
    // so a registered resource path must be made absolute first.
    const std::string abs =
        KvPath::isAbsolute(path) ? path : KvPath::makeAbsolute(projectDir_, path);
    return KvPath::isOutside(projectDir_, abs);
}

// ---- the registry

bool KvProject::addResource(KvFileObject* obj)
{
    KV_ASSERT(!obj->filePath.empty() && obj->filePath.length() > 0);
    // Asked before anything changes, so a refused object leaves the maps, its parent and the dirty
    // flag untouched and still belongs to the caller.
    if (!mayClaimPath_(obj))
        return false;
    // emplace does not replace an existing entry, so the path has to be free at this point. The
    // parent set next is how KvOwningProjectAccess finds the project from a resource.
    resources_.emplace(obj->filePath, obj);
    obj->parent = this;
    switch (KvProjectResourceTypeOf(obj)) {
    case KvResourceType::animePack:
        animepacks_.emplace(obj->filePath, obj);
        break;
    case KvResourceType::cellMap: {
        auto* map = static_cast<KvCellMap*>(obj);
        cellmaps_.emplace(obj->filePath, map);
        // Brings the settings' tag list up to date with the tags that the map's cells use.
        addCellTags_(map);
        break;
    }
    case KvResourceType::charMap: {
        auto* map = static_cast<KvCharMap*>(obj);
        // The listener runs after the map is registered and learns whether the kind map really
        // took a new entry.
        const bool inserted = charmaps_.emplace(obj->filePath, map).second;
        onChangeCharMap_->onAddCharMap(map, inserted);
        break;
    }
    case KvResourceType::image:
        images_.emplace(obj->filePath, static_cast<KvImage*>(obj));
        // Images leave before setDirty_. The serializer cache has no list of them, so taking one
        // in changes nothing that the project file stores.
        return true;
    case KvResourceType::effect:
        effects_.emplace(obj->filePath, static_cast<KvEffectFile*>(obj));
        break;
    case KvResourceType::sequencePack:
        sequencepacks_.emplace(obj->filePath, static_cast<KvSequencePack*>(obj));
        break;
    case KvResourceType::audioPack:
        audiopacks_.emplace(obj->filePath, static_cast<KvAudioPack*>(obj));
        break;
    default:
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "invalid ID %s=%d", "obj->classId()",
                          static_cast<int>(obj->classHash()));
        KvAssertFail_("0", __FILE__, __LINE__, __func__);
    }
    setDirty_(true);
    return true;
}

void KvProject::addCellTags_(const KvCellMap* map)
{
    for (const KvCell* cell : map->getCellList()) {
        for (const std::string& name : cell->tags()) {
            // The search also sees tags appended by this very loop. With "hit" in the list and two
            // cells tagged "foot", "foot" is appended once and "hit" not at all.
            if (cellTagNamed(name))
                continue;
            KvTag tag;
            tag.name = name;
            settings_.cellTags.push_back(tag);
        }
    }
}

bool KvProject::removeResource(KvFileObject* obj, bool deleteIt, bool releaseImage)
{
    // The path is the key of both maps, so it must not change between registration and this call.
    resources_.erase(obj->filePath);
    switch (KvProjectResourceTypeOf(obj)) {
    case KvResourceType::animePack:
        // The animation is asked for its pack, so this has to happen while the pack still exists.
        if (currentAnimation_ && packOf(currentAnimation_) == obj)
            currentAnimation_ = nullptr;
        eraseFrom(animepacks_, obj, "it != animepacks_.end()");
        break;
    case KvResourceType::cellMap: {
        KvCellMap* map = eraseFrom(cellmaps_, obj, "it != cellmaps_.end()", &currentCellMap_);
        // Must come before the map is deleted below, since the image is reached through it. With
        // releaseImage false the image keeps its count and stays registered.
        if (releaseImage)
            releaseCellMapImage_(map);
        break;
    }
    case KvResourceType::charMap:
        // The map is out of the registry and no longer current when the listener hears of it, but
        // the object is still alive.
        onChangeCharMap_->onRemoveCharMap(
            eraseFrom(charmaps_, obj, "it != charmaps_.end()", &currentCharMap_));
        break;
    case KvResourceType::image:
        eraseFrom(images_, obj, "it != images_.end()");
        break;
    case KvResourceType::effect:
        eraseFrom(effects_, obj, "it != effects_.end()", &currentEffect_);
        break;
    case KvResourceType::sequencePack:
        eraseFrom(sequencepacks_, obj, "it != sequencepacks_.end()", &currentSequencePack_);
        break;
    case KvResourceType::audioPack:
        eraseFrom(audiopacks_, obj, "it != audiopacks_.end()", &currentAudioPack_);
        break;
    default:
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "invalid ID %s=%d",
                          "obj->className().c_str()", static_cast<int>(obj->classHash()));
        KvAssertFail_("0", __FILE__, __LINE__, __func__);
    }
    // Deletion comes last because the steps above read the object's path, class and image. With
    // deleteIt false the caller owns the object from here on.
    if (deleteIt)
        delete obj;
    setDirty_(true);
    return true;
}

void KvProject::releaseCellMapImage_(KvCellMap* map)
{
    KvImage* image = map->getImage();
    // decRef returns the holders that remain. An image shared by two cell maps goes from 2 to 1
    // and stays; when the second map lets go it reaches 0 and is removed and deleted. The nested
    // call ends there, because an image releases nothing further.
    if (image && image->decRef() < 1)
        removeResource(image, true, true);
}

KvFileObject* KvProject::getResource(const std::string& relPath) const
{
    KV_ASSERT(!relPath.empty() && relPath.length() > 0);
    // The file type is judged from the path before the lookup, so a resource with an unknown
    // extension is not found here, though Access::getResource finds it by its key.
    if (!KvGetFileFormat(relPath, nullptr, nullptr))
        return nullptr;
    const auto it = resources_.find(relPath);
    return it == resources_.end() ? nullptr : it->second;
}

KvFileObject* KvProject::getResourceAbsPath(const std::string& path) const
{
    KvResourceType type = KvResourceType::invalid;
    if (!KvGetFileFormat(path, &type, nullptr))
        return nullptr;
    // The type selects the base folder, and the path relative to it is the key. With images in
    // "/work/game/img", "/work/game/img/hero.png" is looked up as "hero.png".
    const std::string rel = makeRelPath(path, KvBaseDirTypeFromResourceType(type));
    // An empty result must stop here, since getResource asserts that its path is not empty.
    return rel.empty() ? nullptr : getResource(rel);
}

KvFileObject* KvProject::getResourceByName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& [path, obj] : resources_) {
        if (obj->name() == name)
            return obj;
    }
    return nullptr;
}

namespace {
KvFileObject* byExtensionAndName(const KvProject::ResourceMap<KvFileObject>& resources,
                                 const char* ext, const std::string& name)
{
    if (name.empty())
        return nullptr;
    for (const auto& [path, obj] : resources) {
        // Names may repeat across kinds, so the extension keeps a cell map and an effect of the
        // same name apart. Of several matches the first in path order wins.
        if (obj->getDefaultFileExtension() == ext && obj->name() == name)
            return obj;
    }
    return nullptr;
}
} // namespace

KvFileObject* KvProject::getAnimePackByName(const std::string& name) const
{
    return byExtensionAndName(resources_, gKvFileExtEditAnime, name);
}

KvCellMap* KvProject::getCellMapByName(const std::string& name) const
{
    // The cast returns null both when nothing was found and when the object with that extension is
    // of another class.
    return dynamic_cast<KvCellMap*>(byExtensionAndName(resources_, gKvFileExtEditCell, name));
}

KvEffectFile* KvProject::getEffectFileByName(const std::string& name) const
{
    return dynamic_cast<KvEffectFile*>(byExtensionAndName(resources_, gKvFileExtEffect, name));
}

void KvProject::getResources(std::vector<KvFileObject*>& out, bool withImages) const
{
    for (const auto& [path, obj] : resources_) {
        if (withImages || KvProjectResourceTypeOf(obj) != KvResourceType::image)
            out.push_back(obj);
    }
}

bool KvProject::hasModifiedResource() const
{
    // Fonts and images count here, unlike in needsSave, so the two can give different answers for
    // the same project.
    return std::any_of(resources_.begin(), resources_.end(),
                       [](const auto& entry) { return entry.second->isDirty(); });
}

int KvProject::numOfModifiedResource(bool withProject) const
{
    int count = static_cast<int>(std::count_if(
        resources_.begin(), resources_.end(),
        [](const auto& entry) { return entry.second->isDirty(); }));
    // Two dirty resources in a dirty project give 3 with withProject and 2 without.
    if (withProject && isDirty())
        ++count;
    return count;
}

bool KvProject::IsExistAnimePack(const KvFileObject* pack) const
{
    // Compares addresses and reads nothing through pack, so null just finds no match.
    return std::any_of(animepacks_.begin(), animepacks_.end(),
                       [pack](const auto& entry) { return entry.second == pack; });
}

KvAudioPack* KvProject::getAudioPackFromID(int32_t id) const
{
    for (const auto& [path, pack] : audiopacks_) {
        if (pack->table().id == id)
            return pack;
    }
    return nullptr;
}

KvTag* KvProject::cellTagNamed(const std::string& name)
{
    // The result points into the settings' own vector. Appending a tag or replacing the settings
    // can invalidate it, so it should not be kept.
    for (KvTag& tag : settings_.cellTags) {
        if (tag.name == name)
            return &tag;
    }
    return nullptr;
}

bool KvProject::needsSave() const
{
    if (isDirty())
        return true;
    // A generic lambda, because each kind map holds a different pointer type.
    const auto anyDirty = [](const auto& map) {
        return std::any_of(map.begin(), map.end(),
                           [](const auto& entry) { return entry.second->isDirty(); });
    };
    return anyDirty(animepacks_) || anyDirty(cellmaps_) || anyDirty(effects_) ||
           anyDirty(sequencepacks_) || anyDirty(audiopacks_);
}

std::vector<KvProject::AnimePack> KvProject::animePacksForChecks_() const
{
    std::vector<AnimePack> packs;
    for (const auto& [path, pack] : animepacks_) {
        AnimePack entry;
        entry.file = pack;
        // An object that is no KvAnimePack still gets an entry, with file set and the other
        // members at their defaults, so the checks see one entry for each registered pack. The
        // pointers are borrowed from the project.
        if (auto* real = dynamic_cast<KvAnimePack*>(pack)) {
            entry.pack = real;
            entry.model = real->model();
            for (const auto& [name, animation] : real->animes())
                entry.animations.push_back(animation);
        }
        packs.push_back(entry);
    }
    return packs;
}

// ---- selections and closing

void KvProject::setCurrentSequence(KvSequence* sequence)
{
    currentSequence_ = sequence;
    // Clearing the sequence leaves the current pack as it was.
    if (sequence)
        currentSequencePack_ = sequence->pack();
}

bool KvProject::setSaveAllModifiedFilesWhenSaveProject(bool flag)
{
    const bool previous = saveAllModifiedFilesWhenSaveProject_;
    saveAllModifiedFilesWhenSaveProject_ = flag;
    return previous;
}

void KvProject::setLateSettings(const KvProjectSettings& settings)
{
    // Only stored, so the current settings stay in force. New base folders would otherwise change
    // at once where the relative paths of loaded resources lead. A second call replaces the first.
    lateSettings_ = settings;
    hasLateSettings_ = true;
}

void KvProject::onClose()
{
    if (!hasLateSettings_)
        return;
    // Has to precede the save, which would otherwise write the old settings.
    settings_ = lateSettings_;
    // With this flag on, saveToFile would write the modified resources as well, and the base
    // folders have already changed at this point.
    saveAllModifiedFilesWhenSaveProject_ = false;
    saveToFile(s_defaultFilePath, KvFileIoOption(), true);
    // A further call then returns at the top, without writing again.
    hasLateSettings_ = false;
}
