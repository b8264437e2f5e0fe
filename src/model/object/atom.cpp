#include "model/object/atom.h"
#include "model/object/atomgone.h"

#include "foundation/log/log.h"
#include "foundation/values/classhash.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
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

private:
    static constexpr uintptr_t kEmpty = 0, kTomb = 1; // never an atom's address
    static constexpr size_t kNone = ~size_t(0);

    size_t slotOf(uintptr_t key) const
    {
        return size_t(((uint64_t(key) >> 3) * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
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

// The addresses where registered atoms were destroyed, one bit for every address an atom
// can have (atoms are 8-byte aligned), read and changed without a lock: a new atom asks one
// word, and atoms made one after another, as a load makes them, ask the same few words. The
// bits are kept per region of address space, made when a region first holds a gone address
// and kept until the process ends. A region whose slot another region took, and an address
// no atom can have, have no bits: the address sets keep those.
class GoneMap {
public:
    GoneMap() = default;
    GoneMap(const GoneMap&) = delete;
    GoneMap& operator=(const GoneMap&) = delete;

    enum class Answer { no, yes, notKept };
    Answer holds(const KvAtom* atom) const
    {
        const auto address = reinterpret_cast<uintptr_t>(atom);
        const Slot& slot = m_slots[slotOf(address)];
        const uintptr_t tag = slot.tag.load(std::memory_order_acquire);
        if (tag != tagOf(address) || (address & kUnaligned))
            // A free slot: no address of any region hashed there is gone, nor kept aside.
            return tag == 0 ? Answer::no : Answer::notKept;
        const size_t bit = bitOf(address);
        return (wordAt(slot, bit).load(std::memory_order_acquire) >> (bit % 64)) & 1
                   ? Answer::yes
                   : Answer::no;
    }
    // False when the map does not keep the address; then the address sets must.
    bool add(const KvAtom* atom)
    {
        const auto address = reinterpret_cast<uintptr_t>(atom);
        Slot* slot = regionOf(address);
        if (!slot || (address & kUnaligned))
            return false;
        const size_t bit = bitOf(address);
        wordAt(*slot, bit).fetch_or(uint64_t(1) << (bit % 64), std::memory_order_release);
        return true;
    }
    // Only for an address the map answered yes for.
    void clear(const KvAtom* atom)
    {
        const auto address = reinterpret_cast<uintptr_t>(atom);
        const size_t bit = bitOf(address);
        wordAt(m_slots[slotOf(address)], bit)
            .fetch_and(~(uint64_t(1) << (bit % 64)), std::memory_order_release);
    }

private:
    static constexpr unsigned kRegionShift = 26; // 64 MiB a region
    static constexpr unsigned kAddressShift = 3;  // a bit per 8 bytes: 1 MiB of bits a region
    static constexpr uintptr_t kUnaligned = (uintptr_t(1) << kAddressShift) - 1;
    static constexpr size_t kRegionWords = (size_t(1) << (kRegionShift - kAddressShift)) / 64;
    static constexpr unsigned kSlotBits = 8;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    // The tag of a slot whose bits could not be made: taken, and no region's.
    static constexpr uintptr_t kNoBits = ~uintptr_t(0);

    struct Slot {
        std::atomic<uintptr_t> tag{0}; // the region's number plus one; 0: free
        uint64_t* words = nullptr;     // set before the tag
    };

    static uintptr_t tagOf(uintptr_t address) { return (address >> kRegionShift) + 1; }
    // Hashed: allocators keep regions at strides of large powers of two.
    static size_t slotOf(uintptr_t address)
    {
        return size_t((uint64_t(address >> kRegionShift) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }
    static size_t bitOf(uintptr_t address)
    {
        return (address >> kAddressShift) & ((size_t(1) << (kRegionShift - kAddressShift)) - 1);
    }
    static std::atomic_ref<uint64_t> wordAt(const Slot& slot, size_t bit)
    {
        return std::atomic_ref<uint64_t>(slot.words[bit / 64]);
    }
    // The address's region, made if need be; null when another region has its slot. A slot
    // once taken stays with its region, so whether the map keeps an address never changes.
    Slot* regionOf(uintptr_t address)
    {
        Slot& slot = m_slots[slotOf(address)];
        const uintptr_t tag = tagOf(address);
        if (slot.tag.load(std::memory_order_acquire) == tag)
            return &slot;
        std::lock_guard<std::mutex> guard(m_making);
        const uintptr_t now = slot.tag.load(std::memory_order_acquire);
        if (now != 0)
            return now == tag ? &slot : nullptr;
        // Zeroed pages from the system: only the parts that get bits take memory.
        slot.words = static_cast<uint64_t*>(std::calloc(kRegionWords, sizeof(uint64_t)));
        slot.tag.store(slot.words ? tag : kNoBits, std::memory_order_release);
        return slot.words ? &slot : nullptr;
    }

    Slot m_slots[kSlots];
    std::mutex m_making;
};

// The registry proper (counts by class) under one lock that only registered atoms take,
// and beside it the addresses where registered atoms were destroyed: a question about a
// pointer never reads the object behind it. Those the map does not keep are in address
// sets split by address, so that no lock is shared by all atoms. A living atom's address
// is never gone (making an atom forgets its address, and only a destroyed one is added),
// so the living need no set of their own.
struct AddressShard {
    std::mutex lock;
    AddressSet gone;
};

struct Registry {
    static constexpr size_t kShards = 64;
    static constexpr unsigned kRunShift = 13; // 8 KiB runs
    // How many atoms are registered under each class. An atom is registered under one class
    // at a time (the last it was entered under); an entry under a class it left stays.
    std::mutex lock;
    std::map<std::type_index, size_t> byClass;
    // The count of the class last entered or left: atoms mostly come in runs of one class,
    // and finding a class in the map compares its long names.
    const std::type_info* lastClass = nullptr;
    size_t* lastCount = nullptr;
    size_t& countOf(const std::type_info& type)
    {
        if (&type != lastClass) {
            lastCount = &byClass[std::type_index(type)];
            lastClass = &type;
        }
        return *lastCount;
    }
    AddressShard shards[kShards];
    GoneMap goneMap;

    AddressShard& shardOf(const KvAtom* atom)
    {
        return shards[(reinterpret_cast<uintptr_t>(atom) >> kRunShift) % kShards];
    }

    void addGone(const KvAtom* atom)
    {
        if (goneMap.add(atom))
            return;
        AddressShard& shard = shardOf(atom);
        std::lock_guard<std::mutex> guard(shard.lock);
        shard.gone.insert(atom);
    }
    void forgetGone(const KvAtom* atom)
    {
        switch (goneMap.holds(atom)) {
        case GoneMap::Answer::no: return;
        case GoneMap::Answer::yes: goneMap.clear(atom); return;
        case GoneMap::Answer::notKept: break;
        }
        AddressShard& shard = shardOf(atom);
        std::lock_guard<std::mutex> guard(shard.lock);
        shard.gone.erase(atom);
    }
    bool isGone(const KvAtom* atom)
    {
        switch (goneMap.holds(atom)) {
        case GoneMap::Answer::no: return false;
        case GoneMap::Answer::yes: return true;
        case GoneMap::Answer::notKept: break;
        }
        return isGoneAside(atom);
    }
    // Out of line, so that the usual answer from the map needs no frame.
    [[gnu::noinline]] bool isGoneAside(const KvAtom* atom)
    {
        AddressShard& shard = shardOf(atom);
        std::lock_guard<std::mutex> guard(shard.lock);
        return shard.gone.contains(atom);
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

// A registered atom that died here was added before its memory was freed, and so before
// this atom could be made at its address: a new atom there is a different object.
void forgetGoneAddress(const KvAtom* atom)
{
    if (Registry* r = g_registry.load(std::memory_order_acquire))
        r->forgetGone(atom);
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
        size_t& count = r->countOf(*m_classKey);
        if (count > 0)
            --count;
    }
    r->addGone(this);
    kv_atom_detail::goneCount.fetch_add(1, std::memory_order_release);
}

std::atomic<uint64_t> kv_atom_detail::goneCount{0};

std::type_index KvAtom::classId() const { return std::type_index(typeid(*this)); }

std::string KvAtom::className() const { return typeid(*this).name(); }

void KvAtom::addAlivenessList(KvAtom* atom)
{
    const std::type_info* previous = atom->m_classKey;
    atom->m_classKey = &typeid(*atom);
    Registry& r = makeRegistry();
    // Entered again under the class it is registered under: nothing changes.
    if (!previous || std::type_index(*previous) != std::type_index(*atom->m_classKey)) {
        std::lock_guard<std::mutex> guard(r.lock);
        ++r.countOf(*atom->m_classKey);
    }
    r.forgetGone(atom);
}

bool KvAtom::isAlive(const KvAtom* atom)
{
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (!r)
        return true;
    // Gone: a registered atom was destroyed there and no atom has been made there since.
    return !r->isGone(atom);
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
        for (const auto& [key, count] : r->byClass)
            if (count > 0)
                counts.emplace_back(key.name(), count);
    }
    std::sort(counts.begin(), counts.end());
    KvLog(DBG, "Alive objects: %zu classes", counts.size());
    for (const auto& [name, count] : counts)
        KvLog(DBG, "  %s: %zu", name.c_str(), count);
}

uint64_t KvAtom::classHash() const { return KvClassHashFromName(typeid(*this).name()); }
