/*
 * Builds a behaviour's element list from a factory's prototypes, binds its cell by name, forwards
 * renderer events to the elements in use, and reads and writes all of it as XML.
 * initializeAllModule must run before load, because load only fills elements already in the list
 * and passes over names it does not find there. Loading stores the cell's names without looking
 * the cell up; setup, which initalize also runs, turns them into a cell. Saving prefers the names
 * of the live cell to the stored ones.
 */
#include "model/effect/effectbehavior.h"

#include "foundation/log/log.h"
#include "foundation/text/pseudonym.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/childelements.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectrenderatom.h"
#include "model/project/project.h"

#include <cstring>

namespace {

const char* blendTypeText(int blendType) { return blendType == 1 ? "Add" : "Mix"; }

// Only the exact text "Add" adds.
int blendTypeOf(const std::string& text) { return text == "Add" ? 1 : 0; }

// The string stays empty when the key is absent, so a missing BlendType comes out of blendTypeOf
// as 0, although a new behaviour starts at 1.
std::string textOf(KvXmlIArchive& ar, const char* key)
{
    std::string text;
    ar.load(KvNvp<std::string>(key, &text));
    return text;
}

} // namespace

KvEffectBehavior::~KvEffectBehavior()
{
    // modules is the owning list; m_walk and m_particleWalk hold the same pointers and own
    // nothing.
    for (KvEffectElementBase* module : modules)
        delete module;
}

// Elements are appended, so one call per behaviour keeps the list at one element per kind.
void KvEffectBehavior::initializeAllModule(EffectFuncFactoryBase* factory)
{
    if (!factory) {
        KvLog(ERR, "KvEffectBehavior Factory == 0\n");
        return;
    }
    std::vector<std::string> names;
    factory->getModuleNames(names);
    for (const std::string& name : names) {
        const KvEffectElementBase* prototype = factory->prototype(name);
        if (!prototype)
            continue;
        KvEffectElementBase* module = prototype->NewInstance();
        module->inUse = false;
        modules.push_back(module);
        m_walk.push_back(module);
        // Asked once, here: the answer decides for good whether updateParticle reaches the
        // element.
        if (module->updatesParticles())
            m_particleWalk.push_back(module);
    }
    if (KvEffectElementBase* basic = getBasicData())
        basic->inUse = true;
    setup();
}

KvEffectElementBase* KvEffectBehavior::getModuleDataByIndex(int index) const
{
    return modules.at(static_cast<size_t>(index));
}

KvEffectElementBase* KvEffectBehavior::getModuleDataByName(const std::string& name) const
{
    for (KvEffectElementBase* module : modules) {
        if (module->name() == name)
            return module;
    }
    return nullptr;
}

KvEffectElementBase* KvEffectBehavior::getBasicData()
{
    if (!basicModule)
        basicModule = getModuleDataByName("Basic");
    return basicModule;
}

void KvEffectBehavior::setup()
{
    // Dropped first, so that each early way out leaves no cell bound rather than the previous one.
    setRefCell_(nullptr);
    const KvProject* project = getCurrentKvProject();
    if (cellMapName.empty() || !project)
        return;
    // The cast yields null for a resource that is not a cell map, and the cell then stays unbound.
    if (const auto* map = dynamic_cast<const KvCellMap*>(project->getResource(cellMapName)))
        setRefCell_(map->findCellByName(cellName));
}

KvCell* KvEffectBehavior::refCell() const
{
    return m_refCellAlive.expired() ? nullptr : m_refCell;
}

template <class Fn>
void KvEffectBehavior::dispatch_(const std::vector<KvEffectElementBase*>& walk, Fn fn) const
{
    // The walk sees the list as it was at its start, so an element may change the list
    // meanwhile. The list only ever grows at its end, so the first n entries, read by index,
    // are that copy without making one: the particle events come per particle per step.
    const size_t n = walk.size();
    // inUse is read when the element's turn comes, so switching a later element on or off during
    // the walk takes effect in the same walk.
    for (size_t i = 0; i < n; ++i)
        if (KvEffectElementBase* module = walk[i]; module && module->inUse)
            fn(*module);
}

void KvEffectBehavior::initalize(KvEffectRenderEmitter* emitter)
{
    setup();
    dispatch_(m_walk, [&](KvEffectElementBase& m) { m.InitializeEmmiter(emitter); });
    // Assigned after the elements have run, so it replaces anything they put there; null when the
    // cell was not found.
    emitter->cell = refCell();
}

void KvEffectBehavior::updateEmmiter(KvEffectRenderEmitter* emitter)
{
    dispatch_(m_walk, [&](KvEffectElementBase& m) { m.UpdateEmmiter(emitter); });
}

void KvEffectBehavior::initializeParticle(KvEffectRenderEmitter* emitter,
                                          KvEffectRenderParticle* particle)
{
    dispatch_(m_walk, [&](KvEffectElementBase& m) { m.InitializeParticle(emitter, particle); });
}

void KvEffectBehavior::updateParticle(KvEffectRenderEmitter*, KvEffectRenderParticle* particle)
{
    dispatch_(m_particleWalk, [&](KvEffectElementBase& m) { m.UpdateParticle(particle); });
}

void KvEffectBehavior::drawToolGuide(KvEffectRenderEmitter* emitter)
{
    dispatch_(m_walk, [&](KvEffectElementBase& m) { m.ToolGuideDraw(emitter); });
}

void KvEffectBehavior::initializeParticle(KvEffectEmitter* emitter)
{
    // The argument type selects the version-3 overload of InitializeEmmiter; the cell is neither
    // looked up nor handed over here.
    dispatch_(m_walk, [&](KvEffectElementBase& m) { m.InitializeEmmiter(emitter); });
}

void KvEffectBehavior::setRefCell_(KvCell* cell)
{
    // Pointer and weak reference change together, since refCell judges the one by the other.
    m_refCell = cell;
    m_refCellAlive = cell ? cell->weakRef() : std::weak_ptr<KvObject>();
}

bool KvEffectBehavior::save(KvXmlOArchive& ar, unsigned version) const
{
    // A bound cell names itself and its map as they are now.
    const KvCell* cell = refCell();
    const KvCellMap* map = cell ? cell->getSrcMap() : nullptr;
    // Both names come from the live cell or both from the stored strings, never one of each. When
    // no cell was found, the stored names are written again and the reference is not lost.
    const std::string& savedCell = map ? cell->name() : cellName;
    const std::string& savedMap = map ? map->filePath : cellMapName;
    ar.save(KvNvp<std::string>("CellName", &savedCell));
    ar.save(KvNvp<std::string>("CellMapName", &savedMap));
    const std::string blend = blendTypeText(blendType);
    ar.save(KvNvp<std::string>("BlendType", &blend));
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "list");
    for (const KvEffectElementBase* module : modules) {
        if (!module->inUse)
            continue;
        const KvXmlNodeHandle value = KvXmlOArchive::pushNode_(ar, "value");
        module->save(ar, version);
        KvXmlOArchive::popNode_(ar, value);
    }
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvEffectBehavior::load(KvXmlIArchive& ar, unsigned version)
{
    KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
    std::string cell;
    if (ar.load(KvNvp<std::string>("CellName", &cell))) {
        cellName = cell;
        const std::string mapName = textOf(ar, "CellMapName");
        blendType = blendTypeOf(textOf(ar, "BlendType"));
        // A map the user replaced when it was missing goes by its new name from now on.
        bool replaced = false;
        cellMapName = KvPseudonym::getInstance()
                          ->get(QString::fromStdString(mapName), &replaced)
                          .toStdString();
        if (replaced && KvEffectFile::s_currentEffectFile)
            KvEffectFile::s_currentEffectFile->setDirtyWhileLoading();
    }
    const KvXmlNodeHandle previous = ar.pushNode("list");
    // Without a list the cell part read above still counts, and the elements stay as they were.
    if (!previous)
        return true;
    // Older files keep the cell inside the list.
    if (ar.load(KvNvp<std::string>("CellName", &cell))) {
        cellName = cell;
        cellMapName = textOf(ar, "CellMapName");
        blendType = blendTypeOf(textOf(ar, "BlendType"));
    }
    // A CellName kept inside the list is visited here too and passed over, because no element goes
    // by that name.
    KvForEachChildElement(ar, [&](KvXmlIArchive& child) {
        // Older files name the element by the child's own name.
        std::string name = child.currentNode()->GetNodeName();
        if (name == "value") {
            const char* attr = child.currentNode()->GetAttribute("name");
            name = attr ? attr : "";
        }
        if (KvEffectElementBase* module = getModuleDataByName(name))
            module->load(child, version);
    });
    ar.popNode(previous);
    return true;
}

float frand(unsigned word)
{
    // The 23 bits become the fraction of a float in [1, 2), and taking away 1 moves it to [0, 1).
    // The word 0x80000000 gives the bits 0x3FC00000, which is 1.5, so the result is 0.5. Words 0
    // to 511 all give 0, as the lowest 9 bits are dropped.
    const uint32_t bits = (static_cast<uint32_t>(word) >> 9) | 0x3F800000u;
    float value;
    // Copying the bytes is the defined way to reread the bits as a float; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}
