// The project optimiser on real project files written to a temporary folder: what the
// optimised copy holds, and that the input is never written.

#include "optimisertestsupport.h"

#include "model/anim/attrkeylist.h"
#include "model/image/bgimage.h"
#include "model/undo/undobuffer.h"

#include <QFileInfo>

#include <algorithm>

namespace opttest {
namespace {

// Gives a distinct opaque colour for i from 0 to 22. Red reaches 252 at i = 22; at 23 it would
// pass 255 and wrap, since qRgba keeps only the low eight bits.
QRgb colourOf(int i) { return qRgba(10 + 11 * i, 250 - 9 * i, 40 + 5 * i, 255); }
// Its green is 0, while colourOf stays at 52 or above for i up to 22, so a pixel of this colour
// can come from no other cell.
const QRgb kSpare = qRgba(255, 0, 255, 255);

// Adds a guard to the base fixture: a test seals its input once the files are on disk, and the
// hashes are compared again when the test ends, whatever the test itself checked.
class Optimiser : public OptimiserTest {
protected:
    // The input's files, hashed when the input is complete and checked after every run.
    void sealInput() { inputHashes = hashesBelow(dir + "/in"); }
    // An empty map means that nothing was sealed or that the test made the comparison itself, so
    // the check is skipped.
    void TearDown() override
    {
        if (!inputHashes.empty()) {
            EXPECT_EQ(hashesBelow(dir + "/in"), inputHashes) << "the input was written";
        }
        OptimiserTest::TearDown();
    }
    // A new optimizer for each run, so nothing is carried from one run to the next. The input path
    // fits the default name of newProject; a test that names its project otherwise cannot use this
    // helper.
    bool run(const KvProjectOptimizerOption& option, const std::string& output)
    {
        KvProjectOptimizer optimizer;
        return optimizer.Optimize(dir + "/in/game.kvpj", output, option);
    }
    // One output sheet for each cell map, at most 256 px as the limit; the cells keep their own
    // names and maps in this mode.
    static KvProjectOptimizerOption perMap()
    {
        KvProjectOptimizerOption o;
        o.combineCellMap = false;
        o.limitSize = 256;
        return o;
    }
    // A missing or unreadable file gives a null image, and converting a null image leaves it null,
    // so callers can test isNull on the result.
    static QImage load(const std::string& path)
    {
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGBA8888);
    }
    // Every pixel of the cell's rectangle in image has colour.
    static bool cellShows(const QImage& image, const KvCell* cell, QRgb colour)
    {
        // The far edges are excluded: a cell at x 40 that is 20 wide covers 40 to 59. The valid
        // test comes first, so a cell that reaches past the sheet counts as a mismatch and no
        // pixel outside the image is read. An empty cell passes.
        for (int y = cell->pos.y; y < cell->pos.y + cell->size.y; ++y)
            for (int x = cell->pos.x; x < cell->pos.x + cell->size.x; ++x)
                if (!image.valid(x, y) || image.pixel(x, y) != colour)
                    return false;
        return true;
    }
    // Compares alpha too, so a pixel with the same colour bits but another alpha does not count.
    static bool anyPixel(const QImage& image, QRgb colour)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    }
    // Finds the cell a part shows at a time, going by names from the pack down. An unknown pack
    // leaves both the animation and the part null. The result belongs to p, so compare it only
    // with cells looked up in the same open project.
    static KvCell* shown(KvProject* p, const std::string& pack, const std::string& anime,
                         const std::string& part, int time)
    {
        auto* file = dynamic_cast<KvAnimePack*>(p->getAnimePackByName(pack));
        KvAnimation* a = file ? file->anime(anime) : nullptr;
        KvPart* node = file ? file->model()->findPart(part) : nullptr;
        return packtest::shownCell(a, node, time);
    }

    // Path relative to the input folder against the SHA-256 of the file. Empty stands for "not
    // sealed".
    std::map<std::string, QByteArray> inputHashes;
};

// One map with twenty used cells and one unused, an effect and an external texture go through a
// per-map run. The output is then checked twice: as files, and as a project loaded again.
TEST_F(Optimiser, PerMapPutsEveryUsedCellOnTheMapsNewSheet)
{
    KvProject& p = newProject();
    std::vector<CellSpec> cells;
    // A grid of five columns: i = 7 lands at x 40, y 20. Numbering from c10 keeps all names at two
    // digits.
    for (int i = 0; i < 20; ++i)
        cells.push_back({"c" + std::to_string(10 + i), (i % 5) * 20, (i / 5) * 20, 20, 20, colourOf(i)});
    // No key and no effect refers to this cell, so it has to be missing from the new map and its
    // colour from the new sheet. It stands last, which keeps cells[i] in step with the loop index
    // further down.
    cells.push_back({"spare", 100, 0, 20, 20, kSpare});
    KvCellMap* map = addMap(p, "body", 120, 80, cells);
    KvAnimePack* pack = addPack(p, "hero");
    KvPart* part = addPart(*pack, "p");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    walk->settings.frameCount = 30;
    // Frame i shows cell i, which makes every grid cell a used one. The last key is at 19, inside
    // the 30 frames.
    for (int i = 0; i < 20; ++i)
        cellKey(walk, part, i, map->findCellByName("c" + std::to_string(10 + i)));
    // The effect holds the map path and the cell name as plain strings, not as a pointer, so it is
    // tested apart from the animation keys.
    addEffect(p, "fx", "body.kvce", "c10");
    // The texture lies one folder below the image folder, so the check on the copy also shows that
    // the subfolder is kept.
    const std::string texture = dir + "/in/images/extra/glow.png";
    writeSheet(texture, 4, 4, {{"t", 0, 0, 4, 4, colourOf(7)}});
    p.textureList().addTextureInfo(p.textureList().newTextureInfo(texture, nullptr));
    saveAndClose();
    sealInput();

    // Undo is switched on before the run so that the check afterwards means something: it fails if
    // the run leaves undo off. The old value is put back once the checks are done.
    const bool previousUndo = KvUndoBuffer::SetUndoEnabled(true);
    const int loadOption = KvBgImage::m_iLoadOption;
    ASSERT_TRUE(run(perMap(), dir + "/out/game.kvpj"));
    EXPECT_TRUE(KvUndoBuffer::GetUndoEnabled());
    EXPECT_EQ(KvBgImage::m_iLoadOption, loadOption);
    KvUndoBuffer::SetUndoEnabled(previousUndo);

    const QImage sheet = load(dir + "/out/images/body.png");
    ASSERT_FALSE(sheet.isNull());
    // The bound is 38400 pixels. A full sheet of 256 by 256, the limit, has 65536 and would fail,
    // while 256 by 128 has 32768 and passes.
    EXPECT_LT(sheet.width() * sheet.height(), 120 * 80 * 4);
    EXPECT_FALSE(anyPixel(sheet, kSpare)) << "an unused cell's pixels are not copied";

    KvProject* out = open(dir + "/out/game.kvpj");
    ASSERT_NE(out, nullptr);
    auto* body = dynamic_cast<KvCellMap*>(out->getResourceByName("body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->pixelSize.x, sheet.width());
    EXPECT_EQ(body->pixelSize.y, sheet.height());
    EXPECT_EQ(body->findCellByName("spare"), nullptr);
    ASSERT_EQ(body->getCells().size(), 20u);
    // Counts the cells that left their old place. At least one must have, or the sheet would be
    // the old layout again instead of a new packing.
    int moved = 0;
    for (int i = 0; i < 20; ++i) {
        const KvCell* cell = body->findCellByName("c" + std::to_string(10 + i));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cellShows(sheet, cell, colourOf(i))) << cell->name();
        moved += cell->pos.x != cells[std::size_t(i)].x || cell->pos.y != cells[std::size_t(i)].y;
        // Compares pointers: the loaded key has to refer to the very cell held by the output's
        // map.
        EXPECT_EQ(shown(out, "hero", "walk", "p", i), cell);
    }
    EXPECT_GT(moved, 0);
    auto* fx = dynamic_cast<KvEffectFile*>(out->getResourceByName("fx"));
    ASSERT_NE(fx, nullptr);
    // The list is brought up to date before it is walked, as addEffect does when it builds the
    // effect.
    fx->model().updateNodeList();
    bool named = false;
    for (KvEffectNode* node : fx->model().nodeList())
        if (KvEffectBehavior* b = node->behavior())
            named = named || (b->cellName == "c10" && b->cellMapName == "body.kvce");
    EXPECT_TRUE(named) << "per map, effect nodes keep their cell names";
    EXPECT_EQ(kvtest::readFile(dir + "/out/images/extra/glow.png"), kvtest::readFile(texture))
        << "external textures are copied into the output's image folder";
    ASSERT_EQ(out->textureList().files.size(), 1u);
    // The stored path is relative to the output project, although the texture was added to the
    // input with an absolute one.
    EXPECT_EQ(out->textureList().files[0]->pathName, "images/extra/glow.png");
}

// Each case turns on one option and leaves the other off, so a failure points to a single step of
// the optimiser.
struct CleanCase {
    const char* what;
    bool merge;
    bool compress;
};

// The same small project is built, run and removed for each case, because the two options change
// the output in different ways and need separate checks.
TEST_F(Optimiser, MergesIdenticalCellsAndSizesCompressedOnes)
{
    const CleanCase cases[] = {{"merge", true, false}, {"compress", false, true}};
    for (const CleanCase& c : cases) {
        SCOPED_TRACE(c.what);
        KvProject& p = newProject();
        // a1 and a2 have the same size and colour and so the same pixels; flat differs in both and
        // must not be merged with them.
        const QRgb red = qRgba(200, 30, 30, 255);
        KvCellMap* map = addMap(p, "body", 100, 40,
                                {{"a1", 0, 0, 10, 10, red}, {"a2", 10, 0, 10, 10, red},
                                 {"flat", 40, 0, 40, 30, qRgba(0, 90, 200, 255)}});
        KvAnimePack* pack = addPack(p, "hero");
        KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
        KvPart* twin = addPart(*pack, "twin");
        KvPart* box = addPart(*pack, "box");
        // The first key shows a2, the cell that merging removes. The key at 0 therefore has to be
        // redirected to a1, not just left alone.
        cellKey(walk, twin, 0, map->findCellByName("a2"));
        cellKey(walk, twin, 3, map->findCellByName("a1"));
        // The box part is given cell keys only. Size keys found on it after the run can only have
        // been added by the optimiser.
        cellKey(walk, box, 0, map->findCellByName("flat"));
        cellKey(walk, box, 4, map->findCellByName("flat"));
        saveAndClose();
        sealInput();
        KvProjectOptimizerOption option = perMap();
        option.margeSameImage = c.merge;
        option.compressOneColor = c.compress;
        ASSERT_TRUE(run(option, dir + "/out/game.kvpj"));

        KvProject* out = open(dir + "/out/game.kvpj");
        ASSERT_NE(out, nullptr);
        auto* body = dynamic_cast<KvCellMap*>(out->getResourceByName("body"));
        ASSERT_NE(body, nullptr);
        if (c.merge) {
            EXPECT_EQ(body->findCellByName("a2"), nullptr);
            ASSERT_NE(body->findCellByName("a1"), nullptr);
            EXPECT_EQ(shown(out, "hero", "walk", "twin", 0), body->findCellByName("a1"));
        } else {
            auto* file = dynamic_cast<KvAnimePack*>(out->getAnimePackByName("hero"));
            ASSERT_NE(file, nullptr);
            const KvPartAnime* keys = file->anime("walk")->anime(file->model()->findPart("box"));
            ASSERT_NE(keys, nullptr);
            // With compression, each cell key gets size keys at its own time holding the old size
            // of the cell. For flat, 40 by 30 and keyed at 0 and 4, that is 40 at both times for
            // SIZX and 30 at both for SIZY.
            for (K kind : {K::SIZX, K::SIZY}) {
                const KvAttrKeyList* list = keys->keyframes(kind);
                ASSERT_NE(list, nullptr);
                std::vector<std::pair<int, float>> got;
                for (const auto& [time, key] : list->keyframeDic())
                    got.emplace_back(time, static_cast<KvTAttrValue<float>*>(key->value)->value);
                const float size = kind == K::SIZX ? 40 : 30;
                EXPECT_EQ(got, (std::vector<std::pair<int, float>>{{0, size}, {4, size}}));
            }
        }
        // Checked here and not in TearDown, because the input folder is removed a few lines below.
        // Clearing the hashes keeps TearDown from comparing them with a folder that is gone.
        EXPECT_EQ(hashesBelow(dir + "/in"), inputHashes) << "the input was written";
        inputHashes.clear();
        // The global pointer is dropped before the project it points to is destroyed. Only then
        // are both folders removed, so the next case finds none of this one's files.
        setCurrentKvProject(nullptr);
        project.reset();
        KvPath::removeDirectory(dir + "/in");
        KvPath::removeDirectory(dir + "/out");
    }
}

// Cells from two maps are combined on shared sheets. The sheets take their names from the output
// project, here hero and not game, and each cell is renamed after the map it came from.
TEST_F(Optimiser, CombinedWritesNumberedSheetsAndRenamesTheCells)
{
    KvProject& p = newProject();
    KvCellMap* body = addMap(p, "body", 64, 64,
                             {{"arm", 0, 0, 40, 40, colourOf(1)}, {"torso", 40, 0, 8, 8, colourOf(2)}});
    KvCellMap* head = addMap(p, "head", 64, 64, {{"face", 0, 0, 40, 40, colourOf(3)}});
    KvAnimePack* pack = addPack(p, "hero");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    cellKey(walk, addPart(*pack, "arm"), 0, body->findCellByName("arm"));
    cellKey(walk, addPart(*pack, "torso"), 0, body->findCellByName("torso"));
    cellKey(walk, addPart(*pack, "face"), 0, head->findCellByName("face"));
    addEffect(p, "fx", "body.kvce", "arm");
    saveAndClose();
    sealInput();

    KvProjectOptimizerOption option;
    // Two cells of 40 px side by side fill 80 px exactly, so with any padding arm and face cannot
    // share a sheet. The small torso fits beside either, hence two sheets and no third.
    option.limitSize = 80;
    ASSERT_TRUE(run(option, dir + "/out/hero.kvpj"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir + "/out/images/hero_0.png")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir + "/out/images/hero_1.png")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir + "/out/images/hero_2.png")));

    KvProject* out = open(dir + "/out/hero.kvpj");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getResourceByName("body"), nullptr);
    EXPECT_EQ(out->getResourceByName("head"), nullptr);
    auto* sheet0 = dynamic_cast<KvCellMap*>(out->getResourceByName("hero_0"));
    auto* sheet1 = dynamic_cast<KvCellMap*>(out->getResourceByName("hero_1"));
    ASSERT_NE(sheet0, nullptr);
    ASSERT_NE(sheet1, nullptr);
    // The names of both sheets are gathered and sorted, because the test does not fix which sheet
    // a cell lands on.
    std::vector<std::string> names;
    for (const KvCellMap* m : {sheet0, sheet1})
        for (const auto& [name, cell] : m->getCells())
            names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"arm[body]", "face[head]", "torso[body]"}));
    const std::pair<const char*, QRgb> parts[] = {
        {"arm", colourOf(1)}, {"torso", colourOf(2)}, {"face", colourOf(3)}};
    for (const auto& [part, colour] : parts) {
        KvCell* cell = shown(out, "hero", "walk", part, 0);
        ASSERT_NE(cell, nullptr) << part;
        // The sheet image is found through the map the cell now belongs to, so the pixels are
        // checked wherever the packer put the cell.
        const KvCellMap* m = cell->getSrcMap();
        EXPECT_TRUE(m == sheet0 || m == sheet1);
        EXPECT_TRUE(cellShows(load(dir + "/out/images/" + m->name() + ".png"), cell, colour)) << part;
    }
    auto* fx = dynamic_cast<KvEffectFile*>(out->getResourceByName("fx"));
    ASSERT_NE(fx, nullptr);
    fx->model().updateNodeList();
    // The effect has to name the same sheet as the animation does, so the expected path is read
    // from the arm cell instead of being written out.
    const KvCell* arm = shown(out, "hero", "walk", "arm", 0);
    ASSERT_NE(arm, nullptr);
    bool pointed = false;
    for (KvEffectNode* node : fx->model().nodeList())
        if (KvEffectBehavior* b = node->behavior())
            pointed = pointed || (b->cellName == "arm[body]" &&
                                  b->cellMapName == arm->getSrcMap()->filePath);
    EXPECT_TRUE(pointed);
}

TEST_F(Optimiser, NeverWritesOutsideTheOutput)
{
    KvProject& p = newProject();
    KvCellMap* body = addMap(p, "body", 32, 32, {{"a", 0, 0, 10, 10, colourOf(1)}});
    // A map stored with an absolute path, and one whose image lies outside the image folder.
    KvCellMap* loose = addMap(p, "loose", 32, 32, {{"b", 0, 0, 10, 10, colourOf(2)}});
    // The map is taken out while its path changes and then added under the new one. It is used
    // again afterwards, so this removal must not delete it.
    p.removeResource(loose, false, false);
    loose->filePath = dir + "/elsewhere/loose.kvce";
    ASSERT_TRUE(p.addResource(loose));
    const std::string outsideImage = dir + "/elsewhere/pic.png";
    writeSheet(outsideImage, 32, 32, {{"c", 0, 0, 10, 10, colourOf(3)}});
    // Added without an image, since addMap would otherwise write one into the image folder; the
    // outside path is set by hand on the next line.
    KvCellMap* far = addMap(p, "far", 32, 32, {{"c", 0, 0, 10, 10, colourOf(3)}}, false);
    far->imagePath = outsideImage;
    KvAnimePack* pack = addPack(p, "hero");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    cellKey(walk, addPart(*pack, "a"), 0, body->findCellByName("a"));
    cellKey(walk, addPart(*pack, "b"), 0, loose->findCellByName("b"));
    cellKey(walk, addPart(*pack, "c"), 0, far->findCellByName("c"));
    saveAndClose();
    sealInput();
    const auto elsewhere = hashesBelow(dir + "/elsewhere");
    // The two files are the saved loose.kvce and pic.png. Without this check, an empty folder
    // would let the later comparison pass for no reason.
    ASSERT_EQ(elsewhere.size(), 2u);

    kvtest::LogLines log;
    // The run as a whole reports failure, yet the checks below still expect the sheet and the map
    // that could be written: one refused target does not stop the rest.
    EXPECT_FALSE(run(perMap(), dir + "/out/game.kvpj")) << "a target it may not write fails";
    EXPECT_EQ(hashesBelow(dir + "/elsewhere"), elsewhere);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
        return l.find(dir + "/elsewhere/loose.kvce") != std::string::npos;
    }));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir + "/out/images/pic.png")))
        << "the sheet of a map with an outside image goes into the output's image folder";
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir + "/out/cells/body.kvce")));
}

// Three runs that cannot succeed: a missing input, an output folder that cannot be made, and an
// output equal to the input. The first two must also leave the current project as it was.
TEST_F(Optimiser, FailuresLeaveTheEditorAsItWas)
{
    KvProject& p = newProject();
    KvCellMap* body = addMap(p, "body", 32, 32, {{"a", 0, 0, 10, 10, colourOf(1)}});
    KvAnimePack* pack = addPack(p, "hero");
    cellKey(pack->createAnimeNonUndo("walk", true, false), addPart(*pack, "a"), 0,
            body->findCellByName("a"));
    saveAndClose();
    sealInput();

    // A project other than the input, so a run that changes the global pointers and does not put
    // them back is noticed.
    KvProject current(dir + "/other", "other");
    setCurrentKvProject(&current);
    gController.SetCurrentProject(&current, true);
    const bool bar = KvProject::saveLoadProgressBarVisibility();
    KvProjectOptimizer optimizer;
    EXPECT_FALSE(optimizer.Optimize(dir + "/in/missing.kvpj", dir + "/out/game.kvpj", perMap()));
    EXPECT_EQ(getCurrentKvProject(), &current);
    EXPECT_EQ(gController.getProject(), &current);
    EXPECT_EQ(KvProject::saveLoadProgressBarVisibility(), bar);

    // A plain file stands where a folder is needed, so the folder for the output cannot be
    // created.
    kvtest::writeFile(dir + "/blocker", "a file where the output folder would be");
    EXPECT_FALSE(run(perMap(), dir + "/blocker/out/game.kvpj"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir + "/blocker/out/game.kvpj")));
    EXPECT_EQ(getCurrentKvProject(), &current);

    EXPECT_FALSE(run(perMap(), dir + "/in/game.kvpj")) << "the output may not be the input";
    // current lives on the stack and is gone before TearDown runs, so both globals have to let go
    // of it here.
    setCurrentKvProject(nullptr);
    gController.SetCurrentProject(nullptr, true);
}

TEST(OptimiserCopy, CopyBitmapCopiesOnlyWhereBothImagesAreAndClearsTransparentPixels)
{
    // Every source pixel differs; every third one is fully transparent with colour bits.
    QImage src(20, 16, QImage::Format_RGBA8888);
    // x * 9 ends at 171 and y * 13 at 195, so nothing wraps and each pixel is unique. Where x + y
    // is a multiple of 3 alpha is 0: pixel (1, 2) holds 9, 26, 77 but is invisible.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            src.setPixel(x, y, qRgba(x * 9, y * 13, 77, (x + y) % 3 ? 200 : 0));
    struct Case {
        const char* what;
        QRect area;
        int x, y;
    };
    // QRect takes its corner points as inclusive, but the copy leaves out the right column and
    // bottom row: (2, 3) to (9, 8) copies 7 by 5 pixels. In the second case source pixel (4, 3) is
    // the first to land on the sheet, at (0, 0).
    const std::vector<Case> cases = {
        {"inside both", QRect(QPoint(2, 3), QPoint(9, 8)), 5, 4},
        {"off the left and top of the sheet", QRect(QPoint(0, 0), QPoint(10, 10)), -4, -3},
        {"off the right and bottom of the sheet", QRect(QPoint(4, 2), QPoint(18, 14)), 20, 22},
        {"an area beyond the source", QRect(QPoint(-3, -2), QPoint(25, 20)), 1, 2},
        {"an empty area", QRect(QPoint(5, 5), QPoint(5, 9)), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage sheet(30, 28, QImage::Format_RGBA8888);
        // The fill is neither zero nor a source colour, so an untouched pixel can be told from a
        // cleared one.
        sheet.fill(qRgba(1, 2, 3, 4));
        QImage expected = sheet.copy();
        // The rule pixel by pixel: right and bottom not copied, both images clip.
        for (int sy = c.area.top(); sy < c.area.bottom(); ++sy)
            for (int sx = c.area.left(); sx < c.area.right(); ++sx) {
                const int dx = c.x + sx - c.area.left(), dy = c.y + sy - c.area.top();
                if (!src.rect().contains(sx, sy) || !expected.rect().contains(dx, dy))
                    continue;
                const QRgb p = src.pixel(sx, sy);
                // A transparent pixel is written as 0, not skipped: it replaces the fill and loses
                // its colour bits.
                expected.setPixel(dx, dy, qAlpha(p) ? p : 0);
            }
        QRect area = c.area;
        KvProjectOptimizer::CopyBitmap(&sheet, &src, area, c.x, c.y);
        EXPECT_EQ(sheet, expected);
    }
}

} // namespace
} // namespace opttest
