// Every kind of part drawn together into a capture target: a sprite, an effect's particles,
// a mesh bound to two bones and the member of a group state, against reviewed pictures.
// Set KV_WRITE_GOLDENS=1 to write the pictures anew into the fixtures (then look at them).
#include <GL/glew.h>

#include "model/effect/effectfile.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/drawcallstats.h"
#include "playback/state/groupanimestate.h"

#include "drawtestsupport.h"
#include "effectspot.h"
#include "meshtestsupport.h"
#include "statetestsupport.h"

#include <QDir>

#include <cstdlib>
#include <string>

using K = KvAttributeKind;

namespace {

// The number of pixels of the box (image coordinates) that are not the background.
int paintedIn(const QImage& image, QRect box, QRgb background)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += image.pixel(x, y) != background ? 1 : 0;
    return n;
}

class PartKindsDraw : public kvtest::EffectSpotTest {
protected:
    void SetUp() override
    {
        EffectSpotTest::SetUp();
        addFountain();
    }

    // The 64x64 quadrants texture as a 3x3 grid of mesh points, 8 triangles.
    void makeGrid(KvCell& cell)
    {
        std::vector<KvVector2> points;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                points.emplace_back(float(col * 32), float(row * 32));
        std::vector<KvTriangle> triangles;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                const int a = row * 3 + col;
                triangles.emplace_back(a, a + 1, a + 4);
                triangles.emplace_back(a, a + 4, a + 3);
            }
        meshtest::makeMeshCell(cell, 64, 64, points, triangles);
        cell.pivot = KvVector2(0, 0);
        // The outline around the grid.
        cell.outerPoint = {points[0], points[1], points[2], points[5],
                           points[8], points[7], points[6], points[3]};
    }

    drawtest::TexturedMap map;
};

} // namespace

TEST_F(PartKindsDraw, SpriteParticlesBoundMeshAndGroupMembersDrawFrameByFrameAsReviewed)
{
    ASSERT_TRUE(map.ok);
    KvCell* red = map.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
    KvCell* blue = map.cell("blue", KvPoint2(0, 32), KvPoint2(32, 32));
    KvCell* grid = map.cell("grid", KvPoint2(0, 0), KvPoint2(64, 64));
    makeGrid(*grid);
    grid->calcUvs();

    meshtest::MeshScene s;
    KvPart* sprite = s.add("sprite");
    s.show(sprite);
    s.key(s.walk, sprite, K::CELL, 0, KvCellAnime(red));
    s.key(s.walk, sprite, K::POSX, 0, -56.0f);
    s.key(s.walk, sprite, K::POSY, 0, 36.0f);

    KvPart* fx = s.add("fx", KvPartType::effect);
    fx->refEffectName = "fountain";
    s.show(fx);
    s.key(s.walk, fx, K::POSX, 0, 44.0f);
    s.key(s.walk, fx, K::POSY, 0, 20.0f);

    // The mesh under its joint, bound to a bone at each side; the right bone rises.
    s.show(s.root());
    s.show(s.joint);
    s.show(s.mesh);
    s.useCell(*grid);
    s.key(s.walk, s.mesh, K::CELL, 0, KvCellAnime(grid));
    s.key(s.walk, s.mesh, K::POSX, 0, -36.0f);
    s.key(s.walk, s.mesh, K::POSY, 0, -24.0f);
    KvPart* left = s.bone("left", -68, -24, 0);
    KvPart* right = s.bone("right", -4, -24, 0);
    for (KvPart* bone : {left, right}) {
        s.show(bone);
        s.key(s.walk, bone, K::POSX, 0, bone == left ? -68.0f : -4.0f);
        s.key(s.walk, bone, K::POSY, 0, -24.0f);
    }
    s.key(s.walk, right, K::POSY, 20, 8.0f);

    // A second animation, played by the group's member, shows one blue part that walks.
    KvPart* walker = s.add("walker");
    KvAnimation* run = s.pack->createAnimeNonUndo("run", true, false);
    run->settings.frameCount = 40;
    run->settings.endFrame = 39;
    s.key(run, s.root(), K::HIDE, 0, false);
    s.key(run, walker, K::HIDE, 0, false);
    s.key(run, walker, K::CELL, 0, KvCellAnime(blue));
    s.key(run, walker, K::POSX, 0, 0.0f);
    s.key(run, walker, K::POSX, 40, 64.0f);
    s.key(run, walker, K::POSY, 0, -44.0f);

    // The scene's own state binds the mesh at frame 0; the group plays the saved binding.
    s.start();
    ASSERT_TRUE(s.bind());
    ASSERT_TRUE(s.meshPart().isBound());
    s.state->MeshBindArrayRebuild();

    KvGroupAnimeState group;
    group.initialize(s.walk);
    KvGroupAnimeState::AddAnimation(&group, run);
    KvGroupAnimeState::Member* member = group.FindAnime(run);
    ASSERT_NE(member, nullptr);
    member->controlPart->position = KvVector3(0, 0, 0);
    member->controlPart->frameOffset = 10;

    std::vector<float> topLeft, topRight;
    for (int frame : {8, 16, 24}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        group.currentFrame = float(frame);
        group.update();
        KvAnimeCtrlUty::DrawCallCountReset();
        const QImage picture = drawtest::capture(group, 160, 120, false, /*transparent*/ false);
        const QRgb none = picture.pixel(0, 0);
        const KvPartState* fxState = group.partState(fx);
        ASSERT_NE(fxState->effectRenderer, nullptr);
        const int sprites = fxState->effectRenderer->getDrawCountThisDraw();
        EXPECT_GT(sprites, 0);
        // The sprite and the mesh count once each; the particles add their sprites.
        EXPECT_EQ(group.drawCallCount, 2 + sprites);
        // Particles report their texture runs: at least the spot's after the quadrants'.
        EXPECT_GE(KvAnimeCtrlUty::GetDrawCallCount(), 3);

        // Image rows run down from y = 60; x from -80.
        auto box = [](int x0, int y0, int x1, int y1) {
            return QRect(QPoint(x0 + 80, 60 - y1), QPoint(x1 + 80, 60 - y0));
        };
        EXPECT_GT(paintedIn(picture, box(10, -10, 79, 59), none), 10) << "particles";
        EXPECT_GT(paintedIn(picture, box(10, -59, 79, -28), none), 500) << "the member's part";
        const KvMeshPart& mesh = *group.partState(s.mesh)->meshPart;
        ASSERT_EQ(mesh.worldVertices.size(), 9u);
        // The right edge follows its bone up more than the left edge does.
        topLeft.push_back(mesh.worldVertices[0].y);
        topRight.push_back(mesh.worldVertices[2].y);

        drawtest::matchGolden(picture, "playback/golden/partkinds_" + std::to_string(frame) + ".png");
    }

    ASSERT_EQ(topRight.size(), 3u);
    EXPECT_GT(topRight[2] - topRight[0], 10);
    EXPECT_GT(topRight[2] - topRight[0], 2 * (topLeft[2] - topLeft[0]));
    KvGroupAnimeState::Clear(&group);
}

TEST_F(PartKindsDraw, MembersLieUnderTheMainAnimationAndDisabledOnesAreNotDrawn)
{
    ASSERT_TRUE(map.ok);
    KvCell* red = map.cell("red", KvPoint2(0, 0), KvPoint2(32, 32));
    KvCell* blue = map.cell("blue", KvPoint2(0, 32), KvPoint2(32, 32));
    statetest::Scene s;
    KvPart* mainPart = s.add("main");
    s.show(mainPart);
    s.key(s.walk, mainPart, K::CELL, 0, KvCellAnime(red));
    KvPart* memberPart = s.add("member");
    KvAnimation* run = s.pack->createAnimeNonUndo("run", true, false);
    s.key(run, s.root(), K::HIDE, 0, false);
    s.key(run, memberPart, K::HIDE, 0, false);
    s.key(run, memberPart, K::CELL, 0, KvCellAnime(blue));

    KvGroupAnimeState group;
    group.initialize(s.walk);
    KvGroupAnimeState::AddAnimation(&group, run);
    // The member moved right by its control part: half of it under the main part.
    group.FindAnime(run)->controlPart->position = KvVector3(16, 0, 0);
    group.update();
    const QImage both = drawtest::capture(group, 64, 64);
    EXPECT_EQ(both.pixel(32, 32), qRgba(255, 0, 0, 255)) << "the main part on top";
    EXPECT_EQ(both.pixel(56, 32), qRgba(0, 0, 255, 255)) << "the member beside it";

    KvGroupAnimeState::OffAnimation(&group, run);
    group.update();
    const QImage mainOnly = drawtest::capture(group, 64, 64);
    EXPECT_EQ(mainOnly.pixel(32, 32), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(mainOnly.pixel(56, 32)), 0) << "a disabled member is not drawn";
    KvGroupAnimeState::Clear(&group);
}
