// The preview's whole picture (background, stippled grid, origin cross, each emitter's guide
// between the emitters' particles, the statistics) against the picture of a known still.
#include "effecteditortest.h"

#include "gui/widgets/colorbutton.h"
#include "gui/widgets/compositeslider.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "model/image/image.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/opengltexture.h"
#include "playback/overlay/openglfont.h"
#include "playback/state/partgather.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

using eetest::child;
using eetest::runEditor;

namespace {

// Three emitters at the origin, each its own way and spread, drawing a translucent 8 x 8
// gradient cell: the guides lie under later emitters' particles and over earlier ones.
struct StillProject : eetest::EffectProject {
    StillProject()
    {
        for (int i = 1; i < 3; ++i)
            KvEffectModelController::AddEmmiterNode(file->model().root());
        const float angles[3] = {30, 150, 260}, spreads[3] = {40, 90, 20};
        int i = 0;
        for (KvNode* n = file->model().root()->firstChild(); n; n = n->nextSibling(), ++i) {
            KvEffectBehavior* behavior = static_cast<KvEffectNode*>(n)->behavior();
            auto* basic = static_cast<ParticleElementBasic*>(behavior->getModuleDataByName("Basic"));
            basic->maximumParticle = 40;
            basic->attimeCreate = 2;
            basic->lifetime = 60;
            basic->lifespan = VarianceValue<int>(20, 40);
            basic->speed = VarianceValue<float>(2, 6);
            basic->angle = angles[i];
            basic->angleVariance = spreads[i];
            behavior->cellName = "dot";
            behavior->cellMapName = "still.kvce";
        }
        file->model().updateNodeList();
    }
    // The cell's picture goes in with the preview's context current.
    void addCell()
    {
        const std::string png = dir + "/dot.png";
        QImage dot(8, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                dot.setPixelColor(x, y, QColor(255 - 24 * x, 40 + 24 * y, 120, 90 + 20 * x));
        EXPECT_TRUE(dot.save(QString::fromStdString(png), "png"));
        auto* image = new KvImage(png);
        EXPECT_TRUE(image->load());
        EXPECT_TRUE(project->addResource(image));
        KvOpenGLTextureManager::instance()->run();
        auto* map = new KvCellMap;
        map->filePath = "still.kvce";
        map->setName("still");
        EXPECT_TRUE(project->addResource(map));
        map->setImage(image);
        map->pixelSize = KvPoint2(8, 8);
        auto* cell = new KvCell;
        cell->setName("dot");
        cell->size = KvPoint2(8, 8);
        map->addCell(cell);
        cell->calcUvs();
    }
};

// What depends on the clock: the figure of "update time = " and the frame-time graph beside
// the statistics (its frame mark stays in).
bool timed(int x, int y, int length)
{
    const bool figure = x >= 32 + 8 * 13 && x < 32 + 250 - 4 && y >= 48 && y < 84;
    const bool graph = x >= 32 + 250 - 4 && x <= 32 + 250 + 2 * length + 4 && y < 99;
    return figure || graph;
}

} // namespace

TEST(EffectEditorWindow, ThePreviewDrawsTheGridGuidesParticlesAndStatisticsOfAStillAsBefore)
{
    StillProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        ASSERT_EQ(editor.version(), 2);
        editor.resize(1300, 700);
        QTest::qWait(50);
        child<QSplitter>(&editor, "splitter")->setSizes({600, 350, 350});
        QTest::qWait(50);
        auto* view = static_cast<QOpenGLWidget*>(editor.preview());
        view->makeCurrent();
        p.addCell();
        // The canvases' font, as the program's OpenGL start-up makes it.
        auto font = std::make_unique<KvOpenGLFont>("");
        font->Rebuild();
        view->doneCurrent();
        editor.button("btnStop")->click();
        child<KvColorButton>(&editor, "renderBackground")->setColor(QColor(30, 40, 60));
        KvOption::getInstance()->effectEditorSettings.debugDraw = true;
        KvOption::getInstance()->effectEditorSettings.gridDraw = true;
        child<KvCompositeSlider>(&editor, "GridSizeNumberBox")->setValue(37);
        auto* renderer = static_cast<KvEffectRenderV3*>(editor.renderer());
        renderer->setSeed(5);
        editor.reloadProc();
        renderer->setFrame(25);
        // The figures settle once the frame has been drawn: draw it twice.
        QImage picture;
        for (int i = 0; i < 2; ++i)
            picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(renderer->getDrawCountThisDraw(), 120);

        const QString golden = QString::fromStdString(kvtest::fixture("effect/preview/still.png"));
        const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
        // KV_WRITE_PICTURE=<file> writes this run's picture there, to look at or to take.
        if (const char* out = std::getenv("KV_WRITE_PICTURE"))
            picture.save(QString::fromLocal8Bit(out));
        ASSERT_FALSE(expected.isNull()) << golden.toStdString();
        ASSERT_EQ(picture.size(), expected.size());
        const int length = renderer->getEffectTimeLength();
        // Pixels off by more than one level, and the most any is off.
        auto compare = [&](const QImage& shot, int* worst) {
            int differing = 0;
            *worst = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    if (timed(x, y, length))
                        continue;
                    const QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    *worst = std::max(*worst, d);
                    differing += d > 1;
                }
            return differing;
        };
        int worst = 0;
        EXPECT_EQ(compare(picture, &worst), 0) << "worst " << worst;

        // Another spacing and background, then back: the frame follows each change.
        child<KvCompositeSlider>(&editor, "GridSizeNumberBox")->setValue(50);
        child<KvColorButton>(&editor, "renderBackground")->setColor(QColor(60, 30, 40));
        picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(compare(picture, &worst), 1000);
        child<KvCompositeSlider>(&editor, "GridSizeNumberBox")->setValue(37);
        child<KvColorButton>(&editor, "renderBackground")->setColor(QColor(30, 40, 60));
        picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(compare(picture, &worst), 0) << "worst " << worst;
        view->makeCurrent();
        font.reset();
        view->doneCurrent();
    });
}

// Each emitter's guide is drawn between the gathered runs of particles, over its own and
// under the next emitter's: the window's picture is the one of drawing every sprite alone,
// whichever emitter the tree has selected.
TEST(EffectEditorWindow, TheGuidesBetweenGatheredParticlesReadBackAsDrawnSpriteBySprite)
{
    StillProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        ASSERT_EQ(editor.version(), 2);
        auto* view = static_cast<QOpenGLWidget*>(editor.preview());
        view->makeCurrent();
        p.addCell();
        auto font = std::make_unique<KvOpenGLFont>("");
        font->Rebuild();
        view->doneCurrent();
        editor.button("btnStop")->click();
        child<KvColorButton>(&editor, "renderBackground")->setColor(QColor(30, 40, 60));
        KvEffectEditorSettings& settings = KvOption::getInstance()->effectEditorSettings;
        settings.gridDraw = true;
        auto* renderer = static_cast<KvEffectRenderV3*>(editor.renderer());
        renderer->setSeed(5);
        editor.reloadProc();
        const int length = renderer->getEffectTimeLength();

        struct Shot {
            QImage picture;
            unsigned long long gatheredDraws = 0;
        };
        auto shot = [&](bool gathering, bool guides) {
            settings.debugDraw = guides;
            KvGlState().setGathering(gathering);
            const KvGatherCounts before = KvGatheredCounts();
            Shot taken;
            // The figures settle once the frame has been drawn: the second is kept.
            for (int i = 0; i < 2; ++i) {
                renderer->setFrame(25);
                taken.picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            }
            taken.gatheredDraws = KvGatheredCounts().draws - before.draws;
            KvGlState().setGathering(true);
            settings.debugDraw = true;
            return taken;
        };
        // Pixels that differ, leaving out those that follow the clock.
        auto differing = [&](const QImage& a, const QImage& b) {
            int count = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    count += !timed(x, y, length) && a.pixel(x, y) != b.pixel(x, y);
            return count;
        };

        QTreeWidget* tree = editor.tree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->childCount(), 3);
        struct Case {
            const char* name;
            int emitter; // -1 the root, -2 nothing
        };
        const Case cases[] = {
            {"the first emitter selected", 0},
            {"the third emitter selected", 2},
            {"the root selected", -1},
            {"nothing selected", -2},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            QTreeWidgetItem* item = k.emitter >= 0 ? root->child(k.emitter) : root;
            tree->scrollToItem(item);
            const QPoint at = tree->visualItemRect(item).center();
            if (k.emitter == -2) {
                // A control click takes the selection off the item selected.
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
                EXPECT_TRUE(tree->selectedItems().isEmpty());
            } else {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
                ASSERT_EQ(tree->selectedItems().size(), 1);
                EXPECT_EQ(tree->selectedItems().front(), item);
            }
            const Shot alone = shot(false, true);
            const Shot gathered = shot(true, true);
            EXPECT_EQ(renderer->getDrawCountThisDraw(), 120);
            EXPECT_EQ(alone.gatheredDraws, 0u);
            // Drawn through the runs: at least one for each emitter in each of the two frames.
            EXPECT_GE(gathered.gatheredDraws, 2u * 3u);
            ASSERT_EQ(gathered.picture.size(), alone.picture.size());
            EXPECT_EQ(differing(gathered.picture, alone.picture), 0);
            // The guides are in the picture: it is not the one without them.
            EXPECT_GT(differing(gathered.picture, shot(true, false).picture), 2000);
        }
        view->makeCurrent();
        font.reset();
        view->doneCurrent();
    });
}
