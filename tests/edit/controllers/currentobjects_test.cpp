#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelframecontrol.h"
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

#include <functional>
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
