#pragma once
// One texture sheet of a project: a file object ("kvce") that names its texture image and
// holds the named cells cut out of it, with the sheet's texture settings, its packing
// settings and the project optimiser's options.
//
// The cells live in a dictionary ordered by name and in a list in the user's order, which
// is also the file's. The image is shared with the other maps of the same path and counted;
// the map that drops the last count removes it from the project.

#include "foundation/values/point.h"
#include "foundation/values/vector.h"
#include "model/attr/texmode.h"
#include "model/object/fileobject.h"
#include "model/part/texpacksettings.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class KvAnimation;
class KvCell;
class KvCellMapChangeImage;
class KvImage;
class KvProject;
class KvProjectAccess;

// The project optimiser's options for one map.
struct CellMapOptOption {
    bool fitToImage = false;
    bool margeSameImage = false;
    bool compressOneColor = false;
    bool includeZeroAlpha = false;
    int32_t shapePadding = 8;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const CellMapOptOption&) const = default;
};

class KvCellMap : public KvFileObject {
public:
    // Called by setImage when the new image's size differs: (map, change record, old size,
    // new size, continue flag or null).
    using SizeChangeCallback = std::function<void(KvCellMap* map, KvCellMapChangeImage* change,
                                                  const KvPoint2& oldSize,
                                                  const KvPoint2& newSize, bool* carryOn)>;

    // Hooks toward the editor; nothing happens while they are empty.
    // Queues the question how to treat a map whose image changed size.
    using ResizeCellMapsRequest =
        std::function<void(const KvPoint2& oldSize, const KvPoint2& newSize, KvCellMap* map)>;
    static ResizeCellMapsRequest setResizeCellMapsHook(ResizeCellMapsRequest hook)
    {
        return std::exchange(requestResizeCellMaps_, std::move(hook));
    }
    // Queues scaling of animations after their map's cells were scaled.
    using ResizeAnimationsRequest = std::function<void(
        const std::vector<KvAnimation*>& animations, const KvVector3& scale, KvCellMap* map)>;
    static ResizeAnimationsRequest setResizeAnimationsHook(ResizeAnimationsRequest hook)
    {
        return std::exchange(requestResizeAnimations_, std::move(hook));
    }
    // Hands the request to the hook; nothing without one.
    static void requestResizeAnimations(const std::vector<KvAnimation*>& animations,
                                        const KvVector3& scale, KvCellMap* map)
    {
        if (requestResizeAnimations_)
            requestResizeAnimations_(animations, scale, map);
    }
    // Filled by the effect files: the cell map names the emitters of an effect file use,
    // in node order, its node list refreshed first.
    using EmitterCellMapNames = std::function<std::vector<std::string>(KvFileObject* effect)>;
    static EmitterCellMapNames setEmitterCellMapNamesHook(EmitterCellMapNames hook)
    {
        return std::exchange(emitterCellMapNames_, std::move(hook));
    }

    // Packing settings from the current project when there is one.
    KvCellMap();
    ~KvCellMap() override;

    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    std::string projRelPath() const override;
    // The project that lists the map, null while none does.
    KvProject* getParentProject() const;

    // A new map read from path; returned also when the load failed, then marked missing
    // and clean.
    static KvCellMap* createFromFile(const std::string& path, const KvFileIoOption& option,
                                     void* loadHook = nullptr);
    bool saveToFileIndependently(const std::string& path);
    // The cells only: no UVs, no image.
    bool loadFromFileIndependently(const std::string& path);
    static bool validateEditable(const KvCellMap* map) { return map != nullptr; }

    KvTexWrapMode getWrapMode() const;
    KvTexFilterMode getFilterMode() const;
    const KvPoint2& getImgSize() const { return pixelSize; }
    KvPoint2 getTexSize() const;
    bool isPacked() const { return packed; }

    KvCell* findCellByName(const std::string& name) const;
    KvCell* findCell(const KvPoint2& position, const KvPoint2& size,
                     const KvVector2* pivot = nullptr) const;
    KvCell* nextCell(const KvCell* cell) const;
    KvCell* prevCell(const KvCell* cell) const;
    std::string getUniqueCellName(const std::string& base) const;
    // Enters the cell before the given one (or at the end); a name in use is refused with
    // an ERR line and the cell stays with the caller.
    void addCell(KvCell* cell, KvCell* before = nullptr);
    // Takes the cell out and marks it as being deleted; the caller keeps it.
    void removeCell(KvCell* cell);
    bool changeCellName(KvCell* cell, const std::string& name, std::string* suggestion);
    const std::map<std::string, KvCell*>& getCells() const { return cells; }
    const std::vector<KvCell*>& getCellList() const { return cellList; }
    // The list order alone, for the undo steps that move and sort cells.
    std::vector<KvCell*>& cellListForEdit_() { return cellList; }

    void setImage(KvImage* image, const SizeChangeCallback& callback = {},
                  KvCellMapChangeImage* change = nullptr, bool removeFromTree = true,
                  bool* removed = nullptr);
    KvImage* getImage() const { return image; }
    bool loadImage(KvProjectAccess* project);
    void recalcUvsOfAllCells(const KvPoint2& oldSize, const KvPoint2& newSize, bool scale);
    static void onImageSizeDifferent(KvCellMap* map, const KvPoint2& oldSize,
                                     const KvPoint2& newSize, bool* carryOn);

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool serialize_(KvXmlOArchive& ar) override;
    bool deserialize_(KvXmlIArchive& ar) override;
    bool loadFromFile(const std::string& path, const KvFileIoOption& option) override;
    bool reload(const KvFileIoOption* option) override;

    int getAnimeReferences(std::vector<KvAnimation*>* out) const;
    int getEffectReferences(std::vector<KvFileObject*>* out) const;
    bool getSameImageCells(std::vector<std::pair<KvCell*, KvCell*>>& out);
    bool savePivotAll();
    bool restorePivotAll();
    bool fitToImageAll();
    bool compressOneColorAll(bool countMode);

    std::string imagePath;
    KvPoint2 pixelSize;
    bool overrideTexSettings = false;
    KvTexWrapMode wrapMode = KvTexWrapMode::clamp;
    KvTexFilterMode filterMode = KvTexFilterMode::linear;
    std::string generator = "Kelvora";
    bool packed = false;
    std::string imagePathAtImport;
    std::string packInfoFilePath;
    KvTexPackSettings texPackSettings;
    bool useCellMapOptOption = false;
    CellMapOptOption cellMapOptOption;
    bool overrideTexSettingsRead = false;
    // Only on the copy reload reads into: no image is loaded, no resize is asked for.
    bool skipImage = false;

private:
    static inline ResizeCellMapsRequest requestResizeCellMaps_;
    static inline ResizeAnimationsRequest requestResizeAnimations_;
    static inline EmitterCellMapNames emitterCellMapNames_;

    template <class Fn>
    bool allCells_(Fn fn);

    std::map<std::string, KvCell*> cells;
    std::vector<KvCell*> cellList;
    KvImage* image = nullptr;
};
