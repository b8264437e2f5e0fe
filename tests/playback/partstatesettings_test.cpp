// What the project's settings, the target player and the editor's view settings change in a
// frame's evaluation.
#include "model/attr/value/coloranime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include "statetestsupport.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>

using statetest::Scene;
using statetest::SlotScope;
using K = KvAttributeKind;

namespace {
// A project current for the test's life.
class CurrentProject {
public:
    // Members initialise in declaration order, so the project is built first and the pointer to
    // the one it displaces is read before the body makes this one current.
    CurrentProject()
        : project(kvtest::makeTempDir("settings"), "p"), m_previous(getCurrentKvProject())
    {
        setCurrentKvProject(&project);
    }
    // The body runs before the members are destroyed, so the global pointer has already left this
    // project when it goes.
    ~CurrentProject() { setCurrentKvProject(m_previous); }
    // A copy's destructor would put the previous project back while the first object still counts
    // on its own being current.
    CurrentProject(const CurrentProject&) = delete;
    CurrentProject& operator=(const CurrentProject&) = delete;

    KvProject project;

private:
    KvProject* m_previous;
};

// Counts the calls in place of making sound, so a test can tell a sound that was held back from
// one that was sent.
struct CountingSink : IKvSoundSink {
    void playSoundFileAndTime(int, const std::string&, const void*, int, double) override
    {
        ++plays;
    }
    int plays = 0;
};
} // namespace

TEST(PartStateSettings, PartsOfFeaturesThePlayerLacksAreHiddenAndItsSoundsSilent)
{
    // Declared before the scene, so it is destroyed after it and the scene never outlives the
    // project it was evaluated under.
    CurrentProject current;
    current.project.settings().availableFeatures = {"shape"};
    Scene s;
    KvPart* text = s.add("text", KvPartType::text);
    KvPart* nines = s.add("nines", KvPartType::nines);
    KvPart* shape = s.add("shape", KvPartType::shape);
    KvPart* voice = s.add("voice", KvPartType::kvaudio);
    // All four parts get the same treatment, so a difference in their hide flags can come just
    // from their type and the feature list.
    for (KvPart* p : {text, nines, shape, voice})
        s.show(p);
    s.key(s.walk, voice, K::ADIO, 0, KvAudioAttr());
    CountingSink sink;
    // Comes after the sink, so the scope ends first and the slot does not keep a pointer to a dead
    // sink.
    SlotScope<IKvSoundSink> scope(KvSetSoundSink, &sink);
    s.play();
    // at() evaluates the frame and gives one part's state; the lines after it read the other parts
    // from that same evaluation.
    EXPECT_TRUE(s.at(0, text).hide);
    EXPECT_TRUE(s.state->partState(nines)->hide);
    EXPECT_FALSE(s.state->partState(shape)->hide);
    EXPECT_FLOAT_EQ(s.state->partState(shape)->size.x, 64.0f);
    EXPECT_FALSE(s.state->partState(shape)->notDrawn) << "a shape needs no cell";
    EXPECT_EQ(sink.plays, 0);

    // There is no second play(): the changed list counts from the next evaluation. The audio key
    // sits on frame 0, yet it sounds at frame 1 once its feature is there, taking the count from 0
    // to 1.
    current.project.settings().availableFeatures.insert("sound");
    s.at(1, voice);
    EXPECT_EQ(sink.plays, 1);
}

TEST(PartStateSettings, TheOlderRootRuleKeepsOwnRatesBelowTheRootAndHidesWithEitherHide)
{
    struct Case {
        bool rootAsVer4;
        bool childHidden; // the child's own hide counts too
    };
    // With the older rule the root's child uses its own rates, else the root's.
    const Case cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootAsVer4);
        // A new project for each case, so the setting of one case cannot reach the next.
        CurrentProject current;
        current.project.settings().rootPartFunctionAsVer4 = c.rootAsVer4;
        Scene s;
        KvPart* body = s.add("body");
        s.show(body);
        KvPart* arm = s.add("arm", KvPartType::normal, body);
        arm->inheritType = KvInheritType::self;
        // A rate of 1 on HIDE lets the parent's value decide. The arm's own key says hidden and
        // the body is shown, so the arm shows under the newer rule, while the older one hides it
        // because either hide is enough.
        arm->inheritRates[size_t(K::HIDE)] = 1;
        s.key(s.walk, arm, K::HIDE, 0, true);
        s.play();
        // Compares addresses, not contents: the state points at the rates in use, and two sets
        // with equal values would otherwise pass for each other.
        EXPECT_EQ(s.at(0, body).inheritRates,
                  c.rootAsVer4 ? &body->inheritRates : &s.root()->inheritRates);
        EXPECT_EQ(s.state->partState(arm)->hide, c.childHidden);
    }
}

TEST(PartStateSettings, PrioritiesTheLayoutViewFiltersOutAreHidden)
{
    KvOption* option = KvOption::getInstance();
    // A copy, not a reference, since the option object is shared and its list is replaced below.
    // It must be put back at the end or later tests would evaluate with this filter.
    const auto kept = option->layoutViewSettings.drawPrio;
    KvDrawPrioSettings range;
    range.enabled = true;
    range.begin = 5;
    range.range = 2;
    option->layoutViewSettings.drawPrio = {range};
    {
        Scene s;
        KvPart* low = s.add("low");
        KvPart* high = s.add("high");
        for (KvPart* p : {low, high})
            s.show(p);
        // Priority 6 lies inside the range that begins at 5 with length 2. The other part has no
        // priority key and falls outside it.
        s.key(s.walk, high, K::PRIO, 0, 6);
        s.play();
        EXPECT_TRUE(s.at(0, low).hide);
        EXPECT_FALSE(s.state->partState(high)->hide);
    }
    option->layoutViewSettings.drawPrio = kept;
}

TEST(PartStateKeys, SignalsHoldOnlyOnTheirFrameAndAMissingTextureIsLoggedEachFrame)
{
    Scene s;
    KvPart* p = s.add("p");
    s.show(p);
    KvSignalAttr signal;
    signal.commands.resize(1);
    signal.commands[0].commandId = "jump";
    s.key(s.walk, p, K::SIGN, 4, signal);
    KvTexChangeAttr texture;
    texture.TextureName = "missing.png";
    s.key(s.walk, p, K::TCHG, 0, texture);
    KvPartsColorAnime colour;
    colour.blendType = KvBlendType::mix;
    colour.color.rgba.a = 10;
    colour.color.rate = 0.5f;
    s.key(s.walk, p, K::PCOL, 0, colour);
    s.play();
    // Created after play(), so the count further down covers just the evaluations of frames 4 and
    // 5, one line each.
    kvtest::LogLines log;
    EXPECT_EQ(s.at(4, p).signalValue.commands.size(), 1u);
    EXPECT_TRUE(s.at(5, p).signalValue.commands.empty());
    // Read after frame 5, although the texture and colour keys are on frame 0: unlike the signal,
    // these values hold on later frames.
    const KvPartState& ps = *s.state->partState(p);
    EXPECT_EQ(ps.texChangeValue.TextureName, "missing.png");
    EXPECT_EQ(ps.texChangeValue.image, nullptr);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "0:texchange texture not preload"),
              2);
    // A whole-part mix shows at full opacity with its own rate.
    EXPECT_EQ(ps.partsColorValue.color.rgba.a, 255);
    EXPECT_FLOAT_EQ(ps.partsColorValue.color.rate, 0.5f);
    EXPECT_FALSE(ps.perVertexColor);
}

TEST(PartStateKeys, KeysBeingDeletedAreLoggedAndLeaveTheResetValuesUntilARebuild)
{
    Scene s;
    KvPart* p = s.add("p");
    s.show(p);
    s.key(s.walk, p, K::POSX, 0, 9.0f);
    s.play();
    EXPECT_FLOAT_EQ(s.at(0, p).keyPosition.x, 9.0f);
    // The caller now owns the removed keys, and they must stay alive for a while: the state was
    // built with them and still refers to them until rebuild().
    std::unique_ptr<KvPartAnime> removed(s.walk->removePartAnime(p, false));
    ASSERT_TRUE(removed && removed->isDeleting());
    kvtest::LogLines log;
    const KvPartState& ps = s.at(0, p);
    // The key of 9 is no longer applied, so the part is back at 0 even though the key data still
    // exists.
    EXPECT_FLOAT_EQ(ps.position.x, 0.0f);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "3:part p's anime is deleting but key exists in anime. may need rebuild "
                         "AnimeState."),
              1);
    s.state->rebuild();
    EXPECT_EQ(s.state->partState(p)->partAnime, nullptr);
    // Locals are destroyed in reverse order, so the removed keys would go before the scene.
    // Dropping the state here ends it while they are still alive.
    s.state.reset();
}
