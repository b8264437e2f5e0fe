// The part tree's hierarchy rebuild of a model of 1,000 parts (BM_PartTree_Rebuild), beside
// the floor: a plain simple tree filled with the same names in the same shape
// (BM_PlainSimpleTree_Fill). The panel rebuilds after every change of the part tree, so it
// should stay within twice the floor.
#include "edit/controllers/controller.h"
#include "gui/widgets/simpletreewidget.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/panels/parttreewidget.h"

#include "viewsapp.h"

#include <QApplication>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParts = 1000;

QApplication& application()
{
    static char name[] = "bench_parttree";
    return KvBenchViewsApplication(name);
}

// A model of 1,000 parts: ten under the root, each the first of a chain of branches of ten.
struct Scene {
    Scene()
    {
        application();
        const auto dir = std::filesystem::temp_directory_path() / "kv-bench-parttree";
        std::filesystem::create_directories(dir);
        project = std::make_unique<KvProject>(dir.string(), "p");
        pack = new KvAnimePack;
        pack->filePath = "pack.kvae";
        project->addResource(pack);
        KvAnimation* animation = pack->createAnimeNonUndo("anime", true, false);
        KvModel* model = pack->model();
        std::vector<KvPart*> parts{model->rootPart()};
        for (int i = 1; i < kParts; ++i) {
            auto* part = new KvPart;
            part->setName("part_" + std::to_string(i));
            // Parents spread over the earlier parts: depth grows slowly, every level branches.
            model->addPart(parts[(i - 1) / 10], part, KvNodeOffset::cbtm);
            parts.push_back(part);
        }
        gController.SetCurrentProject(project.get(), true);
        project->setCurrentAnimation(animation);
    }
    ~Scene() { gController.SetCurrentProject(nullptr, true); }
    std::unique_ptr<KvProject> project;
    KvAnimePack* pack = nullptr;
};

void BM_PartTree_Rebuild(benchmark::State& state)
{
    Scene scene;
    PartTreeWidget panel;
    for (auto _ : state)
        panel.refresh();
    int rows = 0;
    for (QTreeWidgetItemIterator it(panel.treeWidget()); *it; ++it)
        ++rows;
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * kParts);
}
BENCHMARK(BM_PartTree_Rebuild)->Unit(benchmark::kMillisecond);

class PlainRow : public KvSimpleTreeWidget::Item {
public:
    QString getMimeType() override { return QStringLiteral("application/x-bench"); }
    QByteArray getMimeData() override { return {}; }
};

void addPlain(KvSimpleTreeWidget::Item* row, KvPart* part)
{
    for (KvNode* node = part->firstChild(); node; node = node->nextSibling()) {
        auto* child = new PlainRow;
        child->getText()->setText(QString::fromStdString(static_cast<KvPart*>(node)->name()));
        row->addChild(child);
        addPlain(child, static_cast<KvPart*>(node));
    }
}

// The floor: the same names in the same shape in the same kind of tree, cleared and filled
// again each time, expanded as the panel leaves them.
void BM_PlainSimpleTree_Fill(benchmark::State& state)
{
    Scene scene;
    KvSimpleTreeWidget tree;
    KvPart* root = scene.pack->model()->rootPart();
    for (auto _ : state) {
        tree.clear();
        auto* top = new PlainRow;
        top->getText()->setText(QString::fromStdString(root->name()));
        tree.addTopLevelItem(top);
        addPlain(top, root);
        tree.expandAll();
        tree.adjustItemWidthHint(true);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}
BENCHMARK(BM_PlainSimpleTree_Fill)->Unit(benchmark::kMillisecond);

} // namespace
