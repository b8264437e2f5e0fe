/*
 * Reads and writes an effect file around its model and answers questions about what the effect
 * draws with and which animation packs play it. Reading goes from deserialize_ through load to the
 * model, and createFromFile then looks at the cell maps, so a plain load never touches the
 * project's resources. The queries on emitters and nodes rebuild the model's node list before
 * walking it, because that list is a snapshot of the tree. Static functions taking a KvFileObject
 * serve as hooks for the cell map and project code. While a load runs, the file is published in
 * one static pointer.
 */
#include "model/effect/effectfile.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/serializinginstance.h"
#include "model/project/filecreate.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

#include <set>

namespace {
// serialize_ writes this tag and deserialize_ asks for it, so a change here makes existing files
// unreadable.
constexpr char kRootName[] = "KelvoraEffect";

// The effect file being read, for the behaviours it holds; cleared when the read ends.
class CurrentLoadScope {
public:
    // The scope also ends when a read throws, so the pointer cannot outlive a half-read file. It
    // is set back to null, not to an earlier value, so scopes must not nest.
    explicit CurrentLoadScope(KvFileObject* file) { SetCurrentLoadEffectFile(file); }
    CurrentLoadScope(const CurrentLoadScope&) = delete;
    CurrentLoadScope& operator=(const CurrentLoadScope&) = delete;
    ~CurrentLoadScope() { SetCurrentLoadEffectFile(nullptr); }
};

// A cell map name of an effect stays inside the project: relative, and resolving (against
// the cell-map folder) into the project's folder or the cell-map folder.
bool staysInProject(const KvProject& project, const std::string& name)
{
    if (KvPath::isAbsolute(name))
        return false;
    // Both folders are made absolute first so that the comparison is between full paths. With the
    // project in /p and cell maps in /p/cells, "../a" resolves to /p/a and passes, while "../../a"
    // resolves to /a and fails.
    const std::string base = KvPath::makeAbsolute(project.getAbsDir(KvBaseDirType::CellMap), ".");
    const std::string resolved = KvPath::makeAbsolute(base, name);
    const std::string projectDir = KvPath::makeAbsolute(project.projectDir(), ".");
    // Either folder is enough, since the cell-map folder may itself lie outside the project's
    // folder.
    return !KvPath::isOutside(projectDir, resolved) || !KvPath::isOutside(base, resolved);
}

KvCellMap* cellMapOf(const KvProject& project, const std::string& name)
{
    // Null both for a name the project does not hold and for a resource of another kind.
    return dynamic_cast<KvCellMap*>(project.getResource(name));
}
} // namespace

void SetCurrentLoadEffectFile(KvFileObject* file) { KvEffectFile::s_currentEffectFile = file; }

void KvInstallEffectLinks()
{
    // A model's constructor already builds an emitter and a particle, whose behaviours take their
    // modules from the element factories, so this step belongs before the first effect object.
    KvRegisterEffectElements();
    KvCellMap::setEmitterCellMapNamesHook(KvEffectFile::emitterCellMapNames);
    KvProjectConsistency::setEffectNodesHook(KvEffectFile::effectNodes);
}

KvEffectFile::~KvEffectFile() = default;

std::string KvEffectFile::defaultFileExtension() { return gKvFileExtEffect; }

std::string KvEffectFile::fileFilter()
{
    return dnlib::Format("Effect files (*.%s)", defaultFileExtension().c_str());
}

std::string KvEffectFile::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::Effect);
}

KvEffectFile* KvEffectFile::createFromFile(const std::string& path, const KvFileIoOption& option)
{
    KvEffectFile* effect = KvNewFileObjectFromFile<KvEffectFile>(path, option);
    // A missing file holds just the default model, so there are no references worth checking.
    if (!effect->missing)
        effect->checkCellMaps_();
    return effect;
}

void KvEffectFile::checkCellMaps_()
{
    KvProject* project = getCurrentKvProject();
    m_model.updateNodeList();
    // Names already handled, so that emitters sharing a cell map cause one warning and one load
    // attempt. Each of them still gets its own entry in the report if its cell is not found.
    std::set<std::string> seen;
    std::string report;
    for (KvEffectNode* node : m_model.nodeList()) {
        if (node->typeName() != "Emitter" || !node->behavior())
            continue;
        const KvEffectBehavior& behavior = *node->behavior();
        const std::string& name = behavior.cellMapName;
        if (name.empty() || !project)
            continue;
        const bool safe = staysInProject(*project, name);
        // An unsafe name is not even looked up; its map stays null and the emitter ends up in the
        // report below.
        KvCellMap* map = safe ? cellMapOf(*project, name) : nullptr;
        if (seen.insert(name).second) {
            if (!safe) {
                KvLog(WRN, "CellMap name leaves the project, not loaded: %s in Effect %s",
                      name.c_str(), filePath.c_str());
            } else if (!map && KvQueryCellMapAutoLoad(name)) {
                KvLog(WRN, "CellMap is not found so try to load it: %s in Effect %s",
                      name.c_str(), filePath.c_str());
                // By its absolute path: the loader thread leaves the current folder alone.
                const std::string abs =
                    KvPath::makeAbsolute(project->getAbsDir(KvBaseDirType::CellMap), name);
                map = KvCellMap::createFromFile(abs, KvFileObject::s_defaultFileIoOption);
                // The map was read by its absolute path, but emitters refer to it by the relative
                // name, so it takes that name before it is offered to the project.
                map->filePath = name;
                // When the project does not take the map, the pointer must not be used again; it
                // is nulled so the cell search below is skipped.
                if (project->addResourceOrFree(map))
                    project->setDirtyWhileLoading();
                else
                    map = nullptr;
            }
        }
        // Reached for repeated names too: a second emitter may name another cell of a map that was
        // found for the first.
        if (!map || !map->findCellByName(behavior.cellName))
            report += " File: " + filePath + " Emitter: " + node->name() + " CellMap: " + name +
                      " Cell:" + behavior.cellName;
    }
    if (!report.empty())
        KvLogId(ERR, "EffectFileRefCellMapFileDoesNotExist", report.c_str());
}

std::vector<KvEffectEmitterRef> KvEffectFile::emitters()
{
    m_model.updateNodeList();
    std::vector<KvEffectEmitterRef> refs;
    for (const KvEffectNode* node : m_model.nodeList()) {
        if (node->typeName() != "Emitter" || !node->behavior())
            continue;
        refs.push_back({node->name(), node->behavior()->cellMapName, node->behavior()->cellName});
    }
    return refs;
}

std::vector<std::string> KvEffectFile::emitterCellMapNames(KvFileObject* effect)
{
    std::vector<std::string> names;
    if (auto* file = dynamic_cast<KvEffectFile*>(effect)) {
        // Emitters without a cell map contribute an empty string and shared maps appear
        // repeatedly; the caller gets one name per emitter.
        for (const KvEffectEmitterRef& ref : file->emitters())
            names.push_back(ref.cellMapName);
    }
    return names;
}

std::vector<KvProjectConsistency::EffectNode> KvEffectFile::effectNodes(KvFileObject* effect)
{
    std::vector<KvProjectConsistency::EffectNode> nodes;
    auto* file = dynamic_cast<KvEffectFile*>(effect);
    if (!file)
        return nodes;
    file->m_model.updateNodeList();
    // Nodes of other kinds get an entry as well, with the cell fields left at their defaults when
    // there is no behaviour. The position in the result is therefore the position in the node
    // list.
    for (KvEffectNode* node : file->m_model.nodeList()) {
        KvProjectConsistency::EffectNode entry;
        entry.kindName = node->typeName();
        if (KvEffectBehavior* behavior = node->behavior()) {
            // The behaviour is set up before it is asked for its cell, so this query can change
            // the effect's state.
            behavior->setup();
            entry.cellMapName = behavior->cellMapName;
            entry.cell = behavior->refCell();
        }
        nodes.push_back(entry);
    }
    return nodes;
}

int KvEffectFile::getPartReferences(const KvAnimePack* pack, std::vector<KvPart*>& parts) const
{
    const KvModel* model = pack ? pack->model() : nullptr;
    if (model && model->rootPart()) {
        // Depth first, children in sibling order, without recursion.
        std::vector<KvNode*> pending{model->rootPart()};
        while (!pending.empty()) {
            auto* part = static_cast<KvPart*>(pending.back());
            pending.pop_back();
            if (part->type == KvPartType::effect && part->refEffectName == name())
                parts.push_back(part);
            std::vector<KvNode*> children;
            for (KvNode* child = part->firstChild(); child; child = child->nextSibling())
                children.push_back(child);
            // Pushed in reverse because the last entry is taken first: children A, B, C go in as
            // C, B, A, so A and its whole subtree come before B.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return static_cast<int>(parts.size());
}

int KvEffectFile::getAnimePackReferences(std::vector<KvAnimePack*>& packs) const
{
    if (const KvProject* project = getCurrentKvProject()) {
        for (const auto& [path, file] : project->animePacks()) {
            auto* pack = dynamic_cast<KvAnimePack*>(file);
            // A fresh list per pack: getPartReferences returns the size of the list, so a shared
            // one would make packs after the first match count as matches too.
            std::vector<KvPart*> parts;
            if (pack && getPartReferences(pack, parts) > 0)
                packs.push_back(pack);
        }
    }
    return static_cast<int>(packs.size());
}

bool KvEffectFile::save(KvXmlOArchive& ar, unsigned version) const
{
    KvFileObject::save(ar, version);
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "effectData");
    m_model.save(ar, version);
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvEffectFile::load(KvXmlIArchive& ar, unsigned version)
{
    CurrentLoadScope current(this);
    KvFileObject::load(ar, version);
    const KvXmlNodeHandle previous = ar.pushNode("effectData");
    // Without the element the load succeeds and the model keeps what it had.
    if (!previous)
        return true;
    std::string error;
    const bool ok = m_model.load(ar, version, &error);
    ar.popNode(previous);
    if (!ok) {
        KvLog(ERR, "Failed to read the node list of effect %s: %s", ar.filePath().c_str(),
              error.c_str());
        // A refused node list leaves the model without a root. The default tree replaces it, while
        // settings already read, such as fps, stay as the file gave them.
        m_model.resetToDefault();
    }
    return ok;
}

bool KvEffectFile::serialize_(KvXmlOArchive& ar)
{
    const KvFileVersionDesc& desc = KvGetFileVersionDesc(KvGetEditorVersionToSave());
    // The version written belongs to the editor version chosen for saving. If the root cannot be
    // made, no data follows.
    if (!ar.createRootTag(kRootName, "", desc.effect.string(KvVersionValue::threeParts)))
        return false;
    return save(ar, 0);
}

bool KvEffectFile::deserialize_(KvXmlIArchive& ar)
{
    // The root is checked first, so a file with another root leaves the model untouched.
    return KvReadRootTag(ar, kRootName, *this, &KvFileVersionDesc::effect) && load(ar, 0);
}

bool KvEffectFile::saveToFileIndependently(const std::string& path)
{
    return KvFileObject::saveToFile(path, KvFileIoOption(false), false);
}

bool KvEffectFile::loadFromFileIndependently(const std::string& path)
{
    // Set before reading, so the object keeps this path even when the load fails.
    filePath = path;
    return KvFileObject::loadFromFile(path, KvFileIoOption(false));
}
