/*
 * Keys small scenes by hand, plays them and compares the computed part states with numbers worked
 * out beforehand. The keys go in first, play() then gives the animation state, and at(frame, part)
 * moves that state to a frame and returns the part's state by reference. One at() call updates the
 * other parts too, so several tests read a second part through partState() without asking for the
 * frame again. The random generator, current project, playback host and sound sink are shared by
 * the whole process, so tests that replace one do so for a limited scope or put the former value
 * back.
 */
#include "foundation/math/openglmatrix.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/instanceattr.h"
#include "model/attr/value/vertexanime.h"
#include "model/cell/cell.h"
#include "model/project/project.h"

#include "statetestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using statetest::ClockHost;
using statetest::Scene;
using statetest::SlotScope;
using K = KvAttributeKind;

// A part is hidden unless a HIDE key in effect says otherwise. The three parts cover no list at
// all, a list whose first key comes late, and a list found only in the setup animation.
TEST(PartStateHide, NoHideListHidesForGoodAndALateHideListHidesTheFramesBeforeIt)
{
    Scene s;
    KvPart* plain = s.add("plain");
    s.key(s.walk, plain, K::POSX, 0, 5.0f);
    KvPart* late = s.add("late");
    s.key(s.walk, late, K::HIDE, 10, false);
    // A HIDE list in the setup animation alone: its values decide.
    KvPart* resting = s.add("resting");
    s.key(s.setup, resting, K::HIDE, 0, false);
    // Gives the part a list in the played animation as well, which shows that the fallback to the
    // setup animation goes attribute by attribute: having POSX here does not cut off the HIDE key
    // there.
    s.key(s.walk, resting, K::POSX, 0, 1.0f);
    s.play();
    // Frames 0 to 14 lie on both sides of the late key at 10, so the first ten expect hidden and
    // the last five expect shown.
    for (int f = 0; f < 15; ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(s.at(float(f), plain).hide);
        EXPECT_EQ(s.at(float(f), late).hide, f < 10);
        EXPECT_FALSE(s.at(float(f), resting).hide);
    }
}

TEST(PartStateKeys, AFractionalFrameReadsTheKeysOfItsWholeFrame)
{
    Scene s;
    KvPart* p = s.add("p");
    s.show(p);
    // Linear interpolation makes the test sharp: reading the keys at 3.9 itself would give 39,
    // while the whole frame 3 gives 30.
    s.key(s.walk, p, K::POSX, 3, 30.0f)->ipType = KvInterpolationType::linear;
    s.key(s.walk, p, K::POSX, 4, 40.0f);
    s.play();
    EXPECT_FLOAT_EQ(s.at(3.9f, p).keyPosition.x, 30.0f);
    // Only the key lookup drops the fraction; the state still reports the frame it was asked for.
    EXPECT_FLOAT_EQ(s.at(3.9f, p).currentFrame, 3.9f);
    EXPECT_FLOAT_EQ(s.at(4.0f, p).keyPosition.x, 40.0f);
}

// Each child has the same keys and differs only in its inherit rates, so a difference in the
// results comes from the rates. Alpha is a product, flips combine as an exclusive or, and with a
// hide rate of 1 the parent's value replaces the child's own.
TEST(PartStateInheritance, AlphaMultipliesFlipsCancelAndHideFollowsTheParent)
{
    Scene s;
    KvPart* parent = s.add("parent");
    s.show(parent);
    s.key(s.walk, parent, K::ALPH, 0, 0.5f);
    s.key(s.walk, parent, K::FLPH, 0, true);

    // One row holds the two rates under test and the flip and hide results they must lead to.
    struct Child {
        const char* name;
        float flipRate;
        float hideRate;
        bool flipH;
        bool hide;
    };
    // Default rates pass alpha on but not the flips or hide.
    const std::vector<Child> cases = {
        {"inheritsFlip", 1, 0, false, true},
        {"ownFlip", 0, 0, true, true},
        {"followsParentHide", 0, 1, true, false},
    };
    std::vector<KvPart*> children;
    for (const Child& c : cases) {
        KvPart* child = s.add(c.name, KvPartType::normal, parent);
        child->inheritType = KvInheritType::self;
        child->inheritRates[size_t(K::FLPH)] = c.flipRate;
        child->inheritRates[size_t(K::HIDE)] = c.hideRate;
        // The child hides itself while the parent is shown. Only a child that takes the parent's
        // value can therefore come out visible, which is the third row.
        s.key(s.walk, child, K::HIDE, 0, true);
        s.key(s.walk, child, K::ALPH, 0, 0.8f);
        s.key(s.walk, child, K::LALP, 0, 0.3f);
        s.key(s.walk, child, K::FLPH, 0, true);
        children.push_back(child);
    }
    s.play();
    // This single update covers the children as well; the loop below only reads their states.
    s.at(0, parent);
    EXPECT_TRUE(s.state->partState(parent)->flipH);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const KvPartState& ps = *s.state->partState(children[i]);
        // The parent's 0.5 times the child's 0.8. The local alpha in the next check stays at its
        // keyed 0.3 and is multiplied by neither.
        EXPECT_FLOAT_EQ(ps.alpha, 0.4f);
        EXPECT_FLOAT_EQ(ps.localAlpha, 0.3f);
        EXPECT_TRUE(ps.hasLocalAlpha);
        EXPECT_EQ(ps.flipH, cases[i].flipH);
        EXPECT_EQ(ps.hide, cases[i].hide);
    }
}

// The anchor is a fraction of the parent's size, measured from the parent's origin: 0.5 of the
// width 100 gives an offset of 50, and 0 of the height 50 gives none. The offset is then added to
// the parent's position 7 and the child's own 3, so x ends at 60.
TEST(PartStateMatrix, TheAnchorPlacesAPartWithinItsParentsSize)
{
    Scene s;
    KvPart* parent = s.add("parent");
    s.show(parent);
    s.key(s.walk, parent, K::SIZX, 0, 100.0f);
    s.key(s.walk, parent, K::SIZY, 0, 50.0f);
    s.key(s.walk, parent, K::POSX, 0, 7.0f);
    KvPart* child = s.add("child", KvPartType::normal, parent);
    s.show(child);
    s.key(s.walk, child, K::ANCX, 0, 0.5f);
    s.key(s.walk, child, K::ANCY, 0, 0.0f);
    s.key(s.walk, child, K::POSX, 0, 3.0f);
    s.play();
    const KvPartState& ps = s.at(0, child);
    EXPECT_FLOAT_EQ(ps.anchorOffset.x, 50.0f);
    EXPECT_FLOAT_EQ(ps.anchorOffset.y, 0.0f);
    // The keyed position stays as it was keyed; the offset is held in its own field and joins it
    // only in the matrix.
    EXPECT_FLOAT_EQ(ps.keyPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(ps.layoutPos().x, 7.0f + 50.0f + 3.0f);
    EXPECT_FLOAT_EQ(ps.layoutPos().y, 0.0f);
}

// The local scale goes into the draw matrix alone, while children start from the world matrix.
// Turning the parent by 90 degrees puts the whole scale into one element, where the two matrices
// are easy to tell apart.
TEST(PartStateMatrix, LocalScaleDrawsThePartLargerButNotItsChildren)
{
    Scene s;
    KvPart* parent = s.add("parent");
    s.show(parent);
    s.key(s.walk, parent, K::LSCX, 0, 2.0f);
    s.key(s.walk, parent, K::LSCY, 0, 2.0f);
    s.key(s.walk, parent, K::ROTZ, 0, 90.0f);
    KvPart* child = s.add("child", KvPartType::normal, parent);
    s.show(child);
    s.key(s.walk, child, K::POSX, 0, 10.0f);
    s.play();
    const KvPartState& p = s.at(0, parent);
    EXPECT_NEAR(p.drawMatrix[1], 2.0f, 1e-6);  // rotated 90 degrees, twice as large
    EXPECT_NEAR(p.worldMatrix[1], 1.0f, 1e-6); // what the children inherit
    const KvPartState& c = *s.state->partState(child);
    // The child's 10 along x is turned to point up and lands at (0, 10). Had the local scale been
    // inherited, it would be at (0, 20).
    EXPECT_NEAR(c.layoutPos().x, 0.0f, 1e-5);
    EXPECT_NEAR(c.layoutPos().y, 10.0f, 1e-5);
    EXPECT_NEAR(c.layoutRotationZ(), 3.14159265f / 2, 1e-5);
    EXPECT_EQ(KvPartState().layoutRotationZ(), 0.0f) << "no matrix yet";
}

// The quad is laid out around the pivot, so its edges are -20 and 20 less the pivot's distance of
// 0.25 x 40 = 10, giving -30 and 10. A horizontal flip changes the sign of that distance and gives
// -10 and 30. The vertical pivot is 0, so top and bottom stay at 10 and -10.
TEST(PartStateQuad, FlippingMirrorsThePivotOfTheCell)
{
    Scene s;
    KvCell cell;
    cell.size = KvPoint2(40, 20);
    cell.pivot = KvVector2(0.25f, 0);
    struct Case {
        bool flip;
        float left;
        float right;
    };
    // Width 40: the pivot 0.25 right of the centre sits 30 from the left edge.
    for (const Case c : {Case{false, -30, 10}, Case{true, -10, 30}}) {
        SCOPED_TRACE(c.flip);
        KvPart* p = s.add(c.flip ? "flipped" : "plain");
        s.show(p);
        s.key(s.walk, p, K::CELL, 0, KvCellAnime(&cell));
        s.key(s.walk, p, K::FLPH, 0, c.flip);
        s.play();
        const KvPartState& ps = s.at(0, p);
        EXPECT_FLOAT_EQ(ps.size.x, 40.0f);
        EXPECT_FLOAT_EQ(ps.vertices[0][0], c.left);
        EXPECT_FLOAT_EQ(ps.vertices[1][0], c.right);
        EXPECT_FLOAT_EQ(ps.vertices[0][1], 10.0f);
        EXPECT_FLOAT_EQ(ps.vertices[2][1], -10.0f);
        // Each pass adds a new part to the same scene, so the old state is dropped and the next
        // play() starts from the longer list of parts.
        s.state.reset();
    }
}

// Two ways to move the corners of a 20 x 20 quad. A skew of 45 degrees shifts the top edge right
// by tan 45 x 10 = 10 and the bottom edge left by as much. Keyed offsets are cut towards zero
// before they are added.
TEST(PartStateQuad, SkewShearsTheCornersAndKeyedOffsetsDropTheirFractions)
{
    Scene s;
    KvVertexAnime skew;
    skew.useSkew = true;
    skew.skew = KvVector2(45, 0);
    KvVertexAnime offsets;
    offsets.offsets[0] = KvVector2(0.6f, 0.6f);
    offsets.offsets[3] = KvVector2(2.5f, -1.5f);
    KvPart* sheared = s.add("sheared");
    KvPart* moved = s.add("moved");
    for (KvPart* p : {sheared, moved}) {
        s.show(p);
        s.key(s.walk, p, K::SIZX, 0, 20.0f);
        s.key(s.walk, p, K::SIZY, 0, 20.0f);
    }
    s.key(s.walk, sheared, K::VERT, 0, skew);
    s.key(s.walk, moved, K::VERT, 0, offsets);
    s.play();
    const KvPartState& a = s.at(0, sheared);
    // Left-top, right-top, left-bottom, right-bottom of the quad from -10 to 10.
    const float expected[4][2] = {{0, 10}, {20, 10}, {-20, -10}, {0, -10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.vertices[i][0], expected[i][0], 1e-5) << i;
        EXPECT_FLOAT_EQ(a.vertices[i][1], expected[i][1]) << i;
    }
    // The fifth vertex is the middle of the quad; the opposite shifts of top and bottom cancel
    // there.
    EXPECT_NEAR(a.vertices[4][0], 0.0f, 1e-5);
    EXPECT_NEAR(a.vertices[4][1], 0.0f, 1e-5);

    const KvPartState& b = *s.state->partState(moved);
    // 0.6 is cut to 0, so this corner does not move. In the last corner 2.5 becomes 2 and -1.5
    // becomes -1, giving 12 and -11; rounding down instead would give -12.
    EXPECT_FLOAT_EQ(b.vertices[0][0], -10.0f);
    EXPECT_FLOAT_EQ(b.vertices[0][1], 10.0f);
    EXPECT_FLOAT_EQ(b.vertices[3][0], 12.0f);
    EXPECT_FLOAT_EQ(b.vertices[3][1], -11.0f);
}

TEST(PartStateQuad, AShearDropsItsFractionsLikeKeyedOffsetsUnlessVertexAnimationKeepsThem)
{
    // tan 30 degrees x 10 is 5.77: the shear of a 20 x 20 quad moves its top corners by that.
    const float shear = static_cast<float>(std::tan(30.0 * (M_PI / 180.0)) * 10.0);
    // With the setting off the shift of 5.77 is cut to 5, and with it on the full value is used.
    struct Case {
        bool keepFraction;
        float offset;
    };
    for (const Case& c : {Case{false, 5.0f}, Case{true, shear}}) {
        SCOPED_TRACE(c.keepFraction ? "fractions kept" : "fractions dropped");
        // The project comes before the scene, so its setting is in place when the quad is computed
        // and the scene is destroyed first.
        statetest::ProjectScope scope;
        scope.project->settings().vertexAnimeFloat = c.keepFraction;
        Scene s;
        KvVertexAnime skew;
        skew.useSkew = true;
        skew.skew = KvVector2(30, 0);
        KvPart* p = s.add("sheared");
        s.show(p);
        s.key(s.walk, p, K::SIZX, 0, 20.0f);
        s.key(s.walk, p, K::SIZY, 0, 20.0f);
        s.key(s.walk, p, K::VERT, 0, skew);
        s.play();
        const KvPartState& ps = s.at(0, p);
        // The top corners move by the shift and the bottom ones by its negative. Cutting works
        // towards zero on both sides: with fractions dropped the left corners are -10 + 5 = -5 and
        // -10 - 5 = -15.
        const float expected[4][2] = {{-10 + c.offset, 10},
                                      {10 + c.offset, 10},
                                      {-10 - c.offset, -10},
                                      {10 - c.offset, -10}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(ps.vertices[i][0], expected[i][0]) << i;
            EXPECT_FLOAT_EQ(ps.vertices[i][1], expected[i][1]) << i;
        }
    }
}

// Each new part state draws one number from the shared generator, and constructing a project sets
// that generator to a fixed start. The seeds are therefore repeatable, as long as nothing else
// draws in between.
TEST(PartStateSeeds, NewStatesAfterAProjectIsInitialisedDrawTheGeneratorsSequence)
{
    const uint32_t kept = globalRand;
    // Any start other than the project's own will do here: it shows that the sequence comes from
    // the project's construction and not from what earlier tests left behind.
    globalRand = 99;
    // The generator as the rule gives it, from the seed a new project sets.
    struct Sequence {
        uint32_t x = 5234;
        uint32_t operator()()
        {
            // A 32-bit xorshift step. The type must be unsigned and exactly 32 bits wide, since
            // the bits shifted out at the top have to be lost.
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 15;
            return x;
        }
    } next;
    {
        KvProject project(kvtest::makeTempDir("seeds"), "p");
        KvPartState first;
        KvPartState second;
        EXPECT_EQ(first.randomSeed, next());
        EXPECT_EQ(second.randomSeed, next());
    }
    {
        // The same sequence again, and the restart of an effect part draws on from it.
        Scene s;
        KvPart* effect = s.add("effect", KvPartType::effect);
        // Constructed after the scene and its part but before play(), so numbers drawn while
        // setting up the scene do not count and the states built by play() begin the sequence.
        KvProject project(kvtest::makeTempDir("seeds"), "p");
        next = Sequence();
        KvAnimeState& state = s.play();
        uint32_t expected = 0;
        for (int i = 0; i < state.partCount; ++i)
            expected = next();
        // One draw for each part in order, so the last state holds the number at position
        // partCount.
        EXPECT_EQ(state.partStateAt(state.partCount - 1)->randomSeed, expected);
        // The restart gives the effect part the very next number, so no other part may draw ahead
        // of it here.
        state.restartTriger();
        EXPECT_EQ(state.partState(effect)->randomSeed, next());
    }
    globalRand = kept;
}

// The local clock of an instance counts from the key in effect: with the key at 20, frame 25 reads
// 5. Later frames add the difference from the last frame, fractions included, so 28.5 reads 8.5.
TEST(PartStateClock, AnInstanceKeyRestartsTheLocalClockAndTheDeltasAdvanceIt)
{
    Scene s;
    KvPart* p = s.add("instance", KvPartType::instance);
    s.show(p);
    KvInstanceAttr value;
    value.loopNum = 3;
    s.key(s.walk, p, K::IPRM, 20, value);
    KvAnimeState& state = s.play();
    ClockHost host;
    host.played = &state;
    // Declared after the host, so it goes out of scope before the host that it put into the slot.
    SlotScope<IKvPlaybackHost> scope(KvSetPlaybackHost, &host);

    EXPECT_FLOAT_EQ(s.at(25, p).elapsedTime, 5.0f);
    // Asking for frame 25 a second time adds a difference of zero and leaves the clock alone.
    EXPECT_EQ(s.at(25, p).lastKeyTime, 20);
    EXPECT_EQ(s.state->partState(p)->instanceValue.curKeyframe, 20);
    EXPECT_EQ(s.state->partState(p)->instanceValue.loopNum, 3);
    EXPECT_FLOAT_EQ(s.at(26, p).elapsedTime, 6.0f);
    EXPECT_FLOAT_EQ(s.at(28.5f, p).elapsedTime, 8.5f);
    // Before the key the clock counts from frame 0 and the value is the default.
    const KvPartState& before = s.at(10, p);
    EXPECT_EQ(before.lastKeyTime, 0);
    EXPECT_FLOAT_EQ(before.elapsedTime, 10.0f);
    EXPECT_EQ(before.instanceValue.loopNum, 1);
}

// A step from 38 back to 2 is either a jump of -36 or, in a running loop of 40 frames, 4 frames
// forward. In preview the preview's own playing flag decides, otherwise the main one does; the
// third row has the main clock playing and still must not wrap.
TEST(PartStateClock, ABackwardStepWrapsOnlyWhileTheClockThatDrawsIsPlaying)
{
    Scene s;
    KvAnimeState& state = s.play();
    ClockHost host;
    SlotScope<IKvPlaybackHost> scope(KvSetPlaybackHost, &host);
    struct Case {
        bool playing;
        bool preview;
        bool previewPlaying;
        float delta;
    };
    // 40 frames: from 38 to 2 is 4 frames on when the step wraps.
    for (const Case c : {Case{false, false, false, -36}, Case{true, false, false, 4},
                         Case{true, true, false, -36}, Case{false, true, true, 4}}) {
        host.playing = c.playing;
        host.preview = c.preview;
        host.previewIsPlaying = c.previewPlaying;
        EXPECT_FLOAT_EQ(GetFrameDiff(&state, 38, 2), c.delta)
            << c.playing << c.preview << c.previewPlaying;
        // A forward step is a plain difference whatever the flags say.
        EXPECT_FLOAT_EQ(GetFrameDiff(&state, 2, 5), 3);
    }
    // Both playing flags are now on, the preview's from the last row, so only the null animation
    // can keep the step from wrapping: there is no length to wrap by.
    host.playing = true;
    EXPECT_FLOAT_EQ(GetFrameDiff(nullptr, 38, 2), -36) << "no animation to wrap around";
}

namespace {
// Stands in for the sound output: it plays nothing, keeps each request in order, and builds a path
// that shows which list id and name it was asked for.
struct RecordingSink : IKvSoundSink {
    std::string getSoundFileNamePath(int id, const std::string& name) override
    {
        return "sound/" + std::to_string(id) + "/" + name;
    }
    void playSoundFileAndTime(int keyTime, const std::string& path, const void* owner,
                              int loopCount, double offsetMs) override
    {
        plays.push_back({keyTime, path, owner, loopCount, offsetMs});
    }
    struct Play {
        int keyTime;
        std::string path;
        // Compared by address only and never followed.
        const void* owner;
        int loops;
        double offsetMs;
    };
    std::vector<Play> plays;
};
} // namespace

// While a sound key is in effect, every update sends a play request with the time since the key,
// so the sink can tell where in the sound the frame lies. At 30 frames a second, frame 8 is three
// frames after the key at 5, which makes 100 ms.
TEST(PartStateSound, ASoundKeyPlaysThroughTheSinkEveryFrameItIsInEffect)
{
    Scene s;
    s.walk->settings.fps = 30;
    KvPart* p = s.add("voice", KvPartType::kvaudio);
    s.show(p);
    KvAudioAttr sound;
    sound.SoundListID = 2;
    sound.SoundName = "step";
    sound.LoopNum = 3;
    s.key(s.walk, p, K::ADIO, 5, sound);
    RecordingSink sink;
    SlotScope<IKvSoundSink> scope(KvSetSoundSink, &sink);
    s.play();
    EXPECT_EQ(s.at(4, p).audioValue.SoundName, "");
    EXPECT_TRUE(sink.plays.empty());
    // The reference stays good over the next update, because that works on the same state object;
    // its address is also what the sink gets as the owner.
    const KvPartState& ps = s.at(8, p);
    s.at(9, p);
    ASSERT_EQ(sink.plays.size(), 2u);
    EXPECT_EQ(sink.plays[0].keyTime, 5);
    EXPECT_EQ(sink.plays[0].path, "sound/2/step");
    EXPECT_EQ(sink.plays[0].owner, &ps);
    EXPECT_EQ(sink.plays[0].loops, 3);
    EXPECT_DOUBLE_EQ(sink.plays[0].offsetMs, 100.0);
    EXPECT_DOUBLE_EQ(sink.plays[1].offsetMs, 4 * 1000.0 / 30);
}

// The camera is switched on by the update that reaches a camera part, not by building the state,
// hence the check on both sides of at().
TEST(PartStateCamera, ACameraPartSetsTheStatesCamera)
{
    Scene s;
    KvPart* camera = s.add("camera", KvPartType::camera);
    s.show(camera);
    s.key(s.walk, camera, K::POSX, 0, 12.0f);
    KvAnimeState& state = s.play();
    EXPECT_FALSE(state.IsCameraEnable());
    s.at(0, camera);
    EXPECT_TRUE(state.IsCameraEnable());
    float m[16];
    state.GetCameraMatrix(m);
    // Element 12 holds the x translation. It is the part's own position, not the inverse that a
    // view matrix would hold.
    EXPECT_FLOAT_EQ(m[12], 12.0f);
    state.ResetCameraMatrix();
    state.GetCameraMatrix(m);
    EXPECT_FLOAT_EQ(m[12], 0.0f);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
}

// An attribute is looked up in the played animation first, then in the setup animation, and gives
// null when neither has it. POSX is keyed in both, so its check also proves the order.
TEST(PartStateKeys, TheCurrentAnimationsListsComeFirstAndAMeshFallsBackOnTheSetupKeys)
{
    Scene s;
    KvCell resting;
    resting.ismesh = true;
    KvPart* p = s.add("p");
    s.key(s.setup, p, K::POSX, 0, 1.0f);
    s.key(s.setup, p, K::ROTZ, 0, 2.0f);
    s.key(s.walk, p, K::POSX, 0, 3.0f);
    KvPart* mesh = s.add("mesh", KvPartType::mesh);
    s.key(s.setup, mesh, K::CELL, 0, KvCellAnime(&resting));
    KvAnimeState& state = s.play();
    const KvPartState& ps = *state.partState(p);
    EXPECT_EQ(ps.keyframesEx(K::POSX), s.walk->anime(p)->keyframes(K::POSX));
    EXPECT_EQ(ps.keyframesEx(K::ROTZ), s.setup->anime(p)->keyframes(K::ROTZ));
    EXPECT_EQ(ps.keyframesEx(K::SCLX), nullptr);
    EXPECT_TRUE(ps.hasKeyframeEx(K::ROTZ));
    EXPECT_FALSE(ps.hasKeyframeEx(K::SCLX));
    // The mesh has no keys in the played animation, so the setup animation's part stands in for
    // it. No frame has been asked for with at() yet: the cell is already there once play()
    // returns.
    const KvPartState& m = *state.partState(mesh);
    EXPECT_EQ(m.partAnime, s.setup->anime(mesh));
    EXPECT_EQ(m.cellValue.cell(), &resting);
    EXPECT_TRUE(m.IsMeshInitOK());
}

// The scales are -2 and 3 with a keyed radius of 5. The choice of the smaller or larger scale
// keeps the sign, so the smaller one gives -10 rather than 10; the plain circle ignores the scale.
TEST(PartStateMatrix, CircleBoundsScaleTheRadiusByTheSmallerOrLargerWorldScale)
{
    Scene s;
    struct Case {
        KvBoundsType type;
        float radius;
    };
    for (const Case c : {Case{KvBoundsType::circle_smin, -2 * 5.0f},
                         Case{KvBoundsType::circle_smax, 3 * 5.0f},
                         Case{KvBoundsType::circle, 5.0f}}) {
        KvPart* p = s.add("p" + std::to_string(int(c.type)));
        p->boundsType = c.type;
        s.show(p);
        s.key(s.walk, p, K::SCLX, 0, -2.0f);
        s.key(s.walk, p, K::SCLY, 0, 3.0f);
        s.key(s.walk, p, K::BNDR, 0, 5.0f);
        s.play();
        const KvPartState& ps = s.at(0, p);
        EXPECT_FLOAT_EQ(ps.boundingRadius, c.radius) << int(c.type);
        EXPECT_FLOAT_EQ(ps.keyBoundingRadius, 5.0f);
        s.state.reset();
    }
}

// With this project setting the transform is carried as separate position, rotation and scale. The
// child's offset of 10 is scaled by 2 to 20, turned by 90 degrees to (0, 20) and added to the
// parent's (5, 0), which gives (5, 20).
TEST(PartStateMatrix, WithoutMatricesAChildTurnsAndScalesWithItsParent)
{
    KvProject* previous = getCurrentKvProject();
    KvProject project(kvtest::makeTempDir("flat"), "p");
    project.settings().dontUseMatrixForTransform = true;
    setCurrentKvProject(&project);
    {
        Scene s;
        KvPart* parent = s.add("parent");
        s.show(parent);
        s.key(s.walk, parent, K::POSX, 0, 5.0f);
        s.key(s.walk, parent, K::ROTZ, 0, 90.0f);
        s.key(s.walk, parent, K::SCLX, 0, 2.0f);
        s.key(s.walk, parent, K::SCLY, 0, 2.0f);
        KvPart* child = s.add("child", KvPartType::normal, parent);
        s.show(child);
        s.key(s.walk, child, K::POSX, 0, 10.0f);
        s.play();
        const KvPartState& c = s.at(0, child);
        EXPECT_NEAR(c.flatPosition.x, 5.0f, 1e-5);
        EXPECT_NEAR(c.flatPosition.y, 20.0f, 1e-5);
        EXPECT_FLOAT_EQ(c.flatRotation.z, 90.0f);
        EXPECT_FLOAT_EQ(c.flatScale.x, 2.0f);
        EXPECT_NEAR(c.layoutPos().y, 20.0f, 1e-5);
        // The child has no local scale key, so nothing sets the two matrices apart. They are
        // copied into vectors because comparing the arrays would compare addresses.
        EXPECT_EQ(std::vector<float>(c.drawMatrix, c.drawMatrix + 16),
                  std::vector<float>(c.worldMatrix, c.worldMatrix + 16));
    }
    // Must run before the local project is destroyed, or the current project would be a dangling
    // pointer. The inner block has already ended the scene by then.
    setCurrentKvProject(previous);
}

namespace {
// The world and draw matrices as the 4x4 products give them: translate, turn about x, y and z,
// scale (by the local scale as well for the draw matrix), after the parent's world matrix.
void productMatrices(const KvPartState& s, float* world, float* draw)
{
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    // The first pass gives the world matrix and the second the draw matrix; they differ only in
    // the local scale.
    for (int pass = 0; pass < 2; ++pass) {
        KvOpenGLMatrix m, step;
        if (s.parent)
            m.pushMatrix(s.parent->worldMatrix);
        else
            m.identityMatrix();
        step.setTranslationMatrix(s.position.x, s.position.y, s.position.z);
        m.multiply(step, m);
        // A turn of zero is left out instead of being multiplied in. A product with an identity
        // adds zeros, which can turn a -0 into +0 and so change the bits compared later.
        if (s.rotation.x != 0) {
            step.Matrix4RotationX(s.rotation.x * kDegToRad);
            m.multiply(step, m);
        }
        if (s.rotation.z != 0) {
            step.Matrix4RotationZ(s.rotation.z * kDegToRad);
            m.multiply(step, m);
        }
        const float lx = pass ? s.localScale.x : 1, ly = pass ? s.localScale.y : 1;
        step.setScaleMatrix(s.scale.x * lx, s.scale.y * ly, 1);
        m.multiply(step, m);
        m.popMatrix(pass ? draw : world);
    }
}

// Comparing bit patterns tells -0 from +0, which are equal as floats, and lets a NaN match the
// same NaN, which as floats it never would.
std::vector<uint32_t> bits(const float* m)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < 16; ++i)
        out.push_back(std::bit_cast<uint32_t>(m[i]));
    return out;
}
} // namespace

// Runs update_matrix() against the step-by-step products for 4 parents, 3 positions, 5 rotations,
// 3 scales and 2 local scales, 360 cases in all. A faster way to compute the matrices passes only
// if it rounds exactly as the products do.
TEST(PartStateMatrix, TheMatricesAreTheProductsOfTheirStepsToTheBitSignedZerosIncluded)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Parents: none, tilted out of the plane and moved, holding a -0, and one gone infinite.
    KvOpenGLMatrix tilt, step;
    tilt.setTranslationMatrix(12.5f, -3.25f, 1.0f);
    step.Matrix4RotationX(0.5f);
    tilt.multiply(step, tilt);
    step.Matrix4RotationZ(-0.7f);
    tilt.multiply(step, tilt);
    KvOpenGLMatrix signedZero;
    signedZero.identityMatrix();
    signedZero.m[1] = -0.0f;
    signedZero.m[4] = -0.0f;
    signedZero.m[13] = -0.0f;
    signedZero.m[0] = -1.0f;
    KvOpenGLMatrix infinite = tilt;
    // An infinite translation times the zeros of a step gives NaN, so this parent checks that such
    // products are not skipped as if they were zero.
    infinite.m[12] = kInf;
    const KvOpenGLMatrix* parents[] = {nullptr, &tilt, &signedZero, &infinite};
    const KvVector3 positions[] = {{3, -4, 0}, {0, 0, 2.5f}, {-0.0f, 0, 0}};
    const KvVector3 rotations[] = {{0, 0, 0}, {0, 0, 37.5f}, {0, 0, -90}, {0, 0, 180},
                                   {20, 0, 10}};
    const KvVector2 scales[] = {{1, 1}, {-2, 0.5f}, {0, -0.0f}};
    const KvVector2 localScales[] = {{1, 1}, {2, 3}};
    int cases = 0;
    for (const KvOpenGLMatrix* parentMatrix : parents)
        for (const KvVector3& position : positions)
            for (const KvVector3& rotation : rotations)
                for (const KvVector2& scale : scales)
                    for (const KvVector2& localScale : localScales) {
                        SCOPED_TRACE(cases++);
                        KvPartState parent;
                        if (parentMatrix)
                            std::copy_n(parentMatrix->m, 16, parent.worldMatrix);
                        KvPartState s;
                        s.parent = parentMatrix ? &parent : nullptr;
                        s.keyPosition = position;
                        // Keyed and final position are equal, as for a part without an anchor
                        // offset.
                        s.position = position;
                        s.rotation = rotation;
                        s.scale = scale;
                        s.localScale = localScale;
                        s.update_matrix();
                        float world[16], draw[16];
                        // Called after the update because it reads the position, rotation and
                        // scales from the same state.
                        productMatrices(s, world, draw);
                        EXPECT_EQ(bits(s.worldMatrix), bits(world));
                        EXPECT_EQ(bits(s.drawMatrix), bits(draw));
                    }
}
