// The time line's rows. BM_RowChips: the part-row cells of one row over 9,999 frames with 49
// attribute lines (every kind, a key every 7 frames, shifted per kind), one walk with one
// cursor per key list. BM_RowChipsFloor: a plain loop that reads the same lists' keys frame
// by frame with the same cursors and nothing else; the row should stay within 2x of it.
// BM_FullTreeList: the model's full list of 1,000 parts (ten chains of a hundred).
#include "views/timeline/kvitem.h"
#include "views/timeline/modelframecontrolkv6.h"

#include "edit/controllers/controller.h"
#include "edit/editinstall.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/modelinstall.h"
#include "model/project/project.h"
#include "playback/playbackinstall.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 9999;

// The layers below the rows, filled once as a program's start does.
bool installOnce()
{
    static const bool installed = [] {
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallEditHooks();
        return true;
    }();
    return installed;
}

struct Scene {
    bool installed = installOnce();
    std::string dir = (std::filesystem::temp_directory_path() / "kv-bench-timeline").string();
    KvProject project{dir, "game"};
    KvAnimePack* pack = new KvAnimePack;
    KvAnimation* walk = nullptr;
    Scene()
    {
        pack->filePath = "hero.kvae";
        project.addResource(pack);
        pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        project.setCurrentAnimation(walk);
        gController.SetCurrentProject(&project, true);
    }
    ~Scene() { gController.SetCurrentProject(nullptr, true); }
    KvPart* add(const std::string& name, KvPart* parent)
    {
        auto* part = new KvPart();
        part->setName(name);
        part->type = KvPartType::normal;
        pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
        return part;
    }
};

struct KeyedRow {
    Scene scene;
    std::unique_ptr<TKVItem> row;
    KeyedRow()
    {
        KvPart* part = scene.add("body", nullptr);
        KvPartAnime* anime = scene.walk->createPartAnime(part, -1);
        for (int k = 0; k < static_cast<int>(KvAttributeKind::num); ++k)
            for (int f = k % 7; f < kFrames; f += 7)
                anime->addKeyframeNonUndo(static_cast<KvAttributeKind>(k), f, nullptr);
        row = std::make_unique<TKVItem>(QStringLiteral("body"), part);
        row->Attrs = &anime->attrKeyListDic();
        for (const auto& [kind, list] : anime->attrKeyListDic())
            row->AttrsMerged[kind] = list;
    }
};

void BM_RowChips(benchmark::State& state)
{
    KeyedRow scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.row->ChartChips(0, kFrames - 1));
    state.counters["lines"] = static_cast<double>(scene.row->AttrsMerged.size());
}
BENCHMARK(BM_RowChips)->Unit(benchmark::kMillisecond);

void BM_RowChipsFloor(benchmark::State& state)
{
    KeyedRow scene;
    for (auto _ : state) {
        std::vector<size_t> at(scene.row->AttrsMerged.size(), 0);
        std::vector<int> keyed;
        keyed.reserve(kFrames);
        for (int f = 0; f < kFrames; ++f) {
            int count = 0;
            size_t i = 0;
            for (const auto& [kind, list] : scene.row->AttrsMerged) {
                const auto& keys = list->keyframeDic();
                while (at[i] < keys.size() && keys[at[i]].first < f)
                    ++at[i];
                count += at[i] < keys.size() && keys[at[i]].first == f;
                ++i;
            }
            keyed.push_back(count);
        }
        benchmark::DoNotOptimize(keyed.data());
    }
}
BENCHMARK(BM_RowChipsFloor)->Unit(benchmark::kMillisecond);

void BM_FullTreeList(benchmark::State& state)
{
    Scene scene;
    for (int chain = 0; chain < 10; ++chain) {
        KvPart* parent = nullptr;
        for (int depth = 0; depth < 100; ++depth)
            parent = scene.add("p" + std::to_string(chain) + "_" + std::to_string(depth), parent);
    }
    ModelFrameControlKV6 model;
    for (auto _ : state) {
        model.makeFullTreeList();
        benchmark::DoNotOptimize(model.fullItems.data());
    }
    state.counters["items"] = static_cast<double>(model.fullItems.size());
}
BENCHMARK(BM_FullTreeList)->Unit(benchmark::kMicrosecond);

} // namespace
