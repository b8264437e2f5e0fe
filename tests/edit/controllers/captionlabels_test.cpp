// The main window's title, colour labels and name colours of parts, and setup mode.

#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/viewcontroller.h"
#include "foundation/buildversion.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/clipboard/labelcolor.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Records the titles and layout selections it is sent, and answers with the selection a test has
// put into selected.
class Port : public KvEditorViewPort {
public:
    void mainWindowSetCaption(const std::string& title) override { titles.push_back(title); }
    std::list<KvPart*> layoutSelectedParts() override { return selected; }
    void layoutSetPartsSelection(const std::list<KvPart*>& parts) override
    {
        layoutSelections.push_back(parts);
    }

    std::vector<std::string> titles;
    std::list<KvPart*> selected;
    std::vector<std::list<KvPart*>> layoutSelections;
};

// Built from the same constants as the product, so a new version does not break the expected
// titles.
const std::string kVersion = std::string(KV_VERSION_TEXT) + "." + std::to_string(KV_BUILD_NUMBER);

TEST(MainFormCaption, TheTitleIsTheLeadTheProductAndTheVersion)
{
    EditScope scope;
    Port port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // The cases run in this order on one controller, so each title is built after the one before
    // it. A shortcut that compared only the start or the length of the leads would fail on
    // "walks", "wal" or "talk".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Brixol Kelvora " + kVersion},
        {"walk", "walk - Brixol Kelvora " + kVersion},
        // The same lead again, and leads that share its start or its length.
        {"walk", "walk - Brixol Kelvora " + kVersion},
        {"walks", "walks - Brixol Kelvora " + kVersion},
        {"wal", "wal - Brixol Kelvora " + kVersion},
        {"talk", "talk - Brixol Kelvora " + kVersion},
        {"", "Brixol Kelvora " + kVersion},
        {"", "Brixol Kelvora " + kVersion},
    };
    for (const auto& [lead, title] : cases) {
        // Counting the calls shows that an unchanged lead sends its title again as well, which a
        // comparison of texts alone would miss.
        const size_t before = port.titles.size();
        gController.SetMainFormCaption(lead);
        EXPECT_EQ(gController.mainFormTitle(), title);
        ASSERT_EQ(port.titles.size(), before + 1) << "every call shows the title";
        EXPECT_EQ(port.titles.back(), title);
    }

    // A modified project's file name, starred.
    KvProject project(kvtest::makeTempDir("caption"), "walk");
    project.setDirty_(true);
    gViewController.UpdateProject(&project);
    EXPECT_EQ(port.titles.back(), "* walk - Brixol Kelvora " + kVersion);
    // Builds the title again from the current project and must arrive at the same text, star
    // included.
    gController.UpdateMainFormCaption();
    EXPECT_EQ(port.titles.back(), "* walk - Brixol Kelvora " + kVersion);
    // The project is a local variable, so the view controller has to let go of it before the end
    // of the test.
    gViewController.UpdateProject(nullptr);
}

TEST(ColourLabels, LabelsPackAsNamesOrAlphaRedGreenBlue)
{
    bool found = false;
    // The expected number is looked up by name, so the test holds no copy of the label's value.
    const uint32_t red = KvLabelColorValueFromName("Red", &found);
    ASSERT_TRUE(found);
    using C = KvTColor<unsigned char>;
    // recorded tells whether an undo entry is expected. Without one, value is the label the parts
    // had before.
    struct Case {
        const char* name;
        std::function<void(const std::list<KvPart*>&)> set;
        bool recorded;
        uint32_t value;
    };
    // C takes red, green, blue and alpha, while the label keeps alpha in the top byte: (1, 2, 3,
    // 4) becomes 0x04010203. Opaque black is 0xFF000000 and so stays different from 0, the value
    // of "None". "Mauve" is not a known name and leaves the preset label.
    const std::vector<Case> cases = {
        {"None", [](const auto& parts) { gController.SetPartColorLabel(parts, "None"); }, true, 0},
        {"Red", [](const auto& parts) { gController.SetPartColorLabel(parts, "Red"); }, true, red},
        {"unknown", [](const auto& parts) { gController.SetPartColorLabel(parts, "Mauve"); },
         false, 0x12345678u},
        {"colour", [](const auto& parts) { gController.SetPartColorLabel(parts, C(1, 2, 3, 4)); },
         true, 0x04010203u},
        {"black", [](const auto& parts) { gController.SetPartColorLabel(parts, C(0, 0, 0, 255)); },
         true, 255u << 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditScope scope;
        KvGlobalUndoBuffer history(0);
        CurrentPack p;
        ASSERT_TRUE(p.loaded);
        p.select("walk", nullptr);
        const std::list<KvPart*> parts = {p.part("body"), p.part("arm"), p.part("bone")};
        // Written directly into the parts, without an undo step. The value differs from all
        // results of a recorded case, so both the change and its undo can be seen.
        for (KvPart* part : parts)
            part->colorLabel = 0x12345678u;
        const std::string before = p.saved();
        c.set(parts);
        for (KvPart* part : parts)
            EXPECT_EQ(part->colorLabel, c.value);
        EXPECT_EQ(history.undoStack().size(), c.recorded ? 1u : 0u);
        if (!c.recorded)
            continue;
        // One undo restores all three.
        ASSERT_TRUE(history.undo());
        for (KvPart* part : parts)
            EXPECT_EQ(part->colorLabel, 0x12345678u);
        // The saved text was taken after the preset labels, so it matches only if the undo brings
        // those back and not the labels of the file.
        EXPECT_EQ(p.saved(), before);
    }
}

TEST(ColourLabels, NameColoursAreOneStepAndNeedAProject)
{
    EditScope scope;
    KvGlobalUndoBuffer history(0);
    {
        CurrentPack p;
        ASSERT_TRUE(p.loaded);
        p.select("walk", nullptr);
        const std::list<KvPart*> parts = {p.part("body"), p.part("arm")};
        gController.SetPartNameColor(parts, KvTColor<unsigned char>(10, 20, 30, 255));
        for (KvPart* part : parts)
            EXPECT_EQ(part->partNameColor.g, 20);
        ASSERT_TRUE(history.undo());
        // The parts start with 255 in green, which the undo has to bring back after the 20.
        for (KvPart* part : parts)
            EXPECT_EQ(part->partNameColor.g, 255);
    }
    // Without a project nothing happens.
    KvPart loose;
    // The pack of the inner block is gone here and no project is current. The loose part must keep
    // its default label and colour.
    gController.SetPartColorLabel({&loose}, "Red");
    gController.SetPartNameColor({&loose}, KvTColor<unsigned char>(1, 1, 1, 1));
    EXPECT_EQ(loose.colorLabel, 0u);
    EXPECT_EQ(loose.partNameColor.r, 255);
}

// Shows walk with the arm selected in the layout, the starting point of the setup mode tests.
struct SetupFixture {
    SetupFixture() : views(&KvSetEditorViewPort, &port)
    {
        EXPECT_TRUE(p.loaded);
        p.select("walk", nullptr);
        port.selected = {p.part("arm")};
    }
    // Setup mode must not outlast the test. The body of the destructor runs before the members are
    // destroyed, so the project still exists here.
    ~SetupFixture() { p.project->setSetupmode(false); }
    KvAnimation* current() const { return p.project->currentAnimation(); }

    EditScope scope;
    Port port;
    // Declared after port, so the hook is taken back before the port is destroyed.
    kvtest::HookScopeOf<&KvSetEditorViewPort> views;
    CurrentPack p;
};

TEST(SetupMode, TheFlagRedrawsTheCanvasTheMeshCellsAndTheTimeLine)
{
    // Adds the three redraws to the recording port, so the test can tell which views were asked
    // and with what.
    struct Views : Port {
        void layoutRebuild(KvAnimation* animation) override { rebuilt.push_back(animation); }
        void cellListUpdateCell(KvCell* cell) override { cells.push_back(cell); }
        void timeLineUpdateContent(bool, bool, bool) override { ++timeLines; }
        std::vector<KvAnimation*> rebuilt;
        std::vector<KvCell*> cells;
        int timeLines = 0;
    } views;
    EditScope scope;
    kvtest::HookScope port(&KvSetEditorViewPort, &views);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    KvCellMap* map = p.project->cellMaps().at("hero.kvce");
    // The mesh cells to redraw are taken from the current cell map, so one has to be set.
    p.project->setCurrentCellMap(map);
    KvCell* mesh = map->findCellByName("mesh");
    ASSERT_NE(mesh, nullptr);
    mesh->ismesh = true;
    gModelController.ChangeAnimationSetupmode(true);
    EXPECT_TRUE(p.project->setupmode());
    EXPECT_EQ(views.rebuilt, std::vector<KvAnimation*>{p.pack->anime("walk")});
    // The list holds just the mesh cell: "body" and "arm" are in the same map and are left out.
    EXPECT_EQ(views.cells, std::vector<KvCell*>{mesh});
    EXPECT_EQ(views.timeLines, 1);
    // The same flag again does nothing.
    gModelController.ChangeAnimationSetupmode(true);
    EXPECT_EQ(views.timeLines, 1);
    p.project->setSetupmode(false);
}

TEST(SetupMode, TogglesWithinThreeHundredMillisecondsCountOnce)
{
    // Far beyond any tick an earlier toggle of this process stored.
    int64_t now = 1'000'000'000;
    // The clock reads now by reference, so a test moves time forward by adding to the variable and
    // needs no waiting.
    kvtest::HookScope clock(&KvController::setTickSourceHook,
                            KvController::TickSource([&now] { return now; }));
    for (const int gap : {100, 400}) {
        SCOPED_TRACE(gap);
        SetupFixture f;
        // Moves far past the last toggle of the previous round, so that the first toggle of this
        // round counts.
        now += 1'000'000;
        std::vector<bool> modes;
        for (int i = 0; i < 2; ++i) {
            gController.ToggleSetupMode();
            modes.push_back(gController.IsModeSetup());
            now += gap;
        }
        const std::vector<bool> once = {true, true};
        const std::vector<bool> twice = {true, false};
        // With 100 ms between them the second toggle is ignored and the mode stays on: true, true.
        // With 400 ms it counts and switches back: true, false.
        EXPECT_EQ(modes, gap < 300 ? once : twice);
    }
}

TEST(SetupMode, EnteringShowsTheSetupAnimationAndLeavingTheOneBefore)
{
    SetupFixture f;
    gController.ChangeSetupMode(true);
    EXPECT_TRUE(gController.IsModeSetup());
    EXPECT_EQ(f.current(), f.p.pack->anime("Setup"));
    ASSERT_FALSE(f.port.layoutSelections.empty());
    // The layout gets its selection again after the animation has changed, so the arm stays
    // selected in both directions.
    EXPECT_EQ(f.port.layoutSelections.back(), std::list<KvPart*>{f.p.part("arm")});

    // Follows the first call at once and still takes effect: the waiting time applies to
    // ToggleSetupMode, not to this direct change.
    gController.ChangeSetupMode(false);
    EXPECT_FALSE(gController.IsModeSetup());
    EXPECT_EQ(f.current(), f.p.pack->anime("walk"));
    EXPECT_EQ(f.port.layoutSelections.back(), std::list<KvPart*>{f.p.part("arm")});
}

TEST(SetupMode, FromTheSetupAnimationLeavingShowsTheFirstNormalAnimationByName)
{
    SetupFixture f;
    // Setup mode starts from the setup animation here, so there is no normal animation to remember
    // and go back to.
    f.p.select("Setup", nullptr);
    gController.ChangeSetupMode(true);
    EXPECT_EQ(f.current(), f.p.pack->anime("Setup"));
    gController.ChangeSetupMode(false);
    // "run" sorts before "walk".
    EXPECT_EQ(f.current(), f.p.pack->anime("run"));
}

TEST(SetupMode, ARememberedAnimationDeletedMeanwhileIsNotShownAgain)
{
    SetupFixture f;
    KvAnimation* walk = f.p.pack->anime("walk");
    gController.ChangeSetupMode(true);
    ASSERT_EQ(f.current(), f.p.pack->anime("Setup"));
    // walk goes while setup mode is on; leaving shows the first normal animation left.
    f.p.pack->deleteAnime(walk, true);
    // The remembered animation no longer exists, so the controller must not show it or read from
    // it. "run" is the first normal animation left.
    gController.ChangeSetupMode(false);
    EXPECT_EQ(f.current(), f.p.pack->anime("run"));
}

TEST(SetupMode, ASequencesAnimationStaysOutOfSetupMode)
{
    SetupFixture f;
    f.current()->setSequence(true, -1);
    gController.ChangeSetupMode(true);
    EXPECT_FALSE(gController.IsModeSetup());
    // Takes the flag back that the test set on the fixture's animation.
    f.current()->setSequence(false, -1);
}

} // namespace
