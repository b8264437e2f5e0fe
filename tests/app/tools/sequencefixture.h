/*
 * Builds a throwaway project on disk, loads it back and registers it with the globals that the
 * editing code reads. The constructor writes the pack files, saves a project file that lists them,
 * then loads that file into a second KvProject, which becomes current and gets its undo buffers.
 * The destructor takes those registrations down before it deletes the project. The constructor
 * returns early when saving or loading fails, so loaded has to be checked before story or the
 * accessors are used.
 */
#pragma once
// A project of three animation packs ("hero", "villain", "extra", each with the fixture
// pack's animations) and the sequence pack "story", made current in the editing state with
// the undo buffers of its files.

#include "edit/controllers/controller.h"
#include "edit/undo/undobuffermanager.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tooltest {

// Three sequences in name order: "a_second" (order 2, index 0), "b_first" (order 1, index
// 1) and "c_none" (no order, index 5, naming an animation that does not exist).
inline const char kStoryPack[] = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<KelvoraSequencePack version="2.00.00" editorVersion="7.0.0">
	<name>story</name>
	<exportPath></exportPath>
	<sequenceList>
		<sequence><name>a_second</name><order>2</order><index>0</index><type>LAST</type>
			<list><value><refAnimePack>hero</refAnimePack><refAnime>run</refAnime><repeatCount>5</repeatCount></value>
				<value><refAnimePack>villain</refAnimePack><refAnime>walk</refAnime><repeatCount>1</repeatCount></value></list></sequence>
		<sequence><name>b_first</name><order>1</order><index>1</index><type>KEEP</type>
			<list><value><refAnimePack>hero</refAnimePack><refAnime>walk</refAnime><repeatCount>2</repeatCount></value></list></sequence>
		<sequence><name>c_none</name><index>5</index><type>TOP</type>
			<list><value><refAnimePack>gone</refAnimePack><refAnime>missing</refAnime><repeatCount>3</repeatCount></value></list></sequence>
	</sequenceList>
</KelvoraSequencePack>
)";

struct SequenceProject {
    // With withPacks false no .kvae file is written or listed, so the sequences in story refer to
    // animation packs the project does not have.
    explicit SequenceProject(bool withPacks = true)
        : dir(kvtest::makeTempDir("seqproject")),
          progress(KvProject::setSaveLoadProgressBarVisibility(false))
    {
        for (const char* name : {"hero.kvce", "ui.kvce", "sheet.png"})
            std::filesystem::copy_file(kvtest::fixture(std::string("project/") + name), dir + "/" + name);
        // The cache supplies the file names to be listed, so source can be saved without a single
        // pack object having been added to it.
        KvProject::SerializerCache cache;
        cache.cellmapNames = {"hero.kvce", "ui.kvce"};
        if (withPacks) {
            const std::string hero = kvtest::readFile(kvtest::fixture("project/hero.kvae"));
            for (const char* name : {"hero", "villain", "extra"}) {
                std::string text = hero;
                const std::string from = "<name>hero</name>";
                // Renames the first match, the pack's own name, and leaves the animations alike in
                // all three packs. If the fixture text lacked the tag, find would return npos and
                // replace would throw std::out_of_range.
                text.replace(text.find(from), from.size(), std::string("<name>") + name + "</name>");
                kvtest::writeFile(dir + "/" + name + ".kvae", text);
                cache.animepackNames.push_back(std::string(name) + ".kvae");
            }
        }
        kvtest::writeFile(dir + "/story.kvqe", kStoryPack);
        cache.sequencepackNames = {"story.kvqe"};
        {
            // The inner scope ends the writing project before the reading one is built, so what
            // gets loaded comes from the files.
            KvProject source(dir, "game");
            if (!source.saveToFileIndependently(source.filePath, &cache))
                return;
        }
        project = std::make_unique<KvProject>(dir + "/game.kvpj");
        setCurrentKvProject(project.get());
        if (!project->loadFromFile(dir + "/game.kvpj", KvFileIoOption()))
            return;
        gController.SetCurrentProject(project.get(), true);
        // A manager that already exists is reused and outlives this object; the destructor
        // destroys just the one created here.
        ownsManager = !KvUndoBufferManager::exists();
        if (ownsManager)
            KvUndoBufferManager::initManager();
        KvUndoBufferManager::createFromProject(project.get());
        const auto it = project->sequencePacks().find("story.kvqe");
        story = it == project->sequencePacks().end() ? nullptr : it->second;
        // The sole place where loaded can become true: story must hold its three sequences and the
        // project three animation packs, or none without withPacks.
        loaded = story && story->sequences().size() == 3 &&
                 project->animePacks().size() == (withPacks ? 3u : 0u);
    }
    // Also runs after an early return in the constructor, when project may still be null and no
    // undo buffer was made.
    ~SequenceProject()
    {
        // The project goes without telling the views, so they let go of its animation first.
        gController.SetCurrentAnimation(nullptr);
        gController.SetCurrentProject(nullptr, true);
        setCurrentKvProject(nullptr);
        if (KvAnimeController* playback = gAnimeController.load())
            playback->change(nullptr);
        // The list holds raw pointers obtained from the project, so the buffers are destroyed
        // while the project still exists.
        if (project) {
            std::vector<KvFileObject*> files;
            project->getResources(files, true);
            for (KvFileObject* file : files)
                KvUndoBufferManager::destroyBuffer(file);
        }
        project.reset();
        if (ownsManager)
            KvUndoBufferManager::destroyManager();
        KvProject::setSaveLoadProgressBarVisibility(progress);
    }
    SequenceProject(const SequenceProject&) = delete;
    SequenceProject& operator=(const SequenceProject&) = delete;

    // Takes the file name with its extension, such as "hero.kvae". Gives null for an unknown path
    // or a pack of another type, but project itself must be set.
    KvAnimePack* pack(const char* path) const
    {
        const auto it = project->animePacks().find(path);
        return it == project->animePacks().end() ? nullptr : dynamic_cast<KvAnimePack*>(it->second);
    }
    KvAnimation* animation(const char* path, const char* name) const
    {
        KvAnimePack* p = pack(path);
        return p ? p->anime(name) : nullptr;
    }
    // Needs loaded to be true, because story is null until the pack has been found.
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(story); }

    std::string dir;
    // The progress bar setting returned by the constructor's call, handed back by the destructor.
    bool progress;
    std::unique_ptr<KvProject> project;
    KvSequencePack* story = nullptr;
    bool loaded = false;
    bool ownsManager = false;
};

} // namespace tooltest
