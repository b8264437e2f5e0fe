/*
 * Converts small animation packs built in code to the format of an older editor version and checks
 * the keys, part types and messages that result. A fixture holds one pack with the animation
 * "walk" and the part "p"; a test adds keys, runs the conversion in place and reads the same pack
 * again. Message counts run on from the fixture's set-up, so several conversions in one test add
 * up. Log lines are caught by an object that has to exist before the conversion starts. Towards
 * the end a table of packs checks that the question whether a pack needs conversion agrees with
 * what the conversion then does to it.
 */
#include "edit/legacy/animepackconvert.h"

#include "edit/legacy/oldversionexportmessage.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/message/message.h"
#include "model/options/oldversionexportersettings.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include "legacytestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
using K = KvAttributeKind;
using IT = KvInterpolationType;
using V = KvEditorVersionId;

// Conversion changes pack in place, so walk and part can still be used to read the results after
// it.
class PackConversion : public legacytest::LegacyTest {
protected:
    void SetUp() override
    {
        LegacyTest::SetUp();
        // Starts the message counts afresh; the tests compare them with absolute numbers.
        KvBeginOldVersionExportMessages(0, 0, false);
        walk = pack.createAnimeNonUndo("walk", true, false);
        part = legacytest::addPart(pack, "p");
    }

    template <class T>
    static KvKeyframe* key(KvAnimation* animation, KvPart* p, K kind, int time, const T& value,
                           IT ip = IT::none)
    {
        return legacytest::addKey(animation, p, kind, time, value, ip);
    }
    // Reads a key's value, from walk when no animation is given. A missing key fails the test but
    // gives a default T, so the remaining checks still run. T has to be the value type of the
    // kind, for example bool for HIDE and float for SIZX, since the cast is unchecked.
    template <class T>
    T valueAt(K kind, int time, KvAnimation* animation = nullptr)
    {
        KvPartAnime* pa = (animation ? animation : walk)->anime(part);
        KvKeyframe* k = pa ? pa->keyframe(kind, time) : nullptr;
        EXPECT_NE(k, nullptr) << KvToString(kind) << " at " << time;
        return k ? static_cast<KvTAttrValue<T>*>(k->value)->value : T();
    }
    bool hasKeys(K kind) { return walk->anime(part) && walk->anime(part)->hasKeyframe(kind); }
    // Can be called repeatedly on the same pack: a later call starts from what the earlier one
    // left. The source pack is optional and serves as a place to look up cell sizes.
    void convert(V target, KvAnimePack* source = nullptr, bool removeSetup = true)
    {
        KvOldVersionExporterSettings settings;
        settings.destVersion = target;
        settings.removeSetup = removeSetup;
        KvConvertAnimePackForOldVersion(&pack, source, settings);
    }
    // Counts lines, not occurrences: a line holding the piece twice counts once.
    static size_t count(const kvtest::LogLines& log, const std::string& piece)
    {
        return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(piece) != std::string::npos;
        });
    }

    KvAnimePack pack;
    KvAnimation* walk = nullptr;
    KvPart* part = nullptr;
};
} // namespace

// A scale of 0 cannot be expressed as a size with a flip, so the key at 10 becomes a hide key. The
// key at 20 then has to undo that: it shows the part again and writes its flip and size.
TEST_F(PackConversion, ZeroLocalScaleHidesAndTheNextKeyShowsFlipsAndSizes)
{
    key(walk, part, K::LSCX, 10, 0.0f, IT::linear);
    key(walk, part, K::LSCX, 20, 1.0f);
    kvtest::LogLines log;
    convert(V::v4_2);
    EXPECT_TRUE(valueAt<bool>(K::HIDE, 10));
    EXPECT_FALSE(valueAt<bool>(K::FLPH, 20));
    // There is neither a size key nor a source pack, so the base size is 1 and the result is 1 *
    // 1.0.
    EXPECT_FLOAT_EQ(valueAt<float>(K::SIZX, 20), 1.0f);
    EXPECT_FALSE(valueAt<bool>(K::HIDE, 20));
    EXPECT_FALSE(hasKeys(K::LSCX));
    // One hide key at frame 10, and a hide, a flip and a size key at frame 20. Going from 0 to 1
    // is not a change of sign, so no warning comes with them.
    EXPECT_EQ(KvOldVersionExportInfoCount(), 4);
    EXPECT_EQ(KvOldVersionExportWarningCount(), 0);
    EXPECT_EQ(count(log, "1:[Information] Added a hide attribute.@af=:anime=walk:part=p:"
                         "attr=LSCX:frame=10:"),
              1u);
    // The "@" ends the message and begins the location, so this piece matches the hide message at
    // whatever frame it was added.
    EXPECT_EQ(count(log, "1:[Information] Added a hide attribute.@"), 2u);
}

// The sign of the scale goes into the flip and its magnitude into the size: -2 turns the existing
// flip from true to false and gives a size of 1 * 2.
TEST_F(PackConversion, ANegativeLocalScaleTogglesAnExistingFlip)
{
    key(walk, part, K::FLPH, 5, true);
    key(walk, part, K::LSCX, 5, -2.0f);
    convert(V::v5_8);
    EXPECT_FALSE(valueAt<bool>(K::FLPH, 5));
    EXPECT_FLOAT_EQ(valueAt<float>(K::SIZX, 5), 2.0f);

    KvAnimation* run = pack.createAnimeNonUndo("run", true, false);
    key(run, part, K::FLPH, 5, true);
    key(run, part, K::LSCX, 5, 2.0f);
    // The scale in "run" is positive, so its flip key has to keep its value. This call goes over
    // the whole pack again, and the check looks at the new animation.
    convert(V::v5_8);
    EXPECT_TRUE(valueAt<bool>(K::FLPH, 5, run));
}

// Between -1 and 1 the linear scale passes through zero, which a flip key and a size cannot
// follow. The warning names frame 0, the key the segment starts from.
TEST_F(PackConversion, ASignChangeOfTheLocalScaleIsReportedAtItsFirstKey)
{
    key(walk, part, K::LSCX, 0, -1.0f, IT::linear);
    key(walk, part, K::LSCX, 10, 1.0f);
    kvtest::LogLines log;
    convert(V::v4_2);
    EXPECT_EQ(KvOldVersionExportWarningCount(), 1);
    EXPECT_EQ(count(log, "2:[Warning] Cannot convert an animated local scale attribute changing its "
                         "sign."
                         "@af=:anime=walk:part=p:attr=LSCX:frame=0:"),
              1u);
}

// Covers two sources of the base size. The width has a size key in the pack; the height has none
// and comes from the cell in the source pack. The last fallback, 1, is what the tests without a
// source pack rely on.
TEST_F(PackConversion, TheBaseSizeIsTheSizeKeyElseTheSourceCellElseOne)
{
    key(walk, part, K::SIZX, 0, 40.0f);
    key(walk, part, K::LSCX, 0, 0.5f);
    key(walk, part, K::LSCX, 10, 0.5f);
    KvCellMap map;
    auto* cell = new KvCell;
    cell->setName("c");
    cell->size = KvPoint2(32, 16);
    map.addCell(cell);
    KvAnimePack source;
    // The source repeats the names "walk" and "p", so that the converted animation and part have a
    // counterpart there.
    KvAnimation* sourceWalk = source.createAnimeNonUndo("walk", true, false);
    KvPart* sourcePart = legacytest::addPart(source, "p");
    key(sourceWalk, sourcePart, K::CELL, 0, KvCellAnime(cell));
    // The pack has no SIZY key, so the height falls back to the source cell's 16.
    key(walk, part, K::LSCY, 0, 3.0f);
    convert(V::v4_2, &source);
    // The size key at 0 is scaled, the one at 10 takes the size list's value there.
    EXPECT_FLOAT_EQ(valueAt<float>(K::SIZX, 0), 20.0f);
    // Frame 10 has no size key of its own. The list already holds the scaled 20 from frame 0, so
    // the result is 20 * 0.5 = 10 and not 40 * 0.5.
    EXPECT_FLOAT_EQ(valueAt<float>(K::SIZX, 10), 10.0f);
    // The cell's height times the scale: 16 * 3 = 48.
    EXPECT_FLOAT_EQ(valueAt<float>(K::SIZY, 0), 48.0f);
    sourceWalk->removePartAnime(sourcePart, true);
}

// The merged alpha now sits in an attribute that children can inherit, which local alpha did not
// reach. Part and child therefore both end with their own inheritance settings and an alpha rate
// of 0.
TEST_F(PackConversion, LocalAlphaBecomesAlphaAndThePartsUseTheirOwnAlpha)
{
    KvPart* child = legacytest::addPart(pack, "child", KvPartType::normal, part);
    key(walk, part, K::ALPH, 0, 1.0f);
    key(walk, part, K::LALP, 0, 0.5f);
    key(walk, part, K::LALP, 4, 0.25f, IT::linear);
    convert(V::v4_2);
    EXPECT_FLOAT_EQ(valueAt<float>(K::ALPH, 0), 0.5f);
    // The result at frame 4 is the local alpha 0.25 itself, not 0.25 times the 0.5 that now stands
    // at frame 0.
    EXPECT_FLOAT_EQ(valueAt<float>(K::ALPH, 4), 0.25f);
    EXPECT_FALSE(hasKeys(K::LALP));
    for (KvPart* p : {part, child}) {
        EXPECT_EQ(p->inheritType, KvInheritType::self);
        EXPECT_EQ(p->inheritRates[static_cast<size_t>(K::ALPH)], 0.0f);
    }
    // One message for each of the two local alpha keys; the change of inheritance adds none to the
    // count.
    EXPECT_EQ(KvOldVersionExportInfoCount(), 2);
}

// A mix blend and a mul blend are carried over differently. Mix moves the colour's alpha into the
// rate; mul keeps both alpha and rate.
TEST_F(PackConversion, PartColourBecomesColourBlend)
{
    KvPartsColorAnime mix;
    mix.target = KvColorBlendTarget::vertex;
    mix.blendType = KvBlendType::mix;
    for (KvColorBlendValue& corner : mix.colors)
        corner = KvColorBlendValue(KvTColor<unsigned char>(10, 20, 30, 128), 0.75f);
    key(walk, part, K::PCOL, 0, mix);
    KvPartsColorAnime mul = mix;
    mul.blendType = KvBlendType::mul;
    key(walk, part, K::PCOL, 5, mul);
    // A colour blend key already stands at frame 5, so the conversion there reports an overwrite
    // instead of a change.
    key(walk, part, K::VCOL, 5, KvColorAnime());
    kvtest::LogLines log;
    convert(V::v4_2);
    const KvColorAnime first = valueAt<KvColorAnime>(K::VCOL, 0);
    EXPECT_EQ(first.target, KvColorBlendTarget::vertex);
    // For mix the alpha 128 becomes the rate 128 / 255, about 0.502, and the colour itself turns
    // opaque. The former rate of 0.75 does not appear in the result.
    EXPECT_EQ(first.colors[2].rgba, KvTColor<unsigned char>(10, 20, 30, 255));
    EXPECT_FLOAT_EQ(first.colors[2].rate, 128.0f / 255.0f);
    const KvColorAnime second = valueAt<KvColorAnime>(K::VCOL, 5);
    EXPECT_EQ(second.blendType, KvBlendType::mul);
    EXPECT_EQ(second.colors[0].rgba, KvTColor<unsigned char>(10, 20, 30, 128));
    EXPECT_FLOAT_EQ(second.colors[0].rate, 0.75f);
    EXPECT_FALSE(hasKeys(K::PCOL));
    EXPECT_EQ(count(log, "[Information] Changed to a color blend attribute."), 1u);
    EXPECT_EQ(count(log, "[Information] Overwrote the existing color blend attribute."), 1u);
}

// For v6_2 the local scale and local alpha keys stay. The shader key goes, and the easeIn
// interpolation becomes linear while bezier remains.
TEST_F(PackConversion, LaterTargetsKeepLocalKeysButLoseLaterAttributesAndInterpolations)
{
    key(walk, part, K::LSCX, 0, 2.0f);
    key(walk, part, K::LALP, 0, 0.5f);
    key(walk, part, K::SHDR, 0, KvShaderAnime());
    key(walk, part, K::POSX, 0, 1.0f, IT::easeIn);
    key(walk, part, K::POSX, 5, 2.0f, IT::bezier);
    kvtest::LogLines log;
    convert(V::v6_2);
    EXPECT_TRUE(hasKeys(K::LSCX));
    EXPECT_TRUE(hasKeys(K::LALP));
    EXPECT_FALSE(hasKeys(K::SHDR));
    EXPECT_EQ(walk->anime(part)->keyframe(K::POSX, 0)->ipType, IT::linear);
    EXPECT_EQ(walk->anime(part)->keyframe(K::POSX, 5)->ipType, IT::bezier);
    // One warning for the shader attribute and one for the interpolation at frame 0; the bezier
    // key at frame 5 causes none.
    EXPECT_EQ(KvOldVersionExportWarningCount(), 2);
    EXPECT_EQ(count(log, "2:[Warning] Removed an unsupported attribute.@af=:anime=walk:part=p:attr=SHDR:"),
              1u);
    EXPECT_EQ(count(log, "@af=:anime=walk:part=p:attr=POSX:frame=0:"), 1u);
}

// Three conversions run on one pack, and the setup animation may disappear in the third alone: the
// first is told to keep it, and the second has a target that keeps it even though removal is asked
// for.
TEST_F(PackConversion, TheSetupAnimationIsMergedIntoTheOthers)
{
    KvAnimation* setup = pack.createAnimeNonUndo("Setup", true, true);
    key(setup, part, K::POSX, 0, 5.0f);
    key(setup, part, K::POSY, 0, 6.0f);
    key(walk, part, K::POSX, 0, 1.0f);
    convert(V::v5_8, nullptr, false);
    EXPECT_NE(pack.anime("Setup"), nullptr);
    convert(V::v6_0);
    EXPECT_NE(pack.anime("Setup"), nullptr);
    convert(V::v5_8);
    EXPECT_EQ(pack.anime("Setup"), nullptr);
    // Where walk has its own key, that key wins and stays 1. The setup key fills in the attribute
    // walk lacks, so POSY becomes 6.
    EXPECT_FLOAT_EQ(valueAt<float>(K::POSX, 0), 1.0f);
    EXPECT_FLOAT_EQ(valueAt<float>(K::POSY, 0), 6.0f);
    // Without a setup animation nothing more happens.
    convert(V::v5_8);
    EXPECT_EQ(pack.animes().size(), 1u);
}

// What a type becomes depends on the target: v6_2 still keeps meshes but turns text into null. The
// second call goes on from the result of the first, and there the mesh becomes normal and the
// armature null.
TEST_F(PackConversion, PartTypesOfLaterVersionsBecomeNormalOrNull)
{
    KvPart* mesh = legacytest::addPart(pack, "mesh", KvPartType::mesh);
    KvPart* bones = legacytest::addPart(pack, "bones", KvPartType::armature);
    KvPart* text = legacytest::addPart(pack, "text", KvPartType::text);
    convert(V::v6_2);
    EXPECT_EQ(mesh->type, KvPartType::mesh);
    EXPECT_EQ(text->type, KvPartType::null);
    convert(V::v5_8);
    EXPECT_EQ(mesh->type, KvPartType::normal);
    EXPECT_EQ(bones->type, KvPartType::null);
}

namespace {
// The pack as the conversion may change it: its parts' types and each key's kind, frame and
// type.
std::string described(const KvAnimePack& pack)
{
    // Key values are not written here, so a changed value does not show in this text. The
    // comparison that uses it also looks at the log lines and the warning count.
    std::string text;
    for (const KvPart* p : pack.model()->partArray())
        text += p->name() + ":" + std::to_string(int(p->type)) + " ";
    for (const auto& [name, animation] : pack.animes())
        for (const auto& [p, pa] : animation->partAnimeDic())
            for (const auto& [kind, list] : pa->attrKeyListDic())
                for (const auto& [frame, k] : list->keyframeDic())
                    text += name + "/" + p->name() + "/" + KvToString(kind) + "@" +
                            std::to_string(frame) + ":" + std::to_string(int(k->ipType)) + " ";
    return text;
}

// One way to fill a fresh pack, which is handed over with its animation and its part, and the
// answer expected of it for v6_2.
struct NeedCase {
    const char* name;
    std::function<void(KvAnimePack&, KvAnimation*, KvPart*)> add;
    bool forV6_2; // the oldest two always convert, the current version never
};

// The first three packs hold nothing that v6_2 lacks. The last three each add exactly one thing it
// lacks: an attribute, an interpolation or a part type.
const NeedCase kNeedCases[] = {
    {"no keys", [](KvAnimePack&, KvAnimation*, KvPart*) {}, false},
    {"plain keys",
     [](KvAnimePack&, KvAnimation* w, KvPart* p) {
         legacytest::addKey(w, p, K::POSX, 0, 1.0f, IT::linear);
         legacytest::addKey(w, p, K::HIDE, 3, true);
     },
     false},
    {"local scale and alpha, which only the oldest lack",
     [](KvAnimePack&, KvAnimation* w, KvPart* p) {
         legacytest::addKey(w, p, K::LSCX, 0, -2.0f);
         legacytest::addKey(w, p, K::LALP, 0, 0.5f);
     },
     false},
    {"a later attribute",
     [](KvAnimePack&, KvAnimation* w, KvPart* p) {
         legacytest::addKey(w, p, K::POSX, 0, 1.0f);
         legacytest::addKey(w, p, K::SHDR, 4, KvShaderAnime());
     },
     true},
    {"a later interpolation",
     [](KvAnimePack&, KvAnimation* w, KvPart* p) {
         legacytest::addKey(w, p, K::POSX, 0, 1.0f);
         legacytest::addKey(w, p, K::POSY, 8, 1.0f, IT::easeIn);
     },
     true},
    {"a later part type",
     [](KvAnimePack& pack, KvAnimation* w, KvPart* p) {
         legacytest::addKey(w, p, K::POSX, 0, 1.0f);
         // The text part gets no keys; its type alone has to call for a conversion.
         legacytest::addPart(pack, "text", KvPartType::text);
     },
     true},
};
} // namespace

// A pack the check passes is one the conversion leaves as it is, without a message: the export
// then writes the open project's keys instead of a converted copy of them.
TEST_F(PackConversion, APackNeedsConversionExactlyWhereTheConversionWouldChangeIt)
{
    // Six packs times five targets give 30 rounds. Each builds its own pack, because the
    // conversion changes the one it is given.
    for (const NeedCase& c : kNeedCases) {
        for (V target : {V::v4_2, V::v5_8, V::v6_0, V::v6_2, V::v7_5_0}) {
            SCOPED_TRACE(std::string(c.name) + " for " + KvToString(target));
            KvAnimePack fresh;
            KvAnimation* w = fresh.createAnimeNonUndo("walk", true, false);
            // All packs carry a setup animation with a key. For v6_2 its presence alone must not
            // count as a need: the pack of "no keys" expects false there.
            KvAnimation* setup = fresh.createAnimeNonUndo("Setup", true, true);
            KvPart* p = legacytest::addPart(fresh, "p");
            legacytest::addKey(setup, p, K::POSX, 0, 2.0f);
            c.add(fresh, w, p);
            KvOldVersionExporterSettings settings;
            settings.destVersion = target;
            // Asked before the conversion, since afterwards the pack would already have the
            // converted form.
            const bool needs = KvAnimePackNeedsConversionForOldVersion(&fresh, settings);
            // v6_0 has no fixed answer here; for it the round checks below that answer and effect
            // agree. The comparisons rely on the version ids rising with the version.
            if (target == V::v6_2 || target <= V::v5_8 || target == V::v7_5_0) {
                const bool expected = target <= V::v5_8 || (target == V::v6_2 && c.forV6_2);
                EXPECT_EQ(needs, expected);
            }
            const std::string before = described(fresh);
            // Restarts the counts in each round, otherwise a warning from the round before would
            // pass for a change in this one.
            KvBeginOldVersionExportMessages(0, 0, false);
            kvtest::LogLines log;
            KvConvertAnimePackForOldVersion(&fresh, nullptr, settings);
            const bool changed = described(fresh) != before || !log.lines.empty() ||
                                 KvOldVersionExportWarningCount() != 0;
            // Up to v5_8 the answer is yes whatever the pack holds, so a yes without a visible
            // change is accepted there. Elsewhere the answer has to match the effect, and a no
            // must mean no change for any target.
            if (!needs || target > V::v5_8) {
                EXPECT_EQ(changed, needs) << before << "\n" << described(fresh);
            }
        }
    }
}

namespace {

// Logs each message directly, without a pack. A line is made of the level and its tag, the text
// with the argument filled in, and the location after "@".
TEST_F(PackConversion, EveryExportMessageLogsItsEnglishTextWithItsArgument)
{
    const struct {
        const char* id;
        int kind;
        const char* argument; // null: none
        const char* line;
    } cases[] = {
        {"ResourceFilePathIsAbsolute", KvOveWarning, "/art/hero.png",
         "2:[Warning] Cannot output the resource registered with absolute path. /art/hero.png@loc"},
        {"MeshedCellChangedToNormalCell", KvOveWarning, nullptr,
         "2:[Warning] Changed meshed cell to normal cell.@loc"},
        {"RemovedSequence", KvOveWarning, nullptr, "2:[Warning] Removed sequence.@loc"},
        {"RemovedUnsupportedAttrs", KvOveWarning, nullptr,
         "2:[Warning] Removed an unsupported attribute.@loc"},
        {"ChangedUnsupportedInterpolationType", KvOveWarning, "Bezier",
         "2:[Warning] Changed unsupported interpolation type 'Bezier' to linear.@loc"},
        {"SignChangedAnimationCantConvert", KvOveWarning, nullptr,
         "2:[Warning] Cannot convert an animated local scale attribute changing its sign.@loc"},
        {"ChangedToAlpha", KvOveInformation, nullptr,
         "1:[Information] Changed to an alpha attribute.@loc"},
        {"OverwroteColorBlend", KvOveInformation, nullptr,
         "1:[Information] Overwrote the existing color blend attribute.@loc"},
        {"ChangedToColorBlend", KvOveInformation, nullptr,
         "1:[Information] Changed to a color blend attribute.@loc"},
        {"AddedHideKey", KvOveInformation, nullptr, "1:[Information] Added a hide attribute.@loc"},
        {"AddedFlipKey", KvOveInformation, nullptr, "1:[Information] Added a flip attribute.@loc"},
        {"ChangedFlipKey", KvOveInformation, nullptr,
         "1:[Information] Changed the flag of a flip attribute.@loc"},
        {"AppliedLScaleToSizeKey", KvOveInformation, nullptr,
         "1:[Information] Applied the local scale value to size attribute value.@loc"},
        {"AddedSizeKey", KvOveInformation, nullptr, "1:[Information] Added a size attribute.@loc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        kvtest::LogLines log;
        if (c.argument)
            KvLogOldVersionExportMessage(c.kind, "loc", c.id, c.argument);
        else
            KvLogOldVersionExportMessage(c.kind, "loc", c.id);
        // Compares the whole list, so a second line or a stray prefix fails as well.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
    // The table holds 6 warnings and 8 informations, logged since the fixture's set-up. A new row
    // has to raise the matching number.
    EXPECT_EQ(KvOldVersionExportWarningCount(), 6);
    EXPECT_EQ(KvOldVersionExportInfoCount(), 8);
}

} // namespace
