#include "model/object/atom.h"

#include "foundation/values/classhash.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

namespace {
// Stands for a class whose constructors register, as parts and key lists do.
struct Registered : KvAtom {
    Registered() { addAlivenessList(this); }
    Registered(const Registered& other) : KvAtom(other) { addAlivenessList(this); }
};
struct Plain : KvAtom {};
struct OtherPlain : KvAtom {};
} // namespace

TEST(Atom, SerialNumbersAreNeverShared)
{
    Plain a;
    Plain b;
    Plain copy(a);
    EXPECT_NE(a.serialNumber(), b.serialNumber());
    EXPECT_NE(copy.serialNumber(), a.serialNumber());
    EXPECT_GT(copy.serialNumber(), b.serialNumber());
    const uint64_t before = a.serialNumber();
    a = b; // assignment keeps the target's identity
    EXPECT_EQ(a.serialNumber(), before);
}

TEST(Atom, ClassIdentity)
{
    Plain a, b;
    OtherPlain c;
    const KvAtom& viaBase = a;
    EXPECT_EQ(viaBase.classId(), b.classId());
    EXPECT_NE(a.classId(), c.classId());
    EXPECT_EQ(a.className(), b.className());
    EXPECT_NE(a.className(), c.className());
    EXPECT_EQ(a.className(), typeid(Plain).name()); // the raw name, not demangled
    EXPECT_EQ(a.classHash(), KvClassHashFromName(typeid(Plain).name()));
    EXPECT_EQ(a.classHash(), a.classHash());
    EXPECT_NE(a.classHash(), c.classHash());
    EXPECT_EQ(a.classHash(), b.classHash());
}

TEST(Atom, DeletingMarkIsIndependentOfLiveness)
{
    auto r = std::make_unique<Registered>();
    EXPECT_FALSE(r->isDeleting());
    r->setDeleting(true);
    EXPECT_TRUE(r->isDeleting());
    EXPECT_TRUE(KvAtom::isAlive(r.get()));
}

TEST(AliveRegistry, FollowsTheRules)
{
    auto* plain = new Plain;
    EXPECT_TRUE(KvAtom::isAlive(plain));
    auto* first = new Registered;
    auto* copy = new Registered(*first);
    EXPECT_TRUE(KvAtom::isAlive(first));
    EXPECT_TRUE(KvAtom::isAlive(copy));
    EXPECT_TRUE(KvAtom::isAlive(plain));

    const KvAtom* gone = first;
    delete first;
    EXPECT_FALSE(KvAtom::isAlive(gone));
    EXPECT_TRUE(KvAtom::isAlive(copy));

    // An atom of a class that never registers answers alive, also once it is gone.
    const KvAtom* plainGone = plain;
    delete plain;
    EXPECT_TRUE(KvAtom::isAlive(plainGone));
    delete copy;
}

TEST(AliveRegistry, ANewAtomWhereARegisteredOneDiedIsAlive)
{
    // Storage reused on purpose, as the allocator may: whatever lives at an address now is
    // asked about, not what lived there before.
    alignas(Registered) unsigned char storage[std::max(sizeof(Registered), sizeof(Plain))];
    for (int round = 0; round < 3; ++round) {
        auto* registered = new (storage) Registered;
        EXPECT_TRUE(KvAtom::isAlive(registered));
        registered->~Registered();
        EXPECT_FALSE(KvAtom::isAlive(reinterpret_cast<const KvAtom*>(storage)));

        auto* plain = new (storage) Plain;
        EXPECT_TRUE(KvAtom::isAlive(plain));
        plain->~Plain();

        auto* again = new (storage) Registered;
        EXPECT_TRUE(KvAtom::isAlive(again));
        again->~Registered();
    }
    // Many registered atoms gone at once leave later plain atoms alive wherever they land.
    std::vector<std::unique_ptr<Registered>> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(std::make_unique<Registered>());
    many.clear();
    std::vector<std::unique_ptr<Plain>> plains;
    for (int i = 0; i < 2000; ++i)
        plains.push_back(std::make_unique<Plain>());
    for (const auto& p : plains)
        EXPECT_TRUE(KvAtom::isAlive(p.get()));
}

namespace {
// One step of a history of storage reuse: a registered or a plain atom made at an offset
// and destroyed again.
struct ReuseStep {
    bool registered;
    size_t offset;
};
struct ReuseCase {
    const char* what;
    std::vector<ReuseStep> steps;
};
} // namespace

namespace {
// Atoms 8 bytes apart, within one 64-byte block, and on both sides of an 8 KiB boundary:
// addresses the registry keeps together.
const ReuseCase kReuseCases[] = {
    {"the same address", {{true, 0}, {false, 0}}},
    {"a plain atom before", {{false, 0}, {true, 0}}},
    {"neighbours in a block", {{true, 0}, {true, 32}, {false, 0}, {false, 32}}},
    {"the later neighbour first", {{true, 0}, {true, 32}, {false, 32}, {false, 0}}},
    {"a neighbour made, the other left", {{true, 0}, {true, 32}, {false, 32}}},
    {"8 bytes apart",
     {{true, 0}, {true, 8}, {true, 16}, {false, 8}, {false, 16}, {true, 24}, {false, 0}}},
    {"every slot of a block",
     {{true, 0}, {true, 8}, {true, 16}, {true, 24}, {true, 32}, {true, 40}, {true, 48},
      {true, 56}, {false, 56}, {false, 8}, {false, 48}, {false, 0}}},
    {"across 8 KiB", {{true, 8160}, {true, 8192}, {false, 8192}, {false, 8160}}},
    {"again after forgetting", {{true, 64}, {false, 64}, {true, 64}, {true, 96}, {false, 96}}},
};
constexpr size_t kReuseSize = 16384;

// Plays the history in storage of kReuseSize bytes, checking every address after each step.
// The storage may have held registered atoms that died, as any freed memory may.
void playReuse(const ReuseCase& c, unsigned char* storage)
{
    // The rules: an address where a registered atom died answers gone until any atom is
    // made there again. So an atom made at every address first starts a history of its own.
    for (size_t offset = 0; offset + sizeof(Plain) <= kReuseSize; offset += 8) {
        auto* plain = new (storage + offset) Plain;
        plain->~Plain();
        ASSERT_TRUE(KvAtom::isAlive(reinterpret_cast<const KvAtom*>(storage + offset)))
            << "offset " << offset;
    }
    std::vector<bool> gone(kReuseSize, false);
    for (const ReuseStep& step : c.steps) {
        void* at = storage + step.offset;
        if (step.registered)
            static_cast<Registered*>(new (at) Registered)->~Registered();
        else
            static_cast<Plain*>(new (at) Plain)->~Plain();
        gone[step.offset] = step.registered;
        for (const ReuseStep& other : c.steps) {
            EXPECT_EQ(KvAtom::isAlive(reinterpret_cast<const KvAtom*>(storage + other.offset)),
                      !gone[other.offset])
                << "offset " << other.offset;
            // No atom can stand between two aligned addresses: never gone.
            EXPECT_TRUE(
                KvAtom::isAlive(reinterpret_cast<const KvAtom*>(storage + other.offset + 4)));
        }
    }
    // Each address asked once more with a plain atom living there.
    for (const ReuseStep& step : c.steps) {
        auto* plain = new (storage + step.offset) Plain;
        EXPECT_TRUE(KvAtom::isAlive(plain)) << "offset " << step.offset;
        plain->~Plain();
    }
}
} // namespace

TEST(AliveRegistry, AnswersForEveryAddressAfterAnyHistoryOfReuse)
{
    for (const ReuseCase& c : kReuseCases) {
        SCOPED_TRACE(c.what);
        auto* storage = static_cast<unsigned char*>(std::aligned_alloc(8192, kReuseSize));
        ASSERT_NE(storage, nullptr);
        // Freed memory the allocator hands out again may be where registered atoms died;
        // here it always is.
        for (size_t offset = 0; offset + sizeof(Registered) <= kReuseSize; offset += 8)
            static_cast<Registered*>(new (storage + offset) Registered)->~Registered();
        playReuse(c, storage);
        std::free(storage);
    }
}

TEST(AliveRegistry, AnswersAlikeInEveryRegionOfAddressSpace)
{
    // Storage 64 MiB apart in more regions than the registry keeps apart, so that some share
    // its place for them, each with every history; pages where the system allows.
    constexpr size_t kRegion = size_t(1) << 26;
    const uintptr_t base = uintptr_t(0x6d0000000000);
    int played = 0;
    for (int region = 0; region < 300; ++region) {
        void* want = reinterpret_cast<void*>(base + uintptr_t(region) * kRegion);
        void* got = mmap(want, kReuseSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (got == MAP_FAILED)
            continue;
        if (got == want) {
            for (const ReuseCase& c : kReuseCases) {
                SCOPED_TRACE(std::string(c.what) + " in region " + std::to_string(region));
                playReuse(c, static_cast<unsigned char*>(got));
            }
            ++played;
        }
        munmap(got, kReuseSize);
    }
    EXPECT_GT(played, 257);
}

namespace {
// Entered under the base while the base's constructor runs, then under itself.
struct EnteredAsBaseAndSelf : Registered {
    EnteredAsBaseAndSelf() { addAlivenessList(this); }
};
struct EnteredTwiceAsSelf : KvAtom {
    EnteredTwiceAsSelf()
    {
        addAlivenessList(this);
        addAlivenessList(this);
    }
};
struct CountedOnly : KvAtom {
    CountedOnly() { addAlivenessList(this); }
};

// The count the dump logs for that class; 0 when it has no line.
size_t dumpedCount(const std::type_info& type)
{
    kvtest::LogLines log;
    KvAtom::dumpAliveObjects();
    const std::string prefix = std::string("  ") + type.name() + ": ";
    for (const std::string& line : log.lines) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            return std::stoul(line.substr(at + prefix.size()));
    }
    return 0;
}
} // namespace

TEST(AliveRegistry, TheDumpCountsTheAtomsRegisteredUnderEachClass)
{
    {
        std::vector<std::unique_ptr<CountedOnly>> counted;
        for (int i = 0; i < 5; ++i)
            counted.push_back(std::make_unique<CountedOnly>());
        EXPECT_EQ(dumpedCount(typeid(CountedOnly)), 5u);
        counted.resize(2);
        EXPECT_EQ(dumpedCount(typeid(CountedOnly)), 2u);
    }
    EXPECT_EQ(dumpedCount(typeid(CountedOnly)), 0u);

    {
        EnteredTwiceAsSelf twice;
        EXPECT_EQ(dumpedCount(typeid(EnteredTwiceAsSelf)), 1u);
        EXPECT_TRUE(KvAtom::isAlive(&twice));
    }
    EXPECT_EQ(dumpedCount(typeid(EnteredTwiceAsSelf)), 0u);

    // Registered under the class it is at the moment of each call; it leaves only the last.
    const size_t registeredBefore = dumpedCount(typeid(Registered));
    {
        EnteredAsBaseAndSelf both;
        EXPECT_EQ(dumpedCount(typeid(EnteredAsBaseAndSelf)), 1u);
        EXPECT_EQ(dumpedCount(typeid(Registered)), registeredBefore + 1);
        EXPECT_TRUE(KvAtom::isAlive(&both));
    }
    EXPECT_EQ(dumpedCount(typeid(EnteredAsBaseAndSelf)), 0u);
    EXPECT_EQ(dumpedCount(typeid(Registered)), registeredBefore + 1);
}
