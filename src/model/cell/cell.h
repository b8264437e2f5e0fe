#pragma once
// One named sprite rectangle of a cell map's texture image: where it lies, its size, its
// pivot, the texture coordinates derived from them, whether it is stored rotated, and an
// optional mesh. Part animations that show the cell register on it, so the cell knows who
// uses it. The pixel operations serve the project optimiser and the cell views.
//
// Rectangles are in image pixels, y downwards. The pivot is relative to the rectangle:
// x from -0.5 (left) to 0.5 (right), y from -0.5 (bottom) to 0.5 (top).

#include "foundation/values/enumnames.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"
#include "model/object/object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KvAnimation;
class KvBitmap;
class KvCellMap;
class KvImage;
class KvPartAnime;
class KvXmlIArchive;
class KvXmlOArchive;
class QImage;

// A mesh triangle as three indexes into the mesh points; XML text "%d %d %d".
class KvTriangle {
public:
    KvTriangle() = default;
    KvTriangle(int32_t a, int32_t b, int32_t c) : index{a, b, c} {}
    virtual ~KvTriangle() = default;
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvTriangle& o) const { return index == o.index; }

    std::array<int32_t, 3> index{0, 0, 0};
};

// The texture side of an image side: the smallest power of two not below it, 1 for 1 and
// less, 2^30 above 2^29.
int KvGL_convPow2(int value);

class KvCell : public KvObject {
public:
    // Filled by the animation data: the animation a part animation belongs to, or null
    // when it belongs to none or its part is being deleted. Empty: no reference counts.
    using PartAnimeOwner = std::function<KvAnimation*(KvPartAnime* partAnime)>;
    static PartAnimeOwner setPartAnimeOwnerHook(PartAnimeOwner hook)
    {
        return std::exchange(partAnimeOwner_, std::move(hook));
    }

    KvCell();
    // Every setting and reference; the copy starts without a cached bitmap.
    KvCell(const KvCell& other);
    KvCell& operator=(const KvCell&) = delete;
    ~KvCell() override;

    // A cell of a map is renamed through the map, which refuses a name in use.
    bool changeName(const std::string& name, std::string* suggestion = nullptr) override;
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool hasOrgImage() const { return !orgImageName.empty(); }
    // The corners top-left, top-right, bottom-left, bottom-right in the power-of-two
    // texture of the map's image size. The cell must be in a map.
    void calcUvs();

    void addAnimeReference(KvPartAnime* partAnime);
    // The count left; 0 for a part animation without entry.
    int releaseAnimeReference(KvPartAnime* partAnime);
    // The users whose part is alive and that belong to an animation.
    int getPartAnimeReferences(std::vector<KvPartAnime*>* out) const;
    // Their animations, each once, appended; the list's size afterwards.
    int getAnimeReferences(std::vector<KvAnimation*>& out) const;
    const std::map<KvPartAnime*, int32_t>& animeReferenceCounts() const { return animeReferences; }

    // The cell's own pixels (a mesh cell: its outline's bounding box), cut again only when
    // the image or the area changed.
    KvBitmap* updateBitmap();

    // Settings and mesh of another cell; tags, order, map, cache, references, saved pivot,
    // the compression state, the hash and the marker stay.
    void copySettingsFrom(const KvCell& other);

    // Keep the pivot on its image pixel while the rectangle changes.
    bool savePivot();
    bool restorePivot();

    // Shrinks the rectangle to its visible pixels; false without an image bitmap.
    bool fitToImage();
    // A one-colour area becomes 1 x 1; false only without an image bitmap.
    bool compressOneColor(bool countMode);
    bool testSameImage(const KvCell* other) const;
    int updateBitsHash();
    void clearBitsHash();
    int getBitsHash() const { return bitsHashValid ? bitsHash : 0; }
    void standby() { workedMark = false; }
    void worked() { workedMark = true; }
    bool isWorked() const { return workedMark; }

    // The pivot in whole pixels from the left and the bottom edge.
    KvPoint2 getPixelFromPivot() const;

    KvCellMap* getSrcMap() const { return map; }
    KvImage* getSrcMapImage() const;
    KvBitmap* getSrcMapImageBitmap() const;
    QImage* getSrcMapImageBitmapComponent() const;

    bool isCompressed() const { return compressed; }
    KvPoint2 getDecompressedSize() const { return compressed ? decompressedSize : size; }

    KvPoint2 pos;
    KvPoint2 size{32, 32};
    KvVector2 pivot;
    std::array<KvVector2, 4> uvs{};
    bool rotated = false;
    bool trimmed = false;
    KvPoint2 untrimmedSize;
    std::string orgImageName;
    bool posStable = false;
    // Set by KvCellMap::addCell, cleared by removeCell.
    KvCellMap* map = nullptr;
    bool pivotRead = false;
    bool posStableRead = false;

    bool ismesh = false;
    // Cell pixels relative to pos; whole numbers after loading.
    std::vector<KvVector2> innerPoint;
    std::vector<KvVector2> outerPoint;
    std::vector<KvVector2> meshPointList;
    std::vector<KvTriangle> meshTriList;
    KvMeshDivType divtype = KvMeshDivType::unknown;
    int32_t divw = 1;
    int32_t divh = 1;

    // Stored compressed; nothing here sets it, copies carry it.
    bool compressed = false;
    KvPoint2 decompressedSize;

private:
    static inline PartAnimeOwner partAnimeOwner_;

    std::unique_ptr<KvBitmap> bitmap;
    KvImage* bitmapImage = nullptr;
    KvPoint2 bitmapOrigin;
    KvPoint2 bitmapExtent;

    std::map<KvPartAnime*, int32_t> animeReferences;

    bool pivotSaved = false;
    KvPoint2 savedPos;
    KvPoint2 savedSize;
    KvPoint2 savedPivotPixel;

    bool bitsHashValid = false;
    int32_t bitsHash = 0;
    bool workedMark = false;
};
