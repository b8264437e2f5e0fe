// Animation list, frame and guide-line edits on the frame fixture, with the saved file as the
// judge of undo and redo.

#include "framespack.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationlistundo.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// The text without the run animation: Setup and walk remain.
std::string withoutRun(std::string text)
{
    // Cuts from the start of the <anime> line that precedes the name to the newline after the
    // closing tag, so the rest keeps its layout. The text must hold a run animation indented by
    // two tabs.
    const size_t name = text.find("<name>run</name>");
    const size_t from = text.rfind("\t\t<anime>", name);
    const size_t to = text.find("</anime>", name) + std::string("</anime>\n").size();
    return text.erase(from, to - from);
}

// Performs the edit, checks the pack, and checks that undo gives the fixture back and redo
// the edited file.
void checkUndoRedo(FramesPack& p, const std::function<void()>& edit,
                   const std::function<void()>& check)
{
    // The edit must be exactly one step in the undo buffer, because a single undo() has to give
    // the first text back. The function ends with the edit undone, so callers can run it again in
    // a loop from the same state.
    const std::string before = p.savedKeys();
    edit();
    check();
    const std::string done = p.savedKeys();
    // An edit that changed nothing would let the comparisons below pass without proving anything.
    EXPECT_NE(done, before);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.savedKeys(), before);
    ASSERT_TRUE(p.buffer()->redo());
    check();
    EXPECT_EQ(p.savedKeys(), done);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.savedKeys(), before);
}

TEST(AnimationListUndo, DeletingOneOfTwoAnimationsAddsAReplacementThatBecomesCurrent)
{
    EditScope scope;
    FramesPack p(withoutRun);
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.pack->animes().size(), 2u);
    KvAnimation* walk = p.anime("walk");
    CurrentIn current(p, walk);
    // The replacement is built together with the undo object, so its pointer is known before the
    // edit and can be compared afterwards. With Setup and walk in the pack, deleting walk would
    // leave only the setup animation.
    auto* undo = KvAnimationUndo::deleteAnimationUndo(p.pack, walk);
    KvAnimation* replacement = undo->replacement();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->name(), "anime_1");
    checkUndoRedo(
        p, [&] { gModelController.performAction_(p.pack, undo); },
        [&] {
            EXPECT_EQ(p.pack->anime("walk"), nullptr);
            EXPECT_EQ(p.pack->anime("anime_1"), replacement);
            EXPECT_EQ(p.project->currentAnimation(), replacement);
        });
    // The same object returns, not a rebuilt one, so pointers to walk held elsewhere still match
    // after undo.
    EXPECT_EQ(p.pack->anime("walk"), walk);
    EXPECT_EQ(p.pack->anime("anime_1"), nullptr);
}

// The need for a replacement is judged twice: when the undo object is built, and again when it is
// performed. Here the pack changes in between.
TEST(AnimationListUndo, AReplacementPreparedForTwoIsNotAddedWhenThePackHasGainedOne)
{
    EditScope scope;
    FramesPack p(withoutRun);
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    CurrentIn current(p, walk);
    auto* undo = KvAnimationUndo::deleteAnimationUndo(p.pack, walk);
    ASSERT_NE(undo->replacement(), nullptr);
    // Added outside the undo buffer, so the one undo() below takes back the deletion alone. The
    // saved text is taken after this line for the same reason and includes the extra animation.
    KvAnimation* extra = p.pack->createAnimeNonUndo("extra", true, false);
    const std::string before = p.saved();
    gModelController.performAction_(p.pack, undo);
    EXPECT_EQ(p.pack->animes().size(), 2u) << "Setup and extra; no replacement";
    EXPECT_EQ(p.pack->anime("anime_1"), nullptr);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.pack->anime("walk"), walk);
    EXPECT_EQ(p.pack->anime("extra"), extra);
    EXPECT_EQ(p.saved(), before);
    // Dropped while not performed, the object frees the replacement it never handed over;
    // the leak check of the whole run would tell otherwise.
    p.buffer()->clear();
}

TEST(AnimationListUndo, ARenamePostsOneProjectItemUpdateAndAGoneItemIsSkipped)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    CurrentIn current(p, p.anime("walk"));
    // Stands in for the editor's view and records each rename it is told about, so the updates can
    // be counted.
    struct Port : KvEditorViewPort {
        void projectTreeRenameObject(KvObject* object, const std::string& name) override
        {
            renamed.emplace_back(object, name);
        }
        std::vector<std::pair<KvObject*, std::string>> renamed;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvAnimation* walk = p.anime("walk");
    gModelController.performAction_(p.pack, KvAnimationUndo::renameAnimationUndo(p.pack, walk, "go"));
    ASSERT_EQ(port.renamed.size(), 1u);
    EXPECT_EQ(port.renamed[0].first, walk);
    EXPECT_EQ(port.renamed[0].second, "go");
    ASSERT_TRUE(p.buffer()->undo());
    // Undo posts an update of its own with the old name; without it the project tree would go on
    // showing the new one.
    ASSERT_EQ(port.renamed.size(), 2u);
    EXPECT_EQ(port.renamed[1].second, "walk");

    // The object is deleted between the request and the update. The updater has to drop that
    // request instead of passing on a dead pointer, so the count stays at two.
    auto* gone = new KvAnimation;
    KvUndoUpdater::requestUpdateProjectItem(gone);
    delete gone;
    KvUndoUpdater updater;
    updater.updateView();
    EXPECT_EQ(port.renamed.size(), 2u);
}

TEST(AnimationListUndo, DeletingOneOfThreeAddsNoneAndTheOneBeforeBecomesCurrent)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.pack->animes().size(), 3u);
    CurrentIn current(p, p.anime("walk"));
    // Setup and run remain after this deletion, so the pack still has an ordinary animation and
    // needs no replacement.
    auto* undo = KvAnimationUndo::deleteAnimationUndo(p.pack, p.anime("walk"));
    EXPECT_EQ(undo->replacement(), nullptr);
    checkUndoRedo(
        p, [&] { gModelController.performAction_(p.pack, undo); },
        [&] {
            EXPECT_EQ(p.pack->animes().size(), 2u);
            EXPECT_EQ(p.project->currentAnimation(), p.anime("run"));
        });
}

TEST(AnimationListUndo, DuplicatesAreNamedFromTheSourceOrFromAnime1ForTheSetupAnimation)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    CurrentIn current(p, p.anime("walk"));
    // The setup animation does not lend its name to a copy, which gets the general name anime_1,
    // while a copy of walk gets a number behind the source's name.
    const std::pair<const char*, const char*> cases[] = {{"Setup", "anime_1"}, {"walk", "walk_1"}};
    for (const auto& [source, name] : cases) {
        auto* undo = KvAnimationUndo::duplicateAnimationUndo(p.pack, p.anime(source));
        KvAnimation* copy = undo->copy();
        EXPECT_EQ(copy->name(), name);
        // Each round ends undone, so the second copy is made in a pack that no longer holds the
        // first.
        checkUndoRedo(
            p, [&] { gModelController.performAction_(p.pack, undo); },
            [&] {
                EXPECT_EQ(p.pack->anime(name), copy);
                // Matters for the copy of Setup: the mark of the setup animation must not be
                // copied along.
                EXPECT_FALSE(copy->isSetup);
                EXPECT_EQ(p.project->currentAnimation(), copy);
            });
    }
}

TEST(AnimationListUndo, AnAddedAnimationHasDefaultKeysForEveryPartAndUndoTakesThemOut)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    CurrentIn current(p, p.anime("walk"));
    // The new animation exists as soon as the undo object does, and joins the pack only when the
    // object is performed.
    auto* undo = KvAnimationUndo::addAnimationUndo(p.pack, "jump");
    KvAnimation* jump = undo->animation();
    checkUndoRedo(
        p, [&] { gModelController.performAction_(p.pack, undo); },
        [&] {
            EXPECT_EQ(p.pack->anime("jump"), jump);
            EXPECT_EQ(p.project->currentAnimation(), jump);
            // The root is checked for a HIDE key at frame 0, and body for a POSX key at the same
            // frame. The other parts are only checked for having an entry at all.
            EXPECT_EQ(keyTimes(jump->anime(p.pack->model()->rootPart()), KvAttributeKind::HIDE),
                      std::vector<int>{0});
            for (const char* name : {"body", "arm", "bone", "skin"})
                EXPECT_NE(jump->anime(p.part(name)), nullptr) << name;
            EXPECT_EQ(keyTimes(jump->anime(p.part("body")), KvAttributeKind::POSX),
                      std::vector<int>{0});
        });
}

TEST(AnimationListUndo, AnAnimationAddedToAPackWithOnlyTheRootHasOnlyTheRootsHideKey)
{
    EditScope scope;
    KvAnimePack pack;
    pack.setName("solo");
    auto* undo = KvAnimationUndo::addAnimationUndo(&pack, "a");
    gModelController.performAction_(&pack, undo);
    KvAnimation* a = pack.anime("a");
    ASSERT_NE(a, nullptr);
    // A new pack has a root part even when no part was added, so one entry is the least an
    // animation made this way has.
    EXPECT_EQ(a->partAnimeDic().size(), 1u);
    EXPECT_EQ(keyTimes(a->anime(pack.model()->rootPart()), KvAttributeKind::HIDE),
              std::vector<int>{0});
    ASSERT_TRUE(KvUndoBufferManager::getBuffer(&pack)->undo());
    EXPECT_EQ(pack.anime("a"), nullptr);
    // The undo object in this buffer was built with the address of the local pack, so it has to go
    // before the pack does.
    KvUndoBufferManager::getBuffer(&pack)->clear();
}

TEST(AnimationListUndo, RenamingReplacesUnusableLettersMakesTheNameUniqueAndMovesSequenceItems)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    CurrentIn current(p, p.anime("walk"));
    auto* sequences = new KvSequencePack;
    sequences->setName("seq");
    sequences->filePath = "seq.kvqe";
    KvSequence* intro = sequences->createSequence("intro", 0, true);
    // Both items name walk, but only the first names this pack. The rename must match pack and
    // animation together, or it would also change items that mean a walk of some other pack.
    KvSequenceItem mine;
    mine.refAnimePack = p.pack->name();
    mine.refAnime = "walk";
    KvSequenceItem other = mine;
    other.refAnimePack = "elsewhere";
    intro->list = {mine, other};
    ASSERT_TRUE(p.project->addResource(sequences));
    // The flag is reset once the set-up is done, so that a dirty pack later on can come only from
    // the rename.
    sequences->setDirty_(false);

    std::vector<KvSequencePack*> found;
    gModelController.EnumerateSequencePacksHavingSequenceItemsReferTo(&found, p.anime("walk"));
    EXPECT_EQ(found, std::vector<KvSequencePack*>{sequences});
    // The same vector is passed again and ends up empty, so each call replaces the earlier result
    // instead of adding to it.
    gModelController.EnumerateSequencePacksHavingSequenceItemsReferTo(&found, p.anime("run"));
    EXPECT_TRUE(found.empty());

    KvAnimation* walk = p.anime("walk");
    auto* rename = KvAnimationUndo::renameAnimationUndo(p.pack, walk, "go:fast/now");
    // The final name is worked out when the undo object is built. The checks use this name and not
    // the requested text, because the colon and the slash are replaced in it.
    const std::string renamed = rename->newName();
    EXPECT_EQ(renamed.find_first_of(":/"), std::string::npos) << renamed;
    checkUndoRedo(
        p, [&] { gModelController.performAction_(p.pack, rename); },
        [&] {
            EXPECT_EQ(p.pack->anime(renamed), walk);
            EXPECT_EQ(intro->list[0].refAnime, renamed);
            EXPECT_EQ(intro->list[1].refAnime, "walk") << "an item of another pack stays";
            EXPECT_TRUE(sequences->isDirty());
        });
    // checkUndoRedo() ends with the rename undone, so the item must point to the old name again.
    EXPECT_EQ(intro->list[0].refAnime, "walk");
    EXPECT_FALSE(sequences->isDirty()) << "undo gives the sequence pack its flag back";

    // The name run is in use, so the new one gets a number behind it. This object never reaches an
    // undo buffer, so the test deletes it.
    auto* taken = KvAnimationUndo::renameAnimationUndo(p.pack, walk, "run");
    EXPECT_EQ(taken->newName(), "run_1");
    delete taken;
}

TEST(AnimationListUndo, InstancePartsAreFoundByTheAnimationTheyShow)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    CurrentIn current(p, p.anime("walk"));
    auto* instance = new KvPart;
    instance->setName("inst");
    instance->type = KvPartType::instance;
    p.pack->model()->addPart(nullptr, instance, KvNodeOffset::cbtm);
    // Sets the link that the searches follow: the part belongs to this pack and shows run, so both
    // the part and its pack count as users of run.
    instance->setRefAnime_(p.anime("run"));

    std::vector<KvPart*> parts;
    gModelController.EnumerateInstancePartsReferTo(&parts, p.anime("run"));
    EXPECT_EQ(parts, std::vector<KvPart*>{instance});
    std::vector<KvAnimePack*> packs;
    gModelController.EnumerateAnimePacksHavingInstancePartsReferTo(&packs, p.anime("run"));
    EXPECT_EQ(packs, std::vector<KvAnimePack*>{p.pack});
    gModelController.EnumerateAnimePacksHavingInstancePartsReferTo(&packs, p.anime("walk"));
    EXPECT_TRUE(packs.empty());
    // Searching by pack instead of by animation finds packs whose instance parts show an animation
    // of that pack. Here that is the pack itself, through run.
    gModelController.EnumerateAnimePacksHavingInstancePartsReferTo(&packs, p.pack);
    EXPECT_EQ(packs, std::vector<KvAnimePack*>{p.pack});

    // Renaming run marks the pack that shows it.
    p.pack->setDirty_(false);
    // Performed and taken back by hand and not through performAction_, so the dirty flag is judged
    // on its own and the object remains the test's to delete.
    auto* rename = KvAnimationUndo::renameAnimationUndo(p.pack, p.anime("run"), "dash");
    rename->perform();
    EXPECT_TRUE(p.pack->isDirty());
    rename->deperform();
    EXPECT_FALSE(p.pack->isDirty());
    delete rename;
    KvUndoBuffer_clearAllRequests();
    instance->setRefAnime_(nullptr);

    // The vector still holds the part from the search above, so its being empty afterwards shows
    // that it is cleared even when there is no project to search.
    gController.SetCurrentProject(nullptr, true);
    gModelController.EnumerateInstancePartsReferTo(&parts, p.anime("run"));
    EXPECT_TRUE(parts.empty()) << "no project, no parts";
}

TEST(AnimationFrameUndo, StartAndEndAreClampedIntoTheFrames)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    struct Case {
        int start, end, wantStart, wantEnd;
    };
    // The fixture has 10 frames, so valid positions run from 0 to 9. Start and end are clamped
    // separately: 12 and 20 both become 9, -3 and -1 both become 0, and 2 and 6 stay as they are.
    for (const Case c : {Case{5, 20, 5, 9}, Case{12, 20, 9, 9}, Case{-3, -1, 0, 0}, Case{2, 6, 2, 6}}) {
        checkUndoRedo(
            p,
            [&] {
                gModelController.performAction_(
                    p.pack, KvAnimationUndo::changeAnimeStartEndFrameUndo(walk, c.start, c.end));
            },
            [&] {
                EXPECT_EQ(walk->settings.startFrame, c.wantStart) << c.start << " " << c.end;
                EXPECT_EQ(walk->settings.endFrame, c.wantEnd) << c.start << " " << c.end;
            });
    }
}

TEST(AnimationFrameUndo, InsertingFramesMovesTheKeysAtAndAfterTheTime)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    // Three frames go in at 5, and the null list means the keys of all parts move. For body, 0
    // stays, while 5, 8 and 9 lie at or after the time and become 8, 11 and 12; the count goes
    // from 10 to 13.
    checkUndoRedo(
        p,
        [&] {
            gModelController.performAction_(
                p.pack, KvAnimationUndo::insertAnimeFrameUndo(walk, 5, 3, nullptr));
        },
        [&] {
            EXPECT_EQ(walk->settings.frameCount, 13);
            EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX),
                      (std::vector<int>{0, 8, 11, 12}));
            EXPECT_EQ(keyTimes(walk->anime(p.part("arm")), KvAttributeKind::CELL),
                      (std::vector<int>{0, 8}));
        });
    // Only the listed parts' keys move; the count grows all the same.
    const std::vector<KvPart*> arm{p.part("arm")};
    // Two frames at 1 for arm alone: its key at 5 moves to 7, while body keeps 0, 5, 8 and 9. The
    // count belongs to the animation and not to a part, so it still becomes 12.
    checkUndoRedo(
        p,
        [&] {
            gModelController.performAction_(p.pack,
                                             KvAnimationUndo::insertAnimeFrameUndo(walk, 1, 2, &arm));
        },
        [&] {
            EXPECT_EQ(walk->settings.frameCount, 12);
            EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX),
                      (std::vector<int>{0, 5, 8, 9}));
            EXPECT_EQ(keyTimes(walk->anime(p.part("arm")), KvAttributeKind::CELL),
                      (std::vector<int>{0, 7}));
        });
}

TEST(AnimationFrameUndo, DeletingFrames2To4MovesTheKeysAndTheCurrentTime)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    CurrentIn current(p, walk);
    // On the last frame, which no longer exists after the deletion, so the current time has to
    // move as well.
    gController.SetCurrentTime(9);
    // The arguments are the first frame and how many to delete, so frames 2, 3 and 4 go. Whatever
    // lay behind them moves 3 to the left: 5, 8 and 9 become 2, 5 and 6, and the current time 9
    // becomes 6. The key at 0 lies before the cut and stays.
    checkUndoRedo(
        p,
        [&] {
            gModelController.performAction_(p.pack,
                                             KvAnimationUndo::deleteAnimeFrameUndo(walk, 2, 3));
        },
        [&] {
            EXPECT_EQ(walk->settings.frameCount, 7);
            EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX),
                      (std::vector<int>{0, 2, 5, 6}));
            EXPECT_EQ(keyTimes(walk->anime(p.part("arm")), KvAttributeKind::CELL),
                      (std::vector<int>{0, 2}));
            EXPECT_EQ(gController.getTime_(), 6);
        });
}

TEST(AnimationFrameUndo, DeletingEveryFrameLeavesOne)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    // All 10 frames are asked for, but the count stops at 1, because an animation keeps at least
    // one frame. The keys go all the same, and a part without keys loses its entry in the
    // animation; undo has to bring both back.
    checkUndoRedo(
        p,
        [&] {
            gModelController.performAction_(p.pack,
                                             KvAnimationUndo::deleteAnimeFrameUndo(walk, 0, 10));
        },
        [&] {
            EXPECT_EQ(walk->settings.frameCount, 1);
            EXPECT_EQ(walk->anime(p.part("body")), nullptr) << "its last keys went";
        });
}

struct LengthCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    int count;
    KvFrameScalingType type;
    int wantCount;
    // Expected frames of body's POSX keys after the change; the fixture starts with 0, 5, 8 and 9.
    std::vector<int> bodyKeys;
};

class FrameCountChanges : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FrameCountChanges, AddOrRemoveFramesWhereTheKindSays)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    const LengthCase& c = GetParam();
    auto edit = [&] {
        gModelController.performAction_(
            p.pack, KvAnimationUndo::changeAnimeFrameLengthUndo(walk, c.count, c.type));
    };
    auto check = [&] {
        EXPECT_EQ(walk->settings.frameCount, c.wantCount);
        EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX), c.bodyKeys);
    };
    // The fixture already has 10 frames, so the saved text does not change and checkUndoRedo(),
    // which insists on a change, cannot be used. The edit is still a step in the buffer, as undo()
    // has to succeed.
    if (c.count == 10) {
        edit();
        check();
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(p.saved(), framesFixture());
        return;
    }
    checkUndoRedo(p, edit, check);
}

// From 10 to 6, toEnd drops frames 6 to 9 and with them the keys at 8 and 9. toBegin drops frames
// 0 to 3 instead: the key at 0 goes, and 5, 8 and 9 move to 1, 4 and 5. Growing to 13 with toBegin
// adds 3 to every key. The kind num leaves the keys alone, even those now beyond the last frame.
const LengthCase kLengthCases[] = {
    {"To6AtTheEnd", 6, KvFrameScalingType::toEnd, 6, {0, 5}},
    {"To6AtTheBeginning", 6, KvFrameScalingType::toBegin, 6, {1, 4, 5}},
    {"To13AtTheEnd", 13, KvFrameScalingType::toEnd, 13, {0, 5, 8, 9}},
    {"To13AtTheBeginning", 13, KvFrameScalingType::toBegin, 13, {3, 8, 11, 12}},
    {"MinusOneIsToEnd", 6, static_cast<KvFrameScalingType>(-1), 6, {0, 5}},
    {"NumChangesOnlyTheCount", 6, KvFrameScalingType::num, 6, {0, 5, 8, 9}},
    {"TheSameCountChangesNothing", 10, KvFrameScalingType::toBegin, 10, {0, 5, 8, 9}},
};

INSTANTIATE_TEST_SUITE_P(OnTheFramesFixture, FrameCountChanges, ::testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationFrameUndoDeathTest, FittingKeysToANewCountIsNotBuiltHere)
{
    // In this style the test program is started anew for the death check, so the child does not
    // inherit threads or state from tests that ran before. The statement therefore sets up its own
    // EditScope and animation.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            EditScope scope;
            KvAnimation animation;
            animation.settings.frameCount = 10;
            delete KvAnimationUndo::changeAnimeFrameLengthUndo(&animation, 6,
                                                                KvFrameScalingType::fit);
        },
        "no implement");
}

TEST(AnimationFrameUndo, ScalingKindsHaveTheirNames)
{
    EXPECT_EQ(KvToString(KvFrameScalingType::toEnd), "toEnd");
    EXPECT_EQ(KvToString(KvFrameScalingType::toBegin), "toBegin");
    EXPECT_EQ(KvToString(KvFrameScalingType::fit), "fit");
    EXPECT_EQ(KvToString(KvFrameScalingType::num), "num");
    // A number without a name gives an empty string and does not fail.
    EXPECT_EQ(KvToString(static_cast<KvFrameScalingType>(4)), "");
}

TEST(AnimationFrameUndo, GuidelinesAreReplacedAndComeBackAfterRepeatedRedo)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    KvGuidelineParam line;
    line.lineType = KvGuidelineParam::vertical;
    line.position = 40;
    // The same line twice must give two guidelines, since the list is taken as it is, without
    // joining equal entries.
    std::vector<KvGuidelineParam*> lines{&line, &line};
    const std::string before = p.saved();
    gModelController.performAction_(p.pack, KvAnimationUndo::updateAnimeGuidelineUndo(walk, lines));
    line.position = 99; // the undo object keeps copies
    ASSERT_EQ(walk->guidelines.size(), 2u);
    EXPECT_EQ(walk->guidelines[0]->position, 40);
    const std::string done = p.saved();
    // Undo and redo exchange the old and the new list each time. A list that was lost or freed in
    // the first exchange would show up in a later round.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(p.saved(), before);
        EXPECT_TRUE(walk->guidelines.empty());
        ASSERT_TRUE(p.buffer()->redo());
        EXPECT_EQ(p.saved(), done);
    }
}

} // namespace
