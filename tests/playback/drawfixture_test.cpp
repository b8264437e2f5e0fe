// A fixture pack drawn frame by frame into a capture target, against reviewed pictures.
// Set KV_WRITE_GOLDENS=1 to write the pictures anew into the fixtures (then look at them).
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include "drawtestsupport.h"
#include "statetestsupport.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <QDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class DrawFixture : public kvtest::GlTest {};

} // namespace

// Builds the project in memory (one image, two cell maps, then the pack), plays "dance" and
// compares every fifth frame with its stored picture.
TEST_F(DrawFixture, TheStagePackDrawsFrameByFrameAsReviewed)
{
    KvProject* previous = getCurrentKvProject();
    auto* project = new KvProject(kvtest::makeTempDir("drawfixture"), "p");
    setCurrentKvProject(project);
    IKvCellModel* cells = KvSetCellModel(KvGetCellMapModel());
    KvOption* option = KvOption::getInstance();
    const bool autoLoad = option->cellMapAutoLoad;
    // The maps below are made by hand under the names a.kvce and b.kvce, so loading maps
    // automatically is off until the end.
    option->cellMapAutoLoad = false;
    KvInstallAnimePackLinks();
    KvInstallPartValueLinks();

    // The quadrants texture serves both maps; their cells sit in different quadrants.
    auto* image = new KvImage;
    image->filePath = kvtest::fixture("playback/quadrants.png");
    ASSERT_TRUE(image->load());
    project->addResource(image);
    KvOpenGLTextureManager::instance()->run();
    // The texture is the image's own, not one left by an earlier image at this address.
    const auto* texture = dynamic_cast<KvOpenGLTexture*>(image->getTexture());
    // The cast gives null for no texture as well as for one of another class, so this has to hold
    // before images() is called.
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->images().size(), 1u);
    ASSERT_EQ(texture->images().front(), image);
    std::vector<KvCellMap*> maps;
    struct CellAt {
        const char* name;
        int x, y;
    };
    // Both maps have cells named c1 and c2, at different places. In the 64x64 picture c1 of a.kvce
    // is blue and c1 of b.kvce is green, so a cell taken from the wrong map shows as a wrong
    // colour.
    for (const auto& [file, placed] : std::vector<std::pair<const char*, std::vector<CellAt>>>{
             {"a.kvce", {{"a1", 0, 0}, {"a2", 40, 0}, {"c1", 0, 40}, {"c2", 40, 40}}},
             {"b.kvce", {{"b1", 20, 24}, {"c1", 40, 8}, {"c2", 8, 44}}}}) {
        auto* map = new KvCellMap;
        map->filePath = file;
        map->setImage(image);
        for (const CellAt& c : placed) {
            auto* cell = new KvCell;
            cell->setName(c.name);
            cell->pos = KvPoint2(c.x, c.y);
            cell->size = KvPoint2(24, 16);
            cell->pivot = KvVector2(0.25f, -0.125f);
            map->addCell(cell);
            // Computed last, when the cell has its rectangle and belongs to a map that already has
            // its image.
            cell->calcUvs();
        }
        project->addResource(map);
        // One more reference for each map that uses the image.
        image->incRef();
        maps.push_back(map);
    }
    auto* pack = KvAnimePack::createFromFile(kvtest::fixture("playback/stage.kvae"),
                                             KvFileIoOption(false));
    ASSERT_TRUE(pack->loaded);
    project->addResource(pack);

    const bool write = std::getenv("KV_WRITE_GOLDENS") != nullptr;
    int compared = 0;
    for (const auto& [name, animation] : pack->animes()) {
        // The other animations hide every part.
        if (name != "dance")
            continue;
        KvAnimeState state;
        state.initialize(animation);
        for (int frame = 0; frame < animation->settings.frameCount; frame += 5) {
            SCOPED_TRACE(name + " frame " + std::to_string(frame));
            // Setting the frame alone does not move the parts; update() has to follow before the
            // state is captured.
            state.currentFrame = float(frame);
            state.update();
            const QImage picture = drawtest::capture(state, 128, 128, /*withMasks*/ true, /*transparent*/ false);
            if (drawtest::matchGolden(picture, "playback/golden/stage_" + name + "_" +
                                                   std::to_string(frame) + ".png"))
                ++compared;
        }
    }
    // When pictures are being written matchGolden returns false and the count stays 0, so it is
    // not checked. Otherwise at least five frames must have been compared (0, 5, 10, 15, 20),
    // which fails if "dance" is missing or has fewer than 21 frames.
    if (!write) {
        EXPECT_GT(compared, 4);
    }

    option->cellMapAutoLoad = autoLoad;
    KvSetCellModel(cells);
    // The earlier project becomes current again before this one is deleted, so the global pointer
    // is not left on a deleted project.
    setCurrentKvProject(previous);
    delete project;
}
