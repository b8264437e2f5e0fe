#include "model/object/atom.h"

#include "foundation/values/classhash.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_set>

namespace {
std::atomic<uint64_t> g_nextSerial{0};

// The registry proper, and beside it the addresses of registered atoms, living and destroyed,
// so that a question about a pointer never reads the object behind it.
struct Registry {
    std::mutex lock;
    std::map<std::type_index, std::map<uint64_t, KvAtom*>> byClass;
    std::unordered_set<const KvAtom*> living;
    std::unordered_set<const KvAtom*> gone;
};

// Made on the first registration and kept until the process ends.
std::atomic<Registry*> g_registry{nullptr};

Registry& makeRegistry()
{
    static Registry* const made = [] {
        auto* r = new Registry;
        g_registry.store(r);
        return r;
    }();
    return *made;
}

void forgetGoneAddress(const KvAtom* atom)
{
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (!r)
        return;
    std::lock_guard<std::mutex> guard(r->lock);
    // A new atom where a registered one died is a different object.
    r->gone.erase(atom);
}
} // namespace

KvAtom::KvAtom() : m_serial(g_nextSerial.fetch_add(1)) { forgetGoneAddress(this); }

KvAtom::KvAtom(const KvAtom&) : m_serial(g_nextSerial.fetch_add(1)) { forgetGoneAddress(this); }

KvAtom::~KvAtom()
{
    if (!m_registered)
        return;
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (!r)
        return;
    std::lock_guard<std::mutex> guard(r->lock);
    auto it = r->byClass.find(std::type_index(*m_classKey));
    if (it != r->byClass.end())
        it->second.erase(m_serial);
    r->living.erase(this);
    r->gone.insert(this);
}

std::type_index KvAtom::classId() const { return std::type_index(typeid(*this)); }

std::string KvAtom::className() const { return typeid(*this).name(); }

void KvAtom::addAlivenessList(KvAtom* atom)
{
    atom->m_registered = true;
    atom->m_classKey = &typeid(*atom);
    Registry& r = makeRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.byClass[std::type_index(*atom->m_classKey)].emplace(atom->m_serial, atom);
    r.living.insert(atom);
    r.gone.erase(atom);
}

bool KvAtom::isAlive(const KvAtom* atom)
{
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (!r)
        return true;
    std::lock_guard<std::mutex> guard(r->lock);
    if (r->living.count(atom)) {
        // Living and registered: the atom may be read.
        auto it = r->byClass.find(std::type_index(*atom->m_classKey));
        if (it == r->byClass.end())
            return false;
        auto entry = it->second.find(atom->m_serial);
        return entry != it->second.end() && entry->second->m_serial == atom->m_serial;
    }
    // A registered atom that was destroyed; any other address is an atom never registered.
    return r->gone.count(atom) == 0;
}

uint64_t KvAtom::classHash() const
{
    if (m_classHash == ~uint64_t(0))
        m_classHash = KvClassHashFromName(typeid(*this).name());
    return m_classHash;
}
