#include "model/object/atom.h"

#include "foundation/values/classhash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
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
