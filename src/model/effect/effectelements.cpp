/*
 * Saves, loads, copies and compares emitter elements through their visitParams lists. Each
 * operation passes a visitor that receives a key and one member per object, and the overloads of
 * saveParam, loadParam and equalParam pick the handling by the member's type. Saving and loading
 * visit one object, copying and comparing two. The behaviour opens the element's node beforehand,
 * so the keys here are relative to it.
 */
#include "model/effect/effectelements.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

namespace {

// ---- one parameter, by its type

void saveParam(KvXmlOArchive& ar, const char* key, const int& v)
{
    ar.save(KvNvp<int>(key, &v));
}
void saveParam(KvXmlOArchive& ar, const char* key, const float& v)
{
    ar.save(KvNvp<float>(key, &v));
}
void saveParam(KvXmlOArchive& ar, const char* key, const KvVector2& v)
{
    KvXmlOArchive::saveNvp(ar, KvNvp<KvVector2>(key, &v));
}
template <class T>
void saveParam(KvXmlOArchive& ar, const char* key, const VarianceValue<T>& v)
{
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, key);
    v.save(ar, 0u);
    KvXmlOArchive::popNode_(ar, previous);
}

// A missing key keeps the value.
void loadParam(KvXmlIArchive& ar, const char* key, int& v) { ar.load(KvNvp<int>(key, &v)); }
void loadParam(KvXmlIArchive& ar, const char* key, float& v) { ar.load(KvNvp<float>(key, &v)); }
void loadParam(KvXmlIArchive& ar, const char* key, KvVector2& v)
{
    KvXmlIArchive::loadNvp(ar, KvNvp<KvVector2>(key, &v));
}
// Not caught here: a range that is not a number refuses the whole file.
template <class T>
void loadParam(KvXmlIArchive& ar, const char* key, VarianceValue<T>& v)
{
    const KvXmlNodeHandle previous = ar.pushNode(key);
    // Without the node the range keeps its value, and there is nothing to pop.
    if (!previous)
        return;
    v.load(ar, 0u);
    ar.popNode(previous);
}

bool equalParam(int a, int b) { return a == b; }
bool equalParam(float a, float b) { return a == b; }
bool equalParam(const KvVector2& a, const KvVector2& b) { return a == b; }
// The sub-value counts only for a range.
template <class T>
bool equalParam(const VarianceValue<T>& a, const VarianceValue<T>& b)
{
    // Two speeds with value 5 and sub-values 5 and 9 are equal while neither has mode 1, and
    // differ once both have it.
    return a.value == b.value && (a.mode != 1 || a.subvalue == b.subvalue);
}
// Overload resolution prefers this to the template, so for colours the sub-value counts whatever
// the mode.
bool equalParam(const KvColorVariance& a, const KvColorVariance& b)
{
    return a.value == b.value && a.subvalue == b.subvalue;
}

} // namespace

template <class Derived>
bool KvEffectElementOf<Derived>::save(KvXmlOArchive& ar, unsigned version) const
{
    const std::string& own = name();
    // KvEffectBehavior::load finds the element to fill by this name.
    ar.save(KvNvp<std::string>("name", &own, true));
    const auto& self = static_cast<const Derived&>(*this);
    auto params = [&] {
        Derived::visitParams([&](const char* key, const auto& v) { saveParam(ar, key, v); },
                             self);
    };
    if (Derived::kParamsFirst)
        params();
    KvObject::save(ar, version);
    if (!Derived::kParamsFirst)
        params();
    return true;
}

template <class Derived>
bool KvEffectElementOf<Derived>::load(KvXmlIArchive& ar, unsigned version)
{
    KvObject::load(ar, version);
    // Set before the parameters here and after them for the kinds with kParamsFirst. Both ways end
    // in use, but here the flag is already on if a range throws.
    if (!Derived::kParamsFirst)
        inUse = true;
    auto& self = static_cast<Derived&>(*this);
    Derived::visitParams([&](const char* key, auto& v) { loadParam(ar, key, v); }, self);
    if (Derived::kParamsFirst)
        inUse = true;
    // Chosen at compile time: a kind without its own repairLoaded gets the empty one.
    self.repairLoaded();
    return true;
}

template <class Derived>
KvEffectElementBase* KvEffectElementOf<Derived>::CopyFrom(const KvEffectElementBase& source)
{
    // The cast is unchecked, so the source must be of the same class. Beyond the flag, only
    // members listed in visitParams are copied.
    const auto& from = static_cast<const Derived&>(source);
    inUse = from.inUse;
    Derived::visitParams([](const char*, auto& to, const auto& v) { to = v; },
                         static_cast<Derived&>(*this), from);
    return this;
}

template <class Derived>
bool KvEffectElementOf<Derived>::operator==(const KvEffectElementBase& other) const
{
    const auto& rhs = static_cast<const Derived&>(other);
    bool equal = inUse == rhs.inUse;
    Derived::visitParams(
        [&](const char*, const auto& a, const auto& b) { equal = equal && equalParam(a, b); },
        static_cast<const Derived&>(*this), rhs);
    return equal;
}

void ParticleElementBasic::repairLoaded()
{
    // An interval of 0 or -5 in a file becomes 1, and the lifetime and the lifespan's value are
    // lifted in the same way.
    if (lifetime <= 0)
        lifetime = 1;
    if (lifespan.value <= 0)
        lifespan.value = 1;
    if (interval <= 0)
        interval = 1;
}

KvEffectElementBase* ParticleInfiniteEmitEnabled::CopyFrom(const KvEffectElementBase& source)
{
    // The receiver keeps its own calcGen.
    inUse = source.inUse;
    return this;
}

bool ParticleInfiniteEmitEnabled::operator==(const KvEffectElementBase& other) const
{
    return inUse == other.inUse;
}

// The member bodies above live in this source file, so each kind is instantiated here for other
// sources to link against; a new kind needs its own line. KvColorElementOf and KvSizeElementOf
// need none, as their members are defined in the header.
template class KvEffectElementOf<ParticleElementBasic>;
template class KvEffectElementOf<ParticleElementRndSeedChange>;
template class KvEffectElementOf<ParticleElementDelay>;
template class KvEffectElementOf<ParticleElementGravity>;
template class KvEffectElementOf<ParticleElementPosition>;
template class KvEffectElementOf<ParticleElementTransSpeed>;
template class KvEffectElementOf<ParticleElementRotation>;
template class KvEffectElementOf<ParticleElementRotationTrans>;
template class KvEffectElementOf<ParticleElementTangentialAcceleration>;
template class KvEffectElementOf<ParticlePointGravity>;
template class KvEffectElementOf<ParticleElementInitColor>;
template class KvEffectElementOf<ParticleElementTransColor>;
template class KvEffectElementOf<ParticleElementSize>;
template class KvEffectElementOf<ParticleElementTransSize>;
template class KvEffectElementOf<ParticleElementAlphaFade>;
template class KvEffectElementOf<ParticleTurnToDirectionEnabled>;
template class KvEffectElementOf<ParticleInfiniteEmitEnabled>;
