#include "model/object/atom.h"

#include "foundation/values/classhash.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_set>

namespace {
std::atomic<uint64_t> g_nextSerial{0};

// The registry proper (by class, then serial number) under one lock that only registered
// atoms take, and beside it, split by address so that no lock is shared by all atoms, the
// addresses of registered atoms, living and destroyed: a question about a pointer never
// reads the object behind it.
struct AddressShard {
    std::mutex lock;
    std::unordered_set<const KvAtom*> living;
    std::unordered_set<const KvAtom*> gone;
    // The size of gone, and a filter of its addresses, read without the lock: most new
    // atoms find nothing to forget. A set bit may be another address's; a clear one means
    // none of gone is this one.
    std::atomic<size_t> goneCount{0};
    static constexpr unsigned kFilterBits = 15;
    std::atomic<uint64_t> goneFilter[(size_t(1) << kFilterBits) / 64];

    static size_t filterBit(const KvAtom* atom)
    {
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(atom) >> 4);
        return size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - kFilterBits));
    }
    bool mayBeGone(const KvAtom* atom) const
    {
        const size_t bit = filterBit(atom);
        return (goneFilter[bit / 64].load(std::memory_order_acquire) >> (bit % 64)) & 1;
    }
    // Under the lock.
    void addGone(const KvAtom* atom)
    {
        gone.insert(atom);
        const size_t bit = filterBit(atom);
        goneFilter[bit / 64].fetch_or(uint64_t(1) << (bit % 64), std::memory_order_release);
        goneCount.store(gone.size(), std::memory_order_release);
    }
    void forgetGone(const KvAtom* atom)
    {
        if (!gone.erase(atom))
            return;
        goneCount.store(gone.size(), std::memory_order_release);
        if (gone.empty())
            for (auto& word : goneFilter)
                word.store(0, std::memory_order_relaxed);
    }
};

struct Registry {
    static constexpr size_t kShards = 64;
    std::mutex lock;
    std::map<std::type_index, std::map<uint64_t, KvAtom*>> byClass;
    AddressShard shards[kShards];

    AddressShard& shardOf(const KvAtom* atom)
    {
        const auto bits = reinterpret_cast<uintptr_t>(atom);
        return shards[(bits >> 4 ^ bits >> 10) % kShards];
    }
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
    AddressShard& shard = r->shardOf(atom);
    // A registered atom that died here went into gone before its memory was freed, and so
    // before this atom could be made at its address.
    if (shard.goneCount.load(std::memory_order_acquire) == 0 || !shard.mayBeGone(atom))
        return;
    std::lock_guard<std::mutex> guard(shard.lock);
    // A new atom where a registered one died is a different object.
    shard.forgetGone(atom);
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
    {
        std::lock_guard<std::mutex> guard(r->lock);
        auto it = r->byClass.find(std::type_index(*m_classKey));
        if (it != r->byClass.end())
            it->second.erase(m_serial);
    }
    AddressShard& shard = r->shardOf(this);
    std::lock_guard<std::mutex> guard(shard.lock);
    shard.living.erase(this);
    shard.addGone(this);
}

std::type_index KvAtom::classId() const { return std::type_index(typeid(*this)); }

std::string KvAtom::className() const { return typeid(*this).name(); }

void KvAtom::addAlivenessList(KvAtom* atom)
{
    atom->m_registered = true;
    atom->m_classKey = &typeid(*atom);
    Registry& r = makeRegistry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        // Serial numbers mostly arrive in rising order: the end is the place to look first.
        auto& bySerial = r.byClass[std::type_index(*atom->m_classKey)];
        if (bySerial.empty() || bySerial.rbegin()->first < atom->m_serial)
            bySerial.emplace_hint(bySerial.end(), atom->m_serial, atom);
        else
            bySerial.emplace(atom->m_serial, atom);
    }
    AddressShard& shard = r.shardOf(atom);
    std::lock_guard<std::mutex> guard(shard.lock);
    shard.living.insert(atom);
    shard.forgetGone(atom);
}

bool KvAtom::isAlive(const KvAtom* atom)
{
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (!r)
        return true;
    AddressShard& shard = r->shardOf(atom);
    std::lock_guard<std::mutex> shardGuard(shard.lock);
    if (!shard.living.count(atom))
        // A registered atom that was destroyed; any other address is an atom never
        // registered.
        return shard.gone.count(atom) == 0;
    // Living and registered: the atom may be read. Its destructor waits for the address
    // lock held here before its memory can go.
    std::lock_guard<std::mutex> guard(r->lock);
    auto it = r->byClass.find(std::type_index(*atom->m_classKey));
    if (it == r->byClass.end())
        return false;
    auto entry = it->second.find(atom->m_serial);
    return entry != it->second.end() && entry->second->m_serial == atom->m_serial;
}

uint64_t KvAtom::classHash() const
{
    if (m_classHash == ~uint64_t(0))
        m_classHash = KvClassHashFromName(typeid(*this).name());
    return m_classHash;
}
