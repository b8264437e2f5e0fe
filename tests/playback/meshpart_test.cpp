/*
 * Checks how a mesh part turns a cell's points into vertex, texture and index arrays, and how its
 * matrix, deform offsets and bones then move those vertices. The build tests fill a cell by hand
 * and call makeMesh directly. The others use a scene: keys are set first, start evaluates frame 0,
 * bind ties the mesh to its bones, and at evaluates a further frame. That order matters, because a
 * binding records positions as they stand when it is made. Results are read from worldVertices in
 * world space, and from drawVertices, which is part-local for a rigid mesh and in world space once
 * bones drive it.
 */
#include "foundation/math/openglmatrix.h"
#include "model/attr/value/deformattr.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "meshtestsupport.h"
#include "support/testenv.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using K = KvAttributeKind;
using meshtest::cellPoint;
using meshtest::makeMeshCell;
using meshtest::MeshScene;

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Compares x and y and leaves z out. The margin of 1e-3 takes up float rounding, such as a cosine
// of 90 degrees that is not quite 0.
void expectNear(const KvVector3& v, float x, float y, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
}
} // namespace

TEST(MeshPartBuild, TextureCoordinatesArePixelsUnlessBothTextureSidesArePowersOfTwo)
{
    struct Case {
        KvPoint2 texture;
        float u, v;
    };
    // The point (30, 40) of a cell at (10, 20) in the texture.
    for (const Case& c : {Case{KvPoint2(100, 64), 40, 60}, Case{KvPoint2(128, 64), 40 / 128.0f, 60 / 64.0f},
                         Case{KvPoint2(64, 100), 40, 60}}) {
        SCOPED_TRACE(std::to_string(c.texture.x) + "x" + std::to_string(c.texture.y));
        // Installed ahead of the image, so that textures made for it report the size under test.
        // It lasts for one case, and its destructor puts the former manager back.
        meshtest::SizedTextures textures(c.texture);
        const std::string file = kvtest::makeTempDir("meshuv") + "/sheet.png";
        QImage pixels(c.texture.x, c.texture.y, QImage::Format_RGBA8888);
        pixels.fill(Qt::white);
        ASSERT_TRUE(pixels.save(QString::fromStdString(file), "png"));
        KvImage image(file);
        ASSERT_TRUE(image.load() || image.getTexture());
        KvCellMap map;
        map.setImage(&image);
        ASSERT_EQ(map.getTexSize(), c.texture);
        auto* cell = new KvCell;
        cell->setName("c");
        makeMeshCell(*cell, 50, 50, {KvVector2(30, 40)});
        cell->pos = KvPoint2(10, 20);
        map.addCell(cell);

        KvMeshPart mesh;
        mesh.meshCell = cell;
        mesh.makeMesh();
        ASSERT_EQ(mesh.vertexCount, 1);
        // The cell's place in the sheet is added to the point: 30 + 10 = 40 and 40 + 20 = 60. Only
        // 128 x 64 has two powers of two, giving 40 / 128 = 0.3125 and 60 / 64 = 0.9375. In the
        // other cases one side would qualify, yet neither coordinate is divided.
        EXPECT_FLOAT_EQ(mesh.uvs[0], c.u);
        EXPECT_FLOAT_EQ(mesh.uvs[1], c.v);
        // The image is a local of this pass through the loop, so the map lets go of it before both
        // are destroyed.
        map.setImage(nullptr);
    }
}

TEST(MeshPartBuild, PointsAreCentredOnThePivotWithYUpAndIndicesKeepTheirLow16Bits)
{
    KvCell cell;
    makeMeshCell(cell, 100, 60, {KvVector2(0, 0), KvVector2(100, 60), KvVector2(50, 30)},
                 {KvTriangle(0, 1, 0x10002)});
    cell.pivot = KvVector2(0.25f, -0.5f); // right of the middle, at the bottom edge
    KvMeshPart mesh;
    mesh.meshCell = &cell;
    // Each vertex is (ox + x, oy - y), since cell points count y downwards and vertices upwards:
    // (100, 60) becomes (-75 + 100, 60 - 60) = (25, 0). The pivot is a fraction of the size, so
    // 0.25 of 100 shifts by 25 and -0.5 of 60 by 30.
    mesh.makeMesh();
    // ox = -50 - 25, oy = 30 + 30
    EXPECT_EQ(mesh.vertices, (std::vector<float>{-75, 60, 0, 25, 0, 0, -25, 30, 0}));
    EXPECT_EQ(mesh.uvs, (std::vector<float>{0, 0, 100, 60, 50, 30})) << "no map: pixels";
    // The last index, 0x10002, does not fit in 16 bits; dropping the upper part leaves 2, the
    // third point.
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(mesh.triangleCount, 1);
    EXPECT_EQ(mesh.outerCount, 3u);
    // Four channels for each of three vertices, all 1. The weights get an entry per vertex as
    // well, although nothing has been bound.
    EXPECT_EQ(mesh.colors, std::vector<float>(12, 1.0f));
    EXPECT_EQ(mesh.boneWeights.size(), 3u);
}

TEST(MeshPartBuild, AnEmptyMeshGivesTheInvertedLayoutCorners)
{
    KvCell cell;
    makeMeshCell(cell, 10, 10, {});
    KvMeshPart mesh;
    mesh.meshCell = &cell;
    mesh.makeMesh();
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.uvs.empty());
    mesh.update_matrix(kIdentity);
    EXPECT_TRUE(mesh.worldVertices.empty());
    // Four corners of x, y and z. With no vertex to set an extent they come out at plus or minus
    // 999990, so a caller that wants a real box has to check vertexCount first.
    const float* q = mesh.getLayoutVertices();
    EXPECT_EQ(std::vector<float>(q, q + 12),
              (std::vector<float>{-999990, 999990, 0, 999990, 999990, 0, -999990, -999990, 0,
                                  999990, -999990, 0}));
}

// Offsets are matched to vertices by index and taken as a whole or not at all: with 2 offsets for
// three vertices, even the two that have an entry stay undeformed.
TEST(MeshPartDeform, OffsetsApplyOnlyWhenTheDeformValueHasOneForEveryVertex)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100,
                 {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 10, 0), cellPoint(100, 100, 0, 10)});
    for (const size_t count : {size_t(3), size_t(2), size_t(4), size_t(0)}) {
        SCOPED_TRACE(count);
        MeshScene s;
        s.useCell(cell);
        s.key(s.walk, s.mesh, K::ROTZ, 0, 90.0f);
        s.key(s.walk, s.mesh, K::POSX, 0, 5.0f);
        KvDeformAttr deform;
        for (size_t i = 0; i < count; ++i)
            deform.verticeChgList.emplace_back(1.0f + i, 2.0f);
        s.key(s.walk, s.mesh, K::DEFM, 0, deform);
        s.start();
        const KvMeshPart& m = s.meshPart();
        // A list of the wrong length still reaches the state unchanged; it is the mesh that leaves
        // it out.
        ASSERT_EQ(s.meshState().deformValue.verticeChgList.size(), count);
        const bool fits = count == 3;
        const float base[3][2] = {{0, 0}, {10, 0}, {0, 10}};
        ASSERT_EQ(m.worldVertices.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // With three offsets, vertex 1 goes from (10, 0) to (12, 2), turns to (-2, 12) and
            // moves to (3, 12). With any other count it ends at (5, 10).
            const float dx = fits ? 1.0f + i : 0, dy = fits ? 2.0f : 0;
            EXPECT_NEAR(m.drawVertices[3 * i], base[i][0] + dx, 1e-4f) << i;
            EXPECT_NEAR(m.drawVertices[3 * i + 1], base[i][1] + dy, 1e-4f) << i;
            // Turned by 90 degrees, then moved by 5.
            expectNear(m.worldVertices[size_t(i)], 5 - (base[i][1] + dy), base[i][0] + dx, "world");
            const KvVector2 local = m.getOffsetLocalVertices(i);
            EXPECT_NEAR(local.x, dx, 1e-4f);
            EXPECT_NEAR(local.y, dy, 1e-4f);
        }
    }
}

// While isVertexEditing is set, offsets put in by hand take the place of the keyed ones. Once it
// is cleared, the next evaluation reads the key again and the hand-set offsets are gone.
TEST(MeshPartDeform, OffsetsWrittenDuringAVertexDragSurviveBothUpdates)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 10, 0)});
    MeshScene s;
    s.bone("b", 0, 0);
    s.useCell(cell);
    KvDeformAttr deform;
    deform.verticeChgList = {KvVector2(1, 1), KvVector2(1, 1)};
    s.key(s.walk, s.mesh, K::DEFM, 0, deform);
    s.start();
    KvMeshPart& m = s.meshPart();
    m.isVertexEditing = true;
    // Zeroing the offsets makes the binding record vertex 1 at (10, 0) instead of the keyed (11,
    // 1). Hence the last check expects 10 + 1 = 11; bound at (11, 1), the vertex would get the
    // key's offset a second time and reach 12.
    for (int i = 0; i < 2; ++i)
        m.setOffsetWorldVertices(i, KvVector3());
    m.update_matrix(s.meshState().worldMatrix);
    ASSERT_TRUE(s.bind()); // bound at the undeformed positions

    m.setOffsetWorldVertices(1, KvVector3(0, 7, 0));
    m.update_matrix(s.meshState().worldMatrix);
    EXPECT_EQ(m.getOffsetWorldVertices(1), KvVector3(0, 7, 0));
    expectNear(m.worldVertices[1], 10, 7, "rigid update");
    s.at(0, s.mesh);
    EXPECT_EQ(m.getOffsetWorldVertices(1), KvVector3(0, 7, 0));
    expectNear(m.worldVertices[1], 10, 7, "bone update");
    m.isVertexEditing = false;
    s.at(0, s.mesh);
    expectNear(m.worldVertices[1], 11, 1, "from the key again");
}

TEST(MeshPartDeform, ABoundMeshIsRigidInSetupAndFollowsItsBonesElsewhere)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100,
                 {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 10, 0), cellPoint(100, 100, 0, 10)});
    {
        SCOPED_TRACE("walk");
        MeshScene s;
        KvPart* bone = s.bone("b", 0, 0);
        s.useCell(cell);
        s.key(s.walk, s.mesh, K::POSX, 0, 5.0f);
        s.key(s.walk, bone, K::POSX, 0, 0.0f);
        s.key(s.walk, bone, K::POSX, 10, 30.0f);
        s.start();
        ASSERT_TRUE(s.bind());
        KvMeshPart& m = s.meshPart();
        m.boneWeights[2].count = 0; // this vertex stays with the mesh
        s.at(10, s.mesh);
        ASSERT_EQ(m.worldVertices.size(), 3u);
        // The bone has moved by 30 since the binding, taking vertices 0 and 1 from x 5 and 15 to
        // 35 and 45. Vertex 2 has no bones left and gets only the mesh's own move of 5.
        expectNear(m.worldVertices[0], 35, 0, "follows");
        expectNear(m.worldVertices[1], 45, 0, "follows");
        expectNear(m.worldVertices[2], 5, 10, "rigid");
        // Drawn in world space.
        EXPECT_NEAR(m.drawVertices[3], 45, 1e-3f);
        EXPECT_EQ(m.drawVertices[5], 0.0f);
    }
    {
        SCOPED_TRACE("setup");
        MeshScene s;
        KvPart* bone = s.bone("b", 0, 0);
        s.useCell(cell);
        s.key(s.setup, s.mesh, K::POSX, 0, 5.0f);
        s.start(s.setup);
        ASSERT_TRUE(s.bind());
        bone->bonePosition = KvVector2(30, 0);
        s.at(0, s.mesh);
        // Proves that the bone did move, so the mesh staying put below comes from the setup rule
        // and not from an idle bone.
        ASSERT_NEAR(s.state->partState(bone)->layoutPos().x, 30, 1e-4f);
        const KvMeshPart& m = s.meshPart();
        EXPECT_TRUE(m.isBound());
        EXPECT_EQ(m.drawVertices, (std::vector<float>{0, 0, 0, 10, 0, 0, 0, 10, 0})) << "part-local";
        expectNear(m.worldVertices[1], 15, 0, "rigid");
    }
}

TEST(MeshPartDeform, TheBoneUpdateMatchesTheBlendComputedVertexByVertex)
{
    // A mesh scale of 2 takes the direct road (within rounding of the step-by-step form);
    // a scale of 0, which no inverse undoes, takes the steps themselves.
    for (const float meshScale : {2.0f, 0.0f}) {
    SCOPED_TRACE(meshScale);
    KvCell cell;
    makeMeshCell(cell, 100, 100,
                 {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 40, 0), cellPoint(100, 100, 0, 40),
                  cellPoint(100, 100, 30, 30)});
    MeshScene s;
    KvPart* a = s.bone("a", -10, 0, 30);
    KvPart* b = s.bone("b", 40, 20, 30, nullptr, 45);
    s.useCell(cell);
    s.key(s.walk, s.mesh, K::POSX, 0, 7.0f);
    s.key(s.walk, s.mesh, K::ROTZ, 0, 30.0f);
    s.key(s.walk, s.mesh, K::SCLX, 0, 2.0f);
    // Only frame 10 carries the scale under test. Frame 0 has scale 2 in both cases, so both start
    // from the same binding.
    s.key(s.walk, s.mesh, K::SCLX, 10, meshScale);
    KvDeformAttr deform;
    deform.verticeChgList = {KvVector2(1, 0), KvVector2(0, 2), KvVector2(-1, 1), KvVector2(3, 3)};
    s.key(s.walk, s.mesh, K::DEFM, 0, deform);
    s.key(s.walk, a, K::ROTZ, 10, 20.0f);
    s.key(s.walk, b, K::POSY, 10, 35.0f);
    s.start();
    ASSERT_TRUE(s.bind());
    s.at(10, s.mesh);
    const KvMeshPart& m = s.meshPart();
    const KvPartState& owner = s.meshState();
    // Without a vertex that hangs on two bones or more, the weighted sum below would never blend
    // anything.
    ASSERT_GE(m.boneWeights[3].count, 2);
    ASSERT_EQ(owner.worldMatrix[0] == 0, meshScale == 0);

    // Every vertex with fresh matrix objects for the mesh and for each of its bones.
    for (int i = 0; i < m.vertexCount; ++i) {
        KvOpenGLMatrix world, inverse;
        world.pushMatrix(owner.worldMatrix);
        inverse.pushMatrix(owner.worldMatrix);
        inverse.inverseMatrix();
        const KvVector2& d = deform.verticeChgList[size_t(i)];
        const KvVector3 v(m.vertices[3 * i], m.vertices[3 * i + 1], 0);
        KvVector3 a1, b1, o, c;
        world.TransformVector3(KvVector3(v.x + d.x, v.y + d.y, 0), a1);
        world.TransformVector3(v, b1);
        // The offset is measured in world space, added there and taken back through the inverse,
        // which makes o its mesh-space form. On paper o equals d, but rounding, or a matrix that
        // has no inverse, makes it differ, so the detour cannot be shortened.
        const KvVector3 offset(a1.x - b1.x, a1.y - b1.y, a1.z - b1.z);
        inverse.TransformVector3(KvVector3(b1.x + offset.x, b1.y + offset.y, b1.z + offset.z), c);
        o = KvVector3(c.x - v.x, c.y - v.y, 0);
        KvVector3 sum;
        const StBoneWeight& w = m.boneWeights[size_t(i)];
        for (int k = 0; k < w.count; ++k) {
            KvOpenGLMatrix bone;
            bone.pushMatrix(static_cast<const KvPartState*>(w.boneSlots[size_t(k)].bone)->worldMatrix);
            KvVector3 p;
            bone.TransformVector3(w.boneSlots[size_t(k)].offset, p);
            // Weights are percentages: 50 gives 0.5. The product is formed in double and then
            // narrowed, and that rounding counts where the comparison allows no tolerance.
            const float f = static_cast<float>(w.boneSlots[size_t(k)].weight * 0.01);
            sum.x += p.x * f;
            sum.y += p.y * f;
            sum.z += p.z * f;
        }
        KvVector3 l, expected;
        inverse.TransformVector3(sum, l);
        world.TransformVector3(KvVector3(l.x + o.x, l.y + o.y, l.z), expected);
        // At scale 0 the update takes these very steps, so the results must agree exactly;
        // reordering the arithmetic on either side can break that.
        const float tolerance = meshScale != 0 ? 1e-3f : 0.0f;
        EXPECT_NEAR(m.worldVertices[size_t(i)].x, expected.x, tolerance) << i;
        EXPECT_NEAR(m.worldVertices[size_t(i)].y, expected.y, tolerance) << i;
        EXPECT_NEAR(m.worldVertices[size_t(i)].z, expected.z, tolerance) << i;
        EXPECT_EQ(m.drawVertices[3 * i], m.worldVertices[size_t(i)].x);
    }
    }
}

TEST(MeshPartHit, TheWorldOutlineDecidesWhatLiesInsideTheMesh)
{
    KvCell cell;
    meshtest::makeSquareCell(cell, 10);
    MeshScene s;
    s.useCell(cell);
    s.key(s.setup, s.mesh, K::POSX, 0, 100.0f);
    s.start(s.setup);
    s.at(0, s.mesh); // the setup update hands over the previous frame's matrix
    const KvMeshPart& m = s.meshPart();
    // The square reaches 10 each way around x = 100, so it spans x 90 to 110. The point (0, 0)
    // lies inside the part-local outline only, which shows that the world positions decide.
    EXPECT_TRUE(m.isInPoint(100, 0));
    EXPECT_TRUE(m.isInPoint(105, 5));
    EXPECT_FALSE(m.isInPoint(0, 0));
    EXPECT_FALSE(m.isInPoint(115, 0));
}

TEST(MeshPartDeform, ABindingTakesTheOffsetsInForceAndTheBoneUpdateAddsThemAgain)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
    MeshScene s;
    s.bone("b", 0, 0);
    s.useCell(cell);
    KvDeformAttr deform;
    deform.verticeChgList = {KvVector2(0, 7)};
    s.key(s.walk, s.mesh, K::DEFM, 0, deform);
    s.start();
    expectNear(s.meshPart().worldVertices[0], 0, 7, "before binding");
    ASSERT_TRUE(s.bind());
    // The binding recorded the vertex at y = 7, offset included. The key supplies the same offset
    // again at this evaluation, so 7 + 7 = 14.
    s.at(0, s.mesh);
    expectNear(s.meshPart().worldVertices[0], 0, 14, "bound at the deformed position");
}
