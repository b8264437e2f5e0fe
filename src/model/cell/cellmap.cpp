/*
 * Keeps the named cells of one texture sheet together with its shared image, and moves both
 * between memory, the XML file and the project. Each cell is held twice, in a dictionary by name
 * and in an ordered list, and adding, removing and renaming keep the two in step. Loading reads
 * the XML, computes the cells' UVs and then fetches the image through the project's resource list,
 * so that maps naming the same path share one image. When an image brings another size, setImage
 * reports it through a callback or hook, and recalcUvsOfAllCells adapts the cells. Reloading reads
 * the file into a temporary map and merges that into the live one, so that surviving cells keep
 * their addresses.
 */
#include "model/cell/cellmap.h"

#include "foundation/files/currentfolderscope.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/math/kvmath.h"
#include "foundation/text/pseudonym.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/cell/cell.h"
#include "model/image/heldimage.h"
#include "model/image/image.h"
#include "model/image/imagetexture.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/message/msgstore.h"
#include "model/options/option.h"
#include "model/project/currentproject.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/uniquename.h"
#include "model/project/versioncompat.h"
#include "model/settings/projectsettings.h"

#include <QString>

#include <algorithm>
#include <set>
#include <utility>

namespace {
using Id = KvEditorVersionId;
// Written as the root tag and compared again on reading, so changing it would make existing files
// be rejected as an unknown type.
const char* const kRootName = "KelvoraCellMap";

// True when the editor version being saved for is the given one or newer; used to leave out
// elements that an older target does not have.
bool writesFor(Id oldest) { return KvGetEditorVersionToSave() >= oldest; }

// The option "edit.AdjustCellPivotToPixelUnit"; off while no options are loaded.
bool pivotCheckOn() { return gOption && gOption->boolValue("edit.AdjustCellPivotToPixelUnit"); }
} // namespace

// The element names, including the spelling "margeSameImage", are part of the file format and must
// stay identical to those in load.
bool CellMapOptOption::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<bool>("fitToImage", &fitToImage));
    ar.save(KvNvp<bool>("margeSameImage", &margeSameImage));
    ar.save(KvNvp<bool>("compressOneColor", &compressOneColor));
    ar.save(KvNvp<bool>("includeZeroAlpha", &includeZeroAlpha));
    ar.save(KvNvp<int>("shapePadding", &shapePadding));
    return true;
}

// Reports success whatever the single reads return, so a missing option does not count as an error
// here.
bool CellMapOptOption::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<bool>("fitToImage", &fitToImage));
    ar.load(KvNvp<bool>("margeSameImage", &margeSameImage));
    ar.load(KvNvp<bool>("compressOneColor", &compressOneColor));
    ar.load(KvNvp<bool>("includeZeroAlpha", &includeZeroAlpha));
    ar.load(KvNvp<int>("shapePadding", &shapePadding));
    return true;
}

KvCellMap::KvCellMap()
{
    if (KvProjectAccess* project = KvGetCurrentProjectAccess())
        texPackSettings = project->texPackSettings();
}

// The map owns its cells. Dictionary and list hold the same pointers, so just one of them is
// walked for deletion; walking both would delete each cell twice.
KvCellMap::~KvCellMap()
{
    for (auto& [name, cell] : cells)
        delete cell;
    cells.clear();
    cellList.clear();
}

std::string KvCellMap::defaultFileExtension() { return gKvFileExtEditCell; }

std::string KvCellMap::fileFilter()
{
    return dnlib::Format("CellMap files (*.%s)", defaultFileExtension().c_str());
}

// The cast gives null both when the map has no parent and when the parent is not a project.
KvProject* KvCellMap::getParentProject() const { return dynamic_cast<KvProject*>(parent); }

std::string KvCellMap::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::CellMap);
}

KvCellMap* KvCellMap::createFromFile(const std::string& path, const KvFileIoOption& option,
                                     void*)
{
    // A map whose file cannot be read counts as missing and unchanged.
    return loadNew_(new KvCellMap(), path, option);
}

bool KvCellMap::saveToFileIndependently(const std::string& path)
{
    return KvFileObject::saveToFile(path, KvFileIoOption(false), false);
}

// The qualified call bypasses this class's own loadFromFile, which is where UVs are computed and
// the image is fetched. The path is stored first because messages logged while reading quote
// filePath.
bool KvCellMap::loadFromFileIndependently(const std::string& path)
{
    filePath = path;
    return KvFileObject::loadFromFile(path, KvFileIoOption(false));
}

// The map's own mode counts when it overrides the project or when no project is open; otherwise
// the project's setting wins. Read the mode through this method, since the wrapMode field may hold
// a value that is not in effect.
KvTexWrapMode KvCellMap::getWrapMode() const
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    return overrideTexSettings || !project ? wrapMode : project->settings().wrapMode;
}

KvTexFilterMode KvCellMap::getFilterMode() const
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    return overrideTexSettings || !project ? filterMode : project->settings().filterMode;
}

// The size of the texture object, as opposed to pixelSize, which is the size recorded for the
// sheet. Without an image or texture the result is (0, 0), so check before dividing by it.
KvPoint2 KvCellMap::getTexSize() const
{
    if (image && image->getTexture())
        return image->getTexture()->getTexSize();
    return KvPoint2(0, 0);
}

KvCell* KvCellMap::findCellByName(const std::string& name) const
{
    auto it = cells.find(name);
    return it == cells.end() ? nullptr : it->second;
}

// Walks the dictionary, so among several cells with the same rectangle the first by name is
// returned, not the first in the user's order. A null pivot means that the pivot is not compared.
KvCell* KvCellMap::findCell(const KvPoint2& position, const KvPoint2& size,
                            const KvVector2* pivot) const
{
    for (const auto& [name, cell] : cells)
        if (cell->pos == position && cell->size == size && (!pivot || cell->pivot == *pivot))
            return cell;
    return nullptr;
}

// Steps through the user's order without wrapping: the last cell gives null. A cell that is not in
// the list, for instance one just removed, leads to the first cell, while null stays null.
KvCell* KvCellMap::nextCell(const KvCell* cell) const
{
    if (!cell)
        return nullptr;
    auto it = std::find(cellList.begin(), cellList.end(), cell);
    if (it == cellList.end())
        return cellList.empty() ? nullptr : cellList.front();
    ++it;
    return it == cellList.end() ? nullptr : *it;
}

// Unlike nextCell, a cell that is not in the list gives null here, the same answer as for the
// first cell.
KvCell* KvCellMap::prevCell(const KvCell* cell) const
{
    if (!cell)
        return nullptr;
    auto it = std::find(cellList.begin(), cellList.end(), cell);
    if (it == cellList.end() || it == cellList.begin())
        return nullptr;
    return *(it - 1);
}

std::string KvCellMap::getUniqueCellName(const std::string& base) const
{
    return KvGetUniqueName(cells, base, false, 128, true);
}

// On success the map takes over the cell and sets its back pointer. A refused cell is left
// untouched, so a caller can tell the outcome by comparing cell->map with the map, as load does.
void KvCellMap::addCell(KvCell* cell, KvCell* before)
{
    if (cells.count(cell->name())) {
        KvLog(ERR, "addCell failed. \"%s\" already exists in %s.", cell->name().c_str(),
              filePath.c_str());
        return;
    }
    KV_ASSERT_MSG(cells.find(cell->name()) == cells.end(), "%s",
                  "cells.find(cell->name) == cells.end()");
    cells[cell->name()] = cell;
    cell->map = this;
    // A cell taken out earlier (an undone deletion) is visible to references again.
    cell->setDeleting(false);
    // If the given neighbour is not in the list, the search ends at end() and the cell is
    // appended.
    auto at = before ? std::find(cellList.begin(), cellList.end(), before) : cellList.end();
    cellList.insert(at, cell);
}

// The dictionary entry is found by the cell's current name, so the name must not have been changed
// behind the map's back. Since the cell leaves both containers, the destructor no longer deletes
// it.
void KvCellMap::removeCell(KvCell* cell)
{
    auto it = cells.find(cell->name());
    KV_ASSERT_MSG(it != cells.end(), "%s", "it != cells.end()");
    cells.erase(it);
    cell->map = nullptr;
    cell->setDeleting(true);
    cellList.erase(std::remove(cellList.begin(), cellList.end(), cell), cellList.end());
}

// Refuses a name in use, which includes the cell's own current name, and then offers a free one if
// the caller passed a place for it. The position in the list does not change.
bool KvCellMap::changeCellName(KvCell* cell, const std::string& name, std::string* suggestion)
{
    if (cells.count(name)) {
        if (suggestion)
            *suggestion = getUniqueCellName(name);
        return false;
    }
    // The old entry has to go before setName, because the key is looked up through the cell's
    // name; afterwards the entry could no longer be found and a stale key would remain.
    auto it = cells.find(cell->name());
    KV_ASSERT_MSG(it != cells.end(), "%s", "it != cells.end()");
    cells.erase(it);
    cell->setName(name);
    KV_ASSERT_MSG(cells.find(cell->name()) == cells.end(), "%s",
                  "cells.find(cell->name) == cells.end()");
    cells[cell->name()] = cell;
    return true;
}

// Swaps the held image and its reference count. Passing null just releases the old image;
// imagePath and pixelSize then keep their values. The cells' rectangles and UVs are not touched
// here: adapting them is left to the callback or, without one, to the resize hook.
void KvCellMap::setImage(KvImage* newImage, const SizeChangeCallback& callback,
                         KvCellMapChangeImage* change, bool removeFromTree, bool* removed)
{
    if (removed)
        *removed = false;
    // Releasing the map's own image first could delete it.
    if (newImage && newImage == image)
        return;
    // The member is cleared before the release, so the map no longer points to the image while its
    // count is dropped.
    const bool released = KvReleaseHeldImage(std::exchange(image, nullptr), removeFromTree);
    if (removed)
        *removed = released;
    // An image that never loaded has no size to compare or take.
    const bool sized = newImage && newImage->getBitmap();
    // A size change is reported just when an earlier size is known. With pixelSize (0, 0), as in a
    // map that has not had a size yet, the new size is simply adopted below.
    if (sized && !(pixelSize == KvPoint2(0, 0)) && !skipImage) {
        const KvPoint2 newSize = newImage->getSize();
        if (!(newSize == pixelSize)) {
            if (callback)
                callback(this, change, pixelSize, newSize, nullptr);
            else if (requestResizeCellMaps_)
                requestResizeCellMaps_(pixelSize, newSize, this);
        }
    }
    if (newImage) {
        image = newImage;
        image->incRef();
        // The image's path as the resource list keys it: relative to the image folder.
        imagePath = image->filePath;
        if (sized)
            pixelSize = image->getSize();
    }
}

// Takes the image from the project if the path is already listed there, otherwise loads and
// registers a new one. False can also come back with an image set: if registering works but
// reading fails, the map still holds the new image object.
bool KvCellMap::loadImage(KvProjectAccess* proj)
{
    KV_MUST_EXIST(proj);
    // Image paths are kept relative to the project's image folder. The map is marked dirty only if
    // the conversion really changed the path, so that the shorter form reaches the file.
    if (KvPath::isAbsolute(imagePath)) {
        const std::string relative = proj->makeRelPath(imagePath, KvBaseDirType::Image);
        if (relative != imagePath) {
            imagePath = relative;
            setDirtyWhileLoading();
            KvLog(INF, "<imagePath> was converted to relative path in " + filePath);
        }
    }
    // The project has no resource without a path.
    if (imagePath.empty())
        return false;
    // The path is the key of the resource list, which is why it had to be made relative first: an
    // absolute spelling could miss an image that is already listed.
    if (KvFileObject* known = proj->getResource(imagePath)) {
        auto* shared = dynamic_cast<KvImage*>(known);
        if (!shared) {
            KvLog(WRN, "The image of the cell map %s, %s, is no image; it is not loaded.",
                  filePath.c_str(), imagePath.c_str());
            return false;
        }
        setImage(shared, {}, nullptr, true, nullptr);
        return true;
    }
    auto* loaded = new KvImage(imagePath);
    bool ok = false;
    {
        // The path is relative, so the current folder has to be the image folder during the load.
        // The block limits this scope to the load itself.
        KvCurrentFolderScope folder;
        proj->setCurrentToBaseDir(KvBaseDirType::Image);
        loaded->setLoadBaseSize(pixelSize);
        ok = loaded->load();
    }
    // Refused when the path names a file of another kind, such as the map's own file: the
    // map stays, without an image, and keeps its path for the next save.
    if (!proj->addResource(loaded)) {
        KvLog(WRN, "The image of the cell map %s, %s, is not loaded.", filePath.c_str(),
              imagePath.c_str());
        // Neither the project nor the map has taken the object at this point, so it is still owned
        // here.
        delete loaded;
        return false;
    }
    setImage(loaded, {}, nullptr, true, nullptr);
    return ok;
}

// Adopts the new size and recomputes the UVs of each cell. With scale, rectangles and mesh points
// are first multiplied by new/old size; without it, the pixel rectangles stay as they are.
void KvCellMap::recalcUvsOfAllCells(const KvPoint2& oldSizeIn, const KvPoint2& newSizeIn,
                                    bool scale)
{
    // By value: a caller may hand in this map's own pixelSize, which changes right here.
    const KvPoint2 oldSize = oldSizeIn;
    const KvPoint2 newSize = newSizeIn;
    pixelSize = newSize;
    // Nothing to scale from an unknown size.
    scale = scale && oldSize.x > 0 && oldSize.y > 0;
    const float sx = scale ? static_cast<float>(newSize.x) / static_cast<float>(oldSize.x) : 1;
    const float sy = scale ? static_cast<float>(newSize.y) / static_cast<float>(oldSize.y) : 1;
    auto scalePoints = [sx, sy](std::vector<KvVector2>& points) {
        for (KvVector2& p : points) {
            p.x = static_cast<float>(static_cast<int>(p.x * sx));
            p.y = static_cast<float>(static_cast<int>(p.y * sy));
        }
    };
    const auto snapshot = cells;
    for (const auto& [name, cell] : snapshot) {
        // Results are cut to whole pixels, so scaling is not reversible. From width 100 to 150 the
        // factor is 1.5 and an x of 5 becomes 7; going back to 100 turns 7 into 4.
        if (scale) {
            cell->pos = KvPoint2(static_cast<int>(cell->pos.x * sx),
                                 static_cast<int>(cell->pos.y * sy));
            cell->size = KvPoint2(static_cast<int>(cell->size.x * sx),
                                  static_cast<int>(cell->size.y * sy));
            if (cell->ismesh) {
                scalePoints(cell->outerPoint);
                scalePoints(cell->innerPoint);
                scalePoints(cell->meshPointList);
            }
        }
        cell->calcUvs();
    }
}

// Asks the user how to treat the cells. Yes scales them and passes the referencing animations on
// for scaling; No keeps the pixel rectangles and just recomputes the UVs for the new size.
void KvCellMap::onImageSizeDifferent(KvCellMap* map, const KvPoint2& oldSize,
                                     const KvPoint2& newSize, bool* carryOn)
{
    const int answer = KvShowMessageDirect_(
        "Message_QueryImageSizeModified", KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
        KvMsgDlgBtn_Yes, map->filePath.c_str(), oldSize.x, oldSize.y, newSize.x, newSize.y);
    if (carryOn)
        *carryOn = answer != KvQueryResult_Cancel;
    map->recalcUvsOfAllCells(oldSize, newSize, answer == KvQueryResult_Yes);
    if (answer == KvQueryResult_Yes) {
        std::vector<KvAnimation*> animations;
        map->getAnimeReferences(&animations);
        const KvVector3 scale(
            static_cast<float>(static_cast<double>(newSize.x) / static_cast<double>(oldSize.x)),
            static_cast<float>(static_cast<double>(newSize.y) / static_cast<double>(oldSize.y)),
            1.0f);
        if (requestResizeAnimations_)
            requestResizeAnimations_(animations, scale, map);
    } else if (answer == KvQueryResult_Cancel) {
        // The old size comes back with the UVs that belong to it.
        map->recalcUvsOfAllCells(newSize, oldSize, false);
    }
}

bool KvCellMap::save(KvXmlOArchive& ar, unsigned version) const
{
    KvFileObject::save(ar, version);
    ar.save(KvNvp<std::string>("generator", &generator));
    ar.save(KvNvp<bool>("packed", &packed));
    ar.save(KvNvp<std::string>("imagePath", &imagePath));
    KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>("pixelSize", &pixelSize));
    ar.save(KvNvp<bool>("overrideTexSettings", &overrideTexSettings));
    KvXmlOArchive::saveEnumNvp(ar, "wrapMode", &wrapMode);
    KvXmlOArchive::saveEnumNvp(ar, "filterMode", &filterMode);
    ar.save(KvNvp<std::string>("imagePathAtImport", &imagePathAtImport));
    ar.save(KvNvp<std::string>("packInfoFilePath", &packInfoFilePath));
    KvXmlOArchive::saveNvp(ar, KvNvp<KvTexPackSettings>("texPackSettings", &texPackSettings));
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "cells");
    // Cells are written in list order. Since load appends them one by one, this is what preserves
    // the user's order across a save.
    for (const KvCell* cell : cellList)
        KvXmlOArchive::saveNvp(ar, KvNvp<KvCell>("cell", cell));
    KvXmlOArchive::popNode_(ar, previous);
    // These elements are left out for targets before 7.4.0; load reads them as optional, so files
    // without them remain valid.
    if (writesFor(Id::v7_4_0)) {
        ar.save(KvNvp<bool>("useCellMapOptOption", &useCellMapOptOption));
        KvXmlOArchive::saveNvp(ar,
                               KvNvp<CellMapOptOption>("cellMapOptOption", &cellMapOptOption));
    }

    // This check merely warns; it changes neither the file nor the result.
    if (pivotCheckOn()) {
        for (const KvCell* cell : cellList) {
            // The pivot is measured from the cell's centre in units of its size, with y pointing
            // up, and is converted here to pixels from the top left corner. A pivot.x of 0 in a
            // cell 16 wide gives 8 and passes; in one 15 wide it gives 7.5 and is reported. A
            // pivot.y of 0.5 gives 0, the top edge.
            const float px = (cell->pivot.x + 0.5f) * static_cast<float>(cell->size.x);
            const float py = (1.0f - (cell->pivot.y + 0.5f)) * static_cast<float>(cell->size.y);
            if (!KvMath::Equal(px, KvMath::Floor(px)) || !KvMath::Equal(py, KvMath::Floor(py)))
                KvLog(WRN, "Invalid Pivot -> %s Pivot[%f,%f] Pixel[%f,%f]", cell->name().c_str(),
                      cell->pivot.x, cell->pivot.y, px, py);
        }
    }
    return true;
}

// Reads on after an error and collects the outcome in "complete", so one pass logs as many
// problems as possible. When it returns false, the fields and cells read so far remain in the map.
bool KvCellMap::load(KvXmlIArchive& ar, unsigned version)
{
    KvFileObject::load(ar, version);
    bool complete = true;
    {
        KvXmlOptionalScope<KvXmlIArchive> optional(ar);
        ar.load(KvNvp<std::string>("generator", &generator));
        ar.load(KvNvp<bool>("packed", &packed));
    }
    complete &= ar.load(KvNvp<std::string>("imagePath", &imagePath));
    // The second read as plain text cannot rescue the load: its value is dropped and the map
    // counts as incomplete either way. The same pattern follows for texPackSettings and cells.
    if (!KvXmlIArchive::loadNvp(ar, KvNvp<KvPoint2>("pixelSize", &pixelSize))) {
        std::string absent;
        ar.load(KvNvp<std::string>("pixelSize", &absent));
        complete = false;
    }
    {
        KvXmlOptionalScope<KvXmlIArchive> optional(ar);
        // Remembers whether the element was there at all, so that reload can tell "absent" from
        // "set to false".
        overrideTexSettingsRead = ar.load(KvNvp<bool>("overrideTexSettings", &overrideTexSettings));
        KvXmlIArchive::loadEnumNvp(ar, "wrapMode", &wrapMode);
        if (KvXmlIArchive::loadEnumNvp(ar, "filterMode", &filterMode) &&
            filterMode == KvTexFilterMode::invalid)
            filterMode = KvTexFilterMode::linear;
    }
    ar.load(KvNvp<std::string>("imagePathAtImport", &imagePathAtImport));
    complete &= ar.load(KvNvp<std::string>("packInfoFilePath", &packInfoFilePath));
    if (!KvXmlIArchive::loadNvp(ar, KvNvp<KvTexPackSettings>("texPackSettings", &texPackSettings))) {
        std::string absent;
        ar.load(KvNvp<std::string>("texPackSettings", &absent));
        complete = false;
    }

    const KvXmlNodeHandle previous = ar.pushNode("cells");
    if (!previous) {
        std::string absent;
        ar.load(KvNvp<std::string>("cells", &absent));
        complete = false;
    } else {
        const int count = ar.childCount();
        for (int i = 0; i < count; ++i) {
            auto* cell = new KvCell();
            const KvXmlNodeHandle cellNode = ar.pushNode(i);
            bool read = false;
            if (cellNode) {
                // An exception from one cell is treated like a failed read. That way the node is
                // still popped and the remaining cells are read, although the load as a whole
                // fails.
                try {
                    read = cell->load(ar, version);
                } catch (...) {
                    read = false;
                }
                ar.popNode(cellNode);
            }
            if (!read) {
                KvLog(ERR, "Failed to read cell: count:%d", i);
                delete cell;
                complete = false;
                continue;
            }
            addCell(cell);
            // A name already in the map was refused and logged.
            if (cell->map != this)
                delete cell;
        }
        ar.popNode(previous);
    }
    {
        KvXmlOptionalScope<KvXmlIArchive> optional(ar);
        ar.load(KvNvp<bool>("useCellMapOptOption", &useCellMapOptOption));
        KvXmlIArchive::loadNvp(ar, KvNvp<CellMapOptOption>("cellMapOptOption", &cellMapOptOption));
    }

    if (!complete) {
        KvLog(ERR, "Failed to read cell structure in cell map: %s", filePath.c_str());
        return false;
    }
    bool renamed = false;
    // The stored path may be replaced by the one registered for it; the map is then marked dirty
    // so that the new path gets saved.
    imagePath = KvPseudonym::getInstance()
                    ->get(QString::fromStdString(imagePath), &renamed)
                    .toStdString();
    if (renamed)
        setDirtyWhileLoading();
    return true;
}

// Root tag and content use the same version, the cell map version belonging to the editor version
// being saved for, once as text and once as an integer.
bool KvCellMap::serialize_(KvXmlOArchive& ar)
{
    const KvVersionValue& version = KvGetFileVersionDesc(KvGetEditorVersionToSave()).cellMap;
    if (!ar.createRootTag(kRootName, "", version.string(KvVersionValue::threeParts), ""))
        return false;
    return save(ar, version.integer(KvVersionValue::threeParts));
}

bool KvCellMap::deserialize_(KvXmlIArchive& ar)
{
    try {
        std::string root;
        std::string versionText;
        if (!ar.getRootTag(&root, nullptr, &versionText) || root != kRootName)
            throw "ErrorFileUnknownType";
        KvVersionValue version;
        version.setValue(versionText, KvVersionValue::threeParts);
        // A newer file is read all the same.
        checkFileVersion(version, KvGetFileVersionDesc(Id::v7_5_0).cellMap, nullptr);
        return load(ar, version.integer(KvVersionValue::threeParts));
    } catch (const char* message) {
        // Compares the text, not the pointer, because equal string literals need not share an
        // address. A foreign root tag just returns false, without a log line here; other messages
        // are logged with the file's path.
        if (std::string(message) != "ErrorFileUnknownType")
            KvLog(ERR, KvGetMessageDirect_(message,
                                           KvPath::convertSeparatorToNative(filePath).c_str()));
        return false;
    } catch (const std::string& message) {
        KvLog(ERR, KvGetMessageDirect_(message, KvPath::convertSeparatorToNative(filePath).c_str()));
        return false;
    }
}

// Fails only when the map itself cannot be read. An unreadable image is reported to the message
// store, but the map still counts as loaded.
bool KvCellMap::loadFromFile(const std::string& path, const KvFileIoOption& option)
{
    if (!KvFileObject::loadFromFile(path, option)) {
        KvMsgStore::push(KvMsg::Main::CantRead, KvMsg::Sub::CellMap, 0,
                         QString::fromStdString(path));
        return false;
    }
    // The base class's load leaves the UVs uncomputed, so they are derived here, which also
    // happens for the copy without an image that reload uses.
    for (auto& [name, cell] : cells)
        cell->calcUvs();
    if (!skipImage) {
        KvProjectAccess* project = KvGetCurrentProjectAccess();
        KV_MUST_EXIST(project);
        if (!loadImage(project))
            KvMsgStore::push(KvMsg::Main::CantRead, KvMsg::Sub::Image, 0,
                             QString::fromStdString(imagePath));
    }
    if (setDirtyWhileLoadingCallback_)
        setDirtyWhileLoadingCallback_(this, changedWhileLoading);
    return true;
}

bool KvCellMap::reload(const KvFileIoOption* option)
{
    // Puts the previous flag back on each way out, including the early returns, and so also works
    // for nested reloads.
    struct ReloadingScope {
        KvCellMap* map;
        bool previous;
        ~ReloadingScope() { map->reloading = previous; }
    } reloadingScope{this, std::exchange(reloading, true)};
    const KvFileIoOption& io = option ? *option : s_defaultFileIoOption;
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    KvCurrentFolderScope folder;
    if (project)
        project->setCurrentToBaseDir(KvBaseDirType::CellMap);

    // The file is read into a separate map first. If that fails, the live map's cells and settings
    // are still unchanged. Being a unique_ptr, the copy deletes the cells it still holds at the
    // end.
    std::unique_ptr<KvCellMap> disk(new KvCellMap());
    disk->filePath = filePath;
    disk->skipImage = true;
    if (!disk->loadFromFile(filePath, io))
        return false;

    pixelSize = disk->pixelSize;
    KvPoint2 newSize = pixelSize;
    if (KvPath::isAbsolute(disk->imagePath) && project)
        imagePath = project->makeRelPath(disk->imagePath, KvBaseDirType::Image);

    KvImage* shared =
        project ? dynamic_cast<KvImage*>(project->getResource(imagePath)) : nullptr;
    if (shared) {
        std::set<KvCellMap*> users{this};
        KvFileIoOption imageOption = io;
        imageOption.context = &users;
        shared->reload(&imageOption);
    } else if (!loadImage(project)) {
        return false;
    }
    // Detects an image that differs from the size in the file. If the file says 256 and a shared
    // image has 512, newSize becomes 512; if loadImage has just set the image, pixelSize is
    // already 512 and newSize stays 256. In both cases the two values differ below.
    if (image && image->getBitmap() && !(image->getSize() == pixelSize))
        newSize = image->getSize();

    // When the file has no override element, the live map keeps its present texture settings
    // instead of taking over the copy's defaults.
    if (disk->overrideTexSettingsRead) {
        overrideTexSettings = disk->overrideTexSettings;
        wrapMode = disk->wrapMode;
        filterMode = disk->filterMode;
    }
    generator = disk->generator;
    packed = disk->packed;
    imagePathAtImport = disk->imagePathAtImport;
    packInfoFilePath = disk->packInfoFilePath;
    texPackSettings = disk->texPackSettings;
    useCellMapOptOption = disk->useCellMapOptOption;
    cellMapOptOption = disk->cellMapOptOption;

    std::vector<KvCell*> added;
    // A cell that exists on both sides is updated in place, because others may hold pointers to
    // it. New cells are collected first: moving them at once would erase from the dictionary being
    // walked.
    for (const auto& [name, fresh] : disk->cells) {
        KvCell* cell = findCellByName(name);
        if (!cell) {
            added.push_back(fresh);
            continue;
        }
        cell->pos = fresh->pos;
        cell->size = fresh->size;
        if (fresh->pivotRead)
            cell->pivot = fresh->pivot;
        cell->rotated = fresh->rotated;
        cell->orgImageName = fresh->orgImageName;
        if (fresh->posStableRead)
            cell->posStable = fresh->posStable;
    }
    // Each cell must leave the copy before it enters this map, or the copy's destructor would
    // delete it. New cells are appended to the list, whatever their position in the file.
    for (KvCell* cell : added) {
        disk->removeCell(cell);
        addCell(cell);
    }
    // removeCell erases from the dictionary, so the loop runs over a copy. Cells just moved over
    // are no longer found in the temporary map and would be taken for deleted ones without the
    // check against "added".
    const auto current = cells;
    for (const auto& [name, cell] : current)
        if (!disk->findCellByName(name) &&
            std::find(added.begin(), added.end(), cell) == added.end())
            removeCell(cell);

    if (pixelSize == newSize)
        recalcUvsOfAllCells(pixelSize, pixelSize, false);
    reloadproc(option);
    return true;
}

// Appends to the caller's list without clearing it and returns just the number added: a list
// growing from 3 to 5 entries gives 2. Null is allowed when only the count is wanted.
int KvCellMap::getAnimeReferences(std::vector<KvAnimation*>* out) const
{
    std::vector<KvAnimation*> scratch;
    std::vector<KvAnimation*>& list = out ? *out : scratch;
    const size_t before = list.size();
    for (const auto& [name, cell] : cells)
        cell->getAnimeReferences(list);
    return static_cast<int>(list.size() - before);
}

// Effects refer to a map by file name, so names are compared, not pointers. An effect counts once
// however many of its emitters use the map; without a project or hook the answer is 0.
int KvCellMap::getEffectReferences(std::vector<KvFileObject*>* out) const
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    if (!project || !emitterCellMapNames_)
        return 0;
    const std::string own = filename();
    int count = 0;
    for (KvFileObject* effect : project->effectFiles()) {
        const std::vector<std::string> names = emitterCellMapNames_(effect);
        if (std::find(names.begin(), names.end(), own) == names.end())
            continue;
        ++count;
        if (out)
            out->push_back(effect);
    }
    return count;
}

// Fills out with pairs of cells showing the same picture, the first of each pair coming earlier by
// name. For three equal cells a, b and c the result is (a, b) and (a, c); b is then marked as
// worked and starts no pairs of its own.
bool KvCellMap::getSameImageCells(std::vector<std::pair<KvCell*, KvCell*>>& out)
{
    out.clear();
    for (auto& [name, cell] : cells) {
        cell->updateBitsHash();
        cell->standby();
    }
    for (auto a = cells.begin(); a != cells.end(); ++a) {
        KvCell* first = a->second;
        if (first->isWorked())
            continue;
        for (auto b = std::next(a); b != cells.end(); ++b) {
            KvCell* second = b->second;
            // Equal hashes only select candidates. The pivot must also fall on the same pixel, and
            // testSameImage has the last word.
            if (first->getBitsHash() == second->getBitsHash() &&
                first->getPixelFromPivot() == second->getPixelFromPivot() &&
                first->testSameImage(second)) {
                out.emplace_back(first, second);
                first->worked();
                second->worked();
            }
        }
    }
    for (auto& [name, cell] : cells)
        cell->clearBitsHash();
    return true;
}

// Runs fn on the cells in name order and returns true if it succeeded for all of them, which
// includes a map without cells.
template <class Fn>
bool KvCellMap::allCells_(Fn fn)
{
    bool all = true;
    // The call stands left of &&, so it is made even after an earlier failure; with the operands
    // swapped, the first failure would skip the remaining cells.
    for (auto& [name, cell] : cells)
        all = fn(cell) && all;
    return all;
}

bool KvCellMap::savePivotAll()
{
    return allCells_([](KvCell* cell) { return cell->savePivot(); });
}

bool KvCellMap::restorePivotAll()
{
    return allCells_([](KvCell* cell) { return cell->restorePivot(); });
}

bool KvCellMap::fitToImageAll()
{
    return allCells_([](KvCell* cell) { return cell->fitToImage(); });
}

bool KvCellMap::compressOneColorAll(bool countMode)
{
    return allCells_([countMode](KvCell* cell) { return cell->compressOneColor(countMode); });
}
