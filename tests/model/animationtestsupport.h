#pragma once
// Stand-ins of the animation tests for what lies around the animation data: the animation
// pack (its file object, its setup search and renames, the pack being read) and the current
// project, each registered for its own life; real cells in a cell map. Also small builders of
// keys, models and scenes.

#include "attrvaluefakes.h"
#include "model/anim/animation.h"
#include "model/anim/animhooks.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/cell/cellmodel.h"
#include "model/object/fileobject.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/currentproject.h"
#include "model/settings/projectsettings.h"
#include "model/part/texpacksettings.h"
#include "model/undo/undobuffer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace animtest {

// The pack: a file object holding animations by name; the pack being read while serializing.
class Pack final : public KvFileObject, public IKvAnimePackAccess {
public:
    Pack() : m_access(KvSetAnimePackAccess(this)), m_links(KvGetAnimeLinks())
    {
        KvAnimeLinks links = KvGetAnimeLinks();
        links.packFile = [](KvAnimePack* pack) -> KvFileObject* { return fromPack(pack); };
        links.serializingAnimePack = [this] { return serializing ? asPack() : nullptr; };
        KvSetAnimeLinks(std::move(links));
        filePath = "anime/hero.kvae";
    }
    ~Pack() override
    {
        animes.clear();
        KvSetAnimePackAccess(m_access);
        KvSetAnimeLinks(std::move(m_links));
    }
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    KvAnimePack* asPack() { return reinterpret_cast<KvAnimePack*>(this); }
    static Pack* fromPack(KvAnimePack* pack) { return reinterpret_cast<Pack*>(pack); }
    std::string projRelPath() const override { return "rel/" + filePath; }

    // A new animation of the pack and its model, owned by the pack.
    KvAnimation* add(const std::string& name, bool setup = false)
    {
        auto animation = std::make_unique<KvAnimation>();
        animation->setName(name);
        animation->isSetup = setup;
        if (setup) {
            animation->settings.frameCount = 1;
            animation->settings.startFrame = 0;
            animation->settings.endFrame = 0;
        }
        animation->setPack(asPack());
        animation->setAnimeModel(&model);
        KvAnimation* raw = animation.get();
        animes[name] = std::move(animation);
        return raw;
    }

    KvAnimation* setupAnimation(const KvAnimePack* pack) const override
    {
        for (const auto& [name, animation] : reinterpret_cast<const Pack*>(pack)->animes)
            if (animation->isSetup)
                return animation.get();
        return nullptr;
    }
    bool changeAnimeName(KvAnimePack*, KvAnimation* animation, const std::string& name,
                         std::string* suggestion) override
    {
        if (animes.count(name)) {
            if (suggestion)
                *suggestion = name + "_1";
            return false;
        }
        for (auto it = animes.begin(); it != animes.end(); ++it) {
            if (it->second.get() == animation) {
                auto owned = std::move(it->second);
                animes.erase(it);
                owned->setName(name);
                animes[name] = std::move(owned);
                return true;
            }
        }
        return false;
    }

    bool serializing = false;
    // Declared before the animations: they go first.
    KvModel model;
    std::map<std::string, std::unique_ptr<KvAnimation>> animes;

private:
    IKvAnimePackAccess* m_access;
    KvAnimeLinks m_links;
};

// The current project with its default interpolation type and animation settings; as a
// project of resources it holds nothing.
class Project final : public KvProjectAccess, public IKvAnimeProject {
public:
    Project() : m_previous(KvSetCurrentProjectAccess(this)) {}
    ~Project() override { KvSetCurrentProjectAccess(m_previous); }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    KvInterpolationType defaultInterpolationType() const override { return interpolation; }
    KvAnimationSettings defaultAnimationSettings() const override { return animationSettings; }
    std::string directory() const override { return folder; }
    KvFileObject* projectObject() const override { return nullptr; }
    IKvAnimeProject* animeProject() override { return this; }

    std::string getAbsDir(KvBaseDirType) const override { return folder; }
    std::string makeRelPath(const std::string& path, KvBaseDirType) const override
    {
        return path;
    }
    std::string makeRelPath(const std::string& path, const std::string&) const override
    {
        return path;
    }
    void setCurrentToBaseDir(KvBaseDirType) override {}
    KvFileObject* getResource(const std::string&) const override { return nullptr; }
    bool addResource(KvFileObject*) override { return false; }
    void removeResource(KvFileObject* resource, bool deleteIt, bool) override
    {
        if (deleteIt)
            delete resource;
    }
    std::vector<KvFileObject*> effectFiles() const override { return {}; }
    const KvProjectSettings& settings() const override { return m_settings; }
    const KvTexPackSettings& texPackSettings() const override { return m_packSettings; }

    KvInterpolationType interpolation = KvInterpolationType::linear;
    KvAnimationSettings animationSettings;
    std::string folder = "/project";

private:
    KvProjectAccess* m_previous;
    KvProjectSettings m_settings;
    KvTexPackSettings m_packSettings;
};

// Cells of one cell map, with the cell map layer answering the values' questions about them.
class Cells {
public:
    Cells() : m_previous(KvSetCellModel(KvGetCellMapModel())) { map.filePath = "maps/a.kvce"; }
    ~Cells() { KvSetCellModel(m_previous); }
    Cells(const Cells&) = delete;
    Cells& operator=(const Cells&) = delete;

    KvCell* add(const std::string& name)
    {
        auto* cell = new KvCell;
        cell->setName(name);
        map.addCell(cell);
        return cell;
    }
    // The cell is deleted: references to it stop resolving.
    void remove(KvCell* cell)
    {
        map.removeCell(cell);
        delete cell;
    }
    // How many keys of the part animation show the cell, as the cell counts them.
    static int count(const KvCell* cell, KvPartAnime* partAnime)
    {
        const auto& counts = cell->animeReferenceCounts();
        const auto it = counts.find(partAnime);
        return it == counts.end() ? 0 : it->second;
    }

    KvCellMap map;

private:
    IKvCellModel* m_previous;
};

inline KvPart* addPart(KvModel& model, const std::string& name,
                       KvPartType type = KvPartType::normal)
{
    auto* part = new KvPart;
    part->setName(name);
    part->type = type;
    model.addPart(nullptr, part, KvNodeOffset::cbtm);
    return part;
}

// A pack with the part "arm", its setup animation "Setup" and the animation "walk", each with
// a part animation of the arm.
struct Scene {
    explicit Scene(int frameCount = 100)
    {
        arm = addPart(pack.model, "arm");
        setup = pack.add("Setup", true);
        walk = pack.add("walk");
        walk->settings.frameCount = frameCount;
        resting = setup->createPartAnime(arm, -1);
        keys = walk->createPartAnime(arm, -1);
    }
    Pack pack;
    KvPart* arm = nullptr;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
    KvPartAnime* resting = nullptr;
    KvPartAnime* keys = nullptr;
};

// A key of a float, int or bool kind.
template <class T>
KvKeyframe* key(int time, T value, KvInterpolationType type = KvInterpolationType::none)
{
    auto* k = new KvKeyframe(time, new KvTAttrValue<T>(value));
    k->ipType = type;
    return k;
}

inline KvKeyframe* cellKey(int time, KvCell* cell)
{
    return new KvKeyframe(time, new KvTAttrValue<KvCellAnime>(KvCellAnime(cell)));
}

template <class T>
T& valueOf(KvKeyframe* key)
{
    return static_cast<KvTAttrValue<T>*>(key->value)->value;
}

// The frames of a list's keys.
inline std::vector<int> frames(const KvAttrKeyList& list)
{
    std::vector<int> out;
    for (const auto& [frame, key] : list.keyframeDic())
        out.push_back(frame);
    return out;
}

} // namespace animtest
