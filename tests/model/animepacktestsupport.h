#pragma once
// What the animation pack tests stand on: a current project whose resource list owns its cell
// maps (and, as the real project does, becomes their parent), cells answering the cell keys,
// the pack's links installed afresh, and small builders of parts, cells and keys.

#include "foundation/qtsupport/translations.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/cell/cellmodel.h"
#include "model/object/fileobject.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include "cellprojectfixture.h"
#include "celltestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace packtest {

// The project: it owns what it lists and is the parent of it.
class Project : public kvtest::CellProject {
public:
    explicit Project(const std::string& folder) : CellProject(folder)
    {
        file.filePath = folder + "/game.kvpj";
    }
    bool addResource(KvFileObject* resource) override
    {
        if (!CellProject::addResource(resource))
            return false;
        resource->parent = &file;
        return true;
    }

    // The project's own file object.
    KvFileObject file;
};

// Everything a pack test needs around the pack, put back when it goes.
class Scope {
public:
    Scope()
        : project(kvtest::makeTempDir("pack")), m_cells(KvSetCellModel(KvGetCellMapModel())),
          m_autoLoad(KvOption::getInstance()->cellMapAutoLoad)
    {
        KvInstallAnimePackLinks();
        KvOption::getInstance()->cellMapAutoLoad = false;
        // Logged messages are checked by their English texts.
        qtliblayer::KvLoadTextTranslations(1);
    }
    ~Scope()
    {
        KvOption::getInstance()->cellMapAutoLoad = m_autoLoad;
        KvSetCellModel(m_cells);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    std::string path(const std::string& name) const { return project.projectDir + "/" + name; }

    // A cell map of the project, listed under name, holding cells of the given names.
    KvCellMap* addMap(const std::string& name, std::initializer_list<const char*> cells)
    {
        auto* map = new KvCellMap();
        map->filePath = name;
        for (const char* cellName : cells) {
            auto* cell = new KvCell();
            cell->setName(cellName);
            map->addCell(cell);
        }
        project.addResource(map);
        return map;
    }
    KvCell* cell(const std::string& map, const std::string& name) const
    {
        auto* found = dynamic_cast<KvCellMap*>(project.getResource(map));
        return found ? found->findCellByName(name) : nullptr;
    }

    Project project;

private:
    IKvCellModel* m_cells;
    bool m_autoLoad;
};

// A new last child of parent (the root when null).
inline KvPart* addPart(KvAnimePack& pack, const std::string& name,
                       KvPartType type = KvPartType::normal, KvPart* parent = nullptr)
{
    auto* part = new KvPart();
    part->setName(name);
    part->type = type;
    pack.model()->addPart(parent, part, KvNodeOffset::cbtm);
    return part;
}

// A cell key of the part in the animation.
inline void addCellKey(KvAnimation* animation, KvPart* part, int time, KvCell* cell)
{
    KvCellAnime shown(cell);
    KvTAttrValue<KvCellAnime> value(shown);
    animation->createPartAnime(part, -1)->addKeyframeNonUndo(KvAttributeKind::CELL, time, &value);
}

// The cell the part's cell key at time shows, null when none.
inline KvCell* shownCell(const KvAnimation* animation, const KvPart* part, int time)
{
    const KvPartAnime* keys = animation ? animation->anime(part) : nullptr;
    const KvKeyframe* key = keys ? keys->keyframe(KvAttributeKind::CELL, time) : nullptr;
    if (!key)
        return nullptr;
    return static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.cell();
}

// Parts p0, p1 and p2 (p2 under p0) of a pack of 60 frames that has its setup animation.
inline std::vector<KvPart*> threePartPack(KvAnimePack& pack, const std::string& name)
{
    pack.setName(name);
    pack.settings.frameCount = 60;
    std::vector<KvPart*> parts;
    for (int p = 0; p < 3; ++p)
        parts.push_back(addPart(pack, "p" + std::to_string(p), KvPartType::normal,
                                p == 2 ? parts.front() : nullptr));
    pack.createAnimeNonUndo("Setup", true, true);
    return parts;
}

// The file's text with the writing editor's version taken out, for comparing files.
inline std::string withoutEditorVersion(const std::string& text)
{
    return std::regex_replace(text, std::regex(" editorVersion=\"[^\"]*\""), "");
}

inline std::string saved(KvAnimePack& pack, const std::string& path)
{
    EXPECT_TRUE(pack.saveToFile(path, KvFileIoOption(false), false));
    return kvtest::readFile(path);
}

inline std::unique_ptr<KvAnimePack> loaded(const std::string& path)
{
    return std::unique_ptr<KvAnimePack>(KvAnimePack::createFromFile(path, KvFileIoOption(false)));
}

} // namespace packtest
