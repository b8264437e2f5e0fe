/*
 * Paints a small image, saves it as a PNG and loads it back, then builds a map and a cell on it
 * inside a fresh project. The current project is global, so SetUp remembers the one in place and
 * TearDown restores it. A derived test calls addFountain when it needs an effect, since SetUp adds
 * none.
 */
#pragma once
// A project with the cell map "fx.kvce" whose cell "dot" is a soft 8 x 8 spot, its texture
// uploaded, for the effect renderers' drawing tests; effect holds the effect file a test reads.

#include <GL/glew.h>

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "playback/opengl/opengltexture.h"

#include "support/gltest.h"
#include "support/testenv.h"

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

namespace kvtest {

class EffectSpotTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        previous = getCurrentKvProject();
        project = std::make_unique<KvProject>(dir, "p");
        setCurrentKvProject(project.get());

        QImage spot(8, 8, QImage::Format_RGBA8888);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Distance from the centre in half pixels, even for each pixel: in column 0, row 3
                // gives 7 + 1 = 8, opaque; row 2 gives 10, half; row 1 gives 12, clear.
                const int d = std::abs(2 * x - 7) + std::abs(2 * y - 7);
                spot.setPixelColor(x, y, QColor(255, 255, 255, d <= 8 ? 255 : d <= 11 ? 128 : 0));
            }
        const std::string file = dir + "/spot.png";
        ASSERT_TRUE(spot.save(QString::fromStdString(file), "png"));
        image = new KvImage(file);
        ASSERT_TRUE(image->load());
        KvOpenGLTextureManager::instance()->run();
        map = new KvCellMap;
        map->filePath = "fx.kvce";
        map->setName("fx");
        map->setImage(image);
        cell = new KvCell;
        cell->setName("dot");
        cell->size = KvPoint2(8, 8);
        map->addCell(cell);
        cell->calcUvs();
        project->addResource(map);
    }
    void TearDown() override
    {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBlendFunc(GL_ONE, GL_ZERO);
        effect.reset();
        // Restored before the project dies, so the current project never dangles. The image goes
        // after the project, whose map points at it.
        setCurrentKvProject(previous);
        project.reset();
        delete image;
        GlTest::TearDown();
    }

    // The fountain fixture, drawing the spot, as the project's effect "fountain".
    void addFountain()
    {
        effect.reset(KvEffectFile::createFromFile(fixture("effect/v3/fountain.kvee"),
                                                  KvFileIoOption()));
        ASSERT_TRUE(effect->loaded);
        effect->setName("fountain");
        effect->filePath = "fountain.kvee";
        // Ownership passes to the project, so effect is null from here on.
        project->addResource(effect.release());
    }

    std::string dir = makeTempDir("effectfx");
    std::unique_ptr<KvProject> project;
    KvProject* previous = nullptr;
    KvImage* image = nullptr;
    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
    std::unique_ptr<KvEffectFile> effect;
};

} // namespace kvtest
