// The effect editor's copy records and tree limits on effects built in code: the default
// effect is root, "Emitter_1" and its "Particle_1".
#include "edit/effecteditor/effectcopydata.h"

#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"

#include "support/shownboxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps along the direct children and gives null when index runs past the last one. A null node is
// not caught, so nested calls such as child(child(x)) need each inner node to exist.
KvEffectNode* child(KvNode* node, int index = 0)
{
    KvNode* c = node->firstChild();
    while (c && index-- > 0)
        c = c->nextSibling();
    return static_cast<KvEffectNode*>(c);
}

// Counts direct children; nodes further down are left out, as the width limit is checked node by
// node.
int children(const KvNode* node)
{
    int n = 0;
    for (const KvNode* c = node->firstChild(); c; c = c->nextSibling())
        ++n;
    return n;
}

ParticleElementBasic* basic(KvEffectNode* emitter)
{
    return static_cast<ParticleElementBasic*>(emitter->behavior()->getModuleDataByName("Basic"));
}

// Compared for equality with a box's whole text, so it has to match letter for letter; name is the
// node that was to take the emitter.
std::string restrictionText(const std::string& name)
{
    return "Cannot creaate an emitter under " + name + ".";
}

} // namespace

// One copy is pasted twice below the node it was taken from. Unique naming has to count on past
// the names in use, so Emitter_1 gives Emitter_2 and then Emitter_3.
TEST(EffectCopyData, PastingOneCopyTwiceNumbersTheNamesOnAndKeepsElementsCellAndBlend)
{
    KvEffectModel model;
    KvEffectNode* first = child(model.root());
    basic(first)->priority = 80;
    first->behavior()->blendType = 0;
    first->behavior()->cellName = "spark";
    first->behavior()->cellMapName = "fx.kvce";
    child(first)->behavior()->blendType = 0;
    child(first)->behavior()->cellName = "dot";

    COPYDATA copy;
    copyEffectNodeData(&copy, first);
    ASSERT_TRUE(copy.isEmitter);
    EXPECT_EQ(copy.nodeName, "Emitter_1");
    EXPECT_EQ(copy.particleName, "Particle_1");
    for (const char* expected : {"Emitter_2", "Emitter_3"}) {
        KvEffectNode* pasted = KvPasteCopyData(&copy, model.root(), model, KvCopyNaming::unique);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->name(), expected);
        EXPECT_EQ(basic(pasted)->priority, 80);
        EXPECT_EQ(pasted->behavior()->blendType, 0);
        // An unresolved cell still keeps the names the file holds.
        EXPECT_EQ(pasted->behavior()->cellName, "spark");
        EXPECT_EQ(pasted->behavior()->cellMapName, "fx.kvce");
        EXPECT_EQ(child(pasted)->behavior()->cellName, "dot");
        EXPECT_EQ(child(pasted)->behavior()->blendType, 0);
        COPYDATA again;
        copyEffectNodeData(&again, pasted);
        // The paste has renamed both nodes and equality looks at names, so the two names are put
        // back before the rest of the records is compared.
        again.nodeName = copy.nodeName;
        again.particleName = copy.particleName;
        EXPECT_TRUE(isEqualCopyData(&copy, &again));
    }
    // Index 2 is the second paste. Its particle is numbered on as well, separately from the
    // emitter's own name.
    EXPECT_EQ(child(child(model.root(), 2))->name(), "Particle_3");
}

TEST(EffectCopyData, EqualitySeesElementValuesFlagsNamesAndChildren)
{
    KvEffectModel model;
    KvEffectNode* first = child(model.root());
    // Puts a sub-emitter below the particle, so the comparison has to go down into nested records.
    KvEffectModelController::AddEmmiterNode(child(first));
    COPYDATA a, b;
    copyEffectNodeData(&a, model.root());
    copyEffectNodeData(&b, model.root());
    EXPECT_TRUE(isEqualCopyData(&a, &b));
    ASSERT_EQ(a.children.size(), 1u);
    // The particle has no record of its own here: an emitter's record carries the particle's name,
    // and its children are the sub-emitters below that particle.
    ASSERT_EQ(a.children[0]->children.size(), 1u);

    // The lambdas capture nothing, so they convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(KvEffectModel&);
    };
    const Case cases[] = {
        {"an element value", [](KvEffectModel& m) { basic(child(m.root()))->priority = 1; }},
        {"an enabled flag",
         [](KvEffectModel& m) { child(m.root())->behavior()->getModuleDataByName("Delay")->inUse = true; }},
        {"a name", [](KvEffectModel& m) { child(m.root())->setName("renamed"); }},
        {"a sub-emitter's blend",
         [](KvEffectModel& m) { child(child(child(m.root())))->behavior()->blendType = 0; }},
        {"a particle's cell", [](KvEffectModel& m) { child(child(m.root()))->behavior()->cellName = "x"; }},
    };
    for (const Case& c : cases) {
        KvEffectModel changed;
        // The changed model first gets the same sub-emitter as the reference. Without it the trees
        // would differ in shape, and each case would pass whatever its change did.
        KvEffectModelController::AddEmmiterNode(child(child(changed.root())));
        c.change(changed);
        COPYDATA other;
        copyEffectNodeData(&other, changed.root());
        EXPECT_FALSE(isEqualCopyData(&a, &other)) << c.what;
    }
}

TEST(EffectCopyData, TheLimitsRefuseAnEleventhChildAndAFifthLevelEachWithItsMessage)
{
    edittest::Boxes boxes(KvQueryResult_Ok);
    KvEffectModel model;
    // Eight emitters on top of the default one make nine, one short of the limit.
    for (int i = 0; i < 8; ++i)
        KvEffectModelController::AddEmmiterNode(model.root());
    EXPECT_EQ(children(model.root()), 9);
    EXPECT_TRUE(addEmitterCheck(model.root()));
    KvEffectModelController::AddEmmiterNode(model.root());
    EXPECT_EQ(children(model.root()), 10);
    // With ten children the check answers false and raises a box. The list holds one box
    // afterwards, so the passing check at nine children raised none.
    EXPECT_FALSE(addEmitterCheck(model.root()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, restrictionText(model.root()->name()));
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Information);

    // root (1), emitter (2), particle (3), emitter (4), particle (5).
    KvEffectNode* particle = child(child(model.root()));
    // The root is full by now, yet this check passes: the width limit counts the children of the
    // asked node, not those of its ancestors.
    EXPECT_TRUE(addEmitterCheck(particle));
    KvEffectNode* deep = KvEffectModelController::AddEmmiterNode(particle);
    EXPECT_TRUE(addEmitterCheck(deep));
    // The asked node is the particle on level 5, so an emitter below it would be on level 6.
    EXPECT_FALSE(addEmitterCheck(child(deep)));
    EXPECT_EQ(boxes.shown.back().text, restrictionText(child(deep)->name()));
}

// The paste lands on level 4 and its particle on level 5, so the two copied sub-emitters would
// need level 6. The emitter itself is still pasted; each sub-emitter is dropped with a box of its
// own.
TEST(EffectCopyData, SubEmittersPastedBelowTheDepthLimitAreRefusedOneByOne)
{
    edittest::Boxes boxes(KvQueryResult_Ok);
    KvEffectModel model;
    KvEffectNode* first = child(model.root());
    KvEffectModelController::AddEmmiterNode(child(first));
    KvEffectModelController::AddEmmiterNode(child(first));
    COPYDATA copy;
    copyEffectNodeData(&copy, first);
    ASSERT_EQ(copy.children.size(), 2u);

    KvEffectNode* second = KvEffectModelController::AddEmmiterNode(model.root());
    KvEffectNode* pasted = KvPasteCopyData(&copy, child(second), model, KvCopyNaming::unique);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(children(child(pasted)), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // Both boxes name the pasted particle, since that is the node that could not take the
    // sub-emitters.
    for (const auto& box : boxes.shown)
        EXPECT_EQ(box.text, restrictionText(child(pasted)->name()));
}

// Stored naming has to put back duplicate names as they stand, where unique naming would number
// the second one on.
TEST(EffectCopyData, StoredNamingGivesTwoNodesOfOneNameBackAsTheyWere)
{
    KvEffectModel model;
    KvEffectNode* second = KvEffectModelController::AddEmmiterNode(model.root());
    second->setName("Emitter_1");
    COPYDATA snapshot;
    copyEffectNodeData(&snapshot, model.root());
    // Each del() has to take the node out of the root's list, or this loop would not end. The
    // snapshot is used afterwards, so it must not depend on the deleted nodes.
    while (model.root()->firstChild())
        model.root()->firstChild()->del();
    // Pasting in the snapshot's order brings the siblings back in their old order.
    for (const COPYDATA* c : snapshot.children)
        KvPasteCopyData(c, model.root(), model, KvCopyNaming::stored);
    ASSERT_EQ(children(model.root()), 2);
    EXPECT_EQ(child(model.root(), 0)->name(), "Emitter_1");
    EXPECT_EQ(child(model.root(), 1)->name(), "Emitter_1");
    COPYDATA restored;
    copyEffectNodeData(&restored, model.root());
    EXPECT_TRUE(isEqualCopyData(&snapshot, &restored));
}

// Two comparisons read the same records: the state comparison sees frame rate and background, the
// step comparison passes over them.
TEST(EffectCopyData, TheModifiedStateComparesFrameRateAndBackgroundAStepDoesNot)
{
    KvEffectModel model;
    EFFECTUNDODATA before, after;
    fillUndoData(&before, model);
    model.fps = 60;
    model.bgcolor = KvTColor<unsigned char>(0, 0, 255, 255);
    fillUndoData(&after, model);
    EXPECT_TRUE(isEqualUndoStep(before, after));
    EXPECT_FALSE(isEqualUndoState(before, after));
    model.layoutScaleY = 60;
    // Frame rate and background still differ from the first record here, but the step comparison
    // ignores them, so the layout scale alone makes the steps unequal.
    fillUndoData(&after, model);
    EXPECT_FALSE(isEqualUndoStep(before, after));
}
