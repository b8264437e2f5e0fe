/*
 * Checks the strings that name a place in a project as a chain of key=value elements, each closed
 * by a colon, from the project file down to a keyframe. Owners passed as null are looked up
 * through the object itself, and the project falls back to one set globally, together with a
 * switch between full path and bare name. The fixture has to undo both pieces of global state it
 * touches, the anime links and the set project.
 */
#include "model/project/locationstring.h"

#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/effect/effectfile.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/project.h"

#include "projecttestsupport.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace projecttest;

namespace {
// A pack "anim/a.kvae" with the animation "walk" in which the part "arm" has keys, and a
// project /w/game.kvpj.
class LocationStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = KvGetAnimeLinks();
        kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
            // packPtr() hands out a FakePack under another type, so the pointer can be read only
            // once it is cast back, as this hook does.
            edited.packFile = [](KvAnimePack* p) { return reinterpret_cast<FakePack*>(p); };
        });
        walk.setName("walk");
        walk.setPack(packPtr());
        arm.setName("arm");
        partAnime = std::make_unique<KvPartAnime>(KvPartAnime(), &walk, &arm);
    }
    void TearDown() override
    {
        KvSetAnimeLinks(std::move(saved));
        // The set project is a member of the fixture; dropping it here keeps the global pointer
        // from outliving it.
        KvSetProjectLocationString(nullptr, true);
    }
    KvAnimePack* packPtr() { return reinterpret_cast<KvAnimePack*>(&pack); }

    KvAnimeLinks saved;
    FakePack pack{"anim/a.kvae"};
    KvProject project{"/w", "game"};
    KvAnimation walk;
    KvPart arm;
    // Declared last and so destroyed first, before the animation and the part it was built with.
    std::unique_ptr<KvPartAnime> partAnime;
};
} // namespace

TEST_F(LocationStringTest, TheProjectElementFollowsTheSwitch)
{
    EXPECT_EQ(KvMakeProjectLocationString(nullptr), "");
    EXPECT_EQ(KvMakeAnimePackLocationString(packPtr(), nullptr), "af=anim/a.kvae:");
    EXPECT_EQ(KvMakeProjectLocationString(&project), "pf=/w/game.kvpj:");

    KvSetProjectLocationString(&project, false);
    EXPECT_EQ(KvMakeAnimePackLocationString(packPtr(), nullptr), "pf=game:af=anim/a.kvae:");
    KvProject other("/x", "other");
    EXPECT_EQ(KvMakeProjectLocationString(&other), "pf=other:");
    KvSetProjectLocationString(&project, true);
    EXPECT_EQ(KvMakeAnimePackLocationString(packPtr(), nullptr), "pf=/w/game.kvpj:af=anim/a.kvae:");
}

TEST_F(LocationStringTest, ChainsFromTheProjectDownToAKey)
{
    KvSetProjectLocationString(&project, false);
    const std::string key = "pf=game:af=anim/a.kvae:anime=walk:part=arm:attr=POSX:frame=12:";
    // With the other owners null, partAnime leads to walk, walk to its pack, and the project is
    // the set one. The next call spells out each owner and must agree.
    EXPECT_EQ(KvMakeKeyframeLocationString(12, KvAttributeKind::POSX, partAnime.get(), nullptr,
                                           nullptr, nullptr),
              key);
    EXPECT_EQ(KvMakeKeyframeLocationString(12, KvAttributeKind::POSX, partAnime.get(), &walk,
                                           packPtr(), &project),
              key);
    EXPECT_EQ(KvMakeAnimationLocationString(&walk, nullptr, nullptr),
              "pf=game:af=anim/a.kvae:anime=walk:");
    // An invalid attribute drops the whole chain before the frame, even with each owner given.
    EXPECT_EQ(KvMakeKeyframeLocationString(5, KvAttributeKind::invalid, partAnime.get(), &walk,
                                           packPtr(), &project),
              "frame=5:");
    EXPECT_EQ(KvMakeAttrLocationString(KvAttributeKind::invalid, nullptr, nullptr, nullptr,
                                       nullptr),
              "attr=---:");
    // Without a part animation, the animation passed alongside is not used.
    EXPECT_EQ(KvMakeAttrLocationString(KvAttributeKind::HIDE, nullptr, &walk, nullptr, nullptr),
              "attr=HIDE:");

    KvAnimation loose;
    loose.setName("loose");
    KvPartAnime partless(KvPartAnime(), &loose, nullptr);
    // With no pack the chain starts at the animation, although a project is set.
    EXPECT_EQ(KvMakePartAnimeLocationString(&partless, nullptr, nullptr, nullptr),
              "anime=loose:part=???:");
    KvPartAnime orphan;
    EXPECT_EQ(KvMakePartAnimeLocationString(&orphan, nullptr, nullptr, nullptr), "part=???:");
}

TEST_F(LocationStringTest, PartsFindTheirPackThroughTheirModel)
{
    KvModel model;
    model.setOwner(packPtr());
    arm.setModel_(&model);
    EXPECT_EQ(KvMakePartLocationString(&arm, nullptr, &project),
              "pf=/w/game.kvpj:af=anim/a.kvae:part=arm:");
    arm.setModel_(nullptr);
    EXPECT_EQ(KvMakePartLocationString(&arm, nullptr, nullptr), "part=arm:");
    EXPECT_EQ(KvMakePartLocationString(&arm, packPtr(), nullptr), "af=anim/a.kvae:part=arm:");
}

TEST_F(LocationStringTest, FilesOfOtherKinds)
{
    std::unique_ptr<KvCellMap> map(newCellMap("maps/a.kvce"));
    KvCell* cell = newCell("eye");
    map->addCell(cell);
    // addCell ties the cell to its map, so the map can be found although the argument is null.
    EXPECT_EQ(KvMakeCellLocationString(cell, nullptr, &project),
              "pf=/w/game.kvpj:cf=maps/a.kvce:cell=eye:");
    EXPECT_EQ(KvMakeCellMapLocationString(map.get(), nullptr), "cf=maps/a.kvce:");
    KvCell loose;
    loose.setName("loose");
    // A cell in no map loses the project element too, even though a project is passed.
    EXPECT_EQ(KvMakeCellLocationString(&loose, nullptr, &project), "cell=loose:");

    KvEffectFile effect;
    effect.filePath = "fx/spark.kvee";
    EXPECT_EQ(KvMakeEffectFileLocationString(&effect, &project),
              "pf=/w/game.kvpj:ef=fx/spark.kvee:");
    KvSequencePack sequences;
    sequences.filePath = "a.kvqe";
    EXPECT_EQ(KvMakeSequencePackLocationString(&sequences, nullptr), "qf=a.kvqe:");
}
