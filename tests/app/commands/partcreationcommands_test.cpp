// Part creation and part clipboard commands run by name on the fixture pack.

#include "familytest.h"

#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"
#include "foundation/files/path.h"
#include "model/cell/cellmap.h"
#include "model/object/fileobject.h"

#include <optional>

using namespace familytest;

namespace {

// Records the part clipboard operations; a paste keys the arm at frame 5 of the current
// animation, as a pasted part with its keys would.
class RecordingOperations : public IKvCommandOperations {
public:
    // Keeps only the cut flag, one entry per call, so the length of copies is also the number of
    // calls.
    void CopyParts(bool cut, bool, bool) override { copies.push_back(cut); }
    void DuplicateParts(bool) override { ++duplicates; }
    void DeleteParts() override { ++deletes; }
    void PasteParts(KvAnimation* animation, KvPart*) override
    {
        ++pastes;
        // Without a part to key, a paste is only counted. The key goes into the animation the
        // command passed, so a test can look there for what the command does with pasted keys.
        if (pasteKeysOn)
            gModelController.AddKeyframe(5, KvAttributeKind::POSX, pasteKeysOn, nullptr, animation);
    }
    void RenameObjectName(KvObject* object, const std::string& name) override
    {
        renames.emplace_back(object, name);
    }
    std::vector<bool> copies;
    std::vector<std::pair<KvObject*, std::string>> renames;
    int duplicates = 0;
    int deletes = 0;
    int pastes = 0;
    KvPart* pasteKeysOn = nullptr;
};

class PartCreationCommands : public FamilyTest {
protected:
    // Call it after changing the fixture by hand and before the command under test: before is
    // taken at the end, so those changes belong to the state an undo must bring back.
    void enterSetup(const char* part)
    {
        gController.ChangeSetupMode(true);
        p.select("Setup", part);
        before = p.savedKeys();
    }
    KvAnimation* setup() { return p.pack->anime("Setup"); }
    // Counts along the sibling chain and gives null when the parent has no children or too few.
    // The cast does not check the node, so the tree must hold parts.
    KvPart* child(KvPart* parent, int index)
    {
        KvNode* node = parent->firstChild();
        for (int i = 0; node && i < index; ++i)
            node = node->nextSibling();
        return static_cast<KvPart*>(node);
    }
    // False at the first missing link: no keys for the part, no list of that kind, or no key
    // exactly at frame 0.
    bool hasKeyAt0(KvPart* part, KvAttributeKind kind)
    {
        KvPartAnime* keys = setup()->anime(part);
        KvAttrKeyList* list = keys ? keys->keyframes(kind) : nullptr;
        return list && list->equalKey(0);
    }
    RecordingOperations operations;
    // Declared after operations, so the recorder is alive for as long as this scope holds its
    // address.
    kvtest::HookScopeOf<&KvSetCommandOperations> operationsScope{&KvSetCommandOperations,
                                                                  &operations};
};

TEST_F(PartCreationCommands, ABoneUnderABoneStartsAtItsEndWithoutPositionOrRotationKeys)
{
    // The length is the offset expected for the child: a parent of 120 puts the new bone at x 120,
    // y 0 in bonePosition, not in position keys.
    p.part("bone")->boneLength = 120;
    enterSetup("bone");
    const size_t depth = undoDepth();
    run("AddBonePart");
    KvPart* bone = child(p.part("bone"), 0);
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->type, KvPartType::armature);
    EXPECT_EQ(p.project->currentPart(), bone);
    EXPECT_EQ(bone->bonePosition.x, 120.0f);
    EXPECT_EQ(bone->bonePosition.y, 0.0f);
    ASSERT_NE(setup()->anime(bone), nullptr) << "the new bone has its default keys";
    EXPECT_FALSE(setup()->anime(bone)->attrKeyListDic().empty());
    // Comes after the check that the bone has default keys, so a missing kind means it was left
    // out on purpose and not that the bone has no keys at all.
    for (KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::POSY, KvAttributeKind::ROTZ})
        EXPECT_FALSE(hasKeyAt0(bone, kind)) << static_cast<int>(kind);
    EXPECT_NE(bone->colorLabel, 0u);
    expectOneUndoRestores(depth);
}

// The colour counter runs for the whole process, so the test reads where it stands first.
TEST_F(PartCreationCommands, BonesTakeTheSixteenBoneColoursInTurnAndStartAgain)
{
    const uint32_t table[16] = {0xFFFF0000, 0xFFFF007F, 0xFFFF00FF, 0xFFBF00FF, 0xFF5F00FF,
                                0xFF0000FF, 0xFF005FFF, 0xFF00BFFF, 0xFF00FFFF, 0xFF00FFBF,
                                0xFF00FF7F, 0xFF7FFF00, 0xFFBFFF00, 0xFFFFFF00, 0xFFFFBF00,
                                0xFFFF5F00};
    enterSetup("bone");
    std::vector<uint32_t> colours;
    // Seventeen bones are one more than the table has entries, so the last one must repeat the
    // first colour.
    for (int i = 0; i < 17; ++i) {
        // AddBonePart makes the new bone current. Without this line each bone would hang under the
        // one before and the lookup of the first child of bone would keep finding the same part.
        p.project->setCurrentPart(p.part("bone"));
        run("AddBonePart");
        // The newest bone stands first among the children, so index 0 is the one just made.
        colours.push_back(child(p.part("bone"), 0)->colorLabel);
    }
    int start = -1;
    for (int i = 0; i < 16; ++i)
        if (table[i] == colours[0])
            start = i;
    // Guards the index below, which would be negative if the first colour were not in the table.
    ASSERT_GE(start, 0);
    // If the first bone took entry 14, the run is 14, 15, 0, 1 and so on, and bone 16 is back at
    // (14 + 16) % 16 = 14.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(colours[size_t(i)], table[(start + i) % 16]) << i;
}

TEST_F(PartCreationCommands, ABonePointSitsAtTheEndOfItsBone)
{
    p.part("bone")->boneLength = 80;
    enterSetup("bone");
    run("AddBonePointPart");
    KvPart* point = child(p.part("bone"), 0);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->type, KvPartType::bonepoint);
    // Both start at -1, since 0 is a valid result for y: a value call that wrote nothing would
    // otherwise pass.
    float x = -1, y = -1;
    setup()->anime(point)->keyframes(KvAttributeKind::POSX)->value(0, &x);
    setup()->anime(point)->keyframes(KvAttributeKind::POSY)->value(0, &y);
    EXPECT_EQ(x, 80.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(PartCreationCommands, AJointInSetupModeStartsWhereTheCurrentPartIs)
{
    enterSetup("bone");
    // The keys stand at frame 0, the frame at which the joint's own values are read below. Without
    // them the joint's position could not be told from a default of 0.
    gModelController.ChangeAttribute(KvAttributeKind::POSX, 30.0f, true, p.part("bone"), 0);
    gModelController.ChangeAttribute(KvAttributeKind::POSY, -12.0f, true, p.part("bone"), 0);
    run("AddJointPart");
    // The joint is made beside the current bone, not under it, so it is looked up as the next
    // sibling.
    auto* joint = static_cast<KvPart*>(p.part("bone")->nextSibling());
    ASSERT_NE(joint, nullptr);
    ASSERT_EQ(joint->type, KvPartType::joint);
    float x = 0, y = 0;
    setup()->anime(joint)->keyframes(KvAttributeKind::POSX)->value(0, &x);
    setup()->anime(joint)->keyframes(KvAttributeKind::POSY)->value(0, &y);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, -12.0f);
}

TEST_F(PartCreationCommands, SimpleCreationsPlaceTheirTypeBesideOrUnderTheCurrentPart)
{
    struct Case {
        const char* command;
        KvPartType type;
        bool firstChild;
        const char* name;
    };
    const Case cases[] = {
        {"AddPart", KvPartType::null, false, nullptr},
        {"AddShapePart", KvPartType::shape, false, "shape"},
        {"AddTextPart", KvPartType::text, false, "text"},
        {"AddNinesPart", KvPartType::nines, false, "nineslice"},
        {"AddEmptyInstancePart", KvPartType::instance, true, "instance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Selected again for each case, as creating a part can change the current one. The undo at
        // the end of each pass removes the new part, so every case finds the arm with its first
        // neighbours.
        p.select("walk", "arm");
        KvPart* arm = p.part("arm");
        run(c.command);
        KvPart* made = c.firstChild ? child(arm, 0)
                                    : static_cast<KvPart*>(arm->nextSibling());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type, c.type);
        if (c.name) {
            // A prefix test, so a name with something after the stem passes too. AddPart has no
            // stem in the table and skips it.
            EXPECT_EQ(made->name().rfind(c.name, 0), 0u) << made->name();
        }
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_TRUE(p.savedKeys() == before);
    }
}

// A new sibling is the parent's child, so the parent's abilities decide; the root decides
// for itself.
TEST_F(PartCreationCommands, ASiblingIsAllowedByTheParentAndTheRootByItself)
{
    auto* tip = new KvPart;
    tip->setName("tip");
    // The tip is put under the bone directly, so that the current part is an ordinary one whose
    // parent is a bone. The refusal below then comes from the parent, not from the tip.
    p.pack->model()->addPart(p.part("bone"), tip, KvNodeOffset::cbtm);
    p.select("walk", "tip");
    before = p.savedKeys();
    run("AddShapePart");
    EXPECT_TRUE(p.savedKeys() == before) << "a bone takes no shape child outside setup mode";

    KvPart* root = p.pack->model()->rootPart();
    // The root has no parent to ask and can have no sibling, so the new shape goes below it.
    p.project->setCurrentPart(root);
    run("AddShapePart");
    ASSERT_NE(child(root, 0), nullptr);
    EXPECT_EQ(child(root, 0)->type, KvPartType::shape) << "under the root, as its first child";
}

TEST_F(PartCreationCommands, CreationRefusedByTheAbilitiesChangesNothing)
{
    p.select("walk", "bone");
    before = p.savedKeys();
    // Each command is compared on its own, so a failure names the one that changed the pack.
    for (const char* command : {"AddBonePart", "AddJointPart", "AddConstPart", "AddCameraPart"}) {
        run(command);
        EXPECT_TRUE(p.savedKeys() == before) << command;
    }
}

TEST_F(PartCreationCommands, CopyingRefusesASelectionWithThePartThatMayNotBeCopied)
{
    struct Case {
        const char* command;
        std::vector<const char*> tree;
        std::vector<bool> copies;
        int duplicates;
    };
    // One root in the selection refuses the whole copy, even beside the arm, and refuses a
    // duplicate as well. An empty tree selection is no refusal: the copy is still passed on.
    const Case cases[] = {
        {"CopyPart", {"arm"}, {false}, 0},
        {"CutPart", {"arm", "body"}, {true}, 0},
        {"CopyPart", {}, {false}, 0},
        {"CopyPart", {"arm", "root"}, {}, 0},
        {"DuplicatePart", {"body"}, {}, 1},
        {"DuplicatePart", {"root"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Clears the records of the previous case by assignment. The object keeps its address,
        // which the installed hook refers to.
        operations = {};
        timeLine().tree.clear();
        for (const char* name : c.tree)
            timeLine().tree.push_back(p.part(name));
        run(c.command);
        EXPECT_EQ(operations.copies, c.copies);
        EXPECT_EQ(operations.duplicates, c.duplicates);
    }
}

TEST_F(PartCreationCommands, APasteIntoTheSetupAnimationKeepsOnlyFrameZeroInOneStep)
{
    enterSetup("arm");
    // The recorder will key the arm at frame 5, which has no place in the setup animation.
    operations.pasteKeysOn = p.part("arm");
    const size_t depth = undoDepth();
    run("PastePart");
    EXPECT_EQ(operations.pastes, 1);
    for (KvPart* part : p.pack->model()->partArray())
        if (KvPartAnime* keys = setup()->anime(part)) {
            // The paste added a key at 5, so this holds only if the command cut it away
            // afterwards. Parts without any keys are passed over.
            EXPECT_LE(keys->lastKeyTime(), 0) << part->name();
        }
    // The paste and the cutting must share one step. With two steps, a single undo would bring the
    // key at 5 back.
    expectOneUndoRestores(depth);
}

TEST_F(PartCreationCommands, APasteIntoAnotherAnimationKeepsItsKeys)
{
    operations.pasteKeysOn = p.part("arm");
    // The same paste as in the setup case, but with another animation current, so the key at 5
    // must survive.
    run("PastePart");
    KvAttrKeyList* list = p.pack->anime("walk")->anime(p.part("arm"))->keyframes(KvAttributeKind::POSX);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->equalKey(5), nullptr);
}

} // namespace

namespace {

class TreePort : public ChartPort {
public:
    // Hands out whatever the test set, null by default, and leaves both string arguments
    // untouched.
    KvObject* projectTreeLastSelection(std::string*, std::string*) override { return selection; }
    KvObject* selection = nullptr;
};

class RenameCommands : public PartCreationCommands {
protected:
    using Renames = std::vector<std::pair<KvObject*, std::string>>;
    TreePort tree;
    // The members of the base fixtures are built first, so this port is set after theirs, and its
    // scope ends before they are taken down.
    kvtest::HookScopeOf<&KvSetEditorViewPort> treeScope{&KvSetEditorViewPort, &tree};
};

TEST_F(RenameCommands, APartIsRenamedOnlyToANewNonEmptyName)
{
    p.project->setCurrentPart(nullptr);
    run("RenamePart");
    EXPECT_TRUE(windows.requests.empty()) << "no current part: no box";

    p.project->setCurrentPart(p.part("arm"));
    // One answer per box: the unchanged name, an empty name and a new one. All three boxes open,
    // but only the last answer reaches the rename operation.
    windows.answers = {"arm", "", "hand"};
    for (int i = 0; i < 3; ++i)
        run("RenamePart");
    ASSERT_EQ(windows.requests.size(), 3u);
    EXPECT_EQ(windows.requests[0].initial, "arm");
    EXPECT_EQ(windows.requests[0].maxLength, 128);
    EXPECT_EQ(operations.renames, (Renames{{p.part("arm"), "hand"}}));
}

TEST_F(RenameCommands, AFileIsRenamedAfterTheNotUndoableQuestionByItsFileName)
{
    KvObject* cellMap = p.project->cellMaps().begin()->second;
    tree.selection = cellMap;
    // A no to the question must stop the command before the name box, so requests stays empty. The
    // second run differs only in this answer.
    windows.goOn = false;
    run("RenameObject");
    EXPECT_EQ(windows.notUndoableQuestions, 1);
    EXPECT_TRUE(windows.requests.empty()) << "no: no box";

    windows.goOn = true;
    windows.answers = {"villain"};
    run("RenameObject");
    ASSERT_EQ(windows.requests.size(), 1u);
    auto* file = static_cast<KvFileObject*>(cellMap);
    EXPECT_EQ(windows.requests[0].initial, KvPath::getFilenameOnly(file->filePath));
    // The name may fill what the directory leaves of 255 characters: a directory of 40 characters
    // leaves 215.
    EXPECT_EQ(windows.requests[0].maxLength,
              255 - static_cast<int>(KvPath::getDirectory(file->fullPath()).size()));
    EXPECT_EQ(operations.renames, (Renames{{cellMap, "villain"}}));
}

TEST_F(RenameCommands, AnAnimationIsNotRenamedWhileTheSetupAnimationIsCurrent)
{
    tree.selection = p.pack->anime("walk");
    p.select("Setup", "bone");
    // The answer is not used up by the first run, which opens no box, so it is still there for the
    // second.
    windows.answers = {"stroll"};
    run("RenameObject");
    EXPECT_TRUE(windows.requests.empty());
    // The tree selection is the same as before. Only the current animation has changed, which is
    // what lets the rename through.
    p.select("walk", "body");
    run("RenameObject");
    EXPECT_EQ(operations.renames, (Renames{{p.pack->anime("walk"), "stroll"}}));
}

} // namespace
