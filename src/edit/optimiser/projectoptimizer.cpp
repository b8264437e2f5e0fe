/*
 * Loads a project, reworks its cell maps, packs the cells in use onto new sheets and saves the
 * result under another folder. Optimize drives a run: it loads the input, records which paths
 * belong to it, turns the project towards the output, prepares each cell map and hands over to
 * ImportKVPJ, which packs, draws, redirects references and writes the files. The output project
 * file is written last, and only if ImportKVPJ succeeds. Resource, sheet, texture and project file
 * writes first pass mayWrite_, which relies on the rules gathered before the move. Process-wide
 * settings are changed for the length of a run and put back by scope objects.
 */
#include "edit/optimiser/projectoptimizer.h"

#include "edit/controllers/controller.h"
#include "edit/optimiser/sheetpacking.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/image/bgimage.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"
#include "model/undo/undobuffer.h"

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <system_error>

namespace {

// Resolves "." and ".." and doubled separators in the text alone, so two spellings of one path
// compare equal as strings: "/out/img/../a.png" becomes "/out/a.png".
std::string cleanPath(const std::string& path)
{
    return QDir::cleanPath(QString::fromStdString(path)).toStdString();
}

// True only for paths strictly below folder; the folder itself does not count. The character after
// the shared prefix must be a separator, so "/out/img2/a.png" is not within "/out/img". A root
// folder already ends in its separator, hence the second test.
bool within(const std::string& folder, const std::string& path)
{
    const std::string f = cleanPath(folder), p = cleanPath(path);
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 &&
           (p[f.size()] == '/' || f.back() == '/');
}

// The kinds serve twice: Optimize notes the input's folder for each, and mayWrite_ accepts targets
// below the output's folder for each. A kind missing here would be neither protected nor writable.
constexpr KvBaseDirType kKinds[] = {KvBaseDirType::None, KvBaseDirType::Anime,
                                    KvBaseDirType::CellMap, KvBaseDirType::Image,
                                    KvBaseDirType::Effect};

// Puts the process-wide switches and the current project back on every way out.
class RunScope {
public:
    RunScope()
        : m_undo(KvUndoBuffer::SetUndoEnabled(false)),
          m_progressBar(KvProject::setSaveLoadProgressBarVisibility(false)),
          m_loadOption(KvBgImage::m_iLoadOption), m_controllerProject(gController.getProject()),
          m_modelProject(getCurrentKvProject())
    {
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    // The order matters. Both current-project pointers go back before the project is destroyed, so
    // neither is left pointing at a dead object, and undo is switched back on last, so the
    // destruction still runs with it off.
    ~RunScope()
    {
        KvBgImage::m_iLoadOption = m_loadOption;
        setCurrentKvProject(m_modelProject);
        gController.SetCurrentProject(m_controllerProject, true);
        // Done by hand because the member's own destructor would run only after this body, with
        // undo and the progress bar already restored.
        m_project.reset();
        KvProject::setSaveLoadProgressBarVisibility(m_progressBar);
        KvUndoBuffer::SetUndoEnabled(m_undo);
    }
    // Takes ownership; the returned pointer lives until the scope ends, so whoever uses it must
    // end first.
    KvProject* makeCurrent(std::unique_ptr<KvProject> project)
    {
        m_project = std::move(project);
        setCurrentKvProject(m_project.get());
        gController.SetCurrentProject(m_project.get(), true);
        return m_project.get();
    }
    int loadOption() const { return m_loadOption; }

private:
    bool m_undo;
    bool m_progressBar;
    int m_loadOption;
    KvProject* m_controllerProject;
    KvProject* m_modelProject;
    std::unique_ptr<KvProject> m_project;
};

// Changes the image load option for one block only. It nests inside RunScope, which holds the
// value from before the run.
class LoadOptionScope {
public:
    explicit LoadOptionScope(int value) : m_previous(KvBgImage::m_iLoadOption)
    {
        KvBgImage::m_iLoadOption = value;
    }
    ~LoadOptionScope() { KvBgImage::m_iLoadOption = m_previous; }
    LoadOptionScope(const LoadOptionScope&) = delete;
    LoadOptionScope& operator=(const LoadOptionScope&) = delete;

private:
    int m_previous;
};

// The inventory is cleared on every way out of the packing.
struct InventoryScope {
    CellInventory inventory;
    // Owns the array but not the records it points at; stays null unless the maps are combined.
    CellInfo** all = nullptr;
    ~InventoryScope()
    {
        delete[] all;
        ClearCellMapInfo(inventory);
    }
};

// Finds a cell's record by map name and then by cell name. Null for a null cell, a cell without a
// map, or one the inventory does not hold.
CellInfo* recordOf(CellInventory& inventory, const KvCell* cell)
{
    if (!cell || !cell->getSrcMap())
        return nullptr;
    const auto m = inventory.find(cell->getSrcMap()->name());
    if (m == inventory.end())
        return nullptr;
    const auto c = m->second->cells.find(cell->name());
    // Names may repeat within a map, so the pointer is compared as well: a second cell with the
    // same name gets null, not the other cell's placement.
    return c != m->second->cells.end() && c->second->cell == cell ? c->second : nullptr;
}

} // namespace

// Sheets are encoded and written on threads of their own while the maps and packs are
// rewritten. Each is the same save call as on the optimiser's thread, so the same bytes;
// a second write to one path waits for the first, so the last still wins.
class KvSheetWrites {
public:
    KvSheetWrites() = default;
    KvSheetWrites(const KvSheetWrites&) = delete;
    KvSheetWrites& operator=(const KvSheetWrites&) = delete;
    ~KvSheetWrites() { finishAll(); }

    // Waits for the writes under way to target.
    void finish(const std::string& target)
    {
        // A finished entry stays in the queue; waiting on it again returns at once.
        const std::string key = cleanPath(target);
        for (Write& w : m_pending)
            if (w.key == key && w.done.valid())
                w.done.wait();
    }

    void start(const QImage& image, const std::string& target)
    {
        finish(target);
        // Each waiting sheet holds its pixels; a few at a time bound the memory.
        while (m_pending.size() >= kAtOnce) {
            // Waits for the oldest write, even if a later one is already done; its entry then
            // leaves the queue and lets go of its pixels.
            m_pending.front().done.wait();
            m_pending.pop_front();
        }
        const QString path = QString::fromStdString(target);
        try {
            // The lambda holds its own QImage, which shares the pixels by reference count, so the
            // caller may drop its image while the thread still encodes. The file format follows
            // from the path's suffix.
            m_pending.push_back(
                {cleanPath(target), std::async(std::launch::async, [image, path] {
                     // Like the saved image itself, a failed write here is not reported.
                     image.save(path, nullptr, -1);
                 })});
        } catch (const std::system_error&) {
            // std::async throws when no thread can be started; the sheet is then written here,
            // before start returns.
            image.save(path, nullptr, -1);
        }
    }

    void finishAll()
    {
        for (Write& w : m_pending)
            if (w.done.valid())
                w.done.wait();
        m_pending.clear();
    }

private:
    static constexpr std::size_t kAtOnce = 4;
    struct Write {
        std::string key;
        std::future<void> done;
    };
    // Oldest first. Used from the optimiser's thread only; the writing threads touch just their
    // captured image and path.
    std::deque<Write> m_pending;
};

namespace {

// Gives a null image when the cell or its bitmap is missing. The conversion guarantees the four
// bytes per pixel, alpha last, that CopyBitmap reads.
QImage sourceImageOf(const KvCell* cell)
{
    const QImage* image = cell ? cell->getSrcMapImageBitmapComponent() : nullptr;
    return image ? image->convertToFormat(QImage::Format_RGBA8888) : QImage();
}

// Keeps cells of the same name from different maps apart on a shared sheet: "hero" from map "body"
// becomes "hero[body]". ImportKVPJ builds the same form by hand for effects, so the two must
// change together.
std::string combinedName(const KvCell* cell, const std::string& mapName)
{
    return cell->name() + "[" + mapName + "]";
}

} // namespace

// Pairs are stored as (kept, duplicate) under the map the cell belongs to. The search makes a
// single step: the kept cell is not looked up again. Without a pair, or when the kept cell is
// being deleted, the cell stands for itself, and null gives null.
KvCell* KvProjectOptimizer::findSameImageCell(KvCell* cell) const
{
    if (!cell)
        return cell;
    const auto list = m_sameImages.find(cell->getSrcMap());
    if (list == m_sameImages.end())
        return cell;
    for (const auto& [kept, duplicate] : list->second)
        if (duplicate == cell && kept && !kept->isDeleting())
            return kept;
    return cell;
}

void KvProjectOptimizer::echo(const QString& text)
{
    if (m_listener)
        m_listener->echo(text);
}

void KvProjectOptimizer::echo(int step)
{
    if (m_listener)
        m_listener->echo(step);
}

void KvProjectOptimizer::echo(int current, int total)
{
    if (m_listener)
        m_listener->echo(current, total);
}

// Both images must have four bytes per pixel with alpha in the fourth. Parts of the area outside
// either image are skipped, so neither a negative position nor an oversized area reads or writes
// out of bounds.
void KvProjectOptimizer::CopyBitmap(QImage* dst, QImage* src, QRect& area, int x, int y)
{
    if (!dst || !src)
        return;
    // The rectangle's stored right and bottom are the first column and row not copied.
    const int left = area.left(), top = area.top();
    const int x2 = area.right(), y2 = area.bottom();
    const int srcW = src->width(), srcH = src->height();
    const int dstW = dst->width(), dstH = dst->height();
    // The columns inside both images, the same for every row.
    const int sx0 = std::max({left, 0, left - x});
    // Column sx lands on x + sx - left, which must stay below dstW. With left 10, x 60 and a 64
    // wide destination the limit is 64 - 60 + 10 = 14, so the last column, 13, lands on 63.
    const int sx1 = std::min({x2, srcW, dstW - x + left});
    for (int sy = top; sy < y2; ++sy) {
        const int dy = y + sy - top;
        if (sy < 0 || sy >= srcH || dy < 0 || dy >= dstH)
            continue;
        const uchar* in = src->constScanLine(sy);
        uchar* out = dst->scanLine(dy);
        for (int sx = sx0; sx < sx1; ++sx) {
            const uchar* p = in + 4 * sx;
            uchar* q = out + 4 * (x + sx - left);
            // Pixels replace what was there; nothing is blended. Clearing the colour of fully
            // transparent ones keeps hidden source colours out of the sheet.
            if (p[3] == 0)
                std::memset(q, 0, 4);
            else
                std::memcpy(q, p, 4);
        }
    }
}

// A target must be absolute and below one of the output's folders; after that each rule can only
// withdraw the permission. The output folders come from the project, so the answer is meaningful
// only once the project has been moved to its output place.
bool KvProjectOptimizer::mayWrite_(KvProject* project, const std::string& target) const
{
    const std::string clean = cleanPath(target);
    bool allowed = KvPath::isAbsolute(target);
    if (allowed) {
        bool inOutput = false;
        for (KvBaseDirType kind : kKinds)
            inOutput = inOutput || within(project->getAbsDir(kind), clean);
        allowed = inOutput;
    }
    for (const std::string& file : m_rules.inputFiles)
        allowed = allowed && file != clean;
    // Compares the immediate directory only, so a subfolder of an input folder is still open here;
    // the trees below close whole branches. The directory is cleaned again to match the cleaned
    // form of the stored folders.
    const std::string dir = cleanPath(KvPath::getDirectory(clean));
    for (const std::string& folder : m_rules.inputFolders)
        allowed = allowed && folder != dir;
    for (const std::string& tree : m_rules.inputTrees)
        allowed = allowed && !within(tree, clean);
    if (!allowed)
        refuse_(project, target);
    return allowed;
}

void KvProjectOptimizer::refuse_(KvProject* project, const std::string& target)
{
    KvLog(WRN, "[" + project->name() + "] " +
                   KvGetMessageDirect_("Info_OVE_ResourceFilePathIsAbsolute", target.c_str()) + "@" +
                   target);
}

bool KvProjectOptimizer::writeResource_(KvProject* project, KvFileObject* object,
                                        KvBaseDirType baseDir)
{
    const std::string& stored = object->filePath;
    const std::string target = KvPath::isAbsolute(stored)
                                   ? stored
                                   : KvPath::makeAbsolute(project->getAbsDir(baseDir), stored);
    // A stored absolute or climbing path would write beside or over the input's files.
    if (KvPath::isAbsolute(stored)) {
        refuse_(project, stored);
        return false;
    }
    if (!mayWrite_(project, target))
        return false;
    // Comes after the permission check, so a refused target leaves no empty folders behind.
    KvPath::createDirectoryForFile(target);
    // A sheet may still be on its way to this very path; without the wait two writers could have
    // the file open together.
    if (m_sheetWrites)
        m_sheetWrites->finish(target);
    return object->saveToFile(target, KvFileIoOption(), true);
}

// True means the path was allowed and the save handed over, not that the file exists. Pending
// saves are complete only after KvSheetWrites::finishAll.
bool KvProjectOptimizer::writeImage_(KvProject* project, const QImage& image,
                                     const std::string& target)
{
    if (!mayWrite_(project, target))
        return false;
    KvPath::createDirectoryForFile(target);
    if (m_sheetWrites) {
        m_sheetWrites->start(image, target);
    } else {
        // Like the saved image itself, a failed write here is not reported.
        image.save(QString::fromStdString(target), nullptr, -1);
    }
    return true;
}

// A failing cell map ends the preparation loop but not the run: packing and saving still follow
// and the failure shows in the result. A failed load or a failed ImportKVPJ returns before the
// project file is written.
bool KvProjectOptimizer::Optimize(std::string input, std::string output, const Option& option)
{
    m_option = option;
    // Declared before the project is made, so each return below restores the globals and destroys
    // the project.
    RunScope scope;
    KvProject* project = scope.makeCurrent(std::make_unique<KvProject>(input));
    bool loaded = false;
    {
        LoadOptionScope images(1);
        loaded = project->loadFromFile(input, KvFileIoOption());
    }
    if (!loaded)
        return false;

    // What the input holds, before the project moves to the output.
    WriteRules rules;
    // A relative input is resolved against the current directory, since mayWrite_ compares
    // absolute paths.
    rules.inputFiles.push_back(cleanPath(KvPath::isAbsolute(input)
                                             ? input
                                             : KvPath::makeAbsolute(KvPath::currentDirectory(), input)));
    for (const auto& [path, object] : project->getResources())
        if (object)
            rules.inputFiles.push_back(cleanPath(object->fullPath()));
    for (const auto& [path, image] : project->images())
        if (image)
            rules.inputFiles.push_back(cleanPath(image->fullPath()));
    const std::string inputDir = cleanPath(project->projectDir());
    for (KvBaseDirType kind : kKinds) {
        const std::string folder = cleanPath(project->getAbsDir(kind));
        rules.inputFolders.push_back(folder);
        // The project folder itself is guarded only for files directly in it. With input
        // "/in/game.kvpj" and output "/in/opt/game.kvpj", listing "/in" as a tree would refuse the
        // whole output, while listing it as a folder still protects what lies beside the input
        // project.
        if (folder != inputDir)
            rules.inputTrees.push_back(folder);
    }

    const std::string imageDir = project->getAbsDir(KvBaseDirType::Image);
    for (TextureInfo* texture : project->textureList().files) {
        if (!texture)
            continue;
        // The list stores its paths relative to the project folder.
        texture->fullPathName = KvPath::isAbsolute(texture->pathName)
                                    ? texture->pathName
                                    : KvPath::makeAbsolute(project->projectDir(), texture->pathName);
        // From here the two paths part: fullPathName keeps the source in the input, pathName the
        // place below the image folder. With images in "/in/img", "img/a.png" gives
        // "/in/img/a.png" and "a.png"; ImportKVPJ later joins the latter to the output's image
        // folder.
        texture->pathName = project->makeRelPath(texture->fullPathName, KvBaseDirType::Image);
        rules.inputFiles.push_back(cleanPath(texture->fullPathName));
    }
    m_rules = std::move(rules);

    // From this call on getAbsDir answers with the output's folders, which is why everything about
    // the input was collected above.
    project->changeDirAndName(KvPath::getDirectory(output), KvPath::getFilenameOnly(output));
    project->filePath = output;
    // The table is keyed by pointers into a project that dies with its run, so entries from an
    // earlier run must not survive.
    m_sameImages.clear();

    bool ok = true;
    for (const auto& [path, map] : project->cellMaps()) {
        echo(QString::fromStdString("CellMap:" + map->name()));
        // A map with its own options uses them for all four switches; the two sets are never
        // mixed.
        const bool own = map->useCellMapOptOption;
        const bool fit = own ? map->cellMapOptOption.fitToImage : m_option.fitToImage;
        const bool merge = own ? map->cellMapOptOption.margeSameImage : m_option.margeSameImage;
        const bool compress = own ? map->cellMapOptOption.compressOneColor : m_option.compressOneColor;
        const bool zeroAlpha =
            own ? map->cellMapOptOption.includeZeroAlpha : m_option.includeZeroAlpha;
        if (fit) {
            // Pivots are saved and restored around the fit, and restored before the result is
            // looked at, so a failure does not skip it.
            map->savePivotAll();
            const bool fitted = map->fitToImageAll();
            map->restorePivotAll();
            if (!fitted) {
                ok = false;
                break;
            }
        }
        if (compress) {
            const bool keepPivot = gOption && gOption->keepPivotPosition;
            if (keepPivot)
                map->savePivotAll();
            // Sizes from before the compression, the only way to tell below which cells it
            // changed.
            std::map<KvCell*, KvPoint2> sizes;
            for (KvCell* cell : map->getCellList())
                sizes[cell] = cell->size;
            const bool compressed = map->compressOneColorAll(zeroAlpha);
            if (keepPivot)
                map->restorePivotAll();
            // The cell itself does not record that it was compressed; without the mark its
            // parts would get no size keys and shrink to one pixel.
            for (KvCell* cell : map->getCellList()) {
                const KvPoint2 before = sizes[cell];
                // A cell that was 1 by 1 from the start is left unmarked. One that went from 32 by
                // 16 to 1 by 1 is marked and remembers 32 by 16, which rewriteReferences turns
                // into size keys.
                if (!cell->compressed && cell->size.x == 1 && cell->size.y == 1 &&
                    (before.x != 1 || before.y != 1)) {
                    cell->compressed = true;
                    cell->decompressedSize = before;
                }
            }
            if (!compressed) {
                ok = false;
                break;
            }
        }
        if (merge) {
            // Looked for last, so the cells are compared as fitting and compression left them.
            std::vector<std::pair<KvCell*, KvCell*>> pairs;
            if (!map->getSameImageCells(pairs)) {
                ok = false;
                break;
            }
            m_sameImages[map] = std::move(pairs);
        }
    }

    if (!ImportKVPJ(project))
        return false;
    // ImportKVPJ may have removed the selected map or cell, so the selection is dropped before the
    // save.
    project->setCurrentCellMap(nullptr);
    project->setCurrentCell(nullptr);
    if (!mayWrite_(project, project->filePath))
        return false;
    KvPath::createDirectoryForFile(project->filePath);
    // saveProject stands first so that it runs even when an earlier step failed.
    return project->saveProject(false) && ok;
}

namespace {
// Size keys for every "CELL" key whose kept cell was compressed, then every reference
// pointed at its kept cell (or at what to(kept) gives, when it gives a cell).
template <class Retarget>
void rewriteReferences(KvProject* project, const KvProjectOptimizer& optimizer, Retarget to)
{
    // Collected once for both passes. The first adds the size keys, the second changes the cells,
    // so the size keys are decided before any reference is moved.
    std::vector<CellReference> references;
    CollectCellReferences(project, references);
    for (const CellReference& r : references) {
        KvCell* kept = optimizer.findSameImageCell(r.cell);
        // A negative slot marks a reference that comes from a "CELL" key; others get no size keys.
        if (r.slot < 0 && kept->isCompressed()) {
            // Gives the part its former size at the same time as the cell key: for a cell shrunk
            // from 32 by 16, SIZX 32 and SIZY 16. Turning interpolation off makes the size change
            // with the cell, not glide towards the next key.
            const KvPoint2 size = kept->getDecompressedSize();
            KvTAttrValue<float> w(float(size.x)), h(float(size.y));
            if (KvKeyframe* key = r.partAnime->addKeyframeNonUndo(KvAttributeKind::SIZX, r.time, &w))
                key->ipType = KvInterpolationType::none;
            if (KvKeyframe* key = r.partAnime->addKeyframeNonUndo(KvAttributeKind::SIZY, r.time, &h))
                key->ipType = KvInterpolationType::none;
        }
    }
    for (const CellReference& r : references) {
        KvCell* kept = optimizer.findSameImageCell(r.cell);
        KvCell* target = to(kept);
        r.setCell(target ? target : kept);
    }
}

QImage blankSheet(int width, int height)
{
    // A QImage with a zero side would be null and could not be saved, so an empty sheet becomes
    // one transparent pixel.
    const int w = std::max(width, 1), h = std::max(height, 1);
    // Zeroed memory from the system costs nothing until it is touched, where a fill would
    // write the whole sheet first; what no cell covers stays transparent.
    const qsizetype pitch = qsizetype(w) * 4;
    // The image owns the buffer through its cleanup function, called when the last copy goes,
    // which may be on a writing thread. If the allocation fails, the plain QImage below is used.
    if (void* bits = std::calloc(std::size_t(pitch) * std::size_t(h), 1))
        return QImage(static_cast<uchar*>(bits), w, h, pitch, QImage::Format_RGBA8888,
                      [](void* p) { std::free(p); }, bits);
    QImage sheet(w, h, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    return sheet;
}

// Converts each source map's image once and keeps it in sources, a null result included. A record
// without an image leaves its place on the sheet transparent.
void copyRecord(QImage& sheet, const CellInfo& r, std::map<const KvCellMap*, QImage>& sources)
{
    const KvCellMap* map = r.cell->getSrcMap();
    auto it = sources.find(map);
    if (it == sources.end())
        it = sources.emplace(map, sourceImageOf(r.cell)).first;
    if (it->second.isNull())
        return;
    const KvCell& c = *r.cell;
    // This constructor stores the corner as given, so right and bottom are the first column and
    // row outside the cell, as CopyBitmap expects: x 10 and width 4 give right 14 and copy columns
    // 10 to 13.
    QRect area(QPoint(c.pos.x, c.pos.y), QPoint(c.pos.x + c.size.x, c.pos.y + c.size.y));
    KvProjectOptimizer::CopyBitmap(&sheet, &it->second, area, r.placement.x, r.placement.y);
}
} // namespace

// Expects a project already moved to its output folder and the write rules set. Without combining,
// each map keeps its own sheet; with combining, the maps are replaced by one new map per shared
// sheet. Individual write failures are gathered in ok and the work goes on.
bool KvProjectOptimizer::ImportKVPJ(KvProject* project)
{
    // Declared first and so destroyed last: the records stay valid for everything below, including
    // the effect pass.
    InventoryScope held;
    CellInventory& inventory = held.inventory;
    if (GetAllCellInfo(*this, inventory, project, m_option) < 0)
        return false;
    int allCount = 0;
    if (m_option.combineCellMap)
        held.all = CalcSortedCellInfoAllList(inventory, allCount);
    else
        CalcSortedCellInfoList(inventory);

    const std::string dir = project->projectDir();
    if (!KvPath::exists(dir) && !KvPath::createDirectory(dir))
        return false;
    project->createBaseDirectories();
    bool ok = true;
    const std::string imageDir = project->getAbsDir(KvBaseDirType::Image);
    // Maps are only noted here while project->cellMaps() is being walked; removing one there would
    // disturb the loop.
    std::vector<KvCellMap*> removal;
    auto saveAnimePacks = [&] {
        // The write stands left of ok, so one failure does not stop the other files from being
        // tried. The same form is used throughout this method.
        for (const auto& [path, pack] : project->animePacks())
            ok = writeResource_(project, pack, KvBaseDirType::Anime) && ok;
    };
    // Overwrites pos with the place on the sheet, so it must run after copyRecord, which still
    // reads pos as the place in the source image.
    auto removeUnplaced = [&](KvCellMap* map) {
        std::vector<KvCell*> gone;
        const std::vector<KvCell*> cells = map->getCellList();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            echo(int(i), int(cells.size()));
            if (CellInfo* r = recordOf(inventory, cells[i]))
                cells[i]->pos = KvPoint2(r->placement.x, r->placement.y);
            else
                gone.push_back(cells[i]);
        }
        // removeCell only takes the cell out of the map; the cell itself is freed here. Waiting
        // until the scan is over keeps the list steady during it.
        for (KvCell* cell : gone) {
            map->removeCell(cell);
            delete cell;
        }
    };
    std::map<std::string, KvCellMap*> newMaps;
    KvSheetWrites sheetWrites;
    // Destroyed before sheetWrites, so m_sheetWrites never outlives the object it points at.
    struct WritesScope {
        KvSheetWrites*& slot;
        ~WritesScope() { slot = nullptr; }
    } writesScope{m_sheetWrites};
    m_sheetWrites = &sheetWrites;

    if (!m_option.combineCellMap) {
        // The callback gives no new cell, so references go to the kept cells themselves. This must
        // precede removeUnplaced, which frees cells that references could still name.
        rewriteReferences(project, *this, [](KvCell*) -> KvCell* { return nullptr; });
        saveAnimePacks();
        for (const auto& [path, map] : project->cellMaps()) {
            echo(QString::fromStdString("CellMap:" + map->name()));
            const auto found = inventory.find(map->name());
            if (found == inventory.end()) {
                removal.push_back(map);
                continue;
            }
            CellMapInfo& info = *found->second;
            const OptimizerSheet sheet = PackCellMap(m_option, info, project->name());
            QImage image = blankSheet(sheet.width, sheet.height);
            std::map<const KvCellMap*, QImage> sources;
            // Only records on sheet 0 are drawn, as a map has a single sheet here. A record with a
            // container is not drawn on its own, yet removeUnplaced still gives its cell a
            // position.
            for (const auto& [name, r] : info.cells)
                if (!r->container && r->placement.sheet == 0)
                    copyRecord(image, *r, sources);
            // A map whose image lies outside the image folder gets its sheet in the output's
            // image folder, never over the input's image.
            if (KvPath::isAbsolute(map->imagePath) ||
                !within(imageDir, KvPath::combine(imageDir, map->imagePath)))
                map->imagePath = KvPath::getFilename(map->imagePath);
            ok = writeImage_(project, image, KvPath::combine(imageDir, map->imagePath)) && ok;
            map->pixelSize = KvPoint2(image.width(), image.height());
            removeUnplaced(map);
            ok = writeResource_(project, map, KvBaseDirType::CellMap) && ok;
        }
    } else {
        for (auto it = project->cellMaps().begin(); it != project->cellMaps().end();) {
            KvCellMap* map = it->second;
            // Steps on before the removal, which takes the current entry out of the container
            // being walked.
            ++it;
            if (!inventory.count(map->name()))
                project->removeResource(map, true, true);
        }
        const std::vector<OptimizerSheet> sheets =
            PackCombined(m_option, inventory, held.all, allCount, project->name());
        std::vector<KvCellMap*> sheetMaps;
        // Kept across all sheets, because cells of one map can be spread over several of them.
        std::map<const KvCellMap*, QImage> sources;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            QImage image = blankSheet(sheets[i].width, sheets[i].height);
            for (int k = 0; k < allCount; ++k) {
                const CellInfo& r = *held.all[k];
                if (!r.container && r.placement.sheet == int(i))
                    copyRecord(image, r, sources);
            }
            // For project "game" the sheets are "game_0", "game_1" and so on. The effect pass
            // below rebuilds these names to find the maps.
            const std::string name = project->name() + "_" + std::to_string(i);
            const std::string imagePath = KvPath::makeAbsolute(
                imageDir, name + "." + KvBgImage::defaultFileExtension());
            ok = writeImage_(project, image, imagePath) && ok;
            auto* sheetMap = new KvCellMap;
            sheetMap->setName(name);
            sheetMap->filePath = project->makeRelPath(
                KvPath::makeAbsolute(project->getAbsDir(KvBaseDirType::CellMap),
                                     name + "." + KvCellMap::defaultFileExtension()),
                KvBaseDirType::CellMap);
            sheetMap->imagePath = project->makeRelPath(imagePath, KvBaseDirType::Image);
            sheetMap->pixelSize = KvPoint2(sheets[i].width, sheets[i].height);
            sheetMaps.push_back(sheetMap);
        }
        for (const auto& [path, map] : project->cellMaps()) {
            echo(QString::fromStdString("CellMap:" + map->name()));
            removeUnplaced(map);
        }
        for (const auto& [path, map] : project->cellMaps()) {
            echo(QString::fromStdString("CellMap:" + map->name()));
            const std::vector<KvCell*>& cells = map->getCellList();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                echo(int(i), int(cells.size()));
                KvCell* cell = cells[i];
                const CellInfo* r = recordOf(inventory, cell);
                // Duplicates get no copy, as their references go to the kept cell; neither do
                // cells that have no place on a sheet.
                if (findSameImageCell(cell) != cell || !r || r->placement.sheet < 0 ||
                    r->placement.sheet >= int(sheetMaps.size()))
                    continue;
                // A copy, not a move: the source cell stays in its map, where recordOf and
                // combinedName need it when the references are redirected.
                auto* copy = new KvCell;
                copy->copySettingsFrom(*cell);
                copy->changeName(combinedName(cell, map->name()));
                sheetMaps[std::size_t(r->placement.sheet)]->addCell(copy);
            }
            removal.push_back(map);
        }
        // Finds the copy made above from the kept cell's name and map. Null, when the cell has no
        // sheet or no copy, leaves the reference on the kept cell.
        rewriteReferences(project, *this, [&](KvCell* kept) -> KvCell* {
            const CellInfo* r = recordOf(inventory, kept);
            if (!r || r->placement.sheet < 0 || r->placement.sheet >= int(sheetMaps.size()))
                return nullptr;
            return sheetMaps[std::size_t(r->placement.sheet)]->findCellByName(
                combinedName(kept, kept->getSrcMap()->name()));
        });
        saveAnimePacks();
        // The source maps go only now, since the redirection above still asks kept cells for their
        // map.
        for (KvCellMap* map : removal)
            project->removeResource(map, true, true);
        // The list is walked again at the end of the method, which must not meet these maps a
        // second time.
        removal.clear();
        for (KvCellMap* map : sheetMaps) {
            if (!project->addResource(map)) {
                // A map the project did not take is still owned here. It also stays out of
                // newMaps, so no effect is pointed at it.
                delete map;
                ok = false;
                continue;
            }
            newMaps[map->name()] = map;
            ok = writeResource_(project, map, KvBaseDirType::CellMap) && ok;
        }
    }

    if (m_option.combineCellMap)
        ForEachEffectCell(project, [&](KvEffectBehavior& behavior) {
            // Effects name their map by file and their cell by text, so rewriteReferences does not
            // reach them. The file name without folder and suffix serves as the inventory key; an
            // effect whose map or cell is not found stays as it is.
            const std::string key = KvPath::getFilenameOnly(behavior.cellMapName);
            const auto info = inventory.find(key);
            if (info == inventory.end())
                return;
            const auto record = info->second->cells.find(behavior.cellName);
            if (record == info->second->cells.end())
                return;
            const int sheet = record->second->placement.sheet;
            const auto target = newMaps.find(project->name() + "_" + std::to_string(sheet));
            if (sheet < 0 || target == newMaps.end())
                return;
            behavior.cellMapName = target->second->filePath;
            // Effect cell "hero" of map "body" on sheet 1 of "game" now names "hero[body]" in the
            // file of "game_1".
            behavior.cellName = behavior.cellName + "[" + key + "]";
        });
    for (const auto& [path, effect] : project->effects())
        ok = writeResource_(project, effect, KvBaseDirType::Effect) && ok;

    for (const auto& [path, pack] : project->sequencePacks())
        ok = writeResource_(project, pack, KvBaseDirType::Anime) && ok;
    for (const auto& [path, pack] : project->audioPacks())
        ok = writeResource_(project, pack, KvBaseDirType::Anime) && ok;
    for (const auto& [path, map] : project->charMaps())
        ok = writeResource_(project, map, KvBaseDirType::Anime) && ok;

    // A copied texture may land on a sheet's path: the sheets are on disk first.
    sheetWrites.finishAll();
    for (TextureInfo* texture : project->textureList().files) {
        if (!texture)
            continue;
        const std::string target = KvPath::isAbsolute(texture->pathName)
                                       ? texture->pathName
                                       : KvPath::makeAbsolute(imageDir, texture->pathName);
        // Source and destination are one file, so there is nothing to copy and pathName stays as
        // it is.
        if (cleanPath(target) == cleanPath(texture->fullPathName))
            continue;
        if (!mayWrite_(project, target)) {
            ok = false;
            continue;
        }
        KvPath::createDirectoryForFile(target);
        ok = KvFile::copy(texture->fullPathName, target, false) && ok;
        // Back to a path relative to the project folder, the form the list had when it was loaded.
        texture->pathName = KvPath::makeRelative(project->projectDir(), target);
    }

    // Drops the maps without an inventory entry when sheets are not combined; otherwise the list
    // is empty by now.
    for (KvCellMap* map : removal)
        project->removeResource(map, true, true);
    // Replaces whatever limits the input carried. Set before returning, so the project file that
    // Optimize saves afterwards holds them.
    project->settings().maxLoadableImageWidth = 8192;
    project->settings().maxLoadableImageHeight = 8192;
    return ok;
}
