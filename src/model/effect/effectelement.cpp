/*
 * Supplies the neutral methods of the element base class and the prototype registries from which
 * behaviours are built. InitializeEffectFuncFactory creates the two shared factories and fills the
 * emitter one; a behaviour then asks its factory for the names and makes its own element from each
 * prototype with NewInstance. The shared instances must exist before a behaviour is built from
 * them, and DestroyEffectFuncFactory frees them again.
 */
#include "model/effect/effectelement.h"

#include "model/effect/effectelements.h"

KvEffectElementBase::KvEffectElementBase() { setName("Unknown"); }

KvEffectElementBase* KvEffectElementBase::NewInstance() const { return new KvEffectElementBase; }

bool KvEffectElementBase::save(KvXmlOArchive&, unsigned) const { return true; }

bool KvEffectElementBase::load(KvXmlIArchive&, unsigned) { return true; }

KvEffectElementBase* KvEffectElementBase::CopyFrom(const KvEffectElementBase&) { return this; }

bool KvEffectElementBase::operator==(const KvEffectElementBase&) const { return true; }

EffectFuncFactoryBase::~EffectFuncFactoryBase()
{
    for (auto& [name, prototype] : m_prototypes)
        delete prototype;
    m_prototypes.clear();
    m_moduleNames.clear();
}

void EffectFuncFactoryBase::addModule(KvEffectElementBase* prototype)
{
    if (!prototype)
        return;
    // The map sorts by name, so this list alone keeps the registration order.
    m_moduleNames.push_back(prototype->name());
    KvEffectElementBase*& slot = m_prototypes[prototype->name()];
    // A new name starts with a null slot, for which delete does nothing; adding the same object
    // again must not free it.
    if (slot != prototype)
        delete slot;
    slot = prototype;
}

void EffectFuncFactoryBase::getModuleNames(std::vector<std::string>& names) const
{
    names = m_moduleNames;
}

const KvEffectElementBase* EffectFuncFactoryBase::prototype(const std::string& name) const
{
    const auto it = m_prototypes.find(name);
    return it == m_prototypes.end() ? nullptr : it->second;
}

void EmitterFuncFactory::registerModules()
{
    // This order becomes the module order of each emitter behaviour, and so the index in
    // getModuleDataByIndex, the order of events and the order in a saved list: Basic is 0 and
    // Gravity is 3.
    addModule(new ParticleElementBasic);
    addModule(new ParticleElementRndSeedChange);
    addModule(new ParticleElementDelay);
    addModule(new ParticleElementGravity);
    addModule(new ParticleElementPosition);
    addModule(new ParticleElementTransSpeed);
    addModule(new ParticleElementRotation);
    addModule(new ParticleElementRotationTrans);
    addModule(new ParticleElementTangentialAcceleration);
    addModule(new ParticlePointGravity);
    addModule(new ParticleElementInitColor);
    addModule(new ParticleElementTransColor);
    addModule(new ParticleElementSize);
    addModule(new ParticleElementTransSize);
    addModule(new ParticleElementAlphaFade);
    addModule(new ParticleTurnToDirectionEnabled);
    addModule(new ParticleInfiniteEmitEnabled);
}

void InitializeEffectFuncFactory()
{
    if (!EmitterFuncFactory::myInst) {
        auto* factory = new EmitterFuncFactory;
        factory->registerModules();
        EmitterFuncFactory::myInst = factory;
    }
    if (!ParticleFuncFactory::myInst)
        ParticleFuncFactory::myInst = new ParticleFuncFactory;
}

void DestroyEffectFuncFactory()
{
    delete EmitterFuncFactory::myInst;
    // Set to null so that a later InitializeEffectFuncFactory builds the factory again.
    EmitterFuncFactory::myInst = nullptr;
    delete ParticleFuncFactory::myInst;
    ParticleFuncFactory::myInst = nullptr;
}

void KvRegisterEffectElements() { InitializeEffectFuncFactory(); }
