#pragma once
// A mesh scene for the binding and deformation tests: a joint under the root with a mesh
// part and bones below it, the mesh's cell a grid of points, and a texture manager whose
// textures report a chosen size.

#include "model/cell/cell.h"
#include "model/image/imagetexture.h"
#include "playback/mesh/meshanimator.h"
#include "playback/mesh/meshpart.h"
#include "statetestsupport.h"

#include <vector>

namespace meshtest {

// A cell of size w x h with its pivot in the middle and the given mesh points (cell pixels,
// y down); the outline is the same points.
inline void makeMeshCell(KvCell& cell, int w, int h, const std::vector<KvVector2>& points,
                         const std::vector<KvTriangle>& triangles = {})
{
    cell.ismesh = true;
    cell.size = KvPoint2(w, h);
    cell.pivot = KvVector2(0, 0);
    cell.meshPointList = points;
    cell.outerPoint = points;
    cell.meshTriList = triangles;
}

// Points given in part-local space (x right, y up) for a cell of size w x h, middle pivot.
inline KvVector2 cellPoint(int w, int h, float x, float y)
{
    return KvVector2(x + w * 0.5f, h * 0.5f - y);
}

// A square outline of the given half side around the middle of a 100 x 100 cell.
inline void makeSquareCell(KvCell& cell, float half)
{
    makeMeshCell(cell, 100, 100,
                 {cellPoint(100, 100, -half, -half), cellPoint(100, 100, half, -half),
                  cellPoint(100, 100, half, half), cellPoint(100, 100, -half, half)});
}

struct MeshScene : statetest::Scene {
    // pack: a pack the caller keeps (a project's); null makes one of the scene's own.
    explicit MeshScene(KvAnimePack* pack = nullptr) : Scene(pack)
    {
        joint = add("joint", KvPartType::joint);
        mesh = add("mesh", KvPartType::mesh, joint);
    }
    // A bone under parent (the joint when null) at a setup position and angle.
    KvPart* bone(const std::string& name, float x, float y, float length = 0,
                 KvPart* parent = nullptr, float angle = 0)
    {
        KvPart* b = add(name, KvPartType::armature, parent ? parent : joint);
        b->bonePosition = KvVector2(x, y);
        b->boneRotation = angle;
        b->boneLength = length;
        return b;
    }
    // The mesh's cell as the setup key; call before play.
    void useCell(KvCell& cell) { key(setup, mesh, KvAttributeKind::CELL, 0, KvCellAnime(&cell)); }
    // Plays the animation (walk when null) and evaluates frame 0.
    KvPartState& start(KvAnimation* animation = nullptr)
    {
        play(animation);
        return at(0, mesh);
    }
    KvModel* model() const { return pack->model(); }
    KvPartState& meshState() { return *state->partState(mesh); }
    KvMeshPart& meshPart() { return *meshState().meshPart; }
    bool bind(const KvBindPredicate& predicate = {})
    {
        return state->meshAnimator->bindMesh(&meshState(), predicate);
    }

    KvPart* joint = nullptr;
    KvPart* mesh = nullptr;
};

struct CellHolder {
    KvCell cell;
};

// One vertex at the world origin and one bone, the cell in use; the cell outlives the state.
struct OneBoneScene : CellHolder, MeshScene {
    OneBoneScene(float x, float y)
    {
        makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
        b = bone("b", x, y);
        useCell(cell);
    }
    KvPart* b = nullptr;
};

// Textures of one size for every image, put back when it goes.
class SizedTextures : public KvImageTextureManager {
public:
    explicit SizedTextures(KvPoint2 size) : m_size(size), m_previous(KvGetImageTextureManager())
    {
        KvSetImageTextureManager(this);
    }
    ~SizedTextures() override { KvSetImageTextureManager(m_previous); }

    KvImageTexture* newTexture(KvBgImage*) override { return new Texture(m_size); }
    void deleteTexture(KvImageTexture* texture) override { delete texture; }

private:
    struct Texture : KvImageTexture {
        explicit Texture(KvPoint2 s) : size(s) {}
        void addImage(KvBgImage*) override {}
        void removeImage(KvBgImage*) override {}
        KvPoint2 getTexSize() const override { return size; }
        KvPoint2 size;
    };
    KvPoint2 m_size;
    KvImageTextureManager* m_previous;
};

} // namespace meshtest
