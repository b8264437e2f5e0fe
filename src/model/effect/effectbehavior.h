#pragma once
// What every emitter and particle node of an effect owns: the cell its particles are drawn
// with, how they blend, and its element behaviours (modules), one of every kind its factory
// registered, in registration order. The cell is found by name in the current project each
// time the behaviour is set up.

#include <deque>
#include <memory>
#include <string>
#include <vector>

class EffectFuncFactoryBase;
class KvCell;
class KvEffectElementBase;
class KvEffectEmitter;
class KvEffectRenderEmitter;
class KvEffectRenderParticle;
class KvObject;
class KvXmlIArchive;
class KvXmlOArchive;

class KvEffectBehavior {
public:
    KvEffectBehavior() = default;
    KvEffectBehavior(const KvEffectBehavior&) = delete;
    KvEffectBehavior& operator=(const KvEffectBehavior&) = delete;
    virtual ~KvEffectBehavior();

    // Into and from the node's "behavior" element; loading always succeeds unless a range
    // of an element is not a number (then it throws, see VarianceValue).
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // One new element per registered name, only "Basic" in use; then the cell is resolved.
    // Without a factory it logs an error and stays empty.
    void initializeAllModule(EffectFuncFactoryBase* factory);
    // The index must lie within the list.
    KvEffectElementBase* getModuleDataByIndex(int index) const;
    // The first element of exactly that name, or null.
    KvEffectElementBase* getModuleDataByName(const std::string& name) const;
    // The element "Basic", cached once found; null when there is none.
    KvEffectElementBase* getBasicData();
    // Looks the cell up again from cellMapName and cellName in the current project.
    void setup();
    // The cell found by the last look-up, while it lives.
    KvCell* refCell() const;
    // Binds a cell without looking it up (the effect editor's picker and copies); the names
    // are the caller's to set.
    void setRefCell(KvCell* cell) { setRefCell_(cell); }

    const std::deque<KvEffectElementBase*>& getModules() const { return modules; }

    // The renderers' events, handed to every element in use in module order. Each walks a
    // copy of the list taken at its start, so an element may change the list meanwhile.
    // initalize looks the cell up again, starts the legacy emitter and gives it the cell.
    void initalize(KvEffectRenderEmitter* emitter);
    void updateEmmiter(KvEffectRenderEmitter* emitter);
    void initializeParticle(KvEffectRenderEmitter* emitter, KvEffectRenderParticle* particle);
    void updateParticle(KvEffectRenderEmitter* emitter, KvEffectRenderParticle* particle);
    void drawToolGuide(KvEffectRenderEmitter* emitter);
    // Fills a version-3 emitter's parameters; call setup first.
    void initializeParticle(KvEffectEmitter* emitter);

    std::string cellName;
    // The cell map's path as the project lists it.
    std::string cellMapName;
    // 0 mix, 1 add.
    int blendType = 1;

private:
    template <class Fn>
    void dispatch_(const std::vector<KvEffectElementBase*>& walk, Fn fn) const;
    void setRefCell_(KvCell* cell);

    std::deque<KvEffectElementBase*> modules;
    // modules again, in one block, for the dispatches; it only grows at its end.
    std::vector<KvEffectElementBase*> m_walk;
    // The entries of m_walk that act on particles, in the same order, for the particle step.
    std::vector<KvEffectElementBase*> m_particleWalk;
    KvEffectElementBase* basicModule = nullptr;
    KvCell* m_refCell = nullptr;
    std::weak_ptr<KvObject> m_refCellAlive;
};

// A float in [0, 1) from the upper 23 bits of a random word.
float frand(unsigned word);
