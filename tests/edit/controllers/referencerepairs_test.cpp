// Who refers to animations, effects and cells across the project, and the name repairs made
// after loading.

#include "currentpack.h"

#include "edit/controllers/modelcontroller.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/message.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

struct Scene {
    // The scope and the pack are built before this body runs. The English texts are loaded because
    // some tests look for English wording in the log. A constructor can't use the fatal ASSERT
    // macros, which return a value-less result, so this is an EXPECT.
    Scene()
    {
        p.select("walk", "body");
        KvInitMessage();
        EXPECT_TRUE(qtliblayer::KvLoadTextTranslations(1)) << "the English texts";
    }
    // A second pack with the animation idle, listed by the project.
    KvAnimePack* addOtherPack()
    {
        auto* other = new KvAnimePack;
        other->filePath = "other.kvae";
        other->setName("other");
        EXPECT_TRUE(p.project->addResource(other));
        other->createAnimeNonUndo("idle", true, false);
        return other;
    }
    EditScope scope;
    CurrentPack p;
};

// Keeps the order and any duplicates, so comparing the result also checks how the list is sorted.
std::vector<std::string> namesOf(const std::vector<std::pair<std::string, KvAnimation*>>& list)
{
    std::vector<std::string> out;
    for (const auto& [name, animation] : list)
        out.push_back(name);
    return out;
}

// Counts lines and not occurrences: a line that holds the text twice counts once.
size_t countLines(const kvtest::LogLines& log, const std::string& part)
{
    return static_cast<size_t>(std::count_if(log.lines.begin(), log.lines.end(),
                                             [&](const std::string& l) {
                                                 return l.find(part) != std::string::npos;
                                             }));
}

TEST(References, AnimationsAreListedByPackFileAndNameAndOwnPackNeverAsInstanceSource)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    s.addOtherPack();
    // The stale entry shows that the call empties the list before filling it.
    std::vector<std::pair<std::string, KvAnimation*>> out{{"stale", nullptr}};
    gModelController.EnumrateAnimation(out, false);
    // Capitals sort before small letters, so Setup comes ahead of run and walk.
    EXPECT_EQ(namesOf(out),
              (std::vector<std::string>{"hero:Setup", "hero:run", "hero:walk", "other:idle"}));
    EXPECT_EQ(out[2].second, s.p.pack->anime("walk"));

    // With true, the pack of the current animation is left out. That is hero, as walk is current,
    // so only the other pack's idle remains.
    gModelController.EnumrateAnimation(out, true);
    EXPECT_EQ(namesOf(out), std::vector<std::string>{"other:idle"});
    s.p.project->setCurrentAnimation(nullptr);
    gModelController.EnumrateAnimation(out, true);
    EXPECT_TRUE(out.empty()) << "no current animation, no sources";
}

TEST(References, AnAnimationCountsOnlyWhileAPackHoldsIt)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    EXPECT_TRUE(gModelController.HasAnimation(s.p.pack->anime("run")));
    // A real animation that no pack holds, so a plain null check isn't enough to answer.
    KvAnimation loose;
    EXPECT_FALSE(gModelController.HasAnimation(&loose));
    EXPECT_FALSE(gModelController.HasAnimation(nullptr));
}

TEST(References, EffectPartsAndTheirPacksAreFoundByTheEffectsExactName)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    body->type = KvPartType::effect;
    body->refEffectName = "spark";
    // Begins with a null entry, to show that old content is dropped.
    std::vector<KvPart*> parts{nullptr};
    gModelController.EnumerateEffectPartsReferTo(&parts, std::string("spark"));
    EXPECT_EQ(parts, std::vector<KvPart*>{body});
    // Differs only in its capital, which is enough for no match; the list from the call before
    // must be emptied too.
    gModelController.EnumerateEffectPartsReferTo(&parts, std::string("Spark"));
    EXPECT_TRUE(parts.empty());

    KvEffectFile spark;
    spark.setName("spark");
    std::vector<KvAnimePack*> packs{nullptr};
    // Here the effect file itself is passed, and its name has to match the one stored in body.
    gModelController.EnumerateAnimePacksHavingEffectPartsReferTo(&packs, &spark);
    EXPECT_EQ(packs, std::vector<KvAnimePack*>{s.p.pack});
}

TEST(References, AnEffectFileUsingACellIsListedOnceWhateverItsNodes)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    auto* map = dynamic_cast<KvCellMap*>(s.p.project->getResource("hero.kvce"));
    ASSERT_NE(map, nullptr);
    auto* effect = new KvEffectFile;
    effect->filePath = "fire.kveff";
    ASSERT_TRUE(s.p.project->addResource(effect));
    // Brings the node list up to date before the loop reads it.
    effect->model().updateNodeList();
    int named = 0;
    for (KvEffectNode* node : effect->model().nodeList())
        if (KvEffectBehavior* behavior = node->behavior()) {
            behavior->cellName = "arm";
            behavior->cellMapName = map->filePath;
            ++named;
        }
    // At least two nodes must name the cell, or being listed once would prove nothing.
    ASSERT_GE(named, 2) << "the default emitter and particle";

    std::vector<KvEffectFile*> out;
    gModelController.EnumerateEffectFilesReferTo(&out, map->findCellByName("arm"));
    EXPECT_EQ(out, std::vector<KvEffectFile*>{effect});
    // Another cell of the same map: sharing the map's name must not count as using the cell.
    gModelController.EnumerateEffectFilesReferTo(&out, map->findCellByName("body"));
    EXPECT_TRUE(out.empty());
}

TEST(References, InstancePartsFindTheirAnimationsByNameAndAMissingOneIsLoggedOnce)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    // Two parts are turned into instances of the same pack. One names an animation that exists,
    // the other one that doesn't, so only the name makes the difference.
    KvPart* found = s.p.part("arm");
    KvPart* lost = s.p.part("bone");
    found->type = KvPartType::instance;
    found->refAnimePack = "hero";
    found->refAnime = "run";
    lost->type = KvPartType::instance;
    lost->refAnimePack = "hero";
    lost->refAnime = "nothing";
    kvtest::LogLines log;
    gModelController.LinkInstanceToAnime();
    EXPECT_EQ(found->getRefAnime_(), s.p.pack->anime("run"));
    EXPECT_EQ(lost->getRefAnime_(), nullptr);
    EXPECT_EQ(lost->refAnime, "nothing") << "the names stay";
    // One line for the lost instance and none for the one that was linked.
    EXPECT_EQ(countLines(log, "Not found source animation from instance."), 1u);
    EXPECT_EQ(countLines(log, "anime:nothing"), 1u);
}

TEST(References, ColonsInPartNamesBecomeUnderscoresWithoutUndoAndMarkThePack)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvModel* model = s.p.pack->model();
    // Sets up a clash: a:b:c would become a_b_c, the name arm gets next, while x:y can become x_y
    // freely.
    ASSERT_TRUE(model->changePartName(s.p.part("body"), "a:b:c", nullptr));
    ASSERT_TRUE(model->changePartName(s.p.part("arm"), "a_b_c", nullptr));
    ASSERT_TRUE(model->changePartName(s.p.part("bone"), "x:y", nullptr));
    // The renames above may have marked the pack, so the flag is cleared to show that the
    // correction sets it itself.
    s.p.pack->setDirty_(false);
    kvtest::LogLines log;

    gModelController.CorrectPartNameForInstance(s.p.project.get());
    EXPECT_EQ(s.p.part("x_y")->type, KvPartType::armature);
    EXPECT_NE(s.p.part("a_b_c"), nullptr);
    std::vector<std::string> names;
    for (const KvPart* part : model->partArray())
        names.push_back(part->name());
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.find(':') != std::string::npos; }),
              0);
    // The renamed part is fetched by its place in the array, since its final name isn't known in
    // advance.
    const KvPart* renamed = model->partArray()[1];
    EXPECT_EQ(renamed->name().rfind("a_b_c", 0), 0u);
    EXPECT_NE(renamed->name(), "a_b_c") << "the name in use gets digits";
    EXPECT_TRUE(s.p.pack->isDirty());
    // With nothing recorded, undo has no step to take back and returns false.
    EXPECT_FALSE(s.p.buffer()->undo()) << "no undo entry";
    EXPECT_TRUE(KvUndoBuffer::GetUndoEnabled()) << "recording is back on";
    EXPECT_EQ(countLines(log, "in part name. x:y -> x_y."), 1u);
}

} // namespace
