/*
 * Pins the tables that translate between the XML motion format and the model: attribute tags,
 * curve types, blend targets and blend types. It also covers the stored settings of two exporters
 * and the check on output names. The translations lose information in places, where several model
 * values share one result, so a value need not come back as it went in. The settings tests save to
 * and load from XML fragments and look at single elements.
 */
#include "edit/legacy/kvaxdefines.h"
#include "edit/legacy/kvaxexporter.h"
#include "edit/legacy/kvwfile.h"

#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"
#include "support/xmlfragment.h"

#include <gtest/gtest.h>

namespace {
using K = KvAttributeKind;

using kvtest::readXml;
using kvtest::writeXml;
} // namespace

TEST(KvaxDefines, TagsMapOntoPresentKindsForReadingAndLegacyKindsForWriting)
{
    struct Case {
        const char* tag;
        K reading;
        K writing;
    };
    const Case cases[] = {
        {"POSX", K::POSX, K::POSX}, {"ANGL", K::ROTZ, K::ROTZ}, {"TRAN", K::ALPH, K::ALPH},
        {"FLPH", K::FLPH, K::IFLH}, {"FLPV", K::FLPV, K::IFLV}, {"PCOL", K::VCOL, K::VCOL},
        {"IMGX", K::UVTX, K::IMGX}, {"IMGH", K::UVSY, K::IMGH}, {"ORFY", K::PVTY, K::ORFY},
        {"flph", K::invalid, K::invalid}, {"CELL", K::invalid, K::invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The flag selects the set of kinds, true for reading and false for writing, so IMGX
        // becomes UVTX in one direction and stays IMGX in the other. Case matters in a tag: flph
        // is unknown.
        EXPECT_EQ(KvKvaxDefines::attrFrom(c.tag, true), c.reading);
        EXPECT_EQ(KvKvaxDefines::attrFrom(c.tag, false), c.writing);
    }
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::IMGX, false), "IMGX");
    // The lookup in the other direction takes the same flag. A kind from the other set has no tag
    // and yields an empty string, just as invalid does.
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::IMGX, true), "");
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::UVTX, true), "IMGX");
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::invalid, true), "");
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::invalid, false), "");
    // The format's "PCOL" is the model's colour blend, not its part colour.
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::VCOL, false), "PCOL");
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::PCOL, false), "");
    EXPECT_EQ(KvKvaxDefines::kvaxAttrTagFrom(K::POSZ, false), "");
}

TEST(KvaxDefines, CurvesBlendTargetsAndBlendTypes)
{
    // Interpolations without a counterpart in the format fall back to linear, and so does invalid,
    // while none stays none.
    EXPECT_EQ(KvKvaxDefines::kvaxCurveTypeFrom(KvInterpolationType::acceleration),
              KvaxCurveType::linear);
    EXPECT_EQ(KvKvaxDefines::kvaxCurveTypeFrom(KvInterpolationType::easeBackIn),
              KvaxCurveType::linear);
    EXPECT_EQ(KvKvaxDefines::kvaxCurveTypeFrom(KvInterpolationType::invalid),
              KvaxCurveType::linear);
    EXPECT_EQ(KvKvaxDefines::kvaxCurveTypeFrom(KvInterpolationType::bezier),
              KvaxCurveType::bezier);
    EXPECT_EQ(KvKvaxDefines::kvaxCurveTypeFrom(KvInterpolationType::none), KvaxCurveType::none);
    EXPECT_EQ(KvKvaxDefines::ipTypeFrom(KvaxCurveType::hermite), KvInterpolationType::hermite);
    // Both none and whole are read as whole, and whole is written as whole, so a none that was
    // read goes out as whole.
    EXPECT_EQ(KvKvaxDefines::colorBlendTargetFrom(KvaxBlendTarget::none),
              KvColorBlendTarget::whole);
    EXPECT_EQ(KvKvaxDefines::colorBlendTargetFrom(KvaxBlendTarget::whole),
              KvColorBlendTarget::whole);
    EXPECT_EQ(KvKvaxDefines::colorBlendTargetFrom(KvaxBlendTarget::vertex),
              KvColorBlendTarget::vertex);
    EXPECT_EQ(KvKvaxDefines::kvaxColorBlendTargetFrom(KvColorBlendTarget::whole),
              KvaxBlendTarget::whole);
    EXPECT_EQ(KvKvaxDefines::kvaxColorBlendTypeFrom(KvBlendType::sub), KvaxBlendType::sub);
    EXPECT_EQ(KvKvaxDefines::alphaBlendTypeFrom(KvaxBlendType::add), KvBlendType::add);
}

TEST(KvaxDefines, BlendTypesTheFormatLacksGetTheNearestItHas)
{
    struct Case {
        KvBlendType from;
        KvBlendType to;
    };
    // The results here are mix, sub, mul and add; mix and sub map to themselves.
    const Case cases[] = {
        {KvBlendType::mix, KvBlendType::mix},       {KvBlendType::sub, KvBlendType::sub},
        {KvBlendType::mulalpha, KvBlendType::mul},  {KvBlendType::screen, KvBlendType::add},
        {KvBlendType::exclusion, KvBlendType::sub}, {KvBlendType::invert, KvBlendType::sub},
        {KvBlendType::mul2, KvBlendType::mul},      {KvBlendType::div2, KvBlendType::mul},
        {KvBlendType::screen2, KvBlendType::add},   {KvBlendType::overlay2, KvBlendType::mix},
    };
    // The number printed on a failure is the source type, which tells the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(KvKvaxDefines::nearestKvaxBlendType(c.from), c.to)
            << static_cast<int>(c.from);
}

TEST(KvaxDefines, OutOfRangeValuesStopAtTheRangeCheck)
{
    kvtest::LogLines log;
    // The statement runs in a child process because the range check ends the process. screen has
    // the value 5, one past the last that converts, so a caller has to reduce a type with
    // nearestKvaxBlendType first, which turns screen into add. The parentheses are escaped because
    // the text is a regular expression.
    EXPECT_DEATH(KvKvaxDefines::kvaxColorBlendTypeFrom(KvBlendType::screen),
                 "out of range->\\(int\\)type=5 is out of 0~4");
}

TEST(KvaxExportSettings, WrittenInOrderAndTheLaterKeysLoadSilently)
{
    KvKvaxExportSettings settings;
    settings.numberOfPivotDecimals = 2;
    const std::string xml = writeXml([&](KvXmlOArchive& ar) { settings.save(ar, 0); });
    const std::vector<std::string> order = {
        "addAnimeNameEvenIfSingle", "listAllCellMaps", "connectAnimations",
        "zRotCurveParamAsRadian", "reverseZRotSignForNegativeScale", "numberOfPivotDecimals",
        "roundDownwardPivotValue"};
    size_t at = 0;
    for (const std::string& key : order) {
        // Searching on from the last hit makes the order count: a key that stands before its
        // predecessor is not found.
        const size_t found = xml.find("<" + key + ">", at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_NE(xml.find("<numberOfPivotDecimals>2</numberOfPivotDecimals>"), std::string::npos);

    kvtest::LogLines log;
    KvKvaxExportSettings loaded;
    // Set before loading, so the check below shows that load leaves a field alone when its element
    // is absent.
    loaded.roundDownwardPivotValue = false;
    // Holds only the first three settings. The absence of the later ones must not log a line
    // either.
    readXml("<addAnimeNameEvenIfSingle>0</addAnimeNameEvenIfSingle>"
            "<listAllCellMaps>0</listAllCellMaps><connectAnimations>1</connectAnimations>",
            [&](KvXmlIArchive& ar) { loaded.load(ar, 0); });
    EXPECT_FALSE(loaded.addAnimeNameEvenIfSingle);
    EXPECT_FALSE(loaded.listAllCellMaps);
    EXPECT_TRUE(loaded.connectAnimations);
    EXPECT_FALSE(loaded.roundDownwardPivotValue);
    EXPECT_TRUE(log.lines.empty());
}

TEST(KvwExportSettings, OneFlagThatAMissingElementKeeps)
{
    KvKvwExportSettings settings;
    EXPECT_FALSE(settings.saveAsUTF8);
    settings.saveAsUTF8 = true;
    const std::string xml = writeXml([&](KvXmlOArchive& ar) { settings.save(ar, 0); });
    EXPECT_NE(xml.find("<saveAsUTF8>1</saveAsUTF8>"), std::string::npos);
    KvKvwExportSettings loaded;
    // True is not the default, so a load that reset the flag would be noticed. An empty fragment
    // still counts as a successful load.
    loaded.saveAsUTF8 = true;
    readXml("", [&](KvXmlIArchive& ar) { EXPECT_TRUE(loaded.load(ar, 0)); });
    EXPECT_TRUE(loaded.saveAsUTF8);
}

TEST(KvaxExporter, OutputNamesWithSeparatorsOrParentStepsAreUnsafe)
{
    // A dot inside a name is accepted, but two dots are refused even without a separator. Slash
    // and backslash are both refused, whatever the platform.
    EXPECT_TRUE(KvIsSafeOutputName("walk_1"));
    EXPECT_TRUE(KvIsSafeOutputName("a.b"));
    EXPECT_FALSE(KvIsSafeOutputName("../up"));
    EXPECT_FALSE(KvIsSafeOutputName("a/b"));
    EXPECT_FALSE(KvIsSafeOutputName("a\\b"));
    EXPECT_FALSE(KvIsSafeOutputName(".."));
}
