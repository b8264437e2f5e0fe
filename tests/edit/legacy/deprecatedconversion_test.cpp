// The deprecated-feature conversion of one pack: its counted log line, the part pass that
// bakes inheritance into keys, the key pass, and the two undo steps they make.

#include "edit/legacy/deprecatedconversion.h"
#include "edit/legacy/deprecatedconversionlog.h"

#include "edit/undo/undobuffermanager.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/vertexanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/message/message.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include "../undo/editundotest.h"
#include "legacytestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {
using K = KvAttributeKind;
using IT = KvInterpolationType;

// Takes the expected wording from the loaded texts, so the checks follow the resource instead of
// repeating it.
std::string message(const char* name) { return KvGetMessageDirect_(std::string("Message_") + name); }

size_t count(const kvtest::LogLines& log, const std::string& piece)
{
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(piece) != std::string::npos;
    });
}

// Holds one pack with the animation "walk" and the part "p". The settings are both input and
// record: they choose how flips are converted and collect the result counts, which go on through
// several conversions in one test.
class DeprecatedConversion : public legacytest::LegacyTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the animation and the parts are built on it.
        LegacyTest::SetUp();
        walk = pack.createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = 30;
        // The undo tests fetch this buffer by the pack's address, so it is created here before any
        // conversion.
        KvUndoBufferManager::createBuffer(&pack);
        // Lets successes be logged too; the tests that count "[Success]" lines depend on it.
        settings.logFailedOnly = false;
        part = legacytest::addPart(pack, "p");
    }
    KvPart* addPart(const char* name, KvPart* parent)
    {
        return legacytest::addPart(pack, name, KvPartType::normal, parent);
    }
    template <class T>
    KvKeyframe* key(KvPart* p, K kind, int time, const T& value, IT ip = IT::none)
    {
        return legacytest::addKey(walk, p, kind, time, value, ip);
    }
    // Gives null both when the part has no animation in walk and when there is no key at the
    // frame.
    KvKeyframe* at(KvPart* p, K kind, int time) const
    {
        KvPartAnime* pa = walk->anime(p);
        return pa ? pa->keyframe(kind, time) : nullptr;
    }
    // A missing key fails the test and gives a default T, so the checks after it still run. T has
    // to match the value type of the kind, as the cast is unchecked.
    template <class T>
    T valueAt(KvPart* p, K kind, int time) const
    {
        KvKeyframe* k = at(p, kind, time);
        EXPECT_NE(k, nullptr) << KvToString(kind) << " at " << time;
        return k ? static_cast<KvTAttrValue<T>*>(k->value)->value : T();
    }
    // Lists the key frames in the order of the key list; the tests expect them ascending. A part
    // without animation or without such a list gives an empty vector, so "no keys" and "no list"
    // look the same.
    std::vector<int> frames(KvPart* p, K kind) const
    {
        std::vector<int> out;
        KvPartAnime* pa = walk->anime(p);
        if (KvAttrKeyList* list = pa ? pa->keyframes(kind) : nullptr)
            for (const auto& [frame, k] : list->keyframeDic())
                out.push_back(frame);
        return out;
    }
    // The rate counts once the part uses its own settings, so both are set: with type self and
    // rate 0 the part takes no alpha from its parent.
    static void ownAlpha(KvPart* p)
    {
        p->inheritType = KvInheritType::self;
        p->inheritRates[static_cast<size_t>(K::ALPH)] = 0;
    }
    // The counterpart for flip and hide flags: own settings with a rate of 1, so the parent's flag
    // is taken over.
    static void inheritFlag(KvPart* p, K kind)
    {
        p->inheritType = KvInheritType::self;
        p->inheritRates[static_cast<size_t>(kind)] = 1;
    }
    // The scope makes the settings the record of the run, and it has to be open while the
    // conversion logs its results. mapsByIndex is for cell keys that name their map by a number.
    void convert(const std::vector<KvCellMap*>& mapsByIndex = {})
    {
        KvDepConvRunScope run(settings);
        KvConvertDeprecatedFeatures(&pack, &settings, mapsByIndex);
    }

    KvAnimePack pack;
    edittest::EditScope edit;
    KvDeprecatedFeaturesConverterSettings settings;
    KvAnimation* walk = nullptr;
    KvPart* part = nullptr;
};
} // namespace

// Goes through the four combinations of switch and result. A failure is logged as a warning either
// way; a success is logged when the switch is off. The counts rise even when no line appears.
TEST_F(DeprecatedConversion, TheLogLineCountsEveryResultAndLogsByTheSwitch)
{
    const std::string text = message("InfoDepConv_RemovedAlphaKey");
    struct Case {
        bool logFailedOnly;
        bool success;
        std::string line; // empty: nothing logged
    } cases[] = {
        {true, true, ""},
        {true, false, std::to_string(WRN) + ":where [Failure]" + text},
        {false, true, std::to_string(INF) + ":where [Success]" + text},
        {false, false, std::to_string(WRN) + ":where [Failure]" + text},
    };
    for (const Case& c : cases) {
        KvDeprecatedFeaturesConverterSettings record;
        record.logFailedOnly = c.logFailedOnly;
        record.successCount = 4;
        record.failureCount = 2;
        kvtest::LogLines log;
        {
            // The inner block ends the run before the record's counts are read.
            KvDepConvRunScope run(record);
            logDepConvResult_(c.success, "where", "InfoDepConv_RemovedAlphaKey");
        }
        // Starting from 4 and 2, a success gives 5 and 2, a failure 4 and 3.
        EXPECT_EQ(record.successCount, c.success ? 5 : 4);
        EXPECT_EQ(record.failureCount, c.success ? 2 : 3);
        if (c.line.empty())
            EXPECT_EQ(count(log, "where"), 0u);
        else
            EXPECT_EQ(count(log, c.line), 1u) << c.line;
    }
}

// A line logged before the texts were loaded must not fix the tag of the lines after them.
TEST_F(DeprecatedConversion, ALineLoggedBeforeTheTextsLeaveTheLaterTagsToTheTexts)
{
    // Counts lines by their tag, so a line logged with an empty or different tag gives 0.
    const auto logOne = [] {
        KvDeprecatedFeaturesConverterSettings record;
        record.logFailedOnly = false;
        kvtest::LogLines log;
        {
            KvDepConvRunScope run(record);
            logDepConvResult_(true, "where", "InfoDepConv_RemovedAlphaKey");
        }
        return count(log, "where [Success]");
    };
    using qtliblayer::qtlStringResource;
    // Takes the texts away and keeps the previous lookup. It is put back before the first check,
    // since the lookup is shared and later lines need it.
    const qtlStringResource::Lookup texts = qtlStringResource::setLookup(nullptr);
    const size_t withoutTexts = logOne();
    qtlStringResource::setLookup(texts);
    EXPECT_EQ(withoutTexts, 0u);
    // A tag kept from the first call, when there were no texts, would make this 0 as well.
    EXPECT_EQ(logOne(), 1u);
}

// Four parts cover the alpha pass: plain keys that move, a child that still needs them, no alpha
// keys at all, and a target frame that is already taken.
TEST_F(DeprecatedConversion, APartNotInheritingAlphaGetsLocalAlphaKeys)
{
    ownAlpha(part);
    KvKeyframe* first = key(part, K::ALPH, 0, 0.5f, IT::bezier);
    // Curve values away from the plain key show that the whole key is carried over, not just its
    // value and type.
    first->curve.startTime = 2;
    first->curve.endValue = 0.25f;
    key(part, K::ALPH, 10, 1.0f, IT::linear);
    // A second part whose child inherits alpha keeps its alpha keys.
    KvPart* q = addPart("q", nullptr);
    ownAlpha(q);
    addPart("child", q)->inheritType = KvInheritType::self;
    key(q, K::ALPH, 3, 0.75f);
    // A third without alpha keys gets one local alpha key at frame 1.
    KvPart* r = addPart("r", nullptr);
    ownAlpha(r);
    // A position key brings r into walk without giving it an alpha list.
    key(r, K::POSX, 0, 4.0f);
    // An occupied local alpha frame takes the alpha key's contents.
    KvPart* s = addPart("s", nullptr);
    ownAlpha(s);
    key(s, K::ALPH, 6, 0.3f, IT::linear);
    key(s, K::LALP, 6, 0.9f);
    kvtest::LogLines log;
    convert();

    EXPECT_EQ(frames(part, K::LALP), (std::vector<int>{0, 10}));
    EXPECT_EQ(valueAt<float>(part, K::LALP, 0), 0.5f);
    EXPECT_EQ(valueAt<float>(part, K::LALP, 10), 1.0f);
    ASSERT_TRUE(at(part, K::LALP, 0) && at(part, K::LALP, 10));
    EXPECT_EQ(at(part, K::LALP, 0)->ipType, IT::bezier);
    EXPECT_EQ(at(part, K::LALP, 0)->curve.startTime, 2);
    EXPECT_EQ(at(part, K::LALP, 0)->curve.endValue, 0.25f);
    EXPECT_EQ(at(part, K::LALP, 10)->ipType, IT::linear);
    EXPECT_TRUE(frames(part, K::ALPH).empty());
    EXPECT_EQ(count(log, "part=p:attr=ALPH:frame="), 2u);
    EXPECT_EQ(count(log, message("InfoDepConv_AddedLocalAlphaKey")), 4u); // p twice, q, s
    // Removal is logged once per part, although p loses two keys, while additions are logged key
    // by key.
    EXPECT_EQ(count(log, message("InfoDepConv_RemovedAlphaKey")), 2u);      // p and s

    // The child still reads q's alpha, so removing the key would change the child.
    EXPECT_EQ(frames(q, K::ALPH), (std::vector<int>{3}));
    EXPECT_EQ(frames(r, K::LALP), (std::vector<int>{1}));
    // A freshly created value is the reference: the key added to r holds the attribute's default.
    std::unique_ptr<KvAttrValue> fresh(KvAttrValue::create(K::LALP));
    EXPECT_TRUE(*at(r, K::LALP, 1)->value == *fresh);
    EXPECT_EQ(count(log, message("InfoDepConv_AddedAlphaKey")), 1u);
    EXPECT_EQ(valueAt<float>(s, K::LALP, 6), 0.3f);
    EXPECT_EQ(at(s, K::LALP, 6)->ipType, IT::linear);
    // The keys now express what the inheritance settings did, so each part has to end with
    // unmodified inheritance.
    for (KvPart* p : pack.model()->partArray())
        EXPECT_FALSE(p->modifiedInheritance()) << p->name();
}

// Flips are combined with the parent's, while hide keys are replaced by them. The last checks also
// see that nothing flows upwards and that the inheritance settings are reset.
TEST_F(DeprecatedConversion, ChildrenTakeTheirParentsFlipAndHideKeys)
{
    KvPart* child = addPart("child", part);
    KvPart* grandchild = addPart("grandchild", child);
    KvPart* hider = addPart("hider", part);
    inheritFlag(child, K::FLPH);
    inheritFlag(grandchild, K::FLPH);
    inheritFlag(hider, K::HIDE);
    key(part, K::FLPH, 0, true);
    key(part, K::FLPH, 20, false);
    key(child, K::FLPH, 10, true);
    // Has no flip list of its own, so it takes the child's. Frame 10 exists in the child alone, so
    // the grandchild has it only if the child was baked first.
    key(grandchild, K::POSX, 0, 1.0f);
    key(part, K::HIDE, 3, true);
    key(part, K::HIDE, 7, false);
    key(hider, K::HIDE, 5, true);
    settings.flipConvertType = KvFlipConvertType::imageFlip;
    // The child's own values at the parent's frames are read before the conversion rewrites the
    // list. Frame 0 lies before the child's first key, so the test asks the list instead of
    // assuming a value.
    bool own0 = false, own20 = false;
    walk->anime(child)->keyframes(K::FLPH)->value(0, &own0);
    walk->anime(child)->keyframes(K::FLPH)->value(20, &own20);
    kvtest::LogLines log;
    convert();

    ASSERT_EQ(frames(child, K::IFLH), (std::vector<int>{0, 10, 20}));
    // A flip of a flip cancels out, so the parent's value and the child's own are combined as "not
    // equal".
    EXPECT_EQ(valueAt<bool>(child, K::IFLH, 0), true != own0);
    // The parent has no key at 10, so the child's key keeps its value there although the parent's
    // flip is on.
    EXPECT_EQ(valueAt<bool>(child, K::IFLH, 10), true);
    EXPECT_EQ(valueAt<bool>(child, K::IFLH, 20), false != own20);
    // The key pass made image flips of them. The grandchild copies its parent's keys as already combined.
    EXPECT_EQ(frames(grandchild, K::IFLH), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(valueAt<bool>(grandchild, K::IFLH, 0), valueAt<bool>(child, K::IFLH, 0));
    EXPECT_EQ(valueAt<bool>(grandchild, K::IFLH, 20), valueAt<bool>(child, K::IFLH, 20));
    EXPECT_EQ(count(log, "part=child:attr=FLPH: [Success]" +
                             message("InfoDepConv_ApplyParentKeyToSelf")), 1u);
    EXPECT_EQ(frames(part, K::IFLH), (std::vector<int>{0, 20})) << "the parent takes nothing from the children";

    // The hider's own key at 5 is gone: the parent's list takes its place and is not merged with
    // it.
    EXPECT_EQ(frames(hider, K::HIDE), (std::vector<int>{3, 7}));
    EXPECT_EQ(valueAt<bool>(hider, K::HIDE, 3), true);
    EXPECT_EQ(valueAt<bool>(hider, K::HIDE, 7), false);
    EXPECT_EQ(count(log, message("InfoDepConv_CopyParentKeyToSelf")), 1u);
    for (KvPart* p : pack.model()->partArray())
        EXPECT_FALSE(p->modifiedInheritance()) << p->name();
}

// Alpha reaches 0 at frame 10 and rises again, to 0.1 at frame 11 on the linear way to 1 at 20. So
// the part is hidden at 10 and shown from 11.
TEST_F(DeprecatedConversion, MulBlendAlphaAtZeroAddsHideKeysOnlyWithAHideList)
{
    part->alphaBlendType = KvBlendType::mul;
    key(part, K::ALPH, 0, 1.0f, IT::linear);
    key(part, K::ALPH, 10, 0.0f, IT::linear);
    key(part, K::ALPH, 20, 1.0f, IT::linear);
    key(part, K::HIDE, 0, false);
    key(part, K::HIDE, 10, false); // changed in place
    KvPart* bare = addPart("bare", nullptr);
    bare->alphaBlendType = KvBlendType::mul;
    key(bare, K::ALPH, 0, 1.0f, IT::linear);
    key(bare, K::ALPH, 10, 0.0f, IT::linear);
    key(bare, K::ALPH, 20, 1.0f, IT::linear);
    kvtest::LogLines log;
    convert();

    // The key at 10 already existed and changes from false to true; 11 is new. Both count as added
    // in the log.
    EXPECT_EQ(frames(part, K::HIDE), (std::vector<int>{0, 10, 11}));
    EXPECT_EQ(valueAt<bool>(part, K::HIDE, 10), true);
    EXPECT_EQ(valueAt<bool>(part, K::HIDE, 11), false);
    EXPECT_EQ(count(log, message("InfoDepConv_AddedHideKeyForMulBlend")), 2u);
    EXPECT_EQ(count(log, "attr=ALPH:frame=10: [Success]"), 1u);
    // Without a hide list the same alpha curve adds no keys.
    EXPECT_TRUE(frames(bare, K::HIDE).empty());
}

// Five parts take the different ways through the colour conversion: mix with one alpha, mix with
// uneven alpha, an unsupported blend, mul, and a frame that is already taken.
TEST_F(DeprecatedConversion, ColourBlendKeysBecomePartColourKeysOrStay)
{
    KvColorAnime whole;
    whole.target = KvColorBlendTarget::whole;
    whole.blendType = KvBlendType::mix;
    whole.color.rgba.a = 128;
    key(part, K::VCOL, 4, whole, IT::linear);

    KvColorAnime vertex;
    vertex.target = KvColorBlendTarget::vertex;
    vertex.blendType = KvBlendType::mix;
    // One corner's alpha is set apart from the others. A single part alpha cannot hold four
    // different values, so the key has to stay.
    vertex.colors[3].rgba.a = 128;
    KvPart* uneven = addPart("uneven", nullptr);
    key(uneven, K::VCOL, 2, vertex);

    KvColorAnime screen;
    screen.blendType = KvBlendType::screen;
    KvPart* screened = addPart("screened", nullptr);
    key(screened, K::VCOL, 2, screen);

    KvColorAnime mul;
    mul.blendType = KvBlendType::mul;
    mul.color.rgba.r = 100;
    mul.color.rate = 0.5f;
    KvPart* multiplied = addPart("multiplied", nullptr);
    key(multiplied, K::VCOL, 0, mul);

    // A part colour key already at the frame is not overwritten: the blend stays.
    KvPart* occupied = addPart("occupied", nullptr);
    key(occupied, K::VCOL, 1, mul);
    KvPartsColorAnime standing;
    standing.color.rgba.r = 7;
    key(occupied, K::PCOL, 1, standing);
    kvtest::LogLines log;
    convert();

    EXPECT_TRUE(frames(part, K::VCOL).empty());
    ASSERT_EQ(frames(part, K::ALPH), (std::vector<int>{4}));
    // The blend colour's alpha moves into an alpha key of its own, 128 / 255, with the
    // interpolation of the blend key.
    EXPECT_FLOAT_EQ(valueAt<float>(part, K::ALPH, 4), 128.0f / 255);
    EXPECT_EQ(at(part, K::ALPH, 4)->ipType, IT::linear);
    EXPECT_EQ(frames(part, K::PCOL), (std::vector<int>{4}));
    EXPECT_EQ(count(log, "part=p:attr=VCOL:frame=4:[whole][mix]" +
                             message("InfoDepConv_Tag_CBAlphaTransformsToAlpha") + " [Success]" +
                             message("InfoDepConv_ChangedToPartsColor")), 1u);

    EXPECT_EQ(frames(uneven, K::VCOL), (std::vector<int>{2}));
    EXPECT_TRUE(frames(uneven, K::PCOL).empty());
    EXPECT_EQ(count(log, "[Failure]" + message("InfoDepConv_MixBlendCantSupportAlphaPerVertex")),
              1u);
    EXPECT_EQ(frames(screened, K::VCOL), (std::vector<int>{2}));
    // The screen blend is left without a log line, yet it is included in the unconverted count
    // below.
    EXPECT_EQ(count(log, "part=screened"), 0u);

    EXPECT_TRUE(frames(multiplied, K::VCOL).empty());
    const KvPartsColorAnime made = valueAt<KvPartsColorAnime>(multiplied, K::PCOL, 0);
    // The rate is worked into the colour, starting from white: 255 + (100 - 255) * 0.5 = 177.5,
    // rounded to 178. The rate can then be 1.
    EXPECT_EQ(made.color.rgba.r, 178);
    EXPECT_EQ(made.color.rate, 1.0f);

    EXPECT_EQ(frames(occupied, K::VCOL), (std::vector<int>{1}));
    EXPECT_EQ(valueAt<KvPartsColorAnime>(occupied, K::PCOL, 1).color.rgba.r, 7);
    EXPECT_EQ(settings.unconvertedKeyCounts[K::VCOL], 3); // uneven, screened, occupied
}

// With the convert type left as it is, a flip becomes a local scale of -1. An existing local scale
// key at that frame blocks this: the flip stays, a failure is logged and the key is counted as
// unconverted.
TEST_F(DeprecatedConversion, FlipKeysBecomeLocalScaleOrImageFlipByTheConvertType)
{
    key(part, K::FLPH, 5, true);
    KvPart* scaled = addPart("scaled", nullptr);
    key(scaled, K::FLPH, 5, true);
    key(scaled, K::LSCX, 5, 2.0f);
    kvtest::LogLines log;
    convert();
    EXPECT_TRUE(frames(part, K::FLPH).empty());
    EXPECT_EQ(valueAt<float>(part, K::LSCX, 5), -1.0f);
    // The new key holds its value until the next one. Interpolating between -1 and 1 would squeeze
    // the part through zero, which a flip does not do.
    EXPECT_EQ(at(part, K::LSCX, 5)->ipType, IT::none);
    EXPECT_EQ(count(log, KvGetMessageDirect_("Message_InfoDepConv_FlipAttr", "FLPH", "LSCX")), 1u);
    EXPECT_EQ(frames(scaled, K::FLPH), (std::vector<int>{5}));
    EXPECT_EQ(valueAt<float>(scaled, K::LSCX, 5), 2.0f);
    EXPECT_EQ(count(log, "[Failure]" + message("InfoDepConv_LocalScaleExisted")), 1u);
    EXPECT_EQ(settings.unconvertedKeyCounts[K::FLPH], 1);
}

// With a choice between the two, the pivot decides: mirroring the image suits a centred pivot, 0
// here, while 0.5 needs the local scale.
TEST_F(DeprecatedConversion, ImageFlipFollowsThePivotAndCombinesWithAnExistingKey)
{
    KvCell zero, half;
    half.pivot = KvVector2(0.5f, 0);
    KvPart* centred = addPart("centred", nullptr);
    packtest::addCellKey(walk, part, 0, &zero);
    packtest::addCellKey(walk, centred, 0, &half);
    key(part, K::FLPH, 5, true);
    key(centred, K::FLPH, 5, true);
    settings.flipConvertType = KvFlipConvertType::imageFlipOrLocalScale;
    convert();
    EXPECT_EQ(valueAt<bool>(part, K::IFLH, 5), true);
    EXPECT_TRUE(frames(part, K::LSCX).empty());
    EXPECT_EQ(valueAt<float>(centred, K::LSCX, 5), -1.0f);
    EXPECT_TRUE(frames(centred, K::IFLH).empty());

    // The second conversion tests a different rule on the same pack; the flips of the first two
    // parts are already gone by then.
    KvPart* flipped = addPart("flipped", nullptr);
    key(flipped, K::FLPV, 3, true);
    key(flipped, K::IFLV, 3, true);
    settings.flipConvertType = KvFlipConvertType::imageFlip;
    convert();
    // Flip and image flip are both true and cancel each other, so the existing key ends as false.
    EXPECT_EQ(valueAt<bool>(flipped, K::IFLV, 3), false);
    EXPECT_TRUE(frames(flipped, K::FLPV).empty());
}

// The corners lie left and right in pairs. Mirroring swaps the offsets between the corners as well
// as changing their sign, so the offset at corner 0 is looked for at another corner afterwards.
TEST_F(DeprecatedConversion, VertexOffsetsMirrorUnderNegativeLocalScale)
{
    KvVertexAnime v;
    v.offsets[0] = KvVector2(1, 2);
    key(part, K::VERT, 0, v);
    key(part, K::LSCX, 0, -1.0f);
    KvPart* both = addPart("both", nullptr);
    key(both, K::VERT, 0, v);
    key(both, K::LSCX, 0, -1.0f);
    key(both, K::LSCY, 0, -1.0f);
    KvPart* upright = addPart("upright", nullptr);
    key(upright, K::VERT, 0, v);
    key(upright, K::LSCX, 0, 1.0f);
    kvtest::LogLines log;
    convert();
    const KvVertexAnime x = valueAt<KvVertexAnime>(part, K::VERT, 0);
    // Under a negative x scale (1, 2) moves from corner 0 to corner 1 as (-1, 2), and corner 0
    // takes over the zero offset of corner 1.
    EXPECT_EQ(x.offsets[1].x, -1.0f);
    EXPECT_EQ(x.offsets[1].y, 2.0f);
    EXPECT_EQ(x.offsets[0].x, 0.0f);
    const KvVertexAnime xy = valueAt<KvVertexAnime>(both, K::VERT, 0);
    // With both scales negative it goes to the opposite corner 3 as (-1, -2).
    EXPECT_EQ(xy.offsets[3].x, -1.0f);
    EXPECT_EQ(xy.offsets[3].y, -2.0f);
    EXPECT_EQ(valueAt<KvVertexAnime>(upright, K::VERT, 0).offsets[0].x, 1.0f);
    // One line for each mirrored part; the upright one, with a scale of 1, adds none.
    EXPECT_EQ(count(log, message("InfoDepConv_FlippedVertexDeform")), 2u);
}

// The part pass is recorded first and the key pass second, so undo takes them back in the reverse
// order.
TEST_F(DeprecatedConversion, EachPassIsOneUndoStep)
{
    ownAlpha(part);
    key(part, K::ALPH, 0, 0.5f);
    key(part, K::FLPH, 5, true);
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&pack);
    ASSERT_NE(buffer, nullptr);
    // Taken after the keys are set, so that the comparison covers the conversion's steps alone.
    const size_t before = buffer->undoStack().size();
    convert();
    ASSERT_EQ(buffer->undoStack().size(), before + 2);
    EXPECT_EQ(frames(part, K::LALP), (std::vector<int>{0}));
    EXPECT_EQ(frames(part, K::LSCX), (std::vector<int>{5}));
    EXPECT_FALSE(part->modifiedInheritance());

    ASSERT_TRUE(buffer->undo());
    // The first undo brings the flip key back and leaves the local alpha of the part pass.
    EXPECT_EQ(frames(part, K::FLPH), (std::vector<int>{5}));
    EXPECT_TRUE(frames(part, K::LSCX).empty());
    EXPECT_EQ(frames(part, K::LALP), (std::vector<int>{0})) << "the part pass stays";

    ASSERT_TRUE(buffer->undo());
    EXPECT_TRUE(frames(part, K::LALP).empty());
    EXPECT_EQ(frames(part, K::ALPH), (std::vector<int>{0}));
    // The second undo restores the inheritance settings together with the keys. If only one of
    // them came back, the part would be shown with the wrong alpha.
    EXPECT_TRUE(part->modifiedInheritance());
    EXPECT_FALSE(part->inherits(K::ALPH, false));

    ASSERT_TRUE(buffer->redo());
    ASSERT_TRUE(buffer->redo());
    EXPECT_EQ(frames(part, K::LALP), (std::vector<int>{0}));
    EXPECT_EQ(valueAt<float>(part, K::LALP, 0), 0.5f);
    EXPECT_EQ(frames(part, K::LSCX), (std::vector<int>{5}));
}

// Each cell key offers two cells: the bound one with pivot 0.5 and the one its map number and name
// lead to, with pivot 0. The kind of flip that results shows which of them was used.
TEST_F(DeprecatedConversion, CellMapsByIndexDecideThePivotOfPacksWithoutAProject)
{
    KvCell bound;
    bound.pivot = KvVector2(0.5f, 0);
    KvCellMap map;
    auto* listed = new KvCell();
    listed->setName("c");
    map.addCell(listed);
    KvPart* stray = addPart("stray", nullptr);
    for (KvPart* p : {part, stray}) {
        KvCellAnime shown(&bound);
        // The list passed below holds one map, so 0 is its only valid number and 3 is out of
        // range.
        shown.mapId = p == part ? 0 : 3;
        shown.name = "c";
        key(p, K::CELL, 0, shown);
        key(p, K::FLPH, 5, true);
    }
    settings.flipConvertType = KvFlipConvertType::imageFlipOrLocalScale;
    kvtest::LogLines log;
    convert({&map});
    EXPECT_EQ(valueAt<bool>(part, K::IFLH, 5), true) << "the listed cell's pivot is 0";
    EXPECT_EQ(valueAt<float>(stray, K::LSCX, 5), -1.0f) << "out of range keeps the bound cell";
    // The number out of range is logged as an error for stray, but its flip is still converted.
    EXPECT_EQ(count(log, std::to_string(ERR) + ":savedMapId is out of range."), 1u);
}

// The root has an alpha rate of 0 and an alpha key, the very conditions that bake another part,
// and must still keep its key.
TEST_F(DeprecatedConversion, TheRootIsNeverBakedAndEndsWithItsOwnDefaultInheritance)
{
    KvPart* root = pack.model()->rootPart();
    root->inheritRates[static_cast<size_t>(K::ALPH)] = 0;
    key(root, K::ALPH, 0, 0.5f);
    // Part p leaves its inheritance to its parent, so the root's rate of 0 applies to it and its
    // alpha becomes local.
    key(part, K::ALPH, 0, 0.5f);
    convert();
    EXPECT_TRUE(frames(root, K::LALP).empty());
    EXPECT_EQ(frames(root, K::ALPH), (std::vector<int>{0}));
    EXPECT_EQ(frames(part, K::LALP), (std::vector<int>{0})) << "the part deferred to the root";
    for (KvPart* p : pack.model()->partArray())
        EXPECT_FALSE(p->modifiedInheritance()) << p->name();
    EXPECT_EQ(root->inheritType, KvInheritType::self);
}

// Both passes meet frames that are already occupied, so the replacing and combining of existing
// keys is covered without undo as well.
TEST_F(DeprecatedConversion, WithUndoOffBothPassesChangeThePackAndRecordNothing)
{
    ownAlpha(part);
    key(part, K::ALPH, 0, 0.5f);
    key(part, K::LALP, 0, 0.1f);
    key(part, K::FLPH, 5, true);
    key(part, K::IFLH, 5, true);
    settings.flipConvertType = KvFlipConvertType::imageFlip;
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(&pack);
    ASSERT_NE(buffer, nullptr);
    const size_t before = buffer->undoStack().size();
    // The switch is static and outlives the test, so the former state is kept and restored before
    // the checks.
    const bool recording = KvUndoBuffer::SetUndoEnabled(false);
    convert();
    KvUndoBuffer::SetUndoEnabled(recording);
    EXPECT_EQ(buffer->undoStack().size(), before);
    // The alpha key's 0.5 replaces the 0.1 that stood in the local alpha key.
    EXPECT_EQ(valueAt<float>(part, K::LALP, 0), 0.5f);
    EXPECT_TRUE(frames(part, K::ALPH).empty());
    EXPECT_EQ(valueAt<bool>(part, K::IFLH, 5), false);
    EXPECT_TRUE(frames(part, K::FLPH).empty());
    EXPECT_FALSE(part->modifiedInheritance());
}
