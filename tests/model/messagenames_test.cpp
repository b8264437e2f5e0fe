// The messages shown or logged by name: each has an English text taking the arguments its
// callers pass, the other languages give theirs or fall back to English, and every name the
// code uses has a text.

#include "model/message/message.h"

#include "foundation/qtsupport/translations.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// What the callers of one message pass to it. The name is written without the "Message_" prefix,
// and the letters are compared with the conversions found in the text, so "ssds" means two
// strings, a number and a string.
struct Named {
    const char* name;
    const char* arguments; // one letter per conversion, in order: s text, d int
};

// Every message shown or logged by name, with the arguments its callers give.
const Named kNamed[] = {
    {"BackupCommentBeforeApplyCrashBackup", ""},
    {"CellMapFileDoesNotExist", "dss"},
    {"CellMapIdIsOutOflist", "dss"},
    {"CellMapIsNotLoaded", "ssds"},
    {"CellNotFound", "ssds"},
    {"CellProblemExtraInfo", "ssss"},
    {"ContainesDisabledFeatures", ""},
    {"EffectFileRefCellMapFileDoesNotExist", "s"},
    {"ErrorAccessViolationHappens", ""},
    {"ErrorCellNameChangeRejected", ""},
    {"ErrorFailedToInitKeyBindings", ""},
    {"ErrorFailedToInitLogFile", ""},
    {"ErrorFailedToLoadSampleData", ""},
    {"ErrorFailedToParseKeyBindingsFile", ""},
    {"ErrorFailedToParseDNUpdateInfoXml", ""},
    {"ErrorFatalHappens", ""},
    {"ErrorFileAlreadyLoaded", "s"},
    {"ErrorFileNameEmpty", ""},
    {"ErrorFilePathTooLong", "sd"},
    {"ErrorRender", "d"},
    {"Error_VERerAZ_Crashed", ""},
    {"Error_VERerAZ_ExitedWithError", "d"},
    {"FailedToApplyBackup", "s"},
    {"FailedToBackupBySomeError", "s"},
    {"FailedToCreateBackup", ""},
    {"FoundInterpolatedKeyInSetup", "s"},
    {"InfoAboutSendingUsageStatistics", ""},
    {"InfoAddedHideKeyOnRootPart", ""},
    {"InfoAddedSetupInAnimeFile", ""},
    {"InfoCellDisenabledMesh", ""},
    {"InfoCellEdit_BindBreakWarning", ""},
    {"InfoCellEnableMesh", ""},
    {"InfoClearedRenderingOutputFolder", ""},
    {"InfoConversionResult", "dd"},
    {"InfoConversionResultNothingDone", ""},
    {"InfoDeleteMeshCell", ""},
    {"InfoDepConv_AddedAlphaKey", ""},
    {"InfoDepConv_AddedHideKeyForMulBlend", ""},
    {"InfoDepConv_AddedLocalAlphaKey", ""},
    {"InfoDepConv_ApplyParentKeyToSelf", ""},
    {"InfoDepConv_ChangedPlatform", "ss"},
    {"InfoDepConv_ChangedProjectSettings", ""},
    {"InfoDepConv_ChangedToPartsColor", ""},
    {"InfoDepConv_CopyParentKeyToSelf", ""},
    {"InfoDepConv_FlipAttr", "ss"},
    {"InfoDepConv_FlippedVertexDeform", ""},
    {"InfoDepConv_LocalScaleExisted", ""},
    {"InfoDepConv_MixBlendCantSupportAlphaPerVertex", ""},
    {"InfoDepConv_RemovedAlphaKey", ""},
    {"InfoDepConv_Tag_4VerticesHaveTheSameAlpha", ""},
    {"InfoDepConv_Tag_CBAlphaTransformsToAlpha", ""},
    {"InfoDepConv_Tag_Opaque", ""},
    {"InfoDepConv_Tag_RateCompoundedIntoRGB", ""},
    {"InfoDepConv_TurnedOffDontUseMatrix", ""},
    {"InfoDepConv_TurnedOffV4Compatible", ""},
    {"InfoDisabledAutoWeight", ""},
    {"InfoEffectEditorPasteRestriction", "s"},
    {"InfoFixedDegradeOfWeightedInterpolation", ""},
    {"InfoMeshApply", ""},
    {"InfoMeshCoordOutOfRange", ""},
    {"InfoMeshDeformationError1", ""},
    {"InfoMeshDeformationError2", ""},
    {"InfoMeshMakeCrossError", ""},
    {"InfoMeshMakeInnerPointError", ""},
    {"InfoMeshMakeNotApplied", ""},
    {"InfoMeshMakeTriangleError", ""},
    {"InfoMeshMakeVertexError", ""},
    {"InfoMeshNumPointsLimit", ""},
    {"InfoMeshPreview", ""},
    {"InfoMeshRemoveDeformKey", ""},
    {"InfoNoPartsReferringToActiveCellFound", ""},
    {"InfoNotImpl_CannotUseThisVersion", ""},
    {"InfoPartCanNotAdd", ""},
    {"InfoReopeningProjectRequiredToApplyChange", ""},
    {"InfoResizeAnimeFromImageModifiedAll", "s"},
    {"InfoResizeAnimeFromImageModifiedNot", ""},
    {"InfoResizeAnimeFromImageModifiedRow", "ss"},
    {"InfoRotatedCellCanNotConvertMesh", ""},
    {"InfoSelectMeshPartsBeforeRecalcWeight", ""},
    {"InfoSelectMeshPartsBeforeResetWeight", ""},
    {"InfoShowVer6Introduction", ""},
    {"InfoShowVer6IntroductionTitle", ""},
    {"InfoSnippedDueToTooManyMessages", ""},
    {"InfoSomeMessagesReportedDuringOperation", ""},
    {"Info_OVE_AddedFlipKey", ""},
    {"Info_OVE_AddedHideKey", ""},
    {"Info_OVE_AddedSizeKey", ""},
    {"Info_OVE_AppliedLScaleToSizeKey", ""},
    {"Info_OVE_ChangedFlipKey", ""},
    {"Info_OVE_ChangedToAlpha", ""},
    {"Info_OVE_ChangedToColorBlend", ""},
    {"Info_OVE_ChangedUnsupportedInterpolationType", "s"},
    {"Info_OVE_MeshedCellChangedToNormalCell", ""},
    {"Info_OVE_OverwroteColorBlend", ""},
    {"Info_OVE_RemovedSequence", ""},
    {"Info_OVE_RemovedUnsupportedAttrs", ""},
    {"Info_OVE_ResourceFilePathIsAbsolute", "s"},
    {"Info_OVE_SignChangedAnimationCantConvert", ""},
    {"Info_KVPKG_Convert_SUCCESS", ""},
    {"Info_UsabilityEnquete", ""},
    {"InputBackupComment", ""},
    {"InstancePartNameChange", "ss"},
    {"InvalidBoundsTypeForParts", "ssss"},
    {"InvalidMeshVerticesNum", ""},
    {"InvalidWeightedMeshAreFound", ""},
    {"ManualWeightQueryApplyAndClose", ""},
    {"NameTagWasReconciled", "sss"},
    {"NoSupportsAttributeFindInfo", "ssss"},
    {"NonPowerOfTwoImage", "sdd"},
    {"NotFoundSourceAnime", "ssss"},
    {"NotifyEvacuated", ""},
    {"NotifyIgnoredScaleKeyPosAnimes", "s"},
    {"ObsoleteEffectFile", "s"},
    {"OverlappedKeyAssignment", ""},
    {"ProjectOptimizeErrorCellSize", "s"},
    {"ProjectOptimizeErrorRelocate", "ss"},
    {"ProjectOptimizeErrorRepath", "s"},
    {"ProjectOptimizeErrorUVAttribute", "s"},
    {"ProjectOptimizeNotice", ""},
    {"QueryApplyBackup", "ss"},
    {"QueryApplyMeshWeightAll", ""},
    {"QueryCellMapAutoLoad", ""},
    {"QueryContinueOrCancelWhenDisabledSaving", ""},
    {"QueryContinueScaleKeyPos", ""},
    {"QueryContinueToDeleteAllBackups", ""},
    {"QueryConvertPsdOrImportAsImage", ""},
    {"QueryDeleteUsingCell", ""},
    {"QueryExportAnimePackToKvax", ""},
    {"QueryExportDependentCellMaps", ""},
    {"QueryImageSizeModifiedAll", "s"},
    {"QueryImageSizeModifiedRow", "s"},
    {"QueryLostChangesAndApplyBackup", ""},
    {"QueryNeedsToSaveBeforeReload", "s"},
    {"QueryNewEffectFileCreate", ""},
    {"QueryResetMeshWeightAll", ""},
    {"QueryResetSetting", ""},
    {"QueryResizeAnimeFromImageModifiedAll", "s"},
    {"QueryResizeAnimeFromImageModifiedRow", "s"},
    {"QuerySaveBeforeRemove", ""},
    {"QueryScaleKeyPos", ""},
    {"ReferredEffectNotFound", "sss"},
    {"RefusedRestoreJournal", "ss"},
    {"UnexpectedIpTypeForAttrFound", "ssssd"},
    {"UnfinishedRestore", "ss"},
    {"Ver6DeprecationWarning", "sss"},
    {"WarningAVISizeOver", ""},
    {"WarningDontUpdateToCatalina", ""},
    {"WarningInstanceStackMax", "ss"},
    {"WarningInvalidAttributeFound", ""},
    {"WarningJointPartDelete", ""},
    {"WarningMaskCannotBeAddedUnderJoint", ""},
    {"WarningMultipleStartup", ""},
    {"WarningOverlappedAnimeFilename", "s"},
    {"WarningOverlappedEffectFilename", "s"},
    {"WarningOverlappedTagName", ""},
    {"WarningPastedDeformValueToDifferentMesh", ""},
    {"WarningRenameObjectName", ""},
    {"WarningRenameObjectNameLog", "ss"},
    {"WarningResizeAnimeFromImageModifiedAll", "s"},
    {"WarningResizeAnimeFromImageModifiedRow", "ss"},
    {"WarningKV6strictVer4OptionLoad", ""},
    {"WarningSameIdShaderExists", "s"},
    {"WarningSameNameShaderExists", "s"},
    {"WarningSaveProjectAndReboot", ""},
    {"WarningSomeIssueFoundDuringOperation", ""},
    {"WarningSoundListIdWasChanged", "sdd"},
    {"WarningKvaxNoCellOutputAsBounding", "sd"},
    {"WarningKvaxPartNameRedundant", "ss"},
    {"WarningTagNameCannotBeEmpty", ""},
    {"WarningTagNameInvalid", ""},
    {"WarningUnknownFileVersion", "s"},
    {"WarningUnknownPlatformFound", "s"},
    {"WarningVer6DeprecationMsg", ""},
    {"WarningXYSizeAttributeUnavailable", ""},
    {"Warning_CellEdit_CantApplyForcingPixelUnit", ""},
    {"Warning_CellKeyOfMeshPartsInAnimation", ""},
    {"error_KVPKG_Convert_FAILED", ""},
    {"error_KVPKG_Log_not_Found", ""},
    {"infoBonePartsPaste", ""},
    {"infoMeshCellAnimationDataCellEditOpen", ""},
    {"ErrorNonAppendableKey", ""},
    {"ErrorNonModel", ""},
    {"ErrorNonPart", ""},
    {"ErrorNonProject", ""},
    {"ErrorNonSelectedAnimation", ""},
    {"ErrorNonSelectedPart", ""},
    {"ErrorKVRender", "d"},
    {"WarningAddDrawPrioFailureSizeOver", ""},
    {"WarningCleanedIllegalBindData", ""},
    {"AttributeViewExpanderPartInfo", ""},
};

// The conversions of a text, "%%" not counted.
std::string conversionsOf(const std::string& text)
{
    // Collects the character right after each '%'. A text like "100%% of %s and %d" gives "sd".
    // Widths or positions are not parsed: "%5d" would give "5" and fail the comparison, so the
    // texts are held to plain %s and %d.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The second condition covers a '%' at the very end of the text, where there is no next
        // character to read.
        if (text[i] != '%' || i + 1 >= text.size())
            continue;
        // Both characters are skipped. If only the first were, the second '%' of "%%s" would be
        // taken as the start of a conversion and add an "s".
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        out += text[i + 1];
        ++i;
    }
    return out;
}

// Gives each position its own string, so a test can tell which argument is missing from the
// finished text.
std::string arg(int i) { return "<arg" + std::to_string(i) + ">"; }

// The message filled with one distinct value per argument.
std::string filled(const Named& m)
{
    // These strings have to live until the function returns, since s0 to s3 point into them and
    // are read while the message is formatted.
    const std::string a0 = arg(0), a1 = arg(1), a2 = arg(2), a3 = arg(3);
    const char* s0 = a0.c_str();
    const char* s1 = a1.c_str();
    const char* s2 = a2.c_str();
    const char* s3 = a3.c_str();
    // The number and types of the arguments are fixed where a call is compiled, so each
    // combination of letters needs a call of its own. A number is 1000 plus its position: "sd"
    // passes 1001, "ssds" passes 1002 and "ssssd" passes 1004.
    const std::string sig = m.arguments;
    if (sig.empty())
        return KvGetMessageDirect_(m.name);
    if (sig == "s")
        return KvGetMessageDirect_(m.name, s0);
    if (sig == "d")
        return KvGetMessageDirect_(m.name, 1000);
    if (sig == "ss")
        return KvGetMessageDirect_(m.name, s0, s1);
    if (sig == "sd")
        return KvGetMessageDirect_(m.name, s0, 1001);
    if (sig == "dd")
        return KvGetMessageDirect_(m.name, 1000, 1001);
    if (sig == "sss")
        return KvGetMessageDirect_(m.name, s0, s1, s2);
    if (sig == "sdd")
        return KvGetMessageDirect_(m.name, s0, 1001, 1002);
    if (sig == "dss")
        return KvGetMessageDirect_(m.name, 1000, s1, s2);
    if (sig == "ssss")
        return KvGetMessageDirect_(m.name, s0, s1, s2, s3);
    if (sig == "ssds")
        return KvGetMessageDirect_(m.name, s0, s1, 1002, s3);
    if (sig == "ssssd")
        return KvGetMessageDirect_(m.name, s0, s1, s2, s3, 1004);
    // Reached when a row of kNamed has a combination without a branch above. ADD_FAILURE is used
    // because an ASSERT cannot stand in a function that returns a value. The empty result then
    // also fails the search for the arguments.
    ADD_FAILURE() << "no call for the arguments " << sig;
    return {};
}

// Installs only the translations, because the lookups by name read them directly. The test that
// goes on to build the message table calls KvInitMessage itself.
class NamedMessages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
    void TearDown() override { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

// Checks the text in two steps: the conversions have to match the listed letters, and the filled
// text has to show each value. The second step goes through the real formatting call, so it also
// finds an argument that is dropped or replaced on the way.
TEST_F(NamedMessages, EachHasAnEnglishTextThatShowsEveryArgument)
{
    for (const Named& m : kNamed) {
        SCOPED_TRACE(m.name);
        const std::string text = KvLookupMessageText(m.name);
        // Fails when the text begins with the marker for an unknown name. rfind with position 0
        // tests the start of the string only.
        EXPECT_NE(text.rfind("MsgId:", 0), 0u) << text;
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(conversionsOf(text), m.arguments) << text;
        const std::string shown = filled(m);
        for (size_t i = 0; i < std::string(m.arguments).size(); ++i) {
            // Builds the same value that filled passed at this position. For "ssds" at index 2
            // that is "1002"; at the other three it is the string made by arg.
            const std::string value =
                m.arguments[i] == 's' ? arg(int(i)) : std::to_string(1000 + int(i));
            EXPECT_NE(shown.find(value), std::string::npos) << "argument " << i << ": " << shown;
        }
    }
}

// Callers pass the same arguments whatever language is installed. A translation that swapped a %s
// and a %d would make the formatting read a number as a pointer, so the order is compared and not
// just the count.
TEST_F(NamedMessages, OtherLanguagesTakeTheSameArgumentsOrFallBackToEnglish)
{
    for (int language : {0, 2}) {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(language));
        for (const Named& m : kNamed) {
            SCOPED_TRACE(std::string(m.name) + " in language " + std::to_string(language));
            // Either a translation or the English fallback. Both must carry the listed
            // conversions, so the test need not know which one it got.
            const std::string text = KvLookupMessageText(m.name);
            EXPECT_NE(text.rfind("MsgId:", 0), 0u);
            EXPECT_EQ(conversionsOf(text), m.arguments) << text;
        }
    }
}

// Compares some finished texts in full, with their line breaks and spaces, which the tests above
// leave unchecked.
TEST_F(NamedMessages, TextsWithTheirArguments)
{
    EXPECT_EQ(KvGetMessageDirect_("ErrorFilePathTooLong", "/a/b", 1024),
              "The length of the file path exceeds the OS limit.\n/a/b\nPlease adjust it to "
              "within 1024 characters.");
    // The first two arguments fill the "to" line and the last two the "from" line, so swapped
    // pairs would show here.
    EXPECT_EQ(KvGetMessageDirect_("NotFoundSourceAnime", "hero", "walk", "boss", "arm"),
              "Not found source animation from instance.\n     to:   file:hero anime:walk\n"
              "     from: file:boss part:arm");
    // Given with the "Message_" prefix, while kNamed lists the name without it; both forms reach
    // the same text.
    EXPECT_EQ(KvGetMessageDirect_("Message_InfoConversionResult", 3, 1),
              "Finished conversion.\n  \n Success: 3 Failure: 1\n  \n * The numbers indicates the "
              "result of conversion process only.(not including file loading error, etc.)");
    EXPECT_EQ(KvGetMessageDirect_("ReferredEffectNotFound", "fx", "hero.kvae", "spark"),
              "An effect file referred by the effect part is not found in this project.\n"
              " Effect part name\uff1afx\n Animation file name\uff1ahero.kvae\n"
              " Referred effect name\uff1aspark");
    EXPECT_EQ(KvGetMessageDirect_("WarningUnknownFileVersion", "/p/a.kvae"),
              "The format version of the file is unknown.\n \n/p/a.kvae\n\nYou need to update "
              "Brixol Kelvora to read the file contents correctly.");
    // The quoted colon and underscore are fixed parts of the text. Only the two names after them
    // come from the arguments.
    EXPECT_EQ(KvGetMessageDirect_("InstancePartNameChange", "a:b", "a_b"),
              "Changed the character from \":\" to \"_\" in part name. a:b -> a_b.");
}

// Names gathered from the sources, without the "Message_" prefix. As sets they hold a name once
// however often it is used, and a message used both ways appears in both.
struct NamesInTheCode {
    std::set<std::string> byName;   // "Message_" names, names given to the by-name functions
                                    // and to KvLogId, names thrown by the readers
    std::set<std::string> numbered; // the rows of the numbered table and the ids used
};

// Reads the .cpp and .h files below src and collects message names with regular expressions. Only
// names written as literals are found; one that is put together at run time or passed in a
// variable escapes the search.
NamesInTheCode messageNamesInTheCode()
{
    // The sources are looked up two levels above the fixture directory, so the test needs the
    // source tree at run time. A directory that is not there makes the iterator throw.
    const std::filesystem::path root = std::filesystem::path(kvtest::fixture("")) / ".." / ".." / "src";
    // Group 1 of each pattern is the name. The closing quote must follow the name directly, so a
    // thrown sentence with spaces is not taken for one. The raw strings use "re" as a delimiter
    // because the patterns contain a parenthesis followed by a quote, which would end a plain raw
    // string.
    const std::regex patterns[] = {
        std::regex(R"re("Message_([A-Za-z0-9_]+)")re"),
        std::regex(R"re((?:KvGetMessageDirect_|KvShowMessageDirect_|KvLookupMessageText|KvGetMessageDirectVA)\(\s*"([A-Za-z0-9_]+)")re"),
        std::regex(R"re(KvLogId\(\s*[A-Z]+\s*,\s*"([A-Za-z0-9_]+)")re"),
        std::regex(R"re(throw\s+"([A-Za-z0-9_]+)")re"),
    };
    // Finds the ids where they are used and the rows that define them. Both give the same name, so
    // a message with a row and many uses counts once.
    const std::regex numberedPatterns[] = {
        std::regex(R"re(KvMessageId::([A-Za-z0-9_]+))re"),
        std::regex(R"re(KV_MESSAGE\(([A-Za-z0-9_]+),)re"),
    };
    NamesInTheCode names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Has to be a named string that lives through the searches: the regex iterators point into
        // it.
        const std::string source = text.str();
        const auto collect = [&](const std::regex& pattern, std::set<std::string>& into) {
            for (auto it = std::sregex_iterator(source.begin(), source.end(), pattern);
                 it != std::sregex_iterator(); ++it) {
                std::string name = (*it)[1].str();
                // A call such as KvShowMessageDirect_ may be given the name with its prefix, and
                // then the second pattern captures all of it. Removing the eight characters makes
                // it the same entry that the first pattern yields.
                if (name.rfind("Message_", 0) == 0)
                    name.erase(0, 8);
                into.insert(name);
            }
        };
        // Skips the regex searches for files that contain none of these words. A new pattern for a
        // call without them needs its word added here, or its files may be passed over.
        if (source.find("Message") == std::string::npos &&
            source.find("KvLogId") == std::string::npos &&
            source.find("throw") == std::string::npos)
            continue;
        for (const std::regex& pattern : patterns)
            collect(pattern, names.byName);
        for (const std::regex& pattern : numberedPatterns)
            collect(pattern, names.numbered);
    }
    // Left in, it would raise the count of numbered names to 69 and then be looked up as a message
    // without a text.
    names.numbered.erase("name"); // the row macro's own parameter
    return names;
}

// Joins the search of the sources with the table of this file. Each found name must have a text in
// the three languages, and each name used by name must be listed in kNamed or be a numbered
// message, so that its arguments are checked somewhere.
TEST_F(NamedMessages, EveryNameTheCodeUsesHasATextInEveryLanguage)
{
    const NamesInTheCode found = messageNamesInTheCode();
    // Proves that the search works. If the path or a pattern went wrong and found nothing, the
    // loops below would have nothing to check and would pass.
    for (const char* known : {"CellMapIdIsOutOflist", "WarningSoundListIdWasChanged",
                              "InfoCellEnableMesh", "QueryOverwriteFile", "ErrorFileSaveFailed"})
        EXPECT_EQ(found.byName.count(known), 1u) << known << " is not found in the sources";
    // The same number as the rows of kCatalogue in message_test.cpp. It changes when a numbered
    // message is added or removed.
    EXPECT_EQ(found.numbered.size(), 68u);
    std::set<std::string> names = found.byName;
    // Names found in both sets are merged, so a text is looked up once per language.
    names.insert(found.numbered.begin(), found.numbered.end());
    std::set<std::string> listed;
    for (const Named& m : kNamed)
        listed.insert(m.name);
    // English is included, since a name found only in the sources is not covered by the tests over
    // kNamed. The loop ends in Chinese, and TearDown installs English again.
    for (int language : {0, 1, 2}) {
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(language));
        KvInitMessage();
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " in language " + std::to_string(language));
            // The text itself is not judged here: the English fallback counts as a text, and only
            // the marker for an unknown name fails.
            EXPECT_NE(KvLookupMessageText(name).rfind("MsgId:", 0), 0u);
        }
    }
    // A name used by name is listed above with its arguments, or is a numbered message.
    for (const std::string& name : found.byName)
        EXPECT_TRUE(listed.count(name) || found.numbered.count(name)) << name;
}

} // namespace
