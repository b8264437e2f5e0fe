#pragma once
// What the edit-path tests share: a fixture pack, an undo object that changes its frame rate,
// and a scope that gives undo objects a quiet context and puts the undo switches back.

#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"
#include "playback/animecontroller.h"

#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

namespace edittest {

class QuietContext : public IKvUndoContext {
public:
    void initWithCurrent() override {}
    void restoreToCurrent() override {}
    void requestRestoreToCurrent() override {}
    void saveFrameControlSelection() override {}
};

// Recording on, a quiet context, no open group, and no buffers or view requests left behind:
// a request naming an object of an earlier test must not reach a later test's pass.
class EditScope {
public:
    EditScope()
        : m_context(&KvUndoObject::setContextFactory, [] { return new QuietContext; }),
          m_recording(KvUndoBuffer::SetUndoEnabled(true))
    {
        KvUndoBuffer::resetGroup();
        KvUndoBufferManager::initManager();
    }
    ~EditScope()
    {
        KvUndoBuffer::resetGroup();
        KvUndoBufferManager::destroyBufferAll();
        KvUndoBuffer::SetUndoEnabled(m_recording);
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    kvtest::HookScopeOf<&KvUndoObject::setContextFactory> m_context;
    bool m_recording;
    KvUndoRequestsAside m_requests;
};

// Sets the pack's frame rate; undo puts the old one back.
class SetFps : public KvUndoObject {
public:
    SetFps(KvAnimePack* pack, int32_t fps, int* deleted = nullptr)
        : m_pack(pack), m_fps(fps), m_deleted(deleted)
    {
        description = "Set fps";
    }
    ~SetFps() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void onPerform() override
    {
        m_old = m_pack->settings.fps;
        m_pack->settings.fps = m_fps;
    }
    void onDeperform() override { m_pack->settings.fps = m_old; }

private:
    KvAnimePack* m_pack;
    int32_t m_fps;
    int32_t m_old = 0;
    int* m_deleted;
};

inline std::string fixturePackPath() { return kvtest::fixture("project/hero.kvae"); }

// The fixture pack, loaded in a project made of the fixture cell maps that its cell keys name.
// The project is current for the scope.
// A pack's text with each animation's remembered frame blanked.
inline std::string withoutRememberedFrames(const std::string& text)
{
    return std::regex_replace(text, std::regex("<lastFrame>[0-9]+</lastFrame>"), "<lastFrame/>");
}

struct LoadedPack {
    // edit, when given, changes the pack's text before the project loads it.
    explicit LoadedPack(const std::function<std::string(std::string)>& edit = {})
        : dir(kvtest::makeTempDir("pack")), path(dir + "/hero.kvae"),
          progress(KvProject::setSaveLoadProgressBarVisibility(false))
    {
        for (const char* name : {"hero.kvce", "ui.kvce", "sheet.png", "hero.kvae"})
            std::filesystem::copy_file(kvtest::fixture(std::string("project/") + name),
                                       dir + "/" + name);
        if (edit)
            kvtest::writeFile(path, edit(kvtest::readFile(path)));
        KvProject::SerializerCache cache;
        cache.cellmapNames = {"hero.kvce", "ui.kvce"};
        cache.animepackNames = {"hero.kvae"};
        {
            KvProject source(dir, "game");
            if (!source.saveToFileIndependently(source.filePath, &cache))
                return;
        }
        project = std::make_unique<KvProject>(dir + "/game.kvpj");
        setCurrentKvProject(project.get());
        if (!project->loadFromFile(dir + "/game.kvpj", KvFileIoOption()) ||
            project->animePacks().count("hero.kvae") != 1)
            return;
        pack = dynamic_cast<KvAnimePack*>(project->animePacks().at("hero.kvae"));
        loaded = pack != nullptr;
    }
    ~LoadedPack()
    {
        setCurrentKvProject(nullptr);
        // Playback may still hold one of the pack's animations; the next test must not meet it.
        if (project)
            if (KvAnimeController* playback = gAnimeController.load())
                playback->change(nullptr);
        project.reset();
        KvProject::setSaveLoadProgressBarVisibility(progress);
    }
    LoadedPack(const LoadedPack&) = delete;
    LoadedPack& operator=(const LoadedPack&) = delete;

    // The pack as a save writes it now, without touching its own file or marks.
    std::string saved()
    {
        const std::string out = dir + "/out/hero.kvae";
        std::filesystem::create_directories(dir + "/out");
        const bool dirty = pack->isDirty();
        const std::string filePath = pack->filePath;
        pack->saveToFile(out, KvFileIoOption(false), false);
        pack->filePath = filePath;
        pack->setDirty_(dirty);
        return kvtest::readFile(out);
    }
    // The same, with each animation's remembered frame left out: moving the time line is no
    // part of an edit and its undo.
    std::string savedKeys() { return withoutRememberedFrames(saved()); }

    std::string dir;
    std::string path;
    bool progress;
    std::unique_ptr<KvProject> project;
    KvAnimePack* pack = nullptr;
    bool loaded = false;
};

// A model with the chain root > a > b > c.
struct PartChain {
    PartChain()
    {
        a->setName("a");
        b->setName("b");
        c->setName("c");
        model.addPart(nullptr, a, KvNodeOffset::cbtm);
        model.addPart(a, b, KvNodeOffset::cbtm);
        model.addPart(b, c, KvNodeOffset::cbtm);
    }
    KvModel model;
    KvPart* a = new KvPart;
    KvPart* b = new KvPart;
    KvPart* c = new KvPart;
};

} // namespace edittest
