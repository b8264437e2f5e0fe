// The settings a project decides for itself: what a new record writes for each target
// editor, the rules of reading, and the bounds every write and read restores.

#include "model/settings/projectsettings.h"
#include "projectsettingstestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using opttest::readRecord;
using opttest::rootChildren;
using opttest::writeRecord;
using settingstest::without;
using settingstest::writtenNames;
using V = KvEditorVersionId;
using Kinds = std::deque<KvAttributeKind>;
using K = KvAttributeKind;

// The order here is the order of writing, which the tests compare as well as the names. The list
// adds up to 70: 44 names up to selectedAttrSelPreset, 20 for the ten presets and 6 after them. A
// new setting has to be put in at the place where it is written.
std::vector<std::string> allNames()
{
    std::vector<std::string> names = {
        "animeBaseDirectory",          "cellMapBaseDirectory",
        "imageBaseDirectory",          "effectBaseDirectory",
        "exportBaseDirectory",         "queryExportBaseDirectory",
        "copyWhenImportImageIsOutside", "exportAnimeFileFormat",
        "exportCellMapFileFormat",     "exportCellMap",
        "copyImageWhenExportCellmap",  "kvConverterOptions",
        "player",                      "signal",
        "strictVer4",                  "dontUseMatrixForTransform",
        "rootPartFunctionAsVer4",      "interpolateColorBlendAsVer4",
        "interpolateVertexOffsetAsVer4", "restrictXYAsInteger",
        "inheritRatesNoKeySave",       "availableInterpolationTypes",
        "availableAttributes",         "availableFeatures",
        "defaultSetAttributes",        "wrapMode",
        "filterMode",                  "interpolationType",
        "coordUnit",                   "renderingSettings",
        "effectSettings",              "cellTags",
        "useDecimalDigit",             "opacifyOutsideCanvasFrame",
        "convertImageToPMA",           "blendImageAsPMA",
        "unpremultiplyAlpha",          "vertexAnimeFloat",
        "allowNPOT",                   "maxLoadableImageWidth",
        "maxLoadableImageHeight",      "maxLoadableImageFileSize",
        "instanceStackMax",            "selectedAttrSelPreset"};
    // Each letter gives a name element followed by its preset, so the pairs alternate. Letter A
    // belongs to index 0 of the preset arrays and J to index 9.
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        names.push_back(std::string("attrSelPresetName") + letter);
        names.push_back(std::string("attrSelPreset") + letter);
    }
    names.insert(names.end(), {"transparentColorIndexes", "intergerizeAttrXYPosValue",
                               "bookmarkBarSettings", "simulatePixelArt",
                               "simulatePixelArtWidth", "simulatePixelArtHeight"});
    return names;
}

// Turns each child into "name=text", so one comparison checks the element names, the texts and
// their order. A child without text gives a bare "name=".
std::vector<std::string> itemTexts(const pugi::xml_node& node)
{
    std::vector<std::string> out;
    for (const pugi::xml_node c : node.children())
        out.push_back(c.name() + std::string("=") + c.child_value());
    return out;
}

// Pins the exact output of an untouched record for the 7.5.0 target. Changing a default, an
// element name or the order of writing breaks this test, and files written by the editor change
// with it.
TEST(ProjectSettings, NewRecordWritesSeventyElementsInOrder)
{
    // The target version is global state that the write consults. The object sets it here and puts
    // the previous one back when the test ends, so it has to live across the write.
    settingstest::SaveFor current(V::v7_5_0);
    // The document is declared here because the nodes used further down are handles into it and
    // are valid only while it lives.
    pugi::xml_document doc;
    const auto written = rootChildren(writeRecord(KvProjectSettings()), doc);
    ASSERT_EQ(opttest::names(written), allNames());
    ASSERT_EQ(written.size(), 70u);
    // The map is for lookup by name only. It sorts its keys, so the order had to be checked on the
    // list before this.
    const std::map<std::string, std::string> texts(written.begin(), written.end());
    EXPECT_EQ(texts.at("exportBaseDirectory"), "Export");
    EXPECT_EQ(texts.at("exportAnimeFileFormat"), "KVAX");
    EXPECT_EQ(texts.at("exportCellMapFileFormat"), "invalid");
    EXPECT_EQ(texts.at("player"), "any");
    EXPECT_EQ(texts.at("wrapMode"), "clamp");
    EXPECT_EQ(texts.at("filterMode"), "linear");
    EXPECT_EQ(texts.at("interpolationType"), "linear");
    EXPECT_EQ(texts.at("coordUnit"), "rate");
    EXPECT_EQ(texts.at("maxLoadableImageFileSize"), "73400320");
    EXPECT_EQ(texts.at("instanceStackMax"), "100");
    EXPECT_EQ(texts.at("simulatePixelArtWidth"), "2048");

    const pugi::xml_node root = doc.document_element();
    EXPECT_EQ(itemTexts(root.child("availableFeatures")),
              (std::vector<std::string>{"value=bone", "value=clippingMask", "value=effect",
                                        "value=mask", "value=mesh", "value=nines",
                                        "value=shape", "value=sound", "value=text",
                                        "value=writeMask"}));
    // The children are called item here but value in availableFeatures; the two lists are written
    // with different element names.
    EXPECT_EQ(itemTexts(root.child("defaultSetAttributes")),
              (std::vector<std::string>{"item=POSX", "item=POSY", "item=ROTZ", "item=PRIO",
                                        "item=HIDE"}));
    const std::vector<std::string> types = itemTexts(root.child("availableInterpolationTypes"));
    ASSERT_EQ(types.size(), 24u);
    EXPECT_EQ(types.front(), "item=none");
    EXPECT_EQ(types.back(), "item=easeBackInOut");
    EXPECT_EQ(itemTexts(root.child("availableAttributes")).size(), 38u);
    EXPECT_EQ(itemTexts(root.child("effectSettings")), (std::vector<std::string>{"gridSize=50"}));
    // With no bookmarks the element still holds an empty list child, unlike cellTags below, which
    // has no children.
    EXPECT_EQ(itemTexts(root.child("bookmarkBarSettings")), (std::vector<std::string>{"list="}));
    // A lookup of an absent element gives a null node, whose first child is empty as well. That
    // the element is really there follows from the name check at the top.
    EXPECT_TRUE(root.child("cellTags").first_child().empty());
    EXPECT_TRUE(root.child("attrSelPresetJ").first_child().empty());
    EXPECT_EQ(root.child("renderingSettings").child_value("outputType"), std::string("AVI"));
}

// Each group holds names that come and go together. The groups are joined into what a target
// lacks, and the expected output is the full list without them, so the order inside a group does
// not matter.
TEST(ProjectSettings, OlderTargetsLeaveOutWhatTheyLack)
{
    std::vector<std::string> since64 = {"signal", "coordUnit", "selectedAttrSelPreset"};
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        since64.push_back(std::string("attrSelPresetName") + letter);
        since64.push_back(std::string("attrSelPreset") + letter);
    }
    const std::vector<std::string> since65 = {"allowNPOT", "maxLoadableImageWidth",
                                              "maxLoadableImageHeight",
                                              "maxLoadableImageFileSize", "instanceStackMax"};
    const std::vector<std::string> since73 = {"transparentColorIndexes",
                                              "intergerizeAttrXYPosValue", "simulatePixelArt",
                                              "simulatePixelArtWidth", "simulatePixelArtHeight"};
    // This makes 35 names: 23 from the first group, 5 from each of the next two and 2 more. A 6.0
    // target therefore writes the other 35 of the 70.
    std::vector<std::string> lackedBy60 = since64;
    lackedBy60.insert(lackedBy60.end(), since65.begin(), since65.end());
    lackedBy60.insert(lackedBy60.end(), since73.begin(), since73.end());
    lackedBy60.insert(lackedBy60.end(), {"vertexAnimeFloat", "bookmarkBarSettings"});
    // Builds on the 6.0 list, since the older target lacks all of that and seven names more, which
    // leaves 28 elements.
    std::vector<std::string> lackedBy58 = lackedBy60;
    lackedBy58.insert(lackedBy58.end(),
                      {"availableInterpolationTypes", "effectSettings", "useDecimalDigit",
                       "opacifyOutsideCanvasFrame", "convertImageToPMA", "blendImageAsPMA",
                       "unpremultiplyAlpha"});

    const KvProjectSettings s;
    EXPECT_EQ(writtenNames(s, V::v7_3_2), without(allNames(), {"bookmarkBarSettings"}));
    EXPECT_EQ(writtenNames(s, V::v6_0), without(allNames(), lackedBy60));
    EXPECT_EQ(writtenNames(s, V::v5_8), without(allNames(), lackedBy58));
    EXPECT_EQ(writtenNames(s, V::v4_2), without(allNames(), lackedBy58));
    // The nested rendering record follows the same target.
    settingstest::SaveFor old(V::v5_8);
    pugi::xml_document doc;
    rootChildren(writeRecord(s), doc);
    // The settings pass no version down by hand here; the nested record consults the same global
    // target, and the missing child comes back as a null node that tests false.
    EXPECT_FALSE(doc.document_element().child("renderingSettings").child("usepixart"));
}

// Sets members away from their defaults, such as coordUnit from rate to pix, so that one which is
// not written or not read back shows up in the final comparison. A new member should be set here
// as well. Numbers and formats must be ones the write accepts, because it corrects a record that
// is out of bounds.
TEST(ProjectSettings, EveryStoredMemberSurvivesARoundTrip)
{
    settingstest::SaveFor current(V::v7_5_0);
    KvProjectSettings s;
    s.animeBaseDirectory = "anime";
    s.cellMapBaseDirectory = "cells";
    s.imageBaseDirectory = "images";
    s.effectBaseDirectory = "effects";
    s.exportBaseDirectory = "";
    s.queryExportBaseDirectory = s.copyWhenImportImageIsOutside = false;
    s.exportAnimeFileFormat = KvFileFormat::kvpHtml5_json;
    s.exportCellMap = true;
    s.copyImageWhenExportCellmap = false;
    s.kvConverterOptions = "-x --y";
    s.player = "custom";
    s.signal = "mine.kv-signalsettings";
    s.strictVer4 = s.dontUseMatrixForTransform = s.rootPartFunctionAsVer4 = true;
    s.interpolateColorBlendAsVer4 = s.interpolateVertexOffsetAsVer4 = false;
    s.restrictXYAsInteger = true;
    s.inheritRatesNoKeySave = false;
    s.availableInterpolationTypeSet = {KvInterpolationType::none, KvInterpolationType::bezier};
    // HIDE appears twice on purpose: the list keeps both its order and its duplicates.
    s.availableAttributes = {K::HIDE, K::POSX, K::HIDE};
    // The name zz is not among the features a new record lists, yet it has to survive, as feature
    // names are not checked against that list.
    s.availableFeatures = {"mask", "zz"};
    // A new record has five kinds here. An emptied list must come back empty and not fall back to
    // those five.
    s.defaultSetAttributes = {};
    s.convertImageToPMA = s.blendImageAsPMA = s.unpremultiplyAlpha = true;
    s.vertexAnimeFloat = s.intergerizeAttrXYPosValue = s.allowNPOT = true;
    s.maxLoadableImageWidth = 100;
    s.maxLoadableImageHeight = 200;
    // This is more than 32 bits can hold (4294967295 at most), so the size has to be stored,
    // written and parsed as a wider type.
    s.maxLoadableImageFileSize = 5000000000;
    // The highest depth that reading lets through; 10000 would come back as 9999 and fail the
    // comparison.
    s.instanceStackMax = 9999;
    s.wrapMode = KvTexWrapMode::mirror;
    s.filterMode = KvTexFilterMode::nearlest;
    s.interpolationType = KvInterpolationType::easeBounceOut;
    s.coordUnit = KvCoordUnit::pix;
    s.renderingSettings.outputType = "GIF";
    s.effectSettings.gridSize = 8;
    KvTag tag;
    tag.name = "red";
    tag.color = {255, 0, 0, 255};
    // The second tag is left as constructed, which shows that a tag with nothing filled in is not
    // dropped.
    s.cellTags = {tag, KvTag()};
    s.useDecimalDigit = 4;
    s.opacifyOutsideCanvasFrame = false;
    s.selectedAttrSelPreset = 9;
    s.attrSelPresetName[0] = "first";
    s.attrSelPresetName[9] = "last";
    // The last slot is used so that a loop ending one letter early would lose it.
    s.attrSelPreset[9] = {K::ROTZ, K::SCLX};
    s.transparentColorIndexes = {0, 255};
    KvBookmarkSettings mark;
    mark.title = "go";
    mark.link = "kelvora://anime";
    s.bookmarkBarSettings.push_back(mark);
    s.simulatePixelArt = true;
    s.simulatePixelArtWidth = 320;
    s.simulatePixelArtHeight = 240;

    // The target has to be a new record: some lists are appended to on reading, so one that
    // already held tags would end up with more than were written.
    KvProjectSettings back;
    readRecord(writeRecord(s), back);
    EXPECT_EQ(back, s);
}

// An older file names a platform where newer ones name a player. Four known platforms are
// translated, and the rest leave the player as it was.
TEST(ProjectSettings, OlderPlatformNamesBecomePlayerIds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"unity", "kvp_for_unity"},   {"html5", "kvp_for_html5"},
        {"cocos", "kvp_for_cocos2dx"}, {"corona", "kvp_for_corona"},
        {"flash", "kept"},            {"", "kept"}};
    for (const auto& [platform, player] : cases) {
        SCOPED_TRACE(platform);
        KvProjectSettings s;
        s.player = "kept";
        // The player element comes second and says any, yet any is never the result. Once a
        // platform is present the player element is not used, even if the platform is unknown, as
        // with flash, where kept stays.
        readRecord(std::string("<platform>") + platform + "</platform><player>any</player>", s);
        EXPECT_EQ(s.player, player);
    }
    KvProjectSettings s;
    // Without a platform element the player is taken as written.
    readRecord("<player>kvp_for_unity</player>", s);
    EXPECT_EQ(s.player, "kvp_for_unity");
}

TEST(ProjectSettings, ReadingAppliesItsRulesToMissingAndUnknownValues)
{
    KvProjectSettings s;
    // These start away from what the read should leave behind, so a reset can be told from a
    // member that was never touched.
    s.vertexAnimeFloat = s.allowNPOT = true;
    s.filterMode = KvTexFilterMode::nearlest;
    s.availableAttributes = {K::POSX};
    // The child names a, b and c are accepted, so only the texts count in this list. The unknown
    // nope is dropped without losing the entries around it.
    readRecord("<wrapMode>wobble</wrapMode><interpolationType>soft</interpolationType>"
               "<coordUnit>inch</coordUnit><exportCellMapFileFormat>KVCE"
               "</exportCellMapFileFormat>"
               "<availableInterpolationTypes><a>bezier</a><b>nope</b><c>none</c>"
               "</availableInterpolationTypes>"
               "<defaultSetAttributes><item>PRIO</item><item>NOPE</item></defaultSetAttributes>",
               s);
    // Absent: no features, integer vertex offsets, no odd-sized images, linear filtering,
    // and the kinds as they were.
    EXPECT_TRUE(s.availableFeatures.empty());
    EXPECT_FALSE(s.vertexAnimeFloat);
    EXPECT_FALSE(s.allowNPOT);
    EXPECT_EQ(s.filterMode, KvTexFilterMode::linear);
    EXPECT_EQ(s.availableAttributes, Kinds{K::POSX});
    // Unknown names: invalid, and the export format back to one that can be exported.
    EXPECT_EQ(s.wrapMode, KvTexWrapMode::invalid);
    EXPECT_EQ(s.interpolationType, KvInterpolationType::invalid);
    EXPECT_EQ(s.coordUnit, KvCoordUnit::invalid);
    // KVCE is turned into invalid, the same value a new record writes for this setting.
    EXPECT_EQ(s.exportCellMapFileFormat, KvFileFormat::invalid);
    EXPECT_EQ(s.availableInterpolationTypeSet,
              (std::set<KvInterpolationType>{KvInterpolationType::none,
                                             KvInterpolationType::bezier}));
    // The five default kinds are gone and the unknown name is skipped, so the element replaces the
    // list instead of adding to it.
    EXPECT_EQ(s.defaultSetAttributes, Kinds{K::PRIO});

    // Filtering differs from the wrap mode: an unknown text gives linear and not invalid. The
    // spelling nearlest is the one stored in files and has to stay.
    for (const char* text : {"dotted", "nearlest"}) {
        KvProjectSettings f;
        readRecord(std::string("<filterMode>") + text + "</filterMode>", f);
        EXPECT_EQ(f.filterMode, std::string(text) == "nearlest" ? KvTexFilterMode::nearlest
                                                                : KvTexFilterMode::linear);
    }
}

TEST(ProjectSettings, WriteAndReadKeepTheDepthAndFormatsWithinBounds)
{
    // The depth is held between 1 and 9999. The rows sit on both edges and just past them: 0
    // becomes 1, 1 and 9999 stay, and 10000 becomes 9999.
    const struct {
        const char* stored;
        int depth;
    } depths[] = {{"0", 1}, {"-5", 1}, {"1", 1}, {"9999", 9999}, {"10000", 9999},
                  {"20000", 9999}};
    for (const auto& d : depths) {
        KvProjectSettings s;
        readRecord(std::string("<instanceStackMax>") + d.stored + "</instanceStackMax>", s);
        EXPECT_EQ(s.instanceStackMax, d.depth) << d.stored;
    }
    // KVAE is the text of the editing format, as the write below shows, and it is not kept as an
    // export format. It ends as oldAnimeXml, just like an unknown text.
    const std::pair<const char*, KvFileFormat> formats[] = {
        {"KVAE", KvFileFormat::oldAnimeXml},
        {"nothing", KvFileFormat::oldAnimeXml},
        {"KVA", KvFileFormat::oldAnimeBinary},
        {"LUA (KVP for Corona SDK)", KvFileFormat::kvpCorona_lua}};
    for (const auto& [text, format] : formats) {
        KvProjectSettings s;
        readRecord(std::string("<exportAnimeFileFormat>") + text + "</exportAnimeFileFormat>",
                   s);
        EXPECT_EQ(s.exportAnimeFileFormat, format) << text;
    }

    // A write keeps the file as the record was and corrects the record.
    settingstest::SaveFor current(V::v7_5_0);
    // The record is not const, as the write changes it. The file gets 0 and only then does the
    // member become 1, so a second write would store 1.
    KvProjectSettings s;
    s.instanceStackMax = 0;
    s.exportAnimeFileFormat = KvFileFormat::editAnime;
    const auto written = rootChildren(writeRecord(s));
    const std::map<std::string, std::string> texts(written.begin(), written.end());
    EXPECT_EQ(texts.at("instanceStackMax"), "0");
    EXPECT_EQ(texts.at("exportAnimeFileFormat"), "KVAE");
    EXPECT_EQ(s.instanceStackMax, 1);
    EXPECT_EQ(s.exportAnimeFileFormat, KvFileFormat::oldAnimeXml);
}

// Reading into a record that is already filled is not neutral. Tags, colour indexes and bookmarks
// grow with each read, while the kinds, presets, features and interpolation types are replaced, so
// a caller who wants exactly the file's content should start from a new record.
TEST(ProjectSettings, ReadingTwiceAppendsListsButReplacesSetsAndKinds)
{
    settingstest::SaveFor current(V::v7_5_0);
    KvProjectSettings s;
    s.cellTags.resize(1);
    s.transparentColorIndexes = {3};
    s.bookmarkBarSettings.resize(1);
    s.availableAttributes = {K::POSX, K::POSY};
    s.attrSelPreset[2] = {K::ROTZ};
    const std::string text = writeRecord(s);

    KvProjectSettings twice;
    readRecord(text, twice);
    readRecord(text, twice);
    EXPECT_EQ(twice.cellTags.size(), 2u);
    // One stored index, read twice, gives two entries; duplicates are not filtered out.
    EXPECT_EQ(twice.transparentColorIndexes, (std::vector<int>{3, 3}));
    EXPECT_EQ(twice.bookmarkBarSettings.size(), 2u);
    EXPECT_EQ(twice.availableAttributes, s.availableAttributes);
    EXPECT_EQ(twice.attrSelPreset[2], Kinds{K::ROTZ});
    EXPECT_EQ(twice.availableFeatures, s.availableFeatures);
    EXPECT_EQ(twice.availableInterpolationTypeSet.size(), 24u);
}

TEST(ProjectSettings, OnlyTheLongStandingElementsAreMissedAloud)
{
    kvtest::LogLines log;
    KvProjectSettings s;
    // The only element is one the record does not know, so each known one is absent.
    readRecord("<unrelated/>", s);
    for (const char* name :
         {"animeBaseDirectory", "cellMapBaseDirectory", "imageBaseDirectory",
          "exportBaseDirectory", "queryExportBaseDirectory", "copyWhenImportImageIsOutside",
          "exportAnimeFileFormat", "exportCellMapFileFormat", "player", "strictVer4"})
        EXPECT_EQ(opttest::missingWarnings(log, name), 1) << name;
    // The total equals the ten names above, which proves that the other elements,
    // effectBaseDirectory for one, are missed without a warning. A setting added later should stay
    // silent too, or older files would log one.
    EXPECT_EQ(opttest::missingWarnings(log), 10);
}

// These queries fill a container passed by pointer and clear what was in it. Each starts with a
// leftover entry to show that.
TEST(ProjectSettings, OfferedTypesUnitsAndExports)
{
    KvProjectSettings s;
    s.availableInterpolationTypeSet = {KvInterpolationType::easeBackIn};
    std::set<KvInterpolationType> types = {KvInterpolationType::invalid};
    s.availableInterpolationTypes(&types);
    // The stored set holds a single type, yet all 24 are offered: the answer does not depend on
    // that member, only on strictVer4 in the two calls here.
    EXPECT_EQ(types.size(), 24u);
    s.strictVer4 = true;
    s.availableInterpolationTypes(&types);
    EXPECT_EQ(types, (std::set<KvInterpolationType>{
                         KvInterpolationType::none, KvInterpolationType::linear,
                         KvInterpolationType::hermite, KvInterpolationType::bezier}));

    // If the call only appended, pix would be there twice.
    std::vector<KvCoordUnit> units = {KvCoordUnit::pix};
    s.availableCoordUnits(&units);
    EXPECT_EQ(units, (std::vector<KvCoordUnit>{KvCoordUnit::rate, KvCoordUnit::pix}));

    // The range runs past both ends of the exporting formats, which are the seven values 8 to 14.
    // The check goes by number, so reordering the enumeration breaks it.
    for (int f = -1; f < 20; ++f) {
        s.exportAnimeFileFormat = static_cast<KvFileFormat>(f);
        EXPECT_EQ(s.exportsEachAnimation(), f >= 8 && f <= 14) << f;
    }
}

} // namespace
