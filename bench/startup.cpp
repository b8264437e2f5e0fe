// The editor program started without a window, as a script would start it. BM_HeadlessStart
// runs an empty task list; BM_TrueStart starts `true` the same way (posix_spawn, the same
// environment, waitpid), the floor any program start stands on. BM_HeadlessOpenAndExport
// opens a small project (two cell maps, one animation pack) and exports it to an older
// version. Every run is one process; the figures are medians of 20 runs in one prepared
// home (the first start, which makes the folders and files, happens before the timing).
#include "editorhome.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

class Home : public KvBenchEditorHome {
public:
    Home() : KvBenchEditorHome("startup", {"PATH", "LANG"})
    {
        const std::string project = root + "/project";
        std::filesystem::create_directories(project);
        for (const char* name : {"game.kvpj", "hero.kvce", "ui.kvce", "hero.kvae", "sheet.png"})
            std::filesystem::copy_file(std::string(KV_FIXTURES_DIR "/shell/") + name, project + "/" + name);
        projectFile = project + "/game.kvpj";
    }

    // Runs a program to its end; its exit status, -1 when it did not start.
    int run(const std::string& program, std::vector<std::string> args) const
    {
        const pid_t pid = spawn(program, std::move(args));
        if (pid < 0)
            return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string projectFile;
};

const std::vector<std::string> kEmptyList{"--nogui", "--command", R"({"version":1,"tasks":[]})"};

Home& home()
{
    static Home h; // removed at exit
    static const bool primed = h.run(KV_EDITOR_EXE, kEmptyList) == 0; // makes the folders and files
    (void)primed;
    return h;
}

void BM_HeadlessStart(benchmark::State& state)
{
    for (auto _ : state)
        if (home().run(KV_EDITOR_EXE, kEmptyList) != 0)
            state.SkipWithError("the editor failed");
}
BENCHMARK(BM_HeadlessStart)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrueStart(benchmark::State& state)
{
    const std::string program = std::filesystem::exists("/usr/bin/true") ? "/usr/bin/true" : "/bin/true";
    for (auto _ : state)
        if (home().run(program, {}) != 0)
            state.SkipWithError("true failed");
}
BENCHMARK(BM_TrueStart)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessOpenAndExport(benchmark::State& state)
{
    const std::string tasks =
        R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" + home().projectFile +
        R"("}},{"command":"export_project_with_version","args":{"destVersion":"v6_0","outputFolder":")" +
        home().root + R"(/exported","openOutputFolder":false}}]})";
    int failed = 0;
    for (auto _ : state)
        failed += home().run(KV_EDITOR_EXE, {"--nogui", "--command", tasks}) != 0;
    // The export's own failures are counted, not fatal: the figure is the road's cost.
    state.counters["failedRuns"] = failed;
}
BENCHMARK(BM_HeadlessOpenAndExport)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
