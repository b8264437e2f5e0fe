#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/controllers/playbackviewport.h"
#include "foundation/log/logcapture.h"
#include "model/anim/animepack.h"
#include "model/attr/value/attrvalue.h"
#include "model/message/message.h"
#include "model/part/part.h"
#include "model/anim/animation.h"
#include "model/part/model.h"
#include "model/sequence/sequence.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undoobject.h"
#include "model/cell/cell.h"
#include "foundation/files/file.h"
#include "model/anim/partanime.h"
#include "model/attr/value/audioattr.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"
#include "model/sound/audiopack.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/sequence/sequencepack.h"
#include "playback/sound/audiocontroller.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <list>
#include <string>
#include <vector>

using namespace edittest;

namespace {

class StopPort : public KvEditorViewPort {
public:
    std::vector<std::string> calls;
    void playbackStop() override { calls.push_back("stop"); }
    void projectTreeSetCurrentCharMap(KvCharMap* map) override
    {
        calls.push_back(map ? "tree charmap" : "tree charmap(null)");
    }
};

std::vector<std::string> preloadLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find("Preloading sound...") != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace

// The setters keep their object in the project; those of packs and lists that playback may
// depend on stop it; the character map tells the tree only when asked.
TEST(CurrentObjects, EachSetterStoresItsObjectAndThePackAndListSettersStopPlayback)
{
    EditScope edit;
    StopPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    KvProject* project = pack.project.get();
    // Objects outside the project: the setters only store them.
    KvTextureList otherList;
    KvCharMap map;
    KvEffectFile effectFile;
    TextureInfo textureEntry;
    KvSequencePack sequencePack;
    KvAudioPack soundList;
    KvCharMap* charMap = &map;
    KvEffectFile* effect = &effectFile;
    TextureInfo* texture = &textureEntry;
    KvSequencePack* sequences = &sequencePack;
    KvAudioPack* sounds = &soundList;

    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> stored;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"char map", [&] { gController.SetCurrentCharMap(charMap, false); },
         [&] { return project->currentCharMap() == charMap; }, {}},
        {"char map shown", [&] { gController.SetCurrentCharMap(nullptr, true); },
         [&] { return project->currentCharMap() == nullptr; }, {"tree charmap(null)"}},
        {"effect", [&] { gController.SetCurrentEffect(effect); },
         [&] { return project->currentEffect() == effect; }, {}},
        {"texture", [&] { gController.SetCurrentTexture(texture); },
         [&] { return project->currentTexture() == texture; }, {}},
        {"sequence pack", [&] { gController.SetCurrentSequencePack(sequences); },
         [&] { return project->currentSequencePack() == sequences; }, {"stop"}},
        {"sound list", [&] { gController.SetCurrentAudioPack(sounds); },
         [&] { return project->currentAudioPack() == sounds; }, {"stop"}},
        {"texture list", [&] { gController.SetCurrentTextureList(&otherList); },
         [&] { return project->textureListInUse() == &otherList; }, {"stop"}},
    };
    for (const Case& c : cases) {
        port.calls.clear();
        c.set();
        EXPECT_TRUE(c.stored()) << c.name;
        EXPECT_EQ(port.calls, c.heard) << c.name;
    }
    // Nothing of these may outlive the test in the project.
    gController.SetCurrentEffect(nullptr);
    gController.SetCurrentTexture(nullptr);
    gController.SetCurrentSequencePack(nullptr);
    gController.SetCurrentAudioPack(nullptr);
    gController.SetCurrentTextureList(&project->textureList());
}

// Every sound the animation's sound keys name is decoded ahead once: keys naming one file
// twice give one preload, a name the list lacks none; making the animation current preloads
// only while the option asks for it.
TEST(CurrentObjects, ASoundNamedByTheAnimationsKeysIsPreloadedOnceAndOnlyWhenTheOptionAsks)
{
    EditScope edit;
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    KvProject* project = pack.project.get();
    setCurrentKvProject(project);
    const std::string dir = kvtest::makeTempDir("preload");
    ASSERT_TRUE(KvFile::copy(KV_FIXTURES_DIR "/sound/tone.wav", dir + "/tone.wav", true));
    std::string destDir = dir;
    auto* sounds = static_cast<KvAudioPack*>(project->createAudioPack(dir + "/se.kvse", &destDir, true, true));
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->addSoundFile(dir + "/tone.wav", "tone"));
    ASSERT_TRUE(sounds->addSoundFile(dir + "/tone.wav", "again"));

    KvAnimation* run = pack.pack->anime("run");
    ASSERT_NE(run, nullptr);
    KvPart* speaker = pack.part("arm");
    ASSERT_NE(speaker, nullptr);
    speaker->type = KvPartType::kvaudio;
    KvPartAnime* anime = run->anime(speaker) ? run->anime(speaker) : run->createPartAnime(speaker, -1);
    ASSERT_NE(anime, nullptr);
    const char* names[] = {"tone", "again", "tone", "missing"};
    for (int i = 0; i < 4; ++i) {
        KvKeyframe* key = anime->addKeyframeNonUndo(KvAttributeKind::ADIO, i * 5, nullptr);
        ASSERT_NE(key, nullptr) << i;
        KvAudioAttr value;
        value.SoundListID = sounds->table().id;
        value.SoundName = names[i];
        static_cast<KvTAttrValue<KvAudioAttr>*>(key->value)->value = value;
    }
    const std::string expected =
        "0:Preloading sound..." + KvAudioController::getSoundFileNamePath(sounds->table().id, "tone");
    ASSERT_NE(expected, "0:Preloading sound...");
    {
        kvtest::LogLines log;
        KvPreloadSoundDataForAnimation(run);
        EXPECT_EQ(preloadLines(log.lines), std::vector<std::string>{expected});
    }
    bool& option = KvOption::getInstance()->getValues<bool>()["env.other.preloadSoundFile"];
    const bool was = option;
    for (const bool on : {false, true}) {
        option = on;
        kvtest::LogLines log;
        gController.SetCurrentAnimation(pack.pack->anime("walk"));
        gController.SetCurrentAnimation(run);
        EXPECT_EQ(preloadLines(log.lines).size(), on ? 1u : 0u) << on;
    }
    option = was;
    setCurrentKvProject(nullptr);
}

namespace {

// A time line whose part tree has the given parts selected; it records the cells handed to
// the cell map view.
class OutlinePort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        s.treePartStore = tree;
        s.treePartSelection = &s.treePartStore;
        return true;
    }
    void cellMapViewSetCellSelectionSub(const std::vector<KvCell*>& cells) override
    {
        std::vector<std::string> names;
        for (KvCell* cell : cells)
            names.push_back(cell->name());
        heard.push_back(names);
    }
    std::list<KvPart*> tree;
    std::vector<std::vector<std::string>> heard;
};

} // namespace

// With descendant outlines on, choosing a part hands the cell map view the cells that the
// selected parts and their descendants show at the current frame; normal and mesh parts
// count, and with the setting off the outlines are cleared.
TEST(CurrentObjects, ThePartsCellsAtTheFrameAreOutlinedOnTheCellMapOnlyWhileTheSettingIsOn)
{
    EditScope edit;
    OutlinePort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("run", nullptr);
    bool& outline = KvOption::getInstance()->layoutViewSettings.showDescendantOutline;
    const bool was = outline;

    using Names = std::vector<std::string>;
    struct Case {
        const char* selected;
        int frame;
        bool on;
        Names cells;
    };
    // In "run" the arm, a child of the body, shows "body" from frame 2 and "mesh" from 7.
    const Case cases[] = {
        {"body", 7, true, Names{"mesh"}},
        {"arm", 3, true, Names{"body"}},
        {"bone", 7, true, Names{}},
        {"body", 7, false, Names{}},
    };
    for (const Case& c : cases) {
        outline = c.on;
        port.tree = {pack.part(c.selected)};
        gController.SetCurrentTime(c.frame);
        port.heard.clear();
        gController.SetCurrentPart(pack.part(c.selected), -1, false);
        ASSERT_EQ(port.heard.size(), 1u) << c.selected;
        EXPECT_EQ(port.heard.front(), c.cells) << c.selected << " at " << c.frame << (c.on ? " on" : " off");
    }
    outline = was;
    gController.SetCurrentTime(0);
}

namespace {

class LengthTimeLine : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    int frameLength() override { return length; }
    void timeLineSetCurrentTime(int frame) override { shown = frame; }
    int length = 0;
    int shown = -1;
};

} // namespace

// The frame stays within the time line: its length itself is still a place; a time line
// that knows no length yet leaves the frame as asked.
TEST(CurrentObjects, AFrameOutsideTheTimeLineIsBroughtBackToItsEnds)
{
    EditScope edit;
    LengthTimeLine port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    struct Case {
        int length;
        int asked;
        int frame;
    };
    const Case cases[] = {{20, 50, 20}, {20, 20, 20}, {20, -3, 0}, {20, 7, 7}, {0, 50, 50}};
    for (const Case& c : cases) {
        port.length = c.length;
        gController.SetCurrentTime(c.asked);
        EXPECT_EQ(gController.getTime_(), c.frame) << c.length << " " << c.asked;
        EXPECT_EQ(port.shown, c.frame) << c.length << " " << c.asked;
    }
    gController.SetCurrentTime(0);
}

namespace {

class TimeOrderPort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    int frameLength() override { return 30; }
    void attrDialogsBeforeChange() override { calls.push_back("dialogs commit"); }
    void timeLineSetCurrentTime(int f) override { calls.push_back("time line " + std::to_string(f)); }
    void attributePanelChangeTime(int f) override { calls.push_back("panel " + std::to_string(f)); }
    void curveEditorSetCurrent(int f) override { calls.push_back("curves " + std::to_string(f)); }
    void attrDialogsChangeTime(int f) override { calls.push_back("dialogs " + std::to_string(f)); }
    void cellMapViewOnTimeChange(int f) override { calls.push_back("cell map " + std::to_string(f)); }
    void partTreeOnChangeTime(int f) override { calls.push_back("part tree " + std::to_string(f)); }
    std::vector<std::string> calls;
};

} // namespace

// A new frame reaches the time line first, then the attribute panel and the curve editor, and
// only then the value dialogs, which read the frame the panel shows.
TEST(CurrentObjects, ANewFrameReachesTheViewsInTheirOrderWithTheValueDialogsAfterThePanel)
{
    EditScope edit;
    TimeOrderPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    gController.SetCurrentTime(0);
    port.calls.clear();

    gController.SetCurrentTime(40);

    const std::vector<std::string> expected = {"dialogs commit", "time line 30", "panel 30",
                                               "curves 30",      "dialogs 30",   "cell map 30",
                                               "part tree 30"};
    EXPECT_EQ(port.calls, expected);
    gController.SetCurrentTime(0);
}

namespace {

// A time line of fixed length that records what the controller asks of it and of the views
// around it.
class SwitchPort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    int frameLength() override { return length; }
    void setPlayAreaTime(int start, int end) override
    {
        calls.push_back("area " + std::to_string(start) + "-" + std::to_string(end));
    }
    void clearPlayArea() override { calls.push_back("area cleared"); }
    void SetActiveItem(bool only, KvAtom* atom, std::string tag) override
    {
        active.push_back(std::string(only ? "only " : "") + (atom ? "part " : "none ") + tag);
    }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        for (const auto& [part, frame] : partCells)
            s.AddPartSelection(part, frame);
        for (KvPart* part : treeParts)
            s.AddTreePartSelection(part);
        return true;
    }
    void getVisibleItems(std::list<KvAtom*>& out) override
    {
        out.assign(visible.begin(), visible.end());
    }
    void playbackSetPlayRange(bool on, int start, int end) override
    {
        calls.push_back(on ? "range " + std::to_string(start) + "-" + std::to_string(end)
                           : std::string("range off"));
    }
    void playbackStop() override { calls.push_back("stop"); }
    void setCommandEnabled(const char* name, bool on) override { enabled[name] = on; }
    void projectTreeSetCurrentAnimation(KvAnimation* a, bool expand) override
    {
        calls.push_back(std::string("tree ") + (a ? a->name() : "none") + (expand ? " open" : ""));
    }
    void partTreeClear() override { calls.push_back("part tree cleared"); }
    void layoutInfoSetEnabled(bool on) override { calls.push_back(on ? "info on" : "info off"); }
    void timeLineSetWidgetEnable(bool on) override
    {
        calls.push_back(on ? "time line on" : "time line off");
    }
    void curveEditorShowKeyList(KvAttrKeyList* list) override { shownList = list; }
    void curveEditorSetCurrentAttribute(KvAttributeKind kind) override { curveKind = int(kind); }
    void curveEditorSetPartsSelection(const std::list<KvPart*>& parts) override
    {
        curveParts = parts;
    }
    void cellMapViewSetCellSelection(const std::vector<KvCell*>& cells) override
    {
        viewCells = cells;
    }
    std::unique_ptr<KvViewRepaintHold> holdAnimationViewRepaints() override
    {
        struct Hold final : KvViewRepaintHold {
            explicit Hold(std::vector<std::string>& calls) : calls(calls) { calls.push_back("hold"); }
            ~Hold() override { calls.push_back("release"); }
            std::vector<std::string>& calls;
        };
        return std::make_unique<Hold>(calls);
    }
    void cellMapViewOnPartChange(KvPart* part) override
    {
        calls.push_back("cell map part " + (part ? part->name() : std::string("none")));
    }
    void attributePanelChangeAttribute(KvAttributeKind kind) override
    {
        calls.push_back("attribute panel " + KvToString(kind));
    }
    bool has(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    int length = 100;
    std::vector<std::string> calls;
    std::vector<std::string> active;
    std::map<std::string, bool> enabled;
    std::set<KvFrameControlSelection::PartCell> partCells;
    std::list<KvPart*> treeParts;
    std::vector<KvPart*> visible;
    KvAttrKeyList* shownList = nullptr;
    int curveKind = -2;
    std::list<KvPart*> curveParts;
    std::vector<KvCell*> viewCells;
};

} // namespace

// Another animation of the same pack keeps the current part; with no animation shown before,
// the root of the model becomes current; a sequence's playback animation leaves no part and
// keeps the chosen sequence, which any other animation clears.
TEST(CurrentObjects, SwitchingAnimationsChoosesThePartAndLeavesOrKeepsTheSequence)
{
    EditScope edit;
    SwitchPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    KvProject* project = pack.project.get();
    KvAnimation* run = pack.pack->anime("run");
    KvAnimation* walk = pack.pack->anime("walk");
    KvSequencePack sequences;
    KvSequence sequence;

    pack.select("run", "arm");
    gController.SetCurrentAnimation(walk);
    EXPECT_EQ(project->currentAnimation(), walk);
    EXPECT_EQ(project->currentPart(), pack.part("arm")) << "the same pack";
    EXPECT_TRUE(port.has("tree walk open"));
    EXPECT_TRUE(port.has("info on"));
    EXPECT_TRUE(port.has("time line on"));

    project->setCurrentAnimation(nullptr);
    project->setCurrentPart(pack.part("arm"));
    gController.SetCurrentAnimation(run);
    EXPECT_EQ(project->currentPart(), pack.pack->model()->rootPart()) << "nothing shown before";

    // The sequence's own animation: no part, the sequence stays chosen.
    project->setCurrentSequence(&sequence);
    walk->setSequence(true, 0);
    port.calls.clear();
    gController.SetCurrentAnimation(walk);
    walk->setSequence(false, 0);
    EXPECT_EQ(project->currentPart(), nullptr);
    EXPECT_EQ(project->currentSequence(), &sequence);
    EXPECT_TRUE(port.has("info off")) << "a sequence's animation has no settings to edit";

    gController.SetCurrentAnimation(run);
    EXPECT_EQ(project->currentSequence(), nullptr) << "an animation leaves sequence playback";
    EXPECT_EQ(project->currentPart(), nullptr) << "walk stood for the sequence in run's own pack";

    port.calls.clear();
    gController.SetCurrentAnimation(nullptr);
    EXPECT_EQ(project->currentPart(), nullptr);
    EXPECT_TRUE(port.has("part tree cleared"));
    EXPECT_TRUE(port.has("time line off"));
    EXPECT_FALSE(port.enabled["RenderAll"]);
    gController.SetCurrentAnimation(run);
    EXPECT_TRUE(port.enabled["RenderAll"]);
    gController.SetCurrentTime(0);
}

// A switch holds the views still from before the first view hears of it until after the
// play range is set, once; the part reaches the cell map view and the attribute the panel.
TEST(CurrentObjects, TheViewsOfASwitchAreHeldStillUntilItEndsAndThePartReachesTheCellMapView)
{
    EditScope edit;
    SwitchPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("run", "arm");
    port.calls.clear();
    gController.SetCurrentAnimation(pack.pack->anime("walk"));
    ASSERT_FALSE(port.calls.empty());
    EXPECT_EQ(port.calls.front(), "hold");
    EXPECT_EQ(port.calls.back(), "release");
    EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "hold"), 1);
    EXPECT_TRUE(port.has("cell map part arm")) << "the kept part, inside the hold";
    const auto released = std::find(port.calls.begin(), port.calls.end(), "release");
    EXPECT_LT(std::find(port.calls.begin(), port.calls.end(), "tree walk open"), released);
    EXPECT_LT(std::find(port.calls.begin(), port.calls.end(), "range off"), released);

    port.calls.clear();
    gController.SetCurrentPart(pack.part("body"), -1, false);
    EXPECT_EQ(port.calls, std::vector<std::string>{"cell map part body"}) << "no hold for a part";
    port.calls.clear();
    gController.SetCurrentAttribute(KvAttributeKind::POSX, false, false, true);
    gController.SetCurrentAttribute(KvAttributeKind::POSY, false, false, false);
    EXPECT_EQ(port.calls, std::vector<std::string>{"attribute panel POSX"});
    gController.SetCurrentAttribute(KvAttributeKind::invalid, false, false, false);
    gController.SetCurrentTime(0);
}

// Each animation opens at the frame it was left at, brought inside its frames; its play
// range goes to playback and the time line, or both are cleared; while an undo is performed
// the range waits for the undo updater.
TEST(CurrentObjects, AnAnimationOpensAtItsRememberedFrameWithItsPlayRange)
{
    EditScope edit;
    SwitchPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvGlobalUndoBuffer global(0);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    KvAnimation* run = pack.pack->anime("run");   // 11 frames
    KvAnimation* walk = pack.pack->anime("walk"); // 20 frames
    pack.select("run", "body");

    gController.SetCurrentTime(7);
    EXPECT_EQ(run->lastFrame, 7) << "the frame shown is remembered";
    walk->lastFrame = 25;
    walk->settings.playArea = {true, 3, 9};
    port.calls.clear();
    gController.SetCurrentAnimation(walk);
    EXPECT_EQ(gController.getTime_(), 19) << "beyond the frames: the last one";
    EXPECT_EQ(walk->lastFrame, 19);
    EXPECT_TRUE(port.has("stop"));
    EXPECT_TRUE(port.has("range 3-9"));
    EXPECT_TRUE(port.has("area 3-9"));

    port.calls.clear();
    gController.SetCurrentAnimation(run);
    EXPECT_EQ(gController.getTime_(), 7);
    EXPECT_TRUE(port.has("range off"));
    EXPECT_TRUE(port.has("area cleared"));

    // Undo is performing: neither playback nor the time line hears the range now.
    class Perform : public KvUndoObject {
    public:
        explicit Perform(std::function<void()> f) : m_f(std::move(f)) { description = "switch"; }
        void onPerform() override {}
        void onDeperform() override { m_f(); }
        std::function<void()> m_f;
    };
    std::vector<std::string> during;
    gModelController.performAction_(pack.pack, new Perform([&] {
        port.calls.clear();
        gController.SetCurrentAnimation(walk);
        during = port.calls;
    }));
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(std::count_if(during.begin(), during.end(),
                            [](const std::string& c) { return c.rfind("range", 0) == 0 ||
                                                              c.rfind("area", 0) == 0; }),
              0);
    walk->settings.playArea = {};
    gController.SetCurrentTime(0);
}

// The part goes to the time line as its active row (only the part without attribute unless
// asked), and the selection the time line holds to the curve editor; the attribute's curve
// commands change only when the kind's curve state changes, and the curve editor shows the
// part's key list of the kind when it has one.
TEST(CurrentObjects, PartAndAttributeReachTheTimeLineTheCurveEditorAndTheCurveCommands)
{
    EditScope edit;
    SwitchPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("walk", nullptr);
    KvPart* body = pack.part("body");
    KvPart* arm = pack.part("arm");
    port.treeParts = {body, arm};
    // The commands' state from before this test is not known: start from no attribute.
    gController.SetCurrentAttribute(KvAttributeKind::invalid, false, false, false);

    gController.SetCurrentPart(body, static_cast<int>(KvAttributeKind::POSX), false);
    gController.SetCurrentPart(body, -1, true);
    gController.SetCurrentPart(nullptr, -1, false);
    EXPECT_EQ(port.active,
              (std::vector<std::string>{"part POSX", "only part invalid", "only none invalid"}));
    EXPECT_EQ(port.curveParts, (std::list<KvPart*>{body, arm}));

    gController.SetCurrentPart(body, -1, false);
    port.enabled.clear();
    port.active.clear();
    gController.SetCurrentAttribute(KvAttributeKind::POSX, true, true, false);
    EXPECT_EQ(port.enabled.count("CopyCurveParam"), 1u);
    EXPECT_TRUE(port.enabled["PasteCurveFlipParam"]);
    EXPECT_EQ(port.active, (std::vector<std::string>{"only part POSX"}));
    KvPartAnime* anime = pack.pack->anime("walk")->anime(body);
    ASSERT_NE(anime, nullptr);
    EXPECT_EQ(port.shownList, anime->keyframes(KvAttributeKind::POSX));

    port.enabled.clear();
    gController.SetCurrentAttribute(KvAttributeKind::POSY, false, false, false);
    EXPECT_TRUE(port.enabled.empty()) << "still a curve kind: the commands are left alone";
    gController.SetCurrentAttribute(KvAttributeKind::invalid, false, true, false);
    EXPECT_FALSE(port.enabled["CopyCurveParam"]);
    EXPECT_EQ(port.curveKind, -1);
}

// The tree selection wins; without one, the chart's parts come only when asked for. The
// cell list's selection reaches the cell map view through the controller.
TEST(CurrentObjects, PartsSelectionTakesTheChartsPartsOnlyWithoutATreeSelection)
{
    EditScope edit;
    SwitchPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    KvPart* body = pack.part("body");
    KvPart* arm = pack.part("arm");
    port.visible = pack.pack->model()->partArray();
    port.partCells = {{arm, 2}, {arm, 4}};
    std::list<KvPart*> out = {body};
    gController.GetPartsSelection(out, false);
    EXPECT_TRUE(out.empty());
    gController.GetPartsSelection(out, true);
    EXPECT_EQ(out, (std::list<KvPart*>{arm}));
    port.treeParts = {body};
    gController.GetPartsSelection(out, true);
    EXPECT_EQ(out, (std::list<KvPart*>{body}));

    KvCell cell;
    std::vector<KvCell*> cells = {&cell};
    gController.SetCellSelection(cells);
    EXPECT_EQ(port.viewCells, cells);
}

// Instance parts nesting through more packs than the project allows: the animation is made
// current all the same, with one warning in the log that no capture collects.
TEST(CurrentObjects, InstancePartsNestedDeeperThanTheProjectAllowsAreWarnedOf)
{
    EditScope edit;
    class PlayingPort : public KvPlaybackViewPort {} port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    KvProject* project = pack.project.get();
    // run shows an instance of middle's animation, which shows one of inner's.
    auto* middle = new KvAnimePack;
    middle->filePath = project->filePath + "/../middle.kvae";
    auto* inner = new KvAnimePack;
    inner->filePath = project->filePath + "/../inner.kvae";
    ASSERT_TRUE(project->addResource(middle));
    ASSERT_TRUE(project->addResource(inner));
    auto instance = [](KvAnimePack* in, KvAnimation* target, const char* name) {
        auto* part = new KvPart;
        part->setName(name);
        part->type = KvPartType::instance;
        in->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
        part->setRefAnime_(target);
        return part;
    };
    instance(middle, inner->createAnimeNonUndo("deep", true, false), "inner");
    KvPart* outer = instance(pack.pack, middle->createAnimeNonUndo("mid", true, false), "middle");
    KvAnimation* run = pack.pack->anime("run");
    KvTAttrValue<bool> shown(false);
    run->createPartAnime(outer, -1)->addKeyframeNonUndo(KvAttributeKind::HIDE, 0, &shown);
    const std::string warning =
        "2:" + KvGetMessageDirect_("WarningInstanceStackMax", pack.pack->name().c_str(), "run");
    auto warnings = [&](const std::vector<std::string>& lines) {
        return std::count(lines.begin(), lines.end(), warning);
    };

    for (const int allowed : {1, 2}) {
        project->settings().instanceStackMax = allowed;
        kvtest::LogLines log;
        KvLogCaptureScope capture(0xF, 0);
        gController.SetCurrentAnimation(nullptr);
        gController.SetCurrentAnimation(run);
        EXPECT_EQ(project->currentAnimation(), run);
        EXPECT_EQ(warnings(log.lines), allowed == 1 ? 1 : 0) << "two packs deep, " << allowed << " allowed";
        const std::deque<std::string> captured = KvLogGetCaptureLines(-1);
        EXPECT_EQ(std::count_if(captured.begin(), captured.end(),
                                [](const std::string& l) {
                                    return l.find("nested") != std::string::npos ||
                                           l.find("WarningInstanceStackMax") != std::string::npos;
                                }),
                  0);
    }
    project->settings().instanceStackMax = 100;
}
