#include "gui/commands/commandnames.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <set>
#include <string>

namespace {

// Adler-32 as the checksum is defined, for comparison.
uint32_t adler32(const std::string& text)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : text) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

TEST(CommandNames, NoTwoNamesShareAKeyAndNoNameIsListedTwice)
{
    std::map<uint32_t, std::string> byKey;
    std::set<std::string> names;
    for (const char* name : KvDispatchedCommandNames()) {
        EXPECT_TRUE(names.insert(name).second) << name << " listed twice";
        auto [it, fresh] = byKey.emplace(KvCommandKey(QByteArray(name)), name);
        EXPECT_TRUE(fresh) << name << " shares its key with " << it->second;
    }
    EXPECT_EQ(names.size(), 488u);
    for (const char* family : {"NewProject", "Undo", "AddAnimation", "ShowPreviewExternal",
                               "ConvertDeprecatedFeaturesInFolder", "PasteKeyframeInsert",
                               "AddConstPart", "ExpandAllPartTypeBone", "FcSetFPS60",
                               "LoAttrRightScale5", "LoPasteManualWeight", "CmSetDispModeAlpha",
                               "PlRemoveAny", "MeshEditorVertexDensityDOWN", "EffectEditorDuplicate",
                               "TEST_PrintRecentCommandLog"})
        EXPECT_TRUE(names.count(family)) << family;
}

TEST(CommandNames, TheKeyIsAdler32WithoutReductionSoOneNameDiffers)
{
    EXPECT_EQ(KvCommandKey("Cut"), 36307245u);
    EXPECT_EQ(KvCommandKey("Save"), 63177104u);
    EXPECT_EQ(KvCommandKey("OpenProject"), 434439274u);
    EXPECT_EQ(KvCommandKey("ExportProjectWithVersion"), 2052852188u);
    EXPECT_EQ(KvCommandKey("ToggleSelectedPartsVisibilityWithChildren"), 1477841027u);
    EXPECT_EQ(KvCommandKey(""), 1u);
    std::vector<std::string> differing;
    for (const char* name : KvDispatchedCommandNames())
        if (KvCommandKey(QByteArray(name)) != adler32(name))
            differing.push_back(name);
    EXPECT_EQ(differing, std::vector<std::string>{"ToggleSelectedPartsVisibilityWithChildren"});
}

TEST(CommandNames, BytesAboveAsciiCountAsNegative)
{
    // "é" is C3 A9: s1 = 1 - 61 - 87 wraps below zero.
    const uint32_t s1 = 1u - 61u - 87u;
    const uint32_t s2 = (1u - 61u) + s1;
    EXPECT_EQ(KvCommandKey(QString::fromUtf8("\xC3\xA9").toUtf8()), (s2 << 16) | s1);
}

} // namespace
