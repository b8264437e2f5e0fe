/*
 * Builds a throwaway project on disk, loads it back and installs it as the current one, so that
 * batch tools can change it freely. The constructor copies the files into a temporary folder,
 * saves a project that names them, then loads that project and looks up its two packs. It returns
 * early when saving or loading fails, so a test must check loaded before it uses the packs. The
 * destructor detaches the project from the global state before freeing it.
 */
#pragma once
// A project of two packs that both hold the animations of the fixture pack, and two cell maps
// named "hero" in different folders, made current in the editing state.

#include "edit/controllers/controller.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tooltest {

struct TwoPacks {
    // The setter returns the earlier visibility, which the destructor puts back.
    TwoPacks() : dir(kvtest::makeTempDir("twopacks")), progress(KvProject::setSaveLoadProgressBarVisibility(false))
    {
        std::filesystem::create_directories(dir + "/sub");
        for (const char* name : {"hero.kvce", "ui.kvce", "sheet.png", "hero.kvae"})
            std::filesystem::copy_file(kvtest::fixture(std::string("project/") + name), dir + "/" + name);
        // The ui map is not copied a second time, which makes three cell maps in all.
        for (const char* name : {"hero.kvce", "sheet.png", "hero.kvae"})
            std::filesystem::copy_file(kvtest::fixture(std::string("project/") + name),
                                       dir + "/sub/" + name);
        KvProject::SerializerCache cache;
        cache.cellmapNames = {"hero.kvce", "sub/hero.kvce", "ui.kvce"};
        cache.animepackNames = {"hero.kvae", "sub/hero.kvae"};
        {
            // The writing project lives in its own block and is gone before the file is loaded
            // again.
            KvProject source(dir, "game");
            if (!source.saveToFileIndependently(source.filePath, &cache))
                return;
        }
        project = std::make_unique<KvProject>(dir + "/game.kvpj");
        setCurrentKvProject(project.get());
        if (!project->loadFromFile(dir + "/game.kvpj", KvFileIoOption()))
            return;
        gController.SetCurrentProject(project.get(), true);
        first = pack("hero.kvae");
        second = pack("sub/hero.kvae");
        loaded = first && second && project->cellMaps().size() == 3;
    }
    ~TwoPacks()
    {
        // The controller, the current-project pointer and the playback let go of the project
        // first; freed earlier, they would be left pointing at it.
        gController.SetCurrentProject(nullptr, true);
        setCurrentKvProject(nullptr);
        if (project)
            if (KvAnimeController* playback = gAnimeController.load())
                playback->change(nullptr);
        project.reset();
        KvProject::setSaveLoadProgressBarVisibility(progress);
    }
    TwoPacks(const TwoPacks&) = delete;
    TwoPacks& operator=(const TwoPacks&) = delete;

    // Packs are keyed by path, so "hero.kvae" and "sub/hero.kvae" stay distinct. An unknown path
    // or a pack of another type gives null.
    KvAnimePack* pack(const char* path) const
    {
        const auto it = project->animePacks().find(path);
        return it == project->animePacks().end() ? nullptr : dynamic_cast<KvAnimePack*>(it->second);
    }
    KvCellMap* cellMap(const char* path) const
    {
        const auto it = project->cellMaps().find(path);
        return it == project->cellMaps().end() ? nullptr : it->second;
    }

    std::string dir;
    bool progress;
    std::unique_ptr<KvProject> project;
    // Valid as long as project lives; null until loading has succeeded.
    KvAnimePack* first = nullptr;
    KvAnimePack* second = nullptr;
    bool loaded = false;
};

} // namespace tooltest
