// The restriction tables a project derives from its target player and settings, the
// feature and attribute questions, the alpha blend names and the check for packs that use
// switched-off features.

#include "foundation/qtsupport/translations.h"
#include "model/message/localizedstrings.h"
#include "restricttestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace restricttest;
using K = KvAttributeKind;
using T = KvInterpolationType;

// The kinds 0 to 42 that pass keep, without the five deprecated ones.
template <class Keep>
std::vector<int> playerKinds(Keep keep)
{
    std::vector<int> out;
    for (int k = 0; k <= static_cast<int>(K::TCHG); ++k) {
        // These kinds are left out of a player's table, yet 16 and 17 still appear among the
        // inheritable attributes checked below.
        if (k == 16 || k == 17 || k == 20 || k == 25 || k == 26)
            continue;
        if (keep(static_cast<K>(k)))
            out.push_back(k);
    }
    return out;
}

// Reads the same flag of the attribute table that strict mode is expected to follow, so the
// expected lists change with that table.
bool v4(K kind) { return KvAttributeConst::get(kind)->v4Compatible; }

// Until initRestrictions_ has run, a table begins with its end marker, so every question gets a
// negative or empty answer.
TEST(Restrictions, TablesStartEmptyAndAnswerNothing)
{
    Project project;
    EXPECT_TRUE(values(project.supportedPartTypes_).empty());
    EXPECT_TRUE(values(project.supportedAttributes_).empty());
    EXPECT_FALSE(project.isAttributeEnabled(K::CELL));
    EXPECT_TRUE(project.supportedAlphaBlendNames().empty());
}

TEST(Restrictions, WithoutCapabilityFilesEverythingOfTheAllAvailablePlayer)
{
    Project project;
    project.initRestrictions_();

    // The comparison includes the order, and this table is not in numeric order: 6 comes after 12,
    // and 10 after 13.
    EXPECT_EQ(values(project.supportedPartTypes_),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 11, 12, 6, 8, 13, 10, 14, 15}));
    EXPECT_EQ(values(project.supportedBoundsTypes_), range(0, 5));
    EXPECT_EQ(values(project.supportedAlphaBlendTypes_), range(0, 11));
    EXPECT_EQ(values(project.supportedColorBlendTypes_), range(0, 3));
    EXPECT_EQ(values(project.supportedPartsColorTypes_), range(0, 3));
    EXPECT_EQ(values(project.supportedAttributes_), playerKinds([](K) { return true; }));
    EXPECT_EQ(values(project.inheritableAttributes_), (std::vector<int>{11, 16, 17, 18}));
    EXPECT_EQ(values(project.supportedInterpolationTypes_), range(0, 23));
    EXPECT_EQ(values(project.supportedPartsSortModes_), (std::vector<int>{0, 1}));
}

TEST(Restrictions, InterpolationTypesAreTheAllowedOnesUpToWhatThePlayerPlays)
{
    Project project;
    // A type must pass two filters, the project's own set and the player's limit. Without a limit
    // all five stay.
    project.projectSettings.availableInterpolationTypeSet = {T::none, T::hermite, T::deceleration,
                                                      T::easeSineIn, T::easeBackInOut};
    project.initRestrictions_();
    EXPECT_EQ(values(project.supportedInterpolationTypes_), (std::vector<int>{0, 2, 5, 12, 23}));

    project.projectSettings.strictVer4 = true;
    project.initRestrictions_();
    // Strict mode stops at type 3, so of 0, 2, 5, 12 and 23 only 0 and 2 are left.
    EXPECT_EQ(values(project.supportedInterpolationTypes_), (std::vector<int>{0, 2}));

    PlayersScope players;
    // The two players differ only in the easing_v1 feature: without it the types end at 5, with it
    // they run to 23.
    players.load(player("plain", "<features><i>mesh</i></features>") +
                 player("eased", "<features><i>easing_v1</i></features>"));
    // Strict mode has to be off again, or its limit of 3 would hide the difference between the
    // players.
    project.projectSettings.strictVer4 = false;
    project.projectSettings.availableInterpolationTypeSet.clear();
    // Allowing all 24 types leaves the player as the only limit.
    for (int t = 0; t < 24; ++t)
        project.projectSettings.availableInterpolationTypeSet.insert(static_cast<T>(t));
    for (const auto& [id, expected] : {std::pair{"plain", range(0, 5)},
                                       std::pair{"eased", range(0, 23)},
                                       std::pair{"unknown", range(0, 23)}}) {
        // An id that is in no file gets the full range, not an empty table.
        project.projectSettings.player = id;
        project.initRestrictions_();
        EXPECT_EQ(values(project.supportedInterpolationTypes_), expected) << id;
    }
}

TEST(Restrictions, StrictVersion4ShrinksEveryTable)
{
    Project project;
    // Fills the tables with the long lists first, so that entries left over from them would show
    // up in the strict results.
    project.initRestrictions_();
    project.projectSettings.strictVer4 = true;
    project.initRestrictions_();

    EXPECT_EQ(values(project.supportedPartTypes_), (std::vector<int>{0, 1}));
    EXPECT_EQ(values(project.supportedBoundsTypes_), (std::vector<int>{0, 1}));
    EXPECT_EQ(values(project.supportedInterpolationTypes_), range(0, 3));
    EXPECT_EQ(values(project.supportedPartsSortModes_), (std::vector<int>{0}));
    EXPECT_EQ(values(project.supportedAttributes_), playerKinds(v4));
    // Strict mode leaves alpha blending and the inheritable attributes as they were.
    EXPECT_EQ(values(project.supportedAlphaBlendTypes_), range(0, 11));
    EXPECT_EQ(values(project.inheritableAttributes_), (std::vector<int>{11, 16, 17, 18}));

    // Rebuilt whole: nothing of the strict tables stays behind.
    project.projectSettings.strictVer4 = false;
    project.initRestrictions_();
    EXPECT_EQ(values(project.supportedPartTypes_).size(), 15u);
    EXPECT_EQ(values(project.supportedBoundsTypes_), range(0, 5));
}

TEST(Restrictions, TablesFollowThePlayersFileAndHoldEachValueOnce)
{
    PlayersScope players;
    // Repeats and an explicit none are put in on purpose. The table supplies its own none, so
    // copying the list as it stands would give eight entries instead of six.
    players.load(player("small", "<attributes><i>POSX</i><i>FLPH</i><i>POSX</i><i>HIDE</i>"
                                 "</attributes>"
                                 "<boundsTypes><i>none</i><i>circle</i><i>quad</i><i>circle</i>"
                                 "<i>aabb</i><i>circle_smin</i><i>circle_smax</i></boundsTypes>"
                                 "<alphaBlendTypes><i>add</i><i>mix</i></alphaBlendTypes>"
                                 "<colorBlendTypes><i>sub</i></colorBlendTypes>"
                                 "<partsSortModes><i>z</i><i>prio</i><i>z</i></partsSortModes>"));
    Project project;
    project.projectSettings.player = "small";
    project.initRestrictions_();
    // The deprecated FLPH is gone; the repeated POSX appears once.
    EXPECT_EQ(values(project.supportedAttributes_), (std::vector<int>{1, 18}));
    // The extra none in front and the repeats dropped: all six bounds fit.
    EXPECT_EQ(values(project.supportedBoundsTypes_), (std::vector<int>{0, 3, 1, 2, 4, 5}));
    // The file's order is kept: add is 2 and mix is 0, so the result is 2, 0 and not sorted.
    EXPECT_EQ(values(project.supportedAlphaBlendTypes_), (std::vector<int>{2, 0}));
    EXPECT_EQ(values(project.supportedColorBlendTypes_), (std::vector<int>{3}));
    // The file does not list this group, so the table is empty; the full default list is not used
    // in its place.
    EXPECT_TRUE(values(project.supportedPartsColorTypes_).empty());
    EXPECT_EQ(values(project.supportedPartsSortModes_), (std::vector<int>{1, 0}));
    // The last slot must stay the end marker. The file names z twice, and storing the repeat would
    // need that slot.
    EXPECT_EQ(project.supportedPartsSortModes_.back(), KvPartsSortMode::invalid);

    project.projectSettings.strictVer4 = true;
    project.initRestrictions_();
    // Strict mode also cuts down a table read from a file: of 0, 3, 1, 2, 4, 5 only 0 and 1 stay.
    EXPECT_EQ(values(project.supportedBoundsTypes_), (std::vector<int>{0, 1}));
    EXPECT_EQ(values(project.supportedPartsSortModes_), (std::vector<int>{0}));
}

TEST(Restrictions, CustomPlayerTakesTheProjectsOwnAttributeList)
{
    PlayersScope players;
    players.load(player("custom", "<attributes><i>CELL</i></attributes>"));
    Project project;
    project.projectSettings.player = "custom";
    // For the id "custom" this list replaces the CELL of the player's file. Its order is kept, and
    // the deprecated VCOL and ANCX are not filtered out.
    project.projectSettings.availableAttributes = {K::VCOL, K::POSY, K::ANCX, K::DEFM, K::CELL};
    project.initRestrictions_();
    EXPECT_EQ(values(project.supportedAttributes_), (std::vector<int>{20, 2, 25, 40, 0}));

    project.projectSettings.strictVer4 = true;
    project.initRestrictions_();
    std::vector<int> strict;
    for (K kind : project.projectSettings.availableAttributes)
        if (v4(kind))
            strict.push_back(static_cast<int>(kind));
    EXPECT_EQ(values(project.supportedAttributes_), strict);
    // Makes sure that strict mode really removed something; with equal lists the check above would
    // prove little.
    EXPECT_LT(strict.size(), 5u); // DEFM is no version-4 kind
}

TEST(Restrictions, AttributeAndFeatureQuestions)
{
    Project project;
    project.initRestrictions_();
    // Covers the first and the last kind, a deprecated one, two that no table lists, and invalid,
    // which must not count as enabled.
    for (const auto& [kind, enabled] : {std::pair{K::CELL, true}, std::pair{K::TCHG, true},
                                        std::pair{K::FLPH, false}, std::pair{K::IMGX, false},
                                        std::pair{K::ORFY, false}, std::pair{K::invalid, false}})
        EXPECT_EQ(project.isAttributeEnabled(kind), enabled) << static_cast<int>(kind);

    // Set after initRestrictions_ and used at once: features are read from the settings, not from
    // a table.
    project.projectSettings.availableFeatures = {"text", "softMask"};
    // The whole name has to match, including case, so "Text" and "softmask" are off.
    for (const auto& [name, on] :
         {std::pair{"text", true}, std::pair{"softMask", true}, std::pair{"Text", false},
          std::pair{"softmask", false}, std::pair{"mesh", false}, std::pair{"", false}})
        EXPECT_EQ(project.supportsFeature(name), on) << name;
}

TEST(Restrictions, AlphaBlendNamesMarkOnlyTheIncompatibleEntry)
{
    // The translations must be loaded before the localized strings are set up from them.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    KvInitLocalizedStrings();
    PlayersScope players;
    // The mark depends on the presence of the incompatible attribute, even with an empty value;
    // another attribute such as note has no effect.
    players.load(player("marked", "<alphaBlendTypes><i>mix</i><i incompatible=\"\">add</i>"
                                  "<i note=\"x\">mul</i></alphaBlendTypes>"));
    Project project;
    project.projectSettings.player = "marked";
    project.initRestrictions_();
    const std::vector<std::string> names = project.supportedAlphaBlendNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], KvToLocalizedString(KvBlendType::mix));
    // The three bytes are the UTF-8 form of the warning sign U+26A0.
    EXPECT_EQ(names[1], "\xE2\x9A\xA0" + KvToLocalizedString(KvBlendType::add));
    EXPECT_EQ(names[2], KvToLocalizedString(KvBlendType::mul));
    // The literal is split because A and d are hex digits: written in one piece, they would be
    // read as part of the \xA0 escape.
    EXPECT_EQ(names[1], "\xE2\x9A\xA0" "Addition"); // the sign then the name, nothing between
}

TEST(Restrictions, PacksWithPartsOfSwitchedOffFeatures)
{
    Project project;
    project.projectSettings.availableFeatures = {"shape", "nines"};
    Pack& texts = project.addPack("b.kvae", "texts");
    texts.add("caption", KvPartType::text);
    // A second text part in the same pack, which must still be listed only once.
    texts.add("subtitle", KvPartType::text);
    Pack& sounds = project.addPack("c.kvae", "sounds");
    sounds.add("ding", KvPartType::kvaudio);
    Pack& allowed = project.addPack("a.kvae", "allowed");
    allowed.add("box", KvPartType::shape);
    allowed.add("frame", KvPartType::nines);
    // The mesh feature is off as well, yet a mesh part does not get its pack listed.
    allowed.add("mesh", KvPartType::mesh);

    std::vector<KvFileObject*> packs;
    EXPECT_TRUE(project.EnumerateDisabledFeaturesUse(packs));
    // The packs come in path order, b.kvae before c.kvae, and are given as pointers to their file
    // objects.
    EXPECT_EQ(packs, (std::vector<KvFileObject*>{&texts.file, &sounds.file}));

    // Appended to what the list held; true while the list holds anything.
    project.projectSettings.availableFeatures = {"text", "sound", "shape", "nines"};
    // Nothing is switched off for these packs now, but the two earlier entries keep the result
    // true. A caller who wants the answer for one run has to start with an empty list.
    EXPECT_TRUE(project.EnumerateDisabledFeaturesUse(packs));
    EXPECT_EQ(packs.size(), 2u);
    packs.clear();
    EXPECT_FALSE(project.EnumerateDisabledFeaturesUse(packs));

    project.projectSettings.availableFeatures.clear();
    EXPECT_TRUE(project.EnumerateDisabledFeaturesUse(packs));
    // With no features left, the shape and nines parts count too, so a.kvae joins the list and
    // comes first by path.
    EXPECT_EQ(packs, (std::vector<KvFileObject*>{&allowed.file, &texts.file, &sounds.file}));
}

} // namespace
