#pragma once
// A mesh part of three vertices bound to three bones A, B and C (bone ids in that order),
// played in the setup animation, with the weights of each vertex set by the test.

#include "../../playback/meshtestsupport.h"

#include "model/anim/meshbind.h"

#include <array>
#include <vector>

namespace weighttest {

struct WeightScene : meshtest::CellHolder, meshtest::MeshScene {
    explicit WeightScene(KvAnimePack* pack = nullptr) : MeshScene(pack)
    {
        meshtest::makeMeshCell(cell, 100, 100,
                               {meshtest::cellPoint(100, 100, -20, 0),
                                meshtest::cellPoint(100, 100, 0, 0),
                                meshtest::cellPoint(100, 100, 20, 0)});
        a = bone("A", -20, 0);
        b = bone("B", 0, 0);
        c = bone("C", 20, 0);
        a->colorLabel = 0xffff0000;
        b->colorLabel = 0xff00ff00;
        c->colorLabel = 0xff0000ff;
        useCell(cell);
        start(setup);
        mesh->meshBind.meshVerticesBindArray.resize(3);
        for (int v = 0; v < 3; ++v)
            setWeights(v, {100, 0, 0});
    }

    std::array<KvPart*, 3> bones() const { return {a, b, c}; }

    // The vertex's entries anew: one per bone with a weight, A, B, C in that order.
    void setWeights(int v, std::array<int, 3> weights)
    {
        KvMeshBindInfo& info = mesh->meshBind.meshVerticesBindArray[size_t(v)];
        info.binddata.clear();
        for (size_t i = 0; i < 3; ++i) {
            KvMeshBindInfo::VerticesParam e;
            e.weight = weights[i];
            e.boneIndex = bones()[i]->boneIndex;
            e.boneName = bones()[i]->name();
            info.binddata.push_back(e);
        }
        info.boneCount = 3;
    }

    // The vertex's weights of A, B and C; -1 for a bone without an entry.
    std::array<int, 3> weights(int v) const
    {
        std::array<int, 3> out{-1, -1, -1};
        for (const auto& e : mesh->meshBind.meshVerticesBindArray[size_t(v)].binddata)
            for (size_t i = 0; i < 3; ++i)
                if (e.boneIndex == bones()[i]->boneIndex)
                    out[i] = e.weight;
        return out;
    }

    KvVector2 world(int v) const
    {
        const KvVector3& p = state->partState(mesh)->meshPart->worldVertices[size_t(v)];
        return KvVector2(p.x, p.y);
    }

    KvPart* a = nullptr;
    KvPart* b = nullptr;
    KvPart* c = nullptr;
};

} // namespace weighttest
