/*
 * Checks the XML form of KvTexPackSettings: the elements that a default value writes, and that
 * reading changes only the fields whose elements are present. The two helpers write and read the
 * same texPackSettings element, so a value can be sent through both and compared with itself.
 */
#include "model/part/texpacksettings.h"

#include "parttestsupport.h"

#include <gtest/gtest.h>

namespace {
std::string written(const KvTexPackSettings& settings)
{
    return xmltest::writeRoot([&](KvXmlOArchive& ar) {
        EXPECT_TRUE(
            KvXmlOArchive::saveNvp(ar, KvNvp<KvTexPackSettings>("texPackSettings", &settings)));
    });
}

KvTexPackSettings read(const std::string& xml)
{
    KvTexPackSettings settings;
    parttest::readText(xml, [&](KvXmlIArchive& ar) {
        EXPECT_TRUE(
            KvXmlIArchive::loadNvp(ar, KvNvp<KvTexPackSettings>("texPackSettings", &settings)));
    });
    return settings;
}
} // namespace

TEST(TexPackSettings, DefaultsAndTheirElements)
{
    EXPECT_EQ(parttest::childrenAt(written(KvTexPackSettings()), {"texPackSettings"}),
              (parttest::Children{{"maxSize", "4096 4096"},
                                  {"forcePo2", "1"},
                                  {"forceSquare", "0"},
                                  {"margin", "0"},
                                  {"padding", "1"}}));
}

TEST(TexPackSettings, ReadingKeepsWhatIsMissing)
{
    kvtest::LogLines log;
    const KvTexPackSettings some =
        read(parttest::doc("<texPackSettings><forcePo2>0</forcePo2></texPackSettings>"));
    KvTexPackSettings expected;
    expected.forcePo2 = false;
    EXPECT_TRUE(some == expected);
    EXPECT_TRUE(log.lines.empty());

    // All five fields differ from their defaults, so one lost in writing or reading would fall
    // back to its default and break the equality.
    KvTexPackSettings all;
    all.maxSize = {1024, 512};
    all.forcePo2 = false;
    all.forceSquare = true;
    all.margin = 3;
    all.padding = 0;
    EXPECT_TRUE(read(written(all)) == all);
}
