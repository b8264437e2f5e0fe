/*
 * Checks what KvGetSerializingInstance reports about the objects being read, and the query for
 * loading cell maps along. Each call refreshes one shared record from the part reader's static and
 * from the callbacks installed with KvSetAnimeLinks. Those callbacks are replaced here by lambdas
 * that return fake pointers.
 */
#include "model/part/serializinginstance.h"

#include "model/object/fileobject.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "parttestsupport.h"

#include <gtest/gtest.h>

using parttest::fake;

TEST(PartSerializing, NothingInProgress)
{
    const KvSerializingInstance& now = KvGetSerializingInstance();
    EXPECT_EQ(now.animePack, nullptr);
    EXPECT_EQ(now.part, nullptr);
    EXPECT_EQ(now.attribute, -1);
    EXPECT_EQ(now.animePackFilePath(), "???");
    EXPECT_EQ(now.animeName(), "???");
    EXPECT_EQ(now.partName(), "???");
    EXPECT_EQ(now.attrName(), "???");
    EXPECT_EQ(now.time(), -1);
}

TEST(PartSerializing, NamesWhatTheReadersHaveInProgress)
{
    parttest::LinksScope links;
    KvFileObject pack;
    pack.filePath = "anim/hero.kvae";
    KvAnimeLinks l;
    KvPartAnime* partAnime = nullptr;
    l.serializingAnimePack = [] { return fake<KvAnimePack>(1); };
    l.packFile = [&](KvAnimePack*) { return &pack; };
    l.serializingAnimation = [] { return fake<KvAnimation>(2); };
    l.animationName = [](const KvAnimation*) { return std::string("walk"); };
    // Captured by reference, so the assignment further down changes the answer without installing
    // the links again.
    l.serializingPartAnime = [&] { return partAnime; };
    l.partAnimePartName = [](const KvPartAnime*) { return std::string("A"); };
    l.serializingKeyframe = [] { return fake<KvKeyframe>(3); };
    l.keyframeTime = [](const KvKeyframe*) { return 12; };
    l.serializingAttribute = [] { return 1; };
    KvSetAnimeLinks(std::move(l));

    // Part B was read last; then the part animation of part A is read.
    KvPart b;
    b.setName("B");
    KvPart::sSerializingInstance = &b;
    EXPECT_EQ(KvGetSerializingInstance().partName(), "B");
    // The part's static still points at B, but a part animation in progress takes precedence and
    // its part name "A" is reported.
    partAnime = fake<KvPartAnime>(4);
    const KvSerializingInstance& now = KvGetSerializingInstance();
    EXPECT_EQ(now.partName(), "A");
    EXPECT_EQ(now.animePackFilePath(), "anim/hero.kvae");
    EXPECT_EQ(now.animeName(), "walk");
    EXPECT_EQ(now.time(), 12);
    EXPECT_EQ(now.attribute, 1);
    // Both calls return the same object, so a later call overwrites what an earlier reference
    // shows.
    EXPECT_EQ(&now, &KvGetSerializingInstance());
    // b is a local, so the static must be cleared before it goes out of scope.
    KvPart::sSerializingInstance = nullptr;
}

TEST(PartSerializing, CellMapsLoadAlongWhileTheOptionSaysSo)
{
    KvOption* option = KvOption::getInstance();
    // The option object is shared by the whole program, so its value is put back at the end.
    const bool previous = option->cellMapAutoLoad;
    option->cellMapAutoLoad = false;
    EXPECT_FALSE(KvQueryCellMapAutoLoad("any.kvce"));
    option->cellMapAutoLoad = true;
    EXPECT_TRUE(KvQueryCellMapAutoLoad(""));
    option->cellMapAutoLoad = previous;
}
