// Headless export of a generated project to the v6_0 format beside the project's own load and
// save of the same files, in the same run: BM_LoadAndSave loads the project and writes the
// project file and every pack into a folder of its own (the floor); BM_ExportV6_0 loads it
// and exports it. The project is 10 packs x 60 parts x 10 animations x 300 frames, a key every
// 30 frames on three attributes, written once under this benchmark's own folder. Each reports
// the peak memory its run adds (peak_MiB).
#include "projectgen/projectgen.h"

#include "edit/legacy/oldversionexport.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/message.h"
#include "model/modelinstall.h"
#include "model/options/oldversionexportersettings.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

#include "benchdir.h"
#include "benchmemory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

const kvbench::ProjectShape& shape()
{
    static const kvbench::ProjectShape s{10, 60, 10, 300, 30};
    return s;
}

const std::string& projectPath()
{
    static const std::string path = [] {
        KvInstallModelLinks();
        qtliblayer::KvLoadTextTranslations(1);
        KvInitMessage();
        KvProject::setSaveLoadProgressBarVisibility(false);
        const std::string dir = kvbench::ownFolder("legacyexport") + "/" + shape().folderName();
        std::filesystem::remove_all(dir);
        return kvbench::writeProject(dir, shape());
    }();
    return path;
}

std::unique_ptr<KvProject> open(const std::string& path)
{
    auto project = std::make_unique<KvProject>(path);
    setCurrentKvProject(project.get());
    if (!project->loadFromFile(path, KvFileIoOption())) {
        setCurrentKvProject(nullptr);
        return nullptr;
    }
    return project;
}

void BM_LoadAndSave(benchmark::State& state)
{
    const std::string& path = projectPath();
    const std::string out = kvbench::ownFolder("legacyexport") + "/saved";
    const long before = kvbench::resetPeak();
    for (auto _ : state) {
        std::unique_ptr<KvProject> project = open(path);
        if (!project) {
            state.SkipWithError("the project did not load");
            return;
        }
        bool saved = true;
        for (const auto& [name, resource] : project->getResources()) {
            const std::string target = out + "/" + KvPath::getFilename(resource->filePath);
            KvPath::createDirectoryForFile(target);
            saved = resource->saveToFile(target, KvFileIoOption(), false) && saved;
        }
        KvProject::SerializerCache cache;
        project->makeSerializerCache(cache);
        saved = project->saveToFileIndependently(out + "/game.kvpj", &cache) && saved;
        setCurrentKvProject(nullptr);
        if (!saved) {
            state.SkipWithError("the project was not saved");
            return;
        }
    }
    state.counters["peak_MiB"] = double(kvbench::statusKiB("VmHWM") - before) / 1024;
}

void BM_ExportV6_0(benchmark::State& state)
{
    const std::string& path = projectPath();
    const std::string out = kvbench::ownFolder("legacyexport") + "/exported";
    const long before = kvbench::resetPeak();
    for (auto _ : state) {
        std::unique_ptr<KvProject> project = open(path);
        if (!project) {
            state.SkipWithError("the project did not load");
            return;
        }
        KvOldVersionExporterSettings settings;
        settings.destVersion = KvEditorVersionId::v6_0;
        settings.outputFolder = out;
        settings.openOutputFolder = false;
        KvExportProjectToOldVersion(project.get(), &settings);
        setCurrentKvProject(nullptr);
        KvSetEditorVersionToSave(KvEditorVersionId::v7_5_0);
        if (settings.warningCount != 0) {
            state.SkipWithError("the export warned");
            return;
        }
    }
    state.counters["peak_MiB"] = double(kvbench::statusKiB("VmHWM") - before) / 1024;
}

} // namespace

BENCHMARK(BM_LoadAndSave)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportV6_0)->Unit(benchmark::kMillisecond)->Iterations(1);
