// Bone-weight painting by hand. BM_OnWeightPaint runs one brush step and its commit (the
// stroke's end, which records the history step) on a 512-vertex mesh bound to 2 or 16 bones,
// with the view rebuild the window hooks in (the playback controller rebuilding its state) or
// without it; the brush of radius 50 covers about 120 vertices and paints and erases in turn.
// BM_PlainWeightLoop does the same distance, falloff and balancing arithmetic over flat arrays
// and nothing else. Floor: a brush step with the rebuild under 16 ms (one frame).
// BM_Recalculate recalculates the weights of 4,096 selected vertices from the bone distances
// on a mesh bound to 16 bones; floor: under 100 ms.
#include "edit/meshedit/manualweightedit.h"
#include "foundation/math/kvmath.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cell.h"
#include "model/cell/cellmodel.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "playback/animecontroller.h"
#include "playback/mesh/meshpart.h"
#include "playback/playbackinstall.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kSpacing = 8;
constexpr float kBrushRadius = 50;

// A mesh part of columns x rows vertices kSpacing apart under a joint with bones spread over
// it, played by the playback controller in the setup animation; every vertex has an entry
// for every bone, the first bone holding the whole weight.
struct WeightRig {
    WeightRig(int columns, int rows, int boneCount)
    {
        static const bool installed = [] {
            KvInstallPlaybackHooks();
            KvInstallAnimePackLinks();
            KvInstallPartValueLinks();
            KvSetCellModel(KvGetCellMapModel());
            return true;
        }();
        (void)installed;
        pack = std::make_unique<KvAnimePack>();
        setup = pack->createAnimeNonUndo("Setup", true, true);
        joint = add("joint", KvPartType::joint, nullptr);
        mesh = add("mesh", KvPartType::mesh, joint);
        const float w = columns * kSpacing, h = rows * kSpacing;
        for (int b = 0; b < boneCount; ++b) {
            KvPart* bone = add("b" + std::to_string(b), KvPartType::armature, joint);
            bone->bonePosition = KvVector2(-w / 2 + w * (b + 0.5f) / boneCount, 0);
            bones.push_back(bone);
        }
        cell.ismesh = true;
        cell.size = KvPoint2(int(w), int(h));
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                cell.meshPointList.emplace_back(x * kSpacing + 4, y * kSpacing + 4);
        cell.outerPoint = {KvVector2(0, 0), KvVector2(w, 0), KvVector2(w, h), KvVector2(0, h)};
        KvTAttrValue<KvCellAnime> value{KvCellAnime(&cell)};
        setup->createPartAnime(mesh, -1)->addKeyframeNonUndo(KvAttributeKind::CELL, 0, &value);
        controller = KvAnimeController::instance();
        controller->change(setup);
        controller->update();
        mesh->meshBind.meshVerticesBindArray.resize(size_t(columns * rows));
        for (KvMeshBindInfo& v : mesh->meshBind.meshVerticesBindArray) {
            for (size_t b = 0; b < bones.size(); ++b) {
                KvMeshBindInfo::VerticesParam e;
                e.boneIndex = bones[b]->boneIndex;
                e.boneName = bones[b]->name();
                e.weight = b == 0 ? 100 : 0;
                v.binddata.push_back(e);
            }
            v.boneCount = static_cast<int32_t>(v.binddata.size());
        }
        refresh();
    }
    ~WeightRig() { KvAnimeController::destroy(); }
    WeightRig(const WeightRig&) = delete;
    WeightRig& operator=(const WeightRig&) = delete;

    KvPart* add(const std::string& name, KvPartType type, KvPart* parent)
    {
        auto* part = new KvPart;
        part->setName(name);
        part->type = type;
        pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
        return part;
    }
    // The state made anew from the model and evaluated, as the canvas's next frame has it.
    void refresh()
    {
        controller->rebuild();
        controller->update();
    }
    KvAnimeState* state() const { return controller->animeState(); }
    KvMeshPart* meshPart() const { return state()->partState(mesh)->meshPart; }

    KvCell cell;
    std::unique_ptr<KvAnimePack> pack;
    KvAnimation* setup = nullptr;
    KvPart* joint = nullptr;
    KvPart* mesh = nullptr;
    std::vector<KvPart*> bones;
    KvAnimeController* controller = nullptr;
};

// 512 vertices: 32 x 16.
void BM_OnWeightPaint(benchmark::State& st)
{
    const int boneCount = int(st.range(0));
    const bool rebuild = st.range(1) != 0;
    WeightRig rig(32, 16, boneCount);
    KvManualWeightEdit edit;
    edit.UpdateBoneOnlyList(rig.state(), rig.mesh, 0);
    edit.setEditable(false, true);
    edit.setCurrentRow(edit.findRow(rig.bones.back()->boneIndex));
    if (rebuild)
        edit.onUpdateView = [&rig] { rig.refresh(); };
    KvManualWeightEdit::Brush brush;
    brush.radius = kBrushRadius;
    brush.hardness = 0.5;
    brush.strength = 0.5;
    KvMeshPart* mesh = rig.meshPart();
    if (!mesh || mesh->worldVertices.size() != 512) {
        st.SkipWithError("the mesh was not built");
        return;
    }
    const KvVector3 centre = mesh->worldVertices[8 * 32 + 16];
    int covered = 0;
    for (const KvVector3& p : mesh->worldVertices)
        covered += std::hypot(p.x - centre.x, p.y - centre.y) <= kBrushRadius;
    long touched = 0;
    int step = 0;
    for (auto _ : st) {
        brush.paint = step % 2 == 0;
        brush.erase = !brush.paint;
        const KvVector2 at(centre.x + float(step % 5) * 3, centre.y);
        edit.OnWeightPaint(rig.state(), rig.mesh, at, 1, brush);
        edit.OnWeightPaintCommit();
        touched += static_cast<long>(edit.editedEntries().size());
        ++step;
    }
    benchmark::DoNotOptimize(touched);
    st.counters["floor_ms"] = 16;
    st.counters["vertices"] = covered;
    st.SetLabel(rebuild ? "with the view rebuild" : "without the view rebuild");
}
BENCHMARK(BM_OnWeightPaint)
    ->ArgsProduct({{2, 16}, {0, 1}})
    ->ArgNames({"bones", "rebuild"})
    ->Unit(benchmark::kMillisecond);

// The same vertices and weights as flat arrays: distance, falloff, the painted bone's new
// weight from its base, and the rest shared evenly among the other bones.
void BM_PlainWeightLoop(benchmark::State& st)
{
    const int boneCount = int(st.range(0));
    const int columns = 32, rows = 16, n = columns * rows;
    std::vector<float> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = float(i % columns) * kSpacing;
        ys[size_t(i)] = float(i / columns) * kSpacing;
    }
    std::vector<int> weights(size_t(n * boneCount), 0), base(weights.size(), 0);
    for (int i = 0; i < n; ++i)
        weights[size_t(i * boneCount)] = base[size_t(i * boneCount)] = 100;
    const int painted = boneCount - 1;
    const float cx = 8 * kSpacing, cy = 8 * kSpacing;
    int step = 0;
    for (auto _ : st) {
        const int sign = step % 2 == 0 ? 1 : -1;
        const float px = cx + float(step % 5) * 3;
        for (int i = 0; i < n; ++i) {
            const float dx = xs[size_t(i)] - px, dy = ys[size_t(i)] - cy;
            if (std::fabs(dx) > kBrushRadius || std::fabs(dy) > kBrushRadius)
                continue;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > kBrushRadius)
                continue;
            const double p = KvMath::BrushFalloff(1 - d / kBrushRadius, 0.5, 0.5);
            const int v = KvMath::Ceil(static_cast<float>(100 * p));
            int* w = &weights[size_t(i * boneCount)];
            w[painted] = std::clamp(base[size_t(i * boneCount + painted)] + sign * v, 0, 100);
            int sum = 0;
            for (int b = 0; b < boneCount; ++b)
                sum += w[b];
            const int others = boneCount - 1;
            const int share = (100 - sum) / others;
            int remainder = (100 - sum) % others;
            for (int b = 0; b < boneCount; ++b) {
                if (b == painted)
                    continue;
                const int extra = remainder > 0 ? 1 : remainder < 0 ? -1 : 0;
                remainder -= extra;
                w[b] = std::clamp(w[b] + share + extra, 0, 100);
            }
        }
        std::copy(weights.begin(), weights.end(), base.begin());
        benchmark::DoNotOptimize(weights.data());
        ++step;
    }
}
BENCHMARK(BM_PlainWeightLoop)->Arg(2)->Arg(16)->ArgName("bones")->Unit(benchmark::kMillisecond);

// 4,096 vertices: 64 x 64, every one selected.
void BM_Recalculate(benchmark::State& st)
{
    WeightRig rig(64, 64, 16);
    if (!rig.meshPart() || rig.meshPart()->worldVertices.size() != 64 * 64) {
        st.SkipWithError("the mesh was not built");
        return;
    }
    KvManualWeightEdit edit;
    std::vector<int> all(64 * 64);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    edit.setSelection(all);
    edit.UpdateBoneList(rig.state(), rig.mesh);
    for (const auto& row : edit.rows())
        row->active = true;
    for (auto _ : st)
        edit.recalculate(rig.state(), rig.mesh);
    st.counters["floor_ms"] = 100;
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond);

} // namespace
