/*
 * Checks the parts whose picture comes from elsewhere: instances that play another animation,
 * effects, and shape, text and nine-slice parts with a value object of their own. Instances and
 * effects name their source, which is looked up in the project, so a project scope is set up
 * before the scene and filled before play(). Several tests then write straight into the part state
 * between updates, to put a clock or seed where no short run of frames would leave it. The text
 * test also needs an OpenGL context, because its result is read back from a texture.
 */
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/geometry/nines.h"
#include "model/geometry/shape.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "model/project/project.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/opengltexture.h"
#include "playback/text/fonttexture.h"
#include "playback/text/fonttexturemng.h"

#include "statetestsupport.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using statetest::ClockHost;
using statetest::ProjectScope;
using statetest::Scene;
using statetest::SlotScope;
using K = KvAttributeKind;

namespace {
// An animation of frames 0 to 9 (the labels "_start" and "_end").
KvAnimation* tenFrames(KvAnimePack* pack)
{
    // The pack gets its setup animation first; only the second one, which the tests refer to, is
    // returned.
    pack->createAnimeNonUndo("Setup", true, true);
    KvAnimation* run = pack->createAnimeNonUndo("run", true, false);
    run->settings.startFrame = 0;
    // The end frame is inclusive, so 0 to 9 makes the count of 10 below. The two must agree for
    // the pass lengths in the tests to hold.
    run->settings.endFrame = 9;
    run->settings.frameCount = 10;
    run->settings.canvasSize = KvPoint2(64, 48);
    return run;
}
} // namespace

// The time since the key is scaled by the speed, split into passes of ten frames and mapped to a
// frame. Time 12 with pingpong is 2 frames into the second pass, which runs backwards: 9 - 2 = 7.
// Time 25 lies beyond two passes and stays on frame 9, while with infinity it is 5 frames into
// another pass.
TEST(PartStateInstanceTime, TheReferencedFrameFollowsLoopsPingpongReverseAndSpeed)
{
    ProjectScope scope;
    KvAnimation* run = tenFrames(scope.addPack("prop"));
    struct Case {
        const char* what;
        int loopNum;
        bool pingpong, reverse, infinity;
        float speed;
        int key;
        float t;
        int frame;
        bool ranOut;
    } cases[] = {
        {"past the count: the last frame of the last pass", 2, false, false, false, 1, 0, 25, 9, true},
        {"pingpong: an odd pass plays backwards", 2, true, false, false, 1, 0, 12, 7, false},
        {"reverse", 2, false, true, false, 1, 0, 3, 6, false},
        {"speed 2", 2, false, false, false, 2, 0, 3, 6, false},
        {"a fraction is cut", 2, false, false, false, 1, 0, 3.75f, 3, false},
        {"infinity loops on", 2, false, false, true, 1, 0, 25, 5, false},
        {"before the key", 2, false, false, false, 1, 5, 3, -1, false},
        {"after a later key", 1, false, false, false, 1, 5, 8, 3, false},
    };
    for (const Case& c : cases) {
        KvInstanceAttr v;
        v.loopNum = c.loopNum;
        v.pingpong = c.pingpong;
        v.reverse = c.reverse;
        v.infinity = c.infinity;
        v.speed = c.speed;
        v.curKeyframe = c.key;
        // Starts as the opposite of the expected value, so a call that leaves it unset fails the
        // check.
        bool ranOut = !c.ranOut;
        float fraction = -1;
        EXPECT_EQ(getInstancePlayTime(c.t, v, nullptr, run, &ranOut, &fraction), c.frame)
            << c.what;
        // Before the key the result is -1 and no frame is played, so the flag is not compared
        // there.
        if (c.frame >= 0) {
            EXPECT_EQ(ranOut, c.ranOut) << c.what;
        }
        // The cut-off part of the time comes back separately: 3.75 plays frame 3 and reports 0.75.
        // It is written before the key as well, where it is 0 and not the -1 set above.
        EXPECT_FLOAT_EQ(fraction, c.t == 3.75f ? 0.75f : 0.0f) << c.what;
    }
}

// Gives the last frame at which the instance still moves, counted on the owner's time line from
// the key. Pingpong doubles the passes, so two loops of ten frames take 40 frames and end at 39. A
// speed of 0 would never end and gets a far-away time, unless there are no loops to play.
TEST(PartStateInstanceTime, TheEndTimeCountsPassesAndSpeedAndInfinityIsFarAway)
{
    ProjectScope scope;
    KvAnimation* run = tenFrames(scope.addPack("prop"));
    struct Case {
        int loopNum;
        bool pingpong, infinity;
        float speed;
        int key, end;
    } cases[] = {
        {2, false, true, 1, 0, 100000},
        {0, false, false, 1, 7, 7},       // nothing to play: the key time
        {0, false, false, 0, 7, 7},
        {1, false, false, 0, 7, 7 + 99999},
        {2, false, false, 1, 7, 7 + 19}, // 20 frames, the last at 19 after the key
        {2, true, false, 1, 0, 39},
        {1, false, false, 2, 0, 5},      // trunc((10 + 2 - 1) / 2 + 0.999) - 1
        {1, false, false, 0.5f, 0, 18},  // trunc((10 - 0.5) / 0.5 + 0.999) - 1
    };
    for (const Case& c : cases) {
        KvInstanceAttr v;
        v.loopNum = c.loopNum;
        v.pingpong = c.pingpong;
        v.infinity = c.infinity;
        v.speed = c.speed;
        v.curKeyframe = c.key;
        EXPECT_EQ(getInstanceEndtime(v, run), c.end)
            << c.loopNum << " " << c.pingpong << " " << c.infinity << " " << c.speed;
    }
}

// Follows one instance through its life: running, past its end, before its key, under a reversed
// owner and looping for ever. The steps share one state, so each starts from the clock and child
// frame that the last one left.
TEST(PartStateInstance, TheChildStatePlaysTheKeyedFramesAndTheClockStopsAtTheEnd)
{
    ProjectScope scope;
    KvAnimePack* hero = scope.addPack("hero");
    KvAnimation* run = tenFrames(scope.addPack("prop"));
    Scene s(hero);
    KvPart* inst = s.add("inst", KvPartType::instance);
    inst->refAnimePack = "prop";
    inst->refAnime = "run";
    s.show(inst);
    KvInstanceAttr v;
    v.loopNum = 1;
    s.key(s.walk, inst, K::IPRM, 20, v);
    KvAnimeState& state = s.play();
    KvPartState& ps = *state.partState(inst);
    // Building the state already resolves the two names and makes the child state; no update is
    // needed for that.
    ASSERT_NE(ps.refAnimeState, nullptr);
    ASSERT_EQ(ps.refAnimeState->animation, run);

    // Three frames after the key at 20, so the child stands on its frame 3.
    s.at(23, inst);
    EXPECT_FLOAT_EQ(ps.refAnimeState->currentFrame, 3.0f);
    EXPECT_FLOAT_EQ(ps.size.x, 64.0f); // the referenced canvas
    EXPECT_FLOAT_EQ(ps.size.y, 48.0f);
    EXPECT_FLOAT_EQ(ps.playTime, 3.0f);
    // Set by hand, since jumping from frame 23 to 45 does not show a clock that has run on. Both
    // the clock and the child must stop at 9, the last frame of the single pass.
    ps.elapsedTime = 25; // the clock ran on by the deltas
    s.at(45, inst);
    EXPECT_FLOAT_EQ(ps.refAnimeState->currentFrame, 9.0f);
    EXPECT_FLOAT_EQ(ps.elapsedTime, 9.0f); // clamped to the last frame
    EXPECT_FLOAT_EQ(ps.playTime, 9.0f);
    // Before the key the child keeps its frame.
    s.at(10, inst);
    EXPECT_FLOAT_EQ(ps.refAnimeState->currentFrame, 9.0f);

    // A reversed owner counts the play time from the end; infinity wraps the clock.
    state.reversed = true;
    // The clock is at 3 of 0 to 9, so counting from the end gives 9 - 3 = 6.
    ps.elapsedTime = 3;
    s.at(23, inst);
    EXPECT_FLOAT_EQ(ps.playTime, 6.0f);
    state.reversed = false;
    // Changes the stored key in place, and the next update reads it. The cast is unchecked and
    // holds because IPRM keys carry an instance value.
    static_cast<KvTAttrValue<KvInstanceAttr>*>(s.walk->anime(inst)->keyframe(K::IPRM, 20)->value)
        ->value.infinity = true;
    ps.elapsedTime = 25;
    s.at(45, inst);
    // 25 is two passes of ten and 5 more.
    EXPECT_FLOAT_EQ(ps.elapsedTime, 5.0f);
    EXPECT_FLOAT_EQ(ps.refAnimeState->currentFrame, 5.0f);
}

// An independent instance does not take its frame from the owner. The owner stands at 0, so a
// child at frame 2 can only have followed the instance's own clock.
TEST(PartStateInstance, AnIndependentInstanceInThePaintingPreviewRunsOnItsOwnClock)
{
    ProjectScope scope;
    KvAnimePack* hero = scope.addPack("hero");
    tenFrames(scope.addPack("prop"));
    Scene s(hero);
    KvPart* inst = s.add("inst", KvPartType::instance);
    inst->refAnimePack = "prop";
    inst->refAnime = "run";
    s.show(inst);
    KvInstanceAttr v;
    v.independent = true;
    v.infinity = true;
    s.key(s.walk, inst, K::IPRM, 0, v);
    KvAnimeState& state = s.play();
    ClockHost host;
    host.preview = true;
    SlotScope<IKvPlaybackHost> hostScope(KvSetPlaybackHost, &host);
    KvPartState& ps = *state.partState(inst);
    ps.elapsedTime = 2; // the instance's own clock, away from the owner's frame
    // Matches the key at frame 0, so the clock set above belongs to the key already in effect.
    ps.lastKeyTime = 0;
    s.at(0, inst);
    EXPECT_FLOAT_EQ(ps.refAnimeState->currentFrame, 2.0f);
}

// Covers the link between the effect's name, the file found for it and the random seed. The part
// keeps a stored seed so that the effect looks the same each time; changing the file goes back to
// that seed, and only a restart replaces it.
TEST(PartStateEffect, TheEffectFileFollowsItsNameAndThePartKeepsTheSeed)
{
    ProjectScope scope;
    KvEffectFile* spark = scope.add<KvEffectFile>("spark", ".kvfx");
    KvEffectFile* flash = scope.add<KvEffectFile>("flash", ".kvfx");
    Scene s(scope.addPack("hero"));
    KvPart* fx = s.add("fx", KvPartType::effect);
    fx->refEffectName = "spark";
    s.show(fx);
    KvAnimeState& state = s.play();
    KvPartState& ps = *state.partState(fx);
    // The build makes the renderer; the first update takes the file as a change.
    EXPECT_NE(ps.effectRenderer, nullptr);
    EXPECT_EQ(ps.effectFile, nullptr);

    // The part stores the state's seed.
    ps.update_effect(0);
    ASSERT_TRUE(fx->hasEffectSeed);
    EXPECT_EQ(ps.effectFile, spark);
    const uint32_t stored = fx->effectSeed;
    EXPECT_EQ(stored, ps.randomSeed);

    // Another file re-seeds from the part's stored seed.
    fx->refEffectName = "flash";
    // Moves the state's seed off the stored one, so that the return to it can be seen.
    ps.randomSeed = stored + 1;
    EXPECT_EQ(ps.updateEffectFile(), KvPartState::EffectFileChange::changed);
    ps.syncEffectSeed();
    EXPECT_EQ(ps.effectFile, flash);
    EXPECT_EQ(ps.randomSeed, stored);
    // Asking again without a new name reports no change, so an effect is not started over at every
    // update.
    EXPECT_EQ(ps.updateEffectFile(), KvPartState::EffectFileChange::same);

    // A hidden part leaves everything alone.
    fx->refEffectName = "spark";
    // The name and the seed both differ now, yet an update of a hidden part must take up neither.
    ps.hide = true;
    ps.randomSeed = stored + 2;
    ps.update_effect(0);
    EXPECT_EQ(ps.effectFile, flash);
    EXPECT_EQ(ps.randomSeed, stored + 2);
    ps.hide = false;

    // A name the project does not hold: the file is gone.
    fx->refEffectName = "nothing";
    EXPECT_EQ(ps.updateEffectFile(), KvPartState::EffectFileChange::gone);
    EXPECT_EQ(ps.effectFile, nullptr);

    // A restart draws a new seed and lets the next update store it.
    state.restartTriger();
    // The restart only clears the mark; the new seed reaches the part with the next update, which
    // stores it because the mark is off.
    EXPECT_FALSE(fx->hasEffectSeed);
    fx->refEffectName = "spark";
    ps.update_effect(0);
    EXPECT_TRUE(fx->hasEffectSeed);
    EXPECT_EQ(fx->effectSeed, ps.randomSeed);
}

// The file is compared as an object and not by its name. The renderer points into the file's
// model, so keeping it after a reload under the same name would leave it with a model that is
// gone.
TEST(PartStateEffect, AFileReadAnewUnderTheSameNameTakesThePlaceOfTheOne)
{
    ProjectScope scope;
    KvEffectFile* first = scope.add<KvEffectFile>("spark", ".kvfx");
    Scene s(scope.addPack("hero"));
    KvPart* fx = s.add("fx", KvPartType::effect);
    fx->refEffectName = "spark";
    s.show(fx);
    s.play();
    KvPartState& ps = s.at(0, fx);
    ASSERT_EQ(ps.effectFile, first);
    ASSERT_NE(ps.effectRenderer, nullptr);
    EXPECT_EQ(ps.effectRenderer->model, &first->model());

    // The project lets the file go and reads it again: another object of the same name.
    ASSERT_TRUE(scope.project->removeResource(first, true, false));
    KvEffectFile* again = scope.add<KvEffectFile>("spark", ".kvfx");
    s.at(1, fx);
    EXPECT_EQ(ps.effectFile, again);
    ASSERT_NE(ps.effectRenderer, nullptr);
    EXPECT_EQ(ps.effectRenderer->model, &again->model());
}

// Two clocks are at work. The elapsed time is clamped to the last frame, or wrapped if
// independent, and the returned frame is local time x speed + start. The last row has 4 x 2 + 3 =
// 11, and its elapsed time stops at (10 - 1) / 2 = 4.5.
TEST(PartStateEffect, ThePlayTimeClampsOrWrapsTheClockAndScalesTheLocalTime)
{
    Scene s;
    KvPart* fx = s.add("fx", KvPartType::effect);
    s.play();
    KvPartState& ps = *s.state->partState(fx);
    struct Case {
        int length;
        bool independent;
        float speed, elapsed;
        int start, local;
        float elapsedAfter;
        int frame;
    } cases[] = {
        {10, false, 1, 25, 0, 25, 9, 25},
        {10, true, 1, 25, 0, 25, 5, 25},
        {10, false, 1, -3, 0, 4, 7, 4}, // raised out of the negative by one length
        {0, false, 1, 4, 0, 4, 0, 4},   // no length counts as one frame
        {10, false, 2, 7, 3, 4, 4.5f, 11},
    };
    for (const Case& c : cases) {
        // The values are set on the state itself, with no key or effect file, so only the
        // arithmetic is tested.
        ps.effectValue.independent = c.independent;
        ps.effectValue.speed = c.speed;
        ps.effectValue.startTime = c.start;
        ps.elapsedTime = c.elapsed;
        ps.effectLocalTime = c.local;
        EXPECT_EQ(ps.updateEffectPlayTime(c.length), c.frame) << c.length << " " << c.elapsed;
        EXPECT_FLOAT_EQ(ps.elapsedTime, c.elapsedAfter) << c.length << " " << c.elapsed;
    }
}

// The value objects get their geometry from the part state during an update. A shape takes the
// part's size, a text its string, and a nine-slice its size together with the cell's rectangle and
// the size of the map it lies on.
TEST(PartStateValues, ShapeTextAndNineSliceValuesFollowThePartState)
{
    Scene s;
    KvPart* shape = s.add("shape", KvPartType::shape);
    KvPart* text = s.add("text", KvPartType::text);
    KvPart* nines = s.add("nines", KvPartType::nines);
    KvPart* framed = s.add("framed", KvPartType::nines);
    for (KvPart* p : {shape, text, nines, framed})
        s.show(p);
    s.key(s.walk, shape, K::SIZX, 0, 30.0f);
    s.key(s.walk, shape, K::SIZY, 0, 20.0f);
    s.key(s.walk, nines, K::SIZX, 0, 50.0f);
    s.key(s.walk, nines, K::SIZY, 0, 40.0f);
    text->text = "Hello";
    KvCellMap map;
    map.pixelSize = KvPoint2(128, 64);
    KvCell cell;
    cell.map = &map;
    cell.pos = KvPoint2(8, 4);
    cell.size = KvPoint2(24, 16);
    KvCellAnime withCell;
    withCell.setCell(&cell);
    s.play();
    s.at(0, shape);
    auto* shapeValue = dynamic_cast<KvPartValueShape*>(shape->partValue);
    ASSERT_NE(shapeValue, nullptr);
    shapeValue->setType(KvPartValueShape::TYPE_RECTANGLE);
    // The type was changed after the first update, so it takes another one to give the shape the
    // part's size.
    s.at(1, shape);
    ASSERT_NE(shapeValue->getShape(), nullptr);
    EXPECT_EQ(shapeValue->getShape()->getSize(), QSizeF(30, 20));

    auto* textValue = dynamic_cast<KvPartValueText*>(text->partValue);
    ASSERT_NE(textValue, nullptr);
    EXPECT_EQ(textValue->getText(), "Hello");

    auto* ninesValue = dynamic_cast<KvPartValueNines*>(nines->partValue);
    ASSERT_NE(ninesValue, nullptr);
    // Without a cell the source rectangles are empty, but the size still follows the part.
    const KvNines* empty = ninesValue->getNines();
    EXPECT_EQ(empty->getCoord(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(empty->getRegion(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(empty->getSize(), QSizeF(50, 40));

    KvPartState& framedState = *s.state->partState(framed);
    // Written after the last at() call, as another update would compute the cell and size from the
    // keys again. Calling update_nines() alone then carries them into the geometry.
    framedState.cellValue = withCell;
    framedState.size = KvVector2(70, 60);
    framedState.update_nines();
    const KvNines* geometry = dynamic_cast<KvPartValueNines*>(framed->partValue)->getNines();
    EXPECT_EQ(geometry->getCoord(), QRectF(8, 4, 24, 16));
    EXPECT_EQ(geometry->getRegion(), QRectF(0, 0, 128, 64));
    EXPECT_EQ(geometry->getSize(), QSizeF(70, 60));
}

namespace {
// An empty fixture that gives the text test a GL context under its own name.
class PartStateTextTexture : public kvtest::GlTest {};
} // namespace

// Textures are shared through a manager that counts their users. The test follows one from the
// first rendering, through a change of text, to the release of the last user.
TEST_F(PartStateTextTexture, ATextPartRendersItsTextIntoTheSharedTextureItsCellShows)
{
    Scene s;
    KvPart* text = s.add("text", KvPartType::text);
    s.show(text);
    text->text = "Kv";
    s.play();
    auto* value = dynamic_cast<KvPartValueText*>(text->partValue);
    ASSERT_NE(value, nullptr);
    // The font is chosen before the first update, so the first texture is already rendered with
    // it.
    value->setFamily("Liberation Sans");
    value->setSize(32);
    const KvPartState& ps = s.at(0, text);
    auto* texture = static_cast<KvFontTexture*>(value->getFontTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(KvFontTextureMng::getInstance().count(texture), 1);
    ASSERT_NE(texture->glTexture(), nullptr);
    // The part takes the rendered text's size; the texture holds ink inside it only.
    EXPECT_FLOAT_EQ(ps.size.x, static_cast<float>(texture->getImageWidth()));
    EXPECT_FLOAT_EQ(ps.size.y, static_cast<float>(texture->getImageHeight()));
    EXPECT_GE(texture->getImageHeight(), 32);
    // Reads the whole texture, which may be larger than the text, so that ink outside the text's
    // area would be found as well.
    const QImage pixels = kvtest::readTexture(texture->glTexture()->glTexName(),
                                              texture->getTextureWidth(),
                                              texture->getTextureHeight());
    int ink = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const bool inside = x < texture->getImageWidth() && y < texture->getImageHeight();
            if (qAlpha(pixels.pixel(x, y)) != 0) {
                ASSERT_TRUE(inside) << x << "," << y;
                ++ink;
            }
        }
    // An empty texture would pass the check above, so a fair number of inked pixels is asked for
    // too.
    EXPECT_GT(ink, 50);

    // A new text takes another texture and gives the old one back.
    text->text = "Other";
    s.at(1, text);
    EXPECT_NE(value->getFontTexture(), nullptr);
    // Still one: the new text's texture came in and the old one, left without users, went out.
    EXPECT_EQ(KvFontTextureMng::getInstance().size(), 1);
    // The state goes first, then the value object it worked with. Clearing the pointer keeps the
    // part from reaching the deleted value, and with both gone no texture may remain.
    s.state.reset();
    delete text->partValue;
    text->partValue = nullptr;
    EXPECT_EQ(KvFontTextureMng::getInstance().size(), 0);
}
