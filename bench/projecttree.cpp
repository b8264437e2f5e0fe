// The project tree's rebuild of a project of 200 animation packs of 20 animations each
// (BM_ProjectTree_Rebuild), beside the floor: a plain QTreeWidget filled with the same texts
// in the same shape (BM_PlainTree_Fill). The panel rebuilds on every change of the project's
// file set, so it should stay within twice the floor.
#include "edit/controllers/controller.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"
#include "views/panels/projectlistwidget.h"

#include "viewsapp.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPacks = 200;
constexpr int kAnimations = 20;

QApplication& application()
{
    static char name[] = "bench_projecttree";
    return KvBenchViewsApplication(name);
}

struct Scene {
    Scene()
    {
        application();
        const auto dir = std::filesystem::temp_directory_path() / "kv-bench-projecttree";
        std::filesystem::create_directories(dir);
        project = std::make_unique<KvProject>(dir.string(), "p");
        for (int p = 0; p < kPacks; ++p) {
            auto* pack = new KvAnimePack;
            pack->filePath = "pack" + std::to_string(p) + ".kvae";
            project->addResource(pack);
            pack->createAnimeNonUndo("Setup", true, true);
            for (int a = 1; a < kAnimations; ++a)
                pack->createAnimeNonUndo("anime_" + std::to_string(a), true, false);
            packs.push_back(pack);
        }
        gController.SetCurrentProject(project.get(), true);
    }
    ~Scene() { gController.SetCurrentProject(nullptr, true); }
    std::unique_ptr<KvProject> project;
    std::vector<KvAnimePack*> packs;
};

void BM_ProjectTree_Rebuild(benchmark::State& state)
{
    Scene scene;
    ProjectListWidget panel;
    for (auto _ : state)
        panel.Rebuild(scene.project.get(), false);
    state.SetItemsProcessed(state.iterations() * kPacks * (kAnimations + 1));
}
BENCHMARK(BM_ProjectTree_Rebuild)->Unit(benchmark::kMillisecond);

// The floor: the same rows in a plain tree widget, made the same way (a fresh tree per fill).
void BM_PlainTree_Fill(benchmark::State& state)
{
    Scene scene;
    QWidget host;
    std::vector<std::pair<QString, std::vector<QString>>> rows;
    for (KvAnimePack* pack : scene.packs) {
        std::vector<QString> names;
        for (const auto& [name, animation] : pack->animes())
            names.push_back(QString::fromStdString(name));
        rows.emplace_back(QString::fromStdString(pack->projRelPath()), std::move(names));
    }
    for (auto _ : state) {
        auto tree = std::make_unique<QTreeWidget>(&host);
        tree->setUpdatesEnabled(false);
        tree->setHeaderHidden(true);
        auto* category = new QTreeWidgetItem(tree.get(), QStringList(QStringLiteral("Animation")));
        for (const auto& [pack, names] : rows) {
            auto* item = new QTreeWidgetItem(category, QStringList(pack));
            for (const QString& name : names)
                new QTreeWidgetItem(item, QStringList(name));
            item->setExpanded(true);
        }
        for (const char* other : {"Cell map", "Sequence", "Texture list"})
            new QTreeWidgetItem(tree.get(), QStringList(QString::fromLatin1(other)));
        category->setExpanded(true);
        tree->setUpdatesEnabled(true);
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetItemsProcessed(state.iterations() * kPacks * (kAnimations + 1));
}
BENCHMARK(BM_PlainTree_Fill)->Unit(benchmark::kMillisecond);

} // namespace
