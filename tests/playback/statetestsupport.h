#pragma once
// What the frame evaluation tests stand on: a pack with a setup animation and "walk", parts
// and keys built in a line each, the cell model that cell keys resolve through, and slots put
// back when a test ends.

#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cellmodel.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluelinks.h"
#include "model/project/project.h"
#include "playback/playbackhost.h"
#include "model/project/project.h"
#include "playback/state/animestate.h"
#include "support/testenv.h"

#include <memory>
#include <string>

namespace statetest {

// Registers a slot for the scope of a test and puts the previous one back.
template <class T>
class SlotScope {
public:
    SlotScope(T* (*set)(T*), T* value) : m_set(set), m_previous(set(value)) {}
    ~SlotScope() { m_set(m_previous); }
    SlotScope(const SlotScope&) = delete;
    SlotScope& operator=(const SlotScope&) = delete;

private:
    T* (*m_set)(T*);
    T* m_previous;
};

// A project that is current for the test's life and owns the files added to it.
struct ProjectScope {
    explicit ProjectScope(const char* dir = "project")
        : project(new KvProject(kvtest::makeTempDir(dir), "p")), previous(getCurrentKvProject())
    {
        setCurrentKvProject(project);
    }
    ~ProjectScope()
    {
        setCurrentKvProject(previous);
        delete project;
    }
    ProjectScope(const ProjectScope&) = delete;
    ProjectScope& operator=(const ProjectScope&) = delete;
    // A new file object of the project, named name, at name + extension.
    template <class T>
    T* add(const std::string& name, const std::string& extension)
    {
        auto* file = new T;
        file->filePath = name + extension;
        file->setName(name);
        project->addResource(file);
        return file;
    }
    KvAnimePack* addPack(const std::string& name) { return add<KvAnimePack>(name, ".kvae"); }

    KvProject* project;
    KvProject* previous;
};

class Scene {
public:
    // pack: a pack the caller keeps (a project's); null makes one of the scene's own.
    explicit Scene(KvAnimePack* pack = nullptr)
        : m_cells(KvSetCellModel(KvGetCellMapModel())), m_ownPack(pack ? nullptr : new KvAnimePack),
          pack(pack ? pack : m_ownPack.get())
    {
        KvInstallAnimePackLinks();
        KvInstallPartValueLinks();
        this->pack->setName("hero");
        setup = this->pack->createAnimeNonUndo("Setup", true, true);
        walk = this->pack->createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = 40;
        walk->settings.endFrame = 39;
    }
    ~Scene()
    {
        state.reset(); // the part states leave the parts first
        m_ownPack.reset();
        KvSetCellModel(m_cells);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    KvPart* root() const { return pack->model()->rootPart(); }
    // A new last child of parent (the root when null).
    KvPart* add(const std::string& name, KvPartType type = KvPartType::normal,
                KvPart* parent = nullptr)
    {
        auto* part = new KvPart;
        part->setName(name);
        part->type = type;
        pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
        return part;
    }
    template <class T>
    KvKeyframe* key(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int time,
                    const T& v)
    {
        KvTAttrValue<T> value(v);
        return animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &value);
    }
    // A HIDE key at 0 that shows the part in "walk".
    void show(KvPart* part) { key(walk, part, KvAttributeKind::HIDE, 0, false); }
    // A part shown in "walk" at (x, y) with the cell (none when null).
    KvPart* shownAt(const std::string& name, KvCell* cell, float x, float y)
    {
        KvPart* p = add(name);
        show(p);
        if (cell)
            key(walk, p, KvAttributeKind::CELL, 0, KvCellAnime(cell));
        key(walk, p, KvAttributeKind::POSX, 0, x);
        key(walk, p, KvAttributeKind::POSY, 0, y);
        return p;
    }

    // A new state of "walk", built now.
    KvAnimeState& play(KvAnimation* animation = nullptr)
    {
        state = std::make_unique<KvAnimeState>();
        state->initialize(animation ? animation : walk);
        return *state;
    }
    // The part's state after evaluating frame.
    KvPartState& at(float frame, const KvPart* part)
    {
        state->currentFrame = frame;
        state->update();
        return *state->partState(part);
    }

private:
    IKvCellModel* m_cells;
    std::unique_ptr<KvAnimePack> m_ownPack;

public:
    KvAnimePack* pack;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
    std::unique_ptr<KvAnimeState> state;
};

// A controller whose clock the test moves through the state it plays.
class ClockHost : public IKvPlaybackHost {
public:
    bool hasAnimeController() const override { return true; }
    const KvAnimeState* playedAnimeState() const override { return played; }
    bool isPlaying() const override { return playing; }
    bool previewExists() const override { return preview; }
    bool previewPainting() const override { return preview; }
    bool previewPlaying() const override { return previewIsPlaying; }

    const KvAnimeState* played = nullptr;
    bool playing = false;
    bool preview = false;
    bool previewIsPlaying = false;
};

} // namespace statetest
