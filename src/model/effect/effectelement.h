#pragma once
// The element behaviours of an effect's emitters (the behaviour record calls them modules):
// small parameter objects, one per kind of effect (basic emission, gravity, start colour,
// size over life ...). Every emitter behaviour holds one element of every registered kind,
// in registration order; an element that is not in use keeps its parameters but is neither
// saved nor played. The kinds are registered with the emitter factory, from whose prototypes
// every behaviour makes its own elements.
//
//   KvRegisterEffectElements();                       // once at start-up, on every road
//   EmitterFuncFactory::myInst->getModuleNames(names);

#include "model/object/object.h"

#include <map>
#include <string>
#include <vector>

class KvEffectEmitter;
class KvEffectRenderEmitter;
class KvEffectRenderParticle;
class KvXmlIArchive;
class KvXmlOArchive;

class KvEffectElementBase : public KvObject {
public:
    KvEffectElementBase();
    ~KvEffectElementBase() override = default;

    // A new element of the same class with the class defaults, not in use; owned by the
    // caller. The receiver's own parameters are not copied.
    virtual KvEffectElementBase* NewInstance() const;
    // What the element does to the renderers' emitters and particles; nothing here. The
    // legacy renderer's emitter start, update and end of update, then the version-3
    // emitter's parameters, then the legacy particle's start and update.
    virtual void ToolGuideDraw(KvEffectRenderEmitter*) {}
    virtual void InitializeEmmiter(KvEffectRenderEmitter*) {}
    virtual void UpdateEmmiter(KvEffectRenderEmitter*) {}
    virtual void UpdateEndEmmiter(KvEffectRenderEmitter*) {}
    virtual void InitializeEmmiter(KvEffectEmitter*) {}
    virtual void InitializeParticle(KvEffectRenderEmitter*, KvEffectRenderParticle*) {}
    virtual void UpdateParticle(KvEffectRenderParticle*) {}
    // False only for a class that leaves UpdateParticle as it is here: the particle step,
    // which runs per particle per step, then passes the element by.
    virtual bool updatesParticles() const { return true; }
    // Into and from the element of the behaviour's list that the behaviour opened for it.
    // Loading puts the element in use.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);
    // Between two elements of the same class: the in-use flag and the parameters, never the
    // name.
    virtual KvEffectElementBase* CopyFrom(const KvEffectElementBase& source);
    virtual bool operator==(const KvEffectElementBase& other) const;
    bool operator!=(const KvEffectElementBase& other) const { return !(*this == other); }

    bool inUse = false;
};

// A registry of prototype elements, which it owns.
class EffectFuncFactoryBase {
public:
    EffectFuncFactoryBase() = default;
    EffectFuncFactoryBase(const EffectFuncFactoryBase&) = delete;
    EffectFuncFactoryBase& operator=(const EffectFuncFactoryBase&) = delete;
    virtual ~EffectFuncFactoryBase();

    virtual void registerModules() {}
    // Takes the prototype over; one of the same name is replaced.
    virtual void addModule(KvEffectElementBase* prototype);

    // Cleared, then the names in registration order.
    void getModuleNames(std::vector<std::string>& names) const;
    // Null for a name never registered.
    const KvEffectElementBase* prototype(const std::string& name) const;

private:
    std::map<std::string, KvEffectElementBase*> m_prototypes;
    std::vector<std::string> m_moduleNames;
};

// The 17 element kinds of emitters.
class EmitterFuncFactory : public EffectFuncFactoryBase {
public:
    void registerModules() override;
    static inline EmitterFuncFactory* myInst = nullptr;
};

// Registers nothing: particle behaviours hold no elements.
class ParticleFuncFactory : public EffectFuncFactoryBase {
public:
    static inline ParticleFuncFactory* myInst = nullptr;
};

// Makes each factory that does not exist yet; a second call changes nothing.
void InitializeEffectFuncFactory();
void DestroyEffectFuncFactory();

// The factories every effect file needs before it is read, made at start-up whether or not
// a window opens (it belongs with the model's other links).
void KvRegisterEffectElements();
