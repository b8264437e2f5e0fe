// The instance list's refill from 200 cached pictures, with the visible rows painted
// (BM_InstanceList_Rebuild), beside the floor: the same 200 pictures and labels put into a
// plain QListWidget as icons and painted the same way (BM_PlainListWidget_Fill). The list
// refills after every change of the current animation, so it should stay within twice the
// floor.
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"
#include "views/panels/instancelistwidget.h"

#include "viewsapp.h"

#include <QApplication>
#include <QListWidget>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kAnimations = 200;

QApplication& application()
{
    static char name[] = "bench_instancelist";
    return KvBenchViewsApplication(name);
}

// A pack of 200 animations, each with its picture already made.
struct Scene {
    Scene()
    {
        application();
        const auto dir = std::filesystem::temp_directory_path() / "kv-bench-instancelist";
        std::filesystem::create_directories(dir);
        project = std::make_unique<KvProject>(dir.string(), "p");
        pack = new KvAnimePack;
        pack->filePath = "hero.kvae";
        project->addResource(pack);
        for (int i = 0; i < kAnimations; ++i) {
            KvAnimation* animation = pack->createAnimeNonUndo("anime_" + std::to_string(i), true, false);
            QImage image(256, 192, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i % 360, 200, 220));
            images.push_back(std::make_unique<QImage>(image));
            pairs.emplace_back(animation, images.back().get());
        }
        gController.SetCurrentProject(project.get(), true);
    }
    ~Scene() { gController.SetCurrentProject(nullptr, true); }
    std::unique_ptr<KvProject> project;
    KvAnimePack* pack = nullptr;
    std::vector<std::unique_ptr<QImage>> images;
    std::vector<std::pair<KvAnimation*, QImage*>> pairs;
};

// The pictures as a finished run of the renderer hands them over.
class CachedSource : public IKvThumbnailSource {
public:
    explicit CachedSource(const Scene& scene) : m_scene(scene) {}
    void request(int) override {}
    bool finished() override { return true; }
    std::vector<std::pair<KvAnimation*, QImage*>> thumbnails() override { return m_scene.pairs; }

private:
    const Scene& m_scene;
};

void BM_InstanceList_Rebuild(benchmark::State& state)
{
    Scene scene;
    const auto previous =
        instancelistWidget::setSourceFactory([&] { return std::make_unique<CachedSource>(scene); });
    {
        instancelistWidget panel;
        panel.resize(320, 560);
        panel.show();
        panel.Rebuild_AnimeList();
        for (auto _ : state) {
            panel.Rebuild(nullptr);
            // Laid out and painted as a shown list is.
            QApplication::processEvents();
            benchmark::DoNotOptimize(panel.listBox()->viewport()->grab());
        }
        state.counters["rows"] = panel.listBox()->count();
    }
    instancelistWidget::setSourceFactory(previous);
    state.SetItemsProcessed(state.iterations() * kAnimations);
}
BENCHMARK(BM_InstanceList_Rebuild)->Unit(benchmark::kMillisecond);

// The floor: the same pictures and "pack:animation" texts as icon rows of a plain list of
// the same size and row height, cleared and filled again each time.
void BM_PlainListWidget_Fill(benchmark::State& state)
{
    Scene scene;
    QListWidget list;
    list.resize(312, 540);
    list.setIconSize(QSize(128, 96));
    list.show();
    for (auto _ : state) {
        list.clear();
        for (const auto& [animation, image] : scene.pairs) {
            auto* row = new QListWidgetItem(QIcon(QPixmap::fromImage(*image)),
                                            QStringLiteral("hero:") + QString::fromStdString(animation->name()));
            row->setSizeHint(QSize(0, 96));
            list.addItem(row);
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.viewport()->grab());
    }
    state.SetItemsProcessed(state.iterations() * kAnimations);
}
BENCHMARK(BM_PlainListWidget_Fill)->Unit(benchmark::kMillisecond);

} // namespace
