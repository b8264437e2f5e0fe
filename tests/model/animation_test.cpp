/*
 * Checks an animation alone, inside a pack and through a write to XML and back: part animations
 * filed by part, labels, settings, the setup animation, copies and dirty marks. Many tests start
 * from a Scene, whose pack holds the model, two numbered parts and the animation walk, and pass
 * animations through the archive with its write() and read(). Lookups by part are compared with
 * partAnimeDic() or a map kept by the test, with filing, removal and copying in between. Hooks and
 * the current project are shared by the whole process, so a test that sets them has to put them
 * back.
 */
#include "model/anim/animation.h"

#include "model/attr/attrgroup.h"
#include "model/project/project.h"

#include "animationtestsupport.h"
#include "parttestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using animtest::frames;
using animtest::key;
using Id = KvEditorVersionId;
using Kind = KvAttributeKind;
using parttest::Children;

std::vector<std::string> names(const Children& children)
{
    std::vector<std::string> out;
    for (const auto& [name, text] : children)
        out.push_back(name);
    return out;
}

// A pack with parts "arm" and "leg" (numbered as the model numbers them for a write) and an
// animation "walk" of 30 frames.
struct Scene {
    Scene()
    {
        arm = animtest::addPart(pack.model, "arm");
        leg = animtest::addPart(pack.model, "leg");
        // The indices are set by hand because a write sorts by them and ends the process if two
        // are equal. Parts that a test adds later get none here, so number them before writing.
        pack.model.rootPart()->arrayIndex = 0;
        arm->arrayIndex = 1;
        leg->arrayIndex = 2;
        walk = pack.add("walk");
        walk->settings.frameCount = 30;
        walk->settings.endFrame = 29;
    }
    std::string write(const KvAnimation& animation, Id id = Id::v7_5_0)
    {
        return parttest::writeElement(id, "anime", animation);
    }
    // Reads the "anime" element of file into a new animation of the pack.
    bool read(const std::string& file, KvAnimation& into)
    {
        // Pack and model come first, because the part names in the file are looked up in the model
        // while reading. The pack's flag is raised just for the read.
        into.setPack(pack.asPack());
        into.setAnimeModel(&pack.model);
        pack.serializing = true;
        const bool ok = parttest::readElement(file, "anime", into);
        pack.serializing = false;
        return ok;
    }
    animtest::Pack pack;
    KvPart* arm = nullptr;
    KvPart* leg = nullptr;
    KvAnimation* walk = nullptr;
};

KvLabel* label(const std::string& name, int time)
{
    // Handed over to the label list of an animation; the tests do not delete it.
    auto* l = new KvLabel;
    l->name = name;
    l->time = time;
    return l;
}

// The log lines but the archive's reports of missing values.
std::vector<std::string> messages(const kvtest::LogLines& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log.lines)
        if (line.rfind("2:Failed to read xml node.", 0) != 0)
            out.push_back(line);
    return out;
}

// Leaves anime and R open: a test adds its elements and the closing tags.
const std::string kAnimeStart = "<?xml version=\"1.0\" encoding=\"utf-8\"?><R><anime>"
                                "<name>run</name><settings><frameCount>20</frameCount></settings>";
} // namespace

TEST(Animation, LabelArithmetic)
{
    KvAnimation a;
    a.settings.startFrame = 0;
    a.settings.endFrame = 10;
    a.labels.push_back(label("hit", 4));
    a.labels.push_back(label("_end", 1));
    struct Case {
        const char* label;
        int offset, frame;
    };
    // _start and _end count from frames 0 and 10 and win over a label of that name: _end with -2
    // gives 8, although a label _end stands at 1. none returns the offset as it is, even -5 or 25.
    // A found label adds its time, 4 + 2 = 6. An unknown one counts from the start, and the result
    // is held within 0 to 10: 30 gives 10, -3 gives 0. Case matters, so Hit is unknown.
    for (const Case& c : {Case{"_start", 3, 3}, Case{"_end", 5, 10}, Case{"_end", -2, 8},
                          Case{"none", 25, 25}, Case{"none", -5, -5}, Case{"hit", 2, 6},
                          Case{"miss", 7, 7}, Case{"miss", 30, 10}, Case{"miss", -3, 0},
                          Case{"Hit", 2, 2}}) {
        std::string name = c.label;
        EXPECT_EQ(a.CalcAnimeLabel2Frame(name, c.offset), c.frame) << c.label << c.offset;
    }
    // With the start behind the end, the end wins: _start would be 5 and hit 4, yet the answer is
    // 3 for each.
    a.settings.startFrame = 5;
    a.settings.endFrame = 3;
    for (const char* name : {"_start", "_end", "hit", "miss"}) {
        std::string text = name;
        EXPECT_EQ(a.CalcAnimeLabel2Frame(text, 0), 3) << name;
    }
}

TEST(Animation, LabelsByNameAndFrame)
{
    KvAnimation a;
    // The first label in the list answers, frame 8, not the earliest one at frame 2.
    a.labels.push_back(label("a", 8));
    a.labels.push_back(label("a", 2));
    std::string name = "a";
    EXPECT_EQ(a.findAnimetionLabel(name), 8);
    name = "A";
    EXPECT_EQ(a.findAnimetionLabel(name), -1);
    EXPECT_TRUE(a.IsExistLabel(2));
    EXPECT_FALSE(a.IsExistLabel(3));
}

TEST(Animation, InsertingFramesShiftsTheLaterKeys)
{
    Scene s;
    // A time of -1 files the part animation without default keys, so the keys below are the whole
    // content.
    KvPartAnime* arm = s.walk->createPartAnime(s.arm, -1);
    arm->addKeyframeNonUndo(Kind::POSX, key(9, 1.0f));
    arm->addKeyframeNonUndo(Kind::POSX, key(10, 2.0f));
    s.walk->createPartAnime(s.leg, -1)->addKeyframeNonUndo(Kind::POSY, key(12, 1.0f));
    s.walk->labels.push_back(label("hit", 12));

    // The key at the insertion frame moves too: 10 becomes 15 and 12 becomes 17, while 9 stays.
    // The null list moves arm and leg alike. The length grows to 35, but labels and the end frame
    // are left alone.
    s.walk->insertFrames(10, 5, nullptr);
    EXPECT_EQ(frames(*arm->keyframes(Kind::POSX)), (std::vector<int>{9, 15}));
    EXPECT_EQ(frames(*s.walk->anime(s.leg)->keyframes(Kind::POSY)), std::vector<int>{17});
    EXPECT_EQ(s.walk->settings.frameCount, 35);
    EXPECT_EQ(s.walk->labels.front()->time, 12);
    EXPECT_EQ(s.walk->settings.endFrame, 29);

    // An empty list is not the same as a null one: no key moves, yet the length still grows.
    const std::vector<KvPart*> none;
    s.walk->insertFrames(0, 5, &none);
    EXPECT_EQ(frames(*arm->keyframes(Kind::POSX)), (std::vector<int>{9, 15}));
    EXPECT_EQ(s.walk->settings.frameCount, 40);

    const std::vector<KvPart*> legOnly{s.leg, s.pack.model.rootPart()};
    s.walk->insertFrames(0, 1, &legOnly);
    EXPECT_EQ(frames(*arm->keyframes(Kind::POSX)), (std::vector<int>{9, 15}));
    EXPECT_EQ(frames(*s.walk->anime(s.leg)->keyframes(Kind::POSY)), std::vector<int>{18});
}

TEST(Animation, PartAnimationsAreFiledOncePerPart)
{
    Scene s;
    KvPartAnime* filed = s.walk->createPartAnime(s.arm, -1);
    EXPECT_EQ(s.walk->createPartAnime(s.arm, -1), filed);
    EXPECT_EQ(filed->animation(), s.walk);
    EXPECT_EQ(filed->part(), s.arm);

    // Lives on the stack, so the animation must not take it over: the part is filed already and
    // the add is ignored.
    KvPartAnime other;
    s.walk->addPartAnime(s.arm, &other);
    EXPECT_EQ(s.walk->anime(s.arm), filed);
    EXPECT_EQ(other.animation(), nullptr);

    // With false the part animation is handed back, detached and marked as deleting, and filing it
    // again clears the mark. With true the answer is null, also when no part animation is filed.
    KvPartAnime* removed = s.walk->removePartAnime(s.arm, false);
    EXPECT_EQ(removed, filed);
    EXPECT_EQ(removed->animation(), nullptr);
    EXPECT_TRUE(removed->isDeleting());
    EXPECT_EQ(s.walk->anime(s.arm), nullptr);
    s.walk->addPartAnime(s.arm, removed);
    EXPECT_FALSE(removed->isDeleting());
    EXPECT_EQ(removed->animation(), s.walk);
    EXPECT_EQ(s.walk->removePartAnime(s.arm, true), nullptr);
    EXPECT_EQ(s.walk->removePartAnime(s.arm, true), nullptr);
}

TEST(Animation, FindsEachPartAnimationWhateverOrderTheyWereFiledIn)
{
    Scene s;
    std::vector<KvPart*> parts;
    for (int i = 0; i < 40; ++i)
        parts.push_back(animtest::addPart(s.pack.model, "p" + std::to_string(i)));
    // Filed in an order that is neither the parts' addresses nor their reverse.
    std::vector<KvPart*> order = parts;
    // Scatters the order: with 40 parts, 0 is swapped with 5 first, then 1 with 22.
    for (size_t i = 0; i < order.size(); ++i)
        std::swap(order[i], order[(i * 17 + 5) % order.size()]);
    std::map<const KvPart*, KvPartAnime*> filed;
    for (KvPart* part : order)
        filed[part] = s.walk->createPartAnime(part, -1);
    // Takes out 0, 3, 6 up to 39. Their entries in filed are not used again, as the check below
    // expects null for them.
    for (size_t i = 0; i < parts.size(); i += 3)
        s.walk->removePartAnime(parts[i], true);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(s.walk->anime(parts[i]), i % 3 ? filed[parts[i]] : nullptr) << i;
    EXPECT_EQ(s.walk->anime(s.arm), nullptr);
}

TEST(Animation, NewPartAnimationsGetTheDefaultKeysWithRecordingOff)
{
    Scene s;
    std::vector<std::pair<int, KvPartType>> calls;
    bool recording = true;
    kvtest::HookScope undoLayer(
        &KvAnimeUndoHooks::setSetDefaultKeys, [&](KvPartAnime* pa, int time, KvPartType type) {
            calls.emplace_back(time, type);
            recording = KvUndoBuffer::GetUndoEnabled();
            pa->addKeyframeNonUndo(Kind::POSX, time, nullptr);
        });
    // Recording is on beforehand, so the hook seeing it off shows that createPartAnime() turns it
    // off around the keys and on again after.
    const bool before = KvUndoBuffer::SetUndoEnabled(true);
    KvPartAnime* made = s.walk->createPartAnime(s.arm, 4);
    s.walk->createPartAnime(s.arm, 9);
    s.walk->createPartAnime(s.leg, -1);
    EXPECT_TRUE(KvUndoBuffer::GetUndoEnabled());
    KvUndoBuffer::SetUndoEnabled(before);
    // One call from three: the second finds arm filed already, and a time of -1 asks for no keys.
    EXPECT_EQ(calls, (std::vector<std::pair<int, KvPartType>>{{4, KvPartType::normal}}));
    EXPECT_FALSE(recording);
    EXPECT_NE(made->keyframe(Kind::POSX, 4), nullptr);
}

// Without the undo layer the keys are added directly: the project's "defaultSetAttributes"
// that the part type may carry, only the sound key for a sound part, and none (with a
// warning) without a project.
TEST(Animation, NewPartAnimationsGetTheDefaultKeysWithoutTheUndoLayer)
{
    kvtest::HookScope noUndoLayer(&KvAnimeUndoHooks::setSetDefaultKeys, nullptr);
    // Refuses ROTZ alone, so that kind must be missing from the keys below.
    kvtest::HookScope canSet(&KvSetCanSetAttributeHook,
                             [](KvPartType, KvAttributeKind kind) { return kind != Kind::ROTZ; });
    // Lists the kinds in the order of the key dictionary, which the expected vectors have to
    // follow.
    const auto kindsAt = [](const KvPartAnime* partAnime, int time) {
        std::vector<Kind> kinds;
        for (const auto& [kind, list] : partAnime->attrKeyListDic())
            if (partAnime->keyframe(kind, time))
                kinds.push_back(kind);
        return kinds;
    };
    {
        Scene s;
        kvtest::LogLines log;
        EXPECT_TRUE(kindsAt(s.walk->createPartAnime(s.arm, 3), 3).empty());
        EXPECT_EQ(log.lines, std::vector<std::string>{"2:No default keys to set in current setting."});
    }
    KvProject project(kvtest::makeTempDir("keys"), "p");
    // The current project is a global pointer to a local object, so it has to be reset at the end,
    // before project is destroyed.
    setCurrentKvProject(&project);
    {
        Scene s;
        EXPECT_EQ(kindsAt(s.walk->createPartAnime(s.arm, 4), 4),
                  (std::vector<Kind>{Kind::POSX, Kind::POSY, Kind::PRIO, Kind::HIDE}));
        // The type is set before the part animation is made, as it decides which keys are added.
        s.leg->type = KvPartType::kvaudio;
        EXPECT_EQ(kindsAt(s.walk->createPartAnime(s.leg, 2), 2), std::vector<Kind>{Kind::ADIO});
    }
    setCurrentKvProject(nullptr);
}

TEST(Animation, FindsTheSetupAnimationOfItsPack)
{
    KvAnimation alone;
    EXPECT_EQ(alone.getMySetupAnimation(), nullptr);

    animtest::Pack pack;
    // b is added first, but a is the one found, so the order of adding does not decide.
    KvAnimation* b = pack.add("b", true);
    KvAnimation* a = pack.add("a", true);
    KvAnimation* walk = pack.add("walk");
    EXPECT_EQ(walk->getMySetupAnimation(), a);
    EXPECT_EQ(a->getMySetupAnimation(), a);
    // The answer is remembered, so taking the mark from a goes unnoticed until
    // clearMySetupAnimation() forces a new search.
    a->isSetup = false;
    EXPECT_EQ(walk->getMySetupAnimation(), a); // cached
    walk->clearMySetupAnimation();
    EXPECT_EQ(walk->getMySetupAnimation(), b);
    b->isSetup = false;
    walk->setMySetupAnimation();
    EXPECT_EQ(walk->getMySetupAnimation(), b); // none found: the cache stays
}

TEST(Animation, ACopyIsNeverTheSetupAnimation)
{
    Scene s;
    KvAnimation* setup = s.pack.add("Setup", true);
    setup->lastFrame = 5;
    setup->overrideSettings = false;
    setup->labels.push_back(label("pose", 0));
    setup->guidelines.push_back(new KvGuidelineParam);
    setup->guidelines.back()->position = 7;
    setup->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::POSX, key(0, 3.0f));
    setup->tags().insert("base");

    // Labels, guidelines and part animations are duplicated, not shared, and the new part
    // animations point back to the copy. Name and pack are taken over as they are.
    KvAnimation copy(*setup);
    EXPECT_FALSE(copy.isSetup);
    EXPECT_EQ(copy.lastFrame, 0);
    EXPECT_FALSE(copy.overrideSettings);
    EXPECT_EQ(copy.name(), "Setup");
    EXPECT_TRUE(copy.hasTag("base"));
    EXPECT_EQ(copy.settings, setup->settings);
    EXPECT_EQ(copy.pack(), setup->pack());
    ASSERT_EQ(copy.labels.size(), 1u);
    EXPECT_NE(copy.labels.front(), setup->labels.front());
    EXPECT_EQ(copy.labels.front()->name, "pose");
    ASSERT_EQ(copy.guidelines.size(), 1u);
    EXPECT_EQ(copy.guidelines[0]->position, 7);
    KvPartAnime* copied = copy.anime(s.arm);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, setup->anime(s.arm));
    EXPECT_EQ(copied->animation(), &copy);
    EXPECT_NE(copied->keyframe(Kind::POSX, 0), nullptr);
}

TEST(Animation, NewAnimationsStartFromTheProjectDefaults)
{
    // Before a project exists the settings are the plain defaults; the animation made further down
    // takes those of the project.
    EXPECT_EQ(KvAnimation().settings, KvAnimationSettings());
    animtest::Project project;
    project.animationSettings.fps = 12;
    project.animationSettings.bgSettings[1].imagePath = "";
    project.animationSettings.bgSettings[1].imageOffset = {5, 5};
    KvAnimation a;
    EXPECT_EQ(a.settings, project.animationSettings);
}

TEST(Animation, RenamesThroughItsPackAndMarksItDirty)
{
    Scene s;
    KvAnimation* run = s.pack.add("run");
    std::string suggestion;
    // The name is taken, so the call fails and suggests another; a successful rename does not need
    // the pointer.
    EXPECT_FALSE(run->changeName("walk", &suggestion));
    EXPECT_EQ(suggestion, "walk_1");
    EXPECT_TRUE(run->changeName("dash", nullptr));
    EXPECT_EQ(run->name(), "dash");
    EXPECT_EQ(s.pack.animes.count("dash"), 1u);

    KvAnimation alone;
    EXPECT_TRUE(alone.changeName("free"));
    EXPECT_EQ(alone.name(), "free");

    // Brings both to clean first. Just the step from clean to dirty reaches the pack; setting
    // false again leaves it clean.
    run->setDirty_(false);
    s.pack.setDirty_(false);
    run->setDirty_(false);
    EXPECT_FALSE(s.pack.isDirty());
    run->setDirty_(true);
    EXPECT_TRUE(s.pack.isDirty());
    s.pack.setDirty_(false);
    run->setDirty_(true); // already dirty: nothing passes on
    EXPECT_FALSE(s.pack.isDirty());
}

TEST(Animation, WritesItsElementsInOrderAndForItsTarget)
{
    Scene s;
    s.walk->labels.push_back(label("hit", 3));
    s.walk->guidelines.push_back(new KvGuidelineParam);
    s.walk->lastFrame = 7;
    // leg is filed before arm, but arm has index 1 and leg 2, so arm has to be written first.
    s.walk->createPartAnime(s.leg, -1)->addKeyframeNonUndo(Kind::POSY, key(1, 1.0f));
    s.walk->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::POSX, key(2, 1.0f));
    const std::string file = s.write(*s.walk);
    EXPECT_EQ(names(parttest::childrenAt(file, {"anime"})),
              (std::vector<std::string>{"name", "overrideSettings", "settings", "labels",
                                        "guidelines", "isSetup", "lastFrame", "partAnimes"}));
    EXPECT_EQ(parttest::childrenAt(file, {"anime", "labels", "value"}),
              (Children{{"name", "hit"}, {"time", "3"}}));
    KvXmlIArchive ar;
    ASSERT_TRUE(xmltest::openText(ar, file));
    ar.pushNode("anime");
    ar.pushNode("partAnimes");
    ASSERT_EQ(ar.childCount(), 2);
    ar.pushNode(0);
    std::string first;
    ar.load(KvNvp("partName", &first));
    EXPECT_EQ(first, "arm"); // by part index, not by pointer

    // The animation is unchanged, and the target version alone drops elements: v6_2 gets no
    // guidelines and no lastFrame, v5_8 no isSetup either.
    EXPECT_EQ(names(parttest::childrenAt(s.write(*s.walk, Id::v6_2), {"anime"})),
              (std::vector<std::string>{"name", "overrideSettings", "settings", "labels",
                                        "isSetup", "partAnimes"}));
    EXPECT_EQ(names(parttest::childrenAt(s.write(*s.walk, Id::v5_8), {"anime"})),
              (std::vector<std::string>{"name", "overrideSettings", "settings", "labels",
                                        "partAnimes"}));
}

TEST(Animation, WritingLeavesOutPartAnimationsWithoutPartOrKeys)
{
    Scene s;
    // No keys are added, so this one is left out for that reason and the next for having no part;
    // both give a warning and the write goes on.
    s.walk->createPartAnime(s.arm, -1);
    s.walk->addPartAnime(nullptr, new KvPartAnime);
    kvtest::LogLines log;
    const std::string file = s.write(*s.walk);
    EXPECT_TRUE(parttest::childrenAt(file, {"anime", "partAnimes"}).empty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "2:Excluded partAnime not linked with any parts.",
                             "2:No keys but part anime exists. part: arm anime: walk"}));
}

TEST(Animation, ASetupAnimationHasOneFrame)
{
    Scene s;
    KvAnimation* setup = s.pack.add("Setup", true);
    setup->settings.frameCount = 20;
    setup->settings.startFrame = 3;
    setup->settings.endFrame = 19;
    const Children settings = parttest::childrenAt(s.write(*setup), {"anime", "settings"});
    EXPECT_EQ(settings[1], (std::pair<std::string, std::string>{"frameCount", "1"}));
    // The write changes the animation itself, though write() takes it by const reference: 20
    // frames from 3 to 19 become one frame, 0 to 0.
    EXPECT_EQ(setup->settings.frameCount, 1);
    EXPECT_EQ(setup->settings.startFrame, 0);
    EXPECT_EQ(setup->settings.endFrame, 0);

    // Read: one frame before the keys are read, so only keys at frame 0 and below stay.
    KvAnimation read;
    kvtest::LogLines log;
    EXPECT_TRUE(s.read(kAnimeStart + "<isSetup>1</isSetup><partAnimes><partAnime>"
                                     "<partName>arm</partName><attributes><attribute tag=\"POSX\">"
                                     "<key time=\"0\"><value>1</value></key>"
                                     "<key time=\"5\"><value>2</value></key>"
                                     "</attribute></attributes></partAnime></partAnimes>"
                                     "</anime></R>",
                       read));
    EXPECT_TRUE(read.isSetup);
    EXPECT_EQ(read.settings.frameCount, 1);
    EXPECT_EQ(read.settings.endFrame, 0);
    EXPECT_EQ(frames(*read.anime(s.arm)->keyframes(Kind::POSX)), std::vector<int>{0});
    EXPECT_EQ(KvAnimation::sSerializingInstance, nullptr);
}

TEST(Animation, RoundTrip)
{
    Scene s;
    s.walk->overrideSettings = false;
    s.walk->lastFrame = 6;
    s.walk->labels.push_back(label("b", 2));
    s.walk->labels.push_back(label("a", 9));
    auto* line = new KvGuidelineParam;
    line->lineType = KvGuidelineParam::horizontal;
    line->position = 40;
    s.walk->guidelines.push_back(line);
    s.walk->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::POSX, key(2, 5.0f));
    s.walk->createPartAnime(s.leg, -1)->addKeyframeNonUndo(Kind::HIDE, key(0, true));

    KvAnimation back;
    // Read into the same pack, so the part names lead to the same parts, and s.arm and s.leg serve
    // as keys for both animations.
    ASSERT_TRUE(s.read(s.write(*s.walk), back));
    EXPECT_EQ(back.name(), "walk");
    EXPECT_FALSE(back.overrideSettings);
    EXPECT_EQ(back.settings, s.walk->settings);
    EXPECT_EQ(back.lastFrame, 6);
    ASSERT_EQ(back.labels.size(), 2u);
    EXPECT_EQ(back.labels.front()->name, "b");
    EXPECT_EQ(back.labels.back()->time, 9);
    ASSERT_EQ(back.guidelines.size(), 1u);
    EXPECT_EQ(*back.guidelines[0], *line);
    EXPECT_FALSE(back.isSetup);
    ASSERT_NE(back.anime(s.arm), nullptr);
    EXPECT_EQ(animtest::valueOf<float>(back.anime(s.arm)->keyframe(Kind::POSX, 2)), 5.0f);
    EXPECT_EQ(back.anime(s.leg)->animation(), &back);
    EXPECT_TRUE(back.anime(s.leg)->hasKeyframe(Kind::HIDE));
}

TEST(Animation, ReadingPartAnimations)
{
    Scene s;
    kvtest::LogLines log;
    // A missing partAnimes element fails the read, while an empty one is a valid animation without
    // keys.
    KvAnimation noList;
    EXPECT_FALSE(s.read(kAnimeStart + "</anime></R>", noList));
    KvAnimation empty;
    EXPECT_TRUE(s.read(kAnimeStart + "<partAnimes/></anime></R>", empty));
    EXPECT_TRUE(empty.partAnimeDic().empty());
    EXPECT_EQ(empty.settings.frameCount, 20);
    EXPECT_EQ(empty.settings.endFrame, 19);

    const std::string posx = "<attributes><attribute tag=\"POSX\"><key time=\"1\"><value>1</value>"
                             "</key></attribute></attributes>";
    log.lines.clear();
    // Three of the four entries are dropped: ghost is no part, the second arm is a duplicate, and
    // leg has no keys. Each gives a warning and the read still succeeds.
    KvAnimation mixed;
    EXPECT_TRUE(s.read(kAnimeStart + "<partAnimes>"
                                     "<partAnime><partName>ghost</partName>" + posx + "</partAnime>"
                                     "<partAnime><partName>arm</partName>" + posx + "</partAnime>"
                                     "<partAnime><partName>arm</partName><attributes><attribute "
                                     "tag=\"POSY\"><key time=\"1\"><value>1</value></key>"
                                     "</attribute></attributes></partAnime>"
                                     "<partAnime><partName>leg</partName><attributes/></partAnime>"
                                     "</partAnimes></anime></R>",
                       mixed));
    EXPECT_EQ(mixed.partAnimeDic().size(), 1u);
    ASSERT_NE(mixed.anime(s.arm), nullptr);
    EXPECT_TRUE(mixed.anime(s.arm)->hasKeyframe(Kind::POSX)); // the first stays
    EXPECT_FALSE(mixed.anime(s.arm)->hasKeyframe(Kind::POSY));
    EXPECT_EQ(mixed.anime(s.leg), nullptr);
    EXPECT_EQ(messages(log), (std::vector<std::string>{
                             "2:Not found part ghost referenced from partAnime.",
                             "2:af=anime/hero.kvae:anime=run:part=arm:Duplicate partAnime for part arm "
                             "dropped; the first one is kept.",
                             "2:No keys but part anime exists. part: leg anime: run"}));

    log.lines.clear();
    // The leg entry lacks its attributes element, which fails the read, unlike the empty element
    // above. Arm, read before it, stays; the count in the message starts at 0, so 1 is the second
    // entry.
    KvAnimation broken;
    EXPECT_FALSE(s.read(kAnimeStart + "<partAnimes><partAnime><partName>arm</partName>" + posx +
                            "</partAnime><partAnime><partName>leg</partName></partAnime>"
                            "</partAnimes></anime></R>",
                        broken));
    EXPECT_NE(broken.anime(s.arm), nullptr);
    EXPECT_EQ(log.lines.back(), "3:Failed to read partAnime: count:1");
}

TEST(Animation, TheMeshOfAPartComesFromItsCellKeys)
{
    // Declared before the scene, so the cells are destroyed after the animations whose keys name
    // them.
    animtest::Cells cells;
    KvCell* own = cells.add("own");
    KvCell* resting = cells.add("resting");
    Scene s;
    KvAnimation* setup = s.pack.add("Setup", true);
    setup->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(0, resting));
    // walk has no cell key for arm, so the one in the setup animation answers.
    EXPECT_EQ(s.walk->getSetupMesh(s.arm, 5), resting);
    // A key of the animation's own goes first, and the one at frame 3 still holds at frame 5.
    s.walk->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::CELL, animtest::cellKey(3, own));
    EXPECT_EQ(s.walk->getSetupMesh(s.arm, 5), own);
    // The key stays but its cell is gone: the answer is null and does not fall back to resting.
    cells.remove(own);
    EXPECT_EQ(s.walk->getSetupMesh(s.arm, 5), nullptr);
    EXPECT_EQ(s.walk->getSetupMesh(s.leg, 5), nullptr);
}

TEST(Animation, BackgroundImagesNeedAProjectForRelativePaths)
{
    KvAnimation a;
    EXPECT_EQ(a.BGImageOpen(""), nullptr);
    EXPECT_EQ(a.BGImageOpen("bg/sky.png"), nullptr); // no project: nothing to resolve against
    // An absolute path, which needs no project; no image comes of it, and the front image stays
    // null.
    a.settings.bgSettings[0].imagePath = "/nowhere/sky.png";
    EXPECT_EQ(a.BGImageLoad(true), nullptr);
    EXPECT_EQ(a.bgImageFront(), nullptr);
}

TEST(AnimationDeathTest, TwoPartsOfOneIndexEndTheWrite)
{
    Scene s;
    s.leg->arrayIndex = 1;
    // Both parts need a key, since part animations without keys are left out and the equal indices
    // would not meet.
    s.walk->createPartAnime(s.arm, -1)->addKeyframeNonUndo(Kind::POSX, key(1, 1.0f));
    s.walk->createPartAnime(s.leg, -1)->addKeyframeNonUndo(Kind::POSX, key(1, 1.0f));
    // The write runs in a child process, so its end does not stop the tests. The text is a regular
    // expression, hence the escaped brackets.
    EXPECT_DEATH(s.write(*s.walk), "partAnimes.find\\(e.first->arrayIndex\\)");
}

// One part asked for again and again, while parts filed before it and the part itself come
// and go, so that its place in the index moves or empties between the questions.
TEST(Animation, AskingAgainForOnePartFollowsItsMovingPlace)
{
    Scene s;
    std::vector<KvPart*> parts;
    for (int i = 0; i < 12; ++i)
        parts.push_back(animtest::addPart(s.pack.model, "p" + std::to_string(i)));
    for (KvPart* part : parts)
        s.walk->createPartAnime(part, -1);
    // The reference answer, straight from the dictionary. Its keys are pointers to non-const
    // parts, hence the cast; nothing is changed through it.
    const auto filed = [&](const KvPart* part) {
        const auto it = s.walk->partAnimeDic().find(const_cast<KvPart*>(part));
        return it == s.walk->partAnimeDic().end() ? nullptr : it->second;
    };
    // First, middle and last as filed, so that changes fall before, at and behind the part asked
    // for.
    for (KvPart* asked : {parts.front(), parts[6], parts.back()}) {
        for (KvPart* changed : parts) {
            ASSERT_NE(s.walk->anime(asked), nullptr);
            EXPECT_EQ(s.walk->anime(asked), filed(asked));
            KvPartAnime* taken = s.walk->removePartAnime(changed, false);
            EXPECT_EQ(s.walk->anime(asked), filed(asked));
            EXPECT_EQ(s.walk->anime(changed), nullptr);
            s.walk->addPartAnime(changed, taken);
            EXPECT_EQ(s.walk->anime(asked), filed(asked));
            EXPECT_EQ(s.walk->anime(changed), taken);
        }
    }
}

TEST(Animation, FindsThePartAnimationOfEveryPartAfterEveryChange)
{
    Scene s;
    std::vector<KvPart*> parts{s.arm};
    for (int i = 0; i < 40; ++i)
        parts.push_back(animtest::addPart(s.pack.model, "p" + std::to_string(i)));
    auto expectAsFiled = [&](const KvAnimation& animation) {
        for (const KvPart* part : parts) {
            const auto it = animation.partAnimeDic().find(const_cast<KvPart*>(part));
            EXPECT_EQ(animation.anime(part),
                      it == animation.partAnimeDic().end() ? nullptr : it->second);
        }
    };
    // Filed in an order unlike the parts' addresses, removed from the middle and the ends,
    // filed again.
    for (size_t i = 0; i < parts.size(); i += 3)
        s.walk->createPartAnime(parts[i], -1);
    // The unsigned index is tested before it is lowered, so the loop runs from 40 down to 0
    // without wrapping. Parts filed above keep their part animation.
    for (size_t i = parts.size(); i-- > 0;)
        s.walk->createPartAnime(parts[i], -1);
    expectAsFiled(*s.walk);
    std::vector<KvPartAnime*> kept;
    for (size_t i = 0; i < parts.size(); i += 4)
        kept.push_back(s.walk->removePartAnime(parts[i], false));
    // Index 1 is no multiple of 4, so this part is not in kept and stays out for the rest of the
    // test.
    s.walk->removePartAnime(parts[1], true);
    expectAsFiled(*s.walk);
    for (size_t i = 0, k = 0; i < parts.size(); i += 4, ++k)
        s.walk->addPartAnime(parts[i], kept[k]);
    expectAsFiled(*s.walk);
    const KvAnimation copy(*s.walk);
    expectAsFiled(copy);
    EXPECT_EQ(copy.partAnimeDic().size(), s.walk->partAnimeDic().size());
    EXPECT_EQ(s.walk->anime(nullptr), nullptr);
}

// An undo takes out many part animations one after another, in the parts' order, and a redo
// files them again: every question between the changes gets the part animation filed.
TEST(Animation, EmptyingAndRefillingManyPartsKeepsEveryAnswer)
{
    Scene s;
    std::vector<KvPart*> parts;
    for (int i = 0; i < 64; ++i)
        parts.push_back(animtest::addPart(s.pack.model, "p" + std::to_string(i)));
    std::sort(parts.begin(), parts.end());
    std::map<const KvPart*, KvPartAnime*> filed;
    for (KvPart* part : parts)
        filed[part] = s.walk->createPartAnime(part, -1);
    auto expectAsFiled = [&](const KvAnimation& animation, size_t step) {
        // A failed ASSERT_EQ leaves this lambda and not the test; the step tells the phases apart:
        // up to 62 while emptying, from 100 while refilling, 200 at the end.
        for (const KvPart* part : parts)
            ASSERT_EQ(animation.anime(part), filed[part]) << "step " << step;
    };
    // A copy has part animations of its own, for the same parts.
    auto expectCopiedAsFiled = [&](const KvAnimation& copy) {
        for (const KvPart* part : parts) {
            const KvPartAnime* found = copy.anime(part);
            ASSERT_EQ(found != nullptr, filed[part] != nullptr);
            if (found) {
                EXPECT_EQ(found->part(), part);
            }
        }
    };
    std::vector<KvPartAnime*> taken;
    // The last part is left filed, so 63 of 64 go and the dictionary ends with one.
    for (size_t i = 0; i < parts.size() - 1; ++i) {
        taken.push_back(s.walk->removePartAnime(parts[i], false));
        filed[parts[i]] = nullptr;
        expectAsFiled(*s.walk, i);
    }
    EXPECT_EQ(s.walk->partAnimeDic().size(), 1u);
    // Back from the last taken, and a part new to the animation among them.
    KvPart* newcomer = animtest::addPart(s.pack.model, "new");
    for (size_t i = taken.size(); i-- > 0;) {
        s.walk->addPartAnime(parts[i], taken[i]);
        filed[parts[i]] = taken[i];
        // Comes at i = 31 of 63, in the middle of refilling. The newcomer is appended, so that
        // parts[i] and taken[i] still belong together.
        if (i == taken.size() / 2) {
            parts.push_back(newcomer);
            filed[newcomer] = s.walk->createPartAnime(newcomer, -1);
        }
        expectAsFiled(*s.walk, 100 + i);
    }
    expectCopiedAsFiled(KvAnimation(*s.walk));
    // Half taken out again, every other one: the holes stand among the filed parts.
    for (size_t i = 0; i < parts.size(); i += 2) {
        // Of 65 parts the 33 with an even index go, the newcomer at 64 among them, and 32 stay.
        s.walk->removePartAnime(parts[i], true);
        filed[parts[i]] = nullptr;
    }
    expectAsFiled(*s.walk, 200);
    expectCopiedAsFiled(KvAnimation(*s.walk));
}
