#pragma once
// The deformation data of one mesh part state: the cell's mesh in the array form OpenGL
// draws, each vertex's binding to bones (the StBoneWeight records of the base), the deform
// offsets and the deformed positions. The rigid update places the mesh by a matrix plus the
// deform offsets; the bone update blends the bound bones' world matrices.
//
// Part-local space is the part's space before its world matrix; world space is after it.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"
#include "model/anim/meshbind.h"

#include <array>
#include <cstdint>
#include <vector>

class KvCell;
class KvPartState;

// What automatic binding computed for one vertex beside its StBoneWeight record: each
// slot's weight as a ratio and its falloff weight before normalisation.
struct KvBoneWeightDetail {
    std::array<float, StBoneWeight::kSlots> weightRatio{};
    std::array<float, StBoneWeight::kSlots> rawWeight{};
    float rawWeightTotal = 0;
};

class KvMeshPart : public KvMeshPartBase {
public:
    KvMeshPart() = default;
    KvMeshPart(const KvMeshPart&) = delete;
    KvMeshPart& operator=(const KvMeshPart&) = delete;

    // Builds every array anew from meshCell.
    void makeMesh();
    // The rigid update: the deform offsets, then every vertex through matrix (16 floats).
    void update_matrix(const float* matrix);
    // The bone update; rigid in the setup animation and while the mesh is not bound.
    void updateTransformMesh();
    // The layout quad from bounds, 10 wider on every side; a box not in local space is
    // given in world space and taken back through the owner's inverse world matrix.
    void makeLayoutVertices(bool localBox, float minX, float minY, float maxX, float maxY);
    const float* getLayoutVertices() const { return &layoutVertices[0][0]; }

    KvVector3 getOffsetWorldVerticesFromKey(int i) const;
    KvVector3 getOffsetWorldVertices(int i) const;
    void setOffsetWorldVertices(int i, const KvVector3& offset);
    KvVector2 getOffsetLocalVertices(int i) const;
    // Whether the world point lies inside the world outline.
    bool isInPoint(float x, float y) const;

    // Binds every vertex to bones with the falloff of the owner's part settings.
    void bindBoneSmoth(std::vector<KvPartState*>& bones);
    // The falloff weight of a world point to a bone by the part's "meshWeightType".
    float CalcBindDistance(const KvVector3& point, KvPartState* bone) const;

    bool isBound() const { return boneBound; }

    // Display and hit tests (meshdisplay.cpp), inside a paint with the part's texture bound.
    // The textured mesh at drawVertices; nothing drawn for alpha 0.
    void renderMesh(float alpha);
    // The mesh in its weight-view colours, shaped by the texture's alpha.
    void renderBoneWeightColor(float alpha);
    // weightColors from the bone records; boneId -1 shows every bone.
    void verticesWeightColorCalc(int boneId);
    // Weight pies at every bound vertex, in the setup animation only.
    void draw_world_vertices(float radius, float scale);
    // The same with the selected vertices larger and opaque; boneId -1 shows every bone.
    void draw_world_vertices(float radius, float scale, const std::vector<int>& selected,
                             int boneId = -1);
    void draw_world_vertices_once(int i, KvTColor<float> colour, float radius);
    void draw_world_vertices_once_stroke(int i, KvTColor<float> colour, float radius);
    // The deformed wireframe and vertex dots, outside the setup animation only.
    void draw_deform_world_vertices(float radius);
    // The undeformed wireframe in part-local space, in the setup animation only.
    void renderVertex();
    // The first vertex nearer than radius to (x, y), or -1.
    int isTouchVertex(float x, float y, float radius) const;
    // The vertices inside the rectangle, edges included; returns their number.
    int getInsideVertices(float x0, float y0, float x1, float y1, std::vector<int>& out) const;
    // The point of the part's plane under the world point p.
    KvVector3 getIntersection(const KvVector2& p) const;
    // Vertex i dragged by delta in world space, kept on the part's plane.
    void setOffsetWorldVerticesFromMousePos(int i, const KvVector3& delta);

    std::vector<float> vertices;     // 3 per vertex, part-local, z 0
    std::vector<float> colors;       // 4 per vertex
    std::vector<float> weightColors; // 4 per vertex
    std::vector<float> uvs;          // 2 per vertex
    std::vector<uint16_t> indices;   // 3 per triangle
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    std::vector<float> drawVertices; // 3 per vertex; world positions after a bone update
    std::vector<KvVector3> worldVertices;
    std::vector<float> offsetWorldVertices; // 3 per vertex
    std::vector<KvVector2> outerVertices;      // room for 3 per vertex
    std::vector<KvVector2> outerWorldVertices; // same size
    size_t outerCount = 0;
    // A vertex drag of the layout canvas: the deform value does not overwrite the offsets.
    bool isVertexEditing = false;
    float layoutVertices[4][3] = {};
    std::vector<KvPartState*> bindBones;
    std::vector<KvBoneWeightDetail> boneWeightDetails; // one per vertex
    KvCell* meshCell = nullptr;
    KvPartState* ownerState = nullptr;

private:
    // The offsets from the owner's deform value, unless a vertex drag is on.
    void refreshOffsets_();
    void refreshOffset_(int i, bool fits, const float* world);
    bool deformFits_() const;
};

// The pie slices of one vertex: each bone's label colour (alpha halved unless fullAlpha) and
// its percent; with boneId >= 0 only that bone, as one full slice (or none).
void getWeightPercentList(const StBoneWeight& w, std::vector<KvTColor<float>>& colours,
                          std::vector<float>& percents, bool fullAlpha, int boneId);

// The falloff of a distance: distance^-(strength + 1), distances below 0.001 taken as 0.001.
float boneWeightMagnitude(float distance, float strength);
// Of the distance to the bone's middle point.
float boneWeightCalc_0(const KvVector3& point, KvPartState* bone, int strength);
// Of the smallest distance to the tip, the middle point and the root.
float boneWeightCalc_1(const KvVector3& point, KvPartState* bone, int strength);
// The sum over the root, the middle point and the tip; shorten reduces the middle distance by
// half the bone length and the others by a fifth of it.
float boneWeightCalc_2(const KvVector3& point, KvPartState* bone, int strength, bool shorten);
