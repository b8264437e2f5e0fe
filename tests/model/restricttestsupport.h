#pragma once
// Helpers of the restriction and consistency tests: a project that answers the checks from
// its own settings and packs, packs with models of named parts, the part layer's links held
// for the test, and player capability files installed for one test.

#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/object/fileobject.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/consistency.h"
#include "model/project/restrictions.h"
#include "model/settings/playercapabilities.h"
#include "model/settings/projectsettings.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace restricttest {

// Stand-ins for objects of classes this layer does not see, never dereferenced.
template <class T>
T* fake(int n)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(0x2000 + 16 * n));
}

// One animation pack: its file object, its model and the animations it holds.
struct Pack {
    explicit Pack(int n, const std::string& name) : pack(fake<KvAnimePack>(n))
    {
        file.setName(name);
        model.setOwner(pack);
    }
    KvPart* add(const std::string& name, KvPartType type = KvPartType::normal,
                KvPart* parent = nullptr)
    {
        auto* part = new KvPart;
        part->setName(name);
        part->type = type;
        model.addPart(parent, part, KvNodeOffset::cbtm);
        return part;
    }

    KvAnimePack* pack;
    KvFileObject file;
    KvModel model;
    std::vector<KvAnimation*> animations;
};

class Project : public KvProjectRestrictions, public KvProjectConsistency {
public:
    KvProjectSettings& settings() override { return projectSettings; }
    const KvProjectSettings& settings() const override { return projectSettings; }
    std::vector<AnimePack> animePacksForChecks_() const override
    {
        std::vector<AnimePack> out;
        for (const auto& [path, pack] : packs)
            out.push_back({pack->pack, &pack->file, &pack->model, pack->animations});
        return out;
    }

    // Keyed by path, as the project keeps them.
    Pack& addPack(const std::string& path, const std::string& name)
    {
        auto& slot = packs[path];
        slot = std::make_unique<Pack>(static_cast<int>(packs.size()), name);
        return *slot;
    }

    KvProjectSettings projectSettings;
    std::map<std::string, std::unique_ptr<Pack>> packs;
};

// Empties the part layer's links for the test and puts them back afterwards.
class LinksScope {
public:
    LinksScope() : m_saved(KvSetAnimeLinks({})) {}
    ~LinksScope() { KvSetAnimeLinks(std::move(m_saved)); }
    LinksScope(const LinksScope&) = delete;
    LinksScope& operator=(const LinksScope&) = delete;

private:
    KvAnimeLinks m_saved;
};

// Installs player capability files in a fresh installation folder and loads them; leaves
// an empty list behind.
class PlayersScope {
public:
    PlayersScope()
        : m_previous(ApplicationPath), m_install(kvtest::makeTempDir("install"))
    {
        KvSetInstalledFilePath(QString::fromStdString(m_install + "/Kelvora7"));
    }
    ~PlayersScope()
    {
        KvSetInstalledFilePath(QString::fromStdString(kvtest::makeTempDir("none") + "/x"));
        KvPlayerCapabilities::loadFromFile();
        KvSetInstalledFilePath(m_previous);
    }
    PlayersScope(const PlayersScope&) = delete;
    PlayersScope& operator=(const PlayersScope&) = delete;

    // records: the player elements of one file.
    void load(const std::string& records)
    {
        const std::string folder = m_install + "/player_settings/";
        ASSERT_TRUE(KvPath::createDirectory(folder));
        std::ofstream(folder + "players.kv-playersettings", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>" << records << "</list>\n";
        ASSERT_TRUE(KvPlayerCapabilities::loadFromFile());
    }

private:
    QString m_previous;
    std::string m_install;
};

// Gives the texts of "context:id" keys while it exists; no text for any other key.
class TextsScope {
public:
    explicit TextsScope(std::map<std::string, std::string> texts)
    {
        m_previous = qtliblayer::qtlStringResource::setLookup(
            [texts = std::move(texts)](const std::string& context, const std::string& id) {
                const auto it = texts.find(context + ":" + id);
                return it == texts.end() ? QString() : QString::fromStdString(it->second);
            });
    }
    ~TextsScope() { qtliblayer::qtlStringResource::setLookup(std::move(m_previous)); }
    TextsScope(const TextsScope&) = delete;
    TextsScope& operator=(const TextsScope&) = delete;

private:
    qtliblayer::qtlStringResource::Lookup m_previous;
};

// One available player record of that id with body as its elements.
inline std::string player(const std::string& id, const std::string& body)
{
    return "<player><available>1</available><id>" + id + "</id>" + body + "</player>";
}

// The values of a table up to its end marker.
template <class T, size_t N>
std::vector<int> values(const std::array<T, N>& table)
{
    std::vector<int> out;
    for (const T value : table) {
        if (static_cast<int>(value) == -1)
            break;
        out.push_back(static_cast<int>(value));
    }
    return out;
}

inline std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int v = first; v <= last; ++v)
        out.push_back(v);
    return out;
}

} // namespace restricttest
