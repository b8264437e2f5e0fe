/*
 * Moves a sprite rectangle between XML, texture coordinates and pixels. Pixel operations reach the
 * image through the owning map and give up when a link of that chain is missing; inclusiveRect
 * turns pos and size into the corner form the image helpers take. Changing pos or size leaves uvs,
 * pivot and the hash as they were, so callers run calcUvs and updateBitsHash afterwards and
 * bracket the change with savePivot and restorePivot. The cut bitmap checks its own key on the
 * next updateBitmap. Part animations are counted per user, and the registered hook decides which
 * of them still matter.
 */
#include "model/cell/cell.h"

#include "foundation/log/assert.h"
#include "foundation/math/kvmath.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/cell/cellmap.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/image/imageutil.h"
#include "model/project/versioncompat.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using Id = KvEditorVersionId;

// A member whose absence the archive reports with its own missing-element line.
template <class T>
bool loadReported(KvXmlIArchive& ar, const char* name, T* value)
{
    if (KvXmlIArchive::loadNvp(ar, KvNvp<T>(name, value)))
        return true;
    // The text is thrown away; this second request is made only for the report, and the caller
    // still gets false.
    std::string absent;
    ar.load(KvNvp<std::string>(name, &absent));
    return false;
}

// (p + 0.5) x side in single precision, to the nearest whole number, halves away from 0.
int32_t pivotPixel(float pivot, int32_t side)
{
    // Adding 0.5 moves the pivot range to 0..1, so -0.5 gives 0 and 0.5 gives side. A centred
    // pivot on side 33 gives 16.5 and becomes 17.
    return static_cast<int32_t>(std::lround((pivot + 0.5f) * static_cast<float>(side)));
}

// Cuts toward zero, so 1.9 becomes 1 and -1.5 becomes -1.
void truncatePoints(std::vector<KvVector2>& points)
{
    for (KvVector2& p : points) {
        p.x = std::trunc(p.x);
        p.y = std::trunc(p.y);
    }
}

// A QRect built from two points contains both corners, hence the - 1: pos.x 10 with size.x 32 runs
// from 10 to 41. A size of 0 puts the right edge left of the left one, which Qt treats as empty.
QRect inclusiveRect(const KvPoint2& pos, const KvPoint2& size)
{
    return QRect(QPoint(pos.x, pos.y), QPoint(pos.x + size.x - 1, pos.y + size.y - 1));
}
} // namespace

bool KvTriangle::save(KvXmlOArchive& ar, unsigned) const
{
    const std::string text = dnlib::Format("%d %d %d", index[0], index[1], index[2]);
    return ar.save(KvNvp<std::string>("", &text));
}

bool KvTriangle::load(KvXmlIArchive& ar, unsigned)
{
    std::string text;
    if (!ar.load(KvNvp<std::string>("", &text)))
        return false;
    DnStringArray tokens = DnSplitString(text, " ");
    for (int32_t& i : index)
        tokens.get(&i, 10);
    return true;
}

int KvGL_convPow2(int value) { return KvMath::convPow2(value); }

KvCell::KvCell() = default;

// Written out by hand because the unique_ptr bitmap cannot be copied, so a new field must be added
// here too or copies lose it. The bitmap and its key stay at their defaults. The map pointer and
// the reference counts are taken over without telling the map or the part animations.
KvCell::KvCell(const KvCell& other)
    : KvObject(other), pos(other.pos), size(other.size), pivot(other.pivot), uvs(other.uvs),
      rotated(other.rotated), trimmed(other.trimmed), untrimmedSize(other.untrimmedSize),
      orgImageName(other.orgImageName), posStable(other.posStable), map(other.map),
      pivotRead(other.pivotRead), posStableRead(other.posStableRead), ismesh(other.ismesh),
      innerPoint(other.innerPoint), outerPoint(other.outerPoint),
      meshPointList(other.meshPointList), meshTriList(other.meshTriList),
      divtype(other.divtype), divw(other.divw), divh(other.divh), compressed(other.compressed),
      decompressedSize(other.decompressedSize), animeReferences(other.animeReferences),
      pivotSaved(other.pivotSaved), savedPos(other.savedPos), savedSize(other.savedSize),
      savedPivotPixel(other.savedPivotPixel), bitsHashValid(other.bitsHashValid),
      bitsHash(other.bitsHash), workedMark(other.workedMark)
{
}

// Defined here because the header only forward-declares KvBitmap, and unique_ptr needs the
// complete type to delete it.
KvCell::~KvCell() = default;

bool KvCell::changeName(const std::string& name, std::string* suggestion)
{
    // Only the map knows the names of the other cells. Without one there is nothing to clash with,
    // and suggestion stays untouched.
    if (map)
        return map->changeCellName(this, name, suggestion);
    setName(name);
    return true;
}

void KvCell::calcUvs()
{
    KV_MUST_EXIST(map);
    const KvPoint2& imageSize = map->getImgSize();
    // The divisor is the power-of-two texture side, not the image side: an image 100 wide lies in
    // a texture 128 wide, so pos.x 32 with size.x 64 gives u from 0.25 to 0.75. The side is at
    // least 1, so the division is never by zero.
    const float w = static_cast<float>(KvGL_convPow2(imageSize.x));
    const float h = static_cast<float>(KvGL_convPow2(imageSize.y));
    const float uLeft = static_cast<float>(pos.x) / w;
    const float uRight = static_cast<float>(pos.x + size.x) / w;
    const float vTop = static_cast<float>(pos.y) / h;
    const float vBottom = static_cast<float>(pos.y + size.y) / h;
    // A rotated cell is stored turned a quarter clockwise: the sprite's top edge runs down the
    // right side of the stored rectangle. Here pos and size describe that stored area, not the
    // upright sprite.
    if (rotated)
        uvs = {KvVector2(uRight, vTop), KvVector2(uRight, vBottom), KvVector2(uLeft, vTop),
               KvVector2(uLeft, vBottom)};
    else
        uvs = {KvVector2(uLeft, vTop), KvVector2(uRight, vTop), KvVector2(uLeft, vBottom),
               KvVector2(uRight, vBottom)};
}

// A first registration creates the entry with 0 and raises it to 1; further ones from the same
// part animation only raise the count.
void KvCell::addAnimeReference(KvPartAnime* partAnime) { ++animeReferences[partAnime]; }

int KvCell::releaseAnimeReference(KvPartAnime* partAnime)
{
    auto it = animeReferences.find(partAnime);
    if (it == animeReferences.end())
        return 0;
    const int left = --it->second;
    // Dropping the entry at zero keeps the map a list of current users, since
    // getPartAnimeReferences looks at the keys and ignores the counts.
    if (left <= 0)
        animeReferences.erase(it);
    return left;
}

int KvCell::getPartAnimeReferences(std::vector<KvPartAnime*>* out) const
{
    if (!partAnimeOwner_)
        return 0;
    int count = 0;
    // A copy: asking about a part animation may make it release itself.
    const auto references = animeReferences;
    for (const auto& [partAnime, keys] : references) {
        if (!partAnimeOwner_(partAnime))
            continue;
        ++count;
        if (out)
            out->push_back(partAnime);
    }
    return count;
}

int KvCell::getAnimeReferences(std::vector<KvAnimation*>& out) const
{
    std::vector<KvPartAnime*> partAnimes;
    getPartAnimeReferences(&partAnimes);
    for (KvPartAnime* partAnime : partAnimes) {
        // The hook is asked a second time, and its answer may have changed since the list was
        // made, so null is checked again.
        KvAnimation* animation = partAnimeOwner_(partAnime);
        if (animation && std::find(out.begin(), out.end(), animation) == out.end())
            out.push_back(animation);
    }
    return static_cast<int>(out.size());
}

KvBitmap* KvCell::updateBitmap()
{
    KvPoint2 origin = pos;
    KvPoint2 extent = size;
    if (ismesh) {
        // Start values beyond the expected coordinates let the first point replace all four.
        // Points (2,3), (10,3), (10,9) give an origin of pos + (2,3) and an extent of 8 x 6. This
        // needs at least one outer point; load keeps ismesh only when there is one.
        int minX = 16384, minY = 16384, maxX = -16384, maxY = -16384;
        for (const KvVector2& p : outerPoint) {
            const int x = static_cast<int>(p.x);
            const int y = static_cast<int>(p.y);
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        origin = KvPoint2(pos.x + minX, pos.y + minY);
        extent = KvPoint2(maxX - minX, maxY - minY);
    }
    KvImage* current = getSrcMapImage();
    if (!bitmap) {
        bitmap = std::make_unique<KvBitmap>(extent.x, extent.y);
    } else {
        // The cached cut belongs to one image pointer, origin and extent. The cell owns the bitmap
        // and reuses the same object for a new cut, so a pointer returned earlier stays valid but
        // shows the new pixels.
        if (current == bitmapImage && origin == bitmapOrigin && extent == bitmapExtent)
            return bitmap.get();
        bitmap->SetSize(extent.x, extent.y);
    }
    // QImage::copy makes a deep copy, and parts of the area outside the source come out as zero
    // pixels.
    if (const QImage* source = getSrcMapImageBitmapComponent())
        *bitmap->image = source->copy(origin.x, origin.y, extent.x, extent.y);
    bitmapImage = current;
    bitmapOrigin = origin;
    bitmapExtent = extent;
    return bitmap.get();
}

bool KvCell::save(KvXmlOArchive& ar, unsigned version) const
{
    // The editor version chosen for saving decides which elements are written, not the version
    // parameter, which only goes on to the base class.
    const int target = static_cast<int>(KvGetEditorVersionToSave());
    KvObject::save(ar, version);
    KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>("pos", &pos));
    KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>("size", &size));
    KvXmlOArchive::saveNvp(ar, KvNvp<KvVector2>("pivot", &pivot));
    ar.save(KvNvp<bool>("rotated", &rotated));
    if (target >= static_cast<int>(Id::v7_2_0)) {
        ar.save(KvNvp<bool>("trimmed", &trimmed));
        KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>("untrimmedSize", &untrimmedSize));
    }
    ar.save(KvNvp<std::string>("orgImageName", &orgImageName));
    ar.save(KvNvp<bool>("posStable", &posStable));
    if (target >= static_cast<int>(Id::v6_0)) {
        ar.save(KvNvp<bool>("ismesh", &ismesh));
        KvXmlOArchive::saveEnumNvp(ar, "divtype", &divtype);
        // The box counts have a meaning only for this type; load applies the same condition, so
        // the two must change together.
        if (divtype == KvMeshDivType::boxdiv) {
            ar.save(KvNvp<int>("divw", &divw));
            ar.save(KvNvp<int>("divh", &divh));
        }
        KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvVector2>>("innerPoint", &innerPoint));
        KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvVector2>>("outerPoint", &outerPoint));
        KvXmlOArchive::saveNvp(ar,
                               KvNvp<std::vector<KvVector2>>("meshPointList", &meshPointList));
        KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvTriangle>>("meshTriList", &meshTriList));
    }
    return true;
}

bool KvCell::load(KvXmlIArchive& ar, unsigned version)
{
    KvObject::load(ar, version);
    loadReported(ar, "pos", &pos);
    loadReported(ar, "size", &size);
    // Remembers whether the file held a pivot, which the value alone cannot tell, because a
    // centred pivot equals the default. posStableRead does the same for posStable.
    pivotRead = loadReported(ar, "pivot", &pivot);
    ar.load(KvNvp<bool>("rotated", &rotated));

    // Lasts to the end of the function. Members after this point may rightly be absent, as save
    // leaves out trimmed, untrimmedSize and the mesh for older targets.
    KvXmlOptionalScope<KvXmlIArchive> optional(ar);
    ar.load(KvNvp<bool>("trimmed", &trimmed));
    KvXmlIArchive::loadNvp(ar, KvNvp<KvPoint2>("untrimmedSize", &untrimmedSize));
    ar.load(KvNvp<std::string>("orgImageName", &orgImageName));
    posStableRead = ar.load(KvNvp<bool>("posStable", &posStable));
    ar.load(KvNvp<bool>("ismesh", &ismesh));
    // Read as text first, so that the old spelling can be caught before the enum conversion.
    std::string divText;
    if (ar.load(KvNvp<std::string>("divtype", &divText))) {
        // Older files spelt it so.
        if (divText == "unkown")
            divtype = KvMeshDivType::unknown;
        else
            KvFromString(&divtype, divText);
    }
    if (divtype == KvMeshDivType::boxdiv) {
        ar.load(KvNvp<int>("divw", &divw));
        ar.load(KvNvp<int>("divh", &divh));
    }
    // An empty innerPoint does not cost the cell its mesh; the check at the end asks only for the
    // other three lists. meshPointList keeps its fractions, unlike the inner and outer points.
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvVector2>>("innerPoint", &innerPoint));
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvVector2>>("outerPoint", &outerPoint));
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvVector2>>("meshPointList", &meshPointList));
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvTriangle>>("meshTriList", &meshTriList));
    truncatePoints(innerPoint);
    truncatePoints(outerPoint);

    // A partial mesh is no mesh, and a mesh cell is never rotated.
    if (outerPoint.empty() || meshPointList.empty() || meshTriList.empty())
        ismesh = false;
    else if (ismesh)
        rotated = false;
    return true;
}

void KvCell::copySettingsFrom(const KvCell& other)
{
    // Goes past changeName, so the map is not asked whether the name is in use; the caller has to
    // see to that.
    setName(other.name());
    pos = other.pos;
    size = other.size;
    pivot = other.pivot;
    // These fit the other cell's texture size. If this cell's map has an image with different
    // texture sides, calcUvs must follow.
    uvs = other.uvs;
    rotated = other.rotated;
    trimmed = other.trimmed;
    untrimmedSize = other.untrimmedSize;
    orgImageName = other.orgImageName;
    posStable = other.posStable;
    ismesh = other.ismesh;
    divtype = other.divtype;
    divw = other.divw;
    divh = other.divh;
    innerPoint = other.innerPoint;
    outerPoint = other.outerPoint;
    meshPointList = other.meshPointList;
    meshTriList = other.meshTriList;
}

bool KvCell::savePivot()
{
    // A second call before restorePivot keeps the first saved state, so nested changes still
    // restore to the outermost one.
    if (pivotSaved)
        return false;
    savedPos = pos;
    savedSize = size;
    savedPivotPixel = getPixelFromPivot();
    pivotSaved = true;
    return true;
}

bool KvCell::restorePivot()
{
    if (!pivotSaved)
        return false;
    pivotSaved = false;
    // x counts from the left edge and y from the bottom, so x shifts by the left edges and y by
    // the bottom edges. A centred pivot in 32 x 32 at (0,0) is saved as (16,16); after a change to
    // 16 x 20 at (8,4), px is 8 and py is 16 + 24 - 32 = 8, giving a pivot of (0, -0.1).
    const int32_t px = savedPivotPixel.x + savedPos.x - pos.x;
    const int32_t py = savedPivotPixel.y + (pos.y + size.y) - (savedPos.y + savedSize.y);
    // The result may lie outside -0.5..0.5 when the pivot pixel is now outside the rectangle. Both
    // sides of size must be non-zero here.
    pivot.x = static_cast<float>(px) / static_cast<float>(size.x) - 0.5f;
    pivot.y = static_cast<float>(py) / static_cast<float>(size.y) - 0.5f;
    return true;
}

KvPoint2 KvCell::getPixelFromPivot() const
{
    return KvPoint2(pivotPixel(pivot.x, size.x), pivotPixel(pivot.y, size.y));
}

KvImage* KvCell::getSrcMapImage() const { return map ? map->getImage() : nullptr; }

KvBitmap* KvCell::getSrcMapImageBitmap() const
{
    KvImage* image = getSrcMapImage();
    return image ? image->getBitmap() : nullptr;
}

// Callers need only one null test, since a missing map, image or bitmap ends in null here.
QImage* KvCell::getSrcMapImageBitmapComponent() const
{
    KvBitmap* bitmap = getSrcMapImageBitmap();
    return bitmap ? bitmap->image : nullptr;
}

bool KvCell::fitToImage()
{
    const QImage* image = getSrcMapImageBitmapComponent();
    if (!image)
        return false;
    const QRect trim = KvImageUtil::calcTrim(*image, inclusiveRect(pos, size));
    pos = KvPoint2(trim.left(), trim.top());
    // QRect's right and bottom are the last pixels inside, so + 1 gives back the size.
    size = KvPoint2(trim.right() - trim.left() + 1, trim.bottom() - trim.top() + 1);
    return true;
}

bool KvCell::compressOneColor(bool countMode)
{
    const QImage* image = getSrcMapImageBitmapComponent();
    if (!image)
        return false;
    // pos stays, so the remaining pixel is the area's top-left one. An area of several colours
    // keeps its size and still returns true.
    if (KvImageUtil::isSingleColor(*image, inclusiveRect(pos, size),
                                   countMode ? KvImageUtil::ColorCountTransparentAsZero
                                             : KvImageUtil::ColorCountExact))
        size = KvPoint2(1, 1);
    return true;
}

bool KvCell::testSameImage(const KvCell* other) const
{
    if (!other)
        return false;
    const QImage* mine = getSrcMapImageBitmapComponent();
    const QImage* theirs = other->getSrcMapImageBitmapComponent();
    if (!mine || !theirs)
        return false;
    return KvImageUtil::equalBits(*mine, inclusiveRect(pos, size), *theirs,
                                  inclusiveRect(other->pos, other->size),
                                  KvImageUtil::ColorCountExact);
}

int KvCell::updateBitsHash()
{
    // Cleared first, so that without an image getBitsHash gives 0 instead of an outdated value.
    clearBitsHash();
    const QImage* image = getSrcMapImageBitmapComponent();
    if (!image)
        return 0;
    // Equal hashes only suggest equal pixels; testSameImage compares the pixels themselves.
    bitsHash = static_cast<int32_t>(
        KvImageUtil::calcHash(*image, inclusiveRect(pos, size), KvImageUtil::ColorCountExact));
    bitsHashValid = true;
    return bitsHash;
}

void KvCell::clearBitsHash()
{
    bitsHashValid = false;
    bitsHash = 0;
}
