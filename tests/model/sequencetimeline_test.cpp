/*
 * Checks how a sequence turns its list of items into one playable animation. Each test sets up
 * source animations in the pack "hero", lists them in a sequence, calls updateAnimation, and then
 * reads the spans, settings, parts and keys of the result. The fixture replaces the global
 * sequence links, so that private packs are test packs and animation names are looked up in
 * "hero". Several tests change the source list or the type and rebuild, as the result is only
 * compared after a new updateAnimation. The tests that change the shared options delete them at
 * the end.
 */
#include "model/sequence/sequence.h"

#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/instanceattr.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/sequence/sequencelinks.h"
#include "model/sequence/sequencepack.h"

#include "animationtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
using AK = KvAttributeKind;

// The animation pack side: every sequence's private pack is a test pack of its own, and the
// items' animations live in the pack "hero".
// Restores the links only after the sequences made with the fakes are gone.
struct SequenceLinksGuard {
    // Taken when the guard is constructed, so the guard has to exist before the fixture's
    // constructor body installs its fakes.
    KvSequenceLinks saved = KvGetSequenceLinks();
    ~SequenceLinksGuard() { KvSetSequenceLinks(std::move(saved)); }
};

// Holds the fakes and the helpers that build sequences and read the result. A test makes its
// sources first, then one sequence, and calls updateAnimation itself.
class Timeline : public ::testing::Test {
protected:
    Timeline()
    {
        hero.setName("hero");
        KvSequenceLinks links = KvGetSequenceLinks();
        // The test pack is created on the heap and passed on through its KvAnimePack view; the
        // destroy link turns that view back into the same object and deletes it.
        links.createAnimePack = [] { return (new animtest::Pack)->asPack(); };
        links.destroyAnimePack = [](KvAnimePack* pack) { delete animtest::Pack::fromPack(pack); };
        links.createAnimeNonUndo = [](KvAnimePack* pack, const std::string& name, bool setup) {
            // A sequence has no name while it is being constructed, so its animation gets a
            // stand-by name here and takes the real one later.
            return animtest::Pack::fromPack(pack)->add(name.empty() ? "anime_1" : name, setup);
        };
        // Unknown packs and names give null, which is how a test makes an item whose animation is
        // missing.
        links.findAnimation = [this](const std::string& packName, const std::string& name) {
            const auto it = hero.animes.find(name);
            return packName == "hero" && it != hero.animes.end() ? it->second.get() : nullptr;
        };
        KvSetSequenceLinks(std::move(links));
        seqs.setName("seqs");
    }

    // Both frames are inclusive: 0 to 9 is ten frames. The frame count isn't set, so the lengths
    // expected in the tests follow from start and end.
    KvAnimation* source(const std::string& name, int fps, int start, int end)
    {
        KvAnimation* animation = hero.add(name);
        animation->settings.fps = fps;
        animation->settings.startFrame = start;
        animation->settings.endFrame = end;
        return animation;
    }
    // Fills list and type directly, without a rebuild. The name is fixed, so a second call in one
    // test would give a sequence with another name.
    KvSequence* sequence(std::initializer_list<std::pair<std::string, int>> items,
                         KvSequenceType type = KvSequenceType::last)
    {
        KvSequence* seq = seqs.createSequence("intro", 0, true);
        for (const auto& [name, repeat] : items) {
            KvSequenceItem item;
            item.refAnimePack = "hero";
            item.refAnime = name;
            item.repeatCount = repeat;
            seq->list.push_back(item);
        }
        seq->type = type;
        return seq;
    }

    // The item parts of the rebuilt model, in order.
    static std::vector<KvPart*> itemParts(const KvSequence& seq)
    {
        std::vector<KvPart*> parts = seq.animation()->animeModel()->partArray();
        // The first part is the root, which belongs to no item; without it position n is item n.
        parts.erase(parts.begin());
        return parts;
    }
    static KvPartAnime* animeOf(const KvSequence& seq, size_t item)
    {
        // Uses at(), so a missing part throws instead of reading past the end.
        return seq.animation()->anime(itemParts(seq).at(item));
    }
    // Gives no value when the part has no keys at all or none at that time. T must be the type
    // stored for that kind of attribute, because the cast isn't checked.
    template <class T>
    static std::optional<T> keyAt(KvPartAnime* partAnime, AK kind, int time)
    {
        KvKeyframe* key = partAnime ? partAnime->keyframe(kind, time) : nullptr;
        if (!key)
            return std::nullopt;
        return static_cast<KvTAttrValue<T>*>(key->value)->value;
    }

    // Members are destroyed in reverse order: seqs first, while the fake links and hero still
    // exist, then hero, and the guard last to put the links back.
    SequenceLinksGuard linksGuard;
    animtest::Pack hero;
    KvSequencePack seqs;
};
} // namespace

TEST_F(Timeline, OneItemRepeated)
{
    source("walk", 30, 0, 9);
    KvSequence* seq = sequence({{"walk", 2}});
    seq->updateAnimation();

    // A span is a start frame and a length: ten frames played twice give 0 and 20, so the last
    // frame is 19.
    EXPECT_EQ(seq->itemSpans(), (std::vector<KvPoint2>{{0, 20}}));
    const KvAnimationSettings& s = seq->animation()->settings;
    EXPECT_EQ(s.frameCount, 20);
    EXPECT_EQ(s.startFrame, 0);
    EXPECT_EQ(s.endFrame, 19);
    EXPECT_EQ(s.fps, 30);
    EXPECT_EQ(s.sortMode, KvPartsSortMode::prio);
    EXPECT_TRUE(seq->animation()->isSequence());
    EXPECT_EQ(seq->animation()->loopBackFrame(), 0);

    const std::vector<KvPart*> parts = itemParts(*seq);
    ASSERT_EQ(parts.size(), 1u);
    KvPart* part = parts[0];
    EXPECT_EQ(part->name(), "walk");
    EXPECT_EQ(part->type, KvPartType::instance);
    EXPECT_EQ(part->getRefAnime_(), hero.animes["walk"].get());
    EXPECT_TRUE(part->locked);
    EXPECT_FALSE(part->expandAttribute);
    EXPECT_FALSE(part->expandChildren);
    EXPECT_EQ(part->parentPart(), seq->animation()->animeModel()->rootPart());

    KvPartAnime* keys = animeOf(*seq, 0);
    // Comparing the optional with false also demands that the key exists, since an empty one is
    // not equal to false.
    EXPECT_EQ(keyAt<bool>(keys, AK::HIDE, 0), false);
    const std::optional<KvInstanceAttr> instance = keyAt<KvInstanceAttr>(keys, AK::IPRM, 0);
    ASSERT_TRUE(instance);
    // The repeats are left to the instance key, which loops twice, and not made as two parts.
    EXPECT_EQ(instance->loopNum, 2);
    EXPECT_FLOAT_EQ(instance->speed, 1.0f);
    EXPECT_EQ(instance->startLabel, "_start");
    EXPECT_EQ(instance->endLabel, "_end");
    EXPECT_FALSE(instance->infinity || instance->reverse || instance->pingpong ||
                 instance->independent);

    struct Case {
        KvSequenceType type;
        int loopBack;
    };
    // keep holds the last frame, 19; last goes back to the start of the last item, which is 0 with
    // a single item; top and invalid go to 0.
    for (const Case& c : {Case{KvSequenceType::last, 0}, Case{KvSequenceType::keep, 19},
                          Case{KvSequenceType::top, 0}, Case{KvSequenceType::invalid, 0}}) {
        seq->type = c.type;
        seq->updateAnimation();
        EXPECT_EQ(seq->animation()->loopBackFrame(), c.loopBack) << int(c.type);
    }
}

TEST_F(Timeline, ItemsAtTwoRatesShowOneAtATime)
{
    source("slow", 30, 0, 9);
    source("fast", 60, 0, 9);
    KvSequence* seq = sequence({{"slow", 1}, {"fast", 1}});
    seq->updateAnimation();

    // The highest rate among the items wins. At 60, the ten frames of slow become 10 * 60 / 30 =
    // 20, and fast keeps its ten, starting at 20.
    EXPECT_EQ(seq->animation()->settings.fps, 60);
    EXPECT_EQ(seq->itemSpans(), (std::vector<KvPoint2>{{0, 20}, {20, 10}}));
    EXPECT_EQ(seq->animation()->settings.frameCount, 30);
    // The type is last, so the loop returns to where the second item starts.
    EXPECT_EQ(seq->animation()->loopBackFrame(), 20);

    KvPartAnime* first = animeOf(*seq, 0);
    KvPartAnime* second = animeOf(*seq, 1);
    // The speed is the item's rate over the sequence's: 30 / 60 = 0.5 stretches slow over its 20
    // frames.
    EXPECT_FLOAT_EQ(keyAt<KvInstanceAttr>(first, AK::IPRM, 0)->speed, 0.5f);
    EXPECT_FLOAT_EQ(keyAt<KvInstanceAttr>(second, AK::IPRM, 20)->speed, 1.0f);
    EXPECT_EQ(keyAt<bool>(first, AK::HIDE, 0), false);
    // Each item is hidden from the frame where the next one starts, and a later item is hidden
    // from 0 until its own start, so just one shows at a time.
    EXPECT_EQ(keyAt<bool>(first, AK::HIDE, 20), true);
    EXPECT_EQ(keyAt<bool>(second, AK::HIDE, 0), true);
    EXPECT_EQ(keyAt<bool>(second, AK::HIDE, 20), false);
    // The instance key stands only at the item's start, frame 20.
    EXPECT_FALSE(keyAt<KvInstanceAttr>(second, AK::IPRM, 0));
}

TEST_F(Timeline, LengthsAreTruncatedAndZeroRepeatsTakeNoFrames)
{
    source("film", 24, 0, 9);
    source("video", 30, 5, 14);
    KvSequence* seq = sequence({{"video", 0}, {"film", 1}, {"video", 1}});
    seq->updateAnimation();
    // film gives 10 * 30 / 24 = 12.5 frames, cut to 12, so the next item starts at 12. video runs
    // from 5 to 14, which is ten frames whatever its start. Its first entry has no repeats and
    // takes no room.
    EXPECT_EQ(seq->itemSpans(), (std::vector<KvPoint2>{{0, 0}, {0, 12}, {12, 10}}));
    EXPECT_EQ(keyAt<KvInstanceAttr>(animeOf(*seq, 0), AK::IPRM, 0)->loopNum, 0);
    // The same animation twice gets two parts of unique names.
    const std::vector<KvPart*> parts = itemParts(*seq);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->name(), "video");
    EXPECT_EQ(parts[2]->name(), "video_1");
}

TEST_F(Timeline, CanvasPivotsAndGuideLines)
{
    KvAnimation* wide = source("wide", 30, 0, 4);
    KvAnimation* tall = source("tall", 30, 0, 4);
    wide->settings.canvasSize = KvPoint2(320, 200);
    tall->settings.canvasSize = KvPoint2(100, 400);
    tall->settings.pivot = KvVector2(0.5f, -0.5f);
    KvGuidelineParam line;
    line.lineType = KvGuidelineParam::vertical;
    line.position = 12;
    KvGuidelineParam other = line;
    other.position = 40;
    wide->guidelines = {new KvGuidelineParam(line)};
    tall->guidelines = {new KvGuidelineParam(line), new KvGuidelineParam(other)};

    KvSequence* seq = sequence({{"wide", 1}, {"tall", 1}});
    seq->updateAnimation();
    // Width and height are each the largest among the items: 320 from wide and 400 from tall.
    EXPECT_EQ(seq->animation()->settings.canvasSize, KvPoint2(320, 400));
    KvPartAnime* second = animeOf(*seq, 1);
    // The pivot is scaled by the sequence's canvas, not the item's: 0.5 * 320 = 160, where tall's
    // own width would give 50.
    EXPECT_FLOAT_EQ(*keyAt<float>(second, AK::POSX, 0), 160.0f);
    EXPECT_FLOAT_EQ(*keyAt<float>(second, AK::POSY, 0), -200.0f);
    EXPECT_FLOAT_EQ(*keyAt<float>(animeOf(*seq, 0), AK::POSX, 0), 0.0f);
    const std::vector<KvGuidelineParam*>& lines = seq->animation()->guidelines;
    // The line at 12 occurs in both sources and is taken once, compared by value; the one at 40 is
    // added.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(*lines[0], line);
    EXPECT_EQ(*lines[1], other);
    // The sequence has copies of its own, so clearing them in a rebuild can't free the lines of a
    // source.
    EXPECT_NE(lines[0], wide->guidelines[0]);

    // A second rebuild starts from scratch and comes out the same.
    const std::vector<KvPoint2> spans = seq->itemSpans();
    seq->updateAnimation();
    EXPECT_EQ(seq->itemSpans(), spans);
    EXPECT_EQ(seq->animation()->guidelines.size(), 2u);
    const std::vector<KvPart*> parts = itemParts(*seq);
    ASSERT_EQ(parts.size(), 2u);
    // Names without a number show that the old parts were gone before the new ones were named.
    EXPECT_EQ(parts[0]->name(), "wide");
    EXPECT_EQ(parts[1]->name(), "tall");
    EXPECT_EQ(seq->animation()->partAnimeDic().size(), 2u);
    // wide takes frames 0 to 4, so tall shows from 5.
    EXPECT_EQ(keyAt<bool>(animeOf(*seq, 1), AK::HIDE, 5), false);
}

TEST_F(Timeline, MissingAnimationsAndEmptySequencesUseTheOptions)
{
    // The options are shared by the whole program, so the values set here must not stay behind for
    // later tests.
    KvOption* options = KvOption::getInstance();
    options->animeSettings.fps = 20;
    options->animeSettings.frameCount = 50;
    options->animeSettings.canvasSize = KvPoint2(640, 480);
    options->layoutViewSettings.gridSize = 24;
    options->layoutViewSettings.bgColor = KvTColor<unsigned char>{1, 2, 3, 4};
    options->layoutViewSettings.gridColor = KvTColor<unsigned char>{5, 6, 7, 8};

    // A canvas of no size counts as none.
    source("walk", 40, 0, 9)->settings.canvasSize = KvPoint2(0, -5);
    KvSequence* seq = sequence({{"gone", 3}, {"walk", 1}});
    seq->updateAnimation();
    // The missing one gets a part without a reference, no position, a span of length 0
    // and the options' rate for its speed; the next item hides it at once.
    EXPECT_EQ(seq->itemSpans(), (std::vector<KvPoint2>{{0, 0}, {0, 10}}));
    const std::vector<KvPart*> parts = itemParts(*seq);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->name(), "gone");
    EXPECT_EQ(parts[0]->getRefAnime_(), nullptr);
    KvPartAnime* gone = animeOf(*seq, 0);
    EXPECT_FALSE(keyAt<float>(gone, AK::POSX, 0));
    // The options' 20 over the sequence's 40 gives 0.5.
    EXPECT_FLOAT_EQ(keyAt<KvInstanceAttr>(gone, AK::IPRM, 0)->speed, 0.5f);
    EXPECT_EQ(keyAt<bool>(gone, AK::HIDE, 0), true);
    // A reference that is read again after the next rebuild, so the rebuild has to fill the same
    // animation's settings and not replace the animation.
    const KvAnimationSettings& s = seq->animation()->settings;
    EXPECT_EQ(s.canvasSize, KvPoint2(640, 480));
    EXPECT_EQ(s.gridSize, 24);
    EXPECT_EQ(s.bgColor, (KvTColor<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(s.gridColor, (KvTColor<unsigned char>{5, 6, 7, 8}));

    // Without items, rate and length come from the options: 50 frames end at 49, where keep holds.
    // With last there is no last item to return to, so the frame is 0.
    seq->list.clear();
    seq->type = KvSequenceType::keep;
    seq->updateAnimation();
    EXPECT_TRUE(itemParts(*seq).empty());
    EXPECT_TRUE(seq->itemSpans().empty());
    EXPECT_EQ(s.fps, 20);
    EXPECT_EQ(s.frameCount, 50);
    EXPECT_EQ(s.endFrame, 49);
    EXPECT_EQ(seq->animation()->loopBackFrame(), 49);
    seq->type = KvSequenceType::last;
    seq->updateAnimation();
    EXPECT_EQ(seq->animation()->loopBackFrame(), 0);
    delete options;
}

TEST_F(Timeline, RatesOfZeroGiveNoFrames)
{
    source("still", 0, 0, 9);
    source("walk", 30, 0, 9);
    KvSequence* seq = sequence({{"still", 1}, {"walk", 1}});
    seq->updateAnimation();
    // An item with rate 0 can't be converted to a length and gets none, so walk starts at 0 as
    // well.
    EXPECT_EQ(seq->itemSpans(), (std::vector<KvPoint2>{{0, 0}, {0, 10}}));
    EXPECT_FLOAT_EQ(keyAt<KvInstanceAttr>(animeOf(*seq, 0), AK::IPRM, 0)->speed, 0.0f);

    // Nothing with a rate at all, and options without one.
    KvOption* options = KvOption::getInstance();
    options->animeSettings.fps = 0;
    // Leaves only still. With no rate in the options either, the sequence's rate stays 0, and the
    // span has to come out empty although there is nothing to divide by.
    seq->list.erase(seq->list.begin() + 1);
    seq->updateAnimation();
    EXPECT_EQ(seq->itemSpans(), (std::vector<KvPoint2>{{0, 0}}));
    EXPECT_EQ(seq->animation()->settings.fps, 0);
    delete options;
}

TEST_F(Timeline, NamesFollowTheSequenceAndItsPack)
{
    source("walk", 30, 0, 9);
    KvSequence* seq = sequence({{"walk", 1}});
    seq->updateAnimation();
    // The test pack is seen here as a file object. Its name and path both come from the pack that
    // holds the sequence, while the animation takes the sequence's own name.
    const KvFileObject* privatePack = KvGetAnimeLinks().fileOf(seq->animePack());
    ASSERT_NE(privatePack, nullptr);
    EXPECT_EQ(privatePack->name(), "seqs");
    EXPECT_EQ(privatePack->filePath, "seqs");
    EXPECT_EQ(seq->animation()->name(), "intro");
    KvPart* root = seq->animation()->animeModel()->rootPart();
    EXPECT_TRUE(root->locked);
    EXPECT_FALSE(root->expandChildren);
    EXPECT_FALSE(root->expandAttribute);
    // The project's pack is left alone.
    EXPECT_EQ(hero.model.partsCount(), 1);
}
