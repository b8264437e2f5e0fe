/*
 * Builds animations in memory or loads them from fixtures, evaluates them with a KvAnimeState and
 * checks what the evaluation leaves in the part states and the draw list. A Scene supplies the
 * animation walk, and its play hands back the state that the tests then update. Values are read
 * after an update, while a change to the parts themselves is followed by a rebuild first. The last
 * test needs no expected values for most of its checks: it evaluates every half frame twice and
 * compares the results. Tests that change process-wide settings put the old values back at their
 * end.
 */
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include "statetestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using statetest::ProjectScope;
using statetest::Scene;
using K = KvAttributeKind;

namespace {
// Reads drawList as the last update left it, first drawn first, so a stale list shows up as a
// wrong order of names.
std::vector<std::string> drawOrder(const KvAnimeState& state)
{
    std::vector<std::string> names;
    for (const KvPartState* ps : state.drawList)
        names.push_back(ps->part()->name());
    return names;
}
} // namespace

// Root has no keys and counts as priority 0 and Z 0 here. By priority that gives root, b, d at 0
// and then a, c at 1, each group in part order. By Z it gives b at 10, a and c at 5, root at 0 and
// d at -1.
TEST(AnimeStateOrder, PriorityKeepsPartOrderOnTiesAndZDrawsTheFarthestFirst)
{
    Scene s;
    struct Part {
        const char* name;
        int priority;
        float z;
    };
    for (const Part p : {Part{"a", 1, 5}, Part{"b", 0, 10}, Part{"c", 1, 5}, Part{"d", 0, -1}}) {
        KvPart* part = s.add(p.name);
        s.show(part);
        s.key(s.walk, part, K::PRIO, 0, p.priority);
        s.key(s.walk, part, K::POSZ, 0, p.z);
    }
    KvAnimeState& state = s.play();
    state.update();
    EXPECT_EQ(drawOrder(state), (std::vector<std::string>{"root", "b", "d", "a", "c"}));

    // The sort mode is taken up by the next update alone; no part was added, so no rebuild is
    // needed.
    s.walk->settings.sortMode = KvPartsSortMode::z;
    state.update();
    EXPECT_EQ(drawOrder(state), (std::vector<std::string>{"b", "a", "c", "root", "d"}));

    // A Z that is no number goes last instead of breaking the sort.
    KvPart* lost = s.add("lost");
    s.show(lost);
    s.key(s.walk, lost, K::POSZ, 0, std::numeric_limits<float>::quiet_NaN());
    // The new part came after play, so the part states are built again before the update that
    // evaluates and sorts it.
    state.rebuild();
    state.update();
    EXPECT_EQ(drawOrder(state), (std::vector<std::string>{"b", "a", "c", "root", "d", "lost"}));
}

TEST(AnimeStateOrder, AZThatIsNoNumberLeavesTheOthersInZOrder)
{
    // Between two parts, a Z that compares with nothing must not keep them in part order.
    Scene s;
    // NaN gives false for every less-than and greater-than, so a plain comparison would find lost
    // equal to both near and far and leave all three in part order. The parts are added as -10,
    // NaN, 20, which is already the wrong order for Z, so a sort that gives up is noticed.
    s.walk->settings.sortMode = KvPartsSortMode::z;
    struct Part {
        const char* name;
        float z;
    };
    for (const Part p : {Part{"near", -10}, Part{"lost", std::numeric_limits<float>::quiet_NaN()},
                         Part{"far", 20}}) {
        KvPart* part = s.add(p.name);
        s.show(part);
        s.key(s.walk, part, K::POSZ, 0, p.z);
    }
    KvAnimeState& state = s.play();
    state.update();
    EXPECT_EQ(drawOrder(state), (std::vector<std::string>{"far", "root", "near", "lost"}));
}

TEST(AnimeStateBuild, PartStatesFollowThePartListAndItsParents)
{
    Scene s;
    KvPart* body = s.add("body");
    KvPart* arm = s.add("arm", KvPartType::normal, body);
    KvPart* mask = s.add("mask", KvPartType::mask);
    KvAnimeState& state = s.play();
    // The count includes the root: root 0, body 1, arm 2, mask 3. The size is asserted first
    // because the lookups below build on it.
    ASSERT_EQ(state.partCount, 4);
    EXPECT_EQ(state.getRootPart()->part(), s.root());
    EXPECT_EQ(state.getRootPart()->parent, nullptr);
    EXPECT_EQ(state.partState(arm)->parent, state.partState(body));
    EXPECT_EQ(state.partState(arm)->index, 2);
    // Rates come down the chain from the nearest part that uses its own: here the root's.
    EXPECT_EQ(state.partState(arm)->inheritRates, &s.root()->inheritRates);
    // Which part supplies the rates is settled when the states are built, hence the rebuild. Body
    // now stands nearer to arm than root does and takes over as the source.
    body->inheritType = KvInheritType::self;
    state.rebuild();
    EXPECT_EQ(state.partState(arm)->inheritRates, &body->inheritRates);
    ASSERT_EQ(state.maskList.size(), 1u);
    EXPECT_EQ(state.maskList[0]->part(), mask);
    EXPECT_EQ(state.partState(nullptr), nullptr);

    // Another state of the same animation keeps its own part states.
    KvAnimeState other;
    other.initialize(s.walk);
    EXPECT_NE(other.partState(arm), state.partState(arm));
    EXPECT_EQ(other.partState(arm)->animeState, &other);

    // A control part becomes the root's parent.
    KvPartState control;
    state.SetAnimeCtrlPart(&control);
    EXPECT_EQ(state.getRootPart()->parent, &control);
    // The control state is a local that is destroyed before the scene, so the link is taken back
    // while both still exist.
    state.SetAnimeCtrlPart(nullptr);
}

// Every call must cope with an empty state: no part states, no root, and an update with nothing to
// evaluate. The depth starts at 7 to prove that checkInstanceStack writes its result even when it
// has nothing to walk.
TEST(AnimeStateBuild, AnAnimationWithoutModelOrPartsBuildsNothing)
{
    KvAnimation loose;
    KvAnimeState state;
    state.initialize(&loose);
    EXPECT_EQ(state.partCount, 0);
    EXPECT_EQ(state.getRootPart(), nullptr);
    state.update();
    int depth = 7;
    EXPECT_FALSE(state.checkInstanceStack(&depth));
    EXPECT_EQ(depth, 0);
}

TEST(AnimeStateClocks, RestartAndStopZeroTheLocalClocks)
{
    // The random state is shared by the whole process and the project changes it, so it is saved
    // before the project is made and restored at the end.
    const uint32_t kept = globalRand;
    KvProject project(kvtest::makeTempDir("clocks"), "p"); // starts the seed sequence
    Scene s;
    KvPart* p = s.add("p", KvPartType::effect);
    s.show(p);
    KvAnimeState& state = s.play();
    for (bool restart : {true, false}) {
        KvPartState& ps = s.at(6, p);
        // Nonzero values are planted in the clocks on each round, so the zeros found afterwards
        // can only come from the trigger.
        ps.elapsedTime = 3;
        ps.playTime = 2;
        ps.lastKeyTime = 4;
        const uint32_t seed = ps.randomSeed;
        restart ? state.restartTriger() : state.stopTriger();
        EXPECT_EQ(ps.currentFrame, 0);
        EXPECT_EQ(ps.elapsedTime, 0);
        EXPECT_EQ(ps.playTime, 0);
        EXPECT_EQ(ps.lastKeyTime, 0);
        // This one check covers both rounds: a restart must draw a new seed, while a stop must
        // keep the old one.
        EXPECT_EQ(ps.randomSeed == seed, !restart);
    }
    globalRand = kept;
}

using statetest::ProjectScope;

TEST(AnimeStateInstances, AnInstancePartOwnsAChildStateOfTheAnimationItNames)
{
    ProjectScope scope("instance");
    KvAnimePack* pack = scope.addPack("hero");
    KvAnimePack* prop = scope.addPack("prop");
    prop->createAnimeNonUndo("Setup", true, true);
    KvAnimation* run = prop->createAnimeNonUndo("run", true, false);
    auto* runner = new KvPart;
    runner->setName("runner");
    prop->model()->addPart(nullptr, runner, KvNodeOffset::cbtm);
    // The child's camera, which its own update sets when the instance plays it.
    auto* camera = new KvPart;
    camera->setName("camera");
    camera->type = KvPartType::camera;
    prop->model()->addPart(nullptr, camera, KvNodeOffset::cbtm);
    {
        KvTAttrValue<bool> shown(false);
        KvTAttrValue<float> x(30), y(40);
        KvPartAnime* keys = run->createPartAnime(camera, -1);
        keys->addKeyframeNonUndo(K::HIDE, 0, &shown);
        keys->addKeyframeNonUndo(K::POSX, 0, &x);
        keys->addKeyframeNonUndo(K::POSY, 0, &y);
    }
    {
        // The scene lives in an inner block so that it and its states go before the project scope
        // that holds the packs.
        Scene s(pack);
        KvPart* inst = s.add("inst", KvPartType::instance);
        inst->refAnimePack = "prop";
        inst->refAnime = "run";
        s.show(inst);
        KvPart* self = s.add("self", KvPartType::instance);
        // The part names the animation it is itself played in. Giving it a child state would build
        // the same animation inside itself without end.
        self->setRefAnime_(s.walk);
        s.show(self);

        KvAnimeState& state = s.play();
        KvPartState& ps = *state.partState(inst);
        EXPECT_EQ(inst->getRefAnime_(), run);
        ASSERT_NE(ps.refAnimeState, nullptr);
        EXPECT_EQ(ps.refAnimeState->animation, run);
        // The child is tied to the instance part twice: its root part hangs below the part state,
        // and the child state itself points back to it.
        EXPECT_EQ(ps.refAnimeState->getRootPart()->parent, &ps);
        EXPECT_NE(ps.refAnimeState->partState(runner), nullptr);
        EXPECT_EQ(ps.refAnimeState->parentInstancePartState, &ps);
        EXPECT_TRUE(ps.refAnimeState->maskFuncFlag);
        // An instance of its own animation gets none.
        EXPECT_EQ(state.partState(self)->refAnimeState, nullptr);
        // Starting from -1 shows that the depth is written as 0 and not merely left alone.
        int depth = -1;
        EXPECT_FALSE(state.partState(self)->checkInstanceStack(&depth));
        EXPECT_EQ(depth, 0);
        EXPECT_FALSE(state.checkInstanceStack(&depth));
        state.update();
        EXPECT_TRUE(std::find(state.maskList.begin(), state.maskList.end(), &ps) !=
                    state.maskList.end());

        // The child's camera becomes the outer one while the instance part shows.
        state.update();
        ASSERT_TRUE(state.IsCameraEnable());
        // Element 12 is the x translation of the matrix, which matches the 30 keyed on the camera
        // in the child animation.
        EXPECT_FLOAT_EQ(state.cameraMatrix[12], 30.0f);
        KvKeyframe* shown = s.walk->anime(inst)->keyframe(K::HIDE, 0);
        // The key is changed in place, so the next update sees it without a rebuild. The cast
        // relies on HIDE keys holding a bool. True hides the instance part, and with it the
        // child's camera must stop applying.
        static_cast<KvTAttrValue<bool>*>(shown->value)->value = true;
        state.update();
        EXPECT_FALSE(state.IsCameraEnable());
    }
}

namespace {
// What a frame leaves in a part state, for comparing two evaluations.
std::vector<float> snapshot(const KvPartState& ps)
{
    // Everything is flattened to floats so that one vector comparison covers it all. A NaN in any
    // value would fail the comparison even between equal evaluations, since NaN differs from
    // itself.
    std::vector<float> v = {ps.position.x,   ps.position.y,   ps.position.z,  ps.rotation.x,
                            ps.rotation.y,   ps.rotation.z,   ps.scale.x,     ps.scale.y,
                            ps.alpha,        ps.localAlpha,   float(ps.hide), float(ps.flipH),
                            float(ps.flipV), float(ps.priority), ps.size.x,  ps.size.y,
                            ps.elapsedTime,  float(ps.lastKeyTime), float(ps.notDrawn),
                            ps.boneEnd.x,    ps.boneEnd.y,    ps.boundingRadius};
    v.insert(v.end(), ps.worldMatrix, ps.worldMatrix + 16);
    v.insert(v.end(), ps.drawMatrix, ps.drawMatrix + 16);
    for (const auto& vertex : ps.vertices)
        v.insert(v.end(), vertex, vertex + 3);
    for (const auto& vertex : ps.virtualVertices)
        v.insert(v.end(), vertex, vertex + 3);
    // Only the low 16 bits of the cell's address are kept, because a float holds such a number
    // exactly while a full pointer would be rounded. It tells cells apart within one run and has
    // no meaning across runs.
    v.push_back(float(reinterpret_cast<uintptr_t>(ps.cellValue.cell()) & 0xffff));
    return v;
}
} // namespace

TEST(AnimeStateFixture, EveryFrameOfEveryAnimationOfThePacksEvaluatesTheSameTwice)
{
    ProjectScope scope;
    // The setter returns the model it replaces, which is kept to be put back at the end.
    IKvCellModel* cells = KvSetCellModel(KvGetCellMapModel());
    KvOption* option = KvOption::getInstance();
    const bool autoLoad = option->cellMapAutoLoad;
    option->cellMapAutoLoad = false;
    KvInstallAnimePackLinks();
    KvInstallPartValueLinks();
    // The names c1 and c2 occur in both maps, so a cell is not told by its name alone. All cells
    // share the size 24 by 16, which is what body's size is checked against below.
    for (const auto& [map, names] : std::vector<std::pair<const char*, std::vector<const char*>>>{
             {"a.kvce", {"a1", "a2", "c1", "c2"}}, {"b.kvce", {"b1", "c1", "c2"}}}) {
        auto* cellMap = new KvCellMap;
        cellMap->filePath = map;
        for (const char* name : names) {
            auto* cell = new KvCell;
            cell->setName(name);
            cell->size = KvPoint2(24, 16);
            cell->pivot = KvVector2(0.25f, -0.125f);
            cellMap->addCell(cell);
        }
        scope.project->addResource(cellMap);
    }
    // A small pack, and one with a part of every kind the evaluation treats apart and
    // keys of nearly every attribute.
    int frames = 0;
    for (const char* file : {"animepack/hero.kvae", "playback/stage.kvae"}) {
        SCOPED_TRACE(file);
        auto* pack = KvAnimePack::createFromFile(kvtest::fixture(file), KvFileIoOption(false));
        ASSERT_TRUE(pack->loaded);
        scope.project->addResource(pack);
        for (const auto& [name, animation] : pack->animes()) {
            SCOPED_TRACE(name);
            KvAnimeState state;
            state.initialize(animation);
            ASSERT_EQ(state.partCount, pack->model()->partsCount());
            // Steps go by half frames so that values between keys are evaluated too: 24 frames
            // give 48 steps, from 0 to 23.5.
            for (int step = 0; step < animation->settings.frameCount * 2; ++step) {
                state.currentFrame = step / 2.0f;
                state.update();
                std::vector<std::vector<float>> first;
                for (int i = 0; i < state.partCount; ++i)
                    first.push_back(snapshot(*state.partStateAt(i)));
                // The second update runs at the same frame on the state the first one left.
                // Anything that adds up or reads its own previous result makes the two snapshots
                // differ.
                state.update();
                for (int i = 0; i < state.partCount; ++i)
                    ASSERT_EQ(snapshot(*state.partStateAt(i)), first[size_t(i)])
                        << "frame " << state.currentFrame << " part " << i;
                ++frames;
            }
            if (name == "dance") {
                // The last frame: the camera is set and the parts sort by Z.
                EXPECT_TRUE(state.IsCameraEnable());
                const KvPartState& body = *state.partState(pack->model()->findPart("body"));
                EXPECT_FALSE(body.hide);
                EXPECT_FALSE(body.notDrawn);
                EXPECT_EQ(body.size, KvVector2(24, 16));
                // Body and its children stand at Z 4, in front of the rest; body is first of them.
                EXPECT_EQ(state.drawList.front(), &body);
            }
        }
    }
    // Each animation adds twice its frame count: 2 * 32 + 2 * 37 = 138. The total catches an
    // animation that was lost on loading, which the loops would pass over silently.
    EXPECT_EQ(frames, 2 * (1 + 11 + 20) + 2 * (1 + 24 + 12));
    option->cellMapAutoLoad = autoLoad;
    KvSetCellModel(cells);
}
