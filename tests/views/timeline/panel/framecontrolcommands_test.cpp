// The time line panel's commands and controls: nudges over the selected parts as one undo
// step, the visibility toggles, folding by row and by part type, zoom steps, the frame-rate,
// start and end edits and the names generic commands take in each focused area.

#include "panelfixture.h"


#include "model/options/option.h"


#include <QPushButton>

#include <gtest/gtest.h>


using namespace timelinetest;

namespace {

// Drives a timeline panel through named operations, direct calls, typed edits and a button click,
// then checks the parts, the rows, the settings and the undo stack. Tests fill the fixture's scene
// and hand it to the panel with Rebuild, then choose selected parts, an active row or a focus area
// where the command depends on one. Expand flags written straight into parts after Rebuild are
// followed by UpdateContent before the next command. The chart width and the options belong to the
// whole process, so the tests that change them put the old values back.
class TimelineCommands : public TimelinePanelFixture {};

// Runs a table of operations on a and b, with c left unselected as the control. Each case needs a
// start without keys, which the undo at the end of the previous case provides.
TEST_F(TimelineCommands, EachNudgeChangesOnlyItsComponentsOfEverySelectedPartAndOneUndoRemovesIt)
{
    struct Case {
        const char* operation;
        std::vector<double> numbers;
        // A component missing from this list must get no key at all, not a key holding its default
        // value.
        std::vector<std::pair<K, float>> keys; // the keys made at the current frame
    };
    // Position and rotation nudges count from 0 and scale nudges from 1, so adding -0.01 to the
    // scale gives 0.99 on SCLY and no key on SCLX.
    const Case cases[] = {
        {"AddAttrPos", {0, 1}, {{K::POSY, 1}}},
        {"AddAttrPos", {3, 0}, {{K::POSX, 3}}},
        {"AddAttrPos", {-5, 5}, {{K::POSX, -5}, {K::POSY, 5}}},
        {"AddAttrScale", {0, -0.01}, {{K::SCLY, 0.99f}}},
        {"AddAttrScale", {0.05, 0.05}, {{K::SCLX, 1.05f}, {K::SCLY, 1.05f}}},
        {"AddAttrRot", {-5}, {{K::ROTZ, -5}}},
        // The sets write zeros and ones too.
        {"SetAttrScale", {1, 1}, {{K::SCLX, 1}, {K::SCLY, 1}}},
        {"SetAttrRot", {0}, {{K::ROTZ, 0}}},
    };
    KvPart* a = scene.add("a");
    KvPart* b = scene.add("b");
    KvPart* c = scene.add("c");
    panel->Rebuild(scene.walk);
    select({a, b});
    gController.SetCurrentTime(4);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.operation);
        const size_t before = undo()->undoStack().size();
        ASSERT_TRUE(panel->callOperation(t.operation, t.numbers));
        EXPECT_EQ(undo()->undoStack().size(), before + 1) << "one undo step";
        for (K kind : {K::POSX, K::POSY, K::SCLX, K::SCLY, K::ROTZ}) {
            // Stays empty when the case lists no key for this kind, and the check below then
            // demands that the part has none.
            std::optional<float> expected;
            for (const auto& [k, v] : t.keys)
                if (k == kind)
                    expected = v;
            for (KvPart* part : {a, b}) {
                const std::optional<float> got = value(part, kind, 4);
                // Fatal on a mismatch, so neither optional is dereferenced while empty just below.
                ASSERT_EQ(got.has_value(), expected.has_value()) << static_cast<int>(kind);
                if (expected) {
                    EXPECT_NEAR(*got, *expected, 1e-5f) << static_cast<int>(kind);
                }
            }
            EXPECT_FALSE(value(c, kind, 4)) << "an unselected part keeps its keys";
        }
        // Without this undo the nudges would add up: POSX 3 from the second case and -5 from the
        // third would end at -2, not -5.
        ASSERT_TRUE(undo()->undo());
        for (K kind : {K::POSX, K::POSY, K::SCLX, K::SCLY, K::ROTZ})
            EXPECT_FALSE(value(a, kind, 4));
    }
    // Taken after the loop's undos, so the comparison covers the zero nudges alone.
    const size_t before = undo()->undoStack().size();
    for (const char* noOp : {"AddAttrPos", "AddAttrScale", "AddAttrRot", "AddAttrScaleKeepRatio"})
        panel->callOperation(noOp, {0, 0});
    EXPECT_EQ(undo()->undoStack().size(), before) << "zero nudges change nothing";
    EXPECT_FALSE(panel->callOperation("NoSuchOperation", {}));
}

// The first half toggles scenes of different sizes; the second uses the fixture's scene to toggle
// everything except the active row.
TEST_F(TimelineCommands, ToggleAllShowsEverythingUnlessMoreThanHalfIsShownAndExcludeSparesTheActiveRow)
{
    struct Case {
        int parts;   // rows besides the root's
        int hidden;  // of them, the first ones
        bool shows;  // all rows shown afterwards
    };
    // The root's row counts: 4 rows with 2 shown show, 4 with 3 shown hide, 5 with 2 show.
    const Case cases[] = {{3, 2, true}, {3, 1, false}, {4, 3, true}};
    for (const Case& t : cases) {
        Scene local;
        std::vector<KvPart*> parts;
        for (int i = 0; i < t.parts; ++i)
            parts.push_back(local.add("p" + std::to_string(i)));
        // At least one row is hidden in each case, so parts[0] starts hidden and must be hidden
        // again after the undo.
        for (int i = 0; i < t.hidden; ++i)
            parts[static_cast<size_t>(i)]->show = false;
        // Each local scene has its own pack, and the undo below is looked up by that pack.
        KvUndoBufferManager::createBuffer(local.pack);
        panel->Rebuild(local.walk);
        panel->PartToggleAllVisibility();
        for (KvPart* part : parts)
            EXPECT_EQ(part->show, t.shows) << t.parts << " " << t.hidden;
        EXPECT_EQ(local.root()->show, t.shows);
        ASSERT_TRUE(KvUndoBufferManager::getBuffer(local.pack)->undo());
        EXPECT_FALSE(parts[0]->show) << "one undo puts every row back";
        // The local scene dies at the end of this pass, so the panel has to let go of it first.
        panel->Rebuild(nullptr);
    }

    KvPart* a = scene.add("a");
    KvPart* b = scene.add("b");
    KvPart* c = scene.add("c");
    // Leaves a as the only shown row, the state in which the exclude toggle shows the others; the
    // second call then finds them shown and hides them.
    scene.root()->show = b->show = c->show = false;
    panel->Rebuild(scene.walk);
    panel->setActiveItem(rowOf(a), -1);
    panel->PartToggleExcludeVisibility();
    EXPECT_TRUE(b->show && c->show && scene.root()->show) << "only the active row shown: show the rest";
    EXPECT_TRUE(a->show);
    panel->PartToggleExcludeVisibility();
    EXPECT_FALSE(b->show || c->show || scene.root()->show);
    EXPECT_TRUE(a->show) << "the active row keeps its flag";
    EXPECT_FALSE(rowOf(b)->visible);
    // Acts on the active row, still a, and the row's visible flag must follow the part's.
    panel->PartToggleVisibility();
    EXPECT_FALSE(a->show);
    EXPECT_FALSE(rowOf(a)->visible);
}

// The tree is shape > inner > leaf beside plain > under, so two nested parts share the folded type
// and one branch is of another.
TEST_F(TimelineCommands, FoldingByTypeSparesTheRootAndRowFoldingWritesThePartsFlagsWithoutUndo)
{
    KvPart* shape = scene.add("shape", nullptr, KvPartType::shape);
    KvPart* inner = scene.add("inner", shape, KvPartType::shape);
    KvPart* leaf = scene.add("leaf", inner);
    KvPart* plain = scene.add("plain");
    KvPart* under = scene.add("under", plain);
    panel->Rebuild(scene.walk);
    const size_t steps = undo()->undoStack().size();

    // A first number of 1 folds. The row of inner is hidden because its parent shape is folded,
    // while under stays in view because plain keeps its flag.
    panel->callOperation("FoldOrAllExpandPartType", {1, static_cast<double>(KvPartType::shape)});
    EXPECT_FALSE(shape->expandChildren);
    EXPECT_FALSE(inner->expandChildren);
    EXPECT_TRUE(plain->expandChildren);
    EXPECT_TRUE(rowOf(inner)->hidden);
    EXPECT_FALSE(rowOf(under)->hidden);
    // Folding the root's type leaves the root's row alone; expanding unfolds it too.
    scene.root()->expandChildren = false;
    // The flag was written straight into the part, so the panel is brought up to date before the
    // command runs.
    panel->UpdateContent(false, false, false);
    panel->FoldOrAllExpandPartType(false, KvPartType::shape);
    EXPECT_TRUE(scene.root()->expandChildren);
    EXPECT_TRUE(shape->expandChildren);
    EXPECT_FALSE(rowOf(leaf)->hidden);

    // Folding the active row and unfolding it again unfolds every row under it.
    inner->expandChildren = false;
    panel->UpdateContent(false, false, false);
    panel->setActiveItem(rowOf(shape), -1);
    panel->TreeFoldOrExpand();
    EXPECT_FALSE(shape->expandChildren);
    panel->TreeFoldOrExpand();
    EXPECT_TRUE(shape->expandChildren);
    EXPECT_TRUE(inner->expandChildren);
    EXPECT_FALSE(rowOf(leaf)->hidden);

    // Attribute lines are opened on two separate branches while only plain is active, to show that
    // the command reaches beyond the active row.
    for (KvPart* part : {shape, plain})
        part->expandAttribute = true;
    panel->UpdateContent(false, false, false);
    panel->setActiveItem(rowOf(plain), -1);
    ASSERT_TRUE(panel->callOperation("TreeFoldAllAttributeLines", {}));
    EXPECT_FALSE(shape->expandAttribute || plain->expandAttribute);
    EXPECT_EQ(panel->ActiveItem(), rowOf(plain)) << "the active row is activated again";
    EXPECT_EQ(undo()->undoStack().size(), steps) << "folds are not edits";
}

// Each case sets the width directly and takes one step, so the cases do not depend on each other.
TEST_F(TimelineCommands, ZoomStepsAlongTheWidthListAndStoresTheWidth)
{
    struct Case {
        int from;
        bool in;
        int to;
    };
    // The ends hold: 32 stays 32 zooming in and 8 stays 8 zooming out. A width between steps lands
    // on a listed one, so 18 zooms in to 20, just as 16 does.
    const Case cases[] = {{28, true, 32}, {32, true, 32}, {16, false, 12}, {18, true, 20},
                          {10, false, 12}, {8, false, 8}, {16, true, 20}};
    scene.add("a");
    panel->Rebuild(scene.walk);
    const int saved = TKVItem::ChartChipWidth;
    for (const Case& t : cases) {
        TKVItem::ChartChipWidth = t.from;
        t.in ? panel->ChartZoomIn() : panel->ChartZoomOut();
        EXPECT_EQ(TKVItem::ChartChipWidth, t.to) << t.from << (t.in ? " in" : " out");
        // At an end the width does not change, and the option may still hold the value of an
        // earlier case, so it is checked only after a real step.
        if (t.to != t.from) {
            EXPECT_EQ(KvOption::getInstance()->frameControlViewSettings.chartChipWidth, t.to);
            EXPECT_EQ(panel->chartContentRect().right(), scene.walk->settings.frameCount * t.to)
                << "the chart is laid out at the new width";
        }
    }
    // The checks in the loop are not fatal, so this restore is reached even when a case fails.
    TKVItem::ChartChipWidth = saved;
    KvOption::getInstance()->frameControlViewSettings.chartChipWidth = saved;
}

TEST_F(TimelineCommands, TheFrameRateEditKeepsOneToSixtyAndTheStartAndEndEditsStayInsideTheAnimation)
{
    scene.walk->settings.frameCount = 100;
    scene.walk->settings.startFrame = 0;
    scene.walk->settings.endFrame = 40;
    scene.walk->settings.fps = 30;
    scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);

    // The typed 0 is raised to 1 both in the edit and in the setting.
    type(edit("UnitTimeEdit"), "0");
    EXPECT_EQ(edit("UnitTimeEdit")->value(), 1);
    EXPECT_EQ(scene.walk->settings.fps, 1);
    panel->callOperation("SetFPS", {30});
    EXPECT_EQ(scene.walk->settings.fps, 30) << "the presets arrive through the edit";
    // Takes back only the preset, so the rate returns to the 1 typed before it, not to the initial
    // 30.
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(scene.walk->settings.fps, 1);

    // With 100 frames the last one is 99, so 250 becomes 99. The end was 40, now before the start,
    // and is moved to 99 as well.
    type(edit("StartFrameEdit"), "250");
    EXPECT_EQ(edit("StartFrameEdit")->value(), 99);
    EXPECT_EQ(edit("EndFrameEdit")->value(), 99);
    EXPECT_EQ(scene.walk->settings.startFrame, 99);
    EXPECT_EQ(scene.walk->settings.endFrame, 99);
    type(edit("EndFrameEdit"), "20");
    EXPECT_EQ(edit("StartFrameEdit")->value(), 20) << "an end before the start takes the start along";
    EXPECT_EQ(scene.walk->settings.startFrame, 20);
    EXPECT_EQ(scene.walk->settings.endFrame, 20);
}

// Checks the same table twice, first with the manualWeight option as it stands and then with it
// turned on.
TEST_F(TimelineCommands, GenericCommandsTakeTheNamesOfTheFocusedArea)
{
    struct Case {
        int area;
        const char* name;
        const char* alias;
    };
    // Area 2 adds Part to the edit commands and area 1 adds Keyframe, while 0 and 3 leave them
    // alone. Zoom names get their Fc prefix in every area listed here. Matching is case-sensitive,
    // so "copy" passes through.
    const Case cases[] = {
        {2, "Copy", "CopyPart"},       {2, "Cut", "CutPart"},        {2, "Paste", "PastePart"},
        {2, "Delete", "DeletePart"},   {1, "Delete", "DeleteKeyframe"}, {1, "Copy", "CopyKeyframe"},
        {1, "Paste", "PasteKeyframe"}, {1, "Cut", "CutKeyframe"},    {3, "Copy", "Copy"},
        {3, "Delete", "Delete"},       {0, "Paste", "Paste"},        {0, "ZoomIn", "FcZoomIn"},
        {2, "ZoomOut", "FcZoomOut"},   {3, "ZoomIn", "FcZoomIn"},    {1, "copy", "copy"},
        {2, "Undo", "Undo"},
    };
    for (const Case& t : cases) {
        panel->setFocusArea(t.area);
        EXPECT_EQ(panel->adjustAlias(QString::fromLatin1(t.name), QString()), QString::fromLatin1(t.alias))
            << t.area << " " << t.name;
    }
    // A reference to the option itself, so the exchange switches it on for the panel and hands
    // back the old value for the restore below.
    bool& manual = KvOption::getInstance()->layoutViewSettings.manualWeight;
    const bool saved = std::exchange(manual, true);
    for (const Case& t : cases) {
        panel->setFocusArea(t.area);
        // With the option on, each name comes back unchanged, zoom names included.
        EXPECT_EQ(panel->adjustAlias(QString::fromLatin1(t.name), QString()), QString::fromLatin1(t.name));
    }
    manual = saved;
}

} // namespace

namespace {

TEST_F(TimelineCommands, TheLoopButtonSetsTheAnimationsLoopAsOneUndoStep)
{
    scene.walk->settings.loop = false;
    scene.add("a");
    panel->Rebuild(scene.walk);
    panel->SetEnabled(true);
    auto* loop = panel->findChild<QPushButton*>(QStringLiteral("btn_looptgl"));
    ASSERT_NE(loop, nullptr);
    // Both the command and the button are enabled first, since a disabled button ignores the
    // click.
    KvGUI::SetCommandEnabled("AnimeToggleLoop", true);
    loop->setEnabled(true);
    // Button and setting both start off, so the click has to turn the loop on.
    loop->setChecked(false);
    QTest::mouseClick(loop, Qt::LeftButton);
    EXPECT_TRUE(scene.walk->settings.loop);
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(scene.walk->settings.loop);
}

} // namespace

namespace {

// Both parts are selected but only a has chart keys selected, so the chart selection must win over
// the part selection and the current frame.
TEST_F(TimelineCommands, WithChartKeysSelectedANudgeChangesTheirPartsAtTheirFramesOnly)
{
    KvPart* a = scene.add("a");
    KvPart* b = scene.add("b");
    panel->Rebuild(scene.walk);
    select({a, b});
    // Frame 1 is neither 3 nor 5, so a key made at the current frame by mistake would show up.
    gController.SetCurrentTime(1);
    panel->chartSelection() = {{rowOf(a), 3}, {rowOf(a), 5}};
    panel->AddAttrPos(0, 1);
    // The fallback of -99 makes a missing key fail the comparison instead of reading an empty
    // optional.
    EXPECT_FLOAT_EQ(value(a, K::POSY, 3).value_or(-99), 1);
    EXPECT_FLOAT_EQ(value(a, K::POSY, 5).value_or(-99), 1);
    EXPECT_FALSE(value(a, K::POSY, 1)) << "not at the current frame";
    EXPECT_FALSE(value(b, K::POSY, 3)) << "a selected row without chart keys";
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(value(a, K::POSY, 3));
}

} // namespace
