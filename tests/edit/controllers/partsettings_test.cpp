// Edits of a part's own settings on the fixture pack: each one step, undone to the same bytes.

#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using namespace edittest;

namespace {

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. edit makes one change through the controller, and read
// turns the same setting into text for comparison.
struct SettingCase {
    const char* name;
    const char* part;
    std::function<void(KvPart*)> edit;
    // The setting as text, to see it change and come back.
    std::function<std::string(const KvPart*)> read;
};

// Going through double makes numbers of flags and small integer types, which a stream could
// otherwise print as characters: true gives "1", 7 gives "7" and 0.25f gives "0.25".
template <class T>
std::string text(T value)
{
    std::ostringstream out;
    out << static_cast<double>(value);
    return out.str();
}

// A new row must name a part of the fixture and set a value that differs from the one stored
// there, since the test wants the text to change: skin's strength is 3 in the fixture and the row
// sets 7. The lambdas touch the controller only when a test calls them, not while the table is
// being built.
const SettingCase kSettingCases[] = {
    {"TypeNormalToMesh", "body", [](KvPart* p) { gModelController.ChangePartType(p, KvPartType::mesh); },
     [](const KvPart* p) { return KvToString(p->type); }},
    {"TypeNormalToMask", "arm", [](KvPart* p) { gModelController.ChangePartType(p, KvPartType::mask); },
     [](const KvPart* p) { return KvToString(p->type); }},
    {"BoundsType", "body",
     [](KvPart* p) { gModelController.ChangePartBoundsType(p, KvBoundsType::circle); },
     [](const KvPart* p) { return KvToString(p->boundsType); }},
    {"InheritType", "arm",
     [](KvPart* p) { gModelController.ChangePartInheritType(p, KvInheritType::self); },
     [](const KvPart* p) { return KvToString(p->inheritType); }},
    {"InheritRate", "arm",
     [](KvPart* p) { gModelController.ChangePartInheritRate(p, KvAttributeKind::ALPH, 0.25f); },
     [](const KvPart* p) { return text(p->inheritRates[static_cast<int>(KvAttributeKind::ALPH)]); }},
    {"AlphaBlend", "body",
     [](KvPart* p) { gModelController.ChangePartAlphaBlendType(p, KvBlendType::add); },
     [](const KvPart* p) { return text(static_cast<int>(p->alphaBlendType)); }},
    {"WrapMode", "body",
     [](KvPart* p) { gModelController.ChangePartWrapMode(p, KvTexWrapMode::repeat); },
     [](const KvPart* p) { return text(static_cast<int>(p->wrapMode)); }},
    {"FilterMode", "body",
     [](KvPart* p) { gModelController.ChangePartFilterMode(p, KvTexFilterMode::nearlest); },
     [](const KvPart* p) { return text(static_cast<int>(p->filterMode)); }},
    {"RefEffectName", "body", [](KvPart* p) { gModelController.ChangePartRefEffectName(p, "spark"); },
     [](const KvPart* p) { return p->refEffectName; }},
    {"MeshWeightType", "skin", [](KvPart* p) { gModelController.ChangePartMeshWeightCalcSetting(p, 1); },
     [](const KvPart* p) { return text(p->meshWeightType); }},
    {"MeshWeightStrong", "skin", [](KvPart* p) { gModelController.ChangePartMeshWeightSetStrong(p, 7); },
     [](const KvPart* p) { return text(p->meshWeightStrong); }},
    {"Visibility", "arm", [](KvPart* p) { gModelController.ChangePartVisibility(p, false); },
     [](const KvPart* p) { return text(p->show); }},
    {"Locked", "arm", [](KvPart* p) { gModelController.ChangePartLocked(p, true); },
     [](const KvPart* p) { return text(p->locked); }},
    {"MaskEnable", "body", [](KvPart* p) { gModelController.ChangePartMaskEnable(p, false); },
     [](const KvPart* p) { return text(p->maskInfluence); }},
    {"OutputEnable", "body", [](KvPart* p) { gModelController.ChangePartOutputEnable(p, false); },
     [](const KvPart* p) { return text(p->outputInfluence); }},
};

// Holds no state of its own. The test body builds a new scope and pack for each row, so no row
// sees another's edit.
class PartSettingEdits : public testing::TestWithParam<SettingCase> {};

TEST_P(PartSettingEdits, OneStepUndoneToTheSameBytesAndRedoneToTheEdit)
{
    const SettingCase& c = GetParam();
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    KvPart* part = p.part(c.part);
    ASSERT_TRUE(part);
    // Taken after the selection and just before the edit, so the comparison after the undo covers
    // the edit alone.
    const std::string before = p.saved();
    const std::string oldValue = c.read(part);
    c.edit(part);
    // Exactly one: a setting split over two steps would need two undos, and the single undo below
    // would stop halfway.
    ASSERT_EQ(p.buffer()->undoStack().size(), 1u) << "one step";
    const std::string newValue = c.read(part);
    EXPECT_NE(newValue, oldValue);
    const std::string done = p.saved();
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(c.read(part), oldValue);
    EXPECT_TRUE(p.saved() == before) << "undo gives the fixture's bytes back";
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_EQ(c.read(part), newValue);
    EXPECT_TRUE(p.saved() == done) << "redo gives the edit's bytes";
    // Undo and redo write into the existing part instead of replacing it, so pointers to it held
    // elsewhere stay good.
    EXPECT_EQ(p.part(c.part), part) << "the same part object throughout";
}

INSTANTIATE_TEST_SUITE_P(OnTheFixturePack, PartSettingEdits, testing::ValuesIn(kSettingCases),
                         [](const testing::TestParamInfo<SettingCase>& info) {
                             // Gives readable test names that end in the row's name, such as
                             // BoundsType, in place of a bare index.
                             return std::string(info.param.name);
                         });

// Four requests that the controller turns down. A refusal must be complete: the values stay, no
// undo step appears and the saved bytes are the same.
TEST(PartSettings, RefusedTypeChangesAndTheArmaturesOutputFlagDoNothing)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    const std::string before = p.saved();
    gModelController.ChangePartType(p.part("skin"), KvPartType::mask);  // mesh to mask
    gModelController.ChangePartType(p.part("bone"), KvPartType::normal); // armature: none
    gModelController.ChangePartType(p.part("root"), KvPartType::normal); // root: never
    gModelController.ChangePartOutputEnable(p.part("bone"), false);
    EXPECT_EQ(p.part("skin")->type, KvPartType::mesh);
    EXPECT_EQ(p.part("bone")->type, KvPartType::armature);
    EXPECT_EQ(p.part("root")->type, KvPartType::null);
    EXPECT_TRUE(p.part("bone")->outputInfluence);
    // The buffer was empty at the start, so a single step here would mean that a refused change
    // was still recorded.
    EXPECT_TRUE(p.buffer()->undoStack().empty());
    EXPECT_TRUE(p.saved() == before);
}

TEST(PartSettings, TheSameValueStillRecordsAStep)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    KvPart* arm = p.part("arm");
    // Makes sure that the call below really sets the value the part already has.
    ASSERT_TRUE(arm->show);
    gModelController.ChangePartVisibility(arm, true);
    // The controller doesn't compare old and new, so a caller that wants no step for an unchanged
    // value has to check first.
    EXPECT_EQ(p.buffer()->undoStack().size(), 1u);
}

TEST(PartSettings, WithoutACurrentAnimationTheStepGoesToThePartsOwnPack)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    // With no current animation to lead to a pack, the controller has to find the undo buffer
    // through the part itself.
    p.project->setCurrentAnimation(nullptr);
    KvPart* arm = p.part("arm");
    gModelController.ChangePartVisibility(arm, false);
    EXPECT_FALSE(arm->show);
    ASSERT_EQ(p.buffer()->undoStack().size(), 1u);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(arm->show);
}

TEST(PartSettings, InitialisingInheritanceGivesANewPartsSettingsInOneStep)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    // No animation on screen: the step still lands on the part's own pack.
    p.select("walk", nullptr);
    p.project->setCurrentAnimation(nullptr);
    KvPart* arm = p.part("arm");
    {
        // The preparation is written straight into the part with recording off, so the one step
        // counted below belongs to the call under test. The braces end this before that call,
        // which needs recording on.
        KvUndoBuffer::RecordingOff off;
        arm->inheritType = KvInheritType::self;
        arm->inheritRates[static_cast<int>(KvAttributeKind::ALPH)] = 0.5f;
    }
    // Holds the prepared values, self and 0.5, so the undo must come back to these and not to what
    // the fixture had.
    const std::string before = p.saved();
    gModelController.InitializePartInheritSettings(arm);
    ASSERT_EQ(p.buffer()->undoStack().size(), 1u);
    // A default-built part is the yardstick, so the test follows if the defaults of the rates
    // change.
    const KvPart fresh;
    EXPECT_EQ(arm->inheritType, KvInheritType::parent);
    EXPECT_EQ(arm->inheritRates, fresh.inheritRates);
    // Pins one rate to a number as well, because comparing with a new part alone would accept any
    // default.
    EXPECT_EQ(arm->inheritRates[static_cast<int>(KvAttributeKind::ALPH)], 1.0f);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(arm->inheritType, KvInheritType::self);
    EXPECT_TRUE(p.saved() == before);
}

TEST(PartSettings, AnUnknownReferencedAnimationKeepsTheNamesAndClearsTheLink)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    KvPart* body = p.part("body");
    // Starts from a link that works, so that the null link after the next call is a change and not
    // the initial state.
    gModelController.ChangePartRefAnimeName(body, p.pack->name(), "run");
    EXPECT_EQ(body->getRefAnime_(), p.pack->anime("run"));
    // The animation name is still a valid one; the unknown pack name alone breaks the link. Both
    // names are kept as written.
    gModelController.ChangePartRefAnimeName(body, "nowhere", "run");
    EXPECT_EQ(body->getRefAnime_(), nullptr);
    EXPECT_EQ(body->refAnimePack, "nowhere");
    EXPECT_EQ(body->refAnime, "run");
    // Takes back only the second change, and with it the link to run returns, not just the two
    // names.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(body->getRefAnime_(), p.pack->anime("run"));
}

TEST(PartSettings, MeshWeightSettingsRecalculateInTheSameStepWhenTheModeAsks)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("Setup", nullptr);
    KvLayoutViewSettings& layout = KvOption::getInstance()->layoutViewSettings;
    // The options are one object shared by the whole process, so both flags are remembered here
    // and put back before the checks.
    const bool autoWeight = layout.autoWeight, manualWeight = layout.manualWeight;
    layout.autoWeight = true;
    layout.manualWeight = false;
    const bool setup = p.project->setupmode();
    gController.ChangeSetupMode(true);
    int applied = 0;
    // The recalculation's own edit must land in the setting's step.
    const KvController::MeshWeightApply previous = KvController::setMeshWeightApplyHook([&] {
        ++applied;
        gModelController.ChangePartLocked(p.part("arm"), true);
    });
    gModelController.ChangePartMeshWeightSetStrong(p.part("skin"), 5);
    gModelController.ChangePartMeshWeightSetStrong(p.part("body"), 5); // not a mesh or bone
    // The lambda refers to the local counter, so it must not stay installed after the test
    // returns.
    KvController::setMeshWeightApplyHook(previous);
    gController.ChangeSetupMode(setup);
    layout.autoWeight = autoWeight;
    layout.manualWeight = manualWeight;
    // Only the change to skin asks for a recalculation; the one to body doesn't.
    EXPECT_EQ(applied, 1);
    // One step for skin, with the lock inside it, and one for body. A lock recorded separately
    // would make three.
    ASSERT_EQ(p.buffer()->undoStack().size(), 2u);
    ASSERT_TRUE(p.buffer()->undo());
    // The first undo takes back body's setting, the second skin's together with the lock.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_FALSE(p.part("arm")->locked) << "undone with the setting";
    EXPECT_EQ(p.part("skin")->meshWeightStrong, 3);
    EXPECT_TRUE(p.buffer()->undoStack().empty());
}

} // namespace
