#pragma once
// The root of the data model, one object per open project. It is the object of the project
// file, owns every resource file of the project (kept by kind and registered by path) with
// the texture list and the settings records, resolves the project's folders, and keeps the
// editor's selections so that the project file can restore them on the next load.
//
//   KvProject* project = new KvProject("/work/game", "game");  // /work/game/game.kvpj
//   project->addResource(cellMap);                 // registered under cellMap->filePath
//   project->getAbsDir(KvBaseDirType::CellMap);    // where cell maps are read and written
//   project->saveToFile(KvFileObject::s_defaultFilePath, option, true);

#include "model/anim/animationsettings.h"
#include "model/attr/attributekind.h"
#include "model/object/fileobject.h"
#include "model/part/texpacksettings.h"
#include "model/project/basedirtype.h"
#include "model/project/consistency.h"
#include "model/project/currentproject.h"
#include "model/project/filetype.h"
#include "model/project/restrictions.h"
#include "model/project/texturelist.h"
#include "model/settings/projectsettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class KvAnimation;
class KvAudioPack;
class KvCell;
class KvCellMap;
class KvCharMap;
class KvEffectFile;
class KvImage;
class KvPart;
class KvSequence;
class KvSequencePack;
class KvTag;
class LoadProgressDialogAccessor;

// The restriction tables and the consistency checks are the project's own, kept in the two
// check classes it derives from.
class KvProject : public KvFileObject,
                  public KvProjectRestrictions,
                  public KvProjectConsistency {
public:
    // What the project file stores about the resources, so that the file can be written
    // from it and read into it without the resource objects.
    struct SerializerCache {
        std::vector<std::string> cellmapNames;
        std::vector<std::string> charmapNames;
        std::vector<std::string> animepackNames;
        std::vector<std::string> effectFileNames;
        std::vector<std::string> sequencepackNames;
        std::vector<std::string> audiopackNames;
        std::string lastAnimeFile;
        std::string lastAnimeName;
        std::string lastPart;
        std::string lastCellMapFile;
        std::string lastCharMapFile;
        std::string lastCell;
        std::string lastEffectFile;

        void clear() { *this = SerializerCache(); }
        bool operator==(const SerializerCache&) const = default;
    };

    // Told when character maps join or leave the project.
    class OnChangeCharMap {
    public:
        virtual ~OnChangeCharMap() = default;
        virtual void onAddCharMap(KvCharMap* map, bool inserted) = 0;
        virtual void onRemoveCharMap(KvCharMap* map) = 0;
    };
    // Refreshes the attribute panel's font choices, when there is a panel.
    class DefaultOnChangeCharMap final : public OnChangeCharMap {
    public:
        void onAddCharMap(KvCharMap* map, bool inserted) override;
        void onRemoveCharMap(KvCharMap* map) override;
    };

    // Kind maps by file path; their order (byte-wise) is the order of every walk over a kind.
    template <class T>
    using ResourceMap = std::map<std::string, T*>;

    // "NewProject" in the user base folder.
    KvProject();
    // For a project file path: its folder, named after the file.
    explicit KvProject(const std::string& path);
    // dir must be absolute.
    KvProject(const std::string& dir, const std::string& name);
    KvProject(const KvProject&) = delete;
    KvProject& operator=(const KvProject&) = delete;
    // Deletes the resources kind by kind, each kind in path order.
    ~KvProject() override;

    // Moves and renames the project: its file becomes dir/name.kvpj.
    void changeDirAndName(const std::string& dir, const std::string& name);
    // A project read from path, or null (nothing left behind) when it cannot be read.
    static KvProject* createFromFile(const std::string& path, const KvFileIoOption& option);

    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    // The file name of the project file.
    std::string projRelPath() const override;
    // The project's flag follows nothing else.
    void onChangeDirty(bool dirty) override;

    // ---- base folders

    // The folder setting of the kind as stored (possibly relative); empty for None.
    std::string getBaseDir(KvBaseDirType type) const;
    // getBaseDir made absolute against the project folder; None gives the project folder.
    std::string getAbsDir(KvBaseDirType type) const;
    // Makes getAbsDir the process's current folder; returns the previous one to restore.
    std::string setCurrentToBaseDir(KvBaseDirType type) const;
    std::string makeRelPath(const std::string& path, KvBaseDirType type) const;
    // Relative to baseDir made absolute, or to the project folder for an empty baseDir.
    std::string makeRelPath(const std::string& path, const std::string& baseDir) const;
    // The folders of animation packs, cell maps, images and effects; not the export folder.
    void createBaseDirectories() const;
    bool isOutside(const std::string& path) const;
    // Absolute, with slashes.
    const std::string& projectDir() const { return projectDir_; }

    // ---- the registry

    // Registers a resource under its filePath and takes it over. False, with a warning and
    // the object left to the caller, when the path is registered already or its extension
    // names another kind (see refuseResource_).
    bool addResource(KvFileObject* obj);
    // The same for an object a loader made on the project's behalf: a refused one is freed,
    // with the images it took given back.
    bool addResourceOrFree(KvFileObject* obj);
    // Unregisters a resource (it must be registered), clearing the selections it holds;
    // releaseImage lets a cell map give back its image. Always true.
    bool removeResource(KvFileObject* obj, bool deleteIt, bool releaseImage);
    // The resource registered under exactly that path; null for an unknown file type.
    KvFileObject* getResource(const std::string& relPath) const;
    // The resource stored at a path, absolute or relative to the project folder.
    KvFileObject* getResourceAbsPath(const std::string& path) const;
    bool hasResource(const std::string& path) const { return getResourceAbsPath(path); }
    // First in path order whose object name matches; null for an empty name.
    KvFileObject* getResourceByName(const std::string& name) const;
    KvFileObject* getAnimePackByName(const std::string& name) const;
    KvCellMap* getCellMapByName(const std::string& name) const;
    KvEffectFile* getEffectFileByName(const std::string& name) const;
    // Appends every resource in path order, images only when asked.
    void getResources(std::vector<KvFileObject*>& out, bool withImages) const;
    const ResourceMap<KvFileObject>& getResources() const { return resources_; }
    int getNumOfResources() const { return static_cast<int>(resources_.size()); }
    bool hasModifiedResource() const;
    int numOfModifiedResource(bool withProject) const;
    bool IsExistAnimePack(const KvFileObject* pack) const;
    KvAudioPack* getAudioPackFromID(int32_t id) const;
    // The cell tag of that name in the settings, or null.
    KvTag* cellTagNamed(const std::string& name);
    // The project or one of its packs, cell maps, effects, sequence packs or sound lists is
    // dirty; fonts, images and the texture list do not count.
    bool needsSave() const;

    const ResourceMap<KvImage>& images() const { return images_; }
    const ResourceMap<KvCellMap>& cellMaps() const { return cellmaps_; }
    const ResourceMap<KvCharMap>& charMaps() const { return charmaps_; }
    // Animation packs are held as the file objects they are.
    const ResourceMap<KvFileObject>& animePacks() const { return animepacks_; }
    const ResourceMap<KvEffectFile>& effects() const { return effects_; }
    const ResourceMap<KvSequencePack>& sequencePacks() const { return sequencepacks_; }
    const ResourceMap<KvAudioPack>& audioPacks() const { return audiopacks_; }

    // ---- selections, kept for the editing state and written into the project file

    KvAnimation* currentAnimation() const { return currentAnimation_; }
    KvPart* currentPart() const { return currentPart_; }
    KvAttributeKind currentAttribute() const { return currentAttribute_; }
    KvCellMap* currentCellMap() const { return currentCellMap_; }
    KvCharMap* currentCharMap() const { return currentCharMap_; }
    KvCell* currentCell() const { return currentCell_; }
    KvEffectFile* currentEffect() const { return currentEffect_; }
    KvSequence* currentSequence() const { return currentSequence_; }
    KvSequencePack* currentSequencePack() const { return currentSequencePack_; }
    KvAudioPack* currentAudioPack() const { return currentAudioPack_; }
    TextureInfo* currentTexture() const { return currentTexture_; }

    void setCurrentAnimation(KvAnimation* animation) { currentAnimation_ = animation; }
    void setCurrentPart(KvPart* part) { currentPart_ = part; }
    void setCurrentAttribute(KvAttributeKind kind) { currentAttribute_ = kind; }
    void setCurrentCellMap(KvCellMap* map) { currentCellMap_ = map; }
    void setCurrentCharMap(KvCharMap* map) { currentCharMap_ = map; }
    void setCurrentCell(KvCell* cell) { currentCell_ = cell; }
    void setCurrentEffect(KvEffectFile* effect) { currentEffect_ = effect; }
    // Also makes the sequence's pack current.
    void setCurrentSequence(KvSequence* sequence);
    void setCurrentSequencePack(KvSequencePack* pack) { currentSequencePack_ = pack; }
    void setCurrentAudioPack(KvAudioPack* pack) { currentAudioPack_ = pack; }
    void setCurrentTexture(TextureInfo* texture) { currentTexture_ = texture; }

    bool setupmode() const { return setupmode_; }
    void setSetupmode(bool on) { setupmode_ = on; }
    // Names of the packs collapsed in the project tree.
    std::vector<std::string>& expandAnimation() { return expandAnimation_; }
    std::vector<std::string>& expandSequence() { return expandSequence_; }

    // Returns the previous value.
    bool setSaveAllModifiedFilesWhenSaveProject(bool flag);
    bool saveAllModifiedFilesWhenSaveProject() const
    {
        return saveAllModifiedFilesWhenSaveProject_;
    }
    // Settings that take effect when the project closes (new base folders).
    void setLateSettings(const KvProjectSettings& settings);
    bool hasLateSettings() const { return hasLateSettings_; }
    const KvProjectSettings& lateSettings() const { return lateSettings_; }
    void onSelected() {}
    // Applies late settings and writes the project file alone; nothing without them.
    void onClose();

    KvProjectSettings& settings() override { return settings_; }
    const KvProjectSettings& settings() const override { return settings_; }
    KvAnimationSettings& animeSettings() { return animeSettings_; }
    KvTexPackSettings& texPackSettings() { return texPackSettings_; }
    const KvTexPackSettings& texPackSettings() const { return texPackSettings_; }
    // The project as cell maps, images and fonts reach it while it is current.
    KvProjectAccess& access() const;
    KvTextureList& textureList() { return textureList_; }
    KvTextureList* textureListInUse() const { return textureListInUse_; }
    void setTextureListInUse(KvTextureList* list) { textureListInUse_ = list; }
    SerializerCache& serializerCache() { return serializerCache_; }
    const SerializerCache& serializerCache() const { return serializerCache_; }

    // ---- the project file

    // The root "KelvoraProject" and its children, from the serializer cache.
    bool serialize_(KvXmlOArchive& ar) override;
    // False for another root; the name lists go into the serializer cache.
    bool deserialize_(KvXmlIArchive& ar) override;
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // The animation packs as the checks read them, in path order.
    std::vector<AnimePack> animePacksForChecks_() const override;


    // ---- loading and saving the file set (fileset.cpp)

    // What the load and save procedures hand on.
    struct LoadSaveParams {
        KvProject* project = nullptr;
        std::string path;
        KvFileIoOption option;
        // The names that failed to load.
        std::vector<std::string> messages;
        bool markClean = false;
        bool result = false;
    };

    // The project file, then every listed resource; true when the project file was read.
    bool loadFromFile(const std::string& path, const KvFileIoOption& option) override;
    bool loadFromFileProc_(LoadProgressDialogAccessor& accessor, LoadSaveParams& params);
    // Makes the kept animation, part, cell map, cell, font and effect current again; on the
    // thread that loads, after the loading thread has ended.
    void restoreSelections_();
    // The project file alone; its lists and selections go into cache when given.
    bool loadFromFileIndependently(const std::string& path, SerializerCache* cache);
    // One resource file by its extension, registered; null for an unknown kind or a path
    // the project holds already.
    KvFileObject* loadResource(const std::string& path);
    // The modified resources when saveAllModifiedFilesWhenSaveProject is set, then the
    // project file; true when the project file and every resource saved were written (the
    // resources that failed are logged).
    bool saveToFile(const std::string& path, const KvFileIoOption& option,
                    bool markClean) override;
    bool saveToFileProc_(LoadProgressDialogAccessor& accessor, LoadSaveParams& params);
    bool saveProject(bool saveAll);
    bool saveResource(KvFileObject* obj);
    // The project file alone from cache (or the live project); the dirty state stays.
    bool saveToFileIndependently(const std::string& path, const SerializerCache* cache);
    void makeSerializerCache(SerializerCache& cache) const;
    // Whether loads and saves show the progress dialog; returns the previous value.
    static bool setSaveLoadProgressBarVisibility(bool flag);
    static bool saveLoadProgressBarVisibility();

    // ---- new and imported resources (resourcecreate.cpp)

    KvImage* getOrAddImage(const std::string& path, bool* added, bool keepWhenLoadFails);
    KvImage* importImage(const std::string& path, bool* cancelled, bool* added,
                         std::string* destDir);
    KvCellMap* createCellMapFromImage(KvImage* image, std::string* destDir, bool* cancelled,
                                      bool save, std::string* baseDir);
    KvFileObject* createAnimePack(const std::string& path, std::string* destDir,
                                  bool cancellable, bool save);
    KvFileObject* createSequencePack(const std::string& path, std::string* destDir,
                                     bool cancellable, bool save);
    KvFileObject* createAudioPack(const std::string& path, std::string* destDir,
                                  bool cancellable, bool save);
    KvEffectFile* createEffect(const std::string& path, std::string* destDir, bool cancellable,
                               bool save);
    KvCharMap* createCharMapFromFont(std::string& fontPath, std::string* destDir,
                                     bool* cancelled, bool save, std::string* baseDir);
    KvTextureList* createTextureList(const std::string&, std::string*, bool, bool);
    // Names of the effect files not marked missing; files, when given, gets every one.
    void EnumParticleName(std::vector<std::string>& names, std::vector<KvFileObject*>* files);
    KvEffectFile* getEffectByIndex(int index);
    std::string getFolderOpenDialogPath(std::string folder);
    std::string getuseDecimalDigitString();
    int attrbuteDecimalDigits(KvAttributeKind kind) const;

private:
    friend void setCurrentKvProject(KvProject* project);
    // A sound list whose id another list holds takes the next free id above it.
    void giveFreeAudioPackId_(KvFileObject* list);
    // The kind's initial content, its unique name and the file dialog of the new-file family.
    KvFileObject* createResourceFile_(KvResourceType type, const std::string& proposal,
                                      std::string* destDir, bool cancellable, bool save,
                                      bool* cancelled, KvImage* image);
    void init_(const std::string& dir, const std::string& name);
    // Appends the tags of the map's cells that the settings' cell tag list lacks.
    void addCellTags_(const KvCellMap* map);
    // Gives back a cell map's image; an image nobody holds leaves the project.
    void releaseCellMapImage_(KvCellMap* map);
    // (resourceclaim.cpp) Whether obj may take its path: one object per path, and a path
    // whose extension names a kind belongs to that kind only. Logs why not.
    bool mayClaimPath_(const KvFileObject* obj) const;
    // Whether a name of a kind's list in the project file names a file of that kind; logs
    // why not.
    bool listedUnderItsKind_(const std::string& name, KvResourceType list) const;
    // Frees a loaded object that addResource refused, giving back the images it took.
    void freeRefused_(KvFileObject* obj);

    KvAnimation* currentAnimation_ = nullptr;
    KvPart* currentPart_ = nullptr;
    KvAttributeKind currentAttribute_ = KvAttributeKind::invalid;
    KvCellMap* currentCellMap_ = nullptr;
    KvCharMap* currentCharMap_ = nullptr;
    KvCell* currentCell_ = nullptr;
    KvEffectFile* currentEffect_ = nullptr;
    bool setupmode_ = false;
    std::vector<std::string> expandAnimation_;
    KvSequence* currentSequence_ = nullptr;
    KvSequencePack* currentSequencePack_ = nullptr;
    std::vector<std::string> expandSequence_;
    KvAudioPack* currentAudioPack_ = nullptr;
    KvTextureList* textureListInUse_ = nullptr;
    TextureInfo* currentTexture_ = nullptr;
    std::string projectDir_;
    KvProjectSettings settings_;
    KvAnimationSettings animeSettings_;
    KvTexPackSettings texPackSettings_;
    bool hasLateSettings_ = false;
    KvProjectSettings lateSettings_;
    bool saveAllModifiedFilesWhenSaveProject_ = false;
    SerializerCache serializerCache_;
    ResourceMap<KvImage> images_;
    ResourceMap<KvCellMap> cellmaps_;
    ResourceMap<KvCharMap> charmaps_;
    ResourceMap<KvFileObject> animepacks_;
    ResourceMap<KvEffectFile> effects_;
    ResourceMap<KvSequencePack> sequencepacks_;
    ResourceMap<KvAudioPack> audiopacks_;
    KvTextureList textureList_;
    ResourceMap<KvFileObject> resources_;
    std::unique_ptr<OnChangeCharMap> onChangeCharMap_;
    class Access;
    std::unique_ptr<Access> access_;
};

// The project the shell has made current, or null.
KvProject* getCurrentKvProject();
void setCurrentKvProject(KvProject* project);

// The project's answers to the clipboard's questions about cell maps, for the current
// project. KvInstallModelLinks registers them.
class IKvClipboardProject;
IKvClipboardProject* KvGetProjectClipboardAccess();

// The base folder of a file by its extension (compared with case), or of an object by its
// class.
KvBaseDirType KvBaseDirTypeFromFilePath(const std::string& path);
KvBaseDirType KvBaseDirTypeFromFileObject(const KvFileObject* obj);
// The folder a resource kind lives in; None for kinds kept beside the project file.
KvBaseDirType KvBaseDirTypeFromResourceType(KvResourceType type);

// The kind of resource a class is. The project knows the resource classes built beside it;
// a class built later names its kind once at start.
void KvRegisterProjectResourceClass_(std::type_index classId, KvResourceType type);
// invalid for a class that is no resource of a project.
KvResourceType KvProjectResourceTypeOf(const KvFileObject* obj);

// The seed state from which effect parts draw their random seeds; every new project
// starts it again.
inline uint32_t globalRand = 0;
