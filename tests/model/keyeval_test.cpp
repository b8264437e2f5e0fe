// Evaluation of a key list at a frame.

#include "animationtestsupport.h"
#include "packfold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using animtest::key;
using Ip = KvInterpolationType;
using Kind = KvAttributeKind;

// Evaluates the list at frame f into a T that begins as start. Passing a start unlike the expected
// result proves that the evaluation wrote it. The pointer returned must be the one handed in.
template <class T>
T at(const KvAttrKeyList& list, int f, T start = T())
{
    T out = start;
    EXPECT_EQ(list.value(f, &out), &out);
    return out;
}

// Both ends are included: 0 to 10 gives eleven values.
std::vector<float> floatsAt(const KvAttrKeyList& list, int from, int to)
{
    std::vector<float> out;
    for (int f = from; f <= to; ++f)
        out.push_back(at<float>(list, f));
    return out;
}

using animtest::Scene;
} // namespace

TEST(KeyEval, LinearAndSteppingSegments)
{
    // With nullptr for the part animation there is no setup value to fall back on, so the list's
    // own keys decide everything.
    KvAttrKeyList list(Kind::POSX, nullptr);
    list.addKey(key(0, 0.0f, Ip::linear));
    list.addKey(key(10, 100.0f));
    EXPECT_EQ(at<float>(list, 0), 0.0f);
    // Halfway between the keys: 0 + (100 - 0) * 5 / 10 = 50. Outside the keys the nearest one
    // holds, with no extrapolation.
    EXPECT_EQ(at<float>(list, 5), 50.0f);
    EXPECT_EQ(at<float>(list, 10), 100.0f);
    EXPECT_EQ(at<float>(list, 15), 100.0f);
    EXPECT_EQ(at<float>(list, -4), 0.0f);

    // The type of the left key rules the whole segment up to the next key. It is changed on the
    // key itself, without telling the list, and the next evaluation must already follow it.
    list.equalKey(0)->ipType = Ip::none;
    EXPECT_EQ(floatsAt(list, 0, 10), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100}));
}

TEST(KeyEval, IntegersAreTruncatedAndBooleansStep)
{
    KvAttrKeyList prio(Kind::PRIO, nullptr);
    prio.addKey(key<int32_t>(0, 0, Ip::linear));
    prio.addKey(key<int32_t>(3, 10));
    // 10 * 1 / 3 is 3.33 and 10 * 2 / 3 is 6.67. The second gives 6, which shows that the fraction
    // is cut off and not rounded.
    EXPECT_EQ(at<int>(prio, 1), 3);
    EXPECT_EQ(at<int>(prio, 2), 6);

    KvAttrKeyList hide(Kind::HIDE, nullptr);
    hide.addKey(key(0, true));
    hide.addKey(key(10, false));
    for (int f = 0; f < 10; ++f)
        EXPECT_TRUE(at<bool>(hide, f)) << f;
    // The start value is true here, so the false has to come from the key at frame 10.
    EXPECT_FALSE(at<bool>(hide, 10, true));
}

TEST(KeyEval, BeforeTheFirstKeyTheSetupValueShows)
{
    Scene s;
    s.resting->addKeyframeNonUndo(Kind::POSX, key(0, 3.0f));
    s.keys->addKeyframeNonUndo(Kind::POSX, key(10, 7.0f));
    const KvAttrKeyList& list = *s.keys->keyframes(Kind::POSX);
    // Frames 0 to 9 lie before the only key of the list and show the setup animation's 3; from
    // frame 10 on the list's own 7 holds.
    EXPECT_EQ(floatsAt(list, 0, 11),
              (std::vector<float>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7}));
    EXPECT_EQ(at<float>(list, -1), 3.0f);

    // In the setup animation itself, and with no setup animation, the first key holds.
    s.resting->addKeyframeNonUndo(Kind::POSY, key(10, 7.0f));
    EXPECT_EQ(at<float>(*s.resting->keyframes(Kind::POSY), 2), 7.0f);
    s.setup->isSetup = false;
    s.walk->clearMySetupAnimation();
    // The same list gave 3 at frame 2 above. With the setup animation out of the way it falls back
    // to its own first key, 7.
    EXPECT_EQ(at<float>(list, 2), 7.0f);
}

TEST(KeyEval, AnAttributeWithoutKeysShowsTheSetupValueOrTheKindsDefault)
{
    Scene s;
    s.resting->addKeyframeNonUndo(Kind::SCLX, key(0, 3.0f));
    // This list has no keys, but it knows the part animation it stands for, and that is enough to
    // find the setup value.
    KvAttrKeyList empty(Kind::SCLX, s.keys);
    EXPECT_EQ(at<float>(empty, 0), 3.0f);
    EXPECT_EQ(at<float>(empty, 40), 3.0f);

    KvAttrKeyList orphanScale(Kind::SCLX, nullptr);
    KvAttrKeyList orphanPos(Kind::POSX, nullptr);
    // The 9 passed in is overwritten by the default of the kind, which is 1 for a scale and 0 for
    // a position.
    EXPECT_EQ(at<float>(orphanScale, 5, 9.0f), 1.0f);
    EXPECT_EQ(at<float>(orphanPos, 5, 9.0f), 0.0f);
    // A setup part animation without a list of the kind gives no fallback either.
    KvAttrKeyList noSetupList(Kind::SCLY, s.keys);
    EXPECT_EQ(at<float>(noSetupList, 5, 9.0f), 1.0f);
}

TEST(KeyEval, TheSetupValueIsItsFirstKeyFromFrameZeroOn)
{
    Scene s;
    s.resting->addKeyframeNonUndo(Kind::ALPH, key(-4, 0.25f));
    KvAttrKeyList empty(Kind::ALPH, s.keys);
    // Only a key before frame 0: what the setup animation shows at frame 0.
    EXPECT_EQ(at<float>(empty, 3), 0.25f);
    s.resting->addKeyframeNonUndo(Kind::ALPH, key(0, 0.5f));
    // Now the setup list has keys at -4 and 0. The one at frame 0 decides, although the one at -4
    // comes first in the list.
    EXPECT_EQ(at<float>(empty, 3), 0.5f);
}

TEST(KeyEval, BezierSegmentsCacheTheirKeyTimes)
{
    KvAttrKeyList list(Kind::POSX, nullptr);
    KvKeyframe* left = key(0, 0.0f, Ip::bezier);
    list.addKey(left);
    list.addKey(key(20, 10.0f));
    // The result is dropped on purpose: evaluating inside the segment stores the frames of its two
    // keys, 0 and 20, in the curve of the left key.
    at<float>(list, 5);
    EXPECT_EQ(left->curve.startKeyTime, 0.0f);
    EXPECT_EQ(left->curve.endKeyTime, 20.0f);
}

TEST(KeyEval, ValuesThatDoNotBlendStepEvenBehindAnInterpolatedKey)
{
    // A signal value is a list of commands with nothing between two of them. The linear type on
    // the key must therefore change nothing: frame 5 still shows the first key's one command, and
    // the empty value appears only at frame 10.
    KvAttrKeyList list(Kind::SIGN, nullptr);
    KvSignalAttr first;
    first.commands.push_back(KvSignalCommand());
    auto* k = new KvKeyframe(0, new KvTAttrValue<KvSignalAttr>(first));
    k->ipType = Ip::linear;
    list.addKey(k);
    list.addKey(new KvKeyframe(10, new KvTAttrValue<KvSignalAttr>()));
    EXPECT_EQ(at<KvSignalAttr>(list, 5).commands.size(), 1u);
    EXPECT_EQ(at<KvSignalAttr>(list, 10).commands.size(), 0u);
}

TEST(KeyEval, ACellKeyWhoseCellIsGoneGivesNoCell)
{
    animtest::Cells cells;
    KvCell* cell = cells.add("face");
    KvAttrKeyList list(Kind::CELL, nullptr);
    list.addKey(animtest::cellKey(0, cell));
    EXPECT_EQ(at<KvCellAnime>(list, 3).cell(), cell);
    // The key stays in the list after its cell is removed. Evaluating it must give a null cell and
    // not the old pointer.
    cells.remove(cell);
    EXPECT_EQ(at<KvCellAnime>(list, 3).cell(), nullptr);
}

TEST(KeyEval, WrappedValueGivesKeyValuesOrInterpolatesIntoOut)
{
    KvAttrKeyList list(Kind::POSX, nullptr);
    list.addKey(key(0, 0.0f, Ip::linear));
    list.addKey(key(10, 100.0f));
    KvTAttrValue<float> out(-1);
    // wrappedValue returns the value object of a key itself wherever a key decides alone: on a
    // key, before the first and after the last. Only between two interpolated keys does it fill
    // out and return that. Comparing pointers tells the two cases apart.
    EXPECT_EQ(list.wrappedValue(0, &out), list.equalKey(0)->value);
    EXPECT_EQ(list.wrappedValue(10, &out), list.equalKey(10)->value);
    EXPECT_EQ(list.wrappedValue(-3, &out), list.equalKey(0)->value);
    EXPECT_EQ(list.wrappedValue(30, &out), list.equalKey(10)->value);
    EXPECT_EQ(list.wrappedValue(5, &out), &out);
    EXPECT_EQ(out.value, 50.0f);
    list.equalKey(0)->ipType = Ip::none;
    // Without interpolation even a frame between the keys gives the left key's own object.
    EXPECT_EQ(list.wrappedValue(5, &out), list.equalKey(0)->value);
}

TEST(KeyEvalDeathTest, ProgrammingErrorsEndTheProgram)
{
    KvAttrKeyList empty(Kind::POSX, nullptr);
    KvTAttrValue<float> out;
    // EXPECT_DEATH matches its text as a regular expression against the output of the dying
    // process, hence the escaped brackets. Unlike value, which gives an empty list the default of
    // its kind, wrappedValue needs at least one key.
    EXPECT_DEATH(empty.wrappedValue(0, &out), "keyframeDic_.size\\(\\) > 0");
    KvAttrKeyList deleting(Kind::POSX, nullptr);
    deleting.setDeleting(true);
    float f = 0;
    EXPECT_DEATH(deleting.value(0, &f), "!isDeleting\\(\\)");

    Scene s;
    s.keys->addKeyframeNonUndo(Kind::POSX, key(10, 7.0f));
    s.resting->setDeleting(true);
    // Frame 0 lies before the list's only key at 10, so the evaluation turns to the setup part
    // animation, which is marked as being deleted.
    EXPECT_DEATH(s.keys->keyframes(Kind::POSX)->value(0, &f), "!setupPartAnime->isDeleting");
}

namespace {
// The value the list shows at f, folded by the list's value type; a list that is gone folds
// a marker of its own.
void foldValueAt(packtest::Fold& fold, const KvAttrKeyList* list, int f)
{
    // Folding a marker makes a missing list count in the result, so a list that vanishes or comes
    // back changes the fold.
    if (!list) {
        fold.bytes("gone", 4);
        return;
    }
    switch (KvAttributeConst::get(list->attrKind())->valueType) {
    case KvValueType::decimal: {
        float v = -1;
        // The raw bytes are folded, so a float that differs in its last bit already changes the
        // result; there is no tolerance.
        fold.bytes(list->value(f, &v), sizeof v);
        break;
    }
    case KvValueType::integer: {
        int v = -1;
        fold.bytes(list->value(f, &v), sizeof v);
        break;
    }
    // Whatever is neither decimal nor integer is read into a bool. Callers may therefore pass only
    // lists of decimal, integer or boolean kinds, as both tests below do.
    default: {
        bool v = false;
        fold.bytes(list->value(f, &v), sizeof v);
        break;
    }
    }
}
} // namespace

TEST(KeyEval, EveryFrameOfEveryListGivesTheValuesItAlwaysGave)
{
    // Twelve parts keyed on every decimal kind, the priority and the hide flag, with every
    // interpolation type, easing rates, curve handles, keys before frame 0 and past the
    // end, lists that begin after frame 0 (so the setup animation's values show) and lists
    // the setup animation does not have. The fold was taken from the evaluation that walked
    // the ordered key map, before the keys were laid out for faster look-ups.
    animtest::Pack pack;
    KvAnimation* setup = pack.add("Setup", true);
    KvAnimation* walk = pack.add("walk");
    walk->settings.frameCount = 120;
    std::vector<Kind> kinds;
    for (int kind = 0; kind < static_cast<int>(Kind::num); ++kind) {
        const KvAttributeTraits* traits = KvAttributeConst::get(kind);
        if (traits->valueType == KvValueType::decimal || Kind(kind) == Kind::PRIO ||
            Kind(kind) == Kind::HIDE)
            kinds.push_back(Kind(kind));
    }
    // Guards the strength of the test: with too few kinds the fold would cover little.
    ASSERT_GE(kinds.size(), 20u);
    uint32_t seed = 12345;
    // Fixed seed and unsigned arithmetic, which wraps around by definition, give the same numbers
    // on every platform. Each call yields 16 bits, 0 to 65535. Adding, removing or reordering a
    // single call shifts all the numbers after it and so changes the expected fold.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    std::vector<const KvAttrKeyList*> lists;
    for (int p = 0; p < 12; ++p) {
        KvPart* part = animtest::addPart(pack.model, "part" + std::to_string(p));
        KvPartAnime* resting = setup->createPartAnime(part, -1);
        KvPartAnime* keys = walk->createPartAnime(part, -1);
        for (size_t k = 0; k < kinds.size(); ++k) {
            const Kind kind = kinds[k];
            const KvAttributeTraits* traits = KvAttributeConst::get(kind);
            // Where p + k is a multiple of 5 the setup animation gets no key of the kind, for
            // instance the first kind in parts 0, 5 and 10. Elsewhere its key lies at frame -1, 0
            // or 1.
            if ((p + k) % 5)
                resting->addKeyframeNonUndo(kind, int(next() % 3) - 1, nullptr);
            // The first key falls on frame -6, 1, 8 or 15, so some lists begin before frame 0 and
            // others leave room for the setup value.
            int f = int(next() % 4) * 7 - 6;
            // The gap, 1 to 25, is drawn once per list and bounds each step to 1 up to gap frames.
            // A gap of 1 puts a key on every frame.
            const int gap = 1 + int(next() % 25);
            for (; f < 125; f += 1 + int(next() % gap)) {
                KvKeyframe* key = keys->addKeyframeNonUndo(kind, f, nullptr);
                if (!key)
                    continue;
                // Kinds that cannot be interpolated keep the type none, and no random number is
                // drawn for them here.
                key->ipType = traits->interpolatable
                                  ? KvInterpolationType(next() % int(KvInterpolationType::num))
                                  : KvInterpolationType::none;
                // This must come after the type is set, since the handles depend on it, and before
                // the curve and rate are filled in, since it resets them. The handle times it
                // gives come from the option, so the fold depends on those settings too.
                key->SetDefaultCurveParameter();
                key->curve.startValue = float(int(next() % 200) - 100) * 0.5f;
                key->curve.endValue = float(int(next() % 200) - 100) * 0.25f;
                key->easingRate = float(int(next() % 40) - 20) * 0.1f;
                KvAttrValue* v = key->value;
                // The tag in valueType decides which class the value is cast to; the static casts
                // check nothing themselves.
                if (v->valueType == KvValueType::decimal)
                    static_cast<KvTAttrValue<float>*>(v)->value = float(int(next() % 2000) - 1000) / 7.f;
                else if (v->valueType == KvValueType::integer)
                    static_cast<KvTAttrValue<int32_t>*>(v)->value = int(next() % 50) - 25;
                else
                    static_cast<KvTAttrValue<bool>*>(v)->value = next() % 2;
            }
            if (const KvAttrKeyList* list = keys->keyframes(kind))
                lists.push_back(list);
        }
    }
    // Twelve parts with at least twenty kinds each make 240 lists if each gets a key, so more than
    // 200 must be there.
    ASSERT_GT(lists.size(), 200u);
    packtest::Fold fold;
    size_t values = 0;
    // From -3 to 124 there are 128 frames. With at least 201 lists that makes 25728 values, above
    // the bound of 25000 checked below.
    for (int f = -3; f <= 124; ++f) {
        for (const KvAttrKeyList* list : lists) {
            foldValueAt(fold, list, f);
            ++values;
        }
    }
    EXPECT_GT(values, 25000u);
    // The number depends on the order of folding as well: frames outside, lists inside, in the
    // order they were collected.
    EXPECT_EQ(fold.h, 3564808459862630490u);
}


TEST(KeyEval, AnyOrderOfFramesAfterEveryKindOfEditGivesTheValuesAFreshSearchGave)
{
    // Lists walked forwards, backwards, in strides, in jumps and twice per frame, after each
    // kind of edit of their keys and after each edit is taken back. The fold was taken from
    // the evaluation that searched every frame afresh, before it remembered where it found
    // the last one.
    animtest::Pack pack;
    KvAnimation* setup = pack.add("Setup", true);
    KvAnimation* walk = pack.add("walk");
    walk->settings.frameCount = 80;
    const Kind kinds[] = {Kind::POSX, Kind::ROTZ, Kind::ALPH, Kind::PRIO, Kind::HIDE};
    uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    std::vector<std::pair<KvPartAnime*, Kind>> where;
    std::vector<KvPartAnime*> resting;
    for (int p = 0; p < 3; ++p) {
        KvPart* part = animtest::addPart(pack.model, "part" + std::to_string(p));
        resting.push_back(setup->createPartAnime(part, -1));
        KvPartAnime* keys = walk->createPartAnime(part, -1);
        for (const Kind kind : kinds) {
            resting.back()->addKeyframeNonUndo(kind, int(next() % 3), nullptr);
            // Keys start at frame 0 to 11 and follow at steps of 2 to 10, up to frame 69. Since no
            // two are neighbours, a free frame is always close by.
            for (int f = int(next() % 12); f < 70; f += 2 + int(next() % 9)) {
                KvKeyframe* key = keys->addKeyframeNonUndo(kind, f, nullptr);
                if (KvAttributeConst::get(kind)->interpolatable)
                    key->ipType = KvInterpolationType(next() % int(KvInterpolationType::num));
                // Resets the easing rate, so it has to run before the rate is set on the next
                // line.
                key->SetDefaultCurveParameter();
                key->easingRate = float(int(next() % 30) - 10) * 0.1f;
                KvAttrValue* v = key->value;
                if (v->valueType == KvValueType::decimal)
                    animtest::valueOf<float>(key) = float(int(next() % 500) - 250) / 3.f;
                else if (v->valueType == KvValueType::integer)
                    animtest::valueOf<int32_t>(key) = int(next() % 40) - 20;
                else
                    animtest::valueOf<bool>(key) = next() % 2;
            }
            where.emplace_back(keys, kind);
        }
    }

    // Five ways through the frames -2 to 72, filled in step by one loop: forwards, backwards, in
    // strides, at random and each frame twice.
    std::vector<std::vector<int>> orders(5);
    for (int f = -2; f <= 72; ++f) {
        orders[0].push_back(f);
        orders[1].insert(orders[1].begin(), f);
        // Strides of 7 wrapped around the 75 frames: -2, 5, 12 and so on, and f = 9 gives 11 * 7 %
        // 75 - 2 = 0. As 7 and 75 share no factor, every frame comes up exactly once.
        orders[2].push_back((f + 2) * 7 % 75 - 2);
        orders[3].push_back(int(next() % 75) - 2);
        orders[4].insert(orders[4].end(), {f, f});
    }
    packtest::Fold fold;
    // As playback does, the caches are warmed for the lists of a part before they are read.
    auto foldAll = [&] {
        for (const std::vector<int>& order : orders) {
            for (const int f : order) {
                for (const auto& [partAnime, kind] : where) {
                    // The entries of a part stand together in where and begin with kinds[0]. The
                    // prefetch thus runs once per part and frame, before any list of that part is
                    // read.
                    if (kind == kinds[0])
                        KvAttrKeyList::prefetch(partAnime->keyLists().data(),
                                                partAnime->keyLists().size(), f);
                    // The list is looked up anew each time, because an edit may have dropped it;
                    // the pointer is then null and the marker is folded.
                    foldValueAt(fold, partAnime->keyframes(kind), f);
                }
            }
        }
    };

    KvPartAnime* first = where[0].first;
    // These two pointers are used across all the edits. The edits that drop or detach a whole list
    // work on HIDE and ROTZ instead.
    KvAttrKeyList* x = first->keyframes(Kind::POSX);
    KvAttrKeyList* alpha = first->keyframes(Kind::ALPH);
    // Gives the first frame from f on that holds no key, which may be f itself.
    auto freeFrameAfter = [](const KvAttrKeyList* list, int f) {
        while (list->equalKey(f))
            ++f;
        return f;
    };
    // Fixed before the edits, since the edit that adds this key and the one that removes it must
    // name the same frame.
    const int middle = freeFrameAfter(x, 33);
    // Also fixed beforehand: the key on this frame is taken out and put back, and later filed
    // behind all others and returned here by way of lastKeyTime.
    const int secondFrame = std::next(x->keyframeDic().begin())->first;
    KvKeyframe* taken = nullptr;
    // The second key lies at frame 21 at the latest and the third at 31, so the key at or before
    // 40 is never the one taken out below. Its type, curve, rate and value are kept so that they
    // can be put back.
    KvKeyframe* edited = x->leftEqualKey(40);
    KvKeyframe* restingX = resting[0]->keyframes(Kind::POSX)->topKey();
    const KvInterpolationType typeBefore = edited->ipType;
    const KvCurve curveBefore = edited->curve;
    const float rateBefore = edited->easingRate;
    const float valueBefore = animtest::valueOf<float>(edited);
    // The edits run in this order and each starts from what the ones before it left. The lambdas
    // capture by reference: taken is set by one edit and used by the next.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"nothing yet", [] {}},
        {"a key between two", [&] { x->addKey(key(middle, 55.5f, Ip::linear)); }},
        {"a key before the first and one after the last",
         [&] {
             // The random keys lie between 0 and 69, so -5 comes before the first and 71 after the
             // last. Both keys affect frames that are evaluated.
             x->addKey(key(-5, -9.0f, Ip::bezier));
             x->addKey(key(freeFrameAfter(x, 71), 3.0f));
         }},
        {"the key between two taken back", [&] { x->removeKey(middle, true); }},
        {"a key taken out",
         [&] {
             // The pointer has to be fetched before the removal, as the list cannot find the key
             // afterwards. Passing false leaves the key alive for the next edit, which hands it
             // back.
             taken = x->equalKey(secondFrame);
             x->removeKey(secondFrame, false);
         }},
        {"the taken key put back", [&] { x->addKey(taken); }},
        {"a range removed", [&] { first->removeKeyframeNonUndo(Kind::ROTZ, 10, 30); }},
        {"keys moved forwards", [&] { first->moveKeyframesAfter(Kind::ALPH, 20, 5); }},
        {"keys moved back among the others",
         [&] {
             // The boundary is searched again at this point because the edit before has already
             // moved keys of this list.
             const int from = freeFrameAfter(alpha, 40);
             const int staying = alpha->leftKey(from)->time;
             const int moving = alpha->rightKey(from)->time;
             // Makes sure the move really reorders keys: with neighbours at 38 and 44, the second
             // lands on 35, before the one that stays.
             ASSERT_LT(moving - 9, staying);
             ASSERT_TRUE(first->moveKeyframesAfter(Kind::ALPH, from, -9));
         }},
        {"a key refiled", [&] { x->relocateKey_(secondFrame, freeFrameAfter(x, 75)); }},
        {"the refiled key back", [&] { x->relocateKey_(x->lastKeyTime(), secondFrame); }},
        {"a value changed", [&] { animtest::valueOf<float>(edited) = 1234.5f; }},
        {"the interpolation changed", [&] { edited->ipType = Ip::bezier; }},
        {"the curve changed",
         [&] {
             // This edit and the ones around it write straight into the key and tell the list
             // nothing, so anything remembered from earlier evaluations must not hide the change.
             edited->curve.startTime = 3;
             edited->curve.startValue = -40;
             edited->curve.endValue = 25;
         }},
        {"the easing rate changed",
         [&] {
             edited->ipType = Ip::acceleration;
             edited->easingRate = 2.5f;
         }},
        {"the key's edits taken back",
         [&] {
             edited->ipType = typeBefore;
             edited->curve = curveBefore;
             edited->easingRate = rateBefore;
             animtest::valueOf<float>(edited) = valueBefore;
         }},
        {"the setup value changed", [&] { animtest::valueOf<float>(restingX) = -77.0f; }},
        {"a list dropped", [&] { first->removeAllKeyframesNonUndo(Kind::HIDE); }},
        {"a list taken out and put back",
         [&] { first->attachKeyList_(first->detachKeyList_(Kind::ROTZ)); }},
        {"every key of a list removed but one",
         [&] {
             KvAttrKeyList* rot = first->keyframes(Kind::ROTZ);
             // Removal starts one frame behind the first key, and -1 as the end leaves it open, so
             // only the first key remains.
             rot->removeKeys(rot->topKey()->time + 1, -1);
         }},
    };
    for (const auto& [what, edit] : edits) {
        // Names the edit when one of the order checks below fails. The fold is compared only once
        // at the end and cannot tell which edit changed it.
        SCOPED_TRACE(what);
        edit();
        for (const auto& [partAnime, kind] : where) {
            if (const KvAttrKeyList* list = partAnime->keyframes(kind)) {
                const std::vector<int> filed = animtest::frames(*list);
                // Looks for a key whose frame is not below that of its successor. Finding none
                // means strictly ascending frames, so 5, 4 and also 3, 3 would fail.
                EXPECT_TRUE(std::adjacent_find(filed.begin(), filed.end(), std::greater_equal<int>()) ==
                            filed.end());
                // Moving or refiling a key has to update both places that hold its frame: the map
                // entry and the key itself.
                for (const auto& [frame, key] : list->keyframeDic())
                    EXPECT_EQ(key->time, frame);
            }
        }
        foldAll();
    }
    EXPECT_EQ(fold.h, 8967570535316620002u);
}
