// Selected runs of keys reversed in time, and the deformation of mesh parts keyed back to zero.

#include "currentpack.h"
#include "timelinestub.h"

#include "edit/controllers/keyflip.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/deformattr.h"
#include "model/options/option.h"
#include "playback/animecontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace edittest;

namespace {

struct Scene {
    Scene()
    {
        p.select("walk", "arm");
        views.timeLine().showAll(p.pack->model());
        gController.SetCurrentTime(0);
    }
    ~Scene() { gController.SetCurrentTime(0); }
    KvAnimation* walk() const { return p.pack->anime("walk"); }
    // Gives null when walk has no animation for the part, so callers that expect keys assert on it
    // first.
    KvAttrKeyList* list(const char* part, KvAttributeKind kind) const
    {
        const KvPartAnime* a = walk()->anime(p.part(part));
        return a ? a->keyframes(kind) : nullptr;
    }
    // frame -> value of the part's POSX keys.
    std::map<int, float> xKeys(const char* part) const
    {
        // The values are copied out, so a result stays valid through a later flip or undo. A part
        // without a POSX list gives an empty map.
        std::map<int, float> out;
        if (const KvAttrKeyList* l = list(part, KvAttributeKind::POSX))
            for (const auto& [frame, key] : l->keyframeDic())
                out[frame] = decimalOf(key);
        return out;
    }
    // Adds to the cells already selected instead of replacing them, and includes the last frame.
    void select(const char* part, int first, int last)
    {
        for (int frame = first; frame <= last; ++frame)
            views.timeLine().partCells.emplace(p.part(part), frame);
    }
    EditScope scope;
    CurrentPack p;
    StubViews views;
};

// Writes into the key directly and not through the controller, so a test sets its curves before it
// takes the saved text to compare with.
void setCurve(KvKeyframe* key, KvInterpolationType type, float st, float sv, float et, float ev,
              bool sync)
{
    key->ipType = type;
    key->curve.startTime = st;
    key->curve.startValue = sv;
    key->curve.endTime = et;
    key->curve.endValue = ev;
    key->curve.syncStartEnd = sync;
}

TEST(KeyFlip, ARunPlaysBackwardsWithItsCurvesMirroredAndOneUndoRestoresIt)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* arm = s.p.part("arm");
    gModelController.ChangeAttribute(KvAttributeKind::POSX, 10.0f, true, arm, 2);
    gModelController.ChangeAttribute(KvAttributeKind::POSX, 50.0f, true, arm, 5);
    gModelController.ChangeAttribute(KvAttributeKind::POSX, 90.0f, true, arm, 9);
    // The list is looked up here and again after the flip; the pointer is not carried across the
    // change.
    KvAttrKeyList* x = s.list("arm", KvAttributeKind::POSX);
    ASSERT_NE(x, nullptr);
    // The handles differ in size and sign, so an exchange left out or a wrong sign shows in the
    // numbers below.
    setCurve(x->equalKey(2), KvInterpolationType::bezier, 1, 2, -1.5f, 3, false);
    setCurve(x->equalKey(5), KvInterpolationType::hermite, 0.5f, -4, -2, 6, true);
    setCurve(x->equalKey(9), KvInterpolationType::bezier, 3, 3, -3, 3, false);
    s.select("arm", 2, 9);
    const std::string before = s.p.saved();

    gModelController.FlipKeyframeSelected();
    // A key at f moves to 2 + 9 - f: 2 goes to 9, 5 to 6 and 9 to 2, taking its value along.
    EXPECT_EQ(s.xKeys("arm"), (std::map<int, float>{{2, 90.0f}, {6, 50.0f}, {9, 10.0f}}));
    x = s.list("arm", KvAttributeKind::POSX);
    // The segment 6 to 9 runs the former 2 to 5 backwards: handles exchanged, times negated.
    const KvKeyframe* six = x->equalKey(6);
    // Value and shape come from different keys: 50 from the former key at 5, the curve from the
    // former key at 2, where the reversed segment began. Its end of -1.5 and 3 becomes the start
    // 1.5 and 3, its start of 1 and 2 the end -1 and 2.
    EXPECT_EQ(six->ipType, KvInterpolationType::bezier);
    EXPECT_EQ(six->curve.startTime, 1.5f);
    EXPECT_EQ(six->curve.startValue, 3.0f);
    EXPECT_EQ(six->curve.endTime, -1.0f);
    EXPECT_EQ(six->curve.endValue, 2.0f);
    EXPECT_FALSE(six->curve.syncStartEnd);
    // The segment 2 to 6 runs the former 5 to 9 backwards.
    const KvKeyframe* two = x->equalKey(2);
    // The value 90 comes from the former key at 9, but type, sync and handles from the one at 5:
    // the end of -2 and 6 turns into the start 2 and 6.
    EXPECT_EQ(two->ipType, KvInterpolationType::hermite);
    EXPECT_EQ(two->curve.startTime, 2.0f);
    EXPECT_EQ(two->curve.startValue, 6.0f);
    EXPECT_EQ(two->curve.endTime, -0.5f);
    EXPECT_EQ(two->curve.endValue, -4.0f);
    EXPECT_TRUE(two->curve.syncStartEnd);
    // The former first key had no segment into it: the defaults of new keys.
    const KvOption* options = KvOption::getInstance();
    // The shape the last key had before the flip is carried to no key, as it belonged to the
    // segment leaving the run.
    const KvKeyframe* nine = x->equalKey(9);
    EXPECT_EQ(nine->ipType, options->projectSettings.interpolationType);
    EXPECT_EQ(nine->curve.startTime, static_cast<float>(options->curveParameterSettings.frame));
    EXPECT_EQ(nine->curve.endTime, -static_cast<float>(options->curveParameterSettings.frame));
    EXPECT_EQ(nine->curve.startValue, 0.0f);

    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before) << "the flip is one undo step";
}

TEST(KeyFlip, EndsWithoutKeysGetTheValuesShownThereFirst)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    // Straight segments keep their values when a key splits them.
    for (const auto& [frame, key] : s.list("body", KvAttributeKind::POSX)->keyframeDic())
        key->ipType = KvInterpolationType::linear;
    float at2 = 0;
    float at8 = 0;
    s.list("body", KvAttributeKind::POSX)->value(2, &at2);
    s.list("body", KvAttributeKind::POSX)->value(8, &at8);
    // With equal values at both ends the test would pass even if nothing were flipped. On the
    // straight line from 12.25 to -40.5 they are about 1.7 and -29.95.
    ASSERT_NE(at2, at8);
    s.select("body", 2, 8);
    gModelController.FlipKeyframeSelected();
    const std::map<int, float> keys = s.xKeys("body");
    // The keys at 0 and 10 plus the two made at the ends of the run, 2 and 8.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.at(2), at8);
    EXPECT_EQ(keys.at(8), at2);
    EXPECT_EQ(keys.at(0), 12.25f) << "keys outside the run stay";
    EXPECT_EQ(keys.at(10), -40.5f);
}

TEST(KeyFlip, ALockedPartOrAnEmptySelectionChangesNothing)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    const std::string before = s.p.saved();
    // No cell is selected yet, so no undo step may appear either.
    gModelController.FlipKeyframeSelected();
    EXPECT_FALSE(s.p.buffer()->undo());

    s.p.part("body")->locked = true;
    // This run covers both of body's keys, so an unlocked flip would exchange 12.25 and -40.5.
    s.select("body", 0, 10);
    gModelController.FlipKeyframeSelected();
    EXPECT_EQ(s.xKeys("body"), (std::map<int, float>{{0, 12.25f}, {10, -40.5f}}));
    // Unlocked again before the comparison, so that the flag itself cannot make the two texts
    // differ.
    s.p.part("body")->locked = false;
    EXPECT_EQ(s.p.saved(), before);
}

TEST(KeyFlip, RegionsArePerPartPerRunPerKindWithKeys)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    KvPart* arm = s.p.part("arm");
    gModelController.ChangeAttribute(KvAttributeKind::POSY, 1.0f, true, arm, 4);
    // body has two runs, 1 to 3 and 7 to 8, and arm has one.
    const std::set<KvFrameControlSelection::PartCell> cells = {
        {body, 1}, {body, 2}, {body, 3}, {body, 7}, {body, 8}, {arm, 4}, {arm, 5}};
    std::vector<FlipRegion> regions;
    // A kind counts when the part has a key list for it, even if no key lies in the run: body's
    // POSX keys are at 0 and 10, outside both of its runs. arm has CELL and POSY, so its one run
    // gives two regions.
    SetFlipRegionFromSelectedChartPart(regions, &cells);
    std::vector<std::string> seen;
    for (const FlipRegion& r : regions)
        seen.push_back(r.part->name() + " " + KvToString(r.kind) + " " +
                       std::to_string(r.startFrame) + "-" + std::to_string(r.endFrame));
    // Sorted so that the check does not depend on the order in which the regions were found.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"arm CELL 4-5", "arm POSY 4-5", "body POSX 1-3",
                                              "body POSX 7-8"}));

    const std::set<KvFrameControlSelection::AttrCell> attrs = {{KvAttributeKind::POSX, 1},
                                                               {KvAttributeKind::POSX, 2},
                                                               {KvAttributeKind::POSX, 4},
                                                               {KvAttributeKind::CELL, 4}};
    regions.clear();
    SetFlipRegionFromSelectedChartAttr(regions, &attrs);
    // POSX splits at the gap into 1 to 2 and 4, and CELL adds its own 4. Unlike the cells of
    // parts, POSX counts here although arm has no keys of that kind.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].part, arm) << "the current part";
    regions.clear();
    // A null selection adds no regions, for either function.
    SetFlipRegionFromSelectedChartAttr(regions, nullptr);
    SetFlipRegionFromSelectedChartPart(regions, nullptr);
    EXPECT_TRUE(regions.empty());
}

TEST(KeyFlip, EveryValueTypeBelowAudioHasADefaultAndTheOthersNone)
{
    // Walks the whole enumeration, so a value type added later is tested here without a change to
    // the test.
    for (int t = 0; t < static_cast<int>(KvValueType::num); ++t) {
        const auto type = static_cast<KvValueType>(t);
        // The function hands over a new object, and the pointer frees it at the end of the round.
        const std::unique_ptr<KvAttrValue> value(CreateKeyframeValue(type));
        const bool expected = type != KvValueType::audio && type != KvValueType::texchange;
        ASSERT_EQ(value != nullptr, expected) << KvToString(type);
        if (value) {
            EXPECT_EQ(value->valueType, type);
        }
    }
}

TEST(DeformReset, SelectedMeshesAreKeyedToZeroAtTheFrameAndOthersLeftAlone)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* skin = s.p.part("skin");
    // body is selected as well, to show that a part without deformation gets no DEFM list from the
    // reset.
    s.views.timeLine().treeParts = {skin, s.p.part("body")};
    gController.SetCurrentTime(6);

    // A mesh without deform keys stays without.
    gModelController.ResetDeformSelected();
    EXPECT_FALSE(s.p.buffer()->undo());

    KvDeformAttr moved;
    moved.verticeChgList = {KvVector2(1, 2), KvVector2(3, 4)};
    // Keyed at 3 while the current frame is 6, so the reset has to make a new key and not just
    // overwrite this one.
    gModelController.ChangeAttribute(KvAttributeKind::DEFM, moved, true, skin, 3);
    const std::string before = s.p.saved();
    gModelController.ResetDeformSelected();
    const KvAttrKeyList* deform = s.list("skin", KvAttributeKind::DEFM);
    ASSERT_NE(deform, nullptr);
    const KvKeyframe* reset = deform->equalKey(6);
    ASSERT_NE(reset, nullptr) << "keyed where the mesh had no key";
    // The cast is unchecked and relies on DEFM keys holding deform values.
    const auto& offsets = static_cast<const KvTAttrValue<KvDeformAttr>*>(reset->value)->value;
    // Two zero offsets and not an empty list: the reset keeps an entry for both vertices.
    EXPECT_EQ(offsets.verticeChgList, (std::vector<KvVector2>{KvVector2(0, 0), KvVector2(0, 0)}));
    EXPECT_NE(deform->equalKey(3), nullptr);
    EXPECT_EQ(s.list("body", KvAttributeKind::DEFM), nullptr);
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);
}

// The player of the walk animation for the scope.
struct Played {
    // Sets the animation and then updates the player; the test asserts afterwards that a played
    // state exists.
    explicit Played(KvAnimation* animation) : controller(KvAnimeController::instance())
    {
        controller->change(animation);
        controller->update();
    }
    ~Played() { KvAnimeController::destroy(); }
    // A copy would destroy the single player a second time when it went out of scope.
    Played(const Played&) = delete;
    Played& operator=(const Played&) = delete;
    KvAnimeController* controller;
};

TEST(KeyFlip, ThePlayedStateNamesThePartAnimationsToFlip)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    for (const auto& [frame, key] : s.list("body", KvAttributeKind::POSX)->keyframeDic())
        key->ipType = KvInterpolationType::linear;
    const Played played(s.walk());
    ASSERT_NE(played.controller->animeState(), nullptr);
    // The editor shows run, in which body has no keys; the player shows walk.
    s.p.select("run", "body");
    // The selection names only part and frames; which animation they belong to is decided by the
    // player's state.
    s.select("body", 0, 10);
    gModelController.FlipKeyframeSelected();
    // Frames 0 and 10 exchange their values in walk, although run is the animation selected in the
    // editor.
    EXPECT_EQ(s.xKeys("body"), (std::map<int, float>{{0, -40.5f}, {10, 12.25f}}));
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.xKeys("body"), (std::map<int, float>{{0, 12.25f}, {10, -40.5f}}));
}

} // namespace
