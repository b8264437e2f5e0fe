// A snippet adding 1 to POSX on each of 10,000 selected keys (1,000 parts at 10 frames each)
// beside the C++ loop that calls ChangeAttributeEx for the same keys, both as one undo group
// on the same pack, in the same run, the selection read through the time line's own read. One
// iteration runs each once (undone and cleared afterwards, untimed), and the loop once more
// with one cell selected; the time reported is the snippet's, "loop_ms" is the loop's with
// every key selected and "x_loop" the snippet's time over it; "one_cell_loop_ms" is the loop
// with one cell selected and "x_one_cell" the snippet's time over that (bound: 2). The
// snippet's cost includes making the 10,000 keyframe objects of the selection, queueing each
// edit in the script and the editor's ChangeAttributeEx for each, the queue taken a thousand
// edits at a time.
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/preview/snippetmanager.h"
#include "edit/undo/undobuffermanager.h"
#include "model/undo/undobuffer.h"

#include "benchdir.h"
#include "editorscene.h"
#include "timelineport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <vector>

namespace {

constexpr int kParts = 1000;
constexpr int kFrames = 10;

const char* const kSnippet =
    "export function init(s) { s.product = 'Add'; s.auther = 'A'; s.version = '1';\n"
    "  s.description = 'D'; s.group = 'G'; }\n"
    "export function main(s) {\n"
    "  const f = s.functions;\n"
    "  const n = f.select_keyframe_count();\n"
    "  for (let i = 0; i < n; ++i) f.select_keyframe_at(i).add_or_create('posx', 1);\n"
    "}\n";

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_SnippetAddOrCreateBesideLoop(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench_snippetrun";
    char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    KvBenchEditorScene scene("kv-bench-snippet", kParts);
    kvbench::TimelinePort port(scene.parts);
    KvEditorViewPort* previous = KvSetEditorViewPort(&port);
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(scene.pack.get());

    const std::string folder = kvbench::ownFolder("snippetrun");
    std::ofstream(folder + "/add.mjs") << kSnippet;
    KvSnippetManager* manager = KvSnippetManager::getInstance();
    manager->term();
    manager->addDetectPath(QString::fromStdString(folder), false);
    manager->detect();
    manager->prepare();
    manager->reset();
    std::vector<KvSnippetManager::SnippetInfo> infos;
    manager->getSnippetInfo(infos);
    for (const auto& info : infos)
        manager->setAccept(info.getPath(), info.getSig(), true);
    manager->load();
    std::vector<KvSnippetManager::Snippet> snippets;
    if (manager->getSnippet(snippets) != 1 || snippets[0].getStatus() != KvSnippet::Ok) {
        state.SkipWithError("the snippet did not load");
        KvSetEditorViewPort(previous);
        return;
    }
    const uint32_t id = snippets[0].getId();

    double loopMs = 0, snippetMs = 0, oneCellMs = 0;
    for (auto _ : state) {
        port.select(kFrames, 1);
        auto start = std::chrono::steady_clock::now();
        KvBenchAddPosXAtEachCell(scene.parts, kFrames);
        const double oneCell = msSince(start);
        buffer->undo();
        buffer->clear();

        port.select(kFrames, kParts * kFrames);
        start = std::chrono::steady_clock::now();
        KvBenchAddPosXAtEachCell(scene.parts, kFrames);
        const double loop = msSince(start);
        buffer->undo();
        buffer->clear();

        start = std::chrono::steady_clock::now();
        manager->execute(id, nullptr);
        const double snippet = msSince(start);
        buffer->undo();
        buffer->clear();

        loopMs += loop;
        snippetMs += snippet;
        oneCellMs += oneCell;
        state.SetIterationTime(snippet / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["loop_ms"] = loopMs / n;
    state.counters["snippet_ms"] = snippetMs / n;
    state.counters["x_loop"] = loopMs > 0 ? snippetMs / loopMs : 0;
    state.counters["one_cell_loop_ms"] = oneCellMs / n;
    state.counters["x_one_cell"] = oneCellMs > 0 ? snippetMs / oneCellMs : 0;
    state.counters["keys"] = kParts * kFrames;
    manager->term();
    KvUndoBufferManager::destroyBufferAll();
    KvSetEditorViewPort(previous);
}

} // namespace

BENCHMARK(BM_SnippetAddOrCreateBesideLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
