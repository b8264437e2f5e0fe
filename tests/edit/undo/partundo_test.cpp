/*
 * Runs part edits on a loaded pack and checks the part tree, the keys in the animations, the
 * current part and the calls to the views. A fixture makes the pack's project and its walk
 * animation current, then looks up four parts by name. Edits go through gModelController, which
 * performs them and leaves them in the pack's undo buffer, and the tests step back and forth
 * through that buffer. Many tests save the pack before an edit and expect the same text after
 * undo. Buffers are destroyed before the project goes, since an undo can own parts that are out of
 * the model.
 */
#include "edit/undo/partundo.h"

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partandanime.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/option.h"
#include "playback/state/animestate.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// The fixture pack (root > body > arm, root > bone, root > skin, the skin bound to the bone)
// in a project the editor holds, with walk current.
class PartUndo : public ::testing::Test {
protected:
    // The assertions on walk, setup and the four parts let the tests use these pointers without
    // checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(loaded.loaded);
        // Requests left by an earlier test must not reach the views during this one.
        KvUndoBuffer_clearAllRequests();
        gController.SetCurrentProject(loaded.project.get(), true);
        pack = loaded.pack;
        model = pack->model();
        walk = pack->anime("walk");
        setup = pack->getSetupAnimation();
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(setup, nullptr);
        loaded.project->setCurrentAnimation(walk);
        body = model->findPart("body");
        arm = model->findPart("arm");
        bone = model->findPart("bone");
        skin = model->findPart("skin");
        ASSERT_TRUE(body && arm && bone && skin);
    }
    // The buffers go first, while the pack and its model still exist, because their undos refer to
    // parts and animations in them. The current animation, part and project are cleared next,
    // before the loaded member is destroyed.
    void TearDown() override
    {
        KvUndoBufferManager::destroyBufferAll();
        KvUndoBuffer_clearAllRequests();
        loaded.project->setCurrentAnimation(nullptr);
        loaded.project->setCurrentPart(nullptr);
        gController.SetCurrentProject(nullptr, true);
    }

    void perform(KvUndoObject* undo) { gModelController.performAction_(pack, undo); }
    KvUndoBuffer* buffer() { return KvUndoBufferManager::getBuffer(pack); }

    // Writes a key directly, outside the undo buffer: an existing key at that time gets the new
    // value, otherwise one is added. Undo doesn't take these changes back, so a test has to save
    // its "before" text after calling this. The cast is unchecked, so kind must be one that holds
    // a float.
    static void setFloat(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int time,
                         float value)
    {
        KvPartAnime* keys = animation->createPartAnime(part, -1);
        if (KvKeyframe* key = keys->keyframe(kind, time)) {
            static_cast<KvTAttrValue<float>*>(key->value)->value = value;
            return;
        }
        KvTAttrValue<float> v(value);
        keys->addKeyframeNonUndo(kind, time, &v);
    }
    // Returns -12345 when there is no key at that time, so a comparison fails with a visible
    // number instead of crashing. The part must have a part anime in the animation, as that
    // pointer is used unchecked.
    static float floatAt(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int time)
    {
        const KvKeyframe* key = animation->anime(part)->keyframe(kind, time);
        return key ? static_cast<const KvTAttrValue<float>*>(key->value)->value : -12345.0f;
    }

    // Members are destroyed in reverse order, so the edit scope outlives the loaded pack declared
    // after it.
    EditScope edit;
    LoadedPack loaded;
    KvAnimePack* pack = nullptr;
    KvModel* model = nullptr;
    KvAnimation* walk = nullptr;
    KvAnimation* setup = nullptr;
    KvPart* body = nullptr;
    KvPart* arm = nullptr;
    KvPart* bone = nullptr;
    KvPart* skin = nullptr;
};

TEST_F(PartUndo, DeletingAParentWithItsChildrenAndUndoingRestoresThePackInEveryAnimation)
{
    // A key in the setup animation as well as those in walk, so that a delete that looked after
    // the current animation alone would fail the comparison after undo.
    setFloat(setup, arm, KvAttributeKind::ROTZ, 0, 30.0f);
    const std::string before = loaded.saved();
    ASSERT_NE(walk->anime(arm), nullptr);

    perform(KvPartUndo::createDelete({body, arm}, walk));
    EXPECT_EQ(model->findPart("body"), nullptr);
    EXPECT_EQ(model->findPart("arm"), nullptr);
    // The removed parts must not remain as keys in any animation, or those entries would point at
    // parts outside the model.
    for (const auto& [name, animation] : pack->animes())
        for (const auto& [part, keys] : animation->partAnimeDic())
            EXPECT_TRUE(part != body && part != arm) << name;
    // Body and arm go as one block. The next part after it is bone, which becomes current.
    EXPECT_EQ(loaded.project->currentPart(), bone) << "the part after the deleted block";
    EXPECT_NE(loaded.saved(), before);

    buffer()->undo();
    EXPECT_EQ(loaded.saved(), before);
    EXPECT_EQ(arm->parent(), body);
    buffer()->redo();
    EXPECT_EQ(model->findPart("arm"), nullptr);
    buffer()->undo();
    EXPECT_EQ(loaded.saved(), before);

    // The last part has nothing after it: the one before it becomes current.
    perform(KvPartUndo::createDelete({skin}, walk));
    EXPECT_EQ(loaded.project->currentPart(), bone);
    buffer()->undo();
    EXPECT_EQ(loaded.saved(), before);
    // Still performed when the buffer goes: the removed parts go with it.
    perform(KvPartUndo::createDelete({body, arm}, walk));
}

// With parentalRelation, moving a part to another parent must not shift it on screen. Each
// position key gets the old parent's position minus the new parent's, taken at that key's own
// frame. For example, with the old parent at x 10 and the new one at x 100, a key of 5 becomes 5 +
// 10 - 100 = -85, and 100 - 85 is 15, where the part stood before.
TEST_F(PartUndo, MovingWithParentalRelationShiftsPositionKeysByTheParentsPositions)
{
    // The body moves in walk; the bone sits elsewhere and moves too.
    setFloat(walk, body, KvAttributeKind::POSY, 0, 7.25f);
    setFloat(walk, bone, KvAttributeKind::POSX, 0, 100.3f);
    setFloat(walk, bone, KvAttributeKind::POSX, 10, -40.7f);
    setFloat(walk, bone, KvAttributeKind::POSY, 4, 13.1f);
    setFloat(walk, arm, KvAttributeKind::POSX, 0, 5.1f);
    setFloat(walk, arm, KvAttributeKind::POSX, 6, 9.7f);
    setFloat(walk, arm, KvAttributeKind::POSY, 3, -2.3f);
    const std::string before = loaded.saved();

    // Where both parents stand at each key frame, evaluated before the move.
    KvAnimeState state;
    state.initialize(walk);
    // Evaluates walk at a frame and returns the part's position there. Frames without a key count
    // too: the arm has a key at 6, where the bone is between its keys at 0 and 10.
    auto at = [&](KvPart* part, int frame) {
        state.currentFrame = static_cast<float>(frame);
        state.update();
        return state.partState(part)->layoutPos();
    };
    struct Key {
        KvAttributeKind kind;
        int time;
        float value;
        float expected = 0;
    };
    std::vector<Key> keys = {{KvAttributeKind::POSX, 0, 5.1f},
                             {KvAttributeKind::POSX, 6, 9.7f},
                             {KvAttributeKind::POSY, 3, -2.3f}};
    bool subtractingMisses = false;
    for (Key& k : keys) {
        const KvVector3 from = at(body, k.time);
        const KvVector3 to = at(bone, k.time);
        // The difference is formed first and then added to the value. The checks below compare
        // floats exactly, so an edit that added and subtracted in another order could round
        // differently and fail.
        const float d = k.kind == KvAttributeKind::POSX ? from.x - to.x : from.y - to.y;
        k.expected = k.value + d;
        // Volatile forces the sum to be stored as a float, so extra precision in a register can't
        // hide the rounding error looked for here.
        volatile float back = k.expected;
        back = back - d;
        // One key that misses is enough. It proves that undo has to keep the old values, since
        // subtracting the difference would not restore the file exactly.
        subtractingMisses = subtractingMisses || back != k.value;
    }
    ASSERT_NE(keys[0].expected, keys[0].value) << "the fixture must make a difference";
    // Taking the differences off again would not give every value back to the bit.
    EXPECT_TRUE(subtractingMisses);

    perform(KvPartUndo::createMove({arm}, bone, KvNodeOffset::cbtm, true));
    EXPECT_EQ(arm->parent(), bone);
    for (const Key& k : keys)
        EXPECT_EQ(floatAt(walk, arm, k.kind, k.time), k.expected)
            << KvToString(k.kind) << " at " << k.time;

    buffer()->undo();
    EXPECT_EQ(arm->parent(), body);
    EXPECT_EQ(loaded.saved(), before);
    // The redo must reach the same values as the first perform, not add the difference to them a
    // second time.
    buffer()->redo();
    for (const Key& k : keys)
        EXPECT_EQ(floatAt(walk, arm, k.kind, k.time), k.expected);
    buffer()->undo();
    EXPECT_EQ(loaded.saved(), before);

    // With the difference taken at frame 0 for every key.
    KvOption* options = KvOption::getInstance();
    // The options are one shared object, so the old setting is put back below. The checks in
    // between don't end the test on failure, so that line is still reached.
    const bool previous = options->addPosDiffAtTopToAllKeysWhenPartMoved;
    options->addPosDiffAtTopToAllKeysWhenPartMoved = true;
    perform(KvPartUndo::createMove({arm}, bone, KvNodeOffset::cbtm, true));
    // Can be evaluated after the move because body and bone themselves stayed where they were.
    const float atTop = at(body, 0).x - at(bone, 0).x;
    // The key at frame 6 is the telling one: it gets the difference of frame 0, not that of its
    // own frame.
    EXPECT_EQ(floatAt(walk, arm, KvAttributeKind::POSX, 6), 9.7f + atTop);
    buffer()->undo();
    options->addPosDiffAtTopToAllKeysWhenPartMoved = previous;
    EXPECT_EQ(loaded.saved(), before);

    // Within the same parent, or without parentalRelation, no key changes.
    perform(KvPartUndo::createMove({bone}, body, KvNodeOffset::next, true));
    // Bone already followed body, so this move changes nothing in the tree. It still makes an
    // entry in the buffer, hence the two undos further down.
    EXPECT_EQ(bone->prevSibling(), body);
    perform(KvPartUndo::createMove({arm}, bone, KvNodeOffset::cbtm, false));
    EXPECT_EQ(floatAt(walk, arm, KvAttributeKind::POSX, 0), 5.1f);
    buffer()->undo();
    buffer()->undo();
    EXPECT_EQ(loaded.saved(), before);
}

TEST_F(PartUndo, MovingSeveralPartsNextKeepsTheirOrderAndARootTargetAppendsThem)
{
    // Both parts go behind the same target, yet they must end as body, bone, skin. Placing each
    // directly after body would reverse them.
    perform(KvPartUndo::createMove({bone, skin}, body, KvNodeOffset::next, false));
    EXPECT_EQ(body->nextSibling(), bone);
    EXPECT_EQ(bone->nextSibling(), skin);
    buffer()->undo();
    perform(KvPartUndo::createMove({body}, nullptr, KvNodeOffset::prev, false));
    // Without a target the offset has no neighbour to refer to: although prev is asked for, the
    // part becomes the root's last child.
    EXPECT_EQ(model->rootPart()->lastChild(), body);
    buffer()->undo();
    EXPECT_EQ(model->rootPart()->firstChild(), body);
}

// Whatever order the parts were moved in, undo puts each back beside the neighbour it had.
TEST_F(PartUndo, UndoingAMoveOfSeveralPartsPutsEachBackInItsOwnPlace)
{
    const std::string before = loaded.saved();
    // Both orders are needed. Bone and skin are neighbours, so while one is being put back the
    // other may not be in its place yet, and an undo that relied on it would work for just one of
    // the orders.
    for (const std::list<KvPart*>& parts : {std::list<KvPart*>{skin, bone}, std::list<KvPart*>{bone, skin}}) {
        perform(KvPartUndo::createMove(parts, body, KvNodeOffset::cbtm, false));
        EXPECT_EQ(skin->parent(), body);
        EXPECT_EQ(bone->parent(), body);
        buffer()->undo();
        EXPECT_EQ(body->nextSibling(), bone);
        EXPECT_EQ(bone->nextSibling(), skin);
        EXPECT_EQ(skin->parent(), model->rootPart());
        EXPECT_EQ(loaded.saved(), before);
    }
}

// Pasted bones need numbers of their own, and a mesh pasted together with its bones has to be
// bound to the new ones. A mesh pasted without them can't keep its binding.
TEST_F(PartUndo, PastingAMeshWithItsBonesNumbersTheNewBonesFromTheHighestPlusOne)
{
    ASSERT_EQ(bone->boneIndex, 0);
    ASSERT_FALSE(skin->meshBind.meshVerticesBindArray.empty());
    ASSERT_EQ(skin->meshBind.meshVerticesBindArray[0].binddata[0].boneIndex, 0);
    // A second bone of number 4 makes the highest number 4.
    KvPart* spare = nullptr;
    perform(KvPartUndo::createPart(model, "spare", KvPartType::armature, nullptr,
                                   KvNodeOffset::cbtm, nullptr, true, &spare));
    ASSERT_NE(spare, nullptr);
    // Leaves a gap: two bones, numbered 0 and 4. The new number must be 4 + 1 = 5; counting the
    // bones would give 2.
    spare->boneIndex = 4;

    std::vector<KvPartAndAnime*> records;
    KvPartAndAnime::createList(records, {bone, skin}, skin, nullptr, nullptr);
    perform(KvPartUndo::createPaste(nullptr, records, walk, model->rootPart(), KvNodeOffset::cbtm,
                                    false));
    KvPart* newBone = model->findPart("bone_1");
    KvPart* newSkin = model->findPart("skin_1");
    ASSERT_TRUE(newBone && newSkin);
    EXPECT_EQ(newBone->boneIndex, 5);
    // Every vertex that named bone 0 must name bone 5 now, in step with the pasted bone.
    for (const KvMeshBindInfo& info : newSkin->meshBind.meshVerticesBindArray)
        for (const KvMeshBindInfo::VerticesParam& p : info.binddata)
            EXPECT_EQ(p.boneIndex, 5);
    // The renumbering must be done on the pasted copy and not reach the source mesh.
    EXPECT_EQ(skin->meshBind.meshVerticesBindArray[0].binddata[0].boneIndex, 0);
    buffer()->undo();
    EXPECT_EQ(model->findPart("bone_1"), nullptr);

    // The mesh alone: its binding names a bone that was not pasted.
    std::vector<KvPartAndAnime*> meshOnly;
    KvPartAndAnime::createList(meshOnly, {skin}, skin, nullptr, nullptr);
    perform(KvPartUndo::createPaste(nullptr, meshOnly, walk, model->rootPart(),
                                    KvNodeOffset::cbtm, false));
    ASSERT_NE(model->findPart("skin_1"), nullptr);
    // The old bone 0 is still in the model, but the binding isn't kept for it: with no bone in the
    // paste, the pasted mesh comes out unbound.
    EXPECT_TRUE(model->findPart("skin_1")->meshBind.meshVerticesBindArray.empty());
    // The records stay with the test: the paste reads them but doesn't free them.
    for (KvPartAndAnime* record : records)
        delete record;
    for (KvPartAndAnime* record : meshOnly)
        delete record;
}

// Follows a paste of body and arm through perform, undo and redo: the tree under the new parts,
// which keys come along, which part becomes current, and what happens when a name is taken in the
// meantime.
TEST_F(PartUndo, PastingKeepsTheHierarchyFiltersKeysAndNamesAnewOnRedo)
{
    setFloat(walk, arm, KvAttributeKind::POSX, 2, 3.5f);
    setFloat(setup, arm, KvAttributeKind::ROTZ, 0, 10.0f);
    std::vector<KvPartAndAnime*> records;
    // The records carry copies of the keys of both animations, so the paste can fill walk and
    // setup alike.
    KvPartAndAnime::createList(records, {body, arm}, arm, walk, setup);
    ASSERT_TRUE(walk->anime(arm)->hasKeyframe(KvAttributeKind::CELL));
    // The arm's copy becomes a null part, which shows no cell.
    records[1]->part->type = KvPartType::null;

    // Collects the source part of each pasted one, in the order the paste reports them.
    struct Seen : KvPartUndoHandler {
        std::vector<KvPart*> sources;
        void onPartPasted(KvPart*, KvPart* source, KvPartAnime*, KvPartAnime*) override
        {
            sources.push_back(source);
        }
    } seen;
    // The first argument names the record part whose pasted copy is to become current, here the
    // arm's.
    perform(KvPartUndo::createPaste(records[1]->part, records, walk, bone, KvNodeOffset::next,
                                    true, &seen));
    // The sources are the copies held by the records, not the parts in the model. The parent comes
    // before its child, as the child needs it to be placed under.
    EXPECT_EQ(seen.sources, (std::vector<KvPart*>{records[0]->part, records[1]->part}));
    KvPart* newBody = model->findPart("body_1");
    KvPart* newArm = model->findPart("arm_1");
    ASSERT_TRUE(newBody && newArm);
    // The offset applies to the top of the pasted block: the new body goes behind bone, and the
    // new arm keeps its place under the new body.
    EXPECT_EQ(bone->nextSibling(), newBody);
    EXPECT_EQ(newArm->parent(), newBody);
    EXPECT_EQ(floatAt(walk, newArm, KvAttributeKind::POSX, 2), 3.5f);
    EXPECT_EQ(floatAt(setup, newArm, KvAttributeKind::ROTZ, 0), 10.0f);
    EXPECT_EQ(loaded.project->currentPart(), newArm);
    // The paste drops keys that the part's type can't use, here the cell of a null part. The
    // original arm is unaffected.
    EXPECT_FALSE(walk->anime(newArm)->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_TRUE(walk->anime(arm)->hasKeyframe(KvAttributeKind::CELL));

    buffer()->undo();
    EXPECT_EQ(model->findPart("body_1"), nullptr);
    // The undo keeps the detached part alive, so newArm is still a valid pointer, while its keys
    // are out of the animation.
    EXPECT_EQ(setup->anime(newArm), nullptr);
    // Another part took the name meanwhile: the redo names the paste anew.
    KvPart* squatter = new KvPart;
    squatter->setName("arm_1");
    // Added directly to the model and not through the controller, so the redo waiting in the
    // buffer isn't discarded.
    model->addPart(nullptr, squatter, KvNodeOffset::cbtm);
    buffer()->redo();
    // The redo brings back the same part object, but its name has to be chosen again: "arm_1"
    // belongs to the other part now, and names are unique within the model.
    EXPECT_EQ(newArm->model(), model);
    EXPECT_NE(newArm->name(), "arm_1");
    for (KvPartAndAnime* record : records)
        delete record;
}

TEST_F(PartUndo, DuplicatingPutsTheCopiesBehindTheLowestPart)
{
    setFloat(walk, arm, KvAttributeKind::POSX, 2, 3.5f);
    const std::string before = loaded.saved();
    perform(KvPartUndo::createDuplicate(walk, {body, arm}, true));
    KvPart* copy = model->findPart("body_1");
    ASSERT_NE(copy, nullptr);
    // The arm sits inside body, so the copies go there too: body_1 becomes a child of body, beside
    // the arm.
    EXPECT_EQ(arm->nextSibling(), copy) << "behind the lowest duplicated part";
    ASSERT_NE(model->findPart("arm_1"), nullptr);
    // The copied arm hangs under the copied body, not under the original.
    EXPECT_EQ(model->findPart("arm_1")->parent(), copy);
    EXPECT_EQ(floatAt(walk, model->findPart("arm_1"), KvAttributeKind::POSX, 2), 3.5f);
    buffer()->undo();
    EXPECT_EQ(loaded.saved(), before);
}

TEST_F(PartUndo, CreatingAPartNamesAndPlacesIt)
{
    KvPart* made = nullptr;
    perform(KvPartUndo::createPart(model, "", KvPartType::normal, model->rootPart(),
                                   KvNodeOffset::next, nullptr, true, &made));
    ASSERT_NE(made, nullptr);
    // Numbering starts at 1 even though no part is called plain "part".
    EXPECT_EQ(made->name(), "part_1") << "without a cell the name always takes a number";
    // The root can have no sibling, so "next" is read as the first place below it.
    EXPECT_EQ(model->rootPart()->firstChild(), made) << "next of the root is its first child";
    EXPECT_EQ(loaded.project->currentPart(), made);
    buffer()->undo();
    // After undo the part belongs to no model, but it still exists, held by the undo. The redo
    // puts that same object back, so the pointer stays good throughout.
    EXPECT_EQ(made->model(), nullptr);
    buffer()->redo();
    EXPECT_EQ(made->model(), model);

    // No target and an offset outside the named ones: the part is still appended below the root,
    // under the next free number.
    perform(KvPartUndo::createPart(model, "", KvPartType::normal, nullptr,
                                   static_cast<KvNodeOffset>(-1), nullptr, false));
    EXPECT_EQ(static_cast<KvPart*>(model->rootPart()->lastChild())->name(), "part_2");
    EXPECT_EQ(loaded.project->currentPart(), made) << "not selected";
}

TEST_F(PartUndo, ChangingSettingsAndUndoingRestoresThemAndARefusedRenameKeepsTheName)
{
    // A copy of the arm, so the edit differs from the current settings just in the fields changed
    // here.
    KvPart settings(*arm);
    settings.setName("hand");
    settings.show = false;
    settings.boneLength = 12.0f;
    perform(KvPartUndo::createChangeInfo(arm, &settings));
    EXPECT_EQ(arm->name(), "hand");
    EXPECT_EQ(model->findPart("hand"), arm);
    EXPECT_FALSE(arm->show);
    buffer()->undo();
    EXPECT_EQ(arm->name(), "arm");
    EXPECT_TRUE(arm->show);
    EXPECT_EQ(arm->boneLength, 64.0f);
    // The model finds parts through a name dictionary. Undoing a rename must take the new name out
    // of it, or "hand" would still lead to the arm.
    EXPECT_EQ(model->nameDic().count("hand"), 0u);

    // The name is the body's: the rename is refused, every other setting taken.
    settings.setName("body");
    perform(KvPartUndo::createChangeInfo(arm, &settings));
    EXPECT_EQ(arm->name(), "arm");
    EXPECT_FALSE(arm->show);
    // A refused rename must leave the dictionary alone too: were the arm entered as "body", the
    // real body could no longer be found by name.
    EXPECT_EQ(model->nameDic().at("arm"), arm);
    EXPECT_EQ(model->nameDic().at("body"), body);
    buffer()->undo();
    EXPECT_TRUE(arm->show);
}

// What each kind of part edit asks of the views, after the perform and again after the undo.
TEST_F(PartUndo, EveryEditRebuildsThePartViewsAfterPerformAndUndo)
{
    // Writes down each call with its arguments. The three flags of the timeline call become
    // digits, so "timeLine 111" means all three were true.
    struct Port : KvEditorViewPort {
        std::vector<std::string> calls;
        void playbackRebuild() override { calls.push_back("playbackRebuild"); }
        void timeLineUpdateContent(bool recreate, bool fold, bool chart) override
        {
            calls.push_back(std::string("timeLine ") + (recreate ? "1" : "0") + (fold ? "1" : "0") +
                            (chart ? "1" : "0"));
        }
        void updatePart(KvPart* part) override { calls.push_back("updatePart " + part->name()); }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvPart settings(*arm);
    settings.show = false;
    std::vector<KvPartAndAnime*> records;
    KvPartAndAnime::createList(records, {bone}, bone, nullptr, nullptr);
    // Each edit is built by a function when its turn comes, on the model as the undo of the case
    // before left it. Building them all up front would fix their arguments too early.
    const struct {
        const char* what;
        std::function<KvUndoObject*()> make;
        std::vector<std::string> calls;
    } cases[] = {
        {"create",
         [&] { return KvPartUndo::createPart(model, "", KvPartType::normal, nullptr,
                                             KvNodeOffset::cbtm, nullptr); },
         {"playbackRebuild", "timeLine 111"}},
        {"delete", [&] { return KvPartUndo::createDelete({skin}, walk); },
         {"playbackRebuild", "timeLine 111"}},
        {"move", [&] { return KvPartUndo::createMove({skin}, body, KvNodeOffset::cbtm, false); },
         {"playbackRebuild", "timeLine 111"}},
        {"paste",
         [&] { return KvPartUndo::createPaste(nullptr, records, walk, model->rootPart(),
                                              KvNodeOffset::cbtm, false); },
         {"playbackRebuild", "timeLine 111"}},
        {"duplicate", [&] { return KvPartUndo::createDuplicate(walk, {skin}, false); },
         {"playbackRebuild", "timeLine 111"}},
        {"settings", [&] { return KvPartUndo::createChangeInfo(arm, &settings); },
         {"playbackRebuild", "timeLine 111", "updatePart arm"}},
    };
    // The list of calls is cleared before the perform and again before the undo, so each direction
    // has to make the full set on its own. The settings case keeps the arm's name, which is why
    // one expected list fits both.
    for (const auto& c : cases) {
        port.calls.clear();
        perform(c.make());
        EXPECT_EQ(port.calls, c.calls) << c.what << " performed";
        port.calls.clear();
        buffer()->undo();
        EXPECT_EQ(port.calls, c.calls) << c.what << " undone";
    }
    for (KvPartAndAnime* record : records)
        delete record;
}

// The second part goes behind the first pasted one, not directly behind the target, which would
// turn the pair around. The result is body, bone_1, skin_1, bone.
TEST_F(PartUndo, PastingTwoTopLevelPartsNextPutsThemOneAfterAnother)
{
    std::vector<KvPartAndAnime*> records;
    KvPartAndAnime::createList(records, {bone, skin}, nullptr, nullptr, nullptr);
    perform(KvPartUndo::createPaste(nullptr, records, walk, body, KvNodeOffset::next, false));
    KvPart* newBone = model->findPart("bone_1");
    KvPart* newSkin = model->findPart("skin_1");
    ASSERT_TRUE(newBone && newSkin);
    EXPECT_EQ(body->nextSibling(), newBone);
    EXPECT_EQ(newBone->nextSibling(), newSkin);
    EXPECT_EQ(newSkin->nextSibling(), bone);
    for (KvPartAndAnime* record : records)
        delete record;
}

TEST_F(PartUndo, PastingIntoTheSetupAnimationKeepsTheCurrentKeysAndDropsTheSetupCopy)
{
    setFloat(walk, arm, KvAttributeKind::POSX, 2, 3.5f);
    setFloat(setup, arm, KvAttributeKind::ROTZ, 0, 10.0f);
    std::vector<KvPartAndAnime*> records;
    KvPartAndAnime::createList(records, {arm}, arm, walk, setup);
    // Makes sure there is a setup copy to drop; without it the missing ROTZ key below would prove
    // nothing.
    ASSERT_NE(records[0]->setupPartAnime, nullptr);
    // Setup is the animation pasted into and setup keys are asked for as well, so both sets of
    // keys compete for the same part anime.
    perform(KvPartUndo::createPaste(nullptr, records, setup, model->rootPart(),
                                    KvNodeOffset::cbtm, true));
    KvPart* copy = model->findPart("arm_1");
    ASSERT_NE(copy, nullptr);
    // One part anime per part: the record's current keys, not its setup keys.
    EXPECT_EQ(floatAt(setup, copy, KvAttributeKind::POSX, 2), 3.5f);
    // The two sets aren't merged: the POSX key from walk is there, the ROTZ key from setup is not.
    EXPECT_FALSE(setup->anime(copy)->hasKeyframe(KvAttributeKind::ROTZ));
    buffer()->undo();
    EXPECT_EQ(setup->anime(copy), nullptr);
    // The choice has to hold on redo as well, where the keys are put back into the setup
    // animation.
    buffer()->redo();
    EXPECT_EQ(floatAt(setup, copy, KvAttributeKind::POSX, 2), 3.5f);
    for (KvPartAndAnime* record : records)
        delete record;
}

TEST_F(PartUndo, TheDebugLogNamesEachEditsArguments)
{
    const bool previous = KvUndoObject::s_enabledDebugLogger_;
    // Switched on while the undos are made and put back before the lines are read, so the
    // arguments have to be logged at creation.
    KvUndoObject::s_enabledDebugLogger_ = true;
    // Never performed, so the offset 7, which matches no named value, is used for the log alone.
    std::unique_ptr<KvUndoObject> move(
        KvPartUndo::createMove({arm}, bone, static_cast<KvNodeOffset>(7), true));
    std::unique_ptr<KvUndoObject> create(KvPartUndo::createPart(
        model, "x", KvPartType::mesh, bone, KvNodeOffset::ctop, nullptr));
    KvUndoObject::s_enabledDebugLogger_ = previous;
    const std::string moved = move->debugLogger().line();
    for (const char* name : {" objs.size():", " _dest:", " _ofs:", " _parentalRelation:"})
        EXPECT_NE(moved.find(name), std::string::npos) << name << " in " << moved;
    // The space right after the colon shows that nothing was printed for the offset, while the
    // field name is still there.
    EXPECT_NE(moved.find(" _ofs: "), std::string::npos) << "an offset outside the four is empty";
    const std::string created = create->debugLogger().line();
    EXPECT_NE(created.find(" ofs:ctop"), std::string::npos) << created;
    EXPECT_NE(created.find(" type:mesh"), std::string::npos) << created;
}

} // namespace
