// Creating, deleting, copying and pasting parts on the fixture pack: where new keys go, what
// deleting bones refuses and repairs, and what a paste checks before it changes anything.

#include "currentpack.h"
#include "support/shownboxes.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/meshbind.h"
#include "model/anim/partandanime.h"
#include "model/anim/partanime.h"
#include "model/clipboard/clipboard.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// A time line whose tree selection a test chooses.
class TreePort : public KvEditorViewPort, public IModelFrameControl {
public:
    // The port is its own frame control, so one object handed to the hook serves both as the view
    // port and as the source of the tree selection.
    IModelFrameControl* frameControl() override { return this; }
    void getVisibleItems(std::list<KvAtom*>&) override {}
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        // The first entry of tree becomes the active part, so the order in which a test lists its
        // parts matters. An empty tree gives a null active part.
        s.activePart = tree.empty() ? nullptr : tree.front();
        if (!tree.empty()) {
            // The pointer is aimed at the store inside s itself, so the list stays valid as long
            // as the caller's selection does and doesn't depend on later changes to tree. With an
            // empty tree, treePartSelection is left as the caller had it.
            s.treePartStore.assign(tree.begin(), tree.end());
            s.treePartSelection = &s.treePartStore;
        }
        return true;
    }
    std::vector<KvPart*> tree;
};

// Gives each test a loaded pack with the animation walk and the part body current. A test chooses
// parts through port.tree, runs an operation of gModelController, then looks at the pack, the
// message boxes, the clipboard or the undo stack. Undo goes through the global buffer here, not
// through the pack's own.
class PartOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use p
        // without checking it again.
        ASSERT_TRUE(p.loaded);
        p.select("walk", "body");
    }
    void TearDown() override
    {
        // The clipboard is a global that outlives the fixture. Emptying it keeps parts copied by
        // one test out of the next; the pointer can be null, hence the check.
        if (gClipboard)
            gClipboard->clear();
    }
    KvAnimation* anime(const char* name) const { return p.pack->anime(name); }
    void selectTree(std::initializer_list<const char*> names)
    {
        // Replaces the earlier selection instead of adding to it. A name the pack doesn't hold
        // would put a null pointer in the list, so name existing parts only.
        port.tree.clear();
        for (const char* name : names)
            port.tree.push_back(p.part(name));
    }
    std::vector<std::string> childNames(const char* parent) const
    {
        // Follows the sibling links, so the names come in sibling order and grandchildren are left
        // out. The parent is dereferenced unchecked and has to exist.
        std::vector<std::string> names;
        for (KvNode* n = p.part(parent)->firstChild(); n; n = n->nextSibling())
            names.push_back(static_cast<KvPart*>(n)->name());
        return names;
    }
    KvProjectSettings& settings() { return p.project->settings(); }

    // Members are built from here down and destroyed in reverse, so the edit scope is in place
    // before the pack loads and is still there when the pack goes.
    EditScope scope;
    KvGlobalUndoBuffer global{0};
    CurrentPack p;
    TreePort port;
    // Declared after port because it is given port's address: the hook's scope must end while port
    // still exists.
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
};

TEST_F(PartOperations, ABoneMadeInANormalAnimationKeysTheSetupAnimation)
{
    // SetUp made walk current, so a bone keyed like other parts would get its keys there. The
    // checks want walk without a record for it and Setup with one.
    KvPart* bone = gModelController.CreatePart("newbone", KvPartType::armature, p.part("body"),
                                               KvNodeOffset::next, nullptr, nullptr, -1, nullptr);
    ASSERT_TRUE(bone);
    EXPECT_EQ(anime("walk")->anime(bone), nullptr);
    KvPartAnime* setup = anime("Setup")->anime(bone);
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->keyframe(KvAttributeKind::POSX, 0)) << "the default-key attributes";

    // The same call with another part type is the counterpart: the keys now go to walk and Setup
    // stays without a record, so the type alone decides.
    KvPart* normal = gModelController.CreatePart("plain", KvPartType::normal, p.part("body"),
                                                 KvNodeOffset::next, nullptr, nullptr, -1, nullptr);
    ASSERT_TRUE(normal);
    EXPECT_TRUE(anime("walk")->anime(normal));
    EXPECT_EQ(anime("Setup")->anime(normal), nullptr);
}

// A row of input and expected result for CreatePart, shared by the next two tests. The first
// compares only partAnime; the second also compares the POSX and POSY keys at frame 0.
struct StartCase {
    const char* what;
    KvPartType type;
    bool integers;
    KvVector2 start;
    bool partAnime;
    bool posX;
    float posY; // -1: no POSY key
};

TEST_F(PartOperations, WithoutDefaultKeysOnlyANonZeroStartMakesKeys)
{
    // With no default attributes, the rows expect walk to have no record for the new part, even
    // the row whose start is y = 12.7.
    settings().defaultSetAttributes.clear();
    const StartCase cases[] = {
        {"no start", KvPartType::normal, false, {0, 0}, false, false, -1},
        {"y only", KvPartType::normal, false, {0, 12.7f}, false, false, -1},
        {"audio", KvPartType::kvaudio, false, {3, 4}, false, false, -1},
    };
    for (const StartCase& c : cases) {
        // A start of {0, 0} is passed as a null pointer, meaning no start at all; {0, 12.7} and
        // {3, 4} are passed by address.
        KvPart* part = gModelController.CreatePart(c.what, c.type, p.part("body"),
                                                   KvNodeOffset::next, nullptr, nullptr, -1,
                                                   c.start.x || c.start.y ? &c.start : nullptr);
        ASSERT_TRUE(part) << c.what;
        EXPECT_EQ(anime("walk")->anime(part) != nullptr, c.partAnime) << c.what;
    }
}

TEST_F(PartOperations, AStartPositionKeysOnlyItsNonZeroSidesTruncatedWhenAsked)
{
    // One default attribute is enough for the part to get a record in walk. It is HIDE and not a
    // position, so a POSX or POSY key found below can come only from the start.
    settings().defaultSetAttributes = {KvAttributeKind::HIDE};
    const StartCase cases[] = {
        {"free", KvPartType::normal, false, {0, 12.7f}, true, false, 12.7f},
        {"integers", KvPartType::normal, true, {0, 12.7f}, true, false, 12.0f},
        {"both", KvPartType::normal, true, {-3.9f, 2.2f}, true, true, 2.0f},
    };
    for (const StartCase& c : cases) {
        // With the setting on, a start is cut towards zero, not rounded: 12.7 becomes 12, 2.2
        // becomes 2 and -3.9 becomes -3, where rounding down would give -4. A side that is 0 gets
        // no key.
        settings().intergerizeAttrXYPosValue = c.integers;
        KvPart* part = gModelController.CreatePart(c.what, c.type, p.part("body"),
                                                   KvNodeOffset::next, nullptr, nullptr, -1,
                                                   &c.start);
        ASSERT_TRUE(part) << c.what;
        KvPartAnime* keys = anime("walk")->anime(part);
        ASSERT_TRUE(keys) << c.what;
        EXPECT_EQ(keys->keyframe(KvAttributeKind::POSX, 0) != nullptr, c.posX) << c.what;
        const KvKeyframe* y = keys->keyframe(KvAttributeKind::POSY, 0);
        ASSERT_TRUE(y) << c.what;
        EXPECT_EQ(decimalOf(y), c.posY) << c.what;
        // Only the row "both" has an x, so the fixed value -3 belongs to its start of -3.9.
        if (c.posX) {
            EXPECT_EQ(decimalOf(keys->keyframe(KvAttributeKind::POSX, 0)), -3.0f);
        }
    }
    settings().intergerizeAttrXYPosValue = false;
}

TEST_F(PartOperations, DeletingABoneOutsideSetupModeWarnsAndChangesNothing)
{
    Boxes boxes(KvQueryResult_Ok);
    p.project->setSetupmode(false);
    const std::string before = p.saved();
    // The selection mixes an ordinary part with a bone. One bone is enough to refuse the whole
    // deletion, so body must survive as well.
    selectTree({"body", "bone"});
    gModelController.DeleteParts();
    // Fatal, because the next checks index the first box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Ok));
    EXPECT_NE(boxes.shown[0].text.find("can only be deleted in Setup data."), std::string::npos)
        << boxes.shown[0].text;
    EXPECT_TRUE(p.part("bone"));
    EXPECT_TRUE(p.part("body"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole saved files.
    EXPECT_TRUE(p.saved() == before);

    // A mesh bound to a bone is refused alike.
    selectTree({"skin"});
    gModelController.DeleteParts();
    // The same Boxes object keeps collecting, so the second refusal brings the count to two.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(p.part("skin"));
}

TEST_F(PartOperations, DeletingABoneInSetupModeUnbindsItsMeshesAndUndoesByteForByte)
{
    Boxes boxes(KvQueryResult_Ok);
    p.project->setSetupmode(true);
    p.select("Setup", "bone");
    KvPart* skin = p.part("skin");
    // Without this binding to begin with, the empty bind data checked after the deletion would
    // prove nothing.
    ASSERT_TRUE(skin->meshBind.isBoneBinded(p.part("bone")->boneIndex)) << "the fixture binds it";
    const std::string before = p.saved();

    selectTree({"bone"});
    gModelController.DeleteParts();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(p.part("bone"), nullptr);
    // The mesh itself outlives its bone, so the pointer taken earlier can still be used. No vertex
    // may keep a bind entry, as an entry would refer to a bone that is gone.
    for (const KvMeshBindInfo& info : skin->meshBind.meshVerticesBindArray)
        EXPECT_TRUE(info.binddata.empty());
    // Shows that the deletion reached the saved bytes, which gives the comparison after the undo
    // its meaning.
    EXPECT_FALSE(p.saved() == before);

    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(p.saved() == before);
    p.project->setSetupmode(false);
}

TEST_F(PartOperations, AParentAndItsChildAreDeletedOnceAndTheRootNever)
{
    KvPart* child = gModelController.CreatePart("child", KvPartType::normal, p.part("body"),
                                                KvNodeOffset::cbtm, nullptr, nullptr, -1, nullptr);
    ASSERT_TRUE(child);
    // A copy of the name, because the part is deleted before the name is looked up again.
    const std::string childName = child->name();
    const std::vector<std::string> before = childNames("body");
    // The child stands before its parent on purpose. Deleting body takes its child along, so
    // handling both entries separately would delete, and later restore, the child twice. The root
    // is in the list to show that it is passed over.
    port.tree = {p.part("root"), child, p.part("body")};
    gModelController.DeleteParts();
    EXPECT_EQ(p.part("body"), nullptr);
    EXPECT_EQ(p.part(childName.c_str()), nullptr);
    EXPECT_TRUE(p.pack->model()->rootPart());
    ASSERT_TRUE(global.undo());
    // Compares the whole list in order, so a child restored twice or in another place fails.
    EXPECT_EQ(childNames("body"), before) << "each part came back once";
}

TEST_F(PartOperations, ACutLeavesTheRootOutAndACopyTakesIt)
{
    selectTree({"root"});
    // The first argument chooses between copy (false) and cut (true).
    gModelController.CopyParts(false, true, false);
    EXPECT_EQ(KvGetObjectClipboard().objects, std::vector<KvObject*>{p.part("root")});
    gModelController.CopyParts(true, true, false);
    // The cut replaces what the copy left: the list is empty and no longer holds the root from the
    // call before.
    EXPECT_TRUE(KvGetObjectClipboard().objects.empty());
    EXPECT_TRUE(p.pack->model()->rootPart());

    selectTree({"arm"});
    gModelController.CopyParts(true, true, true);
    EXPECT_EQ(p.part("arm"), nullptr) << "a cut deletes what it copied";
    ASSERT_TRUE(gClipboard);
    EXPECT_EQ(gClipboard->type(), KvClipboard::classHashOf<KvPartAndAnime>());
}

TEST_F(PartOperations, PastingOntoTheRootAfterItMakesTheLastChild)
{
    selectTree({"arm"});
    gModelController.CopyParts(false, true, true);
    const size_t before = childNames("root").size();
    // The root has no siblings, so a place after it can't be honoured literally; the pasted part
    // goes under it, behind the children already there.
    gModelController.PasteParts(nullptr, nullptr, p.part("root"), int(KvNodeOffset::next));
    const std::vector<std::string> children = childNames("root");
    ASSERT_EQ(children.size(), before + 1);
    // Tests for a leading "arm" only. The original arm is still in the model, so the copy may
    // carry a longer name.
    EXPECT_EQ(children.back().rfind("arm", 0), 0u) << children.back();
}

TEST_F(PartOperations, PastedKeysBeyondTheEndLengthenTheAnimationWithoutMovingKeys)
{
    KvAnimation* walk = anime("walk");
    const int length = walk->settings.frameCount;
    // Frames count from 0, so a length of 20 would have 19 as its last frame.
    const int last = length - 1;
    gModelController.AddKeyframe(last, KvAttributeKind::ROTZ, p.part("arm"));
    // Lies past the end on purpose. With a length of 20 this key is at 29, and holding it takes 30
    // frames, which is the length + 10 expected after the paste.
    gModelController.AddKeyframe(length + 9, KvAttributeKind::POSX, p.part("arm"));
    selectTree({"arm"});
    p.select("walk", "arm");
    gModelController.CopyParts(false, true, true);
    // Taken off the source after copying, so the key that lengthens walk can come only from the
    // clipboard.
    gModelController.RemoveKeyframe(length + 9, KvAttributeKind::POSX, p.part("arm"));

    gModelController.PasteParts();
    EXPECT_EQ(walk->settings.frameCount, length + 10);
    EXPECT_TRUE(walk->anime(p.part("arm"))->keyframe(KvAttributeKind::ROTZ, last))
        << "keys on the old last frame stay there";

    // A setup animation keeps its length.
    p.select("Setup", "arm");
    const int setupLength = anime("Setup")->settings.frameCount;
    // The same clipboard content, with its key past the end, is pasted a second time, now with
    // Setup current.
    gModelController.PasteParts();
    EXPECT_EQ(anime("Setup")->settings.frameCount, setupLength);
}

TEST_F(PartOperations, APasteThatWouldMakeAnInstanceCyclePastesNothing)
{
    KvPart* instance = gModelController.CreatePart("inst", KvPartType::instance, p.part("body"),
                                                   KvNodeOffset::next, nullptr, nullptr, -1,
                                                   nullptr);
    ASSERT_TRUE(instance);
    // The instance plays run from the very pack it is pasted into, so the pack would refer to
    // itself.
    instance->refAnimePack = p.pack->name();
    instance->refAnime = "run";
    // The harmless part comes first. A paste that checked part by part would already have added
    // arm before it met the instance.
    port.tree = {p.part("arm"), instance};
    p.select("walk", "arm");
    gModelController.CopyParts(false, true, true);
    const std::string before = p.saved();
    // Counted after the preparation, so that CreatePart's own step isn't mistaken for one of the
    // paste. A refused paste must not leave even an empty step.
    const size_t steps = global.undoStack().size();

    gModelController.PasteParts();
    EXPECT_TRUE(p.saved() == before) << "not even the plain part is pasted";
    EXPECT_EQ(global.undoStack().size(), steps);
}

TEST(PartRecords, HasPartFindsARecordsPartAndNeverANullOne)
{
    KvPart* part = new KvPart;
    KvPartAndAnime record(part);
    std::vector<KvPartAndAnime*> records{&record};
    EXPECT_TRUE(HasPart(&records, part));
    // The list isn't empty here, so a null part has to be answered with false although there are
    // records to compare.
    EXPECT_FALSE(HasPart(&records, nullptr));
    KvPart other;
    EXPECT_FALSE(HasPart(&records, &other));
    std::vector<KvPartAndAnime*> none;
    EXPECT_FALSE(HasPart(&none, part));
}

} // namespace
