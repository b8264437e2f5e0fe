// kv_loadonce PROJECT OUT [SAVE_DIR]: loads the project by the model once, as the first load of
// a fresh process (as the editor's start loads it), and writes the milliseconds it took into
// OUT, then on a line of its own the most memory the process held by its end (VmHWM, KiB);
// exits 1 when the project did not load. With SAVE_DIR it then saves every pack and the project
// file into that folder, as the project's own save writes them (the floor of a whole-process
// export), and exits 1 when a file was not saved.
#include "../projectgen/projectgen.h"

#include "model/anim/animepack.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROJECT OUT [SAVE_DIR]\n", argv[0]);
        return 2;
    }
    KvInstallAnimePackLinks();
    KvProject::setSaveLoadProgressBarVisibility(false);
    const auto from = std::chrono::steady_clock::now();
    KvProject project(argv[1]);
    setCurrentKvProject(&project);
    const bool loaded = project.loadFromFile(argv[1], KvFileIoOption());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    const bool saved = !loaded || argc < 4 || kvbench::saveProjectInto(project, argv[3]);
    setCurrentKvProject(nullptr);
    if (!loaded || !saved)
        return 1;
    long peakKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peakKiB = std::atol(line.c_str() + 6);
    std::ofstream(argv[2]) << ms << "\n" << peakKiB << "\n";
    return 0;
}
