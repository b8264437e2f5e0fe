// The batch tools' launchers over the fixture project: what the animation selector lists and
// ticks, and when the tool's operation runs, with the dialogs and operations recorded.

#include "edit/controllers/currentpack.h"

#include "edit/controllers/editorviewport.h"
#include "app/tools/tooldialoglaunchers.h"
#include "model/anim/animation.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/undo/globalundobuffer.h"

#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The project tree's last selection.
struct TreePort : KvEditorViewPort {
    KvObject* projectTreeLastSelection(std::string*, std::string*) override { return selected; }
    // Null stands for an empty selection, which is how each test starts.
    KvObject* selected = nullptr;
};

// The selector ticks the rows named in tick (path/name, or the pack path alone) and answers
// ok; the length scaler's panel sets the scale it is told.
struct Dialogs : IKvToolDialogs {
    // Records the rows as the launcher prepared them and then plays the user's part. A pack row
    // has no parent path and is known by its name, such as "hero.kvae"; an animation row becomes
    // "hero.kvae/run". The lists describe the latest run, while selectorRuns keeps counting.
    bool runObjectSelector(const KvAnimeSelectorParams& params, const QString&, const QString& t,
                           std::vector<KvObjectCheckState>& rows) override
    {
        ++selectorRuns;
        title = t;
        includeSetup = params.includeSetup;
        listed.clear();
        ticked.clear();
        for (KvObjectCheckState& r : rows) {
            const std::string id = r.parentPath.empty() ? r.name : r.parentPath + "/" + r.name;
            listed.push_back(id);
            // Noted before the tick set is applied, so ticked shows the launcher's own
            // preselection and not the answer given here.
            if (r.isChecked)
                ticked.insert(id);
            // An empty tick set leaves the preselection as it is; otherwise every row is set,
            // which also clears ticks the launcher had made.
            if (!tick.empty())
                r.isChecked = tick.count(id) > 0;
        }
        return ok;
    }
    // Writes the scale straight into the launcher's parameters, as a user's input would. No
    // pointer to the new widget is kept here, so freeing it falls to the caller.
    QWidget* lengthScalerPanel(KvProject*, KvAnimationLengthScalerParams* params) override
    {
        params->scale = scale;
        return new QWidget;
    }
    QWidget* cellmapReferencePanel(KvCellmapReferenceChangerParams* params, bool options) override
    {
        optionsEnabled = options;
        // Differs from the default of true, so a 0 in the recorded text proves that the panel's
        // change reached the operation.
        params->removeInvalidCellRefKeys = false;
        return nullptr;
    }
    bool runCellmapReferenceDialog(QWidget*) override { return ok; }
    // On cancel the chosen list is left untouched. The two attributes given on ok are arbitrary;
    // the tests look at their number.
    bool selectAttributesWithPresets(QWidget*, KvProject*, const std::vector<int>& offered,
                                     std::vector<int>* chosen) override
    {
        offeredCount = static_cast<int>(offered.size());
        if (ok)
            *chosen = {2, 3};
        return ok;
    }
    bool scaleAnimationLength(const std::vector<KvAnimation*>& animations,
                              KvAnimationLengthScalerParams& params) override
    {
        ops.push_back("scale");
        scaled = animations;
        scaledBy = params.scale;
        return true;
    }
    bool resizeAnimationAndBoneParts(KvProject*, const std::vector<KvObject*>&,
                                     const KvVector3&) override
    {
        ops.push_back("resize");
        return true;
    }
    bool changeCellmapReference(const std::vector<KvAnimation*>& animations,
                                const KvCellmapReferenceChangerParams& params) override
    {
        ops.push_back("cellmap");
        referenced = animations;
        pairs = params.pairs.size();
        // Kept as text because the parameters arrive by reference and may be gone once the
        // launcher returns.
        text = params.toString();
        return true;
    }
    bool optimizeKey(const std::vector<KvAnimation*>& animations, const KvKeyOptimizerParams&) override
    {
        ops.push_back("optimize " + std::to_string(animations.size()));
        return true;
    }
    // Spells the flags out in a fixed order and ends with the number of chosen attributes: a cut
    // gives "copy cut 0", two chosen attributes give "copy chosen 2".
    bool copyKeyframe(bool cut, bool useChosen, const std::vector<int>& chosen, bool asKeys) override
    {
        ops.push_back(std::string("copy") + (cut ? " cut" : "") + (useChosen ? " chosen" : "") +
                      (asKeys ? " asKeys" : "") + " " + std::to_string(chosen.size()));
        return true;
    }

    // One answer shared by the selector, the cell map dialog and the attribute choice.
    bool ok = true;
    // In percent: 100 leaves the length alone and 200 doubles it.
    float scale = 100.0f;
    std::set<std::string> tick;
    int selectorRuns = 0;
    QString title;
    // Starts true, so a false can come only from a selector run.
    bool includeSetup = true;
    bool optionsEnabled = false;
    int offeredCount = 0;
    std::vector<std::string> listed;
    std::set<std::string> ticked;
    std::vector<std::string> ops;
    std::vector<KvAnimation*> scaled;
    float scaledBy = 0;
    std::vector<KvAnimation*> referenced;
    // Starts at a value no test expects, so a 0 shows that the operation ran and was given no
    // pairs.
    size_t pairs = 99;
    std::string text;
};

class ToolLaunchers : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use the pack without
    // checking it.
    void SetUp() override { ASSERT_TRUE(pack.loaded); }
    void TearDown() override
    {
        // The launchers keep their last parameters in objects that outlive a test. Without this
        // reset, a scale of 150 from one test would be the starting value of the next.
        KvKeptLengthScalerParams() = KvAnimationLengthScalerParams();
        KvKeptResizeMagnification() = KvVector3(1, 1, 1);
        KvKeptKeyOptimizerParams() = KvKeyOptimizerParams();
    }
    KvAnimation* anime(const char* name) const { return pack.pack->anime(name); }

    edittest::CurrentPack pack;
    Dialogs dialogs;
    TreePort tree;
    // Both scopes are declared after dialogs and tree, so they are destroyed first, while the
    // objects they point to still exist.
    kvtest::HookScopeOf<&KvSetToolDialogs> dialogScope{&KvSetToolDialogs, &dialogs};
    kvtest::HookScopeOf<&KvSetEditorViewPort> treeScope{&KvSetEditorViewPort, &tree};
};

} // namespace

TEST_F(ToolLaunchers, TheLengthScalerListsNoSetupAnimationAndAppliesOnlyARealScale)
{
    // The tick set is still empty in this first run, so the selector keeps what the launcher
    // derived from the tree's selection.
    tree.selected = anime("walk");
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, pack.project.get()));
    EXPECT_FALSE(dialogs.includeSetup);
    EXPECT_EQ(dialogs.listed, (std::vector<std::string>{"hero.kvae", "hero.kvae/run", "hero.kvae/walk"}));
    EXPECT_EQ(dialogs.ticked, (std::set<std::string>{"hero.kvae/walk"})) << "the tree's animation";
    EXPECT_TRUE(dialogs.ops.empty()) << "scale 100 applies nothing";

    // Cancelling at 150 and accepting at 100 both apply nothing; it takes an accepted dialog and a
    // scale other than 100. The launcher returns true in all three cases, so ops is what tells
    // them apart.
    const struct {
        bool ok;
        float scale;
        bool applied;
    } cases[] = {{false, 150, false}, {true, 100, false}, {true, 150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        dialogs.ok = c.ok;
        dialogs.scale = c.scale;
        dialogs.ops.clear();
        dialogs.tick = {"hero.kvae/run"};
        EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, pack.project.get()));
        EXPECT_EQ(!dialogs.ops.empty(), c.applied);
    }
    // Left by the last case, the one that ran the operation.
    EXPECT_EQ(dialogs.scaled, std::vector<KvAnimation*>{anime("run")});
    EXPECT_EQ(dialogs.scaledBy, 150.0f);
    EXPECT_EQ(KvKeptLengthScalerParams().scale, 150.0f) << "kept for the next call";
}

TEST_F(ToolLaunchers, APackSelectionTicksItsAnimationsAndTheResizerListsTheSetup)
{
    // Selecting the pack ticks its own row and the three animations below it, which makes the four
    // ticks expected further down.
    tree.selected = pack.pack;
    EXPECT_TRUE(OpenAnimeResizeDialog(nullptr, pack.project.get()));
    EXPECT_TRUE(dialogs.includeSetup);
    EXPECT_EQ(dialogs.listed, (std::vector<std::string>{"hero.kvae", "hero.kvae/Setup",
                                                        "hero.kvae/run", "hero.kvae/walk"}));
    EXPECT_EQ(dialogs.ticked.size(), 4u);
    EXPECT_EQ(dialogs.ops, std::vector<std::string>{"resize"});

    dialogs.ops.clear();
    dialogs.ok = false;
    // A cancelled dialog still returns true; false is what a null project gives.
    EXPECT_TRUE(OpenAnimeResizeDialog(nullptr, pack.project.get()));
    EXPECT_TRUE(dialogs.ops.empty()) << "cancelled";
}

TEST_F(ToolLaunchers, TheKeyOptimiserNeedsAnAttributeAndListsNoSetup)
{
    dialogs.tick = {"hero.kvae/run", "hero.kvae/walk"};
    // The default parameters already name at least one attribute, so this first run goes through.
    // The pack row is left unticked, and the operation receives two animations.
    EXPECT_TRUE(OpenKeyOptimizerDialog(nullptr, pack.project.get()));
    EXPECT_FALSE(dialogs.includeSetup);
    EXPECT_EQ(dialogs.ops, std::vector<std::string>{"optimize 2"});
    dialogs.ops.clear();
    // Empties the kept parameters that the next call starts from; TearDown puts the defaults back.
    KvKeptKeyOptimizerParams().attrs.clear();
    EXPECT_TRUE(OpenKeyOptimizerDialog(nullptr, pack.project.get()));
    EXPECT_TRUE(dialogs.ops.empty()) << "no attribute chosen";
}

TEST_F(ToolLaunchers, UnchangedCellMapPairsReachTheControllerEmpty)
{
    dialogs.tick = {"hero.kvae/walk"};
    EXPECT_TRUE(OpenCellmapReferenceChanger(nullptr, pack.project.get()));
    EXPECT_FALSE(dialogs.optionsEnabled);
    EXPECT_EQ(dialogs.pairs, 0u);
    EXPECT_EQ(dialogs.referenced, std::vector<KvAnimation*>{anime("walk")});
    // The text is each flag's name followed by 0 or 1, run together without separators. The 0
    // after removeInvalidCellRefKeys was set by the panel.
    EXPECT_EQ(dialogs.text, "addCellIfNotFoundInDstCellmap1removeInvalidCellRefKeys0selectedOnly0");

    // Makes "run" the current animation while the tick set still names "walk". Getting "run" below
    // shows that this variant goes by the editing state and not by the ticks.
    pack.select("run", nullptr);
    EXPECT_TRUE(OpenCellmapReferenceChangerDialogSelectedOnly(nullptr, pack.project.get()));
    EXPECT_TRUE(dialogs.optionsEnabled);
    EXPECT_EQ(dialogs.referenced, std::vector<KvAnimation*>{anime("run")});
    EXPECT_EQ(dialogs.text, "addCellIfNotFoundInDstCellmap1removeInvalidCellRefKeys0selectedOnly1");
    // Fresh parameters have all three flags on. So the selectedOnly0 of the first call was set by
    // the launcher, and is not merely a default.
    EXPECT_EQ(KvCellmapReferenceChangerParams().toString(),
              "addCellIfNotFoundInDstCellmap1removeInvalidCellRefKeys1selectedOnly1");
}

TEST_F(ToolLaunchers, KeyCopyAsksForAttributesOnlyForCopyAttribute)
{
    // The first three commands run although ok is false, which shows that they ask nothing.
    // CopyAttribute returns false when the choice is cancelled, unlike the batch launchers, which
    // return true.
    const struct {
        const char* command;
        bool ok;
        bool result;
        const char* op; // empty: nothing copied
    } cases[] = {
        {"CopyKeyframe", false, true, "copy 0"},
        {"CutKeyframe", false, true, "copy cut 0"},
        {"CopyFrameValueAsKey", false, true, "copy asKeys 0"},
        {"CopyAttribute", false, false, ""},
        {"CopyAttribute", true, true, "copy chosen 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        dialogs.ops.clear();
        dialogs.ok = c.ok;
        const std::string command = c.command;
        EXPECT_EQ(OpenAttributeSelector(nullptr, &command, pack.project.get()), c.result);
        // An empty op stands for an empty list, not for a list with one empty string.
        EXPECT_EQ(dialogs.ops, *c.op ? std::vector<std::string>{c.op} : std::vector<std::string>{});
    }
    // Set by the CopyAttribute cases alone, since the other commands do not open the attribute
    // choice.
    EXPECT_EQ(dialogs.offeredCount, 43);
}

// Each launcher has to turn down a null project before it opens a dialog. The recorder would
// answer ok, so a late check would show up in selectorRuns or ops.
TEST_F(ToolLaunchers, WithoutAProjectNothingIsShown)
{
    EXPECT_FALSE(OpenAnimationLengthScalerDialog(nullptr, nullptr));
    EXPECT_FALSE(OpenAnimeResizeDialog(nullptr, nullptr));
    EXPECT_FALSE(OpenCellmapReferenceChanger(nullptr, nullptr));
    EXPECT_FALSE(OpenCellmapReferenceChangerDialogSelectedOnly(nullptr, nullptr));
    EXPECT_FALSE(OpenKeyOptimizerDialog(nullptr, nullptr));
    const std::string command = "CopyKeyframe";
    EXPECT_FALSE(OpenAttributeSelector(nullptr, &command, nullptr));
    EXPECT_EQ(dialogs.selectorRuns, 0);
    EXPECT_TRUE(dialogs.ops.empty());
}

TEST_F(ToolLaunchers, WithoutTheToolDialogsTheLaunchersLogAndChangeNothing)
{
    kvtest::LogLines log;
    // Takes away the hook that the fixture installed, which leaves the launchers with no dialogs
    // to call.
    KvSetToolDialogs(nullptr);
    // With the default of 100 the scaling would be skipped anyway. At 150, the missing log line
    // further down shows that the absent selector counted as a cancel.
    KvKeptLengthScalerParams().scale = 150.0f;
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, pack.project.get()));
    const std::string command = "CopyAttribute";
    EXPECT_FALSE(OpenAttributeSelector(nullptr, &command, pack.project.get()));
    // Put back by hand, so that the fixture's scope ends with the hook it had set.
    KvSetToolDialogs(&dialogs);
    const auto has = [&](const std::string& text) {
        // Compares whole lines, which the log records with "0:" in front of the message.
        return std::find(log.lines.begin(), log.lines.end(), "0:" + text) != log.lines.end();
    };
    EXPECT_TRUE(has("tool launcher: no animation selector in this build"));
    EXPECT_TRUE(has("tool launcher: no attribute selector in this build"));
    EXPECT_FALSE(has("tool launcher: no length scaling in this build")) << "cancelled: not applied";
    EXPECT_TRUE(dialogs.ops.empty());
}

// Panels that answer, with the batch operations left to the built-in ones: the length scaler
// really scales what was ticked, as one step of the cross-file history.
TEST_F(ToolLaunchers, TheBuiltInBatchOperationsAreTheModelControllers)
{
    // Overrides just the two panels this launcher opens, so the scaling itself falls through to
    // the implementation in IKvToolDialogs.
    struct PanelsOnly : IKvToolDialogs {
        bool runObjectSelector(const KvAnimeSelectorParams&, const QString&, const QString&,
                               std::vector<KvObjectCheckState>& rows) override
        {
            for (KvObjectCheckState& r : rows)
                r.isChecked = r.parentPath + "/" + r.name == "hero.kvae/run";
            return true;
        }
        QWidget* lengthScalerPanel(KvProject*, KvAnimationLengthScalerParams* params) override
        {
            params->scale = 200.0f;
            return new QWidget;
        }
    } panels;
    // Replaces the fixture's recorder for this test. It is declared after panels, so it ends
    // before the object it points to.
    kvtest::HookScopeOf<&KvSetToolDialogs> panelScope{&KvSetToolDialogs, &panels};
    // Not passed to the launcher, yet the step is expected on its stack, so it has to exist before
    // the call.
    KvGlobalUndoBuffer global{0};
    // Both lengths are read before the scaling, because they are the reference for the doubling,
    // for the untouched animation and for the undo.
    const int run = anime("run")->settings.frameCount;
    const int walk = anime("walk")->settings.frameCount;
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, pack.project.get()));
    EXPECT_EQ(anime("run")->settings.frameCount, run * 2);
    EXPECT_EQ(anime("walk")->settings.frameCount, walk) << "not ticked";
    // The whole batch counts as one step, so a single undo brings back the old length.
    EXPECT_EQ(global.undoStack().size(), 1u);
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(anime("run")->settings.frameCount, run);
}

