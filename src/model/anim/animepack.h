#pragma once
// One animation pack of a project, a ".kvae" file: the part tree of a character or effect, its
// animations by name (one of them the setup animation that holds every part's resting
// values), the pack's own animation settings, and the list of cell map names into which the
// cell keys point by number.
//
// The cell map list is computed anew at every write from the cell maps the keys use; a key
// whose cell is gone keeps its number and that number keeps its name, so nothing a key refers
// to moves under it:
//
//   KvAnimePack* pack = KvAnimePack::createFromFile("anime/hero.kvae", option);
//   KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
//   pack->saveToFile(KvFileObject::s_defaultFilePath, option, true);

#include "model/anim/animationsettings.h"
#include "model/object/fileobject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class KvAnimation;
class KvCellMap;
struct KvLentPartAnimes;
class KvModel;

class KvAnimePack : public KvFileObject {
public:
    using AnimeDic = std::map<std::string, KvAnimation*>;

    // What a standalone load read besides the pack itself.
    struct loadFromFileIndependentlyResult {
        std::vector<std::string> cellmapNames;
    };

    // Default settings, no animations, and a model with only its root part.
    KvAnimePack();
    KvAnimePack(const KvAnimePack&) = delete;
    KvAnimePack& operator=(const KvAnimePack&) = delete;
    // The animations first, then the model.
    ~KvAnimePack() override;

    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    // The file path in the project's relative form (resolved against the animation folder).
    std::string projRelPath() const override;

    // ---- animations

    // Null when no animation has that name.
    KvAnimation* anime(const std::string& name) const;
    // False, with a free name in suggestion, when another animation (or this one) holds
    // newName.
    bool changeAnimeName(KvAnimation* animation, const std::string& newName,
                         std::string* suggestion = nullptr);
    // name itself when free, else name with "_" and the next free number (continuing a
    // number name ends with).
    std::string getUniqueAnimeName(const std::string& name, bool numberAlways) const;
    // Files the animation under its name and makes it one of this pack; nothing when the
    // name is taken.
    void addAnime(KvAnimation* animation);
    // Takes the animation out: destroyed, or kept alive and marked as being deleted (for an
    // undo). The one before it in name order, else the new first one, else null.
    KvAnimation* deleteAnime(KvAnimation* animation, bool destroy);
    // The first animation in name order whose setup flag is set.
    KvAnimation* getSetupAnimation() const;
    // A new animation with a hide key on the root part; a setup animation has one frame. An
    // empty name gives "anime_1" and on.
    KvAnimation* createAnimeNonUndo(const std::string& name, bool add, bool asSetup);
    // Deform keys fitted to their setup meshes in every animation; true when any changed.
    bool fixToAnimeData();

    KvModel* model() const { return model_; }
    const AnimeDic& animes() const { return animes_; }

    // ---- cell maps

    // The names to write, in number order; numbers the cell maps the keys use in
    // savedCellMapIds. Numbers of lost references keep their names; a number nothing
    // holds is written as an empty name.
    std::vector<std::string> makeCellmapNames() const;
    // The cell maps the keys use, in the order of the project's cell map list (by file
    // path), and the numbers of cell references whose cell is gone. Returns how many maps.
    int getDependentCellMapList(std::vector<KvCellMap*>* maps, std::set<int>* lostMapIds) const;
    // The number of the map in the pack being written, -1 when it has none.
    static int getSavedCellMapId(const KvCellMap* cellMap);

    // ---- file

    // The children of the root element.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    // The root element and its content.
    bool serialize_(KvXmlOArchive& ar) override;
    bool deserialize_(KvXmlIArchive& ar) override;
    // The lists of part animations, most of a pack's file, are read without their parse.
    const char* heldAsideElement_() const override { return "partAnimes"; }

    // A pack of the project read from path; returned also when the load failed (then
    // marked missing and clean).
    static KvAnimePack* createFromFile(const std::string& path, const KvFileIoOption& option);
    // Without a project: no cell map is looked up or loaded, names are kept as read.
    bool loadFromFileIndependently(const std::string& path,
                                   loadFromFileIndependentlyResult* result);
    // Writes the given cell map names unchanged (computing them when none are given); cell
    // keys take their numbers from that list. The animations named in lent write the part
    // animations lent to them in place of their own.
    bool saveToFileIndependently(const std::string& path,
                                 const std::vector<std::string>* cellmapNames,
                                 const KvLentPartAnimes* lent = nullptr);
    // The pack read back from the bytes saveToFileIndependently writes, as
    // loadFromFileIndependently reads a file at path that holds them.
    bool loadFromTextIndependently(std::string_view text, const std::string& path,
                                   loadFromFileIndependentlyResult* result);
    // The pack written into written's document as saveToFileIndependently writes its file
    // (the document's text is the file's bytes), and read back from that document as
    // loadFromTextIndependently reads its text, or from its text when the document would not
    // read back as it stands.
    bool saveToDocumentIndependently(KvXmlOArchive& written,
                                     const std::vector<std::string>* cellmapNames,
                                     const KvLentPartAnimes* lent = nullptr);
    bool loadFromWrittenIndependently(KvXmlOArchive& written, const std::string& path,
                                      loadFromFileIndependentlyResult* result);
    // What the write under way was lent; null when none.
    const KvLentPartAnimes* lentPartAnimes() const { return lentPartAnimes_; }

    // Becoming clean marks the model and every animation clean too.
    void onChangeDirty(bool dirty) override;

    // Whether other is this pack or reaches one of its animations through instance parts,
    // directly or through other packs. instanceCheckCount tells how many packs were entered.
    bool checkExistInstancePart(KvAnimePack* other);
    bool checkExistInstancePartSub(KvAnimePack* other);

    KvAnimationSettings settings;
    // As last read or written; position i names the map of cell references numbered i.
    mutable std::vector<std::string> cellmapNames;
    // The numbers the last computation of the list gave; read while the pack is written.
    mutable std::map<const KvCellMap*, int> savedCellMapIds;
    // While the pack is read in a project: the project's map of each name, or null.
    std::vector<KvCellMap*> cellMaps;
    int32_t instanceCheckCount = 0;

    // The pack being written or read.
    static inline KvAnimePack* sSerializingInstance = nullptr;
    // The version of the pack file being read, major << 16 | minor << 8 | patch.
    static inline unsigned loadingFileVersion = 0;
    // Readers of packs for older editors switch the repair after loading off.
    static inline bool enableCorrectInvalidDataAfterLoading = true;

private:
    // The children of the root after the file object's own values: settings, model and
    // cell maps as the callers read them, then the animations and the repair.
    bool loadBody_(KvXmlIArchive& ar, unsigned version, bool inProject,
                   loadFromFileIndependentlyResult* result);
    // What the file and text reads share, from the loaded archive on.
    bool loadIndependently_(KvXmlIArchive& ar, loadFromFileIndependentlyResult* result);
    // Every "anime" child; false when one failed.
    bool loadAnimeList_(KvXmlIArchive& ar, unsigned version);
    void resolveCellMaps_();
    // A standalone write: the root and body (as it goes, or whole) into ar, lent the part
    // animations while finish writes the document out.
    bool saveIndependently_(KvXmlOArchive& ar, const std::vector<std::string>* names,
                            const KvLentPartAnimes* lent, bool asItGoes,
                            const std::function<bool(KvXmlOArchive&)>& finish);
    // The body of the root with the given cell map names, or the computed ones.
    bool saveBody_(KvXmlOArchive& ar, unsigned version,
                   const std::vector<std::string>* names) const;

    KvModel* model_;
    AnimeDic animes_;
    // Packs entered by the running instance check.
    std::set<const KvAnimePack*> instanceVisited_;
    const KvLentPartAnimes* lentPartAnimes_ = nullptr;
};

// Fills the links of the part tree, the animations and the attribute values toward the
// packs, registers the pack's file version and resource kind, and gives the undo layer's
// load repairs their direct forms until the undo layer registers its own. Part of
// KvInstallModelLinks; calling it again puts all of them back, the direct repairs included.
void KvInstallAnimePackLinks();
