#include "model/object/atom.h"

#include "foundation/log/log.h"
#include "foundation/values/classhash.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
std::atomic<uint64_t> g_nextSerial{0};

// A set of addresses in one array (open addressing, linear probing): no allocation per
// entry, and a question is one short run of neighbouring slots.
class AddressSet {
public:
    bool insert(const KvAtom* atom)
    {
        if ((m_used + 1) * 4 > m_slots.size() * 3)
            rehash(m_size * 2 + 1 > m_slots.size() / 2 ? m_slots.size() * 2 : m_slots.size());
        const uintptr_t key = reinterpret_cast<uintptr_t>(atom);
        size_t at = slotOf(key);
        size_t free = kNone;
        for (;; at = (at + 1) & (m_slots.size() - 1)) {
            if (m_slots[at] == key)
                return false;
            if (m_slots[at] == kTomb && free == kNone)
                free = at;
            if (m_slots[at] == kEmpty)
                break;
        }
        if (free == kNone) {
            free = at;
            ++m_used;
        }
        m_slots[free] = key;
        ++m_size;
        return true;
    }
    bool erase(const KvAtom* atom)
    {
        const size_t at = find(reinterpret_cast<uintptr_t>(atom));
        if (at == kNone)
            return false;
        m_slots[at] = kTomb;
        --m_size;
        return true;
    }
    bool contains(const KvAtom* atom) const
    {
        return find(reinterpret_cast<uintptr_t>(atom)) != kNone;
    }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    static constexpr uintptr_t kEmpty = 0, kTomb = 1; // never an atom's address
    static constexpr size_t kNone = ~size_t(0);

    size_t slotOf(uintptr_t key) const
    {
        return size_t(((uint64_t(key) >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
    }
    size_t find(uintptr_t key) const
    {
        if (m_slots.empty())
            return kNone;
        for (size_t at = slotOf(key);; at = (at + 1) & (m_slots.size() - 1)) {
            if (m_slots[at] == key)
                return at;
            if (m_slots[at] == kEmpty)
                return kNone;
        }
    }
    // A power of two at least 64; tombstones do not move along.
    void rehash(size_t capacity)
    {
        std::vector<uintptr_t> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(capacity, 64), kEmpty);
        m_size = m_used = 0;
        for (const uintptr_t key : old)
            if (key != kEmpty && key != kTomb)
                insert(reinterpret_cast<const KvAtom*>(key));
    }

    std::vector<uintptr_t> m_slots;
    size_t m_size = 0; // addresses held
    size_t m_used = 0; // slots not empty: addresses and tombstones
};

// The registry proper (by class, then serial number) under one lock that only registered
// atoms take, and beside it, split by address so that no lock is shared by all atoms, the
// addresses of registered atoms, living and destroyed: a question about a pointer never
// reads the object behind it.
struct AddressShard {
    std::mutex lock;
    AddressSet living;
    AddressSet gone;
    // A filter of the addresses in gone, read without the lock: most new atoms find nothing
    // to forget. A set bit may be another address's; a clear one means none of gone is this
    // one.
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
    }
    void forgetGone(const KvAtom* atom)
    {
        if (gone.erase(atom) && gone.empty())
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
    if (!shard.mayBeGone(atom))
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
    if (!m_classKey)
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
    if (!shard.living.contains(atom))
        // A registered atom that was destroyed; any other address is an atom never
        // registered.
        return !shard.gone.contains(atom);
    // Living and registered: the atom may be read. Its destructor waits for the address
    // lock held here before its memory can go.
    std::lock_guard<std::mutex> guard(r->lock);
    auto it = r->byClass.find(std::type_index(*atom->m_classKey));
    if (it == r->byClass.end())
        return false;
    auto entry = it->second.find(atom->m_serial);
    return entry != it->second.end() && entry->second->m_serial == atom->m_serial;
}

void KvAtom::dumpAliveObjects()
{
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (!r) {
        KvLog(DBG, "Alive objects: none registered");
        return;
    }
    std::vector<std::pair<std::string, size_t>> counts;
    {
        std::lock_guard<std::mutex> guard(r->lock);
        for (const auto& [key, bySerial] : r->byClass)
            if (!bySerial.empty())
                counts.emplace_back(key.name(), bySerial.size());
    }
    std::sort(counts.begin(), counts.end());
    KvLog(DBG, "Alive objects: %zu classes", counts.size());
    for (const auto& [name, count] : counts)
        KvLog(DBG, "  %s: %zu", name.c_str(), count);
}

uint64_t KvAtom::classHash() const { return KvClassHashFromName(typeid(*this).name()); }
