// The bone update of a mesh against a plain linear blend. BM_MeshSkinning runs
// KvMeshPart::updateTransformMesh over 1,000, 10,000 and 60,000 vertices, each bound to 4 of 16
// bones with unequal weights, no deform value. BM_SoaLinearBlend blends the same offsets by
// the same bone matrices from flat structure-of-arrays data and does nothing else: the bone
// update should stay within 2x of it, and within 1.5x at 60,000 vertices. One iteration is
// one frame.
#include "model/cell/cell.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/partstate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int kBones = 16;
constexpr int kPerVertex = 4;
constexpr int kWeights[kPerVertex] = {40, 30, 20, 10};

void placeMatrix(float* m, float angle, float x, float y)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float values[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
    std::copy_n(values, 16, m);
}

struct Rig {
    explicit Rig(int vertices)
    {
        for (int b = 0; b < kBones; ++b)
            placeMatrix(bones[b].worldMatrix, 0.1f * b, 3.0f * b, -2.0f * b);
        placeMatrix(owner.worldMatrix, 0.3f, 12, 7);
        cell.ismesh = true;
        cell.size = KvPoint2(256, 256);
        for (int i = 0; i < vertices; ++i)
            cell.meshPointList.emplace_back(float(i % 256), float(i / 256));
        mesh.meshCell = &cell;
        mesh.ownerState = &owner;
        mesh.makeMesh();
        for (int i = 0; i < vertices; ++i) {
            StBoneWeight& w = mesh.boneWeights[size_t(i)];
            w.count = kPerVertex;
            for (int k = 0; k < kPerVertex; ++k) {
                const int bone = (i + 5 * k) % kBones;
                StBoneWeight::Slot& slot = w.boneSlots[size_t(k)];
                slot.bone = &bones[bone];
                slot.weight = kWeights[k];
                slot.offset = KvVector3(float(i % 97) - 48, float(i % 89) - 44, 0);
                index.push_back(bone);
                weight.push_back(kWeights[k] * 0.01f);
                offX.push_back(slot.offset.x);
                offY.push_back(slot.offset.y);
                offZ.push_back(slot.offset.z);
            }
        }
        mesh.boneBound = true;
        outX.resize(size_t(vertices));
        outY.resize(size_t(vertices));
        outZ.resize(size_t(vertices));
    }

    KvPartState owner;
    KvPartState bones[kBones];
    KvCell cell;
    KvMeshPart mesh;
    // The same binding, flat.
    std::vector<int> index;
    std::vector<float> weight, offX, offY, offZ, outX, outY, outZ;
};

Rig& rig(int vertices)
{
    // Kept for the whole process, like the model objects of the other benchmarks.
    static std::vector<std::unique_ptr<Rig>> rigs;
    for (auto& r : rigs)
        if (r->mesh.vertexCount == vertices)
            return *r;
    rigs.push_back(std::make_unique<Rig>(vertices));
    return *rigs.back();
}

void BM_MeshSkinning(benchmark::State& st)
{
    Rig& r = rig(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        r.mesh.updateTransformMesh();
        benchmark::DoNotOptimize(r.mesh.worldVertices.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_SoaLinearBlend(benchmark::State& st)
{
    Rig& r = rig(static_cast<int>(st.range(0)));
    const size_t n = size_t(st.range(0));
    for (auto _ : st) {
        for (size_t i = 0; i < n; ++i) {
            float x = 0, y = 0, z = 0;
            for (size_t k = i * kPerVertex; k < (i + 1) * kPerVertex; ++k) {
                const float* m = r.bones[r.index[k]].worldMatrix;
                const float ox = r.offX[k], oy = r.offY[k], oz = r.offZ[k], w = r.weight[k];
                x += (m[0] * ox + m[4] * oy + m[8] * oz + m[12]) * w;
                y += (m[1] * ox + m[5] * oy + m[9] * oz + m[13]) * w;
                z += (m[2] * ox + m[6] * oy + m[10] * oz + m[14]) * w;
            }
            r.outX[i] = x;
            r.outY[i] = y;
            r.outZ[i] = z;
        }
        benchmark::DoNotOptimize(r.outX.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
} // namespace

BENCHMARK(BM_MeshSkinning)->Arg(1000)->Arg(10000)->Arg(60000);
BENCHMARK(BM_SoaLinearBlend)->Arg(1000)->Arg(10000)->Arg(60000);
