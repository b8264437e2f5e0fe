// What the canvas asks a mesh about its vertices (picks, rectangles, the part's plane, drags)
// and the colours of the bone-weight view and pies; then the weight view drawn for real.
#include <GL/glew.h>

#include "model/options/option.h"
#include "model/part/part.h"

#include "drawtestsupport.h"
#include "meshtestsupport.h"
#include "support/gltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using K = KvAttributeKind;
using meshtest::cellPoint;
using meshtest::makeMeshCell;

namespace {

// A pick at (x, y) with its radius, and the index of the vertex it should hit, or -1 for none.
struct Case {
    const char* what;
    float x, y, radius;
    int expected;
};

// A mesh whose world vertices are set by hand, owned by a state with a given world matrix.
struct LooseMesh {
    // The arrays are sized by hand as the mesh expects them: three floats per vertex for the local
    // points and for the offsets. The mesh points at the owner beside it, so a copied or moved
    // object would still refer to the old owner.
    explicit LooseMesh(std::vector<KvVector3> world)
    {
        owner.initialize(nullptr, &part, nullptr);
        mesh.ownerState = &owner;
        std::copy_n(kIdentity, 16, owner.worldMatrix);
        mesh.worldVertices = std::move(world);
        mesh.vertexCount = int32_t(mesh.worldVertices.size());
        mesh.vertices.assign(3 * mesh.worldVertices.size(), 0.0f);
        mesh.offsetWorldVertices.assign(3 * mesh.worldVertices.size(), 0.0f);
    }
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    KvPart part;
    KvPartState owner;
    KvMeshPart mesh;
};

// A bone state whose part has a label and a bone number.
struct Bone {
    // A label of 0 means that the bone has no colour of its own. The number is what the weight
    // filter and the pies compare with.
    Bone(uint32_t label, int id)
    {
        part.colorLabel = label;
        part.boneIndex = id;
        state.initialize(nullptr, &part, nullptr);
    }
    KvPart part;
    KvPartState state;
};

void expectColour(const float* c, float r, float g, float b, float a, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(c[0], r, 1e-5f);
    EXPECT_NEAR(c[1], g, 1e-5f);
    EXPECT_NEAR(c[2], b, 1e-5f);
    EXPECT_NEAR(c[3], a, 1e-5f);
}

} // namespace

TEST(MeshDisplay, PicksAndRectanglesTakeTheFirstVertexAndIncludeTheEdges)
{
    LooseMesh m({{0, 0, 0}, {3, 0, 0}, {10, 10, 0}});
    // The hit test is strict and goes by index, not by distance. At (2, 0) with radius 5, vertex 1
    // is nearer but vertex 0 wins; at (3, 0) with radius 3, vertex 0 lies exactly on the circle
    // and is passed over for vertex 1.
    for (const Case& c : std::vector<Case>{
             {"one inside", 1, 0, 2, 0},
             {"two inside: the lower index", 2, 0, 5, 0},
             {"exactly at the radius is no hit", 3, 0, 3, 1},
             {"z is ignored", 10, 10, 0.5f, 2},
             {"nothing near", 50, 50, 1, -1},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.mesh.isTouchVertex(c.x, c.y, c.radius), c.expected);
    }
    // The 99 shows that the list is emptied before it is filled.
    std::vector<int> out{99};
    // A rectangle of no height still finds both vertices, because they lie on its edges.
    EXPECT_EQ(m.mesh.getInsideVertices(0, 0, 3, 0, out), 2);
    EXPECT_EQ(out, (std::vector<int>{0, 1}));
    EXPECT_EQ(m.mesh.getInsideVertices(-1, -1, 2.999f, 2, out), 1);
    EXPECT_EQ(out, (std::vector<int>{0}));
    EXPECT_EQ(m.mesh.getInsideVertices(20, 20, 30, 30, out), 0);
    EXPECT_TRUE(out.empty());

    LooseMesh none({});
    EXPECT_EQ(none.mesh.isTouchVertex(0, 0, 100), -1);
}

TEST(MeshDisplay, ADragStaysOnThePartsPlane)
{
    LooseMesh m({{0, 0, 0}});
    struct Plane {
        const char* what;
        float degreesAboutY;
        float z; // the part's depth
        KvVector3 expected; // the offset of a drag by (10, 4)
    };
    // All rows share one mesh and expect the offset of a single drag, so the call has to replace
    // the last offset and not add to it.
    for (const Plane& p : std::vector<Plane>{
             {"flat", 0, 0, {10, 4, 0}},
             {"flat and deeper", 0, 5, {10, 4, 0}},
             {"turned 45 degrees about y", 45, 0, {10, 4, -10}},
             {"turned and deeper", 45, 5, {10, 4, -10}},
         }) {
        SCOPED_TRACE(p.what);
        const float a = p.degreesAboutY * 3.14159265f / 180;
        // The part's axes stand in elements 0 to 2, 4 to 6 and 8 to 10, its position in 12 to 14.
        // Turned 45 degrees, the x axis points along (1, 0, -1), so the point of the plane under x
        // = 10 lies 10 deeper.
        const float w[16] = {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0,
                             std::sin(a), 0, std::cos(a), 0, 0, 0, p.z, 1};
        std::copy_n(w, 16, m.owner.worldMatrix);
        const KvVector3 under = m.mesh.getIntersection(KvVector2(10, 4));
        EXPECT_FLOAT_EQ(under.x, 10);
        EXPECT_FLOAT_EQ(under.y, 4);
        // The intersection includes the part's depth, 5 - 10 = -5 in the last row, while the
        // offset below leaves it out and stays at -10.
        EXPECT_NEAR(under.z, p.z + p.expected.z, 1e-4f);
        m.mesh.setOffsetWorldVerticesFromMousePos(0, KvVector3(10, 4, 0));
        const KvVector3 offset = m.mesh.getOffsetWorldVertices(0);
        EXPECT_NEAR(offset.x, p.expected.x, 1e-4f);
        EXPECT_NEAR(offset.y, p.expected.y, 1e-4f);
        EXPECT_NEAR(offset.z, p.expected.z, 1e-4f);
    }
}

TEST(MeshDisplay, WeightColoursAndPiesFollowTheBoneLabels)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100,
                 {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 1, 0), cellPoint(100, 100, 2, 0),
                  cellPoint(100, 100, 3, 0)});
    Bone labelled(0xFF804020u, 0);
    Bone plain(0, 1);
    KvMeshPart mesh;
    mesh.meshCell = &cell;
    mesh.makeMesh();
    // Fills a record by hand, since a real binding could not produce the missing bones and chosen
    // weights needed here.
    auto set = [&](int v, std::vector<std::pair<KvPartState*, int>> entries) {
        StBoneWeight& w = mesh.boneWeights[size_t(v)];
        w.count = int32_t(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            w.boneSlots[k].bone = entries[k].first;
            w.boneSlots[k].weight = entries[k].second;
        }
    };
    set(0, {{&labelled.state, 40}, {&plain.state, 60}});
    // vertex 1 has no bones
    set(2, {{nullptr, 100}, {&plain.state, 0}}); // a bone gone from the state
    set(3, {{&plain.state, 100}, {&labelled.state, 0}});
    // The label is read as alpha, red, green, blue: 0x80, 0x40 and 0x20 are 128, 64 and 32.
    const float r = 128 / 255.0f, g = 64 / 255.0f, b = 32 / 255.0f;

    // -1 means no filter: each bone adds its colour times its share. Vertex 0 gets 40 % of the
    // label and 60 % of white, so red is 0.4 * 0.502 + 0.6, about 0.80. The colours lie four
    // floats apart, so vertex v starts at 4 * v.
    mesh.verticesWeightColorCalc(-1);
    expectColour(&mesh.weightColors[0], 0.4f * r + 0.6f, 0.4f * g + 0.6f, 0.4f * b + 0.6f, 0.5f,
                 "labelled and white blend by weight");
    expectColour(&mesh.weightColors[4], 0, 0, 0, 0, "no bones");
    expectColour(&mesh.weightColors[8], 0, 0, 0, 0, "a missing bone ends the record");
    // The colour pass also writes to the record: a missing first bone sets the count to 0, and
    // later calls see a vertex without bones.
    EXPECT_EQ(mesh.boneWeights[2].count, 0);
    expectColour(&mesh.weightColors[12], 1, 1, 1, 0.5f, "an unlabelled bone shows white");

    // With a filter only the bone of that number adds colour, darkened by its share. Alpha tells
    // two kinds of black apart: a vertex that has the bone with weight 0 keeps 0.5, one without
    // the bone gets 0.
    mesh.verticesWeightColorCalc(0);
    expectColour(&mesh.weightColors[0], 0.4f * r, 0.4f * g, 0.4f * b, 0.5f, "filter: 40 %");
    expectColour(&mesh.weightColors[4], 0, 0, 0, 0, "filter: no bones");
    expectColour(&mesh.weightColors[12], 0, 0, 0, 0.5f, "filter: bound with weight 0");
    mesh.verticesWeightColorCalc(7);
    expectColour(&mesh.weightColors[0], 0, 0, 0, 0, "filter: another bone");

    struct Pie {
        const char* what;
        int vertex;
        bool fullAlpha;
        int boneId;
        std::vector<float> percents;
        std::vector<float> alphas;
    };
    // Without a filter a vertex yields one slice per bone, and an unlabelled bone's slice is fully
    // transparent, not white as in the weight view. With a filter the slice is 100 for any weight
    // above 0, so the bone with 40 fills the whole pie; a bone the vertex lacks adds nothing.
    for (const Pie& p : std::vector<Pie>{
             {"every bone", 0, true, -1, {40, 60}, {1, 0}},
             {"half alpha", 0, false, -1, {40, 60}, {0.5f, 0}},
             {"one bone, one full slice", 0, true, 0, {100}, {1}},
             {"a bone with weight 0", 3, true, 0, {0}, {1}},
             {"a bone the vertex lacks", 0, true, 7, {}, {}},
             {"no bones", 1, true, -1, {}, {}},
         }) {
        SCOPED_TRACE(p.what);
        // Both lists start with one entry, so overwriting instead of appending would show.
        std::vector<KvTColor<float>> colours{KvTColor<float>(9, 9, 9, 9)};
        std::vector<float> percents{-1};
        getWeightPercentList(mesh.boneWeights[size_t(p.vertex)], colours, percents, p.fullAlpha,
                             p.boneId);
        // Appended after what was there.
        ASSERT_EQ(percents.size(), p.percents.size() + 1);
        EXPECT_EQ(std::vector<float>(percents.begin() + 1, percents.end()), p.percents);
        for (size_t k = 0; k < p.alphas.size(); ++k)
            EXPECT_FLOAT_EQ(colours[k + 1].a, p.alphas[k]);
        if (!p.percents.empty() && p.alphas[0] > 0) {
            // A slice has the label's full colour, not darkened by the weight.
            EXPECT_FLOAT_EQ(colours[1].r, r);
        }
    }
}

class MeshWeightView : public kvtest::GlTest {};

TEST_F(MeshWeightView, TheOverlayPaintsTheBoneColourInTheShapeOfTheTexture)
{
    drawtest::TexturedMap map;
    ASSERT_TRUE(map.ok);
    // The white quadrant as a square mesh of two triangles.
    KvCell* white = map.cell("white", KvPoint2(32, 32), KvPoint2(32, 32));
    // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
    // square.
    makeMeshCell(*white, 32, 32,
                 {KvVector2(0, 0), KvVector2(32, 0), KvVector2(32, 32), KvVector2(0, 32)},
                 {KvTriangle(0, 1, 2), KvTriangle(0, 2, 3)});
    white->pos = KvPoint2(32, 32);
    white->pivot = KvVector2(0, 0);

    meshtest::MeshScene s;
    KvPart* bone = s.bone("bone", 0, 0);
    bone->colorLabel = 0xFF00FF00u; // green
    s.show(s.root());
    s.show(s.joint);
    s.show(s.mesh);
    s.useCell(*white);
    s.key(s.walk, s.mesh, K::CELL, 0, KvCellAnime(white));
    KvAnimeState& state = s.play();
    state.currentFrame = 0;
    state.update();
    // The state is updated first, so that the mesh has its cell and vertices when it is bound.
    ASSERT_TRUE(s.bind());

    KvOption* option = KvOption::getInstance();
    // The options are one object shared by the whole program, so the old value is put back at the
    // end. The loop uses no ASSERT, since a failing one returns at once and would skip that.
    const bool overlay = option->layoutViewSettings.weightOverlay;
    struct View {
        const char* what;
        bool overlay;
        QRgb centre;
    };
    // The only bone has all the weight, so the overlay shows its label undiluted: pure green where
    // the texture is white.
    for (const View& v : {View{"texture", false, qRgba(255, 255, 255, 255)},
                          View{"weights", true, qRgba(0, 255, 0, 255)}}) {
        SCOPED_TRACE(v.what);
        option->layoutViewSettings.weightOverlay = v.overlay;
        state.update();
        const QImage picture = drawtest::capture(state, 64, 64);
        // One draw call in both views: the overlay does not add a second counted draw.
        EXPECT_EQ(state.drawCallCount, 1);
        EXPECT_EQ(picture.pixel(32, 32), v.centre);
        EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0) << "outside the mesh";
    }
    option->layoutViewSettings.weightOverlay = overlay;
}
