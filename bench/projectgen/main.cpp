// kv_projectgen DIR [PACKS PARTS ANIMATIONS FRAMES STEP]: writes a generated project into DIR
// (by default 10 packs x 300 parts x 20 animations x 600 frames, a key every 30 frames on
// three attributes) and prints the project file's path.
#include "projectgen.h"

#include "model/anim/animepack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [PACKS PARTS ANIMATIONS FRAMES STEP]\n", argv[0]);
        return 2;
    }
    kvbench::ProjectShape shape;
    int* fields[] = {&shape.packs, &shape.parts, &shape.animations, &shape.frames, &shape.step};
    for (int i = 2; i < argc && i - 2 < 5; ++i)
        *fields[i - 2] = std::max(1, std::atoi(argv[i]));
    KvInstallAnimePackLinks();
    // The project takes an absolute folder.
    const std::string dir = std::filesystem::absolute(argv[1]).lexically_normal().string();
    const std::string path = kvbench::writeProject(dir, shape);
    if (path.empty()) {
        std::fprintf(stderr, "could not write the project into %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n%lld keys\n", path.c_str(), static_cast<long long>(shape.keys()));
    return 0;
}
