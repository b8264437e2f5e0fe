// Loading and saving a project's whole file set: the project file and the resource files it
// lists, one kind after another with the current folder on the kind's base folder.

#include "model/project/project.h"
#include "model/object/savesrunning.h"

#include "foundation/files/currentfolderscope.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/pugixmlinterface.h"
#include "foundation/xml/xmlexception.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/filesethooks.h"
#include "model/project/locationstring.h"
#include "model/project/resourcekinds.h"
#include "model/project/versioncompat.h"
#include "model/sequence/sequencepack.h"
#include "model/settings/playercapabilities.h"
#include "model/sound/audiopack.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"

#include <atomic>
#include <climits>
#include <set>

namespace {
std::atomic<bool> sProgressVisible{true};

int32_t obsoleteEffectVersion()
{
    KvVersionValue value;
    value.setValue("1.00.02", KvVersionValue::threeParts);
    return static_cast<int32_t>(value.integer(KvVersionValue::threeParts));
}

// The progress procedure with the dialog when the switch is on and a dialog is there,
// otherwise at once with an accessor of its own.
void runProcedure(const std::function<void(LoadProgressDialogAccessor&)>& procedure, bool loading)
{
    const auto& run = KvGetFileSetHooks().runWithProgress;
    if (sProgressVisible && run) {
        run(procedure, loading, std::string());
        return;
    }
    LoadProgressDialogAccessor accessor;
    procedure(accessor);
}

template <class Map>
void appendKeys(const Map& map, std::vector<std::string>& out)
{
    for (const auto& [path, obj] : map)
        out.push_back(path);
}

template <class Map>
const std::string* keyOf(const Map& map, const void* obj)
{
    for (const auto& [path, item] : map)
        if (item == obj)
            return &path;
    return nullptr;
}

// The kind's reader on path; null for a kind the project does not read. A read that throws
// (a number that is none) fails that file alone: it comes back as an empty object of its
// kind marked missing, so the project keeps listing it and never saves over it, or null for
// a kind that cannot be made empty.
KvFileObject* loadResourceOfType(KvResourceType type, const std::string& path,
                                 const KvFileIoOption& option)
{
    const KvResourceKind* kind = KvGetResourceKind(type);
    if (!kind || !kind->load)
        return nullptr;
    std::string why;
    try {
        return kind->load(path, option);
    } catch (const KvXmlArchiveException& e) {
        why = e.message() + " " + e.detail();
    } catch (const std::exception& e) {
        why = e.what();
    }
    KvLog(ERR, "Failed to read %s: %s", path.c_str(), why.c_str());
    if (!kind->create)
        return nullptr;
    KvFileObject* placeholder = kind->create();
    placeholder->filePath = path;
    placeholder->setName(KvPath::getFilenameOnly(path));
    placeholder->missing = true;
    placeholder->setDirty_(false);
    return placeholder;
}
} // namespace

bool KvProject::setSaveLoadProgressBarVisibility(bool flag) { return sProgressVisible.exchange(flag); }

bool KvProject::saveLoadProgressBarVisibility() { return sProgressVisible; }

void KvProject::makeSerializerCache(SerializerCache& cache) const
{
    cache.clear();
    appendKeys(cellmaps_, cache.cellmapNames);
    appendKeys(charmaps_, cache.charmapNames);
    appendKeys(animepacks_, cache.animepackNames);
    appendKeys(effects_, cache.effectFileNames);
    const KvEditorVersionId target = KvGetEditorVersionToSave();
    if (target >= KvEditorVersionId::v6_4)
        appendKeys(sequencepacks_, cache.sequencepackNames);
    if (target >= KvEditorVersionId::v7_1_0)
        appendKeys(audiopacks_, cache.audiopackNames);

    if (currentAnimation_) {
        if (const KvFileObject* pack = KvGetAnimeLinks().fileOf(currentAnimation_->pack())) {
            if (const std::string* path = keyOf(animepacks_, pack))
                cache.lastAnimeFile = *path;
        }
        cache.lastAnimeName = currentAnimation_->name();
    }
    if (currentCellMap_)
        if (const std::string* path = keyOf(cellmaps_, currentCellMap_))
            cache.lastCellMapFile = *path;
    if (currentCharMap_)
        if (const std::string* path = keyOf(charmaps_, currentCharMap_))
            cache.lastCharMapFile = *path;
    if (currentEffect_)
        if (const std::string* path = keyOf(effects_, currentEffect_))
            cache.lastEffectFile = *path;
    if (currentCell_)
        cache.lastCell = currentCell_->name();
    if (currentPart_)
        cache.lastPart = currentPart_->name();
}

// ---- saving

bool KvProject::saveToFile(const std::string& path, const KvFileIoOption& option, bool markClean)
{
    // Also between its files, where the save reads the folder and its switches.
    KvSaveRunningScope running;
    LoadSaveParams params;
    params.project = this;
    params.path = path;
    params.option = option;
    params.markClean = markClean;
    runProcedure([&](LoadProgressDialogAccessor& accessor) { saveToFileProc_(accessor, params); },
                 false);
    return params.result;
}

bool KvProject::saveToFileProc_(LoadProgressDialogAccessor& accessor, LoadSaveParams& params)
{
    makeSerializerCache(serializerCache_);
    KvCurrentFolderScope currentDir;
    const bool progress = sProgressVisible;
    bool wasVisible = false;
    if (progress) {
        wasVisible = accessor.SetProgressBarVisibility(true);
        accessor.SetProgressMinMax(
            0, saveAllModifiedFilesWhenSaveProject_ ? getNumOfResources() + 1 : 1);
    }

    int count = 0;
    std::vector<std::string> failed;
    if (saveAllModifiedFilesWhenSaveProject_) {
        const KvEditorVersionId target = KvGetEditorVersionToSave();
        auto saveKind = [&](const auto& map, KvBaseDirType dir) {
            for (const auto& [path, obj] : map) {
                if (progress)
                    accessor.UpdateFilename(path);
                if (obj->isDirty() && !obj->missing) {
                    // Outside its folder a relative path would land elsewhere.
                    // The kind's folder is made by the first save that needs it, not by the open.
                    KvPath::createDirectory(getAbsDir(dir));
                    if (!KvPath::setCurrentDirectory(getAbsDir(dir)) ||
                        !obj->saveToFile(path, s_defaultFileIoOption, true))
                        failed.push_back(path);
                }
                ++count;
                if (progress) {
                    accessor.UpdateProgress(count);
                    accessor.Pump();
                }
            }
        };
        saveKind(cellmaps_, KvBaseDirType::CellMap);
        saveKind(animepacks_, KvBaseDirType::Anime);
        saveKind(effects_, KvBaseDirType::Effect);
        if (target >= KvEditorVersionId::v6_4)
            saveKind(sequencepacks_, KvBaseDirType::None);
        if (target >= KvEditorVersionId::v7_1_0)
            saveKind(audiopacks_, KvBaseDirType::None);
    }

    const KvFileSetHooks& hooks = KvGetFileSetHooks();
    if (hooks.collapsedAnimePacks)
        hooks.collapsedAnimePacks(expandAnimation_);
    if (hooks.collapsedSequencePacks)
        hooks.collapsedSequencePacks(expandSequence_);
    if (hooks.bookmarkBarToSettings)
        hooks.bookmarkBarToSettings(&settings_.bookmarkBarSettings);

    params.result = KvFileObject::saveToFile(params.path, params.option, params.markClean);
    // A resource that could not be written fails the save, so the user learns which.
    if (!failed.empty()) {
        std::string names;
        for (const std::string& name : failed)
            names += (names.empty() ? "" : "\n") + name;
        KvLog(ERR, "Failed to save the project's files:\n%s", names.c_str());
        params.result = false;
    }

    if (progress) {
        accessor.UpdateProgress(count + 1);
        accessor.Pump();
        accessor.SetProgressBarVisibility(wasVisible);
    }
    return params.result;
}

bool KvProject::saveProject(bool saveAll)
{
    saveAllModifiedFilesWhenSaveProject_ = saveAll;
    const bool result = saveToFile(s_defaultFilePath, KvFileIoOption(), true);
    saveAllModifiedFilesWhenSaveProject_ = false;
    return result;
}

bool KvProject::saveResource(KvFileObject* obj)
{
    const KvResourceKind* kind = KvGetResourceKind(KvProjectResourceTypeOf(obj));
    if (!kind || !kind->savedAlone) {
        KV_ASSERT_MSG(false, typeid(*obj).name());
        return false;
    }
    KvCurrentFolderScope currentDir;
    KvPath::createDirectory(getAbsDir(kind->dir));
    if (!KvPath::setCurrentDirectory(getAbsDir(kind->dir))) {
        KvLog(ERR, "Failed to save the project's files:\n%s", obj->filePath.c_str());
        return false;
    }
    return obj->saveToFile(s_defaultFilePath, s_defaultFileIoOption, true);
}

bool KvProject::saveToFileIndependently(const std::string& path, const SerializerCache* cache)
{
    if (cache)
        serializerCache_ = *cache;
    else
        makeSerializerCache(serializerCache_);
    const bool dirty = isDirty();
    const bool result = KvFileObject::saveToFile(path, KvFileIoOption(false), false);
    setDirty_(dirty);
    return result;
}

// ---- loading

bool KvProject::loadFromFile(const std::string& path, const KvFileIoOption& option)
{
    LoadSaveParams params;
    params.project = this;
    params.path = path;
    params.option = option;
    runProcedure(
        [&](LoadProgressDialogAccessor& accessor) {
            params.result = loadFromFileProc_(accessor, params);
        },
        true);
    // Here, not on the loading thread: the views read the selections while the files load.
    if (params.result)
        restoreSelections_();
    if (!params.messages.empty()) {
        std::string text;
        for (const std::string& name : params.messages) {
            if (!text.empty())
                text += "\n";
            text += name;
        }
        text = KvPath::convertSeparatorToNative(text);
        KvLog(ERR, "%s", KvGetMessage_(KvMessageId::ErrorFileLoadFailed, text.c_str()).c_str());
    }
    return params.result;
}

// The selections the project file kept, once every resource is loaded.
void KvProject::restoreSelections_()
{
    const SerializerCache& cache = serializerCache_;
    if (!cache.lastAnimeFile.empty()) {
        auto it = animepacks_.find(cache.lastAnimeFile);
        if (it != animepacks_.end()) {
            auto* pack = static_cast<KvAnimePack*>(it->second);
            currentAnimation_ = pack->anime(cache.lastAnimeName);
            currentPart_ = pack->model() ? pack->model()->findPart(cache.lastPart) : nullptr;
        }
    }
    if (!cache.lastCellMapFile.empty()) {
        auto it = cellmaps_.find(cache.lastCellMapFile);
        currentCellMap_ = it == cellmaps_.end() ? nullptr : it->second;
        if (currentCellMap_ && !cache.lastCell.empty())
            currentCell_ = currentCellMap_->findCellByName(cache.lastCell);
    }
    if (!cache.lastCharMapFile.empty()) {
        auto it = charmaps_.find(cache.lastCharMapFile);
        currentCharMap_ = it == charmaps_.end() ? nullptr : it->second;
    }
    if (!cache.lastEffectFile.empty()) {
        auto it = effects_.find(cache.lastEffectFile);
        currentEffect_ = it == effects_.end() ? nullptr : it->second;
    }
}

bool KvProject::loadFromFileProc_(LoadProgressDialogAccessor& accessor, LoadSaveParams& params)
{
    // The resources' files are read one after the other: each reads into the memory the
    // one before it read into.
    KvXmlKeepReadBuffers keepReadBuffers;
    serializerCache_.clear();
    if (!KvFileObject::loadFromFile(params.path, params.option)) {
        params.messages.push_back(params.path);
        return false;
    }

    bool changed = changedWhileLoading;
    if (!settings_.interpolateColorBlendAsVer4 || !settings_.interpolateVertexOffsetAsVer4) {
        KvLog(INF, "%s", KvGetMessageDirect_("InfoFixedDegradeOfWeightedInterpolation").c_str());
        settings_.interpolateColorBlendAsVer4 = true;
        settings_.interpolateVertexOffsetAsVer4 = true;
        changed = true;
    }
    if (settings_.player != "any" && settings_.player != "custom" &&
        !KvPlayerCapabilities::get(settings_.player)) {
        KvLog(WRN, "%s%s", KvMakeProjectLocationString(nullptr).c_str(),
              KvGetMessageDirect_("WarningUnknownPlatformFound", settings_.player.c_str()).c_str());
        settings_.player = "any";
        changed = true;
    }
    KvReloadSignalSettings(settings_.signal);
    if (settings_.strictVer4 || settings_.dontUseMatrixForTransform ||
        settings_.rootPartFunctionAsVer4 || settings_.restrictXYAsInteger) {
        KvLog(WRN, "%s", KvGetMessageDirect_("WarningKV6strictVer4OptionLoad").c_str());
        settings_.strictVer4 = false;
        settings_.dontUseMatrixForTransform = false;
        settings_.rootPartFunctionAsVer4 = false;
        settings_.restrictXYAsInteger = false;
        changed = true;
    }

    DNILoadImageParams imageParams;
    imageParams.transparentIndexes = settings_.transparentColorIndexes;
    KvBitmap::setDNILoadImageParams(imageParams.transparentIndexes.empty() ? nullptr : &imageParams);

    // An open writes nothing into the project: a missing base folder is made when a file is
    // first saved or copied into it.
    KvCurrentFolderScope currentDir;
    const bool progress = sProgressVisible;
    bool wasVisible = false;
    const SerializerCache& cache = serializerCache_;
    if (progress) {
        wasVisible = accessor.SetProgressBarVisibility(true);
        const size_t total = cache.cellmapNames.size() + cache.charmapNames.size() +
                             cache.animepackNames.size() + cache.effectFileNames.size() +
                             cache.sequencepackNames.size() + cache.audiopackNames.size();
        accessor.SetProgressMinMax(0, static_cast<int>(total) + 1);
    }

    std::vector<std::string> failed;
    std::vector<KvFileObject*> obsolete;
    const int32_t obsoleteVersion = obsoleteEffectVersion();
    int count = 0;
    auto loadList = [&](const std::vector<std::string>& names, KvBaseDirType dir,
                        KvResourceType type) {
        const bool isEffect = type == KvResourceType::effect;
        for (const std::string& name : names) {
            if (progress)
                accessor.UpdateFilename(name);
            KvPath::setCurrentDirectory(getAbsDir(dir));
            KvFileObject* obj = listedUnderItsKind_(name, type)
                                    ? loadResourceOfType(type, name, s_defaultFileIoOption)
                                    : nullptr;
            if (!obj) {
                failed.push_back(name);
            } else if (!addResource(obj)) {
                // Listed twice, or its path taken: the first holder stays.
                failed.push_back(name);
                freeRefused_(obj);
            } else {
                if (obj->missing)
                    failed.push_back(name);
                else if (isEffect && obj->fileVersionNumber() < obsoleteVersion)
                    obsolete.push_back(obj);
            }
            ++count;
            if (progress) {
                accessor.UpdateProgress(count);
                accessor.Pump();
            }
        }
    };
    loadList(cache.cellmapNames, KvBaseDirType::CellMap,
             KvResourceType::cellMap);
    loadList(cache.charmapNames, KvBaseDirType::None, KvResourceType::charMap);
    loadList(cache.animepackNames, KvBaseDirType::Anime, KvResourceType::animePack);
    loadList(cache.effectFileNames, KvBaseDirType::Effect, KvResourceType::effect);
    loadList(cache.sequencepackNames, KvBaseDirType::None, KvResourceType::sequencePack);
    loadList(cache.audiopackNames, KvBaseDirType::None, KvResourceType::audioPack);

    for (TextureInfo* entry : textureList_.files) {
        const std::string abs = KvPath::combine(projectDir_, entry->pathName);
        KvImage* image = getOrAddImage(abs, nullptr, true);
        entry->fullPathName = abs;
        entry->image = image;
        if (image) {
            image->incRef();
            entry->missing = image->missing;
        }
        entry->setDirty_(false);
    }
    if (progress)
        accessor.UpdateFilename(std::string());

    setDirty_(changed);

    if (!obsolete.empty()) {
        std::string text;
        for (size_t i = 0; i < obsolete.size(); ++i) {
            obsolete[i]->setDirty_(true);
            if (i < 256)
                text += "\n" + obsolete[i]->filePath;
        }
        if (obsolete.size() > 256)
            text += "\n" + KvGUIStringArgs("Snip");
        KvLog(WRN, "%s", KvGetMessageDirect_("ObsoleteEffectFile", text.c_str()).c_str());
    }

    params.messages = failed;
    initRestrictions_();

    if (progress) {
        accessor.UpdateProgress(count + 1);
        accessor.Pump();
        accessor.SetProgressBarVisibility(wasVisible);
    }
    KvBitmap::setDNILoadImageParams(nullptr);
    return true;
}

bool KvProject::loadFromFileIndependently(const std::string& path, SerializerCache* cache)
{
    filePath = path;
    const bool result = KvFileObject::loadFromFile(path, KvFileIoOption(false));
    if (result && cache)
        *cache = serializerCache_;
    return result;
}

KvFileObject* KvProject::loadResource(const std::string& path)
{
    KvCurrentFolderScope currentDir;
    KvPath::setCurrentDirectory(projectDir_);
    KvResourceType type = KvResourceType::invalid;
    if (!KvGetFileFormat(path, &type, nullptr))
        return nullptr;
    const KvResourceKind* kind = KvGetResourceKind(type);
    if (!kind || !kind->load)
        return nullptr;
    const KvBaseDirType dir = kind->dir;
    const std::string rel = makeRelPath(path, dir);
    KvPath::setCurrentDirectory(getAbsDir(dir));
    KvFileObject* obj = loadResourceOfType(type, rel, s_defaultFileIoOption);
    if (!obj)
        return nullptr;
    if (type == KvResourceType::audioPack && !obj->missing)
        giveFreeAudioPackId_(obj);
    if (!addResource(obj)) {
        freeRefused_(obj);
        return nullptr;
    }
    return obj;
}

void KvProject::giveFreeAudioPackId_(KvFileObject* obj)
{
    auto* list = static_cast<KvAudioPack*>(obj);
    const int32_t oldId = list->table().id;
    // The largest id is never compared.
    if (oldId == INT32_MAX)
        return;
    std::set<int32_t> taken;
    for (const auto& [path, other] : audiopacks_)
        if (other != obj)
            taken.insert(other->table().id);
    if (!taken.count(oldId))
        return;
    int32_t newId = oldId + 1;
    while (taken.count(newId) && newId < INT32_MAX)
        ++newId;
    list->table().id = newId;
    if (KvUndoBuffer* buffer = KvUndoHooks::getBuffer(list))
        buffer->setDirtyUntilSave();
    KvLog(WRN, "%s",
          KvGetMessageDirect_("WarningSoundListIdWasChanged", list->filePath.c_str(), oldId, newId)
              .c_str());
}
